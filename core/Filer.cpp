/*
 * Streams trees of components in a tagged binary form opened by the TPF0 signature, turns that
 * form into readable text and back, and loads forms from resources. An object goes as an optional
 * prefix, its class name, its name, a list of properties and a list of children, and TReader and
 * TWriter walk that layout in the same order. Reading holds back references between components
 * until the tree stands, then calls Loaded. Writing leaves out what matches an ancestor or a
 * default. The text converters sit on the same reader and writer and create no components.
 */
#include "core/Filer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/Classes.h"
#include "core/Exceptions.h"
#include "core/Extended80.h"
#include "core/NumConv.h"
#include "core/Resources.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/Streams.h"
#include "core/StringList.h"
#include "core/Threads.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "core/Variants.h"

QV_CLASS_IMPL(TFiler, TObject)
QV_CLASS_IMPL(TReader, TFiler)
QV_CLASS_IMPL(TWriter, TFiler)

namespace {

const char16_t* const SInvalidImage = u"Invalid stream format";
const char16_t* const SInvalidPropertyValue = u"Invalid property value";
const char16_t* const SReadError = u"Stream read error";
// Depth 200 still passes and 201 raises. ReadComponent and ReadData each take a level from the
// same counter, so one nested component can cost more than one.
constexpr Integer MaxNesting = 200;

// Widens byte by byte without decoding UTF-8, so it suits text of bytes below 128, such as
// identifier tokens and the parser's own messages.
String Ascii(const std::string& s) { return String(s.begin(), s.end()); }

// A long double can take more than ten bytes in memory, so the value goes through the record and
// exactly ten bytes reach the stream.
void Encode80(long double v, Byte out[10]) {
  TExtended80Rec r = LongDoubleToExtended80(v);
  std::memcpy(out, r.Bytes, 10);
}

long double Decode80(const Byte in[10]) {
  TExtended80Rec r;
  std::memcpy(r.Bytes, in, 10);
  return Extended80ToLongDouble(r);
}

// Counts nesting so that a hostile stream cannot exhaust the stack.
struct NestingGuard {
  // A reference to the owner's counter, so guards at different levels of one recursion add up and
  // the owner must outlive them.
  Integer& Depth;
  explicit NestingGuard(Integer& d, bool text = false) : Depth(d) {
    if (++Depth > MaxNesting) {
      // The count is taken back before throwing, because the destructor does not run for an object
      // whose constructor threw. Without this the counter would stay one too high for later reads.
      --Depth;
      if (text) throw EParserError(u"Invalid form text: nesting too deep");
      throw EReadError(String(SInvalidImage) + u": nesting too deep");
    }
  }
  ~NestingGuard() { --Depth; }
};

// Guards the list of finders, which is reached under this lock in the three functions that
// register, unregister and search.
std::mutex GlobalFindersLock;
std::vector<TFindGlobalComponent>& GlobalFinders() {
  // Built on the first call, so a registration made while another unit's statics are being
  // initialised already finds a list to add to.
  static std::vector<TFindGlobalComponent> finders;
  return finders;
}

// "Name" or "Name.Name...": first within the root (or the root itself), else
// a component another form holds.
TComponent* ResolveName(TComponent* root, const String& name) {
  if (!root || name.empty()) return nullptr;
  if (SameText(root->Name(), name)) return root;
  // For "Form1.Panel1" with a root named Form1, dot is 5, first is "Form1" and c becomes the root.
  // The loop then starts at 6, looks up "Panel1" in it and ends. Without a dot, first is the whole
  // name and the loop does not run.
  size_t dot = name.find(u'.');
  String first = name.substr(0, dot);
  TComponent* c = SameText(root->Name(), first) && dot != String::npos ? root : root->FindComponent(first);
  // Other forms are asked only after the root's own components, so a local component hides a
  // global one of the same name.
  if (!c) c = FindGlobalComponent(first);
  size_t pos = dot == String::npos ? name.size() : dot + 1;
  // A part that is not found makes c null, which ends the walk and gives null for the whole name.
  while (c && pos < name.size()) {
    dot = name.find(u'.', pos);
    c = c->FindComponent(name.substr(pos, dot == String::npos ? String::npos : dot - pos));
    pos = dot == String::npos ? name.size() : dot + 1;
  }
  return c;
}

}  // namespace

// ---- TReader ----

struct TReader::Fixup {
  // A plain pointer: the object must still exist when FixupReferences assigns the property.
  TPersistent* Instance;
  const TPropInfo* Prop;
  String Name;
  // Where the reference was read, as text for error messages. It is stored at once because FPath
  // has moved on by the time the reference is resolved.
  String Place;
};

// The second argument is ignored. Reads go straight to the stream with no buffer in between, which
// is what lets the peeking methods step back by seeking the stream itself.
TReader::TReader(TStream* Stream, Integer) : TFiler(Stream) {}
TReader::~TReader() = default;

void TReader::Read(void* Buffer, Integer Count) { FStream->ReadBuffer(Buffer, Count); }

TValueType TReader::ReadValue() {
  Byte b = 0;
  Read(&b, 1);
  // vaDouble is the highest code accepted, so a component prefix byte read as a value ends up here
  // too.
  if (b > vaDouble) throw EReadError(String(SInvalidImage) + u": unknown value code " + IntToStr(b));
  return static_cast<TValueType>(b);
}

// Peeks by reading one byte and seeking back, so the stream must be seekable. An unknown code
// raises before the step back and leaves the position after it.
TValueType TReader::NextValue() {
  TValueType v = ReadValue();
  FStream->Seek(-1, soCurrent);
  return v;
}

// On a mismatch the whole item is passed over before raising, so a caller that catches the error
// goes on at the next item, not in the middle of this one.
void TReader::CheckValue(TValueType Value) {
  if (ReadValue() != Value) {
    FStream->Seek(-1, soCurrent);
    SkipValue();
    ValueError();
  }
}

void TReader::ValueError() { throw EReadError(SInvalidPropertyValue); }

// Tests for the end mark but leaves it in the stream; ReadListEnd has to follow to take it.
bool TReader::EndOfList() {
  // Raw peek: a component prefix (0xF0..0xFF) may come next, which is no value code.
  Byte b = 0;
  Read(&b, 1);
  FStream->Seek(-1, soCurrent);
  return b == vaNull;
}

void TReader::ReadListBegin() {
  if (ReadValue() != vaList) ValueError();
}

void TReader::ReadListEnd() {
  if (ReadValue() != vaNull) ValueError();
}

// The count is four raw bytes. It is checked against the bytes that remain, so for items wider
// than one byte the caller still has to check the full size.
Integer TReader::ReadLength() {
  Integer n = 0;
  Read(&n, 4);
  // A count beyond what is left is a damaged stream, not a request to allocate.
  if (n < 0 || n > FStream->Size() - FStream->Position()) throw EReadError(SReadError);
  return n;
}

// Passes over one complete item of whatever type without building its value, calling itself for
// the contents of lists and collections. PropertyError relies on it to reach the next property
// after one that was not recognised.
void TReader::SkipValue() {
  // The bound is checked before the move, so an item cut short raises here and does not leave the
  // position past the end.
  auto skip = [this](Int64 n) {
    if (n > FStream->Size() - FStream->Position()) throw EReadError(SReadError);
    FStream->Seek(n, soCurrent);
  };
  NestingGuard guard(FDepth);
  switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: break;
    case vaList:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    case vaInt8: skip(1); break;
    case vaInt16: skip(2); break;
    case vaInt32:
    case vaSingle: skip(4); break;
    case vaExtended: skip(10); break;
    case vaInt64:
    case vaCurrency:
    case vaDate:
    case vaDouble: skip(8); break;
    case vaString:
    case vaIdent: {
      Byte n = 0;
      Read(&n, 1);
      skip(n);
      break;
    }
    case vaBinary:
    case vaLString:
    case vaUTF8String: skip(ReadLength()); break;
    case vaWString: {
      Integer n = ReadLength();
      // Widened before doubling: a count above 1073741823 would overflow a 32-bit product.
      skip(Int64(n) * 2);
      break;
    }
    case vaSet:
      // A set is a run of names closed by an empty one, so reading the names is all the loop has
      // to do.
      while (!ReadStr().empty()) {
      }
      break;
    case vaCollection:
      while (!EndOfList()) {
        TValueType v = NextValue();
        // An item may carry an integer index before its property list; it is read and dropped.
        if (v == vaInt8 || v == vaInt16 || v == vaInt32) ReadInteger();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
  }
}

// Widens the three short codes with their sign. A vaInt64 item is refused here, even when its
// value would fit; ReadInt64 is the one that takes it.
Integer TReader::ReadInteger() {
  switch (ReadValue()) {
    case vaInt8: {
      int8_t v;
      Read(&v, 1);
      return v;
    }
    case vaInt16: {
      int16_t v;
      Read(&v, 2);
      return v;
    }
    case vaInt32: {
      int32_t v;
      Read(&v, 4);
      return v;
    }
    default: ValueError();
  }
}

Int64 TReader::ReadInt64() {
  // Peeks first, because TWriter stores an integer in the shortest code that holds it: a 64-bit
  // property with the value 5 arrives as vaInt8 and has to go on to ReadInteger untouched.
  if (NextValue() == vaInt64) {
    ReadValue();
    Int64 v;
    Read(&v, 8);
    return v;
  }
  return ReadInteger();
}

bool TReader::ReadBoolean() {
  TValueType v = ReadValue();
  if (v == vaTrue) return true;
  if (v == vaFalse) return false;
  ValueError();
}

Char TReader::ReadChar() {
  String s = ReadString();
  // Exactly one UTF-16 unit is wanted, so an empty text is refused, and so is a character beyond
  // U+FFFF, which takes two units.
  if (s.size() != 1) ValueError();
  return s[0];
}

long double TReader::ReadFloatOf(TSet<TValueType> Accepted) {
  TValueType v = NextValue();
  // An item outside the accepted codes is left to ReadInt64, which takes integers and raises for
  // the rest. That is how a property written as "5" can still fill a float.
  if (!Accepted.Contains(v)) return static_cast<long double>(ReadInt64());
  ReadValue();
  switch (v) {
    case vaExtended: {
      Byte b[10];
      Read(b, 10);
      return Decode80(b);
    }
    case vaDouble:
    case vaDate: {
      double d;
      Read(&d, 8);
      return d;
    }
    case vaSingle: {
      float f;
      Read(&f, 4);
      return f;
    }
    // Of the codes the callers accept, vaCurrency is the one left for this branch. It holds the
    // value times 10000, so 12345 gives 1.2345.
    default: {
      Int64 c;
      Read(&c, 8);
      return static_cast<long double>(c) / 10000;
    }
  }
}

// Each typed reader takes its own codes or an integer; any other item is an
// invalid value, as the stored-value readers above rely on.
long double TReader::ReadFloat() { return ReadFloatOf({vaExtended, vaDouble}); }
Single TReader::ReadSingle() { return static_cast<Single>(ReadFloatOf({vaSingle})); }
Double TReader::ReadDouble() { return static_cast<Double>(ReadFloatOf({vaDouble, vaExtended})); }
TDateTime TReader::ReadDate() { return static_cast<TDateTime>(ReadFloatOf({vaDate})); }

// Returns the scaled integer, not the amount: 1.5 comes back as 15000. A plain integer item is
// scaled here to match.
Int64 TReader::ReadCurrency() {
  if (NextValue() == vaCurrency) {
    ReadValue();
    Int64 c;
    Read(&c, 8);
    return c;
  }
  Int64 v = ReadInt64();
  // The limits are checked before multiplying. 922337203685477 is the largest whole amount that
  // passes; one more would overflow 64 bits.
  if (v > INT64_MAX / 10000 || v < INT64_MIN / 10000) ValueError();
  return v * 10000;
}

String TReader::ReadString() {
  switch (ReadValue()) {
    case vaString: {
      Byte n = 0;
      Read(&n, 1);
      std::string s(n, '\0');
      Read(s.data(), n);
      return UTF8ToString(s);
    }
    // Both codes carry a four-byte count and both are decoded as UTF-8, as the short vaString is.
    case vaLString:
    case vaUTF8String: {
      Integer n = ReadLength();
      std::string s(static_cast<size_t>(n), '\0');
      Read(s.data(), n);
      return UTF8ToString(s);
    }
    case vaWString: {
      Integer n = ReadLength();
      // ReadLength compared the count with the bytes left, but each unit takes two. A count of 6
      // with 10 bytes left passes there and has to fail here, as 12 bytes are needed.
      if (Int64(n) * 2 > FStream->Size() - FStream->Position()) throw EReadError(SReadError);
      String s(static_cast<size_t>(n), u'\0');
      Read(s.data(), n * 2);
      return s;
    }
    default: ValueError();
  }
}

// Reads a bare name: one length byte and the UTF-8 bytes, with no value code before them. Class,
// component and property names and set elements are stored this way.
String TReader::ReadStr() {
  Byte n = 0;
  Read(&n, 1);
  std::string s(n, '\0');
  Read(s.data(), n);
  return UTF8ToString(s);
}

// The counterpart of WriteIdent: words that were stored as a single code come back as their text,
// so a caller sees a name in each case.
String TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return u"False";
    case vaTrue: return u"True";
    case vaNil: return u"nil";
    case vaNull: return u"Null";
    default: ValueError();
  }
}

Variant TReader::ReadVariant() {
  NestingGuard guard(FDepth);
  // The code is only peeked, so that the typed readers called below find it and take it
  // themselves.
  switch (NextValue()) {
    case vaNil: ReadValue(); return Variant();
    case vaNull: ReadValue(); return Variant::Null();
    case vaFalse:
    case vaTrue: return Variant(ReadBoolean());
    case vaInt8:
    case vaInt16:
    case vaInt32: return Variant(ReadInteger());
    case vaInt64: return Variant(ReadInt64());
    case vaSingle: return Variant(ReadSingle());
    case vaExtended:
    case vaDouble: return Variant(static_cast<double>(ReadFloat()));
    case vaCurrency: return Variant::FromCurrency(ReadCurrency());
    case vaDate: return Variant::FromDate(ReadDate());
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String: return Variant(ReadString());
    case vaList: {
      ReadListBegin();
      std::vector<Variant> items;
      // Null ends a list, so a Null element goes as nil.
      while (!EndOfList()) {
        // Within a list nil stands for Null, while a nil on its own gives an Empty variant. An
        // Empty element of a written array therefore comes back as Null.
        if (NextValue() == vaNil) {
          ReadValue();
          items.push_back(Variant::Null());
        } else {
          items.push_back(ReadVariant());
        }
      }
      ReadListEnd();
      // The array starts at 0 whatever bounds the written one had; an empty list gives the bounds
      // 0 to -1.
      Variant a = VarArrayCreate({0, Integer(items.size()) - 1}, varVariant);
      for (size_t i = 0; i < items.size(); ++i) VarArrayPut(a, items[i], {Integer(i)});
      return a;
    }
    default: ValueError();
  }
}

// Turns the names into a mask with one bit per ordinal: elements of ordinals 0 and 3 give 1 + 8 =
// 9. A name given twice sets the same bit again.
UInt64 TReader::ReadSet(const TEnumInfo* Info) {
  if (ReadValue() != vaSet) ValueError();
  UInt64 mask = 0;
  for (;;) {
    String name = ReadStr();
    if (name.empty()) break;
    Integer v = GetEnumValue(Info, name);
    // A name without an ordinal is refused, and so is an ordinal of 64 or more, which has no bit
    // in the mask and would make the shift undefined.
    if (v < 0 || v >= 64) ValueError();
    mask |= UInt64(1) << v;
  }
  return mask;
}

void TReader::ReadSignature() {
  char sig[4] = {};
  Read(sig, 4);
  if (std::memcmp(sig, "TPF0", 4) != 0) throw EReadError(SInvalidImage);
}

void TReader::ReadPrefix(TFilerFlags& Flags, Integer& ChildPos) {
  Flags = TFilerFlags();
  ChildPos = 0;
  Byte b = 0;
  Read(&b, 1);
  // A high nibble of F marks a prefix whose low bits are the flags. 0xF3, for example, means
  // inherited with a child position, and the position follows as an integer. Another byte is the
  // length of the class name and is given back.
  if ((b & 0xF0) == 0xF0) {
    if (b & 1) Flags += ffInherited;
    if (b & 2) Flags += ffChildPos;
    if (b & 4) Flags += ffInline;
    if (Flags.Contains(ffChildPos)) ChildPos = ReadInteger();
  } else {
    FStream->Seek(-1, soCurrent);
  }
}

TClass TReader::FindComponentClass(const String& ClassName) {
  TClass cls = GetClass(ClassName);
  // The event is asked only when no class is registered under the name, so it cannot replace a
  // registered one.
  if (!cls && OnFindComponentClass) OnFindComponentClass(this, ClassName, cls);
  if (!cls) throw EClassNotFound(u"Class " + ClassName + u" not found");
  // Callers cast what Create returns to TComponent without a check, so the descent has to be
  // established here.
  if (!cls->InheritsFrom(TComponent::StaticClass()) || !cls->Create)
    throw EReadError(u"Class " + ClassName + u" is not a component that can be created");
  return cls;
}

// Joins the names on the current path with dots, giving "Form1.Panel1" while Panel1 of Form1 is
// being read.
String TReader::PlaceName() {
  String s;
  for (const String& p : FPath) {
    if (!s.empty()) s += u'.';
    s += p;
  }
  return s;
}

// Fills the given root, or creates one of the stored class that the caller then owns. With
// FDeferLoaded set it returns before references are resolved and Loaded is called, leaving both
// lists for ReadInherited to collect.
TComponent* TReader::ReadRootComponent(TComponent* Root) {
  ReadSignature();
  TFilerFlags flags;
  Integer pos;
  // The root's flags and position are read to get past them and are not used.
  ReadPrefix(flags, pos);
  String cls = ReadStr();
  String name = ReadStr();
  bool created = false;
  if (!Root) {
    Root = static_cast<TComponent*>(FindComponentClass(cls)->Create(nullptr));
    created = true;
  }
  FRoot = Root;
  FLookupRoot = Root;
  FLoaded.clear();
  FFixups.clear();
  FPath.assign(1, name.empty() ? cls : name);
  // Cleared for the new read, so that the first error gets its place added to the message.
  FWrapped = false;
  {
    // On failure the lists are emptied, as they point into a tree that may be about to go. The
    // root is deleted only if it was created here; one passed in stays with its caller.
    auto undo = ScopeFail([&] {
      FLoaded.clear();
      FFixups.clear();
      if (created) delete Root;
    });
    Root->FComponentState += csLoading;
    Root->FComponentState += csReading;
    if (!name.empty() && Root->Name() != name) Root->SetName(name);
    // The root is entered before its children are read, and ReadComponent does the same for each
    // child, so Loaded reaches a parent before the components first read inside it.
    FLoaded.push_back(Root);
    Root->ReadState(this);
    Root->FComponentState -= csReading;
    // Reading a chain of inherited form resources finishes after the last one.
    if (FDeferLoaded) return Root;
    // References come before Loaded, so that a Loaded method finds the component properties
    // already assigned.
    FixupReferences();
    std::vector<TComponent*> loaded;
    // Moved to a local list, so FLoaded is already empty while the Loaded methods run and the loop
    // does not depend on it.
    loaded.swap(FLoaded);
    for (TComponent* c : loaded) c->Loaded();
  }
  return Root;
}

// Reads one child with its contents: uses the given component, finds an inherited one or creates a
// new one, then attaches it to the parent, lets it read its state and places it among its
// siblings.
TComponent* TReader::ReadComponent(TComponent* Component) {
  NestingGuard guard(FDepth);
  TFilerFlags flags;
  Integer pos;
  ReadPrefix(flags, pos);
  String cls = ReadStr();
  String name = ReadStr();
  FPath.push_back(name.empty() ? cls : name);
  TComponent* result = Component;
  bool created = false;
  try {
    if (!result) {
      if (flags.Contains(ffInherited)) {
        // An inherited child was made by an earlier resource or by the constructor, so it is
        // looked up by name in the owner and not created again.
        result = FOwner ? FOwner->FindComponent(name) : nullptr;
        if (!result) throw EReadError(u"Ancestor for '" + name + u"' not found");
      } else {
        result = static_cast<TComponent*>(FindComponentClass(cls)->Create(FOwner));
        created = true;
      }
    }
    result->FComponentState += csLoading;
    result->FComponentState += csReading;
    // An inherited component was found by this very name, so it keeps the one it has.
    if (!flags.Contains(ffInherited) && !name.empty()) result->SetName(name);
    if (FParent && result->HasParent() && result->GetParentComponent() != FParent) result->SetParentComponent(FParent);
    // The search keeps a component that is read more than once from being entered twice, and so
    // from getting Loaded twice.
    if (std::find(FLoaded.begin(), FLoaded.end(), result) == FLoaded.end()) FLoaded.push_back(result);
    result->ReadState(this);
    result->FComponentState -= csReading;
    if (flags.Contains(ffChildPos) && FParent) FParent->SetChildOrder(result, pos);
  } catch (Exception& e) {
    // The exception passes through each enclosing level on its way out. The flag lets the
    // innermost one add its place, which is the most exact, and keeps the others from adding
    // theirs.
    if (!FWrapped) {
      FWrapped = true;
      e.SetMessage(u"Error reading " + PlaceName() + u": " + e.Message());
    }
    FPath.pop_back();
    // A component that has an owner is left for that owner to free. One without an owner would be
    // lost, so it is taken out of FLoaded and then deleted.
    if (created && !result->Owner()) {
      FLoaded.erase(std::remove(FLoaded.begin(), FLoaded.end(), result), FLoaded.end());
      delete result;
    }
    throw;
  }
  FPath.pop_back();
  return result;
}

// Reads the two lists of an object: properties first, then children. The owner and parent for the
// children are set up in between, so the properties are still read under the surrounding ones.
void TReader::ReadData(TComponent* Instance) {
  NestingGuard guard(FDepth);
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
  TComponent* oldOwner = FOwner;
  TComponent* oldParent = FParent;
  FParent = Instance->GetChildParent();
  FOwner = Instance->GetChildOwner();
  // An object that names no owner for its children leaves them to the root, or to itself when
  // there is no root.
  if (!FOwner) FOwner = FRoot ? FRoot : Instance;
  // Restores the surrounding owner and parent when this level is left, by an exception too, so
  // that the next sibling is attached to the right place.
  auto cleanUp = ScopeExit([&] {
    FOwner = oldOwner;
    FParent = oldParent;
  });
  while (!EndOfList()) ReadComponent(nullptr);
  ReadListEnd();
}

