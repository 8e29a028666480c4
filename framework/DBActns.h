#pragma once
// Dataset actions: the standard commands of a data-aware window (move,
// insert, delete, edit, post, cancel, refresh) as actions that act on a data
// source, either the one they are given or the one of the link asked.

#include "framework/ActnList.h"

class TDataSet;
class TDataSource;

class TDataSetAction : public TAction {
  QV_CLASS(TDataSetAction, TAction)
 public:
  explicit TDataSetAction(TComponent* AOwner) : TAction(AOwner) {}
  ~TDataSetAction() override;

  // With a data source set, only that source and only while it has a
  // dataset; without one, any data source with a dataset.
  bool HandlesTarget(TObject* Target) override;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  // The dataset of the target data source, or nil.
  TDataSet* GetDataSet(TObject* Target) const;

 private:
  TDataSource* FDataSource = nullptr;
};

class TDataSetFirst : public TDataSetAction {
  QV_CLASS(TDataSetFirst, TDataSetAction)
 public:
  explicit TDataSetFirst(TComponent* AOwner) : TDataSetAction(AOwner) {}
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

class TDataSetPrior : public TDataSetAction {
  QV_CLASS(TDataSetPrior, TDataSetAction)
 public:
  explicit TDataSetPrior(TComponent* AOwner) : TDataSetAction(AOwner) {}
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

class TDataSetNext : public TDataSetAction {
  QV_CLASS(TDataSetNext, TDataSetAction)
 public:
  explicit TDataSetNext(TComponent* AOwner) : TDataSetAction(AOwner) {}
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

class TDataSetLast : public TDataSetAction {
  QV_CLASS(TDataSetLast, TDataSetAction)
 public:
  explicit TDataSetLast(TComponent* AOwner) : TDataSetAction(AOwner) {}
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

class TDataSetInsert : public TDataSetAction {
  QV_CLASS(TDataSetInsert, TDataSetAction)
 public:
  explicit TDataSetInsert(TComponent* AOwner) : TDataSetAction(AOwner) {}
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

class TDataSetDelete : public TDataSetAction {
  QV_CLASS(TDataSetDelete, TDataSetAction)
 public:
  explicit TDataSetDelete(TComponent* AOwner) : TDataSetAction(AOwner) {}
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

class TDataSetEdit : public TDataSetAction {
  QV_CLASS(TDataSetEdit, TDataSetAction)
 public:
  explicit TDataSetEdit(TComponent* AOwner) : TDataSetAction(AOwner) {}
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

class TDataSetPost : public TDataSetAction {
  QV_CLASS(TDataSetPost, TDataSetAction)
 public:
  explicit TDataSetPost(TComponent* AOwner) : TDataSetAction(AOwner) {}
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

class TDataSetCancel : public TDataSetAction {
  QV_CLASS(TDataSetCancel, TDataSetAction)
 public:
  explicit TDataSetCancel(TComponent* AOwner) : TDataSetAction(AOwner) {}
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

class TDataSetRefresh : public TDataSetAction {
  QV_CLASS(TDataSetRefresh, TDataSetAction)
 public:
  explicit TDataSetRefresh(TComponent* AOwner) : TDataSetAction(AOwner) {}
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};
