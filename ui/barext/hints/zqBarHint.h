#pragma once
// The hint window of toolbars and menus and the three views that can fill
// it: a plain hint (text and shortcut on the hint colour with a raised
// edge), a hint-like screen tip and a full screen tip, both drawn through the
// bar painter. The bar unit names the window and the views through its class
// and factory slots, which this unit fills at start-up. Main thread only.

#include <memory>

#include "ui/bartexts/zqScreenTip.h"
#include "ui/bars/zqBarHints.h"
#include "ui/controlbase/cxControlsHints.h"
#include "ui/controlbase/zqCustomHint.h"

class TzqBarHintWindow;
class TzqBarManager;
class TzqBarPainter;

class TzqBarCustomHintViewInfo : public TzqCustomHintViewInfo {
 public:
  virtual bool IsScreenTip() { return false; }
  // The window takes the view's kind and gets its handle.
  virtual void PrepareHintWindow(TzqBarHintWindow* AWindow);
};

// A plain hint in the manager's font, or the system's status font without a
// manager or while the manager uses the system font.
class TzqBarHintViewInfoHelper : public TzqHintViewInfoHelper {
 public:
  TzqBarHintViewInfoHelper(TzqBarManager* ABarManager, const TPoint& ACursorPos, const String& AShortCut,
                           const String& AHint);

 protected:
  void PrepareFont(TcxCanvas* ACanvas) override;

  TzqBarManager* FBarManager;
};

class TzqBarHintViewInfo : public TzqBarCustomHintViewInfo {
 public:
  TzqBarHintViewInfo(TzqBarManager* ABarManager, const String& AHint, const String& AShortCut,
                     const TPoint& ACursorPos);
  ~TzqBarHintViewInfo() override;

  // Also the window's text and the application's hint colour.
  void PrepareHintWindow(TzqBarHintWindow* AWindow) override;
  // The text shown: the hint followed by the shortcut text.
  String Text() const;
  TzqBarManager* BarManager() const { return FBarManager; }

 protected:
  // For descendants whose helper needs more than this class holds: they
  // make the helper themselves once their own fields exist.
  struct TDeferHelper {};
  TzqBarHintViewInfo(TzqBarManager* ABarManager, const String& AHint, const String& AShortCut, const TPoint& ACursorPos,
                     TDeferHelper);
  TzqCustomHintViewInfoHelper* CreateHelper() override;

  TzqBarManager* FBarManager;
  TPoint FCursorPos;
  String FHint;
  String FShortCut;
};

// The screen-tip colours and drawing of a bar painter.
class TzqBarScreenTipPainter : public TzqScreenTipPainter {
  QV_CLASS(TzqBarScreenTipPainter, TzqScreenTipPainter)
 public:
  explicit TzqBarScreenTipPainter(TzqBarPainter* APainter) : TzqScreenTipPainter(nullptr), FBarPainter(APainter) {}

  TColor GetDescriptionTextColor() override;
  Integer GetFooterLineSize() override;
  TColor GetTitleTextColor() override;
  void DrawBackground(TcxCanvas* ACanvas, const TRect& ARect) override;
  void DrawFooterLine(TcxCanvas* ACanvas, const TRect& ARect) override;

  TzqBarPainter* BarPainter() const { return FBarPainter; }

 private:
  TzqBarPainter* FBarPainter;
};

class TzqBarLikeHintScreenTipViewInfoHelper : public TzqScreenTipLikeHintViewInfoHelper {
 public:
  TzqBarLikeHintScreenTipViewInfoHelper(TzqBarManager* ABarManager, const TPoint& ACursorPos, const String& AShortCut,
                                        const String& AHint, TzqScreenTipPainter* APainter);

 protected:
  void PrepareFont(TcxCanvas* ACanvas) override;

  TzqBarManager* FBarManager;
};

// One text in the screen-tip look, drawn by the bar painter.
class TzqBarLikeHintScreenTipViewInfo : public TzqBarHintViewInfo {
 public:
  TzqBarLikeHintScreenTipViewInfo(TzqBarManager* ABarManager, TzqBarPainter* APainter, const String& AHint,
                                  const String& AShortCut, const TPoint& ACursorPos);
  ~TzqBarLikeHintScreenTipViewInfo() override;

  bool IsScreenTip() override { return true; }
  TzqBarScreenTipPainter* Painter() const { return FPainter.get(); }

 protected:
  TzqCustomHintViewInfoHelper* CreateHelper() override;
  // The helper goes first, then the painter it uses.
  void DestroyHelper() override;

 private:
  std::unique_ptr<TzqBarScreenTipPainter> FPainter;
};

// A full screen tip in the repository's band fonts, drawn by the bar painter.
class TzqBarScreenTipViewInfo : public TzqBarCustomHintViewInfo {
 public:
  TzqBarScreenTipViewInfo(TzqScreenTip* AScreenTip, TzqBarPainter* APainter, const String& AHintText,
                          const String& AShortCut);
  ~TzqBarScreenTipViewInfo() override;

  bool IsScreenTip() override { return true; }
  TzqScreenTip* ScreenTip() const { return FScreenTip; }
  TzqBarScreenTipPainter* Painter() const { return FPainter.get(); }

 protected:
  TzqCustomHintViewInfoHelper* CreateHelper() override;
  void DestroyHelper() override;

 private:
  String FHint;
  std::unique_ptr<TzqBarScreenTipPainter> FPainter;
  TzqScreenTip* FScreenTip;
  String FShortCut;
};

class TzqBarHintWindow : public TcxBaseHintWindow, public IzqBarHintWindow {
  QV_CLASS(TzqBarHintWindow, TcxBaseHintWindow)
 public:
  explicit TzqBarHintWindow(TComponent* AOwner);
  ~TzqBarHintWindow() override;

  // AData is the bar manager that shows the hint: its hint object makes the
  // view (a plain hint when it makes none), which is calculated here.
  TRect CalcHintRect(Integer MaxWidth, const String& AHint, void* AData) override;

  bool IsScreenTipWindow() const { return FIsScreenTipWindow; }
  void SetIsScreenTipWindow(bool Value) { FIsScreenTipWindow = Value; }
  TzqBarCustomHintViewInfo* ViewInfo() const { return FViewInfo.get(); }

  // IzqBarHintWindow: the manager's show and hide delays, in milliseconds.
  Integer ShowHintTime() override { return GetShowHintTime(); }
  Integer HideHintTime() override { return GetHideHintTime(); }
  bool IsShowingScreenTip() override;

 protected:
  void Paint() override;
  void FitToDesktop(TRect& R) override;
  void ApplyWindowRegion() override;
  bool UsesWindowRegion() override { return FIsScreenTipWindow; }
  virtual Integer GetHideHintTime();
  virtual Integer GetShowHintTime();
  void WndProc(TMessage& Message) override;

 private:
  void HandleWMShowWindow(TMessage& Message);

  bool FIsScreenTipWindow = false;
  std::unique_ptr<TzqBarCustomHintViewInfo> FViewInfo;
};

namespace zqBarHint {

// Enters the unit after the bar unit: its start-up gives the bars this
// window and these views, its shut-down takes them back.
void RegisterUnit();

}  // namespace zqBarHint
