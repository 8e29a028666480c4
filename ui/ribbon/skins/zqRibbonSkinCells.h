#pragma once
// Where the ribbon skins' parts lie in their sprite sheets. The table is
// written by tools/make-ribbon-sheets.py together with the sheets.

#include "core/Classes.h"

enum TzqRibbonSheetKind { rskCommon2007, rskCommon2010, rskScheme2007, rskScheme2010, rskForm2007, rskForm2010 };

// A row of state cells: the first cell, stepped down (vertical) or right by
// its own size; bit s of States is set for each state cut (in ascending
// order); cell j of the row is Indexes[j] (j when IndexCount is 0, 0 past
// the last index); margins all 0 mean a whole stretched picture; state s
// gets ID FirstID + s.
struct TzqRibbonSkinCellFamily {
  TzqRibbonSheetKind Sheet;
  const char* Name;
  TRect FirstCell;
  bool Vertical;
  Cardinal States;
  Integer IndexCount;
  Integer Indexes[9];
  TRect Margins;
  Integer FirstID;
  Integer InterpolationMode;
};

namespace zqRibbonSkinCells {

extern const TzqRibbonSkinCellFamily Families[];
extern const Integer FamilyCount;
// The family of that name on that kind of sheet, or nil.
const TzqRibbonSkinCellFamily* FindFamily(TzqRibbonSheetKind ASheet, const char* AName);

}  // namespace zqRibbonSkinCells
