/*
 * Makes the McSkin painter available by registering start and stop callbacks, the first of which
 * passes the skin name and a painter factory to the registry.
 */
#include "ui/skins/zqSkinMcSkin.h"

QV_CLASS_IMPL(TzqSkinMcSkinPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinMcSkin {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinMcSkinPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"McSkin", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"McSkin"); }

}  // namespace

// The unit name carries the zqSkin prefix; the skin name does not.
void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinMcSkin", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinMcSkin
