// Room and door sets for mazes grown by MGMazeGenerator, and the maze kind of mission area made
// from them. Rooms are square slots of `wallLength` metres: a floor, walls with a 2.6 m doorway in
// the middle of every open side, corner pillars, a wall light and a few props kept to the corners
// so the passages stay clear; the shapes are dead end, corridor, corner, T, cross, a start room and
// a finish room with a red-lit goal spot. Doors stand open in their frames, one model for
// north-south openings and one for east-west. Floors, walls, pillars and heavy props carry static
// colliders, so the navigation mesh baked after the maze has grown covers every room.
//
// The catacombs: flagstones, stone walls, torches, bones, coffins and urns; the start is a landing
// under the stair down from the churchyard, the finish a crypt with an altar. The cold store:
// tiled walls, strip lights, hanging meat and crate stacks, steel doors; the start is a loading
// bay, the finish the compressor room.
#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "content/mission_content.h"
#include "engine/core/world.h"

class MGMazeGenerator;
class MGMazeRoom;

namespace content {

struct MazeTemplates {
  gw::Template start;
  gw::Template finish;
  std::vector<gw::Template> rooms;  // dead end, corridor, corner, T, cross
  std::vector<gw::Template> doors;  // fits north-south openings, fits east-west openings
};

// The catacomb set, sized for slots of `wallLength` metres (at least 6).
MazeTemplates makeCatacombTemplates(gw::World& world, int wallLength);
// The cold store: tiled walls, strip lights, hanging meat and crate stacks, steel doors, a
// compressor room as the finish.
MazeTemplates makeColdStoreTemplates(gw::World& world, int wallLength);
// A set by name: "catacombs" or "coldstore" (anything else: the catacombs).
MazeTemplates makeMazeTemplates(gw::World& world, const std::string& set, int wallLength);

struct MazeAreaSettings {
  std::string templates = "catacombs";
  int wallLength = 8;
  int roomsCount = 14;
  int minDistanceToFinish = 4;
  int doorsCount = 6;
  int seed = 1;
};

// The object "Maze" with its generator set from `settings` and the catacomb templates; the maze is
// grown at once (not on the first frame), so the scene's navigation bake after the build covers it.
MGMazeGenerator& buildMazeArea(gw::World& world, const MazeAreaSettings& settings);

// The "maze" kind of mission area (see content/data/missions/README.md): grows the maze inside the
// content's "Environment" under an object "Maze", then moves the cast named in its "place" rules
// into the grown rooms.
ContentKind mazeAreaKind();

// The rooms a placement rule picks, in the maze grown by `gen`: "start", "finish" (the farthest
// rooms when no finish room was placed), "farthest", or {"from": a, "to": b}, the rooms a to b
// steps from the start along the passages. The rule must have passed the kind's check.
std::vector<MGMazeRoom*> roomsForRule(const MGMazeGenerator& gen, const nlohmann::json& rule);
// Steps from the start room along the passages for every room of `map`, in map order (-1: cut off).
std::vector<int> passageDistances(const MGMazeGenerator& gen);

// The middle of a placed room's floor, in world space.
glm::vec3 roomCentre(const MGMazeRoom& room, int wallLength);
// The placed finish room, or null when none was placed.
MGMazeRoom* finishRoomOf(const MGMazeGenerator& gen);

}  // namespace content
