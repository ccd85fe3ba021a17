// Reading the form definitions (forms/FORMAT.md) into window templates.
#include "runtime/ui/forms.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "runtime/failure.hpp"
#include "runtime/ui/embedded.hpp"
#include "runtime/ui/qt_text.hpp"

namespace rt {
namespace {

// The one store of loaded forms. As a local static it is built on first use, so it does not depend
// on the order in which other statics are set up.
std::vector<WindowTemplate>& Loaded() {
    static std::vector<WindowTemplate> templates;
    return templates;
}

// Without a value the embedded files are used; an empty list is a value too and means no forms at
// all.
std::optional<std::vector<FormSource>>& TestSources() {
    static std::optional<std::vector<FormSource>> sources;
    return sources;
}

// Reads JSON values strictly: a key of the wrong type is a fault, a missing
// key takes its default unless it is required.
class Reader {
public:
    // Keeps references to the object and the error text, so both must outlive the reader. The
    // place is copied, as callers pass temporaries.
    Reader(const QJsonObject& object, QString where, QString& error)
        : object_(object), where_(std::move(where)), error_(error) {}

    // Without a fallback the key is required: a missing one is not a double and ends in fail.
    bool integer(const char* key, int& out, std::optional<int> fallback = std::nullopt) {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined() && fallback) {
            out = *fallback;
            return true;
        }
        const double number = value.toDouble(std::nan(""));
        // JSON numbers arrive as doubles, so 3.0 passes and 2.5 fails. The range is tested before
        // the cast, since casting a double that does not fit an int is undefined.
        if (!value.isDouble() || std::floor(number) != number || number < std::numeric_limits<std::int32_t>::min() ||
            number > std::numeric_limits<std::int32_t>::max())
            return fail(key, "an integer");
        out = static_cast<int>(number);
        return true;
    }

    // Unlike integer and text, this has no required form: a missing key takes the fallback.
    bool boolean(const char* key, bool& out, bool fallback) {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined()) {
            out = fallback;
            return true;
        }
        if (!value.isBool()) return fail(key, "true or false");
        out = value.toBool();
        return true;
    }

    bool text(const char* key, QString& out, std::optional<QString> fallback = std::nullopt) {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined() && fallback) {
            out = *fallback;
            return true;
        }
        if (!value.isString()) return fail(key, "a text");
        out = value.toString();
        return true;
    }

    // An optional array that is missing comes out empty, so callers can loop over it without a
    // test.
    bool array(const char* key, QJsonArray& out, bool required) {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined() && !required) {
            out = {};
            return true;
        }
        if (!value.isArray()) return fail(key, "an array");
        out = value.toArray();
        return true;
    }

    bool object(const char* key, QJsonObject& out, bool required) {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined() && !required) {
            out = {};
            return true;
        }
        if (!value.isObject()) return fail(key, "an object");
        out = value.toObject();
        return true;
    }

    // Returns false so that callers can report and leave in one statement. A bad width in a form
    // called main.json reads: main.json settings: "width" must be an integer.
    bool fail(const char* key, const char* expected) {
        error_ = QStringLiteral("%1: \"%2\" must be %3").arg(where_, QLatin1String(key), QLatin1String(expected));
        return false;
    }

private:
    const QJsonObject& object_;
    QString where_;
    QString& error_;
};

// Serves windows and components alike. Events are appended in the order of the list, and the first
// fault stops the reading, with the earlier ones already in out.
bool ReadEvents(const QJsonArray& list, const QString& where, std::vector<std::pair<std::int32_t, QString>>& out,
                QString& error) {
    for (const QJsonValue& entry : list) {
        if (!entry.isObject()) {
            error = where + QStringLiteral(": every event must be an object");
            return false;
        }
        const QJsonObject object = entry.toObject();
        Reader reader(object, where, error);
        int event = 0;
        QString routine;
        if (!reader.integer("event", event) || !reader.text("routine", routine)) return false;
        // The reader accepts an empty string as a text, so the name needs its own test.
        if (routine.isEmpty()) return reader.fail("routine", "a routine's name");
        out.emplace_back(event, routine);
    }
    return true;
}

