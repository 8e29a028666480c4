/*
 * Drives drag images, size frames and drag-aware lists through a headless platform driver, then
 * checks window regions, hit tests, cursors and pixels. The fixture starts the control units and
 * shows a form; small control subclasses placed on it log presses, drags and drops, or paint a
 * known picture. Input goes in through the driver and usually takes effect when the application's
 * messages are processed, so expectations come after that call. A drag in progress is global state
 * shared by the source, the target and the driver, and a test that starts one ends it before the
 * form is deleted.
 */
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/Clock.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/ImgList.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinGdi.h"
#include "platform/WinImage.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/controlbase/cxControlsDragImages.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"

namespace {

class TClickLog : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  // Counts button presses rather than completed clicks, since MouseDown raises it.
  int Clicks = 0;

 protected:
  void MouseDown(TMouseButton, TShiftState, Integer, Integer) override { ++Clicks; }
  void Paint() override {
    Canvas()->Brush()->SetColor(clWindow);
    Canvas()->FillRect(ClientRect());
  }
};

class TTestListBox : public TcxCustomizeListBox {
 public:
  using TcxCustomizeListBox::TcxCustomizeListBox;
  // Item index at the moment a drag began. It is taken before the inherited call, so nothing done
  // there can alter what is logged.
  std::vector<Integer> Drags;

 protected:
  void BeginDragItem() override {
    Drags.push_back(ItemIndex());
    TcxCustomizeListBox::BeginDragItem();
  }
};

// A library control whose drag shows a picture of its own.
class TDragSource : public TcxControl {
 public:
  // Automatic mode lets a plain mouse press begin the drag, which StartAutomaticDrag relies on.
  explicit TDragSource(TComponent* AOwner) : TcxControl(AOwner) { SetDragMode(dmAutomatic); }
  // Turns StartDrag's answer to false, so one control can play both the refusing and the willing
  // source.
  bool Refuses = false;

 protected:
  bool HasDragImages() override { return true; }
  TSize GetDragImagesSize() override { return {64, 20}; }
  void DrawDragImage(TcxCanvas* ACanvas, const TRect& R) override {
    // the corner's colour is the transparent one: a frame of it stays see-through
    ACanvas->FillRect(R, clFuchsia);
    // Inset by one pixel, navy covers x 1 to 62 and y 1 to 18 of the 64x20 picture. The pixel
    // tests probe offset (2, 15), which is inside the navy and left of the text that begins at x
    // 4.
    ACanvas->FillRect(Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1), clNavy);
    ACanvas->Font()->SetColor(clWhite);
    ACanvas->Brush()->SetStyle(bsClear);
    TRect text = R;
    ACanvas->Canvas()->TextRect(text, 4, 3, u"Item");
  }
  bool StartDrag(TDragObject*) override { return !Refuses; }
  void Paint() override { Canvas()->FillRect(ClientRect(), clWindow); }
};

// Accepts every drop and shows drag images over itself.
class TDropTarget : public TcxControl {
 public:
  explicit TDropTarget(TComponent* AOwner) : TcxControl(AOwner) {
    SetControlStyle(ControlStyle() + csDisplayDragImage);
    SetOnDragOver([](TObject*, TObject*, Integer, Integer, TDragState, bool& Accept) { Accept = true; });
    SetOnDragDrop([this](TObject*, TObject* Source, Integer X, Integer Y) { Drops.push_back({X, Y}); });
  }
  // Drop points in the target's client coordinates, in order of arrival.
  std::vector<TPoint> Drops;

 protected:
  void Paint() override { Canvas()->FillRect(ClientRect(), clWhite); }
};

class cxDragImagesTest : public testing::Test {
 protected:
  void SetUp() override {
    Drv = qvTest::StartControlUnits();
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 320, 220);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    // A handler may refer to a test's locals, so it goes before anything else is torn down. The
    // form follows while the control units are still running, and takes the controls it owns with
    // it.
    Drv->SetIdleHandler(nullptr);
    delete Form;
    qvTest::StopControlUnits();
  }
  // An automatic drag: the press waits in the drag-start loop until the mouse leaves the square.
  void StartAutomaticDrag(TControl* ASource) {
    const TPoint down = ASource->ClientToScreen({30, 30});
    Drv->MoveMouse(down.X, down.Y);
    Drv->PressButton();
    bool moved = false;
    // The handler runs when the drag-start loop has no input left. It supplies the move once and
    // answers true, then answers false because it has nothing more to give. Without it the loop
    // inside ProcessMessages would wait for a move that the code after it could never send.
    Drv->SetIdleHandler([&] {
      if (moved) return false;
      moved = true;
      // Ten pixels down leaves the drag-start square but stays on an 80-pixel-high source: client
      // (30, 30) becomes (30, 40).
      Drv->MoveMouse(down.X, down.Y + 10);
      return true;
    });
    Application->ProcessMessages();
    // The handler captures this function's locals by reference and must not outlive them.
    Drv->SetIdleHandler(nullptr);
  }
  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
};

// The C++ name of an object's class, to hold ClassName against.
std::string CxxClassName(const TObject& AObject) {
  int status = 0;
  // typeid on a reference to a polymorphic object gives its dynamic type. The demangled text is
  // allocated with malloc, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(AObject).name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 ? name.get() : typeid(AObject).name();
}

// Each window class answers its own name, and so names its window class: a
// popup that called itself "TForm" passed for a message dialog with the skinning.
TEST_F(cxDragImagesTest, PopupsAndDragImagesAnswerTheirOwnClassNames) {
  struct TCase {
    std::unique_ptr<TcxPopupWindow> Window;
    const char* Parent;
  };
  TCase cases[] = {{std::make_unique<TcxPopupWindow>(), "TForm"},
                   {std::make_unique<TcxCustomDragImage>(), "TcxPopupWindow"},
                   {std::make_unique<TcxDragImage>(), "TcxCustomDragImage"},
                   {std::make_unique<TcxSizeFrame>(), "TcxCustomDragImage"}};
  for (TCase& c : cases) {
    const std::string name = CxxClassName(*c.Window);
    SCOPED_TRACE(name);
    EXPECT_EQ(name, StringToUTF8(c.Window->ClassName()));
    EXPECT_EQ(c.Parent, StringToUTF8(c.Window->ClassParent()->ClassName()));
    char16_t windowClass[64] = {};
    GetClassName(c.Window->Handle(), windowClass, 64);
    EXPECT_EQ(name, StringToUTF8(windowClass));
  }
}

TEST_F(cxDragImagesTest, ASizeFrameIsHollowOnlyWhenLargerThanTwiceItsWidth) {
  TcxSizeFrame frame(3);
  frame.HandleNeeded();
  struct TCase {
    TRect Bounds;
    std::vector<std::pair<TPoint, bool>> Points;
  };
  // Points are relative to the frame's corner, and right and bottom edges are exclusive. At width
  // 3 a 20x20 frame covers 0 to 2 and 17 to 19 on both axes, leaving 3 to 16 open. One side of 6
  // or less is enough to keep the shape solid.
  const TCase cases[] = {
      {Rect(100, 100, 105, 105), {{{0, 0}, true}, {{2, 2}, true}, {{4, 4}, true}, {{5, 5}, false}}},
      {Rect(100, 100, 106, 120), {{{3, 10}, true}}},  // 6 wide is not wider than 6: solid
      {Rect(100, 100, 120, 120),
       {{{0, 0}, true},
        {{2, 10}, true},
        {{3, 10}, false},
        {{10, 10}, false},
        {{16, 10}, false},
        {{17, 10}, true},
        {{10, 2}, true},
        {{10, 17}, true},
        {{19, 19}, true}}},
  };
  for (const TCase& c : cases) {
    frame.DrawSizeFrame(c.Bounds);
    EXPECT_EQ(frame.BoundsRect(), c.Bounds);
    for (const auto& [p, inside] : c.Points)
      EXPECT_EQ(frame.Region()->PtInRegion(p), inside)
          << c.Bounds.Width() << "x" << c.Bounds.Height() << " at " << p.X << "," << p.Y;
  }
  // the window takes the hollow shape
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into a region that must already exist, and returns ERROR when the window
  // has none. The copy belongs to the test, which deletes it.
  ASSERT_NE(GetWindowRgn(frame.Handle(), rgn), ERROR);
  EXPECT_TRUE(PtInRegion(rgn, 1, 1));
  EXPECT_FALSE(PtInRegion(rgn, 10, 10));
  DeleteObject(rgn);

  frame.SetFillSelection(true);
  // Same bounds as the last hollow frame, so the region has to be rebuilt for the changed fill
  // even though the size did not change.
  frame.DrawSizeFrame(Rect(100, 100, 120, 120));
  EXPECT_TRUE(frame.Region()->PtInRegion(10, 10));
}

TEST_F(cxDragImagesTest, ADragImageFollowsItsHotSpotAndLetsClicksThrough) {
  auto* below = new TClickLog(Form);
  below->SetParent(Form);
  below->SetBounds(10, 10, 200, 100);
  Application->ProcessMessages();

  TcxDragImage image;
  EXPECT_TRUE(image.AlphaBlend());
  EXPECT_EQ(image.AlphaBlendValue(), 180);
  // The offset is the hot spot less the rectangle's corner: 30 - 20 and 40 - 30 give (10, 10). The
  // picture takes the rectangle's size, 100 - 20 by 54 - 30, or 80x24.
  image.Init(Rect(20, 30, 100, 54), {30, 40});
  EXPECT_EQ(image.PositionOffset(), (TPoint{10, 10}));
  EXPECT_EQ(image.Image()->Width(), 80);
  EXPECT_EQ(image.Image()->Height(), 24);
  image.Canvas()->FillRect(image.Image()->ClientRect(), clHighlight);
  image.Canvas()->FrameRect(image.Image()->ClientRect(), clBlack);
  const TPoint at = below->ClientToScreen({60, 40});
  image.MoveTo(at);
  EXPECT_EQ(image.BoundsRect().TopLeft(), (TPoint{at.X - 10, at.Y - 10}));
  image.Show();
  EXPECT_TRUE(image.Visible());
  // HTTRANSPARENT makes the system look for a window of the same thread underneath, which is how
  // the click below reaches the control although the image covers that point.
  EXPECT_EQ(SendMessage(image.Handle(), WM_NCHITTEST, 0, MAKELPARAM(at.X, at.Y)), HTTRANSPARENT);
  Drv->Click(at.X, at.Y);
  Application->ProcessMessages();
  EXPECT_EQ(below->Clicks, 1);
  EXPECT_TRUE(Drv->SaveToPng(image.Handle(), "drag_image_window.png"));
  image.Hide();
  EXPECT_FALSE(image.Visible());
}

TEST_F(cxDragImagesTest, TheCustomizeListBoxHoldsItsSelectionWhileACandidateWaits) {
  TObject one, three;
  auto* list = new TTestListBox(Form);
  list->SetParent(Form);
  list->SetBounds(10, 10, 150, 120);
  list->Items()->AddObject(u"One", &one);
  list->Items()->AddObject(u"Two", nullptr);
  list->Items()->AddObject(u"Three", &three);
  Application->ProcessMessages();
  // Screen point at an item's mid-height, 20 pixels in from its left edge, with an optional
  // sideways shift.
  auto itemPoint = [list](Integer AIndex, Integer ADX = 0) {
    const TRect r = list->ItemRect(AIndex);
    return list->ClientToScreen({r.Left + 20 + ADX, (r.Top + r.Bottom) / 2});
  };
  int clicks = 0;
  list->SetOnClick([&clicks](TObject*) { ++clicks; });

  TPoint p = itemPoint(0);
  Drv->MoveMouse(p.X, p.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(list->DragAndDropItemIndex(), 0);
  EXPECT_EQ(list->ItemIndex(), 0);
  p = itemPoint(0, 2);  // inside the threshold
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(list->DragAndDropItemIndex(), 0);
  p = itemPoint(2);  // over another item: the drag starts from the candidate
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(list->Drags, (std::vector<Integer>{0}));
  // The selection stays on the pressed item although the mouse is now over item 2. Starting the
  // drag also uses up the candidate, so its index returns to -1.
  EXPECT_EQ(list->ItemIndex(), 0);
  EXPECT_EQ(list->DragAndDropItemIndex(), -1);
  Drv->ReleaseButton();
  Application->ProcessMessages();

  p = itemPoint(1);  // an item without an object is no candidate
  Drv->Click(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(list->DragAndDropItemIndex(), -1);
  EXPECT_EQ(list->ItemObject(), nullptr);

  // A press at the last item's foot, then a step into the empty space below
  // inside the threshold: still no drag.
  const TRect last = list->ItemRect(2);
  // Bottom is exclusive, so Bottom - 1 is the item's last row, and the two-pixel step lands at
  // Bottom + 1, past the last item.
  p = list->ClientToScreen({last.Left + 20, last.Bottom - 1});
  Drv->MoveMouse(p.X, p.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  ASSERT_EQ(list->DragAndDropItemIndex(), 2);
  Drv->MoveMouse(p.X, p.Y + 2);
  Application->ProcessMessages();
  EXPECT_EQ(list->DragAndDropItemIndex(), 2);
  EXPECT_EQ(list->Drags, (std::vector<Integer>{0}));
  Drv->ReleaseButton();
  Application->ProcessMessages();
  // Clears the selection so that the first SetItemObject below makes a real change. The second
  // call names the object already selected and must not raise another click.
  list->SetItemIndex(-1);

  clicks = 0;
  list->SetItemObject(&three);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(list->ItemObject(), &three);
  list->SetItemObject(&three);
  EXPECT_EQ(clicks, 1);
}

// The picture the platform lays over the form's pixels at a screen point.
uint32_t ScreenPixel(THeadlessDriver* ADriver, HWND ATopLevel, const TPoint& P) {
  // The point must lie within the top-level window's surface, as the index is not range-checked.
  const THeadlessDriver::TSurface* s = ADriver->SurfaceOf(ATopLevel);
  const TPoint at{P.X - s->Rect.Left, P.Y - s->Rect.Top};
  // Rows are stored one after another from the top. The mask drops the high byte and leaves red,
  // green, blue from high to low, so navy reads 0x000080.
  return s->Pixels[size_t(at.Y) * size_t(s->Rect.Width()) + size_t(at.X)] & 0xFFFFFF;
}

TEST_F(cxDragImagesTest, AFrameworkDragShowsTheControlsImageAndTheCopyCursorWithCtrl) {
  auto* source = new TDragSource(Form);
  source->SetParent(Form);
  source->SetBounds(10, 10, 120, 80);
  auto* target = new TDropTarget(Form);
  target->SetParent(Form);
  target->SetBounds(150, 10, 150, 160);
  Application->ProcessMessages();

  // Ctrl goes down before the drag starts, so the copy cursor can be expected at the first move
  // over the target.
  Drv->KeyDown(VK_CONTROL);
  StartAutomaticDrag(source);
  ASSERT_EQ(DragControl(), source);
  EXPECT_EQ(Drv->Cursor(), Screen->Cursors(crNoDrop));  // over itself, which refuses

  const TPoint over = target->ClientToScreen({40, 60});
  Drv->MoveMouse(over.X, over.Y);
  Application->ProcessMessages();
  EXPECT_EQ(Drv->Cursor(), Screen->Cursors(crcxDragCopy));
  EXPECT_EQ(cxControls::DragObject, source);
  ASSERT_NE(cxControls::DraggedImages(), nullptr);
  // the image hangs at the cursor by its top-left corner
  EXPECT_EQ(ScreenPixel(Drv, Form->Handle(), {over.X + 2, over.Y + 15}), 0x000080u);  // navy
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "drag_image_in_flight.png"));

  Drv->KeyUp(VK_CONTROL);
  const TPoint next = target->ClientToScreen({70, 100});
  Drv->MoveMouse(next.X, next.Y);
  Application->ProcessMessages();
  EXPECT_EQ(Drv->Cursor(), Screen->Cursors(crDrag));
  // The image moved by (30, 40) and is 20 pixels high, so its new top is already below the old
  // probe point.
  EXPECT_NE(ScreenPixel(Drv, Form->Handle(), {over.X + 2, over.Y + 15}), 0x000080u);  // it followed the mouse
  EXPECT_EQ(ScreenPixel(Drv, Form->Handle(), {next.X + 2, next.Y + 15}), 0x000080u);

  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(DragControl(), nullptr);
  EXPECT_EQ(target->Drops, (std::vector<TPoint>{{70, 100}}));
  EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
  // White is the target's own background, so the pixels under the image have been restored.
  EXPECT_EQ(ScreenPixel(Drv, Form->Handle(), {next.X + 2, next.Y + 15}), 0xFFFFFFu);  // gone at the drop
}

TEST_F(cxDragImagesTest, AControlWithDragImagesShowsThemOverItself) {
  auto* source = new TDragSource(Form);
  source->SetParent(Form);
  source->SetBounds(10, 10, 120, 80);
  auto* plain = new TcxControl(Form);
  plain->SetParent(Form);
  Application->ProcessMessages();
  ASSERT_TRUE(source->HandleAllocated());
  EXPECT_TRUE(source->ControlStyle().Contains(csDisplayDragImage));
  EXPECT_FALSE(plain->ControlStyle().Contains(csDisplayDragImage));

  StartAutomaticDrag(source);
  ASSERT_EQ(DragControl(), source);
  // A point on the source itself: here the source is also the control under the mouse, and the
  // image must still show.
  const TPoint inside = source->ClientToScreen({20, 40});
  Drv->MoveMouse(inside.X, inside.Y);
  Application->ProcessMessages();
  EXPECT_EQ(ScreenPixel(Drv, Form->Handle(), {inside.X + 2, inside.Y + 15}), 0x000080u);  // navy
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(DragControl(), nullptr);

  // a style taken away stays away when the window is made anew
  source->SetControlStyle(source->ControlStyle() - csDisplayDragImage);
  source->RecreateWnd();
  // Makes sure the new window exists before the style is read, since its creation is the step that
  // could bring the style back.
  source->HandleNeeded();
  EXPECT_FALSE(source->ControlStyle().Contains(csDisplayDragImage));
}

TEST_F(cxDragImagesTest, ADragTheControlRefusesNeverStarts) {
  auto* source = new TDragSource(Form);
  source->SetParent(Form);
  source->SetBounds(10, 10, 120, 80);
  source->Refuses = true;
  // Passing true starts the drag at once, with no mouse press or movement needed.
  source->BeginDrag(true);
  EXPECT_EQ(DragControl(), nullptr);
  source->Refuses = false;
  source->BeginDrag(true);
  EXPECT_EQ(DragControl(), source);
  // Ends the accepted drag so that the global drag state does not still point at the source when
  // the form is deleted.
  CancelDrag();
}

}  // namespace
