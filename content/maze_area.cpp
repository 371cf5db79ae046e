/*
 * Builds mazes of rooms and doors out of primitive meshes, then spreads a mission's entries among
 * the rooms. Two template sets, crypt and cold store, share the same shell and door builders and
 * are handed to an MGMazeGenerator, whose Generate() lays them out from a seed. For missions
 * described in JSON, mazeAreaKind() bundles three steps: checkMaze validates, buildMaze generates
 * under an object named "Maze", and arrangeMaze finds that object again, so it has to run after
 * the build. Arranging counts passages from the map's first room, picks the rooms a rule names and
 * shifts the entries there by a seeded shuffle.
 */
#include "content/maze_area.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/physics/components.h"
#include "engine/render/scene_components.h"
#include "game/maze/MGMazeGenerator.h"

namespace content {

using gw::Object;
using gw::World;
using gw::render::LightComponent;
using gw::render::MeshDesc;
using gw::render::MeshRenderer;
using gw::render::rgb;

namespace {

constexpr float kWallHeight = 3.2f;
constexpr float kWallThickness = 0.5f;
// Shared by the wall openings, the lamp's sideways offset and the door frames, so a frame keeps
// fitting its opening when this changes. It must stay below the room length; at the smallest
// length, 6, it leaves 1.7 of wall on either side.
constexpr float kDoorway = 2.6f;

const glm::vec4 kStone = rgb(0.34f, 0.32f, 0.30f);
const glm::vec4 kDarkStone = rgb(0.25f, 0.24f, 0.23f);

// What a room set is built of: wall, trim (pillars, lintels, frames) and floor colours, and the
// light on its walls.
struct Style {
  // The patch colour is used for the loose flagstones on the floor.
  glm::vec4 wall, trim, floor, patch;
  // Also picks the colour of the door leaf in doorTemplate: pale grey when set, wood otherwise.
  bool coldLight = false;  // a humming strip light instead of a torch
};
const Style kCatacombs{kStone, kDarkStone, rgb(0.21f, 0.20f, 0.18f), kDarkStone, false};
const Style kColdStore{rgb(0.62f, 0.66f, 0.68f), rgb(0.30f, 0.36f, 0.40f), rgb(0.36f, 0.40f, 0.42f),
                       rgb(0.72f, 0.80f, 0.84f), true};
const glm::vec4 kBone = rgb(0.78f, 0.74f, 0.62f);
const glm::vec4 kWood = rgb(0.30f, 0.19f, 0.11f);
const glm::vec4 kIron = rgb(0.17f, 0.16f, 0.16f);

// A stable 0..1 per index and salt, so every copy of a template looks the same.
float jitter(int i, int salt) {
  // Integer hash with unsigned wrap-around, so no generator state is kept and the order of calls
  // does not matter. Changing a constant here moves every prop that draws on it.
  unsigned h = unsigned(i + 1) * 2654435761u + unsigned(salt + 7) * 2246822519u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  // Sixteen bits of the hash divided by 65535, so both 0 and 1 can come out.
  return float((h >> 8) & 0xffff) / 65535.0f;
}

// The position and the yaw, in degrees, are relative to the parent, so pieces hung on a turned
// part turn with it. The mesh has no collider; callers add one with solid() where the piece should
// block.
Object& part(World& w, Object& parent, std::string name, const MeshDesc& mesh, glm::vec3 at,
             float yaw = 0.0f) {
  Object& o = w.createObject(std::move(name), &parent);
  o.transform().localPosition = at;
  o.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
  o.addComponent<MeshRenderer>(mesh);
  return o;
}

// Centre and size are in the object's own space. Box meshes here are centred on their object and
// take a zero centre, while walls, barrels and crates stand on theirs and need a centre raised by
// half the height.
void solid(Object& o, glm::vec3 center, glm::vec3 size) {
  auto& box = o.addComponent<gw::physics::BoxCollider>();
  box.center = center;
  box.size = size;
}

// Side s of a room template: 0 north (+z), 1 east (+x), 2 south (-z), 3 west (-x).
glm::vec3 sideNormal(int s) {
  switch (s) {
    case 0:
      return {0, 0, 1};
    case 1:
      return {1, 0, 0};
    case 2:
      return {0, 0, -1};
    default:
      return {-1, 0, 0};
  }
}

// One side's wall, inside the slot: whole when closed, two pieces either side of a doorway with a
// lintel over it when open.
void buildSide(World& w, Object& room, const Style& st, int s, bool open, float len) {
  // The normal points out of the room and "along" runs the length of the wall: x for north and
  // south, z for east and west. Odd sides are turned 90 degrees because the wall mesh is modelled
  // along x.
  const glm::vec3 n = sideNormal(s);
  const glm::vec3 along = {std::abs(n.z), 0.0f, std::abs(n.x)};
  const float yaw = (s % 2 == 0) ? 0.0f : 90.0f;
  // Pulled in by half the thickness so the outer face lies on the slot's edge. With len 6 the
  // centre is at 2.75 and the wall fills 2.5 to 3.0, so the walls of neighbouring rooms stand back
  // to back without overlapping.
  const glm::vec3 mid = n * (len * 0.5f - kWallThickness * 0.5f);
  const std::string name = std::string("Wall ") + "NESW"[s];
  if (!open) {
    Object& o = part(w, room, name, MeshDesc::wall(len, kWallHeight, kWallThickness, st.wall), mid, yaw);
    solid(o, {0, kWallHeight * 0.5f, 0}, {len, kWallHeight, kWallThickness});
    return;
  }
  // With len 6 each piece is (6 - 2.6) / 2 = 1.7 long and centred 1.3 + 0.85 = 2.15 from the
  // middle, so it runs from the doorway's edge at 1.3 to the slot's corner at 3.0.
  const float piece = (len - kDoorway) * 0.5f;
  for (float sign : {-1.0f, 1.0f}) {
    const glm::vec3 at = mid + along * (sign * (kDoorway * 0.5f + piece * 0.5f));
    Object& o = part(w, room, name, MeshDesc::wall(piece, kWallHeight, kWallThickness, st.wall), at, yaw);
    solid(o, {0, kWallHeight * 0.5f, 0}, {piece, kWallHeight, kWallThickness});
  }
  // A thin arch on the room's face only, so the passage shows from above too.
  part(w, room, name + " Lintel", MeshDesc::box({kDoorway, 0.5f, 0.14f}, st.trim),
       mid - n * (kWallThickness * 0.5f - 0.07f) + glm::vec3(0, kWallHeight - 0.25f, 0), yaw);
}

// A wall torch: iron bracket, a glowing flame and a warm light a little out from the wall.
void torch(World& w, Object& room, glm::vec3 at, glm::vec3 inward) {
  // The root is not turned, so the inward direction, given in room axes, can be used directly to
  // push the light off the wall.
  Object& t = w.createObject("Torch", &room);
  t.transform().localPosition = at;
  part(w, t, "Bracket", MeshDesc::box({0.08f, 0.5f, 0.08f}, kIron), {0, 0, 0});
  gw::render::Material glow;
  glow.unlit = true;
  glow.baseColor = {1.0f, 0.55f, 0.2f, 1.0f};
  glow.emissive = {1.0f, 0.5f, 0.15f};
  Object& flame = w.createObject("Flame", &t);
  flame.transform().localPosition = {0, 0.35f, 0};
  flame.addComponent<MeshRenderer>(MeshDesc::sphere(0.12f, glm::vec4(1.0f)), glow);
  Object& light = w.createObject("Torch Light", &t);
  // Held 0.4 out from the bracket so the light falls on the wall's face instead of starting inside
  // it.
  light.transform().localPosition = glm::vec3(0, 0.5f, 0) + inward * 0.4f;
  auto& l = light.addComponent<LightComponent>();
  l.color = {1.0f, 0.62f, 0.32f};
  l.intensity = 2.4f;
  l.range = 9.0f;
}

// A caged strip light over a cold room: a glowing tube and a cold white light.
void stripLight(World& w, Object& room, glm::vec3 at, glm::vec3 inward, glm::vec3 along) {
  Object& t = w.createObject("Strip Light", &room);
  t.transform().localPosition = at + inward * 0.15f;
  // The tube is modelled along x and turned 90 degrees when the wall runs along z. The offset from
  // the wall was already applied in room axes, so this turn does not affect it.
  t.transform().setLocalEulerAngles({0, along.x > 0.5f ? 0.0f : 90.0f, 0});
  gw::render::Material glow;
  glow.unlit = true;
  glow.baseColor = {0.85f, 0.95f, 1.0f, 1.0f};
  glow.emissive = {0.7f, 0.85f, 1.0f};
  Object& tube = w.createObject("Tube", &t);
  tube.addComponent<MeshRenderer>(MeshDesc::box({1.2f, 0.08f, 0.08f}, glm::vec4(1.0f)), glow);
  part(w, t, "Housing", MeshDesc::box({1.3f, 0.05f, 0.18f}, kIron), {0, 0.07f, 0});
  Object& light = w.createObject("Cold Light", &t);
  light.transform().localPosition = {0, -0.2f, 0};
  auto& l = light.addComponent<LightComponent>();
  l.color = {0.70f, 0.84f, 1.0f};
  l.intensity = 2.2f;
  l.range = 9.0f;
}

// A side of meat hanging from a hook on a short rail.
void carcass(World& w, Object& room, glm::vec3 at, int salt) {
  // Has no collider, so it does not block movement. The salt sets the yaw of the whole rail and
  // the small tilt of each side.
  Object& c = w.createObject("Carcass", &room);
  c.transform().localPosition = at;
  c.transform().setLocalEulerAngles({0, 360.0f * jitter(salt, 21), 0});
  part(w, c, "Rail", MeshDesc::box({1.4f, 0.06f, 0.06f}, kIron), {0, 3.0f, 0});
  for (int i = 0; i < 2; ++i) {
    const float x = -0.35f + 0.7f * float(i);
    part(w, c, "Hook", MeshDesc::cylinder(0.02f, 0.5f, kIron), {x, 2.75f, 0});
    Object& meat =
        part(w, c, "Meat", MeshDesc::capsule(0.24f, 1.3f, rgb(0.62f, 0.22f, 0.20f)), {x, 1.85f, 0});
    // Centring the jitter on zero gives a lean of at most 2 degrees about x and 3 about z, so the
    // two sides do not hang in parallel.
    meat.transform().setLocalEulerAngles(
        {4.0f * (jitter(i, salt) - 0.5f), 0, 6.0f * (jitter(i, salt + 3) - 0.5f)});
    part(w, meat, "Fat", MeshDesc::capsule(0.18f, 0.9f, rgb(0.86f, 0.80f, 0.72f)), {0.07f, 0.05f, 0.08f});
  }
}

void crateStack(World& w, Object& room, glm::vec3 at, int salt) {
  const glm::vec4 wood = rgb(0.44f, 0.34f, 0.22f);
  // The yaw stays within 15 degrees either way, and the crates are children of the pallet, so they
  // turn with it.
  Object& pallet = part(w, room, "Pallet", MeshDesc::box({1.3f, 0.15f, 1.1f}, rgb(0.36f, 0.28f, 0.18f)),
                        at + glm::vec3(0, 0.075f, 0), 30.0f * (jitter(salt, 4) - 0.5f));
  // One box covers the pallet and the large crate. The pallet's centre is 0.075 above the floor,
  // so the box runs from 0 to 1.15 in room height, just over the crate's top at 1.05.
  solid(pallet, {0, 0.5f, 0}, {1.3f, 1.15f, 1.1f});
  part(w, pallet, "Crate", MeshDesc::crate(0.9f, wood), {-0.15f, 0.075f, 0.0f}, 10.0f * jitter(salt, 5));
  // Drops the small crate for about two salts in five, so stacks differ between rooms but not
  // between copies of one template.
  if (jitter(salt, 6) > 0.4f)
    part(w, pallet, "Crate", MeshDesc::crate(0.6f, rgb(0.30f, 0.36f, 0.40f)), {0.3f, 0.075f, 0.1f}, 25.0f);
}

void boneHeap(World& w, Object& room, glm::vec3 at, int salt) {
  Object& heap = w.createObject("Bones", &room);
  heap.transform().localPosition = at;
  for (int i = 0; i < 6; ++i) {
    // A random angle and a radius of up to 0.35 scatter the bones in a disc. The height alternates
    // by 0.05 so that crossing bones do not lie at one level.
    const float a = 6.283f * jitter(i, salt), r = 0.35f * jitter(i, salt + 1);
    Object& b =
        part(w, heap, "Bone", MeshDesc::capsule(0.05f, 0.5f, kBone),
             {std::cos(a) * r, 0.06f + 0.05f * float(i % 2), std::sin(a) * r}, 180.0f * jitter(i, salt + 2));
    // Replaces the rotation part() has just set, which is why the yaw is repeated; the added 90
    // degrees about z lays the upright capsule on its side.
    b.transform().setLocalEulerAngles({0.0f, 180.0f * jitter(i, salt + 2), 90.0f});
  }
  part(w, heap, "Skull", MeshDesc::sphere(0.13f, kBone), {0.1f, 0.2f, 0.05f});
}

void coffin(World& w, Object& room, glm::vec3 at, float yaw) {
  Object& c =
      part(w, room, "Coffin", MeshDesc::box({0.75f, 0.5f, 2.0f}, kWood), at + glm::vec3(0, 0.25f, 0), yaw);
  // Resting height is half the box plus half the lid, 0.25 + 0.04 = 0.29. The small shift and the
  // 4 degree turn leave the lid slightly askew.
  part(w, c, "Lid", MeshDesc::box({0.8f, 0.08f, 2.05f}, rgb(0.24f, 0.15f, 0.09f)), {0.05f, 0.29f, 0.0f},
       4.0f);
  solid(c, {0, 0, 0}, {0.75f, 0.5f, 2.0f});
}

void urn(World& w, Object& room, glm::vec3 at) {
  Object& u = part(w, room, "Urn", MeshDesc::barrel(0.28f, 0.7f, rgb(0.40f, 0.28f, 0.20f)), at);
  solid(u, {0, 0.35f, 0}, {0.56f, 0.7f, 0.56f});
}

// Floor, walls for the template's sides and corner pillars; returns the room's root.
void buildShell(World& w, Object& room, const Style& st, const MGMazeRoom& sides, float len) {
  // The slab is 0.2 thick and centred at -0.1, which puts the walking surface at y = 0, the level
  // the props are placed from.
  Object& floor = part(w, room, "Floor", MeshDesc::box({len, 0.2f, len}, st.floor), {0, -0.1f, 0});
  solid(floor, {0, 0, 0}, {len, 0.2f, len});
  // A few loose flagstones break up the floor.
  for (int i = 0; i < 5; ++i) {
    // Depends on the index alone, so rooms of the same length share one flagstone pattern. The
    // centres stay at least 1 inside the slot's edge, and the stones carry no collider.
    const float x = (jitter(i, 11) - 0.5f) * (len - 2.0f), z = (jitter(i, 12) - 0.5f) * (len - 2.0f);
    part(w, room, "Flagstone", MeshDesc::box({0.9f, 0.04f, 0.7f}, st.patch), {x, 0.02f, z},
         90.0f * jitter(i, 13));
  }
  // Side numbers follow sideNormal: 0 north, 1 east, 2 south, 3 west. The MGMazeRoom flags must
  // therefore be set before the shell is built.
  for (int s = 0; s < 4; ++s) buildSide(w, room, st, s, sides.side(s), len);
  // Half the slot less the wall and half a pillar, so each pillar touches both inner wall faces.
  // With len 6 that is 2.2, and the pillar fills 1.9 to 2.5.
  const float c = len * 0.5f - kWallThickness - 0.3f;
  for (float x : {-c, c})
    for (float z : {-c, c}) {
      Object& p = part(w, room, "Pillar", MeshDesc::box({0.6f, kWallHeight, 0.6f}, st.trim),
                       {x, kWallHeight * 0.5f, z});
      solid(p, {0, 0, 0}, {0.6f, kWallHeight, 0.6f});
    }
}

// A corner spot clear of the passages through the middle.
glm::vec3 corner(float len, int k) {
  // Bit 0 of k chooses the +x side and bit 1 the +z side, so 0 is south-west, 1 south-east, 2
  // north-west and 3 north-east. With len 10 the spots lie 3.25 from the middle on each axis.
  const float c = len * 0.5f - kWallThickness - 1.25f;
  return {(k & 1) ? c : -c, 0.0f, (k & 2) ? c : -c};
}

// Letters in "open" name the sides with a doorway. The builder sets the room's flags from them,
// raises the shell, hangs one lamp and then runs "dress" for the props. It captures its
// surroundings by reference, so makeTemplate has to run it before this call returns.
gw::Template roomTemplate(World& w, const Style& st, const std::string& name, const char* open, float len,
                          const std::function<void(Object&)>& dress) {
  return w.makeTemplate(name, [&](Object& room) {
    auto& r = room.addComponent<MGMazeRoom>();
    const std::string o = open;
    r.north = o.find('N') != std::string::npos;
    r.east = o.find('E') != std::string::npos;
    r.south = o.find('S') != std::string::npos;
    r.west = o.find('W') != std::string::npos;
    buildShell(w, room, st, r, len);
    // The torch hangs on the first closed side, else beside a doorway.
    int wallSide = 0;
    while (wallSide < 3 && r.side(wallSide)) ++wallSide;
    // The search stops at west even if that side is open too. "N" gives east and "NEW" gives
    // south, both closed; "NESW" ends on the open west side, and the offset below then moves the
    // lamp off the opening.
    const glm::vec3 n = sideNormal(wallSide);
    const glm::vec3 along = {std::abs(n.z), 0.0f, std::abs(n.x)};
    // On an open side the lamp goes 1.3 + 0.8 = 2.1 from the middle, onto the wall piece beside
    // the doorway; on a closed one it hangs in the centre.
    const float offset = r.side(wallSide) ? kDoorway * 0.5f + 0.8f : 0.0f;
    const glm::vec3 at = n * (len * 0.5f - kWallThickness - 0.1f) + along * offset + glm::vec3(0, 2.0f, 0);
    if (st.coldLight)
      stripLight(w, room, at + glm::vec3(0, 0.6f, 0), -n, along);
    else
      torch(w, room, at, -n);
    if (dress) dress(room);
  });
}

gw::Template doorTemplate(World& w, const Style& st, const std::string& name, bool northSouth) {
  return w.makeTemplate(name, [&](Object& door) {
    // Tells the generator which way this model's opening faces; it has to agree with the turn
    // given to the frame below.
    door.addComponent<MGDoor>().north_SouthOrentation = northSouth;
    // Modelled spanning x (an opening in a north or south side); the east-west model is the same
    // door built turned, so the generator turns neither unless it must.
    Object& frame = w.createObject("Frame", &door);
    frame.transform().setLocalEulerAngles({0.0f, northSouth ? 0.0f : 90.0f, 0.0f});
    // Half a post in from the doorway's edge, so the post's outer face meets the wall piece at 1.3
    // and 2.12 of clear width remains. Its depth of 1.1 covers two walls back to back, 1.0, with
    // 0.05 showing on each side.
    const float postX = kDoorway * 0.5f - 0.12f;
    for (float sx : {-postX, postX}) {
      Object& p = part(w, frame, "Post", MeshDesc::box({0.24f, 2.7f, 1.1f}, st.trim), {sx, 1.35f, 0});
      solid(p, {0, 0, 0}, {0.24f, 2.7f, 1.1f});
    }
    part(w, frame, "Lintel", MeshDesc::box({kDoorway, 0.3f, 0.3f}, st.trim), {0, 2.75f, 0});
    // The leaf stands open against the jamb, swung into the room on the +z side.
    Object& leaf = part(w, frame, "Leaf",
                        MeshDesc::box({1.1f, 2.4f, 0.09f}, st.coldLight ? rgb(0.56f, 0.60f, 0.62f) : kWood),
                        {-postX + 0.12f, 1.25f, 1.1f}, 90.0f);
    // Heights are measured from the leaf's foot, and subtracting 1.2, half its height, converts
    // them to the centred leaf's own space: -0.7 and 0.8. The leaf and its bands have no collider,
    // so an open door never narrows the way.
    for (float y : {0.5f, 2.0f})
      part(w, leaf, "Band", MeshDesc::box({1.12f, 0.1f, 0.11f}, kIron), {0, y - 1.2f, 0});
  });
}

}  // namespace

MazeTemplates makeCatacombTemplates(World& w, int wallLength) {
  // Raises short lengths to 6, the same floor that buildMazeArea and readSettings apply. The
  // generator must be given the same length, or rooms would not meet at their edges.
  const float len = float(std::max(6, wallLength));
  MazeTemplates t;
  t.start = roomTemplate(w, kCatacombs, "Crypt Landing", "NESW", len, [&](Object& room) {
    // The stair down from the churchyard, against nothing: the landing stands in the middle.
    Object& stair = w.createObject("Stair", &room);
    // Each step is 0.22 higher and 0.5 further towards -z than the last, so the fifth one's top is
    // at 1.1. The steps have no colliders.
    for (int i = 0; i < 5; ++i)
      part(w, stair, "Step", MeshDesc::box({1.6f, 0.22f, 0.5f}, kStone),
           {0.0f, 0.11f + 0.22f * float(i), -0.5f - 0.5f * float(i)});
    stair.transform().localPosition = corner(len, 0) + glm::vec3(0.4f, 0.0f, 1.6f);
    urn(w, room, corner(len, 3));
  });
  t.finish = roomTemplate(w, kCatacombs, "Crypt Altar", "N", len, [&](Object& room) {
    // Stands south of the middle, facing the room's single doorway on the north side.
    Object& altar =
        part(w, room, "Altar", MeshDesc::box({2.0f, 1.0f, 1.0f}, kDarkStone), {0.0f, 0.5f, -1.2f});
    solid(altar, {0, 0, 0}, {2.0f, 1.0f, 1.0f});
    part(w, altar, "Altar Cloth", MeshDesc::box({2.05f, 0.05f, 0.6f}, rgb(0.45f, 0.05f, 0.05f)),
         {0, 0.52f, 0});
    Object& goal = w.createObject("Goal", &room);
    goal.transform().localPosition = {0.0f, 1.6f, -1.2f};
    auto& l = goal.addComponent<LightComponent>();
    l.color = {1.0f, 0.18f, 0.12f};
    l.intensity = 2.8f;
    l.range = 7.0f;
    coffin(w, room, corner(len, 0), 0.0f);
    coffin(w, room, corner(len, 1), 0.0f);
    boneHeap(w, room, corner(len, 2), 5);
  });
  // Five room shapes follow: one opening, two opposite, two adjacent, three and four. Up to
  // quarter turns they cover every non-empty set of open sides, so removing one leaves a shape
  // with no template.
  t.rooms.push_back(roomTemplate(w, kCatacombs, "Ossuary End", "N", len, [&](Object& room) {
    boneHeap(w, room, corner(len, 0), 1);
    boneHeap(w, room, corner(len, 1), 2);
    coffin(w, room, {0.0f, 0.0f, -1.4f}, 90.0f);
  }));
  t.rooms.push_back(roomTemplate(w, kCatacombs, "Passage", "NS", len, [&](Object& room) {
    boneHeap(w, room, corner(len, 1), 3);
    urn(w, room, corner(len, 2));
  }));
  t.rooms.push_back(roomTemplate(w, kCatacombs, "Bend", "NE", len, [&](Object& room) {
    coffin(w, room, corner(len, 0), 0.0f);
    // Negating z moves the south-east spot to the north-east, the same place as corner 3, between
    // the two doorways.
    urn(w, room, corner(len, 1) * glm::vec3(1, 1, -1));
  }));
  t.rooms.push_back(roomTemplate(w, kCatacombs, "Fork", "NEW", len, [&](Object& room) {
    boneHeap(w, room, corner(len, 0), 4);
    urn(w, room, corner(len, 1));
  }));
  t.rooms.push_back(roomTemplate(w, kCatacombs, "Crossing", "NESW", len, [&](Object& room) {
    urn(w, room, corner(len, 0));
    urn(w, room, corner(len, 3));
    boneHeap(w, room, corner(len, 1), 6);
  }));
  t.doors = {doorTemplate(w, kCatacombs, "Crypt Door NS", true),
             doorTemplate(w, kCatacombs, "Crypt Door EW", false)};
  return t;
}

MazeTemplates makeColdStoreTemplates(World& w, int wallLength) {
  const float len = float(std::max(6, wallLength));
  const Style& st = kColdStore;
  MazeTemplates t;
  t.start = roomTemplate(w, st, "Loading Bay", "NESW", len, [&](Object& room) {
    crateStack(w, room, corner(len, 0), 1);
    crateStack(w, room, corner(len, 3), 2);
  });
  t.finish = roomTemplate(w, st, "Compressor Room", "N", len, [&](Object& room) {
    // The plant's compressor, humming, its warning lamp red: the goal at the end of the cold.
    Object& unit = part(w, room, "Compressor", MeshDesc::box({2.4f, 1.6f, 1.1f}, rgb(0.30f, 0.40f, 0.34f)),
                        {0.0f, 0.8f, -1.6f});
    // The collider covers the body only; the pipe and the lamp standing on top have none.
    solid(unit, {0, 0, 0}, {2.4f, 1.6f, 1.1f});
    part(w, unit, "Pipe", MeshDesc::cylinder(0.12f, 1.4f, kIron), {0.9f, 1.4f, 0.0f});
    gw::render::Material glow;
    glow.unlit = true;
    glow.baseColor = {1.0f, 0.15f, 0.1f, 1.0f};
    glow.emissive = {1.0f, 0.1f, 0.05f};
    // A child of the compressor, whose centre is 0.8 above the floor, so the lamp sits at 1.75.
    // The sphere only looks lit; the red light in the room comes from the separate "Goal" object.
    Object& lamp = w.createObject("Warning Lamp", &unit);
    lamp.transform().localPosition = {-0.8f, 0.95f, 0.0f};
    lamp.addComponent<MeshRenderer>(MeshDesc::sphere(0.12f, glm::vec4(1.0f)), glow);
    Object& goal = w.createObject("Goal", &room);
    goal.transform().localPosition = {0.0f, 1.8f, -1.0f};
    auto& l = goal.addComponent<LightComponent>();
    l.color = {1.0f, 0.2f, 0.15f};
    l.intensity = 2.6f;
    l.range = 7.0f;
    carcass(w, room, corner(len, 2), 9);
  });
  // The same five opening shapes as the catacomb set, in the same order; only the style and the
  // props differ.
  t.rooms.push_back(roomTemplate(w, st, "Chiller", "N", len, [&](Object& room) {
    carcass(w, room, corner(len, 0), 3);
    carcass(w, room, corner(len, 1), 4);
    crateStack(w, room, {0.0f, 0.0f, -1.5f}, 5);
  }));
  t.rooms.push_back(roomTemplate(w, st, "Cold Corridor", "NS", len, [&](Object& room) {
    carcass(w, room, corner(len, 1), 6);
    crateStack(w, room, corner(len, 2), 7);
  }));
  t.rooms.push_back(roomTemplate(w, st, "Cold Bend", "NE", len, [&](Object& room) {
    crateStack(w, room, corner(len, 0), 8);
    carcass(w, room, corner(len, 1) * glm::vec3(1, 1, -1), 9);
  }));
  t.rooms.push_back(roomTemplate(w, st, "Cold Fork", "NEW", len, [&](Object& room) {
    carcass(w, room, corner(len, 0), 10);
    crateStack(w, room, corner(len, 1), 11);
  }));
  t.rooms.push_back(roomTemplate(w, st, "Packing Hall", "NESW", len, [&](Object& room) {
    crateStack(w, room, corner(len, 0), 12);
    carcass(w, room, corner(len, 3), 13);
  }));
  t.doors = {doorTemplate(w, st, "Cold Door NS", true), doorTemplate(w, st, "Cold Door EW", false)};
  return t;
}

MazeTemplates makeMazeTemplates(World& w, const std::string& set, int wallLength) {
  // Any name other than "coldstore" gives the catacombs, a misspelt one included; for JSON areas
  // checkMaze has the wrong names refused before that.
  return set == "coldstore" ? makeColdStoreTemplates(w, wallLength) : makeCatacombTemplates(w, wallLength);
}

// Builds from plain settings at the world's root, without the mission's JSON. Returns a reference
// to the generator component, which lives on the new "Maze" object.
MGMazeGenerator& buildMazeArea(World& w, const MazeAreaSettings& s) {
  Object& holder = w.createObject("Maze");
  auto& gen = holder.addComponent<MGMazeGenerator>();
  const MazeTemplates t = makeMazeTemplates(w, s.templates, s.wallLength);
  gen.generateOnRuntime = false;
  gen.startRoom = t.start;
  gen.finishRoom = t.finish;
  gen.rooms = t.rooms;
  gen.doors = t.doors;
  // Clamped the same way as in the template makers, so the spacing of the rooms matches their size
  // even when a smaller length is passed.
  gen.roomWallLength = std::max(6, s.wallLength);
  gen.roomsCountToGenerate = s.roomsCount;
  gen.minDistanceToFinish = s.minDistanceToFinish;
  gen.doorsCount = s.doorsCount;
  gen.randomSeed = s.seed;
  // Comes after the assignments because the generator works from these fields; a change made later
  // would not reach the finished layout.
  gen.Generate();
  return gen;
}

glm::vec3 roomCentre(const MGMazeRoom& room, int wallLength) {
  // The grid's y becomes the world's z. Cell (2, -1) with length 10 is centred at (20, 0, -10).
  // The length must be the one the maze was generated with.
  return {float(room.genPosX * wallLength), 0.0f, float(room.genPosY * wallLength)};
}

// Recognises the room by its object's name starting with "finish", in lower case, so it depends on
// how the generator names rooms. Gives the first match, or null when there is none.
MGMazeRoom* finishRoomOf(const MGMazeGenerator& gen) {
  for (const auto& ref : gen.map)
    if (MGMazeRoom* r = ref.get(); r && r->object().name().rfind("finish", 0) == 0) return r;
  return nullptr;
}

}  // namespace content

// The maze kind of mission area -------------------------------------------------------------------

namespace content {

namespace {

// The keys allowed under "place". arrangeMaze looks them up by the same spelling, so a new kind
// needs an entry here, a block there and a mention in checkMaze's message.
const char* const kPlaceable[] = {"zombies", "areas", "spawners",    "computers",
                                  "bombs",   "mines", "FinalZombie", "pickups"};

// Accepts the forms roomsForRule understands: one of three words, or a range of steps. Both ends
// of the range are optional and default to 0 and 1000000, the values roomsForRule also assumes.
void checkRule(const nlohmann::json& rule, const std::string& path, FieldReader& r) {
  if (rule.is_string()) {
    const std::string s = rule.get<std::string>();
    if (s != "start" && s != "finish" && s != "farthest")
      r.fail(path, "must be \"start\", \"finish\", \"farthest\" or {\"from\": steps, \"to\": steps}");
    return;
  }
  if (!rule.is_object()) {
    r.fail(path, "must be \"start\", \"finish\", \"farthest\" or {\"from\": steps, \"to\": steps}");
    return;
  }
  const int from = r.whole(rule, "from", path, 0, 0);
  const int to = r.whole(rule, "to", path, 1000000, 0);
  // Compared only when both numbers were read properly, so a bad value is not reported a second
  // time as a wrong order.
  if (r.ok() && to < from) r.fail(path + ".to", "must not be below from");
}

struct MazeSettings {
  MazeAreaSettings area;
};

// Used for both checking and building, so the two agree on names, defaults and lower limits.
// Failures go into the reader and the returned settings are then not meaningful; the caller has to
// look at r.ok().
MazeSettings readSettings(const nlohmann::json& a, const std::string& path, FieldReader& r) {
  MazeSettings s;
  s.area.templates = r.text(a, "templates", path, s.area.templates);
  if (r.ok() && s.area.templates != "catacombs" && s.area.templates != "coldstore")
    r.fail(path + ".templates", "must be \"catacombs\" or \"coldstore\"");
  s.area.roomsCount = r.whole(a, "roomsCountToGenerate", path, s.area.roomsCount, 1);
  s.area.minDistanceToFinish = r.whole(a, "minDistanceToFinish", path, s.area.minDistanceToFinish, 1);
  s.area.doorsCount = r.whole(a, "doorsCount", path, s.area.doorsCount, 0);
  s.area.wallLength = r.whole(a, "roomWallLength", path, s.area.wallLength, 6);
  // The one setting with no fallback passed in, unlike the others, which keep the defaults of
  // MazeAreaSettings.
  s.area.seed = r.whole(a, "randomSeed", path, std::nullopt, 0);
  // Bounds the work as well as the size: passageDistances scans the whole map for each passage it
  // follows.
  if (r.ok() && s.area.roomsCount > 400) r.fail(path + ".roomsCountToGenerate", "must be 400 or fewer");
  return s;
}

void checkMaze(const nlohmann::json& a, const std::string& path, FieldReader& r) {
  // Called for its checks alone; the settings are dropped and buildMaze reads them again.
  readSettings(a, path, r);
  if (!r.ok()) return;
  // "place" is optional; without it there is nothing more to check, and arrangeMaze leaves the
  // entries where they are.
  const nlohmann::json* place = r.object(a, "place", path, false);
  if (!place) return;
  for (auto it = place->begin(); it != place->end() && r.ok(); ++it) {
    bool known = false;
    for (const char* k : kPlaceable) known = known || it.key() == k;
    if (!known) {
      r.fail(path + ".place." + it.key(),
             "names nothing a maze places (zombies, areas, spawners, computers, bombs, mines, FinalZombie, "
             "pickups)");
      break;
    }
    checkRule(it.value(), path + ".place." + it.key(), r);
  }
}

void buildMaze(World& w, Object& env, const MissionContent& m, const nlohmann::json& a) {
  FieldReader r;
  // The reader's verdict is not examined here, so the area must already have passed checkMaze.
  const MazeSettings s = readSettings(a, "area", r);
  // arrangeMaze looks for this child of env by name, so the two strings have to stay the same.
  Object& holder = w.createObject("Maze", &env);
  auto& gen = holder.addComponent<MGMazeGenerator>();
  const MazeTemplates t = makeMazeTemplates(w, s.area.templates, s.area.wallLength);
  gen.generateOnRuntime = false;
  gen.container = holder.ref();
  gen.startRoom = t.start;
  gen.finishRoom = t.finish;
  gen.rooms = t.rooms;
  gen.doors = t.doors;
  gen.roomWallLength = s.area.wallLength;
  gen.roomsCountToGenerate = s.area.roomsCount;
  gen.minDistanceToFinish = s.area.minDistanceToFinish;
  gen.doorsCount = s.area.doorsCount;
  gen.randomSeed = s.area.seed;
  gen.Generate();
  (void)m;
}

// Moves each entry of a list into the rooms its rule picks: entry i goes to the i-th room of the
// picked rooms in a seeded shuffle (round again when there are more entries than rooms), its own
// `at` kept as an offset from the room's middle.
template <class Item, class AtOf>
void placeAll(std::vector<Item*>& items, const std::vector<MGMazeRoom*>& rooms, int len, std::uint64_t seed,
              AtOf atOf) {
  // No rooms means no rule was given for this kind, and its positions stay as written, as plain
  // world coordinates.
  if (rooms.empty()) return;
  std::vector<MGMazeRoom*> order = rooms;
  gw::Random random(seed);
  // A Fisher-Yates shuffle: slot i - 1 swaps with one of the slots 0 to i - 1, which relies on
  // range() leaving out its upper end. The caller's list is copied first and keeps its order.
  for (std::size_t i = order.size(); i > 1; --i)
    std::swap(order[i - 1], order[std::size_t(random.range(0, int(i)))]);
  for (std::size_t i = 0; i < items.size(); ++i) {
    glm::vec3& at = atOf(*items[i]);
    // Added to the entry's own offset, so running this twice on the same mission would shift
    // everything twice. With 3 rooms and 5 entries, entries 3 and 4 share the rooms of entries 0
    // and 1.
    at += roomCentre(*order[i % order.size()], len);
  }
}

// Rewrites the positions in the mission content, not objects in the world, so it is of use only
// before those entries are spawned. Does nothing without a generated maze or a "place" object.
void arrangeMaze(World&, Object& env, MissionContent& m, const nlohmann::json& a) {
  Object* holder = env.findChild("Maze");
  const MGMazeGenerator* gen = holder ? holder->getComponent<MGMazeGenerator>() : nullptr;
  const nlohmann::json* place = a.contains("place") && a["place"].is_object() ? &a["place"] : nullptr;
  if (!gen || gen->map.empty() || !place) return;
  const int len = gen->roomWallLength;
  // Going through 32 bits keeps a negative seed from filling the upper half. The multiplier leaves
  // wide gaps between neighbouring seeds, so the few steps added below never reach the next seed's
  // values.
  std::uint64_t salt = std::uint64_t(std::uint32_t(gen->randomSeed)) * 1000003ull;
  auto rule = [&](const char* key) -> std::vector<MGMazeRoom*> {
    // Advances even when the key is absent, so deleting one rule leaves the shuffles of the other
    // kinds unchanged. The order of the blocks below is therefore part of the result: swapping two
    // of them rearranges existing missions.
    ++salt;
    if (!place->contains(key)) return {};
    return roomsForRule(*gen, (*place)[key]);
  };
  auto zombieAt = [](ZombieSpec& z) -> glm::vec3& { return z.at; };
  auto spotAt = [](ObjectiveSpot& o) -> glm::vec3& { return o.at; };
  {
    // Pointers let placeAll change the mission's own entries; they stay valid because no list
    // grows while they are held.
    std::vector<ZombieSpec*> z;
    for (ZombieSpec& s : m.zombies) z.push_back(&s);
    placeAll(z, rule("zombies"), len, salt, zombieAt);
  }
  {
    // The areas are joined into one list, so their zombies share a single shuffle and an area is
    // not kept together in one room.
    std::vector<ZombieSpec*> z;
    for (auto& area : m.areas)
      for (ZombieSpec& s : area) z.push_back(&s);
    placeAll(z, rule("areas"), len, salt, zombieAt);
  }
  {
    std::vector<SpawnerSpec*> sp;
    for (SpawnerSpec& s : m.spawners) sp.push_back(&s);
    placeAll(sp, rule("spawners"), len, salt, [](SpawnerSpec& s) -> glm::vec3& { return s.at; });
  }
  for (auto [key, list] :
       {std::pair{"computers", &m.computers}, std::pair{"bombs", &m.bombs}, std::pair{"mines", &m.mines}}) {
    std::vector<ObjectiveSpot*> o;
    for (ObjectiveSpot& s : *list) o.push_back(&s);
    placeAll(o, rule(key), len, salt, spotAt);
  }
  // Without a final zombie the rule is not asked for and the salt does not advance, so adding one
  // to a mission also changes where its pickups go.
  if (m.finalZombie) {
    std::vector<ZombieSpec*> z{&*m.finalZombie};
    placeAll(z, rule("FinalZombie"), len, salt, zombieAt);
  }
  {
    std::vector<PickupSpec*> p;
    for (PickupSpec& s : m.pickups) p.push_back(&s);
    placeAll(p, rule("pickups"), len, salt, [](PickupSpec& s) -> glm::vec3& { return s.at; });
  }
}

}  // namespace

// Breadth-first walk from the map's first room, giving steps per room in the map's own order.
// Rooms that cannot be reached keep -1; an empty map gives an empty list.
std::vector<int> passageDistances(const MGMazeGenerator& gen) {
  std::vector<int> dist(gen.map.size(), -1);
  if (gen.map.empty()) return dist;
  std::vector<std::size_t> todo{0};
  dist[0] = 0;
  // The list serves as the queue and grows during the walk, hence the index instead of iterators,
  // which push_back could invalidate.
  for (std::size_t k = 0; k < todo.size(); ++k) {
    const MGMazeRoom* r = gen.map[todo[k]].get();
    if (!r) continue;
    for (int d = 0; d < 4; ++d) {
      if (!r->HasDirection(d)) continue;
      const MGMazeRoom* n =
          gen.getRoomAt(r->genPosX + maze::kStepX[std::size_t(d)], r->genPosY + maze::kStepY[std::size_t(d)]);
      // A passage counts only when both rooms open towards each other; a doorway facing a
      // neighbour's closed wall is no way through.
      if (!n || !n->HasDirection(maze::opposite(d))) continue;
      for (std::size_t i = 0; i < gen.map.size(); ++i)
        if (gen.map[i].get() == n && dist[i] < 0) {
          // The first visit is along a shortest route, and the test for a negative distance keeps
          // later, longer ones from overwriting it.
          dist[i] = dist[todo[k]] + 1;
          todo.push_back(i);
        }
    }
  }
  return dist;
}

// Turns a rule into rooms, in map order. The map must not be empty when the rule is "start", which
// arrangeMaze makes sure of before asking.
std::vector<MGMazeRoom*> roomsForRule(const MGMazeGenerator& gen, const nlohmann::json& rule) {
  const std::vector<int> dist = passageDistances(gen);
  const int farthest = dist.empty() ? 0 : *std::max_element(dist.begin(), dist.end());
  std::vector<MGMazeRoom*> out;
  // Both ends are included. As from is never negative in a checked rule, rooms marked -1 as
  // unreachable are left out.
  auto pick = [&](int from, int to) {
    for (std::size_t i = 0; i < gen.map.size(); ++i)
      if (dist[i] >= from && dist[i] <= to) out.push_back(gen.map[i].get());
  };
  // "farthest" may give several rooms at the same greatest distance. "finish" falls back to the
  // same choice when no finish room is found.
  if (rule.is_string()) {
    const std::string s = rule.get<std::string>();
    if (s == "start")
      out.push_back(gen.map.front().get());
    else if (s == "finish" && finishRoomOf(gen))
      out.push_back(finishRoomOf(gen));
    else
      pick(farthest, farthest);
    return out;
  }
  const int from = rule.value("from", 0), to = rule.value("to", 1000000);
  pick(from, to);
  // If the farthest room is 4 steps away, a range of 6 to 9 matches nothing and the rooms at 4 are
  // used instead.
  if (out.empty()) pick(farthest, farthest);  // a small maze: as far out as it goes
  return out;
}

// The hooks depend on each other in this order: build trusts what check accepted, and arrange
// reads the map that build generated.
ContentKind mazeAreaKind() {
  ContentKind k;
  k.check = checkMaze;
  k.build = buildMaze;
  k.arrange = arrangeMaze;
  return k;
}

}  // namespace content
