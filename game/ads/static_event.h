// Process-wide multicast events (the ad manager's four outcomes). Handlers are called in the order
// of subscription; a handler is identified by its owner and its operation, so passing an equal
// handler unsubscribes it. Subscribing and unsubscribing swap the whole handler list atomically
// (compare-and-swap, retried on conflict), so they are safe while another thread raises.
//
// Events outlive scenes, so a handler that belongs to a scene component holds only a weak handle
// to it: raise() checks the owner right before each call, skips a destroyed one and drops it from
// the list. Handles can be read on the main thread only; raiseFromAnyThread() therefore calls
// unowned handlers at once on the calling thread and hands the owned ones to the main thread,
// where they are checked and called during the next frame.
#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/main_thread_queue.h"

template <class... Args>
class EventHandler {
 public:
  // A component's operation; called only while the component exists.
  template <class T>
  EventHandler(T* owner, void (T::*op)(Args...))
      : owner_(static_cast<gw::Component*>(owner)), opType_(&typeid(op)) {
    static_assert(sizeof(op) <= sizeof(OpBytes), "member pointer larger than expected");
    std::memcpy(opBytes_.data(), &op, sizeof(op));
    call_ = [](gw::Component* self, const OpBytes& bytes, Args... args) {
      void (T::*m)(Args...) = nullptr;
      std::memcpy(&m, bytes.data(), sizeof(m));
      (static_cast<T*>(self)->*m)(args...);
    };
  }
  // Code that lives outside the scenes (tools, tests): `identity` tells equal handlers apart.
  EventHandler(const void* identity, std::function<void(Args...)> fn)
      : identity_(identity), fn_(std::move(fn)) {}

  bool owned() const { return call_ != nullptr; }
  // Main thread only for owned handlers.
  bool alive() const { return !owned() || owner_.valid(); }
  // Main thread only for owned handlers. False when the owner is gone (nothing is called).
  bool invoke(Args... args) const {
    if (!owned()) {
      if (fn_) fn_(args...);
      return true;
    }
    gw::Component* self = owner_.get();
    if (!self) return false;
    call_(self, opBytes_, args...);
    return true;
  }

  friend bool operator==(const EventHandler& a, const EventHandler& b) {
    if (a.owned() != b.owned()) return false;
    if (!a.owned()) return a.identity_ == b.identity_;
    return a.owner_ == b.owner_ && *a.opType_ == *b.opType_ && a.opBytes_ == b.opBytes_;
  }

 private:
  using OpBytes = std::array<unsigned char, 2 * sizeof(void*)>;
  gw::Ref<gw::Component> owner_;
  const std::type_info* opType_ = nullptr;
  OpBytes opBytes_{};
  void (*call_)(gw::Component*, const OpBytes&, Args...) = nullptr;
  const void* identity_ = nullptr;
  std::function<void(Args...)> fn_;
};

template <class... Args>
class StaticEvent {
 public:
  using Handler = EventHandler<Args...>;

  void add(Handler handler) {
    update([&](List& list) {
      list.push_back(handler);
      return true;
    });
  }
  // Removes the most recently added equal handler; one that is not on the list changes nothing.
  void remove(const Handler& handler) {
    update([&](List& list) {
      for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it == handler) {
          list.erase(std::next(it).base());
          return true;
        }
      }
      return false;
    });
  }
  void clear() { list_.store(nullptr); }
  std::size_t size() const {
    auto list = list_.load();
    return list ? list->size() : 0;
  }

  // Main thread. Calls the handlers subscribed when the raise began; allocates nothing unless a
  // destroyed owner has to be dropped from the list.
  void raise(Args... args) const {
    auto list = list_.load();
    if (!list) return;
    bool stale = false;
    for (const Handler& h : *list)
      if (!h.invoke(args...)) stale = true;
    if (stale) const_cast<StaticEvent*>(this)->dropDestroyedOwners();
  }

  // Any thread. Unowned handlers run here and now; owned ones get `ownedOnMainThread` posted to the
  // main thread, an action that must call raiseOwned() with the same arguments (callers keep it
  // built once so the hop allocates nothing).
  void raiseFromAnyThread(const std::function<void()>& ownedOnMainThread, Args... args) const {
    auto list = list_.load();
    if (!list) return;
    bool anyOwned = false;
    for (const Handler& h : *list) {
      if (h.owned())
        anyOwned = true;
      else
        h.invoke(args...);
    }
    if (anyOwned) gw::mainThreadQueue().post(ownedOnMainThread);
  }
  // Main thread: the owned half of raiseFromAnyThread.
  void raiseOwned(Args... args) const {
    auto list = list_.load();
    if (!list) return;
    bool stale = false;
    for (const Handler& h : *list)
      if (h.owned() && !h.invoke(args...)) stale = true;
    if (stale) const_cast<StaticEvent*>(this)->dropDestroyedOwners();
  }

 private:
  using List = std::vector<Handler>;

  // Read, combine, compare-and-swap; retried when another thread swapped the list meanwhile.
  template <class Edit>
  void update(Edit edit) {
    auto current = list_.load();
    while (true) {
      auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
      if (!edit(*next)) return;
      std::shared_ptr<const List> replacement = next->empty() ? nullptr : std::move(next);
      if (list_.compare_exchange_weak(current, replacement)) return;
    }
  }
  // Main thread (reads handles).
  void dropDestroyedOwners() {
    update([](List& list) {
      const auto before = list.size();
      std::erase_if(list, [](const Handler& h) { return !h.alive(); });
      return list.size() != before;
    });
  }

  // The list pointer with load and compare-and-swap. A word-sized lock around the pointer copy
  // keeps it clean under the thread sanitizer, which misreads the standard library's lock-bit
  // atomic shared_ptr; handlers never run under it.
  class ListSlot {
   public:
    std::shared_ptr<const List> load() const {
      std::lock_guard lock(mutex_);
      return ptr_;
    }
    void store(std::shared_ptr<const List> p) {
      std::lock_guard lock(mutex_);
      ptr_.swap(p);
    }
    // On failure `expected` receives the current list.
    bool compare_exchange_weak(std::shared_ptr<const List>& expected, std::shared_ptr<const List> desired) {
      std::lock_guard lock(mutex_);
      if (ptr_ != expected) {
        expected = ptr_;
        return false;
      }
      ptr_.swap(desired);
      return true;
    }

   private:
    mutable std::mutex mutex_;
    std::shared_ptr<const List> ptr_;
  };
  ListSlot list_;
};
