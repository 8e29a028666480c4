/*
 * Compiles an input mask, written as a small regular expression, and then follows typed text
 * through it one character at a time. Compile scans the mask into lexems, a recursive-descent
 * parser builds a tree from them, ConnectAlts links the states in that tree, and the automaton
 * keeps the set of states reached so far with a history for stepping back. Mistakes in the mask
 * are collected and thrown together. The tree owns the states it was built from and the state sets
 * only point into it, so it has to live as long as the automaton that uses them.
 */
#include "ui/editors/cxRegExpr.h"

#include <algorithm>
#include <atomic>

#include "core/Format.h"
#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "ui/editors/cxEditConsts.h"

QV_CLASS_IMPL(EcxRegExprError, EcxEditError)
QV_CLASS_IMPL(TcxRegExpr, TObject)

using namespace cxEditConsts;

namespace {

// Limits that keep every walk over the tree (cloning, connecting, printing,
// freeing) well inside the stack, and the tree itself inside memory.
constexpr Integer kMaxGroupNesting = 100;
// A simple item has depth 0 and a group is one deeper than its deepest item. The lexer limits the
// groups written in the mask to 100, but stacked quantifiers, bounds and back-references create
// groups too, and no item they build may go deeper than this.
constexpr Integer kMaxTreeDepth = 1000;
// Compared where a back-reference or a bound is about to add copies. Groups count as items as
// well.
constexpr Int64 kMaxItems = 100000;
// The items that counted repeats and back-references may copy in one mask.
// Each copy of a repeating item is a state the automaton steps through when
// it completes or steps back, so the work grows with the square of the
// copies: beyond this a mask is refused as too large.
constexpr Int64 kMaxCopiedItems = 1000;
// For one alternative of n optional items CountConnections gives n(n+3)/2 + 1, so 1412 of them
// (998991) pass and 1413 (1000405) are refused.
constexpr Int64 kMaxConnections = 1000000;

// These characters are skipped between the elements of a mask and are also what \s matches, so a
// change here alters both. Character 0 counts as blank.
bool IsMaskSpace(Char c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
bool IsDigitChar(Char c) { return c >= u'0' && c <= u'9'; }
// Gives -1 for a character that is no hex digit, which ScanHexCode turns into an error.
Integer HexValue(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

String Msg(const TResStringRec& s) { return ResolveString(s); }
String Msg(const TResStringRec& s, const String& arg) { return Format(ResolveString(s), {arg}); }

// States test one character at a time, so a character whose upper case is longer than one
// character is returned unchanged.
Char UpperChar(Char c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? Char(c - 32) : c;
  const String u = AnsiUpperCase(String(1, c));
  return u.size() == 1 ? u[0] : c;
}

const String kCrLf = u"\r\n";

// The last stamp handed out. Visited marks are stored in the states themselves and are not cleared
// after a walk, so each walk has to take a new stamp; with a reused one, states would look visited
// and drop out of the result.
std::atomic<UInt64> gStamp{0};

// Collects into `out`, depth first in connection order, the simple states the
// connections of `from` lead to, walking through pass-through states. With a
// token only states whose test accepts it are taken. Every state is met once
// per stamp, which removes duplicates (keeping the first) and keeps the walk
// linear however the pass-through states share their connections.
using TWalkStack = std::vector<std::pair<const TcxRegExprState*, Integer>>;

// The stack holds a state and the index of its next connection, so long chains of pass-through
// states use no call stack. The starting state is not marked, which lets a repeating item that
// connects to itself turn up as its own successor.
void Collect(const TcxRegExprState* from, UInt64 stamp, Char* token, bool caseInsensitive,
             std::vector<TcxRegExprState*>& out, TWalkStack& stack) {
  stack.emplace_back(from, 0);
  while (!stack.empty()) {
    const TcxRegExprState* s = stack.back().first;
    const Integer i = stack.back().second;
    const TcxRegExprStates& conns = s->States();
    if (i >= conns.Count()) {
      stack.pop_back();
      continue;
    }
    // Stored before anything is pushed, so that the walk resumes at the next connection once the
    // pushed state is finished.
    stack.back().second = i + 1;
    TcxRegExprState* t = conns.GetState(i);
    if (t->FMark == stamp) continue;
    // Marked before the test, so a state that refuses the token is not asked a second time through
    // another path.
    t->FMark = stamp;
    if (t->IsPassThrough()) {
      stack.emplace_back(t, 0);
    } else if (!token || static_cast<TcxRegExprSimpleState*>(t)->Accepts(*token, caseInsensitive)) {
      out.push_back(t);
    }
  }
}

// The states are distinct already.
std::unique_ptr<TcxRegExprStates> MakeSet(std::vector<TcxRegExprState*>& states) {
  auto set = std::make_unique<TcxRegExprStates>();
  // Moves the list out of the caller's vector and skips the search for duplicates that Add would
  // make.
  set->AssignDistinct(std::move(states));
  return set;
}

// One stamp covers all the members, so a state that several of them lead to is collected once. The
// token is shared too: if an accepting state changes its case, the later states test the changed
// character.
std::unique_ptr<TcxRegExprStates> CollectSet(const TcxRegExprState* const* members, Integer count, Char* token,
                                             bool caseInsensitive) {
  const UInt64 stamp = ++gStamp;
  std::vector<TcxRegExprState*> out;
  TWalkStack stack;
  for (Integer i = 0; i < count; ++i) Collect(members[i], stamp, token, caseInsensitive, out, stack);
  return MakeSet(out);
}

}  // namespace

// ---------------------------------------------------------------- lexems, errors

const TcxLexem& TcxLexems::GetItems(Integer index) const { return FLexems.at(static_cast<size_t>(index)); }

std::unique_ptr<TcxRegExprError> TcxRegExprError::Clone() const {
  return std::make_unique<TcxRegExprError>(FLine, FChar, FMessage);
}

String TcxRegExprError::FullMessage() const {
  String r;
  if (FLine > 0) {
    r = Msg(scxRegExprLine) + IntToStr(FLine);
    if (FChar > 0) r += u", " + Msg(scxRegExprChar) + IntToStr(FChar);
    r += u": ";
  }
  return r + FMessage;
}

std::unique_ptr<TcxRegExprErrors> TcxRegExprErrors::Clone() const {
  auto r = std::make_unique<TcxRegExprErrors>();
  for (const auto& e : FErrors) r->Add(e->Clone());
  return r;
}

const TcxRegExprError* TcxRegExprErrors::GetItems(Integer index) const {
  return FErrors.at(static_cast<size_t>(index)).get();
}

// Takes a copy, because the compiler clears its own list at the next Compile while the exception
// may still be held.
EcxRegExprError::EcxRegExprError(const TcxRegExprErrors& errors) : FErrors(errors.Clone()) {}

// ---------------------------------------------------------------- character tests

bool TcxRegExprSymbol::Check(Char& token, bool caseInsensitive) {
  // An exact match leaves the token alone. A match that differs in case gives the token the case
  // of the mask, so with A in the mask a typed a comes back to the caller as A.
  if (token == FValue) return true;
  if (caseInsensitive && UpperChar(token) == UpperChar(FValue)) {
    token = FValue;
    return true;
  }
  return false;
}
std::unique_ptr<TcxRegExprItem> TcxRegExprSymbol::Clone() const { return std::make_unique<TcxRegExprSymbol>(FValue); }

// Read from the format settings at each call, so a mask that is already compiled follows a later
// change of the separator.
Char TcxRegExprDateSeparator::Value() const { return FormatSettings().DateSeparator; }
bool TcxRegExprDateSeparator::Check(Char& token, bool) { return token == Value(); }
std::unique_ptr<TcxRegExprItem> TcxRegExprDateSeparator::Clone() const {
  return std::make_unique<TcxRegExprDateSeparator>();
}

Char TcxRegExprTimeSeparator::Value() const { return FormatSettings().TimeSeparator; }
bool TcxRegExprTimeSeparator::Check(Char& token, bool) { return token == Value(); }
std::unique_ptr<TcxRegExprItem> TcxRegExprTimeSeparator::Clone() const {
  return std::make_unique<TcxRegExprTimeSeparator>();
}

// Both ends belong to the range. The case flag is ignored, so the range a-c refuses B whatever the
// setting.
bool TcxRegExprSubrange::Check(Char& token, bool) { return FStartValue <= token && token <= FFinishValue; }
std::unique_ptr<TcxRegExprItem> TcxRegExprSubrange::Clone() const {
  return std::make_unique<TcxRegExprSubrange>(FStartValue, FFinishValue);
}

bool TcxRegExprUserEnumeration::Check(Char& token, bool caseInsensitive) {
  // A member of a negated class that matches refuses the token, so it must
  // not hand its case to it.
  Char t = token;
  bool any = false;
  // The first member that matches ends the search, so it alone decides the case that is passed on.
  for (auto& item : FItems) {
    if (item->Check(t, caseInsensitive)) {
      any = true;
      break;
    }
  }
  // A negated class accepts exactly when no member matched, and the token then keeps its own case.
  if (FInverse) return !any;
  if (any) token = t;
  return any;
}
std::unique_ptr<TcxRegExprItem> TcxRegExprUserEnumeration::Clone() const {
  auto r = std::make_unique<TcxRegExprUserEnumeration>(FInverse);
  for (const auto& item : FItems) r->Add(item->Clone());
  return r;
}

// Comparing with FInverse flips the answer for the negated form: for 5 the digit test is true, so
// \D computes true != true and refuses it.
bool TcxRegExprDigit::Check(Char& token, bool) { return IsDigitChar(token) != FInverse; }
std::unique_ptr<TcxRegExprItem> TcxRegExprDigit::Clone() const { return std::make_unique<TcxRegExprDigit>(FInverse); }

bool TcxRegExprIdLetter::Check(Char& token, bool) {
  const bool id =
      (token >= u'a' && token <= u'z') || (token >= u'A' && token <= u'Z') || IsDigitChar(token) || token == u'_';
  return id != FInverse;
}
std::unique_ptr<TcxRegExprItem> TcxRegExprIdLetter::Clone() const {
  return std::make_unique<TcxRegExprIdLetter>(FInverse);
}

bool TcxRegExprSpace::Check(Char& token, bool) { return IsMaskSpace(token) != FInverse; }
std::unique_ptr<TcxRegExprItem> TcxRegExprSpace::Clone() const { return std::make_unique<TcxRegExprSpace>(FInverse); }

bool TcxRegExprAll::Check(Char&, bool) { return true; }
std::unique_ptr<TcxRegExprItem> TcxRegExprAll::Clone() const { return std::make_unique<TcxRegExprAll>(); }

// ---------------------------------------------------------------- states

TcxRegExprState::TcxRegExprState() : FStates(std::make_unique<TcxRegExprStates>()) {}
TcxRegExprState::~TcxRegExprState() = default;

// The default answer is an empty set and not null, so a caller can use the result without a check.
std::unique_ptr<TcxRegExprStates> TcxRegExprState::Check(Char&, bool) { return std::make_unique<TcxRegExprStates>(); }

std::unique_ptr<TcxRegExprStates> TcxRegExprState::GetSelf() {
  auto r = std::make_unique<TcxRegExprStates>();
  r->Add(this);
  return r;
}

void TcxRegExprState::Add(TcxRegExprState* state) { FStates->Add(state); }
void TcxRegExprState::Add(std::unique_ptr<TcxRegExprStates> states) { FStates->Add(std::move(states)); }

// Pass-through states are looked through and do not appear in the result, which holds the simple
// states that accept the token. An empty set means that the token is refused.
std::unique_ptr<TcxRegExprStates> TcxRegExprState::Next(Char& token, bool caseInsensitive) {
  const TcxRegExprState* self = this;
  return CollectSet(&self, 1, &token, caseInsensitive);
}

// With no token nothing is tested, so this gives all the simple states one step away, whatever
// character they want.
std::unique_ptr<TcxRegExprStates> TcxRegExprState::GetAllNextStates() {
  const TcxRegExprState* self = this;
  return CollectSet(&self, 1, nullptr, false);
}

TcxRegExprSimpleState::TcxRegExprSimpleState(std::unique_ptr<TcxRegExprItem> value) : FValue(std::move(value)) {}
TcxRegExprSimpleState::~TcxRegExprSimpleState() = default;

bool TcxRegExprSimpleState::Accepts(Char& token, bool caseInsensitive) const {
  // A state may have no test at all, and it then refuses each character.
  return FValue && FValue->Check(token, caseInsensitive);
}

std::unique_ptr<TcxRegExprStates> TcxRegExprSimpleState::Check(Char& token, bool caseInsensitive) {
  auto r = std::make_unique<TcxRegExprStates>();
  if (Accepts(token, caseInsensitive)) r->Add(this);
  return r;
}

std::unique_ptr<TcxRegExprState> TcxRegExprSimpleState::Clone() const {
  // The test and the final flag are copied but the connections are not, so trees have to be cloned
  // before ConnectAlts runs. A clone of a connected state would lead nowhere.
  auto r = std::make_unique<TcxRegExprSimpleState>(FValue ? FValue->Clone() : nullptr);
  r->FIsFinal = FIsFinal;
  return r;
}

std::unique_ptr<TcxRegExprStates> TcxRegExprBlockState::Check(Char& token, bool caseInsensitive) {
  return Next(token, caseInsensitive);
}
std::unique_ptr<TcxRegExprState> TcxRegExprBlockState::Clone() const {
  return std::make_unique<TcxRegExprBlockState>();
}
// A pass-through state takes no character itself, so the simple states behind it stand in for it.
std::unique_ptr<TcxRegExprStates> TcxRegExprBlockState::GetSelf() { return GetAllNextStates(); }

void TcxRegExprStates::Add(TcxRegExprState* state) {
  // Searches the whole list, which suits single additions. The Add for sets marks states instead,
  // so that merging stays linear.
  if (std::find(FStates.begin(), FStates.end(), state) == FStates.end()) FStates.push_back(state);
}

void TcxRegExprStates::Add(std::unique_ptr<TcxRegExprStates> states) {
  if (!states) return;
  // The present states are marked first and each incoming one as it is appended, all under one
  // stamp, so duplicates within the incoming set drop out as well and the order of arrival is
  // kept.
  const UInt64 stamp = ++gStamp;
  for (TcxRegExprState* s : FStates) s->FMark = stamp;
  for (TcxRegExprState* s : states->FStates) {
    if (s->FMark == stamp) continue;
    s->FMark = stamp;
    FStates.push_back(s);
  }
}

std::unique_ptr<TcxRegExprStates> TcxRegExprStates::Next(Char& token, bool caseInsensitive) const {
  return CollectSet(FStates.data(), Count(), &token, caseInsensitive);
}

std::unique_ptr<TcxRegExprStates> TcxRegExprStates::GetAllNextStates() const {
  return CollectSet(FStates.data(), Count(), nullptr, false);
}

bool TcxRegExprStates::IsFinal() const {
  for (TcxRegExprState* s : FStates) {
    // The pass-through test has to come first, as it is what makes the cast valid.
    if (!s->IsPassThrough() && static_cast<TcxRegExprSimpleState*>(s)->IsFinal()) return true;
  }
  return false;
}

bool TcxRegExprStates::Equ(Char& symbol) const {
  // The answer is true when all the states ask for one and the same fixed character, which leaves
  // the user no choice. A symbol 7 beside a \d gives false, because a digit test has no single
  // value. The symbol argument is written only on success, and an empty set is never a match.
  if (FStates.empty()) return false;
  Char first = 0;
  for (size_t i = 0; i < FStates.size(); ++i) {
    if (FStates[i]->IsPassThrough()) return false;
    TcxRegExprItem* test = static_cast<TcxRegExprSimpleState*>(FStates[i])->Value();
    Char c;
    if (auto* sym = dynamic_cast<TcxRegExprSymbol*>(test)) {
      c = sym->Value();
    } else if (auto* ds = dynamic_cast<TcxRegExprDateSeparator*>(test)) {
      c = ds->Value();
    } else if (auto* ts = dynamic_cast<TcxRegExprTimeSeparator*>(test)) {
      c = ts->Value();
    } else {
      return false;
    }
    if (i == 0) {
      first = c;
    } else if (c != first) {
      return false;
    }
  }
  symbol = first;
  return true;
}

// ---------------------------------------------------------------- quantifiers, parse tree

std::unique_ptr<TcxRegExprQuantifier> TcxRegExprSimpleQuantifier::Clone() const {
  return std::make_unique<TcxRegExprSimpleQuantifier>();
}
std::unique_ptr<TcxRegExprQuantifier> TcxRegExprQuestionQuantifier::Clone() const {
  return std::make_unique<TcxRegExprQuestionQuantifier>();
}
std::unique_ptr<TcxRegExprQuantifier> TcxRegExprStarQuantifier::Clone() const {
  return std::make_unique<TcxRegExprStarQuantifier>();
}
std::unique_ptr<TcxRegExprQuantifier> TcxRegExprPlusQuantifier::Clone() const {
  return std::make_unique<TcxRegExprPlusQuantifier>();
}

// The simple quantifier stands for having none. FQuantifier is therefore set from the start, and
// NotQuantifier only has to look at its type.
TcxRegExprParserItem::TcxRegExprParserItem() : FQuantifier(std::make_unique<TcxRegExprSimpleQuantifier>()) {}
TcxRegExprParserItem::~TcxRegExprParserItem() = default;

bool TcxRegExprParserItem::NotQuantifier() const {
  return dynamic_cast<const TcxRegExprSimpleQuantifier*>(FQuantifier.get()) != nullptr;
}

void TcxRegExprParserItem::SetQuantifier(std::unique_ptr<TcxRegExprQuantifier> quantifier) {
  // A null argument keeps the present quantifier, so the pointer cannot be cleared from here.
  if (quantifier) FQuantifier = std::move(quantifier);
}

Integer TcxRegExprParserItem::TreeDepth() const {
  // The result is cached and not worked out again, so ask only for items whose content is
  // finished; MeasureGroup serves groups that are still open. In (a(b)) the inner group has depth
  // 1 and the outer one 2.
  if (FTreeDepth < 0) {
    Integer d = 0;
    if (auto* b = dynamic_cast<const TcxRegExprParserBlockItem*>(this)) {
      for (Integer a = 0; a < b->Alts()->Count(); ++a) {
        const TcxRegExprParserAlt* alt = b->Alts()->GetAlt(a);
        for (Integer i = 0; i < alt->Count(); ++i) d = std::max(d, alt->GetItem(i)->TreeDepth());
      }
      d += 1;
    }
    FTreeDepth = d;
  }
  return FTreeDepth;
}

Integer TcxRegExprParserItem::TreeSize() const {
  if (FTreeSize < 0) {
    // Counts the item itself and all that lies below it: (a(bc)) is 1 + 1 + 3 = 5. The sum is kept
    // in 64 bits and capped at MaxInt, so it does not wrap in the cached Integer.
    Int64 n = 1;
    if (auto* b = dynamic_cast<const TcxRegExprParserBlockItem*>(this)) {
      for (Integer a = 0; a < b->Alts()->Count(); ++a) {
        const TcxRegExprParserAlt* alt = b->Alts()->GetAlt(a);
        for (Integer i = 0; i < alt->Count(); ++i) n += alt->GetItem(i)->TreeSize();
      }
    }
    FTreeSize = static_cast<Integer>(std::min<Int64>(n, MaxInt));
  }
  return FTreeSize;
}

TcxRegExprParserSimpleItem::TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprItem> test)
    : FState(std::make_unique<TcxRegExprSimpleState>(std::move(test))) {}
TcxRegExprParserSimpleItem::TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprSimpleState> state)
    : FState(std::move(state)) {}
TcxRegExprParserSimpleItem::~TcxRegExprParserSimpleItem() = default;

std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserSimpleItem::Clone() const {
  // The cast below holds because a simple state clones itself as a simple state. The copy gets a
  // state of its own, which makes each copy of an item a separate place in the automaton.
  std::unique_ptr<TcxRegExprState> s = FState->Clone();
  auto r = std::make_unique<TcxRegExprParserSimpleItem>(
      std::unique_ptr<TcxRegExprSimpleState>(static_cast<TcxRegExprSimpleState*>(s.release())));
  r->SetQuantifier(FQuantifier->Clone());
  return r;
}

String TcxRegExprParserItem::Print() const {
  String r;
  PrintTo(r);
  return r;
}

void TcxRegExprParserSimpleItem::PrintTo(String& out) const {
  out += u"item --> ";
  out += FQuantifier->Print();
  out += kCrLf;
}
void TcxRegExprParserSimpleItem::SetFinal() { FState->SetFinal(); }

TcxRegExprParserAlt::TcxRegExprParserAlt() = default;
TcxRegExprParserAlt::~TcxRegExprParserAlt() = default;

// Replacing the last item destroys the old one. Use ExtractLastItem first if something, such as
// the list of groups, may still point to it.
void TcxRegExprParserAlt::SetLastItem(std::unique_ptr<TcxRegExprParserItem> item) {
  if (FItems.empty()) {
    FItems.push_back(std::move(item));
  } else {
    FItems.back() = std::move(item);
  }
}

std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserAlt::ExtractLastItem() {
  if (FItems.empty()) return nullptr;
  auto r = std::move(FItems.back());
  FItems.pop_back();
  return r;
}

// An alternative can match nothing only if each of its items can. One that has no items gives
// true.
bool TcxRegExprParserAlt::CanEmpty() const {
  for (const auto& i : FItems) {
    if (!i->CanEmpty()) return false;
  }
  return true;
}

bool TcxRegExprParserAlt::CanMissing() const {
  for (const auto& i : FItems) {
    if (!i->CanMissing()) return false;
  }
  return true;
}

std::unique_ptr<TcxRegExprParserAlt> TcxRegExprParserAlt::Clone() const {
  auto r = std::make_unique<TcxRegExprParserAlt>();
  for (const auto& i : FItems) r->Add(i->Clone());
  return r;
}

TcxRegExprParserAlts::TcxRegExprParserAlts() = default;
TcxRegExprParserAlts::~TcxRegExprParserAlts() = default;

TcxRegExprParserAlt* TcxRegExprParserAlts::AddAlt() {
  FAlts.push_back(std::make_unique<TcxRegExprParserAlt>());
  return FAlts.back().get();
}

// A single alternative that can match nothing is enough, since the user may choose that one.
bool TcxRegExprParserAlts::CanEmpty() const {
  for (const auto& a : FAlts) {
    if (a->CanEmpty()) return true;
  }
  return false;
}

std::unique_ptr<TcxRegExprParserAlts> TcxRegExprParserAlts::Clone() const {
  auto r = std::make_unique<TcxRegExprParserAlts>();
  for (const auto& a : FAlts) r->Add(a->Clone());
  return r;
}

String TcxRegExprParserAlts::Print() const {
  String r;
  PrintTo(r);
  return r;
}

void TcxRegExprParserAlts::PrintTo(String& out) const {
  for (const auto& a : FAlts) {
    out += u"<Start_Alt>\r\n";
    for (Integer i = 0; i < a->Count(); ++i) a->GetItem(i)->PrintTo(out);
    out += u"<Finish_Alt>\r\n";
  }
}

TcxRegExprParserBlockItem::TcxRegExprParserBlockItem()
    : FAlts(std::make_unique<TcxRegExprParserAlts>()),
      FFinishState(std::make_unique<TcxRegExprBlockState>()),
      FStartState(std::make_unique<TcxRegExprBlockState>()) {}
TcxRegExprParserBlockItem::~TcxRegExprParserBlockItem() = default;

// The group may be left out as a whole, or it may be entered and matched by an alternative that
// takes no character.
bool TcxRegExprParserBlockItem::CanEmpty() const { return CanMissing() || FAlts->CanEmpty(); }

std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserBlockItem::Clone() const {
  // The new group has its own start and finish states with no connections yet. It is not entered
  // in the list for back-references, so copied groups take no number.
  auto r = std::make_unique<TcxRegExprParserBlockItem>();
  r->FAlts = FAlts->Clone();
  r->SetQuantifier(FQuantifier->Clone());
  return r;
}

void TcxRegExprParserBlockItem::PrintTo(String& out) const {
  out += u"<Start_Block>\r\n";
  FAlts->PrintTo(out);
  out += u"<Finish_Block> --> ";
  out += FQuantifier->Print();
  out += kCrLf;
}

namespace {
// Marks the items that may end the alternative as final, from the last one
// back to the first that cannot be missed.
void SetAltFinal(TcxRegExprParserAlt* alt) {
  // For ab?c? this marks c, then b, then a, and stops there because a cannot be missed.
  for (Integer i = alt->Count() - 1; i >= 0; --i) {
    alt->GetItem(i)->SetFinal();
    if (!alt->GetItem(i)->CanMissing()) break;
  }
}
}  // namespace

void TcxRegExprParserBlockItem::SetFinal() {
  // The group's own two states are pass-through, and those are skipped when a set is asked whether
  // it is final. The mark therefore has to go down to the items inside.
  for (Integer a = 0; a < FAlts->Count(); ++a) SetAltFinal(FAlts->GetAlt(a));
}

