/*
 * Reads and writes object properties at run time through constant descriptor tables that are
 * attached to class metadata. A name lookup walks from the object's class up through its parents
 * to a descriptor, whose function pointers then do the real access. Typed accessors check the
 * kind, and on writing the setter and value, before calling a pointer; the by-name overloads
 * resolve the name first and forward to them. Text conversion sits on top and sends most writes
 * through the same checked setters. The tables are held by pointer, so they must outlive the
 * metadata and be published before a lookup can find them.
 */
#include "core/TypInfo.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <cstdlib>

#include "core/Classes.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "core/Utf.h"
#include "core/Variants.h"

QV_CLASS_IMPL(EPropertyError, Exception)
QV_CLASS_IMPL(EPropertyConvertError, Exception)

namespace {

// Indexed by ordinal, so False must stay at 0 and True at 1; the count in BooleanEnumInfo has to
// match.
const char16_t* const BooleanNames[] = {u"False", u"True"};

// Names are looked up for every property a form reads: compared in place,
// as SameText compares, without making a String of each candidate.
bool SameIdent(const char16_t* a, const String& b) {
  // Folds only a to z, so accented letters must match exactly.
  auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
  size_t i = 0;
  // Testing a[i] for the terminator first keeps the loop from reading past the end of a when b is
  // longer.
  for (; i < b.size(); ++i)
    if (!a[i] || upper(a[i]) != upper(b[i])) return false;
  // Both must end together: comparing "Align" with "Al" passes the loop but stops here at the "i",
  // so a prefix is no match.
  return !a[i];
}

// Widens byte by byte with no decoding, so the input must be plain ASCII.
String Ascii(const char* s) { return String(s, s + std::char_traits<char>::length(s)); }

[[noreturn]] void KindError(const TPropInfo* prop) {
  throw EPropertyConvertError(u"Invalid property type: " + String(prop->Name));
}

[[noreturn]] void ReadOnlyError(const TPropInfo* prop) {
  throw EPropertyError(u"Property " + String(prop->Name) + u" is read-only");
}

// Never returns null, so callers can use the result unchecked. A null instance also ends in the
// unknown property error, because GetPropInfo finds nothing for it.
const TPropInfo* Need(TObject* instance, const String& name) {
  const TPropInfo* p = GetPropInfo(instance, name);
  if (!p) throw EPropertyError(u"Unknown property: " + name);
  return p;
}

// Sets count as ordinals because their value travels as a bit mask in the same Int64 getter and
// setter.
bool IsOrdinal(const TPropInfo* p) {
  return p->Kind == tkInteger || p->Kind == tkChar || p->Kind == tkEnumeration || p->Kind == tkSet ||
         p->Kind == tkInt64;
}

String FloatText(long double v) {
  char buf[64];
  // Gives up to 18 significant digits without trailing zeros: 1.5 becomes "1.5" and 1e20 becomes
  // "1e+20". Sign, digits, point and exponent fit well within the buffer.
  std::snprintf(buf, sizeof buf, "%.18Lg", v);
  return Ascii(buf);
}

}  // namespace

const TEnumInfo BooleanEnumInfo{u"Boolean", BooleanNames, 2};

String GetEnumName(const TEnumInfo* info, Integer value) {
  if (!info || value < 0 || value >= info->Count) return String();
  return info->Names[value];
}

Integer GetEnumValue(const TEnumInfo* info, const String& name) {
  if (!info) return -1;
  for (Integer i = 0; i < info->Count; ++i)
    if (SameIdent(info->Names[i], name)) return i;
  return -1;
}

// Int is left untouched when nothing matches or Map is null, so a caller's initial value survives.
bool IdentToInt(const String& Ident, Integer& Int, const TIdentMap* Map) {
  for (Integer i = 0; Map && i < Map->Count; ++i)
    if (SameIdent(Map->Entries[i].Name, Ident)) {
      Int = Map->Entries[i].Value;
      return true;
    }
  return false;
}

// The first entry with the value wins. If two names share a value, both can be read but only the
// earlier one is written.
bool IntToIdent(Integer Int, String& Ident, const TIdentMap* Map) {
  for (Integer i = 0; Map && i < Map->Count; ++i)
    if (Map->Entries[i].Value == Int) {
      Ident = Map->Entries[i].Name;
      return true;
    }
  return false;
}

void PublishProperties(TClassInfo& info, const TPropInfo* props, size_t count) {
  // Stores addresses into the caller's table and appends without checking for repeats, so the
  // table needs static lifetime and must be published once per class.
  for (size_t i = 0; i < count; ++i) info.Published.push_back(&props[i]);
}

