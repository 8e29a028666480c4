// The image editor's picture services: the graphic-class list, the BLOB
// value reader and writer, the image kind's settings and the picture layout.

#include "ui/controls/cxImage.h"

#include <cmath>
#include <cstring>

#include "core/Classes.h"
#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Clipbrd.h"
#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "core/Resources.h"
#include "framework/ImgList.h"
#include "framework/Jpeg.h"
#include "framework/Menus.h"
#include "platform/WinCtrl.h"
#include "ui/data/cxCustomData.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/foundation/cxGraphics.h"
#include "platform/WinUser.h"

namespace cxImageUnit {

// Looked up by ordinal, so the order follows the enumeration, and the count given to
// cxPopupMenuItemInfo has to grow with the list.
const char16_t* const PopupMenuItemNames[] = {u"pmiCut",  u"pmiCopy", u"pmiPaste", u"pmiDelete",
                                              u"pmiLoad", u"pmiSave", u"pmiCustom"};
const char16_t* const ImageTransparencyNames[] = {u"gtDefault", u"gtOpaque", u"gtTransparent"};

// Null until GetRegisteredGraphicClasses is first called. StopImageUnit frees the list and sets
// the pointer back to null.
std::vector<TGraphicClass>* GraphicClasses = nullptr;

String GraphicClassNameOf(TObject* AProperties) {
  return static_cast<TcxCustomImageProperties*>(AProperties)->GraphicClassName();
}
// The glyph is made on first read: one never set is not written.
bool CustomMenuItemGlyphStored(TObject* ALayout) {
  return static_cast<TcxPopupMenuLayout*>(ALayout)->HasCustomMenuItemGlyph();
}

bool GraphicClassNameStored(TObject* AProperties) {
  return static_cast<TcxCustomImageProperties*>(AProperties)->IsGraphicClassNameStored();
}

// Two 16-bit words and a 32-bit length: 2 + 2 + 4 bytes.
constexpr Integer kHeaderSize = 8;
// Owned by the unit. It stays null when none of the menu bitmaps is found among the resources.
TCustomImageList* MenuImageList = nullptr;
// The order matters: PrepareEditPopup uses an item's tag as its image index, so the names run in
// the order of the commands from pmiCut to pmiSave. The custom item takes its glyph from the
// layout instead.
const char16_t* const MenuImageNames[] = {u"CXMENUIMAGE_CUT",    u"CXMENUIMAGE_COPY", u"CXMENUIMAGE_PASTE",
                                          u"CXMENUIMAGE_DELETE", u"CXMENUIMAGE_LOAD", u"CXMENUIMAGE_SAVE"};
// Item tags beyond the commands: the two separators.
constexpr Integer kFirstSeparator = 100, kSecondSeparator = 101;

}  // namespace cxImageUnit

using namespace cxImageUnit;

const TEnumInfo cxPopupMenuItemInfo{u"TcxPopupMenuItem", PopupMenuItemNames, 7};
const TEnumInfo cxImageTransparencyInfo{u"TcxImageTransparency", ImageTransparencyNames, 3};

namespace {

// The default mask 0x3F has the six lowest bits set, one for each item from pmiCut to pmiSave. The
// seventh, pmiCustom, is left out, so the custom item has to be asked for.
const TPropInfo PopupMenuLayoutProps[] = {
    QV_PROP_SET(TcxPopupMenuLayout, MenuItems, &cxPopupMenuItemInfo, 0x3F),
    QV_PROP_STR(TcxPopupMenuLayout, CustomMenuItemCaption),
    QV_PROP_CLASS(TcxPopupMenuLayout, CustomMenuItemGlyph, TBitmap).WithStored(&CustomMenuItemGlyphStored),
};

const TPropInfo ImagePropertiesProps[] = {
    QV_PROP_CLASS(TcxImageProperties, AssignedValues, TcxCustomEditPropertiesValues),
    QV_PROP_STR(TcxImageProperties, Caption),
    QV_PROP_BOOL(TcxImageProperties, Center, true),
    QV_PROP_INT(TcxImageProperties, ClearKey, 0),
    QV_PROP_STR(TcxImageProperties, CustomFilter),
    QV_PROP_STR(TcxImageProperties, GraphicClassName).WithStored(&GraphicClassNameStored),
    QV_PROP_ENUM(TcxImageProperties, GraphicTransparency, &cxImageTransparencyInfo, gtDefault),
    QV_PROP_BOOL(TcxImageProperties, ImmediatePost, false),
    QV_PROP_CLASS(TcxImageProperties, PopupMenuLayout, TcxPopupMenuLayout),
    QV_PROP_BOOL(TcxImageProperties, Proportional, true),
    QV_PROP_BOOL(TcxImageProperties, ReadOnly, false),
    QV_PROP_BOOL(TcxImageProperties, ShowFocusRect, true),
    QV_PROP_BOOL(TcxImageProperties, Stretch, false),
    QV_PROP_EVENT(TcxImageProperties, OnAssignPicture),
    QV_PROP_EVENT(TcxImageProperties, OnChange),
    QV_PROP_EVENT(TcxImageProperties, OnCustomClick),
    QV_PROP_EVENT(TcxImageProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxImageProperties, OnGetGraphicClass),
};

const TPropInfo ImageEditProps[] = {
    QV_PROP_SET(TcxImage, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_BOOL(TcxImage, AutoSize, false),
    QV_PROP_CLASS(TcxImage, Constraints, TSizeConstraints),
    QV_PROP_INT(TcxImage, DragCursor, crDrag).WithIdents(&CursorIdents),
    QV_PROP_ENUM(TcxImage, DragKind, &DragKindInfo, dkDrag),
    QV_PROP_ENUM(TcxImage, DragMode, &DragModeInfo, dmManual),
    QV_PROP_BOOL(TcxImage, Enabled, true),
    QV_PROP_BOOL(TcxImage, ParentColor, false),
    QV_PROP_BOOL(TcxImage, ParentShowHint, true),
    QV_PROP_CLASS(TcxImage, Picture, TPicture),
    QV_PROP_CLASS(TcxImage, PopupMenu, TPopupMenu),
    QV_PROP_CLASS_RO(TcxImage, Properties, TcxImageProperties),
    QV_PROP_BOOL(TcxImage, ShowHint, false),
    QV_PROP_CLASS(TcxImage, Style, TcxEditStyle),
    QV_PROP_CLASS(TcxImage, StyleDisabled, TcxEditStyle),
    QV_PROP_CLASS(TcxImage, StyleFocused, TcxEditStyle),
    QV_PROP_CLASS(TcxImage, StyleHot, TcxEditStyle),
    QV_PROP_INT(TcxImage, TabOrder, -1),
    QV_PROP_BOOL(TcxImage, TabStop, true),
    QV_PROP_BOOL(TcxImage, Transparent, false),
    QV_PROP_BOOL(TcxImage, Visible, true),
    QV_PROP_EVENT(TcxImage, OnClick),
    QV_PROP_EVENT(TcxImage, OnContextPopup),
    QV_PROP_EVENT(TcxImage, OnDblClick),
    QV_PROP_EVENT(TcxImage, OnDragDrop),
    QV_PROP_EVENT(TcxImage, OnDragOver),
    QV_PROP_EVENT(TcxImage, OnEditing),
    QV_PROP_EVENT(TcxImage, OnEndDock),
    QV_PROP_EVENT(TcxImage, OnEndDrag),
    QV_PROP_EVENT(TcxImage, OnEnter),
    QV_PROP_EVENT(TcxImage, OnExit),
    QV_PROP_EVENT(TcxImage, OnGetGraphicClass),
    QV_PROP_EVENT(TcxImage, OnKeyDown),
    QV_PROP_EVENT(TcxImage, OnKeyPress),
    QV_PROP_EVENT(TcxImage, OnKeyUp),
    QV_PROP_EVENT(TcxImage, OnMouseDown),
    QV_PROP_EVENT(TcxImage, OnMouseMove),
    QV_PROP_EVENT(TcxImage, OnMouseUp),
    QV_PROP_EVENT(TcxImage, OnStartDock),
    QV_PROP_EVENT(TcxImage, OnStartDrag),
};

}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxPopupMenuLayout, TPersistent, PopupMenuLayoutProps)
QV_CLASS_IMPL(TcxCustomImageProperties, TcxCustomEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxImageProperties, TcxCustomImageProperties, ImagePropertiesProps)
QV_CLASS_IMPL(TcxImageViewInfo, TcxCustomEditViewInfo)
QV_CLASS_IMPL(TcxImageViewData, TcxCustomEditViewData)
QV_CLASS_IMPL(TcxCustomImage, TcxCustomEdit)
QV_CLASS_IMPL_PUBLISHED(TcxImage, TcxCustomImage, ImageEditProps)

