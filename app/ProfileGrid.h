#pragma once
// The settings grid's item lists and the filling of its rows from a profile.
// Windows hold the grid; they reach these routines through IProfileGrid, so
// that the rules do not depend on the grid control.
#include <vector>

#include "core/Types.h"

constexpr Integer GridRowCount = 23;

// Row numbers of the grid (the number is also the job record's field).
enum TGridRow : Integer {
  grFileQuality = 0,
  grSourceFile = 1,
  grOutputFile = 2,
  grVideoSize = 3,
  grVideoCodec = 4,
  grVideoBitrate = 5,
  grFrameRate = 6,
  grContrast = 7,
  grBrightness = 8,
  grRotate = 9,
  grFlip = 10,
  grDeInterlace = 11,
  grEnableVideo = 12,
  grKeepAspect = 13,
  grLetterBox = 14,
  grHighDefinition = 15,
  grAudioCodec = 16,
  grAudioBitrate = 17,
  grSamplingRate = 18,
  grAudioChannel = 19,
  grAudioVolume = 20,
  grSyncAudio = 21,
  grMuteAudio = 22
};

class IProfileGrid {
 public:
  virtual ~IProfileGrid() = default;
  // Replaces the row's item list (one repaint per call).
  virtual void SetRowItems(Integer row, const std::vector<String>& items) = 0;
  virtual void SetRowValue(Integer row, const String& value) = 0;
  virtual String RowValue(Integer row) const = 0;
  // The main window's grid shows the selected job's own values, so profile
  // defaults are not applied to it.
  virtual bool IsMainWindow() const = 0;
  // Set once the rows that no profile sets have been filled.
  virtual bool StandardRowsFilled() const = 0;
  virtual void SetStandardRowsFilled(bool value) = 0;
};

// A grid held in memory: what the dialogs start from and what tests use.
class TGridRows : public IProfileGrid {
 public:
  explicit TGridRows(bool mainWindow = false) : FMainWindow(mainWindow) {}
  void SetRowItems(Integer row, const std::vector<String>& items) override;
  void SetRowValue(Integer row, const String& value) override;
  String RowValue(Integer row) const override;
  bool IsMainWindow() const override { return FMainWindow; }
  bool StandardRowsFilled() const override { return FStandardRowsFilled; }
  void SetStandardRowsFilled(bool value) override { FStandardRowsFilled = value; }
  const std::vector<String>& RowItems(Integer row) const;

 private:
  bool FMainWindow;
  bool FStandardRowsFilled = false;
  std::vector<String> FItems[GridRowCount];
  String FValues[GridRowCount];
};

enum TProfileCellKind { pkList, pkStandard, pkSingle };

// A profile cell "default@choices", split.
struct TProfileCell {
  String Default;
  String Choices;
  TProfileCellKind Kind = pkSingle;
  // The pieces of a list, the choices text alone for a single; empty for a
  // standard cell, whose items depend on the row.
  std::vector<String> Items;
};

namespace ProfileGrid {

TProfileCell SplitProfileCell(const String& cell);

// The standard item list of a row (empty for the rows that have none).
std::vector<String> StandardItems(Integer row);
// The default value of a row that no profile sets (empty for the others).
String StandardDefault(Integer row);

// Fills rows 0, 7..15 and 19..22 with their lists and defaults.
void FillStandardGridItems(IProfileGrid& grid);
// Applies one profile cell to one row.
void SetGridRowFromProfile(TProfileCellKind kind, Integer row, const String& choices, IProfileGrid& grid,
                           const String& defaultValue);
// Applies the profile of that name; false (grid untouched) when the name is
// not a profile.
bool ParseProfileToGrid(IProfileGrid& grid, const String& profileName);
// The "Channels" row: mono only for a profile whose name says "Mono".
void SetChannelItems(IProfileGrid& grid, const String& profileName);

}  // namespace ProfileGrid
