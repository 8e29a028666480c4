// The grid's layout through the property storage: the grid is the stored
// object and parent, its rows the stored children. Storing switches the grid
// to new-load mode, where rows are named by component name and their parents
// by stored name; a restored layout carrying "NewLoad" rebuilds the tree
// from those names once every row has been read.

#include <climits>

#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "ui/foundation/cxClasses.h"
#include "ui/vgrid/cxVGridControl.h"
#include "ui/vgrid/cxVGridRowList.h"
#include "ui/vgrid/cxVGridRows.h"

namespace cxVGridStoring {

// These texts are the keys under which values are stored, and the Get and Set methods below
// compare against them. Changing one makes that value go unread in layouts saved earlier.
const char16_t* const CaptionName = u"Caption";
const char16_t* const ParentIDName = u"AParentID";
const char16_t* const IndexName = u"Index";
const char16_t* const VisibleName = u"Visible";
const char16_t* const HeightName = u"Height";
const char16_t* const ExpandedName = u"Expanded";
const char16_t* const PaintStyleName = u"PaintStyle";
const char16_t* const HeaderWidthName = u"HeaderWidth";
const char16_t* const ValueWidthName = u"ValueWidth";
const char16_t* const NewLoadName = u"NewLoad";

// Stored values come from outside: one that does not convert is left out
// rather than ending the whole restore.
bool ToInteger(const Variant& AValue, Integer& AResult) {
  try {
    // Text goes through TryStrToInt, so " 12 " gives 12 and "abc" gives false without an
    // exception. Other kinds of value use AsInteger, whose EVariantError ends as false below.
    if (VarIsStr(AValue)) return TryStrToInt(Trim(VarToStr(AValue)), AResult);
    AResult = AValue.AsInteger();
    return true;
  } catch (const EVariantError&) {
    return false;
  }
}

// Booleans arrive as "True" or "False"; numbers count as well.
bool ToBoolean(const Variant& AValue, bool& AResult) {
  if (VarIsStr(AValue)) {
    const String text = Trim(VarToStr(AValue));
    // Text that is neither word falls through to the number test: "1" gives true, "0" gives false,
    // and "yes" returns false as not convertible, with AResult left as it was.
    if (SameText(text, u"True") || SameText(text, u"False")) {
      AResult = SameText(text, u"True");
      return true;
    }
  }
  Integer i = 0;
  if (!ToInteger(AValue, i)) return false;
  AResult = i != 0;
  return true;
}

// Moves, level by level, the child stored at position p to position p.
void ReorderLoadedChildren(TcxCustomRow* AParent) {
  // With children A, B, C loaded as 2, 0, 1, position 0 takes B (B, A, C), position 1 takes C (B,
  // C, A) and A is left at 2. The search starts at p because the positions before it are settled.
  // If no child carries p, the one standing there stays, which is also how rows with MaxInt are
  // passed over.
  for (Integer p = 0; p < AParent->Count(); ++p)
    for (Integer i = p; i < AParent->Count(); ++i)
      if (AParent->GetRow(i)->LoadingIndex() == p) {
        // The move changes the list being scanned, so the scan must stop here and start afresh for
        // the next position.
        AParent->GetRow(i)->SetIndex(p);
        break;
      }
  for (Integer i = 0; i < AParent->Count(); ++i) ReorderLoadedChildren(AParent->GetRow(i));
}

}  // namespace cxVGridStoring

using namespace cxVGridStoring;

// ---- Rows ----

String TcxCustomRow::GetStoredObjectName() {
  // The answer depends on the mode, so one row can go by its component name while storing and by
  // its ID in an older layout. A row without a name uses its ID in both modes.
  if (FVerticalGrid && FVerticalGrid->NewLoadMode() && !Name().empty()) return Name();
  return IntToStr(FID);
}

bool TcxCustomRow::GetStoredProperties(TStrings* AProperties) {
  // A name added here also needs a branch in the two methods below; otherwise it is stored as Null
  // and ignored when restored.
  for (const char16_t* name : {ParentIDName, IndexName, VisibleName, HeightName, ExpandedName}) AProperties->Add(name);
  return true;
}

void TcxCustomRow::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  if (AName == VisibleName) {
    AValue = Variant(FVisible);
  } else if (AName == HeightName) {
    AValue = Variant(FHeight);
  } else if (AName == ExpandedName) {
    AValue = Variant(FExpanded);
  } else if (AName == IndexName) {
    AValue = Variant(FIndex);
  } else if (AName == ParentIDName) {
    TcxCustomRow* parent = FParent;
    // The parent is written in the same form as its own stored name, so that the two can be
    // matched on restore. In new-load mode, -1 stands for no parent, and FindByStoredName answers
    // the root row for a name that no row bears.
    if (FVerticalGrid && FVerticalGrid->NewLoadMode())
      AValue = Variant(parent ? parent->GetStoredObjectName() : String(u"-1"));
    else
      AValue = Variant(parent ? parent->ID() : -1);
  } else {
    AValue = Variant::Null();
  }
}

void TcxCustomRow::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  // The mode is asked anew for each value, because the grid switches it while the layout is being
  // read.
  const bool newLoad = FVerticalGrid && FVerticalGrid->NewLoadMode();
  bool flag = false;
  Integer number = 0;
  if (AName == VisibleName) {
    // A value that does not convert leaves the row's present setting alone; the same holds for
    // height and expansion.
    if (ToBoolean(AValue, flag)) SetVisible(flag);
  } else if (AName == HeightName) {
    if (ToInteger(AValue, number)) SetHeight(number);
  } else if (AName == ExpandedName) {
    if (ToBoolean(AValue, flag)) SetExpanded(flag);
  } else if (AName == ParentIDName) {
    // The named parent may not have been read or created yet, so new-load mode only notes the
    // name. ApplyLoadedRowTree resolves it later, whereas the older form moves the row at once.
    if (newLoad) {
      FLoadingParent = VarToStr(AValue);
    } else if (FVerticalGrid && ToInteger(AValue, number)) {
      SetParent(FVerticalGrid->Rows()->FindByID(number));
    }
  } else if (AName == IndexName) {
    // An index that does not convert leaves FLoadingIndex at MaxInt, and ApplyLoadedRowTree then
    // keeps the row under its present parent even if a parent name was read.
    if (!ToInteger(AValue, number)) return;
    if (newLoad)
      FLoadingIndex = number;
    else
      SetIndex(number);
  }
}

bool TcxCategoryRow::GetStoredProperties(TStrings* AProperties) {
  AProperties->Add(CaptionName);
  return TcxCustomRow::GetStoredProperties(AProperties);
}

void TcxCategoryRow::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  if (AName == CaptionName)
    AValue = Variant(Properties()->Caption());
  else
    TcxCustomRow::GetStoredPropertyValue(AName, AValue);
}

void TcxCategoryRow::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  // An empty value is passed to the base method, which has no branch for the caption, so the
  // present caption is kept.
  if (AName == CaptionName && !VarIsEmpty(AValue))
    Properties()->SetCaption(VarToStr(AValue));
  else
    TcxCustomRow::SetStoredPropertyValue(AName, AValue);
}

// Compares stored names, so a match is by component name or by ID according to the grid's mode.
// The first match wins. An unknown name yields the root row, which brings a row whose parent is
// gone to the top level instead of losing it.
TcxCustomRow* TcxVerticalGridRows::FindByStoredName(const String& AName) {
  CheckList();
  for (TcxCustomRow* row : FList)
    if (row->GetStoredObjectName() == AName) return row;
  return FOwner->RootRow();
}

// ---- The grid ----

String TcxCustomVerticalGrid::GetStoredObjectName() { return FStoringName.empty() ? Name() : FStoringName; }

