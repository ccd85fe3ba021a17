// Selecting a title shows its content, converted from GBK, in the viewer.
#include <QAbstractItemView>
#include <QDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "app/ids.hpp"
#include "app/show_snippet.hpp"
#include "app/snippet_list.hpp"
#include "runtime/code_edit.hpp"
#include "runtime/components.hpp"
#include "support/program.hpp"

using namespace app::main_window;
using testsupport::BoxAnswers;
using testsupport::DataFolder;
using testsupport::Gbk;
using testsupport::Program;

namespace {

// Takes the block's own size rather than stopping at a zero byte, so the terminators are part of
// the comparison.
QByteArray Bytes(const rt::ByteBlock& block) { return QByteArray(block.data(), static_cast<qsizetype>(block.size())); }

// What stands where the content file should be.
enum class Standing { Folder, Pipe, LinkToItself, Sparse, Missing, LinkToNothing };

// Lays it out; false when that cannot be done here.
bool Lay(const DataFolder& folder, Standing standing, std::int64_t size) {
    QDir().mkpath(QString::fromStdString(folder.file("代码目录")));
    const std::string path = folder.file("代码目录/7.Q-Code");
    switch (standing) {
    case Standing::Folder: return QDir().mkpath(QString::fromStdString(path));
    case Standing::Pipe: return ::mkfifo(path.c_str(), 0666) == 0;
    // The target is relative to the folder the link lies in, so the link leads back to itself and
    // opening it fails.
    case Standing::LinkToItself: return ::symlink("7.Q-Code", path.c_str()) == 0;
    case Standing::LinkToNothing: return ::symlink("/nonexistent/7", path.c_str()) == 0;
    case Standing::Missing: return true;
    case Standing::Sparse: {
        // Holes take no room on the disk, and the program must not read them.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // Six real bytes, then the length is stretched to size. The steps are chained, so a
        // refused open, a short write or a file system that cannot hold the length all yield
        // false, and the test is skipped instead of failing.
        const bool made = fd >= 0 && ::write(fd, "int a;", 6) == 6 && ::ftruncate(fd, size) == 0;
        // Closed on failure as well, whenever the open itself succeeded.
        if (fd >= 0) ::close(fd);
        return made;
    }
    }
    return false;
}

}  // namespace

Q_DECLARE_METATYPE(Standing)

