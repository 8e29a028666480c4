/*
 * Compiles the generated cell table into the program and looks up its rows by sheet kind and name.
 */
#include "ui/ribbon/skins/zqRibbonSkinCells.h"

#include <cstring>

namespace zqRibbonSkinCells {

const TzqRibbonSkinCellFamily Families[] = {
#include "ui/ribbon/skins/zqRibbonSkinCells.inc"
};

const Integer FamilyCount = Integer(sizeof(Families) / sizeof(Families[0]));

const TzqRibbonSkinCellFamily* FindFamily(TzqRibbonSheetKind ASheet, const char* AName) {
  // The first match wins, and strcmp makes the name case-sensitive.
  for (const TzqRibbonSkinCellFamily& family : Families)
    if (family.Sheet == ASheet && std::strcmp(family.Name, AName) == 0) return &family;
  return nullptr;
}

}  // namespace zqRibbonSkinCells
