/*
 * Holds the state that event handlers share, creates the category list before the first window
 * loads, and releases the texts and lists at the end.
 */
#include "globals.hpp"

#include "listed_sections.hpp"

namespace app {

rt::Text ProgramName;
rt::Text VersionText;
std::optional<rt::TextArray> CategoryCycleList;
std::int32_t CategoryCycleIndex = 0;

void InitGlobals() { CategoryCycleList.emplace(); }

void FreeGlobals() {
    ProgramName = rt::Text();
    VersionText = rt::Text();
    CategoryCycleList.reset();
    TitleListSections = rt::TextArray();
    CategoryListSections = rt::TextArray();
}

}  // namespace app
