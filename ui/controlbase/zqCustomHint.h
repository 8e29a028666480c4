#pragma once
// Styled hints: a hint style controller placed on a form replaces the plain
// tooltip with its style's hint window. One global hint controller hooks the
// application's hints while a controller exists and picks, for the control
// under the mouse, the controller that governs it. The view-info pair at the
// end measures and paints a plain hint text; screen tips and bar hints derive
// from these classes.

#include <memory>
#include <vector>

#include "ui/controlbase/cxControlsHints.h"

class TcxCanvas;
class TcxLookAndFeel;
class TcxCustomLookAndFeelPainter;
class TcxRegisteredClasses;
class TcxCustomHintStyleController;

class TcxCustomHintStyle : public TcxInterfacedPersistent {
  QV_CLASS(TcxCustomHintStyle, TcxInterfacedPersistent)
 public:
  explicit TcxCustomHintStyle(TComponent* AComponent);
  // The base holds no values: another style is taken over by its descendants.
  void Assign(TPersistent* Source) override;

  virtual void HandleControllerChanged(TcxCustomHintStyleController* AController) {}
  virtual void HandleControllerRemoved(TcxCustomHintStyleController* AController) {}
  virtual void PrepareShowHint(String& AHintStr, bool& ACanShow, THintInfo& AHintInfo) {}
  virtual void ComponentRemoved(TComponent* AComponent) {}
  // The hint window class this style shows with.
  virtual THintWindowClass GetHintWindowClass() = 0;

  TComponent* Component() const { return FComponent; }
  // Set by the owning controller to its change handler.
  TNotifyEvent FOnChanged;

 protected:
  void Changed() { CallNotifyEvent(this, FOnChanged); }

 private:
  TComponent* FComponent;
};

class TcxCustomHintWindow : public TcxBaseHintWindow {
  QV_CLASS(TcxCustomHintWindow, TcxBaseHintWindow)
 public:
  using TcxBaseHintWindow::TcxBaseHintWindow;

  // The hint's title; the hint text is the window text.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  bool StandardHint() const { return FStandardHint; }
  void SetStandardHint(bool AValue);
  virtual void ShowHint(Integer X, Integer Y, const String& ACaption, const String& AHint, Integer AMaxWidth) {}
  // The painter a styled hint draws with.
  TcxCustomLookAndFeelPainter* GetLookAndFeelPainter();

 private:
  String FCaption;
};

using TcxHintStyleChangedEvent = TClosure<void(TObject* Sender, TcxCustomHintStyle* AStyle)>;
using TcxShowHintEvent = TClosure<void(TObject* Sender, String& HintStr, bool& CanShow, THintInfo& HintInfo)>;
using TcxShowHintExEvent =
    TClosure<void(TObject* Sender, String& Caption, String& HintStr, bool& CanShow, THintInfo& HintInfo)>;

class TcxCustomHintStyleController : public TComponent {
  QV_CLASS(TcxCustomHintStyleController, TComponent)
 public:
  // The base has no style class: it makes no style and no window.
  explicit TcxCustomHintStyleController(TComponent* AOwner);
  ~TcxCustomHintStyleController() override;

  void Assign(TPersistent* ASource) override;

  virtual TClass GetHintStyleClass() { return FHintStyleClass; }
  virtual THintWindowClass GetHintWindowClass();
  virtual void BeginUpdate() { ++FUpdateCount; }
  virtual void EndUpdate();
  virtual void NotifyListener(TcxCustomHintStyle* AListener);
  virtual void AddListener(TcxCustomHintStyle* AListener);
  virtual void RemoveListener(TcxCustomHintStyle* AListener);

  void ShowHint(Integer X, Integer Y, const String& ACaption, const String& AHint, Integer AMaxWidth = 0);
  void HideHint();

