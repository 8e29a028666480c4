#pragma once
// The library's push button: a framework button owner-drawn through its
// look-and-feel painter, with per-state colours, a glyph from a bitmap strip
// or an image list (images shared process-wide by size), three kinds (plain,
// drop-down, split drop-down), a context menu, and speed-button options
// (toggle groups, flat and transparent faces, buttons that never take focus).

#include <functional>
#include <memory>
#include <vector>

#include "framework/Buttons.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxImageList.h"
#include "ui/skins/cxLookAndFeels.h"

class TcxCanvas;
class TcxCustomButton;

enum TcxButtonKind { cxbkStandard, cxbkDropDown, cxbkDropDownButton };
enum TcxButtonPaintStyle { bpsDefault, bpsCaption, bpsGlyph };
enum TcxButtonAssignedColor {
  cxbcDefault,
  cxbcDefaultText,
  cxbcDisabled,
  cxbcDisabledText,
  cxbcHot,
  cxbcHotText,
  cxbcNormal,
  cxbcNormalText,
  cxbcPressed,
  cxbcPressedText
};
using TcxButtonAssignedColors = TSet<TcxButtonAssignedColor>;
enum TcxButtonInternalStateItem { bisDown, bisHot, bisPressed, bisMenuButtonPressed, bisMenuVisible, bisAccelExecute };
using TcxButtonInternalState = TSet<TcxButtonInternalStateItem>;
using TNumGlyphs = Integer;

using TcxButtonGetDrawParamsEvent =
    TClosure<void(TcxCustomButton* Sender, TcxButtonState AState, TColor& AColor, TFont* AFont)>;
using TcxButtonDropDownMenuPopupEvent = TClosure<void(TObject* Sender, TPopupMenu*& APopupMenu, bool& AHandled)>;

constexpr UINT CM_DROPDOWNPOPUPMENU = 0x8098;  // open the drop-down menu
constexpr UINT CM_CLOSEUPPOPUPMENU = 0x8099;   // the drop-down menu has closed
// Width of the part of a split button that opens its menu.
constexpr Integer cxDropDownButtonWidth = 15;

class TcxButtonColors : public TPersistent {
  QV_CLASS(TcxButtonColors, TPersistent)
 public:
  explicit TcxButtonColors(TcxCustomButton* AOwner = nullptr);
  void Assign(TPersistent* Source) override;
  TcxButtonAssignedColors AssignedColors() const { return FAssignedColors; }
  void SetAssignedColors(TcxButtonAssignedColors Value);
  TColor Color(TcxButtonAssignedColor AIndex) const { return FColors[AIndex]; }
  // clNone and clDefault empty the slot.
  void SetColor(TcxButtonAssignedColor AIndex, TColor Value);
  // The face (or, for the text slots, text) colour of a state: its own slot,
  // else one step back; may answer clDefault.
  TColor GetColor(TcxButtonState AState, bool AText) const;

#define CX_BUTTON_COLOR(N)                      \
  TColor N() const { return FColors[cxbc##N]; } \
  void Set##N(TColor Value) { SetColor(cxbc##N, Value); }
  CX_BUTTON_COLOR(Default)
  CX_BUTTON_COLOR(DefaultText)
  CX_BUTTON_COLOR(Normal)
  CX_BUTTON_COLOR(NormalText)
  CX_BUTTON_COLOR(Hot)
  CX_BUTTON_COLOR(HotText)
  CX_BUTTON_COLOR(Pressed)
  CX_BUTTON_COLOR(PressedText)
  CX_BUTTON_COLOR(Disabled)
  CX_BUTTON_COLOR(DisabledText)
#undef CX_BUTTON_COLOR

 private:
  TcxCustomButton* FButton;
  TcxButtonAssignedColors FAssignedColors;
  TColor FColors[10];
};

class TcxSpeedButtonOptions : public TPersistent {
  QV_CLASS(TcxSpeedButtonOptions, TPersistent)
 public:
  explicit TcxSpeedButtonOptions(TcxCustomButton* AOwner = nullptr);
  void Assign(TPersistent* Source) override;
  void BeginUpdate() { ++FLockCount; }
  void CancelUpdate() { --FLockCount; }
  void EndUpdate();
  bool Active() const;

  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  bool CanBeFocused() const { return FCanBeFocused; }
  void SetCanBeFocused(bool Value);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value);
  bool Down() const;
  void SetDown(bool Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

 private:
  friend class TcxCustomButton;
  void UpdateGroup();
  bool FAllowAllUp = false;
  bool FCanBeFocused = true;
  Integer FGroupIndex = 0;
  bool FFlat = false;
  Integer FLockCount = 0;
  TcxCustomButton* FOwner;
  bool FTransparent = false;
};

// One image size's share of the process-wide glyph images; a freed slot is
// kept for the next image.
class TcxGlyphList : public TcxImageList {
  QV_CLASS(TcxGlyphList, TcxImageList)
 public:
  TcxGlyphList(Integer AWidth = 16, Integer AHeight = 16);
  Integer Add(TBitmap* AImage, TBitmap* AMask) override;
  Integer AddMasked(TBitmap* AImage, TColor AMaskColor) override;
  // Frees the slot; the image stays for the next one.
  void Delete(Integer AIndex) override;
  // The slots in use, not the images the list holds (a freed slot keeps its
  // image): it hides the list's own count on purpose, which callers through
  // the list's type still get.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  Integer Count() const { return FCount; }
#ifdef __clang__
#pragma clang diagnostic pop
#endif

 private:
  Integer FreeSlot();
  // Puts an image into the first free slot: over a kept one, or appended.
  Integer Store(const std::function<void(Integer ASlot, bool AReuse)>& APut);
  std::vector<bool> FUsed;
  Integer FCount = 0;
};

class TcxGlyphCache : public TObject {
  QV_CLASS(TcxGlyphCache, TObject)
 public:
  ~TcxGlyphCache() override;
  TcxGlyphList* GetList(Integer AWidth, Integer AHeight);
  // Frees a list that holds no image any more.
  void ReturnList(TcxGlyphList* AList);
  bool Empty() const { return FGlyphLists.empty(); }
  Integer ListCount() const { return Integer(FGlyphLists.size()); }

 private:
  std::vector<TcxGlyphList*> FGlyphLists;
};

namespace cxButtons {

// Where a glyph's picture comes from: its own bitmap, else an image list.
class TcxImageInfo : public TObject {
  QV_CLASS(TcxImageInfo, TObject)
 public:
  TcxImageInfo();
  ~TcxImageInfo() override;
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  const TNotifyEvent& OnChange() const { return FGlyph->OnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FGlyph->OnChange = Value; }
  bool IsImageAssigned() const;

 private:
  std::unique_ptr<TBitmap> FGlyph;
  TCustomImageList* FImages = nullptr;
  Integer FImageIndex = -1;
};

// The process-wide cache while any glyph lives, else nil.
TcxGlyphCache* GlyphCache();

}  // namespace cxButtons

class TcxButtonGlyph : public TObject {
  QV_CLASS(TcxButtonGlyph, TObject)
 public:
  explicit TcxButtonGlyph(TcxCustomButton* AButton = nullptr);
  ~TcxButtonGlyph() override;

  virtual TRect GetTextOffsets(TButtonLayout ALayout);
  virtual void DrawImage(TCanvas* ACanvas, const TPoint& AGlyphPos, TcxButtonState AState);
  virtual void DrawCaption(TCanvas* ACanvas, const String& ACaption, TRect& ATextBounds, TcxButtonState AState,
                           Integer ABiDiFlags, bool ANativeStyle, bool AWordWrap, bool ASkinsUsed);
  virtual void Draw(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset, const String& ACaption,
                    TButtonLayout ALayout, Integer AMargin, Integer ASpacing, TcxButtonState AState, Integer ABiDiFlags,
                    bool ANativeStyle, bool AWordWrap, bool ASkinsUsed);
  void CalcButtonLayout(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset, const String& ACaption,
                        TButtonLayout ALayout, Integer AMargin, Integer ASpacing, TPoint& GlyphPos, TRect& TextBounds,
                        Integer ABiDiFlags, bool AWordWrap);
  // The shared-list index of the state's image, made on first use; -1 without an image.
  Integer CreateButtonGlyph(TcxButtonState AState);
  // The part of the strip a state shows: 0 up, 1 disabled, 2 down.
  Integer GlyphPart(TcxButtonState AState) const;
  TSize ImageSize() const;
  bool IsImageAssigned() const { return FImageInfo->IsImageAssigned(); }

  cxButtons::TcxImageInfo* ImageInfo() const { return FImageInfo.get(); }
  TBitmap* Glyph() const { return FImageInfo->Glyph(); }
  void SetGlyph(TBitmap* Value);
  TCustomImageList* ImageList() const { return FImageInfo->Images(); }
  void SetImageList(TCustomImageList* Value) { FImageInfo->SetImages(Value); }
  Integer ImageIndex() const { return FImageInfo->ImageIndex(); }
  void SetImageIndex(Integer Value) { FImageInfo->SetImageIndex(Value); }
  TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(TNumGlyphs Value);
  TColor TransparentColor() const { return FImageInfo->Glyph()->TransparentColor(); }
  TcxGlyphList* GlyphList() const { return FGlyphList; }
  TNotifyEvent OnChange;

 private:
  void GlyphChanged(TObject* Sender);
  void Invalidate();
  bool CaptionVisible(const String& ACaption) const;
  bool GlyphVisible() const;
  TcxCustomButton* FButton;
  TcxGlyphList* FGlyphList = nullptr;
  Integer FIndexs[4] = {-1, -1, -1, -1};
  TNumGlyphs FNumGlyphs = 1;
  std::unique_ptr<cxButtons::TcxImageInfo> FImageInfo;
};

using TcxButtonGlyphClass = TcxButtonGlyph* (*)(TcxCustomButton* AButton);

// Keeps the button's Down and glyph image in step with its action.
class TcxButtonActionLink : public TWinControlActionLink {
  QV_CLASS(TcxButtonActionLink, TWinControlActionLink)
 public:
  using TWinControlActionLink::TWinControlActionLink;
  ~TcxButtonActionLink() override;
  bool IsCheckedLinked() override;
  void SetChecked(bool Value) override;
  void SetImageIndex(Integer Value) override;
};

class TcxCustomButton : public TCustomButton,
                        public IcxLookAndFeelContainer,
                        public IcxMouseTrackingCaller,
                        public IzqSkinSupport {
  QV_CLASS(TcxCustomButton, TCustomButton)
 public:
  explicit TcxCustomButton(TComponent* AOwner);
  ~TcxCustomButton() override;

  void Click() override;
  bool CanFocus() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  virtual TSize GetOptimalSize();
  bool UpdateAction(TBasicAction* Action) override;
  // Asks for the drop-down menu; nothing while it shows or closes.
  void DropDown();

  TcxButtonColors* Colors() const { return FColors.get(); }
  void SetColors(TcxButtonColors* Value) { FColors->Assign(Value); }
  TComponent* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value);
  // Made on first use, so that a descendant's GetGlyphClass takes effect.
  TcxButtonGlyph* GlyphObject() const;
  TBitmap* Glyph() const { return GlyphObject()->Glyph(); }
  void SetGlyph(TBitmap* Value) { GlyphObject()->SetGlyph(Value); }
  TcxButtonKind Kind() const { return FKind; }
  void SetKind(TcxButtonKind Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value);
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);
  TNumGlyphs NumGlyphs() const { return GlyphObject()->NumGlyphs(); }
  void SetNumGlyphs(TNumGlyphs Value) { GlyphObject()->SetNumGlyphs(Value); }
  TcxButtonPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TcxButtonPaintStyle Value);
  TPopupAlignment PopupAlignment() const { return FPopupAlignment; }
  void SetPopupAlignment(TPopupAlignment Value) { FPopupAlignment = Value; }
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* Value);
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  TcxSpeedButtonOptions* SpeedButtonOptions() const { return FSpeedButtonOptions.get(); }
  void SetSpeedButtonOptions(TcxSpeedButtonOptions* Value) { FSpeedButtonOptions->Assign(Value); }
  bool UseSystemPaint() const { return FUseSystemPaint; }
  void SetUseSystemPaint(bool Value);
  // Shortcuts into the speed-button options.
  bool CanBeFocused() const { return FSpeedButtonOptions->CanBeFocused(); }
  void SetCanBeFocused(bool Value) { FSpeedButtonOptions->SetCanBeFocused(Value); }
  Integer GroupIndex() const { return FSpeedButtonOptions->GroupIndex(); }
  void SetGroupIndex(Integer Value) { FSpeedButtonOptions->SetGroupIndex(Value); }
  bool Down() const { return FInternalState.Contains(bisDown); }
  void SetDown(bool Value) { FSpeedButtonOptions->SetDown(Value); }
  bool AllowAllUp() const { return FSpeedButtonOptions->AllowAllUp(); }
  void SetAllowAllUp(bool Value) { FSpeedButtonOptions->SetAllowAllUp(Value); }
  TcxButtonInternalState InternalState() const { return FInternalState; }

  const TcxButtonDropDownMenuPopupEvent& OnDropDownMenuPopup() const { return FOnDropDownMenuPopup; }
  void SetOnDropDownMenuPopup(const TcxButtonDropDownMenuPopupEvent& Value) { FOnDropDownMenuPopup = Value; }
  const TcxButtonGetDrawParamsEvent& OnGetDrawParams() const { return FOnGetDrawParams; }
  void SetOnGetDrawParams(const TcxButtonGetDrawParamsEvent& Value) { FOnGetDrawParams = Value; }

  // The painter the button draws with (Office 2003 gives way to the standard one).
  TcxCustomLookAndFeelPainter* GetPainter();
  // The face state to paint now.
  TcxButtonState GetButtonState();
  // The part that opens the menu, in client coordinates.
  TRect GetMenuButtonBounds();
  // Paints the button onto a canvas of its client size.
  void PaintButton(TCanvas* ACanvas);
  bool IsGroupActive() const;

  // IcxLookAndFeelContainer
  TcxLookAndFeel* GetLookAndFeel() override { return FLookAndFeel.get(); }
  // IcxMouseTrackingCaller
  void TrackedAreaLeft() override { EndHotTrack(); }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  virtual bool FireDropDownMenuPopup(TPopupMenu*& APopupMenu);
  virtual bool DoShowPopupMenu(TComponent* AMenu, Integer X, Integer Y);
  virtual TcxButtonGlyphClass GetGlyphClass();
  virtual bool IsSystemDrawn() { return false; }
  virtual bool NeedsSpeedButtonBorder(TcxButtonState AState);

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWindowHandle() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  TBasicActionLink* CreateActionLink() override;

 private:
  friend class TcxSpeedButtonOptions;
  friend class TcxButtonActionLink;
  void BeginHotTrack();
  void EndHotTrack();
  void DrawItem(const DRAWITEMSTRUCT* AItem);
  void PrepareDrawParams(TcxCanvas* ACanvas, TcxButtonState AState, TColor& AColor);
  void DrawBackground(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, TColor AColor);
  TRect GetContentBounds(TcxButtonState AState);
  void SetPressedFromPoint(const TPoint& P);
  void DoDropDownMenu();
  void DropDownMenuClosed();
  void ContextMenu(TMessage& Message);
  void ButtonPressed(TMessage& Message);
  void CopyActionImages();
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues);
  void CheckAutoSize();

  bool FAutoSize = false;
  TcxButtonInternalState FInternalState;
  std::unique_ptr<TControlCanvas> FControlCanvas;
  std::unique_ptr<TcxCanvas> FCanvas;
  std::unique_ptr<TcxButtonColors> FColors;
  TPopupMenu* FDropDownMenu = nullptr;
  bool FIsFocused = false;
  TcxButtonKind FKind = cxbkStandard;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  bool FIsDropDownMenuClosing = false;
  bool FIsPaintDefault = false, FIsPaintPressed = false;
  TcxButtonPaintStyle FPaintStyle = bpsDefault;
  TPopupAlignment FPopupAlignment = paLeft;
  TComponent* FPopupMenu = nullptr;
  bool FShowFocusRect = true;
  std::unique_ptr<TcxSpeedButtonOptions> FSpeedButtonOptions;
  bool FUseSystemPaint = false;
  mutable std::unique_ptr<TcxButtonGlyph> FGlyph;
  TButtonLayout FLayout = blGlyphLeft;
  Integer FMargin = -1;
  Integer FSpacing = 4;
  TcxButtonDropDownMenuPopupEvent FOnDropDownMenuPopup;
  TcxButtonGetDrawParamsEvent FOnGetDrawParams;
};

class TcxButton : public TcxCustomButton {
  QV_CLASS(TcxButton, TcxCustomButton)
 public:
  using TcxCustomButton::TcxCustomButton;
};

namespace cxButtons {
// Enters the unit's start-up: the button classes registered by name.
void RegisterUnit();
}  // namespace cxButtons
