// The maze generator's rules, one behaviour per test, over component-only templates.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "tests/maze/maze_fixture.h"

using namespace mazetest;
using maze::EntranceMask;

namespace {

glm::vec3 worldDir(int d) {
  return {float(maze::kStepX[std::size_t(d)]), 0.0f, float(maze::kStepY[std::size_t(d)])};
}

}  // namespace

TEST(MazeRoom, TurnedRoomOpensWhereItsModelFaces) {
  // A room with only its north side open, turned r quarters, opens toward world direction...
  const int opensToward[4] = {maze::kNorth, maze::kWest, maze::kSouth, maze::kEast};
  gw::World w;
  for (int r = 0; r < 4; ++r) {
    MGMazeRoom room;
    room.north = true;
    room.rotated = r;
    for (int d = 0; d < 4; ++d)
      EXPECT_EQ(room.HasDirection(d), d == opensToward[r]) << "turn " << r << " dir " << d;
  }
  // ...and a placed room's model is turned the same way: each open template side, carried by the
  // room's world rotation, points where HasDirection says the room opens.
  Maze m;
  m.gen->Generate();
  ASSERT_GT(m.rooms().size(), 5u);
  for (MGMazeRoom* r : m.rooms())
    for (int s = 0; s < 4; ++s) {
      if (!r->side(s)) continue;
      const int d = ((s - r->rotated) % 4 + 4) % 4;
      EXPECT_TRUE(r->HasDirection(d));
      const glm::vec3 v = r->object().transform().rotation() * worldDir(s);
      EXPECT_NEAR(glm::distance(v, worldDir(d)), 0.0f, 1e-4f) << r->object().name() << " side " << s;
    }
}

TEST(MazeRoom, FitsMaskTable) {
  struct Case {
    const char* sides;
    EntranceMask mask;
    std::set<int> fits;  // the turns that fit
  };
  const Case cases[] = {
      {"N", {0, 0, 0, 0}, {0, 1, 2, 3}},
      {"N", {1, 0, 0, 0}, {0}},
      {"N", {2, 1, 2, 2}, {3}},
      {"N", {2, 2, 2, 1}, {1}},  // west from its north side: turned by one
      {"NS", {1, 0, 1, 0}, {0, 2}},
      {"NS", {1, 1, 0, 0}, {}},
      {"NE", {1, 2, 2, 1}, {1}},
      {"NEW", {0, 2, 0, 0}, {1}},
      {"NESW", {1, 1, 1, 1}, {0, 1, 2, 3}},
      {"NESW", {0, 0, 2, 0}, {}},
  };
  for (const Case& c : cases) {
    Maze m;
    MGMazeRoom room;
    room.north = std::string(c.sides).find('N') != std::string::npos;
    room.east = std::string(c.sides).find('E') != std::string::npos;
    room.south = std::string(c.sides).find('S') != std::string::npos;
    room.west = std::string(c.sides).find('W') != std::string::npos;
    std::set<int> got;
    for (int r = 0; r < 4; ++r)
      if (room.fitsWith(c.mask, r)) got.insert(r);
    EXPECT_EQ(got, c.fits) << c.sides;
    // The random start turn picks one of the fitting turns, or none.
    for (int k = 0; k < 8; ++k) {
      int r = -1;
      const bool ok = room.fitsMask(c.mask, r, m.gen->random());
      EXPECT_EQ(ok, !c.fits.empty()) << c.sides;
      if (ok) {
        EXPECT_TRUE(c.fits.count(r)) << c.sides << " turn " << r;
      }
    }
  }
}

TEST(MazeGenerator, SameSeedAndTemplatesGiveTheSameMaze) {
  Settings a;
  Settings b;
  b.rooms = {"N", "NS", "NS", "NE", "NEW", "NESW"};
  b.start = "N";
  b.count = 40;
  Settings c;
  c.finish = "";
  c.count = 25;
  c.doors = 30;
  for (Settings s : {a, b, c})
    for (int seed : {1, 7, 12345, -99}) {
      s.seed = seed;
      const auto first = grow(s);
      EXPECT_GT(first.size(), 3u);
      EXPECT_EQ(first, grow(s)) << "seed " << seed;
    }
  // And the seed matters.
  int same = 0;
  for (int seed = 1; seed <= 10; ++seed) {
    Settings s1 = b, s2 = b;
    s1.seed = seed;
    s2.seed = seed + 100;
    same += grow(s1) == grow(s2) ? 1 : 0;
  }
  EXPECT_LT(same, 2);
}

TEST(MazeGenerator, AGrowingMazeIgnoresOtherDraws) {
  Settings s;
  s.seed = 42;
  const auto quiet = grow(s);
  Maze m(s);
  m.world.random().next();
  m.gen->Generate();
  EXPECT_EQ(m.snapshot(), quiet);
}

TEST(MazeGenerator, NewSeedIsStoredSoTheMazeCanBeRebuilt) {
  EXPECT_EQ(MGMazeGenerator::seedFromUtcTicks(638000000000000000LL), 946357054);
  const std::int64_t now = MGMazeGenerator::utcTicksNow();
  EXPECT_GT(now, 638000000000000000LL);  // after 2022
  EXPECT_LT(now, 700000000000000000LL);

  Maze fresh;
  fresh.gen->newSeedOnGenerate = true;
  fresh.gen->randomSeed = 0;
  fresh.gen->Generate();
  const int seed = fresh.gen->randomSeed;
  EXPECT_NE(seed, 0);
  EXPECT_GE(seed, 0);

  Settings again;
  again.seed = seed;
  EXPECT_EQ(grow(again), fresh.snapshot());
}

TEST(MazeGenerator, FirstRoomsBranchOut) {
  // Whatever the start room, the two rooms after it have three or four openings.
  for (const char* start : {"N", "NS", "NESW"})
    for (int seed = 0; seed < 40; ++seed) {
      Settings s;
      s.start = start;
      s.seed = seed;
      Maze m(s);
      m.gen->Generate();
      const auto rooms = m.rooms();
      ASSERT_GE(rooms.size(), 2u);
      for (std::size_t i = 1; i < 3 && i < rooms.size(); ++i)
        EXPECT_GE(rooms[i]->exits(), 3) << "start " << start << " seed " << seed << " room " << i;
    }
}

TEST(MazeGenerator, SingleOpeningRoomsOnlyCloseEnds) {
  int closers = 0;
  for (int seed = 0; seed < 60; ++seed) {
    Settings s;
    s.seed = seed;
    s.count = 5 + seed % 20;
    Maze m(s);
    m.gen->Generate();
    const auto rooms = m.rooms();
    ASSERT_LE(m.gen->grownRooms, int(rooms.size()));
    for (int i = 1; i < int(rooms.size()); ++i) {
      const bool finish = rooms[std::size_t(i)]->object().name().rfind("finish", 0) == 0;
      if (rooms[std::size_t(i)]->exits() != 1 || finish) continue;
      EXPECT_GE(i, m.gen->grownRooms) << "seed " << seed << ": " << rooms[std::size_t(i)]->object().name();
      ++closers;
    }
  }
  EXPECT_GT(closers, 60);  // closing did use them
}

TEST(MazeGenerator, ClosedMazeHasNoLooseOpenings) {
  // With every shape at hand, every opening leads into a room that opens back. Without corners,
  // some slots fit nothing; such an opening faces an empty slot that truly no template fits.
  struct Case {
    std::vector<std::string> rooms;
    bool allFit;
  };
  const Case cases[] = {{{"N", "NS", "NE", "NEW", "NESW"}, true}, {{"N", "NS", "NEW", "NESW"}, false}};
  int loose = 0;
  for (const Case& c : cases)
    for (int seed = 0; seed < 40; ++seed) {
      Settings s;
      s.rooms = c.rooms;
      s.seed = seed;
      s.count = 20;
      Maze m(s);
      m.gen->Generate();
      for (MGMazeRoom* r : m.rooms())
        for (int d = 0; d < 4; ++d) {
          if (!r->HasDirection(d)) continue;
          const int x = r->genPosX + maze::kStepX[std::size_t(d)],
                    y = r->genPosY + maze::kStepY[std::size_t(d)];
          if (MGMazeRoom* n = m.gen->getRoomAt(x, y)) {
            EXPECT_TRUE(n->HasDirection(maze::opposite(d)))
                << r->object().name() << " -> " << n->object().name();
            continue;
          }
          EXPECT_FALSE(c.allFit) << "seed " << seed << ": " << r->object().name() << " opens into nothing";
          ++loose;
          EntranceMask mask{};
          for (int k = 0; k < 4; ++k) {
            const MGMazeRoom* nb =
                m.gen->getRoomAt(x + maze::kStepX[std::size_t(k)], y + maze::kStepY[std::size_t(k)]);
            mask[std::size_t(k)] = nb ? MGMazeGenerator::entranceAt(nb, maze::opposite(k)) : 2;
          }
          for (const gw::Template& t : m.gen->rooms)
            for (int turn = 0; turn < 4; ++turn)
              EXPECT_FALSE(t.root()->getComponent<MGMazeRoom>()->fitsWith(mask, turn)) << "seed " << seed;
        }
    }
  EXPECT_GT(loose, 0);  // the corner-less set did leave some
}