// Expects the stream to stand at the value of the property. If OnError marks the error as handled,
// the value is skipped and reading goes on with the next property.
void TReader::PropertyError(const String& Name) {
  String msg = u"Property " + Name + u" does not exist";
  bool handled = false;
  if (OnError) OnError(this, msg, handled);
  if (!handled) throw EReadError(msg);
  SkipValue();
}

// Reads a name and its value. A dotted name is followed through the object properties: for
// "Font.Size" the loop moves to the Font object and "Size" is then looked up in that object.
void TReader::ReadProperty(TPersistent* Instance) {
  String full = ReadStr();
  try {
    if (full.empty()) throw EReadError(SInvalidImage);
    TPersistent* obj = Instance;
    size_t pos = 0;
    for (;;) {
      size_t dot = full.find(u'.', pos);
      if (dot == String::npos) break;
      const TPropInfo* p = GetPropInfo(obj, full.substr(pos, dot - pos));
      TObject* value = p && p->Kind == tkClass ? p->GetObj(obj) : nullptr;
      // A string list ends the walk. "Lines.Strings" holds its text lines; whatever else follows
      // the dot is offered to the list's own DefineProperties.
      if (auto* strings = dynamic_cast<TStrings*>(value)) {
        String rest = full.substr(dot + 1);
        if (SameText(rest, u"Strings")) {
          ReadStrings(strings);
          return;
        }
        // FPropName is the name being looked for. DefineProperties calls back into DefineProperty
        // or DefineBinaryProperty, which clear it on a match, so a name still there afterwards was
        // taken by nobody.
        FPropName = rest;
        strings->DefineProperties(this);
        if (!FPropName.empty()) {
          FPropName.clear();
          PropertyError(full);
        }
        return;
      }
      auto* next = dynamic_cast<TPersistent*>(value);
      if (!next) {
        PropertyError(full);
        return;
      }
      obj = next;
      pos = dot + 1;
    }
    String last = full.substr(pos);
    if (const TPropInfo* p = GetPropInfo(obj, last)) {
      ReadPropValue(obj, p);
      return;
    }
    // A published property goes first; only a name that is not published is offered to
    // DefineProperties, by the same hand-over through FPropName as above.
    FPropName = last;
    obj->DefineProperties(this);
    if (!FPropName.empty()) {
      FPropName.clear();
      PropertyError(full);
    }
  } catch (Exception& e) {
    // An exception can leave the name set, and a later DefineProperties call would then match it
    // against the wrong value.
    FPropName.clear();
    if (!FWrapped) {
      FWrapped = true;
      String place = PlaceName();
      e.SetMessage(u"Error reading " + (place.empty() ? String() : place + u".") + full + u": " + e.Message());
    }
    throw;
  }
}

void TReader::ReadStrings(TStrings* Strings) {
  ReadListBegin();
  Strings->BeginUpdate();
  {
    // The inner scope pairs BeginUpdate with EndUpdate even when a line turns out not to be a
    // string.
    auto cleanUp = ScopeExit([&] { Strings->EndUpdate(); });
    Strings->Clear();
    while (!EndOfList()) Strings->Add(ReadString());
  }
  ReadListEnd();
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* Prop) {
  // Object properties are let through without a setter, since a collection is filled in place.
  // ReadObjectValue checks for the setter where it needs one.
  if (Prop->Kind != tkClass && !Prop->Writable()) throw EReadError(u"Property is read-only");
  switch (Prop->Kind) {
    case tkInteger:
    case tkChar:
      // An integer property may be stored as a named constant, which its Idents table turns back
      // into a number.
      if (NextValue() == vaIdent) {
        Integer v = 0;
        if (!IdentToInt(ReadIdent(), v, Prop->Idents)) ValueError();
        Prop->SetOrd(Instance, v);
      } else {
        Prop->SetOrd(Instance, ReadInteger());
      }
      break;
    case tkInt64: Prop->SetOrd(Instance, ReadInt64()); break;
    case tkEnumeration: {
      TValueType v = NextValue();
      Integer value;
      if (v == vaFalse || v == vaTrue) {
        value = ReadBoolean() ? 1 : 0;
        // The value is read before this test, but the codes for True and False are valid for the
        // Boolean type alone; another enumeration refuses them.
        if (Prop->Enum != &BooleanEnumInfo) ValueError();
      } else if (v == vaIdent) {
        value = GetEnumValue(Prop->Enum, ReadIdent());
        if (value < 0) ValueError();
      } else {
        value = ReadInteger();
        // An enumeration may also come as its ordinal, which has to lie between 0 and Count - 1.
        if (value < 0 || !Prop->Enum || value >= Prop->Enum->Count) ValueError();
      }
      Prop->SetOrd(Instance, value);
      break;
    }
    case tkSet: Prop->SetOrd(Instance, static_cast<Int64>(ReadSet(Prop->Enum))); break;
    case tkFloat:
      // Hand-written text forms give any number for any float property.
      Prop->SetFloat(Instance, ReadFloatOf({vaExtended, vaDouble, vaSingle, vaCurrency, vaDate}));
      break;
    case tkString: Prop->SetStr(Instance, ReadString()); break;
    case tkClass: ReadObjectValue(Instance, Prop); break;
    case tkVariant: Prop->SetVar(Instance, ReadVariant()); break;
    case tkMethod: {
      if (NextValue() == vaNil) {
        ReadValue();
        // A stored nil assigns an empty method, which clears a handler that an ancestor form had
        // set.
        Prop->SetMethod(Instance, TMethod{});
        break;
      }
      String name = ReadIdent();
      // Handlers are looked up by name among the published methods of the root's class and bound
      // to the root, whichever component the event belongs to.
      TComponent* root = FRoot ? FRoot : FLookupRoot;
      const TMethodEntry* m = root ? FindPublishedMethod(root->ClassType(), name) : nullptr;
      if (!m) throw EReadError(u"Method " + name + u" not found");
      try {
        Prop->SetMethod(Instance, TMethod{root, m});
      } catch (EPropertyConvertError& e) {
        throw EReadError(e.Message());
      }
      break;
    }
    default: ValueError();
  }
}

void TReader::ReadObjectValue(TPersistent* Instance, const TPropInfo* Prop) {
  switch (NextValue()) {
    // A nil is assigned at once, as there is no component to wait for.
    case vaNil:
      ReadValue();
      if (!Prop->SetObj) ValueError();
      Prop->SetObj(Instance, nullptr);
      break;
    case vaIdent: {
      String name = ReadIdent();
      if (!Prop->SetObj) ValueError();
      String place = PlaceName();
      // The component named here may come later in the stream, so the name is noted and
      // FixupReferences assigns it once the tree is complete.
      FFixups.push_back(Fixup{Instance, Prop, name, (place.empty() ? String() : place + u".") + Prop->Name});
      break;
    }
    case vaCollection: {
      auto* coll = dynamic_cast<TCollection*>(Prop->GetObj(Instance));
      if (!coll) ValueError();
      ReadValue();
      ReadCollection(coll);
      break;
    }
    default: ValueError();
  }
}

// The vaCollection code must already have been read. TWriter::WriteCollection writes that code
// itself, so the two do not start at the same byte.
void TReader::ReadCollection(TCollection* Collection) {
  NestingGuard guard(FDepth);
  Collection->BeginUpdate();
  auto cleanUp = ScopeExit([&] { Collection->EndUpdate(); });
  // A written collection is complete: what the object had goes.
  Collection->Clear();
  while (!EndOfList()) {
    TValueType v = NextValue();
    // A stored index is dropped: items are added in the order of the stream.
    if (v == vaInt8 || v == vaInt16 || v == vaInt32) ReadInteger();
    TCollectionItem* item = Collection->Add();
    ReadListBegin();
    while (!EndOfList()) ReadProperty(item);
    ReadListEnd();
  }
  ReadListEnd();
}

// Called back from an object's DefineProperties for the names it knows. It does nothing unless the
// name is the one ReadProperty is looking for.
void TReader::DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc, bool) {
  if (FPropName.empty() || !SameText(Name, FPropName)) return;
  // Cleared before the data is read, both to tell ReadProperty that the name was taken and because
  // the callback may read properties of its own.
  FPropName.clear();
  if (ReadData)
    ReadData(this);
  else
    SkipValue();
}

void TReader::DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc, bool) {
  if (FPropName.empty() || !SameText(Name, FPropName)) return;
  FPropName.clear();
  if (ReadValue() != vaBinary) ValueError();
  Integer n = ReadLength();
  std::string bytes(static_cast<size_t>(n), '\0');
  Read(bytes.data(), n);
  // The callback gets a stream over a buffer of just these bytes. However much of it is read, the
  // main stream already stands after the value.
  TBytesStream data(bytes.data(), n);
  if (ReadData) ReadData(&data);
}

void TReader::FixupReferences() {
  std::vector<Fixup> fixups;
  fixups.swap(FFixups);
  for (const Fixup& f : fixups) {
    // The search starts at the root, so it finds components that were read after the property as
    // well as those on other forms.
    TComponent* target = ResolveName(FRoot, f.Name);
    if (!target) throw EReadError(u"Unresolved reference \"" + f.Name + u"\" in " + f.Place);
    // Checked before the assignment, as the setter is handed a plain object pointer and the stored
    // name says nothing of the type.
    if (f.Prop->PropClass && !target->InheritsFrom(f.Prop->PropClass()))
      throw EReadError(u"Error reading " + f.Place + u": " + f.Name + u" is a " + target->ClassName());
    f.Prop->SetObj(f.Instance, target);
  }
}

// ---- TWriter ----

void TWriter::Write(const void* Buffer, Integer Count) { FStream->WriteBuffer(Buffer, Count); }

void TWriter::WriteValue(TValueType Value) {
  Byte b = Value;
  Write(&b, 1);
}

void TWriter::WriteStr(const String& Value) {
  std::string s = StringToUTF8(Value);
  // The limit is in UTF-8 bytes, not characters, since one byte holds the length. It is checked
  // before anything is written.
  if (s.size() > 255) throw EWriteError(u"Name too long: " + Value);
  Byte n = static_cast<Byte>(s.size());
  Write(&n, 1);
  Write(s.data(), n);
}

// Takes the shortest code that holds the value: 100 goes as vaInt8 in two bytes and 300 as vaInt16
// in three, code included. The readers accept the shorter codes for this reason.
void TWriter::WriteInteger(Int64 Value) {
  if (Value >= -128 && Value <= 127) {
    WriteValue(vaInt8);
    int8_t v = static_cast<int8_t>(Value);
    Write(&v, 1);
  } else if (Value >= -32768 && Value <= 32767) {
    WriteValue(vaInt16);
    int16_t v = static_cast<int16_t>(Value);
    Write(&v, 2);
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValue(vaInt32);
    int32_t v = static_cast<int32_t>(Value);
    Write(&v, 4);
  } else {
    WriteValue(vaInt64);
    Write(&Value, 8);
  }
}

void TWriter::WriteFloat(long double Value) {
  WriteValue(vaExtended);
  Byte b[10];
  Encode80(Value, b);
  Write(b, 10);
}

void TWriter::WriteSingle(Single Value) {
  WriteValue(vaSingle);
  Write(&Value, 4);
}

void TWriter::WriteDouble(Double Value) {
  WriteValue(vaDouble);
  Write(&Value, 8);
}

// The argument is already the amount times 10000 and is stored as it is.
void TWriter::WriteCurrency(Int64 Scaled) {
  WriteValue(vaCurrency);
  Write(&Scaled, 8);
}

void TWriter::WriteDate(TDateTime Value) {
  WriteValue(vaDate);
  Write(&Value, 8);
}

namespace {
// UTF-8 cannot carry a lone surrogate; such text stays UTF-16.
bool HasLoneSurrogate(const String& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    // A high surrogate followed by a low one is a pair, and the extra step passes both. A high one
    // at the end of the text or a low one by itself returns true.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
      ++i;
    else if (c >= 0xD800 && c <= 0xDFFF)
      return true;
  }
  return false;
}
}  // namespace

void TWriter::WriteString(const String& Value) {
  std::string utf8 = StringToUTF8(Value);
  // UTF-8 is taken only where it is shorter. "abc" needs 3 bytes against 6 and goes as vaString;
  // three characters of 3 bytes each need 9 against 6 and go as UTF-16. For an empty text 0 < 0
  // fails, so it goes as a wide string of length 0.
  if (utf8.size() < 2 * Value.size() && !HasLoneSurrogate(Value)) {
    bool wide = std::any_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; });
    Integer n = static_cast<Integer>(utf8.size());
    if (wide) {
      WriteValue(vaUTF8String);
      Write(&n, 4);
    } else if (n > 255) {
      WriteValue(vaLString);
      Write(&n, 4);
    } else {
      WriteValue(vaString);
      Byte b = static_cast<Byte>(n);
      Write(&b, 1);
    }
    Write(utf8.data(), n);
  } else {
    WriteWideString(Value);
  }
}

void TWriter::WriteWideString(const String& Value) {
  WriteValue(vaWString);
  // The count is in UTF-16 units, and twice as many bytes follow.
  Integer n = static_cast<Integer>(Value.size());
  Write(&n, 4);
  Write(Value.data(), n * 2);
}

void TWriter::WriteUTF8Str(const String& Value) {
  std::string utf8 = StringToUTF8(Value);
  WriteValue(vaUTF8String);
  Integer n = static_cast<Integer>(utf8.size());
  Write(&n, 4);
  Write(utf8.data(), n);
}

// The four reserved words go as a single code, whatever their case. Other names go as vaIdent and
// the text, up to the 255 bytes that WriteStr allows.
void TWriter::WriteIdent(const String& Ident) {
  if (SameText(Ident, u"False")) {
    WriteValue(vaFalse);
  } else if (SameText(Ident, u"True")) {
    WriteValue(vaTrue);
  } else if (SameText(Ident, u"nil")) {
    WriteValue(vaNil);
  } else if (SameText(Ident, u"Null")) {
    WriteValue(vaNull);
  } else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

namespace {
// Null, Empty, or an array of nothing but those: no value to store.
bool IsBlankVariant(const Variant& V) {
  if (!VarIsArray(V)) return VarIsNull(V) || VarIsEmpty(V);
  // An array of more dimensions does not count as blank, so it reaches WriteVariant, which raises
  // for it. An array without elements passes the loop and is blank.
  if (VarArrayDimCount(V) != 1) return false;
  for (Integer i = VarArrayLowBound(V, 1); i <= VarArrayHighBound(V, 1); ++i)
    if (!IsBlankVariant(VarArrayGet(V, {i}))) return false;
  return true;
}
}  // namespace

// Writes a scalar by its type and an array of one dimension as a list, calling itself for the
// elements. Other types raise, unless they count as strings.
void TWriter::WriteVariant(const Variant& Value) {
  if (VarIsArray(Value)) {
    if (VarArrayDimCount(Value) != 1) throw EWriteError(u"Invalid variant type");
    WriteListBegin();
    // Null would end the list: a blank element goes as nil.
    for (Integer i = VarArrayLowBound(Value, 1); i <= VarArrayHighBound(Value, 1); ++i) {
      const Variant item = VarArrayGet(Value, {i});
      if (VarIsNull(item) || VarIsEmpty(item))
        WriteValue(vaNil);
      else
        WriteVariant(item);
    }
    WriteListEnd();
    return;
  }
  switch (VarType(Value)) {
    case varEmpty: WriteValue(vaNil); return;
    case varNull: WriteValue(vaNull); return;
    case varBoolean: WriteBoolean(Value.AsBoolean()); return;
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    // The integer type is not kept. A varInt64 of 5 goes as vaInt8 and reads back as a 32-bit
    // variant.
    case varInt64: WriteInteger(Value.AsInt64()); return;
    case varSingle: WriteSingle(static_cast<Single>(Value.AsDouble())); return;
    // Stored in the wider extended form, which holds a double exactly, so narrowing it again in
    // ReadVariant gives the same value.
    case varDouble: WriteFloat(Value.AsDouble()); return;
    case varCurrency: WriteCurrency(Value.AsCurrency()); return;
    case varDate: WriteDate(Value.AsDateTime()); return;
    default:
      if (!VarIsStr(Value)) throw EWriteError(u"Invalid variant type");
      WriteString(Value.AsString());
  }
}

void TWriter::WriteSet(const TEnumInfo* Info, UInt64 Mask) {
  WriteValue(vaSet);
  // Without type information an empty set is written. Bits from Count upwards have no name and are
  // left out.
  for (Integer i = 0; Info && i < Info->Count && i < 64; ++i)
    if (Mask & (UInt64(1) << i)) WriteStr(Info->Names[i]);
  WriteStr(String());
}

void TWriter::WriteBinary(const void* Data, Integer Count) {
  WriteValue(vaBinary);
  Write(&Count, 4);
  Write(Data, Count);
}

void TWriter::WriteSignature() { Write("TPF0", 4); }

void TWriter::WritePrefix(TFilerFlags Flags, Integer ChildPos) {
  // No flags means no byte at all: ReadPrefix tells the two cases apart by the next byte's high
  // nibble.
  if (Flags.Empty()) return;
  Byte b = 0xF0;
  if (Flags.Contains(ffInherited)) b |= 1;
  if (Flags.Contains(ffChildPos)) b |= 2;
  if (Flags.Contains(ffInline)) b |= 4;
  Write(&b, 1);
  if (Flags.Contains(ffChildPos)) WriteInteger(ChildPos);
}

namespace {

// The prefix, the class name and the name that open an object. A class
// name's length byte of 0xF0 or more would read back as a prefix: such a
// name follows a prefix of its own, empty when there are no flags.
void WriteObjectHeader(TWriter& AWriter, TFilerFlags AFlags, Integer AChildPos, const String& AClassName,
                       const String& AName) {
  if (AFlags.Empty() && StringToUTF8(AClassName).size() >= 0xF0) {
    const Byte empty = 0xF0;
    AWriter.Write(&empty, 1);
  } else {
    AWriter.WritePrefix(AFlags, AChildPos);
  }
  AWriter.WriteStr(AClassName);
  AWriter.WriteStr(AName);
}

}  // namespace

// Without an ancestor the properties are compared with their defaults.
void TWriter::WriteRootComponent(TComponent* Root) { WriteDescendent(Root, nullptr); }

namespace {
// The ancestors that writers compare with, innermost last (main thread only).
std::vector<const TComponent*>& ComparedAncestors() {
  static std::vector<const TComponent*> list;
  return list;
}
}  // namespace

bool IsAncestorBeingCompared(const TComponent* ARoot) {
  const std::vector<const TComponent*>& list = ComparedAncestors();
  return ARoot && std::find(list.begin(), list.end(), ARoot) != list.end();
}

// Writes the root as the difference to the ancestor. The ancestor stays on the compared list while
// this runs, so code called from here can ask IsAncestorBeingCompared about it.
void TWriter::WriteDescendent(TComponent* Root, TComponent* Ancestor) {
  FRootAncestor = Ancestor;
  FAncestor = Ancestor;
  FRoot = Root;
  FLookupRoot = Root;
  FAncestors = nullptr;
  if (Ancestor) ComparedAncestors().push_back(Ancestor);
  // Takes the entry off again on an exception too, since the list is shared by all writers and
  // nested calls rely on its order.
  auto done = ScopeExit([Ancestor] {
    if (Ancestor) ComparedAncestors().pop_back();
  });
  WriteSignature();
  WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent* Component) {
  TPersistent* oldAncestor = FAncestor;
  TComponent* ancestor = nullptr;
  // Among the children of a component that has an ancestor, the counterpart is found by name.
  // Without such a list only the root has one, so a component new to this form is written in full.
  if (FAncestors) {
    for (TComponent* a : *FAncestors)
      if (SameText(a->Name(), Component->Name())) ancestor = a;
  } else if (Component == FRoot) {
    ancestor = FRootAncestor;
  }
  FAncestor = ancestor;
  Component->FComponentState += csWriting;
  TStream* target = FStream;
  // An inherited component goes out only when something in it differs.
  TBytesStream scratch;
  // An inherited child is written to scratch memory first, because only afterwards is it known
  // whether anything in it differs. Its own children go to the same scratch.
  if (ancestor && Component != FRoot) FStream = &scratch;
  {
    auto cleanUp = ScopeExit([&] {
      FStream = target;
      FAncestor = oldAncestor;
      Component->FComponentState -= csWriting;
    });
    Component->WriteState(this);
  }
  if (ancestor && Component != FRoot) {
    // This is what an unchanged inherited component comes to: prefix, class, name and two empty
    // lists. If the scratch holds the same bytes, nothing is written. A changed property, a
    // written child or a further flag such as the child position makes them differ.
    TBytesStream header;
    FStream = &header;
    WritePrefix(TFilerFlags{ffInherited}, 0);
    WriteStr(Component->ClassName());
    WriteStr(Component->Name());
    WriteListEnd();
    WriteListEnd();
    FStream = target;
    if (scratch.Bytes() != header.Bytes()) Write(scratch.Memory(), static_cast<Integer>(scratch.Size()));
  }
}

// Writes the header, the properties and the children of one object, in the layout that ReadPrefix
// and ReadData take apart.
void TWriter::WriteData(TComponent* Instance) {
  auto* ancestor = dynamic_cast<TComponent*>(FAncestor);
  TFilerFlags flags;
  if (ancestor) flags += ffInherited;
  if (Instance->ComponentState().Contains(csInline)) flags += ffInline;
  if (ancestor && FAncestors) {
    auto it = std::find(FAncestors->begin(), FAncestors->end(), ancestor);
    // The position is stored only when it changed. If the ancestor's children are A, B, C and C is
    // now written first, its index 2 differs from position 0 and the flag is set.
    if (it != FAncestors->end() && it - FAncestors->begin() != FChildPos) flags += ffChildPos;
  }
  WriteObjectHeader(*this, flags, FChildPos, Instance->ClassName(), Instance->Name());
  WriteProperties(Instance);
  WriteListEnd();

  std::vector<TComponent*>* oldAncestors = FAncestors;
  Integer oldChildPos = FChildPos;
  std::vector<TComponent*> ancestors;
  // The ancestor's children are collected for WriteComponent to match by name. For an object
  // without an ancestor the list is null, so its children count as new as well.
  if (ancestor) ancestor->GetChildren([&ancestors](TComponent* c) { ancestors.push_back(c); }, FRootAncestor);
  FAncestors = ancestor ? &ancestors : nullptr;
  FChildPos = 0;
  {
    // The position and the list belong to this level. They are put back so that the caller can go
    // on counting its own children.
    auto cleanUp = ScopeExit([&] {
      FAncestors = oldAncestors;
      FChildPos = oldChildPos;
    });
    // Leaving the children out still writes the end of their list below, which the reader expects.
    if (!FIgnoreChildren)
      Instance->GetChildren(
          [this](TComponent* c) {
            WriteComponent(c);
            // Counts each child that is visited, also one that wrote nothing because it did not
            // differ, so positions match the real order.
            ++FChildPos;
          },
          FRoot);
  }
  WriteListEnd();
}

// Published properties go first, then the data an object defines for itself, which comes back
// through DefineProperty and DefineBinaryProperty.
void TWriter::WriteProperties(TPersistent* Instance) {
  for (const TPropInfo* p : GetPropList(Instance->ClassType()))
    if (IsStoredProp(Instance, p)) WriteProperty(Instance, p);
  Instance->DefineProperties(this);
}

// FPropPath is empty or ends in a dot: with "Font." and "Size" the stored name is "Font.Size".
void TWriter::WritePropName(const String& Name) { WriteStr(FPropPath + Name); }

namespace {

// How a writer names a component it refers to: by its own name under the
// form being written, else as Owner.Name; empty when it cannot be named.
String ComponentReference(TComponent* Component, TComponent* LookupRoot, TComponent* RootAncestor) {
  if (!Component) return String();
  // The root and the root of the ancestor get the same name. A reference to the form itself then
  // compares equal on both sides, although they are two objects.
  if (Component == LookupRoot || Component == RootAncestor) return LookupRoot ? LookupRoot->Name() : String();
  TComponent* owner = Component->Owner();
  // Components owned by either root go by their bare name, so a reference to Button1 reads the
  // same in a form and in its ancestor.
  if (!owner || owner == LookupRoot || owner == RootAncestor) return Component->Name();
  if (Component->Name().empty()) return String();
  return owner->Name().empty() ? Component->Name() : owner->Name() + u"." + Component->Name();
}

// One published property to write. Anc is the ancestor when the property is
// one of its own (null otherwise: the value is then compared with the
// default); Name is the property's name under the writer's path.
struct TPropWrite {
  TWriter& W;
  TPersistent* Instance;
  const TPropInfo* Prop;
  TPersistent* Anc;
  String Name;
  TComponent* RootAncestor;
};

void WriteOrdProp(const TPropWrite& P) {
  const TPropInfo* prop = P.Prop;
  // A property without a setter could not be read back, so it is left out.
  if (!prop->SetOrd) return;
  const Int64 v = prop->GetOrd(P.Instance);
  // With an ancestor, its value decides and not the default. If the default is 0 and the ancestor
  // holds 5, a 0 is written, or loading would leave the 5. Without an ancestor and without a
  // declared default the value goes in any case.
  if (P.Anc ? v == prop->GetOrd(P.Anc) : (prop->HasDefault && v == prop->Default)) return;
  P.W.WriteStr(P.Name);
  // Names are preferred to numbers: True or False, then the enumeration name, the set elements or
  // a named constant. An ordinal outside the enumeration falls through to the plain integer.
  if (prop->Kind == tkEnumeration && prop->Enum == &BooleanEnumInfo)
    P.W.WriteBoolean(v != 0);
  else if (prop->Kind == tkEnumeration && prop->Enum && v >= 0 && v < prop->Enum->Count)
    P.W.WriteIdent(prop->Enum->Names[v]);
  else if (prop->Kind == tkSet)
    P.W.WriteSet(prop->Enum, static_cast<UInt64>(v));
  else if (String ident;
           prop->Idents && v >= INT32_MIN && v <= INT32_MAX && IntToIdent(static_cast<Integer>(v), ident, prop->Idents))
    P.W.WriteIdent(ident);
  else
    P.W.WriteInteger(v);
}

void WriteFloatProp(const TPropWrite& P) {
  if (!P.Prop->SetFloat) return;
  const long double v = P.Prop->GetFloat(P.Instance);
  // Without an ancestor zero counts as the default.
  if (P.Anc ? v == P.Prop->GetFloat(P.Anc) : v == 0) return;
  P.W.WriteStr(P.Name);
  switch (P.Prop->FloatType) {
    case ftSingle: P.W.WriteSingle(static_cast<Single>(v)); break;
    // Rounded to the nearest unit, because the product may fall just beside the whole number and a
    // plain cast would then cut off a unit.
    case ftCurr: P.W.WriteCurrency(static_cast<Int64>(std::llround(v * 10000))); break;
    case ftDate: P.W.WriteDate(static_cast<TDateTime>(v)); break;
    default: P.W.WriteFloat(v);
  }
}

void WriteStringProp(const TPropWrite& P) {
  if (!P.Prop->SetStr) return;
  const String v = P.Prop->GetStr(P.Instance);
  // A string's default is empty, but where the property says it has one
  // of its own (HasDefault, which its stored test compares with): then an
  // empty text differs from it and goes too, or it would read back as
  // that default.
  if (P.Anc ? v == P.Prop->GetStr(P.Anc) : (v.empty() && !P.Prop->HasDefault)) return;
  P.W.WriteStr(P.Name);
  P.W.WriteString(v);
}

void WriteVariantProp(const TPropWrite& P) {
  if (!P.Prop->SetVar) return;
  const Variant v = P.Prop->GetVar(P.Instance);
  if (P.Anc) {
    const Variant a = P.Prop->GetVar(P.Anc);
    // The types must match too, so an integer 1 against a double 1 is written. Arrays are not
    // compared, so with an ancestor an array is written again even if it is equal.
    if (VarType(a) == VarType(v) && (VarIsClear(v) || VarIsNull(v) || (!VarIsArray(v) && v == a))) return;
  } else if (IsBlankVariant(v)) {
    return;
  }
  P.W.WriteStr(P.Name);
  P.W.WriteVariant(v);
}

void WriteMethodProp(const TPropWrite& P) {
  if (!P.Prop->SetMethod) return;
  const bool assigned = P.Prop->IsAssigned(P.Instance);
  const TMethod m = assigned ? GetMethodProp(P.Instance, P.Prop, P.W.LookupRoot()) : TMethod{};
  // A handler without a published name (a lambda) cannot be written.
  if (assigned && !m.Code) return;
  const String name = m.Code ? String(m.Code->Name) : String();
  // Handlers are compared by name, each resolved against its own root, since the form and its
  // ancestor are different objects.
  if (P.Anc) {
    const TMethod a = P.Prop->IsAssigned(P.Anc) ? GetMethodProp(P.Anc, P.Prop, P.RootAncestor) : TMethod{};
    if (SameText(name, a.Code ? String(a.Code->Name) : String())) return;
  } else if (!assigned) {
    return;
  }
  P.W.WriteStr(P.Name);
  // The ancestor has a handler and this object has none: nil is stored so that loading removes the
  // inherited one.
  if (name.empty())
    P.W.WriteValue(vaNil);
  else
    P.W.WriteIdent(name);
}

// A component the property refers to rather than owns (nil included, where
// the property holds components).
bool IsReferenceProp(const TPropInfo* Prop, TObject* Obj) {
  auto* comp = dynamic_cast<TComponent*>(Obj);
  // A subcomponent belongs to its owner object, so it is not a reference and its properties are
  // written nested.
  if (comp) return !comp->ComponentStyle().Contains(csSubComponent);
  return !Obj && Prop->PropClass && Prop->PropClass()->InheritsFrom(TComponent::StaticClass());
}

void WriteReferenceProp(const TPropWrite& P, TObject* Obj, TObject* AncObj) {
  if (!P.Prop->SetObj) return;
  auto* comp = dynamic_cast<TComponent*>(Obj);
  const String name = ComponentReference(comp, P.W.LookupRoot(), P.RootAncestor);
  // A component that cannot be named could not be found again on loading, so the property is left
  // out.
  if (comp && name.empty()) return;
  const String ancName = ComponentReference(dynamic_cast<TComponent*>(AncObj), P.W.LookupRoot(), P.RootAncestor);
  // Compared by name, as the ancestor refers to its own copy of the component. Without an ancestor
  // a nil is the default and is not written.
  if (P.Anc ? SameText(name, ancName) : !comp) return;
  P.W.WriteStr(P.Name);
  if (comp)
    P.W.WriteIdent(name);
  else
    P.W.WriteValue(vaNil);
}

// String lists go as their lines, a list of strings named "Strings", when
// they differ from the ancestor's.
void WriteStringsLines(const TPropWrite& P, TStrings* Strings, TStrings* AncStrings) {
  // A missing ancestor list counts as empty. The loop below cannot touch a null list, since the
  // counts match only when this list is empty too.
  bool same = (AncStrings ? AncStrings->Count() : 0) == Strings->Count();
  for (Integer i = 0; same && i < Strings->Count(); ++i) same = Strings->Strings(i) == AncStrings->Strings(i);
  if (same) return;
  P.W.WriteStr(P.Name + u".Strings");
  P.W.WriteListBegin();
  for (Integer i = 0; i < Strings->Count(); ++i) P.W.WriteString(Strings->Strings(i));
  P.W.WriteListEnd();
}

}  // namespace

String TWriter::ReferenceName(TComponent* Component) {
  return ComponentReference(Component, FLookupRoot, FRootAncestor);
}

// Sorts one property by its kind. Values and references go to the functions above; owned objects
// are written here, property by property under a longer path.
void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* Prop) {
  // The ancestor is compared only when the property is one of its own.
  TPersistent* anc = FAncestor && GetPropInfo(FAncestor->ClassType(), Prop->Name) == Prop ? FAncestor : nullptr;
  const TPropWrite p{*this, Instance, Prop, anc, FPropPath + String(Prop->Name), FRootAncestor};
  switch (Prop->Kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
    case tkInt64: return WriteOrdProp(p);
    case tkFloat: return WriteFloatProp(p);
    case tkString: return WriteStringProp(p);
    case tkVariant: return WriteVariantProp(p);
    case tkMethod: return WriteMethodProp(p);
    case tkClass: break;
    default: return;
  }
  TObject* obj = Prop->GetObj(Instance);
  TObject* ancObj = anc ? Prop->GetObj(anc) : nullptr;
  if (IsReferenceProp(Prop, obj)) return WriteReferenceProp(p, obj, ancObj);
  // What the property owns writes its properties under the property's name,
  // against the given ancestor.
  const auto writeNested = [&](TPersistent* ancestor, const auto& write) {
    const String oldPath = FPropPath;
    TPersistent* oldAnc = FAncestor;
    // p.Name already contains the outer path, so deeper levels add up to names such as "A.B.C".
    FPropPath = p.Name + u".";
    FAncestor = ancestor;
    auto cleanUp = ScopeExit([&] {
      FPropPath = oldPath;
      FAncestor = oldAnc;
    });
    write();
  };
  if (auto* coll = dynamic_cast<TCollection*>(obj)) {
    auto* ancColl = dynamic_cast<TCollection*>(ancObj);
    // A collection's own settings go as nested properties, before its items.
    if (!GetPropList(coll->ClassType()).empty()) writeNested(ancColl, [&] { WriteProperties(coll); });
    // Against an ancestor the contents decide. A collection that was emptied is still written, as
    // an empty one, and ReadCollection then clears the inherited items.
    if (anc ? CollectionsEqual(coll, ancColl) : coll->Count() == 0) return;
    WriteStr(p.Name);
    WriteCollection(coll);
  } else if (auto* strings = dynamic_cast<TStrings*>(obj)) {
    WriteStringsLines(p, strings, dynamic_cast<TStrings*>(ancObj));
    // Its stream-only data follows; the ancestor stays the owner's, whose
    // list the data compares with.
    writeNested(FAncestor, [&] { strings->DefineProperties(this); });
  } else if (auto* sub = dynamic_cast<TPersistent*>(obj)) {
    writeNested(dynamic_cast<TPersistent*>(ancObj), [&] { WriteProperties(sub); });
  }
}

void TWriter::WriteCollection(TCollection* Value) {
  WriteValue(vaCollection);
  String oldPath = FPropPath;
  TPersistent* oldAnc = FAncestor;
  // Item properties are named relative to the item, so the outer path must not be put before them.
  // With no ancestor the items are compared with defaults and stand complete, which fits the
  // reader clearing the collection first.
  FPropPath.clear();
  FAncestor = nullptr;
  {
    auto cleanUp = ScopeExit([&] {
      FPropPath = oldPath;
      FAncestor = oldAnc;
    });
    // A null collection is written as an empty one.
    for (Integer i = 0; Value && i < Value->Count(); ++i) {
      WriteListBegin();
      WriteProperties(Value->Items(i));
      WriteListEnd();
    }
  }
  WriteListEnd();
}

// The writer's side of DefineProperty. WriteData has to write exactly one value after the name,
// because SkipValue passes over one when a reader does not want it.
void TWriter::DefineProperty(const String& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(this);
}

void TWriter::DefineBinaryProperty(const String& Name, TStreamProc, TStreamProc WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  // Collected in memory first, since the length stands before the bytes.
  TBytesStream data;
  WriteData(&data);
  WritePropName(Name);
  WriteBinary(data.Memory(), static_cast<Integer>(data.Size()));
}

// Two collections are equal when they would be stored as the same bytes, so properties that are
// not stored make no difference. A null collection equals an empty one.
bool CollectionsEqual(TCollection* C1, TCollection* C2) {
  if (!C1 || !C2) return (!C1 || C1->Count() == 0) && (!C2 || C2->Count() == 0);
  if (C1->ClassType() != C2->ClassType() || C1->Count() != C2->Count()) return false;
  TBytesStream s1, s2;
  TWriter w1(&s1), w2(&s2);
  w1.WriteCollection(C1);
  w2.WriteCollection(C2);
  return s1.Bytes() == s2.Bytes();
}

// Duplicates are kept: a function registered twice is asked twice, and one call to unregister
// removes both entries.
void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  std::lock_guard<std::mutex> g(GlobalFindersLock);
  GlobalFinders().push_back(Proc);
}

void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  std::lock_guard<std::mutex> g(GlobalFindersLock);
  auto& f = GlobalFinders();
  f.erase(std::remove(f.begin(), f.end(), Proc), f.end());
}

TComponent* FindGlobalComponent(const String& Name) {
  std::vector<TFindGlobalComponent> finders;
  {
    std::lock_guard<std::mutex> g(GlobalFindersLock);
    // The functions are called on a copy after the lock is released. The mutex is not recursive,
    // so a finder that registers another one or searches again would otherwise block itself.
    finders = GlobalFinders();
  }
  for (TFindGlobalComponent f : finders)
    if (TComponent* c = f(Name)) return c;
  return nullptr;
}

TComponent* ReadComponentFromStream(TStream* Stream, TComponent* Instance) {
  TReader reader(Stream);
  return reader.ReadRootComponent(Instance);
}

void WriteComponentToStream(TStream* Stream, TComponent* Instance) {
  TWriter writer(Stream);
  writer.WriteRootComponent(Instance);
}

void WriteDescendentToStream(TStream* Stream, TComponent* Instance, TComponent* Ancestor) {
  TWriter writer(Stream);
  writer.WriteDescendent(Instance, Ancestor);
}

// ---- Text form ----

namespace {

std::string FloatText(long double v) {
  if (!std::isfinite(v)) throw EReadError(u"Invalid property value: the number has no text form");
  char buf[64];
  // The shortest text that reads back as the same value.
  for (int prec = 1; prec <= 21; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*Lg", prec, v);
    if (std::strtold(buf, nullptr) == v) break;
  }
  std::string s = buf;
  // A whole number such as 5 becomes "5.0", because the parser would take a bare "5" for an
  // integer and would not look for a type suffix.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

// Walks the binary form with a TReader and appends UTF-8 text that TTextToBinary can parse again.
// Names and values are enough for this, so the component classes need not be registered.
class TBinaryToText {
 public:
  TBinaryToText(TStream* in, std::string& out) : R(in), Out(out) {}

  void Run() {
    R.ReadSignature();
    Object(0);
  }

 private:
  void Indent(int n) { Out.append(static_cast<size_t>(n), ' '); }

  void Object(int indent) {
    NestingGuard guard(Depth);
    TFilerFlags flags;
    Integer pos;
    R.ReadPrefix(flags, pos);
    std::string cls = StringToUTF8(R.ReadStr());
    std::string name = StringToUTF8(R.ReadStr());
    Indent(indent);
    Out += flags.Contains(ffInherited) ? "inherited " : flags.Contains(ffInline) ? "inline " : "object ";
    // The name is optional in the text as well: "object Button1: TButton", or "object TButton"
    // without one.
    if (!name.empty()) Out += name + ": ";
    Out += cls;
    if (flags.Contains(ffChildPos)) Out += " [" + std::to_string(pos) + "]";
    Out += "\n";
    while (!R.EndOfList()) Property(indent + 2);
    R.ReadListEnd();
    while (!R.EndOfList()) Object(indent + 2);
    R.ReadListEnd();
    Indent(indent);
    Out += "end\n";
  }

  void Property(int indent) {
    Indent(indent);
    Out += StringToUTF8(R.ReadStr()) + " = ";
    Value(indent);
    Out += "\n";
  }

  void Quoted(const String& s, int indent) {
    if (s.empty()) {
      Out += "''";
      return;
    }
    bool open = false;
    // Counts the characters on the current line, not the bytes. The break comes after 64, but not
    // before the very last unit, so a text of 65 stays on one line.
    size_t col = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      // Long texts go on several lines joined with "+".
      if (col >= 64 && i + 1 < s.size()) {
        if (open) Out += "'";
        open = false;
        Out += " +\n";
        Indent(indent + 2);
        col = 0;
      }
      char16_t c = s[i];
      // Control characters go by number outside the quotes: an "a", a line feed and a "b" become
      // 'a'#10'b'.
      if (c < 32 || c == 0x7F) {
        if (open) Out += "'";
        open = false;
        Out += "#" + std::to_string(c);
      } else {
        if (!open) Out += "'";
        open = true;
        if (c == u'\'') {
          Out += "''";
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
          // The two halves of a pair are converted together, as neither has a UTF-8 form of its
          // own.
          Out += StringToUTF8(s.substr(i, 2));
          ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
          // A lone surrogate has no UTF-8 form; keep it by number.
          if (open) Out += "'";
          open = false;
          Out += "#" + std::to_string(c);
        } else {
          Out += StringToUTF8(String(1, c));
        }
      }
      ++col;
    }
    if (open) Out += "'";
  }

  void Value(int indent) {
    NestingGuard guard(Depth);
    // Only peeked: some cases leave the code to a typed reader, the others take it themselves with
    // ReadValue first.
    switch (R.NextValue()) {
      case vaList:
        R.ReadValue();
        Out += "(";
        while (!R.EndOfList()) {
          Out += "\n";
          Indent(indent + 2);
          Value(indent + 2);
        }
        R.ReadListEnd();
        Out += ")";
        break;
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64: Out += std::to_string(R.ReadInt64()); break;
      case vaExtended:
      case vaDouble: Out += FloatText(R.ReadFloat()); break;
      // The suffixes s, c and d keep the stored type, which the parser reads back from them.
      // Extended and double values carry none and both return as extended.
      case vaSingle: Out += FloatText(R.ReadSingle()) + "s"; break;
      case vaCurrency: Out += FloatText(static_cast<long double>(R.ReadCurrency()) / 10000) + "c"; break;
      case vaDate: Out += FloatText(R.ReadDate()) + "d"; break;
      case vaString:
      case vaLString:
      case vaWString:
      case vaUTF8String: Quoted(R.ReadString(), indent); break;
      case vaIdent:
      case vaFalse:
      case vaTrue:
      case vaNil:
      case vaNull: Out += StringToUTF8(R.ReadIdent()); break;
      case vaBinary: {
        R.ReadValue();
        Integer n = 0;
        R.Read(&n, 4);
        // The count is checked before the buffer is allocated, as in ReadLength.
        if (n < 0 || n > R.Stream()->Size() - R.Stream()->Position()) throw EReadError(SReadError);
        std::string data(static_cast<size_t>(n), '\0');
        R.Read(data.data(), n);
        static const char* hex = "0123456789ABCDEF";
        Out += "{";
        for (Integer i = 0; i < n; ++i) {
          // Breaks the line after 32 bytes, which is 64 digits. The parser passes over the white
          // space.
          if (i % 32 == 0) {
            Out += "\n";
            Indent(indent + 2);
          }
          Out += hex[static_cast<Byte>(data[i]) >> 4];
          Out += hex[static_cast<Byte>(data[i]) & 15];
        }
        Out += "}";
        break;
      }
      case vaSet: {
        R.ReadValue();
        Out += "[";
        bool first = true;
        for (;;) {
          String name = R.ReadStr();
          if (name.empty()) break;
          if (!first) Out += ", ";
          first = false;
          Out += StringToUTF8(name);
        }
        Out += "]";
        break;
      }
      case vaCollection:
        R.ReadValue();
        Out += "<";
        while (!R.EndOfList()) {
          Out += "\n";
          Indent(indent + 2);
          Out += "item";
          TValueType v = R.NextValue();
          if (v == vaInt8 || v == vaInt16 || v == vaInt32) Out += " [" + std::to_string(R.ReadInteger()) + "]";
          Out += "\n";
          R.ReadListBegin();
          while (!R.EndOfList()) Property(indent + 4);
          R.ReadListEnd();
          Indent(indent + 2);
          Out += "end";
        }
        R.ReadListEnd();
        Out += ">";
        break;
      default: throw EReadError(SInvalidPropertyValue);
    }
  }

  TReader R;
  std::string& Out;
  // This class recurses by itself and not through the reader's own nested methods, so it keeps a
  // count of its own.
  Integer Depth = 0;
};

// The kind tells where the token is: a string constant is in Text, already decoded, and the others
// except the end are in Tok as written.
enum TTokenKind { tkEof, tkSymbol, tkName, tkText, tkInt, tkReal };

// A recursive descent parser that looks one token ahead and writes the binary form as it goes.
// Each parsing method starts with its first token current and leaves the token after its last one
// current. An error therefore leaves what was written so far in the output.
class TTextToBinary {
 public:
  TTextToBinary(const std::string& text, TStream* out) : Src(text), W(out) {}

