// Snippet libraries laid out on disk as the program leaves them: the first
// entry, the counter, then the rest; five categories; titles made of a few
// code words, ASCII and Chinese; content files of about 2 KB of code.
#pragma once

#include <string>

#include "support/program.hpp"

namespace bench {

inline constexpr int kCategories = 5;
// Planted near the end of the content of every kNeedleEvery-th snippet from
// the 5th on (5, 42, 79 …; 5 being the first of the first category), and
// found in no other.
inline constexpr char kNeedle[] = "needle";
inline constexpr int kNeedleEvery = 37;

struct LibraryLayout {
    int snippets = 0;
    // Content files for snippets 1 to this many (all of them when it is at
    // least the number of snippets); the others have none.
    int contentFiles = 0;
};

// "分类n" in GBK; categories are numbered from 1.
std::string CategoryName(int number);
// The category of a snippet: 1 + id % kCategories.
int CategoryOf(int id);
std::string TitleOf(int id);
std::string ContentOf(int id);
// Code as users keep it, mostly ASCII with Chinese comments, of that size.
std::string LargeContent(std::size_t bytes);

void WriteLibrary(const testsupport::DataFolder& folder, const LibraryLayout& layout);
// The file-system path of a snippet's content file.
std::string ContentPath(const testsupport::DataFolder& folder, int id);

}  // namespace bench
