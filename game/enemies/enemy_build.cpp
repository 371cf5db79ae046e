/*
 * Builds an NPC in code from an NpcSettings. buildNpc adds the parts to the root and copies the
 * tuning into them, then hangs the hit zones and the health bar below it as child objects. All
 * NPCs animate from the one controller that npcController makes, while each has its own animator
 * component.
 */
#include "game/enemies/enemy_build.h"

#include "engine/anim/animator_component.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/components.h"
#include "engine/physics/layers.h"
#include "engine/render/scene_components.h"
#include "game/enemies/AI.h"
#include "game/enemies/FacingtoCanera.h"
#include "kit/character_damage.h"
#include "kit/cue_palette.h"
#include "kit/location_damage.h"
#include "kit/npc_attack.h"
#include "kit/player_layers.h"

namespace enemies {

// The lambda runs on the first call only; later calls return the same pointer. The controller is
// const because a change to it would show in every NPC at once.
std::shared_ptr<const gw::anim::AnimController> npcController() {
  static const auto controller = [] {
    auto c = std::make_shared<gw::anim::AnimController>();
    c->name = "Humanoid NPC";
    gw::anim::AnimLayerDesc base;
    base.name = "Base";
    base.defaultState = "Idle";
    base.states.push_back({"Idle", 2.4f, true, 1.0f, {}, {}});
    base.states.push_back({"Walk", 1.2f, true, 1.0f, {}, {}});
    base.states.push_back({"Run", 0.7f, true, 1.0f, {}, {}});
    gw::anim::AnimStateDesc attack{"Attack", 1.0f, false, 1.0f, {}, {}};
    // Must come before the push below, which copies the state. Attack is the only state with a way
    // out of its own; the death states have none, so a body stays down until other code plays
    // something else.
    attack.transitions.push_back({"Idle", "", true, 1.0f, 0.15f});
    base.states.push_back(attack);
    base.states.push_back({"death_1", 1.2f, false, 1.0f, {}, {}});
    base.states.push_back({"death_2", 1.4f, false, 1.0f, {}, {}});
    c->layers.push_back(base);
    return std::shared_ptr<const gw::anim::AnimController>(c);
  }();
  return controller;
}

namespace {

// The height picks the shape: above 0 gives a capsule, 0 gives a sphere, as for the head with
// radius 0.16.
void addZone(gw::World& w, gw::Object& root, const char* name, const char* area, float multiplier,
             glm::vec3 at, float radius, float height) {
  gw::Object& z = w.createObject(name, &root);
  z.setLayer(kit::layer::kNpcBody);
  z.transform().localPosition = at;
  if (height > 0.0f) {
    auto& c = z.addComponent<gw::physics::CapsuleCollider>();
    c.radius = radius;
    c.height = height;
  } else {
    z.addComponent<gw::physics::SphereCollider>().radius = radius;
  }
  auto& body = z.addComponent<gw::physics::RigidBody>();
  // Kinematic and without gravity, so the zone goes where the figure carries it and does not fall
  // away.
  body.isKinematic = true;
  body.useGravity = false;
  body.compound = true;  // the figure's zones are one body in the physics world
  auto& zone = z.addComponent<kit::LocationDamage>();
  zone.ShotArea = area;
  zone.damageMultiplier = multiplier;
  // The string_view makes this compare the text; == on two char pointers would compare addresses.
  if (std::string_view(area) == "HeadShot") zone.headShot = "HeadShot";
}

void addHealthBar(gw::World& w, gw::Object& root, float hitPoints) {
  gw::Object& bar = w.createObject("powerbar", &root);
  bar.transform().localPosition = {0.0f, 2.15f, 0.0f};
  gw::Object& red = w.createObject("redbar", &bar);
  gw::render::Material m;
  m.unlit = true;
  // White under a tint: the bar takes its colour from the cue palette (FacingtoCanera).
  m.baseColor = {1.0f, 1.0f, 1.0f, 1.0f};
  // The long side, 0.7, lies along Z because FacingtoCanera scales that axis by the filled
  // fraction: 50 of 100 points leaves 0.35.
  red.addComponent<gw::render::MeshRenderer>(
         gw::render::MeshDesc::box({0.07f, 0.012f, 0.7f}, {1.0f, 1.0f, 1.0f, 1.0f}), m)
      .tint = kit::cues().enemyBar;
  gw::Object& text = w.createObject("Text", &bar);
  text.transform().localPosition = {0.0f, 0.12f, 0.0f};
  auto& label = text.addComponent<gw::render::WorldText>();
  auto& facing = red.addComponent<FacingtoCanera>();
  facing.TextPower = &label;
  // Equal values make the bar start full; FacingtoCanera::start works out its fraction from them.
  facing.TotalPoint = facing.hitpoint = hitPoints;
}

}  // namespace

// Adds its parts without looking for existing ones, so call it once per root.
AI& buildNpc(gw::Object& root, const NpcSettings& settings) {
  gw::World& w = root.world();
  root.setLayer(kit::layer::kNpcBody);
  auto& agent = root.addComponent<gw::nav::NavMeshAgent>();
  agent.radius = settings.agentRadius;
  agent.height = 1.8f;
  agent.angularSpeed = 540.0f;

  auto& figure = root.addComponent<gw::render::CharacterFigure>();
  figure.skin = settings.look.skin;
  figure.shirt = settings.look.shirt;
  figure.pants = settings.look.pants;
  figure.tornSleeve = settings.look.tornSleeve;
  root.addComponent<gw::anim::AnimatorComponent>(npcController(), gw::anim::SkeletonKind::Humanoid);

  auto& damage = root.addComponent<kit::CharacterDamage>();
  damage.hitPoints = settings.hitPoints;
  auto& attack = root.addComponent<kit::NPCAttack>();
  attack.damage = settings.strikeDamage;
  attack.fireRate = settings.strikeRate;
  attack.range = settings.strikeRange;
  attack.burstShots = settings.burstShots;
  attack.burstExtra = settings.burstExtra;
  attack.melee = settings.melee;
  attack.fireSound = settings.strikeSound;
  AI& ai = root.addComponent<AI>();
  ai.eyeHeight = 1.55f;
  ai.shootRange = settings.shootRange;

  if (settings.zones) {
    // Stacked without overlapping, so a body's own zones never make broadphase pairs.
    addZone(w, root, "Head", "HeadShot", 3.0f, {0.0f, 1.63f, 0.0f}, 0.16f, 0.0f);
    // With height as the full length, the legs span 0.03 to 0.83, the torso 0.86 to 1.46 and the
    // head 1.47 to 1.79. The gaps are only 0.03 and 0.01, so moving or growing one zone means
    // checking its neighbours.
    addZone(w, root, "Torso", "BodyShot", 1.0f, {0.0f, 1.16f, 0.0f}, 0.24f, 0.6f);
    addZone(w, root, "Legs", "LegShot", 0.6f, {0.0f, 0.43f, 0.0f}, 0.2f, 0.8f);
  }
  if (settings.healthBar) addHealthBar(w, root, settings.hitPoints);
  return ai;
}

}  // namespace enemies
