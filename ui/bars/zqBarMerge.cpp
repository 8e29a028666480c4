/*
 * Joins the bars of one bar manager into another and gives a maximized MDI child's window menu a
 * place at the front of the main menu. CheckMDIState compares the active child and its zoom state
 * with those of the last call and passes differences to MDIStateChanged, which adds or frees the
 * system menu item and merges or unmerges the child's main menu. Merge pairs the bars of whole
 * managers by caption. UnmergeBars for customizing and RemergeBars belong together: the first
 * saves the merges that the second restores. Clicks on the window menu's entries go back to the
 * child as WM_SYSCOMMAND.
 */
#include "ui/bars/zqBarMerge.h"

#include <vector>

#include "core/Exceptions.h"
#include "core/Resources.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "platform/WinGdi.h"
#include "platform/WinImage.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"

QV_CLASS_IMPL(TSystemMenuSubItem, TCustomzqBarSubItem)
QV_CLASS_IMPL(TSystemMenuSubItemControl, TzqBarSubItemControl)

namespace zqBarMergeImpl {

// Does not return, so the checks in Merge need no exit of their own after a call.
[[noreturn]] void RaiseManagerMergeError(const TResStringRec* AText) {
  throw EzqException(ResolveResourceString(AText));
}

// In characters, without the terminator. The buffers are one longer and zeroed, so a text of full
// length still ends in a null.
constexpr UINT MenuTextLength = 1024;

// The program's picture of a window-menu item bitmap; empty for others.
const char16_t* ResourceOfMenuBitmap(HBITMAP ABitmap) {
  // These handles are small predefined values and not GDI objects, so they are told apart by value
  // and replaced by pictures from the program's resources.
  if (ABitmap == HBMMENU_POPUP_CLOSE) return u"ZQBARCLOSE";
  if (ABitmap == HBMMENU_POPUP_RESTORE) return u"ZQBARRESTORE";
  if (ABitmap == HBMMENU_POPUP_MAXIMIZE) return u"ZQBARMAXIMIZE";
  if (ABitmap == HBMMENU_POPUP_MINIMIZE) return u"ZQBARMINIMIZE";
  return nullptr;
}

// Rejects null, HBMMENU_CALLBACK (-1) and the predefined handles up to 11
// (HBMMENU_POPUP_MINIMIZE). None of them names a bitmap that CopyImage could copy.
bool IsRealBitmap(HBITMAP ABitmap) {
  return ABitmap && ABitmap != HBMMENU_CALLBACK && reinterpret_cast<intptr_t>(ABitmap) > 11;
}

// The source bitmap belongs to the menu it was read from, so the glyph gets a copy of its own.
// Zero for width and height keeps the size, and a failed copy leaves the glyph as it was.
void CopyBitmapInto(TBitmap* AGlyph, HBITMAP ABitmap) {
  if (!IsRealBitmap(ABitmap)) return;
  if (auto* copy = static_cast<HBITMAP>(CopyImage(ABitmap, IMAGE_BITMAP, 0, 0, 0))) AGlyph->SetHandle(copy);
}

// The system command of an MDI button.
UINT CommandOfMDIButton(TzqBarMDIButton AButton) {
  // Any button other than minimize and restore counts as close.
  switch (AButton) {
    case mdibMinimize: return SC_MINIMIZE;
    case mdibRestore: return SC_RESTORE;
    default: return SC_CLOSE;
  }
}

}  // namespace zqBarMergeImpl

// ---- TSystemMenuSubItem ------------------------------------------------------------------------

HICON TSystemMenuSubItem::IconHandle() const {
  if (!FMDIChildHandle) return nullptr;
  auto icon = reinterpret_cast<HICON>(SendMessage(FMDIChildHandle, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessage(FMDIChildHandle, WM_GETICON, ICON_BIG, 0));
  if (!icon) return nullptr;
  // The icon WM_GETICON returns still belongs to the child, hence the copy. LR_COPYFROMRESOURCE
  // lets Windows reload the icon from its resource at 16 x 16 where it can, instead of stretching
  // the image at hand.
  return static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 16, 16, LR_COPYFROMRESOURCE));
}

void TSystemMenuSubItem::DirectClick() {
  // Must come before BuildEntries, which registers the new entries with the same controller;
  // clearing afterwards would take the fresh ones away.
  if (TzqBarDesignController* controller = zqBar::SharedDesignController()) controller->ClearInternalItems();
  if (FMDIChildHandle)
    if (HMENU menu = GetSystemMenu(FMDIChildHandle, FALSE)) BuildEntries(menu, this);
  TCustomzqBarSubItem::DirectClick();
}

// The tag holds the menu item's command id, put there by BuildEntries, and travels as the wParam
// of WM_SYSCOMMAND.
void TSystemMenuSubItem::EntryClick(TObject* Sender) {
  auto* item = dynamic_cast<TComponent*>(Sender);
  if (item && FMDIChildHandle) SendMessage(FMDIChildHandle, WM_SYSCOMMAND, WPARAM(item->Tag()), 0);
}

void TSystemMenuSubItem::BuildEntries(HMENU AMenu, TCustomzqBarSubItem* ASubItem) {
  using namespace zqBarMergeImpl;
  // GetMenuItemCount gives -1 on failure, so the test below covers both a bad handle and an empty
  // menu.
  const int count = GetMenuItemCount(AMenu);
  if (count < 1 || !ASubItem) return;
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  // A separator makes no entry; it marks the next entry as the start of a group. Two separators in
  // a row therefore start one group, and one at the end of the menu has no effect.
  bool beginGroup = false;
  for (int i = 0; i < count; ++i) {
    char16_t text[MenuTextLength + 1] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_BITMAP;
    info.dwTypeData = text;
    // GetMenuItemInfo overwrites cch with the length it found, so the structure is set up anew for
    // each item.
    info.cch = MenuTextLength;
    if (!GetMenuItemInfo(AMenu, UINT(i), TRUE, &info)) continue;
    if (info.fType & MFT_SEPARATOR) {
      beginGroup = true;
      continue;
    }
    // A bitmap item hands its bitmap in place of the text.
    HBITMAP itemBitmap = info.hbmpItem;
    String caption;
    if (info.fType & MFT_BITMAP) {
      if (!itemBitmap) itemBitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
      char16_t bitmapText[MenuTextLength + 1] = {};
      GetMenuString(AMenu, UINT(i), bitmapText, int(MenuTextLength), MF_BYPOSITION);
      caption = bitmapText;
    } else {
      caption = text;
    }
    String shortCutText;
    // Menu text keeps its shortcut behind a tab: "Close\tCtrl+F4" gives the caption "Close" and
    // the shortcut text "Ctrl+F4".
    if (size_t tab = caption.find(u'\t'); tab != String::npos) {
      shortCutText = caption.substr(tab + 1);
      caption.resize(tab);
    }
    TzqBarItem* entry;
    if (info.hSubMenu) {
      auto* sub = new TzqBarSubItem(Owner());
      entry = sub;
      // The recursion runs on this same object, so buttons at any depth call its EntryClick and
      // reach the same child window.
      BuildEntries(info.hSubMenu, sub);
    } else {
      auto* button = new TzqBarButton(Owner());
      entry = button;
      if (info.fState & MFS_CHECKED) {
        button->SetButtonStyle(bsChecked);
        button->SetDown(true);
      }
      button->SetTag(Integer(info.wID));
      button->SetOnClick(TNotifyEvent(this, &TSystemMenuSubItem::EntryClick));
    }
    entry->SetBarManager(BarManager());
    // Registered so that the next DirectClick can clear the entry.
    if (controller) controller->AddInternalItem(entry);
    entry->SetCaption(caption);
    entry->SetEnabled(!(info.fState & (MFS_GRAYED | MFS_DISABLED)));
    if (const char16_t* resource = ResourceOfMenuBitmap(itemBitmap)) {
      // A picture that is not among the program's resources leaves the glyph empty; it is looked
      // up first so that no load is tried for it.
      if (FindResource(HInstance, resource, RT_BITMAP)) entry->Glyph()->LoadFromResourceName(HInstance, resource);
    } else {
      // The check mark bitmap for the item's present state comes first. The item's own bitmap is
      // used only if the glyph is still empty after that.
      CopyBitmapInto(entry->Glyph(), (info.fState & MFS_CHECKED) ? info.hbmpChecked : info.hbmpUnchecked);
      if (entry->Glyph()->Empty() && (info.fType & MFT_BITMAP)) CopyBitmapInto(entry->Glyph(), itemBitmap);
    }
    entry->SetShortCut(shortCutText.empty() ? TShortCut(0) : TextToShortCut(shortCutText));
    TzqBarItemLink* link = ASubItem->ItemLinks()->Add(entry);
    link->SetBeginGroup(beginGroup);
    beginGroup = false;
  }
}

// ---- TSystemMenuSubItemControl -----------------------------------------------------------------

TSystemMenuSubItem* TSystemMenuSubItemControl::Item() const { return dynamic_cast<TSystemMenuSubItem*>(GetItem()); }

// Selectable except while its manager is customizing; without a manager it stays selectable.
bool TSystemMenuSubItemControl::IsSelectable() {
  TzqBarManager* manager = GetBarManager();
  return !(manager && manager->IsCustomizing());
}

void TSystemMenuSubItemControl::PaintControl(const TRect& R, TzqBarPaintType) {
  HDC dc = CurrentCanvas()->Handle();
  // The background is drawn even when there is no icon, so an old picture does not stay behind.
  if (FParent) FParent->DrawBackground(dc, R, true, FParent->Color(), FParent->GetToolbarBrush());
  TSystemMenuSubItem* item = Item();
  HICON icon = item ? item->IconHandle() : nullptr;
  if (!icon) return;
  DrawIconEx(dc, R.Left, R.Top, icon, R.Width(), R.Height(), 0, nullptr, DI_NORMAL);
  // IconHandle makes a new copy for each paint; without this call every repaint would leak an icon
  // handle.
  DestroyIcon(icon);
}

// Height and width are those of a small icon, asked from the system on each call and not cached.
Integer TSystemMenuSubItemControl::HeightInParent() { return GetSystemMetrics(SM_CYSMICON); }

Integer TSystemMenuSubItemControl::WidthInParent() { return GetSystemMetrics(SM_CXSMICON); }

// Adds one condition to the inherited answer: no activation while an item link is being dragged.
bool TSystemMenuSubItemControl::AcceptsActivation() {
  TzqBarManager* manager = GetBarManager();
  return TzqBarSubItemControl::AcceptsActivation() && !(manager && manager->DraggingItemLink());
}

void TSystemMenuSubItemControl::DoDblClick() {
  TzqBarSubItemControl::DoDblClick();
  TSystemMenuSubItem* item = Item();
  // Read before HideAll, so that nothing has to be asked of the item once the menus are closed.
  HWND child = item ? item->MDIChildHandle() : nullptr;
  if (FParent) FParent->HideAll();
  if (!child) return;
  HMENU menu = GetSystemMenu(child, FALSE);
  // With FALSE the answer is a command id and not a position, and UINT(-1) means no default item.
  // Flags of 0 skip disabled items.
  UINT command = menu ? GetMenuDefaultItem(menu, FALSE, 0) : UINT(-1);
  if (command != UINT(-1)) SendMessage(child, WM_SYSCOMMAND, command, 0);
}

// ---- TzqBarManager: merging ----------------------------------------------------------------------

void TzqBarManager::Merge(TzqBarManager* ABarManager, bool ACanCreateNewBar) {
  using namespace zqBarMergeImpl;
  if (!ABarManager || ABarManager == this) RaiseManagerMergeError(&zqSBAR_CANTMERGEBARMANAGER);
  TzqBars* other = ABarManager->Bars();
  // All bars are checked before the first one is merged, so a refusal leaves both managers
  // unchanged.
  for (Integer i = 0; i < other->Count(); ++i) {
    TzqBarMergeData* data = other->Items(i)->MergeData();
    if (data->MergedWith) RaiseManagerMergeError(&zqSBAR_ONEOFTOOLBARSALREADYMERGED);
    if (data->MergedBarList().Count() > 0) RaiseManagerMergeError(&zqSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS);
  }
  // First pass: visible bars join the bar of the same caption here, if there is one.
  for (Integer i = 0; i < other->Count(); ++i) {
    TzqBar* bar = other->Items(i);
    if (!bar->Visible()) continue;
    if (TzqBar* host = BarByCaption(bar->Caption())) host->Merge(bar);
  }
  if (!ACanCreateNewBar) return;
  // Second pass: visible bars still without a host get a new one. If the other manager has "Edit"
  // and "Tools" and this one only "Edit", the first pass takes "Edit" and this pass creates a host
  // called "Tools".
  for (Integer i = 0; i < other->Count(); ++i) {
    TzqBar* bar = other->Items(i);
    if (!bar->Visible() || bar->MergeData()->MergedWith) continue;
    TzqBar* host = AddMergeHostBar();
    host->SetCaption(bar->Caption());
    host->Merge(bar);
    host->SetVisible(true);
  }
}

void TzqBarManager::Unmerge(TzqBarManager* ABarManager) { UnmergeBars(ABarManager, false); }

TzqBar* TzqBarManager::AddMergeHostBar() {
  TzqBar* bar = FBars->Add();
  // UnmergeBars and RemergeBars recognize the host by this mark.
  bar->MergeData()->CreatedByMerging = true;
  TzqDockControl* top = GetInternalDockControl(dsTop);
  // Rows count from 0, so RowCount() as an index is one past the last: with rows 0 to 2 the host
  // goes to row 3, a row of its own.
  bar->Move(dsTop, top ? top->RowCount() : 0, 0);
  return bar;
}

// Two modes. For customizing, AManager is ignored, every bar's merges are saved first and hosts
// created by merging are kept; otherwise the merges with AManager are undone and nothing is saved.
void TzqBarManager::UnmergeBars(TzqBarManager* AManager, bool AForCustomizing) {
  std::vector<TzqBar*> mergedHere;
  if (AForCustomizing) {
    // Bars merged into another bar of this same manager are noted now, while MergedWith still
    // names their host. Their visibility is restored after the loop.
    for (Integer i = 0; i < FBars->Count(); ++i)
      if (TzqBar* into = FBars->Items(i)->MergeData()->MergedWith; into && into->BarManager() == this)
        mergedHere.push_back(FBars->Items(i));
    AManager = nullptr;
  }
  for (Integer i = FBars->Count() - 1; i >= 0; --i) {
    // Unmerging can destroy bars and shrink the list by more than one. If 5 bars become 3 while i
    // is 4, index 3 is skipped and the loop goes on at 2.
    if (i >= FBars->Count()) continue;
    TzqBar* bar = FBars->Items(i);
    // The link tells after the unmerge whether the bar still exists; bar may be touched only while
    // Ref is set.
    TcxObjectLink* alive = CreateObjectLink(bar);
    auto release = ScopeExit([&] { DestroyObjectLink(alive); });
    if (AForCustomizing) {
      // Saved before the unmerge, which undoes what is to be saved. The flag below keeps an
      // emptied host alive for RemergeBars.
      bar->SaveMerges();
      if (bar->MergeData()->CreatedByMerging) bar->FShouldNotBeDestroyedIfEmptyAfterUnmerge = true;
    }
    bar->UnmergeManagerBars(AManager, !AForCustomizing);
    if (alive->Ref) bar->FShouldNotBeDestroyedIfEmptyAfterUnmerge = false;
  }
  for (TzqBar* bar : mergedHere) bar->SetVisibleKeepingOwnerBounds(bar->MergeData()->VisibleBeforeMerging);
}

void TzqBarManager::RemergeBars() {
  // Hosts created by merging are set aside and restored after the ordinary bars; they also get
  // back the visibility they had before customizing.
  std::vector<TzqBar*> hosts;
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (FBars->Items(i)->MergeData()->CreatedByMerging)
      hosts.push_back(FBars->Items(i));
    else
      FBars->Items(i)->RestoreSavedMerges();
  for (TzqBar* bar : hosts) {
    bar->RestoreSavedMerges();
    bar->SetHidden(false);
    bar->SetVisible(bar->MergeData()->CreatedByMergingBarVisibleBeforeCustomization);
  }
}

// Without ARecursive only a form that owns the manager directly counts.
bool TzqBarManager::IsOwnedByMDIChild(bool ARecursive) const {
  if (ARecursive) return IsInMDIChildForm();
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  return form && form->FormStyle() == fsMDIChild;
}

// Null as long as the application, its main form or that form's window does not exist.
HWND TzqBarManager::ActiveMDIChild() const {
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!main || !main->HandleAllocated()) return nullptr;
  return zqBar::ActiveMDIChildOf(main->Handle());
}

void TzqBarManager::DoMDIButtonCommand(TzqBarMDIButton AButton) {
  if (HWND child = ActiveMDIChild()) SendMessage(child, WM_SYSCOMMAND, zqBarMergeImpl::CommandOfMDIButton(AButton), 0);
}

TCustomzqBarControl* TzqBarManager::MainMenuControl() const {
  TzqBar* menu = MainMenuBar();
  return menu ? static_cast<TCustomzqBarControl*>(menu->BarControl()) : nullptr;
}

bool TzqBarManager::HasInternalItems() const { return FInternalItems->Count() > 0; }

// Deletes from the end. The loop ends only because a destroyed item leaves FInternalItems, which
// any new kind of internal item must do too.
void TzqBarManager::FreeInternalItems() {
  while (FInternalItems->Count() > 0) delete FInternalItems->Items(FInternalItems->Count() - 1);
}

void TzqBarManager::AddSystemMenuItem(HWND AWnd) {
  // A window without a system menu gets no item, nor does a manager without a main menu bar.
  if (!AWnd || !GetSystemMenu(AWnd, FALSE) || !FMainMenuBar) return;
  auto* item = new TSystemMenuSubItem(TComponent::Owner());
  item->SetBarManager(this);
  if (TzqBarDesignController* controller = zqBar::SharedDesignController())
    controller->AddInternalItem(item, FInternalItems.get());
  else
    FInternalItems->Add(item);
  item->SetMDIChildHandle(AWnd);
  TzqBarItemLink* link = FMainMenuBar->ItemLinks()->Add(item);
  // Add appends the link; index 0 moves it in front of the menu's other items.
  link->SetIndex(0);
}

void TzqBarManager::CheckMDIState() {
  // Kept before the field is overwritten, since a pure zoom change shows only in the comparison of
  // the two.
  const bool wasMaximized = FIsMDIMaximized;
  HWND active = ActiveMDIChild();
  FIsMDIMaximized = active && IsZoomed(active);
  // Raised without switching the docks' redraw off: the unlock below decides what is redone.
  ++FLockUpdateCount;
  {
    // Runs at the end of the inner block. EndUpdate does its work only if some bar changed
    // meanwhile; otherwise the lock count is simply lowered again.
    auto unlock = ScopeExit([&] {
      bool changed = false;
      for (Integer i = 0; i < FBars->Count(); ++i) changed = changed || FBars->Items(i)->FChanged;
      if (changed)
        EndUpdate(true);
      else if (FLockUpdateCount > 0)
        --FLockUpdateCount;
      if (FIsMDIMaximized)
        if (TCustomzqBarControl* menu = MainMenuControl(); menu && menu->HandleAllocated())
          PostMessage(menu->Handle(), 0x80C8, 0, 0);
    });
    // On a change of child the old one is reported as left (1) before the new one as entered (0).
    // A zoom change (2) is reported only when the child stayed the same.
    if (active != FPrevActiveMDIChild) {
      MDIStateChanged(1, FPrevActiveMDIChild);
      MDIStateChanged(0, active);
    } else if (wasMaximized != FIsMDIMaximized) {
      MDIStateChanged(2, active);
    }
  }
  // Stored last, because the report about the child just left needs the old handle.
  FPrevActiveMDIChild = active;
}

// Gives 1 to merge, -1 to unmerge and 0 to leave things alone. With FAlwaysMerge, entering gives
// 1, leaving -1 and a zoom change 0. Without it, entering gives 1 only if maximized, else 0; a
// zoom change gives 1 or -1, and leaving gives -1.
Integer TzqBarManager::MDIMergeDecision(Integer AChange) const {
  if (AChange == 2 && FAlwaysMerge) return 0;
  if (AChange != 1 && (FAlwaysMerge || FIsMDIMaximized)) return 1;
  if (AChange == 1 || (AChange == 2 && !FIsMDIMaximized)) return -1;
  return 0;
}

void TzqBarManager::MergeChildMainMenu(TzqBarManager* AChildManager) {
  TzqBar* childMenu = AChildManager->MainMenuBar();
  // Already merged here: a second merge is not tried.
  if (childMenu->MergeData()->MergedWith == FMainMenuBar) return;
  if (!FOnMenuMerge) {
    FMainMenuBar->Merge(childMenu);
    return;
  }
  FOnMenuMerge(this, AChildManager, true);
  // What the handler left unmerged is recorded as merged here without its links.
  if (childMenu && !childMenu->MergeData()->MergedWith) {
    childMenu->MergeData()->MergedWith = FMainMenuBar;
    FMainMenuBar->MergeData()->MergedBarList().Add(childMenu);
    // Recorded before the menu is hidden below; UnmergeChildMainMenu restores the visibility from
    // it.
    childMenu->MergeData()->VisibleBeforeMerging = childMenu->Visible();
  }
  if (childMenu) childMenu->SetVisibleKeepingOwnerBounds(false);
}

void TzqBarManager::UnmergeChildMainMenu(TzqBarManager* AChildManager) {
  TList merged;
  // Copied before DoUnmerge undoes the merges, because the loop below still needs the bars to
  // restore their visibility.
  FMainMenuBar->MergeData()->SaveMergedBarList(&merged);
  FMainMenuBar->DoUnmerge(nullptr, false);
  if (FOnMenuMerge) FOnMenuMerge(this, AChildManager, false);
  for (Integer i = 0; i < merged.Count(); ++i) {
    auto* bar = static_cast<TzqBar*>(merged.Items(i));
    bar->SetVisibleKeepingOwnerBounds(bar->MergeData()->VisibleBeforeMerging);
  }
}

void TzqBarManager::MDIStateChanged(Integer AChange, HWND AWnd) {
  if (FMainMenuBar) {
    // The item belongs to one child. Switching between maximized children A and B, the call for A
    // (1) frees A's item and the call for B (0) adds one with B's handle.
    if (AChange != 1 && FIsMDIMaximized)
      AddSystemMenuItem(AWnd);
    else if ((AChange == 1 || (AChange == 2 && !(AWnd && IsZoomed(AWnd)))) && HasInternalItems())
      FreeInternalItems();
  }
  TzqBarManager* child = AWnd ? zqBar::ManagerByWindow(AWnd) : nullptr;
  const Integer decision = MDIMergeDecision(AChange);
  if (FMainMenuBar && child && child->MainMenuBar()) {
    if (decision > 0)
      MergeChildMainMenu(child);
    else if (decision < 0)
      UnmergeChildMainMenu(child);
  }
  // Raised after the main menus are done, and also when the main menus had nothing to merge.
  if (FOnMerge && child && decision != 0) FOnMerge(this, child, decision > 0);
  // These handlers hear of every change, even one whose decision is 0.
  TzqBarMDIStateChangeEventArgs args{AChange, AWnd};
  FMDIStateChangedHandlers->CallEvents(this, &args);
}
