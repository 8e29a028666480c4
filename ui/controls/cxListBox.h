/*
 * Declares a string list whose rows all have the same height. Public calls change the strings, the
 * selection or the scroll position, while the virtual methods let a descendant change how a row
 * looks, how its state is chosen and how the indexes are corrected. Indexes count from zero, and
 * -1 stands for no row.
 */
#pragma once
// A light list of strings drawn by the control itself: each visible row is a
// header section of the current painter, normal, hot or pressed.

#include "ui/controlbase/cxControlsControl.h"
#include "ui/skins/cxLookAndFeelPainters.h"

class TStringList;

class TzqCustomListBox : public TcxControl, public IcxMouseTrackingCaller {
  QV_CLASS(TzqCustomListBox, TcxControl)
 public:
  explicit TzqCustomListBox(TComponent* AOwner);
  ~TzqCustomListBox() override;

  Integer Add(const String& ACaption);
  Integer AddItem(const String& ACaption, TObject* AObject);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  Integer ItemAtPos(const TPoint& APoint, bool AExistOnly);
  TRect ItemRect(Integer AIndex);
  // The index of the first row holding AObject; deletes nothing.
  Integer Remove(TObject* AObject);

  Integer Count() const;
  Integer ItemHeight() { return GetItemHeight(); }
  void SetItemHeight(Integer AValue);
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer AValue);
  TStringList* Items() const { return FItems; }
  bool Sorted() const;
  void SetSorted(bool AValue);
  Integer TopIndex() { return GetTopIndex(); }
  void SetTopIndex(Integer AValue);
  Integer HotIndex() const { return FHotIndex; }
  Integer VisibleItemCount() { return GetVisibleItemCount(); }

  virtual void CheckItemIndex();
  virtual void CheckTopIndex();
  virtual void DrawItem(const TRect& ARect, Integer AIndex, const String& AText, TObject* AObject,
                        TcxButtonState AState);
  virtual TcxButtonState GetItemState(Integer AIndex);
  virtual void LayoutChanged();

  // IcxMouseTrackingCaller
  void TrackedAreaLeft() override { HandleMouseLeave(); }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void DoPaint() override;
  // Does nothing, so DoPaint has to cover both the rows and the space below them.
  void EraseBackground(HDC DC) override {}
  bool HandlesEraseBackground() override { return false; }
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  void BoundsChanged() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void DoMouseEnter(TControl* AControl) override;
  void DoMouseLeave(TControl* AControl) override;

  bool IsLocked() const { return FLockCount > 0; }

 private:
  Integer GetItemHeight();
  Integer GetItemsAreaHeight();
  Integer GetTopIndex() const;
  Integer GetVisibleItemCount();
  void HandleMouseLeave();
  void InvalidateItem(Integer AIndex);
  void InvalidateItems(Integer AIndex1, Integer AIndex2);
  void ItemsChanged(TObject* Sender);
  void SetHotIndex(Integer AValue);
  void UpdateHotTrack();

  // Set until the constructor ends; LayoutChanged returns at once while it holds, so property
  // changes during construction lay nothing out.
  bool FCreating = true;
  // -1 for none; Count() while the mouse is over the free space below the rows.
  Integer FHotIndex = -1;
  Integer FItemHeight = 0;
  Integer FItemIndex = 0;
  // Owned: made in the constructor and deleted in the destructor. Callers of Items() may change it
  // but must not free it.
  TStringList* FItems = nullptr;
  Integer FLockCount = 0;
  // May be out of range between layouts; read it through GetTopIndex, which clamps it.
  Integer FTopIndex = 0;
};

namespace cxListBox {
// Registers TzqCustomListBox by name at start-up, unregisters it at shut-down.
void RegisterUnit();
}  // namespace cxListBox
