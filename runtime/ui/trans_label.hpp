// TransLabel: draws only its caption, on one line, in its colour; it has no
// background of its own, so whatever lies beneath (the banner) shows through.
#pragma once

#include <memory>

#include "runtime/ui/component.hpp"

namespace rt {

std::unique_ptr<Component> MakeTransLabel(const ComponentRecord& record, const ComponentContext& context);

}  // namespace rt
