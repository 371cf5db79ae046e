/*
 * Turns one mission's content description into scene objects: the area with its terrain,
 * collision, parts and lights, and then the cast. Build does the work. Its environment() makes the
 * area and sends each part spec through part() to the builder for its kind, while ground heights,
 * drawn terrain and colliding terrain share one mesh description so that they agree. Sky, fog and
 * moon values are stored in an AreaLook component, which writes them to the renderer when it is
 * enabled. Mission templates load the content, check its number, build the area and only then the
 * cast, because a grown area may have to place that cast.
 */
#include "content/mission_build.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "content/mission_cast.h"
#include "content/zombies.h"
#include "engine/core/log.h"
#include "engine/physics/components.h"
#include "engine/render/scene_components.h"
#include "engine/render/scene_renderer.h"
#include "game/enemies/AI.h"
#include "kit/character_damage.h"
#include "kit/npc_spawner.h"
#include "kit/waypoint_group.h"

namespace content {

using gw::Object;
using gw::World;
using gw::render::LightComponent;
using gw::render::MeshDesc;
using gw::render::MeshRenderer;

namespace {

constexpr float kDeg = 57.29578f;

// The drawn mesh, the collider and groundHeight() take their terrain from here. If one of them
// used other arguments, objects would float above or sink into the ground.
MeshDesc groundDesc(const GroundSpec& g) {
  return MeshDesc::terrain(g.size.x, g.size.y, g.cells, g.flat, g.relief, g.mud, g.grass);
}

// A stable pseudo-random 0..1 per index, so an area is the same every run.
float jitter(int i, int salt) {
  // The unsigned products wrap by definition, so the result is repeatable. `salt` gives each use
  // its own series for the same index. Sixteen middle bits are kept, so both 0 and 1 can occur:
  // index 0 with salt 3 gives 121509 >> 8 = 474, about 0.007.
  const unsigned h = unsigned(i) * 2654435761u ^ unsigned(salt) * 40503u;
  return float((h >> 8) & 0xffff) / 65535.0f;
}

// Scales the colour only; alpha passes through, so a darker shade keeps its opacity.
glm::vec4 darker(glm::vec4 c, float f) { return {c.x * f, c.y * f, c.z * f, c.w}; }

// Holds references to the world and the content, so a Build must not outlive either. The methods
// are const because they change the world, not the Build. Only environment() reads `root`, which
// is null when an area is built on its own.
struct Build {
  World& w;
  const MissionContent& m;
  Object* root = nullptr;

  // The incoming y is a height above the ground, not an absolute one. The ground is sampled at the
  // local x and z, so the parent has to sit unturned and unscaled at the area's origin for the
  // height to match the terrain below.
  glm::vec3 onGround(glm::vec3 p) const { return {p.x, p.y + groundHeight(m, p.x, p.z), p.z}; }

  // Callers' objects have their origin at the foot, so they pass a centre half the height up to
  // make the box stand on the ground.
  void solid(Object& o, glm::vec3 center, glm::vec3 size) const {
    auto& box = o.addComponent<gw::physics::BoxCollider>();
    box.center = center;
    box.size = size;
  }

  // Yaw is in degrees. The scale sits on the part's top object, so child offsets and sizes are
  // written unscaled. Kinds that pass no scale, such as gate, building and container, come out at
  // scale 1 whatever their spec says.
  Object& placed(Object& parent, const std::string& name, glm::vec3 at, float yaw, float scale = 1.0f) const {
    Object& o = w.createObject(name, &parent);
    o.transform().localPosition = onGround(at);
    o.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
    o.transform().localScale = glm::vec3(scale);
    return o;
  }

  // `localAt` is used as given and the spec's own `at` is ignored, so a lamp can pass an offset
  // from its post while area lights pass a point already raised to the ground.
  void light(Object& parent, const LightSpec& l, glm::vec3 localAt, const std::string& name) const {
    Object& o = w.createObject(name, &parent);
    o.transform().localPosition = localAt;
    auto& c = o.addComponent<LightComponent>();
    c.color = l.color;
    c.intensity = l.intensity;
    c.range = l.range;
  }

  // Splits the line from `at` to `to` into equal panels that fill it exactly. The count is the
  // nearest whole number, at least one, and the panels stretch to fit: a run of 10 with length 3
  // gives 3 panels of 3.33. `p.length` must be above zero because it divides. Only x and z of `to`
  // matter.
  void wallRun(Object& parent, const PartSpec& p) const {
    Object& run = w.createObject(p.name, &parent);
    const glm::vec3 d = p.to - p.at;
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    const int n = std::max(1, int(std::lround(len / p.length)));
    const float seg = len / float(n);
    // atan2 gives the heading measured from +z, but a panel's length lies along its own x, hence
    // the 90 degrees taken off. A run towards +x gets yaw 0, one towards +z gets -90.
    const float yaw = std::atan2(d.x, d.z) * kDeg - 90.0f;
    const MeshDesc brick = MeshDesc::wall(seg, p.height, p.thickness, p.color);
    for (int k = 0; k < n; ++k) {
      bool skipped = false;
      // `skip` counts panels from 0 while object names count from 1, so skipping 0 leaves out
      // "<name> 1". The remaining panels keep their numbers and places.
      for (int s : p.skip) skipped = skipped || s == k;
      if (skipped) continue;
      // The middle of panel k as a share of the run: with 3 panels, 1/6, 1/2 and 5/6. Each panel
      // takes the ground height at its own middle, so the run follows the slope in steps.
      const float t = (float(k) + 0.5f) / float(n);
      Object& o = w.createObject(p.name + " " + std::to_string(k + 1), &run);
      o.transform().localPosition = onGround({p.at.x + d.x * t, p.at.y, p.at.z + d.z * t});
      o.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
      o.addComponent<MeshRenderer>(brick);
      if (p.solid) solid(o, {0.0f, p.height * 0.5f, 0.0f}, {seg, p.height, p.thickness});
    }
  }

  void gate(Object& parent, const PartSpec& p) const {
    Object& gate = placed(parent, p.name, p.at, p.yaw);
    const MeshDesc bar = MeshDesc::cylinder(0.045f, p.height - 0.1f, p.color);
    const MeshDesc rail = MeshDesc::box({p.length - 0.8f, 0.12f, 0.1f}, p.color2);
    // Bars stand 0.3 apart and the count rounds down, with at least two: a length of 4 gives 3.1 /
    // 0.3, so 10 bars.
    const int bars = std::max(2, int((p.length - 0.9f) / 0.3f));
    for (int i = 0; i < bars; ++i) {
      Object& b = w.createObject("Gate Bar", &gate);
      // A bar is 0.1 shorter than the gate, and its centre is lowered by half of that, so its foot
      // stays at the gate's base.
      b.transform().localPosition = {-(p.length - 0.9f) * 0.5f + 0.3f * float(i), p.height * 0.5f - 0.05f,
                                     0.0f};
      b.addComponent<MeshRenderer>(bar);
    }
    for (float y : {0.35f, p.height - 0.4f}) {
      Object& r = w.createObject("Gate Rail", &gate);
      r.transform().localPosition = {0.0f, y, 0.0f};
      r.addComponent<MeshRenderer>(rail);
    }
    // One box covers the whole gate, so nothing slips between the bars.
    if (p.solid) solid(gate, {0.0f, p.height * 0.5f, 0.0f}, {p.length, p.height, 0.3f});
  }

  void sandbags(Object& parent, const PartSpec& p) const {
    Object& o = placed(parent, p.name, p.at, p.yaw);
    const MeshDesc bag = MeshDesc::capsule(0.2f, 0.75f, p.color);
    const float width = 0.7f * float(p.count);
    // Three rows: the middle one is shifted by half a bag, the top one is a bag short. With a
    // count of 4 the bottom row runs from x = -1.05 to 1.05 and the middle from -0.7 to 1.4. Rows
    // rise by 0.36 while a bag is 0.4 thick, so they press into each other.
    for (int row = 0; row < 3; ++row) {
      const int n = p.count - (row == 2 ? 1 : 0);
      for (int i = 0; i < n; ++i) {
        Object& b = w.createObject("Bag", &o);
        const float x = -width * 0.5f + 0.35f + 0.7f * float(i) + float(row % 2) * 0.35f;
        b.transform().localPosition = {x, 0.2f + 0.36f * float(row), 0.0f};
        // The 90 degrees about z lays the upright capsule on its side along the row; the jitter
        // turns each bag by up to 3.5 degrees either way.
        b.transform().setLocalEulerAngles({0.0f, 7.0f * (jitter(i + 7 * row, p.seed) - 0.5f), 90.0f});
        b.addComponent<MeshRenderer>(bag);
      }
    }
    if (p.solid) solid(o, {0.0f, 0.55f, 0.0f}, {width, 1.1f, 0.45f});
  }

  void treeRing(Object& parent, const PartSpec& p) const {
    Object& trees = w.createObject(p.name, &parent);
    const MeshDesc pine = MeshDesc::tree(p.height, p.color, p.color2);
    const MeshDesc dark = MeshDesc::tree(p.height * 1.2f, darker(p.color, 0.82f), darker(p.color2, 0.8f));
    for (int i = 0; i < p.count; ++i) {
      // Each tree has its own slot of the circle and moves by at most 0.6 of it, so neighbours
      // cannot coincide. With 12 trees a slot is 30 degrees and the shift at most 18, which leaves
      // at least 12 between them.
      const float a = 6.2831853f * (float(i) + 0.6f * jitter(i, 3 + p.seed)) / float(p.count);
      const float d = p.ring.x + (p.ring.y - p.ring.x) * jitter(i, 9 + p.seed);
      // Sunk by 0.2 so that the foot of a trunk does not hang free on a slope. Trees get no
      // collider, whatever `solid` says.
      const glm::vec3 at{p.at.x + std::sin(a) * d, -0.2f, p.at.z - std::cos(a) * d};
      Object& t = placed(trees, "Tree " + std::to_string(i + 1), at, jitter(i, 4 + p.seed) * 360.0f,
                         0.8f + 0.5f * jitter(i, 5 + p.seed));
      t.addComponent<MeshRenderer>(i % 3 == 0 ? dark : pine);
    }
  }

  // The origin is the middle of the foot and the front faces +z. Trim is made slightly larger than
  // the walls so that no two faces share a plane and flicker. The door's face stands 0.07 out,
  // just past the plinth's 0.06, so it stays visible.
  void building(Object& parent, const PartSpec& p) const {
    Object& b = placed(parent, p.name, p.at, p.yaw);
    const glm::vec3 s = p.size;
    Object& body = w.createObject("Walls", &b);
    body.transform().localPosition = {0.0f, s.y * 0.5f, 0.0f};
    body.addComponent<MeshRenderer>(MeshDesc::box(s, p.color));
    Object& roof = w.createObject("Roof", &b);
    roof.transform().localPosition = {0.0f, s.y + 0.15f, 0.0f};
    roof.addComponent<MeshRenderer>(MeshDesc::box({s.x + 0.5f, 0.3f, s.z + 0.5f}, p.color2));
    Object& door = w.createObject("Door", &b);
    door.transform().localPosition = {0.0f, 1.1f, s.z * 0.5f + 0.03f};
    door.addComponent<MeshRenderer>(MeshDesc::box({1.2f, 2.2f, 0.08f}, darker(p.color, 0.45f)));
    piece(b, "Plinth", {0.0f, 0.3f, 0.0f}, {s.x + 0.12f, 0.6f, s.z + 0.12f}, darker(p.color, 0.6f));
    piece(b, "Cornice", {0.0f, s.y - 0.15f, 0.0f}, {s.x + 0.24f, 0.3f, s.z + 0.24f}, darker(p.color, 0.7f));
    // Windows on every face, a row a floor: a warm glow in some reads as "someone was here",
    // the rest are dark glass.
    gw::render::Material glow;
    glow.unlit = true;
    glow.baseColor = {0.95f, 0.78f, 0.42f, 1.0f};
    glow.emissive = {0.6f, 0.45f, 0.2f};
    // A floor is 3 high and the count rounds down, with at least one: a height of 7 gives 6.2 / 3,
    // so 2 floors.
    const int floors = std::max(1, int((s.y - 0.8f) / 3.0f));
    int n = 0;
    for (int face = 0; face < 4; ++face) {
      const bool front = face == 0, back = face == 1;
      const float width = front || back ? s.x : s.z;
      // Half the depth across this face plus half a window's thickness, so the pane's back lies on
      // the wall.
      const float out = (front || back ? s.z : s.x) * 0.5f + 0.03f;
      const int across = std::max(1, int(width / 3.0f));
      for (int f = 0; f < floors; ++f)
        for (int i = 0; i < across; ++i) {
          const float u = -width * 0.5f + width * (float(i) + 0.5f) / float(across);
          // The door reaches 0.6 to each side and a window 0.45, so a ground-floor window nearer
          // the middle than 1 is left out. A front 9 wide has windows at -3, 0 and 3 and loses the
          // middle one.
          if (front && f == 0 && std::abs(u) < 1.0f) continue;  // the doorway
          // The cap matters only for buildings lower than 3, where the single forced floor would
          // put its windows too near the roof.
          const float y = std::min(s.y - 0.8f, 2.2f + 3.0f * float(f));
          const glm::vec3 at = front  ? glm::vec3(u, y, out)
                               : back ? glm::vec3(u, y, -out)
                                      : glm::vec3(face == 2 ? out : -out, y, u);
          const glm::vec3 size = front || back ? glm::vec3(0.9f, 0.7f, 0.06f) : glm::vec3(0.06f, 0.7f, 0.9f);
          Object& win = w.createObject("Window", &b);
          win.transform().localPosition = at;
          // `n` runs on across all faces, so each window draws its own value and about three in
          // ten are lit. Changing the loop order or the number of windows changes which ones glow
          // for a given seed.
          if (jitter(n++, p.seed) < 0.3f)
            win.addComponent<MeshRenderer>(MeshDesc::box(size), glow);
          else
            win.addComponent<MeshRenderer>(MeshDesc::box(size, {0.06f, 0.07f, 0.09f, 1.0f}));
        }
    }
    if (p.solid) solid(b, {0.0f, s.y * 0.5f, 0.0f}, s);
  }

  void container(Object& parent, const PartSpec& p) const {
    Object& c = placed(parent, p.name, p.at, p.yaw);
    // A size of exactly 1, 1, 1 counts as "not given" and is replaced by the default. The bus and
    // the stall use the same rule, so a true unit size cannot be asked for that way.
    const glm::vec3 s = p.size == glm::vec3(1.0f) ? glm::vec3(2.44f, 2.6f, 6.1f) : p.size;
    Object& box = w.createObject("Box", &c);
    box.transform().localPosition = {0.0f, s.y * 0.5f, 0.0f};
    box.addComponent<MeshRenderer>(MeshDesc::box(s, p.color));
    for (float z : {-s.z * 0.5f + 0.1f, s.z * 0.5f - 0.1f}) {
      Object& rib = w.createObject("Frame", &c);
      rib.transform().localPosition = {0.0f, s.y * 0.5f, z};
      // The frame is 0.08 larger than the box, so it stands 0.04 proud on each side.
      rib.addComponent<MeshRenderer>(MeshDesc::box({s.x + 0.08f, s.y + 0.08f, 0.16f}, darker(p.color, 0.6f)));
    }
    if (p.solid) solid(c, {0.0f, s.y * 0.5f, 0.0f}, s);
  }

  // One box of a composed part, its middle at `at` in the part's space.
  Object& piece(Object& parent, const char* name, glm::vec3 at, glm::vec3 size, glm::vec4 color,
                glm::vec3 euler = glm::vec3(0.0f)) const {
    Object& o = w.createObject(name, &parent);
    o.transform().localPosition = at;
    if (euler != glm::vec3(0.0f)) o.transform().setLocalEulerAngles(euler);
    o.addComponent<MeshRenderer>(MeshDesc::box(size, color));
    // Returned so that further pieces can hang from this one and follow its tilt.
    return o;
  }

  Object& wheel(Object& parent, glm::vec3 at, float radius, float width) const {
    Object& o = w.createObject("Wheel", &parent);
    o.transform().localPosition = at;
    // A cylinder stands along y; this turn lays it along x, the line of the axle.
    o.transform().setLocalEulerAngles({0.0f, 0.0f, 90.0f});
    o.addComponent<MeshRenderer>(MeshDesc::cylinder(radius, width, {0.07f, 0.07f, 0.08f, 1.0f}));
    return o;
  }

  // A single-deck bus, its front on +z: the body on its wheels, a band of dark windows along both
  // sides, a windscreen, a livery stripe (`color2`), bumpers and a destination board still lit.
  void bus(Object& parent, const PartSpec& p) const {
    Object& b = placed(parent, p.name, p.at, p.yaw, p.scale);
    const glm::vec3 s = p.size == glm::vec3(1.0f) ? glm::vec3(2.5f, 3.0f, 10.5f) : p.size;
    const float clear = 0.45f;  // under the body
    const float bodyH = s.y - clear;
    // The body starts at the clearance and ends at full height: for a height of 3 it is 2.55 tall
    // with its centre at 1.725.
    piece(b, "Body", {0.0f, clear + bodyH * 0.5f, 0.0f}, {s.x, bodyH, s.z}, p.color);
    piece(b, "Roof", {0.0f, s.y + 0.05f, 0.0f}, {s.x - 0.12f, 0.1f, s.z - 0.3f}, darker(p.color, 0.8f));
    const glm::vec4 glass{0.05f, 0.07f, 0.09f, 1.0f};
    // One box through the whole body, 0.02 wider on each side, shows as a band of glass on both
    // flanks.
    piece(b, "Windows", {0.0f, s.y - 0.85f, -0.4f}, {s.x + 0.04f, 0.95f, s.z - 2.4f}, glass);
    piece(b, "Windscreen", {0.0f, s.y - 1.0f, s.z * 0.5f + 0.02f}, {s.x - 0.3f, 1.3f, 0.06f}, glass);
    piece(b, "Stripe", {0.0f, clear + 0.75f, 0.0f}, {s.x + 0.03f, 0.28f, s.z + 0.02f}, p.color2);
    const glm::vec4 black{0.08f, 0.08f, 0.09f, 1.0f};
    for (float z : {s.z * 0.5f + 0.08f, -s.z * 0.5f - 0.08f})
      piece(b, "Bumper", {0.0f, clear + 0.2f, z}, {s.x, 0.3f, 0.16f}, black);
    gw::render::Material board;
    board.unlit = true;
    board.baseColor = {0.95f, 0.62f, 0.18f, 1.0f};
    board.emissive = {0.7f, 0.4f, 0.08f};
    Object& sign = w.createObject("Destination", &b);
    // The board's lower edge is at s.y - 0.35, exactly where the windscreen ends, so the two meet
    // without overlapping.
    sign.transform().localPosition = {0.0f, s.y - 0.22f, s.z * 0.5f + 0.04f};
    sign.addComponent<MeshRenderer>(MeshDesc::box({s.x - 0.7f, 0.26f, 0.04f}), board);
    for (float x : {-s.x * 0.5f + 0.12f, s.x * 0.5f - 0.12f})
      for (float z : {s.z * 0.5f - 2.0f, -s.z * 0.5f + 2.2f}) wheel(b, {x, 0.5f, z}, 0.5f, 0.34f);
    // The collider reaches the ground, closing the gap under the body.
    if (p.solid) solid(b, {0.0f, s.y * 0.5f, 0.0f}, s);
  }

