// The real program on a real X server (Xvfb): a picture of the screen, with
// pixels checked where the main window's skin and viewer must show.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "support/fixture.hpp"
#include "support/program.hpp"

using testsupport::Gbk;

namespace {

// This test runs the built program as a separate process on a private virtual X server and judges
// it by the pixels on screen. It copies the program into a temporary folder with data files beside
// it, starts the server and then the program, and takes pictures until the banner appears. Both
// processes are stopped before the picture is checked, so a failed check leaves neither running.
// The sizes here set the virtual screen and also the place where the centred window is expected.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// A display number no other server holds.
int FreeDisplay() {
    // An X server keeps a lock file for its display number, so a missing file means the number is
    // free. If 57 to 119 are all taken, the result is -1 and the test fails early.
    for (int display = 57; display < 120; ++display) {
        if (!QFile::exists(QString("/tmp/.X%1-lock").arg(display))) return display;
    }
    return -1;
}

bool IsGrey(QRgb pixel, int low, int high) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    // Neighbouring channels may differ by up to 11, and only red is held to the range. For
    // example, 77, 77, 77 passes for 70 to 84.
    return std::abs(r - g) < 12 && std::abs(g - b) < 12 && r >= low && r <= high;
}

}  // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowShowsItsSkinAndViewer() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty()) QSKIP("Xvfb is not installed");
        QTemporaryDir folder;
        const QString dir = folder.path();
        QFile::copy(VARNELO_BINARY_DIR "/varnelo", dir + "/varnelo");
        // The copy must stay executable, or the program could not be started.
        QFile::setPermissions(dir + "/varnelo", QFile::permissions(VARNELO_BINARY_DIR "/varnelo"));
        testsupport::WriteFile((dir + "/代码数据.Q-DB").toStdString(),
                               Gbk("[1]\r\n代码名称=快速排序\r\n代码分类=C语言\r\n[系统信息]\r\n当前编号=3\r\n"
                                   "[2]\r\n代码名称=网页模板\r\n代码分类=网页\r\n[3]\r\n代码名称=读取文件\r\n代码分类=C语言\r\n"));
        testsupport::WriteFile((dir + "/代码分类.Q-DB").toStdString(),
                               Gbk("[1]\r\n分类名称=C语言\r\n[系统信息]\r\n当前编号=2\r\n[2]\r\n分类名称=网页\r\n"));

        const int display = FreeDisplay();
        QVERIFY(display > 0);
        QProcess server;
        server.start("Xvfb", {QString(":%1").arg(display), "-screen", "0",
                              QString("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight), "-nolisten", "tcp"});
        QVERIFY(server.waitForStarted());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A platform chosen for the test run, such as offscreen, would be inherited and keep the
        // program off the X server.
        env.remove("QT_QPA_PLATFORM");
        env.insert("DISPLAY", QString(":%1").arg(display));
        // A started process is not yet a server that accepts connections. Its socket appears once
        // it can be reached.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString("/tmp/.X11-unix/X%1").arg(display)), 10000);

        QProcess program;
        program.setProcessEnvironment(env);
        program.start(dir + "/varnelo", {});
        QVERIFY(program.waitForStarted());
        const QString shot = VARNELO_BINARY_DIR "/screenshot-main.png";
        QImage image;
        // Grab until the window has been drawn (the banner is green).
        for (int attempt = 0; attempt < 40; ++attempt) {
            QThread::msleep(250);
            QProcess grab;
            grab.setProcessEnvironment(env);
            grab.start(VARNELO_BINARY_DIR "/tests/grab_screen", {shot});
            grab.waitForFinished(10000);
            // The pixel lies in the banner: the window starts at 162, 128, so 512, 163 is 350, 35
            // inside it. After 40 tries, at least 10 seconds, the last picture is used as it is.
            if (image.load(shot) && qGreen(image.pixel(512, 163)) > 120) break;
        }
        program.kill();
        program.waitForFinished();
        server.terminate();
        server.waitForFinished();
        QVERIFY(!image.isNull());

        // No window manager: the 700 x 511 window is centred without a frame.
        const QPoint client((kScreenWidth - 700) / 2, (kScreenHeight - 511) / 2);
        // Takes window coordinates and adds the window's offset, so the points below do not depend
        // on the screen size.
        const auto at = [&](int x, int y) { return image.pixel(client + QPoint(x, y)); };
        const QRgb banner = at(350, 40);
        QVERIFY2(qGreen(banner) > 120 && qGreen(banner) > qRed(banner) + 30 && qBlue(banner) < 80,
                 qPrintable(QColor(banner).name()));
        QVERIFY2(IsGrey(at(350, 69), 15, 50), qPrintable(QColor(at(350, 69)).name()));   // groove under the banner
        QVERIFY2(IsGrey(at(1, 300), 15, 50), qPrintable(QColor(at(1, 300)).name()));     // left groove
        QVERIFY2(IsGrey(at(400, 300), 250, 255), qPrintable(QColor(at(400, 300)).name()));  // viewer's page
        QVERIFY2(IsGrey(at(170, 300), 180, 245), qPrintable(QColor(at(170, 300)).name()));  // line-number margin
        QVERIFY2(IsGrey(at(20, 478), 70, 120), qPrintable(QColor(at(20, 478)).name()));     // a button plate
        QVERIFY2(IsGrey(at(5, 450), 70, 84), qPrintable(QColor(at(5, 450)).name()));        // window background
        // Reached only when all checks have passed. After a failure the full-screen picture is the
        // one to look at.
        image.copy(QRect(client, QSize(700, 511))).save(VARNELO_BINARY_DIR "/screenshot-main-window.png");
    }
};

// The test itself opens no window and needs no display; loading and reading a QImage works without
// a GUI application.
QTEST_GUILESS_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
