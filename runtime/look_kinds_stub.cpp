// Stand-ins for the four look kinds until their own files arrive: a plain
// widget each, so that forms naming them can be built.
#include "runtime/component.hpp"

namespace rt {
namespace {

class PlainComponent : public Component {
public:
    explicit PlainComponent(const ComponentContext& context) : widget_(new QWidget(context.parent)) {}
    QWidget* widget() override { return widget_; }

private:
    QWidget* widget_;
};

}  // namespace

std::unique_ptr<Component> MakePicBox(const ComponentRecord&, const ComponentContext& context) {
    return std::make_unique<PlainComponent>(context);
}
std::unique_ptr<Component> MakeSuperBtn(const ComponentRecord&, const ComponentContext& context) {
    return std::make_unique<PlainComponent>(context);
}
std::unique_ptr<Component> MakeTransLabel(const ComponentRecord&, const ComponentContext& context) {
    return std::make_unique<PlainComponent>(context);
}
std::unique_ptr<Component> MakeCodeStyleEdit(const ComponentRecord&, const ComponentContext& context) {
    return std::make_unique<PlainComponent>(context);
}

}  // namespace rt
