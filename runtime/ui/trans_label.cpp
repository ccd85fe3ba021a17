#include "runtime/ui/trans_label.hpp"

#include <QFont>
#include <QJsonObject>
#include <QPainter>
#include <QWidget>

#include <mutex>

#include "runtime/ui/qt_text.hpp"

namespace rt {
namespace {

// Form fonts name Windows faces; where one is not installed an installed
// face of the same script stands in. Must run before such a font is first
// resolved, which is when the first label that asks for it is built.
void InstallFaceSubstitutes() {
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitutions(QStringLiteral("微软雅黑"),
                                   {QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"),
                                    QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC")});
    });
}

// A font block: face, character height in pixels (negative, as Windows
// gives it), weight on the 100..900 scale, pitch and family. The character
// set needs no counterpart: Qt picks glyphs by the text itself.
QFont FontFromBlock(const QJsonObject& block, const QFont& fallback) {
    QFont font(fallback);
    font.setFamily(block.value("face").toString());
    if (block.value("family").toString() == "swiss") font.setStyleHint(QFont::SansSerif);
    font.setFixedPitch(block.value("pitch").toString() == "fixed");
    const int height = block.value("height").toInt();
    if (height != 0) font.setPixelSize(height < 0 ? -height : height);
    const int weight = block.value("weight").toInt(400);
    if (weight > 0) font.setWeight(static_cast<QFont::Weight>(qBound(1, weight, 1000)));
    return font;
}

class TransparentText : public QWidget {
public:
    TransparentText(QWidget* parent, QColor colour, Qt::Alignment alignment)
        : QWidget(parent), colour_(colour), alignment_(alignment) {}

    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption) {
        caption_ = caption;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(colour_);
        painter.setFont(font());
        painter.drawText(rect(), alignment_ | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
    }

private:
    QString caption_;
    QColor colour_;
    Qt::Alignment alignment_;
};

class TransLabel : public Component {
public:
    TransLabel(const ComponentRecord& record, const ComponentContext& context) {
        const QJsonObject& block = record.properties;
        const Qt::Alignment alignment = block.value("hAlign").toString() == "right" ? Qt::AlignRight : Qt::AlignLeft;
        text_ = new TransparentText(context.parent, ColourFromJson(block.value("textColor"), Qt::black), alignment);
        if (block.value("font").isObject()) {
            InstallFaceSubstitutes();
            text_->setFont(FontFromBlock(block.value("font").toObject(), text_->font()));
        }
        text_->setCaption(block.value("caption").toString());
    }

    QWidget* widget() override { return text_; }

    std::optional<PropertyValue> readProperty(std::int32_t index) const override {
        if (index != kCaption) return std::nullopt;
        return PropertyValue(FromQString(text_->caption()));
    }

    bool writeProperty(std::int32_t index, const PropertyValue& value) override {
        if (index != kCaption) return false;
        text_->setCaption(ToQString(value.ToText()));
        return true;
    }

private:
    TransparentText* text_;  // owned by its parent widget
};

}  // namespace

std::unique_ptr<Component> MakeTransLabel(const ComponentRecord& record, const ComponentContext& context) {
    return std::make_unique<TransLabel>(record, context);
}

}  // namespace rt
