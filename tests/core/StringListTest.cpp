/*
 * Pins down how TStringList orders, finds, edits, parses, prints, loads and saves its strings.
 * Most tests fill a list, act on it and compare the whole content through LinesOf, so a misplaced
 * neighbour shows up as well. Sorting, the duplicates rule and case sensitivity act together: they
 * decide where Add puts a string, whether it is kept, and what Find and IndexOf return. Later
 * tests cover the events around changes, the ownership of attached objects, and the way through
 * streams and files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/Exceptions.h"
#include "core/StringList.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qvTest;

using Lines = std::vector<String>;

// Adds one by one under the list's own rules, so a sorted list reorders the lines and may drop
// duplicates instead of holding them as given.
void Fill(TStrings& list, const Lines& lines) {
  list.Clear();
  for (const String& s : lines) list.Add(s);
}

// Counts its destructions in a counter that belongs to the test and must outlive the object.
class TTracked : public TObject {
 public:
  explicit TTracked(int* deaths) : Deaths(deaths) {}
  ~TTracked() override { ++*Deaths; }
  int* Deaths;
};

}  // namespace

// True when every neighbour pair is in order by compare.
bool InOrder(const TStrings& list, Integer (*compare)(const String&, const String&)) {
  for (Integer i = 1; i < list.Count(); ++i)
    if (compare(list.Strings(i - 1), list.Strings(i)) > 0) return false;
  return true;
}

TEST(StringListTest, SortIgnoresCaseByDefaultAndKeepsEqualsInTheirOrder) {
  struct Case {
    Lines In, Out;
  };
  const Case cases[] = {
      {{u"banana", u"Apple", u"cherry", u"apple", u"Banana"}, {u"Apple", u"apple", u"banana", u"Banana", u"cherry"}},
      {{u"b", u"", u"a", u"ab", u"A"}, {u"", u"a", u"A", u"ab", u"b"}},
  };
  for (const Case& c : cases) {
    TStringList list;
    Fill(list, c.In);
    list.Sort();
    EXPECT_EQ(LinesOf(list), c.Out) << StringToUTF8(c.In[0]);
  }
}

TEST(StringListTest, CaseSensitiveListsTellCasesApart) {
  // The order of "a" against "A" is the locale's collation; that they differ is ours.
  TStringList list;
  list.SetCaseSensitive(true);
  Fill(list, {u"b", u"B", u"a", u"A", u"c"});
  list.SetSorted(true);
  EXPECT_TRUE(InOrder(list, AnsiCompareStr));
  EXPECT_EQ(list.Count(), 5);
  list.Add(u"B");  // dupIgnore: already there
  EXPECT_EQ(list.Count(), 5);
  for (const char16_t* s : {u"a", u"A", u"b", u"B"}) EXPECT_EQ(list.Strings(list.IndexOf(s)), s);
  EXPECT_EQ(list.IndexOf(u"C"), -1);

  // Turning case sensitivity off re-sorts; equals keep their order.
  list.SetCaseSensitive(false);
  EXPECT_TRUE(InOrder(list, AnsiCompareText));
  // The two a's and two b's fill 0 to 3, so the c, now equal to C, stands at 4.
  EXPECT_EQ(list.IndexOf(u"C"), 4);
}

TEST(StringListTest, SortedListAcceptsDuplicatesBeforeTheirEquals) {
  TStringList list;
  list.SetDuplicates(dupAccept);
  Fill(list, {u"b", u"B", u"a"});
  list.SetSorted(true);
  EXPECT_EQ(LinesOf(list), (Lines{u"a", u"b", u"B"}));
  // A new entry goes before its equals: A lands at 0, ahead of a. The b added after c lands at 2,
  // ahead of the b and B already there.
  EXPECT_EQ(list.Add(u"A"), 0);
  EXPECT_EQ(list.Add(u"c"), 4);
  EXPECT_EQ(list.Add(u"b"), 2);
  EXPECT_EQ(LinesOf(list), (Lines{u"A", u"a", u"b", u"b", u"B", u"c"}));
}

TEST(StringListTest, CustomSortIsStableAndLeavesSortedListsAlone) {
  TStringList list;
  Fill(list, {u"ccc", u"a", u"bb", u"x", u"dd", u""});
  // Gets two indexes into the list, not the strings. The sizes are cast before the subtraction,
  // because unsigned 1 - 3 would wrap instead of going negative.
  const TStringListSortCompare byLength = [](TStringList* l, Integer a, Integer b) -> Integer {
    return static_cast<Integer>(l->Strings(a).size()) - static_cast<Integer>(l->Strings(b).size());
  };
  list.CustomSort(byLength);
  EXPECT_EQ(LinesOf(list), (Lines{u"", u"a", u"x", u"bb", u"dd", u"ccc"}));

  list.SetSorted(true);
  list.CustomSort(byLength);
  EXPECT_EQ(LinesOf(list), (Lines{u"", u"a", u"bb", u"ccc", u"dd", u"x"}));
}

TEST(StringListTest, FindOnSortedList) {
  struct Case {
    TDuplicates Dup;
    const char16_t* Key;
    bool Found;
    // The first equal entry when found, otherwise the place where the key would go in. With
    // dupAccept, bb falls between the last b at 3 and c at 4, so it gets 4; z comes after all six
    // and gets 6.
    Integer Index;
  };
  // Built from d b a b b c: dupAccept keeps a b b b c d, dupIgnore a b c d.
  const Case cases[] = {
      {dupAccept, u"b", true, 1},  // the first of the equals
      {dupAccept, u"B", true, 1},  // case-insensitive by default
      {dupAccept, u"a", true, 0},   {dupAccept, u"d", true, 5},  {dupAccept, u"0", false, 0},  // where it would go
      {dupAccept, u"bb", false, 4}, {dupAccept, u"z", false, 6}, {dupIgnore, u"c", true, 2},
      {dupIgnore, u"bb", false, 2},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetDuplicates(c.Dup);
    list.SetSorted(true);
    for (const char16_t* s : {u"d", u"b", u"a", u"b", u"b", u"c"}) list.Add(s);
    // No search can give -7, so the check shows that Find sets the index on a miss as well.
    Integer index = -7;
    EXPECT_EQ(list.Find(c.Key, index), c.Found) << c.Dup << StringToUTF8(c.Key);
    EXPECT_EQ(index, c.Index) << c.Dup << StringToUTF8(c.Key);
  }

  TStringList empty;
  empty.SetSorted(true);
  Integer index = -7;
  EXPECT_FALSE(empty.Find(u"x", index));
  EXPECT_EQ(index, 0);
}

TEST(StringListTest, DuplicatesRulesOnSortedList) {
  TStringList ignore;
  ignore.SetSorted(true);
  EXPECT_EQ(ignore.Add(u"b"), 0);
  EXPECT_EQ(ignore.Add(u"a"), 0);
  EXPECT_EQ(ignore.Add(u"B"), 1);  // the existing index; nothing added
  EXPECT_EQ(LinesOf(ignore), (Lines{u"a", u"b"}));

  TStringList accept;
  accept.SetSorted(true);
  accept.SetDuplicates(dupAccept);
  for (const char16_t* s : {u"b", u"a", u"b"}) accept.Add(s);
  EXPECT_EQ(LinesOf(accept), (Lines{u"a", u"b", u"b"}));

  TStringList error;
  error.SetSorted(true);
  error.SetDuplicates(dupError);
  error.Add(u"x");
  EXPECT_EQ(MessageOf<EStringListError>([&] { error.Add(u"X"); }), "String list does not allow duplicates");
  EXPECT_EQ(error.Count(), 1);

  // Unsorted lists take anything.
  TStringList unsorted;
  unsorted.SetDuplicates(dupError);
  unsorted.Add(u"x");
  unsorted.Add(u"x");
  EXPECT_EQ(unsorted.Count(), 2);
}

TEST(StringListTest, ErrorsCarryTheirTexts) {
  TStringList list;
  Fill(list, {u"a", u"b"});
  TStringList sorted;
  sorted.SetSorted(true);
  Fill(sorted, {u"a", u"b"});
  struct Case {
    const char* Name;
    std::function<void()> Fn;
    std::string Message;
  };
  const Case cases[] = {
      {"Strings(-1)", [&] { list.Strings(-1); }, "List index out of bounds (-1)"},
      {"Strings(Count)", [&] { list.Strings(2); }, "List index out of bounds (2)"},
      {"SetStrings", [&] { list.SetStrings(3, u"x"); }, "List index out of bounds (3)"},
      {"Objects", [&] { list.Objects(5); }, "List index out of bounds (5)"},
      {"SetObjects", [&] { list.SetObjects(-2, nullptr); }, "List index out of bounds (-2)"},
      {"Insert", [&] { list.Insert(3, u"x"); }, "List index out of bounds (3)"},
      {"Delete", [&] { list.Delete(2); }, "List index out of bounds (2)"},
      {"Move", [&] { list.Move(0, 2); }, "List index out of bounds (2)"},
      {"Exchange", [&] { list.Exchange(-1, 0); }, "List index out of bounds (-1)"},
      {"Names", [&] { list.Names(9); }, "List index out of bounds (9)"},
      {"sorted Insert", [&] { sorted.Insert(0, u"x"); }, "Operation not allowed on sorted list"},
      {"sorted Move", [&] { sorted.Move(0, 1); }, "Operation not allowed on sorted list"},
      {"sorted Exchange", [&] { sorted.Exchange(0, 1); }, "Operation not allowed on sorted list"},
      {"sorted SetStrings", [&] { sorted.SetStrings(0, u"z"); }, "Operation not allowed on sorted list"},
  };
  // No case may change its list, as the later ones rely on two entries being there. The sorted
  // cases use valid indexes, so what they raise is the refusal and not a range error.
  for (const Case& c : cases) EXPECT_EQ(MessageOf<EStringListError>(c.Fn), c.Message) << c.Name;
  EXPECT_EQ(LinesOf(list), (Lines{u"a", u"b"}));
  EXPECT_EQ(LinesOf(sorted), (Lines{u"a", u"b"}));
}

TEST(StringListTest, EditingAnUnsortedList) {
  // These serve only as distinct addresses and are no real objects. That works because this list
  // does not own them; an owning list would delete them.
  int tag1, tag2;
  TStringList list;
  list.AddObject(u"one", reinterpret_cast<TObject*>(&tag1));
  list.Add(u"two");
  list.InsertObject(0, u"zero", reinterpret_cast<TObject*>(&tag2));
  // Index 3 equals the count and appends. Insert accepts that one, while Strings and Delete refuse
  // it.
  list.Insert(3, u"three");
  list.Move(0, 3);
  EXPECT_EQ(LinesOf(list), (Lines{u"one", u"two", u"three", u"zero"}));
  EXPECT_EQ(list.Objects(3), reinterpret_cast<TObject*>(&tag2));  // objects travel with their strings
  list.Exchange(0, 1);
  EXPECT_EQ(list.Objects(1), reinterpret_cast<TObject*>(&tag1));
  EXPECT_EQ(list.IndexOfObject(reinterpret_cast<TObject*>(&tag1)), 1);
  EXPECT_EQ(list.IndexOf(u"THREE"), 2);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(u"THREE"), -1);
  list.SetStrings(2, u"drei");
  list.Delete(0);
  EXPECT_EQ(LinesOf(list), (Lines{u"one", u"drei", u"zero"}));
}

TEST(StringListTest, NamesAndValues) {
  TStringList list;
  Fill(list, {u"Width=640", u"height=480", u"=anonymous", u"plain", u"codec=h264=main"});
  struct Case {
    Integer Index;
    const char16_t* Name;
    const char16_t* Value;
  };
  const Case byIndex[] = {
      {0, u"Width", u"640"},       {1, u"height", u"480"},
      {2, u"", u"anonymous"},      {3, u"", u""},  // no separator: no name, no value
      {4, u"codec", u"h264=main"},
  };
  for (const Case& c : byIndex) {
    // The split is at the first separator, so codec has the value h264=main. An entry without a
    // separator is no pair, and IndexOfName does not find plain either.
    EXPECT_EQ(list.Names(c.Index), c.Name) << c.Index;
    EXPECT_EQ(list.ValueFromIndex(c.Index), c.Value) << c.Index;
  }
  EXPECT_EQ(list.Values(u"WIDTH"), u"640");
  EXPECT_EQ(list.IndexOfName(u"HEIGHT"), 1);
  EXPECT_EQ(list.IndexOfName(u"plain"), -1);
  EXPECT_EQ(list.Values(u"missing"), u"");

  // Replaces the value in place, while fps, being new, is appended. Removing width shifts height
  // to index 0, where its value then becomes 1080. Index -1 appends an entry with an empty name.
  list.SetValues(u"height", u"720");
  list.SetValues(u"fps", u"25");
  list.SetValues(u"width", u"");  // an empty value deletes the entry
  list.SetValueFromIndex(0, u"1080");
  list.SetValueFromIndex(-1, u"tail");
  EXPECT_EQ(LinesOf(list), (Lines{u"height=1080", u"=anonymous", u"plain", u"codec=h264=main", u"fps=25", u"=tail"}));

  // Changes only how entries are read, not what they hold: height=1080 has no colon, so from here
  // on it has no name and looking it up gives nothing.
  list.SetNameValueSeparator(u':');
  list.Add(u"rate:44100");
  EXPECT_EQ(list.Values(u"rate"), u"44100");
  EXPECT_EQ(list.Values(u"height"), u"");

  // A sorted list puts a new pair in its place.
  TStringList sorted;
  sorted.SetSorted(true);
  Fill(sorted, {u"b=2", u"d=4"});
  sorted.SetValues(u"c", u"3");
  EXPECT_EQ(LinesOf(sorted), (Lines{u"b=2", u"c=3", u"d=4"}));
}

TEST(StringListTest, TextJoinsWithCrLfAndSplitsOnAnyLineBreak) {
  struct Case {
    String Text;
    Lines Out;
  };
  const Case cases[] = {
      {u"", {}},
      {u"a", {u"a"}},
      {u"a\r\nb\r\n", {u"a", u"b"}},
      {u"a\nb\rc\r\nd", {u"a", u"b", u"c", u"d"}},
      {u"\r\n", {u""}},
      {u"a\r\n\r\nb", {u"a", u"", u"b"}},
      {u"a\n\rb", {u"a", u"", u"b"}},  // LF CR is two breaks
      {u"a\r\r\n", {u"a", u""}},
      {String(u"x\0y\nz", 5), {String(u"x\0y", 3), u"z"}},  // NUL is text
  };
  for (const Case& c : cases) {
    TStringList list;
    // A final break closes the last line and does not open another. Empty text therefore gives no
    // line, but a lone break gives one empty line. CR LF counts as one break, so a CR CR LF holds
    // two and gives a and an empty line.
    list.SetText(c.Text);
    EXPECT_EQ(LinesOf(list), c.Out) << StringToUTF8(c.Text);
  }
  TStringList list;
  Fill(list, {u"a", u"", u"b"});
  EXPECT_EQ(list.Text(), u"a\r\n\r\nb\r\n");
  list.Clear();
  EXPECT_EQ(list.Text(), u"");
}

TEST(StringListTest, CommaTextQuotesWhatNeedsItAndReadsItBack) {
  struct Case {
    Lines List;
    const char16_t* Text;
  };
  // A single empty entry is written as a pair of quotes, because empty text already stands for the
  // empty list; with two entries the comma shows them. Blanks, commas, quotes and tabs force
  // quoting, and a quote inside is doubled.
  const Case cases[] = {
      {{}, u""},
      {{u""}, u"\"\""},
      {{u"a", u"b"}, u"a,b"},
      {{u"a", u"", u"b"}, u"a,,b"},
      {{u"a b", u"c,d", u"say \"hi\""}, u"\"a b\",\"c,d\",\"say \"\"hi\"\"\""},
      {{u"tab\there"}, u"\"tab\there\""},
      {{u"", u""}, u","},
      {{u"x", u""}, u"x,"},
  };
  for (const Case& c : cases) {
    TStringList list;
    Fill(list, c.List);
    EXPECT_EQ(list.CommaText(), c.Text) << StringToUTF8(c.Text);
    TStringList back;
    back.SetCommaText(c.Text);
    EXPECT_EQ(LinesOf(back), c.List) << StringToUTF8(c.Text);
  }
}

TEST(StringListTest, ParsingDelimitedText) {
  struct Case {
    Char Delimiter, Quote;
    bool Strict;
    const char16_t* Text;
    Lines Out;
  };
  // Without Strict, blanks separate like the delimiter, a run of them makes no empty entries, and
  // a closing quote ends its entry, so "ab"cd gives ab and cd. A delimiter as the last character
  // adds an empty entry, but one followed by a blank does not. With Strict, only the delimiter
  // separates, and blanks are kept.
  const Case cases[] = {
      {u',', u'"', false, u"  a , b  c,", {u"a", u"b", u"c", u""}},  // blanks separate too
      {u',', u'"', false, u"a, ", {u"a"}},
      {u',', u'"', false, u"\"unclosed, still", {u"unclosed, still"}},
      {u',', u'"', false, u"\"ab\"cd,e", {u"ab", u"cd", u"e"}},
      {u',', u'"', false, u"a\"b,c", {u"a\"b", u"c"}},  // a quote inside a word is kept
      {u',', u'"', true, u" a b ,c", {u" a b ", u"c"}},
      {u',', u'"', true, u"a,,", {u"a", u"", u""}},
      {u';', u'\'', true, u"'x;y';'it''s';z", {u"x;y", u"it's", u"z"}},
      {u' ', u'"', false, u"one  two \"three four\"", {u"one", u"two", u"three four"}},
      {u'|', u'"', false, u"a|b|", {u"a", u"b", u""}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetDelimiter(c.Delimiter);
    list.SetQuoteChar(c.Quote);
    list.SetStrictDelimiter(c.Strict);
    list.SetDelimitedText(c.Text);
    EXPECT_EQ(LinesOf(list), c.Out) << StringToUTF8(c.Text);
  }

  // NUL and control characters end, never stall, the parse.
  TStringList list;
  // The length 5 keeps the NUL in. It splits a from b, and the control character after the comma
  // adds no entry.
  list.SetDelimitedText(String(u"a\0b,\x01", 5));
  EXPECT_EQ(LinesOf(list), (Lines{u"a", u"b"}));
}

TEST(StringListTest, DelimitedTextRoundTrips) {
  const Lines tricky = {u"", u"plain", u" lead", u"trail ", u"semi;colon", u"'quoted'", u"\"dq\"", u"", u"x y"};
  for (bool strict : {false, true}) {
    TStringList list;
    list.SetDelimiter(u';');
    list.SetQuoteChar(u'\'');
    list.SetStrictDelimiter(strict);
    Fill(list, tricky);
    const String text = list.DelimitedText();
    TStringList back;
    // The text does not carry its settings, so the reading list needs the same three.
    back.SetDelimiter(u';');
    back.SetQuoteChar(u'\'');
    back.SetStrictDelimiter(strict);
    back.SetDelimitedText(text);
    EXPECT_EQ(LinesOf(back), tricky) << strict << " " << StringToUTF8(text);
  }
}

TEST(StringListTest, ChangeEventsFireOncePerChangeOrOncePerOutermostUpdate) {
  TStringList list;
  std::string log;
  list.SetOnChanging([&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    log += '<';
  });
  list.SetOnChange([&](TObject*) { log += '>'; });

  list.Add(u"b");
  list.Add(u"a");
  list.Sort();
  list.Delete(0);
  EXPECT_EQ(log, "<><><><>");

  log.clear();
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add(u"x");
  list.SetText(u"1\r\n2\r\n3");
  list.EndUpdate();
  // Only the opening event so far: the inner EndUpdate takes the depth from 2 to 1 and stays
  // silent, and the exchange after it is silent too.
  EXPECT_EQ(log, "<");
  list.Exchange(0, 1);
  list.EndUpdate();
  EXPECT_EQ(log, "<>");
  list.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(log, "<>");

  struct Case {
    const char* Name;
    std::function<void()> Fn;
  };
  // SetSorted comes last and leaves the list sorted. The dupError step below needs that, as
  // unsorted lists take duplicates.
  const Case once[] = {
      {"SetText", [&] { list.SetText(u"a\nb\nc"); }},
      {"SetCommaText", [&] { list.SetCommaText(u"a,b,c"); }},
      {"Clear", [&] { list.Clear(); }},
      {"Assign",
       [&] {
         TStringList other;
         Fill(other, {u"p", u"q"});
         list.Assign(&other);
       }},
      {"SetSorted", [&] { list.SetSorted(true); }},
  };
  for (const Case& c : once) {
    log.clear();
    c.Fn();
    EXPECT_EQ(log, "<>") << c.Name;
  }

  // The update ends even when a change inside it fails.
  list.SetDuplicates(dupError);
  log.clear();
  EXPECT_THROW(list.SetCommaText(u"a,a"), EStringListError);
  EXPECT_EQ(log, "<>");
  // An update left open would keep this add silent; the second pair shows that the depth is back
  // at 0.
  list.Add(u"later");
  EXPECT_EQ(log, "<><>");
}

TEST(StringListTest, EditsRecheckTheirIndexWhenOnChangingShrankTheList) {
  TStringList list;
  bool armed = false;
  list.SetOnChanging([&](TObject*) {
    if (armed) {
      // Disarmed first, because Clear fires this event again and would otherwise be called from
      // within itself without end.
      armed = false;
      list.Clear();
    }
  });
  const std::function<void()> edits[] = {
      [&] { list.Delete(2); },  [&] { list.Add(u"d"); },           [&] { list.Exchange(0, 2); },
      [&] { list.Move(2, 0); }, [&] { list.SetStrings(2, u"x"); }, [&] { list.SetObjects(2, nullptr); },
  };
  for (size_t i = 0; i < std::size(edits); ++i) {
    Fill(list, {u"a", u"b", u"c"});
    // Armed only after Fill, whose own changes fire the event too.
    armed = true;
    // Index 2 was valid before the event and is not after it. Even Add fails, as its place at the
    // end was 3 and the list is now empty.
    EXPECT_THROW(edits[i](), EStringListError) << i;
    EXPECT_EQ(list.Count(), 0) << i;
  }
}

TEST(StringListTest, OwnedObjectsAreFreedWithTheirEntries) {
  int deaths = 0;
  {
    TStringList list(true);
    for (const char16_t* s : {u"a", u"b", u"c", u"d"}) list.AddObject(s, new TTracked(&deaths));
    list.Move(0, 3);  // moving keeps the object alive
    EXPECT_EQ(deaths, 0);
    // The move left b, c, d, a, so this frees b. Clear then frees the other three, and the list's
    // destructor frees e, which makes 5.
    list.Delete(0);
    EXPECT_EQ(deaths, 1);
    list.Clear();
    EXPECT_EQ(deaths, 4);
    list.AddObject(u"e", new TTracked(&deaths));
  }
  EXPECT_EQ(deaths, 5);

  deaths = 0;
  TTracked loose(&deaths);
  {
    TStringList borrowed;
    borrowed.AddObject(u"x", &loose);
    borrowed.Delete(0);
    // The second add leaves an entry for the destructor, so both Delete and the end of the list
    // are shown to spare the object.
    borrowed.AddObject(u"x", &loose);
  }
  // Read while loose is still alive, so its own end is not counted.
  EXPECT_EQ(deaths, 0);
}

TEST(StringListTest, AssignAndAddStrings) {
  int tag;
  TStringList source;
  source.SetDelimiter(u';');
  source.SetNameValueSeparator(u':');
  source.AddObject(u"k:v", reinterpret_cast<TObject*>(&tag));
  source.Add(u"other");

  TStringList target;
  Fill(target, {u"old"});
  // Replaces the old line and takes over objects, delimiter and separator. Without the separator,
  // k:v would give no value for k.
  target.Assign(&source);
  EXPECT_EQ(LinesOf(target), (Lines{u"k:v", u"other"}));
  EXPECT_EQ(target.Objects(0), reinterpret_cast<TObject*>(&tag));
  EXPECT_EQ(target.Delimiter(), u';');
  EXPECT_EQ(target.Values(u"k"), u"v");
  target.Assign(&target);
  EXPECT_EQ(target.Count(), 2);
  EXPECT_THROW(target.Assign(nullptr), EConvertError);

  // Adds the two entries present at the call; a loop up to the growing count would not end.
  target.AddStrings(&target);
  EXPECT_EQ(LinesOf(target), (Lines{u"k:v", u"other", u"k:v", u"other"}));

  TStringList sorted;
  sorted.SetSorted(true);
  sorted.AddStrings(&target);  // duplicates ignored
  EXPECT_EQ(LinesOf(sorted), (Lines{u"k:v", u"other"}));
}

TEST(StringListTest, LoadFromStreamHonoursByteOrderMarks) {
  using namespace std::string_literals;
  struct Case {
    const char* Name;
    std::string Bytes;
    Lines Out;
  };
  // The UTF-8 mark stands in a literal of its own, because the c, a and f of caf are hex digits
  // and would be read into the escape. The s suffix keeps the NUL bytes of UTF-16 text. A lone
  // last UTF-16 byte becomes one U+FFFD, and so does each of the bad bytes FF and C3.
  const Case cases[] = {
      {"UTF-8", "caf\xC3\xA9\r\nna\xC3\xAFve\n", {u"caf\u00e9", u"na\u00efve"}},
      {"UTF-8 BOM",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9\r\nx",
       {u"caf\u00e9", u"x"}},
      {"UTF-16 LE",
       "\xFF\xFE"
       "a\0\xE9\0\r\0\n\0b\0"s,
       {u"a\u00e9", u"b"}},
      {"UTF-16 BE",
       "\xFE\xFF"
       "\0a\x20\xAC\0\n\0b"s,
       {u"a\u20ac", u"b"}},
      {"UTF-16 odd byte",
       "\xFF\xFE"
       "a\0b"s,
       {u"a\uFFFD"}},
      {"bad UTF-8", "ok\xFF\xC3", {u"ok\uFFFD\uFFFD"}},
      {"only a BOM", "\xEF\xBB\xBF", {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    TBytesStream stream(c.Bytes.data(), Int64(c.Bytes.size()));
    TStringList list;
    // Must be gone after the load, even when the stream is empty.
    list.Add(u"stale");
    list.LoadFromStream(&stream);
    EXPECT_EQ(LinesOf(list), c.Out) << c.Name;
  }

  // Reading starts at the stream's position.
  TBytesStream stream("skip|one\r\ntwo", 13);
  stream.SetPosition(5);
  TStringList list;
  list.LoadFromStream(&stream);
  EXPECT_EQ(LinesOf(list), (Lines{u"one", u"two"}));
}

TEST(StringListTest, SaveToStreamWritesUtf8WithCrLf) {
  TStringList list;
  Fill(list, {u"caf\u00e9", u"", u"\U0001F600"});
  TBytesStream plain;
  list.SaveToStream(&plain);
  // The last character takes two UTF-16 units in the list but must come out as one four-byte UTF-8
  // sequence.
  EXPECT_EQ(plain.Bytes(), "caf\xC3\xA9\r\n\r\n\xF0\x9F\x98\x80\r\n");
  TBytesStream marked;
  list.SaveToStream(&marked, seUTF8BOM);
  EXPECT_EQ(marked.Bytes(), "\xEF\xBB\xBF" + plain.Bytes());
}

TEST(StringListTest, FilesRoundTripAndMissingFilesRaise) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qv-strings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const String name = UTF8ToString((dir / "lines \xC3\xA9.txt").string());
  TStringList list;
  // The last entry is empty and survives the round trip only because a break is written after the
  // last line too.
  Fill(list, {u"first", u"zweite \u00fc", u""});
  for (TStringsEncoding encoding : {seUTF8, seUTF8BOM}) {
    list.SaveToFile(name, encoding);
    TStringList back;
    // The load is not told the encoding and must not take the mark for text.
    back.LoadFromFile(name);
    EXPECT_EQ(LinesOf(back), LinesOf(list)) << encoding;
  }

  const String missing = UTF8ToString((dir / "nope" / "x.txt").string());
  TStringList back;
  const std::string open = MessageOf<EFOpenError>([&] { back.LoadFromFile(missing); });
  // rfind at 0 tests for a prefix, so the reason after it is left open. The folder nope is not
  // made here, so the save below fails as well.
  EXPECT_EQ(open.rfind("Cannot open file \"" + StringToUTF8(missing) + "\". ", 0), 0u) << open;
  const std::string create = MessageOf<EFCreateError>([&] { list.SaveToFile(missing); });
  EXPECT_EQ(create.rfind("Cannot create file \"" + StringToUTF8(missing) + "\". ", 0), 0u) << create;
  EXPECT_THROW(back.LoadFromFile(UTF8ToString(dir.string())), EStreamError);  // a folder is not a text file
  std::filesystem::remove_all(dir);
}
