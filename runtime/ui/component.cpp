#include "runtime/ui/component.hpp"

namespace rt {

// A kind without properties of its own answers none.
std::optional<PropertyValue> Component::readProperty(std::int32_t) const { return std::nullopt; }
bool Component::writeProperty(std::int32_t, const PropertyValue&) { return false; }

}  // namespace rt
