// A component's properties: their numbers, and a property's value.
#pragma once

#include <cstdint>
#include <utility>
#include <variant>

#include "runtime/text.hpp"

namespace rt {

enum PropertyIndex : std::int32_t {
    kLeft = 0,
    kTop = 1,
    kWidth = 2,
    kHeight = 3,
    kCaption = 8,          // caption, content or title
    kListSelection = 16,   // ListBox current selection
    kComboSelection = 19,  // ComboBox current selection
};

// A property's value: an integer or a text, by the property.
class PropertyValue {
public:
    PropertyValue(std::int32_t value) : value_(value) {}
    PropertyValue(Text value) : value_(std::move(value)) {}
    std::int32_t ToInt() const;
    Text ToText() const&;
    // A value read only to be turned into a text gives its own up.
    Text ToText() &&;

private:
    std::variant<std::int32_t, Text> value_;
};

}  // namespace rt
