// CategoryWindow: adding, renaming and deleting categories.
#include "category_window.hpp"

#include "globals.hpp"
#include "ids.hpp"
#include "listed_sections.hpp"
#include "runtime/components.hpp"
#include "runtime/ini.hpp"
#include "runtime/lists.hpp"
#include "runtime/message_box.hpp"
#include "runtime/program.hpp"
#include "storage.hpp"
#include "texts.hpp"
#include "write_report.hpp"

namespace app {

using namespace category_window;

// Opens the window without touching the index; its handlers below do the reading and writing.
void OnManageCategoriesClicked() { rt::LoadWindow(kCategoryWindow, 0, false); }

// Rebuilds the list from the category index. The list box and CategoryListSections are emptied
// together and refilled in one pass, so that a row and its recorded section stay in step; clearing
// just one would let a later rename or deletion act on a different section.
void LoadCategoryListBox() {
    rt::ListBoxClear(kCategoryList);
    CategoryListSections.clear();
    ForEachCategorySection([](const rt::Text& name, std::int32_t id, const rt::Text& section) {
        const std::int32_t row = rt::ListBoxAddItem(kCategoryList, name, id);
        RecordListedSection(CategoryListSections, row, section);
    });
}

// Yes files the text of the name box as a new category. The other answer renames the selected
// category, and writes nothing when no row is selected.
void OnSaveCategoryClicked() {
    WriteReport report;
    if (rt::ShowMessageBox(kAskSaveCategory, rt::MB_YESNO) == rt::IDYES) {
        // Until the entry and its counter are written, no other copy of the
        // program may choose an identifier.
        const rt::IniFileLock lock(CategoryIndexPath());
        const std::int32_t id = NewIdentifier(CategoryIndexPath(), kCategoryNameKey, false);
        const rt::Text name = rt::ReadComponentProperty(kNameBox, rt::kCaption).ToText();
        report.CheckWrite(rt::WriteIniValue(CategoryIndexPath(), rt::ToText(id), kCategoryNameKey, name),
                          CategoryIndexPath());
        // The counter takes the identifier just used: after a category is stored in section 12, it
        // holds 12.
        report.CheckWrite(rt::WriteIniValue(CategoryIndexPath(), kSystemInfoSection, kCounterKey, rt::ToText(id)),
                          CategoryIndexPath());
        // The main window's selector steps through this list in memory, so the new name is
        // reachable there without reading the index again.
        CategoryCycleList->push_back(name);
    } else {
        const std::int32_t selection = rt::ReadComponentProperty(kCategoryList, rt::kListSelection).ToInt();
        if (selection != -1) {
            const rt::Text section = ListedSection(CategoryListSections, kCategoryList, selection);
            const rt::Text name = rt::ReadComponentProperty(kNameBox, rt::kCaption).ToText();
            report.CheckWrite(rt::WriteIniValue(CategoryIndexPath(), section, kCategoryNameKey, name),
                              CategoryIndexPath());
        }
    }
    LoadCategoryListBox();
    report.ShowIfFailed();
}

void OnDeleteCategoryClicked() {
    WriteReport report;
    const std::int32_t selection = rt::ReadComponentProperty(kCategoryList, rt::kListSelection).ToInt();
    if (selection != -1) {
        // The section has to be looked up before LoadCategoryListBox below empties the record.
        const rt::Text section = ListedSection(CategoryListSections, kCategoryList, selection);
        // With no key given, the whole section goes, not just its name.
        report.CheckWrite(rt::WriteIniValue(CategoryIndexPath(), section), CategoryIndexPath());
    }
    LoadCategoryListBox();
    report.ShowIfFailed();
}

}  // namespace app
