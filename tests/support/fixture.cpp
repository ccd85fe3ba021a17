/*
 * Reads and writes whole files in binary mode, so CR LF pairs, zero bytes and GBK text pass
 * through unchanged.
 */
#include "support/fixture.hpp"

#include <fstream>
#include <iterator>

namespace testsupport {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport
