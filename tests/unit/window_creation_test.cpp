// The main window's creation on the in-memory toolkit: the order of its steps, the template
// list, the notice page and the version gate, against a loopback maker site. The skin engine is
// a recording stand-in here (the real library is loaded in skin_test.cpp and by the process
// tests). Compiled with GBK literals.
#include "app/window_creation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/units.h"
#include "platform/settings.h"
#include "platform/skin.h"
#include "skin/skin_data.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/loopback_server.h"

namespace kes {
namespace {

namespace fs = std::filesystem;
using namespace units;

// Steps of the creation as the test sees them, in the order they happen. The maker site writes
// into it from its own thread while the window thread waits for the response.
class StepLog {
 public:
  void Add(std::string step) {
    std::lock_guard<std::mutex> lock(mutex_);
    steps_.push_back(std::move(step));
  }
  // Returned as a copy, since a reference would be read after the lock is gone.
  std::vector<std::string> Steps() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return steps_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    steps_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> steps_;
};

StepLog steps;

// The toolkit as the handlers see it: every call goes on to the in-memory toolkit, and the
// calls that change what the user sees are noted first, with whether the window was shown.
class RecordingToolkit : public Toolkit {
 public:
  explicit RecordingToolkit(headless::HeadlessToolkit& inner) : tk_(inner) {}

  void StartToolkit() override { tk_.StartToolkit(); }
  void LoadStartWindow(const WindowSpec& w, const std::vector<EventBinding>& e) override {
    tk_.LoadStartWindow(w, e);
  }
  void RunMessageLoop() override { tk_.RunMessageLoop(); }
  bool WindowClosing() const override { return tk_.WindowClosing(); }
  Text WindowTitle() override {
    // Only a read, yet noted, so that the order test can tell at which point the title is fetched.
    Note("title");
    return tk_.WindowTitle();
  }
  Text Content(UnitName u) override { return tk_.Content(u); }
  void SetContent(UnitName u, const Text& t) override {
    Note("content " + std::string(u));
    tk_.SetContent(u, t);
  }
  void AppendEditText(UnitName u, const Text& t) override {
    Note("append " + std::string(u));
    tk_.AppendEditText(u, t);
  }
  int CurrentPage(UnitName u) override { return tk_.CurrentPage(u); }
  void SetCurrentPage(UnitName u, int page) override {
    Note("page " + std::string(u) + " " + std::to_string(page));
    tk_.SetCurrentPage(u, page);
  }
  bool Visible(UnitName u) override { return tk_.Visible(u); }
  void SetVisible(UnitName u, bool v) override {
    Note("visible " + std::string(u) + " " + std::to_string(v));
    tk_.SetVisible(u, v);
  }
  int CurrentSelection(UnitName u) override { return tk_.CurrentSelection(u); }
  void SetCurrentSelection(UnitName u, int i) override {
    Note("selection " + std::string(u) + " " + std::to_string(i));
    tk_.SetCurrentSelection(u, i);
  }
  Text ComboItemText(UnitName u, int i) override { return tk_.ComboItemText(u, i); }
  Text ListBoxItemText(UnitName u, int i) override { return tk_.ListBoxItemText(u, i); }
  void ListBoxAddItem(UnitName u, const Text& t) override {
    Note("add " + std::string(u) + " " + t);
    tk_.ListBoxAddItem(u, t);
  }
  void ListBoxSelect(UnitName u, int i) override {
    Note("select " + std::string(u) + " " + std::to_string(i));
    tk_.ListBoxSelect(u, i);
  }
  void ListViewClear(UnitName u) override { tk_.ListViewClear(u); }
  int ListViewInsertRow(UnitName u) override { return tk_.ListViewInsertRow(u); }
  void ListViewSetCell(UnitName u, int r, int c, const Text& t) override {
    tk_.ListViewSetCell(u, r, c, t);
  }
  Text ListViewGetCell(UnitName u, int r, int c) override { return tk_.ListViewGetCell(u, r, c); }
  int ListViewRowCount(UnitName u) override { return tk_.ListViewRowCount(u); }
  void ViewerNavigate(UnitName u, const Text& address) override {
    Note("navigate " + std::string(u) + " " + address);
    tk_.ViewerNavigate(u, address);
  }
  Text ViewerAddress(UnitName u) override { return tk_.ViewerAddress(u); }
  void ShowInfoBox(const Text& t) override {
    Note("box");
    tk_.ShowInfoBox(t);
  }
  void PumpingDelay(int ms) override {
    Note("wait");
    tk_.PumpingDelay(ms);
  }
  void SleepMs(int ms) override { tk_.SleepMs(ms); }
  [[noreturn]] void ShowFatalErrorAndExit(const Text& report) override {
    tk_.ShowFatalErrorAndExit(report);
    // Keeps the noreturn promise for the compiler, which cannot know that the call above does not
    // come back.
    std::abort();  // not reached: the inner toolkit throws
  }

  // Calls made after the window was shown.
  int lateCalls = 0;

 private:
  void Note(std::string step) {
    // Runs before the call is passed on, so the window counts as shown only if something earlier
    // showed it.
    if (tk_.WindowShown()) ++lateCalls;
    steps.Add(std::move(step));
  }
  headless::HeadlessToolkit& tk_;
};

// What the stand-in engine was handed.
struct SkinCall {
  bool hadAddress = false;
  ByteSet bytes;
  // Starts at -1, as a, b and c do, so that a 0 really handed over can be told from a value not
  // recorded.
  int size = -1;
  std::string text;
  int a = -1, b = -1, c = -1;
  bool libraryFileThere = false;
};
std::vector<SkinCall> skinCalls;
fs::path skinLibraryPath;

int RecordingSkinEntry(const unsigned char* data, int size, const char* text, int a, int b, int c) {
  SkinCall call;
  call.hadAddress = data != nullptr;
  // Copied during the call, so the tests do not depend on how long the pointer stays valid. With
  // no address or with size 0 the bytes stay empty.
  if (data != nullptr && size > 0) call.bytes.assign(reinterpret_cast<const char*>(data), size);
  call.size = size;
  call.text = text != nullptr ? text : "(no text)";
  call.a = a;
  call.b = b;
  call.c = c;
  // Looked up at the moment of the call; a check after Create would pass even if the file were
  // written too late.
  call.libraryFileThere = fs::exists(skinLibraryPath);
  skinCalls.push_back(call);
  steps.Add("skin " + std::to_string(size));
  return 1;
}

const Text kTitle = "Kestrova2.0";

class WindowCreationTest : public test::HeadlessWindowTest {
 protected:
  void SetUp() override {
    // A proxy set in the environment could draw the loopback requests away from the test server.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    HeadlessWindowTest::SetUp();
    steps.Clear();
    skinCalls.clear();
    skinLibraryPath = Path("SkinH_EL.dll");
    SetSkinEntryForTesting(RecordingSkinEntry);
    // Runs on the server's thread. Status and body are read under one lock, as Serve writes them,
    // so a response cannot mix an old status with a new body.
    site.server().Get("/shuoming.html", [this](const httplib::Request&, httplib::Response& res) {
      steps.Add("notice request");
      std::lock_guard<std::mutex> lock(noticeMutex);
      res.status = noticeStatus;
      res.set_content(noticeBody, "text/html");
    });
    // Any page holding "退出" counts as logged in.
    site.server().Post("/member.htm", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<a>\xCD\xCB\xB3\xF6</a>", "text/html");
    });
    // The routes are in place before the site starts, and its host is read for the settings only
    // afterwards.
    site.Start();
    savedHosts = Hosts();
    HostSettings hosts = savedHosts;
    hosts.makerSiteHost = site.host();
    // The search hosts point at a local port that refuses connections, so a stray search fails
    // here and does not reach a real site.
    hosts.promotionSearchHost = "127.0.0.1:" + std::to_string(test::RefusedPort());
    hosts.itemSearchHost = hosts.promotionSearchHost;
    SetHostsForTesting(hosts);
  }
  void TearDown() override {
    // One test installs a recorder that lives on its own stack. Should that test leave early, this
    // removes the pointer to it before the base class tears down.
    SetToolkit(&tk);
    SetHostsForTesting(savedHosts);
    SetSkinEntryForTesting(nullptr);
    HeadlessWindowTest::TearDown();
  }

  // Has to come before Create, which fetches the page.
  void Serve(int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(noticeMutex);
    noticeStatus = status;
    noticeBody = body;
  }
  void MakerSiteUnreachable() {
    // Also to be called before Create. Only the maker site changes in the current settings;
    // savedHosts still holds what TearDown puts back.
    HostSettings hosts = Hosts();
    hosts.makerSiteHost = "127.0.0.1:" + std::to_string(test::RefusedPort());
    SetHostsForTesting(hosts);
  }
  // The window as the program loads it: the created event runs the real handler.
  void Create() { LoadMainWindow(OnWindowCreated); }

  std::string NoticeAddress() const { return "http://" + site.host() + "/shuoming.html"; }

  test::LoopbackServer site;
  std::mutex noticeMutex;
  int noticeStatus = 200;
  std::string noticeBody = "<html><body>Kestrova2.0</body></html>";
  HostSettings savedHosts;
};

TEST_F(WindowCreationTest, StepsRunInOrderAndAllBeforeTheWindowIsShown) {
  MakeFolder(u8"单页生成/模板/乙");
  MakeFolder(u8"单页生成/模板/甲");
  // Set beforehand so that the 0 checked below must come from the creation.
  StopRequested = 1;
  RecordingToolkit recorder(tk);
  SetToolkit(&recorder);
  Create();
  // Back to tk before the checks, and before the recorder goes out of scope.
  SetToolkit(&tk);

  // The step carries only the size; the bytes themselves are compared in the next test.
  const std::string skin12 = "skin " + std::to_string(SkinData(12).size());
  const std::vector<std::string> expected = {
      skin12,
      "notice request",
      // "甲" (U+7532) before "乙" (U+4E59) in GBK byte order, after it by code point.
      std::string("add ") + Text(列表框1) + " 乙",
      std::string("add ") + Text(列表框1) + " 甲",
      std::string("select ") + Text(列表框1) + " 0",
      std::string("selection ") + Text(组合框1) + " 0",
      std::string("page ") + Text(选择夹2) + " 4",
      std::string("navigate ") + Text(超文本浏览框3) + " " + NoticeAddress(),
      "title",
  };
  EXPECT_EQ(steps.Steps(), expected);
  EXPECT_EQ(recorder.lateCalls, 0);
  EXPECT_TRUE(tk.WindowShown());
  EXPECT_EQ(StopRequested, 0);
  // The page served by default contains the title, so the upgrade label stays hidden.
  EXPECT_FALSE(tk.Visible(标签7));
  // Only the created event was raised: selecting the first template loads nothing.
  ASSERT_EQ(tk.RaisedEvents().size(), 1u);
  EXPECT_EQ(tk.RaisedEvents()[0].second, UnitEvent::Created);
}

TEST_F(WindowCreationTest, SkinTwelveIsHandedOverWholeAfterTheLibraryFileIsWritten) {
  Create();
  ASSERT_EQ(skinCalls.size(), 1u);
  const SkinCall& call = skinCalls[0];
  EXPECT_TRUE(call.libraryFileThere);
  EXPECT_TRUE(call.hadAddress);
  EXPECT_EQ(call.bytes, SkinData(12));
  EXPECT_EQ(call.size, static_cast<int>(SkinData(12).size()));
  EXPECT_EQ(call.text, "");
  EXPECT_EQ(call.a, 0);
  EXPECT_EQ(call.b, 0);
  EXPECT_EQ(call.c, 0);
}

// The entry is still called once, with null and 0, and the user is told nothing: no fatal report
// and no box. 0 is the nearest number below the set, which begins at 1.
TEST_F(WindowCreationTest, ASkinNumberOutsideTheSetHandsOverNoAddressAndSizeZero) {
  for (int n : {0, 34, -1}) {
    skinCalls.clear();
    ApplySkin(n);
    ASSERT_EQ(skinCalls.size(), 1u) << n;
    EXPECT_FALSE(skinCalls[0].hadAddress) << n;
    EXPECT_EQ(skinCalls[0].size, 0) << n;
    EXPECT_EQ(skinCalls[0].text, "") << n;
  }
  EXPECT_TRUE(tk.FatalReports().empty());
  EXPECT_TRUE(tk.InfoBoxes().empty());
}

TEST_F(WindowCreationTest, EverySkinOfTheSetIsHandedOverWhole) {
  for (int n = 1; n <= kSkinCount; ++n) {
    // Cleared in each round, so that the count of 1 and the entry at index 0 belong to skin n.
    skinCalls.clear();
    ApplySkin(n);
    ASSERT_EQ(skinCalls.size(), 1u) << n;
    EXPECT_EQ(skinCalls[0].bytes, SkinData(n)) << n;
    EXPECT_EQ(skinCalls[0].size, static_cast<int>(SkinData(n).size())) << n;
  }
}

// The template store, as the tests lay it out below the program folder.
void Folder(const fs::path& path) {
  fs::create_directories(path);
}
void File(const fs::path& path, const ByteSet& bytes) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before Create reads the store. Binary mode keeps the bytes as given.
  std::ofstream(path, std::ios::binary) << bytes;
}
// u8 because plain literals are GBK in this file, while the folder names on disk are to be UTF-8.
const fs::path kStore = u8"单页生成/模板";

struct StoreCase {
  const char* name;
  void (*layOut)(const fs::path& programFolder);
  std::vector<Text> items;
};

class TemplateStoreTest : public WindowCreationTest,
                          public ::testing::WithParamInterface<StoreCase> {};

TEST_P(TemplateStoreTest, ListsTheFoldersOfTheStore) {
  // The store is read during creation, so it must be laid out first.
  GetParam().layOut(ProgramPath());
  Create();
  std::vector<Text> items;
  // Stops at the first empty text, which is taken for the end of the list; a folder name cannot be
  // empty.
  for (int i = 0; !tk.ListBoxItemText(列表框1, i).empty(); ++i) {
    items.push_back(tk.ListBoxItemText(列表框1, i));
  }
  EXPECT_EQ(items, GetParam().items);
  // A filled list has its first entry selected, an empty one reports -1.
  EXPECT_EQ(tk.CurrentSelection(列表框1), GetParam().items.empty() ? -1 : 0);
  // Selected but not loaded: the editor is empty and the preview has shown nothing.
  for (UnitName box : {编辑框2, 编辑框3, 编辑框4, 编辑框5}) EXPECT_EQ(tk.Content(box), "");
  EXPECT_TRUE(tk.Navigations(超文本浏览框2).empty());
  EXPECT_TRUE(tk.InfoBoxes().empty());
}

// Folders are listed, but plain files and names beginning with a dot are not. The order is by code
// point: B is 42 and b is 62 in hex, so B comes first, and both come before the Chinese names. A
// store that is empty, absent or itself a file gives an empty list and no message.
INSTANTIATE_TEST_SUITE_P(
    Stores, TemplateStoreTest,
    ::testing::Values(StoreCase{"TwoFoldersADotFolderAndAFile",
                                [](const fs::path& p) {
                                  Folder(p / kStore / u8"淘宝客");
                                  Folder(p / kStore / u8".svn");
                                  Folder(p / kStore / u8"Blue");
                                  File(p / kStore / u8"说明.txt", "x");
                                  File(p / kStore / u8"淘宝客/模板文件.htm",
                                       "头[#商品循环开始#]环[#商品循环结束#]尾");
                                },
                                {"Blue", "淘宝客"}},
                      StoreCase{"OrderIsByCodePointNotByGbkBytes",
                                [](const fs::path& p) {
                                  // GBK B0A1 < D2BB, but U+554A > U+4E00.
                                  Folder(p / kStore / u8"啊");
                                  Folder(p / kStore / u8"一");
                                  Folder(p / kStore / u8"b");
                                  Folder(p / kStore / u8"B");
                                },
                                {"B", "b", "一", "啊"}},
                      StoreCase{"AFolderWithOtherAttributesIsListedLikeAnyOther",
                                [](const fs::path& p) {
                                  // Hidden is a dot-name on this platform; read-only stands for the
                                  // rest.
                                  Folder(p / kStore / u8"只读");
                                  // Reading and entering the folder are allowed, writing is not;
                                  // the missing right must not keep it off the list.
                                  fs::permissions(p / kStore / u8"只读",
                                                  fs::perms::owner_read | fs::perms::owner_exec);
                                  Folder(p / kStore / u8".hidden");
                                },
                                {"只读"}},
                      StoreCase{"AnEmptyStore", [](const fs::path& p) { Folder(p / kStore); }, {}},
                      StoreCase{"NoStore", [](const fs::path&) {}, {}},
                      StoreCase{"AStoreThatIsAFile",
                                [](const fs::path& p) { File(p / kStore, "not a folder"); },
                                {}}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

// The notice page as the maker site serves it, and what the start makes of it.
struct NoticeCase {
  const char* name;
  int status;
  std::string body;
  // What NoticePage should hold afterwards, which is shorter than the body where a zero byte cuts
  // it.
  Text expectedNotice;
  bool upgradeShown;
};

class NoticePageTest : public WindowCreationTest,
                       public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticePageTest, IsKeptAndJudged) {
  Serve(GetParam().status, GetParam().body);
  Create();
  EXPECT_EQ(NoticePage, GetParam().expectedNotice);
  EXPECT_EQ(tk.Visible(标签7), GetParam().upgradeShown);
  EXPECT_TRUE(tk.InfoBoxes().empty());
}

// The upgrade label shows unless the title occurs in the page, in its exact letter case and at the
// start of a character step. A lone B0 before the title pairs with the K, so the title is not
// found; after B0 A1 it is. Kestrova2.01 contains the title and passes. A zero byte ends the page:
// of 18 bytes, 6 for Notice, the zero and 11 for the title, only Notice remains, and the UTF-16
// page shrinks to K. The status plays no part.
INSTANTIATE_TEST_SUITE_P(
    Pages, NoticePageTest,
    ::testing::Values(
        NoticeCase{"TitleInTheText", 200, "<p>Kestrova2.0</p>", "<p>Kestrova2.0</p>", false},
        NoticeCase{"TitleOnlyInAComment", 200, "<html><!-- Kestrova2.0 --></html>",
                   "<html><!-- Kestrova2.0 --></html>", false},
        NoticeCase{"OtherLetterCase", 200, "KESTROVA2.0 kestrova2.0", "KESTROVA2.0 kestrova2.0",
                   true},
        NoticeCase{"ProductNameWithoutVersion", 200, "Kestrova", "Kestrova", true},
        NoticeCase{"AnotherVersion", 200, "Kestrova3.0 Kestrova1.0", "Kestrova3.0 Kestrova1.0",
                   true},
        NoticeCase{"ALongerVersionBeginningWithTheTitle", 200, "Kestrova2.01", "Kestrova2.01",
                   false},
        NoticeCase{"TitleInsideADoubleByteCharacter", 200, "\xB0Kestrova2.0", "\xB0Kestrova2.0",
                   true},
        NoticeCase{"TitleAfterADoubleByteCharacter", 200, "\xB0\xA1Kestrova2.0",
                   "\xB0\xA1Kestrova2.0", false},
        NoticeCase{"TitleInUtf16", 200,
                   std::string("K\0e\0s\0t\0r\0o\0v\0a\0"
                               "2\0.\0"
                               "0\0",
                               22),
                   "K", true},
        NoticeCase{"EmptyBody", 200, "", "", true},
        NoticeCase{"ANulByteEndsThePage", 200, std::string("Notice\0Kestrova2.0", 18), "Notice",
                   true},
        NoticeCase{"AnErrorStatusBodyIsTakenAsThePage", 404, "<h1>Kestrova2.0 not found</h1>",
                   "<h1>Kestrova2.0 not found</h1>", false},
        NoticeCase{"AServerErrorWithoutTheTitle", 500, "Internal error", "Internal error", true}),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

TEST_F(WindowCreationTest, TheNoticePageIsAskedForOnceAsTheHelpPageIsShown) {
  Create();
  const auto requests = site.Requests();
  // The help viewer is sent to the same address, but the in-memory toolkit only records that, so
  // the site sees the notice request alone.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/shuoming.html");
  EXPECT_EQ(requests[0].version, "HTTP/1.0");
  EXPECT_EQ(requests[0].Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
  EXPECT_EQ(tk.Navigations(超文本浏览框3), std::vector<Text>{NoticeAddress()});
  EXPECT_EQ(tk.CurrentPage(选择夹2), 4);
  EXPECT_FALSE(tk.Checked(单选框1));
}

TEST_F(WindowCreationTest, AfterStartTheSortChoiceIsItsFirstEntryAndTheStopFlagIsClear) {
  StopRequested = 1;
  Create();
  EXPECT_EQ(tk.CurrentSelection(组合框1), 0);
  EXPECT_EQ(tk.Content(组合框1), "\xB0\xB4\xCF\xFA\xC1\xBF\xD3\xC9\xB8\xDF\xB5\xBD\xB5\xD7");
  EXPECT_EQ(tk.CurrentPage(选择夹2), 4);
  EXPECT_EQ(StopRequested, 0);
}

TEST_F(WindowCreationTest, EachClickOnTheHelpRadioBoxShowsTheHelpPageAgain) {
  Create();
  tk.Click(单选框4);
  // Leaves page 4 first, as the return to it would prove nothing otherwise.
  ASSERT_EQ(tk.CurrentPage(选择夹2), 2);
  tk.Click(单选框1);
  tk.Click(单选框1);
  EXPECT_EQ(tk.CurrentPage(选择夹2), 4);
  // One navigation comes from the creation and one from each of the two clicks, the second made
  // while the page was already showing.
  EXPECT_EQ(tk.Navigations(超文本浏览框3), std::vector<Text>(3, NoticeAddress()));
  EXPECT_EQ(site.Requests().size(), 1u);  // the page itself is never fetched again
}

TEST_F(WindowCreationTest, AnUnreachableSiteRefusesEveryRunAndLeavesTheRestWorking) {
  // By code point 乙 comes before 甲, so 甲, the only template here with files in it, is entry 1 in
  // the list.
  MakeFolder(u8"单页生成/模板/乙");
  // 环 lies between the loop markers, with 头 before and 尾 after them; 编辑框4 is checked below for
  // this middle part alone.
  WriteFile(u8"单页生成/模板/甲/模板文件.htm", "头[#商品循环开始#]环[#商品循环结束#]尾");
  WriteFile(u8"单页生成/模板/甲/效果预览.htm", "<html></html>");
  MakerSiteUnreachable();
  Create();
  // The failed request leaves the page empty. An empty page cannot contain the title, so the label
  // shows and runs are refused.
  EXPECT_EQ(NoticePage, "");
  EXPECT_TRUE(tk.Visible(标签7));
  EXPECT_TRUE(tk.Shown(标签7));

  // Templates, editor, preview, log, help and login go on as before.
  tk.UserSelectListItem(列表框1, 1);
  EXPECT_EQ(tk.Content(编辑框2), "甲");
  EXPECT_EQ(tk.Content(编辑框4), "环");
  tk.Click(单选框3);
  EXPECT_EQ(tk.CurrentPage(选择夹2), 1);
  tk.Click(单选框2);
  EXPECT_EQ(tk.CurrentPage(选择夹2), 3);
  tk.Click(单选框1);
  EXPECT_EQ(tk.CurrentPage(选择夹2), 4);
  // One navigation from the creation and one from the click just made.
  EXPECT_EQ(tk.Navigations(超文本浏览框3).size(), 2u);
  tk.Click(按钮2);
  EXPECT_EQ(tk.CurrentPage(选择夹2), 0);
  EXPECT_EQ(tk.Navigations(超文本浏览框1).size(), 1u);

  // Every start is refused with the upgrade line, however often it is tried.
  tk.SetViewerAddress(超文本浏览框1, site.Url("/member.htm"));
  // The viewer stands on a page that counts as logged in and both boxes are filled, so that
  // neither a missing login nor empty input is what stops the run.
  tk.Type(编辑框1, "keyword");
  tk.Type(编辑框7, "3");
  tk.Click(按钮1);
  tk.Click(按钮1);
  EXPECT_EQ(tk.CurrentPage(选择夹2), 2);
  // The line stands there twice, once for each click and with nothing between: it is appended and
  // does not replace the earlier one.
  EXPECT_EQ(tk.Content(编辑框8), "软件已升级，请下载最新版本。软件已升级，请下载最新版本。");
  EXPECT_TRUE(tk.InfoBoxes().empty());
}

}  // namespace
}  // namespace kes
