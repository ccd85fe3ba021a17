/*
 * A property value holds an integer or a text, and either can be read as the other.
 */
#include "runtime/properties.hpp"

namespace rt {

std::int32_t PropertyValue::ToInt() const {
    if (const auto* number = std::get_if<std::int32_t>(&value_)) return *number;
    return ToInteger(std::get<Text>(value_));
}

Text PropertyValue::ToText() const& {
    if (const auto* text = std::get_if<Text>(&value_)) return *text;
    // The qualifier is needed: a plain ToText would find this member.
    return rt::ToText(std::get<std::int32_t>(value_));
}

Text PropertyValue::ToText() && {
    if (auto* text = std::get_if<Text>(&value_)) return std::move(*text);
    return rt::ToText(std::get<std::int32_t>(value_));
}

}  // namespace rt
