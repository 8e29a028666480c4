#pragma once
// Three list combos of the bars: the colour combo (16 standard colours, an
// optional automatic colour, a colour dialog and a custom-colour button),
// the font-name combo (the families of the printer or the screen with a
// TrueType mark, typed text snapped to a family, a font dialog) and the
// image combo (an image of an image list beside or instead of each entry's
// text, a "Select item" dialog). Main thread only.

#include <memory>

#include "ui/bars/zqBarWinControls.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/foundation/zqCore.h"

class TChangeLink;
class TCustomImageList;
class TForm;
class TListBox;

class TzqBarColorCombo : public TzqBarCustomCombo, public IzqLocalizerListener {
  QV_CLASS(TzqBarColorCombo, TzqBarCustomCombo)
 public:
  explicit TzqBarColorCombo(TComponent* AOwner);
  ~TzqBarColorCombo() override;

  TColor AutoColor() const { return FAutoColor; }
  void SetAutoColor(TColor Value);
  const String& AutoColorText() const { return FAutoColorText; }
  void SetAutoColorText(const String& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  const String& CustomColorText() const { return FCustomColorText; }
  void SetCustomColorText(const String& Value);
  bool ShowAutoColor() const { return FShowAutoColor; }
  void SetShowAutoColor(bool Value);
  bool ShowCustomColorButton() const { return FShowCustomColorButton; }
  void SetShowCustomColorButton(bool Value);
  // The colour of the entry the focused control shows.
  TColor CurColor() { return IndexToColor(CurItemIndex()); }
  void SetCurColor(TColor Value);
  bool IsAutoColorTextAssigned() const { return FIsAutoColorTextAssigned; }
  bool IsCustomColorTextAssigned() const { return FIsCustomColorTextAssigned; }

  TColor IndexToColor(Integer AIndex) const;
  // -1 when no entry has the colour's RGB value.
  Integer ColorToIndex(TColor AColor) const;
  // The list again (automatic entry and the 16 names), keeping the index.
  void RefreshColorNames();

  void TranslationChanged() override;
  // Color follows ItemIndex, and OnChange is kept quiet while the list refills.
  void DoChange() override;
  void DoClick() override;
  void DrawListItem(TzqBarPainter* APainter, Integer AIndex, const TRect& ARect, TOwnerDrawState AState) override;
  void MeasureListItemHeight(Integer AIndex, Integer& AHeight) override;
  void MeasureListItemWidth(Integer AIndex, Integer& AWidth) override;

 private:
  friend class TzqBarColorComboControl;
  void FillItems();
  void ReselectColor();

  TColor FAutoColor;
  String FAutoColorText;
  TColor FColor = 0;
  String FCustomColorText;
  TColor FExchangeColor = 0;
  bool FHasExchangeColor = false;
  bool FInRefreshColorNames = false;
  bool FIsAutoColorTextAssigned = false;
  bool FIsCustomColorTextAssigned = false;
  bool FSettingColor = false;
  bool FShowAutoColor = false;
  bool FShowCustomColorButton = false;
};

class TzqBarColorComboControl : public TzqBarComboControl {
  QV_CLASS(TzqBarColorComboControl, TzqBarComboControl)
 public:
  TzqBarColorCombo* Item() const;

  void PressedChanged() override;
  bool IsHighlighted() override;
  Integer PartCount() override { return TzqBarComboControl::PartCount() + 1; }
  TzqBarItemControlDrawParamsFactory GetDrawParamsClass() override;
  void FillDrawParams(bool AFull) override;
  void CalcPartRects() override;
  void ProcessWindowMessage(TMessage& Message) override;
  void CorrectFrameRect(TRect& ARect) override;
  void DrawEditContent() override;

 private:
  void CustomColorCommand();
};

class TzqBarFontNameCombo : public TzqBarCustomCombo {
  QV_CLASS(TzqBarFontNameCombo, TzqBarCustomCombo)
 public:
  explicit TzqBarFontNameCombo(TComponent* AOwner);

  // The families of the printer, else of the screen, each once; an entry's
  // object is non-nil for a TrueType family.
  void LoadFontNames();

  void SetText(const String& Value) override;
  void DoClick() override;
  void DrawListItem(TzqBarPainter* APainter, Integer AIndex, const TRect& ARect, TOwnerDrawState AState) override;
  void MeasureListItemWidth(Integer AIndex, Integer& AWidth) override;
};

class TzqBarImageCombo : public TzqBarCustomCombo {
  QV_CLASS(TzqBarImageCombo, TzqBarCustomCombo)
 public:
  explicit TzqBarImageCombo(TComponent* AOwner);
  ~TzqBarImageCombo() override;

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value);
  // The image of entry AIndex; -1 for none.
  Integer GetImageIndexes(Integer AIndex) const;
  void SetImageIndexes(Integer AIndex, Integer AValue);

  // The dialog while it runs (nil otherwise), for those who drive it.
  TForm* Form() const { return FForm; }
  TListBox* DialogListBox() const { return FDialogListBox; }

  virtual void ImagesChanged();

  void DoClick() override;
  // The dialog's list while it draws or measures its entries.
  TCanvas* GetCanvas() override;
  void DrawListItem(TzqBarPainter* APainter, Integer AIndex, const TRect& ARect, TOwnerDrawState AState) override;
  void MeasureListItemHeight(Integer AIndex, Integer& AHeight) override;
  void MeasureListItemWidth(Integer AIndex, Integer& AWidth) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  void ImageListChanged(TObject* Sender);
  void ReadImageIndexes(TReader* Reader);
  void WriteImageIndexes(TWriter* Writer);
  void DialogDrawItem(TWinControl* Control, Integer Index, const TRect& Rect, TOwnerDrawState State);
  void DialogMeasureItem(TWinControl* Control, Integer Index, Integer& Height);
  void DialogDblClick(TObject* Sender);
  void RunDialog();

  TListBox* FDialogListBox = nullptr;
  TForm* FForm = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  TCustomImageList* FImages = nullptr;
  bool FShowText = true;
  TzqBarPainter* FDialogPainter = nullptr;
  TCanvas* FDialogCanvas = nullptr;
};

class TzqBarImageComboControl : public TzqBarComboControl {
  QV_CLASS(TzqBarImageComboControl, TzqBarComboControl)
 public:
  TzqBarImageCombo* Item() const;
  virtual void ImagesChanged() { RepaintBar(); }
  Integer HeightInParent() override;
};

namespace zqBarExtItems {
// Frees the shared colour and font dialogs (the unit's finalization).
void FreeSharedDialogs();
}  // namespace zqBarExtItems
