// Every component kind the form definitions may name, with its factory.
#pragma once

#include <QString>

#include <memory>

#include "runtime/ui/component.hpp"

namespace rt {

using ComponentFactory = std::unique_ptr<Component> (*)(const ComponentRecord& record, const ComponentContext& context);

// The kind's factory, or null for an unknown kind.
ComponentFactory FindComponentKind(const QString& kind);

}  // namespace rt
