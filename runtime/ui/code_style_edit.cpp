// The code viewer: a box that its Scintilla editor fills, configured from
// the form's settings when it is built; the editor's menu, keys and the
// changes of its whole text.
#include "runtime/ui/code_style_edit.hpp"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <cmath>

#include "runtime/ui/qt_text.hpp"

namespace rt {
namespace {

// Follows the box's size with the editor.
class ViewerBox : public QWidget {
public:
    using QWidget::QWidget;
    void setEditor(QWidget* editor) { editor_ = editor; }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (editor_) editor_->setGeometry(rect());
    }

private:
    QWidget* editor_ = nullptr;
};

using Sci = QsciScintillaBase;

long Send(const Sci& editor, unsigned int message, unsigned long wParam = 0, long lParam = 0L) {
    return editor.SendScintilla(message, wParam, lParam);
}

// Scintilla sizes its default style by the point size of the application
// font, which a font set by pixel size lacks (-1): it would fall back to its
// floor of 2 points and draw text 3 pixels high. So the editor's default
// style takes the widget's font, face and size, and every style (the line
// numbers' too) starts from it.
void UseWidgetFont(const Sci& editor) {
    const QFont font = editor.font();
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / editor.logicalDpiY();
    const QByteArray face = font.family().toUtf8();
    editor.SendScintilla(Sci::SCI_STYLESETFONT, static_cast<unsigned long>(Sci::STYLE_DEFAULT), face.constData());
    Send(editor, Sci::SCI_STYLESETSIZEFRACTIONAL, static_cast<unsigned long>(Sci::STYLE_DEFAULT),
         std::lround(points * static_cast<double>(Sci::SC_FONT_SIZE_MULTIPLIER)));
    Send(editor, Sci::SCI_STYLECLEARALL);
}

void ApplySettings(const Sci& editor, const QJsonObject& block) {
    UseWidgetFont(editor);
    Send(editor, Sci::SCI_SETCODEPAGE, static_cast<unsigned long>(block.value("codePage").toInt(Sci::SC_CP_UTF8)));
    Send(editor, Sci::SCI_SETVSCROLLBAR, block.value("vScrollBar").toBool(true) ? 1 : 0);
    Send(editor, Sci::SCI_SETHSCROLLBAR, block.value("hScrollBar").toBool(false) ? 1 : 0);
    editor.SendScintilla(Sci::SCI_SETSELFORE, 1UL, ColourFromJson(block.value("selFore"), Qt::white));
    editor.SendScintilla(Sci::SCI_SETSELBACK, 1UL, ColourFromJson(block.value("selBack"), QColor(0, 0, 128)));
    editor.SendScintilla(Sci::SCI_SETCARETFORE, ColourFromJson(block.value("caretFore"), Qt::black));
    Send(editor, Sci::SCI_SETCARETWIDTH, static_cast<unsigned long>(block.value("caretWidth").toInt(1)));
    Send(editor, Sci::SCI_SETCARETPERIOD, static_cast<unsigned long>(block.value("caretPeriod").toInt(500)));
    Send(editor, Sci::SCI_SETCARETLINEVISIBLE, 0);
    Send(editor, Sci::SCI_SETVIEWWS, Sci::SCWS_INVISIBLE);
    Send(editor, Sci::SCI_SETEOLMODE, static_cast<unsigned long>(block.value("eolMode").toInt(Sci::SC_EOL_CRLF)));
    Send(editor, Sci::SCI_SETVIEWEOL, 0);
    Send(editor, Sci::SCI_SETINDENTATIONGUIDES, Sci::SC_IV_NONE);
    Send(editor, Sci::SCI_SETWRAPMODE, Sci::SC_WRAP_NONE);
    Send(editor, Sci::SCI_SETCURSOR, static_cast<unsigned long>(Sci::SC_CURSORNORMAL));
    Send(editor, Sci::SCI_SETMARGINWIDTHN, 1, block.value("symbolMarginWidth").toInt(0));
    Send(editor, Sci::SCI_SETREADONLY, 0);
    Send(editor, Sci::SCI_USEPOPUP, 0);
}

}  // namespace

CodeViewerEditor::CodeViewerEditor(QWidget* parent) : QsciScintillaBase(parent) { setFrameStyle(QFrame::NoFrame); }

void CodeViewerEditor::keyPressEvent(QKeyEvent* event) {
    // Esc belongs to the window, which closes on it; the editor would take
    // it as its own cancel command and swallow it.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QsciScintillaBase::keyPressEvent(event);
}

void CodeViewerEditor::contextMenuEvent(QContextMenuEvent* event) {
    const bool editable = SendScintilla(SCI_GETREADONLY) == 0;
    const bool selected = SendScintilla(SCI_GETSELECTIONEMPTY) == 0;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [this, menu](const QString& caption, unsigned int message, bool enabled) {
        QAction* action = menu->addAction(caption, this, [this, message] { SendScintilla(message); });
        action->setEnabled(enabled);
    };
    add(QStringLiteral("撤消"), SCI_UNDO, editable && SendScintilla(SCI_CANUNDO) != 0);
    add(QStringLiteral("重复"), SCI_REDO, editable && SendScintilla(SCI_CANREDO) != 0);
    menu->addSeparator();
    add(QStringLiteral("剪切"), SCI_CUT, editable && selected);
    add(QStringLiteral("复制"), SCI_COPY, selected);
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    add(QStringLiteral("粘贴"), SCI_PASTE,
        editable && SendScintilla(SCI_CANPASTE) != 0 && clipboard != nullptr && clipboard->hasText());
    add(QStringLiteral("删除"), SCI_CLEAR, editable && selected);
    menu->addSeparator();
    add(QStringLiteral("选择全部"), SCI_SELECTALL, SendScintilla(SCI_GETLENGTH) > 0);
    menu->popup(event->globalPos());
    event->accept();
}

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
    QMetaObject::invokeMethod(
        this, [this] { endReplacement(); }, Qt::QueuedConnection);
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
    const bool fresh =
        SendScintilla(SCI_GETLENGTH) == 0 && SendScintilla(SCI_CANUNDO) == 0 && SendScintilla(SCI_CANREDO) == 0;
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

CodeStyleEdit::CodeStyleEdit(const ComponentRecord& record, const ComponentContext& context) {
    auto* box = new ViewerBox(context.parent);
    editor_ = new CodeViewerEditor(box);
    box->setEditor(editor_);
    box->setFocusProxy(editor_);
    editor_->setFocusPolicy(record.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    box_ = box;
    ApplySettings(*editor_, record.properties);
}

QWidget* CodeStyleEdit::eventSource() { return editor_->viewport(); }

std::unique_ptr<Component> MakeCodeStyleEdit(const ComponentRecord& record, const ComponentContext& context) {
    return std::make_unique<CodeStyleEdit>(record, context);
}

}  // namespace rt
