// The images every painter shares: radio buttons tinted per kind, state and
// focus, the grid row indicators, the system check-box size and the two
// pattern bitmaps of pressed scroll-bar page areas.

#include <algorithm>
#include <memory>

#include "core/Resources.h"
#include "platform/WinGdi.h"
#include "platform/WinImage.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"

// Builds the shared glyphs once and keeps them in namespace globals until the matching Free
// function runs. For radio buttons, the list object measures the system glyph, turns it into a map
// of region codes, and paints that map once per combination of kind, state, check, focus and
// design mode. RadioButtonImageIndexMap ties each combination's key to its place in the image
// list, and Draw looks it up there. The indicator list and the pattern bitmaps are independent of
// this and have their own load, refresh and free calls.
QV_CLASS_IMPL(TcxRadioButtonImageList, TObject)

namespace cxLookAndFeelPainters {

TSize SystemCheckBoxSize;
TSize RadioButtonGlyphSize;
// Indexed by MapIndexFor, holding the position in the image list; -1 fills keys that Prepare has
// not stored. It lives outside the list object, so it has to be emptied along with it.
std::vector<Integer> RadioButtonImageIndexMap;

namespace {

HIMAGELIST gIndicatorImages = nullptr;
HBITMAP gPatterns[2] = {nullptr, nullptr};
std::unique_ptr<TcxRadioButtonImageList> gRadioButtonImages;

// The cell of one glyph of the system's check-box bitmap (4 x 3 glyphs).
TSize SystemCheckBoxCell() {
  // This size stands if the system bitmap can't be loaded or queried. Otherwise the sheet is
  // divided: 52 x 39 pixels gives a cell of 13 x 13.
  TSize result{13, 13};
  if (HBITMAP bmp = LoadBitmap(0, OBM_CHECKBOXES)) {
    BITMAP info{};
    if (GetObject(bmp, sizeof(info), &info)) result = TSize{info.bmWidth / 4, info.bmHeight / 3};
    DeleteObject(bmp);
  }
  return result;
}

// A memory DC over a fresh 32-bit bitmap filled with one colour.
struct TScratch {
  HDC DC;
  HBITMAP Bitmap;
  HGDIOBJ Old;
  TScratch(Integer W, Integer H, COLORREF AFill) {
    DC = CreateCompatibleDC(nullptr);
    // At least 1 x 1, so that an empty glyph still gets a bitmap of its own to select.
    Bitmap = CreateBitmap(std::max(W, 1), std::max(H, 1), 1, 32, nullptr);
    Old = SelectObject(DC, Bitmap);
    RECT r{0, 0, W, H};
    HBRUSH b = CreateSolidBrush(AFill);
    FillRect(DC, &r, b);
    DeleteObject(b);
  }
  ~TScratch() {
    // The bitmap has to leave the DC first, because GDI does not delete a bitmap that is still
    // selected.
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
  // The mask drops the high byte, which carries no colour. A point outside the bitmap reads as
  // CLR_INVALID, which becomes 0xFFFFFF and so counts as not black.
  bool IsBlack(Integer X, Integer Y) const { return (GetPixel(DC, X, Y) & 0xFFFFFF) == 0; }
};

// Pixel (j, i) of a W x H glyph lies in the lower-right half; pixels on the
// diagonal itself go to the lower-right only when asked.
bool InLowerRightHalf(Integer j, Integer i, Integer W, Integer H, bool AOnDiagonal) {
  // Compares the pixel with the diagonal from bottom left to top right by cross-multiplying, which
  // avoids division and rounding. For 13 x 13, pixel (0, 0) gives a = 144, b = 0: upper left; (12,
  // 12) gives a = 0, b = 144: lower right; (6, 6) gives 72 on both sides, so AOnDiagonal decides.
  const Int64 a = Int64(H - 1) * (W - j - 1), b = Int64(i) * (W - 1);
  return a < b || (a == b && AOnDiagonal);
}

// Asks the painter of that kind, so the glyph's body matches its style; without a manager or
// painter it falls back to the window colour.
TColor BodyColorForKind(TcxLookAndFeelKind AKind, TcxButtonState AState) {
  if (TcxLookAndFeelPaintersManager* m = PaintersManager())
    if (TcxCustomLookAndFeelPainter* p = m->GetPainter(cxLookAndFeels::StyleOfKind(AKind)))
      return p->RadioButtonBodyColor(AState);
  return clWindow;
}

// The colour of each region code of one image.
void ImageColors(TcxLookAndFeelKind AKind, TcxButtonState AState, bool AChecked, bool AIsDesigning, bool AFocused,
                 TColor (&AColors)[7]) {
  const TColor body = BodyColorForKind(AKind, AState);
  // Only the lfUltraFlat case uses this. Focus counts here even for a disabled button, whereas the
  // lfOffice11 case tests for disabled before anything else.
  const bool active =
      AFocused || AState == cxbsHot || AState == cxbsPressed || (AIsDesigning && AState != cxbsDisabled);
  AColors[0] = TColor(0);
  // Slots 1 to 4 are set only by these cases, so a kind added to Prepare's loop needs a case here
  // as well.
  switch (AKind) {
    case lfFlat:
      AColors[1] = clBtnShadow;
      AColors[2] = clBtnHighlight;
      AColors[3] = AColors[4] = cl3DLight;
      break;
    case lfStandard:
      AColors[1] = clBtnShadow;
      AColors[2] = clBtnHighlight;
      AColors[3] = cl3DDkShadow;
      AColors[4] = cl3DLight;
      break;
    case lfUltraFlat:
      AColors[1] = AColors[2] = active ? clHighlight : clBtnShadow;
      AColors[3] = AColors[4] = body;
      break;
    case lfOffice11:
      if (AState == cxbsDisabled)
        AColors[1] = zqOffice11::SchemeDisabledTextColor;
      else if (AFocused || AState == cxbsHot || AState == cxbsPressed || AIsDesigning)
        AColors[1] = zqOffice11::SchemeSelectionBorderColor;
      else
        AColors[1] = clBtnText;
      AColors[2] = AColors[1];
      AColors[3] = AColors[4] = body;
      break;
  }
  AColors[5] = body;
  // The dot's cells are in the pattern of every image. An unchecked button hides them by painting
  // them in the body colour.
  if (!AChecked)
    AColors[6] = body;
  else if (AState == cxbsDisabled)
    AColors[6] = AKind == lfOffice11 ? zqOffice11::SchemeDisabledTextColor : clBtnShadow;
  else
    AColors[6] = clWindowText;
}

}  // namespace

HIMAGELIST IndicatorImages() { return gIndicatorImages; }

HBITMAP ScrollBarPatternBitmap(Integer AIndex) { return AIndex == 0 || AIndex == 1 ? gPatterns[AIndex] : nullptr; }

// Built on first use. The caller borrows the pointer, which stays valid until
// FreeRadioButtonImages.
TcxRadioButtonImageList* GetRadioButtonImages() {
  if (!gRadioButtonImages) {
    gRadioButtonImages = std::make_unique<TcxRadioButtonImageList>();
    gRadioButtonImages->Prepare();
  }
  return gRadioButtonImages.get();
}

// Returns null when nothing has been built yet, so a caller can act on existing images without
// causing them to be created.
TcxRadioButtonImageList* ExistingRadioButtonImages() { return gRadioButtonImages.get(); }

void FreeRadioButtonImages() {
  gRadioButtonImages.reset();
  // The stored positions refer to the list just destroyed. With the map empty, no key passes the
  // range check in Draw.
  RadioButtonImageIndexMap.clear();
}

void MeasureSystemCheckBox() { SystemCheckBoxSize = SystemCheckBoxCell(); }

void LoadIndicatorImages() {
  static const char16_t* const names[] = {u"CX_ARROWBITMAP",    u"CX_EDITBITMAP",       u"CX_INSERTBITMAP",
                                          u"CX_MULTIDOTBITMAP", u"CX_MULTIARROWBITMAP", u"CX_FILTERBITMAP"};
  // Dropping the old list first lets this be called again without adding the images twice.
  FreeIndicatorImages();
  for (const char16_t* name : names) {
    HBITMAP bmp = LoadBitmap(HInstance, name);
    // A bitmap that does not load leaves no gap: the images after it take lower positions.
    if (!bmp) continue;
    if (!gIndicatorImages) {
      BITMAP info{};
      GetObject(bmp, sizeof(info), &info);
      // The first bitmap that loads sets the cell size for the whole list.
      gIndicatorImages = ImageList_Create(info.bmWidth, info.bmHeight, ILC_COLOR32 | ILC_MASK, 6, 0);
    }
    // White pixels become transparent. The list keeps its own copy, so the bitmap can be deleted
    // right after.
    ImageList_AddMasked(gIndicatorImages, bmp, 0xFFFFFF);
    DeleteObject(bmp);
  }
}

void FreeIndicatorImages() {
  if (gIndicatorImages) ImageList_Destroy(gIndicatorImages);
  gIndicatorImages = nullptr;
}

void CreateScrollBarPatternBitmaps() { RefreshScrollBarPatternBitmaps(); }

// Repaints both 8 x 8 checkerboards from the current system colours. Existing bitmaps are
// overwritten in place, so handles already obtained from ScrollBarPatternBitmap stay valid.
void RefreshScrollBarPatternBitmaps() {
  const COLORREF colors[2][2] = {{ColorToRGB(clBtnFace), ColorToRGB(clBtnHighlight)}, {0, ColorToRGB(cl3DDkShadow)}};
  for (int k = 0; k < 2; ++k) {
    DWORD px[64];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const COLORREF c = colors[k][(x + y) % 2];
        // COLORREF keeps red in the low byte, while a 32-bit bitmap pixel keeps blue there, so the
        // two are swapped: pure red 0x0000FF becomes 0xFF0000.
        px[y * 8 + x] = (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
      }
    if (!gPatterns[k]) gPatterns[k] = CreateBitmap(8, 8, 1, 32, nullptr);
    SetBitmapBits(gPatterns[k], sizeof(px), px);
  }
}

void FreeScrollBarPatternBitmaps() {
  for (HBITMAP& b : gPatterns) {
    if (b) DeleteObject(b);
    b = nullptr;
  }
}

void FillScrollBarPattern(TcxCanvas* ACanvas, const TRect& R, bool APressed) {
  HBITMAP pattern = ScrollBarPatternBitmap(APressed ? 1 : 0);
  // Before the patterns are created, or after they are freed, nothing is painted.
  if (!pattern) return;
  HBRUSH brush = CreatePatternBrush(pattern);
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  FillRect(ACanvas->Handle(), &r, brush);
  DeleteObject(brush);
}

void DrawSplitterBorderLines(TcxCanvas* ACanvas, TRect R, const TcxViewParams& AViewParams, bool AIsHorizontal,
                             std::initializer_list<std::pair<TColor, TColor>> APairs) {
  // Each pair paints the two long edges, then R gets one pixel thinner on both sides and one pixel
  // longer at both ends. A horizontal R of (0, 0, 100, 6) has rows 0 and 5 painted and becomes
  // (-1, 1, 101, 5); a second pair paints rows 1 and 4 and leaves (-2, 2, 102, 4) for the final
  // fill.
  for (auto [first, second] : APairs) {
    if (AIsHorizontal) {
      ACanvas->FillRect(TRect{R.Left, R.Top, R.Right, R.Top + 1}, first);
      ACanvas->FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, second);
      R = TRect{R.Left - 1, R.Top + 1, R.Right + 1, R.Bottom - 1};
    } else {
      ACanvas->FillRect(TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, first);
      ACanvas->FillRect(TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, second);
      R = TRect{R.Left + 1, R.Top - 1, R.Right - 1, R.Bottom + 1};
    }
  }
  ACanvas->FillRect(R, AViewParams);
}

// Nothing is clamped: a rectangle 3 wide comes back with Right one less than Left.
TRect InsetRectByTwo(const TRect& R) { return TRect{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2}; }

}  // namespace cxLookAndFeelPainters