void TcxRegExprParserBlockItem::AddAlts(std::unique_ptr<TcxRegExprParserAlts> alts) {
  if (!alts) return;
  // Moving leaves null pointers behind in alts, which does no harm as alts is destroyed when the
  // call ends.
  for (auto& a : alts->FAlts) FAlts->Add(std::move(a));
}

// ---------------------------------------------------------------- connecting the tree

namespace {

// Entry states of distinct items are distinct.
std::unique_ptr<TcxRegExprStates> StartConnections(const TcxRegExprParserAlts* alts) {
  // The mask a?b|c can start at a, b or c. In each alternative the walk goes past the items that
  // can be missed and ends with the first one that cannot.
  std::vector<TcxRegExprState*> entries;
  for (Integer a = 0; a < alts->Count(); ++a) {
    const TcxRegExprParserAlt* alt = alts->GetAlt(a);
    for (Integer i = 0; i < alt->Count(); ++i) {
      entries.push_back(alt->GetItem(i)->EntryState());
      if (!alt->GetItem(i)->CanMissing()) break;
    }
  }
  auto r = std::make_unique<TcxRegExprStates>();
  r->AssignDistinct(std::move(entries));
  return r;
}

bool SomeAltCanMissing(const TcxRegExprParserAlts* alts) {
  for (Integer a = 0; a < alts->Count(); ++a) {
    if (alts->GetAlt(a)->CanMissing()) return true;
  }
  return false;
}

// ConnectAlts and ConnectBlock call each other, one level of recursion for each level of groups,
// so the depth limit in the parser also bounds this walk.
void ConnectAlts(const TcxRegExprParserAlts* alts);

// The number of connections ConnectAlts will make, about: each item connects
// to the run of optional items after it, so long runs grow with their square.
Int64 CountConnections(const TcxRegExprParserAlts* alts) {
  Int64 total = 0;
  for (Integer a = 0; a < alts->Count(); ++a) {
    const TcxRegExprParserAlt* alt = alts->GetAlt(a);
    Integer required = alt->Count();  // index of the first item from i on that cannot be missed
    for (Integer i = alt->Count() - 1; i >= 0; --i) {
      // The difference is the number of items that i connects to, up to and including the next
      // required one. The extra 2 leaves room for a link back to itself and one to the finish
      // state of the group.
      total += std::min(required, alt->Count() - 1) - i + 2;
      if (!alt->GetItem(i)->CanMissing()) required = i;
      if (auto* b = dynamic_cast<const TcxRegExprParserBlockItem*>(alt->GetItem(i))) {
        total += CountConnections(b->Alts());
      }
    }
    total += alt->Count() - required + 1;
  }
  return total;
}

void ConnectBlock(TcxRegExprParserBlockItem* block) {
  const TcxRegExprParserAlts* alts = block->Alts();
  block->StartState()->Add(StartConnections(alts));
  // When a whole alternative can be missed, the start leads straight to the finish, and a walk can
  // cross the group without taking a character.
  if (SomeAltCanMissing(alts)) block->StartState()->Add(block->FinishState());
  ConnectAlts(alts);
  for (Integer a = 0; a < alts->Count(); ++a) {
    const TcxRegExprParserAlt* alt = alts->GetAlt(a);
    // Every item that may come last in its alternative leads to the finish state, and from there
    // the walk continues with whatever follows the group.
    for (Integer i = alt->Count() - 1; i >= 0; --i) {
      alt->GetItem(i)->ExitState()->Add(block->FinishState());
      if (!alt->GetItem(i)->CanMissing()) break;
    }
  }
}

void ConnectAlts(const TcxRegExprParserAlts* alts) {
  for (Integer a = 0; a < alts->Count(); ++a) {
    const TcxRegExprParserAlt* alt = alts->GetAlt(a);
    for (Integer i = 0; i < alt->Count(); ++i) {
      TcxRegExprParserItem* item = alt->GetItem(i);
      // In ab*c, a connects to b and to c, since b can be missed; b connects to c and then, being
      // repeatable, to itself.
      std::vector<TcxRegExprState*> following;
      for (Integer j = i + 1; j < alt->Count(); ++j) {
        following.push_back(alt->GetItem(j)->EntryState());
        if (!alt->GetItem(j)->CanMissing()) break;
      }
      auto set = std::make_unique<TcxRegExprStates>();
      set->AssignDistinct(std::move(following));
      item->ExitState()->Add(std::move(set));
      if (item->CanRepeat()) item->ExitState()->Add(item->EntryState());
      if (auto* block = dynamic_cast<TcxRegExprParserBlockItem*>(item)) ConnectBlock(block);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- automaton

TcxRegExprAutomat::TcxRegExprAutomat(std::unique_ptr<TcxRegExprParserAlts> expr, TcxRegExpr* owner)
    : FCurrentStates(std::make_unique<TcxRegExprStates>()),
      FExpr(std::move(expr)),
      FOwner(owner),
      FStartState(std::make_unique<TcxRegExprSimpleState>()) {
  // The start state lies outside the tree and has no test. No connection leads back to it.
  FStartState->Add(StartConnections(FExpr.get()));
  // A mask that may be left out entirely, such as a?, is already complete before the first
  // character.
  if (SomeAltCanMissing(FExpr.get())) FStartState->SetFinal();
  FCurrentStates->Add(FStartState.get());
}

TcxRegExprAutomat::~TcxRegExprAutomat() = default;

bool TcxRegExprAutomat::IsFinal() const { return FCurrentStates->IsFinal(); }

bool TcxRegExprAutomat::IsStart() const {
  // As no connection leads to the start state, finding it in the set shows that no accepted
  // character is left to step back over.
  return FCurrentStates->Count() > 0 && FCurrentStates->GetState(0) == FStartState.get();
}

void TcxRegExprAutomat::PushHistory(std::unique_ptr<TcxRegExprStates> next) {
  // Each accepted or filled-in character adds exactly one set here, so stepping back one set
  // undoes one character.
  FHistory.push_back(std::move(FCurrentStates));
  FCurrentStates = std::move(next);
}

std::unique_ptr<TcxRegExprStates> TcxRegExprAutomat::PopHistory() {
  if (FHistory.empty()) return nullptr;
  auto r = std::move(FHistory.back());
  FHistory.pop_back();
  return r;
}

std::unique_ptr<TcxRegExprStates> TcxRegExprAutomat::PeekNextStates() const {
  return FCurrentStates->GetAllNextStates();
}

bool TcxRegExprAutomat::Next(Char& token, bool caseInsensitive) {
  const Char original = token;
  auto next = FCurrentStates->Next(token, caseInsensitive);
  // A refusal leaves the token, the current states and the history as they were.
  if (next->Count() == 0) {
    token = original;
    return false;
  }
  PushHistory(std::move(next));
  return true;
}

bool TcxRegExprAutomat::Prev() {
  auto previous = PopHistory();
  // At the start there is no history and the answer is false. Stepping back fires no event from
  // here.
  if (!previous) return false;
  FCurrentStates = std::move(previous);
  return true;
}

void TcxRegExprAutomat::Reset() {
  // The whole history goes at once, without an OnSymbolDelete for each character dropped.
  FHistory.clear();
  FCurrentStates = std::make_unique<TcxRegExprStates>();
  FCurrentStates->Add(FStartState.get());
}

void TcxRegExprAutomat::Update() {
  // Ends: every state can reach a final one, so a run of single forced
  // characters reaches a final set after at most as many steps as there are
  // states.
  while (!FCurrentStates->IsFinal()) {
    // If all the states ahead want the same character, they would all accept it, so the peeked set
    // is the one Next would return and can be pushed directly. With \d-\d, after a 5 the hyphen is
    // filled in, and the loop then stops because the next state takes any digit.
    auto following = PeekNextStates();
    Char symbol = 0;
    if (!following->Equ(symbol)) break;
    if (FOwner) FOwner->FireSymbolUpdate(symbol);
    PushHistory(std::move(following));
  }
}

void TcxRegExprAutomat::ReUpdate() {
  // Steps back over characters that left no choice. With \d-\d after 5- it fires one deletion, for
  // the hyphen, and ends at the digit, which the Prev that follows takes back.
  Char symbol = 0;
  while (FCurrentStates->Equ(symbol)) {
    auto previous = PopHistory();
    if (!previous) break;
    Char next = 0;
    // The step was forced if the earlier set allowed only one character and was not final itself,
    // the same conditions under which Update fills one in. The history does not tell filled-in
    // characters from typed ones, so a hyphen typed by hand is taken back too.
    if (!previous->GetAllNextStates()->Equ(next) || previous->IsFinal()) {
      // The step was not forced, so the set goes back on the history for Prev to use.
      FHistory.push_back(std::move(previous));
      break;
    }
    if (FOwner) FOwner->FireSymbolDelete();
    FCurrentStates = std::move(previous);
  }
}

String TcxRegExprAutomat::Print() const { return FExpr->Print(); }

// ---------------------------------------------------------------- parser

class TcxRegExpr::TParser {
 public:
  explicit TParser(TcxRegExpr& owner) : R(owner) {}

  std::unique_ptr<TcxRegExprParserAlts> ReadExpression() {
    auto alts = std::make_unique<TcxRegExprParserAlts>();
    while (ReadAlternative(alts->AddAlt(), true) == eiPipe) {
    }
    return alts;
  }

 private:
  // Tells the caller what ended an alternative. Only eiPipe makes it read another one into the
  // same list.
  enum TEnd { eiEnd, eiPipe, eiClose };

  TcxRegExpr& R;
  // The size of the tree so far and, below, the part of the work that comes from copying. Both are
  // compared with their limits before any clone is made, so an oversized mask is refused without
  // being built.
  Int64 FItemCount = 0;
  Int64 FCopiedItems = 0;
  // Items taken out of the tree stay alive until parsing ends, as the list of
  // groups for back-references may still point into them.
  std::vector<std::unique_ptr<TcxRegExprParserItem>> FDiscarded;

  bool HasLexem() const { return R.FLexemIndex < R.FLexems->Count(); }
  const TcxLexem& Cur() const { return R.FLexems->GetItems(R.FLexemIndex); }
  void Advance() { ++R.FLexemIndex; }
  // Quoted and escaped characters carry other codes, so a quoted bracket is not taken for
  // structure.
  static bool IsSpecial(const TcxLexem& l, Char c) { return l.Code == relcSpecial && l.Value[0] == c; }
  bool NextIsSpecial(Char c) const { return HasLexem() && IsSpecial(Cur(), c); }
  void Error(const TcxLexem& l, const String& message) { R.AddError(l.Line, l.Char, message); }

  TcxRegExprParserItem* AddItem(TcxRegExprParserAlt* alt, std::unique_ptr<TcxRegExprParserItem> item) {
    // Counts one item only. A caller that adds a copied subtree has to add the rest of its size
    // itself.
    ++FItemCount;
    alt->Add(std::move(item));
    return alt->LastItem();
  }

  static std::unique_ptr<TcxRegExprItem> TestFor(const TcxLexem& l) {
    switch (l.Code) {
      case relcAll: return std::make_unique<TcxRegExprAll>();
      case relcId: return std::make_unique<TcxRegExprIdLetter>(false);
      case relcNotId: return std::make_unique<TcxRegExprIdLetter>(true);
      case relcDigit: return std::make_unique<TcxRegExprDigit>(false);
      case relcNotDigit: return std::make_unique<TcxRegExprDigit>(true);
      case relcSpace: return std::make_unique<TcxRegExprSpace>(false);
      case relcNotSpace: return std::make_unique<TcxRegExprSpace>(true);
      case relcDateSeparator: return std::make_unique<TcxRegExprDateSeparator>();
      case relcTimeSeparator: return std::make_unique<TcxRegExprTimeSeparator>();
      // The character is taken literally. This also covers a digit after a backslash inside a
      // class, so [\1] matches the character 1.
      default: return std::make_unique<TcxRegExprSymbol>(l.Value[0]);
    }
  }

  TEnd ReadAlternative(TcxRegExprParserAlt* alt, bool topLevel) {
    // Nothing is left to read when a | ends the mask, as in a|, or when the mask is just an empty
    // pair of quotes. With no lexem to point at, the error gets place 0, 0.
    if (!HasLexem()) {
      R.AddError(0, 0, Msg(scxRegExprCantCreateEmptyAlt));
      return eiEnd;
    }
    // The mistake is recorded and reading goes on, here as elsewhere in the parser, so one Compile
    // can report several of them.
    if (IsSpecial(Cur(), u'|')) {
      Error(Cur(), Msg(scxRegExprCantCreateEmptyAlt));
      Advance();
      return eiPipe;
    }
    if (!topLevel && IsSpecial(Cur(), u')')) {
      Error(Cur(), Msg(scxRegExprCantCreateEmptyBlock));
      Advance();
      return eiClose;
    }
    while (HasLexem()) {
      // The reference stays valid after Advance because parsing moves the index and does not alter
      // the list.
      const TcxLexem& lx = Cur();
      Advance();
      switch (lx.Code) {
        case relcSpecial:
          switch (lx.Value[0]) {
            case u'(': AddItem(alt, ReadBlock()); break;
            case u')':
              // The lexer compares just the numbers of ( and ), so a mask like )a( gets this far
              // and the stray bracket is caught here.
              if (!topLevel) return eiClose;
              Error(lx, Msg(scxRegExprIllegalSymbol, u")"));
              break;
            case u'*':
            case u'+':
            case u'?':
              if (!alt->LastItem()) {
                Error(lx, Msg(scxRegExprIllegalQuantifier, lx.Value));
              } else {
                ApplyQuantifier(alt, lx);
              }
              break;
            case u'{':
              if (!alt->LastItem()) {
                Error(lx, Msg(scxRegExprIncorrectParameterQuantifier));
              } else {
                Integer lo = 0, hi = 0;
                // If the bound is malformed, ReadBounds has already reported it and the item keeps
                // its present form.
                if (ReadBounds(lo, hi)) ApplyBounds(alt, lx, lo, hi);
              }
              break;
            case u'[': AddItem(alt, ReadCharClass()); break;
            case u'|': return eiPipe;
            case u'-':
            case u']':
            case u'}': Error(lx, Msg(scxRegExprIllegalSymbol, lx.Value)); break;
            default: break;
          }
          break;
        case relcInteger: Error(lx, Msg(scxRegExprIllegalIntegerValue)); break;
        case relcReference: {
          const size_t n = static_cast<size_t>(lx.Value[0] - u'0');
          if (n < 1 || n > R.FBlocks.size()) {
            Error(lx, Msg(scxRegExprTooBigReferenceNumber));
            break;
          }
          // A reference repeats the pattern of the group and not the text it matched, so (\d)\1
          // accepts 12 as well as 11.
          TcxRegExprParserBlockItem* group = R.FBlocks[n - 1];
          Int64 size = 0, depth = 0;
          MeasureGroup(group, size, depth);
          if (FItemCount + size > kMaxItems || FCopiedItems + size > kMaxCopiedItems || depth > kMaxTreeDepth) {
            Error(lx, Msg(scxRegExprTooBigReferenceNumber));
            break;
          }
          // AddItem counts the copied group itself, which leaves size - 1 to add here.
          FItemCount += size - 1;
          FCopiedItems += size;
          // The clone is made before it is added, so a reference from inside its own group copies
          // what has been read so far: (a\1) becomes (a(a)).
          AddItem(alt, group->Clone());
          break;
        }
        default: AddItem(alt, std::make_unique<TcxRegExprParserSimpleItem>(TestFor(lx))); break;
      }
    }
    return eiEnd;
  }

  // Measures a group that may still be open (a reference from inside it), so
  // nothing is cached on the group itself; its items are all finished.
  static void MeasureGroup(const TcxRegExprParserBlockItem* group, Int64& size, Int64& depth) {
    // Starts at 1 for the group itself. When the reference in (a\1) is reached the group holds
    // only a, which gives size 2 and depth 1.
    size = 1;
    depth = 0;
    for (Integer a = 0; a < group->Alts()->Count(); ++a) {
      const TcxRegExprParserAlt* alt = group->Alts()->GetAlt(a);
      for (Integer i = 0; i < alt->Count(); ++i) {
        size += alt->GetItem(i)->TreeSize();
        depth = std::max<Int64>(depth, alt->GetItem(i)->TreeDepth());
      }
    }
    depth += 1;
  }

  std::unique_ptr<TcxRegExprParserItem> ReadBlock() {
    auto block = std::make_unique<TcxRegExprParserBlockItem>();
    // Listed before its content is read, so groups are numbered by their opening bracket, the
    // outer one before those inside it. The pointer stays good when ownership passes to the tree,
    // as the object itself does not move.
    R.FBlocks.push_back(block.get());
    while (ReadAlternative(block->AddAlt(), false) == eiPipe) {
    }
    return block;
  }

  void ApplyQuantifier(TcxRegExprParserAlt* alt, const TcxLexem& lx) {
    const Char q = lx.Value[0];
    TcxRegExprParserItem* item = alt->LastItem();
    // Repeating something that can match nothing, as in (a?)*, would close a loop that takes no
    // character. A ? makes no loop, so it is allowed on any item.
    if (q != u'?' && item->CanEmpty()) {
      Error(lx, Msg(q == u'*' ? scxRegExprCantUseStarQuantifier : scxRegExprCantUsePlusQuantifier));
      return;
    }
    std::unique_ptr<TcxRegExprQuantifier> quantifier;
    if (q == u'?') {
      quantifier = std::make_unique<TcxRegExprQuestionQuantifier>();
    } else if (q == u'*') {
      quantifier = std::make_unique<TcxRegExprStarQuantifier>();
    } else {
      quantifier = std::make_unique<TcxRegExprPlusQuantifier>();
    }
    if (item->NotQuantifier()) {
      // This changes the item itself, so in (a)?\1 the reference copies the group together with
      // its ?.
      item->SetQuantifier(std::move(quantifier));
      return;
    }
    if (item->TreeDepth() + 1 > kMaxTreeDepth) {
      Error(lx, Msg(scxRegExprIllegalQuantifier, lx.Value));
      return;
    }
    // A second quantifier wraps the item in a group of its own: a?? is (a?)?.
    AddItem(alt, WithQuantifier(alt->ExtractLastItem(), std::move(quantifier)));
  }

  static Integer ToBound(const String& digits) {
    Int64 v = 0;
    for (Char c : digits) {
      v = v * 10 + (c - u'0');
      // Stops before the value can overflow on a long run of digits. A bound this large is then
      // refused by the copy limit in ApplyBounds.
      if (v > 1000000000) return 1000000000;
    }
    return static_cast<Integer>(v);
  }

  // Reads "n}", "n,}" or "n,m}" after the opening brace; on a malformed bound
  // reports it and skips to the closing brace.
  bool ReadBounds(Integer& lo, Integer& hi) {
    // If the rest of a bad bound were left unread, ReadAlternative would report its numbers and
    // closing brace again as stray symbols.
    auto fail = [this]() {
      if (HasLexem()) {
        Error(Cur(), Msg(scxRegExprIncorrectParameterQuantifier));
      } else {
        R.AddError(0, 0, Msg(scxRegExprIncorrectParameterQuantifier));
      }
      while (HasLexem()) {
        const bool close = IsSpecial(Cur(), u'}');
        Advance();
        if (close) break;
      }
      return false;
    };
    // The lower bound is required, so {,3} is refused.
    if (!HasLexem() || Cur().Code != relcInteger) return fail();
    lo = ToBound(Cur().Value);
    Advance();
    if (NextIsSpecial(u'}')) {
      Advance();
      hi = lo;
      return true;
    }
    if (!NextIsSpecial(u',')) return fail();
    Advance();
    if (NextIsSpecial(u'}')) {
      Advance();
      // Means no upper bound, as in {2,}.
      hi = -1;
      return true;
    }
    if (!HasLexem() || Cur().Code != relcInteger) return fail();
    hi = ToBound(Cur().Value);
    // Tested before Advance so that the error points at the second number. Equal bounds such as
    // {3,3} are accepted.
    if (hi < lo) return fail();
    Advance();
    if (!NextIsSpecial(u'}')) return fail();
    Advance();
    return true;
  }

  // The item with the quantifier; one that has a quantifier already is put
  // in a group with it, so that a+{0,1} stays an optional run of a.
  static std::unique_ptr<TcxRegExprParserItem> WithQuantifier(std::unique_ptr<TcxRegExprParserItem> item,
                                                              std::unique_ptr<TcxRegExprQuantifier> quantifier) {
    if (item->NotQuantifier()) {
      item->SetQuantifier(std::move(quantifier));
      return item;
    }
    auto wrapper = std::make_unique<TcxRegExprParserBlockItem>();
    wrapper->AddAlt()->Add(std::move(item));
    wrapper->SetQuantifier(std::move(quantifier));
    return wrapper;
  }

  // Expands a bound n..m into copies: a{2,4} is a a (a (a)?)? and a{1,} is a a*.
  void ApplyBounds(TcxRegExprParserAlt* alt, const TcxLexem& lx, Integer lo, Integer hi) {
    TcxRegExprParserItem* item = alt->LastItem();
    if (item->CanMissing()) {
      Error(lx, Msg(scxRegExprCantUseParameterQuantifier));
      return;
    }
    // A repeated copy that can match nothing would let the automaton step
    // around an empty loop.
    if (hi < 0 && item->CanEmpty()) {
      Error(lx, Msg(scxRegExprCantUseStarQuantifier));
      return;
    }
    // {2,4} needs 2 + 2 = 4 copies, {1,} needs 1 + 1 = 2, the last of them starred, and {0} needs
    // none.
    const Int64 copies = Int64(lo) + (hi < 0 ? 1 : Int64(hi) - lo);
    // A copy with a quantifier of its own (+) keeps it inside a group of one.
    const Int64 ownGroup = copies > lo && !item->NotQuantifier() ? 1 : 0;
    // Each optional copy except the innermost gets a group around it: {2,4} gives 4 - 2 - 1 = 1.
    // These groups nest, so they add to the depth as well as to the number of items.
    const Int64 chainGroups = (hi > lo + 1 ? Int64(hi) - lo - 1 : 0) + ownGroup;
    const Int64 size = item->TreeSize();
    // If nothing has been copied before, a{1000} passes and a{1001} is refused by the limit on
    // copied items.
    if (item->TreeDepth() + 1 + chainGroups > kMaxTreeDepth || FCopiedItems + copies * size > kMaxCopiedItems ||
        FItemCount + copies * size + chainGroups + 1 > kMaxItems) {
      Error(lx, Msg(scxRegExprIllegalIntegerValue));
      return;
    }
    FCopiedItems += copies * size;
    // The original is already counted and pays for one copy. For a{2,4} this adds 3 + 1 + 1 = 5,
    // which makes 6 in all: four copies of a, one inner group and the outer group.
    FItemCount += std::max<Int64>(copies - 1, 0) * size + chainGroups + 1;

    std::unique_ptr<TcxRegExprParserItem> original = alt->ExtractLastItem();
    std::vector<std::unique_ptr<TcxRegExprParserItem>> parts;
    // All the parts are clones, and the original is set aside unchanged. After (a){0,1} a
    // reference \1 therefore still copies plain (a), without the ? that the bound gave its copy.
    for (Int64 i = 0; i < copies; ++i) parts.push_back(original->Clone());
    FDiscarded.push_back(std::move(original));

    auto group = std::make_unique<TcxRegExprParserBlockItem>();
    TcxRegExprParserAlt* body = group->AddAlt();
    size_t k = 0;
    for (; k < size_t(lo); ++k) body->Add(std::move(parts[k]));
    if (hi < 0) {
      // Here k equals lo, and this is the one part left over.
      body->Add(WithQuantifier(std::move(parts[k]), std::make_unique<TcxRegExprStarQuantifier>()));
    } else if (hi > lo) {
      // Built from the innermost optional copy outwards.
      std::unique_ptr<TcxRegExprParserItem> chain =
          WithQuantifier(std::move(parts.back()), std::make_unique<TcxRegExprQuestionQuantifier>());
      // Runs from the last part but one down to k; for {2,4} that is j = 2 only. In the nested
      // form an optional copy is reached only through the one before it, while a flat a?a?a? would
      // connect each copy to all the later ones.
      for (size_t j = parts.size() - 1; j-- > k;) {
        auto link = std::make_unique<TcxRegExprParserBlockItem>();
        TcxRegExprParserAlt* linkAlt = link->AddAlt();
        linkAlt->Add(std::move(parts[j]));
        linkAlt->Add(std::move(chain));
        link->SetQuantifier(std::make_unique<TcxRegExprQuestionQuantifier>());
        chain = std::move(link);
      }
      body->Add(std::move(chain));
    }
    // With a lower bound of 0 the group as a whole may be left out. For {0} it has no content
    // either.
    if (lo == 0) group->SetQuantifier(std::make_unique<TcxRegExprQuestionQuantifier>());
    // Not added through AddItem, because the + 1 above has already counted this group.
    alt->Add(std::move(group));
  }

  std::unique_ptr<TcxRegExprParserItem> ReadCharClass() {
    bool inverse = false;
    // The lexer marks ^ as special only in first place, so anywhere else it is an ordinary member
    // of the class.
    if (NextIsSpecial(u'^')) {
      inverse = true;
      Advance();
    }
    auto e = std::make_unique<TcxRegExprUserEnumeration>(inverse);
    if (NextIsSpecial(u']')) {
      Error(Cur(), Msg(scxRegExprCantCreateEmptyEnum));
      Advance();
      // An item is returned even after the error, so the caller can go on parsing. Compile
      // discards the tree once it sees that errors were recorded.
      return std::make_unique<TcxRegExprParserSimpleItem>(std::move(e));
    }
    while (HasLexem() && !IsSpecial(Cur(), u']')) {
      const TcxLexem& first = Cur();
      Advance();
      const bool range = NextIsSpecial(u'-') && R.FLexemIndex + 1 < R.FLexems->Count() &&
                         !IsSpecial(R.FLexems->GetItems(R.FLexemIndex + 1), u']');
      if (!range) {
        e->Add(TestFor(first));
        continue;
      }
      Advance();
      const TcxLexem& last = Cur();
      Advance();
      // The start has to be strictly lower than the end, so [a-a] is an error just like [c-a].
      if (first.Value[0] < last.Value[0]) {
        e->Add(std::make_unique<TcxRegExprSubrange>(first.Value[0], last.Value[0]));
      } else {
        Error(last, Msg(scxRegExprSubrangeOrder));
      }
      // In [a-c-e] the second hyphen has no start of its own. It is reported, and e is then read
      // as a single member.
      while (NextIsSpecial(u'-')) {
        Error(Cur(), Msg(scxRegExprIllegalSymbol, u"-"));
        Advance();
      }
    }
    if (HasLexem()) Advance();
    return std::make_unique<TcxRegExprParserSimpleItem>(std::move(e));
  }
};

// ---------------------------------------------------------------- TcxRegExpr

TcxRegExpr::TcxRegExpr() : FErrors(std::make_unique<TcxRegExprErrors>()), FLexems(std::make_unique<TcxLexems>()) {}
TcxRegExpr::~TcxRegExpr() = default;

// FStream is filled before the mask has been checked, so it is handed out only after a successful
// compilation.
TStringStream* TcxRegExpr::Stream() const { return FCompiled ? FStream.get() : nullptr; }

void TcxRegExpr::AddError(Integer line, Integer chr, const String& message) {
  FErrors->Add(std::make_unique<TcxRegExprError>(line, chr, message));
}

void TcxRegExpr::RaiseErrors() {
  // The group pointers lead into a tree that does not outlive the error. The throw means that this
  // method does not return, and the steps after each call to it rely on that.
  FBlocks.clear();
  throw EcxRegExprError(*FErrors);
}

// Drops the old automaton before the new mask is looked at, so a Compile that fails leaves the
// object uncompiled and not with the previous mask. The options, such as FUpdateOn, and the event
// handlers are kept.
void TcxRegExpr::ResetCompilation() {
  FText.clear();
  FStream.reset();
  FErrors->Clear();
  FLexems->Clear();
  FBlocks.clear();
  FAutomat.reset();
  FIndex = 0;
  FLexemIndex = 0;
  FChar = 0;
  FLine = 1;
  FCompiled = false;
}

void TcxRegExpr::Compile(TStream* stream) {
  if (FFirstExpr) {
    FFirstExpr = false;
  } else {
    ResetCompilation();
  }
  if (!stream) {
    AddError(0, 0, Msg(scxRegExprNotAssignedSourceStream));
    RaiseErrors();
  }
  FStream = std::make_unique<TStringStream>();
  FStream->CopyFrom(stream, 0);
  FText = FStream->DataString();
  // An empty text counts as blank too, as all_of is true when there is nothing to test.
  if (IsStreamBlank()) {
    AddError(0, 0, Msg(scxRegExprEmptySourceStream));
    RaiseErrors();
  }
  ScanMask();
  // Stopping here keeps masks with an unclosed quote or class, or with groups nested beyond the
  // limit, away from the recursive parser.
  if (FErrors->Count() > 0) RaiseErrors();
  std::unique_ptr<TcxRegExprParserAlts> expr;
  {
    TParser parser(*this);
    expr = parser.ReadExpression();
    if (FErrors->Count() > 0) {
      expr.reset();
      RaiseErrors();
    }
  }
  // The parser and the items it had set aside are gone by now, so these pointers may be stale and
  // must not be read again.
  FBlocks.clear();
  // Long runs of optional items connect each to all the others after it.
  if (CountConnections(expr.get()) > kMaxConnections) {
    AddError(0, 0, Msg(scxRegExprIllegalIntegerValue));
    RaiseErrors();
  }
  ConnectAlts(expr.get());
  // Has to be done before the Update below, which stops at final states.
  for (Integer a = 0; a < expr->Count(); ++a) SetAltFinal(expr->GetAlt(a));
  FAutomat = std::make_unique<TcxRegExprAutomat>(std::move(expr), this);
  // Set before Update, because Update fires OnSymbolUpdate and a handler that asks for IsFinal,
  // for example, would get an exception from RequireCompiled.
  FCompiled = true;
  if (FUpdateOn) FAutomat->Update();
}

String TcxRegExpr::Print() const { return FAutomat ? FAutomat->Print() : String(); }

void TcxRegExpr::RequireCompiled() const {
  if (!FCompiled) throw EcxEditError(Msg(scxRegExprNotCompiled));
}

bool TcxRegExpr::IsFinal() const {
  RequireCompiled();
  return FAutomat->IsFinal();
}

bool TcxRegExpr::IsStart() const {
  RequireCompiled();
  return FAutomat->IsStart();
}

void TcxRegExpr::Reset() {
  RequireCompiled();
  FAutomat->Reset();
}

bool TcxRegExpr::Next(Char& token) {
  RequireCompiled();
  const bool accepted = FAutomat->Next(token, FCaseInsensitive);
  // Update also stops at a final set by itself, so the test for it here only saves a call.
  if (accepted && !FAutomat->IsFinal() && FUpdateOn) FAutomat->Update();
  return accepted;
}

String TcxRegExpr::NextEx(const String& text) {
  RequireCompiled();
  String r;
  // Refused characters are left out and the rest goes on from the same place: with \d-\d the text
  // 1x-2 gives 1-2. Fixed characters are not filled in here, so the text has to contain them.
  for (Char c : text) {
    Char t = c;
    if (FAutomat->Next(t, FCaseInsensitive)) r += t;
  }
  return r;
}

bool TcxRegExpr::Prev() {
  RequireCompiled();
  // Forced characters go first, each with an OnSymbolDelete. The step for the character before
  // them fires no event and is told only by the return value.
  if (FUpdateOn) FAutomat->ReUpdate();
  return FAutomat->Prev();
}

void TcxRegExpr::SetUpdateOn(bool value) {
  FUpdateOn = value;
  // When switched on in the middle of input, this fills in at once whatever is forced at the
  // present place.
  if (value && FCompiled) FAutomat->Update();
}

void TcxRegExpr::FireSymbolDelete() {
  if (OnSymbolDelete) OnSymbolDelete();
}

void TcxRegExpr::FireSymbolUpdate(Char symbol) {
  if (OnSymbolUpdate) OnSymbolUpdate(symbol);
}

// ---------------------------------------------------------------- lexer

bool TcxRegExpr::IsStreamBlank() const { return std::all_of(FText.begin(), FText.end(), IsMaskSpace); }

bool TcxRegExpr::AtEnd() const { return FIndex >= static_cast<Integer>(FText.size()); }

// Gives 0 at the end of the text. The mask may contain character 0 itself, so ask AtEnd where the
// difference matters.
Char TcxRegExpr::PeekChar() const { return AtEnd() ? Char(0) : FText[static_cast<size_t>(FIndex)]; }

Char TcxRegExpr::ReadChar() {
  // The index is not checked, so callers have to test AtEnd first. The line goes up at a carriage
  // return and the column restarts at the line feed, so after the pair the next character has
  // column 1 of the new line.
  const Char c = FText[static_cast<size_t>(FIndex++)];
  if (c == 13) ++FLine;
  if (c == 10) {
    FChar = 0;
  } else {
    ++FChar;
  }
  return c;
}

void TcxRegExpr::AddLexem(TcxRegExprLexemCode code, const String& value, Integer line, Integer chr) {
  TcxLexem l;
  l.Code = code;
  l.Value = value;
  l.Line = line;
  l.Char = chr;
  FLexems->Add(l);
}

void TcxRegExpr::ScanMask() {
  Integer parens = 0;
  bool tooDeep = false;
  while (!AtEnd()) {
    const Char c = ReadChar();
    if (IsMaskSpace(c)) continue;
    // Taken after ReadChar has counted c, so this is the place of c itself, with columns starting
    // at 1.
    const Integer line = FLine, chr = FChar;
    switch (c) {
      case u'\'': ScanQuoted(); break;
      case u'(':
        AddLexem(relcSpecial, u"(", line, chr);
        // Counts the groups open at this point. The error is recorded once, at the first bracket
        // past the limit, and not again for deeper ones.
        if (++parens > kMaxGroupNesting && !tooDeep) {
          tooDeep = true;
          AddError(line, chr, Msg(scxRegExprIllegalSymbol, u"("));
        }
        break;
      case u')':
        AddLexem(relcSpecial, u")", line, chr);
        --parens;
        break;
      case u'*':
      case u'+':
      case u'?':
      case u'|': AddLexem(relcSpecial, String(1, c), line, chr); break;
      case u'.': AddLexem(relcAll, String(1, c), line, chr); break;
      case u'/': AddLexem(relcDateSeparator, String(1, c), line, chr); break;
      case u':': AddLexem(relcTimeSeparator, String(1, c), line, chr); break;
      case u'[':
        AddLexem(relcSpecial, u"[", line, chr);
        ScanCharClass();
        break;
      case u'\\': ScanEscape(line, chr); break;
      case u'{':
        AddLexem(relcSpecial, u"{", line, chr);
        ScanBounds();
        break;
      default: AddLexem(relcSymbol, String(1, c), line, chr); break;
    }
  }
  if (parens > 0) {
    AddError(0, 0, Msg(scxRegExprMissing, u")"));
  } else if (parens < 0) {
    AddError(0, 0, Msg(scxRegExprUnnecessary, u")"));
  }
}

void TcxRegExpr::ScanQuoted() {
  // The opening quote has been read already. Everything up to the closing one becomes a plain
  // symbol, blanks and operators included, and a doubled quote gives one quote: 'it''s' yields i,
  // t, ' and s.
  for (;;) {
    if (AtEnd()) {
      AddError(FLine, FChar + 1, Msg(scxRegExprMissing, u" ' "));
      return;
    }
    const Char c = ReadChar();
    if (c == u'\'') {
      if (PeekChar() != u'\'' || AtEnd()) return;
      const Integer line = FLine, chr = FChar;
      ReadChar();
      AddLexem(relcSymbol, u"'", line, chr);
      continue;
    }
    AddLexem(relcSymbol, String(1, c), FLine, FChar);
  }
}

void TcxRegExpr::ScanCharClass() {
  // Blanks do not clear this, so in [ ^a] the ^ still negates the class. It also makes a hyphen in
  // first place a literal one.
  bool first = true;
  for (;;) {
    if (AtEnd()) {
      AddError(FLine, FChar + 1, Msg(scxRegExprMissing, u"]"));
      return;
    }
    // Characters such as ( * and . have no meaning of their own inside a class and end up as
    // symbols, while / and : still stand for the separators.
    const Char c = ReadChar();
    if (IsMaskSpace(c)) continue;
    const Integer line = FLine, chr = FChar;
    if (c == u'\'') {
      ScanQuoted();
    } else if (c == u'/') {
      AddLexem(relcDateSeparator, u"/", line, chr);
    } else if (c == u':') {
      AddLexem(relcTimeSeparator, u":", line, chr);
    } else if (c == u'\\') {
      ScanEscape(line, chr);
    } else if (c == u']') {
      AddLexem(relcSpecial, u"]", line, chr);
      return;
    } else if (first && c == u'^') {
      AddLexem(relcSpecial, u"^", line, chr);
    } else if (!first && c == u'-') {
      // Looks past blanks because the class ignores them, so the hyphen in [a- ] is literal as
      // well.
      size_t j = static_cast<size_t>(FIndex);
      while (j < FText.size() && IsMaskSpace(FText[j])) ++j;
      // A hyphen right before the closing bracket is a literal one.
      AddLexem(j < FText.size() && FText[j] == u']' ? relcSymbol : relcSpecial, u"-", line, chr);
    } else {
      AddLexem(relcSymbol, String(1, c), line, chr);
    }
    first = false;
  }
}

void TcxRegExpr::ScanEscape(Integer line, Integer chr) {
  if (AtEnd()) return;
  const Char c = ReadChar();
  const String v(1, c);
  switch (c) {
    case u'd': AddLexem(relcDigit, v, line, chr); return;
    case u'D': AddLexem(relcNotDigit, v, line, chr); return;
    case u'w': AddLexem(relcId, v, line, chr); return;
    case u'W': AddLexem(relcNotId, v, line, chr); return;
    case u's': AddLexem(relcSpace, v, line, chr); return;
    case u'S': AddLexem(relcNotSpace, v, line, chr); return;
    case u't': AddLexem(relcSymbol, String(1, Char(9)), line, chr); return;
    case u'n': AddLexem(relcSymbol, String(1, Char(10)), line, chr); return;
    case u'r': AddLexem(relcSymbol, String(1, Char(13)), line, chr); return;
    case u'f': AddLexem(relcSymbol, String(1, Char(12)), line, chr); return;
    case u'a': AddLexem(relcSymbol, String(1, Char(7)), line, chr); return;
    case u'e': AddLexem(relcSymbol, String(1, Char(27)), line, chr); return;
    case u'x': ScanHexCode(line, chr); return;
    // Unlike the date and time separators, the decimal separator is read here, at compile time. A
    // later change of the setting reaches the mask only when it is compiled again.
    case u'p': AddLexem(relcSymbol, String(1, FormatSettings().DecimalSeparator), line, chr); return;
    default: break;
  }
  // \0 is no reference and falls through to the literal 0.
  if (c >= u'1' && c <= u'9') {
    AddLexem(relcReference, v, line, chr);
  } else if (IsMaskSpace(c)) {
    // A backslash cannot be used to get a literal blank. Quotes or a code such as \x20 do that.
    AddError(FLine, FChar, Msg(scxRegExprIncorrectSpace));
  } else {
    AddLexem(relcSymbol, v, line, chr);
  }
}

void TcxRegExpr::ScanHexCode(Integer line, Integer chr) {
  // Takes exactly two digits: \x41 is 4 * 16 + 1 = 65, the letter A, and in \x414 the last 4 is a
  // symbol of its own.
  Integer value = 0;
  for (int i = 0; i < 2; ++i) {
    if (AtEnd()) {
      AddError(FLine, FChar + 1, Msg(scxRegExprHexNumberExpected0));
      return;
    }
    const Char c = ReadChar();
    const Integer h = HexValue(c);
    if (h < 0) {
      AddError(FLine, FChar, Msg(scxRegExprHexNumberExpected, String(1, c)));
      return;
    }
    value = value * 16 + h;
  }
  AddLexem(relcSymbol, String(1, Char(value)), line, chr);
}

void TcxRegExpr::ScanBounds() {
  // A wrong character is reported and the scan goes on to the closing brace, so each one gets its
  // own error. Whether the numbers and commas form a proper bound is left to ReadBounds.
  for (;;) {
    if (AtEnd()) {
      AddError(FLine, FChar + 1, Msg(scxRegExprMissing, u"}"));
      return;
    }
    const Char c = ReadChar();
    if (IsMaskSpace(c)) continue;
    const Integer line = FLine, chr = FChar;
    if (IsDigitChar(c)) {
      ScanInteger(c, line, chr);
    } else if (c == u',') {
      AddLexem(relcSpecial, u",", line, chr);
    } else if (c == u'}') {
      AddLexem(relcSpecial, u"}", line, chr);
      return;
    } else if (c == u'\'') {
      AddError(line, chr, Msg(scxRegExprIllegalSymbol, u" ' "));
    } else {
      AddError(line, chr, Msg(scxRegExprIllegalSymbol, String(1, c)));
    }
  }
}

void TcxRegExpr::ScanInteger(Char first, Integer line, Integer chr) {
  // The digits are kept as text, however many there are, so nothing can overflow here. ToBound
  // converts and caps them later.
  String digits(1, first);
  while (!AtEnd() && IsDigitChar(PeekChar())) digits += ReadChar();
  AddLexem(relcInteger, digits, line, chr);
}
