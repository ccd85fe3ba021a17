// CodeStyleEdit: the code viewer, a container whose editing component is a
// Scintilla editor filling its box. The code-edit commands reach the editor
// through this header.
#pragma once

#include <Qsci/qsciscintillabase.h>

#include "runtime/ui/component.hpp"

namespace rt {

// The editing component: Tab and Enter stay with it, Esc goes on to the
// window, and the right-click menu is our own.
class CodeViewerEditor : public QsciScintillaBase {
public:
    explicit CodeViewerEditor(QWidget* parent);

    // Empties the viewer. Unedited, it starts afresh without undo history;
    // typed or changed text stays undoable, together with the text added
    // next within the same event.
    void clearAll();
    // Adds UTF-8 bytes at the caret: length -1 the whole text, 0..size that
    // many bytes, longer the whole text, below -1 nothing.
    void addText(const Text& utf8, std::int32_t length);
    // Selects from start to end; a negative start does nothing.
    void setSelection(std::int32_t start, std::int32_t end);
    // The whole document's bytes.
    ByteBlock wholeText() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Closes the undo step of a clear that replaced edited text.
    void endReplacement();

    bool replacing_ = false;  // that step is open
};

class CodeStyleEdit : public Component {
public:
    CodeStyleEdit(const ComponentRecord& record, const ComponentContext& context);

    QWidget* widget() override { return box_; }
    // Mouse and key events happen on the editor's viewport.
    QWidget* eventSource() override;
    CodeViewerEditor& editor() { return *editor_; }

private:
    QWidget* box_;              // owned by its parent widget
    CodeViewerEditor* editor_;  // owned by box_
};

std::unique_ptr<Component> MakeCodeStyleEdit(const ComponentRecord& record, const ComponentContext& context);

}  // namespace rt
