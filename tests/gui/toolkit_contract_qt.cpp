// The toolkit contract on the real Qt toolkit; the user's actions go through Qt Test.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "tests/gui/gui_support.h"
#include "tests/support/toolkit_contract.h"

namespace kes::contract {
namespace {

class QtDriver : public ToolkitDriver {
 public:
  ~QtDriver() override {
    delete timers_;  // scheduled actions that never ran die with the window
    window_.reset();
    SetToolkit(nullptr);
  }
  Toolkit& toolkit() override { return window_->tk(); }
  void build(const WindowSpec& window, const std::vector<EventBinding>& events) override {
    window_ = std::make_unique<guitest::Window>(window, events);
  }
  void click(UnitName unit) override { guitest::Click(Widget(unit)); }
  void type(UnitName unit, const Text& keys) override {
    guitest::TypeAtEnd(Widget(unit), guitest::FromGbk(keys));
  }
  void userSelect(UnitName unit, int index) override {
    guitest::ClickListItem(Widget(unit), index);
  }
  void chooseCombo(UnitName unit, int index) override {
    guitest::ChooseComboItem(Widget(unit), index);
  }
  void close() override { window_->main()->close(); }
  Text closeInfoBox() override {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return Text();
    const QByteArray bytes = box->property("kestrovaText").toByteArray();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) QTest::mouseClick(ok, Qt::LeftButton);
    // Closed whatever went wrong: the test waits for the box to end.
    if (box->isVisible()) {
      ADD_FAILURE() << "the box did not close on its OK";
      box->done(QMessageBox::Ok);
    }
    return Text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  bool checked(UnitName unit) override {
    auto* radio = dynamic_cast<QRadioButton*>(Widget(unit));
    return radio != nullptr && radio->isChecked();
  }
  void schedule(int ms, std::function<void()> action) override {
    auto* timer = new QTimer(timers_);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QElapsedTimer clock;
    clock.start();
    // Qt's timers may fire a little early: the action waits for the clock.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ms, clock, action] {
      const qint64 left = ms - clock.elapsed();
      if (left > 0) {
        timer->start(static_cast<int>(left));
        return;
      }
      timer->deleteLater();
      action();
    });
    timer->start(ms);
  }

 private:
  QWidget* Widget(UnitName unit) {
    QWidget* w = window_->tk().UnitWidget(unit);
    // The failure does not stop the test: the caller still receives the null pointer.
    if (w == nullptr) ADD_FAILURE() << "no unit " << Hex(Text(unit));
    return w;
  }

  std::unique_ptr<guitest::Window> window_;
  // Parent of the pending timers, so deleting it cancels them all. It does not depend on the
  // window.
  QObject* timers_ = new QObject;
};

INSTANTIATE_TEST_SUITE_P(Qt, ToolkitContract,
                         ::testing::Values(ContractParam{
                             "Qt", [] { return std::make_unique<QtDriver>(); }}),
                         ParamName);

}  // namespace
}  // namespace kes::contract
