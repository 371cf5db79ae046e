// The static events: order of calls, removal by an equal handler, destroyed owners, and list
// swaps racing a raise on another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "game/ads/static_event.h"
#include "tests/game_ads/game_ads_support.h"

namespace game_ads_test {
namespace {

class StaticEvents : public AdsWorld {
 protected:
  StaticEvent<bool> event;
};

TEST_F(StaticEvents, CallsInSubscriptionOrderAndRemovesTheEqualHandlerOnly) {
  auto& a = addListener();
  auto& b = addListener();
  event.add({&a, &Listener::OnReward});
  event.add({&b, &Listener::OnReward});
  event.add({&a, &Listener::OnReward});  // twice: called twice
  std::vector<std::string> order;
  a.onReward = [&](bool) { order.push_back("a"); };
  b.onReward = [&](bool) { order.push_back("b"); };
  event.raise(true);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a"}));

  event.remove({&b, &Listener::OnReward});
  event.remove({&b, &Listener::OnReward});  // not on the list any more: nothing happens
  event.remove({&a, &Listener::OnReward});
  order.clear();
  event.raise(false);
  EXPECT_EQ(order, (std::vector<std::string>{"a"}));
  EXPECT_EQ(event.size(), 1u);
}

TEST_F(StaticEvents, RaisingWithoutHandlersDoesNothing) {
  event.raise(true);
  event.remove({&addListener(), &Listener::OnReward});
  EXPECT_EQ(event.size(), 0u);
}

TEST_F(StaticEvents, ADestroyedOwnerIsNeverCalledAndIsDropped) {
  auto& gone = addListener();
  auto& kept = addListener();
  event.add({&gone, &Listener::OnReward});
  event.add({&kept, &Listener::OnReward});
  world->destroy(gone.object());
  frame();  // destruction takes effect at the end of the frame
  event.raise(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"reward:true"}));
  EXPECT_EQ(event.size(), 1u);
}

TEST_F(StaticEvents, OwnedHandlersOfARaiseOffTheMainThreadRunInTheNextFrame) {
  StaticEvent<> ev;
  auto& owned = addListener();
  ev.add({&owned, &Listener::OnShown});
  std::thread::id unownedThread;
  ev.add({&unownedThread, [&] { unownedThread = std::this_thread::get_id(); }});
  const std::function<void()> owners = [&ev] { ev.raiseOwned(); };
  std::thread raiser([&] { ev.raiseFromAnyThread(owners); });
  raiser.join();
  EXPECT_NE(unownedThread, std::this_thread::get_id());
  EXPECT_TRUE(seen.empty());
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"shown"}));
}

// Two threads subscribe at once while a third raises: an edit that replaced the list without
// checking it was still the one it copied would lose the other thread's handlers. Both start on
// one signal so their edits overlap (the thread sanitizer run in CI checks the same run for races).
TEST_F(StaticEvents, SubscribingWhileAnotherThreadRaisesLosesNoHandler) {
  StaticEvent<> ev;
  std::atomic<int> calls{0};
  std::atomic<bool> stop{false}, go{false};
  const std::function<void()> none = [] {};
  std::thread raiser([&] {
    while (!stop) ev.raiseFromAnyThread(none);
  });
  constexpr int kHandlers = 2000;
  std::vector<int> ids(kHandlers);
  auto subscribe = [&](int first) {
    while (!go) std::this_thread::yield();  // released at once below: bounded
    for (int i = first; i < kHandlers; i += 2) ev.add({&ids[i], [&] { ++calls; }});
  };
  std::thread other(subscribe, 0);
  go = true;
  subscribe(1);
  other.join();
  EXPECT_EQ(ev.size(), static_cast<std::size_t>(kHandlers));
  for (int i = 0; i < kHandlers; i += 4) ev.remove({&ids[i], nullptr});
  stop = true;
  raiser.join();
  EXPECT_EQ(ev.size(), static_cast<std::size_t>(kHandlers - kHandlers / 4));
  calls = 0;  // the raiser called them too
  ev.raise();
  EXPECT_EQ(calls.load(), kHandlers - kHandlers / 4) << "each handler left is called once";
}

}  // namespace
}  // namespace game_ads_test