// ---- the menu layout ----

TcxPopupMenuLayout::TcxPopupMenuLayout(TcxCustomImage* AImage) : FImage(AImage) {}

TcxPopupMenuLayout::~TcxPopupMenuLayout() = default;

// Copies the items, caption and glyph but not FImage, so the layout stays with its own image. The
// source's glyph field is read directly, because its getter would create a bitmap there. A null
// field clears the glyph here.
void TcxPopupMenuLayout::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxPopupMenuLayout*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  FMenuItems = source->FMenuItems;
  FCustomMenuItemCaption = source->FCustomMenuItemCaption;
  SetCustomMenuItemGlyph(source->FCustomMenuItemGlyph.get());
}

// Creates the bitmap on demand and keeps ownership. Code that only wants to know whether there is
// a glyph asks HasCustomMenuItemGlyph first, since calling this would make an empty one.
TBitmap* TcxPopupMenuLayout::CustomMenuItemGlyph() {
  if (!FCustomMenuItemGlyph) FCustomMenuItemGlyph = std::make_unique<TBitmap>();
  return FCustomMenuItemGlyph.get();
}

// Null removes the glyph. Otherwise its contents are assigned into the layout's own bitmap, and
// Value remains the caller's.
void TcxPopupMenuLayout::SetCustomMenuItemGlyph(TBitmap* Value) {
  if (!Value) {
    FCustomMenuItemGlyph.reset();
    return;
  }
  CustomMenuItemGlyph()->Assign(Value);
}

// ---- properties ----

TcxCustomImageProperties::TcxCustomImageProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner), FPopupMenuLayout(std::make_unique<TcxPopupMenuLayout>()) {
  // The fields are set directly, so no change is reported during construction. The first
  // registered class is TBitmap, so a new settings object handles bitmaps until told otherwise.
  FDefaultClass = GetDefaultGraphicClass();
  FGraphicClass = FDefaultClass;
}

TcxCustomImageProperties::~TcxCustomImageProperties() = default;

// The update lock gathers the change notices of the setters, and the scope guard releases it even
// if the base raises. A source of another class gets only the base's treatment. The menu layout
// and the handlers are copied without a notice: PrepareEditPopup reads the layout afresh each time
// the menu opens.
void TcxCustomImageProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomImageProperties*>(Source);
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomEditProperties::Assign(Source);
  if (!source) return;
  SetCaption(source->FCaption);
  SetCenter(source->FCenter);
  SetCustomFilter(source->FCustomFilter);
  SetGraphicClass(source->FGraphicClass);
  SetGraphicTransparency(source->FGraphicTransparency);
  FPopupMenuLayout->Assign(source->FPopupMenuLayout.get());
  SetProportional(source->FProportional);
  SetShowFocusRect(source->FShowFocusRect);
  SetStretch(source->FStretch);
  FOnAssignPicture = source->FOnAssignPicture;
  FOnCustomClick = source->FOnCustomClick;
  FOnGetGraphicClass = source->FOnGetGraphicClass;
}

// A null graphic class has an empty name, and a freshly built object starts with a class already
// set. This extra flag is written only for the null case, so that loading can clear that initial
// class again.
void TcxCustomImageProperties::DefineProperties(TFiler* Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      u"IsGraphicClassNameEmpty", TReaderProc(this, &TcxCustomImageProperties::ReadIsGraphicClassNameEmpty),
      TWriterProc(this, &TcxCustomImageProperties::WriteIsGraphicClassNameEmpty), FGraphicClass == nullptr);
}

void TcxCustomImageProperties::ReadIsGraphicClassNameEmpty(TReader* Reader) {
  // The value is ignored, since the presence of the flag says enough, but it must still be read to
  // move the reader past it.
  Reader->ReadBoolean();
  SetGraphicClass(nullptr);
}

void TcxCustomImageProperties::WriteIsGraphicClassNameEmpty(TWriter* Writer) { Writer->WriteBoolean(true); }

TGraphicClass TcxCustomImageProperties::GetDefaultGraphicClass() {
  const std::vector<TGraphicClass>& classes = cxImage::GetRegisteredGraphicClasses();
  return classes.empty() ? nullptr : classes.front();
}

// A class fixed in the settings wins and the handler is not asked. Without one, pasting starts
// from TBitmap and loading from null, and OnGetGraphicClass may replace either. A null that
// remains makes LoadPicture read the data as a bitmap.
TGraphicClass TcxCustomImageProperties::GetGraphicClass(TObject* AItem, Integer ARecordIndex,
                                                        bool APastingFromClipboard) {
  TGraphicClass result = FGraphicClass;
  if (!result) {
    result = APastingFromClipboard ? TBitmap::StaticClass() : nullptr;
    if (FOnGetGraphicClass) FOnGetGraphicClass(AItem, ARecordIndex, APastingFromClipboard, result);
  }
  return result;
}

TcxEditSpecialFeatures TcxCustomImageProperties::GetSpecialFeatures() {
  return TcxCustomEditProperties::GetSpecialFeatures() + TcxEditSpecialFeatures{esfBlobEditValue};
}

TcxEditSupportedOperations TcxCustomImageProperties::GetSupportedOperations() {
  return TcxCustomEditProperties::GetSupportedOperations() + TcxEditSupportedOperations{esoAutoHeight, esoEditing};
}

TcxDataEditValueSource TcxCustomImageProperties::GetEditValueSource(bool) { return evsValue; }

// A picture has no text of its own, so the caption stands for any value but null.
String TcxCustomImageProperties::GetDisplayText(const Variant& AEditValue, bool, bool) {
  return VarIsNull(AEditValue) ? String() : FCaption;
}

// Nothing is checked: the value, error text and error flag stay as they came. Validation only
// serves as the moment at which the OnAssignPicture handlers get to supply or adjust the picture.
void TcxCustomImageProperties::ValidateDisplayValue(Variant&, String&, bool&, TcxCustomEdit* AEdit) {
  if (auto* image = dynamic_cast<TcxCustomImage*>(AEdit)) image->AssignPictureEvents();
}

void TcxCustomImageProperties::SetGraphicClass(TGraphicClass Value) {
  if (FGraphicClass == Value) return;
  FGraphicClass = Value;
  Changed();
}

String TcxCustomImageProperties::GraphicClassName() const {
  return FGraphicClass ? FGraphicClass->ClassName() : String();
}

// An empty name clears the class, while a name that is not registered leaves the present class in
// place.
void TcxCustomImageProperties::SetGraphicClassName(const String& Value) {
  if (Value.empty()) {
    SetGraphicClass(nullptr);
    return;
  }
  if (TGraphicClass found = cxImage::GetGraphicClassByName(Value)) SetGraphicClass(found);
}

// Each setter made here returns early on an equal value, so that writing a setting back unchanged
// causes no notice. The transparency setter is written out below because it has a flag to raise as
// well.
#define CX_IMAGE_SETTER(Name, Type, Field)               \
  void TcxCustomImageProperties::Set##Name(Type Value) { \
    if (Field == Value) return;                          \
    Field = Value;                                       \
    Changed();                                           \
  }
