#pragma once
// Named style components for grid-like controls: a TcxStyle holds a colour,
// a text colour, a font and a background bitmap, each with an assigned flag;
// a TcxStyleRepository on a form owns styles and style sheets; a control's
// TcxStyles refers to styles by numbered slots and falls back to a sheet's
// slots. Styles tell their listeners when they change or go.

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Sets.h"
#include "core/TypInfo.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGraphics.h"

class TcxCustomStyle;
class TcxCustomStyles;
class TcxCustomStyleSheet;
class TcxStyleRepository;

enum TcxStyleValue { svBitmap, svColor, svFont, svTextColor };
using TcxStyleValues = TSet<TcxStyleValue>;
extern const TEnumInfo StyleValueInfo;

class IcxStyleChangeListener {
 public:
  virtual ~IcxStyleChangeListener() = default;
  virtual void StyleValuesChanged(TcxCustomStyle* Sender) = 0;
  virtual void StyleDestroying(TcxCustomStyle* Sender) = 0;
};

class TcxCustomStyle : public TComponent {
  QV_CLASS(TcxCustomStyle, TComponent)
 public:
  explicit TcxCustomStyle(TComponent* AOwner);
  ~TcxCustomStyle() override;

  // Position in the repository; -1 without one.
  Integer Index() const;
  TcxStyleRepository* StyleRepository() const { return FStyleRepository; }
  void SetStyleRepository(TcxStyleRepository* Value);

  virtual void NotifyStyleChanged();
  virtual void ApplyScale(Integer M, Integer D) {}
  virtual void AddListener(IcxStyleChangeListener* AListener);
  virtual void RemoveListener(IcxStyleChangeListener* AListener);
  virtual void RestoreDefaults() {}

  TComponent* GetParentComponent() override;
  bool HasParent() override { return true; }
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;

 protected:
  // Tells every listener, newest first, that the style goes; each removes itself.
  void BeforeDestruction();

 private:
  std::vector<IcxStyleChangeListener*> FListeners;
  TcxStyleRepository* FStyleRepository = nullptr;
};

class TcxStyle : public TcxCustomStyle {
  QV_CLASS(TcxStyle, TcxCustomStyle)
 public:
  explicit TcxStyle(TComponent* AOwner);
  ~TcxStyle() override;

  TcxStyleValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TcxStyleValues Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);

  void ApplyScale(Integer M, Integer D) override;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;

 private:
  void BitmapChanged(TObject* Sender);
  void FontChanged(TObject* Sender);
  // Stores a colour; clDefault takes its value out of the assigned ones.
  void SetColorValue(TColor& AField, TcxStyleValue AValue, TColor Value);

  TcxStyleValues FAssignedValues;
  std::unique_ptr<TBitmap> FBitmap;
  TColor FColor = clDefault;
  std::unique_ptr<TFont> FFont;
  TColor FTextColor = clDefault;
};

using TcxStyleClass = TClass;

class TcxCustomStylesItem : public TObject {
  QV_CLASS(TcxCustomStylesItem, TObject)
 public:
  Integer Index = 0;
  TcxCustomStyle* Item = nullptr;
};

class TcxCustomStyles : public TcxInterfacedPersistent, public IcxStyleChangeListener {
  QV_CLASS(TcxCustomStyles, TcxInterfacedPersistent)
 public:
  explicit TcxCustomStyles(TPersistent* AOwner = nullptr);
  ~TcxCustomStyles() override;

  // Takes only the other object's StyleSheet.
  void Assign(TPersistent* Source) override;

  TcxCustomStyle* GetValue(Integer Index);
  void SetValue(Integer Index, TcxCustomStyle* Value);
  void ResetStyles();
  bool IsValidStyleSheet(TcxCustomStyleSheet* AStyleSheet);
  TcxCustomStyleSheet* StyleSheet() const { return FStyleSheet; }
  virtual void SetStyleSheet(TcxCustomStyleSheet* Value);
  // Number of slots.
  Integer Count() const { return Integer(FItems.size()); }
  // The slots, sorted by style index.
  const std::vector<std::unique_ptr<TcxCustomStylesItem>>& Items() const { return FItems; }
  TcxCustomStyleSheet* OwnerStyleSheet() const { return FOwnerStyleSheet; }

  void StyleValuesChanged(TcxCustomStyle* Sender) override;
  void StyleDestroying(TcxCustomStyle* Sender) override;

  virtual void StyleIndexChanged(Integer Index) {}
  virtual void NotifyChanged(Integer Index);

 protected:
  // Binary search: true and the slot's position, or false and where it belongs.
  bool LocateSlot(Integer Index, Integer& APosition) const;
  void RemoveSlot(Integer APosition);
  // Another slot may still hold the style.
  void StopListeningUnlessHeld(TcxCustomStyle* AStyle);
  bool Destroying() const { return FDestroying; }

 private:
  friend class TcxCustomStyleSheet;
  bool FDestroying = false;
  std::vector<std::unique_ptr<TcxCustomStylesItem>> FItems;
  TcxCustomStyleSheet* FStyleSheet = nullptr;
  TcxCustomStyleSheet* FOwnerStyleSheet = nullptr;
};

class TcxStyles : public TcxCustomStyles, public IcxFontListener {
  QV_CLASS(TcxStyles, TcxCustomStyles)
 public:
  explicit TcxStyles(TPersistent* AOwner = nullptr);

  void GetViewParams(Integer Index, void* AData, TcxCustomStyle* AStyle, TcxViewParams& AParams);
  TBitmap* GetBitmap(Integer Index);

  // IcxFontListener: the default font changed.
  void Changed(TObject* Sender, TFont* AFont) override;

 protected:
  virtual void FillDefaultViewParams(Integer Index, void* AData, TcxViewParams& AParams);
  virtual bool UsesDefaultFont(Integer Index);
  bool BitmapInViewParams = false;

 private:
  Integer FMaxDefaultViewParamsIndex = -1;
};

class TcxCustomStyleSheet : public TcxComponent {
  QV_CLASS(TcxCustomStyleSheet, TcxComponent)
 public:
  explicit TcxCustomStyleSheet(TComponent* AOwner);
  ~TcxCustomStyleSheet() override;

  bool BuiltIn() const { return FBuiltIn; }
  void SetBuiltIn(bool Value) { FBuiltIn = Value; }
  // The stored caption, or the Name when none is stored.
  String Caption() const;
  void SetCaption(const String& Value);
  bool IsCaptionStored() const { return !FCaption.empty(); }
  Integer Index() const;
  TcxStyleRepository* StyleRepository() const { return FStyleRepository; }
  void SetStyleRepository(TcxStyleRepository* Value);
  TcxCustomStyles* Styles();

  virtual TClass GetStylesClass() { return TcxCustomStyles::StaticClass(); }
  void CopyFrom(TcxCustomStyleSheet* AStyleSheet);
  void AddStyles(TcxCustomStyles* AStyles);
  void RemoveStyles(TcxCustomStyles* AStyles);
  // Every styles object that uses the sheet reports the index.
  void NotifyUsers(Integer Index);

  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;
  TComponent* GetParentComponent() override;
  bool HasParent() override { return true; }
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;

 protected:
  void CollectFakeComponentLinks(TList* AList) override;
  // Makes the styles object of GetStylesClass; descendants with their own
  // styles class override both.
  virtual TcxCustomStyles* CreateStyles() { return new TcxCustomStyles(this); }

 private:
  bool FBuiltIn = false;
  String FCaption;
  std::unique_ptr<TcxCustomStyles> FStyles;
  std::vector<TcxCustomStyles*> FStylesList;
  TcxStyleRepository* FStyleRepository = nullptr;
};

class TcxStyleRepository : public TcxScalableComponent {
  QV_CLASS(TcxStyleRepository, TcxScalableComponent)
 public:
  explicit TcxStyleRepository(TComponent* AOwner);
  ~TcxStyleRepository() override;

  Integer Count() const { return Integer(FItems.size()); }
  Integer StyleSheetCount() const { return Integer(FStyleSheets.size()); }
  TcxCustomStyle* Items(Integer Index) const { return GetItem(Index); }
  TcxCustomStyleSheet* StyleSheets(Integer Index) const { return GetStyleSheet(Index); }
  TcxCustomStyle* GetItem(Integer Index) const;
  TcxCustomStyleSheet* GetStyleSheet(Integer Index) const;

  virtual TcxCustomStyle* CreateItem(TcxStyleClass AStyleClass);
  virtual TcxCustomStyle* CreateItemEx(TcxStyleClass AStyleClass, TComponent* AOwner);
  virtual TcxCustomStyleSheet* CreateStyleSheet(TClass AStyleSheetClass);
  virtual TcxCustomStyleSheet* CreateStyleSheetEx(TClass AStyleSheetClass, TComponent* AOwner);
  Integer StyleIndexOf(TcxCustomStyle* AStyle) const;
  Integer StyleSheetIndexOf(TcxCustomStyleSheet* AStyleSheet) const;
  void Clear();
  void ClearStyleSheets();

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

 protected:
  void ChangeScale(Integer M, Integer D) override;

 private:
  friend class TcxCustomStyle;
  friend class TcxCustomStyleSheet;
  std::vector<TcxCustomStyle*> FItems;
  std::vector<TcxCustomStyleSheet*> FStyleSheets;
};

namespace cxStyles {

// Copies each value of AStyle that is assigned there and not yet in
// ADoneMask into AParams; the new mask.
TcxStyleValues ApplyStyleToViewParams(TcxCustomStyle* AStyle, TcxStyleValues ADoneMask, TcxViewParams& AParams);
inline TcxStyleValues MergeStyleValues(TcxCustomStyle* AStyle, TcxStyleValues ADoneMask, TcxViewParams& AParams) {
  return ApplyStyleToViewParams(AStyle, ADoneMask, AParams);
}

void RegisterUnit();

}  // namespace cxStyles
