#include "tests/support/headless_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/main_window.h"
#include "core/globals.h"
#include "core/units.h"
#include "platform/cookie_jar.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/runtime.h"

namespace kes::test {
namespace {

// Walks the text one character at a time, taking the length from the lead byte. GBK bytes B0 B4
// fail at once: B0 is 10110000, which matches no lead pattern, so length is 0. Empty text passes.
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80         ? 1
                         : (c >> 5) == 6  ? 2
                         : (c >> 4) == 14 ? 3
                         : (c >> 3) == 30 ? 4
                                          : 0;
    // The size test must come before the loop below, which reads up to text[i + length - 1].
    if (length == 0 || (length > 1 && c < 0xC2) || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
    i += length;
  }
  return true;
}

void ResetGlobals() {
  StopRequested = 0;
  CurrentKeyword.clear();
  NoticePage.clear();
}

}  // namespace

void HeadlessWindowTest::SetUp() {
  ResetGlobals();
  savedHosts_ = Hosts();
  CookieJar::Session().Clear();
  RegisterExitRoutine(nullptr);
  // mkdtemp overwrites the XXXXXX in place, so afterwards pattern holds the real folder name.
  std::string pattern = (std::filesystem::temp_directory_path() / "kes-program-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  programDir_ = pattern;
  programDirGbk_ = Utf8ToGbk(pattern);
  SetProgramDirectoryForTesting(programDirGbk_);
  // The toolkit and the program folder are set before loading, so a created handler finds both.
  SetToolkit(&tk);
  tk.StartToolkit();
  LoadMainWindow(CreatedHandler());
}

void HeadlessWindowTest::TearDown() {
  SetHostsForTesting(savedHosts_);
  CookieJar::Session().Clear();
  SetToolkit(nullptr);
  SetProgramDirectoryForTesting(Text());
  RegisterExitRoutine(nullptr);
  ResetGlobals();
  std::error_code ignored;
  // programDir_ stays empty if mkdtemp failed, and then there is nothing to delete. The error_code
  // overload reports a failed removal without throwing.
  if (!programDir_.empty()) std::filesystem::remove_all(programDir_, ignored);
}

void HeadlessWindowTest::AddHiddenListRow(const Text& id, const Text& title,
                                          const Text& sellerNick) {
  // The unit's name as the program spells it (GBK), whatever this file's literals are.
  const Text list = Utf8ToGbk(std::string(units::超级列表框1));
  const int row = tk.ListViewInsertRow(list);
  tk.ListViewSetCell(list, row, 0, id);
  tk.ListViewSetCell(list, row, 1, title);
  tk.ListViewSetCell(list, row, 2, sellerNick);
}

std::vector<EventBinding> HeadlessWindowTest::MainEventsWithCreated(Handler created) {
  std::vector<EventBinding> events;
  for (const EventBinding& binding : MainWindowEvents())
    if (binding.event != UnitEvent::Created) events.push_back(binding);
  // An empty unit name stands for the window itself. The other bindings keep their order behind
  // it.
  if (created != nullptr) events.insert(events.begin(), {Text(), UnitEvent::Created, created});
  return events;
}

void HeadlessWindowTest::LoadMainWindow(Handler created) {
  tk.LoadStartWindow(MainWindowDescription(), MainEventsWithCreated(created));
}

std::filesystem::path HeadlessWindowTest::Path(std::string_view relative) const {
  if (!IsUtf8(relative))
    throw std::invalid_argument(
        "a test path must be UTF-8 (in a test with GBK literals write u8\"...\"): " +
        std::string(relative));
  // Building from a u8string makes the path read the bytes as UTF-8. The text must not begin with
  // "/", because operator/ would then drop programDir_.
  return programDir_ / std::filesystem::path(std::u8string(relative.begin(), relative.end()));
}

std::filesystem::path HeadlessWindowTest::Path(std::u8string_view relative) const {
  return programDir_ / std::filesystem::path(relative);
}

std::filesystem::path HeadlessWindowTest::GbkPath(const Text& relative) const {
  std::string utf8;
  if (!GbkToUtf8Exact(relative, utf8)) throw std::invalid_argument("not a GBK path: " + relative);
  // Replaced only after conversion: in GBK 0x5C can be the second byte of a character, while in
  // UTF-8 it is only ever a backslash.
  for (char& c : utf8)
    if (c == '\\') c = '/';
  return Path(utf8);
}

void HeadlessWindowTest::MakeFolderAt(const std::filesystem::path& path) {
  std::filesystem::create_directories(path);
}

void HeadlessWindowTest::WriteFileAt(const std::filesystem::path& path, const ByteSet& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Catches a failed open too, since write leaves the stream's fail state set.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

ByteSet HeadlessWindowTest::ReadFileAt(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // ADD_FAILURE does not end the test, so the caller goes on with empty bytes.
    ADD_FAILURE() << "cannot read " << path.string();
    return ByteSet();
  }
  return ByteSet(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kes::test
