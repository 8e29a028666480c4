/*
 * Turns dataset commands into actions whose target is a data source. HandlesTarget decides which
 * targets qualify, GetDataSet resolves an accepted one to its dataset, and each subclass then
 * forwards one command in ExecuteTarget and sets its enabled state in UpdateTarget. Neither of
 * those tests the dataset for null, so both rely on HandlesTarget having accepted the target
 * first. The optional link to one source is kept valid through free notifications.
 */
#include "framework/DBActns.h"

#include "framework/DB.h"

QV_CLASS_IMPL(TDataSetAction, TAction)
QV_CLASS_IMPL(TDataSetFirst, TDataSetAction)
QV_CLASS_IMPL(TDataSetPrior, TDataSetAction)
QV_CLASS_IMPL(TDataSetNext, TDataSetAction)
QV_CLASS_IMPL(TDataSetLast, TDataSetAction)
QV_CLASS_IMPL(TDataSetInsert, TDataSetAction)
QV_CLASS_IMPL(TDataSetDelete, TDataSetAction)
QV_CLASS_IMPL(TDataSetEdit, TDataSetAction)
QV_CLASS_IMPL(TDataSetPost, TDataSetAction)
QV_CLASS_IMPL(TDataSetCancel, TDataSetAction)
QV_CLASS_IMPL(TDataSetRefresh, TDataSetAction)

namespace {

// Both states hold unposted changes, so one test serves Insert, Edit, Post and Cancel.
bool IsEditing(const TDataSet* ADataSet) { return ADataSet->State() == dsEdit || ADataSet->State() == dsInsert; }

}  // namespace

// Unlinks through the setter, so a source that outlives the action is not left with a notification
// entry for it.
TDataSetAction::~TDataSetAction() { SetDataSource(nullptr); }

bool TDataSetAction::HandlesTarget(TObject* Target) {
  // A linked action refuses other sources, even ones with a dataset.
  if (FDataSource) return Target == FDataSource && FDataSource->DataSet();
  auto* source = dynamic_cast<TDataSource*>(Target);
  return source && source->DataSet();
}

void TDataSetAction::SetDataSource(TDataSource* Value) {
  // Setting the same source again must not register for its notification twice.
  if (Value == FDataSource) return;
  if (FDataSource) FDataSource->RemoveFreeNotification(this);
  FDataSource = Value;
  if (Value) Value->FreeNotification(this);
}

void TDataSetAction::Notification(TComponent* AComponent, TOperation Operation) {
  TAction::Notification(AComponent, Operation);
  // The source is being destroyed, so the pointer is just dropped; from then on the action accepts
  // any source with a dataset.
  if (Operation == opRemove && AComponent == FDataSource) FDataSource = nullptr;
}

TDataSet* TDataSetAction::GetDataSet(TObject* Target) const {
  auto* source = dynamic_cast<TDataSource*>(Target);
  return source ? source->DataSet() : nullptr;
}

void TDataSetFirst::ExecuteTarget(TObject* Target) { GetDataSet(Target)->First(); }
void TDataSetFirst::UpdateTarget(TObject* Target) {
  TDataSet* d = GetDataSet(Target);
  SetEnabled(d->Active() && !d->Bof());
}

void TDataSetPrior::ExecuteTarget(TObject* Target) { GetDataSet(Target)->Prior(); }
void TDataSetPrior::UpdateTarget(TObject* Target) {
  TDataSet* d = GetDataSet(Target);
  SetEnabled(d->Active() && !d->Bof());
}

void TDataSetNext::ExecuteTarget(TObject* Target) { GetDataSet(Target)->Next(); }
void TDataSetNext::UpdateTarget(TObject* Target) {
  TDataSet* d = GetDataSet(Target);
  SetEnabled(d->Active() && !d->Eof());
}

void TDataSetLast::ExecuteTarget(TObject* Target) { GetDataSet(Target)->Last(); }
void TDataSetLast::UpdateTarget(TObject* Target) {
  TDataSet* d = GetDataSet(Target);
  SetEnabled(d->Active() && !d->Eof());
}

void TDataSetInsert::ExecuteTarget(TObject* Target) { GetDataSet(Target)->Insert(); }
void TDataSetInsert::UpdateTarget(TObject* Target) {
  TDataSet* d = GetDataSet(Target);
  SetEnabled(d->CanModify() && !IsEditing(d));
}

void TDataSetDelete::ExecuteTarget(TObject* Target) { GetDataSet(Target)->Delete(); }
void TDataSetDelete::UpdateTarget(TObject* Target) {
  TDataSet* d = GetDataSet(Target);
  // Bof and Eof together mean an empty dataset. At the first of three records only Bof can hold,
  // so deleting stays possible.
  SetEnabled(d->CanModify() && !(d->Bof() && d->Eof()));
}

void TDataSetEdit::ExecuteTarget(TObject* Target) { GetDataSet(Target)->Edit(); }
void TDataSetEdit::UpdateTarget(TObject* Target) {
  TDataSet* d = GetDataSet(Target);
  SetEnabled(d->CanModify() && !IsEditing(d));
}

void TDataSetPost::ExecuteTarget(TObject* Target) { GetDataSet(Target)->Post(); }
// Enabled in just the two states that disable Insert and Edit.
void TDataSetPost::UpdateTarget(TObject* Target) { SetEnabled(IsEditing(GetDataSet(Target))); }

void TDataSetCancel::ExecuteTarget(TObject* Target) { GetDataSet(Target)->Cancel(); }
void TDataSetCancel::UpdateTarget(TObject* Target) { SetEnabled(IsEditing(GetDataSet(Target))); }

void TDataSetRefresh::ExecuteTarget(TObject* Target) { GetDataSet(Target)->Refresh(); }
void TDataSetRefresh::UpdateTarget(TObject* Target) { SetEnabled(GetDataSet(Target)->Active()); }
