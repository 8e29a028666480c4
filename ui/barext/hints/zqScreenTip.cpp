/*
 * Models hints built from a header, a description and a footer band, measures and paints those
 * bands, and finds the tip tied to a control or an action. A tip owns its three bands and reaches
 * its repository through the collection it sits in; the repository supplies the band fonts and a
 * footer that tips can share. For display, a view info wraps one band: GetHeight has to run first,
 * because it fills the text and glyph sizes that Calculate turns into rectangles and Paint then
 * draws. Links pair a component with a tip and have the owner of their style notified when either
 * one is freed.
 */
#include "ui/barext/hints/zqScreenTip.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/ActnList.h"
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "platform/WinText.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"

namespace {

// The position of a name stands for the enum's ordinal, so a change in the order of the enum needs
// the same change here.
const char16_t* const kBandTypeNames[] = {u"stbHeader", u"stbDescription", u"stbFooter"};
const char16_t* const kBandTextAlignNames[] = {u"stbtaLeft", u"stbtaRight"};

// A copy of the screen's hint font in the default colour; header and footer bold.
void PrepareBandFont(TFont* AFont, TzqScreenTipBandType ABandType) {
  // Assign comes first because it brings the hint font's own colour and style along; the two lines
  // after it then adjust them. Bold is added to the style rather than replacing it, so an italic
  // hint font gives a bold italic header.
  if (Screen) AFont->Assign(Screen->HintFont());
  AFont->SetColor(zqScreenTip::DefaultBandTextColor);
  if (ABandType != stbDescription) AFont->SetStyle(AFont->Style() + TFontStyles{fsBold});
}

}  // namespace

const TEnumInfo ScreenTipBandTypeInfo = {u"TzqScreenTipBandType", kBandTypeNames, 3};
const TEnumInfo ScreenTipBandTextAlignInfo = {u"TzqScreenTipBandTextAlign", kBandTextAlignNames, 2};

// ---- bands ---------------------------------------------------------------------

namespace {
// The last argument of an entry is its declared default. It has to agree with the value a new band
// starts with, or a band left at that value would not come back the same from a form description.
constexpr TPropInfo kBandProps[] = {
    QV_PROP_CLASS(TzqCustomScreenTipBand, Glyph, TBitmap),
    QV_PROP_STR(TzqCustomScreenTipBand, Text),
    QV_PROP_ENUM(TzqCustomScreenTipBand, TextAlign, &ScreenTipBandTextAlignInfo, stbtaRight),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqCustomScreenTipBand, TPersistent, kBandProps)
QV_CLASS_IMPL(TzqScreenTipBand, TzqCustomScreenTipBand)
QV_CLASS_IMPL(TzqScreenTipFooterBand, TzqCustomScreenTipBand)

TzqCustomScreenTipBand::TzqCustomScreenTipBand(TzqScreenTipBandType ABandType)
    : FBandType(ABandType), FGlyph(std::make_unique<TBitmap>()) {
  // Paint hands the glyph's own Transparent flag to the drawing call, so this setting decides how
  // a glyph's background shows.
  FGlyph->SetTransparent(true);
}

TzqCustomScreenTipBand::~TzqCustomScreenTipBand() = default;

// Copies through the setters, so listeners hear of it. SetText and SetTextAlign stay quiet when
// nothing differs, but SetGlyph does not compare: two equal bands still raise OnChange once, and
// two that differ in text and alignment raise it three times.
void TzqCustomScreenTipBand::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqCustomScreenTipBand*>(Source);
  // A null Source ends up here too, since the cast of null gives null; the base class decides what
  // happens then.
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  SetText(source->Text());
  SetTextAlign(source->TextAlign());
  SetGlyph(source->Glyph());
}

void TzqCustomScreenTipBand::Changed() { CallNotifyEvent(this, OnChange); }

bool TzqCustomScreenTipBand::HasGlyph() const { return !FGlyph->Empty(); }

