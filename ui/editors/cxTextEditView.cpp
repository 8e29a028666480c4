// The text view: the view data that lays a text value out for a text editor
// or a grid cell, and the view info that draws it.

#include <algorithm>
#include <memory>

#include "core/Variants.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/zqThemeManager.h"

using namespace cxDrawTextUtils;

// Lays out the text of an editor or grid cell and paints it. The view data turns a value into
// text, computes the text rectangle and drawing flags, and writes them to the view info; the view
// info breaks the text into rows at the first paint and keeps them in TextOutData. Those rows
// point into the text and depend on rectangle, flags and selection, so a change to one of these
// must clear Initialized. Calculate must set the rectangle before the flags, because wrapping
// depends on its width. The cxTextEdit routines do the measuring, painting and hint tests for both
// classes.
QV_CLASS_IMPL(TcxCustomTextEditViewData, TcxCustomEditViewData)
QV_CLASS_IMPL(TcxCustomTextEditViewInfo, TcxCustomEditViewInfo)

namespace {

// Taken out wherever text has to start at the top or is just being measured.
constexpr Cardinal kVertAlignmentMask = CXTO_CENTER_VERTICALLY | CXTO_BOTTOM;

// The right and bottom edges are outside: a rectangle from 0 to 10 contains 9 but not 10.
bool PtIn(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

// In these styles the text is painted by the view instead of being typed into an edit control.
bool IsTextDrawnStyle(TcxEditEditingStyle AStyle) { return AStyle == esFixedList || AStyle == esNoEdit; }

// The style must ask for native painting and Windows must supply a theme for edit controls; with
// themes off the handle is null.
bool UsesNativeEditTheme(TcxCustomTextEditViewData* AViewData) {
  return AViewData->NativeStyle && zqThemeManager::GetThemeHandle(totEdit) != nullptr;
}

// A stand-alone editor whose text is drawn (not typed) is one pixel wider,
// unless a native combo frame already gives that room.
bool NeedsExtraPixel(TcxCustomTextEditViewData* AViewData) {
  return !AViewData->IsInplace() && IsTextDrawnStyle(AViewData->Properties()->GetEditingStyle()) &&
         !(AViewData->UsesComboPainting() && UsesNativeEditTheme(AViewData));
}

// Rows of AText within AWidth by AFlags, measured on ADC; answers the count.
Integer CountRows(HDC ADC, const String& AText, Integer AWidth, Cardinal AFlags, Integer AMaxLineCount,
                  TcxTextParams& AParams, TcxTextRows& ARows) {
  // Filled before the test for empty text, so callers can use the row metrics even when the count
  // is 0. The rows point into AText, which must stay alive and unchanged as long as they are used.
  FillTextParamsForDC(ADC, AFlags, AParams);
  Integer count = 0;
  if (AText.empty()) return 0;
  BuildTextRows(ADC, AText.c_str(), Integer(AText.size()), TRect{0, 0, AWidth, 0}, AParams, ARows, count,
                AMaxLineCount);
  return count;
}

}  // namespace

// The text kind's view classes.
TcxEditViewDataClass TcxCustomTextEditProperties::GetViewDataClass() { return &TcxCustomTextEditViewData::New; }

TcxContainer::TViewInfoFactory TcxCustomTextEditProperties::GetViewInfoClass() {
  // Each call creates a new view info, and the caller takes it over.
  return []() -> TcxContainerViewInfo* { return new TcxCustomTextEditViewInfo; };
}

// ---- TcxCustomTextEditViewData ----------------------------------------------------

TcxCustomTextEditViewData::TcxCustomTextEditViewData(TcxCustomEditProperties* AProperties, bool AIsInplace,
                                                     TcxCustomEditStyle* AStyle)
    : TcxCustomEditViewData(AProperties, AIsInplace, AStyle) {
  // The base constructor's LoadPropertiesData cannot reach this class's part.
  if (Properties()) FIsValueEditorWithValueFormatting = Properties()->IsValueEditorWithValueFormatting();
}

// Refreshes the copied flag whenever the properties are loaded again; the constructor must set the
// same fields for the first load.
void TcxCustomTextEditViewData::LoadPropertiesData() {
  TcxCustomEditViewData::LoadPropertiesData();
  if (Properties()) FIsValueEditorWithValueFormatting = Properties()->IsValueEditorWithValueFormatting();
}

// Null without a style, so callers test the result before selecting the font.
TFont* TcxCustomTextEditViewData::VisibleFont() {
  if (!Style()) return nullptr;
  return Style()->DirectAccessMode() ? Style()->Font() : Style()->GetVisibleFont();
}

bool TcxCustomTextEditViewData::IsEditClass() { return Edit() && Edit()->IsEditClass(); }

void TcxCustomTextEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                          TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, TcxMouseButton AButton,
                                          const TPoint& P) {
  // The base class goes first, since it works out the client rectangle that the text rectangle is
  // cut from.
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  auto* viewInfo = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  viewInfo->DrawSelectionBar = false;
  viewInfo->EditingStyle = Properties()->GetEditingStyle();
  viewInfo->IsEditClass = IsEditClass();
  viewInfo->HasPopupWindow = Edit() && Edit()->HasPopupWindow();
  // Must come before PrepareDrawTextParams, which reads the width and height of the text rectangle
  // to decide on wrapping.
  cxTextEdit::CalculateTextRect(ACanvas, this, viewInfo);
  viewInfo->MaxLineCount = GetMaxLineCount();
  // Rows built for the earlier rectangle or flags no longer fit; the next paint builds them again.
  viewInfo->TextOutData.Initialized = false;
  PrepareDrawTextParams(ACanvas, viewInfo);
}

