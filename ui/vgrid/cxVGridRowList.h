#pragma once
// The grid's lists of its rows: every row in tree pre-order (what
// AbsoluteIndex counts) and the rows now shown (what layout, scrolling and
// the keyboard walk), the ID counter, and the update lock that turns many
// row changes into one rebuild. The lists hold references only.

#include <vector>

#include "core/Object.h"
#include "core/Types.h"

class TcxCustomRow;
class TcxCustomVerticalGrid;

class TcxVerticalGridRows : public TObject {
  QV_CLASS(TcxVerticalGridRows, TObject)
 public:
  explicit TcxVerticalGridRows(TcxCustomVerticalGrid* AOwner) : FOwner(AOwner) {}

  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  virtual void Changed(bool AStructureChanged);
  void Refresh();
  void RefreshVisibleRows();
  // The row and every ancestor below the root visible, every ancestor expanded.
  bool IsRowVisible(TcxCustomRow* ARow) const;
  void CheckList();
  void Invalidate() { FCount = -1; }

  // "Index error" outside 0..Count - 1.
  TcxCustomRow* GetRow(Integer Index);
  void SetRow(Integer Index, TcxCustomRow* Value);
  TcxCustomRow* GetVisibleRow(Integer Index);
  Integer GetVisibleRowCount() {
    CheckList();
    return Integer(FVisibleRows.size());
  }
  Integer IndexOf(TcxCustomRow* ARow);

  void Add(TcxCustomRow* ARow);
  void AddChild(TcxCustomRow* AParent, TcxCustomRow* ARow);
  void Remove(TcxCustomRow* ARow);
  void Clear();
  void RestoreDefaults();
  // -1 gives the root; nil when no row has the ID.
  TcxCustomRow* FindByID(Integer AID);
  TcxCustomRow* FindByLoadedID(Integer AID);
  // The first row whose stored-object name is AName (case-sensitive); the root when none.
  TcxCustomRow* FindByStoredName(const String& AName);
  // Copies every row of ASource (a grid's list) with its subtree.
  void AssignRows(TcxVerticalGridRows* ASource);
  Integer GetNextID() { return FNextID++; }

  Integer Count() {
    CheckList();
    return FCount;
  }
  Integer LockCount() const { return FLockCount; }
  Integer MaxVisibleLevel() {
    CheckList();
    return FMaxVisibleLevel;
  }
  TcxCustomVerticalGrid* Owner() const { return FOwner; }

 private:
  TcxCustomRow* NextTreeRow(TcxCustomRow* ARow) const;
  void CopyRowTree(TcxCustomRow* ASource, TcxCustomRow* ANewParent);

  std::vector<TcxCustomRow*> FList;
  Integer FLockCount = 0;
  Integer FNextID = 0;
  TcxCustomVerticalGrid* FOwner;
  Integer FCount = -1;
  Integer FMaxVisibleLevel = 0;
  std::vector<TcxCustomRow*> FVisibleRows;
};
