// The category and search-mode selectors stepped by real mouse input, and
// the search box narrowing the list as the user types.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include "app/globals.hpp"
#include "app/ids.hpp"
#include "runtime/components.hpp"
#include "support/program.hpp"

using namespace app::main_window;
using testsupport::DataFolder;
using testsupport::Gbk;
using testsupport::Program;

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Reads the caption back through the runtime as raw GBK bytes, so a Chinese expectation has to
// pass through Gbk() before it is compared.
std::string Caption(rt::ComponentRef ref) { return rt::ReadComponentProperty(ref, rt::kCaption).ToText().bytes(); }

// The ways a mouse can touch a label; the data table below pairs each with the number of steps it
// must cause.
enum class Gesture { Click, ReleaseOnly, PressInsideReleaseOutside, CtrlClick, DoubleClick, RightClick, Wheel };

// Sends one gesture to the label's centre. Events go out synchronously, so the caller can compare
// captions as soon as this returns.
void Perform(QWidget* label, Gesture gesture) {
    const QPoint inside = label->rect().center();
    switch (gesture) {
    case Gesture::Click: QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, inside); break;
    case Gesture::ReleaseOnly: QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, inside); break;
    // The release is still delivered to the label, but at a point left of and below its rectangle,
    // as when the mouse is held and dragged away. The label must look at the position itself to
    // ignore it.
    case Gesture::PressInsideReleaseOutside:
        QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, inside);
        QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(-10, label->height() + 10));
        break;
    case Gesture::CtrlClick: QTest::mouseClick(label, Qt::LeftButton, Qt::ControlModifier, inside); break;
    case Gesture::DoubleClick: {
        // Through the window, so the platform makes the double click of two
        // presses and two releases, as a real mouse does.
        QWidget* window = label->window();
        // A window's events carry window coordinates, so the label's centre is mapped first; Qt
        // then finds the widget under that point.
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, label->mapTo(window, inside));
        break;
    }
    case Gesture::RightClick: QTest::mouseClick(label, Qt::RightButton, Qt::NoModifier, inside); break;
    case Gesture::Wheel: {
        // An angle delta of 120 is one notch of an ordinary wheel, turned away from the user.
        QWheelEvent wheel(inside, label->mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(label, &wheel);
        break;
    }
    }
}

}  // namespace

Q_DECLARE_METATYPE(Gesture)

class SelectorsTest : public QObject {
    Q_OBJECT

private slots:
    // The second column counts steps from the starting caption and doubles as an index into the
    // caption arrays of the test. The double click has 2, so it must end on 标题顺序 and on B; a
    // gesture with 0 must leave the first captions standing.
    void labelStepsOnEachReleaseOverIt_data() {
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<int>("steps");
        QTest::newRow("click") << Gesture::Click << 1;
        QTest::newRow("release without a press") << Gesture::ReleaseOnly << 1;
        QTest::newRow("press inside, release outside") << Gesture::PressInsideReleaseOutside << 0;
        QTest::newRow("Ctrl held") << Gesture::CtrlClick << 1;
        QTest::newRow("double click steps twice") << Gesture::DoubleClick << 2;
        QTest::newRow("right button") << Gesture::RightClick << 0;
        QTest::newRow("wheel") << Gesture::Wheel << 0;
    }
    void labelStepsOnEachReleaseOverIt() {
        QFETCH(Gesture, gesture);
        QFETCH(int, steps);
        // Listed in stepping order with the start-up caption first, so modes[steps] is the caption
        // after that many steps. The arrays have three entries, which limits the table to two
        // steps.
        const char* modes[] = {"标题匹配", "完全匹配", "标题顺序"};
        const char* categories[] = {"所有分类", "A", "B"};
        DataFolder folder;
        // The index files are written before Program is built, because its constructor loads the
        // main window. The counter section between A and B must not turn up as a category.
        folder.writeCategoryIndex("[1]\r\n分类名称=A\r\n[系统信息]\r\n当前编号=2\r\n[2]\r\n分类名称=B\r\n");
        Program program(folder);

        Perform(Program::widget(kSearchModeLabel), gesture);
        QCOMPARE(Caption(kSearchModeLabel), Gbk(modes[steps]));
        Perform(Program::widget(kCategoryLabel), gesture);
        QCOMPARE(Caption(kCategoryLabel), Gbk(categories[steps]));
        // Stepping a selector must leave the keyboard focus where it was, so neither label may
        // take it, whatever the gesture.
        QVERIFY(!Program::widget(kCategoryLabel)->hasFocus());
        QVERIFY(!Program::widget(kSearchModeLabel)->hasFocus());
        QCOMPARE(Program::widget(kCategoryLabel)->focusPolicy(), Qt::NoFocus);
    }

