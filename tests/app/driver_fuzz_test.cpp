// The driver under a seeded stream of hostile lines: every op, and every field and operation of
// every component in the gameplay scene (from the reflection tables), with extreme values, wrong
// types, garbage and deep nesting. Each line must get exactly one JSON object back; under the
// sanitizer build any undefined behaviour or memory fault stops the run and fails it.
//
// GW_FUZZ_LINES and GW_FUZZ_SEED override the run's length and seed (the longer runs recorded in
// bench/README.md); GW_FUZZ_SECONDS bounds its time.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/ads_ops.h"
#include "app/ads_setup.h"
#include "app/driver.h"
#include "app/platform_ops.h"
#include "app/profile_ops.h"
#include "content/scenes.h"
#include "engine/ads/mobile_ads.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "engine/services/engine_services.h"
#include "state/scene_names.h"

using nlohmann::json;

namespace {

// Feeds a driver in the same process with random requests and checks that each gets one
// well-formed answer. The reflection tables of the loaded scene supply the targets: an object
// path, a component on it, and the fields and operations that component has. The fuzzer mixes
// these real names with bad values, so many requests get past the name lookup and into the
// component code. The loop sends them, rereads the targets now and then, and counts answers and
// refusals. One seed drives both the fuzzer and the scripted ad network.
struct Target {
  std::string path, component;
  std::vector<std::string> fields, ops;
};

// Depth first over an object and all its children, adding one target per component. It appends to
// out and never clears it, so the caller does that before a fresh walk.
void collect(gw::Object& o, std::vector<Target>& out) {
  for (auto& c : o.components()) {
    Target t{o.path(), c->type().name, {}, {}};
    // Each type lists only its own members, so the walk up the base chain is what brings in the
    // inherited ones.
    for (const gw::TypeInfo* type = &c->type(); type; type = type->base) {
      for (auto& [name, f] : type->fields) t.fields.push_back(name);
      for (auto& [name, op] : type->ops) t.ops.push_back(name);
    }
    out.push_back(std::move(t));
  }
  for (gw::Object* child : o.children()) collect(*child, out);
}

// Unset and empty both give the fallback. Text that is not a number reads as 0, which for the line
// count or the seconds means a run that sends nothing.
long long envNumber(const char* name, long long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoll(v) : fallback;
}

// All choices come from one generator, so a seed repeats the same stream of lines as long as the
// targets are the same. Adding, removing or reordering a draw changes everything after it for
// every seed.
class Fuzzer {
 public:
  explicit Fuzzer(std::uint32_t seed) : rng_(seed) {}

