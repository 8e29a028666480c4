/*
 * Checks the core object model from the outside: a small class tree gives the run-time class
 * references, the registry and the interface query something to work on, and TDog also serves as
 * the target of event closures. The set and exception tests stand alone. The class registry is
 * shared by the whole process, so what a test registers stays there until it is unregistered.
 */
#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/Sets.h"

namespace {

class TAnimal : public TObject {
  QV_CLASS(TAnimal, TObject)
};
class TDog : public TAnimal {
  QV_CLASS(TDog, TAnimal)
 public:
  int Barks = 0;
  void Bark(TObject*) { ++Barks; }
  void Growl(TObject*) {}
};
class TNoDefault : public TObject {
  QV_CLASS(TNoDefault, TObject)
 public:
  explicit TNoDefault(int) {}
};

// IBarker has no TObject base, so TLoudDog holds it as a second base beside TDog, and QV_CLASS
// names TDog alone as the parent.
struct IBarker {
  virtual ~IBarker() = default;
  virtual int Volume() const = 0;
};
class TLoudDog : public TDog, public IBarker {
  QV_CLASS(TLoudDog, TDog)
 public:
  int Volume() const override { return 11; }
};

QV_CLASS_IMPL(TAnimal, TObject)
QV_CLASS_IMPL(TDog, TAnimal)
QV_CLASS_IMPL(TNoDefault, TObject)
QV_CLASS_IMPL(TLoudDog, TDog)

TEST(ObjectModel, ClassReferencesKnowNameParentAndAncestry) {
  TDog dog;
  TObject& obj = dog;
  EXPECT_EQ(obj.ClassName(), u"TDog");
  EXPECT_EQ(obj.ClassParent(), TAnimal::StaticClass());
  EXPECT_TRUE(obj.InheritsFrom(TObject::StaticClass()));
  EXPECT_TRUE(obj.Is<TAnimal>());
  EXPECT_FALSE(TAnimal().Is<TDog>());
}

TEST(ObjectModel, RegistryCreatesByNameIgnoringCase) {
  RegisterClasses({TDog::StaticClass(), TNoDefault::StaticClass()});
  TClass cls = FindClass(u"tdog");
  ASSERT_EQ(cls, TDog::StaticClass());
  // Create hands back a bare pointer, and the unique_ptr takes over deleting it.
  std::unique_ptr<TObject> obj(cls->Create(nullptr));
  EXPECT_EQ(obj->ClassType(), TDog::StaticClass());
  // A class without a usable constructor has no factory.
  EXPECT_EQ(GetClass(u"TNoDefault")->Create, nullptr);

  UnRegisterClass(TDog::StaticClass());
  // GetClass answers null for an unknown name, where FindClass raises.
  EXPECT_EQ(GetClass(u"TDog"), nullptr);
  try {
    FindClass(u"TDog");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), u"Class TDog not found");
  }
}

TEST(ObjectModel, SupportsAsksForAnInterface) {
  TLoudDog loud;
  TDog quiet;
  IBarker* b = nullptr;
  EXPECT_TRUE(Supports(&loud, b));
  EXPECT_EQ(b->Volume(), 11);
  // b still points into loud here, so this also checks that a failed query resets it to null.
  EXPECT_FALSE(Supports(&quiet, b));
  EXPECT_EQ(b, nullptr);
}

TEST(Events, MemberBoundClosuresCompareByObjectAndMethod) {
  TDog a, b;
  TNotifyEvent e1(&a, &TDog::Bark), e2(&a, &TDog::Bark), e3(&b, &TDog::Bark), e4(&a, &TDog::Growl);
  EXPECT_TRUE(e1 == e2);
  EXPECT_FALSE(e1 == e3);
  EXPECT_FALSE(e1 == e4);
  TNotifyEvent none;
  EXPECT_FALSE(Assigned(none));
  EXPECT_TRUE(none == TNotifyEvent(nullptr));
  none(nullptr);  // calling an empty event does nothing
  e1(nullptr);
  EXPECT_EQ(a.Barks, 1);
  int calls = 0;
  TNotifyEvent lambda([&](TObject*) { ++calls; });
  lambda(nullptr);
  EXPECT_EQ(calls, 1);
  // Closures over lambdas have no object and method to compare, so even the same text gives
  // unequal events.
  EXPECT_FALSE(lambda == TNotifyEvent([&](TObject*) { ++calls; }));
}

// The 200 makes the sets hold a member far above the small ordinals.
enum TColorKind { ckRed, ckGreen, ckBlue, ckWide = 200 };

TEST(Sets, AlgebraAndMembership) {
  TSet<TColorKind> a{ckRed, ckGreen}, b{ckGreen, ckWide};
  EXPECT_EQ(a + b, (TSet<TColorKind>{ckRed, ckGreen, ckWide}));
  EXPECT_EQ(a - b, TSet<TColorKind>{ckRed});
  EXPECT_EQ(a * b, TSet<TColorKind>{ckGreen});
  EXPECT_TRUE((a * b) <= a);
  EXPECT_TRUE(b.Contains(ckWide));
  EXPECT_FALSE(a.Contains(ckBlue));
  EXPECT_TRUE(TSet<TColorKind>().Empty());
  EXPECT_EQ((a + b).Count(), 3);
}

TEST(Exceptions, AssertAndAbortCarryTheirTexts) {
  EXPECT_THROW(Abort(), EAbort);
  try {
    Assert(false, u"Wrong value index");
    FAIL();
  } catch (const EAssertionFailed& e) {
    // rfind from position 0 is a test for a prefix.
    EXPECT_EQ(e.Message().rfind(u"Wrong value index (", 0), 0u);
    EXPECT_NE(e.Message().find(u"line "), String::npos);
  }
  EReadError err(u"Stream read error");
  EXPECT_STREQ(err.what(), "Stream read error");
  EXPECT_TRUE(err.InheritsFrom(EStreamError::StaticClass()));
}

}  // namespace
