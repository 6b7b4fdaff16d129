#pragma once
// The window toolkit in memory, for tests: the window and its units are plain records built
// from the window description, and time is a virtual clock in milliseconds that starts at 0.
//
// How time passes:
// - A test schedules user actions at moments of the clock (At, After). They run only where a
//   real toolkit would dispatch window messages: inside PumpingDelay, inside a message box
//   (ShowInfoBox) and in RunMessageLoop. Each runs with the clock set to its own moment;
//   actions of the same moment run in the order they were scheduled.
// - PumpingDelay(n) moves the clock to now + n, running every action that falls due up to
//   then; it returns early, at the moment of the close, once the window is closed.
// - SleepMs(n) and Advance(n) move the clock by n and run nothing: what falls due meanwhile
//   stays queued and runs, in time order and as soon as possible, at the next dispatch point.
//   Work that does not dispatch (a request, a handler that never waits) takes no virtual time
//   unless the test says so with Advance.
// - An action that itself waits (a click whose handler calls PumpingDelay) keeps the same
//   clock running: the inner wait runs the actions due in its own span, and the outer wait
//   goes on from wherever the inner one left the clock.
//
// User actions (Click, Type, ...) may be called from test code directly (the handler they
// raise runs before they return) or from inside scheduled actions. They act as the user
// would: they raise the events of the binding table given to LoadStartWindow. Code calls
// through the Toolkit interface never raise events.
//
// A user action does not check that the unit is on screen (its tab page current, its
// containers visible); a test that cares asks Shown() first.
//
// Mistakes of a test (an unknown unit name, an action the unit kind does not have) throw
// std::logic_error, so that a wrong name (UTF-8 where GBK was meant) fails loudly.
//
// Everything runs on the window thread (the test's thread); only Advance may be called from
// another thread, while the window thread is blocked.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/toolkit.h"
#include "platform/window_checks.h"

namespace kes::headless {

// Thrown by ShowFatalErrorAndExit instead of ending the process; the exit routine is not run.
struct FatalExit {
  Text report;
};

// Thrown when a message box opens that no scheduled action and no policy would ever close.
class UnclosedInfoBox : public std::runtime_error {
 public:
  explicit UnclosedInfoBox(const Text& text);
  Text text;
};

struct InfoBoxRecord {
  std::int64_t time = 0;  // the moment it opened
  Text text;
};

class HeadlessToolkit : public Toolkit {
 public:
  HeadlessToolkit();
  ~HeadlessToolkit() override;
  HeadlessToolkit(const HeadlessToolkit&) = delete;
  HeadlessToolkit& operator=(const HeadlessToolkit&) = delete;

  // --- Toolkit ---
  void StartToolkit() override;
  // Builds the units (any earlier window is dropped; the clock and the queued actions stay),
  // raises Created through `events`, then marks the window shown.
  void LoadStartWindow(const WindowSpec& window, const std::vector<EventBinding>& events) override;
  // Runs the queued actions in time order. Returns once the window is closed, or when no
  // action is left (the window then stays open and WindowClosing() stays false).
  void RunMessageLoop() override;
  bool WindowClosing() const override { return closing_; }
  Text WindowTitle() override;
  // Any unit: edit boxes give their content, the combo box the text of its edit field, the
  // others their caption.
  Text Content(UnitName unit) override;
  void SetContent(UnitName unit, const Text& text) override;
  void AppendEditText(UnitName unit, const Text& text) override;
  int CurrentPage(UnitName unit) override;
  void SetCurrentPage(UnitName unit, int page) override;  // outside the pages: no change
  // The unit's own flag (its container or page may still hide it; see Shown).
  bool Visible(UnitName unit) override;
  void SetVisible(UnitName unit, bool visible) override;
  int CurrentSelection(UnitName unit) override;
  // Combo box (also list box): -1 or an index outside the items leaves none selected; a
  // combo's edit field takes the item's text.
  void SetCurrentSelection(UnitName unit, int index) override;
  Text ComboItemText(UnitName unit, int index) override;
  Text ListBoxItemText(UnitName unit, int index) override;
  void ListBoxAddItem(UnitName unit, const Text& text) override;
  void ListBoxSelect(UnitName unit, int index) override;
  void ListViewClear(UnitName unit) override;
  int ListViewInsertRow(UnitName unit) override;
  // A missing row or a column beyond the captions: nothing is stored.
  void ListViewSetCell(UnitName unit, int row, int column, const Text& text) override;
  Text ListViewGetCell(UnitName unit, int row, int column) override;
  int ListViewRowCount(UnitName unit) override;
  // Records the address; the viewer shows it at once (ViewerAddress gives it back as given).
  void ViewerNavigate(UnitName unit, const Text& address) override;
  Text ViewerAddress(UnitName unit) override;
  // Records the box, then dispatches like a modal loop until a scheduled CloseInfoBox or the
  // CloseInfoBoxesAfter policy closes it. Throws UnclosedInfoBox when nothing would. Once the
  // window is closed, boxes are recorded and return at once.
  void ShowInfoBox(const Text& text) override;
  void PumpingDelay(int ms) override;
  void SleepMs(int ms) override;
  // Records the report and throws FatalExit{report}.
  [[noreturn]] void ShowFatalErrorAndExit(const Text& reportText) override;

  // --- the clock and the schedule ---
  std::int64_t Now() const { return now_.load(); }
  // Schedules `action` at moment `time` (a moment already past runs at the next dispatch).
  void At(std::int64_t time, std::function<void()> action);
  void After(std::int64_t delay, std::function<void()> action) {
    At(Now() + delay, std::move(action));
  }
  // Time spent without dispatching (a slow request, say). Safe to call from a fake server's
  // thread while the window thread is blocked in a request.
  void Advance(std::int64_t ms);
  std::size_t PendingActions() const { return queue_.size(); }
  // Handlers running right now (nested handlers count each).
  int HandlerDepth() const { return handlerDepth_; }

  // --- user actions ---
  // Buttons raise Click; a radio box is checked, the other radio boxes of its container are
  // cleared, and it raises Click every time (also when it was checked already); a hyperlink
  // box opens its target (see OpenedLinks). Other kinds: nothing happens.
  void Click(UnitName unit);
  // The user replaces the whole content of an edit box (or a combo's edit field) by typing
  // `keys`. A '\n', '\r' or CR LF in `keys` is the Enter key: a multi-line box stores CR LF, a
  // single-line box ignores it. A digits-only box ignores every character but 0-9 and '-'.
  void Type(UnitName unit, const Text& keys);
  // The same, with the caret at the end of the present content (nothing is replaced).
  void TypeAtEnd(UnitName unit, const Text& keys);
  // Click on list-box item `index`: selects it and raises SelectionChanged when the selection
  // changes. Throws when the item does not exist.
  void UserSelectListItem(UnitName unit, int index);
  // Choose combo item `index` from the drop-down (its text fills the edit field). No event.
  void UserChooseComboItem(UnitName unit, int index);
  // Closes the main window: waits return, units read empty and ignore writes.
  void CloseWindow();
  // Closes the message box opened last that is still open; gives its text (the empty text
  // when no box is open).
  Text CloseInfoBox();
  // The browser arrived at an address by itself (a redirect, a form sent).
  void SetViewerAddress(UnitName unit, const Text& address);

  // --- policies ---
  // Every box closes `ms` after it opens (running due actions meanwhile). A negative value
  // drops the policy (the default).
  void CloseInfoBoxesAfter(int ms) { closeBoxesAfter_ = ms; }

  // --- what happened ---
  std::vector<Text> Navigations(UnitName unit) const;  // every ViewerNavigate, in order
  bool Checked(UnitName unit) const;                   // radio boxes
  // True when the unit and all its containers are visible and every tab page on the way is
  // its tab's current page.
  bool Shown(UnitName unit) const;
  bool WindowShown() const { return shown_; }
  const std::vector<InfoBoxRecord>& InfoBoxes() const { return infoBoxes_; }
  int OpenInfoBoxes() const { return static_cast<int>(openBoxes_.size()); }
  const std::vector<Text>& FatalReports() const { return fatalReports_; }
  const std::vector<Text>& OpenedLinks() const { return openedLinks_; }
  // The stored content even after the window is closed (Content reads empty then).
  Text StoredContent(UnitName unit) const;
  // The units as the description placed them.
  std::vector<BuiltUnit> BuiltUnits() const;
  // Event bindings raised so far, in order: the unit name (empty for the window) and event.
  const std::vector<std::pair<Text, UnitEvent>>& RaisedEvents() const { return raised_; }

 private:
  struct Unit;
  struct OpenBox {
    std::uint64_t id;
    Text text;
    bool closed = false;
  };

  Unit& Find(UnitName unit);
  const Unit& Find(UnitName unit) const;
  Unit* Live(UnitName unit);  // nullptr once the window is closed
  void Raise(const Text& unit, UnitEvent event);
  void RequireWindow(const char* action) const;
  // Runs due actions until `deadline` (moving the clock there) or until `done` holds.
  void Dispatch(std::int64_t deadline, const std::function<bool()>& done);
  bool RunNextDueAction(std::int64_t deadline);
  Text Typed(const Unit& unit, const Text& keys) const;

  std::atomic<std::int64_t> now_{0};
  std::uint64_t nextSeq_ = 0;
  std::map<std::pair<std::int64_t, std::uint64_t>, std::function<void()>> queue_;

  Text title_;
  std::vector<std::unique_ptr<Unit>> units_;
  std::unordered_map<std::string, Unit*> byName_;
  std::vector<EventBinding> events_;
  bool loaded_ = false;
  bool shown_ = false;
  bool closing_ = false;
  int handlerDepth_ = 0;

  int closeBoxesAfter_ = -1;
  std::uint64_t nextBoxId_ = 0;
  std::vector<OpenBox> openBoxes_;
  std::vector<InfoBoxRecord> infoBoxes_;
  std::vector<Text> fatalReports_;
  std::vector<Text> openedLinks_;
  std::vector<std::pair<Text, UnitEvent>> raised_;
};

}  // namespace kes::headless
