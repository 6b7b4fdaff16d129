// Throughput of the text scans on a generated 1 MiB GBK page and on an all-Chinese text, each
// beside glibc memmem doing the same bytewise work on the same bytes. memmem knows nothing of
// two-byte characters, so it is the ceiling a character-step search can come close to.
//
//   bench_text_bench --benchmark_filter=Html   (or Chinese, Replace, Between)
#include <benchmark/benchmark.h>
#include <string.h>  // memmem

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "text/text.h"

namespace {

constexpr std::size_t kSize = 1 << 20;

class Chinese {
 public:
  explicit Chinese(std::uint32_t seed) : random_(seed) {}
  // A common character: first byte B0-D7, second A1-FE (the first level of GB 2312).
  void Append(std::string& out) {
    out.push_back(static_cast<char>(0xB0 + Below(0x28)));
    out.push_back(static_cast<char>(0xA1 + Below(0x5E)));
  }
  void Append(std::string& out, int count) {
    for (int i = 0; i < count; ++i) Append(out);
  }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

 private:
  std::mt19937 random_;
};

const std::string kNickMarker = "<span class=\"nick\">";
const std::string kSellerMarker = "\xD5\xC6\xB9\xF1\xA3\xBA";       // "shopkeeper:"
const std::string kSellerReplacement = "\xC2\xF4\xBC\xD2\xA3\xBA";  // "seller:"
const std::string kHtmlEndMarker = "<div id=\"pager\">";
// The generator writes no full-width colon (A3 BA), so this marker stands only where planted.
const std::string kChineseEndMarker = "\xA3\xBA\xD0\xCE\xA3\xBA";

// A result page of a marketplace: item after item of markup, about one character in four a
// Chinese one, a field marker every few hundred bytes, a pager near the end.
std::string HtmlPage() {
  Chinese zh(7);
  std::string page = "<html><head><title>";
  zh.Append(page, 6);
  page += "</title></head>\r\n<body>\r\n";
  while (page.size() < kSize - 400) {
    const std::string id = std::to_string(500000000 + zh.Below(400000000));
    page += "<div class=\"item\" data-id=\"" + id +
            "\">\r\n  <a href=\"http://item.example.com/item.htm?id=" + id +
            "\" target=\"_blank\">";
    zh.Append(page, 36 + zh.Below(20));
    page += "</a>\r\n  <span class=\"price\">" + std::to_string(1 + zh.Below(900)) + ".50</span>" +
            kNickMarker;
    zh.Append(page, 4 + zh.Below(5));
    page += "</span>\r\n  <em>";
    zh.Append(page, 16);
    page += "</em>\r\n</div>\r\n";
  }
  page += kHtmlEndMarker + "<a href=\"?page=2\">2</a></div>\r\n</body></html>\r\n";
  page.resize(kSize, ' ');
  return page;
}

// Nothing but two-byte characters, with the seller marker every few hundred bytes and another
// marker near the end.
std::string ChineseText() {
  Chinese zh(11);
  std::string text;
  while (text.size() < kSize - 64) {
    zh.Append(text, 120 + zh.Below(60));
    text += kSellerMarker;
  }
  text += kChineseEndMarker;
  while (text.size() + 2 <= kSize) zh.Append(text);
  return text;
}

const std::string& Page() {
  static const std::string page = HtmlPage();
  return page;
}
const std::string& AllChinese() {
  static const std::string text = ChineseText();
  return text;
}

std::size_t Memmem(std::string_view text, std::string_view search, std::size_t from = 0) {
  const void* hit = memmem(text.data() + from, text.size() - from, search.data(), search.size());
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
             : std::string_view::npos;
}

// The benchmark is meaningless if a marker is not where it was planted.
void Expect(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "text_bench: %s\n", what);
    std::exit(1);
  }
}

void Throughput(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// --- LocateText of a marker near the end ---

// The share of the page's characters that take two bytes.
double ChineseShare(std::string_view text) {
  std::size_t characters = 0, chinese = 0;
  for (std::size_t i = 0; i < text.size(); ++characters) {
    const bool two = static_cast<unsigned char>(text[i]) >= 0x80;
    chinese += two;
    i += two ? 2 : 1;
  }
  return static_cast<double>(chinese) / static_cast<double>(characters);
}

void LocateHtmlText(benchmark::State& state) {
  const std::string& page = Page();
  state.counters["chinese_share"] = ChineseShare(page);
  Expect(kes::LocateText(page, kHtmlEndMarker) ==
             static_cast<std::int64_t>(Memmem(page, kHtmlEndMarker)) + 1,
         "pager marker");
  for (auto _ : state) benchmark::DoNotOptimize(kes::LocateText(page, kHtmlEndMarker));
  Throughput(state, page.size());
}
void LocateHtmlMemmem(benchmark::State& state) {
  const std::string& page = Page();
  for (auto _ : state) benchmark::DoNotOptimize(Memmem(page, kHtmlEndMarker));
  Throughput(state, page.size());
}
void LocateChineseText(benchmark::State& state) {
  const std::string& text = AllChinese();
  Expect(kes::LocateText(text, kChineseEndMarker) ==
             static_cast<std::int64_t>(Memmem(text, kChineseEndMarker)) + 1,
         "end marker of the Chinese text");
  for (auto _ : state) benchmark::DoNotOptimize(kes::LocateText(text, kChineseEndMarker));
  Throughput(state, text.size());
}
void LocateChineseMemmem(benchmark::State& state) {
  const std::string& text = AllChinese();
  for (auto _ : state) benchmark::DoNotOptimize(Memmem(text, kChineseEndMarker));
  Throughput(state, text.size());
}

// --- ReplaceText of a marker every few hundred bytes ---

// The same replacement done bytewise with memmem, ignoring character steps.
std::string ReplaceByMemmem(std::string_view text, std::string_view search,
                            std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t at; (at = Memmem(text, search, copied)) != std::string_view::npos;) {
    out.append(text.data() + copied, at - copied);
    out.append(replacement);
    copied = at + search.size();
  }
  out.append(text.data() + copied, text.size() - copied);
  return out;
}

void ReplaceHtmlText(benchmark::State& state) {
  const std::string& page = Page();
  const std::string replacement = "<span class=\"seller\">";
  Expect(kes::ReplaceText(page, kNickMarker, replacement) ==
             ReplaceByMemmem(page, kNickMarker, replacement),
         "replacement on the page");
  for (auto _ : state) benchmark::DoNotOptimize(kes::ReplaceText(page, kNickMarker, replacement));
  Throughput(state, page.size());
}
void ReplaceHtmlMemmem(benchmark::State& state) {
  const std::string& page = Page();
  const std::string replacement = "<span class=\"seller\">";
  for (auto _ : state) benchmark::DoNotOptimize(ReplaceByMemmem(page, kNickMarker, replacement));
  Throughput(state, page.size());
}
void ReplaceChineseText(benchmark::State& state) {
  const std::string& text = AllChinese();
  Expect(kes::ReplaceText(text, kSellerMarker, kSellerReplacement) ==
             ReplaceByMemmem(text, kSellerMarker, kSellerReplacement),
         "replacement on the Chinese text");
  for (auto _ : state) {
    benchmark::DoNotOptimize(kes::ReplaceText(text, kSellerMarker, kSellerReplacement));
  }
  Throughput(state, text.size());
}
void ReplaceChineseMemmem(benchmark::State& state) {
  const std::string& text = AllChinese();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReplaceByMemmem(text, kSellerMarker, kSellerReplacement));
  }
  Throughput(state, text.size());
}

// --- TextBetween over the page ---

std::string BetweenByMemmem(std::string_view text, std::string_view left, std::string_view right,
                            std::size_t from = 0) {
  const std::size_t p = Memmem(text, left, from);
  if (p == std::string_view::npos) return {};
  const std::size_t s = p + left.size();
  const std::size_t q = Memmem(text, right, s);
  if (q == std::string_view::npos) return {};
  return std::string(text.substr(s, q - s));
}

// The whole body of the page in one call.
void BetweenHtmlBodyText(benchmark::State& state) {
  const std::string& page = Page();
  Expect(kes::TextBetween(page, "<body>", "</body>") == BetweenByMemmem(page, "<body>", "</body>"),
         "body of the page");
  for (auto _ : state) benchmark::DoNotOptimize(kes::TextBetween(page, "<body>", "</body>"));
  Throughput(state, page.size());
}
void BetweenHtmlBodyMemmem(benchmark::State& state) {
  const std::string& page = Page();
  for (auto _ : state) benchmark::DoNotOptimize(BetweenByMemmem(page, "<body>", "</body>"));
  Throughput(state, page.size());
}

// Item by item, as a result-page parser walks the page: every item's seller field.
void BetweenHtmlFieldsText(benchmark::State& state) {
  const std::string& page = Page();
  for (auto _ : state) {
    std::size_t fields = 0;
    for (std::int64_t at = kes::LocateText(page, kNickMarker); at > 0;
         at = kes::LocateText(page, kNickMarker, at + 1)) {
      fields += kes::TextBetween(page, kNickMarker, "</span>", at).size();
    }
    benchmark::DoNotOptimize(fields);
  }
  Throughput(state, page.size());
}
void BetweenHtmlFieldsMemmem(benchmark::State& state) {
  const std::string& page = Page();
  for (auto _ : state) {
    std::size_t fields = 0;
    for (std::size_t at = Memmem(page, kNickMarker); at != std::string_view::npos;
         at = Memmem(page, kNickMarker, at + 1)) {
      fields += BetweenByMemmem(page, kNickMarker, "</span>", at).size();
    }
    benchmark::DoNotOptimize(fields);
  }
  Throughput(state, page.size());
}

BENCHMARK(LocateHtmlText);
BENCHMARK(LocateHtmlMemmem);
BENCHMARK(LocateChineseText);
BENCHMARK(LocateChineseMemmem);
BENCHMARK(ReplaceHtmlText);
BENCHMARK(ReplaceHtmlMemmem);
BENCHMARK(ReplaceChineseText);
BENCHMARK(ReplaceChineseMemmem);
BENCHMARK(BetweenHtmlBodyText);
BENCHMARK(BetweenHtmlBodyMemmem);
BENCHMARK(BetweenHtmlFieldsText);
BENCHMARK(BetweenHtmlFieldsMemmem);

}  // namespace