// The hint text counts for the header alone. With the hint "Save" and three empty bands, the
// header is visible while the description and the footer stay hidden.
bool TzqCustomScreenTipBand::IsVisible(const String& AHintText) const {
  return !FText.empty() || HasGlyph() || (FBandType == stbHeader && !AHintText.empty());
}

// The band keeps its own bitmap and takes over the contents of Value; the pointer itself is not
// stored, so the caller keeps its object.
void TzqCustomScreenTipBand::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  Changed();
}

void TzqCustomScreenTipBand::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed();
}

void TzqCustomScreenTipBand::SetTextAlign(TzqScreenTipBandTextAlign Value) {
  if (FTextAlign == Value) return;
  FTextAlign = Value;
  Changed();
}

TzqScreenTipBand::TzqScreenTipBand(TzqScreenTip* AScreenTip, TzqScreenTipBandType ABandType)
    : TzqCustomScreenTipBand(ABandType), FScreenTip(AScreenTip) {}

// A tip outside a repository has no font of its own: the canvas keeps its font.
TFont* TzqScreenTipBand::GetFont() {
  TzqScreenTipRepository* repository = FScreenTip->Repository();
  return repository ? repository->GetBandFont(BandType()) : nullptr;
}

// A tip without a repository reports the default colour, which lets Paint apply the painter's
// colours to it.
bool TzqScreenTipBand::DoIsDefaultTextColor() {
  TzqScreenTipRepository* repository = FScreenTip->Repository();
  return repository == nullptr || repository->IsDefaultBandTextColor(BandType());
}

// The repository makes this band and passes itself in, so the pointer is used below without a null
// test, unlike in a tip's own bands.
TzqScreenTipFooterBand::TzqScreenTipFooterBand(TzqScreenTipRepository* ARepository)
    : TzqCustomScreenTipBand(stbFooter), FRepository(ARepository) {}

TFont* TzqScreenTipFooterBand::GetFont() { return FRepository->GetBandFont(BandType()); }

bool TzqScreenTipFooterBand::DoIsDefaultTextColor() { return FRepository->IsDefaultBandTextColor(BandType()); }

// ---- screen tip -----------------------------------------------------------------

namespace {
constexpr TPropInfo kScreenTipProps[] = {
    QV_PROP_CLASS(TzqScreenTip, Header, TzqScreenTipBand),
    QV_PROP_CLASS(TzqScreenTip, Description, TzqScreenTipBand),
    QV_PROP_CLASS(TzqScreenTip, Footer, TzqScreenTipBand),
    QV_PROP_BOOL(TzqScreenTip, UseHintAsHeader, false),
    QV_PROP_BOOL(TzqScreenTip, UseStandardFooter, false),
    QV_PROP_INT(TzqScreenTip, Width, 0),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqScreenTip, TcxComponentCollectionItem, kScreenTipProps)

TzqScreenTip::TzqScreenTip(TComponent* AOwner) : TcxComponentCollectionItem(AOwner) {
  // The index of a band and the ordinal of its type are the same number. Code such as
  // GetBand(stbFooter) relies on this.
  for (Integer i = 0; i < 3; ++i)
    FBands[i] = std::make_unique<TzqScreenTipBand>(this, static_cast<TzqScreenTipBandType>(i));
}

TzqScreenTip::~TzqScreenTip() {
  // Leave the collection while the bands still exist: its change handlers may read them.
  SetCollection(nullptr);
}

// Copies the bands and the settings but neither the name nor the membership in a collection, so a
// copy stays where it is.
void TzqScreenTip::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqScreenTip*>(Source);
  if (source == nullptr) {
    TcxComponentCollectionItem::Assign(Source);
    return;
  }
  for (Integer i = 0; i < 3; ++i) SetBand(i, source->GetBand(i));
  SetUseHintAsHeader(source->UseHintAsHeader());
  SetUseStandardFooter(source->UseStandardFooter());
  SetWidth(source->Width());
}

void TzqScreenTip::SetName(const String& NewName) {
  // The header text follows the name for as long as the two are equal. With both at "Tip1",
  // renaming to "SaveTip" changes both, while a header reading "Save file" is left alone. The test
  // has to come before the base call, which replaces the old name. During loading of the tip or
  // its owner nothing follows, so that the text from the form description stands.
  auto* ownerControl = dynamic_cast<TControl*>(Owner());
  const bool followName = !ComponentState().Contains(csLoading) && Header()->Text() == Name() &&
                          !(ownerControl && ownerControl->ComponentState().Contains(csLoading));
  TcxComponentCollectionItem::SetName(NewName);
  if (followName) Header()->SetText(NewName);
}

void TzqScreenTip::ReadState(TReader* Reader) {
  // The reader hands a parent only to components that have one already.
  if (Reader->Parent() && Collection() == nullptr) SetParentComponent(Reader->Parent());
  TcxComponentCollectionItem::ReadState(Reader);
}

// Picks the band to measure and draw. The shared footer replaces the tip's own one only if the
// flag is set and a repository exists; otherwise the flag has no effect and the own footer is
// used.
TzqCustomScreenTipBand* TzqScreenTip::GetBandForCalculation(Integer AIndex) const {
  TzqScreenTipRepository* repository = Repository();
  if (AIndex == stbFooter && FUseStandardFooter && repository) return repository->StandardFooter();
  return GetBand(AIndex);
}

// An explicit width is returned as it stands, without scaling. Zero means automatic: 318 units if
// the description has a glyph and 210 if not, scaled for the screen, so that 210 becomes 315 at
// 150 percent.
Integer TzqScreenTip::GetWidth() {
  if (FWidth != 0) return FWidth;
  return cxGraphics::ScaleByScreenDPI(Description()->HasGlyph() ? 318 : 210);
}

// The static cast holds only while tips are put into collections of this class.
// GetCollectionFromParent keeps to that by accepting nothing but a repository as parent.
TzqScreenTipCollection* TzqScreenTip::Collection() const {
  return static_cast<TzqScreenTipCollection*>(TcxComponentCollectionItem::Collection());
}

TzqScreenTipRepository* TzqScreenTip::Repository() const {
  TzqScreenTipCollection* collection = Collection();
  return collection ? collection->Repository() : nullptr;
}

// Reached with the parent a reader supplies. A parent of another class, or null, raises the
// exception instead of leaving the tip without a collection.
TcxComponentCollection* TzqScreenTip::GetCollectionFromParent(TComponent* AParent) {
  auto* repository = dynamic_cast<TzqScreenTipRepository*>(AParent);
  if (repository == nullptr) throw EInvalidCast(u"Invalid class typecast");
  return repository->Items();
}

String TzqScreenTip::GetDisplayName() { return Name() + u" - '" + Header()->Text() + u"'"; }

// ---- collection -------------------------------------------------------------------

QV_CLASS_IMPL(TzqScreenTipCollection, TcxComponentCollection)

TzqScreenTipCollection::TzqScreenTipCollection(TComponent* AParentComponent, TClass AItemClass)
    : TcxComponentCollection(AParentComponent, AItemClass),
      FRepository(static_cast<TzqScreenTipRepository*>(AParentComponent)) {}

// The name is made unique among the components of the repository's owner. A new tip has an empty
// name and an empty header, which are equal, so outside loading SetName also puts the generated
// name into the header.
void TzqScreenTipCollection::SetItemName(TcxComponentCollectionItem* AItem) {
  AItem->SetName(CreateUniqueComponentName(FRepository->Owner(), FRepository, AItem, u"Tzq", String()));
}

// ---- repository -------------------------------------------------------------------

namespace {
// Takes the band type as a template argument because the property table needs a plain function for
// each font. A font is written only if its band is in AssignedFonts; the others are derived from
// the hint font again at run time.
template <TzqScreenTipBandType T>
bool FontStored(TObject* o) {
  return static_cast<TzqScreenTipRepository*>(o)->AssignedFonts().Contains(T);
}

constexpr TPropInfo kRepositoryProps[] = {
    QV_PROP_SET(TzqScreenTipRepository, AssignedFonts, &ScreenTipBandTypeInfo, 0),
    QV_PROP_CLASS(TzqScreenTipRepository, HeaderFont, TFont).WithStored(&FontStored<stbHeader>),
    QV_PROP_CLASS(TzqScreenTipRepository, DescriptionFont, TFont).WithStored(&FontStored<stbDescription>),
    QV_PROP_CLASS(TzqScreenTipRepository, FooterFont, TFont).WithStored(&FontStored<stbFooter>),
    QV_PROP_CLASS(TzqScreenTipRepository, Items, TzqScreenTipCollection),
    QV_PROP_BOOL(TzqScreenTipRepository, ShowDescription, true),
    QV_PROP_CLASS(TzqScreenTipRepository, StandardFooter, TzqScreenTipFooterBand),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqScreenTipRepository, TComponent, kRepositoryProps)

TzqScreenTipRepository::TzqScreenTipRepository(TComponent* AOwner)
    : TComponent(AOwner), FDefaultFont(std::make_unique<TFont>()) {
  for (Integer i = 0; i < 3; ++i) {
    FFonts[i] = std::make_unique<TFont>();
    // Prepared before the handler is attached. In the reverse order these first changes would
    // reach FontChanged and mark all three fonts as assigned.
    PrepareBandFont(FFonts[i].get(), static_cast<TzqScreenTipBandType>(i));
    FFonts[i]->OnChange = TNotifyEvent(this, &TzqScreenTipRepository::FontChanged);
  }
  FStandardFooter = std::make_unique<TzqScreenTipFooterBand>(this);
  FItems.reset(CreateItems());
}

TzqScreenTipRepository::~TzqScreenTipRepository() {
  // The tips go before the fonts and the footer they read.
  FItems.reset();
}

TzqScreenTipCollection* TzqScreenTipRepository::CreateItems() {
  return new TzqScreenTipCollection(this, TzqScreenTip::StaticClass());
}

// Copies another repository property by property; the order matters for the fonts and the set of
// assigned ones.
void TzqScreenTipRepository::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqScreenTipRepository*>(Source);
  if (source == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  SetItems(source->Items());
  SetStandardFooter(source->StandardFooter());
  for (TzqScreenTipBandType t : {stbDescription, stbFooter, stbHeader}) SetFont(t, source->GetFont(t));
  // Has to follow the fonts. Setting a font can raise FontChanged, which adds its band to the set;
  // if the source has only the header assigned, the set may hold all three bands after the loop,
  // and this line brings it back to the header alone.
  SetAssignedFonts(source->AssignedFonts());
  SetShowDescription(source->ShowDescription());
}

// Hands on only the tips that Root owns; a tip in the collection with another owner is passed
// over.
void TzqScreenTipRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (Integer i = 0; i < FItems->Count(); ++i) {
    TzqScreenTip* tip = FItems->Items(i);
    if (tip->Owner() == Root) Proc(tip);
  }
}

// Bands without an assigned font share one object that is prepared anew on each call. Asking for
// the header and then for the description returns the same pointer both times, now holding the
// description's font, so a caller must use the result before the next call and not keep it.
TFont* TzqScreenTipRepository::GetBandFont(TzqScreenTipBandType ABandType) {
  if (FAssignedFonts.Contains(ABandType)) return FFonts[ABandType].get();
  PrepareBandFont(FDefaultFont.get(), ABandType);
  return FDefaultFont.get();
}

