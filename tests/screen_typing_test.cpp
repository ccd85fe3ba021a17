// The real program on a screen of its own, typed into with real key events:
// text typed into the viewer and then replaced by a click on a title, or by
// the delete button's clear, comes back with Ctrl+Z or the menu's "撤消",
// as read off the screen.
#include <QApplication>
#include <QTest>

#include <memory>

#include "support/screen.hpp"

using namespace testsupport;

namespace {

// In the main window's client area (700 x 511, no window manager).
constexpr QPoint kFirstTitle{40, 99};
constexpr QPoint kInViewer{420, 300};
constexpr QPoint kDeleteButton{623, 486};
constexpr QRect kViewerText{186, 94, 500, 200};

const char kSnippet[] = "int partition(int items[], int low, int high)\r\n{\r\n    return low;\r\n}\r\n";

}  // namespace

class ScreenTypingTest : public QObject {
    Q_OBJECT

public:
    explicit ScreenTypingTest(XServer& server) : server_(server) {}

private:
    XServer& server_;

    static QString ViewerReads(const ScreenWindow& main) {
        return ReadText(GrabScreen().copy(kViewerText.translated(main.client().topLeft())));
    }

private slots:
    void initTestCase() {
        if (!XServer::installed()) QSKIP("Xvfb is not installed");
        QVERIFY2(server_.running(), qPrintable(server_.problem()));
    }

    void typedTextComesBackAfterItWasReplaced_data() {
        QTest::addColumn<bool>("byDelete");  // else by a click on a title
        QTest::addColumn<bool>("byMenu");    // else by Ctrl+Z
        QTest::addRow("title clicked, Ctrl+Z") << false << false;
        QTest::addRow("title clicked, menu") << false << true;
        QTest::addRow("delete with no title selected, Ctrl+Z") << true << false;
    }
    void typedTextComesBackAfterItWasReplaced() {
        QFETCH(bool, byDelete);
        QFETCH(bool, byMenu);
        ProgramOnScreen program(server_);
        program.writeData("代码数据.Q-DB",
                          "[系统信息]\r\n当前编号=1\r\n[1]\r\n代码名称=快速排序\r\n代码分类=C语言\r\n");
        program.writeData("代码目录/1.Q-Code", kSnippet);
        QVERIFY(program.start());
        const ScreenWindow main = program.mainWindow();
        QVERIFY2(!main.id.isEmpty(), "the main window did not appear");
        const QPoint client = main.client().topLeft();

        // Each reading is a new screenshot: the blinking caret can spoil one.
        QString read;
        ClickAt(client + kInViewer);
        QVERIFY2(WaitForFocus(main), "the main window has no keyboard focus");
        TypeKeys("typed words stay\rsecond typed line");
        QVERIFY2(WaitUntil([&] { return (read = ViewerReads(main)).contains("second typed line"); }),
                 qPrintable("typed, the viewer reads: " + read));

        if (byDelete) {
            ClickAt(client + kDeleteButton);
            const ScreenWindow question = WaitForWindow("信息：");
            QVERIFY2(!question.id.isEmpty(), "no question before the clear");
            QVERIFY2(WaitForFocus(question), "the question has no keyboard focus");
            PressKeys("Return");  // Yes
            QVERIFY(WindowGone(question));
            QVERIFY2(WaitUntil([&] { return (read = ViewerReads(main)).trimmed().isEmpty(); }),
                     qPrintable("cleared, the viewer reads: " + read));
        } else {
            ClickAt(client + kFirstTitle);
            QVERIFY2(WaitUntil([&] {
                         read = ViewerReads(main);
                         return read.contains("partition") && !read.contains("typed");
                     }),
                     qPrintable("title clicked, the viewer reads: " + read));
        }

        if (byMenu) {
            ClickAt(client + kInViewer, 3);
            const QPoint firstEntry = client + kInViewer + QPoint(30, 12);  // "撤消"
            const ScreenWindow menu = WaitForWindowOver(firstEntry, main);
            QVERIFY2(!menu.id.isEmpty(), "the viewer's menu did not open");
            ClickAt(firstEntry);
            QVERIFY(WindowGone(menu));
        } else {
            ClickAt(client + kInViewer);
            QVERIFY2(WaitForFocus(main), "the main window has no keyboard focus");
            PressKeys("ctrl+z");
        }
        QVERIFY2(WaitUntil([&] {
                     read = ViewerReads(main);
                     return read.contains("second typed line") && read.contains("typed words stay") &&
                            !read.contains("partition");
                 }),
                 qPrintable("undone, the viewer reads: " + read));
    }
};

int main(int argc, char** argv) {
    XServer server;
    QApplication application(argc, argv);
    ScreenTypingTest test(server);
    return QTest::qExec(&test, argc, argv);
}

#include "screen_typing_test.moc"
