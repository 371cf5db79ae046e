// The catacomb templates over grown mazes: the navigation mesh baked over the maze reaches the
// finish room and every other room from the start, and the rooms' walls really close what their
// templates say is closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "engine/services/engine_services.h"
#include "content/maze_area.h"
#include "content/mission_build.h"
#include "content/mission_content.h"
#include "engine/core/log.h"
#include "engine/render/scene_components.h"
#include "engine/nav/nav_service.h"
#include "engine/physics/components.h"
#include "game/maze/MGMazeGenerator.h"

namespace {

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
  for (int seed : {1, 2, 3, 17, 99, 2024}) {
    content::MazeAreaSettings s;
    s.seed = seed;
    s.roomsCount = 12 + seed % 9;
    Grown g(s);
    ASSERT_TRUE(g.mesh().hasMesh()) << "seed " << seed;
    ASSERT_TRUE(g.gen->finishPut) << "seed " << seed;
    const int len = g.gen->roomWallLength;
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
      const gw::nav::NavHit hit = g.mesh().raycast(c, c + dir * (float(len) * 0.5f + 0.5f));
      if (r->HasDirection(d) && g.gen->getRoomAt(r->genPosX + maze::kStepX[std::size_t(d)], r->genPosY + maze::kStepY[std::size_t(d)])) {
        EXPECT_FALSE(hit.hit) << r->object().name() << " should open " << d;
        ++open;
      } else if (!r->HasDirection(d)) {
        EXPECT_TRUE(hit.hit) << r->object().name() << " should be closed " << d;
        ++closed;
      }
    }
  }
  EXPECT_GT(open, 10);
  EXPECT_GT(closed, 10);
}

// The maze kind of mission area: mission 9's catacombs ---------------------------------------------

namespace {

const MGMazeRoom* roomHolding(const MGMazeGenerator& gen, glm::vec3 p) {
  const float len = float(gen.roomWallLength);
  return gen.getRoomAt(int(std::lround(p.x / len)), int(std::lround(p.z / len)));
}

int distanceOf(const MGMazeGenerator& gen, const MGMazeRoom* room) {
  const std::vector<int> dist = content::passageDistances(gen);
  for (std::size_t i = 0; i < gen.map.size(); ++i)
    if (gen.map[i].get() == room) return dist[i];
  return -1;
}

}  // namespace

TEST(MazeMission, TheCastGoesWhereItsRulesSay) {
  const auto m = content::loadMission(content::missionFile(9));
  ASSERT_TRUE(m.has_value());
  ASSERT_EQ(m->areaKind, "maze");
  const content::ContentKind* kind = content::areaKind("maze");
  ASSERT_NE(kind, nullptr);
  gw::World w;
  gw::Object& env = w.createObject("Environment");
  kind->build(w, env, *m, m->area);
  content::MissionContent a = *m;
  kind->arrange(w, env, a, m->area);
  const auto* gen = env.findChild("Maze")->getComponent<MGMazeGenerator>();
  ASSERT_TRUE(gen->finishPut);
  ASSERT_GE(gen->map.size(), 17u);
  const MGMazeRoom* finish = content::finishRoomOf(*gen);
  const std::vector<int> dist = content::passageDistances(*gen);
  const int farthest = *std::max_element(dist.begin(), dist.end());

  ASSERT_EQ(a.zombies.size(), m->zombies.size());
  std::set<const MGMazeRoom*> used;
  for (std::size_t i = 0; i < a.zombies.size(); ++i) {
    const MGMazeRoom* r = roomHolding(*gen, a.zombies[i].at);
    ASSERT_NE(r, nullptr) << a.zombies[i].name;
    EXPECT_GE(distanceOf(*gen, r), 2) << a.zombies[i].name;
    // The file's position is kept as the offset within the room.
    EXPECT_NEAR(glm::distance(a.zombies[i].at - content::roomCentre(*r, gen->roomWallLength), m->zombies[i].at), 0.0f, 1e-4f);
    used.insert(r);
  }
  EXPECT_GE(used.size(), 4u) << "the zombies are spread over the rooms";
  for (const auto& z : a.areas[0]) EXPECT_GE(distanceOf(*gen, roomHolding(*gen, z.at)), 3) << z.name;
  EXPECT_EQ(distanceOf(*gen, roomHolding(*gen, a.spawners[0].at)), farthest);
  EXPECT_EQ(roomHolding(*gen, a.bombs[0].at), finish);
  EXPECT_EQ(roomHolding(*gen, a.finalZombie->at), finish);
  // Unplaced, the player stays in the start room.
  EXPECT_EQ(roomHolding(*gen, a.playerAt), gen->map[0].get());

  // The same file grows the same maze and the same cast.
  gw::World again;
  gw::Object& env2 = again.createObject("Environment");
  kind->build(again, env2, *m, m->area);
  content::MissionContent b = *m;
  kind->arrange(again, env2, b, m->area);
  for (std::size_t i = 0; i < a.zombies.size(); ++i) EXPECT_EQ(a.zombies[i].at, b.zombies[i].at);
  EXPECT_EQ(a.bombs[0].at, b.bombs[0].at);
}

TEST(MazeMission, BuildsBakesAndEveryoneCanBeReached) {
  const auto m = content::loadMission(content::missionFile(9));
  ASSERT_TRUE(m.has_value());
  gw::World world;
  gw::installEngineServices(world, true);
  gw::Template t = content::makeMissionTemplate(world, *m);
  ASSERT_TRUE(t);
  gw::Object& root = world.instantiate(t);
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
  EXPECT_TRUE(gen->container.get() == maze);

  const glm::vec3 start = root.findChild("PlayerPosition")->transform().position();
  EXPECT_EQ(roomHolding(*gen, start), gen->map[0].get());
  int zombies = 0;
  std::function<void(gw::Object&)> visit = [&](gw::Object& o) {
    if (o.getComponent<gw::render::CharacterFigure>()) {
      ++zombies;
      const glm::vec3 p = o.transform().position();
      EXPECT_NE(roomHolding(*gen, p), nullptr) << o.name() << " is outside the maze";
      EXPECT_EQ(nav->mesh().findPath(start, p).status, gw::nav::PathStatus::Complete) << o.name();
      return;
    }
    for (gw::Object* c : o.children()) visit(*c);
  };
  visit(*root.findChild("Enemies"));
  visit(*root.findChild("FinalZombie"));
  EXPECT_EQ(zombies, 8 + 3 + 1);
  const gw::Object* finalZombie = root.findChild("FinalZombie/Final Zombie");
  ASSERT_NE(finalZombie, nullptr);
  EXPECT_EQ(roomHolding(*gen, finalZombie->transform().position()), content::finishRoomOf(*gen));
}

TEST(MazeMission, AFaultyMazeAreaIsOneLineNamingTheField) {
  struct Case {
    const char* area;
    const char* line;
  };
  const Case cases[] = {
      {R"({"kind": "maze", "roomsCountToGenerate": 10})", "field \"area.randomSeed\" is missing"},
      {R"({"kind": "maze", "randomSeed": 3, "templates": "hospital"})", "field \"area.templates\" must be \"catacombs\""},
      {R"({"kind": "maze", "randomSeed": 3, "roomWallLength": 4})", "field \"area.roomWallLength\" must be a whole number of 6 or more"},
      {R"({"kind": "maze", "randomSeed": 3, "place": {"hostage": "finish"}})", "field \"area.place.hostage\" names nothing a maze places"},
      {R"({"kind": "maze", "randomSeed": 3, "place": {"bombs": "altar"}})", "field \"area.place.bombs\" must be \"start\""},
      {R"({"kind": "maze", "randomSeed": 3, "place": {"zombies": {"from": 4, "to": 2}}})", "field \"area.place.zombies.to\" must not be below from"},
  };
  const std::string rest = R"(, "PlayerPosition": {"at": [0, 0]}, "FlyingCamera": {"movePath": [[0, 5, 0], [0, 2, 0]], "lookPath": [[0, 0, -1], [0, 1, -2]]}, "enemies": {}})";
  for (const Case& c : cases) {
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
  EXPECT_TRUE(content::parseMission(good, "mission09.json").has_value());
}
