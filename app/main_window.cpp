// The main window as data: its own settings and its 55 units, containers before what they hold.
// Both toolkits build the window from this table.
#include "app/main_window.h"

#include "core/units.h"
#include "platform/settings.h"

namespace kes {
namespace {

bool TakesTabStop(UnitKind kind) {
  switch (kind) {
    case UnitKind::EditBox:
    case UnitKind::Button:
    case UnitKind::RadioBox:
    case UnitKind::ListBox:
    case UnitKind::ComboBox:
    case UnitKind::ListView:
    case UnitKind::HtmlViewer:
      return true;
    default:
      return false;
  }
}

// The window itself has no name: units placed on it have an empty container.
constexpr UnitName kOnWindow = "";

UnitSpec Unit(UnitName name, UnitKind kind, UnitName container, int page, int left, int top,
              int width, int height, const Text& text = Text()) {
  UnitSpec unit;
  unit.name = Text(name);
  unit.kind = kind;
  unit.container = Text(container);
  unit.page = page;
  unit.left = left;
  unit.top = top;
  unit.width = width;
  unit.height = height;
  unit.text = text;
  unit.tabStop = TakesTabStop(kind);
  return unit;
}

UnitSpec WithFont(UnitSpec unit, const Text& face, int height) {
  unit.font.face = face;
  unit.font.height = height;
  return unit;
}

UnitSpec MultiLine(UnitSpec unit) {
  unit.multiLine = true;
  return unit;
}

struct Description {
  WindowSpec window;
  // The units whose texts follow the maker's host, by their place in the table: taken down
  // while the table is built, so that no lookup by name can miss one.
  std::size_t credit = 0, downloadLink = 0, tutorialLink = 0;
};

Description BuildDescription() {
  using namespace units;
  using K = UnitKind;
  Description d;
  WindowSpec& w = d.window;
  w.title = "Kestrova2.0";
  w.outerWidth = 754;
  w.outerHeight = 629;
  // The outer size held a Windows frame of 3-pixel borders and a 23-pixel caption.
  w.clientWidth = 748;
  w.clientHeight = 600;

  auto& u = w.units;

  // On the window itself.
  UnitSpec tab1 = Unit(选择夹1, K::Tab, kOnWindow, -1, 0, 8, 736, 560);
  tab1.items = {"单页生成"};
  u.push_back(tab1);
  UnitSpec notice = WithFont(Unit(标签7, K::Label, kOnWindow, -1, 184, 39, 464, 15,
                                  "软件已升级，旧版本可能无法运行，请查看【使用说明】中最新版本。"),
                             "黑体", 16);
  notice.visible = false;
  notice.textColor = 0x800080;
  u.push_back(notice);
  d.credit = u.size();
  u.push_back(Unit(标签3, K::Label, kOnWindow, -1, 16, 576, 216, 16));
  u.push_back(Unit(标签5, K::Label, kOnWindow, -1, 288, 576, 120, 16, "技术QQ：8001730"));
  u.push_back(Unit(标签6, K::Label, kOnWindow, -1, 456, 576, 120, 16, "交流群：8001731"));
  d.downloadLink = u.size();
  u.push_back(Unit(超级链接框1, K::HyperlinkBox, kOnWindow, -1, 624, 576, 96, 16, "最新版本下载"));

  // Page "单页生成" of 选择夹1: the inputs and buttons on the left.
  u.push_back(Unit(分组框7, K::GroupBox, 选择夹1, 0, 8, 32, 144, 64));
  u.push_back(Unit(按钮2, K::Button, 分组框7, -1, 16, 16, 112, 32, "登陆阿里妈妈"));
  u.push_back(
      WithFont(Unit(分组框1, K::GroupBox, 选择夹1, 0, 8, 101, 144, 64, "关键词列表（一行一个）："),
               "宋体", 12));
  u.push_back(MultiLine(Unit(编辑框1, K::EditBox, 分组框1, -1, 8, 17, 128, 40)));
  u.push_back(Unit(分组框2, K::GroupBox, 选择夹1, 0, 8, 170, 144, 80, "单页模板："));
  u.push_back(Unit(列表框1, K::ListBox, 分组框2, -1, 8, 16, 128, 56));
  u.push_back(Unit(分组框3, K::GroupBox, 选择夹1, 0, 8, 256, 144, 184, "其他配置："));
  u.push_back(Unit(分组框14, K::GroupBox, 分组框3, -1, 8, 16, 128, 48, "排序方式："));
  UnitSpec sort = Unit(组合框1, K::ComboBox, 分组框3, -1, 12, 36, 120, 20);
  sort.items = {"按销量由高到底", "按佣金比率由高到底", "30天支出佣金由高到底", ""};
  u.push_back(sort);
  u.push_back(Unit(分组框15, K::GroupBox, 分组框3, -1, 8, 64, 128, 48));
  u.push_back(Unit(标签2, K::Label, 分组框3, -1, 16, 80, 56, 24, "商品数量："));
  UnitSpec count = Unit(编辑框7, K::EditBox, 分组框3, -1, 80, 79, 48, 25);
  count.digitsOnly = true;
  u.push_back(count);
  u.push_back(Unit(分组框16, K::GroupBox, 分组框3, -1, 8, 114, 128, 64, "保存规则："));
  u.push_back(Unit(标签4, K::Label, 分组框16, -1, 8, 24, 56, 24, "文件后缀："));
  u.push_back(Unit(编辑框9, K::EditBox, 分组框16, -1, 72, 24, 48, 24, "htm"));
  u.push_back(Unit(分组框4, K::GroupBox, 选择夹1, 0, 8, 441, 144, 56));
  u.push_back(Unit(按钮1, K::Button, 分组框4, -1, 16, 16, 112, 32, "开始生成"));
  u.push_back(Unit(分组框18, K::GroupBox, 选择夹1, 0, 8, 496, 144, 56));
  u.push_back(Unit(按钮5, K::Button, 分组框18, -1, 16, 16, 112, 32, "停止生成"));

  // The large group box on the right: the page switch and the pages.
  u.push_back(Unit(分组框5, K::GroupBox, 选择夹1, 0, 160, 32, 568, 520));
  u.push_back(Unit(单选框1, K::RadioBox, 分组框5, -1, 24, 24, 80, 16, "使用说明"));
  u.push_back(Unit(单选框2, K::RadioBox, 分组框5, -1, 144, 21, 80, 24, "模板预览"));
  u.push_back(Unit(单选框3, K::RadioBox, 分组框5, -1, 277, 21, 80, 24, "模板制作"));
  u.push_back(Unit(单选框4, K::RadioBox, 分组框5, -1, 408, 21, 80, 24, "生成日志"));
  UnitSpec items = Unit(超级列表框1, K::ListView, 分组框5, -1, 504, 16, 48, 32);
  items.visible = false;
  items.items = {"宝贝链接", "宝贝标题", "商家名称"};
  items.columnWidths = {100, 100, 50};
  u.push_back(items);
  u.push_back(Unit(分组框6, K::GroupBox, 分组框5, -1, 16, 56, 544, 456));
  UnitSpec tab2 = Unit(选择夹2, K::Tab, 分组框6, -1, 8, 16, 528, 432);
  tab2.items = {"0", "1", "2", "3", "4"};
  tab2.showTabStrip = false;
  u.push_back(tab2);

  // Page 0: login. The frame shows only the right part of the browser's page.
  u.push_back(Unit(外形框1, K::ShapeBox, 选择夹2, 0, 48, 64, 384, 280));
  u.push_back(Unit(超文本浏览框1, K::HtmlViewer, 外形框1, -1, -768, 0, 1152, 1416));

  // Page 1: template editor.
  u.push_back(Unit(分组框8, K::GroupBox, 选择夹2, 1, 0, 0, 520, 136));
  u.push_back(WithFont(
      Unit(标签8, K::Label, 分组框8, -1, 72, 24, 360, 40, "模板制作教程请看官网说明"), "黑体", 29));
  d.tutorialLink = u.size();
  u.push_back(Unit(超级链接框2, K::HyperlinkBox, 分组框8, -1, 440, 64, 56, 24, "点击查看"));
  u.push_back(Unit(标签1, K::Label, 选择夹2, 1, 8, 104, 64, 24, "模板名称："));
  u.push_back(Unit(编辑框2, K::EditBox, 选择夹2, 1, 80, 104, 112, 24));
  u.push_back(Unit(按钮4, K::Button, 选择夹2, 1, 240, 104, 72, 24, "修改"));
  u.push_back(Unit(按钮6, K::Button, 选择夹2, 1, 344, 104, 72, 24, "制作"));
  u.push_back(Unit(按钮3, K::Button, 选择夹2, 1, 440, 104, 72, 24, "保存"));
  u.push_back(Unit(分组框9, K::GroupBox, 选择夹2, 1, 0, 139, 520, 88, "头部"));
  u.push_back(MultiLine(Unit(编辑框3, K::EditBox, 分组框9, -1, 8, 15, 504, 66)));
  u.push_back(Unit(分组框10, K::GroupBox, 选择夹2, 1, 0, 232, 520, 109, "循环代码"));
  u.push_back(MultiLine(Unit(编辑框4, K::EditBox, 分组框10, -1, 8, 14, 504, 87)));
  u.push_back(Unit(分组框11, K::GroupBox, 选择夹2, 1, 0, 344, 520, 87, "尾部"));
  u.push_back(MultiLine(Unit(编辑框5, K::EditBox, 分组框11, -1, 8, 16, 504, 64)));

  // Page 2: run log.
  u.push_back(Unit(分组框13, K::GroupBox, 选择夹2, 2, 8, 8, 520, 424, "运行日志："));
  u.push_back(
      WithFont(MultiLine(Unit(编辑框8, K::EditBox, 分组框13, -1, 7, 14, 505, 402)), "宋体", 14));

  // Page 3: template preview.
  u.push_back(Unit(分组框12, K::GroupBox, 选择夹2, 3, 8, 0, 512, 432));
  u.push_back(Unit(超文本浏览框2, K::HtmlViewer, 分组框12, -1, 8, 8, 496, 416));

  // Page 4: help.
  u.push_back(Unit(分组框17, K::GroupBox, 选择夹2, 4, 1, 0, 527, 432, "使用帮助："));
  u.push_back(Unit(超文本浏览框3, K::HtmlViewer, 分组框17, -1, 7, 16, 512, 408));
  return d;
}

}  // namespace

const WindowSpec& MainWindowDescription() {
  static Description d = BuildDescription();
  // The maker's host is a setting that a test may change: the texts built from it follow.
  const Text site = "http://" + Hosts().makerSiteHost;
  std::vector<UnitSpec>& table = d.window.units;
  table[d.credit].text = "Tavendil工作室 " + Hosts().makerSiteHost;
  table[d.downloadLink].target = site;
  table[d.tutorialLink].target = site;
  return d.window;
}

}  // namespace kes
