// The code-edit commands, sent to the viewer's editor: each setting as one
// Scintilla message, the text through the editor's own operations
// (code_style_edit.cpp). Texts are UTF-8 bytes, handed over without copies of
// our own.
#include "runtime/code_edit.hpp"

#include "runtime/failure.hpp"
#include "runtime/ui/code_style_edit.hpp"
#include "runtime/ui/window.hpp"

namespace rt {
namespace {

using Sci = QsciScintillaBase;

CodeViewerEditor& Editor(ComponentRef ref) {
    auto* viewer = dynamic_cast<CodeStyleEdit*>(&FindComponent(ref));
    if (viewer == nullptr) RuntimeFailure(0, "组件不是代码编辑框");
    return viewer->editor();
}

}  // namespace

void CodeEditSetLexer(ComponentRef edit, std::int32_t lexer) {
    Editor(edit).SendScintilla(Sci::SCI_SETLEXER, static_cast<unsigned long>(lexer), 0L);
}

void CodeEditSetStyleBits(ComponentRef edit, std::int32_t bits) {
    if (bits < 0) return;
    Editor(edit).SendScintilla(Sci::SCI_SETSTYLEBITS, static_cast<unsigned long>(bits), 0L);
}

void CodeEditStyleSetFore(ComponentRef edit, std::int32_t style, std::uint32_t colour) {
    Editor(edit).SendScintilla(Sci::SCI_STYLESETFORE, static_cast<unsigned long>(style), static_cast<long>(colour));
}

void CodeEditSetMarginWidthN(ComponentRef edit, std::int32_t margin, std::int32_t pixels) {
    Editor(edit).SendScintilla(Sci::SCI_SETMARGINWIDTHN, static_cast<unsigned long>(margin), static_cast<long>(pixels));
}

void CodeEditClearAll(ComponentRef edit) { Editor(edit).clearAll(); }

void CodeEditAddText(ComponentRef edit, const Text& utf8, std::int32_t length) { Editor(edit).addText(utf8, length); }

void CodeEditSetSel(ComponentRef edit, std::int32_t start, std::int32_t end) { Editor(edit).setSelection(start, end); }

ByteBlock CodeEditGetText(ComponentRef edit) { return Editor(edit).wholeText(); }

}  // namespace rt
