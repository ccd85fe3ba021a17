/*
 * Starts the real program inside the test process over a temporary data folder, then reads and
 * drives its widgets. A test writes its files through DataFolder, builds a Program on that folder,
 * and uses the free functions to click, type and read back. These find components through the
 * runtime's shared state, so they need a live Program. BoxAnswers hooks into the same runtime to
 * answer message boxes, and must exist before the action that opens one.
 */
#include "support/program.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>

#include "app/entry.hpp"
#include "app/globals.hpp"
#include "app/ids.hpp"
#include "runtime/codepage.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/program.hpp"
#include "runtime/storage/delivery_epoch.hpp"
#include "runtime/testing/testing.hpp"
#include "runtime/ui/qt_text.hpp"
#include "runtime/ui/window.hpp"
#include "support/fixture.hpp"

namespace testsupport {

// Tests write their literals in UTF-8, while the index files and the captions are GBK; this joins
// the two.
std::string Gbk(std::string_view utf8) { return rt::Utf8ToAnsi(utf8); }

DataFolder::DataFolder() { dir_.setAutoRemove(true); }

std::string DataFolder::path() const { return dir_.path().toStdString(); }

std::string DataFolder::file(std::string_view relativeUtf8) const { return path() + "/" + std::string(relativeUtf8); }

void DataFolder::write(std::string_view relativeUtf8, const std::string& bytes) const {
    WriteFile(file(relativeUtf8), bytes);
}

std::string DataFolder::read(std::string_view relativeUtf8) const { return ReadFile(file(relativeUtf8)); }

bool DataFolder::exists(std::string_view relativeUtf8) const {
    return QFile::exists(QString::fromStdString(file(relativeUtf8)));
}

void DataFolder::writeSnippetIndex(std::string_view utf8Ini) const { write("代码数据.Q-DB", Gbk(utf8Ini)); }

void DataFolder::writeCategoryIndex(std::string_view utf8Ini) const { write("代码分类.Q-DB", Gbk(utf8Ini)); }

// Unlike the index writers, this stores the bytes unchanged, so a test can supply GBK, UTF-8 or
// zero bytes. The folder is made first because writing a file does not create it; mkpath also
// succeeds when it already exists.
void DataFolder::writeContent(std::string_view id, const std::string& bytes) const {
    QDir().mkpath(QString::fromStdString(file("代码目录")));
    write("代码目录/" + std::string(id) + ".Q-Code", bytes);
}

std::string DataFolder::snippetIndex() const { return read("代码数据.Q-DB"); }

std::string DataFolder::categoryIndex() const { return read("代码分类.Q-DB"); }

std::string DataFolder::content(std::string_view id) const { return read("代码目录/" + std::string(id) + ".Q-Code"); }

// The folder must outlive the Program, since the program keeps working on its files. Declaring the
// DataFolder first ensures this, as locals are destroyed in reverse order.
Program::Program(const DataFolder& folder) : Program(folder.path()) {}

// The order matters. The run directory is set first so that the later steps work on the test's
// folder, and the globals are set up before the main window loads. When the constructor returns,
// the window stands as the user first sees it.
Program::Program(const std::string& folder) {
    rt::SetRunDirectoryForTesting(folder);
    app::RegisterRoutines();
    rt::RuntimeStartup();
    app::InitGlobals();
    rt::RegisterEndRoutine(app::FreeGlobals);
    rt::MarkEventDelivery();
    rt::LoadStartupWindow(app::kMainWindow);
}

// The runtime is reset while the globals still exist, so whatever the reset touches can still use
// them. The run directory is put back last, leaving the next test to set its own.
Program::~Program() {
    rt::ResetRuntimeForTesting();
    app::FreeGlobals();
    rt::SetRunDirectoryForTesting("");
}

QWidget* Program::widget(rt::ComponentRef ref) { return rt::FindComponent(ref).widget(); }

// The widget that receives the component's input, which can differ from the one widget() gives;
// typing has to go here.
QWidget* Program::inputWidget(rt::ComponentRef ref) { return rt::FindComponent(ref).eventSource(); }

QWidget* Program::window(std::int32_t window) { return rt::OpenWindowForTesting(window); }

// A component may be built of several widgets, with the focus on an inner one, so descendants
// count too. isAncestorOf is false for the widget itself, hence the separate comparison. With no
// focus anywhere the result is false.
bool Program::hasFocus(rt::ComponentRef ref) {
    QWidget* focused = QApplication::focusWidget();
    QWidget* component = widget(ref);
    return focused && (focused == component || component->isAncestorOf(focused));
}

// Answers are used up in order, one for each box. Text and title are recorded before the answer is
// looked up, so an unexpected box is recorded as well.
BoxAnswers::BoxAnswers(QStringList answers) : answers_(std::move(answers)) {
    rt::SetModalBoxHookForTesting([this](QMessageBox& box) {
        texts_ << box.text();
        captions_ << box.windowTitle();
        if (answers_.isEmpty()) {
            // qFail marks the test failed but does not leave this function, so the box is still
            // rejected; otherwise it would stay open and wait for a user.
            QTest::qFail("an unexpected message box was shown", __FILE__, __LINE__);
            box.reject();
            return;
        }
        const QString answer = answers_.takeFirst();
        // An empty answer stands for dismissing the box without choosing a button.
        if (answer.isEmpty()) {
            box.reject();
            return;
        }
        for (QAbstractButton* button : box.buttons()) {
            // Only the beginning has to match, so an answer of 确定 also finds a button whose text
            // goes on after it. The first match in the box's own order is clicked.
            if (button->text().startsWith(answer)) {
                button->click();
                return;
            }
        }
        QTest::qFail(qPrintable("no button " + answer), __FILE__, __LINE__);
        box.reject();
    });
}

// The hook holds a pointer to this object, so it must be gone before the object is.
BoxAnswers::~BoxAnswers() { rt::SetModalBoxHookForTesting(nullptr); }

}  // namespace testsupport

#include <QAbstractItemView>

#include "runtime/lists.hpp"
#include "runtime/ui/code_style_edit.hpp"

namespace testsupport {

// Counting through ListItemData also brings the list up to date before the model is read. The
// texts come back as GBK bytes, so Chinese ones compare with Gbk().
std::vector<std::string> ListTexts(rt::ComponentRef list) {
    std::vector<std::string> texts;
    const auto count = static_cast<int>(ListItemData(list).size());
    auto* view = qobject_cast<QAbstractItemView*>(Program::widget(list));
    for (int row = 0; row < count; ++row) {
        const QString text = view->model()->index(row, 0).data().toString();
        texts.push_back(rt::FromQString(text).bytes());
    }
    return texts;
}

std::vector<int> ListItemData(rt::ComponentRef list) {
    // A read makes the list take in what the last event added.
    (void)rt::ListBoxGetItemData(list, 0);
    auto* view = qobject_cast<QAbstractItemView*>(Program::widget(list));
    std::vector<int> data;
    for (int row = 0; row < view->model()->rowCount(); ++row) data.push_back(rt::ListBoxGetItemData(list, row));
    return data;
}

void Click(rt::ComponentRef ref) {
    QWidget* widget = Program::widget(ref);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Selects as a user would, with a click, so the program's own selection handling runs. The list is
// brought up to date first, or the row might not be in the model yet.
void SelectRow(rt::ComponentRef list, int row) {
    (void)ListItemData(list);
    auto* view = qobject_cast<QAbstractItemView*>(Program::widget(list));
    const QModelIndex index = view->model()->index(row, 0);
    // A row outside the visible part has no clickable place, so it is scrolled into view before
    // its rectangle is asked for.
    view->scrollTo(index);
    // Item views take mouse events on their viewport, and visualRect is given in viewport
    // coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

void Type(QWidget* widget, const QString& text) {
    // One event per character: keyClicks cannot send Chinese.
    for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void TypeInto(rt::ComponentRef ref, const QString& text) {
    QWidget* widget = Program::inputWidget(ref);
    widget->setFocus();
    Type(widget, text);
}

// For messages the runtime has no call for. The cast is to a reference, so a component that is not
// a code editor throws std::bad_cast instead of giving a null pointer.
long SendToViewer(rt::ComponentRef viewer, unsigned message, unsigned long wParam, long lParam) {
    auto& edit = dynamic_cast<rt::CodeStyleEdit&>(rt::FindComponent(viewer));
    return edit.editor().SendScintilla(message, wParam, lParam);
}

// Gives the text as the editor holds it, in UTF-8, unlike captions and list texts, so it compares
// with plain literals.
std::string ViewerBytes(rt::ComponentRef viewer) {
    auto& edit = dynamic_cast<rt::CodeStyleEdit&>(rt::FindComponent(viewer));
    return edit.editor().wholeText().bytes();
}

}  // namespace testsupport
