// Whom the store tells of a judged folder: a listener removed from within a call waits for
// no other call, so that two threads calling one listener that removes itself both go on.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <string>
#include <thread>

#include "core/names/store/listeners.h"

namespace korvanta::names {
namespace {

TEST(Listeners, OneRemovingItselfOnTwoThreadsAtOnceHoldsNeither) {
  store::Listeners listeners;
  std::barrier bothInside(2);
  std::atomic<int> calls{0};
  int id = 0;
  id = listeners.add([&](const std::string&) {
    ++calls;
    // Both threads are in a call of the listener before either removes it.
    bothInside.arrive_and_wait();
    listeners.remove(id);
  });
  std::thread first([&] { listeners.tell("a"); });
  std::thread second([&] { listeners.tell("b"); });
  first.join();
  second.join();
  EXPECT_EQ(calls.load(), 2);
  // Removed: no call follows.
  listeners.tell("c");
  EXPECT_EQ(calls.load(), 2);
}

}  // namespace
}  // namespace korvanta::names
