#pragma once
// The painters of the customization dialog's lists: how a command, an edit or
// a combo entry of the commands list and a check box of the toolbars list
// look in the standard, flat, Office 11 and XP bar styles; and the small push
// button that drops a menu down beside a list's label. Painters hold no
// state: one shared object of each painter class stands for the class itself.

#include "framework/Controls.h"
#include "ui/bars/zqBarServices.h"

class TCanvas;
class TzqBarItem;
class TzqBarPopupMenu;

class TzqBarCustomizationFormPainter : public IzqBarCommandsListPainter {
 public:
  virtual const char16_t* ClassName() const { return u"TzqBarCustomizationFormPainter"; }

  // The caption cell of an edit entry; ARect's left edge moves past the cell.
  virtual void DrawEditCaption(TCanvas* ACanvas, TRect& ARect, bool ASelected, TzqBarItem* AItem) const;
  // The frame around an edit entry's value; ARect shrinks inside it.
  virtual void DrawEditBorder(TCanvas* ACanvas, TRect& ARect, bool ASelected, TzqBarItem* AItem) const;
  virtual void DrawEditInterior(TCanvas* ACanvas, const TRect& ARect, bool AHasButton, bool ASelected,
                                TzqBarItem* AItem) const;
  // ARect's right edge becomes the cell's right edge.
  virtual void DrawCaptionCell(TCanvas* ACanvas, TRect& ARect, bool ASelected, TzqBarItem* AItem,
                               const String& AText) const;
  virtual void DrawEditValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected, TzqBarItem* AItem) const;
  virtual void CalcEntryRects(TzqBarItem* AItem, const TRect& ARect, TRect& AArrowRect, TRect& ATextRect,
                              TRect& ASideStripRect) const;
  virtual void DrawDropDownPart(TCanvas* ACanvas, TRect ARect, bool ASelected, TzqBarItem* AItem) const;
  virtual void DrawEntryBackground(TCanvas* ACanvas, TzqBarItem* AItem, bool ASelected, const TRect& AArrowRect,
                                   const TRect& ASideStripRect, const TRect& ARect) const;
  virtual void DrawEntryGlyph(TCanvas* ACanvas, const TRect& ASideStripRect, bool ASelected, TzqBarItem* AItem) const;
  // A right-pointing triangle with its tip at (X + 3, Y + 3).
  virtual void DrawArrow(TCanvas* ACanvas, Integer X, bool AWhiteOnWhiteFace, Integer Y) const;
  void DrawButtonOrSubItem(TCanvas* ACanvas, const TRect& ARect, bool ASelected, const String& ACaption,
                           TzqBarItem* AItem) const override;
  virtual void DrawCheckBox(TCanvas* ACanvas, TRect ARect, bool AEnabled, bool AChecked) const;
  virtual void DrawComboBoxButton(TCanvas* ACanvas, TzqBarItem* AItem, bool ASelected, TRect ARect) const;
  void DrawEdit(TCanvas* ACanvas, const TRect& ARect, bool AHasButton, bool ASelected,
                TzqBarItem* AItem) const override;
  virtual void DrawFocusedRect(TCanvas* ACanvas, TRect ARect, TzqBarItem* AItem) const;
  TColor BrushColors(bool ASelected, TzqBarItem* AItem) const override;
  TColor FontColors(bool ASelected) const override;
  TColor GetButtonColor(TzqBarItem* AItem, bool ASelected) const override;
  virtual TColor SideStripColor(bool ASelected, TzqBarItem* AItem) const;
  virtual Integer GetBarButtonHeight() const { return 22; }
  Integer GetComboBoxButtonWidth() const override { return 12; }

  // Shared steps.
  static bool HasGlyph(TzqBarItem* AItem);
  static bool HasArrow(TzqBarItem* AItem);
  static TSize GetGlyphSize(TzqBarItem* AItem);
  void DrawEntryCaption(TCanvas* ACanvas, const TRect& ATextRect, bool ASelected, const String& ACaption,
                        TzqBarItem* AItem) const;
};

using TzqBarCustomizationFormPainterClass = const TzqBarCustomizationFormPainter*;

class TzqBarCustomizationFormStandardPainter : public TzqBarCustomizationFormPainter {
 public:
  static TzqBarCustomizationFormPainterClass Class();
  const char16_t* ClassName() const override { return u"TzqBarCustomizationFormStandardPainter"; }
  void DrawFocusedRect(TCanvas* ACanvas, TRect ARect, TzqBarItem* AItem) const override;
};

