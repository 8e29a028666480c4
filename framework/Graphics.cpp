/*
 * Draws on Windows device contexts and holds the pictures that are drawn, loaded, saved and
 * streamed. Fonts, pens and brushes of equal value share one counted resource whose GDI handle is
 * made at first use; a setter swaps the resource instead of editing it. A canvas selects these
 * handles into its DC when a drawing call needs them and takes them out before they change. A
 * picture owns one graphic and picks its class by file extension, stored class name or first
 * bytes. Changes travel through OnChange, from a bitmap's canvas to the bitmap and from a graphic
 * to its picture.
 */
#include "framework/Graphics.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "core/Files.h"
#include "core/Filer.h"
#include "core/Format.h"
#include "core/NumConv.h"
#include "core/Resources.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "framework/GIFImg.h"
#include "framework/Jpeg.h"
#include "framework/PngImage.h"
#include "platform/ImageFiles.h"
#include "platform/WinCtrl.h"
#include "platform/WinImage.h"
#include "platform/WinText.h"

QV_CLASS_IMPL(EInvalidGraphic, Exception)
QV_CLASS_IMPL(EInvalidGraphicOperation, Exception)

// ---- colours -----------------------------------------------------------------

COLORREF ColorToRGB(TColor Color) {
  // A negative value stands for a system colour, with its index in the low byte. It is looked up
  // at each call, so a changed colour scheme takes effect the next time a handle is made or a
  // colour is set.
  if (Color < 0) return GetSysColor(Color & 0xFF);
  return COLORREF(Color);
}

