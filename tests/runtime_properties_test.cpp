// Component properties by number, and the combo-box commands.
#include <QComboBox>
#include <QJsonArray>
#include <QTest>

#include "runtime/codepage.hpp"
#include "runtime/components.hpp"
#include "runtime/lists.hpp"
#include "runtime/program.hpp"
#include "runtime/testing/testing.hpp"
#include "runtime/ui/window.hpp"
#include "support/runtime_forms.hpp"

using testforms::Comp;
using testforms::Form;

namespace {

constexpr int kLabel = 1, kEdit = 2, kList = 3, kCombo = 4, kParent = 5, kChild = 6;
constexpr rt::ComponentRef kComboRef{1, kCombo};

}  // namespace

// One window is loaded for the whole class and shared by its tests, so a test must put back what
// it changes or start from a state it sets or reads itself: the geometry test restores the value
// it wrote, and the combo tests clear the list first. The positions test leaves kParent moved,
// which no other test reads.
class RuntimePropertiesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        Form form;
        Comp child{"Label", kChild, 7, 9, 20, 10};
        child.parent = kParent;
        form.components = {Comp{"Label", kLabel, 10, 10, 60, 20},    Comp{"EditBox", kEdit, 10, 40, 100, 20},
                           Comp{"ListBox", kList, 10, 70, 100, 80},  Comp{"ComboBox", kCombo, 120, 10, 100, 20},
                           Comp{"Label", kParent, 150, 60, 100, 60}, child};
        // Index 3 is the combo box by its place in the list above; a component inserted before it
        // would receive these properties instead.
        form.components[3].properties = {{"rowExtra", 1}, {"dropHeight", 160}};
        // The forms are handed over before startup and the window is loaded last, since the tests
        // address components of an open window 1.
        testforms::UseForms({form});
        rt::RuntimeStartup();
        rt::LoadWindow(1);
    }
    void cleanupTestCase() { rt::ResetRuntimeForTesting(); }

    void geometryIsLimitedAndReadsBackAsLimited_data() {
        QTest::addColumn<int>("component");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("read");
        struct Row {
            const char* name;
            int index, written, read;
        };
        // Sizes are held to 0 to 32627 and positions to -32627 to 32627, so a width of -5 reads
        // back as 0 while a left of -30 stays -30. Height 32628 is one past the limit.
        const Row rows[] = {
            {"width within", rt::kWidth, 133, 133}, {"width 40000", rt::kWidth, 40000, 32627},
            {"width -5", rt::kWidth, -5, 0},        {"height 32628", rt::kHeight, 32628, 32627},
            {"height 0", rt::kHeight, 0, 0},        {"left -40000", rt::kLeft, -40000, -32627},
            {"left -30", rt::kLeft, -30, -30},      {"top 40000", rt::kTop, 40000, 32627},
            {"top -1", rt::kTop, -1, -1},
        };
        for (int component : {kLabel, kEdit, kList, kCombo, kChild})
            for (const Row& row : rows)
                QTest::addRow("component %d, %s", component, row.name)
                    << component << row.index << row.written << row.read;
    }
    void geometryIsLimitedAndReadsBackAsLimited() {
        QFETCH(int, component);
        QFETCH(int, index);
        QFETCH(int, written);
        QFETCH(int, read);
        const rt::ComponentRef ref{1, component};
        int before[4];
        // The loop counter doubles as the property number, so this relies on left, top, width and
        // height being numbered 0 to 3; before[index] below depends on it too.
        for (int i = 0; i < 4; ++i) before[i] = rt::ReadComponentProperty(ref, i).ToInt();
        rt::WriteComponentProperty(ref, index, written);
        QCOMPARE(rt::ReadComponentProperty(ref, index).ToInt(), read);
        // The other three stay as they were.
        for (int i = 0; i < 4; ++i)
            if (i != index) QCOMPARE(rt::ReadComponentProperty(ref, i).ToInt(), before[i]);
        // The window outlives this row, so the old value goes back for what follows; the next test
        // expects kChild at 7 and 9.
        rt::WriteComponentProperty(ref, index, before[index]);
    }

    void positionsCountFromTheParentsClientArea() {
        QCOMPARE(rt::ReadComponentProperty({1, kChild}, rt::kLeft).ToInt(), 7);
        QCOMPARE(rt::ReadComponentProperty({1, kChild}, rt::kTop).ToInt(), 9);
        // Moving the parent must leave the child's own left at 7 while its place in the window
        // shifts: 20 + 7 = 27 across, 60 + 9 = 69 down.
        rt::WriteComponentProperty({1, kParent}, rt::kLeft, 20);
        QCOMPARE(rt::ReadComponentProperty({1, kChild}, rt::kLeft).ToInt(), 7);
        QCOMPARE(rt::FindComponent({1, kChild}).widget()->mapTo(rt::OpenWindowForTesting(1), QPoint()), QPoint(27, 69));
    }

    void valuesConvertBetweenIntegerAndText() {
        QCOMPARE(rt::PropertyValue(rt::Ansi("151")).ToInt(), 151);
        QCOMPARE(rt::PropertyValue(-3).ToText(), rt::Ansi("-3"));
        rt::WriteComponentProperty({1, kLabel}, rt::kWidth, rt::Ansi("77"));
        QCOMPARE(rt::ReadComponentProperty({1, kLabel}, rt::kWidth).ToInt(), 77);
    }

    void captionsReadBackByteForByte() {
        // 0x80 and a lone lead byte do not survive a trip through Unicode.
        for (const std::string_view bytes :
             {std::string_view("\xcb\xf9\xd3\xd0\xb7\xd6\xc0\xe0"), std::string_view("\x80\x81"), std::string_view()}) {
            rt::WriteComponentProperty({1, kLabel}, rt::kCaption, rt::Text(bytes));
            QCOMPARE(rt::ReadComponentProperty({1, kLabel}, rt::kCaption).ToText(), rt::Text(bytes));
        }
    }

    void comboSelectionFollowsItsRules_data() {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("read");
        QTest::addRow("first of three") << 3 << 0 << 0;
        QTest::addRow("last of three") << 3 << 2 << 2;
        // With three items the last index is 2, so 7 is brought down to it. Negative values become
        // -1, nothing selected, and so does 0 when the list is empty.
        QTest::addRow("beyond the last") << 3 << 7 << 2;
        QTest::addRow("below 0") << 3 << -1 << -1;
        QTest::addRow("far below 0") << 3 << -100 << -1;
        QTest::addRow("no items") << 0 << 0 << -1;
    }
    void comboSelectionFollowsItsRules() {
        QFETCH(int, items);
        QFETCH(int, written);
        QFETCH(int, read);
        // The combo box may still hold the items of the previous row, so it is emptied to make the
        // indices start from 0.
        rt::ComboBoxClear(kComboRef);
        QCOMPARE(rt::ReadComponentProperty(kComboRef, rt::kComboSelection).ToInt(), -1);
        for (int i = 0; i < items; ++i)
            QCOMPARE(rt::ComboBoxAddItem(kComboRef, rt::Ansi("分类") + rt::ToText(i), i), i);
        // Filling selects nothing.
        QCOMPARE(rt::ReadComponentProperty(kComboRef, rt::kComboSelection).ToInt(), -1);
        rt::WriteComponentProperty(kComboRef, rt::kComboSelection, written);
        QCOMPARE(rt::ReadComponentProperty(kComboRef, rt::kComboSelection).ToInt(), read);
    }

    void comboItemTexts() {
        rt::ComboBoxClear(kComboRef);
        rt::ComboBoxAddItem(kComboRef, rt::Ansi("甲"), 5);
        rt::ComboBoxAddItem(kComboRef, rt::Text(std::string_view("\x80")));
        struct Case {
            int index;
            rt::Text text;
        };
        // Two items were added, so indices 2 and -1 lie just outside the list at either end; they
        // give an empty text.
        for (const Case& c : {Case{0, rt::Ansi("甲")}, Case{1, rt::Text(std::string_view("\x80"))}, Case{2, rt::Text()},
                              Case{-1, rt::Text()}})
            QCOMPARE(rt::ComboBoxGetItemText(kComboRef, c.index), c.text);
        // Something has to be selected first: filling leaves the selection at -1, so clearing
        // alone would prove nothing.
        rt::WriteComponentProperty(kComboRef, rt::kComboSelection, 0);
        rt::ComboBoxClear(kComboRef);
        QCOMPARE(rt::ReadComponentProperty(kComboRef, rt::kComboSelection).ToInt(), -1);
        auto* combo = static_cast<QComboBox*>(rt::FindComponent(kComboRef).widget());
        QVERIFY(!combo->isEditable());
    }
};

// The tests work on real widgets, which need the QApplication that QTEST_MAIN creates.
QTEST_MAIN(RuntimePropertiesTest)
#include "runtime_properties_test.moc"