// Goes by the colour alone: an assigned font that still has the default colour counts as default,
// and the painter's colour is used for it.
bool TzqScreenTipRepository::IsDefaultBandTextColor(TzqScreenTipBandType ABandType) {
  return GetBandFont(ABandType)->Color() == zqScreenTip::DefaultBandTextColor;
}

void TzqScreenTipRepository::FontChanged(TObject* Sender) {
  // While loading, the set comes from the form description. Reading the fonts must not add to it.
  if (ComponentState().Contains(csLoading)) return;
  for (Integer i = 0; i < 3; ++i)
    if (FFonts[i].get() == Sender) FAssignedFonts.Include(static_cast<TzqScreenTipBandType>(i));
}

// ---- painter ----------------------------------------------------------------------

QV_CLASS_IMPL(TzqScreenTipPainter, TObject)

TColor TzqScreenTipPainter::GetDescriptionTextColor() { return FPainter->ScreenTipGetDescriptionTextColor(); }
Integer TzqScreenTipPainter::GetFooterLineSize() { return FPainter->ScreenTipGetFooterLineSize(); }
TColor TzqScreenTipPainter::GetTitleTextColor() { return FPainter->ScreenTipGetTitleTextColor(); }

void TzqScreenTipPainter::DrawBackground(TcxCanvas* ACanvas, const TRect& ARect) {
  FPainter->ScreenTipDrawBackground(ACanvas, ARect);
}

void TzqScreenTipPainter::DrawFooterLine(TcxCanvas* ACanvas, const TRect& ARect) {
  FPainter->ScreenTipDrawFooterLine(ACanvas, ARect);
}

// ---- band view info ---------------------------------------------------------------

QV_CLASS_IMPL(TzqScreenTipBandViewInfo, TObject)

TzqScreenTipBandViewInfo::TzqScreenTipBandViewInfo(TzqCustomScreenTipBand* ABand, const String& AShortCut,
                                                   const String& AHintText)
    : FBand(ABand), FHintText(AHintText), FShortCut(AShortCut) {}

// Only the header takes the hint text, which replaces the band's own text, and the shortcut. The
// shortcut is appended as it is, so separators have to be part of it: "Save" with " (Ctrl+S)"
// gives "Save (Ctrl+S)".
String TzqScreenTipBandViewInfo::GetText() const {
  if (FBand->BandType() != stbHeader) return FBand->Text();
  return (FHintText.empty() ? FBand->Text() : FHintText) + FShortCut;
}

Integer TzqScreenTipBandViewInfo::InnerSpacingX() const { return cxGraphics::ScaleByScreenDPI(IsDescription() ? 14 : 6); }

// The footer leaves room for its separator line. GetHeight counts this spacing twice, so a line of
// 2 adds 2 above and 2 below the content before scaling.
Integer TzqScreenTipBandViewInfo::InnerSpacingY(TzqScreenTipPainter* APainter) const {
  if (FBand->BandType() == stbFooter) return cxGraphics::ScaleByScreenDPI(6 + APainter->GetFooterLineSize());
  return cxGraphics::ScaleByScreenDPI(6);
}

// At 100 percent the description's glyph column is 108 - 14 = 94 wide, and the column of the other
// bands is 16.
Integer TzqScreenTipBandViewInfo::GetGlyphAreaWidth() const {
  return IsDescription() ? cxGraphics::ScaleByScreenDPI(108) - InnerSpacingX() : cxGraphics::ScaleByScreenDPI(16);
}

