#pragma once
// The real window toolkit: Qt Widgets for the units, one Qt WebEngine view per HTML viewer, all
// views in one off-the-record browser profile whose cookies the tool's own requests share.
#include <memory>
#include <vector>

#include "platform/toolkit.h"
#include "platform/window_checks.h"

class QWidget;
class QWebEngineProfile;

namespace kes::qt {

class QtToolkit final : public Toolkit {
 public:
  // argc and argv go to the application object and must outlive the toolkit.
  QtToolkit(int& argc, char** argv);
  ~QtToolkit() override;
  QtToolkit(const QtToolkit&) = delete;
  QtToolkit& operator=(const QtToolkit&) = delete;

  // What the process needs before its QApplication exists: the embedded browser's switches
  // and shared GL contexts. StartToolkit calls it when it makes the application object itself;
  // a program (or test) that makes its own must call it first.
  static void PrepareProcess();

  // --- Toolkit ---
  void StartToolkit() override;
  void LoadStartWindow(const WindowSpec& window, const std::vector<EventBinding>& events) override;
  void RunMessageLoop() override;
  bool WindowClosing() const override;
  Text WindowTitle() override;
  Text Content(UnitName unit) override;
  void SetContent(UnitName unit, const Text& text) override;
  void AppendEditText(UnitName unit, const Text& text) override;
  int CurrentPage(UnitName unit) override;
  void SetCurrentPage(UnitName unit, int page) override;
  bool Visible(UnitName unit) override;
  void SetVisible(UnitName unit, bool visible) override;
  int CurrentSelection(UnitName unit) override;
  void SetCurrentSelection(UnitName unit, int index) override;
  Text ComboItemText(UnitName unit, int index) override;
  Text ListBoxItemText(UnitName unit, int index) override;
  void ListBoxAddItem(UnitName unit, const Text& text) override;
  void ListBoxSelect(UnitName unit, int index) override;
  void ListViewClear(UnitName unit) override;
  int ListViewInsertRow(UnitName unit) override;
  void ListViewSetCell(UnitName unit, int row, int column, const Text& text) override;
  Text ListViewGetCell(UnitName unit, int row, int column) override;
  int ListViewRowCount(UnitName unit) override;
  void ViewerNavigate(UnitName unit, const Text& address) override;
  Text ViewerAddress(UnitName unit) override;
  void ShowInfoBox(const Text& text) override;
  void PumpingDelay(int ms) override;
  void SleepMs(int ms) override;
  [[noreturn]] void ShowFatalErrorAndExit(const Text& reportText) override;

  // Tears down in order: the window with its units (browser views and pages first), then the
  // shared profile, then the application object when this toolkit made it. Called by the
  // destructor; must not be called while a handler runs.
  void Shutdown();

  // --- for the program's tests ---
  QWidget* MainWindowWidget() const;
  QWidget* UnitWidget(UnitName unit) const;  // nullptr for an unknown name
  QWebEngineProfile* Profile() const;
  // The units as they stand on screen, read back from the widgets.
  std::vector<BuiltUnit> BuiltUnits() const;
  int HandlerDepth() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// The program's whole life on the Qt toolkit: makes the toolkit current, runs `programEntry`,
// then the exit routine, then tears the toolkit down. Returns the process's exit code.
int RunProgram(int& argc, char** argv, int (*programEntry)());

}  // namespace kes::qt
