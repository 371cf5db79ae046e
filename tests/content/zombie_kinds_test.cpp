// The zombie kinds table: the shipped file loads and the templates take its values; a broken one
// gives one log line per fault, each naming the file and the field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/zombie_kinds.h"
#include "content/zombies.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/enemies/AI.h"
#include "kit/character_damage.h"

namespace {

// Feeds the zombies.json of the source tree to the parser, first unchanged and then with one edit
// at a time. The first test compares each parsed kind with the template built under the same name;
// the second compares the log written during each failed parse with the expected lines. Both start
// from shippedText(), which looks under GW_SOURCE_DIR, or under the working directory when that is
// unset. A file that cannot be opened gives an empty string, on which the second test's
// json::parse throws.
std::string shippedText() {
  const char* root = std::getenv("GW_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/content/data/zombies.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ZombieKinds, TheShippedTableLoadsAndTheTemplatesTakeItsValues) {
  gw::setLogEcho(false);
  const auto table = content::parseZombieKinds(shippedText(), "zombies.json");
  ASSERT_TRUE(table.has_value());
  for (const char* kind : {"walker", "runner", "hunter", "trooper", "soldier"})
    EXPECT_NE(table->find(kind), nullptr) << kind;
  // Every kind's values reach its template (the table read by the game is the shipped one).
  gw::World world;
  for (const content::ZombieKind& k : table->kinds) {
    SCOPED_TRACE(k.kind);
    const gw::Template t = content::makeNpcKind(world, k.kind);
    EXPECT_EQ(t.name(), k.templateName);
    const AI* ai = t.root()->getComponent<AI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->factionNum, k.zombie ? 2 : 1);
    EXPECT_FLOAT_EQ(ai->runSpeed, k.runSpeed);
    // The names cross here: the table's sightRange lands in the AI's attackRange, while the
    // distance for shooting comes from npc.shootRange.
    EXPECT_FLOAT_EQ(ai->attackRange, k.sightRange);
    EXPECT_FLOAT_EQ(ai->shootRange, k.npc.shootRange);
    EXPECT_EQ(ai->huntPlayer, k.huntsPlayer);
    EXPECT_FLOAT_EQ(t.root()->getComponent<kit::CharacterDamage>()->hitPoints, k.npc.hitPoints);
  }
  // The curve's order: walkers are the slowest, runners the quickest, troopers the toughest.
  EXPECT_LT(table->find("walker")->runSpeed, table->find("hunter")->runSpeed);
  // With the line above this pins walker < hunter < runner. Only the order is fixed, so speeds can
  // be retuned as long as it holds.
  EXPECT_LT(table->find("hunter")->runSpeed, table->find("runner")->runSpeed);
  EXPECT_GT(table->find("trooper")->npc.hitPoints, table->find("walker")->npc.hitPoints);
}

TEST(ZombieKinds, EveryFaultOfABrokenTableIsOneLineNamingFileAndField) {
  gw::setLogEcho(false);
  const nlohmann::json good = nlohmann::json::parse(shippedText());
  // edit is a plain function pointer, so the lambdas below cannot capture anything.
  struct Case {
    void (*edit)(nlohmann::json&);
    std::vector<std::string> lines;  // the fields named, one line each
  };
  // The indices follow the order of the shipped file: erasing entry 2 must lose "hunter", and a
  // walkSpeed of 4.0 there must exceed that entry's runSpeed. Reordering or retuning the file can
  // therefore require changes here.
  const Case cases[] = {
      {[](nlohmann::json& j) { j["kinds"][1]["runSpeed"] = 40; },
       {"\"kinds[1].runSpeed\" must be from 0.1 to 15 m/s (is 40)"}},
      {[](nlohmann::json& j) { j["kinds"][0].erase("hitPoints"); }, {"\"kinds[0].hitPoints\" is missing"}},
      {[](nlohmann::json& j) { j["kinds"][4]["burstShots"] = 2.5; },
       {"\"kinds[4].burstShots\" must be a whole number"}},
      {[](nlohmann::json& j) { j["kinds"][2]["side"] = "ghoul"; }, {"\"kinds[2].side\""}},
      {[](nlohmann::json& j) { j["kinds"][2]["walkSpeed"] = 4.0; },
       {"\"kinds[2].runSpeed\" must not be below walkSpeed"}},
      {[](nlohmann::json& j) { j["kinds"][3]["hitpoints"] = 5; }, {"\"kinds[3].hitpoints\" is not a field"}},
      {[](nlohmann::json& j) {
         j["kinds"][1]["look"]["shirt"] = {1, 2, 3};
       },
       {"\"kinds[1].look.shirt\""}},
      {[](nlohmann::json& j) { j["kinds"][0]["moans"] = "ZombieMoan1"; }, {"\"kinds[0].moans\""}},
      {[](nlohmann::json& j) { j["kinds"][3]["kind"] = "walker"; },
       {"\"kinds[3].kind\" \"walker\" is given twice"}},
      {[](nlohmann::json& j) { j["kinds"].erase(2); }, {"\"kinds\" has no kind \"hunter\""}},
      {[](nlohmann::json& j) { j.erase("kinds"); }, {"\"kinds\" is missing"}},
      // Two faults in two entries: two lines.
      {[](nlohmann::json& j) {
         // The expected lines stand in the order they are logged, entry 0 before entry 4.
         j["kinds"][0]["sightRange"] = -1;
         j["kinds"][4]["melee"] = "no";
       },
       {"\"kinds[0].sightRange\"", "\"kinds[4].melee\" must be true or false"}},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one edit's fault does not add lines to the next.
    nlohmann::json j = good;
    c.edit(j);
    SCOPED_TRACE(j.dump().substr(0, 120));
    const std::size_t since = gw::logCount();
    EXPECT_FALSE(content::parseZombieKinds(j.dump(), "zombies.json").has_value());
    const std::vector<std::string> lines = gw::logSince(since);
    // Stops here on a mismatch, because the loop below indexes c.lines by the number of lines
    // logged.
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // rfind with position 0 can match only at the start, so this is a prefix check; the field
      // text may stand anywhere after it.
      EXPECT_EQ(lines[i].rfind("zombie kinds: zombies.json: field ", 0), 0u) << lines[i];
      EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];
    }
  }
  // Text that does not parse at all has no field to name, so the whole line is compared exactly.
  const std::size_t since = gw::logCount();
  EXPECT_FALSE(content::parseZombieKinds("{ not json", "zombies.json").has_value());
  EXPECT_EQ(gw::logSince(since), std::vector<std::string>{"zombie kinds: zombies.json: is not valid JSON"});
}

}  // namespace
