/*
 * Sends a whole component tree through the form resource format and back. One root is filled with
 * a font, a picture, a menu, an action and a timer, then written to a memory stream. The bytes are
 * first turned into text to check how properties are named, then read into a second, empty root
 * whose components are looked up by name. The root class takes part through its two tables, which
 * let the streaming code reach its properties and its event method.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Filer.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "framework/ActnList.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "framework/Menus.h"

namespace {

// A root as form resources describe one: a font and a picture of its own,
// and components owned by it.
class TStreamRoot : public TComponent {
  QV_CLASS(TStreamRoot, TComponent)
 public:
  explicit TStreamRoot(TComponent* AOwner) : TComponent(AOwner) {}
  TFont* Font() const { return FFont.get(); }
  // Assign copies the contents into the root's own font, so the caller keeps its object and FFont
  // keeps its address.
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  int Opened = 0;
  void OpenClick(TObject*) { ++Opened; }
  // Hands over only components without a parent. Menu items and listed actions are owned by the
  // root too, but are left to their parents; otherwise they would be written twice.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    for (Integer i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
  }

 private:
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
  std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
};

const TPropInfo RootProps[] = {
    QV_PROP_CLASS(TStreamRoot, Font, TFont),
    QV_PROP_CLASS(TStreamRoot, Picture, TPicture),
};
// An event is stored as a method name, so OpenClick must be listed here for its name to be written
// and found again.
const TMethodEntry RootMethods[] = {QV_METHOD(TStreamRoot, OpenClick)};

}  // namespace

QV_CLASS_IMPL_PUBLISHED_METHODS(TStreamRoot, TComponent, RootProps, RootMethods)

TEST(GraphicsStreaming, FormResourcesCarryFontsPicturesMenusActionsAndTimers) {
  TStreamRoot root(nullptr);
  root.SetName(u"Root1");
  root.Font()->SetName(u"Segoe UI");
  root.Font()->SetStyle({fsItalic});
  root.Font()->SetColor(clNavy);
  root.Picture()->Bitmap()->SetPixelFormat(pf24bit);
  root.Picture()->Bitmap()->SetSize(3, 2);
  // The last pixel of the 3 by 2 picture, read back later to show that the image data survived.
  root.Picture()->Bitmap()->Canvas()->SetPixels(2, 1, clRed);
  auto* menu = new TPopupMenu(&root);
  menu->SetName(u"Popup1");
  auto* file = new TMenuItem(&root);
  file->SetName(u"File1");
  file->SetCaption(u"&File");
  menu->Items()->Add(file);
  auto* open = new TMenuItem(&root);
  open->SetName(u"Open1");
  open->SetCaption(u"&Open");
  open->SetShortCut(ShortCut('O', {ssCtrl}));
  // Bound to an object and a method, not to a lambda as in other tests, because only a listed
  // method has a name to store.
  open->SetOnClick(TNotifyEvent(&root, &TStreamRoot::OpenClick));
  file->Add(open);
  auto* actions = new TActionList(&root);
  actions->SetName(u"Actions1");
  auto* act = new TAction(&root);
  act->SetName(u"Act1");
  act->SetCaption(u"Convert");
  act->SetActionList(actions);
  auto* timer = new TTimer(&root);
  timer->SetName(u"Timer1");
  timer->SetInterval(250);

  TMemoryStream s;
  WriteComponentToStream(&s, &root);
  // The length is passed explicitly, since binary data may contain zero bytes that would end a
  // plain C string early.
  const String text = ObjectBinaryToText(std::string(static_cast<const char*>(s.Memory()), size_t(s.Size())));
  // These are fragments, so the test does not depend on the order or indentation of the text.
  // 16463 is Ctrl, 16384, plus 79 for 'O'.
  for (const char16_t* expected : {u"Font.Name = 'Segoe UI'", u"Font.Style = [fsItalic]", u"Font.Color = clNavy",
                                   u"Picture.Data = {", u"object File1: TMenuItem", u"ShortCut = 16463",
                                   u"OnClick = OpenClick", u"object Act1: TAction", u"Interval = 250"})
    EXPECT_NE(text.find(expected), String::npos) << std::string(text.begin(), text.end());

  // Writing left the position at the end of the stream; without the rewind there would be nothing
  // to read.
  s.SetPosition(0);
  TStreamRoot back(nullptr);
  ReadComponentFromStream(&s, &back);
  EXPECT_EQ(back.Font()->Name(), u"Segoe UI");
  EXPECT_EQ(back.Font()->Style(), TFontStyles({fsItalic}));
  ASSERT_NE(back.Picture()->Graphic(), nullptr);
  EXPECT_EQ(back.Picture()->Bitmap()->Canvas()->Pixels(2, 1), clRed);
  // The cast is unchecked and relies on the name belonging to a popup menu. A missing component
  // stays null and stops at the assertion.
  auto* menuBack = static_cast<TPopupMenu*>(back.FindComponent(u"Popup1"));
  ASSERT_NE(menuBack, nullptr);
  ASSERT_EQ(menuBack->Items()->Count(), 1);
  TMenuItem* fileBack = menuBack->Items()->Items(0);
  EXPECT_EQ(fileBack->Name(), u"File1");
  ASSERT_EQ(fileBack->Count(), 1);
  // This clicks the item that was read, whose event must now point to the new root's method, hence
  // the count in back.
  EXPECT_TRUE(menuBack->IsShortCut(ShortCut('O', {ssCtrl})));
  EXPECT_EQ(back.Opened, 1);
  auto* actionsBack = static_cast<TActionList*>(back.FindComponent(u"Actions1"));
  ASSERT_NE(actionsBack, nullptr);
  ASSERT_EQ(actionsBack->ActionCount(), 1);
  EXPECT_EQ(static_cast<TAction*>(actionsBack->Actions(0))->Caption(), u"Convert");
  auto* timerBack = static_cast<TTimer*>(back.FindComponent(u"Timer1"));
  ASSERT_NE(timerBack, nullptr);
  EXPECT_EQ(timerBack->Interval(), 250u);
}
