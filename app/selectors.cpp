// The category and search-mode selectors and the search box: each change
// rebuilds the title list at once.
#include "selectors.hpp"

#include "globals.hpp"
#include "ids.hpp"
#include "runtime/components.hpp"
#include "snippet_list.hpp"
#include "texts.hpp"

namespace app {

using namespace main_window;

// Steps to the next category and wraps round: with three entries, index 3 becomes 4, exceeds the
// count and returns to 1, the entry for all categories. The caption is written before the refresh,
// because the refresh reads the category from it.
void OnCategoryLabelClicked() {
    CategoryCycleIndex = CategoryCycleIndex + 1;
    const auto count = static_cast<std::int32_t>(CategoryCycleList->size());
    if (count < CategoryCycleIndex) CategoryCycleIndex = 1;
    rt::WriteComponentProperty(kCategoryLabel, rt::kCaption, (*CategoryCycleList)[CategoryCycleIndex - 1]);
    RefreshSnippetListFromSelectors();
}

// The caption itself is the stored mode; no variable holds it. A caption that matches neither of
// the first two modes leads back to title matching, so the cycle always recovers.
void OnSearchModeLabelClicked() {
    const rt::Text mode = rt::ReadComponentProperty(kSearchModeLabel, rt::kCaption).ToText();
    if (mode == kModeTitleMatch) {
        rt::WriteComponentProperty(kSearchModeLabel, rt::kCaption, kModeFullMatch.text());
    } else if (mode == kModeFullMatch) {
        rt::WriteComponentProperty(kSearchModeLabel, rt::kCaption, kModeTitleOrder.text());
    } else {
        rt::WriteComponentProperty(kSearchModeLabel, rt::kCaption, kModeTitleMatch.text());
    }
    RefreshSnippetListFromSelectors();
}

void OnSearchTextChanged() { RefreshSnippetListFromSelectors(); }

}  // namespace app
