// A program for the popups run on an X server: a form of toolbars (a menu
// bar with a sub-menu, a toolbar with a button with a hint, a combo, a font, a
// colour and a tree-view combo, and the quick-customize mark), a ribbon form
// (an application menu, a button with a screen tip, two tabs, a group that
// collapses, a quick access toolbar too long for its place) and a form with a
// vertical grid whose rows are dragged, all on the display of DISPLAY. It
// logs, one line each:
//
//   ready                          the forms are up
//   at NAME X Y                    a screen point to click or hover
//   shown CLASS CX CY PX PY PICK   a popup came up: its centre, and a point
//                                  of an item to pick in it ("- - -": none);
//                                  a hint window showing a screen tip is
//                                  named CLASS:screentip
//   moved CLASS CX CY              a popup shown moved: its new centre
//   gone CLASS                     it went
//   click CAPTION, pick COMBO TEXT, tab CAPTION, visible CAPTION 0|1,
//   groups shown|hidden, rows TREE what the user's picks did
//
//   x11_popups_smoke_app run LOG

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/NumConv.h"
#include "core/SyncObjs.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/DisplaySupport.h"
#include "platform/Driver.h"
#include "platform/WinUser.h"
#include "ui/barext/hints/zqBarHint.h"
#include "ui/bartexts/zqScreenTip.h"
#include "ui/barext/items/zqBarExtItems.h"
#include "ui/barext/items/zqBarListCombos.h"
#include "ui/barext/items/zqBarTreeViewCombo.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/controlbase/cxControlsDragImages.h"
#include "ui/ribbon/skins/zqRibbonSkinsUnit.h"
#include "ui/ribbon/zqBarApplicationMenu.h"
#include "ui/ribbon/zqBarApplicationMenuUnit.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonAccessibility.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"
#include "ui/ribbon/zqRibbonGroupBar.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridControl.h"
#include "ui/vgrid/cxVGridRows.h"
#include "ui/vgrid/cxVGridViewInfo.h"
#include "tests/x11/SmokeAppLib.h"

namespace {
using namespace qvSmoke;

std::string Plain(const String& ACaption) {
  std::string s;
  for (char c : StringToUTF8(ACaption))
    if (c != '&' && c != ' ') s += c;
  return s;
}

class TPopupsSmokeRibbon : public TzqCustomRibbon {
  QV_CLASS(TPopupsSmokeRibbon, TzqCustomRibbon)
 public:
  explicit TPopupsSmokeRibbon(TComponent* AOwner) : TzqCustomRibbon(AOwner, StaticClass()) {}
};
}  // namespace

QV_CLASS_IMPL(TPopupsSmokeRibbon, TzqCustomRibbon)

namespace {

TzqBarManager* gBarsManager = nullptr;
TzqBar* gTools = nullptr;
TPopupsSmokeRibbon* gRibbon = nullptr;
TzqBarLargeButton* gTipped = nullptr;
TcxVerticalGrid* gGrid = nullptr;

// "Beta,Gamma(Alpha)": the grid's rows in order.
String TreeText(TcxCustomRow* AParent) {
  String text;
  for (Integer i = 0; i < AParent->Count(); ++i) {
    TcxCustomRow* row = AParent->GetRow(i);
    if (i > 0) text += u",";
    if (auto* p = dynamic_cast<TcxCaptionRowProperties*>(row->PropertiesObject())) text += p->Caption();
    if (row->Count() > 0) text += u"(" + TreeText(row) + u")";
  }
  return text;
}

TzqBarButton* Button(TzqBarManager* AManager, const char16_t* ACaption) {
  auto* b = static_cast<TzqBarButton*>(AManager->AddItem(TzqBarButton::StaticClass()));
  b->SetCaption(ACaption);
  b->SetOnClick([b](TObject*) { Log("click " + Plain(b->Caption())); });
  return b;
}

// The first item of a bar window (or of one inside the window) that a click
// picks: its screen point and caption.
bool PickInBar(HWND AWnd, std::string& APick) {
  auto* bar = dynamic_cast<TCustomzqBarControl*>(FindControl(AWnd));
  if (!bar || !bar->ItemLinks()) return false;
  TzqBarItemLinks* links = bar->ItemLinks();
  for (Integer i = 0; i < links->Count(); ++i) {
    TzqBarItemLink* link = links->Items(i);
    const TRect r = link->ItemRect();
    if (!link->Item() || !link->Item()->Enabled() || r.Width() <= 0 || link->Caption().empty()) continue;
    APick = Pt(ScreenMid(AWnd, r)) + " " + Plain(link->Caption());
    return true;
  }
  return false;
}

BOOL PickInChild(HWND AWnd, LPARAM AResult) { return !PickInBar(AWnd, *reinterpret_cast<std::string*>(AResult)); }

std::string PickIn(HWND AWnd) {
  std::string pick;
  if (PickInBar(AWnd, pick)) return pick;
  TControl* control = FindControl(AWnd);
  // a key tip is picked by typing it
  if (auto* tip = dynamic_cast<TzqRibbonKeyTipWindow*>(control)) return "- - " + Plain(tip->Text());
  if (auto* list = dynamic_cast<TCustomListBox*>(control); list && list->Items()->Count() > 2) {
    // an entry other than the one chosen now, so that picking it is a change
    const Integer i = list->ItemIndex() == 1 ? 2 : 1;
    RECT r{};
    SendMessage(AWnd, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    return Pt(ScreenMid(AWnd, TRect{r.Left, r.Top, r.Right, r.Bottom})) + " " + Plain(list->Items()->Strings(i));
  }
  if (auto* tree = dynamic_cast<TCustomTreeView*>(control); tree && tree->Items()->Count() > 1) {
    TTreeNode* node = tree->Items()->Item(1);
    return Pt(ScreenMid(AWnd, node->DisplayRect(true))) + " " + Plain(node->Text());
  }
  EnumChildWindows(AWnd, PickInChild, reinterpret_cast<LPARAM>(&pick));
  return pick.empty() ? "- - -" : pick;
}

std::string ClassOf(HWND AWnd) {
  TControl* c = FindControl(AWnd);
  if (auto* hint = dynamic_cast<TzqBarHintWindow*>(c); hint && hint->IsScreenTipWindow())
    return StringToUTF8(c->ClassName()) + ":screentip";
  if (c) return StringToUTF8(c->ClassName());
  char16_t name[64] = {};
  GetClassName(AWnd, name, 64);
  return StringToUTF8(name);
}

// The popups the program shows now, as they come and go, with where they are.
struct TShownPopup {
  std::string Name;
  TRect Bounds;
};
std::map<HWND, TShownPopup> gShown;

BOOL NotePopup(HWND AWnd, LPARAM ANow) {
  if (IsWindowVisible(AWnd) && qvWm::IsPopupSurface(AWnd)) reinterpret_cast<std::set<HWND>*>(ANow)->insert(AWnd);
  return TRUE;
}

void WatchPopups() {
  std::set<HWND> now;
  EnumThreadWindows(GetCurrentThreadId(), NotePopup, reinterpret_cast<LPARAM>(&now));
  for (auto it = gShown.begin(); it != gShown.end();) {
    if (now.count(it->first)) {
      const TRect r = WindowBounds(it->first);
      if (r != it->second.Bounds) {
        it->second.Bounds = r;
        Log("moved " + it->second.Name + " " + Pt(Mid(r)));
      }
      ++it;
      continue;
    }
    LogGone(it->second.Name);
    it = gShown.erase(it);
  }
  // key tips after the popup they stand on, when both came in one tick, and
  // in reading order, so that the first is the top left one
  std::vector<HWND> fresh;
  for (HWND w : now)
    if (!gShown.count(w)) fresh.push_back(w);
  auto isTip = [](HWND w) { return dynamic_cast<TzqRibbonKeyTipWindow*>(FindControl(w)) != nullptr; };
  std::stable_sort(fresh.begin(), fresh.end(), [&](HWND a, HWND b) {
    if (isTip(a) != isTip(b)) return isTip(b);
    const TRect ra = WindowBounds(a), rb = WindowBounds(b);
    return isTip(a) && (ra.Top != rb.Top ? ra.Top < rb.Top : ra.Left < rb.Left);
  });
  for (HWND w : fresh) {
    const std::string name = ClassOf(w);
    gShown[w] = TShownPopup{name, WindowBounds(w)};
    LogShown(name, w, PickIn(w));
  }
}

// The toolbar's links shown or hidden through the quick-customize menu.
void WatchLinks() {
  static std::map<TzqBarItemLink*, bool> seen;
  TzqBarItemLinks* links = gTools->ItemLinks();
  for (Integer i = 0; i < links->Count(); ++i) {
    TzqBarItemLink* link = links->Items(i);
    auto it = seen.find(link);
    if (it != seen.end() && it->second != link->Visible())
      Log("visible " + Plain(link->Caption()) + (link->Visible() ? " 1" : " 0"));
    seen[link] = link->Visible();
  }
  static bool groups = true;
  if (groups != gRibbon->ShowTabGroups()) {
    groups = gRibbon->ShowTabGroups();
    Log(groups ? "groups shown" : "groups hidden");
  }
  static String rows;
  if (rows != TreeText(gGrid->RootRow())) {
    rows = TreeText(gGrid->RootRow());
    Log("rows " + Plain(rows));
  }
}

TForm* BarsForm() {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Popups Bars");
  form->SetBounds(20, 20, 760, 240);
  form->SetOnClose([](TObject*, TCloseAction&) { Log("close"); });
  gBarsManager = new TzqBarManager(form);
  TzqBarManager* m = gBarsManager;
  m->SetShowHint(true);
  // a style whose toolbars show the quick-customize mark
  m->SetStyle(bmsOffice11);
  TzqBar* menu = m->Bars()->Add();
  menu->SetCaption(u"Menu");
  menu->SetDockingStyle(dsTop);
  menu->SetRow(0);
  menu->SetIsMainMenu(true);
  auto* file = static_cast<TzqBarSubItem*>(m->AddItem(TzqBarSubItem::StaticClass()));
  file->SetCaption(u"&File");
  auto* recent = static_cast<TzqBarSubItem*>(m->AddItem(TzqBarSubItem::StaticClass()));
  recent->SetCaption(u"&Recent");
  recent->ItemLinks()->Add(Button(m, u"First"));
  recent->ItemLinks()->Add(Button(m, u"Second"));
  file->ItemLinks()->Add(recent);
  file->ItemLinks()->Add(Button(m, u"New"));
  file->ItemLinks()->Add(Button(m, u"Open"));
  menu->ItemLinks()->Add(file);
  menu->SetVisible(true);

  gTools = m->Bars()->Add();
  gTools->SetCaption(u"Tools");
  gTools->SetDockingStyle(dsTop);
  gTools->SetRow(1);
  gTools->SetAllowQuickCustomizing(true);
  TzqBarButton* convert = Button(m, u"Convert");
  convert->SetHint(u"Convert|Converts the files in the list");
  gTools->ItemLinks()->Add(convert);
  auto* combo = static_cast<TzqBarCombo*>(m->AddItem(TzqBarCombo::StaticClass()));
  combo->SetWidth(100);
  for (const char16_t* s : {u"Small", u"Medium", u"Large"}) combo->Items()->Add(s);
  combo->SetOnChange([combo](TObject*) { Log("pick combo " + Plain(combo->Text())); });
  auto* fonts = static_cast<TzqBarFontNameCombo*>(m->AddItem(TzqBarFontNameCombo::StaticClass()));
  fonts->SetWidth(120);
  fonts->SetOnChange([fonts](TObject*) { Log("pick font " + Plain(fonts->Text())); });
  auto* colours = static_cast<TzqBarColorCombo*>(m->AddItem(TzqBarColorCombo::StaticClass()));
  colours->SetWidth(110);
  colours->SetOnChange([colours](TObject*) { Log("pick colour " + std::to_string(colours->Color())); });
  auto* tree = static_cast<TzqBarTreeViewCombo*>(m->AddItem(TzqBarTreeViewCombo::StaticClass()));
  tree->SetWidth(100);
  tree->SetChooseByDblClick(false);
  for (const char16_t* s : {u"Red", u"Green", u"Blue"}) tree->Items()->Add(nullptr, s);
  tree->SetOnChange([tree](TObject*) { Log("pick tree " + Plain(tree->Text())); });
  for (TzqBarItem* item : std::initializer_list<TzqBarItem*>{combo, fonts, colours, tree})
    gTools->ItemLinks()->Add(item);
  gTools->SetVisible(true);
  return form;
}

TForm* RibbonForm() {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Popups Ribbon");
  form->SetBounds(20, 330, 300, 300);
  auto* m = new TzqBarManager(form);
  gRibbon = new TPopupsSmokeRibbon(form);
  gRibbon->SetParent(form);
  gRibbon->SetBarManager(m);
  // the application button in the tab row, not in a frame the ribbon draws
  gRibbon->SetStyle(rs2010);
  gRibbon->SetColorSchemeName(u"Blue");
  auto* menu = new TzqBarApplicationMenu(form);
  for (const char16_t* c : {u"Save", u"Print"}) menu->ItemLinks()->Add(Button(m, c));
  gRibbon->ApplicationButton()->SetMenu(menu);
  // on a plain form the application button shows beside a quick access
  // toolbar; more buttons than it has room for, so that its mark drops the
  // rest down
  TzqBar* qat = m->Bars()->Add();
  qat->SetName(u"QuickAccess");
  for (Integer i = 1; i <= 14; ++i) qat->ItemLinks()->Add(Button(m, (u"Undo" + IntToStr(i)).c_str()));
  qat->SetVisible(true);
  gRibbon->QuickAccessToolbar()->SetToolbar(qat);
  gRibbon->ApplicationButton()->SetKeyTip(u"F");
  Integer n = 0;
  for (const char16_t* caption : {u"Home", u"View"}) {
    TzqRibbonTab* tab = gRibbon->Tabs()->Add();
    tab->SetCaption(caption);
    tab->SetKeyTip(String(1, caption[0]));
    // enough large buttons that the last group collapses on the narrow form
    for (const char16_t* group : {u"Clip", u"Edit", u"More", u"Wide"}) {
      TzqBar* bar = m->Bars()->Add();
      bar->SetName(String(u"Group") + char16_t(u'A' + n++));
      bar->SetCaption(group);
      bar->SetKeyTip(String(1, group[0]) == u"W" ? u"W" : u"");
      for (const char16_t* button : {u"One", u"Two", u"Three", u"Four", u"Five", u"Six"}) {
        auto* item = static_cast<TzqBarLargeButton*>(m->AddItem(TzqBarLargeButton::StaticClass()));
        item->SetCaption(String(group) + u" " + button);
        item->SetOnClick([item](TObject*) { Log("click " + Plain(item->Caption())); });
        bar->ItemLinks()->Add(item);
        if (!gTipped) gTipped = item;
      }
      bar->SetVisible(true);
      tab->AddToolBar(bar);
    }
  }
  // the first button of the first group tells more than its caption
  auto* tips = new TzqScreenTipRepository(form);
  tips->SetShowDescription(true);
  auto* tip = new TzqBarScreenTip(form);
  tip->SetCollection(tips->Items());
  tip->Header()->SetText(u"Paste a clip");
  tip->Description()->SetText(u"Adds the clip on the clipboard to the list of jobs.");
  gTipped->SetScreenTip(tip);
  gRibbon->OnTabChanged = [](TzqCustomRibbon* ARibbon) {
    Log("tab " + StringToUTF8(ARibbon->ActiveTab() ? ARibbon->ActiveTab()->Caption() : String()));
  };
  return form;
}

TForm* GridForm() {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Popups Grid");
  form->SetBounds(360, 330, 320, 220);
  gGrid = new TcxVerticalGrid(form);
  gGrid->SetParent(form);
  gGrid->SetAlign(alClient);
  gGrid->SetDragMode(dmAutomatic);
  for (const char16_t* caption : {u"Alpha", u"Beta", u"Gamma", u"Delta"}) {
    auto* row = static_cast<TcxEditorRow*>(gGrid->AddChild(nullptr, TcxEditorRow::StaticClass()));
    row->Properties()->SetCaption(caption);
    row->Properties()->SetEditPropertiesClassName(u"TcxTextEditProperties");
  }
  return form;
}

// Where the user clicks or hovers, once the forms are laid out.
void LogPlaces() {
  TzqBarControl* tools = gTools->BarControl();
  TzqBarItemLinks* links = gTools->ItemLinks();
  const char* names[] = {"convert", "combo", "font", "colour", "tree"};
  for (Integer i = 0; i < links->Count() && i < 5; ++i) {
    const TRect r = links->Items(i)->ItemRect();
    Log(std::string("at ") + names[i] + " " + Pt(ScreenMid(tools, r)));
    if (i > 0) {
      Log(std::string("at ") + names[i] + "-arrow " +
          Pt(tools->ClientToScreen(TPoint{r.Right - 6, (r.Top + r.Bottom) / 2})));
      Log(std::string("at ") + names[i] + "-text " +
          Pt(tools->ClientToScreen(TPoint{r.Left + 40, (r.Top + r.Bottom) / 2})));
    }
  }
  Log("at mark " + Pt(Mid(tools->MarkScreenRect())));
  TzqBarItemLinks* menu = gBarsManager->Bars()->Items(0)->ItemLinks();
  Log("at menu-File " + Pt(ScreenMid(gBarsManager->Bars()->Items(0)->BarControl(), menu->Items(0)->ItemRect())));
  TzqBarItemLink* tipped = gTipped->GetLinks(0);
  if (auto* bar = dynamic_cast<TControl*>(tipped->BarControl()))
    Log("at screentip " + Pt(ScreenMid(bar, tipped->ItemRect())));
  auto* grid = static_cast<TcxvgCustomViewInfo*>(gGrid->ViewInfo());
  for (Integer i = 0; i < gGrid->RootRow()->Count(); ++i) {
    TcxCustomRow* row = gGrid->RootRow()->GetRow(i);
    const TRect r = grid->GetRowViewInfo(row)->HeaderInfo()->CaptionsInfo()[0]->CaptionRect;
    Log("at row-" + Plain(static_cast<TcxCaptionRowProperties*>(row->PropertiesObject())->Caption()) + " " +
        Pt(gGrid->ClientToScreen(TPoint{r.Left + 8, (r.Top + r.Bottom) / 2})));
  }
  // the rows of the quick access toolbar's dock below its toolbar: the
  // ribbon's band must show there, not unpainted pixels
  if (TWinControl* dock = gRibbon->QuickAccessToolbar()->DockControl()) {
    auto* bar = dynamic_cast<TWinControl*>(gRibbon->QuickAccessToolbar()->Toolbar()->BarControl());
    if (bar && bar->HandleAllocated() && dock->HandleAllocated()) {
      const TPoint from = dock->ClientToScreen(TPoint{0, bar->Top() + bar->Height()});
      const TPoint to = dock->ClientToScreen(TPoint{dock->ClientWidth(), dock->ClientHeight()});
      if (to.Y > from.Y) Log("at qat-band " + Pt(from) + " " + Pt(to));
    }
  }
  const TRect app = gRibbon->ViewInfo()->ApplicationButtonViewInfo()->ClientBounds();
  Log("at appbutton " + Pt(ScreenMid(gRibbon, app)));
  for (Integer i = 0; i < gRibbon->ViewInfo()->TabsViewInfo()->Count(); ++i) {
    auto* tab = static_cast<TzqRibbonTabViewInfo*>(gRibbon->ViewInfo()->TabsViewInfo()->Item(i));
    Log("at tab-" + StringToUTF8(tab->Tab()->Caption()) + " " + Pt(ScreenMid(gRibbon, tab->Bounds())));
  }
  TzqRibbonTab* home = gRibbon->Tabs()->Items(0);
  for (Integer i = 0; i < home->Groups()->Count(); ++i) {
    TzqBar* bar = home->Groups()->Items(i)->ToolBar();
    auto* window = dynamic_cast<TzqRibbonGroupBarControl*>(bar ? bar->BarControl() : nullptr);
    if (!window || !window->HandleAllocated()) continue;
    Log("at group-" + StringToUTF8(bar->Caption()) + (window->Collapsed() ? "-collapsed " : " ") +
        Pt(Mid(WindowBounds(window->Handle()))));
  }
}

void RegisterUnits() {
  zqBar::RegisterUnit();
  // the bars' own hint window, which shows screen tips, as the program has it
  zqBarHint::RegisterUnit();
  zqBarExtItems::RegisterUnit();
  zqRibbon::RegisterUnit();
  zqRibbonSkins::RegisterUnit();
  zqBarApplicationMenu::RegisterUnit();
  cxVGrid::RegisterUnit();
}

void Show() {
  TForm* bars = BarsForm();
  TForm* ribbon = RibbonForm();
  TForm* grid = GridForm();
  bars->Show();
  ribbon->Show();
  grid->Show();
  TTimer* ready = new TTimer(bars);
  ready->SetInterval(300);
  ready->SetOnTimer([ready](TObject*) {
    ready->SetEnabled(false);
    LogPlaces();
    Log("ready");
  });
  TTimer* watch = new TTimer(bars);
  watch->SetInterval(20);
  watch->SetOnTimer([](TObject*) {
    WatchPopups();
    WatchLinks();
  });
}

}  // namespace

int main(int argc, char** argv) { return qvSmoke::Main(argc, argv, RegisterUnits, Show); }
