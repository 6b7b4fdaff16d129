// Loading, saving and emptying the template editor's boxes, on the in-memory toolkit with a
// real template store in a temporary program folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/units.h"
#include "pages/template_file.h"
#include "platform/files.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/template_cases.h"

namespace kes {
namespace {

namespace fs = std::filesystem;
using namespace units;
using test::kGbkLoopEnd;
using test::kGbkLoopStart;
using test::kGbkSampleName;
using test::kGbkSavedMessage;

// "单页生成\模板\", GBK bytes.
const Text kGbkStore = "\xB5\xA5\xD2\xB3\xC9\xFA\xB3\xC9\\\xC4\xA3\xB0\xE5\\";
// "模板文件.htm"
const Text kGbkTemplateFile = "\xC4\xA3\xB0\xE5\xCE\xC4\xBC\xFE.htm";
// GBK D5 5C ("誠"): its second byte is the byte of "\".
const Text kGbkBackslashTrail = "\xD5\x5C";

// The tests drive the editor through its buttons: 按钮4 loads the template selected in 列表框1 into the
// four boxes, 按钮3 saves the boxes under the name in 编辑框2, and 按钮6 empties them. Files are put on
// disk and read back directly, so the result of a click is checked without going through the code
// that made it.
class TemplateFileTest : public test::HeadlessWindowTest {
 protected:
  // The store folder has to be made here because a save does not make it; the failing case "store
  // folder missing" depends on that.
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    MakeFolder(u8"单页生成/模板");
  }

  fs::path TemplateFolder(const Text& name) const { return GbkPath(kGbkStore + name); }
  // With an empty name the path holds two separators in a row, which is the path a load uses when
  // nothing is selected.
  fs::path TemplateFilePath(const Text& name) const {
    return GbkPath(kGbkStore + name + "\\" + kGbkTemplateFile);
  }
  // SetUp makes the store folder but no template folder, so this relies on WriteFileAt to make the
  // missing one.
  void PutTemplate(const Text& name, const ByteSet& bytes) const {
    WriteFileAt(TemplateFilePath(name), bytes);
  }
  // Adds the name to the template list and selects it, as window creation does (no event).
  void ListAndSelect(const Text& name) {
    tk.ListBoxAddItem(列表框1, name);
    // The search ends because the name was just added. If an equal name was already listed, the
    // earlier one is selected.
    int index = 0;
    while (tk.ListBoxItemText(列表框1, index) != name) ++index;
    tk.ListBoxSelect(列表框1, index);
  }
  // The order is name, header, loop, footer, the same as the parameters of FillBoxes, so that
  // expected lists can be written in that order.
  std::vector<Text> Boxes() {
    return {tk.Content(编辑框2), tk.Content(编辑框3), tk.Content(编辑框4), tk.Content(编辑框5)};
  }
  void FillBoxes(const Text& name, const Text& header, const Text& loop, const Text& footer) {
    tk.SetContent(编辑框2, name);
    tk.SetContent(编辑框3, header);
    tk.SetContent(编辑框4, loop);
    tk.SetContent(编辑框5, footer);
  }
  std::vector<Text> Messages() const {
    std::vector<Text> texts;
    for (const auto& box : tk.InfoBoxes()) texts.push_back(box.text);
    return texts;
  }
  // Every path below the program folder with its content, to show that nothing changed.
  std::vector<std::string> Tree() const {
    // A folder gives its path alone and a file its path and bytes, so an added, removed or
    // rewritten entry makes two snapshots differ. A change of permissions or times does not show.
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(ProgramPath())) {
      std::string line = entry.path().string();
      if (entry.is_regular_file()) line += " = " + ReadFileAt(entry.path());
      entries.push_back(line);
    }
    // Directory iteration has no fixed order, so without sorting two snapshots of the same tree
    // could compare unequal.
    std::sort(entries.begin(), entries.end());
    return entries;
  }
};

TEST_F(TemplateFileTest, LoadsEachFileByTheMarkersAndSavesItBack) {
  // A successful save opens a message box, which has to be closed for the test to go on. Tests
  // that expect no message leave this call out.
  tk.CloseInfoBoxesAfter(0);
  ListAndSelect(kGbkSampleName);
  for (const test::TemplateFileCase& c : test::TemplateFileCases()) {
    SCOPED_TRACE(c.label);
    // All cases use the same template name, so each file replaces the one saved by the case
    // before.
    PutTemplate(kGbkSampleName, c.file);
    tk.Click(按钮4);
    EXPECT_EQ(Boxes(), (std::vector<Text>{kGbkSampleName, c.header, c.loop, c.footer}));

    // The toolkit keeps its record of boxes across the cases, so the new message is found by
    // comparing counts.
    const std::size_t messagesBefore = tk.InfoBoxes().size();
    tk.Click(按钮3);
    const ByteSet saved = ReadFileAt(TemplateFilePath(kGbkSampleName));
    // A save writes both markers around the loop text whatever the loaded file held. A file that
    // is not well formed may therefore come back different, and equality with the original is
    // asked of the well-formed cases alone.
    EXPECT_EQ(saved, c.header + kGbkLoopStart + c.loop + kGbkLoopEnd + c.footer);
    ASSERT_EQ(tk.InfoBoxes().size(), messagesBefore + 1);
    EXPECT_EQ(tk.InfoBoxes().back().text, kGbkSavedMessage);
    if (c.wellFormed) {
      EXPECT_EQ(saved, c.file);
      // Any number of load-and-save cycles leave the file as it was.
      for (int cycle = 0; cycle < 3; ++cycle) {
        tk.Click(按钮4);
        tk.Click(按钮3);
      }
      EXPECT_EQ(ReadFileAt(TemplateFilePath(kGbkSampleName)), c.file);
    }
  }
  // The whole folder listing is compared, so a leftover under any name would fail the test.
  std::vector<fs::path> inFolder;
  for (const auto& entry : fs::directory_iterator(TemplateFolder(kGbkSampleName))) {
    inFolder.push_back(entry.path().filename());
  }
  EXPECT_EQ(inFolder, std::vector<fs::path>{fs::path(u8"模板文件.htm")})
      << "no temporary file stays beside the template file";
}

TEST_F(TemplateFileTest, MissingFileOrNoSelectionEmptiesTheThreeTextBoxes) {
  FillBoxes("old", "h", "l", "f");
  // The name is listed but has no folder on disk. The name box still takes the selected name while
  // the other three lose their old text.
  ListAndSelect("absent");
  tk.Click(按钮4);
  EXPECT_EQ(Boxes(), (std::vector<Text>{"absent", "", "", ""}));

  // No item selected: the name part of the path is empty and the name box is emptied too.
  LoadMainWindow(nullptr);
  // A missing file would empty the loop box, so "l" after the click shows that this file was found
  // and read. The emptied header and footer show that the old texts did not simply stay.
  PutTemplate("", kGbkLoopStart + "l" + kGbkLoopEnd);  // "模板//模板文件.htm"
  FillBoxes("old", "h", "l", "f");
  tk.Click(按钮4);
  EXPECT_EQ(Boxes(), (std::vector<Text>{"", "", "l", ""}));
  EXPECT_TRUE(tk.InfoBoxes().empty());
}

TEST_F(TemplateFileTest, SaveCreatesTheTemplateFolderAndWritesTheTwoMarkers) {
  tk.CloseInfoBoxesAfter(0);
  // The selected template differs from the name typed below, which shows that a save takes its
  // folder from the name box and not from the list.
  ListAndSelect(kGbkSampleName);
  tk.SetCurrentPage(选择夹2, 1);
  FillBoxes("\xD0\xC2\xC4\xA3\xB0\xE5", "", "", "");  // "新模板"
  tk.Click(按钮3);

  // The markers are spelled out as bytes here, so the check does not depend on the shared
  // constants being right.
  EXPECT_EQ(ReadFile(u8"单页生成/模板/新模板/模板文件.htm"),
            "[#\xC9\xCC\xC6\xB7\xD1\xAD\xBB\xB7\xBF\xAA\xCA\xBC#]"
            "[#\xC9\xCC\xC6\xB7\xD1\xAD\xBB\xB7\xBD\xE1\xCA\xF8#]");
  // Each marker is six two-byte characters between "[#" and "#]", so 12 + 4 = 16 bytes, and two of
  // them make 32.
  EXPECT_EQ(ReadFile(u8"单页生成/模板/新模板/模板文件.htm").size(), 32u);
  EXPECT_EQ(Messages(), std::vector<Text>{kGbkSavedMessage});
  // Nothing else changes: not the list, its selection, the page or the preview.
  EXPECT_EQ(tk.ListBoxItemText(列表框1, 1), "");
  EXPECT_EQ(tk.CurrentSelection(列表框1), 0);
  EXPECT_EQ(tk.CurrentPage(选择夹2), 1);
  EXPECT_TRUE(tk.Navigations(超文本浏览框2).empty());
  EXPECT_EQ(Boxes(), (std::vector<Text>{"\xD0\xC2\xC4\xA3\xB0\xE5", "", "", ""}));
}

TEST_F(TemplateFileTest, SaveReplacesAnExistingFile) {
  tk.CloseInfoBoxesAfter(0);
  // The old file is far longer than the new text, so a save that overwrote without shortening
  // would leave trailing "o" bytes.
  PutTemplate(kGbkSampleName, ByteSet(3000, 'o'));
  FillBoxes(kGbkSampleName, "H", "L", "F");
  tk.Click(按钮3);
  EXPECT_EQ(ReadFileAt(TemplateFilePath(kGbkSampleName)),
            "H" + kGbkLoopStart + "L" + kGbkLoopEnd + "F");
  EXPECT_EQ(Messages(), std::vector<Text>{kGbkSavedMessage});
}

TEST_F(TemplateFileTest, NameWhoseBytesHoldTheBackslashByteIsOneFolder) {
  tk.CloseInfoBoxesAfter(0);
  // Code that looked at single bytes would split the first name at 0x5C, and would read the end of
  // the second as a separator followed by "..", a parent step. Both must count as plain folder
  // names.
  for (const Text& name : {kGbkBackslashTrail, kGbkBackslashTrail + ".."}) {
    SCOPED_TRACE(name);
    FillBoxes(name, "H", "L", "F");
    tk.Click(按钮3);
    EXPECT_EQ(ReadFileAt(TemplateFilePath(name)), "H" + kGbkLoopStart + "L" + kGbkLoopEnd + "F");
  }
  EXPECT_TRUE(Exists(u8"单页生成/模板/誠/模板文件.htm"));
  EXPECT_TRUE(Exists(u8"单页生成/模板/誠../模板文件.htm"));
  EXPECT_EQ(Messages(), (std::vector<Text>{kGbkSavedMessage, kGbkSavedMessage}));
}

// Every failed save: no message, the boxes keep their text, and the store is as it was.
TEST_F(TemplateFileTest, FailedSavesShowNothingAndChangeNothing) {
  // The arrange step runs on a fresh, empty store, and name is what goes into the name box.
  struct Case {
    const char* label;
    std::function<void()> arrange;
    Text name;
  };
  // The names with separators or dots must not lead a save out of its own folder. For "a/../../x"
  // folder a exists, so the steps could be followed: into a, back to the store, up to 单页生成 and
  // then to x, outside the store.
  const Case cases[] = {
      {"store folder missing", [this] { fs::remove_all(Path(u8"单页生成/模板")); }, kGbkSampleName},
      {"program folder without the store", [this] { fs::remove_all(Path(u8"单页生成")); },
       kGbkSampleName},
      {"read-only template file",
       [this] {
         // On POSIX, renaming a new file over this one needs write access to the folder alone, so
         // the case pins down that the file's own permission counts too.
         PutTemplate(kGbkSampleName, "old");
         fs::permissions(TemplateFilePath(kGbkSampleName), fs::perms::owner_read);
       },
       kGbkSampleName},
      {"folder named like the template file",
       [this] { MakeFolderAt(TemplateFilePath(kGbkSampleName)); }, kGbkSampleName},
      {"intermediate folder missing", [] {}, "a\\b"},
      {"name not GBK", [] {}, "\xFF\xFF"},
      {"empty name", [] {}, ""},
      {"only a dot", [] {}, "."},
      {"parent step", [] {}, ".."},
      {"parent step at the end", [] {}, "a\\.."},
      {"parent steps with slashes", [this] { MakeFolder(u8"单页生成/模板/a"); }, "a/../../x"},
      {"leading backslash", [] {}, "\\x"},
      {"leading slash", [] {}, "/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The whole program folder goes, since some cases remove or add folders above the template's
    // own.
    fs::remove_all(ProgramPath());
    MakeFolder(u8"单页生成/模板");
    c.arrange();
    // The snapshot is taken after the arrange step, so it holds that step's changes and any
    // difference comes from the click.
    const std::vector<std::string> before = Tree();
    FillBoxes(c.name, "H", "L", "F");
    tk.Click(按钮3);
    EXPECT_EQ(Tree(), before);
    EXPECT_TRUE(tk.InfoBoxes().empty());
    EXPECT_EQ(Boxes(), (std::vector<Text>{c.name, "H", "L", "F"}));
    std::error_code ignored;
    // Gives back the rights taken by the read-only case. Where the path does not exist the call
    // fails, and the error_code form keeps that from throwing.
    fs::permissions(TemplateFilePath(kGbkSampleName), fs::perms::owner_all, ignored);
  }
}

// A write that breaks off midway, as on a full disk: the file-size limit makes it fail.
TEST_F(TemplateFileTest, SaveThatFailsMidwayKeepsThePreviousTemplate) {
  const ByteSet old = "old" + kGbkLoopStart + "old" + kGbkLoopEnd;
  PutTemplate(kGbkSampleName, old);
  // The header alone is longer than the 4096 bytes allowed below, so the file cannot be written
  // whole.
  FillBoxes(kGbkSampleName, ByteSet(8000, 'h'), "L", "F");
  {
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
    // save can handle.
    sighandler_t oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // Lowering the soft limit and keeping the hard one lets the process raise it again without
    // special rights. The limit covers the whole process, so it is put back right after the click.
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    tk.Click(按钮3);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
  }
  EXPECT_EQ(ReadFileAt(TemplateFilePath(kGbkSampleName)), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(TemplateFolder(kGbkSampleName)),
                          fs::directory_iterator()),
            1)
      << "no temporary file is left beside it";
  EXPECT_TRUE(tk.InfoBoxes().empty());
  EXPECT_EQ(tk.Content(编辑框3), ByteSet(8000, 'h'));
}

TEST_F(TemplateFileTest, NewTemplateButtonEmptiesTheFourBoxesAndNothingElse) {
  PutTemplate(kGbkSampleName, "H" + kGbkLoopStart + "L" + kGbkLoopEnd + "F");
  ListAndSelect(kGbkSampleName);
  tk.SetCurrentPage(选择夹2, 1);
  // Gives the viewer one known entry, so that a navigation caused by 按钮6 would show as a second.
  tk.ViewerNavigate(超文本浏览框2, "about:blank");
  // Loading first fills the boxes, so that their being empty later is the work of 按钮6.
  tk.Click(按钮4);
  const std::vector<std::string> before = Tree();

  tk.Click(按钮6);
  EXPECT_EQ(Boxes(), (std::vector<Text>{"", "", "", ""}));
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(tk.CurrentSelection(列表框1), 0);
  EXPECT_EQ(tk.CurrentPage(选择夹2), 1);
  EXPECT_EQ(tk.Navigations(超文本浏览框2), std::vector<Text>{"about:blank"});

  // Saving now, with the name box still empty, would put a file straight into the store.
  tk.Click(按钮3);
  // The empty name is refused, as in the failing cases above, so neither a file nor a message
  // appears.
  EXPECT_EQ(Tree(), before);
  EXPECT_TRUE(tk.InfoBoxes().empty());
}

TEST_F(TemplateFileTest, SampleTemplateOfTheBuildUsesEveryMarker) {
  const fs::path sample = fs::path(__FILE__).parent_path().parent_path().parent_path() /
                          u8"program/单页生成/模板/高贵大气";
  const ByteSet file = ReadFileAt(sample / u8"模板文件.htm");
  const ByteSet preview = ReadFileAt(sample / u8"效果预览.htm");
  ASSERT_FALSE(file.empty());
  ASSERT_FALSE(preview.empty());

  // Loaded from a program folder of its own, it splits into the three parts.
  PutTemplate(kGbkSampleName, file);
  ListAndSelect(kGbkSampleName);
  tk.Click(按钮4);
  const Text header = tk.Content(编辑框3), loop = tk.Content(编辑框4), footer = tk.Content(编辑框5);
  EXPECT_EQ(header + kGbkLoopStart + loop + kGbkLoopEnd + footer, file);
  const Text keyword = "[#\xB9\xD8\xBC\xFC\xB4\xCA#]";
  for (const Text* part : {&header, &loop, &footer}) {
    EXPECT_NE(part->find(keyword), Text::npos);
    EXPECT_EQ(part->find(kGbkLoopStart), Text::npos);
    EXPECT_EQ(part->find(kGbkLoopEnd), Text::npos);
  }
  const Text itemMarkers[] = {
      "[#\xC9\xCC\xC6\xB7\xCD\xBC\xC6\xAC\xB5\xD8\xD6\xB7#]",  // 商品图片地址
      "[#\xC9\xCC\xC6\xB7\xCD\xF8\xD6\xB7#]",                  // 商品网址
      "[#\xC9\xCC\xC6\xB7\xB1\xEA\xCC\xE2#]",                  // 商品标题
      "[#\xC9\xCC\xC6\xB7\xCF\xFA\xCA\xDB\xC1\xBF#]",          // 商品销售量
      "[#\xC2\xF4\xBC\xD2\xEA\xC7\xB3\xC6#]",                  // 卖家昵称
      "[#\xC9\xCC\xC6\xB7\xBC\xDB\xB8\xF1#]",                  // 商品价格
      "[#\xC9\xCC\xC6\xB7\xC5\xC5\xC3\xFB#]",                  // 商品排名
  };
  for (const Text& marker : itemMarkers) EXPECT_NE(loop.find(marker), Text::npos) << marker;
  // GBK, not UTF-8: "高贵大气" appears in the preview's title as GBK bytes.
  EXPECT_NE(preview.find(kGbkSampleName), Text::npos);
  EXPECT_EQ(preview.find("\xE9\xAB\x98"), Text::npos);
}

}  // namespace
}  // namespace kes
