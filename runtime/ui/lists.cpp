// List-box and combo-box commands: none of them raises a selection event.
#include "runtime/lists.hpp"

#include <string>

#include "runtime/failure.hpp"
#include "runtime/ui/combo_box.hpp"
#include "runtime/ui/list_box.hpp"
#include "runtime/ui/window.hpp"

namespace rt {
namespace {

template <typename Kind>
Kind& KindAt(ComponentRef ref, const char* kindName) {
    // A listing adds thousands of rows to one list: the cast is made once.
    struct Memo {
        ComponentRef ref;
        Kind* kind = nullptr;
        std::uint64_t changes = 0;
    };
    static Memo memo;
    if (memo.kind != nullptr && memo.ref == ref && memo.changes == RegistryChanges()) return *memo.kind;
    if (auto* found = dynamic_cast<Kind*>(&FindComponent(ref))) {
        memo = Memo{ref, found, RegistryChanges()};
        return *found;
    }
    RuntimeFailure(
        0, "窗口 " + std::to_string(ref.window) + " 的组件 " + std::to_string(ref.component) + " 不是" + kindName);
}

ListBox& ListBoxAt(ComponentRef ref) { return KindAt<ListBox>(ref, "列表框"); }
ComboBox& ComboBoxAt(ComponentRef ref) { return KindAt<ComboBox>(ref, "组合框"); }

}  // namespace

void ListBoxClear(ComponentRef list) { ListBoxAt(list).clear(); }

std::int32_t ListBoxAddItem(ComponentRef list, const Text& text, std::int32_t itemData) {
    return ListBoxAt(list).addItem(text, itemData);
}

std::int32_t ListBoxGetItemData(ComponentRef list, std::int32_t index) { return ListBoxAt(list).itemData(index); }

void ComboBoxClear(ComponentRef combo) { ComboBoxAt(combo).clear(); }

std::int32_t ComboBoxAddItem(ComponentRef combo, const Text& text, std::int32_t itemData) {
    return ComboBoxAt(combo).addItem(text, itemData);
}

Text ComboBoxGetItemText(ComponentRef combo, std::int32_t index) { return ComboBoxAt(combo).itemText(index); }

}  // namespace rt
