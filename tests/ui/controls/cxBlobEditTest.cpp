/*
 * Drives real blob editors on a form through a scripted headless keyboard and mouse and checks
 * what they show, store and report. Most tests make an editor, set its kind, paint style and
 * value, then pump messages so that the view info is current when it is read. A popup runs its own
 * message loop inside the pump, so anything to be tested while it is open is passed in as steps
 * that an idle handler carries out one by one. The last step has to close the popup, otherwise the
 * loop has nothing to end it. Values seen in the open popup are often copied to locals and checked
 * after it has closed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Filer.h"
#include "core/StringList.h"
#include "core/Streams.h"
#include "framework/ImgList.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "ui/controls/cxBlobEdit.h"
#include "ui/controls/cxButtons.h"
#include "ui/controls/cxEditRepositoryItems.h"
#include "ui/foundation/zqGDIPlusClasses.h"

namespace {

class cxBlobEditTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&RegisterBlobUnits, 300); }
  // Static because its address is handed to StartForm as a plain function; registers the GDI+
  // classes before the blob editor.
  static void RegisterBlobUnits() {
    zqGDIPlusClasses::RegisterUnit();
    cxBlobEdit::RegisterUnit();
  }
  // The form owns the new editor, so a test needs no delete of its own. A second editor goes at Y
  // 40, clear of the first, which covers 10 to 31.
  TcxBlobEdit* NewBlob(TcxBlobEditKind AKind, Integer Y = 10) {
    auto* edit = new TcxBlobEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, Y, 150, 21);
    edit->Properties()->SetBlobEditKind(AKind);
    Application->ProcessMessages();
    return edit;
  }
  // Opens the popup with F4 and, while its loop runs, takes one step each
  // time the input so far is done.
  void WhileOpen(TcxBlobEdit* AEdit, std::vector<std::function<void()>> ASteps) {
    // F4 goes to the focused control, so the editor must have the focus before the key is sent.
    AEdit->SetFocus();
    Application->ProcessMessages();
    size_t next = 0;
    Drv->SetIdleHandler([&] {
      // False tells the driver that nothing was done. That is the answer before the popup opens,
      // after it has closed and once the steps have run out.
      if (next >= ASteps.size() || !AEdit->DroppedDown()) return false;
      // The index moves on before the step's body runs, so a step that pumps messages itself leads
      // to the following step and not to itself again.
      ASteps[next++]();
      return true;
    });
    Drv->PressKey(VK_F4);
    Application->ProcessMessages();
    // The handler refers to locals of this call, so it must be gone before the call returns.
    Drv->SetIdleHandler(nullptr);
    // Catches a popup that never opened or that closed too early: with four steps and a close
    // after the second, next stays at 2.
    EXPECT_EQ(ASteps.size(), next);
  }
  // The text is captured by value because the step runs long after the argument has gone.
  std::function<void()> Typed(const String& AText) {
    return [this, AText] { Drv->TypeText(AText); };
  }
  // Builds a step that holds the modifier down around the key, as in Ctrl+End; a modifier of 0
  // means the key alone.
  std::function<void()> Pressed(uint8_t AKey, uint8_t AModifier = 0) {
    return [this, AKey, AModifier] {
      if (AModifier) Drv->KeyDown(AModifier);
      Drv->PressKey(AKey);
      if (AModifier) Drv->KeyUp(AModifier);
    };
  }
};

TEST_F(cxBlobEditTest, DisplayTextsAndStateIconsByKindPaintStyleAndValue) {
  EXPECT_EQ(String(u"BlobEdit"),
            cxEdit::GetEditPropertiesRegistry()->GetDescriptionByClass(TcxBlobEditProperties::StaticClass()));
  TCustomImageList* icons = cxBlobEdit::StateIcons();
  ASSERT_NE(nullptr, icons);
  EXPECT_EQ(8, icons->Count());
  EXPECT_EQ(16, icons->Width());
  EXPECT_EQ(13, icons->Height());

  using S = TcxBlobPaintStyle;
  // The table points at these three values, so they must outlive it. Null and an empty string are
  // separate cases: both count as empty for a memo's icon.
  const Variant null = Variant::Null(), empty = Variant(String()), text = Variant(String(u"first\r\nsecond"));
  // In the rows below an icon index is even for an empty value and odd for a filled one: blob 0
  // and 1, memo 2 and 3, a filled picture 5, an empty OLE value 6. Shown and DisplayText are kept
  // apart because they differ: a null memo paints "(memo)" while its display text is empty.
  struct Case {
    TcxBlobEditKind Kind;
    S Style;
    const Variant* Value;
    const char16_t* Shown;  // what the closed editor shows as text
    Integer Icon;           // its state icon, -1 for text
    const char16_t* DisplayText;
  } cases[] = {
      {bekMemo, S::bpsDefault, &null, u"(memo)", -1, u""},
      {bekMemo, S::bpsDefault, &text, u"(MEMO)", -1, u"(MEMO)"},
      {bekMemo, S::bpsText, &text, u"first", -1, u"first"},
      {bekMemo, S::bpsText, &null, u"", -1, u""},
      {bekMemo, S::bpsIcon, &null, u"", 2, u""},
      {bekMemo, S::bpsIcon, &empty, u"", 2, u""},
      {bekMemo, S::bpsIcon, &text, u"", 3, u""},
      {bekPict, S::bpsDefault, &null, u"(picture)", -1, u""},
      {bekPict, S::bpsDefault, &text, u"(PICTURE)", -1, u"(PICTURE)"},
      {bekPict, S::bpsText, &text, u"", -1, u"(PICTURE)"},
      {bekPict, S::bpsIcon, &text, u"", 5, u"(PICTURE)"},
      {bekOle, S::bpsIcon, &null, u"", 6, u""},
      {bekOle, S::bpsDefault, &text, u"", -1, u"OLE"},
      {bekBlob, S::bpsIcon, &text, u"", 1, u"BLOB"},
      {bekBlob, S::bpsIcon, &empty, u"", 0, u"BLOB"},
  };
  TcxBlobEdit* edit = NewBlob(bekMemo);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(String(c.Shown)) + " kind " + std::to_string(c.Kind) + " style " +
                 std::to_string(Integer(c.Style)));
    // One editor serves all rows, so kind, style and value are all set again for each row, and
    // nothing of the previous row is left to decide the result.
    edit->Properties()->SetBlobEditKind(c.Kind);
    edit->Properties()->SetBlobPaintStyle(c.Style);
    edit->SetEditValue(*c.Value);
    Application->ProcessMessages();
    auto* vi = static_cast<TcxBlobEditViewInfo*>(edit->ViewInfo());
    EXPECT_EQ(c.Icon, vi->ImageIndex);
    EXPECT_EQ(String(c.Shown), vi->Text);
    EXPECT_EQ(String(c.DisplayText), edit->ActiveProperties()->GetDisplayText(*c.Value));
    if (c.Icon >= 0) {
      // 16 x 13, centred in the client rectangle.
      EXPECT_EQ(16, vi->IconRect.Width());
      EXPECT_EQ(13, vi->IconRect.Height());
      // Integer division rounds the left gap down: a client 131 wide would put the icon at (131 -
      // 16) / 2 = 57.
      EXPECT_EQ((vi->ClientRect.Width() - 16) / 2, vi->IconRect.Left - vi->ClientRect.Left);
    }
  }
  // The full text of a memo is the whole string.
  edit->Properties()->SetBlobEditKind(bekMemo);
  // Unlike the closed editor in bpsText, which shows just "first", this keeps the line break and
  // the second line.
  EXPECT_EQ(String(u"first\r\nsecond"), edit->ActiveProperties()->BlobText(text, true));
  // An automatic kind takes the binding's kind: a stand-alone editor's binding holds memo text.
  TcxBlobEdit* automatic = NewBlob(bekAuto, 40);
  automatic->SetEditValue(text);
  Application->ProcessMessages();
  EXPECT_EQ(bekMemo, automatic->Properties()->BlobEditKind());
  // The resolved kind also decides the button, so an automatic editor that became a memo gets the
  // drop-down arrow.
  EXPECT_EQ(bkDown, automatic->Properties()->Buttons()->Items(0)->Kind());
}

// Clicks the button of each kind and lets an idle handler note whether a popup loop ever ran. For
// the ellipsis kinds the handler keeps answering false and opened stays false.
TEST_F(cxBlobEditTest, OleAndBlobKindsHaveAnEllipsisAndOpenNoPopup) {
  struct {
    TcxBlobEditKind Kind;
    TcxEditButtonKind Button;
    bool Opens;
  } cases[] = {
      {bekMemo, bkDown, true}, {bekPict, bkDown, true}, {bekOle, bkEllipsis, false}, {bekBlob, bkEllipsis, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    TcxBlobEdit* edit = NewBlob(c.Kind);
    EXPECT_EQ(c.Button, edit->Properties()->Buttons()->Items(0)->Kind());
    bool opened = false;
    edit->SetFocus();
    Application->ProcessMessages();
    Drv->SetIdleHandler([&] {
      if (!edit->DroppedDown()) return false;
      opened = true;
      // Ends the popup's loop; without it the ProcessMessages call that opened the popup would not
      // come back.
      Drv->PressKey(VK_ESCAPE);
      return true;
    });
    // The button at the right end of the editor.
    const TPoint at = edit->ClientToScreen(TPoint{edit->Width() - 6, edit->Height() / 2});
    Drv->Click(at.X, at.Y);
    Application->ProcessMessages();
    // The handler refers to this pass's editor, which is deleted below.
    Drv->SetIdleHandler(nullptr);
    EXPECT_EQ(c.Opens, opened);
    EXPECT_FALSE(edit->DroppedDown());
    delete edit;
  }
}

// The rows build on each other, since the editor keeps its value from row to row. From "old", X is
// cancelled, X is kept as "oldX", the next X is dropped and leaves "oldX", then Y gives "oldXY"
// and Z gives "oldXYZ". Reordering or removing a row changes what the later ones must expect.
TEST_F(cxBlobEditTest, ThePopupMemoKeepsOrCancelsByTheClosingKey) {
  TcxBlobEdit* edit = NewBlob(bekMemo);
  edit->Properties()->SetBlobPaintStyle(TcxBlobPaintStyle::bpsText);
  edit->SetEditValue(Variant(String(u"old")));
  struct Case {
    const char* Name;
    bool AlwaysSaveData, WantReturns;
    std::vector<uint8_t> Close;  // key, modifier
    const char16_t* Expected;
  } cases[] = {
      {"Escape cancels", true, true, {VK_ESCAPE, 0}, u"old"},
      {"F4 keeps the change with AlwaysSaveData", true, true, {VK_F4, 0}, u"oldX"},
      {"F4 drops it without", false, true, {VK_F4, 0}, u"oldX"},
      {"Ctrl+Enter closes with OK", false, true, {VK_RETURN, VK_CONTROL}, u"oldXY"},
      {"Enter closes with OK without WantReturns", false, false, {VK_RETURN, 0}, u"oldXYZ"},
  };
  String typed = u"";
  // One letter for each row, in the same order; a new row needs its own letter here.
  const char16_t* letters[] = {u"X", u"X", u"Y", u"Y", u"Z"};
  Integer i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    edit->Properties()->SetAlwaysSaveData(c.AlwaysSaveData);
    edit->Properties()->SetMemoWantReturns(c.WantReturns);
    bool okEnabled = false;
    // Ctrl+End puts the caret behind the existing text, so that the letter is appended wherever
    // the caret was when the popup opened.
    WhileOpen(edit, {Pressed(VK_END, VK_CONTROL), Typed(letters[i++]), [&] {
                       // Read before the closing key, while the popup's buttons are still there to
                       // ask.
                       okEnabled = edit->OkButton() && edit->OkButton()->Enabled();
                       Pressed(c.Close[0], c.Close[1])();
                     }});
    EXPECT_TRUE(okEnabled) << "a change enables OK";
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(String(c.Expected), VarToStr(edit->EditValue()));
  }
  // With WantReturns, Enter makes a new line and the popup stays open.
  edit->Properties()->SetMemoWantReturns(true);
  // The plain Enter is taken by the memo as a line break, so Ctrl+Enter is what closes the popup
  // and accepts the text.
  WhileOpen(edit, {Pressed(VK_END, VK_CONTROL), Pressed(VK_RETURN), Typed(u"2"), Pressed(VK_RETURN, VK_CONTROL)});
  EXPECT_EQ(String(u"oldXYZ\r\n2"), VarToStr(edit->EditValue()));
  // In bpsText the closed editor shows the first line, although the value has two.
  EXPECT_EQ(String(u"oldXYZ"), static_cast<TcxBlobEditViewInfo*>(edit->ViewInfo())->Text);
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  // Closed without a change nothing is taken back.
  edit->SetEditValue(Variant(String(u"same")));
  // The edits above left the flag set, so it is cleared to show that opening and closing alone
  // does not set it.
  edit->SetModifiedAfterEnter(false);
  WhileOpen(edit, {Pressed(VK_F4)});
  EXPECT_EQ(String(u"same"), VarToStr(edit->EditValue()));
  EXPECT_FALSE(edit->ModifiedAfterEnter());
}

// No hint shows over the text of a blob editor whose popup is open.
TEST_F(cxBlobEditTest, NoHintOverTheTextWhileThePopupIsOpen) {
  TcxBlobEdit* edit = NewBlob(bekMemo);
  THintInfo info;
  info.CursorPos = TPoint{10, 5};
  const LPARAM hint = reinterpret_cast<LPARAM>(&info);
  // The message goes to the inner text control, which is the window under the mouse when it rests
  // on the text.
  TWinControl* inner = edit->InnerTextEdit()->GetControl();
  // A result of 0 lets the hint show; a nonzero result suppresses it.
  EXPECT_EQ(0, inner->Perform(CM_HINTSHOW, 0, hint));
  LRESULT whileOpen = 0;
  WhileOpen(edit, {[&] {
              whileOpen = inner->Perform(CM_HINTSHOW, 0, hint);
              Pressed(VK_ESCAPE)();
            }});
  EXPECT_EQ(1, whileOpen);
}

// The corrected text has to reach the editor at once, not when the popup closes. That is why the
// value is read in the same step, before Escape.
TEST_F(cxBlobEditTest, ASpellCheckersValueInThePopupMemoGoesToTheBlobEditor) {
  TcxBlobEdit* edit = NewBlob(bekMemo);
  edit->SetEditValue(Variant(String(u"teh cat")));
  String seen;
  WhileOpen(edit, {[&] {
                     auto* memo = dynamic_cast<TcxPopupMemo*>(edit->Storage());
                     // A failed ASSERT leaves just this step. The Escape step after it still runs
                     // and closes the popup.
                     ASSERT_NE(memo, nullptr);
                     static_cast<IzqSpellCheckerControl*>(memo)->ApplyValue(Variant(String(u"the cat")));
                     seen = VarToStr(edit->EditValue());
                   },
                   Pressed(VK_ESCAPE)});
  EXPECT_EQ(String(u"the cat"), seen);
}

TEST_F(cxBlobEditTest, OnlyAMemoWithItsStorageTakesTheValueFromItsText) {
  // A picture editor shows "(PICTURE)", which must never become its value.
  TcxBlobEdit* pict = NewBlob(bekPict);
  pict->SetEditValue(Variant(String(u"bytes")));
  // If the shown text were taken over, the stored bytes would turn into the "(PICTURE)"
  // placeholder.
  pict->UpdateEditValueFromText();
  EXPECT_EQ(String(u"bytes"), VarToStr(pict->EditValue()));
  // A memo whose popup was never made has no storage to read either.
  TcxBlobEdit* memo = NewBlob(bekMemo, 40);
  memo->SetEditValue(Variant(String(u"kept")));
  memo->UpdateEditValueFromText();
  EXPECT_EQ(String(u"kept"), VarToStr(memo->EditValue()));
  // With its storage the memo's text is the value.
  WhileOpen(memo, {Pressed(VK_END, VK_CONTROL), Typed(u"!"),
                   [&] {
                     // Called with the popup still open, so the "!" can have come from the popup
                     // memo's text and not from an accepting close.
                     memo->UpdateEditValueFromText();
                     EXPECT_EQ(String(u"kept!"), VarToStr(memo->EditValue()));
                   },
                   Pressed(VK_ESCAPE)});
}

TEST_F(cxBlobEditTest, MemoAutoReplaceAndAReadOnlyEditorsSingleCloseButton) {
  TcxBlobEdit* edit = NewBlob(bekMemo);
  edit->SetEditValue(Variant(String(u"long text")));
  edit->Properties()->SetMemoAutoReplace(true);
  // The key typed into the closed editor opens it and replaces the text.
  edit->SetFocus();
  Application->ProcessMessages();
  // Acts once: when the popup is open it types, accepts with Ctrl+Enter and then removes itself.
  Drv->SetIdleHandler([&] {
    if (!edit->DroppedDown()) return false;
    Drv->TypeText(u"c");
    Drv->KeyDown(VK_CONTROL);
    Drv->PressKey(VK_RETURN);
    Drv->KeyUp(VK_CONTROL);
    Drv->SetIdleHandler(nullptr);
    return true;
  });
  // The "a" opens the popup and replaces "long text"; the handler's "c" is then added behind it,
  // which gives "ac".
  Drv->TypeText(u"a");
  Application->ProcessMessages();
  Drv->SetIdleHandler(nullptr);
  EXPECT_EQ(String(u"ac"), VarToStr(edit->EditValue()));

  edit->Properties()->SetReadOnly(true);
  String cancel;
  // Starts as true so that a step that never ran cannot pass for a missing OK button.
  bool hasOk = true;
  WhileOpen(edit, {[&] {
              cancel = edit->CancelButton() ? edit->CancelButton()->Caption() : String();
              hasOk = edit->OkButton() != nullptr;
              Drv->PressKey(VK_ESCAPE);
            }});
  EXPECT_EQ(String(u"&Close"), cancel);
  EXPECT_FALSE(hasOk);
}

// Works on a bare properties object without any editor. Names are matched without regard to case
// and read back in the class's own spelling, an unknown name changes nothing, and an empty name
// clears the class.
TEST_F(cxBlobEditTest, PictureClassNamesAndTheirFormData) {
  TcxBlobEditProperties p;
  EXPECT_EQ(TBitmap::StaticClass(), p.PictureGraphicClass());
  p.SetPictureGraphicClassName(u"tjpegimage");
  EXPECT_EQ(String(u"TJPEGImage"), p.PictureGraphicClassName());
  p.SetPictureGraphicClassName(u"TNoSuchImage");
  EXPECT_EQ(String(u"TJPEGImage"), p.PictureGraphicClassName());
  p.SetPictureGraphicClassName(String());
  EXPECT_EQ(nullptr, p.PictureGraphicClass());
  // With no class chosen, the lookup for an actual picture still falls back to a bitmap.
  EXPECT_EQ(TBitmap::StaticClass(), p.GetGraphicClass(nullptr, 0, true));
  TMemoryStream stream;
  {
    TWriter writer(&stream, 4096);
    writer.WriteProperties(&p);
    // The end mark is what the reading loop's EndOfList stops at.
    writer.WriteListEnd();
  }
  // The writer's scope has ended by now, so what it buffered is in the stream before reading
  // starts from the beginning.
  stream.SetPosition(0);
  TcxBlobEditProperties read;
  {
    TReader reader(&stream, 4096);
    while (!reader.EndOfList()) reader.ReadProperty(&read);
    reader.ReadListEnd();
  }
  // A fresh object starts with TBitmap, so a null here proves that the cleared class was written
  // and read, not just left at its default.
  EXPECT_EQ(nullptr, read.PictureGraphicClass());
}

// The popup image's close notice reaches the editor's own settings, then its
// repository item's, as every close-popup event does.
TEST_F(cxBlobEditTest, TheImagesCloseNoticeFiresTheOwnAndTheItemsEvent) {
  TcxEditRepository repository(Form);
  auto* item = static_cast<TcxEditRepositoryBlobItem*>(repository.CreateItem(TcxEditRepositoryBlobItem::StaticClass()));
  // The item's settings get the same kind as the editor's own, so the popup is a picture popup
  // whichever of the two is in force.
  item->Properties()->SetBlobEditKind(bekPict);
  TcxBlobEdit* edit = NewBlob(bekPict);
  edit->SetRepositoryItem(item);
  std::vector<TcxEditCloseUpReason> own, items;
  edit->Properties()->SetOnClosePopup(
      TcxEditClosePopupEvent([&](TcxControl*, TcxEditCloseUpReason R) { own.push_back(R); }));
  item->Properties()->SetOnClosePopup(
      TcxEditClosePopupEvent([&](TcxControl*, TcxEditCloseUpReason R) { items.push_back(R); }));
  WhileOpen(edit, {[&] {
              TcxCustomEdit* storage = edit->Storage();
              ASSERT_NE(nullptr, storage);
              const TcxEditClosePopupEvent& notice = storage->Properties()->OnClosePopup();
              ASSERT_TRUE(static_cast<bool>(notice));
              // Calls the storage's event directly, as the image would on closing. This does not
              // close the popup, so Escape follows and adds crCancel as the second reason in both
              // lists.
              notice(storage, crEnter);
              Drv->PressKey(VK_ESCAPE);
            }});
  const std::vector<TcxEditCloseUpReason> expected{crEnter, crCancel};
  EXPECT_EQ(expected, own);
  EXPECT_EQ(expected, items);
}

TEST_F(cxBlobEditTest, APicturePopupShowsThePictureWithItsButtonsByTheGrip) {
  TcxBlobEdit* edit = NewBlob(bekPict);
  TBitmap bitmap;
  bitmap.SetSize(120, 60);
  bitmap.Canvas()->Brush()->SetColor(clTeal);
  bitmap.Canvas()->FillRect(TRect{0, 0, 120, 60});
  bitmap.Canvas()->Brush()->SetColor(clYellow);
  bitmap.Canvas()->FillRect(TRect{20, 10, 60, 50});
  TPicture picture;
  picture.SetGraphic(&bitmap);
  edit->SetEditValue(Variant(cxImage::SavePicture(&picture)));
  Application->ProcessMessages();
  // The paint style was not set here, and the editor shows the icon of a filled picture.
  EXPECT_EQ(5, static_cast<TcxBlobEditViewInfo*>(edit->ViewInfo())->ImageIndex);
  TRect popupBounds, cancel, ok, grip;
  TSize storage{};
  WhileOpen(edit, {[&] {
              TcxCustomEditPopupWindow* popup = edit->PopupWindow();
              popupBounds = popup->BoundsRect();
              ASSERT_NE(nullptr, edit->CancelButton());
              ASSERT_NE(nullptr, edit->OkButton());
              cancel = edit->CancelButton()->BoundsRect();
              ok = edit->OkButton()->BoundsRect();
              grip = popup->ViewInfo()->SizeGripRect;
              storage = TSize{edit->Storage()->Width(), edit->Storage()->Height()};
              // Nothing has been changed yet, so there is nothing to accept.
              EXPECT_FALSE(edit->OkButton()->Enabled());
              EXPECT_EQ(String(u"&Cancel"), edit->CancelButton()->Caption());
              popup->Repaint();
              Form->Repaint();
              EXPECT_TRUE(Drv->SaveToPng(popup->Handle(), "blob-picture-popup.png"));
              Drv->PressKey(VK_ESCAPE);
            }});
  const Integer h = cancel.Height(), w = edit->ButtonWidth();
  EXPECT_EQ(w, cancel.Width());
  // The gaps derive from the button height in integer division. With h = 25, w = 75 and the grip
  // at 200, Cancel starts at 200 - 4 - 75 = 121 and OK at 121 - 8 - 75 = 38.
  EXPECT_EQ(grip.Left - h / 6 - w, cancel.Left) << "Cancel stands by the grip";
  EXPECT_EQ(cancel.Left - h / 3 - w, ok.Left) << "OK stands left of Cancel";
  EXPECT_EQ(cancel.Top, ok.Top);
  // The popup's client holds the picture with 2 pixels around it, or the popup's minimum size.
  EXPECT_GE(storage.cx, 124);
  EXPECT_GE(storage.cy, 64);
}

}  // namespace

namespace {
// An editor that is no edit class draws its value itself, so its inner edit
// shows nothing over it; also when the editor was laid out on a form before
// the form's window existed.
TEST_F(cxBlobEditTest, ItsInnerEditShowsNothingOverTheStateIcon) {
  // Runs both orders, because the inner control's region has to be right whether the editor is
  // laid out before or after the form gets its window.
  for (bool formShownFirst : {true, false}) {
    SCOPED_TRACE(formShownFirst ? "form shown first" : "form shown last");
    TForm* form = new TForm(nullptr);
    form->SetBounds(40, 300, 320, 100);
    if (formShownFirst) form->Show();
    auto* edit = new TcxBlobEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 150, 21);
    edit->Properties()->SetBlobEditKind(bekMemo);
    form->Show();
    Application->ProcessMessages();
    // GetWindowRgn copies into a region that the caller must already have made, and which the
    // caller must delete again.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // NULLREGION means that the inner window has an empty region set, so no part of it can paint
    // over the icon.
    EXPECT_EQ(NULLREGION, GetWindowRgn(edit->InnerControl()->Handle(), region));
    DeleteObject(region);
    EXPECT_TRUE(
        Drv->SaveToPng(form->Handle(), formShownFirst ? "blob-icon-shown-first.png" : "blob-icon-shown-last.png"));
    delete form;
  }
}
}  // namespace
