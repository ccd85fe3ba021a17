// The INI store against index files as the Windows profile functions write
// them, and the files it writes itself.
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <string>

#include "runtime/codepage.hpp"
#include "runtime/file_errors.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/run_directory.hpp"
#include "runtime/storage/delivery_epoch.hpp"
#include "runtime/storage/ini.hpp"
#include "support/index_folder.hpp"

using rt::Text;
using testsupport::B;
using testsupport::G;
using testsupport::T;

class IniStoreTest : public QObject, testsupport::IndexFolder {
    Q_OBJECT

    // Everything a reader can see of the index: what the store's copy says
    // must be what a fresh parse of the disk says.
    QList<QByteArray> Everything() const {
        // The result is one flat list: a section name, then its four values in a fixed order. A
        // key the section lacks still adds an empty entry, so a section takes five places and two
        // lists can be compared position by position. Keys other than these four are not looked
        // at.
        QList<QByteArray> seen;
        for (const Text& name : rt::ListIniSections(IndexPath())) {
            seen.append(B(name));
            for (const char* key : {"代码名称", "代码分类", "当前编号", "备注"})
                seen.append(B(rt::ReadIniValue(IndexPath(), name, T(key))));
        }
        return seen;
    }
    void ExpectCopyMatchesDisk() const {
        // This has to be read before the copies are dropped, or both sides of the comparison would
        // come from the disk. A failed QCOMPARE here marks the test as failed but returns only
        // from this helper, not from the test that called it.
        const QList<QByteArray> cached = Everything();
        // Without this the second Everything() could be answered from the same copy and would
        // agree with itself.
        rt::ForgetAllCachedIniFiles();
        QCOMPARE(cached, Everything());
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees a
    // file left by another. If it fails, the test function is not run.
    void init() { QVERIFY(Reset()); }

    void readsFilesWrittenByWindows_data();
    void readsFilesWrittenByWindows();
    void listsSectionsInFileOrder();
    void listsEverySectionWhateverTheSize_data();
    void listsEverySectionWhateverTheSize();
    void matchesNamesIgnoringAsciiCase_data();
    void matchesNamesIgnoringAsciiCase();
    void writesChangeOnlyTheirLines_data();
    void writesChangeOnlyTheirLines();
    void writesValuesAsGiven_data();
    void writesValuesAsGiven();
    void lineBreaksInValuesCannotForgeSections();
    void keepsSectionOrderOfSavesAndDeletions();
    void deletionsLeaveTheCopyAsAFreshParse_data();
    void deletionsLeaveTheCopyAsAFreshParse();
    void readsByAnEarlierListingSeeTheFileAsItStands();
    void valueEndsAtAZeroByte();
    void writeWithoutFolderFailsAndCreatesNothing();
    void fileThatCannotBeReadIsNotOverwritten();
};

namespace {

// Written as the Windows profile functions and a text editor leave a file:
// CR LF lines, sections in an odd order, the counter in the middle, blanks
// and quotes around values, comments, lines without '=', a repeated section
// and key, long values and a last line without a line end.
std::string LongValueFixture() {
    std::string fixture = rt::Utf8ToAnsi(
        "; 代码库\r\n"
        "孤立=不属于任何节\r\n"
        "\r\n"
        "[3]\r\n"
        "代码名称=第三段\r\n"
        "代码分类=工具\r\n"
        "\r\n"
        "[系统信息]\r\n"
        "当前编号=12\r\n"
        "  [ 1 ]  \r\n"
        "代码名称  =   带空格的标题  \r\n"
        "代码分类=\"引号 分类\"\r\n"
        "没有等号的行\r\n"
        ";备注=注释里的\r\n"
        "[12]\r\n"
        "代码名称='单引号'\r\n"
        "代码分类=\"不配对'\r\n"
        "代码名称=第二次出现\r\n"
        "[2]\r\n"
        "代码名称=\t Tab 前后 \t\r\n"
        "代码分类=a=b;c[d]\r\n"
        "[1]\r\n"
        "代码名称=重复的节\r\n"
        "备注=重复节的键\r\n"
        "[长值]\r\n");
    fixture += rt::Utf8ToAnsi("代码名称=") + std::string(12000, 'x') + "\r\n";
    std::string han;
    for (int i = 0; i < 6000; ++i) han += rt::Utf8ToAnsi("汉");
    fixture += rt::Utf8ToAnsi("代码分类=") + han + "\r\n";
    fixture += rt::Utf8ToAnsi("单字节=") + std::string(10238, 'x') + "\x80\xFFyy\r\n";
    fixture += rt::Utf8ToAnsi("[末行]\r\n代码名称=没有行尾");
    return fixture;
}

}  // namespace

void IniStoreTest::readsFilesWrittenByWindows_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain value") << G("3") << G("代码名称") << G("第三段");
    QTest::newRow("counter in the middle") << G("系统信息") << G("当前编号") << G("12");
    QTest::newRow("blanks around name, key and value") << G("1") << G("代码名称") << G("带空格的标题");
    QTest::newRow("double quotes dropped") << G("1") << G("代码分类") << G("引号 分类");
    QTest::newRow("single quotes dropped") << G("12") << G("代码名称") << G("单引号");
    QTest::newRow("unmatched quotes kept") << G("12") << G("代码分类") << G("\"不配对'");
    QTest::newRow("tabs around value") << G("2") << G("代码名称") << G("Tab 前后");
    QTest::newRow("= ; [ ] inside a value") << G("2") << G("代码分类") << G("a=b;c[d]");
    QTest::newRow("last line without line end") << G("末行") << G("代码名称") << G("没有行尾");
    QTest::newRow("long value cut") << G("长值") << G("代码名称") << QByteArray(10239, 'x');
    QByteArray han;
    for (int i = 0; i < 5119; ++i) han += G("汉");
    QTest::newRow("long value never cut inside a character") << G("长值") << G("代码分类") << han;
    QTest::newRow("long value: 0x80 is a character of one byte")
        << G("长值") << G("单字节") << QByteArray(10238, 'x') + "\x80";
    QTest::newRow("repeated key: the first counts") << G("12") << G("代码名称") << G("单引号");
    QTest::newRow("repeated section: the first counts") << G("1") << G("备注") << QByteArray();
    QTest::newRow("line without '=' is no key") << G("1") << G("没有等号的行") << QByteArray();
    QTest::newRow("comment is no key") << G("1") << G(";备注") << QByteArray();
    QTest::newRow("line before the first section") << G("3") << G("孤立") << QByteArray();
    QTest::newRow("missing section") << G("4") << G("代码名称") << QByteArray();
    QTest::newRow("missing key") << G("3") << G("备注") << QByteArray();
    QTest::newRow("controls and blanks before names skipped") << G("\x01 \t3") << G(" \x1f代码名称") << G("第三段");
    QTest::newRow("blanks after names dropped") << G("3 \t") << G("代码名称 ") << G("第三段");
    QTest::newRow("name of blanks only reads nothing") << G("   ") << G("代码名称") << QByteArray();
}

void IniStoreTest::readsFilesWrittenByWindows() {
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    Put(LongValueFixture());
    QCOMPARE(B(rt::ReadIniValue(IndexPath(), T(section), T(key))), expected);
    // The path is passed over the same way.
    QCOMPARE(B(rt::ReadIniValue(Text(std::string_view("\x02 ")) + IndexPath(), T(section), T(key))), expected);
}

void IniStoreTest::listsSectionsInFileOrder() {
    QCOMPARE(Listing(), QList<QByteArray>());  // no file yet
    Put(LongValueFixture());
    // The store has already answered for this path, and Put() has changed the file since. The
    // listing after this call has to show the new contents.
    rt::MarkEventDelivery();
    // Section 1 is in the file twice but is listed once, at the place of its first header. The
    // order is that of the file, not of the numbers.
    const QList<QByteArray> expected = {G("3"), G("系统信息"), G("1"), G("12"), G("2"), G("长值"), G("末行")};
    QCOMPARE(Listing(), expected);
    // Comments and keys without a header above them make no section, so a file with contents can
    // still give an empty list.
    Put(rt::Utf8ToAnsi("; 只有注释\r\n没有节=1\r\n"));
    rt::MarkEventDelivery();
    QCOMPARE(Listing(), QList<QByteArray>());
}

