/*
 * Hooks the iMaginary painter into unit start-up and shut-down, with its factory and callbacks
 * private to this source.
 */
#include "ui/skins/zqSkiniMaginary.h"

QV_CLASS_IMPL(TzqSkiniMaginaryPainter, TzqSkinLookAndFeelPainter)

namespace zqSkiniMaginary {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkiniMaginaryPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"iMaginary", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"iMaginary"); }

}  // namespace

// Passes only function addresses; CreatePainter is in turn handed over when InitializeUnit runs.
void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkiniMaginary", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkiniMaginary
