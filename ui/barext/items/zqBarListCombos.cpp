// The colour, font-name and image combos and their controls.
#include "ui/barext/items/zqBarListCombos.h"

#include <algorithm>

#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/Resources.h"
#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "framework/ImgList.h"
#include "framework/StdCtrls.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/barext/items/zqBarExtItems.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGraphics.h"

namespace zqBarListCombosImpl {

// Name points at a resource string rather than holding text, so FillItems resolves it afresh on
// each rebuild and the names can follow a change of language.
struct TColorEntry {
  const TResStringRec* Name;
  TColor Value;
};

// The order here is the order of the list: entry i of the table is item i, or i + 1 while the
// automatic entry stands first. Values are laid out as blue, green, red from the high byte down,
// so 0x0000FF is pure red. The count of 16 is repeated as a plain number in the index conversions
// and the drop-down defaults, so a new colour means changing those too.
const TColorEntry ColorTable[16] = {
    {&zqSBAR_COLOR_STR_0, 0x000000},  {&zqSBAR_COLOR_STR_1, 0x000080},  {&zqSBAR_COLOR_STR_2, 0x008000},
    {&zqSBAR_COLOR_STR_3, 0x008080},  {&zqSBAR_COLOR_STR_4, 0x800000},  {&zqSBAR_COLOR_STR_5, 0x800080},
    {&zqSBAR_COLOR_STR_6, 0x808000},  {&zqSBAR_COLOR_STR_7, 0x808080},  {&zqSBAR_COLOR_STR_8, 0xC0C0C0},
    {&zqSBAR_COLOR_STR_9, 0x0000FF},  {&zqSBAR_COLOR_STR_10, 0x00FF00}, {&zqSBAR_COLOR_STR_11, 0x00FFFF},
    {&zqSBAR_COLOR_STR_12, 0xFF0000}, {&zqSBAR_COLOR_STR_13, 0xFF00FF}, {&zqSBAR_COLOR_STR_14, 0xFFFF00},
    {&zqSBAR_COLOR_STR_15, 0xFFFFFF},
};

// The text and the assigned flag of a published text, as the form keeps them.
bool AutoColorTextStored(TObject* o) { return static_cast<TzqBarColorCombo*>(o)->IsAutoColorTextAssigned(); }
bool CustomColorTextStored(TObject* o) { return static_cast<TzqBarColorCombo*>(o)->IsCustomColorTextAssigned(); }
// The default count follows ShowAutoColor: 16 rows, or 17 with the automatic entry. A count of 17
// therefore counts as stored only while that entry is off.
bool ColorDropDownCountStored(TObject* o) {
  auto* combo = static_cast<TzqBarColorCombo*>(o);
  return combo->DropDownCount() != 16 + (combo->ShowAutoColor() ? 1 : 0);
}
// For a property whose value follows from others: the colour combo's Text is the name of the entry
// that Color selects.
bool NeverStored(TObject*) { return false; }

// Color may be set before ShowAutoColor, because turning the automatic entry on selects the entry
// of Color again in the shifted list.
const TPropInfo ColorComboProps[] = {
    QV_PROP_INT(TzqBarColorCombo, AutoColor, clWindowText).WithIdents(ColorIdentMap()),
    QV_PROP_STR(TzqBarColorCombo, AutoColorText).WithStored(&AutoColorTextStored),
    QV_PROP_INT_ND(TzqBarColorCombo, Color).WithIdents(ColorIdentMap()),
    QV_PROP_STR(TzqBarColorCombo, CustomColorText).WithStored(&CustomColorTextStored),
    QV_PROP_INT(TzqBarCustomCombo, DropDownCount, 16).WithStored(&ColorDropDownCountStored),
    QV_PROP_BOOL(TzqBarColorCombo, ShowAutoColor, false),
    QV_PROP_BOOL(TzqBarColorCombo, ShowCustomColorButton, false),
    QV_PROP_BOOL(TCustomzqBarCombo, ShowEditor, false),
    QV_PROP_STR(TzqBarEdit, Text).WithStored(&NeverStored),
};

// The false default must agree with SetShowEditor(false) in the constructor, or a form would leave
// out a value that the constructor does not restore.
const TPropInfo FontNameComboProps[] = {
    QV_PROP_BOOL(TCustomzqBarCombo, ShowEditor, false),
};

const TPropInfo ImageComboProps[] = {
    QV_PROP_CLASS(TzqBarImageCombo, Images, TCustomImageList),
    QV_PROP_CLASS(TzqBarCustomCombo, Items, TStringList).WithStored([](TObject* o) {
      return static_cast<TzqBarCustomCombo*>(o)->Items()->Count() > 0;
    }),
    QV_PROP_BOOL(TzqBarCustomCombo, Sorted, false),
    // After Items, so that reading a form finds the entry it names.
    QV_PROP_INT_ND(TzqBarCustomCombo, ItemIndex),
    QV_PROP_BOOL(TCustomzqBarCombo, ShowEditor, false),
    QV_PROP_BOOL(TzqBarImageCombo, ShowText, true),
};

// The object of a TrueType family's entry: only told apart from nil.
TObject TrueTypeMarker;

// Draws a text transparently with the canvas's font, vertically centred in R from its left.
void DrawEntryText(TCanvas* ACanvas, const TRect& R, const String& AText) {
  // The previous font and background mode are put back at the end, as the device context belongs
  // to the canvas. The text colour is left set.
  HDC dc = ACanvas->Handle();
  HGDIOBJ old = SelectObject(dc, ACanvas->Font()->Handle());
  const int mode = SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(ACanvas->Font()->Color()));
  String text = AText;
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  // DT_NOPREFIX keeps an ampersand in an entry as a character instead of turning it into an
  // underline, and DT_VCENTER works only together with DT_SINGLELINE.
  DrawTextW(dc, text.data(), Integer(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetBkMode(dc, mode);
  SelectObject(dc, old);
}

// Both stay null until a combo first asks for its dialog. FreeSharedDialogs sets them back to
// null, so a later request would make a new dialog.
TColorDialog* SharedColorDialogObject = nullptr;
TFontDialog* SharedFontDialogObject = nullptr;

}  // namespace zqBarListCombosImpl

QV_CLASS_IMPL_PUBLISHED(TzqBarColorCombo, TzqBarCustomCombo, zqBarListCombosImpl::ColorComboProps)
QV_CLASS_IMPL(TzqBarColorComboControl, TzqBarComboControl)
QV_CLASS_IMPL_PUBLISHED(TzqBarFontNameCombo, TzqBarCustomCombo, zqBarListCombosImpl::FontNameComboProps)
QV_CLASS_IMPL_PUBLISHED(TzqBarImageCombo, TzqBarCustomCombo, zqBarListCombosImpl::ImageComboProps)
QV_CLASS_IMPL(TzqBarImageComboControl, TzqBarComboControl)

// ---- the module's shared dialogs ----

namespace zqBarExtItems {

TColorDialog* SharedColorDialog() {
  if (!zqBarListCombosImpl::SharedColorDialogObject)
    zqBarListCombosImpl::SharedColorDialogObject = new TColorDialog(nullptr);
  return zqBarListCombosImpl::SharedColorDialogObject;
}

TFontDialog* SharedFontDialog() {
  if (!zqBarListCombosImpl::SharedFontDialogObject)
    zqBarListCombosImpl::SharedFontDialogObject = new TFontDialog(nullptr);
  return zqBarListCombosImpl::SharedFontDialogObject;
}

// Either dialog may never have been made; deleting a null pointer does nothing.
void FreeSharedDialogs() {
  // The font dialog goes first, then the colour dialog; each reference is
  // cleared before its object goes.
  TFontDialog* font = zqBarListCombosImpl::SharedFontDialogObject;
  zqBarListCombosImpl::SharedFontDialogObject = nullptr;
  delete font;
  TColorDialog* color = zqBarListCombosImpl::SharedColorDialogObject;
  zqBarListCombosImpl::SharedColorDialogObject = nullptr;
  delete color;
}

}  // namespace zqBarExtItems

// ---- the colour combo ----

TzqBarColorCombo::TzqBarColorCombo(TComponent* AOwner) : TzqBarCustomCombo(AOwner) {
  // The fields are written directly, not through the setters, so neither text is marked as
  // assigned and both still follow a change of language.
  FAutoColor = clWindowText;
  FAutoColorText = ResolveResourceString(&zqSBAR_COLORAUTOTEXT);
  FCustomColorText = ResolveResourceString(&zqSBAR_COLORCUSTOMTEXT);
  SetDropDownCount(16);
  if (FindResource(HInstance, u"ZQBARCOLORCOMBO", RT_BITMAP))
    Glyph()->LoadFromResourceName(HInstance, u"ZQBARCOLORCOMBO");
  // The list has to be filled before entry 0, black, can be selected.
  FillItems();
  SetItemIndex(0);
  SetShowEditor(false);
  // The repository keeps a reference to this combo from here on; the destructor takes it back.
  if (TzqResourceStringsRepository* repository = zqCore::GetResourceStringsRepository()) repository->AddListener(this);
}

TzqBarColorCombo::~TzqBarColorCombo() {
  // Without this the repository would go on calling a destroyed combo. It is looked up again
  // because it may not exist at this point.
  if (TzqResourceStringsRepository* repository = zqCore::GetResourceStringsRepository())
    repository->RemoveListener(this);
}

// Rebuilds the entries only. The selection and the shown text are left to the caller, as
// RefreshColorNames does by saving the index first and setting both fields afterwards.
void TzqBarColorCombo::FillItems() {
  FItems->BeginUpdate();
  // The guard ends the update even if resolving a string throws; otherwise the list would stay
  // locked against change notices.
  auto end = ScopeExit([&] { FItems->EndUpdate(); });
  FItems->Clear();
  if (FShowAutoColor) FItems->Add(FAutoColorText);
  for (const auto& entry : zqBarListCombosImpl::ColorTable) FItems->Add(ResolveResourceString(entry.Name));
}

// Turns a list position into its colour. With the automatic entry on, index 0 gives FAutoColor,
// index 1 the table's first colour and index 16 its last.
TColor TzqBarColorCombo::IndexToColor(Integer AIndex) const {
  const Integer shift = FShowAutoColor ? 1 : 0;
  // A position outside the list, above all the -1 of a colour with no entry, answers with the
  // current colour. DoChange and the swatch of the text field rely on this.
  if (AIndex < 0 || AIndex >= shift + 16) return FColor;
  if (FShowAutoColor && AIndex == 0) return FAutoColor;
  return zqBarListCombosImpl::ColorTable[AIndex - shift].Value;
}

// The automatic entry is tried first and by exact value, the table afterwards by resolved RGB. So
// 0x0000FF, at place 9 in the table, gives 9, or 10 with the automatic entry on, while a system
// colour finds the entry that currently has the same RGB.
Integer TzqBarColorCombo::ColorToIndex(TColor AColor) const {
  if (FShowAutoColor && AColor == FAutoColor) return 0;
  const auto rgb = ColorToRGB(AColor);
  for (Integer i = 0; i < 16; ++i)
    if (ColorToRGB(zqBarListCombosImpl::ColorTable[i].Value) == rgb) return i + (FShowAutoColor ? 1 : 0);
  return -1;
}

void TzqBarColorCombo::DoChange() {
  // A choice from the list carries its colour; a colour being set carries its own.
  if (!FSettingColor) FColor = IndexToColor(FItemIndex);
  // FColor is already up to date here, so whoever is notified reads the new colour. While names
  // are being rebuilt nobody is told, as the colour has not changed.
  if (!FInRefreshColorNames) TzqBarCustomCombo::DoChange();
}

// Color is the leading value and the list index follows from it; a colour without an entry ends as
// index -1 with FColor still holding it.
void TzqBarColorCombo::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // The flag keeps DoChange from replacing the new value with the table's. A system colour that
  // resolves to 0xFFFFFF selects the white entry, yet Color must remain the system colour.
  FSettingColor = true;
  auto clear = ScopeExit([&] { FSettingColor = false; });
  const Integer index = ColorToIndex(Value);
  // The index can stay the same while the colour changes, as between two colours that both have no
  // entry and give -1. The repaint and the notice are then made here instead of through
  // SetItemIndex.
  if (index == FItemIndex) {
    TcxObjectLink* alive = CreateObjectLink(this);
    auto release = ScopeExit([&] { DestroyObjectLink(alive); });
    RepaintControls();
    if (alive->Ref) DoChange();
  } else {
    // -1 shows no entry: the text field shows CustomColorText with the colour.
    SetItemIndex(index);
  }
}

// The value travels as an entry index, so a colour that has no entry arrives as -1.
void TzqBarColorCombo::SetCurColor(TColor Value) {
  if (Value != CurColor()) SetCurItemIndex(ColorToIndex(Value));
}

void TzqBarColorCombo::ReselectColor() {
  // The entries moved or changed: the one of Color is selected again, without
  // a change of Color and without telling anyone.
  FSettingColor = true;
  FInRefreshColorNames = true;
  auto clear = ScopeExit([&] { FSettingColor = FInRefreshColorNames = false; });
  // Both fields are written directly, past SetItemIndex. With 0x000080 selected and the automatic
  // entry just inserted, the index moves from 1 to 2. A colour without an entry leaves the text
  // empty.
  FItemIndex = ColorToIndex(FColor);
  FText = FItemIndex >= 0 ? FItems->Strings(FItemIndex) : String();
}

// Color does not follow the automatic colour; only the entry that stands for it may differ. With
// Color 0x0000FF at index 10, setting AutoColor to 0x0000FF moves the selection to 0.
void TzqBarColorCombo::SetAutoColor(TColor Value) {
  FAutoColor = Value;
  if (!FShowAutoColor) return;
  {
    // Keeps DoChange from taking FColor from the newly selected entry.
    FSettingColor = true;
    auto clear = ScopeExit([&] { FSettingColor = false; });
    SetItemIndex(ColorToIndex(FColor));
  }
  RepaintControls();
}

void TzqBarColorCombo::SetAutoColorText(const String& Value) {
  if (FAutoColorText == Value) return;
  FAutoColorText = Value;
  // Setting the resource's own text again clears the mark, so the caption goes back to following
  // the language and is no longer stored in the form.
  FIsAutoColorTextAssigned = Value != ResolveResourceString(&zqSBAR_COLORAUTOTEXT);
  if (FShowAutoColor) {
    {
      // With both flags on, a DoChange raised by the edit of the list neither recomputes FColor
      // nor notifies anyone.
      FInRefreshColorNames = FSettingColor = true;
      auto clear = ScopeExit([&] { FSettingColor = FInRefreshColorNames = false; });
      FItems->SetStrings(0, Value);
    }
    // If the automatic entry is the selected one, FText still holds its old caption; selecting
    // again renews it.
    ReselectColor();
  }
  RepaintControls();
}

void TzqBarColorCombo::SetCustomColorText(const String& Value) {
  if (FCustomColorText == Value) return;
  FCustomColorText = Value;
  // Same rule as for the automatic text: a text equal to the resource counts as not assigned.
  FIsCustomColorTextAssigned = Value != ResolveResourceString(&zqSBAR_COLORCUSTOMTEXT);
  RepaintControls();
}

void TzqBarColorCombo::SetShowAutoColor(bool Value) {
  if (FShowAutoColor == Value) return;
  // Taken before the flag changes, to tell a default row count from a chosen one. A count of 16
  // becomes 17 when the entry is turned on, while a chosen count of 10 stays 10.
  const Integer oldDefault = 16 + (FShowAutoColor ? 1 : 0);
  {
    FInRefreshColorNames = FSettingColor = true;
    auto clear = ScopeExit([&] { FSettingColor = FInRefreshColorNames = false; });
    // The flag changes before the list does, so an index conversion made during the insertion or
    // deletion already uses the new shift.
    FShowAutoColor = Value;
    if (Value)
      FItems->Insert(0, FAutoColorText);
    else
      FItems->Delete(0);
  }
  if (DropDownCount() == oldDefault) SetDropDownCount(16 + (Value ? 1 : 0));
  // Every colour entry has moved by one place, so the old index would now name a neighbouring
  // colour.
  ReselectColor();
  RepaintControls();
}

void TzqBarColorCombo::SetShowCustomColorButton(bool Value) {
  if (FShowCustomColorButton == Value) return;
  FShowCustomColorButton = Value;
  RefreshControls();
}

// Only texts that were not assigned are resolved again; a caption set by the application survives
// the change of language.
void TzqBarColorCombo::TranslationChanged() {
  if (!FIsAutoColorTextAssigned) FAutoColorText = ResolveResourceString(&zqSBAR_COLORAUTOTEXT);
  if (!FIsCustomColorTextAssigned) FCustomColorText = ResolveResourceString(&zqSBAR_COLORCUSTOMTEXT);
  RefreshColorNames();
}

void TzqBarColorCombo::RefreshColorNames() {
  // The index is kept rather than looked up from the colour: a rebuild changes names, not the
  // number or order of the entries. It is saved first because clearing the list may disturb it.
  const Integer index = FItemIndex;
  {
    FInRefreshColorNames = FSettingColor = true;
    auto clear = ScopeExit([&] { FSettingColor = FInRefreshColorNames = false; });
    FillItems();
    FItemIndex = index >= 0 && index < FItems->Count() ? index : -1;
    FText = FItemIndex >= 0 ? FItems->Strings(FItemIndex) : String();
  }
  RepaintControls();
}

