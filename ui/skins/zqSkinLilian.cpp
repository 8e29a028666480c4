/*
 * Hooks the Lilian painter into the skin registry: RegisterUnit hands over a start and a stop
 * callback, and the start callback supplies the factory that builds the painter.
 */
#include "ui/skins/zqSkinLilian.h"

QV_CLASS_IMPL(TzqSkinLilianPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinLilian {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinLilianPainter(ASkinResName, ASkinResInstance);
}

// Uses the same literal that LookAndFeelName returns.
void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Lilian", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Lilian"); }

}  // namespace

void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinLilian", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinLilian
