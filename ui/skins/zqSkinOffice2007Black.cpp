/*
 * Connects the Office2007Black painter to the skin registry by way of a unit with start and stop
 * callbacks; the start callback passes the factory, not a finished painter.
 */
#include "ui/skins/zqSkinOffice2007Black.h"

QV_CLASS_IMPL(TzqSkinOffice2007BlackPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinOffice2007Black {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinOffice2007BlackPainter(ASkinResName, ASkinResInstance);
}

// The literal here, in FinalizeUnit and in LookAndFeelName must stay identical.
void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Office2007Black", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Office2007Black"); }

}  // namespace

void RegisterUnit() {
  zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinOffice2007Black", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqSkinOffice2007Black
