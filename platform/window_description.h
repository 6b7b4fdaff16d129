#pragma once
// The window as data: the main window's settings, its units and the event bindings.
// app/ fills these tables; both toolkits build the window from them.
#include <string>
#include <vector>

#include "platform/types.h"

namespace kes {

enum class UnitKind {
  Tab,           // tab unit; pages titled by `items`
  GroupBox,      // frame with an optional caption
  Label,
  Button,
  RadioBox,      // automatic radio button; all radio boxes of one container form a group
  ComboBox,      // drop-down with an editable text field; items in `items`
  ListBox,       // single selection, not sorted
  EditBox,       // single- or multi-line
  ShapeBox,      // plain frame that clips what it holds
  HyperlinkBox,  // opens `target` with the system's handler for web addresses
  ListView,      // report view; column captions in `items`, widths in `columnWidths`
  HtmlViewer,    // embedded web browser
};

struct FontSpec {
  Text face;       // GBK face name; empty: the toolkit's default font
  int height = 0;  // character height in pixels; 0: default
};

struct UnitSpec {
  Text name;       // GBK, the kind's name followed by a number, such as "编辑框1"
  UnitKind kind;
  Text container;  // name of the containing unit; empty: the window itself
  int page = -1;   // page of a tab container; -1 when the container is no tab unit
  int left = 0, top = 0, width = 0, height = 0;  // relative to the container's client area
  Text text;       // caption or initial content, GBK
  bool visible = true;
  bool tabStop = false;
  FontSpec font;
  unsigned textColor = 0x000000;  // 0xRRGGBB
  // kind-specific settings
  bool multiLine = false;      // edit box
  bool digitsOnly = false;     // edit box: typed characters other than 0-9 and '-' are ignored
  bool showTabStrip = true;    // tab unit
  std::vector<Text> items;     // combo items, tab page titles, list-view column captions
  std::vector<int> columnWidths;  // list view
  Text target;                 // hyperlink box address
};

struct WindowSpec {
  Text title;                 // GBK
  int outerWidth = 0, outerHeight = 0;    // with the original Windows frame
  int clientWidth = 0, clientHeight = 0;  // the client area the units are placed in
  std::vector<UnitSpec> units;  // containers come before what they contain
};

enum class UnitEvent {
  Created,           // the window (unit name empty): created, before it is shown
  Click,             // buttons, radio boxes
  SelectionChanged,  // list box, changed by the user only
};

using Handler = void (*)();

struct EventBinding {
  Text unit;  // empty for the window
  UnitEvent event;
  Handler handler;
};

}  // namespace kes
