// Seams for the tests (private to the runtime and its tests; the program
// itself never calls these).
#pragma once

#include <QMessageBox>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rt {

// Replaces the form definitions carried inside the program with these (file
// name, JSON text) pairs at the next RuntimeStartup; UseProgramFormDefinitions
// goes back to the program's own.
void SetFormDefinitionsForTesting(std::vector<std::pair<std::string, std::string>> forms);
void UseProgramFormDefinitions();

// Called with every modal box of the runtime (ShowMessageBox and the error
// box of a runtime failure) once it is shown and modal, from within its own
// event loop; the hook answers it by clicking one of box.buttons(), or leaves
// it without an answer with box.reject(). Null: boxes wait for the user.
using ModalBoxHook = std::function<void(QMessageBox& box)>;
void SetModalBoxHookForTesting(ModalBoxHook hook);

// Closes every window without raising events, forgets the routines, the end
// routine and the loaded forms, and lets events flow again: a fresh runtime
// for the next test. Not to be called from within a routine.
void ResetRuntimeForTesting();

// The top-level widget of an open window, or null.
QWidget* OpenWindowForTesting(std::int32_t window);

}  // namespace rt
