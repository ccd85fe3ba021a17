// The window templates: the form definitions carried inside the program,
// parsed and checked once at start-up, their bindings resolved to routines.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <cstdint>
#include <vector>

#include "runtime/ui/component.hpp"
#include "runtime/ui/routines.hpp"

namespace rt {

struct WindowSettings {
    QString title;
    int width = 0, height = 0;      // outer size, frame included
    int left = 0, top = 0;          // used when not centred
    bool centred = true;
    bool sizable = true;
    bool minButton = true, maxButton = true;
    QColor background;
    bool escCloses = false;
    bool taskbar = true;
};

// One event of the window or of a component, bound to its routine.
struct Binding {
    std::int32_t component = 0;     // the window's selfId for its own events
    std::int32_t event = 0;
    BoundRoutine routine;
};

struct WindowTemplate {
    QString source;                 // file name, for messages
    std::int32_t id = 0;
    std::int32_t selfId = 0;
    QString name;
    WindowSettings settings;
    std::vector<std::pair<std::int32_t, QString>> events;  // the window's own
    std::vector<ComponentRecord> components;               // stored order
    std::vector<Binding> bindings;  // filled when resolved
};

// Parses one form definition; on failure gives the reason in error.
bool ParseWindowTemplate(const QByteArray& json, WindowTemplate& out, QString& error);

// Parses every definition, checks ids across windows and resolves every
// binding through the routine registry. Gives the reason of the first fault.
struct FormSource {
    QString name;
    QByteArray bytes;
};
bool ReadWindowTemplates(const std::vector<FormSource>& sources,
                         std::vector<WindowTemplate>& out, QString& error);

// Start-up: the program's definitions (or the test's) read and resolved; a
// fault is the runtime failure of the form data.
void LoadWindowTemplates();
// The loaded template of a window, or null.
const WindowTemplate* FindWindowTemplate(std::int32_t window);
void ForgetWindowTemplates();

// Takes these definitions instead of the ones carried inside the program at
// the next load; UseEmbeddedFormSources goes back. For the tests' seam.
void UseFormSources(std::vector<FormSource> sources);
void UseEmbeddedFormSources();

}  // namespace rt
