// The ribbon's side of its form's caption and frame: switching non-client
// drawing, the caption height, the answers to the caption helper, the frame
// co-painters (ribbon status bars), the caption and document name, Ctrl+F1
// and the MDI frame's caption.
#include <algorithm>

#include "core/ScopeGuard.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarManager.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/form/zqRibbonForm.h"
#include "ui/ribbon/form/zqRibbonFormCaptionHelper.h"
#include "ui/ribbon/zqRibbonBarPainter.h"
#include "ui/ribbon/zqRibbonController.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonController.h"
#include "ui/skins/cxDWMApi.h"

using namespace zqRibbonFormCaptionHelper;

namespace zqRibbonFormFrame {
// Zero and inverted extents both count as empty, so {5, 0, 5, 10} is empty although it has a
// height.
bool IsEmptyRect(const TRect& R) { return R.Left >= R.Right || R.Top >= R.Bottom; }

// An empty rectangle gives null rather than a region with no area, which matches the painter
// interface, where 0 means no region. A region that is returned belongs to the caller.
HRGN RegionOf(const TRect& R) { return IsEmptyRect(R) ? nullptr : CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom); }
}  // namespace zqRibbonFormFrame

// What the ribbon's layout and painter read of the form's caption, from the
// ribbon form and the caption helper.
class TzqRibbonFormCaptionFacts : public IzqRibbonFormCaptionInfo {
 public:
  // Only the ribbon is stored. The helper is fetched from it on each call, because
  // SetSupportNonClientDrawing creates and destroys helpers during this object's life.
  explicit TzqRibbonFormCaptionFacts(TzqCustomRibbon* ARibbon) : FRibbon(ARibbon) {}
  // A hidden ribbon leaves the form its own caption.
  bool IsNonClientDrawingOn() override {
    TzqRibbonHostForm* form = FRibbon->GetRibbonForm();
    // Having a helper is not enough: the form must hold the same one. Between the creation of a
    // helper and RefreshFormBinding the two differ, and the answer is still false.
    return FRibbon->SupportNonClientDrawing() && Helper() != nullptr && form &&
           form->RibbonCaptionHelper() == Helper() && FRibbon->Visible();
  }
  bool IsGlass() override {
    TzqRibbonHostForm* form = FRibbon->GetRibbonForm();
    return form && form->IsGlassActive();
  }
  bool IsActive() override { return Helper() && Helper()->FormData().Active; }
  // Returns the height stored by the last CalculateFormCaptionHeight and does not measure again.
  Integer GetCaptionHeight() override { return FRibbon->CalculatedFormCaptionHeight(); }
  TRect GetTextBounds() override { return Helper() ? Helper()->TextBounds() : TRect(); }
  TRect GetSysMenuIconBounds() override { return Helper() ? Helper()->SysMenuIconBounds() : TRect(); }
  String GetFormText() override {
    TzqRibbonHostForm* form = FRibbon->GetRibbonForm();
    return form ? form->OwnCaption() : String();
  }
  bool HasStatusBar() override { return FRibbon->HasStatusBar(); }
  void CalculateCaption() override {
    if (Helper()) Helper()->Calculate();
  }

 private:
  TzqRibbonFormCaptionHelper* Helper() const { return FRibbon->FormCaptionHelper(); }
  TzqCustomRibbon* FRibbon;
};

TzqRibbonHostForm* TzqCustomRibbon::GetRibbonForm() const {
  // A form that is being destroyed is reported as no form at all, so callers need only a null
  // check before using it.
  auto* form = dynamic_cast<TzqRibbonHostForm*>(Owner());
  return form && !form->ComponentState().Contains(csDestroying) ? form : nullptr;
}

TzqRibbonFormCaptionHelper* TzqCustomRibbon::CreateFormCaptionHelper() { return new TzqRibbonFormCaptionHelper(this); }

// The layout reads the form's text also while the ribbon leaves the caption to the form.
void TzqCustomRibbon::CreateFormCaptionInfo() {
  // The ribbon owns the info object and the view info receives a bare pointer to it, so the object
  // has to stay alive as long as the view info may read it.
  FFormCaptionInfo = std::make_unique<TzqRibbonFormCaptionFacts>(this);
  FViewInfo->SetFormCaptionInfo(FFormCaptionInfo.get());
}

// ---- switching --------------------------------------------------------------------------------

void TzqCustomRibbon::SetSupportNonClientDrawing(bool Value) {
  if (FSupportNonClientDrawing == Value) return;
  // Messages already queued are handled while the old setting still holds. This is left out during
  // loading, destruction and design.
  if (!IsLoading() && !IsDestroying() && !IsDesigning() && !ComponentState().Contains(csReading))
    Application->ProcessMessages();
  FSupportNonClientDrawing = Value;
  CloseTabGroupsPopupWindow();
  if (Value)
    FFormCaptionHelper.reset(CreateFormCaptionHelper());
  else
    FFormCaptionHelper.reset();
  // Gives the form the new helper, or null after the reset, so that its pointer agrees with the
  // ribbon's again.
  RefreshFormBinding();
}

// Makes the form's helper pointer match the ribbon's, then lays out the ribbon and recalculates
// the form's frame.
void TzqCustomRibbon::RefreshFormBinding() {
  TzqRibbonHostForm* form = GetRibbonForm();
  if (form == nullptr || IsDestroying()) {
    // GetRibbonForm also returns null for a form in destruction, so the owner is cast again here.
    // The form's pointer to the helper is cleared in that case and when the ribbon itself is going
    // away.
    if (auto* going = dynamic_cast<TzqRibbonHostForm*>(Owner())) going->SetRibbonCaptionHelper(nullptr);
    return;
  }
  form->DisableAlign();
  {
    // Alignment comes back at the end of this inner block, even after an exception, and therefore
    // before RecalculateFrame runs.
    auto done = ScopeExit([&] { form->EnableAlign(); });
    form->SetRibbonCaptionHelper(FFormCaptionHelper.get());
    Changed();
  }
  form->RecalculateFrame();
}

// ---- caption height ---------------------------------------------------------------------------

void TzqCustomRibbon::CalculateFormCaptionHeight() {
  TzqRibbonHostForm* form = GetRibbonForm();
  // Leaves the stored height as it was; it is not reset to 0.
  if (!FSupportNonClientDrawing || form == nullptr) return;
  Integer base;
  // On glass the real frame's top margin, caption included, is the base. Otherwise system metrics
  // give it: with SM_CYCAPTION 23 and SM_CYSIZE 22 the base is max(22, 22) + 6 = 28.
  if (form->IsGlassActive() && form->HandleAllocated())
    base = GetWindowFrameMargins(form->Handle()).Top;
  else
    base = std::max(GetSystemMetrics(SM_CYCAPTION) - 1, GetSystemMetrics(SM_CYSIZE)) + 6;
  Integer height = base;
  // Both the active and the inactive font are measured, so the height does not change when the
  // form gains or loses activation. Font heights may be negative, hence the absolute value: -12
  // asks for 24 and leaves a base of 28, while -16 raises it to 32.
  for (bool active : {true, false})
    height = std::max(height, 2 * std::abs(FFonts->GetFormCaptionFont(active)->Height()));
  const bool qatInCaption = FViewInfo->IsQATAtNonClientArea();
  // A quick access toolbar in the caption needs one row of small-icon buttons plus padding. A row
  // of 24 asks for 33 without glass and 31 with it.
  if (qatInCaption && IsBarManagerAvailable())
    height = std::max(height,
                      GroupsPainter()->GetGroupRowHeight(GroupsPainter()->GetSmallIconSize(), FFonts->GetGroupFont()) +
                          (form->IsGlassActive() ? 7 : 9));
  // The form's extra height is added after the maximum is taken, so it comes on top of the largest
  // need instead of competing with it.
  FCalculatedFormCaptionHeight = height + form->GetExtraCaptionHeight(qatInCaption);
}

Integer TzqCustomRibbon::GetCaptionHeight() {
  // Measures afresh on each call; the painting code and the caption info then read the stored
  // result.
  CalculateFormCaptionHeight();
  return FCalculatedFormCaptionHeight;
}

Integer TzqCustomRibbon::GetCaptionAreaExtention() {
  if (FColorScheme == nullptr || !FColorScheme->ExtendCaptionAreaOnTabs()) return 0;
  TzqRibbonHostForm* form = GetRibbonForm();
  const bool glass = form && form->IsGlassActive();
  // The condition reads as (not glass, or tabs allowed on glass), so a glass form gets an
  // extension only with FEnableTabAero set.
  return !glass || FEnableTabAero ? FViewInfo->GetTabsHeight() : 0;
}

