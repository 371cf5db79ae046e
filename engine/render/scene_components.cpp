/*
 * Turns plain descriptions of scene objects into what gets drawn: vertex data for procedural
 * meshes, text keys for sharing them, bounding spheres for visibility tests and coloured bone
 * segments for jointed figures. A MeshDesc is filled by a factory, then goes to key(), which names
 * it as text, and to buildMesh, which picks the generator for its kind. MeshRenderer builds the
 * same mesh on the CPU to derive its bounds, and CameraComponent tests those against its frustum.
 * CharacterFigure takes bones from the animator or a fixed pose, then colours them and adds face
 * and stain patches. The bind functions list the fields exposed by name.
 */
#include "engine/render/scene_components.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/animator_component.h"
#include "engine/anim/pose.h"
#include "engine/anim/procedural.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace gw::render {

namespace {
// Keeps five significant digits, so values that agree that far give the same text. The trailing
// comma keeps neighbours apart: 1 then 23 gives "1,23,", while 12 then 3 gives "12,3,".
void appendNumber(std::string& s, float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.5g,", double(v));
  s += buf;
}
void appendVec(std::string& s, glm::vec3 v) {
  for (int k = 0; k < 3; ++k) appendNumber(s, v[k]);
}
void appendVec(std::string& s, glm::vec4 v) {
  for (int k = 0; k < 4; ++k) appendNumber(s, v[k]);
}

// The relief around the flat middle: zero up to d.radius, then growing with the square of the
// distance so the slope starts gently. With size 100, radius 20 and height 4, a point 35 out has t
// = 15 / 30 = 0.5 and rises 4 * 0.25 = 1, which the sine then scales by 0.65 to 1.35.
float edgeRise(const MeshDesc& d, float x, float z) {
  const float r = std::sqrt(x * x + z * z);
  const float half = 0.5f * std::max(d.size.x, d.size.z);
  // At least 1, so a flat radius that reaches the edge cannot cause a division by zero or a
  // negative span.
  const float span = std::max(1.0f, half - d.radius);
  // The clamp also stops the growth past the half size, which the corners of a square terrain
  // exceed.
  const float t = std::clamp((r - d.radius) / span, 0.0f, 1.0f);
  return d.height * t * t * (1.0f + 0.35f * std::sin(x * 0.23f + z * 0.31f));
}
}  // namespace

MeshDesc MeshDesc::box(glm::vec3 size, glm::vec4 color) {
  MeshDesc d;
  d.kind = "box";
  d.size = size;
  d.color = color;
  return d;
}
MeshDesc MeshDesc::cylinder(float radius, float height, glm::vec4 color) {
  MeshDesc d;
  d.kind = "cylinder";
  d.radius = radius;
  d.height = height;
  d.color = color;
  return d;
}
MeshDesc MeshDesc::sphere(float radius, glm::vec4 color) {
  MeshDesc d;
  d.kind = "sphere";
  d.radius = radius;
  d.color = color;
  return d;
}
MeshDesc MeshDesc::capsule(float radius, float height, glm::vec4 color) {
  // Borrows the cylinder's fields; the kind must be replaced afterwards, since it alone selects
  // the generator.
  MeshDesc d = cylinder(radius, height, color);
  d.kind = "capsule";
  return d;
}
MeshDesc MeshDesc::plane(float sizeX, float sizeZ, glm::vec4 color) {
  MeshDesc d;
  d.kind = "plane";
  d.size = {sizeX, 0.0f, sizeZ};
  d.color = color;
  return d;
}
MeshDesc MeshDesc::terrain(float sizeX, float sizeZ, int cells, float flatRadius, float relief, glm::vec4 mud,
                           glm::vec4 grass) {
  MeshDesc d;
  d.kind = "terrain";
  d.size = {sizeX, 0.0f, sizeZ};
  d.segments = cells;
  d.radius = flatRadius;
  d.height = relief;
  d.color = mud;
  d.color2 = grass;
  return d;
}
MeshDesc MeshDesc::wall(float length, float height, float thickness, glm::vec4 color) {
  MeshDesc d;
  d.kind = "wall";
  d.size = {length, height, thickness};
  d.color = color;
  return d;
}
MeshDesc MeshDesc::vehicle(glm::vec4 bodyColor) {
  MeshDesc d;
  d.kind = "vehicle";
  d.color = bodyColor;
  return d;
}
MeshDesc MeshDesc::tree(float height, glm::vec4 trunk, glm::vec4 leaves) {
  MeshDesc d;
  d.kind = "tree";
  d.height = height;
  d.color = trunk;
  d.color2 = leaves;
  return d;
}
MeshDesc MeshDesc::lampPost(float height) {
  MeshDesc d;
  d.kind = "lampPost";
  d.height = height;
  return d;
}
MeshDesc MeshDesc::barrel(float radius, float height, glm::vec4 color) {
  MeshDesc d = cylinder(radius, height, color);
  d.kind = "barrel";
  return d;
}
MeshDesc MeshDesc::crate(float size, glm::vec4 color) {
  MeshDesc d;
  d.kind = "crate";
  d.size = glm::vec3(size);
  d.color = color;
  return d;
}
MeshDesc MeshDesc::rifle(glm::vec4 stock, glm::vec4 metal) {
  MeshDesc d;
  d.kind = "rifle";
  d.color = stock;
  d.color2 = metal;
  return d;
}

// Has to list every field that buildMesh passes on for the kind. If a generator starts reading
// another field, add it here too, or descriptions that differ only in that field would get equal
// keys. The kind comes first, so a cylinder and a capsule of the same sizes stay distinct.
std::string MeshDesc::key() const {
  // Only what the kind reads goes in, so two crates that differ in an unused field still share.
  std::string s = kind + ':';
  if (kind == "box" || kind == "wall")
    appendVec(s, size);
  else if (kind == "plane" || kind == "crate") {
    appendNumber(s, size.x);
    appendNumber(s, size.z);
  } else if (kind == "cylinder" || kind == "cone" || kind == "capsule") {
    appendNumber(s, radius);
    appendNumber(s, height);
    s += std::to_string(segments) + ',';
  } else if (kind == "sphere") {
    appendNumber(s, radius);
    s += std::to_string(segments) + ',';
  } else if (kind == "barrel") {
    appendNumber(s, radius);
    appendNumber(s, height);
  } else if (kind == "tree" || kind == "lampPost")
    appendNumber(s, height);
  else if (kind == "terrain") {
    appendVec(s, size);
    appendNumber(s, radius);
    appendNumber(s, height);
    s += std::to_string(segments) + ',';
  }
  // A lamp post is built from its height alone, so its colour must not split the sharing.
  if (kind != "lampPost") appendVec(s, color);
  if (kind == "tree" || kind == "rifle" || kind == "terrain") appendVec(s, color2);
  return s;
}

// A ripple of at most 0.12 covers the whole ground, the flat middle included, and the edge relief
// is added on top. buildMesh shapes the terrain with this same function, so objects placed by it
// agree with the mesh.
float terrainHeight(const MeshDesc& d, float x, float z) {
  return 0.12f * std::sin(x * 0.7f) * std::cos(z * 0.6f) + edgeRise(d, x, z);
}

bool buildMesh(const MeshDesc& d, MeshData& out) {
  // Cleared before the kind is looked up, so an unknown kind leaves no old vertices behind.
  out.vertices.clear();
  // Fewer than 3 segments cannot enclose a shape, and the upper limit bounds the vertex count.
  // Terrain uses the same clamped number for its cells per side, so asking for 400 gives 256.
  const int seg = std::clamp(d.segments, 3, 256);
  const std::string& k = d.kind;
  if (k == "box")
    out = makeBox(d.size, d.color);
  else if (k == "cylinder")
    out = makeCylinder(d.radius, d.height, seg, d.color);
  else if (k == "cone")
    out = makeCone(d.radius, d.height, seg, d.color);
  else if (k == "sphere")
    out = makeSphere(d.radius, std::max(3, seg / 2), seg, d.color);
  else if (k == "capsule")
    out = makeCapsule(d.radius, std::max(d.height, 2.0f * d.radius), seg, d.color);
  else if (k == "plane")
    out = makePlane(d.size.x, d.size.z, d.color);
  else if (k == "wall")
    out = makeWall(d.size.x, d.size.y, d.size.z, d.color);
  else if (k == "vehicle")
    out = makeVehicle(d.color);
  else if (k == "tree")
    out = makeTree(d.height, d.color, d.color2);
  else if (k == "lampPost")
    out = makeLampPost(d.height);
  else if (k == "barrel")
    out = makeBarrel(d.radius, d.height, d.color);
  else if (k == "crate")
    out = makeCrate(d.size.x, d.color);
  else if (k == "rifle")
    out = makeRifle(d.color, d.color2);
  else if (k == "terrain") {
    // Only the rgb parts are mixed; the alpha of both colours is dropped and the vertices get
    // alpha 0.
    const glm::vec3 mud(d.color), grass(d.color2);
    out = makeTerrain(
        d.size.x, d.size.z, seg, seg, [&d](float x, float z) { return terrainHeight(d, x, z); },
        [&d, mud, grass](float x, float z, float y) {
          // Trampled mud in the yard, grass where the ground rises.
          const float n = 0.5f + 0.5f * std::sin(x * 1.3f + z * 0.7f) * std::cos(z * 1.1f - x * 0.4f);
          // The grass share adds noise, height and a fixed bonus outside the flat radius. With n =
          // 0.5 at height 1 outside it, g = 0.275 + 0.35 + 0.3 = 0.925, nearly all grass; inside
          // at height 0 it cannot pass 0.55.
          const float g = std::clamp(
              n * 0.55f + y * 0.35f + (std::sqrt(x * x + z * z) > d.radius ? 0.3f : 0.0f), 0.0f, 1.0f);
          return glm::vec4(glm::mix(mud, grass, g), 0.0f);
        });
  } else {
    // Shared by all calls, so a bad kind is logged once per run and not again for each object or
    // each bounds query that uses it.
    static std::set<std::string> reported;
    if (reported.insert(k).second) logLine("MeshRenderer: no mesh kind \"" + k + "\"; drawing nothing");
    return false;
  }
  return true;
}

// The two flags take one fixed character each, '-' when off, so their positions do not shift.
// Floats are written with their names, so the same value under another name gives another key.
std::string materialKey(const Material& m) {
  std::string s;
  appendVec(s, m.baseColor);
  appendVec(s, m.emissive);
  s += m.unlit ? 'u' : '-';
  s += m.transparent ? 't' : '-';
  for (const auto& [name, v] : m.floats) {
    s += name + '=';
    appendNumber(s, v);
  }
  return s;
}

// MeshRenderer -------------------------------------------------------------------------------

void MeshRenderer::localBounds(glm::vec3& center, float& radius) const {
  // The mesh field is public and may change at any time, so the whole description is compared on
  // each call. The flag is needed as well: boundsDesc_ starts out equal to a default MeshDesc, and
  // without it a default box would report the initial zero radius.
  if (!boundsValid_ || !(mesh == boundsDesc_)) {
    MeshData data;
    if (buildMesh(mesh, data) && !data.vertices.empty())
      data.bounds(boundsCenter_, boundsRadius_);
    else
      boundsCenter_ = glm::vec3(0.0f), boundsRadius_ = 0.0f;
    // Stored after a failed build too, so an unknown kind keeps its zero sphere without being
    // rebuilt on every query.
    boundsDesc_ = mesh;
    boundsValid_ = true;
  }
  center = boundsCenter_;
  radius = boundsRadius_;
}

// The radius grows by the largest axis scale, so the sphere still encloses the mesh when axes
// differ. Scale (1, -3, 2) turns a radius of 0.5 into 1.5; the absolute value keeps a mirrored
// axis from counting as small.
void MeshRenderer::worldBounds(glm::vec3& center, float& radius) const {
  localBounds(center, radius);
  const Transform& t = object().transform();
  const glm::vec3 s = glm::abs(t.lossyScale());
  center = t.transformPoint(center);
  radius *= std::max({s.x, s.y, s.z});
}

void MeshRenderer::bind(Binder<MeshRenderer>& b) { b.field("enabled", &MeshRenderer::enabled); }

// CameraComponent ----------------------------------------------------------------------------

render::Camera CameraComponent::toCamera() const {
  render::Camera c;
  const Transform& t = object().transform();
  c.position = t.position();
  c.rotation = t.rotation();
  c.fieldOfView = fieldOfView;
  c.nearPlane = nearPlane;
  c.farPlane = farPlane;
  c.cullingMask = cullingMask;
  c.clear = clear;
  return c;
}

glm::vec3 CameraComponent::worldToViewport(glm::vec3 world, float aspect) const {
  return render::worldToViewport(toCamera(), aspect, world);
}

// The cheap tests run first, since worldBounds may have to build the mesh. The camera's own
// enabled flag plays no part in the answer.
bool CameraComponent::sees(const MeshRenderer& r, float aspect) const {
  if (!r.enabled || !r.object().activeInHierarchy()) return false;
  // Bit n of the mask stands for layer n: mask 8 shows layer 3 only. The layer must be below 32
  // for the shift to be defined.
  if (!((cullingMask >> r.object().layer()) & 1u)) return false;
  glm::vec3 c;
  float radius;
  r.worldBounds(c, radius);
  return sphereVisible(cameraFrustum(toCamera(), aspect), c, radius);
}

void CameraComponent::bind(Binder<CameraComponent>& b) {
  // The bound names differ from the members for the two clip planes, so renaming a member must
  // leave these strings alone.
  b.field("fieldOfView", &CameraComponent::fieldOfView);
  b.field("nearClipPlane", &CameraComponent::nearPlane);
  b.field("farClipPlane", &CameraComponent::farPlane);
  b.field("cullingMask", &CameraComponent::cullingMask);
  b.field("depth", &CameraComponent::depth);
  b.field("enabled", &CameraComponent::enabled);
}

void LightComponent::bind(Binder<LightComponent>& b) {
  b.field("intensity", &LightComponent::intensity);
  b.field("range", &LightComponent::range);
  b.field("enabled", &LightComponent::enabled);
}

// CharacterFigure ----------------------------------------------------------------------------

namespace {

// A point on the front of a box segment: `up` along the bone from its centre, `side` across.
glm::vec3 onFront(const BoneSegment& s, float up, float side, float out) {
  const glm::vec3 d = s.end - s.start;
  const float len = glm::length(d);
  const glm::vec3 axis = len > 1e-6f ? d / len : glm::vec3(0, 1, 0);
  // Removes the part of the facing that runs along the bone, so the front stays at right angles to
  // a leaning bone. If nothing is left, a fixed direction avoids normalising a zero vector.
  glm::vec3 f = s.facing - axis * glm::dot(s.facing, axis);
  f = glm::dot(f, f) > 1e-6f ? glm::normalize(f) : glm::vec3(0, 0, 1);
  const glm::vec3 x = glm::cross(axis, f);
  return (s.start + s.end) * 0.5f + axis * (up * len) + x * (side * s.radius) +
         f * (s.radius * s.depth * out);
}

// A thin box lying along the bone it decorates, 2 * half long and centred on `centre`. It takes
// over the bone's facing, so it turns with the body.
BoneSegment patch(const BoneSegment& on, glm::vec3 centre, float half, float radius, glm::vec4 color) {
  // The tiny Y offset gives a zero-length bone a usable axis.
  const glm::vec3 axis = glm::normalize(on.end - on.start + glm::vec3(0, 1e-6f, 0));
  BoneSegment p;
  p.start = centre - axis * half;
  p.end = centre + axis * half;
  p.radius = radius;
  p.box = true;
  p.depth = 0.4f;
  p.facing = on.facing;
  p.color = color;
  return p;
}

// Two small eyes that glow a sickly yellow, and a dark mouth: a face that reads at a distance.
void addFace(std::vector<BoneSegment>& out, const BoneSegment& head) {
  // Every size and offset across the face scales with the head radius, so the face fits heads of
  // different sizes.
  const float r = head.radius;
  for (float side : {-0.42f, 0.42f}) {
    BoneSegment eye =
        patch(head, onFront(head, 0.12f, side, 1.0f), r * 0.09f, r * 0.13f, {1.0f, 0.8f, 0.3f, 1.0f});
    eye.glow = true;
    out.push_back(eye);
  }
  out.push_back(
      patch(head, onFront(head, -0.22f, 0.05f, 1.0f), r * 0.08f, r * 0.38f, {0.16f, 0.03f, 0.03f, 1.0f}));
}

// Old blood soaked into the shirt.
void addStain(std::vector<BoneSegment>& out, const BoneSegment& chest) {
  out.push_back(patch(chest, onFront(chest, 0.05f, -0.3f, 1.0f), glm::length(chest.end - chest.start) * 0.22f,
                      chest.radius * 0.4f, {0.3f, 0.04f, 0.03f, 1.0f}));
}

}  // namespace

// The animator is used only when it has a controller and the same kind of skeleton. Otherwise its
// bones would not match this figure's joints, and the named pose is evaluated instead.
std::vector<BoneSegment> CharacterFigure::worldBones() const {
  std::vector<anim::BoneSegment> bones;
  const auto* animator = object().getComponent<anim::AnimatorComponent>();
  if (animator && animator->hasController() && animator->skeleton == skeleton) {
    bones = animator->boneSegments();
  } else {
    // The half turn is applied on the right of the object's matrix, so it happens in the figure's
    // own space, before the object's rotation and position.
    const glm::mat4 world =
        glm::rotate(object().transform().localToWorld(), glm::pi<float>(), glm::vec3(0, 1, 0));
    bones = anim::boneSegments(anim::statePose(skeleton, pose, phase), world);
  }
  // Figures look along their object's forward (-Z), whether the animator or a fixed pose placed them.
  const glm::vec3 facing = -glm::normalize(glm::vec3(object().transform().localToWorld()[2]));
  std::vector<BoneSegment> out, extras;  // extras (face, stains) go last: bone i stays joint i
  // Four spare places cover the humanoid extras: two eyes, a mouth and a stain.
  out.reserve(bones.size() + 4);
  for (const anim::BoneSegment& b : bones) {
    BoneSegment s;
    s.facing = facing;
    s.start = b.start;
    s.end = b.end;
    s.radius = b.radius;
    s.color = skin;
    // A sphere's own end point is ignored here. The short stub keeps the bone's direction defined
    // for later steps.
    if (b.shape == anim::BoneShape::Sphere || glm::length(b.end - b.start) < 1e-4f)
      s.end = s.start + glm::vec3(0.0f, 1e-3f, 0.0f);  // a zero-length capsule draws as a ball
    s.box = b.shape == anim::BoneShape::Box;
    // The joint numbers are read as humanoid joints, so other skeletons must not enter this
    // switch. The torso parts and the head become boxes whatever shape the skeleton gave them.
    if (skeleton == anim::SkeletonKind::Humanoid) {
      namespace h = anim::humanoid;
      switch (b.joint) {
        case h::Pelvis:
          s.color = pants;
          s.box = true;
          s.depth = 0.7f;
          break;
        case h::Spine:
          s.color = shirt;
          s.box = true;
          s.depth = 0.6f;
          break;
        case h::Head:
          s.box = true;
          s.depth = 1.05f;
          // Call this after depth is set: the patches are placed on the front face, which onFront
          // derives from radius and depth. The same holds for the stain on the chest.
          addFace(extras, s);
          break;
        case h::Chest:
          s.color = shirt;
          s.box = true;
          s.depth = 0.6f;
          addStain(extras, s);
          break;
        case h::UpperArmR:
          s.color = shirt;
          break;
        case h::UpperArmL:
          s.color = tornSleeve ? skin : shirt;
          break;
        case h::LowerArmR:
          s.color = tornSleeve ? skin : shirt;
          break;
        case h::UpperLegL:
        case h::LowerLegL:
        case h::UpperLegR:
        case h::LowerLegR:
          s.color = pants;
          break;
        case h::FootL:
        case h::FootR:
          s.color = shoes;
          break;
        // Joints not listed keep the skin colour and the shape assigned above.
        default:
          break;
      }
    } else if (skeleton == anim::SkeletonKind::Quadruped) {
      s.color = shirt;  // the coat
    }
    out.push_back(s);
  }
  out.insert(out.end(), extras.begin(), extras.end());
  return out;
}

void HealthBarDisplay::bind(Binder<HealthBarDisplay>& b) {
  b.field("fraction", &HealthBarDisplay::fraction);
  b.field("width", &HealthBarDisplay::width);
  b.field("label", &HealthBarDisplay::label);
  b.field("enabled", &HealthBarDisplay::enabled);
}

void WorldText::bind(Binder<WorldText>& b) {
  b.field("text", &WorldText::text);
  b.field("size", &WorldText::size);
}

// The skeleton kind, the colours and the torn sleeve are not bound, so they can be set only from
// code that holds the component.
void CharacterFigure::bind(Binder<CharacterFigure>& b) {
  b.field("pose", &CharacterFigure::pose);
  b.field("phase", &CharacterFigure::phase);
  b.field("enabled", &CharacterFigure::enabled);
}

}  // namespace gw::render
