/*
 * Checks four small helpers without starting an engine: a number recalculated and clamped on every
 * change, a list of holders that counts as held until it is empty, a queue open at both ends, and
 * a guard that runs an end action once. The tests share no state. Where a helper notifies or runs
 * an action, a lambda records it in a local variable, so the number and order of the calls are
 * checked along with the results.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/AutoDisposeStruct.h"
#include "framework/Deque.h"
#include "framework/HoldSet.h"
#include "framework/ValuePackage_float.h"

namespace {

using RLFramework::AutoDisposeStruct;
using RLFramework::Deque;
using RLFramework::HoldSet;
using RLFramework::ValuePackage_float;

TEST(ValuePackageFloatTest, RecalculatesClampsAndReportsThePreviousValue) {
  // The arguments are add, scale, lower and upper bound. The value is add times scale, then
  // clamped.
  ValuePackage_float value(4, 1, 0, 10);
  EXPECT_FLOAT_EQ(value, 4);
  std::vector<float> raised;
  value.OnChangedValue.Subscribe([&](float previous) { raised.push_back(previous); });

  value.SetScale(5);  // 20, clamped to the upper bound
  EXPECT_FLOAT_EQ(value, 10);
  // Only the result is clamped, while the parts keep their real values: add becomes 4 - 100 = -96,
  // and -96 * 5 = -480.
  value.ChangeAdd(-100);  // -480, clamped to the lower bound
  EXPECT_FLOAT_EQ(value, 0);
  EXPECT_EQ(value.ToString(), "0 <= (-96 * 5 = 0) <= 10");
  value.SetAdd(-1);          // still 0: raised anyway
  value.ChangeScale(-5.5f);  // -1 * -0.5
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_FLOAT_EQ(value.Add(), -1);
  EXPECT_FLOAT_EQ(value.Scale(), -0.5f);
  // One entry for each of the four changes, holding the value from before it. The final 0.5 is
  // therefore not in the list.
  EXPECT_EQ(raised, (std::vector<float>{4, 10, 0, 0}));
  EXPECT_EQ(value.ToString(), "0 <= (-1 * -0.5 = 0.5) <= 10");
}

TEST(ValuePackageFloatTest, BoundsOnlyConstructorStartsAtZeroTimesOne) {
  ValuePackage_float below(2, 5);
  EXPECT_FLOAT_EQ(below, 2);  // 0 * 1 lifted to the lower bound
  below.SetAdd(3);
  EXPECT_FLOAT_EQ(below, 3);
  EXPECT_EQ(below.ToString(), "2 <= (3 * 1 = 3) <= 5");
}

// Holding twice with the same pointer makes two entries, and a null holder is accepted as an entry
// as well.
TEST(HoldSetTest, FreeOnlyWhenEveryEntryOfEveryHolderIsGone) {
  HoldSet set;
  int changes = 0;
  set.OnChange.Subscribe([&] { ++changes; });
  const int a = 0, b = 0;
  EXPECT_FALSE(set);
  set.Hold_Login(&a);
  set.Hold_Login(&a);
  set.Hold_Login(nullptr);
  set.Hold_Login(&b);
  EXPECT_TRUE(set.HasHold());

  set.Hold_Logout(&a);  // both entries of a and the null entry
  EXPECT_EQ(set.HoldList, (std::vector<const void*>{&b}));
  set.Hold_Logout(&a);  // nothing left to remove: still raised
  EXPECT_TRUE(set);
  set.Hold_Logout(&b);
  EXPECT_FALSE(set.HasHold());
  // Four logins and three logouts, each raising the event once.
  EXPECT_EQ(changes, 7);
}

TEST(DequeTest, BothEndsAndEnumeration) {
  Deque<int> deque;
  deque.PushBack(2);
  deque.PushFront(1);
  deque.PushBack(3);
  EXPECT_EQ(deque.Count(), 3u);
  EXPECT_EQ(deque.Front(), 1);
  EXPECT_EQ(deque.Back(), 3);
  EXPECT_TRUE(deque.Contains(2));
  EXPECT_FALSE(deque.Contains(4));
  EXPECT_EQ(std::vector<int>(deque.begin(), deque.end()), (std::vector<int>{1, 2, 3}));

  EXPECT_EQ(deque.PopFront(), 1);
  EXPECT_EQ(deque.PopBack(), 3);
  EXPECT_EQ(deque.Count(), 1u);
  deque.Clear();
  EXPECT_EQ(deque.Count(), 0u);
}

// An empty queue answers with a default-constructed element, so a stored null or empty text looks
// the same as nothing; Count tells them apart.
TEST(DequeTest, EmptyGivesTheDefaultAndRemovesNothing) {
  Deque<std::string*> pointers;
  EXPECT_EQ(pointers.PopBack(), nullptr);
  EXPECT_EQ(pointers.PopFront(), nullptr);
  EXPECT_EQ(pointers.Front(), nullptr);
  EXPECT_EQ(pointers.Back(), nullptr);
  EXPECT_EQ(pointers.Count(), 0u);

  Deque<std::string> texts;
  EXPECT_EQ(texts.PopBack(), "");
  texts.PushBack("only");
  EXPECT_EQ(texts.PopBack(), "only");
  EXPECT_EQ(texts.PopFront(), "");
  EXPECT_EQ(texts.Count(), 0u);
}

TEST(AutoDisposeStructTest, EndActionRunsOnce) {
  std::vector<std::string> events;
  {
    // The first action runs inside the constructor, the second on Dispose or at the end of the
    // scope, whichever comes first.
    AutoDisposeStruct guard([&] { events.push_back("begin"); }, [&] { events.push_back("end"); });
    EXPECT_EQ(events, (std::vector<std::string>{"begin"}));
    guard.Dispose();
    guard.Dispose();
  }  // leaving the scope after Dispose runs nothing more
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));

  events.clear();
  {
    AutoDisposeStruct guard([&] { events.push_back("scope end"); });
    // The move takes the end action along, so it runs once, when `moved` leaves the scope.
    AutoDisposeStruct moved = std::move(guard);
    guard.Dispose();  // moved-from: no action
    EXPECT_TRUE(events.empty());
  }
  EXPECT_EQ(events, (std::vector<std::string>{"scope end"}));

  AutoDisposeStruct none(nullptr);
  none.Dispose();
}

TEST(AutoDisposeStructTest, ActionIsForgottenBeforeItRuns) {
  int runs = 0;
  // The lambda is built before the guard exists, so it reaches the guard through this pointer,
  // which must be set before the first Dispose.
  AutoDisposeStruct* self = nullptr;
  AutoDisposeStruct guard([&] {
    ++runs;
    self->Dispose();  // nested: finds no action
    throw std::runtime_error("end failed");
  });
  self = &guard;
  // The exception passes through Dispose to the caller. The action was already dropped by then, so
  // the second call does nothing and the count stays at one.
  EXPECT_THROW(guard.Dispose(), std::runtime_error);
  guard.Dispose();
  EXPECT_EQ(runs, 1);
}

}  // namespace
