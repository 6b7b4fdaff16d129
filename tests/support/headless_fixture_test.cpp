// The main-window fixture: what a handler test starts from.
#include "tests/support/headless_fixture.h"

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "core/globals.h"
#include "core/units.h"
#include "platform/files.h"
#include "platform/gbk.h"

namespace kes::test {
namespace {

// This binary's literals are UTF-8; the window's names are GBK.
Text G(UnitName utf8) {
  return Utf8ToGbk(std::string(utf8));
}

int createdRuns = 0;
void CountCreated() {
  ++createdRuns;
}

class FixtureTest : public HeadlessWindowTest {};

TEST_F(FixtureTest, StartsFromAFreshMainWindowWithoutCreation) {
  EXPECT_TRUE(tk.WindowShown());
  EXPECT_EQ(tk.BuiltUnits().size(), 55u);
  EXPECT_EQ(tk.WindowTitle(), "Kestrova2.0");
  EXPECT_TRUE(tk.RaisedEvents().empty());  // no created handler ran
  // This file uses the names of core/units.h as UTF-8; the window must still hold them as GBK
  // (the two spellings must not be merged at link time).
  EXPECT_EQ(tk.ListBoxItemText(G(units::列表框1), 0), "");
  EXPECT_EQ(tk.CurrentPage(G(units::选择夹2)), 0);
  EXPECT_EQ(tk.CurrentSelection(G(units::组合框1)), -1);
  EXPECT_EQ(tk.Now(), 0);
  EXPECT_EQ(Tk().WindowTitle(), "Kestrova2.0");  // the current toolkit
}

TEST_F(FixtureTest, KeepsTheProgramsOtherBindings) {
  std::vector<EventBinding> events = MainEventsWithCreated(CountCreated);
  ASSERT_EQ(events.size(), MainWindowEvents().size());
  EXPECT_EQ(events[0].event, UnitEvent::Created);
  EXPECT_EQ(events[0].handler, &CountCreated);
  EXPECT_EQ(MainEventsWithCreated(nullptr).size(), MainWindowEvents().size() - 1);

  createdRuns = 0;
  LoadMainWindow(CountCreated);
  EXPECT_EQ(createdRuns, 1);
}

TEST_F(FixtureTest, TheProgramFolderIsATemporaryFolder) {
  EXPECT_EQ(ProgramDirectory(), ProgramDir());
  EXPECT_TRUE(std::filesystem::is_directory(ProgramPath()));
  EXPECT_TRUE(std::filesystem::is_empty(ProgramPath()));

  WriteFile(u8"单页生成/模板/t1/模板文件.htm", "a\r\nb");
  MakeFolder("单页生成/模板/.hidden");
  EXPECT_TRUE(Exists(u8"单页生成/模板/t1"));
  EXPECT_TRUE(Exists("单页生成/模板/.hidden"));
  EXPECT_EQ(ReadFile("单页生成/模板/t1/模板文件.htm"), "a\r\nb");
  // The program sees the same file under its GBK path.
  Text gbkPath = ProgramDir() + G("\\单页生成\\模板\\t1\\模板文件.htm");
  EXPECT_TRUE(FileExists(gbkPath));
  EXPECT_EQ(GbkPath(G("单页生成\\模板\\t1")), Path("单页生成/模板/t1"));
  EXPECT_THROW(Path(std::string_view("\xb5\xa5")), std::invalid_argument);  // GBK, not UTF-8
}

TEST_F(FixtureTest, SetsTheGlobalsToTheirStartValuesAndCleansUpAfterItself) {
  EXPECT_EQ(StopRequested, 0);
  EXPECT_EQ(CurrentKeyword, "");
  EXPECT_EQ(NoticePage, "");
  StopRequested = 1;
  CurrentKeyword = "k";
  NoticePage = "n";
  const std::filesystem::path leftBehind = ProgramPath();

  // What the next test would meet (ctest runs each test in a process of its own, so the two
  // halves cannot be separate tests).
  TearDown();
  SetUp();
  EXPECT_FALSE(std::filesystem::exists(leftBehind));
  EXPECT_NE(ProgramPath(), leftBehind);
  EXPECT_EQ(StopRequested, 0);
  EXPECT_EQ(CurrentKeyword, "");
  EXPECT_EQ(NoticePage, "");
}

}  // namespace
}  // namespace kes::test
