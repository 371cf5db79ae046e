/*
 * Plays back ad outcomes prepared in advance, so that a driver can decide how loads and shows end.
 * queueLoad() and queueShow() fill one queue per format; planLoad() and present() take from the
 * front, falling back to default outcomes when a queue is empty. An opened presentation is kept as
 * the current one, and earn(), click(), close() and fail() act on it. apply() offers the same
 * through JSON commands and answers with report(). One mutex guards the queues and the current ad.
 */
#include "engine/ads/scripted_network.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>

#include "engine/core/log.h"

namespace gw::ads {

LoadPlan ScriptedAdNetwork::planLoad(AdFormat format, const std::string&, const AdRequest&) {
  std::lock_guard lock(mutex_);
  ScriptedLoad outcome;
  auto& queue = loads_[format];
  if (!queue.empty()) {
    outcome = std::move(queue.front());
    queue.pop_front();
  }
  LoadPlan plan;
  plan.delay = outcome.delay;
  plan.reward = outcome.reward;
  plan.responseInfo = ResponseInfo{"scripted-" + std::to_string(++responses_), name()};
  if (!outcome.success) {
    std::string message = outcome.message.empty() ? loadErrorMessage(outcome.code) : outcome.message;
    plan.error = LoadAdError(outcome.code, std::move(message), plan.responseInfo);
  }
  return plan;
}

void ScriptedAdNetwork::present(std::shared_ptr<Presentation> presentation) {
  std::lock_guard lock(mutex_);
  ScriptedShow outcome;
  auto& queue = shows_[presentation->format()];
  if (!queue.empty()) {
    outcome = std::move(queue.front());
    queue.pop_front();
  }
  if (!outcome.success) {
    std::string message = outcome.message.empty() ? showErrorMessage(outcome.code) : outcome.message;
    presentation->failToOpen(AdError(outcome.code, std::move(message)), outcome.delay);
    return;
  }
  presentation->open(outcome.delay, outcome.paid);
  showing_ = std::move(presentation);
}

// Unlike clearQueues(), this also lets go of the showing ad. The response counter runs on, so ids
// stay distinct across a reset.
void ScriptedAdNetwork::reset() {
  std::lock_guard lock(mutex_);
  showing_.reset();
  loads_.clear();
  shows_.clear();
}

void ScriptedAdNetwork::queueLoad(AdFormat format, ScriptedLoad outcome) {
  std::lock_guard lock(mutex_);
  loads_[format].push_back(std::move(outcome));
}

void ScriptedAdNetwork::queueShow(AdFormat format, ScriptedShow outcome) {
  std::lock_guard lock(mutex_);
  shows_[format].push_back(std::move(outcome));
}

void ScriptedAdNetwork::clearQueues() {
  std::lock_guard lock(mutex_);
  loads_.clear();
  shows_.clear();
}

std::size_t ScriptedAdNetwork::queuedLoads(AdFormat format) const {
  std::lock_guard lock(mutex_);
  // find() rather than operator[], which would insert an empty queue and is not available on a
  // const map.
  auto it = loads_.find(format);
  return it == loads_.end() ? 0 : it->second.size();
}

std::size_t ScriptedAdNetwork::queuedShows(AdFormat format) const {
  std::lock_guard lock(mutex_);
  auto it = shows_.find(format);
  return it == shows_.end() ? 0 : it->second.size();
}

// Hands out a shared copy so the caller can act after the lock is released. The ad may end in
// between; the Presentation methods then return false.
std::shared_ptr<Presentation> ScriptedAdNetwork::current() const {
  std::lock_guard lock(mutex_);
  return showing_ && showing_->isOpen() ? showing_ : nullptr;
}

bool ScriptedAdNetwork::earn(std::optional<Reward> reward) {
  auto p = current();
  return p && p->earn(std::move(reward));
}

bool ScriptedAdNetwork::click() {
  auto p = current();
  return p && p->click();
}

bool ScriptedAdNetwork::close() {
  auto p = current();
  return p && p->close();
}

bool ScriptedAdNetwork::fail(int code, std::string message) {
  auto p = current();
  if (message.empty()) message = showErrorMessage(code);
  return p && p->fail(AdError(code, std::move(message)));
}

std::optional<ShowingAd> ScriptedAdNetwork::showing() const {
  auto p = current();
  if (!p) return std::nullopt;
  ShowingAd s;
  s.format = p->format();
  s.adUnitId = p->adUnitId();
  s.closeAvailable = true;
  s.rewardEarned = p->rewardEarned();
  return s;
}

// "error" appears only on failure, while "showing" is present in both cases and null without an
// ad. Must be called with mutex_ free, because showing() and the queue counters lock it.
nlohmann::json ScriptedAdNetwork::report(bool ok, const std::string& error) const {
  nlohmann::json out;
  out["ok"] = ok;
  if (!ok) out["error"] = error;
  if (auto s = showing())
    out["showing"] = {
        {"format", formatName(s->format)}, {"adUnitId", s->adUnitId}, {"rewardEarned", s->rewardEarned}};
  else
    out["showing"] = nullptr;
  nlohmann::json queued = nlohmann::json::object();
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
    queued[std::string(formatName(f))] = {{"load", queuedLoads(f)}, {"show", queuedShows(f)}};
  out["queued"] = std::move(queued);
  return out;
}

namespace {

// Reads the optional fields of one command, remembering the first problem.
struct Fields {
  // A reference to the command, so Fields must not outlive it. A missing field yields nullopt
  // without an error; one of the wrong type yields nullopt and sets error. Callers can therefore
  // read all fields first and test error once.
  const nlohmann::json& json;
  std::string error;

  // Catches misspellings: "delayMs" written as "delayms" is refused instead of ignored. It
  // overwrites error, so it runs before the readers.
  bool only(std::initializer_list<const char*> allowed) {
    std::set<std::string> names(allowed.begin(), allowed.end());
    for (auto it = json.begin(); it != json.end(); ++it) {
      if (!names.count(it.key())) {
        error = "unknown field \"" + it.key() + "\"";
        return false;
      }
    }
    return true;
  }
  std::optional<std::string> text(const char* key) {
    // A const json's operator[] requires the key to exist, hence the test first.
    if (!json.contains(key)) return std::nullopt;
    if (!json[key].is_string()) {
      fail(key, "a string");
      return std::nullopt;
    }
    return json[key].get<std::string>();
  }
  // A whole number within [min, max]; beyond it the value is refused, not wrapped.
  std::optional<long long> integer(const char* key, long long min, long long max) {
    if (!json.contains(key)) return std::nullopt;
    const auto& v = json[key];
    // Unsigned values are compared as unsigned: 18446744073709551615 read as long long would turn
    // into -1 and pass a range from kIntMin. That branch does not test min, so min must not be
    // above 0.
    const bool fits =
        v.is_number_integer() &&
        (v.is_number_unsigned() ? v.get<unsigned long long>() <= static_cast<unsigned long long>(max)
                                : v.get<long long>() >= min && v.get<long long>() <= max);
    if (!fits) {
      error = error.empty() ? "field \"" + std::string(key) + "\" must be a whole number " +
                                  std::to_string(min) + ".." + std::to_string(max)
                            : error;
      return std::nullopt;
    }
    return v.get<long long>();
  }
  std::optional<double> number(const char* key) {
    if (!json.contains(key)) return std::nullopt;
    if (!json[key].is_number() || !std::isfinite(json[key].get<double>())) {
      fail(key, "a number");
      return std::nullopt;
    }
    return json[key].get<double>();
  }
  void fail(const char* key, const char* what) {
    if (error.empty()) error = std::string("field \"") + key + "\" must be " + what;
  }
};

// Codes are checked against the int range, so the later casts to int lose nothing.
constexpr long long kIntMin = std::numeric_limits<int>::min(), kIntMax = std::numeric_limits<int>::max();
constexpr long long kAnyMin = std::numeric_limits<long long>::min(),
                    kAnyMax = std::numeric_limits<long long>::max();
// A scripted delay of more than a day is a mistake, and beyond it the clock's arithmetic overflows.
constexpr long long kLongestDelayMs = 86'400'000;

}  // namespace

nlohmann::json ScriptedAdNetwork::apply(const nlohmann::json& command) {
  // error_handler_t::replace substitutes invalid UTF-8; the default handler would make dump()
  // throw while a refusal is being logged.
  auto refuse = [&](const std::string& why) {
    logLine("ads: scripted command " +
            command.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + " refused: " + why);
    return report(false, why);
  };
  if (!command.is_object()) return refuse("a command is a JSON object");
  Fields f{command, {}};

  // The first key found in the order queue, act, clear, state picks the branch, and only() then
  // refuses the others: a command with both "queue" and "act" fails on "act".
  if (command.contains("queue")) {
    if (!f.only({"queue", "on", "result", "code", "message", "delayMs", "rewardType", "rewardAmount",
                 "currency", "valueMicros"}))
      return refuse(f.error);
    auto formatText = f.text("queue");
    auto on = f.text("on").value_or("load");
    auto result = f.text("result").value_or("success");
    auto code = f.integer("code", kIntMin, kIntMax);
    auto message = f.text("message");
    auto delay = f.integer("delayMs", 0, kLongestDelayMs);
    auto rewardType = f.text("rewardType");
    auto rewardAmount = f.number("rewardAmount");
    auto currency = f.text("currency");
    auto micros = f.integer("valueMicros", kAnyMin, kAnyMax);
    // All checks come before the first queueLoad() or queueShow(), so a refused command changes
    // nothing.
    if (!f.error.empty()) return refuse(f.error);
    auto format = formatText ? formatFromName(*formatText) : std::nullopt;
    if (!format) return refuse("field \"queue\" must be \"interstitial\", \"rewarded\" or \"appOpen\"");
    if (on != "load" && on != "show") return refuse("field \"on\" must be \"load\" or \"show\"");
    if (result != "success" && result != "fail")
      return refuse("field \"result\" must be \"success\" or \"fail\"");
    // {"queue": "rewarded"} alone gives a successful load without delay and with the default
    // reward.
    const std::chrono::milliseconds delayMs(delay.value_or(0));
    // The reward fields matter only to loads, currency and valueMicros only to shows; on the other
    // kind they are accepted without effect.
    if (on == "load") {
      ScriptedLoad outcome;
      outcome.success = result == "success";
      outcome.code = static_cast<int>(code.value_or(load_error::kNoFill));
      outcome.message = message.value_or("");
      outcome.delay = delayMs;
      if (rewardType) outcome.reward.type = *rewardType;
      if (rewardAmount) outcome.reward.amount = *rewardAmount;
      queueLoad(*format, std::move(outcome));
    } else {
      ScriptedShow outcome;
      outcome.success = result == "success";
      outcome.code = static_cast<int>(code.value_or(show_error::kInternalError));
      outcome.message = message.value_or("");
      outcome.delay = delayMs;
      if (currency) outcome.paid.currencyCode = *currency;
      if (micros) outcome.paid.valueMicros = *micros;
      queueShow(*format, std::move(outcome));
    }
    return report(true, "");
  }

  if (command.contains("act")) {
    if (!f.only({"act", "type", "amount", "code", "message"})) return refuse(f.error);
    auto act = f.text("act");
    auto type = f.text("type");
    auto amount = f.number("amount");
    auto code = f.integer("code", kIntMin, kIntMax);
    auto message = f.text("message");
    if (!f.error.empty()) return refuse(f.error);
    if (!act || (*act != "earn" && *act != "click" && *act != "close" && *act != "fail"))
      return refuse("field \"act\" must be \"earn\", \"click\", \"close\" or \"fail\"");
    // The ad is fetched once, so the test, the act and the error text concern the same one.
    auto p = current();
    if (!p) return refuse("no ad is showing");
    bool done = false;
    if (*act == "earn") {
      std::optional<Reward> reward;
      // A single override keeps the other half: "amount": 5 alone pairs 5 with the unit's own
      // type. With neither, reward stays empty and earn() uses the unit's.
      if (type || amount)
        reward = Reward{type.value_or(p->reward().type), amount.value_or(p->reward().amount)};
      done = p->earn(reward);
      if (!done)
        return refuse(p->format() != AdFormat::Rewarded ? "the showing ad is not rewarded"
                                                        : "the reward was already earned");
    } else if (*act == "click") {
      done = p->click();
    } else if (*act == "close") {
      done = p->close();
    } else {
      int c = static_cast<int>(code.value_or(show_error::kInternalError));
      done = p->fail(AdError(c, message.value_or(showErrorMessage(c))));
    }
    // Reached when the ad ended between current() and the act.
    if (!done) return refuse("no ad is showing");
    // After a close or fail the report already has "showing" null, as the state changes before the
    // event is delivered.
    return report(true, "");
  }

  // The showing ad stays; only the queues are emptied. The value of the key is not read.
  if (command.contains("clear")) {
    if (!f.only({"clear"})) return refuse(f.error);
    clearQueues();
    return report(true, "");
  }
  // Changes nothing, and returns the report for its own sake.
  if (command.contains("state")) {
    if (!f.only({"state"})) return refuse(f.error);
    return report(true, "");
  }
  return refuse("expected one of \"queue\", \"act\", \"clear\", \"state\"");
}

}  // namespace gw::ads