void PublishMethods(TClassInfo& info, const TMethodEntry* methods, size_t count) {
  for (size_t i = 0; i < count; ++i) info.Methods.push_back(&methods[i]);
}

std::vector<const TPropInfo*> GetPropList(TClass cls) {
  std::vector<TClass> chain;
  // Collected from the class up to its root, then walked backwards below to put ancestors first.
  for (TClass c = cls; c; c = c->Parent) chain.push_back(c);
  std::vector<const TPropInfo*> list;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const TPropInfo* p : (*it)->Published) {
      // A descendant that republishes a property replaces it in place.
      bool replaced = false;
      for (auto& q : list)
        if (SameIdent(q->Name, p->Name)) {
          // Keeps the ancestor's position but takes the descendant's descriptor. With Width and
          // Align in the parent, and Align and Caption in the child, the list is Width, the
          // child's Align, Caption.
          q = p;
          replaced = true;
        }
      if (!replaced) list.push_back(p);
    }
  return list;
}

const TPropInfo* GetPropInfo(TClass cls, const String& name) {
  // Starts at the most derived class, so a republished property hides its ancestor's version, in
  // line with the replacement in GetPropList.
  for (TClass c = cls; c; c = c->Parent)
    for (const TPropInfo* p : c->Published)
      if (SameIdent(p->Name, name)) return p;
  return nullptr;
}

const TPropInfo* GetPropInfo(const TObject* instance, const String& name) {
  return instance ? GetPropInfo(instance->ClassType(), name) : nullptr;
}

bool IsPublishedProp(const TObject* instance, const String& name) { return GetPropInfo(instance, name) != nullptr; }

const TMethodEntry* FindPublishedMethod(TClass cls, const String& name) {
  for (TClass c = cls; c; c = c->Parent)
    for (const TMethodEntry* m : c->Methods)
      if (SameIdent(m->Name, name)) return m;
  return nullptr;
}

bool IsStoredProp(TObject* instance, const TPropInfo* prop) { return !prop->Stored || prop->Stored(instance); }

bool IsDefaultPropValue(TObject* instance, const TPropInfo* prop) {
  switch (prop->Kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
    // HasDefault is tested first, so an ordinal without a default is never reported as default and
    // its getter is not called.
    case tkInt64: return prop->HasDefault && prop->GetOrd(instance) == prop->Default;
    case tkFloat: return prop->GetFloat(instance) == 0;
    case tkString: return prop->GetStr(instance).empty();
    case tkClass: return prop->GetObj(instance) == nullptr;
    // Asks IsAssigned rather than looking for a method, so an event bound to a lambda still counts
    // as set.
    case tkMethod: return !prop->IsAssigned(instance);
    case tkVariant: {
      const Variant v = prop->GetVar(instance);
      return VarIsNull(v) || VarIsEmpty(v);
    }
    default: return false;
  }
}

Int64 GetOrdProp(TObject* instance, const TPropInfo* prop) {
  if (!IsOrdinal(prop)) KindError(prop);
  return prop->GetOrd(instance);
}

void SetOrdProp(TObject* instance, const TPropInfo* prop, Int64 value) {
  if (!IsOrdinal(prop)) KindError(prop);
  if (!prop->SetOrd) ReadOnlyError(prop);
  // An ordinal outside its enumeration has no meaning to the setter.
  if (prop->Enum && prop->Kind == tkEnumeration && (value < 0 || value >= prop->Enum->Count))
    throw EPropertyConvertError(u"Value out of range for " + String(prop->Name));
  // The shift drops the bits that have names; anything left is out of range. With three names, 7
  // passes and 8 leaves 1. A negative value has its top bit set and fails too. The Count test
  // comes first because shifting a 64-bit value by 64 or more is undefined.
  if (prop->Enum && prop->Kind == tkSet && prop->Enum->Count < 64 &&
      (static_cast<UInt64>(value) >> prop->Enum->Count) != 0)
    throw EPropertyConvertError(u"Value out of range for " + String(prop->Name));
  prop->SetOrd(instance, value);
}

String GetEnumProp(TObject* instance, const TPropInfo* prop) {
  if (prop->Kind != tkEnumeration) KindError(prop);
  // A stored ordinal outside the enumeration gives an empty string here, not an error.
  return GetEnumName(prop->Enum, static_cast<Integer>(prop->GetOrd(instance)));
}

void SetEnumProp(TObject* instance, const TPropInfo* prop, const String& value) {
  if (prop->Kind != tkEnumeration) KindError(prop);
  // Only identifiers are accepted: digits are looked up as a name too, and a missing Enum table
  // makes every name unknown.
  Integer v = GetEnumValue(prop->Enum, Trim(value));
  if (v < 0) throw EPropertyConvertError(u"Invalid enumeration name: " + value);
  SetOrdProp(instance, prop, v);
}

// With names a, b, c, mask 5 (bits 0 and 2) gives "[a,c]" and mask 0 gives "[]". Bits without a
// name are left out silently.
String SetToString(const TEnumInfo* info, UInt64 mask, bool brackets) {
  String s;
  for (Integer i = 0; info && i < info->Count && i < 64; ++i)
    if (mask & (UInt64(1) << i)) {
      if (!s.empty()) s += u',';
      s += info->Names[i];
    }
  return brackets ? u"[" + s + u"]" : s;
}

UInt64 StringToSet(const TEnumInfo* info, const String& value) {
  String s = Trim(value);
  if (!s.empty() && s.front() == u'[') {
    // Also catches a lone "[", whose last character is the bracket itself, so at least two
    // characters remain for the substr below.
    if (s.back() != u']') throw EPropertyConvertError(u"Invalid set value: " + value);
    s = s.substr(1, s.size() - 2);
  }
  UInt64 mask = 0;
  size_t pos = 0;
  // The bound includes s.size() so that the piece after the last comma, or an empty text, gets one
  // pass. "a,b" runs with pos 0 and 2, then pos becomes 4 and the loop ends.
  while (pos <= s.size()) {
    size_t comma = s.find(u',', pos);
    if (comma == String::npos) comma = s.size();
    String name = Trim(s.substr(pos, comma - pos));
    if (!name.empty()) {
      Integer v = GetEnumValue(info, name);
      // The upper limit keeps the shift below within 64 bits.
      if (v < 0 || v >= 64) throw EPropertyConvertError(u"Invalid enumeration name: " + name);
      // Combining with OR makes a repeated name harmless.
      mask |= UInt64(1) << v;
    } else if (comma < s.size()) {
      throw EPropertyConvertError(u"Invalid set value: " + value);
    }
    pos = comma + 1;
  }
  return mask;
}

String GetSetProp(TObject* instance, const TPropInfo* prop, bool brackets) {
  if (prop->Kind != tkSet) KindError(prop);
  return SetToString(prop->Enum, static_cast<UInt64>(prop->GetOrd(instance)), brackets);
}

void SetSetProp(TObject* instance, const TPropInfo* prop, const String& value) {
  if (prop->Kind != tkSet) KindError(prop);
  SetOrdProp(instance, prop, static_cast<Int64>(StringToSet(prop->Enum, value)));
}

long double GetFloatProp(TObject* instance, const TPropInfo* prop) {
  if (prop->Kind != tkFloat) KindError(prop);
  return prop->GetFloat(instance);
}

void SetFloatProp(TObject* instance, const TPropInfo* prop, long double value) {
  if (prop->Kind != tkFloat) KindError(prop);
  if (!prop->SetFloat) ReadOnlyError(prop);
  prop->SetFloat(instance, value);
}

String GetStrProp(TObject* instance, const TPropInfo* prop) {
  if (prop->Kind != tkString) KindError(prop);
  return prop->GetStr(instance);
}

void SetStrProp(TObject* instance, const TPropInfo* prop, const String& value) {
  if (prop->Kind != tkString) KindError(prop);
  if (!prop->SetStr) ReadOnlyError(prop);
  prop->SetStr(instance, value);
}

// Accepts every ordinal kind, not just tkInt64, since the check is the one in GetOrdProp.
Int64 GetInt64Prop(TObject* instance, const TPropInfo* prop) { return GetOrdProp(instance, prop); }
void SetInt64Prop(TObject* instance, const TPropInfo* prop, Int64 value) { SetOrdProp(instance, prop, value); }

TObject* GetObjectProp(TObject* instance, const TPropInfo* prop) {
  if (prop->Kind != tkClass) KindError(prop);
  return prop->GetObj(instance);
}

void SetObjectProp(TObject* instance, const TPropInfo* prop, TObject* value) {
  if (prop->Kind != tkClass) KindError(prop);
  if (!prop->SetObj) ReadOnlyError(prop);
  // Null skips the check and clears the reference. For other values the check must come before the
  // setter, because setters made by QV_PROP_CLASS cast to the property's class without testing.
  if (value && prop->PropClass && !value->InheritsFrom(prop->PropClass()))
    throw EPropertyConvertError(u"Invalid property value: " + value->ClassName() + u" for " + prop->Name);
  prop->SetObj(instance, value);
}

