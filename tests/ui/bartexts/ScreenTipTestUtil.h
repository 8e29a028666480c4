#pragma once
// The set-up the screen-tip tests share: the units started as the program
// starts them at a chosen screen resolution, a repository owned by a small
// root component; tests measure and paint on a TCanvasFixture.

#include <gtest/gtest.h>

#include <string>

#include "core/Units.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "tests/platform/GdiTestUtil.h"
#include "tests/ui/foundation/cxCanvasFixture.h"
#include "ui/bartexts/zqScreenTip.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"

// A root for forms that hold a repository.
class TTipRoot : public TComponent {
  QV_CLASS(TTipRoot, TComponent)
 public:
  explicit TTipRoot(TComponent* AOwner) : TComponent(AOwner) {}
  // As a form, it streams the components it owns that have no parent.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    for (Integer i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
  }
};

class TScreenTipTest : public ::testing::Test {
 protected:
  void SetUp() override { StartUnits(96); }
  void TearDown() override {
    delete Root;
    Root = nullptr;
    StopUnits();
  }

  // Units read the screen's resolution when they start.
  void StartUnits(int APixelsPerInch) {
    qvGdi::SetScreenPixelsPerInch(APixelsPerInch);
    qvUnits::Clear();
    zqScreenTip::RegisterUnit();
    cxLookAndFeelPainters::RegisterUnit();
    InitializeUnits();
    RegisterClass(TTipRoot::StaticClass());
  }
  void StopUnits() {
    UnRegisterClass(TTipRoot::StaticClass());
    FinalizeUnits();
    qvUnits::Clear();
    qvGdi::SetScreenPixelsPerInch(96);
  }
  void Restart(int APixelsPerInch) {
    delete Root;
    Root = nullptr;
    StopUnits();
    StartUnits(APixelsPerInch);
  }

  // The first is named Tips.
  TzqScreenTipRepository* NewRepository() {
    if (Root == nullptr) {
      Root = new TTipRoot(nullptr);
      Root->SetName(u"Root");
    }
    auto* repository = new TzqScreenTipRepository(Root);
    repository->SetName(Root->FindComponent(u"Tips")
                            ? CreateUniqueComponentName(Root, nullptr, repository, u"Tzq", u"Tips")
                            : String(u"Tips"));
    return repository;
  }
  // A tip with the texts given and nothing else.
  static TzqScreenTip* NewTip(TzqScreenTipRepository* ARepository, const String& AHeader,
                              const String& ADescription = String(), const String& AFooter = String()) {
    TzqScreenTip* tip = ARepository->Items()->Add();
    tip->Header()->SetText(AHeader);
    tip->Description()->SetText(ADescription);
    tip->Footer()->SetText(AFooter);
    return tip;
  }
  // A square of AColor inside a white margin, which the band's transparent
  // glyph leaves out.
  static void SetGlyph(TzqCustomScreenTipBand* ABand, Integer AWidth, Integer AHeight, TColor AColor = clRed) {
    TBitmap glyph;
    glyph.SetSize(AWidth, AHeight);
    glyph.Canvas()->Brush()->SetColor(clWhite);
    glyph.Canvas()->FillRect(TRect{0, 0, AWidth, AHeight});
    glyph.Canvas()->Brush()->SetColor(AColor);
    glyph.Canvas()->FillRect(TRect{AWidth / 8, AHeight / 8, AWidth - AWidth / 8, AHeight - AHeight / 8});
    glyph.SetTransparent(true);
    ABand->SetGlyph(&glyph);
  }
  TTipRoot* Root = nullptr;
};
