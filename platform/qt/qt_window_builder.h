#pragma once
// Inside the Qt toolkit: the main window and its units built from the window description, and
// read back from the widgets. The toolkit (qt_toolkit.cpp) runs what is built here.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/qt/qt_units.h"
#include "platform/toolkit.h"
#include "platform/window_checks.h"

class QAbstractButton;
class QWebEngineProfile;

namespace kes::qt {

// One unit: its widget, of the class that its kind is built on, and what the toolkit keeps
// beside it.
struct Unit {
  UnitSpec spec;  // as described: the name, the kind and its settings
  QWidget* widget = nullptr;
  // An edit box's content (or another unit's caption) as code last set or appended it. While
  // the user has not edited the box since, this is what it reads as, byte for byte.
  Text bytes;
  bool userEdited = false;
  int codeWrites = 0;        // > 0 while code changes the widget's text
  bool codeSelects = false;  // true while code changes a list box's selection
  Handler click = nullptr;
  Handler selectionChanged = nullptr;

  // The widget as `W`, the class that kind `kind` is built on; nullptr for another kind.
  template <class W>
  W* As(UnitKind kind) const {
    return spec.kind == kind ? static_cast<W*>(widget) : nullptr;
  }
  // The kinds that share a class; nullptr for the other kinds.
  QPlainTextEdit* MultiLineEdit() const;  // edit boxes
  QLineEdit* SingleLineEdit() const;
  QAbstractButton* Button() const;  // buttons and radio boxes
  QLabel* Label() const;            // labels and hyperlink boxes
};

// The units of the built window, in the description's order and by name.
struct WindowUnits {
  std::vector<std::unique_ptr<Unit>> all;
  std::unordered_map<std::string, Unit*> byName;
  // nullptr, with a line on the terminal, for a name the window lacks.
  Unit* Find(UnitName name) const;
};

// Runs a bound handler; the widgets' signals go through it.
using HandlerRunner = std::function<void(Handler)>;

// The main window with its frame, title, icon and fixed size, hidden and still empty.
TopWindow* BuildWindow(const WindowSpec& spec);
// The described units on `window`, every HTML viewer in `profile`. A description that cannot
// be built ends the program with a fatal error.
void BuildUnits(const WindowSpec& spec, TopWindow* window, QWebEngineProfile* profile,
                const HandlerRunner& run, WindowUnits& units);
// Binds the units' click and selection events; the window's own created event is not among
// them.
void BindEvents(const std::vector<EventBinding>& events, const HandlerRunner& run,
                WindowUnits& units);
// The units as they stand on screen, read back from the widgets, not from the description.
std::vector<BuiltUnit> ReadBackUnits(const WindowUnits& units, const QWidget* window);

}  // namespace kes::qt