void IniStoreTest::listsEverySectionWhateverTheSize_data() {
    QTest::addColumn<bool>("unicode");
    QTest::newRow("ANSI file") << false;
    QTest::newRow("Unicode file") << true;
}

void IniStoreTest::listsEverySectionWhateverTheSize() {
    // 100,000 entries hold about 590,000 bytes of names, far past what the
    // Windows function would list in one call.
    QFETCH(bool, unicode);
    QString text;
    for (int i = 1; i <= 100000; ++i) text += QString("[%1]\r\n代码名称=标题%1\r\n").arg(i);
    if (unicode) {
        QByteArray bytes("\xFF\xFE");  // UTF-16 LE, as Notepad saves it
        for (const QChar unit : text)
            bytes.append(static_cast<char>(unit.unicode() & 0xFF)).append(static_cast<char>(unit.unicode() >> 8));
        Put(bytes.toStdString());
    } else {
        Put(rt::Utf8ToAnsi(text.toStdString()));
    }
    const QList<QByteArray> names = Listing();
    QCOMPARE(names.size(), 100000);
    QCOMPARE(names.front(), QByteArray("1"));
    QCOMPARE(names[49999], QByteArray("50000"));
    QCOMPARE(names.back(), QByteArray("100000"));
    QCOMPARE(B(Read("100000", "代码名称")), G("标题100000"));
}

void IniStoreTest::matchesNamesIgnoringAsciiCase_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("same case") << QByteArray("Alpha") << QByteArray("Key") << QByteArray("1");
    QTest::newRow("other case") << QByteArray("aLPHA") << QByteArray("KEY") << QByteArray("1");
    QTest::newRow("Chinese with Latin letters") << G("节Ab") << G("键Cd") << QByteArray("2");
    QTest::newRow("Chinese with Latin letters, other case") << G("节aB") << G("键cD") << QByteArray("2");
    // 丟 is 81 47 and 乬 is 81 67: their second bytes look like 'G' and 'g'.
    QTest::newRow("double-byte character as it stands") << G("丟") << G("名") << QByteArray("3");
    QTest::newRow("trail byte is no letter") << G("乬") << G("名") << QByteArray();
    // 0x80 and 0xFF are characters of one byte: what follows them is a
    // character of its own, a letter or the first byte of 代 (B4 FA C2 EB).
    QTest::newRow("letter after 0x80") << QByteArray("\x80z") << QByteArray("\xFFK") << QByteArray("4");
    QTest::newRow("letter after 0xFF and a double-byte character")
        << QByteArray("\xFF") + G("代b") << G("键") << QByteArray("5");
    // Names longer than a machine word, with the other case in the first
    // word and in the last, overlapping one.
    QTest::newRow("long names, other case")
        << QByteArray("lONGsectionNAMe_7") << QByteArray("KEY_OF_SEVEN") << QByteArray("6");
    // '@' and '`', '[' and '{' differ in the case bit but are no letters.
    QTest::newRow("case bit of a non-letter") << QByteArray("x`{") << QByteArray("k") << QByteArray();
}

void IniStoreTest::matchesNamesIgnoringAsciiCase() {
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    Put(rt::Utf8ToAnsi("[Alpha]\r\nKey=1\r\n[节Ab]\r\n键Cd=2\r\n[丟]\r\n名=3\r\n") + "[\x80Z]\r\n\xFFk=4\r\n[\xFF" +
        rt::Utf8ToAnsi("代B]\r\n键=5\r\n") + "[LongSectionName_7]\r\nkey_of_seven=6\r\n[x@[]\r\nk=7\r\n");
    QCOMPARE(B(rt::ReadIniValue(IndexPath(), T(section), T(key))), expected);
    // A write finds the same line and changes it, adding nothing.
    const std::string before = OnDisk();
    QVERIFY(rt::WriteIniValue(IndexPath(), T(section), T(key), Text(std::string_view("9"))));
    if (!expected.isEmpty()) {
        QCOMPARE(OnDisk().size(), before.size());
        QCOMPARE(rt::ListIniSections(IndexPath()).size(), std::size_t{7});
    }
    QCOMPARE(B(rt::ReadIniValue(IndexPath(), T(section), T(key))), QByteArray("9"));
}

