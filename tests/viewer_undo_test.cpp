// Undo in the viewer as the user meets it, with real key events: typed text
// that a shown snippet or the delete's clear replaced comes back in one
// Ctrl+Z; a shown text that nobody edited is kept for undo by no one.
#include <QApplication>
#include <QTest>

#include <string>

#include <Qsci/qsciscintillabase.h>

#include "app/ids.hpp"
#include "support/program.hpp"

using namespace app;
using testsupport::BoxAnswers;
using testsupport::DataFolder;
using testsupport::Program;
using Sci = QsciScintillaBase;

namespace {

const char kIndex[] = "[系统信息]\r\n当前编号=2\r\n[1]\r\n代码名称=one\r\n[2]\r\n代码名称=two\r\n";

std::string Viewer() { return testsupport::ViewerBytes(main_window::kCodeViewer); }

// The keyboard focus in the viewer's editor, where the user's keys go.
QWidget* FocusViewer() {
    QApplication::setActiveWindow(Program::window(kMainWindow));
    Program::inputWidget(main_window::kCodeViewer)->setFocus();
    return QApplication::focusWidget();
}

void Type(const QString& text) { testsupport::Type(FocusViewer(), text); }
void Undo() { QTest::keyClick(FocusViewer(), Qt::Key_Z, Qt::ControlModifier); }
void Redo() { QTest::keyClick(FocusViewer(), Qt::Key_Y, Qt::ControlModifier); }

void DeleteWithNothingSelected() {
    const BoxAnswers answers({"是"});
    testsupport::Click(main_window::kDeleteButton);
}

}  // namespace

class ViewerUndoTest : public QObject {
    Q_OBJECT

private:
    DataFolder folder_;

private slots:
    void initTestCase() {
        folder_.writeSnippetIndex(kIndex);
        folder_.writeContent("1", "first();");
        folder_.writeContent("2", "second();");
    }

    void typedTextComesBackInOneStep_data() {
        QTest::addColumn<bool>("byDelete");  // else a title selected
        QTest::addColumn<std::string>("replaced");
        QTest::addRow("a title selected") << false << std::string("first();");
        QTest::addRow("the delete's clear") << true << std::string();
    }
    void typedTextComesBackInOneStep() {
        QFETCH(bool, byDelete);
        QFETCH(std::string, replaced);
        Program program(folder_);
        Type("typed 代码");
        if (byDelete)
            DeleteWithNothingSelected();
        else
            testsupport::SelectRow(main_window::kTitleList, 0);
        QCOMPARE(Viewer(), replaced);
        Undo();
        QCOMPARE(Viewer(), std::string("typed 代码"));
        Redo();
        QCOMPARE(Viewer(), replaced);
    }

    // What the user types after the snippet is shown is a step of its own.
    void typingAfterTheShownSnippetIsUndoneFirst() {
        Program program(folder_);
        Type("typed");
        testsupport::SelectRow(main_window::kTitleList, 0);
        Type("x");
        Undo();
        QCOMPARE(Viewer(), std::string("first();"));
        Undo();
        QCOMPARE(Viewer(), std::string("typed"));
    }

    // Text brought back by undo is the user's again: replacing it once more
    // is undoable too.
    void textBroughtBackStaysUndoable() {
        Program program(folder_);
        Type("typed");
        testsupport::SelectRow(main_window::kTitleList, 0);
        Undo();
        testsupport::SelectRow(main_window::kTitleList, 1);
        QCOMPARE(Viewer(), std::string("second();"));
        Undo();
        QCOMPARE(Viewer(), std::string("typed"));
    }

    void uneditedTextLeavesNoHistory_data() {
        QTest::addColumn<bool>("typedFirst");
        QTest::addRow("one shown snippet after another") << false;
        QTest::addRow("after the typed text's replacement") << true;
    }
    void uneditedTextLeavesNoHistory() {
        QFETCH(bool, typedFirst);
        Program program(folder_);
        if (typedFirst) Type("typed");
        testsupport::SelectRow(main_window::kTitleList, 0);
        testsupport::SelectRow(main_window::kTitleList, 1);
        QCOMPARE(testsupport::SendToViewer(main_window::kCodeViewer, Sci::SCI_CANUNDO), 0L);
        Undo();
        QCOMPARE(Viewer(), std::string("second();"));
    }
};

QTEST_MAIN(ViewerUndoTest)
#include "viewer_undo_test.moc"
