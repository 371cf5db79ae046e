/*
 * Answers which sides of a room are open, before and after turning, and finds a turn that suits a
 * slot's neighbours. All direction tests end in side, so turns and directions can simply be added.
 */
#include "game/maze/MGMazeRoom.h"

#include "game/maze/MGDoor.h"

void MGMazeRoom::bind(gw::Binder<MGMazeRoom>& b) {
  b.field("north", &MGMazeRoom::north);
  b.field("east", &MGMazeRoom::east);
  b.field("south", &MGMazeRoom::south);
  b.field("west", &MGMazeRoom::west);
  b.field("genPosX", &MGMazeRoom::genPosX);
  b.field("genPosY", &MGMazeRoom::genPosY);
  b.field("rotated", &MGMazeRoom::rotated);
  b.field("attached", &MGMazeRoom::attached);
  b.field("distance", &MGMazeRoom::distance);
}

bool MGMazeRoom::side(int s) const {
  // Wraps sums and negatives alike: 5 becomes 1 (east) and -1 becomes 3 (west).
  switch (((s % 4) + 4) % 4) {
    case maze::kNorth:
      return north;
    case maze::kEast:
      return east;
    case maze::kSouth:
      return south;
    default:
      return west;
  }
}

int MGMazeRoom::exits() const { return int(north) + int(east) + int(south) + int(west); }

bool MGMazeRoom::HasDirection(int d) const { return side(d + rotated); }

// Draws exactly once whether or not a turn fits; MGMazeGenerator::placeAt counts on this when it
// skips the test. rotation is left untouched on failure.
bool MGMazeRoom::fitsMask(const maze::EntranceMask& mask, int& rotation, gw::Random& random) const {
  const int a = random.range(0, 4);
  for (int k = 0; k < 4; ++k) {
    const int r = (a + k) % 4;
    if (fitsWith(mask, r)) {
      rotation = r;
      return true;
    }
  }
  return false;
}

bool MGMazeRoom::fitsWith(const maze::EntranceMask& mask, int r) const {
  for (int d = 0; d < 4; ++d) {
    const bool open = side(r + rotated + d);
    if (mask[d] == 1 && !open) return false;
    if (mask[d] == 2 && open) return false;
  }
  return true;
}

void MGDoor::bind(gw::Binder<MGDoor>& b) {
  b.field("posX", &MGDoor::posX);
  b.field("posY", &MGDoor::posY);
  b.field("rotated", &MGDoor::rotated);
  b.field("north_SouthOrentation", &MGDoor::north_SouthOrentation);
}
