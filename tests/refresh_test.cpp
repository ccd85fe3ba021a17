// The title list under every combination of category, search mode and search
// text, over one small index whose entries each show one rule.
#include <QTest>

#include "app/ids.hpp"
#include "app/snippet_list.hpp"
#include "runtime/components.hpp"
#include "support/program.hpp"

using namespace app::main_window;
using testsupport::DataFolder;
using testsupport::Gbk;
using testsupport::Program;

// Qt Test carries column values through Qt's metatype system, which has to know the type before
// addColumn and QFETCH use it. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// 丟 is 81 47 in GBK; its second byte is the code of G.
const std::string kDiu = "\x81\x47";

// The lists follow the order of sections in this file, and the counter section is not listed. kDiu
// is joined on outside Gbk() because it is already GBK, while the literals around it still need
// converting. Entry 8 has no title key, and the section "..\evil" has no digits, so its identifier
// is 0.
void WriteLibrary(const DataFolder& folder) {
    folder.write("代码数据.Q-DB", Gbk("[1]\r\n代码名称=Hello World\r\n代码分类=A\r\n"
                                      "[系统信息]\r\n当前编号=10\r\n"
                                      "[2]\r\n代码名称=hello again\r\n代码分类=A\r\n") +
                                      "[3]\r\n" + Gbk("代码名称=<") + kDiu + ">\r\n" + Gbk("代码分类=A\r\n") +
                                      Gbk("[4]\r\n代码名称=abc\r\n代码分类=A\r\n"
                                          "[5]\r\n代码名称=xab\r\n代码分类=A\r\n"
                                          "[6]\r\n代码名称=Abc\r\n代码分类=A\r\n"
                                          "[7]\r\n代码名称=a\r\n代码分类=A\r\n"
                                          "[8]\r\n代码分类=A\r\n"
                                          "[9]\r\n代码名称=other\r\n代码分类=B\r\n"
                                          "[..\\evil]\r\n代码名称=evil\r\n代码分类=A\r\n") +
                                      "[10]\r\n" + Gbk("代码名称=G") + kDiu + "\r\n" + Gbk("代码分类=A\r\n"));
    // Only entry 2 holds a real letter G among the contents of category A: entry 3 has that byte
    // as the second half of a character, and entry 9 belongs to B.
    folder.writeContent("1", "int main() { return 0; }");
    folder.writeContent("2", "print('G')");
    folder.writeContent("3", kDiu);
    // The length 10 is 4 + 1 + 5 bytes. Without it the string would end at the zero byte and
    // "after" would never reach the file.
    folder.writeContent("8", std::string("zero\0after", 10));
    folder.writeContent("9", "G");
    // Reachable only through a section name that climbs out of the folder.
    folder.write("evil.Q-Code", "secret");
}

}  // namespace

class RefreshTest : public QObject {
    Q_OBJECT

private slots:
    void filtersByCategoryModeAndSearch_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("search");
        QTest::addColumn<std::vector<int>>("listed");
        // Identifiers in file order, which is why the 0 of "..\evil" stands between 9 and 10.
        const std::vector<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10};
        const std::vector<int> allOfA{1, 2, 3, 4, 5, 6, 7, 8, 0, 10};
        QTest::newRow("all categories: search has no effect") << "所有分类"
                                                              << "标题匹配" << QByteArray("zzz") << all;
        // Entry 9 belongs to B and is still listed, which shows that an empty search text switches
        // off the category filter as well.
        QTest::newRow("empty search: category has no effect") << "A"
                                                              << "完全匹配" << QByteArray() << all;
        // Entry 1, "Hello World", differs only in its capital H and is left out.
        QTest::newRow("title match is case-sensitive") << "A"
                                                       << "标题匹配" << QByteArray("hello") << std::vector<int>{2};
        // Title 3 contains the byte 47 only as the trail byte of 丟, so it must not match; title 10
        // starts with a G of its own.
        QTest::newRow("title match never starts on a trail byte")
            << "A"
            << "标题匹配" << QByteArray("G") << std::vector<int>{10};
        QTest::newRow("a blank is a search text") << "A"
                                                  << "标题匹配" << QByteArray(" ") << std::vector<int>{1, 2};
        // Of category A only entry 4, "abc", begins with "ab" and drops out. "xab" has it further
        // in, "Abc" differs in case, "a" is too short and entry 8 has an empty title, so all of
        // these stay.
        QTest::newRow("title order leaves out titles that begin with it")
            << "A"
            << "标题顺序" << QByteArray("ab") << std::vector<int>{1, 2, 3, 5, 6, 7, 8, 0, 10};
        // Entry 10 has a G in its title but no content file, so it is not found: this mode looks
        // at contents, not titles.
        QTest::newRow("full match searches the content of the category's entries")
            << "A"
            << "完全匹配" << QByteArray("G") << std::vector<int>{2};
        QTest::newRow("full match stops at a zero byte") << "A"
                                                         << "完全匹配" << QByteArray("after") << std::vector<int>{};
        QTest::newRow("full match before the zero byte") << "A"
                                                         << "完全匹配" << QByteArray("zero") << std::vector<int>{8};
        // Followed from the content folder, the name "..\evil" would lead to evil.Q-Code one level
        // up, which does hold "secret". The empty result shows that the file is not read.
        QTest::newRow("a section name cannot reach outside the content folder")
            << "A"
            << "完全匹配" << QByteArray("secret") << std::vector<int>{};
        QTest::newRow("another category") << "B"
                                          << "标题匹配" << QByteArray("oth") << std::vector<int>{9};
        QTest::newRow("a category nobody uses") << "C"
                                                << "标题匹配" << QByteArray("a") << std::vector<int>{};
        // With an empty mode the search text is ignored but the category still counts, so only
        // entry 9 is missing.
        QTest::newRow("an unknown mode lists the category") << "A"
                                                            << "" << QByteArray("nothing like it") << allOfA;
    }
    void filtersByCategoryModeAndSearch() {
        QFETCH(QString, category);
        QFETCH(QString, mode);
        QFETCH(QByteArray, search);
        QFETCH(std::vector<int>, listed);
        DataFolder folder;
        WriteLibrary(folder);
        Program program(folder);
        // The mode is no argument of RefreshSnippetList; it is taken from this label's caption, so
        // the caption has to be set before the call.
        rt::WriteComponentProperty(kSearchModeLabel, rt::kCaption, rt::Text(Gbk(mode.toStdString())));
        // The category is converted to GBK, but the search text is passed as the raw bytes of the
        // row.
        app::RefreshSnippetList(rt::Text(Gbk(category.toStdString())), rt::Text(search.toStdString()));
        QCOMPARE(testsupport::ListItemData(kTitleList), listed);
        // A refresh leaves no row selected, whichever rows it lists.
        QCOMPARE(rt::ReadComponentProperty(kTitleList, rt::kListSelection).ToInt(), -1);
    }

    void titlesAreTheIndexValuesAndMissingOnesAreEmpty() {
        DataFolder folder;
        WriteLibrary(folder);
        Program program(folder);
        const std::vector<std::string> titles = testsupport::ListTexts(kTitleList);
        // Ten numbered sections and "..\evil" make 11. Rows count from 0, so titles[7] is entry 8,
        // the one without a title key.
        QCOMPARE(titles.size(), std::size_t{11});
        QCOMPARE(titles[0], std::string("Hello World"));
        QCOMPARE(titles[2], "<" + kDiu + ">");
        QCOMPARE(titles[7], std::string());
    }

    void everyEntryOfALargeLibraryIsListed() {
        // Far more names than one call of the Windows function lists.
        constexpr int kEntries = 100000;
        DataFolder folder;
        std::string snippets;
        std::string categories;
        for (int id = 1; id <= kEntries; ++id) {
            const std::string n = std::to_string(id);
            snippets += "[" + n + "]\r\n" + Gbk("代码名称=标题") + n + "\r\n" + Gbk("代码分类=A\r\n");
            categories += "[" + n + "]\r\n" + Gbk("分类名称=分类") + n + "\r\n";
        }
        // Neither index has a counter section here; the lists are built from the sections alone.
        folder.write("代码数据.Q-DB", snippets);
        folder.write("代码分类.Q-DB", categories);
        Program program(folder);

        const std::vector<int> rows = testsupport::ListItemData(kTitleList);
        QCOMPARE(rows.size(), std::size_t{kEntries});
        QCOMPARE(rows.back(), kEntries);
        QCOMPARE(testsupport::ListTexts(kTitleList).back(), Gbk("标题100000"));

        // The category list is read only after this click, which opens the window that holds it.
        testsupport::Click(kManageButton);
        const std::vector<int> categoryRows = testsupport::ListItemData(app::category_window::kCategoryList);
        QCOMPARE(categoryRows.size(), std::size_t{kEntries});
        QCOMPARE(categoryRows.back(), kEntries);
    }

    void emptyOrCounterOnlyIndexGivesEmptyList_data() {
        QTest::addColumn<QString>("index");
        // A null QString stands for no index file at all; the test checks isNull() and then writes
        // nothing.
        QTest::newRow("missing file") << QString();
        QTest::newRow("counter only") << "[系统信息]\r\n当前编号=4\r\n";
    }
    void emptyOrCounterOnlyIndexGivesEmptyList() {
        QFETCH(QString, index);
        DataFolder folder;
        if (!index.isNull()) folder.writeSnippetIndex(index.toStdString());
        Program program(folder);
        QVERIFY(testsupport::ListItemData(kTitleList).empty());
    }
};

QTEST_MAIN(RefreshTest)
#include "refresh_test.moc"
