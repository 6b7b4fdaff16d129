#include "tests/gui/gui_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <utility>

namespace kes::guitest {

Text Gbk(const QString& text) {
  QStringEncoder encoder("GBK");
  const QByteArray bytes = encoder.encode(text);
  // The length is passed along, so a zero byte does not cut the text short. 汉 becomes the two
  // bytes ba ba.
  return Text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString FromGbk(const Text& gbk) {
  QStringDecoder decoder("GBK");
  return decoder.decode(QByteArray(gbk.data(), static_cast<qsizetype>(gbk.size())));
}

namespace {
// Qt's application object refers to argc and argv for as long as it lives, so they are statics
// rather than locals.
int argc = 1;
char name[] = "kes_gui_tests";
char* argv[] = {name, nullptr};
}  // namespace

Window::Window(const WindowSpec& spec, const std::vector<EventBinding>& events)
    : tk_(std::make_unique<qt::QtToolkit>(argc, argv)) {
  SetToolkit(tk_.get());
  tk_->StartToolkit();
  tk_->LoadStartWindow(spec, events);
  // A window that is missing or already closing would never be exposed, so the wait is skipped for
  // it.
  if (main() != nullptr && !tk_->WindowClosing()) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(main()));
  }
}

Window::~Window() {
  tk_->Shutdown();
}

QWidget* Window::unit(const char* utf8Name) const {
  QWidget* w = tk_->UnitWidget(Gbk(utf8Name));
  // Marks the test as failed but does not stop it; the caller still gets the null pointer.
  if (w == nullptr) ADD_FAILURE() << "no unit named " << utf8Name;
  return w;
}

void Click(QWidget* unit) {
  QPoint at = unit->rect().center();
  // A radio button reacts on its indicator and label, and the centre of a wide one can lie beyond
  // both. At height 20 the click lands at (7, 10).
  if (dynamic_cast<QRadioButton*>(unit) != nullptr) at = QPoint(7, unit->height() / 2);
  QTest::mouseClick(unit, Qt::LeftButton, Qt::NoModifier, at);
}

void TypeAtEnd(QWidget* box, const QString& keys) {
  if (auto* combo = dynamic_cast<QComboBox*>(box)) box = combo->lineEdit();
  if (auto* line = dynamic_cast<QLineEdit*>(box)) line->end(false);
  if (auto* plain = dynamic_cast<QPlainTextEdit*>(box)) plain->moveCursor(QTextCursor::End);
  for (QChar c : keys) {
    if (c == u'\n') {
      QTest::keyClick(box, Qt::Key_Return);
    } else if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
      QTest::keyClick(box, static_cast<char>(c.unicode()));
    } else {
      // Characters outside 0x20 to 0x7e, such as 汉, arrive as committed input-method text instead
      // of a key press.
      QInputMethodEvent typed;
      typed.setCommitString(QString(c));
      QCoreApplication::sendEvent(box, &typed);
    }
  }
}

void ClickListItem(QWidget* unit, int row) {
  auto* list = dynamic_cast<QListWidget*>(unit);
  ASSERT_NE(list, nullptr);
  QListWidgetItem* item = list->item(row);
  ASSERT_NE(item, nullptr) << "no item " << row;
  // The item's rectangle is in viewport coordinates, so the item must be scrolled into view before
  // the click is aimed.
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualItemRect(item).center());
}

void ChooseComboItem(QWidget* unit, int index) {
  auto* combo = dynamic_cast<QComboBox*>(unit);
  ASSERT_NE(combo, nullptr);
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  ASSERT_TRUE(WaitFor([view] { return view->isVisible(); }));
  // The pointer rests on the item, then Enter takes it.
  view->setCurrentIndex(combo->model()->index(index, 0));
  QTest::keyClick(view, Qt::Key_Return);
  // Returns once the popup has closed, so the next input does not go to it.
  ASSERT_TRUE(WaitFor([view] { return !view->isVisible(); }));
}

BoxCloser::BoxCloser(std::function<void(QMessageBox&)> look) : look_(std::move(look)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { CloseTheOpenBox(); });
  timer_.start(20);
}

void BoxCloser::CloseTheOpenBox() {
  QWidget* open = QApplication::activeModalWidget();
  if (open == nullptr || !open->isVisible()) return;
  auto* box = qobject_cast<QMessageBox*>(open);
  if (box != nullptr && look_ && looked_ != open) look_(*box);
  looked_ = open;  // a box whose click has not closed it yet is not looked at again
  QAbstractButton* ok = box != nullptr ? box->button(QMessageBox::Ok) : nullptr;
  if (ok != nullptr) {
    QTest::mouseClick(ok, Qt::LeftButton);
  } else if (auto* dialog = qobject_cast<QDialog*>(open)) {
    dialog->reject();
  } else {
    open->close();
  }
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  // An event loop that sleeps until something happens: the browser's work arrives as posted
  // events, which a polling loop with pauses (QTest::qWaitFor) serves only slowly.
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    // Each pass serves events for about 10 ms, so handlers may run in here before the condition is
    // asked again.
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

}  // namespace kes::guitest
