#include "runtime/ui/list_box.hpp"

#include <QItemSelectionModel>
#include <QPainter>

#include "runtime/ui/border.hpp"
#include "runtime/ui/events.hpp"
#include "runtime/ui/qt_text.hpp"

namespace rt {
namespace {

// A single selection that the user can move but not take away: neither a
// Ctrl+click nor a click below the last item leaves the list unselected.
class ListView : public QListView {
public:
    using QListView::QListView;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override {
        if (!index.isValid()) return QItemSelectionModel::NoUpdate;
        QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
        if (flags & (QItemSelectionModel::Toggle | QItemSelectionModel::Deselect))
            flags = QItemSelectionModel::ClearAndSelect;
        return flags;
    }
};

}  // namespace

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.rows.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(shown_.rows.size())) return {};
    if (role == Qt::DisplayRole) return ToQString(shown_.textOf(shown_.rows[static_cast<std::size_t>(index.row())]));
    // The view stretches every row to its width; only the height counts.
    if (role == Qt::SizeHintRole) return QSize(1, rowHeight_);
    return {};
}

void ListModel::stageClear() {
    pending_.clear();
    if (!shown_.rows.empty()) replace_ = true;
}

std::int32_t ListModel::stageAppend(std::string_view text, std::int32_t data) {
    pending_.rows.push_back({pending_.texts.size(), text.size(), data});
    pending_.texts.append(text);
    return static_cast<std::int32_t>((replace_ ? 0 : shown_.rows.size()) + pending_.rows.size() - 1);
}

void ListModel::flush() {
    if (replace_) {
        beginResetModel();
        // The old rows' storage is kept for the next fill.
        std::swap(shown_, pending_);
        pending_.clear();
        replace_ = false;
        endResetModel();
    } else if (!pending_.rows.empty()) {
        const int first = static_cast<int>(shown_.rows.size());
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(pending_.rows.size()) - 1);
        const std::size_t base = shown_.texts.size();
        shown_.texts.append(pending_.texts);
        for (Item item : pending_.rows) {
            item.textStart += base;
            shown_.rows.push_back(item);
        }
        pending_.clear();
        endInsertRows();
    }
}

std::int32_t ListModel::itemDataAt(std::int32_t row) const {
    if (row < 0 || row >= static_cast<std::int32_t>(shown_.rows.size())) return -1;
    return shown_.rows[static_cast<std::size_t>(row)].data;
}

ListBox::ListBox(const ComponentRecord& record, const ComponentContext& context) : raise_(context.raise) {
    const QJsonObject& block = record.properties;
    view_ = new ListView(context.parent);
    model_ = new ListModel(view_);
    const Border border = BorderFromJson(block.value(QLatin1String("border")));
    view_->setFrameStyle(border == Border::Static   ? (QFrame::Panel | QFrame::Sunken)
                         : border == Border::Single ? (QFrame::Box | QFrame::Plain)
                                                    : QFrame::NoFrame);
    view_->setLineWidth(1);

    QPalette palette = view_->palette();
    palette.setColor(QPalette::Text, ColourFromJson(block.value(QLatin1String("textColor")), Qt::black));
    palette.setColor(QPalette::Base, ColourFromJson(block.value(QLatin1String("backColor")), Qt::white));
    palette.setColor(QPalette::WindowText, QColor(100, 100, 100));  // the plain border line
    view_->setPalette(palette);

    view_->setUniformItemSizes(true);
    // A row too long for the list is cut at its edge, as it stands.
    view_->setTextElideMode(Qt::ElideNone);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->setFocusPolicy(record.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    model_->setRowHeight(view_->fontMetrics().height() + block.value(QLatin1String("rowExtra")).toInt(0));
    view_->setModel(model_);

    // Only the user's own changes are raised: the list's clearing and filling
    // run quiet.
    QObject::connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, view_, [this] {
        if (!quiet_) raise_(kListSelectionChanged, {});
    });
}

std::optional<PropertyValue> ListBox::readProperty(std::int32_t index) const {
    if (index == kListSelection) return selection();
    return std::nullopt;
}

void ListBox::flush() const {
    quiet_ = true;
    model_->flush();
    quiet_ = false;
}

void ListBox::scheduleFlush() {
    if (flushQueued_) return;
    flushQueued_ = true;
    // Posted, so it comes before any input that the event loop takes next.
    QMetaObject::invokeMethod(
        view_,
        [this] {
            flushQueued_ = false;
            flush();
        },
        Qt::QueuedConnection);
}

void ListBox::clear() {
    model_->stageClear();
    scheduleFlush();
}

std::int32_t ListBox::addItem(const Text& text, std::int32_t data) {
    const std::int32_t index = model_->stageAppend(text.view(), data);
    scheduleFlush();
    return index;
}

std::int32_t ListBox::itemData(std::int32_t index) {
    flush();
    return model_->itemDataAt(index);
}

std::int32_t ListBox::selection() const {
    flush();
    const QModelIndexList selected = view_->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

std::unique_ptr<Component> MakeListBox(const ComponentRecord& record, const ComponentContext& context) {
    return std::make_unique<ListBox>(record, context);
}

}  // namespace rt
