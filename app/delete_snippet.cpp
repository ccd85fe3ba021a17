// Deleting the snippet selected in the title list.
#include "delete_snippet.hpp"

#include "ids.hpp"
#include "listed_sections.hpp"
#include "runtime/code_edit.hpp"
#include "runtime/components.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/lists.hpp"
#include "runtime/message_box.hpp"
#include "snippet_list.hpp"
#include "storage.hpp"
#include "texts.hpp"
#include "write_report.hpp"

namespace app {

using namespace main_window;

void OnDeleteSnippetClicked() {
    if (rt::ShowMessageBox(kAskDeleteSnippet, rt::MB_YESNO) != rt::IDYES) return;
    const std::int32_t selection = rt::ReadComponentProperty(kTitleList, rt::kListSelection).ToInt();
    const std::int32_t id = rt::ListBoxGetItemData(kTitleList, selection);
    if (id < 1) {
        rt::CodeEditClearAll(kCodeViewer);
        return;
    }
    const rt::Text section = ListedSection(TitleListSections, kTitleList, selection);
    WriteReport report;
    const bool entryDeleted = rt::WriteIniValue(SnippetIndexPath(), section);
    report.CheckWrite(entryDeleted, SnippetIndexPath());
    // An entry that is still listed keeps its text: removing the content of a
    // snippet whose section could not be deleted would lose it, and so would
    // removing the one that a second section of the same name, listed now
    // that the first is gone, still names.
    if (entryDeleted && !IsListed(SnippetIndexPath(), section)) {
        const rt::Text content = ContentFilePath(section);
        report.CheckRemoval(rt::RemoveFile(content), content);
    }
    RefreshSnippetListFromSelectors();
    report.ShowIfFailed();
}

}  // namespace app
