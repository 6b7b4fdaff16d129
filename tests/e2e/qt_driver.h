#pragma once
// A simulated user for the program on the real Qt toolkit: mouse clicks and key presses sent to
// the main window's widgets, the login typed into the member centre's form in the embedded
// browser, and waits that keep the event loop running. Header-only, for the end-to-end tests
// and the keyword-run benchmark. Everything here runs on the window thread, inside the
// program's message loop.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gbk.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/toolkit.h"

namespace kes::e2e {

inline qt::QtToolkit& QtTk() {
  return dynamic_cast<qt::QtToolkit&>(Tk());
}

// The unit's widget; `name` is UTF-8 (this code is compiled with UTF-8 literals).
inline QWidget* Widget(const std::string& name) {
  return QtTk().UnitWidget(Utf8ToGbk(name));
}

// Lets the event loop run for `ms` milliseconds.
inline void Pump(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the event loop until `done` holds; false when `timeoutMs` passed first.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    Pump(20);
  }
  return true;
}

// The script's result as a truth value, asked again until it is true.
inline bool WaitForScript(QWebEngineView* view, const QString& script, int timeoutMs) {
  return WaitUntil(
      [&] {
        auto result = std::make_shared<std::optional<bool>>();
        view->page()->runJavaScript(script, [result](const QVariant& v) { *result = v.toBool(); });
        WaitUntil([&] { return result->has_value(); }, 2000);
        return result->value_or(false);
      },
      timeoutMs);
}

// A left click at `pos`, as the mouse makes it: press and release. The handler that the click
// raises runs before this returns.
inline void MouseClick(QWidget* widget, QPoint pos) {
  const QPointF local(pos);
  const QPointF global = widget->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

inline void ClickButton(const std::string& name) {
  QWidget* button = Widget(name);
  MouseClick(button, button->rect().center());
}

// Key presses into the widget; '\n' is the Enter key.
inline void TypeKeys(QWidget* widget, const QString& keys) {
  widget->setFocus(Qt::MouseFocusReason);
  for (QChar c : keys) {
    const bool enter = c == u'\n';
    const int key = enter ? Qt::Key_Return : 0;
    const QString text = enter ? QStringLiteral("\r") : QString(c);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
  }
}

// A click on the list item that shows `text`; false when there is none.
inline bool ClickListItem(const std::string& listName, const QString& text) {
  auto* list = qobject_cast<QListWidget*>(Widget(listName));
  if (list == nullptr) return false;
  const auto found = list->findItems(text, Qt::MatchExactly);
  if (found.isEmpty()) return false;
  list->scrollToItem(found.front());
  MouseClick(list->viewport(), list->visualItemRect(found.front()).center());
  return list->currentItem() == found.front();
}

// The login as the user makes it: 登陆阿里妈妈, the member centre's form sent from the login
// browser, and the member page (with its "退出") shown. False when a step does not come.
inline bool LogInThroughBrowser(std::string& failure) {
  ClickButton("按钮2");
  auto* view = qobject_cast<QWebEngineView*>(Widget("超文本浏览框1"));
  if (view == nullptr) return failure = "no login browser", false;
  if (!WaitForScript(view, QStringLiteral("document.getElementById('login') !== null"), 30000))
    return failure = "the login form did not show", false;
  view->page()->runJavaScript(QStringLiteral("document.getElementById('login').submit();"));
  if (!WaitForScript(view,
                     QStringLiteral("!!document.documentElement && "
                                    "document.documentElement.outerHTML.indexOf('退出') >= 0"),
                     30000))
    return failure = "the member page did not show after the login", false;
  return true;
}

// The run's inputs as the user gives them: the template clicked in the list, the sort item
// chosen, the keywords and the item count typed.
inline bool FillRunInputs(const QString& templateName, int sortItem, const QString& keywords,
                          const QString& count, std::string& failure) {
  if (!ClickListItem("列表框1", templateName)) return failure = "no such template", false;
  auto* combo = qobject_cast<QComboBox*>(Widget("组合框1"));
  if (combo == nullptr) return failure = "no sort choice", false;
  combo->setCurrentIndex(sortItem);
  TypeKeys(Widget("编辑框1"), keywords);
  TypeKeys(Widget("编辑框7"), count);
  return true;
}

}  // namespace kes::e2e
