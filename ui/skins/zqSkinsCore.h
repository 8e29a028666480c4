#pragma once
// Skins as data: a skin is a tree of named objects (details, colours, typed
// properties, control groups with their elements, each element with two
// images, four borders and properties of its own) that painters look up by
// name; elements draw themselves, each texture cut into frames and nine
// parts, directly or through a kept rendering. Changes travel up the tree to the skin, which tells its listeners
// once per update bracket. The tree is read from and written to the binary
// skin stream; several skins travel together in a package. Lookups are
// case-sensitive binary searches over lists sorted on demand. Main thread
// only.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Sets.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"

class TBitmap;
class TcxBitmap;
class TcxRect;
class TcxSize;
class TzqGPCustomPaintCanvas;
class TzqPNGImage;
struct GpBitmap;
struct GpGraphics;
class TzqSkin;
class TzqSkinControlGroup;
class TzqSkinElement;
class TzqSkinCanvas;
class TzqSkinElementCache;
enum TcxButtonState : int;

QV_EXCEPTION(EzqSkin, EzqException)

enum TzqSkinElementState {
  esNormal,
  esHot,
  esPressed,
  esDisabled,
  esActive,
  esFocused,
  esDroppedDown,
  esChecked,
  esHotCheck,
  esActiveDisabled,
  esCheckPressed
};
constexpr int zqSkinElementStateCount = 11;
enum TzqSkinImagePart {
  sipTopLeft,
  sipTop,
  sipTopRight,
  sipLeft,
  sipCenter,
  sipRight,
  sipBottomLeft,
  sipBottom,
  sipBottomRight
};
enum TzqSkinImageLayout { ilHorizontal, ilVertical };
enum TzqSkinStretchMode { smStretch, smTile, smNoResize };
enum TzqSkinGradientMode { gmHorizontal, gmVertical, gmForwardDiagonal, gmBackwardDiagonal };
enum TzqSkinIconSize { sis16, sis48 };
enum TzqSkinObjectState { sosUnassigned, sosUnused };

using TzqSkinObjectStates = TSet<TzqSkinObjectState>;
// Bit n stands for the state of ordinal n, as stored in the stream.
using TzqSkinElementStates = Word;
using TzqSkinElementPartBounds = TRect[9];

// The listeners of a skin are not owned; one may remove itself while the
// skin tells it of a change or is destroyed.
class IzqSkinChangeListener {
 public:
  virtual ~IzqSkinChangeListener() = default;
  virtual void SkinChanged(TzqSkin* ASkin) = 0;
};

// What a painter holds of a skin.
class IzqSkinInfo {
 public:
  virtual ~IzqSkinInfo() = default;
  virtual TzqSkin* GetSkin() = 0;
};

class TzqSkinCustomPersistentObject : public TPersistent {
  QV_CLASS(TzqSkinCustomPersistentObject, TPersistent)
 public:
  explicit TzqSkinCustomPersistentObject(TPersistent* AOwner = nullptr, const String& AName = String());

  virtual void CallOnChange();
  // A new object of the same class with no owner and the same name, assigned from this one.
  virtual TzqSkinCustomPersistentObject* Clone();
  TPersistent* GetOwner() override { return FOwner; }

  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  TPersistent* Owner() const { return FOwner; }
  void SetOwner(TPersistent* Value) { FOwner = Value; }
  TzqSkinObjectStates State() const { return FState; }
  void SetState(const TzqSkinObjectStates& Value) { FState = Value; }
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

 private:
  String FName;
  TPersistent* FOwner;
  TzqSkinObjectStates FState{sosUnused};
  Integer FTag = 0;
  TNotifyEvent FOnChange;
};

class TzqSkinProperty : public TzqSkinCustomPersistentObject {
  QV_CLASS(TzqSkinProperty, TzqSkinCustomPersistentObject)
 public:
  using TzqSkinCustomPersistentObject::TzqSkinCustomPersistentObject;

  virtual void ReadValue(TStream* AStream) { (void)AStream; }
  // The name, then the value (the class name was read by the list).
  virtual void ReadEntry(TStream* AStream);
  virtual void WriteValue(TStream* AStream) { (void)AStream; }
  // The class name, the name, the value.
  virtual void WriteEntry(TStream* AStream);
  virtual bool Compare(TzqSkinProperty* AProperty);

  // The class name without "TzqSkin" and "Property", whatever their case.
  static String Description(TClass AClass);
  String Description() const { return Description(ClassType()); }
  // Makes the class creatable by its name from a stream.
  static void Register(TClass AClass);
  static void Unregister(TClass AClass);
};

class TzqSkinIntegerProperty : public TzqSkinProperty {
  QV_CLASS(TzqSkinIntegerProperty, TzqSkinProperty)
 public:
  using TzqSkinProperty::TzqSkinProperty;
  void Assign(TPersistent* Source) override;
  bool Compare(TzqSkinProperty* AProperty) override;
  void ReadValue(TStream* AStream) override;
  void WriteValue(TStream* AStream) override;
  Integer Value() const { return FValue; }
  void SetValue(Integer Value);

 private:
  Integer FValue = 0;
};

class TzqSkinBooleanProperty : public TzqSkinProperty {
  QV_CLASS(TzqSkinBooleanProperty, TzqSkinProperty)
 public:
  using TzqSkinProperty::TzqSkinProperty;
  void Assign(TPersistent* Source) override;
  bool Compare(TzqSkinProperty* AProperty) override;
  void ReadValue(TStream* AStream) override;
  void WriteValue(TStream* AStream) override;
  bool Value() const { return FValue; }
  void SetValue(bool Value);

 private:
  bool FValue = false;
};

class TzqSkinColor : public TzqSkinProperty {
  QV_CLASS(TzqSkinColor, TzqSkinProperty)
 public:
  using TzqSkinProperty::TzqSkinProperty;
  void Assign(TPersistent* Source) override;
  bool Compare(TzqSkinProperty* AProperty) override;
  void ReadValue(TStream* AStream) override;
  void WriteValue(TStream* AStream) override;
  TColor Value() const { return FValue; }
  void SetValue(TColor Value);

 private:
  TColor FValue = clDefault;
};

class TzqSkinRectProperty : public TzqSkinProperty {
  QV_CLASS(TzqSkinRectProperty, TzqSkinProperty)
 public:
  explicit TzqSkinRectProperty(TPersistent* AOwner = nullptr, const String& AName = String());
  ~TzqSkinRectProperty() override;
  void Assign(TPersistent* Source) override;
  bool Compare(TzqSkinProperty* AProperty) override;
  void ReadValue(TStream* AStream) override;
  void WriteValue(TStream* AStream) override;
  TcxRect* Value() const { return FValue.get(); }
  void SetValue(TcxRect* Value);
  TRect Rect() const;
  // 0 Left, 1 Top, 2 Right, 3 Bottom.
  Integer GetValueByIndex(Integer AIndex) const;
  void SetValueByIndex(Integer AIndex, Integer AValue);

 private:
  void InternalChanged(TObject* Sender);
  std::unique_ptr<TcxRect> FValue;
};

class TzqSkinSizeProperty : public TzqSkinProperty {
  QV_CLASS(TzqSkinSizeProperty, TzqSkinProperty)
 public:
  using TzqSkinProperty::TzqSkinProperty;
  void Assign(TPersistent* Source) override;
  bool Compare(TzqSkinProperty* AProperty) override;
  void ReadValue(TStream* AStream) override;
  void WriteValue(TStream* AStream) override;
  TSize Value() const { return FValue; }
  void SetValue(const TSize& Value);
  // 0 cx, 1 cy.
  Integer GetValueByIndex(Integer AIndex) const { return AIndex == 0 ? FValue.cx : FValue.cy; }
  void SetValueByIndex(Integer AIndex, Integer AValue);

 private:
  TSize FValue{};
};

class TzqSkinStringProperty : public TzqSkinProperty {
  QV_CLASS(TzqSkinStringProperty, TzqSkinProperty)
 public:
  using TzqSkinProperty::TzqSkinProperty;
  void Assign(TPersistent* Source) override;
  bool Compare(TzqSkinProperty* AProperty) override;
  void ReadValue(TStream* AStream) override;
  void WriteValue(TStream* AStream) override;
  const String& Value() const { return FValue; }
  void SetValue(const String& Value);

 private:
  String FValue;
};

// Kept as UTF-16 in the stream; otherwise its base.
class TzqSkinWideStringProperty : public TzqSkinStringProperty {
  QV_CLASS(TzqSkinWideStringProperty, TzqSkinStringProperty)
 public:
  using TzqSkinStringProperty::TzqSkinStringProperty;
  void ReadValue(TStream* AStream) override;
  void WriteValue(TStream* AStream) override;
};

class TzqSkinBorder : public TzqSkinProperty {
  QV_CLASS(TzqSkinBorder, TzqSkinProperty)
 public:
  using TzqSkinProperty::TzqSkinProperty;
  void Assign(TPersistent* Source) override;
  // The name is not compared.
  bool Compare(TzqSkinProperty* AProperty) override;
  // The side's name, colour and thickness.
  void ReadEntry(TStream* AStream) override;
  void WriteEntry(TStream* AStream) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  Integer Thin() const { return FThin; }
  void SetThin(Integer Value);
  TcxBorder Kind() const { return FKind; }
  void SetKind(TcxBorder Value) { FKind = Value; }
  // A strip Thin wide along the side of R; nothing for clNone.
  void Draw(HDC DC, const TRect& R);
  void DrawEx(TzqSkinCanvas* ACanvas, const TRect& R);

 private:
  TColor FColor = clNone;
  Integer FThin = 1;
  TcxBorder FKind = bLeft;
};

class TzqSkinBorders : public TzqSkinProperty {
  QV_CLASS(TzqSkinBorders, TzqSkinProperty)
 public:
  explicit TzqSkinBorders(TPersistent* AOwner = nullptr, const String& AName = String());
  ~TzqSkinBorders() override;
  void Assign(TPersistent* Source) override;
  bool Compare(TzqSkinProperty* AProperty) override;
  void ReadValue(TStream* AStream) override;
  void WriteValue(TStream* AStream) override;
  TzqSkinBorder* Items(TcxBorder AKind) const { return FBorders[AKind].get(); }
  TzqSkinBorder* Left() const { return Items(bLeft); }
  TzqSkinBorder* Top() const { return Items(bTop); }
  TzqSkinBorder* Right() const { return Items(bRight); }
  TzqSkinBorder* Bottom() const { return Items(bBottom); }
  // Left, top, right, bottom.
  void Draw(TzqSkinCanvas* ACanvas, const TRect& R);

 private:
  void BorderChanged(TObject* Sender);
  std::unique_ptr<TzqSkinBorder> FBorders[4];
};

// Lists own their items, become their owner and hear their changes.
class TzqSkinCustomPersistentObjectList : public TcxObjectList {
  QV_CLASS(TzqSkinCustomPersistentObjectList, TcxObjectList)
 public:
  explicit TzqSkinCustomPersistentObjectList(TPersistent* AOwner = nullptr);
  ~TzqSkinCustomPersistentObjectList() override;

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  virtual void Changed();
  // Sorted by name with CompareByName; nothing when already sorted.
  void Sort();
  // Sorts first; a binary search on the exact, case-sensitive name.
  TzqSkinCustomPersistentObject* FindItemByName(const String& AName);
  // A new object of AClass named AName, owned and heard by the list.
  TzqSkinCustomPersistentObject* AddObject(const String& AName, TClass AClass);
  // Swaps two items; the name order that lookups search is then lost.
  void Exchange(Integer AIndex1, Integer AIndex2);
  void Assign(TzqSkinCustomPersistentObjectList* ASource);
  TzqSkinCustomPersistentObject* GetItem(Integer AIndex) const {
    return static_cast<TzqSkinCustomPersistentObject*>(Items(AIndex));
  }

  TPersistent* Owner() const { return FOwner; }
  bool Sorted() const { return FSorted; }
  Integer UpdateCount() const { return FUpdateCount; }
  // How many times the list was sorted: lookups sort only after a change.
  Integer SortCount() const { return FSortCount; }
  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(const TNotifyEvent& Value) { FOnChanged = Value; }

 protected:
  void Notify(void* ptr, TListNotification action) override;
  void ItemChanged(TObject* Sender);

 private:
  TPersistent* FOwner;
  TNotifyEvent FOnChanged;
  bool FSorted = false;
  Integer FUpdateCount = 0;
  Integer FSortCount = 0;
};

class TzqSkinProperties : public TzqSkinCustomPersistentObjectList {
  QV_CLASS(TzqSkinProperties, TzqSkinCustomPersistentObjectList)
 public:
  using TzqSkinCustomPersistentObjectList::TzqSkinCustomPersistentObjectList;
  TzqSkinProperty* Add(const String& AName, TClass APropertyClass);
  TzqSkinProperty* Items(Integer AIndex) const { return static_cast<TzqSkinProperty*>(GetItem(AIndex)); }
  // Per entry: class name, property name, value.
  virtual void DataRead(TStream* AStream);
  virtual void DataWrite(TStream* AStream);
};

class TzqSkinColors : public TzqSkinProperties {
  QV_CLASS(TzqSkinColors, TzqSkinProperties)
 public:
  using TzqSkinProperties::TzqSkinProperties;
  TzqSkinColor* Add(const String& AName, TColor AValue);
  TzqSkinColor* Items(Integer AIndex) const { return static_cast<TzqSkinColor*>(GetItem(AIndex)); }
  void DataRead(TStream* AStream) override;
};

class TzqSkinControlGroups : public TzqSkinCustomPersistentObjectList {
  QV_CLASS(TzqSkinControlGroups, TzqSkinCustomPersistentObjectList)
 public:
  using TzqSkinCustomPersistentObjectList::TzqSkinCustomPersistentObjectList;
  TzqSkinControlGroup* Add(const String& AName);
  TzqSkinControlGroup* Items(Integer AIndex) const;
  void DataRead(TStream* AStream, double AVersion);
  void DataWrite(TStream* AStream);
};

class TzqSkinElements : public TzqSkinCustomPersistentObjectList {
  QV_CLASS(TzqSkinElements, TzqSkinCustomPersistentObjectList)
 public:
  using TzqSkinCustomPersistentObjectList::TzqSkinCustomPersistentObjectList;
  TzqSkinElement* Add(const String& AName, TClass AElementClass);
  TzqSkinElement* Items(Integer AIndex) const;
  void DataRead(TStream* AStream, double AVersion);
  void DataWrite(TStream* AStream);
};

class TzqSkinPersistent : public TzqSkinCustomPersistentObject {
  QV_CLASS(TzqSkinPersistent, TzqSkinCustomPersistentObject)
 public:
  explicit TzqSkinPersistent(TPersistent* AOwner = nullptr, const String& AName = String());
  ~TzqSkinPersistent() override;

  void Assign(TPersistent* Source) override;
  virtual void MarkChanged();
  virtual void SubItemChanged(TObject* Sender);
  virtual void Clear();
  virtual void DeleteProperty(TzqSkinProperty* AProperty);
  virtual void Sort();

  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  void CancelUpdate() { --FLockCount; }
  TzqSkinProperty* AddProperty(const String& AName, TClass APropertyClass);
  void DeleteProperty(const String& AName);
  void ExchangeProperty(Integer AIndex1, Integer AIndex2);
  TzqSkinProperty* GetPropertyByName(const String& AName);
  bool GetPropertyByName(const String& AName, TzqSkinProperty*& AProperty);
  Integer PropertyCount() const { return FProperties->Count(); }
  TzqSkinProperty* Properties(Integer AIndex) const { return FProperties->Items(AIndex); }
  TzqSkinProperties* PropertyList() const { return FProperties.get(); }

  Integer LockCount() const { return FLockCount; }
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

 protected:
  std::unique_ptr<TzqSkinProperties> FProperties;

 private:
  Integer FLockCount = 0;
  bool FModified = false;
};

class TzqSkinImage : public TPersistent {
  QV_CLASS(TzqSkinImage, TPersistent)
 public:
  explicit TzqSkinImage(TzqSkinElement* AOwner = nullptr);
  ~TzqSkinImage() override;

  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  virtual void MarkDirtyAndNotify();
  virtual bool Compare(TzqSkinImage* AImage);

  void Clear();
  bool Empty() const;
  bool HasGradient() const { return FGradientBeginColor != clNone; }
  Integer ImageCount() const;
  // Empty when the image is; else the owner's file name for it.
  String Name() const;
  void SetName(const String& Value);
  String SourceName() const;
  void LoadFromFile(const String& AFileName);
  void SaveToFile(const String& AFileName);

  void ReadData(TStream* AStream, double AVersion);
  void WriteData(TStream* AStream);

  // Frame geometry, computed lazily after each change.
  void RecalculateParts();
  void EnsureCalculated();
  // A state the texture has no frame for becomes the lowest one it has.
  void CorrectState(TzqSkinElementState& AState) const;
  TSize Size();
  Integer StateCount();
  TRect GetStateBounds(Integer AImageIndex, TzqSkinElementState AState);
  TRect GetPartBounds(TzqSkinImagePart APart);
  bool GetPartVisible(TzqSkinImagePart APart);
  void Draw(HDC DC, const TRect& R, Integer AImageIndex = 0, TzqSkinElementState AState = esNormal);
  void DrawEx(TzqSkinCanvas* ACanvas, const TRect& R, Integer AImageIndex = 0, TzqSkinElementState AState = esNormal);
  // ABitmap sized to one frame, filled with ABkColor (clNone: left as is;
  // clDefault: the bitmap's brush colour), the frame drawn over it.
  void GetBitmap(Integer AImageIndex, TzqSkinElementState AState, TBitmap* ABitmap, TColor ABkColor);
  // Rebuilds the texture so that its frames follow AStates; a state without
  // a frame leaves its slot transparent.
  void SetStateMapping(const std::vector<TzqSkinElementState>& AStates);

  TzqSkinGradientMode Gradient() const { return FGradient; }
  void SetGradient(TzqSkinGradientMode Value);
  TColor GradientBeginColor() const { return FGradientBeginColor; }
  void SetGradientBeginColor(TColor Value);
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor Value);
  TzqSkinImageLayout ImageLayout() const { return FImageLayout; }
  void SetImageLayout(TzqSkinImageLayout Value);
  TcxRect* Margins() const { return FMargins.get(); }
  void SetMargins(TcxRect* Value);
  TzqSkinElementStates States() const { return FStates; }
  void SetStates(TzqSkinElementStates Value);
  TzqSkinStretchMode Stretch() const { return FStretch; }
  void SetStretch(TzqSkinStretchMode Value);
  TzqPNGImage* Texture() const { return FTexture.get(); }
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor Value) { FTransparentColor = Value; }
  bool IsDirty() const { return FIsDirty; }
  void SetIsDirty(bool Value) { FIsDirty = Value; }
  TzqSkinElement* Owner() const { return FOwner; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

 private:
  void PartChanged(TObject* Sender);

  TzqSkinElement* FOwner;
  std::unique_ptr<TzqPNGImage> FTexture;
  std::unique_ptr<TcxRect> FMargins;
  String FSourceName;
  TzqSkinGradientMode FGradient = gmHorizontal;
  TColor FGradientBeginColor = clNone;
  TColor FGradientEndColor = clNone;
  TzqSkinImageLayout FImageLayout = ilHorizontal;
  TzqSkinElementStates FStates = 0;
  TzqSkinStretchMode FStretch = smStretch;
  TColor FTransparentColor = clNone;
  bool FIsDirty = true;
  TNotifyEvent FOnChange;
  TSize FSize{};
  Integer FStateCount = 0;
  TRect FStateBounds[zqSkinElementStateCount]{};
  TzqSkinElementPartBounds FPartsBounds{};
  bool FPartsVisibility[9]{};
};

