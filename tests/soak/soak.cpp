// The keyword run soaked on the in-memory toolkit against a promotion search and a marketplace
// on loopback that misbehave on purpose. Each of the two answers its requests in turn with: a
// good GBK page, an empty body, a 500 error page, a page with a NUL byte in it, a page that
// announces more bytes than it sends and closes, a 20 MiB page, random bytes, a refused
// connection, a stall past the time-outs, a page that trickles in a byte at a time past the
// whole-transfer bound, and an endless fast answer past the body bound (the time-outs are
// shortened here, the body bound is the program's own). The run must end, give every
// keyword its page or its failure line, crash on nothing, and build every page exactly from
// what the answers it got allow.
//
//   kes_soak [KEYWORDS]        KEYWORDS keywords of 5 items each (default 1000)
//
// The soak itself runs in a child process, so that a crash shows as a crash in the figures
// printed at the end: keywords run, pages written, failure lines, crashes, and the peak
// resident size (VmHWM) after 100 keywords and at the end. The exit status is 0 when every
// check held; the memory figures are reported, not judged.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "core/globals.h"
#include "core/units.h"
#include "platform/cookie_jar.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/headless/headless_toolkit.h"
#include "platform/runtime.h"
#include "platform/settings.h"
#include "platform/toolkit.h"
#include "tests/support/fake_marketplace.h"
#include "tests/support/fake_member_centre.h"
#include "tests/support/fake_promotion_search.h"
#include "tests/support/promotion_page.h"

// In a sanitizer build a report ends the soak with this status, told apart from a failed check.
constexpr int kSanitizerStatus = 86;
extern "C" const char* __asan_default_options() {
  return "exitcode=86";
}
extern "C" const char* __ubsan_default_options() {
  return "exitcode=86";
}

