#pragma once
// The names of the main window's units, as the window description gives them.
#include "platform/toolkit.h"

namespace kes::units {

// On the window itself
inline constexpr UnitName 选择夹1 = "选择夹1";
inline constexpr UnitName 标签7 = "标签7";
inline constexpr UnitName 标签3 = "标签3";
inline constexpr UnitName 标签5 = "标签5";
inline constexpr UnitName 标签6 = "标签6";
inline constexpr UnitName 超级链接框1 = "超级链接框1";
// Page "单页生成" of 选择夹1
inline constexpr UnitName 分组框7 = "分组框7";
inline constexpr UnitName 按钮2 = "按钮2";
inline constexpr UnitName 分组框1 = "分组框1";
inline constexpr UnitName 编辑框1 = "编辑框1";
inline constexpr UnitName 分组框2 = "分组框2";
inline constexpr UnitName 列表框1 = "列表框1";
inline constexpr UnitName 分组框3 = "分组框3";
inline constexpr UnitName 分组框14 = "分组框14";
inline constexpr UnitName 组合框1 = "组合框1";
inline constexpr UnitName 分组框15 = "分组框15";
inline constexpr UnitName 标签2 = "标签2";
inline constexpr UnitName 编辑框7 = "编辑框7";
inline constexpr UnitName 分组框16 = "分组框16";
inline constexpr UnitName 标签4 = "标签4";
inline constexpr UnitName 编辑框9 = "编辑框9";
inline constexpr UnitName 分组框4 = "分组框4";
inline constexpr UnitName 按钮1 = "按钮1";
inline constexpr UnitName 分组框18 = "分组框18";
inline constexpr UnitName 按钮5 = "按钮5";
inline constexpr UnitName 分组框5 = "分组框5";
inline constexpr UnitName 单选框1 = "单选框1";
inline constexpr UnitName 单选框2 = "单选框2";
inline constexpr UnitName 单选框3 = "单选框3";
inline constexpr UnitName 单选框4 = "单选框4";
inline constexpr UnitName 超级列表框1 = "超级列表框1";
inline constexpr UnitName 分组框6 = "分组框6";
inline constexpr UnitName 选择夹2 = "选择夹2";
// Page 0 of 选择夹2: login
inline constexpr UnitName 外形框1 = "外形框1";
inline constexpr UnitName 超文本浏览框1 = "超文本浏览框1";
// Page 1: template editor
inline constexpr UnitName 分组框8 = "分组框8";
inline constexpr UnitName 标签8 = "标签8";
inline constexpr UnitName 超级链接框2 = "超级链接框2";
inline constexpr UnitName 标签1 = "标签1";
inline constexpr UnitName 编辑框2 = "编辑框2";
inline constexpr UnitName 按钮4 = "按钮4";
inline constexpr UnitName 按钮6 = "按钮6";
inline constexpr UnitName 按钮3 = "按钮3";
inline constexpr UnitName 分组框9 = "分组框9";
inline constexpr UnitName 编辑框3 = "编辑框3";
inline constexpr UnitName 分组框10 = "分组框10";
inline constexpr UnitName 编辑框4 = "编辑框4";
inline constexpr UnitName 分组框11 = "分组框11";
inline constexpr UnitName 编辑框5 = "编辑框5";
// Page 2: run log
inline constexpr UnitName 分组框13 = "分组框13";
inline constexpr UnitName 编辑框8 = "编辑框8";
// Page 3: template preview
inline constexpr UnitName 分组框12 = "分组框12";
inline constexpr UnitName 超文本浏览框2 = "超文本浏览框2";
// Page 4: help
inline constexpr UnitName 分组框17 = "分组框17";
inline constexpr UnitName 超文本浏览框3 = "超文本浏览框3";

}  // namespace kes::units