namespace {

// Read in both directions: ColorToString looks for the value and StringToColor for the name.
const TIdentMapEntry ColorNames[] = {
    {clBlack, u"clBlack"},
    {clMaroon, u"clMaroon"},
    {clGreen, u"clGreen"},
    {clOlive, u"clOlive"},
    {clNavy, u"clNavy"},
    {clPurple, u"clPurple"},
    {clTeal, u"clTeal"},
    {clGray, u"clGray"},
    {clSilver, u"clSilver"},
    {clRed, u"clRed"},
    {clLime, u"clLime"},
    {clYellow, u"clYellow"},
    {clBlue, u"clBlue"},
    {clFuchsia, u"clFuchsia"},
    {clAqua, u"clAqua"},
    {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"},
    {clSkyBlue, u"clSkyBlue"},
    {clCream, u"clCream"},
    {clMedGray, u"clMedGray"},
    {clActiveBorder, u"clActiveBorder"},
    {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"},
    {clBackground, u"clBackground"},
    {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"},
    {clBtnShadow, u"clBtnShadow"},
    {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"},
    {clDefault, u"clDefault"},
    {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"},
    {clGrayText, u"clGrayText"},
    {clHighlight, u"clHighlight"},
    {clHighlightText, u"clHighlightText"},
    {clHotLight, u"clHotLight"},
    {clInactiveBorder, u"clInactiveBorder"},
    {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"},
    {clInfoBk, u"clInfoBk"},
    {clInfoText, u"clInfoText"},
    {clMenu, u"clMenu"},
    {clMenuBar, u"clMenuBar"},
    {clMenuHighlight, u"clMenuHighlight"},
    {clMenuText, u"clMenuText"},
    {clNone, u"clNone"},
    {clScrollBar, u"clScrollBar"},
    {cl3DDkShadow, u"cl3DDkShadow"},
    {cl3DLight, u"cl3DLight"},
    {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"},
    {clWindowText, u"clWindowText"},
};
const TIdentMap ColorMap{ColorNames, Integer(std::size(ColorNames))};

}  // namespace

const TIdentMap* ColorIdentMap() { return &ColorMap; }
bool ColorToIdent(Integer Color, String& Ident) { return IntToIdent(Color, Ident, &ColorMap); }
bool IdentToColor(const String& Ident, Integer& Color) { return IdentToInt(Ident, Color, &ColorMap); }

// A colour without a name is written as a dollar sign and eight hex digits: 0x123456 gives
// $00123456.
String ColorToString(TColor Color) {
  String s;
  if (ColorToIdent(Color, s)) return s;
  return u"$" + IntToHex(Color, 8);
}

// Names are tried before numbers. Text that is neither raises EConvertError, so a bad value does
// not turn into black unnoticed.
TColor StringToColor(const String& S) {
  Integer c = 0;
  if (IdentToColor(S, c)) return c;
  if (TryStrToInt(S, c)) return c;
  throw EConvertError(u"'" + S + u"' is not a valid integer value");
}

// ---- pen modes ---------------------------------------------------------------

namespace {
// Indexed by TPenMode, so the order must follow the enum: pmCopy is the fifth name in
// PenModeNames, and R2_COPYPEN is the fifth entry here.
const Integer PenModeRop2[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                               R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                               R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                               R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
}

// The mask keeps the index inside the sixteen entries.
Integer PenModeToRop2(TPenMode Mode) { return PenModeRop2[Integer(Mode) & 15]; }

// The reverse search through the same table; a value that is not found counts as pmCopy.
TPenMode Rop2ToPenMode(Integer Rop2) {
  for (Integer i = 0; i < 16; ++i)
    if (PenModeRop2[i] == Rop2) return TPenMode(i);
  return pmCopy;
}

// ---- shared resources --------------------------------------------------------

namespace {
// The kind is the first part of a resource's key, so a pen and a brush with the same numbers stay
// apart.
enum TResourceKind { rkFont, rkPen, rkBrush };
}

// The value of a font, pen or brush together with the GDI handle made from it. Several objects may
// point to one resource, and the table finds it by Key, so the value fields must not be edited
// once it is in the table. RefCount and the handle filled in at first use are what still change.
struct TGraphicsResource {
  TResourceKind Kind;
  String Key;
  Integer RefCount = 0;
  // Null until a Handle method needs it, unless adopted. Release deletes it along with the last
  // reference.
  HGDIOBJ Handle = nullptr;
  // A handle given to SetHandle is the resource's from the start.
  bool Adopted = false;
  // Font.
  LONG Height = -11;
  TFontPitch Pitch = fpDefault;
  TFontStyles Style;
  TFontCharset Charset = DEFAULT_CHARSET;
  Integer Orientation = 0;
  TFontQuality Quality = fqDefault;
  String Name = u"Tahoma";
  // Pen and brush.
  TColor Color = clBlack;
  Integer Width = 1;
  TPenStyle PenStyle = psSolid;
  TBrushStyle BrushStyle = bsSolid;
  // The source of a pattern brush. It is only pointed to: releasing the resource does not delete
  // the bitmap.
  TBitmap* Bitmap = nullptr;
};

namespace {

// Guards the table, the reference counts and the late creation of handles. The mutex is not
// recursive, so Acquire, Release and Share must not be called while it is held.
std::mutex& ResourceLock() {
  static std::mutex m;
  return m;
}

// The map is made at first use and never destroyed, so static objects that still hold a font, pen
// or brush at exit find it intact.
std::map<String, TGraphicsResource*>& ResourceTable() {
  static auto* t = new std::map<String, TGraphicsResource*>;
  return *t;
}

String N(Int64 v) { return IntToStr(v) + u","; }

// Turns a value into text that is equal only for equal values. A default pen, kind 1 with no
// adopted handle, black, width 1 and solid, gives "1,0,0,1,0,". An adopted handle is part of the
// key, so such a resource does not match one made from plain values. The font name comes last
// because it may itself contain a comma.
String KeyOf(const TGraphicsResource& r) {
  String k = N(r.Kind) + N(reinterpret_cast<intptr_t>(r.Adopted ? r.Handle : nullptr));
  switch (r.Kind) {
    case rkFont:
      k += N(r.Height) + N(r.Pitch) + N(Int64(r.Style.Low64())) + N(r.Charset) + N(r.Orientation) + N(r.Quality) +
           r.Name;
      break;
    case rkPen: k += N(r.Color) + N(r.Width) + N(r.PenStyle); break;
    case rkBrush: k += N(r.Color) + N(r.BrushStyle) + N(reinterpret_cast<intptr_t>(r.Bitmap)); break;
  }
  return k;
}

// Finds or makes the resource equal to data and takes a reference to it.
TGraphicsResource* Acquire(const TGraphicsResource& data) {
  // One lock covers both the search and the insertion; otherwise two threads could each add a
  // resource for the same value.
  std::lock_guard<std::mutex> g(ResourceLock());
  String key = KeyOf(data);
  auto& table = ResourceTable();
  auto it = table.find(key);
  if (it != table.end()) {
    ++it->second->RefCount;
    return it->second;
  }
  // A handle that a resource already holds stays that resource's: sharing
  // it keeps it from being freed twice.
  if (data.Adopted)
    for (auto& e : table)
      if (e.second->Handle == data.Handle && e.second->Kind == data.Kind) {
        ++e.second->RefCount;
        return e.second;
      }
  auto* r = new TGraphicsResource(data);
  r->Key = key;
  r->RefCount = 1;
  // The data is often a copy of a live resource and carries its handle. Keeping it would make two
  // resources delete the same object, so the copy starts without one and makes its own when asked.
  if (!r->Adopted) r->Handle = nullptr;
  table[key] = r;
  return r;
}

// Drops one reference and destroys the resource with the last one. Null is accepted. Canvases must
// have deselected the handle by then, because GDI does not delete a pen or brush that is selected
// in a DC; the Changing event sees to that.
void Release(TGraphicsResource* r) {
  if (!r) return;
  std::lock_guard<std::mutex> g(ResourceLock());
  if (--r->RefCount > 0) return;
  // The table entry goes first, while the key inside the resource can still be read.
  ResourceTable().erase(r->Key);
  if (r->Handle) DeleteObject(r->Handle);
  delete r;
}

// Takes a reference to another object's resource in place of res; what
// Assign does for a font, pen or brush of the same class.
void Share(TGraphicsResource*& res, TGraphicsResource* other) {
  {
    // The new reference is counted before the old one is released, so the resource survives even
    // when both are the same. The lock ends with this block because Release takes it again.
    std::lock_guard<std::mutex> g(ResourceLock());
    ++other->RefCount;
  }
  Release(res);
  res = other;
}

}  // namespace

// ---- graphics objects --------------------------------------------------------

QV_CLASS_IMPL(TGraphicsObject, TPersistent)

TGraphicsObject::~TGraphicsObject() { Release(FResource); }

bool TGraphicsObject::HandleAllocated() const { return FResource && FResource->Handle; }

void TGraphicsObject::Changed() { OnChange(this); }

void TGraphicsObject::Changing() { OnChanging(this); }

namespace {
// Replaces obj's resource with one holding data; reports the change when the
// value differs.
template <class F>
bool Modify(TGraphicsResource*& res, F change) {
  // Works on a copy, since other objects may share the current resource. With Adopted cleared, the
  // key of a copy taken from an adopted resource differs from the stored one, so a setter then
  // moves the object to an ordinary resource even if the value stays the same.
  TGraphicsResource data = *res;
  data.Adopted = false;
  change(data);
  if (KeyOf(data) == res->Key) return false;
  // The new resource is acquired before the old one is released, so res points to a live resource
  // throughout.
  TGraphicsResource* fresh = Acquire(data);
  Release(res);
  res = fresh;
  return true;
}
}  // namespace

// ---- published properties ----------------------------------------------------

namespace {

// Lets a font's Charset be written and read by name instead of by number.
const TIdentMapEntry CharsetNames[] = {
    {ANSI_CHARSET, u"ANSI_CHARSET"},
    {DEFAULT_CHARSET, u"DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, u"SYMBOL_CHARSET"},
    {MAC_CHARSET, u"MAC_CHARSET"},
    {SHIFTJIS_CHARSET, u"SHIFTJIS_CHARSET"},
    {HANGEUL_CHARSET, u"HANGEUL_CHARSET"},
    {JOHAB_CHARSET, u"JOHAB_CHARSET"},
    {GB2312_CHARSET, u"GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, u"CHINESEBIG5_CHARSET"},
    {GREEK_CHARSET, u"GREEK_CHARSET"},
    {TURKISH_CHARSET, u"TURKISH_CHARSET"},
    {VIETNAMESE_CHARSET, u"VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, u"HEBREW_CHARSET"},
    {ARABIC_CHARSET, u"ARABIC_CHARSET"},
    {BALTIC_CHARSET, u"BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, u"RUSSIAN_CHARSET"},
    {THAI_CHARSET, u"THAI_CHARSET"},
    {EASTEUROPE_CHARSET, u"EASTEUROPE_CHARSET"},
    {OEM_CHARSET, u"OEM_CHARSET"},
};
const TIdentMap CharsetMap{CharsetNames, Integer(std::size(CharsetNames))};

// The name tables here are in enum order, and the count given to each TEnumInfo must match the
// length of its array. A new enum value needs its name at the same position.
const char16_t* const FontStyleNames[] = {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"};
const TEnumInfo FontStyleInfo{u"TFontStyle", FontStyleNames, 4};
const char16_t* const FontPitchNames[] = {u"fpDefault", u"fpVariable", u"fpFixed"};
const TEnumInfo FontPitchInfo{u"TFontPitch", FontPitchNames, 3};
const char16_t* const FontQualityNames[] = {u"fqDefault",     u"fqDraft",     u"fqProof",           u"fqNonAntialiased",
                                            u"fqAntialiased", u"fqClearType", u"fqClearTypeNatural"};
const TEnumInfo FontQualityInfo{u"TFontQuality", FontQualityNames, 7};
const char16_t* const PenStyleNames[] = {u"psSolid", u"psDash",        u"psDot",       u"psDashDot",  u"psDashDotDot",
                                         u"psClear", u"psInsideFrame", u"psUserStyle", u"psAlternate"};
const TEnumInfo PenStyleInfo{u"TPenStyle", PenStyleNames, 9};
const char16_t* const PenModeNames[] = {u"pmBlack",       u"pmWhite",      u"pmNop",         u"pmNot",
                                        u"pmCopy",        u"pmNotCopy",    u"pmMergePenNot", u"pmMaskPenNot",
                                        u"pmMergeNotPen", u"pmMaskNotPen", u"pmMerge",       u"pmNotMerge",
                                        u"pmMask",        u"pmNotMask",    u"pmXor",         u"pmNotXor"};
const TEnumInfo PenModeInfo{u"TPenMode", PenModeNames, 16};
const char16_t* const BrushStyleNames[] = {u"bsSolid",     u"bsClear",     u"bsHorizontal", u"bsVertical",
                                           u"bsFDiagonal", u"bsBDiagonal", u"bsCross",      u"bsDiagCross"};
const TEnumInfo BrushStyleInfo{u"TBrushStyle", BrushStyleNames, 8};

// Size is marked as not stored because it is calculated from Height, which carries the same
// information without depending on the screen's resolution.
const TPropInfo FontProps[] = {
    QV_PROP_INT_ND(TFont, Charset).WithIdents(&CharsetMap),
    QV_PROP_INT_ND(TFont, Color).WithIdents(&ColorMap),
    QV_PROP_INT_ND(TFont, Height),
    QV_PROP_STR(TFont, Name),
    QV_PROP_INT(TFont, Orientation, 0),
    QV_PROP_ENUM(TFont, Pitch, &FontPitchInfo, fpDefault),
    QV_PROP_INT_ND(TFont, Size).WithStored([](TObject*) { return false; }),
    QV_PROP_SET(TFont, Style, &FontStyleInfo, 0),
    QV_PROP_ENUM(TFont, Quality, &FontQualityInfo, fqDefault),
};

const TPropInfo PenProps[] = {
    QV_PROP_INT(TPen, Color, clBlack).WithIdents(&ColorMap),
    QV_PROP_ENUM(TPen, Mode, &PenModeInfo, pmCopy),
    QV_PROP_ENUM(TPen, Style, &PenStyleInfo, psSolid),
    QV_PROP_INT(TPen, Width, 1),
};

// The defaults repeat what the constructor sets, clWhite and bsSolid, and have to change along
// with it.
const TPropInfo BrushProps[] = {
    QV_PROP_INT(TBrush, Color, clWhite).WithIdents(&ColorMap),
    QV_PROP_ENUM(TBrush, Style, &BrushStyleInfo, bsSolid),
};

}  // namespace

const TIdentMap* FontCharsetIdentMap() { return &CharsetMap; }

// ---- font --------------------------------------------------------------------

QV_CLASS_IMPL_PUBLISHED(TFont, TGraphicsObject, FontProps)

// Read at each call: a font made after the screen's resolution changed
// must take the new one.
Integer ScreenPixelsPerInch() { return qvGdi::ScreenPixelsPerInch(); }

// One memory DC, made at the first call and kept for the life of the program. Callers share it and
// must not delete it.
HDC ScreenDC() {
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

// A new font takes a reference to the shared default resource, so no GDI font is made until Handle
// is called. The colour stays in the object because an HFONT has none.
TFont::TFont() : FColor(clWindowText), FPixelsPerInch(ScreenPixelsPerInch()) {
  TGraphicsResource data;
  data.Kind = rkFont;
  FResource = Acquire(data);
}

TFont::~TFont() = default;

// The common body of the setters. It first tries the new value on a copy and returns from the
// setter when the key stays equal, so no events fire for nothing. Changing must come before
// Modify: a canvas then takes the old handle out of its DC before Modify can delete it. Changed
// follows once the new resource is in place.
#define QV_FONT_SETTER(Field, Value)                                   \
  do {                                                                 \
    TGraphicsResource probe = *FResource;                              \
    probe.Adopted = false;                                             \
    probe.Field = Value;                                               \
    if (KeyOf(probe) == FResource->Key) return;                        \
    Changing();                                                        \
    Modify(FResource, [&](TGraphicsResource& d) { d.Field = Value; }); \
    Changed();                                                         \
  } while (0)

void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (f == this) return;
    // Equal resource and colour mean equal fonts, so no event is sent.
    if (f->FResource == FResource && f->FColor == FColor) return;
    Changing();
    // Both fonts now use one resource. A later setter on either gives that font another resource
    // and leaves this one alone.
    Share(FResource, f->FResource);
    FColor = f->FColor;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

// Makes the GDI font at the first call and keeps it in the resource, so each font that shares the
// resource gets the same handle. The resource still owns it; callers must not delete it.
HFONT TFont::Handle() {
  std::lock_guard<std::mutex> g(ResourceLock());
  if (!FResource->Handle) {
    LOGFONTW lf;
    GetLogFont(lf);
    FResource->Handle = CreateFontIndirectW(&lf);
  }
  return static_cast<HFONT>(FResource->Handle);
}

void TFont::GetLogFont(LOGFONTW& lf) const {
  const TGraphicsResource& r = *FResource;
  // Clearing the structure also supplies the zero that ends the face name.
  lf = LOGFONTW{};
  lf.lfHeight = r.Height;
  // Windows counts both angles in tenths of a degree: 900 means text running straight up.
  lf.lfEscapement = r.Orientation;
  lf.lfOrientation = r.Orientation;
  lf.lfWeight = r.Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = r.Style.Contains(fsItalic);
  lf.lfUnderline = r.Style.Contains(fsUnderline);
  lf.lfStrikeOut = r.Style.Contains(fsStrikeOut);
  lf.lfCharSet = r.Charset;
  // Rotated text asks for TrueType fonts, because raster fonts cannot be turned to any angle.
  lf.lfOutPrecision = r.Orientation ? OUT_TT_ONLY_PRECIS : OUT_DEFAULT_PRECIS;
  // A plain cast is enough because the enum has the order of the Windows quality constants, from 0
  // for default to 6 for natural ClearType.
  lf.lfQuality = BYTE(r.Quality);
  lf.lfPitchAndFamily = r.Pitch == fpVariable ? VARIABLE_PITCH : r.Pitch == fpFixed ? FIXED_PITCH : DEFAULT_PITCH;
  // A longer name is cut to 31 characters, which leaves the last place for the ending zero.
  const size_t n = std::min<size_t>(r.Name.size(), LF_FACESIZE - 1);
  std::memcpy(lf.lfFaceName, r.Name.data(), n * sizeof(char16_t));
}

// Takes over an existing GDI font and reads the properties back from it. The resource owns the
// handle afterwards and deletes it with the last reference. Null, or a handle that cannot be read,
// changes nothing.
void TFont::SetHandle(HFONT Value) {
  LOGFONTW lf{};
  if (!Value || GetObjectW(Value, sizeof lf, &lf) == 0) return;
  Changing();
  TGraphicsResource data;
  data.Kind = rkFont;
  data.Height = lf.lfHeight;
  data.Orientation = lf.lfEscapement;
  // Weights of 700 and more count as bold, so a semibold font of 600 reads as normal.
  if (lf.lfWeight >= FW_BOLD) data.Style.Include(fsBold);
  if (lf.lfItalic) data.Style.Include(fsItalic);
  if (lf.lfUnderline) data.Style.Include(fsUnderline);
  if (lf.lfStrikeOut) data.Style.Include(fsStrikeOut);
  data.Charset = lf.lfCharSet;
  // A quality number beyond the enum's last value falls back to the default.
  data.Quality = TFontQuality(lf.lfQuality <= fqClearTypeNatural ? lf.lfQuality : 0);
  // The low two bits hold the pitch; the higher ones hold the font family, which is not kept.
  const BYTE pitch = lf.lfPitchAndFamily & 3;
  data.Pitch = pitch == VARIABLE_PITCH ? fpVariable : pitch == FIXED_PITCH ? fpFixed : fpDefault;
  // The name ends at the first zero or, without one, at the end of the array.
  data.Name.assign(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
  data.Handle = Value;
  data.Adopted = true;
  // The new reference comes before the old is released: if this font already holds the same
  // handle, the count goes from 1 to 2 and back instead of reaching zero and deleting the font.
  TGraphicsResource* fresh = Acquire(data);
  Release(FResource);
  FResource = fresh;
  Changed();
}

// No resource is exchanged here. The events make a canvas drop its font state, so the new text
// colour is set the next time the font is selected.
void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  Changing();
  FColor = Value;
  Changed();
}

Integer TFont::Height() const { return FResource->Height; }
void TFont::SetHeight(Integer Value) { QV_FONT_SETTER(Height, Value); }
// Converts height to points, 72 to the inch. At 96 pixels per inch a Height of -11 gives 8,
// because MulDiv rounds 8.25 to the nearest integer. A positive Height gives a negative Size.
Integer TFont::Size() const { return -MulDiv(FResource->Height, 72, FPixelsPerInch); }
// The inverse of Size: 8 points at 96 pixels per inch is 10.67, rounded to 11 and stored as -11.
// The minus sign tells Windows to measure the characters without the internal leading.
void TFont::SetSize(Integer Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }
String TFont::Name() const { return FResource->Name; }
void TFont::SetName(const String& Value) {
  // An empty name is ignored and the font keeps its face.
  if (Value.empty()) return;
  QV_FONT_SETTER(Name, Value);
}
TFontStyles TFont::Style() const { return FResource->Style; }
void TFont::SetStyle(TFontStyles Value) { QV_FONT_SETTER(Style, Value); }
TFontPitch TFont::Pitch() const { return FResource->Pitch; }
void TFont::SetPitch(TFontPitch Value) { QV_FONT_SETTER(Pitch, Value); }
TFontCharset TFont::Charset() const { return FResource->Charset; }
void TFont::SetCharset(TFontCharset Value) { QV_FONT_SETTER(Charset, Value); }
Integer TFont::Orientation() const { return FResource->Orientation; }
void TFont::SetOrientation(Integer Value) { QV_FONT_SETTER(Orientation, Value); }
TFontQuality TFont::Quality() const { return FResource->Quality; }
void TFont::SetQuality(TFontQuality Value) { QV_FONT_SETTER(Quality, Value); }

// The pen and brush setters share the font's pattern.
#define QV_OBJ_SETTER(Field, Value) QV_FONT_SETTER(Field, Value)

// ---- pen ---------------------------------------------------------------------

QV_CLASS_IMPL_PUBLISHED(TPen, TGraphicsObject, PenProps)

TPen::TPen() {
  // The field defaults of the resource, black, width 1 and solid, are already the default pen.
  TGraphicsResource data;
  data.Kind = rkPen;
  FResource = Acquire(data);
}

TPen::~TPen() = default;

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    // The mode lies outside the resource and has to be compared too; two pens may share a resource
    // and still combine with the background differently.
    if (p == this || (p->FResource == FResource && p->FMode == FMode)) return;
    Changing();
    Share(FResource, p->FResource);
    FMode = p->FMode;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

// Makes the pen at first use, under the same lock as the other handles. System colours are
// resolved at this moment, so the handle keeps the colour that was current then.
HPEN TPen::Handle() {
  std::lock_guard<std::mutex> g(ResourceLock());
  if (!FResource->Handle) {
    // Indexed by TPenStyle, in the order of PenStyleNames. psUserStyle has no simple pen and is
    // drawn solid.
    static const int styles[] = {PS_SOLID, PS_DASH,        PS_DOT,   PS_DASHDOT,  PS_DASHDOTDOT,
                                 PS_NULL,  PS_INSIDEFRAME, PS_SOLID, PS_ALTERNATE};
    FResource->Handle = CreatePen(styles[FResource->PenStyle], FResource->Width, ColorToRGB(FResource->Color));
  }
  return static_cast<HPEN>(FResource->Handle);
}

// Adopts an existing pen in the same way as TFont::SetHandle: the resource owns it from now on,
// and null or a handle that cannot be read is ignored.
void TPen::SetHandle(HPEN Value) {
  LOGPEN lp{};
  if (!Value || GetObjectW(Value, sizeof lp, &lp) == 0) return;
  Changing();
  TGraphicsResource data;
  data.Kind = rkPen;
  data.Color = TColor(lp.lopnColor & 0xFFFFFF);
  data.Width = lp.lopnWidth.X;
  const UINT st = lp.lopnStyle & PS_STYLE_MASK;
  // The styles up to PS_INSIDEFRAME have the same numbers as the enum, so they can be cast.
  // Others, apart from PS_ALTERNATE, are reported as solid.
  data.PenStyle = st <= PS_INSIDEFRAME ? TPenStyle(st) : st == PS_ALTERNATE ? psAlternate : psSolid;
  data.Handle = Value;
  data.Adopted = true;
  TGraphicsResource* fresh = Acquire(data);
  Release(FResource);
  FResource = fresh;
  Changed();
}

TColor TPen::Color() const { return FResource->Color; }
void TPen::SetColor(TColor Value) { QV_OBJ_SETTER(Color, Value); }
TPenStyle TPen::Style() const { return FResource->PenStyle; }
void TPen::SetStyle(TPenStyle Value) { QV_OBJ_SETTER(PenStyle, Value); }
Integer TPen::Width() const { return FResource->Width; }
void TPen::SetWidth(Integer Value) {
  // A negative width is ignored; 0 is let through, and GDI draws it one pixel wide.
  if (Value < 0) return;
  QV_OBJ_SETTER(Width, Value);
}
// The mode is a setting of the DC, not of the pen. It is kept in the object and applied by
// TCanvas::CreatePen when the pen is next selected.
void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  Changing();
  FMode = Value;
  Changed();
}

// ---- brush -------------------------------------------------------------------

QV_CLASS_IMPL_PUBLISHED(TBrush, TGraphicsObject, BrushProps)

TBrush::TBrush() {
  TGraphicsResource data;
  data.Kind = rkBrush;
  // The resource's own default colour is black, which suits pens; a new brush is white.
  data.Color = clWhite;
  FResource = Acquire(data);
}

TBrush::~TBrush() = default;

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    // A brush has no state outside its resource, so comparing the pointers is enough.
    if (b == this || b->FResource == FResource) return;
    Changing();
    Share(FResource, b->FResource);
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

HBRUSH TBrush::Handle() {
  std::lock_guard<std::mutex> g(ResourceLock());
  if (!FResource->Handle) {
    // The bitmap is tested first because it overrides style and colour. After solid and clear only
    // hatches remain, and their order matches the Windows constants: bsCross is 6, less 2 for
    // bsHorizontal gives 4, which is HS_CROSS.
    const TGraphicsResource& r = *FResource;
    if (r.Bitmap)
      FResource->Handle = CreatePatternBrush(r.Bitmap->Handle());
    else if (r.BrushStyle == bsSolid)
      FResource->Handle = CreateSolidBrush(ColorToRGB(r.Color));
    else if (r.BrushStyle == bsClear) {
      const LOGBRUSH lb{BS_NULL, 0, 0};
      FResource->Handle = CreateBrushIndirect(&lb);
    } else
      FResource->Handle = CreateHatchBrush(Integer(r.BrushStyle) - Integer(bsHorizontal), ColorToRGB(r.Color));
  }
  return static_cast<HBRUSH>(FResource->Handle);
}

// Adopts an existing brush and describes it as well as the enum allows. Styles that are neither
// null nor a known hatch read as bsSolid, yet the adopted handle itself still paints as before.
void TBrush::SetHandle(HBRUSH Value) {
  LOGBRUSH lb{};
  if (!Value || GetObjectW(Value, sizeof lb, &lb) == 0) return;
  Changing();
  TGraphicsResource data;
  data.Kind = rkBrush;
  data.Color = TColor(lb.lbColor & 0xFFFFFF);
  if (lb.lbStyle == BS_NULL)
    data.BrushStyle = bsClear;
  else if (lb.lbStyle == BS_HATCHED && lb.lbHatch <= uintptr_t(HS_DIAGCROSS))
    data.BrushStyle = TBrushStyle(Integer(bsHorizontal) + Integer(lb.lbHatch));
  else
    data.BrushStyle = bsSolid;
  data.Handle = Value;
  data.Adopted = true;
  TGraphicsResource* fresh = Acquire(data);
  Release(FResource);
  FResource = fresh;
  Changed();
}

TColor TBrush::Color() const { return FResource->Color; }
// Setting a colour on a clear brush also makes it solid, since a clear brush would show no colour.
// The probe applies the same rule as the change below; the two must stay alike, or the test for
// "no change" would compare something other than what is stored.
void TBrush::SetColor(TColor Value) {
  TGraphicsResource probe = *FResource;
  probe.Adopted = false;
  probe.Color = Value;
  if (probe.BrushStyle == bsClear) probe.BrushStyle = bsSolid;
  if (KeyOf(probe) == FResource->Key) return;
  Changing();
  Modify(FResource, [&](TGraphicsResource& d) {
    d.Color = Value;
    if (d.BrushStyle == bsClear) d.BrushStyle = bsSolid;
  });
  Changed();
}
TBrushStyle TBrush::Style() const { return FResource->BrushStyle; }
// Choosing a style also drops the pattern bitmap, which would otherwise take precedence in Handle.
// Probe and change have to make the same two edits.
void TBrush::SetStyle(TBrushStyle Value) {
  TGraphicsResource probe = *FResource;
  probe.Adopted = false;
  probe.BrushStyle = Value;
  probe.Bitmap = nullptr;
  if (KeyOf(probe) == FResource->Key) return;
  Changing();
  Modify(FResource, [&](TGraphicsResource& d) {
    d.BrushStyle = Value;
    d.Bitmap = nullptr;
  });
  Changed();
}
TBitmap* TBrush::Bitmap() const { return FResource->Bitmap; }
// Unlike the other setters, it fires its events without comparing first, because the bitmap's
// pixels may differ while its pointer is the same. With null the brush goes back to a shared
// resource of its present colour and style.
void TBrush::SetBitmap(TBitmap* Value) {
  Changing();
  TGraphicsResource data = *FResource;
  data.Adopted = false;
  // The copied handle belongs to the old resource and must not be carried into the new one.
  data.Handle = nullptr;
  data.Bitmap = Value;
  if (Value) {
    // The pattern is copied now; the resource is this brush's own, so that a
    // later change of the bitmap's pixels does not alter other brushes.
    data.Handle = CreatePatternBrush(Value->Handle());
    // Marking the handle as adopted puts it into the key, which is what keeps this resource apart
    // from others that name the same bitmap.
    data.Adopted = true;
  }
  TGraphicsResource* fresh = Acquire(data);
  Release(FResource);
  FResource = fresh;
  Changed();
}

// ---- canvas ------------------------------------------------------------------

struct TCanvas::TLock {
  // Recursive, so a thread that holds the canvas may lock it again; each Lock needs its own
  // Unlock.
  std::recursive_mutex M;
};

QV_CLASS_IMPL(TCanvas, TPersistent)

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()),
      FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>()),
      FCopyMode(TCopyMode(SRCCOPY)),
      FLock(std::make_unique<TLock>()) {
  // OnChanging is the event that matters most here: it comes before the old GDI object is
  // released, while the canvas can still deselect it. OnChange clears the state again, in case the
  // object was selected between the two events.
  FFont->OnChange = TNotifyEvent(this, &TCanvas::FontChanged);
  FPen->OnChange = TNotifyEvent(this, &TCanvas::PenChanged);
  FBrush->OnChange = TNotifyEvent(this, &TCanvas::BrushChanged);
  FFont->OnChanging = TNotifyEvent(this, &TCanvas::ObjectChanging);
  FPen->OnChanging = TNotifyEvent(this, &TCanvas::ObjectChanging);
  FBrush->OnChanging = TNotifyEvent(this, &TCanvas::ObjectChanging);
}

TCanvas::~TCanvas() {
  // A descendant that owns its DC frees it in its own destructor; here the
  // objects are only deselected from whatever DC is left.
  DeselectHandles();
}

HDC TCanvas::Handle() {
  // Callers draw and measure on the DC directly, so it carries the canvas's
  // font, pen and brush.
  RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
  return FHandle;
}

// Attaches a DC or, with null, detaches the present one. The DC is not deleted here; that is left
// to whoever made it. The setter returns at once for the handle it already has.
void TCanvas::SetHandle(HDC Value) {
  if (FHandle == Value) return;
  if (FHandle) {
    // The canvas's objects are taken out before the DC is given up; otherwise it would go on
    // holding handles that may later be deleted.
    DeselectHandles();
    TPoint p;
    // The pen position lives in the DC, so it is saved here and set again in the next one.
    if (GetCurrentPositionEx(FHandle, &p)) FPenPos = p;
    FHandle = nullptr;
    FState.Exclude(csHandleValid);
  }
  if (Value) {
    FState.Include(csHandleValid);
    FHandle = Value;
    MoveToEx(FHandle, FPenPos.X, FPenPos.Y, nullptr);
  }
}

// The next drawing call finds the objects marked as not valid and selects them again, together
// with colours and modes.
void TCanvas::Refresh() { DeselectHandles(); }

void TCanvas::DeselectHandles() {
  if (!FHandle) return;
  if (FState.Contains(csFontValid) || FState.Contains(csPenValid) || FState.Contains(csBrushValid)) {
    // Stock objects take the places of the canvas's own. They belong to the system, so it does no
    // harm to leave them selected.
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
    SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
    // Only the three object flags are cleared; the handle itself stays valid.
    FState -= TCanvasState{csFontValid, csPenValid, csBrushValid};
  }
}

void TCanvas::Lock() {
  FLock->M.lock();
  // The count is changed only while the mutex is held, here and in TryLock and Unlock.
  ++FLockCount;
}

// Returns false at once when another thread holds the canvas; the count then stays as it was.
bool TCanvas::TryLock() {
  if (!FLock->M.try_lock()) return false;
  ++FLockCount;
  return true;
}

void TCanvas::Unlock() {
  // An Unlock without a matching Lock is ignored instead of releasing a mutex that is not held.
  if (FLockCount <= 0) return;
  --FLockCount;
  FLock->M.unlock();
}

void TCanvas::Changing() { OnChanging(this); }
void TCanvas::Changed() { OnChange(this); }

// Brings the DC to the state a caller needs and does only the missing part: with handle and pen
// valid, a request for handle, pen and brush selects just the brush. The handle has to come first,
// since the other steps select into it.
void TCanvas::RequiredState(TCanvasState ReqState) {
  const TCanvasState needed = ReqState - FState;
  if (needed.Empty()) return;
  if (needed.Contains(csHandleValid)) {
    // A descendant's CreateHandle attaches the DC through SetHandle. If it returns without one,
    // the canvas cannot be drawn on and the exception says so.
    CreateHandle();
    if (!FHandle) throw EInvalidOperation(u"Canvas does not allow drawing");
    FState.Include(csHandleValid);
  }
  if (needed.Contains(csFontValid)) CreateFont();
  if (needed.Contains(csPenValid)) CreatePen();
  if (needed.Contains(csBrushValid)) CreateBrush();
}

void TCanvas::CreateFont() {
  SelectObject(FHandle, FFont->Handle());
  // The text colour belongs to the DC, so it is set each time the font is selected.
  SetTextColor(FHandle, ColorToRGB(FFont->Color()));
  FState.Include(csFontValid);
}

void TCanvas::CreatePen() {
  SelectObject(FHandle, FPen->Handle());
  // The pen's mode is set with the pen, because GDI keeps it in the DC.
  SetROP2(FHandle, PenModeToRop2(FPen->Mode()));
  FState.Include(csPenValid);
}

void TCanvas::CreateBrush() {
  SelectObject(FHandle, FBrush->Handle());
  // Hatches draw their gaps in the inverse colour, but transparently.
  if (FBrush->Style() == bsSolid) {
    // The background colour and mode also serve text and the gaps of dashed lines, so a solid
    // brush fills those with its colour.
    SetBkColor(FHandle, ColorToRGB(FBrush->Color()));
    SetBkMode(FHandle, OPAQUE);
  } else {
    // The inverse is taken over 24 bits: red, 0x0000FF, gives 0xFFFF00. The mask removes the top
    // byte, which is not part of an RGB colour.
    SetBkColor(FHandle, ~ColorToRGB(FBrush->Color()) & 0xFFFFFF);
    SetBkMode(FHandle, TRANSPARENT);
  }
  FState.Include(csBrushValid);
}

void TCanvas::ObjectChanging(TObject* Sender) {
  // The old object may be freed by the change: take it out of the DC first.
  if (!FHandle) return;
  // Only an object that is selected at present is replaced by a stock one. Clearing its flag makes
  // RequiredState select the new object before the next drawing.
  if (Sender == FFont.get() && FState.Contains(csFontValid)) {
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
    FState.Exclude(csFontValid);
  } else if (Sender == FPen.get() && FState.Contains(csPenValid)) {
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
    FState.Exclude(csPenValid);
  } else if (Sender == FBrush.get() && FState.Contains(csBrushValid)) {
    SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
    FState.Exclude(csBrushValid);
  }
}

// Runs the same step as before the change; it does nothing when the flag is already clear.
void TCanvas::FontChanged(TObject*) { ObjectChanging(FFont.get()); }
void TCanvas::PenChanged(TObject*) { ObjectChanging(FPen.get()); }
void TCanvas::BrushChanged(TObject*) { ObjectChanging(FBrush.get()); }

TPoint TCanvas::PenPos() {
  // Without a DC the remembered position is the answer; with one, the DC's own position counts.
  if (!FHandle) return FPenPos;
  TPoint p;
  GetCurrentPositionEx(FHandle, &p);
  return p;
}

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  TRect r;
  GetClipBox(FHandle, &r);
  return r;
}

TColor TCanvas::Pixels(Integer X, Integer Y) {
  RequiredState({csHandleValid});
  // For a point outside the clip region GetPixel gives CLR_INVALID, which becomes -1 as a TColor.
  return TColor(GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor Value) {
  Changing();
  RequiredState({csHandleValid, csPenValid});
  SetPixel(FHandle, X, Y, ColorToRGB(Value));
  Changed();
}

// The frame around a GDI drawing call: announce the change, prepare the DC, draw, report. The
// state is asked for after Changing, because a handler may alter the font, pen or brush. Changed
// is what lets a bitmap learn that its canvas was drawn on.
#define QV_DRAW(State, Call) \
  do {                       \
    Changing();              \
    RequiredState(State);    \
    Call;                    \
    Changed();               \
  } while (0)

namespace {
// What an outlined and filled shape needs: the pen for the edge, the brush for the inside.
const TCanvasState PenBrush{csHandleValid, csPenValid, csBrushValid};
}

void TCanvas::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  QV_DRAW(PenBrush, ::Arc(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}
void TCanvas::Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  QV_DRAW(PenBrush, ::Chord(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}
void TCanvas::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  QV_DRAW(PenBrush, ::Pie(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}
void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  QV_DRAW(PenBrush, ::Ellipse(FHandle, X1, Y1, X2, Y2));
}
void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  QV_DRAW(PenBrush, ::Rectangle(FHandle, X1, Y1, X2, Y2));
}
void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  QV_DRAW(PenBrush, ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3));
}
// Moves the DC's position without drawing, so no change events are sent. LineTo starts from this
// point.
void TCanvas::MoveTo(Integer X, Integer Y) {
  RequiredState({csHandleValid});
  MoveToEx(FHandle, X, Y, nullptr);
}
void TCanvas::LineTo(Integer X, Integer Y) {
  // The brush is needed too, because it sets the background colour and mode that decide how the
  // gaps of a dashed pen look.
  QV_DRAW(TCanvasState({csHandleValid, csPenValid, csBrushValid}), ::LineTo(FHandle, X, Y));
}
void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  // An empty list draws nothing and sends no events.
  if (Points.empty()) return;
  QV_DRAW(PenBrush, ::Polygon(FHandle, Points.data(), Integer(Points.size())));
}
void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  QV_DRAW(PenBrush, ::Polyline(FHandle, Points.data(), Integer(Points.size())));
}
void TCanvas::FillRect(const TRect& Rect) {
  // The brush is passed to GDI directly, but it is also made valid so that the DC has the matching
  // background colour.
  QV_DRAW(TCanvasState({csHandleValid, csBrushValid}), ::FillRect(FHandle, &Rect, FBrush->Handle()));
}
void TCanvas::FrameRect(const TRect& Rect) {
  QV_DRAW(TCanvasState({csHandleValid, csBrushValid}), ::FrameRect(FHandle, &Rect, FBrush->Handle()));
}
void TCanvas::DrawFocusRect(const TRect& Rect) {
  QV_DRAW(TCanvasState({csHandleValid, csBrushValid}), ::DrawFocusRect(FHandle, &Rect));
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (!Canvas) return;
  Changing();
  // When a monochrome source is copied to a colour target, GDI takes the target's text and
  // background colours for its two values, so font and brush have to be in place.
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // In the other direction, colour to monochrome, the source's background colour decides what
  // becomes white; that colour comes from the source canvas's brush.
  Canvas->RequiredState({csHandleValid, csBrushValid});
  StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->FHandle, Source.Left, Source.Top,
             Source.Width(), Source.Height(), DWORD(FCopyMode));
  Changed();
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap || Bitmap->Empty()) return;
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  const Integer w = Source.Width(), h = Source.Height();
  // A mask, white where the source has Color, picks the brush; the source
  // shows everywhere else.
  HDC src = Bitmap->Canvas()->Handle();
  HDC maskDC = CreateCompatibleDC(nullptr);
  // A monochrome bitmap the size of the source rectangle, at least one pixel each way so that the
  // bitmap is never asked for with a zero side.
  HBITMAP mask = CreateBitmap(std::max(w, 1), std::max(h, 1), 1, 1, nullptr);
  HGDIOBJ oldMask = SelectObject(maskDC, mask);
  // When GDI copies colour to monochrome, pixels equal to the source DC's background colour become
  // white and others black. That copy is what makes the mask.
  const COLORREF oldBk = SetBkColor(src, ColorToRGB(Color));
  BitBlt(maskDC, 0, 0, w, h, src, Source.Left, Source.Top, SRCCOPY);
  SetBkColor(src, oldBk);
  StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), src, Source.Left, Source.Top, w, h, SRCCOPY);
  // Black and white are set so that the mask expands to pure 0 and 0xFFFFFF on the target,
  // whatever the canvas's font and brush colours are.
  const COLORREF oldText = SetTextColor(FHandle, 0);
  const COLORREF oldDestBk = SetBkColor(FHandle, 0xFFFFFF);
  StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), maskDC, 0, 0, w, h, 0x00E20746);
  // The colours are put back because the canvas's state flags still say that they match the font
  // and brush.
  SetTextColor(FHandle, oldText);
  SetBkColor(FHandle, oldDestBk);
  // The mask must leave its DC before it can be deleted.
  SelectObject(maskDC, oldMask);
  DeleteObject(mask);
  DeleteDC(maskDC);
  Changed();
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  // A missing or empty graphic is skipped before any event is sent.
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  // Monochrome pictures draw black on white.
  const COLORREF bk = SetBkColor(FHandle, 0xFFFFFF);
  const COLORREF fg = SetTextColor(FHandle, 0);
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
  SetBkColor(FHandle, bk);
  SetTextColor(FHandle, fg);
  Changed();
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic, Byte Opacity) {
  if (!Graphic || Graphic->Empty()) return;
  // Full opacity takes the plain path, which needs no blending, and zero opacity draws nothing and
  // reports no change.
  if (Opacity == 255) return Draw(X, Y, Graphic);
  if (Opacity == 0) return;
  Changing();
  RequiredState({csHandleValid});
  Graphic->DrawTransparent(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()), Opacity);
  Changed();
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  const COLORREF bk = SetBkColor(FHandle, 0xFFFFFF);
  const COLORREF fg = SetTextColor(FHandle, 0);
  Graphic->Draw(this, Rect);
  SetBkColor(FHandle, bk);
  SetTextColor(FHandle, fg);
  Changed();
}

void TCanvas::TextOut(Integer X, Integer Y, const String& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ExtTextOutW(FHandle, X, Y, UINT(FTextFlags), nullptr, Text.c_str(), UINT(Text.size()), nullptr);
  // GDI's text output does not move the pen position by default, so it is moved here by the text's
  // width: text 40 wide drawn at X 10 leaves the position at 50, on the same Y.
  SIZE sz{};
  GetTextExtentPoint32W(FHandle, Text.c_str(), Integer(Text.size()), &sz);
  MoveToEx(FHandle, X + sz.cx, Y, nullptr);
  Changed();
}

void TCanvas::TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT options = ETO_CLIPPED | UINT(FTextFlags);
  // Unless the brush is clear, the whole rectangle is filled with the background colour before the
  // text is drawn, so old text disappears beneath it.
  if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutW(FHandle, X, Y, options, &Rect, Text.c_str(), UINT(Text.size()), nullptr);
  Changed();
}