using namespace cxLookAndFeelPainters;

TcxRadioButtonImageList::TcxRadioButtonImageList() {
  // Has to come first: it sets the glyph size used for the list and the rectangles that
  // BuildPattern reads.
  MeasureRadioGlyph();
  const TSize size = RadioButtonGlyphSize;
  FList = ImageList_Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, 128, 0);
  BuildPattern();
  // The mask: the circle black (shown), the rest white. It is taken from
  // the pattern so that every ring pixel shows, whatever the platform's
  // ellipse and rounded-rectangle rasterisers make of the edge.
  TScratch mask(size.cx, size.cy, 0xFFFFFF);
  for (Integer i = 0; i < size.cy; ++i)
    for (Integer j = 0; j < size.cx; ++j)
      if (FRadioButtonPattern[size_t(i)][size_t(j)] != rcOutside) SetPixel(mask.DC, j, i, 0);
  // One bit per pixel. When the colour mask is copied in, pixels of the source DC's background
  // colour, white by default, become 1 and the others 0; the image list treats 1 as transparent.
  FButtonMask = CreateBitmap(std::max<Integer>(size.cx, 1), std::max<Integer>(size.cy, 1), 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FButtonMask);
  BitBlt(dc, 0, 0, size.cx, size.cy, mask.DC, 0, 0, SRCCOPY);
  // ImageList_Add needs a mask that is not selected into a DC, so it is released here before
  // Prepare uses it.
  SelectObject(dc, old);
  DeleteDC(dc);
}

TcxRadioButtonImageList::~TcxRadioButtonImageList() {
  if (FList) ImageList_Destroy(FList);
  if (FButtonMask) DeleteObject(FButtonMask);
}

// Finds the glyph by drawing it in a check-box cell and reading the pixels back. The system's
// radio mask leaves the circle black; counting the columns and rows that hold a black pixel gives
// its width and height, and the first of each gives its corner.
void TcxRadioButtonImageList::MeasureRadioGlyph() {
  const TSize cell = SystemCheckBoxCell();
  RECT r{0, 0, cell.cx, cell.cy};
  TScratch glyph(cell.cx, cell.cy, 0);
  DrawFrameControl(glyph.DC, &r, DFC_BUTTON, DFCS_BUTTONRADIOMASK | DFCS_FLAT);
  Integer left = -1, top = -1, width = 0, height = 0;
  for (Integer x = 0; x < cell.cx; ++x)
    for (Integer y = 0; y < cell.cy; ++y)
      if (glyph.IsBlack(x, y)) {
        if (left < 0) left = x;
        ++width;
        break;
      }
  for (Integer y = 0; y < cell.cy; ++y)
    for (Integer x = 0; x < cell.cx; ++x)
      if (glyph.IsBlack(x, y)) {
        if (top < 0) top = y;
        ++height;
        break;
      }
  left = std::max<Integer>(left, 0);
  top = std::max<Integer>(top, 0);
  FRadioButtonRect = TRect{left, top, left + width, top + height};
  RadioButtonGlyphSize = TSize{width, height};

  // The check dot: walk from near the centre while the pixels have the
  // dot's colour.
  r = RECT{0, 0, cell.cx, cell.cy};
  RECT fill{0, 0, cell.cx, cell.cy};
  FillRect(glyph.DC, &fill, HBRUSH(GetStockObject(BLACK_BRUSH)));
  DrawFrameControl(glyph.DC, &r, DFC_BUTTON, DFCS_BUTTONRADIOIMAGE | DFCS_CHECKED | DFCS_FLAT);
  const COLORREF dot = ColorToRGB(clWindowText);
  // The bounds test also ends the walks below. Outside the bitmap GetPixel yields CLR_INVALID,
  // which after masking equals white and would match a white window text colour for ever.
  auto isDot = [&](Integer x, Integer y) {
    return x >= 0 && y >= 0 && x < cell.cx && y < cell.cy && (GetPixel(glyph.DC, x, y) & 0xFFFFFF) == dot;
  };
  const Integer cx = left + width / 2, cy = top + height / 2;
  // Starts two pixels above the centre and climbs while the next pixel up is still dot. The bottom
  // then runs down to the first pixel that is not, so it is exclusive: with dot rows 4 to 7 and a
  // start at 4, top is 4 and bottom 8. If the start is not on the dot, the rectangle is empty.
  Integer dotTop = top + height / 2 - 2;
  while (isDot(cx, dotTop - 1) && isDot(cx, dotTop)) --dotTop;
  Integer dotBottom = dotTop;
  while (isDot(cx, dotBottom)) ++dotBottom;
  Integer dotLeft = left + width / 2 - 2;
  while (isDot(dotLeft - 1, cy) && isDot(dotLeft, cy)) --dotLeft;
  Integer dotRight = dotLeft;
  while (isDot(dotRight, cy)) ++dotRight;
  FRadioButtonCheckRect = TRect{dotLeft, dotTop, dotRight, dotBottom};
}

// Assigns a region code to each pixel, indexed as [row][column]. The steps depend on their order:
// the ring bounds the body, the inner ring is cut out of the body, and the dot overwrites whatever
// lies beneath it.
void TcxRadioButtonImageList::BuildPattern() {
  const Integer W = RadioButtonGlyphSize.cx, H = RadioButtonGlyphSize.cy;
  FRadioButtonPattern.assign(size_t(std::max(H, 0)), std::vector<Byte>(size_t(std::max(W, 0)), rcOutside));
  if (W <= 0 || H <= 0) return;
  auto& p = FRadioButtonPattern;

  // The outer ring.
  {
    TScratch ring(W, H, 0xFFFFFF);
    HGDIOBJ oldPen = SelectObject(ring.DC, GetStockObject(BLACK_PEN));
    // Without a brush only the outline turns black, so the inside is still rcOutside when the body
    // is filled.
    HGDIOBJ oldBrush = SelectObject(ring.DC, GetStockObject(NULL_BRUSH));
    RoundRect(ring.DC, 0, 0, W, H, W - 1, H - 1);
    SelectObject(ring.DC, oldPen);
    SelectObject(ring.DC, oldBrush);
    for (Integer i = 0; i < H; ++i)
      for (Integer j = 0; j < W; ++j)
        if (ring.IsBlack(j, i))
          p[size_t(i)][size_t(j)] = InLowerRightHalf(j, i, W, H, false) ? rcOuterLowerRight : rcOuterUpperLeft;
  }

  // The body: from the middle outwards up to the ring.
  for (Integer i = 1; i <= H - 2; ++i) {
    auto& row = p[size_t(i)];
    for (Integer j = W / 2 - 1; j >= 0 && row[size_t(j)] == rcOutside; --j) row[size_t(j)] = rcBody;
    for (Integer j = W / 2; j < W && row[size_t(j)] == rcOutside; ++j) row[size_t(j)] = rcBody;
  }

  // The inner ring: the body's outermost cells of each row and column, as
  // the body stands before any of them changes.
  const auto body = p;
  auto inner = [&](Integer j, Integer i) {
    // The inner ring's cells on the diagonal are split by side: those in the right half count as
    // lower right, those in the left half as upper left.
    p[size_t(i)][size_t(j)] = InLowerRightHalf(j, i, W, H, j >= W / 2) ? rcInnerLowerRight : rcInnerUpperLeft;
  };
  auto isBody = [&](Integer j, Integer i) { return body[size_t(i)][size_t(j)] == rcBody; };
  for (Integer i = 1; i <= H - 2; ++i) {
    Integer first = -1, last = -1;
    for (Integer j = 0; j < W; ++j)
      if (isBody(j, i)) {
        if (first < 0) first = j;
        last = j;
        // In the first and last inner rows the whole body run joins the ring; other rows give up
        // only their two end cells. The column pass does the same, and a cell met twice gets the
        // same code because it depends on position alone.
        if (i == 1 || i == H - 2) inner(j, i);
      }
    if (first >= 0) {
      inner(first, i);
      inner(last, i);
    }
  }
  for (Integer j = 1; j <= W - 2; ++j) {
    Integer first = -1, last = -1;
    for (Integer i = 0; i < H; ++i)
      if (isBody(j, i)) {
        if (first < 0) first = i;
        last = i;
        if (j == 1 || j == W - 2) inner(j, i);
      }
    if (first >= 0) {
      inner(j, first);
      inner(j, last);
    }
  }

  // The dot.
  {
    TScratch dot(W, H, 0xFFFFFF);
    HGDIOBJ oldPen = SelectObject(dot.DC, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dot.DC, GetStockObject(BLACK_BRUSH));
    const TRect& c = FRadioButtonCheckRect;
    // The check rectangle is in cell coordinates, while the pattern starts at the glyph's corner,
    // so that corner is subtracted.
    Ellipse(dot.DC, c.Left - FRadioButtonRect.Left, c.Top - FRadioButtonRect.Top, c.Right - FRadioButtonRect.Left,
            c.Bottom - FRadioButtonRect.Top);
    SelectObject(dot.DC, oldPen);
    SelectObject(dot.DC, oldBrush);
    for (Integer i = 0; i < H; ++i)
      for (Integer j = 0; j < W; ++j)
        if (dot.IsBlack(j, i)) p[size_t(i)][size_t(j)] = rcDot;
  }
}