  void Run() {
    // Steps over a UTF-8 byte order mark, which takes three bytes.
    if (Src.compare(0, 3, "\xEF\xBB\xBF") == 0) P = 3;
    Next();
    W.WriteSignature();
    Object();
    if (Kind != tkEof) Error("end of text expected");
  }

 private:
  [[noreturn]] void Error(const std::string& what) {
    throw EParserError(u"Invalid form text on line " + IntToStr(TokenLine) + u": " + Ascii(what));
  }

  // Expects a valid hex digit. Setting bit 0x20 turns capitals into small letters, so 'F' and 'f'
  // both give 15.
  static unsigned HexDigit(char c) { return c <= '9' ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10); }
  static bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  static bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

  void Next() {
    SkipBlanks();
    // Noted after the blanks, so that an error names the line of the token and not of the one
    // before it.
    TokenLine = Line;
    Tok.clear();
    Text.clear();
    if (P >= Src.size()) {
      Kind = tkEof;
      return;
    }
    const char c = Src[P];
    if (IdentStart(c)) return ReadName();
    if (c == '\'' || c == '#') return ReadText();
    if (StartsNumber(c)) return ReadNumber(c);
    Kind = tkSymbol;
    Tok = std::string(1, c);
    ++P;
  }

  // White space and "//" comments, as form texts written by hand may carry them.
  void SkipBlanks() {
    for (;;) {
      // Compared as unsigned, or the bytes of UTF-8 characters could count as negative and be
      // skipped as blanks.
      while (P < Src.size() && static_cast<unsigned char>(Src[P]) <= ' ') {
        if (Src[P] == '\n') ++Line;
        ++P;
      }
      if (P + 1 < Src.size() && Src[P] == '/' && Src[P + 1] == '/') {
        while (P < Src.size() && Src[P] != '\n') ++P;
        continue;
      }
      break;
    }
  }

  // An identifier, dotted names included.
  void ReadName() {
    size_t b = P;
    // A dot belongs to the name only when a letter or underscore follows, so "Font.Size" is one
    // token.
    while (P < Src.size() && (IdentChar(Src[P]) || (Src[P] == '.' && P + 1 < Src.size() && IdentStart(Src[P + 1]))))
      ++P;
    Tok = Src.substr(b, P - b);
    Kind = tkName;
  }

  // Quoted parts and "#" character codes run together into one text.
  void ReadText() {
    std::u16string s;
    while (P < Src.size() && (Src[P] == '\'' || Src[P] == '#')) {
      if (Src[P] == '\'')
        ReadQuoted(s);
      else
        ReadCharCode(s);
    }
    Text = s;
    Kind = tkText;
  }

  void ReadQuoted(std::u16string& s) {
    ++P;
    // The bytes are collected and decoded in one go, because a character may take several of them.
    std::string part;
    for (;;) {
      if (P >= Src.size() || Src[P] == '\n' || Src[P] == '\r') Error("unterminated string");
      if (Src[P] == '\'') {
        // A doubled quote stands for one quote in the text, so 'it''s' gives it's.
        if (P + 1 < Src.size() && Src[P + 1] == '\'') {
          part += '\'';
          P += 2;
          continue;
        }
        ++P;
        break;
      }
      part += Src[P++];
    }
    s += UTF8ToString(part);
  }

  void ReadCharCode(std::u16string& s) {
    ++P;
    unsigned long v = 0;
    size_t b = P;
    bool isHex = P < Src.size() && Src[P] == '$';
    // The start moves past the "$" as well, so that the test below also catches a "#$" with no
    // digits.
    if (isHex) ++P, ++b;
    while (P < Src.size() && (isHex ? std::isxdigit(static_cast<unsigned char>(Src[P]))
                                    : std::isdigit(static_cast<unsigned char>(Src[P])))) {
      v = v * (isHex ? 16 : 10) + HexDigit(Src[P]);
      // Tested after each digit, so v stays small and cannot overflow however many digits follow.
      if (v > 0x10FFFF) Error("character code out of range");
      ++P;
    }
    if (P == b) Error("character code expected");
    // Code units are kept as written, lone surrogates included.
    if (v <= 0xFFFF)
      s += static_cast<char16_t>(v);
    else
      s += UTF32ToString(std::u32string(1, static_cast<char32_t>(v)));
  }

  bool StartsNumber(char c) const {
    // A sign starts a number only when a digit or "$" comes right after it. A lone "+" stays a
    // symbol, which is what joins the parts of a text.
    return std::isdigit(static_cast<unsigned char>(c)) || c == '$' ||
           ((c == '-' || c == '+') && P + 1 < Src.size() &&
            (std::isdigit(static_cast<unsigned char>(Src[P + 1])) || Src[P + 1] == '$'));
  }

  // A signed integer, decimal or "$" hex, or a real with its fraction,
  // exponent and type suffix.
  void ReadNumber(char c) {
    size_t b = P;
    if (c == '-' || c == '+') ++P;
    // A "$" without digits is accepted here; TakeInt refuses it.
    if (P < Src.size() && Src[P] == '$') {
      ++P;
      while (P < Src.size() && std::isxdigit(static_cast<unsigned char>(Src[P]))) ++P;
      Tok = Src.substr(b, P - b);
      Kind = tkInt;
      return;
    }
    Kind = tkInt;
    SkipDigits();
    if (P < Src.size() && Src[P] == '.' && P + 1 < Src.size() && std::isdigit(static_cast<unsigned char>(Src[P + 1]))) {
      Kind = tkReal;
      ++P;
      SkipDigits();
    }
    ReadExponent();
    // Tok is cut before the suffix is read, so it holds just the number that strtold is given
    // later.
    Tok = Src.substr(b, P - b);
    ReadSuffix();
  }

  void SkipDigits() {
    while (P < Src.size() && std::isdigit(static_cast<unsigned char>(Src[P]))) ++P;
  }

  void ReadExponent() {
    if (P < Src.size() && (Src[P] == 'e' || Src[P] == 'E')) {
      size_t q = P + 1;
      if (q < Src.size() && (Src[q] == '+' || Src[q] == '-')) ++q;
      // Without a digit after it the "e" is not an exponent, and P stays in front of it.
      if (q < Src.size() && std::isdigit(static_cast<unsigned char>(Src[q]))) {
        Kind = tkReal;
        P = q;
        SkipDigits();
      }
    }
  }

  void ReadSuffix() {
    // A suffix counts only after a real and only if no further name character follows: "1.5s" is a
    // single, while in "1.5sec" the letters stay for the next token.
    if (Kind == tkReal && P < Src.size() && (Src[P] == 's' || Src[P] == 'c' || Src[P] == 'd') &&
        !(P + 1 < Src.size() && IdentChar(Src[P + 1]))) {
      Suffix = Src[P++];
    } else {
      Suffix = 0;
    }
  }

  bool IsSymbol(char c) const { return Kind == tkSymbol && Tok[0] == c; }
  bool IsName(const char* n) const { return Kind == tkName && SameText(Ascii(Tok), Ascii(n)); }

  void Expect(char c) {
    if (!IsSymbol(c)) Error(std::string("'") + c + "' expected");
    Next();
  }

  String TakeName() {
    if (Kind != tkName) Error("identifier expected");
    String s = Ascii(Tok);
    Next();
    return s;
  }

  Int64 TakeInt() {
    std::string t = Tok;
    if (Kind != tkInt) Error("integer expected");
    bool neg = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) t.erase(0, 1);
    // strtoull reports an overflow by setting errno and does not clear it, so an older error would
    // otherwise be taken for one.
    errno = 0;
    unsigned long long u =
        t[0] == '$' ? std::strtoull(t.c_str() + 1, nullptr, 16) : std::strtoull(t.c_str(), nullptr, 10);
    // A negative number may reach 2 to the 63rd, a positive one stops one below it. A "$" number
    // is held to the same limits, so $FFFFFFFFFFFFFFFF is out of range and not -1.
    if (errno || (t[0] == '$' && t.size() == 1) || u > (neg ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull))
      Error("integer out of range");
    Next();
    // Negated as unsigned, because the smallest value has no positive counterpart in 64 signed
    // bits.
    return neg ? static_cast<Int64>(0 - u) : static_cast<Int64>(u);
  }

  void Object() {
    NestingGuard guard(Depth, true);
    TFilerFlags flags;
    if (IsName("inherited"))
      flags += ffInherited;
    else if (IsName("inline"))
      flags += ffInline;
    else if (!IsName("object"))
      Error("'object' expected");
    // The length checks come when later tokens, perhaps on other lines, have been read; this line
    // is put back so that the message points at the object.
    const auto line = TokenLine;
    Next();
    // The first name is taken for the class. If a colon follows, it was the object's name and the
    // class comes next.
    String name, cls = TakeName();
    if (IsSymbol(':')) {
      Next();
      name = cls;
      cls = TakeName();
    }
    // A binary form holds names of up to 255 bytes.
    auto tooLong = [&](const std::string& what) {
      TokenLine = line;
      Error(what);
    };
    const std::string label = name.empty() ? "an object without a name" : "object '" + StringToUTF8(name) + "'";
    // Checked before the header is written: WriteStr would raise as well, but without a line
    // number.
    if (StringToUTF8(cls).size() > 255) tooLong("the class name of " + label + " is longer than 255 characters");
    if (StringToUTF8(name).size() > 255) tooLong("the name of " + label + " is longer than 255 characters");
    Integer pos = 0;
    if (IsSymbol('[')) {
      Next();
      Int64 v = TakeInt();
      if (v < INT32_MIN || v > INT32_MAX) Error("integer out of range");
      pos = static_cast<Integer>(v);
      flags += ffChildPos;
      Expect(']');
    }
    WriteObjectHeader(W, flags, pos, cls, name);
    // Properties run until a word that opens a child or ends the object, so these four words
    // cannot be property names.
    while (!IsName("end") && !IsName("object") && !IsName("inherited") && !IsName("inline")) {
      if (Kind == tkEof) Error("'end' expected");
      Property();
    }
    W.WriteListEnd();
    while (!IsName("end")) {
      if (Kind == tkEof) Error("'end' expected");
      Object();
    }
    W.WriteListEnd();
    Next();
  }

  void Property() {
    String name = TakeName();
    // A dotted name is stored whole; ReadProperty takes it apart on loading.
    W.WriteStr(name);
    Expect('=');
    Value();
  }

  void Value() {
    NestingGuard guard(Depth, true);
    switch (Kind) {
      case tkInt: W.WriteInteger(TakeInt()); return;
      case tkReal: return RealValue();
      case tkText: return TextValue();
      // WriteIdent turns True, False, nil and Null into their codes, so they need no case of their
      // own.
      case tkName: W.WriteIdent(TakeName()); return;
      case tkSymbol: break;
      default: Error("value expected");
    }
    switch (Tok[0]) {
      case '[': return SetValue();
      case '(': return ListValue();
      case '{': return BinaryValue();
      case '<': return CollectionValue();
      default: Error("value expected");
    }
  }

  // A real written with its type suffix, checked to fit that type.
  void RealValue() {
    long double v = std::strtold(Tok.c_str(), nullptr);
    // Copied before Next, which overwrites the suffix when the following token is a number.
    char suffix = Suffix;
    bool fits = std::isfinite(v);
    if (suffix == 's') fits = fits && std::isfinite(static_cast<float>(v));
    if (suffix == 'd') fits = fits && std::isfinite(static_cast<double>(v));
    // The limit lies a little under the largest 64-bit integer, about 9.22e18, so the scaled and
    // rounded amount still fits.
    if (suffix == 'c') fits = fits && std::fabs(v) * 10000 < 9.2e18L;
    if (!fits) Error("number out of range");
    Next();
    if (suffix == 's')
      W.WriteSingle(static_cast<Single>(v));
    else if (suffix == 'c')
      W.WriteCurrency(static_cast<Int64>(std::llround(v * 10000)));
    else if (suffix == 'd')
      W.WriteDate(static_cast<TDateTime>(v));
    else
      W.WriteFloat(v);
  }

  // Texts joined with "+".
  void TextValue() {
    // The parts become one string again, so the line breaks that Quoted puts into a long text
    // leave no trace in the binary form.
    String s = Text;
    Next();
    while (IsSymbol('+')) {
      Next();
      if (Kind != tkText) Error("string expected");
      s += Text;
      Next();
    }
    W.WriteString(s);
  }

  void SetValue() {
    Next();
    W.WriteValue(vaSet);
    while (!IsSymbol(']')) {
      W.WriteStr(TakeName());
      if (IsSymbol(',')) {
        Next();
        // A comma must be followed by another name; "[a, ]" is refused, while "[]" is an empty
        // set.
        if (IsSymbol(']')) Error("identifier expected");
      } else if (!IsSymbol(']')) {
        Error("']' expected");
      }
    }
    Next();
    W.WriteStr(String());
  }

  void ListValue() {
    Next();
    W.WriteListBegin();
    while (!IsSymbol(')')) {
      if (Kind == tkEof) Error("')' expected");
      Value();
    }
    Next();
    W.WriteListEnd();
  }

  // Hex digits with any white space between them, up to "}".
  void BinaryValue() {
    // Works on the characters and not on tokens, since digits such as "0A1F" would be split into
    // numbers and names. P already stands just after the brace when this is called.
    std::string bytes;
    int nibbles = 0;
    Byte cur = 0;
    for (;;) {
      if (P >= Src.size()) Error("'}' expected");
      char c = Src[P++];
      if (c == '}') break;
      // SkipBlanks is not used here, so line ends have to be counted to keep later messages right.
      if (c == '\n') ++Line;
      if (static_cast<unsigned char>(c) <= ' ') continue;
      if (!std::isxdigit(static_cast<unsigned char>(c))) Error("invalid binary value");
      // The first digit of a pair is the high half: "4F" gives 4, then 4 * 16 + 15 = 79.
      cur = static_cast<Byte>(cur << 4 | HexDigit(c));
      if (++nibbles % 2 == 0) {
        bytes += static_cast<char>(cur);
        cur = 0;
      }
    }
    if (nibbles % 2) Error("invalid binary value");
    Next();
    W.WriteBinary(bytes.data(), static_cast<Integer>(bytes.size()));
  }

  void CollectionValue() {
    Next();
    W.WriteValue(vaCollection);
    while (!IsSymbol('>')) CollectionItem();
    Next();
    W.WriteListEnd();
  }

  // "item", an optional "[index]", its properties and "end".
  void CollectionItem() {
    if (!IsName("item")) Error("'item' expected");
    Next();
    if (IsSymbol('[')) {
      Next();
      Int64 v = TakeInt();
      if (v < INT32_MIN || v > INT32_MAX) Error("integer out of range");
      // The index is kept in the binary form, though ReadCollection drops it on loading.
      W.WriteInteger(v);
      Expect(']');
    }
    W.WriteListBegin();
    while (!IsName("end")) {
      if (Kind == tkEof) Error("'end' expected");
      Property();
    }
    Next();
    W.WriteListEnd();
  }

  // Refers to the caller's text, which must live until Run returns.
  const std::string& Src;
  size_t P = 0;
  Integer Line = 1;
  Integer TokenLine = 1;
  TTokenKind Kind = tkEof;
  std::string Tok;
  String Text;
  // Has a meaning only while Kind is tkReal; other tokens may leave an older value in it.
  char Suffix = 0;
  TWriter W;
  Integer Depth = 0;
};

}  // namespace

void ObjectBinaryToText(TStream* Input, TStream* Output) {
  std::string text;
  // The text is built in memory first, so a damaged form raises before anything is written to the
  // output.
  TBinaryToText(Input, text).Run();
  Output->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
}

void ObjectTextToBinary(TStream* Input, TStream* Output) {
  // Takes the input from its current position to the end; a position past the end counts as no
  // text.
  Int64 n = Input->Size() - Input->Position();
  std::string text(static_cast<size_t>(std::max<Int64>(n, 0)), '\0');
  Input->ReadBuffer(text.data(), static_cast<Integer>(text.size()));
  TTextToBinary(text, Output).Run();
}

String ObjectBinaryToText(const std::string& Binary) {
  TBytesStream in(Binary.data(), static_cast<Int64>(Binary.size()));
  std::string text;
  TBinaryToText(&in, text).Run();
  return UTF8ToString(text);
}

std::string ObjectTextToBinary(const String& Text) {
  TBytesStream out;
  // The UTF-8 text is a temporary that the parser refers to. It lasts to the end of this
  // statement, so Run has to stay within it.
  TTextToBinary(StringToUTF8(Text), &out).Run();
  return out.Bytes();
}

TComponent* ReadComponentFromText(const String& Text, TComponent* Instance) {
  std::string binary = ObjectTextToBinary(Text);
  TBytesStream in(binary.data(), static_cast<Int64>(binary.size()));
  return ReadComponentFromStream(&in, Instance);
}

namespace {
// The form resources converted ahead, and those still to come.
struct TFormsAhead {
  std::mutex Lock;
  std::condition_variable Converted;
  std::map<String, std::unique_ptr<TBytesStream>> Done;
  std::set<String> Pending;
  bool Started = false;
};

TFormsAhead& FormsAhead() {
  static TFormsAhead* a = new TFormsAhead;  // used until the very end of the process
  return *a;
}

// The resource's binary form when it holds text; null for a binary one.
std::unique_ptr<TBytesStream> ConvertFormText(TResourceStream& res) {
  char sig[4] = {};
  const bool binary = res.Size() >= 4 && res.Read(sig, 4) == 4 && std::memcmp(sig, "TPF0", 4) == 0;
  // The test moved the position by up to four bytes, and both the converter and the reader need
  // the resource from its start.
  res.SetPosition(0);
  if (binary) return nullptr;
  auto bin = std::make_unique<TBytesStream>();
  ObjectTextToBinary(&res, bin.get());
  bin->SetPosition(0);
  return bin;
}

// The converted form of the resource if it was named ahead, waiting for it
// while it is being converted.
std::unique_ptr<TBytesStream> TakeConvertedAhead(const String& ResName) {
  TFormsAhead& a = FormsAhead();
  std::unique_lock<std::mutex> g(a.Lock);
  // Waits only for a name still in Pending. One that was not announced, or is already finished,
  // goes straight on.
  a.Converted.wait(g, [&] { return !a.Pending.count(ResName); });
  auto it = a.Done.find(ResName);
  if (it == a.Done.end()) return nullptr;
  // The result is handed over and its entry removed, so opening the same form again converts it
  // anew.
  std::unique_ptr<TBytesStream> bin = std::move(it->second);
  a.Done.erase(it);
  return bin;
}

// The form resource as binary form, converted when it holds text.
std::unique_ptr<TStream> OpenFormResource(const String& ResName) {
  if (std::unique_ptr<TBytesStream> ahead = TakeConvertedAhead(ResName)) return ahead;
  auto res = std::make_unique<TResourceStream>(HInstance, ResName, RT_FORM);
  if (std::unique_ptr<TBytesStream> bin = ConvertFormText(*res)) return bin;
  return res;
}
}  // namespace

void ConvertFormResourcesAhead(const std::vector<String>& ResNames) {
  TFormsAhead& a = FormsAhead();
  std::lock_guard<std::mutex> g(a.Lock);
  // Only one batch is run in the life of the process. An empty list returns before Started is set
  // and leaves the chance open.
  if (a.Started || ResNames.empty()) return;
  a.Started = true;
  // Filled under the lock before the thread starts, so a form opened right after this call waits
  // for its result and does not convert the text a second time.
  a.Pending.insert(ResNames.begin(), ResNames.end());
  qvThreads::StartUnjoined([&a, ResNames] {
    for (const String& name : ResNames) {
      std::unique_ptr<TBytesStream> bin;
      try {
        TResourceStream res(HInstance, name, RT_FORM);
        bin = ConvertFormText(res);
      } catch (...) {
        // left to the reader, which raises it where the form is made
      }
      // Taken only after the conversion, so a reader can collect forms that are finished while the
      // next one is being worked on.
      std::lock_guard<std::mutex> held(a.Lock);
      if (bin) a.Done[name] = std::move(bin);
      // The name goes even if the conversion failed or the form was binary. Otherwise
      // TakeConvertedAhead would wait for it forever.
      a.Pending.erase(name);
      a.Converted.notify_all();
    }
  });
}

TComponent* ReadComponentRes(const String& ResName, TComponent* Instance) {
  std::unique_ptr<TStream> s = OpenFormResource(ResName);
  return ReadComponentFromStream(s.get(), Instance);
}

// Loads the resources of the instance's class and of its ancestors below RootAncestor into one
// instance. False means that none of these classes has a resource and nothing was read.
bool TReader::ReadInherited(TComponent* Instance, TClass RootAncestor) {
  std::vector<TClass> chain;
  // Walks from the class up to its ancestors; classes without a resource of their own are passed
  // over.
  for (TClass c = Instance->ClassType(); c && c != RootAncestor; c = c->Parent)
    if (FindResource(HInstance, c->Name, RT_FORM)) chain.push_back(c);
  if (chain.empty()) return false;
  // References and Loaded wait for the last resource, so that each
  // component hears Loaded once, with everything in place.
  std::vector<Fixup> fixups;
  std::vector<TComponent*> loaded;
  // Goes backwards, so the oldest ancestor is read first. A later resource then finds its
  // inherited components in place and overrides their properties.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    std::unique_ptr<TStream> s = OpenFormResource((*it)->Name);
    TReader reader(s.get());
    // Makes ReadRootComponent return with its lists still filled; they are copied here because the
    // reader goes at the end of each round.
    reader.FDeferLoaded = true;
    reader.ReadRootComponent(Instance);
    fixups.insert(fixups.end(), reader.FFixups.begin(), reader.FFixups.end());
    for (TComponent* c : reader.FLoaded)
      if (std::find(loaded.begin(), loaded.end(), c) == loaded.end()) loaded.push_back(c);
  }
  // Needs no stream, as FixupReferences uses only the root and the list. The references keep the
  // order of the resources, so where two set the same property the later one wins.
  TReader finish(nullptr);
  finish.FRoot = Instance;
  finish.FFixups = std::move(fixups);
  finish.FixupReferences();
  for (TComponent* c : loaded) c->Loaded();
  return true;
}

bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor) {
  return TReader::ReadInherited(Instance, RootAncestor);
}
