// Screenshots of the window on each of its five inner pages, for the README: the program runs on
// the real toolkit against the loopback fake services, a simulated user walks the whole road
// (help page, login, template editor, preview, a run), and the window is photographed on each
// page as the X server shows it.
//
//   kes_screenshots OUTPUT_FOLDER
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/program_entry.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/settings.h"
#include "tests/e2e/e2e_services.h"
#include "tests/e2e/qt_driver.h"

namespace {

std::filesystem::path outputFolder;
bool failed = false;

void Shoot(const char* name) {
  QWidget* window = kes::e2e::QtTk().MainWindowWidget();
  window->raise();
  kes::e2e::Pump(300);
  const QPixmap shot = window->screen()->grabWindow(window->winId());
  const std::filesystem::path file = outputFolder / name;
  if (!shot.save(QString::fromStdString(file.string()))) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    failed = true;
  }
}

void ShowPage(const char* radio, int settleMs) {
  kes::e2e::ClickButton(radio);
  kes::e2e::Pump(settleMs);
}

void Walk() {
  using namespace kes::e2e;
  QWidget* window = QtTk().MainWindowWidget();
  if (window == nullptr || !window->isVisible()) {
    QTimer::singleShot(50, Walk);
    return;
  }
  Pump(1500);  // the help page loads from the maker's site
  Shoot("page4-help.png");

  std::string failure;
  if (!LogInThroughBrowser(failure)) {
    std::fprintf(stderr, "login: %s\n", failure.c_str());
    failed = true;
    window->close();
    return;
  }
  Pump(500);
  Shoot("page0-login.png");

  ClickListItem("列表框1", QStringLiteral("高贵大气"));
  ShowPage("单选框3", 300);
  Shoot("page1-editor.png");

  ShowPage("单选框2", 1500);
  Shoot("page3-preview.png");

  if (!FillRunInputs(QStringLiteral("高贵大气"), 0, QStringLiteral("羊毛围巾\n棉帽"),
                     QStringLiteral("3"), failure)) {
    std::fprintf(stderr, "inputs: %s\n", failure.c_str());
    failed = true;
  }
  ClickButton("按钮1");  // the whole run happens inside the click
  Shoot("page2-log.png");
  window->close();
}

int Entry() {
  QTimer::singleShot(0, Walk);
  return kes::ProgramEntry();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  outputFolder = std::filesystem::absolute(argv[1]);
  std::filesystem::create_directories(outputFolder);

  kes::e2e::Services services;
  kes::SetHostsForTesting(services.Hosts());
  const std::filesystem::path programFolder = kes::e2e::MakeProgramFolder();
  kes::SetProgramDirectoryForTesting(kes::Utf8ToGbk(programFolder.string()));

  kes::qt::QtToolkit::PrepareProcess();
  int code;
  {
    QApplication app(argc, argv);
    code = kes::qt::RunProgram(argc, argv, Entry);
  }
  std::filesystem::remove_all(programFolder);
  return failed ? 1 : code;
}
