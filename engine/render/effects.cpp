/*
 * Simulates short-lived effects on the CPU and turns them into plain entries of a RenderFrame. The
 * effect calls fill three lists: moving particles, fading lights and tracer lines. update ages and
 * moves them and drops the expired, then appendTo reads what is left without changing it, so it
 * can run more than once between updates. Particles have a fixed cap, and their random spread
 * comes from one generator, so the same seed and calls repeat the same effects. The free functions
 * keep no state and append bars, shadows and figures straight to the frame.
 */
#include "engine/render/effects.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gw::render {

// A capacity of 0 becomes 1, since add indexes a slot and takes a remainder by capacity_. A seed
// of 0 becomes 1, because the xorshift in random01 would return 0 for ever from a zero state.
EffectSystem::EffectSystem(std::size_t capacity, std::uint32_t seed)
    : capacity_(std::max<std::size_t>(capacity, 1)), rng_(seed ? seed : 1) {
  particles_.reserve(capacity_);
}

// A xorshift step, then the low 24 bits over 2^24. A float holds 24-bit integers exactly, so the
// result reaches 0 but never rounds up to 1.
float EffectSystem::random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return float(rng_ & 0xffffff) / float(0x1000000);
}

// Even over the sphere: a uniform height z and a uniform angle round it give equal areas equal
// odds. The max stops rounding from handing sqrt a negative number.
glm::vec3 EffectSystem::randomDirection() {
  const float z = random01() * 2.0f - 1.0f, a = random01() * 6.2831853f;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

// Below the cap a particle is appended; at the cap it overwrites slot oldest_, which then steps on
// and wraps. With capacity 4 and oldest_ at 0, the next five adds overwrite slots 0, 1, 2, 3, 0.
void EffectSystem::add(const Particle& p) {
  if (particles_.size() < capacity_) {
    particles_.push_back(p);
    return;
  }
  particles_[oldest_] = p;
  oldest_ = (oldest_ + 1) % capacity_;
}

void EffectSystem::clear() {
  particles_.clear();
  flashes_.clear();
  tracers_.clear();
  oldest_ = 0;
}

// The direction must not be zero, as it is normalized here. Three smaller copies of the core sit
// 0.06, 0.13 and 0.20 along it, with start sizes 0.16, 0.13 and 0.10, which makes a tapering
// tongue.
void EffectSystem::muzzleFlash(glm::vec3 pos, glm::vec3 dir, std::uint8_t layer) {
  dir = glm::normalize(dir);
  Particle core;
  core.position = pos;
  core.velocity = dir * 0.5f;
  core.life = 0.06f;
  core.size0 = 0.22f;
  core.size1 = 0.3f;
  core.color0 = {1.0f, 0.85f, 0.5f, 1.0f};
  core.color1 = {1.0f, 0.45f, 0.1f, 0.0f};
  core.layer = layer;
  add(core);
  for (int i = 0; i < 3; ++i) {
    Particle s = core;
    s.position = pos + dir * (0.06f + 0.07f * float(i));
    s.size0 = 0.16f - 0.03f * float(i);
    s.size1 = s.size0 * 0.6f;
    add(s);
  }
  flashes_.push_back({pos + dir * 0.3f, {1.0f, 0.7f, 0.35f}, 3.0f, 7.0f, 0.0f, 0.07f});
}

void EffectSystem::tracer(glm::vec3 from, glm::vec3 to) { tracers_.push_back({from, to}); }

// Expects a unit normal. The scatter is 0.8 long, so the sum keeps at least 0.2 along the normal:
// it can't be zero when normalized, and no spark starts into the surface.
void EffectSystem::sparks(glm::vec3 pos, glm::vec3 normal, int count) {
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = pos;
    p.velocity = glm::normalize(normal + randomDirection() * 0.8f) * (3.0f + 4.0f * random01());
    p.life = 0.15f + 0.2f * random01();
    p.size0 = p.size1 = 0.025f;
    p.color0 = {1.0f, 0.9f, 0.55f, 1.0f};
    p.color1 = {1.0f, 0.4f, 0.1f, 0.0f};
    p.gravity = 9.0f;
    p.shape = BillboardShape::Streak;
    p.stretch = true;
    add(p);
  }
}

