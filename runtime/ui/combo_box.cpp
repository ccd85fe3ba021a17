/*
 * Wraps a non-editable QComboBox as a form component. The constructor takes colours, row height
 * and list height from the form record; afterwards the selection goes through the numbered
 * property and the items through clear, addItem and itemText. An item is kept twice, as a QString
 * for display and as its original bytes, so itemText never depends on converting the shown text
 * back.
 */
#include "runtime/ui/combo_box.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyledItemDelegate>

#include "runtime/ui/qt_text.hpp"

namespace rt {
namespace {

// Must stay Qt::UserRole: QComboBox::addItem stores its second argument under that role, and
// itemText reads it from here.
constexpr int kTextRole = Qt::UserRole;      // the item's text, byte for byte
constexpr int kDataRole = Qt::UserRole + 1;  // its integer

// The list drops below the box, as a drop-down list does, rather than
// opening over it as a menu.
class DropDownStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// setStyle does not take ownership, so one style serves all boxes and belongs to the application.
// The QPointer turns null when the application deletes it, and the next call then makes a new one.
QStyle* SharedDropDownStyle() {
    static QPointer<DropDownStyle> style;
    if (style == nullptr) {
        style = new DropDownStyle;
        style->setParent(qApp);
    }
    return style;
}

class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(int extra, QObject* parent) : QStyledItemDelegate(parent), extra_(extra) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, extra_);
    }

private:
    int extra_;
};

class DropDownList : public QComboBox {
public:
    DropDownList(QWidget* parent, int dropHeight) : QComboBox(parent), dropHeight_(dropHeight) {}

    // The open list is exactly as tall as the form says, all rows included.
    void showPopup() override {
        // Must run first: Qt sizes and places the popup here, and the height set below would
        // otherwise be overwritten.
        QComboBox::showPopup();
        if (dropHeight_ <= 0) return;
        QWidget* popup = view()->window();
        QRect geometry = popup->geometry();
        geometry.setHeight(dropHeight_);
        popup->setGeometry(geometry);
    }

private:
    int dropHeight_;
};

}  // namespace

ComboBox::ComboBox(const ComponentRecord& record, const ComponentContext& context) {
    const QJsonObject& block = record.properties;
    combo_ = new DropDownList(context.parent, block.value(QLatin1String("dropHeight")).toInt(0));
    combo_->setStyle(SharedDropDownStyle());
    combo_->setEditable(false);
    combo_->setInsertPolicy(QComboBox::InsertAtBottom);
    combo_->setFocusPolicy(record.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    // The view does not own its delegate, so the combo box is made its parent.
    combo_->setItemDelegate(new RowDelegate(block.value(QLatin1String("rowExtra")).toInt(0), combo_));

    const QColor text = ColourFromJson(block.value(QLatin1String("textColor")), Qt::black);
    const QColor back = ColourFromJson(block.value(QLatin1String("backColor")), Qt::white);
    QPalette palette = combo_->palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(role, text);
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
        palette.setColor(role, back);
    combo_->setPalette(palette);
}

std::optional<PropertyValue> ComboBox::readProperty(std::int32_t index) const {
    if (index == kComboSelection) return combo_->currentIndex();
    return std::nullopt;
}

// n selects item n, the last one when n lies beyond; below 0, or with no
// items, nothing is selected.
bool ComboBox::writeProperty(std::int32_t index, const PropertyValue& value) {
    if (index != kComboSelection) return false;
    const std::int32_t wanted = value.ToInt();
    const int count = combo_->count();
    // With 3 items, 7 selects index 2 and -4 gives -1, Qt's index for no selection.
    combo_->setCurrentIndex(wanted < 0 || count == 0 ? -1 : std::min(wanted, count - 1));
    return true;
}

void ComboBox::clear() { combo_->clear(); }

std::int32_t ComboBox::addItem(const Text& text, std::int32_t data) {
    // Qt selects the first item put into an empty box; a new item selects
    // nothing here.
    const int selected = combo_->currentIndex();
    combo_->addItem(ToQString(text), QByteArray::fromStdString(text.bytes()));
    const int added = combo_->count() - 1;
    combo_->setItemData(added, data, kDataRole);
    // In an empty box the index goes from -1 to 0 on the first addItem, and this sets it back to
    // -1. Later items are appended, so the index has not moved and no call is made.
    if (combo_->currentIndex() != selected) combo_->setCurrentIndex(selected);
    return added;
}

Text ComboBox::itemText(std::int32_t index) const {
    // Also covers -1, so the current index may be passed straight in when nothing is selected.
    if (index < 0 || index >= combo_->count()) return Text();
    return Text(combo_->itemData(index, kTextRole).toByteArray().toStdString());
}

std::unique_ptr<Component> MakeComboBox(const ComponentRecord& record, const ComponentContext& context) {
    return std::make_unique<ComboBox>(record, context);
}

}  // namespace rt
