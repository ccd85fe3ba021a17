// MainWindow's layout, recomputed from the client size at every size change.
#include "layout.hpp"

#include <cmath>

#include "ids.hpp"
#include "runtime/components.hpp"

namespace app {
namespace {

using namespace main_window;

// Client size, asked afresh at each step that uses it.
double W() { return rt::GetClientWidth(kMainWindow); }
double H() { return rt::GetClientHeight(kMainWindow); }

// Properties are read as integers but returned as double, so that halves survive in the sums until
// Write cuts them off.
double Read(rt::ComponentRef ref, rt::PropertyIndex index) { return rt::ReadComponentProperty(ref, index).ToInt(); }

// Values are worked out in double precision and truncated toward zero.
void Write(rt::ComponentRef ref, rt::PropertyIndex index, double value) {
    rt::WriteComponentProperty(ref, index, static_cast<std::int32_t>(std::trunc(value)));
}

}  // namespace

// The order matters, because several steps read back a value that an earlier one has just written.
// For a client area of 800 by 600, the right groove becomes 598 high, which puts the bottom groove
// at 597; that one becomes 798 wide, which puts the right groove at 797.
void OnMainWindowResized() {
    using rt::kHeight, rt::kLeft, rt::kTop, rt::kWidth;
    Write(kBanner, kWidth, W() - 4);
    Write(kBannerRightCap, kLeft, W() - 2);
    Write(kPublisherText, kLeft, W() - Read(kPublisherText, kWidth) - 4);
    Write(kContactText, kLeft, W() - Read(kContactText, kWidth) - 4);
    Write(kLeftGroove, kHeight, H() - 2);
    Write(kRightGroove, kHeight, H() - 2);
    Write(kBottomGroove, kTop, Read(kRightGroove, kHeight) - 1);
    Write(kBottomGroove, kWidth, W() - 2);
    Write(kRightGroove, kLeft, Read(kBottomGroove, kWidth) - 1);
    Write(kButtonGroove, kWidth, W() - 4);
    Write(kTopGroove, kWidth, W() - 4);
    Write(kButtonGroove, kTop, H() - 50);
    Write(kAddButton, kTop, H() - 40);
    Write(kDeleteButton, kTop, H() - 40);
    Write(kManageButton, kTop, H() - 40);
    Write(kDeleteButton, kLeft, W() - Read(kDeleteButton, kWidth) - 8);
    // Centred: with a width of 801 and a button of 80, 400.5 - 40 gives 360.5, written as 360.
    Write(kManageButton, kLeft, W() / 2 - Read(kManageButton, kWidth) / 2);
    Write(kSearchBox, kWidth, W() - 10 - Read(kSearchModeLabel, kWidth) - Read(kCategoryLabel, kWidth));
    // Needs the groove's new top: at a height of 600 it is 550, which leaves the list 456.
    Write(kTitleList, kHeight, Read(kButtonGroove, kTop) - 94);
    Write(kCodeViewer, kWidth, Read(kSearchBox, kWidth));
    Write(kCodeViewer, kHeight, Read(kTitleList, kHeight));
}

}  // namespace app