class TzqSkinElement : public TzqSkinPersistent {
  QV_CLASS(TzqSkinElement, TzqSkinPersistent)
 public:
  explicit TzqSkinElement(TPersistent* AOwner = nullptr, const String& AName = String());
  ~TzqSkinElement() override;

  void Assign(TPersistent* Source) override;
  virtual bool ComparePropertiesWith(TzqSkinPersistent* AObject);
  virtual String GetImageFileName(TzqSkinImage* AImage);
  virtual void ReadBinaryData(TStream* AStream, double AVersion);
  virtual void WriteBinaryData(TStream* AStream);
  virtual bool Compare(TzqSkinElement* AElement);
  // The "TextColor", "TextColorHot", "TextColorPressed" or
  // "TextColorDisabled" colour when present and not clDefault, else TextColor.
  virtual TColor GetTextColor(TcxButtonState AState);
  // A change also drops the element's kept rendering.
  void CallOnChange() override;
  // Nothing for an empty or hidden R; through the element's cache when UseCache.
  virtual void Draw(HDC DC, const TRect& R, Integer AImageIndex = 0, TzqSkinElementState AState = esNormal);
  // Colour, image, borders, then the glyph inside ContentOffset.
  virtual void DrawOnCanvas(TzqSkinCanvas* ACanvas, const TRect& R, Integer AImageIndex = 0,
                            TzqSkinElementState AState = esNormal);
  // Whether a rendering of the element needs an alpha channel.
  bool IsAlphaUsed();
  // The image, then the glyph.
  void SetStateMapping(const std::vector<TzqSkinElementState>& AStates);

  Byte Alpha() const { return FAlpha; }
  void SetAlpha(Byte Value);
  TzqSkinBorders* Borders() const { return FBorders.get(); }
  void SetBorders(TzqSkinBorders* Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TcxRect* ContentOffset() const { return FContentOffset.get(); }
  void SetContentOffset(TcxRect* Value);
  TzqSkinImage* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TzqSkinImage* Value);
  TzqSkinImage* Image() const { return FImage.get(); }
  void SetImage(TzqSkinImage* Value);
  Integer ImageCount() const { return FImageCount; }
  void SetImageCount(Integer Value);
  bool IsColorAssigned() const { return FIsColorAssigned; }
  TcxSize* MinSize() const { return FMinSize.get(); }
  void SetMinSize(TcxSize* Value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  bool UseCache() const { return FCache != nullptr; }
  void SetUseCache(bool Value);
  TzqSkinElementCache* Cache() const { return FCache.get(); }
  // New for every element made and after every change: a kept rendering is
  // never taken for that of a changed element, nor of a later element that
  // happens to live at the same address.
  std::uint64_t Revision() const { return FRevision; }
  // Raises EInvalidCast when the owner is not a group.
  TzqSkinControlGroup* Group() const;
  String Path() const;

 private:
  std::unique_ptr<TzqSkinImage> FImage;
  std::unique_ptr<TzqSkinImage> FGlyph;
  std::unique_ptr<TzqSkinBorders> FBorders;
  std::unique_ptr<TcxRect> FContentOffset;
  std::unique_ptr<TcxSize> FMinSize;
  std::unique_ptr<TzqSkinElementCache> FCache;
  Byte FAlpha = 255;
  TColor FColor = clDefault;
  TColor FTextColor = clDefault;
  Integer FImageCount = 1;
  bool FIsColorAssigned = false;
  static std::uint64_t NewRevision();
  std::uint64_t FRevision = NewRevision();
};

// The element drawn where a lookup found nothing.
class TzqSkinEmptyElement : public TzqSkinElement {
  QV_CLASS(TzqSkinEmptyElement, TzqSkinElement)
 public:
  using TzqSkinElement::TzqSkinElement;
  // White with a one-pixel red frame.
  void Draw(HDC DC, const TRect& R, Integer AImageIndex = 0, TzqSkinElementState AState = esNormal) override;
};

// Drawing of skin parts through the imaging library; Graphics exists
// between BeginPaint and EndPaint. Opaque fills and the horizontal and
// vertical gradients go to the device context when the canvas paints on one.
class TzqSkinCanvas : public TObject {
  QV_CLASS(TzqSkinCanvas, TObject)
 public:
  TzqSkinCanvas() = default;
  ~TzqSkinCanvas() override;

