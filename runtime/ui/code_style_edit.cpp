// The code viewer: a box that its Scintilla editor fills, configured from
// the form's settings when it is built.
#include "runtime/ui/code_style_edit.hpp"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QJsonObject>
#include <QMenu>

#include <cmath>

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
    const double points =
        font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / editor.logicalDpiY();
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

CodeViewerEditor::CodeViewerEditor(QWidget* parent) : QsciScintillaBase(parent) {
    setFrameStyle(QFrame::NoFrame);
}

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
