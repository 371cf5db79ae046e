// The black-box test driver: one JSON object per line in, exactly one JSON object per line out.
// Stable protocol used by the end-to-end tests (see README "Driver protocol").
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace gw::app {

class Driver {
 public:
  using Handler = std::function<nlohmann::json(const nlohmann::json& request)>;

  explicit Driver(World& world, float frameDelta = 1.0f / 60.0f);
  // Answers one request line. Never throws; a bad line gives {"ok":false,"error":...}.
  std::string handleLine(const std::string& line);
  nlohmann::json handle(const nlohmann::json& request);
  // Other modules add their ops ("prefs", "session", "input", "ads", ...).
  void addOp(const std::string& name, Handler h) { ops_[name] = std::move(h); }
  bool quitRequested() const { return quit_; }
  void stepFrames(int n);
  // Runs each frame of "frames" and "advance" through `step` (a window that draws and shows it);
  // false from it ends the stepping and the session. Unset: the world steps by itself.
  void setFrameStep(std::function<bool(float delta)> step) { frameStep_ = std::move(step); }

  // JSON form of a field value (references as their display value or path).
  static nlohmann::json toJson(const Value& v);
  static bool fromJson(const nlohmann::json& j, Value& out);

 private:
  nlohmann::json frameAnswer() const;
  World& world_;
  float frameDelta_;
  bool quit_ = false;
  std::function<bool(float)> frameStep_;
  std::map<std::string, Handler> ops_;
};

// {"ok":false,"error":msg}
nlohmann::json driverError(const std::string& msg);

// Request lines nest at most this deep: deeper ones are answered with an error before anything
// walks them (copies, conversions and answers recurse).
inline constexpr int kMaxNesting = 64;
// True when no array or object in `line` nests deeper than `limit` (strings are skipped).
bool nestingWithin(std::string_view line, int limit);

// A request's number as the field will hold it: a whole number within [lo, hi], or a finite number
// within [lo, hi]. Nothing for anything else (wrong type, out of range, a fraction for a count).
std::optional<long long> wholeIn(const nlohmann::json& j, long long lo, long long hi);
std::optional<double> finiteIn(const nlohmann::json& j, double lo, double hi);

}  // namespace gw::app
