// Whole processes: how the program ends (a fatal error: 255 without the exit routine; a closed
// window: 0 after it) and the real kestrova window on the display.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/gui_support.h"
#include "tools/close_window/close_window.h"

// Runs whole programs and judges them from outside, by exit code, output, files and windows on the
// display. The helper tests go through RunHelper, which splits the output into values and plain
// lines, while a marker file tells whether the exit routine ran. With KES_WITH_ALLOCATION_HOOKS
// defined, a fixture also keeps standard error, for failures that happen off the window thread or
// while a box is open. The last test starts a copy of the real program, finds and closes its
// window over an X connection of its own, then collects the exit code. Temporary names carry the
// process id, so test processes running side by side do not share files.
extern char** environ;

namespace kes {
namespace {

namespace fs = std::filesystem;
using guitest::Hex;

// The default of -1 keeps a run that never started from passing for one that ended with 0 or 255.
// A key printed twice keeps its last value, while plain lines keep their order.
struct Finished {
  int status = -1;  // the exit code, or -1 when the process did not exit normally
  std::map<std::string, std::string> lines;  // "key=value" lines of its output
  std::vector<std::string> plain;            // the other lines
};

// Runs the helper, its standard error into `errors`; a helper that hangs is killed (its status
// is then not an exit code).
Finished RunHelper(const std::string& arguments, const fs::path& errors = "/dev/null") {
  Finished run;
  // The shell reads this line as it stands, so spaces in `arguments` separate the helper's own
  // arguments. The 120 seconds leave room for the worker mode, which gives up by itself after 20
  // and returns 3.
  const std::string command = "timeout -s KILL 120 " + std::string(KES_GUI_HELPER) + " " +
                              arguments + " 2>" + errors.string();
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return run;
  char line[65536];
  while (std::fgets(line, sizeof line, out) != nullptr) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    // Only the first '=' separates, so "caption=a=b" gives the key "caption" and the value "a=b".
    const auto eq = text.find('=');
    if (eq == std::string::npos)
      run.plain.push_back(text);
    else
      run.lines[text.substr(0, eq)] = text.substr(eq + 1);
  }
  // pclose waits for the command and gives a wait status, not an exit code, so it has to be taken
  // apart below.
  const int status = pclose(out);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

// Brings Hex into the form the helper prints, with nothing between the bytes: "d4 cb" becomes
// "d4cb".
std::string Compact(const std::string& bytes) {
  std::string hex = Hex(bytes);
  std::erase(hex, ' ');
  return hex;
}

// These pieces are GBK because the helper prints the raw bytes of the box's kestrovaText property,
// not the text on display.
const std::string kHeading = "\xd4\xcb\xd0\xd0\xca\xb1\xb3\xf6\xb4\xed\x21";  // 运行时出错!
const std::string kCodeLine = "\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb\xa3\xba";     // 错误代码：
const std::string kTextLine = "\xb4\xed\xce\xf3\xd0\xc5\xcf\xa2\xa3\xba";     // 错误信息：

TEST(ProgramProcess, FatalErrorsEndWith255WithoutTheExitRoutine) {
  struct Case {
    const char* mode;
    std::string report;
  };
  // Subscripts start at 1: element 0 is too low even for an empty array and gives code 4, while
  // element 2 of a one-element array is too high and gives code 1.
  std::vector<Case> cases = {
      {"fatal-index", kHeading + "\r\n\r\n" + kCodeLine + "4\r\n\r\n" + kTextLine +
                          // 数组成员引用下标必须大于等于1
                          "\xca\xfd\xd7\xe9\xb3\xc9\xd4\xb1\xd2\xfd\xd3\xc3\xcf\xc2\xb1\xea\xb1"
                          "\xd8\xd0\xeb\xb4\xf3\xd3\xda\xb5\xc8\xd3\xda\x31\r\n"},
      {"fatal-above", kHeading + "\r\n\r\n" + kCodeLine + "1\r\n\r\n" + kTextLine +
                          // 数组成员引用下标超出定义范围
                          "\xca\xfd\xd7\xe9\xb3\xc9\xd4\xb1\xd2\xfd\xd3\xc3\xcf\xc2\xb1\xea\xb3"
                          "\xac\xb3\xf6\xb6\xa8\xd2\xe5\xb7\xb6\xce\xa7\r\n"},
  };
#ifdef KES_WITH_ALLOCATION_HOOKS
  // 分配 70368744177664 字节内存失败!
  cases.push_back(
      {"out-of-memory", kHeading + "\r\n\r\n" + kTextLine + "\xb7\xd6\xc5\xe4 " + "70368744177664" +
                            " \xd7\xd6\xbd\xda\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc\x21\r\n"});
#endif
  const fs::path marker =
      fs::temp_directory_path() / ("kes_exit_marker_" + std::to_string(getpid()));
  for (const Case& c : cases) {
    // A marker left by an earlier run would look as if the exit routine had run. Removing a file
    // that is not there is no error.
    fs::remove(marker);
    const Finished run = RunHelper(std::string(c.mode) + " " + marker.string());
    // The helper itself returns 3 when nothing ended it and 2 when the marker argument is missing,
    // so 255 can be told from both.
    EXPECT_EQ(run.status, 255) << c.mode;
    EXPECT_FALSE(fs::exists(marker)) << c.mode << ": the exit routine ran";
    // at() throws on a missing key; the empty string instead lets this check fail and the others
    // still run.
    EXPECT_EQ(run.lines.count("caption") ? run.lines.at("caption") : "", "错误") << c.mode;
    EXPECT_EQ(run.lines.count("icon") ? run.lines.at("icon") : "", "critical") << c.mode;
    EXPECT_EQ(run.lines.count("buttons") ? run.lines.at("buttons") : "", "1") << c.mode;
    EXPECT_EQ(run.lines.count("ok") ? run.lines.at("ok") : "", "yes") << c.mode;
    EXPECT_EQ(run.lines.count("owner") ? run.lines.at("owner") : "", "no") << c.mode;
    EXPECT_EQ(run.lines.count("text") ? run.lines.at("text") : "", Compact(c.report)) << c.mode;
  }
  fs::remove(marker);
}

#ifdef KES_WITH_ALLOCATION_HOOKS
// The helper's standard error also holds the notes of the toolkit and of the web engine's own
// processes, before the report and after it.
class FatalErrorOffTheWindowThread : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string id = std::to_string(getpid());
    marker_ = fs::temp_directory_path() / ("kes_exit_marker_" + id);
    errors_ = fs::temp_directory_path() / ("kes_helper_errors_" + id);
    // Only the marker needs clearing, as the shell empties the errors file when it opens it for
    // the run.
    fs::remove(marker_);
  }
  void TearDown() override {
    fs::remove(marker_);
    fs::remove(errors_);
  }