bool ReadSettings(const QJsonObject& object, const QString& where, WindowSettings& out, QString& error) {
    Reader reader(object, where + QStringLiteral(" settings"), error);
    QString border;
    // The chain stops at the first false, so the error names the first faulty key. Only width and
    // height have no fallback and must be present.
    if (!reader.text("title", out.title, QString()) || !reader.integer("width", out.width) ||
        !reader.integer("height", out.height) || !reader.integer("left", out.left, 0) ||
        !reader.integer("top", out.top, 0) || !reader.boolean("centred", out.centred, true) ||
        !reader.text("border", border, QStringLiteral("sizable")) ||
        !reader.boolean("minButton", out.minButton, true) || !reader.boolean("maxButton", out.maxButton, true) ||
        !reader.boolean("escCloses", out.escCloses, false) || !reader.boolean("taskbar", out.taskbar, true))
        return false;
    if (border != QLatin1String("sizable") && border != QLatin1String("fixed"))
        return reader.fail("border", "\"sizable\" or \"fixed\"");
    out.sizable = border == QLatin1String("sizable");
    if (out.width < 0 || out.height < 0) return reader.fail("width", "a size of 0 or more");
    out.background = ColourFromJson(object.value(QLatin1String("background")), QColor());
    return true;
}

bool ReadComponent(const QJsonValue& entry, const QString& where, ComponentRecord& out, QString& error) {
    if (!entry.isObject()) {
        error = where + QStringLiteral(": every component must be an object");
        return false;
    }
    const QJsonObject object = entry.toObject();
    Reader reader(object, where, error);
    QJsonArray geometry, events;
    if (!reader.text("kind", out.kind) || !reader.integer("id", out.id) || !reader.text("name", out.name, QString()) ||
        !reader.integer("parent", out.parent, 0) || !reader.array("geometry", geometry, true) ||
        !reader.boolean("visible", out.visible, true) || !reader.boolean("enabled", out.enabled, true) ||
        !reader.boolean("tabStop", out.tabStop, false) || !reader.integer("tabIndex", out.tabIndex, 0) ||
        !reader.array("events", events, false) || !reader.object("properties", out.properties, false))
        return false;
    // Follows the order of the JSON array: [10, 20, 300, 40] gives left 10, top 20, width 300 and
    // height 40.
    int* const place[] = {&out.left, &out.top, &out.width, &out.height};
    if (geometry.size() != 4) return reader.fail("geometry", "[left, top, width, height]");
    for (int i = 0; i < 4; ++i) {
        const double number = geometry[i].toDouble(std::nan(""));
        // Whole numbers from -32767 to 32767 pass. The test comes before the cast, so the cast
        // cannot overflow.
        if (!geometry[i].isDouble() || std::floor(number) != number || std::fabs(number) > 32767)
            return reader.fail("geometry", "[left, top, width, height] in pixels");
        *place[i] = static_cast<int>(number);
    }
    // The loop allows negative numbers for the sake of left and top, so the sizes are tested again
    // here.
    if (out.width < 0 || out.height < 0) return reader.fail("geometry", "a size of 0 or more");
    return ReadEvents(events, where, out.events, error);
}

// Ids unique (the window's own id among them), every parent present, and no
// component its own ancestor.
bool CheckComponentTree(const WindowTemplate& form, QString& error) {
    // Maps each component's id to its parent's id, where 0 means it has no parent component.
    std::map<std::int32_t, std::int32_t> parentOf;
    for (const ComponentRecord& record : form.components) {
        // emplace leaves an existing key alone and reports false, which reveals a second use of
        // the id.
        if (record.id == form.selfId || !parentOf.emplace(record.id, record.parent).second) {
            error = QStringLiteral("%1: duplicate component id %2").arg(form.source).arg(record.id);
            return false;
        }
    }
    // A second pass, once the map is complete, lets a component name a parent that is listed after
    // it.
    for (const ComponentRecord& record : form.components) {
        std::set<std::int32_t> seen{record.id};
        // Climbs until it meets 0. If 5 lies in 3 and 3 in 5, the walk from 5 adds 3, comes back
        // to 5 and is refused by the set; without the set it would never end.
        for (std::int32_t parent = record.parent; parent != 0; parent = parentOf[parent]) {
            // Must precede the loop's parentOf[parent], which would insert a missing id with
            // parent 0 and hide the fault. The window's own id is not in the map either, so
            // top-level components name 0 as their parent.
            if (!parentOf.contains(parent)) {
                error = QStringLiteral("%1: component %2 has no parent %3").arg(form.source).arg(record.id).arg(parent);
                return false;
            }
            if (!seen.insert(parent).second) {
                error = QStringLiteral("%1: component %2 lies inside itself").arg(form.source).arg(record.id);
                return false;
            }
        }
    }
    return true;
}