void TCanvas::TextRect(TRect& Rect, String& Text, TTextFormat TextFormat) {
  // Indexed by TTextFormats, so the order must follow that enum. DT_LEFT and DT_TOP are zero in
  // Windows and add no bit.
  static const UINT flags[] = {DT_BOTTOM,        DT_CALCRECT,   DT_CENTER,          DT_EDITCONTROL, DT_END_ELLIPSIS,
                               DT_PATH_ELLIPSIS, DT_EXPANDTABS, DT_EXTERNALLEADING, DT_LEFT,        DT_MODIFYSTRING,
                               DT_NOCLIP,        DT_NOPREFIX,   DT_RIGHT,           DT_RTLREADING,  DT_SINGLELINE,
                               DT_TOP,           DT_VCENTER,    DT_WORDBREAK};
  UINT format = 0;
  // Joins the flag of each member of the set into one number for DrawTextW.
  TextFormat.ForEach([&](TTextFormats f) { format |= flags[f]; });
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // SetBkMode returns the former mode, which is 1 or 2, so 0 can serve as "not changed" when the
  // mode is restored below.
  const int oldMode = FBrush->Style() == bsClear ? SetBkMode(FHandle, TRANSPARENT) : 0;
  if (format & DT_MODIFYSTRING) {
    // Room for the ellipsis the shortened text may gain.
    std::u16string buf = Text;
    buf.resize(Text.size() + 4, u'\0');
    // The length passed is that of the text without the spare room. Rect is handed over by
    // address: with DT_CALCRECT Windows writes the measured size into the caller's rectangle.
    DrawTextW(FHandle, buf.data(), Integer(Text.size()), &Rect, format);
    // Takes the text up to the first zero, which also drops the unused spare characters.
    Text.assign(buf.c_str());
  } else {
    DrawTextW(FHandle, Text.c_str(), Integer(Text.size()), &Rect, format);
  }
  if (oldMode) SetBkMode(FHandle, oldMode);
  Changed();
}

TSize TCanvas::TextExtent(const String& Text) {
  RequiredState({csHandleValid, csFontValid});
  SIZE sz{};
  // A failed measurement is reported as size zero.
  if (!GetTextExtentPoint32W(FHandle, Text.c_str(), Integer(Text.size()), &sz)) return TSize{};
  return sz;
}

// ---- graphic -----------------------------------------------------------------

QV_CLASS_INFO_CODE TClass TGraphic::StaticClass() {
  static const TClassInfo info(u"TGraphic", TInterfacedPersistent::StaticClass(), nullptr);
  return &info;
}

// Sets the two sides one after the other, so a descendant that does not override it may report two
// changes.
void TGraphic::SetSize(Integer AWidth, Integer AHeight) {
  SetWidth(AWidth);
  SetHeight(AHeight);
}

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed(this);
}

// True goes through Changed and fires the event; false only clears the flag, without telling
// anyone.
void TGraphic::SetModified(bool Value) {
  if (Value)
    Changed(this);
  else
    FModified = false;
}

// The one place that marks the graphic as modified. Descendants that override it must call it, or
// OnChange stays silent.
void TGraphic::Changed(TObject*) {
  FModified = true;
  OnChange(this);
}

void TGraphic::LoadFromFile(const String& FileName) {
  // Others may read the file during the load but not write to it.
  TFileStream s(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&s);
}

void TGraphic::SaveToFile(const String& FileName) {
  TFileStream s(FileName, fmCreate);
  SaveToStream(&s);
}

void TGraphic::LoadFromResourceName(HMODULE Instance, const String& ResName) {
  // Expects the picture as raw data in the resource, in the same form as a file; TBitmap and TIcon
  // override this for their own resource types.
  TResourceStream s(Instance, ResName, RT_RCDATA);
  LoadFromStream(&s);
}

// Any graphic can reach the clipboard as a bitmap: it is drawn on one, and the bitmap hands out a
// handle that the caller then owns.
void TGraphic::SaveToClipboardFormat(Word& AFormat, uintptr_t& AData, HPALETTE& APalette) {
  TBitmap rendered;
  rendered.SetSize(Width(), Height());
  rendered.Canvas()->Draw(0, 0, this);
  rendered.SaveToClipboardFormat(AFormat, AData, APalette);
}

void TGraphic::DefineProperties(TFiler* Filer) {
  bool hasData = !Empty();
  // When there is an ancestor to compare with, the data is written only if it differs from the
  // ancestor's picture.
  if (auto* a = dynamic_cast<TGraphic*>(Filer->Ancestor())) hasData = !Equals(a);
  Filer->DefineBinaryProperty(u"Data", TStreamProc([this](TStream* s) { ReadData(s); }),
                              TStreamProc([this](TStream* s) { WriteData(s); }), hasData);
}

void TGraphic::ReadData(TStream* Stream) { LoadFromStream(Stream); }
void TGraphic::WriteData(TStream* Stream) { SaveToStream(Stream); }

// Compares what both graphics would save, so equality here means the same class and the same
// bytes. Two empty graphics of one class are equal without saving.
bool TGraphic::Equals(TGraphic* Graphic) {
  if (!Graphic || Graphic->ClassType() != ClassType()) return false;
  if (Empty() || Graphic->Empty()) return Empty() && Graphic->Empty();
  TMemoryStream a, b;
  SaveToStream(&a);
  Graphic->SaveToStream(&b);
  return a.Size() == b.Size() && std::memcmp(a.Memory(), b.Memory(), size_t(a.Size())) == 0;
}

void TGraphic::DrawTransparent(TCanvas* ACanvas, const TRect& Rect, Byte Opacity) {
  // The graphic drawn over a copy of what is there, then blended back.
  const Integer w = Rect.Width(), h = Rect.Height();
  if (w <= 0 || h <= 0) return;
  // Because the copy starts with the target's own pixels, the places that the graphic leaves
  // untouched blend with themselves and stay as they were.
  TBitmap tmp;
  tmp.SetPixelFormat(pf32bit);
  tmp.SetSize(w, h);
  const TRect whole{0, 0, w, h};
  tmp.Canvas()->CopyRect(whole, ACanvas, Rect);
  tmp.Canvas()->StretchDraw(whole, this);
  // The last field is 0, so the copy's alpha bytes are ignored and only Opacity counts: 128 shows
  // about half of the graphic.
  BLENDFUNCTION bf{AC_SRC_OVER, 0, Opacity, 0};
  AlphaBlend(ACanvas->Handle(), Rect.Left, Rect.Top, w, h, tmp.Canvas()->Handle(), 0, 0, w, h, bf);
}

// ---- bitmap ------------------------------------------------------------------

QV_CLASS_IMPL(TBitmapCanvas, TCanvas)

TBitmapCanvas::~TBitmapCanvas() { FreeContext(); }

void TBitmapCanvas::FreeContext() {
  // Handle would create a DC when there is none, so HandleAllocated is asked first.
  HDC dc = HandleAllocated() ? Handle() : nullptr;
  if (!dc) return;
  // Detaching first deselects the canvas's font, pen and brush while the DC still exists.
  SetHandle(nullptr);
  // The DC's first bitmap is put back, so the picture's own handle is free to be deleted or
  // selected elsewhere.
  if (FOldBitmap) SelectObject(dc, FOldBitmap);
  FOldBitmap = nullptr;
  DeleteDC(dc);
}

// Called by RequiredState when the canvas has no DC. A bitmap in its dormant form is restored
// first, since there must be a handle to select.
void TBitmapCanvas::CreateHandle() {
  FBitmap->HandleNeeded();
  HDC dc = CreateCompatibleDC(nullptr);
  // Returning without a DC makes RequiredState raise its exception.
  if (!dc) return;
  // An empty bitmap has no handle; its canvas then keeps the DC's default bitmap, which is enough
  // for measuring text.
  if (FBitmap->FHandle) FOldBitmap = SelectObject(dc, FBitmap->FHandle);
  SetHandle(dc);
}

QV_CLASS_IMPL(TBitmap, TGraphic)

TBitmap::TBitmap() = default;

TBitmap::TBitmap(Integer AWidth, Integer AHeight) { SetSize(AWidth, AHeight); }

TBitmap::~TBitmap() {
  // The canvas goes first: while its DC holds the bitmap, DeleteObject would fail.
  FCanvas.reset();
  if (FHandle) DeleteObject(FHandle);
  if (FMaskHandle) DeleteObject(FMaskHandle);
}

void TBitmap::FreeContext() {
  if (FCanvas) FCanvas->FreeContext();
}

bool TBitmap::Empty() { return FWidth <= 0 || FHeight <= 0; }

// The canvas is made when first asked for and belongs to the bitmap. Its change event leads to the
// bitmap's Changed, so drawing drops the mask and marks the picture as modified.
TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TBitmapCanvas>(this);
    FCanvas->OnChange = TNotifyEvent([this](TObject*) { Changed(this); });
  }
  return FCanvas.get();
}

namespace {

// Formats of 15 and 16 bits both take 16 bits of storage; whatever is not listed counts as 32.
Integer BitsOf(TPixelFormat f) {
  switch (f) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
  }
}

// A DIB section (top row first) or a device bitmap of the format.
HBITMAP MakeBitmap(Integer w, Integer h, TPixelFormat f) {
  if (f == pfDevice) return CreateBitmap(w, h, 1, 32, nullptr);
  const Integer bpp = BitsOf(f);
  // Room for the header and a full table of 256 colours, whatever the format, so the copies below
  // fit.
  std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi->bmiHeader.biWidth = w;
  // A negative height asks Windows for rows stored from the top down.
  bi->bmiHeader.biHeight = -h;
  bi->bmiHeader.biPlanes = 1;
  bi->bmiHeader.biBitCount = WORD(bpp);
  bi->bmiHeader.biCompression = f == pf16bit ? BI_BITFIELDS : BI_RGB;
  if (f == pf16bit) {
    // Five bits of red, six of green and five of blue. Without these masks Windows would read
    // 16-bit pixels as 5-5-5, which is what pf15bit uses.
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(bi->bmiColors, masks, sizeof masks);
  } else if (bpp <= 8) {
    const auto table = qvGdi::DefaultColorTable(bpp);
    std::memcpy(bi->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
  }
  return CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
}

// Copies through two temporary DCs. Neither bitmap may be selected in another DC at the time,
// which is why callers free the canvas context first.
void CopyPixels(HBITMAP dest, HBITMAP src, Integer w, Integer h) {
  HDC d = CreateCompatibleDC(nullptr), s = CreateCompatibleDC(nullptr);
  HGDIOBJ od = SelectObject(d, dest), os = SelectObject(s, src);
  // A monochrome source takes its two colours from the target DC: black for 0 and white for 1.
  SetBkColor(d, 0xFFFFFF);
  SetTextColor(d, 0);
  BitBlt(d, 0, 0, w, h, s, 0, 0, SRCCOPY);
  SelectObject(d, od);
  SelectObject(s, os);
  DeleteDC(d);
  DeleteDC(s);
}

// Describes a handle that was made elsewhere: returns the pixel format and fills in the type and
// the size.
TPixelFormat FormatOfHandle(HBITMAP h, TBitmapHandleType& type, Integer& w, Integer& hgt) {
  DIBSECTION ds{};
  const int n = GetObjectW(h, sizeof ds, &ds);
  w = ds.dsBm.bmWidth;
  hgt = ds.dsBm.bmHeight;
  // GetObjectW fills the whole structure only for a DIB section; for a device bitmap it returns
  // the shorter length of a BITMAP.
  if (n == int(sizeof(DIBSECTION))) {
    type = bmDIB;
    // The height may be negative for rows stored top down; the size reported is the positive
    // value.
    hgt = ds.dsBmih.biHeight < 0 ? -ds.dsBmih.biHeight : ds.dsBmih.biHeight;
    switch (ds.dsBmih.biBitCount) {
      case 1: return pf1bit;
      case 4: return pf4bit;
      case 8: return pf8bit;
      // The green mask tells the two 16-bit layouts apart: 0x07E0 is six bits wide and means
      // 5-6-5. Anything else is taken as 5-5-5.
      case 16: return ds.dsBmih.biCompression == BI_BITFIELDS && ds.dsBitfields[1] == 0x07E0 ? pf16bit : pf15bit;
      case 24: return pf24bit;
      case 32: return pf32bit;
      default: return pfCustom;
    }
  }
  type = bmDDB;
  return ds.dsBm.bmBitsPixel == 1 ? pf1bit : pfDevice;
}

}  // namespace

// Replaces the image with a new one of the given size and format, with pixels taken from Copy if
// there is one. Copy stays the caller's to delete. Changed is not called here, so callers do that
// once they have finished.
void TBitmap::NewImage(Integer AWidth, Integer AHeight, TPixelFormat Format, HBITMAP Copy) {
  FreeContext();
  HBITMAP fresh = nullptr;
  if (AWidth > 0 && AHeight > 0) {
    // The new bitmap is made and filled before the old one is deleted; if Windows refuses it, the
    // exception leaves the old handle and fields in place.
    fresh = MakeBitmap(AWidth, AHeight, Format);
    if (!fresh) throw EOutOfResources(u"Out of system resources");
    if (Copy) CopyPixels(fresh, Copy, AWidth, AHeight);
  }
  if (FHandle) DeleteObject(FHandle);
  if (FMaskHandle) DeleteObject(FMaskHandle);
  FMaskHandle = nullptr;
  FDormantData.clear();
  FHandle = fresh;
  // With one side at zero there is no handle, but the other side is remembered: 100 by 0 keeps the
  // width 100, and setting the height later gives a real image.
  FWidth = fresh ? AWidth : std::max(AWidth, 0);
  FHeight = fresh ? AHeight : std::max(AHeight, 0);
  FPixelFormat = Format;
  FHandleType = Format == pfDevice ? bmDDB : bmDIB;
}

