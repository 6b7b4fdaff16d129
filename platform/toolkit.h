#pragma once
// The window toolkit as the tool's own logic sees it. Two implementations: the real one on
// Qt (platform/qt) and an in-memory one with a virtual clock (platform/headless).
// Units are addressed by their GBK names from the window description.
#include <string_view>

#include "platform/types.h"
#include "platform/window_description.h"

namespace kes {

using UnitName = std::string_view;

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // --- start and end ---
  // Prepares the toolkit for the process (the application object, the shared web profile).
  virtual void StartToolkit() = 0;
  // Creates the main window and its units from the description with the window hidden, raises
  // the created event (its handler runs to its end), then shows the window centred on the
  // screen. Returns when the window is shown.
  virtual void LoadStartWindow(const WindowSpec& window, const std::vector<EventBinding>& events) = 0;
  // Dispatches events until the last window is closed and every running handler has returned.
  virtual void RunMessageLoop() = 0;
  // True once the main window has been closed. A handler that is inside a wait sees its wait
  // return early and should unwind without touching units; they read as empty from then on.
  virtual bool WindowClosing() const = 0;

  // --- unit properties ---
  virtual Text WindowTitle() = 0;
  // Edit boxes: the whole content, byte for byte as last set or appended (unless the user has
  // edited the box since; then the user's text, Enter stored as CR LF).
  virtual Text Content(UnitName unit) = 0;
  virtual void SetContent(UnitName unit, const Text& text) = 0;
  // Inserts at the very end, without a new paragraph, and scrolls it into view.
  virtual void AppendEditText(UnitName unit, const Text& text) = 0;
  // Tab units: 0-based page index.
  virtual int CurrentPage(UnitName unit) = 0;
  virtual void SetCurrentPage(UnitName unit, int page) = 0;
  virtual bool Visible(UnitName unit) = 0;
  virtual void SetVisible(UnitName unit, bool visible) = 0;
  // Combo box and list box: 0-based index of the current item, -1 when none is.
  virtual int CurrentSelection(UnitName unit) = 0;
  // Combo box: makes the item current (-1: none). Raises no event.
  virtual void SetCurrentSelection(UnitName unit, int index) = 0;
  // Item text; the empty text for an index outside the items.
  virtual Text ComboItemText(UnitName unit, int index) = 0;
  virtual Text ListBoxItemText(UnitName unit, int index) = 0;
  virtual void ListBoxAddItem(UnitName unit, const Text& text) = 0;
  // Makes item `index` current when it exists; does nothing otherwise. Raises no event.
  virtual void ListBoxSelect(UnitName unit, int index) = 0;
  // List view (rows and columns 0-based).
  virtual void ListViewClear(UnitName unit) = 0;
  virtual int ListViewInsertRow(UnitName unit) = 0;  // a new last row; returns its index
  virtual void ListViewSetCell(UnitName unit, int row, int column, const Text& text) = 0;
  // The cell's whole text; the empty text when the row or the column does not exist.
  virtual Text ListViewGetCell(UnitName unit, int row, int column) = 0;
  virtual int ListViewRowCount(UnitName unit) = 0;
  // HTML viewers: start loading an address (a web address or a local path) and return at once.
  virtual void ViewerNavigate(UnitName unit, const Text& address) = 0;
  // The address of the page shown, fully encoded; the empty text when no page is shown.
  virtual Text ViewerAddress(UnitName unit) = 0;

  // --- message boxes and waits ---
  // Modal box with an OK button and the caption "信息："; returns when it is closed.
  virtual void ShowInfoBox(const Text& text) = 0;
  // Returns after at least `ms` milliseconds, dispatching window events meanwhile.
  // Returns early once the window is closing.
  virtual void PumpingDelay(int ms) = 0;
  // Suspends the thread for `ms` milliseconds (negative: 0) and dispatches nothing.
  virtual void SleepMs(int ms) = 0;

  // --- fatal errors ---
  // Shows the report (caption "错误", error icon, OK) without an owner window, then ends the
  // process with exit code -1 without running the exit routine.
  [[noreturn]] virtual void ShowFatalErrorAndExit(const Text& reportText) = 0;
};

// The toolkit in use; set once at start (or by a test).
Toolkit& Tk();
void SetToolkit(Toolkit* toolkit);

}  // namespace kes
