// The template list, the editor boxes and the preview browser in real windows (Qt under Xvfb),
// with a template store in a temporary program folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QUrl>
#include <QWebEngineView>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/files.h"
#include "tests/gui/gui_support.h"
#include "tests/support/template_cases.h"

namespace kes {
namespace {

namespace fs = std::filesystem;
using guitest::FromGbk;
using guitest::Gbk;

// The sample template that the build lays out beside the program.
fs::path SampleFolder() {
  return fs::path(__FILE__).parent_path().parent_path().parent_path() /
         u8"program/单页生成/模板/高贵大气";
}

// A file that cannot be opened is recorded as a failure, but the test goes on with empty bytes.
// Binary mode keeps CR LF pairs as they stand, so comparisons are byte for byte.
ByteSet ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return ByteSet(std::istreambuf_iterator<char>(in), {});
}

// Missing parent folders are created first. Truncating matters when a test writes the same path
// again: a shorter file leaves no tail of the longer one before it.
void WriteBytes(const fs::path& path, const ByteSet& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What a user sees in a box: the GBK text decoded by Qt's own converter, one line per line.
QString Shown(const ByteSet& gbk) {
  // toPlainText() separates lines with a single line feed, so the file's CR LF pairs are folded
  // before the two are compared.
  return FromGbk(gbk).replace(QStringLiteral("\r\n"), "\n");
}

// With the Created handlers left out, opening the window runs none of its startup work, and the
// tests fill the list themselves through List().
std::vector<EventBinding> EventsWithoutCreation() {
  std::vector<EventBinding> events;
  for (const EventBinding& binding : MainWindowEvents()) {
    if (binding.event != UnitEvent::Created) events.push_back(binding);
  }
  return events;
}

class TemplatePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kes-gui-program-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the buffer, so pattern holds the real folder name only
    // after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    program_ = pattern;
    SetProgramDirectoryForTesting(pattern);  // ASCII: the same bytes in GBK
    fs::create_directories(Store());
    window_ = std::make_unique<guitest::Window>(MainWindowDescription(), EventsWithoutCreation());
  }
  void TearDown() override {
    // The window goes while the toolkit and the program folder are still set; only then are both
    // cleared and the folder deleted. The error code keeps a failed removal from throwing.
    window_.reset();
    SetToolkit(nullptr);
    SetProgramDirectoryForTesting(Text());
    std::error_code ignored;
    fs::remove_all(program_, ignored);
  }

  fs::path Store() const { return program_ / u8"单页生成/模板"; }
  qt::QtToolkit& tk() { return window_->tk(); }
  QWidget* Unit(const char* utf8Name) { return window_->unit(utf8Name); }
  Text Content(const char* utf8Name) { return tk().Content(Gbk(utf8Name)); }
  // Lists the templates and selects the first, as window creation does (no event).
  void List(const std::vector<QString>& names) {
    for (const QString& name : names) tk().ListBoxAddItem(Gbk("列表框1"), Gbk(name));
    tk().ListBoxSelect(Gbk("列表框1"), 0);
  }
  // Clicks a button whose handler may show message boxes; each box is closed with OK once it
  // is up, and its text is kept.
  std::vector<QString> ClickClosingBoxes(const char* utf8Name) {
    std::vector<QString> texts;
    const guitest::BoxCloser closer([&texts](QMessageBox& box) { texts.push_back(box.text()); });
    guitest::Click(Unit(utf8Name));
    return texts;
  }

  fs::path program_;
  std::unique_ptr<guitest::Window> window_;
};

TEST_F(TemplatePreviewTest, ChoosingATemplateShowsItsPreviewAndFillsTheEditorInChinese) {
  // The characters #, % and ? have their own meaning in a URL, so this folder name checks the
  // escaping: the encoded address has to carry #50%? as %2350%25%3F.
  const QString second = QStringLiteral("简约#50%?");
  for (const QString& name : {QStringLiteral("高贵大气"), second}) {
    const fs::path folder = Store() / name.toStdU16String();
    // Both templates get the same two files, so only the address and the name box can tell which
    // one was chosen.
    WriteBytes(folder / u8"模板文件.htm", ReadBytes(SampleFolder() / u8"模板文件.htm"));
    WriteBytes(folder / u8"效果预览.htm", ReadBytes(SampleFolder() / u8"效果预览.htm"));
  }
  List({QStringLiteral("高贵大气"), second});
  tk().SetCurrentPage(Gbk("选择夹2"), 4);
  auto* viewer = window_->unitAs<QWebEngineView>("超文本浏览框2");
  ASSERT_NE(viewer, nullptr);

  const ByteSet file = ReadBytes(SampleFolder() / u8"模板文件.htm");
  // List() has already selected row 0, so row 1 comes first and both clicks change the selection.
  for (int row : {1, 0}) {
    const QString name = row == 0 ? QStringLiteral("高贵大气") : second;
    SCOPED_TRACE(name.toStdString());
    bool loaded = false;
    // Connected before the click so that a quick load is not missed. The slot ignores the success
    // flag; the address and title checks below tell which page arrived.
    const QMetaObject::Connection watch = QObject::connect(viewer, &QWebEngineView::loadFinished,
                                                           viewer, [&loaded] { loaded = true; });
    guitest::ClickListItem(Unit("列表框1"), row);

    // The browser shows the template's preview file, by the file's own address.
    const fs::path preview = Store() / name.toStdU16String() / u8"效果预览.htm";
    const QUrl expected = QUrl::fromLocalFile(QString::fromStdU16String(preview.u16string()));
    ASSERT_TRUE(guitest::WaitFor([&] { return loaded; }));
    EXPECT_EQ(viewer->url(), expected);
    EXPECT_EQ(tk().ViewerAddress(Gbk("超文本浏览框2")), expected.toEncoded().toStdString());
    EXPECT_EQ(viewer->title(), QStringLiteral("高贵大气 - 效果预览")) << "decoded as GBK";
    // The slot refers to loaded, which lives for one pass of the loop, so the connection has to
    // end here.
    QObject::disconnect(watch);

    // The four boxes hold the GBK bytes and show them as Chinese.
    EXPECT_EQ(Content("编辑框2"), Gbk(name));
    const std::size_t start = file.find(test::kGbkLoopStart);
    const std::size_t end = file.find(test::kGbkLoopEnd);
    ASSERT_NE(start, ByteSet::npos);
    ASSERT_NE(end, ByteSet::npos);
    // Each marker takes 16 bytes and belongs to no part. With start 100 and end 300, the header is
    // bytes 0 to 99, the loop is the 184 bytes from 116 to 299, and the footer begins at 316.
    const ByteSet header = file.substr(0, start);
    const ByteSet loop = file.substr(start + 16, end - start - 16);
    const ByteSet footer = file.substr(end + 16);
    EXPECT_EQ(Content("编辑框3"), header);
    EXPECT_EQ(Content("编辑框4"), loop);
    EXPECT_EQ(Content("编辑框5"), footer);
    EXPECT_EQ(window_->unitAs<QLineEdit>("编辑框2")->text(), name);
    EXPECT_EQ(window_->unitAs<QPlainTextEdit>("编辑框3")->toPlainText(), Shown(header));
    EXPECT_EQ(window_->unitAs<QPlainTextEdit>("编辑框4")->toPlainText(), Shown(loop));
    EXPECT_EQ(window_->unitAs<QPlainTextEdit>("编辑框5")->toPlainText(), Shown(footer));
    // These literals do not pass through Shown(), so they catch a decoding error that both sides
    // of the comparisons above would share.
    EXPECT_TRUE(window_->unitAs<QPlainTextEdit>("编辑框3")->toPlainText().contains(
        QStringLiteral("[#关键词#] - 精选好货推荐")));
    EXPECT_TRUE(window_->unitAs<QPlainTextEdit>("编辑框4")->toPlainText().contains(
        QStringLiteral("掌柜：[#卖家昵称#]")));
  }
  EXPECT_EQ(tk().CurrentPage(Gbk("选择夹2")), 4) << "choosing a template switches no page";
}

TEST_F(TemplatePreviewTest, LoadAndSaveGiveTheFileBackOnRealBoxes) {
  List({QStringLiteral("高贵大气")});
  tk().SetCurrentPage(Gbk("选择夹2"), 1);  // the editor page, where the buttons are
  const fs::path path = Store() / u8"高贵大气/模板文件.htm";
  for (const test::TemplateFileCase& c : test::TemplateFileCases()) {
    SCOPED_TRACE(c.label);
    WriteBytes(path, c.file);
    EXPECT_TRUE(ClickClosingBoxes("按钮4").empty());
    EXPECT_EQ(Content("编辑框2"), test::kGbkSampleName);
    EXPECT_EQ(Content("编辑框3"), c.header);
    EXPECT_EQ(Content("编辑框4"), c.loop);
    EXPECT_EQ(Content("编辑框5"), c.footer);

    EXPECT_EQ(ClickClosingBoxes("按钮3"), std::vector<QString>{QStringLiteral("保存模板成功")});
    const ByteSet saved = ReadBytes(path);
    EXPECT_EQ(saved, c.header + test::kGbkLoopStart + c.loop + test::kGbkLoopEnd + c.footer);
    if (c.wellFormed) {
      EXPECT_EQ(saved, c.file);
    }
  }
}

TEST(TemplateStoreLayoutTest, BuildPutsTheSampleTemplateBesideTheProgram) {
  const fs::path beside = fs::path(KES_PROGRAM_FILE).parent_path() / u8"单页生成/模板/高贵大气";
  for (const char8_t* file : {u8"模板文件.htm", u8"效果预览.htm"}) {
    EXPECT_EQ(ReadBytes(beside / file), ReadBytes(SampleFolder() / file));
  }
}

}  // namespace
}  // namespace kes
