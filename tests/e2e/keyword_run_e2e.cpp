// The tool end to end: the program on the real Qt toolkit with its real embedded browser, against
// loopback services. Each case runs the program in a child process of this binary (one program
// life per process, as the browser engine allows), driven by a simulated user; the test itself
// checks the pages, the run log, the requests and the exit code. UTF-8 literals.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/program_entry.h"
#include "core/globals.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "tests/e2e/e2e_services.h"
#include "tests/e2e/qt_driver.h"

// Passed to posix_spawn, so the child inherits this process's environment, DISPLAY included.
extern char** environ;

namespace kes::e2e {
namespace {

// ---------------------------------------------------------------------------------------------
// The run's texts as GBK bytes.
const std::string kNow = "\xd5\xfd\xd4\xda";  // 正在
// Spelled as bytes, these expected texts do not depend on G, unlike the item titles and keywords
// beside them in the log.
const std::string kBySales =
    "\xb0\xb4\xcf\xfa\xc1\xbf\xd3\xc9\xb8\xdf\xb5\xbd\xb5\xd7";             // 按销量由高到底
const std::string kSearching = "\xcb\xd1\xd1\xb0\xa1\xa3\xa1\xa3\xa1\xa3";  // 搜寻。。。
const std::string kSearched = "\xcb\xd1\xd1\xb0\xcd\xea\xb1\xcf";           // 搜寻完毕
const std::string kLookups =
    "\xbf\xaa\xca\xbc\xcb\xd1\xd1\xb0\xb5\xa5\xb8\xf6\xb1\xa6\xb1\xb4\xd0\xc5\xcf\xa2\xa1\xa3\xa1"
    "\xa3"
    "\xa1\xa3\xa1\xa3";  // 开始搜寻单个宝贝信息。。。。
const std::string kLookingUp = "\xbf\xaa\xca\xbc\xcb\xd1\xd1\xb0";            // 开始搜寻
const std::string kOfItem = "\xb5\xc4\xd0\xc5\xcf\xa2";                       // 的信息
const std::string kSearch = "\xcb\xd1\xd1\xb0";                               // 搜寻
const std::string kDone = "\xcd\xea\xb1\xcf";                                 // 完毕
const std::string kMadeKeyword = "\xc9\xfa\xb3\xc9\xb9\xd8\xbc\xfc\xb4\xca";  // 生成关键词

// ---------------------------------------------------------------------------------------------
// What the two keywords find (GBK), and how the marketplace lists those items.
struct Item {
  // `rawTitle` is what the promotion search lists, with its <span> marks; `title` is the plain
  // form expected in the log, the pages and the marketplace queries.
  std::string id, rawTitle, title, seller, picture, url, price, sales;
};

// The order matters: ExpectedPage ranks items by their place here, and the test expects the
// marketplace queries in the same order.
std::vector<Item> ItemsOf(int keyword) {
  if (keyword == 0) {
    return {{"2001", G("<span>羊毛围巾</span> 加厚"), G("羊毛围巾 加厚"), G("暖冬小铺"),
             "http://img.example/2001", "http://item.example/2001", "59.00", "312"},
            {"2002", G("纯色<span>羊毛</span>围巾"), G("纯色羊毛围巾"), "shopB",
             "http://img.example/2002", "http://item.example/2002", "88.50", "97"}};
  }
  // "棉帽 男" carries no marks, so its two titles are equal and the untagged case is covered too.
  return {{"3001", G("棉帽 男"), G("棉帽 男"), G("帽子店"), "http://img.example/3001",
           "http://item.example/3001", "25.00", "1024"},
          {"3002", G("<span>棉帽</span>女"), G("棉帽女"), "shopD", "http://img.example/3002",
           "http://item.example/3002", "19.90", "8"}};
}

// The index k ties a keyword to its items and page name; kTypedKeywords must hold the same words
// in the same order.
const char* const kKeywordsUtf8[] = {"羊毛围巾", "棉帽"};
std::string Keyword(int k) {
  return G(kKeywordsUtf8[k]);
}

// Must run before the child starts. Promotion entries are set per keyword, but the listings of
// both keywords are gathered first and go into one marketplace page.
void Stock(Services& s) {
  std::vector<test::MarketListing> listings;
  for (int k = 0; k < 2; ++k) {
    std::vector<test::PromotionEntry> entries;
    for (const Item& item : ItemsOf(k)) {
      entries.push_back({item.id, item.rawTitle, item.seller});
      listings.push_back({item.id, item.title, item.picture, item.url, item.price, item.sales});
    }
    s.search.SetEntries(Keyword(k), entries);
  }
  s.market.SetDefaultPage(test::MarketResultPage(listings));
}

// `items` must not exceed the number that ItemsOf(k) gives. With two items the log has 3 + 2 × 2 +
// 1 = 8 lines.
std::string KeywordLog(int k, int items) {
  std::string log = kNow + kBySales + kSearching + "\r\n" + kSearched + "\r\n" + kLookups + "\r\n";
  for (int i = 0; i < items; ++i) {
    const std::string& title = ItemsOf(k)[i].title;
    log += kLookingUp + title + kOfItem + "\r\n" + kSearch + title + kDone + "\r\n";
  }
  // No CR LF ends the last line, so the next keyword's log goes on directly behind it; the test
  // joins the two logs the same way.
  return log + kMadeKeyword + "\"" + Keyword(k) + ".htm\"" + kDone;
}

// The page the sample template gives, built from the template file as the test reads it.
std::string ExpectedPage(const std::string& templateFile, int k) {
  // The loop markers cut the template in three and are dropped: "A[start]B[end]C" gives header A,
  // loop B and footer C, and B is repeated for each item.
  const std::string start = G("[#商品循环开始#]"), end = G("[#商品循环结束#]");
  const std::size_t a = templateFile.find(start), b = templateFile.find(end);
  EXPECT_NE(a, std::string::npos);
  EXPECT_NE(b, std::string::npos);
  const std::string keywordMarker = G("[#关键词#]");
  const std::string header = templateFile.substr(0, a);
  const std::string loop = templateFile.substr(a + start.size(), b - a - start.size());
  const std::string footer = templateFile.substr(b + end.size());
  std::string items;
  int rank = 0;
  for (const Item& item : ItemsOf(k)) {
    // The order of the replacements does not matter here, since no keyword or item value contains
    // a marker.
    std::string code = ReplaceAll(loop, keywordMarker, Keyword(k));
    code = ReplaceAll(code, G("[#商品图片地址#]"), item.picture);
    code = ReplaceAll(code, G("[#商品网址#]"), item.url);
    code = ReplaceAll(code, G("[#商品标题#]"), item.title);
    code = ReplaceAll(code, G("[#商品销售量#]"), item.sales);
    code = ReplaceAll(code, G("[#卖家昵称#]"), item.seller);
    code = ReplaceAll(code, G("[#商品价格#]"), item.price);
    // Counted up before use and local to the call, so ranks start at 1 again for each keyword.
    code = ReplaceAll(code, G("[#商品排名#]"), std::to_string(++rank));
    items += code;
  }
  // Outside the loop the keyword marker alone is replaced; an item marker there would be expected
  // to stay as it is.
  return ReplaceAll(header, keywordMarker, Keyword(k)) + items +
         ReplaceAll(footer, keywordMarker, Keyword(k));
}

// Going through u8string tells the path that its bytes are UTF-8, whatever the narrow encoding is.
std::filesystem::path U8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A file that cannot be opened reads as empty, so a caller that needs the file must check for
// that, as SetUp does with the template.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes have left the process's
// buffers when this returns.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// ---------------------------------------------------------------------------------------------
// The child: the program itself, with a simulated user.

std::map<std::string, std::string> childArgs;
// Set in ChildMain before the program starts, because Note and the scenarios write their files
// into it.
std::filesystem::path childOut;
// Lives in the child; the test process sees these values through notes.txt.
std::map<std::string, std::string> notes;
// Makes ChildMain return 3, since after Fail closes the window the program itself may still end
// with 0.
bool childFailed = false;

// The whole file is rewritten on each call, so earlier notes survive if the child dies later. A
// key must not contain "=" and a value no line break, because RunChild splits lines at their first
// "=".
void Note(const std::string& key, const std::string& value) {
  notes[key] = value;
  std::ostringstream text;
  for (const auto& [k, v] : notes) text << k << '=' << v << '\n';
  WriteBytes(childOut / "notes.txt", text.str());
}

// Closing the window lets the message loop end, so the child exits soon instead of running into
// the parent's deadline. This returns normally: the caller must stop its scenario itself.
void Fail(const std::string& why) {
  childFailed = true;
  Note("failure", why);
  std::fprintf(stderr, "e2e child: %s\n", why.c_str());
  if (QWidget* window = QtTk().MainWindowWidget()) window->close();
}

const QString kTypedKeywords = QStringLiteral("羊毛围巾\n棉帽");

// The login comes first, and the inputs are not filled when it fails, so `failure` tells of the
// step that went wrong. On false, Fail has already been called and the caller just returns.
bool PrepareRun() {
  std::string failure;
  if (!LogInThroughBrowser(failure) ||
      !FillRunInputs(QStringLiteral("高贵大气"), 0, kTypedKeywords, QStringLiteral("2"), failure)) {
    Fail(failure);
    return false;
  }
  return true;
}

void GenerateScenario() {
  if (!PrepareRun()) return;
  QElapsedTimer clock;
  clock.start();
  // The lines below rely on the click returning after the button's handler has ended: they take
  // the time and the finished log at once.
  ClickButton("按钮1");
  Note("run_ms", std::to_string(clock.elapsed()));
  WriteBytes(childOut / "log.bin", Tk().Content(Utf8ToGbk("编辑框8")));
  WriteBytes(childOut / "keywords.bin", Tk().Content(Utf8ToGbk("编辑框1")));
  // Must come last, since units read as empty once the window is closing.
  QtTk().MainWindowWidget()->close();
}

void CloseDuringRunScenario() {
  if (!PrepareRun()) return;
  // The first keyword's search is made at 500 ms and its lookups start at 1600 ms.
  QTimer::singleShot(1800, [] {
    // A depth of at least 1 shows that a handler was still running at this moment. Depth and log
    // are both taken before the close, after which the log box would read as empty.
    Note("depth_at_close", std::to_string(QtTk().HandlerDepth()));
    WriteBytes(childOut / "log_at_close.bin", Tk().Content(Utf8ToGbk("编辑框8")));
    QtTk().MainWindowWidget()->close();
  });
  QElapsedTimer clock;
  clock.start();
  ClickButton("按钮1");
  Note("run_ms", std::to_string(clock.elapsed()));
  // Asks for the window's state and no unit, as the window is already closed here.
  Note("closing_after_run", Tk().WindowClosing() ? "1" : "0");
}

// Looks again every 50 ms until the main window is shown. It has to return in between: a blocking
// wait would hold up the event loop that called it.
void Drive() {
  QWidget* window = QtTk().MainWindowWidget();
  if (window == nullptr || !window->isVisible()) {
    QTimer::singleShot(50, Drive);
    return;
  }
  // A missing argument gives an empty name here, which ends in the failure branch below.
  const std::string scenario = childArgs["scenario"];
  if (scenario == "generate") {
    GenerateScenario();
  } else if (scenario == "close-during-run") {
    CloseDuringRunScenario();
  } else {
    Fail("unknown scenario " + scenario);
  }
}

// No scenario expects a message box: one that comes up fails the run with its text and is
// closed, instead of holding the child until the test gives up on it.
void FailOnAnyMessageBox() {
  auto* watch = new QTimer(qApp);
  QObject::connect(watch, &QTimer::timeout, [] {
    QWidget* open = QApplication::activeModalWidget();
    if (open == nullptr || !open->isVisible()) return;
    const auto* box = qobject_cast<QMessageBox*>(open);
    const QString text = box != nullptr ? box->text() : open->windowTitle();
    open->close();
    Fail("a message box came up: " + text.toStdString());
  });
  watch->start(50);
}

int ChildEntry() {
  FailOnAnyMessageBox();
  QTimer::singleShot(0, Drive);
  const int result = ProgramEntry();
  Note("program_entry", std::to_string(result));
  return result;
}

int ChildMain(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::size_t eq = arg.find('=');
    // "--kes-" is 6 characters long. In "--kes-out=/tmp/x" the "=" is at 9, so the key is the 3
    // characters from 6, "out", and the value starts at 10. Later "=" signs stay in the value.
    if (arg.rfind("--kes-", 0) == 0 && eq != std::string::npos) {
      childArgs[arg.substr(6, eq - 6)] = arg.substr(eq + 1);
    }
  }
  childOut = childArgs["out"];
  HostSettings hosts;
  hosts.memberCentreHost = childArgs["member"];
  hosts.promotionSearchHost = childArgs["promotion"];
  hosts.itemSearchHost = childArgs["item"];
  hosts.makerSiteHost = childArgs["maker"];
  SetHostsForTesting(hosts);
  // Converted because the tool's texts are GBK, while childOut is used by the test's own code and
  // keeps its bytes.
  SetProgramDirectoryForTesting(Utf8ToGbk(childArgs["dir"]));

  // The application object exists before the program starts, so that the simulated user can be
  // scheduled into the program's own message loop.
  qt::QtToolkit::PrepareProcess();
  // Declared outside the block, so the application object is destroyed before the exit code is
  // worked out.
  int code;
  {
    QApplication app(argc, argv);
    code = qt::RunProgram(argc, argv, ChildEntry);
  }
  return childFailed ? 3 : code;
}

// ---------------------------------------------------------------------------------------------
// The tests: services and program folder here, the program in a child.

struct ChildResult {
  // The defaults count as failure: a RunChild that gives up early leaves `exited` false, and the
  // tests stop at their first assertion.
  bool exited = false;
  int code = -1;
  std::map<std::string, std::string> notes;
  std::filesystem::path out;
  // Has to be called before TearDown, which removes the folder.
  std::string File(const char* name) const { return ReadBytes(out / name); }
  // A missing note reads as empty, so an empty "failure" alone does not prove success; the tests
  // check the exit code as well.
  std::string Noted(const std::string& key) const {
    auto it = notes.find(key);
    return it == notes.end() ? std::string() : it->second;
  }
};

// Each test gets its own services and program folder, so recorded requests and written pages do
// not mix between tests.
class KeywordRunE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Stock(services);
    program = MakeProgramFolder();
    // A second template, listed beside the sample one: the user's choice decides.
    const std::filesystem::path other = program / u8"单页生成/模板/简洁";
    std::filesystem::create_directories(other);
    WriteBytes(other / u8"模板文件.htm",
               G("<p>[#关键词#]</p>[#商品循环开始#][#商品标题#][#商品循环结束#]"));
    // Read before the run, as the source from which ExpectedPage builds the pages.
    templateFile = ReadBytes(program / u8"单页生成/模板/高贵大气/模板文件.htm");
    ASSERT_FALSE(templateFile.empty());
  }
  void TearDown() override {
    // With an error code, remove_all reports a failed removal there instead of throwing, so
    // clean-up does not change the test's result.
    std::error_code ignored;
    std::filesystem::remove_all(program, ignored);
    if (!out.empty()) std::filesystem::remove_all(out, ignored);
  }

  // Starts this same binary as the child, waits for its end and collects what it left in `out`. A
  // child that cannot start or runs too long is reported as a test failure.
  ChildResult RunChild(const std::string& scenario) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
      ADD_FAILURE() << "the program needs a display: run under xvfb-run -a";
      return ChildResult();
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "kes-e2e-out-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make " << pattern;
    out = pattern;
    const HostSettings hosts = services.Hosts();
    std::vector<std::string> args = {"/proc/self/exe",
                                     "--kes-scenario=" + scenario,
                                     "--kes-member=" + hosts.memberCentreHost,
                                     "--kes-promotion=" + hosts.promotionSearchHost,
                                     "--kes-item=" + hosts.itemSearchHost,
                                     "--kes-maker=" + hosts.makerSiteHost,
                                     "--kes-dir=" + program.string(),
                                     "--kes-out=" + out.string()};
    std::vector<char*> argv;
    // These pointers refer into the strings of `args`, which must stay unchanged until the spawn;
    // the list ends with a null pointer, as posix_spawn requires.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ChildResult result;
    result.out = out;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) {
      ADD_FAILURE() << "cannot start the program";
      return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    int status = 0;
    // Polled without blocking, so that a hanging child can be stopped after 150 seconds.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        // Collects the killed child, so that no zombie process is left.
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the program did not end in time";
        return result;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    result.exited = WIFEXITED(status);
    // A child ended by a signal has no exit status and keeps -1.
    result.code = result.exited ? WEXITSTATUS(status) : -1;
    // Read after the child has ended, when the notes are final.
    std::istringstream text(ReadBytes(out / "notes.txt"));
    for (std::string line; std::getline(text, line);) {
      const std::size_t eq = line.find('=');
      if (eq != std::string::npos) result.notes[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return result;
  }

  // For "高贵大气" and k = 1 this is 单页生成/模板/高贵大气/棉帽.htm in the program folder.
  std::filesystem::path PagePath(const std::string& templateUtf8, int k) const {
    return program / u8"单页生成/模板" / U8Path(templateUtf8) /
           U8Path(std::string(kKeywordsUtf8[k]) + ".htm");
  }

  Services services;
  std::filesystem::path program, out;
  std::string templateFile;
};

TEST_F(KeywordRunE2eTest, ALoggedInUserGetsOnePagePerKeywordWithItsItems) {
  const ChildResult r = RunChild("generate");
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.Noted("failure"), "") << r.Noted("failure");
  EXPECT_EQ(r.code, 0);
  // The user typed a plain line feed between the keywords; the edit box gives it back as CR LF.
  EXPECT_EQ(r.File("keywords.bin"), Keyword(0) + "\r\n" + Keyword(1));

  EXPECT_EQ(r.File("log.bin"), KeywordLog(0, 2) + KeywordLog(1, 2));
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(std::filesystem::exists(PagePath("高贵大气", k))) << k;
    EXPECT_EQ(ReadBytes(PagePath("高贵大气", k)), ExpectedPage(templateFile, k)) << k;
    // The other template was not chosen, so its folder must get no page.
    EXPECT_FALSE(std::filesystem::exists(PagePath("简洁", k))) << k;
  }

  // The searches went out in the browser's session, in keyword order, sorted by sales.
  const auto searches = services.search.Requests();
  // Stops the test here on a wrong count, because the loop below indexes both requests.
  ASSERT_EQ(searches.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(searches[k].method, "POST");
    EXPECT_TRUE(services.centre.CarriesSession(searches[k]));
    EXPECT_EQ(test::FakePromotionSearch::Keyword(searches[k]), Keyword(k));
    EXPECT_EQ(test::FakePromotionSearch::SortKey(searches[k]), "_totalnum");
  }
  std::vector<std::string> titles;
  for (int k = 0; k < 2; ++k) {
    for (const Item& item : ItemsOf(k)) titles.push_back(item.title);
  }
  // One query per item with the plain title, the first keyword's items before the second's.
  EXPECT_EQ(services.market.Queries(), titles);

  // The login went through the browser's form; the tool's login test asked in that session.
  bool formSent = false, loginTested = false;
  // Other requests may lie in between, so each flag stays set once a matching one is found. The
  // session is demanded of the login test alone.
  for (const test::RecordedRequest& req : services.centre.Requests()) {
    formSent = formSent || (req.method == "POST" && req.path == test::kMemberLoginPath);
    loginTested = loginTested || (req.method == "POST" && req.path == test::kMemberCentrePath &&
                                  services.centre.CarriesSession(req));
  }
  EXPECT_TRUE(formSent);
  EXPECT_TRUE(loginTested);

  // The leading "0" turns a missing note into 0, which fails the check below instead of making
  // stol throw.
  const long runMs = std::stol("0" + r.Noted("run_ms"));
  // 500 + 2 keywords × (1200 + 2 items × 400) = 4500 ms at least.
  EXPECT_GE(runMs, 500 + 2 * (1200 + 2 * 400)) << "the waits are kept";
}

TEST_F(KeywordRunE2eTest, ClosingTheWindowDuringARunEndsTheProgramNormally) {
  const ChildResult r = RunChild("close-during-run");
  ASSERT_TRUE(r.exited) << "the program ended by a signal";
  EXPECT_EQ(r.Noted("failure"), "") << r.Noted("failure");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.Noted("program_entry"), "0");
  EXPECT_GE(std::stoi("0" + r.Noted("depth_at_close")), 1)
      << "the window was closed while the run was under way";
  EXPECT_EQ(r.Noted("closing_after_run"), "1");
  // A missing note counts as 99999 here, so that it fails this upper bound of 4500 ms.
  EXPECT_LT(std::stol(r.Noted("run_ms").empty() ? "99999" : r.Noted("run_ms")),
            500 + 2 * (1200 + 2 * 400))
      << "the run ended at the close";

  // The close came during the first keyword's lookups: its page is not written, and the
  // second keyword is never searched.
  const std::string logAtClose = r.File("log_at_close.bin");
  const std::string listed =
      kNow + kBySales + kSearching + "\r\n" + kSearched + "\r\n" + kLookups + "\r\n";
  // Compared as a prefix, since lines about single items may already follow.
  EXPECT_EQ(logAtClose.substr(0, listed.size()), listed);
  EXPECT_EQ(logAtClose.find(kMadeKeyword), std::string::npos);
  EXPECT_EQ(services.search.Requests().size(), 1u);
  // At most 2, because the first keyword has two items and the close may come before the second is
  // asked for.
  EXPECT_LE(services.market.Requests().size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(PagePath("高贵大气", 0)));
  EXPECT_FALSE(std::filesystem::exists(PagePath("高贵大气", 1)));
}

}  // namespace
}  // namespace kes::e2e

// One binary plays both parts: with a scenario argument it is the program under test and never
// reaches the test framework, otherwise it runs the tests.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--kes-scenario=", 0) == 0) {
      return kes::e2e::ChildMain(argc, argv);
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
