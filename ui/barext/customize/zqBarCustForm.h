#pragma once
// The customization dialog as the user sees it: read from its form
// description, with the Toolbars, Commands and Options pages (and, hidden
// outside a form designer, the All commands, Groups and Key Tips pages).

#include "ui/barext/customize/zqBarCustomCustomizationForm.h"

class TBevel;
class TButton;
class TCheckBox;
class TComboBox;
class TGroupBox;
class TLabel;
class TPageControl;
class TPanel;
class TSpeedButton;
class TTabSheet;
class TTreeView;
class TImageList;
class TToolBar;
class TToolButton;
class TCheckableButton;
class TzqBarCustomizationFormAllCommandsHelper;
class TzqBarCustomizationFormGroupsHelper;

class TzqBarCustomizationForm : public TzqBarCustomCustomizationForm {
  QV_CLASS(TzqBarCustomizationForm, TzqBarCustomCustomizationForm)
 public:
  using TzqBarCustomCustomizationForm::TzqBarCustomCustomizationForm;
  ~TzqBarCustomizationForm() override;

  // ---- published controls ----
  TPageControl* PageControl = nullptr;
  TTabSheet *tsToolbars = nullptr, *tsItems = nullptr, *tsOptions = nullptr, *tsCommands = nullptr, *tsGroups = nullptr,
            *TabSheet1 = nullptr;
  TLabel *LabelToolbars = nullptr, *LabelCategories = nullptr, *LabelCommands = nullptr, *LabelDescription = nullptr,
         *DescriptionLabel = nullptr, *LabelMenuAnimations = nullptr, *LabelPersonalized = nullptr,
         *LabelOther = nullptr, *LabelMenuAnimationsEx = nullptr;
  TListBox *lbBarsList = nullptr, *lbCategories = nullptr, *lbItems = nullptr, *LAllCommands = nullptr,
           *lbGroups = nullptr, *lbGroupItems = nullptr;
  TButton *BBarNew = nullptr, *BBarRename = nullptr, *BBarDelete = nullptr, *BBarReset = nullptr, *BClose = nullptr,
          *BResetUsageData = nullptr;
  TSpeedButton* BHelp = nullptr;
  TPanel *CategoriesPopupButtonPlace = nullptr, *CommandsPopupButtonPlace = nullptr, *StandardOptionsPanel = nullptr,
         *EnhancedOptionsPanel = nullptr, *BottomPanel = nullptr, *RightMarginPanel = nullptr;
  TBevel *DescriptionBevel = nullptr, *BevelPersonalized = nullptr, *BevelOther = nullptr;
  TCheckBox *CBLargeIcons = nullptr, *CBHint1 = nullptr, *CBHint2 = nullptr, *CBMenusShowRecentItemsFirst = nullptr,
            *CBShowFullMenusAfterDelay = nullptr, *CBLargeIconsEx = nullptr, *CBHint1Ex = nullptr, *CBHint2Ex = nullptr,
            *CBShowCommandsWithShortCut = nullptr;
  TComboBox *ComboBoxMenuAnimations = nullptr, *ComboBoxMenuAnimationsEx = nullptr;
  TTreeView* tvKeyTips = nullptr;
  // In a form designer, the "... modify" buttons that drop down the categories and commands popups.
  TCheckableButton *CategoriesModifyButton = nullptr, *CommandsModifyButton = nullptr;
  TImageList* imgGroups = nullptr;
  // The Groups page's tool bars, bound to the group actions in a form designer.
  TToolBar *ToolBarGroups = nullptr, *ToolBarGroupItems = nullptr;
  TToolButton *tbAddGroup = nullptr, *tbDeleteGroup = nullptr, *tbMoveUpGroup = nullptr, *tbMoveDownGroup = nullptr,
              *tbAddGroupItem = nullptr, *tbDeleteGroupItem = nullptr, *tbMoveUpGroupItem = nullptr,
              *tbMoveDownGroupItem = nullptr;

  // ---- overrides ----
  TListBox* GetBarsListBox() override { return lbBarsList; }
  TListBox* GetCategoriesList() override { return lbCategories; }
  TListBox* GetItemsListBox() override { return lbItems; }
  void RefreshAllLists() override;
  void InitializePages() override;
  void SetDescription(const String& AText) override;
  void SelectPage(Integer APageIndex) override;
  void SwitchToItemsPage() override;
  void UpdateHelpButton() override;
  void UpdateOptions() override;
  // The design-time lists follow the designer's selection too.
  void DesignSelectionChanged(TObject* Sender, TComponent* AComponent) override;
  // The group-items list names commands too: it follows their changes.
  void ItemsChanged(TObject* Sender, TComponent* AComponent, TcxComponentCollectionNotification AAction) override;
  // The Groups page's lists and actions in a form designer, nil at run time.
  TzqBarCustomizationFormGroupsHelper* GroupsHelper() const { return FGroupsHelper.get(); }
  TzqBarCustomizationFormAllCommandsHelper* AllCommandsHelper() const { return FAllCommandsHelper.get(); }
  // The command of an entry of the all-commands list, nil out of range.
  TzqBarItem* GetAllCommandList(Integer AIndex);

  // ---- published handlers ----
  void BCloseClick(TObject* Sender);
  void BHelpClick(TObject* Sender);
  void BResetUsageDataClick(TObject* Sender);
  void CBLargeIconsClick(TObject* Sender);
  void CBHint1Click(TObject* Sender);
  void CBHint2Click(TObject* Sender);
  void CBMenusShowRecentItemsFirstClick(TObject* Sender);
  void CBShowFullMenusAfterDelayClick(TObject* Sender);
  void ComboBoxMenuAnimationsClick(TObject* Sender);

 protected:
  void Loaded() override;

 private:
  // Options are being shown: their clicks change nothing.
  bool FUpdatingOptions = false;
  std::unique_ptr<TzqBarCustomizationFormGroupsHelper> FGroupsHelper;
  std::unique_ptr<TzqBarCustomizationFormAllCommandsHelper> FAllCommandsHelper;
  void InitializeOptionsPage();
  void FillKeyTipsTree();
  void CreateModifyButtons();
};

namespace zqBarCustForm {
// Names the customization form class for the bars while the units run.
void RegisterUnit();
}  // namespace zqBarCustForm
