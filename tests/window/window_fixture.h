// SPDX-License-Identifier: MIT
// A fresh, shown window per test with scripted dialogs, and the lookups and pixel counts the
// tests share.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "scripted_dialogs.h"
#include "window/calculator/frm_main.h"

namespace tilewise {

struct WindowUnderTest {
  ScriptedDialogs Dialogs;
  std::unique_ptr<frmMain> Window;

  WindowUnderTest() : Window(std::make_unique<frmMain>(&Dialogs)) {
    Window->show();
    if (!QTest::qWaitForWindowExposed(Window.get())) qWarning("window not exposed");
  }

  template <typename T>
  T* Find(const QString& name) const {
    T* w = Window->findChild<T*>(name);
    if (!w) {
      // A tab's controls are built when it is first shown; a test may look before that.
      Window->BuildEveryTab();
      w = Window->findChild<T*>(name);
    }
    if (!w) qFatal("no control %s", qPrintable(name));
    return w;
  }
  QLineEdit* Box(const QString& name) const { return Find<QLineEdit>(name); }
  QLineEdit* InValue(int k) const { return Box(QStringLiteral("txtInValue_%1").arg(k)); }
  QLabel* InputName(int k) const { return Find<QLabel>(QStringLiteral("lblInputName_%1").arg(k)); }
  QAbstractButton* Button(const QString& name) const { return Find<QAbstractButton>(name); }
  QAbstractButton* Combination(int index) const {
    return Button(QStringLiteral("optDInput_%1").arg(index));
  }
  QTabWidget* Tabs() const { return Find<QTabWidget>(QStringLiteral("sstResults")); }

  void Click(QAbstractButton* button) const {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }
  void Click(const QString& name) const { Click(Button(name)); }
  void SelectTab(int index) const {
    QTabBar* bar = Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  // Types text into a box and presses Enter in it.
  void Enter(QLineEdit* box, const QString& text) const {
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }
  QString ResultText() const { return Box(QStringLiteral("txtResult"))->text(); }
};

// A caption as read, without the & that marks its mnemonic: "Drainage &Area" reads
// "Drainage Area".
inline QString Plain(QString caption) { return caption.remove(QLatin1Char('&')); }

// The window title for a material's caption.
inline QString TitleOf(const QString& material) {
  return material + QStringLiteral(" \u2014 Tilewise");
}

inline int CountPixels(const QImage& image, QColor color) {
  const QImage argb = image.convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if ((row[x] & 0xffffff) == (color.rgb() & 0xffffff)) ++n;
  }
  return n;
}

inline const QColor kRed{255, 0, 0};
inline const QColor kBrown{128, 64, 0};
inline const QColor kBlue{0, 0, 255};

}  // namespace tilewise