// Brings a dormant bitmap back, and does nothing when a handle exists or no bytes are kept.
// Methods that use FHandle call this first.
void TBitmap::HandleNeeded() {
  if (FHandle || FDormantData.empty()) return;
  std::string error;
  HBITMAP loaded = qvGdi::LoadBmp(FDormantData.data(), FDormantData.size(), error);
  FDormantData.clear();
  if (!loaded) return;
  // The decoded bitmap is copied into one of the remembered size and format, since the decoder's
  // own format may be another one, and is then deleted.
  NewImage(FWidth, FHeight, FPixelFormat, loaded);
  DeleteObject(loaded);
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // The same size is no change: the pixels stay and no event is sent.
  if (AWidth == FWidth && AHeight == FHeight) return;
  HandleNeeded();
  HBITMAP old = FHandle;
  // FHandle is emptied so that NewImage does not delete the old bitmap, which it still has to copy
  // from; this method deletes it afterwards.
  FHandle = nullptr;
  {
    // Should NewImage throw, the guard puts the old handle back and the bitmap keeps its picture.
    auto undo = ScopeFail([&] { FHandle = old; });
    NewImage(AWidth, AHeight, FPixelFormat, old);
  }
  if (old) DeleteObject(old);
  Changed(this);
}

TPixelFormat TBitmap::PixelFormat() { return FPixelFormat; }

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  // pfCustom describes a loaded bitmap and is not a format that can be made, so asking for it has
  // no effect.
  if (Value == pfCustom || Value == FPixelFormat) return;
  HandleNeeded();
  HBITMAP old = FHandle;
  FHandle = nullptr;
  NewImage(FWidth, FHeight, Value, old);
  if (old) DeleteObject(old);
  Changed(this);
}

// Switching monochrome off leads to a device bitmap, and only when the bitmap is monochrome at
// present; other formats stay as they are.
void TBitmap::SetMonochrome(bool Value) {
  if (Value)
    SetPixelFormat(pf1bit);
  else if (Monochrome())
    SetPixelFormat(pfDevice);
}

// A device-dependent bitmap has no fixed format to keep, so it becomes a DIB of 32 bits. The
// conversion itself is done by SetPixelFormat.
void TBitmap::SetHandleType(TBitmapHandleType Value) {
  if (Value == FHandleType) return;
  if (Value == bmDDB)
    SetPixelFormat(pfDevice);
  else
    SetPixelFormat(FPixelFormat == pfDevice ? pf32bit : FPixelFormat);
}

// Gives direct access to one row of pixels, counted from the top. The pointer is valid only while
// the current handle lives, so resizing or changing the format ends it. Writing through it fires
// no event; the caller has to report the change.
void* TBitmap::ScanLine(Integer Row) {
  if (Row < 0 || Row >= FHeight) throw EInvalidGraphicOperation(u"Scan line index out of range");
  HandleNeeded();
  // Only a DIB section has memory that can be addressed, so a device bitmap is converted first;
  // that conversion does send a change event.
  if (FHandleType != bmDIB) SetHandleType(bmDIB);
  // GDI may still hold drawing calls back in a batch. They have to be finished before the memory
  // is read or written directly.
  GdiFlush();
  DIBSECTION ds{};
  if (GetObjectW(FHandle, sizeof ds, &ds) != int(sizeof ds) || !ds.dsBm.bmBits)
    throw EInvalidGraphicOperation(u"Scan line index out of range");
  const Int64 stride = ds.dsBm.bmWidthBytes;
  // With rows stored from the bottom up the index is turned round: at a height of 10, row 0 is the
  // tenth row in memory.
  const Integer row = ds.dsBmih.biHeight < 0 ? Row : FHeight - 1 - Row;
  return static_cast<unsigned char*>(ds.dsBm.bmBits) + stride * row;
}

// The bitmap keeps ownership of the handle. It is null for an empty bitmap.
HBITMAP TBitmap::Handle() {
  HandleNeeded();
  return FHandle;
}

// Takes ownership of the given handle and reads size and format from it. Null empties the bitmap.
// Passing the handle it already has is ignored, so the bitmap does not delete its own image.
void TBitmap::SetHandle(HBITMAP Value) {
  if (Value == FHandle && Value) return;
  FreeContext();
  if (FHandle && FHandle != Value) DeleteObject(FHandle);
  if (FMaskHandle) DeleteObject(FMaskHandle);
  FMaskHandle = nullptr;
  FDormantData.clear();
  FHandle = Value;
  if (Value) {
    FPixelFormat = FormatOfHandle(Value, FHandleType, FWidth, FHeight);
  } else {
    FWidth = FHeight = 0;
  }
  Changed(this);
}

// Hands the image over to the caller, who must delete it, and leaves the bitmap empty. The context
// is freed first so that the handle is no longer selected anywhere.
HBITMAP TBitmap::ReleaseHandle() {
  HandleNeeded();
  FreeContext();
  HBITMAP h = FHandle;
  FHandle = nullptr;
  FWidth = FHeight = 0;
  return h;
}

// Builds a monochrome mask, white where the picture has its transparent colour and black
// elsewhere. The mask belongs to the bitmap and lasts until the next call or the next change, so
// callers must not keep or delete it.
HBITMAP TBitmap::MaskHandle() {
  if (FMaskHandle) {
    DeleteObject(FMaskHandle);
    FMaskHandle = nullptr;
  }
  if (Empty()) return nullptr;
  HDC src = Canvas()->Handle();
  FMaskHandle = CreateBitmap(FWidth, FHeight, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FMaskHandle);
  // The colour conversion in BitBlt turns pixels equal to the source's background colour white, so
  // the transparent colour is set there for the copy.
  const COLORREF bk = SetBkColor(src, ColorToRGB(TransparentColor()));
  BitBlt(dc, 0, 0, FWidth, FHeight, src, 0, 0, SRCCOPY);
  SetBkColor(src, bk);
  SelectObject(dc, old);
  DeleteDC(dc);
  return FMaskHandle;
}

// Trades the GDI handle for BMP bytes in memory, which saves GDI handles while the picture is not
// in use. Size and format stay known, and HandleNeeded reverses it. If the bytes cannot be
// written, the handle is kept.
void TBitmap::Dormant() {
  if (!FHandle) return;
  std::vector<unsigned char> bytes;
  if (!qvGdi::WriteBmp(FHandle, bytes, 0)) return;
  FreeContext();
  DeleteObject(FHandle);
  FHandle = nullptr;
  if (FMaskHandle) DeleteObject(FMaskHandle);
  FMaskHandle = nullptr;
  FDormantData = std::move(bytes);
}

// Gives back only the canvas's DC; the picture itself remains.
void TBitmap::FreeImage() { FreeContext(); }

TColor TBitmap::TransparentColor() {
  // clDefault means automatic: the colour of the bottom left pixel is used, and white for a
  // monochrome bitmap. An empty bitmap has no pixel to ask.
  if (FTransparentColor != clDefault) return FTransparentColor;
  if (Empty()) return clDefault;
  if (FPixelFormat == pf1bit) return clWhite;
  return Canvas()->Pixels(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  FTransparentColor = Value;
  // The mode follows the colour, so the two cannot contradict each other: clDefault means
  // automatic, any other value fixed.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed(this);
}

// Going to fixed mode freezes the colour that automatic mode finds at this moment; later changes
// of the corner pixel no longer matter.
void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  if (Value == tmAuto)
    SetTransparentColor(clDefault);
  else
    SetTransparentColor(TransparentColor());
}

void TBitmap::Changed(TObject* Sender) {
  // The mask was made from the old pixels or the old transparent colour, so it is thrown away with
  // each change.
  if (FMaskHandle) {
    DeleteObject(FMaskHandle);
    FMaskHandle = nullptr;
  }
  TGraphic::Changed(Sender);
}

void TBitmap::Assign(TPersistent* Source) {
  if (Source == this) return;
  if (!Source) {
    // Assigning nil empties the bitmap but keeps its pixel format.
    NewImage(0, 0, FPixelFormat, nullptr);
    Changed(this);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    // A dormant source has no handle to copy from and is restored first.
    b->HandleNeeded();
    // A bitmap is selected into one DC at a time: the copy needs it free.
    b->FreeContext();
    NewImage(b->FWidth, b->FHeight, b->FPixelFormat, b->FHandle);
    FAlphaFormat = b->FAlphaFormat;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    FTransparent = b->FTransparent;
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  HandleNeeded();
  if (Empty()) return;
  HDC dest = ACanvas->Handle();
  HDC src = Canvas()->Handle();
  // The transparent colour takes precedence; alpha is considered only for bitmaps without it.
  // Other bitmaps are copied with the canvas's copy mode.
  if (Transparent()) {
    TransparentBlt(dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, FWidth, FHeight,
                   ColorToRGB(TransparentColor()));
  } else if (FPixelFormat == pf32bit && FAlphaFormat != afIgnored) {
    // AC_SRC_ALPHA makes GDI use the alpha of each pixel and expects colours already multiplied by
    // it. The constant 255 adds no further fading.
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, FWidth, FHeight, bf);
  } else {
    // In this mode shrinking drops rows and columns instead of combining their bits, which would
    // spoil the colours. The former mode is restored afterwards.
    const int oldMode = SetStretchBltMode(dest, COLORONCOLOR);
    StretchBlt(dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, FWidth, FHeight,
               DWORD(ACanvas->CopyMode()));
    SetStretchBltMode(dest, oldMode);
  }
}

void TBitmap::DrawTransparent(TCanvas* ACanvas, const TRect& Rect, Byte Opacity) {
  if (FPixelFormat == pf32bit && FAlphaFormat != afIgnored && !Transparent()) {
    HandleNeeded();
    // Each pixel's alpha is further scaled by Opacity: alpha 255 with opacity 128 counts as 128.
    // Other bitmaps go through the general path of TGraphic.
    BLENDFUNCTION bf{AC_SRC_OVER, 0, Opacity, AC_SRC_ALPHA};
    AlphaBlend(ACanvas->Handle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Canvas()->Handle(), 0, 0, FWidth,
               FHeight, bf);
    return;
  }
  TGraphic::DrawTransparent(ACanvas, Rect, Opacity);
}

bool TBitmap::Equals(TGraphic* Graphic) { return TGraphic::Equals(Graphic); }

// Replaces the picture with one decoded from BMP bytes. Decoding comes before anything is
// released, so invalid data leaves the old picture untouched.
void TBitmap::LoadBmpBytes(const unsigned char* Data, size_t Size) {
  std::string error;
  HBITMAP h = qvGdi::LoadBmp(Data, Size, error);
  if (!h) throw EInvalidGraphic(u"Bitmap image is not valid");
  FreeContext();
  if (FHandle) DeleteObject(FHandle);
  if (FMaskHandle) DeleteObject(FMaskHandle);
  FMaskHandle = nullptr;
  FDormantData.clear();
  FHandle = h;
  FPixelFormat = FormatOfHandle(h, FHandleType, FWidth, FHeight);
  // The bitmap's own row order is top first.
  if (FHandleType == bmDIB) {
    DIBSECTION ds{};
    GetObjectW(h, sizeof ds, &ds);
    // Rows stored bottom up are turned over, in one of two ways: formats with a colour table by
    // moving raw rows, the others by a GDI copy.
    if (ds.dsBmih.biHeight > 0 && ds.dsBmih.biBitCount <= 8) {
      // Indexed rows move as they are, with the file's own colour table: a
      // copy through the default table would map every colour to its nearest.
      std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
      auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
      bi->bmiHeader = ds.dsBmih;
      bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      // The negative height makes GetDIBits deliver the rows top first, and the same header then
      // serves to create the new section and to fill it.
      bi->bmiHeader.biHeight = -FHeight;
      bi->bmiHeader.biCompression = BI_RGB;
      // Zero means a full colour table for the bit depth.
      bi->bmiHeader.biClrUsed = 0;
      // Rows are padded to a multiple of four bytes: 10 pixels of 4 bits are 40 bits, rounded up
      // to 64, so 8 bytes.
      const size_t stride = (size_t(FWidth) * ds.dsBmih.biBitCount + 31) / 32 * 4;
      std::vector<unsigned char> rows(stride * size_t(FHeight));
      HBITMAP fresh = nullptr;
      // GetDIBits also fills in the colour table behind the header, and CreateDIBSection takes the
      // colours from there.
      if (GetDIBits(nullptr, h, 0, UINT(FHeight), rows.data(), bi, DIB_RGB_COLORS) == FHeight)
        fresh = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
      if (!fresh || SetDIBits(nullptr, fresh, 0, UINT(FHeight), rows.data(), bi, DIB_RGB_COLORS) != FHeight) {
        if (fresh) DeleteObject(fresh);
        // The old picture is already gone at this point, so on failure the bitmap is left empty
        // and consistent, without a handle that has been deleted.
        DeleteObject(h);
        FHandle = nullptr;
        FWidth = FHeight = 0;
        throw EOutOfResources(u"Out of system resources");
      }
      DeleteObject(h);
      FHandle = fresh;
    } else if (ds.dsBmih.biHeight > 0) {
      HBITMAP old = FHandle;
      // Cleared so that NewImage does not delete the bitmap it copies from; that is done below.
      FHandle = nullptr;
      NewImage(FWidth, FHeight, FPixelFormat, old);
      DeleteObject(old);
    }
  }
  Changed(this);
}

