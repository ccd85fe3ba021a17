#include "runtime/ui/edit_box.hpp"

#include <QLineEdit>
#include <QPainter>

#include <limits>

#include "runtime/routines.hpp"
#include "runtime/ui/border.hpp"
#include "runtime/ui/events.hpp"
#include "runtime/ui/qt_text.hpp"

namespace rt {
namespace {

class EditField : public QLineEdit {
public:
    EditField(QWidget* parent, Border border) : QLineEdit(parent), border_(border) {
        setFrame(false);
        const int inset = BorderWidth(border);
        setTextMargins(inset, inset, inset, inset);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        DrawBorder(painter, rect(), border_);
    }

private:
    Border border_;
};

class EditBox : public Component {
public:
    EditBox(const ComponentRecord& record, const ComponentContext& context) : raise_(context.raise) {
        const QJsonObject& block = record.properties;
        field_ = new EditField(context.parent, BorderFromJson(block.value(QLatin1String("border"))));
        field_->setMaxLength(std::numeric_limits<int>::max());
        field_->setFocusPolicy(record.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        field_->setAutoFillBackground(true);

        QPalette palette = field_->palette();
        const QColor text = ColourFromJson(block.value(QLatin1String("textColor")), Qt::black);
        const QColor back = ColourFromJson(block.value(QLatin1String("backColor")), Qt::white);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Base, back);
        palette.setColor(QPalette::Window, back);
        // Qt drops the selection when the focus moves on within the window;
        // when the window itself loses it, the selection is drawn in the
        // field's own colours, that is, not at all.
        if (block.value(QLatin1String("hideSelection")).toBool(true)) {
            palette.setColor(QPalette::Inactive, QPalette::Highlight, back);
            palette.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
        }
        field_->setPalette(palette);

        content_ = FromQString(block.value(QLatin1String("text")).toString());
        shown_ = ToQString(content_);
        field_->setText(shown_);
        // textChanged, not textEdited: undo and input-method commits count,
        // a composition still under way does not change the text.
        QObject::connect(field_, &QLineEdit::textChanged, field_, [this] {
            if (!writing_) raise_(kEditTextChanged, {});
        });
    }

    QWidget* widget() override { return field_; }

    std::optional<PropertyValue> readProperty(std::int32_t index) const override {
        if (index != kCaption) return std::nullopt;
        // What was written reads back byte for byte until the user edits it.
        if (field_->text() == shown_) return content_;
        return FromQString(field_->text());
    }

    bool writeProperty(std::int32_t index, const PropertyValue& value) override {
        if (index != kCaption) return false;
        content_ = value.ToText();
        shown_ = ToQString(content_);
        writing_ = true;
        field_->setText(shown_);
        writing_ = false;
        // Once, also when the text stays the same.
        raise_(kEditTextChanged, {});
        return true;
    }

private:
    std::function<Answer(std::int32_t, const EventArgs&)> raise_;
    EditField* field_;  // owned by its parent widget
    Text content_;
    QString shown_;
    bool writing_ = false;
};

}  // namespace

std::unique_ptr<Component> MakeEditBox(const ComponentRecord& record, const ComponentContext& context) {
    return std::make_unique<EditBox>(record, context);
}

}  // namespace rt
