#include "listed_sections.hpp"

#include "runtime/lists.hpp"

namespace app {

rt::TextArray TitleListSections;
rt::TextArray CategoryListSections;

void RecordListedSection(rt::TextArray& sections, std::int32_t row, const rt::Text& section) {
    if (row < 0) return;
    if (static_cast<std::size_t>(row) >= sections.size()) sections.resize(static_cast<std::size_t>(row) + 1);
    sections.set(static_cast<std::size_t>(row), section);
}

rt::Text ListedSection(const rt::TextArray& sections, rt::ComponentRef list, std::int32_t row) {
    if (row >= 0 && static_cast<std::size_t>(row) < sections.size()) return sections[static_cast<std::size_t>(row)];
    return rt::ToText(rt::ListBoxGetItemData(list, row));
}

}  // namespace app
