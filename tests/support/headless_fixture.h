#pragma once
// A test fixture with the main window on the in-memory toolkit and a temporary program folder.
//
//   class MyTest : public kes::test::HeadlessWindowTest {};
//   TEST_F(MyTest, Something) {
//     tk.After(100, [&] { tk.Click(kes::units::按钮5); });
//     tk.Click(kes::units::按钮1);
//     EXPECT_EQ(tk.Content(kes::units::编辑框8), "...");
//   }
//
// SetUp resets the three globals, makes the toolkit current, points the program folder at a
// fresh temporary folder and loads the main window with its event bindings, but without a
// created handler (so no notice page is fetched and no template is listed). The host settings
// a test changes and the shared web session are put back afterwards. Override
// CreatedHandler(), or call LoadMainWindow() again, to start from a different creation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_toolkit.h"
#include "platform/settings.h"
#include "platform/types.h"
#include "platform/window_description.h"

namespace kes::test {

class HeadlessWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The handler of the window's created event for SetUp; nullptr: none.
  virtual Handler CreatedHandler() const { return nullptr; }
  // Loads the main window afresh (same clock, same queued actions) with `created` bound to
  // its created event (nullptr: none); every other binding is the program's own.
  void LoadMainWindow(Handler created);
  // The program's bindings with the created event bound to `created` (nullptr: unbound).
  static std::vector<EventBinding> MainEventsWithCreated(Handler created);

  // The program folder as the program sees it (GBK) and as a file-system path.
  const Text& ProgramDir() const { return programDirGbk_; }
  const std::filesystem::path& ProgramPath() const { return programDir_; }
  // A path below the program folder. `relative` uses "/" and is UTF-8 (in a test compiled
  // with GBK literals, write u8"..."); a text that is not UTF-8 throws.
  std::filesystem::path Path(std::string_view relative) const;
  std::filesystem::path Path(std::u8string_view relative) const;
  // The same for a GBK relative path ("\" or "/" separated).
  std::filesystem::path GbkPath(const Text& relative) const;
  // Creates every missing folder level.
  void MakeFolder(std::string_view relative) const { MakeFolderAt(Path(relative)); }
  void MakeFolder(std::u8string_view relative) const { MakeFolderAt(Path(relative)); }
  // Creates or replaces the file (and its missing folders) with the bytes.
  void WriteFile(std::string_view relative, const ByteSet& bytes) const {
    WriteFileAt(Path(relative), bytes);
  }
  void WriteFile(std::u8string_view relative, const ByteSet& bytes) const {
    WriteFileAt(Path(relative), bytes);
  }
  // The file's bytes; the test fails when it cannot be read.
  ByteSet ReadFile(std::string_view relative) const { return ReadFileAt(Path(relative)); }
  ByteSet ReadFile(std::u8string_view relative) const { return ReadFileAt(Path(relative)); }
  bool Exists(std::string_view relative) const { return std::filesystem::exists(Path(relative)); }
  bool Exists(std::u8string_view relative) const { return std::filesystem::exists(Path(relative)); }

  // A new last row of the hidden item list 超级列表框1, as the promotion list fills it.
  void AddHiddenListRow(const Text& id, const Text& title, const Text& sellerNick);

  static void MakeFolderAt(const std::filesystem::path& path);
  static void WriteFileAt(const std::filesystem::path& path, const ByteSet& bytes);
  static ByteSet ReadFileAt(const std::filesystem::path& path);

  headless::HeadlessToolkit tk;

 private:
  HostSettings savedHosts_;
  std::filesystem::path programDir_;
  Text programDirGbk_;
};

}  // namespace kes::test
