// The end of the program on a fault of the runtime's own.
#pragma once

#include <cstdint>
#include <string_view>

namespace rt {

// A runtime failure: one error box ("错误", "运行时出错!" with code and
// message lines), then exit code -1; the end routine is not run.
[[noreturn]] void RuntimeFailure(std::int32_t code, std::string_view utf8Message);

}  // namespace rt
