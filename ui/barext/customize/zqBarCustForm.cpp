/*
 * Connects the customization dialog, as read from its form description, with the bar manager it
 * edits. Loaded finds the named controls and ties the toolbar buttons to the inherited actions.
 * InitializePages then sets captions, sizes controls to the translated texts and builds the
 * design-time helpers, and UpdateOptions copies the manager's settings into the option controls.
 * From there the click handlers carry the user's changes back to the manager, and FUpdatingOptions
 * keeps the two directions apart. While the unit is registered, its class is the one the base unit
 * creates when customizing starts.
 */
#include "ui/barext/customize/zqBarCustForm.h"

#include <algorithm>
#include <memory>

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/ActnList.h"
#include "framework/Buttons.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "framework/StdCtrls.h"
#include "ui/barext/customize/zqBarCustomizationDesign.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarServices.h"
#include "ui/foundation/zqCore.h"

namespace zqBarCustForm {
namespace {

// Handlers published under their names. The Ex controls have no entries of their own: a handler
// serves both twins and reads the new value from Sender.
constexpr TMethodEntry CustFormMethods[] = {
    QV_METHOD(TzqBarCustomizationForm, BCloseClick),
    QV_METHOD(TzqBarCustomizationForm, BHelpClick),
    QV_METHOD(TzqBarCustomizationForm, BResetUsageDataClick),
    QV_METHOD(TzqBarCustomizationForm, CBLargeIconsClick),
    QV_METHOD(TzqBarCustomizationForm, CBHint1Click),
    QV_METHOD(TzqBarCustomizationForm, CBHint2Click),
    QV_METHOD(TzqBarCustomizationForm, CBMenusShowRecentItemsFirstClick),
    QV_METHOD(TzqBarCustomizationForm, CBShowFullMenusAfterDelayClick),
    QV_METHOD(TzqBarCustomizationForm, ComboBoxMenuAnimationsClick),
};

// A component of the wrong type fails like a missing one, since the cast gives null for both. The
// exception names the component, so a mismatch between form description and class shows up at
// loading and not later as a null control.
template <class T>
T* CustFormField(TComponent* AForm, const char16_t* AName) {
  T* found = dynamic_cast<T*>(AForm->FindComponent(AName));
  if (!found) throw EComponentError(AForm->ClassName() + u" has no " + String(AName));
  return found;
}

// The width of a caption as the form's font draws it, accelerator marks left out.
Integer CustFormTextWidth(TCustomForm* AForm, const String& AText) {
  // A one-pixel bitmap is enough to get a canvas to measure with, so the form's own window is not
  // needed.
  TBitmap measure;
  measure.SetSize(1, 1);
  // The font has to be in place before TextWidth is asked, or the width would be that of the
  // bitmap's default font.
  measure.Canvas()->Font()->Assign(AForm->Font());
  return measure.Canvas()->TextWidth(zqBar::RemoveAcceleratorMarks(AText));
}

// The section line starts after its label and runs to the line's right end.
void CustFormLineUp(TBevel* ABevel, TLabel* ALabel) {
  // The right end is taken before the line is moved and stays fixed. A line at 10, 300 wide, with
  // a label at 10, 60 wide, ends at 310, so it now starts at 72 and is 238 wide. A label that
  // reaches past the end gives width 0, not a negative one. The label must have its final caption
  // by now.
  const Integer right = ABevel->Left() + ABevel->Width();
  const Integer left = ALabel->Left() + ALabel->Width() + 2;
  ABevel->SetBounds(left, ABevel->Top(), std::max(right - left, 0), ABevel->Height());
}

// The selectable accessibility objects under AHelper, one node each, nested
// as the objects are.
void AddKeyTipNodes(TTreeNodes* ANodes, TTreeNode* AParent, TzqBarAccessibilityHelper* AHelper) {
  // Goes down depth first: a node is added before its own children are visited, because it is the
  // parent they are added to. A null AParent puts the nodes at the top level.
  for (Integer i = 0; i < AHelper->ChildCount(); ++i) {
    TzqBarAccessibilityHelper* child = AHelper->Child(i);
    // A child that is not selectable takes its whole subtree with it: its own children are not
    // looked at.
    if (!child || !child->Selectable()) continue;
    AddKeyTipNodes(ANodes, ANodes->AddChild(AParent, child->ClassName()), child);
  }
}

}  // namespace
}  // namespace zqBarCustForm

QV_CLASS_IMPL_METHODS(TzqBarCustomizationForm, TzqBarCustomCustomizationForm, zqBarCustForm::CustFormMethods)

using zqBarCustForm::CustFormField;

// The base class goes first, since it finds the actions that the buttons take at the end. Names
// and types here must match the form description exactly, also for pages that are hidden at run
// time, because one missing control raises EComponentError and ends the loading.
void TzqBarCustomizationForm::Loaded() {
  TzqBarCustomCustomizationForm::Loaded();
  PageControl = CustFormField<TPageControl>(this, u"PageControl");
  tsToolbars = CustFormField<TTabSheet>(this, u"tsToolbars");
  tsItems = CustFormField<TTabSheet>(this, u"tsItems");
  tsOptions = CustFormField<TTabSheet>(this, u"tsOptions");
  tsCommands = CustFormField<TTabSheet>(this, u"tsCommands");
  tsGroups = CustFormField<TTabSheet>(this, u"tsGroups");
  TabSheet1 = CustFormField<TTabSheet>(this, u"TabSheet1");
  LabelToolbars = CustFormField<TLabel>(this, u"LabelToolbars");
  LabelCategories = CustFormField<TLabel>(this, u"LabelCategories");
  LabelCommands = CustFormField<TLabel>(this, u"LabelCommands");
  LabelDescription = CustFormField<TLabel>(this, u"LabelDescription");
  DescriptionLabel = CustFormField<TLabel>(this, u"DescriptionLabel");
  LabelMenuAnimations = CustFormField<TLabel>(this, u"LabelMenuAnimations");
  LabelPersonalized = CustFormField<TLabel>(this, u"LabelPersonalized");
  LabelOther = CustFormField<TLabel>(this, u"LabelOther");
  LabelMenuAnimationsEx = CustFormField<TLabel>(this, u"LabelMenuAnimationsEx");
  lbBarsList = CustFormField<TListBox>(this, u"lbBarsList");
  lbCategories = CustFormField<TListBox>(this, u"lbCategories");
  lbItems = CustFormField<TListBox>(this, u"lbItems");
  LAllCommands = CustFormField<TListBox>(this, u"LAllCommands");
  lbGroups = CustFormField<TListBox>(this, u"lbGroups");
  lbGroupItems = CustFormField<TListBox>(this, u"lbGroupItems");
  BBarNew = CustFormField<TButton>(this, u"BBarNew");
  BBarRename = CustFormField<TButton>(this, u"BBarRename");
  BBarDelete = CustFormField<TButton>(this, u"BBarDelete");
  BBarReset = CustFormField<TButton>(this, u"BBarReset");
  BClose = CustFormField<TButton>(this, u"BClose");
  BResetUsageData = CustFormField<TButton>(this, u"BResetUsageData");
  BHelp = CustFormField<TSpeedButton>(this, u"BHelp");
  CategoriesPopupButtonPlace = CustFormField<TPanel>(this, u"CategoriesPopupButtonPlace");
  CommandsPopupButtonPlace = CustFormField<TPanel>(this, u"CommandsPopupButtonPlace");
  StandardOptionsPanel = CustFormField<TPanel>(this, u"StandardOptionsPanel");
  EnhancedOptionsPanel = CustFormField<TPanel>(this, u"EnhancedOptionsPanel");
  BottomPanel = CustFormField<TPanel>(this, u"BottomPanel");
  RightMarginPanel = CustFormField<TPanel>(this, u"RightMarginPanel");
  DescriptionBevel = CustFormField<TBevel>(this, u"DescriptionBevel");
  BevelPersonalized = CustFormField<TBevel>(this, u"BevelPersonalized");
  BevelOther = CustFormField<TBevel>(this, u"BevelOther");
  CBLargeIcons = CustFormField<TCheckBox>(this, u"CBLargeIcons");
  CBHint1 = CustFormField<TCheckBox>(this, u"CBHint1");
  CBHint2 = CustFormField<TCheckBox>(this, u"CBHint2");
  CBMenusShowRecentItemsFirst = CustFormField<TCheckBox>(this, u"CBMenusShowRecentItemsFirst");
  CBShowFullMenusAfterDelay = CustFormField<TCheckBox>(this, u"CBShowFullMenusAfterDelay");
  CBLargeIconsEx = CustFormField<TCheckBox>(this, u"CBLargeIconsEx");
  CBHint1Ex = CustFormField<TCheckBox>(this, u"CBHint1Ex");
  CBHint2Ex = CustFormField<TCheckBox>(this, u"CBHint2Ex");
  CBShowCommandsWithShortCut = CustFormField<TCheckBox>(this, u"CBShowCommandsWithShortCut");
  ComboBoxMenuAnimations = CustFormField<TComboBox>(this, u"ComboBoxMenuAnimations");
  ComboBoxMenuAnimationsEx = CustFormField<TComboBox>(this, u"ComboBoxMenuAnimationsEx");
  tvKeyTips = CustFormField<TTreeView>(this, u"tvKeyTips");
  imgGroups = CustFormField<TImageList>(this, u"imgGroups");
  ToolBarGroups = CustFormField<TToolBar>(this, u"ToolBarGroups");
  ToolBarGroupItems = CustFormField<TToolBar>(this, u"ToolBarGroupItems");
  tbAddGroup = CustFormField<TToolButton>(this, u"tbAddGroup");
  tbDeleteGroup = CustFormField<TToolButton>(this, u"tbDeleteGroup");
  tbMoveUpGroup = CustFormField<TToolButton>(this, u"tbMoveUpGroup");
  tbMoveDownGroup = CustFormField<TToolButton>(this, u"tbMoveDownGroup");
  tbAddGroupItem = CustFormField<TToolButton>(this, u"tbAddGroupItem");
  tbDeleteGroupItem = CustFormField<TToolButton>(this, u"tbDeleteGroupItem");
  tbMoveUpGroupItem = CustFormField<TToolButton>(this, u"tbMoveUpGroupItem");
  tbMoveDownGroupItem = CustFormField<TToolButton>(this, u"tbMoveDownGroupItem");
  // From here on the code works with the actions alone: AfterConstruction sets their captions and
  // UpdateToolbarActions their enabled state, and the buttons follow.
  BBarNew->SetAction(aNewToolBar);
  BBarRename->SetAction(aRenameToolBar);
  BBarDelete->SetAction(aDeleteToolBar);
  BBarReset->SetAction(aResetToolBar);
}

// Defined here and not in the header, where the two helper classes held by unique_ptr are just
// declared: deleting them needs their full definitions.
TzqBarCustomizationForm::~TzqBarCustomizationForm() = default;

// The categories must be refreshed before the commands. Refilling the categories selects the first
// one, and the commands list asks for the current category when it refills; the other way round it
// would show the commands of the earlier choice.
void TzqBarCustomizationForm::RefreshAllLists() {
  RefreshListBox(lbBarsList);
  RefreshListBox(lbCategories);
  RefreshListBox(lbItems);
  // The design-time lists, where their pages are shown.
  if (FAllCommandsHelper) RefreshListBox(LAllCommands);
  if (FGroupsHelper) RefreshListBox(lbGroups);
}

// Called from AfterConstruction, after the manager is set and the list helpers exist, so
// BarManager is used without a test.
void TzqBarCustomizationForm::InitializePages() {
  using zqBarCustForm::CustFormLineUp;
  using zqBarCustForm::CustFormTextWidth;
  const bool designing = BarManager->Designing();
  BResetUsageData->SetEnabled(!designing);
  BClose->SetCaption(ResolveResourceString(&zqSBAR_CLOSE));
  // The button grows to the left, with its right edge kept at RightMarginPanel. A caption 31
  // pixels wide gives a width of 80; with the panel at 400 the button runs from 320 to 400.
  const Integer closeWidth = CustFormTextWidth(this, BClose->Caption()) + 49;
  BClose->SetBounds(RightMarginPanel->Left() - closeWidth, BClose->Top(), closeWidth, BClose->Height());
  UpdateHelpButton();

  BBarReset->SetVisible(!designing && BarManager->CanResetBars());
  LabelToolbars->SetCaption(ResolveResourceString(&zqSBAR_TOOLBARS));
  tsToolbars->SetCaption(ResolveResourceString(&zqSBAR_TABSHEET1));

  tsItems->SetCaption(ResolveResourceString(&zqSBAR_TABSHEET2));
  LabelCategories->SetCaption(ResolveResourceString(&zqSBAR_CATEGORIES));
  LabelCommands->SetCaption(ResolveResourceString(&zqSBAR_COMMANDS));
  LabelDescription->SetCaption(ResolveResourceString(&zqSBAR_DESCRIPTION));
  // The places of the design-time menu buttons; at run time there are no such menus.
  if (!designing) {
    // The fields outlive the panels, so they are cleared to leave no dangling pointers. Deleting
    // null does nothing, so a second call does no harm here.
    delete CategoriesPopupButtonPlace;
    CategoriesPopupButtonPlace = nullptr;
    delete CommandsPopupButtonPlace;
    CommandsPopupButtonPlace = nullptr;
  } else {
    CreateModifyButtons();
  }

  tsOptions->SetCaption(ResolveResourceString(&zqSBAR_TABSHEET3));
  InitializeOptionsPage();
  // The three lines come after all captions, because CustFormLineUp reads the labels' widths.
  CustFormLineUp(DescriptionBevel, LabelDescription);
  CustFormLineUp(BevelPersonalized, LabelPersonalized);
  CustFormLineUp(BevelOther, LabelOther);

  tsCommands->SetTabVisible(designing);
  tsGroups->SetTabVisible(designing);
  // At run time both helpers stay null, which is what RefreshAllLists tests before it touches
  // their lists. A helper that exists already is kept, as replacing it would build a second one
  // over the same controls.
  if (designing && !FGroupsHelper) FGroupsHelper = std::make_unique<TzqBarCustomizationFormGroupsHelper>(this);
  if (designing && !FAllCommandsHelper)
    FAllCommandsHelper = std::make_unique<TzqBarCustomizationFormAllCommandsHelper>(this);
  TabSheet1->SetTabVisible(false);
  FillKeyTipsTree();
  PageControl->SetActivePage(tsToolbars);
}

// Rebuilds the tree from the accessibility objects of the window that owns the manager. The tree
// is cleared before the window is looked up, so it is left empty, not outdated, when there is no
// owner, no window or no root helper. The scope guard ends the update on the early return too.
void TzqBarCustomizationForm::FillKeyTipsTree() {
  TTreeNodes* nodes = tvKeyTips->Items();
  nodes->BeginUpdate();
  auto end = ScopeExit([nodes] { nodes->EndUpdate(); });
  nodes->Clear();
  TWinControl* owner = BarManager->Owner();
  // Tested first because asking a control for its Handle creates the window if there is none yet.
  if (!owner || !owner->HandleAllocated()) return;
  if (IzqBarAccessibilityHelper* root = zqBar::RootHelperOfWindow(owner->Handle()))
    zqBarCustForm::AddKeyTipNodes(nodes, nullptr, root->GetBarHelper());
}

// The options exist twice, once for the standard paint style and once, with the Ex names, for the
// others. This picks one set, then captions and sizes it through the same code.
void TzqBarCustomizationForm::InitializeOptionsPage() {
  using zqBarCustForm::CustFormTextWidth;
  const bool standard = BarManager->GetPaintStyle() == bmsStandard;
  TCheckBox* largeIcons = standard ? CBLargeIcons : CBLargeIconsEx;
  TCheckBox* hint1 = standard ? CBHint1 : CBHint1Ex;
  TCheckBox* hint2 = standard ? CBHint2 : CBHint2Ex;
  TLabel* animationsLabel = standard ? LabelMenuAnimations : LabelMenuAnimationsEx;
  TComboBox* animations = standard ? ComboBoxMenuAnimations : ComboBoxMenuAnimationsEx;
  if (!standard) {
    LabelPersonalized->SetCaption(ResolveResourceString(&zqSBAR_PERSMENUSANDTOOLBARS));
    CBMenusShowRecentItemsFirst->SetCaption(ResolveResourceString(&zqSBAR_MENUSSHOWRECENTITEMS));
    CBShowFullMenusAfterDelay->SetCaption(ResolveResourceString(&zqSBAR_SHOWFULLMENUSAFTERDELAY));
    BResetUsageData->SetCaption(ResolveResourceString(&zqSBAR_RESETUSAGEDATA));
    BResetUsageData->SetWidth(CustFormTextWidth(this, BResetUsageData->Caption()) + 17);
    LabelOther->SetCaption(ResolveResourceString(&zqSBAR_OTHEROPTIONS));
  }
  largeIcons->SetCaption(ResolveResourceString(&zqSBAR_LARGEICONS));
  hint1->SetCaption(ResolveResourceString(&zqSBAR_HINTOPT1));
  hint2->SetCaption(ResolveResourceString(&zqSBAR_HINTOPT2));
  animationsLabel->SetCaption(ResolveResourceString(&zqSBAR_MENUANIMATIONS));
  const Integer labelRight = animationsLabel->Left() + CustFormTextWidth(this, animationsLabel->Caption());
  // The combo box moves only when the translated label comes closer than 10 pixels. With the
  // label's text ending at 128, a box at 130 goes to 138, while one at 150 stays.
  if (animations->Left() < labelRight + 10) animations->SetLeft(labelRight + 10);
  // The order must be that of TzqBarMenuAnimations: UpdateOptions uses the enum value as the entry
  // index, and ComboBoxMenuAnimationsClick turns the index back into the enum.
  const TResStringRec* names[] = {&zqSBAR_MENUANIM1, &zqSBAR_MENUANIM2, &zqSBAR_MENUANIM3, &zqSBAR_MENUANIM4,
                                  &zqSBAR_MENUANIM5};
  Integer widest = 0;
  animations->Items()->Clear();
  for (const TResStringRec* name : names) {
    const String text = ResolveResourceString(name);
    animations->Items()->Add(text);
    widest = std::max(widest, CustFormTextWidth(this, text));
  }
  // The width follows the longest entry, not the selected one: with a widest text of 90 pixels the
  // box becomes 144 wide.
  animations->SetWidth(widest + 54);
}

void TzqBarCustomizationForm::SetDescription(const String& AText) { DescriptionLabel->SetCaption(AText); }

void TzqBarCustomizationForm::SelectPage(Integer APageIndex) { PageControl->SetActivePageIndex(APageIndex); }

void TzqBarCustomizationForm::SwitchToItemsPage() { PageControl->SetActivePage(tsItems); }

// Also reached from the bars through UpdateCustomizationHelpButton, so the button follows changes
// made while the dialog is open.
void TzqBarCustomizationForm::UpdateHelpButton() {
  BHelp->SetGlyph(BarManager->HelpButtonGlyph());
  BHelp->SetVisible(BarManager->ShowHelpButton());
}

// Shows the manager's settings in the controls. Changing a check box in code can raise its click
// handler, which would write the value straight back to the manager; FUpdatingOptions makes the
// handlers return at once. The guard clears the flag even if a setter throws, as the options would
// otherwise stay dead.
void TzqBarCustomizationForm::UpdateOptions() {
  if (!BarManager) return;
  FUpdatingOptions = true;
  auto done = ScopeExit([this] { FUpdatingOptions = false; });
  const bool standard = BarManager->GetPaintStyle() == bmsStandard;
  StandardOptionsPanel->SetVisible(standard);
  EnhancedOptionsPanel->SetVisible(!standard);
  CBMenusShowRecentItemsFirst->SetChecked(BarManager->MenusShowRecentItemsFirst());
  CBShowFullMenusAfterDelay->SetChecked(BarManager->ShowFullMenusAfterDelay());
  // Reads the box set two lines above, so the order of these lines matters.
  CBShowFullMenusAfterDelay->SetEnabled(CBMenusShowRecentItemsFirst->Checked());
  // Both twins get the value, also the one on the hidden panel, so a change of paint style finds
  // the other panel up to date.
  for (TCheckBox* box : {CBLargeIcons, CBLargeIconsEx}) box->SetChecked(BarManager->LargeIcons());
  for (TCheckBox* box : {CBHint1, CBHint1Ex}) box->SetChecked(BarManager->ShowHint());
  for (TCheckBox* box : {CBHint2, CBHint2Ex}) box->SetChecked(BarManager->ShowShortCutInHint());
  // The same link that CBHint1Click keeps when the user changes the box; CBHint2 on the standard
  // panel is not tied to CBHint1.
  CBHint2Ex->SetEnabled(CBHint1Ex->Checked());
  for (TComboBox* box : {ComboBoxMenuAnimations, ComboBoxMenuAnimationsEx})
    box->SetItemIndex(Integer(BarManager->MenuAnimations()));
}

// ---- handlers ----

void TzqBarCustomizationForm::BCloseClick(TObject*) { Close(); }

void TzqBarCustomizationForm::BHelpClick(TObject*) { ShowHelp(); }

void TzqBarCustomizationForm::BResetUsageDataClick(TObject*) { BarManager->ResetUsageDataWithConfirmation(); }

// Serves CBLargeIcons and its Ex twin. The cast is unchecked, so the handler may be bound to check
// boxes only.
void TzqBarCustomizationForm::CBLargeIconsClick(TObject* Sender) {
  if (FUpdatingOptions) return;
  BarManager->SetLargeIcons(static_cast<TCheckBox*>(Sender)->Checked());
}

void TzqBarCustomizationForm::CBHint1Click(TObject* Sender) {
  if (FUpdatingOptions) return;
  BarManager->SetShowHint(static_cast<TCheckBox*>(Sender)->Checked());
  // Repeats what UpdateOptions does, because a click need not lead to a full update of the
  // options.
  if (Sender == CBHint1Ex) CBHint2Ex->SetEnabled(CBHint1Ex->Checked());
}

void TzqBarCustomizationForm::CBHint2Click(TObject* Sender) {
  if (FUpdatingOptions) return;
  BarManager->SetShowShortCutInHint(static_cast<TCheckBox*>(Sender)->Checked());
}

// The delay applies to menus that show recent items first, so its box is enabled and disabled
// together with this one. The delay setting itself is left as it was.
void TzqBarCustomizationForm::CBMenusShowRecentItemsFirstClick(TObject*) {
  if (FUpdatingOptions) return;
  BarManager->SetMenusShowRecentItemsFirst(CBMenusShowRecentItemsFirst->Checked());
  CBShowFullMenusAfterDelay->SetEnabled(CBMenusShowRecentItemsFirst->Checked());
}

void TzqBarCustomizationForm::CBShowFullMenusAfterDelayClick(TObject*) {
  if (FUpdatingOptions) return;
  BarManager->SetShowFullMenusAfterDelay(CBShowFullMenusAfterDelay->Checked());
}

void TzqBarCustomizationForm::ComboBoxMenuAnimationsClick(TObject* Sender) {
  if (FUpdatingOptions) return;
  const Integer index = static_cast<TComboBox*>(Sender)->ItemIndex();
  // Keeps values outside the enum away from the manager; -1, which means that no entry is
  // selected, is dropped here.
  if (index >= 0 && index <= Integer(maFade)) BarManager->SetMenuAnimations(TzqBarMenuAnimations(index));
}

namespace zqBarCustForm {
namespace {

// ShowCustomizationForm creates whatever class is named here, so the bars open this dialog without
// the base unit knowing it.
void RegisterCustForm() {
  RegisterClass(TzqBarCustomizationForm::StaticClass());
  zqBarCustomCustomizationForm::CustomizationFormClass = TzqBarCustomizationForm::StaticClass();
}

void UnregisterCustForm() {
  // The class is cleared only if it is still this one: a class that another unit has put in its
  // place stays.
  if (zqBarCustomCustomizationForm::CustomizationFormClass == TzqBarCustomizationForm::StaticClass())
    zqBarCustomCustomizationForm::CustomizationFormClass = nullptr;
  UnRegisterClass(TzqBarCustomizationForm::StaticClass());
}

}  // namespace

// The base unit registers first, so its hooks are in place before this form names itself. The
// leading :: below is needed, since the plain name would find this function.
void RegisterUnit() {
  zqBarCustomCustomizationForm::RegisterUnit();
  ::RegisterUnit(u"zqBarCustForm", &RegisterCustForm, &UnregisterCustForm);
}

}  // namespace zqBarCustForm