  // A churchyard stone, one of three shapes by `seed`: a round-topped headstone, a cross, or a
  // chest tomb with a low headstone; each on a plinth, leaning a little as old stones do.
  void gravestone(Object& parent, const PartSpec& p) const {
    // Yaw varies by up to 7 degrees and the lean below by up to 5, both fixed by the seed: seed 0
    // gives about -6.9 and -4.9. The colliders hang on the upright parent and do not lean.
    Object& g = placed(parent, p.name, p.at, p.yaw + (jitter(p.seed, 3) - 0.5f) * 14.0f, p.scale);
    const glm::vec4 stone = p.color;
    const glm::vec4 dark = darker(stone, 0.75f);
    const float lean = (jitter(p.seed, 5) - 0.5f) * 10.0f;
    switch (p.seed % 3) {
      case 0: {
        piece(g, "Plinth", {0.0f, 0.05f, 0.0f}, {0.8f, 0.1f, 0.36f}, dark);
        Object& slab = piece(g, "Slab", {0.0f, 0.45f, 0.0f}, {0.62f, 0.7f, 0.14f}, stone, {lean, 0.0f, 0.0f});
        // A disc of half the slab's width, centred on its upper edge and turned to face front,
        // rounds off the top. It is a child of the slab so that both lean together.
        Object& top = w.createObject("Top", &slab);
        top.transform().localPosition = {0.0f, 0.35f, 0.0f};
        top.transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
        top.addComponent<MeshRenderer>(MeshDesc::cylinder(0.31f, 0.14f, stone));
        if (p.solid) solid(g, {0.0f, 0.5f, 0.0f}, {0.8f, 1.0f, 0.36f});
        break;
      }
      case 1: {
        piece(g, "Plinth", {0.0f, 0.1f, 0.0f}, {0.6f, 0.2f, 0.6f}, dark);
        Object& post =
            piece(g, "Post", {0.0f, 0.8f, 0.0f}, {0.15f, 1.2f, 0.15f}, stone, {lean, 0.0f, lean * 0.5f});
        // Placed in the post's space, 0.22 above its middle, so the cross leans as one piece.
        piece(post, "Arm", {0.0f, 0.22f, 0.0f}, {0.6f, 0.14f, 0.14f}, stone);
        if (p.solid) solid(g, {0.0f, 0.7f, 0.0f}, {0.6f, 1.4f, 0.6f});
        break;
      }
      default: {
        piece(g, "Tomb", {0.0f, 0.3f, 0.0f}, {0.9f, 0.6f, 1.9f}, stone);
        piece(g, "Lid", {0.0f, 0.64f, 0.0f}, {1.0f, 0.08f, 2.0f}, dark);
        piece(g, "Headstone", {0.0f, 0.95f, -0.88f}, {0.7f, 0.55f, 0.12f}, stone, {lean, 0.0f, 0.0f});
        if (p.solid) solid(g, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 2.0f});
        break;
      }
    }
  }

  // A market stall facing +z: a counter with goods, four poles and a striped awning (`color`
  // and `color2`) sloping down to the front, with a fringe.
  void stall(Object& parent, const PartSpec& p) const {
    Object& st = placed(parent, p.name, p.at, p.yaw, p.scale);
    const glm::vec3 s = p.size == glm::vec3(1.0f) ? glm::vec3(2.8f, 2.4f, 1.8f) : p.size;
    const glm::vec4 wood{0.33f, 0.23f, 0.14f, 1.0f};
    piece(st, "Counter", {0.0f, 0.45f, s.z * 0.5f - 0.45f}, {s.x, 0.9f, 0.8f}, wood);
    piece(st, "Back", {0.0f, 0.6f, -s.z * 0.5f + 0.1f}, {s.x, 1.2f, 0.1f}, darker(wood, 0.8f));
    for (float x : {-s.x * 0.5f + 0.06f, s.x * 0.5f - 0.06f})
      for (float z : {-s.z * 0.5f + 0.06f, s.z * 0.5f - 0.06f}) {
        // The front poles are 0.25 shorter, to match the drop of the awning.
        const float h = z > 0.0f ? s.y - 0.25f : s.y;
        Object& pole = w.createObject("Pole", &st);
        pole.transform().localPosition = {x, h * 0.5f, z};
        pole.addComponent<MeshRenderer>(MeshDesc::cylinder(0.04f, h, darker(wood, 0.7f)));
      }
    const int stripes = 5;
    // The pitch that loses 0.25 over the stall's depth, about 7.9 degrees at the default 1.8. A
    // positive turn about x lowers the +z side, the front.
    const float slope = glm::degrees(std::atan2(0.25f, s.z));
    for (int i = 0; i < stripes; ++i) {
      const float x = -s.x * 0.5f + s.x * (float(i) + 0.5f) / float(stripes);
      // Each stripe is 0.01 wider than its share, so no gap shows between neighbours. An odd
      // number of stripes puts `color` at both ends.
      piece(st, "Awning", {x, s.y - 0.1f, 0.0f}, {s.x / float(stripes) + 0.01f, 0.05f, s.z + 0.5f},
            i % 2 ? p.color2 : p.color, {slope, 0.0f, 0.0f});
      piece(st, "Fringe", {x, s.y - 0.45f, s.z * 0.5f + 0.25f}, {s.x / float(stripes) + 0.01f, 0.22f, 0.03f},
            i % 2 ? p.color2 : p.color);
    }
    constexpr glm::vec4 kGoods[] = {{0.62f, 0.16f, 0.10f, 1},
                                    {0.72f, 0.55f, 0.12f, 1},
                                    {0.28f, 0.45f, 0.16f, 1},
                                    {0.55f, 0.35f, 0.20f, 1}};
    for (int i = 0; i < 3; ++i) {
      const float x = -s.x * 0.3f + s.x * 0.3f * float(i);
      // The goods rest on the counter's top at 0.9. Three consecutive entries of four give three
      // different colours: seed 2 picks 2, 3 and 0. The seed has to be zero or more for the index
      // to stay in range.
      piece(st, "Goods", {x, 1.0f, s.z * 0.5f - 0.45f}, {s.x * 0.22f, 0.2f, 0.5f}, kGoods[(p.seed + i) % 4]);
    }
    // Only as high as the counter and back board; the awning and the tops of the poles do not
    // collide.
    if (p.solid) solid(st, {0.0f, 0.6f, 0.0f}, {s.x, 1.2f, s.z});
  }

  void fire(Object& parent, const PartSpec& p) const {
    Object& fire = w.createObject(p.name, &parent);
    // `at` places the light; the flame hangs 0.35 below it. With y = 0.5 the light is 0.5 above
    // the ground and the flame's centre 0.15. `scale` sizes the flame only, not the light's range.
    fire.transform().localPosition = onGround(p.at);
    LightSpec l = p.light.value_or(LightSpec{});
    if (!p.light) {
      l.color = {1.0f, 0.42f, 0.15f};
      l.intensity = 2.2f;
      l.range = 8.0f;
    }
    auto& c = fire.addComponent<LightComponent>();
    c.color = l.color;
    c.intensity = l.intensity;
    c.range = l.range;
    gw::render::Material glow;
    glow.unlit = true;
    glow.baseColor = {1.0f, 0.5f, 0.16f, 1.0f};
    glow.emissive = {1.0f, 0.45f, 0.1f};
    Object& flame = w.createObject("Flame", &fire);
    flame.transform().localPosition = {0.0f, -0.35f, 0.0f};
    flame.addComponent<MeshRenderer>(MeshDesc::sphere(0.28f * p.scale, glm::vec4(1.0f)), glow);
  }

  // Chooses the builder by the kind's exact text. A kind that matches nothing adds no object and
  // reports nothing.
  void part(Object& parent, const PartSpec& p) const {
    const std::string& k = p.kind;
    if (k == "wallRun") return wallRun(parent, p);
    if (k == "gate") return gate(parent, p);
    if (k == "sandbags") return sandbags(parent, p);
    if (k == "treeRing") return treeRing(parent, p);
    if (k == "building") return building(parent, p);
    if (k == "container") return container(parent, p);
    if (k == "fire") return fire(parent, p);
    if (k == "bus") return bus(parent, p);
    if (k == "gravestone") return gravestone(parent, p);
    if (k == "stall") return stall(parent, p);
    if (k == "wall") {
      Object& o = placed(parent, p.name, p.at, p.yaw);
      o.addComponent<MeshRenderer>(MeshDesc::wall(p.length, p.height, p.thickness, p.color));
      if (p.solid) solid(o, {0.0f, p.height * 0.5f, 0.0f}, {p.length, p.height, p.thickness});
    } else if (k == "pillar" || k == "box") {
      // A box stands on its base: `at` is the middle of its foot.
      Object& o = placed(parent, p.name, p.at, p.yaw, p.scale);
      // A box mesh is centred on its origin, so it goes on a child raised by half its height,
      // leaving the part's own origin at the foot.
      Object& shape = w.createObject("Shape", &o);
      shape.transform().localPosition = {0.0f, p.size.y * 0.5f, 0.0f};
      shape.addComponent<MeshRenderer>(MeshDesc::box(p.size, p.color));
      if (p.solid) solid(o, {0.0f, p.size.y * 0.5f, 0.0f}, p.size);
    } else if (k == "crate") {
      Object& o = placed(parent, p.name, p.at, p.yaw, p.scale);
      o.addComponent<MeshRenderer>(MeshDesc::crate(p.length, p.color));
      if (p.solid) solid(o, {0.0f, p.length * 0.5f, 0.0f}, glm::vec3(p.length));
    } else if (k == "barrel") {
      Object& o = placed(parent, p.name, p.at, p.yaw, p.scale);
      o.addComponent<MeshRenderer>(MeshDesc::barrel(p.radius, p.height, p.color));
      if (p.solid) solid(o, {0.0f, p.height * 0.5f, 0.0f}, {2.0f * p.radius, p.height, 2.0f * p.radius});
    } else if (k == "car") {
      Object& o = placed(parent, p.name, p.at, p.yaw, p.scale);
      o.addComponent<MeshRenderer>(MeshDesc::vehicle(p.color));
      // Fixed measures, since the vehicle mesh takes nothing but a colour; a car changes size only
      // through `scale`.
      if (p.solid) solid(o, {0.0f, 0.78f, 0.0f}, {1.8f, 1.56f, 4.2f});
    } else if (k == "lampPost") {
      Object& o = placed(parent, p.name, p.at, p.yaw);
      o.addComponent<MeshRenderer>(MeshDesc::lampPost(p.height));
      if (p.solid) solid(o, {0.0f, p.height * 0.5f, 0.0f}, {0.3f, p.height, 0.3f});
      // The offset is in the post's space, so yaw swings the lamp round with its arm.
      light(o, p.light.value_or(LightSpec{}), {0.0f, p.height - 0.4f, 0.8f}, "Lamp Light");
    } else if (k == "tree") {
      Object& o = placed(parent, p.name, p.at, p.yaw, p.scale);
      o.addComponent<MeshRenderer>(MeshDesc::tree(p.height, p.color, p.color2));
    } else if (k == "water") {
      Object& o = placed(parent, p.name, p.at, p.yaw);
      gw::render::Material wet;
      wet.baseColor = p.color;
      // A faint glow of its own colour keeps the surface from turning black where no light falls.
      // Water has no collider, so feet meet the ground beneath.
      wet.emissive = glm::vec3(p.color) * 0.15f;
      o.addComponent<MeshRenderer>(MeshDesc::plane(p.size.x, p.size.z), wet);
    }
  }

  void ground(Object& env) const {
    const GroundSpec& g = m.ground;
    const MeshDesc desc = groundDesc(g);
    Object& ground = w.createObject("Terrain", &env);
    ground.addComponent<MeshRenderer>(desc);
    // The ground collides as the very triangles it is drawn with, so feet meet the bumps they
    // see; only the walkable square, so the navmesh baked from it stays small.
    gw::render::MeshData mesh;
    gw::render::buildMesh(desc, mesh);
    auto& floor = ground.addComponent<gw::physics::MeshCollider>();
    float edge = 0.0f;
    // Reads the vertices three at a time as separate triangles, so it depends on the terrain mesh
    // not sharing vertices between them.
    for (std::size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
      bool inside = true;
      for (std::size_t k = 0; k < 3; ++k) {
        const glm::vec3& p = mesh.vertices[i + k].position;
        // All three corners must lie within the limit; a triangle crossing it is dropped whole.
        // With vertices every 2 and a limit of 25, the floor ends at 24.
        inside = inside && std::abs(p.x) <= g.walkable && std::abs(p.z) <= g.walkable;
      }
      if (!inside) continue;
      for (std::size_t k = 0; k < 3; ++k) {
        // The index is taken before the vertex is added, so it names the slot that vertex is about
        // to fill. Swapping the two lines would shift every index by one.
        floor.indices.push_back(static_cast<std::uint32_t>(floor.vertices.size()));
        floor.vertices.push_back(mesh.vertices[i + k].position);
        // Records how far the kept triangles really reach, which can be less than `walkable`; the
        // walls are set by this value.
        edge = std::max(edge, std::max(std::abs(floor.vertices.back().x), std::abs(floor.vertices.back().z)));
      }
    }
    // Unseen walls round the colliding square: whatever gap a fence leaves, nobody walks (or is
    // pushed) off the edge of the ground and falls out of the world.
    const float wallHeight = g.relief + 8.0f;
    for (int side = 0; side < 4; ++side) {
      const bool alongX = side < 2;
      const float sign = side % 2 ? 1.0f : -1.0f;
      Object& wall = w.createObject("Edge", &ground);
      auto& box = wall.addComponent<gw::physics::BoxCollider>();
      // Half the wall's thickness beyond the edge puts its inner face exactly on it. For an edge
      // of 24 the centre is at 24.25 and the length 49, so the walls overlap at the corners.
      box.center = alongX ? glm::vec3(0.0f, wallHeight * 0.5f, sign * (edge + 0.25f))
                          : glm::vec3(sign * (edge + 0.25f), wallHeight * 0.5f, 0.0f);
      box.size = alongX ? glm::vec3(2.0f * edge + 1.0f, wallHeight, 0.5f)
                        : glm::vec3(0.5f, wallHeight, 2.0f * edge + 1.0f);
      // A body of its own keeps it out of the navigation bake: the mesh already ends at the edge.
      auto& body = wall.addComponent<gw::physics::RigidBody>();
      // Kinematic and without gravity, so the wall neither falls nor gives way when pushed.
      body.isKinematic = true;
      body.useGravity = false;
    }
  }

