#pragma once
// Published properties and methods: each streamable class lists its own
// properties (name, kind, getter, setter, default, stored test) in a constant
// table in its source file and hands the table to its metaclass with
// QV_CLASS_IMPL_PUBLISHED. Form resources, property storage and the
// property grid read and write objects through these tables.
//
//   constexpr TPropInfo Props[] = {
//     QV_PROP_INT(TPanel, Width, 100),
//     QV_PROP_ENUM(TPanel, Align, &AlignInfo, alNone),
//     QV_PROP_STR(TPanel, Caption),
//     QV_PROP_EVENT(TPanel, OnClick),
//   };
//   QV_CLASS_IMPL_PUBLISHED(TPanel, TCustomControl, Props)
//
// A property Name is read with Name() and written with SetName(value).
// Event handlers that form resources name are listed per root class:
//   constexpr TMethodEntry Methods[] = { QV_METHOD(TForm1, Button1Click) };
//   QV_CLASS_IMPL_METHODS(TForm1, TForm, Methods)

#include <cstddef>
#include <iterator>
#include <typeinfo>

#include "core/Exceptions.h"
#include "core/Object.h"

class Variant;

QV_EXCEPTION(EPropertyError, Exception)
QV_EXCEPTION(EPropertyConvertError, Exception)

enum TTypeKind : Byte {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkInt64,
  tkVariant,
};

enum TFloatType : Byte { ftSingle, ftDouble, ftExtended, ftCurr, ftDate };

// An enumeration type: its identifiers in ordinal order, starting at 0.
struct TEnumInfo {
  const char16_t* Name;
  const char16_t* const* Names;
  Integer Count;
};

extern const TEnumInfo BooleanEnumInfo;

// Identifier of an ordinal; empty when out of range.
String GetEnumName(const TEnumInfo* info, Integer value);
// Ordinal of an identifier (ignoring case); -1 when unknown.
Integer GetEnumValue(const TEnumInfo* info, const String& name);

// Named values of an integer type (colours "clRed", cursors "crDefault"):
// such properties are written by name when the value has one and read from
// a name or a number.
struct TIdentMapEntry {
  Integer Value;
  const char16_t* Name;
};
struct TIdentMap {
  const TIdentMapEntry* Entries;
  Integer Count;
};
// Ignoring case; false when the map has no such name or value.
bool IdentToInt(const String& Ident, Integer& Int, const TIdentMap* Map);
bool IntToIdent(Integer Int, String& Ident, const TIdentMap* Map);

// A published method of a root class, bound to a closure of the type that the
// handler's signature gives.
struct TMethodEntry {
  const char16_t* Name;
  const std::type_info* ClosureType;
  void (*Bind)(TObject* data, void* closure);
};

// A closure as the property interface sees it: the object and the published
// method it is bound to. Code is null for a closure bound to something
// without a name (a lambda, an unpublished method).
struct TMethod {
  TObject* Data = nullptr;
  const TMethodEntry* Code = nullptr;
  friend bool operator==(const TMethod&, const TMethod&) = default;
};

struct TPropInfo {
  using OrdGetter = Int64 (*)(TObject*);
  using OrdSetter = void (*)(TObject*, Int64);
  using FloatGetter = long double (*)(TObject*);
  using FloatSetter = void (*)(TObject*, long double);
  using StrGetter = String (*)(TObject*);
  using StrSetter = void (*)(TObject*, const String&);
  using ObjGetter = TObject* (*)(TObject*);
  using ObjSetter = void (*)(TObject*, TObject*);
  // Finds the published method of candidate the event is bound to.
  using MethodFinder = bool (*)(TObject* instance, TObject* candidate, TMethod& out);
  using MethodAssigned = bool (*)(TObject*);
  using MethodSetter = void (*)(TObject*, const TMethod&);
  using StoredTest = bool (*)(TObject*);
  using VarGetter = Variant (*)(TObject*);
  using VarSetter = void (*)(TObject*, const Variant&);

  const char16_t* Name = nullptr;
  TTypeKind Kind = tkUnknown;
  TFloatType FloatType = ftExtended;
  // Ordinals: whether Default applies (a property without one is always
  // stored). Strings: whether the property has a default of its own (its
  // stored test compares with it), so that an empty text is written too.
  bool HasDefault = false;
  Int64 Default = 0;
  // Enumerations, and the element type of sets.
  const TEnumInfo* Enum = nullptr;
  // Integer properties whose values have names.
  const TIdentMap* Idents = nullptr;
  // Class properties: the class of the value.
  TClass (*PropClass)() = nullptr;

  OrdGetter GetOrd = nullptr;
  OrdSetter SetOrd = nullptr;
  FloatGetter GetFloat = nullptr;
  FloatSetter SetFloat = nullptr;
  StrGetter GetStr = nullptr;
  StrSetter SetStr = nullptr;
  ObjGetter GetObj = nullptr;
  ObjSetter SetObj = nullptr;
  MethodFinder FindMethod = nullptr;
  MethodAssigned IsAssigned = nullptr;
  MethodSetter SetMethod = nullptr;
  StoredTest Stored = nullptr;
  VarGetter GetVar = nullptr;
  VarSetter SetVar = nullptr;

  bool Writable() const { return SetOrd || SetFloat || SetStr || SetObj || SetMethod || SetVar; }
  constexpr TPropInfo WithStored(StoredTest test) const {
    TPropInfo p = *this;
    p.Stored = test;
    return p;
  }
  constexpr TPropInfo WithIdents(const TIdentMap* map) const {
    TPropInfo p = *this;
    p.Idents = map;
    return p;
  }
  constexpr TPropInfo NoDefault() const {
    TPropInfo p = *this;
    p.HasDefault = false;
    return p;
  }
};

// Fills the metaclass tables; used by the QV_CLASS_IMPL_* macros below.
void PublishProperties(TClassInfo& info, const TPropInfo* props, size_t count);
void PublishMethods(TClassInfo& info, const TMethodEntry* methods, size_t count);

#define QV_CLASS_IMPL_PUBLISHED(Name, ParentClass, PropArray)                                    \
  QV_CLASS_INFO_CODE TClass Name::StaticClass() {                                                \
    static TClassInfo info(u## #Name, ParentClass::StaticClass(), qvObject::FactoryFor<Name>()); \
    static const bool filled = (PublishProperties(info, PropArray, std::size(PropArray)), true); \
    (void)filled;                                                                                \
    return &info;                                                                                \
  }

#define QV_CLASS_IMPL_METHODS(Name, ParentClass, MethodArray)                                     \
  QV_CLASS_INFO_CODE TClass Name::StaticClass() {                                                 \
    static TClassInfo info(u## #Name, ParentClass::StaticClass(), qvObject::FactoryFor<Name>());  \
    static const bool filled = (PublishMethods(info, MethodArray, std::size(MethodArray)), true); \
    (void)filled;                                                                                 \
    return &info;                                                                                 \
  }

#define QV_CLASS_IMPL_PUBLISHED_METHODS(Name, ParentClass, PropArray, MethodArray)                \
  QV_CLASS_INFO_CODE TClass Name::StaticClass() {                                                 \
    static TClassInfo info(u## #Name, ParentClass::StaticClass(), qvObject::FactoryFor<Name>());  \
    static const bool filled = (PublishProperties(info, PropArray, std::size(PropArray)),         \
                                PublishMethods(info, MethodArray, std::size(MethodArray)), true); \
    (void)filled;                                                                                 \
    return &info;                                                                                 \
  }

// ---- Walking and finding ----

// Every published property of the class, the ancestors' first, each class's
// in declaration order.
std::vector<const TPropInfo*> GetPropList(TClass cls);
// Ignoring case; null when the class has no such property.
const TPropInfo* GetPropInfo(TClass cls, const String& name);
const TPropInfo* GetPropInfo(const TObject* instance, const String& name);
bool IsPublishedProp(const TObject* instance, const String& name);
// The published method of the class (or an ancestor) with that name; null when none.
const TMethodEntry* FindPublishedMethod(TClass cls, const String& name);

// Whether the property is written at all: its stored test, when it has one.
bool IsStoredProp(TObject* instance, const TPropInfo* prop);
// Whether the value equals the property's default (ordinals with a default,
// empty strings, zero floats, unassigned events, nil references).
bool IsDefaultPropValue(TObject* instance, const TPropInfo* prop);

// ---- Reading and writing by property ----
// A property of the wrong kind raises EPropertyConvertError; one without a
// setter raises EPropertyError ("Property %s is read-only").

Int64 GetOrdProp(TObject* instance, const TPropInfo* prop);
void SetOrdProp(TObject* instance, const TPropInfo* prop, Int64 value);
String GetEnumProp(TObject* instance, const TPropInfo* prop);
// An unknown identifier raises EPropertyConvertError.
void SetEnumProp(TObject* instance, const TPropInfo* prop, const String& value);
// "[a,b]" (brackets optional on input; blanks ignored).
String GetSetProp(TObject* instance, const TPropInfo* prop, bool brackets = true);
void SetSetProp(TObject* instance, const TPropInfo* prop, const String& value);
String SetToString(const TEnumInfo* info, UInt64 mask, bool brackets = true);
UInt64 StringToSet(const TEnumInfo* info, const String& value);
long double GetFloatProp(TObject* instance, const TPropInfo* prop);
void SetFloatProp(TObject* instance, const TPropInfo* prop, long double value);
String GetStrProp(TObject* instance, const TPropInfo* prop);
void SetStrProp(TObject* instance, const TPropInfo* prop, const String& value);
Int64 GetInt64Prop(TObject* instance, const TPropInfo* prop);
void SetInt64Prop(TObject* instance, const TPropInfo* prop, Int64 value);
TObject* GetObjectProp(TObject* instance, const TPropInfo* prop);
// A value not of the property's class raises EPropertyConvertError.
void SetObjectProp(TObject* instance, const TPropInfo* prop, TObject* value);
// The method is looked up on the given object first, then on the instance
// and its owners (persistent owner chain).
TMethod GetMethodProp(TObject* instance, const TPropInfo* prop, TObject* lookupRoot = nullptr);
bool IsMethodPropAssigned(TObject* instance, const TPropInfo* prop);
void SetMethodProp(TObject* instance, const TPropInfo* prop, const TMethod& value);

// The same by name; an unknown name raises EPropertyError ("Unknown property: %s").
Int64 GetOrdProp(TObject* instance, const String& name);
void SetOrdProp(TObject* instance, const String& name, Int64 value);
String GetEnumProp(TObject* instance, const String& name);
void SetEnumProp(TObject* instance, const String& name, const String& value);
String GetSetProp(TObject* instance, const String& name, bool brackets = true);
void SetSetProp(TObject* instance, const String& name, const String& value);
long double GetFloatProp(TObject* instance, const String& name);
void SetFloatProp(TObject* instance, const String& name, long double value);
String GetStrProp(TObject* instance, const String& name);
void SetStrProp(TObject* instance, const String& name, const String& value);
Int64 GetInt64Prop(TObject* instance, const String& name);
void SetInt64Prop(TObject* instance, const String& name, Int64 value);
TObject* GetObjectProp(TObject* instance, const String& name);
void SetObjectProp(TObject* instance, const String& name, TObject* value);
TMethod GetMethodProp(TObject* instance, const String& name);
void SetMethodProp(TObject* instance, const String& name, const TMethod& value);

// Any property as text: ordinals and Int64 in decimal, enumerations by
// identifier, sets as "[a,b]", floats with ".", strings as they are, objects
// by component name (empty for nil), methods by handler name.
String GetPropValueText(TObject* instance, const TPropInfo* prop);
void SetPropValueText(TObject* instance, const TPropInfo* prop, const String& value);

// Clears every published event of the instance.
void SetAllMethodPropsToNil(TObject* instance);

// ---- Declaration helpers ----

namespace qvTypInfo {
template <class T>
struct MemberFn;
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...)> {
  using Class = C;
  using Closure = TClosure<R(A...)>;
};

template <auto M>
void BindMethod(TObject* data, void* closure) {
  using T = MemberFn<decltype(M)>;
  *static_cast<typename T::Closure*>(closure) = typename T::Closure(static_cast<typename T::Class*>(data), M);
}

template <class Closure>
bool FindBoundMethod(const Closure& c, TObject* candidate, TMethod& out);

template <class E>
constexpr Int64 SetMask(std::initializer_list<E> items) {
  UInt64 m = 0;
  for (E e : items) m |= UInt64(1) << static_cast<unsigned>(e);
  return static_cast<Int64>(m);
}
}  // namespace qvTypInfo

// Searches the published methods of candidate's class for the one c is bound to.
template <class Closure>
bool qvTypInfo::FindBoundMethod(const Closure& c, TObject* candidate, TMethod& out) {
  if (!c || !candidate || c.Object() == nullptr) return false;
  for (TClass cls = candidate->ClassType(); cls; cls = cls->Parent)
    for (const TMethodEntry* m : cls->Methods)
      if (*m->ClosureType == typeid(Closure)) {
        Closure probe;
        m->Bind(candidate, &probe);
        if (probe == c) {
          out = TMethod{candidate, m};
          return true;
        }
      }
  return false;
}

#define QV_METHOD(Cls, Method)                                                                                       \
  TMethodEntry {                                                                                                     \
    u## #Method, &typeid(qvTypInfo::MemberFn<decltype(&Cls::Method)>::Closure), &qvTypInfo::BindMethod<&Cls::Method> \
  }

#define QV_PROP_ORD_(Cls, P_, K_, E_, H_, D_)                                                     \
  TPropInfo {                                                                                     \
    .Name = u## #P_, .Kind = K_, .HasDefault = H_, .Default = static_cast<Int64>(D_), .Enum = E_, \
    .GetOrd = [](TObject* o) -> Int64 { return static_cast<Int64>(static_cast<Cls*>(o)->P_()); }, \
    .SetOrd = [](TObject* o, Int64 v) {                                                           \
      using V = std::decay_t<decltype(static_cast<Cls*>(o)->P_())>;                               \
      static_cast<Cls*>(o)->Set##P_(static_cast<V>(v));                                           \
    }                                                                                             \
  }

// Integer-like ordinal (Integer, Cardinal, Word, Byte, Char).
#define QV_PROP_INT(Cls, P_, D_) QV_PROP_ORD_(Cls, P_, tkInteger, nullptr, true, D_)
#define QV_PROP_INT_ND(Cls, P_) QV_PROP_ORD_(Cls, P_, tkInteger, nullptr, false, 0)
#define QV_PROP_BOOL(Cls, P_, D_) QV_PROP_ORD_(Cls, P_, tkEnumeration, &BooleanEnumInfo, true, D_)
#define QV_PROP_ENUM(Cls, P_, E_, D_) QV_PROP_ORD_(Cls, P_, tkEnumeration, E_, true, D_)
#define QV_PROP_INT64(Cls, P_, D_) QV_PROP_ORD_(Cls, P_, tkInt64, nullptr, true, D_)

// A TSet<E> property; the default is a mask (qvTypInfo::SetMask({...})).
#define QV_PROP_SET(Cls, P_, E_, D_)                                                                      \
  TPropInfo {                                                                                             \
    .Name = u## #P_, .Kind = tkSet, .HasDefault = true, .Default = D_, .Enum = E_,                        \
    .GetOrd = [](TObject* o) -> Int64 { return static_cast<Int64>(static_cast<Cls*>(o)->P_().Low64()); }, \
    .SetOrd = [](TObject* o, Int64 v) {                                                                   \
      using V = std::decay_t<decltype(static_cast<Cls*>(o)->P_())>;                                       \
      static_cast<Cls*>(o)->Set##P_(V::FromLow64(static_cast<UInt64>(v)));                                \
    }                                                                                                     \
  }

#define QV_PROP_FLOAT(Cls, P_, F_)                                                                              \
  TPropInfo {                                                                                                   \
    .Name = u## #P_, .Kind = tkFloat, .FloatType = F_,                                                          \
    .GetFloat = [](TObject* o) -> long double { return static_cast<long double>(static_cast<Cls*>(o)->P_()); }, \
    .SetFloat = [](TObject* o, long double v) {                                                                 \
      using V = std::decay_t<decltype(static_cast<Cls*>(o)->P_())>;                                             \
      static_cast<Cls*>(o)->Set##P_(static_cast<V>(v));                                                         \
    }                                                                                                           \
  }

#define QV_PROP_STR(Cls, P_)                                                                                      \
  TPropInfo {                                                                                                     \
    .Name = u## #P_, .Kind = tkString, .GetStr = [](TObject* o) -> String { return static_cast<Cls*>(o)->P_(); }, \
    .SetStr = [](TObject* o, const String& v) { static_cast<Cls*>(o)->Set##P_(v); }                               \
  }

// An object-valued property: a component is stored by name, any other
// persistent object with its own properties nested ("Font.Name"), a
// collection as its items. Without a setter (ReadOnly) the object is read in
// place.
#define QV_PROP_CLASS(Cls, P_, C_)                                                               \
  TPropInfo {                                                                                    \
    .Name = u## #P_, .Kind = tkClass, .PropClass = &C_::StaticClass,                             \
    .GetObj = [](TObject* o) -> TObject* { return static_cast<Cls*>(o)->P_(); },                 \
    .SetObj = [](TObject* o, TObject* v) { static_cast<Cls*>(o)->Set##P_(static_cast<C_*>(v)); } \
  }
#define QV_PROP_CLASS_RO(Cls, P_, C_)                                           \
  TPropInfo {                                                                   \
    .Name = u## #P_, .Kind = tkClass, .PropClass = &C_::StaticClass,            \
    .GetObj = [](TObject* o) -> TObject* { return static_cast<Cls*>(o)->P_(); } \
  }

// A Variant: Null and Empty are not stored; any other value is written as
// its own kind (numbers, texts, Booleans, dates, arrays as lists).
#define QV_PROP_VARIANT(Cls, P_)                                                                                    \
  TPropInfo {                                                                                                       \
    .Name = u## #P_, .Kind = tkVariant, .GetVar = [](TObject* o) -> Variant { return static_cast<Cls*>(o)->P_(); }, \
    .SetVar = [](TObject* o, const Variant& v) { static_cast<Cls*>(o)->Set##P_(v); }                                \
  }

// An event: the closure is read with Name() and written with SetName(closure).
#define QV_PROP_EVENT(Cls, P_)                                                                                    \
  TPropInfo {                                                                                                     \
    .Name = u## #P_, .Kind = tkMethod,                                                                            \
    .FindMethod = [](TObject* o, TObject* cand,                                                                   \
                     TMethod& out) { return qvTypInfo::FindBoundMethod(static_cast<Cls*>(o)->P_(), cand, out); }, \
    .IsAssigned = [](TObject* o) { return static_cast<bool>(static_cast<Cls*>(o)->P_()); },                       \
    .SetMethod = [](TObject* o, const TMethod& m) {                                                               \
      using C = std::decay_t<decltype(static_cast<Cls*>(o)->P_())>;                                               \
      C c;                                                                                                        \
      if (m.Code) {                                                                                               \
        if (*m.Code->ClosureType != typeid(C)) qvTypInfo::MethodTypeMismatch(u## #P_, m.Code->Name);              \
        m.Code->Bind(m.Data, &c);                                                                                 \
      }                                                                                                           \
      static_cast<Cls*>(o)->Set##P_(c);                                                                           \
    }                                                                                                             \
  }

namespace qvTypInfo {
[[noreturn]] void MethodTypeMismatch(const char16_t* prop, const char16_t* method);
}
