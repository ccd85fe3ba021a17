// Index files as other Windows tools leave them: lines ended by a lone CR,
// and files that Notepad saved as Unicode. The store must read them as the
// Windows profile functions do and write into them without touching what it
// was not asked to change.
#include <QString>
#include <QTest>

#include <functional>
#include <string>

#include "runtime/codepage.hpp"
#include "runtime/file_errors.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/storage/ini.hpp"
#include "support/index_folder.hpp"

using rt::Text;
using testsupport::B;
using testsupport::G;
using testsupport::T;

namespace {

// Left unscoped so that its values convert to the plain int that InForm and the row callbacks
// take.
enum Form { Utf16Le, Utf16Be, Utf8 };

// The bytes Notepad writes for a text: the byte-order mark, then the text.
QByteArray InForm(int form, const QString& text) {
    // UTF-8 has no byte order to choose, so it returns here; the loop below serves the two UTF-16
    // forms.
    if (form == Utf8) return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    const bool big = form == Utf16Be;
    QByteArray bytes = big ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    // Goes by UTF-16 units, not characters: 😀 comes out as its two surrogates, and a lone
    // surrogate passes through unchanged, which the damaged-file rows rely on.
    for (const QChar unit : text) {
        const char high = static_cast<char>(unit.unicode() >> 8);
        const char low = static_cast<char>(unit.unicode() & 0xFF);
        // Big-endian puts the high byte first: 汉 (U+6C49) becomes 6C 49, and 49 6C in
        // little-endian.
        bytes.append(big ? high : low).append(big ? low : high);
    }
    return bytes;
}
// For texts written as UTF-8 literals; an empty one yields a file of the byte-order mark alone.
QByteArray InForm(int form, const char* utf8) { return InForm(form, QString::fromUtf8(utf8)); }

// Adds one row per form, named like "UTF-16 LE, new key", and lets the callback stream the cells.
// Call it after the columns are declared, and stream the cells in their order. The callback runs
// before this returns, so it may capture locals by reference.
void AddFormRows(const char* name, const std::function<void(QTestData&, int)>& row) {
    for (const auto& [form, label] : {std::pair{Utf16Le, "UTF-16 LE"}, {Utf16Be, "UTF-16 BE"}, {Utf8, "UTF-8"}})
        row(QTest::newRow(qPrintable(QString("%1, %2").arg(label, name))), form);
}

// 😀 has no GBK form; the last line has no line end.
const char* const kUnicodeFixture =
    "; 记事本另存为 Unicode\r\n"
    "[1]\r\n"
    "代码名称= 标题 \r\n"
    "代码分类=\"工具\"\r\n"
    "[系统信息]\r\n"
    "当前编号=3\r\n"
    "[表😀]\r\n"
    "代码名称=不可达\r\n"
    "[3]\r\n"
    "代码名称=笑😀脸\r\n"
    "[2]\r\n"
    "代码名称=二";

// Its last line has an end, unlike the fixture's.
QString LongValueSection() {
    // Each 汉 takes two bytes in GBK and three in UTF-8, so a limit counted in the wrong encoding
    // cuts the value at a different character.
    return QString::fromUtf8("[长]\r\n代码名称=") + QString(6000, QChar(0x6C49)) + QString("\r\n");  // 汉
}

}  // namespace

// Each test puts a file's exact bytes on disk, works on it through the runtime's INI calls, and
// compares the answers, and after a write the whole file, with the row's expectation.
class IniFileFormsTest : public QObject, testsupport::IndexFolder {
    Q_OBJECT

