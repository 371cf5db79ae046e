// A multicast callback list on an ad object: any number of handlers, called in the order they were
// added. Adding and removing are safe from any thread, also while the SDK raises the event on its
// worker thread (a handler added during a raise is called from the next raise on).
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace gw::ads {

class FullScreenAd;
class RewardedAd;
class Presentation;

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  // Returns a token that remove() takes; an empty handler is ignored (token 0).
  Token add(Handler handler) {
    if (!handler) return 0;
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(++lastToken_, std::move(handler));
    return lastToken_;
  }
  // False when the token is not on the list (already removed, or 0).
  bool remove(Token token) {
    std::lock_guard lock(mutex_);
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->first == token) {
        handlers_.erase(it);
        return true;
      }
    }
    return false;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }

 private:
  friend class FullScreenAd;
  friend class RewardedAd;
  friend class Presentation;

  // Handlers run outside the lock, so one may add or remove handlers of the same event.
  void raise(const Args&... args) const {
    std::vector<std::pair<Token, Handler>> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (auto& [token, handler] : copy) handler(args...);
  }

  mutable std::mutex mutex_;
  std::vector<std::pair<Token, Handler>> handlers_;
  Token lastToken_ = 0;
};

}  // namespace gw::ads
