#pragma once
// Persistent fields of an in-memory dataset made in code: each test adds the
// fields it needs, set up before they join the dataset.

#include <gtest/gtest.h>

#include "framework/MemoryDataSet.h"

class TFieldTest : public testing::Test {
 protected:
  template <class T>
  T* Add(const String& AName, void (*ASetup)(T*) = nullptr) {
    auto* f = new T(&Owner);
    f->SetFieldName(AName);
    if (ASetup) ASetup(f);
    f->SetDataSet(&Data);
    return f;
  }
  TComponent Owner{nullptr};
  TMemoryDataSet Data{&Owner};
};
