// The program's own form definitions, built by the runtime: the settings,
// stacking and tab order that the windows' design asks for.
#include <QApplication>
#include <QScreen>
#include <QTest>

#include "app/ids.hpp"
#include "runtime/program.hpp"
#include "runtime/routines.hpp"
#include "runtime/testing/testing.hpp"
#include "runtime/ui/embedded.hpp"
#include "runtime/ui/forms.hpp"
#include "runtime/ui/window.hpp"

namespace {

// Opens the windows defined by the embedded form files and checks their outer size, stacking and
// tab order. initTestCase() parses those files itself to learn which routine names they bind,
// registers an empty routine under each name and then starts the runtime. This happens once for
// the whole class, so each test closes its window before the next one opens its own.
void NoRoutine() {}

using app::kCategoryWindow, app::kMainWindow, app::kSnippetWindow;

QWidget* Widget(int window, int component) { return rt::FindComponent({window, component}).widget(); }

}  // namespace

class RuntimeProgramFormsTest : public QObject {
    Q_OBJECT

private slots:
    // Stand-ins for the program's routines, by every name the forms bind.
    void initTestCase() {
        rt::ResetRuntimeForTesting();
        rt::UseProgramFormDefinitions();
        int forms = 0;
        for (const rt::EmbeddedFile& file : rt::EmbeddedFiles()) {
            // Embedded files of other kinds are passed over.
            if (!QByteArray(file.name).endsWith(".json")) continue;
            rt::WindowTemplate form;
            QString error;
            QVERIFY2(rt::ParseWindowTemplate(
                         QByteArray(reinterpret_cast<const char*>(file.data), static_cast<qsizetype>(file.size)), form,
                         error),
                     qPrintable(error));
            // Names are bound in two places, on the window and on its components, and both need a
            // routine before startup: a binding without one is a fatal error when the runtime
            // loads its forms.
            for (const auto& [event, routine] : form.events) rt::RegisterRoutine(routine.toStdString(), NoRoutine);
            for (const rt::ComponentRecord& record : form.components)
                for (const auto& [event, routine] : record.events)
                    rt::RegisterRoutine(routine.toStdString(), NoRoutine);
            ++forms;
        }
        // Guards the loop above, which would otherwise pass without having found a single form.
        QCOMPARE(forms, 3);
        rt::RuntimeStartup();
    }
    void cleanupTestCase() { rt::ResetRuntimeForTesting(); }

    void windowsOpenCentredAtTheirOuterSize_data() {
        QTest::addColumn<int>("window");
        // Sizes include the frame and title bar, so they are compared with frameGeometry().
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<bool>("sizable");
        QTest::addRow("MainWindow") << kMainWindow << QSize(700, 511) << true;
        QTest::addRow("CategoryWindow") << kCategoryWindow << QSize(183, 260) << false;
        QTest::addRow("SnippetWindow") << kSnippetWindow << QSize(491, 66) << false;
    }
    void windowsOpenCentredAtTheirOuterSize() {
        QFETCH(int, window);
        QFETCH(QSize, outer);
        QFETCH(bool, sizable);
        QVERIFY(rt::LoadWindow(window));
        QWidget* opened = rt::OpenWindowForTesting(window);
        // The whole screen counts, with no room taken off for panels. On a 1920 x 1080 screen the
        // main window of 700 x 511 lands at (610, 284), as halving 569 drops the remainder.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(opened->frameGeometry(),
                 QRect(QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2), outer));
        // A window of fixed size has equal minimum and maximum sizes; the maximize button has to
        // agree with that.
        QCOMPARE(opened->minimumSize() != opened->maximumSize(), sizable);
        QCOMPARE(bool(opened->windowFlags() & Qt::WindowMaximizeButtonHint), sizable);
        opened->close();
    }

    void mainWindowStacksItsSkinPieces() {
        rt::LoadStartupWindow(kMainWindow);
        QWidget* window = rt::OpenWindowForTesting(kMainWindow);
        // The banner covers the top row of the groove under it; the banner's
        // left cap covers the outer columns of the left groove.
        QCOMPARE(window->childAt(100, 68), Widget(kMainWindow, 14));
        QCOMPARE(window->childAt(1, 10), Widget(kMainWindow, 8));
        // The banner texts lie on the banner.
        for (int text : {10, 11, 12, 13}) QCOMPARE(Widget(kMainWindow, text)->parentWidget(), Widget(kMainWindow, 14));
        window->close();
    }

    void mainWindowTabOrder() {
        rt::LoadStartupWindow(kMainWindow);
        QWidget* window = rt::OpenWindowForTesting(kMainWindow);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // A component may hand the focus to a widget inside it, so an ancestor of the focus widget
        // counts as holding it too.
        const auto holds = [](int component) {
            QWidget* widget = Widget(kMainWindow, component);
            return widget == QApplication::focusWidget() || widget->isAncestorOf(QApplication::focusWidget());
        };
        // 功能_删除代码 first, then 功能_增加代码, 功能_分类管理, 输入_代码搜索,
        // 选择_代码目录 and 显示_代码显示, which keeps Tab for itself.
        QTRY_VERIFY(holds(17));
        for (int component : {16, 6, 5, 4, 3}) {
            // Sent to whichever widget has the focus at that moment, so each step goes on from the
            // last one.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(holds(component), qPrintable(QString::number(component)));
        }
        // Component 3 keeps Tab, so the test can't go round to the start by key and sets the focus
        // by hand. Going backwards from the first component must then wrap to the last, 3.
        Widget(kMainWindow, 17)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(holds(3));
        window->close();
    }
};

QTEST_MAIN(RuntimeProgramFormsTest)
#include "runtime_program_forms_test.moc"
