/*
 * Checks the class records, the ownership of components and the notices sent when they are
 * destroyed. TGauge publishes properties of several types for the lookup tests and logs each
 * Notification in seen for the ownership tests. The tests destroy owners, owned components and
 * watchers in different orders, then read what was logged. Class registration and the destruction
 * observer are shared by the whole program, so the tests that set them also undo them.
 */
#include <gtest/gtest.h>

#include "platform/vcl/component.h"

namespace vcl {
namespace {

class TGauge : public TComponent {
  VCL_CLASS
 public:
  using TComponent::TComponent;
  int32_t Level = 0;
  bool Active = false;
  double Ratio = 0;
  TComponent* Peer = nullptr;
  std::vector<std::pair<TComponent*, TOperation>> seen;

 protected:
  // Logged before the base class handles it; the call to the base keeps the component's own
  // bookkeeping working.
  void Notification(TComponent* c, TOperation op) override {
    seen.emplace_back(c, op);
    TComponent::Notification(c, op);
  }
};

const TClass& TGauge::staticClass() {
  // A property with two accessors can be read and written; Ratio has one and is therefore
  // read-only. The creator makes a gauge without an owner, so its caller must free it.
  static const TClass info("TGauge", &TComponent::staticClass(),
                           []() -> TObject* { return new TGauge(nullptr); },
                           {publishedProperty<&TGauge::Level, &TGauge::Level>("Level"),
                            publishedProperty<&TGauge::Active, &TGauge::Active>("Active"),
                            publishedProperty<&TGauge::Ratio>("Ratio"),
                            publishedProperty<&TGauge::Peer, &TGauge::Peer>("Peer")});
  return info;
}

TEST(ClassInfo, InstancesKnowTheirClassAndItsAncestors) {
  TGauge g(nullptr);
  TObject& asRoot = g;
  EXPECT_STREQ(asRoot.ClassName(), "TGauge");
  EXPECT_TRUE(g.InheritsFrom(&TComponent::staticClass()));
  EXPECT_TRUE(g.InheritsFrom(&TObject::staticClass()));
  EXPECT_FALSE(TComponent::staticClass().InheritsFrom(&TGauge::staticClass()));
  EXPECT_EQ(TGauge::staticClass().TypeInfo.Kind, TTypeKind::tkClass);
  EXPECT_EQ(TGauge::staticClass().TypeInfo.ClassType, &TGauge::staticClass());
}

TEST(ClassInfo, PublishedPropertiesAreFoundThroughAncestorsWithoutCase) {
  TGauge g(nullptr);
  const TPropInfo* name = GetPropInfo(&g, "NAME");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Access, TPropAccess::String);
  name->SetStr(&g, "Meter");
  EXPECT_EQ(g.Name(), "Meter");

  const TPropInfo* active = GetPropInfo(&g, "active");
  ASSERT_NE(active, nullptr);
  EXPECT_TRUE(active->isBoolean());
  // A bool field takes the 5 as true.
  active->SetOrd(&g, 5);
  EXPECT_TRUE(g.Active);

  EXPECT_TRUE(GetPropInfo(&g, "Ratio")->isReadOnly());
  EXPECT_EQ(GetPropInfo(&g, "Missing"), nullptr);
  // A class also owns the properties it inherits, but an ancestor does not own those of its
  // descendants.
  EXPECT_TRUE(TGauge::staticClass().OwnsProperty(name));
  EXPECT_FALSE(TComponent::staticClass().OwnsProperty(active));

