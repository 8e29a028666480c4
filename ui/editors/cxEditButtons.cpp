// Edit buttons: the collection items of an editor kind and the per-editor
// records that lay them out and paint them.

#include <iterator>

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Controls.h"
#include "framework/Graphics.h"
#include "ui/editors/cxEdit.h"
#include "ui/controlbase/cxControlsControl.h"

namespace {
// The order follows the kind enumeration, and the count of 4 given to cxEditButtonKindInfo must
// grow with this list.
const char16_t* const kButtonKindNames[] = {u"bkEllipsis", u"bkDown", u"bkGlyph", u"bkText"};

bool GlyphStored(TObject* o) {
  auto* button = static_cast<TcxEditButton*>(o);
  // The allocation test must come first: Glyph() creates a bitmap on first access, so asking it
  // directly would leave an empty bitmap in a button that had none.
  return button->GlyphAllocated() && !button->Glyph()->Empty();
}

constexpr TPropInfo ButtonProps[] = {
    QV_PROP_STR(TcxEditButton, Caption),
    QV_PROP_ENUM(TcxEditButton, ContentAlignment, &AlignmentInfo, taCenter),
    QV_PROP_BOOL(TcxEditButton, Default, false),
    QV_PROP_BOOL(TcxEditButton, Enabled, true),
    QV_PROP_CLASS(TcxEditButton, Glyph, TBitmap).WithStored(&GlyphStored),
    QV_PROP_STR(TcxEditButton, Hint),
    QV_PROP_ENUM(TcxEditButton, Kind, &cxEditButtonKindInfo, bkDown),
    QV_PROP_BOOL(TcxEditButton, LeftAlignment, false),
    QV_PROP_BOOL(TcxEditButton, Stretchable, true),
    QV_PROP_INT(TcxEditButton, Tag, 0),
    QV_PROP_BOOL(TcxEditButton, Visible, true),
    QV_PROP_INT(TcxEditButton, Width, 0),
};
}  // namespace

const TEnumInfo cxEditButtonKindInfo{u"TcxEditButtonKind", kButtonKindNames, 4};

QV_CLASS_IMPL_PUBLISHED(TcxEditButton, TCollectionItem, ButtonProps)
QV_CLASS_IMPL(TcxEditButtons, TCollection)
QV_CLASS_IMPL(TcxEditButtonViewInfo, TPersistent)

// ---- TcxEditButton ----------------------------------------------------------------

TcxEditButton::TcxEditButton(TCollection* Collection) : TCollectionItem(nullptr), FTextColor(clBtnText) {
  if (!Collection) return;
  // The collection hears of the new button once, with its defaults in place.
  Collection->BeginUpdate();
  auto endUpdate = ScopeExit([&] { Collection->EndUpdate(); });
  // The base constructor was given nullptr so that joining waits until here, when the button's own
  // fields exist for whoever the collection notifies.
  SetCollection(Collection);
}

TcxEditButton::~TcxEditButton() { delete FGlyph; }

// Null when the button stands alone or sits in a collection of another type.
TcxEditButtons* TcxEditButton::Buttons() const { return dynamic_cast<TcxEditButtons*>(Collection()); }

void TcxEditButton::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxEditButton*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The scope guard ends the update on the same collection even if a copy step throws, so the
  // begin and end calls stay balanced.
  TCollection* collection = Collection();
  if (collection) collection->BeginUpdate();
  auto endUpdate = ScopeExit([&] {
    if (collection) collection->EndUpdate();
  });
  FCaption = src->FCaption;
  FVisibleCaption = src->FVisibleCaption;
  FContentAlignment = src->FContentAlignment;
  FDefault = src->FDefault;
  FEnabled = src->FEnabled;
  // Goes through the setter because each button owns its bitmap: the image is copied, not the
  // pointer, and a null source frees this button's glyph. The setter also calls Changed, which
  // reports the plain field copies around it.
  SetGlyph(src->FGlyph);
  FKind = src->FKind;
  FLeftAlignment = src->FLeftAlignment;
  FStretchable = src->FStretchable;
  FTag = src->FTag;
  FTextColor = src->FTextColor;
  FVisible = src->FVisible;
  FWidth = src->FWidth;
  FHint = src->FHint;
}

void TcxEditButton::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  // Derived from the caption, so the two must change together; Assign keeps them in step by
  // copying both.
  FVisibleCaption = cxControls::RemoveAccelChars(Value, false);
  Changed(false);
}

void TcxEditButton::SetContentAlignment(TAlignment Value) {
  if (FContentAlignment == Value) return;
  FContentAlignment = Value;
  Changed(false);
}

// Turning the flag on first clears it on the whole collection, this button included, so the
// assignment after the loop must stay last. Turning it off touches this button alone.
void TcxEditButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  if (Value && Collection()) {
    // Directly, so that the collection hears of one change only.
    for (Integer i = 0; i < Collection()->Count(); ++i)
      static_cast<TcxEditButton*>(Collection()->Items(i))->FDefault = false;
  }
  FDefault = Value;
  Changed(true);
}

void TcxEditButton::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed(false);
}

// Created on demand and owned by the button. The handler is attached at once, so later edits made
// directly to the bitmap also reach Changed.
TBitmap* TcxEditButton::Glyph() {
  if (!FGlyph) {
    FGlyph = new TBitmap();
    FGlyph->OnChange = TNotifyEvent(this, &TcxEditButton::GlyphChangedHandler);
  }
  return FGlyph;
}

// Null drops the bitmap; anything else is copied into the button's own one, so the caller keeps
// Value.
void TcxEditButton::SetGlyph(TBitmap* Value) {
  if (!Value) {
    FreeAndNil(FGlyph);
  } else {
    Glyph()->Assign(Value);
  }
  Changed(false);
}

void TcxEditButton::GlyphChangedHandler(TObject*) { Changed(false); }

void TcxEditButton::SetKind(TcxEditButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Changed(false);
}

void TcxEditButton::SetLeftAlignment(bool Value) {
  if (FLeftAlignment == Value) return;
  FLeftAlignment = Value;
  Changed(false);
}

void TcxEditButton::SetStretchable(bool Value) {
  if (FStretchable == Value) return;
  FStretchable = Value;
  Changed(false);
}

void TcxEditButton::SetTextColor(TColor Value) {
  if (FTextColor == Value) return;
  FTextColor = Value;
  Changed(false);
}

void TcxEditButton::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(false);
}

void TcxEditButton::SetWidth(Integer Value) {
  if (FWidth == Value || FWidth < 0) return;
  FWidth = Value;
  Changed(false);
}

// ---- TcxEditButtons ---------------------------------------------------------------

TcxEditButtons::TcxEditButtons(TPersistent* AOwner, TClass AButtonClass)
    : TCollection(AButtonClass ? AButtonClass : GetButtonClass()), FOwner(AOwner) {}

// The cast holds because the collection is built with a button class.
TcxEditButton* TcxEditButtons::Add() { return static_cast<TcxEditButton*>(TCollection::Add()); }

Integer TcxEditButtons::VisibleCount() const {
  Integer result = 0;
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Visible()) ++result;
  return result;
}

// Changes of single items and of the whole collection end in the same event; the item is not
// passed on.
void TcxEditButtons::Update(TCollectionItem*) { CallNotifyEvent(this, OnChange); }

// ---- TcxEditButtonViewInfo --------------------------------------------------------

void TcxEditButtonViewInfo::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxEditButtonViewInfo*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Takes over all that LooksDifferent compares, plus Bounds, so a comparison right after the copy
  // finds no difference.
  Data.NativeState = src->Data.NativeState;
  Data.BackgroundColor = src->Data.BackgroundColor;
  Bounds = src->Bounds;
  Data.Style = src->Data.Style;
  Data.State = src->Data.State;
}

// Position and size are not part of the look, and AViewInfo must not be null.
bool TcxEditButtonViewInfo::LooksDifferent(const TcxEditButtonViewInfo* AViewInfo) const {
  return Data.Style != AViewInfo->Data.Style || Data.State != AViewInfo->Data.State ||
         Data.BackgroundColor != AViewInfo->Data.BackgroundColor || Data.NativeState != AViewInfo->Data.NativeState;
}

// Returns a new region each time, empty when nothing changed, so the caller has to free it in both
// cases.
TcxRegion* TcxEditButtonViewInfo::GetUpdateRegion(TcxEditButtonViewInfo* AViewInfo) {
  if (!LooksDifferent(AViewInfo)) return new TcxRegion();
  return new TcxRegion(Bounds);
}

bool TcxEditButtonViewInfo::Repaint(TWinControl* AControl, TcxEditButtonViewInfo* AViewInfo,
                                    const TPoint& AEditPosition) {
  if (!LooksDifferent(AViewInfo)) return false;
  // Bounds are relative to the editor and are shifted into the control's coordinates. With Bounds
  // 2, 2, 18, 20 and an editor at 100, 50 the rectangle is 102, 52, 118, 70. It is only marked
  // invalid here; painting follows with the window's next paint message.
  RECT r{Bounds.Left + AEditPosition.X, Bounds.Top + AEditPosition.Y, Bounds.Right + AEditPosition.X,
         Bounds.Bottom + AEditPosition.Y};
  InvalidateRect(AControl->Handle(), &r, HasBackground);
  return true;
}
