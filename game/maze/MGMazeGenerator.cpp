/*
 * Grows a grid maze from a seed around one shared list of placed rooms, map. Generate resets the
 * bookkeeping, places the start room and calls addNewRoom repeatedly; a call looks for an empty
 * slot beside an opening and hands it to placeAt, which picks a template and a turn that agree
 * with the four neighbours. finalizeMaze then closes the openings left over and puts doors in
 * passages. Both search modes must bring the same slots to placeAt in the same order, because a
 * failed attempt draws from random_ too and one draw more or less changes the rest of the maze.
 */
#include "game/maze/MGMazeGenerator.h"

#include <chrono>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"

using maze::EntranceMask;
using maze::kStepX;
using maze::kStepY;
using maze::opposite;

namespace {

// The negative angle must match MGMazeRoom::HasDirection, which reads side d + r: at r = 1 the
// model's +z side swings to -x, so world west (3) shows side (3 + 1) mod 4 = 0, north. Changing
// one without the other would put openings where the model has walls.
glm::quat quarterTurns(int r) {
  return glm::angleAxis(glm::radians(-90.0f * float(r)), glm::vec3(0.0f, 1.0f, 0.0f));
}

// Null both for an empty template and for one whose root lacks an MGMazeRoom; readTemplates
// records either as zero openings.
const MGMazeRoom* roomOf(const gw::Template& t) {
  return t.root() ? t.root()->getComponent<MGMazeRoom>() : nullptr;
}

}  // namespace

void MGMazeGenerator::bind(gw::Binder<MGMazeGenerator>& b) {
  b.op("Generate", &MGMazeGenerator::Generate);
  b.field("roomsCountToGenerate", &MGMazeGenerator::roomsCountToGenerate);
  b.field("minDistanceToFinish", &MGMazeGenerator::minDistanceToFinish);
  b.field("doorsCount", &MGMazeGenerator::doorsCount);
  b.field("roomWallLength", &MGMazeGenerator::roomWallLength);
  b.field("newSeedOnGenerate", &MGMazeGenerator::newSeedOnGenerate);
  b.field("randomSeed", &MGMazeGenerator::randomSeed);
  b.field("generateOnRuntime", &MGMazeGenerator::generateOnRuntime);
  b.field("map", &MGMazeGenerator::map);
  b.field("doormap", &MGMazeGenerator::doormap);
  b.field("finishPut", &MGMazeGenerator::finishPut);
  b.field("grownRooms", &MGMazeGenerator::grownRooms);
  b.field("container", &MGMazeGenerator::container);
}

void MGMazeGenerator::start() {
  if (generateOnRuntime) Generate();
}

// For example (false, 3, 1, -2, 1, 4) gives "roomdist:3@1:-2 rot:1 ends:4".
std::string MGMazeGenerator::roomName(bool finish, int distance, int x, int y, int rotation, int openEnds) {
  return std::string(finish ? "finish" : "room") + "dist:" + std::to_string(distance) + "@" +
         std::to_string(x) + ":" + std::to_string(y) + " rot:" + std::to_string(rotation) +
         " ends:" + std::to_string(openEnds);
}

// The remainder lies in 0..2147483646, so it fits a non-negative int. Since 2^62 leaves remainder
// 1, ticks = 5 gives seed 6.
int MGMazeGenerator::seedFromUtcTicks(std::int64_t ticks) {
  const std::uint64_t marked = std::uint64_t(ticks) | (std::uint64_t(1) << 62);
  return int(marked % 2147483647ull);
}

std::int64_t MGMazeGenerator::utcTicksNow() {
  // 100 ns ticks between 1 January of the year 1 and 1 January 1970.
  constexpr std::int64_t kEpochTicks = 621355968000000000LL;
  const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  return kEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100;
}

