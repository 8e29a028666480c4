/*
 * Supplies the Sharp skin to the registry as a named painter factory, handed over by the unit's
 * start callback and paired with a stop callback.
 */
#include "ui/skins/zqSkinSharp.h"

QV_CLASS_IMPL(TzqSkinSharpPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinSharp {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinSharpPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Sharp", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Sharp"); }

}  // namespace

// Registers under the unit name zqSkinSharp, whereas the callbacks use the skin name Sharp.
void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinSharp", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinSharp
