#pragma once
// The root of the object model: TObject with class references (metaclasses that
// know their name, their parent and how to create an instance), the class
// registry for creation by name, and interfaces as abstract classes.
//
// A class joins the model with QV_CLASS(Name, Parent) in its body and
// QV_CLASS_IMPL(Name, Parent) in its source file.

#include <type_traits>
#include <vector>

#include "core/Events.h"
#include "core/Types.h"

class TObject;
class TComponent;
struct TClassInfo;
struct TPropInfo;
struct TMethodEntry;

// A class reference.
using TClass = const TClassInfo*;

struct TClassInfo {
  // Creates an instance: components get their owner, other classes are
  // default-constructed. Null for classes that cannot be created by reference.
  using Factory = TObject* (*)(TComponent* owner);

  TClassInfo(const char16_t* name, TClass parent, Factory factory) : Name(name), Parent(parent), Create(factory) {}
  virtual ~TClassInfo() = default;

  const char16_t* Name;
  TClass Parent;
  Factory Create;
  // Published properties of this class alone, in declaration order; filled
  // by the class's registration, walked with the parent's for the whole list.
  std::vector<const TPropInfo*> Published;
  // Published methods of this class alone: the handlers that form resources
  // name for events (see core/TypInfo.h).
  std::vector<const TMethodEntry*> Methods;

  bool InheritsFrom(TClass ancestor) const;
  String ClassName() const { return Name; }
};

class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }

  String ClassName() const { return ClassType()->Name; }
  TClass ClassParent() const { return ClassType()->Parent; }
  bool InheritsFrom(TClass ancestor) const { return ClassType()->InheritsFrom(ancestor); }
  template <class T>
  bool Is() const {
    return InheritsFrom(T::StaticClass());
  }
};

namespace qvObject {
template <class T>
constexpr bool Creatable =
    !std::is_abstract_v<T> && (std::is_constructible_v<T, TComponent*> || std::is_default_constructible_v<T>);

template <class T>
TObject* CreateInstance(TComponent* owner) {
  if constexpr (std::is_constructible_v<T, TComponent*>) {
    return new T(owner);
  } else {
    return new T();
  }
}

template <class T>
constexpr TClassInfo::Factory FactoryFor() {
  if constexpr (Creatable<T>) {
    return &CreateInstance<T>;
  } else {
    return nullptr;
  }
}
}  // namespace qvObject

#define QV_CLASS(Name, ParentClass) \
 public:                            \
  static TClass StaticClass();      \
  TClass ClassType() const override { return StaticClass(); }

// The class-information functions run once each at start, from the units'
// registrations and tables, and seldom after. Gathered in one section beside
// the static constructors they share a few pages of code; spread over every
// unit's text, the start touched (and kept resident) a page or more in each.
#define QV_CLASS_INFO_CODE __attribute__((section(".text.startup.qv_classes")))

#define QV_CLASS_IMPL(Name, ParentClass)                                                               \
  QV_CLASS_INFO_CODE TClass Name::StaticClass() {                                                      \
    static const TClassInfo info(u## #Name, ParentClass::StaticClass(), qvObject::FactoryFor<Name>()); \
    return &info;                                                                                      \
  }

// The registry of classes creatable by name (form resources, stored objects).
void RegisterClass(TClass cls);
void RegisterClasses(std::initializer_list<TClass> classes);
void UnRegisterClass(TClass cls);
// Raises EClassNotFound ("Class %s not found") when the name is unknown.
TClass FindClass(const String& name);
// Null when the name is unknown.
TClass GetClass(const String& name);

template <class I>
bool Supports(TObject* obj, I*& intf) {
  intf = dynamic_cast<I*>(obj);
  return intf != nullptr;
}
template <class I>
bool Supports(TObject* obj) {
  return dynamic_cast<I*>(obj) != nullptr;
}

template <class T>
void FreeAndNil(T*& obj) {
  T* p = obj;
  obj = nullptr;
  delete p;
}
