/*
 * Checks the mask language from three sides: which masks are refused and with what errors, which
 * texts a mask accepts, and how the compiled automaton steps. A mask reaches Compile through a
 * string stream; characters then go in singly through Next or as a text through NextEx, and Prev
 * walks back over the recorded history. One expression may be compiled repeatedly, and a failed
 * compile leaves it uncompiled. Tests that change the process-wide format settings use a fixture
 * that restores them, since separators in a mask depend on them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/FormatSettings.h"
#include "core/Streams.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/editors/RegExprHelpers.h"
#include "ui/editors/cxRegExpr.h"

namespace {

// One expected or reported error. Line and Char count from 1, and 0 in both means the error has no
// position.
struct TErr {
  Integer Line;
  Integer Char;
  String Message;
  // Lets whole error lists be compared with a single EXPECT_EQ.
  friend bool operator==(const TErr&, const TErr&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// TErr; otherwise a failed comparison would print raw bytes.
void PrintTo(const TErr& e, std::ostream* os) {
  *os << "{" << e.Line << ", " << e.Char << ", " << ::testing::PrintToString(e.Message) << "}";
}

// Returns the errors in the order they were reported; an empty result means the mask compiled. The
// entries are copied because the exception, and with it this access to its list, ends with the
// handler.
std::vector<TErr> CompileErrors(const String& mask) {
  TcxRegExpr r;
  TStringStream s(mask);
  try {
    r.Compile(&s);
  } catch (const EcxRegExprError& e) {
    std::vector<TErr> out;
    for (Integer i = 0; i < e.Errors()->Count(); ++i) {
      const TcxRegExprError* err = e.Errors()->GetItems(i);
      out.push_back({err->Line(), err->Char(), err->Message()});
    }
    EXPECT_FALSE(r.IsCompiled());
    return out;
  }
  return {};
}

// Saves the process-wide format settings and puts them back afterwards.
class RegExprSettings : public ::testing::Test {
 protected:
  void SetUp() override { FSaved = FormatSettings(); }
  // GoogleTest calls this even after a failed assertion, so changed separators do not leak into
  // later tests.
  void TearDown() override { FormatSettings() = FSaved; }
  TFormatSettings FSaved;
};

}  // namespace

// Whole lists are compared, so an extra, missing or reordered error fails as well. Some errors
// known only at the end of the mask carry position 0, 0, like an unclosed parenthesis, while an
// unclosed quote or bracket is placed one past the end: 'abc has four characters and reports
// column 5. The order is that of reporting, not of position, as the mask )( shows.
TEST(RegExprErrors, EachProblemIsReportedWithItsMessageAndPosition) {
  // 101 nested groups. The expected error sits on the 101st parenthesis, so a depth of 100 still
  // passes.
  const String deep = String(101, u'(') + u"a" + String(101, u')');
  String optionals;
  // Each item may be skipped, so from each one all the later ones can follow: about two million
  // pairs for 2000 items. The mask is refused for that size although no single part of it is
  // large.
  for (int i = 0; i < 2000; ++i) optionals += u"a?";
  struct Case {
    String Mask;
    std::vector<TErr> Errors;
  } cases[] = {
      {u"  \t\r\n ", {{0, 0, u"The source stream is empty"}}},
      {u"(\\d", {{0, 0, u"Missing ')'"}}},
      {u"\\d)", {{0, 0, u"Unnecessary ')'"}}},
      {u"a|", {{0, 0, u"The alternative should not be empty"}}},
      {u"|a", {{1, 1, u"The alternative should not be empty"}}},
      {u"a||b", {{1, 3, u"The alternative should not be empty"}}},
      {u"[a-c-e]", {{1, 5, u"Illegal '-'"}}},
      {u"a**", {{1, 3, u"The '*' quantifier cannot be applied here"}}},
      {u"a?+", {{1, 3, u"The '+' quantifier cannot be applied here"}}},
      {u"(a?)*", {{1, 5, u"The '*' quantifier cannot be applied here"}}},
      {u"a{2,1}", {{1, 5, u"Incorrect parameter quantifier"}}},
      {u"a{,1}", {{1, 3, u"Incorrect parameter quantifier"}}},
      {u"a?{2}", {{1, 3, u"The parameter quantifier cannot be applied here"}}},
      {u"(ab)\\2", {{1, 5, u"Too big reference number"}}},
      {u"[]", {{1, 2, u"Can't create empty enumeration"}}},
      {u"[^]", {{1, 3, u"Can't create empty enumeration"}}},
      {u"[z-a]", {{1, 4, u"The starting character of the subrange must be less than the finishing one"}}},
      {u"[a-a]", {{1, 4, u"The starting character of the subrange must be less than the finishing one"}}},
      {u"()", {{1, 2, u"The block should not be empty"}}},
      {u"(a|)", {{1, 4, u"The block should not be empty"}}},
      {u"'abc", {{1, 5, u"Missing ' ' '"}}},
      {u"[ab", {{1, 4, u"Missing ']'"}}},
      {u"[a-", {{1, 4, u"Missing ']'"}}},
      {u"a{2", {{1, 4, u"Missing '}'"}}},
      {u"a{2x}", {{1, 4, u"Illegal 'x'"}}},
      {u"a{'}", {{1, 3, u"Illegal ' ' '"}}},
      {u"\\ a", {{1, 2, u"The space character is not allowed after '\\'"}}},
      {u"\\x4", {{1, 4, u"Hexadecimal number expected"}}},
      {u"\\xg1", {{1, 3, u"Hexadecimal number expected but 'g' found"}}},
      {u"*a", {{1, 1, u"Illegal quantifier '*'"}}},
      {u"{2}a", {{1, 1, u"Incorrect parameter quantifier"}, {1, 2, u"Illegal integer value"}, {1, 3, u"Illegal '}'"}}},
      {u"*|?", {{1, 1, u"Illegal quantifier '*'"}, {1, 3, u"Illegal quantifier '?'"}}},
      {u")(", {{1, 1, u"Illegal ')'"}, {0, 0, u"The alternative should not be empty"}}},
      // CR counts a line, LF starts the column again.
      {u"ab\r\ncd**", {{2, 4, u"The '*' quantifier cannot be applied here"}}},
      // Lexing goes on after an error and reports every problem of the stage.
      {u"[ab'\\x", {{1, 7, u"Missing ' ' '"}, {1, 7, u"Missing ']'"}}},
      // Repetitions that could step around an empty match, or grow without measure.
      {u"(a?){2,}", {{1, 5, u"The '*' quantifier cannot be applied here"}}},
      {u"a{1,10000}", {{1, 2, u"Illegal integer value"}}},
      {u"a{99999999999999}", {{1, 2, u"Illegal integer value"}}},
      {u"((a{1,300}){1,300})", {{1, 12, u"Illegal integer value"}}},
      {deep, {{1, 101, u"Illegal '('"}}},
      {u"(a{1,900})\\1", {{1, 11, u"Too big reference number"}}},
      {optionals, {{0, 0, u"Illegal integer value"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Errors, CompileErrors(c.Mask)) << ::testing::PrintToString(c.Mask);
  }
}

TEST(RegExprErrors, FullMessageShowsTheKnownPartsOfThePosition) {
  // A part of the position that is 0 is left out, and with both at 0 only the message remains.
  EXPECT_EQ(u"Line2, Char5: Missing ')'", TcxRegExprError(2, 5, u"Missing ')'").FullMessage());
  EXPECT_EQ(u"Line3: oops", TcxRegExprError(3, 0, u"oops").FullMessage());
  EXPECT_EQ(u"oops", TcxRegExprError(0, 0, u"oops").FullMessage());
}

TEST(RegExprErrors, MissingStreamAndUncompiledSteppingRaise) {
  TcxRegExpr r;
  try {
    r.Compile(nullptr);
    FAIL() << "no exception";
  } catch (const EcxRegExprError& e) {
    EXPECT_TRUE(e.Is<EzqException>());
    // The exception's own text is empty; what went wrong stands in its error list, so a handler
    // that shows only Message shows nothing.
    EXPECT_EQ(u"", e.Message());
    ASSERT_EQ(1, e.Errors()->Count());
    EXPECT_EQ(u"The source stream is not assigned", e.Errors()->GetItems(0)->FullMessage());
  }
  EXPECT_EQ(nullptr, r.Stream());
  // A named variable is needed because Next takes its character by reference and may rewrite it.
  Char t = u'a';
  // Runs one step and expects the general editor error. ADD_FAILURE lets the remaining steps run
  // even when one of them does not raise.
  auto expectNotCompiled = [](auto&& step) {
    try {
      step();
      ADD_FAILURE() << "no exception";
    } catch (const EcxEditError& e) {
      EXPECT_EQ(u"Regular expression is not compiled", e.Message());
      // The handler above would catch a derived type too, so this makes sure that stepping does
      // not raise the compile error with its list.
      EXPECT_EQ(nullptr, dynamic_cast<const EcxRegExprError*>(&e));
    }
  };
  expectNotCompiled([&] { r.Next(t); });
  expectNotCompiled([&] { r.Prev(); });
  expectNotCompiled([&] { r.IsFinal(); });
  expectNotCompiled([&] { r.IsStart(); });
  expectNotCompiled([&] { r.Reset(); });
  expectNotCompiled([&] { r.NextEx(u"a"); });
}

TEST(RegExprErrors, ErrorListOutlivesTheExpressionAndAFailureUncompiles) {
  auto r = std::make_unique<TcxRegExpr>();
  TStringStream good(u"ab");
  r->Compile(&good);
  ASSERT_TRUE(r->IsCompiled());
  ASSERT_NE(nullptr, r->Stream());
  EXPECT_EQ(u"ab", r->Stream()->DataString());
  // Two separate problems: the second star at column 3 and the star that opens the alternative at
  // column 5. Both must be reported, so compiling may not stop at the first.
  TStringStream bad(u"a**|*");
  try {
    r->Compile(&bad);
    FAIL() << "no exception";
  } catch (const EcxRegExprError& e) {
    EXPECT_FALSE(r->IsCompiled());
    // The stream of the earlier, successful compile must be gone too, so no stale mask text can be
    // read after a failure.
    EXPECT_EQ(nullptr, r->Stream());
    // Destroys the expression while the exception is still in use; the list read below must
    // therefore not belong to the expression.
    r.reset();
    ASSERT_EQ(2, e.Errors()->Count());
    EXPECT_EQ(u"Line1, Char5: Illegal quantifier '*'", e.Errors()->GetItems(1)->FullMessage());
  }
}

TEST(RegExprErrors, RecompilingStartsFromACleanState) {
  TcxRegExpr r;
  // The group stays open when this compile fails, so leftover group state or errors would show up
  // in the compiles that follow.
  TStringStream bad(u"(a");
  EXPECT_THROW(r.Compile(&bad), EcxRegExprError);
  TStringStream first(u"ab");
  r.Compile(&first);
  Char t = u'a';
  // Leaves one step in the history, which the next compile has to clear.
  EXPECT_TRUE(r.Next(t));
  TStringStream second(u"b\r\n|*");
  try {
    r.Compile(&second);
    FAIL() << "no exception";
  } catch (const EcxRegExprError& e) {
    // Lines count from 1 again, and the earlier errors are gone.
    ASSERT_EQ(1, e.Errors()->Count());
    EXPECT_EQ(u"Line2, Char2: Illegal quantifier '*'", e.Errors()->GetItems(0)->FullMessage());
  }
  TStringStream third(u"b");
  r.Compile(&third);
  EXPECT_TRUE(r.IsStart());
  EXPECT_TRUE(qvRegExprTest::Matches(r, u"b"));
}

TEST_F(RegExprSettings, LanguageAcceptsWhatItDescribes) {
  // Full is true only if each character is accepted and the text ends in a final state. False
  // therefore covers two cases: for a{2,4}, the text "a" stops too early, while in "aaaaa" the
  // fifth character is refused.
  struct Case {
    String Mask;
    String Text;
    bool Full;
  } cases[] = {
      {u"a b\tc", u"abc", true},  // white space is insignificant
      {u"a b\tc", u"a bc", false},
      {u"'a b'", u"a b", true},
      {u"'it''s'", u"it's", true},
      {u"\\s\\x41", u" A", true},
      {u"\\S", u" ", false},
      {u"\\t\\n\\r\\f\\a\\e", String({9, 10, 13, 12, 7, 27}), true},
      {u"\\0\\.\\\\", u"0.\\", true},
      {u"\\.", u"x", false},
      {u"a\\", u"a", true},  // a backslash at the end adds nothing
      {u"[a-]", u"-", true},
      {u"[a-]", u"a", true},
      {u"[-a]", u"-", true},
      {u"[^a]", u"a", false},
      {u"[^a]", u"b", true},
      {u"[a^]", u"^", true},
      {u"[.]", u"x", false},
      {u"[.]", u".", true},
      {u".", u"x", true},
      {u"[a-c x]", u"x", true},
      {u"[\\d_]+", u"1_2", true},
      {u"['a]']+", u"]a", true},
      {u"\\d\\D", u"1x", true},
      {u"\\d\\D", u"11", false},
      {u"\\w+", u"a_Z9", true},
      {u"\\W", u"-", true},
      {u"\\W", u"_", false},
      {u"a]}^-,$", u"a]}^-,$", true},
      {u"(ab)\\1", u"abab", true},
      {u"(a|b)\\1", u"ab", true},  // a back-reference copies the pattern, not the text
      {u"(a(b)\\2)\\1", u"abbabb", true},
      {u"(a)*\\1", u"a", true},  // the copy takes the group's quantifier
      {u"(a\\1)", u"aa", true},  // a group still open is copied as far as it goes
      {u"(a\\1)", u"a", false},
      {u"a{2,4}", u"a", false},
      {u"a{2,4}", u"aa", true},
      {u"a{2,4}", u"aaaa", true},
      {u"a{2,4}", u"aaaaa", false},
      {u"a{ 2 , }", u"aaaaaa", true},
      {u"a{2,}", u"a", false},
      {u"a{0}b", u"b", true},
      {u"a{0,1}b", u"ab", true},
      {u"(ab){2}", u"abab", true},
      {u"a+*", u"", true},
      {u"a+*", u"aaa", true},
      {u"a*?", u"", true},
      {u"a+{0,1}b", u"aab", true},  // the copy stays a run
      {u"a+{0,1}b", u"b", true},
      {u"(ab)+{1,2}c", u"abababc", true},
      {u"a+{2,}", u"a", false},
      {u"a+{2,}", u"aaaa", true},
  };
  for (const Case& c : cases) {
    // A new expression for each mask, so no case can lean on the state of the one before.
    TcxRegExpr r;
    TStringStream s(c.Mask);
    ASSERT_NO_THROW(r.Compile(&s)) << ::testing::PrintToString(c.Mask);
    EXPECT_EQ(c.Full, qvRegExprTest::Matches(r, c.Text))
        << ::testing::PrintToString(c.Mask) << " on " << ::testing::PrintToString(c.Text);
  }
}

TEST_F(RegExprSettings, SeparatorsAreReadAtEachTestAndTheDecimalSeparatorAtCompileTime) {
  // Set before compiling, because \p takes the decimal separator at that moment. The slash and the
  // colon in the mask stand for the date and time separators, in and outside brackets alike.
  FormatSettings().DateSeparator = u'-';
  FormatSettings().TimeSeparator = u'.';
  FormatSettings().DecimalSeparator = u',';
  TcxRegExpr r;
  TStringStream s(u"\\d/\\d:\\d\\p\\d[/:]");
  r.Compile(&s);
  EXPECT_TRUE(qvRegExprTest::Matches(r, u"1-2.3,4-"));
  // Refused at the first slash: the date separator is now a hyphen, and the slash in the mask is
  // not a literal.
  EXPECT_FALSE(qvRegExprTest::Matches(r, u"1/2:3,4/"));
  // The settings change without a new compile. Date and time separators follow at once, while the
  // comma stays the decimal separator, so the last text below fails at its point.
  FormatSettings().DateSeparator = u'/';
  FormatSettings().TimeSeparator = u'h';
  FormatSettings().DecimalSeparator = u'.';
  EXPECT_TRUE(qvRegExprTest::Matches(r, u"1/2h3,4h"));
  EXPECT_FALSE(qvRegExprTest::Matches(r, u"1/2h3.4h"));
}

TEST(RegExprCase, LiteralsFoldCaseAndImposeTheirOwnWhileRangesNeverFold) {
  TcxRegExpr r;
  r.SetCaseInsensitive(true);
  TStringStream s(u"abc[a-c][xy]");
  r.Compile(&s);
  Char t = u'A';
  EXPECT_TRUE(r.Next(t));
  // An accepted character is written back in the mask's case, so callers must use the variable
  // after the call and not the key as typed.
  EXPECT_EQ(u'a', t);
  EXPECT_EQ(u"bc", r.NextEx(u"BC"));
  t = u'B';
  EXPECT_FALSE(r.Next(t));  // the range compares codes only
  EXPECT_EQ(u'B', t);
  // The refused B did not move the automaton, so the range still waits for its character. It takes
  // b as it is, and X then folds to the x listed in the last brackets.
  EXPECT_EQ(u"bx", r.NextEx(u"bX"));
  EXPECT_TRUE(r.IsFinal());

  TcxRegExpr negated;
  negated.SetCaseInsensitive(true);
  TStringStream n(u"[^a]|\u00e9");
  negated.Compile(&n);
  t = u'A';
  // A folds to a, which the set excludes, so negation respects the case setting as well.
  EXPECT_FALSE(negated.Next(t));  // a refused character keeps its case
  EXPECT_EQ(u'A', t);
  t = u'\u00c9';
  EXPECT_TRUE(negated.Next(t));
  // The negated set has no objection to this letter in either case, yet the literal's lower case
  // is what comes back.
  EXPECT_EQ(u'\u00e9', t);  // folding reaches beyond ASCII
}

// The empty text is a match only if some alternative consists of items that may each be skipped at
// the top level. A quantifier inside a group does not count: (a?) is not final at the start, but
// (a)? is. In b|a* the second alternative alone is enough.
TEST(RegExprAutomat, StartFinalityFollowsTheTopLevelQuantifiers) {
  struct Case {
    String Mask;
    bool StartFinal;
  } cases[] = {{u"(a?)", false}, {u"a?", true}, {u"(a)?", true}, {u"a*b?", true}, {u"a?b", false}, {u"b|a*", true}};
  for (const Case& c : cases) {
    auto r = qvRegExprTest::Compile(c.Mask);
    EXPECT_TRUE(r->IsStart());
    EXPECT_EQ(c.StartFinal, r->IsFinal()) << ::testing::PrintToString(c.Mask);
  }
}

TEST(RegExprAutomat, StepsForwardAndBackThroughItsHistory) {
  auto r = qvRegExprTest::Compile(u"a*b");
  EXPECT_FALSE(r->Prev());  // nothing to step back at the start
  EXPECT_TRUE(r->IsStart());
  // From the start either another a or the closing b can come, hence two states; the same two
  // remain open after each a.
  EXPECT_EQ(2, r->Automat()->CurrentStates().GetState(0)->States().Count());
  for (int i = 0; i < 3; ++i) {
    Char a = u'a';
    ASSERT_TRUE(r->Next(a));
    EXPECT_EQ(2, r->Automat()->CurrentStates().GetAllNextStates()->Count());
    EXPECT_FALSE(r->IsFinal());
  }
  Char c = u'c';
  // A refused character adds no history entry. That is why the four steps back below, for three
  // a's and one b, reach the start exactly.
  EXPECT_FALSE(r->Next(c));
  Char b = u'b';
  ASSERT_TRUE(r->Next(b));
  EXPECT_TRUE(r->IsFinal());
  EXPECT_FALSE(r->IsStart());
  // Nothing can follow the b, so no character is accepted and the result is empty.
  EXPECT_EQ(u"", r->NextEx(u"b"));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(r->Prev());
  EXPECT_TRUE(r->IsStart());
  EXPECT_FALSE(r->Prev());

  auto digits = qvRegExprTest::Compile(u"\\d*");
  // NextEx skips what does not fit and goes on, so the digits after x and y are both kept.
  EXPECT_EQ(u"12", digits->NextEx(u"x1y2"));
  digits->Reset();
  EXPECT_TRUE(digits->IsStart());
  EXPECT_EQ(0, digits->Automat()->HistoryCount());
}

TEST_F(RegExprSettings, ForcedCharactersAreCompletedAndGivenBack) {
  FormatSettings().DateSeparator = u'.';
  TcxRegExpr r;
  String typed;
  Integer deleted = 0;
  // Called for characters the automaton adds by itself, not for those passed to Next; the delete
  // callback is its counterpart when such characters are taken back.
  r.OnSymbolUpdate = [&](Char c) { typed += c; };
  r.OnSymbolDelete = [&] { ++deleted; };
  r.SetUpdateOn(true);
  TStringStream s(u"\\d\\d/\\d\\d");
  r.Compile(&s);
  EXPECT_EQ(u"12", r.NextEx(u"12"));  // no completion while feeding a text
  r.Reset();
  Char c = u'1';
  ASSERT_TRUE(r.Next(c));
  // Any digit may follow the first one, so nothing is forced yet.
  EXPECT_EQ(u"", typed);
  c = u'2';
  ASSERT_TRUE(r.Next(c));
  // After the second digit only the date separator can follow, so it is typed for the user and
  // enters the history as a third entry.
  EXPECT_EQ(u".", typed);
  EXPECT_EQ(3, r.Automat()->HistoryCount());
  ASSERT_TRUE(r.Prev());  // gives the separator back, then removes the 2
  // Only the completed separator is announced as deleted. The 2 leaves the history silently, since
  // the caller asked for that step itself.
  EXPECT_EQ(1, deleted);
  EXPECT_EQ(1, r.Automat()->HistoryCount());
  c = u'5';
  ASSERT_TRUE(r.Next(c));
  // Typing the second digit again completes the separator again; typed only collects, so it now
  // holds both.
  EXPECT_EQ(u"..", typed);

  // A forced prefix is typed when the completion is switched on, and a
  // completion stops at the first final set.
  TcxRegExpr p;
  typed.clear();
  p.OnSymbolUpdate = [&](Char c) { typed += c; };
  TStringStream ps(u"ab|abcd");
  p.Compile(&ps);
  // With completion still off, compiling alone types nothing and the automaton stays at its start.
  EXPECT_TRUE(p.IsStart());
  p.SetUpdateOn(true);
  EXPECT_EQ(u"ab", typed);
  // After ab the text is already a match, so completion stops there although c could follow.
  EXPECT_TRUE(p.IsFinal());
  // A literal the user chose among alternatives is not given back.
  deleted = 0;
  p.OnSymbolDelete = [&] { ++deleted; };
  c = u'c';
  ASSERT_TRUE(p.Next(c));
  // The c leads into abcd only, so d is forced and completed, adding to the ab typed earlier.
  EXPECT_EQ(u"abd", typed);
  ASSERT_TRUE(p.Prev());
  // One step back takes the completed d and the typed c away, but announces only the d. The
  // history is back at two entries, for a and b.
  EXPECT_EQ(1, deleted);
  EXPECT_EQ(2, p.Automat()->HistoryCount());
}

TEST(RegExprAutomat, StateSetsStayBoundedOnLongInputs) {
  struct Case {
    String Mask;
    String Unit;
    // A ceiling, not the exact number. Different ways of reading the same text must merge into few
    // states; if they were kept apart, the set would grow with the length of the input.
    Integer MaxStates;
  } cases[] = {
      {u"(a|a)+", u"a", 2},   {u"((a|a)|(a|a))+", u"a", 4}, {u"(a|ab|abc)*c?", u"abc", 6},
      {u"a{1,500}", u"a", 2}, {u"(.*a)*b?", u"ab", 4},
  };
  for (const Case& c : cases) {
    auto r = qvRegExprTest::Compile(c.Mask);
    Integer most = 0;
    // Repeats the unit up to about 500 characters: abc has three, so 166 rounds feed 498. For
    // a{1,500} this uses up the whole count.
    for (int i = 0; i < 500 / Integer(c.Unit.size()); ++i) {
      for (Char ch : c.Unit) {
        ASSERT_TRUE(r->Next(ch)) << ::testing::PrintToString(c.Mask) << " at " << i;
        most = std::max(most, r->Automat()->CurrentStates().Count());
      }
    }
    EXPECT_LE(most, c.MaxStates) << ::testing::PrintToString(c.Mask);
    EXPECT_TRUE(r->IsFinal());
  }
  auto bounded = qvRegExprTest::Compile(u"a{1,1000}");
  // Feeds one character more than the count allows; the last is refused and the expression stays
  // final.
  EXPECT_EQ(1000u, bounded->NextEx(String(1001, u'a')).size());
  EXPECT_TRUE(bounded->IsFinal());
}

// Counted repeats nested in each other multiply: past a bound on the items
// they copy, the mask is refused as too large instead of building an
// automaton of many thousand states (a mask found by fuzzing took 40 s).
TEST(RegExprErrors, NestedCountsPastTheBoundAreRefused) {
  const std::string found =
      qvTest::ReadFile(qvTest::SourceDir() + "/tests/fuzz/regressions/regexpr-nested-counts-40s.bin");
  // An empty mask raises the same exception type, so without this check a missing or empty file
  // would let the test pass for the wrong reason.
  ASSERT_FALSE(found.empty());
  TStringStream stream;
  stream.WriteBuffer(found.data(), Integer(found.size()));
  TcxRegExpr r;
  EXPECT_THROW(r.Compile(&stream), EcxRegExprError);

  struct Case {
    String Mask;
    // Whether the mask stays within the bound. Nested counts multiply: 3 times 200 passes, while 3
    // times 300 and 50 times 50 are refused. A single count may go further, as a{1,1000} shows, so
    // the product alone does not decide.
    bool Compiles;
  } cases[] = {
      {u"a{3}{2222}", false}, {u"(a+){3}{2222}", false}, {u"((ab){10}){10}", true}, {u"a{1,1000}", true},
      {u"a{3}{200}", true},   {u"a{3}{300}", false},     {u"(a{2,3}){50}", true},   {u"(a{50}){50}", false},
  };
  for (const Case& c : cases) {
    const std::vector<TErr> errors = CompileErrors(c.Mask);
    if (c.Compiles) {
      EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(c.Mask);
    } else {
      // Exactly one error is expected, and the test must stop otherwise, because the next line
      // reads the first entry.
      ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(c.Mask);
      EXPECT_EQ(errors[0].Message, u"Illegal integer value") << ::testing::PrintToString(c.Mask);
    }
  }
}

TEST(RegExprPrint, DumpShowsGroupsAlternativesAndQuantifiers) {
  const String crlf = u"\r\n";
  // Each expected line gets a line break, the last one included, as Print ends its text with one.
  auto dump = [&](std::initializer_list<const char16_t*> lines) {
    String r;
    for (const char16_t* l : lines) r += String(l) + crlf;
    return r;
  };
  EXPECT_EQ(dump({u"<Start_Alt>", u"item --> ", u"<Finish_Alt>", u"<Start_Alt>", u"item --> +", u"item --> *",
                  u"<Finish_Alt>"}),
            qvRegExprTest::Compile(u"a|b+c*")->Print());
  // A second quantifier does not replace the first: the item with its ? is wrapped in a block that
  // carries the other ?.
  EXPECT_EQ(dump({u"<Start_Alt>", u"<Start_Block>", u"<Start_Alt>", u"item --> ?", u"<Finish_Alt>",
                  u"<Finish_Block> --> ?", u"<Finish_Alt>"}),
            qvRegExprTest::Compile(u"a??")->Print());
  // a{2,4} unfolds into two required items and a nested optional block, in effect aa(aa?)?. The
  // nesting lets the fourth a come only after the third.
  EXPECT_EQ(dump({u"<Start_Alt>", u"<Start_Block>", u"<Start_Alt>", u"item --> ", u"item --> ", u"<Start_Block>",
                  u"<Start_Alt>", u"item --> ", u"item --> ?", u"<Finish_Alt>", u"<Finish_Block> --> ?",
                  u"<Finish_Alt>", u"<Finish_Block> --> ", u"<Finish_Alt>"}),
            qvRegExprTest::Compile(u"a{2,4}")->Print());
  // A lower bound of 0 makes the run a block that may be left out, in effect (a*)?.
  EXPECT_EQ(dump({u"<Start_Alt>", u"<Start_Block>", u"<Start_Alt>", u"item --> *", u"<Finish_Alt>",
                  u"<Finish_Block> --> ?", u"<Finish_Alt>"}),
            qvRegExprTest::Compile(u"a{0,}")->Print());
}
