/*
 * Builds TPropInfo initialisers that reach a field by name without accessor methods. Each macro
 * turns the field's name into the property name and supplies lambdas that cast the TObject to Cls
 * unchecked, so the entry may only be used with objects of that class. Integers and booleans
 * travel as Int64, strings as String, and events as a TMethod of code and data.
 */
#pragma once
// Published properties over public fields: the data units keep some settings
// and events as plain fields, which the form reader and writer reach too.

#include "core/TypInfo.h"

// The setter narrows the Int64 to Integer before assigning, so larger values do not survive, and
// the field's type must accept an Integer; an enum field would not compile.
#define CX_PROP_INT_FIELD(Cls, P_, D_)                                                          \
  TPropInfo {                                                                                   \
    .Name = u## #P_, .Kind = tkInteger, .HasDefault = true, .Default = D_,                      \
    .GetOrd = [](TObject* o) -> Int64 { return static_cast<Int64>(static_cast<Cls*>(o)->P_); }, \
    .SetOrd = [](TObject* o, Int64 v) { static_cast<Cls*>(o)->P_ = static_cast<Integer>(v); }   \
  }

// Any nonzero value sets True. The getter and the default both reduce to 0 or 1, so they can be
// compared directly.
#define CX_PROP_BOOL_FIELD(Cls, P_, D_)                                                                            \
  TPropInfo {                                                                                                      \
    .Name = u## #P_, .Kind = tkEnumeration, .HasDefault = true, .Default = (D_) ? 1 : 0, .Enum = &BooleanEnumInfo, \
    .GetOrd = [](TObject* o) -> Int64 { return static_cast<Cls*>(o)->P_ ? 1 : 0; },                                \
    .SetOrd = [](TObject* o, Int64 v) { static_cast<Cls*>(o)->P_ = v != 0; }                                       \
  }

// Carries no default, unlike the integer and boolean forms.
#define CX_PROP_STR_FIELD(Cls, P_)                                                                              \
  TPropInfo {                                                                                                   \
    .Name = u## #P_, .Kind = tkString, .GetStr = [](TObject* o) -> String { return static_cast<Cls*>(o)->P_; }, \
    .SetStr = [](TObject* o, const String& v) { static_cast<Cls*>(o)->P_ = v; }                                 \
  }

// The setter builds the closure in a local that starts empty, so a TMethod without code clears the
// event. The closure type is compared with the field's before Bind, because Bind is given only the
// address of the local and must write exactly that type. The field is assigned last, so an
// exception on the way leaves the old handler in place.
#define CX_PROP_EVENT_FIELD(Cls, P_)                                                                            \
  TPropInfo {                                                                                                   \
    .Name = u## #P_, .Kind = tkMethod,                                                                          \
    .FindMethod = [](TObject* o, TObject* cand,                                                                 \
                     TMethod& out) { return qvTypInfo::FindBoundMethod(static_cast<Cls*>(o)->P_, cand, out); }, \
    .IsAssigned = [](TObject* o) { return static_cast<bool>(static_cast<Cls*>(o)->P_); },                       \
    .SetMethod = [](TObject* o, const TMethod& m) {                                                             \
      using C = std::decay_t<decltype(static_cast<Cls*>(o)->P_)>;                                               \
      C c;                                                                                                      \
      if (m.Code) {                                                                                             \
        if (*m.Code->ClosureType != typeid(C)) qvTypInfo::MethodTypeMismatch(u## #P_, m.Code->Name);            \
        m.Code->Bind(m.Data, &c);                                                                               \
      }                                                                                                         \
      static_cast<Cls*>(o)->P_ = c;                                                                             \
    }                                                                                                           \
  }
