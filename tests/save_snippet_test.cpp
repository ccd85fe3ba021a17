// Filing the viewer's text through SnippetWindow, clicked as a user would,
// with the files checked byte for byte.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <Qsci/qsciscintillabase.h>

#include "app/ids.hpp"
#include "runtime/code_edit.hpp"
#include "runtime/components.hpp"
#include "support/program.hpp"

using namespace app;
using testsupport::BoxAnswers;
using testsupport::Click;
using testsupport::DataFolder;
using testsupport::Gbk;
using testsupport::Program;
using testsupport::TypeInto;

namespace {

// Replaces whatever the viewer holds: the clear comes first because the second call adds text. The
// argument is UTF-8, while the tests expect the saved file in GBK.
void SetViewerText(const std::string& utf8) {
    rt::CodeEditClearAll(main_window::kCodeViewer);
    rt::CodeEditAddText(main_window::kCodeViewer, rt::Text(utf8), -1);
}

// Opens SnippetWindow from MainWindow's button and fills in the title.
void OpenSnippetWindow(const QString& title) {
    Click(main_window::kAddButton);
    // A failed check here returns from this helper alone; the calling test records the failure and
    // goes on.
    QVERIFY(Program::window(kSnippetWindow));
    TypeInto(snippet_window::kTitleBox, title);
}

// Clicks the save button and answers the one question it raises: "是" files a new snippet, "否"
// changes the selected one. The answers are set up before the click because the question comes up
// during it. Both lists must hold exactly one string, so an unexpected second box, such as a
// report of a failed write, fails the test.
void Save(const QString& answer) {
    BoxAnswers answers({answer});
    Click(snippet_window::kSaveButton);
    QCOMPARE(answers.texts(), QStringList{"提示: 您是要 [新增代码](按是) 还是 [修改代码](按否) ?"});
    QCOMPARE(answers.captions(), QStringList{"信息："});
}

}  // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for its namesake. Each test declares its DataFolder before its Program, so the folder
// outlives the program, and puts its files there before the program starts.
class SaveSnippetTest : public QObject {
    Q_OBJECT

private slots:
    void firstSaveCreatesIndexAndFolder() {
        DataFolder folder;
        Program program(folder);
        OpenSnippetWindow("T");
        SetViewerText("int x;");
        Save("是");
        // With no category index the combo has nothing to offer, yet the category key is still
        // written, with an empty value. The entry's section stands before the counter's because
        // the file was empty and the entry went in first.
        QCOMPARE(folder.snippetIndex(), Gbk("[1]\r\n代码名称=T\r\n代码分类=\r\n[系统信息]\r\n当前编号=1\r\n"));
        QCOMPARE(folder.content("1"), std::string("int x;"));
        // The list is rebuilt only by the selectors, the search box and deletions.
        QVERIFY(testsupport::ListItemData(main_window::kTitleList).empty());
    }

