// Property storage: object trees through the settings store, INI files and
// streams, the storage's modes and names, and each medium's format.

#include "ui/vgrid/cxStorage.h"

#include <gtest/gtest.h>

#include <map>

#include "core/Classes.h"
#include "core/Filer.h"
#include "core/FormatSettings.h"
#include "core/IniFiles.h"
#include "core/Process.h"
#include "core/Registry.h"
#include "core/Streams.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"

namespace cxStorageTest {

enum TProbeKind { pkNone, pkSmall, pkLarge };
const char16_t* const ProbeKindNames[] = {u"pkNone", u"pkSmall", u"pkLarge"};
// The names stand in ordinal order and the last field is their count, so a new TProbeKind value
// needs a name in ProbeKindNames and a count of 4. The INI text shows the use: a fresh probe is
// stored as Kind="pkNone", by name and not by number.
const TEnumInfo ProbeKindInfo = {u"TProbeKind", ProbeKindNames, 3};

}  // namespace cxStorageTest

using namespace cxStorageTest;

// A published class property: a child of its owner with smSavePublishedClassProperties.
class TStorageInner : public TPersistent {
  QV_CLASS(TStorageInner, TPersistent)
 public:
  Integer Depth() const { return FDepth; }
  void SetDepth(Integer Value) { FDepth = Value; }

 private:
  Integer FDepth = 0;
};

// An object that lists its values through the interface only.
class TStorageNote : public TObject, public IcxStoredObject {
  QV_CLASS(TStorageNote, TObject)
 public:
  // The default name matters to the INI tests that write a "[Note: TStorageNote]" section by hand
  // and restore it into a note made without arguments. Changing it would leave those sections
  // unmatched.
  explicit TStorageNote(const String& AName = u"Note") : FName(AName) {}
  String GetObjectName() override { return FName; }
  // The names come out in the map's key order, not in the order the values were set.
  bool GetProperties(TStrings* AProperties) override {
    for (const auto& [name, value] : Values) AProperties->Add(name);
    return true;
  }
  // An unknown name leaves AValue as the caller passed it.
  void GetPropertyValue(const String& AName, Variant& AValue) override {
    auto it = Values.find(AName);
    if (it != Values.end()) AValue = it->second;
  }
  // Takes names the note has not listed before. A note that starts with an empty map therefore
  // gets its values back from what the medium holds, not from its own GetProperties.
  void SetPropertyValue(const String& AName, const Variant& AValue) override { Values[AName] = AValue; }
  std::map<String, Variant> Values;

 private:
  String FName;
};

