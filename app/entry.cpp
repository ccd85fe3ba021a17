/*
 * Brings the program up and keeps it running until the message loop ends. ProgramEntry first
 * registers the names under which the forms reach their handlers, then starts the runtime and
 * gives the globals their first values. The main window is loaded only after that, because its
 * creation handler already fills those globals and the title list.
 */
#include "entry.hpp"

#include "category_window.hpp"
#include "delete_snippet.hpp"
#include "globals.hpp"
#include "ids.hpp"
#include "layout.hpp"
#include "main_window.hpp"
#include "runtime/program.hpp"
#include "runtime/routines.hpp"
#include "save_snippet.hpp"
#include "selectors.hpp"
#include "show_snippet.hpp"

namespace app {

int ProgramEntry() {
    RegisterRoutines();
    rt::RuntimeStartup();
    InitGlobals();
    // Registered before the window loads, so the cleanup is in place before a handler can end the
    // program.
    rt::RegisterEndRoutine(FreeGlobals);
    rt::LoadStartupWindow(kMainWindow);
    rt::RunMessageLoop();
    return 0;
}

// The quoted names are what the forms bind, so renaming a handler means changing its string and
// the form together.
void RegisterRoutines() {
    rt::RegisterRoutine("OnMainWindowCreated", OnMainWindowCreated);
    rt::RegisterRoutine("OnMainWindowClosing", OnMainWindowClosing);
    rt::RegisterRoutine("OnMainWindowResized", OnMainWindowResized);
    rt::RegisterRoutine("OnSnippetSelected", OnSnippetSelected);
    rt::RegisterRoutine("OnCategoryLabelClicked", OnCategoryLabelClicked);
    rt::RegisterRoutine("OnSearchModeLabelClicked", OnSearchModeLabelClicked);
    rt::RegisterRoutine("OnSearchTextChanged", OnSearchTextChanged);
    rt::RegisterRoutine("OnAddSnippetClicked", OnAddSnippetClicked);
    rt::RegisterRoutine("OnDeleteSnippetClicked", OnDeleteSnippetClicked);
    rt::RegisterRoutine("OnManageCategoriesClicked", OnManageCategoriesClicked);
    rt::RegisterRoutine("OnSnippetWindowCreated", OnSnippetWindowCreated);
    rt::RegisterRoutine("OnSaveSnippetClicked", OnSaveSnippetClicked);
    rt::RegisterRoutine("LoadCategoryListBox", LoadCategoryListBox);
    rt::RegisterRoutine("OnSaveCategoryClicked", OnSaveCategoryClicked);
    rt::RegisterRoutine("OnDeleteCategoryClicked", OnDeleteCategoryClicked);
}

}  // namespace app
