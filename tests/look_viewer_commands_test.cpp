// The code-edit commands on the main window's viewer, as the program's
// start-up set-up leaves it: HTML colouring, line numbers, text in and out.
#include <QTest>

#include <string>

#include "app/entry.hpp"
#include "app/ids.hpp"
#include "runtime/code_edit.hpp"
#include "runtime/program.hpp"
#include "runtime/ui/code_style_edit.hpp"
#include "runtime/ui/window.hpp"

using app::main_window::kCodeViewer;
using Sci = QsciScintillaBase;

namespace {

// The cast is to a reference, so a component of another kind throws std::bad_cast here and no
// message reaches a wrong widget.
rt::CodeViewerEditor& Editor() { return dynamic_cast<rt::CodeStyleEdit&>(rt::FindComponent(kCodeViewer)).editor(); }

long Send(unsigned int message, unsigned long wParam = 0, long lParam = 0L) {
    return Editor().SendScintilla(message, wParam, lParam);
}

rt::Text Bytes(std::string_view utf8) { return rt::Text(utf8); }

}  // namespace

class ViewerCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, so every test shares the one loaded window. Routines are registered first because
    // the window's events are tied to them by name.
    void initTestCase() {
        app::RegisterRoutines();
        rt::RuntimeStartup();
        QVERIFY(rt::LoadStartupWindow(app::kMainWindow));
    }

    // Qt Test calls this before each test function, so text left by one test never reaches the
    // next. The window itself is not rebuilt.
    void init() { rt::CodeEditClearAll(kCodeViewer); }

    void startUpLeavesLineNumbersAndHtmlColours() {
        QCOMPARE(Send(Sci::SCI_GETMARGINWIDTHN, 0), 30L);
        QCOMPARE(Send(Sci::SCI_GETMARGINTYPEN, 0), long(Sci::SC_MARGIN_NUMBER));
        QCOMPARE(Send(Sci::SCI_GETMARGINWIDTHN, 1), 0L);
        QCOMPARE(Send(Sci::SCI_GETLEXER), 4L);
        // Scintilla packs a colour with red in the lowest byte, so 128, 0, 0 reads back as
        // 0x000080 and 255, 128, 0 as 0x0080FF.
        QCOMPARE(Send(Sci::SCI_STYLEGETFORE, 1), 0x000080L);  // tags: 128, 0, 0
        QCOMPARE(Send(Sci::SCI_STYLEGETFORE, 3), 0x0080FFL);  // attributes: 255, 128, 0

        const std::string html = "<p id=x>代码</p><!-- note -->";
        rt::CodeEditAddText(kCodeViewer, Bytes(html), -1);
        // Styles the whole text at once, from 0 to the end (-1). Scintilla otherwise styles text
        // when it needs to draw it, and the style bytes read below might not be set yet.
        Send(Sci::SCI_COLOURISE, 0, -1);
        // Scintilla positions count bytes, as std::string::find does, so the offsets agree even
        // after the Chinese text: each of its two characters takes three UTF-8 bytes, which puts
        // "note" at 23.
        QCOMPARE(Send(Sci::SCI_GETSTYLEAT, html.find("p")), 1L);     // a tag
        QCOMPARE(Send(Sci::SCI_GETSTYLEAT, html.find("id")), 3L);    // an attribute
        QCOMPARE(Send(Sci::SCI_GETSTYLEAT, html.find("note")), 9L);  // a comment
    }

    void clearAddAndGetText() {
        rt::CodeEditAddText(kCodeViewer, Bytes("第一行\r\nsecond"), -1);
        // The last argument limits how much is added: -1 took the whole text above, 1 takes only
        // the "!" of "!?", and -2 below adds nothing.
        rt::CodeEditAddText(kCodeViewer, Bytes("!?"), 1);
        QCOMPARE(rt::CodeEditGetText(kCodeViewer).bytes(), std::string("第一行\r\nsecond!"));
        rt::CodeEditAddText(kCodeViewer, Bytes("ignored"), -2);
        QCOMPARE(rt::CodeEditGetText(kCodeViewer).bytes(), std::string("第一行\r\nsecond!"));
        rt::CodeEditClearAll(kCodeViewer);
        QVERIFY(rt::CodeEditGetText(kCodeViewer).empty());
    }

    void setSelectionZeroZero() {
        rt::CodeEditAddText(kCodeViewer, Bytes("abc def"), -1);
        // Gives the next call a real selection to collapse; on an unselected text the check for an
        // empty selection would prove nothing.
        Send(Sci::SCI_SELECTALL);
        rt::CodeEditSetSel(kCodeViewer, 0, 0);
        QCOMPARE(Send(Sci::SCI_GETSELECTIONEMPTY), 1L);
        QCOMPARE(Send(Sci::SCI_GETCURRENTPOS), 0L);
        // A start of -1 leaves the caret at 0, although the end given is 3.
        rt::CodeEditSetSel(kCodeViewer, -1, 3);
        QCOMPARE(Send(Sci::SCI_GETCURRENTPOS), 0L);
    }
};

QTEST_MAIN(ViewerCommandsTest)
#include "look_viewer_commands_test.moc"
