// The window tests run in one application object for the whole binary: Qt WebEngine starts
// once per process. Each test makes its own toolkit (and with it a fresh browser profile).
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/qt_toolkit.h"

int main(int argc, char** argv) {
  kes::qt::QtToolkit::PrepareProcess();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
