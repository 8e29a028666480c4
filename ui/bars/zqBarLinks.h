#pragma once
// Item links: one placement of an item in a link list, with the visual
// control that shows it while it is shown.

#include "core/Classes.h"
#include "core/Sets.h"

class TzqBarItem;
class TzqBarManager;

enum TzqBarUserDefine { udCaption, udGlyph, udPaintStyle, udWidth };
using TzqBarUserDefines = TSet<TzqBarUserDefine>;

// The visual control of a shown link. The item tells it of every change of
// its data through these steps.
class TzqBarItemControl : public TObject {
  QV_CLASS(TzqBarItemControl, TObject)
 public:
  virtual void CaptionChanged() {}
  virtual void EnabledChanged() {}
  virtual void GlyphChanged() {}
  virtual void HotGlyphChanged() {}
  virtual void LargeGlyphChanged() {}
  virtual void PaintStyleChanged() {}
  virtual void WidthChanged() {}
  virtual void StyleChanged() {}
  // Drops the cached pictures (all of them, or only those of the large view).
  virtual void DropCachedImages(bool ALargeOnly) {}
  virtual void RefreshParts() {}
  virtual void Repaint() {}
  virtual bool IsSelectedInActiveBar() { return false; }
  virtual bool IsActive() { return true; }
  // The kind of bar window the control lies in.
  virtual Integer BarKind() { return 0; }
  virtual void RepaintBar() {}
};

class TzqBarItemLink : public TCollectionItem {
  QV_CLASS(TzqBarItemLink, TCollectionItem)
 public:
  explicit TzqBarItemLink(TCollection* Collection = nullptr) : TCollectionItem(Collection) {}
  ~TzqBarItemLink() override;

  TzqBarItem* Item() const { return FItem; }
  void SetItem(TzqBarItem* Value);
  TzqBarItemControl* Control() const { return FControl; }
  TzqBarUserDefines UserDefine() const { return FUserDefine; }
  void SetUserDefine(TzqBarUserDefines Value) { FUserDefine = Value; }

  virtual void CreateControl() {}
  virtual void DestroyControl() {}
  virtual void RecreateControl();
  // A link that can be shown goes to the top of its recent list and gets a
  // control; one that cannot goes to the bottom and loses it.
  virtual void ItemVisibleChanged() {}
  virtual Integer CanVisibleIndex() const { return -1; }

 protected:
  TzqBarItem* FItem = nullptr;
  TzqBarItemControl* FControl = nullptr;
  TzqBarUserDefines FUserDefine;
};
