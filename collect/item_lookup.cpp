#include "collect/item_lookup.h"

#include "collect/http_request.h"
#include "core/globals.h"
#include "core/units.h"
#include "platform/settings.h"
#include "platform/toolkit.h"
#include "text/text.h"

namespace kes {

ItemRecord LookUpItem(std::int32_t j) {
  ItemRecord record;
  const int row = j - 1;
  // A row beyond the collected list reads as empty cells; the lookup goes on with them.
  record.Title = Tk().ListViewGetCell(units::超级列表框1, row, 1);
  record.ItemId = Tk().ListViewGetCell(units::超级列表框1, row, 0);
  record.SellerNick = Tk().ListViewGetCell(units::超级列表框1, row, 2);
  record.Rank = j;

  Tk().AppendEditText(units::编辑框8, "开始搜寻" + record.Title + "的信息\r\n");
  const Text page =
      HttpRequest("http://" + Hosts().itemSearchHost + "/search?q=" + record.Title, "POST");
  Tk().PumpingDelay(200);
  // Once the window is gone its units must not be touched again, and a stop clicked in this
  // wait ends the page here; the caller unwinds in both cases.
  if (Tk().WindowClosing() || StopRequested == 1) return record;

  // The id is matched as the beginning of the nid attribute's value, so an item whose id
  // begins with this one and stands earlier in the page supplies the fields.
  const Text entry = TextBetween(page, "nid=\"" + record.ItemId, "如实描述", 0);
  record.PictureUrl = TextBetween(entry, "data-ks-lazyload=\"", "_210x210", 0);
  record.ItemUrl = TextBetween(entry, "traceNum=\"2\" href=\"", "\" class", 0);
  record.Price = TextBetween(entry, "price\">￥", "<em>", 0);
  record.Sales30d = TextBetween(entry, "最近30天 ", "人付款", 0);

  Tk().PumpingDelay(200);
  if (Tk().WindowClosing()) return record;
  Tk().AppendEditText(units::编辑框8, "搜寻" + record.Title + "完毕\r\n");
  return record;
}

}  // namespace kes
