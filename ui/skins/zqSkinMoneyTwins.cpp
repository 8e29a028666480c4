/*
 * Registers the MoneyTwins skin as a unit whose start callback announces the painter factory under
 * the skin's name and whose stop callback withdraws that same name.
 */
#include "ui/skins/zqSkinMoneyTwins.h"

QV_CLASS_IMPL(TzqSkinMoneyTwinsPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinMoneyTwins {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinMoneyTwinsPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"MoneyTwins", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"MoneyTwins"); }

}  // namespace

// Has to be called explicitly, since no static object here does it.
void RegisterUnit() {
  zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinMoneyTwins", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqSkinMoneyTwins
