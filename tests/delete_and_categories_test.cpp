// Deleting snippets after the question, and the category window's add,
// rename and delete, clicked as a user would.
#include <QAbstractItemView>
#include <QTest>

#include "app/globals.hpp"
#include "app/ids.hpp"
#include "runtime/code_edit.hpp"
#include "runtime/components.hpp"
#include "support/no_write_access.hpp"
#include "support/program.hpp"

using namespace app;
using testsupport::BoxAnswers;
using testsupport::Click;
using testsupport::DataFolder;
using testsupport::Gbk;
using testsupport::Program;
using testsupport::SelectRow;
using testsupport::TypeInto;

// Drives the program through its own widgets and then compares the files on disk, byte for byte,
// with the lists, label and viewer on screen. Each test makes its own data folder, writes the
// index it needs and only then builds the program on that folder. Answers to message boxes are
// queued before the click that raises them. File contents are compared as GBK, so expected Chinese
// text passes through Gbk first. The metatype declaration lets a test data column carry a list of
// item numbers.
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Returns the raw bytes, so Chinese names must be compared with their Gbk form, while a plain "A"
// is the same in both encodings.
std::vector<std::string> CycleList() {
    std::vector<std::string> names;
    for (const rt::Text& name : *CategoryCycleList) names.push_back(name.bytes());
    return names;
}

// The counter section sits between snippets 1 and 2, so a deletion that reordered the sections, or
// lowered the counter from 3, would show in the byte comparison.
const char* kThreeSnippets =
    "[1]\r\n代码名称=one\r\n[系统信息]\r\n当前编号=3\r\n[2]\r\n代码名称=two\r\n[3]\r\n代码名称=three\r\n";

}  // namespace

class DeleteAndCategoriesTest : public QObject {
    Q_OBJECT

private slots:
    // Row -1 stands for no selection. The list is expected as item numbers, not rows: deleting row
    // 1 removes snippet 2 and leaves {1, 3}.
    void deleteSnippet_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("viewerEmptied");
        QTest::addColumn<std::vector<int>>("listed");
        QTest::newRow("Yes deletes the selected snippet")
            << "是" << 1 << "[1]\r\n代码名称=one\r\n[系统信息]\r\n当前编号=3\r\n[3]\r\n代码名称=three\r\n"
            << false << std::vector<int>{1, 3};
        QTest::newRow("No changes nothing") << "否" << 1 << kThreeSnippets << false << std::vector<int>{1, 2, 3};
        QTest::newRow("Yes with nothing selected only empties the viewer")
            << "是" << -1 << kThreeSnippets << true << std::vector<int>{1, 2, 3};
    }
    void deleteSnippet() {
        QFETCH(QString, answer);
        QFETCH(int, row);
        QFETCH(QString, index);
        QFETCH(bool, viewerEmptied);
        QFETCH(std::vector<int>, listed);
        DataFolder folder;
        folder.writeSnippetIndex(kThreeSnippets);
        folder.writeContent("2", "second");
        Program program(folder);
        if (row >= 0) SelectRow(main_window::kTitleList, row);
        // Gives the viewer text even when no row is selected, so that emptying it can be seen.
        // After a real deletion the same text must still be there.
        rt::CodeEditAddText(main_window::kCodeViewer, rt::Text(std::string_view(" typed")), -1);
        const std::string before = testsupport::ViewerBytes(main_window::kCodeViewer);
        {
            BoxAnswers answers({answer});
            Click(main_window::kDeleteButton);
            QCOMPARE(answers.texts(), QStringList{"提示: 您确定要删除此代码吗?"});
        }
        QCOMPARE(folder.snippetIndex(), Gbk(index.toStdString()));
        // The content file goes only when the answer is Yes and row 1, which holds snippet 2, is
        // selected. Yes without a selection leaves it in place.
        QCOMPARE(folder.exists("代码目录/2.Q-Code"), !(answer == "是" && row == 1));
        QCOMPARE(testsupport::ViewerBytes(main_window::kCodeViewer), viewerEmptied ? std::string() : before);
        QCOMPARE(testsupport::ListItemData(main_window::kTitleList), listed);
    }

    void aDeleteThatCannotBeWrittenKeepsTheText() {
        DataFolder folder;
        folder.writeSnippetIndex(kThreeSnippets);
        // The content has to be written before write access is taken away below.
        folder.writeContent("2", "second");
        // Without write access the deletion of the section fails for real.
        const testsupport::WithoutWriteAccess readOnly({folder.path(), folder.file("代码目录")});
        QVERIFY2(readOnly.failure().empty(), readOnly.failure().c_str());
        Program program(folder);
        SelectRow(main_window::kTitleList, 1);
        // The first answer confirms the deletion, the second closes the error box, whose text must
        // name the index file.
        BoxAnswers answers({"是", "确定"});
        Click(main_window::kDeleteButton);
        QCOMPARE(answers.texts().size(), 2);
        QVERIFY2(answers.texts()[1].contains("代码数据.Q-DB"), qPrintable(answers.texts()[1]));
        QCOMPARE(folder.snippetIndex(), Gbk(kThreeSnippets));
        QCOMPARE(folder.content("2"), std::string("second"));
    }

    void anEntryBelowOneCannotBeDeleted() {
        DataFolder folder;
        // A section name that is no number is listed with item number 0, which no deletion
        // accepts, even after Yes.
        const std::string index = Gbk("[abc]\r\n代码名称=hand-made\r\n");
        folder.write("代码数据.Q-DB", index);
        Program program(folder);
        SelectRow(main_window::kTitleList, 0);
        BoxAnswers answers({"是"});
        Click(main_window::kDeleteButton);
        QCOMPARE(folder.snippetIndex(), index);
        QCOMPARE(testsupport::ListItemData(main_window::kTitleList), std::vector<int>{0});
    }

    void categoryWindowAddsRenamesAndDeletes() {
        DataFolder folder;
        Program program(folder);
        Click(main_window::kManageButton);
        QVERIFY(Program::window(kCategoryWindow));
        QVERIFY(testsupport::ListItemData(category_window::kCategoryList).empty());

        TypeInto(category_window::kNameBox, "A");
        {
            BoxAnswers answers({"是"});
            Click(category_window::kSaveButton);
            QCOMPARE(answers.texts(), QStringList{"提示: 您是要 [新增分类](按是) 还是 [修改分类](按否) ?"});
        }
        // In an empty folder the category's section is written ahead of the counter's, which fixes
        // this order.
        QCOMPARE(folder.categoryIndex(), Gbk("[1]\r\n分类名称=A\r\n[系统信息]\r\n当前编号=1\r\n"));
        QCOMPARE(CycleList(), (std::vector<std::string>{Gbk("所有分类"), "A"}));
        QCOMPARE(testsupport::ListTexts(category_window::kCategoryList), std::vector<std::string>{"A"});
        // The add leaves no row selected, which the next step relies on for its case without a
        // selection.
        QCOMPARE(rt::ReadComponentProperty(category_window::kCategoryList, rt::kListSelection).ToInt(), -1);

        // No with nothing selected writes nothing; with a row selected it renames.
        {
            BoxAnswers answers({"否"});
            Click(category_window::kSaveButton);
        }
        QCOMPARE(folder.categoryIndex(), Gbk("[1]\r\n分类名称=A\r\n[系统信息]\r\n当前编号=1\r\n"));
        SelectRow(category_window::kCategoryList, 0);
        // The typed text joins the "A" already in the box, so the new name is "A2".
        TypeInto(category_window::kNameBox, "2");
        {
            BoxAnswers answers({"否"});
            Click(category_window::kSaveButton);
        }
        QCOMPARE(folder.categoryIndex(), Gbk("[1]\r\n分类名称=A2\r\n[系统信息]\r\n当前编号=1\r\n"));
        // A rename reaches the file, but the cycle list keeps the old name; only the add above
        // changed it.
        QCOMPARE(CycleList(), (std::vector<std::string>{Gbk("所有分类"), "A"}));

        // Deleting asks nothing and keeps the counter.
        Click(category_window::kDeleteButton);
        // The rename also left nothing selected, so this first delete has no target and the file
        // stays as it was.
        QCOMPARE(folder.categoryIndex(), Gbk("[1]\r\n分类名称=A2\r\n[系统信息]\r\n当前编号=1\r\n"));
        SelectRow(category_window::kCategoryList, 0);
        Click(category_window::kDeleteButton);
        QCOMPARE(folder.categoryIndex(), Gbk("[系统信息]\r\n当前编号=1\r\n"));
        {
            BoxAnswers answers({"是"});
            Click(category_window::kSaveButton);
        }
        // The counter stayed at 1 after the deletion, so the new category gets number 2 and 1 is
        // not used again. The name box still held "A2". The counter is updated in place, and the
        // new section lands after it.
        QCOMPARE(folder.categoryIndex(), Gbk("[系统信息]\r\n当前编号=2\r\n[2]\r\n分类名称=A2\r\n"));
    }

    void anAddedCategoryJoinsTheCycleAtOnce() {
        DataFolder folder;
        folder.writeCategoryIndex("[1]\r\n分类名称=A\r\n[系统信息]\r\n当前编号=2\r\n[2]\r\n分类名称=B\r\n");
        Program program(folder);
        QWidget* label = Program::widget(main_window::kCategoryLabel);
        // Two clicks step from all categories to A and then to B.
        for (int i = 0; i < 2; ++i) QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        QCOMPARE(rt::ReadComponentProperty(main_window::kCategoryLabel, rt::kCaption).ToText().bytes(),
                 std::string("B"));
        Click(main_window::kManageButton);
        TypeInto(category_window::kNameBox, "C");
        {
            BoxAnswers answers({"是"});
            Click(category_window::kSaveButton);
        }
        // Adding C leaves the label on B. The next click must show C, and the one after wraps
        // round to all categories.
        QCOMPARE(rt::ReadComponentProperty(main_window::kCategoryLabel, rt::kCaption).ToText().bytes(),
                 std::string("B"));
        for (const char* expected : {"C", "所有分类"}) {
            QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
            QCOMPARE(rt::ReadComponentProperty(main_window::kCategoryLabel, rt::kCaption).ToText().bytes(),
                     Gbk(expected));
        }
    }

    void aSecondClickOnlyBringsTheCategoryWindowForward() {
        DataFolder folder;
        folder.writeCategoryIndex("[1]\r\n分类名称=A\r\n");
        Program program(folder);
        Click(main_window::kManageButton);
        QWidget* first = Program::window(kCategoryWindow);
        SelectRow(category_window::kCategoryList, 0);
        TypeInto(category_window::kNameBox, "kept");
        // The index changes behind the open window. A window that was rebuilt or reloaded would
        // list {1, 2} and could lose its selection, so {1} with row 0 selected shows it was left
        // alone.
        folder.writeCategoryIndex("[1]\r\n分类名称=A\r\n[2]\r\n分类名称=B\r\n");
        Click(main_window::kManageButton);
        QCOMPARE(Program::window(kCategoryWindow), first);
        QCOMPARE(testsupport::ListItemData(category_window::kCategoryList), std::vector<int>{1});
        QCOMPARE(rt::ReadComponentProperty(category_window::kCategoryList, rt::kListSelection).ToInt(), 0);
    }
};

// The tests click real widgets, so they need the application object this macro creates, unlike a
// test main without a GUI.
QTEST_MAIN(DeleteAndCategoriesTest)
#include "delete_and_categories_test.moc"
