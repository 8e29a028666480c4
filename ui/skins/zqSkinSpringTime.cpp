/*
 * Registers the painter for the Springtime skin through a unit with start and stop callbacks, the
 * factory being passed on at start.
 */
#include "ui/skins/zqSkinSpringTime.h"

QV_CLASS_IMPL(TzqSkinSpringtimePainter, TzqSkinLookAndFeelPainter)

namespace zqSkinSpringTime {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinSpringtimePainter(ASkinResName, ASkinResInstance);
}

// The skin name has a small t, unlike SpringTime in the unit and namespace names.
void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Springtime", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Springtime"); }

}  // namespace

void RegisterUnit() {
  zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinSpringTime", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqSkinSpringTime
