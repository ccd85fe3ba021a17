/*
 * Keeps, for each list, the section names behind its rows, so that handlers can turn a selected
 * row back into the index entry it came from.
 */
#include "listed_sections.hpp"

#include "runtime/lists.hpp"

namespace app {

rt::TextArray TitleListSections;
rt::TextArray CategoryListSections;

void RecordListedSection(rt::TextArray& sections, std::int32_t row, const rt::Text& section) {
    if (row < 0) return;
    const auto at = static_cast<std::size_t>(row);
    // Rows come one after the other as a list is filled.
    if (at == sections.size()) {
        sections.push_back(section);
        return;
    }
    // A row past the end leaves empty texts between: row 4 after two records gives five elements,
    // with 2 and 3 empty.
    if (at > sections.size()) sections.resize(at + 1);
    sections.set(at, section);
}

rt::Text ListedSection(const rt::TextArray& sections, rt::ComponentRef list, std::int32_t row) {
    if (row >= 0 && static_cast<std::size_t>(row) < sections.size()) return sections[static_cast<std::size_t>(row)];
    return rt::ToText(rt::ListBoxGetItemData(list, row));
}

}  // namespace app
