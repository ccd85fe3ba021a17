// PicBox: a skin piece. No border; its background colour, when it has one,
// is painted first, then its picture at natural size at the top-left or
// stretched over the whole box. Banner texts are placed on it.
#pragma once

#include <memory>

#include "runtime/ui/component.hpp"

namespace rt {

std::unique_ptr<Component> MakePicBox(const ComponentRecord& record, const ComponentContext& context);

}  // namespace rt
