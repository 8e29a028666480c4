#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/ScopeGuard.h"

namespace {

// Leaves a scope holding both guards, normally or by an exception, and
// returns which actions ran ("x" for exit, "f" for fail).
std::string Leave(bool throwing) {
  std::string ran;
  try {
    auto exit = ScopeExit([&] { ran += 'x'; });
    auto fail = ScopeFail([&] { ran += 'f'; });
    if (throwing) throw std::runtime_error("step");
  } catch (const std::runtime_error&) {
  }
  return ran;
}

}  // namespace

TEST(ScopeGuard, ExitRunsAlwaysAndFailOnlyOnAnException) {
  // guards run in reverse order of their making
  EXPECT_EQ(Leave(false), "x");
  EXPECT_EQ(Leave(true), "fx");
}

TEST(ScopeGuard, DismissedActionDoesNotRun) {
  int runs = 0;
  {
    auto guard = ScopeExit([&] { ++runs; });
    guard.Dismiss();
  }
  EXPECT_EQ(runs, 0);
}

TEST(ScopeGuard, FailingCleanUpKeepsTheFirstErrorAndReportsItsOwnOtherwise) {
  try {
    auto guard = ScopeExit([] { throw std::logic_error("clean-up"); });
    throw std::runtime_error("step");
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "step");
  }
  try {
    auto guard = ScopeExit([] { throw std::logic_error("clean-up"); });
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "clean-up");
  }
}

// Made in a destructor that runs while an exception unwinds the stack: that
// exception is not the guard's scope failing.
namespace {
struct TUnwinder {
  std::string& Ran;
  ~TUnwinder() {
    auto exit = ScopeExit([&] { Ran += 'x'; });
    auto fail = ScopeFail([&] { Ran += 'f'; });
  }
};
}  // namespace

TEST(ScopeGuard, ExceptionAlreadyInFlightIsNotAFailureOfTheScope) {
  std::string ran;
  try {
    TUnwinder unwinder{ran};
    throw std::runtime_error("outer");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ran, "x");
}

TEST(ScopeGuard, ValueScopePutsTheValueBackAlsoOnFailure) {
  bool busy = false;
  {
    TValueScope<bool> scope(busy, true);
    EXPECT_TRUE(busy);
  }
  EXPECT_FALSE(busy);
  int depth = 3;
  try {
    TValueScope<int> scope(depth, 7);
    throw std::runtime_error("step failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(depth, 3);
}
