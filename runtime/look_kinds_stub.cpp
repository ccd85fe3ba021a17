// Stand-ins for the four look kinds until their own files arrive: a plain
// widget each, so that forms naming them can be built.
#include "runtime/component.hpp"

namespace rt {
namespace {

class PlainComponent : public Component {
public:
    PlainComponent(const ComponentRecord& record, const ComponentContext& context)
        : widget_(new QWidget(context.parent)) {
        if (record.tabStop) widget_->setFocusPolicy(Qt::StrongFocus);
    }
    QWidget* widget() override { return widget_; }

private:
    QWidget* widget_;
};

}  // namespace

std::unique_ptr<Component> MakePicBox(const ComponentRecord& record, const ComponentContext& context) {
    return std::make_unique<PlainComponent>(record, context);
}
std::unique_ptr<Component> MakeSuperBtn(const ComponentRecord& record, const ComponentContext& context) {
    return std::make_unique<PlainComponent>(record, context);
}
std::unique_ptr<Component> MakeTransLabel(const ComponentRecord& record, const ComponentContext& context) {
    return std::make_unique<PlainComponent>(record, context);
}
std::unique_ptr<Component> MakeCodeStyleEdit(const ComponentRecord& record, const ComponentContext& context) {
    return std::make_unique<PlainComponent>(record, context);
}

}  // namespace rt
