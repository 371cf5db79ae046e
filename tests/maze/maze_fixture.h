// Room and door templates made of nothing but their components, and a generator over them: the
// maze's logic without models. Template sets are named after the shapes they hold.
#pragma once
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/maze/MGMazeGenerator.h"

namespace mazetest {

// Openings as "NESW" letters: "N" a dead end, "NS" a corridor, "NE" a corner, "NEW" a T, "NESW"
// a cross, "" no opening.
inline gw::Template roomTemplate(gw::World& w, const std::string& name, const std::string& sides) {
  return w.makeTemplate(name, [&](gw::Object& o) {
    auto& r = o.addComponent<MGMazeRoom>();
    r.north = sides.find('N') != std::string::npos;
    r.east = sides.find('E') != std::string::npos;
    r.south = sides.find('S') != std::string::npos;
    r.west = sides.find('W') != std::string::npos;
  });
}

inline gw::Template doorTemplate(gw::World& w, const std::string& name, bool northSouth) {
  return w.makeTemplate(name,
                        [&](gw::Object& o) { o.addComponent<MGDoor>().north_SouthOrentation = northSouth; });
}

struct Settings {
  std::vector<std::string> rooms{"N", "NS", "NE", "NEW", "NESW"};
  std::string start = "NESW";
  std::string finish = "N";  // empty: no finish template
  int count = 12;
  int minDistance = 4;
  int doors = 6;
  int seed = 1;
  MGMazeGenerator::Search search = MGMazeGenerator::Search::Indexed;
};

// One world, its templates and a generator that does not run by itself.
struct Maze {
  gw::World world;
  MGMazeGenerator* gen = nullptr;

  explicit Maze(const Settings& s = {}) {
    gen = &world.createObject("Maze").addComponent<MGMazeGenerator>();
    gen->generateOnRuntime = false;
    gen->startRoom = roomTemplate(world, "Start", s.start);
    if (!s.finish.empty()) gen->finishRoom = roomTemplate(world, "Finish", s.finish);
    int n = 0;
    for (const std::string& sides : s.rooms)
      gen->rooms.push_back(roomTemplate(world, "Room" + std::to_string(++n), sides));
    gen->doors = {doorTemplate(world, "DoorNS", true), doorTemplate(world, "DoorEW", false)};
    gen->roomsCountToGenerate = s.count;
    gen->minDistanceToFinish = s.minDistance;
    gen->doorsCount = s.doors;
    gen->randomSeed = s.seed;
    gen->roomWallLength = 8;
    gen->search = s.search;
  }

  std::vector<MGMazeRoom*> rooms() const {
    std::vector<MGMazeRoom*> out;
    for (const auto& r : gen->map)
      if (r) out.push_back(r.get());
    return out;
  }
  std::vector<MGDoor*> doors() const {
    std::vector<MGDoor*> out;
    for (const auto& d : gen->doormap)
      if (d) out.push_back(d.get());
    return out;
  }
  // Everything a player would see of the maze, one line per room and door.
  std::vector<std::string> snapshot() const {
    std::vector<std::string> out;
    for (MGMazeRoom* r : rooms()) {
      const glm::vec3 p = r->object().transform().position();
      const glm::vec3 f = r->object().transform().rotation() * glm::vec3(0, 0, 1);
      out.push_back(r->object().name() + " at " + std::to_string(int(std::lround(p.x))) + "," +
                    std::to_string(int(std::lround(p.z))) + " facing " +
                    std::to_string(int(std::lround(f.x))) + "," + std::to_string(int(std::lround(f.z))) +
                    " attached " + std::to_string(r->attached));
    }
    for (MGDoor* d : doors()) {
      const glm::vec3 p = d->object().transform().position();
      out.push_back(d->object().name() + " turned " + std::to_string(d->rotated) + " at " +
                    std::to_string(p.x) + "," + std::to_string(p.z));
    }
    return out;
  }
};

inline std::vector<std::string> grow(const Settings& s) {
  Maze m(s);
  m.gen->Generate();
  return m.snapshot();
}

}  // namespace mazetest
