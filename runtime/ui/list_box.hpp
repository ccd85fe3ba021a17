// ListBox: one column of texts, each with an integer of data; unsorted,
// single selection. Items added during one event reach the view together,
// when control returns to the event loop or at the next read of the list.
#pragma once

#include <QAbstractListModel>
#include <QListView>

#include <vector>

#include "runtime/ui/component.hpp"
#include "runtime/routines.hpp"

namespace rt {

class ListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRowHeight(int height) { rowHeight_ = height; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Staged changes: nothing reaches the view until flush.
    void stageClear();
    std::int32_t stageAppend(QString text, std::int32_t data);
    bool hasStaged() const { return replace_ || !pending_.empty(); }
    // One reset when the list was cleared, else one insertion.
    void flush();

    std::int32_t itemDataAt(std::int32_t row) const;

private:
    struct Item {
        QString text;
        std::int32_t data;
    };
    std::vector<Item> rows_;       // what the view knows
    std::vector<Item> pending_;    // appended since the last flush
    bool replace_ = false;         // rows_ give way to pending_ at the flush
    int rowHeight_ = 0;
};

class ListBox : public Component {
public:
    ListBox(const ComponentRecord& record, const ComponentContext& context);

    QWidget* widget() override { return view_; }
    QWidget* eventSource() override { return view_->viewport(); }
    std::optional<PropertyValue> readProperty(std::int32_t index) const override;

    void clear();
    std::int32_t addItem(const Text& text, std::int32_t data);
    std::int32_t itemData(std::int32_t index);
    std::int32_t selection() const;

private:
    void flush() const;
    void scheduleFlush();

    std::function<Answer(std::int32_t, const EventArgs&)> raise_;
    QListView* view_;      // owned by its parent widget
    ListModel* model_;     // owned by view_
    bool flushQueued_ = false;
    mutable bool quiet_ = false;  // selection changes made by the list itself
};

std::unique_ptr<Component> MakeListBox(const ComponentRecord& record, const ComponentContext& context);

}  // namespace rt
