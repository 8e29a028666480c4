#pragma once
// The groups site's layout (its two scroll buttons) and the fading helpers
// through which the ribbon's four scroll buttons fade between their normal
// and hot pictures.

#include <memory>

#include "ui/foundation/zqFading.h"
#include "ui/ribbon/zqRibbon.h"

class TcxCanvas;
class TzqRibbonGroupsScrollButtonFadingHelper;

// The site's scroll buttons: they exist while the active tab's groups do not
// fit, one at each edge of the site, full height.
class TzqRibbonGroupsDockControlSiteViewInfo : public TObject {
  QV_CLASS(TzqRibbonGroupsDockControlSiteViewInfo, TObject)
 public:
  explicit TzqRibbonGroupsDockControlSiteViewInfo(TzqRibbonGroupsDockControlSite* ASite);
  ~TzqRibbonGroupsDockControlSiteViewInfo() override;
  TzqRibbonGroupsDockControlSite* Site() const { return FSite; }
  TzqRibbonPainter* RibbonPainter() const;
  TzqRibbonViewInfo* RibbonViewInfo() const;
  TzqRibbonScrollButtons TabGroupsScrollButtons() const { return FTabGroupsScrollButtons; }
  // Site client coordinates; empty when the button does not exist.
  TRect GetScrollButtonBounds(TzqRibbonScrollButton AButton) const { return FTabGroupsScrollButtonBounds[AButton]; }
  TzqRibbonGroupsScrollButtonFadingHelper* FadingHelper(TzqRibbonScrollButton AButton) const {
    return FTabGroupsScrollFadingHelpers[AButton].get();
  }

  void Calculate();
  // X, Y in ribbon client coordinates; AHitInfo is untouched on a miss.
  bool GetHitInfo(TzqRibbonHitInfo& AHitInfo, Integer X, Integer Y);
  void InvalidateScrollButtons();
  void Paint(TcxCanvas* ACanvas);

 private:
  void PaintOverlap(TcxCanvas* ACanvas);
  void PaintScrollButtons(TcxCanvas* ACanvas);

  TzqRibbonGroupsDockControlSite* FSite;
  TRect FTabGroupsScrollButtonBounds[2];
  TzqRibbonScrollButtons FTabGroupsScrollButtons;
  std::unique_ptr<TzqRibbonGroupsScrollButtonFadingHelper> FTabGroupsScrollFadingHelpers[2];
};

// A ribbon element that fades between its normal and hot pictures while the
// mouse enters and leaves it; it is in the ribbon's list for its whole life.
class TzqRibbonElementCustomFadingHelper : public TzqFadingObjectHelper {
  QV_CLASS(TzqRibbonElementCustomFadingHelper, TzqFadingObjectHelper)
 public:
  explicit TzqRibbonElementCustomFadingHelper(TzqCustomRibbon* ARibbon);
  ~TzqRibbonElementCustomFadingHelper() override;
  TzqCustomRibbon* Ribbon() const { return FRibbon; }
  bool CanFade() override;
  virtual bool IsOwnHitTest(TzqRibbonHitTest) { return false; }
  // Told of every change of the controller's hot object.
  void UpdateHotObject(TzqRibbonHitTest APrevHotObject, TzqRibbonHitTest AHotObject);

 private:
  TzqCustomRibbon* FRibbon;
};

// One scroll button of the tabs row.
class TzqRibbonTabScrollButtonFadingHelper : public TzqRibbonElementCustomFadingHelper {
  QV_CLASS(TzqRibbonTabScrollButtonFadingHelper, TzqRibbonElementCustomFadingHelper)
 public:
  TzqRibbonTabScrollButtonFadingHelper(TzqCustomRibbon* ARibbon, TzqRibbonScrollButton AScrollButton)
      : TzqRibbonElementCustomFadingHelper(ARibbon), FScrollButton(AScrollButton) {}
  TzqRibbonScrollButton ScrollButton() const { return FScrollButton; }
  bool CanFade() override;
  // Each new frame repaints all four scroll buttons, nothing else.
  void RedrawFadingElement() override;
  void PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) override;
  bool IsOwnHitTest(TzqRibbonHitTest AHitTest) override;
  virtual bool IsButtonVisible();

 private:
  TzqRibbonScrollButton FScrollButton;
};

// One scroll button of the groups site.
class TzqRibbonGroupsScrollButtonFadingHelper : public TzqRibbonTabScrollButtonFadingHelper {
  QV_CLASS(TzqRibbonGroupsScrollButtonFadingHelper, TzqRibbonTabScrollButtonFadingHelper)
 public:
  TzqRibbonGroupsScrollButtonFadingHelper(TzqRibbonGroupsDockControlSite* ASite, TzqRibbonScrollButton AScrollButton)
      : TzqRibbonTabScrollButtonFadingHelper(ASite->Ribbon(), AScrollButton), FSite(ASite) {}
  TzqRibbonGroupsDockControlSite* Site() const { return FSite; }
  void PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) override;
  bool IsOwnHitTest(TzqRibbonHitTest AHitTest) override;
  bool IsButtonVisible() override;

 private:
  TzqRibbonGroupsDockControlSite* FSite;
};

namespace zqRibbonGroupsSite {
// The tab row's and the site's scroll buttons repaint.
void InvalidateScrollButtons(TzqCustomRibbon* ARibbon);
// The site's buttons follow the active tab's groups row after it moved.
void RecalculateScrollButtons(TzqCustomRibbon* ARibbon);
}  // namespace zqRibbonGroupsSite
