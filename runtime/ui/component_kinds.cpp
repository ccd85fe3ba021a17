// Every component kind the form definitions may name, with its factory.
#include "runtime/ui/component.hpp"

namespace rt {

ComponentFactory FindComponentKind(const QString& kind) {
    static const std::pair<const char*, ComponentFactory> kinds[] = {
        {"Label", MakeLabel},         {"EditBox", MakeEditBox},
        {"ListBox", MakeListBox},     {"ComboBox", MakeComboBox},
        {"PicBox", MakePicBox},       {"SuperBtn", MakeSuperBtn},
        {"TransLabel", MakeTransLabel}, {"CodeStyleEdit", MakeCodeStyleEdit},
    };
    for (const auto& [name, factory] : kinds)
        if (kind == QLatin1String(name)) return factory;
    return nullptr;
}

}  // namespace rt
