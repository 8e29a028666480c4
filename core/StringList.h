#pragma once
// String lists: the abstract TStrings (names and values, text, delimited text,
// update counting, loading and saving) and TStringList that stores the strings
// with an object each, optionally sorted.

#include <vector>

#include "core/Events.h"
#include "core/Object.h"

class TStream;
class TStringList;
class TFiler;

enum TDuplicates { dupIgnore, dupAccept, dupError };

// How SaveToStream/SaveToFile write the text: UTF-8, with or without its BOM.
enum TStringsEncoding { seUTF8, seUTF8BOM };

// Compares the strings at index1 and index2 of list, like TListSortCompare.
using TStringListSortCompare = Integer (*)(TStringList* list, Integer index1, Integer index2);

inline constexpr const char16_t* SDuplicateString = u"String list does not allow duplicates";
inline constexpr const char16_t* SSortedListError = u"Operation not allowed on sorted list";

class TStrings : public TObject {
  QV_CLASS(TStrings, TObject)
 public:
  // Stream-only data of a list that is a published property: form
  // resources write it after the lines and read it back by its name.
  virtual void DefineProperties(TFiler* Filer) {}
  virtual Integer Count() const = 0;
  virtual Integer Add(const String& s);
  virtual Integer AddObject(const String& s, TObject* obj);
  virtual void Insert(Integer index, const String& s) = 0;
  virtual void InsertObject(Integer index, const String& s, TObject* obj);
  virtual void Delete(Integer index) = 0;
  virtual void Clear() = 0;
  virtual void Move(Integer curIndex, Integer newIndex);
  virtual void Exchange(Integer index1, Integer index2);
  virtual Integer IndexOf(const String& s) const;
  // The first entry "name<separator>..." whose name matches, or -1.
  virtual Integer IndexOfName(const String& name) const;
  virtual Integer IndexOfObject(TObject* obj) const;

  String Strings(Integer index) const { return Get(index); }
  void SetStrings(Integer index, const String& s) { Put(index, s); }
  TObject* Objects(Integer index) const { return GetObject(index); }
  void SetObjects(Integer index, TObject* obj) { PutObject(index, obj); }

  // The text before the first separator; empty when there is none.
  String Names(Integer index) const;
  String Values(const String& name) const;
  // An empty value deletes the entry; a new name is appended.
  void SetValues(const String& name, const String& value);
  // The text after the first separator; empty when there is none.
  String ValueFromIndex(Integer index) const;
  // An empty value deletes the entry; index -1 appends.
  void SetValueFromIndex(Integer index, const String& value);
  Char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(Char c) { FNameValueSeparator = c; }

  // Every string followed by CRLF; setting splits on CR, LF or CRLF.
  String Text() const { return GetTextStr(); }
  void SetText(const String& value) { SetTextStr(value); }
  // DelimitedText with ',' and '"', not strict.
  String CommaText() const;
  void SetCommaText(const String& value);
  String DelimitedText() const;
  void SetDelimitedText(const String& value);
  Char Delimiter() const { return FDelimiter; }
  void SetDelimiter(Char c) { FDelimiter = c; }
  Char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(Char c) { FQuoteChar = c; }
  // When set, only Delimiter separates; otherwise spaces and control
  // characters separate too.
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool value) { FStrictDelimiter = value; }

  void BeginUpdate();
  void EndUpdate();

  // Case-insensitive here; TStringList follows its CaseSensitive.
  virtual Integer CompareStrings(const String& s1, const String& s2) const;

  // Copies the strings, objects and the separator settings of source.
  virtual void Assign(TStrings* source);
  virtual void AddStrings(TStrings* strings);

  // Reads from the position to the end: UTF-8 with or without BOM, or UTF-16
  // with its BOM.
  virtual void LoadFromStream(TStream* stream);
  virtual void SaveToStream(TStream* stream, TStringsEncoding encoding = seUTF8);
  virtual void LoadFromFile(const String& fileName);
  virtual void SaveToFile(const String& fileName, TStringsEncoding encoding = seUTF8);

 protected:
  virtual String Get(Integer index) const = 0;
  virtual void Put(Integer index, const String& s);
  virtual TObject* GetObject(Integer index) const;
  virtual void PutObject(Integer index, TObject* obj);
  virtual String GetTextStr() const;
  virtual void SetTextStr(const String& value);
  // Called as the outermost update begins (true) and ends (false).
  virtual void SetUpdateState(bool updating);
  Integer UpdateCount() const { return FUpdateCount; }
  // Raises EStringListError with msg, its "%d" replaced by data.
  [[noreturn]] void Error(const String& msg, Integer data) const;

 private:
  Integer FUpdateCount = 0;
  Char FNameValueSeparator = u'=';
  Char FDelimiter = u',';
  Char FQuoteChar = u'"';
  bool FStrictDelimiter = false;
};

class TStringList : public TStrings {
  QV_CLASS(TStringList, TStrings)
 public:
  TStringList() = default;
  explicit TStringList(bool ownsObjects) : FOwnsObjects(ownsObjects) {}
  ~TStringList() override;

  Integer Count() const override { return static_cast<Integer>(FList.size()); }
  Integer Add(const String& s) override { return AddObject(s, nullptr); }
  // On a sorted list the string goes to its place; Duplicates decides about
  // an equal string already there.
  Integer AddObject(const String& s, TObject* obj) override;
  void Insert(Integer index, const String& s) override;
  void InsertObject(Integer index, const String& s, TObject* obj) override;
  void Delete(Integer index) override;
  void Clear() override;
  void Move(Integer curIndex, Integer newIndex) override;
  void Exchange(Integer index1, Integer index2) override;
  Integer IndexOf(const String& s) const override;
  // Binary search, meaningful on a sorted list: true when s is there. index is
  // where s is, the first of equals under dupAccept, or where it would go.
  bool Find(const String& s, Integer& index) const;
  virtual void Sort();
  // Stable; does nothing on a sorted list.
  virtual void CustomSort(TStringListSortCompare compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  // Owned objects are freed when their entry is deleted or cleared and when
  // the list is destroyed.
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool value) { FOwnsObjects = value; }

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent e) { FOnChange = std::move(e); }
  const TNotifyEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent e) { FOnChanging = std::move(e); }

  Integer CompareStrings(const String& s1, const String& s2) const override;

 protected:
  String Get(Integer index) const override;
  void Put(Integer index, const String& s) override;
  TObject* GetObject(Integer index) const override;
  void PutObject(Integer index, TObject* obj) override;
  void SetUpdateState(bool updating) override;
  virtual void Changed();
  virtual void Changing();
  virtual void InsertItem(Integer index, const String& s, TObject* obj);

 private:
  struct TStringItem {
    String FString;
    TObject* FObject;
  };
  // Edits check their index again after Changing, as its handler may have
  // changed the list.
  void CheckIndex(Integer index) const;
  static Integer CompareItems(TStringList* list, Integer index1, Integer index2);

  std::vector<TStringItem> FList;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
};
