// Events, waits, message boxes and closing on the real main window.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "tests/gui/gui_support.h"

namespace kes {
namespace {

using guitest::Gbk;
using guitest::Hex;

// The handlers are free functions and cannot reach the fixture, so what they record goes through
// this file-level vector, which each test then compares in order.
std::vector<std::string> events;
// Runs between OnStart's two entries, which lets a test put waits and toolkit calls inside a
// running handler. While it is empty OnStart skips it.
std::function<void()> startHook;
void OnStart() {
  events.push_back("start");
  if (startHook) startHook();
  events.push_back("start done");
}
void OnRadio1() {
  events.push_back("radio1");
}
void OnRadio4() {
  events.push_back("radio4");
}
void OnList() {
  events.push_back("list");
}
// Records nothing and leaves by exception, so whatever calls the handler has to deal with the
// throw.
void OnStop() {
  throw std::runtime_error("a fault in a handler");
}

// Builds a new real window for each test, with five units bound to the recording handlers above.
// The log and the hook are globals that outlive a test, so SetUp resets both before the window can
// raise anything.
class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    startHook = nullptr;
    const std::vector<EventBinding> bindings = {
        {Gbk("按钮1"), UnitEvent::Click, OnStart},
        {Gbk("按钮5"), UnitEvent::Click, OnStop},
        {Gbk("单选框1"), UnitEvent::Click, OnRadio1},
        {Gbk("单选框4"), UnitEvent::Click, OnRadio4},
        {Gbk("列表框1"), UnitEvent::SelectionChanged, OnList},
    };
    window = std::make_unique<guitest::Window>(MainWindowDescription(), bindings);
  }
  void TearDown() override {
    // The hook may hold references to locals of the test body, which are gone by now, so it is
    // dropped before the window is torn down.
    startHook = nullptr;
    window.reset();
  }
  qt::QtToolkit& tk() { return window->tk(); }
  QWidget* W(const char* name) { return window->unit(name); }

  std::unique_ptr<guitest::Window> window;
};

using Log = std::vector<std::string>;

// Five clicks give four entries: the second click on 单选框1 counts although that box is already
// checked, and the one on 单选框2 has no binding.
TEST_F(EventsTest, RadioBoxesRaiseEveryClickAndNoneStartsChecked) {
  for (const char* radio : {"单选框1", "单选框2", "单选框3", "单选框4"})
    EXPECT_FALSE(window->unitAs<QRadioButton>(radio)->isChecked()) << radio;
  guitest::Click(W("单选框1"));
  guitest::Click(W("单选框1"));
  guitest::Click(W("单选框4"));
  guitest::Click(W("单选框2"));  // not bound
  guitest::Click(W("单选框4"));
  EXPECT_EQ(events, (Log{"radio1", "radio1", "radio4", "radio4"}));
  EXPECT_TRUE(window->unitAs<QRadioButton>("单选框4")->isChecked());
  EXPECT_FALSE(window->unitAs<QRadioButton>("单选框1")->isChecked());
}

TEST_F(EventsTest, TemplateListRaisesOnlyForTheUsersClickOrKey) {
  const Text list = Gbk("列表框1");
  for (const char* name : {"高贵大气", "简约", "促销"}) tk().ListBoxAddItem(list, Gbk(name));
  // Selecting by code moves the selection without raising the event, so the log must still be
  // empty below.
  tk().ListBoxSelect(list, 0);  // as window creation does
  EXPECT_EQ(tk().CurrentSelection(list), 0);
  EXPECT_EQ(events, Log{});

  guitest::ClickListItem(W("列表框1"), 2);
  EXPECT_EQ(tk().CurrentSelection(list), 2);
  // Rows count from 0: the click took row 2, and the Up key moves to row 1, which is 简约. Each of
  // the two inputs adds one entry.
  QTest::keyClick(W("列表框1"), Qt::Key_Up);
  EXPECT_EQ(tk().CurrentSelection(list), 1);
  EXPECT_EQ(events, (Log{"list", "list"}));
  EXPECT_EQ(Hex(tk().ListBoxItemText(list, 1)), Hex(Gbk("简约")));
}

// A single-selection list keeps its item: no click or key of the user takes the selection away
// (it would leave the editor to load a template without a name).
TEST_F(EventsTest, TemplateListSelectionCannotBeClearedByTheUser) {
  const Text list = Gbk("列表框1");
  for (const char* name : {"高贵大气", "简约"}) tk().ListBoxAddItem(list, Gbk(name));
  tk().ListBoxSelect(list, 1);
  auto* box = window->unitAs<QListWidget>("列表框1");
  ASSERT_NE(box, nullptr);
  const QPoint onSelected = box->visualItemRect(box->item(1)).center();
  // In a plain Qt single-selection list, Ctrl with a click on the selected item deselects it.
  // Ctrl+Space below is the keyboard's way to the same toggle.
  QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ControlModifier, onSelected);
  EXPECT_EQ(tk().CurrentSelection(list), 1);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(tk().CurrentSelection(list), 1);
  QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(4, box->viewport()->height() - 2));  // below the last item
  EXPECT_EQ(tk().CurrentSelection(list), 1);
  // None of the three inputs changed the selection, so none may raise the event either.
  EXPECT_EQ(events, Log{});
}

TEST_F(EventsTest, WaitsLastAtLeastTheirTime) {
  for (int ms : {1, 3, 10, 16, 35}) {
    const auto start = std::chrono::steady_clock::now();
    tk().PumpingDelay(ms);
    const auto took = std::chrono::steady_clock::now() - start;
    // Just the lower bound is checked, because a busy machine may well take longer. The steady
    // clock keeps changes of the system time out of the measurement.
    EXPECT_GE(took, std::chrono::milliseconds(ms)) << ms;
  }
  const auto start = std::chrono::steady_clock::now();
  tk().SleepMs(20);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

TEST_F(EventsTest, InfoBoxIsModalOverTheWindow) {
  int boxes = 0;
  QString caption, text;
  bool owned = false, plain = false;
  const guitest::BoxCloser closer([&](QMessageBox& box) {
    ++boxes;
    caption = box.windowTitle();
    text = box.text();
    owned = box.parentWidget() == window->main();
    plain = box.icon() == QMessageBox::NoIcon && box.buttons().size() == 1;
  });
  tk().ShowInfoBox(Gbk("请输入生成宝贝的数量") + "\r\n" + "2");
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(caption, QStringLiteral("信息："));
  EXPECT_EQ(text, QStringLiteral("请输入生成宝贝的数量\n2"));
  EXPECT_TRUE(owned);
  EXPECT_TRUE(plain);
}

// The exception must not reach the test: the handler depth is back at 0 after the first click, and
// the next click still runs its handler from start to end.
TEST_F(EventsTest, AFaultInAHandlerEndsOnlyThatHandler) {
  guitest::Click(W("按钮5"));
  EXPECT_EQ(tk().HandlerDepth(), 0);
  guitest::Click(W("按钮1"));
  EXPECT_EQ(events, (Log{"start", "start done"}));
}

// The user closes the window while a handler waits inside the message loop.
TEST_F(EventsTest, ClosingDuringAWaitKeepsEveryWidgetUntilTheHandlerReturns) {
  QPointer<QWidget> login = W("超文本浏览框1");
  QPointer<QWidget> preview = W("超文本浏览框2");
  bool alive = false, hidden = false, closing = false, boxShown = false;
  std::chrono::steady_clock::duration waited{};
  const guitest::BoxCloser closer([&boxShown](QMessageBox&) { boxShown = true; });
  startHook = [&] {
    QTimer::singleShot(100, [this] { window->main()->close(); });
    const auto start = std::chrono::steady_clock::now();
    tk().PumpingDelay(60000);
    waited = std::chrono::steady_clock::now() - start;
    closing = tk().WindowClosing();
    hidden = !window->main()->isVisible();
    tk().PumpingDelay(60000);  // returns at once
    tk().ShowInfoBox("x");     // shows nothing: the window is gone
    tk().SetContent(Gbk("编辑框8"), "ignored");
    alive = !login.isNull() && !preview.isNull();
  };
  QTimer::singleShot(50, [this] { guitest::Click(W("按钮1")); });
  tk().RunMessageLoop();
  events.push_back("loop ended");

  EXPECT_EQ(events, (Log{"start", "start done", "loop ended"}));
  EXPECT_LT(waited, std::chrono::seconds(30));
  EXPECT_TRUE(closing);
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(alive);
  EXPECT_FALSE(boxShown);
  EXPECT_EQ(tk().Content(Gbk("编辑框8")), "");
  // The widgets go only when the toolkit is torn down, the browsers with them.
  EXPECT_FALSE(login.isNull());
  window.reset();
  EXPECT_TRUE(login.isNull());
  EXPECT_TRUE(preview.isNull());
}

TEST_F(EventsTest, ClosingWithNoHandlerRunningEndsTheLoop) {
  QTimer::singleShot(50, [this] { window->main()->close(); });
  tk().RunMessageLoop();
  EXPECT_TRUE(tk().WindowClosing());
  tk().RunMessageLoop();  // no window any more: returns at once
}

}  // namespace
}  // namespace kes
