// Showing the selected snippet: its GBK content converted to the viewer's
// UTF-8.
#include "show_snippet.hpp"

#include <algorithm>
#include <climits>
#include <optional>

#include "ids.hpp"
#include "listed_sections.hpp"
#include "literal.hpp"
#include "runtime/code_edit.hpp"
#include "runtime/codepage.hpp"
#include "runtime/components.hpp"
#include "runtime/file_errors.hpp"
#include "runtime/files.hpp"
#include "runtime/lists.hpp"
#include "runtime/message_box.hpp"
#include "storage.hpp"

namespace app {

using namespace main_window;

namespace {

const AnsiLiteral kCannotRead{"无法读取代码文件："};
const AnsiLiteral kReason{"\n原因："};
const AnsiLiteral kTooLargeForViewer{"内容太长，代码框容纳不下"};

// Frees a large block at once. Assigning an empty value would not: a string
// keeps its old buffer for the next contents.
template <typename Block>
void Release(Block& block) {
    [[maybe_unused]] const Block released = std::move(block);
    block = Block();
}

// A content file that is there but cannot be shown is said so, once: an
// empty viewer alone would look like an empty snippet, and a save over it
// would then lose the text.
void ReportUnreadable(const rt::Text& path, const rt::Text& reason) {
    rt::Text message = kCannotRead.text() + rt::DisplayPath(path);
    if (!reason.empty()) message += kReason.text() + reason;
    rt::ShowMessageBox(message, rt::MB_OK | rt::MB_ICONWARNING);
}

}  // namespace

void OnSnippetSelected() {
    rt::CodeEditClearAll(kCodeViewer);
    const std::int32_t selection = rt::ReadComponentProperty(kTitleList, rt::kListSelection).ToInt();
    const rt::Text path = ContentFilePath(ListedSection(TitleListSections, kTitleList, selection));
    // No text is shorter in UTF-8 than in GBK, so a file larger than the
    // viewer holds is refused before it is read.
    std::optional<rt::ByteBlock> file = rt::ReadFileBytesUpTo(path, rt::kCodeEditMaxLength);
    if (!file) {
        ReportUnreadable(path, rt::LastFileError());
        return;
    }
    // Each step hands its block on to the next: a content file of tens of
    // megabytes is then held once in each form, not copied at every step.
    rt::Text text = rt::ToText(std::move(*file));
    const bool hasText = !text.empty();
    rt::ByteBlock utf8 = AnsiToUtf8(std::move(text));
    // Every character gives at least one byte: a text that gives none did
    // not fit the conversion's counts, which the viewer could not hold.
    if (hasText && rt::GetByteBlockLength(utf8) <= 1) {
        ReportUnreadable(path, kTooLargeForViewer);
        return;
    }
    rt::CodeEditAddText(kCodeViewer, rt::ToText(std::move(utf8)), -1);
}

// The conversion functions count in int, as the Windows ones do: a text or
// a form they cannot count converts to nothing, as a size query that gives
// 0 would have it. Everything else is sized in 64 bits.

rt::ByteBlock AnsiToWide(const rt::Text& text) {
    if (text.size() > INT_MAX) return rt::MakeZeroBytes(2);
    const std::int32_t length = rt::GetTextLength(text);
    const std::int64_t units = rt::MultiByteToWideChar(rt::CP_ACP, 0, text.c_str(), length, nullptr, 0);
    rt::ByteBlock wide = rt::MakeZeroBytes(2 * units + 2);
    // Room for the units and the zero unit, as far as an int counts; the
    // zero unit is the block's own, never written by the conversion.
    const auto room = static_cast<int>(std::min<std::int64_t>(units + 1, INT_MAX));
    rt::MultiByteToWideChar(rt::CP_ACP, 0, text.c_str(), length, reinterpret_cast<char16_t*>(wide.data()), room);
    return wide;
}

rt::ByteBlock AnsiToUtf8(rt::Text text) {
    rt::ByteBlock wide = AnsiToWide(text);
    Release(text);  // a large content file need not be held three times over
    const std::int64_t units = rt::GetByteBlockLength(wide) / 2;
    if (units > INT_MAX) return {};
    const auto* source = reinterpret_cast<const char16_t*>(wide.data());
    const int count = static_cast<int>(units);
    const std::int64_t bytes = rt::WideCharToMultiByte(rt::CP_UTF8, 0, source, count, nullptr, 0, nullptr, nullptr);
    rt::ByteBlock buffer = rt::MakeZeroBytes(bytes);
    rt::WideCharToMultiByte(rt::CP_UTF8, 0, source, count, buffer.data(), static_cast<int>(bytes), nullptr, nullptr);
    Release(wide);
    static const rt::ByteBlock kZeroByte = rt::MakeZeroBytes(1);
    const std::int64_t end = rt::FindInBytes(buffer, kZeroByte);
    return rt::LeftBytes(std::move(buffer), end);
}

}  // namespace app
