/*
 * Ties TzqSkinCoffeePainter to the skin registry: RegisterUnit hands over a start and stop pair,
 * start passes CreatePainter under "Coffee", and stop must pass the same name again.
 */
#include "ui/skins/zqSkinCoffee.h"

QV_CLASS_IMPL(TzqSkinCoffeePainter, TzqSkinLookAndFeelPainter)

namespace zqSkinCoffee {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinCoffeePainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Coffee", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Coffee"); }

}  // namespace

void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinCoffee", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinCoffee
