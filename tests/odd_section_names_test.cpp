// Each handler that acts on the selected entry acts on that entry's own
// section and content file, also when the section name is not the decimal
// text of the identifier read from it. Every such name here shares its
// identifier with another entry, the decoy, which must stay as it was.
#include <QDir>
#include <QFile>
#include <QTest>

#include <map>
#include <string>

#include "app/ids.hpp"
#include "app/storage.hpp"
#include "runtime/code_edit.hpp"
#include "runtime/codepage.hpp"
#include "runtime/components.hpp"
#include "runtime/ini.hpp"
#include "runtime/storage/delivery_epoch.hpp"
#include "support/fixture.hpp"
#include "support/program.hpp"

using namespace app;
using testsupport::BoxAnswers;
using testsupport::Click;
using testsupport::DataFolder;
using testsupport::Gbk;
using testsupport::Program;

namespace {

enum Handler { kShow, kDelete, kSaveOver, kRenameCategory, kDeleteCategory };

// What an index file and the content folder hold for each listed entry, by
// its section name.
struct Entry {
    std::string values;   // the entry's keys, joined
    std::string content;  // snippets only; "(none)" when there is no file
};
using Entries = std::map<std::string, Entry>;

std::string ContentDiskPath(const DataFolder& folder, const std::string& section) {
    return folder.file("代码目录/" + rt::AnsiToUtf8(section) + ".Q-Code");
}

Entries SnippetEntries(const DataFolder& folder) {
    rt::MarkEventDelivery();
    Entries entries;
    ForEachEntry(SnippetIndexPath(), [&](const rt::Text& section) {
        const std::string path = ContentDiskPath(folder, section.bytes());
        entries[section.bytes()] = {
            rt::ReadIniValue(SnippetIndexPath(), section, kSnippetTitleKey).bytes() + "|" +
                rt::ReadIniValue(SnippetIndexPath(), section, kSnippetCategoryKey).bytes(),
            QFile::exists(QString::fromStdString(path)) ? testsupport::ReadFile(path) : "(none)"};
    });
    return entries;
}

Entries CategoryEntries() {
    rt::MarkEventDelivery();
    Entries entries;
    ForEachEntry(CategoryIndexPath(), [&](const rt::Text& section) {
        entries[section.bytes()] = {rt::ReadIniValue(CategoryIndexPath(), section, kCategoryNameKey).bytes(), {}};
    });
    return entries;
}

// One line per entry, readable in a failure message.
QString Describe(const Entries& entries) {
    QString lines;
    for (const auto& [section, entry] : entries)
        lines += QString::fromStdString("[" + rt::AnsiToUtf8(section) + "] " + rt::AnsiToUtf8(entry.values) + " / " +
                                        rt::AnsiToUtf8(entry.content) + "\n");
    return lines;
}

// The section whose entry bears this title (or category name).
std::string SectionOf(const Entries& entries, const std::string& title) {
    for (const auto& [section, entry] : entries)
        if (entry.values == title || entry.values.rfind(title + "|", 0) == 0) return section;
    return {};
}

void SelectRowTitled(rt::ComponentRef list, const std::string& title) {
    const std::vector<std::string> texts = testsupport::ListTexts(list);
    for (std::size_t row = 0; row < texts.size(); ++row)
        if (texts[row] == title) return testsupport::SelectRow(list, static_cast<int>(row));
    QFAIL(("no row titled " + title).c_str());
}

// Both index files: the decoy, named by the identifier that the odd name
// spells, then the counter, then the odd entry under a header as given.
void LayOut(const DataFolder& folder, const std::string& header) {
    const std::string decoy = rt::ToText(rt::ToInteger(rt::Text(header))).bytes();
    folder.write("代码数据.Q-DB", "[" + decoy + "]\r\n" + Gbk("代码名称=decoy\r\n代码分类=A\r\n") +
                                      Gbk("[系统信息]\r\n当前编号=9\r\n") + "[" + header + "]\r\n" +
                                      Gbk("代码名称=odd\r\n代码分类=A\r\n"));
    folder.write("代码分类.Q-DB", "[" + decoy + "]\r\n" + Gbk("分类名称=decoy\r\n") +
                                      Gbk("[系统信息]\r\n当前编号=9\r\n") + "[" + header + "]\r\n" +
                                      Gbk("分类名称=odd\r\n"));
}

}  // namespace

class OddSectionNamesTest : public QObject {
    Q_OBJECT

private slots:
    void actsOnTheSelectedEntryAlone_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("handler");
        const std::pair<const char*, std::string> names[] = {
            {"[01]", "01"},
            {"[4294967297]", "4294967297"},  // its low 32 bits are 1
            {"full-width [1]", Gbk("１")},
            {"[imported]", "imported"},  // no digits: identifier 0
            // A lone CR that the store does not take for a line end: one
            // header line "[1]\r[9]" and one section "1]\r[9".
            {"a name cut by a lone CR", "1]\r[9"},
        };
        const std::pair<const char*, Handler> handlers[] = {
            {"show", kShow},
            {"delete", kDelete},
            {"save over (No)", kSaveOver},
            {"rename category", kRenameCategory},
            {"delete category", kDeleteCategory},
        };
        for (const auto& [label, header] : names)
            for (const auto& [action, handler] : handlers)
                QTest::addRow("%s, %s", label, action) << QByteArray::fromStdString(header) << int(handler);
    }

    void actsOnTheSelectedEntryAlone() {
        QFETCH(QByteArray, header);
        QFETCH(int, handler);
        DataFolder folder;
        LayOut(folder, header.toStdString());
        Program program(folder);
        // Each listed snippet gets a content file of its own name.
        QDir().mkpath(QString::fromStdString(folder.file("代码目录")));
        ForEachEntry(SnippetIndexPath(), [&](const rt::Text& section) {
            const rt::Text title = rt::ReadIniValue(SnippetIndexPath(), section, kSnippetTitleKey);
            testsupport::WriteFile(ContentDiskPath(folder, section.bytes()), title.bytes() + " text");
        });
        Entries snippets = SnippetEntries(folder);
        Entries categories = CategoryEntries();
        const std::string oddSnippet = SectionOf(snippets, "odd");
        const std::string oddCategory = SectionOf(categories, "odd");
        QVERIFY(!oddSnippet.empty() && !oddCategory.empty());
        QVERIFY(!SectionOf(snippets, "decoy").empty());

        switch (handler) {
        case kShow:
            SelectRowTitled(main_window::kTitleList, "odd");
            QCOMPARE(testsupport::ViewerBytes(main_window::kCodeViewer), std::string("odd text"));
            break;
        case kDelete: {
            SelectRowTitled(main_window::kTitleList, "odd");
            {
                BoxAnswers answers({"是"});
                Click(main_window::kDeleteButton);
            }
            // An identifier below 1 cannot be deleted: the viewer is emptied.
            if (rt::ToInteger(rt::Text(oddSnippet)) < 1) {
                QCOMPARE(testsupport::ViewerBytes(main_window::kCodeViewer), std::string());
                break;
            }
            snippets.erase(oddSnippet);
            break;
        }
        case kSaveOver:
            SelectRowTitled(main_window::kTitleList, "odd");
            Click(main_window::kAddButton);
            testsupport::TypeInto(snippet_window::kTitleBox, "new");
            rt::CodeEditClearAll(main_window::kCodeViewer);
            rt::CodeEditAddText(main_window::kCodeViewer, rt::Text(std::string_view("saved")), -1);
            {
                BoxAnswers answers({"否"});
                Click(snippet_window::kSaveButton);
            }
            snippets[oddSnippet] = {"new|decoy", "saved"};  // the first category stands in the box
            break;
        case kRenameCategory:
            Click(main_window::kManageButton);
            SelectRowTitled(category_window::kCategoryList, "odd");
            testsupport::TypeInto(category_window::kNameBox, "new");
            {
                BoxAnswers answers({"否"});
                Click(category_window::kSaveButton);
            }
            categories[oddCategory] = {"new", {}};
            break;
        case kDeleteCategory:
            Click(main_window::kManageButton);
            SelectRowTitled(category_window::kCategoryList, "odd");
            Click(category_window::kDeleteButton);
            categories.erase(oddCategory);
            break;
        }
        QCOMPARE(Describe(SnippetEntries(folder)), Describe(snippets));
        QCOMPARE(Describe(CategoryEntries()), Describe(categories));
        // A deleted snippet takes its own content file with it.
        if (snippets.count(oddSnippet) == 0)
            QVERIFY(!QFile::exists(QString::fromStdString(ContentDiskPath(folder, oddSnippet))));
    }

    // Two sections of one name: the store lists the first, and the second
    // once the first is deleted. The content file is that second entry's too.
    void aContentFileStaysWhileAnEntryOfItsNameIsListed() {
        DataFolder folder;
        folder.writeSnippetIndex("[5]\r\n代码名称=first\r\n[系统信息]\r\n当前编号=5\r\n[5]\r\n代码名称=second\r\n");
        folder.writeContent("5", "shared");
        Program program(folder);
        SelectRowTitled(main_window::kTitleList, "first");
        {
            BoxAnswers answers({"是"});
            Click(main_window::kDeleteButton);
        }
        const Entries left = SnippetEntries(folder);
        QVERIFY(SectionOf(left, "first").empty());
        if (left.count("5") != 0)
            QCOMPARE(folder.content("5"), std::string("shared"));
        else
            QVERIFY(!folder.exists("代码目录/5.Q-Code"));
    }

    // A section name names a content file inside the content folder only:
    // a separator or ".." standing as characters of the name gives no file,
    // a GBK trail byte 0x5C is no backslash, and single dots are plain.
    void contentFileNamesStayInTheFolder_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("named");
        QTest::newRow("digits") << QByteArray("12") << true;
        QTest::newRow("dots apart") << QByteArray(".a.b.") << true;
        QTest::newRow("trail byte 0x5C") << QByteArray("\x81\x5C") << true;
        QTest::newRow("trail byte 0x2F") << QByteArray(
                                                "\x81\x2F"
                                                "1")
                                         << true;
        QTest::newRow("two dots") << QByteArray("..") << false;
        QTest::newRow("two dots inside") << QByteArray("a..b") << false;
        QTest::newRow("backslash") << QByteArray("a\\b") << false;
        QTest::newRow("slash") << QByteArray("a/b") << false;
        QTest::newRow("backslash after a character") << QByteArray("\xB0\xA1\\") << false;
        QTest::newRow("two dots after a trail byte") << QByteArray("\x81\x2E.") << true;
        QTest::newRow("lead byte at the end") << QByteArray("1\x81") << true;
    }
    void contentFileNamesStayInTheFolder() {
        QFETCH(QByteArray, name);
        QFETCH(bool, named);
        DataFolder folder;
        Program program(folder);
        QCOMPARE(!ContentFilePath(rt::Text(name.toStdString())).empty(), named);
    }
};

QTEST_MAIN(OddSectionNamesTest)
#include "odd_section_names_test.moc"
