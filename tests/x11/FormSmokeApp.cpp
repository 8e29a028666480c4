// A program on the framework for the smoke run on an X server: the job-list
// form, read from its text description, opened as a window and logging what
// the user did to it, one line each.
//
//   x11_form_smoke_app run FORM LOG   the form on the display of DISPLAY
//
// The description's stand-in panel and button of the headless tests become a
// real edit and button here, so that the standard controls meet the server too.

#include <string>

#include "core/TypInfo.h"
#include "core/Utf.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinCtrl.h"
#include "platform/WinUser.h"
#include "tests/x11/SmokeAppLib.h"

namespace {
using namespace qvSmoke;

std::string Num(Integer v) { return std::to_string(v); }

class TJobListForm : public TForm {
  QV_CLASS(TJobListForm, TForm)
 public:
  using TForm::TForm;

  TListView* List() { return static_cast<TListView*>(FindComponent(u"ListView1")); }
  TTrackBar* Track() { return static_cast<TTrackBar*>(FindComponent(u"TrackBar1")); }
  TEdit* Edit() { return static_cast<TEdit*>(FindComponent(u"Edit1")); }
  TButton* Button() { return static_cast<TButton*>(FindComponent(u"Button1")); }

  std::string Name(TListItem* Item) { return Item ? StringToUTF8(Item->Caption()) : "nil"; }
  void ListView1Click(TObject*) { Log("click " + Name(List()->Selected())); }
  void ListView1Change(TObject*, TListItem*, TItemChange) {}
  void ListView1SelectItem(TObject*, TListItem* Item, bool Selected) {
    Log(std::string(Selected ? "select " : "unselect ") + Name(Item));
  }
  void ListView1Deletion(TObject*, TListItem* Item) { Log("delete " + Name(Item)); }
  void ListView1ColumnClick(TObject*, TListColumn* Column) { Log("column " + StringToUTF8(Column->Caption())); }
  void ListView1CustomDrawSubItem(TCustomListView*, TListItem*, Integer, TCustomDrawState, bool&) {}
  void TrackBar1Change(TObject*) { Log("track " + Num(Track()->Position())); }
  void StatusBar1DrawPanel(TCustomStatusBar* Bar, TStatusPanel*, const TRect& Rect) {
    Bar->Canvas()->Brush()->SetColor(clRed);
    Bar->Canvas()->FillRect(Rect);
  }
  void UpDown1ChangingEx(TObject*, bool&, int16_t, TUpDownDirection) {}
  void TreeView1Change(TObject*, TTreeNode*) {}
  void TreeView1Expanded(TObject*, TTreeNode*) {}
  void TreeView1Collapsed(TObject*, TTreeNode*) {}
  void Button1Click(TObject*) {
    Log("button");
    List()->DeleteSelected();
  }
  void PopupItemClick(TObject* Sender) { Log("popup " + Num(static_cast<TComponent*>(Sender)->Tag())); }
  void Edit1Change(TObject*) { Log("edit " + StringToUTF8(Edit()->Text())); }
  void FormClose(TObject*, TCloseAction&) { Log("close"); }
};

constexpr TMethodEntry JobListMethods[] = {
    QV_METHOD(TJobListForm, ListView1Click),       QV_METHOD(TJobListForm, ListView1Change),
    QV_METHOD(TJobListForm, ListView1SelectItem),  QV_METHOD(TJobListForm, ListView1Deletion),
    QV_METHOD(TJobListForm, ListView1ColumnClick), QV_METHOD(TJobListForm, ListView1CustomDrawSubItem),
    QV_METHOD(TJobListForm, TrackBar1Change),      QV_METHOD(TJobListForm, StatusBar1DrawPanel),
    QV_METHOD(TJobListForm, UpDown1ChangingEx),    QV_METHOD(TJobListForm, TreeView1Change),
    QV_METHOD(TJobListForm, TreeView1Expanded),    QV_METHOD(TJobListForm, TreeView1Collapsed),
    QV_METHOD(TJobListForm, Button1Click),         QV_METHOD(TJobListForm, PopupItemClick),
    QV_METHOD(TJobListForm, Edit1Change),          QV_METHOD(TJobListForm, FormClose),
};
}  // namespace

QV_CLASS_IMPL_METHODS(TJobListForm, TForm, JobListMethods)

namespace {
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The description with the real edit and button in place of the test
// stand-ins.
bool RealControls(std::string& AText) {
  ReplaceAll(AText, "object Edit1: TTestPanel", "object Edit1: TEdit\n    OnChange = Edit1Change");
  ReplaceAll(AText, "object Button1: TTestButton", "object Button1: TButton");
  ReplaceAll(AText, "  PixelsPerInch = 96", "  OnClose = FormClose\n  PixelsPerInch = 96");
  return true;
}

// Screen points the driving script aims at.
std::string Where(TControl* Control, TPoint p) { return " " + Pt(Control->ClientToScreen(p)); }
TPoint RowPoint(TListView* List, Integer Row) {
  const TRect r = List->Items()->Item(Row)->DisplayRect(drLabel);
  return {r.Left + 6, (r.Top + r.Bottom) / 2};
}

void Show() {
  TJobListForm* form = nullptr;
  Application->CreateForm(form);
  for (const char16_t* n : {u"1", u"2", u"3"}) {
    TListItem* item = form->List()->Items()->Add();
    item->SetCaption(n);
    item->SubItems()->Add(u"Convert");
    item->SubItems()->Add(u"MP4");
    item->SubItems()->Add(String(u"/video/") + n + u".avi");
    item->SubItems()->Add(u"0");
  }
  // the script types only once the control it aims at has the focus
  for (TWinControl* c : {static_cast<TWinControl*>(form->Edit()), static_cast<TWinControl*>(form->Track())})
    c->SetOnEnter([](TObject* Sender) { Log("enter " + StringToUTF8(static_cast<TComponent*>(Sender)->Name())); });
  // once the window is up, where to click
  TTimer* ready = new TTimer(form);
  ready->SetInterval(200);
  ready->SetOnTimer([form, ready](TObject*) {
    ready->SetEnabled(false);
    TTrackBar* track = form->Track();
    RECT thumb{};
    SendMessage(track->Handle(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    TEdit* edit = form->Edit();
    TButton* button = form->Button();
    Log("ready" + Where(form->List(), RowPoint(form->List(), 0)) +
        Where(edit, {edit->ClientWidth() / 2, edit->ClientHeight() / 2}) +
        Where(track, {(thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2}) +
        Where(button, {button->Width() / 2, button->Height() / 2}));
  });
}

}  // namespace

int main(int argc, char** argv) {
  return qvSmoke::Main(argc, argv, TJobListForm::StaticClass(), RealControls, nullptr, Show);
}
