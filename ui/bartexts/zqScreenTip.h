#pragma once
// Screen tips: rich hints made of up to three bands (a header, a description
// and a footer), each a text with an optional glyph. They live in a
// repository component that also holds the band fonts, a footer shared by all
// its tips and the switch that shows descriptions. Everything here runs on
// the main thread.

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Sets.h"
#include "framework/Graphics.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/zqCustomHint.h"

struct TEnumInfo;
class TcxCanvas;
class TcxCustomLookAndFeelPainter;
class TzqScreenTip;
class TzqScreenTipCollection;
class TzqScreenTipRepository;
class TzqScreenTipWindow;

enum TzqScreenTipBandType { stbHeader, stbDescription, stbFooter };
// The side of the glyph the text stands on: with stbtaRight the glyph takes a
// column at the left edge and the text fills the rest; with stbtaLeft the
// text keeps its natural width at the left and the glyph sits at the right.
enum TzqScreenTipBandTextAlign { stbtaLeft, stbtaRight };
using TzqScreenTipRepositoryFonts = TSet<TzqScreenTipBandType>;

extern const TEnumInfo ScreenTipBandTypeInfo;
extern const TEnumInfo ScreenTipBandTextAlignInfo;

class TzqCustomScreenTipBand : public TPersistent {
  QV_CLASS(TzqCustomScreenTipBand, TPersistent)
 public:
  explicit TzqCustomScreenTipBand(TzqScreenTipBandType ABandType);
  ~TzqCustomScreenTipBand() override;

  void Assign(TPersistent* Source) override;
  virtual void Changed();
  // Not empty.
  bool HasGlyph() const;
  // A text or a glyph; a header without either shows while there is a hint text.
  bool IsVisible(const String& AHintText) const;

  TzqScreenTipBandType BandType() const { return FBandType; }
  void SetBandType(TzqScreenTipBandType Value) { FBandType = Value; }
  TFont* Font() { return GetFont(); }
  TBitmap* Glyph() const { return FGlyph.get(); }
  // Copies the picture.
  void SetGlyph(TBitmap* Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  TzqScreenTipBandTextAlign TextAlign() const { return FTextAlign; }
  void SetTextAlign(TzqScreenTipBandTextAlign Value);
  bool IsDefaultTextColor() { return DoIsDefaultTextColor(); }

  TNotifyEvent OnChange;

 protected:
  virtual TFont* GetFont() = 0;
  virtual bool DoIsDefaultTextColor() = 0;

 private:
  TzqScreenTipBandType FBandType;
  std::unique_ptr<TBitmap> FGlyph;
  String FText;
  TzqScreenTipBandTextAlign FTextAlign = stbtaRight;
};

// A band of one screen tip; its font is the repository's for its type.
class TzqScreenTipBand : public TzqCustomScreenTipBand {
  QV_CLASS(TzqScreenTipBand, TzqCustomScreenTipBand)
 public:
  TzqScreenTipBand(TzqScreenTip* AScreenTip, TzqScreenTipBandType ABandType);
  TzqScreenTip* ScreenTip() const { return FScreenTip; }

 protected:
  TFont* GetFont() override;
  bool DoIsDefaultTextColor() override;

 private:
  TzqScreenTip* FScreenTip;
};

// The footer a repository lends to every tip that asks for it.
class TzqScreenTipFooterBand : public TzqCustomScreenTipBand {
  QV_CLASS(TzqScreenTipFooterBand, TzqCustomScreenTipBand)
 public:
  explicit TzqScreenTipFooterBand(TzqScreenTipRepository* ARepository);
  TzqScreenTipRepository* Repository() const { return FRepository; }

 protected:
  TFont* GetFont() override;
  bool DoIsDefaultTextColor() override;

 private:
  TzqScreenTipRepository* FRepository;
};

class TzqScreenTip : public TcxComponentCollectionItem {
  QV_CLASS(TzqScreenTip, TcxComponentCollectionItem)
 public:
  explicit TzqScreenTip(TComponent* AOwner);
  ~TzqScreenTip() override;

  void Assign(TPersistent* Source) override;
  // A header whose text was the old name follows the new one.
  void SetName(const String& NewName) override;
  // A tip read as a child of a repository joins its collection.
  void ReadState(TReader* Reader) override;

  // 0 header, 1 description, 2 footer.
  TzqScreenTipBand* GetBand(Integer AIndex) const { return FBands[AIndex].get(); }
  void SetBand(Integer AIndex, TzqScreenTipBand* Value) { FBands[AIndex]->Assign(Value); }
  // As GetBand, but the footer is the repository's while UseStandardFooter is on.
  TzqCustomScreenTipBand* GetBandForCalculation(Integer AIndex) const;
  // The width to lay the tip out at: Width, or a scaled default when 0.
  virtual Integer GetWidth();
  TzqScreenTipCollection* Collection() const;
  // The repository whose collection holds the tip; nil outside one.
  TzqScreenTipRepository* Repository() const;

  TzqScreenTipBand* Header() const { return GetBand(stbHeader); }
  void SetHeader(TzqScreenTipBand* Value) { SetBand(stbHeader, Value); }
  TzqScreenTipBand* Description() const { return GetBand(stbDescription); }
  void SetDescription(TzqScreenTipBand* Value) { SetBand(stbDescription, Value); }
  TzqScreenTipBand* Footer() const { return GetBand(stbFooter); }
  void SetFooter(TzqScreenTipBand* Value) { SetBand(stbFooter, Value); }
  bool UseHintAsHeader() const { return FUseHintAsHeader; }
  void SetUseHintAsHeader(bool Value) { FUseHintAsHeader = Value; }
  bool UseStandardFooter() const { return FUseStandardFooter; }
  void SetUseStandardFooter(bool Value) { FUseStandardFooter = Value; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }

 protected:
  // The parent must be a repository (EInvalidCast otherwise).
  TcxComponentCollection* GetCollectionFromParent(TComponent* AParent) override;
  String GetDisplayName() override;

 private:
  std::unique_ptr<TzqScreenTipBand> FBands[3];
  bool FUseHintAsHeader = false;
  bool FUseStandardFooter = false;
  Integer FWidth = 0;
};

class TzqScreenTipCollection : public TcxComponentCollection {
  QV_CLASS(TzqScreenTipCollection, TcxComponentCollection)
 public:
  TzqScreenTipCollection(TComponent* AParentComponent, TClass AItemClass);

  TzqScreenTip* Add() { return static_cast<TzqScreenTip*>(TcxComponentCollection::Add()); }
  TzqScreenTip* Items(Integer AIndex) const {
    return static_cast<TzqScreenTip*>(TcxComponentCollection::Items(AIndex));
  }
  void SetItems(Integer AIndex, TzqScreenTip* Value) { Items(AIndex)->Assign(Value); }
  TzqScreenTipRepository* Repository() const { return FRepository; }

 protected:
  // A name unique in the owner's tree: the repository's name, "ScreenTip"
  // and the first free number.
  void SetItemName(TcxComponentCollectionItem* AItem) override;

 private:
  TzqScreenTipRepository* FRepository;
};

class TzqScreenTipRepository : public TComponent {
  QV_CLASS(TzqScreenTipRepository, TComponent)
 public:
  explicit TzqScreenTipRepository(TComponent* AOwner);
  ~TzqScreenTipRepository() override;

  void Assign(TPersistent* Source) override;
  // The screen tips owned by the root being streamed, so that they are
  // written to and read from the form as this component's children.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

  // The band type's own font while the user has set it; otherwise one that
  // follows the screen's hint font.
  virtual TFont* GetBandFont(TzqScreenTipBandType ABandType);
  // Whether the band type's font has the default colour, 0x4C4C4C.
  bool IsDefaultBandTextColor(TzqScreenTipBandType ABandType);

