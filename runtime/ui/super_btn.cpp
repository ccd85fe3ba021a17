#include "runtime/ui/super_btn.hpp"

#include <QAbstractButton>
#include <QBitmap>
#include <QEnterEvent>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>

#include "runtime/ui/events.hpp"
#include "runtime/ui/jpeg_picture.hpp"
#include "runtime/ui/qt_text.hpp"

namespace rt {
namespace {

struct ButtonSkin {
    QPixmap out, in, disabled;  // plates, their transparent colour masked out
    QColor fgOut, fgIn, fgFocus;
    bool drawBorder = true;
    bool pressShift = true;
};

QPixmap Plate(const QJsonObject& block, const char* key, QColor transparent) {
    const QString name = block.value(key).toString();
    if (name.isEmpty()) return {};
    const QImage picture = LoadEmbeddedPicture(name);
    QPixmap plate = QPixmap::fromImage(picture);
    const QImage mask = picture.createMaskFromColor(transparent.rgb(), Qt::MaskInColor);
    plate.setMask(QBitmap::fromImage(mask));
    return plate;
}

class PictureButton : public QAbstractButton {
public:
    PictureButton(QWidget* parent, ButtonSkin skin) : QAbstractButton(parent), skin_(std::move(skin)) {}

protected:
    void enterEvent(QEnterEvent* event) override {
        hovered_ = true;
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        hovered_ = false;
        update();
        QAbstractButton::leaveEvent(event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool held = isDown();
        const bool lit = hovered_ || held;
        painter.fillRect(rect(), Qt::white);  // the plates hide it
        if (skin_.drawBorder && (held || hovered_)) DrawEdge(painter, held);
        const QPoint shift = held && skin_.pressShift ? QPoint(1, 1) : QPoint(0, 0);
        const QPixmap& plate = !isEnabled() ? skin_.disabled : lit ? skin_.in : skin_.out;
        if (!plate.isNull()) painter.drawPixmap(shift, plate);
        painter.setPen(CaptionColour(lit));
        painter.setFont(font());
        // The caption is measured as centred text that may wrap at word
        // breaks; the measured block is centred, halves truncated.
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        const QRect block = painter.fontMetrics().boundingRect(rect(), flags, text());
        const QPoint topLeft((width() - block.width()) / 2, (height() - block.height()) / 2);
        painter.drawText(QRect(topLeft + shift, block.size()), flags, text());
    }

private:
    // A one-pixel edge: raised (light top-left, shadow bottom-right) under
    // the mouse, sunken (the reverse) while held. The top row and the left
    // column are drawn last, whole, as they are what shows beside a shifted
    // plate.
    void DrawEdge(QPainter& painter, bool sunken) {
        const QColor light = palette().color(QPalette::Light);
        const QColor shadow = palette().color(QPalette::Dark);
        const QRect box = rect();
        painter.setPen(sunken ? light : shadow);
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
        painter.setPen(sunken ? shadow : light);
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
    }

    QColor CaptionColour(bool lit) const {
        if (!isEnabled()) return palette().color(QPalette::Disabled, QPalette::ButtonText);
        if (lit) return skin_.fgIn;
        return hasFocus() ? skin_.fgFocus : skin_.fgOut;
    }

    ButtonSkin skin_;
    bool hovered_ = false;
};

class SuperBtn : public Component {
public:
    SuperBtn(const ComponentRecord& record, const ComponentContext& context) {
        const QJsonObject& block = record.properties;
        const QColor transparent = ColourFromJson(block.value("transColor"), QColor(255, 0, 255));
        ButtonSkin skin;
        skin.out = Plate(block, "picOut", transparent);
        skin.in = Plate(block, "picIn", transparent);
        skin.disabled = Plate(block, "picDisabled", transparent);
        skin.fgOut = ColourFromJson(block.value("fgOut"), Qt::white);
        skin.fgIn = ColourFromJson(block.value("fgIn"), QColor(192, 192, 192));
        skin.fgFocus = ColourFromJson(block.value("fgFocus"), Qt::white);
        skin.drawBorder = block.value("drawBorder").toBool(true);
        skin.pressShift = block.value("pressShift").toBool(true);
        button_ = new PictureButton(context.parent, std::move(skin));
        button_->setText(block.value("caption").toString());
        button_->setFocusPolicy(record.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        QObject::connect(button_, &QAbstractButton::clicked, [raise = context.raise] {
            if (raise) raise(kButtonClicked, {});
        });
    }

    QWidget* widget() override { return button_; }

    std::optional<PropertyValue> readProperty(std::int32_t index) const override {
        if (index != kCaption) return std::nullopt;
        return PropertyValue(FromQString(button_->text()));
    }

    bool writeProperty(std::int32_t index, const PropertyValue& value) override {
        if (index != kCaption) return false;
        button_->setText(ToQString(value.ToText()));
        return true;
    }

private:
    PictureButton* button_;  // owned by its parent widget
};

}  // namespace

std::unique_ptr<Component> MakeSuperBtn(const ComponentRecord& record, const ComponentContext& context) {
    return std::make_unique<SuperBtn>(record, context);
}

}  // namespace rt
