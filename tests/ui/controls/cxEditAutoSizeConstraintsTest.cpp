/*
 * Checks auto-sizing against size limits by comparing two editors of the same kind. One grows
 * freely and serves as the measure; the other carries a single limit and gets the same text. After
 * each text the limited editor must have the free one's size, clamped to its own limits. No pixel
 * sizes are written down, so the result does not hang on fonts or on the kind of editor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "framework/Forms.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "ui/controls/cxMemo.h"
#include "ui/editors/cxButtonEdit.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxTextEdit.h"

namespace {

enum TLimit { lmNone, lmMaxHeight, lmMinHeight, lmMaxWidth, lmMinWidth };

// The names are indexed by the enum value, so their order must follow TLimit.
const char* LimitName(TLimit ALimit) {
  static const char* const names[] = {"none", "MaxHeight", "MinHeight", "MaxWidth", "MinWidth"};
  return names[ALimit];
}

class cxEditAutoSizeConstraintsTest : public EditorFormFixture {
 protected:
  void SetUp() override {
    StartForm(
        [] {
          cxMemo::RegisterUnit();
          cxButtonEdit::RegisterUnit();
          cxDropDownEdit::RegisterUnit();
        },
        300, -1);
  }
  // Clicks into the editor as a user does and types at its end.
  void TypeInto(TcxCustomEdit* AEdit, const std::u16string& AText) {
    // A third of the way across keeps the click on the text and off the buttons at the right edge.
    const TPoint p = AEdit->ClientToScreen(TPoint{AEdit->Width() / 3, AEdit->Height() / 2});
    Drv->Click(p.X, p.Y);
    Application->ProcessMessages();
    // The click leaves the caret wherever it landed; Ctrl+End moves it to the end, so Long is
    // appended to Short.
    KeyWith(VK_CONTROL, VK_END);
    Type(AText);
  }
};

// Long continues Short rather than replacing it. In the memo's text each \r is typed as Enter and
// adds a line.
struct TKind {
  const char* Name;
  std::function<TcxCustomEdit*(TComponent*)> Make;
  std::u16string Short, Long;
};

// An auto-sized editor keeps its size constraints: its size is what the same
// editor without them takes, held within each non-zero limit.
TEST_F(cxEditAutoSizeConstraintsTest, AnAutoSizedEditorStaysWithinItsConstraints) {
  const TKind kinds[] = {
      {"text edit", [](TComponent* AOwner) -> TcxCustomEdit* { return new TcxTextEdit(AOwner); }, u"ab",
       u" and a text far longer than the editor is wide"},
      {"button edit",
       [](TComponent* AOwner) -> TcxCustomEdit* {
         auto* edit = new TcxButtonEdit(AOwner);
         edit->Properties()->SetButtonsViewStyle(bvsButtonsAutoWidth);
         return edit;
       },
       u"ab", u" and a text far longer than the editor is wide"},
      {"combo box", [](TComponent* AOwner) -> TcxCustomEdit* { return new TcxComboBox(AOwner); }, u"ab",
       u" and a text far longer than the editor is wide"},
      {"memo",
       [](TComponent* AOwner) -> TcxCustomEdit* {
         auto* memo = new TcxMemo(AOwner);
         memo->Properties()->SetVisibleLineCount(2);
         return memo;
       },
       u"ab", u"\rtwo\rthree\rfour"},
  };
  for (const TKind& kind : kinds) {
    for (TLimit limit : {lmNone, lmMaxHeight, lmMinHeight, lmMaxWidth, lmMinWidth}) {
      SCOPED_TRACE(std::string(kind.Name) + ", " + LimitName(limit));
      auto place = [&](Integer ATop) {
        TcxCustomEdit* edit = kind.Make(Form);
        edit->SetParent(Form);
        edit->SetBounds(10, ATop, 120, 60);
        edit->SetAutoSize(true);
        Application->ProcessMessages();
        return edit;
      };
      TcxCustomEdit* free = place(10);
      TypeInto(free, kind.Short);
      // Measured after the short text, so each limit is set a few pixels off the real size and has
      // an effect: a height of 21 would give a maximum of 16 or a minimum of 28.
      const Integer h = free->Height(), w = free->Width();
      TcxCustomEdit* held = place(140);
      TSizeConstraints* c = held->Constraints();
      switch (limit) {
        case lmNone: break;
        case lmMaxHeight: c->SetMaxHeight(h - 5); break;
        case lmMinHeight: c->SetMinHeight(h + 7); break;
        case lmMaxWidth: c->SetMaxWidth(w - 9); break;
        case lmMinWidth: c->SetMinWidth(w + 11); break;
      }
      // Zero means no limit. With a free height of 21 and a maximum of 16 the result is 16. The
      // minimum is applied last and would win over a smaller maximum.
      auto within = [&](Integer AValue, Integer AMin, Integer AMax) {
        if (AMax > 0) AValue = std::min(AValue, AMax);
        if (AMin > 0) AValue = std::max(AValue, AMin);
        return AValue;
      };
      for (const std::u16string* text : {&kind.Short, &kind.Long}) {
        // The free editor already holds the short text from the measuring step, so it is given
        // only the long one; the held editor gets both.
        if (text == &kind.Long) TypeInto(free, *text);
        TypeInto(held, *text);
        EXPECT_EQ(held->Height(), within(free->Height(), c->MinHeight(), c->MaxHeight()))
            << (text == &kind.Long ? "long" : "short");
        EXPECT_EQ(held->Width(), within(free->Width(), c->MinWidth(), c->MaxWidth()))
            << (text == &kind.Long ? "long" : "short");
      }
      // Both go before the next round, which places its pair at the same spots.
      delete free;
      delete held;
    }
  }
}

}  // namespace