// Measures the band, keeps both sizes for Calculate and returns the height, or 0 for a band that
// does not show. The sizes are cleared first so that a hidden band does not keep those of an
// earlier run.
Integer TzqScreenTipBandViewInfo::GetHeight(TcxCanvas* ACanvas, Integer AWidth, TzqScreenTipPainter* APainter) {
  FGlyphSize = TSize{};
  FTextSize = TSize{};
  if (!IsVisible()) return 0;
  const Integer area = GetGlyphAreaWidth();
  const Integer spacingX = InnerSpacingX();
  if (HasGlyph()) {
    const Integer w = FBand->Glyph()->Width(), h = FBand->Glyph()->Height();
    // A glyph narrower than its column keeps its size; otherwise it is fitted to the column's
    // width in proportion. In a column of 94, a glyph of 188 by 100 becomes 94 by 50. The height
    // has no limit of its own.
    if (w < area)
      FGlyphSize = TSize{w, h};
    else
      FGlyphSize = TSize{area, static_cast<Integer>(Round(static_cast<Double>(h) * area / w))};
  }
  if (HasText()) {
    // The font goes onto the canvas before measuring, because DrawTextW measures with the font
    // selected in the device context. A null font leaves the canvas font in place.
    if (TFont* font = FBand->Font()) ACanvas->SetFont(font);
    // The margins go off on both sides, and with a glyph its column and one more gap. A
    // description 318 wide at 100 percent leaves 318 - 28 - (94 + 14) = 182 for the text.
    Integer textWidth = AWidth - 2 * spacingX;
    if (HasGlyph()) textWidth -= area + spacingX;
    TRect r{0, 0, textWidth, 0};
    // DT_CALCRECT draws nothing and adjusts the rectangle to the text; DT_NOPREFIX keeps an
    // ampersand as a visible character.
    UINT flags = DT_CALCRECT | DT_NOPREFIX;
    // Only the description wraps; header and footer keep one line of natural width.
    if (IsDescription()) flags |= DT_WORDBREAK | DT_EDITCONTROL;
    const String text = GetText();
    DrawTextW(ACanvas->FontDC(), text.c_str(), static_cast<int>(text.size()), &r, flags);
    FTextSize = TSize{r.Width(), r.Height()};
  }
  // Text and glyph stand side by side, so the taller one sets the height.
  return std::max(FTextSize.cy, FGlyphSize.cy) + 2 * InnerSpacingY(APainter);
}

// Places text and glyph for a band whose top is ATop, using the sizes kept by GetHeight. AHeight
// matters only for centring the glyph of a header or footer.
void TzqScreenTipBandViewInfo::Calculate(Integer AWidth, Integer ATop, TzqScreenTipPainter* APainter, Integer AHeight) {
  FTop = ATop;
  FWidth = AWidth;
  const Integer area = GetGlyphAreaWidth();
  const Integer spacingX = InnerSpacingX();
  const Integer spacingY = InnerSpacingY(APainter);
  const bool textRight = FBand->TextAlign() == stbtaRight;

  FTextBounds.Top = ATop + spacingY;
  FTextBounds.Bottom = FTextBounds.Top + FTextSize.cy;
  FTextBounds.Left = spacingX;
  // Right alignment puts the glyph column at the left and the text after it. For a description 318
  // wide at 100 percent the text runs from 14 + 94 + 14 = 122 to 304, the same 182 that GetHeight
  // measured with. Left alignment starts the text at the margin and puts the glyph column at the
  // right.
  if (textRight) {
    if (HasGlyph()) FTextBounds.Left += area + spacingX;
    FTextBounds.Right = AWidth - spacingX;
  } else {
    FTextBounds.Right = FTextBounds.Left + FTextSize.cx;
  }

  FGlyphBounds = TRect{};
  if (!HasGlyph()) return;
  // A description's glyph lines up with the top of its text; in the other bands it is centred in
  // the band's full height.
  FGlyphBounds.Top = IsDescription() ? ATop + spacingY : ATop + (AHeight - FGlyphSize.cy) / 2;
  FGlyphBounds.Bottom = FGlyphBounds.Top + FGlyphSize.cy;
  if (textRight) {
    // The glyph is centred within its column: one 60 wide in a column of 94 starts 17 units in.
    FGlyphBounds.Left = spacingX + (area - FGlyphSize.cx) / 2;
    FGlyphBounds.Right = FGlyphBounds.Left + FGlyphSize.cx;
  } else {
    FGlyphBounds.Right = AWidth - spacingX - (area - FGlyphSize.cx) / 2;
    FGlyphBounds.Left = FGlyphBounds.Right - FGlyphSize.cx;
  }
}

