// What every grown maze must be, over many seeds and template sets: one connected piece, one
// room per slot, joins counted right, and the indexed search giving the whole-map walk's maze.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "tests/maze/maze_fixture.h"

using namespace mazetest;

namespace {

struct TemplateSet {
  const char* name;
  std::vector<std::string> rooms;
  std::string start;
  std::string finish;
};

// Each set holds rooms with one, two, three and four openings, because the generator stops with a
// message when its list lacks one of these. The sets differ in the shape of the two-opening rooms,
// in repeated entries and in the start and finish rooms.
const TemplateSet kSets[] = {
    {"all shapes", {"N", "NS", "NE", "NEW", "NESW"}, "NESW", "N"},
    {"dead-end start", {"N", "NS", "NE", "NEW", "NESW"}, "N", "N"},
    {"corridors", {"N", "NS", "NS", "NS", "NE", "NEW", "NESW"}, "NS", "NS"},
    {"no corners", {"N", "NS", "NEW", "NESW"}, "NESW", "N"},
    {"crosses", {"N", "NE", "NEW", "NESW", "NESW"}, "NEW", "NESW"},
    {"no finish", {"N", "NS", "NE", "NEW", "NESW"}, "NESW", ""},
};

// Checks the maze's structure; returns a failure description or "".
std::string checkMaze(const Maze& m) {
  const auto rooms = m.rooms();
  // rooms() skips references that are empty, so a smaller count means a room in the map no longer
  // exists.
  if (rooms.size() != m.gen->map.size()) return "a placed room is gone";
  std::map<std::pair<int, int>, MGMazeRoom*> at;
  for (MGMazeRoom* r : rooms)
    if (!at.emplace(std::pair{r->genPosX, r->genPosY}, r).second)
      return "two rooms share slot " + std::to_string(r->genPosX) + ":" + std::to_string(r->genPosY);
  // The room joined to r over side d, or null. Both rooms have to open toward each other: an
  // opening that meets a wall or an empty slot is no join.
  auto joined = [&](MGMazeRoom* r, int d) -> MGMazeRoom* {
    if (!r->HasDirection(d)) return nullptr;
    auto it = at.find({r->genPosX + maze::kStepX[std::size_t(d)], r->genPosY + maze::kStepY[std::size_t(d)]});
    return it != at.end() && it->second->HasDirection(maze::opposite(d)) ? it->second : nullptr;
  };
  for (MGMazeRoom* r : rooms) {
    // A room's attached count must equal its joins counted afresh. A T with rooms on two of its
    // openings and nothing beyond the third must say 2.
    int joins = 0;
    for (int d = 0; d < 4; ++d) joins += joined(r, d) ? 1 : 0;
    if (joins != r->attached)
      return r->object().name() + ": attached " + std::to_string(r->attached) + ", joins " +
             std::to_string(joins);
  }
  // Floods the maze from its first room along the joins. A room is marked as seen when it is
  // queued, so loops in the maze cannot queue it twice; what is never seen is cut off.
  std::set<MGMazeRoom*> seen{rooms.front()};
  std::deque<MGMazeRoom*> todo{rooms.front()};
  while (!todo.empty()) {
    MGMazeRoom* r = todo.front();
    todo.pop_front();
    for (int d = 0; d < 4; ++d)
      if (MGMazeRoom* n = joined(r, d); n && seen.insert(n).second) todo.push_back(n);
  }
  if (seen.size() != rooms.size())
    return std::to_string(rooms.size() - seen.size()) + " of " + std::to_string(rooms.size()) +
           " rooms cut off";
  return "";
}

}  // namespace

TEST(MazeProperties, ConnectedOneRoomPerSlotJoinsCounted) {
  int mazes = 0, finishes = 0, withFinish = 0;
  for (const TemplateSet& set : kSets)
    for (int count : {3, 15, 60})
      for (int seed = 0; seed < 60; ++seed) {
        Settings s;
        s.rooms = set.rooms;
        s.start = set.start;
        s.finish = set.finish;
        s.count = count;
        s.minDistance = 2 + seed % 6;
        s.doors = seed % 10;
        // The factor is far larger than the room counts, so no two mazes of a set share a seed:
        // seed 2 with 15 rooms gives 15838 + 15 = 15853.
        s.seed = seed * 7919 + count;
        Maze m(s);
        m.gen->Generate();
        const std::string fault = checkMaze(m);
        EXPECT_EQ(fault, "") << set.name << ", " << count << " rooms, seed " << s.seed;
        ++mazes;
        if (!set.finish.empty()) {
          ++withFinish;
          finishes += m.gen->finishPut ? 1 : 0;
        }
      }
  // 1080 mazes, of which the five sets with a finish template make 900.
  EXPECT_EQ(mazes, 6 * 3 * 60);
  EXPECT_EQ(finishes, withFinish);  // every maze with a finish template got its finish room
}

TEST(MazeProperties, IndexedSearchGrowsTheSameMazeAsTheWholeMapWalk) {
  int compared = 0;
  for (const TemplateSet& set : kSets)
    for (int count : {10, 80, 400})
      for (int seed = 0; seed < (count > 100 ? 4 : 25); ++seed) {
        Settings s;
        s.rooms = set.rooms;
        s.start = set.start;
        s.finish = set.finish;
        s.count = count;
        s.minDistance = 3 + seed % 5;
        s.doors = count / 4;
        s.seed = seed + count * 1000;
        // Just the search changes between the two runs. The snapshots hold names, places, turns
        // and join counts in the order of placing, so a room placed earlier or later shows up as
        // well.
        s.search = MGMazeGenerator::Search::Scan;
        const auto scan = grow(s);
        s.search = MGMazeGenerator::Search::Indexed;
        EXPECT_EQ(grow(s), scan) << set.name << ", " << count << " rooms, seed " << s.seed;
        ++compared;
      }
  // The loops give 25 + 25 + 4 = 54 comparisons for each set, 324 in all; the largest mazes get
  // fewer seeds.
  EXPECT_GT(compared, 100);
}
