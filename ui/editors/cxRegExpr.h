#pragma once
// The regular-expression language of input masks: the lexer and parser that
// turn a mask into a tree of alternatives, items and quantifiers, and the
// nondeterministic automaton that a mask editor steps one typed character at
// a time (accepting, final, still extendable, forced characters).

#include <memory>
#include <vector>

#include "core/Events.h"
#include "ui/editors/cxEdit.h"

class TStream;
class TStringStream;
class TcxRegExpr;
class TcxRegExprStates;

// ---------------------------------------------------------------- lexems

enum TcxRegExprLexemCode {
  relcSymbol,
  relcSpecial,
  relcInteger,
  relcAll,
  relcId,
  relcNotId,
  relcDigit,
  relcNotDigit,
  relcSpace,
  relcNotSpace,
  relcReference,
  relcDateSeparator,
  relcTimeSeparator,
};

struct TcxLexem {
  Integer Char = 0;  // column of the first character, from 1 within its line
  TcxRegExprLexemCode Code = relcSymbol;
  Integer Line = 0;  // from 1
  String Value;
};

class TcxLexems : public TObject {
 public:
  void Add(const TcxLexem& lexem) { FLexems.push_back(lexem); }
  void Clear() { FLexems.clear(); }
  Integer Count() const { return static_cast<Integer>(FLexems.size()); }
  const TcxLexem& GetItems(Integer index) const;

 private:
  std::vector<TcxLexem> FLexems;
};

// ---------------------------------------------------------------- errors

class TcxRegExprError : public TObject {
 public:
  TcxRegExprError(Integer line, Integer chr, const String& message) : FChar(chr), FLine(line), FMessage(message) {}
  std::unique_ptr<TcxRegExprError> Clone() const;
  // "Line<n>, Char<m>: message"; the position parts only where known.
  String FullMessage() const;

  Integer Char() const { return FChar; }
  Integer Line() const { return FLine; }
  const String& Message() const { return FMessage; }

 private:
  Integer FChar;
  Integer FLine;
  String FMessage;
};

class TcxRegExprErrors : public TObject {
 public:
  void Add(std::unique_ptr<TcxRegExprError> error) { FErrors.push_back(std::move(error)); }
  void Clear() { FErrors.clear(); }
  std::unique_ptr<TcxRegExprErrors> Clone() const;
  Integer Count() const { return static_cast<Integer>(FErrors.size()); }
  const TcxRegExprError* GetItems(Integer index) const;

 private:
  std::vector<std::unique_ptr<TcxRegExprError>> FErrors;
};

// Raised with every error of a failed compilation. The exception keeps its own
// copy of the list, so it stays readable after the expression is compiled
// again or freed.
class EcxRegExprError : public EcxEditError {
  QV_CLASS(EcxRegExprError, EcxEditError)
 public:
  explicit EcxRegExprError(const TcxRegExprErrors& errors);
  EcxRegExprError(const EcxRegExprError&) = default;
  const TcxRegExprErrors* Errors() const { return FErrors.get(); }

 private:
  // A copy of the expression's list: the exception may outlive the
  // expression that raised it, and a recompilation clears that list.
  std::shared_ptr<const TcxRegExprErrors> FErrors;
};

// ---------------------------------------------------------------- character tests

class TcxRegExprItem : public TObject {
 public:
  // True when the test accepts the token; a case-insensitive literal may
  // replace the token by its own character.
  virtual bool Check(Char& token, bool caseInsensitive) = 0;
  virtual std::unique_ptr<TcxRegExprItem> Clone() const = 0;
};

class TcxRegExprSymbol : public TcxRegExprItem {
 public:
  explicit TcxRegExprSymbol(Char value) : FValue(value) {}
  bool Check(Char& token, bool caseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
  Char Value() const { return FValue; }

 private:
  Char FValue;
};

// The separators are read from the format settings at every test, so a
// change of the regional settings applies to compiled masks at once.
class TcxRegExprDateSeparator : public TcxRegExprItem {
 public:
  bool Check(Char& token, bool caseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
  Char Value() const;
};

class TcxRegExprTimeSeparator : public TcxRegExprItem {
 public:
  bool Check(Char& token, bool caseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
  Char Value() const;
};

// Compares codes only: a range never folds case.
class TcxRegExprSubrange : public TcxRegExprItem {
 public:
  TcxRegExprSubrange(Char startValue, Char finishValue) : FStartValue(startValue), FFinishValue(finishValue) {}
  bool Check(Char& token, bool caseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;

 private:
  Char FStartValue;
  Char FFinishValue;
};

class TcxRegExprEnumeration : public TcxRegExprItem {
 public:
  explicit TcxRegExprEnumeration(bool inverse) : FInverse(inverse) {}
  bool Inverse() const { return FInverse; }

 protected:
  bool FInverse;
};

class TcxRegExprUserEnumeration : public TcxRegExprEnumeration {
 public:
  explicit TcxRegExprUserEnumeration(bool inverse) : TcxRegExprEnumeration(inverse) {}
  void Add(std::unique_ptr<TcxRegExprItem> item) { FItems.push_back(std::move(item)); }
  bool Check(Char& token, bool caseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;

 private:
  std::vector<std::unique_ptr<TcxRegExprItem>> FItems;
};

class TcxRegExprDigit : public TcxRegExprEnumeration {
 public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  bool Check(Char& token, bool caseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
};

class TcxRegExprIdLetter : public TcxRegExprEnumeration {
 public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  bool Check(Char& token, bool caseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
};

class TcxRegExprSpace : public TcxRegExprEnumeration {
 public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  bool Check(Char& token, bool caseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
};

class TcxRegExprAll : public TcxRegExprItem {
 public:
  bool Check(Char& token, bool caseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
};

// ---------------------------------------------------------------- states

class TcxRegExprState : public TObject {
 public:
  TcxRegExprState();
  ~TcxRegExprState() override;

  // The states reached from this one by the token (itself for a simple state
  // whose test accepts it).
  virtual std::unique_ptr<TcxRegExprStates> Check(Char& token, bool caseInsensitive);
  virtual std::unique_ptr<TcxRegExprState> Clone() const = 0;
  // The simple states this state stands for: itself, or for a pass-through
  // state whatever its connections stand for.
  virtual std::unique_ptr<TcxRegExprStates> GetSelf();
  virtual bool IsPassThrough() const { return false; }

  void Add(TcxRegExprState* state);
  void Add(std::unique_ptr<TcxRegExprStates> states);
  // The union of Check over the connections.
  std::unique_ptr<TcxRegExprStates> Next(Char& token, bool caseInsensitive);
  // The union of GetSelf over the connections.
  std::unique_ptr<TcxRegExprStates> GetAllNextStates();
  const TcxRegExprStates& States() const { return *FStates; }

  // Scratch mark of the set operations: equal to the running operation's
  // stamp once the state has been met by it.
  mutable UInt64 FMark = 0;

 protected:
  std::unique_ptr<TcxRegExprStates> FStates;
};

class TcxRegExprSimpleState : public TcxRegExprState {
 public:
  // The start state has no test.
  explicit TcxRegExprSimpleState(std::unique_ptr<TcxRegExprItem> value = nullptr);
  ~TcxRegExprSimpleState() override;
  std::unique_ptr<TcxRegExprStates> Check(Char& token, bool caseInsensitive) override;
  std::unique_ptr<TcxRegExprState> Clone() const override;
  bool IsFinal() const { return FIsFinal; }
  void SetFinal() { FIsFinal = true; }
  TcxRegExprItem* Value() const { return FValue.get(); }
  // True when the test accepts the token (the token may take a literal's case).
  bool Accepts(Char& token, bool caseInsensitive) const;

 private:
  bool FIsFinal = false;
  std::unique_ptr<TcxRegExprItem> FValue;
};

// The entry and exit of a group: passes through to its connections.
class TcxRegExprBlockState : public TcxRegExprState {
 public:
  std::unique_ptr<TcxRegExprStates> Check(Char& token, bool caseInsensitive) override;
  std::unique_ptr<TcxRegExprState> Clone() const override;
  std::unique_ptr<TcxRegExprStates> GetSelf() override;
  bool IsPassThrough() const override { return true; }
};

// An ordered set of states; each state appears once, where it was first added.
class TcxRegExprStates : public TObject {
 public:
  void Add(TcxRegExprState* state);
  void Add(std::unique_ptr<TcxRegExprStates> states);
  void Clear() { FStates.clear(); }
  Integer Count() const { return static_cast<Integer>(FStates.size()); }
  TcxRegExprState* GetState(Integer index) const { return FStates[static_cast<size_t>(index)]; }
  std::unique_ptr<TcxRegExprStates> Next(Char& token, bool caseInsensitive) const;
  std::unique_ptr<TcxRegExprStates> GetAllNextStates() const;
  bool IsFinal() const;
  // True when the set is not empty and every member tests for one and the same
  // literal or separator character, which is returned.
  bool Equ(Char& symbol) const;
  // Takes over a list of states known to be distinct.
  void AssignDistinct(std::vector<TcxRegExprState*>&& states) { FStates = std::move(states); }

 private:
  friend class TcxRegExprState;
  std::vector<TcxRegExprState*> FStates;
};

// ---------------------------------------------------------------- parse tree

class TcxRegExprQuantifier : public TObject {
 public:
  virtual bool CanMissing() const = 0;
  virtual bool CanRepeat() const = 0;
  virtual std::unique_ptr<TcxRegExprQuantifier> Clone() const = 0;
  virtual String Print() const = 0;
};

class TcxRegExprSimpleQuantifier : public TcxRegExprQuantifier {
 public:
  bool CanMissing() const override { return false; }
  bool CanRepeat() const override { return false; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  String Print() const override { return String(); }
};

class TcxRegExprQuestionQuantifier : public TcxRegExprQuantifier {
 public:
  bool CanMissing() const override { return true; }
  bool CanRepeat() const override { return false; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  String Print() const override { return u"?"; }
};

class TcxRegExprStarQuantifier : public TcxRegExprQuantifier {
 public:
  bool CanMissing() const override { return true; }
  bool CanRepeat() const override { return true; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  String Print() const override { return u"*"; }
};

class TcxRegExprPlusQuantifier : public TcxRegExprQuantifier {
 public:
  bool CanMissing() const override { return false; }
  bool CanRepeat() const override { return true; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  String Print() const override { return u"+"; }
};

class TcxRegExprParserAlts;

class TcxRegExprParserItem : public TObject {
 public:
  TcxRegExprParserItem();
  ~TcxRegExprParserItem() override;
  virtual bool CanEmpty() const = 0;
  virtual std::unique_ptr<TcxRegExprParserItem> Clone() const = 0;
  String Print() const;
  // Appends the dump, so that deep trees are not copied once per level.
  virtual void PrintTo(String& out) const = 0;
  virtual void SetFinal() = 0;

  bool CanMissing() const { return FQuantifier->CanMissing(); }
  bool CanRepeat() const { return FQuantifier->CanRepeat(); }
  bool NotQuantifier() const;
  // Replaces the quantifier; nil is ignored.
  void SetQuantifier(std::unique_ptr<TcxRegExprQuantifier> quantifier);
  const TcxRegExprQuantifier& Quantifier() const { return *FQuantifier; }

  // The state a connection into the item goes to, and the one it leaves from.
  virtual TcxRegExprState* EntryState() const = 0;
  virtual TcxRegExprState* ExitState() const = 0;

  // Nesting depth and number of items of the finished subtree, which the
  // parser keeps within limits so that no walk over the tree runs out of stack.
  Integer TreeDepth() const;
  Integer TreeSize() const;

 protected:
  std::unique_ptr<TcxRegExprQuantifier> FQuantifier;
  mutable Integer FTreeDepth = -1;
  mutable Integer FTreeSize = -1;
};

class TcxRegExprParserSimpleItem : public TcxRegExprParserItem {
 public:
  explicit TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprItem> test);
  explicit TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprSimpleState> state);
  ~TcxRegExprParserSimpleItem() override;
  bool CanEmpty() const override { return CanMissing(); }
  std::unique_ptr<TcxRegExprParserItem> Clone() const override;
  void PrintTo(String& out) const override;
  void SetFinal() override;
  TcxRegExprSimpleState* State() const { return FState.get(); }
  TcxRegExprState* EntryState() const override { return FState.get(); }
  TcxRegExprState* ExitState() const override { return FState.get(); }

 private:
  std::unique_ptr<TcxRegExprSimpleState> FState;
};

class TcxRegExprParserAlt : public TObject {
 public:
  TcxRegExprParserAlt();
  ~TcxRegExprParserAlt() override;
  void Add(std::unique_ptr<TcxRegExprParserItem> item) { FItems.push_back(std::move(item)); }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TcxRegExprParserItem* FirstItem() const { return FItems.empty() ? nullptr : FItems.front().get(); }
  TcxRegExprParserItem* GetItem(Integer index) const { return FItems[static_cast<size_t>(index)].get(); }
  TcxRegExprParserItem* LastItem() const { return FItems.empty() ? nullptr : FItems.back().get(); }
  // Frees the last item and puts the new one in its place.
  void SetLastItem(std::unique_ptr<TcxRegExprParserItem> item);
  // Takes the last item out of the alternative.
  std::unique_ptr<TcxRegExprParserItem> ExtractLastItem();
  bool CanEmpty() const;
  bool CanMissing() const;
  std::unique_ptr<TcxRegExprParserAlt> Clone() const;

 private:
  std::vector<std::unique_ptr<TcxRegExprParserItem>> FItems;
};

class TcxRegExprParserAlts : public TObject {
 public:
  TcxRegExprParserAlts();
  ~TcxRegExprParserAlts() override;
  void Add(std::unique_ptr<TcxRegExprParserAlt> alt) { FAlts.push_back(std::move(alt)); }
  TcxRegExprParserAlt* AddAlt();
  Integer Count() const { return static_cast<Integer>(FAlts.size()); }
  TcxRegExprParserAlt* GetAlt(Integer index) const { return FAlts[static_cast<size_t>(index)].get(); }
  TcxRegExprParserAlt* LastAlt() const { return FAlts.empty() ? nullptr : FAlts.back().get(); }
  bool CanEmpty() const;
  std::unique_ptr<TcxRegExprParserAlts> Clone() const;
  String Print() const;
  void PrintTo(String& out) const;

 private:
  friend class TcxRegExprParserBlockItem;
  std::vector<std::unique_ptr<TcxRegExprParserAlt>> FAlts;
};

class TcxRegExprParserBlockItem : public TcxRegExprParserItem {
 public:
  TcxRegExprParserBlockItem();
  ~TcxRegExprParserBlockItem() override;
  bool CanEmpty() const override;
  std::unique_ptr<TcxRegExprParserItem> Clone() const override;
  void PrintTo(String& out) const override;
  void SetFinal() override;
  TcxRegExprParserAlt* AddAlt() { return FAlts->AddAlt(); }
  // Takes over the alternatives of the list.
  void AddAlts(std::unique_ptr<TcxRegExprParserAlts> alts);
  TcxRegExprParserAlts* Alts() const { return FAlts.get(); }
  TcxRegExprBlockState* StartState() const { return FStartState.get(); }
  TcxRegExprBlockState* FinishState() const { return FFinishState.get(); }
  TcxRegExprState* EntryState() const override { return FStartState.get(); }
  TcxRegExprState* ExitState() const override { return FFinishState.get(); }

 private:
  std::unique_ptr<TcxRegExprParserAlts> FAlts;
  std::unique_ptr<TcxRegExprBlockState> FFinishState;
  std::unique_ptr<TcxRegExprBlockState> FStartState;
};

// ---------------------------------------------------------------- automaton

class TcxRegExprAutomat : public TObject {
 public:
  // Takes over the connected tree.
  TcxRegExprAutomat(std::unique_ptr<TcxRegExprParserAlts> expr, TcxRegExpr* owner);
  ~TcxRegExprAutomat() override;

  bool IsFinal() const;
  bool IsStart() const;
  bool Next(Char& token, bool caseInsensitive);
  bool Prev();
  void Reset();
  // Consumes the characters the mask forces after the current set.
  void Update();
  // Gives back the forced characters consumed last.
  void ReUpdate();
  String Print() const;

  std::unique_ptr<TcxRegExprStates> PeekNextStates() const;
  const TcxRegExprStates& CurrentStates() const { return *FCurrentStates; }
  Integer HistoryCount() const { return static_cast<Integer>(FHistory.size()); }
  TcxRegExprSimpleState* StartState() const { return FStartState.get(); }

 private:
  // Moves the current set onto the history and makes the given one current.
  void PushHistory(std::unique_ptr<TcxRegExprStates> next);
  std::unique_ptr<TcxRegExprStates> PopHistory();

  std::unique_ptr<TcxRegExprStates> FCurrentStates;
  std::unique_ptr<TcxRegExprParserAlts> FExpr;
  std::vector<std::unique_ptr<TcxRegExprStates>> FHistory;
  TcxRegExpr* FOwner;
  std::unique_ptr<TcxRegExprSimpleState> FStartState;
};

// ---------------------------------------------------------------- the expression

using TcxSymbolDeleteEvent = TClosure<void()>;
using TcxSymbolUpdateEvent = TClosure<void(Char)>;

class TcxRegExpr : public TObject {
  QV_CLASS(TcxRegExpr, TObject)
 public:
  TcxRegExpr();
  ~TcxRegExpr() override;

  // Compiles the mask text held in the stream (UTF-8); raises EcxRegExprError
  // with every error found.
  void Compile(TStream* stream);
  bool IsCompiled() const { return FCompiled; }
  String Print() const;

  bool IsFinal() const;
  bool IsStart() const;
  bool Next(Char& token);
  String NextEx(const String& text);
  bool Prev();
  void Reset();

  bool CaseInsensitive() const { return FCaseInsensitive; }
  void SetCaseInsensitive(bool value) { FCaseInsensitive = value; }
  // The mask stream once compiled, nil before.
  TStringStream* Stream() const;
  bool UpdateOn() const { return FUpdateOn; }
  void SetUpdateOn(bool value);
  TcxSymbolDeleteEvent OnSymbolDelete;
  TcxSymbolUpdateEvent OnSymbolUpdate;

  // The errors of the last compilation.
  const TcxRegExprErrors& Errors() const { return *FErrors; }
  // The automaton of a compiled expression, nil before.
  const TcxRegExprAutomat* Automat() const { return FAutomat.get(); }

 private:
  friend class TcxRegExprAutomat;
  class TParser;

  void FireSymbolDelete();
  void FireSymbolUpdate(Char symbol);
  void RequireCompiled() const;
  void ResetCompilation();
  void RaiseErrors();
  void AddError(Integer line, Integer chr, const String& message);

  // Lexer.
  bool IsStreamBlank() const;
  bool AtEnd() const;
  Char ReadChar();
  Char PeekChar() const;
  void AddLexem(TcxRegExprLexemCode code, const String& value, Integer line, Integer chr);
  void ScanMask();
  void ScanQuoted();
  void ScanCharClass();
  void ScanEscape(Integer line, Integer chr);
  void ScanHexCode(Integer line, Integer chr);
  void ScanBounds();
  void ScanInteger(Char first, Integer line, Integer chr);

  std::unique_ptr<TcxRegExprAutomat> FAutomat;
  std::vector<TcxRegExprParserBlockItem*> FBlocks;
  Integer FChar = 0;
  bool FCaseInsensitive = false;
  bool FCompiled = false;
  std::unique_ptr<TcxRegExprErrors> FErrors;
  bool FFirstExpr = true;
  Integer FIndex = 0;
  Integer FLexemIndex = 0;
  std::unique_ptr<TcxLexems> FLexems;
  Integer FLine = 1;
  std::unique_ptr<TStringStream> FStream;
  bool FUpdateOn = false;
  String FText;  // the mask text decoded from the stream
};
