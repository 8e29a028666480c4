/*
 * Declares a compiled mask and the edit mode that drives it. The mask owns a row of polymorphic
 * items: a literal compares one character, while the data items share one Check with case
 * conversion and differ only in what they accept. The mode owns a single mask, compiles each new
 * mask string into it, and asks it about the position at the caret on every key. Text and items
 * share their indexes, so edited text has to stay in the mask's layout.
 */
#pragma once
// The positional input mask: one item per text position, literals held in
// place and data positions that accept a class of characters, and the mask
// editor mode that keeps the caret on one position at a time.

#include <memory>
#include <vector>

#include "core/Types.h"
#include "ui/editors/cxMaskEdit.h"

// ccUserCase leaves characters as typed and is what parsing starts with.
enum TcxCaseControl { ccUpperCase, ccLowerCase, ccUserCase };

class TcxStandardMaskCustomItem : public TObject {
  QV_CLASS(TcxStandardMaskCustomItem, TObject)
 public:
  // Whether the position takes the character; data positions convert its case.
  virtual bool Check(Char& AChar) = 0;
};

class TcxStandardMaskLiteralItem : public TcxStandardMaskCustomItem {
  QV_CLASS(TcxStandardMaskLiteralItem, TcxStandardMaskCustomItem)
 public:
  explicit TcxStandardMaskLiteralItem(Char ALiteral) : FLiteral(ALiteral) {}
  bool Check(Char& AChar) override { return AChar == FLiteral; }
  Char Literal() const { return FLiteral; }

 private:
  Char FLiteral;
};

class TcxStandardMaskManyItem : public TcxStandardMaskCustomItem {
  QV_CLASS(TcxStandardMaskManyItem, TcxStandardMaskCustomItem)
 public:
  TcxStandardMaskManyItem(TcxCaseControl ACaseControl, bool AOptional)
      : FCaseControl(ACaseControl), FOptional(AOptional) {}
  bool Check(Char& AChar) override;
  void ApplyCaseControl(Char& AChar) const;
  TcxCaseControl CaseControl() const { return FCaseControl; }
  bool Optional() const { return FOptional; }

 protected:
  // Sees the character before case conversion, so an override must take both cases where letters
  // are allowed.
  virtual bool Accepts(Char AChar) const = 0;

 private:
  TcxCaseControl FCaseControl;
  // Layout and IsValid treat optional and required positions alike; only IsFullValid reads this.
  bool FOptional;
};

class TcxStandardMaskAlphaItem : public TcxStandardMaskManyItem {
  QV_CLASS(TcxStandardMaskAlphaItem, TcxStandardMaskManyItem)
 public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

 protected:
  bool Accepts(Char AChar) const override;
};

class TcxStandardMaskAlphaNumericItem : public TcxStandardMaskManyItem {
  QV_CLASS(TcxStandardMaskAlphaNumericItem, TcxStandardMaskManyItem)
 public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

 protected:
  bool Accepts(Char AChar) const override;
};

class TcxStandardMaskASCIIItem : public TcxStandardMaskManyItem {
  QV_CLASS(TcxStandardMaskASCIIItem, TcxStandardMaskManyItem)
 public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

 protected:
  // Takes any character, not just the ASCII range, and so also the blank and the space, which
  // Format then writes as typed.
  bool Accepts(Char) const override { return true; }
};

class TcxStandardMaskNumericItem : public TcxStandardMaskManyItem {
  QV_CLASS(TcxStandardMaskNumericItem, TcxStandardMaskManyItem)
 public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

 protected:
  bool Accepts(Char AChar) const override;
};

// Each position is checked by itself, so a sign passes anywhere: "##" takes "1+" as well as "+1".
class TcxStandardMaskNumericSymbolItem : public TcxStandardMaskManyItem {
  QV_CLASS(TcxStandardMaskNumericSymbolItem, TcxStandardMaskManyItem)
 public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

 protected:
  bool Accepts(Char AChar) const override;
};

// A compiled positional mask.
class TcxStandardMask : public TObject {
  QV_CLASS(TcxStandardMask, TObject)
 public:
  TcxStandardMask() = default;
  ~TcxStandardMask() override = default;

  // Never fails: an unknown mask character is a literal.
  void Compile(const String& AMask);
  // Fits a text into the mask layout.
  void Format(String& AText, bool AChangeCharCase = true, bool AMatchForBlanksAndLiterals = true);
  // A laid-out text as edit value: blanks become spaces, literals stay only when saved.
  void Format2(String& AText);
  // Lets unfinished text pass, and rewrites accepted characters in the mask's case even when a
  // later one fails.
  bool IsValid(String& AText);
  // Needs exactly one character for each item; AText may come back with its case converted.
  bool IsFullValid(String& AText);

  Char Blank() const { return FBlank; }
  Integer Count() const { return Integer(FItems.size()); }
  String EmptyString();
  String FullEmptyString();
  // The mask keeps ownership, and the pointer is dead after the next Compile, which clears the
  // items. The index must lie between 0 and Count() - 1.
  TcxStandardMaskCustomItem* GetItems(Integer AIndex) const { return FItems[size_t(AIndex)].get(); }
  bool IsLiteral(Integer AIndex) const;
  bool Leading() const { return FLeading; }
  // The string given to Compile in full, with its leading flag and ending still in place.
  const String& Mask() const { return FMask; }
  bool SaveLiteralCharacters() const { return FSaveLiteralCharacters; }

 private:
  void ClearMask();
  void ReadLeadingFlag(String& AMask);
  void ParseMask(const String& AMask);
  bool TryFitAt(Integer APosition, Char AChar, bool AChangeCharCase, bool AMatchForBlanksAndLiterals, String& AResult);

  Char FBlank = u'_';
  // Item i describes character i of a laid-out text; markers such as case switches and the
  // backslash leave no item.
  std::vector<std::unique_ptr<TcxStandardMaskCustomItem>> FItems;
  bool FLeading = false;
  bool FSaveLiteralCharacters = true;
  String FMask;
};

// The mask editor's mode for a positional mask.
class TcxMaskEditStandardMode : public TcxMaskEditCustomMode {
  QV_CLASS(TcxMaskEditStandardMode, TcxMaskEditCustomMode)
 public:
  TcxMaskEditStandardMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);
  static TcxMaskEditCustomMode* New(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties) {
    // The caller receives a raw pointer and owns the new mode.
    return new TcxMaskEditStandardMode(AEdit, AProperties);
  }

  // The factory's address stands for the mode's class, so New must keep a signature that fits
  // TcxMaskEditCustomModeClass.
  TcxMaskEditCustomModeClass GetModeClass() override { return &New; }
  void AfterPasteFromClipboard() override;
  void Compile(const String& AMask) override;
  String GetEmptyString() override;
  String GetFormattedText(const String& AText, bool AMatchForBlanksAndLiterals = true) override;
  void GotoEnd() override {}
  bool IsCursorBegin() override;
  bool IsCursorEnd() override;
  bool IsFullValidText(const String& AText) override;
  void LMouseDown() override;
  void PrePasteFromClipboard() override;
  bool PressBackSpace() override;
  bool PressDelete() override;
  bool PressEnd() override;
  bool PressHome() override;
  bool PressLeft() override;
  bool PressRight() override;
  bool PressSymbol(Char& ASymbol) override;
  void SetText(const String& AText) override;
  void SynchronizeEditValue() override;
  void UpdateEditValue() override;
  String GetUpdatedText(const String& AText, bool AMatchForBlanksAndLiterals = true) override;

  // The character a cleared data position gets (1-based position); #0 keeps it.
  virtual Char GetClearChar(Integer APosition);

  TcxStandardMask* Mask() const { return FMask.get(); }

 private:
  String Text();
  Integer SelStart();
  Integer SelLength();
  void SetCaret(Integer APosition);
  void PutText(const String& AText, Integer ACaret);
  void SelectOne();

  std::unique_ptr<TcxStandardMask> FMask;
  // Set before a paste and read after it, so the two paste handlers must run as a pair.
  Integer FSelStart = 0;
};
