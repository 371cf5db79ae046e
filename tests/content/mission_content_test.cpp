// Mission content files: every shipped one loads, builds, bakes a navigation mesh on which the
// player can reach every zombie and objective, and agrees with the mission tables; a broken file
// fails with one line naming the file, the mission and the field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/mission_build.h"
#include "content/mission_content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_service.h"
#include "engine/physics/physics_service.h"
#include "engine/services/engine_services.h"
#include "game/mission/AllMissionInfo.h"

namespace {

// Reads GW_SOURCE_DIR at each call. When it is not set the path becomes ./content/data, so the
// tests then have to be started from the source root.
std::filesystem::path dataDir() {
  const char* root = std::getenv("GW_SOURCE_DIR");
  return std::filesystem::path(root ? root : ".") / "content/data";
}

// Each mission goes through the same order: parse, compare with the tables, build a template,
// instantiate, bake, then ask for paths, as findPath answers from the baked mesh. A failed ASSERT
// ends the whole test at that mission, since nothing after it could be checked, while failed
// EXPECTs add up across all missions.
TEST(MissionContent, EveryShippedMissionLoadsBuildsAndCanBePlayed) {
  AllMissionInfo tables;
  ASSERT_TRUE(tables.loadFile(dataDir() / "missions.json"));
  // The game's twenty missions, each with its own content file.
  int checked = 0;
  // Missions count from 1 and table entries from 0, so mission 20 reads entry 19. The loop ends at
  // the first entry the tables lack; a table that is too short would therefore pass unnoticed
  // without the count checked after the loop.
  for (int n = 1; tables.has(n - 1); ++n) {
    SCOPED_TRACE("mission " + std::to_string(n));
    ASSERT_TRUE(std::filesystem::exists(content::missionFile(n))) << content::missionFile(n);
    ++checked;
    // Marks the log before loading, so the check at the end of the round sees what loading,
    // building and baking wrote for this mission and nothing from earlier ones.
    const std::size_t before = gw::logCount();
    const auto m = content::loadMission(content::missionFile(n));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->mission, n);
    ASSERT_TRUE(tables.has(n - 1)) << "the mission tables have no entry for it";
    // A lower bound, not an equality: a mission may hold more objectives than the tables ask for.
    EXPECT_GE(m->extraTasks(), tables.extraTasksAt(n - 1)) << "fewer computers and bombs than extra tasks";
    EXPECT_TRUE(content::killTargetReachable(*m, tables.TotalKillInMission[n - 1]));

    // The world lives for one round of the loop, so no object or mesh of the previous mission can
    // make a path look complete.
    gw::World world;
    gw::installEngineServices(world, true);
    gw::Template t = content::makeMissionTemplate(world, *m);
    ASSERT_TRUE(t);
    gw::Object& root = world.instantiate(t);
    auto* nav = world.service<gw::nav::NavService>();
    // The bake has to follow instantiate, because only then do the mission's objects stand in the
    // world.
    ASSERT_EQ(nav->rebake(), gw::nav::BakeStatus::Ok);
    for (const char* child : {"Environment", "PlayerPosition", "Enemies", "Set Pieces"})
      EXPECT_NE(root.findChild(child), nullptr) << child;
    // Compares both ways: a final zombie in the content without its object fails, and so does an
    // object the content never asked for.
    EXPECT_EQ(root.findChild("FinalZombie") != nullptr, m->finalZombie.has_value());

    // Everything the player must get to is on the mesh and reachable from the start.
    const glm::vec3 start = root.findChild("PlayerPosition")->transform().position();
    // Takes the point by value because its height is replaced by the ground's at that x and z; the
    // y given by the caller does not count. Only a Complete path passes, so a route that merely
    // gets near the point is a failure.
    auto reachable = [&](glm::vec3 p, const std::string& what) {
      p.y = content::groundHeight(*m, p.x, p.z);
      const auto path = nav->mesh().findPath(start, p);
      EXPECT_EQ(path.status, gw::nav::PathStatus::Complete) << what << " at " << p.x << ", " << p.z;
    };
    for (const auto& z : m->zombies) reachable(z.at, "zombie " + z.name);
    for (const auto& area : m->areas)
      for (const auto& z : area) reachable(z.at, "area zombie " + z.name);
    for (const auto& s : m->spawners) reachable(s.at, "spawner");
    // Tests a spot 1.5 further along the world's z axis, not the objective's own position: one at
    // z 2 is checked at z 3.5. The offset ignores the objective's yaw.
    for (const auto* list : {&m->computers, &m->bombs})
      for (const auto& o : *list) reachable(o.at + glm::vec3(0.0f, 0.0f, 1.5f), o.name);
    if (m->hostage) reachable(m->hostage->runTo, "the hostage's run target");
    if (m->finalZombie) reachable(m->finalZombie->at, "the final zombie");
    // A zombie car drives its way on the mesh: from where it starts through P1 to P2; biting
    // zombies walk from their points to the player.
    for (const auto& piece : m->setPieces) {
      // Set pieces keep their fields as JSON, so their points are read here by key instead of from
      // typed members as above.
      content::FieldReader r;
      if (piece.kind == "car")
        for (const char* key : {"at", "P1", "P2"})
          reachable(r.point(piece.data, key, "", std::nullopt), std::string("car ") + key);
      // The reader looks a point up by its key, but these are bare array elements, so each is
      // wrapped in an object with the single key "p" first.
      if (piece.kind == "simpleZombies")
        for (const auto& p : piece.data["points"])
          reachable(r.point(nlohmann::json{{"p", p}}, "p", "", std::nullopt), "biting zombies' point");
    }
    for (const auto& p : m->pickups) reachable(p.at, "a pick-up (" + p.kind + ")");

    // Nobody leaves an open area over the edge of its colliding ground, gap in a fence or not.
    if (m->areaKind == "open") {
      world.step(1.0f / 60.0f);
      // Rays start 4 inside the walkable limit and are 7 long, so something has to stop them at
      // most 3 beyond it. With a limit of 30 they run from 26 to 33.
      const float inside = m->ground.walkable - 4.0f;
      for (int side = 0; side < 4; ++side)
        for (float u : {-0.8f, -0.4f, 0.0f, 0.4f, 0.8f}) {
          const glm::vec2 out = side == 0   ? glm::vec2(0, 1)
                                : side == 1 ? glm::vec2(0, -1)
                                : side == 2 ? glm::vec2(1, 0)
                                            : glm::vec2(-1, 0);
          // Swapping the two components turns an axis direction into the other axis: (0, 1) gives
          // (1, 0). This holds only because `out` lies along one axis.
          const glm::vec2 along{out.y, out.x};
          // Spreads five starting points along each side. With `inside` at 26, side 0 and u = -0.8
          // this gives (-20.8, 26); stopping at 0.8 keeps them clear of the corners.
          const glm::vec2 at = out * inside + along * (u * inside);
          // Starts one unit above the ground at that very point, so on uneven ground the level ray
          // does not begin below the surface.
          const glm::vec3 from{at.x, content::groundHeight(*m, at.x, at.y) + 1.0f, at.y};
          const auto hit =
              gw::physics::raycast(world, from, {out.x, 0.0f, out.y}, 7.0f, gw::physics::kAllLayers, false);
          EXPECT_TRUE(hit.has_value()) << "open edge at " << at.x << ", " << at.y;
        }
    }

    // A mission can load and still have logged a complaint, so a returned value alone is not
    // enough. Lines without the words "mission content" are let through.
    for (const std::string& line : gw::logSince(before))
      EXPECT_EQ(line.find("mission content"), std::string::npos) << line;
  }
  EXPECT_EQ(checked, 20);
}

// Each case swaps one piece of the valid text, parses the result and expects no mission and
// exactly one log line. A second line for the same fault fails the case as well.
TEST(MissionContent, ABrokenFileFailsWithOneLineNamingFileMissionAndField) {
  // A small valid mission, broken one field at a time.
  const std::string good = R"({"mission": 4, "area": {"kind": "open", "ground": {}},
    "PlayerPosition": {"at": [0, 0]}, "FlyingCamera": {"movePath": [[0, 5, 0], [5, 5, 5]], "lookPath": [[0, 0], [1, 1]]},
    "enemies": {"zombies": [{"type": "walker", "at": [3, 3]}]}})";
  // Only the first match of `from` is replaced, so it must be specific enough to hit the intended
  // place. `field` carries its quotes, so the whole path has to match and not just the end of a
  // longer one.
  struct Case {
    std::string from, to;  // replaced in the good text
    const char* field;
  };
  // Cases that add a section replace the key "enemies" with the new section followed by that key
  // again, which keeps the JSON well formed. The randomLook case with a single colour also names a
  // part the mission lacks, yet expects only the colours to be reported; the next case has two
  // colours and a real first part, so the complaint moves on to parts[1].
  const Case cases[] = {
      {R"("mission": 4)", R"("mission": "four")", "\"mission\""},
      {R"("kind": "open")", R"("kind": "cave")", "\"area.kind\""},
      {R"("at": [0, 0]})", R"("at": [0]})", "\"PlayerPosition.at\""},
      {R"([[0, 5, 0], [5, 5, 5]])", R"([[0, 5, 0]])", "\"FlyingCamera.movePath\""},
      {R"("type": "walker")", R"("type": "dragon")", "\"enemies.zombies[0].type\""},
      {R"("zombies": [)", R"("areas": [[]], "zombies": [)", "\"enemies.areas[0]\""},
      {R"("enemies")", R"("parts": [{"kind": "castle", "at": [1, 1]}], "enemies")", "\"parts[0].kind\""},
      {R"("enemies")", R"("parts": [{"kind": "crate", "at": [1, 1], "color": [2, 0, 0]}], "enemies")",
       "\"parts[0].color\""},
      {R"("enemies")", R"("objectives": {"bombs": [{"yaw": 3}]}, "enemies")", "\"objectives.bombs[0].at\""},
      {R"("enemies")", R"("objectives": {"hostage": {"at": [1, 1], "runTo": [2, 2]}}, "enemies")",
       "\"objectives.hostage.RescueAfterKillEnemies\""},
      {R"("enemies")", R"("otherobject": {"props": [], "deleteOnSkip": ["Dog"]}, "enemies")",
       "\"otherobject.deleteOnSkip[0]\""},
      {R"("enemies")", R"("setPieces": [{"kind": "nothing like it"}], "enemies")", "\"setPieces[0].kind\""},
      {R"("enemies")",
       R"("setPieces": [{"kind": "laughingZombie", "at": [1, 1], "pack": [[2, 2], [3]]}], "enemies")",
       "\"setPieces[0].pack[1]\""},
      {R"("enemies")", R"("setPieces": [{"kind": "snowman", "at": [1, 1], "seeDistance": 0}], "enemies")",
       "\"setPieces[0].seeDistance\""},
      {R"("enemies")", R"("setPieces": [{"kind": "fallingBody", "yaw": 3}], "enemies")",
       "\"setPieces[0].at\""},
      {R"("enemies")",
       R"("setPieces": [{"kind": "randomLook", "parts": ["Shed"], "colors": [[1, 0, 0]]}], "enemies")",
       "\"setPieces[0].colors\""},
      {R"("enemies")",
       R"("parts": [{"kind": "crate", "name": "Crate", "at": [1, 1]}],
          "setPieces": [{"kind": "randomLook", "parts": ["Crate", "Shed"], "colors": [[1, 0, 0], [0, 1, 0]]}], "enemies")",
       "\"setPieces[0].parts[1]\""},
      {R"("enemies")",
       R"("setPieces": [{"kind": "timedParts", "parts": [{"kind": "crate", "at": [1, 1]}]}], "enemies")",
       "\"setPieces[0].parts[0].solid\""},
      {R"("enemies")", R"("setPieces": [{"kind": "timedParts", "time": -1, "parts": []}], "enemies")",
       "\"setPieces[0].time\""},
  };
  // The unbroken text has to parse first, otherwise every case below could fail for a reason other
  // than its own change.
  ASSERT_TRUE(content::parseMission(good, "mission04.json").has_value());
  for (const Case& c : cases) {
    std::string text = good;
    const auto at = text.find(c.from);
    // Catches a case whose `from` no longer occurs after an edit to the good text; npos must not
    // reach replace().
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    const std::size_t before = gw::logCount();
    EXPECT_FALSE(content::parseMission(text, "mission04.json").has_value()) << c.to;
    const auto lines = gw::logSince(before);
    ASSERT_EQ(lines.size(), 1u) << c.to;
    EXPECT_NE(lines[0].find("mission04.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.field), std::string::npos) << lines[0];
    // The first case breaks the mission number itself, so its line cannot give it. The std::string
    // makes this a comparison of text, not of pointers.
    if (std::string(c.field) != "\"mission\"") {
      EXPECT_NE(lines[0].find("mission 4"), std::string::npos) << lines[0];
    }
  }
  // Text that is not JSON at all follows the same rule of no value and one line. For a path that
  // does not exist only the missing value is checked.
  const std::size_t before = gw::logCount();
  EXPECT_FALSE(content::parseMission("{ nope", "mission04.json").has_value());
  ASSERT_EQ(gw::logSince(before).size(), 1u);
  EXPECT_FALSE(content::loadMission("/nonexistent/mission09.json").has_value());
}

}  // namespace

TEST(MissionContent, AKillTargetBeyondWhatTheMissionCanProduceIsOneLine) {
  // Two placed zombies, one released by area, a final one and an on-call spawner of up to two:
  // six at most, unless something keeps spawning.
  const std::string base = R"({"mission": 5, "area": {"kind": "open", "ground": {}},
    "PlayerPosition": {"at": [0, 0]}, "FlyingCamera": {"movePath": [[0, 5, 0], [5, 5, 5]], "lookPath": [[0, 0], [1, 1]]},
    "enemies": {"zombies": [{"at": [3, 3]}, {"at": [4, 4]}], "areas": [[{"at": [5, 5]}]],
                "spawners": [{"at": [6, 6], "delay": DELAY, "max": 2}]},
    "FinalZombie": {"at": [7, 7]}SETPIECES})";
  struct Case {
    const char* delay;
    const char* setPieces;
    int target;
    bool reachable;
  };
  // The sum is 2 + 1 + 1 + 2 = 6, so 6 and 7 test both sides of the limit. The last two cases ask
  // for 40 and pass because one source has no end: a spawner with a delay, although its max is
  // still 2, or the simpleZombies piece.
  const Case cases[] = {
      {"0", "", 6, true},
      {"0", "", 7, false},
      {"0", "", 0, true},
      {"12", "", 40, true},  // the spawner refills its places as they die
      {"0", R"(, "setPieces": [{"kind": "simpleZombies", "points": [[1, 1]]}])", 40, true},
  };
  for (const Case& c : cases) {
    std::string text = base;
    // Both markers stand outside quotes, so the replacements become JSON themselves: a bare number
    // for the delay, and either nothing or a section that brings its own leading comma. The 5 and
    // 9 are the markers' lengths.
    text.replace(text.find("DELAY"), 5, c.delay);
    text.replace(text.find("SETPIECES"), 9, c.setPieces);
    const auto m = content::parseMission(text, "mission05.json");
    ASSERT_TRUE(m.has_value()) << text;
    // Marked after parsing, so the lines counted below come from killTargetReachable alone: none
    // when the target can be met, one when it cannot.
    const std::size_t before = gw::logCount();
    EXPECT_EQ(content::killTargetReachable(*m, c.target), c.reachable) << c.delay << " " << c.target;
    const auto lines = gw::logSince(before);
    ASSERT_EQ(lines.size(), c.reachable ? 0u : 1u);
    if (!c.reachable) {
      for (const char* part : {"mission05.json", "mission 5", "\"TotalKillInMission\""})
        EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0];
    }
  }
}