class ShowSnippetTest : public QObject {
    Q_OBJECT

private slots:
    // Lengths are given explicitly because the expected blocks hold zero bytes. 代码 is B4 FA C2 EB
    // in GBK; as UTF-16 it is 4EE3 7801, stored low byte first, plus a two-byte zero: 6 bytes. As
    // UTF-8 it is two characters of three bytes plus one zero: 7.
    void convertsGbkToTheViewersUtf8_data() {
        QTest::addColumn<QByteArray>("ansi");
        QTest::addColumn<QByteArray>("wide");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("代码") << QByteArray("\xB4\xFA\xC2\xEB") << QByteArray("\xE3\x4E\x01\x78\x00\x00", 6)
                              << QByteArray("\xE4\xBB\xA3\xE7\xA0\x81\x00", 7);
        // Eight characters make 16 bytes and the wide terminator makes 18; in UTF-8 it is 6 + 6 +
        // 1 = 13. The wide literal is split before the 1 because \0 followed by 1 would be read as
        // the single octal escape \01.
        QTest::newRow("CR LF and Chinese") << QByteArray("a=1;\r\n\xB4\xFA\xC2\xEB")
                                           << QByteArray(
                                                  "a\0=\0"
                                                  "1\0;\0\r\0\n\0\xE3\x4E\x01\x78\0\0",
                                                  18)
                                           << QByteArray("a=1;\r\n\xE4\xBB\xA3\xE7\xA0\x81\x00", 13);
        // Even empty text gives a terminator, two bytes wide or one byte in UTF-8, never an empty
        // block.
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

    // The shown column is what the viewer holds, without the terminator that the conversion adds.
    void selectingATitleShowsItsContent_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("two lines with CR LF")
            << QByteArray("a=1;\r\n\xB4\xFA\xC2\xEB") << QByteArray("a=1;\r\n\xE4\xBB\xA3\xE7\xA0\x81");
        // The length 3 keeps the zero and the B in the file; the viewer must stop before them.
        QTest::newRow("zero byte ends the text") << QByteArray("A\0B", 3) << QByteArray("A");
        QTest::newRow("zero first") << QByteArray("\0A", 2) << QByteArray();
        // An empty but non-null array, so the test writes a file of no bytes. The null array in
        // the next row means that no file is written.
        QTest::newRow("empty file") << QByteArray("") << QByteArray();
        QTest::newRow("missing file") << QByteArray() << QByteArray();
        // The four bytes EF BB BF 41 pair up as two GBK characters, EF BB and BF 41, so even the
        // letter A is swallowed. The literal is split because \xBF followed by A would run on as
        // one hex escape.
        QTest::newRow("UTF-8 file is read as GBK") << QByteArray(
                                                          "\xEF\xBB\xBF"
                                                          "A")
                                                   << QByteArray("\xE9\x94\x98\xE7\xB7\xBC");
    }
    void selectingATitleShowsItsContent() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, shown);
        DataFolder folder;
        folder.writeSnippetIndex("[7]\r\n代码名称=x\r\n");
        if (!file.isNull()) folder.writeContent("7", file.toStdString());
        Program program(folder);
        // Puts text in the viewer beforehand, so the rows that expect nothing prove that the
        // selection emptied it, not merely that it was never filled.
        rt::CodeEditAddText(kCodeViewer, rt::Text(std::string_view("typed, not saved")), -1);
        testsupport::SelectRow(kTitleList, 0);
        // The selection is a row number from 0, while the content file is found by the row's item
        // data, here 7.
        QCOMPARE(rt::ReadComponentProperty(kTitleList, rt::kListSelection).ToInt(), 0);
        QCOMPARE(QByteArray::fromStdString(testsupport::ViewerBytes(kCodeViewer)), shown);
    }

    // The told column says whether a message box must appear. Something standing there that cannot
    // be shown is told; nothing standing there is passed over in silence.
    void aContentFileThatCannotBeReadIsTold_data() {
        QTest::addColumn<Standing>("standing");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("told");
        // Held in 64 bits, so adding 1 below gives 2147483648 and does not overflow.
        const qint64 viewerHolds = 0x7FFFFFFF;  // the editing component's limit
        QTest::newRow("a folder") << Standing::Folder << qint64(0) << true;
        // Nobody writes to this pipe, so an ordinary blocking open for reading would hang the test
        // here.
        QTest::newRow("a named pipe") << Standing::Pipe << qint64(0) << true;
        QTest::newRow("a link to itself") << Standing::LinkToItself << qint64(0) << true;
        // The size is 4294967297, whose low 32 bits are 1: kept in 32 bits it would pass for a
        // one-byte file.
        QTest::newRow("4 GiB and 1 byte") << Standing::Sparse << (qint64(1) << 32) + 1 << true;
        QTest::newRow("one byte more than the viewer holds") << Standing::Sparse << viewerHolds + 1 << true;
        QTest::newRow("missing") << Standing::Missing << qint64(0) << false;
        // Opening a link whose target is absent fails just as for an absent file, so this counts
        // as missing.
        QTest::newRow("a link to nothing") << Standing::LinkToNothing << qint64(0) << false;
    }
    void aContentFileThatCannotBeReadIsTold() {
        QFETCH(Standing, standing);
        QFETCH(qint64, size);
        QFETCH(bool, told);
        DataFolder folder;
        folder.writeSnippetIndex("[7]\r\n代码名称=x\r\n");
        if (!Lay(folder, standing, size)) QSKIP("cannot lay out the content file here");
        Program program(folder);
        rt::CodeEditAddText(kCodeViewer, rt::Text(std::string_view("typed, not saved")), -1);
        {
            // In place before the click, since the box opens and is answered inside SelectRow. In
            // rows where no box is due the answer stays unused and the recorded texts must be
            // empty.
            BoxAnswers answers({"确定"});
            testsupport::SelectRow(kTitleList, 0);
            if (told) {
                // QCOMPARE leaves the test on a mismatch, so front() below is not reached with an
                // empty list.
                QCOMPARE(answers.texts().size(), 1);
                const QString box = answers.texts().front();
                QVERIFY2(box.startsWith("无法读取代码文件：") && box.contains("代码目录/7.Q-Code\n原因："),
                         qPrintable(box));
                // The box must go on after the label 原因：, so a reason without words fails.
                QVERIFY2(!box.endsWith("原因："), qPrintable(box));
            } else {
                QCOMPARE(answers.texts(), QStringList());
            }
        }
        // Emptied as for any selection, and left so.
        QCOMPARE(testsupport::ViewerBytes(kCodeViewer), std::string());
    }

    // The key moves the selection from row 0 to row 1, and the content must follow as it does for
    // a click. The second file is written in GBK but compared with the plain literal, because the
    // viewer gives back UTF-8.
    void arrowKeysShowTheNextSnippet() {
        DataFolder folder;
        folder.writeSnippetIndex("[1]\r\n代码名称=one\r\n[2]\r\n代码名称=two\r\n");
        folder.writeContent("1", "first");
        folder.writeContent("2", Gbk("第二"));
        Program program(folder);
        testsupport::SelectRow(kTitleList, 0);
        QCOMPARE(testsupport::ViewerBytes(kCodeViewer), std::string("first"));
        QTest::keyClick(Program::widget(kTitleList), Qt::Key_Down);
        QCOMPARE(testsupport::ViewerBytes(kCodeViewer), std::string("第二"));
    }

    // A refresh rebuilds the list with no selection (-1) but does not clear the viewer, so the
    // text on show may belong to a snippet that is no longer selected.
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

    // Calls the handler directly while no row is selected. The id it works with is then -1, and it
    // is used like any other: a file of that name is shown.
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
