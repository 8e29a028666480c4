/*
 * Paints the entries of the customize dialog's lists in a standard, flat, Office 11 and XP look,
 * and implements the button that stays down while its popup menu is open. An entry goes through
 * one of two paths: DrawButtonOrSubItem lays out strip, text and arrow, then paints background,
 * glyph, caption and arrow in that order; DrawEdit paints the caption cell, then border, button
 * and value in what is left. The looks replace single steps of these paths and often call the base
 * step with changed arguments. The steps share the canvas, so the brush or font colour left by one
 * step can be what the next one draws with.
 */
#include "ui/barext/customize/zqBarCustomizationPainters.h"

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace zqBarCustomizationPainters {

// Takes D off each side, so width and height shrink by 2 * D. Nothing is clamped: {0, 0, 1, 10}
// shrunk by 1 gives {1, 1, 0, 9}, whose right side lies left of its left side, so callers that go
// on drawing inside must test for that.
TRect Shrunk(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// The colour stays in the canvas brush afterwards. Steps that call ACanvas->FrameRect without
// setting a brush draw with whatever was left here.
void FillWith(TCanvas* ACanvas, const TRect& R, TColor AColor) {
  ACanvas->Brush()->SetColor(AColor);
  ACanvas->FillRect(R);
}

void FrameWith(TCanvas* ACanvas, const TRect& R, TColor AColor) {
  ACanvas->Brush()->SetColor(AColor);
  ACanvas->FrameRect(R);
}

// R is a copy because DrawEdge takes a writable rectangle. Callers that want the area inside the
// edge shrink their own rectangle.
void Edge(TCanvas* ACanvas, TRect R, UINT AEdge, UINT AFlags) { DrawEdge(ACanvas->Handle(), &R, AEdge, AFlags); }

// Transparent mode keeps the background painted before. DT_VCENTER works only together with
// DT_SINGLELINE, and DT_NOPREFIX prints an ampersand as it is, so accelerator marks must be
// removed before the text gets here.
void DrawSingleLine(TCanvas* ACanvas, const String& AText, TRect R, UINT AFlags) {
  SetBkMode(ACanvas->Handle(), TRANSPARENT);
  DrawText(ACanvas->Handle(), AText.c_str(), Integer(AText.size()), &R,
           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | AFlags);
}

void Office11Frame(TCanvas* ACanvas, const TRect& R) { zqOffice11::FrameSelectedItemRect(ACanvas->Handle(), R); }

void Office11Gradient(TCanvas* ACanvas, const TRect& R) {
  zqOffice11::FillRectWithTwoStageGradient(ACanvas->Handle(), R, zqOffice11::SchemeGradientColor1, true,
                                           zqOffice11::SchemeGradientColor2);
}

// Draws nothing when there is no theme handle or the drawing function is not available. A caller
// that needs a background in that case has to fill the rectangle first.
void ThemedPart(TzqThemedObjectType AType, TCanvas* ACanvas, int APart, int AState, const TRect& R) {
  if (HTHEME theme = zqThemeManager::GetThemeHandle(AType);
      theme && zqUxTheme::EntryPoint(zqUxTheme::uxDrawThemeBackground))
    zqUxTheme::CallDrawThemeBackground(theme, ACanvas->Handle(), APart, AState, R);
}

}  // namespace zqBarCustomizationPainters

namespace zqCFP = zqBarCustomizationPainters;

// ---- the standard look ---------------------------------------------------------------------------

void TzqBarCustomizationFormPainter::DrawEditCaption(TCanvas* ACanvas, TRect& ARect, bool ASelected,
                                                     TzqBarItem* AItem) const {
  // The width is measured on the text without accelerator marks, since that is what gets drawn,
  // and with the font that is in the canvas at this moment.
  const String caption = zqBar::RemoveAcceleratorMarks(AItem->Caption());
  TRect cell{ARect.Left, ARect.Top, ARect.Left + ACanvas->TextWidth(caption), ARect.Bottom};
  DrawCaptionCell(ACanvas, cell, ASelected, AItem, caption);
  // DrawCaptionCell widens the cell by the padding of its look, and the edit starts where the cell
  // ends. With ARect.Left = 0 and a text of 40 pixels the standard look adds 7, so the edit begins
  // at 47; the flat look adds 11 and gives 51.
  ARect.Left = cell.Right;
}

// Draws two rings of one pixel and hands the inside back through ARect, so 100 x 20 becomes 96 x
// 16. Both FrameRect calls use the current brush, which DrawEdit sets just before the call.
void TzqBarCustomizationFormPainter::DrawEditBorder(TCanvas* ACanvas, TRect& ARect, bool ASelected, TzqBarItem*) const {
  if (ASelected)
    zqCFP::Edge(ACanvas, ARect, BDR_SUNKENOUTER, BF_RECT);
  else
    ACanvas->FrameRect(ARect);
  ARect = zqCFP::Shrunk(ARect, 1);
  ACanvas->FrameRect(ARect);
  ARect = zqCFP::Shrunk(ARect, 1);
}

void TzqBarCustomizationFormPainter::DrawEditInterior(TCanvas* ACanvas, const TRect& ARect, bool AHasButton,
                                                      bool ASelected, TzqBarItem* AItem) const {
  // The value gives up the width of the button, so the two areas meet at button.Left.
  // DrawComboBoxButton moves its edges on a copy, which leaves this boundary unchanged.
  TRect value = ARect;
  if (AHasButton) {
    const TRect button{ARect.Right - GetComboBoxButtonWidth(), ARect.Top, ARect.Right, ARect.Bottom};
    DrawComboBoxButton(ACanvas, AItem, ASelected, button);
    value.Right = button.Left;
  }
  DrawEditValue(ACanvas, value, ASelected, AItem);
}

void TzqBarCustomizationFormPainter::DrawCaptionCell(TCanvas* ACanvas, TRect& ARect, bool ASelected, TzqBarItem* AItem,
                                                     const String& AText) const {
  // The widened right edge is the result the caller reads. Of the 7 pixels, 2 lie before the text
  // and 5 after it.
  ARect.Right += 7;
  zqCFP::FillWith(ACanvas, ARect, BrushColors(ASelected, AItem));
  ACanvas->Font()->SetColor(FontColors(ASelected));
  zqCFP::DrawSingleLine(ACanvas, AText, TRect{ARect.Left + 2, ARect.Top, ARect.Right, ARect.Bottom}, DT_NOCLIP);
}

void TzqBarCustomizationFormPainter::DrawEditValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected,
                                                   TzqBarItem* AItem) const {
  // The value keeps the unselected text colour even in a selected entry, because the selection
  // colour fills only the caption cell. The item is still told about the selection and may show it
  // in its own drawing.
  ACanvas->Font()->SetColor(FontColors(false));
  AItem->DrawCommandsListImage(ACanvas, ARect, ASelected);
}