CX_IMAGE_SETTER(Caption, const String&, FCaption)
CX_IMAGE_SETTER(Center, bool, FCenter)
CX_IMAGE_SETTER(CustomFilter, const String&, FCustomFilter)
CX_IMAGE_SETTER(Proportional, bool, FProportional)
CX_IMAGE_SETTER(ShowFocusRect, bool, FShowFocusRect)
CX_IMAGE_SETTER(Stretch, bool, FStretch)
#undef CX_IMAGE_SETTER

void TcxCustomImageProperties::SetGraphicTransparency(TcxImageTransparency Value) {
  if (FGraphicTransparency == Value) return;
  FGraphicTransparency = Value;
  // Raised before Changed, because HandlePropertiesChanged tests it to decide whether the
  // transparency must be applied to the picture again. PictureChanged lowers it when done.
  FNeedUpdateImage = true;
  Changed();
}

TcxEditClassRef TcxCustomImageProperties::GetContainerClass() { return {TcxImage::StaticClass(), &TcxImage::New}; }

TcxEditViewDataClass TcxCustomImageProperties::GetViewDataClass() { return &TcxImageViewData::New; }

TcxContainer::TViewInfoFactory TcxCustomImageProperties::GetViewInfoClass() {
  return []() -> TcxContainerViewInfo* { return new TcxImageViewInfo; };
}

// ---- view data and view info ----

TcxImageViewInfo::~TcxImageViewInfo() = default;

// A source that is no image view info contributes only what the base copies.
void TcxImageViewInfo::Assign(TObject* Source) {
  TcxCustomEditViewInfo::Assign(Source);
  auto* source = dynamic_cast<TcxImageViewInfo*>(Source);
  if (!source) return;
  ShowFocusRect = source->ShowFocusRect;
  TopLeft = source->TopLeft;
  Caption = source->Caption;
  Center = source->Center;
  // A picture borrowed by the source can be shared. One the source owns cannot: it is destroyed
  // with the source and would leave this pointer dangling, so it is copied as null.
  Picture = source->FOwnPicture ? nullptr : source->Picture;
  Proportional = source->Proportional;
  Stretch = source->Stretch;
}

// Replacing the owned picture destroys the earlier one, which Picture may still point to. Picture
// is therefore redirected at once.
void TcxImageViewInfo::SetOwnPicture(std::unique_ptr<TPicture> APicture) {
  FOwnPicture = std::move(APicture);
  Picture = FOwnPicture.get();
}

TRect TcxImageViewInfo::PictureRect() {
  // No picture counts as 0 by 0, which also keeps CalculatePictureRect away from dividing by its
  // height.
  const TSize size{Picture ? Picture->Width() : 0, Picture ? Picture->Height() : 0};
  return cxImage::CalculatePictureRect(ClientRect, size, Stretch, Proportional, Center, TopLeft);
}

// Needs a picture with a graphic. PaintContent makes sure of that by leaving through its empty
// branch first.
void TcxImageViewInfo::DrawGraphic(TcxCanvas* ACanvas, const TRect& R) {
  TGraphic* graphic = Picture->Graphic();
  // Drawn straight to the canvas when the background should show through, when the graphic has no
  // transparent parts, or when the rectangle has no area to build a bitmap for.
  if (Transparent || !graphic->Transparent() || R.Width() <= 0 || R.Height() <= 0) {
    ACanvas->Canvas()->StretchDraw(R, graphic);
    return;
  }
  // Opaque over its background: the transparent parts show the editor's colour.
  try {
    // Background and graphic are combined off screen and reach the canvas in one draw. The bitmap
    // is kept for later paints and resized each time.
    if (!FTempBitmap) FTempBitmap = std::make_unique<TBitmap>();
    FTempBitmap->SetSize(R.Width(), R.Height());
    FTempBitmap->Canvas()->Brush()->SetColor(BackgroundColor());
    FTempBitmap->Canvas()->FillRect(TRect{0, 0, R.Width(), R.Height()});
    FTempBitmap->Canvas()->StretchDraw(TRect{0, 0, R.Width(), R.Height()}, graphic);
    ACanvas->Canvas()->Draw(R.Left, R.Top, FTempBitmap.get());
  } catch (const EOutOfResources&) {
    // R can be far larger than the client area, and a bitmap of that size may not be available.
    // The memory is given back and the same two layers are drawn directly on the canvas.
    FTempBitmap.reset();
    ACanvas->FillRect(R, BackgroundColor());
    ACanvas->Canvas()->StretchDraw(R, graphic);
  }
}

// Paints from the back to the front: the parent's surface for a transparent editor, then either
// the caption or the frame and picture. Each clip change is paired with a restore, so the next
// step starts from the caller's region.
void TcxImageViewInfo::PaintContent(TcxCanvas* ACanvas) {
  if (Transparent && !IsInplace && Edit()) {
    // What lies under a transparent editor shows through it.
    ACanvas->SaveClipRegion();
    ACanvas->IntersectClipRect(Bounds);
    cxGraphics::PaintParentUnderControl(Edit(), ACanvas, Bounds, false);
    ACanvas->RestoreClipRegion();
  }
  const bool empty = !Picture || !Picture->Graphic() || Picture->Graphic()->Empty();
  // A missing picture, a picture without a graphic and an empty graphic are all shown the same
  // way: background, centred caption and focus frame.
  if (empty) {
    TcxCustomEditViewInfo::PaintContent(ACanvas);
    if (!Transparent) ACanvas->FillRect(ClientRect, BackgroundColor());
    if (!Caption.empty()) {
      // Without a font of its own the view info uses the one already on the canvas. The colour is
      // set afterwards, because SetFont may bring another.
      if (Font) ACanvas->SetFont(Font);
      ACanvas->Font()->SetColor(TextColor);
      // A clear brush keeps the text from painting a box over the background.
      ACanvas->Brush()->SetStyle(bsClear);
      ACanvas->DrawTexT(Caption, ClientRect,
                        cxGraphics::tfAlignHCenter | cxGraphics::tfAlignVCenter | cxGraphics::tfSingleLine);
    }
    if (ShowFocusRect) ACanvas->DrawFocusRect(ClientRect);
    return;
  }
  // The frame around the client rectangle is the editor's background.
  ACanvas->SaveClipRegion();
  // With the client rectangle cut out, the base paints only the border area and cannot touch the
  // part the picture is about to fill.
  ACanvas->ExcludeClipRect(ClientRect);
  TcxCustomEditViewInfo::PaintContent(ACanvas);
  ACanvas->RestoreClipRegion();
  const TRect R = PictureRect();
  ACanvas->SaveClipRegion();
  TRect clip = ClientRect;
  // The focus frame takes the outermost pixel on each side, and the clip shrinks by the same
  // amount so the picture cannot cover it. A client of (0, 0, 100, 80) leaves (1, 1, 99, 79) for
  // the picture.
  if (ShowFocusRect) {
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->Pen()->SetColor(clWindowText);
    ACanvas->Rectangle(ClientRect);
    clip = TRect{clip.Left + 1, clip.Top + 1, clip.Right - 1, clip.Bottom - 1};
  }
  ACanvas->IntersectClipRect(clip);
  // The background is filled only where the picture leaves some of the client bare. A picture at
  // (0, 0, 100, 60) in a client of 100 by 80 leaves a strip of 20 rows, so the fill runs. One
  // covering all four edges skips it.
  if (!Transparent && !(R.Left <= ClientRect.Left && R.Top <= ClientRect.Top && R.Right >= ClientRect.Right &&
                        R.Bottom >= ClientRect.Bottom))
    ACanvas->FillRect(clip, BackgroundColor());
  DrawGraphic(ACanvas, R);
  ACanvas->RestoreClipRegion();
}

void TcxImageViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                 TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, TcxMouseButton AButton,
                                 const TPoint& P) {
  // The base goes first: it works out the client rectangle from which the scroll bars are taken
  // below.
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  auto* vi = static_cast<TcxImageViewInfo*>(AViewInfo);
  TcxCustomImageProperties* properties = Properties();
  vi->Caption = properties->Caption();
  vi->Center = properties->Center();
  vi->Stretch = properties->Stretch();
  vi->Proportional = properties->Proportional();
  // Null when a cell is drawn without a live editor. The picture then remains the one set by
  // EditValueToDrawValue.
  auto* image = dynamic_cast<TcxCustomImage*>(Edit());
  vi->ShowFocusRect = properties->ShowFocusRect() && image && image->Focused() && !IsInplace();
  if (image) {
    // Borrowed from the control, which keeps ownership.
    vi->Picture = image->Picture();
    vi->Transparent = image->Transparent();
    if (!IsInplace()) {
      // Visible scroll bars lie inside the editor, so the picture gets only the room beside them.
      // InitScrollBarsParameters relies on this subtraction and reverses it.
      if (image->PictureHScrollBarVisible()) vi->ClientRect.Bottom -= image->PictureHScrollBar()->Height();
      if (image->PictureVScrollBarVisible()) vi->ClientRect.Right -= image->PictureVScrollBar()->Width();
    }
  }
  // A centred or stretched picture is not scrolled, so an offset left from an earlier setting is
  // dropped.
  if (vi->Center || vi->Stretch) vi->TopLeft = TPoint{0, 0};
}

// Answers three questions. A standalone editor wants the picture's natural size, a live in-place
// editor reports its present size less the borders, and a cell without an editor is measured from
// its value.
TSize TcxImageViewData::GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                           const TcxEditSizeProperties& AEditSizeProperties) {
  auto* image = dynamic_cast<TcxCustomImage*>(Edit());
  if (!IsInplace()) return image ? TSize{image->Picture()->Width(), image->Picture()->Height()} : TSize{0, 0};
  if (image) {
    const TRect extent = GetBorderExtent();
    return TSize{image->Width() - extent.Left - extent.Right, image->Height() - extent.Top - extent.Bottom};
  }
  TcxCustomImageProperties* properties = Properties();
  TSize size{0, properties->DefaultHeight()};
  // A value that is not a byte string holds no picture, so the cell is measured by its caption or,
  // with none, by the default height.
  if (!VarIsType(AEditValue, varString)) {
    if (!properties->Caption().empty()) {
      ACanvas->SetFont(Style()->GetVisibleFont());
      size = ACanvas->TextExtent(properties->Caption());
    }
    return size;
  }
  // Decoded only to be measured. The record index goes along so that an OnGetGraphicClass handler
  // can choose the class for this record.
  TPicture picture;
  const TcxInplaceEditPosition& at = InplaceParams.Position;
  cxImage::LoadPicture(&picture, properties->GetGraphicClass(at.Item, at.RecordIndex, false), AEditValue);
  const TSize own{picture.Width(), picture.Height()};
  // Bytes that could not be read leave a 0 by 0 picture, and the default height applies.
  if (own.cx <= 0 || own.cy <= 0) return size;
  size = own;
  const Integer w = AEditSizeProperties.Width, h = AEditSizeProperties.Height;
  // A side that is not given becomes 0 here, so with proportional scaling it counts as too small
  // for the picture. The branches below look at the original width and height to tell which side
  // to scale by.
  const TRect given{0, 0, std::max(w, 0), std::max(h, 0)};
  if (!cxImage::IsPictureFitNeeded(properties->Stretch(), properties->Proportional(), own, given)) return size;
  // The width leads when both sides are given or when it is narrower than the picture. A picture
  // of 200 by 100 with a width of 50 gives 50 by 25. With a width of 300 and no height it keeps
  // its natural size, since a width alone does not enlarge it. With a height of 50 and no width,
  // the next branch gives 100 by 50.
  if (w > 0 && own.cx > 0 && (h > 0 || w < own.cx)) return TSize{w, Integer(std::lround(double(own.cy) * w / own.cx))};
  if (h >= 1 && own.cy >= 1 && !(w < 1 && h >= own.cy))
    return TSize{Integer(std::lround(double(own.cx) * h / own.cy)), h};
  return size;
}

void TcxImageViewData::EditValueToDrawValue(TcxCanvas*, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxImageViewInfo*>(AViewInfo);
  // An empty string means no picture, so nothing is decoded and only the present graphic is
  // removed.
  if (VarIsStr(AEditValue) && VarToAnsiStr(AEditValue).empty()) {
    if (vi->Picture) vi->Picture->SetGraphic(nullptr);
    return;
  }
  // Decoded anew on each call and handed to the view info, which then owns it and can paint after
  // this method has returned.
  auto picture = std::make_unique<TPicture>();
  const TcxInplaceEditPosition& at = InplaceParams.Position;
  cxImage::LoadPicture(picture.get(), Properties()->GetGraphicClass(at.Item, at.RecordIndex, false), AEditValue);
  cxImage::ApplyGraphicTransparency(picture.get(), Properties()->GraphicTransparency());
  vi->SetOwnPicture(std::move(picture));
}

// ---- the editor ----

TcxCustomEdit::TEditClassRefs TcxCustomImage::ImageClassRefs(TClass APropertiesClass) {
  // Collected before the base constructor runs, since virtual calls made from there would not
  // reach the image classes.
  TEditClassRefs refs;
  refs.PropertiesClass = APropertiesClass;
  refs.ViewInfoClass = []() -> TcxContainerViewInfo* { return new TcxImageViewInfo; };
  return refs;
}

TcxCustomImage::TcxCustomImage(TComponent* AOwner, bool AIsInplace)
    : TcxCustomImage(AOwner, AIsInplace, ImageClassRefs(TcxCustomImageProperties::StaticClass())) {}

TcxCustomImage::TcxCustomImage(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomEdit(AOwner, AIsInplace, AClassRefs), FPicture(std::make_unique<TPicture>()) {
  SetAutoSize(false);
  SetBounds(Left(), Top(), 140, 100);
  // From here on a change to the picture, whether by loading, pasting or assignment, arrives at
  // PictureChanged, which keeps the edit value in step.
  FPicture->OnChange = TNotifyEvent(this, &TcxCustomImage::PictureChanged);
  ImageViewInfo()->Picture = FPicture.get();
  FClipboardFormat = CF_PICTURE();
}

// The picture is destroyed after this body has run. Without the detached handler a last change
// notice would call into a control that is already being torn down.
TcxCustomImage::~TcxCustomImage() { FPicture->OnChange = nullptr; }

// Goes through the picture's change notice like a user's edit, but without FKeyboardAction, so it
// is not posted at once.
void TcxCustomImage::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TcxCustomImage::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // Passed to the view info now, so the repaint requested next does not depend on a new Calculate.
  ImageViewInfo()->Transparent = Value;
  Invalidate();
}

TGraphicClass TcxCustomImage::GetGraphicClass(bool APastingFromClipboard) {
  // The settings are asked first, with record index -1 because a standalone question belongs to no
  // record. The control's own handler follows and has the last word, even over a class fixed in
  // the settings.
  TGraphicClass result = ActiveProperties()->GetGraphicClass(this, -1, APastingFromClipboard);
  if (FOnGetGraphicClass) FOnGetGraphicClass(this, APastingFromClipboard, result);
  return result;
}

// The editor's own settings and the active ones may be different objects, and both handlers run in
// that case. The comparison keeps a shared handler from running twice.
void TcxCustomImage::CustomClick() {
  if (Properties()->OnCustomClick()) Properties()->OnCustomClick()(this);
  if (ActiveProperties() != Properties() && ActiveProperties()->OnCustomClick())
    ActiveProperties()->OnCustomClick()(this);
}

void TcxCustomImage::ClearPicture() {
  // Editing may be refused, and the picture then stays.
  if (!DoEditing()) return;
  const bool saved = FKeyboardAction;
  FKeyboardAction = true;
  // The earlier value is restored, not simply false: a cut already runs as a user action, and the
  // flag must survive until that outer action ends.
  auto restore = ScopeExit([&] { FKeyboardAction = saved; });
  FPicture->SetGraphic(nullptr);
}