// Reads exactly Size bytes. Zero stands for an empty bitmap, the form in which WriteData stores
// one, and a size beyond the rest of the stream is refused before memory is taken for it.
void TBitmap::LoadFromStreamSize(TStream* Stream, Int64 Size) {
  const Int64 left = Stream->Size() - Stream->Position();
  if (Size < 0 || Size > left) throw EInvalidGraphic(u"Bitmap image is not valid");
  if (Size == 0) {
    NewImage(0, 0, FPixelFormat, nullptr);
    Changed(this);
    return;
  }
  std::vector<unsigned char> bytes(static_cast<size_t>(Size));
  Stream->ReadBuffer(bytes.data(), Integer(Size));
  LoadBmpBytes(bytes.data(), bytes.size());
}

void TBitmap::LoadFromStream(TStream* Stream) {
  const Int64 start = Stream->Position();
  const Int64 left = Stream->Size() - start;
  Int64 size = left;
  // A file header's size, when it is believable, ends the bitmap there.
  unsigned char head[6];
  if (left >= 6 && Stream->Read(head, 6) == 6 && head[0] == 'B' && head[1] == 'M') {
    const uint32_t fileSize =
        uint32_t(head[2]) | uint32_t(head[3]) << 8 | uint32_t(head[4]) << 16 | uint32_t(head[5]) << 24;
    // Believable means at least a 14-byte file header with the smallest info header of 12, and no
    // more than what is left. Data after the bitmap then stays unread for the next reader; any
    // other value takes the whole rest.
    if (fileSize >= 14 + 12 && fileSize <= left) size = fileSize;
  }
  // The six bytes read as a test are part of the bitmap, so the stream goes back to the start.
  Stream->SetPosition(start);
  LoadFromStreamSize(Stream, size);
}

// The streamed form has a four-byte length in front, unlike a file, so the reader knows where the
// picture ends. ReadData and WriteData must keep the same layout.
void TBitmap::ReadData(TStream* Stream) {
  Integer size = 0;
  Stream->ReadBuffer(&size, 4);
  LoadFromStreamSize(Stream, size);
}

void TBitmap::WriteData(TStream* Stream) {
  // The picture is first written to memory because its length has to stand before it. An empty
  // bitmap becomes a length of 0 and nothing more.
  TMemoryStream data;
  SaveToStream(&data);
  const Integer size = Integer(data.Size());
  Stream->WriteBuffer(&size, 4);
  if (size) Stream->WriteBuffer(data.Memory(), size);
}

void TBitmap::SaveToStream(TStream* Stream) {
  HandleNeeded();
  // An empty bitmap writes nothing at all and raises no error.
  if (Empty() || !FHandle) return;
  // Into the stream a few rows at a time: a bitmap saved again and again
  // (a job's frames) takes no fresh copy of itself each time.
  const bool written = qvGdi::WriteBmp(
      FHandle,
      [Stream](const void* AData, size_t ASize) {
        Stream->WriteBuffer(AData, Integer(ASize));
        return true;
      },
      0);
  if (!written) throw EInvalidGraphicOperation(u"Cannot write the bitmap");
}

// The copy's handle is released into AData, so the caller owns it and this bitmap keeps its own.
void TBitmap::SaveToClipboardFormat(Word& AFormat, uintptr_t& AData, HPALETTE& APalette) {
  TBitmap copy;
  copy.Assign(this);
  AFormat = CF_BITMAP;
  AData = reinterpret_cast<uintptr_t>(copy.ReleaseHandle());
  APalette = nullptr;
}

void TBitmap::LoadFromClipboardFormat(Word AFormat, uintptr_t AData, HPALETTE) {
  auto handle = reinterpret_cast<HBITMAP>(AData);
  // Formats other than CF_BITMAP are ignored and the picture stays. The handle passed in is only
  // read; it remains the property of whoever gave it.
  if (AFormat != CF_BITMAP || !handle) return;
  BITMAP info{};
  if (!GetObject(handle, sizeof info, &info)) return;
  SetSize(info.bmWidth, std::abs(info.bmHeight));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, handle);
  BitBlt(Canvas()->Handle(), 0, 0, info.bmWidth, std::abs(info.bmHeight), dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
}

void TBitmap::LoadFromResourceName(HMODULE Instance, const String& ResName) {
  TResourceStream s(Instance, ResName, RT_BITMAP);
  // A bitmap resource has no file header in front, so the search for one in LoadFromStream is
  // bypassed and the whole resource is used.
  LoadFromStreamSize(&s, s.Size());
}

void TBitmap::LoadFromResourceID(HMODULE Instance, Integer ResID) {
  TResourceStream s(Instance, ResID, RT_BITMAP);
  LoadFromStreamSize(&s, s.Size());
}

// ---- icon --------------------------------------------------------------------

QV_CLASS_IMPL(TIcon, TGraphic)

TIcon::TIcon() = default;

TIcon::~TIcon() {
  // The icon owns its handle, whether it was decoded here or given through SetHandle.
  if (FHandle) DestroyIcon(FHandle);
}

// Every replacement of the icon comes through here. It takes ownership of the handle, keeps the
// file bytes, which may be empty, and reports the change. The comparison protects a handle that is
// passed in again.
void TIcon::NewImage(HICON Handle, std::vector<unsigned char> Data) {
  if (FHandle && FHandle != Handle) DestroyIcon(FHandle);
  FHandle = Handle;
  FData = std::move(Data);
  Changed(this);
}

void TIcon::Assign(TPersistent* Source) {
  if (Source == this) return;
  if (!Source) {
    NewImage(nullptr, {});
    return;
  }
  if (auto* i = dynamic_cast<TIcon*>(Source)) {
    // When the source still has its file bytes, copying those is enough and Handle decodes them
    // later. Only an icon without bytes needs a real copy of its handle, since both sides destroy
    // their own.
    HICON copy = i->FData.empty() && i->FHandle ? CopyIcon(i->FHandle) : nullptr;
    FRequestedWidth = i->FRequestedWidth;
    FRequestedHeight = i->FRequestedHeight;
    NewImage(copy, i->FData);
    return;
  }
  TGraphic::Assign(Source);
}

// Decodes the kept bytes at first use, in the requested size. The result stays owned by the icon
// and is null when there is nothing to decode.
HICON TIcon::Handle() {
  if (!FHandle && !FData.empty())
    FHandle = qvImage::IconFromFileBytes(FData.data(), FData.size(), false, FRequestedWidth, FRequestedHeight);
  return FHandle;
}

// The bytes are dropped because they would no longer match the handle; saving then builds a file
// from the handle.
void TIcon::SetHandle(HICON Value) { NewImage(Value, {}); }

// Handle is called first so that an icon not yet decoded can be handed over too. The caller must
// destroy the result.
HICON TIcon::ReleaseHandle() {
  HICON h = Handle();
  FHandle = nullptr;
  FData.clear();
  return h;
}

namespace {
TSize IconSize(HICON icon) {
  ICONINFO ii{};
  if (!icon || !GetIconInfo(icon, &ii)) return {};
  BITMAP bm{};
  TSize s;
  if (ii.hbmColor && GetObjectW(ii.hbmColor, sizeof bm, &bm)) {
    s = {bm.bmWidth, bm.bmHeight};
  } else if (ii.hbmMask && GetObjectW(ii.hbmMask, sizeof bm, &bm)) {
    // An icon without a colour bitmap has both of its masks in one bitmap, one above the other, so
    // 32 by 64 means an icon of 32 by 32.
    s = {bm.bmWidth, bm.bmHeight / 2};
  }
  // GetIconInfo makes new copies of both bitmaps, and the caller has to delete them or they would
  // leak at each size query.
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  return s;
}
}  // namespace

Integer TIcon::Width() { return IconSize(Handle()).cx; }
Integer TIcon::Height() { return IconSize(Handle()).cy; }

// The size can be set only before an icon is loaded; it then serves as a wish for the image to
// pick from the file.
void TIcon::SetWidth(Integer Value) {
  if (!Empty()) throw EInvalidGraphicOperation(u"Cannot change the size of an icon");
  FRequestedWidth = Value;
}

void TIcon::SetHeight(Integer Value) {
  if (!Empty()) throw EInvalidGraphicOperation(u"Cannot change the size of an icon");
  FRequestedHeight = Value;
}

void TIcon::LoadFromStream(TStream* Stream) {
  const Int64 left = Stream->Size() - Stream->Position();
  // The limit of 1 GB keeps the length within an Integer, and an empty rest of the stream is
  // refused.
  if (left <= 0 || left > (Int64(1) << 30)) throw EInvalidGraphic(u"Icon image is not valid");
  std::vector<unsigned char> bytes(static_cast<size_t>(left));
  Stream->ReadBuffer(bytes.data(), Integer(left));
  HICON h = qvImage::IconFromFileBytes(bytes.data(), bytes.size(), false, FRequestedWidth, FRequestedHeight);
  // Checked before NewImage, so data that cannot be decoded leaves the former icon in place.
  if (!h) throw EInvalidGraphic(u"Icon image is not valid");
  NewImage(h, std::move(bytes));
}

