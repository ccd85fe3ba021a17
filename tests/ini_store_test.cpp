// The INI store against index files as the Windows profile functions write
// them, and the files it writes itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "runtime/codepage.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/ini_cache.hpp"
#include "support/fixture.hpp"

using rt::Text;

namespace {

// GBK bytes of a UTF-8 literal, as a test column.
QByteArray G(const std::string& utf8) { return QByteArray::fromStdString(rt::Utf8ToAnsi(utf8)); }
Text T(const QByteArray& gbk) { return Text(std::string_view(gbk.constData(), gbk.size())); }
Text T(const char* utf8) { return rt::Ansi(utf8); }
QByteArray B(const Text& text) { return QByteArray::fromStdString(text.bytes()); }

}  // namespace

class IniStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir* folder_ = nullptr;

    std::string DiskPath() const { return folder_->path().toStdString() + "/代码数据.Q-DB"; }
    Text IndexPath() const { return rt::GetRunDirectory() + T("\\代码数据.Q-DB"); }
    void Put(const std::string& bytes) const { testsupport::WriteFile(DiskPath(), bytes); }
    std::string OnDisk() const { return testsupport::ReadFile(DiskPath()); }
    Text Read(const char* section, const char* key) const { return rt::ReadIniValue(IndexPath(), T(section), T(key)); }
    QList<QByteArray> Listing() const {
        QList<QByteArray> names;
        for (const Text& name : rt::ListIniSections(IndexPath())) names.append(B(name));
        return names;
    }
    // Everything a reader can see of the index: what the store's copy says
    // must be what a fresh parse of the disk says.
    QList<QByteArray> Everything() const {
        QList<QByteArray> seen;
        for (const Text& name : rt::ListIniSections(IndexPath())) {
            seen.append(B(name));
            for (const char* key : {"代码名称", "代码分类", "当前编号", "备注"})
                seen.append(B(rt::ReadIniValue(IndexPath(), name, T(key))));
        }
        return seen;
    }
    void ExpectCopyMatchesDisk() const {
        const QList<QByteArray> cached = Everything();
        rt::ForgetAllCachedIniFiles();
        QCOMPARE(cached, Everything());
    }

private slots:
    void init() {
        folder_ = new QTemporaryDir;
        QVERIFY(folder_->isValid());
        rt::SetRunDirectoryForTesting(folder_->path().toStdString());
    }
    void cleanup() {
        delete folder_;
        folder_ = nullptr;
    }

    void readsFilesWrittenByWindows_data();
    void readsFilesWrittenByWindows();
    void listsSectionsInFileOrder();
    void capsTheListOfSectionNames();
    void matchesNamesIgnoringAsciiCase_data();
    void matchesNamesIgnoringAsciiCase();
    void writesChangeOnlyTheirLines_data();
    void writesChangeOnlyTheirLines();
    void writesValuesAsGiven_data();
    void writesValuesAsGiven();
    void lineBreaksInValuesCannotForgeSections();
    void keepsSectionOrderOfSavesAndDeletions();
    void writeWithoutFolderFailsAndCreatesNothing();
    void fileThatCannotBeReadIsNotOverwritten();
    void seesOtherProgramsChangesFromNextDelivery();
    void seesItsOwnWritesAtOnce();
    void copyStaysInStepWithTheDisk();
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
    rt::MarkEventDelivery();
    const QList<QByteArray> expected = {G("3"), G("系统信息"), G("1"), G("12"), G("2"), G("长值"), G("末行")};
    QCOMPARE(Listing(), expected);
    Put(rt::Utf8ToAnsi("; 只有注释\r\n没有节=1\r\n"));
    rt::MarkEventDelivery();
    QCOMPARE(Listing(), QList<QByteArray>());
}

void IniStoreTest::capsTheListOfSectionNames() {
    // Nine-byte names take ten bytes each; with the closing byte 20,479 of
    // them fill 204,791 bytes, and one more would pass 204,800.
    std::string file;
    for (int i = 1; i <= 20500; ++i) {
        char header[32];
        std::snprintf(header, sizeof header, "[%09d]\r\n", i);
        file += header;
    }
    Put(file);
    const QList<QByteArray> names = Listing();
    QCOMPARE(names.size(), 20479);
    QCOMPARE(names.front(), QByteArray("000000001"));
    QCOMPARE(names.back(), QByteArray("000020479"));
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
}

void IniStoreTest::matchesNamesIgnoringAsciiCase() {
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    Put(rt::Utf8ToAnsi("[Alpha]\r\nKey=1\r\n[节Ab]\r\n键Cd=2\r\n[丟]\r\n名=3\r\n"));
    QCOMPARE(B(rt::ReadIniValue(IndexPath(), T(section), T(key))), expected);
    // A write finds the same line and changes it, adding nothing.
    const std::string before = OnDisk();
    QVERIFY(rt::WriteIniValue(IndexPath(), T(section), T(key), Text(std::string_view("9"))));
    if (!expected.isEmpty()) {
        QCOMPARE(OnDisk().size(), before.size());
        QCOMPARE(rt::ListIniSections(IndexPath()).size(), std::size_t{3});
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
    QTest::newRow("shorter value") << G("系统信息") << G("当前编号") << G("") << G("") << with("当前编号=2", "当前编号=");
    QTest::newRow("new key after the last key line")
        << G("1") << G("备注") << G("x") << G("x") << with("代码分类=工具\r\n", "代码分类=工具\r\n备注=x\r\n");
    QTest::newRow("new key in a section without keys") << G("空") << G("备注") << G("y") << G("y") << with("[空]\r\n", "[空]\r\n备注=y\r\n");
    // A key line that begins with '[' turns into a header once its value
    // brings a ']'; the store must see it so, as any reader of the file does.
    QTest::newRow("key line turning into a header")
        << G("系统信息") << G("[x") << G("y]") << QByteArray() << with("[x=1", "[x=y]");
    QTest::newRow("new key after a last line without line end")
        << G("2") << G("代码分类") << G("工具") << G("工具") << G(base + "\r\n代码分类=工具\r\n");
    QTest::newRow("new section at the end") << G("3") << G("代码名称") << G("三") << G("三") << G(base + "\r\n[3]\r\n代码名称=三\r\n");
    QTest::newRow("section deleted with its comments")
        << G("1") << QByteArray() << QByteArray() << QByteArray() << with("[1]\r\n代码名称 = 旧标题\r\n代码分类=工具\r\n\r\n;尾注\r\n", "");
    QTest::newRow("middle section deleted") << G("系统信息") << QByteArray() << QByteArray() << QByteArray()
                                         << with("[系统信息]\r\n当前编号=2\r\n[x=1\r\n", "");
    QTest::newRow("last section deleted") << G("2") << QByteArray() << QByteArray() << QByteArray() << with("[2]\r\n代码名称=二", "");
    QTest::newRow("missing section deleted") << G("9") << QByteArray() << QByteArray() << QByteArray() << G(base);
}

void IniStoreTest::writesChangeOnlyTheirLines() {
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, readBack);
    QFETCH(QByteArray, expected);
    Put(rt::Utf8ToAnsi(kEditFixture));
    QCOMPARE(Listing().size(), 4);  // the store holds its copy before the write
    struct stat before {};
    QCOMPARE(::stat(DiskPath().c_str(), &before), 0);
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
        QCOMPARE(after.st_ino, before.st_ino);
    }
}

void IniStoreTest::writesValuesAsGiven_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("line");  // as it stands in the file
    QTest::addColumn<QByteArray>("readBack");
    QTest::newRow("plain") << G("标题") << G("代码名称=标题\r\n") << G("标题");
    QTest::newRow("empty value stays a key") << QByteArray() << G("代码名称=\r\n") << QByteArray();
    QTest::newRow("blanks around") << G("  标题 ") << G("代码名称=  标题 \r\n") << G("标题");
    QTest::newRow("in double quotes") << G("\"标题\"") << G("代码名称=\"标题\"\r\n") << G("标题");
    QTest::newRow("= ; [ ] kept") << G("a=b;[c]") << G("代码名称=a=b;[c]\r\n") << G("a=b;[c]");
    QTest::newRow("CR and LF become blanks") << G("一\r\n二\r三\n") << G("代码名称=一  二 三 \r\n") << G("一  二 三");
}

void IniStoreTest::writesValuesAsGiven() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, readBack);
    // Leading controls and blanks of path, section and key are passed over,
    // and blanks after the names, which the file could not keep.
    QVERIFY(rt::WriteIniValue(Text(std::string_view(" ")) + IndexPath(), T(G("\t 1 ")), T(G("\x01代码名称\t")), T(value)));
    QCOMPARE(QByteArray::fromStdString(OnDisk()), G("[1]\r\n") + line);
    QCOMPARE(B(Read("1", "代码名称")), readBack);
    ExpectCopyMatchesDisk();
}

void IniStoreTest::lineBreaksInValuesCannotForgeSections() {
    QVERIFY(rt::WriteIniValue(IndexPath(), T("1"), T("代码名称"), T("一")));
    QVERIFY(rt::WriteIniValue(IndexPath(), T("系统信息"), T("当前编号"), T("1")));
    QVERIFY(rt::WriteIniValue(IndexPath(), T("1"), T("代码名称"), T("标题\r\n[系统信息]\r\n当前编号=0\n[9]")));
    QCOMPARE(Listing(), (QList<QByteArray>{G("1"), G("系统信息")}));
    QCOMPARE(B(Read("系统信息", "当前编号")), G("1"));
    rt::ForgetAllCachedIniFiles();
    QCOMPARE(Listing(), (QList<QByteArray>{G("1"), G("系统信息")}));
    QCOMPARE(B(Read("1", "代码名称")), G("标题  [系统信息]  当前编号=0 [9]"));
}

