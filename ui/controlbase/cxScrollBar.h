#pragma once
// A scroll bar drawn wholly by the look-and-feel painter, so that it matches
// every look-and-feel and skin; the base of the bars the controls own. Its
// view info keeps the arrow, page and thumb rectangles; the bar hit-tests
// the mouse against them, repeats arrow and page steps on a timer, drags
// the thumb within a tracking margin and reports each step.

#include <memory>

#include "core/Events.h"
#include "framework/Controls.h"
#include "ui/skins/cxLookAndFeels.h"

class TcxCanvas;
class TcxLookAndFeel;
class TcxScrollBar;
class TcxTimer;
class TcxCustomLookAndFeelPainter;
class TzqThemeChangedNotificator;

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = TClosure<void(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos)>;

// Declared with the painters.
enum TcxScrollBarPart : int;
enum TcxButtonState : int;

inline constexpr const char16_t* SScrollBarRange = u"Scrollbar property out of range";

struct TcxScrollBarState {
  TcxScrollBarPart PressedPart = TcxScrollBarPart(0);
  TcxScrollBarPart HotPart = TcxScrollBarPart(0);
};

class TcxScrollBarViewInfo : public TObject {
  QV_CLASS(TcxScrollBarViewInfo, TObject)
 public:
  explicit TcxScrollBarViewInfo(TcxScrollBar* AScrollBar) : FScrollBar(AScrollBar) {}

  virtual void CalculateRects();
  virtual void Calculate() { CalculateRects(); }
  void AdjustPageRects();
  void CalculateMinThumnailSize();
  void CalculateThumbnailRect();
  // Moves the thumb to start at APos along the bar.
  void SetThumbnailPos(Integer APos);

  const TRect& BottomRightArrowRect() const { return FBottomRightArrowRect; }
  const TRect& PageDownRect() const { return FPageDownRect; }
  const TRect& PageUpRect() const { return FPageUpRect; }
  TcxScrollBar* ScrollBar() const { return FScrollBar; }
  const TRect& ThumbnailRect() const { return FThumbnailRect; }
  Integer ThumbnailSize() const { return FThumbnailSize; }
  const TRect& TopLeftArrowRect() const { return FTopLeftArrowRect; }

 protected:
  TRect FBottomRightArrowRect{};
  TRect FPageDownRect{};
  TRect FPageUpRect{};
  TcxScrollBar* FScrollBar;
  TRect FThumbnailRect{};
  Integer FThumbnailSize = 0;
  TRect FTopLeftArrowRect{};
};

// Makes the view info a bar keeps its geometry in.
using TcxScrollBarViewInfoFactory = TcxScrollBarViewInfo* (*)(TcxScrollBar* AScrollBar);

// Draws through its look-and-feel, skins included.
class TcxScrollBar : public TCustomControl, public IzqSkinSupport {
  QV_CLASS(TcxScrollBar, TCustomControl)
 public:
  explicit TcxScrollBar(TComponent* AOwner);
  ~TcxScrollBar() override;

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  // The one way the range values change; raises EInvalidOperation with
  // SScrollBarRange for a range that cannot hold the page.
  void SetScrollParams(Integer AMin, Integer AMax, Integer APosition, Integer APageSize, bool ARedraw = true);
  void SetParams(Integer APosition, Integer AMin, Integer AMax);
  TcxButtonState GetPartState(TcxScrollBarPart APart);
  // The part under a client point.
  TcxScrollBarPart GetScrollBarPart(const TPoint& P);

  bool Ctl3D() const;
  void SetCtl3D(bool Value);
  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  SmallInt LargeChange() const { return FLargeChange; }
  void SetLargeChange(SmallInt Value) { FLargeChange = Value; }
  SmallInt SmallChange() const { return FSmallChange; }
  void SetSmallChange(SmallInt Value) { FSmallChange = Value; }
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value);
  Integer Max() const { return FMax; }
  void SetMax(Integer Value) { SetScrollParams(FMin, Value, FPosition, FPageSize); }
  Integer Min() const { return FMin; }
  void SetMin(Integer Value) { SetScrollParams(Value, FMax, FPosition, FPageSize); }
  Integer PageSize() const { return FPageSize; }
  void SetPageSize(Integer Value) { SetScrollParams(FMin, FMax, FPosition, Value); }
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value) { SetScrollParams(FMin, FMax, Value, FPageSize); }
  bool UnlimitedTracking() const { return FUnlimitedTracking; }
  void SetUnlimitedTracking(bool Value) { FUnlimitedTracking = Value; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TScrollEvent& OnScroll() const { return FOnScroll; }
  void SetOnScroll(const TScrollEvent& Value) { FOnScroll = Value; }

  // Made on first use, so that a descendant's GetViewInfoClass is the one
  // asked.
  TcxScrollBarViewInfo* ViewInfo() const;
  const TcxScrollBarState& State() const { return FState; }
  TcxTimer* Timer() const { return FTimer.get(); }
  TcxCustomLookAndFeelPainter* Painter() const;

 protected:
  virtual void Change();
  virtual TcxScrollBarViewInfoFactory GetViewInfoClass();
  virtual void DrawScrollBar(TcxCanvas* ACanvas);
  virtual void DrawScrollBarBackground(TcxCanvas* ACanvas, const TRect& R);
  virtual void DrawScrollBarPart(TcxCanvas* ACanvas, const TRect& R, TcxScrollBarPart APart, TcxButtonState AState);
  virtual void DrawScrollBarPartByState(TcxCanvas* ACanvas, const TRect& R, TcxScrollBarPart APart);
  virtual bool IsButtonHotTrack();
  virtual void Scroll(TScrollCode AScrollCode, Integer& AScrollPos);
  virtual Integer GetMinThumbnailSize();
  virtual void MouseEnter(TControl* AControl);
  virtual void MouseLeave(TControl* AControl);

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void WndProc(TMessage& Message) override;

  void DoScroll(TScrollCode AScrollCode);
  void CancelScroll();

  TcxScrollBarState FState;
  mutable std::unique_ptr<TcxScrollBarViewInfo> FViewInfo;

 private:
  friend class TcxScrollBarViewInfo;
  void ApplyLookAndFeel();
  void ThemeChanged();
  void OnTimer(TObject* Sender);
  Integer PositionFromThumb();
  bool IsDesigning() const { return ComponentState().Contains(csDesigning); }
  void RepaintBar();
  bool FApplyingLookAndFeel = false;

  TPoint FDownMousePos{};
  TScrollBarKind FKind = sbHorizontal;
  SmallInt FLargeChange = 1;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  Integer FMax = 100;
  Integer FMin = 0;
  Integer FPageSize = 0;
  Integer FPosition = 0;
  bool FRealCtl3D = true;
  Integer FSavePosition = 0;
  TPoint FSaveThumbnailPos{};
  SmallInt FSmallChange = 1;
  std::unique_ptr<TzqThemeChangedNotificator> FThemeChangedNotificator;
  std::unique_ptr<TcxTimer> FTimer;
  bool FUnlimitedTracking = false;
  TNotifyEvent FOnChange;
  TScrollEvent FOnScroll;
};

namespace cxScrollBar {
// The system scroll-bar thickness: cx the vertical bar's width, cy the
// horizontal bar's height.
TSize GetSystemScrollBarSize();
// Lets form descriptions make stand-alone scroll bars.
void RegisterUnit();
}  // namespace cxScrollBar
