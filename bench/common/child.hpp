// Runs another program and collects what it prints.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct ChildResult {
    int exitCode = -1;  // -1 when it did not exit by itself
    std::string output;
};

// Starts program (looked up in PATH unless it holds a "/") with the
// arguments, in the folder given (the current one when empty), with the C
// locale, and waits for it to end.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& folder = {});

}  // namespace bench