namespace kes::soak {
namespace {

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// The turns of the two services.

enum class Turn {
  kGood,
  kEmpty,
  kServerError,
  kNul,
  kTruncated,
  kHuge,
  kRandom,
  kRefused,
  kStall,
  kTrickle,
  kEndless
};
constexpr int kTurnCount = 11;
constexpr const char* kTurnNames[kTurnCount] = {"good",      "empty",   "500",    "nul",
                                                "truncated", "20MiB",   "random", "refused",
                                                "stall",     "trickle", "endless"};

Turn TurnOf(std::uint64_t number) {
  return static_cast<Turn>(number % kTurnCount);
}
const char* NameOf(Turn turn) {
  return kTurnNames[static_cast<int>(turn)];
}

constexpr int kItems = 5;
constexpr std::size_t kHugeBytes = std::size_t{20} << 20;
// The shortened time-outs. The web layer counts a stall in whole seconds, so a stall before the
// first byte lasts one to two seconds before the request gives up. One midway through a body
// lasts longer, since curl judges the speed over its last few seconds: the whole-transfer
// bound may end it first, and either way the request fails.
// The body bound stays the program's own, so that the memory figures show what it costs.
constexpr WebTimeouts kTimeouts{.connectMs = 500, .stallMs = 300, .transferMs = 3000};
// A trickling answer sends one byte this often: ten times the stall speed.
constexpr auto kTrickleStep = std::chrono::milliseconds(100);
// An endless answer that went on this long would end as a whole body: past its bound, it
// stands for one that never ends.
constexpr std::size_t kEndlessGuard = 4 * kMaxBodyBytes;
// A stalled answer is held until the run has gone on past it, and at the longest this long; a
// request that waited for it would get a good page, and its keyword a wrong one.
constexpr auto kLongestStall = std::chrono::seconds(10);

const Text kTemplateName = "测试";
const Text kMakerHost = "maker.example";
const Text kFailureLine = "添加失败，请按正确方法操作\r\n";
const Text kPageLineStart = "生成关键词\"";
const Text kSearchingStart = "正在";
const Text kSearchingEnd = "搜寻。。。\r\n";
const Text kLookupStart = "开始搜寻";
const Text kLookupEnd = "的信息\r\n";

bool StartsWith(const Text& text, const Text& start) {
  return text.rfind(start, 0) == 0;
}
bool EndsWith(const Text& text, const Text& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

Text KeywordName(long index) {
  std::string digits = std::to_string(index + 1);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return "羊毛" + digits;
}

// ---------------------------------------------------------------------------------------------
// What the services serve.

std::vector<test::PromotionPageEntry> Entries(const Text& keyword) {
  std::vector<test::PromotionPageEntry> entries;
  for (int j = 1; j <= kItems; ++j) {
    const std::string n = std::to_string(j);
    entries.push_back({std::to_string(1000 + j), keyword + "-" + n, "shop" + n});
  }
  return entries;
}

test::MarketListing Listing(int j) {
  const std::string n = std::to_string(j);
  return {std::to_string(1000 + j),   "t" + n,   "http://img.example/" + n,
          "http://item.example/" + n, n + ".50", std::to_string(10 * j)};
}

std::vector<test::MarketListing> Listings() {
  std::vector<test::MarketListing> listings;
  for (int j = 1; j <= kItems; ++j) listings.push_back(Listing(j));
  return listings;
}

const std::string kEntryStart = "<li class=\"list-info\">";
const std::string kListingStart = "<div class=\"item\"";
// Rows that a page of each turn gives the item list, and listings that a result page of each
// turn offers the lookups: the NUL byte stands before the third entry and the fourth listing.
constexpr int kNulEntries = 2;
constexpr int kNulListings = 3;

// The page with a NUL byte before the `occurrence`-th (1-based) `marker`.
std::string NulBefore(std::string page, const std::string& marker, int occurrence) {
  std::size_t at = 0;
  for (int i = 0; i < occurrence; ++i) at = page.find(marker, i == 0 ? 0 : at + 1);
  page.insert(at, 1, '\0');
  return page;
}

// A body as pieces that answers may share: the 20 MiB of a huge page are one block for the
// whole soak, so that the services' own threads do not weigh in the soak's memory figures.
struct Body {
  std::vector<std::shared_ptr<const std::string>> pieces;
  std::size_t size() const {
    std::size_t total = 0;
    for (const auto& piece : pieces) total += piece->size();
    return total;
  }
};

Body Whole(std::string bytes) {
  return {{std::make_shared<const std::string>(std::move(bytes))}};
}

// 20 MiB of GBK text that holds no marker of the tool, in whole lines.
std::shared_ptr<const std::string> Filler() {
  static const std::shared_ptr<const std::string> filler = [] {
    const std::string line = "<p>冬季新款羊毛围巾，加厚保暖，包邮。</p>\r\n";
    auto bytes = std::make_shared<std::string>();
    bytes->reserve(kHugeBytes + line.size());
    while (bytes->size() < kHugeBytes) *bytes += line;
    return bytes;
  }();
  return filler;
}

// The page grown past 20 MiB by the filler, put before its first entry.
Body Huge(const std::string& page, const std::string& firstEntry) {
  const std::size_t at = page.find(firstEntry);
  return {{std::make_shared<const std::string>(page.substr(0, at)), Filler(),
           std::make_shared<const std::string>(page.substr(at))}};
}

// The same bytes for the same turn number; NUL bytes included.
std::string RandomBytes(std::uint64_t number) {
  std::uint64_t x = number * 0x9E3779B97F4A7C15ull + 0x1234567ull;
  auto next = [&x] {
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    return x * 0x2545F4914F6CDD1Dull;
  };
  std::string bytes(1 + next() % 65536, '\0');
  for (char& c : bytes) c = static_cast<char>(next() >> 56);
  return bytes;
}

const std::string kErrorPage =
    "<html><head><title>500 Internal Server Error</title></head><body><h1>服务器内部错误</h1>"
    "</body></html>\r\n";

// The keyword of a promotion search, decoded from its request line.
std::string KeywordOf(const httplib::Request& req) {
  const std::string before = "&searchType=0&q=";
  const std::string after = "&_fmu.a._0.u=";
  const std::size_t begin = req.target.find(before);
  if (begin == std::string::npos) return std::string();
  const std::size_t from = begin + before.size();
  const std::size_t end = req.target.find(after, from);
  return test::PercentDecode(req.target.substr(from, end == std::string::npos ? end : end - from));
}

// ---------------------------------------------------------------------------------------------
// The stalls: an answer held until the run has gone on without it.

class StallGate {
 public:
  // Holds the calling server thread until the next Release after the call, or Close.
  void Hold() {
    const Clock::time_point start = Clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t seen = releases_;
    const bool released =
        changed_.wait_for(lock, kLongestStall, [&] { return closed_ || releases_ != seen; });
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    ++holds_;
    if (!released) ++unreleased_;
    shortestMs_ = holds_ == 1 ? ms : std::min(shortestMs_, ms);
    longestMs_ = std::max(longestMs_, ms);
  }
  // The window thread is going on: the request that a held answer was for has given up.
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++releases_;
    }
    changed_.notify_all();
  }
  void Close() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    changed_.notify_all();
  }
  struct Figures {
    long holds, unreleased, shortestMs, longestMs;
  };
  Figures Read() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {holds_, unreleased_, shortestMs_, longestMs_};
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t releases_ = 0;
  bool closed_ = false;
  long holds_ = 0, unreleased_ = 0, shortestMs_ = 0, longestMs_ = 0;
};

// A body sent through a provider: held midway, or broken off after fewer bytes than it
// announced.
void SendBody(httplib::Response& res, Body body, std::size_t announced, std::size_t holdAt,
              StallGate* gate) {
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  const std::size_t size = body.size();
  res.set_content_provider(
      announced, "text/html; charset=gbk",
      [body = std::move(body), size, holdAt, gate](std::size_t offset, std::size_t,
                                                   httplib::DataSink& sink) {
        if (offset == holdAt && gate != nullptr) gate->Hold();
        if (offset >= size) return false;  // announced more than there is
        std::size_t begin = 0;
        for (const auto& piece : body.pieces) {
          if (offset < begin + piece->size()) {
            std::size_t end = std::min(begin + piece->size(), offset + kChunk);
            if (holdAt > offset && holdAt < end) end = holdAt;
            return sink.write(piece->data() + (offset - begin), end - offset);
          }
          begin += piece->size();
        }
        return false;
      });
}

// The page one byte at a time: the whole transfer runs out long before the last byte, which
// a request without that bound would get, and with it a good page.
void Trickle(httplib::Response& res, std::string page) {
  const std::size_t size = page.size();
  res.set_content_provider(
      size, "text/html; charset=gbk",
      [page = std::move(page)](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(kTrickleStep);
        return sink.write(page.data() + offset, 1);
      });
}

// The filler over and over, with no length, in pieces of the one shared block.
void Endless(httplib::Response& res) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  res.set_chunked_content_provider(
      "text/html; charset=gbk", [](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= kEndlessGuard) {
          sink.done();
          return true;
        }
        const std::shared_ptr<const std::string> filler = Filler();
        const std::size_t at = (offset / kPiece) % (filler->size() / kPiece) * kPiece;
        return sink.write(filler->data() + at, kPiece);
      });
}

// One of the two services: what it answers depends on the turn the soak set for its next
// request (a refused turn points the host setting elsewhere and never reaches it).
class MisbehavingServer {
 public:
  using GoodPage = std::function<std::string(const httplib::Request&)>;

  // `entryMarker` begins each entry of a good page: the filler of a huge page goes before the
  // first, a NUL byte before the `nulOccurrence`-th.
  MisbehavingServer(const char* path, GoodPage good, std::string entryMarker, int nulOccurrence,
                    StallGate& gate)
      : good_(std::move(good)),
        entryMarker_(std::move(entryMarker)),
        nulOccurrence_(nulOccurrence),
        gate_(gate) {
    auto answer = [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); };
    server_.Get(path, answer);
    server_.Post(path, answer);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~MisbehavingServer() { Stop(); }
  MisbehavingServer(const MisbehavingServer&) = delete;
  MisbehavingServer& operator=(const MisbehavingServer&) = delete;

  void Stop() {
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
  }
  Text host() const { return "127.0.0.1:" + std::to_string(port_); }
  void SetTurn(std::uint64_t number) { number_.store(number); }
  long Served(Turn turn) const { return served_[static_cast<int>(turn)].load(); }

