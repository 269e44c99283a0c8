// SPDX-License-Identifier: MIT
// The window test classes, one per panel.
#pragma once

#include <QObject>
#include <memory>

namespace tilewise {

std::unique_ptr<QObject> MakeLayoutTest();
std::unique_ptr<QObject> MakePanelsTest();
std::unique_ptr<QObject> MakeSedimentTest();
std::unique_ptr<QObject> MakeSaveTest();
std::unique_ptr<QObject> MakeRobustnessTest();
std::unique_ptr<QObject> MakeMenuTest();
std::unique_ptr<QObject> MakeNotesTest();
std::unique_ptr<QObject> MakeMainLineTest();
std::unique_ptr<QObject> MakeCapacityTableTest();
std::unique_ptr<QObject> MakeFirstFrameTest();
std::unique_ptr<QObject> MakeOutputModuleTest();
std::unique_ptr<QObject> MakeSystemWindowTest();

}  // namespace tilewise
