#pragma once
// Real windows of the Qt toolkit for the window tests, and the user's side of them.
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_toolkit.h"
#include "platform/window_description.h"
#include "tests/support/hex.h"

namespace kes::guitest {

// GBK through ICU (Qt's converter), not through the program's own iconv conversion.
Text Gbk(const QString& text);
inline Text Gbk(const char* utf8) {
  return Gbk(QString::fromUtf8(utf8));
}
QString FromGbk(const Text& gbk);
using kes::test::Hex;

// A Qt toolkit with a window built from `spec` and shown, current for the test (SetToolkit).
class Window {
 public:
  Window(const WindowSpec& spec, const std::vector<EventBinding>& events);
  ~Window();
  qt::QtToolkit& tk() { return *tk_; }
  QWidget* main() const { return tk_->MainWindowWidget(); }
  // The unit's widget by its UTF-8 name; nullptr (and a failed test) when there is none.
  QWidget* unit(const char* utf8Name) const;
  template <class T>
  T* unitAs(const char* utf8Name) const {
    return dynamic_cast<T*>(unit(utf8Name));
  }

 private:
  std::unique_ptr<qt::QtToolkit> tk_;
};

// --- the user's actions ---
// A left click where the unit takes it (a radio box on its indicator).
void Click(QWidget* unit);
// Keystrokes into the focused box, caret at the end: '\n' is Enter, other ASCII characters are
// keys, anything else comes as the input method's committed text (as Chinese is typed).
void TypeAtEnd(QWidget* box, const QString& keys);
void ClickListItem(QWidget* list, int row);
// Chooses item `index` from a combo box's drop-down list.
void ChooseComboItem(QWidget* combo, int index);

// While it lives, every modal box that comes up is handed to `look` once and then closed with its
// OK as the user clicks it (a modal box of another kind is just closed). `look` only notes what
// it sees: the test asserts after the box has closed, so that no failed assertion leaves a box
// open and the test waiting on it.
class BoxCloser {
 public:
  explicit BoxCloser(std::function<void(QMessageBox&)> look = nullptr);
  BoxCloser(const BoxCloser&) = delete;
  BoxCloser& operator=(const BoxCloser&) = delete;

 private:
  void CloseTheOpenBox();

  std::function<void(QMessageBox&)> look_;
  QPointer<QWidget> looked_;
  QTimer timer_;
};

// Dispatches events until `condition` holds; false when `timeoutMs` passed first.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

}  // namespace kes::guitest
