// Showing the selected snippet: its GBK content converted to the viewer's
// UTF-8.
#include "app/handlers.hpp"
#include "app/ids.hpp"
#include "app/storage.hpp"
#include "runtime/code_edit.hpp"
#include "runtime/codepage.hpp"
#include "runtime/components.hpp"
#include "runtime/files.hpp"
#include "runtime/lists.hpp"

namespace app {

using namespace main_window;

namespace {

// Frees a large block at once. Assigning an empty value would not: a string
// keeps its old buffer for the next contents.
template <typename Block>
void Release(Block& block) {
    [[maybe_unused]] const Block released = std::move(block);
    block = Block();
}

}  // namespace

void OnSnippetSelected() {
    rt::CodeEditClearAll(kCodeViewer);
    const std::int32_t selection = rt::ReadComponentProperty(kTitleList, rt::kListSelection).ToInt();
    const std::int32_t id = rt::ListBoxGetItemData(kTitleList, selection);
    const rt::Text path = ContentFilePath(rt::ToText(id));
    // Each step hands its block on to the next: a content file of tens of
    // megabytes is then held once in each form, not copied at every step.
    rt::Text text = rt::ToText(rt::ReadFileBytes(path));
    rt::ByteBlock utf8 = AnsiToUtf8(std::move(text));
    rt::CodeEditAddText(kCodeViewer, rt::ToText(std::move(utf8)), -1);
}

rt::ByteBlock AnsiToWide(const rt::Text& text) {
    const std::int32_t length = rt::GetTextLength(text);
    const int units = rt::MultiByteToWideChar(rt::CP_ACP, 0, text.c_str(), length, nullptr, 0);
    rt::ByteBlock wide = rt::MakeZeroBytes(2 * units + 2);
    rt::MultiByteToWideChar(rt::CP_ACP, 0, text.c_str(), length, reinterpret_cast<char16_t*>(wide.data()),
                            units + 1);
    return wide;
}

rt::ByteBlock AnsiToUtf8(rt::Text text) {
    rt::ByteBlock wide = AnsiToWide(text);
    Release(text);  // a large content file need not be held three times over
    const int units = rt::GetByteBlockLength(wide) / 2;
    const auto* source = reinterpret_cast<const char16_t*>(wide.data());
    const int bytes = rt::WideCharToMultiByte(rt::CP_UTF8, 0, source, units, nullptr, 0, nullptr, nullptr);
    rt::ByteBlock buffer = rt::MakeZeroBytes(bytes);
    rt::WideCharToMultiByte(rt::CP_UTF8, 0, source, units, buffer.data(), bytes, nullptr, nullptr);
    Release(wide);
    static const rt::ByteBlock kZeroByte = rt::MakeZeroBytes(1);
    const std::int32_t end = rt::FindInBytes(buffer, kZeroByte);
    return rt::LeftBytes(std::move(buffer), end);
}

}  // namespace app
