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
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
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

#include "platform/gbk.h"
#include "platform/qt/cookie_bridge.h"
#include "platform/qt/qt_strings.h"
#include "platform/qt/qt_texts.h"
#include "platform/qt/qt_units.h"
#include "platform/qt/qt_window_builder.h"
#include "platform/runtime.h"

namespace kes::qt {
namespace {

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
  // The pairs go first: were single CRs replaced before them, "a\r\nb" would show an empty line
  // between a and b.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

// The box of a message, with its GBK text kept beside it.
constexpr const char* kBoxTextProperty = "kestrovaText";

// Asked before QApplication is made, because Qt aborts the process itself when it cannot open a
// display. QT_QPA_PLATFORM counts too, since it can choose a platform that needs no display
// server. A variable that is set but empty counts as missing.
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

// A unit's widget when the unit is of the kind; nullptr for no unit or another kind.
TabUnit* TabOf(const Unit* u) {
  return u != nullptr ? u->As<TabUnit>(UnitKind::Tab) : nullptr;
}
QComboBox* ComboOf(const Unit* u) {
  return u != nullptr ? u->As<QComboBox>(UnitKind::ComboBox) : nullptr;
}
QListWidget* ListOf(const Unit* u) {
  return u != nullptr ? u->As<QListWidget>(UnitKind::ListBox) : nullptr;
}
QTreeWidget* TreeOf(const Unit* u) {
  return u != nullptr ? u->As<QTreeWidget>(UnitKind::ListView) : nullptr;
}
QWebEngineView* ViewOf(const Unit* u) {
  return u != nullptr ? u->As<QWebEngineView>(UnitKind::HtmlViewer) : nullptr;
}

}  // namespace

struct QtToolkit::Impl {
  Impl(int& c, char** v) : argc(c), argv(v) {}

  int& argc;
  char** argv;
  std::unique_ptr<QApplication> app;  // only when this toolkit made it
  QWebEngineProfile* profile = nullptr;
  TopWindow* window = nullptr;
  Text title;
  WindowUnits units;
  bool closing = false;
  int depth = 0;  // handlers running now, nested ones included
  bool inMainLoop = false;
  // The loops and boxes live on the stacks of PumpingDelay and ShowInfoBox, which list them here
  // only while they run, so that CloseRequested can reach them.
  std::vector<QEventLoop*> waits;
  std::vector<QPointer<QMessageBox>> boxes;

  // The unit while the window lives; once it is closing, units read as empty and ignore writes.
  Unit* Live(UnitName name) const { return closing ? nullptr : units.Find(name); }

  // Runs a handler bound to an event; once the window is closing no further one starts. Handlers
  // can nest: while one waits in PumpingDelay, a click may start another, and depth is 2. If the
  // window closes then, the inner return leaves depth at 1, and only the outer return reaches 0
  // and ends the main loop.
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
    // A Created handler runs before the main loop does, so there may be no loop to end.
    // RunMessageLoop then sees the closing flag and does not start one.
    if (inMainLoop) QCoreApplication::exit(0);
  }

  void CloseRequested() {
    if (closing) return;
    // Set before the loops are told to exit, because PumpingDelay tests it to decide whether to
    // wait again. The lists do not change during the walks below: each entry is taken out by its
    // own function after its nested loop has returned.
    closing = true;
    // Every wait returns and every open box closes; the widgets stay until the handlers that
    // are running have returned.
    for (QEventLoop* wait : waits) wait->exit(0);
    for (const QPointer<QMessageBox>& box : boxes) {
      if (box) box->done(QMessageBox::Ok);
    }
    if (depth == 0) EndMainLoop();
  }

  // The edit-box operations below take edit boxes only.
  Text EditContent(Unit& u) {
    if (u.userEdited) {
      QPlainTextEdit* plain = u.MultiLineEdit();
      u.bytes = plain != nullptr ? FromEditor(plain->toPlainText())
                                 : FromDisplay(u.SingleLineEdit()->text());
      u.userEdited = false;
    }
    return u.bytes;
  }

  void SetEditContent(Unit& u, const Text& text) {
    u.bytes = text;
    u.userEdited = false;
    ++u.codeWrites;
    if (QPlainTextEdit* plain = u.MultiLineEdit())
      plain->setPlainText(Display(text));
    else
      u.SingleLineEdit()->setText(Display(text));
    --u.codeWrites;
  }

  void AppendEdit(Unit& u, const Text& text) {
    if (text.empty()) return;
    const Text before = EditContent(u);
    u.bytes = before + text;
    ++u.codeWrites;
    if (QPlainTextEdit* plain = u.MultiLineEdit()) {
      QString piece = Display(text);
      // A CR at the end already shows as the line break that this LF completes.
      if (!before.empty() && before.back() == '\r' && piece.startsWith(u'\n')) piece.remove(0, 1);
      QTextCursor end(plain->document());
      end.movePosition(QTextCursor::End);
      end.insertText(piece);
      plain->setTextCursor(end);
      plain->ensureCursorVisible();
    } else {
      u.SingleLineEdit()->setText(Display(u.bytes));
    }
    --u.codeWrites;
  }
};

QtToolkit::QtToolkit(int& argc, char** argv) : d_(std::make_unique<Impl>(argc, argv)) {}

QtToolkit::~QtToolkit() {
  // Shutdown clears each pointer it frees, so it does no harm if it was already called.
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
      ReportRuntimeError(0, StartWindowFailedText());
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

  d_->window = BuildWindow(spec);
  TopWindow* w = d_->window;
  w->onClose = [this] { d_->CloseRequested(); };
  d_->title = spec.title;
  const HandlerRunner run = [this](Handler handler) { d_->Invoke(handler); };
  BuildUnits(spec, w, d_->profile, run, d_->units);
  BindEvents(events, run, d_->units);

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
  // If a Created handler has already closed the window, a loop started now would not be ended:
  // CloseRequested acts only the first time.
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
  if (u->spec.kind == UnitKind::EditBox) return d_->EditContent(*u);
  if (QComboBox* combo = ComboOf(u)) {
    const int index = combo->currentIndex();
    if (index >= 0 && combo->currentText() == combo->itemText(index))
      return FromBytes(combo->itemData(index));
    return FromDisplay(combo->currentText());
  }
  return u->bytes;
}

void QtToolkit::SetContent(UnitName name, const Text& text) {
  Unit* u = d_->Live(name);
  if (u == nullptr) return;
  switch (u->spec.kind) {
    case UnitKind::EditBox:
      d_->SetEditContent(*u, text);
      break;
    case UnitKind::ComboBox:
      ComboOf(u)->setEditText(Display(text));
      break;
    case UnitKind::Button:
    case UnitKind::RadioBox:
      u->bytes = text;
      u->Button()->setText(Display(text));
      break;
    case UnitKind::Label:
    case UnitKind::HyperlinkBox:
      u->bytes = text;
      u->Label()->setText(Display(text));
      break;
    case UnitKind::GroupBox:
      u->bytes = text;
      u->As<QGroupBox>(UnitKind::GroupBox)->setTitle(Display(text));
      break;
    default:  // the other kinds show no text of their own
      break;
  }
}

void QtToolkit::AppendEditText(UnitName name, const Text& text) {
  Unit* u = d_->Live(name);
  if (u != nullptr && u->spec.kind == UnitKind::EditBox) d_->AppendEdit(*u, text);
}

int QtToolkit::CurrentPage(UnitName name) {
  const TabUnit* tab = TabOf(d_->Live(name));
  return tab != nullptr ? tab->current() : 0;
}

void QtToolkit::SetCurrentPage(UnitName name, int page) {
  if (TabUnit* tab = TabOf(d_->Live(name))) tab->setCurrent(page);
}

bool QtToolkit::Visible(UnitName name) {
  Unit* u = d_->Live(name);
  // Looks at the unit's own hidden flag, not at whether it can be seen. A unit on a tab page that
  // is not in front still counts as visible.
  return u != nullptr && !u->widget->isHidden();
}

void QtToolkit::SetVisible(UnitName name, bool visible) {
  Unit* u = d_->Live(name);
  if (u != nullptr) u->widget->setVisible(visible);
}

int QtToolkit::CurrentSelection(UnitName name) {
  Unit* u = d_->Live(name);
  if (QComboBox* combo = ComboOf(u)) return combo->currentIndex();
  if (QListWidget* list = ListOf(u)) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
  }
  return -1;
}

void QtToolkit::SetCurrentSelection(UnitName name, int index) {
  Unit* u = d_->Live(name);
  if (QComboBox* combo = ComboOf(u)) {
    if (index >= 0 && index < combo->count()) {
      combo->setCurrentIndex(index);
    } else {
      combo->setCurrentIndex(-1);
      combo->setEditText(QString());  // no item: the edit field is emptied as well
    }
  } else if (QListWidget* list = ListOf(u)) {
    u->codeSelects = true;
    if (index >= 0 && index < list->count())
      list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    else
      list->clearSelection();
    u->codeSelects = false;
  }
}

Text QtToolkit::ComboItemText(UnitName name, int index) {
  QComboBox* combo = ComboOf(d_->Live(name));
  if (combo == nullptr || index < 0 || index >= combo->count()) return Text();
  return FromBytes(combo->itemData(index));
}

Text QtToolkit::ListBoxItemText(UnitName name, int index) {
  QListWidget* list = ListOf(d_->Live(name));
  if (list == nullptr || index < 0 || index >= list->count()) return Text();
  return FromBytes(list->item(index)->data(Qt::UserRole));
}

void QtToolkit::ListBoxAddItem(UnitName name, const Text& text) {
  Unit* u = d_->Live(name);
  QListWidget* list = ListOf(u);
  if (list == nullptr) return;
  auto* item = new QListWidgetItem(Display(text));
  item->setData(Qt::UserRole, Bytes(text));
  u->codeSelects = true;
  list->addItem(item);
  u->codeSelects = false;
}

void QtToolkit::ListBoxSelect(UnitName name, int index) {
  Unit* u = d_->Live(name);
  QListWidget* list = ListOf(u);
  if (list == nullptr || index < 0 || index >= list->count()) return;
  u->codeSelects = true;
  list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  list->scrollToItem(list->item(index));
  u->codeSelects = false;
}

void QtToolkit::ListViewClear(UnitName name) {
  if (QTreeWidget* tree = TreeOf(d_->Live(name))) tree->clear();
}

int QtToolkit::ListViewInsertRow(UnitName name) {
  QTreeWidget* tree = TreeOf(d_->Live(name));
  if (tree == nullptr) return -1;
  new QTreeWidgetItem(tree);
  return tree->topLevelItemCount() - 1;
}

void QtToolkit::ListViewSetCell(UnitName name, int row, int column, const Text& text) {
  QTreeWidget* tree = TreeOf(d_->Live(name));
  if (tree == nullptr || column < 0 || column >= tree->columnCount()) return;
  QTreeWidgetItem* item = row >= 0 ? tree->topLevelItem(row) : nullptr;
  if (item == nullptr) return;
  item->setText(column, Display(text));
  item->setData(column, Qt::UserRole, Bytes(text));
}

Text QtToolkit::ListViewGetCell(UnitName name, int row, int column) {
  QTreeWidget* tree = TreeOf(d_->Live(name));
  if (tree == nullptr || column < 0 || column >= tree->columnCount()) return Text();
  QTreeWidgetItem* item = row >= 0 ? tree->topLevelItem(row) : nullptr;
  return item != nullptr ? FromBytes(item->data(column, Qt::UserRole)) : Text();
}

int QtToolkit::ListViewRowCount(UnitName name) {
  QTreeWidget* tree = TreeOf(d_->Live(name));
  return tree != nullptr ? tree->topLevelItemCount() : 0;
}

void QtToolkit::ViewerNavigate(UnitName name, const Text& address) {
  QWebEngineView* view = ViewOf(d_->Live(name));
  if (view == nullptr) return;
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
  view->setUrl(url);
}

Text QtToolkit::ViewerAddress(UnitName name) {
  QWebEngineView* view = ViewOf(d_->Live(name));
  return view != nullptr ? FromBytes(view->url().toEncoded()) : Text();
}

void QtToolkit::ShowInfoBox(const Text& text) {
  if (d_->closing || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  // Before the window is shown, for instance in a Created handler, the box stands alone.
  QWidget* owner = d_->window != nullptr && d_->window->isVisible() ? d_->window : nullptr;
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), BoxText(text), QMessageBox::Ok,
                  owner);
  box.setTextFormat(Qt::PlainText);
  box.setProperty(kBoxTextProperty, Bytes(text));
  // Listed while it is open so that closing the window can dismiss it. The entry is removed again
  // before the box leaves the stack.
  d_->boxes.emplace_back(&box);
  box.exec();
  d_->boxes.erase(std::remove(d_->boxes.begin(), d_->boxes.end(), QPointer<QMessageBox>(&box)),
                  d_->boxes.end());
}

// Waits while events go on being handled, so other handlers can run inside the caller's. Zero or
// less handles what is pending once and returns. Closing the window cuts the wait short.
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
    // If the timer of a 100 ms wait fires at 99 ms, one more round of 1 ms follows.
    const qint64 left = ms - clock.elapsed();
    if (left <= 0) break;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&loop] { loop.exit(0); });
    // Registered before the loop starts, so a close during the wait can end it, and taken out
    // before the loop object is destroyed.
    d_->waits.push_back(&loop);
    timer.start(static_cast<int>(left));
    loop.exec();
    d_->waits.erase(std::find(d_->waits.begin(), d_->waits.end(), &loop));
  }
}

// Blocks the thread without handling events, unlike PumpingDelay.
void QtToolkit::SleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Reached through the runtime's report only, which has already claimed the one report of the
// process: a fatal error while this box is open ends the process there.
void QtToolkit::ShowFatalErrorAndExit(const Text& report) {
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
  // Ends here, without the exit routine and without destructors.
  _exit(-1);
}

void QtToolkit::Shutdown() {
  if (d_->window != nullptr) {
    // The widgets go first: their signal connections hold the units until they are gone.
    delete d_->window;  // every unit's widget with it, each browser view with its page
    d_->window = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    d_->units = WindowUnits();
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
  auto it = d_->units.byName.find(std::string(name));
  return it != d_->units.byName.end() ? it->second->widget : nullptr;
}

QWebEngineProfile* QtToolkit::Profile() const {
  return d_->profile;
}

int QtToolkit::HandlerDepth() const {
  return d_->depth;
}

std::vector<BuiltUnit> QtToolkit::BuiltUnits() const {
  return ReadBackUnits(d_->units, d_->window);
}

int RunProgram(int& argc, char** argv, int (*programEntry)()) {
  // Never destroyed: a fatal error late in shutdown still finds a toolkit to report through.
  static QtToolkit* toolkit = new QtToolkit(argc, argv);
  SetToolkit(toolkit);
  // An error that leaves the program entry is printed here, so the exit routine and Shutdown still
  // run. The exit routine goes first, while the window and its units still exist.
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