TMethod GetMethodProp(TObject* instance, const TPropInfo* prop, TObject* lookupRoot) {
  if (prop->Kind != tkMethod) KindError(prop);
  TMethod m;
  // An empty result has two meanings: nothing is assigned, or the closure matches no published
  // method. IsMethodPropAssigned tells them apart.
  if (!prop->IsAssigned(instance)) return m;
  if (lookupRoot && prop->FindMethod(instance, lookupRoot, m)) return m;
  // Handlers live on the object itself or on one of its owners (the form).
  TObject* cand = instance;
  // The depth limit ends the walk even if the owner links form a loop. An object that is not a
  // TPersistent has no owner to follow.
  for (int depth = 0; cand && depth < 64; ++depth) {
    if (prop->FindMethod(instance, cand, m)) return m;
    auto* p = dynamic_cast<TPersistent*>(cand);
    cand = p ? p->GetOwner() : nullptr;
  }
  return TMethod{};
}

bool IsMethodPropAssigned(TObject* instance, const TPropInfo* prop) {
  if (prop->Kind != tkMethod) KindError(prop);
  return prop->IsAssigned(instance);
}

void SetMethodProp(TObject* instance, const TPropInfo* prop, const TMethod& value) {
  if (prop->Kind != tkMethod) KindError(prop);
  if (!prop->SetMethod) ReadOnlyError(prop);
  // Without Code the value is a request to clear the event, so there is nothing to verify.
  if (value.Code) {
    // The handler must belong to the object's class, or binding it would
    // call through the wrong type.
    bool own = false;
    for (TClass c = value.Data ? value.Data->ClassType() : nullptr; c && !own; c = c->Parent)
      for (const TMethodEntry* m : c->Methods) own = own || m == value.Code;
    if (!own) throw EPropertyConvertError(String(u"Method ") + value.Code->Name + u" is not a method of the object");
  }
  prop->SetMethod(instance, value);
}

// Reached from the setters that QV_PROP_EVENT generates, when the method's closure type differs
// from the event's.
void qvTypInfo::MethodTypeMismatch(const char16_t* prop, const char16_t* method) {
  throw EPropertyConvertError(String(u"Method ") + method + u" does not match event " + prop);
}

// In these by-name forms Need runs before the typed accessor, so an unknown name is reported ahead
// of any wrong kind or value.
Int64 GetOrdProp(TObject* i, const String& n) { return GetOrdProp(i, Need(i, n)); }
void SetOrdProp(TObject* i, const String& n, Int64 v) { SetOrdProp(i, Need(i, n), v); }
String GetEnumProp(TObject* i, const String& n) { return GetEnumProp(i, Need(i, n)); }
void SetEnumProp(TObject* i, const String& n, const String& v) { SetEnumProp(i, Need(i, n), v); }
String GetSetProp(TObject* i, const String& n, bool b) { return GetSetProp(i, Need(i, n), b); }
void SetSetProp(TObject* i, const String& n, const String& v) { SetSetProp(i, Need(i, n), v); }
long double GetFloatProp(TObject* i, const String& n) { return GetFloatProp(i, Need(i, n)); }
void SetFloatProp(TObject* i, const String& n, long double v) { SetFloatProp(i, Need(i, n), v); }
String GetStrProp(TObject* i, const String& n) { return GetStrProp(i, Need(i, n)); }
void SetStrProp(TObject* i, const String& n, const String& v) { SetStrProp(i, Need(i, n), v); }
Int64 GetInt64Prop(TObject* i, const String& n) { return GetInt64Prop(i, Need(i, n)); }
void SetInt64Prop(TObject* i, const String& n, Int64 v) { SetInt64Prop(i, Need(i, n), v); }
TObject* GetObjectProp(TObject* i, const String& n) { return GetObjectProp(i, Need(i, n)); }
void SetObjectProp(TObject* i, const String& n, TObject* v) { SetObjectProp(i, Need(i, n), v); }
TMethod GetMethodProp(TObject* i, const String& n) { return GetMethodProp(i, Need(i, n)); }
void SetMethodProp(TObject* i, const String& n, const TMethod& v) { SetMethodProp(i, Need(i, n), v); }

