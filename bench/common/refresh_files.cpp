/*
 * Picks the index entries of one category by reading the index through the runtime's INI
 * functions, comparing category names as GBK bytes.
 */
#include "common/refresh_files.hpp"

#include "runtime/codepage.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/run_directory.hpp"

namespace bench {

std::vector<std::string> SectionsTheRefreshReads(const std::string& categoryGbk) {
    const rt::Text index = rt::GetRunDirectory() + rt::Ansi("\\代码数据.Q-DB");
    const rt::Text counter = rt::Ansi("系统信息");
    const rt::Text categoryKey = rt::Ansi("代码分类");
    std::vector<std::string> sections;
    // The counter section is no snippet, so it is skipped before its category is read.
    for (const rt::Text& section : rt::ListIniSections(index))
        if (section != counter && rt::ReadIniValue(index, section, categoryKey).view() == categoryGbk)
            sections.push_back(section.bytes());
    return sections;
}

}  // namespace bench
