// Text on a TcxCanvas: the library's flags, drawing (plain, disabled,
// rotated), measuring and laying text out line by line.

#include <algorithm>

#include "platform/WinText.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"

namespace cxGraphics {

// Turns the canvas's text flags into DrawText formats and uses them to draw, measure and split
// text inside a rectangle. DrawTexT takes one of two paths: plain single-line text is placed by
// its extent and written with TextOut or TextRect, while wrapped, rotated, prefixed or shortened
// text goes through DrawTextRotated and DrawTextColored to DrawTextW. Before that second path,
// AlignMultiLineTextRectVertically moves the rectangle's top, measuring with the rectangle form of
// TextExtent. GetTextStringsBounds draws nothing: it repeats the line splitting to report one
// rectangle per line. Colours, background mode and brush style changed for drawing are put back
// afterwards.
Cardinal TextFlagsToDrawTextFlags(Cardinal AFlags) {
  Cardinal r = (AFlags & tfShowPrefix) ? 0 : DT_NOPREFIX;
  if (AFlags & tfAlignRight) r |= DT_RIGHT;
  if (AFlags & tfAlignHCenter) r |= DT_CENTER;
  if (AFlags & tfAlignBottom) r |= DT_BOTTOM;
  if (AFlags & tfAlignVCenter) r |= DT_VCENTER;
  if (AFlags & cxGraphics::tfSingleLine) r |= DT_SINGLELINE;
  if (AFlags & tfDontClip) r |= DT_NOCLIP;
  if (AFlags & cxGraphics::tfExpandTabs) r |= DT_EXPANDTABS;
  // DT_EDITCONTROL lets DrawText break a word that is wider than the rectangle, so it is the
  // default for wrapped text. tfNoFullWidthCharBreak therefore has an effect only together with
  // tfWordBreak and tfDontBreakChars.
  if (AFlags & cxGraphics::tfWordBreak) {
    r |= DT_WORDBREAK;
    if (!(AFlags & tfDontBreakChars))
      r |= DT_EDITCONTROL;
    else if (AFlags & tfNoFullWidthCharBreak)
      r |= DT_NOFULLWIDTHCHARBREAK;
  }
  if (AFlags & tfShowEndEllipsis) r |= DT_END_ELLIPSIS;
  if (AFlags & tfCalcRectOnly) r |= DT_CALCRECT;
  if (AFlags & tfShowPathEllipsis) r |= DT_PATH_ELLIPSIS;
  return r;
}

Integer DrawTextColored(HDC ADC, const String& AText, TRect& R, Integer ABkMode, TColor AColor, Integer ACount,
                        Cardinal AFormat) {
  // Empty text still reaches DrawTextW, so the result and any rectangle calculation come from the
  // platform; no colour or mode needs changing for it.
  if (AText.empty()) return DrawTextW(ADC, u"", 0, &R, AFormat);
  const Integer length = Integer(AText.size());
  // A negative count means the whole text, and a larger one is cut to its length, so DrawTextW
  // never reads past the string.
  const Integer count = (ACount < 0 || ACount > length) ? length : ACount;
  const int oldMode = SetBkMode(ADC, ABkMode);
  // With clDefault the colour already selected in the DC is used, and nothing is restored
  // afterwards.
  const bool setColor = AColor != clDefault;
  const COLORREF oldColor = setColor ? SetTextColor(ADC, ColorToRGB(AColor)) : 0;
  const Integer result = DrawTextW(ADC, AText.c_str(), count, &R, AFormat);
  if (setColor) SetTextColor(ADC, oldColor);
  SetBkMode(ADC, oldMode);
  return result;
}

Integer DrawTextRotated(TcxCanvas* ACanvas, const String& AText, const TRect& R, TcxRotationAngle AAngle, TColor AColor,
                        Cardinal AFormat) {
  if (AAngle == ra0) {
    // DrawTextColored may change its rectangle (DT_CALCRECT does), so it gets a copy and the
    // caller's R stays as it was.
    TRect r = R;
    return DrawTextColored(ACanvas->FontDC(), AText, r, TRANSPARENT, AColor, -1, AFormat);
  }
  // An empty rectangle leaves no pixels to turn, so no bitmap is made for it.
  if (cxGeometry::IsRectEmpty(R)) return 0;
  // The text is drawn level on a copy of the background turned the other
  // way, then turned with it into place.
  static const TcxRotationAngle opposite[] = {ra0, raMinus90, raPlus90, ra180};
  TcxBitmap32 bitmap(R.Width(), R.Height());
  bitmap.Canvas()->CopyRect(bitmap.ClientRect(), ACanvas->Canvas(), R);
  bitmap.Rotate(opposite[AAngle]);
  bitmap.Canvas()->Font()->Assign(ACanvas->Font());
  // Read only after the turn, because a quarter turn swaps the sides: an R of 20 by 100 gives a
  // level area of 100 by 20 for the text. The second turn brings it back to 20 by 100, so the copy
  // into R needs no scaling.
  TRect r = bitmap.ClientRect();
  const Integer result = DrawTextColored(bitmap.cxCanvas()->FontDC(), AText, r, TRANSPARENT, AColor, -1, AFormat);
  bitmap.Rotate(AAngle);
  ACanvas->Canvas()->CopyRect(R, bitmap.Canvas(), bitmap.ClientRect());
  return result;
}

}  // namespace cxGraphics

