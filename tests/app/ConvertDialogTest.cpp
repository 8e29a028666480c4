// The convert dialog read from its form description and driven headless:
// files come from the scripted open dialog, the folder from the scripted
// folder browser, and OK appends jobs to a job list that stands in for the
// main window's.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "JobDialogFixture.h"
#include "RowHeaderStyle.h"
#include "MediaTestSupport.h"
#include "app/ProfileTable.h"
#include "app/Unit7About.h"
#include "core/NumConv.h"
#include "core/Files.h"
#include "core/Variants.h"
#include "framework/Dialogs.h"
#include "platform/WinCtrl.h"
#include "ui/controls/cxButtons.h"
#include "ui/controls/cxListView.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/vgrid/cxVGrid.h"

namespace {

using TAppSettings = qvApp::TConverterSettings;

// Description and pattern alternate between the bars, 24 pairs in all. The text is compared whole,
// so the uneven spaces after some semicolons and the bar at the end are part of what is expected.
const String ExpectedFilter =
    u"All Supported Files|*.avi;*.mpeg;*.mpg;*.mpa;*.m1v;*.mv2;*.wma;*.wmv;*.asf;*.asx;*.mov; "
    u"*.qt;*.3gp;*.3g2;*.mp3;*.mp2;*.ogg;*.aac;*.mp4;*.m4a;*.rm;*.rmvb;*.ram;*.ra;*.vob; *.dat;*.cda;*.dv; "
    u"*.dif;*.wav; *.au; *.aiff;*.mjpg; *.mjpeg;*.ac3; *.gif; *.swf; *.flv; *.mkv|"
    u"3GPP Files (*.3gp)|*.3gp|3GPP2 Files (*.3g2)|*.3g2|AAC Files (*.aac)|*.aac|AC3 Files (*.ac3)|"
    u"*.ac3|AVI Files (*.avi)|*.avi|DV Video Files (*.dv, *.dif)|*.dv;*.dif|DVD VOB Files (*.vob)|"
    u"*.vob|GIF Animated Files (*.gif)|*.gif|Macromedia Flash Files (*.flv, *.swf)|*.flv; *.swf|"
    u"Matroska Video (*.mkv)|*.mkv|Monkey Audio Files (*.ape, *.cue)|*.ape;*.cue|MJpeg Video Files (*.mjpg, *.mjpeg)|"
    u"*.mjpg; *.mjpeg|MP2 Files (*.mp2)|*.mp2|MP3 Files (*.mp3)|*.mp3|MPEG Files (*.mpeg, *.mpg, *.mpa, *.m1v, *.mv2)|"
    u"*.mpeg;*.mpg;*.mpa;*.m1v;*.mv2|MPEG-4 Files (*.mp4)|*.mp4|MPEG-4 Audio Files (*.m4a, *.mp4)|"
    u"*.m4a; *.mp4|Ogg Vorbis Files (*.ogg)|*.ogg|RealMedia Files (*.rm, *.rmvb, *.ram, *.ra)|"
    u"*.rm; *.rmvb; *.ram; *.ra|QuickTime Files (*.mov, *.qt)|*.mov; *.qt|VCD DAT Files (*.dat)|"
    u"*.dat|WAV Files (*.wav, *.au, *.aiff)|*.wav; *.au; *.aiff|Windows Media Files(*.wma, *.wmv, *.asf, *.asx)|"
    u"*.wma;*.wmv;*.asf;*.asx|";

// Makes the dialog anew for each test, with Main standing in for the main window that owns the job
// list. The helpers go through the mouse and keyboard driver where the way in matters;
// SetGridValue is the shortcut past it.
class ConvertDialog : public qvTest::TJobDialogTest {
 protected:
  void SetUp() override {
    TJobDialogTest::SetUp();
    // Set before the form is made, so that the form starts with the test's output folder. The host
    // is handed over last, since it belongs to the form just created.
    Settings::ConverterSettings().Form2OutputFolder = Out();
    Application->CreateForm(Form2);
    Form2->SetJobListHost(&Main);
  }

  // What the "Convert Video" command does.
  void Open() {
    // Empties the file list alone. The picked profile and the grid's values stay from the last
    // time, which the test on reopening relies on.
    Form2->Form2ListView1->Clear();
    Form2->Show();
    Pump();
  }
  void AddFiles(const std::vector<String>& AFiles) {
    // Queued before the click, because the open dialog is modal: it takes its answer from the
    // script while Click has not yet returned.
    Answers.push_back(qvShell::AnswerFiles(AFiles));
    Click(Form2->ButtonAddFiles);
  }
  // A pick from the output-format list, by keys as a user makes it.
  void Pick(const String& AProfile) {
    // Named in full because this Pick hides the base's. The check after it makes sure that the
    // keys landed on the wanted item.
    TJobDialogTest::Pick(Form2->ComboOutputFormat, AProfile);
    EXPECT_EQ(Form2->ComboOutputFormat->Text(), AProfile);
  }
  // A row's list in the grid opened as a user opens it: a click on the value,
  // then Alt+Down. Null when no list came up.
  TcxComboBox* OpenGridList(Integer ARow) {
    TcxVerticalGrid* grid = Form2->cxVerticalGrid1;
    TcxEditorRow* row = Form2->GridRow(ARow);
    // A row scrolled out of view has no place to click. The pump lets the grid lay itself out
    // again before the rectangle is read.
    row->MakeVisible();
    Pump();
    auto* info = static_cast<TcxvgCustomViewInfo*>(grid->ViewInfo());
    const TRect r = info->GetRowViewInfo(row)->ValuesInfo()[0]->DisplayRect;
    // The rectangle is in the grid's own coordinates, the mouse driver takes those of the screen.
    const TPoint p = grid->ClientToScreen(TPoint{r.Left + 20, (r.Top + r.Bottom) / 2});
    Drv->Click(p.X, p.Y);
    Pump();
    // The click brings up the row's editor. The cast gives null both when there is none and when
    // it is not a combo box, and the caller gets null as well.
    auto* combo = dynamic_cast<TcxComboBox*>(grid->InplaceEditor());
    if (!combo) return nullptr;
    // Alt has to be down while the arrow is pressed: that opens the list, where the arrow alone
    // would move the selection.
    Drv->KeyDown(VK_MENU);
    Drv->PressKey(VK_DOWN);
    Drv->KeyUp(VK_MENU);
    Pump();
    return combo->DroppedDown() ? combo : nullptr;
  }
  // A value picked from a row's list in the grid, as a user picks it.
  void PickInGrid(Integer ARow, const String& AItem) {
    TcxComboBox* combo = OpenGridList(ARow);
    ASSERT_NE(combo, nullptr);
    const Integer index = combo->Properties()->Items()->IndexOf(AItem);
    // IndexOf gives -1 for a text the list does not hold, which would otherwise go on as the index
    // of a rectangle.
    ASSERT_GE(index, 0);
    TcxCustomEditListBox* list = combo->LookupData()->ActiveControl();
    const TRect item = list->ItemRect(index);
    const TPoint q = list->ClientToScreen(TPoint{item.Left + 10, (item.Top + item.Bottom) / 2});
    Drv->Click(q.X, q.Y);
    Pump();
    Drv->PressKey(VK_RETURN);
    Pump();
    // Takes the mouse off the place where the list was, so that it does not hover over a row in
    // the steps that follow.
    Drv->MoveMouse(0, 0);
    Pump();
  }
  String GridValue(Integer ARow) { return VarToStr(Form2->GridRow(ARow)->Properties()->Value()); }
  // Writes the row's property directly, without opening an editor, for tests in which the way the
  // value got there does not matter.
  void SetGridValue(Integer ARow, const String& AValue) {
    Form2->GridRow(ARow)->Properties()->SetValue(Variant(AValue));
  }
};

TEST_F(ConvertDialog, TheDialogIsMadeFromItsDescription) {
  // SetUp made the form with a stored folder, but this test wants the state with nothing stored.
  // So the setting is cleared and the form made again, and the new form needs its host set again
  // too.
  Settings::ConverterSettings().Form2OutputFolder.clear();
  delete Form2;
  Application->CreateForm(Form2);
  Form2->SetJobListHost(&Main);
  Open();
  EXPECT_EQ(Form2->Caption(), u"Add Video File To Convert");
  EXPECT_EQ(Form2->FormStyle(), fsStayOnTop);
  EXPECT_EQ(Form2->BorderStyle(), bsDialog);
  EXPECT_EQ(Form2->ClientWidth(), 680);
  EXPECT_EQ(Form2->ClientHeight(), 416);
  ASSERT_EQ(Form2->Form2ListView1->Columns()->Count(), 1);
  EXPECT_EQ(Form2->Form2ListView1->Columns()->Items(0)->Caption(), u"Source File");
  EXPECT_EQ(Form2->Form2ListView1->Columns()->Items(0)->Width(), 377);
  EXPECT_EQ(Form2->Form2ListView1->ViewStyle(), vsReport);

  TComboBox* combo = Form2->ComboOutputFormat;
  EXPECT_EQ(combo->Style(), csDropDownList);
  EXPECT_EQ(combo->DropDownCount(), 28);
  ASSERT_EQ(combo->Items()->Count(), FormatComboCount);
  for (Integer i = 0; i < FormatComboCount; ++i)
    EXPECT_EQ(combo->Items()->Strings(i), ProfileTable::FormatComboItems(i));
  EXPECT_EQ(combo->Text(), u"3GP Mobile Phone Video (Mono)");

  EXPECT_EQ(Form2->GroupBoxProperties->Caption(), u"Properties");
  EXPECT_EQ(Form2->cxVerticalGrid1->Parent(), Form2->GroupBoxProperties);
  EXPECT_EQ(Form2->GridRow(grOutputFile)->Properties()->Caption(), u"Output File");
  EXPECT_FALSE(Form2->cxVerticalGrid1->RowByName(u"GridFileLocationsCategory")->Visible());
  EXPECT_FALSE(Form2->GridRow(grLetterBox)->Visible());
  EXPECT_TRUE(Form2->GridVideoCategory->Visible());

  EXPECT_EQ(Form2->LabelTargetFolder->Caption(), u"Target Folder :");
  EXPECT_TRUE(Form2->OutputFolderEdit->Properties()->ReadOnly());
  EXPECT_EQ(Form2->OutputFolderEdit->Text(), FDir.File("home") + u"/") << "nothing stored: the default folder";
  const std::pair<TcxButton*, const char16_t*> buttons[] = {{Form2->ButtonAddFiles, u"Add Files To Convert"},
                                                            {Form2->ButtonDeleteFile, u"Delete Selected File"},
                                                            {Form2->ButtonClearAll, u"Clear All Files"},
                                                            {Form2->ButtonOutputFolder, u"..."},
                                                            {Form2->ButtonOK, u"OK"},
                                                            {Form2->ButtonCancel, u"Cancel"}};
  for (const auto& [button, caption] : buttons) EXPECT_EQ(button->Caption(), caption);

  // the shown dialog holds the first profile's settings
  EXPECT_EQ(GridValue(grVideoCodec), u"mpeg4");
  EXPECT_EQ(GridValue(grAudioCodec), u"amr_nb");
  EXPECT_EQ(GridValue(grAudioChannel), u"1 (Mono)");
  EXPECT_EQ(GridValue(grFileQuality), u"Level 8(Highest)");
  // Showing the dialog is enough to tell the host which profile is current; nothing has been
  // picked yet.
  EXPECT_EQ(Main.Current, u"3GP Mobile Phone Video (Mono)");
  // every row picks from a fixed list held by its combo box
  for (Integer row = 0; row < GridRowCount; ++row) {
    SCOPED_TRACE(row);
    auto* combo = dynamic_cast<TcxComboBoxProperties*>(Form2->GridRow(row)->Properties()->EditProperties());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->DropDownListStyle(), lsFixedList);
    // Compares the lines in the row's combo box with the rows' own table, so the two cannot drift
    // apart. The video size row is the one that drops down 25 lines, the others 8.
    EXPECT_EQ(qvTest::LinesOf(*combo->Items()), static_cast<TGridRows&>(Form2->Grid()).RowItems(row));
    EXPECT_EQ(combo->DropDownRows(), row == grVideoSize ? 25 : 8);
  }
  auto* rotate = dynamic_cast<TcxComboBoxProperties*>(Form2->GridRow(grRotate)->Properties()->EditProperties());
  EXPECT_EQ(qvTest::LinesOf(*rotate->Items()), (std::vector<String>{u"None", u"Right", u"Left", u"Upside down"}));
  // Added after the checks, so that the saved picture shows a list with a file in it.
  Form2->Form2ListView1->Items()->Add()->SetCaption(FDir.File("in/holiday.avi"));
  Pump();
  qvTest::ExpectRowHeadersInTheFormsStyle(Form2, Form2->cxVerticalGrid1);
  Save(Form2, "convert-dialog.png");
}

// Escape does what Cancel does: the dialog closes and adds nothing. On an
// open list it closes the list only, and the dialog keeps its picks.
TEST_F(ConvertDialog, EscapeClosesTheDialogAsCancelDoes) {
  Open();
  AddFiles({Source("a.avi")});
  Pick(u"MKV");
  // This Escape is used up by the open list, so the dialog, its file and the picked profile must
  // still be there. The next one finds no open list and reaches the dialog.
  EscapeOnOpenList(Form2->ComboOutputFormat);
  EXPECT_TRUE(Form2->Visible());
  EXPECT_EQ(Form2->Form2ListView1->Items()->Count(), 1);
  EXPECT_EQ(Form2->ComboOutputFormat->Text(), u"MKV");
  Drv->PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Form2->Visible());
  EXPECT_EQ(Jobs()->Count(), 0);
}

// A grid row's list as the user sees it: its scroll bar draws its arrows,
// and the row under the mouse is highlighted as the mouse moves.
TEST_F(ConvertDialog, AGridListHighlightsTheRowUnderTheMouseAndDrawsItsScrollBar) {
  Open();
  TcxComboBox* combo = OpenGridList(grVideoSize);
  ASSERT_NE(combo, nullptr);
  TcxCustomEditListBox* list = combo->LookupData()->ActiveControl();
  // The list sits inside a popup window; the walk up to the root finds that window, so the saved
  // picture includes its frame.
  HWND popup = GetAncestor(list->Handle(), GA_ROOT);
  const Integer start = list->ItemIndex();
  // the mouse moves over the third visible row, then the fifth
  for (Integer k : {2, 4}) {
    // Counted from the first row in view, not from the first item: with the list scrolled to item
    // 3, the two rounds aim at items 5 and 7.
    const Integer index = list->TopIndex() + k;
    const TRect item = list->ItemRect(index);
    const TPoint q = list->ClientToScreen(TPoint{item.Left + 10, (item.Top + item.Bottom) / 2});
    // Starts one pixel to the left, so that the next call is a real move even if the mouse already
    // was at that point.
    Drv->MoveMouse(q.X - 1, q.Y);
    Pump();
    Drv->MoveMouse(q.X, q.Y);
    Pump();
    EXPECT_EQ(list->ItemIndex(), index) << "row " << k << " (the list started at " << start << ")";
    HDC dc = GetDC(list->Handle());
    // Near the row's top left corner, where the background shows and no letter is expected, so the
    // pixel gives the highlight colour itself.
    EXPECT_EQ(GetPixel(dc, item.Left + 2, item.Top + 1), ColorToRGB(clHighlight)) << "row " << k;
    ReleaseDC(list->Handle(), dc);
  }
  EXPECT_TRUE(Drv->SaveToPng(popup, "convert-grid-list.png"));
  Drv->PressKey(VK_ESCAPE);
  Pump();
}

// Tab walks the controls in their tab order and Shift+Tab walks it back;
// Return runs the focused button.
TEST_F(ConvertDialog, ShiftTabRetracesTheTabOrderAndReturnRunsTheFocusedButton) {
  Open();
  AddFiles({Source("a.avi")});
  // Where the keyboard is: the control holding the focus, or its container.
  auto focused = [&]() -> String {
    // The focus may sit in an inner window of the grid or of an edit, so the walk goes up to the
    // nearest named control that the form owns. The group box is passed over since it is no stop
    // itself, and "?" stands for a focus that belongs to none.
    HWND f = GetFocus();
    for (TWinControl* c = f ? FindControl(f) : nullptr; c; c = c->Parent())
      if (c->Owner() == Form2 && !c->Name().empty() && c != Form2->GroupBoxProperties) return c->Name();
    return u"?";
  };
  auto press = [&](bool AShift) {
    if (AShift) Drv->KeyDown(VK_SHIFT);
    Drv->PressKey(VK_TAB);
    if (AShift) Drv->KeyUp(VK_SHIFT);
    Pump();
    return focused();
  };
  Form2->Form2ListView1->SetFocus();
  Pump();
  std::vector<String> forward{focused()}, back;
  // Twelve presses on ten stops, so the walk also goes round the end of the order, and back over
  // it with Shift.
  for (int i = 0; i < 12; ++i) forward.push_back(press(false));
  for (int i = 0; i < 12; ++i) back.push_back(press(true));
  // Ten stops, so twelve Tabs from ring[0] end on ring[2], ButtonDeleteFile. The first Shift+Tab
  // is then checked against ring[111 % 10], ButtonAddFiles, and the twelfth against ring[100 %
  // 10], the file list again. The multiple of the ring's size added in the index does not change
  // the remainder.
  const std::vector<String> ring{u"Form2ListView1",    u"ButtonAddFiles",  u"ButtonDeleteFile", u"ButtonClearAll",
                                 u"ComboOutputFormat", u"cxVerticalGrid1", u"OutputFolderEdit", u"ButtonOutputFolder",
                                 u"ButtonOK",          u"ButtonCancel"};
  for (size_t i = 0; i < forward.size(); ++i) EXPECT_EQ(forward[i], ring[i % ring.size()]) << "Tab " << i;
  // back from where the Tabs ended, one stop at a time
  for (size_t i = 0; i < back.size(); ++i)
    EXPECT_EQ(back[i], ring[(12 + 10 * ring.size() - 1 - i) % ring.size()]) << "Shift+Tab " << i + 1;
  // From a focused Cancel, Shift+Tab and Return run OK: the job is added.
  Form2->ButtonCancel->SetFocus();
  Pump();
  EXPECT_EQ(press(true), u"ButtonOK");
  Drv->PressKey(VK_RETURN);
  Pump();
  EXPECT_FALSE(Form2->Visible());
  EXPECT_EQ(Jobs()->Count(), 1);
}

TEST_F(ConvertDialog, TheStoredFolderReachesTheFieldWhenTheAboutWindowIsMadeAndAChosenOneIsSaved) {
  {
    // The block closes the registry key before the settings are read back through another object.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Settings::SettingsKey, true));
    reg.WriteString(u"Form2 Output Folder", FDir.File("out"));
  }
  // Drops the values in memory, so the folder seen in the field can only have come from the
  // registry, read while the About window is made.
  Settings::ConverterSettings() = TAppSettings();
  Application->CreateForm(Form7);
  EXPECT_EQ(Form2->OutputFolderEdit->Text(), FDir.File("out"));
  std::filesystem::create_directories(FDir.Path() / "films");
  Answers.push_back(qvShell::AnswerFolder(FDir.File("films")));
  Open();
  Click(Form2->ButtonOutputFolder);
  Settings::SaveSettings(Settings::ConverterSettings());
  TRegistry reg;
  // Opened without leave to create the key, so the test fails here if saving wrote nothing.
  ASSERT_TRUE(reg.OpenKey(Settings::SettingsKey, false));
  // The chosen folder is kept with a slash at its end, while the stored one above was shown just
  // as it was written.
  EXPECT_EQ(reg.ReadString(u"Form2 Output Folder"), FDir.File("films") + u"/");
}

