/*
 * Exercises the component helpers and base classes of the foundation layer: unique names, renaming
 * by prefix, links, resolution scaling, free notification, owners and timers. Small local
 * subclasses supply class names, open protected hooks or record calls, and the tests compare the
 * results. The timer tests share a fixture that puts the clock under manual control and starts the
 * unit afresh. They advance the clock, pump the message queue and count the handler calls; a
 * handler runs when its timer message is dispatched, so advancing alone is not enough.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxClasses.h"

namespace {

// The class name is the test data: taking off the class prefix "Tcx" leaves "Button", while with
// an empty prefix just the leading T goes and "cxButton" remains.
class TcxButton : public TComponent {
  QV_CLASS(TcxButton, TComponent)
 public:
  using TComponent::TComponent;
};
// Named as the framework's edit is, since the names made from it are what
// is tested; its own namespace keeps it apart from that one.
namespace componentstest {
class TEdit : public TComponent {
  QV_CLASS(TEdit, TComponent)
 public:
  using TComponent::TComponent;
};
}  // namespace componentstest

// Hands its Links to the base class in list order, so a test can tell which link slot each
// component lands in, and makes the protected Loaded callable.
class TLinksComponent : public TcxComponent {
  QV_CLASS(TLinksComponent, TcxComponent)
 public:
  using TcxComponent::TcxComponent;
  std::vector<TComponent*> Links;
  void DoLoaded() { Loaded(); }

 protected:
  void CollectFakeComponentLinks(TList* AList) override {
    for (TComponent* c : Links) AList->Add(c);
  }
};

// Records the ratio of each scaling request instead of resizing anything. M is the current
// resolution and D the stored one, so 120 read on a 96 screen gives {96, 120}.
class TScaled : public TcxScalableComponent {
  QV_CLASS(TScaled, TcxScalableComponent)
 public:
  using TcxScalableComponent::TcxScalableComponent;
  std::vector<std::pair<Integer, Integer>> Scales;

 protected:
  void ChangeScale(Integer M, Integer D) override { Scales.push_back({M, D}); }
};

}  // namespace

QV_CLASS_IMPL(TcxButton, TComponent)
namespace {
namespace componentstest {
QV_CLASS_IMPL(TEdit, TComponent)
}  // namespace componentstest
}  // namespace
QV_CLASS_IMPL(TLinksComponent, TcxComponent)
QV_CLASS_IMPL(TScaled, TcxScalableComponent)

namespace {

TEST(UniqueComponentName, CandidatesSkipNamesTakenAnywhereInTheOwnershipTree) {
  TComponent form(nullptr);
  componentstest::TEdit probe(nullptr);
  TcxButton button(nullptr);
  // A requested base name that is free comes back without a number; a name derived from the class
  // gets a counter starting at 1, as in the next two lines.
  EXPECT_EQ(CreateUniqueComponentName(&form, nullptr, &probe, u"", u"Edit"), u"Edit");
  EXPECT_EQ(CreateUniqueComponentName(&form, nullptr, &button, u"Tcx", u""), u"Button1");
  EXPECT_EQ(CreateUniqueComponentName(&form, nullptr, &button, u"", u""), u"cxButton1");

  // With "EDIT" inside the frame and "Edit1" on the form, both "Edit" and "Edit1" are taken, so
  // the next free candidate is "Edit2".
  auto* frame = new TComponent(&form);
  frame->SetName(u"Frame");
  auto* nested = new componentstest::TEdit(frame);
  nested->SetName(u"EDIT");  // owned two levels down, other letter case
  auto* second = new componentstest::TEdit(&form);
  second->SetName(u"Edit1");
  EXPECT_EQ(CreateUniqueComponentName(&form, nullptr, &probe, u"", u"Edit"), u"Edit2");

  // These cases run against the tree built above, where Edit and Edit1 are taken. With a prefix
  // component its name goes in front before the check, so "FrameEdit1" is free although "Edit1" is
  // not.
  struct Case {
    TComponent* prefix;
    String classPrefix;
    String base;
    String expected;
  } cases[] = {
      {nullptr, u"", u"My Edit-Box!", u"MyEditBox"},  // only identifier characters stay
      {nullptr, u"", u"2nd", u"Edit2nd"},             // no leading digit
      {nullptr, u"Tcx", u"\u00E9\u00E8", u"Edit2"},   // nothing left: the class name, then a free counter
      {frame, u"", u"Sub", u"FrameSub"},
      {frame, u"", u"", u"FrameEdit1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CreateUniqueComponentName(&form, c.prefix, &probe, c.classPrefix, c.base), c.expected) << c.base.size();
}

TEST(UniqueComponentName, RenamingByPrefixSkipsClashesStrangersAndAncestors) {
  TComponent form(nullptr);
  TComponent other(nullptr);
  std::vector<TComponent*> items;
  // Keeps the components in creation order, because the getter below answers index i with items[i]
  // whatever the owner is.
  auto add = [&](TComponent* owner, const String& name) {
    auto* c = new TComponent(owner);
    c->SetName(name);
    items.push_back(c);
    return c;
  };
  TComponent* a = add(&form, u"oldA");
  // The prefix matches without regard to case and the rest keeps its own: "OLDB" loses "OLD" and
  // becomes "newB".
  TComponent* b = add(&form, u"OLDB");
  TComponent* exact = add(&form, u"old");  // no longer than the prefix
  // Its new name would be "newC", which the next component already holds, so it has to keep
  // "oldC".
  TComponent* clash = add(&form, u"oldC");
  add(&form, u"newC");
  TComponent* stranger = add(&other, u"oldD");
  TcxGetComponent get = [&](TComponent*, Integer i) { return items[i]; };

  // While the form is marked as an ancestor the whole call renames nothing; the same call after
  // clearing the mark does the work.
  form.SetAncestor(true);
  RenameComponentsByPrefix(&form, &form, u"new", u"old", static_cast<Integer>(items.size()), get);
  EXPECT_EQ(a->Name(), u"oldA");
  form.SetAncestor(false);

  RenameComponentsByPrefix(&form, &form, u"new", u"old", static_cast<Integer>(items.size()), get);
  EXPECT_EQ(a->Name(), u"newA");
  EXPECT_EQ(b->Name(), u"newB");
  EXPECT_EQ(exact->Name(), u"old");
  EXPECT_EQ(clash->Name(), u"oldC");
  EXPECT_EQ(stranger->Name(), u"oldD");
}

TEST(cxComponent, FakeLinksAreFilledOnlyWhileDesigningAndLinksDieWithIt) {
  TComponent form(nullptr);
  TComponent x(nullptr), y(nullptr);
  auto* c = new TLinksComponent(&form);
  c->Links = {&x, &y};
  c->DoLoaded();
  EXPECT_EQ(c->FakeComponentLink1(), nullptr);  // not designing
  c->SetDesigning(true);
  c->DoLoaded();
  EXPECT_EQ(c->FakeComponentLink1(), &x);
  EXPECT_EQ(c->FakeComponentLink2(), &y);
  EXPECT_EQ(c->FakeComponentLink3(), nullptr);
  EXPECT_TRUE(c->IsDesigning());
  EXPECT_FALSE(c->IsDestroying());

  // The link is a separate object that outlives the component: deleting the component clears Ref,
  // and the link itself still has to be destroyed.
  TcxObjectLink* link = CreateObjectLink(c);
  delete c;
  EXPECT_EQ(link->Ref, nullptr);
  DestroyObjectLink(link);
  EXPECT_EQ(form.ComponentCount(), 0);
}

TEST(cxComponent, ScalableComponentStoresItsResolutionAndRescalesWhenItDiffers) {
  TMemoryStream stream;
  {
    TScaled written(nullptr);
    written.SetName(u"Scaled");
    WriteComponentToStream(&stream, &written);
  }
  // Writing leaves the position at the end, so it must go back to the start before the bytes are
  // read.
  stream.SetPosition(0);
  std::string bytes(static_cast<size_t>(stream.Size()), '\0');
  stream.ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  const String text = ObjectBinaryToText(bytes);
  EXPECT_NE(text.find(u"PixelsPerInch = 96"), String::npos);

  // 96 equals the screen's resolution and asks for no scaling, 120 differs and does, and 144 is
  // stored but not acted on because scaling is switched off.
  struct Case {
    Integer stored;
    bool scalable;
    std::vector<std::pair<Integer, Integer>> expected;
  } cases[] = {{96, true, {}}, {120, true, {{96, 120}}}, {144, false, {}}};
  for (const Case& c : cases) {
    TScaled read(nullptr);
    // Must come before reading, since the decision to rescale is taken while the component loads.
    read.SetScalable(c.scalable);
    ReadComponentFromText(u"object Scaled: TScaled\n  PixelsPerInch = " + IntToStr(c.stored) + u"\nend\n", &read);
    EXPECT_EQ(read.PixelsPerInch(), c.stored);
    EXPECT_EQ(read.Scales, c.expected) << c.stored;
  }
}

TEST(cxComponent, ScalableComponentTakesTheScreensResolution) {
  // The screen resolution is shared by the whole process, so the guard puts 96 back however the
  // test is left.
  qvGdi::SetScreenPixelsPerInch(120);
  auto restore = ScopeExit([] { qvGdi::SetScreenPixelsPerInch(96); });
  TScaled made(nullptr);
  EXPECT_EQ(made.PixelsPerInch(), 120);
  // Designed at 96, loaded on a screen of 120: scaled up.
  TScaled read(nullptr);
  ReadComponentFromText(u"object Scaled: TScaled\n  PixelsPerInch = 96\nend\n", &read);
  EXPECT_EQ(read.Scales, (std::vector<std::pair<Integer, Integer>>{{120, 96}}));
}

TEST(cxComponent, FreeNotificatorReportsWatchedComponentsOnly) {
  TcxFreeNotificator notificator(nullptr);
  std::vector<TComponent*> freed;
  notificator.OnFreeNotification = [&](TComponent* c) { freed.push_back(c); };
  auto* watched = new TComponent(nullptr);
  auto* dropped = new TComponent(nullptr);
  notificator.AddSender(watched);
  notificator.AddSender(dropped);
  notificator.AddSender(nullptr);
  notificator.RemoveSender(dropped);
  notificator.RemoveSender(nullptr);
  // Deleted first on purpose: if removal had failed, this component would stand in the list ahead
  // of the watched one.
  delete dropped;
  delete watched;
  EXPECT_EQ(freed, std::vector<TComponent*>{watched});
}

TEST(OwnedPersistent, OwnerIsAnsweredAsTheFrameworkOwner) {
  TComponent owner(nullptr);
  TcxOwnedPersistent owned(&owner);
  TcxInterfacedPersistent interfaced(&owned);
  EXPECT_EQ(owned.Owner(), &owner);
  EXPECT_EQ(GetPersistentOwner(&interfaced), &owned);
  // -1 is the answer of an object that does not count references, so releasing it does not destroy
  // the temporary.
  EXPECT_EQ(TcxOwnedInterfacedPersistent(nullptr).Release(), -1);
}

// Gives each timer test a freshly started unit and a clock that moves on request. The clock counts
// microseconds: advancing by 200'000 makes a 200 ms timer due.
class cxTimerTest : public ::testing::Test {
 protected:
  // Timers run while their unit does: a test before may have ended it.
  void SetUp() override {
    qvClock::Drive(true);
    qvUnits::Clear();
    cxClasses::RegisterUnit();
    InitializeUnits();
  }
  void TearDown() override {
    FinalizeUnits();
    qvUnits::Clear();
    qvClock::Drive(false);
  }
  // Empties the queue, including messages posted by the handlers it runs.
  static void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
};

TEST_F(cxTimerTest, RunsOnlyEnabledWithAHandlerAndKeepsItsInterval) {
  TcxTimer timer(nullptr);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000u);
  EXPECT_FALSE(timer.Running());  // no handler: no system timer
  Integer fired = 0;
  // Zero is refused and the earlier interval stays in force.
  timer.SetInterval(0);
  EXPECT_EQ(timer.Interval(), 1000u);
  timer.SetInterval(200);
  EXPECT_FALSE(timer.Running());
  // Enabled is already true, so assigning the handler is what starts the timer.
  timer.SetOnTimer([&](TObject* sender) {
    EXPECT_EQ(sender, &timer);
    ++fired;
  });
  EXPECT_TRUE(timer.Running());
  qvClock::Advance(200'000);
  Pump();
  EXPECT_EQ(fired, 1);
  // The second that follows would hold five intervals of 200 ms; a disabled timer uses none of
  // them and catches up on none later.
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Running());
  qvClock::Advance(1'000'000);
  Pump();
  EXPECT_EQ(fired, 1);
  timer.SetEnabled(true);
  qvClock::Advance(200'000);
  Pump();
  EXPECT_EQ(fired, 2);
}

TEST_F(cxTimerTest, MessageOfAStoppedOrFreedTimerIsIgnored) {
  Integer firedA = 0, firedB = 0;
  auto* a = new TcxTimer(nullptr);
  TcxTimer b(nullptr);
  a->SetInterval(100);
  b.SetInterval(100);
  a->SetOnTimer([&](TObject*) { ++firedA; });
  b.SetOnTimer([&](TObject*) {
    ++firedB;
    b.SetEnabled(false);  // stopping itself from its own handler
  });
  qvClock::Advance(100'000);
  // a's owner frees it while its message is due.
  const UINT_PTR idA = reinterpret_cast<UINT_PTR>(a);
  delete a;
  MSG m;
  // Fetched by hand to learn which window receives the timer messages; the test later sends to
  // that window directly.
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  const HWND wnd = m.hwnd;
  DispatchMessage(&m);
  Pump();
  EXPECT_EQ(firedA, 0);
  EXPECT_EQ(firedB, 1);
  // Imitates messages that arrive too late: one carries the id of a freed timer, the next that of
  // a stopped one, and neither may reach a handler.
  SendMessage(wnd, WM_TIMER, idA, 0);
  SendMessage(wnd, WM_TIMER, reinterpret_cast<WPARAM>(&b), 0);  // b is stopped now
  EXPECT_EQ(firedA, 0);
  EXPECT_EQ(firedB, 1);
}

TEST_F(cxTimerTest, AfterUnitShutDownTimersNoLongerStart) {
  qvUnits::Clear();
  cxClasses::RegisterUnit();
  InitializeUnits();
  TcxTimer before(nullptr);
  before.SetOnTimer([](TObject*) {});
  EXPECT_TRUE(before.Running());
  // Ending the unit stops a timer that is running.
  FinalizeUnits();
  EXPECT_FALSE(before.Running());
  // Enabled and given a handler, which would normally start it, yet after the end of the unit it
  // stays idle.
  TcxTimer after(nullptr);
  after.SetOnTimer([](TObject*) {});
  EXPECT_FALSE(after.Running());
  qvUnits::Clear();
}

}  // namespace
