// The HTML viewers: one shared off-the-record browser profile, GBK pages, the addresses given
// and read back, and the login browser's clipping frame.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "app/main_window.h"
#include "tests/gui/artifacts.h"
#include "tests/gui/gui_support.h"
#include "tests/support/loopback_server.h"

namespace kes {
namespace {

using guitest::Gbk;

// Drives the main window's embedded browsers through the toolkit and checks what Qt itself then
// reports. Each test builds a fresh window with an empty event list, serves a page from the
// loopback server or a temporary folder, navigates with Show and compares title, address, recorded
// request or screen pixels. Names and local paths go to the toolkit as GBK through Gbk(), while
// the test window's own lookups take the UTF-8 literal as written.
class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window =
        std::make_unique<guitest::Window>(MainWindowDescription(), std::vector<EventBinding>{});
  }
  Toolkit& tk() { return window->tk(); }
  QWebEngineView* View(const char* name) { return window->unitAs<QWebEngineView>(name); }
  // Navigates and waits until the page has loaded; false when it did not.
  bool Show(const char* viewer, const Text& address) {
    // The signal is connected before navigating, so even a very quick load is noticed.
    QWebEngineView* view = View(viewer);
    bool finished = false, ok = false;
    auto connection = QObject::connect(view, &QWebEngineView::loadFinished, [&](bool success) {
      finished = true;
      ok = success;
    });
    tk().ViewerNavigate(Gbk(viewer), address);
    const bool waited = guitest::WaitFor([&] { return finished; });
    // The slot writes to locals of this call. After a timeout the load may still end later, and
    // without the disconnect it would write to variables that no longer exist.
    QObject::disconnect(connection);
    return waited && ok;
  }

  std::unique_ptr<guitest::Window> window;
};

TEST_F(ViewerTest, AllViewersShareOneOffTheRecordProfile) {
  QWebEngineProfile* profile = window->tk().Profile();
  ASSERT_NE(profile, nullptr);
  EXPECT_TRUE(profile->isOffTheRecord());
  EXPECT_EQ(profile->settings()->defaultTextEncoding(), QStringLiteral("GBK"));
  for (const char* viewer : {"超文本浏览框1", "超文本浏览框2", "超文本浏览框3"}) {
    // Compares pointers: equal settings in separate profiles would not pass, since cookies are
    // shared only within one profile.
    EXPECT_EQ(View(viewer)->page()->profile(), profile) << viewer;
    EXPECT_EQ(tk().ViewerAddress(Gbk(viewer)), "") << viewer;  // blank at start
  }
}

TEST_F(ViewerTest, PagesWithoutACharsetReadAsGbk) {
  test::LoopbackServer server;
  const std::string page = "<html><head><title>" + Gbk("使用说明") + "</title></head><body>" +
                           Gbk("最新版本") + "</body></html>";
  server.server().Get("/shuoming.html", [page](const httplib::Request&, httplib::Response& res) {
    res.set_content(page, "text/html");  // no charset
  });
  server.server().set_keep_alive_timeout(0);  // the browser's idle connection ends at once
  server.Start();
  const Text address = server.Url("/shuoming.html");
  ASSERT_TRUE(Show("超文本浏览框3", address));
  // The title can reach the view after loadFinished, so it is polled rather than read once.
  EXPECT_TRUE(guitest::WaitFor(
      [this] { return View("超文本浏览框3")->title() == QStringLiteral("使用说明"); }));
  EXPECT_EQ(tk().ViewerAddress(Gbk("超文本浏览框3")), address);
}

TEST_F(ViewerTest, AddressesAreGbkTextsAndReadBackFullyEncoded) {
  test::LoopbackServer server;
  server.server().Get("/search", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><body>ok</body></html>", "text/html");
  });
  server.server().set_keep_alive_timeout(0);  // the browser's idle connection ends at once
  server.Start();
  // The address mixes GBK bytes with a raw space. 连衣裙 must go out as UTF-8, three escaped bytes to
  // a character (连 is E8 BF 9E), and the space as %20, while "&" and "=" stay delimiters.
  ASSERT_TRUE(Show("超文本浏览框1", server.Url("/search?q=") + Gbk("连衣裙") + "&x=a b"));
  EXPECT_EQ(tk().ViewerAddress(Gbk("超文本浏览框1")),
            server.Url("/search?q=%E8%BF%9E%E8%A1%A3%E8%A3%99&x=a%20b"));
  const std::vector<test::RecordedRequest> requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().target, "/search?q=%E8%BF%9E%E8%A1%A3%E8%A3%99&x=a%20b");
}

TEST_F(ViewerTest, LocalPathsKeepEveryCharacterOfTheirNames) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // In a URL "#" would start a fragment, "?" a query, and "%41" would decode to "A", so a path
  // pasted in unescaped would open another file.
  const QString name = QStringLiteral("高贵 #1?%41.htm");
  QFile file(dir.filePath(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const Text page = "<html><head><title>" + Gbk("效果预览") + "</title></head></html>";
  file.write(page.data(), static_cast<qint64>(page.size()));
  file.close();

  // The program builds such paths with either separator.
  const Text path = Gbk(dir.path()) + "\\" + Gbk(name);
  ASSERT_TRUE(Show("超文本浏览框2", path));
  EXPECT_TRUE(guitest::WaitFor(
      [this] { return View("超文本浏览框2")->title() == QStringLiteral("效果预览"); }));
  const QByteArray expected = QUrl::fromLocalFile(dir.filePath(name)).toEncoded();
  EXPECT_EQ(tk().ViewerAddress(Gbk("超文本浏览框2")), expected.toStdString());
  EXPECT_NE(expected.indexOf("%23"), -1);  // the '#' is part of the name, not a fragment
}

TEST_F(ViewerTest, TheLoginFrameShowsTheRightPartOfTheBrowser) {
  QWebEngineView* login = View("超文本浏览框1");
  QWidget* frame = window->unit("外形框1");
  ASSERT_EQ(login->parentWidget(), frame);
  EXPECT_EQ(login->geometry(), QRect(-768, 0, 1152, 1416));
  EXPECT_EQ(frame->size(), QSize(384, 280));

  // A page blue up to 768 pixels across and red from there: the frame shows only red.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile file(dir.filePath(QStringLiteral("login.htm")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "<html><body style='margin:0'>"
      "<div style='position:absolute;left:0;top:0;width:768px;height:1416px;background:#00f'></div>"
      "<div style='position:absolute;left:768px;top:0;width:384px;height:1416px;background:#f00'>"
      "</div></body></html>");
  file.close();
  ASSERT_TRUE(Show("超文本浏览框1", Gbk(dir.filePath(QStringLiteral("login.htm")))));
  // The frame as it draws itself with the browser inside: other tests' windows on the same
  // display may lie over it on the screen.
  QImage shown;
  const bool red = guitest::WaitFor([&] {
    shown = frame->grab().toImage();
    return shown.pixelColor(192, 140) == QColor(255, 0, 0);
  });
  EXPECT_TRUE(red);
  for (QPoint corner : {QPoint(2, 2), QPoint(381, 2), QPoint(2, 277), QPoint(381, 277)})
    EXPECT_EQ(shown.pixelColor(corner), QColor(255, 0, 0)) << corner.x() << "," << corner.y();
  if (HasFailure()) {
    shown.save(QString::fromStdString((guitest::ArtifactFolder() / "login_frame.png").string()));
  }
}

}  // namespace
}  // namespace kes
