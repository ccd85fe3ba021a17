// The four values that outlive every event.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/text.hpp"

namespace app {

extern rt::Text ProgramName;
extern rt::Text VersionText;
// None until InitGlobals gives it its empty first value.
extern std::optional<rt::TextArray> CategoryCycleList;
// The 1-based index of the element that the category selector shows.
extern std::int32_t CategoryCycleIndex;

void InitGlobals();
void FreeGlobals();

}  // namespace app