    QList<QByteArray> Everything() const {
        // One flat list: each section's name followed by six answers, one per key asked for. A key
        // the section lacks still takes its place, so two lists can be compared item by item.
        QList<QByteArray> seen;
        for (const Text& name : rt::ListIniSections(IndexPath())) {
            seen.append(B(name));
            for (const char* key : {"代码名称", "代码分类", "当前编号", "k", "k2", "n"})
                seen.append(B(rt::ReadIniValue(IndexPath(), name, T(key))));
        }
        return seen;
    }
    // After a write the store's copy must answer as a fresh parse does.
    void ExpectCopyMatchesDisk() const {
        // The cached answers must be collected before the copies are forgotten; the second call to
        // Everything() then has to parse the file again. A failed QCOMPARE leaves only this
        // helper, not the test that called it, so the tests call it last.
        const QList<QByteArray> cached = Everything();
        rt::ForgetAllCachedIniFiles();
        QCOMPARE(cached, Everything());
    }
    // An empty key stands for deleting the whole section, and the value is then ignored.
    bool Apply(const QByteArray& section, const QByteArray& key, const QByteArray& value) const {
        return key.isEmpty() ? rt::WriteIniValue(IndexPath(), T(section))
                             : rt::WriteIniValue(IndexPath(), T(section), T(key), T(value));
    }

private slots:
    // Qt Test runs this before every data row, so no row starts with the file an earlier one left.
    void init() { QVERIFY(Reset()); }

    // Qt Test pairs the slots by name: the one ending in _data fills the table, then its partner
    // runs once for each row.
    void readsEveryLineEnd_data();
    void readsEveryLineEnd();
    void writesKeepLineEnds_data();
    void writesKeepLineEnds();
    void readsUnicodeFiles_data();
    void readsUnicodeFiles();
    void writesUnicodeFilesInTheirForm_data();
    void writesUnicodeFilesInTheirForm();
    void damagedUtf16IsReadButNotWritten_data();
    void damagedUtf16IsReadButNotWritten();
};

void IniFileFormsTest::readsEveryLineEnd_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArrayList>("sections");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("CR alone") << QByteArray("[s]\rk=v\r") << QByteArrayList{"s"} << QByteArray("s") << QByteArray("k")
                              << QByteArray("v");
    // Were a lone CR not a line end, both headers would sit on one line and [b] would be lost.
    QTest::newRow("CR alone between headers") << QByteArray("[a]\r[b]\rk=v\r") << QByteArrayList{"a", "b"}
                                              << QByteArray("b") << QByteArray("k") << QByteArray("v");
    // The first CR ends the value's line and the CR LF after it ends an empty one, so the value is
    // "v" with no CR stuck to it.
    QTest::newRow("CR CR LF after a value") << QByteArray("[s]\r\nk=v\r\r\nk2=w\r\n") << QByteArrayList{"s"}
                                            << QByteArray("s") << QByteArray("k") << QByteArray("v");
    QTest::newRow("CR, LF and CR LF mixed")
        << G("[a]\rk=1\n[节]\r\nk=二\r[c]\nk=3") << QByteArrayList{"a", G("节"), "c"} << G("节") << QByteArray("k")
        << G("二");
    // Asks for k2, which exists as a key only if the CR closes the line of k.
    QTest::newRow("CR inside a line ends it") << QByteArray("[s]\r\nk=a\rk2=b\r\n") << QByteArrayList{"s"}
                                              << QByteArray("s") << QByteArray("k2") << QByteArray("b");
}

void IniFileFormsTest::readsEveryLineEnd() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArrayList, sections);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    Put(file.toStdString());
    QCOMPARE(Listing(), sections);
    QCOMPARE(B(rt::ReadIniValue(IndexPath(), T(section), T(key))), expected);
}

