// EditBox: a one-line edit field. Every change of its text raises
// EditTextChanged once: each key typed or deleted, a paste, an undo, an input
// method's finished composition, and each write of its content.
#pragma once

#include <memory>

#include "runtime/ui/component.hpp"

namespace rt {

std::unique_ptr<Component> MakeEditBox(const ComponentRecord& record, const ComponentContext& context);

}  // namespace rt