void EffectSystem::blood(glm::vec3 pos, glm::vec3 dir, int count) {
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = pos + randomDirection() * 0.05f;
    // The push of 1.5 outweighs the unit scatter, so each drop moves forward along dir, at 0.5 to
    // 2.5 before the random speed factor.
    p.velocity = (glm::normalize(dir) * 1.5f + randomDirection()) * (0.6f + random01());
    p.life = 0.4f + 0.4f * random01();
    p.size0 = 0.06f + 0.06f * random01();
    p.size1 = p.size0 * 2.2f;
    p.color0 = {0.45f, 0.02f, 0.02f, 0.95f};
    p.color1 = {0.25f, 0.0f, 0.0f, 0.0f};
    p.gravity = 6.0f;
    p.drag = 2.0f;
    p.blend = BlendMode::Alpha;
    add(p);
  }
}

// Adds 56 particles (18 fire, 14 smoke, 24 sparks) and one light. Radius sets the sizes, the
// fireball's speed and the light's range, 15 for a radius of 3; smoke speed, sparks and light
// intensity stay the same.
void EffectSystem::explosion(glm::vec3 pos, float radius) {
  for (int i = 0; i < 18; ++i) {  // fireball
    Particle p;
    p.position = pos + randomDirection() * radius * 0.15f;
    p.velocity = randomDirection() * radius * (1.0f + random01());
    // Folds downward directions up, so the fireball spreads as a dome instead of sinking into the
    // ground.
    p.velocity.y = std::abs(p.velocity.y);
    p.life = 0.35f + 0.3f * random01();
    p.size0 = radius * 0.35f;
    p.size1 = radius * 0.9f;
    p.color0 = {1.0f, 0.75f, 0.3f, 1.0f};
    p.color1 = {0.9f, 0.2f, 0.05f, 0.0f};
    p.drag = 3.0f;
    add(p);
  }
  for (int i = 0; i < 14; ++i) {  // smoke rising after it
    Particle p;
    p.position = pos + randomDirection() * radius * 0.3f;
    p.velocity = glm::vec3(0, 1.2f, 0) + randomDirection() * 0.8f;
    p.life = 1.6f + random01();
    p.size0 = radius * 0.4f;
    p.size1 = radius * 1.4f;
    p.color0 = {0.12f, 0.11f, 0.11f, 0.7f};
    p.color1 = {0.08f, 0.08f, 0.09f, 0.0f};
    p.gravity = -0.3f;
    p.drag = 0.8f;
    p.blend = BlendMode::Alpha;
    add(p);
  }
  sparks(pos, {0, 1, 0}, 24);
  flashes_.push_back({pos + glm::vec3(0, 0.5f, 0), {1.0f, 0.55f, 0.2f}, 6.0f, radius * 5.0f, 0.0f, 0.5f});
}

void EffectSystem::flames(glm::vec3 pos, float size) {
  Particle p;
  // One direction serves both the offset and the sideways drift, so a tongue that starts left of
  // centre also leans left, and its smoke follows.
  const glm::vec3 r = randomDirection();
  p.position = pos + glm::vec3(r.x, 0.0f, r.z) * size * 0.3f;
  p.velocity = glm::vec3(r.x * 0.2f, 1.0f + random01(), r.z * 0.2f) * size;
  p.life = 0.45f + 0.3f * random01();
  p.size0 = size * (0.3f + 0.15f * random01());
  p.size1 = size * 0.08f;  // narrowing to a tip as it rises
  p.color0 = {1.0f, 0.72f, 0.28f, 0.9f};
  p.color1 = {0.9f, 0.16f, 0.03f, 0.0f};
  p.drag = 1.0f;
  add(p);
  if (random01() < 0.25f) {
    Particle s;
    s.position = pos + glm::vec3(0.0f, size * 0.6f, 0.0f);
    s.velocity = glm::vec3(r.x * 0.3f, 0.9f, r.z * 0.3f) * size;
    s.life = 1.6f + random01();
    s.size0 = size * 0.3f;
    s.size1 = size * 1.1f;
    s.color0 = {0.1f, 0.09f, 0.09f, 0.55f};
    s.color1 = {0.07f, 0.07f, 0.08f, 0.0f};
    s.gravity = -0.2f;
    s.drag = 0.6f;
    s.blend = BlendMode::Alpha;
    add(s);
  }
}

void EffectSystem::update(float dt) {
  if (dt <= 0.0f) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= p.gravity * dt;
    // Without the floor at 0 a long step would turn the particle round: drag 3 with dt 0.5 gives a
    // factor of -0.5.
    p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  // The list may have shrunk, so the index is brought back in range: 5 with 3 particles left
  // becomes 2. An empty list is handled apart because a remainder by 0 is undefined.
  oldest_ = particles_.empty() ? 0 : oldest_ % particles_.size();
  for (Flash& f : flashes_) f.age += dt;
  std::erase_if(flashes_, [](const Flash& f) { return f.age >= f.life; });
  for (Tracer& t : tracers_) t.age += dt;
  std::erase_if(tracers_, [](const Tracer& t) { return t.age >= t.life; });
}

void EffectSystem::appendTo(RenderFrame& frame) const {
  for (const Particle& p : particles_) {
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    Billboard b;
    b.position = p.position;
    b.size = glm::vec2(p.size0 + (p.size1 - p.size0) * t);
    b.color = glm::mix(p.color0, p.color1, t);
    b.shape = p.shape;
    b.blend = p.blend;
    b.layer = p.layer;
    // A stretched quad starts at its position, so the minus sign lays the tail behind the spark:
    // 0.15 long at speed 5.
    if (p.stretch) b.stretch = -p.velocity * 0.03f;
    frame.billboards.push_back(b);
  }
  for (const Tracer& t : tracers_) {
    Billboard b;
    b.position = t.from;
    b.stretch = t.to - t.from;
    b.size = glm::vec2(0.03f);
    b.color = {1.0f, 0.85f, 0.55f, 0.8f * (1.0f - t.age / t.life)};
    b.shape = BillboardShape::Streak;
    frame.billboards.push_back(b);
  }
  for (const Flash& f : flashes_) {
    const float fade = 1.0f - f.age / f.life;
    frame.lights.push_back({f.position, f.color, f.intensity * fade, f.range});
  }
}

// Clamps the bar's width to a share of the view height at that distance. At 10 m and 60 degrees
// the span is about 11.5, so widths stay within 0.69 to 1.50 and 0.8 passes unchanged. Alpha at 34
// m is (40 - 34) / 12 = 0.5.
BarLook barLook(float width, float distance, float fovDegrees) {
  // Written as negated comparisons so that NaN also ends here, with alpha 0.
  if (!(distance > 0.05f) || !(width > 0.0f)) return {width, 0.0f};
  // The screen's height in world units at that distance.
  const float span = 2.0f * distance * std::tan(glm::radians(std::clamp(fovDegrees, 1.0f, 179.0f)) * 0.5f);
  BarLook look;
  look.width = std::clamp(width, kBarMinScreen * span, kBarMaxScreen * span);
  look.alpha = std::clamp((kBarFadeEnd - distance) / (kBarFadeEnd - kBarFadeStart), 0.0f, 1.0f);
  return look;
}

void appendHealthBar(RenderFrame& frame, glm::vec3 position, float fraction, float width, std::uint8_t layer,
                     float alpha) {
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  if (alpha <= 0.0f) return;
  const float height = width * 0.12f;
  Billboard back;
  back.position = position;
  // Half a bar height more on both axes leaves an even border: for width 0.8 the bar is 0.096 high
  // and the border 0.024 on each side.
  back.size = {width + height * 0.5f, height * 1.5f};
  back.color = {0.03f, 0.03f, 0.04f, 0.75f * alpha};
  back.shape = BillboardShape::Solid;
  back.blend = BlendMode::Alpha;
  back.layer = layer;
  frame.billboards.push_back(back);
  if (fraction <= 0.0f) return;
  Billboard fill = back;
  fill.size = {width * fraction, height};
  // Quads are placed by their centre, so a shorter fill shifts left to keep its left edge fixed.
  // Width 0.8 at fraction 0.25 gives a fill 0.2 wide moved by -0.3, with its edge at -0.4 like a
  // full bar's.
  fill.offset = {-width * (1.0f - fraction) * 0.5f, 0.0f};
  // Green when healthy, through amber, to blood red near death.
  const glm::vec3 green(0.2f, 0.85f, 0.25f), amber(0.95f, 0.7f, 0.1f), red(0.85f, 0.08f, 0.06f);
  fill.color = glm::vec4(fraction > 0.5f ? glm::mix(amber, green, (fraction - 0.5f) * 2.0f)
                                         : glm::mix(red, amber, fraction * 2.0f),
                         0.95f * alpha);
  frame.billboards.push_back(fill);
}

void appendBlobShadow(RenderFrame& frame, glm::vec3 ground, float radius, const CharacterMeshes& meshes,
                      std::uint8_t layer) {
  if (!meshes.shadow.valid()) return;
  // The disc mesh has radius 0.5, so scale 2.0 covers the full radius and 1.25 covers 0.625 of it.
  // The different lifts keep the discs off the ground's plane and each other's, where they would
  // flicker.
  for (const auto& [scale, alpha, lift] : {std::tuple{2.0f, 0.22f, 0.02f}, std::tuple{1.25f, 0.3f, 0.025f}}) {
    DrawItem item;
    item.mesh = meshes.shadow;
    item.material = meshes.shadowMaterial;
    item.layer = layer;
    item.tint = {1.0f, 1.0f, 1.0f, alpha};
    item.model = glm::scale(glm::translate(glm::mat4(1.0f), ground + glm::vec3(0.0f, lift, 0.0f)),
                            glm::vec3(radius * scale, 1.0f, radius * scale));
    frame.items.push_back(item);
  }
}

void appendCharacter(RenderFrame& frame, const std::vector<BoneSegment>& bones, const CharacterMeshes& meshes,
                     std::uint8_t layer) {
  for (const BoneSegment& s : bones) {
    const glm::vec3 d = s.end - s.start;
    const float len = glm::length(d);
    // A segment without length has no axis, and the division below would give NaN.
    if (len < 1e-5f) continue;
    const glm::vec3 axis = d / len;
    // Translation, rotation and scale written straight into the columns (what translate, a
    // rotation and scale multiplied would give, without three 4x4 products per bone).
    glm::mat3 r;
    // A box turns with the figure: its depth axis along the facing, kept square to the bone.
    const glm::vec3 front = s.facing - axis * glm::dot(s.facing, axis);
    // Fails when facing is zero or runs along the bone, since nothing is left to normalize. The
    // box then takes the plain turn from +Y, as capsules do.
    if (s.box && glm::dot(front, front) > 1e-6f) {
      const glm::vec3 z = glm::normalize(front);
      r = glm::mat3(glm::cross(axis, z), axis, z);
    } else {
      r = glm::mat3_cast(glm::quat(glm::vec3(0, 1, 0), axis));
    }
    DrawItem& item = frame.items.emplace_back();
    item.material = meshes.material;
    item.tint = s.color;
    item.layer = layer;
    glm::vec3 scale;
    if (s.box) {
      item.mesh = s.glow && meshes.glowBox.valid() ? meshes.glowBox : meshes.box;
      scale = {2.0f * s.radius, len, 2.0f * s.radius * s.depth};
    } else {
      item.mesh = meshes.capsule;
      // The capsule mesh is 2 high with its caps, hence the half. A bone 0.4 long with radius 0.1
      // gets scale 0.3 and height 0.6, so the caps reach one radius past each joint and
      // neighbouring limbs overlap.
      scale = {2.0f * s.radius, (len + 2.0f * s.radius) * 0.5f, 2.0f * s.radius};
    }
    item.model = glm::mat4(glm::vec4(r[0] * scale.x, 0.0f), glm::vec4(r[1] * scale.y, 0.0f),
                           glm::vec4(r[2] * scale.z, 0.0f), glm::vec4((s.start + s.end) * 0.5f, 1.0f));
  }
}

}  // namespace gw::render
