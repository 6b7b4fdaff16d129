#include "collect/promotion_list.h"

#include <cstdint>
#include <vector>

#include "core/units.h"
#include "platform/toolkit.h"
#include "text/text.h"

namespace kes {

void CollectPromotionList(const Text& page) {
  const Text entryMarker = "list-info";
  const std::int64_t markerLength = TextLength(entryMarker);

  // The result page's own head never holds an entry, so the scan starts one marker length in.
  std::vector<std::int64_t> positions;
  for (std::int64_t p = LocateText(page, entryMarker, 1 + markerLength); p != -1;
       p = LocateText(page, entryMarker, p + markerLength)) {
    positions.push_back(p);
  }

  Tk().ListViewClear(units::超级列表框1);
  for (std::int64_t p : positions) {
    const Text block = TextBetween(page, "onerror", "J_WangWang", p);
    const Text id = TextBetween(block, "id=", "\"", 0);
    const Text rawTitle = TextBetween(block, "_blank\">", "</a>", 0);
    const Text nickname = TextBetween(block, "掌柜：", "<span", 0);
    // The service marks the keyword inside titles; the marks must not reach the pages.
    const Text title = ReplaceText(ReplaceText(rawTitle, "<span>"), "</span>");

    const int row = Tk().ListViewInsertRow(units::超级列表框1);
    Tk().ListViewSetCell(units::超级列表框1, row, 0, id);
    Tk().ListViewSetCell(units::超级列表框1, row, 1, title);
    Tk().ListViewSetCell(units::超级列表框1, row, 2, nickname);
  }

  Tk().SleepMs(200);
}

}  // namespace kes