 private:
  void Answer(const httplib::Request& req, httplib::Response& res) {
    const std::uint64_t number = number_.load();
    const Turn turn = TurnOf(number);
    ++served_[static_cast<int>(turn)];
    switch (turn) {
      case Turn::kGood:
      case Turn::kRefused:  // only when the host setting was not switched: a good page
        res.set_content(good_(req), "text/html; charset=gbk");
        return;
      case Turn::kEmpty:
        res.set_content("", "text/html; charset=gbk");
        return;
      case Turn::kServerError:
        res.status = 500;
        res.set_content(kErrorPage, "text/html; charset=gbk");
        return;
      case Turn::kNul:
        res.set_content(NulBefore(good_(req), entryMarker_, nulOccurrence_),
                        "text/html; charset=gbk");
        return;
      case Turn::kTruncated: {
        Body body = Whole(good_(req));
        const std::size_t size = body.size();
        SendBody(res, std::move(body), size + 4096, std::string::npos, nullptr);
        return;
      }
      case Turn::kHuge: {
        Body body = Huge(good_(req), entryMarker_);
        const std::size_t size = body.size();
        SendBody(res, std::move(body), size, std::string::npos, nullptr);
        return;
      }
      case Turn::kRandom:
        res.set_content(RandomBytes(number), "application/octet-stream");
        return;
      case Turn::kStall:
        // Every other stall comes before the answer's first byte, the others halfway through
        // its body.
        if ((number / kTurnCount) % 2 == 0) {
          gate_.Hold();
          res.set_content(good_(req), "text/html; charset=gbk");
        } else {
          Body body = Whole(good_(req));
          const std::size_t size = body.size();
          SendBody(res, std::move(body), size, size / 2, &gate_);
        }
        return;
      case Turn::kTrickle:
        Trickle(res, good_(req));
        return;
      case Turn::kEndless:
        Endless(res);
        return;
    }
  }

  GoodPage good_;
  std::string entryMarker_;
  int nulOccurrence_;
  StallGate& gate_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<std::uint64_t> number_{0};
  std::array<std::atomic<long>, kTurnCount> served_{};
};

// A loopback port that refuses every connection: bound, so that no other server can take it
// while the soak runs, but never listening.
class RefusingPort {
 public:
  RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
      throw std::runtime_error("cannot bind a loopback port");
    }
    port_ = ntohs(addr.sin_port);
  }
  ~RefusingPort() { ::close(fd_); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  Text host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// ---------------------------------------------------------------------------------------------
// What a keyword's page must hold, given the turns its requests met.

// The promotion text that a turn gives the run is empty: the keyword gets the failure line.
bool PromotionTextEmpty(Turn turn, std::uint64_t number) {
  switch (turn) {
    case Turn::kGood:
    case Turn::kServerError:
    case Turn::kNul:
    case Turn::kHuge:
      return false;
    case Turn::kRandom:
      return RandomBytes(number)[0] == '\0';
    default:
      return true;
  }
}

int RowsOf(Turn promotionTurn) {
  switch (promotionTurn) {
    case Turn::kGood:
    case Turn::kHuge:
      return kItems;
    case Turn::kNul:
      return kNulEntries;
    default:
      return 0;
  }
}

int ListingsOf(Turn marketTurn) {
  switch (marketTurn) {
    case Turn::kGood:
    case Turn::kHuge:
      return kItems;
    case Turn::kNul:
      return kNulListings;
    default:
      return 0;
  }
}

const Text kLoopCode =
    "<li>[#商品排名#]|[#商品标题#]|[#商品价格#]|[#商品销售量#]|[#商品图片地址#]|[#商品网址#]|"
    "[#卖家昵称#]</li>\r\n";
const Text kTemplateFile = "<h1>[#关键词#]</h1>\r\n[#商品循环开始#]" + kLoopCode +
                           "[#商品循环结束#]<p>[#关键词#] end</p>\r\n";

struct KeywordRecord {
  Text keyword;
  std::uint64_t promotionNumber = 0;
  std::vector<std::uint64_t> marketNumbers;
  int pageLines = 0;
  int failureLines = 0;
  bool pageLineNamesKeyword = true;
};

// The page the run must write for the keyword; empty when it must write none.
Text ExpectedPage(const KeywordRecord& r) {
  const Turn promotion = TurnOf(r.promotionNumber);
  if (PromotionTextEmpty(promotion, r.promotionNumber)) return Text();
  const int rows = RowsOf(promotion);
  Text page = "<h1>" + r.keyword + "</h1>\r\n";
  for (int j = 1; j <= kItems; ++j) {
    const bool listed = j <= rows;
    const Text title = listed ? r.keyword + "-" + std::to_string(j) : Text();
    const Text nick = listed ? "shop" + std::to_string(j) : Text();
    // The lookup finds the item by its id, and a row without an id the page's first listing;
    // an id that the page lacks finds nothing.
    const int listings = j <= static_cast<int>(r.marketNumbers.size())
                             ? ListingsOf(TurnOf(r.marketNumbers[j - 1]))
                             : 0;
    const int found = !listed ? (listings > 0 ? 1 : 0) : (j <= listings ? j : 0);
    Text price, sales, picture, address;
    if (found > 0) {
      const test::MarketListing l = Listing(found);
      price = l.price;
      sales = l.sales30d;
      picture = l.pictureUrl;
      address = l.itemUrl;
    }
    page += "<li>" + std::to_string(j) + "|" + title + "|" + price + "|" + sales + "|" + picture +
            "|" + address + "|" + nick + "</li>\r\n";
  }
  return page + "<p>" + r.keyword + " end</p>\r\n";
}

// ---------------------------------------------------------------------------------------------
// The soak.

long PeakRssKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Figures and problems go to the parent, one line each.
class Reporter {
 public:
  explicit Reporter(int fd) : fd_(fd) {}
  void Figure(const std::string& name, const std::string& value) { Line(name + " " + value); }
  void Figure(const std::string& name, long value) { Figure(name, std::to_string(value)); }
  void Problem(const std::string& text) {
    if (++problems_ <= 20) Line("problem " + text);
  }
  long problems() const { return problems_; }

 private:
  void Line(std::string line) {
    line += '\n';
    for (std::size_t done = 0; done < line.size();) {
      const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  int fd_;
  long problems_ = 0;
};

// The in-memory toolkit, telling the soak of every line the run writes into its log.
class SoakToolkit : public headless::HeadlessToolkit {
 public:
  std::function<void(const Text&)> onLog;
  void AppendEditText(UnitName unit, const Text& text) override {
    HeadlessToolkit::AppendEditText(unit, text);
    if (unit == units::编辑框8 && onLog) onLog(text);
  }
};

// A text for one line of a report: UTF-8 where it is GBK, control bytes and others as escapes.
std::string Printable(const Text& gbk) {
  std::string utf8;
  if (!GbkToUtf8Exact(gbk, utf8)) utf8.clear();
  const bool decoded = !utf8.empty() || gbk.empty();
  std::string out;
  for (unsigned char c : decoded ? utf8 : gbk) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c >= 0x20 && (c < 0x7F || decoded)) {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

class Soak {
 public:
  Soak(long keywords, Reporter& report) : keywords_(keywords), report_(report) {}

  void Run() {
    const Clock::time_point start = Clock::now();
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      ::unsetenv(name);
    ::setenv("no_proxy", "*", 1);
    ::setenv("NO_PROXY", "*", 1);

    MakeProgramFolder();
    const std::string marketPage = test::MarketResultPage(Listings());
    Filler();
    test::FakeMemberCentre centre;
    centre.Start();
    MisbehavingServer promotion(
        test::kPromotionSearchPath,
        [](const httplib::Request& req) { return test::PromotionPage(Entries(KeywordOf(req))); },
        kEntryStart, kNulEntries + 1, gate_);
    MisbehavingServer market(
        "/search", [&marketPage](const httplib::Request&) { return marketPage; }, kListingStart,
        kNulListings + 1, gate_);
    promotion_ = &promotion;
    market_ = &market;
    const RefusingPort refused;
    refusedHost_ = refused.host();

    hosts_.memberCentreHost = centre.host();
    hosts_.promotionSearchHost = promotion.host();
    hosts_.itemSearchHost = market.host();
    hosts_.makerSiteHost = kMakerHost;
    const HostSettings savedHosts = Hosts();
    const WebTimeouts savedTimeouts = Timeouts();
    SetHostsForTesting(hosts_);
    SetTimeoutsForTesting(kTimeouts);

    // The user has logged in in the login browser: its page and the session cookie.
    CookieJar::Session().Clear();
    centre.StoreSessionCookie();

    {
      SoakToolkit tk;
      SetToolkit(&tk);
      tk.StartToolkit();
      std::vector<EventBinding> events;
      // No creation handler: the notice page is given below, the template listed by hand.
      for (const EventBinding& binding : MainWindowEvents())
        if (binding.event != UnitEvent::Created) events.push_back(binding);
      tk.LoadStartWindow(MainWindowDescription(), events);
      NoticePage = "<html><body><p>Kestrova2.0</p><p>Tavendil工作室(" + kMakerHost +
                   ")提出问题</p></body></html>";
      tk.ListBoxAddItem(units::列表框1, kTemplateName);
      tk.UserSelectListItem(units::列表框1, 0);
      tk.SetViewerAddress(units::超文本浏览框1, centre.PageUrl());
      tk.UserChooseComboItem(units::组合框1, 0);
      tk.Type(units::编辑框7, std::to_string(kItems));
      Text list;
      for (long i = 0; i < keywords_; ++i) list += KeywordName(i) + "\r\n";
      tk.Type(units::编辑框1, list);
      tk.CloseInfoBoxesAfter(0);

      tk.onLog = [this](const Text& line) { OnLog(line); };
      SetPromotionTurn(0);
      try {
        tk.Click(units::按钮1);
      } catch (const std::exception& e) {
        report_.Problem(std::string("the run threw: ") + e.what());
      }
      tk.onLog = nullptr;
      gate_.Release();
      report_.Figure("rss_end_kib", PeakRssKiB());
      report_.Figure("keywords_reached", static_cast<long>(records_.size()));
      report_.Figure("message_boxes", static_cast<long>(tk.InfoBoxes().size()));
      for (const headless::InfoBoxRecord& box : tk.InfoBoxes())
        report_.Problem("message box: " + Printable(box.text));
      SetToolkit(nullptr);
    }

    Check();

    gate_.Close();
    promotion.Stop();
    market.Stop();
    centre.Stop();
    ReportTurns("promotion_turns", promotion);
    ReportTurns("market_turns", market);
    const StallGate::Figures stalls = gate_.Read();
    report_.Figure("stalls", std::to_string(stalls.holds) + " held " +
                                 std::to_string(stalls.shortestMs) + "-" +
                                 std::to_string(stalls.longestMs) + " ms");
    if (stalls.unreleased > 0)
      report_.Problem(std::to_string(stalls.unreleased) + " stalled answers waited for");

    promotion_ = nullptr;
    market_ = nullptr;
    SetHostsForTesting(savedHosts);
    SetTimeoutsForTesting(savedTimeouts);
    CookieJar::Session().Clear();
    ReleaseGlobals();
    SetProgramDirectoryForTesting(Text());
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    report_.Figure(
        "seconds",
        static_cast<long>(
            std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count()));
  }

 private:
  void MakeProgramFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kes-soak-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
    folder_ = pattern;
    SetProgramDirectoryForTesting(Utf8ToGbk(pattern));
    templateFolder_ = folder_ / std::filesystem::path(u8"单页生成/模板") /
                      std::filesystem::path(GbkToUtf8(kTemplateName));
    std::filesystem::create_directories(templateFolder_);
    std::ofstream(templateFolder_ / std::filesystem::path(u8"模板文件.htm"), std::ios::binary)
        << kTemplateFile;
  }

  void SetPromotionTurn(std::uint64_t number) {
    promotionNumber_ = number;
    promotion_->SetTurn(number);
    hosts_.promotionSearchHost =
        TurnOf(number) == Turn::kRefused ? refusedHost_ : promotion_->host();
    SetHostsForTesting(hosts_);
  }

  void SetMarketTurn(std::uint64_t number) {
    market_->SetTurn(number);
    hosts_.itemSearchHost = TurnOf(number) == Turn::kRefused ? refusedHost_ : market_->host();
    SetHostsForTesting(hosts_);
  }

  // Runs on the window thread for every line of the run log, so between any two requests.
  void OnLog(const Text& line) {
    // Whatever request came before this line has ended: its stalled answer may go.
    gate_.Release();
    if (StartsWith(line, kSearchingStart) && EndsWith(line, kSearchingEnd)) {
      // A keyword's promotion search has been made.
      KeywordRecord record;
      record.keyword = KeywordName(static_cast<long>(records_.size()));
      record.promotionNumber = promotionNumber_;
      records_.push_back(std::move(record));
      report_.Figure("keywords_reached", static_cast<long>(records_.size()));
      SetPromotionTurn(promotionNumber_ + 1);
    } else if (StartsWith(line, kLookupStart) && EndsWith(line, kLookupEnd)) {
      // An item's lookup is about to be made.
      if (records_.empty()) return;
      records_.back().marketNumbers.push_back(marketNumber_);
      SetMarketTurn(marketNumber_++);
    } else if (line == kFailureLine) {
      if (records_.empty()) return;
      ++records_.back().failureLines;
      KeywordDone();
    } else if (StartsWith(line, kPageLineStart)) {
      if (records_.empty()) return;
      KeywordRecord& r = records_.back();
      ++r.pageLines;
      if (line != kPageLineStart + r.keyword + ".htm\"完毕") r.pageLineNamesKeyword = false;
      KeywordDone();
    }
  }

  // The current keyword has its outcome: after the 100th, the memory figure.
  void KeywordDone() {
    if (records_.size() == 100 && !rss100Taken_) {
      rss100Taken_ = true;
      report_.Figure("rss_100_kib", PeakRssKiB());
    }
  }

  void Check() {
    long pages = 0, failures = 0, wrong = 0;
    for (const KeywordRecord& r : records_) {
      failures += r.failureLines;
      const std::string name = Printable(r.keyword);
      const char* turn = NameOf(TurnOf(r.promotionNumber));
      if (r.failureLines + r.pageLines == 0) {
        report_.Problem(name + " (promotion " + turn + "): neither a page nor a failure line");
      } else if (r.failureLines > 0 && r.pageLines > 0) {
        report_.Problem(name + ": a page line and a failure line");
      } else if (r.pageLines > 1 || r.failureLines > 1) {
        report_.Problem(name + ": more than one outcome line");
      }
      if (!r.pageLineNamesKeyword) report_.Problem(name + ": page line names another keyword");

      const std::filesystem::path file = templateFolder_ / (GbkToUtf8(r.keyword) + ".htm");
      const bool exists = std::filesystem::exists(file);
      if (exists != (r.pageLines > 0))
        report_.Problem(name + ": the page file " + (exists ? "exists" : "is missing"));
      const Text expected = ExpectedPage(r);
      if (exists) {
        std::ifstream in(file, std::ios::binary);
        const Text got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (got != expected) {
          ++wrong;
          report_.Problem(name + " (promotion " + turn + "): page differs; expected [" +
                          Printable(expected) + "] got [" + Printable(got.substr(0, 2000)) + "]");
        }
      } else if (!expected.empty()) {
        ++wrong;
        report_.Problem(name + " (promotion " + turn + "): no page, though one was due");
      }
    }
    for (const auto& entry : std::filesystem::directory_iterator(templateFolder_)) {
      if (entry.path().filename() != std::filesystem::path(u8"模板文件.htm")) ++pages;
    }
    if (static_cast<long>(records_.size()) != keywords_)
      report_.Problem("the run went through " + std::to_string(records_.size()) + " of " +
                      std::to_string(keywords_) + " keywords");
    report_.Figure("keywords", static_cast<long>(records_.size()));
    report_.Figure("pages", pages);
    report_.Figure("failure_lines", failures);
    report_.Figure("wrong_pages", wrong);
  }

  void ReportTurns(const std::string& name, const MisbehavingServer& server) {
    std::string text;
    for (int t = 0; t < kTurnCount; ++t) {
      const Turn turn = static_cast<Turn>(t);
      if (!text.empty()) text += ", ";
      text += std::string(NameOf(turn)) + " " + std::to_string(server.Served(turn));
    }
    report_.Figure(name, text + " (answered)");
    if (server.Served(Turn::kRefused) > 0) report_.Problem(name + ": a refused turn got through");
  }

  long keywords_;
  Reporter& report_;
  StallGate gate_;
  std::filesystem::path folder_, templateFolder_;
  MisbehavingServer* promotion_ = nullptr;
  MisbehavingServer* market_ = nullptr;
  Text refusedHost_;
  HostSettings hosts_;
  std::uint64_t promotionNumber_ = 0;
  std::uint64_t marketNumber_ = 0;
  std::vector<KeywordRecord> records_;
  bool rss100Taken_ = false;
};

int RunChild(long keywords, int fd) {
  Reporter report(fd);
  try {
    Soak soak(keywords, report);
    soak.Run();
  } catch (const std::exception& e) {
    report.Problem(std::string("the soak stopped: ") + e.what());
  }
  return report.problems() == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// The parent: waits for the soak and prints its figures.

std::string SignalName(int signal) {
  const char* name = ::sigabbrev_np(signal);
  return name ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

int Supervise(long keywords, pid_t child, int fd) {
  std::map<std::string, std::string> figures;
  std::vector<std::string> problems;
  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      const std::size_t space = line.find(' ');
      const std::string name = line.substr(0, space);
      const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
      if (name == "problem") {
        problems.push_back(value);
      } else {
        figures[name] = value;
      }
    }
  }
  ::close(fd);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }

  auto figure = [&figures](const std::string& name) {
    auto it = figures.find(name);
    return it == figures.end() ? std::string("-") : it->second;
  };
  std::string crashes = "0";
  bool clean = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
  if (WIFSIGNALED(status)) {
    crashes = SignalName(WTERMSIG(status)) + " after " + figure("keywords_reached") + " keywords";
  } else if (!clean) {
    const int code = WEXITSTATUS(status);
    crashes = (code == kSanitizerStatus ? std::string("a sanitizer report (see above)")
                                        : "exit status " + std::to_string(code)) +
              " after " + figure("keywords_reached") + " keywords";
  }

  std::printf(
      "soak: %ld keywords x %d items, services answering in turn: good, empty, 500, "
      "nul, truncated, 20MiB, random, refused, stall, trickle, endless\n",
      keywords, kItems);
  const std::string run =
      figures.count("keywords") ? figure("keywords") : figure("keywords_reached") + " (so far)";
  std::printf("keywords run:  %s\n", run.c_str());
  std::printf("pages written: %s\n", figure("pages").c_str());
  std::printf("failure lines: %s\n", figure("failure_lines").c_str());
  std::printf("wrong pages:   %s\n", figure("wrong_pages").c_str());
  std::printf("message boxes: %s\n", figure("message_boxes").c_str());
  std::printf("crashes:       %s\n", crashes.c_str());
  const std::string rss100 = figure("rss_100_kib"), rssEnd = figure("rss_end_kib");
  std::printf("peak RSS after 100 keywords: %s KiB\n", rss100.c_str());
  std::printf("peak RSS after %ld keywords: %s KiB", keywords, rssEnd.c_str());
  if (rss100 != "-" && rssEnd != "-" && std::stol(rss100) > 0) {
    const double growth = 100.0 * (std::stod(rssEnd) - std::stod(rss100)) / std::stod(rss100);
    std::printf(" (%+.1f%% from 100)", growth);
  }
  std::printf("\n");
  std::printf("promotion turns: %s\n", figure("promotion_turns").c_str());
  std::printf("market turns:    %s\n", figure("market_turns").c_str());
  std::printf("stalls:          %s\n", figure("stalls").c_str());
  std::printf("wall time:       %s s\n", figure("seconds").c_str());
  for (const std::string& p : problems) std::printf("problem: %s\n", p.c_str());
  const bool pass = clean && WEXITSTATUS(status) == 0 && problems.empty();
  std::printf("result: %s\n", pass ? "pass" : "FAIL");
  std::fflush(stdout);
  return pass ? 0 : 1;
}

}  // namespace
}  // namespace kes::soak

int main(int argc, char** argv) {
  long keywords = 1000;
  if (argc > 2 || (argc == 2 && (keywords = std::strtol(argv[1], nullptr, 10)) <= 0)) {
    std::fprintf(stderr, "usage: %s [KEYWORDS]   (default 1000)\n", argv[0]);
    return 2;
  }
  int fds[2];
  if (::pipe(fds) != 0) {
    std::perror("pipe");
    return 2;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("fork");
    return 2;
  }
  if (child == 0) {
    ::close(fds[0]);
    const int code = kes::soak::RunChild(keywords, fds[1]);
    ::close(fds[1]);
    return code;  // a normal exit, so that the leak check runs
  }
  ::close(fds[1]);
  return kes::soak::Supervise(keywords, child, fds[0]);
}
