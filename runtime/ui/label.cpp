#include "runtime/ui/label.hpp"

#include <QMouseEvent>
#include <QPainter>

#include "runtime/ui/border.hpp"
#include "runtime/ui/qt_text.hpp"

namespace rt {
namespace {

Qt::Alignment AlignmentOf(const QJsonObject& block) {
    const QString h = block.value(QLatin1String("hAlign")).toString();
    const QString v = block.value(QLatin1String("vAlign")).toString();
    Qt::Alignment alignment = h == QLatin1String("center")  ? Qt::AlignHCenter
                              : h == QLatin1String("right") ? Qt::AlignRight
                                                            : Qt::AlignLeft;
    alignment |= v == QLatin1String("center") ? Qt::AlignVCenter : Qt::AlignTop;
    return alignment;
}

class LabelWidget : public QWidget {
public:
    LabelWidget(QWidget* parent, const QJsonObject& block)
        : QWidget(parent),
          textColour_(ColourFromJson(block.value(QLatin1String("textColor")), Qt::black)),
          backColour_(ColourFromJson(block.value(QLatin1String("backColor")), Qt::white)),
          border_(BorderFromJson(block.value(QLatin1String("border")))),
          alignment_(AlignmentOf(block)) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setCaption(const QString& caption) {
        caption_ = caption;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), backColour_);
        DrawBorder(painter, rect(), border_);
        const int inset = BorderWidth(border_);
        const QRect inside = rect().adjusted(inset, inset, -inset, -inset);
        painter.setClipRect(inside);
        painter.setPen(textColour_);
        painter.setFont(font());
        painter.drawText(inside, static_cast<int>(alignment_) | Qt::TextSingleLine, caption_);
    }

    // The label keeps its own mouse messages rather than passing them to
    // whatever lies beneath.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

private:
    QString caption_;
    QColor textColour_;
    QColor backColour_;
    Border border_;
    Qt::Alignment alignment_;
};

class Label : public Component {
public:
    Label(const ComponentRecord& record, const ComponentContext& context)
        : widget_(new LabelWidget(context.parent, record.properties)) {
        setCaption(FromQString(record.properties.value(QLatin1String("caption")).toString()));
    }

    QWidget* widget() override { return widget_; }

    std::optional<PropertyValue> readProperty(std::int32_t index) const override {
        if (index == kCaption) return caption_;
        return std::nullopt;
    }

    bool writeProperty(std::int32_t index, const PropertyValue& value) override {
        if (index != kCaption) return false;
        setCaption(value.ToText());
        return true;
    }

private:
    // The caption reads back byte for byte as written, whatever the display
    // could make of it.
    void setCaption(Text caption) {
        caption_ = std::move(caption);
        widget_->setCaption(ToQString(caption_));
    }

    LabelWidget* widget_;  // owned by its parent widget
    Text caption_;
};

}  // namespace

std::unique_ptr<Component> MakeLabel(const ComponentRecord& record, const ComponentContext& context) {
    return std::make_unique<Label>(record, context);
}

}  // namespace rt
