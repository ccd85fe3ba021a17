// The registry behind RegisterRoutine: names to routines.
#include "runtime/routines.hpp"
#include "runtime/ui/routines.hpp"

#include <map>
#include <string>

namespace rt {
namespace {

std::map<std::string, BoundRoutine, std::less<>>& Registry() {
    static std::map<std::string, BoundRoutine, std::less<>> registry;
    return registry;
}

void Register(std::string_view name, BoundRoutine routine) {
    auto& registry = Registry();
    if (auto found = registry.find(name); found != registry.end())
        found->second = routine;
    else
        registry.emplace(std::string(name), routine);
}

}  // namespace

void RegisterRoutine(std::string_view name, Routine routine) {
    if (routine != nullptr) Register(name, BoundRoutine(routine));
}

void RegisterRoutine(std::string_view name, PlainRoutine routine) {
    if (routine != nullptr) Register(name, BoundRoutine(routine));
}

std::optional<BoundRoutine> FindRoutine(std::string_view name) {
    const auto& registry = Registry();
    if (auto found = registry.find(name); found != registry.end()) return found->second;
    return std::nullopt;
}

void ForgetAllRoutines() { Registry().clear(); }

}  // namespace rt
