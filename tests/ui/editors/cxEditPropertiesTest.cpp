/*
 * Pins the rules that edit properties follow for change notices, effective values, copying and
 * streaming. A setting counts as assigned once it is set explicitly, even to its default;
 * unassigned ones are answered by an optional default values provider and then by built-in
 * defaults. Most tests set values on a TTestEditProperties, count notices with a small listener
 * and read back the effective value next to its assigned flag. The last test sends a repository
 * item through a component stream and checks that the flags survive.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "core/Variants.h"
#include "tests/ui/editors/cxEditTestKinds.h"
#include "ui/data/cxCustomData.h"

namespace {

// Counts change notices and remembers whether the properties reported IsChanging during the latest
// one.
struct TFireCounter {
  Integer Count = 0;
  bool ChangingInside = false;
  // Takes over the OnPropertiesChanged handler. The handler keeps a reference to the properties
  // and a pointer to this counter, so the counter must not be moved or destroyed while notices can
  // still arrive.
  void Attach(TcxCustomEditProperties& AProperties) {
    AProperties.SetOnPropertiesChanged(TNotifyEvent([this, &AProperties](TObject*) {
      ++Count;
      ChangingInside = AProperties.IsChanging();
    }));
  }
};

// Three setters inside one update give a single notice, sent when the nesting depth returns to
// zero. The argument of EndUpdate says whether that level may report.
TEST(cxEditProperties, ChangesInsideAnUpdateFireOnceAtTheOutermostEnd) {
  TTestEditProperties properties;
  TFireCounter fired;
  fired.Attach(properties);

  properties.BeginUpdate();
  properties.SetAutoSelect(false);
  properties.SetReadOnly(true);
  properties.SetMaxValue(5);
  EXPECT_EQ(0, fired.Count);
  properties.EndUpdate(true);
  EXPECT_EQ(1, fired.Count);
  // The handler runs while IsChanging still holds, and the state is cleared only afterwards, so a
  // listener can tell that it is being called from within a change.
  EXPECT_TRUE(fired.ChangingInside);
  EXPECT_FALSE(properties.IsChanging());

  properties.BeginUpdate();
  properties.SetAutoSelect(true);
  properties.EndUpdate(false);
  // EndUpdate(false) closes the update silently: AutoSelect did change, yet the count stays at 1.
  EXPECT_EQ(1, fired.Count);

  properties.BeginUpdate();
  properties.BeginUpdate();
  properties.SetMinValue(1);
  // The inner level ends while the outer one is still open, so nothing could fire here whatever
  // the argument.
  properties.EndUpdate(false);
  EXPECT_EQ(1, fired.Count);
  properties.EndUpdate(true);  // the outer level still reports the change
  EXPECT_EQ(2, fired.Count);

  properties.EndUpdate(true);  // unbalanced: ignored
  EXPECT_EQ(2, fired.Count);
  properties.SetMinValue(1);  // equal and assigned: no change
  EXPECT_EQ(2, fired.Count);
}

// Unlike BeginUpdate, a lock forgets what happened under it: releasing it sends nothing, and only
// the next real change counts.
TEST(cxEditProperties, LockUpdateSuppressesWithoutReplayAndADyingOwnerSilencesIt) {
  TTestEditProperties properties;
  TFireCounter fired;
  fired.Attach(properties);
  properties.LockUpdate(true);
  EXPECT_TRUE(properties.ChangedLocked());
  properties.SetAutoSelect(false);
  properties.LockUpdate(false);
  EXPECT_EQ(0, fired.Count);
  properties.SetAutoSelect(true);
  EXPECT_EQ(1, fired.Count);

  TComponent owner(nullptr);
  TTestEditProperties owned(&owner);
  TFireCounter ownedFired;
  ownedFired.Attach(owned);
  // Only marks the owner as being destroyed. The owned properties are still alive and can be
  // written, but they must keep quiet, since listeners may already be going away.
  owner.Destroying();
  owned.SetReadOnly(true);
  EXPECT_EQ(0, ownedFired.Count);
}

// Each value is looked up by itself. With nothing assigned, the provider turns the bounds 0 and 0
// into 50 and -5; once 9 and 1 are assigned, the provider no longer matters for them. An assigned
// ReadOnly settles CanModify as well, in both directions.
TEST(cxEditProperties, EffectiveValuesComeFromAssignedValuesThenTheProviderThenDefaults) {
  struct Case {
    bool Assign;  // MaxValue, MinValue and ReadOnly set explicitly
    bool AssignedReadOnly;
    bool WithProvider;  // provider: max 50, min -5, read-only, cannot modify
    double Max, Min;
    bool ReadOnly, CanModify;
  } cases[] = {
      {false, false, false, 0, 0, false, true}, {false, false, true, 50, -5, true, false},
      {true, true, false, 9, 1, true, false},   {true, true, true, 9, 1, true, false},
      {true, false, true, 9, 1, false, true},  // explicit False beats DefaultCanModify False
      {true, false, false, 9, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Assign << c.AssignedReadOnly << c.WithProvider);
    TTestValuesProvider provider;
    provider.MaxValue = 50;
    provider.MinValue = -5;
    provider.ReadOnly = true;
    provider.CanModify = false;
    TTestEditProperties properties;
    if (c.WithProvider) properties.SetIDefaultValuesProvider(&provider);
    if (c.Assign) {
      // The maximum comes first, then the minimum.
      properties.SetMinMaxValues(9, 1);
      properties.SetReadOnly(c.AssignedReadOnly);
    }
    EXPECT_EQ(c.Max, properties.MaxValue());
    EXPECT_EQ(c.Min, properties.MinValue());
    EXPECT_EQ(c.ReadOnly, properties.ReadOnly());
    EXPECT_EQ(c.CanModify, properties.CanModify());
  }
  // Without explicit ReadOnly a provider that only refuses editing decides.
  TTestValuesProvider refusing;
  refusing.CanModify = false;
  TTestEditProperties properties;
  properties.SetIDefaultValuesProvider(&refusing);
  EXPECT_FALSE(properties.CanModify());
  // Clears the assigned flags, so that the explicit False on the next line is the only thing that
  // outweighs the refusal of the provider.
  properties.AssignedValues()->RestoreDefaults();
  properties.SetReadOnly(false);
  EXPECT_TRUE(properties.CanModify());
  // Forgets the explicit ReadOnly, which hands the decision back to the provider, and editing is
  // refused again.
  properties.RestoreDefaults();
  EXPECT_FALSE(properties.AssignedValues()->ReadOnly());
  EXPECT_FALSE(properties.CanModify());
}

// Setting the provider changes the effective alignment without a notice: the count is only 1 after
// SetHorz.
TEST(cxEditProperties, AlignmentFollowsTheProviderUntilHorzIsSet) {
  TTestValuesProvider provider;
  provider.Alignment = taRightJustify;
  TTestEditProperties properties;
  TFireCounter fired;
  fired.Attach(properties);
  EXPECT_EQ(taLeftJustify, properties.Alignment()->Horz());
  properties.SetIDefaultValuesProvider(&provider);
  EXPECT_EQ(taRightJustify, properties.Alignment()->Horz());
  EXPECT_FALSE(properties.IsAlignmentStored());

  // Left is also the built-in default, but setting it explicitly still overrides the provider and
  // makes the alignment worth storing.
  properties.Alignment()->SetHorz(taLeftJustify);
  EXPECT_EQ(1, fired.Count);
  EXPECT_EQ(taLeftJustify, properties.Alignment()->Horz());
  EXPECT_TRUE(properties.IsAlignmentStored());
  properties.Alignment()->SetVert(taVCenter);
  EXPECT_EQ(2, fired.Count);
  EXPECT_EQ(taVCenter, properties.Alignment()->Vert());

  properties.RestoreDefaults();
  EXPECT_EQ(taRightJustify, properties.Alignment()->Horz());
  // RestoreDefaults gives up the horizontal setting only; the vertical one stays as it was set.
  EXPECT_EQ(taVCenter, properties.Alignment()->Vert());
}

// Users hold a plain pointer, so a dying provider has to remove itself from each properties object
// that refers to it, and from no others. The end of this test relies on that too: otherProvider is
// declared last and therefore destroyed before the properties that use it.
TEST(cxEditProperties, DestroyingAProviderClearsItFromEveryUser) {
  auto provider = std::make_unique<TTestValuesProvider>();
  TTestEditProperties first, second, other;
  TTestValuesProvider otherProvider;
  first.SetIDefaultValuesProvider(provider.get());
  second.SetIDefaultValuesProvider(provider.get());
  other.SetIDefaultValuesProvider(&otherProvider);
  provider.reset();
  EXPECT_EQ(nullptr, first.IDefaultValuesProvider());
  EXPECT_EQ(nullptr, second.IDefaultValuesProvider());
  EXPECT_EQ(&otherProvider, other.IDefaultValuesProvider());
}

// The source gets values that differ from the defaults where possible, so that a forgotten field
// shows up in the target.
TEST(cxEditProperties, AssignCopiesValuesAndHandlersButNotThePopupOrChangeListeners) {
  TTestValuesProvider provider;
  TTestEditProperties source;
  source.SetAutoSelect(false);
  source.Buttons()->Add()->SetKind(bkEllipsis);
  source.SetButtonsViewStyle(bvsButtonsOnly);
  source.SetBeepOnError(true);
  source.SetClearKey(46);
  source.SetClickKey(13);
  source.SetUseLeftAlignmentOnEditing(false);
  source.SetIDefaultValuesProvider(&provider);
  source.Alignment()->SetHorz(taCenter);
  // 0 is what an unassigned maximum reads as, so only the assigned flag can show that this setting
  // was copied. The same goes for ReadOnly set to False below.
  source.SetMaxValue(0);
  source.SetReadOnly(false);
  source.SetImmediatePost(true);
  source.SetTransparent(true);
  source.SetUseMouseWheel(false);
  source.SetValidateOnEnter(true);
  Integer clicks = 0, closes = 0;
  source.SetOnButtonClick([&](TObject*, Integer) { ++clicks; });
  source.SetOnClosePopup([&](TcxControl*, TcxEditCloseUpReason) { ++closes; });
  source.SetOnPropertiesChanged([](TObject*) {});

  TTestEditProperties target;
  target.SetMinValue(3);  // not assigned in the source: forgotten
  TFireCounter fired;
  fired.Attach(target);
  target.Assign(&source);
  // The whole copy counts as one update: many settings change, but the listener of the target
  // hears of it once.
  EXPECT_EQ(1, fired.Count);
  EXPECT_FALSE(target.AutoSelect());
  ASSERT_EQ(1, target.Buttons()->Count());
  EXPECT_EQ(bkEllipsis, target.Buttons()->Items(0)->Kind());
  EXPECT_EQ(bvsButtonsOnly, target.ButtonsViewStyle());
  EXPECT_TRUE(target.BeepOnError());
  EXPECT_EQ(46, target.ClearKey());
  EXPECT_EQ(13, target.ClickKey());
  EXPECT_FALSE(target.UseLeftAlignmentOnEditing());
  EXPECT_EQ(&provider, target.IDefaultValuesProvider());
  EXPECT_EQ(taCenter, target.Alignment()->Horz());
  EXPECT_TRUE(target.AssignedValues()->MaxValue());
  // Assign also copies the absence of a setting, so the 3 set on the target beforehand does not
  // survive.
  EXPECT_FALSE(target.AssignedValues()->MinValue());
  EXPECT_TRUE(target.AssignedValues()->ReadOnly());
  EXPECT_TRUE(target.ImmediatePost());
  EXPECT_TRUE(target.Transparent());
  EXPECT_FALSE(target.UseMouseWheel());
  EXPECT_TRUE(target.ValidateOnEnter());
  ASSERT_TRUE(static_cast<bool>(target.OnButtonClick()));
  // Calling the copied handler raises the counter captured on the source side, which proves that
  // it is the same handler and not merely a non-empty one.
  target.OnButtonClick()(&target, 0);
  EXPECT_EQ(1, clicks);
  EXPECT_FALSE(static_cast<bool>(target.OnClosePopup()));
  // The target kept its own listener.
  target.SetAutoSelect(true);
  // AutoSelect came over as False, so setting it to True is a real change. Had the empty listener
  // of the source been copied, the count would have stayed at 1.
  EXPECT_EQ(2, fired.Count);
}

TEST(cxEditProperties, SupportedOperationsAndPreviewCopies) {
  TTestEditProperties properties;
  EXPECT_EQ(TcxEditSupportedOperations{}, properties.GetSupportedOperations());
  properties.Buttons()->Add()->SetVisible(false);
  // A button makes hot tracking supported even while it is invisible; having one in the collection
  // is enough.
  EXPECT_EQ(TcxEditSupportedOperations{esoHotTrack}, properties.GetSupportedOperations());

  // The preview has the same class but no owner, so the caller must free it, here through the
  // unique_ptr.
  std::unique_ptr<TcxCustomEditProperties> preview(properties.CreatePreviewProperties());
  EXPECT_EQ(TTestEditProperties::StaticClass(), preview->ClassType());
  EXPECT_EQ(nullptr, preview->Owner());
  // The comparison goes by value and not by variant type: an integer 3 equals a floating-point
  // 3.0.
  EXPECT_TRUE(properties.CompareDisplayValues(Variant(Integer(3)), Variant(3.0)));
  EXPECT_FALSE(properties.CompareDisplayValues(Variant(u"a"), Variant(u"b")));
  EXPECT_EQ(evsValue, properties.GetEditValueSource(true));
}

TEST(cxEditProperties, DisplayFormatOfTheProviderIsNotUsedByTheBaseKind) {
  TTestValuesProvider provider;
  provider.DisplayFormat = true;
  TTestEditProperties properties;
  properties.SetIDefaultValuesProvider(&provider);
  EXPECT_FALSE(properties.IsValueEditorWithValueFormatting());
}

// While nothing is set, the getter returns the answer of the kind and there is nothing to store.
// Setting True against the False of this kind makes it stored.
TEST(cxEditProperties, UseLeftAlignmentOnEditingDefaultIsTheKindsAnswer) {
  TTestEditProperties properties;
  properties.UseLeftByDefault = false;
  EXPECT_FALSE(properties.UseLeftAlignmentOnEditing());
  EXPECT_FALSE(properties.IsUseLeftAlignmentOnEditingStored());
  properties.SetUseLeftAlignmentOnEditing(true);
  EXPECT_TRUE(properties.IsUseLeftAlignmentOnEditingStored());
}

// The bounds of a kind that publishes MaxValue and MinValue: a 0 goes out as
// the assigned flag alone, other values as the value, and both read back.
TEST(cxEditProperties, BoundsOfZeroAreStreamedAsTheAssignedFlag) {
  qvUnits::Clear();
  cxEdit::RegisterUnit();
  InitializeUnits();
  // Runs on each way out, including the early return of a failed ASSERT. It is declared before the
  // forms, so they are destroyed before the units are finalized.
  auto finalize = ScopeExit([] {
    FinalizeUnits();
    qvUnits::Clear();
  });
  RegisterTestKinds();
  TTestRepositoryForm form;
  form.SetName(u"Form");
  auto* repository = new TcxEditRepository(&form);
  // The copy is searched for this name after reading, so it has to be set before writing.
  repository->SetName(u"Repository");
  auto* item = repository->CreateItemEx(TcxEditRepositoryTestItem::StaticClass(), &form);
  item->SetName(u"Bounded");
  item->Properties()->SetMaxValue(0);
  item->Properties()->SetMinValue(-10);
  item->Properties()->Alignment()->SetHorz(taRightJustify);

  TMemoryStream stream;
  WriteComponentToStream(&stream, &form);
  // Writing leaves the position at the end, so the stream is rewound before the conversion, and
  // again before it is read into the copy.
  stream.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(&stream, &text);
  // The memory of the stream has no terminating zero, so the length is passed along.
  const std::string written(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size()));
  EXPECT_NE(std::string::npos, written.find("Properties.AssignedValues.MaxValue = True")) << written;
  // A non-zero bound needs no flag in the stream, because reading the value marks it as assigned,
  // as the check on the copy confirms.
  EXPECT_EQ(std::string::npos, written.find("AssignedValues.MinValue")) << written;
  // Matches only the start of -10, which keeps the check independent of how the decimals are
  // written; the exact value is compared after reading.
  EXPECT_NE(std::string::npos, written.find("Properties.MinValue = -1")) << written;
  EXPECT_NE(std::string::npos, written.find("Properties.Alignment.Horz = taRightJustify")) << written;

  stream.SetPosition(0);
  TTestRepositoryForm copy;
  ReadComponentFromStream(&stream, &copy);
  auto* readRepository = dynamic_cast<TcxEditRepository*>(copy.FindComponent(u"Repository"));
  ASSERT_NE(nullptr, readRepository);
  ASSERT_EQ(1, readRepository->Count());
  TcxCustomEditProperties* read = readRepository->Items(0)->Properties();
  EXPECT_TRUE(read->AssignedValues()->MaxValue());
  EXPECT_EQ(0, read->MaxValue());
  EXPECT_TRUE(read->AssignedValues()->MinValue());
  EXPECT_EQ(-10, read->MinValue());
  // ReadOnly was never set on the item, and the round trip must not turn its default into an
  // assigned value.
  EXPECT_FALSE(read->AssignedValues()->ReadOnly());
  EXPECT_EQ(taRightJustify, read->Alignment()->Horz());
}

}  // namespace