void TzqBarCustomizationFormPainter::CalcEntryRects(TzqBarItem* AItem, const TRect& ARect, TRect& AArrowRect,
                                                    TRect& ATextRect, TRect& ASideStripRect) const {
  // The strip is a square as wide as the row is high. For a row {0, 0, 200, 22} the strip is 0 to
  // 22 and the text begins at 27; a drop-down button ends its text at 187 and leaves 187 to 200
  // for the arrow.
  ASideStripRect = TRect{ARect.Left, ARect.Top, ARect.Left + ARect.Height(), ARect.Bottom};
  ATextRect = TRect{ASideStripRect.Right + 5, ARect.Top, ARect.Right, ARect.Bottom};
  auto* button = dynamic_cast<TzqBarButton*>(AItem);
  if (button && button->ButtonStyle() == bsDropDown) ATextRect.Right -= 13;
  // For other items this rectangle has no width, but its right edge still counts:
  // DrawButtonOrSubItem measures the arrow position of sub-items from it.
  AArrowRect = TRect{ATextRect.Right, ARect.Top, ARect.Right, ARect.Bottom};
}

void TzqBarCustomizationFormPainter::DrawDropDownPart(TCanvas* ACanvas, TRect ARect, bool ASelected,
                                                      TzqBarItem* AItem) const {
  if (ASelected) {
    zqCFP::Edge(ACanvas, ARect, BDR_RAISEDINNER, BF_RECT);
    ARect = zqCFP::Shrunk(ARect, 1);
  } else {
    // The etched line is two pixels wide and starts one pixel outside the part. With ARect.Left =
    // 187 it covers columns 186 and 187, and moving Left on to 188 keeps the fill below from
    // erasing half of it.
    zqCFP::Edge(ACanvas, TRect{ARect.Left - 1, ARect.Top, ARect.Right, ARect.Bottom}, BDR_SUNKENOUTER | BDR_RAISEDINNER,
                BF_LEFT);
    ++ARect.Left;
  }
  zqCFP::FillWith(ACanvas, ARect, BrushColors(false, AItem));
}

void TzqBarCustomizationFormPainter::DrawEntryBackground(TCanvas* ACanvas, TzqBarItem* AItem, bool ASelected,
                                                         const TRect& AArrowRect, const TRect& ASideStripRect,
                                                         const TRect& ARect) const {
  // The fills overlap and go from large to small: the row, then the strip, then the drop-down
  // part. In another order the row colour would cover the other two.
  zqCFP::FillWith(ACanvas, ARect, BrushColors(ASelected, AItem));
  // A selected entry with a glyph keeps the unselected strip colour, so the picture does not lie
  // on the selection colour. Without a glyph the selection runs through the strip as well.
  zqCFP::FillWith(ACanvas, ASideStripRect, SideStripColor(ASelected && !HasGlyph(AItem), AItem));
  auto* button = dynamic_cast<TzqBarButton*>(AItem);
  if (button && button->ButtonStyle() == bsDropDown) DrawDropDownPart(ACanvas, AArrowRect, ASelected, AItem);
}

