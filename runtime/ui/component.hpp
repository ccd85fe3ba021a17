// The base of every component kind (private to the runtime: it speaks Qt).
// A kind wraps one widget; the framework places it, gives it its geometry and
// its generic mouse, key and focus events, and asks the kind for the
// properties and events that are its own.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "runtime/properties.hpp"
#include "runtime/routines.hpp"
#include "runtime/ui/forms.hpp"

namespace rt {

// What a component is given when it is built.
struct ComponentContext {
    QWidget* parent = nullptr;  // the widget it is placed on
    // Raises one of the kind's own events through the window's bindings;
    // gives the routine's answer (Answer::None when nothing is bound).
    std::function<Answer(std::int32_t event, const EventArgs&)> raise;
};

class Component {
public:
    virtual ~Component() = default;
    // The widget that carries the geometry and takes the generic events.
    virtual QWidget* widget() = 0;
    // The widget child components are placed on (a PicBox carries labels).
    virtual QWidget* container() { return widget(); }
    // The kind's own properties (8 and up); nullopt when it has none of that
    // number.
    virtual std::optional<PropertyValue> readProperty(std::int32_t index) const;
    // False when the kind has no such property.
    virtual bool writeProperty(std::int32_t index, const PropertyValue& value);
    // Whether the framework should deliver generic events from this widget
    // (e.g. the code viewer's inner viewport); by default widget() alone.
    virtual QWidget* eventSource() { return widget(); }
};

}  // namespace rt
