// Routines the ribbon's classes share: owner checks, moving toolbars in and
// out of the ribbon's docks, finding a ribbon, monitor work areas.
#include "core/Format.h"
#include "core/ScopeGuard.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/foundation/zqHooks.h"
#include "ui/ribbon/zqRibbonController.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonAccessibility.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"
#include "ui/ribbon/zqRibbonQuickAccessGroupButton.h"
#include "ui/ribbon/zqRibbonQuickAccessPopup.h"
#include "ui/ribbon/zqRibbonDesignSelection.h"
#include "ui/ribbon/zqRibbonGroupBar.h"
#include "framework/Graphics.h"
#include "platform/WinTheme.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace zqRibbon {

namespace {
// Each bit tells the theme call to read one part of DTTOPTS; a field filled in without its bit is
// ignored, so flag and field are set together below.
constexpr DWORD kDttTextColor = 0x1, kDttGlowSize = 0x800, kDttComposited = 0x2000;
}  // namespace

// Text is drawn into a 32-bit memory bitmap and the result is copied back to DC. The last copy
// overwrites the whole of R, so a caller that wants the pixels already in DC behind the text must
// pass ACopyBackground. An empty or inverted R draws nothing.
void DrawTextOnGlass(HDC DC, const String& AText, TFont* AFont, const TRect& R, TColor AColor, DWORD ADTFlags,
                     Integer AGlowSize, bool ACopyBackground) {
  const int width = R.Width(), height = R.Height();
  if (width <= 0 || height <= 0) return;
  HDC memDC = CreateCompatibleDC(DC);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFO);
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, with row 0 at the top, which composited theme
  // text needs.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(DC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(memDC, dib);
  // The old bitmap goes back in first, because GDI does not delete a bitmap that is still selected
  // into a device context.
  auto release = ScopeExit([&] {
    SelectObject(memDC, oldBitmap);
    DeleteObject(dib);
    DeleteDC(memDC);
  });
  if (ACopyBackground) BitBlt(memDC, 0, 0, width, height, DC, R.Left, R.Top, SRCCOPY);
  HGDIOBJ oldFont = SelectObject(memDC, AFont->Handle());
  DTTOPTS options{};
  options.dwSize = sizeof(options);
  options.dwFlags = kDttComposited | kDttTextColor;
  options.crText = ColorToRGB(AColor);
  if (AGlowSize > 0) {
    options.dwFlags |= kDttGlowSize;
    options.iGlowSize = AGlowSize;
  }
  // The text rectangle is in the bitmap's own coordinates: an R of (10, 5, 110, 25) becomes (0, 0,
  // 100, 20) here.
  RECT r{0, 0, width, height};
  zqUxTheme::CallDrawThemeTextEx(zqThemeManager::GetThemeHandle(totWindow), memDC, 0, 0, AText, Integer(AText.size()),
                                 ADTFlags, &r, &options);
  SelectObject(memDC, oldFont);
  BitBlt(DC, R.Left, R.Top, width, height, memDC, 0, 0, SRCCOPY);
}

bool HasComponentOfClass(TComponent* AParent, TClass AClass) {
  return cxControls::FindComponentOfClass(AParent, AClass) != nullptr;
}

// Throws unless GDI+ is ready, the owner is a form and that form has no component of AClass yet.
// AOwner is a reference, so a caller passing null gets the application's main form back in it.
// Call it before the new component joins its owner, or the last check would find that component
// itself.
void CheckOwnerForm(TComponent*& AOwner, TClass AClass) {
  const String name = AClass->ClassName();
  if (!zqGDIPlusAPI::EnsureGdiPlus(false))
    throw EzqException(Format(ResolveResourceString(&zqSBAR_GDIPLUSNEEDED), {name}));
  if (AOwner == nullptr && Application) AOwner = Application->MainForm();
  if (dynamic_cast<TCustomForm*>(AOwner) == nullptr)
    throw EzqException(Format(ResolveResourceString(&zqSBAR_RIBBONBADOWNER), {name}));
  if (HasComponentOfClass(AOwner, AClass))
    throw EzqException(Format(ResolveResourceString(&zqSBAR_RIBBONMORETHANONE), {name}));
}

void FillRectAndExcludeClip(HDC DC, const TRect& R, TColor AColor, bool AExclude) {
  zqOffice11::PaintSolidRect(DC, R, AColor);
  // Later painting through the same DC then leaves the filled area alone.
  if (AExclude) ExcludeClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
}

// Without a window, the monitor under the mouse cursor is taken. If no monitor information can be
// had, R becomes the whole desktop rectangle.
void GetMonitorWorkArea(HWND AWnd, TRect& R) {
  HMONITOR monitor;
  if (AWnd) {
    monitor = MonitorFromWindow(AWnd, MONITOR_DEFAULTTONEAREST);
  } else {
    POINT p{};
    GetCursorPos(&p);
    monitor = MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST);
  }
  MONITORINFO info{};
  // The size must be set before the call, which uses it to tell which structure it was given.
  info.cbSize = sizeof(info);
  if (monitor && GetMonitorInfo(monitor, &info)) {
    R = info.rcWork;
    return;
  }
  R = Screen->DesktopRect();
}

void MoveBarToDockControl(TzqBar* ABar, TzqDockControl* ADockControl) {
  if (ABar == nullptr || ABar->DockControl() == ADockControl) return;
  // While the bar is loading its visibility is left alone; otherwise it is hidden for the move and
  // the guard puts the old value back, even if the move throws.
  const bool loading = ABar->ComponentState().Contains(csLoading);
  const bool visible = ABar->Visible();
  if (!loading) ABar->SetVisible(false);
  auto restore = ScopeExit([&] {
    if (!loading) ABar->SetVisible(visible);
  });
  ABar->SetDockControl(ADockControl);
}

// Clears the current dock as well as the remembered docked one, so that neither still points to a
// dock control its owner may free next. A bar already being destroyed is not touched.
void UndockBar(TzqBar* ABar) {
  if (ABar == nullptr || ABar->ComponentState().Contains(csDestroying)) return;
  const bool visible = ABar->Visible();
  ABar->SetVisible(false);
  auto restore = ScopeExit([&] { ABar->SetVisible(visible); });
  ABar->SetDockControl(nullptr);
  ABar->SetDockedDockControl(nullptr);
  ABar->SetDockedDockingStyle(dsNone);
  ABar->SetDockingStyle(dsNone);
}

TCustomForm* GetOwnerForm(TComponent* AComponent) {
  // The search starts at the component itself, so a form yields itself, and it climbs through
  // owners, so a component owned by a frame still reaches the form.
  for (TComponent* c = AComponent; c; c = c->Owner())
    if (auto* form = dynamic_cast<TCustomForm*>(c)) return form;
  return nullptr;
}

namespace {
TzqCustomRibbon* FirstRibbonOf(TComponent* AOwner) {
  return AOwner
             ? dynamic_cast<TzqCustomRibbon*>(cxControls::FindComponentOfClass(AOwner, TzqCustomRibbon::StaticClass()))
             : nullptr;
}
}  // namespace

TzqCustomRibbon* FindRibbonOfComponent(TComponent* AComponent) { return FirstRibbonOf(GetOwnerForm(AComponent)); }

TzqCustomRibbon* FindRibbonOfWindow(HWND AWnd) {
  // A null window, or one that belongs to no framework control, falls through as null and ends in
  // a null result.
  TWinControl* control = AWnd ? zqBar::FrameworkControlAtWindow(AWnd) : nullptr;
  TCustomForm* form = control ? zqBar::FindFormOfControl(control, fkMaster) : nullptr;
  return FirstRibbonOf(form);
}

void RegisterUnit() {
  // The minimized ribbon's popup closes on clicks through the popups' hooks.
  cxContainer::RegisterUnit();
  zqBarDesignController::RegisterUnit();
  // The wheel hook goes before the shared hooks end.
  zqHooks::RegisterUnit();
  ::RegisterUnit(
      u"zqRibbon",
      [] {
        // Lets a form being read create its tabs by class name.
        RegisterClass(TzqRibbonTab::StaticClass());
        zqRibbonQuickAccessPopup::RegisterItemControls();
        zqRibbonQuickAccessGroupButton::RegisterItem();
        zqRibbonDesignSelection::RegisterDesignHelpers();
        // Alt on a form with a ribbon starts at the ribbon.
        zqBar::RootAccessibilityProvider = GetRibbonRootAccessibilityHelper;
      },
      [] {
        // Cleared only if it is still the ribbon's function, so a provider installed later by
        // other code stays in place.
        if (zqBar::RootAccessibilityProvider == GetRibbonRootAccessibilityHelper)
          zqBar::RootAccessibilityProvider = nullptr;
        zqRibbonDesignSelection::UnregisterDesignHelpers();
        zqBar::UnregisterBarItemClass(TzqRibbonQuickAccessGroupButton::StaticClass());
        zqRibbonQuickAccessPopup::UnregisterItemControls();
        UnRegisterClass(TzqRibbonTab::StaticClass());
        zqRibbonController::RemoveMouseWheelHook();
      });
}

}  // namespace zqRibbon
