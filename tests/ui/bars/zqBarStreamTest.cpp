#include <string>

#include "BarsTestUtil.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/Utf.h"

namespace {

class BarStream : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    RegisterClass(TzqBarItem::StaticClass());
    delete Form;
    Form = nullptr;
  }
  void TearDown() override {
    UnRegisterClass(TzqBarItem::StaticClass());
    TBarsTest::TearDown();
  }
  TForm* Load(const String& AText) {
    Form = static_cast<TForm*>(ReadComponentFromText(AText, new TForm(nullptr)));
    return Form;
  }
};

const char16_t* const FormText =
    u"object Form: TForm\n"
    u"  Left = 0\n"
    u"  Top = 0\n"
    u"  Width = 320\n"
    u"  Height = 240\n"
    u"  ClientWidth = 312\n"
    u"  ClientHeight = 210\n"
    u"  Font.Charset = DEFAULT_CHARSET\n"
    u"  Font.Color = clWindowText\n"
    u"  Font.Height = -11\n"
    u"  Font.Name = 'Tahoma'\n"
    u"  TextHeight = 13\n"
    u"  object Manager: TzqBarManager\n"
    u"    Categories.Strings = (\n"
    u"      'Default'\n"
    u"      'Media')\n"
    u"    MostRecentItemsPercents = 90\n"
    u"    NotDocking = [dsLeft, dsRight]\n"
    u"    ShowHint = False\n"
    u"    Style = bmsFlat\n"
    u"    DockControlHeights = (\n"
    u"      0\n"
    u"      0\n"
    u"      83\n"
    u"      0)\n"
    u"    object Open: TzqBarItem\n"
    u"      Caption = '&Open...'\n"
    u"      Category = 0\n"
    u"      Hint = 'Open|Adds files to the queue'\n"
    u"      Visible = ivAlways\n"
    u"    end\n"
    u"    object Play: TzqBarItem\n"
    u"      Caption = 'Play'\n"
    u"      Category = 1\n"
    u"      Enabled = False\n"
    u"      MergeOrder = 2\n"
    u"      Visible = ivInCustomizing\n"
    u"    end\n"
    u"    object Stop: TzqBarItem\n"
    u"      Caption = 'Stop'\n"
    u"      Category = 1\n"
    u"      Visible = ivAlways\n"
    u"    end\n"
    u"    object Transport: TzqBarGroup\n"
    u"      Items = (\n"
    u"        'Play'\n"
    u"        'Stop')\n"
    u"    end\n"
    u"  end\n"
    u"end\n";

TEST_F(BarStream, AFormDescriptionLoadsAndWritesBackTheSameText) {
  TForm* form = Load(FormText);
  auto* manager = static_cast<TzqBarManager*>(form->FindComponent(u"Manager"));
  ASSERT_NE(nullptr, manager);
  ASSERT_EQ(3, manager->ItemCount());
  EXPECT_EQ(2, manager->Categories()->Count());
  EXPECT_EQ(90, manager->MostRecentItemsPercents());
  EXPECT_EQ(bmsFlat, manager->Style());
  EXPECT_EQ(83, manager->DockControlSizes()[2]);
  EXPECT_EQ(0, manager->DockControlSizes()[0]);
  TzqBarItem* play = manager->GetItemByName(u"Play");
  ASSERT_NE(nullptr, play);
  EXPECT_EQ(manager, play->BarManager());
  EXPECT_EQ(ivInCustomizing, play->Visible());
  EXPECT_FALSE(play->Enabled());
  ASSERT_EQ(1, manager->GroupCount());
  EXPECT_EQ(2, manager->GetGroup(0)->Count());
  EXPECT_EQ(play, manager->GetGroup(0)->GetItem(0));
  EXPECT_EQ(u"Open|Adds files to the queue", manager->GetItemByName(u"Open")->Hint());
  EXPECT_FALSE(manager->Modified());

  EXPECT_EQ(String(FormText), WriteText(form));
}

TEST_F(BarStream, BrokenDescriptionsRaiseReadErrors) {
  const char16_t* broken[] = {
      u"object Form: TForm\n  object M: TzqBarManager\n    DockControlHeights = 83\n  end\nend\n",
      u"object Form: TForm\n  object M: TzqBarManager\n    Style = bmsNoSuch\n  end\nend\n",
  };
  for (const char16_t* text : broken) {
    auto* form = new TForm(nullptr);
    EXPECT_THROW(ReadComponentFromText(text, form), EReadError);
    delete form;
    EXPECT_EQ(0, ManagerCount());
  }
}

}  // namespace
