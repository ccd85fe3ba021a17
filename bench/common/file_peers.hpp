// The plain file work the program's handlers are measured against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bench {

// One atomic replace: a temp file beside it, written, flushed to disk,
// renamed over the file.
void ReplaceAtomically(const std::string& fsPath, std::string_view bytes);

// Reads each file whole and looks for the text: the indexes of the files
// that hold it, in order.
std::vector<std::size_t> ReadAndFind(const std::vector<std::string>& fsPaths, std::string_view text);

// grep -lF over the files (names within the folder), in the C locale: the
// names it prints, in its order.
std::vector<std::string> GrepFilesWith(const std::string& folder, const std::vector<std::string>& names,
                                       std::string_view text);

}  // namespace bench