void TzqScreenTipBandViewInfo::Paint(TcxCanvas* ACanvas, TzqScreenTipPainter* APainter) {
  if (HasText()) {
    if (TFont* font = FBand->Font()) ACanvas->SetFont(font);
    // The painter's colour replaces the font's only if the band has no colour of its own and the
    // painter names one; clDefault leaves the font colour as it is.
    if (FBand->IsDefaultTextColor()) {
      const TColor color = IsDescription() ? APainter->GetDescriptionTextColor() : APainter->GetTitleTextColor();
      if (color != clDefault) ACanvas->Font()->SetColor(color);
    }
    TRect r = FTextBounds;
    cxGraphics::DrawTextColored(ACanvas->FontDC(), GetText(), r, TRANSPARENT, ACanvas->Font()->Color(), -1,
                                DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
  }
  if (HasGlyph())
    cxGraphics::DrawGlyphImage(ACanvas->Handle(), TRect{0, 0, FGlyphBounds.Width(), FGlyphBounds.Height()},
                               FGlyphBounds, FBand->Glyph()->Transparent(), clNone, nullptr, false, idmNormal, -1,
                               nullptr, FBand->Glyph());
  // The separator's 5-pixel inset does not scale.
  if (FBand->BandType() == stbFooter)
    APainter->DrawFooterLine(ACanvas, TRect{5, FTop, FWidth - 5, FTop + APainter->GetFooterLineSize()});
}

// ---- links ------------------------------------------------------------------------

namespace {
constexpr TPropInfo kControlLinkProps[] = {
    QV_PROP_CLASS(TzqScreenTipLink, Control, TControl),
    QV_PROP_CLASS(TzqScreenTipLink, ScreenTip, TzqScreenTip),
};
constexpr TPropInfo kActionLinkProps[] = {
    QV_PROP_CLASS(TzqScreenTipActionLink, Action, TBasicAction),
    QV_PROP_CLASS(TzqScreenTipActionLink, ScreenTip, TzqScreenTip),
};
}  // namespace

QV_CLASS_IMPL(TzqCustomScreenTipLink, TCollectionItem)
QV_CLASS_IMPL_PUBLISHED(TzqScreenTipLink, TzqCustomScreenTipLink, kControlLinkProps)
QV_CLASS_IMPL_PUBLISHED(TzqScreenTipActionLink, TzqCustomScreenTipLink, kActionLinkProps)
QV_CLASS_IMPL(TzqCustomScreenTipLinks, TCollection)
QV_CLASS_IMPL(TzqScreenTipLinks, TzqCustomScreenTipLinks)
QV_CLASS_IMPL(TzqScreenTipActionLinks, TzqCustomScreenTipLinks)

void TzqCustomScreenTipLink::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqCustomScreenTipLink*>(Source);
  if (source == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The cast above accepts either kind of link and the component is copied unchecked. Control and
  // Action filter by type when read, and return null for a component of the other kind.
  SetComponent(source->Component());
  SetScreenTip(source->ScreenTip());
}

// Climbs from the link to its collection, to the object owning that collection and to that
// object's owner, which receives the notices. The result is null if a step is missing, and Watch
// then does nothing.
TComponent* TzqCustomScreenTipLink::NotifiedComponent() {
  TPersistent* style = Collection() ? static_cast<TzqCustomScreenTipLinks*>(Collection())->GetOwner() : nullptr;
  return style ? dynamic_cast<TComponent*>(style->GetOwner()) : nullptr;
}

// The old value stays watched: another link of the style may still name it,
// and a notice about a component no link names changes nothing.
void TzqCustomScreenTipLink::Watch(TComponent* AComponent) {
  TComponent* notified = NotifiedComponent();
  if (AComponent && notified) AComponent->FreeNotification(notified);
}

void TzqCustomScreenTipLink::SetComponent(TComponent* Value) {
  if (FComponent == Value) return;
  FComponent = Value;
  Watch(Value);
}

void TzqCustomScreenTipLink::SetScreenTip(TzqScreenTip* Value) {
  if (FScreenTip == Value) return;
  FScreenTip = Value;
  Watch(Value);
}

TControl* TzqScreenTipLink::Control() const { return dynamic_cast<TControl*>(Component()); }
void TzqScreenTipLink::SetControl(TControl* Value) { SetComponent(Value); }
TBasicAction* TzqScreenTipActionLink::Action() const { return dynamic_cast<TBasicAction*>(Component()); }
void TzqScreenTipActionLink::SetAction(TBasicAction* Value) { SetComponent(Value); }

// Clears the reference but keeps the link, so the positions in the collection do not shift during
// the loop. The result is the number of links that matched.
Integer TzqCustomScreenTipLinks::RemoveComponent(TComponent* AComponent) {
  Integer count = 0;
  for (Integer i = 0; i < Count(); ++i)
    if (Links(i)->Component() == AComponent) {
      Links(i)->SetComponent(nullptr);
      ++count;
    }
  return count;
}

Integer TzqCustomScreenTipLinks::RemoveScreenTip(TzqScreenTip* AScreenTip) {
  Integer count = 0;
  for (Integer i = 0; i < Count(); ++i)
    if (Links(i)->ScreenTip() == AScreenTip) {
      Links(i)->SetScreenTip(nullptr);
      ++count;
    }
  return count;
}

// Accepts either end of a link. Given a component it returns the tip tied to it; given a tip it
// returns that tip if a link uses it. The first match wins when several links fit.
TzqScreenTip* TzqCustomScreenTipLinks::FindScreenTip(TComponent* AObject) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Links(i)->Component() == AObject || Links(i)->ScreenTip() == AObject) return Links(i)->ScreenTip();
  return nullptr;
}

TzqScreenTip* TzqScreenTipLinks::FindScreenTipByControl(TControl* AControl) const { return FindScreenTip(AControl); }

TzqScreenTip* TzqScreenTipActionLinks::FindScreenTipByAction(TBasicAction* AAction) const {
  return FindScreenTip(AAction);
}

// ---- unit -------------------------------------------------------------------------

namespace zqScreenTip {

namespace {

// The repository too, so that forms holding one can be read.
TClass StreamedClass(Integer AIndex) {
  // Indexes 0 to 6 have their own case and 7 falls to the default, the repository. A new class
  // needs a new case and a higher kStreamedClassCount, since an index without a case also yields
  // the repository.
  switch (AIndex) {
    case 0: return TzqScreenTip::StaticClass();
    case 1: return TzqScreenTipBand::StaticClass();
    case 2: return TzqScreenTipCollection::StaticClass();
    case 3: return TzqScreenTipLinks::StaticClass();
    case 4: return TzqScreenTipLink::StaticClass();
    case 5: return TzqScreenTipActionLinks::StaticClass();
    case 6: return TzqScreenTipActionLink::StaticClass();
    default: return TzqScreenTipRepository::StaticClass();
  }
}
constexpr Integer kStreamedClassCount = 8;

void InitializeUnit() {
  for (Integer i = 0; i < kStreamedClassCount; ++i) RegisterClass(StreamedClass(i));
}

// Walks the same table as InitializeUnit, so the two cannot drift apart.
void FinalizeUnit() {
  for (Integer i = 0; i < kStreamedClassCount; ++i) UnRegisterClass(StreamedClass(i));
}

}  // namespace

void RegisterUnit() {
  // The graphics unit is registered ahead of this one, which uses it for scaling and drawing.
  cxGraphics::RegisterUnit();
  ::RegisterUnit(u"zqScreenTip", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqScreenTip
