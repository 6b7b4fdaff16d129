#pragma once
// What the tool relies on of a window toolkit, checked the same way on every toolkit.
//
// Include this header from exactly ONE .cpp of a test binary (the TEST_P bodies live here)
// and instantiate it there with a factory of drivers for that toolkit:
//
//   INSTANTIATE_TEST_SUITE_P(Headless, ToolkitContract,
//       ::testing::Values(kes::contract::ContractParam{"Headless", [] { return Make(); }}),
//       kes::contract::ParamName);
//
// Every test makes a fresh driver, builds the contract window (ContractWindow) with the
// contract bindings (ContractEvents) and drives it. Texts are GBK, spelt as bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit.h"
#include "platform/window_description.h"
#include "tests/support/hex.h"

namespace kes::contract {

// The user's side of a toolkit. User actions return after the events they raise have been
// handled (the handler has run to its end, or to a wait of its own that dispatched the rest).
class ToolkitDriver {
 public:
  virtual ~ToolkitDriver() = default;
  // The toolkit under test; build() also makes it the current one (SetToolkit).
  virtual Toolkit& toolkit() = 0;
  // Creates the window through LoadStartWindow; called once per driver.
  virtual void build(const WindowSpec& window, const std::vector<EventBinding>& events) = 0;
  // A click with the mouse.
  virtual void click(UnitName unit) = 0;
  // Keystrokes into an edit box with the caret at the end of its content. `keys` is GBK;
  // '\n' stands for the Enter key.
  virtual void type(UnitName unit, const Text& keys) = 0;
  // A click on item `index` of a list box.
  virtual void userSelect(UnitName unit, int index) = 0;
  // Choosing item `index` from a combo box's drop-down list.
  virtual void chooseCombo(UnitName unit, int index) = 0;
  // The user closes the main window.
  virtual void close() = 0;
  // The user closes the message box that is open; gives its text (GBK; empty when none is).
  virtual Text closeInfoBox() = 0;
  // Whether a radio box shows as checked.
  virtual bool checked(UnitName unit) = 0;
  // Runs `action` once, at the first moment the toolkit dispatches events `ms` or more
  // milliseconds from now (inside a PumpingDelay or a message box, never inside a SleepMs).
  virtual void schedule(int ms, std::function<void()> action) = 0;
};

struct ContractParam {
  std::string name;
  std::function<std::unique_ptr<ToolkitDriver>()> make;
};

// Test listings name the toolkit instead of dumping the parameter's bytes.
inline void PrintTo(const ContractParam& param, std::ostream* os) {
  *os << param.name;
}

inline std::string ParamName(const ::testing::TestParamInfo<ContractParam>& info) {
  return info.param.name;
}

using kes::test::Hex;

// ---------------------------------------------------------------------------------------------
// The contract window

// GBK names and items, spelt as bytes.
inline const Text kGbkEditName =
    "\xb1\xe0\xbc\xad\xbf\xf2"
    "1";  // 编辑框1
inline const Text kGbkComboName =
    "\xd7\xe9\xba\xcf\xbf\xf2"
    "1";  // 组合框1
inline const std::vector<Text> kComboItems = {
    "\xb0\xb4\xcf\xfa\xc1\xbf\xd3\xc9\xb8\xdf\xb5\xbd\xb5\xd7",  // 按销量由高到底
    "\xb0\xb4\xd3\xb6\xbd\xf0\xb1\xc8\xc2\xca\xd3\xc9\xb8\xdf\xb5\xbd\xb5\xd7",  // 按佣金比率由高到底
    "30\xcc\xec\xd6\xa7\xb3\xf6\xd3\xb6\xbd\xf0\xd3\xc9\xb8\xdf\xb5\xbd\xb5\xd7",  // 30天支出佣金由高到底
    ""};
inline const Text kChinese = "\xba\xba\xd7\xd6";  // 汉字

inline WindowSpec ContractWindow() {
  WindowSpec w;
  w.title = "Kestrova2.0";
  w.outerWidth = 754;
  w.outerHeight = 629;
  w.clientWidth = 748;
  w.clientHeight = 600;
  auto add = [&w](const Text& name, UnitKind kind, const Text& container, int page, int left,
                  int top, int width, int height) -> UnitSpec& {
    UnitSpec u;
    u.name = name;
    u.kind = kind;
    u.container = container;
    u.page = page;
    u.left = left;
    u.top = top;
    u.width = width;
    u.height = height;
    u.tabStop = kind == UnitKind::EditBox || kind == UnitKind::Button ||
                kind == UnitKind::RadioBox || kind == UnitKind::ListBox ||
                kind == UnitKind::ComboBox || kind == UnitKind::ListView ||
                kind == UnitKind::HtmlViewer;
    w.units.push_back(u);
    return w.units.back();
  };
  add("tabs", UnitKind::Tab, "", -1, 0, 8, 736, 560).items = {"first"};
  add("group", UnitKind::GroupBox, "tabs", 0, 8, 32, 300, 400).text = "group";
  add("multi", UnitKind::EditBox, "group", -1, 8, 16, 280, 60).multiLine = true;
  add(kGbkEditName, UnitKind::EditBox, "group", -1, 8, 80, 280, 24);
  add("single", UnitKind::EditBox, "group", -1, 8, 110, 120, 24).text = "htm";
  add("digits", UnitKind::EditBox, "group", -1, 140, 110, 48, 25).digitsOnly = true;
  add(kGbkComboName, UnitKind::ComboBox, "group", -1, 8, 140, 200, 20).items = kComboItems;
  add("list", UnitKind::ListBox, "group", -1, 8, 170, 200, 60);
  add("button", UnitKind::Button, "group", -1, 8, 240, 100, 30).text = "button";
  add("quiet", UnitKind::Button, "group", -1, 120, 240, 100, 30).text = "quiet";
  add("label", UnitKind::Label, "group", -1, 8, 280, 100, 16).text = "label";
  add("radios", UnitKind::GroupBox, "tabs", 0, 320, 32, 400, 520);
  add("radio1", UnitKind::RadioBox, "radios", -1, 16, 16, 80, 24).text = "one";
  add("radio2", UnitKind::RadioBox, "radios", -1, 100, 16, 80, 24).text = "two";
  add("radio3", UnitKind::RadioBox, "radios", -1, 184, 16, 80, 24).text = "three";
  add("items", UnitKind::ListView, "radios", -1, 300, 16, 48, 32);
  w.units.back().visible = false;
  w.units.back().items = {"c1", "c2", "c3"};
  w.units.back().columnWidths = {100, 100, 50};
  UnitSpec& pages = add("pages", UnitKind::Tab, "radios", -1, 8, 56, 380, 450);
  pages.items = {"0", "1", "2", "3", "4"};
  pages.showTabStrip = false;
  add("viewer", UnitKind::HtmlViewer, "pages", 0, 0, 0, 370, 400);
  add("onPage3", UnitKind::Label, "pages", 3, 8, 8, 100, 16).text = "page 3";
  add("otherRadios", UnitKind::GroupBox, "", -1, 0, 570, 300, 28);
  add("radioOther", UnitKind::RadioBox, "otherRadios", -1, 8, 4, 80, 20).text = "other";
  add("hidden", UnitKind::Label, "", -1, 184, 39, 464, 15).text = "hidden";
  w.units.back().visible = false;
  return w;
}

// What the bound handlers saw, in order.
inline std::vector<std::string>& EventLog() {
  static std::vector<std::string> log;
  return log;
}
// Extra work for the button's handler, after it has logged "button".
inline std::function<void()>& ButtonHook() {
  static std::function<void()> hook;
  return hook;
}
inline std::function<void()>& Radio1Hook() {
  static std::function<void()> hook;
  return hook;
}

inline void OnButton() {
  EventLog().push_back("button");
  if (ButtonHook()) ButtonHook()();
  EventLog().push_back("button done");
}
inline void OnRadio1() {
  EventLog().push_back("radio1");
  if (Radio1Hook()) Radio1Hook()();
}
inline void OnRadio2() {
  EventLog().push_back("radio2");
}
inline void OnRadio3() {
  EventLog().push_back("radio3");
}
inline void OnList() {
  EventLog().push_back("list");
}
inline void OnCreated() {
  EventLog().push_back("created");
}

inline std::vector<EventBinding> ContractEvents() {
  return {
      {Text(), UnitEvent::Created, OnCreated}, {"button", UnitEvent::Click, OnButton},
      {"radio1", UnitEvent::Click, OnRadio1},  {"radio2", UnitEvent::Click, OnRadio2},
      {"radio3", UnitEvent::Click, OnRadio3},  {"list", UnitEvent::SelectionChanged, OnList},
  };
}

// ---------------------------------------------------------------------------------------------
// The suite

class ToolkitContract : public ::testing::TestWithParam<ContractParam> {
 protected:
  void SetUp() override {
    EventLog().clear();
    ButtonHook() = nullptr;
    Radio1Hook() = nullptr;
    driver = GetParam().make();
    driver->build(ContractWindow(), ContractEvents());
    ASSERT_EQ(EventLog(), std::vector<std::string>{"created"});
    EventLog().clear();
  }
  void TearDown() override {
    ButtonHook() = nullptr;
    Radio1Hook() = nullptr;
    driver.reset();
  }
  Toolkit& tk() { return driver->toolkit(); }
  std::vector<std::string> Logged() const { return EventLog(); }