void TzqBarCustomizationFormPainter::DrawEntryGlyph(TCanvas* ACanvas, const TRect& ASideStripRect, bool ASelected,
                                                    TzqBarItem* AItem) const {
  if (ASelected) zqCFP::Edge(ACanvas, ASideStripRect, BDR_RAISEDINNER, BF_RECT);
  const TSize size = GetGlyphSize(AItem);
  // Centres the glyph in the strip: a strip of 22 pixels and a glyph of 16 leave 3 on each side. A
  // glyph larger than the strip sticks out on both sides, as nothing here clips it.
  const Integer left = ASideStripRect.Left + (ASideStripRect.Width() - size.cx) / 2;
  const Integer top = ASideStripRect.Top + (ASideStripRect.Height() - size.cy) / 2;
  const TRect glyph{left, top, left + size.cx, top + size.cy};
  zqBar::TzqGlyphDrawFlags flags;
  flags.DrawnAsEnabled = AItem->Enabled();
  TzqBarManager* manager = AItem->BarManager();
  zqBar::DrawGlyphWithState(ACanvas->Handle(), nullptr, false, false, flags,
                            manager ? manager->ImageListBkColor() : clNone, AItem->ImageIndex(),
                            manager ? manager->Images() : nullptr, AItem->Glyph(), glyph, TRect{});
}

void TzqBarCustomizationFormPainter::DrawArrow(TCanvas* ACanvas, Integer X, bool AWhiteOnWhiteFace, Integer Y) const {
  // The colour comes from the canvas font, so the caller has to set the font colour before the
  // call. White is taken only if the caller asks for it and the button face is white.
  const TColor color = AWhiteOnWhiteFace && zqOffice11::IsButtonFaceWhite() ? clWhite : ACanvas->Font()->Color();
  ACanvas->Pen()->SetColor(color);
  ACanvas->Brush()->SetColor(color);
  // A triangle pointing right, 7 pixels high and 4 wide. Polygon outlines with the pen and fills
  // with the brush, which is why both were given the same colour.
  ACanvas->Polygon({TPoint{X, Y}, TPoint{X, Y + 6}, TPoint{X + 3, Y + 3}});
}

void TzqBarCustomizationFormPainter::DrawButtonOrSubItem(TCanvas* ACanvas, const TRect& ARect, bool ASelected,
                                                         const String& ACaption, TzqBarItem* AItem) const {
  TRect arrow, text, strip;
  CalcEntryRects(AItem, ARect, arrow, text, strip);
  DrawEntryBackground(ACanvas, AItem, ASelected, arrow, strip, ARect);
  if (HasGlyph(AItem)) DrawEntryGlyph(ACanvas, strip, ASelected, AItem);
  DrawEntryCaption(ACanvas, text, ASelected, ACaption, AItem);
  if (HasArrow(AItem)) {
    ACanvas->Font()->SetColor(FontColors(ASelected));
    // The 7 is the height of the triangle, so it is centred over the height of a bar button and
    // not over the height of this row. In a row ending at 200 its base is at 191 and its tip at
    // 194.
    DrawArrow(ACanvas, arrow.Right - 9, ASelected, arrow.Top + (GetBarButtonHeight() - 7) / 2);
  }
}

void TzqBarCustomizationFormPainter::DrawEntryCaption(TCanvas* ACanvas, const TRect& ATextRect, bool ASelected,
                                                      const String& ACaption, TzqBarItem* AItem) const {
  ACanvas->Font()->SetColor(FontColors(ASelected));
  auto* container = dynamic_cast<TCustomzqBarContainerItem*>(AItem);
  // A container shown as a sub-menu of its content is put in parentheses, as on menus.
  const String text = container && container->ReplacesLinkWithContent() ? u"(" + ACaption + u")" : ACaption;
  zqCFP::DrawSingleLine(ACanvas, text, ATextRect, 0);
}

void TzqBarCustomizationFormPainter::DrawCheckBox(TCanvas* ACanvas, TRect ARect, bool AEnabled, bool AChecked) const {
  ARect = zqCFP::Shrunk(ARect, 1);
  UINT state = DFCS_BUTTONCHECK;
  if (AChecked) state |= DFCS_CHECKED;
  if (!AEnabled) state |= DFCS_INACTIVE;
  DrawFrameControl(ACanvas->Handle(), &ARect, DFC_BUTTON, state);
}

void TzqBarCustomizationFormPainter::DrawComboBoxButton(TCanvas* ACanvas, TzqBarItem* AItem, bool ASelected,
                                                        TRect ARect) const {
  // Leaves the original left column free for the separator line, which is drawn at ARect.Left - 1.
  // LineTo leaves out its end point, so the line stops at the last row above ARect.Bottom.
  ++ARect.Left;
  TColor line;
  if (ASelected) {
    zqCFP::Edge(ACanvas, ARect, BDR_RAISEDINNER, BF_RECT);
    line = BrushColors(false, AItem);
  } else {
    zqCFP::FrameWith(ACanvas, ARect, clBtnHighlight);
    line = clBtnHighlight;
  }
  ACanvas->Pen()->SetColor(line);
  ACanvas->MoveTo(ARect.Left - 1, ARect.Top);
  ACanvas->LineTo(ARect.Left - 1, ARect.Bottom);
  ARect = zqCFP::Shrunk(ARect, 1);
  zqCFP::FillWith(ACanvas, ARect, BrushColors(false, AItem));
  // Widens only the area handed to the arrow; the fill is already done and stays inside the frame.
  // A button from 180 to 195 is filled from 182 to 194, and its arrow gets 180 to 196.
  ARect.Left -= 2;
  ARect.Right += 2;
  zqBar::PaintItemArrow(ACanvas->Handle(), ARect, adDown, clBtnText, false, false, true);
}

