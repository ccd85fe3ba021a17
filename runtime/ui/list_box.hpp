// ListBox: one column of texts, each with an integer of data; unsorted,
// single selection. Items added during one event reach the view together,
// when control returns to the event loop or at the next read of the list.
#pragma once

#include <QAbstractListModel>
#include <QListView>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/routines.hpp"
#include "runtime/ui/component.hpp"

namespace rt {

// The rows keep their texts as the program gave them, side by side in one
// block of bytes, and convert a text for the view only when it is asked for:
// a list of 100,000 titles costs no 100,000 conversions and allocations, and
// a view asks only for the rows it paints.
class ListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRowHeight(int height) { rowHeight_ = height; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Staged changes: nothing reaches the view until flush.
    void stageClear();
    std::int32_t stageAppend(std::string_view text, std::int32_t data);
    bool hasStaged() const { return replace_ || !pending_.rows.empty(); }
    // One reset when the list was cleared, else one insertion.
    void flush();

    std::int32_t itemDataAt(std::int32_t row) const;

private:
    struct Item {
        std::size_t textStart;  // in the texts of its rows
        std::size_t textLength;
        std::int32_t data;
    };
    struct Rows {
        std::string texts;  // every row's text, one after the other
        std::vector<Item> rows;
        void clear() {
            texts.clear();
            rows.clear();
        }
        std::string_view textOf(const Item& item) const {
            return std::string_view(texts).substr(item.textStart, item.textLength);
        }
    };
    Rows shown_;            // what the view knows
    Rows pending_;          // appended since the last flush
    bool replace_ = false;  // shown_ gives way to pending_ at the flush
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
    QListView* view_;   // owned by its parent widget
    ListModel* model_;  // owned by view_
    bool flushQueued_ = false;
    mutable bool quiet_ = false;  // selection changes made by the list itself
};

std::unique_ptr<Component> MakeListBox(const ComponentRecord& record, const ComponentContext& context);

}  // namespace rt
