// The catacomb templates over grown mazes: the navigation mesh baked over the maze reaches the
// finish room and every other room from the start, and the rooms' walls really close what their
// templates say is closed.
#include <gtest/gtest.h>

#include "app/services.h"
#include "content/maze_area.h"
#include "engine/nav/nav_service.h"
#include "engine/physics/components.h"
#include "game/maze/MGMazeGenerator.h"

namespace {

struct Grown {
  gw::World world;
  MGMazeGenerator* gen = nullptr;
  explicit Grown(const content::MazeAreaSettings& s) {
    gw::app::installEngineServices(world, true);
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
