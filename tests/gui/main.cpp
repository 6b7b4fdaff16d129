// The window tests run in one application object for the whole binary: Qt WebEngine starts
// once per process. Each test makes its own toolkit (and with it a fresh browser profile).
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "platform/qt/qt_toolkit.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (as CTest does to find them) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  kes::qt::QtToolkit::PrepareProcess();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
