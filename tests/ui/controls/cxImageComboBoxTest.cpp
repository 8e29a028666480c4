/*
 * Checks how the image combo box finds items by value, lays out image and description, takes a
 * choice from the keyboard and measures its list. The value tests use a bare properties object,
 * the others a combo box on the fixture's form. Image lists belong to the tests, and the
 * properties merely refer to them. The last test adds an image editor and a BLOB editor, copies
 * the surface of each window while it is open and lays the copies over one another in a PNG file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Filer.h"
#include "core/Streams.h"
#include "framework/ImgList.h"
#include "platform/ImageFiles.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "ui/controls/cxBlobEdit.h"
#include "ui/controls/cxImage.h"
#include "ui/controls/cxImageComboBox.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/foundation/zqGDIPlusClasses.h"

namespace {

// N 16 x 16 images, each filled with its own colour.
std::unique_ptr<TCustomImageList> ImageComboTestImages(Integer ACount) {
  // The colours repeat after five, so image 5 is red again like image 0.
  static const TColor colours[] = {clRed, clGreen, clBlue, clFuchsia, clTeal};
  auto images = std::make_unique<TCustomImageList>(16, 16);
  for (Integer i = 0; i < ACount; ++i) {
    // A fresh bitmap for each image; it is gone at the end of the round, and the list keeps its
    // own copy of the pixels.
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    bitmap.Canvas()->Brush()->SetColor(colours[i % 5]);
    bitmap.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images->Add(&bitmap, nullptr);
  }
  return images;
}

class cxImageComboBoxTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&RegisterImageComboUnits, 300); }
  void TearDown() override {
    // A test's idle handler refers to local variables of that test. If a failed assertion leaves
    // the test early, the handler would still be set, so it goes before the form is taken down.
    Drv->SetIdleHandler(nullptr);
    EditorFormFixture::TearDown();
  }
  static void RegisterImageComboUnits() {
    zqGDIPlusClasses::RegisterUnit();
    cxImageComboBox::RegisterUnit();
    cxBlobEdit::RegisterUnit();
  }
  // The combo box comes without items or images. The form owns it, so tests do not delete it.
  TcxImageComboBox* NewCombo(Integer X, Integer Y, Integer W) {
    auto* combo = new TcxImageComboBox(Form);
    combo->SetParent(Form);
    combo->SetBounds(X, Y, W, 21);
    Application->ProcessMessages();
    return combo;
  }
  // The image -2 means that none was given and the item keeps the one it chose for itself. It
  // cannot be -1, since that is a real setting: no image.
  static void AddItem(TcxImageComboBoxProperties* P, const Variant& AValue, const String& ADescription,
                      Integer AImage = -2) {
    TcxImageComboBoxItem* item = P->Items()->Add();
    item->SetValue(AValue);
    item->SetDescription(ADescription);
    if (AImage != -2) item->SetImageIndex(AImage);
  }
};

TEST_F(cxImageComboBoxTest, ItemsAreFoundByTheirExactValue) {
  EXPECT_EQ(String(u"ImageComboBox"),
            cxEdit::GetEditPropertiesRegistry()->GetDescriptionByClass(TcxImageComboBoxProperties::StaticClass()));
  TcxImageComboBoxProperties p;
  EXPECT_EQ(lsFixedList, p.DropDownListStyle());
  // Three items that tell exact matching from loose matching: the string 1, the integer 1 and the
  // integer 1 again.
  AddItem(&p, Variant(String(u"1")), u"the string", 0);
  AddItem(&p, Variant(1), u"the integer", 1);
  AddItem(&p, Variant(1), u"the second integer", 2);
  p.SetDefaultDescription(u"(none)");
  p.SetDefaultImageIndex(4);
  EXPECT_EQ(1, p.FindItemByValue(Variant(1))->Index()) << "not the string 1, and the first of two";
  EXPECT_EQ(0, p.FindItemByValue(Variant(String(u"1")))->Index());
  EXPECT_EQ(nullptr, p.FindItemByValue(Variant(2)));
  String text;
  // Starts at a value that is not expected, so that the 4 below must have been written by the
  // call.
  Integer image = -1;
  // No item has the value 7, so both results come from the default description and the default
  // image.
  p.GetImageComboBoxDisplayValue(Variant(7), text, image);
  EXPECT_EQ(String(u"(none)"), text);
  EXPECT_EQ(4, image);
  EXPECT_EQ(String(u"the integer"), p.GetDisplayText(Variant(1)));
  // Unlike values, descriptions are looked up without regard to case.
  EXPECT_TRUE(p.IsLookupItem(u"THE STRING"));
  EXPECT_TRUE(p.GetSupportedOperations().Contains(esoIncSearch));
  // Equal texts differ by their images once there are images.
  AddItem(&p, Variant(5), u"the integer", 3);
  // Both items read "the integer", and without an image list their image numbers 1 and 3 do not
  // count.
  EXPECT_TRUE(p.CompareDisplayValues(Variant(1), Variant(5)));
  std::unique_ptr<TCustomImageList> images = ImageComboTestImages(4);
  p.SetImages(images.get());
  EXPECT_FALSE(p.CompareDisplayValues(Variant(1), Variant(5)));

  // ShowDescriptions off: the display text stays the description, the lookup goes.
  p.SetShowDescriptions(false);
  EXPECT_EQ(String(u"the integer"), p.GetDisplayText(Variant(1)));
  // Only this call follows ShowDescriptions: it gives an empty text, while GetDisplayText still
  // returns the description.
  p.GetImageComboBoxDisplayValue(Variant(1), text, image);
  EXPECT_EQ(String(), text);
  EXPECT_FALSE(p.IsLookupItem(u"the string"));
  EXPECT_FALSE(p.GetSupportedOperations().Contains(esoIncSearch));

  // A freed image list leaves the properties.
  images.reset();
  EXPECT_EQ(nullptr, p.Images());

  // The filter editor: equality and blanks, lists only in the extended set.
  TcxCustomFilterEditHelperClass helper = TcxFilterImageComboBoxHelper::Class();
  EXPECT_EQ(TcxFilterControlOperators({fcoEqual, fcoNotEqual, fcoBlanks, fcoNonBlanks}),
            helper->GetSupportedFilterOperators(&p, nullptr, false));
  EXPECT_TRUE(helper->GetSupportedFilterOperators(&p, nullptr, true).Contains(fcoInList));
}

TEST_F(cxImageComboBoxTest, ANewItemTakesItsIndexAsImageWhileThereAreEnoughImages) {
  // The third item has index 2. With three images it takes image 2; with two images there is no
  // such image and it gets -1.
  struct {
    Integer Images;
    Integer Expected;
  } cases[] = {{3, 2}, {2, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Images);
    std::unique_ptr<TCustomImageList> images = ImageComboTestImages(c.Images);
    TcxImageComboBoxProperties p;
    p.SetImages(images.get());
    p.Items()->Add();
    p.Items()->Add();
    EXPECT_EQ(c.Expected, p.Items()->Add()->ImageIndex());
    EXPECT_TRUE(VarIsNull(p.Items()->Items(2)->Value()));
    p.SetImages(nullptr);
  }
  // Without any image list even the first item has no image to take.
  TcxImageComboBoxProperties none;
  EXPECT_EQ(-1, none.Items()->Add()->ImageIndex());
}

TEST_F(cxImageComboBoxTest, TheEditorLaysOutImageAndDescription) {
  std::unique_ptr<TCustomImageList> images = ImageComboTestImages(3);
  TcxImageComboBox* combo = NewCombo(10, 10, 150);
  combo->Properties()->SetImages(images.get());
  AddItem(combo->Properties(), Variant(10), u"Ten", 1);
  combo->SetEditValue(Variant(10));
  Application->ProcessMessages();
  // Fetched once and read again after each change below, which counts on the editor refilling the
  // same view info object.
  auto* vi = static_cast<TcxImageComboBoxViewInfo*>(combo->ViewInfo());
  EXPECT_EQ(1, vi->ImageIndex);
  EXPECT_EQ(String(u"Ten"), vi->Text);
  EXPECT_EQ(16, vi->ImageRect.Width());
  EXPECT_EQ(16, vi->ImageRect.Height());
  EXPECT_EQ(vi->ImageRect.Right + 2 + 2, vi->TextRect.Left) << "gap 2 stand-alone, then the 2-pixel text margin";

  combo->Properties()->SetImageAlign(TcxImageAlign::iaRight);
  Application->ProcessMessages();
  EXPECT_LT(vi->TextRect.Right, vi->ImageRect.Left);

  // Without descriptions the image stands in the middle and no text shows.
  combo->Properties()->SetShowDescriptions(false);
  Application->ProcessMessages();
  EXPECT_TRUE(vi->Text.empty());
  const Integer band = combo->ViewInfo()->ClientRect.Width();
  // The image is 16 wide, so its left edge plus 8 is its middle. It may be off the middle of the
  // band by 2 pixels, for rounding and borders.
  EXPECT_NEAR(vi->ImageRect.Left + 8, combo->ViewInfo()->ClientRect.Left + band / 2, 2);

  // A band no wider than the image leaves no room for text.
  combo->Properties()->SetShowDescriptions(true);
  combo->SetBounds(10, 10, 38, 21);
  Application->ProcessMessages();
  // Checks the setup first: the client width less 4 is at most the 16 pixels of the image. The
  // text rectangle then has to be empty, its left edge at or past its right.
  EXPECT_LE(vi->ClientRect.Width() - 4, 16);
  EXPECT_GE(vi->TextRect.Left, vi->TextRect.Right);

  // A value that is no item shows the default image and description.
  combo->Properties()->SetDefaultDescription(u"?");
  combo->Properties()->SetDefaultImageIndex(2);
  // The item holds the number 10, so the string 10 does not find it and the defaults are shown.
  combo->SetEditValue(Variant(String(u"10")));
  Application->ProcessMessages();
  EXPECT_EQ(2, vi->ImageIndex);
  combo->Properties()->SetImages(nullptr);
}

TEST_F(cxImageComboBoxTest, ChoosingARowSetsTheItemsValue) {
  std::unique_ptr<TCustomImageList> images = ImageComboTestImages(3);
  TcxImageComboBox* combo = NewCombo(10, 10, 150);
  combo->Properties()->SetImages(images.get());
  // The values are a string, an integer and a floating-point number, to show that a choice returns
  // the item's value in its own type. No images are given, so the items choose them by index.
  AddItem(combo->Properties(), Variant(String(u"a")), u"Alpha");
  AddItem(combo->Properties(), Variant(2), u"Beta");
  AddItem(combo->Properties(), Variant(3.5), u"Gamma");
  combo->SetFocus();
  Application->ProcessMessages();
  Key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  // Nothing is chosen at first, so the first Down goes to Alpha and the second to Beta, index 1.
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(2, combo->EditValue().AsInteger());
  EXPECT_EQ(1, combo->ItemIndex());
  // Typing a description's start opens the list at its item; Enter takes it.
  Type(u"g");
  EXPECT_TRUE(combo->DroppedDown());
  Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(3.5, combo->EditValue().AsDouble());
  combo->Properties()->SetImages(nullptr);
}

TEST_F(cxImageComboBoxTest, WrappedDescriptionsMeasureAtTheEditorsWidthLessTheScrollBar) {
  std::unique_ptr<TCustomImageList> images = ImageComboTestImages(3);
  TcxImageComboBox* combo = NewCombo(10, 10, 120);
  combo->Properties()->SetImages(images.get());
  combo->Properties()->SetMultiLineText(true);
  const String long_text = u"a description long enough to wrap over several lines of the list";
  // Equal texts give rows of equal height, so differences below come from the width and not from
  // the item.
  for (Integer i = 0; i < 3; ++i) AddItem(combo->Properties(), Variant(i), long_text);
  combo->SetFocus();
  Application->ProcessMessages();
  Key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  // The list exists as the active control of the lookup data once the box is dropped down, which
  // is why the opening is asserted first.
  auto* list = dynamic_cast<TcxImageComboBoxListBox*>(combo->ComboLookupData()->ActiveControl());
  ASSERT_NE(nullptr, list);
  // The height of a row with one line: the text height plus a margin of 2.
  const Integer single = list->Canvas()->TextHeight(u"Wg") + 2;
  // All rows shown: no scroll bar, the wrap width is the editor's.
  Integer all = list->GetHeight(3, 0);
  // GetHeight does more than measure: it settles whether there is a scroll bar, and the two calls
  // below report on its last run. They have to follow the GetHeight call they are meant for.
  EXPECT_FALSE(list->HasScrollbar());
  const Integer wide = list->ClientWidthForText();
  // Two lines with one margin of 2 come to exactly 2 * single - 2, so a greater height means at
  // least three lines.
  EXPECT_GT(list->GetItemHeight(0), 2 * single - 2) << "wrapped";
  // Fewer rows than items: the scroll bar's width comes off.
  list->GetHeight(2, 0);
  EXPECT_TRUE(list->HasScrollbar());
  EXPECT_EQ(wide - GetSystemMetrics(SM_CXVSCROLL), list->ClientWidthForText());
  // Measuring three rows again after the narrower layout must not give less than the first time.
  EXPECT_GE(list->GetHeight(3, 0), all);
  Key(VK_ESCAPE);
  combo->Properties()->SetImages(nullptr);
}

// A surface's pixels as the display has them now.
struct TImageComboSnapshot {
  // The window's place on the screen, which puts the layers in the right position to one another.
  TRect Rect;
  // Row by row from the top, Rect.Width() pixels to a row.
  std::vector<uint32_t> Pixels;
};

// Copies the pixels, so the result stays good after a popup has closed. A window without a surface
// gives an empty snapshot, which adds nothing to the picture.
TImageComboSnapshot ImageComboSnap(THeadlessDriver* ADriver, HWND AWnd) {
  const THeadlessDriver::TSurface* s = ADriver->SurfaceOf(AWnd);
  return s ? TImageComboSnapshot{s->Rect, s->Pixels} : TImageComboSnapshot{};
}

// Paints the layers in their order over a grey ground, so a later one covers an earlier one.
// Returns false if encoding fails or the file cannot be opened.
bool ImageComboSaveComposite(const TRect& AArea, const std::vector<TImageComboSnapshot>& ALayers,
                             const std::string& AFileName) {
  const Integer w = AArea.Width(), h = AArea.Height();
  std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0xFF808080u);
  for (const TImageComboSnapshot& layer : ALayers)
    for (Integer y = 0; y < layer.Rect.Height(); ++y)
      for (Integer x = 0; x < layer.Rect.Width(); ++x) {
        // From layer to screen to picture: with the area starting at 30 and a layer at 40, its
        // first column lands in column 10.
        const Integer sx = layer.Rect.Left + x - AArea.Left, sy = layer.Rect.Top + y - AArea.Top;
        // Layers may reach beyond the area; what lies outside is left out and never written past
        // the buffer.
        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
        // The alpha byte is set to opaque whatever the surface holds there, so layers replace one
        // another and do not blend.
        pixels[size_t(sy) * size_t(w) + size_t(sx)] =
            0xFF000000u | layer.Pixels[size_t(y) * size_t(layer.Rect.Width()) + size_t(x)];
      }
  std::vector<unsigned char> png;
  if (!qvGdi::EncodePngPixels(w, h, pixels.data(), png, false)) return false;
  std::ofstream out(AFileName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  return bool(out);
}

TEST_F(cxImageComboBoxTest, AFormWithAnImageABlobPopupAndAnOpenImageList) {
  Form->SetBounds(40, 40, 340, 330);
  Application->ProcessMessages();
  // An image editor with a 400 x 100 picture, fitted and centred.
  auto* image = new TcxImage(Form);
  image->SetParent(Form);
  image->SetBounds(10, 10, 140, 100);
  TBitmap wide;
  wide.SetSize(400, 100);
  wide.Canvas()->Brush()->SetColor(clNavy);
  wide.Canvas()->FillRect(TRect{0, 0, 400, 100});
  wide.Canvas()->Brush()->SetColor(clYellow);
  // A yellow block in the middle of the navy picture, which makes its placing visible in the saved
  // file.
  wide.Canvas()->FillRect(TRect{150, 20, 250, 80});
  image->Picture()->SetGraphic(&wide);
  // A BLOB editor holding a picture.
  auto* blob = new TcxBlobEdit(Form);
  blob->SetParent(Form);
  blob->SetBounds(170, 10, 150, 21);
  blob->Properties()->SetBlobEditKind(bekPict);
  TBitmap small;
  small.SetSize(90, 50);
  small.Canvas()->Brush()->SetColor(clGreen);
  small.Canvas()->FillRect(TRect{0, 0, 90, 50});
  TPicture picture;
  picture.SetGraphic(&small);
  // The BLOB editor takes the picture as a saved value, not as an object, so the local picture is
  // not shared with it.
  blob->SetEditValue(Variant(cxImage::SavePicture(&picture)));
  // An image combo box with three items.
  std::unique_ptr<TCustomImageList> images = ImageComboTestImages(3);
  TcxImageComboBox* combo = NewCombo(10, 130, 150);
  combo->Properties()->SetImages(images.get());
  AddItem(combo->Properties(), Variant(1), u"Red");
  AddItem(combo->Properties(), Variant(2), u"Green");
  AddItem(combo->Properties(), Variant(3), u"Blue");
  combo->SetEditValue(Variant(2));
  Application->ProcessMessages();
  const TRect pictureRect = image->ImageViewInfo()->PictureRect();
  const TRect client = image->ImageViewInfo()->ClientRect;
  // At four times as wide as high the picture is limited by the width, which it fills; the height
  // left over is split evenly above and below.
  EXPECT_EQ(client.Width(), pictureRect.Width());
  EXPECT_EQ(client.Top + (client.Height() - pictureRect.Height()) / 2, pictureRect.Top);

  // The BLOB popup, open in its own loop: its picture is kept.
  std::vector<TImageComboSnapshot> layers;
  blob->SetFocus();
  Application->ProcessMessages();
  bool shot = false;
  // The popup runs its own message loop inside the ProcessMessages call below, which returns only
  // when the popup has closed. The copy and the closing key therefore have to come from the idle
  // handler.
  Drv->SetIdleHandler([&] {
    if (shot || !blob->DroppedDown()) return false;
    // Set before the messages are pumped here, so that a nested call of the handler returns at
    // once and only one copy is taken.
    shot = true;
    blob->PopupWindow()->Repaint();
    Application->ProcessMessages();
    layers.push_back(ImageComboSnap(Drv, blob->PopupWindow()->Handle()));
    // Ends the popup's loop; without it the test would not get past opening the popup.
    Drv->PressKey(VK_ESCAPE);
    return true;
  });
  Drv->PressKey(VK_F4);
  Application->ProcessMessages();
  // The handler refers to locals of this test and has done its work once the popup is closed.
  Drv->SetIdleHandler(nullptr);
  ASSERT_TRUE(shot);
  // The image combo box's list, open beside it.
  combo->SetFocus();
  Application->ProcessMessages();
  Key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  auto* list = dynamic_cast<TcxImageComboBoxListBox*>(combo->ComboLookupData()->ActiveControl());
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(20, list->ImageBand(TRect{0, 0, 100, 18}).Width()) << "image width + 4";
  // Form and list are painted anew, so that their surfaces are up to date when copied.
  Form->Repaint();
  combo->PopupWindow()->Repaint();
  Application->ProcessMessages();
  // The form is copied last but one, yet has to lie at the bottom, so it goes in front of the BLOB
  // popup's copy. The order becomes form, BLOB popup, combo box list.
  layers.insert(layers.begin(), ImageComboSnap(Drv, Form->Handle()));
  layers.push_back(ImageComboSnap(Drv, combo->PopupWindow()->Handle()));
  // The area of 390 x 360 pixels holds the whole form, which covers 40 to 380 across and 40 to 370
  // down, with a margin around it.
  EXPECT_TRUE(ImageComboSaveComposite(TRect{30, 30, 420, 390}, layers, "image-blob-imagecombo.png"));
  Key(VK_ESCAPE);
  combo->Properties()->SetImages(nullptr);
}

}  // namespace