void TcxCustomTextEditViewData::EditValueToDrawValue(TcxCanvas*, const Variant& AEditValue,
                                                     TcxCustomEditViewInfo* AViewInfo) {
  auto* viewInfo = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  // A preview shows no value, so its text is empty and nothing is drawn for it.
  viewInfo->Text = PreviewMode ? String() : GetDisplayTextForValue(AEditValue);
  // The rows point into the old text.
  viewInfo->TextOutData.Initialized = false;
  PrepareSelection(viewInfo);
}

// For a value that is already formatted: just masking and letter case are applied, and the
// selection is left as it was.
void TcxCustomTextEditViewData::DisplayValueToDrawValue(const Variant& ADisplayValue,
                                                        TcxCustomTextEditViewInfo* AViewInfo) {
  String text = VarToStr(ADisplayValue);
  Properties()->DisplayValueToDisplayText(text);
  AViewInfo->Text = text;
  AViewInfo->TextOutData.Initialized = false;
}

String TcxCustomTextEditViewData::GetValueDisplayText(const Variant& AEditValue) {
  String text;
  if (FIsValueEditorWithValueFormatting) {
    text = VarToStr(AEditValue);
  } else {
    // The live editor knows its focus best; without one, as in a grid cell, the view data's own
    // field decides. The focus in turn selects the display or the edit format.
    const bool focused = Edit() ? Edit()->InternalFocused() : Focused;
    text = VarToStr(Properties()->FormatDisplayValue(AEditValue, focused));
  }
  // Applied in both branches, so a value editor's text is masked and cased as well.
  Properties()->DisplayValueToDisplayText(text);
  return text;
}

TSize TcxCustomTextEditViewData::MeasureContent(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                const TcxEditSizeProperties& AEditSizeProperties) {
  TSize size{0, 0};
  cxTextEdit::MeasureEditText(ACanvas, this, GetDisplayTextForValue(AEditValue), size, true, 0, AEditSizeProperties,
                              GetDrawTextFlags());
  const TSize base = TcxCustomEditViewData::MeasureContent(ACanvas, AEditValue, AEditSizeProperties);
  // Width and height are compared separately, so the result may take its width from the text and
  // its height from the base class.
  return TSize{std::max(size.cx, base.cx), std::max(size.cy, base.cy)};
}

Cardinal TcxCustomTextEditViewData::GetDrawTextFlags() {
  // Starts as a single line; the measuring and auto-height code removes that flag when the text
  // may wrap. Left and top alignment have no flag of their own.
  Cardinal flags = CXTO_SINGLELINE | CXTO_PREVENT_LEFT_EXCEED | CXTO_PREVENT_TOP_EXCEED;
  switch (HorzAlignment) {
    case taRightJustify: flags |= CXTO_RIGHT; break;
    case taCenter: flags |= CXTO_CENTER_HORIZONTALLY; break;
    default: break;
  }
  switch (VertAlignment) {
    case taVCenter: flags |= CXTO_CENTER_VERTICALLY; break;
    case taBottomJustify: flags |= CXTO_BOTTOM; break;
    default: break;
  }
  return flags;
}

TRect TcxCustomTextEditViewData::GetDrawTextOffset() { return cxTextEdit::GetTextDrawOffsets(this); }

TRect TcxCustomTextEditViewData::GetClientExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) {
  TRect result = TcxCustomEditViewData::GetClientExtent(ACanvas, AViewInfo);
  // Gives a native combo its extra pixel here, which is why NeedsExtraPixel does not add it again
  // for drawn text.
  if (!IsInplace() && UsesComboPainting() && UsesNativeEditTheme(this)) ++result.Right;
  return result;
}

void TcxCustomTextEditViewData::CalculateNativeButtonState(TcxEditButtonViewInfo* AViewInfo) {
  TcxCustomEditViewData::CalculateNativeButtonState(AViewInfo);
  TcxEditButtonViewInfoData& d = AViewInfo->Data;
  // For a stand-alone fixed list with a native combo look, from Windows Vista on, the button is
  // forced to state 1, since the whole box reacts as one there. State 4 is kept.
  if (d.NativePart != 0 && zqCore::IsWinVistaOrLater && !IsInplace() &&
      Properties()->GetEditingStyle() == esFixedList && d.ComboBoxStyle && d.NativeState != 4)
    d.NativeState = 1;
}

void TcxCustomTextEditViewData::PrepareDrawTextParams(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  // Wrapping is tried for single-line properties that support automatic height and have it
  // switched on; otherwise the plain flags apply.
  if (!Properties()->IsMultiLine() && Properties()->GetSupportedOperations().Contains(esoAutoHeight) &&
      PaintOptions.Contains(epoAutoHeight))
    cxTextEdit::CalculateAutoHeightTextFlags(ACanvas, this, AViewInfo);
  else
    AViewInfo->DrawTextFlags = GetDrawTextFlags();
  // Added after the branches, because both of them write the flags anew.
  if (AViewInfo->PaintOptions.Contains(epoShowEndEllipsis)) AViewInfo->DrawTextFlags |= CXTO_END_ELLIPSIS;
  AViewInfo->ComboBoxStyle = UsesComboPainting();
}

TColor TcxCustomTextEditViewData::GetInverseColor(TColor AColor) {
  // Inverts the three colour channels, so 0x0000FF becomes 0xFFFF00. System colours are resolved
  // to real ones first, and the mask keeps the high byte out of the result.
  return TColor(0xFFFFFF ^ (ColorToRGB(AColor) & 0xFFFFFF));
}

void TcxCustomTextEditViewData::PrepareSelection(TcxCustomTextEditViewInfo* AViewInfo) {
  // Position and length are copied even when nothing is selected, so an earlier selection in a
  // reused view info is cleared.
  AViewInfo->SelStart = SelStart;
  AViewInfo->SelLength = SelLength;
  if (SelLength == 0) return;
  // clDefault means not set. If one colour is given, the other is its inverse, which keeps the
  // selected text readable; if neither is, the system highlight colours are used.
  const bool background = SelBackgroundColor != clDefault, text = SelTextColor != clDefault;
  if (background && text) {
    AViewInfo->SelBackgroundColor = SelBackgroundColor;
    AViewInfo->SelTextColor = SelTextColor;
  } else if (background) {
    AViewInfo->SelBackgroundColor = SelBackgroundColor;
    AViewInfo->SelTextColor = GetInverseColor(SelBackgroundColor);
  } else if (text) {
    AViewInfo->SelTextColor = SelTextColor;
    AViewInfo->SelBackgroundColor = GetInverseColor(SelTextColor);
  } else if (Style() && Style()->Color() == clHighlight) {
    // The usual highlight would vanish on a highlight-coloured editor.
    AViewInfo->SelBackgroundColor = clBlack;
    AViewInfo->SelTextColor = clWhite;
  } else {
    AViewInfo->SelBackgroundColor = clHighlight;
    AViewInfo->SelTextColor = clHighlightText;
  }
}

// ---- TcxCustomTextEditViewInfo ----------------------------------------------------

void TcxCustomTextEditViewInfo::PaintContent(TcxCanvas* ACanvas) { cxTextEdit::PaintTextEditViewInfo(ACanvas, this); }

void TcxCustomTextEditViewInfo::DrawText(TcxCanvas* ACanvas) { cxTextEdit::DrawEditText(ACanvas, this); }

// Moves a finished layout without building it again. The text rectangle, its copy in TextOutData
// and each row's origin must shift by the same amount, or text and clipping would drift apart.
void TcxCustomTextEditViewInfo::Offset(Integer DX, Integer DY) {
  TcxCustomEditViewInfo::Offset(DX, DY);
  TextRect = cxGeometry::OffsetRectBy(TextRect, DX, DY);
  // Nothing is cached yet, and a later layout starts from the text rectangle already moved above.
  if (!TextOutData.Initialized) return;
  TextOutData.TextRect = cxGeometry::OffsetRectBy(TextOutData.TextRect, DX, DY);
  for (Integer i = 0; i < TextOutData.RowCount; ++i) {
    TcxTextRow& row = TextOutData.TextRows.Row(i);
    row.TextOriginX += DX;
    row.TextOriginY += DY;
  }
}

// Measures the font on the shared screen canvas, so no paint canvas is needed. For a text
// rectangle from 3 to 23 and a font 16 high with ascent 13 and descent 3, the result is 17 at the
// top, 19 centred and 21 at the bottom.
Integer TcxCustomTextEditViewInfo::GetTextBaseLine() {
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  if (Font) canvas->SetFont(Font);
  TEXTMETRICW tm{};
  GetTextMetricsW(canvas->FontDC(), &tm);
  canvas->Dormant();
  const TcxEditVertAlignment alignment = EditProperties ? EditProperties->Alignment()->Vert() : taTopJustify;
  switch (alignment) {
    case taBottomJustify: return TextRect.Bottom - tm.tmDescent + 1;
    case taVCenter: return TextRect.Top + (TextRect.Height() - tm.tmHeight) / 2 + tm.tmAscent + 1;
    default: return TextRect.Top + tm.tmAscent + 1;
  }
}

bool TcxCustomTextEditViewInfo::NeedShowHint(TcxCanvas* ACanvas, const TPoint& P, TRect& ATextRect, bool& AIsMultiLine,
                                             String& AText) {
  // The empty rectangle stands for no visible limit; GetVisibleTextRect then uses the whole text
  // rectangle.
  return NeedShowHint(ACanvas, P, TRect{}, ATextRect, AIsMultiLine, AText);
}

bool TcxCustomTextEditViewInfo::NeedShowHint(TcxCanvas* ACanvas, const TPoint& P, const TRect& AVisibleBounds,
                                             TRect& ATextRect, bool& AIsMultiLine, String& AText) {
  // The outputs are filled even when the answer is false, so a caller can still use the text and
  // its rectangle.
  AText.clear();
  const TRect visible = cxTextEdit::GetVisibleTextRect(TextRect, AVisibleBounds);
  // The point comes in outer coordinates while the text rectangle is relative to Left and Top, so
  // the point is shifted inwards for the test and the reported rectangle outwards.
  const TPoint local{P.X - Left, P.Y - Top};
  const bool multiLine = (DrawTextFlags & CXTO_WORDBREAK) && !(DrawTextFlags & CXTO_SINGLELINE);
  const TRect textRect = cxGeometry::OffsetRectBy(TextRect, Left, Top);
  TcxCanvas* canvas = ACanvas ? ACanvas : cxGraphics::GetSharedScreenCanvas();
  if (Font) canvas->SetFont(Font);
  // The hint belongs to the text: the pointer must be over its visible part, and the text must not
  // fit there.
  if (PtIn(visible, local) && cxTextEdit::IsTextClipped(canvas, Text, visible, DrawTextFlags)) {
    AIsMultiLine = multiLine;
    AText = Text;
    ATextRect = textRect;
    return true;
  }
  // When the text itself needs no hint, the base class may still have a reason to show one.
  if (TcxCustomEditViewInfo::NeedShowHint(ACanvas, P, ATextRect, AIsMultiLine, AText)) return true;
  AIsMultiLine = multiLine;
  AText = Text;
  ATextRect = textRect;
  return false;
}

// ---- the unit's routines ----------------------------------------------------------

namespace cxTextEdit {

TRect GetDefaultTextOffsets(bool AIsInplace) { return AIsInplace ? TRect{1, 1, 1, 1} : TRect{1, 1, 1, 3}; }

TRect GetTextDrawOffsets(TcxCustomTextEditViewData* AViewData) {
  TRect result = AViewData->EditContentParams.Offsets;
  // Drawn text in a stand-alone editor moves down by one pixel without losing height and gives up
  // one pixel on its aligned side. Left-aligned offsets of 1, 1, 1, 3 (left, top, right, bottom)
  // become 2, 2, 1, 2.
  if (!AViewData->IsInplace() && IsTextDrawnStyle(AViewData->Properties()->GetEditingStyle())) {
    ++result.Top;
    --result.Bottom;
    if (AViewData->HorzAlignment == taRightJustify)
      ++result.Right;
    else
      ++result.Left;
  }
  return result;
}

void CalculateTextRect(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData, TcxCustomTextEditViewInfo* AViewInfo) {
  TRect r = AViewInfo->ClientRect;
  cxGraphics::ShrinkRectByMargins(r, AViewData->GetDrawTextOffset());
  if (!AViewData->IsInplace() && ACanvas) {
    // A stand-alone editor too low for its margins gets at least one text line if the client area
    // has room. With top 2, height 12, line height 16 and client bottom 20, the bottom moves to
    // 18; it does not pass the client's bottom.
    const Integer line = cxGraphics::GetDCTextHeight(ACanvas->FontDC());
    if (r.Height() < line) r.Bottom = std::min(r.Top + line, AViewInfo->ClientRect.Bottom);
  }
  AViewInfo->TextRect = r;
}

// Decides whether text stays on one line or wraps: it counts the rows at the available width and
// switches the flags when there is more than one.
void CalculateAutoHeightTextFlags(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData,
                                  TcxCustomTextEditViewInfo* AViewInfo) {
  TFont* font = AViewData->VisibleFont();
  if (!font || !ACanvas) return;
  AViewInfo->DrawTextFlags = AViewData->GetDrawTextFlags();
  const Cardinal measuring =
      (AViewInfo->DrawTextFlags & ~CXTO_SINGLELINE) | CXTO_WORDBREAK | CXTO_EDITCONTROL | CXTO_CALCROWCOUNT;
  const TRect offsets = AViewData->GetDrawTextOffset();
  const TRect& content = AViewData->EditContentParams.Offsets;
  // The drawing margins are added back and the content offsets taken off, which leaves a
  // difference of the one pixel given to drawn text. A stand-alone drawn text rectangle 100 wide
  // with a correction of 4 wraps at 97, or at 98 when right-aligned.
  Integer width = AViewInfo->TextRect.Width() + offsets.Left + offsets.Right -
                  AViewData->GetEditContentSizeCorrection().cx - content.Left - content.Right;
  if (AViewData->HorzAlignment == taRightJustify) ++width;
  ACanvas->SetFont(font);
  const HDC dc = ACanvas->FontDC();
  TcxTextParams params;
  FillTextParamsForDC(dc, measuring, params);
  // Guards the division by the row height below.
  if (params.RowHeight <= 0) return;
  const Integer height = AViewInfo->TextRect.Height();
  // measuring rectangles can be nearly MaxInt high
  const Integer allowed =
      Integer(std::min<Int64>((Int64(std::max(height, 0)) + params.RowHeight - 1) / params.RowHeight + 1, MaxInt));
  TcxTextRows rows;
  const Integer count = CountRows(dc, AViewInfo->Text, width, measuring, allowed, params, rows);
  // One row or none needs no wrapping and keeps the single-line flags, vertical alignment
  // included.
  if (count <= 1) return;
  AViewInfo->DrawTextFlags = (AViewInfo->DrawTextFlags & ~CXTO_SINGLELINE) | CXTO_WORDBREAK | CXTO_EDITCONTROL;
  // Text taller than its rectangle starts at the top; centred or bottom-aligned, its first rows
  // would be cut off. Four rows of 16 make 64, too much for a height of 50.
  if (Int64(count) * params.FullRowHeight > height) AViewInfo->DrawTextFlags &= ~kVertAlignmentMask;
}

// ---- measuring ----

void MeasureEditText(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData, const String& AText, TSize& ASize,
                     bool AWithCorrection, Integer ALineCount, const TcxEditSizeProperties& AEditSizeProperties,
                     Cardinal AFlags) {
  // A negative width means there is no given width, so the text decides how wide it gets;
  // otherwise it is wrapped to the width.
  if (AEditSizeProperties.Width < 0)
    MeasureSingleLineText(ACanvas, AViewData, AText, ASize, AWithCorrection, ALineCount, AEditSizeProperties, AFlags);
  else
    MeasureWrappedText(ACanvas, AViewData, AText, ASize, AWithCorrection, ALineCount, AEditSizeProperties, AFlags);
}

void MeasureSingleLineText(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData, const String& AText, TSize& ASize,
                           bool AWithCorrection, Integer ALineCount, const TcxEditSizeProperties& AEditSizeProperties,
                           Cardinal AFlags) {
  const Integer extra = NeedsExtraPixel(AViewData) ? 1 : 0;
  if (TFont* font = AViewData->VisibleFont()) ACanvas->SetFont(font);
  const TSize correction = AViewData->GetEditContentSizeCorrection();
  const HDC dc = ACanvas->FontDC();
  const Integer line = cxGraphics::GetDCTextHeight(dc);
  const bool autoHeight = AViewData->PaintOptions.Contains(epoAutoHeight) &&
                          AViewData->Properties()->GetSupportedOperations().Contains(esoAutoHeight);
  // A true single line needs just the text width and the line height. With automatic height, or
  // without the single-line flag, the rows have to be built.
  if ((AFlags & CXTO_SINGLELINE) && !autoHeight) {
    ASize.cy = line;
    ASize.cx = AText.empty() ? 0 : ACanvas->TextWidth(AText);
  } else {
    const Cardinal flags = ((AFlags & ~CXTO_SINGLELINE) | CXTO_WORDBREAK | CXTO_EDITCONTROL | CXTO_CALCRECT);
    const Integer limit = ALineCount > 0 ? ALineCount : AEditSizeProperties.MaxLineCount;
    TcxTextParams params;
    TcxTextRows rows;
    // The width is so large that in practice just line breaks in the text start a new row.
    const Integer count = CountRows(dc, AText, MaxInt / 2, flags, limit, params, rows);
    ASize.cx = MeasureWidestRow(rows, count);
    // The rows serve the width alone; the height is one line unless the caller asks for a number
    // of lines, so 3 lines of 16 give 48.
    ASize.cy = ALineCount > 0 ? ALineCount * line : line;
  }
  ASize.cx += extra;
  if (AWithCorrection) ASize.cx += correction.cx;
  // A height of zero means nothing to show and must not grow through the correction; the wrapped
  // variant keeps the same rule.
  if (ASize.cy > 0) ASize.cy += correction.cy;
}

// The width reported is the requested one, so the correction switch has no effect here and the
// parameter stays unnamed.
void MeasureWrappedText(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData, const String& AText, TSize& ASize,
                        bool, Integer ALineCount, const TcxEditSizeProperties& AEditSizeProperties, Cardinal AFlags) {
  const bool extraPixel = NeedsExtraPixel(AViewData);
  if (TFont* font = AViewData->VisibleFont()) ACanvas->SetFont(font);
  const TSize correction = AViewData->GetEditContentSizeCorrection();
  const HDC dc = ACanvas->FontDC();
  const Integer line = cxGraphics::GetDCTextHeight(dc);
  const bool zeroHeight = AViewData->PaintOptions.Contains(epoAllowZeroHeight);
  // A fixed line count settles the height without measuring the text.
  if (ALineCount > 0) {
    ASize.cy = ALineCount * line;
    ASize.cx = AEditSizeProperties.Width;
  } else {
    // Of a width of 100, an in-place editor wraps at 98, a stand-alone one at 100, and a
    // stand-alone one with drawn text and the extra pixel at 99.
    const Integer wrapWidth = AEditSizeProperties.Width - 3 + (AViewData->IsInplace() ? 0 : 2) + (extraPixel ? 0 : 1);
    if (wrapWidth > 0) {
      ASize.cx = AEditSizeProperties.Width;
      if (AText.empty()) {
        // An empty text keeps one line unless the paint options allow it to vanish.
        ASize.cy = zeroHeight ? 0 : line;
      } else {
        Cardinal flags = AFlags & ~(CXTO_SINGLELINE | kVertAlignmentMask);
        // A single-line editor is measured as if it could wrap, since with a given width its
        // height has to follow the text.
        if (AFlags & CXTO_SINGLELINE) flags |= CXTO_WORDBREAK | CXTO_EDITCONTROL;
        flags |= CXTO_CALCROWCOUNT;
        TcxTextParams params;
        TcxTextRows rows;
        ASize.cy = CountRows(dc, AText, wrapWidth, flags, AEditSizeProperties.MaxLineCount, params, rows) * line;
      }
    } else {
      // Too narrow for a single pixel of text: the width is zero and no rows are built, but the
      // height of one line is kept so the editor does not collapse.
      ASize.cx = 0;
      ASize.cy = AText.empty() && zeroHeight ? 0 : line;
    }
  }
  if (ASize.cy > 0) ASize.cy += correction.cy;
}

// ---- painting ----

TcxEditBackgroundPaintingStyle GetBackgroundPaintingStyle(TcxCustomTextEditViewInfo* AViewInfo) {
  // Combo painting separates a box with drawn text from one with an edit field; everything else
  // gets a solid background.
  if (!AViewInfo->ComboBoxStyle) return bpsSolid;
  return IsTextDrawnStyle(AViewInfo->EditingStyle) ? bpsComboListEdit : bpsComboEdit;
}

void PaintTextEditViewInfo(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  // The order matters: background and buttons, then the band, the selection bar, the text, and the
  // focus frame last so that nothing covers it.
  cxEditUtils::DrawEditBackgroundWithButtons(ACanvas, AViewInfo,
                                             !AViewInfo->Transparent && !AViewInfo->DrawSelectionBar,
                                             GetBackgroundPaintingStyle(AViewInfo));
  TRect r = AViewInfo->ClientRect;
  if (!AViewInfo->IsInplace) {
    // The one-pixel band between the border and the text area takes the background.
    if ((AViewInfo->NativeState == 0 || AViewInfo->DrawSelectionBar) && !AViewInfo->Transparent &&
        AViewInfo->EditingStyle != esNoEdit)
      ACanvas->FrameRect(r, AViewInfo->BackgroundColor());
    // The selection bar and the focus frame stay inside the band; in place they take the whole
    // client area.
    r = cxGeometry::InflateRectBy(r, -1, -1, -1, -1);
  }
  // A custom drawing handler replaces both the selection bar and the text, but the focus frame is
  // still drawn after it.
  if (AViewInfo->IsOwnerDrawing && AViewInfo->CustomDrawHandler) {
    AViewInfo->CustomDrawHandler(ACanvas, AViewInfo);
  } else {
    if (AViewInfo->DrawSelectionBar) ACanvas->FillRect(r, clHighlight);
    // An inner edit control shows its text itself, and drawing it here too would paint it twice. A
    // paint copy draws it anyway, since such a copy has no live control of its own.
    if (AViewInfo->IsDBEditPaintCopyDrawing || !AViewInfo->HasInnerEdit || !AViewInfo->IsEditClass)
      AViewInfo->DrawText(ACanvas);
  }
  DrawTextFocusRect(ACanvas, r, AViewInfo);
}

void DrawTextFocusRect(TcxCanvas* ACanvas, const TRect& R, TcxCustomTextEditViewInfo* AViewInfo) {
  // No frame in place, with an edit control, whose caret already shows the focus, or with a popup
  // window.
  if (!AViewInfo->Focused || AViewInfo->IsInplace || AViewInfo->IsEditClass || AViewInfo->HasPopupWindow) return;
  if (AViewInfo->DrawSelectionBar) {
    ACanvas->Font()->SetColor(clHighlightText);
    ACanvas->SetBrushColor(clHighlight);
  } else {
    ACanvas->Font()->SetColor(clBtnText);
    ACanvas->SetBrushColor(AViewInfo->BackgroundColor());
  }
  ACanvas->DrawFocusRect(R);
}

void DrawEditText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  if (AViewInfo->Text.empty()) return;
  if (AViewInfo->Font) ACanvas->SetFont(AViewInfo->Font);
  // The colour is set after the font, since selecting a font replaces the colour too;
  // PrepareCanvasFont may then adjust the result before the device context is taken.
  ACanvas->Font()->SetColor(AViewInfo->DrawSelectionBar ? clHighlightText : AViewInfo->TextColor);
  AViewInfo->PrepareCanvasFont(ACanvas);
  DrawTextOutData(ACanvas->FontDC(), AViewInfo);
}

void DrawTextOutData(HDC ADC, TcxCustomTextEditViewInfo* AViewInfo) {
  // The layout is built at the first paint and reused until Initialized is cleared.
  if (!AViewInfo->TextOutData.Initialized) PrepareTextOutData(ADC, AViewInfo);
  const TcxTextOutData& d = AViewInfo->TextOutData;
  if (d.RowCount == 0) return;
  DrawTextRowsWithHighlight(ADC, d.TextRect, d.TextParams, d.TextRows, d.RowCount, d.SelStart, d.SelLength,
                            d.SelBackgroundColor, d.SelTextColor, d.ForceEndEllipsis);
}

void PrepareTextOutData(HDC ADC, TcxCustomTextEditViewInfo* AViewInfo) {
  // Set before the layout, so that one which ends early, for empty text or no room, also counts as
  // done and is not tried again at each paint.
  AViewInfo->TextOutData.Initialized = true;
  LayoutTextOutData(ADC, AViewInfo->Text, AViewInfo->MaxLineCount, AViewInfo->SelBackgroundColor,
                    AViewInfo->SelTextColor, AViewInfo->SelStart, AViewInfo->SelLength, AViewInfo->DrawTextFlags,
                    AViewInfo->TextRect, AViewInfo->TextOutData);
}

