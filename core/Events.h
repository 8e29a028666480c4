#pragma once
// Event closures: bound to a member function of an object or to any callable.
// Two closures compare equal when both are empty or both are bound to the same
// member function of the same object; lambdas never compare equal.

#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

class TObject;

template <class Sig>
class TClosure;

template <class R, class... Args>
class TClosure<R(Args...)> {
 public:
  TClosure() = default;
  TClosure(std::nullptr_t) {}
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TClosure> &&
                                              std::is_invocable_r_v<R, F&, Args...>>>
  TClosure(F f) : Fn(std::move(f)) {}

  template <class C>
  TClosure(C* object, R (C::*method)(Args...)) {
    Bind(object, method);
  }

  template <class C>
  void Bind(C* object, R (C::*method)(Args...)) {
    static_assert(sizeof(method) <= sizeof(MethodKey), "member pointer too wide");
    Fn = [object, method](Args... a) -> R { return (object->*method)(std::forward<Args>(a)...); };
    Data = object;
    std::memset(MethodKey, 0, sizeof(MethodKey));
    std::memcpy(MethodKey, &method, sizeof(method));
  }

  explicit operator bool() const { return static_cast<bool>(Fn); }
  // The object a member-bound closure calls, else nullptr.
  const void* Object() const { return Data; }

  R operator()(Args... a) const {
    if constexpr (std::is_void_v<R>) {
      if (Fn) Fn(std::forward<Args>(a)...);
    } else {
      return Fn ? Fn(std::forward<Args>(a)...) : R{};
    }
  }

  friend bool operator==(const TClosure& a, const TClosure& b) {
    if (!a.Fn && !b.Fn) return true;
    return a.Data && a.Data == b.Data && std::memcmp(a.MethodKey, b.MethodKey, sizeof(MethodKey)) == 0;
  }

 private:
  std::function<R(Args...)> Fn;
  const void* Data = nullptr;
  unsigned char MethodKey[2 * sizeof(void*)] = {};
};

template <class Sig>
inline bool Assigned(const TClosure<Sig>& e) {
  return static_cast<bool>(e);
}

template <class T>
inline bool Assigned(const T* p) {
  return p != nullptr;
}

using TNotifyEvent = TClosure<void(TObject*)>;
