// MainWindow's layout follows the client size: the worked examples read back
// through the component properties, and the keyboard order of the window.
#include <QApplication>
#include <QTest>

#include "app/ids.hpp"
#include "runtime/components.hpp"
#include "support/program.hpp"

using namespace app::main_window;
using testsupport::DataFolder;
using testsupport::Program;

namespace {

// Reads one layout property as an integer through the runtime's property reader rather than from
// the Qt widget, so the checks below see the values the program itself would read.
int Get(rt::ComponentRef ref, rt::PropertyIndex index) { return rt::ReadComponentProperty(ref, index).ToInt(); }

// One row of expected positions and sizes for a single client size, which CheckLayout compares
// with the live components.
struct Expected {
    // The rows fill these members by position, so the order here and in every braced list below
    // must stay the same. For 700 x 473 the first three values mean banner width 696, cap left 698
    // and text left 408.
    int bannerWidth, capLeft, textLeft, sideHeight, bottomTop, bottomWidth, rightLeft, grooveWidth, grooveTop,
        buttonTop, deleteLeft, manageLeft, searchWidth, listHeight;
};

// Compares every expected value with its component. Some members serve two components: both side
// grooves share sideHeight, and the search box and the viewer share searchWidth. A mismatch ends
// the check at that line, so later values go unreported.
void CheckLayout(const Expected& e) {
    QCOMPARE(Get(kBanner, rt::kWidth), e.bannerWidth);
    QCOMPARE(Get(kBannerRightCap, rt::kLeft), e.capLeft);
    QCOMPARE(Get(kPublisherText, rt::kLeft), e.textLeft);
    QCOMPARE(Get(kContactText, rt::kLeft), e.textLeft);
    QCOMPARE(Get(kLeftGroove, rt::kHeight), e.sideHeight);
    QCOMPARE(Get(kRightGroove, rt::kHeight), e.sideHeight);
    QCOMPARE(Get(kBottomGroove, rt::kTop), e.bottomTop);
    QCOMPARE(Get(kBottomGroove, rt::kWidth), e.bottomWidth);
    QCOMPARE(Get(kRightGroove, rt::kLeft), e.rightLeft);
    QCOMPARE(Get(kButtonGroove, rt::kWidth), e.grooveWidth);
    QCOMPARE(Get(kTopGroove, rt::kWidth), e.grooveWidth);
    QCOMPARE(Get(kButtonGroove, rt::kTop), e.grooveTop);
    for (rt::ComponentRef button : {kAddButton, kDeleteButton, kManageButton})
        QCOMPARE(Get(button, rt::kTop), e.buttonTop);
    // The add button keeps its distance from the left edge at every client size, so it has no
    // member in Expected.
    QCOMPARE(Get(kAddButton, rt::kLeft), 8);
    QCOMPARE(Get(kDeleteButton, rt::kLeft), e.deleteLeft);
    QCOMPARE(Get(kManageButton, rt::kLeft), e.manageLeft);
    QCOMPARE(Get(kSearchBox, rt::kWidth), e.searchWidth);
    QCOMPARE(Get(kCodeViewer, rt::kWidth), e.searchWidth);
    QCOMPARE(Get(kTitleList, rt::kHeight), e.listHeight);
    QCOMPARE(Get(kCodeViewer, rt::kHeight), e.listHeight);
}

}  // namespace

// Lets QTest carry Expected in a data column. The macro has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Expected)

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheClientSize_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<Expected>("expected");
        // Most values are the client size less a constant: 700 - 4 = 696 for the banner, 473 - 144
        // = 329 for the lists. The manage button is centred: (700 - 138) / 2 = 281.
        QTest::newRow("700 x 473") << QSize(700, 473)
                                   << Expected{696, 698, 408, 471, 470, 698, 697, 696, 423, 433, 554, 281, 541, 329};
        // The odd width leaves half a pixel when centring: (683 - 138) / 2 = 272.5, which is cut
        // to 272.
        QTest::newRow("683 x 450") << QSize(683, 450)
                                   << Expected{679, 681, 391, 448, 447, 681, 680, 679, 400, 410, 537, 272, 524, 306};
        // Centring gives (137 - 138) / 2, which is 0 in integer division where rounding down would
        // give -1. The search width would be 137 - 159 = -22 and is held at 0, while left
        // positions such as -9 and -155 stay negative.
        QTest::newRow("137 wide: centre truncates toward zero")
            << QSize(137, 300) << Expected{133, 135, -155, 298, 297, 135, 134, 133, 250, 260, -9, 0, 0, 156};
    }
    void followsTheClientSize() {
        QFETCH(QSize, client);
        QFETCH(Expected, expected);
        DataFolder folder;
        Program program(folder);
        Program::window(app::kMainWindow)->resize(client);
        // Makes sure the window really took the requested width before any component is judged by
        // it.
        QCOMPARE(rt::GetClientWidth(app::kMainWindow), client.width());
        CheckLayout(expected);
    }

    void minimisingLaysOutForNothingAndRestoringGivesItBack() {
        DataFolder folder;
        Program program(folder);
        QWidget* window = Program::window(app::kMainWindow);
        window->resize(700, 473);
        window->showMinimized();
        // The window state may change only after events have run, so the test waits for the client
        // width to reach 0.
        QTRY_COMPARE(rt::GetClientWidth(app::kMainWindow), 0);
        // Sizes stop at 0 but positions go negative. The bottom groove's top is -1, not -3, which
        // fits side height less one: 471 - 1 = 470 when open, 0 - 1 = -1 here.
        CheckLayout({0, -2, -292, 0, -1, 0, -1, 0, -50, -40, -146, -69, 0, 0});
        window->showNormal();
        QTRY_COMPARE(rt::GetClientWidth(app::kMainWindow), 700);
        CheckLayout({696, 698, 408, 471, 470, 698, 697, 696, 423, 433, 554, 281, 541, 329});
    }

    void openedLaidOutForItsOwnClientSize() {
        DataFolder folder;
        Program program(folder);
        const int width = rt::GetClientWidth(app::kMainWindow);
        const int height = rt::GetClientHeight(app::kMainWindow);
        // Checks right and bottom edges without a fixed client size. With the 700 x 473 row the
        // edges are 700 - 4 = 696 and 473 - 51 = 422, one pixel above the button groove at 423.
        QCOMPARE(Get(kSearchBox, rt::kLeft) + Get(kSearchBox, rt::kWidth), width - 4);
        QCOMPARE(Get(kCodeViewer, rt::kTop) + Get(kCodeViewer, rt::kHeight), height - 51);
    }

    void tabVisitsTheSixInItsOrder() {
        DataFolder folder;
        Program program(folder);
        // Keyboard focus is only given inside the active window, and the keys below go to
        // QApplication::focusWidget().
        QApplication::setActiveWindow(Program::window(app::kMainWindow));
        // Holds five of the six stops. The viewer is checked after the loop, because Tab pressed
        // there types a tab instead of moving on.
        const rt::ComponentRef order[] = {kDeleteButton, kAddButton, kManageButton, kSearchBox, kTitleList};
        Program::widget(order[0])->setFocus();
        for (rt::ComponentRef expected : order) {
            QVERIFY(Program::hasFocus(expected));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(Program::hasFocus(kCodeViewer));
        Program::widget(kTitleList)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(Program::hasFocus(kSearchBox));
        // Going backwards from the first stop wraps round to the last, the viewer.
        Program::widget(kDeleteButton)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(Program::hasFocus(kCodeViewer));
    }

    void tabInTheViewerInsertsATab() {
        DataFolder folder;
        Program program(folder);
        QApplication::setActiveWindow(Program::window(app::kMainWindow));
        // Focus goes to the viewer's input widget, as that is where the key click has to arrive.
        Program::inputWidget(kCodeViewer)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The text is exactly one tab byte and focus has not moved, so the key was used up as
        // input.
        QCOMPARE(testsupport::ViewerBytes(kCodeViewer), std::string("\t"));
        QVERIFY(Program::hasFocus(kCodeViewer));
    }
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