  bool Global() const { return FGlobal; }
  void SetGlobal(bool Value) { FGlobal = Value; }
  Integer HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(Integer Value);
  Integer HintPause() const { return FHintPause; }
  void SetHintPause(Integer Value);
  Integer HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(Integer Value);
  TClass HintStyleClass() const { return FHintStyleClass; }
  void SetHintStyleClass(TClass Value);
  String HintStyleClassName() const;
  // Looked up in the registry of hint styles. An unknown name (a style whose
  // module is not linked in) changes nothing: the hints keep their present
  // style rather than falling back to the plain tooltip.
  void SetHintStyleClassName(const String& Value);
  TcxCustomHintStyle* HintStyle() const { return FHintStyle.get(); }
  void SetHintStyle(TcxCustomHintStyle* Value);
  TcxCustomHintWindow* HintWindow() const { return FHintWindow; }
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value);
  TcxCustomLookAndFeelPainter* LookAndFeelPainter() const;
  bool UseHintControlLookAndFeel() const { return FUseHintControlLookAndFeel; }
  void SetUseHintControlLookAndFeel(bool Value) { FUseHintControlLookAndFeel = Value; }
  const std::vector<TcxCustomHintStyle*>& Listeners() const { return FListeners; }

  TcxHintStyleChangedEvent OnHintStyleChanged;
  TcxShowHintEvent OnShowHint;
  TcxShowHintExEvent OnShowHintEx;

 protected:
  // A descendant names its default style class here: the style and its
  // window are made before the descendant's own constructor runs.
  TcxCustomHintStyleController(TComponent* AOwner, TClass AHintStyleClass);
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Changed(TObject* Sender = nullptr);

 private:
  void CreateHintStyle();
  void DestroyHintStyle();
  void ApplyPauses();

  bool FGlobal = true;
  Integer FHintShortPause = 50;
  Integer FHintPause = 500;
  Integer FHintHidePause = 2500;
  TClass FHintStyleClass = nullptr;
  TcxCustomHintWindow* FHintWindow = nullptr;  // owned as a component
  std::vector<TcxCustomHintStyle*> FListeners;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  Integer FUpdateCount = 0;
  bool FUseHintControlLookAndFeel = false;
  std::unique_ptr<TcxCustomHintStyle> FHintStyle;
};

// Hooks the application's hints while controllers exist; one instance.
class TcxHintController : public TComponent {
  QV_CLASS(TcxHintController, TComponent)
 public:
  explicit TcxHintController(TComponent* AOwner = nullptr);
  ~TcxHintController() override;

  void RegisterController(TcxCustomHintStyleController* AController);
  void UnregisterController(TcxCustomHintStyleController* AController);
  // A controller's style, and with it its window class, was made anew: the
  // framework's class keeps following the last registered controller.
  void HandleWindowClassChanged(TcxCustomHintStyleController* AController, THintWindowClass AOldClass);
  TControl* HintedControl();
  void SetHintedControl(TControl* Value);
  TcxCustomHintStyleController* GetActiveController();
  TcxCustomLookAndFeelPainter* GetHintPainter();
  const std::vector<TcxCustomHintStyleController*>& Controllers() const { return FControllerList; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ShowHintHandler(String& HintStr, bool& CanShow, THintInfo& HintInfo);
  // The window class of the last registered controller, the saved one when none.
  THintWindowClass ClassOfLast() const;

  TControl* FHintedControl = nullptr;
  std::vector<TcxCustomHintStyleController*> FControllerList;
  TShowHintEvent FSavedShowHint;
  THintWindowClass FSavedHintWindowClass = nullptr;
};

// ---- view info of a plain hint ----

class TzqCustomHintViewInfoHelper : public TObject {
 public:
  virtual void Calculate(TcxCanvas* ACanvas) = 0;
  virtual void Paint(TcxCanvas* ACanvas) = 0;
  const TRect& BoundsRect() const { return FBoundsRect; }

 protected:
  TRect FBoundsRect;
};

class TzqCustomHintViewInfo : public TObject {
 public:
  ~TzqCustomHintViewInfo() override;
  // Makes the helper; a descendant calls it from its constructor, where its
  // own CreateHelper is the one that runs.
  void Initialize();
  virtual void Calculate(TcxCanvas* ACanvas);
  virtual void Paint(TcxCanvas* ACanvas);
  TRect BoundsRect() const { return FHelper ? FHelper->BoundsRect() : TRect{}; }
  TzqCustomHintViewInfoHelper* Helper() const { return FHelper; }

 protected:
  virtual TzqCustomHintViewInfoHelper* CreateHelper() = 0;
  virtual void DestroyHelper();
  TzqCustomHintViewInfoHelper* FHelper = nullptr;
};

class TzqHintViewInfoHelper : public TzqCustomHintViewInfoHelper {
 public:
  TzqHintViewInfoHelper(const String& AHint, const String& AShortCut, const TPoint& ACursorPos);
  void Calculate(TcxCanvas* ACanvas) override;
  void Paint(TcxCanvas* ACanvas) override;
  const String& Text() const { return FText; }

 protected:
  virtual void AddTextMargins(TSize& ASize);
  virtual TRect GetTextRect();
  virtual void DrawHintText(TcxCanvas* ACanvas);
  virtual void PrepareFont(TcxCanvas* ACanvas);
  virtual void PrepareFontColor(TcxCanvas* ACanvas);

  String FText;
  TPoint FPos;
};

namespace zqCustomHint {

// The global controller; nil outside the unit's lifetime.
TcxHintController* HintController();
TcxCustomHintStyle* GetCurrentHintStyle();
TcxCustomHintStyleController* GetCurrentHintStyleController();
TControl* GetHintedControl();
// Other modules register their hint styles here; made on first use.
TcxRegisteredClasses* GetHintStyleClasses();
void ResetHintedControl();

void RegisterUnit();

}  // namespace zqCustomHint
