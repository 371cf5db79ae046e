// The room sets over grown mazes: the navigation mesh baked over the maze reaches the
// finish room and every other room from the start, and the rooms' walls really close what their
// templates say is closed; the maze kind of mission area and the missions grown from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "content/maze_area.h"
#include "content/mission_build.h"
#include "content/mission_content.h"
#include "engine/core/log.h"
#include "engine/nav/nav_service.h"
#include "engine/physics/components.h"
#include "engine/render/scene_components.h"
#include "engine/services/engine_services.h"
#include "game/maze/MGMazeGenerator.h"
#include "game/mission/AllMissionInfo.h"

namespace {

// A world with a maze grown from the given settings and a navigation mesh baked over it. The order
// in the constructor counts: services first, then the maze, one step, and last the bake, which has
// to see the finished rooms. gen points to a component inside world, so it is valid just as long
// as this object lives.
struct Grown {
  gw::World world;
  MGMazeGenerator* gen = nullptr;
  explicit Grown(const content::MazeAreaSettings& s) {
    gw::installEngineServices(world, true);
    gen = &content::buildMazeArea(world, s);
    world.step(1.0f / 60.0f);  // colliders join the physics world
    gw::nav::installNavigation(world).rebake();
  }
  gw::nav::NavMesh& mesh() { return world.service<gw::nav::NavService>()->mesh(); }
};

}  // namespace

TEST(MazeArea, NavigationReachesTheFinishAndEveryRoom) {
  for (const char* set : {"catacombs", "coldstore"}) {
    for (int seed : {1, 2, 3, 17, 99, 2024, 5, 8, 13, 21}) {
      SCOPED_TRACE(set);
      content::MazeAreaSettings s;
      s.templates = set;
      s.seed = seed;
      // Both counts vary with the seed: over this list rooms run from 12 to 20 and doors from 4 to
      // 10. Seed 17 asks for 12 + 8 = 20 rooms and 4 + 3 = 7 doors.
      s.roomsCount = 12 + seed % 9;
      s.doorsCount = 4 + seed % 7;
      Grown g(s);
      ASSERT_TRUE(g.mesh().hasMesh()) << "seed " << seed;
      ASSERT_TRUE(g.gen->finishPut) << "seed " << seed;
      const int len = g.gen->roomWallLength;
      // The map's first entry is the start room, so its centre is where each walk begins.
      const glm::vec3 start = content::roomCentre(*g.gen->map[0].get(), len);
      const MGMazeRoom* finish = content::finishRoomOf(*g.gen);
      ASSERT_NE(finish, nullptr);
      EXPECT_TRUE(g.mesh().isReachable(start, content::roomCentre(*finish, len))) << "seed " << seed;
      for (const auto& ref : g.gen->map) {
        const MGMazeRoom* r = ref.get();
        EXPECT_TRUE(g.mesh().isReachable(start, content::roomCentre(*r, len)))
            << "seed " << seed << ": " << r->object().name();
      }
    }
  }
}

TEST(MazeArea, WallsStandWhereTheRoomIsClosed) {
  content::MazeAreaSettings s;
  s.seed = 5;
  s.roomsCount = 16;
  Grown g(s);
  const int len = g.gen->roomWallLength;
  int closed = 0, open = 0;
  for (const auto& ref : g.gen->map) {
    const MGMazeRoom* r = ref.get();
    const glm::vec3 c = content::roomCentre(*r, len) + glm::vec3(0, 0.5f, 0);
    for (int d = 0; d < 4; ++d) {
      // Walk the mesh from the middle of the room straight out through side d's middle.
      const glm::vec3 dir(float(maze::kStepX[std::size_t(d)]), 0.0f, float(maze::kStepY[std::size_t(d)]));
      // The ray runs half a unit past the border between two slots, so a wall standing on the
      // border is crossed. With a wall length of 8 it is 4 + 0.5 = 4.5 units long and ends just
      // inside the neighbouring slot.
      const gw::nav::NavHit hit = g.mesh().raycast(c, c + dir * (float(len) * 0.5f + 0.5f));
      // An open side is judged when a room lies behind it. An opening onto an empty slot fits
      // neither branch and is left out of both counts.
      if (r->HasDirection(d) && g.gen->getRoomAt(r->genPosX + maze::kStepX[std::size_t(d)],
                                                 r->genPosY + maze::kStepY[std::size_t(d)])) {
        EXPECT_FALSE(hit.hit) << r->object().name() << " should open " << d;
        ++open;
      } else if (!r->HasDirection(d)) {
        EXPECT_TRUE(hit.hit) << r->object().name() << " should be closed " << d;
        ++closed;
      }
    }
  }
  // These floors keep the test from passing on a maze where hardly a side was judged. A passage
  // between two rooms that open to each other counts twice, once from each room.
  EXPECT_GT(open, 10);
  EXPECT_GT(closed, 10);
}

// The maze kind of mission area: mission 9's catacombs ---------------------------------------------

namespace {

const MGMazeRoom* roomHolding(const MGMazeGenerator& gen, glm::vec3 p) {
  const float len = float(gen.roomWallLength);
  return gen.getRoomAt(int(std::lround(p.x / len)), int(std::lround(p.z / len)));
}

// Steps along the passages from the start to the room. The distances come in map order, so the
// room's index in the map finds its distance; a room that is not in the map gives -1. The whole
// table is worked out again on each call.
int distanceOf(const MGMazeGenerator& gen, const MGMazeRoom* room) {
  const std::vector<int> dist = content::passageDistances(gen);
  for (std::size_t i = 0; i < gen.map.size(); ++i)
    if (gen.map[i].get() == room) return dist[i];
  return -1;
}

}  // namespace

// Whether `room` is one the placement rule picks.
bool ruleTakes(const MGMazeGenerator& gen, const nlohmann::json& rule, const MGMazeRoom* room) {
  const auto rooms = content::roomsForRule(gen, rule);
  // Rooms are compared by address, so the room has to come from the same generator the rule is run
  // on.
  return std::find(rooms.begin(), rooms.end(), room) != rooms.end();
}

// Mission numbers whose files have an area of kind "maze"; the cast test below asserts the kind
// before using it.
const int kMazeMissions[] = {7, 9};

TEST(MazeMission, TheCastGoesWhereItsRulesSay) {
  for (int mission : kMazeMissions) {
    SCOPED_TRACE("mission " + std::to_string(mission));
    const auto m = content::loadMission(content::missionFile(mission));
    ASSERT_TRUE(m.has_value());
    ASSERT_EQ(m->areaKind, "maze");
    const content::ContentKind* kind = content::areaKind("maze");
    ASSERT_NE(kind, nullptr);
    gw::World w;
    gw::Object& env = w.createObject("Environment");
    kind->build(w, env, *m, m->area);
    // arrange moves the entries of this copy into rooms, while m keeps the positions from the file
    // to compare against. It runs after build, because the rooms have to stand before anything can
    // be put in them.
    content::MissionContent a = *m;
    kind->arrange(w, env, a, m->area);
    const auto* gen = env.findChild("Maze")->getComponent<MGMazeGenerator>();
    ASSERT_TRUE(gen->finishPut);
    // The requested count is a floor: closing the loose ends adds rooms after the growth steps.
    ASSERT_GE(int(gen->map.size()), m->area["roomsCountToGenerate"].get<int>());
    const nlohmann::json& place = m->area["place"];

    // Every placed entry sits in a room its rule picks, its file position kept as the offset.
    auto check = [&](const char* key, glm::vec3 at, glm::vec3 fileAt, const std::string& what) {
      // An ASSERT inside a lambda leaves just the lambda, so a misplaced entry fails the test but
      // the entries after it are still checked.
      const MGMazeRoom* r = roomHolding(*gen, at);
      ASSERT_NE(r, nullptr) << what << " is outside the maze";
      if (!place.contains(key)) {
        EXPECT_EQ(at, fileAt) << what << " has no rule and stays put";
        return;
      }
      EXPECT_TRUE(ruleTakes(*gen, place[key], r)) << what << " in " << r->object().name();
      // Taking the room's centre away from the placed position must give back the file's position.
      // With rooms 8 long, an entry at x = 1.5 in the file and put in slot 2 stands at 16 + 1.5 =
      // 17.5. The small tolerance covers the rounding of the sum and the difference.
      EXPECT_NEAR(glm::distance(at - content::roomCentre(*r, gen->roomWallLength), fileAt), 0.0f, 1e-4f)
          << what;
    };
    // A set, so several zombies in one room count as one room and its size tells how far they are
    // spread.
    std::set<const MGMazeRoom*> used;
    for (std::size_t i = 0; i < a.zombies.size(); ++i) {
      check("zombies", a.zombies[i].at, m->zombies[i].at, a.zombies[i].name);
      used.insert(roomHolding(*gen, a.zombies[i].at));
    }
    EXPECT_GE(used.size(), 4u) << "the zombies are spread over the rooms";
    for (std::size_t k = 0; k < a.areas.size(); ++k)
      for (std::size_t i = 0; i < a.areas[k].size(); ++i)
        check("areas", a.areas[k][i].at, m->areas[k][i].at, a.areas[k][i].name);
    for (std::size_t i = 0; i < a.spawners.size(); ++i)
      check("spawners", a.spawners[i].at, m->spawners[i].at, "spawner");
    for (std::size_t i = 0; i < a.bombs.size(); ++i)
      check("bombs", a.bombs[i].at, m->bombs[i].at, a.bombs[i].name);
    if (a.finalZombie) check("FinalZombie", a.finalZombie->at, m->finalZombie->at, "the final zombie");
    // Unplaced, the player stays in the start room.
    EXPECT_EQ(roomHolding(*gen, a.playerAt), gen->map[0].get());

    // The same file grows the same maze and the same cast.
    gw::World again;
    // A second world shares nothing with the first but the mission data, so equal positions must
    // come from the seed in the file.
    gw::Object& env2 = again.createObject("Environment");
    kind->build(again, env2, *m, m->area);
    content::MissionContent b = *m;
    kind->arrange(again, env2, b, m->area);
    // Compared exactly, with no tolerance: the same draws and the same sums have to give the same
    // numbers.
    for (std::size_t i = 0; i < a.zombies.size(); ++i) EXPECT_EQ(a.zombies[i].at, b.zombies[i].at);
    if (a.finalZombie) {
      EXPECT_EQ(a.finalZombie->at, b.finalZombie->at);
    }
  }
}

TEST(MazeMission, RulesPickTheRoomsTheySay) {
  content::MazeAreaSettings s;
  s.seed = 31;
  s.roomsCount = 20;
  // No services are installed and no step is run here: the rules are asked straight after the maze
  // is built, before any physics or navigation.
  gw::World w;
  const MGMazeGenerator& gen = content::buildMazeArea(w, s);
  const std::vector<int> dist = content::passageDistances(gen);
  for (int d : dist) EXPECT_GE(d, 0) << "every room is reached along the passages";
  const int farthest = *std::max_element(dist.begin(), dist.end());
  auto distOf = [&](const MGMazeRoom* r) { return distanceOf(gen, r); };
  EXPECT_EQ(content::roomsForRule(gen, "start"), std::vector<MGMazeRoom*>{gen.map[0].get()});
  EXPECT_EQ(content::roomsForRule(gen, "finish"), std::vector<MGMazeRoom*>{content::finishRoomOf(gen)});
  // Several rooms can tie for the greatest distance, so each room returned is held to that
  // distance and not to one expected room.
  for (const MGMazeRoom* r : content::roomsForRule(gen, "farthest")) EXPECT_EQ(distOf(r), farthest);
  const auto band = content::roomsForRule(gen, nlohmann::json{{"from", 2}, {"to", 3}});
  EXPECT_FALSE(band.empty());
  int inBand = 0;
  // Both ends of the band belong to it. Each comparison adds 0 or 1, so distances 0, 1, 2, 3, 3, 4
  // would give 3. The equal count shows no room was missed, and the loop below shows none lies
  // outside.
  for (int d : dist) inBand += d >= 2 && d <= 3;
  EXPECT_EQ(int(band.size()), inBand);
  for (const MGMazeRoom* r : band) {
    EXPECT_GE(distOf(r), 2);
    EXPECT_LE(distOf(r), 3);
  }
  // Past the far end of the maze: the farthest rooms.
  for (const MGMazeRoom* r : content::roomsForRule(gen, nlohmann::json{{"from", farthest + 5}}))
    EXPECT_EQ(distOf(r), farthest);
}

TEST(MazeMission, BuildsBakesAndEveryoneCanBeReached) {
  for (int mission : kMazeMissions) {
    SCOPED_TRACE("mission " + std::to_string(mission));
    const auto m = content::loadMission(content::missionFile(mission));
    ASSERT_TRUE(m.has_value());
    AllMissionInfo tables;
    // Going up twice from a mission file, first to its folder and then to the folder above, leads
    // to the place of missions.json.
    ASSERT_TRUE(tables.loadFile(content::missionFile(1).parent_path().parent_path() / "missions.json"));
    // The table counts missions from 0, so mission 9 is entry 8.
    ASSERT_TRUE(tables.has(mission - 1));
    EXPECT_GE(m->extraTasks(), tables.extraTasksAt(mission - 1));
    gw::World world;
    gw::installEngineServices(world, true);
    gw::Template t = content::makeMissionTemplate(world, *m);
    ASSERT_TRUE(t);
    gw::Object& root = world.instantiate(t);
    // The step comes between instantiating and baking, so that the colliders of the new tree are
    // in the physics world when the mesh is made.
    world.step(1.0f / 60.0f);
    auto* nav = world.service<gw::nav::NavService>();
    ASSERT_EQ(nav->rebake(), gw::nav::BakeStatus::Ok);
    gw::Object* maze = root.findChild("Environment/Maze");
    ASSERT_NE(maze, nullptr);
    const auto* gen = maze->getComponent<MGMazeGenerator>();
    ASSERT_NE(gen, nullptr);
    ASSERT_GT(gen->map.size(), 10u);
    // The copy's rooms are the copy's own: its map points into the instantiated tree.
    EXPECT_TRUE(gen->map[0]->object().isDescendantOf(root));
    // The generator's reference to its container must also have been turned to the copy, not left
    // on the template's object.
    EXPECT_TRUE(gen->container.get() == maze);

    const glm::vec3 start = root.findChild("PlayerPosition")->transform().position();
    EXPECT_EQ(roomHolding(*gen, start), gen->map[0].get());
    int zombies = 0;
    // Walks a subtree and stops at a character figure, so figures nested below one are not counted
    // again. It is a std::function because the lambda has to call itself by name.
    std::function<void(gw::Object&)> visit = [&](gw::Object& o) {
      if (o.getComponent<gw::render::CharacterFigure>()) {
        ++zombies;
        const glm::vec3 p = o.transform().position();
        EXPECT_NE(roomHolding(*gen, p), nullptr) << o.name() << " is outside the maze";
        // Complete is asked for, so a path that ends short of the character fails.
        EXPECT_EQ(nav->mesh().findPath(start, p).status, gw::nav::PathStatus::Complete) << o.name();
        return;
      }
      for (gw::Object* c : o.children()) visit(*c);
    };
    visit(*root.findChild("Enemies"));
    visit(*root.findChild("FinalZombie"));
    // What the file lists as standing characters: the zombies, the final one if there is one, and
    // those of each area. Spawners are not in the sum.
    std::size_t listed = m->zombies.size() + (m->finalZombie ? 1 : 0);
    for (const auto& area : m->areas) listed += area.size();
    EXPECT_EQ(std::size_t(zombies), listed);
    const gw::Object* finalZombie = root.findChild("FinalZombie/Final Zombie");
    ASSERT_NE(finalZombie, nullptr);
    EXPECT_EQ(roomHolding(*gen, finalZombie->transform().position()), content::finishRoomOf(*gen));
    // The objectives stand in the rooms their rules pick and can be walked to.
    const nlohmann::json& place = m->area["place"];
    // Each rule key goes with the list it places, so both kinds of objective share one set of
    // checks.
    for (const auto& [key, spots] : {std::pair{"bombs", &m->bombs}, std::pair{"computers", &m->computers}})
      for (const content::ObjectiveSpot& spot : *spots) {
        const gw::Object* o = root.findChild("Objectives/" + spot.name);
        ASSERT_NE(o, nullptr) << spot.name;
        const MGMazeRoom* r = roomHolding(*gen, o->transform().position());
        ASSERT_NE(r, nullptr) << spot.name << " is outside the maze";
        if (place.contains(key)) {
          EXPECT_TRUE(ruleTakes(*gen, place[key], r)) << spot.name << " in " << r->object().name();
        }
        // The path leads to a point 1.5 units along z from the objective, a place beside it, and
        // not to its centre.
        EXPECT_EQ(nav->mesh().findPath(start, o->transform().position() + glm::vec3(0, 0, 1.5f)).status,
                  gw::nav::PathStatus::Complete)
            << spot.name;
      }
  }
}

