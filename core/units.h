#pragma once
// The names of the main window's units, as the window description gives them.
#include "platform/toolkit.h"

namespace kes::units {

// Not inline: a name's bytes follow the execution character set of the file that includes
// this header (GBK in the own logic, UTF-8 in some tests), and an inline variable would be
// merged across them by the linker, giving the own logic another file's bytes.

// On the window itself
constexpr UnitName 选择夹1 = "选择夹1";
constexpr UnitName 标签7 = "标签7";
constexpr UnitName 标签3 = "标签3";
constexpr UnitName 标签5 = "标签5";
constexpr UnitName 标签6 = "标签6";
constexpr UnitName 超级链接框1 = "超级链接框1";
// Page "单页生成" of 选择夹1
constexpr UnitName 分组框7 = "分组框7";
constexpr UnitName 按钮2 = "按钮2";
constexpr UnitName 分组框1 = "分组框1";
constexpr UnitName 编辑框1 = "编辑框1";
constexpr UnitName 分组框2 = "分组框2";
constexpr UnitName 列表框1 = "列表框1";
constexpr UnitName 分组框3 = "分组框3";
constexpr UnitName 分组框14 = "分组框14";
constexpr UnitName 组合框1 = "组合框1";
constexpr UnitName 分组框15 = "分组框15";
constexpr UnitName 标签2 = "标签2";
constexpr UnitName 编辑框7 = "编辑框7";
constexpr UnitName 分组框16 = "分组框16";
constexpr UnitName 标签4 = "标签4";
constexpr UnitName 编辑框9 = "编辑框9";
constexpr UnitName 分组框4 = "分组框4";
constexpr UnitName 按钮1 = "按钮1";
constexpr UnitName 分组框18 = "分组框18";
constexpr UnitName 按钮5 = "按钮5";
constexpr UnitName 分组框5 = "分组框5";
constexpr UnitName 单选框1 = "单选框1";
constexpr UnitName 单选框2 = "单选框2";
constexpr UnitName 单选框3 = "单选框3";
constexpr UnitName 单选框4 = "单选框4";
constexpr UnitName 超级列表框1 = "超级列表框1";
constexpr UnitName 分组框6 = "分组框6";
constexpr UnitName 选择夹2 = "选择夹2";
// Page 0 of 选择夹2: login
constexpr UnitName 外形框1 = "外形框1";
constexpr UnitName 超文本浏览框1 = "超文本浏览框1";
// Page 1: template editor
constexpr UnitName 分组框8 = "分组框8";
constexpr UnitName 标签8 = "标签8";
constexpr UnitName 超级链接框2 = "超级链接框2";
constexpr UnitName 标签1 = "标签1";
constexpr UnitName 编辑框2 = "编辑框2";
constexpr UnitName 按钮4 = "按钮4";
constexpr UnitName 按钮6 = "按钮6";
constexpr UnitName 按钮3 = "按钮3";
constexpr UnitName 分组框9 = "分组框9";
constexpr UnitName 编辑框3 = "编辑框3";
constexpr UnitName 分组框10 = "分组框10";
constexpr UnitName 编辑框4 = "编辑框4";
constexpr UnitName 分组框11 = "分组框11";
constexpr UnitName 编辑框5 = "编辑框5";
// Page 2: run log
constexpr UnitName 分组框13 = "分组框13";
constexpr UnitName 编辑框8 = "编辑框8";
// Page 3: template preview
constexpr UnitName 分组框12 = "分组框12";
constexpr UnitName 超文本浏览框2 = "超文本浏览框2";
// Page 4: help
constexpr UnitName 分组框17 = "分组框17";
constexpr UnitName 超文本浏览框3 = "超文本浏览框3";

}  // namespace kes::units
