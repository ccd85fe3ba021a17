// The real program under a real window manager (openbox on a screen of its
// own): each window's outer rectangle, frame included, is the form's size,
// centred, from the start; a move or a resize by the user is kept, and the
// main window lays itself out for the size the user gave it.
#include <QApplication>
#include <QColor>
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "support/screen.hpp"

using namespace testsupport;

namespace {

QRect Centred(QSize size) {
    return QRect(QPoint((kScreenWidth - size.width()) / 2, (kScreenHeight - size.height()) / 2), size);
}

bool IsBackground(QRgb pixel) { return std::abs(qRed(pixel) - 77) < 6 && std::abs(qBlue(pixel) - 77) < 6; }
bool IsNotBackground(QRgb pixel) { return !IsBackground(pixel); }
bool IsPage(QRgb pixel) { return qGray(pixel) > 245; }
bool IsBanner(QRgb pixel) { return qGreen(pixel) > 120 && qBlue(pixel) < 80; }

// What is out of place in a picture of the main window's client area laid
// out for the size; empty when nothing is.
QString LayoutFault(const QImage& shot, QSize size) {
    if (shot.size() != size) return QString("the window is %1x%2").arg(shot.width()).arg(shot.height());
    const int w = size.width(), h = size.height();
    struct Check {
        QPoint at;
        bool (*holds)(QRgb);
        const char* what;
    };
    const Check checks[] = {
        // The viewer's page ends 4 pixels inside the right edge and 1 above
        // the line over the buttons (at h - 50).
        {{w - 5, h - 52}, IsPage, "the viewer's page"},
        {{w - 4, h - 52}, IsBackground, "background right of the page"},
        {{w - 5, h - 51}, IsBackground, "background under the page"},
        // "删除代码" ends 8 pixels before the right edge, its top at h - 40.
        {{w - 9, h - 30}, IsNotBackground, "the last button's right end"},
        {{w - 8, h - 30}, IsBackground, "background right of the last button"},
        {{w - 30, h - 41}, IsBackground, "background over the last button"},
        {{w - 30, h - 39}, IsNotBackground, "the last button's top"},
        // The banner reaches across the new width.
        {{w - 20, 40}, IsBanner, "the banner's right end"},
    };
    for (const Check& check : checks)
        if (!check.holds(shot.pixel(check.at)))
            return QString("not %1 at %2,%3: %4")
                .arg(check.what)
                .arg(check.at.x())
                .arg(check.at.y())
                .arg(QColor(shot.pixel(check.at)).name());
    return {};
}

// The window stays where it is put: asked again after a while, it is there.
bool StaysAt(const ScreenWindow& window, QPoint clientTopLeft, QSize clientSize) {
    QTest::qWait(700);
    const QRect client = window.client();
    return client.topLeft() == clientTopLeft && client.size() == clientSize;
}

}  // namespace

class ScreenWindowManagerTest : public QObject {
    Q_OBJECT

public:
    explicit ScreenWindowManagerTest(XServer& server) : server_(server) {}

private:
    XServer& server_;
    std::unique_ptr<ProgramOnScreen> program_;
    ScreenWindow main_;

private slots:
    void initTestCase() {
        if (!XServer::installed()) QSKIP("Xvfb is not installed");
        QVERIFY2(server_.running(), qPrintable(server_.problem()));
        if (QStandardPaths::findExecutable("openbox").isEmpty()) QSKIP("openbox is not installed");
        QVERIFY2(server_.startWindowManager(), "openbox did not start");
        program_ = std::make_unique<ProgramOnScreen>(server_);
        program_->writeData("代码分类.Q-DB", "[系统信息]\r\n当前编号=1\r\n[1]\r\n分类名称=C语言\r\n");
        QVERIFY(program_->start());
        main_ = program_->mainWindow();
        QVERIFY2(!main_.id.isEmpty(), "the main window did not appear");
    }

    void mainWindowOpensAtItsOuterRectangleAndKeepsAMove() {
        const QMargins frame = main_.frame();
        QVERIFY2(!frame.isNull(), "openbox drew no frame");
        WaitUntil([&] { return main_.outer() == Centred(QSize(700, 511)); });
        QCOMPARE(main_.outer(), Centred(QSize(700, 511)));
        const QSize client = main_.client().size();

        RunTool("xdotool", {"windowmove", main_.id, "40", "30"});
        WaitUntil([&] { return main_.client().topLeft() == QPoint(40, 30); });
        QCOMPARE(main_.client().topLeft(), QPoint(40, 30));
        QVERIFY2(StaysAt(main_, QPoint(40, 30), client), qPrintable(QString("now at %1,%2 %3x%4")
                                                                        .arg(main_.client().x())
                                                                        .arg(main_.client().y())
                                                                        .arg(main_.client().width())
                                                                        .arg(main_.client().height())));
    }

    // The user drags the frame's bottom-right corner; the layout follows.
    void mainWindowKeepsAResizeByTheUserAndLaysItOut() {
        const QRect before = main_.client();
        const QRect outer = main_.outer();
        const QPoint corner = outer.bottomRight() - QPoint(1, 1);
        Drag(corner, corner + QPoint(90, 60));
        const QSize size = before.size() + QSize(90, 60);
        WaitUntil([&] { return main_.client().size() == size; });
        QCOMPARE(main_.client().size(), size);
        QVERIFY(StaysAt(main_, before.topLeft(), size));

        // Laid out once repainted, which a busy machine may delay.
        QString fault;
        QVERIFY2(WaitUntil([&] { return (fault = LayoutFault(GrabScreen().copy(main_.client()), size)).isEmpty(); }),
                 qPrintable(fault));
    }

    void secondWindowsOpenAtTheirOuterRectangleAndKeepAMove_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("buttonLeft");  // in the main window, -1: centred
        QTest::addRow("SnippetWindow") << "选择分类以及填写名称" << QSize(491, 66) << 8;
        QTest::addRow("CategoryWindow") << "分类管理" << QSize(183, 260) << -1;
    }
    void secondWindowsOpenAtTheirOuterRectangleAndKeepAMove() {
        QFETCH(QString, title);
        QFETCH(QSize, size);
        QFETCH(int, buttonLeft);
        const QRect main = main_.client();
        const int left = buttonLeft >= 0 ? buttonLeft : main.width() / 2 - 69;
        ClickAt(main.topLeft() + QPoint(left + 69, main.height() - 40 + 15));
        const ScreenWindow window = WaitForWindow(title);
        QVERIFY2(!window.id.isEmpty(), "the window did not appear");
        WaitUntil([&] { return window.outer() == Centred(size); });
        QCOMPARE(window.outer(), Centred(size));
        const QSize client = window.client().size();
        QCOMPARE(client, size.shrunkBy(window.frame()));

        RunTool("xdotool", {"windowmove", window.id, "60", "50"});
        WaitUntil([&] { return window.client().topLeft() == QPoint(60, 50); });
        QCOMPARE(window.client().topLeft(), QPoint(60, 50));
        QVERIFY(StaysAt(window, QPoint(60, 50), client));

        RunTool("xdotool", {"windowactivate", "--sync", window.id});
        QVERIFY2(WaitForFocus(window), "the window has no keyboard focus");
        PressKeys("Escape");
        QVERIFY(WindowGone(window));
    }
};

int main(int argc, char** argv) {
    XServer server;
    QApplication application(argc, argv);
    ScreenWindowManagerTest test(server);
    return QTest::qExec(&test, argc, argv);
}

#include "screen_window_manager_test.moc"
