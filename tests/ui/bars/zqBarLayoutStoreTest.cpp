/*
 * Checks that a toolbar arrangement written to an INI file, a stream or the registry comes back
 * when read, that incomplete or odd stores still load, and that resets return toolbars to their
 * design. The tests share one fixture, which keeps its files and the registry's backing file in a
 * temporary directory named after the process. A round trip alters the bars, takes a comparable
 * snapshot of them, lets the manager write its layout, then reads that layout into a newly built
 * form and compares a second snapshot. Where a reset is tested, the saved design state has to
 * exist first, and some tests rewrite parts of it before damaging the bars.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "ConverterBarsFixture.h"
#include "core/IniFiles.h"
#include "core/Registry.h"
#include "core/Streams.h"
#include "core/StringList.h"
#include "core/Utf.h"
#include "platform/WinShell.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLayoutStore.h"
#include "ui/bars/zqBarServices.h"

// The environment of this process, handed on to the child so that it runs with the same settings.
extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string U8(const String& AText) { return std::string(StringToUTF8(AText)); }

// What a toolbar shows of its place and links, to compare two forms.
struct TBarShape {
  String Caption;
  TzqBarDockingStyle Style;
  Integer Row, FloatLeft, FloatTop;
  bool Visible;
  // One LinkShape string for each link in list order, so two bars with the same links in another
  // order compare unequal.
  std::vector<std::string> Links;
  // Compares member by member, so a new field joins the comparison by itself; ShapesOf has to fill
  // it, and PrintTo has to print it for a failure to show the difference.
  bool operator==(const TBarShape&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison of shapes fails, which is
// why it stands in the same namespace as TBarShape.
void PrintTo(const TBarShape& S, std::ostream* os) {
  *os << std::string(StringToUTF8(S.Caption)) << " style " << int(S.Style) << " row " << S.Row << " float "
      << S.FloatLeft << "," << S.FloatTop << " visible " << S.Visible << " links:";
  for (const std::string& l : S.Links) *os << " [" << l << "]";
}

// Joins item name, caption, paint style, user width, visibility and group start with "|". A user
// width of 77 shows up as the fourth part and a hidden link has "0" as its fifth; a link without
// item starts with an empty name instead of being skipped.
std::string LinkShape(TzqBarItemLink* ALink) {
  std::string s = U8(ALink->Item() ? ALink->Item()->Name() : String());
  s += "|" + U8(ALink->Caption()) + "|" + std::to_string(int(ALink->PaintStyle())) + "|" +
       std::to_string(ALink->UserWidth()) + "|" + std::to_string(ALink->Visible()) + "|" +
       std::to_string(ALink->BeginGroup());
  return s;
}

// Bars come in the manager's order, so the same index in two snapshots means the same place in the
// list. The values are copied, which lets a snapshot outlive the form it was taken from.
std::vector<TBarShape> ShapesOf(TzqBarManager* AManager) {
  std::vector<TBarShape> shapes;
  for (Integer i = 0; i < AManager->Bars()->Count(); ++i) {
    TzqBar* bar = AManager->Bars()->Items(i);
    TBarShape s{bar->Caption(), bar->DockingStyle(), bar->Row(), bar->FloatLeft(), bar->FloatTop(), bar->Visible(), {}};
    for (Integer j = 0; j < bar->ItemLinks()->Count(); ++j) s.Links.push_back(LinkShape(bar->ItemLinks()->Items(j)));
    shapes.push_back(s);
  }
  return shapes;
}

// Runs python3 with the arguments; -1 when it cannot be started.
int RunPython(const std::vector<std::string>& AArgs) {
  // By convention the first argument is the program's own name; the real arguments follow it.
  std::vector<char*> argv{const_cast<char*>("python3")};
  // The pointers go into the caller's strings, so AArgs must stay unchanged until the child has
  // been started.
  for (const std::string& a : AArgs) argv.push_back(const_cast<char*>(a.c_str()));
  // The argument array has to end with a null pointer, as its length is not passed.
  argv.push_back(nullptr);
  pid_t pid = 0;
  // Searches PATH for the program and returns an error number directly, with 0 for success.
  if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // Waits until the child has ended, which also keeps it from staying behind as a zombie.
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal has no exit code and gives -1 as well, so callers treat it like a
  // Python that could not be started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Adds file handling, a second form and ready-made user changes to the converter form's fixture,
// from which the form, its manager and its two toolbars come.
class LayoutStore : public ConverterBarsTest {
 protected:
  void SetUp() override {
    ConverterBarsTest::SetUp();
    qvShell::ResetForTests();
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    Dir = fs::temp_directory_path() / ("qv-bars-layout-" + std::to_string(getpid()));
    fs::create_directories(Dir);
    // From here on what TRegistry reads and writes goes to a file in Dir, so a test starts with
    // the keys it makes itself.
    qvRegistry::SetStoreFile(UTF8ToString((Dir / "registry.txt").string()));
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the base goes while the registry file and the
    // directory still exist, then the registry lets go of its file, and the directory is removed
    // last.
    ConverterBarsTest::TearDown();
    qvRegistry::SetStoreFile(String());
    std::error_code ec;
    // The overload with an error code does not throw, so a file that cannot be removed does not
    // fail the test.
    fs::remove_all(Dir, ec);
  }
  String File(const char* AName) { return UTF8ToString((Dir / AName).string()); }
  static std::string Bytes(const String& AFile) { return qvTest::ReadFile(U8(AFile)); }
  // A new converter form, shown where the first one is.
  TConverterBarsForm* NewForm() {
    TConverterBarsForm* form = qvTest::ReadConverterBarsForm();
    // The screenshots compare a fixed part of the screen, so another position or size here would
    // make two equal forms look different.
    form->SetBounds(40, 40, 960, 480);
    return form;
  }
  static TzqBarManager* ManagerOf(TForm* AForm) {
    // The cast is unchecked: the form must have a bar manager of this name, and a form without the
    // component gives null.
    return static_cast<TzqBarManager*>(AForm->FindComponent(u"zqBarManager1"));
  }
  // The user's changes: own captions, paint style and width, a hidden link,
  // the rows swapped, and a toolbar of menu commands floating beside the form.
  TzqBar* Rearrange() {
    // The links are addressed by their place in the design, so a changed order in the form file
    // changes which commands the tests below alter.
    TzqBarItemLinks* links = Tools->ItemLinks();
    links->Items(0)->SetUserCaption(u"Convert!");
    links->Items(1)->SetUserPaintStyle(psCaption);
    links->Items(2)->SetUserWidth(77);
    // Hidden but still in the list, so a layout has to store the link along with its invisibility
    // instead of leaving it out.
    links->Items(3)->SetVisible(false);
    links->Items(5)->SetBeginGroup(true);
    // The toolbar hidden, put on the first row and shown again.
    Tools->SetVisible(false);
    Tools->SetRow(0);
    Tools->SetVisible(true);
    // The third bar of the manager, which a freshly read form does not have; loading the layout
    // has to create it.
    TzqBar* floating = Manager->Bars()->Add();
    floating->SetCaption(u"3.Floating");
    floating->ItemLinks()->Add(static_cast<TzqBarItem*>(Form->FindComponent(u"SettingsEntry")));
    floating->ItemLinks()->Add(static_cast<TzqBarItem*>(Form->FindComponent(u"AboutEntry")));
    // The position lies inside the screen area that Shoot captures, so the floating window is part
    // of the compared picture.
    floating->SetFloatLeft(620);
    floating->SetFloatTop(420);
    // Links and position are set before the bar floats and is shown, so its window first appears
    // with its final contents and place.
    floating->SetDockingStyle(dsNone);
    floating->SetVisible(true);
    // Handles the messages still waiting, so that the bars have settled before a snapshot or a
    // picture is taken.
    Application->ProcessMessages();
    return floating;
  }
  bool Shoot(TForm* AForm, const char* AName) {
    // Docked bars are drawn within the form's window; a floating bar has a window of its own and
    // must be listed besides.
    std::vector<HWND> windows{AForm->Handle()};
    TzqBarManager* m = ManagerOf(AForm);
    // A bar without a window gives a null control and is passed over.
    for (Integer i = 0; i < m->Bars()->Count(); ++i)
      if (TzqBarControl* w = m->Bars()->Items(i)->BarControl(); w && w->DockingStyle() == dsNone)
        windows.push_back(w->Handle());
    // Marks frames, contents and child windows as needing paint without painting yet; the message
    // loop that follows does the drawing, and without it the picture could show stale contents.
    for (HWND w : windows) RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    Application->ProcessMessages();
    // The form covers 40 to 1000 across and 40 to 520 down (40 + 960, 40 + 480), so this rectangle
    // holds it with a margin of 10 on each side.
    return qvTest::SaveScreenToPng(*Drv, TRect{30, 30, 1010, 530}, windows, AName);
  }
  // An INI file of the given lines, loaded into the manager.
  void LoadIni(TzqBarManager* AManager, const std::vector<std::string>& ALines) {
    std::string text;
    for (const std::string& l : ALines) text += l + "\r\n";
    // Binary mode keeps the CR LF as written. The unnamed stream is closed at the end of this
    // statement, so the file is complete before the manager opens it; a later call replaces its
    // contents.
    std::ofstream(Dir / "hand.ini", std::ios::binary) << text;
    AManager->LoadFromIniFile(File("hand.ini"));
  }

  fs::path Dir;
};

// The whole round trip, checked three ways: the bytes of the file, the shapes of the bars, and the
// pixels on the screen, first through a file and then through a stream.
TEST_F(LayoutStore, AnIniFileBringsTheUsersArrangementBackToAFreshForm) {
  Rearrange();
  // Taken before saving, while the first form still exists; both later forms are measured against
  // it.
  std::vector<TBarShape> before = ShapesOf(Manager);
  ASSERT_TRUE(Shoot(Form, "bars-layout-before.png"));
  Manager->SaveToIniFile(File("layout.ini"));
  const std::string bytes = Bytes(File("layout.ini"));
  // UTF-8 with its byte-order mark, lines ended by CR LF.
  ASSERT_GT(bytes.size(), 3u);
  // Three bytes of mark followed at once by the first bracket: no blank line comes before the
  // first section.
  EXPECT_EQ("\xEF\xBB\xBF[", bytes.substr(0, 4));
  // A section name is made of the form's name, the manager's name and the part described, which
  // keeps several forms apart in one file.
  EXPECT_NE(std::string::npos, bytes.find("[MainForm.zqBarManager1.Main]\r\nVersion=20110108\r\n"));
  EXPECT_NE(std::string::npos, bytes.find("[MainForm.zqBarManager1.Bar1.ItemLink0]\r\nItemName=ConvertVideoLarge\r\n"));
  EXPECT_NE(std::string::npos, bytes.find("UserCaption=Convert!\r\n"));
  // A menu's links are stored once under the name of the menu item, not below the toolbar that
  // shows it.
  EXPECT_NE(std::string::npos, bytes.find("[MainForm.zqBarManager1.SubItem_TaskMenu]"));
  // Rearrange gives no link a picture of its own, so the key must not appear.
  EXPECT_EQ(std::string::npos, bytes.find("UserGlyph"));
  // The stream holds the same text.
  TMemoryStream stream;
  // The comparison covers the byte-order mark too, as the stream starts where the file does.
  Manager->SaveToStream(&stream);
  EXPECT_EQ(bytes, std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
  // Python's reader takes the file as it is.
  const int python =
      RunPython(std::vector<std::string>{"-c",
                                         "import configparser,sys\n"
                                         "c=configparser.ConfigParser(interpolation=None)\n"
                                         "c.optionxform=str\n"
                                         "c.read(sys.argv[1],encoding='utf-8-sig')\n"
                                         "m=c['MainForm.zqBarManager1.Main']\n"
                                         "b=c['MainForm.zqBarManager1.Bar1']\n"
                                         "sys.exit(0 if m['BarCount']=='3' and b['Caption']=='2.Toolbar' and "
                                         "b['ItemLinkCount']=='9' else 3)",
                                         U8(File("layout.ini"))});
  // Without Python the check is left out. Otherwise 0 means the three values matched: three bars
  // including the floating one, the toolbar's caption, and its nine links with the hidden one
  // counted. A mismatch gives 3, and an error in the script another code.
  if (python >= 0) {
    EXPECT_EQ(0, python);
  }

  // Deleting the form first makes sure that the arrangement can come from the file alone. The rest
  // of the test reaches the manager through ManagerOf(Form), not through the fixture's Manager.
  delete Form;
  Form = NewForm();
  Form->Show();
  Application->ProcessMessages();
  TzqBarManager* fresh = ManagerOf(Form);
  // Shows that the new form starts from the design, without the floating bar, so the comparison
  // after loading proves something.
  ASSERT_EQ(2, fresh->Bars()->Count());
  fresh->LoadFromIniFile(File("layout.ini"));
  Application->ProcessMessages();
  EXPECT_EQ(before, ShapesOf(fresh));
  ASSERT_TRUE(Shoot(Form, "bars-layout-after.png"));
  // Compared as a plain truth value, so a failure does not print two whole PNG files.
  EXPECT_TRUE(qvTest::ReadFile("bars-layout-before.png") == qvTest::ReadFile("bars-layout-after.png"));
  // A stream reads the same way.
  delete Form;
  Form = NewForm();
  Form->Show();
  // Saving left the position at the end of the stream; reading from there would find nothing.
  stream.SetPosition(0);
  ManagerOf(Form)->LoadFromStream(&stream);
  EXPECT_EQ(before, ShapesOf(ManagerOf(Form)));
}

// Links the layout does not know must survive loading. With nine saved links, inserting at 1 and
// then at 6 puts the second command behind the original fifth link, and both must be found at 1
// and 6 again among eleven.
TEST_F(LayoutStore, AnItemAddedAfterSavingComesBackAfterItsPredecessor) {
  Manager->SaveToIniFile(File("layout.ini"));
  // The program gained two commands: one after the first link, one further on.
  auto* first = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  first->SetName(u"NewFirst");
  auto* later = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  later->SetName(u"NewLater");
  Tools->ItemLinks()->Insert(1)->SetItem(first);
  Tools->ItemLinks()->Insert(6)->SetItem(later);
  auto* task = static_cast<TzqBarSubItem*>(Form->FindComponent(u"TaskMenu"));
  // At the front of the menu the link has no predecessor, which is the edge case: it has to stay
  // first.
  task->ItemLinks()->Insert(0)->SetItem(first);
  // Changed after saving, so the designed caption further down proves that the layout was really
  // applied.
  Tools->ItemLinks()->Items(0)->SetUserCaption(u"Changed");
  Manager->LoadFromIniFile(File("layout.ini"));
  ASSERT_EQ(11, Tools->ItemLinks()->Count());
  EXPECT_EQ(first, Tools->ItemLinks()->Items(1)->Item());
  EXPECT_EQ(later, Tools->ItemLinks()->Items(6)->Item());
  EXPECT_EQ(u"Convert Video  ", Tools->ItemLinks()->Items(0)->Caption());
  EXPECT_EQ(first, task->ItemLinks()->Items(0)->Item());
  // The four saved links of the menu and the new one.
  EXPECT_EQ(5, task->ItemLinks()->Count());
}

// A layout with a few keys only, none of them written by the manager itself; keys left out must
// not stop the ones present from taking effect.
TEST_F(LayoutStore, HandWrittenLayoutsReadAsTheirKeysSay) {
  // Gives the manager a third bar, so that more than one bar lies beyond the count in the file.
  TzqBar* extra = AddToolbar(u"Extra", {u"One"});
  // "BarCount" 1 leaves the second and third toolbars hidden; "UserDefine" 5 is caption and paint style.
  LoadIni(Manager,
          {"[MainForm.zqBarManager1.Main]", "BarCount=1", "[MainForm.zqBarManager1.Bar0]", "Caption=1.Menu",
           "DockingStyle=2", "Row=0", "Visible=1", "ItemLinkCount=1", "[MainForm.zqBarManager1.Bar0.ItemLink0]",
           "ItemName=HelpMenu", "UserDefine=5", "UserCaption=Hilfe", "UserPaintStyle=1", "UserGlyph=00FF"});
  // Bar0 is the one section within a count of 1, and it matches the menu bar.
  EXPECT_TRUE(Menu->Visible());
  EXPECT_FALSE(Tools->Visible());
  EXPECT_FALSE(extra->Visible());
  // The stored link list replaces the designed one instead of being added to it.
  ASSERT_EQ(1, Menu->ItemLinks()->Count());
  TzqBarItemLink* link = Menu->ItemLinks()->Items(0);
  EXPECT_EQ((TzqBarUserDefines{udCaption, udPaintStyle}), link->UserDefine());
  EXPECT_EQ(u"Hilfe", link->Caption());
  EXPECT_EQ(psCaption, link->UserPaintStyle());
  // The UserGlyph key in the file leaves the link without a picture; UserDefine did not name the
  // glyph.
  EXPECT_TRUE(link->UserGlyph()->Empty());
  // The menu bar is showing, so a link read into it must get its control during loading.
  ASSERT_NE(nullptr, link->Control());
}

// Counts, numbers and names that make no sense must neither hang the loader nor leave the manager
// half-way. The cases load one after another into the same manager, so each starts from what the
// one before left.
TEST_F(LayoutStore, DamagedStoresLoadAtOnce) {
  const std::vector<std::string> head = {"[MainForm.zqBarManager1.Main]"};
  struct TCase {
    // Printed by SCOPED_TRACE with a failure, to tell which layout was loaded.
    const char* Name;
    std::vector<std::string> Lines;
  } cases[] = {
      {"huge bar count",
       {"BarCount=2147483647", "[MainForm.zqBarManager1.Bar0]", "Caption=1.Menu", "Visible=1", "ItemLinkCount=1",
        "[MainForm.zqBarManager1.Bar0.ItemLink0]", "ItemName=FileMenu"}},
      {"huge link count",
       {"BarCount=1", "[MainForm.zqBarManager1.Bar0]", "Visible=1", "ItemLinkCount=2147483647",
        "[MainForm.zqBarManager1.Bar0.ItemLink0]", "ItemName=FileMenu"}},
      {"words for numbers",
       {"BarCount=two", "ShowHint=maybe", "MenuAnimations=-9", "[MainForm.zqBarManager1.Bar0]", "ItemLinkCount=x"}},
      {"missing values",
       {"BarCount=1", "[MainForm.zqBarManager1.Bar0]", "ItemLinkCount=1", "[MainForm.zqBarManager1.Bar0.ItemLink0]"}},
      {"link without item name",
       {"BarCount=1", "[MainForm.zqBarManager1.Bar0]", "Visible=1", "ItemLinkCount=2",
        "[MainForm.zqBarManager1.Bar0.ItemLink0]", "BeginGroup=1", "[MainForm.zqBarManager1.Bar0.ItemLink1]",
        "ItemName=Unknown", "UserDefine=ZZ", "ViewLevels=GG", "Position=77", "DockingStyle=99"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts inside the manager's main section; its own lines open further sections as
    // needed.
    std::vector<std::string> lines = head;
    lines.insert(lines.end(), c.Lines.begin(), c.Lines.end());
    LoadIni(Manager, lines);
    // A count of 2147483647 with a single bar section behind it must not create bars: the form's
    // two are the limit.
    EXPECT_LE(Manager->Bars()->Count(), 2);
    EXPECT_LE(Menu->ItemLinks()->Count(), 3);
    // Loading has to release its update lock whatever the input, or the bars would no longer
    // follow changes.
    EXPECT_FALSE(Manager->IsUpdateLocked());
  }
  // The last layout left the menu bar one link without item; the unknown item's link went.
  EXPECT_EQ(1, Menu->ItemLinks()->Count());
  // The checks after the loop depend on "link without item name" staying the last case. Its first
  // link has no name at all and is kept empty; the second names an item that does not exist and is
  // dropped.
  EXPECT_EQ(nullptr, Menu->ItemLinks()->Items(0)->Item());
}

TEST_F(LayoutStore, RecentPlacesAreWrittenAmongTheWrittenLinksOnly) {
  // The recent order matters to menus with this setting on, so it is turned on before the layout
  // is read.
  Manager->SetMenusShowRecentItemsFirst(true);
  // The task menu's first link in the recent order has no item: it is not
  // written, so the others' places move up by one.
  LoadIni(Manager, {"[MainForm.zqBarManager1.SubItem_TaskMenu]", "ItemLinkCount=3",
                    "[MainForm.zqBarManager1.SubItem_TaskMenu.ItemLink0]", "ItemName=ConvertVideoEntry",
                    "RecentIndex=2", "[MainForm.zqBarManager1.SubItem_TaskMenu.ItemLink1]", "ItemName=SplitVideoEntry",
                    "RecentIndex=1", "[MainForm.zqBarManager1.SubItem_TaskMenu.ItemLink2]", "RecentIndex=0"});
  // Saves into memory and copies the text out, as the stream is gone when the lambda returns.
  auto save = [&] {
    TMemoryStream stream;
    Manager->SaveToStream(&stream);
    return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
  };
  const std::string once = save();
  const size_t task = once.find("[MainForm.zqBarManager1.SubItem_TaskMenu.ItemLink0]");
  ASSERT_NE(task, std::string::npos);
  // Cuts off what comes before the menu's first link section, so that the searches below look at
  // its links and a failure prints a shorter text.
  const std::string links = once.substr(task);
  // The places read were 2, 1 and 0. Without the link at 0 the order is SplitVideoEntry,
  // ConvertVideoEntry, so this one goes from 2 to 1 and the other from 1 to 0.
  EXPECT_NE(links.find("ItemName=ConvertVideoEntry\r\nBeginGroup=0\r\nUserDefine=00\r\nUseCount=0\r\nRecentIndex=1"),
            std::string::npos)
      << links;
  EXPECT_NE(links.find("ItemName=SplitVideoEntry\r\nBeginGroup=0\r\nUserDefine=00\r\nUseCount=0\r\nRecentIndex=0"),
            std::string::npos)
      << links;
  // What was written reads back as itself.
  TBytesStream again(once.data(), Int64(once.size()));
  Manager->LoadFromStream(&again);
  // Had the places been written with a gap, reading and saving again would give other numbers and
  // another text.
  EXPECT_EQ(once, save());
}

// Reads a link list directly, without the manager's own loading, to look at the recent order
// alone. The stored order is 0, 1, 2 with link 0 hidden; after reading the visible links hold
// places 0 and 1 and the hidden one moves to 2.
TEST_F(LayoutStore, AReadLayoutPutsTheLinksThatCanShowFirstInTheRecentOrder) {
  Manager->SetMenusShowRecentItemsFirst(true);
  // The first place of the stored recency order belongs to a hidden link.
  TMemIniFile ini(u"");
  // The list is handed the section name as it is, so any name will do as long as the link sections
  // are built from the same one.
  const String section = u"Tools";
  ini.WriteInteger(section, u"ItemLinkCount", 3);
  const char16_t* names[] = {u"ConvertVideoLarge", u"SplitVideoLarge", u"JoinVideoLarge"};
  for (Integer i = 0; i < 3; ++i) {
    // The same helper that the layout code uses names the sections, so the test does not depend on
    // how a link's section is spelled.
    const String link = zqBar::LinkSectionName(section, skIni, i);
    ini.WriteString(link, u"ItemName", names[i]);
    ini.WriteInteger(link, u"Visible", i == 0 ? 0 : 1);
    ini.WriteInteger(link, u"RecentIndex", i);
  }
  TzqBarItemLinks* links = Tools->ItemLinks();
  links->ReadLayout(&ini, section, skIni);
  ASSERT_EQ(3, links->Count());
  // Being last in the recent order does not move the link in the list itself: it is still the
  // first.
  TzqBarItemLink* hidden = links->Items(0);
  ASSERT_FALSE(hidden->Visible());
  EXPECT_EQ(0, links->RecentIndexOf(links->Items(1)));
  EXPECT_EQ(1, links->RecentIndexOf(links->Items(2)));
  EXPECT_EQ(2, links->RecentIndexOf(hidden));
}

// Follows one key through saving, loading and path handling. Saving empties the key it is given,
// so the path must be put into its full form first and an empty path must be refused.
TEST_F(LayoutStore, TheRegistryKeyIsFramedAndEmptiedBeforeWriting) {
  {
    TRegistry reg;
    // The second argument creates the key. This one lies below the store's key and has to vanish
    // with the next save.
    ASSERT_TRUE(reg.OpenKey(u"\\Software\\Quenvar\\Bars\\Stale", true));
    reg.WriteString(u"Left", u"over");
    reg.CloseKey();
    // A neighbour of the store's key, which saving must leave alone.
    ASSERT_TRUE(reg.OpenKey(u"\\Software\\Quenvar\\Other", true));
    reg.WriteString(u"Kept", u"yes");
  }
  Tools->ItemLinks()->Items(0)->SetUserCaption(u"Mine");
  // An empty picture would have nothing to store, so the glyph gets a size.
  Tools->ItemLinks()->Items(0)->UserGlyph()->SetSize(2, 2);
  // Adds the glyph to the set already there, which keeps the mark for the caption set two lines
  // above.
  Tools->ItemLinks()->Items(0)->SetUserDefine(Tools->ItemLinks()->Items(0)->UserDefine() + TzqBarUserDefines{udGlyph});
  // Given without separators at either end, unlike the path used for loading below; both must lead
  // to the same key.
  Manager->SaveToRegistry(u"Software\\Quenvar\\Bars");
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists(u"\\Software\\Quenvar\\Bars\\Stale"));
  EXPECT_TRUE(reg.KeyExists(u"\\Software\\Quenvar\\Other"));
  ASSERT_TRUE(reg.OpenKey(u"\\Software\\Quenvar\\Bars", false));
  // In the registry the main values lie directly in the store's key, and bars and links are keys
  // nested below it, where an INI file has dotted section names.
  EXPECT_EQ(20110108, reg.ReadInteger(u"Version"));
  EXPECT_EQ(2, reg.ReadInteger(u"BarCount"));
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKey(u"\\Software\\Quenvar\\Bars\\Bar1\\ItemLink0", false));
  EXPECT_EQ(u"Mine", reg.ReadString(u"UserCaption"));
  // The picture is kept as binary data rather than as text.
  EXPECT_EQ(rdBinary, reg.GetDataType(u"UserGlyph"));
  reg.CloseKey();
  // Read back: the glyph comes from the registry.
  Tools->ItemLinks()->Items(0)->SetUserCaption(u"Other");
  Tools->ItemLinks()->Items(0)->UserGlyph()->SetSize(0, 0);
  Manager->LoadFromRegistry(u"\\Software\\Quenvar\\Bars\\");
  EXPECT_EQ(u"Mine", Tools->ItemLinks()->Items(0)->Caption());
  EXPECT_EQ(2, Tools->ItemLinks()->Items(0)->UserGlyph()->Width());
  // A path of nothing but a separator is no store: nothing is erased or written.
  for (const char16_t* root : {u"\\", u"\\\\", u" "}) {
    Manager->SaveToRegistry(root);
    Manager->LoadFromRegistry(root);
  }
  EXPECT_TRUE(reg.KeyExists(u"\\Software\\Quenvar\\Other"));
  EXPECT_FALSE(reg.ValueExists(u"BarCount"));
  EXPECT_EQ(String(), zqBar::NormalizeRegistryPath(u"\\"));
  // A path gets one separator in front and one at the end, so that names of keys can be appended
  // directly.
  EXPECT_EQ(u"\\A\\B\\", zqBar::NormalizeRegistryPath(u"A\\B"));
  // The property keeps the path as it is used.
  Manager->SetRegistryPath(u"Software\\Quenvar\\Bars");
  EXPECT_EQ(u"\\Software\\Quenvar\\Bars\\", Manager->RegistryPath());
  Manager->SetRegistryPath(u"\\");
  EXPECT_EQ(String(), Manager->RegistryPath());
}

// Saving to a file replaces the sections of one form and must keep those of the other. The order
// first, second, first again shows it both ways.
TEST_F(LayoutStore, TwoFormsShareOneIniFile) {
  Manager->SaveToIniFile(File("shared.ini"));
  TConverterBarsForm* second = NewForm();
  // Both forms are read from the same description; without another name their sections would be
  // the same and overwrite each other.
  second->SetName(u"SecondForm");
  TzqBarManager* other = ManagerOf(second);
  other->Bars()->Items(1)->ItemLinks()->Items(0)->SetUserCaption(u"Second");
  other->SaveToIniFile(File("shared.ini"));
  Tools->ItemLinks()->Items(0)->SetUserCaption(u"First");
  Manager->SaveToIniFile(File("shared.ini"));
  TMemIniFile ini(File("shared.ini"));
  EXPECT_EQ(u"Second", ini.ReadString(u"SecondForm.zqBarManager1.Bar1.ItemLink0", u"UserCaption", String()));
  EXPECT_EQ(u"First", ini.ReadString(u"MainForm.zqBarManager1.Bar1.ItemLink0", u"UserCaption", String()));
  // This form is not the fixture's Form, so the test frees it itself.
  delete second;
}

// The stored toolbar claims a dock that is in fact the bar manager, and asks to be hidden. Its
// place in the file cannot be used, and the bar must not get lost over it.
TEST_F(LayoutStore, ADockControlPathNamingNoDockLeavesTheToolbarShowing) {
  // Remembered before loading, since the row in the file must not take effect.
  const Integer row = Tools->Row();
  LoadIni(Manager, {"[MainForm.zqBarManager1.Main]", "BarCount=2", "[MainForm.zqBarManager1.Bar0]", "Caption=1.Menu",
                    "DockingStyle=2", "Row=0", "Visible=1", "ItemLinkCount=0", "[MainForm.zqBarManager1.Bar1]",
                    "Caption=2.Toolbar", "DockControl=zqBarManager1", "DockingStyle=1", "Row=0", "Visible=0",
                    "ItemLinkCount=1", "[MainForm.zqBarManager1.Bar1.ItemLink0]", "ItemName=StartLarge"});
  EXPECT_TRUE(Tools->Visible());
  EXPECT_EQ(dsTop, Tools->DockingStyle());
  EXPECT_EQ(row, Tools->Row());
  EXPECT_EQ(nullptr, Tools->DockControl());
  // One path names a component that is no dock, the other a form that does not exist; both give
  // null.
  EXPECT_EQ(nullptr, Manager->FindDockControlByPath(u"zqBarManager1"));
  EXPECT_EQ(nullptr, Manager->FindDockControlByPath(u"NoForm.Dock"));
}

// ---- resets ----

TEST_F(LayoutStore, AResetBringsAToolbarBackToItsDesignedLinks) {
  // A reset needs the saved design state; without it the rest of the test would have nothing to
  // compare.
  ASSERT_TRUE(Manager->CanResetBars());
  Manager->SetUseFullReset(false);
  Tools->SetAllowReset(true);
  std::vector<String> events;
  Manager->SetOnBarBeforeReset([&](TzqBarManager*, TzqBar* b) { events.push_back(u"before " + b->Caption()); });
  Manager->SetOnBarAfterReset([&](TzqBarManager*, TzqBar* b) { events.push_back(u"after " + b->Caption()); });
  // Taken before any change, with both the links and the place of the bars, for the partial and
  // the full reset.
  const std::vector<TBarShape> designed = ShapesOf(Manager);
  // Deleting a link takes it out of its list, which leaves eight of the nine.
  delete Tools->ItemLinks()->Items(8);
  Tools->ItemLinks()->Items(0)->SetUserCaption(u"Changed");
  Tools->SetDockingStyle(dsNone);
  // Cancel changes nothing.
  qvShell::SetDialogAnswers({qvShell::Answer(IDCANCEL)});
  Manager->ResetToolBar(Tools);
  EXPECT_EQ(8, Tools->ItemLinks()->Count());
  // The question comes before the events, so a cancelled reset tells the handlers nothing.
  EXPECT_TRUE(events.empty());
  // OK resets the links, and without a full reset leaves the place.
  qvShell::SetDialogAnswers({qvShell::Answer(IDOK)});
  Manager->ResetToolBar(Tools);
  // Comparing the whole list also shows that a reset raises each event once and in this order.
  EXPECT_EQ((std::vector<String>{u"before 2.Toolbar", u"after 2.Toolbar"}), events);
  EXPECT_EQ(designed[1].Links, ShapesOf(Manager)[1].Links);
  EXPECT_EQ(dsNone, Tools->DockingStyle());
  // The link that was deleted comes back with a control, not just as an entry in the list.
  ASSERT_NE(nullptr, Tools->ItemLinks()->Items(8)->Control());
  // A full reset takes the place back too.
  Manager->SetUseFullReset(true);
  // Reset is called on the bar itself, without preparing an answer as for ResetToolBar, which asks
  // first.
  Tools->Reset();
  EXPECT_EQ(designed, ShapesOf(Manager));
  // A toolbar the design did not have has nothing to go back to.
  TzqBar* extra = AddToolbar(u"Extra", {u"One"});
  extra->Reset();
  EXPECT_EQ(1, extra->ItemLinks()->Count());
}

// A button that, as its toolbar is reset, runs what the test gives it.
class TRelinkingButton : public TzqBarButton {
 public:
  using TzqBarButton::TzqBarButton;
  // Leaves out the inherited work on purpose: the override serves as a hook into the middle of a
  // toolbar's reset.
  void RestoreDesignLinks(TCustomIniFile*, const String&) override {
    if (OnRestore) OnRestore();
  }
  // May be empty, in which case the restore does nothing.
  std::function<void()> OnRestore;
};

// During a reset, a copied link looks up its item by name. Here the form owns that item while
// another manager holds it, so the lookup has to reach the form and not stop at the bar's own
// manager.
TEST_F(LayoutStore, ALinkCopiedDuringAResetTakesTheFormsItemOfTheSameName) {
  ASSERT_NE(nullptr, Manager->SavedState());
  // An item of the form that another manager of the form holds.
  auto* frame = new TFrame(Form);
  frame->SetParent(Form);
  // A second manager inside a frame of the same form, which gives the shared item a holder other
  // than Manager.
  auto* other = new TzqBarManager(frame);
  auto* shared = new TzqBarButton(Form);
  shared->SetBarManager(other);
  shared->SetName(u"SharedEntry");
  TzqBar* otherBar = other->Bars()->Add();
  TzqBarItemLink* source = otherBar->ItemLinks()->Add(shared);
  auto* relinker = new TRelinkingButton(Form);
  relinker->SetBarManager(Manager);
  relinker->SetName(u"RelinkEntry");
  Tools->ItemLinks()->Add(relinker);
  // The saved design is found by the bar's caption; a result below 0 means that there is no
  // section to rewrite.
  const Integer section = Manager->FindSavedBarSection(Tools->Caption());
  ASSERT_GE(section, 0);
  // Makes the relinking button part of the saved design. Otherwise the reset would go back to a
  // list without it, and the hook could not be relied on to run.
  Tools->WriteLayout(Manager->SavedState(), zqBar::BarSectionName(Manager->BaseSectionName(skIni), section), skIni);
  TzqBarItem* taken = nullptr;
  bool copied = false;
  relinker->OnRestore = [&] {
    TzqBarItemLinks* links = Tools->ItemLinks();
    // Counted before the new link is added, so a higher count after the copy means that the link
    // still exists.
    const Integer count = links->Count();
    TzqBarItemLink* copy = links->Add();
    copy->Assign(source);
    // A link given no item frees itself.
    if (links->Count() > count) {
      copied = true;
      taken = copy->Item();
      // The copy was made for this check alone and must not stay in the list that is being
      // restored.
      delete copy;
    }
  };
  Tools->Reset();
  // Tells a hook that did not run, or a link that freed itself, from one that took a wrong item.
  EXPECT_TRUE(copied);
  EXPECT_EQ(shared, taken);
}

// Counts the times bars were told to look again at whether it shows.
class TCountingContainer : public TzqBarContainerItem {
 public:
  using TzqBarContainerItem::TzqBarContainerItem;
  // Passes the call on after counting, so the item behaves as its base class does.
  void VisibleChanged() override {
    ++Changes;
    TzqBarContainerItem::VisibleChanged();
  }
  int Changes = 0;
};

// Resetting the menu bar has to reach the task menu and, through it, the two lists inside. The
// test adds these lists, writes them into the saved design, damages them and resets the bar above.
TEST_F(LayoutStore, AResetBringsTheMenusInsideItsMenusBackWithTheirUsage) {
  auto* task = static_cast<TzqBarSubItem*>(Form->FindComponent(u"TaskMenu"));
  auto* recent = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
  recent->SetName(u"RecentMenu");
  recent->ItemLinks()->Add(static_cast<TzqBarItem*>(Form->FindComponent(u"AboutEntry")));
  recent->ItemLinks()->Add(static_cast<TzqBarItem*>(Form->FindComponent(u"ExitEntry")));
  // The counting item stands inside the menu, so the reset rebuilds its contents as part of the
  // bar's.
  auto* formats = new TCountingContainer(Form);
  formats->SetBarManager(Manager);
  formats->SetName(u"FormatsList");
  formats->ItemLinks()->Add(static_cast<TzqBarItem*>(Form->FindComponent(u"SettingsEntry")));
  task->ItemLinks()->Add(recent);
  task->ItemLinks()->Add(formats);
  // The design as the saved layout keeps it, with the first command of the task menu not recently used.
  TCustomIniFile* saved = Manager->SavedState();
  const String base = Manager->BaseSectionName(skIni);
  // The list type is spelled out because the three pointers have different types and share only a
  // base class.
  for (TzqBarItem* item : std::initializer_list<TzqBarItem*>{task, recent, formats})
    item->WriteOwnLayout(saved, base, skIni);
  // Changed in the saved state and not in the link, so the flag can be found after the reset only
  // if usage is read back too.
  saved->WriteBool(zqBar::LinkSectionName(task->GetLinksSectionName(base), skIni, 0), u"MostRecentlyUsed", false);

  delete recent->ItemLinks()->Items(1);
  formats->ItemLinks()->Add(static_cast<TzqBarItem*>(Form->FindComponent(u"AboutEntry")));
  // Makes sure that the counter reacts to an added link; without this, the zero at the end would
  // prove nothing.
  EXPECT_LT(0, formats->Changes);
  formats->Changes = 0;
  Menu->Reset();
  EXPECT_FALSE(task->ItemLinks()->Items(0)->MostRecentlyUsed());
  ASSERT_EQ(2, recent->ItemLinks()->Count());
  EXPECT_EQ(u"ExitEntry", recent->ItemLinks()->Items(1)->Item()->Name());
  EXPECT_EQ(1, formats->ItemLinks()->Count());
  // Contents rebuilt while the toolbar is reset do not make the bars look again half-way.
  EXPECT_EQ(0, formats->Changes);
}

TEST_F(LayoutStore, ResetsNeedAFormReadWithResetsAllowed) {
  // Built in code and not read from a form description, so its manager has no design to go back
  // to.
  TForm* other = new TForm(nullptr);
  auto* plain = new TzqBarManager(other);
  EXPECT_FALSE(plain->CanResetBars());
  EXPECT_TRUE(Manager->CanResetBars());
  Manager->SetAllowReset(false);
  EXPECT_FALSE(Manager->CanResetBars());
  // Takes the manager along, which the form owns.
  delete other;
}

// Covers a menu's links and a toolbar's link together, as the usage data belongs to the whole
// manager.
TEST_F(LayoutStore, AUsageResetRestoresTheRecentFlags) {
  auto* task = static_cast<TzqBarSubItem*>(Form->FindComponent(u"TaskMenu"));
  TzqBarItemLinks* links = task->ItemLinks();
  for (Integer i = 0; i < links->Count(); ++i) links->Items(i)->SetMostRecentlyUsed(false);
  Tools->ItemLinks()->Items(2)->SetMostRecentlyUsed(false);
  // No keeps them.
  qvShell::SetDialogAnswers({qvShell::Answer(IDNO)});
  Manager->ResetUsageDataWithConfirmation();
  EXPECT_FALSE(links->Items(0)->MostRecentlyUsed());
  qvShell::SetDialogAnswers({qvShell::Answer(IDYES)});
  Manager->ResetUsageDataWithConfirmation();
  for (Integer i = 0; i < links->Count(); ++i) EXPECT_TRUE(links->Items(i)->MostRecentlyUsed()) << i;
  EXPECT_TRUE(Tools->ItemLinks()->Items(2)->MostRecentlyUsed());
  // The reset gives back a use count as well as the flag, so that the link counts as recently used
  // from then on.
  EXPECT_EQ(Manager->MostRecentlyUsedUseCount(), links->Items(0)->UseCount());
}

TEST_F(LayoutStore, RenamingAToolbarGoesThroughTheNameDialog) {
  // Statics for the capture-less dialog hook: set afresh on every run of the test.
  static bool answer;
  static TzqBar* asked;
  answer = false;
  asked = nullptr;
  // The hook replaces the dialog for the whole program until it is set back.
  zqBar::ShowNameDialog = [](String& ACaption, Integer AKind, Integer AMode, TzqBar* ABar, TzqBarManager*) {
    EXPECT_EQ(0, AKind);
    EXPECT_EQ(1, AMode);  // rename
    asked = ABar;
    // Edits the caption whatever the answer, so a declined dialog shows that the changed text is
    // dropped.
    ACaption += u" (mine)";
    return answer;
  };
  Manager->RenameToolBar(Tools);
  EXPECT_EQ(u"2.Toolbar", Tools->Caption());
  EXPECT_EQ(Tools, asked);
  answer = true;
  Manager->RenameToolBar(Tools);
  // Without a toolbar nothing happens; a second renaming would have added the suffix twice.
  Manager->RenameToolBar(nullptr);
  // Taken away before the test ends, or the next caller of the dialog would get this test's
  // answers.
  zqBar::ShowNameDialog = nullptr;
  EXPECT_EQ(u"2.Toolbar (mine)", Tools->Caption());
}

// ---- the automatic store ----

TEST_F(LayoutStore, AFormWithAStoreLoadsItAfterLoadingAndSavesItWhenItsWindowGoes) {
  // Prepares the stored layout by hand first. The form is then read from its description with two
  // properties added that name the file and turn the store on.
  Tools->ItemLinks()->Items(0)->SetUserCaption(u"Kept");
  Manager->SaveToIniFile(File("auto.ini"));
  std::string text = qvTest::ReadFile(qvTest::SourceDir() + "/tests/ui/bars/forms/ConverterBars.dfm");
  const std::string anchor = "    CanCustomize = False\n";
  const std::string ini = U8(File("auto.ini"));
  // If the anchor is not in the form's text, replace throws and the test fails here instead of
  // going on without a store.
  text.replace(text.find(anchor), anchor.size(),
               anchor + "    IniFileName = '" + ini + "'\n    StoreInIniFile = True\n");
  // 18 is the length of the old class name; the first occurrence, the root object, gets the class
  // that the test creates.
  text.replace(text.find("TConverterMainForm"), 18, "TConverterBarsForm");
  delete Form;
  Form = static_cast<TForm*>(ReadComponentFromText(UTF8ToString(text), new TConverterBarsForm(nullptr)));
  TzqBar* tools = ManagerOf(Form)->Bars()->Items(1);
  // Checked before the form is shown: the layout is applied when reading ends.
  EXPECT_EQ(u"Kept", tools->ItemLinks()->Items(0)->Caption());
  Form->Show();
  Application->ProcessMessages();
  // Not saved by any call here, so finding it in the file proves that destroying the form wrote
  // it.
  tools->ItemLinks()->Items(0)->SetUserCaption(u"Saved on the way out");
  delete Form;
  // Keeps the deleted form from being used again through the fixture if a check below stops the
  // test.
  Form = nullptr;
  TMemIniFile saved(File("auto.ini"));
  EXPECT_EQ(u"Saved on the way out",
            saved.ReadString(u"MainForm.zqBarManager1.Bar1.ItemLink0", u"UserCaption", String()));
  // At design time neither happens.
  std::string designed = text;
  TConverterBarsForm* design = new TConverterBarsForm(nullptr);
  // Set before reading, since the store is loaded as part of it; the designed caption below shows
  // that the file was left alone.
  design->SetDesigning(true);
  Form = static_cast<TForm*>(ReadComponentFromText(UTF8ToString(designed), design));
  EXPECT_EQ(u"Convert Video  ", ManagerOf(Form)->Bars()->Items(1)->ItemLinks()->Items(0)->Caption());
}

}  // namespace