// Published properties and children of both kinds.
class TStorageProbe : public TComponent, public IcxStoredParent {
  QV_CLASS(TStorageProbe, TComponent)
 public:
  explicit TStorageProbe(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  using TComponent::GetChildren;
  Integer Count() const { return FCount; }
  void SetCount(Integer Value) { FCount = Value; }
  String Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  Double Ratio() const { return FRatio; }
  void SetRatio(Double Value) { FRatio = Value; }
  TProbeKind Kind() const { return FKind; }
  void SetKind(TProbeKind Value) { FKind = Value; }
  bool Flag() const { return FFlag; }
  void SetFlag(bool Value) { FFlag = Value; }
  Int64 Big() const { return FBig; }
  void SetBig(Int64 Value) { FBig = Value; }
  Variant Any() const { return FAny; }
  void SetAny(const Variant& Value) { FAny = Value; }
  TStorageInner* Inner() const { return FInner.get(); }
  const TNotifyEvent& OnPing() const { return FOnPing; }
  void SetOnPing(const TNotifyEvent& Value) { FOnPing = Value; }

  // The new probe has no component owner; Children owns it. The returned pointer stays good when
  // the vector grows, since only the unique_ptrs move, but it dies with DeleteChild.
  TStorageProbe* AddProbe(const String& AName) {
    auto* probe = new TStorageProbe();
    probe->SetName(AName);
    Children.emplace_back(probe);
    return probe;
  }
  TStorageNote* AddNote(const String& AName) {
    Children.emplace_back(new TStorageNote(AName));
    return static_cast<TStorageNote*>(Children.back().get());
  }
  // Probes are matched ignoring case, notes by exact name. Returns null when nothing matches,
  // which the tests for created and deleted children rely on.
  TObject* Find(const String& AName) {
    for (auto& child : Children) {
      if (auto* probe = dynamic_cast<TStorageProbe*>(child.get()); probe && SameText(probe->Name(), AName))
        return probe;
      if (auto* note = dynamic_cast<TStorageNote*>(child.get()); note && note->GetObjectName() == AName) return note;
    }
    return nullptr;
  }

  // The request is logged as "name:class" before the class is looked at, for example
  // "Extra:TStorageProbe", so a class this probe can't build still shows up in Created. Such a
  // class gives null.
  TObject* CreateChild(const String& AObjectName, const String& AClassName) override {
    Created.push_back(AObjectName + u":" + AClassName);
    if (AClassName == u"TStorageProbe") return AddProbe(AObjectName);
    if (AClassName == u"TStorageNote") return AddNote(AObjectName);
    return nullptr;
  }
  // The name is logged even if AObject is not among the children. The search goes by pointer, not
  // by name.
  void DeleteChild(const String& AObjectName, TObject* AObject) override {
    Deleted.push_back(AObjectName);
    for (auto it = Children.begin(); it != Children.end(); ++it)
      if (it->get() == AObject) {
        // Erasing destroys the object, so AObject dangles from here on. It also invalidates the
        // iterator, which is why the loop must be left at once.
        Children.erase(it);
        return;
      }
  }
  // The list gets borrowed pointers; Children keeps the ownership. This overload would hide the
  // ones inherited from TComponent without the using declaration at the top of the class.
  void GetChildren(TStrings* AChildren) override {
    // Notes go unnamed: the storage asks them for their names.
    for (auto& child : Children)
      AChildren->AddObject(
          dynamic_cast<TStorageProbe*>(child.get()) ? static_cast<TStorageProbe*>(child.get())->Name() : String(),
          child.get());
  }

  // Owns the children of both kinds. Being unique_ptrs to TObject, they need a dynamic_cast before
  // a probe or a note can be told apart.
  std::vector<std::unique_ptr<TObject>> Children;
  // Names passed to CreateChild and DeleteChild, in call order, so that a test can check which
  // calls a restore made and not just its outcome.
  std::vector<String> Created, Deleted;

 private:
  Integer FCount = 0;
  String FTitle;
  Double FRatio = 0;
  TProbeKind FKind = pkNone;
  bool FFlag = false;
  Int64 FBig = 0;
  // Starts as Null rather than unassigned; the round trip expects a child whose Any was never set
  // to come back as Null.
  Variant FAny = Variant::Null();
  // Exists from construction on. The property is read-only, so a restore has to write into this
  // object and can't put another in its place.
  std::unique_ptr<TStorageInner> FInner = std::make_unique<TStorageInner>();
  TNotifyEvent FOnPing;
};

namespace cxStorageTest {
constexpr TPropInfo StorageInnerProps[] = {QV_PROP_INT(TStorageInner, Depth, 0)};
// The order of the entries is part of what is tested: NamesArePrefixedPathsAndEventsAreNotStored
// expects Count before Kind in the stored text. OnPing is listed so that the same test can show an
// event being left out.
constexpr TPropInfo StorageProbeProps[] = {
    QV_PROP_INT(TStorageProbe, Count, 0),          QV_PROP_STR(TStorageProbe, Title),
    QV_PROP_FLOAT(TStorageProbe, Ratio, ftDouble), QV_PROP_ENUM(TStorageProbe, Kind, &ProbeKindInfo, pkNone),
    QV_PROP_BOOL(TStorageProbe, Flag, false),      QV_PROP_INT64(TStorageProbe, Big, 0),
    QV_PROP_VARIANT(TStorageProbe, Any),           QV_PROP_CLASS_RO(TStorageProbe, Inner, TStorageInner),
    QV_PROP_EVENT(TStorageProbe, OnPing),
};
}  // namespace cxStorageTest

QV_CLASS_IMPL_PUBLISHED(TStorageInner, TPersistent, StorageInnerProps)
QV_CLASS_IMPL(TStorageNote, TObject)
QV_CLASS_IMPL_PUBLISHED(TStorageProbe, TComponent, StorageProbeProps)

namespace cxStorageTest {

enum TMedium { mIni, mRegistry, mStream };

// Gives each test its own directory and its own in-memory stream, and points the registry at a
// file in that directory, so the media start out empty and tests don't see each other's data.
class StorageFixture : public testing::Test {
 protected:
  void SetUp() override { qvRegistry::SetStoreFile(Dir.File("registry.txt")); }
  // TearDown runs before the members are destroyed, so the registry gives up the path while Dir
  // still exists.
  void TearDown() override { qvRegistry::SetStoreFile(String()); }

  // Builds a new storage for the one call, as Restore does. What Restore later sees can therefore
  // have come through the medium alone, not through state left in a storage object.
  void Store(TMedium AMedium, TObject* AObject, TcxStorageModes AModes = {}, const String& APrefix = String()) {
    std::unique_ptr<TcxStorage> storage = MakeStorage(AMedium);
    storage->SetModes(AModes);
    storage->SetNamePrefix(APrefix);
    // Stream is shared by all calls in a test. Without the cut, a second and shorter store could
    // leave the tail of the first one behind its own data.
    if (AMedium == mStream) Stream.SetSize(0);
    if (AMedium == mIni) storage->StoreToIni(AObject);
    if (AMedium == mRegistry) storage->StoreToRegistry(AObject);
    if (AMedium == mStream) storage->StoreToStream(AObject);
  }
  void Restore(TMedium AMedium, TObject* AObject, TcxStorageModes AModes = {}, const String& APrefix = String()) {
    std::unique_ptr<TcxStorage> storage = MakeStorage(AMedium);
    storage->SetModes(AModes);
    storage->SetNamePrefix(APrefix);
    // Storing leaves the position behind the data, so reading has to start over from the front.
    // For the other two media this has no effect.
    Stream.SetPosition(0);
    if (AMedium == mIni) storage->RestoreFromIni(AObject);
    if (AMedium == mRegistry) storage->RestoreFromRegistry(AObject);
    if (AMedium == mStream) storage->RestoreFromStream(AObject);
  }
  // The constructor overload tells a stream from a name. An INI file and a registry key are both
  // passed as a String, and it is the later call, StoreToIni or StoreToRegistry, that settles how
  // the name is used.
  std::unique_ptr<TcxStorage> MakeStorage(TMedium AMedium) {
    if (AMedium == mIni) return std::make_unique<TcxStorage>(IniName());
    if (AMedium == mRegistry) return std::make_unique<TcxStorage>(String(u"Software\\Quenvar\\StorageTest"));
    return std::make_unique<TcxStorage>(&Stream);
  }
  String IniName() const { return Dir.File("layout.ini"); }
  // Returns the file's raw bytes, byte order mark and CRLFs included, so that tests can check the
  // format itself and not a parsed view of it.
  std::string IniText() const { return qvTest::ReadFile(Dir.Path() / "layout.ini"); }
  void WriteIni(const std::string& AText) { qvTest::WriteFile(Dir.Path() / "layout.ini", AText); }

  qvTest::TTempDir Dir{"qv-storage"};
  TBytesStream Stream;
};

// A tree with a value of each kind the storage carries.
void FillSource(TStorageProbe& ARoot, bool AWithWideIntegers) {
  // Stored names are paths that begin with the root's name, so a target must be called "Probe" as
  // well to find these values.
  ARoot.SetName(u"Probe");
  ARoot.SetCount(300);
  // Quotes, a tab, a backslash, a non-ASCII letter and a trailing space: the characters a text
  // format is most likely to lose or to misread.
  ARoot.SetTitle(u"H\u00e9llo \"q\"\ttab\\ end ");
  ARoot.SetRatio(2.5);
  ARoot.SetKind(pkLarge);
  ARoot.SetFlag(true);
  ARoot.SetAny(Variant(String(u"any text")));  // a published Variant property
  // 2 to the power of 40 does not fit in 32 bits. The flag lets a caller leave out this value and
  // the note's Wide.
  if (AWithWideIntegers) ARoot.SetBig(Int64(1) << 40);
  ARoot.AddProbe(u"Child")->SetCount(-5);
  TStorageNote* note = ARoot.AddNote(u"Note");
  note->Values[u"Text"] = Variant(String(u"line1\r\nline2"));
  note->Values[u"Amount"] = Variant(1.25);
  // FromCurrency takes the scaled integer with four decimal places: 123456 stands for 12.3456,
  // which the round trip checks.
  note->Values[u"Cash"] = Variant::FromCurrency(123456);
  note->Values[u"Small"] = Variant(int32_t(7));
  // An empty string is a value of its own and must not be dropped as if it were missing.
  note->Values[u"Empty"] = Variant(String());
  if (AWithWideIntegers) note->Values[u"Wide"] = Variant(int64_t(5000000000LL));
}

class StorageRoundTrip : public StorageFixture, public testing::WithParamInterface<TMedium> {};

TEST_P(StorageRoundTrip, AnObjectTreeComesBackWithEveryValue) {
  TStorageProbe source;
  FillSource(source, true);
  Store(GetParam(), &source);

  TStorageProbe target;
  // The target gets the root name, child and note of the source up front. With no modes set, a
  // restore fills children that are there and creates none.
  target.SetName(u"Probe");
  target.AddProbe(u"Child");
  target.AddNote(u"Note");
  Restore(GetParam(), &target);

  EXPECT_EQ(target.Count(), 300);
  EXPECT_EQ(target.Title(), source.Title());
  EXPECT_EQ(target.Ratio(), 2.5);
  EXPECT_EQ(target.Kind(), pkLarge);
  EXPECT_TRUE(target.Flag());
  EXPECT_EQ(target.Big(), source.Big());
  EXPECT_EQ(VarToStr(target.Any()), u"any text");
  EXPECT_EQ(static_cast<TStorageProbe*>(target.Find(u"Child"))->Count(), -5);
  EXPECT_TRUE(VarIsNull(static_cast<TStorageProbe*>(target.Find(u"Child"))->Any()));
  auto* note = static_cast<TStorageNote*>(target.Find(u"Note"));
  EXPECT_EQ(VarToStr(note->Values[u"Text"]), u"line1\r\nline2");
  EXPECT_EQ(note->Values[u"Amount"].AsDouble(), 1.25);
  EXPECT_EQ(note->Values[u"Cash"].AsDouble(), 12.3456);
  EXPECT_EQ(note->Values[u"Small"].AsInteger(), 7);
  EXPECT_EQ(VarToStr(note->Values[u"Empty"]), u"");
  EXPECT_TRUE(note->Values.count(u"Empty"));
  EXPECT_EQ(note->Values[u"Wide"].AsInt64(), 5000000000LL);
  // Shows that Child and Note were matched to the existing objects and not built a second time.
  EXPECT_TRUE(target.Created.empty());
}

INSTANTIATE_TEST_SUITE_P(Media, StorageRoundTrip, testing::Values(mIni, mRegistry, mStream),
                         [](const testing::TestParamInfo<TMedium>& info) {
                           // The result becomes the end of the test's name, as in
                           // Media/StorageRoundTrip.AnObjectTreeComesBackWithEveryValue/Ini.
                           // GoogleTest accepts letters, digits and underscores there, and the
                           // names must differ from each other.
                           return std::string(info.param == mIni        ? "Ini"
                                              : info.param == mRegistry ? "Registry"
                                                                        : "Stream");
                         });

TEST_F(StorageFixture, ModesDecideWhatHappensToUnmatchedChildren) {
  struct Case {
    TcxStorageModes Modes;
    bool ExtraCreated, OldDeleted;
  } cases[] = {
      {{}, false, false},
      {{smChildrenCreating}, true, false},
      {{smChildrenDeleting}, false, true},
      {{smChildrenCreating, smChildrenDeleting}, true, true},
  };
  // The source is stored once and restored four times into new targets. Extra is in the file but
  // not in the target, Old is in the target but not in the file, and Child is in both, so each
  // mode has just one child to act on.
  TStorageProbe source;
  source.SetName(u"Probe");
  source.AddProbe(u"Child")->SetCount(1);
  source.AddProbe(u"Extra")->SetCount(2);
  Store(mIni, &source);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "creating " << c.ExtraCreated << " deleting " << c.OldDeleted);
    TStorageProbe target;
    target.SetName(u"Probe");
    target.AddProbe(u"CHILD");  // matched ignoring case
    target.AddProbe(u"Old");
    Restore(mIni, &target, c.Modes);
    EXPECT_EQ(static_cast<TStorageProbe*>(target.Find(u"CHILD"))->Count(), 1);
    EXPECT_EQ(target.Find(u"Extra") != nullptr, c.ExtraCreated);
    if (c.ExtraCreated) {
      EXPECT_EQ(static_cast<TStorageProbe*>(target.Find(u"Extra"))->Count(), 2);
    }
    EXPECT_EQ(target.Find(u"Old") == nullptr, c.OldDeleted);
    // Compares the whole log: in creating mode the one request is for Extra, which also proves
    // that CHILD was matched and not asked for again.
    EXPECT_EQ(target.Created, c.ExtraCreated ? std::vector<String>{u"Extra:TStorageProbe"} : std::vector<String>{});
  }
}

TEST_F(StorageFixture, PublishedClassPropertiesAreChildrenOnlyInTheirMode) {
  // The pass without the mode comes first, on a file that does not exist yet, so an Inner section
  // found there could only come from that store.
  for (bool mode : {false, true}) {
    SCOPED_TRACE(mode);
    TcxStorageModes modes = mode ? TcxStorageModes{smSavePublishedClassProperties} : TcxStorageModes{};
    TStorageProbe source;
    source.SetName(u"Probe");
    source.Inner()->SetDepth(9);
    Store(mIni, &source, modes);
    EXPECT_EQ(IniText().find("[Probe/Inner: TStorageInner]") != std::string::npos, mode);
    TStorageProbe target;
    target.SetName(u"Probe");
    Restore(mIni, &target, modes);
    // Without the mode the 9 never reaches the file, and the new target keeps its initial depth of
    // 0.
    EXPECT_EQ(target.Inner()->Depth(), mode ? 9 : 0);
  }
}

TEST_F(StorageFixture, NamesArePrefixedPathsAndEventsAreNotStored) {
  struct Case {
    String Prefix;
    const char* Root;
    const char* Child;
  } cases[] = {
      {u"", "[Probe: TStorageProbe]", "[Probe/Child: TStorageProbe]"},
      {u"Form1", "[Form1.Probe: TStorageProbe]", "[Form1.Probe/Child: TStorageProbe]"},
  };
  for (const Case& c : cases) {
    TStorageProbe source;
    source.SetName(u"Probe");
    source.AddProbe(u"Child");
    source.AddNote(u"Note");
    Store(mIni, &source, {}, c.Prefix);
    const std::string text = IniText();
    EXPECT_NE(text.find(c.Root), std::string::npos) << text;
    EXPECT_NE(text.find(c.Child), std::string::npos) << text;
    // Leaves out the start of the path, so one check serves both the plain and the prefixed case.
    EXPECT_NE(text.find("/Note: TStorageNote]"), std::string::npos) << text;
    // OnPing is in the published table, so it is the storage that has to pass over it.
    EXPECT_EQ(text.find("OnPing"), std::string::npos);
    // Published properties in declaration order, the ancestors' first.
    EXPECT_LT(text.find("Tag=0"), text.find("Count=0"));
    // find returns the first hit, which is in the root's section, since the root is written before
    // its children.
    EXPECT_LT(text.find("Count=0"), text.find("Kind=\"pkNone\""));
  }
  // A root that names nothing is "Object"; a component its name.
  TcxStorage storage(String(u"x"));
  TObject plain;
  EXPECT_EQ(storage.GetObjectName(&plain), u"Object");
}

// ---- INI ----

TEST_F(StorageFixture, IniFileIsUtf8WithMarkerLinesAndVersionTwo) {
  TStorageProbe source;
  source.SetName(u"Probe");
  // The note gets no values, so its section consists of the marker line "=" alone.
  source.AddNote(u"Note");
  Store(mIni, &source);
  const std::string text = IniText();
  ASSERT_GE(text.size(), 3u);
  // The three bytes are the UTF-8 byte order mark, which must come before the first section.
  EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(text.find("[Main]\r\nVersion=2\r\n\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Probe/Note: TStorageNote]\r\n=\r\n\r\n"), std::string::npos) << text;
}

TEST_F(StorageFixture, IniQuotedValuesDecodeByTheFilesVersion) {
  struct Case {
    const char* Header;
    const char* Stored;
    String Expected;
  } cases[] = {
      {"[Main]\r\nVersion=2\r\n", "\"a\\nb\\tc\\\\d\"", u"a\r\nb\tc\\d"},
      {"[Main]\r\nVersion=2\r\n", "\"a\\rb\\lc\"", u"a\rb\nc"},
      {"[Main]\r\nVersion=1\r\n", "\"x\\qy\\\"", u"x\\y"},
      {"[Main]\r\nVersion=0\r\n", "\"one \\ntwo\\\\N\"", u"one\r\ntwo\\n"},
      {"", "\"a\\nb\"", u"a\\nb"},
      {"[Main]\r\nVersion=7\r\n", "\"a\\nb\"", u"a\\nb"},
      {"[Main]\r\nVersion=2\r\n", "\"say \"hi\" now\"", u"say \"hi\" now"},
      {"[Main]\r\nVersion=2\r\n", "\"  padded  \"", u"  padded  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stored);
    // An empty Header gives a file without a [Main] section, which is the case of a file that
    // names no version.
    WriteIni(std::string(c.Header) + "[Note: TStorageNote]\r\nText=" + c.Stored + "\r\n");
    TStorageNote note;
    Restore(mIni, &note);
    EXPECT_EQ(VarToStr(note.Values[u"Text"]), c.Expected);
  }
}

TEST_F(StorageFixture, IniUnquotedValuesBecomeNumbersOrText) {
  // Quotes are what mark a value as text. Without them the value is tried as a number: 5000000000
  // is above the 32-bit limit of 2147483647 and so comes back as varInt64, and "x" parses as no
  // number and stays a string.
  struct Case {
    const char* Stored;
    Word Type;
    String Text;
  } cases[] = {
      {"12", varInteger, u"12"},
      {"-7", varInteger, u"-7"},
      {"1.5", varDouble, u"1.5"},
      {"x", varUString, u"x"},
      // Wider than 32 bits: the whole number comes back.
      {"5000000000", varInt64, u"5000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stored);
    WriteIni(std::string("[Main]\r\nVersion=2\r\n[Note: TStorageNote]\r\nValue=") + c.Stored + "\r\n");
    TStorageNote note;
    Restore(mIni, &note);
    // The type needs its own check, because VarToStr gives "12" for the integer 12 and for the
    // string "12" alike.
    EXPECT_EQ(VarType(note.Values[u"Value"]), c.Type);
    EXPECT_EQ(VarToStr(note.Values[u"Value"]), c.Text);
  }
}

TEST_F(StorageFixture, IniKeepsLoneLineBreaksWideIntegersAndCommaFloats) {
  // FormatSettings returns a reference to shared settings, so the changes below would reach later
  // tests unless the saved copy is put back.
  TFormatSettings saved = FormatSettings();
  auto restore = [&] { FormatSettings() = saved; };
  FormatSettings().DecimalSeparator = u',';
  // Changed together with the decimal separator so that the two stay different characters.
  FormatSettings().ThousandSeparator = u'.';
  TStorageNote source(u"Note");
  // A lone CR, a lone LF and a final backslash. They are written as \r, \l and \\, so the last
  // backslash can't be taken as escaping the closing quote.
  source.Values[u"Text"] = Variant(String(u"a\rb\nc\\"));
  source.Values[u"Wide"] = Variant(int64_t(-5000000000LL));
  source.Values[u"Ratio"] = Variant(1.5);
  Store(mIni, &source);
  const std::string text = IniText();
  EXPECT_NE(text.find("Text=\"a\\rb\\lc\\\\\""), std::string::npos) << text;
  EXPECT_NE(text.find("Wide=-5000000000"), std::string::npos) << text;
  EXPECT_NE(text.find("Ratio=1,5"), std::string::npos) << text;
  TStorageNote target(u"Note");
  Restore(mIni, &target);
  // Has to wait until after Restore: "1,5" is read as a number under the same comma setting that
  // wrote it. The checks that follow no longer depend on the separators.
  restore();
  EXPECT_EQ(VarToStr(target.Values[u"Text"]), u"a\rb\nc\\");
  EXPECT_EQ(VarType(target.Values[u"Wide"]), varInt64);
  EXPECT_EQ(target.Values[u"Wide"].AsInt64(), -5000000000LL);
  EXPECT_EQ(VarType(target.Values[u"Ratio"]), varDouble);
  EXPECT_EQ(target.Values[u"Ratio"].AsDouble(), 1.5);
}

// Compares our reader with an independent one. The script's options keep Python from changing the
// data: optionxform stops it from lowercasing keys, interpolation=None leaves percent signs alone,
// the delimiter list keeps a colon from ending a key, and utf-8-sig takes off the byte order mark.
TEST_F(StorageFixture, PythonsIniParserSeesTheSameSectionsAndKeys) {
  TStorageProbe source;
  FillSource(source, true);
  Store(mIni, &source);
  // Every section and key as "section|key" lines; the "=" marker lines have
  // an empty key, which some versions of the parser report as an error and
  // which is left out on both sides.
  const char* script =
      "import configparser, sys\n"
      "cp = configparser.ConfigParser(strict=False, interpolation=None, delimiters=('=',))\n"
      "cp.optionxform = str\n"
      "try:\n"
      "    cp.read(sys.argv[1], encoding='utf-8-sig')\n"
      "except configparser.ParsingError as e:\n"
      "    import ast\n"
      "    def raw(line):\n"
      "        try:\n"
      "            return ast.literal_eval(line)\n"
      "        except Exception:\n"
      "            return line\n"
      "    assert all(raw(line).strip() == '=' for _, line in e.errors), e.errors\n"
      "for s in cp.sections():\n"
      "    print(s)\n"
      "    for k in cp[s]:\n"
      "        if k:\n"
      "            print(s + '|' + k)\n";
  TProcess python;
  python.SetProgram(u"python3");
  python.Arguments() = {u"-c", UTF8ToString(script), IniName()};
  // A process that won't start skips the test instead of failing it, since Python is not needed by
  // the code being tested.
  if (!python.Start()) GTEST_SKIP() << "python3 is not installed";
  ASSERT_TRUE(python.WaitFor(20000));
  // The script ends with a nonzero code if it meets a parse error on any line other than a marker,
  // and its error output then names the line.
  ASSERT_EQ(python.ExitCode(), 0) << python.ErrorOutput();

  TMemIniFile ini(IniName());
  TStringList sections;
  ini.ReadSections(&sections);
  // Built in the layout the script prints: a line for the section, then one "section|key" line per
  // key. Order counts too, because the two texts are compared whole.
  std::string expected;
  for (Integer i = 0; i < sections.Count(); ++i) {
    expected += StringToUTF8(sections.Strings(i)) + "\n";
    TStringList keys;
    ini.ReadSection(sections.Strings(i), &keys);
    for (Integer k = 0; k < keys.Count(); ++k)
      if (!keys.Strings(k).empty()) expected += StringToUTF8(sections.Strings(i) + u"|" + keys.Strings(k)) + "\n";
  }
  EXPECT_EQ(python.Output(), expected);
}

// ---- Stream ----

std::string Hex(const std::string& AData) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned. As a signed char, FB would be negative and the shift would give an
  // index in front of the digits.
  for (unsigned char c : AData) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Copies the whole content whatever the stream's position is. The explicit length keeps zero
// bytes, which are common in these records.
std::string Bytes(TBytesStream& AStream) {
  return std::string(reinterpret_cast<const char*>(AStream.Memory()), size_t(AStream.Size()));
}

TEST(StorageStreamFormat, PropertyRecordsCarryTagsAndValueCodes) {
  // The second item is the tag for the kind of value, packed as a small integer: 02 06 is tag 6.
  // The third starts with a code for how the value is packed, followed by little-endian data: 300
  // is 012C and becomes 03 2C 01. Integers share tag 6 and take the narrowest width that fits, so
  // -5 needs one byte, FB. A double is widened to ten bytes. Currency keeps its scaled integer,
  // 15000 or 3A98. The UTF-8 length counts bytes, the UTF-16 length characters.
  struct Case {
    const char* Name;
    Variant Value;
    const char* Expected;  // tag item and value item, after the name item
  } cases[] = {
      {"int8", Variant(int32_t(-5)), "02 06 02 FB"},
      {"int16", Variant(int32_t(300)), "02 06 03 2C 01"},
      {"int32", Variant(int32_t(100000)), "02 06 04 A0 86 01 00"},
      {"int64", Variant(int64_t(5000000000LL)), "02 06 13 00 F2 05 2A 01 00 00 00"},
      {"false", Variant(false), "02 01 08"},
      {"true", Variant(true), "02 01 09"},
      {"double", Variant(1.5), "02 05 05 00 00 00 00 00 00 00 C0 FF 3F"},
      {"single", Variant(1.5f), "02 07 0F 00 00 C0 3F"},
      {"currency", Variant::FromCurrency(15000), "02 03 10 98 3A 00 00 00 00 00 00"},
      {"date", Variant::FromDate(2.0), "02 04 11 00 00 00 00 00 00 00 40"},
      {"byte", Variant(uint8_t(65)), "02 02 06 01 41"},
      {"ansi", Variant("xy"), "02 08 06 02 78 79"},
      {"short", Variant(String(u"ab")), "02 09 06 02 61 62"},
      {"utf8", Variant(String(u"\u00e9t\u00e9s")), "02 09 14 06 00 00 00 C3 A9 74 C3 A9 73"},
      {"utf16", Variant(String(u"\u65e5\u672c")), "02 09 12 02 00 00 00 E5 65 2C 67"},
      {"empty", Variant(String()), "02 09 12 00 00 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBytesStream stream;
    {
      TWriter writer(&stream);
      TcxStreamPropertyData data(u"P", c.Value);
      ASSERT_TRUE(data.Write(&writer));
    }
    const std::string bytes = Bytes(stream);
    // The name item comes first: code 06 for a short string, length 1, then 50 for "P".
    EXPECT_EQ(Hex(bytes.substr(0, 3)), "06 01 50");
    EXPECT_EQ(Hex(bytes.substr(3)), c.Expected);
    stream.SetPosition(0);
    TReader reader(&stream);
    TcxStreamPropertyData back;
    back.Read(&reader);
    EXPECT_EQ(back.Name(), u"P");
    // Code and tag work together here: int32 and int64 share tag 6, so the wide item code 13 is
    // what brings varInt64 back.
    EXPECT_EQ(VarType(back.Value()), VarType(c.Value) == varLongWord ? varInteger : VarType(c.Value));
    EXPECT_EQ(VarToStr(back.Value()), VarToStr(c.Value));
  }
  // A string longer than 255 bytes takes the 32-bit length.
  TBytesStream stream;
  TWriter writer(&stream);
  TcxStreamPropertyData(u"P", Variant(String(300, u'a'))).Write(&writer);
  // Skips the three bytes of the name and the two of the tag. 300 is 12C in hex, hence 2C 01 00 00
  // after the code 0C.
  EXPECT_EQ(Hex(Bytes(stream).substr(5, 5)), "0C 2C 01 00 00");
  // A variant the tag table has no tag for writes nothing at all.
  TBytesStream none;
  TWriter noneWriter(&none);
  // The tag has to be looked up before the name is written. A name without a value behind it would
  // put a reader out of step with the stream.
  EXPECT_FALSE(TcxStreamPropertyData(u"P", VarArrayOf({Variant(1)})).Write(&noneWriter));
  EXPECT_EQ(none.Size(), 0);
}

TEST(StorageStreamFormat, FloatsTakeIntegerItemsAndUnknownTagsReadAsNull) {
  // The tag decides the resulting type even where the number was packed as an integer: tag 5 with
  // an int8 of 7 gives the double 7. Tag 2A is unknown, so its value is read past and the result
  // is Null.
  struct Case {
    const char* Name;
    std::string Bytes;  // after the name item
    Word Type;
    String Text;
  } cases[] = {
      {"double from int8", std::string("\x02\x05\x02\x07", 4), varDouble, u"7"},
      {"single from int16", std::string("\x02\x07\x03\x2C\x01", 5), varSingle, u"300"},
      {"currency from int8", std::string("\x02\x03\x02\x02", 4), varCurrency, u"2"},
      {"date from int8", std::string("\x02\x04\x02\x01", 4), varDate, VarToStr(Variant::FromDate(1))},
      {"unknown tag", std::string("\x02\x2A\x02\x07", 4), varNull, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBytesStream stream;
    // The string "Q" after the record is a sentinel. If Read took too few or too many bytes,
    // reading it back would fail or give something else.
    const std::string all = std::string("\x06\x01P", 3) + c.Bytes + "\x06\x01Q";
    stream.Write(all.data(), Integer(all.size()));
    stream.SetPosition(0);
    TReader reader(&stream);
    TcxStreamPropertyData back;
    back.Read(&reader);
    EXPECT_EQ(VarType(back.Value()), c.Type);
    EXPECT_EQ(VarToStr(back.Value()), c.Text);
    EXPECT_EQ(reader.ReadString(), u"Q");  // the value was passed over whole
  }
}

TEST_F(StorageFixture, BadStreamsRaiseTheReadersErrorAndNeverCrash) {
  TStorageProbe source;
  FillSource(source, true);
  Store(mStream, &source);
  const std::string good = Bytes(Stream);
  auto restoreBytes = [](const std::string& ABytes) {
    TBytesStream stream(ABytes.data(), Int64(ABytes.size()));
    TStorageProbe target;
    target.SetName(u"Probe");
    TcxStorage storage(&stream);
    // Creating mode makes the restore build the source's children in the bare target, so more of
    // the restore path runs on the damaged data.
    storage.SetModes({smChildrenCreating});
    storage.RestoreFromStream(&target);
  };
  // Tries every proper prefix of a good stream. It begins at 1 because an empty stream is no
  // error: it restores nothing, as the next test shows.
  for (size_t cut = 1; cut < good.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_THROW(restoreBytes(good.substr(0, cut)), EReadError);
  }
  struct Case {
    // Most cases open with a valid name "R" and class "T" and then go wrong in a count or a value:
    // 04 FF FF FF 7F claims 2147483647 properties, and 02 FF claims -1 children. The lengths are
    // passed explicitly because a zero byte would otherwise end the literal early.
    const char* Name;
    std::string Bytes;
    const char* Message;
  } cases[] = {
      {"huge property count", std::string("\x06\x01R\x06\x01T\x04\xFF\xFF\xFF\x7F", 11), "Stream read error"},
      {"negative child count", std::string("\x06\x01R\x06\x01T\x02\x00\x02\xFF", 10), "Stream read error"},
      {"huge string length", std::string("\x0C\xFF\xFF\xFF\x7F", 5), "Stream read error"},
      {"unknown code", std::string("\xF0\x01R", 3), "Invalid property value"},
      {"count as a string", std::string("\x06\x01R\x06\x01T\x06\x01X", 9), "Invalid property value"},
      {"byte tag with two characters", std::string("\x06\x01R\x06\x01T\x02\x01\x06\x01P\x02\x02\x06\x02xy\x02\x00", 18),
       "Invalid property value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(qvTest::MessageOf<EReadError>([&] { restoreBytes(c.Bytes); }), c.Message);
  }
  // Nesting far deeper than any tree is refused before the stack runs out.
  std::string deep;
  // Each round adds ten bytes: a name, a class, no properties and one child. The next round is
  // that child, so the records nest 5000 levels deep.
  for (int i = 0; i < 5000; ++i) deep += std::string("\x06\x01R\x06\x01T\x02\x00\x02\x01", 10);
  EXPECT_THROW(restoreBytes(deep), EReadError);
}

TEST_F(StorageFixture, EmptyStreamRestoresNothingAndRecordsNestByPath) {
  TStorageProbe target;
  target.SetName(u"Probe");
  target.SetCount(4);
  // The stream has never been written to, so Count keeps its 4 and no child is asked for even
  // though creating is allowed.
  Restore(mStream, &target, {smChildrenCreating});
  EXPECT_EQ(target.Count(), 4);
  EXPECT_TRUE(target.Created.empty());

  // Root record, then its child record inside it. Only the root's storage
  // reads through the interface alone: the child's writes its published values.
  TStorageProbe source;
  source.SetName(u"R");
  source.AddProbe(u"C");
  TcxStorage storage(&Stream);
  // TStorageProbe offers children through its interface but no properties, so the root record says
  // 02 00 for its properties and 02 01 for its one child. The child's record says 02 08, eight
  // values. 0D is 13, the length of "TStorageProbe".
  storage.SetUseInterfaceOnly(true);
  storage.StoreToStream(&source);
  EXPECT_EQ(Hex(Bytes(Stream).substr(0, 42)),
            "06 01 52 06 0D 54 53 74 6F 72 61 67 65 50 72 6F 62 65 02 00 02 01 "
            "06 01 43 06 0D 54 53 74 6F 72 61 67 65 50 72 6F 62 65 02 08");
  // The stream ends with the child's own child count, zero.
  EXPECT_EQ(Hex(Bytes(Stream).substr(Bytes(Stream).size() - 2)), "02 00");
}

// ---- Registry ----

TEST_F(StorageFixture, RegistryKeysHoldClassNamesQuotedStringsDwordsAndDoubles) {
  TStorageProbe source;
  FillSource(source, false);
  Store(mRegistry, &source);
  TRegistry reg;
  const String key = u"\\Software\\Quenvar\\StorageTest\\Probe";
  // The class name sits in a subkey of its own, apart from the object's values. The leading
  // backslash makes the path absolute, so each of these opens starts from the root key and not
  // from the key opened before.
  ASSERT_TRUE(reg.OpenKeyReadOnly(key + u"\\[ClassName]"));
  EXPECT_EQ(reg.ReadString(u"ClassName"), u"TStorageProbe");
  ASSERT_TRUE(reg.OpenKeyReadOnly(key));
  // Unlike in the INI file, nothing is escaped: the tab, the backslash and the inner quotes are
  // stored as they are between the added quotes.
  EXPECT_EQ(reg.ReadString(u"Title"), u"\"" + source.Title() + u"\"");
  EXPECT_EQ(reg.GetDataType(u"Count"), rdInteger);
  EXPECT_EQ(reg.ReadInteger(u"Count"), 300);
  EXPECT_EQ(reg.GetDataType(u"Ratio"), rdBinary);
  // A double is stored as its eight raw bytes, so it doesn't depend on a decimal separator.
  EXPECT_EQ(reg.GetDataSize(u"Ratio"), 8);
  EXPECT_EQ(reg.ReadString(u"Flag"), u"\"True\"");
  ASSERT_TRUE(reg.OpenKeyReadOnly(key + u"\\Note\\[ClassName]"));
  EXPECT_EQ(reg.ReadString(u"ClassName"), u"TStorageNote");
  ASSERT_TRUE(reg.OpenKeyReadOnly(key + u"\\Note"));
  EXPECT_EQ(reg.ReadString(u"Text"), u"\"line1\r\nline2\"");

  // Unquoted strings read as numbers where they parse; a re-created key starts empty.
  ASSERT_TRUE(reg.OpenKey(key + u"\\Note", false));
  reg.WriteString(u"Plain", u"2.25");
  reg.WriteString(u"Word", u"abc");
  reg.CloseKey();
  TStorageProbe target;
  target.SetName(u"Probe");
  target.AddNote(u"Note");
  Restore(mRegistry, &target);
  auto* note = static_cast<TStorageNote*>(target.Find(u"Note"));
  EXPECT_EQ(VarType(note->Values[u"Plain"]), varDouble);
  EXPECT_EQ(note->Values[u"Plain"].AsDouble(), 2.25);
  EXPECT_EQ(VarToStr(note->Values[u"Word"]), u"abc");
  // Storing again rebuilds the note's key, so Plain, which the source does not have, must be gone
  // afterwards.
  Store(mRegistry, &source);
  ASSERT_TRUE(reg.OpenKeyReadOnly(key + u"\\Note"));
  EXPECT_FALSE(reg.ValueExists(u"Plain"));
}

TEST_F(StorageFixture, RegistryKeyThatCannotBeCreatedRaises) {
  TStorageProbe source;
  source.SetName(u"Probe");
  // The doubled backslash leaves an empty name in the middle of the path, and a key can't be
  // created under it. The message quotes the path with a leading backslash added.
  TcxStorage storage(String(u"Bad\\\\Key"));
  EXPECT_EQ(qvTest::MessageOf<ERegistryException>([&] { storage.StoreToRegistry(&source); }),
            "Can't create the registry key: \\Bad\\\\Key");
  // Reading a key that is not there restores nothing.
  TStorageProbe target;
  // A value other than the default, so that a restore that reset the property would be noticed.
  target.SetCount(3);
  TcxStorage missing(String(u"Software\\Quenvar\\Nothing"));
  missing.RestoreFromRegistry(&target);
  EXPECT_EQ(target.Count(), 3);
}

}  // namespace cxStorageTest