void TIcon::SaveToStream(TStream* Stream) {
  // The original bytes are written unchanged when they are there, with all the sizes in the file.
  // Only an icon set by handle is built anew below, as a single image.
  if (!FData.empty()) {
    Stream->WriteBuffer(FData.data(), Integer(FData.size()));
    return;
  }
  qvImage::TIconPixels px;
  if (!FHandle || !qvImage::GetIconPixels(FHandle, px)) return;
  // One 32-bit image with its AND mask, rows bottom first.
  const uint32_t w = uint32_t(px.Width), h = uint32_t(px.Height);
  // Mask rows have one bit per pixel, padded to four bytes: 32 pixels take 4 bytes, 48 pixels take
  // 8.
  const uint32_t maskStride = ((w + 31) / 32) * 4;
  // For 32 by 32 this is 40 for the header, 4096 for the colours and 128 for the mask, together
  // 4264 bytes.
  const uint32_t imageSize = 40 + w * h * 4 + maskStride * h;
  std::vector<unsigned char> out;
  // Icon files store numbers with the low byte first; 0x1234 is written as 34 12.
  auto put16 = [&](uint32_t v) {
    out.push_back(BYTE(v));
    out.push_back(BYTE(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  // The file header: a reserved zero, type 1 for icons, and one image.
  put16(0);
  put16(1);
  put16(1);
  // The directory has one byte for each side, so 256 is written as 0, as the format lays down.
  out.push_back(BYTE(w >= 256 ? 0 : w));
  out.push_back(BYTE(h >= 256 ? 0 : h));
  out.push_back(0);
  out.push_back(0);
  put16(1);
  put16(32);
  put32(imageSize);
  // The image data begins after the 6-byte file header and its single 16-byte directory entry.
  put32(6 + 16);
  put32(40);
  put32(w);
  // The height in an icon's header counts the colour rows and the mask rows together, hence twice
  // the real one.
  put32(h * 2);
  put16(1);
  put16(32);
  put32(0);
  put32(w * h * 4 + maskStride * h);
  put32(0);
  put32(0);
  put32(0);
  put32(0);
  // Counts from h - 1 down to 0, so the bottom row is written first although the pixel array has
  // the top row first.
  for (uint32_t y = h; y-- > 0;)
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t c = px.Color.empty() ? 0 : px.Color[y * w + x];
      // Without alpha the mask decides: keep the colour opaque.
      if (!px.Alpha) c |= 0xFF000000u;
      if (!px.Alpha && !px.Mask.empty() && px.Mask[y * w + x]) c = 0;
      put32(c);
    }
  for (uint32_t y = h; y-- > 0;) {
    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the second byte. A set bit marks
    // a transparent pixel.
    std::vector<unsigned char> row(maskStride, 0);
    for (uint32_t x = 0; x < w; ++x)
      if (!px.Mask.empty() && px.Mask[y * w + x]) row[x / 8] |= BYTE(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  Stream->WriteBuffer(out.data(), Integer(out.size()));
}

void TIcon::LoadFromResourceName(HMODULE Instance, const String& ResName) {
  HICON h = LoadIconW(Instance, ResName.c_str());
  if (!h) throw EResNotFound(u"Resource " + ResName + u" not found");
  // LoadIconW returns an icon shared with the system, which must not be destroyed. The copy is
  // this object's own.
  NewImage(CopyIcon(h), {});
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
  HICON h = Handle();
  // An icon without an image draws nothing.
  if (!h) return;
  DrawIconEx(ACanvas->Handle(), Rect.Left, Rect.Top, h, Rect.Width(), Rect.Height(), 0, nullptr, DI_NORMAL);
}

// ---- metafile ----------------------------------------------------------------

QV_CLASS_IMPL(TMetafile, TGraphic)

void TMetafile::LoadFromStream(TStream*) { throw EInvalidGraphic(u"Metafile is not valid"); }

// ---- picture -----------------------------------------------------------------

namespace {

// One row of the format table. A class may appear in several rows, as TJPEGImage does for jpg and
// jpeg.
struct TFileFormat {
  String Extension;
  String Description;
  TGraphicClass Class;
};

// The order counts: GraphicExtension returns the first entry of a class, so jpg comes before jpeg.
// Callers hold FormatsLock while they read or change the list.
std::vector<TFileFormat>& FileFormats() {
  static auto* list = new std::vector<TFileFormat>{
      {u"bmp", u"Bitmaps", TBitmap::StaticClass()},
      {u"ico", u"Icons", TIcon::StaticClass()},
      {u"jpg", u"JPEG Image File", TJPEGImage::StaticClass()},
      {u"jpeg", u"JPEG Image File", TJPEGImage::StaticClass()},
      {u"png", u"Portable Network Graphics", TPngImage::StaticClass()},
      {u"gif", u"GIF Image", TGIFImage::StaticClass()},
  };
  return *list;
}

std::mutex& FormatsLock() {
  static std::mutex m;
  return m;
}

}  // namespace

// Makes an object from its class and gives it to the caller, who owns it. Anything that is not a
// graphic is deleted again before the exception.
TGraphic* CreateGraphic(TGraphicClass AClass) {
  if (!AClass || !AClass->Create) throw EInvalidGraphic(u"Invalid graphic class");
  TObject* o = AClass->Create(nullptr);
  auto* g = dynamic_cast<TGraphic*>(o);
  if (!g) {
    delete o;
    throw EInvalidGraphic(u"Invalid graphic class");
  }
  return g;
}

QV_CLASS_IMPL(TPicture, TInterfacedPersistent)

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

// Extensions are stored in lower case and should come without a dot. An extension already known is
// redirected to the new class instead of being listed twice.
void TPicture::RegisterFileFormat(const String& AExtension, const String& ADescription, TGraphicClass AGraphicClass) {
  std::lock_guard<std::mutex> g(FormatsLock());
  auto& list = FileFormats();
  const String ext = LowerCase(AExtension);
  for (auto& f : list)
    if (f.Extension == ext) {
      f.Description = ADescription;
      f.Class = AGraphicClass;
      return;
    }
  list.push_back({ext, ADescription, AGraphicClass});
}

// Removes each row with exactly this class; rows of derived classes stay.
void TPicture::UnregisterGraphicClass(TGraphicClass AClass) {
  std::lock_guard<std::mutex> g(FormatsLock());
  auto& list = FileFormats();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const TFileFormat& f) { return f.Class == AClass; }),
             list.end());
}

TGraphicClass TPicture::FileFormatClass(const String& AExtension) {
  std::lock_guard<std::mutex> g(FormatsLock());
  // Accepts the extension with or without its dot and in any case: ".JPG" finds "jpg".
  String ext = LowerCase(AExtension);
  if (!ext.empty() && ext[0] == u'.') ext.erase(0, 1);
  for (const auto& f : FileFormats())
    if (f.Extension == ext) return f.Class;
  return nullptr;
}

String GraphicExtension(TGraphicClass GraphicClass) {
  std::lock_guard<std::mutex> g(FormatsLock());
  for (const auto& f : FileFormats())
    if (f.Class == GraphicClass) return f.Extension.substr(0, f.Extension.find(u';'));
  return String();
}

// Builds the filter text for a file dialog: first one entry for all masks together, then one per
// format, such as "Bitmaps (*.bmp)|*.bmp". A class given as argument limits it to that class and
// its descendants.
String TPicture::GraphicFilter(TGraphicClass GraphicClass) {
  std::lock_guard<std::mutex> g(FormatsLock());
  String all, each, masks;
  for (const auto& f : FileFormats()) {
    if (GraphicClass && !f.Class->InheritsFrom(GraphicClass)) continue;
    const String mask = u"*." + f.Extension;
    if (!masks.empty()) masks += u";";
    masks += mask;
    each += u"|" + f.Description + u" (" + mask + u")|" + mask;
  }
  all = u"All (" + masks + u")|" + masks;
  return all + each;
}

void TPicture::Changed(TObject*) { OnChange(this); }

// Makes sure the graphic is of the wanted class. A graphic of another class is thrown away and
// replaced by an empty one, not converted.
void TPicture::ForceType(TGraphicClass GraphicType) {
  if (FGraphic && FGraphic->ClassType()->InheritsFrom(GraphicType)) return;
  FGraphic.reset(CreateGraphic(GraphicType));
  FGraphic->OnChange = TNotifyEvent(this, &TPicture::Changed);
  Changed(this);
}

// Asking for the bitmap of a picture that holds, say, an icon discards the icon, so callers should
// look at the graphic's class first if they want to keep it. The result belongs to the picture.
TBitmap* TPicture::Bitmap() {
  ForceType(TBitmap::StaticClass());
  return static_cast<TBitmap*>(FGraphic.get());
}

TIcon* TPicture::Icon() {
  ForceType(TIcon::StaticClass());
  return static_cast<TIcon*>(FGraphic.get());
}

// Stores a copy, so the caller keeps Value. The copy is finished before the old graphic is
// released, and if Assign throws, the picture stays as it was.
void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic.get() && Value) return;
  std::unique_ptr<TGraphic> fresh;
  if (Value) {
    fresh.reset(CreateGraphic(Value->ClassType()));
    fresh->Assign(Value);
    // Connected only after Assign, so that copying sends no event of its own and the picture
    // reports one change at the end.
    fresh->OnChange = TNotifyEvent(this, &TPicture::Changed);
  }
  FGraphic = std::move(fresh);
  Changed(this);
}

// Takes over the graphic itself without copying. Null empties the picture.
void TPicture::TakeGraphic(std::unique_ptr<TGraphic> Value) {
  if (Value) Value->OnChange = TNotifyEvent(this, &TPicture::Changed);
  FGraphic = std::move(Value);
  Changed(this);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    // Assigning a picture to itself is no change and sends no event.
    if (p != this) SetGraphic(p->FGraphic.get());
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TInterfacedPersistent::Assign(Source);
  }
}

Integer TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }
Integer TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

// The extension alone decides the class here; the contents are not looked at, unlike in
// LoadFromStream. The new graphic is loaded completely before it replaces the old one, so a
// failure keeps the former picture.
void TPicture::LoadFromFile(const String& FileName) {
  String ext = ExtractFileExt(FileName);
  if (!ext.empty() && ext[0] == u'.') ext.erase(0, 1);
  TGraphicClass cls = FileFormatClass(ext);
  if (!cls) throw EInvalidGraphic(Format(u"Unknown picture file extension (.%s)", {ext}));
  std::unique_ptr<TGraphic> g(CreateGraphic(cls));
  g->LoadFromFile(FileName);
  g->OnChange = TNotifyEvent(this, &TPicture::Changed);
  FGraphic = std::move(g);
  Changed(this);
}

void TPicture::SaveToFile(const String& FileName) {
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::LoadFromStream(TStream* Stream) {
  const Int64 start = Stream->Position();
  // The array starts as zeros and n says how many bytes were really read, so each test below
  // checks n before it trusts the signature.
  unsigned char sig[8] = {};
  const Integer n = Stream->Read(sig, 8);
  // The signature is part of the picture, so the stream is set back for the graphic's own loader.
  Stream->SetPosition(start);
  TGraphicClass cls = nullptr;
  if (n >= 2 && sig[0] == 'B' && sig[1] == 'M')
    cls = TBitmap::StaticClass();
  else if (n >= 8 && std::memcmp(sig, "\x89PNG\r\n\x1A\n", 8) == 0)
    cls = TPngImage::StaticClass();
  else if (n >= 3 && sig[0] == 0xFF && sig[1] == 0xD8 && sig[2] == 0xFF)
    cls = TJPEGImage::StaticClass();
  else if (n >= 4 && std::memcmp(sig, "GIF8", 4) == 0)
    cls = TGIFImage::StaticClass();
  else if (n >= 4 && sig[0] == 0 && sig[1] == 0 && sig[2] == 1 && sig[3] == 0)
    cls = TIcon::StaticClass();
  if (!cls) throw EInvalidGraphic(u"Unsupported stream format");
  std::unique_ptr<TGraphic> g(CreateGraphic(cls));
  g->LoadFromStream(Stream);
  g->OnChange = TNotifyEvent(this, &TPicture::Changed);
  FGraphic = std::move(g);
  Changed(this);
}

// Writes the plain picture data without the class name; LoadFromStream finds the class again from
// the first bytes.
void TPicture::SaveToStream(TStream* Stream) {
  if (FGraphic) FGraphic->SaveToStream(Stream);
}

void TPicture::DefineProperties(TFiler* Filer) {
  bool hasData = FGraphic != nullptr;
  if (auto* a = dynamic_cast<TPicture*>(Filer->Ancestor())) {
    // If only the ancestor has a graphic, the data is written all the same, so that reading it
    // removes the inherited picture.
    if (!a->FGraphic)
      hasData = FGraphic != nullptr;
    else
      hasData = !FGraphic || !FGraphic->Equals(a->FGraphic.get());
  }
  Filer->DefineBinaryProperty(u"Data", TStreamProc([this](TStream* s) { ReadData(s); }),
                              TStreamProc([this](TStream* s) { WriteData(s); }), hasData);
}

// Reads what WriteData wrote: one byte with the length of the class name, the name, then the
// graphic's own data. A length of 0 means no picture.
void TPicture::ReadData(TStream* Stream) {
  Byte len = 0;
  Stream->ReadBuffer(&len, 1);
  std::string name(len, '\0');
  if (len) Stream->ReadBuffer(name.data(), len);
  if (name.empty()) {
    SetGraphic(nullptr);
    return;
  }
  const String className(name.begin(), name.end());
  TGraphicClass cls = nullptr;
  {
    // The lock ends before the graphic is created and loaded, so a slow load does not block other
    // users of the table.
    std::lock_guard<std::mutex> g(FormatsLock());
    for (const auto& f : FileFormats())
      if (f.Class->ClassName() == className) cls = f.Class;
  }
  // TMetafile is not in the table, so its name is recognised separately.
  if (!cls && className == u"TMetafile") cls = TMetafile::StaticClass();
  if (!cls) throw EInvalidGraphic(u"Unknown picture format " + className);
  std::unique_ptr<TGraphic> g(CreateGraphic(cls));
  g->ReadData(Stream);
  g->OnChange = TNotifyEvent(this, &TPicture::Changed);
  FGraphic = std::move(g);
  Changed(this);
}

void TPicture::WriteData(TStream* Stream) {
  std::string name;
  if (FGraphic)
    for (char16_t c : FGraphic->ClassName()) name += char(c);
  // The length has to fit in one byte, so the name is cut at 255. A bitmap begins with 7 and
  // "TBitmap", followed by the graphic's data.
  const Byte len = Byte(std::min<size_t>(name.size(), 255));
  Stream->WriteBuffer(&len, 1);
  if (len) Stream->WriteBuffer(name.data(), len);
  if (FGraphic) FGraphic->WriteData(Stream);
}