  // The list must not be empty: size() - 1 would wrap round to the largest index and the read
  // would go out of bounds.
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng_)];
  }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  // Values a hostile client sends: limits, just past them, non-finite spellings, wrong types.
  json value() {
    // The numbers sit on both sides of the type limits. 2147483648 is one past INT_MAX; 4294967301
    // is 2^32 + 5, which a careless cut to 32 bits would turn into a believable 5; 1e39 fits a
    // double but not a float, while 3.4e38 still fits both.
    static const std::vector<json> pool = {0,
                                           1,
                                           -1,
                                           2,
                                           7,
                                           100,
                                           INT_MAX,
                                           INT_MIN,
                                           2147483648LL,
                                           -2147483649LL,
                                           4294967301LL,
                                           LLONG_MAX,
                                           LLONG_MIN,
                                           ULLONG_MAX,
                                           0.5,
                                           -0.5,
                                           25.0,
                                           1e39,
                                           -1e39,
                                           1e308,
                                           -1e308,
                                           3.4e38,
                                           1e-45,
                                           "",
                                           "x",
                                           "CASH",
                                           "cash",
                                           "HeadShot",
                                           scene::kLevel,
                                           "Nowhere/Else",
                                           std::string(4096, 'a'),
                                           true,
                                           false,
                                           nullptr,
                                           json::array(),
                                           json::array({1, 2, 3}),
                                           json::array({json::array({1})}),
                                           json::object(),
                                           json{{"a", 1}}};
    return pick(pool);
  }
  // A step count or duration: mostly small (the run stays short), sometimes hostile.
  json steps(double small) {
    // Seven in ten are real numbers below small; the rest come from the hostile pool, which holds
    // small values too.
    if (chance(0.7)) return std::uniform_real_distribution<double>(0.0, small)(rng_);
    return value();
  }

  json line(const std::vector<Target>& targets) {
    static const std::vector<std::string> ops = {
        "frames", "advance", "scene", "load",    "object",       "get", "set", "call", "session",
        "prefs",  "time",    "input", "raycast", "reachability", "log", "ads", "nope"};
    const std::string op = pick(ops);
    json r = {{"op", op}};
    // Drawn for every op, even those that do not use it, so targets must never be empty here.
    const Target& t = pick(targets);
    // Leaves the key out 15 times in 100, so that missing arguments are tried as well as wrong
    // ones.
    auto maybe = [&](const char* key, json v) {
      if (chance(0.85)) r[key] = std::move(v);
    };
    if (op == "frames") {
      json n = steps(4.0);
      if (n.is_number_float() && n.get<double>() < 5.0) n = static_cast<int>(n.get<double>());
      maybe("n", n);
    } else if (op == "advance") {
      maybe("seconds", steps(0.2));
    } else if (op == "load") {
      maybe("scene", chance(0.8) ? json(chance(0.5) ? scene::kLevel : scene::kMenu) : value());
    } else if (op == "object") {
      maybe("path", chance(0.8) ? json(t.path) : value());
    } else if (op == "get" || op == "set") {
      // Path, component and field come from the same target, so they fit together when all three
      // are kept. Each is present and real with a chance of 0.85 * 0.9 = 0.765, so about 45
      // requests in 100 reach an existing field and the others fail at some earlier check.
      maybe("path", chance(0.9) ? json(t.path) : value());
      maybe("component", chance(0.9) ? json(t.component) : value());
      // The test for an empty list comes first, because a component may have no fields and pick()
      // cannot take an empty list.
      maybe("field", !t.fields.empty() && chance(0.9) ? json(pick(t.fields)) : value());
      if (op == "set") maybe("value", value());
    } else if (op == "call") {
      maybe("path", chance(0.9) ? json(t.path) : value());
      maybe("component", chance(0.9) ? json(t.component) : value());
      maybe("operation", !t.ops.empty() && chance(0.9) ? json(pick(t.ops)) : value());
      // Four in ten calls carry no args at all; most of the others pass one argument, whatever
      // number the operation expects.
      if (chance(0.6)) r["args"] = chance(0.8) ? json::array({value()}) : value();
    } else if (op == "session") {
      static const std::vector<std::string> fields = {
          "Health",       "KillEnemy",         "TotalEnemy",     "BulletLeft",  "Ammo",    "TotalDoller",
          "TotalMedal",   "TotalGrenade",      "TotalArmor",     "MissionNo",   "LevelNo", "primarygun",
          "secondarygun", "CurrentGunIndex",   "DefuseBombTime", "Sensitivity", "Fov",     "IsGameOver",
          "IsGamePause",  "CurrentWeaponName", "MissionName"};
      maybe("field", chance(0.9) ? json(pick(fields)) : value());
      if (chance(0.6)) r["set"] = value();
    } else if (op == "prefs") {
      static const std::vector<std::string> keys = {
          "TotalDoller", "TotalMedal", "TotalGarnade", "TotalArmor", "Total HeadShot", "sensivity", ""};
      maybe("key", chance(0.9) ? json(pick(keys)) : value());
      // Never both: 40 in 100 write an int, 0.6 * 0.3 = 18 in 100 a float, and the remaining 42
      // only read.
      if (chance(0.4))
        r["setInt"] = value();
      else if (chance(0.3))
        r["setFloat"] = value();
    } else if (op == "time") {
      if (chance(0.6))
        r["scale"] = chance(0.5) ? json(std::uniform_real_distribution<double>(0.0, 3.0)(rng_)) : value();
    } else if (op == "input") {
      // The last name, dance, is no action of the game, so the refusal of an unknown action is
      // tried too.
      static const std::vector<std::string> actions = {"fire",       "aim",     "reload", "jump",
                                                       "crouch",     "grenade", "use",    "back",
                                                       "nextWeapon", "weapon1", "dance"};
      if (chance(0.7)) r["action"] = chance(0.9) ? json(pick(actions)) : value();
      if (chance(0.5)) r[chance(0.5) ? "down" : "tap"] = chance(0.8) ? json(chance(0.5)) : value();
      // The array has the right length but its elements may be of any type, so each one needs its
      // own check.
      if (chance(0.3)) r["move"] = json::array({value(), value()});
      if (chance(0.3)) r["look"] = json::array({value(), value()});
    } else if (op == "raycast") {
      maybe("origin", json::array({value(), 1, value()}));
      maybe("direction", chance(0.5) ? json::array({0, 0, -1}) : json::array({value(), value(), value()}));
      if (chance(0.5)) r["maxDistance"] = value();
      if (chance(0.3)) r["mask"] = value();
      if (chance(0.3)) r["all"] = value();
    } else if (op == "reachability") {
      if (chance(0.7)) r["online"] = chance(0.7) ? json(chance(0.5)) : value();
    } else if (op == "log") {
      if (chance(0.7)) r["since"] = value();
    } else if (op == "ads") {
      static const std::vector<std::string> formats = {"interstitial", "rewarded", "appOpen", "banner"};
      // Half the requests script a coming load or show, the other half act on an ad that may not
      // be showing, so both orders turn up.
      if (chance(0.5)) {
        r["queue"] = chance(0.9) ? json(pick(formats)) : value();
        if (chance(0.5)) r["on"] = chance(0.8) ? json(chance(0.5) ? "load" : "show") : value();
        if (chance(0.5)) r["result"] = chance(0.8) ? json(chance(0.5) ? "success" : "fail") : value();
        if (chance(0.5)) r["delayMs"] = value();
        if (chance(0.3)) r["code"] = value();
        if (chance(0.3)) r["rewardAmount"] = value();
        if (chance(0.2)) r["valueMicros"] = value();
      } else {
        static const std::vector<std::string> acts = {"earn", "click", "close", "fail"};
        r["act"] = chance(0.9) ? json(pick(acts)) : value();
        if (chance(0.3)) r["amount"] = value();
        if (chance(0.3)) r["code"] = value();
      }
    }
    return r;
  }

  // Lines that are not requests at all.
  std::string garbage() {
    switch (std::uniform_int_distribution<int>(0, 5)(rng_)) {
      case 0:
        return "";
      case 1:
        return "   ";
      case 2: {
        std::string s(std::uniform_int_distribution<int>(1, 200)(rng_), ' ');
        // Starts at 1 to keep out the zero byte. Bytes above 127 rarely form valid UTF-8, so the
        // parser meets broken text. Newlines are then replaced, as one would split the request in
        // two.
        for (char& c : s) c = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng_));
        for (char& c : s)
          if (c == '\n') c = ' ';
        return s;
      }
      case 3:
        // Balanced and valid JSON, 2000 levels deep: it tests recursion, not syntax.
        return std::string(2000, '[') + std::string(2000, ']');
      case 4:
        // Cut off and malformed: an object needs a key after its brace, and 500 braces are closed
        // by one.
        return R"({"op":"set","value":)" + std::string(500, '{') + "}";
      default:
        // 400 digits pass the largest double, about 1.8e308, so the number itself cannot be
        // represented.
        return R"({"op":"frames","n":)" + std::string(400, '9') + "}";
    }
  }

 private:
  std::mt19937 rng_;
};