// Draws a row of the list and also the text field, where an AIndex of -1 stands for a colour
// without an entry. A handler in OnDrawItem sends the drawing to the base class instead.
void TzqBarColorCombo::DrawListItem(TzqBarPainter* APainter, Integer AIndex, const TRect& ARect,
                                    TOwnerDrawState AState) {
  if (OnDrawItem()) {
    TzqBarCustomCombo::DrawListItem(APainter, AIndex, ARect, AState);
    return;
  }
  TCanvas* canvas = GetCanvas();
  if (!canvas) return;
  // On entry the brush holds the background of the row. The swatch changes it, so it is kept here
  // and put back before the focus rectangle.
  const TColor brushColor = canvas->Brush()->Color();
  const String text = AIndex == -1 ? FCustomColorText : FItems->Strings(AIndex);
  // A colour past the last system colour has no swatch to show.
  const bool swatch = !(AIndex == -1 && FColor >= Integer(0xFF000019u) && FColor <= Integer(0xFFFFFFFFu));
  TRect textArea = ARect;
  // The same 30 pixels are added in MeasureListItemWidth; the two have to change together.
  if (swatch) textArea.Left += 30;
  canvas->FillRect(textArea);
  const Integer top = (ARect.Top + ARect.Bottom - canvas->TextHeight(text)) / 2;
  const int mode = SetBkMode(canvas->Handle(), TRANSPARENT);
  canvas->TextOut(textArea.Left + 1, top, text);
  SetBkMode(canvas->Handle(), mode);
  if (swatch) {
    // Three nested layers: a frame in the row's background, a shadow frame and the colour itself.
    // In a row 17 pixels high the swatch takes 30 by 17, the shadow frame 28 by 15 and the colour
    // 26 by 13. Together they cover the part that the text background left out.
    TRect r{ARect.Left, ARect.Top, ARect.Left + 30, ARect.Bottom};
    canvas->FrameRect(r);
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FrameRect(r);
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    // For index -1 this yields FColor, so the text field shows the custom colour itself.
    canvas->Brush()->SetColor(IndexToColor(AIndex));
    canvas->FillRect(r);
  }
  canvas->Brush()->SetColor(brushColor);
  if (AState.Contains(odFocused)) canvas->DrawFocusRect(ARect);
}

void TzqBarColorCombo::MeasureListItemHeight(Integer AIndex, Integer& AHeight) {
  if (OnMeasureItem()) {
    TzqBarCustomCombo::MeasureListItemHeight(AIndex, AHeight);
    return;
  }
  TCanvas* canvas = MeasuringCanvas();
  // The four extra pixels leave two above and two below the centred text. Without a canvas to
  // measure on, the row is 13 + 4 = 17 pixels high.
  AHeight = (canvas ? canvas->TextHeight(u"0") : 13) + 4;
}

void TzqBarColorCombo::MeasureListItemWidth(Integer AIndex, Integer& AWidth) {
  TzqBarCustomCombo::MeasureListItemWidth(AIndex, AWidth);
  AWidth += 30;
}

void TzqBarColorCombo::DoClick() {
  // The exchange colour holds for one click only. The guard drops it on every way out, so a later
  // click from code starts from FColor.
  auto clear = ScopeExit([&] { FHasExchangeColor = false; });
  TzqBarCustomCombo::DoClick();
  // An OnClick handler takes the place of the dialog, and a read-only combo never opens it.
  if (OnClick() || ReadOnly()) return;
  TColorDialog* dialog = zqBarExtItems::SharedColorDialog();
  // CustomColorCommand leaves the colour in use at the moment of the click in FExchangeColor,
  // which may differ from FColor while the user is still choosing.
  dialog->SetColor(FHasExchangeColor ? FExchangeColor : FColor);
  if (dialog->Execute()) SetColor(dialog->Color());
}

// ---- the colour combo's control ----

TzqBarColorCombo* TzqBarColorComboControl::Item() const { return dynamic_cast<TzqBarColorCombo*>(GetItem()); }

// The control casts its draw parameters statically to this type, so the factory must not return
// anything less derived.
TzqBarItemControlDrawParamsFactory TzqBarColorComboControl::GetDrawParamsClass() {
  return [](TzqBarItemControl* c) -> TzqBarItemControlDrawParams* { return new TzqBarColorComboControlDrawParams(c); };
}

void TzqBarColorComboControl::FillDrawParams(bool AFull) {
  TzqBarComboControl::FillDrawParams(AFull);
  auto* p = static_cast<TzqBarColorComboControlDrawParams*>(DrawParams());
  // Pressed is the custom-colour button's state: the combo's arrow drops down instead.
  if (AFull) p->IsPressed = Pressed();
  TzqBarColorCombo* item = Item();
  // Refreshed on partial fills too, unlike the pressed state.
  p->ShowCustomColorButton = item && item->ShowCustomColorButton();
}

void TzqBarColorComboControl::CalcPartRects() {
  TzqBarComboControl::CalcPartRects();
  TzqBarPainter* painter = GetPainter();
  // The part list gets its full size even when there is no painter, so code that goes by part
  // number finds an entry.
  FParts.resize(size_t(PartCount()));
  if (!painter) return;
  // The painter works from the draw parameters, so they have to be current before it lays out the
  // parts.
  FillDrawParams(true);
  TRect edit;
  GetEditRect(edit);
  std::vector<TRect> parts;
  painter->CalculateColorComboParts(static_cast<TzqBarColorComboControlDrawParams*>(DrawParams()), parts, edit);
  // With fewer than three rectangles the base class's layout stays as it is.
  if (parts.size() < 3) return;
  // The text field, the arrow and, last, the custom-colour button.
  FParts[0] = parts[0];
  FParts[3] = parts[1];
  // Part 4 is the number that the mouse handling and the drawing of the button test for.
  FParts[4] = parts[2];
}

void TzqBarColorComboControl::CorrectFrameRect(TRect& ARect) {
  TzqBarComboControl::CorrectFrameRect(ARect);
  if (TzqBarPainter* painter = GetPainter())
    painter->ColorComboCorrectFrameRect(static_cast<TzqBarColorComboControlDrawParams*>(DrawParams()), ARect);
}

// Keeps the control highlighted while the colour dialog is open, when the mouse is usually
// elsewhere.
bool TzqBarColorComboControl::IsHighlighted() { return TzqBarComboControl::IsHighlighted() || Pressed(); }

// Pressing the custom-colour button closes the drop-down list, so the list and the dialog are not
// open together.
void TzqBarColorComboControl::PressedChanged() {
  Repaint();
  if (Pressed()) SetDroppedDown(false);
}

void TzqBarColorComboControl::DrawEditContent() {
  TzqBarComboControl::DrawEditContent();
  TzqBarPainter* painter = GetPainter();
  auto* p = static_cast<TzqBarColorComboControlDrawParams*>(DrawParams());
  // The size check guards the access to part 4 below.
  if (!painter || !p->Canvas || FParts.size() < 5 || !painter->IsCustomColorButtonVisible(p)) return;
  const TRect indents = painter->GetCustomColorButtonIndents(p->PaintType);
  const TRect& button = FParts[4];
  // The button's rectangle grown by the painter's indents on each side: a button from 100 to 112
  // with indents of 1 gives a zone from 99 to 113.
  const TRect zone{button.Left - indents.Left, button.Top - indents.Top, button.Right + indents.Right,
                   button.Bottom + indents.Bottom};
  // Drawing the surroundings is confined to the zone so that it cannot spill over the text field.
  // The clip is restored before the button itself is drawn.
  p->Canvas->SaveClipRegion();
  p->Canvas->SetClipRegion(new TcxRegion(zone), roSet);
  painter->ColorComboDrawCustomButtonAdjacentZone(p, zone);
  p->Canvas->RestoreClipRegion();
  painter->ColorComboDrawCustomButton(p, button);
}

// The one path for both the mouse and the keyboard: it hands the current colour to the item, shows
// the pressed state or closes the menus, and then runs the item's click.
void TzqBarColorComboControl::CustomColorCommand() {
  TzqBarColorCombo* item = Item();
  if (!item) return;
  // Taken before the menus close and the item runs, since either may end the editing that CurColor
  // reports on. DoClick reads the pair and clears the flag.
  item->FHasExchangeColor = true;
  item->FExchangeColor = item->CurColor();
  if (TzqBarItemLink* link = ItemLink()) link->RealItemLink()->BringToTopInRecentList(true);
  // In a submenu the menus are closed before the dialog opens, so there the button is not shown
  // pressed.
  const bool menu = FParent && FParent->Kind() == bkSubMenu;
  if (!menu)
    SetPressed(true);
  else if (auto* bar = dynamic_cast<TCustomzqBarControl*>(FParent))
    bar->HideAll(bcrEnter);
  // The click may run a handler and a modal dialog, during which this control can be destroyed.
  // The link tells whether its pressed state may still be touched.
  TcxObjectLink* alive = CreateObjectLink(this);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  item->DoClick();
  if (alive->Ref && Pressed()) SetPressed(false);
}

void TzqBarColorComboControl::ProcessWindowMessage(TMessage& Message) {
  // A left press on part 4, the custom-colour button, or Ctrl+Enter from the keyboard. Neither
  // message reaches the base class, so it does not also act on the press or on Enter.
  const bool button = Message.Msg == WM_LBUTTONDOWN && FHotPartIndex == 4;
  const bool key = Message.Msg == WM_KEYDOWN && Message.WParam == VK_RETURN && GetKeyState(VK_CONTROL) < 0;
  if (!button && !key) {
    TzqBarComboControl::ProcessWindowMessage(Message);
    return;
  }
  Message.Result = 0;
  CustomColorCommand();
}

// ---- the font-name combo ----

namespace zqBarListCombosImpl {

// Called by the system for each family found; AData carries the string list. Returning 1 continues
// the enumeration, and 0 would stop it.
int AddFontFamily(const LOGFONTW* AFont, const TEXTMETRICW*, DWORD AFontType, LPARAM AData) {
  auto* items = reinterpret_cast<TStrings*>(AData);
  String name(AFont->lfFaceName);
  // The face name sits in a fixed array of 32 characters, so anything from the terminator on is
  // cut off and the length is held to 32.
  if (const size_t nul = name.find(u'\0'); nul != String::npos) name.resize(nul);
  if (name.size() > 32) name.resize(32);
  // The marker is an object only so that the entry's pointer is not null; DrawListItem picks the
  // mark by that test. The list does not own it.
  items->AddObject(name, (AFontType & TRUETYPE_FONTTYPE) ? &TrueTypeMarker : nullptr);
  return 1;
}

}  // namespace zqBarListCombosImpl

TzqBarFontNameCombo::TzqBarFontNameCombo(TComponent* AOwner) : TzqBarCustomCombo(AOwner) {
  SetDropDownCount(12);
  if (FindResource(HInstance, u"ZQBARFONTNAMECOMBO", RT_BITMAP))
    Glyph()->LoadFromResourceName(HInstance, u"ZQBARFONTNAMECOMBO");
  SetShowEditor(false);
  // Sorting has to be on before the names are loaded, because a string list ignores duplicates
  // only while it is sorted.
  SetSorted(true);
  LoadFontNames();
  SetWidth(160);
}

void TzqBarFontNameCombo::LoadFontNames() {
  // This system lists no printer, so the families are the screen's, the ones
  // the project's font configuration offers.
  HDC dc = GetDC(nullptr);
  auto release = ScopeExit([&] { ReleaseDC(nullptr, dc); });
  LOGFONTW font{};
  // With this character set and an empty face name the system reports every family once for each
  // character set it supports. The dupIgnore setting below reduces these to one entry each.
  font.lfCharSet = DEFAULT_CHARSET;
  FItems->BeginUpdate();
  auto end = ScopeExit([&] { FItems->EndUpdate(); });
  FItems->SetDuplicates(dupIgnore);
  EnumFontFamiliesExW(dc, &font, &zqBarListCombosImpl::AddFontFamily, reinterpret_cast<LPARAM>(FItems.get()), 0);
}

// While a control is in use the text is completed to a family in the list: if "Cour" first matches
// "Courier New", the full name is stored. An empty text is accepted, and without a control any
// text is taken as given.
void TzqBarFontNameCombo::SetText(const String& Value) {
  String text = Value;
  TzqBarItemLink* link = CurItemLink();
  if (link && link->Control()) {
    const Integer i = FindByPrefix(Value);
    // A text that starts no family is not taken while a control is in use.
    if (i == -1 && !Value.empty()) text = Text();
    if (i >= 0) text = FItems->Strings(i);
  }
  TzqBarCustomCombo::SetText(text);
}

void TzqBarFontNameCombo::DrawListItem(TzqBarPainter* APainter, Integer AIndex, const TRect& ARect,
                                       TOwnerDrawState AState) {
  TCanvas* canvas = GetCanvas();
  // The text field, index -1, is left to the base class, as it has no entry whose mark could be
  // looked up.
  if (OnDrawItem() || AIndex == -1 || !canvas) {
    TzqBarCustomCombo::DrawListItem(APainter, AIndex, ARect, AState);
    return;
  }
  canvas->FillRect(ARect);
  TBitmap* mark = FItems->Objects(AIndex) ? zqBarExtItems::TrueTypeFontMark() : zqBarExtItems::NonTrueTypeFontMark();
  Integer right = ARect.Left;
  if (mark && !mark->Empty()) {
    const Integer top = (ARect.Top + ARect.Bottom - mark->Height()) / 2;
    // The mark keeps its own size and is centred in height. In a row from 0 to 16 a 13-pixel mark
    // starts at 1 and ends at 13 across, which puts the text at 15. Without a mark the text starts
    // at 2.
    const TRect r{ARect.Left, top, ARect.Left + mark->Width(), top + mark->Height()};
    zqBar::DrawGlyphWithState(canvas->Handle(), canvas->Brush(), true, false, zqBar::TzqGlyphDrawFlags{},
                              canvas->Brush()->Color(), -1, nullptr, mark, r, r);
    right = r.Right;
  }
  zqBarListCombosImpl::DrawEntryText(canvas, TRect{right + 2, ARect.Top, ARect.Right, ARect.Bottom},
                                     FItems->Strings(AIndex));
  if (AState.Contains(odFocused)) canvas->DrawFocusRect(ARect);
}

void TzqBarFontNameCombo::MeasureListItemWidth(Integer AIndex, Integer& AWidth) {
  TzqBarCustomCombo::MeasureListItemWidth(AIndex, AWidth);
  TBitmap* mark = zqBarExtItems::TrueTypeFontMark();
  // The fallback of 13 is the usual width of a mark, so the measure stays the same when the
  // bitmaps do not exist.
  AWidth += (mark ? mark->Width() : 13) + 1;
}

void TzqBarFontNameCombo::DoClick() {
  TzqBarCustomCombo::DoClick();
  if (OnClick() || ReadOnly()) return;
  TFontDialog* dialog = zqBarExtItems::SharedFontDialog();
  // The shared dialog still holds the font of its last use, possibly by another combo, so the name
  // is set before each run. The result goes through SetText and so is subject to its matching.
  dialog->Font()->SetName(Text());
  if (dialog->Execute()) SetText(dialog->Font()->Name());
}

// ---- the image combo ----

TzqBarImageCombo::TzqBarImageCombo(TComponent* AOwner)
    : TzqBarCustomCombo(AOwner), FImageChangeLink(std::make_unique<TChangeLink>()) {
  if (FindResource(HInstance, u"ZQBARIMAGECOMBO", RT_BITMAP))
    Glyph()->LoadFromResourceName(HInstance, u"ZQBARIMAGECOMBO");
  SetShowEditor(false);
  // The link reports changes inside the image list, such as added pictures, and not only its
  // replacement through SetImages.
  FImageChangeLink->OnChange = TNotifyEvent(this, &TzqBarImageCombo::ImageListChanged);
  FShowText = true;
}

TzqBarImageCombo::~TzqBarImageCombo() {
  // The image list may live longer than the combo, so it has to forget the link before the link is
  // freed.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImageChangeLink.reset();
}

void TzqBarImageCombo::ImageListChanged(TObject*) {
  // Notices are dropped while the form is loading.
  if (!IsLoading()) ImagesChanged();
}

void TzqBarImageCombo::ImagesChanged() {
  // A link without a control, or with one of another class, gives null in the cast and is skipped.
  for (Integer i = 0; i < LinkCount(); ++i)
    if (auto* control = dynamic_cast<TzqBarImageComboControl*>(GetLinks(i)->Control())) control->ImagesChanged();
}

void TzqBarImageCombo::SetImages(TCustomImageList* Value) {
  cxGraphics::AssignImageList(Value, FImages, FImageChangeLink.get(), this);
}

void TzqBarImageCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TzqBarCustomCombo::Notification(AComponent, Operation);
  // The image list is being destroyed elsewhere. Dropping the reference here makes the drawing and
  // measuring code fall back to plain text.
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

void TzqBarImageCombo::SetShowText(bool Value) {
  if (FShowText == Value) return;
  FShowText = Value;
  RepaintControls();
}

// The object slot of an entry holds a number, not an object: the image index plus one. Null
// therefore reads as -1, no image, and 1 as image 0. The slots must never be dereferenced or
// freed, and AIndex must name an existing entry.
Integer TzqBarImageCombo::GetImageIndexes(Integer AIndex) const {
  return Integer(reinterpret_cast<intptr_t>(FItems->Objects(AIndex))) - 1;
}

void TzqBarImageCombo::SetImageIndexes(Integer AIndex, Integer AValue) {
  FItems->SetObjects(AIndex, reinterpret_cast<TObject*>(intptr_t(AValue) + 1));
  // Only the selected entry is visible in the controls, so a change to another one needs no
  // repaint.
  if (AIndex == FItemIndex) RepaintControls();
}

void TzqBarImageCombo::DefineProperties(TFiler* Filer) {
  TzqBarCustomCombo::DefineProperties(Filer);
  // The final true has the list written every time, whatever its contents.
  Filer->DefineProperty(u"ImageIndexes", TReaderProc(this, &TzqBarImageCombo::ReadImageIndexes),
                        TWriterProc(this, &TzqBarImageCombo::WriteImageIndexes), true);
}

void TzqBarImageCombo::ReadImageIndexes(TReader* Reader) {
  Reader->ReadListBegin();
  // Items come first in the form: the values go to the entries in turn.
  for (Integer i = 0; !Reader->EndOfList() && i < FItems->Count(); ++i) SetImageIndexes(i, Reader->ReadInteger());
  Reader->ReadListEnd();
}

void TzqBarImageCombo::WriteImageIndexes(TWriter* Writer) {
  Writer->WriteListBegin();
  // An entry without an image is written as -1, so that each value keeps the position of its
  // entry.
  for (Integer i = 0; i < FItems->Count(); ++i) Writer->WriteInteger(GetImageIndexes(i));
  Writer->WriteListEnd();
}

// Lets the dialog reuse the combo's drawing code: while FDialogCanvas is set, output goes to the
// dialog's list instead of the bar.
TCanvas* TzqBarImageCombo::GetCanvas() { return FDialogCanvas ? FDialogCanvas : TzqBarCustomCombo::GetCanvas(); }

void TzqBarImageCombo::DrawListItem(TzqBarPainter* APainter, Integer AIndex, const TRect& ARect,
                                    TOwnerDrawState AState) {
  TCanvas* canvas = GetCanvas();
  if (OnDrawItem() || !FImages || !canvas) {
    TzqBarCustomCombo::DrawListItem(APainter, AIndex, ARect, AState);
    return;
  }
  canvas->FillRect(ARect);
  const Integer w = FImages->Width(), h = FImages->Height();
  TRect image;
  // Beside a text the image stands at the left edge; without one it is centred in the row.
  image.Left = FShowText ? ARect.Left + 1 : (ARect.Left + ARect.Right - w) / 2;
  image.Top = (ARect.Top + ARect.Bottom - h) / 2;
  image.Right = image.Left + w;
  image.Bottom = image.Top + h;
  const Integer index = AIndex >= 0 ? GetImageIndexes(AIndex) : -1;
  if (index >= 0 && index < FImages->Count())
    FImages->Draw(canvas, image.Left, image.Top, index, true);
  else if (!FocusedItemLink())
    image.Right = image.Left;
  if (FShowText)
    zqBarListCombosImpl::DrawEntryText(canvas, TRect{image.Right + 2, ARect.Top, ARect.Right, ARect.Bottom},
                                       AIndex == -1 ? Text() : FItems->Strings(AIndex));
  if (AState.Contains(odFocused)) canvas->DrawFocusRect(ARect);
}

void TzqBarImageCombo::MeasureListItemHeight(Integer AIndex, Integer& AHeight) {
  TzqBarCustomCombo::MeasureListItemHeight(AIndex, AHeight);
  // A 16-pixel image needs a row of at least 18. A height given by an OnMeasureItem handler is
  // left alone.
  if (!OnMeasureItem() && FImages) AHeight = std::max(AHeight, FImages->Height() + 2);
}

void TzqBarImageCombo::MeasureListItemWidth(Integer AIndex, Integer& AWidth) {
  TzqBarCustomCombo::MeasureListItemWidth(AIndex, AWidth);
  // Without ShowText the text's width is dropped and a 16-pixel image measures 18; with it, 18 is
  // added to the text's width.
  if (FImages) AWidth = (FShowText ? AWidth : 0) + FImages->Width() + 2;
}

// ---- the image combo's dialog ----

namespace zqBarListCombosImpl {

// The dialog's list: its entries measure as the combo measures them.
class TImageComboDialogList : public TListBox {
  QV_CLASS(TImageComboDialogList, TListBox)

 public:
  TImageComboDialogList(TComponent* AOwner, TzqBarImageCombo* ACombo) : TListBox(AOwner), FCombo(ACombo) {}

 protected:
  void CNMeasureItem(TMessage& Message) override {
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
    // The height proposed by the system goes in as the starting value, which the combo may
    // replace.
    Integer height = Integer(m->itemHeight);
    FCombo->MeasureListItemHeight(Integer(m->itemID), height);
    // At least 1, since a negative height would turn into a huge one in the unsigned field.
    m->itemHeight = UINT(std::max(height, 1));
    Message.Result = 1;
  }

 private:
  TzqBarImageCombo* FCombo;
};

QV_CLASS_IMPL(TImageComboDialogList, TListBox)

}  // namespace zqBarListCombosImpl

void TzqBarImageCombo::DialogDrawItem(TWinControl*, Integer Index, const TRect& Rect, TOwnerDrawState State) {
  if (!FDialogListBox) return;
  // The canvas is lent for this one call; the guard takes it back even if a draw handler throws.
  FDialogCanvas = FDialogListBox->Canvas();
  auto restore = ScopeExit([&] { FDialogCanvas = nullptr; });
  DrawListItem(FDialogPainter, Index, Rect, State);
}

void TzqBarImageCombo::DialogMeasureItem(TWinControl*, Integer Index, Integer& Height) {
  MeasureListItemHeight(Index, Height);
}

void TzqBarImageCombo::DialogDblClick(TObject*) {
  // A double click ends the dialog just as the OK button does.
  if (FForm) FForm->SetModalResult(mrOk);
}

void TzqBarImageCombo::DoClick() {
  TzqBarCustomCombo::DoClick();
  if (OnClick() || ReadOnly()) return;
  RunDialog();
}

// Builds the dialog in code, sizes it from the font and the list, runs it modally and takes over
// the chosen entry on OK.
void TzqBarImageCombo::RunDialog() {
  // Without a clicked link (a click from code) the bar manager's painter draws.
  TzqBarItemLink* link = CurItemLink();
  FDialogPainter = link && link->Control() ? link->Control()->GetPainter()
                                           : (BarManager() ? BarManager()->DefaultPainter() : nullptr);
  FForm = new TForm(nullptr);
  // Runs on every way out. The members are cleared before the form is deleted, so a draw or
  // double-click event during its destruction finds null and does nothing. The list and the
  // buttons are owned by the form and go with it.
  auto cleanUp = ScopeExit([&] {
    TForm* form = FForm;
    FForm = nullptr;
    FDialogListBox = nullptr;
    FDialogPainter = nullptr;
    delete form;
  });
  FForm->SetBorderStyle(bsDialog);
  FForm->SetCaption(ResolveResourceString(&zqSBAR_IMAGEDIALOGCAPTION));
  if (BarManager()) FForm->Font()->Assign(BarManager()->Font());
  FForm->SetPosition(poScreenCenter);
  // A bitmap's canvas serves for measuring, so the sizes are known before any control is laid out.
  TBitmap measure;
  TCanvas* formCanvas = measure.Canvas();
  formCanvas->Font()->Assign(FForm->Font());
  const Integer w0 = formCanvas->TextWidth(u"0");
  // All distances derive from the font. A text height of 13 gives buttons of 22, as MulDiv rounds
  // 21.67 up, and gaps of 5; a digit width of 6 gives buttons 72 wide.
  const Integer h = MulDiv(formCanvas->TextHeight(u"0"), 5, 3);
  const Integer gap = h / 4;
  const Integer bw = 12 * w0;

  FDialogListBox = new zqBarListCombosImpl::TImageComboDialogList(FForm, this);
  FDialogListBox->SetStyle(lbOwnerDrawVariable);
  FDialogListBox->SetParent(FForm);
  FDialogListBox->Items()->Assign(FItems.get());
  FDialogListBox->SetOnDrawItem(TDrawItemEvent(this, &TzqBarImageCombo::DialogDrawItem));
  FDialogListBox->SetOnDblClick(TNotifyEvent(this, &TzqBarImageCombo::DialogDblClick));
  {
    // Entries are measured on the list's own canvas, in the list's font.
    FDialogCanvas = FDialogListBox->Canvas();
    // After this block GetCanvas answers with the combo's usual canvas again.
    auto restore = ScopeExit([&] { FDialogCanvas = nullptr; });
    FDialogCanvas->Font()->Assign(FDialogListBox->Font());
    const Integer rows = std::min(FItems->Count(), DropDownCount());
    Integer entry = 0;
    // The height of the first entry stands for all rows when the list is sized. An empty list
    // gives a height of 0, which the minimum further down corrects.
    if (FItems->Count() > 0) MeasureListItemHeight(0, entry);
    // The list's client area, not its outer size: the border comes on top.
    FDialogListBox->HandleNeeded();
    const Integer width = GetDropDownWidth() - 4, height = rows * entry;
    // Each pass adds the difference between the wanted and the actual client size, so a client
    // width of 150 where 156 is wanted widens the list by 6. A resize can change the borders or
    // scroll bar, hence the repetition, and the limit of three ends it if the exact size cannot be
    // reached.
    for (Integer i = 0; i < 3 && (FDialogListBox->ClientWidth() != width || FDialogListBox->ClientHeight() != height);
         ++i)
      FDialogListBox->SetBounds(0, 0, FDialogListBox->Width() + width - FDialogListBox->ClientWidth(),
                                FDialogListBox->Height() + height - FDialogListBox->ClientHeight());
  }
  // Tall enough for the two stacked buttons and the gap between them: 49 with buttons of 22 and a
  // gap of 5.
  if (FDialogListBox->Height() < 2 * h + gap) FDialogListBox->SetHeight(2 * h + gap);

  auto* ok = new TButton(FForm);
  ok->SetParent(FForm);
  ok->SetCaption(ResolveResourceString(&zqSBAR_DIALOGOK));
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* cancel = new TButton(FForm);
  cancel->SetParent(FForm);
  cancel->SetCaption(ResolveResourceString(&zqSBAR_DIALOGCANCEL));
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);

  // Three gaps lie across the form: left of the list, between list and buttons, and at the right
  // edge. A list 160 wide with buttons of 72 and gaps of 5 gives 247.
  const Integer cw = FDialogListBox->Width() + bw + 3 * gap, ch = FDialogListBox->Height() + 2 * gap;
  for (Integer i = 0; i < 3 && (FForm->ClientWidth() != cw || FForm->ClientHeight() != ch); ++i) {
    FForm->SetClientWidth(cw);
    FForm->SetClientHeight(ch);
  }
  FDialogListBox->SetLeft(gap);
  FDialogListBox->SetTop(gap);
  // Counted from the right edge: 247 - 5 - 72 = 170, which is also one gap past the list's right
  // side at 165.
  ok->SetBounds(cw - gap - bw, gap, bw, h);
  cancel->SetBounds(cw - gap - bw, gap + h + gap, bw, h);

  FDialogListBox->SetItemIndex(FItemIndex);
  // Cancelling leaves the selection unchanged. OK with nothing selected passes on -1.
  if (FForm->ShowModal() == mrOk && FDialogListBox) SetItemIndex(FDialogListBox->ItemIndex());
}

// ---- the image combo's control ----

TzqBarImageCombo* TzqBarImageComboControl::Item() const { return dynamic_cast<TzqBarImageCombo*>(GetItem()); }

Integer TzqBarImageComboControl::HeightInParent() {
  const Integer height = TzqBarComboControl::HeightInParent();
  TzqBarImageCombo* item = Item();
  if (IsVertical() || !item || !item->Images()) return height;
  // Three pixels above and below the image, so a 16-pixel image makes the control at least 22
  // high. Vertical bars and combos without images keep the base height.
  return std::max(height, item->Images()->Height() + 6);
}