  std::unique_ptr<ToolkitDriver> driver;
};

using Log = std::vector<std::string>;

TEST_P(ToolkitContract, ContentReadsBackByteForByte) {
  const std::vector<std::pair<const char*, Text>> cases = {
      {"empty", ""},
      {"plain", "abc"},
      {"CR LF lines", "a\r\nb\r\n"},
      {"LF-only lines", "a\nb\n\nc"},
      {"CR-only lines", "a\rb\r"},
      {"mixed breaks", "\n\r\r\n\n\r"},
      {"GBK text", kChinese + "\r\n" + kComboItems[2]},
      {"bytes that do not convert", "\xff\xfe"},
      {"lead byte at the end", "a\x81"},
      {"lead byte with a bad trail", "\xa1\x20x"},
      {"euro sign byte", "\x80"},
      {"tab and blanks", " \t x \t "},
      {"long line", std::string(40000, 'x')},
  };
  for (const Text& box : {Text("multi"), kGbkEditName, Text("single")}) {
    for (const auto& [what, text] : cases) {
      tk().SetContent(box, text);
      EXPECT_EQ(Hex(tk().Content(box)), Hex(text)) << what << " in " << Hex(box);
    }
  }
  EXPECT_EQ(Logged(), Log{});
}

TEST_P(ToolkitContract, InitialContentsComeFromTheDescription) {
  EXPECT_EQ(tk().Content("single"), "htm");
  EXPECT_EQ(tk().Content("multi"), "");
  EXPECT_EQ(tk().WindowTitle(), "Kestrova2.0");
}

TEST_P(ToolkitContract, AppendContinuesTheLastLine) {
  tk().SetContent("multi", "line");
  tk().AppendEditText("multi", " one");
  tk().AppendEditText("multi", "\r\ntwo");
  tk().AppendEditText("multi", "");
  tk().AppendEditText("multi", "\nthree\r");
  tk().AppendEditText("multi", kChinese + "\xff");
  EXPECT_EQ(Hex(tk().Content("multi")), Hex("line one\r\ntwo\nthree\r" + kChinese + "\xff"));

  tk().SetContent("multi", "");
  tk().AppendEditText("multi", "a\r\n");
  tk().AppendEditText("multi", "b");
  EXPECT_EQ(Hex(tk().Content("multi")), Hex("a\r\nb"));
  EXPECT_EQ(Logged(), Log{});
}

TEST_P(ToolkitContract, AppendAfterTheUserTyped) {
  driver->type("multi", "ab");
  tk().AppendEditText("multi", "c\r\n");
  tk().AppendEditText("multi", "d");
  EXPECT_EQ(Hex(tk().Content("multi")), Hex("abc\r\nd"));
}

TEST_P(ToolkitContract, ComboSelection) {
  EXPECT_EQ(tk().CurrentSelection(kGbkComboName), -1);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Hex(tk().ComboItemText(kGbkComboName, i)), Hex(kComboItems[i])) << i;
  EXPECT_EQ(tk().ComboItemText(kGbkComboName, 4), "");
  EXPECT_EQ(tk().ComboItemText(kGbkComboName, -1), "");

  tk().SetCurrentSelection(kGbkComboName, 1);
  EXPECT_EQ(tk().CurrentSelection(kGbkComboName), 1);
  driver->chooseCombo(kGbkComboName, 3);  // the empty fourth item
  EXPECT_EQ(tk().CurrentSelection(kGbkComboName), 3);
  driver->chooseCombo(kGbkComboName, 0);
  EXPECT_EQ(tk().CurrentSelection(kGbkComboName), 0);
  tk().SetCurrentSelection(kGbkComboName, -1);
  EXPECT_EQ(tk().CurrentSelection(kGbkComboName), -1);
  // The items stay as they were: nothing chosen or set is added as an item.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Hex(tk().ComboItemText(kGbkComboName, i)), Hex(kComboItems[i]));
  EXPECT_EQ(tk().ComboItemText(kGbkComboName, 4), "");
  EXPECT_EQ(Logged(), Log{});
}

TEST_P(ToolkitContract, ListBoxSelectionRaisesOnlyForTheUser) {
  EXPECT_EQ(tk().CurrentSelection("list"), -1);
  EXPECT_EQ(tk().ListBoxItemText("list", 0), "");
  tk().ListBoxAddItem("list", "b");
  tk().ListBoxAddItem("list", kChinese);
  tk().ListBoxAddItem("list", "a");
  // Kept in the order added, not sorted.
  EXPECT_EQ(tk().ListBoxItemText("list", 0), "b");
  EXPECT_EQ(Hex(tk().ListBoxItemText("list", 1)), Hex(kChinese));
  EXPECT_EQ(tk().ListBoxItemText("list", 2), "a");
  EXPECT_EQ(tk().ListBoxItemText("list", 3), "");
  EXPECT_EQ(tk().ListBoxItemText("list", -1), "");
  EXPECT_EQ(tk().CurrentSelection("list"), -1);

  tk().ListBoxSelect("list", 1);
  EXPECT_EQ(tk().CurrentSelection("list"), 1);
  tk().ListBoxSelect("list", 3);  // no such item: nothing changes
  EXPECT_EQ(tk().CurrentSelection("list"), 1);
  tk().ListBoxSelect("list", -1);
  EXPECT_EQ(tk().CurrentSelection("list"), 1);
  tk().ListBoxSelect("list", 0);
  EXPECT_EQ(tk().CurrentSelection("list"), 0);
  EXPECT_EQ(Logged(), Log{});

  driver->userSelect("list", 2);
  EXPECT_EQ(tk().CurrentSelection("list"), 2);
  EXPECT_EQ(Logged(), Log{"list"});
  driver->userSelect("list", 1);
  EXPECT_EQ(tk().CurrentSelection("list"), 1);
  EXPECT_EQ(Logged(), (Log{"list", "list"}));
}

TEST_P(ToolkitContract, RadioBoxesRaiseTheirClickEveryTime) {
  for (const char* radio : {"radio1", "radio2", "radio3", "radioOther"})
    EXPECT_FALSE(driver->checked(radio)) << radio;
  driver->click("radio1");
  EXPECT_TRUE(driver->checked("radio1"));
  driver->click("radio1");  // already checked: raised again
  driver->click("radio2");
  EXPECT_FALSE(driver->checked("radio1"));
  EXPECT_TRUE(driver->checked("radio2"));
  driver->click("radioOther");  // another container, another group
  EXPECT_TRUE(driver->checked("radio2"));
  EXPECT_TRUE(driver->checked("radioOther"));
  driver->click("radio3");
  EXPECT_FALSE(driver->checked("radio2"));
  EXPECT_TRUE(driver->checked("radio3"));
  EXPECT_TRUE(driver->checked("radioOther"));
  EXPECT_EQ(Logged(), (Log{"radio1", "radio1", "radio2", "radio3"}));
}

TEST_P(ToolkitContract, OnlyBoundUnitsRaiseClicks) {
  driver->click("button");
  driver->click("quiet");
  driver->click("label");
  driver->click("button");
  EXPECT_EQ(Logged(), (Log{"button", "button done", "button", "button done"}));
}

TEST_P(ToolkitContract, CodeChangesRaiseNoEvent) {
  tk().SetContent("multi", "x");
  tk().AppendEditText("multi", "y");
  tk().SetCurrentSelection(kGbkComboName, 2);
  tk().ListBoxAddItem("list", "a");
  tk().ListBoxSelect("list", 0);
  tk().SetCurrentPage("pages", 2);
  tk().SetVisible("hidden", true);
  tk().ListViewInsertRow("items");
  tk().ListViewSetCell("items", 0, 0, "c");
  EXPECT_EQ(Logged(), Log{});
}

TEST_P(ToolkitContract, PageSwitching) {
  EXPECT_EQ(tk().CurrentPage("pages"), 0);
  EXPECT_EQ(tk().CurrentPage("tabs"), 0);
  for (int page : {4, 3, 0, 2, 1}) {
    tk().SetCurrentPage("pages", page);
    EXPECT_EQ(tk().CurrentPage("pages"), page);
  }
  EXPECT_EQ(tk().CurrentPage("tabs"), 0);
}

TEST_P(ToolkitContract, Visibility) {
  EXPECT_FALSE(tk().Visible("hidden"));
  EXPECT_FALSE(tk().Visible("items"));
  EXPECT_TRUE(tk().Visible("tabs"));
  tk().SetVisible("hidden", true);
  EXPECT_TRUE(tk().Visible("hidden"));
  tk().SetVisible("hidden", false);
  EXPECT_FALSE(tk().Visible("hidden"));
}

TEST_P(ToolkitContract, ListViewCells) {
  EXPECT_EQ(tk().ListViewRowCount("items"), 0);
  EXPECT_EQ(tk().ListViewGetCell("items", 0, 0), "");
  EXPECT_EQ(tk().ListViewInsertRow("items"), 0);
  EXPECT_EQ(tk().ListViewInsertRow("items"), 1);
  EXPECT_EQ(tk().ListViewRowCount("items"), 2);
  tk().ListViewSetCell("items", 0, 0, "http://example.com/item?id=1&x=2");
  tk().ListViewSetCell("items", 0, 2, "seller");
  tk().ListViewSetCell("items", 1, 1, kChinese + "\xff" + "\r\n");
  EXPECT_EQ(tk().ListViewGetCell("items", 0, 0), "http://example.com/item?id=1&x=2");
  EXPECT_EQ(tk().ListViewGetCell("items", 0, 1), "");  // never set
  EXPECT_EQ(tk().ListViewGetCell("items", 0, 2), "seller");
  EXPECT_EQ(Hex(tk().ListViewGetCell("items", 1, 1)), Hex(kChinese + "\xff" + "\r\n"));
  EXPECT_EQ(tk().ListViewGetCell("items", 2, 0), "");   // missing row
  EXPECT_EQ(tk().ListViewGetCell("items", -1, 0), "");  // missing row
  EXPECT_EQ(tk().ListViewGetCell("items", 0, 3), "");   // missing column
  tk().ListViewSetCell("items", 0, 0, "");
  EXPECT_EQ(tk().ListViewGetCell("items", 0, 0), "");
  tk().ListViewClear("items");
  EXPECT_EQ(tk().ListViewRowCount("items"), 0);
  EXPECT_EQ(tk().ListViewGetCell("items", 0, 2), "");
  EXPECT_EQ(tk().ListViewInsertRow("items"), 0);
  EXPECT_EQ(tk().ListViewGetCell("items", 0, 2), "");  // a new row starts empty
}

TEST_P(ToolkitContract, TypingFollowsTheBoxKind) {
  driver->type("digits", "abc");
  EXPECT_EQ(tk().Content("digits"), "");
  driver->type("digits", "-12");
  EXPECT_EQ(tk().Content("digits"), "-12");
  driver->type("digits", "x3.4 ");
  EXPECT_EQ(tk().Content("digits"), "-1234");
  driver->type("digits", kChinese);
  EXPECT_EQ(tk().Content("digits"), "-1234");

  driver->type("multi", "k1\nk2\n");  // Enter starts a new line: CR LF
  EXPECT_EQ(Hex(tk().Content("multi")), Hex("k1\r\nk2\r\n"));
  driver->type("single", "x\ny");  // Enter adds no line break to a single-line box
  EXPECT_EQ(tk().Content("single"), "htmxy");
  driver->type(kGbkEditName, kChinese);
  EXPECT_EQ(Hex(tk().Content(kGbkEditName)), Hex(kChinese));
  EXPECT_EQ(Logged(), Log{});
}

TEST_P(ToolkitContract, ViewersStartBlank) {
  EXPECT_EQ(tk().ViewerAddress("viewer"), "");
}

TEST_P(ToolkitContract, WaitsDispatchAndSleepsDoNot) {
  ButtonHook() = [this] {
    driver->schedule(20, [this] { driver->click("radio1"); });
    tk().SleepMs(60);
    EventLog().push_back("slept");
    tk().PumpingDelay(100);
    EventLog().push_back("waited");
  };
  driver->click("button");
  EXPECT_EQ(Logged(), (Log{"button", "slept", "radio1", "waited", "button done"}));
  EXPECT_TRUE(driver->checked("radio1"));
}

TEST_P(ToolkitContract, HandlerRunsInsideAnotherHandlersWait) {
  ButtonHook() = [this] {
    driver->schedule(10, [this] { driver->click("radio1"); });
    tk().PumpingDelay(200);
  };
  Radio1Hook() = [this] {
    tk().PumpingDelay(20);  // a nested wait
    EventLog().push_back("radio1 waited");
  };
  driver->click("button");
  EXPECT_EQ(Logged(), (Log{"button", "radio1", "radio1 waited", "button done"}));
}

TEST_P(ToolkitContract, InfoBoxReturnsWhenTheUserClosesIt) {
  Text closedText = "none";
  ButtonHook() = [this, &closedText] {
    driver->schedule(30, [this, &closedText] {
      EventLog().push_back("closing box");
      closedText = driver->closeInfoBox();
    });
    tk().ShowInfoBox(kChinese + "\r\n" + "x");
    EventLog().push_back("box closed");
  };
  driver->click("button");
  EXPECT_EQ(Hex(closedText), Hex(kChinese + "\r\n" + "x"));
  EXPECT_EQ(Logged(), (Log{"button", "closing box", "box closed", "button done"}));
}

TEST_P(ToolkitContract, ClosingDuringAWaitEndsTheWait) {
  tk().SetContent("multi", "kept");
  tk().SetCurrentSelection(kGbkComboName, 1);
  bool closingBefore = true;
  ButtonHook() = [this, &closingBefore] {
    closingBefore = tk().WindowClosing();
    driver->schedule(30, [this] { driver->close(); });
    tk().PumpingDelay(60000);  // returns once the window is closed
    EventLog().push_back(tk().WindowClosing() ? "closing" : "not closing");
    // The handler goes on; the units read empty and ignore writes.
    tk().SetContent("multi", "ignored");
    EventLog().push_back("content=" + tk().Content("multi"));
    EventLog().push_back("selection=" + std::to_string(tk().CurrentSelection(kGbkComboName)));
    tk().PumpingDelay(60000);  // returns at once
    EventLog().push_back("second wait");
  };
  driver->click("button");
  EXPECT_FALSE(closingBefore);
  EXPECT_EQ(Logged(),
            (Log{"button", "closing", "content=", "selection=-1", "second wait", "button done"}));
  EXPECT_TRUE(tk().WindowClosing());
}

TEST_P(ToolkitContract, ClosingOutsideAHandler) {
  EXPECT_FALSE(tk().WindowClosing());
  driver->close();
  EXPECT_TRUE(tk().WindowClosing());
  tk().PumpingDelay(60000);  // returns at once
  EXPECT_EQ(tk().Content("single"), "");
  EXPECT_EQ(tk().ListViewRowCount("items"), 0);
}

}  // namespace kes::contract
