// The code viewer built from its form settings: what its editor is set to,
// how text goes in and out, and which keys and menu entries it keeps.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string_view>

#include "runtime/ui/code_style_edit.hpp"

using rt::CodeStyleEdit;
using rt::CodeViewerEditor;
using Sci = QsciScintillaBase;

namespace {

// The viewer's settings block as the main window's form gives it.
QJsonObject ViewerBlock() {
    // Colours are red, green, blue triples. Code page 65001 is UTF-8, and eolMode 0 makes Enter
    // write a carriage return and a line feed, which tabAndEnterStayInTheViewer relies on.
    return QJsonObject{{"version", 1},
                       {"codePage", 65001},
                       {"vScrollBar", true},
                       {"hScrollBar", false},
                       {"selFore", QJsonArray{255, 255, 255}},
                       {"selBack", QJsonArray{0, 0, 128}},
                       {"caretFore", QJsonArray{0, 0, 0}},
                       {"caretWidth", 1},
                       {"caretPeriod", 500},
                       {"symbolMarginWidth", 0},
                       {"eolMode", 0}};
}

// A top-level window that records the key presses reaching it.
class KeyRecordingWindow : public QWidget {
public:
    // Key codes in order of arrival. An empty list after a key click means that the editor kept
    // the key.
    QList<int> keys;

protected:
    // Qt passes a key press on to the parent widget when the focused child ignores it, so only
    // keys the editor lets go of end up here.
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

rt::Text Bytes(std::string_view utf8) { return rt::Text(utf8); }

// Sends a Scintilla message with numeric arguments. The typed parameters settle which
// SendScintilla overload is called, so tests can pass plain integers, and messages without
// arguments can leave them out.
long Send(const Sci& editor, unsigned int message, unsigned long wParam = 0, long lParam = 0L) {
    return editor.SendScintilla(message, wParam, lParam);
}

// Reads the whole document as raw bytes straight from Scintilla, independent of the editor's own
// wholeText(), which has a test of its own.
QByteArray DocumentText(const Sci& editor) {
    const long length = Send(editor, Sci::SCI_GETLENGTH);
    // The length is in bytes and leaves out the closing zero that SCI_GETTEXT writes. Nine bytes
    // of text need a buffer of ten, and chop(1) then drops the zero again.
    QByteArray text(length + 1, '\0');
    editor.SendScintilla(Sci::SCI_GETTEXT, static_cast<unsigned long>(length + 1), text.data());
    text.chop(1);
    return text;
}

}  // namespace

class CodeViewerTest : public QObject {
    Q_OBJECT

private:
    // Parent of the viewer's widget, so it has to outlive viewer_. Declaring it first gives that
    // order on destruction, and cleanup() follows the same order.
    std::unique_ptr<KeyRecordingWindow> window_;
    // Built anew by init() for every test, so no text, selection or undo history carries over.
    std::unique_ptr<CodeStyleEdit> viewer_;

    // Valid only between init() and cleanup(), while viewer_ is set.
    CodeViewerEditor& editor() { return viewer_->editor(); }

