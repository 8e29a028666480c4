#pragma once
// The DVD ripper's drives and titles: the CD-ROM drives with their volume
// labels, the titles of the disc in the chosen drive (one row per title,
// each valid row owning its DVDTitleRecord), the longest title checked, and
// the "opendvd:" input names of the checked titles. The routines work on
// the ripper window Form5.
#include "core/Types.h"

class TStrings;

struct TVolumeInformation {
  String VolumeName;
  Cardinal VolumeSerialNumber = 0;
  Cardinal MaximumComponentLength = 0;
  Cardinal FileSystemFlags = 0;
  String FileSystemName;
};

namespace DVDTitleScan {

// Appends the roots ("D:\") of the CD-ROM drives, alphabetically, to List
// when it is given; returns their number.
Integer ListCDROMDrives(TStrings* List);
// The volume of the drive's root; false without a disc.
bool GetVolumeInfo(Char DriveLetter, TVolumeInformation& Info);
// One drive entry per CD-ROM root, with its label ("D:\MY_MOVIE"); the
// first selected.
void FillDriveCombo();
// Frees every row's title record and removes all rows.
void ClearTitleList();
// Lists the titles of the disc in the drive; a drive without titles keeps
// the old rows. The wait window is hidden in every case.
void ListDVDTitles(Char Drive);
// "hh:mm:ss" of a time; the hours are not wrapped and grow digits.
String FormatTitleDuration(Int64 Microseconds);
// A title's length in the list: whole seconds, halves to even.
String TitleDurationText(Double Seconds);
// The seconds of an "hh:mm:ss" text; 0 for a text that does not convert.
Integer ParseDurationText(const String& Text);
// Checks and selects the longest title(s); their subtitles are turned off.
void SelectLongestTitle();
// Loads the plug-in when needed, then lists the drives and the titles of
// the first.
void RescanDVD();
// The "opendvd:" names of the checked titles, in list order; false when
// there is none.
bool BuildDVDSourceList(TStrings* List);

// The name a ripped title's job shows as its source: the disc as the drive
// box shows it, then the title: "/media/user/MYDISC/Title 1", or, on a
// folder not named after the disc's label, "/mnt/dvd/Title 1  (MYDISC)".
String TitleSourceName(const String& ARoot, const String& ALabel, Integer ATitle);

// A title row's stream cell: the stream's id and, when the disc names one,
// its language ("ID[0x80], en"; "ID[0x80]" without a language).
String StreamText(Integer StreamID, const String& Language);

}  // namespace DVDTitleScan
