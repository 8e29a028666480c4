#pragma once
// The drawing side of an editing control: the control view info (state bits,
// client rectangle, default editor height, background and selection
// parameters, the list of edit cells), the view-info items with their
// display and clip rectangles, the edit cell, the control painter and the
// control's four standard styles.

#include <memory>
#include <vector>

#include "core/Variants.h"
#include "ui/editors/cxEdit.h"
#include "ui/foundation/cxControlsHints.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxStyles.h"

class TBrush;
class TcxEditingControl;
class TcxCustomControlPainter;
class TcxCustomInplaceEditContainer;
class TcxCustomEditProperties;
class TcxCustomEditViewData;
class TcxCustomEditViewInfo;
class TcxCustomLookAndFeelPainter;

// Bits of TcxCustomControlViewInfo's state.
constexpr Integer cvis_IsDirty = 1;          // a calculation is due
constexpr Integer cvis_StyleInvalid = 2;     // the default editor height and view parameters are stale

// One laid-out element of a control's picture.
class TcxCustomViewInfoItem : public TObject {
  QV_CLASS(TcxCustomViewInfoItem, TObject)
 public:
  explicit TcxCustomViewInfoItem(TObject* AOwner = nullptr) : FOwner(AOwner) {}
  virtual void Assign(TcxCustomViewInfoItem* Source);
  // Display and visible rectangles; the clip rectangle is their intersection.
  virtual void CalculateCellBounds(const TRect& ABounds, const TRect& AVisibleRect);
  virtual void CalculateBounds(const TRect& ABounds);
  virtual void CalculateVisibleInfo() {}
  virtual TcxEditingControl* GetControl() = 0;
  void Recalculate() { CalculateBounds(DisplayRect); }
  // A visible item invalidates its clip rectangle, recalculated first when asked.
  void Invalidate(bool ARecalculate);
  TObject* Owner() const { return FOwner; }
  bool HasClipping() const { return FHasClipping; }

  TRect ClipRect{};
  TRect DisplayRect{};
  TcxViewParams ItemViewParams;
  bool ItemVisible = false;
  TRect VisibleBounds{};

 protected:
  bool FHasClipping = false;
  bool FVisibleInfoCalculated = false;

 private:
  TObject* FOwner;
};

// The cell of one item in one record.
class TcxEditCellViewInfo : public TcxCustomViewInfoItem, public IcxHintableObject {
  QV_CLASS(TcxEditCellViewInfo, TcxCustomViewInfoItem)
 public:
  explicit TcxEditCellViewInfo(TcxCustomInplaceEditContainer* AOwner = nullptr);
  // The hit test and the hot tracking forget the cell first.
  ~TcxEditCellViewInfo() override;
  void Assign(TcxCustomViewInfoItem* Source) override;
  void CalculateCellBounds(const TRect& ABounds, const TRect& AVisibleRect) override;
  TcxEditingControl* GetControl() override;
  TcxCustomInplaceEditContainer* EditContainer() const;
  virtual TRect GetContentOffset() { return TRect{}; }
  virtual Integer GetRecordIndex() { return 0; }
  // Whether the cell draws its editor's buttons, by the item's and the control's options.
  virtual TcxEditButtonTransparency GetButtonTransparency();
  // The item's focused cell in the focused record.
  virtual bool GetFocused();
  virtual bool IsAutoHeight();
  // True when the cell's height changed and the caller must relayout.
  virtual bool Refresh(bool ARecalculate);
  bool ChangedHeight(Integer AOldHeight, Integer ANewHeight);
  // The content's height with auto height, else the control's default editor height.
  virtual Integer GetEditHeight();
  Integer RecordIndex() { return GetRecordIndex(); }
  // Where the cell lies in the control's client; (0, 0) unless a descendant moves it.
  virtual TPoint GetOrigin() { return TPoint{}; }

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

// Paints a control from its view info.
class TcxCustomControlPainter : public TObject {
  QV_CLASS(TcxCustomControlPainter, TObject)
 public:
  explicit TcxCustomControlPainter(TcxEditingControl* AOwner);
  ~TcxCustomControlPainter() override;
  void Paint();

  bool Buffered() const { return FBuffered; }
  virtual void SetBuffered(bool Value);
  TcxCustomControlViewInfo* ViewInfo() const;
  TcxCustomLookAndFeelPainter* Painter() const;
  TcxCanvas* Canvas() const { return FCanvas; }

 protected:
  virtual void DoPaint();

  TcxEditingControl* FControl;
  TcxCanvas* FCanvas;

 private:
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
}  // namespace cxInplaceContainer