    // Sends a right-click event to the viewport and returns the menu that the editor then has as a
    // child, or null if there is none. The menu is still open on return. The caller closes and
    // deletes it, otherwise the next search could find the old one.
    QMenu* openContextMenu() {
        QWidget* viewport = editor().viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), viewport->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(viewport, &event);
        return editor().findChild<QMenu*>();
    }

private slots:
    // Runs before each test and each data row. It builds the viewer from a component record, as a
    // form would, inside a window that notes stray keys.
    void init() {
        window_ = std::make_unique<KeyRecordingWindow>();
        window_->resize(600, 400);
        rt::ComponentRecord record;
        record.kind = "CodeStyleEdit";
        record.properties = ViewerBlock();
        record.tabStop = true;
        // The empty second member means that no handler receives the component's events; these
        // tests look at the editor directly.
        viewer_ = std::make_unique<CodeStyleEdit>(record, rt::ComponentContext{window_.get(), {}});
        // The size 517 x 323 is the one editorFillsTheBoxAndFollowsItsSize expects the editor to
        // fill.
        viewer_->widget()->setGeometry(155, 93, 517, 323);
        window_->show();
        // Focus and painting need a window that is really on screen, so each test starts only once
        // it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // The viewer goes before the window that is its parent.
    void cleanup() {
        viewer_.reset();
        window_.reset();
    }

    // Asks Scintilla itself for each setting, so a value that was read from the block but never
    // passed on shows up here.
    void editorTakesTheFormSettings() {
        const Sci& e = editor();
        QCOMPARE(Send(e, Sci::SCI_GETCODEPAGE), 65001L);
        QCOMPARE(Send(e, Sci::SCI_GETCARETPERIOD), 500L);
        QCOMPARE(Send(e, Sci::SCI_GETCARETWIDTH), 1L);
        // Scintilla packs a colour into one number, and the black triple 0, 0, 0 becomes 0.
        QCOMPARE(Send(e, Sci::SCI_GETCARETFORE), 0L);
        // The block has no entry for the caret line, visible white space, visible line ends,
        // indentation guides or wrapping. These checks hold them switched off.
        QCOMPARE(Send(e, Sci::SCI_GETCARETLINEVISIBLE), 0L);
        QCOMPARE(Send(e, Sci::SCI_GETVIEWWS), 0L);
        QCOMPARE(Send(e, Sci::SCI_GETEOLMODE), 0L);
        QCOMPARE(Send(e, Sci::SCI_GETVIEWEOL), 0L);
        QCOMPARE(Send(e, Sci::SCI_GETINDENTATIONGUIDES), 0L);
        QCOMPARE(Send(e, Sci::SCI_GETWRAPMODE), 0L);
        QCOMPARE(Send(e, Sci::SCI_GETHSCROLLBAR), 0L);
        QCOMPARE(Send(e, Sci::SCI_GETVSCROLLBAR), 1L);
        // -1 is Scintilla's normal cursor: the editor picks the pointer shape itself.
        QCOMPARE(Send(e, Sci::SCI_GETCURSOR), -1L);
        QCOMPARE(Send(e, Sci::SCI_GETREADONLY), 0L);
        // Margin 1 is the symbol margin, whose width of 0 comes from symbolMarginWidth.
        QCOMPARE(Send(e, Sci::SCI_GETMARGINWIDTHN, 1), 0L);
        // Margin 0 is the line-number margin the program widens later.
        QCOMPARE(Send(e, Sci::SCI_GETMARGINTYPEN, 0), long(Sci::SC_MARGIN_NUMBER));
        QCOMPARE(editor().frameShape(), QFrame::NoFrame);
    }

    void editorFillsTheBoxAndFollowsItsSize() {
        QCOMPARE(editor().geometry(), QRect(0, 0, 517, 323));
        viewer_->widget()->resize(300, 120);
        // Compared straight after the resize without waiting for events, so the editor has to
        // follow within the resize itself.
        QCOMPARE(editor().geometry(), QRect(0, 0, 300, 120));
        // In a Qt scroll area the mouse acts on the viewport, not on the frame around it, so that
        // is the widget named as event source.
        QCOMPARE(viewer_->eventSource(), editor().viewport());
    }

    // Checks the painted result instead of the settings, by counting exact colours along one pixel
    // row through the middle of the first text line.
    void selectionIsWhiteOnNavy() {
        // Sixteen wide letters give a broad selection and plenty of strokes crossing the sampled
        // row.
        editor().addText(Bytes("WWWWWWWWWWWWWWWW"), -1);
        Send(editor(), Sci::SCI_SETSEL, 0, 16);
        const QImage shot = editor().viewport()->grab().toImage();
        const int line = static_cast<int>(Send(editor(), Sci::SCI_TEXTHEIGHT, 0));
        int navy = 0, white = 0;
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, line / 2);
            // A comparison adds 1 or 0. Smoothed glyph edges are neither pure navy nor pure white
            // and count for neither.
            navy += pixel == QColor(0, 0, 128);
            white += pixel == QColor(255, 255, 255);
        }
        QVERIFY2(navy > 20, "the selected text lies on navy");
        QVERIFY2(white > 0, "the selected glyphs are white (and the rest of the line)");
        // Without the selection the text row has no navy at all.
        Send(editor(), Sci::SCI_SETSEL, 0, 0);
        const QImage plain = editor().viewport()->grab().toImage();
        for (int x = 0; x < plain.width(); ++x) QVERIFY(plain.pixelColor(x, line / 2) != QColor(0, 0, 128));
    }

    void addTextTakesTheGivenLength_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("expected");
        // The sample has three ASCII letters and two Chinese characters of three UTF-8 bytes each,
        // 3 + 2 * 3 = 9 bytes, and length counts bytes, not characters. -1 asks for all of it, and
        // a length past the end is cut to 9.
        QTest::newRow("-1: whole text") << -1 << QByteArray("abc代码");
        QTest::newRow("0: nothing") << 0 << QByteArray();
        QTest::newRow("3: three bytes") << 3 << QByteArray("abc");
        QTest::newRow("exact size") << 9 << QByteArray("abc代码");
        QTest::newRow("longer: whole text") << 100 << QByteArray("abc代码");
        // Only -1 has the special meaning of the whole text; another negative length adds nothing.
        QTest::newRow("-2: nothing") << -2 << QByteArray();
    }
    void addTextTakesTheGivenLength() {
        QFETCH(int, length);
        QFETCH(QByteArray, expected);
        editor().addText(Bytes("abc代码"), length);
        QCOMPARE(DocumentText(editor()), expected);
    }

    void addTextGoesAtTheCaret() {
        editor().addText(Bytes("one"), -1);
        // The first call leaves the caret behind its own text, so the second text follows it
        // instead of going in front.
        editor().addText(Bytes("two"), -1);
        QCOMPARE(DocumentText(editor()), QByteArray("onetwo"));
        editor().clearAll();
        QCOMPARE(Send(editor(), Sci::SCI_GETLENGTH), 0L);
        editor().addText(Bytes("three"), -1);
        QCOMPARE(DocumentText(editor()), QByteArray("three"));
    }

    // Showing a snippet is clear-then-add; the history must not keep every
    // text shown before, so what was shown is the starting state.
    void shownTextIsTheStartingStateForUndo() {
        editor().addText(Bytes("first"), -1);
        // Text put in by the program alone leaves nothing to undo.
        QCOMPARE(Send(editor(), Sci::SCI_CANUNDO), 0L);
        editor().setFocus();
        QTRY_VERIFY(editor().hasFocus());
        // The typed letter lands after the shown text and is the first step in the history.
        QTest::keyClick(&editor(), Qt::Key_X);
        QCOMPARE(DocumentText(editor()), QByteArray("firstx"));
        QCOMPARE(Send(editor(), Sci::SCI_CANUNDO), 1L);
        Send(editor(), Sci::SCI_UNDO);
        QCOMPARE(DocumentText(editor()), QByteArray("first"));

        // The undo above left a redo step for the typed letter. The document is back at its shown
        // state, so clearing also drops that step, and neither undo nor redo remains.
        editor().clearAll();
        QCOMPARE(Send(editor(), Sci::SCI_CANUNDO), 0L);
        QCOMPARE(Send(editor(), Sci::SCI_CANREDO), 0L);
        editor().addText(Bytes("second"), -1);
        // With an empty history the undo has no effect, so neither the cleared text nor an empty
        // editor comes back.
        Send(editor(), Sci::SCI_UNDO);
        QCOMPARE(DocumentText(editor()), QByteArray("second"));
    }

    // Edited text: the clear (asked for twice, as nothing stops a caller)
    // and the text added next are one undo step, closed before the next
    // input, so what is typed then is a step of its own.
    void editedTextStaysUndoableAcrossTheReplacement() {
        editor().addText(Bytes("first"), -1);
        editor().setFocus();
        QTRY_VERIFY(editor().hasFocus());
        QTest::keyClick(&editor(), Qt::Key_X);
        editor().clearAll();
        // The second clear finds the document already empty. It must neither drop the history nor
        // split the step that is open.
        editor().clearAll();
        QCOMPARE(Send(editor(), Sci::SCI_GETLENGTH), 0L);
        editor().addText(Bytes("second"), -1);
        // Lets the event loop run between adding the text and typing, so the replacement is closed
        // as a step before the next key arrives.
        QCoreApplication::processEvents();
        QTest::keyClick(&editor(), Qt::Key_Y);
        QCOMPARE(DocumentText(editor()), QByteArray("secondy"));
        // Takes back only the typed letter, which shows that it did not join the replacement.
        Send(editor(), Sci::SCI_UNDO);
        QCOMPARE(DocumentText(editor()), QByteArray("second"));
        // One undo reverses both the added text and the clear. As two steps they would stop at an
        // empty document here.
        Send(editor(), Sci::SCI_UNDO);
        QCOMPARE(DocumentText(editor()), QByteArray("firstx"));
    }

    void wholeTextGivesTheBytesAsStored() {
        QVERIFY(editor().wholeText().empty());
        // Mixes multi-byte characters, an empty line and a final line end, so any conversion or
        // trimming of line ends would change the bytes.
        const std::string text = "<p>第一行</p>\r\n\r\n第三行 end\r\n";
        editor().addText(rt::Text(text), -1);
        QCOMPARE(editor().wholeText().bytes(), text);
    }

    void setSelectionZeroZeroLeavesCaretAtStartInView() {
        std::string lines;
        for (int i = 0; i < 500; ++i) lines += "line\r\n";
        editor().addText(rt::Text(lines), -1);
        Send(editor(), Sci::SCI_SETSEL, 100, 2000);
        Send(editor(), Sci::SCI_SETFIRSTVISIBLELINE, 300);
        QCOMPARE(Send(editor(), Sci::SCI_GETFIRSTVISIBLELINE), 300L);
        // Has to do three things at once: drop the selection, move the caret to the start and
        // scroll back to the first line.
        editor().setSelection(0, 0);
        QCOMPARE(Send(editor(), Sci::SCI_GETSELECTIONEMPTY), 1L);
        QCOMPARE(Send(editor(), Sci::SCI_GETCURRENTPOS), 0L);
        QCOMPARE(Send(editor(), Sci::SCI_GETFIRSTVISIBLELINE), 0L);
    }

    void setSelectionWithNegativeStartDoesNothing() {
        editor().addText(Bytes("abcdef"), -1);
        editor().setSelection(1, 3);
        // A negative start makes the whole call void. The selection from 1 to 3 stays, and the
        // valid end of 5 is not used on its own.
        editor().setSelection(-1, 5);
        QCOMPARE(Send(editor(), Sci::SCI_GETSELECTIONSTART), 1L);
        QCOMPARE(Send(editor(), Sci::SCI_GETSELECTIONEND), 3L);
    }

    // Qt would normally use Tab to move the focus. Here both keys become text, and the window's
    // key list stays empty.
    void tabAndEnterStayInTheViewer() {
        editor().setFocus();
        QTRY_VERIFY(editor().hasFocus());
        QTest::keyClick(&editor(), Qt::Key_Tab);
        QTest::keyClick(&editor(), Qt::Key_Return);
        QCOMPARE(DocumentText(editor()), QByteArray("\t\r\n"));
        QVERIFY(editor().hasFocus());
        QVERIFY(window_->keys.isEmpty());
    }

    // Escape changes nothing in the editor and is passed up to the parent, so the window can act
    // on it.
    void escapeReachesTheWindow() {
        editor().addText(Bytes("text"), -1);
        editor().setFocus();
        QTRY_VERIFY(editor().hasFocus());
        QTest::keyClick(&editor(), Qt::Key_Escape);
        QCOMPARE(window_->keys, QList<int>{Qt::Key_Escape});
        QCOMPARE(DocumentText(editor()), QByteArray("text"));
    }

    void escapeShortcutOfTheWindowFires() {
        // Qt first asks the focused widget whether it wants a key for itself. The shortcut fires
        // only if the editor does not claim Escape at that point.
        QShortcut shortcut(QKeySequence(Qt::Key_Escape), window_.get());
        QSignalSpy fired(&shortcut, &QShortcut::activated);
        editor().setFocus();
        QTRY_VERIFY(editor().hasFocus());
        QTest::keyClick(&editor(), Qt::Key_Escape);
        QCOMPARE(fired.count(), 1);
    }

    void contextMenuHasTheSevenEntries() {
        QMenu* menu = openContextMenu();
        QVERIFY(menu != nullptr);
        QStringList entries;
        // Separators are written as a bar, so one list comparison covers the wording, the order
        // and the grouping.
        for (QAction* action : menu->actions()) entries << (action->isSeparator() ? QString("|") : action->text());
        QCOMPARE(entries, (QStringList{"撤消", "重复", "|", "剪切", "复制", "粘贴", "删除", "|", "选择全部"}));
        menu->close();
        delete menu;
    }

    void contextMenuEntriesWork() {
        // Opens a new menu for every entry, because which entries are enabled depends on the text,
        // selection and clipboard at that moment. A missing or disabled entry fails the check and
        // leaves the lambda before found is used.
        const auto trigger = [this](const QString& entry) {
            QMenu* menu = openContextMenu();
            QAction* found = nullptr;
            for (QAction* action : menu->actions())
                if (action->text() == entry) found = action;
            QVERIFY2(found && found->isEnabled(), qPrintable(entry));
            found->trigger();
            menu->close();
            delete menu;
        };
        editor().addText(Bytes("hello world"), -1);
        trigger("选择全部");
        QCOMPARE(Send(editor(), Sci::SCI_GETSELECTIONEND), 11L);
        trigger("复制");
        QCOMPARE(QApplication::clipboard()->text(), QString("hello world"));
        // Positions 0 to 6 cover the word and the space after it, which is why the clipboard text
        // ends in a space.
        Send(editor(), Sci::SCI_SETSEL, 0, 6);
        trigger("剪切");
        QCOMPARE(DocumentText(editor()), QByteArray("world"));
        QCOMPARE(QApplication::clipboard()->text(), QString("hello "));
        // An empty selection at 5 is just a caret after the remaining word, so pasting inserts
        // there and replaces nothing.
        Send(editor(), Sci::SCI_SETSEL, 5, 5);
        trigger("粘贴");
        QCOMPARE(DocumentText(editor()), QByteArray("worldhello "));
        Send(editor(), Sci::SCI_SETSEL, 0, 5);
        trigger("删除");
        QCOMPARE(DocumentText(editor()), QByteArray("hello "));
        // Undo takes back the deletion alone, not the paste before it, and redo then carries the
        // deletion out again.
        trigger("撤消");
        QCOMPARE(DocumentText(editor()), QByteArray("worldhello "));
        trigger("重复");
        QCOMPARE(DocumentText(editor()), QByteArray("hello "));
    }

    void contextMenuOffersOnlyWhatCanBeDone() {
        // Text left on the clipboard by another test would enable the paste entry.
        QApplication::clipboard()->clear();
        QMenu* menu = openContextMenu();
        QStringList enabled;
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->isEnabled()) enabled << action->text();
        // In an empty document even the entry that selects everything is disabled.
        QCOMPARE(enabled, QStringList{});
        menu->close();
        delete menu;

        editor().addText(Bytes("abc"), -1);
        Send(editor(), Sci::SCI_SETSEL, 0, 1);
        menu = openContextMenu();
        enabled.clear();
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->isEnabled()) enabled << action->text();
        // Undo stays disabled because the text came from addText, which leaves no undo step, and
        // paste because the clipboard is still empty.
        QCOMPARE(enabled, (QStringList{"剪切", "复制", "删除", "选择全部"}));
        menu->close();
        delete menu;
    }
};

QTEST_MAIN(CodeViewerTest)
#include "look_code_viewer_test.moc"
