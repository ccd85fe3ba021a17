// Seams for the tests. Only tests and benchmarks include this header; the
// program itself never calls these.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/ui/modal_box.hpp"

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
void SetModalBoxHookForTesting(ModalBoxHook hook);

// Closes every window without raising events, forgets the routines, the end
// routine and the loaded forms, and lets events flow again: a fresh runtime
// for the next test. Not to be called from within a routine.
void ResetRuntimeForTesting();

// Makes GetRunDirectory answer this folder (UTF-8) instead of the program
// file's own. An empty string restores the real folder.
void SetRunDirectoryForTesting(const std::string& utf8Folder);

// The top-level widget of an open window, or null.
QWidget* OpenWindowForTesting(std::int32_t window);

}  // namespace rt
