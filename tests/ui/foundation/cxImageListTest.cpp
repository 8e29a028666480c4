#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core/Filer.h"
#include "core/Resources.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "platform/WinGdi.h"
#include "platform/WinImage.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/cxImageList.h"

namespace {

// A strip of n images of 16 x 16, image i filled with Shade(i).
Cardinal Shade(int i) { return 0xFF000000u | Cardinal(0x20 * (i + 1)) << 16 | Cardinal(0x11 * (i + 1)); }

std::unique_ptr<TBitmap> Strip(int n, int w = 16) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(w * n, 16);
  TRGBColors px(size_t(w * n) * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < w * n; ++x) px[size_t(y) * size_t(w * n) + size_t(x)] = Shade(x / w);
  zqCore::SetBitmapPixels(b->Handle(), px, true);
  return b;
}

// An image on a magenta key: a blue square in the middle.
std::unique_ptr<TBitmap> KeyedSquare(TPixelFormat AFormat = pf24bit) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(AFormat);
  b->SetSize(16, 16);
  b->Canvas()->Brush()->SetColor(clFuchsia);
  b->Canvas()->FillRect({0, 0, 16, 16});
  b->Canvas()->Brush()->SetColor(clBlue);
  b->Canvas()->FillRect({4, 4, 12, 12});
  return b;
}

// The top-left pixel of a stored image and of the platform's image.
Cardinal StoredPixel(TcxImageList& AList, int AIndex) {
  TBitmap image;
  AList.GetImageInfo(AIndex, &image, nullptr);
  TRGBColors px;
  zqCore::ReadBitmapPixels(image.Handle(), px, true);
  return px.empty() ? 0 : px[0];
}

Cardinal PlatformPixel(TcxImageList& AList, int AIndex) {
  TBitmap image;
  TcxImageList::GetImageInfo(AList.Handle(), AIndex, &image, nullptr);
  TRGBColors px;
  zqCore::ReadBitmapPixels(image.Handle(), px, true);
  return px.empty() ? 0 : px[0] | 0xFF000000u;
}

TEST(cxImageList, StripsInsertMoveAndSize) {
  TcxImageList list(16, 16);
  int changes = 0;
  list.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  EXPECT_EQ(list.Add(Strip(4).get(), nullptr), 0);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.ImageInfos()->Count(), 4);
  EXPECT_GT(changes, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(StoredPixel(list, i), Shade(i)) << i;
    EXPECT_EQ(PlatformPixel(list, i), Shade(i)) << i;
  }
  TcxImageList single(16, 16);
  single.Add(Strip(1, 20).get(), nullptr);  // not a whole number of images: one item
  EXPECT_EQ(single.ImageInfos()->Count(), 1);
  EXPECT_EQ(single.ImageInfos()->Items(0)->Image()->Width(), 20);

  // Insert(0, strip of 3): the three land at 0, 1, 2 in strip order.
  TcxImageList inserted(16, 16);
  inserted.Add(Strip(1).get(), nullptr);
  auto three = Strip(3);
  TRGBColors px(48 * 16);
  for (size_t i = 0; i < px.size(); ++i) px[i] = Shade(int(i % 48) / 16 + 4);
  zqCore::SetBitmapPixels(three->Handle(), px, true);
  inserted.Insert(0, three.get(), nullptr);
  ASSERT_EQ(inserted.Count(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(StoredPixel(inserted, i), Shade(i + 4)) << i;
  EXPECT_EQ(StoredPixel(inserted, 3), Shade(0));
  inserted.Insert(9, three.get(), nullptr);  // beyond the end: nothing
  EXPECT_EQ(inserted.Count(), 4);

  // Move(0, 3): the former 0 ends last, the others move up.
  list.Move(0, 3);
  const int order[] = {1, 2, 3, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(StoredPixel(list, i), Shade(order[i])) << i;
    EXPECT_EQ(PlatformPixel(list, i), Shade(order[i])) << i;
  }

  list.SetSize(16, 16);  // the current size keeps the images
  EXPECT_EQ(list.Count(), 4);
  list.SetSize(4097, 16);  // beyond the platform list: refused, images kept
  EXPECT_EQ(list.Width(), 16);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.ImageInfos()->Count(), 4);
  list.SetSize(0, 0);
  EXPECT_EQ(list.Width(), 1);
  EXPECT_EQ(list.Height(), 1);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ImageInfos()->Count(), 0);
}

// An image two and a half images wide is cut by the platform into two: the
// stored side must follow it, or every change would rebuild the list again
// (a stack overflow), whichever add, insert or replace brought it in.
TEST(cxImageList, ImagesThatAreNoWholeStripKeepBothSidesInStep) {
  const std::function<void(TcxImageList&, TBitmap*)> adds[] = {
      [](TcxImageList& l, TBitmap* b) { l.Add(b, nullptr); },
      [](TcxImageList& l, TBitmap* b) { l.AddMasked(b, clFuchsia); },
      [](TcxImageList& l, TBitmap* b) { l.Insert(0, b, nullptr); },
      [](TcxImageList& l, TBitmap* b) { l.InsertMasked(0, b, clFuchsia); },
      [](TcxImageList& l, TBitmap* b) { l.Replace(0, b, nullptr); },
      [](TcxImageList& l, TBitmap* b) { l.ReplaceMasked(0, b, clFuchsia); },
  };
  auto wide = Strip(2, 20);  // 40 x 16: images 0 and 1 shade the first 20 and the last 20 columns
  for (size_t n = 0; n < std::size(adds); ++n) {
    TcxImageList list(16, 16);
    list.Add(Strip(1).get(), nullptr);
    adds[n](list, wide.get());
    const int expected = n < 4 ? 3 : 2;
    ASSERT_EQ(list.Count(), expected) << n;
    EXPECT_EQ(list.ImageInfos()->Count(), expected) << n;
    const int first = n < 2 ? 1 : 0;  // where the two parts landed
    EXPECT_EQ(StoredPixel(list, first), PlatformPixel(list, first)) << n;
    EXPECT_EQ(StoredPixel(list, first + 1), PlatformPixel(list, first + 1)) << n;
    EXPECT_EQ(list.ImageInfos()->Items(first + 1)->Image()->Width(), 16) << n;
  }
}

// A square of two by two images is cut row by row; inserted, its four parts
// land at the index in that order, on both sides.
TEST(cxImageList, AnInsertedSquareOfImagesLandsInRowOrder) {
  auto square = std::make_unique<TBitmap>();
  square->SetPixelFormat(pf32bit);
  square->SetSize(32, 32);
  TRGBColors px(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) px[size_t(y) * 32 + size_t(x)] = Shade(4 + (y / 16) * 2 + x / 16);
  zqCore::SetBitmapPixels(square->Handle(), px, true);
  TcxImageList list(16, 16);
  list.Add(Strip(1).get(), nullptr);
  list.Insert(0, square.get(), nullptr);
  ASSERT_EQ(list.Count(), 5);
  ASSERT_EQ(list.ImageInfos()->Count(), 5);
  const int shades[] = {4, 5, 6, 7, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(StoredPixel(list, i), Shade(shades[i])) << i;
    EXPECT_EQ(PlatformPixel(list, i), Shade(shades[i])) << i;
  }
}