  void BeginPaint(HDC DC, const TRect& R);
  void BeginPaint(GpGraphics* AGraphics);
  void EndPaint();
  static bool IsRectVisible(HDC DC, const TRect& R);
  void FillRectByColor(const TRect& R, TColor AColor, Byte AAlpha = 255);
  void FillRectByGradient(const TRect& R, TColor AColor1, TColor AColor2, TzqSkinGradientMode AMode);
  // The source frame cut into nine parts by the image's margins (or drawn
  // centred and unscaled for smNoResize).
  void DrawImage(TzqSkinImage* AImage, const TRect& ADestRect, const TRect& ASourceRect);

  TzqGPCustomPaintCanvas* Graphics() const { return FGraphics; }

 private:
  TzqGPCustomPaintCanvas* FGraphics = nullptr;
  HDC FDC = nullptr;
};

// One rendering of an element kept for repeated drawing at one size, state
// and image index: an opaque bitmap blitted, or an ARGB rendering blended.
class TzqSkinElementCache : public TObject {
  QV_CLASS(TzqSkinElementCache, TObject)
 public:
  TzqSkinElementCache() = default;
  ~TzqSkinElementCache() override;

  // Renders anew unless element, state, image index and size are those of
  // the kept rendering (the position does not matter).
  void CheckCacheState(TzqSkinElement* AElement, const TRect& R, TzqSkinElementState AState, Integer AImageIndex);
  void Draw(HDC DC, const TRect& R);
  void DrawEx(HDC DC, TzqSkinElement* AElement, const TRect& R, TzqSkinElementState AState = esNormal,
              Integer AImageIndex = 0);
  void Flush();

  GpBitmap* Cache() const { return FCache; }
  TcxBitmap* CacheOpaque() const { return FCacheOpaque.get(); }
  TzqSkinElement* Element() const { return FElement; }
  Integer ImageIndex() const { return FImageIndex; }
  const TRect& Rect() const { return FRect; }
  TzqSkinElementState State() const { return FState; }

 protected:
  virtual void BuildAlphaCache();
  virtual void BuildOpaqueCache();

 private:
  void FreeCache();
  GpBitmap* FCache = nullptr;
  std::unique_ptr<TcxBitmap> FCacheOpaque;
  TzqSkinElement* FElement = nullptr;
  std::uint64_t FElementRevision = 0;
  Integer FImageIndex = 0;
  TRect FRect{};
  TzqSkinElementState FState = esNormal;
};

// The caches of the elements a painter drew last, oldest first; the oldest
// is freed when the list outgrows its limit.
class TzqSkinElementCacheList : public TcxObjectList {
  QV_CLASS(TzqSkinElementCacheList, TcxObjectList)
 public:
  TzqSkinElementCacheList() = default;
  void DrawElement(HDC DC, TzqSkinElement* AElement, const TRect& R, TzqSkinElementState AState = esNormal,
                   Integer AImageIndex = 0);
  void Flush() { Clear(); }
  TzqSkinElementCache* GetElementCache(Integer AIndex) const {
    return static_cast<TzqSkinElementCache*>(Items(AIndex));
  }
  Integer CacheListLimit() const { return FCacheListLimit; }
  void SetCacheListLimit(Integer Value) { FCacheListLimit = Value; }

 private:
  Integer FCacheListLimit = 8;
};

class TzqSkinControlGroup : public TzqSkinPersistent {
  QV_CLASS(TzqSkinControlGroup, TzqSkinPersistent)
 public:
  explicit TzqSkinControlGroup(TPersistent* AOwner = nullptr, const String& AName = String());
  ~TzqSkinControlGroup() override;

  void Assign(TPersistent* Source) override;
  void Clear() override;
  void Sort() override;
  // The elements, then the group's properties.
  virtual void ReadContent(TStream* AStream, double AVersion);
  virtual void WriteContent(TStream* AStream);

  TzqSkinElement* AddElement(const String& AName);
  TzqSkinElement* AddElementEx(const String& AName, TClass AElementClass);
  void Delete(Integer AIndex);
  void RemoveElement(TzqSkinElement* AElement);
  void ExchangeElements(Integer AIndex1, Integer AIndex2);
  TzqSkinElement* GetElementByName(const String& AName);
  bool GetElementByName(const String& AName, TzqSkinElement*& AElement);
  bool HasMissingElements();
  void ClearModified();

  Integer Count() const { return FElements->Count(); }
  TzqSkinElement* Elements(Integer AIndex) const { return FElements->Items(AIndex); }
  // Assigns AElement to the element at AIndex.
  void SetElements(Integer AIndex, TzqSkinElement* AElement);
  TzqSkinElements* ElementList() const { return FElements.get(); }
  // Raises EInvalidCast when the owner is not a skin.
  TzqSkin* Skin() const;

 private:
  std::unique_ptr<TzqSkinElements> FElements;
};

class TzqSkinDetails : public TPersistent {
  QV_CLASS(TzqSkinDetails, TPersistent)
 public:
  TzqSkinDetails();
  ~TzqSkinDetails() override;

  void Assign(TPersistent* Source) override;
  virtual void Changed();
  // The name, and from 1.04 the display name, group, notes and two icons;
  // an icon still empty afterwards gets the default one.
  virtual void ReadData(TStream* AStream, double AVersion);
  virtual void WriteData(TStream* AStream);
  virtual void Clear();
  // Reads the header and the details of the skin at the stream's position;
  // False for an invalid header.
  bool LoadFromStream(TStream* AStream);

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  TzqPNGImage* GetIcon(TzqSkinIconSize ASize) const { return FIcons[ASize].get(); }
  // The default icon, a PNG resource of the program.
  void ResetIcon(TzqSkinIconSize ASize);

  const String& Name() const { return FName; }
  void SetName(const String& Value);
  const String& DisplayName() const { return FDisplayName; }
  void SetDisplayName(const String& Value);
  const String& GroupName() const { return FGroupName; }
  void SetGroupName(const String& Value);
  const String& Notes() const { return FNotes; }
  void SetNotes(const String& Value);
  Int64 DataOffset() const { return FDataOffset; }
  void SetDataOffset(Int64 Value) { FDataOffset = Value; }
  Integer UpdateCount() const { return FUpdateCount; }
  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(const TNotifyEvent& Value) { FOnChanged = Value; }

 private:
  void IconChanged(TObject* Sender);

  String FName, FDisplayName, FGroupName, FNotes;
  std::unique_ptr<TzqPNGImage> FIcons[2];
  Int64 FDataOffset = 0;
  Integer FUpdateCount = 0;
  TNotifyEvent FOnChanged;
};

class TzqSkin : public TzqSkinPersistent {
  QV_CLASS(TzqSkin, TzqSkinPersistent)
 public:
  // With ALoadOnCreate the skin loads itself from the "ZQSKINS" resource of
  // its name in AModule.
  explicit TzqSkin(const String& AName = String(), HMODULE AModule = 0, bool ALoadOnCreate = false);
  ~TzqSkin() override;

  void Assign(TPersistent* Source) override;
  void CallOnChange() override;
  void Clear() override;
  void DeleteProperty(TzqSkinProperty* AProperty) override;
  void Sort() override;
  using TzqSkinPersistent::DeleteProperty;
  // A new skin of the same class and name, not loaded, assigned from this one.
  TzqSkinCustomPersistentObject* Clone() override;

  virtual void LoadFromSkinResource(HMODULE AModule);
  // Raises EzqSkin "Invalid stream format" for a bad header, leaving the skin as it was.
  virtual void LoadFromStream(TStream* AStream);
  virtual void SaveToStream(TStream* AStream);
  void LoadFromFile(const String& AFileName);
  void SaveToFile(const String& AFileName);
  // The first skin of a package (or a single-skin stream); False and the
  // skin unchanged when there is none.
  bool LoadFromBinaryStream(TStream* AStream);
  void SaveToBinaryStream(TStream* AStream);
  bool LoadFromBinaryFile(const String& AFileName);
  void SaveToBinaryFile(const String& AFileName);

  String Name() const;
  void SetName(const String& Value);
  String DisplayName() const;
  Integer ColorCount() const { return FColors->Count(); }
  TzqSkinColor* Colors(Integer AIndex) const { return FColors->Items(AIndex); }
  Integer GroupCount() const { return FGroups->Count(); }
  TzqSkinControlGroup* Groups(Integer AIndex) const { return FGroups->Items(AIndex); }
  TzqSkinColor* GetColorByName(const String& AName);
  TzqSkinControlGroup* GetGroupByName(const String& AName);
  TzqSkinColor* AddColor(const String& AName, TColor AColor);
  TzqSkinControlGroup* AddGroup(const String& AName);
  void ExchangeColors(Integer AIndex1, Integer AIndex2);
  void ExchangeGroups(Integer AIndex1, Integer AIndex2);
  void ClearModified();
  bool HasMissingElements();
  void AddListener(IzqSkinChangeListener* AListener);
  void RemoveListener(IzqSkinChangeListener* AListener);

  TzqSkinColors* ColorList() const { return FColors.get(); }
  TzqSkinControlGroups* GroupList() const { return FGroups.get(); }
  TzqSkinDetails* Details() const { return FDetails.get(); }
  bool Destroying() const { return FDestroying; }
  Integer ListenerCount() const { return Integer(FListeners.size()); }
  const TNotifyEvent& OnSkinChange() const { return FOnChange; }
  void SetOnSkinChange(const TNotifyEvent& Value) { FOnChange = Value; }

 protected:
  // Display name, group and icons of a stream older than 1.04 from the
  // properties and elements that carried them.
  void ImportLegacyDetails();
  void NotifyListeners();

 private:
  std::unique_ptr<TzqSkinDetails> FDetails;
  std::unique_ptr<TzqSkinColors> FColors;
  std::unique_ptr<TzqSkinControlGroups> FGroups;
  std::vector<IzqSkinChangeListener*> FListeners;
  bool FDestroying = false;
  TNotifyEvent FOnChange;
};

// A window [PosStart, PosEnd) onto another stream, through which an image
// reads its bytes in place.
class TzqSkinPartStream : public TStream {
  QV_CLASS(TzqSkinPartStream, TStream)
 public:
  TzqSkinPartStream(TStream* ASource, Int64 APosStart, Int64 ASize);
  Integer Read(void* buffer, Integer count) override;
  Integer Write(const void* buffer, Integer count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  Int64 Size() override { return FPosEnd - FPosStart; }

  Int64 PosStart() const { return FPosStart; }
  Int64 PosEnd() const { return FPosEnd; }
  TStream* Source() const { return FSource; }

 private:
  TStream* FSource;
  Int64 FPosStart;
  Int64 FPosEnd;
};

// Writes a package: the header and count at once, each skin behind its
// size, and the final count when destroyed (the position then stays just
// behind the count).
class TzqSkinBinaryWriter : public TObject {
  QV_CLASS(TzqSkinBinaryWriter, TObject)
 public:
  explicit TzqSkinBinaryWriter(TStream* AStream);
  ~TzqSkinBinaryWriter() override;
  void AddSkin(TzqSkin* ASkin);

  Integer Count() const { return FCount; }
  Int64 HeaderOffset() const { return FHeaderOffset; }
  TStream* Stream() const { return FStream; }

 private:
  TStream* FStream;
  Int64 FHeaderOffset;
  Integer FCount = 0;
};

// Lists the skins of a package (or of a single-skin stream) from their
// details alone and loads one on request.
class TzqSkinBinaryReader : public TObject {
  QV_CLASS(TzqSkinBinaryReader, TObject)
 public:
  explicit TzqSkinBinaryReader(TStream* AStream);
  ~TzqSkinBinaryReader() override;

  Integer Count() const { return Integer(FSkins.size()); }
  TzqSkinDetails* GetSkinDetails(Integer AIndex) const { return FSkins[size_t(AIndex)].get(); }
  String GetSkinName(Integer AIndex) const;
  String GetSkinDisplayName(Integer AIndex) const;
  Int64 GetSkinOffset(Integer AIndex) const;
  // The first skin named AName without regard to ASCII case, or -1.
  Integer IndexOfSkin(const String& AName) const;
  bool LoadSkin(TzqSkin* ASkin, Integer AIndex);
  // An empty name loads the first skin.
  bool LoadSkin(TzqSkin* ASkin, const String& AName);
  TStream* Stream() const { return FStream; }

 private:
  void ReadSkinsInfo();
  bool ReadPackage();
  bool ReadSkinDetails();

  TStream* FStream;
  std::vector<std::unique_ptr<TzqSkinDetails>> FSkins;
};

namespace zqSkinsCore {

constexpr double SkinStreamVersion = 1.04;
constexpr const char16_t* SkinResourceType = u"ZQSKINS";

// AnsiCompareStr of the names.
Integer CompareByName(void* AItem1, void* AItem2);
TzqSkinElement* GetElementOrEmpty(TzqSkinElement* AElement);
TzqSkinElement* EmptyElement();
const std::vector<TClass>& RegisteredPropertyClasses();
bool IsGdiPlusAvailable();

// Stream pieces. Lengths and sizes are checked against what the stream
// still holds before anything is allocated: a short stream raises EReadError.
AnsiString ReadAnsiString(TStream* AStream);
void WriteAnsiString(TStream* AStream, const AnsiString& AValue);
// 8-bit strings are UTF-8.
String ReadString(TStream* AStream);
void WriteString(TStream* AStream, const String& AValue);
String ReadWideString(TStream* AStream);
void WriteWideString(TStream* AStream, const String& AValue);
Integer ReadInteger(TStream* AStream);
void WriteInteger(TStream* AStream, Integer AValue);
Byte ReadByte(TStream* AStream);
void ReadRect(TStream* AStream, TcxRect* ARect);
void WriteRect(TStream* AStream, TcxRect* ARect);
// An empty block leaves the image empty; the stream ends behind the block
// even when the picture cannot be decoded (the error then goes on).
void ReadPngImage(TStream* AStream, TzqPNGImage* AImage);
void WritePngImage(TStream* AStream, TzqPNGImage* AImage);
bool ReadSkinHeader(TStream* AStream, double& AVersion);
void WriteSkinHeader(TStream* AStream);

// The nine parts of R for the margins (left, top, right, bottom); a part
// may be empty.
void SplitRectIntoNineParts(const TRect& R, const TRect& AMargins, TzqSkinElementPartBounds& AParts);
// Both of a and b reduced in proportion when together they exceed n.
void ShrinkMarginPair(Integer& a, Integer& b, Integer n);
// Margins made to fit R's width and height.
TRect FitMarginsToRect(const TRect& AMargins, const TRect& R);
inline bool IsRectEmptyForSkin(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

void InitializeUnit();
void FinalizeUnit();
// Enters the unit's start-up and shut-down through the units loader.
void RegisterUnit();

}  // namespace zqSkinsCore