TEST(MazeMission, AFaultyMazeAreaIsOneLineNamingTheField) {
  // An area with one fault, and the part of the message that must name it. The text is searched
  // for inside the logged line, so the file name may stand before it and more words after it.
  struct Case {
    const char* area;
    const char* line;
  };
  const Case cases[] = {
      {R"({"kind": "maze", "roomsCountToGenerate": 10})", "field \"area.randomSeed\" is missing"},
      {R"({"kind": "maze", "randomSeed": 3, "templates": "hospital"})",
       "field \"area.templates\" must be \"catacombs\""},
      {R"({"kind": "maze", "randomSeed": 3, "roomWallLength": 4})",
       "field \"area.roomWallLength\" must be a whole number of 6 or more"},
      {R"({"kind": "maze", "randomSeed": 3, "place": {"hostage": "finish"}})",
       "field \"area.place.hostage\" names nothing a maze places"},
      {R"({"kind": "maze", "randomSeed": 3, "place": {"bombs": "altar"}})",
       "field \"area.place.bombs\" must be \"start\""},
      {R"({"kind": "maze", "randomSeed": 3, "place": {"zombies": {"from": 4, "to": 2}}})",
       "field \"area.place.zombies.to\" must not be below from"},
  };
  // The rest of the mission, joined on after the area: it opens with a comma and ends with the
  // brace that closes the whole object. As it is the same for each case, just the area differs.
  const std::string rest =
      R"(, "PlayerPosition": {"at": [0, 0]}, "FlyingCamera": {"movePath": [[0, 5, 0], [0, 2, 0]], "lookPath": [[0, 0, -1], [0, 1, -2]]}, "enemies": {}})";
  for (const Case& c : cases) {
    // Remembers where the log stands, so that lines from earlier cases are not counted in this
    // one.
    const std::size_t since = gw::logCount();
    const std::string text = std::string(R"({"mission": 9, "area": )") + c.area + rest;
    EXPECT_FALSE(content::parseMission(text, "mission09.json").has_value()) << c.area;
    const auto lines = gw::logSince(since);
    ASSERT_EQ(lines.size(), 1u) << c.area;
    EXPECT_NE(lines[0].find("mission09.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
  }
  // Defaults for everything but the seed.
  const std::string good = std::string(R"({"mission": 9, "area": {"kind": "maze", "randomSeed": 3})") + rest;
  // This also shows that the shared rest parses, so the refusals above come from the area alone.
  EXPECT_TRUE(content::parseMission(good, "mission09.json").has_value());
}
