// The code-edit commands: each goes to the viewer's editor as one Scintilla
// message. Texts are UTF-8 bytes, handed over without copies of our own.
#include "runtime/code_edit.hpp"

#include <algorithm>

#include "runtime/ui/code_style_edit.hpp"
#include "runtime/failure.hpp"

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
    Editor(edit).SendScintilla(Sci::SCI_STYLESETFORE, static_cast<unsigned long>(style),
                               static_cast<long>(colour));
}

void CodeEditSetMarginWidthN(ComponentRef edit, std::int32_t margin, std::int32_t pixels) {
    Editor(edit).SendScintilla(Sci::SCI_SETMARGINWIDTHN, static_cast<unsigned long>(margin),
                               static_cast<long>(pixels));
}

void CodeEditClearAll(ComponentRef edit) { Editor(edit).clearAll(); }

void CodeEditAddText(ComponentRef edit, const Text& utf8, std::int32_t length) {
    Editor(edit).addText(utf8, length);
}

void CodeEditSetSel(ComponentRef edit, std::int32_t start, std::int32_t end) {
    Editor(edit).setSelection(start, end);
}

ByteBlock CodeEditGetText(ComponentRef edit) { return Editor(edit).wholeText(); }

namespace {

// While the viewer is emptied or given a whole text, Scintilla tells its
// container nothing: QScintilla's accessibility support turns each change it
// is told of into a QString of the whole text, twice its size, which on a
// content file of tens of megabytes is the largest block of all. Where the
// change need not be undone, Scintilla keeps no undo copy of the text either:
// the history would hold every text shown and removed since the viewer was
// built.
class WholeChange {
public:
    enum Undo { Kept, Dropped };
    WholeChange(const CodeViewerEditor& editor, Undo undo)
        : editor_(editor), mask_(editor.SendScintilla(Sci::SCI_GETMODEVENTMASK)), undo_(undo) {
        if (undo_ == Dropped) editor_.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL, 0L);
        editor_.SendScintilla(Sci::SCI_SETMODEVENTMASK, 0UL, 0L);
    }
    ~WholeChange() {
        editor_.SendScintilla(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask_), 0L);
        if (undo_ == Dropped) editor_.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1UL, 0L);
    }
    WholeChange(const WholeChange&) = delete;
    WholeChange& operator=(const WholeChange&) = delete;

private:
    const CodeViewerEditor& editor_;
    long mask_;
    Undo undo_;
};

}  // namespace

// A viewer that holds only what it was given (a stored text, or nothing)
// starts afresh: that text is kept for undo by no one. Text the user typed or
// changed is another matter: its removal and the text that replaces it are
// one step that undo takes back.
void CodeViewerEditor::clearAll() {
    // Emptied already within this event, the step waits for its text.
    if (replacing_) return;
    if (SendScintilla(SCI_GETMODIFY) == 0) {
        const WholeChange change(*this, WholeChange::Dropped);
        SendScintilla(SCI_CLEARALL);
        SendScintilla(SCI_EMPTYUNDOBUFFER);
        SendScintilla(SCI_SETSAVEPOINT);
        return;
    }
    SendScintilla(SCI_BEGINUNDOACTION);
    replacing_ = true;
    {
        const WholeChange change(*this, WholeChange::Kept);
        SendScintilla(SCI_CLEARALL);
    }
    // When no text follows within the same event, the step is the clear alone;
    // posted, this comes before the next input.
    QMetaObject::invokeMethod(this, [this] { endReplacement(); }, Qt::QueuedConnection);
}

void CodeViewerEditor::endReplacement() {
    if (!replacing_) return;
    replacing_ = false;
    SendScintilla(SCI_ENDUNDOACTION);
    // What the viewer now holds is what it was given: unedited.
    SendScintilla(SCI_SETSAVEPOINT);
}

void CodeViewerEditor::addText(const Text& utf8, std::int32_t length) {
    if (length < -1) {
        endReplacement();
        return;
    }
    const std::size_t whole = utf8.size();
    const std::size_t count = length == -1 ? whole : std::min(whole, static_cast<std::size_t>(length));
    const auto add = [&] { SendScintilla(SCI_ADDTEXT, static_cast<uintptr_t>(count), utf8.c_str()); };
    if (replacing_) {
        {
            const WholeChange change(*this, WholeChange::Kept);
            add();
        }
        endReplacement();
        return;
    }
    // Text put into a fresh viewer is its starting state, as a file just
    // opened is: not undoable. Added to text already there, it is an edit.
    const bool fresh = SendScintilla(SCI_GETLENGTH) == 0 && SendScintilla(SCI_CANUNDO) == 0 &&
                       SendScintilla(SCI_CANREDO) == 0;
    if (fresh) {
        const WholeChange change(*this, WholeChange::Dropped);
        add();
        SendScintilla(SCI_SETSAVEPOINT);
    } else {
        add();
    }
}

void CodeViewerEditor::setSelection(std::int32_t start, std::int32_t end) {
    if (start < 0) return;
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), static_cast<long>(end));
}

ByteBlock CodeViewerEditor::wholeText() const {
    const long length = SendScintilla(SCI_GETLENGTH);
    if (length <= 0) return {};
    // The document's own buffer, made contiguous: one copy into the block.
    const auto* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return ByteBlock(std::string(text, static_cast<std::size_t>(length)));
}

}  // namespace rt
