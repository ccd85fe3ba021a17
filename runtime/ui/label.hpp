// Label: a caption on one line in a filled box, never wrapped and never
// elided (a caption too wide for the box is cut at both edges when centred).
// It never takes the focus.
#pragma once

#include <memory>

#include "runtime/ui/component.hpp"

namespace rt {

std::unique_ptr<Component> MakeLabel(const ComponentRecord& record, const ComponentContext& context);

}  // namespace rt
