// Which content files the title-list refresh reads under "完全匹配": those
// of the entries the INI store lists whose category is the one chosen, in
// file order. Asked of the store the refresh asks, so a peer reads exactly
// the same files.
#pragma once

#include <string>
#include <vector>

namespace bench {

// The section names (the snippets' identifiers) of those entries.
std::vector<std::string> SectionsTheRefreshReads(const std::string& categoryGbk);

}  // namespace bench
