// Opening, closing and the settings of windows; Esc, tab order and focus.
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "runtime/components.hpp"
#include "runtime/program.hpp"
#include "runtime/routines.hpp"
#include "runtime/testing/testing.hpp"
#include "runtime/ui/events.hpp"
#include "runtime/ui/window.hpp"
#include "support/runtime_forms.hpp"

using testforms::Comp;
using testforms::Form;
using testforms::Recorder;

namespace {

// What the window looked like while each window event ran.
struct Seen {
    int event;
    bool visible;
    // The width the program itself would read while its event routine runs, not one measured
    // afterwards.
    int clientWidth;
};
// The log outlives a single test because the static lives as long as the process; init() empties
// it.
std::vector<Seen>& SeenLog() {
    static std::vector<Seen> seen;
    return seen;
}
// The routine is registered as a plain function without arguments, so the event number is built in
// as a template parameter. That gives each of the three events its own function and lets the log
// tell them apart.
template <int Event>
void NoteWindow() {
    QWidget* window = rt::OpenWindowForTesting(1);
    SeenLog().push_back({Event, window != nullptr && window->isVisible(), rt::GetClientWidth(1)});
}

QWidget* Widget(int window, int component) { return rt::FindComponent({window, component}).widget(); }

// Puts the forms and the routines their events name in place before starting the runtime. It loads
// no window: a test calls rt::LoadWindow itself, so it can look at what loading does.
void Start(const std::vector<Form>& forms) {
    testforms::UseForms(forms);
    testforms::RegisterRecorders();
    rt::RegisterRoutine("NoteCreated", rt::PlainRoutine(&NoteWindow<rt::kWindowCreated>));
    rt::RegisterRoutine("NoteMoved", rt::PlainRoutine(&NoteWindow<rt::kWindowMoved>));
    rt::RegisterRoutine("NoteResized", rt::PlainRoutine(&NoteWindow<rt::kWindowResized>));
    rt::RuntimeStartup();
}

// The top follows from the id: 1 lies at 35 and 2 at 60. With a height of 20 that leaves a gap of
// 5, so the boxes do not overlap.
Comp Edit(int id, int tabIndex = 0) {
    Comp comp{"EditBox", id, 10, 10 + 25 * id, 100, 20};
    comp.tabStop = true;
    comp.tabIndex = tabIndex;
    return comp;
}

}  // namespace

