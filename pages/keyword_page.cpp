#include "pages/keyword_page.h"

#include <cstdint>

#include "collect/item_lookup.h"
#include "core/globals.h"
#include "core/units.h"
#include "pages/store_path.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/settings.h"
#include "platform/toolkit.h"
#include "text/text.h"

namespace kes {
namespace {

bool LookupsInterrupted() {
  return StopRequested == 1 || Tk().WindowClosing();
}

}  // namespace

// The keyword and the template name come from the user and the promotion list: a page must
// land inside its template's folder and must not replace the template file or its preview.
bool PageNameIsSafe(const Text& templateName, const Text& keyword) {
  const auto folder = StepsDown(templateName);
  const auto page = StepsDown(keyword + ".htm");
  if (!folder || !page) return false;
  // An empty or "." template name leaves the page in the store itself, where a keyword with a
  // separator can reach another template's folder.
  if (page->size() != 1 && folder->size() + page->size() != 2) return true;
  return page->back() != GbkToUtf8("模板文件.htm") && page->back() != GbkToUtf8("效果预览.htm");
}

bool GenerateKeywordPage() {
  if (Tk().Content(units::编辑框7).empty()) Tk().ShowInfoBox("请添加商品生成数量");
  const std::int32_t count = ToWholeNumber(ToNumber(Tk().Content(units::编辑框7)));

  Text items;
  for (std::int32_t j = 1; j <= count; ++j) {
    const ItemRecord record = LookUpItem(j);
    // A stop (or the window closing) ends the page after the lookup's wait that it came in:
    // a page with only some of its items would pass for a finished one.
    if (LookupsInterrupted()) return false;

    // Read again for every item: the user may edit the loop code while the lookups wait.
    Text code = Tk().Content(units::编辑框4);
    code = ReplaceText(code, "[#关键词#]", CurrentKeyword);
    code = ReplaceText(code, "[#商品图片地址#]", record.PictureUrl);
    code = ReplaceText(code, "[#商品网址#]", record.ItemUrl);
    code = ReplaceText(code, "[#商品标题#]", record.Title);
    code = ReplaceText(code, "[#商品销售量#]", record.Sales30d);
    code = ReplaceText(code, "[#卖家昵称#]", record.SellerNick);
    code = ReplaceText(code, "[#商品价格#]", record.Price);
    code = ReplaceText(code, "[#商品排名#]", ToText(j));
    items += code;
  }

  const Text header = ReplaceText(Tk().Content(units::编辑框3), "[#关键词#]", CurrentKeyword);
  const Text footer = ReplaceText(Tk().Content(units::编辑框5), "[#关键词#]", CurrentKeyword);

  const Text credit = TextBetween(NoticePage, "Tavendil工作室(", ")提出问题", 0);
  const Text page = credit == Hosts().makerSiteHost ? header + items + footer : header + footer;

  const Text templateName = Tk().Content(units::编辑框2);
  const Text path = TemplateStore('\\') + templateName + "\\" + CurrentKeyword + ".htm";
  const bool written =
      PageNameIsSafe(templateName, CurrentKeyword) && WriteBytesToFile(path, ToBytes(page));
  if (!written) {
    Tk().PumpingDelay(200);
    if (!Tk().WindowClosing())
      Tk().AppendEditText(units::编辑框8, "添加失败，请按正确方法操作\r\n");
  }
  return true;
}

}  // namespace kes