namespace {

// Every line kind another tool may leave; the last line has no line end.
const char* const kEditFixture =
    ";注释\r\n"
    "\r\n"
    "[1]\r\n"
    "代码名称 = 旧标题\r\n"
    "代码分类=工具\r\n"
    "\r\n"
    ";尾注\r\n"
    "[系统信息]\r\n"
    "当前编号=2\r\n"
    "[x=1\r\n"
    "[空]\r\n"
    "[2]\r\n"
    "代码名称=二";

}  // namespace

void IniStoreTest::writesChangeOnlyTheirLines_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");  // empty: delete the section
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("readBack");
    QTest::addColumn<QByteArray>("expected");
    const std::string base = kEditFixture;
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string edited = base;
        edited.replace(edited.find(from), from.size(), to);
        return G(edited);
    };
    QTest::newRow("value replaced, blanks before '=' kept")
        << G("1") << G("代码名称") << G("新标题") << G("新标题") << with("代码名称 = 旧标题", "代码名称 =新标题");
    QTest::newRow("shorter value") << G("系统信息") << G("当前编号") << G("") << G("")
                                   << with("当前编号=2", "当前编号=");
    QTest::newRow("new key after the last key line")
        << G("1") << G("备注") << G("x") << G("x") << with("代码分类=工具\r\n", "代码分类=工具\r\n备注=x\r\n");
    QTest::newRow("new key in a section without keys")
        << G("空") << G("备注") << G("y") << G("y") << with("[空]\r\n", "[空]\r\n备注=y\r\n");
    // A key line that begins with '[' turns into a header once its value
    // brings a ']'; the store must see it so, as any reader of the file does.
    QTest::newRow("key line turning into a header")
        << G("系统信息") << G("[x") << G("y]") << QByteArray() << with("[x=1", "[x=y]");
    QTest::newRow("new key after a last line without line end")
        << G("2") << G("代码分类") << G("工具") << G("工具") << G(base + "\r\n代码分类=工具\r\n");
    QTest::newRow("new section at the end")
        << G("3") << G("代码名称") << G("三") << G("三") << G(base + "\r\n[3]\r\n代码名称=三\r\n");
    QTest::newRow("section deleted with its comments")
        << G("1") << QByteArray() << QByteArray() << QByteArray()
        << with("[1]\r\n代码名称 = 旧标题\r\n代码分类=工具\r\n\r\n;尾注\r\n", "");
    QTest::newRow("middle section deleted") << G("系统信息") << QByteArray() << QByteArray() << QByteArray()
                                            << with("[系统信息]\r\n当前编号=2\r\n[x=1\r\n", "");
    QTest::newRow("last section deleted")
        << G("2") << QByteArray() << QByteArray() << QByteArray() << with("[2]\r\n代码名称=二", "");
    QTest::newRow("missing section deleted") << G("9") << QByteArray() << QByteArray() << QByteArray() << G(base);
}

void IniStoreTest::writesChangeOnlyTheirLines() {
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, readBack);
    QFETCH(QByteArray, expected);
    Put(rt::Utf8ToAnsi(kEditFixture));
    // The four are 1, 系统信息, 空 and 2; "[x=1" does not count as a header.
    QCOMPARE(Listing().size(), 4);  // the store holds its copy before the write
    struct stat before {};
    QCOMPARE(::stat(DiskPath().c_str(), &before), 0);
    // The overload without a key deletes the whole section, so an empty key column selects it.
    const bool written = key.isEmpty() ? rt::WriteIniValue(IndexPath(), T(section))
                                       : rt::WriteIniValue(IndexPath(), T(section), T(key), T(value));
    QVERIFY(written);
    QCOMPARE(QByteArray::fromStdString(OnDisk()), expected);
    if (!key.isEmpty()) QCOMPARE(B(rt::ReadIniValue(IndexPath(), T(section), T(key))), readBack);
    if (key.isEmpty()) QVERIFY(!Listing().contains(section));
    ExpectCopyMatchesDisk();
    if (expected == G(kEditFixture)) {
        // Nothing to delete: the file was not even rewritten.
        struct stat after {};
        QCOMPARE(::stat(DiskPath().c_str(), &after), 0);
        // Putting a newly written file in the place of the old one would give another inode number
        // even with equal bytes.
        QCOMPARE(after.st_ino, before.st_ino);
    }
}

