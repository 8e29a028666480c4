#pragma once
// The components a form description made, found by name once the form is read.
#include "core/Classes.h"
#include "core/Exceptions.h"

namespace FormFields {

// The form's component Name of class T; a description without it is not
// this form's and raises EComponentError.
template <class T>
T* Find(TComponent* Form, const char16_t* Name) {
  T* found = dynamic_cast<T*>(Form->FindComponent(Name));
  if (!found) throw EComponentError(Form->ClassName() + u" has no " + String(Name));
  return found;
}

}  // namespace FormFields
