// The in-memory toolkit where the toolkit contract does not reach: its virtual clock, the
// schedule of user actions, nested waits, message boxes, closing and fatal errors.
#include "platform/headless/headless_toolkit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace kes::headless {
namespace {

// Exercises the in-memory toolkit through one small window whose clock is virtual, so waits of
// seconds take no real time. A test schedules user actions with At, After or Mark, lets a wait, a
// message box or the message loop dispatch them, and then compares the log with the expected order
// and moments. The bound handlers are free functions that forward to replaceable hooks, which lets
// a test put a capturing lambda behind a button. Log and hooks are statics shared by the whole
// binary, so the fixture resets them before it loads the window, because loading already runs the
// created handler.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
// Returns a reference so that a test can assign its lambda with `ButtonHook() = ...`; while it is
// empty, a click does nothing.
std::function<void()>& ButtonHook() {
  static std::function<void()> hook;
  return hook;
}
std::function<void()>& RadioHook() {
  static std::function<void()> hook;
  return hook;
}
std::function<void()>& CreatedHook() {
  static std::function<void()> hook;
  return hook;
}
void OnButton() {
  // Calling an empty std::function throws std::bad_function_call, hence the check first.
  if (ButtonHook()) ButtonHook()();
}
void OnRadio() {
  if (RadioHook()) RadioHook()();
}
void OnCreated() {
  if (CreatedHook()) CreatedHook()();
}
void OnList() {
  Log().push_back("list");
}

// The defaults describe a unit that sits directly on the window: no container and page -1.
UnitSpec Unit(const char* name, UnitKind kind, const char* container = "", int page = -1) {
  UnitSpec u;
  u.name = name;
  u.kind = kind;
  u.container = container;
  u.page = page;
  u.width = 10;
  u.height = 10;
  return u;
}

// Each `units.back()` line changes the unit pushed just before it, so the pairs must stay
// together. The order counts too: BuiltUnitsListTheDescription expects "box" at index 1 and
// "viewer" last.
WindowSpec TestWindow() {
  WindowSpec w;
  w.title = "T";
  w.units.push_back(Unit("pages", UnitKind::Tab));
  w.units.back().items = {"0", "1"};
  // "onPage1" lies in this group box and the box lies on page 1, so whether "onPage1" is shown
  // depends on two levels above it.
  w.units.push_back(Unit("box", UnitKind::GroupBox, "pages", 1));
  w.units.push_back(Unit("onPage1", UnitKind::EditBox, "box"));
  w.units.push_back(Unit("multi", UnitKind::EditBox));
  w.units.back().multiLine = true;
  w.units.push_back(Unit("single", UnitKind::EditBox));
  w.units.push_back(Unit("digits", UnitKind::EditBox));
  w.units.back().digitsOnly = true;
  w.units.push_back(Unit("combo", UnitKind::ComboBox));
  // The empty third item allows a selection (index 2) whose text is "", which must stay distinct
  // from no selection (-1).
  w.units.back().items = {"a", "b", ""};
  w.units.push_back(Unit("list", UnitKind::ListBox));
  w.units.push_back(Unit("button", UnitKind::Button));
  w.units.push_back(Unit("radio", UnitKind::RadioBox));
  w.units.push_back(Unit("link", UnitKind::HyperlinkBox));
  w.units.back().target = "http://maker.example";
  w.units.push_back(Unit("viewer", UnitKind::HtmlViewer, "pages", 0));
  w.units.back().left = -768;
  w.units.back().width = 1152;
  return w;
}

// An empty unit name binds an event of the window itself. "link" has no binding, so that
// ViewersAndLinks can show that a click on it raises nothing.
std::vector<EventBinding> TestEvents() {
  return {{Text(), UnitEvent::Created, OnCreated},
          {"button", UnitEvent::Click, OnButton},
          {"radio", UnitEvent::Click, OnRadio},
          {"list", UnitEvent::SelectionChanged, OnList}};
}

class HeadlessToolkitTest : public ::testing::Test {
 protected:
  // The hooks must be emptied before the load, which calls OnCreated. SetToolkit makes `tk` the
  // toolkit that free functions such as ReportRuntimeError reach.
  void SetUp() override {
    Log().clear();
    ButtonHook() = nullptr;
    RadioHook() = nullptr;
    CreatedHook() = nullptr;
    SetToolkit(&tk);
    tk.LoadStartWindow(TestWindow(), TestEvents());
  }
  // The hooks hold lambdas that capture this fixture, and the current toolkit is its member, so
  // both are dropped before the fixture is destroyed.
  void TearDown() override {
    SetToolkit(nullptr);
    RegisterExitRoutine(nullptr);
    ButtonHook() = nullptr;
    RadioHook() = nullptr;
    CreatedHook() = nullptr;
  }
  // Schedules an action that logs its name and the moment it ran.
  void Mark(std::int64_t time, const std::string& name) {
    // `name` is captured by value because the action runs after Mark has returned. The logged
    // moment is the time of dispatch, so an overdue action shows a later time than the one it was
    // scheduled for.
    tk.At(time, [this, name] { Log().push_back(name + "@" + std::to_string(tk.Now())); });
  }
  using Lines = std::vector<std::string>;

  // GoogleTest makes a new fixture object for each test, so each one starts with its clock at 0
  // and an empty schedule.
  HeadlessToolkit tk;
};

TEST_F(HeadlessToolkitTest, WaitsRunActionsInTimeOrderAtTheirMoments) {
  EXPECT_EQ(tk.Now(), 0);
  Mark(300, "c");
  Mark(100, "a1");
  Mark(200, "b");
  Mark(100, "a2");  // same moment: after a1, the order they were scheduled in
  Mark(250, "edge");
  tk.PumpingDelay(250);  // an action due at the very end of the wait runs in it
  EXPECT_EQ(Log(), (Lines{"a1@100", "a2@100", "b@200", "edge@250"}));
  EXPECT_EQ(tk.Now(), 250);
  // This wait covers 250 to 350, so "c", still queued for 300, runs inside it.
  tk.PumpingDelay(100);
  EXPECT_EQ(Log().back(), "c@300");
  EXPECT_EQ(tk.Now(), 350);
  tk.PumpingDelay(-10);  // a negative wait is no wait
  EXPECT_EQ(tk.Now(), 350);
  EXPECT_EQ(tk.PendingActions(), 0u);
}

TEST_F(HeadlessToolkitTest, AfterCountsFromNowAndPastMomentsRunAtTheNextDispatch) {
  // The sleep moves the clock to 1000 without dispatching, so After(50) falls due at 1050 while
  // the action at 10 is already overdue when it is scheduled.
  tk.SleepMs(1000);
  tk.After(50, [this] { Log().push_back("after@" + std::to_string(tk.Now())); });
  Mark(10, "past");
  // A wait of zero still dispatches what is due, but does not move the clock.
  tk.PumpingDelay(0);
  EXPECT_EQ(Log(), (Lines{"past@1000"}));
  tk.PumpingDelay(100);
  EXPECT_EQ(Log(), (Lines{"past@1000", "after@1050"}));
}

TEST_F(HeadlessToolkitTest, ActionsDueDuringASleepWaitForTheNextDispatch) {
  // Scheduled in reverse, so that the log shows sorting by due time and not by order of
  // scheduling.
  Mark(80, "second");
  Mark(30, "first");
  tk.SleepMs(200);
  tk.Advance(50);  // a slow request: no dispatch either
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(tk.Now(), 250);
  tk.SleepMs(-5);
  EXPECT_EQ(tk.Now(), 250);
  Mark(255, "third");
  tk.PumpingDelay(10);  // the overdue ones run at once, in time order, then the rest
  EXPECT_EQ(Log(), (Lines{"first@250", "second@250", "third@255"}));
  EXPECT_EQ(tk.Now(), 260);
}

TEST_F(HeadlessToolkitTest, ANestedWaitKeepsTheClockRunning) {
  ButtonHook() = [this] {
    Log().push_back("button@" + std::to_string(tk.Now()));
    tk.PumpingDelay(1000);
    Log().push_back("button done@" + std::to_string(tk.Now()));
  };
  RadioHook() = [this] {
    Log().push_back("radio@" + std::to_string(tk.Now()) + " depth " +
                    std::to_string(tk.HandlerDepth()));
    tk.PumpingDelay(300);
    Log().push_back("radio done@" + std::to_string(tk.Now()));
  };
  // The click on "radio" runs inside the button's wait and opens a wait of its own from 100 to
  // 400. The action at 200 is therefore dispatched at depth 2, the one at 500 at depth 1. The
  // button's wait still ends at 1000, since the nested wait uses up part of it and adds nothing.
  tk.At(100, [this] { tk.Click("radio"); });
  tk.At(200, [this] { Log().push_back("inner depth " + std::to_string(tk.HandlerDepth())); });
  tk.At(500, [this] { Log().push_back("outer depth " + std::to_string(tk.HandlerDepth())); });
  tk.Click("button");
  EXPECT_EQ(Log(), (Lines{"button@0", "radio@100 depth 2", "inner depth 2", "radio done@400",
                          "outer depth 1", "button done@1000"}));
  EXPECT_EQ(tk.HandlerDepth(), 0);
}

TEST_F(HeadlessToolkitTest, AnInnerWaitLongerThanTheOuterOneDelaysItsReturn) {
  ButtonHook() = [this] { tk.PumpingDelay(500); };
  tk.At(50, [this] { tk.Click("button"); });
  // This wait should end at 100, but the click at 50 keeps its handler busy until 550. The wait
  // can return only after that, and the clock does not go back.
  tk.PumpingDelay(100);
  EXPECT_EQ(tk.Now(), 550);
}

TEST_F(HeadlessToolkitTest, AnInfoBoxThatNothingClosesFailsInsteadOfHanging) {
  Mark(20, "meanwhile");  // runs in the box's loop; it does not close the box
  // Once "meanwhile" has run, the schedule is empty and nothing can close the box any more, which
  // is when it throws.
  try {
    tk.ShowInfoBox("\xd0\xc5\xcf\xa2");
    ADD_FAILURE() << "the box returned";
  } catch (const UnclosedInfoBox& box) {
    EXPECT_EQ(box.text, "\xd0\xc5\xcf\xa2");
  }
  EXPECT_EQ(Log(), (Lines{"meanwhile@20"}));
  ASSERT_EQ(tk.InfoBoxes().size(), 1u);
  EXPECT_EQ(tk.InfoBoxes()[0].time, 0);
  // The exception takes the box off the open ones, while its record in InfoBoxes stays.
  EXPECT_EQ(tk.OpenInfoBoxes(), 0);
}

TEST_F(HeadlessToolkitTest, AScheduledCloseEndsTheBox) {
  Mark(20, "inside");
  tk.At(50, [this] { Log().push_back("closed " + tk.CloseInfoBox()); });
  Mark(60, "later");
  // Opening the box at 5 and closing it at 50 shows that the recorded time is that of opening.
  tk.SleepMs(5);
  tk.ShowInfoBox("one");
  EXPECT_EQ(tk.Now(), 50);
  EXPECT_EQ(Log(), (Lines{"inside@20", "closed one"}));
  // "later" is due at 60, after the box has closed at 50, so it stays queued.
  EXPECT_EQ(tk.PendingActions(), 1u);
  ASSERT_EQ(tk.InfoBoxes().size(), 1u);
  EXPECT_EQ(tk.InfoBoxes()[0].time, 5);
  EXPECT_EQ(tk.CloseInfoBox(), "");  // none open any more
}

TEST_F(HeadlessToolkitTest, ThePolicyClosesEveryBoxAfterItsTime) {
  // The time counts from the opening of each box: the first is open from 0 to 300, the second from
  // 300 to 600. Each dispatches the actions due in its own span.
  tk.CloseInfoBoxesAfter(300);
  Mark(100, "inside");
  Mark(400, "outside");
  tk.ShowInfoBox("first");
  EXPECT_EQ(tk.Now(), 300);
  tk.ShowInfoBox("second");
  EXPECT_EQ(tk.Now(), 600);
  EXPECT_EQ(Log(), (Lines{"inside@100", "outside@400"}));
  ASSERT_EQ(tk.InfoBoxes().size(), 2u);
  EXPECT_EQ(tk.InfoBoxes()[0].text, "first");
  EXPECT_EQ(tk.InfoBoxes()[1].time, 300);
  // Zero closes a box without moving the clock.
  tk.CloseInfoBoxesAfter(0);
  tk.ShowInfoBox("at once");
  EXPECT_EQ(tk.Now(), 600);
  // A negative time switches the policy off, so with an empty schedule the next box throws again.
  tk.CloseInfoBoxesAfter(-1);
  EXPECT_THROW(tk.ShowInfoBox("unclosed"), UnclosedInfoBox);
}

TEST_F(HeadlessToolkitTest, ClosingTheBoxesClosesTheInnerOneFirst) {
  ButtonHook() = [this] {
    tk.ShowInfoBox("inner");
    Log().push_back("inner returned@" + std::to_string(tk.Now()));
  };
  // The click opens "inner" on top of "outer". The close at 20 ends only the inner box and lets
  // its handler go on; the outer one needs the close at 30.
  tk.At(10, [this] { tk.Click("button"); });
  tk.At(20, [this] { Log().push_back("closed " + tk.CloseInfoBox()); });
  tk.At(30, [this] { Log().push_back("closed " + tk.CloseInfoBox()); });
  tk.ShowInfoBox("outer");
  EXPECT_EQ(Log(), (Lines{"closed inner", "inner returned@20", "closed outer"}));
  EXPECT_EQ(tk.Now(), 30);
}

TEST_F(HeadlessToolkitTest, ClosingTheWindowEndsTheWaitAtOnce) {
  tk.SetContent("multi", "log");
  tk.At(100, [this] { tk.CloseWindow(); });
  Mark(200, "after close");
  tk.PumpingDelay(10000);
  EXPECT_EQ(tk.Now(), 100);
  EXPECT_TRUE(tk.WindowClosing());
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(tk.PendingActions(), 1u);  // left in the queue
  // After closing, the ordinary reads give empty text, so the test has to ask StoredContent for
  // what the field last held.
  EXPECT_EQ(tk.Content("multi"), "");
  EXPECT_EQ(tk.WindowTitle(), "");
  EXPECT_EQ(tk.StoredContent("multi"), "log");
  tk.AppendEditText("multi", "more");  // ignored
  EXPECT_EQ(tk.StoredContent("multi"), "log");
  EXPECT_FALSE(tk.Shown("multi"));
  tk.ShowInfoBox("after close");  // no window: recorded, returns at once
  EXPECT_EQ(tk.InfoBoxes().size(), 1u);
  tk.Click("button");   // no window to click on
  tk.RunMessageLoop();  // closed: returns at once
  EXPECT_EQ(tk.Now(), 100);
  EXPECT_EQ(tk.PendingActions(), 1u);
}

TEST_F(HeadlessToolkitTest, ClosingTheWindowEndsAnOpenBox) {
  // Closing the window counts as an end of the box, so ShowInfoBox returns normally here and does
  // not throw UnclosedInfoBox.
  tk.At(40, [this] { tk.CloseWindow(); });
  tk.ShowInfoBox("box");
  EXPECT_EQ(tk.Now(), 40);
  EXPECT_EQ(tk.OpenInfoBoxes(), 0);
}

TEST_F(HeadlessToolkitTest, TheMessageLoopReturnsOnceTheHandlersHaveUnwound) {
  ButtonHook() = [this] {
    Log().push_back("run@" + std::to_string(tk.Now()));
    tk.PumpingDelay(5000);
    Log().push_back(std::string(tk.WindowClosing() ? "closing" : "open") + "@" +
                    std::to_string(tk.Now()));
    // The window is already closing, so this second wait returns at once and the handler finishes
    // at 300, before the action at 400 is due.
    tk.PumpingDelay(5000);
    Log().push_back("unwound@" + std::to_string(tk.Now()));
  };
  tk.At(10, [this] { tk.Click("button"); });
  tk.At(300, [this] { tk.CloseWindow(); });
  Mark(400, "never");
  tk.RunMessageLoop();
  EXPECT_EQ(Log(), (Lines{"run@10", "closing@300", "unwound@300"}));
  EXPECT_EQ(tk.HandlerDepth(), 0);
}

TEST_F(HeadlessToolkitTest, TheMessageLoopReturnsWhenNoActionIsLeft) {
  Mark(10, "a");
  Mark(20, "b");
  tk.RunMessageLoop();
  EXPECT_EQ(Log(), (Lines{"a@10", "b@20"}));
  // Tells the two reasons for the loop's return apart: here the schedule ran empty and the window
  // is still open.
  EXPECT_FALSE(tk.WindowClosing());
}

TEST_F(HeadlessToolkitTest, AFatalErrorThrowsWithoutRunningTheExitRoutine) {
  // A lambda without captures can reach this flag only because it is static. Being static, it also
  // keeps its value when the test is repeated in one process, so it is reset below.
  static bool exitRoutineRan;
  exitRoutineRan = false;
  RegisterExitRoutine([] { exitRoutineRan = true; });
  try {
    ReportRuntimeError(kErrorIndexBelowOne);
    ADD_FAILURE() << "returned";
  } catch (const FatalExit& exit) {
    // "运行时出错!" CR LF CR LF "错误代码：4" CR LF CR LF "错误信息：数组成员引用下标必须大于等于1"
    // CR LF
    EXPECT_EQ(exit.report,
              "\xd4\xcb\xd0\xd0\xca\xb1\xb3\xf6\xb4\xed\x21\x0d\x0a\x0d\x0a\xb4\xed\xce\xf3\xb4\xfa"
              "\xc2\xeb\xa3\xba\x34\x0d\x0a\x0d\x0a\xb4\xed\xce\xf3\xd0\xc5\xcf\xa2\xa3\xba\xca\xfd"
              "\xd7\xe9\xb3\xc9\xd4\xb1\xd2\xfd\xd3\xc3\xcf\xc2\xb1\xea\xb1\xd8\xd0\xeb\xb4\xf3\xd3"
              "\xda\xb5\xc8\xd3\xda\x31\x0d\x0a");
  }
  EXPECT_FALSE(exitRoutineRan);
  // The report is recorded as well as carried by the exception.
  ASSERT_EQ(tk.FatalReports().size(), 1u);
}

TEST_F(HeadlessToolkitTest, CreatedRunsBeforeTheWindowIsShown) {
  Mark(50, "during creation");
  CreatedHook() = [this] {
    Log().push_back(tk.WindowShown() ? "shown" : "hidden");
    tk.PumpingDelay(100);
  };
  // SetUp has loaded the window once with an empty hook; this second load runs the hook set above.
  // The schedule survives the load, so the action at 50 runs in the handler's wait.
  tk.LoadStartWindow(TestWindow(), TestEvents());
  EXPECT_EQ(Log(), (Lines{"hidden", "during creation@50"}));
  EXPECT_TRUE(tk.WindowShown());
  EXPECT_FALSE(tk.WindowClosing());
}

TEST_F(HeadlessToolkitTest, ABrokenDescriptionIsRefused) {
  WindowSpec twice = TestWindow();
  // The name alone must be unique; a different kind does not help.
  twice.units.push_back(Unit("multi", UnitKind::Label));
  EXPECT_THROW(tk.LoadStartWindow(twice, {}), std::logic_error);
  WindowSpec orphan = TestWindow();
  orphan.units.push_back(Unit("orphan", UnitKind::Label, "nowhere"));
  EXPECT_THROW(tk.LoadStartWindow(orphan, {}), std::logic_error);
  WindowSpec badPage = TestWindow();
  // "pages" has the pages 0 and 1, so 2 is one past the last.
  badPage.units.push_back(Unit("badPage", UnitKind::Label, "pages", 2));
  EXPECT_THROW(tk.LoadStartWindow(badPage, {}), std::logic_error);
  WindowSpec pageOfGroup = TestWindow();
  // A group box has no pages, so even page 0 is refused; "onPage1" lies in the same box with page
  // -1.
  pageOfGroup.units.push_back(Unit("pageOfGroup", UnitKind::Label, "box", 0));
  EXPECT_THROW(tk.LoadStartWindow(pageOfGroup, {}), std::logic_error);
}

TEST_F(HeadlessToolkitTest, UnknownUnitsAndWrongActionsAreTestMistakes) {
  EXPECT_THROW(tk.Content("nosuch"), std::logic_error);
  EXPECT_THROW(tk.Click("nosuch"), std::logic_error);
  EXPECT_THROW(tk.Type("button", "x"), std::logic_error);
  EXPECT_THROW(tk.UserSelectListItem("list", 0), std::logic_error);  // no items yet
  EXPECT_THROW(tk.UserSelectListItem("combo", 0), std::logic_error);
  // The combo box has the items 0 to 2. A user cannot pick item 3, so this throws, whereas
  // SetCurrentSelection with a bad index just clears the selection.
  EXPECT_THROW(tk.UserChooseComboItem("combo", 3), std::logic_error);
  // A toolkit that never loaded a window throws, unlike one whose window was closed, where the
  // same two calls do nothing.
  HeadlessToolkit empty;
  EXPECT_THROW(empty.Click("button"), std::logic_error);
  EXPECT_THROW(empty.RunMessageLoop(), std::logic_error);
}

TEST_F(HeadlessToolkitTest, ShownFollowsContainersAndPages) {
  EXPECT_TRUE(tk.Shown("viewer"));
  EXPECT_FALSE(tk.Shown("onPage1"));
  tk.SetCurrentPage("pages", 1);
  EXPECT_TRUE(tk.Shown("onPage1"));
  EXPECT_FALSE(tk.Shown("viewer"));
  tk.SetVisible("box", false);
  EXPECT_FALSE(tk.Shown("onPage1"));
  EXPECT_TRUE(tk.Visible("onPage1"));  // its own flag
  tk.SetCurrentPage("pages", 2);       // no such page
  EXPECT_EQ(tk.CurrentPage("pages"), 1);
}

TEST_F(HeadlessToolkitTest, TypeReplacesAndTypeAtEndAppends) {
  // `replaced` is the content after Type, `appended` the content after TypeAtEnd, both starting
  // from `before`.
  struct Case {
    const char* unit;
    Text before, keys, replaced, appended;
  };
  // In the multi-line field CR, LF and CR LF each end up as one CR LF; the single-line field drops
  // them. The digits field filters characters and does not check for a valid number: "a-1b2" gives
  // "-12", and after "5" it gives "5-12". A two-byte GBK character is dropped whole there.
  const std::vector<Case> cases = {
      {"multi", "x", "a\nb", "a\r\nb", "xa\r\nb"},
      {"multi", "", "a\r\nb\rc", "a\r\nb\r\nc", "a\r\nb\r\nc"},
      {"single", "x", "a\nb\r\n", "ab", "xab"},
      {"digits", "5", "a-1b2", "-12", "5-12"},
      {"digits", "5", "abc", "", "5"},
      {"digits", "",
       "\xba\xba"
       "7",
       "7", "7"},
      {"single", "", "\xba\xba\xd7\xd6", "\xba\xba\xd7\xd6", "\xba\xba\xd7\xd6"},
  };
  for (const Case& c : cases) {
    tk.SetContent(c.unit, c.before);
    tk.Type(c.unit, c.keys);
    EXPECT_EQ(tk.Content(c.unit), c.replaced) << c.unit << " keys " << c.keys;
    // Type has replaced the content, so it is set back before the second half.
    tk.SetContent(c.unit, c.before);
    tk.TypeAtEnd(c.unit, c.keys);
    EXPECT_EQ(tk.Content(c.unit), c.appended) << c.unit << " keys " << c.keys;
  }
}

TEST_F(HeadlessToolkitTest, ComboEditingAndChoosing) {
  tk.UserChooseComboItem("combo", 1);
  EXPECT_EQ(tk.CurrentSelection("combo"), 1);
  EXPECT_EQ(tk.Content("combo"), "b");
  tk.Type("combo", "typed");  // an edited field leaves no item selected
  EXPECT_EQ(tk.CurrentSelection("combo"), -1);
  EXPECT_EQ(tk.Content("combo"), "typed");
  EXPECT_EQ(tk.ComboItemText("combo", 3), "");  // nothing typed becomes an item
  // Item 2 is the empty one: the typed text gives way to "", and the selection is still 2.
  tk.SetCurrentSelection("combo", 2);
  EXPECT_EQ(tk.CurrentSelection("combo"), 2);
  EXPECT_EQ(tk.Content("combo"), "");
  tk.SetCurrentSelection("combo", 7);
  EXPECT_EQ(tk.CurrentSelection("combo"), -1);
}

TEST_F(HeadlessToolkitTest, AListSelectionRaisesItsEventOnlyWhenItChanges) {
  tk.ListBoxAddItem("list", "a");
  tk.ListBoxAddItem("list", "b");
  tk.UserSelectListItem("list", 1);
  tk.UserSelectListItem("list", 1);
  // Three picks raise two events, because the second one chose the item that was already selected.
  tk.UserSelectListItem("list", 0);
  EXPECT_EQ(Log(), (Lines{"list", "list"}));
  using Raised = std::vector<std::pair<Text, UnitEvent>>;
  // Created comes from the load in SetUp. Adding the items by program has raised nothing.
  EXPECT_EQ(tk.RaisedEvents(), (Raised{{"", UnitEvent::Created},
                                       {"list", UnitEvent::SelectionChanged},
                                       {"list", UnitEvent::SelectionChanged}}));
}

TEST_F(HeadlessToolkitTest, ViewersAndLinks) {
  EXPECT_EQ(tk.ViewerAddress("viewer"), "");
  tk.ViewerNavigate("viewer", "http://a.example/login");
  tk.ViewerNavigate("viewer", "/tmp/x.htm");
  EXPECT_EQ(tk.ViewerAddress("viewer"), "/tmp/x.htm");
  tk.SetViewerAddress("viewer", "http://a.example/home");  // the browser moved by itself
  EXPECT_EQ(tk.ViewerAddress("viewer"), "http://a.example/home");
  // Navigations keeps only what the program asked for, so the address set by SetViewerAddress is
  // absent.
  EXPECT_EQ(tk.Navigations("viewer"), (std::vector<Text>{"http://a.example/login", "/tmp/x.htm"}));
  tk.Click("link");
  EXPECT_EQ(tk.OpenedLinks(), std::vector<Text>{"http://maker.example"});
  EXPECT_EQ(tk.RaisedEvents().size(), 1u);  // the window's creation only
}

TEST_F(HeadlessToolkitTest, BuiltUnitsListTheDescription) {
  std::vector<BuiltUnit> units = tk.BuiltUnits();
  ASSERT_EQ(units.size(), TestWindow().units.size());
  EXPECT_EQ(units[1].name, "box");
  EXPECT_EQ(units[1].container, "pages");
  EXPECT_EQ(units[1].page, 1);
  EXPECT_EQ(units.back().name, "viewer");
  EXPECT_EQ(units.back().kind, UnitKind::HtmlViewer);
  EXPECT_EQ(units.back().left, -768);
  EXPECT_EQ(units.back().width, 1152);
}

}  // namespace
}  // namespace kes::headless