void TcxCustomImage::AssignPictureEvents() {
  if (Properties()->OnAssignPicture()) Properties()->OnAssignPicture()(this, FPicture.get());
  if (ActiveProperties() != Properties() && ActiveProperties()->OnAssignPicture())
    ActiveProperties()->OnAssignPicture()(this, FPicture.get());
  // Read after the handlers have run, so a change they made still counts. What DoEditing does to
  // the flags afterwards is undone when the scope ends.
  const bool modified = EditModified(), modifiedAfterEnter = ModifiedAfterEnter();
  LockChangeEvents(true);
  auto restore = ScopeExit([&] {
    LockChangeEvents(false, false);
    SetEditModified(modified);
    SetModifiedAfterEnter(modifiedAfterEnter);
  });
  DoEditing();
}

// Takes a value from outside and makes the picture follow it. Data that is no byte string clears
// the picture.
void TcxCustomImage::StoreEditValue(const Variant& Value) {
  // The picture's change is reported once the value holds it.
  LockChangeEvents(true);
  auto unlock = ScopeExit([&] { LockChangeEvents(false); });
  // An equal value is not decoded again, though the base still stores it below.
  if (!cxEdit::VarEqualsForEdit(Value, GetEditValue())) {
    // While this is set, PictureChanged leaves the value alone. Otherwise loading a picture would
    // save it straight back into the value being replaced.
    TValueScope<bool> loading(FLoadingValue, true);
    if (VarIsType(Value, varString))
      cxImage::LoadPicture(FPicture.get(), GetGraphicClass(false), Value);
    else
      FPicture->SetGraphic(nullptr);
  }
  TcxCustomEdit::StoreEditValue(Value);
  // A value that was stored, not edited, is the new starting point, so the editor counts as
  // unmodified.
  SetEditModified(false);
}

// The meeting point for changes of the picture: it applies transparency, resets the scroll offset,
// updates the value, reports the change and, when asked to, posts it. HandlePropertiesChanged also
// calls it with a null sender.
void TcxCustomImage::PictureChanged(TObject*) {
  TcxCustomImageProperties* properties = ActiveProperties();
  {
    LockChangeEvents(true);
    auto unlock = ScopeExit([&] { LockChangeEvents(false); });
    {
      // Setting the graphic's transparency would report a change again.
      TValueScope<TNotifyEvent> detached(FPicture->OnChange, TNotifyEvent());
      // An icon is drawn from its handle: made now, once per change.
      if (auto* icon = dynamic_cast<TIcon*>(FPicture->Graphic())) icon->Handle();
      cxImage::ApplyGraphicTransparency(FPicture.get(), properties->GraphicTransparency());
    }
    // A new picture is shown from its top left corner, since the old offset may lie outside it.
    ImageViewInfo()->TopLeft = TPoint{0, 0};
    AlignInnerControl();
    if (!FLoadingValue) {
      // The picture is the value: keep the two in step.
      const AnsiString bytes = cxImage::SavePicture(FPicture.get());
      // The base method is called by name, because this class's own StoreEditValue would decode
      // the bytes back into the picture. An empty picture is stored as null, not as an empty
      // string.
      TValueScope<bool> loading(FLoadingValue, true);
      TcxCustomEdit::StoreEditValue(bytes.empty() ? Variant::Null() : Variant(bytes));
    }
    if (FKeyboardAction) SetModifiedAfterEnter(true);
    // The values cannot be compared: every change of the picture is one of the value.
    ProcessChange();
    ShortRefreshContainer(false);
    // Only the user's changes are posted: a picture set by the program, or
    // read from the data store, is not written back at once.
    if (properties->ImmediatePost() && FKeyboardAction && CanPostEditValue() && ValidateEdit(false)) PostEditValue();
  }
  // Left until the change lock is released. The bars depend on the new picture's size and may
  // alter the client rectangle.
  UpdatePictureScrollBars();
  Invalidate();
  // Cleared at the end, so the next change of settings does not repeat all this for an unaltered
  // transparency.
  properties->SetNeedUpdateImage(false);
}

void TcxCustomImage::HandlePropertiesChanged(TObject* Sender) {
  TcxCustomEdit::HandlePropertiesChanged(Sender);
  // Only a changed transparency touches the picture itself. Other settings need just new bars and
  // a repaint.
  if (ActiveProperties()->NeedUpdateImage()) PictureChanged(nullptr);
  UpdatePictureScrollBars();
  // Caption and layout live in the image's own view info, which the container does not compare.
  Invalidate();
}

void TcxCustomImage::Resize() {
  TcxCustomEdit::Resize();
  // The offset is brought back into range before the bars are updated, because they take their
  // positions from it.
  UpdateScrollOrigin();
  UpdatePictureScrollBars();
}

// Keeps the offset within what can be scrolled. A picture 300 wide in a client of 200 allows 0 to
// 100. If the client grows to 250, an offset of 80 becomes 50. The maximum never drops below 0, as
// std::clamp requires, so a picture that fits goes back to the origin.
void TcxCustomImage::UpdateScrollOrigin() {
  TcxImageViewInfo* vi = ImageViewInfo();
  const TRect client = vi->ClientRect;
  const Integer maxX = std::max(0, FPicture->Width() - client.Width());
  const Integer maxY = std::max(0, FPicture->Height() - client.Height());
  vi->TopLeft = TPoint{std::clamp(vi->TopLeft.X, 0, maxX), std::clamp(vi->TopLeft.Y, 0, maxY)};
}

// Without a picture the content size would be 0 by 0 and the editor would shrink to its borders,
// so automatic sizing waits for one.
bool TcxCustomImage::IsAutoSizeActive() {
  return TcxCustomEdit::IsAutoSizeActive() && FPicture->Graphic() && !FPicture->Graphic()->Empty();
}

// The bars settle, and the client rectangle follows the room they leave.
void TcxCustomImage::UpdatePictureScrollBars() {
  // In-place editors have no picture bars, and during destruction or before the bars exist there
  // is nothing to update.
  if (IsInplace() || !HScrollBar() || IsDestroying()) return;
  const bool h = IsHScrollBarVisible(), v = IsVScrollBarVisible();
  UpdateScrollBars();
  // A bar that appears or goes away changes the client rectangle. It is computed again, and the
  // second update gives the bars page sizes that match it.
  if (h != IsHScrollBarVisible() || v != IsVScrollBarVisible()) {
    ShortRefreshContainer(false);
    UpdateScrollBars();
    Invalidate();
  }
}

void TcxCustomImage::InitScrollBarsParameters() {
  TcxImageViewInfo* vi = ImageViewInfo();
  // The client without bars, less the bars being tried.
  TRect client = vi->ClientRect;
  // The client rectangle already lacks the bars on screen. With a bar 16 high, a client of 100
  // stands at 84. Adding the 16 gives the full 100, and the bar being tried is then taken off
  // once, not twice.
  if (HScrollBar() && HScrollBar()->Visible()) client.Bottom += HScrollBar()->Height();
  if (VScrollBar() && VScrollBar()->Visible()) client.Right += VScrollBar()->Width();
  if (IsHScrollBarVisible()) client.Bottom -= HScrollBar()->Height();
  if (IsVScrollBarVisible()) client.Right -= VScrollBar()->Width();
  TcxCustomImageProperties* properties = ActiveProperties();
  const TSize size{FPicture->Width(), FPicture->Height()};
  // Bars are offered only for a picture shown at its natural size and not centred. A proportional
  // picture too large for the client is scaled down instead, so it never needs them.
  const bool offered = !IsAutoSizeActive() && client.Width() > 0 && client.Height() > 0 && FPicture->Graphic() &&
                       !FPicture->Graphic()->Empty() && !properties->Center() &&
                       !cxImage::IsPictureFitNeeded(properties->Stretch(), properties->Proportional(), size, client);
  // The range ends at the last pixel and the page is the client's size. A picture 300 wide with a
  // page of 200 has a range of 0 to 299 and a last position of 299 - 200 + 1 = 100, the limit
  // UpdateScrollOrigin uses. The step of 8 matches the line step in Scroll.
  SetScrollBarInfo(sbHorizontal, 0, size.cx - 1, 8, client.Width(), vi->TopLeft.X, offered, true);
  SetScrollBarInfo(sbVertical, 0, size.cy - 1, 8, client.Height(), vi->TopLeft.Y, offered, true);
}

