/*
 * Turns a window description into Qt widgets, wires their signals to handlers, and can read the
 * finished widgets back as plain data. BuildWindow makes the empty frame, BuildUnits fills it, and
 * BindEvents then looks the units up by name, so it has to run after BuildUnits. All of them share
 * WindowUnits, which owns the Unit records; signal lambdas and the name index point into those
 * records, so WindowUnits must outlive the signals of its widgets. Reading back takes kind, place
 * and visibility from the widgets themselves and only the names from the stored specs.
 */
#include "platform/qt/qt_window_builder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>

#include "platform/gbk.h"
#include "platform/qt/qt_strings.h"
#include "platform/qt/qt_texts.h"
#include "platform/runtime.h"

namespace kes::qt {
namespace {

// Draws the same rounded square and letter afresh at each size, so the icon holds a sharp picture
// for each of them instead of scaling one. The proportions follow the size: at 96 pixels the
// corner radius is 16 and the letter's font is 72 pixels high.
QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 20, 24, 32, 40, 48, 64, 96, 128}) {
    QPixmap image(size, size);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x2a, 0x6f, 0xb5));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    QFont font;
    font.setBold(true);
    font.setPixelSize(size * 3 / 4);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("K"));
    // The drawing is finished here, before the icon takes the pixmap.
    painter.end();
    icon.addPixmap(image);
  }
  return icon;
}

// Starts from the application's font, so an empty face keeps that family. The weight is set
// explicitly, so a bold application font does not carry over to the units.
QFont FontFor(const UnitSpec& spec) {
  QFont font = QApplication::font();
  if (!spec.font.face.empty()) font.setFamilies({Display(spec.font.face)});
  // Units were laid out for text 12 pixels high.
  font.setPixelSize(spec.font.height > 0 ? spec.font.height : 12);
  font.setWeight(QFont::Normal);
  if (spec.kind == UnitKind::HyperlinkBox) font.setUnderline(true);
  return font;
}

// The widget of the unit's kind, with the unit's text; the signals that the toolkit follows
// are connected here.
QWidget* Make(Unit& u, QWidget* parent, QWebEngineProfile* profile, const HandlerRunner& run) {
  const UnitSpec& s = u.spec;
  switch (s.kind) {
    case UnitKind::Tab: {
      QStringList titles;
      for (const Text& title : s.items) titles << Display(title);
      // Gives the tab unit at least one page title, an untitled one, when the description lists
      // none.
      if (titles.isEmpty()) titles << QString();
      return new TabUnit(parent, titles, s.showTabStrip, s.width, s.height);
    }
    case UnitKind::GroupBox:
      u.bytes = s.text;
      return new GroupUnit(Display(s.text), parent);
    case UnitKind::Label: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setText(Display(s.text));
      // The ground behind the text is the palette's, so that a skin reaches it; only the
      // text colour is the label's own.
      label->setAutoFillBackground(true);
      QPalette colours = label->palette();
      colours.setColor(QPalette::WindowText, QColor::fromRgb(static_cast<QRgb>(s.textColor)));
      label->setPalette(colours);
      u.bytes = s.text;
      return label;
    }
    case UnitKind::Button: {
      auto* button = new QPushButton(Display(s.text), parent);
      button->setAutoDefault(false);
      u.bytes = s.text;
      return button;
    }
    case UnitKind::RadioBox:
      u.bytes = s.text;
      return new QRadioButton(Display(s.text), parent);  // one group per container
    case UnitKind::ComboBox: {
      auto* combo = new ComboUnit(parent);
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);  // typed text never becomes an item
      combo->setCompleter(nullptr);                 // nor is it completed from the items
      for (const Text& item : s.items) combo->addItem(Display(item), Bytes(item));
      // Qt makes the first item added to an empty combo box current; this undoes that, so the box
      // starts with no selection.
      combo->setCurrentIndex(-1);
      return combo;
    }
    case UnitKind::ListBox: {
      auto* list = new ListBoxUnit(parent);
      list->setSortingEnabled(false);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      // The lambda holds the unit by reference and reads both fields when the signal fires. That
      // lets BindEvents set the handler later without connecting again, and keeps selections made
      // under codeSelects from reaching a handler.
      QObject::connect(list, &QListWidget::itemSelectionChanged, list, [run, &u] {
        if (!u.codeSelects) run(u.selectionChanged);
      });
      return list;
    }
    case UnitKind::EditBox: {
      // The first text is set before the box is followed: it is no edit of the user's.
      u.bytes = s.text;
      if (s.multiLine) {
        auto* plain = new PlainEditUnit(parent);
        plain->setPlainText(Display(s.text));
        // Being a counter, codeWrites lets writes by code nest: going 1, 2, 1, it still marks a
        // change as the code's own until the outermost write brings it back to 0.
        QObject::connect(plain, &QPlainTextEdit::textChanged, plain, [&u] {
          if (u.codeWrites == 0) u.userEdited = true;
        });
        return plain;
      }
      auto* line = new LineEditUnit(parent, s.digitsOnly);
      line->setText(Display(s.text));
      QObject::connect(line, &QLineEdit::textChanged, line, [&u] {
        if (u.codeWrites == 0) u.userEdited = true;
      });
      return line;
    }
    case UnitKind::ShapeBox: {
      auto* frame = new QFrame(parent);  // a child outside it is clipped
      frame->setFrameStyle(QFrame::Box | QFrame::Plain);
      return frame;
    }
    case UnitKind::HyperlinkBox:
      u.bytes = s.text;
      return new LinkUnit(parent, Display(s.text), QUrl(Display(s.target), QUrl::TolerantMode));
    case UnitKind::ListView: {
      auto* tree = new QTreeWidget(parent);
      tree->setRootIsDecorated(false);
      tree->setColumnCount(static_cast<int>(s.items.size()));
      QStringList captions;
      for (const Text& caption : s.items) captions << Display(caption);
      tree->setHeaderLabels(captions);
      // Runs over the widths, not the columns: with three captions and two widths, the third
      // column keeps Qt's default width.
      for (std::size_t i = 0; i < s.columnWidths.size(); ++i)
        tree->setColumnWidth(static_cast<int>(i), s.columnWidths[i]);
      tree->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      return tree;
    }
    case UnitKind::HtmlViewer:
      // The view owns its page; every page lives in the one shared profile.
      return new QWebEngineView(profile, parent);
  }
  return nullptr;
}

// The kind as the widget's class says, for reading a built window back.
UnitKind KindOf(QWidget* w) {
  // The order of these tests matters, because dynamic_cast also accepts derived classes. LinkUnit
  // is a QLabel, so it has to be tried before QLabel, or each hyperlink box would read back as a
  // label.
  if (dynamic_cast<TabUnit*>(w)) return UnitKind::Tab;
  if (dynamic_cast<QGroupBox*>(w)) return UnitKind::GroupBox;
  if (dynamic_cast<LinkUnit*>(w)) return UnitKind::HyperlinkBox;
  if (dynamic_cast<QLabel*>(w)) return UnitKind::Label;
  if (dynamic_cast<QPushButton*>(w)) return UnitKind::Button;
  if (dynamic_cast<QRadioButton*>(w)) return UnitKind::RadioBox;
  if (dynamic_cast<QComboBox*>(w)) return UnitKind::ComboBox;
  if (dynamic_cast<QListWidget*>(w)) return UnitKind::ListBox;
  if (dynamic_cast<QTreeWidget*>(w)) return UnitKind::ListView;
  if (dynamic_cast<QPlainTextEdit*>(w) || dynamic_cast<QLineEdit*>(w)) return UnitKind::EditBox;
  if (dynamic_cast<QWebEngineView*>(w)) return UnitKind::HtmlViewer;
  // A shape box is a bare QFrame. Labels, lists, trees and multi-line edits derive from QFrame
  // too, so it is recognised by being none of the classes above, not by a cast of its own.
  return UnitKind::ShapeBox;
}

}  // namespace

// Both edit classes share the kind EditBox, and As compares the kind alone before an unchecked
// static_cast. Testing multiLine first is what keeps the cast on the class that Make created;
// SingleLineEdit does the same the other way round.
QPlainTextEdit* Unit::MultiLineEdit() const {
  return spec.multiLine ? As<PlainEditUnit>(UnitKind::EditBox) : nullptr;
}

QLineEdit* Unit::SingleLineEdit() const {
  return spec.multiLine ? nullptr : As<LineEditUnit>(UnitKind::EditBox);
}

// For a unit that is neither a button nor a radio box, the second As fails its kind test and gives
// nullptr. BindEvents relies on this to tell which units can be clicked.
QAbstractButton* Unit::Button() const {
  if (spec.kind == UnitKind::Button) return As<QPushButton>(UnitKind::Button);
  return As<QRadioButton>(UnitKind::RadioBox);
}

QLabel* Unit::Label() const {
  if (spec.kind == UnitKind::HyperlinkBox) return As<LinkUnit>(UnitKind::HyperlinkBox);
  return As<QLabel>(UnitKind::Label);
}

Unit* WindowUnits::Find(UnitName name) const {
  auto it = byName.find(std::string(name));
  if (it != byName.end()) return it->second;
  const std::string shown = GbkToUtf8(Text(name));
  std::fprintf(stderr, "kestrova: the window has no unit named \"%s\"\n", shown.c_str());
  return nullptr;
}

TopWindow* BuildWindow(const WindowSpec& spec) {
  auto* window = new TopWindow();
  // With CustomizeWindowHint, Qt drops its default title bar hints, so the title, system menu and
  // buttons have to be listed one by one.
  window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  window->setWindowTitle(Display(spec.title));
  window->setWindowIcon(ProgramIcon());
  window->setFixedSize(spec.clientWidth, spec.clientHeight);  // a fixed frame: not resizable
  // The window colour of the palette in force, not one fixed now: the skin comes later.
  window->setAutoFillBackground(true);
  return window;
}

void BuildUnits(const WindowSpec& spec, TopWindow* window, QWebEngineProfile* profile,
                const HandlerRunner& run, WindowUnits& units) {
  // ReportRuntimeError does not return, so no widget is made from a description in which a fault
  // was found.
  if (!WindowDescriptionFault(spec).empty()) ReportRuntimeError(0, WindowDataUnreadableText());
  for (const UnitSpec& s : spec.units) {
    QWidget* parent = window;
    if (!s.container.empty()) {
      // byName fills up as this loop runs, so a container must come before its contents in the
      // description; at() throws for a name not yet entered.
      const Unit& holder = *units.byName.at(s.container);
      const TabUnit* tab = holder.As<TabUnit>(UnitKind::Tab);
      // A unit inside a tab unit becomes a child of the chosen page, so it shows and hides with
      // that page. In other containers it sits directly on the container's widget.
      parent = tab != nullptr ? tab->page(s.page) : holder.widget;
    }
    // Each Unit gets its own heap allocation because Make's lambdas and byName keep its address.
    // Growing the vector moves the pointers, not the units.
    auto unit = std::make_unique<Unit>();
    // Must come before Make, which reads everything it needs from this copy.
    unit->spec = s;
    QWidget* w = Make(*unit, parent, profile, run);
    unit->widget = w;
    w->setObjectName(Display(s.name));
    w->setGeometry(s.left, s.top, s.width, s.height);
    w->setFont(FontFor(s));
    w->setFocusPolicy(s.tabStop ? Qt::StrongFocus : Qt::NoFocus);
    // An explicit hide() before the window is shown makes Qt leave the unit hidden when its parent
    // is shown later.
    if (!s.visible) w->hide();
    // emplace keeps an existing entry, so with a repeated name the first unit stays the one found,
    // while both are kept in `all`.
    units.byName.emplace(s.name, unit.get());
    units.all.push_back(std::move(unit));
  }
}

void BindEvents(const std::vector<EventBinding>& events, const HandlerRunner& run,
                WindowUnits& units) {
  for (const EventBinding& e : events) {
    if (e.unit.empty()) continue;  // the window's created event is raised by LoadStartWindow
    Unit* u = units.Find(e.unit);
    if (u == nullptr) continue;
    if (e.event == UnitEvent::Click && u->Button() != nullptr) {
      // Connects on the first binding only, as the lambda reads u->click at each click. If a
      // button is bound to one handler and then to another, a click runs just the second, once.
      if (u->click == nullptr) {
        QObject::connect(u->Button(), &QAbstractButton::clicked, u->Button(),
                         [run, u] { run(u->click); });
      }
      u->click = e.handler;
    } else if (e.event == UnitEvent::SelectionChanged &&
               u->As<QListWidget>(UnitKind::ListBox) != nullptr) {
      // No connection is needed, since Make already connected the list's signal. Other pairings of
      // event and unit kind fall through and are ignored.
      u->selectionChanged = e.handler;
    }
  }
}

std::vector<BuiltUnit> ReadBackUnits(const WindowUnits& units, const QWidget* window) {
  std::unordered_map<const QWidget*, const Unit*> byWidget;
  for (const auto& u : units.all) byWidget.emplace(u->widget, u.get());
  std::vector<BuiltUnit> built;
  for (const auto& u : units.all) {
    BuiltUnit b;
    b.name = u->spec.name;
    b.kind = KindOf(u->widget);
    QWidget* parent = u->widget->parentWidget();
    QWidget* holder = parent;
    // A parent found in the index is itself a unit, so it is the container. A parent that is the
    // window leaves the container at its default.
    if (auto it = byWidget.find(parent); it != byWidget.end()) {
      b.container = it->second->spec.name;
    } else if (parent != window && parent != nullptr) {
      // A tab page: the container is the tab unit, the page its index there.
      holder = parent->parentWidget();
      auto tab = byWidget.find(holder);
      const TabUnit* tabUnit =
          tab != byWidget.end() ? tab->second->As<TabUnit>(UnitKind::Tab) : nullptr;
      if (tabUnit != nullptr) {
        b.container = tab->second->spec.name;
        for (int i = 0; i < tabUnit->pageCount(); ++i) {
          if (tabUnit->page(i) == parent) b.page = i;
        }
      }
    }
    // The position is measured from the holder, which for a unit on a tab page is the page's
    // parent rather than the page. With the page at (0, 24) and the unit at (10, 10) on it, the
    // result is (10, 34).
    const QPoint at = u->widget->mapTo(holder, QPoint(0, 0));
    b.left = at.x();
    b.top = at.y();
    b.width = u->widget->width();
    b.height = u->widget->height();
    // isHidden() reports only the widget's own state. With isVisible(), units on a page that is
    // not in front, or in a window not yet shown, would read back as invisible.
    b.visible = !u->widget->isHidden();
    built.push_back(b);
  }
  return built;
}

}  // namespace kes::qt