// Inside an update, an add after a column of images answers the index its
// image really gets, whichever add brought the column in.
TEST(cxImageList, AnAddInAnUpdateAnswersTheIndexItsImageGets) {
  auto column = std::make_unique<TBitmap>();
  column->SetPixelFormat(pf32bit);
  column->SetSize(16, 32);
  TRGBColors px(16 * 32);
  for (size_t i = 0; i < px.size(); ++i) px[i] = Shade(i < 16 * 16 ? 4 : 5);
  zqCore::SetBitmapPixels(column->Handle(), px, true);
  const std::function<Integer(TcxImageList&, TBitmap*)> adds[] = {
      [](TcxImageList& l, TBitmap* b) { return l.Add(b, nullptr); },
      [](TcxImageList& l, TBitmap* b) { return l.AddMasked(b, clFuchsia); },
  };
  for (size_t n = 0; n < std::size(adds); ++n) {
    TcxImageList list(16, 16);
    list.BeginUpdate();
    EXPECT_EQ(adds[n](list, column.get()), 0) << n;
    const Integer index = list.Add(Strip(1).get(), nullptr);
    list.EndUpdate();
    ASSERT_EQ(list.Count(), 3) << n;
    EXPECT_EQ(index, 2) << n;
    EXPECT_EQ(StoredPixel(list, index), Shade(0)) << n;
    EXPECT_EQ(PlatformPixel(list, index), Shade(0)) << n;
    EXPECT_EQ(PlatformPixel(list, 1), Shade(5)) << n;
  }
}

// A new colour depth inside an update empties the platform list while the
// stored images stay: what follows in the update still names the images by
// their place in the list.
TEST(cxImageList, AfterANewDepthInAnUpdateIndexesStillNameTheirImages) {
  struct TCase {
    const char* Name;
    std::function<void(TcxImageList&)> Change;
    int Expected[4];
  } cases[] = {
      {"add", [](TcxImageList& l) { EXPECT_EQ(l.Add(Strip(1).get(), nullptr), 3); }, {0, 1, 2, 0}},
      {"insert", [](TcxImageList& l) { l.Insert(1, KeyedSquare().get(), nullptr); }, {0, -1, 1, 2}},
      {"move", [](TcxImageList& l) { l.Move(0, 2); }, {1, 2, 0, -2}},
      {"delete", [](TcxImageList& l) { l.Delete(0); }, {1, 2, -2, -2}},
      {"read", [](TcxImageList& l) { EXPECT_EQ(StoredPixel(l, 2), Shade(2)); }, {0, 1, 2, -2}},
      {"add image",
       [](TcxImageList& l) {
         TImageList other(16, 16);
         other.Add(Strip(1).get(), nullptr);
         EXPECT_EQ(l.AddImage(&other, 0), 3);
       },
       {0, 1, 2, 0}},
      {"draw",
       [](TcxImageList& l) {
         TcxBitmap32 target(32, 16);
         l.Draw(target.Canvas(), 16, 0, 1);  // as a control holding a framework list draws
         l.Draw(target.Canvas(), {0, 0, 16, 16}, 2);
         TRGBColors px;
         zqCore::ReadBitmapPixels(target.Handle(), px, true);
         EXPECT_EQ(px[8 * 32 + 8] & 0xFFFFFF, Shade(2) & 0xFFFFFF);
         EXPECT_EQ(px[8 * 32 + 24] & 0xFFFFFF, Shade(1) & 0xFFFFFF);
       },
       {0, 1, 2, -2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxImageList list(16, 16);
    list.Add(Strip(3).get(), nullptr);
    list.BeginUpdate();
    list.SetColorDepth(cd24Bit);
    c.Change(list);
    list.EndUpdate();
    const int count = int(std::count_if(std::begin(c.Expected), std::end(c.Expected), [](int e) { return e > -2; }));
    ASSERT_EQ(list.Count(), count);
    ASSERT_EQ(list.ImageInfos()->Count(), count);
    for (int i = 0; i < count; ++i) {
      // -1: the keyed square, magenta in its corner.
      EXPECT_EQ(PlatformPixel(list, i), c.Expected[i] < 0 ? 0xFFFF00FFu : Shade(c.Expected[i])) << i;
      EXPECT_EQ(list.ImageInfos()->Items(i)->Image()->Width(), 16) << i;
    }
  }
}

// -1 names every image to Delete, and the insert that follows adds none: a
// replace there would empty the list. A new image that the platform refuses
// (none, or narrower than the list) leaves the old one too.
TEST(cxImageList, AReplaceThatAddsNothingKeepsEveryImage) {
  TcxImageList list(16, 16);
  list.Add(Strip(3).get(), nullptr);
  TIcon icon, none;
  list.GetIcon(0, &icon);
  auto narrow = Strip(1, 8);
  const std::function<void()> replaces[] = {
      [&] { list.Replace(-1, Strip(1).get(), nullptr); },
      [&] { list.ReplaceMasked(-1, KeyedSquare().get(), clFuchsia); },
      [&] { list.ReplaceIcon(-1, &icon); },
      [&] { list.Replace(1, nullptr, nullptr); },
      [&] { list.Replace(1, narrow.get(), nullptr); },
      [&] { list.ReplaceMasked(1, narrow.get(), clFuchsia); },
      [&] { list.ReplaceIcon(1, &none); },
      [&] { static_cast<TCustomImageList&>(list).Replace(1, narrow.get(), nullptr); },
  };
  for (size_t n = 0; n < std::size(replaces); ++n) {
    replaces[n]();
    ASSERT_EQ(list.Count(), 3) << n;
    EXPECT_EQ(list.ImageInfos()->Count(), 3) << n;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PlatformPixel(list, i), Shade(i)) << n << " " << i;
  }
  list.ReplaceIcon(1, &icon);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(StoredPixel(list, 1) & 0xFFFFFF, Shade(0) & 0xFFFFFF);
  EXPECT_EQ(PlatformPixel(list, 2), Shade(2));
}

// Width and Height, also as published properties and through the framework's
// list, go through the list's own SetSize: a new size drops the stored images with the platform's.
TEST(cxImageList, PublishedSizeDropsTheStoredImages) {
  TcxImageList list(16, 16);
  list.Add(Strip(2).get(), nullptr);
  SetOrdProp(&list, u"Width", 24);
  EXPECT_EQ(list.Width(), 24);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ImageInfos()->Count(), 0);
  list.Add(Strip(2, 24).get(), nullptr);
  list.SetHeight(20);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ImageInfos()->Count(), 0);
  // Also through the framework's list, as a control holding any image list
  // resizes it: the stored images must not come back cut to the new size.
  list.Add(Strip(2, 24).get(), nullptr);
  static_cast<TCustomImageList&>(list).SetSize(12, 20);
  EXPECT_EQ(list.Width(), 12);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ImageInfos()->Count(), 0);
  ASSERT_NE(GetPropInfo(&list, u"CompressData"), nullptr);
  SetOrdProp(&list, u"CompressData", 1);
  EXPECT_TRUE(list.CompressData());
  // The change handler is published too, so a form can name it.
  const TPropInfo* onChange = GetPropInfo(&list, u"OnChange");
  ASSERT_NE(onChange, nullptr);
  EXPECT_FALSE(IsMethodPropAssigned(&list, onChange));
  list.OnChange = TNotifyEvent([](TObject*) {});
  EXPECT_TRUE(IsMethodPropAssigned(&list, onChange));
  SetMethodProp(&list, onChange, TMethod{});
  EXPECT_FALSE(list.OnChange);
}

