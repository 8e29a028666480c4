// The ribbon's fonts: four stored fonts that follow the bar manager's font
// until the user sets them, and getters coloured from the ribbon skin.
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Graphics.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarManager.h"
#include "ui/foundation/zqCore.h"
#include "ui/ribbon/form/zqRibbonForm.h"
#include "ui/ribbon/zqRibbon.h"

namespace zqRibbonFonts {
const char16_t* const kAssignedFontNames[] = {u"afTabHeader", u"afGroup", u"afGroupHeader", u"afApplicationButton"};
// The count has to match the number of names in the table above, so a new assigned font needs a
// change in both places.
const TEnumInfo kAssignedFontInfo = {u"TzqRibbonAssignedFont", kAssignedFontNames, 4};

// Lets the property system write a font only when its flag is in AssignedFonts. A font that merely
// follows the bar manager is left out, because UpdateFonts can fill it again.
template <TzqRibbonAssignedFont F>
bool FontStored(TObject* o) {
  return static_cast<TzqRibbonFonts*>(o)->AssignedFonts().Contains(F);
}

// AssignedFonts has the empty set as its default, which is the state in which all four fonts
// follow their source.
const TPropInfo kFontsProps[] = {
    QV_PROP_CLASS(TzqRibbonFonts, ApplicationButton, TFont).WithStored(&FontStored<afApplicationButton>),
    QV_PROP_SET(TzqRibbonFonts, AssignedFonts, &kAssignedFontInfo, 0),
    QV_PROP_INT(TzqRibbonFonts, DocumentNameColor, 0x20000000),
    QV_PROP_CLASS(TzqRibbonFonts, Group, TFont).WithStored(&FontStored<afGroup>),
    QV_PROP_CLASS(TzqRibbonFonts, GroupHeader, TFont).WithStored(&FontStored<afGroupHeader>),
    QV_PROP_CLASS(TzqRibbonFonts, TabHeader, TFont).WithStored(&FontStored<afTabHeader>),
};
}  // namespace zqRibbonFonts

// Two sets of fonts are kept. FFonts holds the stored values, and a change there counts as the
// user's choice and sets a flag in FAssignedFonts. FInternalFonts holds working copies that the
// getters recolour from the skin; they have no OnChange handler, so recolouring them never marks a
// font as assigned.
QV_CLASS_IMPL_PUBLISHED(TzqRibbonFonts, TPersistent, zqRibbonFonts::kFontsProps)

TzqRibbonFonts::TzqRibbonFonts(TzqCustomRibbon* ARibbon)
    : FCaptionFont(new TFont), FInternalCaptionFont(new TFont), FRibbon(ARibbon) {
  for (size_t i = 0; i < 4; ++i) {
    FFonts[i].reset(new TFont);
    FFonts[i]->OnChange = TNotifyEvent(this, &TzqRibbonFonts::FontChanged);
    FInternalFonts[i].reset(new TFont);
  }
}

TzqRibbonFonts::~TzqRibbonFonts() {
  // The fonts are destroyed after this body has run, so their handlers are cleared first and none
  // can call into a half-destroyed object.
  for (auto& f : FFonts) f->OnChange = nullptr;
}

TPersistent* TzqRibbonFonts::GetOwner() { return FRibbon; }

// Copies into the stored font, so the caller keeps Value and pointers to the stored font stay
// good. A change it causes is handled in FontChanged like an edit made on the font itself.
void TzqRibbonFonts::SetFont(TzqRibbonAssignedFont AFont, TFont* Value) { GetFont(AFont)->Assign(Value); }

void TzqRibbonFonts::UpdateFonts() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  // If the system call fails, the caption font keeps what it had.
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    FCaptionFont->SetHandle(CreateFontIndirect(&metrics.lfCaptionFont));
  // Without the lock, FontChanged would take the copies below for user edits, flag the fonts as
  // assigned, and they would stop following their source.
  FLocked = true;
  auto unlock = ScopeExit([&] { FLocked = false; });
  TFont* source = FRibbon->IsBarManagerAvailable() ? FRibbon->BarManager()->Font() : FRibbon->Font();
  TzqCustomRibbonSkin* skin = FRibbon->ColorScheme();
  for (TzqRibbonAssignedFont f : {afTabHeader, afGroup, afGroupHeader, afApplicationButton}) {
    if (FAssignedFonts.Contains(f)) continue;
    GetFont(f)->Assign(source);
    // The colour has to come after Assign, which brings the source font's colour with it.
    if (skin && f == afGroup) GetFont(f)->SetColor(skin->GetPartColor(10133, 0));
    if (skin && f == afGroupHeader) GetFont(f)->SetColor(skin->GetPartColor(10134, 0));
  }
}

void TzqRibbonFonts::Refresh() {
  FRibbon->BeginUpdate();
  {
    // The guard sits in its own block so that the update ends before the active tab's colours are
    // refreshed below.
    auto endUpdate = ScopeExit([&] { FRibbon->EndUpdate(); });
    for (Integer i = 0; i < FRibbon->Tabs()->Count(); ++i) FRibbon->Tabs()->Items(i)->UpdateBarControlFonts();
  }
  if (FRibbon->ActiveTab() && FRibbon->Visible()) FRibbon->ActiveTab()->UpdateColorScheme();
}

void TzqRibbonFonts::FontChanged(TObject* Sender) {
  // During loading the flags come from the AssignedFonts property, so fonts being read must not
  // set them.
  if (FLocked || FRibbon->ComponentState().Contains(csLoading)) return;
  for (TzqRibbonAssignedFont f : {afTabHeader, afGroup, afGroupHeader, afApplicationButton})
    if (GetFont(f) == Sender) FAssignedFonts.Include(f);
  // UpdateFonts is not needed here: the changed font already holds its new value and the others
  // are untouched.
  Refresh();
  FRibbon->RedrawFormFrame();
}

void TzqRibbonFonts::SetAssignedFonts(TzqRibbonAssignedFonts Value) {
  if (FAssignedFonts == Value) return;
  FAssignedFonts = Value;
  // A font whose flag was removed takes the source font again. Going from {afGroup} to the empty
  // set overwrites the group font and, with a skin, gives it the colour of part 10133.
  UpdateFonts();
  Refresh();
}

void TzqRibbonFonts::SetAssignedFontsInt(Integer Value) {
  SetAssignedFonts(TzqRibbonAssignedFonts::FromLow64(UInt64(Value)));
}

void TzqRibbonFonts::SetDocumentNameColor(TColor Value) {
  if (FDocumentNameColor == Value) return;
  FDocumentNameColor = Value;
  FRibbon->RedrawFormFrame();
}

void TzqRibbonFonts::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqRibbonFonts*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FRibbon->BeginUpdate();
  auto endUpdate = ScopeExit([&] { FRibbon->EndUpdate(); });
  SetDocumentNameColor(source->DocumentNameColor());
  // Fonts go first because copying them can set flags through FontChanged. The SetAssignedFonts
  // call after the loop then puts the source's set in place, and fonts outside it return to this
  // ribbon's own source.
  for (TzqRibbonAssignedFont f : {afTabHeader, afGroup, afGroupHeader, afApplicationButton})
    GetFont(f)->Assign(source->GetFont(f));
  SetAssignedFonts(source->AssignedFonts());
}

// Each font has one working copy, refilled on every call, so a result holds only until the next
// request for the same font. GetTabHeaderFont and GetContextFont share the tab header's copy.
TFont* TzqRibbonFonts::Internal(TzqRibbonAssignedFont AFont) {
  TFont* f = FInternalFonts[size_t(AFont)].get();
  f->Assign(GetFont(AFont));
  return f;
}

TFont* TzqRibbonFonts::GetTabHeaderFont(Integer AState, bool AIsContextTab) {
  TFont* f = Internal(afTabHeader);
  if (TzqCustomRibbonSkin* skin = FRibbon->ColorScheme())
    f->SetColor(skin->GetPartColor(AIsContextTab ? 10154 : 10132, AState));
  return f;
}

TFont* TzqRibbonFonts::GetContextFont() {
  TFont* f = Internal(afTabHeader);
  if (TzqCustomRibbonSkin* skin = FRibbon->ColorScheme()) {
    f->SetColor(skin->GetPartColor(FRibbon->ViewInfo()->UseGlass() ? 10140 : 10139, 0));
    f->SetStyle(skin->GetContextFontStyle(f->Style()));
  }
  return f;
}

// No skin colour is applied here: UpdateFonts has already coloured an unassigned group font, and a
// colour set by the user stays visible.
TFont* TzqRibbonFonts::GetGroupFont() { return Internal(afGroup); }

// Unlike the group font, the header takes the skin's colour even when the user has assigned the
// font.
TFont* TzqRibbonFonts::GetGroupHeaderFont() {
  TFont* f = Internal(afGroupHeader);
  if (TzqCustomRibbonSkin* skin = FRibbon->ColorScheme()) f->SetColor(skin->GetPartColor(10134, 0));
  return f;
}

TFont* TzqRibbonFonts::GetApplicationButtonFont() {
  TFont* f = Internal(afApplicationButton);
  if (TzqCustomRibbonSkin* skin = FRibbon->ColorScheme()) f->SetColor(skin->GetPartColor(10067, 0));
  return f;
}

TFont* TzqRibbonFonts::GetFormCaptionFont(bool AIsActive) {
  TFont* f = FInternalCaptionFont.get();
  f->Assign(FCaptionFont.get());
  // The size is adjusted on the working copy, so repeated calls start from the system's size and
  // the adjustment does not add up.
  f->SetSize(FRibbon->ViewInfo()->AdjustCaptionFontSize(f->Size()));
  if (FRibbon->ViewInfo()->UseGlass()) {
    // A maximized form's glass is the system's dark band: the text takes the window colour.
    TzqRibbonHostForm* form = FRibbon->GetRibbonForm();
    if (zqCore::IsWin7)
      f->SetColor(clBlack);
    else if (form && (form->HandleAllocated() ? IsZoomed(form->Handle()) : form->WindowState() == wsMaximized))
      f->SetColor(clWindow);
    else
      f->SetColor(AIsActive ? TColor(0xFF000009) : TColor(0xFF000013));
  } else if (TzqCustomRibbonSkin* skin = FRibbon->ColorScheme()) {
    f->SetColor(skin->GetPartColor(10130, AIsActive ? 0 : 1));
  }
  return f;
}
