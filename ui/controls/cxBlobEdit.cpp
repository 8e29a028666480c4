// The BLOB editor: its settings, the state icons and text it shows closed,
// and the popup memo or image with OK and Cancel buttons by the size grip.

#include "ui/controls/cxBlobEdit.h"

#include "core/Classes.h"
#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/Resources.h"
#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "core/Variants.h"
#include "framework/ImgList.h"
#include "platform/WinUser.h"
#include "ui/controls/cxButtons.h"
#include "ui/data/cxCustomData.h"
#include "ui/editors/cxEditPublished.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/foundation/cxDrawTextUtils.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"

namespace cxBlobEditUnit {

// The arrays are indexed by the ordinal of their enumeration, so the names must stay in
// declaration order, and their lengths must match the counts of 5 and 3 given to the TEnumInfo
// records below.
const char16_t* const BlobEditKindNames[] = {u"bekAuto", u"bekMemo", u"bekPict", u"bekOle", u"bekBlob"};
const char16_t* const BlobPaintStyleNames[] = {u"bpsDefault", u"bpsIcon", u"bpsText"};
// The icons come in pairs, the empty state on the even index and the filled one on the odd, for
// blob, memo, picture and OLE in turn. EditValueToDrawValue works out an index from this layout,
// so a picture is 4 when empty and 5 when filled; reordering the names would show the wrong icons.
const char16_t* const StateIconNames[] = {u"CXBMBLOB_BLOB_NULL", u"CXBMBLOB_BLOB",      u"CXBMBLOB_MEMO_NULL",
                                          u"CXBMBLOB_MEMO",      u"CXBMBLOB_PICT_NULL", u"CXBMBLOB_PICT",
                                          u"CXBMBLOB_OLE_NULL",  u"CXBMBLOB_OLE"};
// Owned by this unit: filled by StartBlobEditUnit and deleted by StopBlobEditUnit. It stays null
// when no icon bitmap is found, so every reader has to test it.
TCustomImageList* StateIconList = nullptr;

// Adapts a method to the plain function that WithStored takes. The cast is unchecked, so it may be
// attached only to properties of TcxCustomBlobEditProperties or its descendants.
bool PictureGraphicClassNameStored(TObject* AProperties) {
  return static_cast<TcxCustomBlobEditProperties*>(AProperties)->IsPictureGraphicClassNameStored();
}

// A value with nothing in it: Null, Empty or an empty string.
bool IsBlobValueEmpty(const Variant& AValue) {
  // An empty string counts as empty here, while BlobText tests only for Null and Empty. A memo
  // holding "" therefore gets the empty icon but, in the default paint style, the caption of a
  // filled memo.
  return VarIsNull(AValue) || VarIsEmpty(AValue) || (VarIsStr(AValue) && VarToStr(AValue).empty());
}

// Cuts at the first carriage return or line feed, so "ab\r\ncd" gives "ab", and a text that starts
// with a line break gives an empty string.
String FirstLineOf(const String& AText) {
  const size_t end = AText.find_first_of(u"\r\n");
  return end == String::npos ? AText : AText.substr(0, end);
}

}  // namespace cxBlobEditUnit

using namespace cxBlobEditUnit;

const TEnumInfo cxBlobEditKindInfo{u"TcxBlobEditKind", BlobEditKindNames, 5};
const TEnumInfo cxBlobPaintStyleInfo{u"TcxBlobPaintStyle", BlobPaintStyleNames, 3};

namespace {

// The defaults listed here have to agree with what a new object really holds.
// ImmediateDropDownWhenActivated, for one, is true both here and in the constructor, and changing
// one side alone would make the two disagree. BlobPaintStyle defaults to bpsIcon, although
// bpsDefault is the first value of its enumeration.
constexpr TPropInfo BlobEditPropertiesProps[] = {
    QV_PROP_BOOL(TcxBlobEditProperties, AlwaysSaveData, true),
    QV_PROP_CLASS(TcxBlobEditProperties, AssignedValues, TcxTextEditPropertiesValues),
    QV_PROP_ENUM(TcxBlobEditProperties, BlobEditKind, &cxBlobEditKindInfo, bekAuto),
    QV_PROP_ENUM(TcxBlobEditProperties, BlobPaintStyle, &cxBlobPaintStyleInfo, TcxBlobPaintStyle::bpsIcon),
    QV_PROP_INT(TcxBlobEditProperties, ClearKey, 0),
    QV_PROP_ENUM(TcxBlobEditProperties, ImeMode, &ImeModeInfo, imDontCare),
    QV_PROP_STR(TcxBlobEditProperties, ImeName),
    QV_PROP_BOOL(TcxBlobEditProperties, ImmediateDropDownWhenActivated, true),
    QV_PROP_BOOL(TcxBlobEditProperties, ImmediateDropDownWhenKeyPressed, true),
    QV_PROP_BOOL(TcxBlobEditProperties, ImmediatePost, false),
    QV_PROP_BOOL(TcxBlobEditProperties, MemoAutoReplace, false),
    QV_PROP_ENUM(TcxBlobEditProperties, MemoCharCase, &EditCharCaseInfo, ecNormal),
    QV_PROP_INT(TcxBlobEditProperties, MemoMaxLength, 0),
    QV_PROP_BOOL(TcxBlobEditProperties, MemoOEMConvert, false),
    QV_PROP_ENUM(TcxBlobEditProperties, MemoScrollBars, &ScrollStyleInfo, TScrollStyle::ssNone),
    QV_PROP_BOOL(TcxBlobEditProperties, MemoWantReturns, true),
    QV_PROP_BOOL(TcxBlobEditProperties, MemoWantTabs, true),
    QV_PROP_BOOL(TcxBlobEditProperties, MemoWordWrap, true),
    QV_PROP_BOOL(TcxBlobEditProperties, PictureAutoSize, true),
    QV_PROP_STR(TcxBlobEditProperties, PictureFilter),
    QV_PROP_STR(TcxBlobEditProperties, PictureGraphicClassName).WithStored(&PictureGraphicClassNameStored),
    QV_PROP_ENUM(TcxBlobEditProperties, PictureTransparency, &cxImageTransparencyInfo, gtDefault),
    QV_PROP_INT(TcxBlobEditProperties, PopupHeight, 200),
    QV_PROP_INT(TcxBlobEditProperties, PopupWidth, 250),
    QV_PROP_BOOL(TcxBlobEditProperties, ReadOnly, false).NoDefault().WithStored(&cxTextEdit::ReadOnlyStored),
    QV_PROP_BOOL(TcxBlobEditProperties, ShowExPopupItems, true),
    QV_PROP_BOOL(TcxBlobEditProperties, ShowPicturePopup, true),
    QV_PROP_EVENT(TcxBlobEditProperties, OnAssignPicture),
    QV_PROP_EVENT(TcxBlobEditProperties, OnButtonClick),
    QV_PROP_EVENT(TcxBlobEditProperties, OnChange),
    QV_PROP_EVENT(TcxBlobEditProperties, OnCloseQuery),
    QV_PROP_EVENT(TcxBlobEditProperties, OnCloseUp),
    QV_PROP_EVENT(TcxBlobEditProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxBlobEditProperties, OnGetGraphicClass),
    QV_PROP_EVENT(TcxBlobEditProperties, OnInitPopup),
    QV_PROP_EVENT(TcxBlobEditProperties, OnPopup),
    QV_PROP_EVENT(TcxBlobEditProperties, OnValidate),
};

const TPropInfo BlobEditProps[] = {
    QV_PROP_CLASS_RO(TcxBlobEdit, Properties, TcxBlobEditProperties),
    QV_EDIT_TEXT_PROPS(TcxBlobEdit),
    QV_PROP_ENUM(TcxBlobEdit, BiDiMode, &BiDiModeInfo, bdLeftToRight),
    QV_PROP_BOOL(TcxBlobEdit, ParentBiDiMode, true),
    QV_PROP_STR(TcxBlobEdit, Text),
    QV_EDIT_CONTROL_PROPS(TcxBlobEdit),
};

}  // namespace

QV_CLASS_IMPL(TcxBlobEditViewInfo, TcxCustomTextEditViewInfo)
QV_CLASS_IMPL(TcxBlobEditViewData, TcxCustomDropDownEditViewData)
QV_CLASS_IMPL(TcxCustomBlobEditProperties, TcxCustomPopupEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxBlobEditProperties, TcxCustomBlobEditProperties, BlobEditPropertiesProps)
QV_CLASS_IMPL(TcxBlobEditPopupWindow, TcxPopupEditPopupWindow)
QV_CLASS_IMPL(TcxPopupMemo, TcxMemo)
QV_CLASS_IMPL(TcxPopupImage, TcxImage)
QV_CLASS_IMPL(TcxCustomBlobEdit, TcxCustomPopupEdit)
QV_CLASS_IMPL_PUBLISHED(TcxBlobEdit, TcxCustomBlobEdit, BlobEditProps)

// ---- properties ----

TcxCustomBlobEditProperties::TcxCustomBlobEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  // These defaults differ from the inherited state and mirror the published table. The minimum
  // width of 160 is only a starting value: MakeButtons replaces it with one measured from the
  // button captions whenever the popup is prepared.
  SetImmediateDropDownWhenActivated(true);
  SetPopupMinWidth(160);
  SetPopupMinHeight(140);
  // The default class is kept apart from the current one, so that a later change of the current
  // class leaves the default known.
  FDefaultGraphicClass = GetDefaultGraphicClass();
  FPictureGraphicClass = FDefaultGraphicClass;
  // The automatic kind shows an ellipsis until it is resolved.
  if (Buttons()->Count() > 0) Buttons()->Items(0)->SetKind(bkEllipsis);
}

void TcxCustomBlobEditProperties::Assign(TPersistent* Source) {
  // A source of another class gives null here. It still goes through the inherited Assign, and the
  // early return then leaves the blob settings as they were, with EndUpdate run by the scope guard
  // on either path.
  auto* source = dynamic_cast<TcxCustomBlobEditProperties*>(Source);
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomPopupEditProperties::Assign(Source);
  if (!source) return;
  FAlwaysSaveData = source->FAlwaysSaveData;
  FApplyStyleToButtons = source->FApplyStyleToButtons;
  // The kind, the paint style and the graphic class go through their setters because those call
  // Changed, and the kind also switches the glyph of the first button. The other settings are
  // copied straight into the fields.
  SetBlobEditKind(source->FBlobEditKind);
  SetBlobPaintStyle(source->FBlobPaintStyle);
  FMemoAutoReplace = source->FMemoAutoReplace;
  FMemoWantReturns = source->FMemoWantReturns;
  FMemoWantTabs = source->FMemoWantTabs;
  FMemoOEMConvert = source->FMemoOEMConvert;
  FMemoWordWrap = source->FMemoWordWrap;
  FMemoMaxLength = source->FMemoMaxLength;
  FMemoCharCase = source->FMemoCharCase;
  FMemoScrollBars = source->FMemoScrollBars;
  FPictureAutoSize = source->FPictureAutoSize;
  FPictureFilter = source->FPictureFilter;
  SetPictureGraphicClass(source->FPictureGraphicClass);
  FPictureTransparency = source->FPictureTransparency;
  FShowExPopupItems = source->FShowExPopupItems;
  FShowPicturePopup = source->FShowPicturePopup;
  FOnAssignPicture = source->FOnAssignPicture;
  FOnGetGraphicClass = source->FOnGetGraphicClass;
}

void TcxCustomBlobEditProperties::DefineProperties(TFiler* Filer) {
  TcxCustomPopupEditProperties::DefineProperties(Filer);
  // A null graphic class has no name that could be stored, and the constructor sets a default
  // class, so null needs a mark of its own. The extra entry is written only while the class is
  // null, and reading it clears the default again.
  Filer->DefineProperty(u"IsPictureGraphicClassNameEmpty",
                        TReaderProc(this, &TcxCustomBlobEditProperties::ReadIsPictureGraphicClassNameEmpty),
                        TWriterProc(this, &TcxCustomBlobEditProperties::WriteIsPictureGraphicClassNameEmpty),
                        FPictureGraphicClass == nullptr);
}

void TcxCustomBlobEditProperties::ReadIsPictureGraphicClassNameEmpty(TReader* Reader) {
  // The value itself is ignored, since the entry is written only as true, but it must be read to
  // move the reader past it.
  Reader->ReadBoolean();
  SetPictureGraphicClass(nullptr);
}

void TcxCustomBlobEditProperties::WriteIsPictureGraphicClassNameEmpty(TWriter* Writer) { Writer->WriteBoolean(true); }

TGraphicClass TcxCustomBlobEditProperties::GetDefaultGraphicClass() {
  // Takes the first registered class, so the result depends on the order of registration and is
  // null while nothing is registered.
  const std::vector<TGraphicClass>& classes = cxImage::GetRegisteredGraphicClasses();
  return classes.empty() ? nullptr : classes.front();
}

void TcxCustomBlobEditProperties::SetPictureGraphicClass(TGraphicClass Value) {
  if (FPictureGraphicClass == Value) return;
  FPictureGraphicClass = Value;
  Changed();
}

String TcxCustomBlobEditProperties::PictureGraphicClassName() const {
  return FPictureGraphicClass ? FPictureGraphicClass->ClassName() : String();
}

void TcxCustomBlobEditProperties::SetPictureGraphicClassName(const String& Value) {
  // An empty name clears the class, which makes GetGraphicClass ask its event for one. A name that
  // is not registered changes nothing, so the class set before stays in force.
  if (Value.empty()) {
    SetPictureGraphicClass(nullptr);
    return;
  }
  if (TGraphicClass found = cxImage::GetGraphicClassByName(Value)) SetPictureGraphicClass(found);
}

void TcxCustomBlobEditProperties::SetBlobEditKind(TcxBlobEditKind Value) {
  if (FBlobEditKind == Value) return;
  FBlobEditKind = Value;
  // A memo or picture has a popup to drop down and gets the down arrow; the other kinds, the
  // automatic one included, get the ellipsis. The button collection can be empty, hence the test.
  if (Buttons()->Count() > 0) Buttons()->Items(0)->SetKind(Value == bekMemo || Value == bekPict ? bkDown : bkEllipsis);
  Changed();
}

void TcxCustomBlobEditProperties::SetBlobPaintStyle(TcxBlobPaintStyle Value) {
  if (FBlobPaintStyle == Value) return;
  FBlobPaintStyle = Value;
  Changed();
}

TcxBlobEditKind TcxCustomBlobEditProperties::ResolvedKind() {
  // An explicit kind wins. Since the lines below store what they find, a resolved automatic kind
  // also leaves here on the next call, and the provider is not asked again.
  if (FBlobEditKind != bekAuto) return FBlobEditKind;
  IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  // As long as the provider has no data the kind stays automatic and nothing is stored, so a later
  // call can still resolve it. Callers must be ready to get bekAuto back.
  if (provider && !provider->IsDataAvailable()) return bekAuto;
  // Without a provider the kind becomes bekBlob. With one that reports bkGraphic it becomes
  // bekPict, which is then stored and turns the button glyph from ellipsis to down arrow.
  TcxBlobEditKind kind = bekBlob;
  if (provider) {
    switch (provider->DefaultBlobKind()) {
      case bkGraphic: kind = bekPict; break;
      case bkMemo: kind = bekMemo; break;
      case bkOle: kind = bekOle; break;
      default: kind = bekBlob; break;
    }
  }
  // This is a query that writes to the settings, and it is called while painting and measuring.
  // The setter therefore runs between a pair of LockUpdate calls, as do the other changes the
  // editor makes to its own settings.
  LockUpdate(true);
  SetBlobEditKind(kind);
  LockUpdate(false);
  return kind;
}

String TcxCustomBlobEditProperties::BlobText(const Variant& AEditValue, bool AFullText) {
  const TcxBlobEditKind kind = ResolvedKind();
  // The full text is given only for a memo holding a string, and it skips the paint style
  // altogether. All other cases fall through to the short text for the closed editor.
  if (AFullText && kind == bekMemo && VarIsStr(AEditValue)) return VarToStr(AEditValue);
  const bool null = VarIsNull(AEditValue) || VarIsEmpty(AEditValue);
  switch (FBlobPaintStyle) {
    // The default style shows a caption from the resources that tells an empty value from a filled
    // one. Only memo and picture have such captions; OLE, plain blobs and an unresolved kind show
    // no text.
    case TcxBlobPaintStyle::bpsDefault:
      if (kind == bekMemo) return cxEditConsts::ResolveString(null ? cxSBlobMemoEmpty : cxSBlobMemo);
      if (kind == bekPict) return cxEditConsts::ResolveString(null ? cxSBlobPictureEmpty : cxSBlobPicture);
      return String();
    case TcxBlobPaintStyle::bpsText:
      // An array, such as raw bytes, is not converted to text and shows nothing. A memo of
      // "one\r\ntwo" shows "one".
      if (kind == bekMemo && !null && !VarIsArray(AEditValue)) return FirstLineOf(VarToStr(AEditValue));
      return String();
    default: return String();
  }
}

String TcxCustomBlobEditProperties::GetDisplayText(const Variant& AEditValue, bool AFullText, bool) {
  // Only Null is caught here. An Empty value goes on to the switch, where a picture, OLE or plain
  // blob gives its fixed caption whatever the value is, and a memo leaves the choice to BlobText
  // and the paint style.
  if (VarIsNull(AEditValue)) return String();
  switch (ResolvedKind()) {
    case bekMemo: return BlobText(AEditValue, AFullText);
    case bekPict: return cxEditConsts::ResolveString(cxSBlobPicture);
    case bekOle: return u"OLE";
    case bekBlob: return u"BLOB";
    default: return String();
  }
}

void TcxCustomBlobEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool) {
  DisplayValue = Variant(BlobText(AEditValue, false));
}

bool TcxCustomBlobEditProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  // Values count as equal only for a memo drawn as text with strings on both sides; in any other
  // case the answer is false. The whole strings are compared, so "a\nb" and "a\nc" differ although
  // both show "a".
  return FBlobPaintStyle == TcxBlobPaintStyle::bpsText && ResolvedKind() == bekMemo && VarIsStr(AEditValue1) &&
         VarIsStr(AEditValue2) && VarToStr(AEditValue1) == VarToStr(AEditValue2);
}

TcxDataEditValueSource TcxCustomBlobEditProperties::GetEditValueSource(bool) {
  IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  // A memo over a field that is not a blob, or with no provider at all, can be taken as text.
  // Everything else has to be handed over as a value.
  return ResolvedKind() == bekMemo && (!provider || !provider->IsBlob()) ? evsText : evsValue;
}

TcxEditSpecialFeatures TcxCustomBlobEditProperties::GetSpecialFeatures() {
  TcxEditSpecialFeatures result = TcxCustomPopupEditProperties::GetSpecialFeatures();
  if (ResolvedKind() == bekPict) result = result + TcxEditSpecialFeatures{esfBlobEditValue};
  return result;
}

TcxEditSupportedOperations TcxCustomBlobEditProperties::GetSupportedOperations() {
  // The set is built from nothing instead of extending the inherited one, so an operation added in
  // the base class does not reach this editor by itself. Hot tracking needs a button to track.
  TcxEditSupportedOperations result{esoEditing};
  if (Buttons()->Count() > 0) result = result + TcxEditSupportedOperations{esoHotTrack};
  return result;
}

TGraphicClass TcxCustomBlobEditProperties::GetGraphicClass(TObject* AItem, Integer ARecordIndex,
                                                           bool APastingFromClipboard) {
  TGraphicClass result = FPictureGraphicClass;
  // The event is asked only when no fixed class is set. It gets the provisional answer in the last
  // argument, TBitmap for a paste and null otherwise, and may replace it; with no handler that
  // provisional answer is returned.
  if (!result) {
    result = APastingFromClipboard ? TBitmap::StaticClass() : nullptr;
    if (FOnGetGraphicClass) FOnGetGraphicClass(AItem, ARecordIndex, APastingFromClipboard, result);
  }
  return result;
}

TcxEditClassRef TcxCustomBlobEditProperties::GetContainerClass() {
  return {TcxBlobEdit::StaticClass(), &TcxBlobEdit::New};
}

TcxEditViewDataClass TcxCustomBlobEditProperties::GetViewDataClass() { return &TcxBlobEditViewData::New; }

TcxContainer::TViewInfoFactory TcxCustomBlobEditProperties::GetViewInfoClass() {
  return []() -> TcxContainerViewInfo* { return new TcxBlobEditViewInfo; };
}

TcxCustomEditPopupWindowNew TcxCustomBlobEditProperties::GetPopupWindowClass() { return &TcxBlobEditPopupWindow::New; }

// ---- view data and view info ----

void TcxBlobEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                    TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, TcxMouseButton AButton,
                                    const TPoint& P) {
  TcxCustomDropDownEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  auto* vi = static_cast<TcxBlobEditViewInfo*>(AViewInfo);
  TCustomImageList* icons = cxBlobEdit::StateIcons();
  // The size of 16 by 13 stands in when there is no icon list, so the layout still works.
  // GetEditConstantPartSize uses the same width of 16, and the two should change together.
  const TSize icon{icons ? icons->Width() : 16, icons ? icons->Height() : 13};
  const TRect& client = vi->ClientRect;
  // Centres the icon in the client area. With a client area of 100 by 21 at the origin and an icon
  // of 16 by 13, left is 42 and top is 4. An icon larger than the area starts outside it, which is
  // why PaintContent clips to the intersection.
  const Integer left = client.Left + (client.Width() - icon.cx) / 2;
  const Integer top = client.Top + (client.Height() - icon.cy) / 2;
  vi->IconRect = TRect{left, top, left + icon.cx, top + icon.cy};
  // Only a live editor supplies its value here. Without one, the text and icon are set by whoever
  // calls EditValueToDrawValue with a value.
  if (Edit()) EditValueToDrawValue(ACanvas, Edit()->EditValue(), vi);
  // The focus frame belongs to a standalone editor only, and it goes away while the popup is open.
  vi->DrawFocusRect = Edit() && !IsInplace() && Edit()->Focused() && !Edit()->HasPopupWindow();
  PrepareDrawTextParams(ACanvas, vi);
}

void TcxBlobEditViewData::EditValueToDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue,
                                               TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxBlobEditViewInfo*>(AViewInfo);
  auto* properties = static_cast<TcxCustomBlobEditProperties*>(Properties());
  if (properties->BlobPaintStyle() != TcxBlobPaintStyle::bpsIcon) {
    TcxCustomDropDownEditViewData::EditValueToDrawValue(ACanvas, AEditValue, AViewInfo);
    // The index of -1 is the signal for PaintContent to draw text instead of an icon. The other
    // styles must set it, because the same view info may still hold an icon index from an earlier
    // pass.
    vi->ImageIndex = -1;
    return;
  }
  vi->Text.clear();
  vi->TextOutData.Initialized = false;
  // Clearing the lowest bit keeps the kind and drops the filled state: 5 becomes 4, the empty
  // picture. It matters only while the kind is still automatic, since a resolved kind sets the
  // index outright below; a negative index starts from 0.
  Integer index = vi->ImageIndex < 0 ? 0 : vi->ImageIndex & ~1;
  switch (properties->ResolvedKind()) {
    case bekMemo: index = 2; break;
    case bekPict: index = 4; break;
    case bekOle: index = 6; break;
    case bekBlob: index = 0; break;
    default: break;  // still automatic: the icon stays
  }
  // Adds the state to the even base index, so a memo is 2 when empty and 3 when it holds
  // something.
  vi->ImageIndex = index + (IsBlobValueEmpty(AEditValue) ? 0 : 1);
}

void TcxBlobEditViewData::PrepareDrawTextParams(TcxCanvas*, TcxCustomTextEditViewInfo* AViewInfo) {
  using namespace cxDrawTextUtils;
  AViewInfo->DrawTextFlags =
      CXTO_SINGLELINE | CXTO_CENTER_VERTICALLY | CXTO_PREVENT_LEFT_EXCEED | CXTO_PREVENT_TOP_EXCEED;
  // A standalone editor always ends a text that is too long with an ellipsis, while an in-place
  // one does so only if its paint options ask for it.
  if (!IsInplace() || AViewInfo->PaintOptions.Contains(epoShowEndEllipsis))
    AViewInfo->DrawTextFlags |= CXTO_END_ELLIPSIS;
  AViewInfo->ComboBoxStyle = UsesComboPainting();
}

TSize TcxBlobEditViewData::GetEditConstantPartSize(TcxCanvas* ACanvas, const TcxEditSizeProperties& AEditSizeProperties,
                                                   TSize& MinContentSize, TcxCustomEditViewInfo* AViewInfo) {
  TSize result =
      TcxCustomDropDownEditViewData::GetEditConstantPartSize(ACanvas, AEditSizeProperties, MinContentSize, AViewInfo);
  // In the icon style there is no text to measure, so the icon's width is added to the fixed part;
  // otherwise the automatic size would leave no room for it.
  if (static_cast<TcxCustomBlobEditProperties*>(Properties())->BlobPaintStyle() == TcxBlobPaintStyle::bpsIcon) {
    TCustomImageList* icons = cxBlobEdit::StateIcons();
    result.cx += icons ? icons->Width() : 16;
  }
  return result;
}

String TcxBlobEditViewData::GetValueDisplayText(const Variant& AEditValue) {
  return static_cast<TcxCustomBlobEditProperties*>(Properties())->BlobText(AEditValue, false);
}

void TcxBlobEditViewInfo::Assign(TObject* Source) {
  TcxCustomTextEditViewInfo::Assign(Source);
  if (auto* source = dynamic_cast<TcxBlobEditViewInfo*>(Source)) {
    IconRect = source->IconRect;
    ImageIndex = source->ImageIndex;
    DrawFocusRect = source->DrawFocusRect;
  }
}

void TcxBlobEditViewInfo::Offset(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::Offset(DX, DY);
  // IconRect is known only to this class. Without this line, moving the view info would leave the
  // icon at its old place.
  IconRect = cxGeometry::OffsetRectBy(IconRect, DX, DY);
}

void TcxBlobEditViewInfo::PaintContent(TcxCanvas* ACanvas) {
  if (!ACanvas->RectVisible(Bounds)) return;
  // Text is drawn only when there is some. In a text style with an empty text the other branch
  // runs, where the index of -1 fails the test for an icon and just the background and buttons are
  // painted.
  if (ImageIndex == -1 && !Text.empty()) {
    cxEditUtils::DrawEditBackgroundWithButtons(ACanvas, this, true);
    if (Font) ACanvas->SetFont(Font);
    ACanvas->Font()->SetColor(TextColor);
    ACanvas->Brush()->SetStyle(bsClear);
    cxTextEdit::DrawEditText(ACanvas, this);
  } else {
    TCustomImageList* icons = cxBlobEdit::StateIcons();
    // The upper bound matters because the list holds only those bitmaps that were found, so a
    // valid state can still lie beyond its end.
    const bool drawn = icons && ImageIndex >= 0 && ImageIndex < icons->Count();
    if (drawn) {
      ACanvas->SaveClipRegion();
      TRect clip;
      cxGeometry::IntersectRects(clip, IconRect, ClientRect);
      ACanvas->IntersectClipRect(clip);
      if (Transparent)
        icons->Draw(ACanvas->Canvas(), IconRect.Left, IconRect.Top, ImageIndex, Enabled);
      else
        cxEditUtils::DrawImageOnBackground(ACanvas, icons, ImageIndex, nullptr, Enabled, BackgroundColor(), IconRect);
      ACanvas->RestoreClipRegion();
      // An opaque icon is painted first, with its own background, and then cut out of the clip
      // region so that the background fill below does not cover it. This must come after
      // RestoreClipRegion, which would undo the cut.
      if (!Transparent) ACanvas->ExcludeClipRect(IconRect);
    }
    cxEditUtils::DrawEditBackgroundWithButtons(ACanvas, this, true);
  }
  if (DrawFocusRect) ACanvas->DrawFocusRect(cxGeometry::InflateRectBy(ClientRect, -1, -1, -1, -1));
}

// ---- the popup ----

void TcxBlobEditPopupWindow::ForwardCharToFocusedControl(Char ACharCode) {
  auto* edit = dynamic_cast<TcxCustomBlobEdit*>(Edit());
  auto* memo = edit ? dynamic_cast<TcxMemo*>(edit->Storage()) : nullptr;
  // Replacing the text needs an open memo that can be written to and MemoAutoReplace switched on.
  // In all other cases the character goes the inherited way.
  if (!memo || memo->ActiveProperties()->ReadOnly() || !edit->ActiveProperties()->MemoAutoReplace()) {
    TcxPopupEditPopupWindow::ForwardCharToFocusedControl(ACharCode);
    return;
  }
  // The typed character becomes the whole text, with the caret placed behind it so that typing
  // goes on from there. The modified flag is set by hand so that TakeValueBack sees a change when
  // the popup closes.
  memo->SetEditingText(String(1, ACharCode));
  memo->SetSelStart(1);
  memo->SetModifiedAfterEnter(true);
}

TcxPopupMemo::TcxPopupMemo(TComponent* AOwner, TcxCustomBlobEdit* ABlobEdit) : TcxMemo(AOwner), FBlobEdit(ABlobEdit) {}

void TcxPopupMemo::ApplyValue(const Variant& AValue) {
  // The memo has no data of its own, so applying its value means applying it to the blob editor
  // that opened it.
  if (FBlobEdit) FBlobEdit->ApplyValue(AValue);
}

void TcxPopupMemo::EditKeyDown(WORD& Key, TShiftState Shift) {
  // Enter closes the popup only when the memo does not want returns for itself. Ctrl+Enter closes
  // it in either case, as HandlePopupKey decides.
  if (FBlobEdit && FBlobEdit->HandlePopupKey(Key, Shift, !ActiveProperties()->WantReturns())) {
    // The key's character must not reach the memo once the popup is gone.
    MSG msg;
    if (InnerEdit() && InnerEdit()->GetControl()->HandleAllocated())
      while (PeekMessageW(&msg, InnerEdit()->GetControl()->Handle(), WM_CHAR, WM_CHAR, PM_REMOVE)) {
      }
    return;
  }
  TcxMemo::EditKeyDown(Key, Shift);
}

TcxPopupImage::TcxPopupImage(TComponent* AOwner, TcxCustomBlobEdit* ABlobEdit)
    : TcxImage(AOwner), FBlobEdit(ABlobEdit) {}

void TcxPopupImage::KeyDown(WORD& Key, TShiftState Shift) {
  // An image has no use for Enter, so the key always accepts and closes the popup.
  if (FBlobEdit && FBlobEdit->HandlePopupKey(Key, Shift, true)) return;
  TcxImage::KeyDown(Key, Shift);
}

// ---- the editor ----

TcxCustomEdit::TEditClassRefs TcxCustomBlobEdit::BlobClassRefs(TClass APropertiesClass) {
  // Takes over the class set of the drop-down editors and exchanges only the view info, which has
  // to be the one with the icon fields: the view data casts to it without a check.
  TEditClassRefs refs = DropDownClassRefs(APropertiesClass);
  refs.ViewInfoClass = []() -> TcxContainerViewInfo* { return new TcxBlobEditViewInfo; };
  return refs;
}

TcxCustomBlobEdit::TcxCustomBlobEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomBlobEdit(AOwner, AIsInplace, BlobClassRefs(TcxCustomBlobEditProperties::StaticClass())) {}

TcxCustomBlobEdit::TcxCustomBlobEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomPopupEdit(AOwner, AIsInplace, AClassRefs) {
  // With csSetCaption on, a control placed on a form takes its name as its text. Here that text
  // would be a value of the blob, so the flag is removed.
  SetControlStyle(ControlStyle() - csSetCaption);
  SetTabStop(true);
}

// The storage and the buttons are created without an owner, so nobody else deletes them.
TcxCustomBlobEdit::~TcxCustomBlobEdit() { DestroyPopupControls(); }

void TcxCustomBlobEdit::DestroyPopupControls() {
  // The settings must let go of the storage before it is deleted, or they would keep a dangling
  // pointer to it. A popup control that is not the storage is left alone.
  if (FStorage && ActiveProperties()->PopupControl() == FStorage) {
    ActiveProperties()->LockUpdate(true);
    ActiveProperties()->SetPopupControl(nullptr);
    ActiveProperties()->LockUpdate(false);
  }
  // Buttons and storage go together, and the pointers are cleared so that PreparePopupControls can
  // build a new set. A missing cancel button thus also tells PositionPopupWindow that this editor
  // has no popup content of its own.
  delete FOkButton;
  FOkButton = nullptr;
  delete FCancelButton;
  FCancelButton = nullptr;
  delete FStorage;
  FStorage = nullptr;
}

// The memo or image asks before each edit, and the answer comes from the blob editor, so the popup
// cannot be edited when its owner cannot.
void TcxCustomBlobEdit::HandleStorageEditing(TObject*, bool& CanEdit) { CanEdit = CanModifyValue(); }

TGraphicClass TcxCustomBlobEdit::GetGraphicClass(bool APastingFromClipboard) {
  // In a container the settings are shared between records, so the event has to be told the item
  // and record. A standalone editor has neither and asks its own event instead, with the same
  // provisional answer of TBitmap for a paste and null otherwise.
  if (IsInplace())
    return ActiveProperties()->GetGraphicClass(InplaceParams.Position.Item, InplaceParams.Position.RecordIndex,
                                               APastingFromClipboard);
  TGraphicClass result = ActiveProperties()->PictureGraphicClass();
  if (!result) {
    result = APastingFromClipboard ? TBitmap::StaticClass() : nullptr;
    if (FOnGetGraphicClass) FOnGetGraphicClass(this, APastingFromClipboard, result);
  }
  return result;
}

void TcxCustomBlobEdit::InitializePopup() {
  TcxCustomPopupEdit::InitializePopup();
  PreparePopupControls();
}

void TcxCustomBlobEdit::PreparePopupControls() {
  TcxCustomBlobEditProperties* properties = ActiveProperties();
  const TcxBlobEditKind kind = properties->ResolvedKind();
  // Only memo and picture have a control for the popup. OLE, plain blobs and an unresolved kind
  // give null.
  TClass wanted = kind == bekMemo   ? TcxPopupMemo::StaticClass()
                  : kind == bekPict ? TcxPopupImage::StaticClass()
                                    : nullptr;
  // The kind can change between two openings, for example from memo to picture. The class is
  // compared exactly, and a storage of the wrong class is thrown away together with its buttons.
  if (FStorage && FStorage->ClassType() != wanted) DestroyPopupControls();
  if (!wanted) {
    properties->LockUpdate(true);
    properties->SetPopupControl(nullptr);
    properties->LockUpdate(false);
    return;
  }
  // The control is created once and used again on later openings, so the events are hooked up here
  // only. Everything that depends on the current settings or value is set again below each time.
  if (!FStorage) {
    if (kind == bekMemo) {
      auto* memo = new TcxPopupMemo(nullptr, this);
      memo->Properties()->SetOnChange(TNotifyEvent(this, &TcxCustomBlobEdit::HandleMemoChange));
      FStorage = memo;
    } else {
      auto* image = new TcxPopupImage(nullptr, this);
      image->Properties()->SetOnClosePopup(TcxEditClosePopupEvent(this, &TcxCustomBlobEdit::HandleImageClosePopup));
      image->SetOnGetGraphicClass(TcxImageEditGraphicClassEvent(this, &TcxCustomBlobEdit::HandleImageGraphicClass));
      image->Properties()->SetOnGetGraphicClass(
          TcxImageGraphicClassEvent(this, &TcxCustomBlobEdit::HandleImagePropertiesGraphicClass));
      FStorage = image;
    }
    FStorage->SetOnEditing(TcxEditEditingEvent(this, &TcxCustomBlobEdit::HandleStorageEditing));
    FStorage->Style()->SetBorderStyle(cbsNone);
  }
  // Set on every opening, because the right to modify can change while the storage lives on.
  FStorage->ActiveProperties()->SetReadOnly(!CanModifyValue());
  properties->LockUpdate(true);
  properties->SetPopupControl(FStorage);
  properties->SetPopupSysPanelStyle(true);
  properties->LockUpdate(false);
  FStorage->SetParent(PopupWindow());
  FStorage->Style()->LookAndFeel()->SetMasterLookAndFeel(PopupControlsLookAndFeel());
  if (auto* memo = dynamic_cast<TcxPopupMemo*>(FStorage)) {
    TcxMemoProperties* mp = memo->Properties();
    mp->SetCharCase(properties->MemoCharCase());
    mp->SetImeMode(properties->ImeMode());
    mp->SetImeName(properties->ImeName());
    mp->SetMaxLength(properties->MemoMaxLength());
    mp->SetOEMConvert(properties->MemoOEMConvert());
    mp->SetScrollBars(properties->MemoScrollBars());
    mp->SetWantReturns(properties->MemoWantReturns());
    mp->SetWantTabs(properties->MemoWantTabs());
    mp->SetWordWrap(properties->MemoWordWrap());
    properties->LockUpdate(true);
    properties->SetPopupAutoSize(false);
    properties->LockUpdate(false);
    // Loading the value may raise the memo's change event and with it HandleMemoChange. The
    // modified flags are therefore cleared further down, before MakeButtons sets the state of the
    // OK button from them.
    memo->SetEditValue(EditValue());
    memo->Style()->SetFont(Style()->GetVisibleFont());
    memo->Style()->SetColor(ViewInfo()->BackgroundColor());
  } else if (auto* image = dynamic_cast<TcxPopupImage*>(FStorage)) {
    TcxImageProperties* ip = image->Properties();
    ip->SetShowFocusRect(false);
    ip->SetStretch(true);
    ip->SetCustomFilter(properties->PictureFilter());
    ip->SetGraphicTransparency(properties->PictureTransparency());
    TcxPopupMenuItems items;
    if (properties->ShowPicturePopup())
      items = properties->ShowExPopupItems() ? TcxPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave}
                                             : TcxPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete};
    ip->PopupMenuLayout()->SetMenuItems(items);
    ip->SetGraphicClass(properties->PictureGraphicClass());
    // The picture is loaded from the value with the class found for this record. It has to happen
    // before the popup is sized, since AdjustPopupWidth reads the width and height of this
    // picture.
    cxImage::LoadPicture(image->Picture(), GetGraphicClass(false), EditValue());
    image->SetEditModified(false);
    image->SetModifiedAfterEnter(false);
    properties->LockUpdate(true);
    properties->SetPopupAutoSize(properties->PictureAutoSize());
    properties->LockUpdate(false);
  }
  // From here on a set flag means that the user changed something. TakeValueBack relies on this
  // and leaves the value alone when neither flag is set.
  FStorage->SetEditModified(false);
  FStorage->SetModifiedAfterEnter(false);
  MakeButtons();
}

void TcxCustomBlobEdit::MakeButtons() {
  TcxCustomBlobEditProperties* properties = ActiveProperties();
  // Without the right to modify there is nothing to accept, so the popup gets a single button,
  // captioned as close instead of cancel.
  const bool readOnly = properties->ReadOnly() || !DataBinding()->CanModify();
  const String cancelCaption = cxEditConsts::ResolveString(readOnly ? cxSBlobButtonClose : cxSBlobButtonCancel);
  const String okCaption = cxEditConsts::ResolveString(cxSBlobButtonOK);
  TcxCustomEditPopupWindow* popup = PopupWindow();
  // The font has to be set before measuring, because width and height of the buttons are taken
  // from it.
  if (properties->ApplyStyleToButtons()) popup->Font()->SetSize(Style()->GetVisibleFont()->Size());
  TcxScreenCanvas canvas;
  canvas.SetFont(popup->Font());
  // Both buttons share the wider of the two captions, with the width of two digits added as
  // padding.
  FButtonWidth = std::max(canvas.TextWidth(cancelCaption + u"00"), canvas.TextWidth(okCaption + u"00"));
  // Scales the button with the font: a text 13 pixels high gives a button of 20, and one of 26
  // gives 40.
  const Integer h = MulDiv(canvas.TextHeight(u"Wg"), 20, 13);
  canvas.Dormant();
  // Creates the button on first use and otherwise only refreshes it. The position is kept as it
  // is, because PositionPopupWindow sets it later.
  auto make = [&](TcxButton*& AButton, const String& ACaption) {
    if (!AButton) {
      AButton = new TcxButton(nullptr);
      AButton->SetUseSystemPaint(false);
    }
    AButton->SetParent(popup);
    AButton->SetCaption(ACaption);
    AButton->SetBounds(AButton->Left(), AButton->Top(), FButtonWidth, h);
    AButton->LookAndFeel()->SetMasterLookAndFeel(PopupControlsLookAndFeel());
  };
  make(FCancelButton, cancelCaption);
  FCancelButton->SetCancel(true);
  FCancelButton->SetModalResult(mrCancel);
  if (!readOnly) {
    make(FOkButton, okCaption);
    // OK starts disabled on a fresh popup and is enabled by HandleMemoChange or
    // HandleImageClosePopup once there is something to accept.
    FOkButton->SetEnabled(FStorage && FStorage->EditModified());
    FOkButton->SetModalResult(mrOk);
  } else {
    // An OK button left from an earlier opening that allowed editing is removed. The rest of the
    // code takes a null FOkButton as the sign of a read-only popup.
    delete FOkButton;
    FOkButton = nullptr;
  }
  // Leaves a third of the button height as space around it, so a button of 20 gives a panel of 26.
  popup->SetMinSysPanelHeight(h + h / 3);
  const Integer buttons = FOkButton ? 2 : 1;
  properties->LockUpdate(true);
  // Keeps the popup wide enough for its buttons. With a scroll bar width of 17, buttons of 60 by
  // 20 and two of them, this is 17 + (60 + 6) * 2 + 10 = 159.
  properties->SetPopupMinWidth(GetSystemMetrics(SM_CXVSCROLL) + (FButtonWidth + h / 3) * buttons + h / 2);
  properties->LockUpdate(false);
}

void TcxCustomBlobEdit::PositionPopupWindow() {
  // No cancel button means that no memo or image was prepared, so there is nothing to place and
  // the inherited code is enough.
  if (!FCancelButton) {
    TcxCustomPopupEdit::PositionPopupWindow();
    return;
  }
  Style()->SetPopupCloseButton(false);
  // The inherited call comes first: the buttons are placed from the size of the popup and the
  // rectangle of its size grip.
  TcxCustomPopupEdit::PositionPopupWindow();
  TcxCustomEditPopupWindow* popup = PopupWindow();
  TcxCustomEditPopupWindowViewInfo* vi = popup->ViewInfo();
  const Integer h = FCancelButton->Height(), w = FButtonWidth;
  const TRect grip = vi->SizeGripRect;
  const Integer panel = popup->MinSysPanelHeight();
  Integer left;
  if (!vi->IsSizeGripOnLeft()) {
    // Places Cancel just left of the grip. With the grip at 230, a height of 20 and a width of 60,
    // left is 230 - 3 - 60 = 167, and OK then lands at 167 - 6 - 60 = 101.
    left = grip.Left - h / 6 - w;
  } else {
    // With the grip on the left the buttons sit at the right edge, using the grip's own distance
    // from the edge as margin if that is larger. A popup of 250 gives 250 - 60 - 6 = 184, or 182
    // if the grip starts at 8.
    left = popup->Width() - w - 2 * (h / 6);
    if (2 * (h / 6) < grip.Left) left = popup->Width() - grip.Left - w;
  }
  Integer top;
  TAnchors anchors;
  if (vi->IsSizeGripOnTop()) {
    top = grip.Top + (panel - h) / 2 - 2;
    anchors = TAnchors{akTop, akRight};
  } else {
    // Centres the button in the panel, moved down by 2 pixels. With the grip's bottom at 196, a
    // panel of 26 and a button of 20, top is 196 - 20 - 3 + 2 = 175. The branch above mirrors this
    // for a panel at the top.
    top = grip.Bottom - h - (panel - h) / 2 + 2;
    anchors = TAnchors{akRight, akBottom};
  }
  // The anchors hold the buttons to the corner that is free of the grip's vertical flip, so they
  // keep their distance from the right edge when the popup is resized.
  FCancelButton->SetAnchors(anchors);
  FCancelButton->SetBounds(left, top, w, h);
  if (FOkButton) {
    FOkButton->SetAnchors(anchors);
    FOkButton->SetBounds(left - h / 3 - w, top, w, h);
  }
}

void TcxCustomBlobEdit::AdjustPopupWidth(TSize& ASize) {
  auto* image = dynamic_cast<TcxPopupImage*>(FStorage);
  if (image && ActiveProperties()->ResolvedKind() == bekPict && ActiveProperties()->PictureAutoSize()) {
    // The popup takes the size of the picture plus 4 pixels each way, so an image of 320 by 200
    // asks for 324 by 204.
    ASize = TSize{image->Picture()->Width() + 4, image->Picture()->Height() + 4};
    return;
  }
  TcxCustomPopupEdit::AdjustPopupWidth(ASize);
}

TWinControl* TcxCustomBlobEdit::GetPopupFocusedControl() {
  // Focus goes to the memo or image, so that keys reach their handlers and through them
  // HandlePopupKey.
  return FStorage ? FStorage : TcxCustomPopupEdit::GetPopupFocusedControl();
}

bool TcxCustomBlobEdit::HandlePopupKey(WORD& Key, TShiftState Shift, bool AClosesOnEnter) {
  TcxCustomEditPopupWindow* popup = PopupWindow();
  if (!popup) return false;
  const bool alt = Shift.Contains(ssAlt);
  TModalResult result = mrNone;
  // F4 and Alt with an up or down arrow close the popup the way they open it. They keep the
  // changes only if AlwaysSaveData is on, while Escape drops them regardless. Alt+F4 is not taken,
  // so it still reaches the window.
  if ((Key == VK_F4 && !alt) || Key == VK_ESCAPE || ((Key == VK_UP || Key == VK_DOWN) && alt))
    result = ActiveProperties()->AlwaysSaveData() && Key != VK_ESCAPE ? mrOk : mrCancel;
  else if (Key == VK_RETURN && (AClosesOnEnter || Shift.Contains(ssCtrl)))
    result = mrOk;
  if (result == mrNone) return false;
  // Clearing the key stops further handling of it. The modal result set next is what TakeValueBack
  // reads to choose between keeping and dropping the changes.
  Key = 0;
  popup->SetModalResult(result);
  return true;
}

bool TcxCustomBlobEdit::IsMemoStorageShown() const {
  // The memo outlives the popup, so its existence alone does not mean that it is on screen. The
  // cast is needed because HasPopupWindow is not const.
  return dynamic_cast<TcxPopupMemo*>(FStorage) && const_cast<TcxCustomBlobEdit*>(this)->HasPopupWindow();
}

void TcxCustomBlobEdit::TakeValueBack() {
  if (!FStorage || !(FStorage->EditModified() || FStorage->ModifiedAfterEnter())) return;
  const TModalResult result = PopupWindow() ? PopupWindow()->ModalResult() : mrNone;
  // OK always keeps the changes and Cancel never does. Any other way of closing, with no modal
  // result set, keeps them only if AlwaysSaveData is on.
  if (!(result == mrOk || (result != mrCancel && ActiveProperties()->AlwaysSaveData()))) return;
  // The editor itself has to enter the editing state before its value may change. If that is
  // refused, the changes made in the popup are not taken over.
  if (!DoEditing()) return;
  TcxPopupImage* image = dynamic_cast<TcxPopupImage*>(FStorage);
  Variant value;
  if (auto* memo = dynamic_cast<TcxPopupMemo*>(FStorage)) {
    value = Variant(memo->Lines()->Text());
  } else if (image) {
    // Remembers the class of the picture now held, or null when the image was emptied.
    FGraphicClass = image->Picture()->Graphic() ? image->Picture()->Graphic()->ClassType() : nullptr;
    value = image->EditValue();
  }
  SetInternalEditValue(value);
  SetModifiedAfterEnter(true);
  if (image) {
    {
      LockEditValueChanging(true);
      auto unlock = ScopeExit([&] { LockEditValueChanging(false); });
      if (Properties()->OnAssignPicture()) Properties()->OnAssignPicture()(this, image->Picture());
      // The active settings can be the same object as the editor's own. The comparison keeps one
      // handler from being called twice.
      if (ActiveProperties() != Properties() && ActiveProperties()->OnAssignPicture())
        ActiveProperties()->OnAssignPicture()(this, image->Picture());
    }
    // The modified flag is cleared only for the second DoEditing call. The guard puts the saved
    // state back at the end of this block, so the test for posting below sees the flags as they
    // were.
    SaveModifiedState();
    auto restore = ScopeExit([&] { RestoreModifiedState(); });
    SetEditModified(false);
    DoEditing();
  }
  // The order counts: validation runs only if posting is wanted and possible, and a value that
  // fails it stays in the editor unposted.
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(false)) PostEditValue();
}

void TcxCustomBlobEdit::HandlePopupClosed(TObject* Sender) {
  {
    // Change events are held back until the value is stored and the inherited closing is done. The
    // inner block ends the lock before the refresh.
    LockChangeEvents(true);
    auto unlock = ScopeExit([&] { LockChangeEvents(false); });
    // Must run before the inherited handler, while the popup window with its modal result can
    // still be asked.
    TakeValueBack();
    TcxCustomPopupEdit::HandlePopupClosed(Sender);
  }
  ShortRefreshContainer(false);
}

void TcxCustomBlobEdit::HandleMemoChange(TObject*) {
  // The memo can report changes before the buttons are made, and a read-only popup has no OK
  // button at all.
  if (!FOkButton) return;
  FOkButton->SetEnabled(true);
  FOkButton->SetDefault(true);
}

void TcxCustomBlobEdit::HandleImageClosePopup(TcxControl*, TcxEditCloseUpReason AReason) {
  // Enter in the image with no popup open means that HandlePopupClosed is not going to fetch the
  // value, so it is taken here.
  if (AReason == crEnter && !HasPopupWindow()) TakeValueBack();
  if (FOkButton && FStorage && (FStorage->EditModified() || FStorage->ModifiedAfterEnter()))
    FOkButton->SetEnabled(true);
  // The editor's own settings hear it first, then the repository item's.
  FireClosePopup(AReason);
}

void TcxCustomBlobEdit::HandleImageGraphicClass(TObject*, bool APastingFromClipboard, TGraphicClass& AGraphicClass) {
  AGraphicClass = GetGraphicClass(APastingFromClipboard);
}

void TcxCustomBlobEdit::HandleImagePropertiesGraphicClass(TObject*, Integer, bool APastingFromClipboard,
                                                          TGraphicClass& AGraphicClass) {
  AGraphicClass = GetGraphicClass(APastingFromClipboard);
}

String TcxCustomBlobEdit::GetCurrentDisplayText() {
  // The memo is kept after the popup closes, so this answers from the memo even then.
  // UpdateDisplayValue keeps its text in step with the value.
  if (auto* memo = dynamic_cast<TcxPopupMemo*>(FStorage); memo && ActiveProperties()->ResolvedKind() == bekMemo)
    return memo->Text();
  return TcxCustomPopupEdit::GetCurrentDisplayText();
}

Variant TcxCustomBlobEdit::GetEditingValue() {
  // While the popup is open, the value being edited lives in the storage and reaches EditValue
  // only through TakeValueBack.
  if (HasPopupWindow() && FStorage) {
    if (auto* memo = dynamic_cast<TcxPopupMemo*>(FStorage)) return Variant(memo->Text());
    if (dynamic_cast<TcxPopupImage*>(FStorage)) return FStorage->EditValue();
  }
  return EditValue();
}

void TcxCustomBlobEdit::UpdateDisplayValue(const Variant& ADisplayValue) {
  TcxCustomPopupEdit::UpdateDisplayValue(ADisplayValue);
  if (auto* memo = dynamic_cast<TcxPopupMemo*>(FStorage); memo && ActiveProperties()->ResolvedKind() == bekMemo)
    memo->SetEditValue(Variant(VarToStr(EditValue())));
}

String TcxCustomBlobEdit::GetCurrentText() {
  // In the designer the raw value is shown as text for every kind. At run time only a memo has a
  // text.
  if (ComponentState().Contains(csDesigning)) return VarToStr(EditValue());
  if (ActiveProperties()->ResolvedKind() != bekMemo) return String();
  if (IsMemoStorageShown()) return FStorage->Text();
  // A memo value that is not a string, such as Null or an array, gives an empty text instead of a
  // converted one.
  return VarIsStr(EditValue()) ? VarToStr(EditValue()) : String();
}

void TcxCustomBlobEdit::UpdateEditValueFromText() {
  // Only a memo's storage holds the text of the value; the others show a
  // caption such as "(PICTURE)" that is no value.
  if (ActiveProperties()->ResolvedKind() == bekMemo && FStorage) TcxCustomPopupEdit::UpdateEditValueFromText();
}

bool TcxCustomBlobEdit::TrySetEditingText(const String& AText) {
  if (ComponentState().Contains(csDesigning)) {
    SetEditValue(Variant(AText));
    return true;
  }
  if (ActiveProperties()->ResolvedKind() != bekMemo) return false;
  // In an open memo the text replaces the selection only, or is inserted at the caret. With the
  // popup closed it becomes the whole value. False tells the caller that this kind takes no text.
  if (IsMemoStorageShown())
    static_cast<TcxPopupMemo*>(FStorage)->SetSelText(AText);
  else
    SetEditValue(Variant(AText));
  return true;
}

void TcxCustomBlobEdit::SetEditingText(const String& Value) {
  if (ActiveProperties()->ResolvedKind() != bekMemo) return;
  // Unlike TrySetEditingText, this replaces the whole text of an open memo. The value itself
  // changes only when the popup is closed and its changes are kept.
  if (IsMemoStorageShown())
    FStorage->SetText(Value);
  else
    TcxCustomPopupEdit::SetEditingText(Value);
}

void TcxCustomBlobEdit::SynchronizeDisplayValue() { ShortRefreshContainer(false); }

void TcxCustomBlobEdit::HandlePropertiesChanged(TObject* Sender) {
  // Settings may still report changes during destruction, when the parts used below are no longer
  // reliable.
  if (ComponentState().Contains(csDestroying)) return;
  TcxCustomPopupEdit::HandlePropertiesChanged(Sender);
  ShortRefreshContainer(false);
  if (!HasPopupWindow()) return;
  // Only these few settings are passed on to an open popup. The others take effect when
  // PreparePopupControls runs at the next opening.
  if (auto* image = dynamic_cast<TcxPopupImage*>(FStorage))
    image->Properties()->SetGraphicClass(ActiveProperties()->PictureGraphicClass());
  if (auto* memo = dynamic_cast<TcxPopupMemo*>(FStorage)) {
    memo->Properties()->SetImeMode(ActiveProperties()->ImeMode());
    memo->Properties()->SetImeName(ActiveProperties()->ImeName());
  }
}

void TcxCustomBlobEdit::ContainerStyleChanged(TObject* Sender) {
  TcxCustomPopupEdit::ContainerStyleChanged(Sender);
  // With the popup closed there is nothing to do, because PreparePopupControls gives the memo its
  // colour and font on opening.
  if (!HasPopupWindow()) return;
  if (auto* memo = dynamic_cast<TcxPopupMemo*>(FStorage)) {
    memo->Style()->SetColor(ViewInfo()->BackgroundColor());
    memo->Style()->SetFont(Style()->GetVisibleFont());
  }
  if (FOkButton) FOkButton->Font()->Assign(Style()->GetVisibleFont());
  if (FCancelButton) FCancelButton->Font()->Assign(Style()->GetVisibleFont());
}

TcxBlobEdit::TcxBlobEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomBlobEdit(AOwner, AIsInplace, BlobClassRefs(TcxBlobEditProperties::StaticClass())) {
  SetAutoSize(true);
}

// ---- the unit ----

namespace cxBlobEdit {

namespace {

void StartBlobEditUnit() {
  for (const char16_t* name : StateIconNames) {
    if (!FindResource(HInstance, name, RT_BITMAP)) continue;
    TBitmap bitmap;
    bitmap.LoadFromResourceName(HInstance, name);
    // The first bitmap found fixes the icon size for the whole list. The names are walked in the
    // order of StateIconNames, on which the index arithmetic depends.
    if (!StateIconList) StateIconList = new TCustomImageList(bitmap.Width(), bitmap.Height());
    StateIconList->AddMasked(&bitmap, TColor(0xFF00FF));
  }
  cxEdit::GetEditPropertiesRegistry()->Register(TcxBlobEditProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryBlobItem));
  RegisterClass(TcxBlobEdit::StaticClass());
}

void StopBlobEditUnit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxBlobEditProperties::StaticClass());
  UnRegisterClass(TcxBlobEdit::StaticClass());
  delete StateIconList;
  // StateIcons returns null again after this, and painting and measuring fall back to their
  // built-in size without an icon.
  StateIconList = nullptr;
}

}  // namespace

TCustomImageList* StateIcons() { return StateIconList; }

void RegisterUnit() {
  // The units this editor builds on are registered first: image and memo for the popup, buttons
  // for OK and Cancel, and the drop-down editor as the base.
  cxImage::RegisterUnit();
  cxMemo::RegisterUnit();
  cxButtons::RegisterUnit();
  cxDropDownEdit::RegisterUnit();
  ::RegisterUnit(u"cxBlobEdit", &StartBlobEditUnit, &StopBlobEditUnit);
}

}  // namespace cxBlobEdit
