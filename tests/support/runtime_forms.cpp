/*
 * Turns compact form descriptions into the JSON that the runtime loads, and supplies routines that
 * log each event they receive and give back a preset answer. A test names recorders in a form's
 * events, hands the forms over with UseForms, registers the recorders, and reads the log after the
 * events have run. The log and the answers are shared by the whole process, so they carry over
 * from one test to the next until ResetRecorders is called.
 */
#include "support/runtime_forms.hpp"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>
#include <utility>

#include "runtime/routines.hpp"
#include "runtime/testing/testing.hpp"

namespace testforms {
namespace {

QJsonArray Events(const std::vector<std::pair<int, QString>>& events) {
    QJsonArray list;
    for (const auto& [event, routine] : events) list.append(QJsonObject{{"event", event}, {"routine", routine}});
    return list;
}

std::array<rt::Answer, kRecorders>& Answers() {
    static std::array<rt::Answer, kRecorders> answers{};
    return answers;
}

// The slot is a template argument because a routine receives nothing but the event's arguments:
// each slot needs a function of its own that knows its number.
template <int Slot>
rt::Answer RecordEvent(const rt::EventArgs& args) {
    Log().push_back({Slot, args});
    return Answers()[Slot];
}

// The fold expands to one registration per slot. The names come from Recorder, the same function
// tests use in a form's events, so the two cannot drift apart.
template <int... Slots>
void RegisterAll(std::integer_sequence<int, Slots...>) {
    (rt::RegisterRoutine(Recorder(Slots).toStdString(), rt::Routine(&RecordEvent<Slots>)), ...);
}

}  // namespace

std::string ToJson(const Form& form) {
    QJsonObject settings{{"title", "test"},   {"width", form.width}, {"height", form.height},
                         {"centred", true},   {"border", "sizable"}, {"minButton", true},
                         {"maxButton", true}, {"escCloses", true},   {"background", QJsonArray{77, 77, 77}}};
    // insert replaces a value already under the key, so the form's own settings win: a "width"
    // given here even overrides form.width.
    for (auto it = form.settings.begin(); it != form.settings.end(); ++it) settings.insert(it.key(), it.value());
    QJsonArray components;
    for (const Comp& comp : form.components) {
        QJsonObject properties = comp.properties;
        // Goes into a copy, so the caller's Comp stays as it was; a "version" set by the test is
        // replaced.
        properties.insert("version", 1);
        components.append(QJsonObject{{"kind", comp.kind},
                                      {"id", comp.id},
                                      {"name", QStringLiteral("c%1").arg(comp.id)},
                                      {"parent", comp.parent},
                                      {"geometry", QJsonArray{comp.left, comp.top, comp.width, comp.height}},
                                      {"visible", comp.visible},
                                      {"enabled", true},
                                      {"tabStop", comp.tabStop},
                                      {"tabIndex", comp.tabIndex},
                                      {"events", Events(comp.events)},
                                      {"properties", properties}});
    }
    const QJsonObject root{{"format", 1},
                           {"id", form.id},
                           {"selfId", form.selfId},
                           {"name", QStringLiteral("Window%1").arg(form.id)},
                           {"settings", settings},
                           {"events", Events(form.events)},
                           {"components", components}};
    return QJsonDocument(root).toJson().toStdString();
}

void UseForms(const std::vector<Form>& forms) {
    std::vector<std::pair<std::string, std::string>> sources;
    // The source name follows the id, so form 1 becomes "window1.json"; forms used together need
    // different ids to get different names.
    for (const Form& form : forms) sources.emplace_back("window" + std::to_string(form.id) + ".json", ToJson(form));
    rt::SetFormDefinitionsForTesting(std::move(sources));
}

QString Recorder(int slot) { return QStringLiteral("Record%1").arg(slot); }

void RegisterRecorders() { RegisterAll(std::make_integer_sequence<int, kRecorders>()); }

std::vector<Record>& Log() {
    static std::vector<Record> log;
    return log;
}

std::vector<int> Slots() {
    std::vector<int> seen;
    for (const Record& record : Log()) seen.push_back(record.slot);
    return seen;
}

// The slot must lie in 0 to kRecorders - 1, as the array index is not checked.
void SetAnswer(int slot, rt::Answer answer) { Answers()[static_cast<std::size_t>(slot)] = answer; }

void ResetRecorders() {
    Log().clear();
    Answers().fill(rt::Answer::None);
}

}  // namespace testforms
