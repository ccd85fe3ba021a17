#include "runtime/ui/pic_box.hpp"

#include <QJsonValue>
#include <QPainter>
#include <QWidget>

#include "runtime/ui/jpeg_picture.hpp"
#include "runtime/ui/qt_text.hpp"

namespace rt {
namespace {

class PictureSurface : public QWidget {
public:
    PictureSurface(QWidget* parent, QImage picture, bool stretch, std::optional<QColor> background)
        : QWidget(parent), picture_(std::move(picture)), stretch_(stretch), background_(background) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (background_) painter.fillRect(rect(), *background_);
        if (picture_.isNull()) return;
        if (stretch_)
            painter.drawImage(rect(), picture_);
        else
            painter.drawImage(QPoint(0, 0), picture_);
    }

private:
    QImage picture_;
    bool stretch_;
    std::optional<QColor> background_;
};

class PicBox : public Component {
public:
    PicBox(const ComponentRecord& record, const ComponentContext& context) {
        const QJsonObject& block = record.properties;
        const QString name = block.value("picture").toString();
        QImage picture = name.isEmpty() ? QImage() : LoadEmbeddedPicture(name);
        const bool stretch = block.value("display").toString() == "stretch";
        std::optional<QColor> background;
        if (block.value("backColor").isArray()) background = ColourFromJson(block.value("backColor"), QColor());
        surface_ = new PictureSurface(context.parent, std::move(picture), stretch, background);
    }

    QWidget* widget() override { return surface_; }

private:
    PictureSurface* surface_;  // owned by its parent widget
};

}  // namespace

std::unique_ptr<Component> MakePicBox(const ComponentRecord& record, const ComponentContext& context) {
    return std::make_unique<PicBox>(record, context);
}

}  // namespace rt
