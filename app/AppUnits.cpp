#include "app/AppUnits.h"

#include "app/PJShellFolders.h"
#include "ui/barext/customize/zqBarAddGroupItemsEd.h"
#include "ui/barext/customize/zqBarCustForm.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/barext/customize/zqBarItemEd.h"
#include "ui/barext/customize/zqBarNameEd.h"
#include "ui/barext/customize/zqBarPopupMenuEd.h"
#include "ui/barext/hints/zqBarHint.h"
#include "ui/barext/items/cxBarEditItem.h"
#include "ui/barext/items/zqBarExtDBItems.h"
#include "ui/barext/items/zqBarExtItems.h"
#include "ui/barext/skinpainter/zqSkinszqBarPainter.h"
#include "ui/barext/statusbar/zqSkinszqStatusBarPainter.h"
#include "ui/barext/statusbar/zqStatusBar.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarUnit.h"
#include "ui/controls/cxButtons.h"
#include "ui/controls/cxListBox.h"
#include "ui/controls/cxProgressBar.h"
#include "ui/controls/cxShellCommon.h"
#include "ui/data/cxDBFilter.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxDataStorage.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxStyles.h"
#include "ui/foundation/zqCore.h"
#include "ui/ribbon/form/zqRibbonFormUnit.h"
#include "ui/ribbon/skins/zqRibbonSkinsUnit.h"
#include "ui/ribbon/zqBarApplicationMenuUnit.h"
#include "ui/ribbon/zqRibbonStatusBarUnit.h"
#include "ui/ribbon/zqRibbonUnit.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqSkinsBuiltIn.h"
#include "ui/skins/zqSkinsForm.h"
#include "ui/vgrid/cxVGrid.h"

namespace AppUnits {

void RegisterUnits() {
  zqCore::RegisterUnit();
  cxControls::RegisterUnit();
  cxControls::RegisterControlUnit();
  // The forms' style repositories.
  cxStyles::RegisterUnit();
  cxLookAndFeelPainters::RegisterUnit();
  cxLookAndFeels::RegisterUnit();
  zqOffice11::RegisterUnit();
  // The skin core, the built-in skins and the user skin, before form skinning.
  zqSkinsBuiltIn::RegisterUnits();
  zqSkinsForm::RegisterUnit();
  // The data units before the editors that show their texts and filters.
  cxDataConsts::RegisterUnit();
  cxDataStorage::RegisterUnit();
  cxDBFilter::RegisterUnit();
  cxButtons::RegisterUnit();
  cxTextEdit::RegisterUnit();
  cxDropDownEdit::RegisterUnit();
  // The progress bar's kind joins the editor registry (and its filter
  // helper the filter editors) before the bar edit items that offer them.
  cxProgressBar::RegisterUnit();
  cxListBox::RegisterUnit();
  // OLE and the shell library, then the special-folder table; shutdown
  // frees the table first.
  cxShellCommon::RegisterUnit();
  cxVGrid::RegisterUnit();
  zqBar::RegisterUnit();
  zqBarHint::RegisterUnit();
  // The customization dialog's class is named before the painters and items that come after.
  zqBarCustForm::RegisterUnit();
  // The skin paint style draws with the skin bar painter from here on.
  zqSkinszqBarPainter::RegisterUnit();
  zqBarDesignController::RegisterUnit();
  zqBarNameEd::RegisterUnit();
  zqBarPopupMenuEd::RegisterUnit();
  zqBarItemEd::RegisterUnit();
  zqBarAddGroupItemsEd::RegisterUnit();
  zqBarExtItems::RegisterUnit();
  zqBarExtDBItems::RegisterUnit();
  cxBarEditItem::RegisterUnit();
  zqStatusBar::RegisterUnit();
  zqSkinszqStatusBarPainter::RegisterUnit();
  zqRibbonSkins::RegisterUnit();
  zqRibbonForm::RegisterUnit();
  zqBarApplicationMenu::RegisterUnit();
  zqRibbon::RegisterUnit();
  zqRibbonStatusBar::RegisterUnit();
  PJShellFolders::RegisterUnit();
}

}  // namespace AppUnits