    // With two categories the cycle has three entries, so the third click returns to 所有分类 and the
    // fourth starts over at A.
    void categoriesCycleBackToAll() {
        DataFolder folder;
        folder.writeCategoryIndex("[1]\r\n分类名称=A\r\n[系统信息]\r\n当前编号=2\r\n[2]\r\n分类名称=B\r\n");
        Program program(folder);
        QWidget* label = Program::widget(kCategoryLabel);
        for (const char* expected : {"A", "B", "所有分类", "A"}) {
            QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
            QCOMPARE(Caption(kCategoryLabel), Gbk(expected));
        }
    }

    // With no category file the cycle holds 所有分类 alone, so a click wraps onto the same entry. The
    // index counts from 1 and stays there, and the snippet, which has no category, is still
    // listed.
    void noCategoriesKeepsShowingAll() {
        DataFolder folder;
        folder.writeSnippetIndex("[1]\r\n代码名称=x\r\n");
        Program program(folder);
        QWidget* label = Program::widget(kCategoryLabel);
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        QCOMPARE(Caption(kCategoryLabel), Gbk("所有分类"));
        QCOMPARE(app::CategoryCycleIndex, 1);
        QCOMPARE(testsupport::ListItemData(kTitleList), std::vector<int>{1});
    }

    void everyChangeOfTheSearchTextRefreshes() {
        DataFolder folder;
        folder.writeCategoryIndex("[1]\r\n分类名称=A\r\n");
        folder.writeSnippetIndex(
            "[1]\r\n代码名称=ab\r\n代码分类=A\r\n[2]\r\n代码名称=b\r\n代码分类=A\r\n[3]\r\n代码名称=中文\r\n代码分类="
            "A\r\n");
        Program program(folder);
        QWidget* label = Program::widget(kCategoryLabel);
        // One click moves the selector from 所有分类 to A. All three snippets belong to A, so from
        // here the search text alone decides what is listed.
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        auto* box = qobject_cast<QLineEdit*>(Program::widget(kSearchBox));
        QVERIFY(box);
        box->setFocus();
        // Reads the list afresh at each call. The item data are the snippets' section numbers, so
        // {1, 2} means sections [1] and [2].
        const auto listed = [] { return testsupport::ListItemData(kTitleList); };

        // Only ab contains "a", and only it contains "ab", so the list stays at {1} while typing
        // and after the first Backspace. The second Backspace empties the box and brings all three
        // back.
        testsupport::Type(box, "a");
        QCOMPARE(listed(), std::vector<int>{1});
        testsupport::Type(box, "b");
        QCOMPARE(listed(), std::vector<int>{1});
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(listed(), std::vector<int>{1});
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(listed(), (std::vector<int>{1, 2, 3}));

        // Pasting changes the text without typed characters and must refresh too. The match is on
        // any part of the title: "b" finds both ab and b.
        QApplication::clipboard()->setText("b");
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(rt::ReadComponentProperty(kSearchBox, rt::kCaption).ToText().bytes(), std::string("b"));
        QCOMPARE(listed(), (std::vector<int>{1, 2}));
        // Undo takes the paste back, leaving the box empty, so the full list must return.
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(listed(), (std::vector<int>{1, 2, 3}));

        // Text still being composed in an input method is not yet part of the box's text, so the
        // list must not move until the commit. The committed 中 then matches 中文 alone.
        QInputMethodEvent preedit("zhong", {});
        QApplication::sendEvent(box, &preedit);
        QCOMPARE(listed(), (std::vector<int>{1, 2, 3}));
        QInputMethodEvent commit;
        commit.setCommitString("中");
        QApplication::sendEvent(box, &commit);
        QCOMPARE(rt::ReadComponentProperty(kSearchBox, rt::kCaption).ToText().bytes(), Gbk("中"));
        QCOMPARE(listed(), std::vector<int>{3});
    }
};

QTEST_MAIN(SelectorsTest)
#include "selectors_test.moc"