    void savesUnderTheCategoryChosen() {
        DataFolder folder;
        // Section [2] stands after the counter's section, and both categories must still be
        // listed.
        folder.writeCategoryIndex("[1]\r\n分类名称=C语言\r\n[系统信息]\r\n当前编号=2\r\n[2]\r\n分类名称=Java\r\n");
        Program program(folder);
        OpenSnippetWindow("T");
        auto* combo = qobject_cast<QComboBox*>(Program::widget(snippet_window::kCategoryCombo));
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentIndex(), 0);
        combo->setCurrentIndex(1);
        Save("是");
        QCOMPARE(folder.snippetIndex(), Gbk("[1]\r\n代码名称=T\r\n代码分类=Java\r\n[系统信息]\r\n当前编号=1\r\n"));
    }

    void twoYesSavesMakeTwoSnippets() {
        DataFolder folder;
        Program program(folder);
        OpenSnippetWindow("same");
        SetViewerText("x");
        Save("是");
        Save("是");
        // An equal title does not merge the saves: the second takes number 2. The counter is
        // updated in place, and the new section goes to the end, after the counter's section that
        // the first save left there.
        QCOMPARE(folder.snippetIndex(), Gbk("[1]\r\n代码名称=same\r\n代码分类=\r\n[系统信息]\r\n当前编号=2\r\n[2]"
                                            "\r\n代码名称=same\r\n代码分类=\r\n"));
        QCOMPARE(folder.content("2"), std::string("x"));
    }

    void noOverwritesTheSelectedSnippet() {
        DataFolder folder;
        folder.writeSnippetIndex("[1]\r\n代码名称=old\r\n代码分类=A\r\n[系统信息]\r\n当前编号=1\r\n");
        folder.writeContent("1", "old text");
        Program program(folder);
        // "否" needs a selected row to know which entry to change.
        testsupport::SelectRow(main_window::kTitleList, 0);
        OpenSnippetWindow("new");
        SetViewerText("new text");
        Save("否");
        // Category A becomes empty because this folder has no category index, so the combo offers
        // nothing. The number and the counter stay at 1.
        QCOMPARE(folder.snippetIndex(), Gbk("[1]\r\n代码名称=new\r\n代码分类=\r\n[系统信息]\r\n当前编号=1\r\n"));
        QCOMPARE(folder.content("1"), std::string("new text"));
    }

    void noWithoutSelectionOrAnswerWritesNothing_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("No") << "否";
        // An empty answer stands for the box being closed without a choice.
        QTest::newRow("closed without an answer") << "";
    }
    void noWithoutSelectionOrAnswerWritesNothing() {
        QFETCH(QString, answer);
        DataFolder folder;
        // The entry has no category key, so comparing the whole file afterwards also shows that
        // not even an empty key was added.
        const std::string index = Gbk("[1]\r\n代码名称=old\r\n[系统信息]\r\n当前编号=1\r\n");
        folder.write("代码数据.Q-DB", index);
        Program program(folder);
        OpenSnippetWindow("new");
        SetViewerText("text");
        Save(answer);
        QCOMPARE(folder.snippetIndex(), index);
        QVERIFY(!folder.exists("代码目录/1.Q-Code"));
    }

    void contentIsTheViewersTextInGbk_data() {
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty viewer") << "" << QByteArray("");
        QTest::newRow("Chinese and CR LF") << "代码\r\n第二行" << QByteArray(Gbk("代码\r\n第二行").c_str());
        // The emoji is two UTF-16 units but must give a single question mark, as the one-unit Thai
        // letter does.
        QTest::newRow("no GBK form becomes ?") << "a\u0E01b\U0001F600c" << QByteArray("a?b?c");
    }
    void contentIsTheViewersTextInGbk() {
        QFETCH(QString, viewer);
        QFETCH(QByteArray, file);
        DataFolder folder;
        Program program(folder);
        OpenSnippetWindow("T");
        SetViewerText(viewer.toStdString());
        // A partial selection is set so that two things show: the whole text is saved, not just
        // the selected part, and the save leaves the caret at 0 with nothing selected.
        rt::CodeEditSetSel(main_window::kCodeViewer, 0, 2);
        Save("是");
        QCOMPARE(QByteArray::fromStdString(folder.content("1")), file);
        QCOMPARE(testsupport::SendToViewer(main_window::kCodeViewer, QsciScintillaBase::SCI_GETSELECTIONSTART), 0L);
        QCOMPARE(testsupport::SendToViewer(main_window::kCodeViewer, QsciScintillaBase::SCI_GETSELECTIONEND), 0L);
        QCOMPARE(testsupport::SendToViewer(main_window::kCodeViewer, QsciScintillaBase::SCI_GETCURRENTPOS), 0L);
    }

    // Characters of the user-defined areas and those Windows keeps in the
    // private-use area (AAA1, F8A1, A140, FE50, A6D9, D7FA), 0x80 and 0xFF:
    // listed, shown and typed as Windows' characters, and saved back as the
    // same bytes.
    void userDefinedCharactersSurviveShowAndSave() {
        const std::string title = Gbk("标题") + "\xAA\xA1\xFE\x50";
        const std::string category = Gbk("分类") + "\xAA\xA2";
        // "end" is a separate literal because a hex escape takes in every hex digit that follows:
        // joined to \xFF, the letter e would become part of the escape. The raw bytes stay outside
        // Gbk() since they are already in the file's encoding.
        const std::string content =
            Gbk("代码") + "\xAA\xA1\xF8\xA1\xA1\x40\xFE\x50\xA6\xD9\xD7\xFA\r\n\x80\xFF" + "end";
        DataFolder folder;
        folder.write("代码分类.Q-DB", Gbk("[1]\r\n分类名称=") + category + Gbk("\r\n[系统信息]\r\n当前编号=1\r\n"));
        folder.write("代码数据.Q-DB", Gbk("[1]\r\n代码名称=") + title + Gbk("\r\n[系统信息]\r\n当前编号=1\r\n"));
        folder.writeContent("1", content);
        Program program(folder);

        // AAA1 is the first user-defined character, U+E000. F8A1, checked below, follows six lead
        // bytes (AA to AF) of 94 characters each: 0xE000 + 564 = 0xE234.
        const QString titleShown = QString("标题") + QChar(0xE000) + QChar(0xE815);
        auto* list = qobject_cast<QAbstractItemView*>(Program::widget(main_window::kTitleList));
        QCOMPARE(testsupport::ListItemData(main_window::kTitleList), std::vector<int>{1});
        QCOMPARE(list->model()->index(0, 0).data().toString(), titleShown);
        testsupport::SelectRow(main_window::kTitleList, 0);
        QCOMPARE(QString::fromStdString(testsupport::ViewerBytes(main_window::kCodeViewer)),
                 QString("代码") + QChar(0xE000) + QChar(0xE234) + QChar(0xE4C6) + QChar(0xE815) + QChar(0xE78D) +
                     QChar(0xE810) + "\r\n" + QChar(0x20AC) + QChar(0xF8F5) + "end");

        OpenSnippetWindow(titleShown);
        auto* combo = qobject_cast<QComboBox*>(Program::widget(snippet_window::kCategoryCombo));
        QCOMPARE(combo->currentText(), QString("分类") + QChar(0xE001));
        // "否" writes back over entry 1, so title, category and content all make the full trip from
        // bytes to characters and back.
        Save("否");
        QCOMPARE(folder.content("1"), content);
        QCOMPARE(folder.snippetIndex(), Gbk("[1]\r\n代码名称=") + title + Gbk("\r\n代码分类=") + category +
                                            Gbk("\r\n[系统信息]\r\n当前编号=1\r\n"));
    }

    void leavesTheClipboardAlone() {
        DataFolder folder;
        Program program(folder);
        OpenSnippetWindow("T");
        SetViewerText("viewer text");
        QApplication::clipboard()->setText("the user's text");
        Save("是");
        QCOMPARE(QApplication::clipboard()->text(), QString("the user's text"));

        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        auto* mime = new QMimeData;
        mime->setImageData(picture);
        mime->setHtml("<b>formatted</b>");
        // The clipboard takes ownership of the mime data, so the test must not delete it.
        QApplication::clipboard()->setMimeData(mime);
        Save("是");
        QVERIFY(QApplication::clipboard()->mimeData()->hasImage());
        QVERIFY(QApplication::clipboard()->mimeData()->hasHtml());
        QCOMPARE(folder.content("2"), std::string("viewer text"));
    }

    void aSaveThatCannotBeWrittenSaysSo() {
        DataFolder folder;
        // A plain file already has the folder's name, so the folder cannot be created and the
        // content file cannot be written.
        folder.write("代码目录", "a file standing where the folder should be");
        Program program(folder);
        OpenSnippetWindow("T");
        SetViewerText("lost?");
        // Save() is not used here because it allows one box only; this click raises the question
        // and then the failure report.
        BoxAnswers answers({"是", "确定"});
        Click(snippet_window::kSaveButton);
        QCOMPARE(answers.texts().size(), 2);
        const QString report = answers.texts()[1];
        QVERIFY2(report.contains("无法写入文件") && report.contains("1.Q-Code") && report.contains("原因"),
                 qPrintable(report));
        // The index values were written all the same.
        QCOMPARE(folder.snippetIndex(), Gbk("[1]\r\n代码名称=T\r\n代码分类=\r\n[系统信息]\r\n当前编号=1\r\n"));
    }

    void aLaggingCounterNeverOverwritesAnEntry() {
        DataFolder folder;
        // The counter says 0 though entries 1 and 2 exist, and number 3 has a content file without
        // an entry. Counting up from 0, the numbers 1, 2 and 3 are all taken, so the new snippet
        // gets 4 and the counter jumps to 4.
        folder.writeSnippetIndex("[1]\r\n代码名称=one\r\n[系统信息]\r\n当前编号=0\r\n[2]\r\n代码名称=two\r\n");
        folder.writeContent("3", "orphan content");
        Program program(folder);
        OpenSnippetWindow("four");
        SetViewerText("4");
        Save("是");
        QCOMPARE(folder.snippetIndex(), Gbk("[1]\r\n代码名称=one\r\n[系统信息]\r\n当前编号=4\r\n[2]\r\n代码名称=two\r\n"
                                            "[4]\r\n代码名称=four\r\n代码分类=\r\n"));
        QCOMPARE(folder.content("3"), std::string("orphan content"));
    }

    void aSecondClickOnlyBringsTheWindowForward() {
        DataFolder folder;
        folder.writeCategoryIndex("[1]\r\n分类名称=A\r\n");
        Program program(folder);
        OpenSnippetWindow("typed");
        QWidget* first = Program::window(kSnippetWindow);
        Click(main_window::kAddButton);
        // The same widget and the title still in its box show that the second click neither
        // rebuilt the window nor reset it.
        QCOMPARE(Program::window(kSnippetWindow), first);
        QCOMPARE(rt::ReadComponentProperty(snippet_window::kTitleBox, rt::kCaption).ToText().bytes(),
                 std::string("typed"));
    }
};

// Supplies main() with the QApplication that widgets and the clipboard need. The moc output is
// included below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(SaveSnippetTest)
#include "save_snippet_test.moc"
