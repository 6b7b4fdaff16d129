// The skin library at start, as the real program meets it: a copy of the kestrova executable in
// a temporary program folder (a copy, not a link: the program's folder is where the executable
// really lies), started as a process on the display. Windows are watched with xdotool.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "skin/skin_data.h"
#include "tests/gui/artifacts.h"
#include "tools/close_window/close_window.h"

extern char** environ;

namespace kes {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kMainTitle = "Kestrova2.0";
const std::string kFatalTitle = "错误";

ByteSet ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteSet(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const ByteSet& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

struct Window {
  std::string id;
  std::string name;
};

// The mapped windows of a process.
std::vector<Window> VisibleWindows(pid_t pid) {
  std::vector<Window> windows;
  const std::string ids =
      Output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
  std::size_t start = 0;
  while (start < ids.size()) {
    std::size_t end = ids.find('\n', start);
    if (end == std::string::npos) end = ids.size();
    const std::string id = ids.substr(start, end - start);
    start = end + 1;
    if (id.empty()) continue;
    std::string name = Output("xdotool getwindowname " + id + " 2>/dev/null");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    windows.push_back({id, name});
  }
  return windows;
}

// A started copy of the program, in a process group of its own so that its browser helper
// processes end with it.
class ProgramProcess {
 public:
  explicit ProgramProcess(const fs::path& program) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    // What the program prints goes to a file beside it, for the failure messages.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    log_ = (program.parent_path() / "output.txt").string();
    posix_spawn_file_actions_addopen(&files, 1, log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    if (::posix_spawn(&pid_, path.c_str(), &files, &attributes, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
  }
  ~ProgramProcess() {
    if (running()) End();
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Everything the program has printed so far.
  std::string Printed() const { return ReadBytes(log_); }
  bool running() const { return pid_ > 0 && !status_; }

  // The exit code once the process has ended within `timeout`.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running()) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(50ms);
    }
    if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
    return WEXITSTATUS(*status_);
  }

  // The first mapped window of the process named `name`, waiting up to `timeout`; nothing when
  // the process ends first or no such window appears.
  std::optional<Window> WaitForWindow(const std::string& name, std::chrono::milliseconds timeout,
                                      std::vector<std::string>* seen = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (WaitExit(0ms)) return std::nullopt;
      for (const Window& w : VisibleWindows(pid_)) {
        if (seen != nullptr) seen->push_back(w.name);
        if (w.name == name) return w;
      }
      std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
  }

  void End() {
    ::kill(-pid_, SIGTERM);
    if (!WaitExit(10s) && running()) {
      ::kill(-pid_, SIGKILL);
      WaitExit(10s);
    }
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string log_;
};

// Closes the window as a window manager would, on a connection of its own.
void CloseAsAWindowManagerDoes(std::uint32_t window) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) == 0) AskWindowToClose(c, window);
  xcb_disconnect(c);
}

class SkinProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under Xvfb)";
    std::string pattern = (fs::temp_directory_path() / "kes-skin-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    program = folder / "kestrova";
    fs::copy_file(KES_PROGRAM_FILE, program);
    library = folder / "SkinH_EL.dll";
  }
  void TearDown() override {
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }

  // Starts the program and waits for its main window; the process is ended afterwards.
  void StartUntilTheWindowIsShown() {
    ProgramProcess process(program);
    ASSERT_GT(process.pid(), 0);
    const auto window = process.WaitForWindow(kMainTitle, 60s);
    ASSERT_TRUE(window.has_value())
        << "no main window; exit code " << process.WaitExit(0ms).value_or(-1000);
    process.End();
  }

  fs::path folder, program, library;
};

TEST_F(SkinProcessTest, TheFirstStartWritesTheLibraryWithExactlyTheEmbeddedBytes) {
  ASSERT_FALSE(fs::exists(library));
  StartUntilTheWindowIsShown();
  ASSERT_TRUE(fs::is_regular_file(library));
  const ByteSet written = ReadBytes(library);
  EXPECT_EQ(written.size(), SkinLibraryBytes().size());
  EXPECT_TRUE(written == SkinLibraryBytes());
  EXPECT_TRUE(written == ReadBytes(KES_SKIN_LIBRARY_FILE));
}

