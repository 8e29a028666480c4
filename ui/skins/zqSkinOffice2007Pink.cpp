/*
 * Registers the unit for the Office2007Pink skin, whose start callback links the skin name to the
 * factory for its painter and whose stop callback uses that name again.
 */
#include "ui/skins/zqSkinOffice2007Pink.h"

QV_CLASS_IMPL(TzqSkinOffice2007PinkPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinOffice2007Pink {

namespace {

// Both arguments go unchanged to the constructor inherited from the base painter.
TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinOffice2007PinkPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Office2007Pink", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Office2007Pink"); }

}  // namespace

void RegisterUnit() {
  zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinOffice2007Pink", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqSkinOffice2007Pink
