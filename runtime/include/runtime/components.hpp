// Addressing components and their properties by number.
#pragma once

#include <cstdint>

#include "runtime/component_ref.hpp"
#include "runtime/properties.hpp"

namespace rt {

PropertyValue ReadComponentProperty(ComponentRef ref, std::int32_t index);
void WriteComponentProperty(ComponentRef ref, std::int32_t index, const PropertyValue& value);

// Client-area size of an open window; 0 while it is minimised.
std::int32_t GetClientWidth(std::int32_t window);
std::int32_t GetClientHeight(std::int32_t window);

}  // namespace rt
