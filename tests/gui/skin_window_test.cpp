// The main window as the start opens it, on the real Qt toolkit under Xvfb: centred, with skin
// 12 applied by the real engine library written into a temporary program folder, the editor
// boxes empty and the help page loading from a loopback maker site. Also: no skin of the set
// moves, resizes or re-fonts anything inside the fixed window. Screenshots are kept in
// artifacts/ beside the test binary.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QWebEngineView>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/window_creation.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/settings.h"
#include "platform/skin.h"
#include "skin/skin_data.h"
#include "tests/gui/artifacts.h"
#include "tests/gui/gui_support.h"
#include "tests/support/loopback_server.h"

namespace kes {
namespace {

namespace fs = std::filesystem;

ByteSet ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteSet(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Skin 12 read from its source file, apart from the engine: a colour of its palette and its
// style sheet.
QColor SkinColour(const std::string& role) {
  const ByteSet skin = ReadBytes(fs::path(KES_SKIN_SOURCE_DIR) / "skins" / "12.she");
  const std::string key = "\n" + role + "=";
  const auto at = skin.find(key);
  if (at == std::string::npos) return QColor();
  return QColor(QString::fromStdString(skin.substr(at + key.size(), 7)));
}
QString SkinStyleSheet() {
  const ByteSet skin = ReadBytes(fs::path(KES_SKIN_SOURCE_DIR) / "skins" / "12.she");
  const std::string mark = "\n[style]\n";
  return QString::fromUtf8(skin.substr(skin.find(mark) + mark.size()));
}

// The application without any skin, as a fresh process starts.
void DropTheSkin() {
  qApp->setStyleSheet(QString());
  QApplication::setPalette(QApplication::style()->standardPalette());
}

class SkinWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    DropTheSkin();
    std::string pattern = (fs::temp_directory_path() / "kes-window-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    SetProgramDirectoryForTesting(Utf8ToGbk(folder.string()));
    fs::create_directories(folder / u8"单页生成" / u8"模板" / u8"淘宝客");
    fs::create_directories(folder / u8"单页生成" / u8"模板" / u8"Blue");

    const ByteSet notice =
        ReadBytes(fs::path(KES_SKIN_SOURCE_DIR) / ".." / "docs" / "shuoming.html");
    site.server().Get("/shuoming.html", [notice](const httplib::Request&, httplib::Response& res) {
      res.set_content(notice, "text/html");
    });
    site.Start();
    savedHosts = Hosts();
    HostSettings hosts = savedHosts;
    hosts.makerSiteHost = site.host();
    SetHostsForTesting(hosts);
  }
  void TearDown() override {
    DropTheSkin();
    SetHostsForTesting(savedHosts);
    SetProgramDirectoryForTesting(Text());
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  std::vector<EventBinding> EventsWithoutCreated() const {
    std::vector<EventBinding> events;
    for (const EventBinding& e : MainWindowEvents()) {
      if (e.event != UnitEvent::Created) events.push_back(e);
    }
    return events;
  }

  fs::path folder;
  test::LoopbackServer site;
  HostSettings savedHosts;
};

TEST_F(SkinWindowTest, OpensCentredWithTheSkinAppliedAndTheHelpPageLoading) {
  guitest::Window window(MainWindowDescription(), MainWindowEvents());
  QWidget* main = window.main();
  ASSERT_NE(main, nullptr);

  // Centred by the outer size of the original frame, whatever the stored position says.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(main->pos(), QPoint((screen.width() - 754) / 2, (screen.height() - 629) / 2));

  // The engine library was written and skin 12 is in force across the application.
  EXPECT_TRUE(ReadBytes(folder / "SkinH_EL.dll") == SkinLibraryBytes());
  EXPECT_EQ(qApp->styleSheet(), SkinStyleSheet());
  const QColor button = SkinColour("Button");
  ASSERT_TRUE(button.isValid());
  EXPECT_EQ(QApplication::palette().color(QPalette::Button), button);
  EXPECT_EQ(window.unit("按钮1")->palette().color(QPalette::Button), button);
  EXPECT_EQ(window.unit("编辑框3")->palette().color(QPalette::Highlight), SkinColour("Highlight"));

  for (const char* box : {"编辑框2", "编辑框3", "编辑框4", "编辑框5"}) {
    EXPECT_EQ(window.tk().Content(guitest::Gbk(box)), "") << box;
  }
  EXPECT_EQ(window.tk().ListBoxItemText(guitest::Gbk("列表框1"), 0), "Blue");
  EXPECT_EQ(window.tk().CurrentPage(guitest::Gbk("选择夹2")), 4);
  EXPECT_FALSE(window.tk().Visible(guitest::Gbk("标签7")));  // the page holds the title

  // The help browser asks the maker site for the same page, by itself.
  auto* help = window.unitAs<QWebEngineView>("超文本浏览框3");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->url().toString().toStdString(), site.Url("/shuoming.html"));
  bool loaded = false;
  QObject::connect(help, &QWebEngineView::loadFinished, [&loaded](bool ok) { loaded = ok; });
  EXPECT_TRUE(guitest::WaitFor([&] { return loaded && site.Requests().size() >= 2; }));
  const auto requests = site.Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0].Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
  EXPECT_NE(requests[1].Header("User-Agent").find("QtWebEngine"), std::string::npos);
  EXPECT_EQ(help->title(), QString::fromUtf8("Kestrova2.0 使用说明"));

  guitest::WaitFor([] { return false; }, 300);  // let the page paint
  const fs::path shot = guitest::ArtifactFolder() / "startup_window.png";
  EXPECT_TRUE(main->grab().save(QString::fromStdString(shot.string())));
}

// Where every unit of the window stands and how its inside is laid out: its place in the
// window, its size, the rectangle inside its frame, the size its content asks for (borders,
// padding and fonts show there), a scroll area's viewport, and its font.
std::map<std::string, std::string> Layout(guitest::Window& window) {
  std::map<std::string, std::string> layout;
  auto rect = [](const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
  };
  for (const UnitSpec& unit : MainWindowDescription().units) {
    QWidget* w = window.tk().UnitWidget(unit.name);
    if (w == nullptr) continue;
    const QSize hint = w->sizeHint();
    std::string place = rect(QRect(w->mapTo(window.main(), QPoint(0, 0)), w->size())) + " inside " +
                        rect(w->contentsRect()) + " hint " + std::to_string(hint.width()) + "x" +
                        std::to_string(hint.height()) + " " + w->font().toString().toStdString();
    for (QTabBar* strip : w->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
      place += " strip hint " + std::to_string(strip->sizeHint().width()) + "x" +
               std::to_string(strip->sizeHint().height());
    }
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
      place += " viewport " + rect(area->viewport()->geometry());
    }
    layout[GbkToUtf8(unit.name)] = place;
  }
  return layout;
}

void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

TEST_F(SkinWindowTest, NoSkinOfTheSetMovesResizesOrRefontsAnything) {
  guitest::Window window(MainWindowDescription(), EventsWithoutCreated());
  ASSERT_NE(window.main(), nullptr);
  // Every page shown once, so that what lies on them is laid out before it is measured.
  const Text pages = guitest::Gbk("选择夹2");
  for (int page = 0; page <= 4; ++page) {
    window.tk().SetCurrentPage(pages, page);
    Settle();
  }
  const auto unskinned = Layout(window);
  ASSERT_EQ(unskinned.size(), MainWindowDescription().units.size());

  EnsureSkinLibrary();  // the real engine, from this test's program folder
  for (int n = 1; n <= kSkinCount; ++n) {
    const ByteSet skin = SkinData(n);
    ASSERT_EQ(SkinH_AttachRes(reinterpret_cast<const unsigned char*>(skin.data()),
                              static_cast<int>(skin.size()), "", 0, 0, 0),
              1)
        << n;
    Settle();
    const auto skinned = Layout(window);
    EXPECT_EQ(skinned, unskinned) << n;
    if (skinned != unskinned) {
      for (const auto& [path, place] : unskinned) {
        auto it = skinned.find(path);
        if (it == skinned.end() || it->second != place) {
          ADD_FAILURE() << "skin " << n << ": " << path << " was " << place << " now "
                        << (it == skinned.end() ? "gone" : it->second);
        }
      }
      for (const auto& [path, place] : skinned) {
        if (!unskinned.count(path))
          ADD_FAILURE() << "skin " << n << ": new " << path << " " << place;
      }
      break;
    }
    if (n == 12 || n == 1 || n == 33) {
      window.main()->grab().save(QString::fromStdString(
          (guitest::ArtifactFolder() / ("skin_" + std::to_string(n) + ".png")).string()));
    }
  }
}

// The window's own background (the strip below 选择夹1) and the ground behind every label take
// the skin's window colour, not the colour the window had before the skin came.
TEST_F(SkinWindowTest, TheSkinColoursTheWindowAndTheLabelsBehindTheirText) {
  guitest::Window window(MainWindowDescription(), EventsWithoutCreated());
  ASSERT_NE(window.main(), nullptr);
  EnsureSkinLibrary();
  const ByteSet skin = SkinData(12);
  ASSERT_EQ(SkinH_AttachRes(reinterpret_cast<const unsigned char*>(skin.data()),
                            static_cast<int>(skin.size()), "", 0, 0, 0),
            1);
  const QColor ground = SkinColour("Window");
  ASSERT_TRUE(ground.isValid());
  ASSERT_NE(ground, QApplication::style()->standardPalette().color(QPalette::Button));

  // 标签1 and 标签8 lie on page 1 of 选择夹2; a page that is not shown is not drawn.
  window.tk().SetCurrentPage(guitest::Gbk("选择夹2"), 1);
  Settle();
  const QImage shot = window.main()->grab().toImage();
  auto colourAt = [&shot](QPoint at) { return QColor(shot.pixel(at)).name().toStdString(); };

  // Below 选择夹1 (it ends at 568) and right of 超级链接框1 (it ends at 720).
  for (const QPoint at : {QPoint(2, 572), QPoint(740, 590), QPoint(300, 596)}) {
    EXPECT_EQ(colourAt(at), ground.name().toStdString()) << at.x() << "," << at.y();
  }
  // The labels' bottom right corner: text stands at the top left, so nothing is drawn there.
  for (const char* label : {"标签1", "标签2", "标签3", "标签4", "标签5", "标签6", "标签8"}) {
    QWidget* w = window.unit(label);
    ASSERT_NE(w, nullptr);
    const QPoint corner = w->mapTo(window.main(), QPoint(w->width() - 1, w->height() - 1));
    EXPECT_EQ(colourAt(corner), ground.name().toStdString()) << label;
  }
}

TEST_F(SkinWindowTest, TheEngineRefusesWhatIsNoSkin) {
  guitest::Window window(MainWindowDescription(), EventsWithoutCreated());
  EnsureSkinLibrary();
  const QPalette before = QApplication::palette();
  const ByteSet skin = SkinData(12);
  const auto* bytes = reinterpret_cast<const unsigned char*>(skin.data());
  EXPECT_EQ(SkinH_AttachRes(nullptr, static_cast<int>(skin.size()), "", 0, 0, 0), 0);
  EXPECT_EQ(SkinH_AttachRes(bytes, 0, "", 0, 0, 0), 0);
  EXPECT_EQ(SkinH_AttachRes(bytes, 5, "", 0, 0, 0), 0);  // shorter than the mark
  const ByteSet foreign = "XSHE" + skin.substr(4);
  EXPECT_EQ(SkinH_AttachRes(reinterpret_cast<const unsigned char*>(foreign.data()),
                            static_cast<int>(foreign.size()), "", 0, 0, 0),
            0);
  EXPECT_EQ(QApplication::palette(), before);
  EXPECT_TRUE(qApp->styleSheet().isEmpty());

  // The engine keeps its own copy: the caller may drop the bytes at once.
  {
    ByteSet handedOver = SkinData(12);
    ASSERT_EQ(SkinH_AttachRes(reinterpret_cast<const unsigned char*>(handedOver.data()),
                              static_cast<int>(handedOver.size()), "", 0, 0, 0),
              1);
    std::fill(handedOver.begin(), handedOver.end(), '\0');
  }
  Settle();
  EXPECT_EQ(qApp->styleSheet(), SkinStyleSheet());
  EXPECT_EQ(QApplication::palette().color(QPalette::Button), SkinColour("Button"));
}

}  // namespace
}  // namespace kes
