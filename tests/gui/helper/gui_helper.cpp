// A program that ends the way the window tests ask for, and reports what the user saw.
//   gui_helper fatal-index <marker>    reads element 0 of an array: a fatal error
//   gui_helper fatal-above <marker>    reads element 2 of a one-element array
//   gui_helper out-of-memory <marker>  asks for more memory than there is
//   gui_helper out-of-memory-on-worker <marker>
//                                      a worker thread asks for it while the window thread
//                                      runs its events
//   gui_helper out-of-memory-while-reporting <marker>
//                                      as out-of-memory, and once the box is open a worker
//                                      thread asks for too much as well (the box stays open)
//   gui_helper exit-routine            opens the main window; the user closes it
// An exit routine is registered that writes "ran" to <marker> (or stdout). Every message box
// that opens is described on stdout, then closed with a click on its OK button.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/runtime.h"
#include "platform/toolkit.h"

namespace {

const char* marker = nullptr;
char* volatile keep = nullptr;
bool failWhileTheBoxIsOpen = false;

void AskForTooMuch() {
  volatile std::size_t huge = std::size_t{1} << 46;
  keep = new char[huge];
}

void WriteMarker() {
  if (FILE* f = std::fopen(marker, "w")) {
    std::fputs("ran\n", f);
    std::fclose(f);
  }
}

void PrintExitRoutine() {
  std::puts("exit routine ran");
  std::fflush(stdout);
}

std::string Hex(const QByteArray& bytes) {
  std::string out;
  char piece[4];
  for (char c : bytes) {
    std::snprintf(piece, sizeof piece, "%02x", static_cast<unsigned char>(c));
    out += piece;
  }
  return out;
}

void CloseBoxesAsTheUser() {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    timer->stop();
    std::printf("caption=%s\n", box->windowTitle().toUtf8().constData());
    std::printf("icon=%s\n", box->icon() == QMessageBox::Critical ? "critical" : "other");
    std::printf("buttons=%d\n", static_cast<int>(box->buttons().size()));
    std::printf("ok=%s\n", box->button(QMessageBox::Ok) != nullptr ? "yes" : "no");
    std::printf("owner=%s\n", box->parentWidget() != nullptr ? "yes" : "no");
    std::printf("text=%s\n", Hex(box->property("kestrovaText").toByteArray()).c_str());
    std::fflush(stdout);
    if (failWhileTheBoxIsOpen) {
      std::thread(AskForTooMuch).detach();
      return;
    }
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  timer->start(50);
}

int OpenAndClose() {
  kes::Tk().StartToolkit();
  kes::RegisterExitRoutine(PrintExitRoutine);
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->windowTitle() == QStringLiteral("Kestrova2.0")) {
        timer->stop();
        w->close();
      }
    }
  });
  timer->start(50);
  kes::Tk().LoadStartWindow(kes::MainWindowDescription(), {});
  kes::Tk().RunMessageLoop();
  std::puts("loop ended");
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "exit-routine") return kes::qt::RunProgram(argc, argv, OpenAndClose);
  if (argc < 3) return 2;
  marker = argv[2];

  static kes::qt::QtToolkit toolkit(argc, argv);
  kes::SetToolkit(&toolkit);
  toolkit.StartToolkit();
  kes::RegisterExitRoutine(WriteMarker);
  CloseBoxesAsTheUser();
  if (mode == "fatal-index") {
    const std::vector<int> none;
    kes::ArrayElement(none, 0);
  } else if (mode == "fatal-above") {
    const std::vector<int> one = {1};
    kes::ArrayElement(one, 2);
  } else if (mode == "out-of-memory") {
    AskForTooMuch();
  } else if (mode == "out-of-memory-while-reporting") {
    failWhileTheBoxIsOpen = true;
    AskForTooMuch();
  } else if (mode == "out-of-memory-on-worker") {
    std::thread(AskForTooMuch).detach();
    QTimer::singleShot(20000, qApp, &QCoreApplication::quit);
    QApplication::exec();
  }
  return 3;  // none of the above ended the process
}
