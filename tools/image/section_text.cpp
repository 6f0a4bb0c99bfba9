#include "tools/image/section_text.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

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