// Every stored bitmap lets go of its drawing objects once stored (a list of
// many masked images would hold two per image), and keeps its picture.
TEST(cxImageList, StoredBitmapsHoldNoHandles) {
  TcxImageList list(16, 16);
  TBitmap mask;
  mask.SetMonochrome(true);
  mask.SetSize(16, 16);
  mask.Canvas()->Brush()->SetColor(clWhite);
  mask.Canvas()->FillRect({0, 0, 16, 8});
  ASSERT_EQ(list.Add(Strip(1).get(), &mask), 0);
  TBitmap stripMask;
  stripMask.SetMonochrome(true);
  stripMask.SetSize(32, 16);
  ASSERT_EQ(list.Add(Strip(2).get(), &stripMask), 1);
  // An icon and a loaded file are read back from the platform list and
  // stored the same way.
  TIcon icon;
  list.GetIcon(1, &icon);
  ASSERT_EQ(list.AddIcon(&icon), 3);
  const auto holdNoHandles = [](TcxImageList& AList, int ACount) {
    ASSERT_EQ(AList.ImageInfos()->Count(), ACount);
    for (int i = 0; i < ACount; ++i) {
      TcxImageInfoItem* item = AList.ImageInfos()->Items(i);
      EXPECT_FALSE(item->Image()->HandleAllocated()) << i;
      EXPECT_FALSE(item->Mask()->HandleAllocated()) << i;
    }
  };
  holdNoHandles(list, 4);
  qvTest::TTempDir dir;
  const String file = dir.File("strip.bmp");
  Strip(2)->SaveToFile(file);
  TcxImageList loaded(16, 16);
  ASSERT_TRUE(loaded.FileLoad(rtBitmap, file, clNone));
  holdNoHandles(loaded, 2);
  TBitmap back;
  list.GetMask(0, &back);
  EXPECT_EQ(back.Canvas()->Pixels(0, 0), clWhite);
  EXPECT_EQ(back.Canvas()->Pixels(0, 15), clBlack);
  EXPECT_EQ(StoredPixel(list, 3) & 0xFFFFFF, Shade(0) & 0xFFFFFF);
  EXPECT_EQ(StoredPixel(loaded, 1) & 0xFFFFFF, Shade(1) & 0xFFFFFF);
}

TEST(cxImageList, MaskedAddsAndDrawing) {
  TcxImageList list(16, 16);
  EXPECT_EQ(list.AddMasked(Strip(1).get(), clNone), 0);
  TcxImageInfo* info = list.ImageInfos()->Items(0)->ImageInfo();
  EXPECT_TRUE(info->Mask()->Empty());
  EXPECT_EQ(info->MaskColor(), clNone);

  // A 24-bit image with a magenta key draws the background where it was magenta.
  const std::unique_ptr<TBitmap> keyed = KeyedSquare();
  EXPECT_EQ(list.AddMasked(keyed.get(), clFuchsia), 1);
  EXPECT_EQ(list.ImageInfos()->Items(1)->MaskColor(), clFuchsia);
  TcxBitmap32 target(16, 16);
  target.cxCanvas()->FillRect(target.ClientRect(), clLime);
  list.Draw(target.Canvas(), 0, 0, 1);  // through the framework's drawing
  TRGBColors px;
  zqCore::ReadBitmapPixels(target.Handle(), px, true);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(px[8 * 16 + 8] & 0xFFFFFF, 0x0000FFu);
  list.Draw(target.Canvas(), {0, 0, 16, 16}, 1, false, false, false);  // disabled: grey
  zqCore::ReadBitmapPixels(target.Handle(), px, true);
  const Cardinal p = px[8 * 16 + 8];
  EXPECT_EQ((p >> 16) & 0xFF, (p >> 8) & 0xFF);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0x00FF00u);

  // The default mask colour is the image's own transparent colour (its
  // bottom-left pixel), as for the framework's list, not black.
  EXPECT_EQ(list.AddMasked(keyed.get(), clDefault), 2);
  EXPECT_EQ(list.ImageInfos()->Items(2)->MaskColor(), clFuchsia);
  TBitmap mask;
  list.GetMask(2, &mask);
  EXPECT_EQ(mask.Canvas()->Pixels(0, 0), clWhite);
  EXPECT_EQ(mask.Canvas()->Pixels(8, 8), clBlack);

  // A disabled 32-bit image: the grey of red at alpha 151 over green.
  TBitmap red;
  red.SetPixelFormat(pf32bit);
  red.SetSize(16, 16);
  zqCore::SetBitmapPixels(red.Handle(), TRGBColors(16 * 16, 0xFFFF0000u), true);
  ASSERT_EQ(list.Add(&red, nullptr), 3);
  target.cxCanvas()->FillRect(target.ClientRect(), TColor(RGB(0, 128, 0)));
  list.Draw(target.Canvas(), {0, 0, 16, 16}, 3, false, false, false);
  zqCore::ReadBitmapPixels(target.Handle(), px, true);
  const Cardinal grey = px[8 * 16 + 8];
  EXPECT_NEAR(int((grey >> 16) & 0xFF), 11, 1);
  EXPECT_NEAR(int((grey >> 8) & 0xFF), 64, 1);
  EXPECT_NEAR(int(grey & 0xFF), 11, 1);
}

// A stored image keyed by a colour takes its mask from the platform list;
// once the platform list is made again without masks (or with them again),
// the image answers and draws with the new list's mask, not the old one.
TEST(cxImageList, AStoredImageFollowsTheMaskOfARebuiltList) {
  TcxImageList list(16, 16);
  ASSERT_EQ(list.AddMasked(KeyedSquare(pf32bit).get(), clFuchsia), 0);
  for (bool masked : {true, false, true}) {
    SCOPED_TRACE(masked);
    list.SetMasked(masked);
    TBitmap mask;
    list.GetMask(0, &mask);
    EXPECT_EQ(mask.Canvas()->Pixels(0, 0), masked ? clWhite : clBlack);
    EXPECT_EQ(mask.Canvas()->Pixels(8, 8), clBlack);
    TcxBitmap32 target(16, 16);
    target.cxCanvas()->FillRect(target.ClientRect(), clLime);
    list.Draw(target.Canvas(), {0, 0, 16, 16}, 0);
    TRGBColors px;
    zqCore::ReadBitmapPixels(target.Handle(), px, true);
    EXPECT_EQ(px[0] & 0xFFFFFF, masked ? 0x00FF00u : 0xFF00FFu);
    EXPECT_EQ(px[8 * 16 + 8] & 0xFFFFFF, 0x0000FFu);
  }
}

