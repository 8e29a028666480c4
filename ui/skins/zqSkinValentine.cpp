/*
 * Ties the Valentine painter to its skin name through a factory and two callbacks that
 * RegisterUnit passes on.
 */
#include "ui/skins/zqSkinValentine.h"

QV_CLASS_IMPL(TzqSkinValentinePainter, TzqSkinLookAndFeelPainter)

namespace zqSkinValentine {

namespace {

// Matches the function pointer type StartSkinUnit takes; the caller receives a newly allocated
// painter.
TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinValentinePainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Valentine", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Valentine"); }

}  // namespace

void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinValentine", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinValentine
