// End-to-end: lines a hostile or careless driver client sends. Each gets exactly one answer, a
// number the game cannot hold is refused, and nothing crashes (the sanitizer build halts on any
// undefined behaviour, which these tests then see as a game that stopped answering).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/scene_names.h"
#include "tests/app/driven_game.h"

using nlohmann::json;

namespace {

using Game = gw::testing::DrivenGame;

// Puts nothing between the two halves, so nested(3, "[", "]") gives "[[[]]]", whose innermost
// array is empty.
std::string nested(int levels, const std::string& open, const std::string& close) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += open;
  for (int i = 0; i < levels; ++i) s += close;
  return s;
}

// Passes only if the answer parses as JSON, has "ok" false and carries an "error". The ASSERT
// returns from this helper alone, so a calling test goes on to its next line.
void expectRefused(Game& g, const std::string& line) {
  // With exceptions turned off, a missing or broken answer becomes a discarded value that the next
  // check can report, instead of a throw that would end the test.
  const json answer = json::parse(g.raw(line), nullptr, false);
  ASSERT_FALSE(answer.is_discarded()) << "no answer to " << line.substr(0, 120);
  // The default of true makes an answer without "ok" fail too. Messages quote only 120 characters,
  // since the deepest lines run to tens of thousands.
  EXPECT_EQ(answer.value("ok", true), false) << line.substr(0, 120) << " -> " << answer;
  EXPECT_TRUE(answer.contains("error")) << line.substr(0, 120);
}

TEST(HostileInput, DeepNestingIsRefusedBeforeAnythingWalksIt) {
  Game g({"--profile", gw::testing::freshProfileDir("gravewick-hostile"), "--ads", "scripted"});
  // About 31,000 levels: once enough to exhaust the stack of a recursive copy or conversion.
  const std::string deepArray = nested(31'000, "[", "]");
  expectRefused(g, R"({"op":"set","path":"GP_Manager","component":"GP_manager","field":"timer","value":)" +
                       deepArray + "}");
  expectRefused(g, R"({"op":"ads","queue":"rewarded","x":)" + nested(31'000, R"({"a":)", "}") + "}");
  // The bare array has no request object around it, so the refusal cannot depend on an op being
  // recognised first.
  expectRefused(g, deepArray);
  // 64 levels still parse; the request is then judged on its content.
  const json shallow = json::parse(g.raw(R"({"op":"ads","x":)" + nested(63, "[", "]") + "}"));
  EXPECT_FALSE(shallow["ok"].get<bool>());
  // The 63 arrays plus the request's own object make the 64 levels. An error that names the field
  // shows the line got past parsing.
  EXPECT_EQ(shallow["error"], "field \"x\" must be a plain value");
  EXPECT_TRUE(g.ask({{"op", "scene"}})["ok"].get<bool>()) << "the game goes on";
}

TEST(HostileInput, EveryLineGetsExactlyOneAnswer) {
  Game g({"--profile", gw::testing::freshProfileDir("gravewick-hostile")});
  // Blank lines, an object without an op, valid JSON that is not an object, and an op of the wrong
  // type.
  for (const std::string line : {"", " ", "\t", "{}", "null", "\"op\"", "{\"op\":1}"}) {
    const json answer = json::parse(g.raw(line), nullptr, false);
    ASSERT_FALSE(answer.is_discarded()) << "no answer to \"" << line << "\"";
    EXPECT_FALSE(answer["ok"].get<bool>()) << "\"" << line << "\"";
  }
  // Answers stay in step: the next request gets its own answer, not a late one.
  const json scene = g.ask({{"op", "scene"}});
  // A late answer to one of the bad lines would have "ok" false, so this check would catch it.
  EXPECT_TRUE(scene["ok"].get<bool>() && scene.contains("scene")) << scene;
}

TEST(HostileInput, NumbersTheGameCannotHoldAreRefused) {
  Game g({"--profile", gw::testing::freshProfileDir("gravewick-hostile"), "--ads", "scripted"});
  const std::string gp = R"("path":"GP_Manager","component":"GP_manager")";
  // Several values would look harmless if cut to 32 bits: 4294967301 is 2^32 + 5 and would become
  // 5, and 4294967396 would become 100. 1e39 is finite as a double but beyond the largest float,
  // about 3.4e38.
  for (const std::string& line : std::vector<std::string>{
           R"({"op":"frames","n":4294967301})",
           R"({"op":"frames","n":-1})",
           R"({"op":"frames","n":2.5e9})",
           R"({"op":"advance","seconds":1e300})",
           R"({"op":"time","scale":1e39})",
           R"({"op":"time","scale":100.5})",
           R"({"op":"time","scale":-0.5})",
           R"({"op":"prefs","key":"TotalDoller","setInt":4294967396})",
           R"({"op":"prefs","key":"TotalDoller","setInt":-2147483649})",
           R"({"op":"prefs","key":"sensivity","setFloat":1e39})",
           R"({"op":"session","field":"MissionNo","set":4294967396})",
           R"({"op":"session","field":"MissionNo","set":-2147483648})",
           R"({"op":"session","field":"LevelNo","set":2147483647})",
           R"({"op":"session","field":"Sensitivity","set":1e39})",
           R"({"op":"log","since":1e30})",
           R"({"op":"input","move":[1e39,0]})",
           R"({"op":"raycast","origin":[0,1,0],"direction":[0,0,-1],"mask":-1})",
           R"({"op":"ads","queue":"rewarded","delayMs":9223372036854775807})",
           R"({"op":"ads","queue":"rewarded","code":4294967296})",
           "{\"op\":\"set\"," + gp + R"(,"field":"timer","value":1e39})",
           "{\"op\":\"set\"," + gp + R"(,"field":"bulletLeft","value":4294967396})",
           "{\"op\":\"call\"," + gp + R"(,"operation":"Health","args":[1e39]})",
       })
    expectRefused(g, line);

  // Nothing above changed anything.
  EXPECT_EQ(g.ask({{"op", "time"}})["scale"], 1.0);
  // Asking for zero frames reads the counter without moving it; 0 shows that no refused "frames"
  // or "advance" ran even partly.
  EXPECT_EQ(g.ask({{"op", "frames"}, {"n", 0}})["frame"], 0);
  // The profile is fresh, so the key would exist only if a refused write had got through.
  EXPECT_FALSE(g.ask({{"op", "prefs"}, {"key", "TotalDoller"}})["present"].get<bool>());
  EXPECT_EQ(g.session("MissionNo"), 1);
  // The limits themselves are accepted.
  EXPECT_EQ(g.ask({{"op", "time"}, {"scale", 100}})["scale"], 100.0);
  // The largest 32-bit int must come back unchanged, just as a scale of 100 passes where 100.5 was
  // refused above.
  EXPECT_EQ(g.ask({{"op", "prefs"}, {"key", "TotalDoller"}, {"setInt", 2147483647}})["value"], 2147483647);
}

TEST(HostileInput, ExtremeSessionValuesPlayOnWithoutUndefinedBehaviour) {
  Game g({"--profile", gw::testing::freshProfileDir("gravewick-hostile")});
  for (const char* field : {"primarygun", "secondarygun", "BulletLeft"})
    ASSERT_TRUE(g.ask({{"op", "session"}, {"field", field}, {"set", 2147483647}})["ok"].get<bool>()) << field;
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would have a
  // wider type.
  ASSERT_TRUE(
      g.ask({{"op", "session"}, {"field", "TotalEnemy"}, {"set", -2147483647 - 1}})["ok"].get<bool>());
  // The level loads after the fields are set, so its start-up code meets the extreme values as
  // well as the frames that follow.
  ASSERT_TRUE(g.ask({{"op", "load"}, {"scene", scene::kLevel}})["ok"].get<bool>());
  g.advance(3.0);
  EXPECT_TRUE(g.ask({{"op", "scene"}})["ok"].get<bool>()) << "the game still answers";
}

}  // namespace
