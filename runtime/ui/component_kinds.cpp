/*
 * Maps the kind name in a form definition to the function that builds the component.
 */
#include "runtime/ui/component_kinds.hpp"

#include "runtime/ui/code_style_edit.hpp"
#include "runtime/ui/combo_box.hpp"
#include "runtime/ui/edit_box.hpp"
#include "runtime/ui/label.hpp"
#include "runtime/ui/list_box.hpp"
#include "runtime/ui/pic_box.hpp"
#include "runtime/ui/super_btn.hpp"
#include "runtime/ui/trans_label.hpp"

namespace rt {

ComponentFactory FindComponentKind(const QString& kind) {
    // Names match exactly, case included: "label" finds nothing and gives null, so callers must
    // test the result. A new kind needs a row here.
    static const std::pair<const char*, ComponentFactory> kinds[] = {
        {"Label", MakeLabel},           {"EditBox", MakeEditBox},
        {"ListBox", MakeListBox},       {"ComboBox", MakeComboBox},
        {"PicBox", MakePicBox},         {"SuperBtn", MakeSuperBtn},
        {"TransLabel", MakeTransLabel}, {"CodeStyleEdit", MakeCodeStyleEdit},
    };
    for (const auto& [name, factory] : kinds)
        if (kind == QLatin1String(name)) return factory;
    return nullptr;
}

}  // namespace rt
