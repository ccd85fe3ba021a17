/*
 * Builds a table from window id to the event bindings of that window, and answers lookups from it.
 * Loading resolves the templates one by one: component kinds are checked first, then each event
 * name is looked up among the routines. The first fault empties the table and raises a runtime
 * failure, so the routines must be registered before loading.
 */
#include "runtime/ui/bindings.hpp"

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "runtime/failure.hpp"
#include "runtime/ui/component_kinds.hpp"

namespace rt {
namespace {

std::map<std::int32_t, std::vector<Binding>>& Loaded() {
    static std::map<std::int32_t, std::vector<Binding>> bindings;
    return bindings;
}

// The message counts components from 1, and a template without a source is called "form".
bool KindsExist(const WindowTemplate& form, QString& error) {
    const QString where = form.source.isEmpty() ? QStringLiteral("form") : form.source;
    for (std::size_t i = 0; i < form.components.size(); ++i) {
        const ComponentRecord& record = form.components[i];
        if (FindComponentKind(record.kind) != nullptr) continue;
        error = QStringLiteral("%1 component %2: unknown kind \"%3\"").arg(where).arg(i + 1).arg(record.kind);
        return false;
    }
    return true;
}

}  // namespace

bool ResolveBindings(const WindowTemplate& form, std::vector<Binding>& out, QString& error) {
    out.clear();
    if (!KindsExist(form, error)) return false;
    // Shared by the window's events and its components', so the same event number may recur under
    // different ids but not under one.
    std::set<std::pair<std::int32_t, std::int32_t>> bound;
    const auto once = [&](std::int32_t component, std::int32_t event) {
        if (bound.emplace(component, event).second) return true;
        error = QStringLiteral("%1: event %2 of %3 bound twice").arg(form.source).arg(event).arg(component);
        return false;
    };
    // The duplicate test runs before the lookup, so a repeated event is reported as such even if
    // its routine is unknown too. On failure, out keeps the bindings made so far.
    const auto bind = [&](std::int32_t component, const std::pair<std::int32_t, QString>& event) {
        if (!once(component, event.first)) return false;
        const std::optional<BoundRoutine> routine = FindRoutine(event.second.toStdString());
        if (!routine) {
            error = QStringLiteral("%1: no routine \"%2\" for event %3 of %4")
                        .arg(form.source, event.second)
                        .arg(event.first)
                        .arg(component);
            return false;
        }
        out.push_back({component, event.first, *routine});
        return true;
    };
    for (const auto& event : form.events)
        if (!bind(form.selfId, event)) return false;
    for (const ComponentRecord& record : form.components)
        for (const auto& event : record.events)
            if (!bind(record.id, event)) return false;
    return true;
}

void LoadBindings() {
    Loaded().clear();
    for (const WindowTemplate& form : LoadedWindowTemplates()) {
        std::vector<Binding> bindings;
        QString error;
        if (!ResolveBindings(form, bindings, error)) {
            // Drops the windows already resolved, so no partly filled table is left when the
            // failure is raised.
            Loaded().clear();
            // As for the templates: the box names the fault's kind, standard
            // error the detail.
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            RuntimeFailure(0, kFormDataFault);
        }
        Loaded().emplace(form.id, std::move(bindings));
    }
}

const std::vector<Binding>& BindingsOf(std::int32_t window) {
    // Static, so that the reference returned for an unknown window stays valid after the call.
    static const std::vector<Binding> none;
    const auto found = Loaded().find(window);
    return found == Loaded().end() ? none : found->second;
}

// Ends the life of the lists BindingsOf has handed out by reference, as a new load does; callers
// must not hold them across either.
void ForgetBindings() { Loaded().clear(); }

}  // namespace rt
