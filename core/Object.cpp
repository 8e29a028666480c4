/*
 * Answers ancestry questions and keeps the list of classes that can be found by name. InheritsFrom
 * compares addresses along the Parent chain, which works because StaticClass returns the same
 * static object on each call. The registry functions share one list and take its lock for the
 * whole operation; FindClass goes through GetClass.
 */
#include "core/Object.h"

#include <algorithm>
#include <mutex>

#include "core/Exceptions.h"

// A class counts as its own ancestor.
bool TClassInfo::InheritsFrom(TClass ancestor) const {
  for (TClass c = this; c; c = c->Parent)
    if (c == ancestor) return true;
  return false;
}

QV_CLASS_INFO_CODE TClass TObject::StaticClass() {
  static const TClassInfo info(u"TObject", nullptr, qvObject::FactoryFor<TObject>());
  return &info;
}

namespace {

struct Registry {
  std::mutex Lock;
  std::vector<TClass> Classes;
};

Registry& TheRegistry() {
  // Built on first use, so registrations made by static constructors find it ready in whatever
  // order units start.
  static Registry r;
  return r;
}

bool SameName(const char16_t* a, const String& b) {
  size_t i = 0;
  for (; a[i] && i < b.size(); ++i) {
    char16_t x = a[i], y = b[i];
    // Only ASCII letters are folded; other characters must match exactly.
    if (x >= u'a' && x <= u'z') x -= 32;
    if (y >= u'a' && y <= u'z') y -= 32;
    if (x != y) return false;
  }
  return !a[i] && i == b.size();
}

}  // namespace

void RegisterClass(TClass cls) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.Lock);
  // A second class of the same name is ignored: the first registration wins.
  for (TClass c : r.Classes)
    if (c == cls || SameName(c->Name, cls->Name)) return;
  r.Classes.push_back(cls);
}

void RegisterClasses(std::initializer_list<TClass> classes) {
  for (TClass c : classes) RegisterClass(c);
}

void UnRegisterClass(TClass cls) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.Lock);
  r.Classes.erase(std::remove(r.Classes.begin(), r.Classes.end(), cls), r.Classes.end());
}

TClass GetClass(const String& name) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.Lock);
  for (TClass c : r.Classes)
    if (SameName(c->Name, name)) return c;
  return nullptr;
}

TClass FindClass(const String& name) {
  TClass c = GetClass(name);
  if (!c) throw EClassNotFound(u"Class " + name + u" not found");
  return c;
}
