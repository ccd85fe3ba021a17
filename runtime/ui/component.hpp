// The base of every component kind (private to the runtime: it speaks Qt).
// A kind wraps one widget; the framework places it, gives it its geometry and
// its generic mouse, key and focus events, and asks the kind for the
// properties and events that are its own.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/properties.hpp"
#include "runtime/routines.hpp"

namespace rt {

// One component of a form definition.
struct ComponentRecord {
    QString kind;                 // "Label", "EditBox", "ListBox", ...
    std::int32_t id = 0;
    QString name;                 // unique within its window
    std::int32_t parent = 0;      // 0: the window's client area, else a component id
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool enabled = true;
    bool tabStop = false;
    int tabIndex = 0;
    std::vector<std::pair<std::int32_t, QString>> events;  // event number, routine name
    QJsonObject properties;       // the kind's own settings; "version" inside
};

// What a component is given when it is built.
struct ComponentContext {
    QWidget* parent = nullptr;    // the widget it is placed on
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
