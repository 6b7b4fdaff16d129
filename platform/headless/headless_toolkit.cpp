/*
 * Simulates the window toolkit in memory, with no screen and no real waiting. LoadStartWindow
 * builds the units from a description, user actions such as Click change them and call the bound
 * handlers, and the handlers read and write the units through the toolkit calls. Time is a
 * counter: scheduled actions lie in a queue ordered by time, and the message loop, open message
 * boxes and PumpingDelay run them one by one, moving the clock to each. Once closing_ is set, the
 * waits end and the toolkit calls on units give empty or default results, while the units stay for
 * later inspection.
 */
#include "platform/headless/headless_toolkit.h"

#include <algorithm>
#include <limits>

namespace kes::headless {

namespace {

// As a deadline this lies before no action, so RunNextDueAction then fails only on an empty queue.
constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max();

std::string NameOf(UnitName unit) {
  return std::string(unit);
}

const char* KindName(UnitKind kind) {
  switch (kind) {
    case UnitKind::Tab:
      return "tab";
    case UnitKind::GroupBox:
      return "group box";
    case UnitKind::Label:
      return "label";
    case UnitKind::Button:
      return "button";
    case UnitKind::RadioBox:
      return "radio box";
    case UnitKind::ComboBox:
      return "combo box";
    case UnitKind::ListBox:
      return "list box";
    case UnitKind::EditBox:
      return "edit box";
    case UnitKind::ShapeBox:
      return "shape box";
    case UnitKind::HyperlinkBox:
      return "hyperlink box";
    case UnitKind::ListView:
      return "list view";
    case UnitKind::HtmlViewer:
      return "HTML viewer";
  }
  return "unit";
}

}  // namespace

UnclosedInfoBox::UnclosedInfoBox(const Text& boxText)
    : std::runtime_error(
          "a message box opened that no scheduled action and no policy closes "
          "(CloseInfoBoxesAfter or a scheduled CloseInfoBox); its text (GBK): " +
          boxText),
      text(boxText) {}

// One struct serves every kind of unit; the fields that a kind does not use keep their defaults.
struct HeadlessToolkit::Unit {
  UnitSpec spec;
  Text text;
  bool visible = true;
  int page = 0;        // tab: current page
  // -1 means that nothing is selected.
  int selection = -1;  // combo box, list box
  // The items that can grow at run time, filled for combo and list boxes only. The pages of a tab
  // and the columns of a list view are counted from spec.items instead.
  std::vector<Text> items;
  std::vector<std::vector<Text>> rows;  // list view
  // Every address asked for through ViewerNavigate, in order; `address` holds just the present
  // one.
  std::vector<Text> navigations;        // HTML viewer
  Text address;
  bool checked = false;  // radio box
};

HeadlessToolkit::HeadlessToolkit() = default;
// Defined here because destroying the owned units needs the complete Unit.
HeadlessToolkit::~HeadlessToolkit() = default;

// ---------------------------------------------------------------------------------------------
// Start and end

void HeadlessToolkit::StartToolkit() {}

void HeadlessToolkit::LoadStartWindow(const WindowSpec& window,
                                      const std::vector<EventBinding>& events) {
  // Checked before anything is cleared, so a faulty description leaves the window loaded earlier
  // as it was.
  if (const std::string fault = WindowDescriptionFault(window); !fault.empty())
    throw std::logic_error(fault);
  // byName_ holds plain pointers to the units that units_ owns, so both are emptied and filled
  // together. The clock, the queue and the logs are not reset and carry over to the new window.
  units_.clear();
  byName_.clear();
  title_ = window.title;
  events_ = events;
  closing_ = false;
  shown_ = false;
  // A ShowInfoBox still waiting further up the stack no longer finds its box and takes it as
  // closed.
  openBoxes_.clear();
  for (const UnitSpec& spec : window.units) {
    auto unit = std::make_unique<Unit>();
    unit->spec = spec;
    unit->text = spec.text;
    unit->visible = spec.visible;
    if (spec.kind == UnitKind::ComboBox || spec.kind == UnitKind::ListBox) unit->items = spec.items;
    byName_[spec.name] = unit.get();
    units_.push_back(std::move(unit));
  }
  // Set before the Created handlers run, so that they can already use the actions guarded by
  // RequireWindow.
  loaded_ = true;
  Raise(Text(), UnitEvent::Created);
  // Shown is false while the Created handlers run, and stays so when one of them closes the
  // window.
  if (!closing_) shown_ = true;
}

// Returns when the window closes or the queue runs empty. Actions may schedule further ones, which
// keeps the loop going.
void HeadlessToolkit::RunMessageLoop() {
  RequireWindow("RunMessageLoop");
  while (!closing_ && RunNextDueAction(kForever)) {
  }
}

// ---------------------------------------------------------------------------------------------
// Units

HeadlessToolkit::Unit& HeadlessToolkit::Find(UnitName unit) {
  auto found = byName_.find(NameOf(unit));
  if (found == byName_.end())
    throw std::logic_error("no unit named " + NameOf(unit) +
                           (loaded_ ? " in the window" : " (no window is loaded)"));
  return *found->second;
}

const HeadlessToolkit::Unit& HeadlessToolkit::Find(UnitName unit) const {
  return const_cast<HeadlessToolkit*>(this)->Find(unit);
}

// The name is looked up before closing_ is tested, so an unknown name throws even after the window
// has closed. Callers must take nullptr as "closed" and give a default.
HeadlessToolkit::Unit* HeadlessToolkit::Live(UnitName unit) {
  Unit& found = Find(unit);
  return closing_ ? nullptr : &found;
}

void HeadlessToolkit::RequireWindow(const char* action) const {
  if (!loaded_) throw std::logic_error(std::string(action) + " before any window is loaded");
}

Text HeadlessToolkit::WindowTitle() {
  return closing_ ? Text() : title_;
}

Text HeadlessToolkit::Content(UnitName unit) {
  Unit* u = Live(unit);
  return u == nullptr ? Text() : u->text;
}

void HeadlessToolkit::SetContent(UnitName unit, const Text& text) {
  if (Unit* u = Live(unit)) u->text = text;
}

void HeadlessToolkit::AppendEditText(UnitName unit, const Text& text) {
  if (Unit* u = Live(unit)) u->text += text;
}

int HeadlessToolkit::CurrentPage(UnitName unit) {
  Unit* u = Live(unit);
  return u == nullptr ? 0 : u->page;
}

void HeadlessToolkit::SetCurrentPage(UnitName unit, int page) {
  Unit* u = Live(unit);
  if (u == nullptr) return;
  // A page that does not exist is ignored: with three pages, 0 to 2 are taken and 3 leaves the
  // current page.
  if (page >= 0 && page < static_cast<int>(u->spec.items.size())) u->page = page;
}

bool HeadlessToolkit::Visible(UnitName unit) {
  Unit* u = Live(unit);
  return u != nullptr && u->visible;
}

void HeadlessToolkit::SetVisible(UnitName unit, bool visible) {
  if (Unit* u = Live(unit)) u->visible = visible;
}

int HeadlessToolkit::CurrentSelection(UnitName unit) {
  Unit* u = Live(unit);
  return u == nullptr ? -1 : u->selection;
}

// An index out of range clears the selection, and for a combo box the text too; ListBoxSelect
// ignores such an index instead. No event is raised, since the program and not the user makes the
// change.
void HeadlessToolkit::SetCurrentSelection(UnitName unit, int index) {
  Unit* u = Live(unit);
  if (u == nullptr) return;
  bool exists = index >= 0 && index < static_cast<int>(u->items.size());
  u->selection = exists ? index : -1;
  if (u->spec.kind == UnitKind::ComboBox) u->text = exists ? u->items[index] : Text();
}

Text HeadlessToolkit::ComboItemText(UnitName unit, int index) {
  Unit* u = Live(unit);
  // The index -1 gives the empty text, so the result of CurrentSelection can be passed on without
  // a test.
  if (u == nullptr || index < 0 || index >= static_cast<int>(u->items.size())) return Text();
  return u->items[index];
}

Text HeadlessToolkit::ListBoxItemText(UnitName unit, int index) {
  return ComboItemText(unit, index);
}

void HeadlessToolkit::ListBoxAddItem(UnitName unit, const Text& text) {
  if (Unit* u = Live(unit)) u->items.push_back(text);
}

void HeadlessToolkit::ListBoxSelect(UnitName unit, int index) {
  Unit* u = Live(unit);
  if (u != nullptr && index >= 0 && index < static_cast<int>(u->items.size())) u->selection = index;
}

void HeadlessToolkit::ListViewClear(UnitName unit) {
  if (Unit* u = Live(unit)) u->rows.clear();
}

int HeadlessToolkit::ListViewInsertRow(UnitName unit) {
  Unit* u = Live(unit);
  if (u == nullptr) return -1;
  // The row gets one empty cell for each column of the description, which is the width that the
  // cell calls check against.
  u->rows.emplace_back(u->spec.items.size());
  return static_cast<int>(u->rows.size()) - 1;
}

void HeadlessToolkit::ListViewSetCell(UnitName unit, int row, int column, const Text& text) {
  Unit* u = Live(unit);
  if (u == nullptr || row < 0 || row >= static_cast<int>(u->rows.size())) return;
  std::vector<Text>& cells = u->rows[row];
  if (column < 0 || column >= static_cast<int>(cells.size())) return;
  cells[column] = text;
}

Text HeadlessToolkit::ListViewGetCell(UnitName unit, int row, int column) {
  Unit* u = Live(unit);
  if (u == nullptr || row < 0 || row >= static_cast<int>(u->rows.size())) return Text();
  const std::vector<Text>& cells = u->rows[row];
  if (column < 0 || column >= static_cast<int>(cells.size())) return Text();
  return cells[column];
}

int HeadlessToolkit::ListViewRowCount(UnitName unit) {
  Unit* u = Live(unit);
  return u == nullptr ? 0 : static_cast<int>(u->rows.size());
}

void HeadlessToolkit::ViewerNavigate(UnitName unit, const Text& address) {
  Unit* u = Live(unit);
  if (u == nullptr) return;
  u->navigations.push_back(address);
  u->address = address;
}

Text HeadlessToolkit::ViewerAddress(UnitName unit) {
  Unit* u = Live(unit);
  return u == nullptr ? Text() : u->address;
}

// ---------------------------------------------------------------------------------------------
// Message boxes, waits, the schedule

void HeadlessToolkit::ShowInfoBox(const Text& text) {
  // Logged before the test for closing, so a box asked for after the window closed is recorded
  // although it does not wait.
  infoBoxes_.push_back({Now(), text});
  if (closing_) return;
  const std::uint64_t id = nextBoxId_++;
  openBoxes_.push_back({id, text, false});
  // Takes the box off the list on every way out, exceptions included. It goes by id, because a
  // window loaded meanwhile may have emptied the list, and the last entry need not be this box.
  struct Pop {
    std::vector<OpenBox>& boxes;
    std::uint64_t id;
    ~Pop() {
      std::erase_if(boxes, [this](const OpenBox& box) { return box.id == id; });
    }
  } pop{openBoxes_, id};
  // Searches by id at each call, since an action run during the wait can open another box and so
  // move the elements of the vector.
  auto isClosed = [this, id] {
    if (closing_) return true;
    for (const OpenBox& box : openBoxes_)
      if (box.id == id) return box.closed;
    return true;
  };
  // The box closes by itself after this time, while due actions still run. Opened at 1000 with a
  // limit of 50, it runs an action due at 1020 and returns at 1050, or earlier if an action closes
  // it.
  if (closeBoxesAfter_ >= 0) {
    Dispatch(Now() + closeBoxesAfter_, isClosed);
    return;
  }
  while (!isClosed()) {
    // With the queue empty nothing can close the box any more, so this throws where a real box
    // would wait forever.
    if (!RunNextDueAction(kForever)) throw UnclosedInfoBox(text);
  }
}

// Runs the actions that fall due during the wait, and ends early when one closes the window. A
// negative time counts as 0, which still runs whatever is due already.
void HeadlessToolkit::PumpingDelay(int ms) {
  if (closing_) return;
  Dispatch(Now() + std::max(ms, 0), [this] { return closing_; });
}

// Moves the clock without running anything; actions that fall due meanwhile run late, at the next
// dispatch.
void HeadlessToolkit::SleepMs(int ms) {
  Advance(std::max(ms, 0));
}

void HeadlessToolkit::Advance(std::int64_t ms) {
  if (ms > 0) now_.fetch_add(ms);
}

void HeadlessToolkit::ShowFatalErrorAndExit(const Text& reportText) {
  // Kept before the throw, which unwinds through running handlers and open boxes, so their guards
  // restore handlerDepth_ and openBoxes_.
  fatalReports_.push_back(reportText);
  throw FatalExit{reportText};
}

void HeadlessToolkit::At(std::int64_t time, std::function<void()> action) {
  // The sequence number orders actions of equal time: two set for 500 run in the order in which
  // they were added.
  queue_.emplace(std::make_pair(time, nextSeq_++), std::move(action));
}

// Runs at most one action, the earliest, if it is due at or before `deadline`; false means that
// nothing ran.
bool HeadlessToolkit::RunNextDueAction(std::int64_t deadline) {
  if (queue_.empty()) return false;
  auto first = queue_.begin();
  if (first->first.first > deadline) return false;
  std::int64_t due = first->first.first;
  // Taken out of the queue before it runs, because the action may itself open a box or wait, and
  // that nested dispatch must not meet it again.
  std::function<void()> action = std::move(first->second);
  queue_.erase(first);
  // An action that fell due while nothing dispatched runs late, at the present moment.
  if (due > Now()) now_.store(due);
  action();
  return true;
}

// When `done` turns true early, the clock stays at the last action and does not go on to the
// deadline.
void HeadlessToolkit::Dispatch(std::int64_t deadline, const std::function<bool()>& done) {
  while (!done()) {
    if (!RunNextDueAction(deadline)) {
      // The clock never goes back: with a deadline of 1050, an action at 1040 that sleeps for 100
      // leaves it at 1140.
      if (deadline > Now()) now_.store(deadline);
      return;
    }
  }
}

void HeadlessToolkit::Raise(const Text& unit, UnitEvent event) {
  if (closing_) return;
  // A handler may load another window; go on with the bindings this event was raised under.
  const std::vector<EventBinding> bindings = events_;
  for (const EventBinding& binding : bindings) {
    if (binding.unit != unit || binding.event != event || binding.handler == nullptr) continue;
    // Only events that reach a handler are logged, once for each handler called.
    raised_.emplace_back(unit, event);
    // Counts nested handlers; the destructor keeps the count right when a handler throws.
    struct Depth {
      int& depth;
      explicit Depth(int& d) : depth(d) { ++depth; }
      ~Depth() { --depth; }
    } depth(handlerDepth_);
    binding.handler();
    // A handler that closes the window keeps the remaining bindings of the same event from
    // running.
    if (closing_) return;
  }
}

// ---------------------------------------------------------------------------------------------
// User actions

void HeadlessToolkit::Click(UnitName unit) {
  RequireWindow("Click");
  Unit* u = Live(unit);
  if (u == nullptr) return;
  switch (u->spec.kind) {
    case UnitKind::Button:
      Raise(u->spec.name, UnitEvent::Click);
      break;
    case UnitKind::RadioBox:
      // Radio boxes in the same container form one group. The marks are set before the event, so
      // the handler meets the new state; a click on a box already checked raises the event again.
      for (auto& other : units_)
        if (other->spec.kind == UnitKind::RadioBox && other->spec.container == u->spec.container)
          other->checked = false;
      u->checked = true;
      Raise(u->spec.name, UnitEvent::Click);
      break;
    case UnitKind::HyperlinkBox:
      // The target is only recorded; no link is opened and no event raised.
      openedLinks_.push_back(u->spec.target);
      break;
    default:
      break;
  }
}

// Gives what the field would keep of the keys: a digits-only field makes "12-3" of "12a-3".
Text HeadlessToolkit::Typed(const Unit& unit, const Text& keys) const {
  const bool multiLine = unit.spec.kind == UnitKind::EditBox && unit.spec.multiLine;
  Text out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(keys[i]);
    if (c == '\r' || c == '\n') {
      // CR LF, a lone CR and a lone LF each count as one line break, stored as CR LF in a
      // multi-line edit box and dropped elsewhere.
      if (c == '\r' && i + 1 < keys.size() && keys[i + 1] == '\n') ++i;
      if (multiLine) out += "\r\n";
      continue;
    }
    // A GBK lead byte and its trail byte are one keystroke.
    std::size_t length = (c >= 0x81 && i + 1 < keys.size()) ? 2 : 1;
    if (unit.spec.digitsOnly && !((c >= '0' && c <= '9') || c == '-')) {
      // Both bytes of a refused character must go. After the bytes D6 D0 and "5", skipping D6
      // alone would make D0 a lead byte that takes the "5" with it.
      i += length - 1;
      continue;
    }
    out.append(keys, i, length);
    i += length - 1;
  }
  return out;
}

void HeadlessToolkit::Type(UnitName unit, const Text& keys) {
  RequireWindow("Type");
  Unit* u = Live(unit);
  if (u == nullptr) return;
  if (u->spec.kind != UnitKind::EditBox && u->spec.kind != UnitKind::ComboBox)
    throw std::logic_error(std::string("cannot type into ") + KindName(u->spec.kind) + " " +
                           u->spec.name);
  // Replaces the whole content, where TypeAtEnd adds to it.
  u->text = Typed(*u, keys);
  // The system's combo box drops its selection once its edit field is edited with the list
  // folded up.
  if (u->spec.kind == UnitKind::ComboBox) u->selection = -1;
}

void HeadlessToolkit::TypeAtEnd(UnitName unit, const Text& keys) {
  RequireWindow("TypeAtEnd");
  Unit* u = Live(unit);
  if (u == nullptr) return;
  if (u->spec.kind != UnitKind::EditBox && u->spec.kind != UnitKind::ComboBox)
    throw std::logic_error(std::string("cannot type into ") + KindName(u->spec.kind) + " " +
                           u->spec.name);
  Text typed = Typed(*u, keys);
  // Keys that were all refused change nothing, so a combo box keeps its selection here.
  if (typed.empty()) return;
  u->text += typed;
  if (u->spec.kind == UnitKind::ComboBox) u->selection = -1;
}

void HeadlessToolkit::UserSelectListItem(UnitName unit, int index) {
  RequireWindow("UserSelectListItem");
  Unit* u = Live(unit);
  if (u == nullptr) return;
  if (u->spec.kind != UnitKind::ListBox)
    throw std::logic_error("UserSelectListItem on " + u->spec.name + ", which is no list box");
  if (index < 0 || index >= static_cast<int>(u->items.size()))
    throw std::logic_error("list box " + u->spec.name + " has no item " + std::to_string(index));
  // Choosing the selected item again raises no event. Otherwise the index is stored first, because
  // a handler such as OnTemplateSelected reads it back through CurrentSelection.
  if (u->selection == index) return;
  u->selection = index;
  Raise(u->spec.name, UnitEvent::SelectionChanged);
}

void HeadlessToolkit::UserChooseComboItem(UnitName unit, int index) {
  RequireWindow("UserChooseComboItem");
  Unit* u = Live(unit);
  if (u == nullptr) return;
  if (u->spec.kind != UnitKind::ComboBox)
    throw std::logic_error("UserChooseComboItem on " + u->spec.name + ", which is no combo box");
  if (index < 0 || index >= static_cast<int>(u->items.size()))
    throw std::logic_error("combo box " + u->spec.name + " has no item " + std::to_string(index));
  // The text follows the choice, and no event is raised.
  u->selection = index;
  u->text = u->items[index];
}

void HeadlessToolkit::CloseWindow() {
  RequireWindow("CloseWindow");
  // Only the flag is set; waits further up the stack see it after the current action returns.
  closing_ = true;
}

// Marks the newest box still open; its ShowInfoBox removes it on return. A marked box is passed
// over, so two calls in one action close two nested boxes. Gives the empty text when none is open.
Text HeadlessToolkit::CloseInfoBox() {
  for (auto box = openBoxes_.rbegin(); box != openBoxes_.rend(); ++box) {
    if (!box->closed) {
      box->closed = true;
      return box->text;
    }
  }
  return Text();
}

void HeadlessToolkit::SetViewerAddress(UnitName unit, const Text& address) {
  // Leaves the list of navigations alone, so that list holds just what the program asked for.
  if (Unit* u = Live(unit)) u->address = address;
}

// ---------------------------------------------------------------------------------------------
// What happened

std::vector<Text> HeadlessToolkit::Navigations(UnitName unit) const {
  return Find(unit).navigations;
}

bool HeadlessToolkit::Checked(UnitName unit) const {
  // Uses Find and not Live, so the state can still be read after the window has closed.
  return Find(unit).checked;
}

// A unit shows only if it and each of its containers are visible, and each tab on the way up is
// turned to the right page. A unit on page 1 of a tab turned to page 3 is not shown, though
// Visible gives true. The walk ends at a unit without a container, so containers must not form a
// circle.
bool HeadlessToolkit::Shown(UnitName unit) const {
  if (closing_ || !shown_) return false;
  const Unit* u = &Find(unit);
  while (true) {
    if (!u->visible) return false;
    if (u->spec.container.empty()) return true;
    const Unit* holder = &Find(u->spec.container);
    if (holder->spec.kind == UnitKind::Tab && holder->page != u->spec.page) return false;
    u = holder;
  }
}

Text HeadlessToolkit::StoredContent(UnitName unit) const {
  // Unlike Content, this still gives the text after closing.
  return Find(unit).text;
}

// Lists the units in the order of the description, with their present visibility and not the
// initial one.
std::vector<BuiltUnit> HeadlessToolkit::BuiltUnits() const {
  std::vector<BuiltUnit> list;
  list.reserve(units_.size());
  for (const auto& u : units_) {
    const UnitSpec& s = u->spec;
    list.push_back(
        {s.name, s.kind, s.container, s.page, s.left, s.top, s.width, s.height, u->visible});
  }
  return list;
}

}  // namespace kes::headless
