// Shared helpers for the tests.
#pragma once

#include <string>

namespace testsupport {

// Bytes of a file, or empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes bytes to a file, creating or truncating it.
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace testsupport