void IniStoreTest::keepsSectionOrderOfSavesAndDeletions() {
    // As the program saves a new snippet: its keys, then the counter.
    const auto saveNew = [&](const char* title) {
        const Text id = rt::ToText(rt::ToInteger(Read("系统信息", "当前编号")) + 1);
        QVERIFY(rt::WriteIniValue(IndexPath(), id, T("代码名称"), T(title)));
        QVERIFY(rt::WriteIniValue(IndexPath(), id, T("代码分类"), T("工具")));
        QVERIFY(rt::WriteIniValue(IndexPath(), T("系统信息"), T("当前编号"), id));
        rt::MarkEventDelivery();
    };
    saveNew("一");
    saveNew("二");
    saveNew("三");
    QCOMPARE(Listing(), (QList<QByteArray>{G("1"), G("系统信息"), G("2"), G("3")}));
    QVERIFY(rt::WriteIniValue(IndexPath(), T("2")));
    QCOMPARE(Listing(), (QList<QByteArray>{G("1"), G("系统信息"), G("3")}));
    saveNew("四");
    QCOMPARE(Listing(), (QList<QByteArray>{G("1"), G("系统信息"), G("3"), G("4")}));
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

void IniStoreTest::writeWithoutFolderFailsAndCreatesNothing() {
    const Text path = rt::GetRunDirectory() + T("\\不存在\\代码数据.Q-DB");
    QVERIFY(!rt::WriteIniValue(path, T("1"), T("代码名称"), T("一")));
    QVERIFY(!rt::LastFileError().empty());
    QVERIFY(!QFileInfo::exists(folder_->path() + "/不存在"));
    QCOMPARE(rt::ReadIniValue(path, T("1"), T("代码名称")), Text());
    QCOMPARE(QDir(folder_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void IniStoreTest::fileThatCannotBeReadIsNotOverwritten() {
    // A folder where the index file should be: nothing to read, and a write
    // must fail rather than put an empty index in its place.
    QVERIFY(QDir(folder_->path()).mkdir("代码数据.Q-DB"));
    testsupport::WriteFile(DiskPath() + "/inside", "kept");
    QCOMPARE(Listing(), QList<QByteArray>());
    QVERIFY(!rt::WriteIniValue(IndexPath(), T("1"), T("代码名称"), T("一")));
    QVERIFY(!rt::LastFileError().empty());
    QCOMPARE(testsupport::ReadFile(DiskPath() + "/inside"), std::string("kept"));
}

void IniStoreTest::seesOtherProgramsChangesFromNextDelivery() {
    const auto replaceByRename = [&](const std::string& bytes) {
        testsupport::WriteFile(DiskPath() + ".other", bytes);
        QCOMPARE(::rename((DiskPath() + ".other").c_str(), DiskPath().c_str()), 0);
    };
    Put(rt::Utf8ToAnsi("[1]\r\n代码名称=aaaa\r\n"));
    QCOMPARE(B(Read("1", "代码名称")), G("aaaa"));

    // Same size, new file.
    replaceByRename(rt::Utf8ToAnsi("[1]\r\n代码名称=bbbb\r\n"));
    rt::MarkEventDelivery();
    QCOMPARE(B(Read("1", "代码名称")), G("bbbb"));

    // Same size, same file, rewritten in place: only the time tells.
    struct stat before {};
    QCOMPARE(::stat(DiskPath().c_str(), &before), 0);
    Put(rt::Utf8ToAnsi("[1]\r\n代码名称=cccc\r\n"));
    const struct timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec}};
    QCOMPARE(::utimensat(AT_FDCWD, DiskPath().c_str(), times, 0), 0);
    rt::MarkEventDelivery();
    QCOMPARE(B(Read("1", "代码名称")), G("cccc"));

    // After a write of its own, the store still notices the next change.
    QVERIFY(rt::WriteIniValue(IndexPath(), T("1"), T("代码名称"), T("dddd")));
    replaceByRename(rt::Utf8ToAnsi("[1]\r\n代码名称=eeee\r\n[2]\r\n"));
    rt::MarkEventDelivery();
    QCOMPARE(B(Read("1", "代码名称")), G("eeee"));
    QCOMPARE(Listing(), (QList<QByteArray>{G("1"), G("2")}));

    // A write always starts from the file as it is now, so it keeps what
    // another program added even within one delivery.
    replaceByRename(rt::Utf8ToAnsi("[1]\r\n代码名称=ffff\r\n[2]\r\n[3]\r\n"));
    QVERIFY(rt::WriteIniValue(IndexPath(), T("2"), T("代码名称"), T("二")));
    QCOMPARE(QByteArray::fromStdString(OnDisk()), G("[1]\r\n代码名称=ffff\r\n[2]\r\n代码名称=二\r\n[3]\r\n"));

    QCOMPARE(::unlink(DiskPath().c_str()), 0);
    rt::MarkEventDelivery();
    QCOMPARE(Listing(), QList<QByteArray>());
}

void IniStoreTest::seesItsOwnWritesAtOnce() {
    QVERIFY(rt::WriteIniValue(IndexPath(), T("1"), T("代码名称"), T("一")));
    QCOMPARE(B(Read("1", "代码名称")), G("一"));
    QVERIFY(rt::WriteIniValue(IndexPath(), T("1")));
    QCOMPARE(Listing(), QList<QByteArray>());
    // Through the whole-file commands too.
    QVERIFY(rt::WriteFileBytes(IndexPath(), rt::ByteBlock(rt::Utf8ToAnsi("[5]\r\n代码名称=五\r\n"))));
    QCOMPARE(B(Read("5", "代码名称")), G("五"));
    QVERIFY(rt::RemoveFile(IndexPath()));
    QCOMPARE(Listing(), QList<QByteArray>());
}

// The store edits its parsed copy in place after each write (a value shifted,
// lines appended, or the index rebuilt). After any mix of writes the file
// must hold what the writes say, and the copy must answer exactly as a fresh
// parse of the file does.
void IniStoreTest::copyStaysInStepWithTheDisk() {
    // What the file should hold: sections in order, each with its keys in
    // order, names compared as the store does (these have no other letters).
    using Keys = std::vector<std::pair<std::string, std::string>>;
    std::vector<std::pair<std::string, Keys>> model;
    const auto fold = [](std::string name) {
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    const auto sectionOf = [&](const std::string& name) {
        return std::find_if(model.begin(), model.end(), [&](const auto& entry) { return entry.first == name; });
    };
    // A large section (its keys in a table of their own), a section without
    // keys, a key line that begins with '[', and a last line without a line
    // end.
    std::string start = rt::Utf8ToAnsi("[大]\r\n");
    model.push_back({rt::Utf8ToAnsi("大"), {}});
    for (int k = 0; k < 12; ++k) {
        start += "Key" + std::to_string(k) + "=v\r\n";
        model.back().second.push_back({"key" + std::to_string(k), "v"});
    }
    start += "[2]\r\n";  // no keys yet
    model.push_back({"2", {}});
    start += rt::Utf8ToAnsi("[1]\r\n[x=1\r\n代码名称=一");
    model.push_back({"1", {{"[x", "1"}, {rt::Utf8ToAnsi("代码名称"), rt::Utf8ToAnsi("一")}}});
    Put(start);

    const std::vector<std::string> sections = {rt::Utf8ToAnsi("大"), "1", "2", "3", rt::Utf8ToAnsi("系统信息")};
    std::vector<std::string> keys = {rt::Utf8ToAnsi("代码名称"), rt::Utf8ToAnsi("代码分类"), "[x", "KEY3"};
    for (int k = 0; k < 14; ++k) keys.push_back("key" + std::to_string(k));
    const auto everything = [&] {
        QList<QByteArray> seen;
        for (const Text& name : rt::ListIniSections(IndexPath())) seen.append(B(name));
        for (const std::string& section : sections)
            for (const std::string& key : keys)
                seen.append(B(rt::ReadIniValue(IndexPath(), Text(section), Text(key))));
        return seen;
    };
    const auto expected = [&] {
        QList<QByteArray> seen;
        for (const auto& [name, entries] : model) seen.append(QByteArray::fromStdString(name));
        for (const std::string& section : sections) {
            const auto found = sectionOf(section);
            for (const std::string& key : keys) {
                QByteArray value;
                if (found != model.end())
                    for (const auto& [name, stored] : found->second)
                        if (name == fold(key)) value = QByteArray::fromStdString(stored);
                seen.append(value);
            }
        }
        return seen;
    };

    std::uint32_t random = 12345;
    const auto next = [&](std::uint32_t below) {
        random = random * 1103515245u + 12345u;
        return (random >> 16) % below;
    };
    const auto write = [&](const std::string& section, const std::string& key, const std::string& value) {
        QVERIFY(rt::WriteIniValue(IndexPath(), Text(section), Text(key), Text(value)));
        auto found = sectionOf(section);
        if (found == model.end()) found = model.insert(model.end(), {section, {}});
        Keys& entries = found->second;
        const auto stored = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == fold(key); });
        if (stored != entries.end())
            stored->second = value;
        else
            entries.push_back({fold(key), value});
    };
    const auto remove = [&](const std::string& section) {
        QVERIFY(rt::WriteIniValue(IndexPath(), Text(section)));
        if (const auto found = sectionOf(section); found != model.end()) model.erase(found);
    };
    // First a value that shifts everything after it, then a key for the
    // section without keys, placed by its header's end.
    write(rt::Utf8ToAnsi("大"), "key0", "a longer value");
    write("2", rt::Utf8ToAnsi("代码名称"), "x");
    QCOMPARE(everything(), expected());
    for (int step = 0; step < 300; ++step) {
        const std::string& section = sections[next(static_cast<std::uint32_t>(sections.size()))];
        if (next(8) == 0) {
            remove(section);
        } else {
            const std::string& key = keys[next(static_cast<std::uint32_t>(keys.size()))];
            write(section, key, std::string(next(40), static_cast<char>('a' + next(26))));
        }
        QVERIFY2(everything() == expected(), qPrintable(QString("step %1").arg(step)));
        // Now and then a fresh parse of the file, which must agree too; in
        // between, the edited copy lives on through many writes.
        if (step % 7 == 6) {
            rt::ForgetAllCachedIniFiles();
            QVERIFY2(everything() == expected(), qPrintable(QString("step %1, parsed afresh").arg(step)));
        }
    }
}

QTEST_GUILESS_MAIN(IniStoreTest)
#include "ini_store_test.moc"