HRGN TzqCustomRibbon::GetCaptionExtensionRegion() {
  if (GetCaptionAreaExtention() <= 0) return nullptr;
  TRect r = FViewInfo->TabsBounds();
  // Only the strip to the right of the last tab acts as caption. With tabs bounds {0, 30, 800, 54}
  // and a last tab ending at 260 the region is {260, 30, 800, 54}. Without tabs it is the whole
  // strip, and when the tabs fill the strip RegionOf returns null.
  if (TzqRibbonTabViewInfo* last = FViewInfo->TabsViewInfo()->Last()) r.Left = last->Bounds().Right;
  return zqRibbonFormFrame::RegionOf(r);
}

HRGN TzqCustomRibbon::GetApplicationButtonRegion() { return FViewInfo->CreateApplicationButtonRegion(); }

HRGN TzqCustomRibbon::GetContextsRegion() { return FViewInfo->CreateContextsRegion(); }

TColor TzqCustomRibbon::GetWindowColor() { return FColorScheme ? FColorScheme->GetPartColor(10018, 0) : clBtnFace; }

TRect TzqCustomRibbon::GetQuickAccessToolbarBounds() {
  return FViewInfo->IsQATAtNonClientArea() ? FViewInfo->GetQATDockControlBounds() : TRect();
}

TCaption TzqCustomRibbon::GetTaskbarCaption() {
  TzqRibbonHostForm* form = GetRibbonForm();
  // An MDI frame joins its own caption and the document name kept by CaptionChanged and
  // BarManagerMDIStateChanged: "Editor" and "a.txt" give "Editor - a.txt". Without a document name
  // the caption stands alone.
  if (form && form->FormStyle() == fsMDIForm) {
    String text = form->OwnCaption();
    if (!FDocumentName.empty()) text += u" - " + FDocumentName;
    return text;
  }
  return FViewInfo->GetFormCaptionText();
}

TRect TzqCustomRibbon::GetWindowBordersWidth() {
  // The scheme is told whether a status bar takes part in the frame, so the widths can change when
  // the form is maximized, since HasStatusBar is then false.
  return FColorScheme ? FColorScheme->GetWindowBordersWidth(HasStatusBar()) : TRect{4, 0, 4, 4};
}

// True only while a registered status bar is active in the frame of a normal, non-glass form; a
// status bar merely being on the form does not suffice.
bool TzqCustomRibbon::HasStatusBar() { return FindStatusBarPainter() != nullptr; }

// ---- co-painters ------------------------------------------------------------------------------

void TzqCustomRibbon::AddNonClientPainter(TObject* AObject) {
  // An object is listed at most once, which is why RemoveNonClientPainter can stop after erasing
  // one entry. The list does not own its objects: each must be removed before it is destroyed,
  // because FindStatusBarPainter casts every entry it reaches.
  if (std::find(FRibbonFormNonClientPainters.begin(), FRibbonFormNonClientPainters.end(), AObject) ==
      FRibbonFormNonClientPainters.end())
    FRibbonFormNonClientPainters.push_back(AObject);
}

void TzqCustomRibbon::RemoveNonClientPainter(TObject* AObject) {
  auto it = std::find(FRibbonFormNonClientPainters.begin(), FRibbonFormNonClientPainters.end(), AObject);
  if (it != FRibbonFormNonClientPainters.end()) FRibbonFormNonClientPainters.erase(it);
}

TObject* TzqCustomRibbon::FindStatusBarPainter() {
  TzqRibbonHostForm* form = GetRibbonForm();
  // Glass, minimized and maximized forms have no status bar parts in their frame, and without a
  // window handle the state cannot be asked.
  if (!FSupportNonClientDrawing || form == nullptr || form->IsGlassActive() || !form->HandleAllocated() ||
      IsIconic(form->Handle()) || IsZoomed(form->Handle()))
    return nullptr;
  // The first active status bar in order of registration wins.
  for (TObject* o : FRibbonFormNonClientPainters)
    if (auto* bar = dynamic_cast<IzqRibbonFormStatusBarDraw*>(o))
      if (bar->GetActive(form)) return o;
  return nullptr;
}

void TzqCustomRibbon::DrawStatusBarFrameParts(TcxCanvas* ACanvas, const TzqRibbonFormData& AData) {
  if (AData.State != 0 || FColorScheme == nullptr) return;
  auto* bar = dynamic_cast<IzqRibbonFormStatusBarDraw*>(FindStatusBarPainter());
  if (bar == nullptr) return;
  const TRect r = FColorScheme->GetWindowBordersWidth(true);
  const TRect& b = AData.Bounds;
  // Frames of these kinds have square bottom corners, so their side parts run to the very bottom;
  // the others stop one pixel above it.
  const bool rectangular =
      AData.Border == bsSingle || AData.Border == bsDialog || AData.Border == bsToolWindow || AData.Style == fsMDIChild;
  // The side parts start level with the top of the status bar: with a bottom of 600, a bar 23 high
  // and a bottom border of 4 they start at 573. They end at 600 when rectangular, else at 599.
  const Integer top = b.Bottom - bar->GetHeight() - r.Bottom;
  const Integer bottom = rectangular ? b.Bottom : b.Bottom - 1;
  const TRect left{0, top, r.Left, bottom};
  FColorScheme->DrawFormStatusBarPart(ACanvas->Handle(), left, true, AData.Active, bar->GetIsRaised(true), rectangular);
  // Taken out of the clip so that the general border painting, which follows on the same canvas,
  // does not cover this part. The right part is treated likewise.
  ACanvas->ExcludeClipRect(left);
  const TRect right{b.Right - r.Right, top, b.Right, bottom};
  FColorScheme->DrawFormStatusBarPart(ACanvas->Handle(), right, false, AData.Active, bar->GetIsRaised(false),
                                      rectangular);
  ACanvas->ExcludeClipRect(right);
}

// ---- drawing for the caption helper -----------------------------------------------------------

void TzqCustomRibbon::DrawRibbonFormCaption(TcxCanvas* ACanvas, const TRect& ABounds, const TzqRibbonFormData& AData,
                                            const String&) {
  // the caption's texts come from the layout
  FPainter->DrawRibbonFormCaption(ACanvas, ABounds, AData);
}

void TzqCustomRibbon::DrawRibbonFormBorders(TcxCanvas* ACanvas, const TzqRibbonFormData& AData,
                                            const TRect& ABordersWidth) {
  // Must come before the borders: it draws the pieces beside the status bar and excludes them from
  // the clip.
  DrawStatusBarFrameParts(ACanvas, AData);
  FPainter->DrawRibbonFormBorders(ACanvas, ABordersWidth, AData);
}

void TzqCustomRibbon::DrawRibbonFormBorderIcon(TcxCanvas* ACanvas, const TRect& R, TzqBorderDrawIcon AIcon,
                                               TzqBorderIconState AState) {
  FPainter->DrawRibbonFormBorderIcon(ACanvas, R, AIcon, AState);
}

void TzqCustomRibbon::PaintFormCaption() {
  if (!FSupportNonClientDrawing || FFormCaptionHelper == nullptr) return;
  // Black painted with GDI carries zero alpha, which the desktop composition shows as glass, so
  // the strip is cleared to black before the caption is drawn over it.
  if (FViewInfo->UseGlass()) Canvas()->FillRect({0, 0, Width(), FCalculatedFormCaptionHeight}, clBlack);
  FFormCaptionHelper->UpdateCaptionArea(nullptr);
}

// ---- the helper's notices ---------------------------------------------------------------------

void TzqCustomRibbon::CaptionChanged() {
  // The previous value is put back instead of false, so a nested call does not release an outer
  // lock. The lock lasts to the end of the method, through the layout and the repaint.
  const bool saved = FLockedCancelHint;
  FLockedCancelHint = true;
  auto restore = ScopeExit([&] { FLockedCancelHint = saved; });
  TzqRibbonHostForm* form = GetRibbonForm();
  BeginUpdate();
  {
    auto done = ScopeExit([&] { EndUpdate(); });
    if (form && form->FormStyle() == fsMDIForm) {
      const HWND child = IsBarManagerAvailable() ? FBarManager->ActiveMDIChild() : nullptr;
      String name;
      // Only a maximized child lends its title to the frame; otherwise the name stays empty and
      // clears the former one. The buffer holds 1023 characters and a terminator, so longer titles
      // are cut.
      if (child && IsZoomed(child)) {
        char16_t text[1024] = {};
        GetWindowText(child, text, 1024);
        name = text;
      }
      SetDocumentName(name);
    }
  }
  if (form == nullptr) return;
  // The layout is calculated after EndUpdate and before the repaint, so the caption is painted
  // with the new document name and text bounds.
  FViewInfo->Calculate();
  UpdateNonClientArea();
  if (form->FormStyle() == fsMDIForm) Application->SetTitle(GetTaskbarCaption());
}

void TzqCustomRibbon::RibbonFormResized() {
  CheckHide();
  if (FController) FController->RibbonFormResized();
}

void TzqCustomRibbon::UpdateNonClientArea() {
  if (!HandleAllocated() || !Visible()) return;
  // Erases and paints at once instead of waiting for the next paint message.
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_UPDATENOW);
  // The toolbar's dock control has its own window, so it is redrawn separately, together with its
  // children.
  if (FViewInfo->IsQATAtNonClientArea()) {
    TzqRibbonQuickAccessDockControl* dock = FQuickAccessToolbar->DockControl();
    if (dock && dock->HandleAllocated())
      RedrawWindow(dock->Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
}

void TzqCustomRibbon::RedrawFormFrame() {
  if (FSupportNonClientDrawing) RedrawWindowFrame(GetRibbonForm(), false, false);
}

// ---- focus, keys, MDI -------------------------------------------------------------------------

void TzqCustomRibbon::SetFormActiveControlForPopup(bool AStore) {
  TzqRibbonHostForm* form = GetRibbonForm();
  if (form == nullptr) return;
  TWinControl* control = nullptr;
  // Storing remembers the form's active control, or on an MDI frame that of the active child form
  // if one is found. With AStore false, null is passed and the remembered control is forgotten.
  if (AStore) {
    control = form->ActiveControl();
    if (form->FormStyle() == fsMDIForm && IsBarManagerAvailable())
      if (HWND child = FBarManager->ActiveMDIChild())
        if (auto* childForm = dynamic_cast<TCustomForm*>(FindControl(child))) control = childForm->ActiveControl();
  }
  form->SetRememberedActiveControl(control);
}

void TzqCustomRibbon::FormKeyDown(Word& Key, TShiftState Shift) {
  if (IsDestroying() || !HandleAllocated()) return;
  FController->CancelHint();
  // Ctrl+F1 shows or hides the tab groups, except while the popup of a minimized ribbon is open.
  // Zeroing Key tells the form that the key was used; other keys pass on, though each one cancels
  // the hint.
  if (Key == VK_F1 && Shift.Contains(ssCtrl) && !IsMinimizedPopupShowing()) {
    SetShowTabGroups(!FShowTabGroups);
    Key = 0;
  }
}

void TzqCustomRibbon::BarManagerMDIStateChanged(TObject*, const void* AArgs) {
  const auto* args = static_cast<const TzqBarMDIStateChangeEventArgs*>(AArgs);
  TzqRibbonHostForm* form = GetRibbonForm();
  if (IsDesigning() || form == nullptr || form->FormStyle() != fsMDIForm || args == nullptr ||
      (args->Change != 0 && args->Change != 2))
    return;
  String name;
  // No window, or a child that is not maximized, gives an empty name, and the application title
  // falls back to the form's own caption.
  if (args->Wnd && IsZoomed(args->Wnd)) {
    char16_t text[1024] = {};
    GetWindowText(args->Wnd, text, 1024);
    name = text;
  }
  SetDocumentName(name);
  Application->SetTitle(GetTaskbarCaption());
}

// ---- visibility -------------------------------------------------------------------------------

void TzqCustomRibbon::CMVisibleChanged(TMessage& Message) {
  TzqRibbonHostForm* form = GetRibbonForm();
  if (form == nullptr) {
    TcxControl::CMVisibleChanged(Message);
    return;
  }
  if (FSupportNonClientDrawing) {
    // Read once and kept, so that switching redraw off and on stays paired even if composition
    // changes in between.
    const bool composition = cxDWMApi::IsDwmCompositionActive();
    if (composition) form->SetFrameRedraw(false);
    form->DisableAlign();
    // Runs when this block ends, before NotifyFrameChanged. Alignment is restored first, so the
    // frame is redrawn with the controls in their final places.
    auto done = ScopeExit([&] {
      form->EnableAlign();
      if (composition)
        form->SetFrameRedraw(true);
      else
        RedrawWindowFrame(form, true, false);
    });
    TcxControl::CMVisibleChanged(Message);
    // Visibility decides whether the ribbon or the form draws the caption, so the window region,
    // the frame and the ribbon's layout are renewed only after the inherited handler has run.
    form->ResetWindowRegion();
    form->UpdateFrame();
    Changed();
  } else {
    TcxControl::CMVisibleChanged(Message);
  }
  form->NotifyFrameChanged();
}