  Finished Run(const std::string& mode) {
    return RunHelper(mode + " " + marker_.string(), errors_);
  }
  std::string Errors() const {
    std::ifstream in(errors_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The report as standard error gets it: UTF-8, then a line break.
  const std::string kHeadingUtf8 = "运行时出错!";
  // The number is the helper's request of 1 << 46 bytes. Unlike the array reports, this one has no
  // error code line. The last "\n" is the added line break, after the report's own "\r\n".
  const std::string kReportUtf8 =
      "运行时出错!\r\n\r\n错误信息：分配 70368744177664 字节内存失败!\r\n\n";
  fs::path marker_;
  fs::path errors_;
};

TEST_F(FatalErrorOffTheWindowThread, OutOfMemoryOnAWorkerGoesToStandardErrorAndEndsWith255) {
  const Finished run = Run("out-of-memory-on-worker");
  EXPECT_EQ(run.status, 255);
  EXPECT_FALSE(fs::exists(marker_)) << "the exit routine ran";
  // The helper prints "key=value" lines only when it sees a message box, so an empty map means
  // that none came up.
  EXPECT_TRUE(run.lines.empty()) << "a box was built off the window thread";
  const std::string errors = Errors();
  // Searched for anywhere in the output, since other notes may stand before and after the report.
  EXPECT_NE(errors.find(kReportUtf8), std::string::npos) << Hex(errors);
  // The first and the last place found are the same only when the heading comes once; the check
  // above has made sure that it is there.
  EXPECT_EQ(errors.find(kHeadingUtf8), errors.rfind(kHeadingUtf8)) << "one report only";
}

TEST_F(FatalErrorOffTheWindowThread, AnotherFailureWhileTheBoxIsOpenEndsAtOnceWith255) {
  // In this mode the helper starts the worker instead of clicking OK, so the box stays open and
  // only the second failure can end the process before the time limit.
  const Finished run = Run("out-of-memory-while-reporting");
  EXPECT_EQ(run.status, 255);
  // The helper flushes its description of the box before it starts the worker, so these lines
  // survive the sudden end.
  EXPECT_EQ(run.lines.count("caption") ? run.lines.at("caption") : "", "错误")
      << "the first report's box was not open";
  EXPECT_FALSE(fs::exists(marker_)) << "the exit routine ran";
  EXPECT_EQ(Errors().find(kHeadingUtf8), std::string::npos)
      << "the second failure made a report of its own";
}
#endif

TEST(ProgramProcess, AClosedWindowEndsTheLoopThenTheExitRoutineThenExitsWith0) {
  const Finished run = RunHelper("exit-routine");
  EXPECT_EQ(run.status, 0);
  // Comparing the whole list checks the order too: the helper prints "loop ended" once the message
  // loop has returned, and the exit routine must come after that.
  EXPECT_EQ(run.plain, (std::vector<std::string>{"loop ended", "exit routine ran"}));
  EXPECT_TRUE(run.lines.empty());  // no message box
}

// --- the real program on the display, seen and closed as a window manager would ---

class Display {
 public:
  // A null name takes the display from the DISPLAY variable. xcb_connect gives an object even when
  // it fails, so ok() has to be asked before any other call, and the object is disconnected in
  // either case.
  Display() : c_(xcb_connect(nullptr, nullptr)) {}
  ~Display() { xcb_disconnect(c_); }
  bool ok() const { return xcb_connection_has_error(c_) == 0; }
  // Points into the connection's own data: it must not be freed and is gone once the connection
  // closes.
  xcb_screen_t* screen() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data; }

  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r != nullptr ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return atom;
  }

