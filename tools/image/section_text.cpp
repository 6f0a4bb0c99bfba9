#include "tools/image/section_text.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <clocale>
#include <cstdio>
#include <memory>

void QtSectionTextPainter::DrawText(SectionPicture& picture, const SectionText& text, int points) {
    if (!QGuiApplication::instance() || picture.pixels.empty()) return;
    // The pixels are Qt's RGB32 layout already: the painter draws straight into them.
    QImage image(reinterpret_cast<uchar*>(picture.pixels.data()),
                 int(picture.width),
                 picture.height,
                 int(picture.width * 4),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);  // 96 dots per inch: a point is 4/3 pixel
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPointSize(std::max(points, 1));  // a picture under 100 rows still gets a small font
    font.setBold(text.bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QString line = QString::fromStdString(text.text);
    const QRect box(text.x,
                    text.y,
                    painter.fontMetrics().horizontalAdvance(line) + 1,
                    painter.fontMetrics().height());
    painter.fillRect(box, Qt::white);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
}

extern "C" SectionTextPainter* TrevmarOffscreenTextPainter() {
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's own notes (a missing runtime folder and the like) are not the tool's messages.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "trevmar-cli: %s\n", text.toLocal8Bit().constData());
        });
        static int argc = 1;
        static char name[] = "trevmar-cli";
        static char* argv[] = {name, nullptr};
        // Ended at the program's exit, before Qt's own clean-up (registered earlier): its
        // fonts' caches go with it.
        static const std::unique_ptr<QGuiApplication> application =
            std::make_unique<QGuiApplication>(argc, argv);
        std::setlocale(LC_NUMERIC, "C");  // Qt took the user's; numbers in files keep the point
    }
    return new QtSectionTextPainter;
}