using namespace cxGraphics;

void TcxCanvas::DrawTexT(const String& Text, TRect R, Cardinal Flags, bool Enabled) {
  DrawTexT(Text, R, Flags, Enabled, ra0);
}

void TcxCanvas::DrawTexT(const String& Text, TRect R, Cardinal Flags, bool Enabled, TcxRotationAngle ARotationAngle) {
  if (Text.empty()) return;
  // TextOut and TextRect neither wrap nor handle hot-key marks or ellipses, so any of these, or a
  // rotation, needs DrawText. Text without tfSingleLine counts as multi-line here, however short
  // it is.
  const bool viaDrawText = !(Flags & cxGraphics::tfSingleLine) || ARotationAngle != ra0 ||
                           (Flags & (tfShowPrefix | tfShowEndEllipsis | tfShowPathEllipsis));
  const TSize extent = TextExtent(Text);
  // Text that fits R in both directions is drawn without clipping. In the plain path this also
  // selects TextOut instead of TextRect.
  if (extent.cx <= R.Width() && extent.cy <= R.Height()) Flags |= tfDontClip;
  // Disabled text is drawn twice, one copy a pixel further right and down; this pixel is kept free
  // when aligning to the right or bottom.
  const Integer d = Enabled ? 0 : 1;
  Cardinal format = 0;
  if (viaDrawText) {
    // DrawText honours DT_BOTTOM and DT_VCENTER only for single-line text, so for several lines
    // the top of R is moved instead.
    if (!(Flags & cxGraphics::tfSingleLine) && (Flags & (tfAlignBottom | tfAlignVCenter)))
      AlignMultiLineTextRectVertically(R, Text, (Flags & tfAlignBottom) ? vaBottom : vaCenter,
                                       Flags & cxGraphics::tfWordBreak, Flags & tfShowPrefix, Enabled,
                                       Flags & tfDontBreakChars, Flags & tfShowEndEllipsis);
    format = TextFlagsToDrawTextFlags(Flags);
  } else {
    const Cardinal horz = Flags & tfHorzMask, vert = Flags & tfVertMask;
    // Text wider than R keeps its left edge, so its beginning stays visible. For disabled text 40
    // wide, right-aligned to R.Right = 100, Left becomes 100 - 40 - 1 = 59, and the copy offset by
    // one pixel ends exactly at 100.
    if (extent.cx < R.Width()) {
      if (horz == tfAlignRight)
        R.Left = R.Right - extent.cx - d;
      else if (horz == tfAlignHCenter)
        R.Left = (R.Left + R.Right - extent.cx) / 2;
    }
    if (extent.cy < R.Height()) {
      if (vert == tfAlignBottom)
        R.Top = R.Bottom - extent.cy - d;
      else if (vert == tfAlignVCenter)
        R.Top = (R.Top + R.Bottom - extent.cy) / 2;
    }
  }
  // Shared by both passes of disabled text, so the two copies take the same path and differ only
  // in position and font colour.
  auto output = [&](const TRect& ARect) {
    if (viaDrawText)
      DrawTextRotated(this, Text, ARect, ARotationAngle, clDefault, format);
    else if (Flags & tfDontClip)
      FCanvas->TextOut(ARect.Left, ARect.Top, Text);
    else if (Brush()->Style() == bsClear)
      FCanvas->TextRect(ARect, ARect.Left, ARect.Top, Text);
    else {
      // An opaque clip rectangle is filled whole: kept to the text's cells,
      // cut text is backed as text that fits is, not the rest of R too.
      TRect clip;
      cxGeometry::IntersectRects(clip, ARect, Bounds(ARect.Left, ARect.Top, extent.cx, extent.cy));
      FCanvas->TextRect(clip, ARect.Left, ARect.Top, Text);
    }
  };
  const TBrushStyle brushStyle = Brush()->Style();
  const TColor fontColor = Font()->Color();
  if (!Enabled) {
    // The brush must be clear here: with an opaque one, the background of the second copy would
    // cover the highlight copy drawn first.
    Brush()->SetStyle(bsClear);
    Font()->SetColor(clBtnHighlight);
    output(cxGeometry::OffsetRectBy(R, 1, 1));
    Font()->SetColor(clBtnShadow);
  }
  output(R);
  if (Brush()->Style() != brushStyle) Brush()->SetStyle(brushStyle);
  Font()->SetColor(fontColor);
}

void TcxCanvas::DrawTexT(const String& Text, const TRect& R, TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                         bool AMultiLine, bool AShowEndEllipsis) {
  if (Text.empty()) return;
  // Both tables are indexed by the enum values, so their order must follow TAlignment and
  // TcxAlignmentVert.
  static const Cardinal horz[] = {tfAlignLeft, tfAlignRight, tfAlignHCenter};
  static const Cardinal vert[] = {tfAlignTop, tfAlignBottom, tfAlignVCenter};
  Cardinal flags =
      horz[AAlignmentHorz] | vert[AAlignmentVert] | (AMultiLine ? cxGraphics::tfWordBreak : cxGraphics::tfSingleLine);
  if (AShowEndEllipsis) flags |= tfShowEndEllipsis;
  DrawTexT(Text, R, flags, true);
}

TSize TcxCanvas::TextExtent(const String& Text) { return FCanvas->TextExtent(Text); }

void TcxCanvas::TextExtent(const String& Text, TRect& R, Cardinal Flags) {
  // The original size is kept because DrawTextW overwrites R with the measured one, and the
  // alignment below needs both.
  const Integer w = R.Width(), h = R.Height();
  const Cardinal format = TextFlagsToDrawTextFlags(Flags);
  // Without a positive width the text is measured one pixel wide, which makes wrapped text break
  // wherever it can.
  if (R.Width() <= 0 && !Text.empty()) R.Right = R.Left + 1;
  HDC dc = FontDC();
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // DT_VCENTER is left out of the measuring and applied by hand below. On failure R collapses to
  // its top-left corner.
  if (!DrawTextW(dc, Text.c_str(), Integer(Text.size()), &R, (format & ~DT_VCENTER) | DT_CALCRECT))
    R = {R.Left, R.Top, R.Left, R.Top};
  SetBkMode(dc, oldMode);
  // The measured block is moved within the original area: 40 wide in 100 gives dx = 30 when
  // centred and 60 when right-aligned.
  Integer dx = 0, dy = 0;
  if (format & DT_CENTER)
    dx = (w - R.Width()) / 2;
  else if (format & DT_RIGHT)
    dx = w - R.Width();
  if (format & DT_VCENTER)
    dy = (h - R.Height()) / 2;
  else if (format & DT_BOTTOM)
    dy = h - R.Height();
  R = cxGeometry::OffsetRectBy(R, dx, dy);
}

// Only R.Top changes, so a block taller than R starts above it: with R from 10 to 50 and a height
// of 60, centring gives a Top of 0 and bottom alignment -10.
void TcxCanvas::AlignMultiLineTextRectVertically(TRect& R, const String& AText, TcxAlignmentVert AAlignmentVert,
                                                 bool AWordBreak, bool AShowPrefix, bool AEnabled, bool ADontBreakChars,
                                                 bool AEndEllipsis) {
  if (AAlignmentVert == vaTop) return;
  const Integer d = AEnabled ? 0 : 1;
  Integer height;
  // Wrapped text with an end ellipsis is cut to the lines that fit, so the whole lines in R are
  // counted instead of measuring all the text. A height of 50 with lines of 16 gives 3 lines, or
  // 48; at least one line is assumed.
  if (AEndEllipsis && AWordBreak) {
    const Integer line = std::max(TextHeight(u"Wg"), 1);
    height = std::max((R.Height() - d) / line, 1) * line;
  } else {
    Cardinal flags = tfAlignLeft | tfAlignTop;
    if (AWordBreak) flags |= cxGraphics::tfWordBreak;
    if (AShowPrefix) flags |= tfShowPrefix;
    if (ADontBreakChars) flags |= tfDontBreakChars;
    TRect measured{0, 0, R.Width() - d, 0};
    TextExtent(AText, measured, flags);
    height = measured.Height();
  }
  if (AAlignmentVert == vaBottom)
    R.Top = R.Bottom - height - d;
  else
    R.Top = (R.Top + R.Bottom - height) / 2;
}

