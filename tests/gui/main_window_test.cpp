// The real main window as the Qt toolkit builds it from the window description.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <map>

#include "platform/headless/headless_toolkit.h"
#include "platform/settings.h"
#include "tests/gui/gui_support.h"

namespace kes {
namespace {

using guitest::Gbk;
using guitest::Hex;

// Builds the real main window from MainWindowDescription() for each test and checks it from two
// sides: on the Qt widgets themselves and through the toolkit's own calls by unit name. The
// fixture sets a test host before the description is read, builds and shows the window with a
// creation handler, and puts the hosts back afterwards. The handler leaves what it saw in the two
// flags here, which SetUp clears before each window. Widget lookups take UTF-8 names, while
// toolkit calls take the same names through Gbk. Byte texts are compared as hex, so a mismatch
// shows readable bytes.
bool createdWhileHidden = false;
bool createdRan = false;
// Notes that it ran apart from what it saw, so a handler that was not called can be told from one
// called with the window already visible. It needs the Qt toolkit to be current: the cast to a
// reference throws for any other toolkit.
void RecordCreated() {
  createdRan = true;
  auto& tk = dynamic_cast<qt::QtToolkit&>(Tk());
  createdWhileHidden = !tk.MainWindowWidget()->isVisible();
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A full copy is kept and only makerSiteHost is changed, so the other hosts stay as the
    // program has them.
    saved = Hosts();
    HostSettings hosts = saved;
    hosts.makerSiteHost = "maker.test:8080";
    SetHostsForTesting(hosts);
    // Cleared before the window is made, because the creation handler runs while it is being
    // built; clearing later would wipe out its result.
    createdRan = createdWhileHidden = false;
    window = std::make_unique<guitest::Window>(
        MainWindowDescription(),
        std::vector<EventBinding>{{Text(), UnitEvent::Created, RecordCreated}});
  }
  void TearDown() override {
    // The window goes before the hosts change back, so it does not live on under settings it was
    // not built with.
    window.reset();
    SetHostsForTesting(saved);
  }
  QWidget* W(const char* name) { return window->unit(name); }

  HostSettings saved;
  // Held by pointer so that a test can drop the window and build another one under different
  // hosts.
  std::unique_ptr<guitest::Window> window;
};

TEST_F(MainWindowTest, OpensCentredWithItsTitleAfterTheCreationHandler) {
  QWidget* main = window->main();
  EXPECT_TRUE(createdRan);
  EXPECT_TRUE(createdWhileHidden);
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(main->windowTitle(), QStringLiteral("Kestrova2.0"));
  EXPECT_EQ(Hex(window->tk().WindowTitle()), Hex("\x4b\x65\x73\x74\x72\x6f\x76\x61\x32\x2e\x30"));

  // The client area; fixed, so no window manager can resize it.
  EXPECT_EQ(main->size(), QSize(748, 600));
  EXPECT_EQ(main->minimumSize(), QSize(748, 600));
  EXPECT_EQ(main->maximumSize(), QSize(748, 600));
  const Qt::WindowFlags flags = main->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  // Expected although equal minimum and maximum sizes leave maximizing nothing to do.
  EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowTitleHint);

  // Centred by the size the window had with its Windows frame, not at the stored 50, 50.
  const QRect screen = main->screen()->geometry();
  // 754 by 629 is the 748 by 600 client area with 6 and 29 added for the frame. On a 1920 by 1080
  // screen at 0, 0 this gives 583, 225, as the halved 451 is rounded down. Adding screen.x() and
  // screen.y() keeps it right on a screen that does not start at the origin.
  const QPoint expected(screen.x() + (screen.width() - 754) / 2,
                        screen.y() + (screen.height() - 629) / 2);
  EXPECT_EQ(main->windowHandle()->framePosition(), expected);
}

TEST_F(MainWindowTest, BuildsThe55UnitsAsDescribed) {
  const WindowSpec& spec = MainWindowDescription();
  const std::vector<BuiltUnit> built = window->tk().BuiltUnits();
  ASSERT_EQ(spec.units.size(), 55u);
  // Must stop the test on a mismatch, since the loop reads both lists with one index. Units are
  // matched by position, so BuiltUnits has to keep the order of the description.
  ASSERT_EQ(built.size(), spec.units.size());
  for (std::size_t i = 0; i < built.size(); ++i) {
    const UnitSpec& s = spec.units[i];
    const BuiltUnit& b = built[i];
    const std::string name = guitest::FromGbk(s.name).toStdString();
    EXPECT_EQ(Hex(b.name), Hex(s.name));
    EXPECT_EQ(b.kind, s.kind) << name;
    EXPECT_EQ(Hex(b.container), Hex(s.container)) << name;
    EXPECT_EQ(b.page, s.page) << name;
    EXPECT_EQ(QRect(b.left, b.top, b.width, b.height), QRect(s.left, s.top, s.width, s.height))
        << name;
    EXPECT_EQ(b.visible, s.visible) << name;
    QWidget* w = window->tk().UnitWidget(s.name);
    // StrongFocus takes the focus by Tab and by click, NoFocus by neither, so a unit without a tab
    // stop must not get the focus from a click either.
    EXPECT_EQ(w->focusPolicy(), s.tabStop ? Qt::StrongFocus : Qt::NoFocus) << name;
  }
}

TEST_F(MainWindowTest, BothToolkitsBuildTheSameUnits) {
  // Used directly and not made current, so Tk() still means the Qt toolkit of the fixture.
  headless::HeadlessToolkit memory;
  memory.StartToolkit();
  memory.LoadStartWindow(MainWindowDescription(), {});
  const std::vector<BuiltUnit> inMemory = memory.BuiltUnits();
  const std::vector<BuiltUnit> onScreen = window->tk().BuiltUnits();
  ASSERT_EQ(inMemory.size(), 55u);
  ASSERT_EQ(onScreen.size(), 55u);
  for (std::size_t i = 0; i < onScreen.size(); ++i) {
    const BuiltUnit& q = onScreen[i];
    const BuiltUnit& h = inMemory[i];
    const std::string name = guitest::FromGbk(q.name).toStdString();
    EXPECT_EQ(Hex(h.name), Hex(q.name));
    EXPECT_EQ(h.kind, q.kind) << name;
    EXPECT_EQ(Hex(h.container), Hex(q.container)) << name;
    EXPECT_EQ(h.page, q.page) << name;
    EXPECT_EQ(QRect(h.left, h.top, h.width, h.height), QRect(q.left, q.top, q.width, q.height))
        << name;
  }
}

TEST_F(MainWindowTest, UnitsAsTheUserFirstSeesThem) {
  // Hidden from the start.
  EXPECT_FALSE(W("标签7")->isVisible());
  EXPECT_FALSE(W("超级列表框1")->isVisible());
  EXPECT_FALSE(window->tk().Visible(Gbk("标签7")));
  EXPECT_TRUE(W("标签3")->isVisible());

  // The outer tab unit shows its one page's tab; the inner one shows none.
  const QList<QTabBar*> outer = W("选择夹1")->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly);
  // Stops the test here because outer[0] is read next.
  ASSERT_EQ(outer.size(), 1);
  EXPECT_EQ(outer[0]->count(), 1);
  EXPECT_EQ(outer[0]->tabText(0), QStringLiteral("单页生成"));
  // Also holds when the unit has no tab bar at all.
  for (QTabBar* bar : W("选择夹2")->findChildren<QTabBar*>()) EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(window->tk().CurrentPage(Gbk("选择夹2")), 0);
  EXPECT_TRUE(W("超文本浏览框1")->isVisible());
  EXPECT_FALSE(W("超文本浏览框3")->isVisible());
  // Pages count from 0. Qt reports a widget as not visible when a parent is hidden, so units on a
  // page appear and disappear with it without being changed themselves.
  window->tk().SetCurrentPage(Gbk("选择夹2"), 4);
  EXPECT_FALSE(W("超文本浏览框1")->isVisible());
  EXPECT_TRUE(W("超文本浏览框3")->isVisible());
  EXPECT_TRUE(W("分组框17")->isVisible());

  // The hidden item list: three left-aligned columns.
  auto* items = window->unitAs<QTreeWidget>("超级列表框1");
  ASSERT_NE(items, nullptr);
  ASSERT_EQ(items->columnCount(), 3);
  const std::vector<std::pair<QString, int>> columns = {{QStringLiteral("宝贝链接"), 100},
                                                        {QStringLiteral("宝贝标题"), 100},
                                                        {QStringLiteral("商家名称"), 50}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items->headerItem()->text(i), columns[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(items->columnWidth(i), columns[static_cast<std::size_t>(i)].second);
  }

  // Texts as the window shows them.
  const std::map<const char*, QString> captions = {
      {"按钮2", QStringLiteral("登陆阿里妈妈")},
      {"按钮1", QStringLiteral("开始生成")},
      {"按钮5", QStringLiteral("停止生成")},
      {"单选框3", QStringLiteral("模板制作")},
      {"标签2", QStringLiteral("商品数量：")},
      {"超级链接框1", QStringLiteral("最新版本下载")},
      {"标签3", QStringLiteral("Tavendil工作室 maker.test:8080")},
  };
  // The map is ordered by the addresses of the names, so the order of the checks is not fixed;
  // each check stands alone.
  for (const auto& [unit, caption] : captions) {
    QWidget* w = W(unit);
    // Stays empty for a unit that is neither a label nor a button, which then fails the comparison
    // below.
    QString shown;
    if (auto* label = dynamic_cast<QLabel*>(w)) shown = label->text();
    if (auto* button = dynamic_cast<QAbstractButton*>(w)) shown = button->text();
    EXPECT_EQ(shown, caption) << unit;
  }
  EXPECT_EQ(dynamic_cast<QGroupBox*>(W("分组框1"))->title(),
            QStringLiteral("关键词列表（一行一个）："));
  EXPECT_EQ(Hex(window->tk().Content(Gbk("编辑框9"))), Hex("htm"));
  EXPECT_EQ(Hex(window->tk().Content(Gbk("标签3"))),
            Hex(Gbk("Tavendil工作室 ") + "maker.test:8080"));
}

TEST_F(MainWindowTest, FontsAndColours) {
  struct Case {
    const char* unit;
    QString family;  // empty: the toolkit's default
    int pixels;
  };
  const std::vector<Case> cases = {
      {"标签7", QStringLiteral("黑体"), 16},
      {"标签8", QStringLiteral("黑体"), 29},
      {"分组框1", QStringLiteral("宋体"), 12},
      {"编辑框8", QStringLiteral("宋体"), 14},
      {"编辑框1", QString(), 12},  // inside 分组框1, but not in its font
      {"按钮1", QString(), 12},
  };
  for (const Case& c : cases) {
    const QFont font = W(c.unit)->font();
    // pixelSize() is -1 for a font sized in points, so a match also shows that the size was set in
    // pixels.
    EXPECT_EQ(font.pixelSize(), c.pixels) << c.unit;
    EXPECT_EQ(font.weight(), QFont::Normal) << c.unit;
    if (!c.family.isEmpty()) {
      // This is the family asked for, not the one the system puts in its place, so the check does
      // not need the font to be installed. value(0) gives an empty string when the list is empty.
      EXPECT_EQ(font.families().value(0), c.family) << c.unit;
    } else {
      // Qt widgets take over their parent's font unless told otherwise; this shows that the group
      // box's font is not passed on to the units inside it.
      EXPECT_NE(font.families().value(0), QStringLiteral("宋体")) << c.unit;
    }
  }
  EXPECT_EQ(W("标签7")->palette().color(QPalette::WindowText), QColor(128, 0, 128));
  EXPECT_EQ(W("标签3")->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

TEST_F(MainWindowTest, ItemCountBoxTakesOnlyDigitsAndMinus) {
  QWidget* count = W("编辑框7");
  guitest::TypeAtEnd(count, QStringLiteral("abc"));
  EXPECT_EQ(dynamic_cast<QLineEdit*>(count)->text(), QString());
  EXPECT_EQ(window->tk().Content(Gbk("编辑框7")), "");
  guitest::TypeAtEnd(count, QStringLiteral("-12"));
  EXPECT_EQ(window->tk().Content(Gbk("编辑框7")), "-12");
  // Takes the last character of "-12" and leaves "-1", so the filter on typed characters must let
  // keys without a printable character through.
  QTest::keyClick(count, Qt::Key_Backspace);  // control keys still act
  EXPECT_EQ(window->tk().Content(Gbk("编辑框7")), "-1");
}

TEST_F(MainWindowTest, SortChoiceOffersFourItemsWithNoneSelected) {
  auto* combo = window->unitAs<QComboBox>("组合框1");
  ASSERT_NE(combo, nullptr);
  const Text name = Gbk("组合框1");
  EXPECT_TRUE(combo->isEditable());
  ASSERT_EQ(combo->count(), 4);
  EXPECT_EQ(window->tk().CurrentSelection(name), -1);
  EXPECT_EQ(combo->currentText(), QString());
  // Written as bytes rather than through Gbk, so the expected items do not depend on any
  // converter.
  const std::vector<Text> items = {
      "\xb0\xb4\xcf\xfa\xc1\xbf\xd3\xc9\xb8\xdf\xb5\xbd\xb5\xd7",  // 按销量由高到底
      "\xb0\xb4\xd3\xb6\xbd\xf0\xb1\xc8\xc2\xca\xd3\xc9\xb8\xdf\xb5\xbd\xb5\xd7",  // 按佣金比率由高到底
      "30\xcc\xec\xd6\xa7\xb3\xf6\xd3\xb6\xbd\xf0\xd3\xc9\xb8\xdf\xb5\xbd\xb5\xd7",  // 30天支出佣金由高到底
      ""};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Hex(window->tk().ComboItemText(name, i)), Hex(items[static_cast<std::size_t>(i)]));

  // Typed text is never added as an item, nor completed from one.
  guitest::TypeAtEnd(combo, QStringLiteral("按x\n"));
  // The "\n" above is Enter, on which an editable QComboBox by default adds the typed text as a
  // new item; four items show that this is switched off.
  EXPECT_EQ(combo->count(), 4);
  EXPECT_EQ(combo->currentText(), QStringLiteral("按x"));
  EXPECT_EQ(window->tk().CurrentSelection(name), -1);

  // Index 3 is the last of the four items, and choosing it must also replace the text typed above.
  guitest::ChooseComboItem(combo, 3);
  EXPECT_EQ(window->tk().CurrentSelection(name), 3);
  EXPECT_EQ(window->tk().Content(name), "");
  EXPECT_EQ(combo->count(), 4);
}

TEST_F(MainWindowTest, TheSortChoiceShowsItsItemsWhole) {
  auto* combo = window->unitAs<QComboBox>("组合框1");
  ASSERT_NE(combo, nullptr);
  int longest = 0;
  for (int i = 0; i < combo->count(); ++i)
    longest = std::max(longest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));

  // The open list is as wide as its longest item; the box keeps its size.
  combo->showPopup();
  QAbstractItemView* list = combo->view();
  ASSERT_TRUE(guitest::WaitFor([list] { return list->isVisible(); }));
  // The viewport leaves out the frame and any scroll bar, so this is the width an item's text
  // really gets.
  EXPECT_GE(list->viewport()->width(), longest);
  combo->hidePopup();
  EXPECT_EQ(combo->size(), QSize(120, 20));

  // A chosen item shows from its first character, however long it is.
  for (int i : {2, 0, 1}) {
    guitest::ChooseComboItem(combo, i);
    // A line edit scrolls to keep its cursor in sight, so with the cursor at the end a long item
    // would show only its tail.
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0) << i;
  }
}

// Our own labels keep their described sizes, so their texts must fit them.
TEST_F(MainWindowTest, TheLabelsOnTheWindowFitTheirTexts) {
  // Dropped first, because assigning over it would build the new window while the old one and its
  // toolkit still stand. A rebuild is needed since the label texts take the host when the window
  // is built.
  window.reset();
  SetHostsForTesting(saved);  // the hosts the program is built for
  window = std::make_unique<guitest::Window>(MainWindowDescription(), std::vector<EventBinding>{});
  for (const char* name : {"标签3", "标签5", "标签6"}) {
    auto* label = dynamic_cast<QLabel*>(W(name));
    ASSERT_NE(label, nullptr) << name;
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
        << name << ": " << label->text().toStdString();
  }
}

// QDesktopServices calls the slot by its name through Qt's meta-object, so the class needs
// Q_OBJECT, and a renamed slot needs the string "open" changed too. Being declared in a .cpp file,
// it also needs the .moc include at the end.
class LinkCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

TEST_F(MainWindowTest, HyperlinksOpenTheMakersSite) {
  LinkCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
  guitest::Click(W("超级链接框1"));
  // The second link is on page 1 of the inner tab unit, which has to be in front before the user
  // can click it.
  window->tk().SetCurrentPage(Gbk("选择夹2"), 1);
  guitest::Click(W("超级链接框2"));
  // The handler refers to a local object, so it is taken off before that object goes.
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl(QStringLiteral("http://maker.test:8080")),
                                         QUrl(QStringLiteral("http://maker.test:8080"))}));
}

TEST_F(MainWindowTest, Screenshot) {
  QWidget* main = window->main();
  window->tk().SetContent(Gbk("编辑框1"), Gbk("连衣裙\r\n手机壳"));
  window->tk().ListBoxAddItem(Gbk("列表框1"), Gbk("高贵大气"));
  window->tk().ListBoxSelect(Gbk("列表框1"), 0);
  window->tk().SetCurrentSelection(Gbk("组合框1"), 0);
  window->tk().SetCurrentPage(Gbk("选择夹2"), 1);
  window->tk().SetContent(Gbk("编辑框2"), Gbk("高贵大气"));
  window->tk().SetContent(Gbk("编辑框3"),
                          Gbk("<html><head><title>[#关键词#]</title></head><body>"));
  main->raise();  // other tests' windows may share the display
  // qWait dispatches events while it waits, so the new contents get painted; a plain sleep would
  // leave the old picture.
  QTest::qWait(200);
  const QPixmap shot = main->screen()->grabWindow(main->winId());
  ASSERT_FALSE(shot.isNull());
  // A pixmap's size is in device pixels, so this holds at a display scale of 1.
  EXPECT_EQ(shot.size(), QSize(748, 600));
  ASSERT_TRUE(QDir().mkpath(QStringLiteral("artifacts")));
  EXPECT_TRUE(shot.save(QStringLiteral("artifacts/main_window.png")));
}

}  // namespace
}  // namespace kes

#include "main_window_test.moc"