// Test sources replace the embedded ones entirely; the two are never mixed.
std::vector<FormSource> ProgramSources() {
    if (TestSources()) return *TestSources();
    std::vector<FormSource> sources;
    for (const EmbeddedFile& file : EmbeddedFiles()) {
        const QString name = QString::fromUtf8(file.name);
        // Other embedded files, such as pictures, are passed over. The suffix is compared with its
        // case.
        if (!name.endsWith(QLatin1String(".json"))) continue;
        sources.push_back(
            {name, QByteArray(reinterpret_cast<const char*>(file.data), static_cast<qsizetype>(file.size))});
    }
    return sources;
}

}  // namespace

// The caller sets out.source beforehand, since error messages use it to name the form. When the
// result is false, out may be partly filled and must not be used.
bool ParseWindowTemplate(const QByteArray& json, WindowTemplate& out, QString& error) {
    const QString where = out.source.isEmpty() ? QStringLiteral("form") : out.source;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error = QStringLiteral("%1: not a JSON object (%2)").arg(where, parseError.errorString());
        return false;
    }
    const QJsonObject root = document.object();
    Reader reader(root, where, error);
    int format = 0;
    QJsonObject settings;
    QJsonArray events, components;
    if (!reader.integer("format", format) || !reader.integer("id", out.id) || !reader.integer("selfId", out.selfId) ||
        !reader.text("name", out.name, QString()) || !reader.object("settings", settings, true) ||
        !reader.array("events", events, false) || !reader.array("components", components, false))
        return false;
    // Tested before the settings, events and components are interpreted, so a form of another
    // format is refused for that reason first.
    if (format != 1) return reader.fail("format", "1");
    if (!ReadSettings(settings, where, out.settings, error) || !ReadEvents(events, where, out.events, error))
        return false;
    out.components.clear();
    for (const QJsonValue& entry : components) {
        ComponentRecord record;
        // Counts from 1: the first component is reported as "component 1".
        const QString place = QStringLiteral("%1 component %2").arg(where).arg(out.components.size() + 1);
        if (!ReadComponent(entry, place, record, error)) return false;
        out.components.push_back(std::move(record));
    }
    // Comes last because it needs the complete list of components.
    return CheckComponentTree(out, error);
}

// Stops at the first fault, leaving in out the forms read before it.
bool ReadWindowTemplates(const std::vector<FormSource>& sources, std::vector<WindowTemplate>& out, QString& error) {
    out.clear();
    std::set<std::int32_t> ids;
    for (const FormSource& source : sources) {
        WindowTemplate form;
        form.source = source.name;
        if (!ParseWindowTemplate(source.bytes, form, error)) return false;
        // The ids must be unique across all sources, as FindWindowTemplate returns the first
        // match.
        if (!ids.insert(form.id).second) {
            error = QStringLiteral("%1: duplicate window id %2").arg(source.name).arg(form.id);
            return false;
        }
        out.push_back(std::move(form));
    }
    return true;
}

void LoadWindowTemplates() {
    QString error;
    if (!ReadWindowTemplates(ProgramSources(), Loaded(), error)) {
        // Drops the forms read before the fault, so no partial set can be found while the failure
        // is being reported.
        Loaded().clear();
        // The box names only the fault's kind; the detail is for whoever
        // reads standard error.
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        RuntimeFailure(0, kFormDataFault);
    }
}

// The pointer leads into the store itself: loading again or ForgetWindowTemplates makes it
// invalid. An unknown id gives null.
const WindowTemplate* FindWindowTemplate(std::int32_t window) {
    for (const WindowTemplate& form : Loaded())
        if (form.id == window) return &form;
    return nullptr;
}

const std::vector<WindowTemplate>& LoadedWindowTemplates() { return Loaded(); }

void ForgetWindowTemplates() { Loaded().clear(); }

// Takes effect at the next LoadWindowTemplates; forms already loaded stay as they are.
void UseFormSources(std::vector<FormSource> sources) { TestSources() = std::move(sources); }

void UseEmbeddedFormSources() { TestSources().reset(); }

}  // namespace rt