// Each test describes its own forms, passes them to Start and then loads window 1. What the
// program would notice is read from two logs: Recorder(n) events appear as slot n in
// testforms::Slots(), and the Note routines add to SeenLog(). Both are emptied before every test
// and data row, so expected lists hold events of the running test alone.
class RuntimeWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        rt::ResetRuntimeForTesting();
        testforms::ResetRecorders();
        SeenLog().clear();
    }
    void cleanupTestCase() { rt::ResetRuntimeForTesting(); }

    void opensWithCreatedMovedResizedThenShows() {
        Form form;
        form.events = {
            {rt::kWindowCreated, "NoteCreated"}, {rt::kWindowMoved, "NoteMoved"}, {rt::kWindowResized, "NoteResized"}};
        Comp edit = Edit(1);
        // Setting this text while building is what could raise a text-changed event; slot 3 would
        // record it, and the log is expected to stay empty.
        edit.properties = {{"text", "design"}};
        edit.events = {{rt::kEditTextChanged, Recorder(3)}};
        form.components = {edit};
        Start({form});

        QVERIFY(rt::LoadWindow(1));
        QWidget* window = rt::OpenWindowForTesting(1);
        QVERIFY(window->isVisible());
        // The client area is what the outer size leaves inside the frame.
        const int clientWidth = 300 - (window->frameGeometry().width() - window->width());
        // 300 is the form's outer width. If the frame took 8 in all, the client area would be 292;
        // without a frame it would be 300.
        QCOMPARE(window->width(), clientWidth);
        // Building set the edit box's text and placed the window: none of it
        // reached the program.
        const auto opened = [&] {
            std::vector<int> events;
            for (const Seen& seen : SeenLog()) {
                events.push_back(seen.event);
                if (seen.visible) return std::vector<int>{-1};
                if (seen.clientWidth != clientWidth) return std::vector<int>{-2};
            }
            return events;
        };
        QCOMPARE(opened(), (std::vector<int>{rt::kWindowCreated, rt::kWindowMoved, rt::kWindowResized}));
        QVERIFY(testforms::Log().empty());
        // Showing it raises no second moved or resized.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Gives events still queued after the window is exposed time to arrive before the count is
        // checked.
        QTest::qWait(20);
        QCOMPARE(SeenLog().size(), std::size_t(3));
    }

    void loadingAnOpenWindowOnlyBringsItForward() {
        Form form;
        form.events = {{rt::kWindowCreated, Recorder(0)}, {rt::kWindowResized, Recorder(2)}};
        Start({form});
        rt::LoadWindow(1);
        QWidget* first = rt::OpenWindowForTesting(1);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        // Drops the events of the first load, so that what is recorded from here on comes from
        // loading the window again.
        testforms::Log().clear();

        QVERIFY(rt::LoadWindow(1));
        QCOMPARE(rt::OpenWindowForTesting(1), first);
        QVERIFY(testforms::Log().empty());

        first->showMinimized();
        QVERIFY(first->isMinimized());
        QVERIFY(rt::LoadWindow(1));
        QCOMPARE(rt::OpenWindowForTesting(1), first);
        QVERIFY(!first->isMinimized());
        // Minimising and restoring resized it; nothing was created again.
        QCOMPARE(testforms::Slots(), (std::vector<int>{2, 2}));
    }

    void aClosedWindowIsGoneAndLoadsAnew() {
        Form form;
        form.events = {{rt::kWindowCreated, Recorder(0)}};
        Start({form});
        rt::LoadWindow(1);
        // A QPointer turns null when its widget is destroyed. The runtime gives up the window as
        // soon as it closes, but the widget may be deleted later from the event loop, hence the
        // waiting check below.
        QPointer<QWidget> first = rt::OpenWindowForTesting(1);
        QVERIFY(first->close());
        QCOMPARE(rt::OpenWindowForTesting(1), nullptr);
        QTRY_VERIFY(first.isNull());

        rt::LoadWindow(1);
        QVERIFY(rt::OpenWindowForTesting(1) != nullptr);
        QCOMPARE(testforms::Slots(), (std::vector<int>{0, 0}));
    }

    void closeQueryCanVetoTheClose() {
        Form form;
        form.events = {{rt::kWindowCloseQuery, Recorder(1)}};
        Start({form});
        rt::LoadWindow(1);
        QWidget* window = rt::OpenWindowForTesting(1);

        // An answer of False keeps the window open, while None lets the close go on. The query
        // runs both times, so slot 1 is recorded twice.
        testforms::SetAnswer(1, rt::Answer::False);
        QVERIFY(!window->close());
        QCOMPARE(rt::OpenWindowForTesting(1), window);

        testforms::SetAnswer(1, rt::Answer::None);
        QVERIFY(window->close());
        QCOMPARE(rt::OpenWindowForTesting(1), nullptr);
        QCOMPARE(testforms::Slots(), (std::vector<int>{1, 1}));
    }

    void escapeClosesFromWhicheverComponentHasTheFocus_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("escCloses");
        for (const char* kind : {"EditBox", "ListBox", "ComboBox"}) {
            QTest::addRow("%s, Esc closes", kind) << QString(kind) << true;
            QTest::addRow("%s, Esc does not close", kind) << QString(kind) << false;
        }
    }
    void escapeClosesFromWhicheverComponentHasTheFocus() {
        QFETCH(QString, kind);
        QFETCH(bool, escCloses);
        Form form;
        form.settings = {{"escCloses", escCloses}};
        form.events = {{rt::kWindowCloseQuery, Recorder(1)}};
        Comp comp{kind, 1, 10, 10, 120, 60};
        // Being a tab stop lets the component take the focus when the window becomes active, which
        // the test waits for before pressing the key.
        comp.tabStop = true;
        form.components = {comp};
        Start({form});
        rt::LoadWindow(1);
        QWidget* window = rt::OpenWindowForTesting(1);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget* focused = Widget(1, 1);
        QTRY_VERIFY(focused->hasFocus());

        // The key goes to the component, not to the window, so it must get from there to the
        // close. With escCloses set the window is closed after this and its pointers must not be
        // used again.
        QTest::keyClick(focused, Qt::Key_Escape);
        QCOMPARE(rt::OpenWindowForTesting(1) == nullptr, escCloses);
        // Closing by Esc still asks the close query, once; when Esc does not close, the query does
        // not run at all.
        QCOMPARE(testforms::Slots(), escCloses ? std::vector<int>{1} : std::vector<int>{});
    }

    void minimisingAndRestoringResizeTheClientArea() {
        Form form;
        form.events = {{rt::kWindowResized, "NoteResized"}};
        Start({form});
        rt::LoadWindow(1);
        QWidget* window = rt::OpenWindowForTesting(1);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QSize client = window->size();
        SeenLog().clear();

        window->showMinimized();
        QCOMPARE(rt::GetClientWidth(1), 0);
        QCOMPARE(rt::GetClientHeight(1), 0);
        window->showNormal();
        QCOMPARE(rt::GetClientWidth(1), client.width());
        QCOMPARE(rt::GetClientHeight(1), client.height());
        // QWidget::resize sets the size without the frame, so 320 is the client width itself.
        // Together with minimising and restoring this makes three resized events, seen with widths
        // 0, the old width and 320.
        window->resize(320, 200);
        QCOMPARE(rt::GetClientWidth(1), 320);
        QCOMPARE(SeenLog().size(), std::size_t(3));
        QCOMPARE(SeenLog()[0].clientWidth, 0);
        QCOMPARE(SeenLog()[1].clientWidth, client.width());
        QCOMPARE(SeenLog()[2].clientWidth, 320);
    }

    void windowSettingsFollowTheForm_data() {
        QTest::addColumn<QString>("border");
        QTest::addColumn<bool>("buttons");
        QTest::addColumn<int>("width");
        // The odd widths make the halving visible. On a screen 800 wide, 301 gives 499 / 2 = 249,
        // and 2001 gives -1201 / 2 = -600, where rounding down would give -601.
        QTest::addRow("sizable with buttons") << "sizable" << true << 301;
        QTest::addRow("fixed without buttons") << "fixed" << false << 491;
        QTest::addRow("wider than the screen") << "sizable" << true << 2001;
    }
    void windowSettingsFollowTheForm() {
        QFETCH(QString, border);
        QFETCH(bool, buttons);
        QFETCH(int, width);
        Form form;
        form.width = width;
        form.height = 67;
        form.settings = {{"border", border}, {"minButton", buttons}, {"maxButton", buttons}, {"title", "标题"}};
        Start({form});
        rt::LoadWindow(1);
        QWidget* window = rt::OpenWindowForTesting(1);

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Centred on the whole screen, halves truncated toward zero.
        QCOMPARE(window->frameGeometry().topLeft(), QPoint((screen.width() - width) / 2, (screen.height() - 67) / 2));
        QCOMPARE(window->frameGeometry().size(), QSize(width, 67));
        QCOMPARE(window->windowTitle(), QString("标题"));
        const Qt::WindowFlags flags = window->windowFlags();
        QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), buttons);
        QCOMPARE(bool(flags & Qt::WindowMaximizeButtonHint), buttons);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        const bool fixed = border == "fixed";
        // A fixed border shows as equal minimum and maximum sizes, which leave the user nothing to
        // drag; a sizable window must have them differ.
        QCOMPARE(window->minimumSize() == window->maximumSize(), fixed);
        // The form has no components, so this pixel shows the window's own background.
        QCOMPARE(window->grab().toImage().pixelColor(width / 2, 60), QColor(77, 77, 77));
    }

    void theFirstComponentLiesOnTop() {
        Form form;
        // The second (a child of the third) and the third overlap the first.
        form.components = {Comp{"Label", 1, 10, 10, 100, 40}, Comp{"Label", 2, 0, 0, 50, 30},
                           Comp{"Label", 3, 30, 20, 100, 40}};
        // The parent is given by id and is stored after its child, so building cannot count on
        // parents coming first.
        form.components[1].parent = 3;
        Start({form});
        rt::LoadWindow(1);
        QWidget* window = rt::OpenWindowForTesting(1);
        // The first label covers 10 to 110 across and the third 30 to 130, so (40, 30) lies in
        // both and must find the first. (120, 50) is past the first's right edge and finds the
        // third.
        QCOMPARE(window->childAt(40, 30), Widget(1, 1));
        QCOMPARE(window->childAt(120, 50), Widget(1, 3));
        QCOMPARE(Widget(1, 2)->parentWidget(), Widget(1, 3));
        QCOMPARE(Widget(1, 2)->pos(), QPoint(0, 0));
    }

    void tabVisitsTheStopsByIndexThenInReverseStoredOrder() {
        Form form;
        // Indices 0, 0, 1, 0 and a label: the order is 4, 2, 1, then 3.
        form.components = {Edit(1), Edit(2), Edit(3, 1), Edit(4), Comp{"Label", 5, 200, 10, 50, 20}};
        // Even marked as a tab stop, the label does not appear in the orders expected below.
        form.components[4].tabStop = true;
        Form other;
        other.id = 2;
        other.components = {Edit(1)};
        Start({form, other});
        rt::LoadWindow(1);
        QWidget* window = rt::OpenWindowForTesting(1);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // When the window first gets the focus, the first stop takes it.
        QTRY_COMPARE(QApplication::focusWidget(), Widget(1, 4));

        // Starting from 4, the order 4, 2, 1, 3 is walked once round and one step further, which
        // covers the wrap from 3 back to 4. The backward list starts from 2 and covers the wrap
        // from 4 to 3.
        const std::vector<int> forward{2, 1, 3, 4, 2};
        for (int id : forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), Widget(1, id));
        }
        const std::vector<int> backward{4, 3, 1, 2, 4};
        for (int id : backward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), Widget(1, id));
        }
        // Moves the focus off 4, the first stop. Otherwise the last check could not tell a focus
        // given back from one newly set.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Widget(1, 2));

        // Activated again, the window gives the focus back where it was.
        rt::LoadWindow(2);
        // Window 1 must really have lost the activation before it is loaded again, or its focus
        // would simply have stayed put.
        QVERIFY(QTest::qWaitForWindowActive(rt::OpenWindowForTesting(2)));
        rt::LoadWindow(1);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(QApplication::focusWidget(), Widget(1, 2));
    }

    void titleReadsBackAsWritten() {
        Start({Form{}});
        rt::LoadWindow(1);
        const rt::Text title(std::string_view("Kestrom\xb4\xfa\xc2\xeb - Ver 1.0"));  // GBK 代码
        // Component number 1000 stands for the window itself here: writing its caption changes the
        // title.
        rt::WriteComponentProperty({1, 1000}, rt::kCaption, title);
        QCOMPARE(rt::ReadComponentProperty({1, 1000}, rt::kCaption).ToText(), title);
        // The title as the window system shows it.
        QWindow* shown = rt::OpenWindowForTesting(1)->windowHandle();
        QCOMPARE(shown->title(), QString("Kestrom代码 - Ver 1.0"));
        // Qt treats "[*]" in a widget's window title as the place of the modified mark and would
        // hide it, so the title has to get past that to be shown as written.
        rt::WriteComponentProperty({1, 1000}, rt::kCaption, rt::Text(std::string_view("a [*] b")));
        QCOMPARE(shown->title(), QString("a [*] b"));
    }
};

QTEST_MAIN(RuntimeWindowTest)
#include "runtime_window_test.moc"
