// Filing the viewer's text as a snippet through SnippetWindow.
#include "save_snippet.hpp"

#include "ids.hpp"
#include "listed_sections.hpp"
#include "runtime/code_edit.hpp"
#include "runtime/codepage.hpp"
#include "runtime/components.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/lists.hpp"
#include "runtime/message_box.hpp"
#include "runtime/program.hpp"
#include "storage.hpp"
#include "texts.hpp"
#include "write_report.hpp"

namespace app {
namespace {

// Writes the title and the category chosen in SnippetWindow into the entry.
void WriteSnippetKeys(const rt::Text& section, WriteReport& report) {
    // Both values come from the controls of SnippetWindow, so that window must still be open when
    // this runs. Each write is reported separately: a failed title does not stop the category from
    // being written.
    const rt::Text title = rt::ReadComponentProperty(snippet_window::kTitleBox, rt::kCaption).ToText();
    report.CheckWrite(rt::WriteIniValue(SnippetIndexPath(), section, kSnippetTitleKey, title), SnippetIndexPath());
    const std::int32_t chosen = rt::ReadComponentProperty(snippet_window::kCategoryCombo, rt::kComboSelection).ToInt();
    const rt::Text category = rt::ComboBoxGetItemText(snippet_window::kCategoryCombo, chosen);
    report.CheckWrite(rt::WriteIniValue(SnippetIndexPath(), section, kSnippetCategoryKey, category),
                      SnippetIndexPath());
}

// Writes the viewer's text, read straight from the editing component, as the
// snippet's content; the user's clipboard is left alone.
void WriteSnippetContent(const rt::Text& section, WriteReport& report) {
    // The text is taken before the selection is collapsed to the start of the viewer.
    const rt::ByteBlock utf8 = rt::CodeEditGetText(main_window::kCodeViewer);
    rt::CodeEditSetSel(main_window::kCodeViewer, 0, 0);
    const rt::Text path = ContentFilePath(section);
    const rt::Text text = Utf8ToAnsiText(utf8);
    report.CheckWrite(rt::WriteFileBytes(path, rt::ToBytes(text)), path);
}

}  // namespace

// Converts in two steps through UTF-16, as the Windows functions offer no direct way between two
// code pages. Each step calls its function twice, first without a buffer to learn the size, then
// to fill a buffer of exactly that size. The lengths are passed explicitly, so no terminating zero
// is counted or stored. Empty input gives counts of 0 and an empty text.
rt::Text Utf8ToAnsiText(const rt::ByteBlock& utf8) {
    const auto length = static_cast<int>(utf8.size());
    const int units = rt::MultiByteToWideChar(rt::CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::u16string wide(static_cast<std::size_t>(units), u'\0');
    rt::MultiByteToWideChar(rt::CP_UTF8, 0, utf8.data(), length, wide.data(), units);
    const int bytes = rt::WideCharToMultiByte(rt::CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(bytes), '\0');
    rt::WideCharToMultiByte(rt::CP_ACP, 0, wide.data(), units, ansi.data(), bytes, nullptr, nullptr);
    return rt::Text(std::move(ansi));
}

void OnAddSnippetClicked() { rt::LoadWindow(kSnippetWindow, 0, false); }

// Fills the combo box afresh from the category index, so categories added since the window was
// last open appear, and then selects the first one.
void OnSnippetWindowCreated() {
    using namespace snippet_window;
    rt::ComboBoxClear(kCategoryCombo);
    ForEachCategory([](const rt::Text& name, std::int32_t id) { rt::ComboBoxAddItem(kCategoryCombo, name, id); });
    rt::WriteComponentProperty(kCategoryCombo, rt::kComboSelection, 0);
}

// Yes files the viewer's text under a new identifier; the other answer overwrites the entry
// selected in the title list. Both ways end in WriteSnippetContent, which needs the section that
// the branch has chosen.
void OnSaveSnippetClicked() {
    WriteReport report;
    const rt::Text folder = ContentFolderPath();
    // The folder must exist before WriteSnippetContent puts a file into it, so it is created on
    // the first save.
    if (!rt::FileExists(folder)) report.CheckFolder(rt::MakeDirectory(folder), folder);

    rt::Text section;
    if (rt::ShowMessageBox(kAskSaveSnippet, rt::MB_YESNO) == rt::IDYES) {
        // Until the entry and its counter are written, no other copy of the
        // program may choose an identifier.
        const rt::IniFileLock lock(SnippetIndexPath());
        const std::int32_t id = NewIdentifier(SnippetIndexPath(), kSnippetTitleKey, true);
        section = rt::ToText(id);
        WriteSnippetKeys(section, report);
        // The counter is written after the entry, and both happen under the lock. The lock ends
        // with this branch, so the content file is written without it.
        report.CheckWrite(rt::WriteIniValue(SnippetIndexPath(), kSystemInfoSection, kCounterKey, section),
                          SnippetIndexPath());
    } else {
        const std::int32_t selection = rt::ReadComponentProperty(main_window::kTitleList, rt::kListSelection).ToInt();
        if (selection == -1) {
            // With no row selected there is nothing to overwrite, but a failure to create the
            // folder is still told.
            report.ShowIfFailed();
            return;
        }
        section = ListedSection(TitleListSections, main_window::kTitleList, selection);
        WriteSnippetKeys(section, report);
    }
    WriteSnippetContent(section, report);
    report.ShowIfFailed();
}

}  // namespace app
