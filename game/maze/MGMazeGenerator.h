// MGMazeGenerator: grows a maze of room templates on a square grid from a seed. A start room at
// slot (0, 0); rooms attached to open ends, each turned in quarter steps so its openings match its
// neighbours; a finish room once far enough out (or once the maze is big enough); every open end
// closed; then doors in some passages. Slot (x, y) stands at world (x * roomWallLength, 0,
// y * roomWallLength): north is +z, east is +x. A room turned by r quarters (-90 degrees each about
// the vertical) opens toward world direction d with its template side (d + r) mod 4, so a room
// turned by 1 opens west with its north side.
//
// A room's `distance` is its nearest neighbour's at placement + 1, the start room's 0.
//
// Everything is drawn from the generator's own random source seeded with `randomSeed`, so a maze
// is the same for the same seed and templates, whatever else the game draws meanwhile.
//
// The finish room: it is tried first whenever it is due, against the same entrance mask and the
// same branching rules as any template, except the rule that keeps single-opening rooms for the
// closing pass (a finish room is usually a dead end at the end of a passage). `finishPut` is set
// when it is placed. Without a finish template none is due.
//
// Failures (one log line, nothing thrown): a start template without an MGMazeRoom leaves the copy
// in the scene and stops; so does a room list that lacks a template with 1, 2, 3 or 4 openings.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/maze/MGDoor.h"
#include "game/maze/MGMazeRoom.h"

class MGMazeGenerator : public gw::Behaviour {
  GW_COMPONENT(MGMazeGenerator, gw::Behaviour)

 public:
  static void bind(gw::Binder<MGMazeGenerator>& b);

  // How addNewRoom finds the next open end and how rooms are looked up by slot. Both give the same
  // maze for the same seed; Scan walks the whole map for every step and lookup (kept to measure
  // and prove the indexed search against), Indexed keeps a slot table and a list of rooms that
  // still have an empty slot beside an opening.
  enum class Search { Scan, Indexed };

  gw::Template startRoom;
  gw::Template finishRoom;
  int roomsCountToGenerate = 10;
  int minDistanceToFinish = 5;
  int doorsCount = 5;
  int roomWallLength = 10;  // world units
  std::vector<gw::Template> rooms;
  std::vector<gw::Template> doors;
  bool newSeedOnGenerate = false;
  int randomSeed = 0;
  bool generateOnRuntime = true;
  std::vector<gw::Ref<MGMazeRoom>> map;  // placed rooms, in order of placement
  std::vector<gw::Ref<MGDoor>> doormap;  // placed doors, in order of placement
  bool finishPut = false;

  // Where placed rooms and doors go, at their world positions: empty puts them at the scene root as
  // independent objects; a mission's content grows its maze inside its own tree.
  gw::ObjectRef container;
  Search search = Search::Indexed;
  // Rooms in `map` when closing began (the rest were placed to close open ends).
  int grownRooms = 0;

  void Generate();

  // Inner steps, public for tests and tools.
  void addNewRoom();
  bool putRoomAt(int x, int y, bool deadEnd);
  void finalizeMaze();
  bool putDoor(MGMazeRoom& room, int d);
  void removeRoomAt(int x, int y);
  MGMazeRoom* getRoomAt(int x, int y) const;
  bool emptySlotInMap(int x, int y) const;
  // What `room` shows on its world side `side`: 0 no room, 1 an opening, 2 a wall.
  static int entranceAt(const MGMazeRoom* room, int side);

  // "room"/"finish" + "dist:" distance "@" x ":" y " rot:" rotation " ends:" open ends.
  static std::string roomName(bool finish, int distance, int x, int y, int rotation, int openEnds);
  // The seed drawn from a UTC time given as 100-nanosecond ticks since 1 January of the year 1:
  // the ticks with bit 62 set (the mark of a UTC time), modulo 2147483647.
  static int seedFromUtcTicks(std::int64_t ticks);
  static std::int64_t utcTicksNow();

  gw::Random& random() { return random_; }

 protected:
  void start() override;

 private:
  static std::uint64_t slotKey(int x, int y) {
    return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
  }
  MGMazeRoom* roomAt(std::size_t i) const { return map[i].get(); }
  int totalOpenEnds() const;
  void forgetRoom(std::size_t index);
  // A slot whose four neighbours are all placed: during growth its mask, nearest distance and the
  // templates that can fit it no longer change.
  struct Frozen {
    maze::EntranceMask mask{};
    int minDist = -1;
    std::vector<bool> fits;  // per template of `rooms`
    bool finishFits = false;
  };
  bool addFromFrontier();
  void readTemplates();
  void viewSlot(int x, int y, bool deadEnd, maze::EntranceMask& mask, int& minDist) const;
  bool placeAt(int x, int y, bool deadEnd, const maze::EntranceMask& mask, int minDist, const Frozen* frozen);

  // Indexed: slot -> room. A copy of the generator (a copied mission template) starts with a stale
  // table, rebuilt from its own `map` on first use, since its rooms are the copy's rooms.
  struct SlotTable {
    std::unordered_map<std::uint64_t, gw::Ref<MGMazeRoom>> rooms;
    bool stale = false;
    SlotTable() = default;
    SlotTable(const SlotTable&) : stale(true) {}
    SlotTable& operator=(const SlotTable&) {
      rooms.clear();
      stale = true;
      return *this;
    }
  };

  gw::Random random_;
  mutable SlotTable slots_;
  std::vector<std::size_t> frontier_;                 // Indexed: map indices that may still take a neighbour
  int openEndsTotal_ = 0;                             // Indexed: running sum of openEnds over `map`
  std::unordered_map<std::uint64_t, Frozen> frozen_;  // Indexed, growth only: empty slots, all neighbours in
  std::vector<int> templateExits_;  // openings of each of `rooms`, read when a generation starts
  int finishExits_ = 0;             // 0: no finish room
  bool noDoorsLogged_ = false;
};
