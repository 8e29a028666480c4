// The unit's free routines and its start-up.

#include "ui/vgrid/cxVGrid.h"

#include "ui/controls/cxButtons.h"
#include "ui/editors/cxTextEdit.h"

#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/WinImage.h"
#include "platform/WinUser.h"
#include "ui/vgrid/cxVGridConsts.h"

namespace cxVGrid {

// Raises the grid's errors, turns alignments into text flags and starts the unit. Start-up
// registers the row and grid classes, then puts the row-drag cursors into Screen's list; shut-down
// undoes both in reverse order. The cursor steps do nothing while there is no Screen.
void RaiseVerticalGridError(const String& AMessage) { throw EcxVerticalGridError(AMessage); }

Integer GetAlignmentFlags(TAlignment AHorz, TcxAlignmentVert AVert) {
  static constexpr Integer kHorz[] = {0, 2, 1};    // taLeftJustify, taRightJustify, taCenter
  static constexpr Integer kVert[] = {0, 32, 16};  // vaTop, vaBottom, vaCenter
  // The tables follow the order of the enums, where centre comes last: centred both ways gives 1 |
  // 16 = 17.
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
// Must equal the length of the array in Classes, since the pointer returned there carries no
// length.
constexpr Integer kClassCount = 7;

// The row-drag cursors: where a dragged row goes, or that it goes nowhere.
const struct {
  TCursor Id;
  const char16_t* Name;
} kCursors[] = {{crcxVGridInsert, u"CXVG_INSERT"},
                {crcxVGridAddChild, u"CXVG_ADDCHILD"},
                {crcxVGridAdd, u"CXVG_ADD"},
                {crcxVGridHide, u"CXVG_HIDE"},
                {crcxVGridNoDrag, u"CXVG_NODRAG"}};

void LoadCursors() {
  if (!Screen) return;
  for (const auto& c : kCursors)
    Screen->SetCursors(c.Id, static_cast<HCURSOR>(LoadImageW(HInstance, c.Name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE)));
}

void DestroyCursors() {
  if (!Screen) return;
  for (const auto& c : kCursors) {
    // The handle is destroyed first and its entry cleared after, so the list is not left with a
    // dead cursor.
    if (HCURSOR cursor = Screen->Cursors(c.Id)) DestroyCursor(cursor);
    Screen->SetCursors(c.Id, nullptr);
  }
}
}  // namespace

void RegisterUnit() {
  cxVGridConsts::RegisterUnit();
  // The customization form and its new-category dialog use these.
  cxButtons::RegisterUnit();
  cxTextEdit::RegisterUnit();
  ::RegisterUnit(
      u"cxVGrid",
      [] {
        for (Integer i = 0; i < kClassCount; ++i) RegisterClass(Classes()[i]);
        LoadCursors();
      },
      [] {
        DestroyCursors();
        for (Integer i = kClassCount - 1; i >= 0; --i) UnRegisterClass(Classes()[i]);
      });
}

}  // namespace cxVGrid
