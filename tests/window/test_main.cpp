// SPDX-License-Identifier: MIT
// Runs the window test classes offscreen: all of them, or the one named first on the command
// line (the rest of the arguments go to Qt Test).
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "test_classes.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  // Each run keeps its charts and settings apart: the test classes run side by side, and a
  // class that clears the kept charts must not see another's appear meanwhile.
  QCoreApplication::setApplicationName(
      QStringLiteral("tilewise_window_tests-%1").arg(QCoreApplication::applicationPid()));
  struct RemoveOwnFolders {
    ~RemoveOwnFolders() {
      for (auto where : {QStandardPaths::CacheLocation, QStandardPaths::AppConfigLocation,
                         QStandardPaths::AppDataLocation})
        QDir(QStandardPaths::writableLocation(where)).removeRecursively();
    }
  } removeOwnFolders;
  // Exit closes the only window of a test; the next test still needs the application.
  QApplication::setQuitOnLastWindowClosed(false);

  std::vector<std::pair<const char*, std::unique_ptr<QObject>>> classes;
  classes.emplace_back("LayoutTest", tilewise::MakeLayoutTest());
  classes.emplace_back("PanelsTest", tilewise::MakePanelsTest());
  classes.emplace_back("SedimentTest", tilewise::MakeSedimentTest());
  classes.emplace_back("SaveTest", tilewise::MakeSaveTest());
  classes.emplace_back("RobustnessTest", tilewise::MakeRobustnessTest());
  classes.emplace_back("MenuTest", tilewise::MakeMenuTest());
  classes.emplace_back("NotesTest", tilewise::MakeNotesTest());
  classes.emplace_back("MainLineTest", tilewise::MakeMainLineTest());
  classes.emplace_back("CapacityTableTest", tilewise::MakeCapacityTableTest());
  classes.emplace_back("FirstFrameTest", tilewise::MakeFirstFrameTest());
  classes.emplace_back("OutputModuleTest", tilewise::MakeOutputModuleTest());
  classes.emplace_back("SystemWindowTest", tilewise::MakeSystemWindowTest());

  const char* only = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
  std::vector<char*> args{argv[0]};
  for (int i = only ? 2 : 1; i < argc; ++i) args.push_back(argv[i]);
  int failures = 0;
  bool ran = false;
  for (auto& [name, test] : classes) {
    if (only && std::strcmp(only, name) != 0) continue;
    ran = true;
    failures += QTest::qExec(test.get(), static_cast<int>(args.size()), args.data());
  }
  if (!ran) return 2;
  return failures == 0 ? 0 : 1;
}
