/*
 * Finds the titles of a DVD, shows them as rows of the ripper window and turns the checked rows
 * into "opendvd:" input names. A rescan runs the whole chain: load the plug-in, fill the drive
 * box, list the titles of the selected drive, check the longest one. BuildDVDSourceList then works
 * from the rows alone, without asking the plug-in again. The steps share their state through
 * Form5: the drive roots and labels, the rows and the title records attached to them. A row
 * without a record stands for a title the plug-in could not describe, and the later steps pass
 * over it.
 */
#include "app/DVDTitleScan.h"

#include <cmath>
#include <memory>

#include "app/DVDPlugIn.h"
#include "app/Unit5DVDRipper.h"
#include "app/Unit8Wait.h"
#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/NumConv.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "framework/StdCtrls.h"
#include "platform/WinShell.h"
#include "ui/controls/cxListView.h"

namespace DVDTitleScan {

namespace {

void HideWaitWindow() {
  if (Form8) Form8->Hide();
}

// The caller evaluates the stream arguments before Count is tested, so the accessors for stream 0
// run even for a title with no streams; only their result is dropped here.
String StreamCell(Integer Count, Integer StreamID, const String& Language) {
  if (Count < 1) return u"N/A";
  return DVDTitleScan::StreamText(StreamID, Language);
}

// Keeps the list's updates together so that it redraws once.
struct TUpdateBracket {
  // The destructor ends the update on an exception too, so a failed listing cannot leave the list
  // frozen.
  explicit TUpdateBracket(TListItems* AItems) : Items(AItems) { Items->BeginUpdate(); }
  ~TUpdateBracket() { Items->EndUpdate(); }
  TListItems* Items;
};

// The drive letter that begins a drive entry; 0 for an empty box.
Char FirstCharacter(const String& Text) { return Text.empty() ? Char(0) : Text[0]; }

}  // namespace

Integer ListCDROMDrives(TStrings* List) {
  const DWORD mask = GetLogicalDrives();
  Integer count = 0;
  for (Integer i = 0; i < 26; ++i) {
    // Bit 0 stands for drive A, so bit 3 gives 'A' + 3 and the root "D:\".
    if (!(mask & (DWORD(1) << i))) continue;
    const String root = String(1, Char(u'A' + i)) + u":\\";
    if (GetDriveType(root.c_str()) != DRIVE_CDROM) continue;
    if (List) List->Add(root);
    ++count;
  }
  return count;
}

bool GetVolumeInfo(Char DriveLetter, TVolumeInformation& Info) {
  const String root = String(1, DriveLetter) + u":\\";
  Char name[260] = {}, fileSystem[260] = {};
  DWORD serial = 0, maxLength = 0, flags = 0;
  // An empty drive would otherwise make the system put up its own error box. The earlier mode is
  // restored right after the one call that needs this.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  const BOOL ok = GetVolumeInformation(root.c_str(), name, 260, &serial, &maxLength, &flags, fileSystem, 260);
  SetErrorMode(oldMode);
  // Info is written on failure as well, so a caller must go by the result and not by the fields.
  Info.VolumeName = String(name);
  Info.FileSystemName = String(fileSystem);
  Info.VolumeSerialNumber = serial;
  Info.MaximumComponentLength = maxLength;
  Info.FileSystemFlags = flags;
  return ok != FALSE;
}

// A drive is shown as the folder its disc is mounted on, with the disc's
// label when the folder's name is not already that label; a drive without a
// disc by its device.
String DriveEntry(const String& ARoot, const String& ALabel) {
  String shown = qvShell::DriveMountPoint(ARoot.c_str());
  if (shown.empty()) shown = qvShell::DriveDevice(ARoot.c_str());
  if (shown.empty()) shown = ARoot;
  // The trailing delimiter goes first because the file name of a path ending in one is empty. With
  // the label MYDISC, "/media/user/MYDISC" stays as it is and "/mnt/dvd" becomes "/mnt/dvd
  // (MYDISC)".
  if (!ALabel.empty() && ExtractFileName(ExcludeTrailingPathDelimiter(shown)) != ALabel)
    shown += u"  (" + ALabel + u")";
  return shown;
}

// The label is compared with the mount folder, not with the text shown, which already ends in the
// title. Without a mount folder there is no name to match, so any label the disc has is added.
String TitleSourceName(const String& ARoot, const String& ALabel, Integer ATitle) {
  const String title = u"Title " + IntToStr(ATitle);
  const String folder = qvShell::DriveMountPoint(ARoot.c_str());
  String shown;
  if (!folder.empty()) {
    shown = IncludeTrailingPathDelimiter(folder) + title;
  } else {
    // Not mounted (the engine reads the device itself): the device, else
    // the drive as the system names it.
    String device = qvShell::DriveDevice(ARoot.c_str());
    shown = (device.empty() ? ARoot : device) + u"  " + title;
  }
  // A disc without a label gets no empty brackets: the drive box shows it
  // without any either, and the source names the same disc.
  if (!ALabel.empty() && ExtractFileName(ExcludeTrailingPathDelimiter(folder)) != ALabel)
    shown += u"  (" + ALabel + u")";
  return shown;
}

// The box items, DriveRoots and DriveLabels are filled in step, so one index serves all three. The
// root must be kept apart because the entry shown may be a mount folder or a device, from which
// the drive letter cannot be read back.
void FillDriveCombo() {
  TStrings* items = Form5->ComboBox1->Items();
  items->BeginUpdate();
  items->Clear();
  Form5->DriveRoots.clear();
  Form5->DriveLabels.clear();
  TStringList roots;
  ListCDROMDrives(&roots);
  for (Integer i = 0; i < roots.Count(); ++i) {
    const String root = roots.Strings(i);
    TVolumeInformation info;
    const String label = GetVolumeInfo(root[0], info) ? info.VolumeName : String();
    Form5->DriveRoots.push_back(root);
    Form5->DriveLabels.push_back(label);
    items->Add(DriveEntry(root, label));
  }
  items->EndUpdate();
  Form5->ComboBox1->SetItemIndex(0);
}

void ClearTitleList() {
  Form5->FreeTitleRecords();
  Form5->Titles()->Clear();
}

// The enumeration has to come first: DVDGetTitleInfo answers for the disc enumerated last.
void ListDVDTitles(Char Drive) {
  const String root = (Drive ? String(1, Drive) : String()) + u":\\";
  const Integer n = DVDPlugIn::DVDEnumTitles(root);
  if (n <= 0) {
    // The rows of the drive listed before would be ripped from this one.
    Form5->ClearStreamBoxes();
    ClearTitleList();
    return HideWaitWindow();
  }
  TListItems* items = Form5->Titles();
  try {
    {
      // The inner block closes the bracket before the wait window is hidden and the longest title
      // is selected, so both happen with the list's updates released.
      const TUpdateBracket bracket(items);
      ClearTitleList();
      for (Integer i = 0; i < n; ++i) {
        auto record = std::make_unique<DVDTitleRecord>();
        TListItem* item = items->Add();
        // An invalid title still takes up a row. BuildDVDSourceList derives the title number from
        // the row's position, so leaving the row out would shift the number of every title after
        // it.
        if (!DVDPlugIn::DVDGetTitleInfo(i, record->Info)) {
          item->SetCaption(u"Title #" + IntToStr(i + 1) + u" is invalid");
          continue;
        }
        record->InitChoices(i);
        // The record is moved from here, so only the returned pointer may be used below; the row
        // stores that plain pointer.
        DVDTitleRecord* title = Form5->KeepTitleRecord(std::move(record));
        item->SetData(title);
        const DVDTitleInfo& info = title->Info;
        item->SetCaption(Format(u"Title %d", {i + 1}));
        TStrings* cells = item->SubItems();
        cells->Add(IntToStr(info.ChapterCount()));
        cells->Add(TitleDurationText(info.Duration()));
        cells->Add(StreamCell(info.AudioCount(), info.AudioStreamID(0), info.AudioLanguage(0)));
        cells->Add(StreamCell(info.SubtitleCount(), info.SubtitleStreamID(0), info.SubtitleLanguage(0)));
      }
      if (items->Count() > 0) Form5->Form5ListView1->SetSelected(items->Item(0));
    }
    HideWaitWindow();
    SelectLongestTitle();
  } catch (const Exception&) {
    HideWaitWindow();
  }
}

// Whole seconds are split by integer division, so part of a second is dropped: 5025000000 gives
// 5025 seconds and "01:23:45".
String FormatTitleDuration(Int64 Microseconds) {
  const Int64 s = Microseconds / 1000000;
  return Format(u"%.2d:%.2d:%.2d", {s / 3600, (s / 60) % 60, s % 60});
}

String TitleDurationText(Double Seconds) {
  // the default rounding mode takes halves to the even neighbour
  const Double whole = std::nearbyint(Seconds);
  // 9.2e12 seconds times 1000000 is 9.2e18, just under the Int64 limit. Anything larger, negative,
  // infinite or not a number shows as "00:00:00" instead of overflowing. In range, 62.5 rounds to
  // 62 and gives "00:01:02", while 63.5 rounds to 64.
  if (!std::isfinite(whole) || whole < 0 || whole > 9.2e12) return FormatTitleDuration(0);
  return FormatTitleDuration(Int64(whole) * 1000000);
}

Integer ParseDurationText(const String& Text) {
  Integer hours = 0, minutes = 0, seconds = 0;
  // The parts are read at the fixed positions 0, 3 and 6, and the characters between them are not
  // checked. Each size test stands before the substr it guards, since a start beyond the end would
  // throw. "01:23:45" gives 3600 + 1380 + 45 = 5025.
  if (!TryStrToInt(Text.substr(0, 2), hours) || Text.size() < 4 || !TryStrToInt(Text.substr(3, 2), minutes) ||
      Text.size() < 7 || !TryStrToInt(Text.substr(6, 2), seconds))
    return 0;
  return hours * 3600 + minutes * 60 + seconds;
}

void SelectLongestTitle() {
  try {
    TListItems* items = Form5->Titles();
    TListItem* winner = nullptr;
    Integer longest = 0;
    for (Integer i = 0; i < items->Count(); ++i) {
      TListItem* item = items->Item(i);
      if (!TForm5::TitleRecord(item)) continue;
      const Integer seconds = ParseDurationText(TForm5::TitleCell(item, tcDuration));
      // Testing for no winner lets a title of 0 seconds win when nothing is longer; the strict
      // comparison keeps the first of equal titles.
      if (!winner || seconds > longest) {
        winner = item;
        longest = seconds;
      }
    }
    if (!winner) return;
    const String text = TForm5::TitleCell(winner, tcDuration);
    for (Integer i = 0; i < items->Count(); ++i) {
      TListItem* item = items->Item(i);
      // The second pass compares the duration text, so all titles tied for the longest are
      // checked: with 00:42:10, 01:35:00 and 01:35:00, the last two.
      if (!TForm5::TitleRecord(item) || TForm5::TitleCell(item, tcDuration) != text) continue;
      item->SetChecked(true);
      item->MakeVisible(false);
      Form5->Form5ListView1->SetSelected(item);
      TComboBox* subtitles = Form5->ComboBoxSubTitles;
      // The row is selected before its subtitle choice is made. The box goes to its last entry and
      // the change handler is called directly, once for each title checked.
      subtitles->SetItemIndex(subtitles->Items()->Count() - 1);
      Form5->ComboBoxSubTitlesChange(subtitles);
    }
  } catch (const Exception&) {
  }
}

void RescanDVD() {
  try {
    if (!DVDPlugIn::IsDVDPlugInLoaded() && !DVDPlugIn::LoadDVDPlugIn(Form5->ProgramFolder, DVDPlugIn::PlugInKey())) {
      // the wait window the main window put up would otherwise stay on top
      HideWaitWindow();
      Application->MessageBox(DVDPlugIn::MissingPlugInMessage, u"Information", MB_OK | MB_ICONINFORMATION);
      return;
    }
    // Pending messages are handled between the slow steps so that the windows can repaint.
    Application->ProcessMessages();
    FillDriveCombo();
    Application->ProcessMessages();
    // This reads the drive that FillDriveCombo has just selected, so the box must be filled first.
    ListDVDTitles(FirstCharacter(Form5->SelectedDriveRoot()));
  } catch (const Exception&) {
  }
}

// List is cleared before anything else, so a false result comes with an empty list.
// CurrentDVDDrive is set as soon as a drive is known, even if no title turns out to be checked.
bool BuildDVDSourceList(TStrings* List) {
  List->Clear();
  const String drive = Form5->SelectedDriveRoot();
  if (Trim(drive).empty()) return false;
  const String root = UpperCase(drive.substr(0, 1)) + u":\\";
  Form5->CurrentDVDDrive = root;
  TListItems* items = Form5->Titles();
  for (Integer r = 0; r < items->Count(); ++r) {
    TListItem* item = items->Item(r);
    const DVDTitleRecord* title = TForm5::TitleRecord(item);
    if (!item->Checked() || !title) continue;
    // Titles are numbered from 1 here: the second row of drive D begins "opendvd:D:\|Title=2,".
    List->Add(
        Format(u"opendvd:%s|Title=%d,FromChapter=%d,ToChapter=%d,AudioID=%d,SubtitleID=%d,AudioChannels=%d,"
               u"Deinterlace=%d",
               {root, r + 1, title->FromChapter, title->ToChapter, title->AudioID, title->SubtitleID,
                title->AudioChannels, title->Deinterlace}));
  }
  return List->Count() > 0;
}

// Trim only decides whether there is a language; the text is appended untrimmed. Stream 128
// without one gives "ID[0x80]".
String StreamText(Integer StreamID, const String& Language) {
  const String id = Format(u"ID[0x%x]", {StreamID});
  return Trim(Language).empty() ? id : id + u", " + Language;
}

}  // namespace DVDTitleScan
