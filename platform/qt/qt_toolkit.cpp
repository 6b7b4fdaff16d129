#include "platform/qt/qt_toolkit.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/gbk.h"
#include "platform/qt/cookie_bridge.h"
#include "platform/qt/qt_texts.h"
#include "platform/qt/qt_units.h"
#include "platform/runtime.h"

namespace kes::qt {
namespace {

QString Display(const Text& gbk) {
  return QString::fromUtf8(GbkToUtf8(gbk));
}
Text FromDisplay(const QString& text) {
  return Utf8ToGbk(text.toUtf8().toStdString());
}
QByteArray Bytes(const Text& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}
Text FromBytes(const QVariant& value) {
  const QByteArray bytes = value.toByteArray();
  return Text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A multi-line box shows each line break as one paragraph break; what the user leaves in it
// reads back with CR LF between the lines.
Text FromEditor(const QString& plain) {
  QString text = plain;
  text.replace(u'\n', QStringLiteral("\r\n"));
  return FromDisplay(text);
}

// Message boxes break lines at CR LF, CR or LF.
QString BoxText(const Text& gbk) {
  QString text = Display(gbk);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

// The box of a message, with its GBK text kept beside it.
constexpr const char* kBoxTextProperty = "kestrovaText";

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// Without a runtime folder named, Qt warns on every start and takes one of its own in the
// temporary folder. That same folder is named here, once it is the user's own and private;
// otherwise Qt's warning stands, since it then says something.
void NameRuntimeFolder() {
  const char* named = std::getenv("XDG_RUNTIME_DIR");
  if (named != nullptr && *named != '\0') return;
  const uid_t user = geteuid();
  const passwd* account = getpwuid(user);
  const std::string folder =
      QDir::tempPath().toStdString() + "/runtime-" +
      (account != nullptr ? std::string(account->pw_name) : std::to_string(user));
  mkdir(folder.c_str(), 0700);  // may exist already; checked below either way
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != user ||
      (info.st_mode & 0777) != 0700)
    return;
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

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
    painter.end();
    icon.addPixmap(image);
  }
  return icon;
}

UnitKind KindOf(QWidget* w) {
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
  return UnitKind::ShapeBox;
}

struct Unit {
  UnitSpec spec;
  QWidget* widget = nullptr;
  TabUnit* tab = nullptr;
  LineEditUnit* line = nullptr;
  PlainEditUnit* plain = nullptr;
  QComboBox* combo = nullptr;
  QListWidget* list = nullptr;
  QTreeWidget* tree = nullptr;
  QWebEngineView* view = nullptr;
  QAbstractButton* button = nullptr;
  QLabel* label = nullptr;
  QGroupBox* group = nullptr;
  // An edit box's content (or another unit's caption) as code last set or appended it. While
  // the user has not edited the box since, this is what it reads as, byte for byte.
  Text bytes;
  bool userEdited = false;
  int codeWrites = 0;        // > 0 while code changes the widget's text
  bool codeSelects = false;  // true while code changes a list box's selection
  Handler click = nullptr;
  Handler selectionChanged = nullptr;
};

}  // namespace

struct QtToolkit::Impl {
  Impl(int& c, char** v) : argc(c), argv(v) {}

  int& argc;
  char** argv;
  std::unique_ptr<QApplication> app;  // only when this toolkit made it
  QWebEngineProfile* profile = nullptr;
  TopWindow* window = nullptr;
  Text title;
  std::vector<std::unique_ptr<Unit>> units;
  std::unordered_map<std::string, Unit*> byName;
  bool closing = false;
  int depth = 0;  // handlers running now, nested ones included
  bool inMainLoop = false;
  std::vector<QEventLoop*> waits;
  std::vector<QPointer<QMessageBox>> boxes;

  Unit* Find(UnitName name) const {
    auto it = byName.find(std::string(name));
    if (it != byName.end()) return it->second;
    const std::string shown = GbkToUtf8(Text(name));
    std::fprintf(stderr, "kestrova: the window has no unit named \"%s\"\n", shown.c_str());
    return nullptr;
  }
  // The unit while the window lives; once it is closing, units read as empty and ignore writes.
  Unit* Live(UnitName name) const { return closing ? nullptr : Find(name); }

  void Invoke(Handler handler) {
    if (handler == nullptr || closing) return;
    ++depth;
    // An exception must not unwind through Qt's event dispatch: the handler ends here.
    try {
      handler();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kestrova: an event handler ended with an error: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "kestrova: an event handler ended with an unknown error\n");
    }
    --depth;
    if (depth == 0 && closing) EndMainLoop();
  }

  void EndMainLoop() {
    if (inMainLoop) QCoreApplication::exit(0);
  }

  void CloseRequested() {
    if (closing) return;
    closing = true;
    // Every wait returns and every open box closes; the widgets stay until the handlers that
    // are running have returned.
    for (QEventLoop* wait : waits) wait->exit(0);
    for (const QPointer<QMessageBox>& box : boxes) {
      if (box) box->done(QMessageBox::Ok);
    }
    if (depth == 0) EndMainLoop();
  }

  Text EditContent(Unit& u) {
    if (u.userEdited) {
      u.bytes =
          u.plain != nullptr ? FromEditor(u.plain->toPlainText()) : FromDisplay(u.line->text());
      u.userEdited = false;
    }
    return u.bytes;
  }

  void SetEditContent(Unit& u, const Text& text) {
    u.bytes = text;
    u.userEdited = false;
    ++u.codeWrites;
    if (u.plain != nullptr)
      u.plain->setPlainText(Display(text));
    else
      u.line->setText(Display(text));
    --u.codeWrites;
  }

  void AppendEdit(Unit& u, const Text& text) {
    if (text.empty()) return;
    const Text before = EditContent(u);
    u.bytes = before + text;
    ++u.codeWrites;
    if (u.plain != nullptr) {
      QString piece = Display(text);
      // A CR at the end already shows as the line break that this LF completes.
      if (!before.empty() && before.back() == '\r' && piece.startsWith(u'\n')) piece.remove(0, 1);
      QTextCursor end(u.plain->document());
      end.movePosition(QTextCursor::End);
      end.insertText(piece);
      u.plain->setTextCursor(end);
      u.plain->ensureCursorVisible();
    } else {
      u.line->setText(Display(u.bytes));
    }
    --u.codeWrites;
  }

  QFont FontFor(const UnitSpec& spec) const {
    QFont font = QApplication::font();
    if (!spec.font.face.empty()) font.setFamilies({Display(spec.font.face)});
    // Units were laid out for text 12 pixels high.
    font.setPixelSize(spec.font.height > 0 ? spec.font.height : 12);
    font.setWeight(QFont::Normal);
    return font;
  }

  QWidget* Make(Unit& u, QWidget* parent) {
    const UnitSpec& s = u.spec;
    switch (s.kind) {
      case UnitKind::Tab: {
        QStringList titles;
        for (const Text& title : s.items) titles << Display(title);
        if (titles.isEmpty()) titles << QString();
        u.tab = new TabUnit(parent, titles, s.showTabStrip, s.width, s.height);
        return u.tab;
      }
      case UnitKind::GroupBox:
        u.group = new GroupUnit(Display(s.text), parent);
        u.bytes = s.text;
        return u.group;
      case UnitKind::Label: {
        u.label = new QLabel(parent);
        u.label->setTextFormat(Qt::PlainText);
        u.label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        u.label->setText(Display(s.text));
        // The ground behind the text is the palette's, so that a skin reaches it; only the
        // text colour is the label's own.
        u.label->setAutoFillBackground(true);
        QPalette colours = u.label->palette();
        colours.setColor(QPalette::WindowText, QColor::fromRgb(static_cast<QRgb>(s.textColor)));
        u.label->setPalette(colours);
        u.bytes = s.text;
        return u.label;
      }
      case UnitKind::Button: {
        auto* button = new QPushButton(Display(s.text), parent);
        button->setAutoDefault(false);
        u.button = button;
        u.bytes = s.text;
        return button;
      }
      case UnitKind::RadioBox:
        u.button = new QRadioButton(Display(s.text), parent);  // one group per container
        u.bytes = s.text;
        return u.button;
      case UnitKind::ComboBox: {
        u.combo = new ComboUnit(parent);
        u.combo->setEditable(true);
        u.combo->setInsertPolicy(QComboBox::NoInsert);  // typed text never becomes an item
        u.combo->setCompleter(nullptr);                 // nor is it completed from the items
        for (const Text& item : s.items) u.combo->addItem(Display(item), Bytes(item));
        u.combo->setCurrentIndex(-1);
        return u.combo;
      }
      case UnitKind::ListBox:
        u.list = new ListBoxUnit(parent);
        u.list->setSortingEnabled(false);
        u.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QObject::connect(u.list, &QListWidget::itemSelectionChanged, u.list, [this, &u] {
          if (!u.codeSelects) Invoke(u.selectionChanged);
        });
        return u.list;
      case UnitKind::EditBox:
        if (s.multiLine) {
          u.plain = new PlainEditUnit(parent);
          QObject::connect(u.plain, &QPlainTextEdit::textChanged, u.plain, [&u] {
            if (u.codeWrites == 0) u.userEdited = true;
          });
        } else {
          u.line = new LineEditUnit(parent, s.digitsOnly);
          QObject::connect(u.line, &QLineEdit::textChanged, u.line, [&u] {
            if (u.codeWrites == 0) u.userEdited = true;
          });
        }
        SetEditContent(u, s.text);
        return u.plain != nullptr ? static_cast<QWidget*>(u.plain) : u.line;
      case UnitKind::ShapeBox: {
        auto* frame = new QFrame(parent);  // a child outside it is clipped
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        return frame;
      }
      case UnitKind::HyperlinkBox:
        u.label =
            new LinkUnit(parent, Display(s.text), QUrl(Display(s.target), QUrl::TolerantMode));
        u.bytes = s.text;
        return u.label;
      case UnitKind::ListView: {
        u.tree = new QTreeWidget(parent);
        u.tree->setRootIsDecorated(false);
        u.tree->setColumnCount(static_cast<int>(s.items.size()));
        QStringList captions;
        for (const Text& caption : s.items) captions << Display(caption);
        u.tree->setHeaderLabels(captions);
        for (std::size_t i = 0; i < s.columnWidths.size(); ++i)
          u.tree->setColumnWidth(static_cast<int>(i), s.columnWidths[i]);
        u.tree->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return u.tree;
      }
      case UnitKind::HtmlViewer:
        // The view owns its page; every page lives in the one shared profile.
        u.view = new QWebEngineView(profile, parent);
        return u.view;
    }
    return nullptr;
  }

  // The description is unusable: a unit without a name or with a name used before, a
  // container that does not exist (yet), a page that its tab unit lacks.
  [[noreturn]] void DescriptionFault() { ReportRuntimeError(0, WindowDataUnreadableText()); }

  void Build(const WindowSpec& spec) {
    for (const UnitSpec& s : spec.units) {
      if (s.name.empty() || byName.count(s.name) != 0) DescriptionFault();
      QWidget* parent = window;
      if (!s.container.empty()) {
        auto it = byName.find(s.container);
        if (it == byName.end()) DescriptionFault();
        Unit& holder = *it->second;
        parent = holder.tab != nullptr ? holder.tab->page(s.page) : holder.widget;
        if (parent == nullptr) DescriptionFault();
      }
      auto unit = std::make_unique<Unit>();
      unit->spec = s;
      QWidget* w = Make(*unit, parent);
      unit->widget = w;
      w->setObjectName(Display(s.name));
      w->setGeometry(s.left, s.top, s.width, s.height);
      QFont font = FontFor(s);
      if (s.kind == UnitKind::HyperlinkBox) font.setUnderline(true);
      w->setFont(font);
      w->setFocusPolicy(s.tabStop ? Qt::StrongFocus : Qt::NoFocus);
      if (!s.visible) w->hide();
      byName.emplace(s.name, unit.get());
      units.push_back(std::move(unit));
    }
  }

  void Bind(const std::vector<EventBinding>& events) {
    for (const EventBinding& e : events) {
      if (e.unit.empty()) continue;  // the window's created event is raised by LoadStartWindow
      Unit* u = Find(e.unit);
      if (u == nullptr) continue;
      if (e.event == UnitEvent::Click && u->button != nullptr) {
        if (u->click == nullptr) {
          QObject::connect(u->button, &QAbstractButton::clicked, u->button,
                           [this, u] { Invoke(u->click); });
        }
        u->click = e.handler;
      } else if (e.event == UnitEvent::SelectionChanged && u->list != nullptr) {
        u->selectionChanged = e.handler;
      }
    }
  }
};

QtToolkit::QtToolkit(int& argc, char** argv) : d_(std::make_unique<Impl>(argc, argv)) {}

QtToolkit::~QtToolkit() {
  Shutdown();
}

void QtToolkit::PrepareProcess() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  auto add = [&flags](const char* flag) {
    if (flags.contains(flag)) return;
    if (!flags.isEmpty()) flags += ' ';
    flags += flag;
  };
  // Software drawing works on every display, Xvfb included.
  add("--disable-gpu");
  // Chromium refuses to start its sandbox as root; nobody else runs without it.
  if (geteuid() == 0) add("--no-sandbox");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  NameRuntimeFolder();
  // The browser's report of its set-up on every start and the warnings of the pages' own
  // scripts are no news to the user; the scripts' errors still show. QT_LOGGING_RULES still
  // turns either back on.
  QLoggingCategory::setFilterRules(
      QStringLiteral("qt.webenginecontext.info=false\n"
                     "js.warning=false"));
}

void QtToolkit::StartToolkit() {
  if (QCoreApplication::instance() == nullptr) {
    if (!HasDisplay()) {
      std::fputs("kestrova: no graphical display to open the window on (DISPLAY is not set)\n",
                 stderr);
      ShowFatalErrorAndExit(RuntimeErrorReport(0, StartWindowFailedText()));
    }
    PrepareProcess();
    d_->app = std::make_unique<QApplication>(d_->argc, d_->argv);
  }
  // The loop ends when the main window closes and its handlers have returned, not when Qt
  // sees no window left.
  QApplication::setQuitOnLastWindowClosed(false);
  if (d_->profile == nullptr) {
    d_->profile = new QWebEngineProfile();  // no storage name: off the record
    d_->profile->settings()->setDefaultTextEncoding(QStringLiteral("GBK"));
    BridgeCookies(d_->profile);
  }
}

void QtToolkit::LoadStartWindow(const WindowSpec& spec, const std::vector<EventBinding>& events) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr ||
      d_->profile == nullptr || d_->window != nullptr ||
      QGuiApplication::primaryScreen() == nullptr)
    ReportRuntimeError(0, StartWindowFailedText());

  d_->window = new TopWindow();
  TopWindow* w = d_->window;
  w->onClose = [this] { d_->CloseRequested(); };
  w->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                    Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  d_->title = spec.title;
  w->setWindowTitle(Display(spec.title));
  w->setWindowIcon(ProgramIcon());
  w->setFixedSize(spec.clientWidth, spec.clientHeight);  // a fixed frame: not resizable
  // The window colour of the palette in force, not one fixed now: the skin comes later.
  w->setAutoFillBackground(true);

  d_->Build(spec);
  d_->Bind(events);

  for (const EventBinding& e : events) {
    if (e.unit.empty() && e.event == UnitEvent::Created) d_->Invoke(e.handler);
  }
  if (d_->closing) return;

  // Centred by the size the window had with its Windows frame; the stored position is unused.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  w->move(screen.x() + (screen.width() - spec.outerWidth) / 2,
          screen.y() + (screen.height() - spec.outerHeight) / 2);
  w->show();
  w->raise();
  w->activateWindow();
}

void QtToolkit::RunMessageLoop() {
  if (d_->window == nullptr || d_->closing) return;
  d_->inMainLoop = true;
  QApplication::exec();
  d_->inMainLoop = false;
}

bool QtToolkit::WindowClosing() const {
  return d_->closing;
}

Text QtToolkit::WindowTitle() {
  return d_->closing ? Text() : d_->title;
}

Text QtToolkit::Content(UnitName name) {
  Unit* u = d_->Live(name);
  if (u == nullptr) return Text();
  if (u->plain != nullptr || u->line != nullptr) return d_->EditContent(*u);
  if (u->combo != nullptr) {
    const int index = u->combo->currentIndex();
    if (index >= 0 && u->combo->currentText() == u->combo->itemText(index))
      return FromBytes(u->combo->itemData(index));
    return FromDisplay(u->combo->currentText());
  }
  return u->bytes;
}

void QtToolkit::SetContent(UnitName name, const Text& text) {
  Unit* u = d_->Live(name);
  if (u == nullptr) return;
  if (u->plain != nullptr || u->line != nullptr) {
    d_->SetEditContent(*u, text);
  } else if (u->combo != nullptr) {
    u->combo->setEditText(Display(text));
  } else if (u->button != nullptr) {
    u->bytes = text;
    u->button->setText(Display(text));
  } else if (u->label != nullptr) {
    u->bytes = text;
    u->label->setText(Display(text));
  } else if (u->group != nullptr) {
    u->bytes = text;
    u->group->setTitle(Display(text));
  }
}

void QtToolkit::AppendEditText(UnitName name, const Text& text) {
  Unit* u = d_->Live(name);
  if (u != nullptr && (u->plain != nullptr || u->line != nullptr)) d_->AppendEdit(*u, text);
}

int QtToolkit::CurrentPage(UnitName name) {
  Unit* u = d_->Live(name);
  return u != nullptr && u->tab != nullptr ? u->tab->current() : 0;
}

void QtToolkit::SetCurrentPage(UnitName name, int page) {
  Unit* u = d_->Live(name);
  if (u != nullptr && u->tab != nullptr) u->tab->setCurrent(page);
}

bool QtToolkit::Visible(UnitName name) {
  Unit* u = d_->Live(name);
  return u != nullptr && !u->widget->isHidden();
}

void QtToolkit::SetVisible(UnitName name, bool visible) {
  Unit* u = d_->Live(name);
  if (u != nullptr) u->widget->setVisible(visible);
}

int QtToolkit::CurrentSelection(UnitName name) {
  Unit* u = d_->Live(name);
  if (u == nullptr) return -1;
  if (u->combo != nullptr) return u->combo->currentIndex();
  if (u->list != nullptr) {
    const QList<QListWidgetItem*> selected = u->list->selectedItems();
    return selected.isEmpty() ? -1 : u->list->row(selected.first());
  }
  return -1;
}

void QtToolkit::SetCurrentSelection(UnitName name, int index) {
  Unit* u = d_->Live(name);
  if (u == nullptr) return;
  if (u->combo != nullptr) {
    if (index >= 0 && index < u->combo->count()) {
      u->combo->setCurrentIndex(index);
    } else {
      u->combo->setCurrentIndex(-1);
      u->combo->setEditText(QString());  // no item: the edit field is emptied as well
    }
  } else if (u->list != nullptr) {
    u->codeSelects = true;
    if (index >= 0 && index < u->list->count())
      u->list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    else
      u->list->clearSelection();
    u->codeSelects = false;
  }
}

Text QtToolkit::ComboItemText(UnitName name, int index) {
  Unit* u = d_->Live(name);
  if (u == nullptr || u->combo == nullptr || index < 0 || index >= u->combo->count()) return Text();
  return FromBytes(u->combo->itemData(index));
}

Text QtToolkit::ListBoxItemText(UnitName name, int index) {
  Unit* u = d_->Live(name);
  if (u == nullptr || u->list == nullptr || index < 0 || index >= u->list->count()) return Text();
  return FromBytes(u->list->item(index)->data(Qt::UserRole));
}

void QtToolkit::ListBoxAddItem(UnitName name, const Text& text) {
  Unit* u = d_->Live(name);
  if (u == nullptr || u->list == nullptr) return;
  auto* item = new QListWidgetItem(Display(text));
  item->setData(Qt::UserRole, Bytes(text));
  u->codeSelects = true;
  u->list->addItem(item);
  u->codeSelects = false;
}

void QtToolkit::ListBoxSelect(UnitName name, int index) {
  Unit* u = d_->Live(name);
  if (u == nullptr || u->list == nullptr || index < 0 || index >= u->list->count()) return;
  u->codeSelects = true;
  u->list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  u->list->scrollToItem(u->list->item(index));
  u->codeSelects = false;
}

void QtToolkit::ListViewClear(UnitName name) {
  Unit* u = d_->Live(name);
  if (u != nullptr && u->tree != nullptr) u->tree->clear();
}

int QtToolkit::ListViewInsertRow(UnitName name) {
  Unit* u = d_->Live(name);
  if (u == nullptr || u->tree == nullptr) return -1;
  new QTreeWidgetItem(u->tree);
  return u->tree->topLevelItemCount() - 1;
}

void QtToolkit::ListViewSetCell(UnitName name, int row, int column, const Text& text) {
  Unit* u = d_->Live(name);
  if (u == nullptr || u->tree == nullptr || column < 0 || column >= u->tree->columnCount()) return;
  QTreeWidgetItem* item = row >= 0 ? u->tree->topLevelItem(row) : nullptr;
  if (item == nullptr) return;
  item->setText(column, Display(text));
  item->setData(column, Qt::UserRole, Bytes(text));
}

Text QtToolkit::ListViewGetCell(UnitName name, int row, int column) {
  Unit* u = d_->Live(name);
  if (u == nullptr || u->tree == nullptr || column < 0 || column >= u->tree->columnCount())
    return Text();
  QTreeWidgetItem* item = row >= 0 ? u->tree->topLevelItem(row) : nullptr;
  return item != nullptr ? FromBytes(item->data(column, Qt::UserRole)) : Text();
}

int QtToolkit::ListViewRowCount(UnitName name) {
  Unit* u = d_->Live(name);
  return u != nullptr && u->tree != nullptr ? u->tree->topLevelItemCount() : 0;
}

void QtToolkit::ViewerNavigate(UnitName name, const Text& address) {
  Unit* u = d_->Live(name);
  if (u == nullptr || u->view == nullptr) return;
  QUrl url;
  if (!address.empty() && address.front() == '/') {
    // A local path: decoded from GBK first, so that only real backslashes separate; '#', '?'
    // and '%' are parts of the file name.
    QString path = Display(address);
    path.replace(u'\\', u'/');
    url = QUrl::fromLocalFile(path);
  } else {
    url = QUrl(Display(address), QUrl::TolerantMode);
  }
  u->view->setUrl(url);
}

Text QtToolkit::ViewerAddress(UnitName name) {
  Unit* u = d_->Live(name);
  if (u == nullptr || u->view == nullptr) return Text();
  const QByteArray encoded = u->view->url().toEncoded();
  return Text(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

void QtToolkit::ShowInfoBox(const Text& text) {
  if (d_->closing || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  QWidget* owner = d_->window != nullptr && d_->window->isVisible() ? d_->window : nullptr;
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), BoxText(text), QMessageBox::Ok,
                  owner);
  box.setTextFormat(Qt::PlainText);
  box.setProperty(kBoxTextProperty, Bytes(text));
  d_->boxes.emplace_back(&box);
  box.exec();
  d_->boxes.erase(std::remove(d_->boxes.begin(), d_->boxes.end(), QPointer<QMessageBox>(&box)),
                  d_->boxes.end());
}

void QtToolkit::PumpingDelay(int ms) {
  if (d_->closing) return;
  if (ms <= 0) {
    QCoreApplication::processEvents();
    return;
  }
  // Qt's timers may fire a little early: the wait ends only when the clock says so.
  QElapsedTimer clock;
  clock.start();
  while (!d_->closing) {
    const qint64 left = ms - clock.elapsed();
    if (left <= 0) break;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&loop] { loop.exit(0); });
    d_->waits.push_back(&loop);
    timer.start(static_cast<int>(left));
    loop.exec();
    d_->waits.erase(std::find(d_->waits.begin(), d_->waits.end(), &loop));
  }
}

void QtToolkit::SleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void QtToolkit::ShowFatalErrorAndExit(const Text& report) {
  static bool reporting = false;
  if (!reporting) {
    reporting = true;
    std::fflush(nullptr);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
      QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), BoxText(report),
                      QMessageBox::Ok, nullptr);
      box.setTextFormat(Qt::PlainText);
      box.setProperty(kBoxTextProperty, Bytes(report));
      box.exec();
    } else {
      std::fputs(GbkToUtf8(report).c_str(), stderr);
      std::fputc('\n', stderr);
    }
    std::fflush(nullptr);
  }
  // Ends here, without the exit routine and without destructors.
  _exit(-1);
}

void QtToolkit::Shutdown() {
  if (d_->window != nullptr) {
    d_->byName.clear();
    d_->units.clear();
    delete d_->window;  // the units with it, each browser view with its page
    d_->window = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  if (d_->profile != nullptr) {
    delete d_->profile;
    d_->profile = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  d_->app.reset();
}

QWidget* QtToolkit::MainWindowWidget() const {
  return d_->window;
}

QWidget* QtToolkit::UnitWidget(UnitName name) const {
  auto it = d_->byName.find(std::string(name));
  return it != d_->byName.end() ? it->second->widget : nullptr;
}

QWebEngineProfile* QtToolkit::Profile() const {
  return d_->profile;
}

int QtToolkit::HandlerDepth() const {
  return d_->depth;
}

std::vector<BuiltUnit> QtToolkit::BuiltUnits() const {
  std::unordered_map<const QWidget*, const Unit*> byWidget;
  for (const auto& u : d_->units) byWidget.emplace(u->widget, u.get());
  std::vector<BuiltUnit> built;
  for (const auto& u : d_->units) {
    BuiltUnit b;
    b.name = u->spec.name;
    b.kind = KindOf(u->widget);
    QWidget* parent = u->widget->parentWidget();
    QWidget* holder = parent;
    if (auto it = byWidget.find(parent); it != byWidget.end()) {
      b.container = it->second->spec.name;
    } else if (parent != d_->window && parent != nullptr) {
      // A tab page: the container is the tab unit, the page its index there.
      holder = parent->parentWidget();
      if (auto tab = byWidget.find(holder); tab != byWidget.end() && tab->second->tab != nullptr) {
        b.container = tab->second->spec.name;
        for (int i = 0; i < tab->second->tab->pageCount(); ++i) {
          if (tab->second->tab->page(i) == parent) b.page = i;
        }
      }
    }
    const QPoint at = u->widget->mapTo(holder, QPoint(0, 0));
    b.left = at.x();
    b.top = at.y();
    b.width = u->widget->width();
    b.height = u->widget->height();
    b.visible = !u->widget->isHidden();
    built.push_back(b);
  }
  return built;
}

int RunProgram(int& argc, char** argv, int (*programEntry)()) {
  // Never destroyed: a fatal error late in shutdown still finds a toolkit to report through.
  static QtToolkit* toolkit = new QtToolkit(argc, argv);
  SetToolkit(toolkit);
  try {
    programEntry();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrova: %s\n", e.what());
  }
  RunExitRoutine();
  toolkit->Shutdown();
  return 0;
}

}  // namespace kes::qt