// Turns a scroll code into a position, moves the bar, and derives the picture's offset from both
// bars. AScrollPos brings in the position for the tracking codes and carries the final one back.
void TcxCustomImage::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  TcxControlScrollBar* bar = AScrollBarKind == sbHorizontal ? HScrollBar() : VScrollBar();
  if (!bar || !bar->Visible()) return;
  const Integer page = bar->PageSize();
  const Integer extent = AScrollBarKind == sbHorizontal ? FPicture->Width() : FPicture->Height();
  Integer position = bar->Position();
  switch (AScrollCode) {
    case scLineUp: position -= 8; break;
    case scLineDown: position += 8; break;
    case scPageUp: position -= page; break;
    case scPageDown: position += page; break;
    case scTop: position = 0; break;
    // Deliberately past the end: the clamp below brings it back to the extent less one page.
    case scBottom: position = extent; break;
    case scTrack:
    case scPosition: position = AScrollPos; break;
    default: break;
  }
  // A picture 300 wide with a page of 200 stops at 100, so a line down from 96 lands there and not
  // at 104.
  position = std::clamp(position, 0, std::max(0, extent - page));
  bar->SetPosition(position);
  AScrollPos = bar->Position();
  TcxImageViewInfo* vi = ImageViewInfo();
  // Both offsets are read again, with 0 for a hidden bar, so an axis without a bar cannot keep an
  // old offset.
  vi->TopLeft = TPoint{HScrollBar()->Visible() ? HScrollBar()->Position() : 0,
                       VScrollBar()->Visible() ? VScrollBar()->Position() : 0};
  InvalidateRect(vi->ClientRect, false);
}

// Scrolls from code as if the bar had sent the message. Passing the bar's present position makes
// the tracking codes leave the picture where it is.
void TcxCustomImage::ScrollPicture(TScrollBarKind AKind, TScrollCode ACode) {
  TcxControlScrollBar* bar = AKind == sbHorizontal ? HScrollBar() : VScrollBar();
  Integer position = bar ? bar->Position() : 0;
  Scroll(AKind, ACode, position);
}

// Marks what the action does to the picture as the user's work, which is what PictureChanged
// requires before it posts at once. The guard restores the flag even when a file or clipboard
// operation raises, and nested actions keep the outer state.
template <class F>
void TcxCustomImage::AsUserAction(F AAction) {
  const bool saved = FKeyboardAction;
  FKeyboardAction = true;
  auto restore = ScopeExit([&] { FKeyboardAction = saved; });
  AAction();
}

void TcxCustomImage::KeyDown(WORD& Key, TShiftState Shift) {
  // The base and its key handlers come first. A key they set to 0 matches none of the shortcuts
  // below.
  TcxCustomEdit::KeyDown(Key, Shift);
  // The shift state is compared as a whole, so Ctrl+Shift+Insert neither pastes nor copies.
  if (Key == VK_INSERT && Shift == TShiftState{ssShift})
    AsUserAction([&] { PasteFromClipboard(); });
  else if (Key == VK_INSERT && Shift == TShiftState{ssCtrl})
    CopyToClipboard();
  else if (Key == VK_DELETE && Shift == TShiftState{ssShift})
    AsUserAction([&] { CutToClipboard(); });
}

// Insert and Delete reach the after-key handler only when they are no
// clipboard keys.
bool TcxCustomImage::WantsAfterKeyDown(WORD Key, TShiftState Shift) {
  // The excluded combinations are the ones KeyDown uses for the clipboard, apart from
  // Ctrl+Shift+Insert, which is held back here too. Ctrl+Delete still passes.
  if (Key == VK_INSERT) return !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl);
  if (Key == VK_DELETE) return !Shift.Contains(ssShift);
  return TcxCustomEdit::WantsAfterKeyDown(Key, Shift);
}

void TcxCustomImage::KeyPress(Char& Key) {
  TcxCustomEdit::KeyPress(Key);
  // Ctrl with a letter arrives as the letter's place in the alphabet: C is 3, V is 22 and X is 24.
  switch (Key) {
    case 3: CopyToClipboard(); break;
    case 22: AsUserAction([&] { PasteFromClipboard(); }); break;
    case 24: AsUserAction([&] { CutToClipboard(); }); break;
    default: break;
  }
}

// A file dialog takes the real focus away, but the editor goes on counting as focused while it is
// open, so Calculate keeps the focus frame.
bool TcxCustomImage::Focused() { return FIsDialogShowed || TcxCustomEdit::Focused(); }

void TcxCustomImage::LoadFromFile() {
  if (!CanModifyValue()) return;
  TcxCustomImageProperties* properties = ActiveProperties();
  TOpenPictureDialog dialog(nullptr);
  // A custom filter wins. Otherwise the filter covers the fixed graphic class, or every TGraphic
  // class when none is fixed.
  dialog.SetFilter(
      !properties->CustomFilter().empty()
          ? properties->CustomFilter()
          : TPicture::GraphicFilter(properties->GraphicClass() ? properties->GraphicClass() : TGraphic::StaticClass()));
  bool chosen = false;
  {
    TValueScope<bool> showing(FIsDialogShowed, true);
    chosen = dialog.Execute();
  }
  // Lets waiting messages, such as repaints of the area the dialog covered, run before the file is
  // read.
  Application->ProcessMessages();
  // Editing is requested only once a file has been chosen, so a cancelled dialog does not start an
  // edit. Both outcomes close a popup as cancelled.
  if (!chosen || !DoEditing()) {
    FireClosePopup(crCancel);
    return;
  }
  // The picture may report more than one change while loading, and the lock joins them into one.
  // If the file cannot be read, the exception skips the two calls below and the guards still undo
  // the lock and the flag.
  AsUserAction([&] {
    LockChangeEvents(true);
    auto unlock = ScopeExit([&] { LockChangeEvents(false); });
    FPicture->LoadFromFile(dialog.FileName());
  });
  FireClosePopup(crEnter);
  FileLoaded(dialog.FileName());
}

void TcxCustomImage::SaveToFile() {
  TGraphic* graphic = FPicture->Graphic();
  if (!graphic || graphic->Empty()) return;
  TSavePictureDialog dialog(Application);
  // The filter and the extension follow the class of the picture at hand, which can differ from
  // the class set in the properties.
  dialog.SetFilter(!ActiveProperties()->CustomFilter().empty() ? ActiveProperties()->CustomFilter()
                                                               : TPicture::GraphicFilter(graphic->ClassType()));
  dialog.SetDefaultExt(GraphicExtension(graphic->ClassType()));
  bool chosen = false;
  {
    TValueScope<bool> showing(FIsDialogShowed, true);
    chosen = dialog.Execute();
  }
  Application->ProcessMessages();
  if (chosen) FPicture->SaveToFile(dialog.FileName());
}

void TcxCustomImage::DoContextPopup(const TPoint& MousePos, bool& Handled) {
  // A popup menu assigned to the control takes precedence, and an empty item set turns the
  // built-in menu off.
  if (PopupMenu() || ActiveProperties()->PopupMenuLayout()->MenuItems().Empty()) {
    TcxCustomEdit::DoContextPopup(MousePos, Handled);
    return;
  }
  Handled = true;
  // The pair -1, -1 means the menu was called from the keyboard without a mouse position, so it
  // opens near the top left corner.
  const TPoint P = MousePos.X == -1 && MousePos.Y == -1 ? TPoint{10, 10} : MousePos;
  const TPoint screen = ClientToScreen(P);
  PrepareEditPopup()->Popup(screen.X, screen.Y);
}

// The items are created once, but their captions, enabled states and visibility are set on every
// call, since the language, picture, clipboard and layout may have changed in between. The control
// owns the menu and the caller must not free it.
TPopupMenu* TcxCustomImage::PrepareEditPopup() {
  if (!FEditPopupMenu) {
    FEditPopupMenu = std::make_unique<TPopupMenu>(nullptr);
    FEditPopupMenu->SetImages(cxImage::MenuImages());
    // The order here is the order on screen. Tags below kFirstSeparator are commands and are also
    // used as image indexes.
    const Integer tags[] = {pmiCut,  pmiCopy, pmiPaste,         pmiDelete, kFirstSeparator,
                            pmiLoad, pmiSave, kSecondSeparator, pmiCustom};
    for (Integer tag : tags) {
      auto* item = new TMenuItem(FEditPopupMenu.get());
      item->SetTag(tag);
      if (tag >= kFirstSeparator) {
        item->SetCaption(u"-");
      } else {
        item->SetImageIndex(tag == pmiCustom ? -1 : tag);
        item->SetOnClick(TNotifyEvent(this, &TcxCustomImage::HandleMenuClick));
      }
      FEditPopupMenu->Items()->Add(item);
    }
  }
  TcxPopupMenuLayout* layout = ActiveProperties()->PopupMenuLayout();
  const TcxPopupMenuItems shown = layout->MenuItems();
  const bool modifiable = CanModifyValue();
  const bool empty = !FPicture->Graphic() || FPicture->Graphic()->Empty();
  // With the class fixed to icons, cut and copy are disabled, in line with CanPasteFromClipboard,
  // which refuses icons too.
  const bool icon = ActiveProperties()->GraphicClass() == TIcon::StaticClass();
  TMenuItem* items = FEditPopupMenu->Items();
  for (Integer i = 0; i < items->Count(); ++i) {
    TMenuItem* item = items->Items(i);
    switch (item->Tag()) {
      case pmiCut:
        item->SetCaption(cxEditConsts::ResolveString(cxSMenuItemCaptionCut));
        item->SetEnabled(modifiable && !empty && !icon);
        break;
      case pmiCopy:
        item->SetCaption(cxEditConsts::ResolveString(cxSMenuItemCaptionCopy));
        item->SetEnabled(!empty && !icon);
        break;
      case pmiPaste:
        item->SetCaption(cxEditConsts::ResolveString(cxSMenuItemCaptionPaste));
        item->SetEnabled(modifiable && CanPasteFromClipboard());
        break;
      case pmiDelete:
        item->SetCaption(cxEditConsts::ResolveString(cxSMenuItemCaptionDelete));
        item->SetEnabled(!empty && modifiable);
        break;
      case pmiLoad:
        item->SetCaption(cxEditConsts::ResolveString(cxSMenuItemCaptionLoad));
        item->SetEnabled(modifiable);
        break;
      case pmiSave:
        item->SetCaption(cxEditConsts::ResolveString(cxSMenuItemCaptionSave));
        item->SetEnabled(!empty);
        break;
      case pmiCustom:
        item->SetCaption(layout->CustomMenuItemCaption());
        item->SetEnabled(true);
        // The first test keeps the getter from creating an empty glyph just because the menu was
        // opened.
        if (layout->HasCustomMenuItemGlyph() && !layout->CustomMenuItemGlyph()->Empty()) {
          TBitmap glyph;
          // A copy is made transparent, so the layout's own glyph stays as it was set.
          glyph.Assign(layout->CustomMenuItemGlyph());
          glyph.SetTransparent(true);
          item->SetBitmap(&glyph);
        } else {
          item->SetBitmap(nullptr);
        }
        break;
      default: break;
    }
    const Integer tag = item->Tag();
    // A separator belongs to the group that follows it and is hidden when nothing in that group is
    // shown.
    if (tag == kFirstSeparator)
      item->SetVisible(shown.Contains(pmiLoad) || shown.Contains(pmiSave));
    else if (tag == kSecondSeparator)
      item->SetVisible(shown.Contains(pmiCustom));
    else
      item->SetVisible(shown.Contains(TcxPopupMenuItem(tag)));
  }
  return FEditPopupMenu.get();
}

// Cut and paste are marked as user actions here. Delete and load set the mark themselves, and copy
// and save do not change the picture.
void TcxCustomImage::HandleMenuClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  switch (item->Tag()) {
    case pmiCut: AsUserAction([&] { CutToClipboard(); }); break;
    case pmiCopy: CopyToClipboard(); break;
    case pmiPaste: AsUserAction([&] { PasteFromClipboard(); }); break;
    case pmiDelete: ClearPicture(); break;
    case pmiLoad: LoadFromFile(); break;
    case pmiSave: SaveToFile(); break;
    case pmiCustom: CustomClick(); break;
    default: break;
  }
}

bool TcxCustomImage::CanPasteFromClipboard() {
  const TGraphicClass cls = ActiveProperties()->GraphicClass();
  TClipboard* clipboard = Clipboard();
  // Without a fixed class any picture format will do. A handler's choice is not considered until
  // the paste itself.
  if (!cls) return clipboard->HasFormat(CF_PICTURE());
  // A JPEG is pasted by way of a bitmap, which PasteFromClipboard then converts.
  if (cls == TBitmap::StaticClass() || cls == TJPEGImage::StaticClass()) return clipboard->HasFormat(CF_BITMAP);
  if (cls == TIcon::StaticClass()) return false;
  // The platform's clipboard never offers a metafile picture.
  if (cls == TMetafile::StaticClass()) return false;
  return clipboard->HasFormat(FClipboardFormat);
}

void TcxCustomImage::CopyToClipboard() {
  if (FPicture->Graphic()) Clipboard()->Assign(FPicture.get());
}

void TcxCustomImage::CutToClipboard() {
  // The copy comes before the picture is cleared. If editing is refused, ClearPicture does nothing
  // and the cut amounts to a copy.
  CopyToClipboard();
  ClearPicture();
}

void TcxCustomImage::PasteFromClipboard() {
  // The format is checked first, so a clipboard without a usable picture does not put the editor
  // into edit mode.
  if (!CanPasteFromClipboard() || !DoEditing()) return;
  // Making the picture's bitmap and filling it change the picture twice: one
  // paste is reported once.
  LockChangeEvents(true);
  auto unlock = ScopeExit([&] { LockChangeEvents(false); });
  TClipboard* clipboard = Clipboard();
  if (!clipboard->HasFormat(CF_BITMAP)) {
    FPicture->Assign(clipboard);
    return;
  }
  // Asked with the pasting flag, so a handler can choose JPEG even when the settings fix no class.
  // The bitmap is then compressed before it becomes the picture, and the value is saved in that
  // format.
  if (GetGraphicClass(true) == TJPEGImage::StaticClass()) {
    TBitmap bitmap;
    bitmap.Assign(clipboard);
    TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    jpeg.Compress();
    FPicture->SetGraphic(&jpeg);
    return;
  }
  FPicture->Bitmap()->Assign(clipboard);
}

TcxImage::TcxImage(TComponent* AOwner, bool AIsInplace)
    : TcxCustomImage(AOwner, AIsInplace, ImageClassRefs(TcxImageProperties::StaticClass())) {}

// ---- the unit ----

namespace cxImage {

// Built on the first call and then fixed: a class registered later under one of the looked-up
// names is not picked up. The first entry serves as the default graphic class, so TBitmap must
// stay in front.
const std::vector<TGraphicClass>& GetRegisteredGraphicClasses() {
  if (!GraphicClasses) {
    GraphicClasses = new std::vector<TGraphicClass>;
    auto add = [](TGraphicClass AClass) {
      // GetClass returns null for a name that is not registered. Such entries are skipped, as are
      // repeated ones.
      if (AClass && std::find(GraphicClasses->begin(), GraphicClasses->end(), AClass) == GraphicClasses->end())
        GraphicClasses->push_back(AClass);
    };
    add(TBitmap::StaticClass());
    add(TIcon::StaticClass());
    add(TMetafile::StaticClass());
    add(GetClass(u"TzqPNGImage"));
    add(GetClass(u"TzqSmartImage"));
    add(TJPEGImage::StaticClass());
  }
  return *GraphicClasses;
}

// Letter case does not matter. Null tells the caller that the name is unknown.
TGraphicClass GetGraphicClassByName(const String& AName) {
  for (TGraphicClass cls : GetRegisteredGraphicClasses())
    if (SameText(cls->ClassName(), AName)) return cls;
  return nullptr;
}

void ApplyGraphicTransparency(TPicture* APicture, TcxImageTransparency ATransparency) {
  TGraphic* graphic = APicture ? APicture->Graphic() : nullptr;
  // With gtDefault the graphic keeps the transparency it was loaded with.
  if (graphic && ATransparency != gtDefault && !graphic->Empty())
    graphic->SetTransparent(ATransparency == gtTransparent);
}

// Replaces the picture by what the value holds. Data that is missing, too short or unreadable ends
// in an empty picture and not in an exception, so a damaged record can still be painted and
// measured.
void LoadPicture(TPicture* APicture, TGraphicClass AGraphicClass, const Variant& AValue) {
  if (!VarIsType(AValue, varString)) {
    APicture->SetGraphic(nullptr);
    return;
  }
  const AnsiString bytes = VarToAnsiStr(AValue);
  const Integer size = Integer(bytes.size());
  // The header fields are read below without further checks, so at least 8 bytes must be there.
  // Anything shorter counts as no picture.
  if (size < kHeaderSize) {
    APicture->SetGraphic(nullptr);
    return;
  }
  // Some databases put a header of two words (1, 0x0100) and the data's length first.
  Integer offset = 0;
  uint16_t first = 0, second = 0;
  uint32_t length = 0;
  // Copied out byte by byte because the data need not be aligned for these types.
  std::memcpy(&first, bytes.data(), 2);
  std::memcpy(&second, bytes.data() + 2, 2);
  std::memcpy(&length, bytes.data() + 4, 4);
  // All three fields must agree before anything is skipped. In a value of 108 bytes with a stored
  // length of 100, 108 - 8 = 100 matches and the picture starts at byte 8. With another length the
  // same leading words are taken as picture data. The comparison is done in 64 bits so that a huge
  // length cannot wrap into a match.
  if (first == 1 && second == 0x0100 && Int64(length) == Int64(size) - kHeaderSize) offset = kHeaderSize;
  // A header with a length of 0 and no data behind it.
  if (size - offset <= 0) {
    APicture->SetGraphic(nullptr);
    return;
  }
  TMemoryStream stream;
  stream.Write(bytes.data() + offset, size - offset);
  // Writing left the position at the end, and loading reads from the present position.
  stream.SetPosition(0);
  try {
    if (AGraphicClass) {
      // The new graphic is filled before it is handed to the picture, and the pointer frees it
      // even when loading raises.
      std::unique_ptr<TGraphic> graphic(CreateGraphic(AGraphicClass));
      graphic->LoadFromStream(&stream);
      APicture->SetGraphic(graphic.get());
    } else {
      APicture->Bitmap()->LoadFromStream(&stream);
    }
  } catch (...) {
    // Bytes that are no picture leave the picture empty.
    APicture->SetGraphic(nullptr);
  }
}

// Writes the graphic's own stream format without a header, so LoadPicture can read it back when
// given the same class. An empty result stands for no picture.
AnsiString SavePicture(TPicture* APicture) {
  TGraphic* graphic = APicture->Graphic();
  if (!graphic || graphic->Empty()) return AnsiString();
  TMemoryStream stream;
  graphic->SaveToStream(&stream);
  return AnsiString(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

// Proportional alone only shrinks: a picture too large in either direction is fitted, and a
// smaller one keeps its size. Stretch always fits.
bool IsPictureFitNeeded(bool AStretch, bool AProportional, const TSize& APicture, const TRect& AClient) {
  return AStretch || (AProportional && (APicture.cx > AClient.Width() || APicture.cy > AClient.Height()));
}

TRect CalculatePictureRect(const TRect& AClient, const TSize& APicture, bool AStretch, bool AProportional, bool ACenter,
                           const TPoint& ATopLeft) {
  TRect R;
  const Integer cw = AClient.Width(), ch = AClient.Height();
  if (IsPictureFitNeeded(AStretch, AProportional, APicture, AClient)) {
    if (AProportional && APicture.cx > 0 && APicture.cy > 0) {
      const double ratio = double(APicture.cx) / double(APicture.cy);
      // The side that runs out first decides. A picture of 200 by 100 has a ratio of 2. A client
      // of 100 by 40 gives 2.5, so the height rules and the result is 80 by 40. A client of 100 by
      // 80 gives 1.25, so the width rules and the result is 100 by 50. The height test prevents a
      // division by zero.
      if (ch > 0 && double(cw) / double(ch) >= ratio)
        R = TRect{AClient.Left, AClient.Top, AClient.Left + Integer(std::trunc(ch * ratio)), AClient.Top + ch};
      else
        R = TRect{AClient.Left, AClient.Top, AClient.Left + cw, AClient.Top + Integer(std::trunc(cw / ratio))};
    } else {
      R = AClient;
    }
  } else {
    R = TRect{AClient.Left, AClient.Top, AClient.Left + APicture.cx, AClient.Top + APicture.cy};
  }
  if (ACenter) {
    // In a client of 100 by 80, a picture fitted to 100 by 50 moves down by 15. When the picture
    // is larger than the client the shift is negative, and its middle part shows.
    const Integer dx = (cw - R.Width()) / 2, dy = (ch - R.Height()) / 2;
    R = TRect{AClient.Left + dx, AClient.Top + dy, AClient.Left + dx + R.Width(), AClient.Top + dy + R.Height()};
  } else {
    // The scroll offset moves the picture up and left, so the pixel at ATopLeft lands on the
    // client's corner.
    R = TRect{R.Left - ATopLeft.X, R.Top - ATopLeft.Y, R.Right - ATopLeft.X, R.Bottom - ATopLeft.Y};
  }
  return R;
}

namespace {

void StartImageUnit() {
  RegisterClass(TcxImage::StaticClass());
  for (const char16_t* name : MenuImageNames) {
    if (!FindResource(HInstance, name, RT_BITMAP)) continue;
    TBitmap bitmap;
    bitmap.LoadFromResourceName(HInstance, name);
    // The first bitmap found sets the image size for the whole list.
    if (!MenuImageList) MenuImageList = new TCustomImageList(bitmap.Width(), bitmap.Height());
    // The bottom left pixel gives the colour that is treated as transparent.
    MenuImageList->AddMasked(&bitmap, bitmap.Canvas()->Pixels(0, bitmap.Height() - 1));
  }
  cxEdit::GetEditPropertiesRegistry()->Register(TcxImageProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryImageItem));
}

// Takes back both registrations and frees the shared lists. Deleting a list that was never made
// does no harm, and the null pointers let a later start build them anew.
void StopImageUnit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxImageProperties::StaticClass());
  UnRegisterClass(TcxImage::StaticClass());
  delete MenuImageList;
  MenuImageList = nullptr;
  delete GraphicClasses;
  GraphicClasses = nullptr;
}

}  // namespace

// May be null, and the menu then gets no image list.
TCustomImageList* MenuImages() { return MenuImageList; }

void RegisterUnit() {
  // The text editor's unit is entered first, so it stands ahead of this one in the unit order.
  cxTextEdit::RegisterUnit();
  ::RegisterUnit(u"cxImage", &StartImageUnit, &StopImageUnit);
}

}  // namespace cxImage
