// Driving the program's windows as a user would, for the benchmarks.
#pragma once

#include <QAbstractItemView>
#include <QString>

#include <functional>
#include <vector>

#include "common/measure.hpp"
#include "runtime/components.hpp"

namespace bench {

// Answers every message box of the program with the Return key (its
// default button, Yes), noting the moment of the key. onAnswer, when given,
// runs just before the key.
class AnswerWithReturn {
public:
    explicit AnswerWithReturn(std::function<void()> onAnswer = {});
    ~AnswerWithReturn();
    AnswerWithReturn(const AnswerWithReturn&) = delete;
    AnswerWithReturn& operator=(const AnswerWithReturn&) = delete;

    Clock::time_point AnsweredAt() const { return answeredAt_; }
    int Boxes() const { return boxes_; }

private:
    std::function<void()> onAnswer_;
    Clock::time_point answeredAt_;
    int boxes_ = 0;
};

// One key with its text, as typing it would send (Chinese included).
void TypeKey(QWidget* widget, QChar ch);
void TypeText(QWidget* widget, const QString& text);
void Backspace(QWidget* widget);

// The program's list box as a view.
QAbstractItemView* ListView(rt::ComponentRef list);

// Ends the benchmark unless the program listed the peer's rows in the same
// order: all of them, or, while it lists only part of a large index, a
// leading part.
void CheckSameRows(const std::vector<int>& ours, const std::vector<int>& peer);

}  // namespace bench