void MGMazeGenerator::Generate() {
  if (newSeedOnGenerate) randomSeed = seedFromUtcTicks(utcTicksNow());
  // Going through 32 bits keeps a negative seed from being sign-extended: -1 becomes 4294967295.
  random_.setSeed(std::uint64_t(std::uint32_t(randomSeed)));

  finishPut = false;
  map.clear();
  doormap.clear();
  slots_.rooms.clear();
  slots_.stale = false;
  frontier_.clear();
  frozen_.clear();
  openEndsTotal_ = 0;
  grownRooms = 0;

  // The checks from here on return early with the lists already emptied, so a failed generation
  // leaves at most the start room in map and grownRooms at 0.
  if (!startRoom.root()) {
    gw::logLine("MGMazeGenerator on " + object().name() + " has no start room.");
    return;
  }
  gw::Object& first =
      world().instantiate(startRoom, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), container.get());
  auto* start = first.getComponent<MGMazeRoom>();
  if (!start) {
    gw::logLine("GameObject " + first.name() + " has no MGMazeRoom component.");
    return;
  }
  start->genPosX = 0;
  start->genPosY = 0;
  start->rotated = 0;
  start->attached = 0;
  // The start room is no steps from itself; its neighbours are one step out.
  start->distance = 0;
  map.emplace_back(start);
  slots_.rooms[slotKey(0, 0)] = gw::Ref<MGMazeRoom>(start);
  frontier_.push_back(0);
  openEndsTotal_ = start->openEnds();
  first.setName("Start-0-0");

  readTemplates();
  // placeAt needs a template for whatever number of openings a slot demands, from a dead end to a
  // crossing. Only the counts are checked here, not whether a two-opening room is straight or a
  // corner.
  for (int exits = 1; exits <= 4; ++exits) {
    bool found = false;
    for (int e : templateExits_) found = found || e == exits;
    if (!found) {
      gw::logLine("Ganerator's room list has no room with " + std::to_string(exits) + " entrances.");
      return;
    }
  }

  // A call adds one room at most, so this loop ends with no more than roomsCountToGenerate + 1
  // rooms, the start included. The second loop gives a finish room still missing a bounded number
  // of extra tries, 25 with the default distance of 5, and may add ordinary rooms on the way.
  for (int i = 0; i < roomsCountToGenerate; ++i) addNewRoom();
  for (int i = 0; i < minDistanceToFinish * 5 && !finishPut; ++i) addNewRoom();
  grownRooms = int(map.size());
  // Closing removes rooms and treats empty neighbours as walls, so the masks kept during growth no
  // longer hold.
  frozen_.clear();
  finalizeMaze();
}

// Templates do not change during a generation: their opening counts are read once.
void MGMazeGenerator::readTemplates() {
  templateExits_.clear();
  for (const gw::Template& t : rooms) {
    const MGMazeRoom* r = roomOf(t);
    // A template without a room still gets an entry, so that templateExits_ and rooms share the
    // same indices.
    templateExits_.push_back(r ? r->exits() : 0);
  }
  const MGMazeRoom* finish = roomOf(finishRoom);
  finishExits_ = finish ? finish->exits() : 0;
}

// Rooms -----------------------------------------------------------------------------------------

MGMazeRoom* MGMazeGenerator::getRoomAt(int x, int y) const {
  if (search == Search::Indexed) {
    // The rebuild happens inside a const lookup, which is why slots_ is mutable.
    if (slots_.stale) {
      slots_.rooms.clear();
      for (const auto& ref : map)
        if (const MGMazeRoom* r = ref.get()) slots_.rooms[slotKey(r->genPosX, r->genPosY)] = ref;
      slots_.stale = false;
    }
    auto it = slots_.rooms.find(slotKey(x, y));
    return it == slots_.rooms.end() ? nullptr : it->second.get();
  }
  for (const auto& ref : map)
    if (MGMazeRoom* r = ref.get(); r && r->genPosX == x && r->genPosY == y) return r;
  return nullptr;
}

bool MGMazeGenerator::emptySlotInMap(int x, int y) const { return getRoomAt(x, y) == nullptr; }

int MGMazeGenerator::entranceAt(const MGMazeRoom* room, int side) {
  if (!room) return 0;
  return room->HasDirection(side) ? 1 : 2;
}

int MGMazeGenerator::totalOpenEnds() const {
  if (search == Search::Indexed) return openEndsTotal_;
  int sum = 0;
  for (const auto& ref : map)
    if (const MGMazeRoom* r = ref.get()) sum += r->openEnds();
  return sum;
}

// Places one room at most, and none if no open end accepts a template. A slot that refuses is
// passed over and the walk goes on to the next opening.
void MGMazeGenerator::addNewRoom() {
  if (search == Search::Indexed) {
    addFromFrontier();
    return;
  }
  for (std::size_t i = 0; i < map.size(); ++i) {
    MGMazeRoom* r = roomAt(i);
    if (!r || !r->isOpen()) continue;
    for (int d = 0; d < 4; ++d) {
      const int x = r->genPosX + kStepX[d], y = r->genPosY + kStepY[d];
      if (r->HasDirection(d) && emptySlotInMap(x, y) && putRoomAt(x, y, false)) return;
    }
  }
}

// During growth a room's joins only rise and slots only fill, so a room that is closed, or whose
// openings all face taken slots, never takes a neighbour again: it leaves the frontier for good.
// The rooms that remain are visited in placement order and offered their empty slots in direction
// order, exactly as the whole-map walk does, so the same putRoomAt calls (and draws) happen.
bool MGMazeGenerator::addFromFrontier() {
  // The list is compacted in place: keep never passes k, so an entry is overwritten only after it
  // has been read.
  std::size_t keep = 0;
  bool placed = false;
  std::size_t k = 0;
  for (; k < frontier_.size() && !placed; ++k) {
    const std::size_t index = frontier_[k];
    MGMazeRoom* r = index < map.size() ? roomAt(index) : nullptr;
    bool live = false;
    if (r && r->isOpen()) {
      for (int d = 0; d < 4 && !placed; ++d) {
        if (!r->HasDirection(d)) continue;
        const int x = r->genPosX + kStepX[d], y = r->genPosY + kStepY[d];
        // A frozen slot is known to be empty, since placeAt erases its entry on filling it, so
        // this test can come before the emptiness lookup.
        if (auto f = frozen_.find(slotKey(x, y)); f != frozen_.end()) {
          live = true;
          placed = placeAt(x, y, false, f->second.mask, f->second.minDist, &f->second);
          continue;
        }
        if (!emptySlotInMap(x, y)) continue;
        live = true;
        EntranceMask mask;
        int minDist = 0;
        bool full = true;
        // Viewed with deadEnd false so that a missing neighbour stays 0; as a wall it would make
        // the slot look fully surrounded.
        viewSlot(x, y, false, mask, minDist);
        for (int m : mask) full = full && m != 0;
        if (!full) {
          placed = placeAt(x, y, false, mask, minDist, nullptr);
          continue;
        }
        // Every neighbour is in: the slot's mask and nearest distance stay as they are for the rest
        // of growth, and so does which templates can fit it. Kept, so the many retries of a slot
        // that only a dead end could fill skip the lookups and the turn tests (not their draws).
        Frozen fz;
        fz.mask = mask;
        fz.minDist = minDist;
        for (const gw::Template& t : rooms) {
          const MGMazeRoom* c = roomOf(t);
          bool any = false;
          for (int turn = 0; c && turn < 4 && !any; ++turn) any = c->fitsWith(mask, turn);
          fz.fits.push_back(any);
        }
        if (const MGMazeRoom* f = roomOf(finishRoom))
          for (int turn = 0; turn < 4 && !fz.finishFits; ++turn) fz.finishFits = f->fitsWith(mask, turn);
        auto at = frozen_.emplace(slotKey(x, y), std::move(fz)).first;
        placed = placeAt(x, y, false, at->second.mask, at->second.minDist, &at->second);
      }
      // The placement may have taken this room's last empty slot or joined its last opening; the
      // next walk drops it then.
      if (placed) live = true;
    }
    if (live) frontier_[keep++] = index;
  }
  // Carries over the rooms not visited after a placement, including the new room that placeAt has
  // just appended to frontier_.
  for (; k < frontier_.size(); ++k) frontier_[keep++] = frontier_[k];
  frontier_.resize(keep);
  return placed;
}

// The neighbour in direction d is asked for its opposite side, the one facing the slot: the room
// to the north shows its south side. minDist stays -1 without neighbours. With deadEnd an empty
// neighbour counts as a wall, so the new room cannot open into nothing.
void MGMazeGenerator::viewSlot(int x, int y, bool deadEnd, EntranceMask& mask, int& minDist) const {
  minDist = -1;
  for (int d = 0; d < 4; ++d) {
    const MGMazeRoom* n = getRoomAt(x + kStepX[d], y + kStepY[d]);
    mask[d] = entranceAt(n, opposite(d));
    if (deadEnd && mask[d] == 0) mask[d] = 2;
    if (n && (minDist < 0 || n->distance < minDist)) minDist = n->distance;
  }
}

bool MGMazeGenerator::putRoomAt(int x, int y, bool deadEnd) {
  EntranceMask mask;
  int minDist = 0;
  viewSlot(x, y, deadEnd, mask, minDist);
  return placeAt(x, y, deadEnd, mask, minDist, nullptr);
}

bool MGMazeGenerator::placeAt(int x, int y, bool deadEnd, const EntranceMask& mask, int minDist,
                              const Frozen* frozen) {
  // Taken before the placement: the branching rule below needs the count without the new room, and
  // the room's name records the same number.
  const int openEnds = totalOpenEnds();
  // putRoomAt is public and can run before Generate has read the templates.
  if (templateExits_.size() != rooms.size()) readTemplates();
  const int count = int(rooms.size());
  if (count == 0) return false;
  const int startIndex = random_.range(0, count);
  // minDist is the nearest neighbour's distance, so a finish placed by the first condition stands
  // at least minDistanceToFinish + 1 steps out.
  const bool finishDue = finishExits_ > 0 && !finishPut &&
                         (minDist >= minDistanceToFinish || int(map.size()) >= roomsCountToGenerate);
  int need = 0, walls = 0;
  for (int m : mask) {
    need += m == 1 ? 1 : 0;
    walls += m == 2 ? 1 : 0;
  }

  const gw::Template* chosen = nullptr;
  bool isFinish = false;
  int rotation = 0;
  // The extra turn makes room for the finish try. With 4 templates and startIndex 2 the order is
  // finish, 3, 0, 1, 2; when no finish is due it is 2, 3, 0, 1, 2.
  for (int i = 0; i < count + 1 && !chosen; ++i) {
    const bool finishTry = finishDue && i == 0;
    const std::size_t index = std::size_t((startIndex + i) % count);
    const int exits = finishTry ? finishExits_ : templateExits_[index];
    if (exits == 0) continue;
    // The first two rooms after the start must have three or four openings, so the maze branches
    // early.
    if (map.size() <= 2 && exits < 3) continue;
    // If this slot would use up the last open ends, the room must bring at least one new opening
    // while the maze is still short of its size. With one end left and need = 1, a dead end is
    // refused and a two-opening room passes.
    if (need >= openEnds && !deadEnd && int(map.size()) < roomsCountToGenerate && need >= exits) continue;
    if (!finishTry && exits == 1 && !deadEnd) continue;
    const gw::Template& t = finishTry ? finishRoom : rooms[index];
    // The openings must cover the required ones and leave the walls shut: one opening and one wall
    // around the slot allow 1 to 3 exits.
    if (exits < need || exits > 4 - walls ||
        (frozen && !(finishTry ? frozen->finishFits : frozen->fits[index]))) {
      // No turn can fit; the turn test would still have drawn its start turn.
      random_.next();
      continue;
    }
    if (!roomOf(t)->fitsMask(mask, rotation, random_)) continue;
    chosen = &t;
    isFinish = finishTry;
  }
  if (!chosen) return false;

  std::array<MGMazeRoom*, 4> near{};
  for (int d = 0; d < 4; ++d) near[d] = getRoomAt(x + kStepX[d], y + kStepY[d]);
  const float len = float(roomWallLength);
  gw::Object& o = world().instantiate(*chosen, glm::vec3(float(x) * len, 0.0f, float(y) * len),
                                      quarterTurns(rotation), container.get());
  auto* room = o.getComponent<MGMazeRoom>();
  room->distance = -1;
  room->genPosX = x;
  room->genPosY = y;
  room->rotated = rotation;
  int joins = 0;
  for (int d = 0; d < 4; ++d) {
    MGMazeRoom* n = near[d];
    if (!n) continue;
    // A neighbour counts even when a wall stands between, so distance measures nearness on the
    // grid and not a walkable path.
    if (n->distance < room->distance || room->distance == -1) room->distance = n->distance + 1;
    if (mask[d] == 1) {
      ++n->attached;
      ++room->attached;
      ++joins;
    }
  }
  o.setName(roomName(isFinish, room->distance, x, y, rotation, openEnds));
  if (isFinish) finishPut = true;
  map.emplace_back(room);
  slots_.rooms[slotKey(x, y)] = gw::Ref<MGMazeRoom>(room);
  frontier_.push_back(map.size() - 1);
  // The new room adds its unjoined openings and each join takes one from a neighbour: 3 exits with
  // 1 join change the total by 3 - 1 - 1 = +1.
  openEndsTotal_ += room->exits() - room->attached - joins;
  frozen_.erase(slotKey(x, y));  // last: `frozen` may be this slot's entry
  return true;
}

// Neighbours give up their joins first, because forgetRoom sums the open ends afresh from
// attached. The object is destroyed last, as forgetRoom still reads its slot.
void MGMazeGenerator::removeRoomAt(int x, int y) {
  MGMazeRoom* gone = getRoomAt(x, y);
  if (!gone) return;
  for (int d = 0; d < 4; ++d) {
    MGMazeRoom* n = getRoomAt(x + kStepX[d], y + kStepY[d]);
    if (n && gone->HasDirection(d) && n->HasDirection(opposite(d))) --n->attached;
  }
  for (std::size_t i = 0; i < map.size(); ++i)
    if (map[i].get() == gone) {
      forgetRoom(i);
      break;
    }
  world().destroy(gone->object());
}

void MGMazeGenerator::forgetRoom(std::size_t index) {
  if (MGMazeRoom* r = roomAt(index)) slots_.rooms.erase(slotKey(r->genPosX, r->genPosY));
  map.erase(map.begin() + std::ptrdiff_t(index));
  // Indices past the removed room moved down by one; removals only happen while closing, when the
  // frontier is no longer walked, so it is simply rebuilt from scratch.
  frontier_.clear();
  for (std::size_t i = 0; i < map.size(); ++i) frontier_.push_back(i);
  openEndsTotal_ = 0;
  for (const auto& ref : map)
    if (const MGMazeRoom* r = ref.get()) openEndsTotal_ += r->openEnds();
}

// Closing and doors ------------------------------------------------------------------------------

void MGMazeGenerator::finalizeMaze() {
  // The walk also covers rooms added on the way. It comes to an end because a closing room opens
  // only toward neighbours that open toward it, so it brings no new open ends.
  for (std::size_t i = 0; i < map.size(); ++i) {
    MGMazeRoom* r = roomAt(i);
    if (!r || !r->isOpen()) continue;
    const gw::Ref<MGMazeRoom> self(r);
    for (int d = 0; d < 4; ++d) {
      if (!r->HasDirection(d)) continue;
      const int x = r->genPosX + kStepX[d], y = r->genPosY + kStepY[d];
      MGMazeRoom* n = getRoomAt(x, y);
      if (!n) {
        putRoomAt(x, y, true);
      } else if (!n->HasDirection(opposite(d))) {
        // The neighbour shows a wall to this opening. Its replacement opens toward all neighbours
        // that open to the slot, so the joins the old room had are made again.
        removeRoomAt(x, y);
        putRoomAt(x, y, true);
        // Removing a room placed earlier moves this one down a place: keep walking from it, so
        // the room after it is not skipped.
        for (std::size_t k = 0; k < map.size(); ++k)
          if (map[k] == self) {
            i = k;
            break;
          }
      }
    }
  }

  // Shuffles the room indices by inserting each at a random place. Every room is then tried once
  // at most, so doors are spread over different rooms and may number fewer than doorsCount.
  std::vector<std::size_t> order;
  if (!map.empty()) order.push_back(0);
  for (std::size_t i = 1; i < map.size(); ++i) {
    const int at = random_.range(0, int(order.size()) + 1);
    order.insert(order.begin() + at, i);
  }
  std::size_t next = 0;
  while (int(doormap.size()) < doorsCount && next < order.size()) {
    MGMazeRoom* r = roomAt(order[next++]);
    if (!r || r->exits() == 0) continue;  // a room without openings has no passage for a door
    int d = random_.range(0, 4);
    while (!r->HasDirection(d)) d = (d + 1) % 4;
    putDoor(*r, d);
  }
}

bool MGMazeGenerator::putDoor(MGMazeRoom& room, int d) {
  // Both rooms of a passage give the same point: slot (1, 0) going east and slot (2, 0) going west
  // both give px = 3. With a wall length of 10 that is x = 15, midway between the rooms at 10 and
  // 20.
  const int px = 2 * room.genPosX + kStepX[d], py = 2 * room.genPosY + kStepY[d];
  for (const auto& ref : doormap)
    if (const MGDoor* door = ref.get(); door && door->posX == px && door->posY == py) return false;
  if (doors.empty()) {
    if (!noDoorsLogged_)
      gw::logLine("MGMazeGenerator on " + object().name() + " has no door templates; no doors placed.");
    noDoorsLogged_ = true;
    return false;
  }
  const gw::Template& t = doors[std::size_t(random_.range(0, int(doors.size())))];
  const float half = float(roomWallLength) * 0.5f;
  gw::Object& o = world().instantiate(t, glm::vec3(float(px) * half, 0.0f, float(py) * half),
                                      glm::quat(1.0f, 0.0f, 0.0f, 0.0f), container.get());
  auto* door = o.getComponent<MGDoor>();
  if (!door) {
    gw::logLine("GameObject " + o.name() + " has no MGDoor component.");
    world().destroy(o);
    return false;
  }
  door->posX = px;
  door->posY = py;
  door->rotated = false;
  doormap.emplace_back(door);
  o.setName("Door @ " + std::to_string(px) + ":" + std::to_string(py));
  const bool northSouth = d == maze::kNorth || d == maze::kSouth;
  // A door in a north or south side spans along x; a model made for the other orientation gets a
  // quarter turn.
  if (northSouth != door->north_SouthOrentation) {
    door->rotated = true;
    o.transform().setRotation(quarterTurns(1));
  }
  return true;
}