  // A mapped top-level window of process `pid` with this title (other tests may show windows
  // of the same title on the same display).
  std::optional<xcb_window_t> FindWindow(const std::string& title, pid_t pid) {
    std::optional<xcb_window_t> found;
    // Looks only at direct children of the root, so it finds a window that no window manager has
    // put inside a frame window.
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(c_, xcb_query_tree(c_, screen()->root), nullptr);
    if (tree == nullptr) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
      xcb_get_window_attributes_reply_t* attrs =
          xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]), nullptr);
      // A window can vanish between the two requests; its missing reply then counts as not mapped.
      const bool mapped = attrs != nullptr && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(attrs);
      if (mapped && Title(children[i]) == title && Pid(children[i]) == pid) found = children[i];
    }
    std::free(tree);
    return found;
  }

  // The length of 256 counts four-byte units, so up to 1024 bytes are read. The value has no
  // closing zero, hence the explicit length.
  std::string Title(xcb_window_t w) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr);
    std::string title;
    if (r != nullptr)
      title.assign(static_cast<const char*>(xcb_get_property_value(r)),
                   static_cast<std::size_t>(xcb_get_property_value_length(r)));
    std::free(r);
    return title;
  }

  // Gives 0 when the window does not carry the property, which matches no started process.
  pid_t Pid(xcb_window_t w) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, w, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = 0;
    if (r != nullptr && xcb_get_property_value_length(r) == 4)
      pid = static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(r)));
    std::free(r);
    return pid;
  }

  // The position in the geometry reply is relative to the parent, so the window's own corner 0, 0
  // is translated to root coordinates instead. If either reply is missing the rectangle stays
  // empty and fails the size check.
  QRect Geometry(xcb_window_t w) {
    QRect rect;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
        c_, xcb_translate_coordinates(c_, w, screen()->root, 0, 0), nullptr);
    if (g != nullptr && t != nullptr) rect = QRect(t->dst_x, t->dst_y, g->width, g->height);
    std::free(g);
    std::free(t);
    return rect;
  }

  void Raise(xcb_window_t w) {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c_, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // No reply is awaited here, so without the flush the request could sit in the buffer while the
    // caller sleeps.
    xcb_flush(c_);
  }

  // What a window manager sends when the user clicks the close button.
  void AskToClose(xcb_window_t w) { AskWindowToClose(c_, w); }

 private:
  xcb_connection_t* c_;
};

// Gives the exit code, -1 for a process ended by a signal, or nothing when it is still running at
// the limit. Success also reaps the process, so ask only once per process: a second call would
// find no child and wait out the whole limit.
std::optional<int> WaitForExit(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

TEST(ProgramProcess, TheProgramOpensItsWindowCentredAndEndsWith0WhenItIsClosed) {
  Display display;
  ASSERT_TRUE(display.ok());

  // A program folder of its own, so that what the program writes beside itself stays there.
  const fs::path source = fs::path(KES_PROGRAM_FILE).parent_path();
  const fs::path folder = fs::temp_directory_path() / ("kes_program_" + std::to_string(getpid()));
  // Process ids come round again, so a folder from an earlier run may still be there.
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
    if (entry.path().filename() == "SkinH_EL.dll") continue;
    fs::copy(entry.path(), folder / entry.path().filename(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
  const std::string program = (folder / "kestrova").string();
  // The array points into `program`, which must stay unchanged until the spawn, and ends with the
  // null that posix_spawn needs.
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number itself, 0 for success. Passing on environ gives the
  // program the same DISPLAY as the connection above.
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);

  std::optional<xcb_window_t> window;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (!window && std::chrono::steady_clock::now() < end) {
    window = display.FindWindow("Kestrova2.0", pid);
    if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!window) {
    kill(pid, SIGKILL);
    // Waits for the killed process to be gone before its folder is deleted. All of this comes
    // before FAIL, which leaves the test at once.
    WaitForExit(pid, std::chrono::seconds(10));
    fs::remove_all(folder);
    FAIL() << "the window did not appear";
  }

  xcb_screen_t* screen = display.screen();
  const QRect at = display.Geometry(*window);
  EXPECT_EQ(at.size(), QSize(748, 600));
  // The same centring as in the main window test: a 1280 by 1024 screen gives 263, 197.
  EXPECT_EQ(at.topLeft(),
            QPoint((screen->width_in_pixels - 754) / 2, (screen->height_in_pixels - 629) / 2));

  // What the user sees once the skin and the help page have had their moment.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  display.Raise(*window);  // other tests' windows may share the display
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(*window);
  EXPECT_EQ(shot.size(), QSize(748, 600));
  ASSERT_TRUE(QDir().mkpath(QStringLiteral("artifacts")));
  EXPECT_TRUE(shot.save(QStringLiteral("artifacts/kestrova_window.png")));

  display.AskToClose(*window);
  const std::optional<int> status = WaitForExit(pid, std::chrono::seconds(60));
  // Keeps a program that ignored the request from outliving the test; the status stays empty, so
  // the next check fails.
  if (!status) kill(pid, SIGKILL);
  EXPECT_EQ(status, std::optional<int>(0));
  EXPECT_FALSE(display.FindWindow("Kestrova2.0", pid).has_value());
  fs::remove_all(folder);
}

}  // namespace
}  // namespace kes
