// The title list: rebuilt from the snippet index under the category, the
// search mode and the search text.
#include "snippet_list.hpp"

#include "ids.hpp"
#include "listed_sections.hpp"
#include "runtime/components.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/lists.hpp"
#include "storage.hpp"
#include "texts.hpp"

namespace app {

using namespace main_window;

namespace {

// Whether an entry passes the search test of the mode shown in the
// search-mode selector.
bool PassesSearchTest(const rt::Text& mode, const rt::Text& section, const rt::Text& search) {
    // Reached only with a non-empty search text. FindInText answers a position, or -1 for no
    // match, so a match at the very start still counts.
    if (mode == kModeTitleMatch) {
        const rt::Text title = rt::ReadIniValue(SnippetIndexPath(), section, kSnippetTitleKey);
        return rt::FindInText(title, search) != -1;
    }
    if (mode == kModeFullMatch) {
        // Opens the content file of the entry under test, so this mode costs one file read for
        // each entry of the chosen category.
        return rt::FindInText(ReadContentFile(section), search) != -1;
    }
    if (mode == kModeTitleOrder) {
        const rt::Text title = rt::ReadIniValue(SnippetIndexPath(), section, kSnippetTitleKey);
        return rt::LeftText(title, rt::GetTextLength(search)) != search;
    }
    // A caption that names none of the modes lets the entry through.
    return true;
}

}  // namespace

// Empties the list and its section record together, then refills both in index order, so that a
// row selected later leads back to its own section.
void RefreshSnippetList(const rt::Text& category, const rt::Text& search) {
    rt::ListBoxClear(kTitleList);
    TitleListSections.clear();
    const bool filtered = category != kAllCategories && !search.empty();
    ForEachEntry(SnippetIndexPath(), [&](const rt::Text& section) {
        if (filtered) {
            const rt::Text entryCategory = rt::ReadIniValue(SnippetIndexPath(), section, kSnippetCategoryKey);
            // Comparing the category first spares entries of other categories the search test, and
            // with it the reading of their content files.
            if (entryCategory != category) return;
            const rt::Text mode = rt::ReadComponentProperty(kSearchModeLabel, rt::kCaption).ToText();
            if (!PassesSearchTest(mode, section, search)) return;
        }
        const rt::Text title = rt::ReadIniValue(SnippetIndexPath(), section, kSnippetTitleKey);
        // ItemData carries the section name as a number, which the delete handler tests for being
        // at least 1; the exact name goes into the record below.
        const std::int32_t row = rt::ListBoxAddItem(kTitleList, title, rt::ToInteger(section));
        RecordListedSection(TitleListSections, row, section);
    });
}

}  // namespace app

namespace app {

// The captions are the only source of the two filters, so a handler that changes one must write it
// before calling this.
void RefreshSnippetListFromSelectors() {
    const rt::Text category = rt::ReadComponentProperty(kCategoryLabel, rt::kCaption).ToText();
    const rt::Text search = rt::ReadComponentProperty(kSearchBox, rt::kCaption).ToText();
    RefreshSnippetList(category, search);
}

}  // namespace app