// Packs one combination into a key, used both to store and to look up. State 1, kind 2, checked,
// neither designing nor focused gives 1 + 16 + 4 - 1 = 20. The weights leave room for four states
// per check value and four kinds; more would make keys collide.
Integer TcxRadioButtonImageList::MapIndexFor(TcxButtonState AState, TcxLookAndFeelKind AKind, bool AChecked,
                                             bool AIsDesigning, bool AFocused) {
  return Integer(AState) + 8 * Integer(AKind) + 4 * Integer(AChecked) + 32 * Integer(AIsDesigning) +
         64 * Integer(AFocused) - 1;
}

void TcxRadioButtonImageList::Prepare() {
  // A filled list is left alone, so repeated calls cost nothing; Reset has to empty it to get new
  // images.
  if (!FList || ImageList_GetImageCount(FList) > 0) return;
  const Integer W = RadioButtonGlyphSize.cx, H = RadioButtonGlyphSize.cy;
  std::vector<DWORD> px(size_t(std::max(W, 1)) * size_t(std::max(H, 1)));
  for (bool focused : {false, true})
    for (bool designing : {false, true})
      for (Integer kind = lfFlat; kind <= lfOffice11; ++kind)
        for (bool checked : {false, true})
          for (Integer state = cxbsNormal; state <= cxbsDisabled; ++state) {
            TColor colors[7];
            ImageColors(TcxLookAndFeelKind(kind), TcxButtonState(state), checked, designing, focused, colors);
            DWORD rgb[7];
            for (int k = 0; k < 7; ++k) {
              const COLORREF c = ColorToRGB(colors[k]);
              rgb[k] = (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
            }
            for (Integer i = 0; i < H; ++i)
              for (Integer j = 0; j < W; ++j)
                px[size_t(i) * size_t(W) + size_t(j)] = rgb[FRadioButtonPattern[size_t(i)][size_t(j)]];
            HBITMAP image = CreateBitmap(std::max(W, 1), std::max(H, 1), 1, 32, px.data());
            const Integer index = ImageList_Add(FList, image, FButtonMask);
            DeleteObject(image);
            const Integer key =
                MapIndexFor(TcxButtonState(state), TcxLookAndFeelKind(kind), checked, designing, focused);
            if (Integer(RadioButtonImageIndexMap.size()) <= key) RadioButtonImageIndexMap.resize(size_t(key) + 1, -1);
            RadioButtonImageIndexMap[size_t(key)] = index;
          }
}

// Repaints the images with the current colours. The measured glyph, pattern and mask are kept, so
// a change in the system glyph's size is not picked up here.
void TcxRadioButtonImageList::Reset() {
  if (FList) ImageList_RemoveAll(FList);
  Prepare();
}

TSize TcxRadioButtonImageList::GetSize() const {
  int cx = 0, cy = 0;
  if (FList) ImageList_GetIconSize(FList, &cx, &cy);
  return TSize{cx, cy};
}

Integer TcxRadioButtonImageList::Count() const { return FList ? ImageList_GetImageCount(FList) : 0; }

void TcxRadioButtonImageList::Draw(TcxCanvas* ACanvas, Integer X, Integer Y, TColor ABrushColor,
                                   TcxLookAndFeelKind ALookAndFeelKind, TcxButtonState AButtonState, bool AChecked,
                                   bool AFocused, bool AIsDesigning) {
  // The default state has no image of its own (its key would fall outside
  // the map): it looks like the normal one.
  if (AButtonState == cxbsDefault) AButtonState = cxbsNormal;
  const Integer key = MapIndexFor(AButtonState, ALookAndFeelKind, AChecked, AIsDesigning, AFocused);
  // Also covers an empty map, in which case nothing is drawn.
  if (key < 0 || key >= Integer(RadioButtonImageIndexMap.size())) return;
  const Integer index = RadioButtonImageIndexMap[size_t(key)];
  // clDefault means no background: only the glyph's own pixels reach the canvas. With a colour,
  // glyph and background are combined off screen and copied in one step, which covers the whole
  // glyph rectangle.
  if (ABrushColor == clDefault) {
    ImageList_Draw(FList, index, ACanvas->Handle(), X, Y, ILD_TRANSPARENT);
    return;
  }
  const TSize size = GetSize();
  TScratch back(size.cx, size.cy, ColorToRGB(ABrushColor));
  ImageList_Draw(FList, index, back.DC, 0, 0, ILD_TRANSPARENT);
  BitBlt(ACanvas->Handle(), X, Y, size.cx, size.cy, back.DC, 0, 0, SRCCOPY);
}
