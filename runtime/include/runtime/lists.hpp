// List-box and combo-box commands. No command here raises a selection event.
#pragma once

#include <cstdint>

#include "runtime/component_ref.hpp"
#include "runtime/text.hpp"

namespace rt {

void ListBoxClear(ComponentRef list);
// Appends an item; its index, or -1 when the list cannot take it.
std::int32_t ListBoxAddItem(ComponentRef list, const Text& text, std::int32_t itemData = 0);
// The item's data; -1 for an index out of range.
std::int32_t ListBoxGetItemData(ComponentRef list, std::int32_t index);

void ComboBoxClear(ComponentRef combo);
std::int32_t ComboBoxAddItem(ComponentRef combo, const Text& text, std::int32_t itemData = 0);
// The item's text; the empty text for an index out of range.
Text ComboBoxGetItemText(ComponentRef combo, std::int32_t index);

}  // namespace rt
