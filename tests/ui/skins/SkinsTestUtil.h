#pragma once
// The set-up the look-and-feel tests share: the skin units started as the
// program starts them, the system colours, version and entry points put
// back afterwards, and drawings saved as PNG files to look at.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../platform/GdiTestUtil.h"
#include "core/DynLib.h"
#include "core/Units.h"
#include "framework/Graphics.h"
#include "framework/PngImage.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqThemeManager.h"

class TSkinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i <= 30; ++i) FSavedColors.push_back(GetSysColor(i));
    FSavedVersion = qvWm::SystemVersion();
    qvUnits::Clear();
    zqOffice11::RegisterUnit();
    InitializeUnits();
  }
  void TearDown() override {
    FinalizeUnits();
    qvUnits::Clear();
    qvDynLib::ClearAbsentEntryPoints();
    qvTheme::RegisterModules();
    qvWm::SetSystemVersion(FSavedVersion);
    std::vector<int> indexes;
    for (int i = 0; i < int(FSavedColors.size()); ++i) indexes.push_back(i);
    SetSysColors(int(indexes.size()), indexes.data(), FSavedColors.data());
  }

  static void SetSysColor(int AIndex, COLORREF AColor) { SetSysColors(1, &AIndex, &AColor); }

  static void SetVersion(DWORD AMajor, DWORD AMinor) {
    qvWm::TSystemVersion v = qvWm::SystemVersion();
    v.Major = AMajor;
    v.Minor = AMinor;
    qvWm::SetSystemVersion(v);
  }

  // Saves the canvas as <name>.png in the test's working folder.
  static void SavePng(const TTestCanvas& ACanvas, const std::string& AName) { ACanvas.SavePng(AName + ".png"); }

 private:
  std::vector<COLORREF> FSavedColors;
  qvWm::TSystemVersion FSavedVersion;
};

#include "ui/foundation/cxGraphics.h"

// A TcxCanvas over a test canvas.
struct TCanvasFixtureLite {
  TTestCanvas Surface;
  TCanvas Canvas;
  TcxCanvas Cx{&Canvas};
  TCanvasFixtureLite(int w, int h) : Surface(w, h) { Canvas.SetHandle(Surface.DC); }
  ~TCanvasFixtureLite() { Canvas.SetHandle(nullptr); }
};

#include "ui/skins/cxLookAndFeelPainters.h"

// The painters unit started too, with its shared images and registry.
class TPaintersTest : public TSkinsTest {
 protected:
  void SetUp() override {
    TSkinsTest::SetUp();
    cxLookAndFeelPainters::RegisterUnit();
    InitializeUnits();
  }
};
