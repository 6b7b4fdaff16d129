// The skin at start with the real engine library: the file written beside the program, the
// entry bound from it, and the fatal report when it cannot be. On the in-memory toolkit, whose
// fatal report throws instead of ending the process. Compiled with GBK literals.
#include "platform/skin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/window_creation.h"
#include "platform/settings.h"
#include "skin/skin_data.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/loopback_server.h"

namespace kes {
namespace {

namespace fs = std::filesystem;

// The engine this build made. A build without the GUI has none (the engine repaints a Qt
// application): its embedded library is empty, and the tests that load the engine skip.
#ifdef KES_SKIN_LIBRARY_FILE
constexpr bool kHaveEngine = true;
constexpr const char kEngineFile[] = KES_SKIN_LIBRARY_FILE;
#else
constexpr bool kHaveEngine = false;
constexpr const char kEngineFile[] = "";
#endif
constexpr const char* kWithoutEngine = "this build has no skin engine to load (KESTROVA_GUI=OFF)";

ByteSet ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return ByteSet(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "运行时出错!" CR LF CR LF "错误信息：" "无法找到指定DLL库文件“SkinH_EL.dll”中的输出命令
// “SkinH_AttachRes”" CR LF, in GBK.
ByteSet ExpectedFatalReport() {
  const char* hex =
      "d4cbd0d0cab1b3f6b4ed210d0a0d0ab4edcef3d0c5cfa2a3bacedeb7a8d5d2b5bdd6b8b6a8444c4cbfe2cec4bc"
      "fea1b0536b696e485f454c2e646c6ca1b1d6d0b5c4cae4b3f6c3fcc1eea1b0536b696e485f4174746163685265"
      "73a1b10d0a";
  ByteSet bytes;
  for (const char* p = hex; p[0] != 0 && p[1] != 0; p += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
  }
  return bytes;
}

TEST(SkinSet, ThirtyThreeSkinsEachBeginningWithTheEngineMark) {
  const ByteSet mark("\x2E\x53\x48\x45\x00\x03", 6);
  for (int n = 1; n <= 33; ++n) {
    const ByteSet skin = SkinData(n);
    ASSERT_GT(skin.size(), 6u) << n;
    EXPECT_EQ(skin.substr(0, 6), mark) << n;
    char name[16];
    std::snprintf(name, sizeof name, "%02d.she", n);
    EXPECT_EQ(skin, ReadBytes(fs::path(KES_SKIN_SOURCE_DIR) / "skins" / name)) << n;
  }
  for (int n : {0, 34, -1, 1000}) EXPECT_EQ(SkinData(n), "") << n;
}

TEST(SkinSet, TheEmbeddedLibraryIsTheOneThisBuildMade) {
  if (!kHaveEngine) GTEST_SKIP() << kWithoutEngine;
  const ByteSet& library = SkinLibraryBytes();
  EXPECT_EQ(library.substr(0, 4),
            "\x7F"
            "ELF");
  EXPECT_EQ(library, ReadBytes(kEngineFile));
}

class SkinTest : public test::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    // Each test binds the entry afresh from its own program folder.
    SetSkinEntryForTesting(nullptr);
    savedHosts = Hosts();
    HostSettings hosts = savedHosts;
    hosts.makerSiteHost = "127.0.0.1:" + std::to_string(test::RefusedPort());
    SetHostsForTesting(hosts);
    library = Path("SkinH_EL.dll");
  }
  void TearDown() override {
    SetHostsForTesting(savedHosts);
    SetSkinEntryForTesting(nullptr);
    HeadlessWindowTest::TearDown();
  }

  // Runs the start; gives the fatal report, or the empty text when the start went on.
  Text CreateWindow() {
    try {
      LoadMainWindow(OnWindowCreated);
    } catch (const headless::FatalExit& fatal) {
      return fatal.report;
    }
    return Text();
  }

