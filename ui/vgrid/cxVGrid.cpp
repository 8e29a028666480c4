// The unit's free routines and its start-up.

#include "ui/vgrid/cxVGrid.h"

#include "core/Units.h"
#include "ui/vgrid/cxVGridConsts.h"

namespace cxVGrid {

void RaiseVerticalGridError(const String& AMessage) { throw EcxVerticalGridError(AMessage); }

Integer GetAlignmentFlags(TAlignment AHorz, TcxAlignmentVert AVert) {
  static constexpr Integer kHorz[] = {0, 2, 1};    // taLeftJustify, taRightJustify, taCenter
  static constexpr Integer kVert[] = {0, 32, 16};  // vaTop, vaBottom, vaCenter
  return kHorz[AHorz] | kVert[AVert];
}

namespace {
const TClass* Classes() {
  static const TClass classes[] = {
      TcxCategoryRow::StaticClass(),         TcxEditorRow::StaticClass(),
      TcxMultiEditorRow::StaticClass(),      TcxCaptionRowProperties::StaticClass(),
      TcxEditorRowProperties::StaticClass(), TcxMultiEditorRowProperties::StaticClass(),
      TcxVerticalGrid::StaticClass(),
  };
  return classes;
}
constexpr Integer kClassCount = 7;
}  // namespace

void RegisterUnit() {
  cxVGridConsts::RegisterUnit();
  ::RegisterUnit(
      u"cxVGrid",
      [] {
        for (Integer i = 0; i < kClassCount; ++i) RegisterClass(Classes()[i]);
      },
      [] {
        for (Integer i = kClassCount - 1; i >= 0; --i) UnRegisterClass(Classes()[i]);
      });
}

}  // namespace cxVGrid