void IniFileFormsTest::writesKeepLineEnds_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");  // empty: delete the section
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("value replaced, CR kept") << QByteArray("[s]\rk=v\r[t]\rk=1\r") << QByteArray("s") << QByteArray("k")
                                             << QByteArray("w") << QByteArray("[s]\rk=w\r[t]\rk=1\r");
    // The new key goes after its section's last line and before [t]. The added line ends in CR LF
    // even among CR lines, while the old ends stay.
    QTest::newRow("new key after a CR line") << QByteArray("[s]\rk=v\r[t]\rk=1\r") << QByteArray("s") << QByteArray("n")
                                             << QByteArray("2") << QByteArray("[s]\rk=v\rn=2\r\n[t]\rk=1\r");
    // The last CR already ends the line of k, so no further line end is put before the new key.
    QTest::newRow("new key after a last CR") << QByteArray("[s]\rk=v\r") << QByteArray("s") << QByteArray("n")
                                             << QByteArray("2") << QByteArray("[s]\rk=v\rn=2\r\n");
    QTest::newRow("new section after a last CR") << QByteArray("[s]\rk=v\r") << QByteArray("t") << QByteArray("k")
                                                 << QByteArray("1") << QByteArray("[s]\rk=v\r[t]\r\nk=1\r\n");
    // Deleting takes the header and the keys up to the next header, and nothing of [b].
    QTest::newRow("section deleted between CR lines") << QByteArray("[a]\rk=1\r[b]\rk=2\r") << QByteArray("a")
                                                      << QByteArray() << QByteArray() << QByteArray("[b]\rk=2\r");
    // Only the "v" is exchanged; the odd CR CR LF behind it stays byte for byte.
    QTest::newRow("value before CR CR LF replaced")
        << QByteArray("[s]\r\nk=v\r\r\nk2=w\r\n") << QByteArray("s") << QByteArray("k") << QByteArray("x")
        << QByteArray("[s]\r\nk=x\r\r\nk2=w\r\n");
}

void IniFileFormsTest::writesKeepLineEnds() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, expected);
    Put(file.toStdString());
    QVERIFY(!Listing().isEmpty());  // the store holds its copy before the write
    QVERIFY(Apply(section, key, value));
    QCOMPARE(QByteArray::fromStdString(OnDisk()), expected);
    // A deleted section has no value to read back; the comparison of the whole file covers that
    // case.
    if (!key.isEmpty()) QCOMPARE(B(rt::ReadIniValue(IndexPath(), T(section), T(key))), value);
    ExpectCopyMatchesDisk();
}

void IniFileFormsTest::readsUnicodeFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");
    QByteArray han;
    // 5,119 characters are 10,238 GBK bytes, the part of the long value that a read returns. The
    // same limit counted in UTF-8 bytes would leave only 3,412 characters.
    for (int i = 0; i < 5119; ++i) han += G("汉");
    const QString text = QString::fromUtf8(kUnicodeFixture);
    // The fixture has no final line end; without this one, [长] would become part of the value 二.
    const QString withLong = text + "\r\n" + LongValueSection();
    AddFormRows("blanks dropped",
                [&](QTestData& row, int form) { row << InForm(form, text) << G("1") << G("代码名称") << G("标题"); });
    AddFormRows("quotes dropped",
                [&](QTestData& row, int form) { row << InForm(form, text) << G("1") << G("代码分类") << G("工具"); });
    AddFormRows("last line without line end",
                [&](QTestData& row, int form) { row << InForm(form, text) << G("2") << G("代码名称") << G("二"); });
    // 😀 is two UTF-16 units but must give a single question mark.
    AddFormRows("character without GBK form",
                [&](QTestData& row, int form) { row << InForm(form, text) << G("3") << G("代码名称") << G("笑?脸"); });
    // 6,000 characters are 12,000 GBK bytes but 18,000 in UTF-8.
    AddFormRows("long value cut in GBK bytes",
                [&](QTestData& row, int form) { row << InForm(form, withLong) << G("长") << G("代码名称") << han; });
}

void IniFileFormsTest::readsUnicodeFiles() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    Put(file.toStdString());
    // The long-value rows have 长 as a sixth section, so only the first five names are compared.
    // The 😀 in a section's name reads as a question mark too.
    const QByteArrayList sections = {G("1"), G("系统信息"), G("表?"), G("3"), G("2")};
    QCOMPARE(Listing().mid(0, sections.size()), sections);
    QCOMPARE(B(rt::ReadIniValue(IndexPath(), T(section), T(key))), expected);
}