  fs::path library;
  HostSettings savedHosts;
};

TEST_F(SkinTest, TheFirstStartWritesTheLibraryAndTheEngineRunsWithoutAnApplication) {
  if (!kHaveEngine) GTEST_SKIP() << kWithoutEngine;
  ASSERT_FALSE(fs::exists(library));
  EXPECT_EQ(CreateWindow(), "");
  EXPECT_EQ(ReadBytes(library), SkinLibraryBytes());
  EXPECT_TRUE(tk.WindowShown());
}

TEST_F(SkinTest, AnExistingFileIsNeverWrittenAgain) {
  if (!kHaveEngine) GTEST_SKIP() << kWithoutEngine;
  EnsureSkinLibrary();
  ByteSet changed = SkinLibraryBytes() + "appended by someone";
  WriteFileAt(library, changed);
  struct stat before {};
  ASSERT_EQ(::stat(library.c_str(), &before), 0);

  EXPECT_EQ(CreateWindow(), "");  // an ELF file with bytes after its end still loads
  struct stat after {};
  ASSERT_EQ(::stat(library.c_str(), &after), 0);
  EXPECT_EQ(ReadBytes(library), changed);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(SkinTest, TheEntryStaysBoundOnceTheLibraryIsLoaded) {
  if (!kHaveEngine) GTEST_SKIP() << kWithoutEngine;
  ApplySkin(12);
  fs::remove(library);
  fs::create_directory(library);
  ApplySkin(12);  // neither loaded nor looked up again
  EXPECT_TRUE(tk.FatalReports().empty());
  EXPECT_TRUE(fs::is_directory(library));
}

// What stands under the library's name, and why the start must end.
struct BrokenLibraryCase {
  const char* name;
  void (*place)(const fs::path& library);
  bool placesTheEngine = false;
};

class BrokenLibraryTest : public SkinTest,
                          public ::testing::WithParamInterface<BrokenLibraryCase> {};

TEST_P(BrokenLibraryTest, EndsTheStartWithTheFatalReportBeforeTheWindowIsShown) {
  if (GetParam().placesTheEngine && !kHaveEngine) GTEST_SKIP() << kWithoutEngine;
  GetParam().place(library);
  const auto sizeBefore = fs::is_directory(library) ? 0 : fs::file_size(library);
  for (int start = 1; start <= 2; ++start) {
    SetSkinEntryForTesting(nullptr);  // a new process each time
    EXPECT_EQ(CreateWindow(), ExpectedFatalReport()) << start;
    EXPECT_FALSE(tk.WindowShown()) << start;
  }
  // Left as it was: nothing is written over it.
  if (!fs::is_directory(library)) {
    EXPECT_EQ(fs::file_size(library), sizeBefore);
  }
  EXPECT_EQ(tk.FatalReports().size(), 2u);
  EXPECT_TRUE(tk.InfoBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, BrokenLibraryTest,
    ::testing::Values(BrokenLibraryCase{"AFolder",
                                        [](const fs::path& p) { fs::create_directory(p); }},
                      BrokenLibraryCase{"AFolderWithTheLibraryInside",
                                        [](const fs::path& p) {
                                          fs::create_directory(p);
                                          fs::copy_file(kEngineFile, p / "SkinH_EL.dll");
                                        },
                                        true},
                      BrokenLibraryCase{"AFileThatIsNoLibrary",
                                        [](const fs::path& p) {
                                          std::ofstream(p, std::ios::binary)
                                              << "MZ\x90 not a library of this system";
                                        }},
                      BrokenLibraryCase{"AnEmptyFile", [](const fs::path& p) { std::ofstream{p}; }},
                      BrokenLibraryCase{"ALibraryWithoutTheEntry",
                                        [](const fs::path& p) {
                                          fs::copy_file(KES_SKIN_PROBE_WITHOUT_ENTRY_FILE, p);
                                        }}),
    [](const ::testing::TestParamInfo<BrokenLibraryCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace kes
