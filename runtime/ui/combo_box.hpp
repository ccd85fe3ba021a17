// ComboBox: a drop-down list to pick from (no typing), unsorted.
#pragma once

#include <QComboBox>

#include "runtime/ui/component.hpp"

namespace rt {

class ComboBox : public Component {
public:
    ComboBox(const ComponentRecord& record, const ComponentContext& context);

    QWidget* widget() override { return combo_; }
    std::optional<PropertyValue> readProperty(std::int32_t index) const override;
    bool writeProperty(std::int32_t index, const PropertyValue& value) override;

    void clear();
    std::int32_t addItem(const Text& text, std::int32_t data);
    // The empty text for an index out of range.
    Text itemText(std::int32_t index) const;

private:
    QComboBox* combo_;  // owned by its parent widget
};

std::unique_ptr<Component> MakeComboBox(const ComponentRecord& record, const ComponentContext& context);

}  // namespace rt