void TzqBarCustomizationFormPainter::DrawEdit(TCanvas* ACanvas, const TRect& ARect, bool AHasButton, bool ASelected,
                                              TzqBarItem* AItem) const {
  TRect r = ARect;
  DrawEditCaption(ACanvas, r, ASelected, AItem);
  // A long caption can use up the row, and then there is no edit to draw.
  if (r.Right <= r.Left) return;
  // The caption cell leaves its own colour in the brush, which is the selection colour for a
  // selected entry. The base and XP borders frame with the current brush, so it must be set again
  // here.
  ACanvas->Brush()->SetColor(BrushColors(false, AItem));
  DrawEditBorder(ACanvas, r, ASelected, AItem);
  // The border has taken its pixels from r, so the width is tested again. If the caption leaves 3
  // pixels, the standard border needs 4 and no interior is drawn.
  if (r.Right > r.Left) DrawEditInterior(ACanvas, r, AHasButton, ASelected, AItem);
}

void TzqBarCustomizationFormPainter::DrawFocusedRect(TCanvas* ACanvas, TRect ARect, TzqBarItem* AItem) const {
  // These are GDI calls on the raw handle, which do not know symbolic colours such as clHighlight,
  // so ColorToRGB has to resolve them first.
  SetTextColor(ACanvas->Handle(), ColorToRGB(FontColors(true)));
  SetBkColor(ACanvas->Handle(), ColorToRGB(BrushColors(true, AItem)));
  // DrawFocusRect works by XOR: a second call with the same rectangle removes the frame, and
  // painting the entry afterwards covers it. It belongs after the rest of the entry, once.
  DrawFocusRect(ACanvas->Handle(), &ARect);
}

TColor TzqBarCustomizationFormPainter::BrushColors(bool ASelected, TzqBarItem*) const {
  return ASelected ? clHighlight : clBtnFace;
}

TColor TzqBarCustomizationFormPainter::FontColors(bool ASelected) const {
  return ASelected ? clHighlightText : clBtnText;
}

TColor TzqBarCustomizationFormPainter::GetButtonColor(TzqBarItem*, bool) const { return clBtnFace; }

TColor TzqBarCustomizationFormPainter::SideStripColor(bool ASelected, TzqBarItem* AItem) const {
  return BrushColors(ASelected, AItem);
}

bool TzqBarCustomizationFormPainter::HasGlyph(TzqBarItem* AItem) {
  // The item's own glyph comes before the image list. An index counts only inside the list: with
  // 10 images, 9 gives a glyph while -1 and 10 do not. An item without a manager has only its own
  // glyph to offer.
  if (AItem->Glyph() && !AItem->Glyph()->Empty()) return true;
  TzqBarManager* manager = AItem->BarManager();
  TCustomImageList* images = manager ? manager->Images() : nullptr;
  return images && AItem->ImageIndex() >= 0 && AItem->ImageIndex() < images->Count();
}

bool TzqBarCustomizationFormPainter::HasArrow(TzqBarItem* AItem) {
  // The first matching type decides. A button has an arrow only in the drop-down style, and a
  // container that puts its content in place of its link has none, even if it would also pass the
  // sub-item test below.
  if (auto* button = dynamic_cast<TzqBarButton*>(AItem)) return button->ButtonStyle() == bsDropDown;
  if (auto* container = dynamic_cast<TCustomzqBarContainerItem*>(AItem)) return !container->ReplacesLinkWithContent();
  return dynamic_cast<TCustomzqBarSubItem*>(AItem) != nullptr;
}

TSize TzqBarCustomizationFormPainter::GetGlyphSize(TzqBarItem* AItem) {
  // Follows the same order as HasGlyph, so the size belongs to the picture that is drawn. The
  // image index is not looked at here: an item without an image still gets the size of the list's
  // images, so ask HasGlyph whether there is a picture.
  if (AItem->Glyph() && !AItem->Glyph()->Empty()) return TSize{AItem->Glyph()->Width(), AItem->Glyph()->Height()};
  TzqBarManager* manager = AItem->BarManager();
  TCustomImageList* images = manager ? manager->Images() : nullptr;
  return images ? TSize{images->Width(), images->Height()} : TSize{0, 0};
}

// ---- standard -----------------------------------------------------------------------------------

TzqBarCustomizationFormPainterClass TzqBarCustomizationFormStandardPainter::Class() {
  // One constant instance, created on the first call and shared by all callers. It is a static
  // object and must not be deleted. The other looks do the same.
  static const TzqBarCustomizationFormStandardPainter instance;
  return &instance;
}

void TzqBarCustomizationFormStandardPainter::DrawFocusedRect(TCanvas* ACanvas, TRect ARect, TzqBarItem* AItem) const {
  TzqBarCustomizationFormPainter::DrawFocusedRect(ACanvas, zqCFP::Shrunk(ARect, 2), AItem);
}

// ---- flat ---------------------------------------------------------------------------------------

TzqBarCustomizationFormPainterClass TzqBarCustomizationFormFlatPainter::Class() {
  static const TzqBarCustomizationFormFlatPainter instance;
  return &instance;
}

TColor TzqBarCustomizationFormFlatPainter::BrushColors(bool ASelected, TzqBarItem* AItem) const {
  // Unselected entries lie on the window colour here, not on the button face. The item may be
  // null, which gives the system highlight colour; otherwise its manager supplies the selection
  // colour.
  if (!ASelected) return clWindow;
  TzqBarManager* manager = AItem ? AItem->BarManager() : nullptr;
  return manager ? manager->FlatToolbarsSelColor() : clHighlight;
}

TColor TzqBarCustomizationFormFlatPainter::FontColors(bool ASelected) const {
  return ASelected && zqOffice11::IsButtonFaceWhite() ? clBtnFace : clBtnText;
}

TColor TzqBarCustomizationFormFlatPainter::SideStripColor(bool ASelected, TzqBarItem* AItem) const {
  // The unselected strip takes the button face, so that it stands out from the window colour of
  // the row.
  return ASelected ? BrushColors(true, AItem) : clBtnFace;
}

void TzqBarCustomizationFormFlatPainter::DrawButtonOrSubItem(TCanvas* ACanvas, const TRect& ARect, bool ASelected,
                                                             const String& ACaption, TzqBarItem* AItem) const {
  TzqBarCustomizationFormPainter::DrawButtonOrSubItem(ACanvas, ARect, ASelected, ACaption, AItem);
  // The frame goes round the whole entry and has to come last, because the background fills reach
  // up to the same edges.
  if (ASelected) zqBar::FrameWithHighlightColor(ACanvas->Handle(), ARect);
}

void TzqBarCustomizationFormFlatPainter::DrawDropDownPart(TCanvas* ACanvas, TRect ARect, bool ASelected,
                                                          TzqBarItem* AItem) const {
  // The fill covers the full rectangle, so the frame follows it. The brush from GetSysColorBrush
  // belongs to the system and must not be deleted.
  zqCFP::FillWith(ACanvas, ARect, BrushColors(ASelected, AItem));
  if (ASelected)
    zqBar::FrameWithHighlightColor(ACanvas->Handle(), ARect);
  else
    FrameRect(ACanvas->Handle(), &ARect, GetSysColorBrush(COLOR_BTNSHADOW));
}

void TzqBarCustomizationFormFlatPainter::DrawEntryGlyph(TCanvas* ACanvas, const TRect& ASideStripRect, bool,
                                                        TzqBarItem* AItem) const {
  // No edge: the glyph lies on the strip's colour.
  TzqBarCustomizationFormPainter::DrawEntryGlyph(ACanvas, ASideStripRect, false, AItem);
}

void TzqBarCustomizationFormFlatPainter::DrawComboBoxButton(TCanvas* ACanvas, TzqBarItem* AItem, bool ASelected,
                                                            TRect ARect) const {
  if (ASelected) {
    // Moves the frame one column to the left, over the end of the value area. A button from 180 to
    // 195 is then framed from 179, filled from 180 to 194, and its arrow gets 181 to 193.
    // Unselected, both the fill and the arrow use 181 to 194.
    --ARect.Left;
    zqBar::FrameWithHighlightColor(ACanvas->Handle(), ARect);
  } else {
    zqCFP::FrameWith(ACanvas, ARect, clBtnHighlight);
    ACanvas->Pen()->SetColor(clBtnHighlight);
    ACanvas->MoveTo(ARect.Left - 1, ARect.Top);
    ACanvas->LineTo(ARect.Left - 1, ARect.Bottom);
  }
  ARect = zqCFP::Shrunk(ARect, 1);
  TzqBarManager* manager = AItem ? AItem->BarManager() : nullptr;
  const TColor selected = manager ? manager->FlatToolbarsSelColor() : clHighlight;
  zqCFP::FillWith(ACanvas, ARect, ASelected ? selected : BrushColors(false, AItem));
  if (ASelected) ARect = zqCFP::Shrunk(ARect, 1);
  const bool whiteFace = ASelected && zqOffice11::IsButtonFaceWhite();
  zqBar::PaintItemArrow(ACanvas->Handle(), ARect, adDown, whiteFace ? clHighlightText : clBtnText, true, whiteFace,
                        true);
}

void TzqBarCustomizationFormFlatPainter::DrawEditBorder(TCanvas* ACanvas, TRect& ARect, bool ASelected,
                                                        TzqBarItem*) const {
  if (ASelected)
    zqBar::FrameWithHighlightColor(ACanvas->Handle(), ARect);
  else
    FrameRect(ACanvas->Handle(), &ARect, GetSysColorBrush(COLOR_BTNSHADOW));
  // One ring only, where the standard border takes two, so the value gets two pixels more in each
  // direction.
  ARect = zqCFP::Shrunk(ARect, 1);
}

void TzqBarCustomizationFormFlatPainter::DrawCaptionCell(TCanvas* ACanvas, TRect& ARect, bool ASelected,
                                                         TzqBarItem* AItem, const String& AText) const {
  // The text starts 5 pixels in, which leaves 6 behind it. When selected, the frame below reaches
  // one pixel past ARect.Right, the column where the edit's border begins, so cell and edit share
  // one line instead of showing two side by side.
  ARect.Right += 11;
  zqCFP::FillWith(ACanvas, ARect, BrushColors(ASelected, AItem));
  if (ASelected)
    zqBar::FrameWithHighlightColor(ACanvas->Handle(), TRect{ARect.Left, ARect.Top, ARect.Right + 1, ARect.Bottom});
  ACanvas->Font()->SetColor(FontColors(ASelected));
  zqCFP::DrawSingleLine(ACanvas, AText, TRect{ARect.Left + 5, ARect.Top, ARect.Right, ARect.Bottom}, DT_NOCLIP);
}

// ---- Office 11 ----------------------------------------------------------------------------------

TzqBarCustomizationFormPainterClass TzqBarCustomizationFormOffice11Painter::Class() {
  static const TzqBarCustomizationFormOffice11Painter instance;
  return &instance;
}

TColor TzqBarCustomizationFormOffice11Painter::BrushColors(bool ASelected, TzqBarItem*) const {
  return ASelected ? zqOffice11::SchemeSelectedColor : zqOffice11::SchemeMenuColor;
}

TColor TzqBarCustomizationFormOffice11Painter::FontColors(bool ASelected) const {
  return ASelected && zqOffice11::IsButtonFaceWhite() ? clBtnFace : zqOffice11::SchemeTextColor;
}

TColor TzqBarCustomizationFormOffice11Painter::GetButtonColor(TzqBarItem*, bool) const {
  return zqOffice11::SchemeFaceColor;
}

void TzqBarCustomizationFormOffice11Painter::DrawButtonOrSubItem(TCanvas* ACanvas, const TRect& ARect, bool ASelected,
                                                                 const String& ACaption, TzqBarItem* AItem) const {
  TzqBarCustomizationFormFlatPainter::DrawButtonOrSubItem(ACanvas, ARect, ASelected, ACaption, AItem);
  // The flat drawing has already put its own frame on this rectangle, so this one must follow to
  // lie on top.
  if (ASelected) zqCFP::Office11Frame(ACanvas, ARect);
}

void TzqBarCustomizationFormOffice11Painter::DrawEntryBackground(TCanvas* ACanvas, TzqBarItem* AItem, bool ASelected,
                                                                 const TRect& AArrowRect, const TRect& ASideStripRect,
                                                                 const TRect& ARect) const {
  TzqBarCustomizationFormFlatPainter::DrawEntryBackground(ACanvas, AItem, ASelected, AArrowRect, ASideStripRect, ARect);
  // The gradient replaces the plain strip colour painted by the call above and so must come after
  // it. A selected entry keeps the plain colour.
  if (!ASelected) zqCFP::Office11Gradient(ACanvas, ASideStripRect);
}

void TzqBarCustomizationFormOffice11Painter::DrawEntryGlyph(TCanvas* ACanvas, const TRect& ASideStripRect, bool,
                                                            TzqBarItem* AItem) const {
  TzqBarCustomizationFormPainter::DrawEntryGlyph(ACanvas, ASideStripRect, false, AItem);
}

void TzqBarCustomizationFormOffice11Painter::DrawDropDownPart(TCanvas* ACanvas, TRect ARect, bool ASelected,
                                                              TzqBarItem* AItem) const {
  if (ASelected)
    zqCFP::Office11Frame(ACanvas, ARect);
  else
    zqCFP::FrameWith(ACanvas, ARect, zqOffice11::SchemeBorderColor);
  // The frame takes one pixel and the fill stays inside it, so here the frame can be drawn first.
  ARect = zqCFP::Shrunk(ARect, 1);
  zqCFP::FillWith(ACanvas, ARect, BrushColors(ASelected, AItem));
}

void TzqBarCustomizationFormOffice11Painter::DrawComboBoxButton(TCanvas* ACanvas, TzqBarItem* AItem, bool ASelected,
                                                                TRect ARect) const {
  if (ASelected) {
    --ARect.Left;
    zqCFP::Office11Frame(ACanvas, ARect);
  } else {
    zqCFP::FrameWith(ACanvas, ARect, clWindow);
    ACanvas->Pen()->SetColor(clWindow);
    ACanvas->MoveTo(ARect.Left - 1, ARect.Top);
    ACanvas->LineTo(ARect.Left - 1, ARect.Bottom);
  }
  ARect = zqCFP::Shrunk(ARect, 1);
  // Unselected, the button has the scheme's face colour and not the entry's background, which sets
  // it off from the value beside it.
  zqCFP::FillWith(ACanvas, ARect, ASelected ? zqOffice11::SchemeSelectedColor : GetButtonColor(AItem, false));
  if (ASelected) ARect = zqCFP::Shrunk(ARect, 1);
  // As in the flat look: under a white button face a selected arrow takes the selection's colouring.
  const bool whiteFace = ASelected && zqOffice11::IsButtonFaceWhite();
  zqBar::PaintItemArrow(ACanvas->Handle(), ARect, adDown, whiteFace ? clHighlightText : FontColors(false), true,
                        whiteFace, true);
}

void TzqBarCustomizationFormOffice11Painter::DrawEditBorder(TCanvas* ACanvas, TRect& ARect, bool ASelected,
                                                            TzqBarItem* AItem) const {
  if (ASelected)
    zqCFP::Office11Frame(ACanvas, ARect);
  else
    zqCFP::FrameWith(ACanvas, ARect, GetButtonColor(AItem, false));
  ARect = zqCFP::Shrunk(ARect, 1);
}

void TzqBarCustomizationFormOffice11Painter::DrawCaptionCell(TCanvas* ACanvas, TRect& ARect, bool ASelected,
                                                             TzqBarItem* AItem, const String& AText) const {
  const Integer square = ARect.Height();
  // Keeps a square in front of the caption like the strip of the command entries. With a height of
  // 22 the text starts at 27, just where CalcEntryRects puts it, so captions of edits and commands
  // line up. A text of 40 pixels makes the cell 73 wide.
  ARect.Right += square + 11;
  zqCFP::FillWith(ACanvas, ARect, BrushColors(ASelected, AItem));
  if (ASelected)
    zqCFP::Office11Frame(ACanvas, TRect{ARect.Left, ARect.Top, ARect.Right + 1, ARect.Bottom});
  else
    zqCFP::Office11Gradient(ACanvas, TRect{ARect.Left, ARect.Top, ARect.Left + square, ARect.Bottom});
  ACanvas->Font()->SetColor(FontColors(ASelected));
  zqCFP::DrawSingleLine(ACanvas, AText, TRect{ARect.Left + square + 5, ARect.Top, ARect.Right, ARect.Bottom},
                        DT_NOCLIP);
}

// ---- XP -----------------------------------------------------------------------------------------

namespace zqBarCustomizationPainters {
// Part and state numbers of the Windows visual styles. A number has a meaning only together with
// its theme class: TP_BUTTON, CP_DROPDOWNBUTTON and EP_EDITTEXT are all 1, so each must be passed
// with the matching object type.
constexpr int TP_BUTTON = 1, TS_HOT = 2, CP_DROPDOWNBUTTON = 1, CBXS_NORMAL = 1, EP_EDITTEXT = 1, ETS_NORMAL = 1;
}

TzqBarCustomizationFormPainterClass TzqBarCustomizationFormXPPainter::Class() {
  static const TzqBarCustomizationFormXPPainter instance;
  return &instance;
}

void TzqBarCustomizationFormXPPainter::DrawDropDownPart(TCanvas* ACanvas, TRect ARect, bool, TzqBarItem* AItem) const {
  // The fill comes first so that the part has a background if no theme can be drawn. The themed
  // button is shown in its hot state whether the entry is selected or not.
  zqCFP::FillWith(ACanvas, ARect, BrushColors(false, AItem));
  zqCFP::ThemedPart(totToolBar, ACanvas, zqCFP::TP_BUTTON, zqCFP::TS_HOT, ARect);
}

void TzqBarCustomizationFormXPPainter::DrawEntryGlyph(TCanvas* ACanvas, const TRect& ASideStripRect, bool ASelected,
                                                      TzqBarItem* AItem) const {
  if (ASelected && dynamic_cast<TzqBarButton*>(AItem))
    zqCFP::ThemedPart(totToolBar, ACanvas, zqCFP::TP_BUTTON, zqCFP::TS_HOT, ASideStripRect);
  // Passing false suppresses the classic raised edge, which would otherwise be drawn over the
  // themed button.
  TzqBarCustomizationFormPainter::DrawEntryGlyph(ACanvas, ASideStripRect, false, AItem);
}

void TzqBarCustomizationFormXPPainter::DrawComboBoxButton(TCanvas* ACanvas, TzqBarItem*, bool, TRect ARect) const {
  zqCFP::ThemedPart(totComboBox, ACanvas, zqCFP::CP_DROPDOWNBUTTON, zqCFP::CBXS_NORMAL, ARect);
}

void TzqBarCustomizationFormXPPainter::DrawEditBorder(TCanvas* ACanvas, TRect& ARect, bool, TzqBarItem*) const {
  // Uses the brush set by DrawEdit. Only one pixel is taken here; the themed edit frame gets its
  // own pixel in DrawEditValue.
  ACanvas->FrameRect(ARect);
  ARect = zqCFP::Shrunk(ARect, 1);
}

void TzqBarCustomizationFormXPPainter::DrawEditValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected,
                                                     TzqBarItem* AItem) const {
  const TRect value = zqCFP::Shrunk(ARect, 1);
  TzqBarCustomizationFormPainter::DrawEditValue(ACanvas, value, ASelected, AItem);
  HDC dc = ACanvas->Handle();
  HRGN saved = zqBar::SaveClipRegion(dc);
  // The value is already painted, so its area is cut out of the clipping and the themed edit
  // background reaches only the one-pixel ring around it. Without this it would cover the value,
  // and without the restore below later drawing would stay clipped.
  ExcludeClipRect(dc, value.Left, value.Top, value.Right, value.Bottom);
  zqCFP::ThemedPart(totEdit, ACanvas, zqCFP::EP_EDITTEXT, zqCFP::ETS_NORMAL, ARect);
  zqBar::RestoreClipRegion(dc, saved);
}

void TzqBarCustomizationFormXPPainter::DrawFocusedRect(TCanvas* ACanvas, TRect ARect, TzqBarItem* AItem) const {
  // Leaves the glyph's square out of the focus frame: in a row of height 22 starting at 0 the
  // frame begins at 23. Edits have no such strip, and entries without a glyph are framed over
  // their full width.
  if (!dynamic_cast<TzqCustomBarEdit*>(AItem) && HasGlyph(AItem)) ARect.Left += ARect.Height() + 1;
  TzqBarCustomizationFormPainter::DrawFocusedRect(ACanvas, ARect, AItem);
}

// ---- TCheckableButton ---------------------------------------------------------------------------

QV_CLASS_IMPL(TCheckableButton, TGraphicControl)

TCheckableButton::TCheckableButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // The press on this button opens a menu from inside MouseDown, so the control must not take the
  // mouse capture for itself.
  SetControlStyle(ControlStyle() - csCaptureMouse);
}

TCheckableButton::~TCheckableButton() {
  // The menu is not owned and may live longer than the button. Its close handler has to be
  // cleared, or it would call into a destroyed object.
  if (FDropDownMenu) {
    FDropDownMenu->SetOnCloseUp(TNotifyEvent());
    FDropDownMenu->RemoveFreeNotification(this);
  }
}

void TCheckableButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Arrives when the menu is destroyed first, thanks to the FreeNotification call in
  // SetDropDownMenu. Clearing the pointer keeps the destructor and the setter from touching a dead
  // menu.
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

void TCheckableButton::SetDown(bool Value) {
  if (FDown == Value) return;
  // Must be set before the menu opens, because MenuClosed ignores a closing menu while FDown is
  // false. The test above makes repeated calls harmless when MenuClosed and MouseDown both release
  // the button.
  FDown = Value;
  Invalidate();
  if (FDown && FDropDownMenu) {
    const TPoint p = ClientToScreen(TPoint{0, Height()});
    FDropDownMenu->PopupEx(p.X, p.Y, 0, Height(), true, nullptr, false);
  }
}

void TCheckableButton::SetDropDownMenu(TzqBarPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  // The old menu is detached completely before the new one is attached. The close event holds a
  // single handler, so attaching replaces the one the menu had, and a menu can report to only one
  // button at a time.
  if (FDropDownMenu) {
    FDropDownMenu->SetOnCloseUp(TNotifyEvent());
    FDropDownMenu->RemoveFreeNotification(this);
  }
  FDropDownMenu = Value;
  if (FDropDownMenu) {
    FDropDownMenu->FreeNotification(this);
    FDropDownMenu->SetOnCloseUp(TNotifyEvent(this, &TCheckableButton::MenuClosed));
  }
}

void TCheckableButton::AdjustWithControl(TControl* AControl) {
  // The right edge stays put and only the left one moves, so it is computed before the bounds
  // change. A button at 100 with width 80 ends at 180; beside a control ending at 110 it starts at
  // 115 and is 65 wide. The control should end more than 5 pixels before that right edge.
  const Integer right = Left() + Width();
  const Integer left = AControl->Left() + AControl->Width() + 5;
  SetBounds(left, Top(), right - left, Height());
}

void TCheckableButton::MenuClosed(TObject*) {
  if (!FDown) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  const TPoint p = ScreenToClient(TPoint{cursor.X, cursor.Y});
  const TRect r = ClientRect();
  const bool pressed = ((GetAsyncKeyState(VK_LBUTTON) | GetKeyState(VK_LBUTTON)) & 0x8000) != 0;
  // Notes whether the menu was closed by a press on this button. That same press still reaches
  // MouseDown, which would otherwise open the menu again at once.
  FClosedByClickInside = pressed && p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
  SetDown(false);
}

void TCheckableButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  // The note is good for one press: it is used up here and the button stays up, and the next click
  // opens the menu again. The test comes before the one for the left button, so a press of another
  // button clears it too.
  if (FClosedByClickInside) {
    FClosedByClickInside = false;
    return;
  }
  if (Button != mbLeft) return;
  if (FDown) {
    // The menu did not close on its own for this click: the click closes it and is used up.
    if (FDropDownMenu)
      if (TzqBarSubMenuControl* menu = FDropDownMenu->SubMenuControl()) menu->HideAll();
    // HideAll can run MenuClosed while the mouse button is still pressed over this control, which
    // sets the flag. This click is already handled, so the flag is cleared after HideAll; left
    // set, it would swallow the next click.
    FClosedByClickInside = false;
    SetDown(false);
    return;
  }
  SetDown(true);
}

void TCheckableButton::Dispatch(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  // No hover state is stored. Paint works it out from the cursor position, so entering and leaving
  // only have to cause a repaint.
  if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) Invalidate();
}

void TCheckableButton::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  POINT cursor{};
  GetCursorPos(&cursor);
  const TPoint p = ScreenToClient(TPoint{cursor.X, cursor.Y});
  const bool hot = p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
  TCustomForm* form = GetParentForm(this);
  // The raised edge under the mouse appears only in an active form, while the sunken edge of a
  // pressed button shows regardless.
  if ((hot && form && form->Active()) || FDown)
    zqCFP::Edge(canvas, r, FDown ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  r = zqCFP::Shrunk(r, 1);
  // Moves the caption one pixel right and down, so that it seems to be pressed in with the button.
  if (FDown) r = TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
  canvas->Font()->Assign(Font());
  // Has to follow Assign, which copies the colour of the control's font as well.
  canvas->Font()->SetColor(clBtnText);
  const String caption = Caption();
  SetBkMode(canvas->Handle(), TRANSPARENT);
  DrawText(canvas->Handle(), caption.c_str(), Integer(caption.size()), &r,
           DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);
}