void IniStoreTest::writesValuesAsGiven_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("line");  // as it stands in the file
    QTest::addColumn<QByteArray>("readBack");
    QTest::newRow("plain") << G("标题") << G("代码名称=标题\r\n") << G("标题");
    // The key has to be written although its value is empty; reading it gives the same empty text
    // as a missing key, so the line column is what tells them apart.
    QTest::newRow("empty value stays a key") << QByteArray() << G("代码名称=\r\n") << QByteArray();
    // The blanks go into the file as given and are dropped only when the value is read.
    QTest::newRow("blanks around") << G("  标题 ") << G("代码名称=  标题 \r\n") << G("标题");
    QTest::newRow("in double quotes") << G("\"标题\"") << G("代码名称=\"标题\"\r\n") << G("标题");
    QTest::newRow("= ; [ ] kept") << G("a=b;[c]") << G("代码名称=a=b;[c]\r\n") << G("a=b;[c]");
    // CR and LF are replaced one for one: the pair after 一 gives two blanks, the CR after 二 one,
    // and the LF at the end one more, which the read then drops.
    QTest::newRow("CR and LF become blanks") << G("一\r\n二\r三\n") << G("代码名称=一  二 三 \r\n") << G("一  二 三");
}

void IniStoreTest::writesValuesAsGiven() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, readBack);
    // Leading controls and blanks of path, section and key are passed over,
    // and blanks after the names, which the file could not keep.
    QVERIFY(
        rt::WriteIniValue(Text(std::string_view(" ")) + IndexPath(), T(G("\t 1 ")), T(G("\x01代码名称\t")), T(value)));
    QCOMPARE(QByteArray::fromStdString(OnDisk()), G("[1]\r\n") + line);
    QCOMPARE(B(Read("1", "代码名称")), readBack);
    ExpectCopyMatchesDisk();
}

void IniStoreTest::lineBreaksInValuesCannotForgeSections() {
    QVERIFY(rt::WriteIniValue(IndexPath(), T("1"), T("代码名称"), T("一")));
    QVERIFY(rt::WriteIniValue(IndexPath(), T("系统信息"), T("当前编号"), T("1")));
    // If the line breaks reached the file, this title would add a second 系统信息 with the counter at
    // 0 and a section 9.
    QVERIFY(rt::WriteIniValue(IndexPath(), T("1"), T("代码名称"), T("标题\r\n[系统信息]\r\n当前编号=0\n[9]")));
    QCOMPARE(Listing(), (QList<QByteArray>{G("1"), G("系统信息")}));
    QCOMPARE(B(Read("系统信息", "当前编号")), G("1"));
    // The checks above may have been answered from the store's copy. The same listing is asked for
    // again from the file itself.
    rt::ForgetAllCachedIniFiles();
    QCOMPARE(Listing(), (QList<QByteArray>{G("1"), G("系统信息")}));
    QCOMPARE(B(Read("1", "代码名称")), G("标题  [系统信息]  当前编号=0 [9]"));
}

void IniStoreTest::keepsSectionOrderOfSavesAndDeletions() {
    // As the program saves a new snippet: its keys, then the counter.
    const auto saveNew = [&](const char* title) {
        // The new number is the counter plus one. With no file yet the counter reads as empty
        // text, which counts as 0, so the first snippet gets 1.
        const Text id = rt::ToText(rt::ToInteger(Read("系统信息", "当前编号")) + 1);
        QVERIFY(rt::WriteIniValue(IndexPath(), id, T("代码名称"), T(title)));
        QVERIFY(rt::WriteIniValue(IndexPath(), id, T("代码分类"), T("工具")));
        QVERIFY(rt::WriteIniValue(IndexPath(), T("系统信息"), T("当前编号"), id));
        rt::MarkEventDelivery();
    };
    saveNew("一");
    saveNew("二");
    saveNew("三");
    // The counter is written after the first snippet, so its section comes second and stays there.
    // Later snippets are added at the end of the file.
    QCOMPARE(Listing(), (QList<QByteArray>{G("1"), G("系统信息"), G("2"), G("3")}));
    QVERIFY(rt::WriteIniValue(IndexPath(), T("2")));
    QCOMPARE(Listing(), (QList<QByteArray>{G("1"), G("系统信息"), G("3")}));
    // Deleting section 2 left the counter at 3, so this snippet becomes 4 and the free number is
    // not used again.
    saveNew("四");
    QCOMPARE(Listing(), (QList<QByteArray>{G("1"), G("系统信息"), G("3"), G("4")}));
    // Changing an existing snippet rewrites its lines where they are, so section 1 keeps its place
    // at the head of the list.
    QVERIFY(rt::WriteIniValue(IndexPath(), T("1"), T("代码名称"), T("新的一")));
    QVERIFY(rt::WriteIniValue(IndexPath(), T("1"), T("代码分类"), T("工具")));
    QCOMPARE(Listing(), (QList<QByteArray>{G("1"), G("系统信息"), G("3"), G("4")}));
    QCOMPARE(B(Read("1", "代码名称")), G("新的一"));
    QCOMPARE(B(Read("4", "代码名称")), G("四"));
    QCOMPARE(B(Read("系统信息", "当前编号")), G("4"));
    QCOMPARE(QByteArray::fromStdString(OnDisk()),
             G("[1]\r\n代码名称=新的一\r\n代码分类=工具\r\n[系统信息]\r\n当前编号=4\r\n"
               "[3]\r\n代码名称=三\r\n代码分类=工具\r\n[4]\r\n代码名称=四\r\n代码分类=工具\r\n"));
    ExpectCopyMatchesDisk();
}

void IniStoreTest::deletionsLeaveTheCopyAsAFreshParse_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("deleted");
    QTest::addColumn<QByteArray>("thenSection");  // a write after the deletion
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("the last section, then a key for the one before it")
        << G("[1]\r\na=1\r\n[2]\r\nb=2\r\n") << G("2") << G("1") << G("[1]\r\na=1\r\n备注=x\r\n");
    QTest::newRow("two last sections in turn, then a key for the first")
        << G("[1]\r\na=1\r\n[2]\r\n[3]\r\nb=3\r\n") << G("2,3") << G("1") << G("[1]\r\na=1\r\n备注=x\r\n");
    QTest::newRow("a middle section with a comment, then the deleted name anew")
        << G("[1]\r\na=1\r\n[2]\r\n;c\r\nb=2\r\n[3]\r\n") << G("2") << G("2")
        << G("[1]\r\na=1\r\n[3]\r\n[2]\r\n备注=x\r\n");
    QTest::newRow("the first of two sections of one name: the second counts now")
        << G("[1]\r\n备注=a\r\n[2]\r\n[1]\r\n备注=b\r\n") << G("1") << QByteArray() << G("[2]\r\n[1]\r\n备注=b\r\n");
}

// A deletion drops the section's records from the parsed copy instead of
// parsing the file again; what the copy answers must not tell the two apart.
void IniStoreTest::deletionsLeaveTheCopyAsAFreshParse() {
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, deleted);
    QFETCH(QByteArray, thenSection);
    QFETCH(QByteArray, expected);
    Put(start.toStdString());
    rt::MarkEventDelivery();
    QVERIFY(!Everything().isEmpty());
    for (const QByteArray& section : deleted.split(',')) QVERIFY(rt::WriteIniValue(IndexPath(), T(section)));
    if (!thenSection.isEmpty()) QVERIFY(rt::WriteIniValue(IndexPath(), T(thenSection), T("备注"), T("x")));
    QCOMPARE(QByteArray::fromStdString(OnDisk()), expected);
    ExpectCopyMatchesDisk();
}

// The names a listing hands out find their sections directly; a name read
// by later, after writes and deletions, or one a lookup reads otherwise than
// it stands, must still find the section the file holds for it now.
void IniStoreTest::readsByAnEarlierListingSeeTheFileAsItStands() {
    Put(
        rt::Utf8ToAnsi("[1]\r\n备注=a\r\n[2]\r\n备注=b\r\n[1]\r\n备注=c\r\n[\x01"
                       "3]\r\n备注=d\r\n[3]\r\n备注=e\r\n"));
    rt::MarkEventDelivery();
    const rt::TextArray listed = rt::ListIniSections(IndexPath());
    QCOMPARE(listed.size(), std::size_t{4});
    const auto note = [&](std::size_t row) { return B(rt::ReadIniValue(IndexPath(), listed[row], T("备注"))); };
    QCOMPARE(note(0), QByteArray("a"));
    QCOMPARE(note(3), QByteArray("e"));
    QCOMPARE(note(2), QByteArray("e"));  // the lookup passes over the control byte, as Windows does
    QVERIFY(rt::WriteIniValue(IndexPath(), T("2"), T("备注"), T("x")));
    QCOMPARE(note(1), QByteArray("x"));
    QVERIFY(rt::WriteIniValue(IndexPath(), T("1")));
    QCOMPARE(note(0), QByteArray("c"));  // the second section of the name counts now
    QCOMPARE(rt::ListIniSections(IndexPath()).size(), std::size_t{4});
    QCOMPARE(note(0), QByteArray("c"));
}

// A value that holds a zero byte ends there, as a C string does, however it
// is reached; the file keeps the byte through other writes.
void IniStoreTest::valueEndsAtAZeroByte() {
    Put(std::string("[1]\r\nk=ab\0cd\r\n[2]\r\nk=ef\r\n", 24));
    rt::MarkEventDelivery();
    const rt::TextArray listed = rt::ListIniSections(IndexPath());
    QCOMPARE(B(rt::ReadIniValue(IndexPath(), listed[0], T("k"))), QByteArray("ab"));
    QCOMPARE(B(rt::ReadIniValue(IndexPath(), T("1"), T("k"))), QByteArray("ab"));
    QVERIFY(rt::WriteIniValue(IndexPath(), T("2"), T("k"), T("gh")));
    QCOMPARE(B(rt::ReadIniValue(IndexPath(), T("1"), T("k"))), QByteArray("ab"));
    QCOMPARE(OnDisk(), std::string("[1]\r\nk=ab\0cd\r\n[2]\r\nk=gh\r\n", 24));
}

void IniStoreTest::writeWithoutFolderFailsAndCreatesNothing() {
    const Text path = rt::GetRunDirectory() + T("\\不存在\\代码数据.Q-DB");
    QVERIFY(!rt::WriteIniValue(path, T("1"), T("代码名称"), T("一")));
    QVERIFY(!rt::LastFileError().empty());
    // The write must not create the folder it lacks.
    QVERIFY(!QFileInfo::exists(Folder() + "/不存在"));
    QCOMPARE(rt::ReadIniValue(path, T("1"), T("代码名称")), Text());
    // Hidden entries are included so that a temporary file left behind by the failed write would
    // be found too.
    QCOMPARE(QDir(Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void IniStoreTest::fileThatCannotBeReadIsNotOverwritten() {
    // A folder where the index file should be: nothing to read, and a write
    // must fail rather than put an empty index in its place.
    QVERIFY(QDir(Folder()).mkdir("代码数据.Q-DB"));
    // The file inside gives the last check something to find: it survives only if the folder was
    // not removed or replaced.
    testsupport::WriteFile(DiskPath() + "/inside", "kept");
    // Reading gives an empty list here, just as for a missing file. The write below has to tell
    // the two cases apart.
    QCOMPARE(Listing(), QList<QByteArray>());
    QVERIFY(!rt::WriteIniValue(IndexPath(), T("1"), T("代码名称"), T("一")));
    QVERIFY(!rt::LastFileError().empty());
    QCOMPARE(testsupport::ReadFile(DiskPath() + "/inside"), std::string("kept"));
}

// The store needs no windows, so the test runs on a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(IniStoreTest)
#include "ini_store_test.moc"