namespace {

bool IsLineBreak(Char C) { return C == u'\r' || C == u'\n'; }

// The text without hot-key marks: "&&" stands for one ampersand.
String StripHotKey(const String& AText) {
  String r;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] != u'&')
      r += AText[i];
    else if (i + 1 < AText.size())
      r += AText[++i];
  }
  return r;
}

}  // namespace

// Appends to ABounds without clearing it, one rectangle per line from top to bottom. Text is a
// copy that is eaten from the front until nothing is left.
void TcxCanvas::GetTextStringsBounds(String Text, TRect R, Cardinal Flags, bool Enabled, TRectArray& ABounds) {
  if (Text.empty()) return;
  if (Flags & tfShowPrefix) {
    Text = StripHotKey(Text);
    Flags &= ~Cardinal(tfShowPrefix);
  }
  if (!Enabled) {
    // Leaves room for the second, offset copy that disabled text is drawn with.
    --R.Right;
    --R.Bottom;
  }
  // The block is measured at the top of R and then moved down as the
  // vertical alignment asks (measuring with it would move it twice).
  TRect block = R;
  TextExtent(Text, block, Flags & ~Cardinal(tfAlignBottom | tfAlignVCenter));
  if (Flags & tfAlignBottom)
    block = cxGeometry::OffsetRectBy(block, 0, R.Bottom - block.Bottom);
  else if (Flags & tfAlignVCenter)
    block = cxGeometry::OffsetRectBy(block, 0, (R.Bottom - block.Bottom) / 2);
  const bool left = (Flags & tfAlignLeft) && !(Flags & (tfAlignRight | tfAlignHCenter));
  HDC dc = FontDC();
  Integer top = block.Top;
  while (!Text.empty()) {
    int fit = 0;
    SIZE size{};
    GetTextExtentExPointW(dc, Text.c_str(), Integer(Text.size()), block.Width(), &fit, nullptr, &size);
    // At least one character is taken even when none fits, so each pass shortens the text and the
    // loop ends.
    size_t count = size_t(std::max(fit, 1));
    count = std::min(count, Text.size());
    size_t lineLength = count;
    // A break or a space just past the fitting characters ends this line
    // too: neither needs room at the end of a line.
    const auto searchEnd = Text.begin() + std::min(count + 1, Text.size());
    const auto breakAt = std::find_if(Text.begin(), searchEnd, IsLineBreak);
    if (breakAt != searchEnd) {
      lineLength = size_t(breakAt - Text.begin());
      // A CR LF or LF CR pair is one break.
      const size_t breakLength =
          (lineLength + 1 < Text.size() && IsLineBreak(Text[lineLength + 1]) && Text[lineLength + 1] != *breakAt) ? 2
                                                                                                                  : 1;
      Text.erase(lineLength, breakLength);
    } else if (Text.size() > count) {
      // The search starts at index count, one past the fitting characters, so a space there still
      // ends the line. If no space is found, the word is cut after count characters.
      const size_t space = Text.find_last_of(u' ', count);
      if (space != String::npos) {
        lineLength = space;
        // Left-aligned lines keep the space and count its width; for other alignments it is
        // removed, as it would shift the visible text.
        if (left)
          ++lineLength;
        else
          Text.erase(space, 1);
      }
    }
    const String line = Text.substr(0, lineLength);
    // An empty line, as between two breaks, has no extent of its own and takes the height of
    // sample text, so the lines below it keep their place.
    const TSize extent = line.empty() ? TSize{0, TextHeight(u"Wg")} : TextExtent(line);
    TRect r{block.Left, top, block.Right, top + extent.cy};
    if (left)
      r.Right = r.Left + extent.cx;
    else if (Flags & tfAlignRight)
      r.Left = r.Right - extent.cx;
    else if (Flags & tfAlignHCenter) {
      r.Left = block.Left + (block.Width() - extent.cx) / 2;
      r.Right = r.Left + extent.cx;
    }
    ABounds.push_back(r);
    top = r.Bottom;
    Text.erase(0, lineLength);
  }
}
