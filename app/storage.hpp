// Where the catalogue keeps its data and how it hands out identifiers. Every
// path is taken from the run directory as it answers at each single access.
#pragma once

#include <cstdint>
#include <functional>

#include "literal.hpp"
#include "runtime/ini.hpp"
#include "runtime/text.hpp"

namespace app {

inline const AnsiLiteral kSystemInfoSection{"系统信息"};
inline const AnsiLiteral kCounterKey{"当前编号"};
inline const AnsiLiteral kCategoryNameKey{"分类名称"};
inline const AnsiLiteral kSnippetTitleKey{"代码名称"};
inline const AnsiLiteral kSnippetCategoryKey{"代码分类"};

// Each valid until the next call of the same one.
const rt::Text& CategoryIndexPath();
const rt::Text& SnippetIndexPath();
// The content folder, with its trailing backslash.
const rt::Text& ContentFolderPath();
// The content file named by an identifier's text. A name that could reach
// outside the content folder (a separator or "..") gives the empty path,
// which reads as an empty file.
rt::Text ContentFilePath(const rt::Text& idText);

// Every entry of an index file (each section but the counter's), in file
// order, by its section name. A template, as a listing visits 100,000.
template <typename Visit>
void ForEachEntry(const rt::Text& indexPath, Visit&& visit) {
    const rt::TextArray sections = rt::ListIniSections(indexPath);
    for (const rt::Text& section : sections) {
        if (section == kSystemInfoSection) continue;
        visit(section);
    }
}

// Whether a section of exactly this name is listed in the index file.
bool IsListed(const rt::Text& indexPath, const rt::Text& section);

// The category walk shared by the cycle list, the snippet window's combo box
// and the category window's list: each category's name and identifier.
void ForEachCategory(const std::function<void(const rt::Text& name, std::int32_t id)>& visit);
// The same walk, also giving the section each category was read from.
void ForEachCategorySection(
    const std::function<void(const rt::Text& name, std::int32_t id, const rt::Text& section)>& visit);

// The identifier after a counter value: the counter plus 1 in double
// precision, truncated, low 32 bits kept.
std::int32_t NextIdentifier(std::int32_t counter);

// A new identifier for an index file: the counter plus 1, stepping on past
// identifiers whose section exists already (and, for snippets, whose content
// file exists), so a lagging counter never overwrites an entry.
std::int32_t NewIdentifier(const rt::Text& indexPath, const rt::Text& nameKey, bool isSnippet);

// The snippet's text: the content file's bytes before the first zero byte;
// empty when the file is missing or unreadable.
rt::Text ReadContentFile(const rt::Text& idText);

}  // namespace app
