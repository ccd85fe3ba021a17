// Addressing components and their properties by number.
#pragma once

#include <cstdint>
#include <variant>

#include "runtime/text.hpp"

namespace rt {

// A (window, component) pair. A window's own properties (its title) are
// addressed with the window's own component id.
struct ComponentRef {
    std::int32_t window = 0;
    std::int32_t component = 0;
    friend bool operator==(const ComponentRef&, const ComponentRef&) = default;
};

enum PropertyIndex : std::int32_t {
    kLeft = 0,
    kTop = 1,
    kWidth = 2,
    kHeight = 3,
    kCaption = 8,            // caption, content or title
    kListSelection = 16,     // ListBox current selection
    kComboSelection = 19,    // ComboBox current selection
};

// A property's value: an integer or a text, by the property.
class PropertyValue {
public:
    PropertyValue(std::int32_t value) : value_(value) {}
    PropertyValue(Text value) : value_(std::move(value)) {}
    std::int32_t ToInt() const;
    Text ToText() const;

private:
    std::variant<std::int32_t, Text> value_;
};

PropertyValue ReadComponentProperty(ComponentRef ref, std::int32_t index);
void WriteComponentProperty(ComponentRef ref, std::int32_t index, const PropertyValue& value);

// Client-area size of an open window; 0 while it is minimised.
std::int32_t GetClientWidth(std::int32_t window);
std::int32_t GetClientHeight(std::int32_t window);

}  // namespace rt