// An image that the platform refuses gets no index.
TEST(cxImageList, AddImageOfARefusedImageAnswersMinusOne) {
  TcxImageList list(16, 16);
  list.Add(Strip(1).get(), nullptr);
  TImageList narrow(8, 16);
  narrow.Add(Strip(1, 8).get(), nullptr);
  ASSERT_EQ(narrow.Count(), 1);
  EXPECT_EQ(list.AddImage(&narrow, 0), -1);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.ImageInfos()->Count(), 1);
}

// Unstretched into a narrower place, the image is centred on the place: its
// left edge is the place's less half the difference, rounded toward zero,
// whatever the place's own left edge.
TEST(cxImageList, AnImageWiderThanItsPlaceIsCentredOnIt) {
  TcxImageList list(16, 16);
  TBitmap columns;
  columns.SetPixelFormat(pf32bit);
  columns.SetSize(16, 16);
  TRGBColors src(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) src[size_t(y * 16 + x)] = 0xFF000000u | Cardinal(0x10 * x);
  zqCore::SetBitmapPixels(columns.Handle(), src, true);
  ASSERT_EQ(list.Add(&columns, nullptr), 0);
  for (int left : {4, 5}) {
    SCOPED_TRACE(left);
    TcxBitmap32 target(24, 16);
    target.cxCanvas()->FillRect(target.ClientRect(), clLime);
    list.Draw(target.Canvas(), {left, 0, left + 9, 16}, 0, false);
    TRGBColors px;
    zqCore::ReadBitmapPixels(target.Handle(), px, true);
    // 16 pixels on 9: the image starts 3 pixels left of the place
    EXPECT_EQ(px[size_t(8 * 24 + left)] & 0xFFFFFF, 0x10u * 3);
  }
}

TEST(cxImageList, WithoutAlphaBlendingTheListsDrawingStyleApplies) {
  TcxImageList list(16, 16);
  list.SetAlphaBlending(false);
  const std::unique_ptr<TBitmap> keyed = KeyedSquare();
  ASSERT_EQ(list.AddMasked(keyed.get(), clFuchsia), 0);
  struct TCase {
    const char* Name;
    std::function<void(TCanvas*)> Draw;
  } cases[] = {
      {"the list's image type",
       [&](TCanvas* C) {
         list.SetImageType(itMask);
         list.Draw(C, {0, 0, 16, 16}, 0, false, false, true);
         list.SetImageType(itImage);
       }},
      {"the framework's explicit style", [&](TCanvas* C) { list.Draw(C, 0, 0, 0, dsNormal, itMask, true); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxBitmap32 target(16, 16);
    target.cxCanvas()->FillRect(target.ClientRect(), clLime);
    c.Draw(target.Canvas());
    TRGBColors px;
    zqCore::ReadBitmapPixels(target.Handle(), px, true);
    // The mask: white where the image is transparent, black where it is not.
    EXPECT_EQ(px[0] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(px[8 * 16 + 8] & 0xFFFFFF, 0u);
  }
}

std::string Written(TcxImageList& AList, TComponent* AAncestor = nullptr) {
  TMemoryStream s;
  if (AAncestor)
    WriteDescendentToStream(&s, &AList, AAncestor);
  else
    WriteComponentToStream(&s, &AList);
  return std::string(static_cast<const char*>(s.Memory()), size_t(s.Size()));
}

TEST(cxImageList, FormDescriptionsRoundTripAlphaImages) {
  for (bool compressed : {false, true}) {
    TcxImageList list(nullptr);
    list.SetName(u"Images");
    list.SetCompressData(compressed);
    auto strip = Strip(3);
    TRGBColors px;
    zqCore::ReadBitmapPixels(strip->Handle(), px, true);
    px[5] = 0x80402010;  // some alpha
    zqCore::SetBitmapPixels(strip->Handle(), px, true);
    list.Add(strip.get(), nullptr);
    const std::string bytes = Written(list);
    EXPECT_NE(bytes.find("ImageInfo"), std::string::npos);
    EXPECT_EQ(bytes.find("QZBM") != std::string::npos, compressed);
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    s.SetPosition(0);
    TcxImageList back(nullptr);
    ReadComponentFromStream(&s, &back);
    ASSERT_EQ(back.Count(), 3) << compressed;
    ASSERT_EQ(back.ImageInfos()->Count(), 3);
    // Read back, the list writes its images as it read them.
    EXPECT_EQ(back.ImageInfos()->Items(2)->CompressData(), compressed);
    back.SetName(u"Again");
    EXPECT_EQ(Written(back).find("QZBM") != std::string::npos, compressed);
    for (int i = 0; i < 3; ++i) {
      TBitmap a, b;
      list.GetImageInfo(i, &a, nullptr);
      back.GetImageInfo(i, &b, nullptr);
      TRGBColors pa, pb;
      zqCore::ReadBitmapPixels(a.Handle(), pa, true);
      zqCore::ReadBitmapPixels(b.Handle(), pb, true);
      EXPECT_EQ(pa, pb) << compressed << " " << i;
    }
  }
}

// A stream may hold an item that the platform cuts into several: reading it
// stores the parts in its place, so that every later item still answers for
// its own image.
TEST(cxImageList, AStoredItemThePlatformCutsIsStoredAsCut) {
  TcxImageList list(nullptr);
  list.SetName(u"Images");
  list.BeginUpdate();
  list.ImageInfos()->Add(Strip(2, 20).get(), nullptr, clNone);  // as an older writer stored it
  list.Add(Strip(3).get(), nullptr);
  list.CancelUpdate();
  const std::string bytes = Written(list);
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), Integer(bytes.size()));
  s.SetPosition(0);
  TcxImageList back(nullptr);
  ReadComponentFromStream(&s, &back);
  ASSERT_EQ(back.Count(), 5);
  ASSERT_EQ(back.ImageInfos()->Count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(StoredPixel(back, i), PlatformPixel(back, i)) << i;
  EXPECT_EQ(StoredPixel(back, 4), Shade(2));
}

// The library's list always adds with a mask, so it offers no switch for an
// unmasked platform list; the plain framework list keeps both.
TEST(cxImageList, PublishesItsOwnSetOfProperties) {
  auto names = [](TClass cls) {
    std::set<std::u16string> out;
    for (const TPropInfo* p : GetPropList(cls)) out.insert(std::u16string(p->Name));
    return out;
  };
  const std::set<std::u16string> expected{u"BlendColor", u"BkColor",   u"ColorDepth",  u"CompressData", u"DrawingStyle",
                                          u"Height",     u"ImageType", u"ShareImages", u"Width",        u"OnChange"};
  std::set<std::u16string> published = names(TcxImageList::StaticClass());
  published.erase(u"Name");
  published.erase(u"Tag");
  EXPECT_EQ(published, expected);
  const std::set<std::u16string> plain = names(TImageList::StaticClass());
  EXPECT_TRUE(plain.count(u"AllocBy") && plain.count(u"Masked"));
}

TEST(cxImageList, ImageInfoIsWrittenOnlyWhenItSaysSomething) {
  TcxImageList empty(nullptr);
  empty.SetName(u"Empty");
  EXPECT_EQ(Written(empty).find("ImageInfo"), std::string::npos);
  EXPECT_NE(Written(empty).find("FormatVersion"), std::string::npos);
  TcxImageList a(nullptr), b(nullptr);
  a.SetName(u"A");
  b.SetName(u"A");
  a.Add(Strip(2).get(), nullptr);
  b.Add(Strip(2).get(), nullptr);
  EXPECT_EQ(Written(a, &b).find("ImageInfo"), std::string::npos);
  b.Delete(0);
  EXPECT_NE(Written(a, &b).find("ImageInfo"), std::string::npos);
}

TEST(cxImageList, DesignInfoIsReadBackAndWrittenWhenItDiffers) {
  TcxImageList list(nullptr), ancestor(nullptr);
  list.SetName(u"Images");
  ancestor.SetName(u"Images");
  EXPECT_EQ(Written(list).find("DesignInfo"), std::string::npos);
  list.SetDesignInfo(0x00300040);
  const std::string bytes = Written(list);
  EXPECT_NE(bytes.find("DesignInfo"), std::string::npos);
  ancestor.SetDesignInfo(0x00300040);
  EXPECT_EQ(Written(list, &ancestor).find("DesignInfo"), std::string::npos);
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), Integer(bytes.size()));
  s.SetPosition(0);
  TcxImageList back(nullptr);
  ReadComponentFromStream(&s, &back);
  EXPECT_EQ(back.DesignInfo(), 0x00300040);
}

