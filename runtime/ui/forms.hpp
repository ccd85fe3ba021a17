// The window templates: the form definitions carried inside the program,
// parsed and checked once at start-up (bindings.hpp ties them to the
// program's routines and component kinds).
#pragma once

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace rt {

// The runtime failure of any fault in the form data.
inline constexpr char kFormDataFault[] = "载入窗口模板数据段出错!";

struct WindowSettings {
    QString title;
    int width = 0, height = 0;  // outer size, frame included
    int left = 0, top = 0;      // used when not centred
    bool centred = true;
    bool sizable = true;
    bool minButton = true, maxButton = true;
    QColor background;
    bool escCloses = false;
    bool taskbar = true;
};

// One component of a form definition.
struct ComponentRecord {
    QString kind;  // "Label", "EditBox", "ListBox", ...
    std::int32_t id = 0;
    QString name;             // unique within its window
    std::int32_t parent = 0;  // 0: the window's client area, else a component id
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool enabled = true;
    bool tabStop = false;
    int tabIndex = 0;
    std::vector<std::pair<std::int32_t, QString>> events;  // event number, routine name
    QJsonObject properties;                                // the kind's own settings; "version" inside
};

struct WindowTemplate {
    QString source;  // file name, for messages
    std::int32_t id = 0;
    std::int32_t selfId = 0;
    QString name;
    WindowSettings settings;
    std::vector<std::pair<std::int32_t, QString>> events;  // the window's own
    std::vector<ComponentRecord> components;               // stored order
};

// Parses one form definition; on failure gives the reason in error.
bool ParseWindowTemplate(const QByteArray& json, WindowTemplate& out, QString& error);

// Parses every definition and checks ids across windows. Gives the reason
// of the first fault.
struct FormSource {
    QString name;
    QByteArray bytes;
};
bool ReadWindowTemplates(const std::vector<FormSource>& sources, std::vector<WindowTemplate>& out, QString& error);

// Start-up: the program's definitions (or the test's) read; a fault is the
// runtime failure of the form data.
void LoadWindowTemplates();
// The loaded template of a window, or null.
const WindowTemplate* FindWindowTemplate(std::int32_t window);
const std::vector<WindowTemplate>& LoadedWindowTemplates();
void ForgetWindowTemplates();

// Takes these definitions instead of the ones carried inside the program at
// the next load; UseEmbeddedFormSources goes back. For the tests' seam.
void UseFormSources(std::vector<FormSource> sources);
void UseEmbeddedFormSources();

}  // namespace rt
