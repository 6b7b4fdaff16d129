// The kestrova program: the tool's entry on the Qt toolkit.
#include "app/program_entry.h"
#include "platform/qt/qt_toolkit.h"

int main(int argc, char** argv) {
  return kes::qt::RunProgram(argc, argv, kes::ProgramEntry);
}
