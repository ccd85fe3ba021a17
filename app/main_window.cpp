// MainWindow's start-up set-up and its end.
#include "main_window.hpp"

#include <cmath>

#include "globals.hpp"
#include "ids.hpp"
#include "literal.hpp"
#include "runtime/code_edit.hpp"
#include "runtime/components.hpp"
#include "runtime/program.hpp"
#include "snippet_list.hpp"
#include "storage.hpp"
#include "texts.hpp"

namespace app {
namespace {

using namespace main_window;

const AnsiLiteral kBrand{"Kestrom"};
const AnsiLiteral kTitleSeparator{" - "};
const AnsiLiteral kTitleSuffix{" - 官方网站 https://www.varnelo.example"};

constexpr std::int32_t kHtmlLexer = 4;  // SCLEX_HTML

// Packs a colour with red in the lowest byte, the order of a Windows COLORREF: Rgb(255, 128, 0)
// gives 0x0080FF, not 0xFF8000.
constexpr std::uint32_t Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red | (green << 8) | (blue << 16);
}

struct StyleColour {
    std::int32_t style;
    std::uint32_t colour;
};

// HTML, embedded JavaScript and VBScript styles of the HTML lexer.
constexpr StyleColour kViewerColours[] = {
    {1, Rgb(128, 0, 0)},     // tag
    {3, Rgb(255, 128, 0)},   // attribute name
    {19, Rgb(255, 0, 0)},    // unquoted attribute value
    {9, Rgb(0, 128, 0)},     // comment
    {7, Rgb(0, 0, 255)},     // single-quoted string
    {6, Rgb(0, 0, 255)},     // double-quoted string
    {8, Rgb(0, 96, 192)},    // other text inside a tag
    {46, Rgb(128, 128, 0)},  // JavaScript word
    {42, Rgb(0, 128, 0)},    // JavaScript comment
    {43, Rgb(0, 128, 0)},    // JavaScript line comment
    {48, Rgb(0, 0, 255)},    // JavaScript double-quoted string
    {49, Rgb(0, 0, 255)},    // JavaScript single-quoted string
    {75, Rgb(0, 0, 255)},    // VBScript string
    {76, Rgb(128, 128, 0)},  // VBScript identifier
    {72, Rgb(0, 128, 0)},    // VBScript comment
};

std::int32_t Truncate(double value) { return static_cast<std::int32_t>(std::trunc(value)); }

}  // namespace

// The name and version come first, because the window title is built from them. The title list is
// filled last, from the captions that the selector and the search box show at that moment.
void OnMainWindowCreated() {
    ProgramName = rt::Ansi("Varnelo");
    VersionText = rt::Ansi("Ver 1.0");
    SetupTitleAndBanner();
    ConfigureCodeViewer();
    LoadCategoryCycleList();
    RefreshSnippetListFromSelectors();
}

void SetupTitleAndBanner() {
    rt::WriteComponentProperty(kProgramNameText, rt::kCaption, ProgramName);
    // The length counts bytes of the ANSI text, so a double-byte character counts twice. At 19
    // pixels a byte, a name of seven Latin letters gets a width of 133.
    const std::int32_t length = rt::GetTextLength(ProgramName);
    rt::WriteComponentProperty(kProgramNameText, rt::kWidth, Truncate(length * 19.0));
    // The brand text is placed 2 pixels past the right edge of the program name, so the name's new
    // width has to be written before it is read here.
    const std::int32_t width = rt::ReadComponentProperty(kProgramNameText, rt::kWidth).ToInt();
    const std::int32_t left = rt::ReadComponentProperty(kProgramNameText, rt::kLeft).ToInt();
    rt::WriteComponentProperty(kBrandText, rt::kLeft, Truncate(width + left + 2.0));
    const rt::Text title = kBrand.text() + ProgramName + kTitleSeparator + VersionText + kTitleSuffix;
    rt::WriteComponentProperty(kSelf, rt::kCaption, title);
}

void ConfigureCodeViewer() {
    rt::CodeEditSetLexer(kCodeViewer, kHtmlLexer);
    // Seven bits give style numbers up to 127. The table above goes up to 76, and five bits would
    // end at 31, short of the script styles.
    rt::CodeEditSetStyleBits(kCodeViewer, 7);
    for (const StyleColour& entry : kViewerColours) {
        rt::CodeEditStyleSetFore(kCodeViewer, entry.style, entry.colour);
    }
    // Margin 0 is the one Scintilla uses for line numbers by default; it gets 30 pixels.
    rt::CodeEditSetMarginWidthN(kCodeViewer, 0, 30);
}

void LoadCategoryCycleList() {
    // Starting from a fresh list keeps a second call from adding the names twice.
    CategoryCycleList.emplace();
    // The index counts from 1, so it points at the entry for all categories, which is pushed
    // first.
    CategoryCycleIndex = 1;
    CategoryCycleList->push_back(kAllCategories);
    ForEachCategory([](const rt::Text& name, std::int32_t) { CategoryCycleList->push_back(name); });
}

void OnMainWindowClosing() { rt::EndProgram(0); }

}  // namespace app
