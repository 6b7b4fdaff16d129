// The program's entry on the in-memory toolkit: its steps in order, the window shown only after
// its creation handler, and the exit routine that releases the two global texts. Compiled with
// GBK literals.
#include "app/program_entry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/globals.h"
#include "platform/files.h"
#include "platform/headless/headless_toolkit.h"
#include "platform/runtime.h"
#include "platform/settings.h"
#include "platform/skin.h"
#include "tests/support/loopback_server.h"

namespace kes {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> steps;

// Notes the entry's calls into the toolkit, and whether the window was shown at each.
class StepToolkit : public headless::HeadlessToolkit {
 public:
  void StartToolkit() override {
    steps.push_back("start toolkit");
    HeadlessToolkit::StartToolkit();
  }
  void LoadStartWindow(const WindowSpec& window, const std::vector<EventBinding>& events) override {
    steps.push_back("load window");
    HeadlessToolkit::LoadStartWindow(window, events);
    steps.push_back(WindowShown() ? "shown" : "not shown");
  }
  void RunMessageLoop() override {
    steps.push_back("message loop");
    HeadlessToolkit::RunMessageLoop();
    steps.push_back("loop ended");
  }
  void PumpingDelay(int ms) override {
    steps.push_back(WindowShown() ? "wait while shown" : "wait before shown");
    HeadlessToolkit::PumpingDelay(ms);
  }
};

int SkinEntry(const unsigned char*, int, const char*, int, int, int) {
  steps.push_back(dynamic_cast<StepToolkit&>(Tk()).WindowShown() ? "skin while shown"
                                                                 : "skin before shown");
  return 1;
}

class ProgramEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    steps.clear();
    folder = fs::temp_directory_path() / ("kes_entry_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    SetProgramDirectoryForTesting(folder.string());
    saved = Hosts();
    HostSettings hosts = saved;
    const std::string nowhere = "127.0.0.1:" + std::to_string(test::RefusedPort());
    hosts.makerSiteHost = hosts.memberCentreHost = nowhere;
    hosts.promotionSearchHost = hosts.itemSearchHost = nowhere;
    SetHostsForTesting(hosts);
    SetSkinEntryForTesting(SkinEntry);
    SetToolkit(&tk);
    CurrentKeyword.clear();
    NoticePage.clear();
  }
  void TearDown() override {
    SetToolkit(nullptr);
    SetSkinEntryForTesting(nullptr);
    SetHostsForTesting(saved);
    SetProgramDirectoryForTesting(Text());
    fs::remove_all(folder);
  }

  StepToolkit tk;
  fs::path folder;
  HostSettings saved;
};

TEST_F(ProgramEntryTest, StepsInOrderAndTheWindowShownAfterItsCreation) {
  tk.At(1000, [this] { tk.CloseWindow(); });
  EXPECT_EQ(ProgramEntry(), 0);
  // The creation handler (skin first) ran inside the loading, before the window was shown.
  ASSERT_GE(steps.size(), 5u);
  EXPECT_EQ(steps[0], "start toolkit");
  EXPECT_EQ(steps[1], "load window");
  EXPECT_EQ(steps[2], "skin before shown");
  EXPECT_EQ(std::vector<std::string>(steps.end() - 3, steps.end()),
            (std::vector<std::string>{"shown", "message loop", "loop ended"}));
  for (const std::string& step : steps) EXPECT_NE(step, "wait while shown");
  ASSERT_FALSE(tk.RaisedEvents().empty());
  EXPECT_EQ(tk.RaisedEvents()[0].second, UnitEvent::Created);
  EXPECT_EQ(StartRoutine(), 0);
}

TEST_F(ProgramEntryTest, TheExitRoutineReleasesBothGlobalTexts) {
  tk.At(10, [this] { tk.CloseWindow(); });
  ASSERT_EQ(ProgramEntry(), 0);
  // What a run and the creation would have left behind.
  CurrentKeyword = std::string(1000, 'k');
  NoticePage = std::string(5000, 'n');
  RunExitRoutine();
  EXPECT_TRUE(CurrentKeyword.empty());
  EXPECT_TRUE(NoticePage.empty());
  EXPECT_LT(CurrentKeyword.capacity(), 1000u);  // the blocks went back
  EXPECT_LT(NoticePage.capacity(), 5000u);
  // It runs once: a second shutdown finds nothing registered.
  NoticePage = "x";
  RunExitRoutine();
  EXPECT_EQ(NoticePage, "x");
}

TEST_F(ProgramEntryTest, NoRunAndNoNoticePageLeaveNothingToRelease) {
  tk.At(10, [this] { tk.CloseWindow(); });
  ASSERT_EQ(ProgramEntry(), 0);
  EXPECT_TRUE(CurrentKeyword.empty());
  EXPECT_TRUE(NoticePage.empty());  // the maker's site could not be reached
  RunExitRoutine();
  EXPECT_TRUE(CurrentKeyword.empty());
  EXPECT_TRUE(NoticePage.empty());
}

}  // namespace
}  // namespace kes
