#pragma once
// The drawing side of an editing control: the control view info (state bits,
// client rectangle, default editor height, background and selection
// parameters, the list of edit cells), the view-info items with their
// display and clip rectangles, the edit cell, the control painter and the
// control's four standard styles.

#include <memory>
#include <utility>
#include <vector>

#include "core/Variants.h"
#include "ui/editors/cxEdit.h"
#include "ui/controlbase/cxControlsHints.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxStyles.h"
#include "ui/vgrid/cxInplaceContainerController.h"

class TBrush;
class TcxEditingControl;
class TcxCustomControlPainter;
class TcxCustomInplaceEditContainer;
class TcxCustomEditProperties;
class TcxCustomEditViewData;
class TcxCustomEditViewInfo;
class TcxCustomLookAndFeelPainter;
class TcxCustomViewInfoItem;

using TcxCustomDrawViewInfoItemEvent =
    TClosure<void(TObject* Sender, TcxCanvas* Canvas, TcxCustomViewInfoItem* AViewInfo, bool& ADone)>;

// Bits of TcxCustomControlViewInfo's state.
constexpr Integer cvis_IsDirty = 1;       // a calculation is due
constexpr Integer cvis_StyleInvalid = 2;  // the default editor height and view parameters are stale

// One laid-out element of a control's picture.
class TcxCustomViewInfoItem : public TObject {
  QV_CLASS(TcxCustomViewInfoItem, TObject)
 public:
  explicit TcxCustomViewInfoItem(TObject* AOwner = nullptr) : FOwner(AOwner) {}
  // What a custom-draw handler starts from and what it chose.
  virtual void AfterCustomDraw(TcxCanvas* ACanvas);
  virtual void BeforeCustomDraw(TcxCanvas* ACanvas);
  // Display and visible rectangles; the clip rectangle is their intersection.
  virtual void CalculateCellBounds(const TRect& ABounds, const TRect& AVisibleRect);
  virtual void CalculateBounds(const TRect& ABounds);
  virtual void CalculateVisibleInfo() = 0;
  virtual void DoDraw(TcxCanvas* ACanvas);
  virtual TcxEditingControl* GetControl() = 0;
  virtual bool HasBackgroundBitmap();
  virtual void DoOffset(Integer DX, Integer DY);
  virtual void Assign(TcxCustomViewInfoItem* Source);
  virtual Integer CustomDrawID() { return 0; }
  virtual bool Transparent() { return FTransparent; }
  virtual void SetTransparent(bool Value) { FTransparent = Value; }

  void Recalculate() { CalculateBounds(DisplayRect); }
  // The visible info is calculated once after every change of the bounds.
  void CheckVisibleInfo();
  void Draw(TcxCanvas* ACanvas);
  // A visible item invalidates its clip rectangle, recalculated first when asked.
  void Invalidate(bool ARecalculate);
  TObject* Owner() const { return FOwner; }
  bool HasClipping() const { return FHasClipping; }
  bool VisibleInfoCalculated() const { return FVisibleInfoCalculated; }
  TcxEditingControl* Control() { return GetControl(); }
  TBitmap* Bitmap() const { return ItemViewParams.Bitmap; }
  TcxCustomLookAndFeelPainter* Painter();

  TRect ClipRect{};
  // The canvas of the draw in progress; nil outside one.
  TcxCanvas* ControlCanvas = nullptr;
  TRect DisplayRect{};
  TcxViewParams ItemViewParams;
  bool ItemVisible = false;
  TRect VisibleBounds{};

 protected:
  bool FHasClipping = false;
  bool FTransparent = false;
  bool FVisibleInfoCalculated = false;

 private:
  TObject* FOwner;
};

// The cell of one item in one record: measures and paints the record's value
// as the item's editor would show it.
class TcxEditCellViewInfo : public TcxCustomViewInfoItem, public IcxHintableObject, public IcxHotTrackElement {
  QV_CLASS(TcxEditCellViewInfo, TcxCustomViewInfoItem)
 public:
  explicit TcxEditCellViewInfo(TcxCustomInplaceEditContainer* AOwner = nullptr);
  // The hit test and the hot tracking forget the cell first.
  ~TcxEditCellViewInfo() override;
  void Assign(TcxCustomViewInfoItem* Source) override;
  void CalculateCellBounds(const TRect& ABounds, const TRect& AVisibleRect) override;
  void CalculateVisibleInfo() override;
  TcxEditingControl* GetControl() override;

  // IcxHotTrackElement
  TRect GetHintBounds() override { return ClipRect; }
  bool IsNeedHint(TcxCanvas* ACanvas, const TPoint& P, String& AText, bool& AIsMultiLine, TRect& ATextRect,
                  bool& IsNeedOffsetHint) override;
  void UpdateHotTrackState(const TPoint& P) override;

  virtual bool ChangedHeight(Integer AOldHeight, Integer ANewHeight);
  virtual TRect GetContentOffset() { return TRect{}; }
  virtual TPoint TransformPoint(const TPoint& P) { return P; }
  // Whether the cell draws its editor's buttons, by the item's and the control's options.
  virtual TcxEditButtonTransparency GetButtonTransparency();
  // Where the cell lies in the control's client; (0, 0) unless a descendant moves it.
  virtual TPoint GetOrigin() { return TPoint{}; }
  // Null outside the data controller's records.
  virtual void GetDisplayValue(Variant& AValue);
  virtual TcxCustomInplaceEditContainer* GetEditContainer() { return EditContainer(); }
  virtual TRect GetEditRect() { return CellEditRect; }
  // The background's; descendants choose content or selection styles.
  virtual TcxViewParams GetEditViewParams();
  // The item's focused cell in the focused record.
  virtual bool GetFocused();
  virtual Integer GetMaxLineCount();
  virtual Integer GetRecordIndex() { return 0; }
  virtual TColor GetSelectedTextColor();
  virtual TColor GetSelectedBackgroundColor();
  virtual Integer GetViewInfoData() { return GetRecordIndex(); }
  virtual bool IsAutoHeight();
  virtual bool IsEndEllipsis();
  virtual bool CanHotTrack();
  // True when the cell's height changed and the caller must relayout.
  virtual bool Refresh(bool ARecalculate);
  bool Transparent() override;
  void SetTransparent(bool Value) override;

  // The content's height with auto height, else the control's default editor height.
  Integer GetEditHeight();
  // The item and the record the cell shows.
  std::pair<TcxCustomInplaceEditContainer*, Integer> GetEditData() { return {EditContainer(), GetRecordIndex()}; }
  TcxCustomInplaceEditContainer* EditContainer() const;
  bool Focused() { return GetFocused(); }
  Integer MaxLineCount() { return GetMaxLineCount(); }
  Integer RecordIndex() { return GetRecordIndex(); }

  // IcxHintableObject: the hint lasts while the mouse stays in the cell.
  bool HasHintPoint(const TPoint& P) override;
  bool IsHintAtMousePos() override { return false; }
  bool UseHintHidePause() override { return true; }

  TcxBorders CellBorders;
  TRect CellContentRect{};
  TRect CellEditRect{};
  Integer CellHeight = 0;
  bool CellTransparent = false;
  Variant CellValue;
  bool IsViewDataCreated = false;
  TcxCustomEditProperties* Properties = nullptr;
  std::unique_ptr<TcxCustomEditViewInfo> ViewInfo;
  TcxCustomEditViewData* ViewData = nullptr;
};

using TcxCustomControlPainterClass = TcxCustomControlPainter* (*)(TcxEditingControl*);

// The laid-out picture of a control. It owns the painter and the edit cells.
class TcxCustomControlViewInfo : public TObject {
  QV_CLASS(TcxCustomControlViewInfo, TObject)
 public:
  explicit TcxCustomControlViewInfo(TcxEditingControl* AOwner);
  ~TcxCustomControlViewInfo() override;

  void Calculate();
  void ValidateDirty();
  // True relayouts the control; False repaints it without erasing.
  virtual void Invalidate(bool ARecalculate = false);
  // All bits of AMask are set.
  bool GetState(Integer AMask) const { return (FState & AMask) == AMask; }
  void SetState(Integer AMask, bool Value);
  void RemoveEditCellViewInfo(TcxEditCellViewInfo* ACell);
  void RefreshSelectionParams() { UpdateSelectionParams(); }

  TcxEditingControl* Control() const { return FControl; }
  const TRect& ClientRect() const { return FClientRect; }
  Integer DefaultEditHeight() const { return FDefaultEditHeight; }
  // Owned by the view info; cells are freed with it.
  std::vector<TcxEditCellViewInfo*>& EditCellViewInfoList() { return FEditCellViewInfoList; }
  TcxCustomControlPainter* Painter() const { return FPainter.get(); }
  TcxCustomLookAndFeelPainter* LookAndFeelPainter() const;
  TBrush* Brush() const { return FBrush; }
  TBrush* SelectionBrush() const { return FSelectionBrush; }

  TcxViewParams SelectionParams;
  TcxViewParams ViewParams;

 protected:
  virtual Integer CalculateDefaultEditHeight();
  virtual void UpdateDefaultEditHeight() { FDefaultEditHeight = CalculateDefaultEditHeight(); }
  virtual void CreatePainter();
  virtual void DoCalculate();
  virtual void UpdateSelectionParams();
  void ClearEditCells();

  TcxEditingControl* FControl;
  TRect FClientRect{};
  Integer FDefaultEditHeight = 0;
  std::vector<TcxEditCellViewInfo*> FEditCellViewInfoList;
  std::unique_ptr<TcxCustomControlPainter> FPainter;
  Integer FState = 0;

 private:
  TBrush* FBrush = nullptr;
  TBrush* FSelectionBrush = nullptr;
};
using TcxCustomControlViewInfoClass = TcxCustomControlViewInfo* (*)(TcxEditingControl*);

// Paints a control from its view info, straight onto the control's canvas or
// through a buffer bitmap of the control's size.
class TcxCustomControlPainter : public TObject {
  QV_CLASS(TcxCustomControlPainter, TObject)
 public:
  explicit TcxCustomControlPainter(TcxEditingControl* AOwner);
  ~TcxCustomControlPainter() override;
  void Paint();

  bool Buffered() const { return FBuffered; }
  TcxCustomControlViewInfo* ViewInfo() const;
  TcxCustomLookAndFeelPainter* Painter() const;
  TcxCanvas* Canvas() const { return FCanvas; }
  // Nil while not buffered.
  TcxCanvas* GetBufferCanvas() const;
  // True: the handler did the drawing, or there is nothing of the item to draw.
  bool DoCustomDraw(TcxCustomViewInfoItem* AItem, const TcxCustomDrawViewInfoItemEvent& AEvent);

  virtual void AfterCustomDraw(TcxCustomViewInfoItem* AItem);
  virtual void BeforeCustomDraw(TcxCustomViewInfoItem* AItem);
  virtual void DrawEditCell(TcxEditCellViewInfo* ACell, bool AExcludeFromClip = false);
  virtual void SetBuffered(bool Value);

 protected:
  virtual void DoPaint();

  TcxEditingControl* FControl;
  TcxCanvas* FCanvas;

 private:
  TcxViewParams FSaveViewParams;
  std::unique_ptr<TcxBitmap> FBitmap;
  bool FBuffered = false;
};

using TcxOnGetContentStyleEvent = TClosure<void(TObject* Sender, void* AData, TcxStyle*& AStyle)>;

// The four standard styles of a control, with colours from its look-and-feel.
class TcxCustomControlStyles : public TcxStyles {
  QV_CLASS(TcxCustomControlStyles, TcxStyles)
 public:
  static constexpr Integer ecs_Content = 0, ecs_Background = 1, ecs_Inactive = 2, ecs_Selection = 3;
  explicit TcxCustomControlStyles(TPersistent* AOwner = nullptr);
  ~TcxCustomControlStyles() override;
  void Assign(TPersistent* Source) override;

  void GetBackgroundParams(TcxViewParams& AParams);
  void GetSelectionParams(TcxViewParams& AParams);
  TcxEditingControl* Control() const;
  TcxCustomLookAndFeelPainter* LookAndFeelPainter() const;
  TcxStyle* DefaultStyle() const { return FDefaultStyle.get(); }

  TcxStyle* Background() { return Style(ecs_Background); }
  void SetBackground(TcxStyle* Value) { SetValue(ecs_Background, Value); }
  TcxStyle* Content() { return Style(ecs_Content); }
  void SetContent(TcxStyle* Value) { SetValue(ecs_Content, Value); }
  TcxStyle* Inactive() { return Style(ecs_Inactive); }
  void SetInactive(TcxStyle* Value) { SetValue(ecs_Inactive, Value); }
  TcxStyle* Selection() { return Style(ecs_Selection); }
  void SetSelection(TcxStyle* Value) { SetValue(ecs_Selection, Value); }
  const TcxOnGetContentStyleEvent& OnGetContentStyle() const { return FOnGetContentStyle; }
  void SetOnGetContentStyle(const TcxOnGetContentStyleEvent& Value) { FOnGetContentStyle = Value; }

  void NotifyChanged(Integer Index) override;
  // The look-and-feel's colours and the control's font for a standard style.
  void GetDefaultViewParams(Integer Index, void* AData, TcxViewParams& AParams) {
    FillDefaultViewParams(Index, AData, AParams);
  }

 protected:
  void FillDefaultViewParams(Integer Index, void* AData, TcxViewParams& AParams) override;

 private:
  TcxStyle* Style(Integer Index) { return dynamic_cast<TcxStyle*>(GetValue(Index)); }
  std::unique_ptr<TcxStyle> FDefaultStyle;
  TcxOnGetContentStyleEvent FOnGetContentStyle;
};
using TcxCustomControlStylesClass = TcxCustomControlStyles* (*)(TcxEditingControl*);

namespace cxInplaceContainer {
// The control's editor style takes the cell's font, colours and button
// transparency; the cell's editor view info its transparency.
void PrepareCellEditStyle(TcxCustomEditStyle* AStyle, TcxEditCellViewInfo* ACell);
// The cell's bounds, then its visible info.
void CalculateCellInfo(TcxEditCellViewInfo* ACell, const TRect& ABounds, const TRect& AVisibleRect);
// Each of the four parameters from the first style of AStyles that assigns
// it; whatever none assigns from the styles' defaults for AIndex.
void CombineViewParams(TcxCustomControlStyles* AControlStyles, Integer AIndex, void* AData, TcxViewParams& AParams,
                       const std::vector<TcxStyle*>& AStyles);
}  // namespace cxInplaceContainer
