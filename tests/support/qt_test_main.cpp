// SPDX-License-Identifier: MIT
// Runs Qt tests under a QGuiApplication on the offscreen platform, so they need no
// display (the test list is also read this way, at test time).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
