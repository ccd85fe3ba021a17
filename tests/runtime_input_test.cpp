// Real input on the core kinds: what reaches the program's routines.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QListView>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>

#include <functional>

#include "runtime/codepage.hpp"
#include "runtime/components.hpp"
#include "runtime/lists.hpp"
#include "runtime/program.hpp"
#include "runtime/routines.hpp"
#include "runtime/testing/testing.hpp"
#include "runtime/ui/component.hpp"
#include "runtime/ui/events.hpp"
#include "runtime/ui/qt_text.hpp"
#include "runtime/ui/window.hpp"
#include "support/runtime_forms.hpp"

using testforms::Comp;
using testforms::Form;
using testforms::Recorder;

namespace {

// Sends simulated mouse, key, wheel and input method events to a label, an edit box and a list
// box, then checks what the runtime passed on. The form builders bind events to numbered
// recorders, and each recorder that runs leaves a log entry with its slot and arguments. init()
// installs both forms, opens window 1 and empties the log, so a test finds just the entries of its
// own input. The mouse helpers go through the native window, while keys and the wheel go straight
// to a widget. Tests read the log through Count() or testforms::Slots() and the resulting state
// through the component properties.
constexpr int kLabel = 1, kQuietLabel = 2, kEdit = 3, kList = 4, kEveryEvent = 5, kRightLabel = 6;
// Recorder slots of window 1. EveryEventForm() uses slots 0 to 11 with other meanings, so these
// names don't apply to entries that come from window 2.
constexpr int kReleased = 0, kTextChanged = 1, kEditKeyDown = 2, kSelectionChanged = 3, kListPressed = 4;
constexpr rt::ComponentRef kListRef{1, kList};

QWidget* Widget(int component) { return rt::FindComponent({1, component}).widget(); }

// The id stays at its default, and the tests open this form as window 1. Positions matter: the
// label spans x 10 to 70 and the quiet label begins at 80 with no event bound, so a release there
// can't log anything of its own.
Form TestForm() {
    Form form;
    form.width = 400;
    form.height = 300;
    Comp label{"Label", kLabel, 10, 10, 60, 20};
    label.properties = {{"caption", "所有分类"},
                        {"textColor", QJsonArray{255, 255, 255}},
                        {"backColor", QJsonArray{77, 77, 77}},
                        {"border", "single"},
                        {"hAlign", "center"},
                        {"vAlign", "center"}};
    label.events = {{rt::kLeftButtonReleased, Recorder(kReleased)}};
    Comp quiet{"Label", kQuietLabel, 80, 10, 60, 20};
    Comp edit{"EditBox", kEdit, 10, 40, 200, 20};
    edit.tabStop = true;
    edit.properties = {{"border", "single"}};
    edit.events = {{rt::kEditTextChanged, Recorder(kTextChanged)}, {rt::kKeyDown, Recorder(kEditKeyDown)}};
    Comp list{"ListBox", kList, 10, 70, 150, 100};
    list.tabStop = true;
    list.properties = {{"border", "single"}, {"rowExtra", 1}};
    list.events = {{rt::kListSelectionChanged, Recorder(kSelectionChanged)},
                   {rt::kLeftButtonDown, Recorder(kListPressed)}};
    form.components = {label, quiet, edit, list};
    return form;
}

// Every generic event bound, each to the recorder -event - 1.
Form EveryEventForm() {
    Form form;
    form.id = 2;
    Comp every{"EditBox", kEveryEvent, 20, 20, 100, 20};
    every.tabStop = true;
    // Event -1 goes to slot 0 and event -12 to slot 11, so a slot number in the log gives back its
    // event as -(slot + 1).
    for (int event = -1; event >= -12; --event) every.events.emplace_back(event, Recorder(-event - 1));
    // An edit box opens its menu on the right press and keeps the release;
    // the right button is tried on a label.
    Comp label{"Label", kRightLabel, 20, 50, 100, 20};
    label.events = {{rt::kRightButtonDown, Recorder(3)}, {rt::kRightButtonReleased, Recorder(4)}};
    form.components = {every, label};
    return form;
}

// Mouse input as the window system gives it: through the window, so that Qt
// makes its double clicks and grabs as it does for real.
QWindow* WindowOf(QWidget* widget) { return widget->window()->windowHandle(); }
// Events sent to a QWindow carry window coordinates, while the tests think in widget coordinates.
// For the label placed at (10, 10), the point (30, 10) becomes (40, 20).
QPoint InWindow(QWidget* widget, QPoint pos) { return widget->mapTo(widget->window(), pos); }
void Click(QWidget* w, Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint pos) {
    QTest::mouseClick(WindowOf(w), button, keys, InWindow(w, pos));
}
// Qt Test sends press, release, press, release; Qt itself turns the second press into a double
// click event.
void DoubleClick(QWidget* w, QPoint pos) { QTest::mouseDClick(WindowOf(w), Qt::LeftButton, {}, InWindow(w, pos)); }
void Press(QWidget* w, Qt::KeyboardModifiers keys, QPoint pos) {
    QTest::mousePress(WindowOf(w), Qt::LeftButton, keys, InWindow(w, pos));
}
void Release(QWidget* w, Qt::KeyboardModifiers keys, QPoint pos) {
    QTest::mouseRelease(WindowOf(w), Qt::LeftButton, keys, InWindow(w, pos));
}
void Move(QWidget* w, QPoint pos) { QTest::mouseMove(WindowOf(w), InWindow(w, pos)); }

// Sends one key event per QChar with the character as its text. Key_unknown serves because Chinese
// characters have no key code; the edit box takes the text, not the key.
void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// An angle delta of 120 is one notch of an ordinary wheel. sendEvent() delivers at once, so the
// log can be read as soon as this returns.
void SendWheel(QWidget* widget, QPoint pos) {
    QWheelEvent wheel(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

rt::Text Gbk(const char* utf8) { return rt::Ansi(utf8); }

// Counts one slot and ignores the rest, for tests whose input also logs other events. Comparing
// Slots() as a whole is the stricter check.
int Count(int slot) {
    const std::vector<int> seen = testforms::Slots();
    return static_cast<int>(std::count(seen.begin(), seen.end(), slot));
}

}  // namespace

class RuntimeInputTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // the input of another. Forms and recorders must be in place before RuntimeStartup(). The wait
    // is needed because focus, which several tests rely on, goes to the active window. Clearing
    // the log comes last, to drop whatever opening the window raised.
    void init() {
        rt::ResetRuntimeForTesting();
        testforms::ResetRecorders();
        testforms::UseForms({TestForm(), EveryEventForm()});
        testforms::RegisterRecorders();
        rt::RuntimeStartup();
        rt::LoadWindow(1);
        QVERIFY(QTest::qWaitForWindowActive(rt::OpenWindowForTesting(1)));
        testforms::Log().clear();
    }
    void cleanupTestCase() { rt::ResetRuntimeForTesting(); }

    void labelStepsOnEveryReleaseOverIt_data() {
        QTest::addColumn<std::function<void(QWidget*)>>("input");
        QTest::addColumn<int>("releases");
        // Relative to the label, which is 60 wide: x 30 is its middle, and x 90 lies at window x
        // 100, over the quiet label.
        const QPoint inside(30, 10), outside(90, 10);
        using Input = std::function<void(QWidget*)>;
        QTest::addRow("click") << Input([=](QWidget* w) { Click(w, Qt::LeftButton, {}, inside); }) << 1;
        QTest::addRow("Ctrl held") << Input([=](QWidget* w) { Click(w, Qt::LeftButton, Qt::ControlModifier, inside); })
                                   << 1;
        QTest::addRow("Shift and Alt held")
            << Input([=](QWidget* w) { Click(w, Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier, inside); }) << 1;
        // Both halves of a double click end in a release, hence 2.
        QTest::addRow("double click") << Input([=](QWidget* w) { DoubleClick(w, inside); }) << 2;
        // The press gives the label the mouse grab, so it receives this release too, although the
        // pointer is elsewhere. The runtime has to look at the position to raise nothing.
        QTest::addRow("pressed inside, released outside") << Input([=](QWidget* w) {
            Press(w, {}, inside);
            Release(w, {}, outside);
        }) << 0;
        QTest::addRow("right button") << Input([=](QWidget* w) { Click(w, Qt::RightButton, {}, inside); }) << 0;
        QTest::addRow("wheel") << Input([=](QWidget* w) { SendWheel(w, inside); }) << 0;
    }
    void labelStepsOnEveryReleaseOverIt() {
        QFETCH(std::function<void(QWidget*)>, input);
        QFETCH(int, releases);
        QWidget* label = Widget(kLabel);
        // Taken before the input, so that the comparison below shows that clicking left the focus
        // where it was.
        QWidget* focused = QApplication::focusWidget();
        input(label);
        QCOMPARE(Count(kReleased), releases);
        // The whole log has to be as long as the release count, so the input raised no other bound
        // event either.
        QCOMPARE(testforms::Log().size(), std::size_t(releases));
        // A label never takes the focus.
        QCOMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }

    void labelCaptionStaysCentredOnOneLine() {
        QWidget* label = Widget(kLabel);
        // Eleven characters are far wider than the 60 pixel label, so a centred line has to
        // overflow on both sides.
        rt::WriteComponentProperty({1, kLabel}, rt::kCaption, Gbk("一个很长很长的分类名称"));
        const QImage image = label->grab().toImage();
        // Cut at both edges: text shows in the first and last columns inside
        // the border, and the border line is a plain dark grey.
        const auto lit = [&](int x) {
            // White text has grey value 255, the background 77 and the border 100, so a threshold
            // of 150 picks out text alone. The top and bottom rows are left out as border.
            for (int y = 1; y < image.height() - 1; ++y)
                if (qGray(image.pixel(x, y)) > 150) return true;
            return false;
        };
        // Two columns are tried at each edge because a gap inside or between characters may fall
        // on one of them.
        QVERIFY(lit(1) || lit(2));
        QVERIFY(lit(image.width() - 2) || lit(image.width() - 3));
        QCOMPARE(image.pixelColor(0, 10), QColor(100, 100, 100));
        // Just under the top border there is still background: the caption did not wrap into
        // further lines that would fill the height.
        QCOMPARE(image.pixelColor(30, 1), QColor(77, 77, 77));
    }

    void genericEventsCarryPositionAndKeys() {
        rt::LoadWindow(2);
        QVERIFY(QTest::qWaitForWindowActive(rt::OpenWindowForTesting(2)));
        QWidget* edit = rt::FindComponent({2, kEveryEvent}).widget();
        QTRY_VERIFY(edit->hasFocus());
        // Drops what opening the window and gaining the focus raised, so that the press below is
        // the first entry.
        testforms::Log().clear();

        Press(edit, Qt::ControlModifier, QPoint(5, 7));
        Release(edit, Qt::ControlModifier, QPoint(5, 7));
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        Click(rt::FindComponent({2, kRightLabel}).widget(), Qt::RightButton, Qt::ShiftModifier, QPoint(9, 3));
        Move(edit, QPoint(20, 10));
        QTest::keyClick(edit, Qt::Key_A);
        SendWheel(edit, QPoint(4, 4));
        // The left press and release give 0 and 1, the right button on the label 3 and 4, the move
        // 5. The single key click gives three entries, 8, 10 and 9, and the wheel gives 11.
        const std::vector<int> expected{0, 1, 3, 4, 5, 8, 10, 9, 11};
        std::vector<int> seen = testforms::Slots();
        std::erase(seen, 5);  // moves come as Qt pleases; one is expected
        std::vector<int> wanted = expected;
        std::erase(wanted, 5);
        QCOMPARE(seen, wanted);
        QVERIFY(Count(5) >= 1);
        // Positions count from the component's own corner, not the window's: the press at (5, 7)
        // arrives as such although the box sits at (20, 20). The third value holds the keys: Ctrl
        // alone is 1, and Shift alone, in the right press below, is 2.
        const rt::EventArgs down = testforms::Log()[0].args;
        QCOMPARE((std::vector<int>{down.x, down.y, down.keys}), (std::vector<int>{5, 7, 1}));
        // Using the result without an end check relies on the comparison above, which leaves the
        // test unless slot 3 was logged.
        const rt::EventArgs right =
            std::find_if(testforms::Log().begin(), testforms::Log().end(), [](auto& r) { return r.slot == 3; })->args;
        QCOMPARE((std::vector<int>{right.x, right.y, right.keys}), (std::vector<int>{9, 3, 2}));

        testforms::Log().clear();
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        DoubleClick(edit, QPoint(5, 5));
        std::vector<int> clicks = testforms::Slots();
        std::erase(clicks, 5);
        // The second press arrives as slot 2 in place of another 0, while both releases stay 1.
        QCOMPARE(clicks, (std::vector<int>{0, 1, 2, 1}));

        testforms::Log().clear();
        rt::LoadWindow(1);
        QVERIFY(QTest::qWaitForWindowActive(rt::OpenWindowForTesting(1)));
        rt::LoadWindow(2);
        QVERIFY(QTest::qWaitForWindowActive(rt::OpenWindowForTesting(2)));
        // Slot 7 comes when window 1 takes the activation and the edit box loses the focus, slot 6
        // when window 2 gets it back. Window 1 binds no focus event, so it adds nothing here.
        QCOMPARE(testforms::Slots(), (std::vector<int>{7, 6}));
    }

    // Each row starts from a box that holds "b", typed by the test function, which is why most
    // expected contents begin with it.
    void editBoxRaisesOneChangePerEdit_data() {
        QTest::addColumn<std::function<void(QWidget*)>>("edit");
        QTest::addColumn<int>("changes");
        QTest::addColumn<QString>("content");
        using Edit = std::function<void(QWidget*)>;
        QTest::addRow("a letter") << Edit([](QWidget* w) { QTest::keyClick(w, Qt::Key_A); }) << 1 << "ba";
        QTest::addRow("two Chinese characters") << Edit([](QWidget* w) { TypeText(w, "代码"); }) << 2 << "b代码";
        QTest::addRow("backspace") << Edit([](QWidget* w) { QTest::keyClick(w, Qt::Key_Backspace); }) << 1 << "";
        // Selecting alters no text, so the two key clicks together make one change.
        QTest::addRow("select all, delete") << Edit([](QWidget* w) {
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(w, Qt::Key_Delete);
        }) << 1 << "";
        QTest::addRow("paste") << Edit([](QWidget* w) {
            QGuiApplication::clipboard()->setText("粘贴");
            QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        }) << 1 << "b粘贴";
        // Takes back the "b" typed during the setup, which leaves the box empty.
        QTest::addRow("undo") << Edit([](QWidget* w) { QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier); }) << 1
                              << "";
        QTest::addRow("input method commit") << Edit([](QWidget* w) {
            QInputMethodEvent commit;
            commit.setCommitString("词语");
            QApplication::sendEvent(w, &commit);
        }) << 1 << "b词语";
        // Preedit text is shown in the box but isn't part of its content until it is committed, so
        // nothing changes yet.
        QTest::addRow("composition under way") << Edit([](QWidget* w) {
            QInputMethodEvent preedit("ci", {});
            QApplication::sendEvent(w, &preedit);
        }) << 0 << "b";
    }
    void editBoxRaisesOneChangePerEdit() {
        QFETCH(std::function<void(QWidget*)>, edit);
        QFETCH(int, changes);
        QFETCH(QString, content);
        QWidget* box = Widget(kEdit);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_B);
        // Drops the entries for the "b", so the count below covers the row's own edit alone.
        testforms::Log().clear();

        edit(box);
        // Counts one slot because key clicks also log kEditKeyDown.
        QCOMPARE(Count(kTextChanged), changes);
        QCOMPARE(rt::ReadComponentProperty({1, kEdit}, rt::kCaption).ToText(), rt::FromQString(content));
    }

    void writingTheContentRaisesOneChange() {
        // The second write repeats the text already there and still has to raise a change; the
        // third empties the box.
        for (const char* text : {"搜索", "搜索", ""}) {
            testforms::Log().clear();
            rt::WriteComponentProperty({1, kEdit}, rt::kCaption, Gbk(text));
            QCOMPARE(testforms::Slots(), std::vector<int>{kTextChanged});
            QCOMPARE(rt::ReadComponentProperty({1, kEdit}, rt::kCaption).ToText(), Gbk(text));
        }
    }

    void aFalseAnswerSwallowsTheMessage() {
        QWidget* box = Widget(kEdit);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        testforms::SetAnswer(kEditKeyDown, rt::Answer::False);
        QTest::keyClick(box, Qt::Key_A);
        // The key down recorder ran, but no text change followed: the answer kept the letter from
        // the edit box, whose content stays empty.
        QCOMPARE(testforms::Slots(), std::vector<int>{kEditKeyDown});
        QCOMPARE(rt::ReadComponentProperty({1, kEdit}, rt::kCaption).ToText(), rt::Text());

        for (int i = 0; i < 3; ++i) rt::ListBoxAddItem(kListRef, Gbk("项"), i);
        auto* view = static_cast<QListView*>(Widget(kList));
        testforms::Log().clear();
        testforms::SetAnswer(kListPressed, rt::Answer::False);
        Click(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
        // The press is logged and goes no further: no selection change follows, and the selection
        // stays at -1, meaning none.
        QCOMPARE(testforms::Slots(), std::vector<int>{kListPressed});
        QCOMPARE(rt::ReadComponentProperty(kListRef, rt::kListSelection).ToInt(), -1);
    }

    void listRaisesSelectionChangesOfTheUserOnly() {
        auto* view = static_cast<QListView*>(Widget(kList));
        // Adding returns the new item's index, counted from 0. The data 10 + i differs from the
        // index, so mixing up the two would show below.
        for (int i = 0; i < 5; ++i) QCOMPARE(rt::ListBoxAddItem(kListRef, Gbk("标题"), 10 + i), i);
        QCOMPARE(rt::ListBoxAddItem(kListRef, Gbk("无数据")), 5);
        QCOMPARE(rt::ReadComponentProperty(kListRef, rt::kListSelection).ToInt(), -1);
        QVERIFY(testforms::Log().empty());

        const auto rowCentre = [&](int row) { return view->visualRect(view->model()->index(row, 0)).center(); };
        Click(view->viewport(), Qt::LeftButton, {}, rowCentre(2));
        QCOMPARE(Count(kSelectionChanged), 1);
        // The press came from the viewport; its position counts from the
        // list's own corner, frame included.
        QCOMPARE(testforms::Log()[0].args.y, rowCentre(2).y() + 1);
        QCOMPARE(rt::ReadComponentProperty(kListRef, rt::kListSelection).ToInt(), 2);
        // Row 2 was added with 10 + 2.
        QCOMPARE(rt::ListBoxGetItemData(kListRef, 2), 12);

        // Without this wait the next click, on the same spot, would count as the second half of a
        // double click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        // In a plain Qt view Ctrl and a click can take the selection off a row; here the row stays
        // selected and no event comes.
        Click(view->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(2));
        QCOMPARE(rt::ReadComponentProperty(kListRef, rt::kListSelection).ToInt(), 2);
        QCOMPARE(Count(kSelectionChanged), 1);

        // A click below the last item takes no selection away.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        // This has to hit blank space, so the six rows must end more than 3 pixels above the
        // viewport's bottom. Further rows or a larger font could put one under the pointer.
        Click(view->viewport(), Qt::LeftButton, {}, QPoint(10, view->viewport()->height() - 3));
        QCOMPARE(rt::ReadComponentProperty(kListRef, rt::kListSelection).ToInt(), 2);
        QCOMPARE(Count(kSelectionChanged), 1);

        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(rt::ReadComponentProperty(kListRef, rt::kListSelection).ToInt(), 3);
        QTest::keyClick(view, Qt::Key_Up);
        QCOMPARE(rt::ReadComponentProperty(kListRef, rt::kListSelection).ToInt(), 2);
        // One from the first click, then one for each arrow key: row 2 to 3 and back.
        QCOMPARE(Count(kSelectionChanged), 3);

        testforms::Log().clear();
        rt::ListBoxClear(kListRef);
        QCOMPARE(rt::ReadComponentProperty(kListRef, rt::kListSelection).ToInt(), -1);
        QCOMPARE(rt::ListBoxAddItem(kListRef, Gbk("新"), 7), 0);
        // Lets pending work of the clear and the add run first, so that an event raised late would
        // still be caught.
        QApplication::processEvents();
        QVERIFY(testforms::Log().empty());
        QCOMPARE(view->model()->rowCount(), 1);
    }

    void listItemDataAndRows() {
        rt::ListBoxAddItem(kListRef, Gbk("甲"), 42);
        rt::ListBoxAddItem(kListRef, Gbk("乙"));
        struct Case {
            int index, data;
        };
        // An item added without data reads 0, while an index outside the list, negative or too
        // large, reads -1.
        for (const Case c : {Case{0, 42}, Case{1, 0}, Case{2, -1}, Case{-1, -1}, Case{1000, -1}})
            QCOMPARE(rt::ListBoxGetItemData(kListRef, c.index), c.data);
        auto* view = static_cast<QListView*>(Widget(kList));
        // The extra pixel is the rowExtra of 1 set in TestForm().
        QCOMPARE(view->visualRect(view->model()->index(0, 0)).height(), view->fontMetrics().height() + 1);
        QCOMPARE(view->visualRect(view->model()->index(0, 0)).width(), view->viewport()->width());
        QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The list keeps the height from the form and isn't trimmed to whole rows.
        QCOMPARE(view->height(), 100);
    }

    void tenThousandAddsReachTheViewTogether() {
        auto* view = static_cast<QListView*>(Widget(kList));
        rt::ListBoxAddItem(kListRef, Gbk("旧"), 1);
        // Brings the first item into the model before the spies are attached, so that its own
        // insertion isn't counted.
        QApplication::processEvents();
        QSignalSpy resets(view->model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserts(view->model(), &QAbstractItemModel::rowsInserted);

        rt::ListBoxClear(kListRef);
        for (int i = 0; i < 10000; ++i) rt::ListBoxAddItem(kListRef, Gbk("标题"), i);
        QApplication::processEvents();
        QCOMPARE(view->model()->rowCount(), 10000);
        // The clear and all the adds must reach the model as one change; whether that is a reset
        // or an insertion is left open.
        QCOMPARE(resets.count() + inserts.count(), 1);
        QCOMPARE(rt::ListBoxGetItemData(kListRef, 9999), 9999);

        // A read in between makes the items so far visible at once.
        rt::ListBoxAddItem(kListRef, Gbk("再"), -7);
        QCOMPARE(rt::ListBoxGetItemData(kListRef, 10000), -7);
        QCOMPARE(view->model()->rowCount(), 10001);
    }
};

QTEST_MAIN(RuntimeInputTest)
#include "runtime_input_test.moc"
