// The start button's run: the checks, then one page per keyword, with the run log telling
// what happens. The whole run lives inside the click handler; the waits are where the window
// answers (the stop button among it).
#include "app/keyword_run.h"

#include <vector>

#include "collect/http_request.h"
#include "collect/login.h"
#include "collect/promotion_list.h"
#include "core/globals.h"
#include "core/units.h"
#include "pages/keyword_page.h"
#include "pages/template_file.h"
#include "platform/runtime.h"
#include "platform/settings.h"
#include "platform/toolkit.h"
#include "text/text.h"

namespace kes {
namespace {

using namespace units;

constexpr int kLogPage = 2;
const Text kLineBreak = "\r\n";

// The sort keys of the first three items of 组合框1; the fourth item is empty and sorts nothing.
constexpr const char* kSortKeys[] = {"_totalnum", "_commrate", "_totalfee"};

// Held from the first step of OnStartButton to its end: a click on the start button that a
// wait dispatches meanwhile must not start a second run over the first one's shared state.
bool runUnderWay = false;

class RunGuard {
 public:
  RunGuard() { runUnderWay = true; }
  ~RunGuard() { runUnderWay = false; }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;
};

// A wait of the run. False once the window has been closed meanwhile: the run then ends
// without touching any unit.
bool Wait(int ms) {
  Tk().PumpingDelay(ms);
  return !Tk().WindowClosing();
}

void Log(const Text& text) {
  Tk().AppendEditText(编辑框8, text);
}

Text PromotionSearchAddress(const char* sortKey, const Text& keyword) {
  // The keyword goes in exactly as typed; "cat" really stands twice in the service's query.
  return "http://" + Hosts().promotionSearchHost +
         "/union/spread/selfservice/merchandisePromotion.htm?cat=&discountId=&pidvid=&_fmu.a._0.t=1"
         "&_fmu.a._0.pe=40&_fmu.a._0.l=&_fmu.a._0.so=" +
         sortKey + "&c=&rewrite=&cat=&mid=&searchType=0&q=" + keyword +
         "&_fmu.a._0.u=&_fmu.a._0.s=&_fmu.a._0.sta=&_fmu.a._0.end=&_fmu.a._0.st=&_fmu.a._0.en="
         "&_fmu.a._0.star=0&loc=";
}

}  // namespace

void ShowLogPage() {
  Tk().SetCurrentPage(选择夹2, kLogPage);
}

void OnStopButton() {
  StopRequested = 1;
}

void OnStartButton() {
  if (runUnderWay) return;
  RunGuard guard;
  // Cleared before the first wait, so that a stop clicked during it still counts.
  StopRequested = 0;

  ShowLogPage();
  // Also gives a cookie that the login has just set time to reach the shared session.
  if (!Wait(500)) return;

  if (Tk().Content(编辑框1).empty()) {
    Tk().ShowInfoBox("请输入查询关键词");
    return;
  }
  if (!IsLoggedIn()) {
    Tk().ShowInfoBox("请登陆阿里妈妈");
    return;
  }
  if (Tk().Content(编辑框7).empty()) {
    Tk().ShowInfoBox("请输入生成宝贝的数量");
    return;
  }
  if (Tk().Visible(标签7)) {
    Tk().SetCurrentPage(选择夹2, kLogPage);
    Log("软件已升级，请下载最新版本。");
    return;
  }
  RunKeywords();
}

void RunKeywords() {
  const std::vector<Text> keywords = SplitText(Tk().Content(编辑框1), kLineBreak);
  const long long count = static_cast<long long>(keywords.size());

  for (long long i = 1; i <= count; ++i) {
    const Text& keyword = ArrayElement(keywords, i);

    // Each keyword starts from nothing: without a request of its own it must not be built
    // from the previous keyword's items.
    Text page;
    // Three separate readings of the choice, as the user may change it between them.
    for (int sort = 0; sort < 3; ++sort) {
      if (Tk().CurrentSelection(组合框1) == sort) {
        page = HttpRequest(PromotionSearchAddress(kSortKeys[sort], keyword), "POST");
      }
    }
    if (!Wait(200)) return;
    Log("正在" + Tk().ComboItemText(组合框1, Tk().CurrentSelection(组合框1)) + "搜寻。。。" +
        kLineBreak);
    if (StopRequested == 1) return;

    const bool listed = CollectPromotionList(page);
    if (!Wait(500)) return;
    Log("搜寻完毕" + kLineBreak);
    CurrentKeyword = keyword;
    LoadTemplate();
    Log("开始搜寻单个宝贝信息。。。。" + kLineBreak);
    if (!Wait(200)) return;
    if (StopRequested == 1) return;

    if (page.empty() || !listed) {
      // No result page (or one too big to list), no page: an empty page would replace a good
      // one and be reported done.
      if (!Wait(100)) return;
      Log("添加失败，请按正确方法操作" + kLineBreak);
      continue;
    }
    // False: a stop ended the item lookups, and the page was left unwritten.
    if (!GenerateKeywordPage()) return;
    if (!Wait(100)) return;
    Log("生成关键词\"" + CurrentKeyword + ".htm\"完毕");
  }
}

}  // namespace kes
