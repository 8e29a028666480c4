/*
 * Fills image lists with small strips of plain colour, draws or extracts the images and compares
 * single pixels, counts and returned indices. Masked images must let the background through where
 * the key colour was. Other tests count the notifications that changes send to a registered link
 * and to the list's own event, and check which sizes are accepted. The last ones send a list
 * through a stream and check that dragging needs an image.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Streams.h"
#include "framework/ImgList.h"
#include "platform/WinImage.h"

namespace {

std::unique_ptr<TBitmap> Strip(std::initializer_list<TColor> colors, Integer size = 4) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(size * Integer(colors.size()), size);
  Integer i = 0;
  // Puts one square per colour side by side. Two colours at size 4 give an 8 x 4 bitmap with the
  // second colour in columns 4 to 7.
  for (TColor c : colors) {
    b->Canvas()->Brush()->SetColor(c);
    b->Canvas()->FillRect(Bounds(i++ * size, 0, size, size));
  }
  return b;
}

std::unique_ptr<TBitmap> Background(TColor c, Integer w = 4, Integer h = 4) {
  auto b = Strip({c}, w);
  // The strip comes out w x w, so the height is set afterwards; with the default 4 x 4 nothing
  // changes.
  b->SetSize(w, h);
  return b;
}

}  // namespace

TEST(ImageList, AddCutsStripsAndMaskedImagesDrawThroughTheirMask) {
  TImageList list(4, 4);
  auto strip = Strip({clRed, clBlue});
  // Add returns the index of the first new image. The 8-pixel strip is cut into two images of 4,
  // so the next one added gets index 2.
  EXPECT_EQ(list.Add(strip.get(), nullptr), 0);
  EXPECT_EQ(list.Count(), 2);
  auto glyph = Strip({clFuchsia});
  glyph->Canvas()->SetPixels(1, 1, clGreen);
  EXPECT_EQ(list.AddMasked(glyph.get(), clFuchsia), 2);
  // clDefault: the glyph's own transparent colour (its bottom-left pixel).
  EXPECT_EQ(list.AddMasked(glyph.get(), clDefault), 3);

  auto dest = Background(clYellow);
  list.Draw(dest->Canvas(), 0, 0, 1);
  EXPECT_EQ(dest->Canvas()->Pixels(0, 0), clBlue);
  for (Integer index : {2, 3}) {
    auto d = Background(clYellow);
    list.Draw(d->Canvas(), 0, 0, index);
    EXPECT_EQ(d->Canvas()->Pixels(0, 0), clYellow) << index;
    EXPECT_EQ(d->Canvas()->Pixels(1, 1), clGreen) << index;
  }
  // Disabled: grey, still through the mask.
  auto d = Background(clYellow);
  list.Draw(d->Canvas(), 0, 0, 2, false);
  const TColor grey = d->Canvas()->Pixels(1, 1);
  // The source pixel is green with unequal channels, so equal ones show that the disabled drawing
  // really turned it grey.
  EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
  EXPECT_EQ(grey & 0xFF, (grey >> 16) & 0xFF);
  EXPECT_EQ(d->Canvas()->Pixels(0, 0), clYellow);
  // Outside the list: nothing drawn, nothing raised.
  list.Draw(d->Canvas(), 0, 0, 9);
  list.Draw(d->Canvas(), 0, 0, -1);
  EXPECT_EQ(d->Canvas()->Pixels(0, 0), clYellow);

  TBitmap out;
  EXPECT_TRUE(list.GetBitmap(0, &out));
  EXPECT_EQ(out.Width(), 4);
  EXPECT_EQ(out.Canvas()->Pixels(3, 3), clRed);
  // The list holds images 0 to 3, so index 4 is just past the end.
  EXPECT_FALSE(list.GetBitmap(4, &out));
  TIcon icon;
  list.GetIcon(2, &icon);
  EXPECT_EQ(list.AddIcon(&icon), 4);
}

TEST(ImageList, ChangeLinksHearEachChangeOnceAndUpdatesBatchThem) {
  TImageList list(4, 4);
  TChangeLink link;
  int heard = 0, events = 0;
  link.OnChange = TNotifyEvent([&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    ++heard;
  });
  list.RegisterChanges(&link);
  list.OnChange = TNotifyEvent([&](TObject*) { ++events; });
  auto strip = Strip({clRed, clBlue});
  list.Add(strip.get(), nullptr);
  list.SetBkColor(clWhite);
  // Setting the same colour again is no change. The three notifications counted below come from
  // Add, the first SetBkColor and Delete(0).
  list.SetBkColor(clWhite);
  list.Delete(0);
  list.Delete(7);  // outside: no change
  list.Delete(-2);
  EXPECT_EQ(heard, 3);
  EXPECT_EQ(events, 3);
  list.Add(strip.get(), nullptr);
  // Only -1 means the whole list; -2 above was ignored like any other index outside it.
  list.Delete(-1);  // every image
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(heard, 5);
  EXPECT_EQ(events, 5);
  list.BeginUpdate();
  list.Add(strip.get(), nullptr);
  // Adding and clearing inside the update stay silent, and EndUpdate sends one notification for
  // both.
  list.Clear();
  EXPECT_EQ(heard, 5);
  list.EndUpdate();
  EXPECT_EQ(heard, 6);
  list.UnRegisterChanges(&link);
  list.SetSize(8, 8);
  EXPECT_EQ(heard, 6);
  // The resize still reaches the list's own event, so that count moves to 7 while the unregistered
  // link stays at 6.
  EXPECT_EQ(events, 7);
  // Taking the handle it holds keeps it alive and its images in place.
  TImageList other(4, 4);
  other.Add(strip.get(), nullptr);
  HIMAGELIST own = other.Handle();
  other.SetHandle(own);
  EXPECT_EQ(other.Handle(), own);
  EXPECT_EQ(ImageList_GetImageCount(own), 2);
}

TEST(ImageList, ResizingEmptiesTheListAndBackgroundColourFillsNormalDrawing) {
  TImageList list(4, 4);
  auto glyph = Strip({clFuchsia});
  list.AddMasked(glyph.get(), clFuchsia);
  list.SetBkColor(clNavy);
  auto d = Background(clYellow);
  list.Draw(d->Canvas(), 0, 0, 0);
  // With a background colour set, the masked-out pixel is painted navy instead of leaving the
  // yellow below it.
  EXPECT_EQ(d->Canvas()->Pixels(0, 0), clNavy);
  list.Draw(d->Canvas(), 0, 0, 0, dsTransparent, itImage);
  list.SetWidth(8);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Width(), 8);
  list.SetWidth(0);  // ignored
  EXPECT_EQ(list.Width(), 8);
  // Beyond what the platform list holds: refused, with or without a handle,
  // so that the size answered is the one the images have.
  list.SetWidth(4097);
  int cx = 0, cy = 0;
  // Asks the platform list itself, since the wrapper's Width alone would not show that the two
  // disagree.
  ImageList_GetIconSize(list.Handle(), &cx, &cy);
  EXPECT_EQ(list.Width(), 8);
  EXPECT_EQ(cx, 8);
  TImageList fresh(4, 4);
  fresh.SetSize(5000, 5000);
  EXPECT_EQ(fresh.Width(), 4);
  EXPECT_NE(fresh.Handle(), nullptr);
}

TEST(ImageList, ImagesRoundTripThroughFormResourceData) {
  TImageList list(4, 4);
  auto strip = Strip({clRed, clBlue, clLime});
  list.Add(strip.get(), nullptr);
  TMemoryStream s;
  list.WriteData(&s);
  s.SetPosition(0);
  // Created without a size: the 4 x 4 and the three images must come from the data.
  TImageList back(nullptr);
  back.ReadData(&s);
  EXPECT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Width(), 4);
  TBitmap out;
  back.GetBitmap(2, &out);
  EXPECT_EQ(out.Canvas()->Pixels(0, 0), clLime);
  TImageList copy(nullptr);
  copy.Assign(&back);
  EXPECT_EQ(copy.Count(), 3);
  copy.AddImages(&list);
  EXPECT_EQ(copy.Count(), 6);

  TBytesStream junk("not an image list", 17);
  EXPECT_THROW(back.ReadData(&junk), EReadError);
  // A failed read leaves the images that were there before.
  EXPECT_EQ(back.Count(), 3);
}

TEST(ImageList, DragImageNeedsAnImage) {
  TDragImageList drag(4, 4);
  // With an empty list there is no image 0, so both setting the drag image and starting a drag
  // report false.
  EXPECT_FALSE(drag.SetDragImage(0, 1, 1));
  EXPECT_FALSE(drag.BeginDrag(nullptr, 0, 0));
  auto strip = Strip({clRed});
  drag.Add(strip.get(), nullptr);
  EXPECT_TRUE(drag.SetDragImage(0, 2, 3));
  EXPECT_EQ(drag.GetHotSpot(), Point(2, 3));
  EXPECT_FALSE(drag.Dragging());
  // No drag was started, so there is nothing to end and the answer is false.
  EXPECT_FALSE(drag.EndDrag());
}
