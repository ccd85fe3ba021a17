// The section each row of a list was listed from, kept beside the list in
// the order of its rows. A row's ItemData is the identifier that ToInteger
// reads from the section name, and a name written by hand ("01",
// "4294967297", full-width digits) shares it with another entry: a handler
// acts on the row's own section, not on the decimal text of its ItemData.
#pragma once

#include <cstdint>

#include "runtime/components.hpp"
#include "runtime/text.hpp"

namespace app {

// Filled by RefreshSnippetList, row for row with the title list.
extern rt::TextArray TitleListSections;
// Filled by LoadCategoryListBox, row for row with the category window's list.
extern rt::TextArray CategoryListSections;

// Records the section of the row that ListBoxAddItem answered (-1: none).
void RecordListedSection(rt::TextArray& sections, std::int32_t row, const rt::Text& section);

// The section that a row of the list was listed from. For a row the record
// does not hold (-1 when nothing is selected), the decimal text of the
// list's ItemData there, as for any list: "-1".
rt::Text ListedSection(const rt::TextArray& sections, rt::ComponentRef list, std::int32_t row);

}  // namespace app