TEST(cxImageList, OlderStreamsWithPlatformDataRead) {
  TImageList old(nullptr);
  old.SetName(u"Images");
  old.SetSize(16, 16);
  old.Add(Strip(2).get(), nullptr);
  TMemoryStream s;
  WriteComponentToStream(&s, &old);
  s.SetPosition(0);
  TcxImageList list(nullptr);
  ReadComponentFromStream(&s, &list);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.ImageInfos()->Count(), 2);
  EXPECT_EQ(StoredPixel(list, 1) & 0xFFFFFF, Shade(1) & 0xFFFFFF);
  // Written again, only the stored data goes out.
  list.SetName(u"Again");
  const std::string bytes = Written(list);
  EXPECT_EQ(bytes.find("Bitmap"), std::string::npos);
  EXPECT_NE(bytes.find("ImageInfo"), std::string::npos);
}

// Each loader replaces the list with what it read, in one change, and the
// stored images follow; bitmaps are cut to the width asked, an icon or a
// cursor (32 pixels in its file) becomes one image of that width.
TEST(cxImageList, ResourceLoadersOfEveryTypeReplaceTheStoredImages) {
  TMemoryStream bmp;
  Strip(3)->SaveToStream(&bmp);
  const auto* data = static_cast<const unsigned char*>(bmp.Memory());
  static TResourceEntry entries[1];
  entries[0] = {u"BITMAP", u"2101", data, data + bmp.Size()};
  qvResources::RegisterTable(HInstance, entries, 1);
  auto unregister = ScopeExit([] { qvResources::UnregisterTable(entries); });

  TcxImageList list(16, 16);
  list.Add(Strip(1).get(), nullptr);
  int changes = 0;
  list.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  ASSERT_TRUE(list.GetInstRes(HInstance, rtBitmap, Cardinal(2101), 16, {}, clNone));
  EXPECT_EQ(1, changes);
  EXPECT_EQ(3, list.Count());
  EXPECT_EQ(3, list.ImageInfos()->Count());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Shade(i) & 0xFFFFFF, StoredPixel(list, i) & 0xFFFFFF) << i;

  struct TCase {
    const char* Name;
    TResType Type;
    const char16_t* Resource;
    bool Instance;
  } cases[] = {{"bitmap", rtBitmap, u"CXMENUIMAGE_COPY", true},
               {"icon", rtIcon, u"MAINICON", false},
               {"cursor", rtCursor, u"CXEDIT_MOUSEWHEEL", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    changes = 0;
    ASSERT_TRUE(c.Instance ? list.ResInstLoad(HInstance, c.Type, c.Resource, clNone)
                           : list.ResourceLoad(c.Type, c.Resource, clNone));
    EXPECT_EQ(1, changes);
    EXPECT_EQ(1, list.Count());
    ASSERT_EQ(1, list.ImageInfos()->Count());
    EXPECT_EQ(16, list.Width());
    EXPECT_EQ(16, list.Height());
    TBitmap* stored = list.ImageInfos()->Items(0)->Image();
    EXPECT_EQ(16, stored->Width());
    EXPECT_EQ(16, stored->Height());
    // Something of the picture was read back, not an empty image.
    TRGBColors px;
    zqCore::ReadBitmapPixels(stored->Handle(), px, true);
    EXPECT_TRUE(std::any_of(px.begin(), px.end(), [](Cardinal p) { return (p & 0xFFFFFF) != 0; }));
  }

  // A caller that knows only the framework list loads the same way: the
  // stored images follow what was loaded rather than putting the old back.
  TCustomImageList* base = &list;
  ASSERT_TRUE(base->GetInstRes(HInstance, rtBitmap, Cardinal(2101), 16, {}, clNone));
  EXPECT_EQ(3, list.Count());
  EXPECT_EQ(3, list.ImageInfos()->Count());
  EXPECT_EQ(Shade(2) & 0xFFFFFF, StoredPixel(list, 2) & 0xFFFFFF);
  ASSERT_TRUE(base->ResInstLoad(HInstance, rtIcon, u"MAINICON", clNone));
  EXPECT_EQ(1, list.Count());
  EXPECT_EQ(1, list.ImageInfos()->Count());

  // Nothing loaded leaves the list as it was.
  changes = 0;
  EXPECT_FALSE(list.ResourceLoad(rtIcon, u"NOSUCHICON", clNone));
  EXPECT_FALSE(list.GetInstRes(HInstance, rtBitmap, Cardinal(2102), 16, {}, clNone));
  EXPECT_EQ(1, list.Count());
  EXPECT_EQ(1, list.ImageInfos()->Count());
}

// LoadImage adds a bitmap resource or file cut into images of the width
// asked, with the mask colour and load flags given: a white image and a
// blue square on magenta here.
TEST(cxImageList, LoadImageAddsAStripWithItsMaskColourAndFlags) {
  TBitmap strip;
  strip.SetPixelFormat(pf24bit);
  strip.SetSize(32, 16);
  strip.Canvas()->Brush()->SetColor(clWhite);
  strip.Canvas()->FillRect({0, 0, 16, 16});
  strip.Canvas()->Draw(16, 0, KeyedSquare().get());
  TMemoryStream bmp;
  strip.SaveToStream(&bmp);
  const auto* data = static_cast<const unsigned char*>(bmp.Memory());
  static TResourceEntry entries[1];
  entries[0] = {u"BITMAP", u"QVSTRIP", data, data + bmp.Size()};
  qvResources::RegisterTable(HInstance, entries, 1);
  auto unregister = ScopeExit([] { qvResources::UnregisterTable(entries); });
  qvTest::TTempDir dir;
  const String file = dir.File("strip.bmp");
  strip.SaveToFile(file);
  // The window colour that a transparent load puts for the top-left colour,
  // the face colour when 3-D colours are mapped too.
  const int elements[] = {COLOR_WINDOW, COLOR_3DFACE};
  const COLORREF saved[] = {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_3DFACE)};
  const COLORREF mine = RGB(10, 20, 30), face = RGB(40, 50, 60), colours[] = {mine, face};
  SetSysColors(2, elements, colours);
  auto restore = ScopeExit([&] { SetSysColors(2, elements, saved); });

  using F = TcxImageList::TcxImageLoadFlag;
  struct TCase {
    const char* Name;
    bool FromFile;
    TColor MaskColor;
    TcxImageList::TcxImageLoadFlags Flags;
    TColor Colour0, Colour1, Mask0, Mask1;  // image 0 at (0, 0), image 1 at (8, 8), their masks at (0, 0)
  } cases[] = {
      {"plain", false, clNone, {}, clWhite, clBlue, clBlack, clBlack},
      {"keyed", false, clFuchsia, {}, clWhite, clBlue, clBlack, clWhite},
      // The platform clears the pixels its key takes out.
      {"default key", false, clDefault, {F::lfDefaultColor}, clBlack, clBlue, clWhite, clBlack},
      {"transparent", false, clNone, {F::lfLoadTransparent}, TColor(mine), clBlue, clBlack, clBlack},
      {"3-D", false, clNone, {F::lfLoadTransparent, F::lfLoadMap3DColors}, TColor(face), clBlue, clBlack, clBlack},
      {"monochrome file", true, clNone, {F::lfLoadFromFile, F::lfMonochrome}, clWhite, clBlack, clBlack, clBlack},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxImageList list(16, 16);
    ASSERT_TRUE(list.LoadImage(HInstance, c.FromFile ? file : String(u"QVSTRIP"), c.MaskColor, 16, c.Flags));
    ASSERT_EQ(list.Count(), 2);
    ASSERT_EQ(list.ImageInfos()->Count(), 2);
    TBitmap image, mask;
    list.GetImageInfo(0, &image, &mask);
    EXPECT_EQ(image.Canvas()->Pixels(0, 0), c.Colour0);
    EXPECT_EQ(mask.Canvas()->Pixels(0, 0), c.Mask0);
    list.GetImageInfo(1, &image, &mask);
    EXPECT_EQ(image.Canvas()->Pixels(8, 8), c.Colour1);
    EXPECT_EQ(mask.Canvas()->Pixels(0, 0), c.Mask1);
  }
  TcxImageList list(16, 16);
  EXPECT_FALSE(list.LoadImage(HInstance, u"NOSUCHSTRIP", clNone, 16, {}));
  EXPECT_FALSE(list.LoadImage(HInstance, dir.File("missing.bmp"), clNone, 16, {F::lfLoadFromFile}));
  EXPECT_EQ(list.Count(), 0);
}

TEST(cxImageList, FilesAndPlatformHandlesBecomeStoredImages) {
  qvTest::TTempDir dir;
  const String file = dir.File("strip.bmp");
  auto strip = Strip(2);
  strip->SaveToFile(file);
  TcxImageList list(16, 16);
  EXPECT_TRUE(list.FileLoad(rtBitmap, file, clNone));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.ImageInfos()->Count(), 2);
  EXPECT_EQ(StoredPixel(list, 1) & 0xFFFFFF, Shade(1) & 0xFFFFFF);
  EXPECT_FALSE(list.FileLoad(rtBitmap, dir.File("missing.bmp"), clNone));

  TImageList plain(16, 16);
  plain.Add(Strip(3).get(), nullptr);
  HIMAGELIST handle = ImageList_Duplicate(plain.Handle());
  TcxImageList adopted(16, 16);
  adopted.SetHandle(handle);
  EXPECT_EQ(adopted.Count(), 3);
  EXPECT_EQ(adopted.ImageInfos()->Count(), 3);
  EXPECT_EQ(StoredPixel(adopted, 2) & 0xFFFFFF, Shade(2) & 0xFFFFFF);

  // A caller that knows only the framework list gives a handle the same way:
  // the stored images follow it rather than wiping its images out.
  TImageList two(16, 16);
  two.Add(Strip(2).get(), nullptr);
  TCustomImageList* base = &adopted;
  base->SetHandle(ImageList_Duplicate(two.Handle()));
  EXPECT_EQ(adopted.Count(), 2);
  EXPECT_EQ(adopted.ImageInfos()->Count(), 2);
  EXPECT_EQ(StoredPixel(adopted, 1) & 0xFFFFFF, Shade(1) & 0xFFFFFF);
  // Given its own handle, it keeps both the handle and its images.
  HIMAGELIST own = adopted.Handle();
  adopted.SetHandle(own);
  EXPECT_EQ(adopted.Handle(), own);
  EXPECT_EQ(ImageList_GetImageCount(own), 2);
  EXPECT_EQ(adopted.ImageInfos()->Count(), 2);
  EXPECT_EQ(StoredPixel(adopted, 1) & 0xFFFFFF, Shade(1) & 0xFFFFFF);

  // Assigning takes the other list's size and settings with its images.
  TImageList settings(20, 16);
  settings.SetColorDepth(cd24Bit);
  settings.SetDrawingStyle(dsSelected);
  settings.SetBkColor(clRed);
  settings.Add(Strip(1, 20).get(), nullptr);
  adopted.Assign(&settings);
  EXPECT_EQ(adopted.Width(), 20);
  EXPECT_EQ(adopted.ColorDepth(), cd24Bit);
  EXPECT_EQ(adopted.DrawingStyle(), dsSelected);
  EXPECT_EQ(adopted.BkColor(), clRed);
  EXPECT_EQ(adopted.Count(), 1);
  EXPECT_EQ(adopted.ImageInfos()->Count(), 1);
}

}  // namespace

