/*
 * Fills the rows of a settings grid from a profile's entry in the profile table, where one cell's
 * text can hold both a default and the choices. ParseProfileToGrid looks the profile up, fills the
 * standard rows if the grid lacks them, splits each cell with SplitProfileCell and lets
 * SetGridRowFromProfile write items and value. SetChannelItems sets the audio channel row from the
 * profile's name alone. These functions write through IProfileGrid, while TGridRows keeps items
 * and values by row number.
 */
#include "app/ProfileGrid.h"

#include "app/ProfileTable.h"
#include "core/Exceptions.h"
#include "core/NumConv.h"
#include "core/Strings.h"

namespace {

// Guards the index in each TGridRows accessor: 0 to GridRowCount - 1 pass, while -1 or
// GridRowCount throws before an element is touched.
void CheckRow(Integer row) {
  if (row < 0 || row >= GridRowCount) throw ERangeError(u"Grid row out of range");
}

// Goes from +100 down to -100 in steps of 5, 41 entries. The zero carries no sign, so it matches
// the default that StandardDefault gives.
std::vector<String> SignedList() {
  std::vector<String> items;
  for (int v = 100; v >= 5; v -= 5) items.push_back(u"+" + IntToStr(v));
  items.push_back(u"0");
  for (int v = 5; v <= 100; v += 5) items.push_back(u"-" + IntToStr(v));
  return items;
}

}  // namespace

void TGridRows::SetRowItems(Integer row, const std::vector<String>& items) {
  CheckRow(row);
  FItems[row] = items;
}

void TGridRows::SetRowValue(Integer row, const String& value) {
  CheckRow(row);
  FValues[row] = value;
}

String TGridRows::RowValue(Integer row) const {
  CheckRow(row);
  return FValues[row];
}

// The reference points into the stored rows, so a later SetRowItems for the same row changes what
// the caller sees.
const std::vector<String>& TGridRows::RowItems(Integer row) const {
  CheckRow(row);
  return FItems[row];
}

namespace ProfileGrid {

// "320x240@320x240-176x144" gives the default 320x240 and a pkList of two items; "25@STANDARD"
// gives the default 25 and pkStandard without items; a plain "30" is pkSingle with one item and no
// default.
TProfileCell SplitProfileCell(const String& cell) {
  TProfileCell result;
  size_t at = cell.find(u'@');
  if (at == String::npos) {
    result.Choices = cell;
  } else {
    result.Default = cell.substr(0, at);
    result.Choices = cell.substr(at + 1);
  }
  const String& c = result.Choices;
  // The dash is tested first, so choices with both a dash and STANDARD count as a list.
  if (c.find(u'-') != String::npos) {
    result.Kind = pkList;
    size_t start = 0;
    for (;;) {
      size_t dash = c.find(u'-', start);
      // The last piece is stored before the loop ends, so n dashes give n + 1 items; a dash at the
      // end adds an empty one.
      result.Items.push_back(c.substr(start, dash == String::npos ? String::npos : dash - start));
      if (dash == String::npos) break;
      start = dash + 1;
    }
  } else if (c.find(u"STANDARD") != String::npos) {
    result.Kind = pkStandard;
  } else {
    result.Kind = pkSingle;
    result.Items.push_back(c);
  }
  return result;
}

std::vector<String> StandardItems(Integer row) {
  switch (row) {
    case grFileQuality:
      return {u"Level 8(Highest)", u"Level 7", u"Level 6", u"Level 5",
              u"Level 4",          u"Level 3", u"Level 2", u"Level 1(Lowest)"};
    case grVideoSize:
      return {u"Original Size", u"128x96 (SQCIF)", u"160x120 (QVGA)", u"176x120",  u"176x144 (QCIF)", u"192x144",
              u"208x176",       u"220x176",        u"240x180",        u"320x200",  u"320x240 (VGA)",  u"352x240",
              u"352x288 (CIF)", u"480x272",        u"480x360",        u"480x480",  u"480x576",        u"624x352",
              u"640x352",       u"640x480",        u"704x576 (4CIF)", u"720x480",  u"720x540",        u"720x576",
              u"960x480",       u"960x640",        u"1280x720",       u"1280x960", u"1440x810",       u"1440x1080",
              u"1920x1080"};
    case grVideoBitrate:
      return {u"18000K", u"17000K", u"16000K", u"15000K", u"14000K", u"13000K", u"12000K", u"11000K", u"10000K",
              u"9000K",  u"6000K",  u"5000K",  u"4000K",  u"3000K",  u"1800K",  u"1500K",  u"1200K",  u"1000K",
              u"800K",   u"600K",   u"400K",   u"200K",   u"100K",   u"80K",    u"64K"};
    case grFrameRate: return {u"Original Value", u"30", u"29.97", u"23.976", u"20", u"25", u"15", u"12", u"10", u"5"};
    case grContrast:
    case grBrightness: return SignedList();
    case grRotate: return {u"None", u"Right", u"Left", u"Upside down"};
    case grFlip: return {u"None", u"Vertically", u"Horizontally"};
    case grDeInterlace:
    case grEnableVideo:
    case grKeepAspect:
    case grLetterBox:
    case grHighDefinition: return {u"No", u"Yes"};
    case grAudioBitrate: return {u"320K", u"256K", u"224K", u"192K", u"160K", u"128K", u"96K", u"64K", u"32K"};
    case grSamplingRate: return {u"48000", u"44100", u"24000"};
    case grAudioChannel: return {u"2 (Stereo)", u"1 (Mono)"};
    case grAudioVolume:
      return {u"10%",  u"25%",  u"50%",  u"75%",  u"100%", u"125%", u"150%",
              u"175%", u"200%", u"225%", u"250%", u"275%", u"300%"};
    case grSyncAudio: return {u"Auto", u"True", u"False"};
    case grMuteAudio: return {u"True", u"False"};
    default: return {};
  }
}

// Rows that get their value from the profile, such as video size and bitrate, have no default here
// and give an empty string. Each default must be spelled exactly as in StandardItems.
String StandardDefault(Integer row) {
  switch (row) {
    case grFileQuality: return u"Level 8(Highest)";
    case grContrast:
    case grBrightness: return u"0";
    case grRotate:
    case grFlip: return u"None";
    case grEnableVideo: return u"Yes";
    case grDeInterlace:
    case grKeepAspect:
    case grLetterBox:
    case grHighDefinition: return u"No";
    case grAudioChannel: return u"2 (Stereo)";
    case grAudioVolume: return u"100%";
    case grSyncAudio: return u"Auto";
    case grMuteAudio: return u"False";
    default: return String();
  }
}

// Overwrites the values of these rows as well as their items, so earlier choices in them are lost.
// Each row listed has an entry in both StandardItems and StandardDefault.
void FillStandardGridItems(IProfileGrid& grid) {
  static const Integer rows[] = {grFileQuality,  grContrast,    grBrightness, grRotate,    grFlip,
                                 grDeInterlace,  grEnableVideo, grKeepAspect, grLetterBox, grHighDefinition,
                                 grAudioChannel, grAudioVolume, grSyncAudio,  grMuteAudio};
  for (Integer row : rows) {
    grid.SetRowItems(row, StandardItems(row));
    grid.SetRowValue(row, StandardDefault(row));
  }
}

void SetGridRowFromProfile(TProfileCellKind kind, Integer row, const String& choices, IProfileGrid& grid,
                           const String& defaultValue) {
  // The main window never takes the profile's default; its value is empty in all the cases below.
  const String value = grid.IsMainWindow() ? String() : defaultValue;
  switch (kind) {
    case pkStandard:
      // Only these five rows get their standard items here; for another row, such as a codec, the
      // items stay as they were.
      if (row == grVideoSize || row == grVideoBitrate || row == grFrameRate || row == grAudioBitrate ||
          row == grSamplingRate)
        grid.SetRowItems(row, StandardItems(row));
      if (!value.empty()) grid.SetRowValue(row, value);
      break;
    case pkList:
      // The added @ becomes the dividing one, so the choices are split whole even if they contain
      // another. Unlike the other kinds, a list writes an empty value too, which clears the row's
      // old one.
      grid.SetRowItems(row, SplitProfileCell(u"@" + choices).Items);
      grid.SetRowValue(row, value);
      break;
    case pkSingle:
      grid.SetRowItems(row, {choices});
      if (!value.empty()) grid.SetRowValue(row, value);
      break;
  }
}

bool ParseProfileToGrid(IProfileGrid& grid, const String& profileName) {
  Integer index = ProfileTable::FindProfile(profileName);
  // An unknown name returns before the grid is touched.
  if (index < 0) return false;
  if (!grid.StandardRowsFilled()) FillStandardGridItems(grid);
  const VideoInfo& p = ProfileTable::MagicTable(index);
  const std::pair<Integer, const String*> cells[] = {
      {grVideoSize, &p.VideoSize},      {grVideoCodec, &p.VideoCodec}, {grVideoBitrate, &p.VideoBitrate},
      {grFrameRate, &p.FrameRate},      {grAudioCodec, &p.AudioCodec}, {grAudioBitrate, &p.AudioBitrate},
      {grSamplingRate, &p.SamplingRate}};
  for (const auto& [row, text] : cells) {
    // An empty cell leaves its row as it was.
    if (text->empty()) continue;
    TProfileCell cell = SplitProfileCell(*text);
    SetGridRowFromProfile(cell.Kind, row, cell.Choices, grid, cell.Default);
  }
  return true;
}

// FillStandardGridItems writes this row as well, so on a grid not yet filled this must come after
// ParseProfileToGrid. The search for "Mono" is case-sensitive.
void SetChannelItems(IProfileGrid& grid, const String& profileName) {
  if (profileName.find(u"Mono") != String::npos) {
    grid.SetRowItems(grAudioChannel, {u"1 (Mono)"});
    grid.SetRowValue(grAudioChannel, u"1 (Mono)");
  } else {
    grid.SetRowItems(grAudioChannel, {u"1 (Mono)", u"2 (Stereo)"});
    grid.SetRowValue(grAudioChannel, u"2 (Stereo)");
  }
}

}  // namespace ProfileGrid
