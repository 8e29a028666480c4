#pragma once
// What the bar edit item tests share: the bar and bar-edit-item units
// started on a fresh window manager, a form with a bar manager, and an
// editor kind of the tests' own that keeps its value as bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "tests/support/TestSupport.h"
#include "ui/barext/hints/zqBarHint.h"
#include "ui/barext/items/cxBarEditItem.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarManager.h"
#include "ui/controls/cxEditRepositoryItems.h"
#include "ui/editors/cxTextEdit.h"

// A text kind whose value is binary data, as an image editor's is.
class TBlobTestProperties : public TcxTextEditProperties {
  QV_CLASS(TBlobTestProperties, TcxTextEditProperties)
 public:
  using TcxTextEditProperties::TcxTextEditProperties;
  TcxEditSpecialFeatures GetSpecialFeatures() override { return {esfBlobEditValue}; }
};

// A kind that shows a caption and cannot be typed into, as a check box,
// and has no filter editor.
class TCaptionTestProperties : public TcxCustomEditProperties {
  QV_CLASS(TCaptionTestProperties, TcxCustomEditProperties)
 public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  TcxEditSupportedOperations GetSupportedOperations() override { return {esoShowingCaption}; }
  TcxEditSpecialFeatures GetSpecialFeatures() override { return {esfNoContentPart}; }
};

class TBarEditItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    qvUnits::Clear();
    zqBarHint::RegisterUnit();
    cxBarEditItem::RegisterUnit();
    InitializeUnits();
    cxEdit::GetEditPropertiesRegistry()->Register(TBlobTestProperties::StaticClass(), u"Blob|test");
    cxEdit::GetEditPropertiesRegistry()->Register(TCaptionTestProperties::StaticClass(), u"Caption|test");
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    Form = new TForm(nullptr);
    Manager = new TzqBarManager(Form);
  }
  void TearDown() override {
    delete Form;
    cxEdit::GetEditPropertiesRegistry()->Unregister(TBlobTestProperties::StaticClass());
    cxEdit::GetEditPropertiesRegistry()->Unregister(TCaptionTestProperties::StaticClass());
    Application->OnException = nullptr;
    if (UnitsInitialized()) FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  TcxBarEditItem* NewItem(const String& AName = String()) {
    // Owned by the form, as a form description makes it.
    auto* item = new TcxBarEditItem(Form);
    item->SetBarManager(Manager);
    item->SetCategory(0);
    if (!AName.empty()) item->SetName(AName);
    return item;
  }
  // The form description of a component, as text.
  static String WriteText(TComponent* ARoot) {
    TMemoryStream binary;
    WriteComponentToStream(&binary, ARoot);
    binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(&binary, &text);
    return UTF8ToString(std::string(static_cast<const char*>(text.Memory()), size_t(text.Size())));
  }

  TForm* Form = nullptr;
  TzqBarManager* Manager = nullptr;
  std::vector<std::string> Errors;
};