void LayoutTextOutData(HDC ADC, const String& AText, Integer AMaxLineCount, TColor ASelBackgroundColor,
                       TColor ASelTextColor, Integer ASelStart, Integer ASelLength, Cardinal AFlags, const TRect& R,
                       TcxTextOutData& AData) {
  // Reset first, because the early returns below leave everything else as it was; a row count of 0
  // keeps DrawTextOutData from using those leftovers.
  AData.RowCount = 0;
  AData.TextRows.Count = 0;
  AData.ForceEndEllipsis = false;
  if (AText.empty()) return;
  FillTextParamsForDC(ADC, AFlags, AData.TextParams);
  AData.TextRect = ApplyTextIndents(R, AData.TextParams, 0, 0);
  if (AData.TextRect.Width() <= 0 || AData.TextRect.Height() <= 0) return;
  Integer count = 0;
  const bool fitted = BuildTextRows(ADC, AText.c_str(), Integer(AText.size()), AData.TextRect, AData.TextParams,
                                    AData.TextRows, count, AMaxLineCount);
  // When not all the text found room, the last row ends with an ellipsis even if the flags do not
  // ask for one.
  AData.ForceEndEllipsis = !fitted;
  AData.RowCount = count;
  if (count == 0) return;
  PositionTextRows(ADC, AData.TextRect, AData.TextParams, AData.TextRows, count);
  const Integer length = Integer(AText.size());
  // The selection is cut to the text: in a text of 5 characters, start 3 with length 10 leaves 2,
  // and start 5 leaves nothing. A negative length ends as 0 below.
  if (ASelStart < 0 || ASelStart >= length)
    ASelLength = 0;
  else if (ASelLength > length - ASelStart)
    ASelLength = length - ASelStart;
  AData.SelStart = ASelStart;
  AData.SelLength = std::max(ASelLength, 0);
  AData.SelBackgroundColor = ASelBackgroundColor;
  AData.SelTextColor = ASelTextColor;
}