TEST_F(SkinProcessTest, ALaterStartLeavesAChangedFileUntouched) {
  StartUntilTheWindowIsShown();
  // Still a loadable library, but not the program's bytes any more.
  const ByteSet changed = ReadBytes(library) + "a newer engine, say";
  WriteBytes(library, changed);
  struct stat before {};
  ASSERT_EQ(::stat(library.c_str(), &before), 0);
  std::this_thread::sleep_for(20ms);  // a write now would show in the modification time

  StartUntilTheWindowIsShown();
  struct stat after {};
  ASSERT_EQ(::stat(library.c_str(), &after), 0);
  EXPECT_TRUE(ReadBytes(library) == changed);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(SkinProcessTest, SkinTwelveIsHandedOverWholeToTheLibraryBesideTheProgram) {
  // A stand-in engine that records its calls beside itself.
  fs::copy_file(KES_SKIN_PROBE_FILE, library);
  const ByteSet probe = ReadBytes(library);
  StartUntilTheWindowIsShown();

  const ByteSet skin12 = ReadBytes(fs::path(KES_SKIN_SOURCE_DIR) / "skins" / "12.she");
  ASSERT_EQ(skin12.substr(0, 6), ByteSet("\x2E\x53\x48\x45\x00\x03", 6));
  EXPECT_EQ(ReadBytes(folder / "skin_probe_calls.txt"),
            std::to_string(skin12.size()) + "||0|0|0|data\n");
  EXPECT_TRUE(ReadBytes(folder / "skin_probe_data.bin") == skin12);
  EXPECT_TRUE(ReadBytes(library) == probe);  // never replaced by the program's own
}

struct BrokenLibraryCase {
  const char* name;
  void (*place)(const fs::path& library);
  // The case's name where a failure prints it, instead of its bytes.
  friend void PrintTo(const BrokenLibraryCase& c, std::ostream* out) { *out << c.name; }
};

class BrokenLibraryProcessTest : public SkinProcessTest,
                                 public ::testing::WithParamInterface<BrokenLibraryCase> {};

TEST_P(BrokenLibraryProcessTest, EndsInTheFatalReportAndExitCode255WithNoWindowShown) {
  GetParam().place(library);
  const bool wasFolder = fs::is_directory(library);
  const ByteSet bytesBefore = wasFolder ? ByteSet() : ReadBytes(library);

  ProgramProcess process(program);
  ASSERT_GT(process.pid(), 0);
  std::vector<std::string> seen;
  const auto box = process.WaitForWindow(kFatalTitle, 60s, &seen);
  ASSERT_TRUE(box.has_value()) << "no fatal report; exit code "
                               << process.WaitExit(0ms).value_or(-1000) << "; printed:\n"
                               << process.Printed();
  Output("import -window root '" +
         (guitest::ArtifactFolder() / (std::string("fatal_report_") + GetParam().name + ".png"))
             .string() +
         "' 2>/dev/null");
  CloseAsAWindowManagerDoes(static_cast<std::uint32_t>(std::stoul(box->id)));
  const std::optional<int> code = process.WaitExit(60s);
  ASSERT_TRUE(code.has_value()) << "still running after the report was closed; printed:\n"
                                << process.Printed();
  EXPECT_EQ(*code, 255);
  for (const std::string& name : seen) EXPECT_NE(name, kMainTitle);
  // Nothing was written over the entry.
  EXPECT_EQ(fs::is_directory(library), wasFolder);
  if (!wasFolder) {
    EXPECT_TRUE(ReadBytes(library) == bytesBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, BrokenLibraryProcessTest,
    ::testing::Values(
        BrokenLibraryCase{"AFolder", [](const fs::path& p) { fs::create_directory(p); }},
        BrokenLibraryCase{"AFileThatIsNoLibrary",
                          [](const fs::path& p) { WriteBytes(p, "MZ\x90 not for this system"); }},
        BrokenLibraryCase{
            "ALibraryWithoutTheEntry",
            [](const fs::path& p) { fs::copy_file(KES_SKIN_PROBE_WITHOUT_ENTRY_FILE, p); }}),
    [](const ::testing::TestParamInfo<BrokenLibraryCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace kes
