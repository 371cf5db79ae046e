// Bake, queries and obstacles of NavMesh on small levels.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "tests/nav/nav_fixtures.h"

namespace gw::nav {
namespace {

using test::gapFloor;
using test::openFloor;
using test::sealedRoomFloor;
using test::wallFloor;

// Bakes small triangle levels into a NavMesh and checks the results of its queries, without a
// World or agents. Geometry and settings go into bake, which returns a status; point, path, ray
// and reachability queries then read the mesh. Obstacles are held by id, and changes to them reach
// the mesh at applyObstacleChanges or at the next bake. Many expected numbers follow from the
// level sizes plus the 0.4 m agent radius, so changing a fixture or a default setting shifts them.
TEST(NavMeshBake, BakesAFloorIntoTiles) {
  NavMesh mesh;
  ASSERT_EQ(mesh.bake(openFloor()), BakeStatus::Ok);
  EXPECT_TRUE(mesh.hasMesh());
  EXPECT_EQ(mesh.bakeCount(), 1u);
  // 30 m at 0.2 m cells and 64-cell tiles: 3 x 3 tiles.
  EXPECT_EQ(mesh.tileCount(), 9);
  EXPECT_GT(mesh.polygonCount(), 0);
}

TEST(NavMeshBake, RefusesBadInputAndKeepsTheOldMesh) {
  NavMesh mesh;
  ASSERT_EQ(mesh.bake(openFloor()), BakeStatus::Ok);
  const int polys = mesh.polygonCount();

  struct Case {
    const char* name;
    TriangleSoup soup;
    BakeSettings settings;
    BakeStatus expected;
  };
  TriangleSoup badIndex = openFloor();
  // One index out of range is enough to have the whole soup refused, with the same status as an
  // empty one.
  badIndex.indices.back() = 99;
  BakeSettings zeroCell;
  zeroCell.cellSize = 0.0f;
  BakeSettings vertical;
  vertical.agentMaxSlope = 90.0f;
  BakeSettings tinyTiles;
  tinyTiles.tileSize = 8;
  // Each case spoils one input and leaves the others usable, so the status can be traced to that
  // input.
  const Case cases[] = {
      {"empty", TriangleSoup{}, BakeSettings{}, BakeStatus::EmptyGeometry},
      {"index past vertices", badIndex, BakeSettings{}, BakeStatus::EmptyGeometry},
      {"zero cell size", openFloor(), zeroCell, BakeStatus::BadSettings},
      {"vertical slope", openFloor(), vertical, BakeStatus::BadSettings},
      {"tiny tiles", openFloor(), tinyTiles, BakeStatus::BadSettings},
  };
  // All cases run on the same mesh, so the polygon and bake counts must still be those of the
  // first bake after every refusal, and each refusal logs exactly one line.
  for (const Case& c : cases) {
    const std::size_t before = logCount();
    EXPECT_EQ(mesh.bake(c.soup, c.settings), c.expected) << c.name;
    EXPECT_EQ(logSince(before).size(), 1u) << c.name;
    EXPECT_EQ(mesh.polygonCount(), polys) << c.name;
    EXPECT_EQ(mesh.bakeCount(), 1u) << c.name;
  }
}

TEST(NavMeshBake, DownwardFacingFloorIsWalkableToo) {
  TriangleSoup soup;
  soup.addFloor(-5.0f, -5.0f, 5.0f, 5.0f, 0.0f);
  // Swapping two corners in each of the floor's two triangles reverses their winding and so turns
  // their normals downward.
  std::swap(soup.indices[1], soup.indices[2]);
  std::swap(soup.indices[4], soup.indices[5]);
  NavMesh mesh;
  ASSERT_EQ(mesh.bake(soup), BakeStatus::Ok);
  EXPECT_TRUE(mesh.samplePosition({0.0f, 0.0f, 0.0f}, 0.5f).hit);
}

TEST(NavMeshBake, SmallUnreachableIslandsAreDroppedUnlessAsked) {
  TriangleSoup soup = openFloor();
  soup.addBox({4.0f, 0.0f, 4.0f}, {6.0f, 1.5f, 6.0f});  // a crate too tall to climb
  const glm::vec3 onTop(5.0f, 1.5f, 5.0f);

  NavMesh culled;
  // The crate top is 2 m x 2 m, about 1.2 m x 1.2 m once the agent radius is taken off each side,
  // which is small enough for the default minIslandArea to drop.
  ASSERT_EQ(culled.bake(soup), BakeStatus::Ok);
  const NavHit top = culled.samplePosition(onTop, 0.5f);
  // The floor is 1.5 m below, outside the 0.5 m search, so it cannot stand in for the missing top.
  EXPECT_FALSE(top.hit);

  BakeSettings keep;
  // A minimum area of zero keeps every island, however small.
  keep.minIslandArea = 0.0f;
  NavMesh kept;
  ASSERT_EQ(kept.bake(soup, keep), BakeStatus::Ok);
  const NavHit keptTop = kept.samplePosition(onTop, 0.5f);
  ASSERT_TRUE(keptTop.hit);
  EXPECT_NEAR(keptTop.position.y, 1.5f, 0.2f);
}

TEST(NavMeshQuery, SamplePositionFindsTheNearestWalkablePoint) {
  NavMesh mesh;
  ASSERT_EQ(mesh.bake(wallFloor()), BakeStatus::Ok);

  const NavHit above = mesh.samplePosition({-5.0f, 1.0f, 0.0f}, 2.0f);
  ASSERT_TRUE(above.hit);
  EXPECT_NEAR(above.position.y, 0.0f, 0.15f);
  EXPECT_NEAR(above.distance, 1.0f, 0.15f);

  // Inside the wall: pushed out to the agent radius (0.25 + 0.4) on either side.
  const NavHit inWall = mesh.samplePosition({0.1f, 0.0f, 0.0f}, 2.0f);
  ASSERT_TRUE(inWall.hit);
  // The nearest edge is at 0.65; the bound is slightly lower to allow for the coarseness of the
  // cells.
  EXPECT_GE(std::fabs(inWall.position.x), 0.6f);

  // Three misses: 3 m above the floor with a 2 m search, 25 m past the floor's edge, and a mesh
  // that was never baked, which reports no hit.
  EXPECT_FALSE(mesh.samplePosition({-5.0f, 3.0f, 0.0f}, 2.0f).hit);
  EXPECT_FALSE(mesh.samplePosition({40.0f, 0.0f, 0.0f}, 2.0f).hit);
  EXPECT_FALSE(NavMesh{}.samplePosition({0.0f, 0.0f, 0.0f}, 2.0f).hit);
}

TEST(NavMeshQuery, PathGoesRoundTheWall) {
  NavMesh mesh;
  ASSERT_EQ(mesh.bake(wallFloor()), BakeStatus::Ok);
  const NavPath path = mesh.findPath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f});
  ASSERT_EQ(path.status, PathStatus::Complete);
  // The start, the goal and at least one turning point between them.
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, -5.0f, 0.01f);
  EXPECT_NEAR(path.corners.back().x, 5.0f, 0.01f);
  bool passedAnEnd = false;
  for (const glm::vec3& c : path.corners) passedAnEnd |= std::fabs(c.z) >= 10.0f;
  EXPECT_TRUE(passedAnEnd);
  // The shortest way round an end is two legs of sqrt(5² + 10²), about 22.4 m together; half a
  // metre is allowed for error.
  EXPECT_GT(path.length(), 2.0f * std::sqrt(5.0f * 5.0f + 10.0f * 10.0f) - 0.5f);
}