void IniFileFormsTest::writesUnicodeFilesInTheirForm_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");  // empty: delete the section
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("expected");
    const QString base = QString::fromUtf8(kUnicodeFixture);
    // Builds the expected text by editing the fixture. QString::replace changes every occurrence,
    // so the text in "from" must occur just once there.
    const auto with = [&](const char* from, const char* to) {
        QString edited = base;
        return edited.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    };
    // Every row leaves the 😀 of 表😀 and 3 as they were.
    AddFormRows("value replaced", [&](QTestData& row, int form) {
        // The blanks around the old value go with it: the new one follows the equals sign
        // directly.
        row << InForm(form, base) << G("1") << G("代码名称") << G("新标题")
            << InForm(form, with("代码名称= 标题 ", "代码名称=新标题"));
    });
    AddFormRows("new key", [&](QTestData& row, int form) {
        row << InForm(form, base) << G("3") << G("代码分类") << G("工具")
            << InForm(form, with("笑😀脸\r\n", "笑😀脸\r\n代码分类=工具\r\n"));
    });
    AddFormRows("new section", [&](QTestData& row, int form) {
        // The fixture's last line is open, so a CR LF closes it before the new header is added.
        row << InForm(form, base) << G("4") << G("代码名称") << G("四")
            << InForm(form, base + QString::fromUtf8("\r\n[4]\r\n代码名称=四\r\n"));
    });
    AddFormRows("section deleted", [&](QTestData& row, int form) {
        row << InForm(form, base) << G("系统信息") << QByteArray() << QByteArray()
            << InForm(form, with("[系统信息]\r\n当前编号=3\r\n", ""));
    });
    AddFormRows("into a file of the mark alone", [&](QTestData& row, int form) {
        // With no text to go by, the mark alone tells the form the new lines must take. No empty
        // line may appear before the first header.
        row << InForm(form, "") << G("1") << G("代码名称") << G("一") << InForm(form, "[1]\r\n代码名称=一\r\n");
    });
}

void IniFileFormsTest::writesUnicodeFilesInTheirForm() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, expected);
    Put(file.toStdString());
    (void)Listing();  // the store holds its copy before the write
    QVERIFY(Apply(section, key, value));
    // Compares every byte, so a file passed through GBK on its way back would fail here: its 😀
    // would have become a question mark.
    QCOMPARE(QByteArray::fromStdString(OnDisk()), expected);
    if (!key.isEmpty()) QCOMPARE(B(rt::ReadIniValue(IndexPath(), T(section), T(key))), value);
    ExpectCopyMatchesDisk();
}

void IniFileFormsTest::damagedUtf16IsReadButNotWritten_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("expected");
    // The damage goes between these halves, inside the value, so the expected answer shows what a
    // read makes of it.
    const QString before = QString::fromUtf8("[1]\r\n代码名称=a");
    const QString after = QString::fromUtf8("b\r\n");
    QTest::newRow("lone high surrogate, LE") << InForm(Utf16Le, before + QChar(0xD800) + after) << G("a?b");
    QTest::newRow("lone low surrogate, BE") << InForm(Utf16Be, before + QChar(0xDC00) + after) << G("a?b");
    // The stray byte follows the complete text, leaving half a UTF-16 unit at the end; the value
    // itself reads undamaged.
    QTest::newRow("odd last byte") << InForm(Utf16Le, before + after) + 'x' << G("ab");
}

void IniFileFormsTest::damagedUtf16IsReadButNotWritten() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, expected);
    Put(file.toStdString());
    QCOMPARE(Listing(), QByteArrayList{"1"});
    QCOMPARE(B(Read("1", "代码名称")), expected);
    // Written back, the damaged unit would change although nobody touched it.
    QVERIFY(!rt::WriteIniValue(IndexPath(), T("2"), T("代码名称"), T("二")));
    // The refusal must also leave a reason for the caller to show.
    QVERIFY(!rt::LastFileError().empty());
    // Deleting is refused as well, even where the damaged unit lies inside the section to be
    // deleted.
    QVERIFY(!rt::WriteIniValue(IndexPath(), T("1")));
    QCOMPARE(QByteArray::fromStdString(OnDisk()), file);
}

// The main function made here sets up a core application only, so the test runs without a display.
QTEST_GUILESS_MAIN(IniFileFormsTest)
#include "ini_file_forms_test.moc"
