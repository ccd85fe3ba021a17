// The routines the program registers by name, for the form bindings to find.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/routines.hpp"

namespace rt {

// A registered routine of either shape, called the same way: a plain routine
// gives no answer.
class BoundRoutine {
public:
    explicit BoundRoutine(Routine routine) : answering_(routine) {}
    explicit BoundRoutine(PlainRoutine routine) : plain_(routine) {}

    Answer operator()(const EventArgs& args) const {
        if (answering_ != nullptr) return answering_(args);
        plain_();
        return Answer::None;
    }

private:
    Routine answering_ = nullptr;
    PlainRoutine plain_ = nullptr;
};

std::optional<BoundRoutine> FindRoutine(std::string_view name);
void ForgetAllRoutines();

}  // namespace rt
