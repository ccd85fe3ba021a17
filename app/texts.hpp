// Captions and messages the program shows.
#pragma once

#include "literal.hpp"

namespace app {

inline const AnsiLiteral kAllCategories{"所有分类"};
inline const AnsiLiteral kModeTitleMatch{"标题匹配"};
inline const AnsiLiteral kModeFullMatch{"完全匹配"};
inline const AnsiLiteral kModeTitleOrder{"标题顺序"};

// The bracketed words tie each choice to its button: Yes (是) adds a new entry, No (否) changes the
// existing one; the category question reads alike.
inline const AnsiLiteral kAskSaveSnippet{"提示: 您是要 [新增代码](按是) 还是 [修改代码](按否) ?"};
inline const AnsiLiteral kAskDeleteSnippet{"提示: 您确定要删除此代码吗?"};
inline const AnsiLiteral kAskSaveCategory{"提示: 您是要 [新增分类](按是) 还是 [修改分类](按否) ?"};

}  // namespace app
