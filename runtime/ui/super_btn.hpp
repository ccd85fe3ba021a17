// SuperBtn: a flat picture button. Its plate shows at the top-left with the
// caption centred over it; the hover plate and the light-grey caption show
// while the mouse is over it or it is held; while held, plate and caption
// move one pixel right and down beside a sunken edge. Never a focus
// rectangle, a sound or a tooltip.
#pragma once

#include <memory>

#include "runtime/ui/component.hpp"

namespace rt {

std::unique_ptr<Component> MakeSuperBtn(const ComponentRecord& record, const ComponentContext& context);

}  // namespace rt
