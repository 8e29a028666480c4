// The bar unit's start-up: it registers the classes that forms name, the
// item controls and the painters, binds the layered-window entry points and
// loads the bars' cursors, over the registries of zqBarServices.cpp.
#include "ui/bars/zqBarUnit.h"

#include "core/DynLib.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/WinImage.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarDrag.h"
#include "ui/bars/zqBarFlatPainter.h"
#include "ui/bars/zqBarHints.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarMerge.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarOffice11Painter.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarQuickCustomize.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarStandardPainter.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/bars/zqBarXPPainter.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bartexts/zqScreenTip.h"
#include "ui/foundation/zqFading.h"
#include "ui/foundation/zqHooks.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"

namespace zqBar {

namespace {

// One table, so that customization lists offer the classes in this order.
void RegisterStartUpItemClasses() {
  const struct {
    TClass Item, Control;
    bool Shown;
  } classes[] = {
      {TzqBarButton::StaticClass(), TzqBarButtonControl::StaticClass(), true},
      {TzqBarLargeButton::StaticClass(), TzqBarLargeButtonControl::StaticClass(), true},
      {TzqBarEdit::StaticClass(), TzqBarEditControl::StaticClass(), true},
      {TCustomzqBarCombo::StaticClass(), TCustomzqBarComboControl::StaticClass(), true},
      {TzqBarCombo::StaticClass(), TzqBarComboControl::StaticClass(), true},
      {TzqBarSubItem::StaticClass(), TzqBarSubItemControl::StaticClass(), true},
      {TzqBarListItem::StaticClass(), TzqBarContainerItemControl::StaticClass(), true},
      {TzqBarContainerItem::StaticClass(), TzqBarContainerItemControl::StaticClass(), true},
      {TzqBarLabel::StaticClass(), TzqBarCustomStaticControl::StaticClass(), false},
      {TzqBarSeparator::StaticClass(), TzqBarSeparatorControl::StaticClass(), true},
      {TzqBarQuickCustExtButton::StaticClass(), TzqBarQuickCustExtButtonControl::StaticClass(), false},
      {TzqBarQuickCustItem::StaticClass(), TzqBarQuickCustItemControl::StaticClass(), false},
      {TzqBarQuickAccessItem::StaticClass(), TzqBarSubItemControl::StaticClass(), false},
      {TSystemMenuSubItem::StaticClass(), TSystemMenuSubItemControl::StaticClass(), false},
  };
  for (const auto& c : classes) RegisterBarItemClass(c.Item, c.Control, c.Shown);
}

void InitSoundOnStart(const TUnitProc& APrevious) {
  if (APrevious) APrevious();
  StopMenuSound();
}

void Initialize() {
  // The manager too, so that form descriptions create it by name.
  RegisterClasses({TzqBar::StaticClass(), TzqBarGroup::StaticClass(), TzqBarScreenTip::StaticClass(),
                   TzqBarManager::StaticClass(), TzqBarDockControl::StaticClass()});
  // The item classes that forms name; each joins the item-class table when
  // its control class exists.
  RegisterClasses({TzqBarButton::StaticClass(), TzqBarLargeButton::StaticClass(), TzqBarLabel::StaticClass(),
                   TzqBarSeparator::StaticClass(), TzqBarPopupMenu::StaticClass()});
  if (HMODULE user32 = LoadLibrary(u"user32.dll")) {
    UpdateLayeredWindowProc = reinterpret_cast<TUpdateLayeredWindow>(GetProcAddress(user32, "UpdateLayeredWindow"));
    AnimateWindowProc = reinterpret_cast<TAnimateWindow>(GetProcAddress(user32, "AnimateWindow"));
    SetLayeredWindowAttributesProc =
        reinterpret_cast<TSetLayeredWindowAttributes>(GetProcAddress(user32, "SetLayeredWindowAttributes"));
  }
  StartServices();
  StartNavigationController();
  RegisterStartUpItemClasses();
  zqBarWindowItems::RegisterItems();
  // The bar-control editors and design helpers live with the design controller,
  // whose unit registers them with it as it starts.
  zqBarDrag::RegisterDrag();
  RegisterPainterClass(
      bmsStandard, TzqBarStandardPainter::StaticClass(),
      [](TcxCustomLookAndFeelPainter* ASkin) -> TzqBarPainter* { return new TzqBarStandardPainter(ASkin); });
  RegisterPainterClass(
      bmsEnhanced, TzqBarEnhancedPainter::StaticClass(),
      [](TcxCustomLookAndFeelPainter* ASkin) -> TzqBarPainter* { return new TzqBarEnhancedPainter(ASkin); });
  RegisterPainterClass(
      bmsFlat, TzqBarFlatPainter::StaticClass(),
      [](TcxCustomLookAndFeelPainter* ASkin) -> TzqBarPainter* { return new TzqBarFlatPainter(ASkin); });
  RegisterPainterClass(
      bmsOffice11, TzqBarOffice11Painter::StaticClass(),
      [](TcxCustomLookAndFeelPainter* ASkin) -> TzqBarPainter* { return new TzqBarOffice11Painter(ASkin); });
  RegisterPainterClass(bmsXP, TzqBarXPPainter::StaticClass(),
                       [](TcxCustomLookAndFeelPainter* ASkin) -> TzqBarPainter* { return new TzqBarXPPainter(ASkin); });
  // Until a skin painter unit fills it, the skin style paints in the standard look.
  SetSkinPainterClass(TzqBarStandardPainter::StaticClass(), [](TcxCustomLookAndFeelPainter* ASkin) -> TzqBarPainter* {
    return new TzqBarStandardPainter(ASkin);
  });
  static const struct {
    TCursor Id;
    const char16_t* Name;
  } Cursors[] = {{1041, u"ZQBARDRAGCURSOR"},
                 {1042, u"ZQBARDRAGCOPYCURSOR"},
                 {1043, u"ZQBARDRAGNODROPCURSOR"},
                 {1044, u"ZQBAREDITSIZINGCURSOR"}};
  if (Screen)
    for (const auto& c : Cursors)
      Screen->SetCursors(c.Id, static_cast<HCURSOR>(LoadImageW(HInstance, c.Name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE)));
  if (!IsLibrary) {
    TUnitProc previous = InitProc;
    InitProc = [previous] { InitSoundOnStart(previous); };
  }
}

void Finalize() {
  BeginFinalization();
  FreeNavigationController();
  for (TzqBarManagerStyle style : {bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11, bmsSkin})
    RegisterPainterClass(style, nullptr, nullptr);
  // The shared flat painter goes after the design controller, whose popups
  // may still draw through it: asked for again, it would be made anew and leak.
  StopServices();
  FreeSharedFlatPainter();
  zqBarHints::ReleaseHintWindow();
  zqBarWindowItems::UnregisterItems();
  zqBarDrag::UnregisterDrag();
  for (TClass c : {TzqBarButton::StaticClass(), TzqBarLargeButton::StaticClass(), TzqBarLabel::StaticClass(),
                   TzqBarSeparator::StaticClass(), TzqBar::StaticClass(), TzqBarDockControl::StaticClass(),
                   TzqBarScreenTip::StaticClass(), TzqBarPopupMenu::StaticClass()})
    UnRegisterClass(c);
  UnRegisterClass(TzqBarManager::StaticClass());
  UnRegisterClass(TzqBarGroup::StaticClass());
  UpdateLayeredWindowProc = nullptr;
  AnimateWindowProc = nullptr;
  SetLayeredWindowAttributesProc = nullptr;
}

}  // namespace

void RegisterUnit() {
  // The bars track the mouse on its timers: they end with the bars, never before.
  cxControls::RegisterUnit();
  zqHooks::RegisterUnit();
  zqOffice11::RegisterUnit();
  cxLookAndFeels::RegisterUnit();
  zqBarStrs::RegisterUnit();
  zqScreenTip::RegisterUnit();
  zqFading::RegisterUnit();
  ::RegisterUnit(u"zqBar", &Initialize, &Finalize);
}

}  // namespace zqBar
