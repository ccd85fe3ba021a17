// The seams, each over the runtime's own operation of its layer.
#include "runtime/testing/testing.hpp"

#include "runtime/storage/run_directory.hpp"
#include "runtime/ui/bindings.hpp"
#include "runtime/ui/delivery_gate.hpp"
#include "runtime/ui/forms.hpp"
#include "runtime/ui/program.hpp"
#include "runtime/ui/routines.hpp"
#include "runtime/ui/window.hpp"

namespace rt {

void SetFormDefinitionsForTesting(std::vector<std::pair<std::string, std::string>> forms) {
    std::vector<FormSource> sources;
    // The name is read as UTF-8, while the JSON text is copied byte for byte with no decoding
    // here. The order of the given pairs is kept.
    for (auto& [name, json] : forms) sources.push_back({QString::fromStdString(name), QByteArray::fromStdString(json)});
    UseFormSources(std::move(sources));
}

void UseProgramFormDefinitions() { UseEmbeddedFormSources(); }

void SetModalBoxHookForTesting(ModalBoxHook hook) { SetModalBoxHook(std::move(hook)); }

void ResetRuntimeForTesting() {
    // The windows go first and event delivery resumes last, so events flow again only once the old
    // windows, routines, templates, bindings and end routine have been dropped. Resuming earlier
    // could let an event meet half-cleared state.
    DestroyAllWindows();
    ForgetAllRoutines();
    ForgetWindowTemplates();
    ForgetBindings();
    ForgetEndRoutine();
    ResumeEventDelivery();
}

void SetRunDirectoryForTesting(const std::string& utf8Folder) { OverrideRunDirectory(utf8Folder); }

QWidget* OpenWindowForTesting(std::int32_t window) { return FindOpenWindow(window); }

}  // namespace rt
