// The skin stream and packages: the embedded skins, the header table, the
// streams of old versions, packages, and bytes that are not what they claim.

#include <filesystem>
#include <fstream>

#include "SkinsCoreTestUtil.h"
#include "../../support/SkinArt.h"
#include "core/Process.h"
#include "core/Resources.h"
#include "core/Utf.h"

namespace {

using TSkinsCoreStreamTest = TSkinsCoreTest;

// One embedded skin: the resource to load it from, and the name, display name and group it must
// report once loaded.
struct TSkinsCoreBuiltIn {
  const char16_t* ResName;
  const char16_t* Name;
  const char16_t* DisplayName;
  const char16_t* Group;
};

// The loading test runs over every row and also counts optional elements over the whole table, so
// a new row may change the totals expected at the end of that test as well.
const TSkinsCoreBuiltIn kSkinsCoreBuiltIn[] = {
    {u"BLACK", u"Black", u"Black", u"Standard Skins"},
    {u"BLUE", u"Blue", u"Blue", u"Standard Skins"},
    {u"CARAMEL", u"Caramel", u"Caramel", u"Standard Skins"},
    {u"COFFEE", u"Coffee", u"Coffee", u"Standard Skins"},
    {u"DARKROOM", u"Darkroom", u"Darkroom", u"Standard Skins"},
    {u"DARKSIDE", u"DarkSide", u"Dark Side", u"Standard Skins"},
    {u"FOGGY", u"Foggy", u"Foggy", u"Standard Skins"},
    {u"GLASSOCEANS", u"GlassOceans", u"Glass Oceans", u"Standard Skins"},
    {u"IMAGINARY", u"iMaginary", u"iMaginary", u"Standard Skins"},
    {u"LILIAN", u"Lilian", u"Lilian", u"Standard Skins"},
    {u"LIQUIDSKY", u"LiquidSky", u"Liquid Sky", u"Standard Skins"},
    {u"LONDONLIQUIDSKY", u"LondonLiquidSky", u"London Liquid Sky", u"Standard Skins"},
    {u"MCSKIN", u"McSkin", u"McSkin", u"Standard Skins"},
    {u"MONEYTWINS", u"MoneyTwins", u"Money Twins", u"Standard Skins"},
    {u"OFFICE2007BLACK", u"Office2007Black", u"Office 2007 Black", u"Office Skins"},
    {u"OFFICE2007BLUE", u"Office2007Blue", u"Office 2007 Blue", u"Office Skins"},
    {u"OFFICE2007GREEN", u"Office2007Green", u"Office 2007 Green", u"Office Skins"},
    {u"OFFICE2007PINK", u"Office2007Pink", u"Office 2007 Pink", u"Office Skins"},
    {u"OFFICE2007SILVER", u"Office2007Silver", u"Office 2007 Silver", u"Office Skins"},
    {u"OFFICE2010BLACK", u"Office2010Black", u"Office 2010 Black", u"Office Skins"},
    {u"OFFICE2010BLUE", u"Office2010Blue", u"Office 2010 Blue", u"Office Skins"},
    {u"OFFICE2010SILVER", u"Office2010Silver", u"Office 2010 Silver", u"Office Skins"},
    {u"PUMPKIN", u"Pumpkin", u"Pumpkin", u"Standard Skins"},
    {u"SEVEN", u"Seven", u"Seven", u"Standard Skins"},
    {u"SHARP", u"Sharp", u"Sharp", u"Standard Skins"},
    {u"SILVER", u"Silver", u"Silver", u"Standard Skins"},
    {u"SPRINGTIME", u"Springtime", u"Springtime", u"Standard Skins"},
    {u"STARDUST", u"Stardust", u"Stardust", u"Standard Skins"},
    {u"SUMMER2008", u"Summer2008", u"Summer2008", u"Standard Skins"},
    {u"VALENTINE", u"Valentine", u"Valentine", u"Standard Skins"},
    {u"XMAS2008BLUE", u"Xmas2008Blue", u"Xmas 2008 Blue", u"Standard Skins"},
};

// SkinsCoreCheckStructure asks for 13 colours and for each of these 13 names, which together means
// exactly this set. The groups below are checked in the same way.
const char16_t* const kSkinsCoreColours[] = {u"ContainerBorderColor",
                                             u"ContainerHighlightBorderColor",
                                             u"ContentColor",
                                             u"ContentEvenColor",
                                             u"ContentOddColor",
                                             u"ContentTextColor",
                                             u"DockControlHiddenBarTextColor",
                                             u"DockControlHiddenBarTextHotColor",
                                             u"HeaderBackgroundColor",
                                             u"HeaderBackgroundTextColor",
                                             u"LayoutControlColor",
                                             u"SelectionColor",
                                             u"SelectionTextColor"};
const char16_t* const kSkinsCoreGroups[] = {u"Bars",   u"Common",    u"Docking",     u"Editors",     u"Form",
                                            u"Grid",   u"NavBar",    u"NavPane",     u"PageControl", u"PrintingSystem",
                                            u"Ribbon", u"Scheduler", u"VerticalGrid"};

Integer SkinsCoreElementCount(TzqSkin& skin) {
  Integer n = 0;
  for (Integer g = 0; g < skin.GroupCount(); ++g) n += skin.Groups(g)->Count();
  return n;
}

// Gives null when either the group or the element is missing, so the same call serves to ask
// whether an optional element exists. Callers that use the result directly rely on the element
// being in every skin they check.
TzqSkinElement* SkinsCoreElement(TzqSkin& skin, const char16_t* group, const char16_t* name) {
  TzqSkinControlGroup* g = skin.GetGroupByName(group);
  return g ? g->GetElementByName(name) : nullptr;
}

// The legacy fixtures' artwork rule, as a 32-bit pixel (blue in the low byte).
Cardinal SkinsCoreFacePixel(int r, int g, int b, int state, int index) {
  // The state shifts red and the image index shifts green by 20 a step, wrapping at 256, while
  // blue stays. For 0x20, 0x90, 0x60 the pixel is 0xFF209060 in state 0, image 0, and 0xFF349060
  // in state 1.
  return 0xFF000000u | (Cardinal((r + 20 * state) % 256) << 16) | (Cardinal((g + 20 * index) % 256) << 8) | Cardinal(b);
}

// Checks what the embedded skins and the default user skin have in common. Names that differ
// between them are left to the callers.
void SkinsCoreCheckStructure(TzqSkin& skin, bool userSkin) {
  EXPECT_EQ(13, skin.ColorCount());
  for (const char16_t* c : kSkinsCoreColours) EXPECT_NE(nullptr, skin.GetColorByName(c)) << StringToUTF8(c);
  EXPECT_EQ(0, skin.PropertyCount());
  EXPECT_EQ(13, skin.GroupCount());
  for (const char16_t* g : kSkinsCoreGroups) EXPECT_NE(nullptr, skin.GetGroupByName(g)) << StringToUTF8(g);
  // A range and not one number, because the skins do not all carry the same elements: the
  // ribbon-hidden caption and the main menu grips exist only in some of them.
  const Integer elements = SkinsCoreElementCount(skin);
  EXPECT_GE(elements, 249);
  EXPECT_LE(elements, 252);
  const struct {
    const char16_t* Group;
    const char16_t* Name;
    Integer Count;
  } counts[] = {{u"Common", u"ScrollButton", 4},      {u"Editors", u"Checkbox", 3},
                {u"Editors", u"RadioButton", 2},      {u"Grid", u"PlusMinus", 2},
                {u"Common", u"GroupExpandButton", 2}, {u"Grid", u"IndicatorImages", 9},
                {u"Editors", u"TrackBarTrack", 4}};
  for (const auto& c : counts) {
    // The ASSERT below leaves only this helper when an element is missing. The calling test is
    // marked as failed but goes on after the call.
    TzqSkinElement* e = SkinsCoreElement(skin, c.Group, c.Name);
    ASSERT_NE(nullptr, e) << StringToUTF8(c.Name);
    EXPECT_EQ(c.Count, e->ImageCount()) << StringToUTF8(c.Name);
  }
  // States() is a bit mask with one bit per element state, bit number esActive for the active
  // state and so on. The caption has frames for two states, and the close button's glyph adds hot
  // and pressed to the same two.
  const Word frameStates = (1 << esActive) | (1 << esActiveDisabled);
  EXPECT_EQ(frameStates, SkinsCoreElement(skin, u"Form", u"FormCaption")->Image()->States());
  EXPECT_EQ(frameStates | (1 << esHot) | (1 << esPressed),
            SkinsCoreElement(skin, u"Form", u"FormButtonClose")->Glyph()->States());
  // The cast gives null both when the property is missing and when it is of another class, so the
  // one check below covers both.
  auto* fontDelta = dynamic_cast<TzqSkinIntegerProperty*>(
      SkinsCoreElement(skin, u"Form", u"FormCaption")->GetPropertyByName(u"FontDelta"));
  ASSERT_NE(nullptr, fontDelta);
  EXPECT_GT(fontDelta->Value(), 0);
  (void)userSkin;
}

TEST_F(TSkinsCoreStreamTest, EveryEmbeddedSkinLoadsWholeAndSurvivesASaveAndReload) {
  int withRibbonHidden = 0, withoutMainMenuGrips = 0;
  for (const TSkinsCoreBuiltIn& b : kSkinsCoreBuiltIn) {
    SCOPED_TRACE(StringToUTF8(b.Name));
    TResourceStream resource(HInstance, b.ResName, zqSkinsCore::SkinResourceType);
    TzqSkin skin;
    skin.LoadFromStream(&resource);
    // Bytes left over would mean that a field was skipped or read too short, even if the values
    // checked below happened to be right.
    EXPECT_EQ(resource.Size(), resource.Position()) << "the stream is consumed to its last byte";
    EXPECT_EQ(b.Name, skin.Name());
    EXPECT_EQ(b.DisplayName, skin.DisplayName());
    EXPECT_EQ(b.Group, skin.Details()->GroupName());
    EXPECT_EQ(16, skin.Details()->GetIcon(sis16)->Width());
    EXPECT_EQ(48, skin.Details()->GetIcon(sis48)->Height());
    SkinsCoreCheckStructure(skin, false);
    // These two elements are optional, so they are not checked skin by skin. They are counted, and
    // the totals after the loop pin down how many skins have or lack them.
    if (SkinsCoreElement(skin, u"Ribbon", u"FormCaptionRibbonHidden")) ++withRibbonHidden;
    if (!SkinsCoreElement(skin, u"Bars", u"MainMenuCustomize") && !SkinsCoreElement(skin, u"Bars", u"MainMenuDrag"))
      ++withoutMainMenuGrips;

    TMemoryStream saved;
    skin.SaveToStream(&saved);
    // Saving leaves the position at the end of the stream, so it has to go back before the skin
    // can be read again.
    saved.SetPosition(0);
    TzqSkin reloaded;
    reloaded.LoadFromStream(&saved);
    EXPECT_EQ(saved.Size(), saved.Position());
    // Comparing the whole trees catches a field that is read but not written, or written in
    // another order than it is read.
    EXPECT_TRUE(SkinsCoreEqual(skin, reloaded));
  }
  EXPECT_EQ(3, withRibbonHidden);
  EXPECT_EQ(10, withoutMainMenuGrips);
}

TEST_F(TSkinsCoreStreamTest, UserSkinAndResourceLoading) {
  // With true as the last argument the constructor loads the skin from the resource at once. The
  // name comes back in lower case although it was asked for in mixed case.
  TzqSkin user(u"DefaultUserSkinData", HInstance, true);
  EXPECT_EQ(u"defaultuserskindata", user.Name());
  EXPECT_EQ(u"UserSkin", user.DisplayName());
  EXPECT_EQ(u"", user.Details()->GroupName());
  SkinsCoreCheckStructure(user, true);
  // no icons stored: the defaults, which are the program's icon resources
  TzqPNGImage small, large;
  small.LoadFromResource(HInstance, u"DEFAULTSKINICONSMALL", zqSkinsCore::SkinResourceType);
  large.LoadFromResource(HInstance, u"DEFAULTSKINICONLARGE", zqSkinsCore::SkinResourceType);
  EXPECT_EQ(16, small.Width());
  EXPECT_EQ(48, large.Width());
  // Compares pixels, since any other pair of icons with the right sizes would pass a check of the
  // widths.
  EXPECT_EQ(SkinsCorePixels(&small), SkinsCorePixels(user.Details()->GetIcon(sis16)));
  EXPECT_EQ(SkinsCorePixels(&large), SkinsCorePixels(user.Details()->GetIcon(sis48)));

  TzqSkin office(u"Office2007Blue", HInstance, true);
  EXPECT_EQ(u"Office 2007 Blue", office.DisplayName());
  EXPECT_EQ(u"Office Skins", office.Details()->GroupName());
  // The load happens in the constructor, so an unknown resource name throws from there and no skin
  // object comes into being.
  EXPECT_THROW(TzqSkin(u"NoSuchSkin", HInstance, true), EResNotFound);
}

TEST_F(TSkinsCoreStreamTest, TexturesAreDrawnFromTheSkinsPalette) {
  TzqSkin blue(u"Blue", HInstance, true);
  const qvTest::TSkinArt art("Blue");
  // The palette gives colours without alpha, while the pixels read back carry it. Adding 0xFF on
  // top makes them comparable and also demands that the pixel is opaque.
  const auto argb = [](uint32_t rgb) { return 0xFF000000u | rgb; };
  // "Button": normal, hot, pressed, disabled frames of 8 x 16, rounded: the
  // corners partly clear, the edge around, the face in the lower inside.
  TzqSkinElement* button = SkinsCoreElement(blue, u"Common", u"Button");
  ASSERT_EQ(32, button->Image()->Texture()->Width());
  ASSERT_EQ(16, button->Image()->Texture()->Height());
  TRGBColors bits = SkinsCorePixels(button->Image()->Texture());
  // The pixels lie row by row, so row y, column x is at y * 32 + x. The hot frame is the second
  // one and covers columns 8 to 15: column 12 in row 12 is its face, column 12 in row 0 its top
  // edge, and column 8 in row 8 its left edge.
  EXPECT_EQ(argb(art.Face("Common/Button", esHot)), bits[12 * 32 + 12]);
  EXPECT_EQ(argb(art.Edge("Common/Button", esHot)), bits[0 * 32 + 12]);
  EXPECT_EQ(argb(art.Edge("Common/Button", esHot)), bits[8 * 32 + 8]);
  EXPECT_LT(bits[0 * 32 + 8] >> 24, 0xFFu) << "a rounded corner";
  EXPECT_NE(bits[2 * 32 + 12], bits[12 * 32 + 12]) << "a gradient above the face";
  EXPECT_EQ(Rect(2, 2, 2, 2), button->Image()->Margins()->Rect());
  // "ScrollButton": image 2 (the left arrow), pressed is the eleventh frame of 17 x 17;
  // the face under the arrow, the ink in the middle.
  TzqSkinElement* scroll = SkinsCoreElement(blue, u"Common", u"ScrollButton");
  ASSERT_EQ(16 * 17, scroll->Image()->Texture()->Width());
  bits = SkinsCorePixels(scroll->Image()->Texture());
  // Each image has four state frames, so pressed in image 2 is frame 2 * 4 + 2 = 10 counted from
  // 0. It starts at column 170, and adding 8 gives its middle column. Row 8 is the middle of the
  // 17 rows and hits the arrow, while row 14 lies below it on the plain face.
  EXPECT_EQ(argb(art.Face("Common/ScrollButton", esPressed)), bits[14 * 272 + 10 * 17 + 8]);
  EXPECT_EQ(argb(art.Ink("Common/ScrollButton", esPressed)), bits[8 * 272 + 10 * 17 + 8]);
  // no texture: the element fills with its colour
  TzqSkinElement* line = SkinsCoreElement(blue, u"Grid", u"GridLine");
  EXPECT_TRUE(line->Image()->Empty());
  // TColor keeps red in its low byte, unlike the palette's colours, so the expected value is
  // converted first.
  EXPECT_EQ(TColor(qvTest::TSkinArt::Gdi(art.Role("line"))), line->Color());
}

TEST_F(TSkinsCoreStreamTest, HeaderTable) {
  const std::string mini = Fixture("Mini104.skin");
  // Overwrites bytes in a copy without changing the length, so everything behind the patched field
  // stays where it was.
  auto patched = [&](size_t at, const std::string& bytes) {
    std::string s = mini;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  double v099 = 0.99;
  // The header is 18 bytes: 4 leading bytes that are not checked, the 6-byte magic at offset 4 and
  // the version as an 8-byte double at offset 10. Cutting at 17 therefore lacks a single byte, and
  // the wrong magic differs only in the case of its last letter.
  const struct {
    const char* Case;
    std::string Bytes;
    bool Loads;
  } cases[] = {
      {"as written", mini, true},
      {"non-zero lead", patched(0, "\x01\x02\x03\x04"), true},
      {"version 0.99", patched(10, std::string(reinterpret_cast<char*>(&v099), 8)), false},
      {"wrong magic", patched(4, "zqSkiN"), false},
      {"short header", mini.substr(0, 17), false},
      {"empty", std::string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    // The skin starts with a name and a colour of its own, so that a refused header can be shown
    // to leave the existing content alone: the check has to come before anything is cleared.
    TzqSkin skin(u"Before");
    skin.AddColor(u"Kept", 5);
    TBytesStream stream(c.Bytes.data(), Int64(c.Bytes.size()));
    if (c.Loads) {
      skin.LoadFromStream(&stream);
      EXPECT_EQ(u"Mini", skin.Name());
      EXPECT_EQ(u"Mini Skin", skin.DisplayName());
      EXPECT_EQ(u"notes", skin.Details()->Notes());
      EXPECT_EQ(Int64(c.Bytes.size()), stream.Position());
    } else {
      EXPECT_EQ("Invalid stream format", qvTest::MessageOf<EzqSkin>([&] { skin.LoadFromStream(&stream); }));
      EXPECT_EQ(u"Before", skin.Name());
      EXPECT_EQ(1, skin.ColorCount());
    }
  }
}

TEST_F(TSkinsCoreStreamTest, OldStreamsGetTheirDetailsFromPropertiesAndElements) {
  TzqPNGImage defaultLarge;
  defaultLarge.LoadFromResource(HInstance, u"DEFAULTSKINICONLARGE", zqSkinsCore::SkinResourceType);
  for (const char* file : {"Legacy101.skin", "Legacy102.skin"}) {
    SCOPED_TRACE(file);
    // The two files take different paths: in 1.01 the display name ends up as the skin's name and
    // the group as "Custom Skins", while 1.02 yields texts of its own.
    const bool v101 = std::string(file) == "Legacy101.skin";
    const std::string bytes = Fixture(file);
    TBytesStream stream(bytes.data(), Int64(bytes.size()));
    TzqSkin skin;
    skin.LoadFromStream(&stream);
    EXPECT_EQ(Int64(bytes.size()), stream.Position());
    EXPECT_EQ(v101 ? u"Legacy101" : u"Legacy102", skin.Name());
    EXPECT_EQ(v101 ? u"Legacy101" : u"Legacy Two", skin.DisplayName());
    EXPECT_EQ(v101 ? u"Custom Skins" : u"Old Skins", skin.Details()->GroupName());
    // The details have taken over these two values. Left among the properties as well, they would
    // be written a second time on the next save.
    EXPECT_EQ(nullptr, skin.GetPropertyByName(u"DisplayName"));
    EXPECT_EQ(nullptr, skin.GetPropertyByName(u"SkinGroupName"));
    EXPECT_EQ(v101 ? 1 : 0, skin.PropertyCount());
    TzqSkinControlGroup* common = skin.GetGroupByName(u"Common");
    ASSERT_NE(nullptr, common);
    EXPECT_EQ(1, common->Count()) << "the icon elements are removed";
    // the small icon is the stored one: the legacy tint in its centre
    TRGBColors small = SkinsCorePixels(skin.Details()->GetIcon(sis16));
    ASSERT_EQ(256u, small.size());
    // Index 8 * 16 + 8 is the centre of the 16 x 16 icon, and 24 * 48 + 24 below is that of the 48
    // x 48 one.
    EXPECT_EQ(SkinsCoreFacePixel(0x20, 0x90, 0x60, 0, 0), small[8 * 16 + 8]);
    if (v101) {
      EXPECT_EQ(SkinsCoreFacePixel(0x20, 0x90, 0x60, 0, 0),
                SkinsCorePixels(skin.Details()->GetIcon(sis48))[24 * 48 + 24]);
    } else {
      // This stream has no large icon of its own, so the program's default takes its place,
      // independently of the small icon that was found.
      EXPECT_EQ(SkinsCorePixels(&defaultLarge), SkinsCorePixels(skin.Details()->GetIcon(sis48)));
    }
    TzqSkinElement* button = common->GetElementByName(u"Button");
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(200, button->Alpha());
    EXPECT_EQ(0x0000FF, button->Borders()->Left()->Color());
    // 1.01 has no gradient fields; 1.02 has them
    EXPECT_EQ(v101 ? clNone : 0x00FF00, button->Image()->GradientBeginColor());
    EXPECT_EQ(v101 ? gmHorizontal : gmVertical, button->Image()->Gradient());

    // the listing of an old stream provides the same details
    stream.SetPosition(0);
    // Details can be read on their own, without a skin. For an old stream they have to be gathered
    // from the same properties and elements, and the data offset stays 0.
    TzqSkinDetails details;
    ASSERT_TRUE(details.LoadFromStream(&stream));
    EXPECT_EQ(skin.Details()->DisplayName(), details.DisplayName());
    EXPECT_EQ(0, details.DataOffset());
  }
}

TEST_F(TSkinsCoreStreamTest, FrameworkErrorsOfOldStreamsAndUnknownClasses) {
  // Builds a 1.01 stream with one property record of the given class and name. Only the integer
  // class gets a value, since the other two cases fail on the class itself before a value would be
  // read.
  auto legacy = [](const std::string& cls, const std::string& prop) {
    TSkinBytes b;
    b.Header(1.01).Str("Old").Int(0).Int(1).Str(cls).Str(prop);
    if (cls == "TzqSkinIntegerProperty") b.Int(5);
    return b.Int(0).Bytes;
  };
  // In an old stream a property called DisplayName is taken as a string for the details, so an
  // integer property under that name fails the cast.
  const std::string notString = legacy("TzqSkinIntegerProperty", "DisplayName");
  TBytesStream s1(notString.data(), Int64(notString.size()));
  TzqSkin skin;
  EXPECT_THROW(skin.LoadFromStream(&s1), EInvalidCast);
  const std::string unknown = legacy("TzqSkinFancyProperty", "X");
  TBytesStream s2(unknown.data(), Int64(unknown.size()));
  EXPECT_THROW(skin.LoadFromStream(&s2), EClassNotFound);
  // This class is known but is not a property, so it fails the cast, not the class lookup as in
  // the case above. All three loads use the same skin, which has to stay usable after each
  // failure.
  const std::string notProperty = legacy("TzqSkinElement", "X");
  TBytesStream s3(notProperty.data(), Int64(notProperty.size()));
  EXPECT_THROW(skin.LoadFromStream(&s3), EInvalidCast);
}

TEST_F(TSkinsCoreStreamTest, PackagesListDetailsAndLoadByName) {
  const std::string bytes = Fixture("BlueBlack.skinpkg");
  TSkinsCoreCountingStream stream(bytes.data(), Int64(bytes.size()));
  TzqSkinBinaryReader reader(&stream);
  ASSERT_EQ(2, reader.Count());
  EXPECT_EQ(u"Blue", reader.GetSkinName(0));
  EXPECT_EQ(u"Black", reader.GetSkinName(1));
  EXPECT_EQ(u"Blue", reader.GetSkinDisplayName(0));
  // The first skin starts behind the 18-byte header, the 4-byte skin count and the 4-byte size of
  // its own entry: 18 + 4 + 4 = 26.
  EXPECT_EQ(26, reader.GetSkinOffset(0));
  // only headers and details were read: far less than the package
  EXPECT_LT(stream.BytesRead, 2000) << "of " << bytes.size();

  TzqSkin skin;
  // Skin names in a package are matched without regard to case, unlike the names of groups and
  // elements inside a skin.
  EXPECT_TRUE(reader.LoadSkin(&skin, u"black"));
  EXPECT_EQ(u"Black", skin.Name());
  // An unknown name and an index past the end both return false without throwing and leave the
  // skin as it was. Index 2 is the first one outside this package of two.
  EXPECT_FALSE(reader.LoadSkin(&skin, u"Pink"));
  EXPECT_FALSE(reader.LoadSkin(&skin, 2));
  EXPECT_EQ(u"Black", skin.Name());
  EXPECT_TRUE(reader.LoadSkin(&skin, u""));
  EXPECT_EQ(u"Blue", skin.Name());

  // written again, after a prefix, and read back
  TzqSkin black;
  ASSERT_TRUE(reader.LoadSkin(&black, 1));
  TMemoryStream out;
  // The prefix puts the package at offset 6, which shows that writer and reader count from where
  // the stream stands and not from its beginning.
  out.WriteBuffer("prefix", 6);
  {
    // The inner block ends the writer's life before the position is checked and the stream is read
    // again.
    TzqSkinBinaryWriter writer(&out);
    writer.AddSkin(&skin);
    writer.AddSkin(&black);
    EXPECT_EQ(6, writer.HeaderOffset());
  }
  // 22 is the 18-byte header plus the 4-byte count, so the position is not at the end of the data.
  // Whoever appends to the stream afterwards has to seek first.
  EXPECT_EQ(6 + 22, out.Position()) << "the writer leaves the position behind the count";
  out.SetPosition(6);
  TzqSkinBinaryReader again(&out);
  ASSERT_EQ(2, again.Count());
  TzqSkin blue2, black2;
  ASSERT_TRUE(again.LoadSkin(&blue2, u"BLUE"));
  ASSERT_TRUE(again.LoadSkin(&black2, 1));
  EXPECT_TRUE(SkinsCoreEqual(skin, blue2));
  EXPECT_TRUE(SkinsCoreEqual(black, black2));

  // a single skin through the package routines, and a file both ways
  qvTest::TTempDir dir;
  // SaveToBinaryFile writes a package with one entry, SaveToFile the bare skin stream.
  // LoadFromBinaryFile accepts both, as the last load below shows.
  skin.SaveToBinaryFile(dir.File("one.pkg"));
  TzqSkin fromFile;
  EXPECT_TRUE(fromFile.LoadFromBinaryFile(dir.File("one.pkg")));
  EXPECT_TRUE(SkinsCoreEqual(skin, fromFile));
  skin.SaveToFile(dir.File("one.skin"));
  TzqSkin single;
  single.LoadFromFile(dir.File("one.skin"));
  EXPECT_TRUE(SkinsCoreEqual(skin, single));
  TzqSkin viaBinary;
  EXPECT_TRUE(viaBinary.LoadFromBinaryFile(dir.File("one.skin"))) << "a single-skin stream is a package of one";
  EXPECT_EQ(u"Blue", viaBinary.Name());
}

TEST_F(TSkinsCoreStreamTest, AnEmptyPngBlockIsFollowedByTheNextField) {
  TSkinBytes b;
  // A block is a 4-byte size followed by that many bytes. Size 0 means no picture, so only those 4
  // bytes may be consumed and 42 must be the next integer read.
  b.Int(0).Int(42);
  TBytesStream stream(b.Bytes.data(), Int64(b.Bytes.size()));
  TzqPNGImage image;
  zqSkinsCore::ReadPngImage(&stream, &image);
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(42, zqSkinsCore::ReadInteger(&stream));

  // a block that is not a picture still leaves the stream behind it
  TSkinBytes bad;
  // The size says 5 and the five bytes are no PNG. Decoding fails, yet the position must be 4 + 5
  // = 9, just before 43, so that the error does not shift the fields that follow.
  bad.Int(5).Raw("xxxxx", 5).Int(43);
  TBytesStream badStream(bad.Bytes.data(), Int64(bad.Bytes.size()));
  EXPECT_ANY_THROW(zqSkinsCore::ReadPngImage(&badStream, &image));
  EXPECT_EQ(9, badStream.Position());
}

TEST_F(TSkinsCoreStreamTest, ThePartStreamIsAWindowOntoItsSource) {
  TMemoryStream source;
  // Every byte holds its own offset, so a value read back tells where in the source it came from.
  for (char c = 0; c < 10; ++c) source.WriteBuffer(&c, 1);
  // The window starts at source offset 3 and is 4 bytes long, so it covers the bytes 3 to 6 and
  // ends at 7.
  TzqSkinPartStream part(&source, 3, 4);
  EXPECT_EQ(4, part.Size());
  // Positions are relative to the window and never leave it.
  const struct {
    Int64 Offset;
    TSeekOrigin Origin;
    Int64 Result, Source;
  } seeks[] = {{0, soBeginning, 0, 3},   {-1, soEnd, 3, 6},       {-2, soCurrent, 1, 4},
               {100, soBeginning, 4, 7}, {-100, soCurrent, 0, 3}, {5, soEnd, 4, 7}};
  // The rows depend on their order, because soCurrent starts from where the previous row stopped:
  // from 3, going back 2 gives 1, which is source offset 4. Seeking to 100 stops at the window's
  // end, 4, and going back 100 from there stops at 0.
  for (const auto& s : seeks) {
    EXPECT_EQ(s.Result, part.Seek(s.Offset, s.Origin));
    EXPECT_EQ(s.Source, source.Position());
  }
  part.Seek(2, soBeginning);
  char buf[8] = {};
  // Window position 2 is source offset 5, so only the bytes 5 and 6 remain. Asking for 8 returns
  // those 2 and does not run on into byte 7.
  EXPECT_EQ(2, part.Read(buf, 8)) << "nothing of the next field";
  EXPECT_EQ(5, buf[0]);
  EXPECT_EQ(6, buf[1]);
  // Writing moves the window's end with the source.
  EXPECT_EQ(3, part.Write("abc", 3));
  // The window was read to its end at source offset 7. Three more bytes move that end to 10, and
  // the size becomes 10 - 3 = 7.
  EXPECT_EQ(10, part.PosEnd());
  EXPECT_EQ(7, part.Size());
}

TEST_F(TSkinsCoreStreamTest, NotASkinLoadsNothingWithoutAnError) {
  const std::string junk = "this is not a skin package at all";
  TBytesStream stream(junk.data(), Int64(junk.size()));
  TzqSkin skin(u"Kept");
  // Unlike LoadFromStream, which throws on a wrong header, the package routine answers false for
  // data it does not recognise and leaves the skin alone.
  EXPECT_FALSE(skin.LoadFromBinaryStream(&stream));
  EXPECT_EQ(u"Kept", skin.Name());
}

TEST_F(TSkinsCoreStreamTest, EveryTruncationGivesTheReadError) {
  for (const char* file : {"Mini104.skin", "Legacy101.skin", "Legacy102.skin"}) {
    const std::string bytes = Fixture(file);
    // Tries every length short of the full file, so each field is cut at each of its bytes. The
    // full length is left out because it loads.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      TBytesStream stream(bytes.data(), Int64(cut));
      TzqSkin skin;
      // Below 18 bytes the header itself is incomplete, which is reported as a wrong format. From
      // 18 on the header is accepted and the lack of data shows as a read error.
      if (cut < 18) {
        EXPECT_THROW(skin.LoadFromStream(&stream), EzqSkin) << file << " cut at " << cut;
      } else {
        EXPECT_THROW(skin.LoadFromStream(&stream), EReadError) << file << " cut at " << cut;
        // Loading holds the skin in an update bracket. If an exception left it open, the skin
        // would never tell its listeners of a change again.
        EXPECT_EQ(0, skin.LockCount()) << "the update lock is released";
      }
    }
  }
}

TEST_F(TSkinsCoreStreamTest, OversizedCountsAreRefusedBeforeAnythingIsAllocated) {
  auto head = [] {
    TSkinBytes b;
    return b.Header(1.04);
  };
  // Each stream is correct up to the field under test, so the error has to come from that field.
  // In the last case the five zeros pass the notes, both icons, the colours and the properties
  // before the huge group count is reached.
  const struct {
    const char* Case;
    std::string Bytes;
  } cases[] = {
      {"name length past the end", head().Int(0x7FFFFFFF).Raw("ab", 2).Bytes},
      {"negative name length", head().Int(-4).Raw("abcd", 4).Bytes},
      {"display name length past the end", head().Str("A").Int(1000).Bytes},
      {"notes length past the end", head().Str("A").Str("").Str("").Int(0x40000000).Bytes},
      {"icon size past the end", head().Str("A").Str("").Str("").Int(0).Int(0x7FFFFFF0).Raw("\x89PNG", 4).Bytes},
      {"colour count past the end", head().Str("A").Str("").Str("").Int(0).Int(0).Int(0).Int(0x7FFFFFFF).Bytes},
      {"group count past the end",
       head().Str("A").Str("").Str("").Int(0).Int(0).Int(0).Int(0).Int(0).Int(100000000).Bytes},
  };
  for (const auto& c : cases) {
    TBytesStream stream(c.Bytes.data(), Int64(c.Bytes.size()));
    TzqSkin skin;
    // A count that was believed would show up as a failed allocation or a very long loop.
    // Expecting the ordinary read error means the count was compared with the bytes that are left.
    EXPECT_EQ("Stream read error", qvTest::MessageOf<EReadError>([&] { skin.LoadFromStream(&stream); })) << c.Case;
  }

  // package entries whose sizes point outside the stream list nothing more
  const std::string mini = Fixture("Mini104.skin");
  // The package claims three skins, the first of them correct. The second entry's size would lead
  // backwards with -30 and far past the end with 0x7FFFFFFF, so the listing has to stop there
  // whatever the count says.
  for (int32_t size : {-30, 0x7FFFFFFF}) {
    TSkinBytes pkg;
    pkg.Header(1.04)
        .Int(3)
        .Int(int32_t(mini.size()))
        .Raw(mini.data(), mini.size())
        .Int(size)
        .Raw(mini.data(), mini.size());
    TBytesStream stream(pkg.Bytes.data(), Int64(pkg.Bytes.size()));
    TzqSkinBinaryReader reader(&stream);
    EXPECT_LE(reader.Count(), 2) << size;
  }
}

// Cuts every PNG block out of a skin stream: the 4 bytes before each PNG
// signature are its size.
std::vector<std::string> SkinsCorePngBlocks(const std::string& bytes, size_t limit) {
  std::vector<std::string> blocks;
  const std::string signature("\x89PNG\r\n\x1a\n", 8);
  // Starting the next search one byte further on finds each signature once. The limit keeps the
  // number of blocks, and of files made from them, small.
  for (size_t at = bytes.find(signature); at != std::string::npos && blocks.size() < limit;
       at = bytes.find(signature, at + 1)) {
    int32_t size;
    // The size may lie at any address, so it is copied out and not read through a cast pointer. A
    // signature is never at the very start, because the skin's header comes before it.
    std::memcpy(&size, bytes.data() + at - 4, 4);
    blocks.push_back(bytes.substr(at, size_t(size)));
  }
  return blocks;
}

TEST_F(TSkinsCoreStreamTest, CutPngBlocksPassPngcheck) {
  // Starting the tool once with its help option only shows whether it is installed. Without it the
  // test is skipped and does not fail.
  TProcess probe;
  probe.SetProgram(u"pngcheck");
  probe.Arguments().push_back(u"-h");
  if (!probe.Start()) GTEST_SKIP() << "pngcheck is not installed";
  probe.WaitFor();

  TResourceStream resource(HInstance, u"BLUE", zqSkinsCore::SkinResourceType);
  // Taken from the resource's memory before loading, so these are the blocks exactly as stored.
  // The resaved stream below holds what this program writes, and both have to pass.
  const std::string generated(static_cast<const char*>(resource.Memory()), size_t(resource.Size()));
  TzqSkin skin;
  skin.LoadFromStream(&resource);
  TBytesStream resaved;
  skin.SaveToStream(&resaved);

  qvTest::TTempDir dir;
  TProcess check;
  check.SetProgram(u"pngcheck");
  check.Arguments().push_back(u"-q");
  // Runs on over both sources, so that the blocks of the second do not overwrite the files of the
  // first.
  int n = 0;
  for (const std::string& source : {generated, resaved.Bytes()}) {
    for (const std::string& block : SkinsCorePngBlocks(source, 40)) {
      const std::string name = "block" + std::to_string(n++) + ".png";
      qvTest::WriteFile(dir.Path() / name, block);
      check.Arguments().push_back(dir.File(name));
    }
  }
  // Both streams must reach the limit of 40 blocks, 2 * 40 = 80. Without this check, finding no
  // blocks at all would leave the tool nothing to complain about.
  EXPECT_EQ(80, n);
  ASSERT_TRUE(check.Start()) << StringToUTF8(check.ErrorMessage());
  // no bound of our own: on a busy machine the tools take many times their
  // usual time, and the test's time limit ends a hang
  ASSERT_TRUE(check.WaitFor());
  // One run gets all the files as arguments, so a single bad block is enough to fail it. The
  // tool's output is added to the message to tell which one.
  EXPECT_EQ(0, check.ExitCode()) << check.Output() << check.ErrorOutput();
}

TEST_F(TSkinsCoreStreamTest, TheGeneratorMakesTheCommittedFilesAgain) {
  qvTest::TTempDir dir;
  TProcess generator;
  generator.SetProgram(u"python3");
  generator.Arguments().push_back(UTF8ToString(qvTest::SourceDir() + "/tools/make-skins.py"));
  // The script runs inside the temporary directory, so its output lands there and the committed
  // files are only read for the comparison.
  generator.SetCurrentDirectory(UTF8ToString(dir.Path().string()));
  if (!generator.Start()) GTEST_SKIP() << "python3 is not installed";
  ASSERT_TRUE(generator.WaitFor());
  ASSERT_EQ(0, generator.ExitCode()) << generator.ErrorOutput();
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
    if (!entry.is_regular_file()) continue;
    // The path below the temporary directory is also the path below the source directory, which is
    // how each new file finds its committed counterpart.
    const std::filesystem::path relative = std::filesystem::relative(entry.path(), dir.Path());
    EXPECT_EQ(qvTest::ReadFile(std::filesystem::path(qvTest::SourceDir()) / relative), qvTest::ReadFile(entry.path()))
        << relative;
    ++files;
  }
  // The loop only compares files that were made, so a file the generator no longer writes would go
  // unnoticed without this total of 46. A file added to the generator has to be added here too.
  EXPECT_EQ(34 + 5 + 7, files);
}

}  // namespace
