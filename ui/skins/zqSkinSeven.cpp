/*
 * Registers the Seven skin's unit, which on start gives the registry a factory for the painter and
 * on stop names the skin again.
 */
#include "ui/skins/zqSkinSeven.h"

QV_CLASS_IMPL(TzqSkinSevenPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinSeven {

namespace {

// Creates a separate painter per call; the caller takes over the pointer.
TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinSevenPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Seven", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Seven"); }

}  // namespace

void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinSeven", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinSeven
