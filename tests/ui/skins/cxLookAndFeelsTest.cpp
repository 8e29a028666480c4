/*
 * Checks how look-and-feel settings, painters and change notices travel. A TcxLookAndFeel takes
 * what it has not assigned from its master, by default the root, picks its painter from native
 * style, skin name and kind, and tells its listeners which values changed for them. The fixture
 * starts the units, registers a painter for each non-skin style with the shared manager and keeps
 * the root; TChange records the notices. On top of that the tests build chains of masters, let
 * controllers change the root, add and remove painters, send theme and palette notices, and stream
 * components. The root and the manager are shared state, so a test that changes them within a loop
 * resets the root first.
 */
#include <memory>
#include <string>
#include <vector>

#include "SkinsTestUtil.h"
#include "UxThemeFake.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqSkinsForm.h"

namespace {

// A painter of a chosen name and style that counts its frees.
class TTestPainter : public TcxCustomLookAndFeelPainter {
 public:
  // AFreed may be null. Otherwise the destructor writes through it, so the counter must outlive
  // the painter, which belongs to the manager once it is registered.
  TTestPainter(const String& AName, TcxLookAndFeelStyle AStyle, int* AFreed = nullptr)
      : FName(AName), FStyle(AStyle), FFreed(AFreed) {}
  ~TTestPainter() override {
    if (FFreed) ++*FFreed;
  }
  String LookAndFeelName() override { return FName; }
  TcxLookAndFeelStyle LookAndFeelStyle() override { return FStyle; }

 private:
  String FName;
  TcxLookAndFeelStyle FStyle;
  int* FFreed;
};

class LookAndFeels : public TSkinsTest {
 protected:
  void SetUp() override {
    TSkinsTest::SetUp();
    zqSkinsForm::RegisterUnit();
    // zqSkinsForm is registered before the units are initialised, and the manager and the root are
    // fetched only afterwards.
    InitializeUnits();
    Manager = cxLookAndFeelPainters::PaintersManager();
    // No painter for lfsSkin is among these, so a test about skins registers its own. The manager
    // takes ownership, which is why nothing here deletes them.
    for (auto [name, style] : {std::pair{u"Flat", lfsFlat},
                               {u"Office11", lfsOffice11},
                               {u"Standard", lfsStandard},
                               {u"UltraFlat", lfsUltraFlat},
                               {u"Native", lfsNative}})
      Manager->Register(new TTestPainter(name, style));
    Root = cxLookAndFeels::RootLookAndFeel();
  }
  // Looks the painter up at each call instead of keeping it, since tests add and remove painters
  // while they run.
  TcxCustomLookAndFeelPainter* Painter(TcxLookAndFeelStyle s) { return Manager->GetPainter(s); }
  TcxLookAndFeelPaintersManager* Manager = nullptr;
  TcxLookAndFeel* Root = nullptr;
};

// Keeps the value set of each notice in the order of arrival. The handler captures this object's
// address, so a bound TChange must not be copied or moved while notices can still come.
struct TChange {
  std::vector<TcxLookAndFeelValues> Seen;
  void Bind(TcxLookAndFeel& L) {
    L.SetOnChanged([this](TcxLookAndFeel*, TcxLookAndFeelValues v) { Seen.push_back(v); });
  }
};

TEST_F(LookAndFeels, StartUpGivesARootThatFollowsTheDefaults) {
  ASSERT_NE(nullptr, Root);
  EXPECT_TRUE(Root->IsRootLookAndFeel());
  EXPECT_EQ(lfUltraFlat, Root->Kind());
  // Native style is on by default, yet it takes effect only while visual styles are available, as
  // the active style below shows.
  EXPECT_TRUE(Root->NativeStyle());
  EXPECT_EQ(nullptr, Root->MasterLookAndFeel());
  // no visual styles here: the ultra-flat painter
  EXPECT_EQ(lfsUltraFlat, Root->ActiveStyle());
  EXPECT_EQ(Painter(lfsUltraFlat), Root->Painter());
  TcxLookAndFeel child;
  // A new look-and-feel follows the root without being told to.
  EXPECT_EQ(Root, child.MasterLookAndFeel());
  EXPECT_EQ(Painter(lfsUltraFlat), child.Painter());
}

TEST_F(LookAndFeels, ChangesOfTheRootReachTheChildrenLessWhatTheyAssign) {
  struct {
    const char* Name;
    std::function<void(TcxLookAndFeel&)> ChildAssigns;
    // Runs after the handler is bound, so what the child hears comes from this step alone.
    std::function<void()> RootChange;
    TcxLookAndFeelKind Kind;
    bool Native;
    std::vector<TcxLookAndFeelValues> Seen;
  } cases[] = {
      {"nothing assigned follows",
       [](TcxLookAndFeel&) {},
       [this] { Root->SetKind(lfFlat); },
       lfFlat,
       true,
       {TcxLookAndFeelValues{lfvKind}}},
      {"own Kind ignores the root's",
       [](TcxLookAndFeel& c) { c.SetKind(lfOffice11); },
       [this] { Root->SetKind(lfFlat); },
       lfOffice11,
       true,
       {}},
      {"native style follows",
       [](TcxLookAndFeel& c) { c.SetKind(lfStandard); },
       [this] { Root->SetNativeStyle(false); },
       lfStandard,
       false,
       {TcxLookAndFeelValues{lfvNativeStyle}}},
      {"a refresh passes what is not assigned",
       [](TcxLookAndFeel& c) { c.SetNativeStyle(false); },
       [this] { Root->Refresh(); },
       lfUltraFlat,
       false,
       {TcxLookAndFeelValues{lfvKind, lfvSkinName}}},
      {"a same-value setter assigns quietly",
       [](TcxLookAndFeel& c) { c.SetKind(lfUltraFlat); },
       [] {},
       lfUltraFlat,
       true,
       {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one root. Without the reset the lfFlat of the first case would still be set
    // in the second, and the root would have no change to pass on.
    Root->Reset();
    TcxLookAndFeel child;
    c.ChildAssigns(child);
    TChange change;
    // Bound after the child has made its own assignments, which would otherwise be recorded as
    // well.
    change.Bind(child);
    c.RootChange();
    EXPECT_EQ(c.Kind, child.Kind());
    EXPECT_EQ(c.Native, child.NativeStyle());
    // In the refresh case the child holds its own native style, so the notice that reaches it
    // carries just the kind and the skin name.
    EXPECT_EQ(c.Seen, change.Seen);
  }
  Root->Reset();
  TcxLookAndFeel quiet;
  TChange change;
  // Bound before the setter this time, unlike in the loop, so a notice sent by the setter itself
  // would be seen.
  change.Bind(quiet);
  // Sets the value the child already inherits: the value becomes its own and no longer follows the
  // root, but nothing changed, so nobody is told.
  quiet.SetKind(lfUltraFlat);
  EXPECT_TRUE(quiet.AssignedValues().Contains(lfvKind));
  EXPECT_TRUE(change.Seen.empty());
}

TEST_F(LookAndFeels, SkinPainterNeedsNativeStyleOffAndUseSkins) {
  Manager->Register(new TTestPainter(u"Office2007Blue", lfsSkin));
  TcxLookAndFeel child;
  child.SetSkinName(u"Office2007Blue");
  EXPECT_EQ(nullptr, child.SkinPainter());  // native style is on
  EXPECT_EQ(Painter(lfsUltraFlat), child.Painter());
  child.SetNativeStyle(false);
  // With native style off the skin name now decides, and its painter wins over the one of the
  // kind.
  EXPECT_EQ(lfsSkin, child.ActiveStyle());
  EXPECT_EQ(Manager->GetPainter(u"Office2007Blue"), child.Painter());

  // UseSkins off reaches a child that assigns everything, through an empty change set
  TcxLookAndFeel owned;
  owned.SetKind(lfFlat);
  owned.SetNativeStyle(false);
  // Written in lower case on purpose: painter names are compared without regard to case.
  owned.SetSkinName(u"office2007blue");
  EXPECT_EQ(Manager->GetPainter(u"Office2007Blue"), owned.Painter());
  TChange change;
  change.Bind(owned);
  TzqSkinController controller(nullptr);
  // Both children drop back to the painter of their kind: owned to its own lfFlat, child to the
  // lfUltraFlat it inherits.
  controller.SetUseSkins(false);
  EXPECT_EQ(Painter(lfsFlat), owned.Painter());
  EXPECT_EQ(Painter(lfsUltraFlat), child.Painter());
  // Exactly one notice with no values in it. It is still needed, because the painter changed
  // although no setting did.
  EXPECT_EQ(std::vector<TcxLookAndFeelValues>{TcxLookAndFeelValues{}}, change.Seen);
  controller.SetUseSkins(true);
  EXPECT_EQ(lfsSkin, owned.ActiveStyle());
}

TEST_F(LookAndFeels, DestroyedMasterHandsItsChildrenToTheRoot) {
  // Held by pointer so that the master can be destroyed while the child is still alive.
  auto master = std::make_unique<TcxLookAndFeel>();
  master->SetKind(lfOffice11);
  TcxLookAndFeel child;
  child.SetMasterLookAndFeel(master.get());
  EXPECT_EQ(lfOffice11, child.Kind());
  // The child registers itself as a listener of its master, which is how changes and the master's
  // end reach it.
  EXPECT_EQ(1, master->ChangeListenerCount());
  TChange change;
  change.Bind(child);
  master.reset();
  EXPECT_EQ(Root, child.MasterLookAndFeel());
  EXPECT_EQ(lfUltraFlat, child.Kind());
  // Moving to the root changes the kind from lfOffice11 to lfUltraFlat, while native style and
  // skin name stay as they were, so the kind alone is reported.
  EXPECT_EQ(std::vector<TcxLookAndFeelValues>{TcxLookAndFeelValues{lfvKind}}, change.Seen);
}

// A master that follows its would-be child, directly or further up, is
// refused: the two would pass each change back and forth for ever.
TEST_F(LookAndFeels, AMasterThatFollowsTheChildIsRefused) {
  TcxLookAndFeel a, b, c;
  // The chain is now c, which follows b, which follows a; the calls below try to close it at
  // distances of none, one and two steps.
  b.SetMasterLookAndFeel(&a);
  c.SetMasterLookAndFeel(&b);
  a.SetMasterLookAndFeel(&a);
  a.SetMasterLookAndFeel(&b);
  a.SetMasterLookAndFeel(&c);
  TcxLookAndFeel other;
  other.SetMasterLookAndFeel(&b);
  // Assign also takes over the source's master, so this way to a loop has to be refused as well as
  // the direct setter.
  a.Assign(&other);  // hands over b as master
  EXPECT_EQ(Root, a.MasterLookAndFeel());
  TChange change;
  change.Bind(c);
  Root->SetKind(lfFlat);
  EXPECT_EQ(lfFlat, c.Kind());
  // One notice, not several, shows that the change runs once down from the root through a and b to
  // c.
  EXPECT_EQ(std::vector<TcxLookAndFeelValues>{TcxLookAndFeelValues{lfvKind}}, change.Seen);
  // a master further down another branch is still taken
  c.SetMasterLookAndFeel(&other);
  // other follows b but not c, so c can move below it without closing a loop.
  EXPECT_EQ(&other, c.MasterLookAndFeel());
}

TEST_F(LookAndFeels, AssignCopiesTheSettingsAndFollowsTheSourcesMaster) {
  TcxLookAndFeel master;
  master.SetKind(lfOffice11);
  TcxLookAndFeel source;
  source.SetMasterLookAndFeel(&master);
  source.SetSkinName(u"Own");
  TcxLookAndFeel target;
  TChange change;
  change.Bind(target);
  target.Assign(&source);
  EXPECT_EQ(&master, target.MasterLookAndFeel());
  // Just the skin name counts as assigned: the kind comes from the shared master and is not copied
  // as a value of the target's own.
  EXPECT_EQ(TcxLookAndFeelValues{lfvSkinName}, target.AssignedValues());
  EXPECT_EQ(lfOffice11, target.Kind());
  EXPECT_EQ(u"Own", target.SkinName());
  // The new master and the copied skin name are reported together in one notice, not one after the
  // other.
  EXPECT_EQ((std::vector<TcxLookAndFeelValues>{{lfvKind, lfvSkinName}}), change.Seen);
  // Proves that the target really listens to the master: a kind copied once would stay lfOffice11.
  master.SetKind(lfFlat);
  EXPECT_EQ(lfFlat, target.Kind());
  // The root as source hands over no master: the target follows the root.
  target.Assign(Root);
  EXPECT_EQ(Root, target.MasterLookAndFeel());
  // The one listener left is source; target took itself off the list when it changed masters.
  EXPECT_EQ(1, master.ChangeListenerCount());
}

// Removes itself from its master when told of a change.
class TLeavingListener : public TObject, public IcxLookAndFeelNotificationListener {
 public:
  int Calls = 0;
  TObject* GetObject() override { return this; }
  void MasterLookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues) override {
    ++Calls;
    // Shortens the listener list while the master is walking through it.
    Sender->RemoveChangeListener(this);
  }
  void MasterLookAndFeelDestroying(TcxLookAndFeel*) override {}
};

TEST_F(LookAndFeels, AListenerThatLeavesDoesNotMakeTheNextOneMissTheNotice) {
  TcxLookAndFeel master;
  TLeavingListener leaving;
  // Registered ahead of the child, so its removal moves the child one place forward in the list; a
  // walk by plain index would then step over the child.
  master.AddChangeListener(&leaving);
  TcxLookAndFeel child;
  child.SetMasterLookAndFeel(&master);
  TChange change;
  change.Bind(child);
  master.SetKind(lfStandard);
  EXPECT_EQ(1, leaving.Calls);
  EXPECT_EQ(1u, change.Seen.size());
  EXPECT_EQ(1, master.ChangeListenerCount());
}

class TPlainObject : public TObject {};
// Has nothing to answer with, so carrying the interface already means yes.
class TSkinnable : public TObject, public IzqSkinSupport {};
// Answers when asked, so two objects of this one class can differ.
class TSkinnableWhen : public TObject, public IzqSkinSupport2 {
 public:
  explicit TSkinnableWhen(bool ASupported) : FSupported(ASupported) {}
  bool IsSkinSupported() override { return FSupported; }

 private:
  bool FSupported;
};

TEST_F(LookAndFeels, SkinSupportIsAskedOfTheSecondInterfaceFirst) {
  // The painters unit reaches this function through a hook, which start-up must have filled in.
  ASSERT_EQ(&cxLookAndFeels::ClassSupportsSkin, cxLookAndFeelPainters::ClassSupportsSkinHook);
  TPlainObject plain;
  TSkinnable marked;
  TSkinnableWhen yes(true), no(false);
  EXPECT_FALSE(cxLookAndFeels::ClassSupportsSkin(&plain));
  EXPECT_TRUE(cxLookAndFeels::ClassSupportsSkin(&marked));
  EXPECT_TRUE(cxLookAndFeels::ClassSupportsSkin(&yes));
  // It carries the marker too, but its own answer wins.
  EXPECT_FALSE(cxLookAndFeels::ClassSupportsSkin(&no));
}

TEST_F(LookAndFeels, ControllersSetTheRootAndTheLastOneResetsIt) {
  TcxLookAndFeel other;
  {
    TcxLookAndFeelController ignored(nullptr);
    other.AddChangeListener(&ignored);
    // A controller is not taken as a change listener, so the count stays at 0.
    EXPECT_EQ(0, other.ChangeListenerCount());
    EXPECT_EQ(1, cxLookAndFeels::ControllerCount());
    auto second = std::make_unique<TcxLookAndFeelController>(nullptr);
    second->SetKind(lfOffice11);
    second->SetNativeStyle(false);
    EXPECT_EQ(lfOffice11, Root->Kind());
    second.reset();
    // Destroying a controller does not undo its settings; the root is reset only when the count
    // falls to 0.
    EXPECT_EQ(lfOffice11, Root->Kind());  // one controller is left
  }
  EXPECT_EQ(0, cxLookAndFeels::ControllerCount());
  EXPECT_EQ(lfUltraFlat, Root->Kind());
  EXPECT_TRUE(Root->NativeStyle());
  // The reset clears the marks of assignment too, not just the values.
  EXPECT_EQ(TcxLookAndFeelValues{}, Root->AssignedValues());

  struct {
    TcxLookAndFeelStyle Style;
    bool Native;
    TcxLookAndFeelKind Kind;
  } styles[] = {{lfsNative, true, lfOffice11},      {lfsFlat, false, lfFlat},         {lfsStandard, false, lfStandard},
                {lfsUltraFlat, false, lfUltraFlat}, {lfsOffice11, false, lfOffice11}, {lfsSkin, false, lfUltraFlat}};
  // One object runs through the rows in order. lfsNative turns native style on and keeps the kind
  // set before, here lfOffice11, whereas lfsSkin after the lfsOffice11 row gives lfUltraFlat and
  // so sets a kind.
  TcxLookAndFeel laf;
  laf.SetKind(lfOffice11);
  for (const auto& s : styles) {
    laf.SetStyle(s.Style);
    EXPECT_EQ(s.Native, laf.NativeStyle()) << s.Style;
    EXPECT_EQ(s.Kind, laf.Kind()) << s.Style;
  }
}

// A component with a look-and-feel, as controls stream theirs.
class TLafHolder : public TComponent {
  QV_CLASS(TLafHolder, TComponent)
 public:
  explicit TLafHolder(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  TcxLookAndFeel* LookAndFeel() { return &FLookAndFeel; }
  // Copies the settings into the holder's own object; the caller keeps its argument.
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel.Assign(Value); }

 private:
  TcxLookAndFeel FLookAndFeel{this};
};

// Publishes the property by name, which lets the streaming code find it and read into the nested
// object.
const TPropInfo LafHolderProps[] = {QV_PROP_CLASS(TLafHolder, LookAndFeel, TcxLookAndFeel)};

}  // namespace

QV_CLASS_IMPL_PUBLISHED(TLafHolder, TComponent, LafHolderProps)

namespace {

TEST_F(LookAndFeels, AnAssignedEmptySkinNameSurvivesTheFormStream) {
  RegisterClass(TLafHolder::StaticClass());
  // Gives the root a name of its own: if the stream lost the mark of assignment, the copy would
  // show this name instead of the holder's.
  Root->SetSkinName(u"Inherited");
  TLafHolder holder;
  holder.LookAndFeel()->SetSkinName(u"");
  holder.LookAndFeel()->SetKind(lfFlat);
  TMemoryStream stream;
  WriteComponentToStream(&stream, &holder);
  // Writing leaves the position at the end, so the stream is rewound before it is read.
  stream.SetPosition(0);
  TLafHolder copy;
  ReadComponentFromStream(&stream, &copy);
  // Native style was not assigned in the holder and is not in the copy either, so the copy still
  // inherits it.
  EXPECT_EQ((TcxLookAndFeelValues{lfvKind, lfvSkinName}), copy.LookAndFeel()->AssignedValues());
  EXPECT_EQ(u"", copy.LookAndFeel()->SkinName());
  EXPECT_EQ(lfFlat, copy.LookAndFeel()->Kind());
  UnRegisterClass(TLafHolder::StaticClass());
}

class TRecordingPainterListener : public IcxLookAndFeelPainterListener {
 public:
  TRecordingPainterListener(std::vector<std::string>* ALog, const char* AName, TcxLookAndFeel* AWatched)
      : Log(ALog), Name(AName), Watched(AWatched) {}
  void PainterAdded(TcxCustomLookAndFeelPainter*) override { Log->push_back(std::string(Name) + " added"); }
  void PainterRemoved(TcxCustomLookAndFeelPainter* P) override {
    // Asks the watched look-and-feel for its painter at the moment of the notice, to record
    // whether it had already let go of the one being removed.
    Log->push_back(std::string(Name) + (Watched->Painter() == P ? " removed while in use" : " removed"));
  }
  std::vector<std::string>* Log;
  const char* Name;
  TcxLookAndFeel* Watched;
};

TEST_F(LookAndFeels, PainterRegistry) {
  EXPECT_EQ(Painter(lfsNative), Manager->GetPainter(u"native"));
  EXPECT_EQ(Painter(lfsNative), Manager->GetPainter(u"NATIVE"));
  // Case is ignored, but an accented letter does not match its plain form.
  EXPECT_EQ(nullptr, Manager->GetPainter(u"N\u00C4TIVE"));
  EXPECT_EQ(nullptr, Manager->GetPainter(u"Nativ"));
  std::vector<String> names;
  for (Integer i = 0; i < Manager->Count(); ++i) names.push_back(Manager->Items(i)->LookAndFeelName());
  // The list is sorted by name; the fixture registered Native last.
  EXPECT_EQ((std::vector<String>{u"Flat", u"Native", u"Office11", u"Standard", u"UltraFlat"}), names);

  int freed = 0;
  // The name is taken, apart from its case. The manager frees a refused painter at once, so a
  // caller must not touch it after Register returns false.
  EXPECT_FALSE(Manager->Register(new TTestPainter(u"FLAT", lfsFlat, &freed)));
  EXPECT_EQ(1, freed);
  EXPECT_EQ(5, Manager->Count());

  std::vector<std::string> log;
  TcxLookAndFeel laf;
  laf.SetNativeStyle(false);
  laf.SetKind(lfOffice11);
  TcxLookAndFeel grandChild;  // assigns everything too, below a master that does
  grandChild.SetMasterLookAndFeel(&laf);
  grandChild.SetNativeStyle(false);
  grandChild.SetKind(lfFlat);
  grandChild.SetSkinName(u"Blue");
  TRecordingPainterListener first(&log, "first", &laf), second(&log, "second", &laf);
  Manager->AddListener(&first);
  Manager->AddListener(&second);
  // Adding a listener twice has no effect: the log below holds a single notice for it per event,
  // and second is told before first.
  Manager->AddListener(&first);
  EXPECT_TRUE(Manager->Register(new TTestPainter(u"Blue", lfsSkin, &freed)));
  laf.SetSkinName(u"Blue");
  EXPECT_EQ(Manager->GetPainter(u"Blue"), laf.Painter());
  EXPECT_EQ(Manager->GetPainter(u"Blue"), grandChild.Painter());
  EXPECT_EQ(u"Blue", Manager->Items(0)->LookAndFeelName());
  // The log has the plain wording for this removal, so laf had already moved to another painter
  // when the listeners were told.
  EXPECT_TRUE(Manager->Unregister(u"blue"));
  EXPECT_EQ(2, freed);
  EXPECT_EQ(Painter(lfsOffice11), laf.Painter());
  EXPECT_EQ(Painter(lfsFlat), grandChild.Painter());
  EXPECT_EQ((std::vector<std::string>{"second added", "first added", "second removed", "first removed"}), log);
  EXPECT_FALSE(Manager->Unregister(u"Blue"));
  // The listeners are local objects and must leave the manager's list before they go out of scope.
  Manager->RemoveListener(&first);
  Manager->RemoveListener(&second);
}

TEST_F(LookAndFeels, NativePainterOnlyWhileStylesServeTheNeededClasses) {
  TUxThemeFake fake;
  // Lets this one theme class fail to open, as a visual style without scroll bar parts would.
  fake.Failing.insert("SCROLLBAR");
  TcxLookAndFeel laf;
  laf.Refresh();
  EXPECT_EQ(lfsNative, laf.ActiveStyle());
  EXPECT_EQ(Painter(lfsNative), laf.Painter());
  EXPECT_EQ(Painter(lfsNative), laf.GetAvailablePainter(totButton));
  // The check is made per class: the button stays native while the scroll bar falls back to the
  // painter of the kind.
  EXPECT_EQ(Painter(lfsUltraFlat), laf.GetAvailablePainter(totScrollBar));
  fake.Active = false;
  qvWm::NotifyThemeChange();
  qvWm::NotifySysColorChange();  // the palette notice re-resolves native style
  EXPECT_EQ(Painter(lfsUltraFlat), laf.Painter());
}

TEST_F(LookAndFeels, PaletteNoticeRefreshesTheSchemeThenPrimaryThenOtherNotifiersLastFirst) {
  std::vector<std::string> log;
  TColor faceSeen = 0;
  // The constructor argument marks p1 and p2 as primary; they are created before the plain ones,
  // so the order in the log cannot come from creation alone.
  TcxSystemPaletteChangedNotifier p1(true), p2(true), n1, n2;
  p1.SetOnSystemPaletteChanged([&] {
    log.push_back("p1");
    // Read inside the handler, so it shows the scheme was already refreshed when the first
    // handlers ran.
    faceSeen = zqOffice11::SchemeFaceColor;
  });
  p2.SetOnSystemPaletteChanged([&] { log.push_back("p2"); });
  n1.SetOnSystemPaletteChanged([&] { log.push_back("n1"); });
  n2.SetOnSystemPaletteChanged([&] {
    log.push_back("n2");
    // The exception ends the round: n1, whose turn would come next, is missing from the log.
    throw std::runtime_error("notifier failed");
  });
  static int reported;
  // The variable is static so that the lambda can use it without a capture; it keeps its value
  // between runs and is set back here.
  reported = 0;
  auto previous = qvWm::SetExceptionHandler([](const std::exception_ptr&) { ++reported; });
  SetSysColor(COLOR_BTNFACE, RGB(1, 2, 3));
  qvWm::NotifySysColorChange();
  // Put back before the checks, so the handler does not stay installed for later tests.
  qvWm::SetExceptionHandler(previous);
  // the primary notifier of the painters unit answers first of all, quietly
  EXPECT_EQ((std::vector<std::string>{"p2", "p1", "n2"}), log);
  EXPECT_EQ(TColor(RGB(1, 2, 3)), faceSeen);
  EXPECT_EQ(1, reported);
}

TEST_F(LookAndFeels, ASkinControllerInAFormDescriptionSetsTheRoot) {
  RegisterClass(TLafHolder::StaticClass());
  TLafHolder form;
  ReadComponentFromText(
      u"object Form: TLafHolder\n"
      u"  object SkinController: TzqSkinController\n"
      u"    Kind = lfOffice11\n"
      u"    SkinName = 'Office2007Blue'\n"
      u"  end\n"
      u"end\n",
      &form);
  auto* controller = dynamic_cast<TzqSkinController*>(form.FindComponent(u"SkinController"));
  ASSERT_NE(nullptr, controller);
  EXPECT_EQ(u"Office2007Blue", Root->SkinName());
  EXPECT_EQ(lfOffice11, Root->Kind());
  // The description does not mention native style, so it keeps its default.
  EXPECT_TRUE(Root->NativeStyle());
  EXPECT_EQ(nullptr, Root->SkinPainter());  // native style keeps skins away
  bool asked = false;
  controller->SetOnSkinControl([&](TObject*, TWinControl*, bool& use) {
    asked = true;
    use = false;
  });
  // The handler is not consulted for this call, as asked stays false below; the answer comes from
  // the controller itself.
  EXPECT_FALSE(controller->CanSkinControl(nullptr));
  controller->Reset();
  EXPECT_EQ(u"", Root->SkinName());
  EXPECT_TRUE(controller->UseSkins());
  EXPECT_FALSE(asked);
  UnRegisterClass(TLafHolder::StaticClass());
}

}  // namespace