// A caller that holds the list as a framework list (a toolbar's images, say)
// changes it for good: the change is not taken back when the list puts its
// platform side and its stored images in step.
TEST(cxImageList, ChangesThroughTheFrameworksListStay) {
  TcxImageList list(16, 16);
  list.Add(Strip(3).get(), nullptr);
  TCustomImageList* base = &list;
  base->Delete(0);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.ImageInfos()->Count(), 2);
  EXPECT_EQ(StoredPixel(list, 0), Shade(1));
  EXPECT_EQ(PlatformPixel(list, 0), Shade(1));
  EXPECT_EQ(base->Add(Strip(1, 16).get(), nullptr), 2);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ImageInfos()->Count(), 3);
  base->ReplaceMasked(1, KeyedSquare().get(), clFuchsia);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ImageInfos()->Items(1)->MaskColor(), clFuchsia);
  EXPECT_EQ(PlatformPixel(list, 0), Shade(1));
  EXPECT_EQ(PlatformPixel(list, 2), Shade(0));
  base->Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ImageInfos()->Count(), 0);
}

// A form may give the size after the images, as the application's own form
// description puts its list's size after the format version: the images
// read are of that size and stay, on both sides.
TEST(cxImageList, ASizeReadAfterTheImagesKeepsThem) {
  TcxImageList list(nullptr);
  list.SetName(u"Images");
  list.SetSize(32, 32);
  auto strip = std::make_unique<TBitmap>();
  strip->SetPixelFormat(pf32bit);
  strip->SetSize(64, 32);
  TRGBColors px(64 * 32);
  for (size_t i = 0; i < px.size(); ++i) px[i] = Shade(int(i % 64) / 32);
  zqCore::SetBitmapPixels(strip->Handle(), px, true);
  ASSERT_EQ(list.Add(strip.get(), nullptr), 0);
  TMemoryStream written;
  WriteComponentToStream(&written, &list);
  const String text =
      ObjectBinaryToText(std::string(static_cast<const char*>(written.Memory()), size_t(written.Size())));
  const String size = u"  Height = 32\n  Width = 32\n";
  const size_t at = text.find(size);
  ASSERT_NE(at, String::npos);
  String moved = text;
  moved.erase(at, size.size());
  moved.insert(moved.rfind(u"end"), size);
  ASSERT_LT(moved.find(u"ImageInfo"), moved.find(u"Height"));
  const std::string binary = ObjectTextToBinary(moved);
  TMemoryStream s;
  s.WriteBuffer(binary.data(), Integer(binary.size()));
  s.SetPosition(0);
  TcxImageList back(nullptr);
  ReadComponentFromStream(&s, &back);
  EXPECT_EQ(back.Width(), 32);
  ASSERT_EQ(back.Count(), 2);
  ASSERT_EQ(back.ImageInfos()->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(back.ImageInfos()->Items(i)->Image()->Width(), 32) << i;
    EXPECT_EQ(StoredPixel(back, i), Shade(i)) << i;
    EXPECT_EQ(PlatformPixel(back, i), Shade(i)) << i;
  }
  // Outside loading a new size still drops them.
  back.SetSize(16, 16);
  EXPECT_EQ(back.ImageInfos()->Count(), 0);
}

// Stretched, the image is the unstretched one made larger, with or without
// alpha blending: no colour of its own is taken for transparent, what it
// leaves out shows what lies under it, and partial cover stays partial.
TEST(cxImageList, AStretchedImageKeepsItsColoursAndItsTransparency) {
  TBitmap halves;  // red on the left, blue on the right
  halves.SetPixelFormat(pf24bit);
  halves.SetSize(16, 16);
  halves.Canvas()->Brush()->SetColor(clRed);
  halves.Canvas()->FillRect({0, 0, 8, 16});
  halves.Canvas()->Brush()->SetColor(clBlue);
  halves.Canvas()->FillRect({8, 0, 16, 16});
  TBitmap half;  // grey at half cover
  half.SetPixelFormat(pf32bit);
  half.SetSize(16, 16);
  zqCore::SetBitmapPixels(half.Handle(), TRGBColors(16 * 16, 0x80808080u), true);
  for (bool alpha : {true, false}) {
    SCOPED_TRACE(alpha);
    TcxImageList list(16, 16);
    list.SetAlphaBlending(alpha);
    ASSERT_EQ(list.Add(&halves, nullptr), 0);
    ASSERT_EQ(list.AddMasked(KeyedSquare().get(), clFuchsia), 1);
    ASSERT_EQ(list.Add(&half, nullptr), 2);
    auto draw = [&](Integer AIndex, bool AEnabled = true, Integer ASize = 32) {
      TcxBitmap32 target(32, 32);
      target.cxCanvas()->FillRect(target.ClientRect(), TColor(RGB(0, 128, 0)));
      list.Draw(target.Canvas(), {0, 0, ASize, ASize}, AIndex, true, false, AEnabled);
      TRGBColors px;
      zqCore::ReadBitmapPixels(target.Handle(), px, true);
      for (Cardinal& p : px) p &= 0xFFFFFF;
      return px;
    };
    TRGBColors px = draw(0);
    EXPECT_EQ(px[16 * 32 + 2], 0xFF0000u);
    EXPECT_EQ(px[31 * 32 + 14], 0xFF0000u);  // the image's bottom-left colour, as large
    EXPECT_EQ(px[16 * 32 + 20], 0x0000FFu);
    px = draw(1);
    EXPECT_EQ(px[2 * 32 + 2], 0x008000u);
    EXPECT_EQ(px[16 * 32 + 16], 0x0000FFu);
    const Cardinal unstretched = draw(2, true, 16)[8 * 32 + 8];
    EXPECT_NE(unstretched, 0x008000u);
    px = draw(2);
    for (int shift = 0; shift < 24; shift += 8)
      EXPECT_NEAR(int((px[16 * 32 + 16] >> shift) & 0xFF), int((unstretched >> shift) & 0xFF), 2) << shift;
    px = draw(0, false);  // disabled: grey, and the image is still there
    const Cardinal grey = px[16 * 32 + 2];
    EXPECT_NE(grey, 0x008000u);
    EXPECT_EQ((grey >> 16) & 0xFF, (grey >> 8) & 0xFF);
  }
}

// A cancel without an update leaves the lock at none: a later update still
// reports its changes once.
TEST(cxImageList, AnUnbalancedCancelLeavesUpdatesWorking) {
  TcxImageList list(16, 16);
  list.CancelUpdate();
  int changes = 0;
  list.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  list.BeginUpdate();
  list.Add(Strip(1).get(), nullptr);
  list.Add(Strip(1).get(), nullptr);
  EXPECT_EQ(changes, 0);
  list.EndUpdate();
  EXPECT_EQ(changes, 1);
}

// A stored image the platform refuses when the list is made again from its
// stored images (one narrower than the list, as a stream may hold) is
// dropped, so that every later image keeps its index on both sides.
TEST(cxImageList, AnImageRefusedOnARebuildIsDropped) {
  TcxImageList list(16, 16);
  list.BeginUpdate();
  list.ImageInfos()->Add(Strip(1, 8).get(), nullptr, clNone);
  list.ImageInfos()->Add(Strip(2).get(), nullptr, clNone);
  list.ImageInfos()->Add(Strip(1, 8).get(), nullptr, clNone);
  list.EndUpdate();
  ASSERT_EQ(list.Count(), 2);
  ASSERT_EQ(list.ImageInfos()->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(StoredPixel(list, i), Shade(i)) << i;
    EXPECT_EQ(PlatformPixel(list, i), Shade(i)) << i;
  }
}

// Copies from another library list take its stored images of the range
// asked, alpha and mask colour kept; a negative start is the first image, an
// end beyond the list or negative the last.
TEST(cxImageList, CopiedImagesKeepTheirStoredData) {
  TcxImageList source(16, 16);
  auto strip = Strip(2);
  TRGBColors px;
  zqCore::ReadBitmapPixels(strip->Handle(), px, true);
  px[0] = 0x80402010;  // some alpha
  zqCore::SetBitmapPixels(strip->Handle(), px, true);
  source.Add(strip.get(), nullptr);
  source.AddMasked(KeyedSquare().get(), clFuchsia);
  struct TCase {
    Integer Start, End;
    int Expected[3];  // source indexes, -1 for none
  } cases[] = {{-5, 0, {0, -1, -1}}, {1, 99, {1, 2, -1}}, {0, -1, {0, 1, 2}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Start);
    TcxImageList copy(16, 16);
    copy.CopyImages(&source, c.Start, c.End);
    const int count = int(std::count_if(std::begin(c.Expected), std::end(c.Expected), [](int e) { return e >= 0; }));
    ASSERT_EQ(copy.Count(), count);
    ASSERT_EQ(copy.ImageInfos()->Count(), count);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(StoredPixel(copy, i), StoredPixel(source, c.Expected[i])) << i;
      EXPECT_EQ(copy.ImageInfos()->Items(i)->MaskColor(), source.ImageInfos()->Items(c.Expected[i])->MaskColor());
    }
  }
  TcxImageList one(16, 16);
  one.Add(Strip(1).get(), nullptr);
  EXPECT_EQ(one.AddImage(&source, 2), 1);
  EXPECT_EQ(one.ImageInfos()->Items(1)->MaskColor(), clFuchsia);
  EXPECT_EQ(one.AddImage(&source, 3), -1);
  EXPECT_EQ(one.AddImage(nullptr, 0), -1);
  EXPECT_EQ(TcxImageList::GetPixelFormat(one.Handle()), 32);
  TcxImageList empty(16, 16);
  EXPECT_EQ(TcxImageList::GetPixelFormat(empty.Handle()), 0);
  EXPECT_EQ(TcxImageList::GetPixelFormat(nullptr), 0);
}

// Read into a list that holds as many images already, the images read are
// what the platform list draws, not the ones it held.
TEST(cxImageList, ImagesReadOverAsManyOthersReplaceThem) {
  TcxImageList list(nullptr);
  list.SetName(u"Images");
  list.Add(Strip(3).get(), nullptr);
  list.Move(0, 2);
  const std::string bytes = Written(list);
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), Integer(bytes.size()));
  s.SetPosition(0);
  TcxImageList back(nullptr);
  back.Add(Strip(3).get(), nullptr);
  ReadComponentFromStream(&s, &back);
  ASSERT_EQ(back.Count(), 3);
  ASSERT_EQ(back.ImageInfos()->Count(), 3);
  const int order[] = {1, 2, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(StoredPixel(back, i), Shade(order[i])) << i;
    EXPECT_EQ(PlatformPixel(back, i), Shade(order[i])) << i;
  }
}

// Inside an update after a new depth, the list's users (a copy to another
// list, a toolbar drawing its glyph, a form being saved) still count, draw
// and write the images it holds.
TEST(cxImageList, UsersOfAListInAnUpdateSeeItsImages) {
  struct TCase {
    const char* Name;
    std::function<void(TcxImageList&)> Use;
  } cases[] = {
      {"count", [](TcxImageList& l) { EXPECT_EQ(static_cast<TCustomImageList&>(l).Count(), 3); }},
      {"add image",
       [](TcxImageList& l) {
         TcxImageList other(16, 16);
         EXPECT_EQ(other.AddImage(&l, 1), 0);
         EXPECT_EQ(StoredPixel(other, 0), Shade(1));
       }},
      {"glyph",
       [](TcxImageList& l) {
         TcxBitmap32 target(16, 16);
         cxGraphics::DrawGlyphImage(target.Canvas()->Handle(), {0, 0, 16, 16}, {0, 0, 16, 16}, true, clNone, nullptr,
                                    false, idmNormal, 1, &l, nullptr);
         TRGBColors px;
         zqCore::ReadBitmapPixels(target.Handle(), px, true);
         EXPECT_EQ(px[8 * 16 + 8] & 0xFFFFFF, Shade(1) & 0xFFFFFF);
       }},
      {"write",
       [](TcxImageList& l) {
         const std::string bytes = Written(l);
         TMemoryStream s;
         s.WriteBuffer(bytes.data(), Integer(bytes.size()));
         s.SetPosition(0);
         TcxImageList back(nullptr);
         ReadComponentFromStream(&s, &back);
         EXPECT_EQ(back.Count(), 3);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxImageList list(nullptr);
    list.SetName(u"Images");
    list.Add(Strip(3).get(), nullptr);
    list.BeginUpdate();
    list.SetColorDepth(cd24Bit);
    c.Use(list);
    list.EndUpdate();
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.ImageInfos()->Count(), 3);
  }
}

// Read from a platform list: -1 is the whole strip, an index its image, any
// other negative index nothing; a list without masks gives a cleared mask.
TEST(cxImageList, PlatformListsReadAsStripImageOrNothing) {
  TImageList list(16, 16);
  list.SetMasked(false);
  list.Add(Strip(3).get(), nullptr);
  struct TCase {
    int Index, Width;
    Cardinal Pixel;
  } cases[] = {{-1, 48, Shade(0)}, {1, 16, Shade(1)}, {-2, 5, 0}, {3, 5, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Index);
    TBitmap image, mask;
    image.SetSize(5, 5);
    mask.SetSize(5, 5);
    TcxImageList::GetImageInfo(list.Handle(), c.Index, &image, &mask);
    EXPECT_EQ(image.Width(), c.Width);
    EXPECT_EQ(mask.Width(), c.Width);
    if (c.Pixel == 0) continue;
    TRGBColors px, mpx;
    zqCore::ReadBitmapPixels(image.Handle(), px, true);
    zqCore::ReadBitmapPixels(mask.Handle(), mpx, true);
    EXPECT_EQ(px[0] & 0xFFFFFF, c.Pixel & 0xFFFFFF);
    EXPECT_EQ(px.back() & 0xFFFFFF, (c.Index < 0 ? Shade(2) : c.Pixel) & 0xFFFFFF);
    EXPECT_TRUE(std::all_of(mpx.begin(), mpx.end(), [](Cardinal p) { return (p & 0xFFFFFF) == 0; }));
  }
}
