// The program as a process: its information options, and a file named on the command line.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include "app/application.h"
#include "tests/support/segy_fixture.h"

namespace {

// Starts the program with no platform setting, waits up to 20 s and returns its standard output as
// text. The exit code goes through the pointer.
QString RunToEnd(const QStringList& arguments, int* exitCode) {
    QProcess process;
    process.start(TREVMAR_EXECUTABLE, arguments);
    EXPECT_TRUE(process.waitForFinished(20000));
    *exitCode = process.exitCode();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

TEST(CommandLine, VersionAndHelpPrintAndExitWithoutAWindow) {
    int code = -1;
    // No display at all: the answers come before any window system is asked for.
    EXPECT_EQ(RunToEnd({"--version"}, &code), QString("Trevmar %1\n").arg(TREVMAR_VERSION_TEXT));
    EXPECT_EQ(code, 0);
    const QString help = RunToEnd({"--help"}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(help.startsWith("Usage: trevmar [--tool CAPTION] [--section] [FILE.sgy]"))
        << help.toStdString();
    // An unknown option ends with exit code 2, as does an unknown tool in the next test.
    RunToEnd({"--no-such-option"}, &code);
    EXPECT_EQ(code, 2);
}

TEST(CommandLine, AnUnknownToolIsRefusedWithTheListOfTools) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(TREVMAR_EXECUTABLE, {"--tool", "Paint"});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(err.contains("no tool has the caption \"Paint\"")) << err.toStdString();
    // The refusal lists the tool captions one per line, so a known caption appears between
    // newlines.
    EXPECT_TRUE(err.contains("\nConvert Datum\n")) << err.toStdString();
}

// Whether process `pid` holds `path` open, as the header viewer holds the file it shows.
bool HoldsOpen(qint64 pid, const QString& path) {
    // The canonical path is compared with the targets of the symlinks under /proc/<pid>/fd, one
    // per open descriptor. This works on Linux only.
    const QString wanted = QFileInfo(path).canonicalFilePath();
    const QDir fds(QString("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == wanted) return true;
    return false;
}

TEST(CommandLine, AFileOpensInTheHeaderViewer) {
    TempDir dir;
    const std::string file = WriteSegy(dir.file("line.sgy"), SegyLayout{10, 1, 2000, 4});
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    // A relative path, as a user types it in the file's folder.
    process.setWorkingDirectory(QString::fromStdString(dir.path()));
    process.start(TREVMAR_EXECUTABLE, {"line.sgy"});
    ASSERT_TRUE(process.waitForStarted(10000));
    bool opened = false;
    QElapsedTimer clock;
    clock.start();
    // Polls every 100 ms for up to 20 s and stops early if the process exits.
    while (!opened && clock.elapsed() < 20000 && process.state() == QProcess::Running) {
        opened = HoldsOpen(process.processId(), QString::fromStdString(file));
        if (!opened) QThread::msleep(100);
    }
    // The viewer stays open until closed, so the process is killed once the check is done.
    process.kill();
    process.waitForFinished(5000);
    EXPECT_TRUE(opened) << "the header viewer opened " << file;
}

TEST(CommandLine, StartupFileArgument) {
    QString file;
    EXPECT_EQ(StartupFileArgument({"trevmar"}, file), 0);
    EXPECT_TRUE(file.isEmpty());
    EXPECT_EQ(StartupFileArgument({"trevmar", "/data/a.sgy", "/data/b.sgy"}, file), 0);
    EXPECT_EQ(file, "/data/a.sgy") << "the first of several";
    // "--" ends the options, so "-odd.sgy" is taken as a file and made absolute against the
    // current folder.
    EXPECT_EQ(StartupFileArgument({"trevmar", "--", "-odd.sgy"}, file), 0);
    EXPECT_EQ(file, QDir::current().absoluteFilePath("-odd.sgy"));
    // An unknown option gives 2, as does "--tool" with no caption after it.
    EXPECT_EQ(StartupFileArgument({"trevmar", "--bogus"}, file), 2);

    QString tool;
    EXPECT_EQ(StartupFileArgument({"trevmar", "--tool", "Cut 3D", "/data/a.sgy"}, file, &tool), 0);
    EXPECT_EQ(tool, "Cut 3D");
    EXPECT_EQ(file, "/data/a.sgy");
    EXPECT_EQ(StartupFileArgument({"trevmar", "--tool=filter"}, file, &tool), 0);
    EXPECT_EQ(tool, "filter");
    EXPECT_EQ(StartupFileArgument({"trevmar", "--tool"}, file, &tool), 2);
}

}  // namespace