TEST_F(ConvertDialog, TheOpenDialogAsksWithTheFilterTextAndAddsTheChosenFilesInOrder) {
  EXPECT_EQ(Unit2Convert::GetOpenDialogFilter(), ExpectedFilter);
  EXPECT_EQ(Form2->OpenDialog1->Filter(), ExpectedFilter);
  Open();
  // Chosen out of alphabetical order, so that a list that sorted the names would fail the checks
  // below.
  const String c = Source("c.avi"), a = Source("a.mpg"), b = Source("b.mkv");
  AddFiles({c, a, b});
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Kind, qvShell::dkOpenFile);
  EXPECT_TRUE(Asked[0].Flags & OFN_ALLOWMULTISELECT);
  // The bar at the end of the filter text closes the last pair and adds no empty 25th one.
  ASSERT_EQ(Asked[0].Filters.size(), 24u);
  EXPECT_EQ(Asked[0].Filters[0].first, u"All Supported Files");
  EXPECT_EQ(Asked[0].Filters[20].second, u"*.mov; *.qt");
  EXPECT_EQ(Asked[0].Filters[23].first, u"Windows Media Files(*.wma, *.wmv, *.asf, *.asx)");
  TListItems* files = Form2->Form2ListView1->Items();
  ASSERT_EQ(files->Count(), 3);
  EXPECT_EQ(files->Item(0)->Caption(), c);
  EXPECT_EQ(files->Item(1)->Caption(), a);
  EXPECT_EQ(files->Item(2)->Caption(), b);

  Click(Form2->ButtonAddFiles);  // cancelled: nothing more
  EXPECT_EQ(files->Count(), 3);
  Click(Form2->ButtonDeleteFile);  // nothing selected: nothing goes
  EXPECT_EQ(files->Count(), 3);
  // Two rows are selected at once, so the button has to delete both and leave the one before them,
  // c.avi.
  files->Item(1)->SetSelected(true);
  files->Item(2)->SetSelected(true);
  ASSERT_EQ(Form2->Form2ListView1->SelCount(), 2);
  Click(Form2->ButtonDeleteFile);
  ASSERT_EQ(files->Count(), 1);
  EXPECT_EQ(files->Item(0)->Caption(), c);
  AddFiles({a, b});
  EXPECT_EQ(files->Count(), 3);
  Click(Form2->ButtonClearAll);
  EXPECT_EQ(files->Count(), 0);
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(ConvertDialog, OKWithoutFilesAsksForOneAndStaysOpen) {
  Open();
  Click(Form2->ButtonOK);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, u"Please add a video file to convert.");
  EXPECT_EQ(Boxes[0].Caption, u"Information");
  // The flags hold icon, buttons and more in one number; the masks take out one group at a time.
  EXPECT_EQ(Boxes[0].Flags & MB_ICONMASK, UINT(MB_ICONINFORMATION));
  EXPECT_EQ(Boxes[0].Flags & MB_TYPEMASK, UINT(MB_OK));
  EXPECT_TRUE(Form2->Visible());
  EXPECT_EQ(Jobs()->Count(), 0);
  // The host's counter stays at zero, so the main window was not asked to show a job that does not
  // exist.
  EXPECT_EQ(Main.Clicks, 0);
}

TEST_F(ConvertDialog, ThreeFilesBecomeThreeConvertJobsAfterTheRowsAlreadyThere) {
  // These two jobs come first so that the next three start at row 2. That tells numbering that
  // carries on from numbering that begins again.
  Open();
  Pick(u"AVI");
  AddFiles({Source("first.avi"), Source("second.avi")});
  Click(Form2->ButtonOK);
  ASSERT_EQ(Jobs()->Count(), 2);
  EXPECT_FALSE(Form2->Visible());

  Open();
  EXPECT_EQ(Form2->Form2ListView1->Items()->Count(), 0);
  Pick(u"MP4");
  // The third file has the same name as the first, which makes their outputs collide.
  const std::vector<String> sources = {Source("a.avi"), Source("my.clip.avi"), FDir.File("in/a.avi")};
  AddFiles(sources);
  Click(Form2->ButtonOK);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_FALSE(Form2->Visible());
  EXPECT_EQ(Form2->Form2ListView1->Items()->Count(), 0) << "the dialog's list is emptied";
  ASSERT_EQ(Jobs()->Count(), 5);
  // The output name is the source's name up to its first dot plus "_new", so my.clip.avi gives
  // my_new.mp4. The second a.avi finds a_new.mp4 taken by a listed job and gets "_1".
  const String outputs[] = {Out() + u"a_new.mp4", Out() + u"my_new.mp4", Out() + u"a_new_1.mp4"};
  for (Integer i = 0; i < 5; ++i) EXPECT_EQ(Jobs()->Item(i)->Caption(), IntToStr(i + 1));
  for (Integer i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Skips the two AVI jobs: i = 0 is row 2, with caption 3 and record number 2.
    const Integer row = i + 2;
    EXPECT_EQ(Cell(row, 0), u"Convert");
    EXPECT_EQ(Cell(row, 1), u"MP4");
    EXPECT_EQ(Cell(row, 2), sources[i]);
    EXPECT_EQ(Cell(row, 3), outputs[i]);
    EXPECT_EQ(Cell(row, 4), u"0%");
    EXPECT_EQ(Cell(row, 5), u"00:00:00");
    EXPECT_EQ(Cell(row, 6), u"00:00:00");
    EXPECT_EQ(Cell(row, 7), IntToStr(row)) << "record numbers follow the rows already there";
    // the row shows the job's record
    const TJobRecord& record = JobTable::Record(row);
    EXPECT_EQ(record.Kind, TJobKind::Convert);
    EXPECT_EQ(record.Output, u"MP4");
    EXPECT_EQ(record.Source, sources[i]);
    EXPECT_EQ(record.Target, outputs[i]);
    const ListviewItemsInfo& job = JobTable::Job(row);
    EXPECT_EQ(job.SourceFile, sources[i]);
    EXPECT_EQ(job.OutputFile, outputs[i]);
    EXPECT_EQ(job.ComboBoxText, u"MP4");
    // The profile's index in the profile table, kept as text.
    EXPECT_EQ(job.MagicTableIndex, u"18");
    EXPECT_EQ(job.VideoCodec, u"mpeg4");
    EXPECT_EQ(job.AudioCodec, u"aac");
    EXPECT_EQ(job.AudioChannel, u"2 (Stereo)");
    // The output path with its extension taken off, filled in although this profile makes no DVD.
    EXPECT_EQ(job.DVDFolderIfNeeded, ChangeFileExt(outputs[i], String()));
  }
  EXPECT_EQ(Cell(0, 1), u"AVI");
  EXPECT_EQ(JobTable::Job(0).OutputFile, Out() + u"first_new.avi");
  // the last row is selected and shown in the main window's grid
  EXPECT_EQ(Main.List->Selected(), Jobs()->Item(4));
  EXPECT_EQ(Main.List->SelCount(), 1);
  // One for each OK and not one for each file: five jobs came from two clicks.
  EXPECT_EQ(Main.Clicks, 2);
  EXPECT_EQ(Main.Current, u"MP4");
  EXPECT_EQ(Main.Grid.RowValue(grOutputFile), outputs[2]);
  EXPECT_EQ(Main.Grid.RowValue(grSourceFile), sources[2]);
  EXPECT_EQ(Form2->OutputExtension(), u"mp4");
}

// Leave to overwrite lets a job replace a file on disk, never the output of
// another job in the list: two rows never write one file.
TEST_F(ConvertDialog, OverwritingLetsNoTwoListedJobsShareAnOutput) {
  Settings::ConverterSettings().Overwrite = true;
  // Already on the disk before the run. As overwriting is on, the first job may still take this
  // very name.
  qvTest::WriteFile(FDir.Path() / "out" / "clip_new.mp4", "an earlier run's");
  // A second clip.avi in another folder: a different source that would get the same output name.
  qvTest::WriteFile(FDir.Path() / "in" / "other" / "clip.avi", "clip");
  // a removed job's record does not count
  JobTable::Job(50).OutputFile = Out() + u"take_new.mp4";
  Open();
  Pick(u"MP4");
  AddFiles({Source("clip.avi")});
  // the open dialog picks in one folder at a time
  for (const String& file : {FDir.File("in/other/clip.avi"), Source("clip.avi"), Source("take.avi")})
    Form2->Form2ListView1->Items()->Add()->SetCaption(file);
  Click(Form2->ButtonOK);
  ASSERT_EQ(Jobs()->Count(), 4);
  // The first clip takes the plain name in spite of the file on disk. The one from the other
  // folder and the first one added again meet listed jobs and get "_1" and "_2". Record 50 holds
  // take_new.mp4 but has no row, so take.avi gets that name unchanged.
  const String targets[] = {Out() + u"clip_new.mp4", Out() + u"clip_new_1.mp4", Out() + u"clip_new_2.mp4",
                            Out() + u"take_new.mp4"};
  for (Integer i = 0; i < 4; ++i) EXPECT_EQ(Cell(i, 3), targets[i]) << i;
}

TEST_F(ConvertDialog, EachProfileNamesItsOutputsAndTargets) {
  // The file and the target cell differ for DVD alone, where the cell shows the name without an
  // extension. In the JPEG row the codec picked in the grid changes the output column, while the
  // file keeps the .bmp of its profile.
  struct Case {
    const char* profile;
    const char* codec;  // picked in the grid before OK, when given
    const char* output;
    const char* file;    // output file name
    const char* target;  // target cell
  } cases[] = {
      {"DVD", nullptr, "DVD", "clip_new.mpg", "clip_new"},
      {"VCD", nullptr, "VCD", "clip_new.mpg", "clip_new.mpg"},
      {"SVCD", nullptr, "SVCD", "clip_new.mpg", "clip_new.mpg"},
      {"Images/Pictures", nullptr, "BMP", "clip_new.bmp", "clip_new.bmp"},
      {"Images/Pictures", "JPEG", "JPEG", "clip_new.bmp", "clip_new.bmp"},
      {"MKV", nullptr, "MKV", "clip_new.mkv", "clip_new.mkv"},
      {"3GP Mobile Phone Video (Mono)", nullptr, "3GP Mobile Phone Video (Mono)", "clip_new.3gp", "clip_new.3gp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + (c.codec ? " " + std::string(c.codec) : ""));
    // Rows and records go together. A clip_new left listed from the round before would turn this
    // round's name into clip_new_1.
    Main.List->Items()->Clear();
    JobTable::ClearJobTables();
    Open();
    Pick(UTF8ToString(c.profile));
    if (c.codec) PickInGrid(grVideoCodec, UTF8ToString(c.codec));
    AddFiles({Source("clip.avi")});
    Click(Form2->ButtonOK);
    ASSERT_EQ(Jobs()->Count(), 1);
    EXPECT_EQ(Cell(0, 1), UTF8ToString(c.output));
    EXPECT_EQ(JobTable::Job(0).OutputFile, Out() + UTF8ToString(c.file));
    EXPECT_EQ(Cell(0, 3), Out() + UTF8ToString(c.target));
    EXPECT_EQ(JobTable::Job(0).ComboBoxText, UTF8ToString(c.profile));
    // The index is looked up by name, so the check holds whatever place the profile has in the
    // table.
    EXPECT_EQ(JobTable::Job(0).MagicTableIndex, IntToStr(ProfileTable::FindProfile(UTF8ToString(c.profile))));
    EXPECT_EQ(Main.Current, UTF8ToString(c.profile));
  }
}

TEST_F(ConvertDialog, AudioProfilesHideTheVideoRows) {
  Open();
  struct Case {
    const char* profile;
    bool video;
  } cases[] = {{"WAV", false}, {"AVI", true}, {"MP3", false}, {"MP4", true}, {"AC3", true}};
  for (const Case& c : cases) {
    // A profile has to be both in the table and in the dialog's list to be picked; the others are
    // passed over without failing the test.
    if (ProfileTable::FindProfile(UTF8ToString(c.profile)) < 0 ||
        Form2->ComboOutputFormat->Items()->IndexOf(UTF8ToString(c.profile)) < 0)
      continue;  // not offered
    SCOPED_TRACE(c.profile);
    Pick(UTF8ToString(c.profile));
    EXPECT_EQ(Form2->GridVideoCategory->Visible(), c.video);
    EXPECT_EQ(Main.Current, UTF8ToString(c.profile));
  }
  // MOV is next to MP3 in the list: picking MP3 after it leaves the video rows as MOV set them
  Pick(u"MOV");
  // The value has to outlast the pick of MP3. Pick goes by keys, and a profile stopped at on the
  // way would be applied and refill the rows, which is why two neighbours are used.
  SetGridValue(grVideoCodec, u"h264(High)");
  Pick(u"MP3");
  EXPECT_EQ(GridValue(grVideoCodec), u"h264(High)");
  EXPECT_EQ(GridValue(grVideoSize), u"Original Size");
  EXPECT_EQ(GridValue(grAudioCodec), u"mp3");
  // The row's choices stay as well as its value, so an audio profile touches nothing in the video
  // rows.
  const auto& items = static_cast<TGridRows&>(Form2->Grid()).RowItems(grVideoCodec);
  EXPECT_EQ(items, (std::vector<String>{u"mpeg4", u"h264(Normal)", u"h264(High)"})) << "MOV's codec list";
}

// Audio-only sources added through the dialog: the audio profiles convert
// them, also after a profile with a picture filled the (hidden) video rows,
// into the profile's codec, rate and channels at the source's length; a
// video profile refuses them, saying that they have no picture.
TEST_F(ConvertDialog, AudioOnlySourcesConvertWithTheAudioProfilesAndAVideoProfileSaysWhyNot) {
  LoadMediaLibraries();
  // Inside this test the name hides the fixture's Source function, so the clips are made by
  // MakeClip and added by their path.
  struct Source {
    const char* File;
    const char* Codec;
    Integer Rate, Channels;
  } sources[] = {{"tone.mp3", "libmp3lame", 44100, 2},
                 {"tone.wav", "pcm_s16le", 44100, 2},
                 {"tone.m4a", "aac", 48000, 2},
                 {"tone.flac", "flac", 44100, 2},
                 {"mono8k.wav", "pcm_s16le", 8000, 1}};
  struct Profile {
    const char* Name;
    const char* Codec;
  } profiles[] = {{"MP3", "mp3"}, {"WAV", "pcm_s16le"}};
  for (const Source& src : sources) {
    SCOPED_TRACE(src.File);
    const std::string path = (FDir.Path() / "in" / src.File).string();
    TClipSpec spec;
    // Without a video codec the clip gets its sound stream alone.
    spec.VideoCodec.clear();
    spec.AudioCodec = src.Codec;
    spec.SampleRate = src.Rate;
    spec.Channels = src.Channels;
    MakeClip(path, spec);
    // what a player plays of it, encoder delay and padding left out
    auto played = [](const std::string& AFile) {
      const TDecoded d = DecodeAll(AFile, 1);
      // Samples counts all channels together: 176400 of them in stereo at 44100 Hz are 2 seconds.
      // A file that gave no channels or no rate counts as 0 and fails the comparison instead of
      // dividing by zero.
      return d.Channels && d.SampleRate ? double(d.Samples.size()) / d.Channels / d.SampleRate : 0.0;
    };
    // Measured by decoding and not taken from the specification, as encoders pad their output. The
    // converted file may differ from it by 1152 / 44100, about 26 ms.
    const double length = played(path);
    EXPECT_NEAR(length, 2, 0.1);
    for (const Profile& p : profiles) {
      SCOPED_TRACE(p.Name);
      Open();
      // Fills the video rows first, so the audio profile picked next converts with values left
      // over in its hidden rows.
      Pick(u"MOV");
      Pick(UTF8ToString(p.Name));
      AddFiles({UTF8ToString(path)});
      Click(Form2->ButtonOK);
      // The jobs of earlier rounds stay in the list, so the new one is the last row.
      const Integer row = Jobs()->Count() - 1;
      ASSERT_EQ(Cell(row, 1), UTF8ToString(p.Name));
      ASSERT_EQ(qvTest::RunDialogJob(row, Main.List), "");
      const std::string out = StringToUTF8(Cell(row, 3));
      const TFileReport r = ReadBack(out);
      ASSERT_TRUE(r.Opened) << r.Error;
      ASSERT_EQ(r.Streams.size(), 1u);
      EXPECT_EQ(r.Streams[0].Codec, p.Codec);
      // The profile decides the format and not the source: the 8000 Hz mono clip also comes out at
      // 44100 Hz in stereo.
      EXPECT_EQ(r.Streams[0].SampleRate, 44100);
      EXPECT_EQ(r.Streams[0].Channels, 2);
      // one MP3 frame at the output's rate
      EXPECT_NEAR(played(out), length, 1152.0 / 44100);
    }
    Open();
    Pick(u"MP4");
    AddFiles({UTF8ToString(path)});
    // The dialog takes the file as a job like any other; the refusal comes when the job runs and
    // is returned as its error text.
    Click(Form2->ButtonOK);
    const std::string why = qvTest::RunDialogJob(Jobs()->Count() - 1, Main.List);
    EXPECT_NE(why.find("has no video stream"), std::string::npos) << why;
  }
}

TEST_F(ConvertDialog, ChosenSettingsSurviveReopeningUntilAnotherProfileIsPicked) {
  Open();
  // One value is picked through the grid's list and two are set directly, so both ways in have to
  // survive the Cancel.
  PickInGrid(grRotate, u"Left");
  EXPECT_EQ(GridValue(grRotate), u"Left");
  SetGridValue(grAudioVolume, u"200%");
  SetGridValue(grFileQuality, u"Level 3");
  Click(Form2->ButtonCancel);
  EXPECT_FALSE(Form2->Visible());
  Open();
  EXPECT_EQ(GridValue(grRotate), u"Left");
  EXPECT_EQ(GridValue(grAudioVolume), u"200%");
  EXPECT_EQ(GridValue(grFileQuality), u"Level 3");

  // A pick puts the profile's own values back into the rows, including the ones changed above.
  Pick(u"AVI");
  EXPECT_EQ(GridValue(grRotate), u"None");
  EXPECT_EQ(GridValue(grAudioVolume), u"100%");
  EXPECT_EQ(GridValue(grFileQuality), u"Level 8(Highest)");
  EXPECT_EQ(GridValue(grVideoCodec), u"msmpeg4v2");

  // what is chosen after a pick is kept too
  SetGridValue(grRotate, u"Right");
  Click(Form2->ButtonCancel);
  Open();
  EXPECT_EQ(GridValue(grRotate), u"Right");
  EXPECT_EQ(Form2->ComboOutputFormat->Text(), u"AVI");
  EXPECT_EQ(GridValue(grVideoCodec), u"msmpeg4v2");
}

TEST_F(ConvertDialog, TheChosenFolderIsTheOutputFolderUnlessItIsOnACDROM) {
  MountDisc();
  std::filesystem::create_directories(FDir.Path() / "disc" / "VIDEO_TS");
  std::filesystem::create_directories(FDir.Path() / "films");
  Open();
  const String before = Form2->OutputFolderEdit->Text();
  // The root of the disc and a folder below it, as a check of the root alone would let the second
  // one through.
  for (const String& onDisc : {FDir.File("disc"), FDir.File("disc/VIDEO_TS")}) {
    Answers.push_back(qvShell::AnswerFolder(onDisc));
    Click(Form2->ButtonOutputFolder);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, u"Output folder cannot be located in CD-ROM.");
    EXPECT_EQ(Boxes[0].Caption, u"Quenvar Video Converter");
    EXPECT_EQ(Boxes[0].Flags & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    EXPECT_EQ(Form2->OutputFolderEdit->Text(), before);
    // Emptied in each round, so that the size of 1 above counts the message of one attempt.
    Boxes.clear();
  }
  ASSERT_EQ(Asked.size(), 4u);
  EXPECT_EQ(Asked[0].Kind, qvShell::dkBrowseFolder);
  EXPECT_EQ(Asked[0].Text, u"Select Output Folder");
  EXPECT_EQ(Asked[0].Folder, u"/") << "a field with a folder presets none";

  Answers.push_back(qvShell::AnswerFolder(FDir.File("films")));
  Click(Form2->ButtonOutputFolder);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Form2->OutputFolderEdit->Text(), FDir.File("films") + u"/");
  // The setting in memory follows the field at once; writing it to the registry is a separate
  // step.
  EXPECT_EQ(Settings::ConverterSettings().Form2OutputFolder, FDir.File("films") + u"/");

  Click(Form2->ButtonOutputFolder);  // cancelled
  EXPECT_EQ(Form2->OutputFolderEdit->Text(), FDir.File("films") + u"/");

  // an empty field starts the browser at the default folder
  Form2->OutputFolderEdit->SetText(String());
  Asked.clear();
  Click(Form2->ButtonOutputFolder);
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Folder, FDir.File("home"));
  // The browser was cancelled, so the default folder it started in must not slip into the field.
  EXPECT_EQ(Form2->OutputFolderEdit->Text(), String());

  // the new folder takes the next jobs
  Answers.push_back(qvShell::AnswerFolder(FDir.File("films")));
  Click(Form2->ButtonOutputFolder);
  Pick(u"MP4");
  AddFiles({Source("clip.avi")});
  Click(Form2->ButtonOK);
  ASSERT_EQ(Jobs()->Count(), 1);
  EXPECT_EQ(Cell(0, 3), FDir.File("films") + u"/clip_new.mp4");
}

TEST_F(ConvertDialog, FilesThatFindNoRoomInTheJobTableStayInTheDialog) {
  // Fills all places but one: the table holds 101 jobs, as the message below says, and this makes
  // 100 rows.
  for (Integer i = 0; i < JobTableCount - 1; ++i) {
    TListItem* row = Jobs()->Add();
    row->SetCaption(IntToStr(i + 1));
    // Seven empty cells put the record number into the eighth, Cell(row, 7), where the dialog
    // looks for the numbers in use.
    for (Integer c = 0; c < 7; ++c) row->SubItems()->Add(String());
    row->SubItems()->Add(IntToStr(i));
  }
  Open();
  Pick(u"MP4");
  const std::vector<String> files = {Source("one.avi"), Source("two.avi"), Source("three.avi")};
  AddFiles(files);
  Click(Form2->ButtonOK);
  ASSERT_EQ(Jobs()->Count(), JobTableCount);
  EXPECT_EQ(Cell(JobTableCount - 1, 2), files[0]);
  EXPECT_EQ(Cell(JobTableCount - 1, 7), IntToStr(JobTableCount - 1));
  // Two files found no place, but the message comes once and not for each of them.
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, u"The job list is full: it holds at most 101 jobs.");
  EXPECT_EQ(Boxes[0].Caption, u"Information");
  EXPECT_TRUE(Form2->Visible());
  TListItems* left = Form2->Form2ListView1->Items();
  // The file that became a job has left the dialog's list, and the other two keep their order, so
  // a later OK can add just those.
  ASSERT_EQ(left->Count(), 2);
  EXPECT_EQ(left->Item(0)->Caption(), files[1]);
  EXPECT_EQ(left->Item(1)->Caption(), files[2]);
  EXPECT_EQ(Main.List->Selected(), Jobs()->Item(JobTableCount - 1));
}

// ---- The shell's windows over the dialog, as a user meets them ----
// The real windows, no script: a user's steps run each time a modal loop
// would wait. A window still open after the last step fails the test.
class ConvertDialogWindows : public ConvertDialog {
 protected:
  void SetUp() override {
    ConvertDialog::SetUp();
    // Takes away the script that answers the shell's dialogs for the other tests, so that the real
    // windows open.
    qvShell::SetDialogScript(nullptr);
  }
  void TearDown() override {
    // The handler refers to this fixture and to locals of the test, so it goes before the rest is
    // taken down.
    Drv->SetIdleHandler(nullptr);
    ConvertDialog::TearDown();
  }
  // Has to be called before the click that opens the window, as that click does not return until
  // the window is closed. One step runs per idle call, which lets the window handle the input of a
  // step before the next begins.
  void User(std::vector<std::function<void()>> steps) {
    Steps = std::move(steps);
    Next = 0;
    Drv->SetIdleHandler([this] {
      if (Next < Steps.size()) {
        // The index moves on before the step is called, so a step that itself waits in a loop gets
        // the next step and not itself again.
        Steps[Next++]();
      } else if (!Stuck) {
        // Reports once. The quit message then ends the loop of the window that was left open, so
        // the test fails instead of hanging.
        Stuck = true;
        ADD_FAILURE() << "a window is still open after the last step";
        PostQuitMessage(0);
      }
      return true;
    });
  }
  // The shell window in use: on top of every window of the program, under
  // the mouse at its middle, active and holding the keyboard focus.
  static void ExpectOnTopWithFocus(HWND shellWindow, HWND opener) {
    ASSERT_NE(shellWindow, nullptr);
    EXPECT_TRUE(IsWindowVisible(shellWindow));
    HWND first = nullptr;
    // Top-level windows are walked from the topmost down, and hidden ones are skipped as they
    // cover nothing.
    for (HWND w = GetTopWindow(nullptr); w && !first; w = GetWindow(w, GW_HWNDNEXT))
      if (IsWindowVisible(w)) first = w;
    EXPECT_EQ(first, shellWindow) << "the window opened underneath another";
    bool seenOpener = false;
    for (HWND w = GetWindow(shellWindow, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT)) seenOpener |= w == opener;
    EXPECT_TRUE(seenOpener) << "the opener is not below it";
    RECT r{};
    GetWindowRect(shellWindow, &r);
    HWND hit = WindowFromPoint(POINT{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    EXPECT_TRUE(hit == shellWindow || IsChild(shellWindow, hit));
    EXPECT_EQ(GetActiveWindow(), shellWindow);
    HWND focus = GetFocus();
    // IsChild is false for the window itself, so the focus has to be on one of its controls.
    EXPECT_TRUE(focus && IsChild(shellWindow, focus));
  }
  // The class name is the one Windows gives its standard dialogs. The result is null when no such
  // window is open, which is how the tests check that it has closed.
  static HWND ShellWindow(const char16_t* caption) { return FindWindow(u"#32770", caption); }

  std::vector<std::function<void()>> Steps;
  size_t Next = 0;
  bool Stuck = false;
};

TEST_F(ConvertDialogWindows, AddFilesOpensTheOpenDialogOnTopAndTakesATypedNameWithQuotes) {
  Open();
  // A topmost window covers ordinary ones, so a shell window opened without regard to that would
  // come up beneath the dialog.
  ASSERT_TRUE(GetWindowLongPtr(Form2->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) << "the dialog stays on top";
  // Quotes in a name box normally enclose one of several names, but here they are part of the
  // single name and must come back unchanged, as must the accented letters, written as UTF-8
  // bytes.
  const String quoted = Source("say \"hi\" \xC3\xA9t\xC3\xA9.avi");
  User({[&] {
          HWND open = ShellWindow(u"Open");
          ExpectOnTopWithFocus(open, Form2->Handle());
          EXPECT_TRUE(Drv->SaveToPng(open, "open-dialog-over-convert.png"));
          Drv->TypeText(quoted);
        },
        [&] { Drv->PressKey(VK_RETURN); }});
  Click(Form2->ButtonAddFiles);
  // The window has closed and the steps are used up, so another idle call would be reported as a
  // window still open.
  Drv->SetIdleHandler(nullptr);
  EXPECT_EQ(ShellWindow(u"Open"), nullptr);
  TListItems* files = Form2->Form2ListView1->Items();
  ASSERT_EQ(files->Count(), 1);
  EXPECT_EQ(files->Item(0)->Caption(), quoted);
  EXPECT_EQ(GetActiveWindow(), Form2->Handle()) << "the dialog is the user's again";
}

TEST_F(ConvertDialogWindows, AMessageBoxOfTheDialogOpensOnTopWithItsIcon) {
  Open();
  User({[&] {
    HWND box = ShellWindow(u"Information");
    ExpectOnTopWithFocus(box, Form2->Handle());
    EXPECT_TRUE(Drv->SaveToPng(box, "message-box-over-convert.png"));
    // the information icon: a blue disc with a white letter, not an empty ring
    HWND icon = GetDlgItem(box, 0xFFF0);
    ASSERT_NE(icon, nullptr);
    HDC dc = GetDC(icon);
    // One point right of the middle, on the disc, and one near the top of the letter, on its dot.
    // The disc is checked by ranges and not by one exact blue.
    const COLORREF body = GetPixel(dc, 24, 16), dot = GetPixel(dc, 16, 10);
    ReleaseDC(icon, dc);
    EXPECT_GT(GetBValue(body), 150);
    EXPECT_LT(GetRValue(body), 100) << "the disc is blue";
    EXPECT_EQ(dot, RGB(255, 255, 255)) << "the letter is white";
    // Closes the box, so that the click on OK below can return.
    Drv->PressKey(VK_RETURN);
  }});
  Click(Form2->ButtonOK);  // no file: the dialog says so
  Drv->SetIdleHandler(nullptr);
  EXPECT_EQ(ShellWindow(u"Information"), nullptr);
  EXPECT_TRUE(Form2->Visible());
}

TEST_F(ConvertDialogWindows, TheFolderChooserOpensOnTopAtItsFolderAndLettersMakeNoFolders) {
  // The two names share their first letter, so the typed "mu" needs its second one to reach music.
  std::filesystem::create_directories(FDir.Path() / "home" / "movies");
  std::filesystem::create_directories(FDir.Path() / "home" / "music");
  Form2->OutputFolderEdit->SetText(String());  // the chooser starts at the default folder, home
  Open();
  // Declared outside the steps, which run while the click below has not yet returned.
  HWND tree = nullptr;
  User({[&] {
          HWND chooser = ShellWindow(u"Browse For Folder");
          ExpectOnTopWithFocus(chooser, Form2->Handle());
          // The helper has just shown that the focus is inside the chooser; the class name read
          // next shows that it is the folder tree and not a button.
          tree = GetFocus();
          char16_t cls[64] = {};
          GetClassName(tree, cls, 64);
          EXPECT_EQ(String(cls), u"SysTreeView32");
          // the given folder is selected, its parents open above it
          auto sel = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
          char16_t text[260] = {};
          // Asks for the text of one item: the mask says what is wanted, the handle which item,
          // and the text is copied into the buffer given here.
          TVITEMW it{};
          it.mask = TVIF_TEXT;
          it.hItem = sel;
          it.pszText = text;
          it.cchTextMax = 260;
          SendMessage(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
          EXPECT_EQ(String(text), u"home");
          EXPECT_TRUE(Drv->SaveToPng(chooser, "folder-chooser-over-convert.png"));
          // Without opening "home" its two folders would not be in view, and the letters typed in
          // the next step could not reach them.
          Drv->PressKey(VK_RIGHT);  // open "home"
        },
        [&] { Drv->TypeText(u"mu"); },  // letters pick by name, "m" makes no folder
        [&] { Drv->PressKey(VK_RETURN); }});
  Click(Form2->ButtonOutputFolder);
  Drv->SetIdleHandler(nullptr);
  EXPECT_EQ(Form2->OutputFolderEdit->Text(), FDir.File("home/music") + u"/");
  std::vector<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(FDir.Path() / "home")) made.push_back(e.path().filename());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"movies", "music"})) << "no new folder was made";
}

}  // namespace
