// The toolkit contract on the in-memory toolkit.
#include "platform/headless/headless_toolkit.h"
#include "tests/support/toolkit_contract.h"

namespace kes::contract {
namespace {

// Runs the shared toolkit contract on the in-memory toolkit by turning the driver's calls into
// simulated user actions. The factory given to the suite makes a driver that owns its toolkit;
// build makes that toolkit current, starts it and then loads the window.
class HeadlessDriver : public ToolkitDriver {
 public:
  // The current toolkit is the member `tk_`, so it is unset before that member is destroyed.
  ~HeadlessDriver() override { SetToolkit(nullptr); }
  Toolkit& toolkit() override { return tk_; }
  void build(const WindowSpec& window, const std::vector<EventBinding>& events) override {
    SetToolkit(&tk_);
    tk_.StartToolkit();
    tk_.LoadStartWindow(window, events);
  }
  void click(UnitName unit) override { tk_.Click(unit); }
  // Typing adds to the field's content and does not replace it.
  void type(UnitName unit, const Text& keys) override { tk_.TypeAtEnd(unit, keys); }
  void userSelect(UnitName unit, int index) override { tk_.UserSelectListItem(unit, index); }
  void chooseCombo(UnitName unit, int index) override { tk_.UserChooseComboItem(unit, index); }
  void close() override { tk_.CloseWindow(); }
  Text closeInfoBox() override { return tk_.CloseInfoBox(); }
  bool checked(UnitName unit) override { return tk_.Checked(unit); }
  void schedule(int ms, std::function<void()> action) override { tk_.After(ms, std::move(action)); }

 private:
  headless::HeadlessToolkit tk_;
};

INSTANTIATE_TEST_SUITE_P(Headless, ToolkitContract,
                         ::testing::Values(ContractParam{
                             "Headless", [] { return std::make_unique<HeadlessDriver>(); }}),
                         ParamName);

}  // namespace
}  // namespace kes::contract