  std::vector<std::string> order;
  for (const TPropInfo* p : TGauge::staticClass().AllProperties()) order.push_back(p->Name);
  // Inherited properties come first, then those of TGauge in the order they were listed.
  EXPECT_EQ(order, (std::vector<std::string>{"Name", "Tag", "Level", "Active", "Ratio", "Peer"}));
}

TEST(ClassInfo, ObjectPropertyRefusesInstancesOfOtherClasses) {
  TGauge g(nullptr);
  TComponent other(nullptr);
  TGauge peer(nullptr);
  const TPropInfo* p = GetPropInfo(&g, "Peer");
  p->SetObj(&g, &other);
  EXPECT_EQ(g.Peer, &other);  // a TComponent property accepts any component
  TObject plain;
  p->SetObj(&g, &plain);
  // A TObject is no TComponent, so the property is set to null; it neither keeps the earlier
  // component nor raises an error.
  EXPECT_EQ(g.Peer, nullptr);
}

// Used only for its address, which the tests compare; it is not called.
void click(TObject*) {}

TEST(ClassInfo, PublishedMethodsAndTableSlotsAreFoundThroughAncestors) {
  static const TClass base("TBase", &TObject::staticClass(), nullptr, {},
                           {{"Click", reinterpret_cast<void*>(&click)}}, {{4, reinterpret_cast<void*>(&click)}});
  // Adds no methods or slots, so whatever is found through it comes from base.
  static const TClass derived("TDerived", &base, nullptr);
  EXPECT_EQ(derived.MethodAddress("CLICK"), reinterpret_cast<void*>(&click));
  EXPECT_EQ(derived.MethodAddress("Other"), nullptr);
  EXPECT_STREQ(derived.MethodName(reinterpret_cast<void*>(&click)), "Click");
  EXPECT_EQ(derived.MethodName(nullptr), nullptr);
  EXPECT_EQ(derived.VirtualMethod(4), reinterpret_cast<void*>(&click));
  EXPECT_EQ(derived.VirtualMethod(8), nullptr);
}

TEST(ClassList, FindsRegisteredClassesByNameWithoutCase) {
  RegisterClass(TGauge::staticClass());
  EXPECT_EQ(GetClass("tgauge"), &TGauge::staticClass());
  UnRegisterClass(TGauge::staticClass());
  EXPECT_EQ(GetClass("TGauge"), nullptr);
}

TEST(Component, OwnerFreesItsComponentsAndNamesAreFound) {
  auto* owner = new TGauge(nullptr);
  auto* a = new TGauge(owner);
  auto* b = new TComponent(owner);
  a->SetName("First");
  b->SetName("Second");
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(1), b);
  // An index past the end gives null instead of an error.
  EXPECT_EQ(owner->Components(2), nullptr);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(owner->FindComponent("second"), b);
  EXPECT_EQ(owner->FindComponent(""), nullptr);
  delete b;  // leaves its owner's list
  EXPECT_EQ(owner->ComponentCount(), 1);
  // The owner hears of the removal while b is being destroyed; afterwards b serves only as an
  // address to compare.
  EXPECT_EQ(owner->seen.back(), std::make_pair(static_cast<TComponent*>(b), TOperation::opRemove));
  delete owner;  // frees a; the sanitizer build sees a leak or double free here
}

TEST(Component, FreeNotificationReachesTheWatcherOnceAndIsUndoneByEitherSide) {
  TGauge watcher(nullptr);
  {
    TComponent watched(nullptr);
    // Registering twice has the effect of once: the end of the block destroys watched, and the
    // watcher sees a single opRemove.
    watched.FreeNotification(&watcher);
    watched.FreeNotification(&watcher);
  }
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].second, TOperation::opRemove);

  watcher.seen.clear();
  {
    TComponent watched(nullptr);
    watched.FreeNotification(&watcher);
    // Withdrawn before the block ends, so the destruction of watched is not reported.
    watched.RemoveFreeNotification(&watcher);
  }
  EXPECT_TRUE(watcher.seen.empty());

  // The watcher dies first: the watched component must not call it afterwards.
  TComponent watched(nullptr);
  { TGauge shortLived(nullptr); watched.FreeNotification(&shortLived); }
}

// The observer captures nothing, so it leaves its results in these two variables.
int observed = 0;
TObject* lastObserved = nullptr;

TEST(DestructionObserver, IsToldOfWatchedInstancesOnly) {
  SetDestructionObserver([](TObject* o) { ++observed; lastObserved = o; });
  auto* watched = new TGauge(nullptr);
  watched->WatchDestruction(true);
  // Kept before the delete, in the type the observer receives, to compare with lastObserved.
  TObject* address = watched;
  delete watched;
  { TGauge unwatched(nullptr); }
  // Taken away only after the unwatched gauge has died, so a count of 1 shows that gauge was
  // passed over; later tests run without an observer.
  SetDestructionObserver(nullptr);
  EXPECT_EQ(observed, 1);
  EXPECT_EQ(lastObserved, address);
}

}  // namespace
}  // namespace vcl