String GetPropValueText(TObject* instance, const TPropInfo* prop) {
  switch (prop->Kind) {
    case tkInteger:
    case tkChar:
    case tkInt64: {
      Int64 v = prop->GetOrd(instance);
      String ident;
      // The range test must precede the cast: 4294967301 would narrow to 5 and could pick up the
      // name that belongs to 5.
      if (prop->Idents && v >= INT32_MIN && v <= INT32_MAX && IntToIdent(static_cast<Integer>(v), ident, prop->Idents))
        return ident;
      return IntToStr(v);
    }
    case tkEnumeration: return GetEnumProp(instance, prop);
    case tkSet: return GetSetProp(instance, prop);
    case tkFloat: return FloatText(prop->GetFloat(instance));
    case tkString: return prop->GetStr(instance);
    case tkClass: {
      // An object that is not a component has no name to give, so it yields the same empty text as
      // nil.
      auto* c = dynamic_cast<TComponent*>(prop->GetObj(instance));
      return c ? c->Name() : String();
    }
    case tkMethod: {
      TMethod m = GetMethodProp(instance, prop);
      return m.Code ? String(m.Code->Name) : String();
    }
    case tkVariant: return VarToStr(prop->GetVar(instance));
    default: KindError(prop);
  }
}

void SetPropValueText(TObject* instance, const TPropInfo* prop, const String& value) {
  switch (prop->Kind) {
    case tkInteger:
    case tkChar:
    case tkInt64: {
      Int64 v = 0;
      Integer named = 0;
      // Names are tried before numbers, and named is a separate variable because the map holds
      // Integer values while v is 64-bit.
      if (prop->Idents && IdentToInt(Trim(value), named, prop->Idents))
        v = named;
      else if (!TryStrToInt64(value, v))
        throw EPropertyConvertError(u"Invalid property value: " + value);
      SetOrdProp(instance, prop, v);
      return;
    }
    case tkEnumeration: SetEnumProp(instance, prop, value); return;
    case tkSet: SetSetProp(instance, prop, value); return;
    case tkFloat: {
      // Full precision with "." whatever the locale: the value goes through
      // the C library, which reads the long double exactly.
      std::string utf8 = StringToUTF8(Trim(value));
      char* end = nullptr;
      long double v = std::strtold(utf8.c_str(), &end);
      // Empty text needs its own test, since strtold then stops at the terminator just as after a
      // full parse. *end rejects trailing text such as "1.5kg", and the character list rejects
      // decimal commas and the hexadecimal forms strtold would accept, such as "0x10".
      if (utf8.empty() || *end || utf8.find_first_of(",xXpP") != std::string::npos)
        throw EPropertyConvertError(u"Invalid property value: " + value);
      SetFloatProp(instance, prop, v);
      return;
    }
    case tkString: SetStrProp(instance, prop, value); return;
    case tkClass: {
      if (Trim(value).empty()) {
        SetObjectProp(instance, prop, nullptr);
        return;
      }
      auto* self = dynamic_cast<TComponent*>(instance);
      // References resolve among the components of the instance's own owner, so any name fails for
      // an instance that has no owner or is not a component.
      TComponent* owner = self ? self->Owner() : nullptr;
      TComponent* found = owner ? owner->FindComponent(Trim(value)) : nullptr;
      if (!found) throw EPropertyConvertError(u"Invalid property value: " + value);
      SetObjectProp(instance, prop, found);
      return;
    }
    case tkMethod: {
      if (Trim(value).empty()) {
        SetMethodProp(instance, prop, TMethod{});
        return;
      }
      // The handler lives on the instance's root: the topmost owner.
      TObject* root = instance;
      // Climbs until an object has no owner: a part owned by a button that a form owns ends at the
      // form. An instance without an owner is its own root.
      for (auto* p = dynamic_cast<TPersistent*>(instance); p && p->GetOwner(); p = p->GetOwner()) root = p->GetOwner();
      const TMethodEntry* m = FindPublishedMethod(root->ClassType(), Trim(value));
      if (!m) throw EPropertyConvertError(u"Method " + Trim(value) + u" not found");
      // The entry comes from root's own class chain, so it passes the ownership test in
      // SetMethodProp; the signature is still compared in the property's setter.
      SetMethodProp(instance, prop, TMethod{root, m});
      return;
    }
    case tkVariant:
      if (!prop->SetVar) ReadOnlyError(prop);
      // The text is handed over as it is, with no attempt to recognise a number or date in it.
      prop->SetVar(instance, Variant(value));
      return;
    default: KindError(prop);
  }
}

void SetAllMethodPropsToNil(TObject* instance) {
  // Going through GetPropList clears a republished event once, with the descendant's setter.
  // Events without a setter are skipped instead of raising, and instance must not be null.
  for (const TPropInfo* p : GetPropList(instance->ClassType()))
    if (p->Kind == tkMethod && p->SetMethod) p->SetMethod(instance, TMethod{});
}