class TzqBarCustomizationFormFlatPainter : public TzqBarCustomizationFormPainter {
 public:
  static TzqBarCustomizationFormPainterClass Class();
  const char16_t* ClassName() const override { return u"TzqBarCustomizationFormFlatPainter"; }
  TColor BrushColors(bool ASelected, TzqBarItem* AItem) const override;
  TColor FontColors(bool ASelected) const override;
  TColor SideStripColor(bool ASelected, TzqBarItem* AItem) const override;
  void DrawButtonOrSubItem(TCanvas* ACanvas, const TRect& ARect, bool ASelected, const String& ACaption,
                           TzqBarItem* AItem) const override;
  void DrawDropDownPart(TCanvas* ACanvas, TRect ARect, bool ASelected, TzqBarItem* AItem) const override;
  void DrawEntryGlyph(TCanvas* ACanvas, const TRect& ASideStripRect, bool ASelected, TzqBarItem* AItem) const override;
  void DrawComboBoxButton(TCanvas* ACanvas, TzqBarItem* AItem, bool ASelected, TRect ARect) const override;
  void DrawFocusedRect(TCanvas*, TRect, TzqBarItem*) const override {}
  void DrawEditBorder(TCanvas* ACanvas, TRect& ARect, bool ASelected, TzqBarItem* AItem) const override;
  void DrawCaptionCell(TCanvas* ACanvas, TRect& ARect, bool ASelected, TzqBarItem* AItem,
                       const String& AText) const override;
};

class TzqBarCustomizationFormOffice11Painter : public TzqBarCustomizationFormFlatPainter {
 public:
  static TzqBarCustomizationFormPainterClass Class();
  const char16_t* ClassName() const override { return u"TzqBarCustomizationFormOffice11Painter"; }
  TColor BrushColors(bool ASelected, TzqBarItem* AItem) const override;
  TColor FontColors(bool ASelected) const override;
  TColor GetButtonColor(TzqBarItem* AItem, bool ASelected) const override;
  void DrawButtonOrSubItem(TCanvas* ACanvas, const TRect& ARect, bool ASelected, const String& ACaption,
                           TzqBarItem* AItem) const override;
  void DrawEntryBackground(TCanvas* ACanvas, TzqBarItem* AItem, bool ASelected, const TRect& AArrowRect,
                           const TRect& ASideStripRect, const TRect& ARect) const override;
  void DrawEntryGlyph(TCanvas* ACanvas, const TRect& ASideStripRect, bool ASelected, TzqBarItem* AItem) const override;
  void DrawDropDownPart(TCanvas* ACanvas, TRect ARect, bool ASelected, TzqBarItem* AItem) const override;
  void DrawComboBoxButton(TCanvas* ACanvas, TzqBarItem* AItem, bool ASelected, TRect ARect) const override;
  void DrawEditBorder(TCanvas* ACanvas, TRect& ARect, bool ASelected, TzqBarItem* AItem) const override;
  void DrawCaptionCell(TCanvas* ACanvas, TRect& ARect, bool ASelected, TzqBarItem* AItem,
                       const String& AText) const override;
};

// Drawn with the visual style's toolbar, combo-box and edit parts.
class TzqBarCustomizationFormXPPainter : public TzqBarCustomizationFormPainter {
 public:
  static TzqBarCustomizationFormPainterClass Class();
  const char16_t* ClassName() const override { return u"TzqBarCustomizationFormXPPainter"; }
  void DrawDropDownPart(TCanvas* ACanvas, TRect ARect, bool ASelected, TzqBarItem* AItem) const override;
  void DrawEntryGlyph(TCanvas* ACanvas, const TRect& ASideStripRect, bool ASelected, TzqBarItem* AItem) const override;
  void DrawComboBoxButton(TCanvas* ACanvas, TzqBarItem* AItem, bool ASelected, TRect ARect) const override;
  void DrawEditBorder(TCanvas* ACanvas, TRect& ARect, bool ASelected, TzqBarItem* AItem) const override;
  void DrawEditValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected, TzqBarItem* AItem) const override;
  void DrawFocusedRect(TCanvas* ACanvas, TRect ARect, TzqBarItem* AItem) const override;
  Integer GetComboBoxButtonWidth() const override { return 13; }
};

// A push button without a window that drops its menu down below itself.
class TCheckableButton : public TGraphicControl {
  QV_CLASS(TCheckableButton, TGraphicControl)
 public:
  explicit TCheckableButton(TComponent* AOwner);
  ~TCheckableButton() override;

  bool Down() const { return FDown; }
  void SetDown(bool Value);
  TzqBarPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TzqBarPopupMenu* Value);
  // Beside the control: 5 pixels right of it, keeping the button's top, right edge and height.
  void AdjustWithControl(TControl* AControl);
  void MenuClosed(TObject* Sender);

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool FDown = false;
  TzqBarPopupMenu* FDropDownMenu = nullptr;
  // The left click that closed the menu was inside the button: that click does not reopen it.
  bool FClosedByClickInside = false;
};
