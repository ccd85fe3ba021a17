// Selecting a title shows its content, converted from GBK, in the viewer.
#include <QAbstractItemView>
#include <QTest>

#include "app/handlers.hpp"
#include "app/ids.hpp"
#include "runtime/code_edit.hpp"
#include "runtime/components.hpp"
#include "support/program.hpp"

using namespace app::main_window;
using testsupport::DataFolder;
using testsupport::Gbk;
using testsupport::Program;

namespace {

// Follows a snippet's content from GBK bytes on disk to UTF-8 in the viewer. The conversion
// functions are tested alone first, then through a running Program whose title list is clicked,
// moved by key or refreshed. A content file is named after the section number in the snippet
// index, so the row made from "[7]" leads to content "7". Bytes keeps a block's full size, so
// terminating zeros take part in the comparisons.
QByteArray Bytes(const rt::ByteBlock& block) { return QByteArray(block.data(), static_cast<qsizetype>(block.size())); }

}  // namespace

class ShowSnippetTest : public QObject {
    Q_OBJECT

private slots:
    void convertsGbkToTheViewersUtf8_data() {
        QTest::addColumn<QByteArray>("ansi");
        QTest::addColumn<QByteArray>("wide");
        QTest::addColumn<QByteArray>("utf8");
        // Both results end in a zero character, two bytes wide and one byte in UTF-8. The lengths
        // are given because a QByteArray made from a plain literal would stop at the first zero.
        QTest::newRow("代码") << QByteArray("\xB4\xFA\xC2\xEB") << QByteArray("\xE3\x4E\x01\x78\x00\x00", 6)
                            << QByteArray("\xE4\xBB\xA3\xE7\xA0\x81\x00", 7);
        // Eight characters and the terminator make 9 × 2 = 18 wide bytes; in UTF-8 it is 6 + 2 × 3
        // + 1 = 13. The literal is split before "1" because "\01" would be read as one octal
        // escape.
        QTest::newRow("CR LF and Chinese")
            << QByteArray("a=1;\r\n\xB4\xFA\xC2\xEB")
            << QByteArray("a\0=\0" "1\0;\0\r\0\n\0\xE3\x4E\x01\x78\0\0", 18)
            << QByteArray("a=1;\r\n\xE4\xBB\xA3\xE7\xA0\x81\x00", 13);
        QTest::newRow("empty") << QByteArray() << QByteArray("\0\0", 2) << QByteArray("\0", 1);
    }
    void convertsGbkToTheViewersUtf8() {
        QFETCH(QByteArray, ansi);
        QFETCH(QByteArray, wide);
        QFETCH(QByteArray, utf8);
        const rt::Text text(ansi.toStdString());
        QCOMPARE(Bytes(app::AnsiToWide(text)), wide);
        QCOMPARE(Bytes(app::AnsiToUtf8(text)), utf8);
    }

    void selectingATitleShowsItsContent_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("two lines with CR LF")
            << QByteArray("a=1;\r\n\xB4\xFA\xC2\xEB") << QByteArray("a=1;\r\n\xE4\xBB\xA3\xE7\xA0\x81");
        QTest::newRow("zero byte ends the text") << QByteArray("A\0B", 3) << QByteArray("A");
        QTest::newRow("zero first") << QByteArray("\0A", 2) << QByteArray();
        // Empty but not null, unlike the next row: the test writes a file of no bytes here and no
        // file at all for a null array.
        QTest::newRow("empty file") << QByteArray("") << QByteArray();
        QTest::newRow("missing file") << QByteArray() << QByteArray();
        // The four bytes pair up as EF BB and BF 41, two GBK characters, so the byte order mark is
        // not recognised and even the "A" is swallowed.
        QTest::newRow("UTF-8 file is read as GBK") << QByteArray("\xEF\xBB\xBF" "A") << QByteArray("\xE9\x94\x98\xE7\xB7\xBC");
    }
    void selectingATitleShowsItsContent() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, shown);
        DataFolder folder;
        folder.writeSnippetIndex("[7]\r\n代码名称=x\r\n");
        if (!file.isNull()) folder.writeContent("7", file.toStdString());
        Program program(folder);
        // Fills the viewer first, so that rows expecting nothing prove the old text was removed
        // and not merely that the viewer was empty already.
        rt::CodeEditAddText(kCodeViewer, rt::Text(std::string_view("typed, not saved")), -1);
        testsupport::SelectRow(kTitleList, 0);
        QCOMPARE(rt::ReadComponentProperty(kTitleList, rt::kListSelection).ToInt(), 0);
        QCOMPARE(QByteArray::fromStdString(testsupport::ViewerBytes(kCodeViewer)), shown);
    }

    void arrowKeysShowTheNextSnippet() {
        DataFolder folder;
        folder.writeSnippetIndex("[1]\r\n代码名称=one\r\n[2]\r\n代码名称=two\r\n");
        folder.writeContent("1", "first");
        // Stored as GBK but compared below with the plain UTF-8 literal, so the key press must go
        // through the same conversion as a click.
        folder.writeContent("2", Gbk("第二"));
        Program program(folder);
        testsupport::SelectRow(kTitleList, 0);
        QCOMPARE(testsupport::ViewerBytes(kCodeViewer), std::string("first"));
        QTest::keyClick(Program::widget(kTitleList), Qt::Key_Down);
        QCOMPARE(testsupport::ViewerBytes(kCodeViewer), std::string("第二"));
    }

    // The refresh drops the selection to -1, yet the content shown before it has to stay.
    void refreshLeavesTheViewerAlone() {
        DataFolder folder;
        folder.writeSnippetIndex("[1]\r\n代码名称=one\r\n");
        folder.writeContent("1", "kept");
        Program program(folder);
        testsupport::SelectRow(kTitleList, 0);
        app::RefreshSnippetListFromSelectors();
        QCOMPARE(rt::ReadComponentProperty(kTitleList, rt::kListSelection).ToInt(), -1);
        QCOMPARE(testsupport::ViewerBytes(kCodeViewer), std::string("kept"));
    }

    // Without a selection the handler works with the id -1, and a content file of that name is
    // shown like any other.
    void nothingSelectedShowsTheFileOfMinusOne() {
        DataFolder folder;
        folder.writeContent("-1", "orphan");
        Program program(folder);
        app::OnSnippetSelected();
        QCOMPARE(testsupport::ViewerBytes(kCodeViewer), std::string("orphan"));
    }
};

QTEST_MAIN(ShowSnippetTest)
#include "show_snippet_test.moc"
