/*
 * Tests an image editor control and the helper functions beneath it, from raw picture bytes up to
 * a live form. The first group works without a window: it registers the units, feeds byte strings
 * through loading and saving, and checks class lookup, property streaming and layout arithmetic.
 * The second group runs on a form under a display driver, where keys, mouse clicks and scripted
 * dialogs act on real editors. In both, a picture travels as a byte-string Variant, so a typical
 * test encodes a bitmap with SavePicture, hands the value over and decodes it again with
 * LoadPicture. The clipboard, the dialog script and the unit list are shared by the whole process,
 * so tests set or clear them before relying on them.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "core/Filer.h"
#include "core/Object.h"
#include "core/Streams.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "platform/WinShell.h"
#include "framework/Clipbrd.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "framework/Menus.h"
#include "platform/WinCtrl.h"
#include "framework/Jpeg.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "ui/controls/cxImage.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqGDIPlusClasses.h"

// POSIX leaves it to the program to declare this variable. Identify passes it on so that the child
// process gets the same PATH and settings.
extern char** environ;

namespace {

// Fixture for the tests that need no form. It brings the units up before a test and down after it,
// and offers helpers that turn fixture files into BLOB values.
class cxImageTest : public testing::Test {
 protected:
  void SetUp() override {
    // The unit list outlives a single test, so it is emptied first. Registration has to come
    // before InitializeUnits, which works on the units registered by then.
    qvUnits::Clear();
    zqGDIPlusClasses::RegisterUnit();
    cxImage::RegisterUnit();
    InitializeUnits();
  }
  void TearDown() override {
    FinalizeUnits();
    qvUnits::Clear();
  }
  // The path starts at the source directory, so the result does not depend on the directory the
  // tests are run from.
  static std::string Fixture(const char* AName) {
    return qvTest::ReadFile(qvTest::SourceDir() + "/tests/ui/controls/data/" + AName);
  }
  // The bytes behind the header that marks a database BLOB: 1, 0x0100 and the length.
  static std::string WithHeader(const std::string& ABytes, uint32_t ALength) {
    // Eight bytes in the machine's own byte order: two for 1, two for 0x0100, four for the length.
    // On a little-endian machine a length of 300 gives 01 00 00 01 2C 01 00 00. ALength is passed
    // separately from ABytes so that a test can make the two disagree.
    std::string header(8, '\0');
    const uint16_t first = 1, second = 0x0100;
    std::memcpy(&header[0], &first, 2);
    std::memcpy(&header[2], &second, 2);
    std::memcpy(&header[4], &ALength, 4);
    return header + ABytes;
  }
  // Wraps the bytes as an AnsiString, the byte-string kind of Variant. A UTF-16 String is a
  // different kind and counts as "not a BLOB" in the tests below.
  static Variant Blob(const std::string& ABytes) { return Variant(AnsiString(ABytes)); }
};

// Pairs a fixture file with the registered name of the class expected to read it. The name is
// resolved at run time through GetGraphicClassByName.
struct TPictureCase {
  const char* File;
  const char16_t* ClassName;
};

TEST_F(cxImageTest, PicturesLoadWithAndWithoutTheBlobHeader) {
  const TPictureCase cases[] = {
      {"picture.bmp", u"TBitmap"},
      {"picture.png", u"TzqPNGImage"},
      {"picture.jpg", u"TJPEGImage"},
      {"picture.ico", u"TIcon"},
  };
  for (const TPictureCase& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string bytes = Fixture(c.File);
    // A missing fixture stops the test here. With no bytes, the forms that are meant to fail would
    // pass without having tested anything.
    ASSERT_FALSE(bytes.empty());
    TGraphicClass cls = cxImage::GetGraphicClassByName(c.ClassName);
    ASSERT_NE(nullptr, cls);
    // The same picture in five shapes. The header is skipped only when its length equals the
    // number of bytes after it, so a length one too high leaves the header in front of the
    // picture, where no class can read it. Seven bytes is one short of the header itself, which
    // checks that a short value is not taken for one with a header.
    const struct {
      const char* Name;
      std::string Value;
      bool Loads;
    } forms[] = {
        {"plain", bytes, true},
        {"behind the header", WithHeader(bytes, uint32_t(bytes.size())), true},
        {"a header with a wrong length is read from byte 0", WithHeader(bytes, uint32_t(bytes.size() + 1)), false},
        {"truncated", bytes.substr(0, bytes.size() / 2), false},
        {"seven bytes", bytes.substr(0, 7), false},
    };
    // A fresh picture per form, filled with a 2 x 2 bitmap first. Since the fixtures are 4 x 3,
    // leftover content cannot pass for a successful load, and a failed load must have emptied the
    // picture rather than kept the old bitmap.
    for (const auto& f : forms) {
      SCOPED_TRACE(f.Name);
      TPicture picture;
      picture.Bitmap()->SetSize(2, 2);  // something to replace
      EXPECT_NO_THROW(cxImage::LoadPicture(&picture, cls, Blob(f.Value)));
      if (f.Loads) {
        ASSERT_NE(nullptr, picture.Graphic());
        EXPECT_TRUE(picture.Graphic()->InheritsFrom(cls));
        EXPECT_EQ(4, picture.Width());
        EXPECT_EQ(3, picture.Height());
      } else {
        // Both outcomes count as empty: no graphic at all, or a graphic object without content.
        EXPECT_TRUE(!picture.Graphic() || picture.Graphic()->Empty());
      }
    }
  }
}

TEST_F(cxImageTest, AnythingButABlobEmptiesThePicture) {
  std::string garbage(300, '\0');
  // Repeatable noise rather than random bytes. It starts 11, 48, 85, so it opens with neither the
  // BLOB header nor the "BM" of a bitmap file; as 37 is odd, the first 256 bytes take each byte
  // value once.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 37 + 11) & 0xFF);
  // Null, unassigned, wide text, a number, unreadable bytes and zero bytes. None may throw, and
  // all must clear the 2 x 2 bitmap put in beforehand.
  const Variant values[] = {Variant::Null(), Variant(),     Variant(String(u"not bytes")),
                            Variant(42),     Blob(garbage), Blob(std::string())};
  for (const Variant& value : values) {
    TPicture picture;
    picture.Bitmap()->SetSize(2, 2);
    EXPECT_NO_THROW(cxImage::LoadPicture(&picture, TBitmap::StaticClass(), value));
    EXPECT_TRUE(!picture.Graphic() || picture.Graphic()->Empty());
  }
  // Without a class the picture's bitmap reads the bytes.
  TPicture picture;
  cxImage::LoadPicture(&picture, nullptr, Blob(Fixture("picture.bmp")));
  EXPECT_EQ(4, picture.Width());
}

// identify's answer for the bytes, "" when it cannot run.
std::string Identify(const std::string& ABytes) {
  qvTest::TTempDir dir("qv-image");
  // The file name has no extension, so identify has to tell the format from the content and cannot
  // be led by the name.
  const std::string path = (dir.Path() / "saved").string();
  qvTest::WriteFile(path, ABytes);
  int out[2];
  if (pipe(out) != 0) return std::string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, standard output becomes the write end of the pipe, and the read end, which only
  // the parent uses, is closed.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Prints format, width and height, for example "PNG 4 3". It is a std::string because argv wants
  // writable char pointers and data() supplies one.
  std::string format = "%m %w %h";
  char* argv[] = {const_cast<char*>("identify"), const_cast<char*>("-format"), format.data(),
                  const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  // Looks identify up on PATH. A non-zero result means that no child was started, and the read
  // loop and waitpid below are then skipped.
  const int spawned = posix_spawnp(&pid, "identify", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end before reading. While it stays open, read would not
  // report end of file after the child exits, and the loop would wait for ever.
  close(out[1]);
  std::string text;
  char buffer[256];
  ssize_t n = 0;
  while (spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
  close(out[0]);
  int status = 0;
  // Waiting comes after the pipe has been drained; the other way round, a child blocked on a full
  // pipe and a parent blocked on the child could hold each other up. The wait also collects the
  // finished process.
  if (spawned == 0) waitpid(pid, &status, 0);
  // Output counts only when the child ended normally with status 0, so partial text from a failed
  // run is not mistaken for an answer.
  return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : std::string();
}

TEST_F(cxImageTest, SavedPicturesReadBackElsewhere) {
  const TPictureCase cases[] = {
      {"picture.bmp", u"TBitmap"}, {"picture.png", u"TzqPNGImage"}, {"picture.jpg", u"TJPEGImage"}};
  // Runs parallel to cases, index by index. These are identify's names for the formats, which is
  // why the bitmap appears as BMP3.
  const char* formats[] = {"BMP3", "PNG", "JPEG"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].File);
    TPicture picture;
    cxImage::LoadPicture(&picture, cxImage::GetGraphicClassByName(cases[i].ClassName), Blob(Fixture(cases[i].File)));
    const AnsiString saved = cxImage::SavePicture(&picture);
    ASSERT_FALSE(saved.empty());
    const std::string answer = Identify(saved);
    // GTEST_SKIP returns from the test body, so the reload and the empty-picture check further
    // down run only where identify has answered.
    if (answer.empty()) GTEST_SKIP() << "identify is not installed";
    EXPECT_EQ(std::string(formats[i]) + " 4 3", answer);
    // And back in again.
    TPicture again;
    cxImage::LoadPicture(&again, cxImage::GetGraphicClassByName(cases[i].ClassName), Blob(saved));
    EXPECT_EQ(4, again.Width());
  }
  TPicture empty;
  // An empty picture saves as zero bytes, the same value that empties a picture when it is loaded.
  EXPECT_TRUE(cxImage::SavePicture(&empty).empty());
}

TEST_F(cxImageTest, TheGraphicClassesAndTheirNames) {
  const std::vector<TGraphicClass>& classes = cxImage::GetRegisteredGraphicClasses();
  // A lower bound, so further classes may be registered. Only the ends of the list are fixed: the
  // bitmap class first and the JPEG class last.
  ASSERT_GE(classes.size(), 4u);
  EXPECT_EQ(TBitmap::StaticClass(), classes.front());
  EXPECT_EQ(TJPEGImage::StaticClass(), classes.back());
  // Names are matched without regard to case, and an unknown name gives null instead of an error.
  EXPECT_EQ(TBitmap::StaticClass(), cxImage::GetGraphicClassByName(u"tbitmap"));
  EXPECT_EQ(nullptr, cxImage::GetGraphicClassByName(u"TNoSuchImage"));

  TcxImageProperties p;
  EXPECT_EQ(TBitmap::StaticClass(), p.GraphicClass());
  // TBitmap is the default, and a property at its default need not be written to a form stream.
  EXPECT_FALSE(p.IsGraphicClassNameStored());
  p.SetGraphicClassName(u"tjpegimage");
  EXPECT_EQ(TJPEGImage::StaticClass(), p.GraphicClass());
  // An unknown name leaves the previous class in force. An empty name is different: it is a valid
  // setting that clears the class.
  p.SetGraphicClassName(u"TNoSuchImage");
  EXPECT_EQ(TJPEGImage::StaticClass(), p.GraphicClass());
  p.SetGraphicClassName(String());
  EXPECT_EQ(nullptr, p.GraphicClass());
  // With no class set, the last argument decides whether the caller gets TBitmap as a fallback or
  // null.
  EXPECT_EQ(TBitmap::StaticClass(), p.GetGraphicClass(nullptr, 0, true));
  EXPECT_EQ(nullptr, p.GetGraphicClass(nullptr, 0, false));
}

TEST_F(cxImageTest, AnEmptyGraphicClassSurvivesTheFormStream) {
  TcxImageProperties source;
  // A cleared class differs from the default TBitmap, so it has to be written. If it were left
  // out, the reading side would stay at TBitmap and the final check for null would fail.
  source.SetGraphicClassName(String());
  source.SetCaption(u"(none)");
  TMemoryStream stream;
  {
    // The writer buffers its output, and the inner block ends its life before the stream is
    // rewound, so everything has reached the stream by then.
    TWriter writer(&stream, 4096);
    writer.WriteProperties(&source);
    // Writes the end mark that EndOfList looks for; without it the reading loop below would not
    // know where the properties stop.
    writer.WriteListEnd();
  }
  stream.SetPosition(0);
  TcxImageProperties read;
  // Confirms that a new object starts with TBitmap, so the null found afterwards can only have
  // come from the stream.
  ASSERT_EQ(TBitmap::StaticClass(), read.GraphicClass());
  {
    TReader reader(&stream, 4096);
    while (!reader.EndOfList()) reader.ReadProperty(&read);
    reader.ReadListEnd();
  }
  EXPECT_EQ(nullptr, read.GraphicClass());
  EXPECT_EQ(String(u"(none)"), read.Caption());
}

// One row of the layout test. TopLeft is the scroll offset, taken off the picture's position;
// Expected is the resulting rectangle in client coordinates.
struct TLayoutCase {
  const char* Name;
  TSize Picture;
  bool Stretch, Proportional, Center;
  TPoint TopLeft;
  TRect Expected;
};

TEST_F(cxImageTest, ThePictureIsFittedStretchedCentredOrScrolled) {
  const TRect client{0, 0, 100, 100};
  // Proportional fitting takes the smaller scale: 400 x 100 in a 100 x 100 client is scaled by 1/4
  // to 100 x 25, and centring puts its top at (100 - 25) / 2 = 37, rounded down, its bottom at 62.
  // Fitting only shrinks, so 40 x 20 keeps its size and is centred at 30, 40. Without fitting, the
  // offset 16, 8 moves a 400 x 300 picture to -16, -8.
  const TLayoutCase cases[] = {
      {"proportional, wider than the client", {400, 100}, false, true, false, {0, 0}, {0, 0, 100, 25}},
      {"proportional and centred", {400, 100}, false, true, true, {0, 0}, {0, 37, 100, 62}},
      {"proportional, taller", {50, 200}, false, true, true, {0, 0}, {37, 0, 62, 100}},
      {"stretched", {400, 100}, true, false, false, {0, 0}, {0, 0, 100, 100}},
      {"small pictures keep their size", {40, 20}, false, true, true, {0, 0}, {30, 40, 70, 60}},
      {"not fitted, scrolled", {400, 300}, false, false, false, {16, 8}, {-16, -8, 384, 292}},
  };
  for (const TLayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRect R = cxImage::CalculatePictureRect(client, c.Picture, c.Stretch, c.Proportional, c.Center, c.TopLeft);
    EXPECT_EQ(c.Expected.Left, R.Left);
    EXPECT_EQ(c.Expected.Top, R.Top);
    EXPECT_EQ(c.Expected.Right, R.Right);
    EXPECT_EQ(c.Expected.Bottom, R.Bottom);
  }
}

}  // namespace

namespace {

// Fixture for tests with live editors. The form, application and driver come from
// EditorFormFixture; added here are the units to register, a factory for placed editors and a
// source of test bitmaps.
class cxImageEditTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&RegisterImageUnits, 260, -1); }
  // A static function, since StartForm takes it as a plain pointer and calls for the registration
  // itself. The order matches that of the fixture above.
  static void RegisterImageUnits() {
    zqGDIPlusClasses::RegisterUnit();
    cxImage::RegisterUnit();
  }
  // The form is both owner and parent, so tests work with the raw pointer. Messages are processed
  // before returning so that layout has happened and the view info can be read at once.
  TcxImage* NewImage(Integer X, Integer Y, Integer W, Integer H) {
    auto* image = new TcxImage(Form);
    image->SetParent(Form);
    image->SetBounds(X, Y, W, H);
    Application->ProcessMessages();
    return image;
  }
  // A W x H bitmap: a red left half and a blue right half.
  static std::unique_ptr<TBitmap> Halves(Integer W, Integer H) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(W, H);
    bitmap->Canvas()->Brush()->SetColor(clRed);
    // FillRect leaves out the right and bottom edges, so the two halves meet at W / 2 without a
    // gap or an overlap.
    bitmap->Canvas()->FillRect(TRect{0, 0, W / 2, H});
    bitmap->Canvas()->Brush()->SetColor(clBlue);
    bitmap->Canvas()->FillRect(TRect{W / 2, 0, W, H});
    return bitmap;
  }
};

TEST_F(cxImageEditTest, ThePictureIsTheBlobValueAndShowsFittedAndCentred) {
  TcxImage* image = NewImage(10, 10, 104, 104);
  EXPECT_EQ(String(u"Image"),
            cxEdit::GetEditPropertiesRegistry()->GetDescriptionByClass(TcxImageProperties::StaticClass()));
  image->Properties()->SetCaption(u"(no picture)");
  EXPECT_TRUE(VarIsNull(image->EditValue()) || VarIsEmpty(image->EditValue()));
  std::unique_ptr<TBitmap> bitmap = Halves(400, 100);
  image->Picture()->SetGraphic(bitmap.get());
  Application->ProcessMessages();
  // Assigning a graphic to the picture is enough to update the value: nothing here calls
  // SetEditValue, and yet the value has become a byte string.
  ASSERT_TRUE(VarIsType(image->EditValue(), varString));
  // The value reads back as the same picture.
  TPicture back;
  cxImage::LoadPicture(&back, TBitmap::StaticClass(), image->EditValue());
  EXPECT_EQ(400, back.Width());
  const TRect client = image->ImageViewInfo()->ClientRect;
  const TRect R = image->ImageViewInfo()->PictureRect();
  // The picture is 400 x 100, so fitting it to the client's width makes its height a quarter of
  // that: 100 wide would give 25 high. The remaining height is split evenly above and below.
  EXPECT_EQ(client.Width(), R.Width());
  EXPECT_EQ(client.Width() / 4, R.Height());
  EXPECT_EQ(client.Top + (client.Height() - R.Height()) / 2, R.Top);

  // Validation tells OnAssignPicture which picture the editor holds.
  TPicture* told = nullptr;
  image->Properties()->SetOnAssignPicture(TcxImageAssignPictureEvent([&](TObject*, TPicture* P) { told = P; }));
  Variant display;
  String errorText;
  bool error = false;
  image->ActiveProperties()->ValidateDisplayValue(display, errorText, error, image);
  // Compares addresses, not content: the handler must receive the editor's own picture object.
  EXPECT_EQ(image->Picture(), told);
  EXPECT_FALSE(error);

  // A value set from outside replaces the picture; a non-BLOB empties it.
  std::unique_ptr<TBitmap> small = Halves(20, 10);
  TPicture other;
  other.SetGraphic(small.get());
  // The second picture is encoded through a separate TPicture, which gives a BLOB the editor has
  // not seen before.
  image->SetEditValue(Variant(cxImage::SavePicture(&other)));
  EXPECT_EQ(20, image->Picture()->Width());
  image->SetEditValue(Variant::Null());
  EXPECT_TRUE(!image->Picture()->Graphic() || image->Picture()->Graphic()->Empty());

  // A large picture without fitting offers a scroll bar that steps by eight pixels.
  TcxImage* scrolled = NewImage(130, 10, 104, 104);
  scrolled->Properties()->SetCenter(false);
  scrolled->Properties()->SetProportional(false);
  // 400 x 60 is wider than the client but lower, even once the horizontal bar has taken its strip,
  // so exactly one of the two bars is wanted.
  std::unique_ptr<TBitmap> flat = Halves(400, 60);
  scrolled->Picture()->SetGraphic(flat.get());
  Application->ProcessMessages();
  ASSERT_TRUE(scrolled->PictureHScrollBarVisible());
  EXPECT_FALSE(scrolled->PictureVScrollBarVisible()) << "the picture is no taller than the client";
  TcxControlScrollBar* bar = scrolled->PictureHScrollBar();
  const TRect scrolledClient = scrolled->ImageViewInfo()->ClientRect;
  // The range counts pixels from 0 to 399, and the page is the visible width. The furthest
  // position is therefore 399 - page + 1 = 400 - client width, the value expected after scBottom
  // below.
  EXPECT_EQ(0, bar->Min());
  EXPECT_EQ(399, bar->Max());
  EXPECT_EQ(scrolledClient.Width(), bar->PageSize());
  EXPECT_EQ(scrolledClient.Bottom, bar->Top()) << "the bar takes its room below the client";
  // The bar's right arrow, clicked as a user does.
  const TPoint arrow = bar->ClientToScreen(TPoint{bar->Width() - 4, bar->Height() / 2});
  // The driver clicks at screen coordinates, hence the conversion above. Four pixels in from the
  // right end and half way down lies on the arrow button.
  Drv->Click(arrow.X, arrow.Y);
  Application->ProcessMessages();
  EXPECT_EQ(8, scrolled->ScrollOrigin().X);
  // The picture moves against the scroll origin: an origin of 8 puts its left edge 8 pixels left
  // of the client's.
  EXPECT_EQ(-8, scrolled->ImageViewInfo()->PictureRect().Left - scrolledClient.Left);
  scrolled->ScrollPicture(sbHorizontal, scLineDown);
  EXPECT_EQ(16, scrolled->ScrollOrigin().X);
  scrolled->ScrollPicture(sbHorizontal, scLineUp);
  EXPECT_EQ(8, scrolled->ScrollOrigin().X);
  scrolled->ScrollPicture(sbHorizontal, scBottom);
  EXPECT_EQ(400 - scrolledClient.Width(), scrolled->ScrollOrigin().X);
  // Scrolling by method has to move the bar's thumb as well, or bar and picture would drift apart.
  EXPECT_EQ(400 - scrolledClient.Width(), bar->Position());
  Form->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "image-scrolled.png"));
  // Centred or fitted pictures have no bars.
  scrolled->Properties()->SetCenter(true);
  Application->ProcessMessages();
  EXPECT_FALSE(scrolled->PictureHScrollBarVisible());
  // Centring also drops the old offset; otherwise the picture would stay shifted with no bar left
  // to move it back.
  EXPECT_EQ(0, scrolled->ScrollOrigin().X);

  TcxImage* empty = NewImage(10, 130, 104, 60);
  empty->Properties()->SetCaption(u"(no picture)");
  Application->ProcessMessages();
  EXPECT_EQ(String(u"(no picture)"), empty->ImageViewInfo()->Caption);
  // The display text is the caption whatever the value holds; the "x" passed here is no picture at
  // all.
  EXPECT_EQ(String(u"(no picture)"), empty->Properties()->GetDisplayText(Variant(AnsiString("x"))));
  image->SetEditValue(Variant(cxImage::SavePicture(&other)));
  image->Picture()->SetGraphic(bitmap.get());
  Application->ProcessMessages();
  Form->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "image-editor.png"));
}

TEST_F(cxImageEditTest, ClipboardKeysCopyCutAndPasteByGraphicClass) {
  std::unique_ptr<TBitmap> bitmap = Halves(40, 20);
  TcxImage* source = NewImage(10, 10, 60, 60);
  source->Picture()->SetGraphic(bitmap.get());
  source->SetFocus();
  Application->ProcessMessages();
  // Emptied first, so that the bitmap format found afterwards must have come from the Ctrl+Insert.
  Clipboard()->Clear();
  KeyWith(VK_CONTROL, VK_INSERT);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));

  // Class is what the editor accepts and Result the exact class it should hold after pasting.
  // Result is null where nothing is pasted and goes unused there.
  struct TPasteCase {
    const char* Name;
    TGraphicClass Class;
    bool Pastes;
    TGraphicClass Result;
  } cases[] = {
      {"bitmap", TBitmap::StaticClass(), true, TBitmap::StaticClass()},
      {"a JPEG made from the bitmap", TJPEGImage::StaticClass(), true, TJPEGImage::StaticClass()},
      {"an icon never", TIcon::StaticClass(), false, nullptr},
  };
  for (const TPasteCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxImage* target = NewImage(80, 10, 60, 60);
    target->Properties()->SetGraphicClass(c.Class);
    EXPECT_EQ(c.Pastes, target->CanPasteFromClipboard());
    target->SetFocus();
    Application->ProcessMessages();
    KeyWith(VK_SHIFT, VK_INSERT);
    if (c.Pastes) {
      ASSERT_NE(nullptr, target->Picture()->Graphic());
      // ClassType compares the exact class. For the JPEG row it shows that the clipboard's bitmap
      // was converted, not merely stored as it was.
      EXPECT_EQ(c.Result, target->Picture()->Graphic()->ClassType());
      EXPECT_EQ(40, target->Picture()->Width());
      // A paste counts as the user's edit since the editor got the focus, unlike a picture
      // assigned by code before that.
      EXPECT_TRUE(target->ModifiedAfterEnter());
    } else {
      EXPECT_EQ(nullptr, target->Picture()->Graphic());
    }
    // The targets share the same bounds, so each is removed before the next one is created on that
    // spot.
    delete target;
  }

  // Shift+Delete cuts; Ctrl+V (typed) pastes it back.
  source->SetFocus();
  Application->ProcessMessages();
  KeyWith(VK_SHIFT, VK_DELETE);
  EXPECT_TRUE(!source->Picture()->Graphic() || source->Picture()->Graphic()->Empty());
  // Cutting leaves the value Null, not an empty byte string.
  EXPECT_TRUE(VarIsNull(source->EditValue()));
  // Ctrl is held while V is typed, so the key takes the path of real typing. It has to be released
  // again, or later keys would arrive as Ctrl combinations.
  Drv->KeyDown(VK_CONTROL);
  Drv->PressKey('V');
  Drv->KeyUp(VK_CONTROL);
  Application->ProcessMessages();
  EXPECT_EQ(40, source->Picture()->Width());
  EXPECT_TRUE(VarIsType(source->EditValue(), varString));

  // Another kind of picture comes back as itself through the picture format;
  // the editor, seeing a bitmap too, takes the bitmap.
  TPicture png;
  cxImage::LoadPicture(
      &png, cxImage::GetGraphicClassByName(u"TzqPNGImage"),
      Variant(AnsiString(qvTest::ReadFile(qvTest::SourceDir() + "/tests/ui/controls/data/picture.png"))));
  ASSERT_NE(nullptr, png.Graphic());
  // Assigning a PNG offers it in two ways: the picture format, which keeps the class, and a plain
  // bitmap, which loses it.
  Clipboard()->Assign(&png);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE()));
  TPicture back;
  back.Assign(Clipboard());
  ASSERT_NE(nullptr, back.Graphic());
  EXPECT_EQ(png.Graphic()->ClassType(), back.Graphic()->ClassType());
  TcxImage* any = NewImage(150, 10, 60, 60);
  // Without a fixed class the editor may take whatever it finds. That makes its choice of the
  // bitmap over the PNG visible in the checks below.
  any->Properties()->SetGraphicClass(nullptr);
  ASSERT_TRUE(any->CanPasteFromClipboard());
  any->PasteFromClipboard();
  ASSERT_NE(nullptr, any->Picture()->Graphic());
  EXPECT_EQ(TBitmap::StaticClass(), any->Picture()->Graphic()->ClassType());
  EXPECT_EQ(4, any->Picture()->Width());
}

TEST_F(cxImageEditTest, PicturesLoadAndSaveThroughThePictureDialogs) {
  // The dialog script is shared by the process. Clearing it on scope exit also covers the case
  // where an ASSERT leaves the test early.
  auto clear = ScopeExit([] { qvShell::ClearDialogScript(); });
  TcxImage* image = NewImage(10, 10, 60, 60);
  std::vector<TcxEditCloseUpReason> reasons;
  image->Properties()->SetOnClosePopup(
      TcxEditClosePopupEvent([&](TcxControl*, TcxEditCloseUpReason R) { reasons.push_back(R); }));
  const String bmp = UTF8ToString(qvTest::SourceDir() + "/tests/ui/controls/data/picture.bmp");
  qvTest::TTempDir dir("qv-image-save");
  const String saved = dir.File("saved.bmp");
  // Answers are used up in order: the first LoadFromFile is cancelled, the second gets the bitmap
  // file, and SaveToFile gets the target path.
  qvShell::SetDialogAnswers({qvShell::Answer(IDCANCEL), qvShell::AnswerFiles({bmp}), qvShell::AnswerFiles({saved})});
  image->LoadFromFile();
  EXPECT_EQ(nullptr, image->Picture()->Graphic());
  image->LoadFromFile();
  EXPECT_EQ(4, image->Picture()->Width());
  EXPECT_TRUE(VarIsType(image->EditValue(), varString));
  // Each load dialog reports its end through OnClosePopup: the cancelled one as crCancel, the
  // successful one as crEnter. The check stands before SaveToFile, so it covers the two loads
  // alone.
  EXPECT_EQ((std::vector<TcxEditCloseUpReason>{crCancel, crEnter}), reasons);
  image->SaveToFile();
  const std::vector<qvShell::TDialogRequest>& asked = qvShell::Requests();
  ASSERT_EQ(3u, asked.size());
  EXPECT_EQ(qvShell::dkOpenFile, asked[1].Kind);
  EXPECT_FALSE(asked[1].Filters.empty());
  EXPECT_EQ(qvShell::dkSaveFile, asked[2].Kind);
  // The suggested extension follows the class of the picture being saved. LowerCase leaves its
  // case open.
  EXPECT_EQ(String(u"bmp"), LowerCase(asked[2].DefaultExt));
  TPicture back;
  back.LoadFromFile(saved);
  EXPECT_EQ(4, back.Width());
  EXPECT_EQ(3, back.Height());
  // A read-only editor loads nothing and asks nothing.
  image->Properties()->SetReadOnly(true);
  image->LoadFromFile();
  // Still three requests, so the read-only editor stopped before opening a dialog and not merely
  // after it had an answer.
  EXPECT_EQ(3u, qvShell::Requests().size());
}

TEST_F(cxImageEditTest, TheContextMenuShowsAndEnablesItsItemsByState) {
  TCustomImageList* images = cxImage::MenuImages();
  ASSERT_NE(nullptr, images);
  // Six images for the six commands cut, copy, paste, delete, load and save. The pmi constants
  // serve as indexes into the list, as the ImageIndex check further down relies on.
  EXPECT_EQ(6, images->Count());
  EXPECT_EQ(16, images->Width());
  EXPECT_EQ(16, images->Height());

  TcxImage* image = NewImage(10, 10, 60, 60);
  Clipboard()->Clear();
  // Writes the menu as one character per item: '.' hidden, '-' separator, 'E' enabled, 'd'
  // disabled. Hidden is tested first, so a hidden separator shows as '.'. PrepareEditPopup is
  // called on each use because it brings the items into line with the editor's current state.
  auto states = [&] {
    std::string text;
    TMenuItem* items = image->PrepareEditPopup()->Items();
    for (Integer i = 0; i < items->Count(); ++i) {
      TMenuItem* item = items->Items(i);
      text += !item->Visible() ? '.' : item->Caption() == u"-" ? '-' : item->Enabled() ? 'E' : 'd';
    }
    return text;
  };
  // Cut Copy Paste Delete - Load Save - Custom
  EXPECT_EQ("dddd-Ed..", states()) << "empty, nothing to paste";
  std::unique_ptr<TBitmap> bitmap = Halves(40, 20);
  image->Picture()->SetGraphic(bitmap.get());
  // With a picture present, everything but Paste is enabled, since the clipboard is still empty.
  // After CopyToClipboard below, Paste follows.
  EXPECT_EQ("EEdE-EE..", states());
  // The pointer stays in use across later calls of PrepareEditPopup, which update the same items
  // instead of building new ones.
  TMenuItem* items = image->PrepareEditPopup()->Items();
  EXPECT_EQ(String(u"Cu&t"), items->Items(0)->Caption());
  EXPECT_EQ(String(u"Save &As..."), items->Items(6)->Caption());
  EXPECT_EQ(pmiSave, items->Items(6)->ImageIndex());
  image->CopyToClipboard();
  EXPECT_EQ("EEEE-EE..", states());
  image->Properties()->SetReadOnly(true);
  EXPECT_EQ("dEdd-dE..", states()) << "read-only: nothing that changes the value";
  image->Properties()->SetReadOnly(false);
  image->Properties()->SetGraphicClass(TIcon::StaticClass());
  EXPECT_EQ("dddE-EE..", states()) << "an icon is neither cut, copied nor pasted";
  image->Properties()->PopupMenuLayout()->SetMenuItems({pmiCopy, pmiCustom});
  image->Properties()->PopupMenuLayout()->SetCustomMenuItemCaption(u"Rotate");
  // Only Copy and Custom are asked for. Copy remains disabled because the class is still TIcon;
  // the first separator goes with Load and Save, while the second appears together with the custom
  // item.
  EXPECT_EQ(".d.....-E", states());
  EXPECT_EQ(String(u"Rotate"), items->Items(8)->Caption());

  // The menu's Delete empties the picture as the user's change.
  image->Properties()->SetGraphicClass(TBitmap::StaticClass());
  // Brings back a bitmap class and the six standard commands, so that item 3, Delete, is visible
  // and enabled before it is clicked.
  image->Properties()->PopupMenuLayout()->SetMenuItems({pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave});
  image->PrepareEditPopup()->Items()->Items(3)->Click();
  EXPECT_TRUE(!image->Picture()->Graphic() || image->Picture()->Graphic()->Empty());

  // With no menu items a right click leaves the menu to the control's own.
  image->Properties()->PopupMenuLayout()->SetMenuItems({});
  TPopupMenu own(Form);
  Integer shown = 0;
  own.SetOnPopup(TNotifyEvent([&](TObject*) { ++shown; }));
  image->SetPopupMenu(&own);
  // An open popup menu holds up the code that opened it, so it must be closed from inside the
  // wait. The handler does nothing until OnPopup has counted the menu, then presses Escape and
  // removes itself.
  Drv->SetIdleHandler([&] {
    if (shown == 0) return false;
    Drv->PressKey(VK_ESCAPE);
    Drv->SetIdleHandler(nullptr);
    return true;
  });
  const TPoint at = image->ClientToScreen(TPoint{20, 20});
  Drv->Click(at.X, at.Y, mbRight);
  Application->ProcessMessages();
  // If the menu had not opened, the handler would still be installed with references to this
  // test's locals; removing it here ends that in either case.
  Drv->SetIdleHandler(nullptr);
  EXPECT_EQ(1, shown);
}

TEST_F(cxImageEditTest, AutoSizeFollowsThePicturesHeightOnly) {
  TcxImage* image = NewImage(10, 10, 120, 60);
  image->SetAutoSize(true);
  Application->ProcessMessages();
  EXPECT_EQ(60, image->Height()) << "no picture: no auto size";
  std::unique_ptr<TBitmap> bitmap = Halves(50, 40);
  image->Picture()->SetGraphic(bitmap.get());
  Application->ProcessMessages();
  // Auto size makes the client area, not the whole control, as high as the picture; the borders
  // come on top of the 40 pixels.
  EXPECT_EQ(40, image->ImageViewInfo()->ClientRect.Height());
  EXPECT_EQ(120, image->Width()) << "the width never comes from the content";
  EXPECT_FALSE(image->PictureHScrollBarVisible());
}

TEST_F(cxImageEditTest, InPlaceContentSizeFitsTheValuesPictureIntoTheSizeAskedFor) {
  TcxImage* host = NewImage(10, 10, 60, 60);
  TcxImageProperties properties;
  std::unique_ptr<TBitmap> wide = Halves(400, 100), small = Halves(40, 20);
  TPicture widePicture, smallPicture;
  widePicture.SetGraphic(wide.get());
  smallPicture.SetGraphic(small.get());
  const Variant wideValue(cxImage::SavePicture(&widePicture)), smallValue(cxImage::SavePicture(&smallPicture));
  // A Width or Height of -1 leaves that side open. For 400 x 100, width 100 gives 25 high, and an
  // added height of 300 does not enlarge it, because the smaller scale, 1/4, wins. Height 50 alone
  // gives 200 wide. The 40 x 20 picture is not blown up to 100.
  struct {
    const char* Name;
    const Variant* Value;
    Integer Width, Height;
    TSize Expected;
  } cases[] = {
      {"fitted to the width", &wideValue, 100, -1, {100, 25}},
      {"fitted to the width with a height", &wideValue, 100, 300, {100, 25}},
      {"fitted to the height", &wideValue, -1, 50, {200, 50}},
      {"a small picture keeps its size", &smallValue, 100, -1, {40, 20}},
  };
  TcxScreenCanvas canvas;
  // The caller owns the view data that CreateViewData returns, hence the unique_ptr.
  std::unique_ptr<TcxCustomEditViewData> data(properties.CreateViewData(host->Style(), true));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxEditSizeProperties size;
    size.Width = c.Width;
    size.Height = c.Height;
    const TSize got = data->GetEditContentSize(&canvas, *c.Value, size);
    EXPECT_EQ(c.Expected.cx, got.cx);
    EXPECT_EQ(c.Expected.cy, got.cy);
  }
  // Without a picture: the default height, or the caption's extent.
  EXPECT_EQ(15, data->GetEditContentSize(&canvas, Variant::Null(), TcxEditSizeProperties{}).cy);
  properties.SetCaption(u"(none)");
  // A second view data is created after the caption was set, so the measurement does not depend on
  // the earlier one noticing the change.
  std::unique_ptr<TcxCustomEditViewData> captioned(properties.CreateViewData(host->Style(), true));
  EXPECT_GT(captioned->GetEditContentSize(&canvas, Variant::Null(), TcxEditSizeProperties{}).cx, 10);
  canvas.Dormant();
}

// Every change of the picture is a change of the value: paste, cut, delete,
// load and a new value each fire OnChange and OnEditValueChanged once, the
// latter with the new value in place.
TEST_F(cxImageEditTest, EachPictureChangeFiresTheChangeEventsOnce) {
  auto clear = ScopeExit([] { qvShell::ClearDialogScript(); });
  TcxImageProperties plain;
  const TcxEditSupportedOperations operations = plain.GetSupportedOperations();
  EXPECT_TRUE(operations.Contains(esoAutoHeight));
  EXPECT_TRUE(operations.Contains(esoEditing));
  std::unique_ptr<TBitmap> bitmap = Halves(40, 20);
  TcxImage* image = NewImage(10, 10, 60, 60);
  // Assigned before the handlers are connected, so this first change is not counted.
  image->Picture()->SetGraphic(bitmap.get());
  Integer changes = 0, valueChanges = 0;
  Integer seenWidth = -1;
  image->Properties()->SetOnChange([&](TObject*) { ++changes; });
  // Decodes EditValue inside the event. The width seen therefore proves that the new value was in
  // place when the event fired, not merely afterwards; an emptied value decodes to width 0.
  image->Properties()->SetOnEditValueChanged([&](TObject*) {
    ++valueChanges;
    TPicture now;
    cxImage::LoadPicture(&now, TBitmap::StaticClass(), image->EditValue());
    seenWidth = now.Width();
  });
  image->SetFocus();
  Application->ProcessMessages();
  KeyWith(VK_CONTROL, VK_INSERT);
  const String bmp = UTF8ToString(qvTest::SourceDir() + "/tests/ui/controls/data/picture.bmp");
  qvShell::SetDialogAnswers({qvShell::AnswerFiles({bmp})});
  std::unique_ptr<TBitmap> other = Halves(30, 10);
  TPicture otherPicture;
  otherPicture.SetGraphic(other.get());
  // The steps build on each other, and the order matters: cut empties the editor and fills the
  // clipboard, paste restores the 40 pixel bitmap, delete then has something to remove, and load
  // takes the one scripted answer. A step that changed nothing would fire no event and fail its
  // count.
  struct {
    const char* Name;
    std::function<void()> Act;
    Integer Width;
  } steps[] = {
      {"cut", [&] { KeyWith(VK_SHIFT, VK_DELETE); }, 0},
      {"paste", [&] { KeyWith(VK_SHIFT, VK_INSERT); }, 40},
      {"delete", [&] { image->ClearPicture(); }, 0},
      {"load", [&] { image->LoadFromFile(); }, 4},
      {"a new value", [&] { image->SetEditValue(Variant(cxImage::SavePicture(&otherPicture))); }, 30},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Name);
    // seenWidth is not reset. It cannot be stale, because a valueChanges of exactly 1 shows that
    // the handler wrote it during this step.
    changes = valueChanges = 0;
    step.Act();
    EXPECT_EQ(1, changes);
    EXPECT_EQ(1, valueChanges);
    EXPECT_EQ(step.Width, seenWidth);
  }
  changes = valueChanges = 0;
  // Setting the value the editor already holds must stay silent, or a handler that writes the
  // value back could trigger itself again.
  image->SetEditValue(image->EditValue());
  EXPECT_EQ(0, changes + valueChanges) << "the same value changes nothing";
}

// A cell's picture is read with the graphic class asked for that cell's item
// and record, and shows with the settings' transparency.
TEST_F(cxImageEditTest, ACellsPictureTakesTheClassForItsItemAndRecordAndTheTransparency) {
  TcxImage* host = NewImage(10, 10, 60, 60);
  TcxImageProperties properties;
  // With no class of its own, the properties depend on the handler below to supply one.
  properties.SetGraphicClass(nullptr);
  properties.SetGraphicTransparency(gtTransparent);
  // Stands for the cell's item. Only its address matters, so a bare TObject will do.
  TObject item;
  std::vector<std::pair<TObject*, Integer>> asked;
  properties.SetOnGetGraphicClass(
      TcxImageGraphicClassEvent([&](TObject* AItem, Integer ARecord, bool, TGraphicClass& AClass) {
        asked.emplace_back(AItem, ARecord);
        // AClass is passed by reference, and writing to it is how the handler gives its answer.
        AClass = TBitmap::StaticClass();
      }));
  std::unique_ptr<TBitmap> bitmap = Halves(40, 20);
  TPicture picture;
  picture.SetGraphic(bitmap.get());
  const Variant value(cxImage::SavePicture(&picture));
  std::unique_ptr<TcxCustomEditViewData> data(properties.CreateViewData(host->Style(), true));
  // Item and record number identify the cell. They must be set before drawing or measuring, since
  // both pass them on to the handler.
  data->InplaceParams.Position = {&item, 7};
  // The first call returns the view info class, the second creates an object from it, which the
  // unique_ptr then owns. The cast holds because the class comes from TcxImageProperties.
  std::unique_ptr<TcxImageViewInfo> vi(static_cast<TcxImageViewInfo*>(properties.GetViewInfoClass()()));
  TcxScreenCanvas canvas;
  data->EditValueToDrawValue(&canvas, value, vi.get());
  ASSERT_TRUE(vi->Picture && vi->Picture->Graphic());
  EXPECT_EQ(40, vi->Picture->Width());
  EXPECT_TRUE(vi->Picture->Graphic()->Transparent());
  TcxEditSizeProperties size;
  EXPECT_EQ(40, data->GetEditContentSize(&canvas, value, size).cx);
  canvas.Dormant();
  const std::pair<TObject*, Integer> expected{&item, 7};
  // Two entries are expected: one from preparing the picture to draw, one from measuring the
  // content. Both must name the same cell.
  EXPECT_EQ((std::vector<std::pair<TObject*, Integer>>{expected, expected}), asked);
}

TEST_F(cxImageEditTest, TransparencyAndTheCustomMenuItemsGlyph) {
  // A parent painted blue shows through a transparent editor; an opaque one
  // shows its own colour under a transparent graphic.
  Form->SetColor(clBlue);
  // A 20 x 20 magenta square with a red 10 x 10 centre, from 5 to 15. Marked transparent, its
  // magenta drops out when drawn and the red stays.
  TBitmap glyph;
  glyph.SetSize(20, 20);
  glyph.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
  glyph.Canvas()->FillRect(TRect{0, 0, 20, 20});
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{5, 5, 15, 15});
  glyph.SetTransparent(true);
  TcxImage* opaque = NewImage(10, 10, 60, 60);
  TcxImage* transparent = NewImage(80, 10, 60, 60);
  transparent->SetTransparent(true);
  for (TcxImage* image : {opaque, transparent}) {
    // Without the focus rectangle, nothing but picture and background can colour the sampled
    // pixels.
    image->Properties()->SetShowFocusRect(false);
    image->Picture()->SetGraphic(&glyph);
  }
  Form->Repaint();
  Application->ProcessMessages();
  // The colour the display shows at a client point of an editor.
  auto pixelAt = [&](TcxImage* AImage, const TPoint& P) {
    const TPoint screen = AImage->ClientToScreen(P);
    // The surface holds the form's pixels row by row, so a screen point becomes (y - top) * width
    // + (x - left).
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
    const uint32_t rgb =
        s->Pixels[size_t(screen.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(screen.X - s->Rect.Left)];
    // Swaps red and blue: the surface keeps red in the high byte, TColor in the low one. Pure red
    // 0xFF0000 thus becomes 0x0000FF, which is clRed.
    return TColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
  };
  const TRect client = opaque->ImageViewInfo()->ClientRect;
  // The picture is centred: its corner is magenta, its middle red.
  const TPoint corner{client.Left + (client.Width() - 20) / 2 + 1, client.Top + (client.Height() - 20) / 2 + 1};
  // The client's centre lies about 10 pixels into the picture, inside the red square. Both editors
  // have the same size, so points worked out for one fit the other.
  const TPoint middle{client.Left + client.Width() / 2, client.Top + client.Height() / 2};
  EXPECT_EQ(ColorToRGB(clRed), pixelAt(opaque, middle));
  // Under the dropped magenta, the opaque editor shows its own background, while the transparent
  // one lets the form's blue through.
  EXPECT_EQ(ColorToRGB(opaque->ImageViewInfo()->BackgroundColor()), pixelAt(opaque, corner));
  EXPECT_EQ(ColorToRGB(clRed), pixelAt(transparent, middle));
  EXPECT_EQ(ColorToRGB(clBlue), pixelAt(transparent, corner));
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "image-transparency.png"));

  // The custom item carries the layout's glyph.
  opaque->Properties()->PopupMenuLayout()->SetMenuItems({pmiCustom});
  opaque->Properties()->PopupMenuLayout()->SetCustomMenuItemCaption(u"Rotate");
  TMenuItem* custom = opaque->PrepareEditPopup()->Items()->Items(8);
  EXPECT_FALSE(custom->HasBitmap());
  opaque->Properties()->PopupMenuLayout()->SetCustomMenuItemGlyph(&glyph);
  // The glyph reaches the menu item only when the popup is prepared again. The item pointer
  // fetched earlier stays valid through that.
  opaque->PrepareEditPopup();
  ASSERT_TRUE(custom->HasBitmap());
  EXPECT_EQ(20, custom->Bitmap()->Width());
  EXPECT_TRUE(custom->Bitmap()->Transparent());
}

}  // namespace
namespace {

// An image in a form description keeps its picture, its settings and the
// custom menu item's glyph; a glyph never set is not written.
TEST_F(cxImageEditTest, AnImageInAFormKeepsItsPictureAndPublishedSettings) {
  TcxImage* probe = NewImage(10, 10, 60, 60);
  cxPublished::ExpectPublished(
      probe, {u"Anchors",      u"AutoSize",          u"Constraints",    u"DragCursor",     u"DragKind",
              u"DragMode",     u"Enabled",           u"ParentColor",    u"ParentShowHint", u"Picture",
              u"PopupMenu",    u"Properties",        u"ShowHint",       u"Style",          u"StyleDisabled",
              u"StyleFocused", u"StyleHot",          u"TabOrder",       u"TabStop",        u"Transparent",
              u"Visible",      u"OnClick",           u"OnContextPopup", u"OnDblClick",     u"OnDragDrop",
              u"OnDragOver",   u"OnEditing",         u"OnEndDock",      u"OnEndDrag",      u"OnEnter",
              u"OnExit",       u"OnGetGraphicClass", u"OnKeyDown",      u"OnKeyPress",     u"OnKeyUp",
              u"OnMouseDown",  u"OnMouseMove",       u"OnMouseUp",      u"OnStartDock",    u"OnStartDrag"});
  cxPublished::ExpectPublished(probe->Properties(), {u"AssignedValues", u"OnAssignPicture", u"OnGetGraphicClass"});

  // Reading a form finds its components' classes by name, so TcxImage has to be registered before
  // ReadComponentFromStream runs below.
  RegisterClasses({TcxImage::StaticClass()});
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Preview");
  auto* image = new TcxImage(written.get());
  image->SetParent(written.get());
  image->SetName(u"Still");
  image->Constraints()->SetMinWidth(40);
  image->Picture()->SetGraphic(Halves(20, 10).get());
  // Set on the properties after the picture, and read back further down through the graphic
  // itself, so the setting must reach the loaded picture too.
  image->Properties()->SetGraphicTransparency(gtTransparent);
  auto* bare = new TcxImage(written.get());
  bare->SetParent(written.get());
  bare->SetName(u"Bare");
  // Only the first image gets a glyph. The bare one shows that a glyph that was not set does not
  // appear after loading.
  TBitmap glyph;
  glyph.SetSize(8, 8);
  image->Properties()->PopupMenuLayout()->SetCustomMenuItemGlyph(&glyph);
  TMemoryStream stream;
  WriteComponentToStream(&stream, written.get());
  // The original form and its images are destroyed before reading, so whatever is found later
  // comes from the stream alone.
  written.reset();
  stream.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(&stream, &text);
  // The length is passed explicitly because the stream's memory is not a zero-terminated string.
  const std::string asText(static_cast<const char*>(text.Memory()), size_t(text.Size()));
  // First and last occurrence coincide when the name appears once. They would also agree if it
  // were missing; the check of the loaded glyph further down rules that out.
  EXPECT_EQ(asText.find("CustomMenuItemGlyph"), asText.rfind("CustomMenuItemGlyph")) << "written once: " << asText;
  // The conversion to text has read the stream to its end, so it is rewound for the second reader.
  stream.SetPosition(0);
  auto read = std::make_unique<TForm>(nullptr);
  ReadComponentFromStream(&stream, read.get());
  // Null if the component is missing and also if it has another type, so the ASSERT covers both.
  auto* loaded = dynamic_cast<TcxImage*>(read->FindComponent(u"Still"));
  ASSERT_NE(nullptr, loaded);
  ASSERT_NE(nullptr, loaded->Picture()->Graphic());
  EXPECT_EQ(20, loaded->Picture()->Width());
  EXPECT_TRUE(loaded->Picture()->Graphic()->Transparent()) << "the transparency read after the picture applies";
  EXPECT_EQ(40, loaded->Constraints()->MinWidth());
  EXPECT_TRUE(loaded->Properties()->PopupMenuLayout()->HasCustomMenuItemGlyph());
  EXPECT_EQ(8, loaded->Properties()->PopupMenuLayout()->CustomMenuItemGlyph()->Width());
  auto* loadedBare = dynamic_cast<TcxImage*>(read->FindComponent(u"Bare"));
  ASSERT_NE(nullptr, loadedBare);
  EXPECT_FALSE(loadedBare->Properties()->PopupMenuLayout()->HasCustomMenuItemGlyph());
}

// Insert and Delete go on to the after-key handler unless they are the
// clipboard keys.
TEST_F(cxImageEditTest, InsertAndDeleteReachTheAfterKeyHandlerOnlyAsNoClipboardKeys) {
  TcxImage* image = NewImage(10, 10, 60, 60);
  std::vector<WORD> heard;
  // Records the key codes the handler receives. Comparing the whole list later checks that a key
  // arrived once, not just that it arrived.
  image->SetOnAfterKeyDown([&](TObject*, WORD& Key, TShiftState) { heard.push_back(Key); });
  image->SetFocus();
  Application->ProcessMessages();
  // A Modifier of 0 means the key is pressed alone. F2 is no clipboard key and still goes unheard:
  // only Insert and Delete are passed on, and Ctrl+Delete is among them because it is no clipboard
  // command here.
  const struct {
    const char* Name;
    uint8_t Modifier, Key;
    bool Heard;
  } cases[] = {
      {"Insert", 0, VK_INSERT, true},
      {"Shift+Insert pastes", VK_SHIFT, VK_INSERT, false},
      {"Ctrl+Insert copies", VK_CONTROL, VK_INSERT, false},
      {"Delete", 0, VK_DELETE, true},
      {"Shift+Delete cuts", VK_SHIFT, VK_DELETE, false},
      {"Ctrl+Delete", VK_CONTROL, VK_DELETE, true},
      {"another key", 0, VK_F2, false},
  };
  // The editor holds no picture throughout, so Shift+Delete is kept from the handler even when
  // there is nothing to cut.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    heard.clear();
    if (c.Modifier)
      KeyWith(c.Modifier, c.Key);
    else
      Key(c.Key);
    EXPECT_EQ(c.Heard ? std::vector<WORD>{c.Key} : std::vector<WORD>{}, heard);
  }
}

}  // namespace