  TzqScreenTipRepositoryFonts AssignedFonts() const { return FAssignedFonts; }
  void SetAssignedFonts(TzqScreenTipRepositoryFonts Value) { FAssignedFonts = Value; }
  TFont* GetFont(Integer AIndex) const { return FFonts[AIndex].get(); }
  void SetFont(Integer AIndex, TFont* Value) { FFonts[AIndex]->Assign(Value); }
  TFont* HeaderFont() const { return GetFont(stbHeader); }
  void SetHeaderFont(TFont* Value) { SetFont(stbHeader, Value); }
  TFont* DescriptionFont() const { return GetFont(stbDescription); }
  void SetDescriptionFont(TFont* Value) { SetFont(stbDescription, Value); }
  TFont* FooterFont() const { return GetFont(stbFooter); }
  void SetFooterFont(TFont* Value) { SetFont(stbFooter, Value); }
  TzqScreenTipCollection* Items() const { return FItems.get(); }
  void SetItems(TzqScreenTipCollection* Value) { FItems->Assign(Value); }
  bool ShowDescription() const { return FShowDescription; }
  void SetShowDescription(bool Value) { FShowDescription = Value; }
  TzqScreenTipFooterBand* StandardFooter() const { return FStandardFooter.get(); }
  void SetStandardFooter(TzqScreenTipFooterBand* Value) { FStandardFooter->Assign(Value); }

 protected:
  virtual TzqScreenTipCollection* CreateItems();

 private:
  void FontChanged(TObject* Sender);

  TzqScreenTipRepositoryFonts FAssignedFonts;
  std::unique_ptr<TFont> FFonts[3];
  std::unique_ptr<TFont> FDefaultFont;
  std::unique_ptr<TzqScreenTipCollection> FItems;
  bool FShowDescription = true;
  std::unique_ptr<TzqScreenTipFooterBand> FStandardFooter;
};

// The look-and-feel painter's screen-tip drawing and colours; a colour of
// clDefault means the painter has none of its own.
class TzqScreenTipPainter : public TObject {
  QV_CLASS(TzqScreenTipPainter, TObject)
 public:
  explicit TzqScreenTipPainter(TcxCustomLookAndFeelPainter* APainter) : FPainter(APainter) {}

  virtual TColor GetDescriptionTextColor();
  virtual Integer GetFooterLineSize();
  virtual TColor GetTitleTextColor();
  virtual void DrawBackground(TcxCanvas* ACanvas, const TRect& ARect);
  virtual void DrawFooterLine(TcxCanvas* ACanvas, const TRect& ARect);

  TcxCustomLookAndFeelPainter* Painter() const { return FPainter; }

 protected:
  TcxCustomLookAndFeelPainter* FPainter;
};

// The layout of one band of a full screen tip. Lengths are given at 96
// pixels per inch and scaled to the screen.
class TzqScreenTipBandViewInfo : public TObject {
  QV_CLASS(TzqScreenTipBandViewInfo, TObject)
 public:
  TzqScreenTipBandViewInfo(TzqCustomScreenTipBand* ABand, const String& AShortCut, const String& AHintText);

  // Measures the band at the tip width AWidth: glyph and text sizes; 0 for
  // a band without text and glyph.
  Integer GetHeight(TcxCanvas* ACanvas, Integer AWidth, TzqScreenTipPainter* APainter);
  // Places the text and the glyph in the band at ATop of height AHeight.
  void Calculate(Integer AWidth, Integer ATop, TzqScreenTipPainter* APainter, Integer AHeight);
  bool IsVisible() const { return HasText() || HasGlyph(); }
  void Paint(TcxCanvas* ACanvas, TzqScreenTipPainter* APainter);

  // The band's text; a header shows the hint instead when there is one, and
  // the shortcut text after it.
  String GetText() const;
  bool HasText() const { return !GetText().empty(); }
  bool HasGlyph() const { return FBand->HasGlyph(); }
  Integer GetGlyphAreaWidth() const;
  Integer InnerSpacingX() const;
  Integer InnerSpacingY(TzqScreenTipPainter* APainter) const;

  TzqCustomScreenTipBand* Band() const { return FBand; }
  const TRect& GlyphBounds() const { return FGlyphBounds; }
  const TSize& GlyphSize() const { return FGlyphSize; }
  const TRect& TextBounds() const { return FTextBounds; }
  const TSize& TextSize() const { return FTextSize; }
  Integer Top() const { return FTop; }
  Integer Width() const { return FWidth; }

 private:
  bool IsDescription() const { return FBand->BandType() == stbDescription; }

  TzqCustomScreenTipBand* FBand;
  String FHintText;
  String FShortCut;
  TRect FGlyphBounds{};
  TSize FGlyphSize{};
  TRect FTextBounds{};
  TSize FTextSize{};
  Integer FTop = 0;
  Integer FWidth = 0;
};

// ---- links from controls and actions to screen tips ------------------------------

class TBasicAction;
class TControl;

// A weak pair of a component (a control or an action) and a screen tip.
// Both are watched by free notification on behalf of the component that owns
// the links' screen-tip style, which drops them when they go.
class TzqCustomScreenTipLink : public TCollectionItem {
  QV_CLASS(TzqCustomScreenTipLink, TCollectionItem)
 public:
  explicit TzqCustomScreenTipLink(TCollection* ACollection = nullptr) : TCollectionItem(ACollection) {}

  void Assign(TPersistent* Source) override;

  TComponent* Component() const { return FComponent; }
  void SetComponent(TComponent* Value);
  TzqScreenTip* ScreenTip() const { return FScreenTip; }
  void SetScreenTip(TzqScreenTip* Value);

 private:
  // The owner of the style that owns the links; nil outside one.
  TComponent* NotifiedComponent();
  void Watch(TComponent* AComponent);

  TComponent* FComponent = nullptr;
  TzqScreenTip* FScreenTip = nullptr;
};

class TzqScreenTipLink : public TzqCustomScreenTipLink {
  QV_CLASS(TzqScreenTipLink, TzqCustomScreenTipLink)
 public:
  using TzqCustomScreenTipLink::TzqCustomScreenTipLink;
  TControl* Control() const;
  void SetControl(TControl* Value);
};

class TzqScreenTipActionLink : public TzqCustomScreenTipLink {
  QV_CLASS(TzqScreenTipActionLink, TzqCustomScreenTipLink)
 public:
  using TzqCustomScreenTipLink::TzqCustomScreenTipLink;
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
};

class TzqCustomScreenTipLinks : public TCollection {
  QV_CLASS(TzqCustomScreenTipLinks, TCollection)
 public:
  // AScreenTipStyle owns the list; its owner is told when a linked component goes.
  TzqCustomScreenTipLinks(TPersistent* AScreenTipStyle, TClass AItemClass)
      : TCollection(AItemClass), FScreenTipStyle(AScreenTipStyle) {}

  TPersistent* GetOwner() override { return FScreenTipStyle; }
  TzqCustomScreenTipLink* Links(Integer AIndex) const {
    return static_cast<TzqCustomScreenTipLink*>(TCollection::Items(AIndex));
  }
  // Drops AComponent from every link that names it, as its component or as
  // its screen tip; the number of references dropped. Only the address is
  // compared: a component being destroyed is no longer of its own class.
  Integer RemoveReferences(TComponent* AComponent);

 protected:
  // The screen tip of the first link whose component or screen tip is AObject.
  TzqScreenTip* FindScreenTip(TComponent* AObject) const;

 private:
  TPersistent* FScreenTipStyle;
};

class TzqScreenTipLinks : public TzqCustomScreenTipLinks {
  QV_CLASS(TzqScreenTipLinks, TzqCustomScreenTipLinks)
 public:
  explicit TzqScreenTipLinks(TPersistent* AScreenTipStyle)
      : TzqCustomScreenTipLinks(AScreenTipStyle, TzqScreenTipLink::StaticClass()) {}
  TzqScreenTipLink* Add() { return static_cast<TzqScreenTipLink*>(TCollection::Add()); }
  TzqScreenTipLink* Items(Integer AIndex) const { return static_cast<TzqScreenTipLink*>(Links(AIndex)); }
  TzqScreenTip* FindScreenTipByControl(TControl* AControl) const;
};

class TzqScreenTipActionLinks : public TzqCustomScreenTipLinks {
  QV_CLASS(TzqScreenTipActionLinks, TzqCustomScreenTipLinks)
 public:
  explicit TzqScreenTipActionLinks(TPersistent* AScreenTipStyle)
      : TzqCustomScreenTipLinks(AScreenTipStyle, TzqScreenTipActionLink::StaticClass()) {}
  TzqScreenTipActionLink* Add() { return static_cast<TzqScreenTipActionLink*>(TCollection::Add()); }
  TzqScreenTipActionLink* Items(Integer AIndex) const { return static_cast<TzqScreenTipActionLink*>(Links(AIndex)); }
  TzqScreenTip* FindScreenTipByAction(TBasicAction* AAction) const;
};

// ---- the view infos of screen-tip windows ----------------------------------------

// A full screen tip: its visible bands stacked at the tip's width.
class TzqScreenTipViewInfoHelper : public TzqCustomHintViewInfoHelper {
 public:
  // The hint text is kept only for a tip that uses the hint as its header.
  TzqScreenTipViewInfoHelper(TzqScreenTip* AScreenTip, const String& AShortCut, const String& AHintText,
                             TzqScreenTipPainter* APainter);
  ~TzqScreenTipViewInfoHelper() override;

  void Calculate(TcxCanvas* ACanvas) override;
  void Paint(TcxCanvas* ACanvas) override;
  // Nil past the last.
  TzqScreenTipBandViewInfo* GetBandViewInfos(Integer AIndex) const;
  Integer BandViewInfosCount() const { return static_cast<Integer>(FBandViewInfos.size()); }

 protected:
  virtual TzqScreenTipBandViewInfo* CreateBandViewInfo(TzqCustomScreenTipBand* ABand);

  TzqScreenTipPainter* FPainter;
  TzqScreenTip* FScreenTip;
  String FHintText;
  String FShortCut;
  std::vector<std::unique_ptr<TzqScreenTipBandViewInfo>> FBandViewInfos;
  Integer FWidth = 0;
};

class TzqScreenTipViewInfo : public TzqCustomHintViewInfo {
 public:
  TzqScreenTipViewInfo(TzqScreenTip* AScreenTip, TcxCustomLookAndFeelPainter* APainter, const String& AHintText,
                       const String& AShortCut);
  ~TzqScreenTipViewInfo() override;
  TzqScreenTipViewInfoHelper* ScreenTipHelper() const { return static_cast<TzqScreenTipViewInfoHelper*>(FHelper); }

 protected:
  TzqCustomHintViewInfoHelper* CreateHelper() override;
  // The helper goes first, then the painter it uses.
  void DestroyHelper() override;

 private:
  String FHint;
  std::unique_ptr<TzqScreenTipPainter> FPainter;
  TzqScreenTip* FScreenTip;
  String FShortCut;
};

// One text (a hint, or a tip's header) in the screen-tip look.
class TzqScreenTipLikeHintViewInfoHelper : public TzqHintViewInfoHelper {
 public:
  TzqScreenTipLikeHintViewInfoHelper(TzqScreenTipPainter* APainter, const TPoint& ACursorPos, const String& AShortCut,
                                     const String& AHint);
  void Paint(TcxCanvas* ACanvas) override;

 protected:
  void AddTextMargins(TSize& ASize) override;
  TRect GetTextRect() override;
  void PrepareFontColor(TcxCanvas* ACanvas) override;

  TzqScreenTipPainter* FPainter;
};

class TzqScreenTipLikeHintViewInfo : public TzqCustomHintViewInfo {
 public:
  TzqScreenTipLikeHintViewInfo(TcxCustomLookAndFeelPainter* APainter, const String& AHint, const String& AShortCut,
                               const TPoint& ACursorPos);
  ~TzqScreenTipLikeHintViewInfo() override;

 protected:
  TzqCustomHintViewInfoHelper* CreateHelper() override;
  void DestroyHelper() override;

 private:
  TPoint FCursorPos;
  String FHint;
  std::unique_ptr<TzqScreenTipPainter> FPainter;
  String FShortCut;
};

// ---- the hint style and its window ------------------------------------------------

// The hint style that shows the screen tips linked to controls and actions.
class TzqScreenTipStyle : public TcxCustomHintStyle {
  QV_CLASS(TzqScreenTipStyle, TcxCustomHintStyle)
 public:
  explicit TzqScreenTipStyle(TComponent* AComponent);
  ~TzqScreenTipStyle() override;

  void Assign(TPersistent* Source) override;
  // Gives a control that has a screen tip but no hint text a hint, so that
  // the application shows one.
  void PrepareShowHint(String& AHintStr, bool& ACanShow, THintInfo& AHintInfo) override;
  // Every link that names the component drops it.
  void ComponentRemoved(TComponent* AComponent) override;
  THintWindowClass GetHintWindowClass() override;

  // The tip of a control: its own link, its action's, or what the control
  // provides; the shortcut of its action formatted " (%s)".
  void FindScreenTip(TControl* AControl, TzqScreenTip*& AScreenTip, String& AShortCut);
  // The rectangle (at 0, 0) the tip would take, and showing it with its
  // top-left corner at the screen point (X, Y). Both use the controller's
  // window, which must be a screen-tip window (EInvalidCast otherwise).
  TRect GetScreenTipBounds(TzqScreenTip* AScreenTip, const String& AHint);
  void ShowScreenTip(Integer X, Integer Y, TzqScreenTip* AScreenTip, const String& AHint);

  TzqScreenTipLinks* ScreenTipLinks() const { return FScreenTipLinks.get(); }
  void SetScreenTipLinks(TzqScreenTipLinks* Value) { FScreenTipLinks->Assign(Value); }
  TzqScreenTipActionLinks* ScreenTipActionLinks() const { return FScreenTipActionLinks.get(); }
  void SetScreenTipActionLinks(TzqScreenTipActionLinks* Value) { FScreenTipActionLinks->Assign(Value); }

 private:
  TzqScreenTipWindow* ScreenTipWindow();

  std::unique_ptr<TzqScreenTipLinks> FScreenTipLinks;
  std::unique_ptr<TzqScreenTipActionLinks> FScreenTipActionLinks;
};

class TzqScreenTipWindow : public TcxCustomHintWindow {
  QV_CLASS(TzqScreenTipWindow, TcxCustomHintWindow)
 public:
  explicit TzqScreenTipWindow(TComponent* AOwner);
  ~TzqScreenTipWindow() override;

  // Builds and calculates the view info; its bounds.
  TRect CalcHintRect(Integer MaxWidth, const String& AHint, void* AData) override;
  // Shows the window at (X, Y); AMaxWidth 0 means the screen's width.
  void ShowHint(Integer X, Integer Y, const String& ACaption, const String& AHint, Integer AMaxWidth) override;

  // A tip forced by the style's explicit calls, nil otherwise.
  TzqScreenTip* ScreenTip() const { return FScreenTip; }
  void SetScreenTip(TzqScreenTip* Value) { FScreenTip = Value; }
  TzqCustomHintViewInfo* ViewInfo() const { return FViewInfo.get(); }

 protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void FitToDesktop(TRect& R) override;
  void ApplyWindowRegion() override;
  bool UsesWindowRegion() override { return true; }

 private:
  TzqCustomHintViewInfo* CreateViewInfo(const String& AHint);

  Integer FRegionOffset = 1;
  TzqScreenTip* FScreenTip = nullptr;
  std::unique_ptr<TzqCustomHintViewInfo> FViewInfo;
};

// An object that supplies its own screen tip when it is hinted (bar item
// controls, the bar manager).
class IzqScreenTipProvider {
 public:
  virtual ~IzqScreenTipProvider() = default;
  virtual TBasicAction* GetAction() = 0;
  virtual TzqScreenTip* GetScreenTip() = 0;
  // The shortcut text to show, already formatted.
  virtual void GetShortCut(String& AShortCut) = 0;
};

namespace zqScreenTip {

// The colour of every band font that the user has not set.
constexpr TColor DefaultBandTextColor = 0x4C4C4C;

// Enters the unit in the runtime's unit order: its start-up registers the
// screen-tip classes for streaming.
void RegisterUnit();

}  // namespace zqScreenTip
