#pragma once
// The widgets behind the unit kinds where Qt's own widgets behave otherwise than the tool needs.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <vector>

class QTabBar;

namespace kes::qt {

// The main window's client area. A close asked for by the user goes to `onClose`, which
// decides whether the window may hide now.
class TopWindow : public QWidget {
 public:
  TopWindow();
  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

// A tab unit. Its pages cover the whole unit, so that the units on a page are placed relative
// to the tab unit itself (the strip, when shown, lies over the top of the pages).
class TabUnit : public QWidget {
 public:
  TabUnit(QWidget* parent, const QStringList& titles, bool showStrip, int width, int height);
  int pageCount() const { return static_cast<int>(pages_.size()); }
  QWidget* page(int index) const;
  int current() const { return current_; }
  void setCurrent(int index);  // outside the pages: no change
  bool hasStrip() const { return bar_ != nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<QWidget*> pages_;
  QTabBar* bar_ = nullptr;
  int current_ = 0;
};

// A group box whose caption stands on the frame's top edge, the frame's line running through
// the caption's middle: the units inside are placed for a caption drawn so, just below the top.
// Drawn here rather than by the style, which may put the caption above the frame instead.
class GroupUnit : public QGroupBox {
 public:
  GroupUnit(const QString& title, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// An editable combo box whose drop-down is as wide as its longest item (the box keeps its
// size), and whose edit field shows a chosen item from its first character.
class ComboUnit : public QComboBox {
 public:
  explicit ComboUnit(QWidget* parent);
  void showPopup() override;
};

// A single-line edit box. A digits-only box drops every typed character but 0-9 and '-'
// (control keys and pasted text still act). Pasted text keeps only its first line.
class LineEditUnit : public QLineEdit {
 public:
  LineEditUnit(QWidget* parent, bool digitsOnly);
  // The text the box showed before the user's latest edit; kept up to date by the owner.
  QString before;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  void cutPastedLineBreaks(const QString& now);
  bool digitsOnly_;
};

// A multi-line edit box: wraps at its width, vertical scroll bar only, Tab moves the focus.
class PlainEditUnit : public QPlainTextEdit {
 public:
  explicit PlainEditUnit(QWidget* parent);
};

// A list box of single selection: once an item is selected, the user can choose another but
// never leave the list without one (no deselecting click or key, no click beside the items).
class ListBoxUnit : public QListWidget {
 public:
  explicit ListBoxUnit(QWidget* parent);

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
};

// A hyperlink box: a click opens the target with the system's handler for web addresses.
class LinkUnit : public QLabel {
 public:
  LinkUnit(QWidget* parent, const QString& text, const QUrl& target);
  QUrl target;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace kes::qt
