/*
 * Implements editable string lists in two layers. The base class builds name lookup, delimited
 * text, line text and stream transfer from a few virtual primitives; the derived class supplies
 * these over a vector of string and object pairs and can keep it sorted. Loading gathers bytes,
 * decodes them to UTF-16 and splits them into lines that pass through Add; saving joins the lines
 * and encodes them as UTF-8. Edits of the vector run Changing, then the edit, then Changed, and
 * both events stay silent while the shared update count is above zero, so BeginUpdate and
 * EndUpdate must pair even when an exception passes.
 */
#include "core/StringList.h"

#include <algorithm>
#include <string>

#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/Lists.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "core/Utf.h"

QV_CLASS_IMPL(TStrings, TObject)
QV_CLASS_IMPL(TStringList, TStrings)

namespace {

bool IsBlank(Char c) {
  // NUL counts as blank so that the parser always moves on.
  return c <= u' ';
}

String JoinDelimited(const TStrings& list, Char delimiter, Char quote, bool strict) {
  const Integer count = list.Count();
  // A lone empty string would otherwise give empty text, which SplitDelimited reads as no entries
  // at all. The two quotes keep it as one entry.
  if (count == 1 && list.Strings(0).empty()) return String{quote, quote};
  String result;
  for (Integer i = 0; i < count; ++i) {
    const String s = list.Strings(i);
    // An entry is quoted when it holds something SplitDelimited would take as syntax. Blanks count
    // only when not strict, as only then do they separate.
    bool quoted = false;
    for (Char c : s)
      if (c == 0 || c == quote || c == delimiter || (!strict && IsBlank(c))) {
        quoted = true;
        break;
      }
    if (quoted) {
      result += quote;
      for (Char c : s) {
        // Quotes inside are doubled: with '"' as the quote, a"b is written as "a""b".
        if (c == quote) result += quote;
        result += c;
      }
      result += quote;
    } else {
      result += s;
    }
    // Delimiters stand only between entries, so a trailing one means that the last entry is empty:
    // "a" and "" give a, with the comma at the end, and SplitDelimited restores both.
    if (i + 1 < count) result += delimiter;
  }
  return result;
}

void SplitDelimited(TStrings& list, const String& v, Char delimiter, Char quote, bool strict) {
  list.BeginUpdate();
  auto endUpdate = ScopeExit([&] { list.EndUpdate(); });
  list.Clear();
  const size_t n = v.size();
  size_t p = 0;
  if (!strict)
    while (p < n && IsBlank(v[p])) ++p;
  while (p < n) {
    String s;
    // A quote has its meaning only as the first character of an entry; further on in unquoted text
    // it is an ordinary character.
    if (v[p] == quote) {
      // A doubled quote stands for one; an unclosed quote runs to the end.
      ++p;
      while (p < n) {
        if (v[p] == quote) {
          if (p + 1 < n && v[p + 1] == quote) {
            s += quote;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s += v[p++];
      }
    } else {
      const size_t start = p;
      while (p < n && (strict || !IsBlank(v[p])) && v[p] != delimiter) ++p;
      s = v.substr(start, p - start);
    }
    list.Add(s);
    if (!strict)
      while (p < n && IsBlank(v[p])) ++p;
    // The delimiter is optional here: after blanks or a closing quote the next entry may start at
    // once. Not strict, "a b, c" gives a, b and c.
    if (p < n && v[p] == delimiter) {
      if (p + 1 == n) list.Add(String());
      // Skips one delimiter and, unless strict, the blanks after it. A second delimiter is left
      // for the next round, which adds an empty entry, so "a,,b" gives a, an empty string and b.
      do {
        ++p;
      } while (!strict && p < n && IsBlank(v[p]));
    }
  }
}

// The byte order mark alone picks the encoding; bytes without one are read as UTF-8.
String DecodeText(const std::string& bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return UTF8ToString(std::string_view(bytes).substr(3));
  const bool le = n >= 2 && b[0] == 0xFF && b[1] == 0xFE;
  const bool be = n >= 2 && b[0] == 0xFE && b[1] == 0xFF;
  if (!le && !be) return UTF8ToString(bytes);
  String text;
  text.reserve(n / 2);
  size_t i = 2;
  // Starts behind the two mark bytes and joins pairs into code units: FF FE 41 00 gives 0x41 |
  // 0x00 << 8, an "A". Surrogates pass through as they are.
  for (; i + 1 < n; i += 2) text += static_cast<Char>(le ? b[i] | (b[i + 1] << 8) : (b[i] << 8) | b[i + 1]);
  if (i < n) text += u'\uFFFD';  // a dangling odd byte
  return text;
}

}  // namespace

// ---- TStrings

Integer TStrings::Add(const String& s) {
  const Integer index = Count();
  Insert(index, s);
  return index;
}

Integer TStrings::AddObject(const String& s, TObject* obj) {
  const Integer index = Add(s);
  // Uses the index that Add returned, as an override may put the string somewhere other than the
  // end.
  PutObject(index, obj);
  return index;
}

void TStrings::InsertObject(Integer index, const String& s, TObject* obj) {
  Insert(index, s);
  PutObject(index, obj);
}

void TStrings::Move(Integer curIndex, Integer newIndex) {
  if (curIndex == newIndex) return;
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  // String and object are read before Delete takes the entry away. newIndex then counts in the
  // shortened list: moving 0 to 2 in a, b, c leaves b, c and inserts a at 2.
  const String s = Get(curIndex);
  TObject* obj = GetObject(curIndex);
  Delete(curIndex);
  InsertObject(newIndex, s, obj);
}

void TStrings::Exchange(Integer index1, Integer index2) {
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  const String s1 = Get(index1);
  TObject* o1 = GetObject(index1);
  Put(index1, Get(index2));
  PutObject(index1, GetObject(index2));
  Put(index2, s1);
  PutObject(index2, o1);
}

Integer TStrings::IndexOf(const String& s) const {
  for (Integer i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

Integer TStrings::IndexOfName(const String& name) const {
  for (Integer i = 0; i < Count(); ++i) {
    const String s = Get(i);
    const size_t sep = s.find(FNameValueSeparator);
    // Only the first separator splits, so "a=b=c" has the name a. Names compare through the
    // virtual CompareStrings and so follow the case rule of the descendant.
    if (sep != String::npos && CompareStrings(s.substr(0, sep), name) == 0) return i;
  }
  return -1;
}

Integer TStrings::IndexOfObject(TObject* obj) const {
  for (Integer i = 0; i < Count(); ++i)
    if (GetObject(i) == obj) return i;
  return -1;
}

String TStrings::Names(Integer index) const {
  const String s = Get(index);
  const size_t sep = s.find(FNameValueSeparator);
  return sep == String::npos ? String() : s.substr(0, sep);
}

String TStrings::Values(const String& name) const {
  const Integer index = IndexOfName(name);
  return index >= 0 ? ValueFromIndex(index) : String();
}

void TStrings::SetValues(const String& name, const String& value) {
  const Integer index = IndexOfName(name);
  if (value.empty()) {
    if (index >= 0) Delete(index);
  } else if (index >= 0) {
    // The entry takes the name as passed in: when case is ignored, setting "size" to 2 turns
    // "Size=1" into "size=2". A sorted TStringList refuses this Put with an error.
    Put(index, name + FNameValueSeparator + value);
  } else {
    Add(name + FNameValueSeparator + value);
  }
}

String TStrings::ValueFromIndex(Integer index) const {
  const String s = Get(index);
  const size_t sep = s.find(FNameValueSeparator);
  return sep == String::npos ? String() : s.substr(sep + 1);
}

void TStrings::SetValueFromIndex(Integer index, const String& value) {
  if (value.empty()) {
    if (index >= 0) Delete(index);
  } else if (index < 0) {
    Add(FNameValueSeparator + value);
  } else {
    Put(index, Names(index) + FNameValueSeparator + value);
  }
}

String TStrings::CommaText() const { return JoinDelimited(*this, u',', u'"', false); }

void TStrings::SetCommaText(const String& value) { SplitDelimited(*this, value, u',', u'"', false); }

String TStrings::DelimitedText() const { return JoinDelimited(*this, FDelimiter, FQuoteChar, FStrictDelimiter); }

void TStrings::SetDelimitedText(const String& value) {
  SplitDelimited(*this, value, FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStrings::BeginUpdate() {
  // Runs before the count rises, because TStringList's Changing fires only at count zero. Nested
  // calls merely count.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  if (FUpdateCount == 0) return;
  // The count drops first, so that Changed already sees zero and fires.
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

Integer TStrings::CompareStrings(const String& s1, const String& s2) const { return AnsiCompareText(s1, s2); }

void TStrings::Error(const String& msg, Integer data) const { throw EStringListError(Format(msg, {data})); }

void TStrings::Assign(TStrings* source) {
  if (!source) throw EConvertError(u"Cannot assign a nil to a " + ClassName());
  // Without this check Clear would empty the source before it is copied.
  if (source == this) return;
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  Clear();
  FNameValueSeparator = source->FNameValueSeparator;
  FDelimiter = source->FDelimiter;
  FQuoteChar = source->FQuoteChar;
  FStrictDelimiter = source->FStrictDelimiter;
  AddStrings(source);
}

void TStrings::AddStrings(TStrings* strings) {
  if (!strings) return;
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  const Integer count = strings->Count();  // once: adding a list to itself ends
  // Only the pointers are copied, so both lists then refer to the same objects and at most one of
  // them may own them.
  for (Integer i = 0; i < count; ++i) AddObject(strings->Get(i), strings->GetObject(i));
}

void TStrings::Put(Integer index, const String& s) {
  // The object is fetched first, since Delete removes it along with the string.
  TObject* obj = GetObject(index);
  Delete(index);
  InsertObject(index, s, obj);
}

// The base keeps no objects: this returns null and PutObject drops its argument, so a descendant
// that stores objects overrides both.
TObject* TStrings::GetObject(Integer) const { return nullptr; }

void TStrings::PutObject(Integer, TObject*) {}

String TStrings::GetTextStr() const {
  String text;
  for (Integer i = 0; i < Count(); ++i) {
    text += Get(i);
    // The last line gets its CRLF too. That lets SetTextStr restore an empty last string: "a" and
    // "" become two line ends after the a, which split into two entries again.
    text += u"\r\n";
  }
  return text;
}

void TStrings::SetTextStr(const String& value) {
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  Clear();
  const size_t n = value.size();
  size_t p = 0;
  while (p < n) {
    const size_t start = p;
    while (p < n && value[p] != u'\r' && value[p] != u'\n') ++p;
    Add(value.substr(start, p - start));
    // Taking a CR and then an LF makes CRLF one break, while LF followed by CR counts as two. A
    // break at the very end adds no empty entry.
    if (p < n && value[p] == u'\r') ++p;
    if (p < n && value[p] == u'\n') ++p;
  }
}

void TStrings::LoadFromStream(TStream* stream) {
  std::string bytes;
  char buffer[65536];
  for (Integer got; (got = stream->Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(got));
  // Decoding waits for all bytes, so a character may straddle two buffers. It also comes before
  // the list is cleared, so a failed read or decode leaves the old strings in place.
  const String text = DecodeText(bytes);
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  SetTextStr(text);
}

void TStrings::SaveToStream(TStream* stream, TStringsEncoding encoding) {
  if (encoding == seUTF8BOM) stream->WriteBuffer("\xEF\xBB\xBF", 3);
  const UTF8String bytes = StringToUTF8(GetTextStr());
  for (size_t done = 0; done < bytes.size();) {
    // Caps each write at 2^30 bytes to keep the count within Integer; 2.5 GiB goes out as 1, 1 and
    // 0.5 GiB.
    const Integer chunk = static_cast<Integer>(std::min<size_t>(bytes.size() - done, 1u << 30));
    stream->WriteBuffer(bytes.data() + done, chunk);
    done += static_cast<size_t>(chunk);
  }
}

void TStrings::LoadFromFile(const String& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TStrings::SaveToFile(const String& fileName, TStringsEncoding encoding) {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(&stream, encoding);
}

// ---- TStringList

TStringList::~TStringList() {
  // Both handlers are dropped before objects are freed, so an object's destructor that touches
  // this list cannot reach them.
  FOnChange = nullptr;
  FOnChanging = nullptr;
  if (FOwnsObjects)
    for (TStringItem& item : FList) delete item.FObject;
}

void TStringList::CheckIndex(Integer index) const {
  if (index < 0 || index >= Count()) Error(SListIndexError, index);
}

Integer TStringList::AddObject(const String& s, TObject* obj) {
  Integer index = Count();
  // Find sets index to the insert position even when it returns false. An unsorted list skips it,
  // so FDuplicates has no effect there and the string goes to the end.
  if (FSorted && Find(s, index)) {
    // The new object is not stored in this case, so it stays with the caller even if the list owns
    // its objects.
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) Error(SDuplicateString, 0);
  }
  InsertItem(index, s, obj);
  return index;
}

void TStringList::Insert(Integer index, const String& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(Integer index, const String& s, TObject* obj) {
  if (FSorted) Error(SSortedListError, 0);
  if (index < 0 || index > Count()) Error(SListIndexError, index);
  InsertItem(index, s, obj);
}

void TStringList::InsertItem(Integer index, const String& s, TObject* obj) {
  Changing();
  if (index < 0 || index > Count()) Error(SListIndexError, index);
  FList.insert(FList.begin() + index, TStringItem{s, obj});
  Changed();
}

void TStringList::Delete(Integer index) {
  CheckIndex(index);
  Changing();
  CheckIndex(index);
  // The object is remembered here and freed after the erase, so its destructor sees a list without
  // the entry.
  TObject* obj = FOwnsObjects ? FList[static_cast<size_t>(index)].FObject : nullptr;
  FList.erase(FList.begin() + index);
  delete obj;
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  std::vector<TStringItem> old;
  // The list is already empty while the owned objects are destroyed from the swapped-out vector.
  old.swap(FList);
  if (FOwnsObjects)
    for (TStringItem& item : old) delete item.FObject;
  Changed();
}

void TStringList::Move(Integer curIndex, Integer newIndex) {
  if (FSorted) Error(SSortedListError, 0);
  if (curIndex == newIndex) return;
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  Changing();
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  // Moves the item itself, since going through Delete would free an owned object.
  TStringItem item = std::move(FList[static_cast<size_t>(curIndex)]);
  FList.erase(FList.begin() + curIndex);
  FList.insert(FList.begin() + newIndex, std::move(item));
  Changed();
}

void TStringList::Exchange(Integer index1, Integer index2) {
  if (FSorted) Error(SSortedListError, 0);
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  CheckIndex(index1);
  CheckIndex(index2);
  std::swap(FList[static_cast<size_t>(index1)], FList[static_cast<size_t>(index2)]);
  Changed();
}

Integer TStringList::IndexOf(const String& s) const {
  if (!FSorted) return TStrings::IndexOf(s);
  Integer index;
  return Find(s, index) ? index : -1;
}

bool TStringList::Find(const String& s, Integer& index) const {
  bool found = false;
  Integer lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const Integer mid = lo + (hi - lo) / 2;
    const Integer c = CompareStrings(FList[static_cast<size_t>(mid)].FString, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // hi is already mid - 1, so this ends the loop with index at mid. Under dupAccept the
        // search goes on to the left: for b in a, b, b, c it hits 1, then rules out 0 and ends
        // with index 1.
        if (FDuplicates != dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

Integer TStringList::CompareItems(TStringList* list, Integer index1, Integer index2) {
  return list->CompareStrings(list->FList[static_cast<size_t>(index1)].FString,
                              list->FList[static_cast<size_t>(index2)].FString);
}

void TStringList::Sort() { CustomSort(&CompareItems); }

void TStringList::CustomSort(TStringListSortCompare compare) {
  if (FSorted || Count() < 2 || !compare) return;
  Changing();
  struct Ctx {
    TStringList* List;
    TStringListSortCompare Compare;
  } ctx{this, compare};
  // The comparison reads FList by index, so the sort only yields an order and the items stay put
  // until it is complete. For b, c, a the order is 2, 0, 1. A comparison that throws leaves the
  // list as it was.
  const std::vector<Integer> order = qvLists::SortOrder(
      Count(),
      [](void* c, Integer a, Integer b) {
        auto* x = static_cast<Ctx*>(c);
        return x->Compare(x->List, a, b);
      },
      &ctx);
  std::vector<TStringItem> sorted;
  sorted.reserve(FList.size());
  for (Integer i : order) sorted.push_back(std::move(FList[static_cast<size_t>(i)]));
  FList.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool value) {
  if (FSorted == value) return;
  // Must come before the flag is set, as CustomSort returns at once on a sorted list. Turning the
  // flag off keeps the present order.
  if (value) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (FCaseSensitive == value) return;
  FCaseSensitive = value;
  if (FSorted) {
    // Sort leaves a list alone while it counts as sorted.
    FSorted = false;
    SetSorted(true);
  }
}

Integer TStringList::CompareStrings(const String& s1, const String& s2) const {
  return FCaseSensitive ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}

String TStringList::Get(Integer index) const {
  CheckIndex(index);
  return FList[static_cast<size_t>(index)].FString;
}

void TStringList::Put(Integer index, const String& s) {
  // New text could break the order that Find relies on. PutObject has no such check, because
  // objects play no part in the order.
  if (FSorted) Error(SSortedListError, 0);
  CheckIndex(index);
  Changing();
  CheckIndex(index);
  FList[static_cast<size_t>(index)].FString = s;
  Changed();
}

TObject* TStringList::GetObject(Integer index) const {
  CheckIndex(index);
  return FList[static_cast<size_t>(index)].FObject;
}

void TStringList::PutObject(Integer index, TObject* obj) {
  CheckIndex(index);
  Changing();
  CheckIndex(index);
  // The former object is not freed, even when the list owns its objects.
  FList[static_cast<size_t>(index)].FObject = obj;
  Changed();
}

// One batch fires OnChanging once and OnChange once, even if nothing was edited in between.
void TStringList::SetUpdateState(bool updating) {
  if (updating) {
    Changing();
  } else {
    Changed();
  }
}

void TStringList::Changing() {
  if (UpdateCount() == 0) FOnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0) FOnChange(this);
}
