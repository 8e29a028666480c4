#include <gtest/gtest.h>

#include "core/Filer.h"
#include "core/Units.h"
#include "ui/controls/cxEditRepositoryItems.h"
#include "ui/editors/cxButtonEdit.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxMaskEdit.h"
#include "ui/editors/cxTextEdit.h"
#include "framework/ImgList.h"
#include "ui/controls/cxBlobEdit.h"
#include "ui/controls/cxImageComboBox.h"

namespace {

// A stream root that writes the components it owns at top level.
class TItemsTestRoot : public TComponent {
  QV_CLASS(TItemsTestRoot, TComponent)
 public:
  explicit TItemsTestRoot(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  void GetChildren(TGetChildProc Proc, TComponent*) override {
    for (Integer i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
  }
};
QV_CLASS_IMPL(TItemsTestRoot, TComponent)

class cxEditRepositoryItemsTest : public testing::Test {
 protected:
  void SetUp() override {
    qvUnits::Clear();
    cxEditRepositoryItems::RegisterUnit();
    InitializeUnits();
  }
  void TearDown() override {
    FinalizeUnits();
    qvUnits::Clear();
  }
};

TEST_F(cxEditRepositoryItemsTest, EachItemIsMadeByNameWithPropertiesOfItsKind) {
  struct Case {
    const char16_t* Name;
    TClass PropertiesClass;
  };
  const Case cases[] = {
      {u"TcxEditRepositoryTextItem", TcxTextEditProperties::StaticClass()},
      {u"TcxEditRepositoryButtonItem", TcxButtonEditProperties::StaticClass()},
      {u"TcxEditRepositoryMaskItem", TcxMaskEditProperties::StaticClass()},
      {u"TcxEditRepositoryComboBoxItem", TcxComboBoxProperties::StaticClass()},
      {u"TcxEditRepositoryPopupItem", TcxPopupEditProperties::StaticClass()},
  };
  ASSERT_NE(nullptr, GetClass(u"TcxEditRepositoryItem"));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(String(c.Name)));
    TClass cls = GetClass(c.Name);
    ASSERT_NE(nullptr, cls);
    std::unique_ptr<TcxEditRepositoryItem> item(static_cast<TcxEditRepositoryItem*>(cls->Create(nullptr)));
    ASSERT_NE(nullptr, item->Properties());
    EXPECT_EQ(c.PropertiesClass, item->Properties()->ClassType());
    EXPECT_EQ(c.PropertiesClass, item->GetEditPropertiesClass());
  }
}

TEST_F(cxEditRepositoryItemsTest, AFormWithTypedItemsReadsBackTheirProperties) {
  TItemsTestRoot form;
  form.SetName(u"Form1");
  auto* repository = new TcxEditRepository(&form);
  repository->SetName(u"Repository");
  auto* mask = static_cast<TcxEditRepositoryMaskItem*>(repository->CreateItemEx(
      TcxEditRepositoryMaskItem::StaticClass(), &form));
  mask->SetName(u"MaskItem");
  mask->Properties()->SetEditMask(u"000");
  auto* button = static_cast<TcxEditRepositoryButtonItem*>(repository->CreateItemEx(
      TcxEditRepositoryButtonItem::StaticClass(), &form));
  button->SetName(u"ButtonItem");
  button->Properties()->SetReadOnly(true);

  TMemoryStream stream;
  WriteComponentToStream(&stream, &form);
  stream.SetPosition(0);
  TItemsTestRoot copy;
  ReadComponentFromStream(&stream, &copy);

  auto* maskCopy = dynamic_cast<TcxEditRepositoryMaskItem*>(copy.FindComponent(u"MaskItem"));
  ASSERT_NE(nullptr, maskCopy);
  EXPECT_EQ(u"000", maskCopy->Properties()->EditMask());
  auto* buttonCopy = dynamic_cast<TcxEditRepositoryButtonItem*>(copy.FindComponent(u"ButtonItem"));
  ASSERT_NE(nullptr, buttonCopy);
  EXPECT_TRUE(buttonCopy->Properties()->ReadOnly());
}

TEST_F(cxEditRepositoryItemsTest, BlobAndImageComboItemsAndAFreedImageList) {
  const struct {
    const char16_t* Name;
    TClass PropertiesClass;
  } cases[] = {
      {u"TcxEditRepositoryBlobItem", TcxBlobEditProperties::StaticClass()},
      {u"TcxEditRepositoryImageComboBoxItem", TcxImageComboBoxProperties::StaticClass()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(String(c.Name)));
    TClass cls = GetClass(c.Name);
    ASSERT_NE(nullptr, cls);
    std::unique_ptr<TcxEditRepositoryItem> item(static_cast<TcxEditRepositoryItem*>(cls->Create(nullptr)));
    EXPECT_EQ(c.PropertiesClass, item->Properties()->ClassType());
  }

  // The item's lists go when they are freed, whoever owns them.
  TItemsTestRoot form;
  auto* repository = new TcxEditRepository(&form);
  auto* item = static_cast<TcxEditRepositoryImageComboBoxItem*>(
      repository->CreateItemEx(TcxEditRepositoryImageComboBoxItem::StaticClass(), &form));
  auto* small = new TCustomImageList(&form);
  auto* large = new TCustomImageList(&form);
  item->Properties()->SetImages(small);
  item->Properties()->SetLargeImages(large);
  delete small;
  EXPECT_EQ(nullptr, item->Properties()->Images());
  EXPECT_EQ(large, item->Properties()->LargeImages());
  auto unowned = std::make_unique<TCustomImageList>(16, 16);
  item->Properties()->SetImages(unowned.get());
  unowned.reset();
  EXPECT_EQ(nullptr, item->Properties()->Images());
  delete large;
  EXPECT_EQ(nullptr, item->Properties()->LargeImages());
}

}  // namespace