TEST(NavMeshQuery, SealedRoomIsOnTheMeshButUnreachable) {
  NavMesh mesh;
  ASSERT_EQ(mesh.bake(sealedRoomFloor()), BakeStatus::Ok);
  const glm::vec3 inside(8.0f, 0.0f, 8.0f), outside(-5.0f, 0.0f, -5.0f);
  // The room's floor is large enough to survive the removal of small islands, so the goal itself
  // is on the mesh and only the way in is missing.
  EXPECT_TRUE(mesh.samplePosition(inside, 0.5f).hit);
  const NavPath path = mesh.findPath(outside, inside);
  EXPECT_EQ(path.status, PathStatus::Partial);
  ASSERT_FALSE(path.corners.empty());
  // The room's inner walls are 2 m from its centre, so a path that stops outside must end farther
  // away than this.
  EXPECT_GT(glm::distance(path.corners.back(), inside), 1.5f);
  EXPECT_FALSE(mesh.isReachable(outside, inside));
  EXPECT_TRUE(mesh.isReachable(outside, {5.0f, 0.0f, -5.0f}));
  // A start that is off the mesh gives Invalid, as distinct from the Partial of a goal that cannot
  // be reached.
  EXPECT_EQ(mesh.findPath({60.0f, 0.0f, 0.0f}, inside).status, PathStatus::Invalid);
}

TEST(NavMeshQuery, RaycastStopsAtTheWallEdge) {
  NavMesh mesh;
  ASSERT_EQ(mesh.bake(wallFloor()), BakeStatus::Ok);
  const NavHit blocked = mesh.raycast({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f});
  ASSERT_TRUE(blocked.hit);
  // The walkable edge is at -(0.25 + 0.4) = -0.65, which is 4.35 m from the start at x = -5; the
  // tolerance is a little over one 0.2 m cell.
  EXPECT_NEAR(blocked.position.x, -0.65f, 0.25f);
  EXPECT_NEAR(blocked.distance, 4.35f, 0.25f);
  // The normal points back towards the side the ray came from.
  EXPECT_LT(blocked.normal.x, -0.9f);

  const NavHit clear = mesh.raycast({-5.0f, 0.0f, 12.0f}, {5.0f, 0.0f, 12.0f});
  EXPECT_FALSE(clear.hit);
  // z = 12 is past the wall's end at 10, and a ray that meets nothing reports its end point as the
  // position.
  EXPECT_NEAR(clear.position.x, 5.0f, 0.01f);
}

TEST(NavMeshObstacle, SwitchingOnBlocksTheGapAndOffOpensIt) {
  NavMesh mesh;
  ASSERT_EQ(mesh.bake(gapFloor()), BakeStatus::Ok);
  const glm::vec3 a(-5.0f, 0.0f, 0.0f), b(5.0f, 0.0f, 0.0f);
  ASSERT_TRUE(mesh.isReachable(a, b));

  // A parked car across the gap.
  const ObstacleId car = mesh.addBoxObstacle({0.0f, 0.75f, 0.0f}, {1.0f, 0.75f, 2.2f});
  EXPECT_TRUE(mesh.isObstacleEnabled(car));
  EXPECT_TRUE(mesh.isReachable(a, b)) << "obstacle changes wait for applyObstacleChanges";
  EXPECT_TRUE(mesh.applyObstacleChanges());
  EXPECT_EQ(mesh.findPath(a, b).status, PathStatus::Partial);

  // Disabling keeps the id valid, so the same obstacle can be switched on again further down.
  ASSERT_TRUE(mesh.setObstacleEnabled(car, false));
  mesh.applyObstacleChanges();
  EXPECT_TRUE(mesh.isReachable(a, b));
  EXPECT_FALSE(mesh.applyObstacleChanges()) << "nothing left to rebuild";

  ASSERT_TRUE(mesh.setObstacleEnabled(car, true));
  mesh.applyObstacleChanges();
  EXPECT_FALSE(mesh.isReachable(a, b));
}

TEST(NavMeshObstacle, PathBendsRoundACylinder) {
  NavMesh mesh;
  ASSERT_EQ(mesh.bake(openFloor()), BakeStatus::Ok);
  const glm::vec3 a(-6.0f, 0.0f, 0.0f), b(6.0f, 0.0f, 0.0f);
  // On the open floor the path is a straight line with just its two ends, so any extra corner
  // later comes from the cylinder.
  EXPECT_EQ(mesh.findPath(a, b).corners.size(), 2u);
  mesh.addCylinderObstacle({0.0f, 0.0f, 0.0f}, 1.5f, 2.0f);
  mesh.applyObstacleChanges();
  const NavPath path = mesh.findPath(a, b);
  ASSERT_EQ(path.status, PathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3u);
  // Measured flat from the cylinder's axis at the origin: no corner may lie inside its 1.5 m
  // radius.
  for (const glm::vec3& c : path.corners)
    EXPECT_GE(glm::length(glm::vec2(c.x, c.z)), 1.5f) << c.x << ", " << c.z;
}

TEST(NavMeshObstacle, RemovedIdIsInvalidAndTheReusedSlotGetsANewOne) {
  NavMesh mesh;
  ASSERT_EQ(mesh.bake(gapFloor()), BakeStatus::Ok);
  const ObstacleId first = mesh.addCylinderObstacle({0.0f, 0.0f, 0.0f}, 1.0f, 2.0f);
  ASSERT_TRUE(mesh.removeObstacle(first));
  EXPECT_FALSE(mesh.isValid(first));
  EXPECT_FALSE(mesh.setObstacleEnabled(first, true));
  // Removing twice fails harmlessly, by returning false.
  EXPECT_FALSE(mesh.removeObstacle(first));

  const ObstacleId second = mesh.addCylinderObstacle({0.0f, 0.0f, 0.0f}, 1.0f, 2.0f, false);
  // The slot index is the same while the ids compare unequal, so an id holds more than its index,
  // and the old one stays invalid after the reuse.
  EXPECT_EQ(second.index, first.index);
  EXPECT_NE(second, first);
  EXPECT_FALSE(mesh.isValid(first));
  EXPECT_TRUE(mesh.isValid(second));
  EXPECT_TRUE(ObstacleId{}.isNull());
}

TEST(NavMeshObstacle, ObstaclesCarryOverToANewBake) {
  NavMesh mesh;
  ASSERT_EQ(mesh.bake(openFloor()), BakeStatus::Ok);
  const ObstacleId car = mesh.addBoxObstacle({0.0f, 0.75f, 0.0f}, {1.0f, 0.75f, 2.2f});
  // The obstacle was added to the open floor and never applied there. The new bake must cut it
  // into the gap level itself, as applyObstacleChanges is not called.
  ASSERT_EQ(mesh.bake(gapFloor()), BakeStatus::Ok);
  EXPECT_TRUE(mesh.isValid(car));
  EXPECT_FALSE(mesh.isReachable({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}));
}

}  // namespace
}  // namespace gw::nav
