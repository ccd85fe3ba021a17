// The real program on a real X server (Xvfb), a snippet shown: a picture of
// the screen, with pixels checked where the main window's skin and viewer
// must show. The picture is the README's.
#include <QApplication>
#include <QColor>
#include <QTest>

#include "support/screen.hpp"

using namespace testsupport;

namespace {

bool IsGrey(QRgb pixel, int low, int high) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    // Neighbouring channels may differ by up to 11, and only red is held to the range. For
    // example, 77, 77, 77 passes for 70 to 84.
    return std::abs(r - g) < 12 && std::abs(g - b) < 12 && r >= low && r <= high;
}

}  // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT

public:
    explicit ScreenshotTest(XServer& server) : server_(server) {}

private:
    XServer& server_;

private slots:
    void mainWindowShowsItsSkinAndViewer() {
        if (!XServer::installed()) QSKIP("Xvfb is not installed");
        QVERIFY2(server_.running(), qPrintable(server_.problem()));
        ProgramOnScreen program(server_);
        program.writeData(
            "代码数据.Q-DB",
            "[1]\r\n代码名称=快速排序\r\n代码分类=C语言\r\n[系统信息]\r\n当前编号=3\r\n"
            "[2]\r\n代码名称=网页模板\r\n代码分类=网页\r\n[3]\r\n代码名称=读取文件\r\n代码分类=C语言\r\n");
        program.writeData("代码分类.Q-DB",
                          "[1]\r\n分类名称=C语言\r\n[系统信息]\r\n当前编号=2\r\n[2]\r\n分类名称=网页\r\n");
        program.writeData("代码目录/1.Q-Code",
                          "// 快速排序：以最后一个元素为基准分区\r\n"
                          "int partition(int items[], int low, int high)\r\n"
                          "{\r\n"
                          "    int pivot = items[high];\r\n"
                          "    int index = low - 1;\r\n"
                          "    for (int j = low; j != high; j++)\r\n"
                          "        if (pivot >= items[j])\r\n"
                          "            swap(items, ++index, j);\r\n"
                          "    swap(items, index + 1, high);\r\n"
                          "    return index + 1;\r\n"
                          "}\r\n");
        QVERIFY(program.start());
        QVERIFY2(!program.mainWindow().id.isEmpty(), "the main window did not appear");

        // No window manager: the 700 x 511 window is centred without a frame.
        const QPoint client((kScreenWidth - 700) / 2, (kScreenHeight - 511) / 2);
        // The first title clicked: its text shows in the viewer's top lines.
        ClickAt(client + QPoint(40, 99));
        QVERIFY(
            WaitUntil([&] { return HasDarkInk(GrabScreen().copy(QRect(client + QPoint(186, 94), QSize(300, 40)))); }));
        const QImage image = GrabSettled(QRect(client, QSize(700, 511)));
        const auto at = [&](int x, int y) { return image.pixel(x, y); };
        const QRgb banner = at(350, 40);
        QVERIFY2(qGreen(banner) > 120 && qGreen(banner) > qRed(banner) + 30 && qBlue(banner) < 80,
                 qPrintable(QColor(banner).name()));
        QVERIFY2(IsGrey(at(350, 69), 15, 50), qPrintable(QColor(at(350, 69)).name()));      // groove under the banner
        QVERIFY2(IsGrey(at(1, 300), 15, 50), qPrintable(QColor(at(1, 300)).name()));        // left groove
        QVERIFY2(IsGrey(at(400, 300), 250, 255), qPrintable(QColor(at(400, 300)).name()));  // viewer's page
        QVERIFY2(IsGrey(at(170, 300), 180, 245), qPrintable(QColor(at(170, 300)).name()));  // line-number margin
        QVERIFY2(IsGrey(at(20, 478), 70, 120), qPrintable(QColor(at(20, 478)).name()));     // a button plate
        QVERIFY2(IsGrey(at(5, 450), 70, 84), qPrintable(QColor(at(5, 450)).name()));        // window background
        image.save(VARNELO_BINARY_DIR "/screenshot-main-window.png");
    }
};

int main(int argc, char** argv) {
    XServer server;
    QApplication application(argc, argv);
    ScreenshotTest test(server);
    return QTest::qExec(&test, argc, argv);
}
#include "screenshot_test.moc"
