/*
 * Enters the skin units into program start-up by calling the RegisterUnit function of each in a
 * fixed sequence. The sequence of calls is the start-up order, so moving a line changes when that
 * unit starts relative to the others. Nothing is returned or kept here; each unit passes on its
 * own callbacks.
 */
#include "ui/skins/zqSkinsBuiltIn.h"

#include "ui/skins/zqSkinBlack.h"
#include "ui/skins/zqSkinBlue.h"
#include "ui/skins/zqSkinCaramel.h"
#include "ui/skins/zqSkinCoffee.h"
#include "ui/skins/zqSkinDarkRoom.h"
#include "ui/skins/zqSkinDarkSide.h"
#include "ui/skins/zqSkinFoggy.h"
#include "ui/skins/zqSkinGlassOceans.h"
#include "ui/skins/zqSkiniMaginary.h"
#include "ui/skins/zqSkinLilian.h"
#include "ui/skins/zqSkinLiquidSky.h"
#include "ui/skins/zqSkinLondonLiquidSky.h"
#include "ui/skins/zqSkinMcSkin.h"
#include "ui/skins/zqSkinMoneyTwins.h"
#include "ui/skins/zqSkinOffice2007Black.h"
#include "ui/skins/zqSkinOffice2007Blue.h"
#include "ui/skins/zqSkinOffice2007Green.h"
#include "ui/skins/zqSkinOffice2007Pink.h"
#include "ui/skins/zqSkinOffice2007Silver.h"
#include "ui/skins/zqSkinOffice2010Black.h"
#include "ui/skins/zqSkinOffice2010Blue.h"
#include "ui/skins/zqSkinOffice2010Silver.h"
#include "ui/skins/zqSkinPumpkin.h"
#include "ui/skins/zqSkinSeven.h"
#include "ui/skins/zqSkinSharp.h"
#include "ui/skins/zqSkinSilver.h"
#include "ui/skins/zqSkinSpringTime.h"
#include "ui/skins/zqSkinStardust.h"
#include "ui/skins/zqSkinSummer2008.h"
#include "ui/skins/zqSkinValentine.h"
#include "ui/skins/zqSkinXmas2008Blue.h"
#include "ui/skins/zqSkinsCore.h"
#include "ui/skins/zqSkinsDefaultPainters.h"

namespace zqSkinsBuiltIn {

void RegisterUnits() {
  // The core goes ahead of the skins, whose painters work with the skin objects it defines.
  zqSkinsCore::RegisterUnit();
  zqSkinBlack::RegisterUnit();
  zqSkinBlue::RegisterUnit();
  zqSkinCaramel::RegisterUnit();
  zqSkinCoffee::RegisterUnit();
  zqSkinDarkRoom::RegisterUnit();
  zqSkinDarkSide::RegisterUnit();
  zqSkinFoggy::RegisterUnit();
  zqSkinGlassOceans::RegisterUnit();
  // The skins run alphabetically without regard to case, which puts iMaginary between GlassOceans
  // and Lilian. A new built-in skin needs both its include above and a call in this list.
  zqSkiniMaginary::RegisterUnit();
  zqSkinLilian::RegisterUnit();
  zqSkinLiquidSky::RegisterUnit();
  zqSkinLondonLiquidSky::RegisterUnit();
  zqSkinMcSkin::RegisterUnit();
  zqSkinMoneyTwins::RegisterUnit();
  zqSkinOffice2007Black::RegisterUnit();
  zqSkinOffice2007Blue::RegisterUnit();
  zqSkinOffice2007Green::RegisterUnit();
  zqSkinOffice2007Pink::RegisterUnit();
  zqSkinOffice2007Silver::RegisterUnit();
  zqSkinOffice2010Black::RegisterUnit();
  zqSkinOffice2010Blue::RegisterUnit();
  zqSkinOffice2010Silver::RegisterUnit();
  zqSkinPumpkin::RegisterUnit();
  zqSkinSeven::RegisterUnit();
  zqSkinSharp::RegisterUnit();
  zqSkinSilver::RegisterUnit();
  zqSkinSpringTime::RegisterUnit();
  zqSkinStardust::RegisterUnit();
  zqSkinSummer2008::RegisterUnit();
  zqSkinValentine::RegisterUnit();
  zqSkinXmas2008Blue::RegisterUnit();
  // The user skin's unit comes last, after the 31 built-in skins, so a skin added to the list
  // belongs above this call.
  zqSkinsDefaultPainters::RegisterUnit();
}

}  // namespace zqSkinsBuiltIn
