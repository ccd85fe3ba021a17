// How the program names a component.
#pragma once

#include <cstdint>

namespace rt {

// A (window, component) pair. A window's own properties (its title) are
// addressed with the window's own component id.
struct ComponentRef {
    std::int32_t window = 0;
    std::int32_t component = 0;
    friend bool operator==(const ComponentRef&, const ComponentRef&) = default;
};

}  // namespace rt
