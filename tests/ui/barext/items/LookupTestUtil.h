/*
 * Builds a table of twenty cities record by record and puts it behind Source, so that a test can
 * bind an item to Source and follow the table's current record through CurrentName. SetUp resets
 * the window manager and the unit list before it starts the units; the form then owns the manager,
 * the table and the source. TearDown frees the form first, while the units still run, then
 * finalizes the units and resets the global state for the next test.
 */
#pragma once
// The set-up the lookup tests share: the bar unit started as the program
// starts it, a form with a bar manager, and a table of cities (Id, Name) in
// memory behind a data source.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/DB.h"
#include "framework/Forms.h"
#include "framework/MemoryDataSet.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/barext/items/zqBarExtDBItems.h"
#include "ui/bars/zqBar.h"

namespace qvLookupTest {

inline const std::vector<const char16_t*>& CityNames() {
  static const std::vector<const char16_t*> names = {u"Amsterdam", u"Athens",    u"Berlin",   u"Bern",   u"Bratislava",
                                                     u"Brussels",  u"Bucharest", u"Budapest", u"Dublin", u"Helsinki",
                                                     u"Lisbon",    u"London",    u"Madrid",   u"Oslo",   u"Paris",
                                                     u"Prague",    u"Riga",      u"Rome",     u"Sofia",  u"Vienna"};
  return names;
}

// The cities with Id 1.. in the order above.
inline void FillCities(TMemoryDataSet* AData) {
  // The fields are defined before CreateDataSet, which builds the table from them. Append and Post
  // then frame each record: Amsterdam gets Id 1, Berlin 3 and Vienna 20.
  AData->FieldDefs()->Add(u"Id", DB::ftInteger);
  AData->FieldDefs()->Add(u"Name", DB::ftString, 20);
  AData->CreateDataSet();
  Integer id = 1;
  for (const char16_t* name : CityNames()) {
    AData->Append();
    AData->FieldByName(u"Id")->SetAsInteger(id++);
    AData->FieldByName(u"Name")->SetAsString(name);
    AData->Post();
  }
  // The loop ends on Vienna; this puts the table back on Amsterdam, where the tests start.
  AData->First();
}

// A table that cannot say which record number it is at.
class TUnsequencedDataSet : public TMemoryDataSet {
 public:
  using TMemoryDataSet::TMemoryDataSet;
  bool IsSequenced() const override { return false; }
};

}  // namespace qvLookupTest

class TLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    qvUnits::Clear();
    zqBarExtDBItems::RegisterUnit();
    InitializeUnits();
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 500, 300);
    Manager = new TzqBarManager(Form);
    Cities = new TMemoryDataSet(Form);
    qvLookupTest::FillCities(Cities);
    Source = new TDataSource(Form);
    Source->SetDataSet(Cities);
  }
  void TearDown() override {
    Drv->SetIdleHandler(nullptr);
    delete Form;
    // The handler captures this fixture, so it must not outlive it.
    Application->OnException = nullptr;
    // SetUp does not drive the clock, so it is handed back here only if a test drove it.
    if (qvClock::Driven()) qvClock::Drive(false);
    if (UnitsInitialized()) FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  // The form description of a component, as text.
  static String WriteText(TComponent* ARoot) {
    TMemoryStream binary;
    WriteComponentToStream(&binary, ARoot);
    // Writing leaves the position at the end, and the conversion reads from the current position.
    binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(&binary, &text);
    return UTF8ToString(std::string(static_cast<const char*>(text.Memory()), size_t(text.Size())));
  }
  String CurrentName() const { return Cities->FieldByName(u"Name")->AsString(); }
  std::string OutputFile(const std::string& AName) const {
    return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + AName;
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
  TzqBarManager* Manager = nullptr;
  TMemoryDataSet* Cities = nullptr;
  TDataSource* Source = nullptr;
  std::vector<std::string> Errors;
};
