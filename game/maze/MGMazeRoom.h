// MGMazeRoom: a square room of the maze grid, both as a template (which sides open) and as a
// placed room (its slot, quarter turns, how many openings are joined, steps from the start).
// Directions are 0 north (+z), 1 east (+x), 2 south (-z), 3 west (-x); the opposite of d is d ^ 2.
#pragma once
#include <array>

#include "engine/core/component.h"
#include "engine/core/random.h"

namespace maze {
inline constexpr int kNorth = 0;
inline constexpr int kEast = 1;
inline constexpr int kSouth = 2;
inline constexpr int kWest = 3;
inline constexpr int opposite(int d) { return d ^ 2; }
// Grid step toward direction d.
inline constexpr std::array<int, 4> kStepX{0, 1, 0, -1};
inline constexpr std::array<int, 4> kStepY{1, 0, -1, 0};

// What a slot's neighbour in one direction shows toward it: 0 no room, 1 an opening, 2 a wall.
using EntranceMask = std::array<int, 4>;
}  // namespace maze

class MGMazeRoom : public gw::Component {
  GW_COMPONENT(MGMazeRoom, gw::Component)

 public:
  static void bind(gw::Binder<MGMazeRoom>& b);

  bool north = false;
  bool east = false;
  bool south = false;
  bool west = false;
  int genPosX = 0;
  int genPosY = 0;
  int rotated = 0;  // quarter turns of a placed room, 0..3; 0 on a template
  int attached = 0;
  int distance = -1;

  // The template's own side s (0..3, before any turn) is open.
  bool side(int s) const;
  int exits() const;
  int openEnds() const { return exits() - attached; }
  bool isOpen() const { return attached < exits(); }
  // Opens toward world direction d once turned by `rotated`.
  bool HasDirection(int d) const;
  // Whether some quarter turn makes the room fit `mask` (1: must open, 2: must be closed, 0: either).
  // The turns are tried from a random start a in 0..3, then a+1, a+2, a+3; the first that fits is
  // taken. The room's own `rotated` adds to each turn tried.
  bool fitsMask(const maze::EntranceMask& mask, int& rotation, gw::Random& random) const;
  bool fitsWith(const maze::EntranceMask& mask, int r) const;
};