  // The name "Environment" matters: makeMissionTemplate() finds this object by it. Parts and
  // lights hang from unmoved objects, as onGround() needs.
  Object& environment() const {
    Object& env = w.createObject("Environment", root);
    // The values are only stored here; AreaLook::onEnable() passes them to the renderer.
    auto& look = env.addComponent<AreaLook>();
    const EnvironmentSpec& e = m.environment;
    look.look.ambient = e.ambient;
    look.look.fogColor = e.fogColor;
    look.look.fogDensity = e.fogDensity;
    look.look.skyTop = e.skyTop;
    look.look.skyHorizon = e.skyHorizon;
    look.look.moonColor = e.moonColor;
    look.look.moonIntensity = e.moonIntensity;
    look.look.starAmount = e.stars;
    if (m.areaKind == "open")
      ground(env);
    else if (const ContentKind* k = areaKind(m.areaKind); k && k->build)
      k->build(w, env, m, m.area);
    Object& parts = w.createObject("Parts", &env);
    for (const PartSpec& p : m.parts) part(parts, p);
    int n = 0;
    for (const LightSpec& l : m.lights) light(env, l, onGround(l.at), "Light " + std::to_string(++n));
    return env;
  }
};

}  // namespace

float groundHeight(const MissionContent& m, float x, float z) {
  // Every other kind of area counts as a flat floor at 0, so heights in its content are used
  // unchanged.
  if (m.areaKind != "open") return 0.0f;
  return gw::render::terrainHeight(groundDesc(m.ground), x, z);
}

Object& buildArea(World& w, const MissionContent& m) { return Build{w, m, nullptr}.environment(); }

// The content serves only to find the ground height under the part, so `parent` has to sit at the
// area's origin.
void buildPart(World& w, Object& parent, const MissionContent& m, const PartSpec& part) {
  Build{w, m, nullptr}.part(parent, part);
}

// AreaLook ---------------------------------------------------------------------------------------

void AreaLook::bind(gw::Binder<AreaLook>& b) { b.field("fogDensity", &AreaLook::fogDensityField); }

// Assigning the whole environment would also overwrite the vignette and the moon's direction,
// which the content does not set, so both are saved first and put back. Without a renderer service
// only the bound field is filled.
void AreaLook::onEnable() {
  if (auto* r = world().service<gw::render::SceneRenderer>()) {
    const float vignette = r->environment.vignette;
    const glm::vec3 moonDir = r->environment.moonDirection;
    r->environment = look;
    r->environment.vignette = vignette;
    r->environment.moonDirection = moonDir;
  }
  fogDensityField = look.fogDensity;
}

// The template -----------------------------------------------------------------------------------

gw::Template makeMissionTemplate(World& w, const MissionContent& m) {
  char name[32];
  std::snprintf(name, sizeof name, "Mission %02d", m.mission);
  // The lambda captures by reference, and missionTemplate() passes content that ends with its own
  // call, so the builder must run before makeTemplate() returns.
  return w.makeTemplate(name, [&](Object& root) {
    Build b{w, m, &root};
    b.environment();
    // An area that is grown rather than drawn (a maze) says where its cast goes.
    const ContentKind* kind = m.areaKind == "open" ? nullptr : areaKind(m.areaKind);
    // Has to follow environment(), which creates the object looked up here.
    Object* env = root.findChild("Environment");
    if (kind && kind->arrange && env) {
      // Works on a copy, because `m` is const: the area's kind fills in the places and the cast is
      // built from the result.
      MissionContent arranged = m;
      kind->arrange(w, *env, arranged, m.area);
      buildMissionCast(w, root, arranged);
    } else {
      buildMissionCast(w, root, m);
    }
  });
}

// Gives an empty template when the content does not load or carries the wrong number, so callers
// must check for one.
gw::Template missionTemplate(World& w, int n) {
  const auto m = loadMission(missionFile(n));
  if (!m) return {};
  // Catches a file copied from another mission without changing its number: asking for 4 and
  // reading 3 would otherwise yield a template named "Mission 03".
  if (m->mission != n) {
    gw::logLine("mission content: " + m->file + ": mission " + std::to_string(m->mission) +
                ": field \"mission\" must be " + std::to_string(n) + " in this file");
    return {};
  }
  return makeMissionTemplate(w, *m);
}

}  // namespace content