TEST(DriverFuzz, EveryHostileLineGetsOneAnswerAndNothingBreaks) {
  const auto seed = static_cast<std::uint32_t>(envNumber("GW_FUZZ_SEED", 22));
  const long long lines = envNumber("GW_FUZZ_LINES", 3000);
  const auto budget = std::chrono::seconds(envNumber("GW_FUZZ_SECONDS", 120));

  gw::World world;
  gw::installEngineServices(world, /*headless=*/true);
  gw::app::installAds(world, gw::ads::NetworkKind::Scripted, seed, /*stepped=*/true);
  content::registerScenes(world);
  // Loaded at once, not at a later frame, because the targets are read from its objects just
  // below.
  ASSERT_TRUE(world.loadSceneNow(scene::kLevel));
  gw::app::Driver driver(world);
  gw::app::addProfileOps(driver);
  gw::app::addPlatformOps(driver, world);
  gw::app::addAdsOps(driver);

  std::vector<Target> targets;
  for (gw::Object* root : world.roots()) collect(*root, targets);
  ASSERT_FALSE(targets.empty());

  Fuzzer fuzz(seed);
  std::map<std::string, int> perOp;
  std::set<std::string> fieldsTouched, opsCalled;
  long long sent = 0, answered = 0, refused = 0;
  const auto start = std::chrono::steady_clock::now();
  // Whichever bound comes first ends the run. Running out of time is no failure, which is why the
  // last check compares the answers with the lines sent and not with the lines wanted.
  for (; sent < lines && std::chrono::steady_clock::now() - start < budget; ++sent) {
    // Targets are re-read after a scene load: the old paths then mostly miss, which is a case too.
    if (sent % 200 == 0) {
      targets.clear();
      for (gw::Object* root : world.roots()) collect(*root, targets);
      // A load request may have left a scene without components. The level is then brought back
      // and the walk below fills the list, so that pick() has something to choose from.
      if (targets.empty()) world.loadSceneNow(scene::kLevel);
      for (gw::Object* root : world.roots()) collect(*root, targets);
    }
    std::string text;
    // About 180 of the default 3000 lines are not requests.
    if (fuzz.chance(0.06)) {
      text = fuzz.garbage();
      ++perOp["(not a request)"];
    } else {
      const json request = fuzz.line(targets);
      text = request.dump();
      const std::string op = request["op"];
      ++perOp[op];
      // The field may be a number or an array from the hostile pool, and the component of any type
      // or absent, hence the type test and dump(). The sets record what was asked for, whether or
      // not the driver accepted it.
      if (op == "set" && request.contains("field") && request["field"].is_string())
        fieldsTouched.insert(request.value("component", json()).dump() + "." +
                             request["field"].get<std::string>());
      if (op == "call" && request.contains("operation") && request["operation"].is_string())
        opsCalled.insert(request.value("component", json()).dump() + "." +
                         request["operation"].get<std::string>());
    }
    const std::string answer = driver.handleLine(text);
    // A client such as DrivenGame reads up to the first newline, so a second one inside an answer
    // would put every later answer one request behind.
    ASSERT_EQ(answer.find('\n'), std::string::npos) << "one line per answer: " << text.substr(0, 200);
    // Parsing without exceptions gives a discarded value on bad text, which is not an object and
    // so fails the next check with the request printed.
    const json parsed = json::parse(answer, nullptr, false);
    ASSERT_TRUE(parsed.is_object() && parsed.contains("ok")) << text.substr(0, 200) << " -> " << answer;
    ++answered;
    // Refusals are expected and only counted; a refused line passes as well as an accepted one.
    if (!parsed["ok"].get<bool>()) ++refused;
    // The quit op is not among those generated, so no line here should be able to end the game.
    ASSERT_FALSE(driver.quitRequested());
  }

  std::cout << "driver fuzz: seed " << seed << ", " << sent << " lines, " << answered << " answers ("
            << refused << " refusals), " << perOp.size() << " ops, " << fieldsTouched.size()
            << " fields set, " << opsCalled.size() << " operations called, "
            << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s\n";
  EXPECT_EQ(answered, sent);

  // Done while the driver and the world still exist; both are destroyed only when the test
  // returns.
  gw::ads::MobileAds::shutdown();
  gw::mainThreadQueue().drain();
}

}  // namespace
