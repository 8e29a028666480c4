#include "app/AppUnits.h"

#include "ui/controls/cxButtons.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/foundation/cxControls.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"
#include "ui/vgrid/cxVGrid.h"

namespace AppUnits {

void RegisterUnits() {
  zqCore::RegisterUnit();
  cxControls::RegisterUnit();
  cxControls::RegisterControlUnit();
  cxLookAndFeelPainters::RegisterUnit();
  cxLookAndFeels::RegisterUnit();
  zqOffice11::RegisterUnit();
  cxButtons::RegisterUnit();
  cxTextEdit::RegisterUnit();
  cxVGrid::RegisterUnit();
}

}  // namespace AppUnits
