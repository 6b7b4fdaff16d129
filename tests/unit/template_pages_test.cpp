// Choosing a template and the two radio boxes of the editor and the preview page, on the
// in-memory toolkit with a real template store in a temporary program folder.
#include "pages/template_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/units.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/template_cases.h"

namespace kes {
namespace {

namespace fs = std::filesystem;
using namespace units;
using test::kGbkLoopEnd;
using test::kGbkLoopStart;
using test::kGbkNoPreviewMessage;
using test::kGbkNoTemplateMessage;
using test::kGbkSampleName;

// "单页生成\模板\", "模板文件.htm" and "效果预览.htm" as GBK bytes.
const Text kGbkStore = "\xB5\xA5\xD2\xB3\xC9\xFA\xB3\xC9\\\xC4\xA3\xB0\xE5\\";
const Text kGbkTemplateFile = "\xC4\xA3\xB0\xE5\xCE\xC4\xBC\xFE.htm";
const Text kGbkPreviewFile = "\xD0\xA7\xB9\xFB\xD4\xA4\xC0\xC0.htm";
// "/单页生成/模板/" as the preview address has it.
const Text kGbkStoreAddress = "/\xB5\xA5\xD2\xB3\xC9\xFA\xB3\xC9/\xC4\xA3\xB0\xE5/";
// The radio boxes lead to pages 1 and 3, so starting from this page makes either switch visible.
constexpr int kHelpPage = 4;

// The tests put template and preview files into the store, mark the boxes with a text no file
// holds, and then click a radio box or choose a list item. The boxes, the page, the viewer's
// navigations and the messages together tell which steps ran.
class TemplatePagesTest : public test::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    MakeFolder(u8"单页生成/模板");
    tk.SetCurrentPage(选择夹2, kHelpPage);
  }

  fs::path FileOf(const Text& name, const Text& file) const {
    return GbkPath(kGbkStore + name + "\\" + file);
  }
  // The header is the part a caller chooses; loop and footer are fixed, so a load of header "H"
  // gives the boxes name, "H", "L", "F".
  void PutTemplate(const Text& name, const Text& header) const {
    WriteFileAt(FileOf(name, kGbkTemplateFile), header + kGbkLoopStart + "L" + kGbkLoopEnd + "F");
  }
  void PutPreview(const Text& name) const { WriteFileAt(FileOf(name, kGbkPreviewFile), "<p>"); }
  // The address is the program folder followed by forward slashes, with the name as raw GBK bytes,
  // unescaped.
  Text PreviewAddress(const Text& name) const {
    return ProgramDir() + kGbkStoreAddress + name + "/" + kGbkPreviewFile;
  }
  void List(const Text& name) { tk.ListBoxAddItem(列表框1, name); }
  // Fills the boxes with texts that no load gives, to see whether a load ran.
  void MarkBoxes() {
    for (UnitName box : {编辑框2, 编辑框3, 编辑框4, 编辑框5}) tk.SetContent(box, "unsaved");
  }
  std::vector<Text> Boxes() {
    return {tk.Content(编辑框2), tk.Content(编辑框3), tk.Content(编辑框4), tk.Content(编辑框5)};
  }
  // Clicks and records the page of 选择夹2 at the moment a message box is shown.
  struct Seen {
    // Both lists stay empty when the click shows no message. Otherwise each page number is the one
    // that was current while the box stood open, not the one after the click.
    std::vector<Text> messages;
    std::vector<int> pagesUnderMessages;
  };
  Seen ClickRadio(UnitName radio) {
    Seen seen;
    const std::size_t before = tk.InfoBoxes().size();
    // It closes a box if one is open and otherwise does nothing, so the same helper serves clicks
    // with and without a message.
    std::function<void()> closeWhenOpen = [&] {
      if (tk.OpenInfoBoxes() > 0) {
        seen.pagesUnderMessages.push_back(tk.CurrentPage(选择夹2));
        tk.CloseInfoBox();
      }
    };
    // This has to be set up before the click, because the box opens during the click and must be
    // closed from within it.
    tk.After(0, closeWhenOpen);
    tk.Click(radio);
    // The toolkit's record covers earlier clicks too, so reading starts at the count taken before
    // this one.
    for (std::size_t i = before; i < tk.InfoBoxes().size(); ++i) {
      seen.messages.push_back(tk.InfoBoxes()[i].text);
    }
    while (tk.PendingActions() > 0) tk.PumpingDelay(1);  // drop the unused closer
    // The closer refers to seen and to itself by reference, so it must not be left pending when
    // this function returns.
    return seen;
  }
};

// Which files the selected template has, and what each radio box then does.
TEST_F(TemplatePagesTest, RadioBoxesSwitchThePageFirstThenLoadOrTellWhereTheFileBelongs) {
  struct Case {
    const char* label;
    bool templateFile, previewFile;
  };
  const Case cases[] = {
      {"both files", true, true},
      {"template file only", true, false},
      {"preview file only", false, true},
      {"neither", false, false},
  };
  const std::vector<Text> loaded = {kGbkSampleName, "H", "L", "F"};
  // The preview radio box loads after testing for the preview file alone. Without a template file
  // that load gives the name and three empty texts, which differs from "unsaved", where no load
  // ran.
  const std::vector<Text> loadedWithoutFile = {kGbkSampleName, "", "", ""};
  const std::vector<Text> untouched = {"unsaved", "unsaved", "unsaved", "unsaved"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new window starts each case with an empty list, so the sample is item 0, and with no
    // navigations left from the case before.
    LoadMainWindow(nullptr);
    fs::remove_all(Path(u8"单页生成/模板"));
    // The template folder exists even in the case "neither", so it is the missing file that brings
    // the message and not a missing folder.
    MakeFolder(u8"单页生成/模板/高贵大气");
    if (c.templateFile) PutTemplate(kGbkSampleName, "H");
    if (c.previewFile) PutPreview(kGbkSampleName);
    List(kGbkSampleName);
    tk.ListBoxSelect(列表框1, 0);

    tk.SetCurrentPage(选择夹2, kHelpPage);
    MarkBoxes();
    Seen editor = ClickRadio(单选框3);
    EXPECT_EQ(tk.CurrentPage(选择夹2), 1);
    EXPECT_EQ(TemplateFileExists(), c.templateFile ? 1 : 0);
    if (c.templateFile) {
      EXPECT_TRUE(editor.messages.empty());
      EXPECT_EQ(Boxes(), loaded);
    } else {
      EXPECT_EQ(editor.messages, std::vector<Text>{kGbkNoTemplateMessage});
      // Page 1 was already current under the message, which shows that the switch comes before the
      // file test and happens even when the file is missing.
      EXPECT_EQ(editor.pagesUnderMessages, std::vector<int>{1});
      EXPECT_EQ(Boxes(), untouched);
    }
    EXPECT_TRUE(tk.Navigations(超文本浏览框2).empty()) << "the editor radio shows no preview";

    // The editor click left page 1 showing and may have loaded the boxes, so both are reset before
    // the second radio box is tried.
    tk.SetCurrentPage(选择夹2, kHelpPage);
    MarkBoxes();
    Seen preview = ClickRadio(单选框2);
    EXPECT_EQ(tk.CurrentPage(选择夹2), 3);
    EXPECT_EQ(PreviewFileExists(), c.previewFile ? 1 : 0);
    if (c.previewFile) {
      EXPECT_TRUE(preview.messages.empty());
      EXPECT_EQ(tk.Navigations(超文本浏览框2), std::vector<Text>{PreviewAddress(kGbkSampleName)});
      // Loaded on the strength of the preview file alone.
      EXPECT_EQ(Boxes(), c.templateFile ? loaded : loadedWithoutFile);
    } else {
      EXPECT_EQ(preview.messages, std::vector<Text>{kGbkNoPreviewMessage});
      EXPECT_EQ(preview.pagesUnderMessages, std::vector<int>{3});
      EXPECT_TRUE(tk.Navigations(超文本浏览框2).empty());
      EXPECT_EQ(Boxes(), untouched);
    }
  }
}

TEST_F(TemplatePagesTest, EachClickReloadsAndDropsUnsavedEdits) {
  PutTemplate(kGbkSampleName, "H");
  PutPreview(kGbkSampleName);
  List(kGbkSampleName);
  tk.ListBoxSelect(列表框1, 0);
  // Each radio box is clicked twice running, so the second click falls on one that is already
  // chosen and must still load.
  for (UnitName radio : {单选框3, 单选框3, 单选框2, 单选框2}) {
    MarkBoxes();
    EXPECT_TRUE(ClickRadio(radio).messages.empty());
    EXPECT_EQ(tk.Content(编辑框3), "H");
  }
  // Two of the four clicks are on 单选框2. Each navigates, although the address is the same both
  // times.
  EXPECT_EQ(tk.Navigations(超文本浏览框2).size(), 2u);
}

TEST_F(TemplatePagesTest, ChoosingATemplatePointsThePreviewAtItAndLoadsItWithoutTesting) {
  // The first has no preview file, the second no template folder at all.
  PutTemplate(kGbkSampleName, "H");
  List(kGbkSampleName);
  List("gone");
  // The selection starts on the second item so that choosing the first is a real change. Selecting
  // by call raises no event, so nothing is loaded or shown yet.
  tk.ListBoxSelect(列表框1, 1);
  MarkBoxes();

  tk.UserSelectListItem(列表框1, 0);
  // The viewer is sent to the address although no preview file was put there, and no message
  // follows. The file tests belong to the radio boxes.
  EXPECT_EQ(tk.Navigations(超文本浏览框2), std::vector<Text>{PreviewAddress(kGbkSampleName)});
  EXPECT_EQ(Boxes(), (std::vector<Text>{kGbkSampleName, "H", "L", "F"}));
  tk.UserSelectListItem(列表框1, 1);
  EXPECT_EQ(tk.Navigations(超文本浏览框2),
            (std::vector<Text>{PreviewAddress(kGbkSampleName), PreviewAddress("gone")}));
  // The load ran for the missing template too, since the marked text gave way to empty boxes.
  EXPECT_EQ(Boxes(), (std::vector<Text>{"gone", "", "", ""}));

  EXPECT_EQ(tk.CurrentPage(选择夹2), kHelpPage) << "choosing switches no page";
  EXPECT_TRUE(tk.InfoBoxes().empty());
}

TEST_F(TemplatePagesTest, FileTestsCountFilesOnly) {
  List(kGbkSampleName);
  tk.ListBoxSelect(列表框1, 0);
  // Folders named like the two files are no files.
  MakeFolderAt(FileOf(kGbkSampleName, kGbkTemplateFile));
  // A test that asked merely whether the path exists would give 1 for these folders.
  MakeFolderAt(FileOf(kGbkSampleName, kGbkPreviewFile));
  EXPECT_EQ(TemplateFileExists(), 0);
  EXPECT_EQ(PreviewFileExists(), 0);

  // A read-only file counts like any other.
  fs::remove_all(Path(u8"单页生成/模板/高贵大气"));
  PutTemplate(kGbkSampleName, "H");
  PutPreview(kGbkSampleName);
  fs::permissions(FileOf(kGbkSampleName, kGbkTemplateFile), fs::perms::owner_read);
  EXPECT_EQ(TemplateFileExists(), 1);
  EXPECT_EQ(PreviewFileExists(), 1);

  // A template folder removed after the list was filled.
  fs::remove_all(Path(u8"单页生成/模板/高贵大气"));
  // The list still names the template, so the answer has to come from the disk at the time of the
  // call.
  EXPECT_EQ(TemplateFileExists(), 0);
  EXPECT_EQ(PreviewFileExists(), 0);
}

TEST_F(TemplatePagesTest, NameWhoseBytesHoldTheBackslashByte) {
  const Text name = "\xD5\x5C";  // "誠"
  PutTemplate(name, "H");
  PutPreview(name);
  // Makes sure that the helpers put the files into one folder named 誠; otherwise the checks below
  // would prove nothing about the name.
  ASSERT_TRUE(Exists(u8"单页生成/模板/誠/效果预览.htm"));
  List(name);
  tk.ListBoxSelect(列表框1, 0);
  EXPECT_EQ(TemplateFileExists(), 1);
  EXPECT_EQ(PreviewFileExists(), 1);
  EXPECT_TRUE(ClickRadio(单选框2).messages.empty());
  // The 0x5C byte inside the name must reach the address unchanged, though the separators around
  // it are forward slashes.
  EXPECT_EQ(tk.Navigations(超文本浏览框2), std::vector<Text>{PreviewAddress(name)});
  EXPECT_EQ(Boxes(), (std::vector<Text>{name, "H", "L", "F"}));
}

TEST_F(TemplatePagesTest, EmptyListGivesEmptyNameInThePaths) {
  // Nothing is listed, so the path has an empty name part and points straight into the store,
  // where SetUp puts no file.
  EXPECT_EQ(TemplateFileExists(), 0);
  EXPECT_EQ(PreviewFileExists(), 0);
  MarkBoxes();
  EXPECT_EQ(ClickRadio(单选框3).messages, std::vector<Text>{kGbkNoTemplateMessage});
  EXPECT_EQ(ClickRadio(单选框2).messages, std::vector<Text>{kGbkNoPreviewMessage});
  // Both clicks ended at their message without a load, which would have emptied the boxes.
  EXPECT_EQ(Boxes(), (std::vector<Text>{"unsaved", "unsaved", "unsaved", "unsaved"}));
}

}  // namespace
}  // namespace kes
