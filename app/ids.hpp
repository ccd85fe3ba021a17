// The windows and components of the form definitions, by the ids the forms
// give them; each comment names the component as its form does. A test
// fails when forms/*.json and these disagree.
#pragma once

#include <cstdint>

#include "runtime/components.hpp"

namespace app {

inline constexpr std::int32_t kMainWindow = 1;
inline constexpr std::int32_t kCategoryWindow = 2;
inline constexpr std::int32_t kSnippetWindow = 3;

// Each window's own component id, for its title.
inline constexpr std::int32_t kWindowSelf = 1000;

namespace main_window {
inline constexpr rt::ComponentRef kSelf{kMainWindow, kWindowSelf};
inline constexpr rt::ComponentRef kCategoryLabel{kMainWindow, 1};     // 选择_代码分类
inline constexpr rt::ComponentRef kSearchModeLabel{kMainWindow, 2};   // 选择_搜索模式
inline constexpr rt::ComponentRef kCodeViewer{kMainWindow, 3};        // 显示_代码显示
inline constexpr rt::ComponentRef kTitleList{kMainWindow, 4};         // 选择_代码目录
inline constexpr rt::ComponentRef kSearchBox{kMainWindow, 5};         // 输入_代码搜索
inline constexpr rt::ComponentRef kManageButton{kMainWindow, 6};      // 功能_分类管理
inline constexpr rt::ComponentRef kBannerRightCap{kMainWindow, 7};    // 背景_Top_C
inline constexpr rt::ComponentRef kBannerLeftCap{kMainWindow, 8};     // 背景_Top_B
inline constexpr rt::ComponentRef kButtonGroove{kMainWindow, 9};      // 背景_底边线_B
inline constexpr rt::ComponentRef kContactText{kMainWindow, 10};      // 显示_联系方式
inline constexpr rt::ComponentRef kPublisherText{kMainWindow, 11};    // 显示_公司名称
inline constexpr rt::ComponentRef kBrandText{kMainWindow, 12};        // 背景_Kestrom软件
inline constexpr rt::ComponentRef kProgramNameText{kMainWindow, 13};  // 显示_程序名称
inline constexpr rt::ComponentRef kBanner{kMainWindow, 14};           // 背景_Top_A
inline constexpr rt::ComponentRef kTopGroove{kMainWindow, 15};        // 背景_顶边线
inline constexpr rt::ComponentRef kAddButton{kMainWindow, 16};        // 功能_增加代码
inline constexpr rt::ComponentRef kDeleteButton{kMainWindow, 17};     // 功能_删除代码
inline constexpr rt::ComponentRef kLeftGroove{kMainWindow, 18};       // 背景_左边线
inline constexpr rt::ComponentRef kRightGroove{kMainWindow, 19};      // 背景_右边线
inline constexpr rt::ComponentRef kBottomGroove{kMainWindow, 20};     // 背景_底边线_A
}  // namespace main_window

namespace category_window {
inline constexpr rt::ComponentRef kNameBox{kCategoryWindow, 1};       // 输入_分类名称
inline constexpr rt::ComponentRef kDeleteButton{kCategoryWindow, 2};  // 功能_删除代码
inline constexpr rt::ComponentRef kSaveButton{kCategoryWindow, 3};    // 功能_增加代码
inline constexpr rt::ComponentRef kCategoryList{kCategoryWindow, 4};  // 输入_分类列表
}  // namespace category_window

namespace snippet_window {
inline constexpr rt::ComponentRef kTitleBox{kSnippetWindow, 1};       // 输入_代码标题
inline constexpr rt::ComponentRef kSaveButton{kSnippetWindow, 2};     // 功能_保存代码
inline constexpr rt::ComponentRef kCategoryCombo{kSnippetWindow, 3};  // 选择_分类选择
}  // namespace snippet_window

}  // namespace app