TEST(MazeGenerator, DoorsNeverShareAPassage) {
  for (int seed = 0; seed < 30; ++seed) {
    Settings s;
    s.seed = seed;
    s.count = 30;
    s.doors = 1000;  // as many as the rooms allow
    Maze m(s);
    m.gen->Generate();
    std::set<std::pair<int, int>> at;
    const auto doors = m.doors();
    EXPECT_LE(doors.size(), m.rooms().size());
    for (MGDoor* d : doors) {
      EXPECT_TRUE(at.insert({d->posX, d->posY}).second)
          << "seed " << seed << " two doors at " << d->posX << ":" << d->posY;
      EXPECT_EQ(d->object().name(), "Door @ " + std::to_string(d->posX) + ":" + std::to_string(d->posY));
      // A door sits between slots: exactly one of its doubled coordinates is odd.
      EXPECT_EQ((d->posX & 1) + (d->posY & 1), 1);
      const glm::vec3 p = d->object().transform().position();
      EXPECT_FLOAT_EQ(p.x, float(d->posX) * 4.0f);
      EXPECT_FLOAT_EQ(p.z, float(d->posY) * 4.0f);
      // The model spans its opening: a north-south door in an east-west wall was turned.
      const bool northSouthOpening = (d->posY & 1) != 0;
      EXPECT_EQ(d->rotated, northSouthOpening != d->north_SouthOrentation);
    }
  }
  // Asking twice for one passage, from either side, places one door.
  Settings s;
  s.doors = 0;
  Maze m(s);
  m.gen->Generate();
  MGMazeRoom* start = m.gen->map[0].get();
  const int d = start->HasDirection(maze::kEast) ? maze::kEast : maze::kNorth;
  ASSERT_TRUE(start->HasDirection(d));
  EXPECT_TRUE(m.gen->putDoor(*start, d));
  EXPECT_FALSE(m.gen->putDoor(*start, d));
  MGMazeRoom* other = m.gen->getRoomAt(maze::kStepX[std::size_t(d)], maze::kStepY[std::size_t(d)]);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(m.gen->putDoor(*other, maze::opposite(d)));
  EXPECT_EQ(m.gen->doormap.size(), 1u);
}

TEST(MazeGenerator, FailuresStopWithTheirMessageAndLeaveTheStartRoom) {
  {
    Maze m;
    m.gen->startRoom = m.world.makeTemplate("Bare Start", [](gw::Object&) {});
    const std::size_t since = gw::logCount();
    m.gen->Generate();
    EXPECT_TRUE(gw::logContains("GameObject Bare Start has no MGMazeRoom component.", since));
    EXPECT_TRUE(m.gen->map.empty());
    EXPECT_NE(m.world.find("Bare Start"), nullptr);
  }
  struct Case {
    std::vector<std::string> rooms;
    const char* line;
  };
  const Case cases[] = {
      {{"NS", "NE", "NEW", "NESW"}, "Ganerator's room list has no room with 1 entrances."},
      {{"N", "NEW", "", "NESW"}, "Ganerator's room list has no room with 2 entrances."},
      {{"N", "NS", "NESW"}, "Ganerator's room list has no room with 3 entrances."},
      {{"N", "NE"}, "Ganerator's room list has no room with 3 entrances."},
      {{"N", "NS", "NEW"}, "Ganerator's room list has no room with 4 entrances."},
      {{}, "Ganerator's room list has no room with 1 entrances."},
  };
  for (const Case& c : cases) {
    Settings s;
    s.rooms = c.rooms;
    Maze m(s);
    const std::size_t since = gw::logCount();
    m.gen->Generate();
    EXPECT_TRUE(gw::logContains(c.line, since)) << c.line;
    ASSERT_EQ(m.gen->map.size(), 1u);
    EXPECT_EQ(m.gen->map[0]->object().name(), "Start-0-0");
    EXPECT_NE(m.world.find("Start-0-0"), nullptr);
    EXPECT_TRUE(m.gen->doormap.empty());
  }
}

TEST(MazeGenerator, RoomNames) {
  EXPECT_EQ(MGMazeGenerator::roomName(false, 3, 2, -1, 1, 4), "roomdist:3@2:-1 rot:1 ends:4");
  EXPECT_EQ(MGMazeGenerator::roomName(true, 10, -4, 0, 0, 2), "finishdist:10@-4:0 rot:0 ends:2");

  // A small maze checked by hand. The start is a dead end opening north; the first room must be a
  // T or a cross and joins it (distance 1, one open end before it); two growth steps, no finish.
  // Names follow (distance, slot, turn, open ends of the maze just before the room was placed).
  Settings s;
  s.start = "N";
  s.finish = "";
  s.count = 2;
  s.minDistance = 0;
  s.doors = 0;
  s.seed = 3;
  Maze m(s);
  m.gen->Generate();
  std::vector<std::string> names;
  for (MGMazeRoom* r : m.rooms()) names.push_back(r->object().name());
  const std::vector<std::string> expected = {
      "Start-0-0",
      // (0, 1): the T (open N, E, W) turned by 1 opens north, south and west; the start's one end.
      "roomdist:1@0:1 rot:1 ends:1",
      // The T's first free opening in N, E, S, W order is north, (0, 2); still a T while the maze
      // has two rooms, turned by 2 (open east, south, west); the T's two ends before it.
      "roomdist:2@0:2 rot:2 ends:2",
      // Closing in map order: the start is closed; the T's west end (-1, 1) gets a dead end that
      // faces east (north side turned by 3); ends: the T's one and the second T's two.
      "roomdist:2@-1:1 rot:3 ends:3",
      // The second T's east end (1, 2): a dead end facing west (turned by 1).
      "roomdist:3@1:2 rot:1 ends:2",
      // Its west end (-1, 2): facing east; the dead end below shows it a wall. Nearest neighbour
      // distance 2 (both), so 3.
      "roomdist:3@-1:2 rot:3 ends:1",
  };
  EXPECT_EQ(names, expected);
}

TEST(MazeGenerator, FinishRoom) {
  int placed = 0;
  for (int seed = 0; seed < 40; ++seed) {
    Settings s;
    s.seed = seed;
    s.count = 10;
    s.minDistance = 3;
    Maze m(s);
    m.gen->Generate();
    int finishes = 0;
    for (MGMazeRoom* r : m.rooms()) {
      if (r->object().name().rfind("finish", 0) != 0) continue;
      ++finishes;
      // A finish is due from the given distance on, or once the maze has all its rooms.
      int nearest = -1;
      for (int d = 0; d < 4; ++d)
        if (const MGMazeRoom* n = m.gen->getRoomAt(r->genPosX + maze::kStepX[std::size_t(d)],
                                                   r->genPosY + maze::kStepY[std::size_t(d)]))
          if (nearest < 0 || n->distance < nearest) nearest = n->distance;
      EXPECT_EQ(r->distance, nearest + 1);
    }
    EXPECT_EQ(finishes, m.gen->finishPut ? 1 : 0);
    placed += m.gen->finishPut ? 1 : 0;
  }
  EXPECT_EQ(placed, 40);

  // The second growth loop stops once the finish is in: with no growth steps of its own the finish
  // is due at once, is refused while the maze has two rooms or fewer (they must branch out) and
  // ends growth as soon as it is placed.
  Settings early;
  early.start = "NESW";
  early.count = 0;
  early.minDistance = 1;
  Maze m(early);
  m.gen->Generate();
  EXPECT_TRUE(m.gen->finishPut);
  ASSERT_GE(m.gen->grownRooms, 4);
  EXPECT_EQ(m.gen->map[std::size_t(m.gen->grownRooms - 1)]->object().name().rfind("finish", 0), 0u);

  // Without a finish template nothing is due.
  Settings none;
  none.finish = "";
  Maze n(none);
  n.gen->Generate();
  EXPECT_FALSE(n.gen->finishPut);
  for (MGMazeRoom* r : n.rooms()) EXPECT_NE(r->object().name().rfind("finish", 0), 0u);
}

TEST(MazeGenerator, RunsOnItsFirstFrameWhenAsked) {
  Settings s;
  Maze m(s);
  m.gen->generateOnRuntime = true;
  m.world.step(1.0f / 60.0f);
  EXPECT_GT(m.gen->map.size(), 3u);
  Maze off(s);
  off.world.step(1.0f / 60.0f);
  EXPECT_TRUE(off.gen->map.empty());
}

TEST(MazeGenerator, RemovedRoomLetsGoOfItsNeighbours) {
  Settings s;
  s.count = 15;
  Maze m(s);
  m.gen->Generate();
  MGMazeRoom* start = m.gen->map[0].get();
  std::vector<std::pair<MGMazeRoom*, int>> before;
  for (int d = 0; d < 4; ++d)
    if (MGMazeRoom* n = m.gen->getRoomAt(maze::kStepX[std::size_t(d)], maze::kStepY[std::size_t(d)]))
      before.push_back(
          {n, n->attached - (start->HasDirection(d) && n->HasDirection(maze::opposite(d)) ? 1 : 0)});
  const std::size_t rooms = m.gen->map.size();
  m.gen->removeRoomAt(0, 0);
  EXPECT_EQ(m.gen->map.size(), rooms - 1);
  EXPECT_TRUE(m.gen->emptySlotInMap(0, 0));
  for (auto& [n, want] : before) EXPECT_EQ(n->attached, want);
  m.world.step(1.0f / 60.0f);
  EXPECT_EQ(m.world.find("Start-0-0"), nullptr);
}