bool TcxCustomVerticalGrid::GetStoredProperties(TStrings* AProperties) {
  for (const char16_t* name : {PaintStyleName, HeaderWidthName, ValueWidthName, NewLoadName}) AProperties->Add(name);
  return true;
}

// NewLoad is answered as 1 whatever the current mode, because the store methods switch to new-load
// mode before the storage asks for names.
void TcxCustomVerticalGrid::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  if (AName == PaintStyleName)
    AValue = Variant(static_cast<uint8_t>(OptionsView()->PaintStyle()));
  else if (AName == HeaderWidthName)
    AValue = Variant(OptionsView()->RowHeaderWidth());
  else if (AName == ValueWidthName)
    AValue = Variant(OptionsView()->ValueWidth());
  else if (AName == NewLoadName)
    AValue = Variant(static_cast<uint8_t>(1));
  else
    AValue = Variant::Null();
}

void TcxCustomVerticalGrid::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  Integer number = 0;
  // The grid's stored values are all integers, so one conversion up front serves every branch, and
  // a value that fails it changes nothing.
  if (!ToInteger(AValue, number)) return;
  if (AName == PaintStyleName) {
    // Only these two numbers are accepted, so a stored value outside them is never cast to the
    // enumeration.
    if (number == psdotNet || number == psTarsil) OptionsView()->SetPaintStyle(static_cast<TcxvgPaintStyle>(number));
  } else if (AName == HeaderWidthName) {
    OptionsView()->SetRowHeaderWidth(number);
  } else if (AName == ValueWidthName) {
    OptionsView()->SetValueWidth(number);
  } else if (AName == NewLoadName) {
    // This takes effect in the middle of a restore: rows that receive their values afterwards note
    // parent and index instead of applying them.
    FNewLoadMode = number != 0;
  }
}

TObject* TcxCustomVerticalGrid::CreateStoredChild(const String& AObjectName, const String& AClassName) {
  // Only category rows can be made from stored data; for any other class the answer is null and no
  // row is added.
  if (!SameText(AClassName, TcxCategoryRow::StaticClass()->Name)) return nullptr;
  TcxCustomRow* row = Add(TcxCategoryRow::StaticClass());
  // The row gets a fresh unique name, which differs from the stored one. The pair added to
  // FRestoreCreatedRows keeps the stored name for FindLoadedParent.
  row->SetName(CreateUniqueComponentName(Owner(), nullptr, row, u"Tcx", u"RuntimeCreatedRow"));
  // ResetLoadingIndexes ran before this row existed, so the mark for "no index read" is set here.
  row->FLoadingIndex = MaxInt;
  FRestoreCreatedRows.emplace_back(AObjectName, row);
  return row;
}

void TcxCustomVerticalGrid::GetStoredChildren(TStrings* AChildren) {
  // Rows are listed as direct children of the grid whatever their depth. Their nesting travels
  // only in the AParentID value of each row.
  for (Integer i = 0; i < FRows->Count(); ++i) {
    TcxCustomRow* row = FRows->GetRow(i);
    AChildren->AddObject(FNewLoadMode ? row->GetStoredObjectName() : String(), row);
  }
}

// Removes what an earlier restore noted. MaxInt means that no index was read, so rows missing from
// the layout are not moved to another parent.
void TcxCustomVerticalGrid::ResetLoadingIndexes() {
  for (Integer i = 0; i < FRows->Count(); ++i) {
    FRows->GetRow(i)->FLoadingIndex = MaxInt;
    FRows->GetRow(i)->FLoadingParent.clear();
  }
}

TcxCustomRow* TcxCustomVerticalGrid::FindLoadedParent(const String& AStoredName) {
  // A created category carries a new component name; its children name the stored one.
  for (const auto& [storedName, row] : FRestoreCreatedRows)
    if (storedName == AStoredName) return row;
  return FRows->FindByStoredName(AStoredName);
}

void TcxCustomVerticalGrid::ApplyLoadedRowTree() {
  // Without the NewLoad mark, the rows' setters have already applied parents and indexes.
  if (!FNewLoadMode) return;
  FRows->Refresh();
  // The rows are copied first, so that changing parents cannot disturb the list while it is being
  // walked.
  std::vector<TcxCustomRow*> rows;
  for (Integer i = 0; i < FRows->Count(); ++i) rows.push_back(FRows->GetRow(i));
  // The row's own Parent setter refuses a descendant, so stored data naming
  // one cannot close a cycle.
  for (TcxCustomRow* row : rows)
    if (row->LoadingIndex() != MaxInt) row->SetParent(FindLoadedParent(row->LoadingParent()));
  // Ordering waits until the parents are set, because an index counts among siblings and these
  // must be gathered first.
  ReorderLoadedChildren(FRootRow.get());
}

namespace cxVGridStoring {

// AHow selects the storage target. The scope guard ends the update even when storing throws.
void StoreLayout(TcxCustomVerticalGrid* AGrid, TcxStorage& AStorage, void (TcxStorage::*AHow)(TObject*)) {
  AGrid->BeginUpdate();
  auto unlock = ScopeExit([AGrid] { AGrid->EndUpdate(); });
  (AStorage.*AHow)(AGrid);
}

}  // namespace cxVGridStoring

void TcxCustomVerticalGrid::StoreToIniFile(const String& AStorageName, bool AReCreate) {
  // Must come before the storage runs, since row names and parent references depend on it. The
  // mode stays on until RestoreLayout clears it.
  FNewLoadMode = true;
  TcxStorage storage(AStorageName);
  storage.SetReCreate(AReCreate);
  StoreLayout(this, storage, &TcxStorage::StoreToIni);
}

void TcxCustomVerticalGrid::StoreToRegistry(const String& AStorageName, bool AReCreate) {
  FNewLoadMode = true;
  TcxStorage storage(AStorageName);
  storage.SetReCreate(AReCreate);
  StoreLayout(this, storage, &TcxStorage::StoreToRegistry);
}

void TcxCustomVerticalGrid::StoreToStream(TStream* AStream) {
  FNewLoadMode = true;
  TcxStorage storage(AStream);
  StoreLayout(this, storage, &TcxStorage::StoreToStream);
}

void TcxCustomVerticalGrid::RestoreFromIniFile(const String& AStorageName) {
  TcxStorage storage(AStorageName);
  RestoreLayout(storage, &TcxStorage::RestoreFromIni);
}

void TcxCustomVerticalGrid::RestoreFromRegistry(const String& AStorageName) {
  TcxStorage storage(AStorageName);
  RestoreLayout(storage, &TcxStorage::RestoreFromRegistry);
}

void TcxCustomVerticalGrid::RestoreFromStream(TStream* AStream) {
  TcxStorage storage(AStream);
  RestoreLayout(storage, &TcxStorage::RestoreFromStream);
}

void TcxCustomVerticalGrid::RestoreLayout(TcxStorage& AStorage, void (TcxStorage::*AHow)(TObject*)) {
  // Off until the layout itself supplies NewLoad, so an older layout is read by IDs even if the
  // grid has stored in the new form before.
  FNewLoadMode = false;
  FRestoreCreatedRows.clear();
  BeginUpdate();
  // The created rows are kept until ApplyLoadedRowTree has used them, then dropped so that no row
  // pointers outlive the restore, also when reading throws.
  auto unlock = ScopeExit([this] {
    FRestoreCreatedRows.clear();
    EndUpdate();
  });
  ResetLoadingIndexes();
  AStorage.SetModes(TcxStorageModes{smChildrenCreating});
  (AStorage.*AHow)(this);
  // Runs once reading is complete, because a child may be stored ahead of its parent.
  ApplyLoadedRowTree();
}
