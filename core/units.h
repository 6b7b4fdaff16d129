#pragma once
// The names of the main window's units, as the window description gives them.
#include "platform/toolkit.h"

namespace kes::units {

// Not inline: a name's bytes follow the execution character set of the file that includes
// this header (GBK in the own logic, UTF-8 in some tests), and an inline variable would be
// merged across them by the linker, giving the own logic another file's bytes.

// On the window itself
constexpr UnitName 选择夹1 = "选择夹1";  // the outer tab; its page "单页生成" holds the rest
constexpr UnitName 标签7 = "标签7";  // the upgrade notice, hidden until the version gate shows it
constexpr UnitName 标签3 = "标签3";  // the maker's credit with its web host
constexpr UnitName 标签5 = "标签5";  // the maker's technical contact
constexpr UnitName 标签6 = "标签6";  // the users' chat group
constexpr UnitName 超级链接框1 = "超级链接框1";  // "最新版本下载": opens the maker's site
// Page "单页生成" of 选择夹1
constexpr UnitName 分组框7 = "分组框7";  // frame of 按钮2
constexpr UnitName 按钮2 = "按钮2";  // "登陆阿里妈妈": shows the member centre in 超文本浏览框1
constexpr UnitName 分组框1 = "分组框1";    // frame of the keyword list
constexpr UnitName 编辑框1 = "编辑框1";    // the keyword list, one keyword a line
constexpr UnitName 分组框2 = "分组框2";    // frame of the template list
constexpr UnitName 列表框1 = "列表框1";    // the template list; the selection is the run's template
constexpr UnitName 分组框3 = "分组框3";    // frame of the run settings
constexpr UnitName 分组框14 = "分组框14";  // frame around 组合框1
constexpr UnitName 组合框1 = "组合框1";    // the sort order of the promotion search
constexpr UnitName 分组框15 = "分组框15";  // frame around 标签2 and 编辑框7
constexpr UnitName 标签2 = "标签2";        // caption of 编辑框7
constexpr UnitName 编辑框7 = "编辑框7";    // the item count: items on each page
constexpr UnitName 分组框16 = "分组框16";  // frame of the file suffix
constexpr UnitName 标签4 = "标签4";        // caption of 编辑框9
constexpr UnitName 编辑框9 = "编辑框9";    // the file suffix "htm"; nothing reads it
constexpr UnitName 分组框4 = "分组框4";    // frame of 按钮1
constexpr UnitName 按钮1 = "按钮1";        // "开始生成": starts the keyword run
constexpr UnitName 分组框18 = "分组框18";  // frame of 按钮5
constexpr UnitName 按钮5 = "按钮5";        // "停止生成": asks the run to stop
constexpr UnitName 分组框5 = "分组框5";    // holds the page switch and the pages
constexpr UnitName 单选框1 = "单选框1";    // "使用说明": shows the help page
constexpr UnitName 单选框2 = "单选框2";    // "模板预览": shows the preview page
constexpr UnitName 单选框3 = "单选框3";    // "模板制作": shows the template editor
constexpr UnitName 单选框4 = "单选框4";    // "生成日志": shows the run log
constexpr UnitName 超级列表框1 = "超级列表框1";  // hidden: the items found (id, title, seller)
constexpr UnitName 分组框6 = "分组框6";          // frame of 选择夹2
constexpr UnitName 选择夹2 = "选择夹2";  // the five inner pages, switched only by the handlers
// Page 0 of 选择夹2: login
constexpr UnitName 外形框1 = "外形框1";  // frame that shows the right part of the login page
constexpr UnitName 超文本浏览框1 = "超文本浏览框1";  // the login browser, read by the login test
// Page 1: template editor
constexpr UnitName 分组框8 = "分组框8";          // frame of the tutorial note
constexpr UnitName 标签8 = "标签8";              // the tutorial note
constexpr UnitName 超级链接框2 = "超级链接框2";  // "点击查看": opens the maker's site
constexpr UnitName 标签1 = "标签1";              // caption of 编辑框2
constexpr UnitName 编辑框2 = "编辑框2";          // the template's name: its folder in the store
constexpr UnitName 按钮4 = "按钮4";              // "修改": reloads the template from its file
constexpr UnitName 按钮6 = "按钮6";              // "制作": empties the editor for a new template
constexpr UnitName 按钮3 = "按钮3";              // "保存": writes the editor as the template file
constexpr UnitName 分组框9 = "分组框9";          // frame of the header
constexpr UnitName 编辑框3 = "编辑框3";          // the template's header
constexpr UnitName 分组框10 = "分组框10";        // frame of the loop code
constexpr UnitName 编辑框4 = "编辑框4";          // the template's loop code, repeated once per item
constexpr UnitName 分组框11 = "分组框11";        // frame of the footer
constexpr UnitName 编辑框5 = "编辑框5";          // the template's footer
// Page 2: run log
constexpr UnitName 分组框13 = "分组框13";  // frame of the run log
constexpr UnitName 编辑框8 = "编辑框8";    // the run log
// Page 3: template preview
constexpr UnitName 分组框12 = "分组框12";            // frame of the preview
constexpr UnitName 超文本浏览框2 = "超文本浏览框2";  // the preview browser: 效果预览.htm
// Page 4: help
constexpr UnitName 分组框17 = "分组框17";            // frame of the help page
constexpr UnitName 超文本浏览框3 = "超文本浏览框3";  // the help browser: the maker's notice page

}  // namespace kes::units