// ---- hints ----

TRect GetVisibleTextRect(const TRect& ATextRect, const TRect& AVisibleBounds) {
  // Empty bounds mean no limit. Otherwise the result is the overlap, and if there is none its
  // edges cross, so no point lies inside it.
  if (AVisibleBounds.Width() <= 0 || AVisibleBounds.Height() <= 0) return ATextRect;
  return TRect{std::max(ATextRect.Left, AVisibleBounds.Left), std::max(ATextRect.Top, AVisibleBounds.Top),
               std::min(ATextRect.Right, AVisibleBounds.Right), std::min(ATextRect.Bottom, AVisibleBounds.Bottom)};
}

bool IsTextClipped(TcxCanvas* ACanvas, const String& AText, const TRect& R, Cardinal AFlags) {
  if (AText.empty()) return false;
  // Measured without the single-line and vertical alignment flags, because the full extent of the
  // text is wanted, not its position.
  const Cardinal flags = (AFlags & ~(CXTO_SINGLELINE | kVertAlignmentMask)) | CXTO_CALCRECT;
  TRect measured = R;
  DrawFormattedText(ACanvas->FontDC(), AText, measured, flags);
  // Text that fits exactly is not clipped: 50 in a width of 50 gives false, 51 gives true.
  return measured.Width() > R.Width() || measured.Height() > R.Height();
}

}  // namespace cxTextEdit
