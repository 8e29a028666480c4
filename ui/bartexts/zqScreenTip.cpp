/*
 * Draws rich tooltips made of up to three stacked bands (header, description, footer), each with
 * text and a glyph. A repository holds the tips in its collection, together with the band fonts
 * and a footer the tips can share, while a style's two link lists tie controls and actions to
 * tips. When a hint is due, the window gets the tip of the hinted control from the current style
 * and builds a view info: the full banded one, or a plain hint-like one in the skin's look.
 * CalcHintRect builds and measures that object and Paint later draws the same one, so measuring
 * has to come before painting. Links and view infos hold plain pointers to tips; the style clears
 * its links when a component is removed.
 */
#include "ui/bartexts/zqScreenTip.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/ActnList.h"
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"

namespace {

// One name for each enum value. The counts in the TEnumInfo records below (3 and 2) are written by
// hand and have to change together with these arrays.
const char16_t* const kBandTypeNames[] = {u"stbHeader", u"stbDescription", u"stbFooter"};
const char16_t* const kBandTextAlignNames[] = {u"stbtaLeft", u"stbtaRight"};

// A copy of the screen's hint font in the default colour; header and footer bold.
void PrepareBandFont(TFont* AFont, TzqScreenTipBandType ABandType) {
  // Assign also replaces the style, which removes the bold left by an earlier call on the same
  // font. GetBandFont depends on this, because it prepares one font object in turn for different
  // bands.
  if (Screen) AFont->Assign(Screen->HintFont());
  AFont->SetColor(zqScreenTip::DefaultBandTextColor);
  if (ABandType != stbDescription) AFont->SetStyle(AFont->Style() + TFontStyles{fsBold});
}

}  // namespace

const TEnumInfo ScreenTipBandTypeInfo = {u"TzqScreenTipBandType", kBandTypeNames, 3};
const TEnumInfo ScreenTipBandTextAlignInfo = {u"TzqScreenTipBandTextAlign", kBandTextAlignNames, 2};

// ---- bands ---------------------------------------------------------------------

namespace {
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
  // The bitmap is created once and lives as long as the band. SetGlyph assigns into it and does
  // not replace it, so HasGlyph can ask FGlyph without a null check.
  FGlyph->SetTransparent(true);
}

TzqCustomScreenTipBand::~TzqCustomScreenTipBand() = default;

// Copies content but not the band type: a footer that is given a description's content is still
// laid out as a footer. The setters are used so that OnChange reports the changes.
void TzqCustomScreenTipBand::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqCustomScreenTipBand*>(Source);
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

// A header may be visible without text of its own, since GetText puts the hint in its place. With
// the hint "Save", an empty header is shown, but an empty footer is not.
bool TzqCustomScreenTipBand::IsVisible(const String& AHintText) const {
  return !FText.empty() || HasGlyph() || (FBandType == stbHeader && !AHintText.empty());
}

// Unlike the other two setters this one does not compare first, so OnChange fires even when the
// same picture is assigned again.
void TzqCustomScreenTipBand::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  Changed();
}

// Setting an equal value returns early, so OnChange stands for a real change of the text.
// SetTextAlign follows the same rule.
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
  // Looked up on each call and not kept, because a tip can enter or leave a collection during its
  // life.
  TzqScreenTipRepository* repository = FScreenTip->Repository();
  return repository ? repository->GetBandFont(BandType()) : nullptr;
}

// Without a repository there is no custom font whose colour could count, so Paint is free to apply
// the skin's text colour.
bool TzqScreenTipBand::DoIsDefaultTextColor() {
  TzqScreenTipRepository* repository = FScreenTip->Repository();
  return repository == nullptr || repository->IsDefaultBandTextColor(BandType());
}

TzqScreenTipFooterBand::TzqScreenTipFooterBand(TzqScreenTipRepository* ARepository)
    : TzqCustomScreenTipBand(stbFooter), FRepository(ARepository) {}

// Needs no null check: the repository creates this band with itself as the argument and owns it.
TFont* TzqScreenTipFooterBand::GetFont() { return FRepository->GetBandFont(BandType()); }

bool TzqScreenTipFooterBand::DoIsDefaultTextColor() { return FRepository->IsDefaultBandTextColor(BandType()); }

// ---- screen tip -----------------------------------------------------------------

namespace {
constexpr TPropInfo kScreenTipProps[] = {
    QV_PROP_CLASS(TzqScreenTip, Header, TzqScreenTipBand), QV_PROP_CLASS(TzqScreenTip, Description, TzqScreenTipBand),
    QV_PROP_CLASS(TzqScreenTip, Footer, TzqScreenTipBand), QV_PROP_BOOL(TzqScreenTip, UseHintAsHeader, false),
    QV_PROP_BOOL(TzqScreenTip, UseStandardFooter, false),  QV_PROP_INT(TzqScreenTip, Width, 0),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqScreenTip, TcxComponentCollectionItem, kScreenTipProps)

TzqScreenTip::TzqScreenTip(TComponent* AOwner) : TcxComponentCollectionItem(AOwner) {
  // The array index doubles as the band type. GetBandForCalculation and the view info helper rely
  // on it when they compare a plain index with stbFooter or stbHeader.
  for (Integer i = 0; i < 3; ++i)
    FBands[i] = std::make_unique<TzqScreenTipBand>(this, static_cast<TzqScreenTipBandType>(i));
}

TzqScreenTip::~TzqScreenTip() {
  // Leave the collection while the bands still exist: its change handlers may read them.
  SetCollection(nullptr);
}

// The target keeps its own name, owner and collection; only the bands and the three settings are
// taken over.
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

// The header text follows the name for as long as the two are equal. With name and header both
// "Tip1", renaming to "TipSave" changes both; a header already edited to "Save file" stays. While
// the tip or its owner control is loading nothing follows, so streamed header text is not
// overwritten. The comparison has to be made before the base call, which replaces the old name.
void TzqScreenTip::SetName(const String& NewName) {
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

// The repository's shared footer takes the place of the tip's own only if the tip asks for it and
// belongs to a repository. Otherwise the tip's own footer is used, even with UseStandardFooter
// set. The returned band stays owned by the tip or the repository.
TzqCustomScreenTipBand* TzqScreenTip::GetBandForCalculation(Integer AIndex) const {
  TzqScreenTipRepository* repository = Repository();
  if (AIndex == stbFooter && FUseStandardFooter && repository) return repository->StandardFooter();
  return GetBand(AIndex);
}

// A width of 0 means automatic: 210 units scaled to the screen's DPI, or 318 if the description
// has a glyph. The difference of 108 is the glyph column plus its spacing in GetGlyphAreaWidth. A
// width that was set explicitly is returned without scaling.
Integer TzqScreenTip::GetWidth() {
  if (FWidth != 0) return FWidth;
  return cxGraphics::ScaleByScreenDPI(Description()->HasGlyph() ? 318 : 210);
}

// The cast is unchecked, so a tip may only be put into a TzqScreenTipCollection. Null passes
// through for a tip that is in no collection.
TzqScreenTipCollection* TzqScreenTip::Collection() const {
  return static_cast<TzqScreenTipCollection*>(TcxComponentCollectionItem::Collection());
}

TzqScreenTipRepository* TzqScreenTip::Repository() const {
  TzqScreenTipCollection* collection = Collection();
  return collection ? collection->Repository() : nullptr;
}

// Only a repository can be the parent of a tip. Another kind of parent, or null, makes the cast
// yield null and raises the exception.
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

// FRepository comes from an unchecked static_cast of the parent component in the constructor, so
// this collection has to be created with a repository as its parent.
void TzqScreenTipCollection::SetItemName(TcxComponentCollectionItem* AItem) {
  AItem->SetName(CreateUniqueComponentName(FRepository->Owner(), FRepository, AItem, u"Tzq", String()));
}

// ---- repository -------------------------------------------------------------------

namespace {
// Decides whether a font property is stored: only fonts listed in AssignedFonts are, so a font
// that merely mirrors the screen's hint font stays out of the stream. The band type is a template
// argument because the stored test receives nothing but the object.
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
    // Prepare the font before OnChange is attached. In the other order these very changes would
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

// The caller owns the returned collection; the constructor hands it to FItems.
TzqScreenTipCollection* TzqScreenTipRepository::CreateItems() {
  return new TzqScreenTipCollection(this, TzqScreenTip::StaticClass());
}

void TzqScreenTipRepository::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqScreenTipRepository*>(Source);
  if (source == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  SetItems(source->Items());
  SetStandardFooter(source->StandardFooter());
  for (TzqScreenTipBandType t : {stbDescription, stbFooter, stbHeader}) SetFont(t, source->GetFont(t));
  // This has to follow the fonts: changing a font can fire FontChanged, which adds its band to
  // FAssignedFonts. Copying the source's set afterwards removes marks the source did not have.
  SetAssignedFonts(source->AssignedFonts());
  SetShowDescription(source->ShowDescription());
}

// A tip in the collection can have another owner than Root. Such a tip is skipped, so it is not
// handed on together with Root's own components.
void TzqScreenTipRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (Integer i = 0; i < FItems->Count(); ++i) {
    TzqScreenTip* tip = FItems->Items(i);
    if (tip->Owner() == Root) Proc(tip);
  }
}

// Bands without an assigned font share FDefaultFont, which is rebuilt from the screen's hint font
// on each call and so follows changes to it. The result is good only until the next call for
// another unassigned band: ask for the header and then the description, and both pointers name the
// same font, no longer bold. Use it at once and do not keep it.
TFont* TzqScreenTipRepository::GetBandFont(TzqScreenTipBandType ABandType) {
  if (FAssignedFonts.Contains(ABandType)) return FFonts[ABandType].get();
  PrepareBandFont(FDefaultFont.get(), ABandType);
  return FDefaultFont.get();
}

// Compares colours and not whether a font was assigned, so an assigned font that still has the
// default colour also takes the skin's text colour.
bool TzqScreenTipRepository::IsDefaultBandTextColor(TzqScreenTipBandType ABandType) {
  return GetBandFont(ABandType)->Color() == zqScreenTip::DefaultBandTextColor;
}

// Editing one of the three fonts is what marks it as assigned; the sender is matched by address.
// During loading the streamed AssignedFonts value decides instead, so font changes made by the
// reader are ignored.
void TzqScreenTipRepository::FontChanged(TObject* Sender) {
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

// Only the header takes the hint and the shortcut. Text "Save" with no hint and the shortcut "
// (Ctrl+S)" gives "Save (Ctrl+S)"; the space and the brackets are already part of the shortcut
// when TzqScreenTipStyle::FindScreenTip builds it from an action.
String TzqScreenTipBandViewInfo::GetText() const {
  if (FBand->BandType() != stbHeader) return FBand->Text();
  return (FHintText.empty() ? FBand->Text() : FHintText) + FShortCut;
}

// Used at the left and right edge of the band and once more between the text and the glyph column.
Integer TzqScreenTipBandViewInfo::InnerSpacingX() const {
  return cxGraphics::ScaleByScreenDPI(IsDescription() ? 14 : 6);
}

// The footer's spacing includes the separator line, so its text starts below the line. With a line
// size of 2 the spacing is 8 at 96 DPI, and GetHeight adds it both above and below the content.
Integer TzqScreenTipBandViewInfo::InnerSpacingY(TzqScreenTipPainter* APainter) const {
  if (FBand->BandType() == stbFooter) return cxGraphics::ScaleByScreenDPI(6 + APainter->GetFooterLineSize());
  return cxGraphics::ScaleByScreenDPI(6);
}

// At 96 DPI this is 108 - 14 = 94 pixels for the description and 16 for header and footer. The
// whole column is reserved even for a narrower glyph, so the text starts at the same place
// whatever the picture's width.
Integer TzqScreenTipBandViewInfo::GetGlyphAreaWidth() const {
  return IsDescription() ? cxGraphics::ScaleByScreenDPI(108) - InnerSpacingX() : cxGraphics::ScaleByScreenDPI(16);
}

// First of two passes. It leaves the glyph and text sizes in FGlyphSize and FTextSize, where
// Calculate picks them up, and returns the band's full height. Both sizes are cleared first, so a
// band that is measured again does not keep old values.
Integer TzqScreenTipBandViewInfo::GetHeight(TcxCanvas* ACanvas, Integer AWidth, TzqScreenTipPainter* APainter) {
  FGlyphSize = TSize{};
  FTextSize = TSize{};
  if (!IsVisible()) return 0;
  const Integer area = GetGlyphAreaWidth();
  const Integer spacingX = InnerSpacingX();
  if (HasGlyph()) {
    const Integer w = FBand->Glyph()->Width(), h = FBand->Glyph()->Height();
    // A glyph is never enlarged. One at least as wide as the area is scaled to the area's width in
    // proportion: 188 x 100 in an area of 94 becomes 94 x 50.
    if (w < area)
      FGlyphSize = TSize{w, h};
    else
      FGlyphSize = TSize{area, static_cast<Integer>(Round(static_cast<Double>(h) * area / w))};
  }
  if (HasText()) {
    // The font has to be on the canvas before measuring, and Paint makes the same choice, so the
    // text is drawn with the font it was measured with. A null font leaves the canvas's current
    // one in use.
    if (TFont* font = FBand->Font()) ACanvas->SetFont(font);
    // At 96 DPI an automatic description gets the same text width with or without a glyph: 210 -
    // 28 = 182, and 318 - 28 - (94 + 14) = 182.
    Integer textWidth = AWidth - 2 * spacingX;
    if (HasGlyph()) textWidth -= area + spacingX;
    // DT_CALCRECT draws nothing and rewrites r to the size the text needs. Without word breaking
    // the result can be wider than textWidth, and the view info helper uses that to widen the tip
    // for a long header.
    TRect r{0, 0, textWidth, 0};
    UINT flags = DT_CALCRECT | DT_NOPREFIX;
    // Only the description wraps; header and footer keep one line of natural width.
    if (IsDescription()) flags |= DT_WORDBREAK | DT_EDITCONTROL;
    const String text = GetText();
    DrawTextW(ACanvas->FontDC(), text.c_str(), static_cast<int>(text.size()), &r, flags);
    FTextSize = TSize{r.Width(), r.Height()};
  }
  // Text and glyph stand side by side, so the taller one decides. At 96 DPI a header with text 13
  // high and a glyph 16 high becomes 16 + 2 * 6 = 28.
  return std::max(FTextSize.cy, FGlyphSize.cy) + 2 * InnerSpacingY(APainter);
}

// Second pass, which needs the sizes stored by GetHeight and, in AHeight, the height it returned.
// It turns them into rectangles relative to the tip's top left corner. AWidth may differ from the
// width used for measuring, as the header can widen the tip in between.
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
  // Text on the right means the glyph column is on the left. The text box then runs up to the
  // right margin; in the other case it starts at the left margin and is exactly as wide as
  // measured.
  if (textRight) {
    if (HasGlyph()) FTextBounds.Left += area + spacingX;
    FTextBounds.Right = AWidth - spacingX;
  } else {
    FTextBounds.Right = FTextBounds.Left + FTextSize.cx;
  }

  FGlyphBounds = TRect{};
  if (!HasGlyph()) return;
  // The description's glyph starts level with its text, while header and footer glyphs are centred
  // in the band: 16 pixels in a band of 28 start 6 below the top.
  FGlyphBounds.Top = IsDescription() ? ATop + spacingY : ATop + (AHeight - FGlyphSize.cy) / 2;
  FGlyphBounds.Bottom = FGlyphBounds.Top + FGlyphSize.cy;
  if (textRight) {
    // A glyph narrower than its column is centred in it. At 96 DPI a description glyph 32 wide in
    // the area of 94 starts at 14 + 31 = 45. The other branch mirrors this from the right edge.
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
    // The skin may recolour only text in the default colour; a colour chosen in the repository's
    // font stays. A skin colour of clDefault leaves the font's colour alone.
    if (FBand->IsDefaultTextColor()) {
      const TColor color = IsDescription() ? APainter->GetDescriptionTextColor() : APainter->GetTitleTextColor();
      if (color != clDefault) ACanvas->Font()->SetColor(color);
    }
    TRect r = FTextBounds;
    cxGraphics::DrawTextColored(ACanvas->FontDC(), GetText(), r, TRANSPARENT, ACanvas->Font()->Color(), -1,
                                DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
  }
  if (HasGlyph())
    cxGraphics::DrawGlyphImage(ACanvas->Handle(), FGlyphBounds, FGlyphBounds, FBand->Glyph()->Transparent(), clNone,
                               nullptr, false, idmNormal, -1, nullptr, FBand->Glyph());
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
  // Going through the setters makes this link's own style ask for free notices about the copied
  // components. Copying the fields alone would leave dangling pointers once one of them is
  // destroyed.
  SetComponent(source->Component());
  SetScreenTip(source->ScreenTip());
}

// Finds who is to hear of a component's destruction by walking from the link to its collection, to
// the style, to the style's owner. If a step is missing the result is null and Watch subscribes to
// nothing.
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

// Null for an empty link and also when the stored component is not a control.
TControl* TzqScreenTipLink::Control() const { return dynamic_cast<TControl*>(Component()); }
void TzqScreenTipLink::SetControl(TControl* Value) { SetComponent(Value); }
TBasicAction* TzqScreenTipActionLink::Action() const { return dynamic_cast<TBasicAction*>(Component()); }
void TzqScreenTipActionLink::SetAction(TBasicAction* Value) { SetComponent(Value); }

// Clears the pointers but leaves the links in the list, so indexes stay valid during the loop. The
// result counts cleared references, not links.
Integer TzqCustomScreenTipLinks::RemoveReferences(TComponent* AComponent) {
  Integer count = 0;
  for (Integer i = 0; i < Count(); ++i) {
    TzqCustomScreenTipLink* link = Links(i);
    if (link->Component() == AComponent) {
      link->SetComponent(nullptr);
      ++count;
    }
    if (link->ScreenTip() != nullptr && static_cast<TComponent*>(link->ScreenTip()) == AComponent) {
      link->SetScreenTip(nullptr);
      ++count;
    }
  }
  return count;
}

// AObject may be a linked component or a tip. The first match ends the search even if its link has
// no tip yet, in which case the result is null although a later link might have one. Do not pass
// null: it would match links with an empty field, which is why the style checks its pointers
// first.
TzqScreenTip* TzqCustomScreenTipLinks::FindScreenTip(TComponent* AObject) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Links(i)->Component() == AObject || Links(i)->ScreenTip() == AObject) return Links(i)->ScreenTip();
  return nullptr;
}

TzqScreenTip* TzqScreenTipLinks::FindScreenTipByControl(TControl* AControl) const { return FindScreenTip(AControl); }

TzqScreenTip* TzqScreenTipActionLinks::FindScreenTipByAction(TBasicAction* AAction) const {
  return FindScreenTip(AAction);
}

// ---- full screen tip view info ----------------------------------------------------

TzqScreenTipViewInfoHelper::TzqScreenTipViewInfoHelper(TzqScreenTip* AScreenTip, const String& AShortCut,
                                                       const String& AHintText, TzqScreenTipPainter* APainter)
    : FPainter(APainter),
      FScreenTip(AScreenTip),
      FHintText(AScreenTip->UseHintAsHeader() ? AHintText : String()),
      FShortCut(AShortCut) {}

TzqScreenTipViewInfoHelper::~TzqScreenTipViewInfoHelper() = default;

// The caller takes ownership. FHintText is empty unless the tip uses the hint as its header, so in
// other cases the header band falls back to its own text.
TzqScreenTipBandViewInfo* TzqScreenTipViewInfoHelper::CreateBandViewInfo(TzqCustomScreenTipBand* ABand) {
  return new TzqScreenTipBandViewInfo(ABand, FShortCut, FHintText);
}

// AIndex counts the visible bands and is not a band type: if the header is hidden, index 0 is the
// description. The result stays owned by the helper, and the next Calculate destroys it.
TzqScreenTipBandViewInfo* TzqScreenTipViewInfoHelper::GetBandViewInfos(Integer AIndex) const {
  return AIndex >= 0 && AIndex < BandViewInfosCount() ? FBandViewInfos[AIndex].get() : nullptr;
}

// Stacks the visible bands from top to bottom, each starting where the previous one ends. Hidden
// bands get no view info and take no space. The header has to come first, because the width it
// settles is the one the later bands are measured with.
void TzqScreenTipViewInfoHelper::Calculate(TcxCanvas* ACanvas) {
  FWidth = FScreenTip->GetWidth();
  FBandViewInfos.clear();
  Integer top = 0;
  for (Integer i = 0; i < 3; ++i) {
    TzqCustomScreenTipBand* band = FScreenTip->GetBandForCalculation(i);
    if (!band->IsVisible(FHintText)) continue;
    std::unique_ptr<TzqScreenTipBandViewInfo> info(CreateBandViewInfo(band));
    const Integer height = info->GetHeight(ACanvas, FWidth, FPainter);
    // A header wider than the tip widens it; the bands below wrap to the new width.
    if (i == stbHeader) {
      // At 96 DPI a header text 240 wide with a glyph needs 2 * 6 + 240 + 16 + 6 = 274, so a tip
      // of 210 grows to 274.
      Integer needed = 0;
      if (info->HasText()) needed = 2 * info->InnerSpacingX() + info->TextSize().cx;
      if (info->HasGlyph()) needed += info->GetGlyphAreaWidth() + info->InnerSpacingX();
      FWidth = std::max(FWidth, needed);
    }
    info->Calculate(FWidth, top, FPainter, height);
    top += height;
    FBandViewInfos.push_back(std::move(info));
  }
  FBoundsRect = TRect{0, 0, FWidth, top};
}

void TzqScreenTipViewInfoHelper::Paint(TcxCanvas* ACanvas) {
  TcxPaintCanvas* canvas = cxGraphics::GetSharedPaintCanvas();
  canvas->BeginPaint(ACanvas->Canvas());
  // Runs on each way out, also when drawing throws, so the shared canvas does not stay bound to
  // this target.
  auto endPaint = ScopeExit([&] { canvas->EndPaint(); });
  canvas->SetClipRegion(new TcxRegion(CreateRoundRectRgn(FBoundsRect.Left, FBoundsRect.Top, FBoundsRect.Right + 1,
                                                         FBoundsRect.Bottom + 1, 2, 2)),
                        roIntersect);
  FPainter->DrawBackground(canvas, FBoundsRect);
  for (const auto& info : FBandViewInfos) info->Paint(canvas, FPainter);
}

TzqScreenTipViewInfo::TzqScreenTipViewInfo(TzqScreenTip* AScreenTip, TcxCustomLookAndFeelPainter* APainter,
                                           const String& AHintText, const String& AShortCut)
    : FHint(AHintText),
      FPainter(std::make_unique<TzqScreenTipPainter>(APainter)),
      FScreenTip(AScreenTip),
      FShortCut(AShortCut) {
  // Comes last, once the painter, tip, hint and shortcut that CreateHelper reads are all set.
  Initialize();
}

// Called here because a virtual call from the base destructor would no longer reach this class's
// override.
TzqScreenTipViewInfo::~TzqScreenTipViewInfo() { DestroyHelper(); }

TzqCustomHintViewInfoHelper* TzqScreenTipViewInfo::CreateHelper() {
  return new TzqScreenTipViewInfoHelper(FScreenTip, FShortCut, FHint, FPainter.get());
}

// The helper holds a plain pointer to FPainter, so it has to go before the painter does.
void TzqScreenTipViewInfo::DestroyHelper() {
  TzqCustomHintViewInfo::DestroyHelper();
  FPainter.reset();
}

// ---- hint-like screen tip -----------------------------------------------------------

TzqScreenTipLikeHintViewInfoHelper::TzqScreenTipLikeHintViewInfoHelper(TzqScreenTipPainter* APainter,
                                                                       const TPoint& ACursorPos,
                                                                       const String& AShortCut, const String& AHint)
    : TzqHintViewInfoHelper(AHint, AShortCut, ACursorPos), FPainter(APainter) {}

// The extra 5 pixels in each direction make room for the insets in GetTextRect and do not scale
// with the DPI.
void TzqScreenTipLikeHintViewInfoHelper::AddTextMargins(TSize& ASize) {
  TzqHintViewInfoHelper::AddTextMargins(ASize);
  ASize.cx += 5;
  ASize.cy += 5;
}

// Bounds of 0, 0, 100, 30 give a text box of 5, 6, 94, 25. The insets add up to 11 pixels in width
// and 11 in height.
TRect TzqScreenTipLikeHintViewInfoHelper::GetTextRect() {
  return TRect{FBoundsRect.Left + 5, FBoundsRect.Top + 6, FBoundsRect.Right - 6, FBoundsRect.Bottom - 5};
}

// The skin's title colour is applied after the base class has chosen its own, so it wins unless it
// is clDefault.
void TzqScreenTipLikeHintViewInfoHelper::PrepareFontColor(TcxCanvas* ACanvas) {
  TzqHintViewInfoHelper::PrepareFontColor(ACanvas);
  const TColor color = FPainter->GetTitleTextColor();
  if (color != clDefault) ACanvas->Font()->SetColor(color);
}

void TzqScreenTipLikeHintViewInfoHelper::Paint(TcxCanvas* ACanvas) {
  PrepareFont(ACanvas);
  TcxPaintCanvas* canvas = cxGraphics::GetSharedPaintCanvas();
  canvas->BeginPaint(ACanvas->Canvas());
  auto endPaint = ScopeExit([&] { canvas->EndPaint(); });
  FPainter->DrawBackground(canvas, FBoundsRect);
  DrawHintText(canvas);
}

TzqScreenTipLikeHintViewInfo::TzqScreenTipLikeHintViewInfo(TcxCustomLookAndFeelPainter* APainter, const String& AHint,
                                                           const String& AShortCut, const TPoint& ACursorPos)
    : FCursorPos(ACursorPos),
      FHint(AHint),
      FPainter(std::make_unique<TzqScreenTipPainter>(APainter)),
      FShortCut(AShortCut) {
  Initialize();
}

TzqScreenTipLikeHintViewInfo::~TzqScreenTipLikeHintViewInfo() { DestroyHelper(); }

TzqCustomHintViewInfoHelper* TzqScreenTipLikeHintViewInfo::CreateHelper() {
  return new TzqScreenTipLikeHintViewInfoHelper(FPainter.get(), FCursorPos, FShortCut, FHint);
}

// The order matters as in TzqScreenTipViewInfo: the helper still refers to the painter.
void TzqScreenTipLikeHintViewInfo::DestroyHelper() {
  TzqCustomHintViewInfo::DestroyHelper();
  FPainter.reset();
}

// ---- style ---------------------------------------------------------------------------

namespace {
constexpr TPropInfo kStyleProps[] = {
    QV_PROP_CLASS(TzqScreenTipStyle, ScreenTipActionLinks, TzqScreenTipActionLinks),
    QV_PROP_CLASS(TzqScreenTipStyle, ScreenTipLinks, TzqScreenTipLinks),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqScreenTipStyle, TcxCustomHintStyle, kStyleProps)

TzqScreenTipStyle::TzqScreenTipStyle(TComponent* AComponent)
    : TcxCustomHintStyle(AComponent),
      FScreenTipLinks(std::make_unique<TzqScreenTipLinks>(this)),
      FScreenTipActionLinks(std::make_unique<TzqScreenTipActionLinks>(this)) {}

TzqScreenTipStyle::~TzqScreenTipStyle() = default;

void TzqScreenTipStyle::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqScreenTipStyle*>(Source);
  if (source == nullptr) {
    TcxCustomHintStyle::Assign(Source);
    return;
  }
  SetScreenTipLinks(source->ScreenTipLinks());
  SetScreenTipActionLinks(source->ScreenTipActionLinks());
}

// Steps in only for a control without a hint of its own, since an existing hint already makes the
// window appear. A tip that uses the hint as its header leaves the empty string as it is.
void TzqScreenTipStyle::PrepareShowHint(String& AHintStr, bool& ACanShow, THintInfo& AHintInfo) {
  if (!AHintStr.empty()) return;
  TzqScreenTip* tip = nullptr;
  String shortCut;
  FindScreenTip(AHintInfo.HintControl, tip, shortCut);
  // A single space still makes the application show a hint.
  if (tip && !tip->UseHintAsHeader()) AHintStr = tip->Header()->Text().empty() ? String(u" ") : tip->Header()->Text();
}

// Called from the removed component's destructor, when its own class is
// already gone: links are matched by address, and every link that names it
// drops it, not only the first.
void TzqScreenTipStyle::ComponentRemoved(TComponent* AComponent) {
  if (!FScreenTipLinks || !FScreenTipActionLinks || AComponent == nullptr) return;
  FScreenTipLinks->RemoveReferences(AComponent);
  FScreenTipActionLinks->RemoveReferences(AComponent);
}

THintWindowClass TzqScreenTipStyle::GetHintWindowClass() { return TzqScreenTipWindow::StaticClass(); }

// Tries the sources in a fixed order: a link to the control, a link to its action, then the
// control itself (or its container) as a tip provider. Both results are cleared first, so a null
// control or a failed search leaves no old values behind.
void TzqScreenTipStyle::FindScreenTip(TControl* AControl, TzqScreenTip*& AScreenTip, String& AShortCut) {
  AShortCut.clear();
  AScreenTip = nullptr;
  if (AControl == nullptr) return;
  AScreenTip = FScreenTipLinks->FindScreenTipByControl(AControl);
  TBasicAction* action = AControl->Action();
  if (AScreenTip == nullptr && action) AScreenTip = FScreenTipActionLinks->FindScreenTipByAction(action);
  if (AScreenTip) {
    // The shortcut is taken from the action even if the tip was found through the control's own
    // link. Ctrl+S becomes " (Ctrl+S)", ready to be appended to the header. Without an action the
    // cast yields null and the shortcut stays empty.
    if (auto* customAction = dynamic_cast<TCustomAction*>(action)) {
      const String text = ShortCutToText(customAction->ShortCut());
      if (!text.empty()) AShortCut = u" (" + text + u")";
    }
    return;
  }
  auto* provider = dynamic_cast<IzqScreenTipProvider*>(AControl);
  // An editor's inner control stands for its container, which holds the tip.
  if (provider == nullptr)
    if (auto* inner = dynamic_cast<IcxContainerInnerControl*>(AControl))
      provider = dynamic_cast<IzqScreenTipProvider*>(inner->GetControlContainer());
  if (provider) {
    // The provider's own tip goes before one linked to its action. The shortcut is requested even
    // if neither gives a tip.
    AScreenTip = provider->GetScreenTip();
    if (AScreenTip == nullptr && provider->GetAction())
      AScreenTip = FScreenTipActionLinks->FindScreenTipByAction(provider->GetAction());
    provider->GetShortCut(AShortCut);
  }
}

// Never returns null: it raises if the style does not belong to a hint style controller or if that
// controller's window is of another class.
TzqScreenTipWindow* TzqScreenTipStyle::ScreenTipWindow() {
  auto* controller = dynamic_cast<TcxCustomHintStyleController*>(Component());
  auto* window = controller ? dynamic_cast<TzqScreenTipWindow*>(controller->HintWindow()) : nullptr;
  if (window == nullptr) throw EInvalidCast(u"Invalid class typecast");
  return window;
}

// The tip is lent to the window for this one measurement, and CreateViewInfo prefers it to the
// hinted control's tip. It is taken back even if measuring throws; otherwise later hints would go
// on showing this tip.
TRect TzqScreenTipStyle::GetScreenTipBounds(TzqScreenTip* AScreenTip, const String& AHint) {
  TzqScreenTipWindow* window = ScreenTipWindow();
  window->SetScreenTip(AScreenTip);
  auto reset = ScopeExit([&] { window->SetScreenTip(nullptr); });
  return window->CalcHintRect(Screen->Width(), AHint, nullptr);
}

void TzqScreenTipStyle::ShowScreenTip(Integer X, Integer Y, TzqScreenTip* AScreenTip, const String& AHint) {
  TzqScreenTipWindow* window = ScreenTipWindow();
  window->SetScreenTip(AScreenTip);
  auto reset = ScopeExit([&] { window->SetScreenTip(nullptr); });
  // The final 0 makes ShowHint use the screen's width. Painting works from the view info built
  // during this call, so the window's tip pointer can be cleared on return.
  window->ShowHint(X, Y, String(), AHint, 0);
}

// ---- window ---------------------------------------------------------------------------

QV_CLASS_IMPL(TzqScreenTipWindow, TcxCustomHintWindow)

TzqScreenTipWindow::TzqScreenTipWindow(TComponent* AOwner) : TcxCustomHintWindow(AOwner) {
  SetColor(clInfoBk);
  SetAnimationStyle(cxhaNone);
}

TzqScreenTipWindow::~TzqScreenTipWindow() = default;

// Uses the tip lent by the style if there is one, otherwise the tip the current style finds for
// the hinted control. The banded view needs a tip in a repository that shows descriptions;
// everything else, including no tip at all, gets the hint-like view. The caller owns the result.
TzqCustomHintViewInfo* TzqScreenTipWindow::CreateViewInfo(const String& AHint) {
  TzqScreenTip* tip = FScreenTip;
  String shortCut;
  if (tip == nullptr)
    if (TControl* control = zqCustomHint::GetHintedControl())
      if (auto* style = dynamic_cast<TzqScreenTipStyle*>(zqCustomHint::GetCurrentHintStyle()))
        style->FindScreenTip(control, tip, shortCut);
  TcxCustomLookAndFeelPainter* painter = GetLookAndFeelPainter();
  TzqScreenTipRepository* repository = tip ? tip->Repository() : nullptr;
  if (repository && repository->ShowDescription()) {
    // A hint used as the header is shown as it is, so GetText must find no shortcut to append.
    if (tip->UseHintAsHeader()) shortCut.clear();
    return new TzqScreenTipViewInfo(tip, painter, AHint, shortCut);
  }
  // In the hint-like view the tip's header text replaces the hint and keeps the shortcut. If the
  // hint itself is shown, because there is no tip, its header is empty or it uses the hint as
  // header, the shortcut is dropped.
  String hint = AHint;
  if (tip && !tip->UseHintAsHeader() && !tip->Header()->Text().empty())
    hint = tip->Header()->Text();
  else
    shortCut.clear();
  return new TzqScreenTipLikeHintViewInfo(painter, hint, shortCut, TPoint{0, 0});
}

// Builds a new view info on each call and keeps it for Paint. With a hint style active the tip or
// hint sets its own size, and MaxWidth and AData are not used. Without one the window acts as a
// standard hint window, and an empty hint gives an empty rectangle.
TRect TzqScreenTipWindow::CalcHintRect(Integer MaxWidth, const String& AHint, void* AData) {
  FViewInfo.reset();
  if (zqCustomHint::GetCurrentHintStyle()) {
    SetStandardHint(false);
    FViewInfo.reset(CreateViewInfo(AHint));
    FViewInfo->Calculate(cxCanvas());
    return FViewInfo->BoundsRect();
  }
  SetStandardHint(true);
  Canvas()->Font()->Assign(Screen->HintFont());
  return AHint.empty() ? TRect{} : TcxCustomHintWindow::CalcHintRect(MaxWidth, AHint, AData);
}

// CalcHintRect has to run before ActivateHint, as it creates what Paint draws. Its rectangle is
// then moved by X and Y. ACaption is not used, and an AMaxWidth of 0 stands for the screen's
// width.
void TzqScreenTipWindow::ShowHint(Integer X, Integer Y, const String& ACaption, const String& AHint,
                                  Integer AMaxWidth) {
  if (AMaxWidth == 0) AMaxWidth = Screen->Width();
  TRect r = CalcHintRect(AMaxWidth, AHint, nullptr);
  r = TRect{r.Left + X, r.Top + Y, r.Right + X, r.Bottom + Y};
  ActivateHint(r, AHint);
}

void TzqScreenTipWindow::Paint() {
  if (StandardHint()) {
    // A rounded region left from an earlier tip would otherwise clip the standard hint.
    RemoveWindowRegion();
    TcxCustomHintWindow::Paint();
  } else if (FViewInfo) {
    FViewInfo->Paint(cxCanvas());
  }
}

void TzqScreenTipWindow::WndProc(TMessage& Message) {
  // A hidden tip forgets what it showed.
  if (Message.Msg == WM_SHOWWINDOW && Message.WParam == 0) {
    FViewInfo.reset();
    zqCustomHint::ResetHintedControl();
  }
  TcxCustomHintWindow::WndProc(Message);
}

// The region's offset keeps the frame's right and bottom lines inside it.
void TzqScreenTipWindow::FitToDesktop(TRect& R) {
  // Grows the rectangle by one pixel to the left and top: 100, 100, 300, 150 becomes 99, 99, 300,
  // 150. This is done first so that the base class fits the enlarged rectangle to the desktop.
  R = TRect{R.Left - 1, R.Top - 1, R.Right, R.Bottom};
  TcxCustomHintWindow::FitToDesktop(R);
}

void TzqScreenTipWindow::ApplyWindowRegion() {
  HRGN region = CreateRoundRectRgn(0, 0, Width(), Height(), 2, 2);
  OffsetRgn(region, FRegionOffset, FRegionOffset);
  // After a successful call the system owns the region, so it must not be deleted or used here
  // again.
  SetWindowRgn(Handle(), region, TRUE);
}

// ---- unit -------------------------------------------------------------------------

namespace zqScreenTip {

namespace {

// The repository too, so that forms holding one can be read.
TClass StreamedClass(Integer AIndex) {
  switch (AIndex) {
    case 0: return TzqScreenTip::StaticClass();
    case 1: return TzqScreenTipBand::StaticClass();
    case 2: return TzqScreenTipCollection::StaticClass();
    case 3: return TzqScreenTipLinks::StaticClass();
    case 4: return TzqScreenTipLink::StaticClass();
    case 5: return TzqScreenTipActionLinks::StaticClass();
    case 6: return TzqScreenTipActionLink::StaticClass();
    case 7: return TzqScreenTipStyle::StaticClass();
    default: return TzqScreenTipRepository::StaticClass();
  }
}
// Has to match StreamedClass: eight numbered cases plus the repository, which the default branch
// returns for index 8. A new class needs its own case and a higher count, or the loops below would
// miss a class.
constexpr Integer kStreamedClassCount = 9;

void InitializeUnit() {
  for (Integer i = 0; i < kStreamedClassCount; ++i) RegisterClass(StreamedClass(i));
  zqCustomHint::GetHintStyleClasses()->Register(TzqScreenTipStyle::StaticClass(), u"ScreenTip");
}

// The style leaves the hint style list before its class is unregistered, the reverse of
// InitializeUnit.
void FinalizeUnit() {
  zqCustomHint::GetHintStyleClasses()->Unregister(TzqScreenTipStyle::StaticClass());
  for (Integer i = 0; i < kStreamedClassCount; ++i) UnRegisterClass(StreamedClass(i));
}

}  // namespace

// The units this one builds on are registered first, since InitializeUnit already uses the hint
// style list of zqCustomHint.
void RegisterUnit() {
  cxGraphics::RegisterUnit();
  zqCustomHint::RegisterUnit();
  ::RegisterUnit(u"zqScreenTip", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqScreenTip
