#include "app/Unit1Main.h"

#include "app/FormFields.h"
#include "app/JobDialog.h"
#include "app/JobTable.h"
#include "app/ProfileTable.h"
#include "core/Exceptions.h"
#include "core/NumConv.h"
#include "core/Variants.h"
#include "core/StringList.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxEdit.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/vgrid/cxVGrid.h"

using namespace Unit1Main;

namespace {

// The main window's grid: values live in the grid's rows and the item lists
// in their combo boxes.
class TMainWindowGrid : public TGridRows {
 public:
  explicit TMainWindowGrid(TForm1* AForm) : TGridRows(true), FForm(AForm) {}
  void SetRowItems(Integer row, const std::vector<String>& items) override {
    TGridRows::SetRowItems(row, items);
    TcxEditorRow* r = FForm->GridRow(row);
    auto* combo = r ? dynamic_cast<TcxCustomComboBoxProperties*>(r->Properties()->GetEditProperties()) : nullptr;
    if (!combo) return;
    combo->BeginUpdate();
    combo->Items()->Clear();
    for (const String& item : items) combo->Items()->Add(item);
    combo->EndUpdate(true);
  }
  void SetRowValue(Integer row, const String& value) override {
    TGridRows::SetRowValue(row, value);
    if (TcxEditorRow* r = FForm->GridRow(row)) r->Properties()->SetValue(Variant(value));
  }
  String RowValue(Integer row) const override {
    TcxEditorRow* r = FForm->GridRow(row);
    return r ? VarToStr(r->Properties()->Value()) : TGridRows::RowValue(row);
  }

 private:
  TForm1* FForm;
};

}  // namespace

void TForm1::LoadedGrid() {
  using FormFields::Find;
  cxVerticalGrid1 = Find<TcxVerticalGrid>(this, u"cxVerticalGrid1");
  GridVideoCategory = Find<TcxCategoryRow>(this, u"GridVideoCategory");
  GridAudioCategory = Find<TcxCategoryRow>(this, u"GridAudioCategory");
  for (Integer i = 0; i < GridRowCount; ++i) FGridRows[i] = Find<TcxEditorRow>(this, (u"Grid" + IntToStr(i)).c_str());
  // The grid's description carries neither its alignment nor its click.
  cxVerticalGrid1->SetAlign(alClient);
  cxVerticalGrid1->SetOnClick(TNotifyEvent(this, &TForm1::cxVerticalGrid1Click));
}

void TForm1::ClearGrid() {
  cxVerticalGrid1->CancelEdit();
  for (Integer row = 0; row < GridRowCount; ++row) {
    FGrid->SetRowItems(row, {});
    FGrid->SetRowValue(row, String());
  }
  FGrid->SetStandardRowsFilled(false);
  CurrentComboOutputFormat.clear();
  GridVideoCategory->SetVisible(true);
}

std::unique_ptr<IProfileGrid> TForm1::NewGrid() { return std::make_unique<TMainWindowGrid>(this); }

// ---- the job list and the grid ----------------------------------------------------------

void TForm1::ListView1Click(TObject*) {
  try {
    TListItem* item = ListView1->Selected();
    if (ListView1->Items()->Count() == 0 || !item) return;
    SelectedJobIndex = StrToInt(Cell(item, jcHidden));
    Application->ProcessMessages();
    const ListviewItemsInfo& job = JobTable::Job(SelectedJobIndex);
    ProfileGrid::ParseProfileToGrid(*FGrid, job.ComboBoxText);
    FGrid->SetStandardRowsFilled(true);
    CurrentComboOutputFormat = job.ComboBoxText;
    ProfileGrid::SetChannelItems(*FGrid, CurrentComboOutputFormat);
    Application->ProcessMessages();
    JobTable::LoadJobToGrid(*FGrid, SelectedJobIndex);
    // Every profile without a picture, not only "MP3" and "WAV" (see AudioOnly).
    GridVideoCategory->SetVisible(!JobTable::Record(SelectedJobIndex).Traits().AudioOnly);
  } catch (const Exception&) {
  }
}

void TForm1::cxVerticalGrid1Click(TObject*) {
  try {
    if (TcxCustomRow* row = cxVerticalGrid1->FocusedRow()) FocusedGridRowTag = row->Tag();
  } catch (const Exception&) {
  }
}

void TForm1::Grid0EditPropertiesEditValueChanged(TObject* Sender) {
  try {
    auto* editor = dynamic_cast<TcxCustomEdit*>(Sender);
    if (!editor) return;
    // The editor is the focused row's, and the keyboard moves the focus
    // without a click: a row last clicked would take the value of another.
    if (TcxCustomRow* row = cxVerticalGrid1->FocusedRow()) FocusedGridRowTag = row->Tag();
    Integer index = -1;
    if (auto* text = dynamic_cast<TcxCustomTextEdit*>(editor)) index = text->ItemIndex();
    ApplyGridEdit(FocusedGridRowTag, VarToStr(editor->EditValue()), index);
  } catch (const Exception&) {
  }
}

void TForm1::ApplyGridEdit(Integer ARow, const String& AValue, Integer AItemIndex) {
  try {
    if (ListView1->Items()->Count() == 0 || ARow < 0 || ARow >= GridRowCount) return;
    FGrid->SetRowValue(ARow, AValue);
    const ListviewItemsInfo& job = JobTable::Job(SelectedJobIndex);
    // The file names are not the grid's: the job starter may have moved the
    // output to a free name since the grid was filled.
    for (Integer row : {grSourceFile, grOutputFile}) {
      FGrid->SetRowItems(row, {job.Field(row)});
      FGrid->SetRowValue(row, job.Field(row));
    }
    const Integer profile = StrToInt(job.MagicTableIndex);
    if (AValue.find(u"Level") != String::npos) {
      FGrid->SetRowValue(grFileQuality, AValue);
      String video, audio;
      if (ProfileTable::LevelBitrates(profile, AItemIndex, video, audio)) {
        FGrid->SetRowValue(grVideoBitrate, video);
        FGrid->SetRowValue(grAudioBitrate, audio);
      }
    }
    JobTable::SaveGridToJob(*FGrid, SelectedJobIndex, profile);
  } catch (const Exception&) {
  }
}
