/*
 * Turns a parsed MissionContent into a tree of engine objects under the template root.
 * buildMissionCast drives one Cast, whose fields carry what one step leaves for the next: the
 * hostage, the patrol routes by name and the zombie templates by kind. The order of steps
 * therefore matters: objectives come before enemies because rescuers are given the hostage, and
 * the intro needs the finished "Enemies" group. Groups that play their part later in the mission
 * are built complete and then switched off. The mute list is gathered last, since it searches the
 * finished tree by name.
 */
#include "content/mission_cast.h"

#include <string>

#include "content/mission_build.h"
#include "content/zombies.h"
#include "engine/anim/animator_component.h"
#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/components.h"
#include "engine/render/scene_components.h"
#include "game/enemies/AI.h"
#include "game/mission/ComputerDestroy.h"
#include "game/mission/FlythroughCameraController.h"
#include "game/mission/Helpme.h"
#include "game/mission/Hostage.h"
#include "game/mission/LevelZombieInfo.h"
#include "game/mission/MineLight.h"
#include "game/mission/Skip.h"
#include "game/mission/Target.h"
#include "game/mission/TimeBomb.h"
#include "kit/character_damage.h"
#include "kit/minimap_marker.h"
#include "kit/npc_spawner.h"
#include "kit/pickups.h"
#include "kit/player_layers.h"
#include "kit/waypoint_group.h"

namespace content {

using gw::Object;
using gw::World;
using gw::render::MeshDesc;
using gw::render::MeshRenderer;

namespace {

// The people of a mission who are not zombies: "Idle", "Run", "Death", "Talk", "attack", and a
// second layer for the hands (a hostage's are tied).
std::shared_ptr<const gw::anim::AnimController> civilianController() {
  // Built once, on the first call, and shared by the hostage and the pleading survivor; it is
  // handed out as const because a change for one would change the other.
  static const auto controller = [] {
    auto c = std::make_shared<gw::anim::AnimController>();
    c->name = "Civilian";
    gw::anim::AnimLayerDesc base;
    base.name = "Base";
    base.defaultState = "Idle";
    base.states.push_back({"Idle", 2.4f, true, 1.0f, {}, {}});
    base.states.push_back({"Run", 0.7f, true, 1.0f, {}, {}});
    base.states.push_back({"Talk", 2.0f, true, 1.0f, {}, {}});
    gw::anim::AnimStateDesc attack{"attack", 1.0f, false, 1.0f, {}, {}};
    attack.transitions.push_back({"Run", "", true, 1.0f, 0.15f});
    base.states.push_back(attack);
    base.states.push_back({"Death", 1.2f, false, 1.0f, {}, {}});
    c->layers.push_back(base);
    gw::anim::AnimLayerDesc hands;
    hands.name = "Hands";
    hands.defaultState = "Tied";
    hands.states.push_back({"Tied", 2.0f, true, 1.0f, {}, {}});
    c->layers.push_back(hands);
    return std::shared_ptr<const gw::anim::AnimController>(c);
  }();
  return controller;
}

// Unlit, so a screen, lamp or pickup mark keeps its colour however dark the night is. That does
// not light its surroundings, so callers that want a lit area add a LightComponent as well.
gw::render::Material glowing(glm::vec4 color, glm::vec3 emissive) {
  gw::render::Material m;
  m.unlit = true;
  m.baseColor = color;
  m.emissive = emissive;
  return m;
}

// playOnAwake follows loop: a looping source starts with its object, a one-shot waits until a
// behaviour plays it. The returned reference is the component itself, and some callers store its
// address in the behaviour that will use it.
gw::audio::AudioSource& sound(Object& o, const char* clip, float volume, bool loop, bool spatial = true) {
  auto& s = o.addComponent<gw::audio::AudioSource>();
  s.clip = clip;
  s.volume = volume;
  s.loop = loop;
  s.playOnAwake = loop;
  s.spatialBlend = spatial ? 1.0f : 0.0f;
  return s;
}

// The working state of one build. It holds references to the world, the content and the root, so
// it must not outlive the buildMissionCast call that made it.
struct Cast {
  World& w;
  const MissionContent& m;
  Object& root;
  std::map<std::string, gw::Template> templates;  // by kind, made when first placed
  std::map<std::string, gw::Ref<kit::WaypointGroup>> routes;
  gw::ObjectRef hostage;
  int seed = 0;

  // The y of a content point is a height above the ground, not a world height: over ground at 0.5,
  // [4, 6] is read with y 0 and lands at 0.5, and [4, 0.2, 6] lands at 0.7. Callers use the result
  // as a local position, so the parent groups must stay unmoved and unturned.
  glm::vec3 onGround(glm::vec3 p) const { return {p.x, p.y + groundHeight(m, p.x, p.z), p.z}; }

  const gw::Template& templateFor(const std::string& type) {
    // Each kind's template is made on first use and reused for its other zombies and spawners.
    // References into a std::map stay valid when more kinds are added, so the returned one may be
    // kept while building goes on.
    auto it = templates.find(type);
    if (it == templates.end()) it = templates.emplace(type, makeNpcKind(w, type)).first;
    return it->second;
  }

  // A look of 0 means the content chose none, so the next number of the running seed is taken:
  // zombies with looks 0, 7, 0 get 1, 7 and 2. The seed runs on through the waves and the final
  // zombie, so adding a zombie without a look shifts the numbers of those after it.
  Object& zombie(Object& parent, const ZombieSpec& z) {
    Object& o =
        placeZombieAt(w, templateFor(z.type), onGround(z.at), z.yaw, z.look ? z.look : ++seed, &parent);
    if (!z.name.empty()) o.setName(z.name);
    AI* ai = o.getComponent<AI>();
    if (ai && z.watch) ai->standWatch = true;
    // operator[] would quietly add an empty route for an unknown name; readZombie has already
    // refused such names, and enemies() has filled the map.
    if (ai && !z.route.empty()) ai->waypointGroup = routes[z.route];
    // The reference is taken as it stands now, so objectives() must have set it by this point.
    if (z.rescuer)
      if (auto* dmg = o.getComponent<kit::CharacterDamage>()) dmg->Hostage = hostage;
    return o;
  }

  // The local m hides the content member m inside this method.
  Object& marker(Object& parent, const char* icon) {
    Object& m = w.createObject("Marker", &parent);
    m.addComponent<kit::MinimapMarker>().icon = icon;
    return m;
  }

  // A civilian figure standing at `spot`, shootable on the NPC layer through its body.
  Object& civilian(Object& parent, const ObjectiveSpot& spot, glm::vec4 shirt) {
    Object& o = w.createObject(spot.name, &parent);
    o.transform().localPosition = onGround(spot.at);
    o.transform().setLocalEulerAngles({0.0f, spot.yaw, 0.0f});
    auto& agent = o.addComponent<gw::nav::NavMeshAgent>();
    agent.radius = 0.35f;
    agent.speed = 3.8f;
    auto& fig = o.addComponent<gw::render::CharacterFigure>();
    fig.skin = {0.80f, 0.62f, 0.50f, 1.0f};
    fig.shirt = shirt;
    fig.pants = {0.22f, 0.24f, 0.32f, 1.0f};
    fig.tornSleeve = false;
    o.addComponent<gw::anim::AnimatorComponent>(civilianController(), gw::anim::SkeletonKind::Humanoid);
    // The collider sits on a child so that the NPC layer applies to the body alone and not to the
    // figure's root. Centred at 0.9 with a height of 1.8, the capsule reaches from the feet at 0
    // to 1.8.
    Object& body = w.createObject("Body", &o);
    body.setLayer(kit::layer::kNpcBody);
    body.transform().localPosition = {0.0f, 0.9f, 0.0f};
    auto& c = body.addComponent<gw::physics::CapsuleCollider>();
    c.radius = 0.3f;
    c.height = 1.8f;
    auto& rb = body.addComponent<gw::physics::RigidBody>();
    // The nav agent moves the figure and the body is carried along as its child; as a dynamic body
    // with gravity, physics would pull it away from the figure.
    rb.isKinematic = true;
    rb.useGravity = false;
    return o;
  }

  Object& spotObject(Object& parent, const std::string& name, glm::vec3 at) {
    Object& o = w.createObject(name, &parent);
    o.transform().localPosition = onGround(at);
    return o;
  }

  void computer(Object& parent, const ObjectiveSpot& spot) {
    Object& o = w.createObject(spot.name, &parent);
    o.setLayer(kit::layer::kNpcBody);
    o.transform().localPosition = onGround(spot.at);
    o.transform().setLocalEulerAngles({0.0f, spot.yaw, 0.0f});
    Object& desk = w.createObject("Desk", &o);
    desk.transform().localPosition = {0.0f, 0.4f, 0.0f};
    desk.addComponent<MeshRenderer>(MeshDesc::box({1.4f, 0.8f, 0.7f}, {0.30f, 0.27f, 0.24f, 1.0f}));
    Object& monitor = w.createObject("Monitor", &o);
    monitor.transform().localPosition = {0.0f, 1.12f, -0.05f};
    monitor.addComponent<MeshRenderer>(MeshDesc::box({0.9f, 0.62f, 0.12f}, {0.10f, 0.10f, 0.11f, 1.0f}));
    Object& screen = w.createObject("Screen", &monitor);
    // The monitor is 0.12 deep, so its front is at 0.06; the screen, 0.01 thick and centred at
    // 0.065, fills 0.06 to 0.07 and stays in front of the casing instead of inside it.
    screen.transform().localPosition = {0.0f, 0.0f, 0.065f};
    screen.addComponent<MeshRenderer>(MeshDesc::box({0.8f, 0.52f, 0.01f}),
                                      glowing({0.35f, 0.85f, 0.95f, 1.0f}, {0.2f, 0.6f, 0.7f}));
    // A child of the screen, so switching the screen object off also puts out its light.
    Object& glow = w.createObject("Screen Light", &screen);
    glow.transform().localPosition = {0.0f, 0.0f, 0.6f};
    auto& l = glow.addComponent<gw::render::LightComponent>();
    l.color = {0.4f, 0.8f, 1.0f};
    l.intensity = 1.2f;
    l.range = 4.0f;
    auto& box = o.addComponent<gw::physics::BoxCollider>();
    box.center = {0.0f, 0.72f, 0.0f};
    box.size = {1.4f, 1.44f, 0.7f};
    sound(o, "BeepShort", 0.0f, false);
    auto& cd = o.addComponent<ComputerDestroy>();
    cd.lcd = screen.ref();
    cd.MMIcon = marker(o, "computer").getComponent<kit::MinimapMarker>();
  }

  void bomb(Object& parent, const ObjectiveSpot& spot) {
    Object& o = w.createObject(spot.name, &parent);
    o.setTag("timeBomb");
    o.transform().localPosition = onGround(spot.at);
    o.transform().setLocalEulerAngles({0.0f, spot.yaw, 0.0f});
    Object& stand = w.createObject("Crate", &o);
    stand.addComponent<MeshRenderer>(MeshDesc::crate(1.0f, {0.36f, 0.27f, 0.17f, 1.0f}));
    Object& casing = w.createObject("Casing", &o);
    casing.transform().localPosition = {0.0f, 1.18f, 0.0f};
    casing.addComponent<MeshRenderer>(MeshDesc::box({0.7f, 0.36f, 0.45f}, {0.16f, 0.17f, 0.15f, 1.0f}));
    for (int i = 0; i < 3; ++i) {
      Object& stick = w.createObject("Charge", &casing);
      stick.transform().localPosition = {-0.22f + 0.22f * float(i), 0.0f, 0.24f};
      stick.transform().setLocalEulerAngles({0.0f, 0.0f, 90.0f});
      stick.addComponent<MeshRenderer>(MeshDesc::cylinder(0.07f, 0.62f, {0.62f, 0.18f, 0.10f, 1.0f}));
    }
    Object& lamp = w.createObject("Lamp", &casing);
    lamp.transform().localPosition = {0.25f, 0.22f, 0.0f};
    lamp.addComponent<MeshRenderer>(MeshDesc::sphere(0.05f),
                                    glowing({1.0f, 0.1f, 0.05f, 1.0f}, {1.0f, 0.1f, 0.05f}));
    auto& l = lamp.addComponent<gw::render::LightComponent>();
    l.color = {1.0f, 0.2f, 0.1f};
    l.intensity = 1.4f;
    l.range = 5.0f;
    auto& box = o.addComponent<gw::physics::BoxCollider>();
    // Reaches from 0 to 1.4, just past the casing's top at 1.18 + 0.18 = 1.36, so the floating
    // texts above are left out.
    box.center = {0.0f, 0.7f, 0.0f};
    box.size = {1.0f, 1.4f, 1.0f};
    Object& countdown = w.createObject("Countdown", &o);
    countdown.transform().localPosition = {0.0f, 1.55f, 0.0f};
    auto& txt = countdown.addComponent<gw::render::WorldText>();
    txt.size = 22.0f;
    txt.color = {1.0f, 0.25f, 0.15f, 1.0f};
    Object& barObj = w.createObject("Bar", &o);
    barObj.transform().localPosition = {0.0f, 1.75f, 0.0f};
    auto& bar = barObj.addComponent<gw::render::WorldText>();
    bar.size = 26.0f;
    bar.text = "------";
    bar.color = {1.0f, 0.85f, 0.2f, 1.0f};
    Object& sparks = w.createObject("Sparks", &o);
    sparks.transform().localPosition = {0.0f, 1.4f, 0.0f};
    sparks.addComponent<MeshRenderer>(MeshDesc::sphere(0.12f),
                                      glowing({1.0f, 0.85f, 0.4f, 1.0f}, {1.0f, 0.8f, 0.3f}));
    auto& sl = sparks.addComponent<gw::render::LightComponent>();
    sl.color = {1.0f, 0.8f, 0.4f};
    sl.intensity = 3.0f;
    sl.range = 6.0f;
    sparks.setActive(false);
    Object& defused = w.createObject("Defused", &o);
    defused.transform().localPosition = {0.0f, 1.6f, 0.0f};
    auto& dt = defused.addComponent<gw::render::WorldText>();
    dt.text = "DEFUSED";
    dt.size = 20.0f;
    dt.color = {0.4f, 1.0f, 0.5f, 1.0f};
    defused.setActive(false);
    sound(o, "BeepShort", 0.5f, true);  // the ticking, stopped by the defuse
    // The ticking uses the bomb's own source, so the defuse tone gets a source on a child and can
    // play while the other is stopped.
    Object& done = w.createObject("Defuse Sound", &o);
    auto& tb = o.addComponent<TimeBomb>();
    tb.TxtTimeBump = &txt;
    tb.Bar = &bar;
    tb.SparkEffect = sparks.ref();
    tb.TxtDiffuse = defused.ref();
    tb.AsBombDifuse = &sound(done, "BeepAlert", 0.8f, false);
    tb.MMIcon = marker(o, "bomb").getComponent<kit::MinimapMarker>();
  }

  void mine(Object& parent, const ObjectiveSpot& spot) {
    Object& o = w.createObject(spot.name, &parent);
    o.transform().localPosition = onGround(spot.at);
    Object& plate = w.createObject("Plate", &o);
    plate.transform().localPosition = {0.0f, 0.04f, 0.0f};
    plate.addComponent<MeshRenderer>(MeshDesc::cylinder(0.28f, 0.08f, {0.22f, 0.24f, 0.18f, 1.0f}));
    Object& light = w.createObject("Light", &o);
    light.transform().localPosition = {0.0f, 0.1f, 0.0f};
    light.addComponent<MeshRenderer>(MeshDesc::sphere(0.06f),
                                     glowing({1.0f, 0.15f, 0.1f, 1.0f}, {1.0f, 0.15f, 0.1f}));
    auto& l = light.addComponent<gw::render::LightComponent>();
    l.color = {1.0f, 0.15f, 0.1f};
    l.intensity = 0.8f;
    l.range = 2.5f;
    o.addComponent<MineLight>();
  }

  void objectives() {
    Object& group = w.createObject("Objectives", &root);
    for (const ObjectiveSpot& c : m.computers) computer(group, c);
    for (const ObjectiveSpot& b : m.bombs) bomb(group, b);
    for (const ObjectiveSpot& mn : m.mines) mine(group, mn);
    if (m.hostage) {
      Object& h = civilian(group, m.hostage->spot, {0.55f, 0.52f, 0.45f, 1.0f});
      auto& hostageBehaviour = h.addComponent<Hostage>();
      // The run target belongs to the group and not to the hostage; as a child it would move along
      // with the runner and never be reached.
      hostageBehaviour.Target = spotObject(group, "Hostage Run Target", m.hostage->runTo).ref();
      hostageBehaviour.RescueAfterKillEnemies = m.hostage->rescueAfterKills;
      hostage = h.ref();
    }
    if (m.pleading) {
      Object& p = civilian(group, m.pleading->spot, {0.20f, 0.32f, 0.55f, 1.0f});
      auto& plea = p.addComponent<Helpme>();
      plea.Target = spotObject(group, "Survivor Run Target", m.pleading->runTo).ref();
      plea.IsFirstPerson = m.pleading->firstPerson;
      // The voice is at head height and spatial, so it comes from the survivor, while the fly-by
      // below is not spatial and sounds the same wherever the listening camera is.
      Object& voice = w.createObject("Survivor Voice", &p);
      voice.transform().localPosition = {0.0f, 1.6f, 0.0f};
      plea.asPleaseHelpme = &sound(voice, "Scream", 0.7f, false);
      Object& flyby = w.createObject("Fly-by Sound", &p);
      plea.asFlycamera = &sound(flyby, "Whoosh", 0.6f, false, false);
    }
  }

  // First-aid kits and ammunition boxes: a trigger the player walks into, lit faintly so that
  // they read at night.
  void pickups() {
    Object& group = w.createObject("Pickups", &root);
    int n = 0;
    for (const PickupSpec& p : m.pickups) {
      const bool health = p.kind == "health";
      Object& o = w.createObject((health ? "First Aid " : "Ammo Box ") + std::to_string(++n), &group);
      o.transform().localPosition = onGround(p.at);
      // Turns the boxes so that they do not line up, the same way on each build: n = 1 gives 37
      // degrees, n = 2 gives 74, n = 5 gives 185 % 180 = 5.
      o.transform().setLocalEulerAngles({0.0f, float(n * 37 % 180), 0.0f});
      const glm::vec4 boxColor =
          health ? glm::vec4(0.85f, 0.86f, 0.82f, 1.0f) : glm::vec4(0.28f, 0.32f, 0.18f, 1.0f);
      Object& box = w.createObject("Box", &o);
      box.transform().localPosition = {0.0f, 0.16f, 0.0f};
      box.addComponent<MeshRenderer>(MeshDesc::box({0.55f, 0.32f, 0.38f}, boxColor));
      const glm::vec4 mark =
          health ? glm::vec4(0.85f, 0.08f, 0.06f, 1.0f) : glm::vec4(0.85f, 0.70f, 0.20f, 1.0f);
      const glm::vec3 glow = health ? glm::vec3(0.6f, 0.05f, 0.04f) : glm::vec3(0.5f, 0.4f, 0.1f);
      // The two bars cross to form the first-aid sign; an ammo box leaves the loop after the first
      // and keeps a single stripe. The box top is at 0.32, so marks 0.02 thick centred at 0.33 lie
      // on it.
      for (const glm::vec3 size : {glm::vec3(0.30f, 0.02f, 0.09f), glm::vec3(0.09f, 0.02f, 0.30f)}) {
        Object& bar = w.createObject("Mark", &o);
        bar.transform().localPosition = {0.0f, 0.33f, 0.0f};
        bar.addComponent<MeshRenderer>(MeshDesc::box(size, mark), glowing(mark, glow));
        if (!health) break;
      }
      auto& trigger = o.addComponent<gw::physics::BoxCollider>();
      trigger.isTrigger = true;
      trigger.center = {0.0f, 0.5f, 0.0f};
      trigger.size = {1.0f, 1.0f, 1.0f};
      if (health) {
        auto& h = o.addComponent<kit::HealthPickup>();
        h.healAmount = p.heal;
        h.pickupSound = "Pickup";
      } else {
        o.addComponent<kit::AmmoPickup>().pickupSound = "Pickup";
      }
    }
  }

  void intro(Object& waves) {
    Object& startObj = w.createObject("PlayerPosition", &root);
    startObj.transform().localPosition = onGround(m.playerAt);
    startObj.transform().setLocalEulerAngles({0.0f, m.playerYaw, 0.0f});
    auto& angle = startObj.addComponent<PlayerAngle>();
    angle.minimumX = m.minimumX;
    angle.maximumX = m.maximumX;
    angle.PlayerLookRation = {0.0f, m.playerYaw, 0.0f};

    Object& rig = w.createObject("FlyingCamera", &root);
    Object& cam = w.createObject("Camera", &rig);
    auto& camera = cam.addComponent<gw::render::CameraComponent>();
    camera.fieldOfView = 55.0f;
    camera.depth = 2.0f;  // over the player's cameras while it flies
    auto& fly = cam.addComponent<FlythroughCameraController>();
    int n = 0;
    for (const glm::vec3& p : m.flyMove)
      fly.movePath.push_back(spotObject(rig, "Move " + std::to_string(++n), p).ref());
    n = 0;
    for (const glm::vec3& p : m.flyLook)
      fly.lookPath.push_back(spotObject(rig, "Look " + std::to_string(++n), p).ref());
    fly.lookTarget = w.createObject("Look Target", &rig).ref();
    fly.cameraFarplan = static_cast<int>(gw::render::CameraComponent().farPlane);
    fly.WaveManger = waves.ref();
    fly.FlayingCamera = rig.ref();
    // Starts the camera at the first path point instead of the rig's origin. The parser asks for
    // two points, so the test matters for content made in other ways.
    if (!m.flyMove.empty()) cam.transform().localPosition = onGround(m.flyMove.front());
    rig.setActive(false);

    Object& other = w.createObject("otherobject", &root);
    auto& skip = other.addComponent<Skip>();
    for (const PartSpec& p : m.introProps) buildPart(w, other, m, p);
    // Looked up after the props are built. One object is recorded per listed name, even if several
    // props share it.
    for (const std::string& name : m.deleteOnSkip)
      if (Object* o = other.findChild(name)) skip.DeleteGameobject.push_back(o->ref());
    other.setActive(false);
  }

  // After everything is built: the sounds the skip mutes, by object name anywhere in the content.
  void muteList() {
    Object* other = root.findChild("otherobject");
    auto* skip = other ? other->getComponent<Skip>() : nullptr;
    if (!skip) return;
    for (const std::string& name : m.muteOnSkip) {
      // Walks the tree with its own stack, starting at the root. Several objects may share a name,
      // and each one with an AudioSource is added; a name found nowhere adds nothing.
      std::vector<Object*> stack{&root};
      while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (o->name() == name)
          if (auto* s = o->getComponent<gw::audio::AudioSource>()) skip->SkipSound.push_back(s);
        for (Object* c : o->children()) stack.push_back(c);
      }
    }
  }

  void enemies() {
    Object& group = w.createObject("Enemies", &root);
    // Routes come before zombies and waves, which are tied to them by name as they are placed.
    for (const auto& [name, points] : m.routes) {
      Object& route = w.createObject("Route " + name, &group);
      int n = 0;
      for (const glm::vec3& p : points) {
        Object& wp = w.createObject("Waypoint " + std::to_string(++n), &route);
        wp.transform().localPosition = onGround(p);
      }
      routes[name] = gw::Ref<kit::WaypointGroup>(&route.addComponent<kit::WaypointGroup>());
    }
    for (const ZombieSpec& z : m.zombies) zombie(group, z);
    int n = 0;
    for (const SpawnerSpec& s : m.spawners) {
      Object& o = w.createObject("Zombie Spawner " + std::to_string(++n), &group);
      o.transform().localPosition = onGround(s.at);
      auto& spawner = o.addComponent<kit::NPCSpawner>();
      spawner.NPCPrefab = templateFor(s.type);
      spawner.spawnDelay = s.delay;
      spawner.maxActiveNpcs = s.max;
    }
    if (!m.areas.empty()) {
      Object& areas = w.createObject("Target Areas", &group);
      // Handed to the mission manager's object by the intro; this one never runs.
      auto& target = areas.addComponent<Target>();
      target.setEnabled(false);
      for (std::size_t i = 0; i < m.areas.size(); ++i) {
        Object& area = w.createObject("Area " + std::to_string(i + 1), &areas);
        GP_TargetArea a;
        for (const ZombieSpec& z : m.areas[i]) {
          Object& o = zombie(area, z);
          // With three areas, the zombies of the first are active and those of the second and
          // third are off one by one, while the area objects stay on; a later wave needs its
          // zombies activated, not its area.
          o.setActive(i == 0);
          a.Enemyies.push_back(o.ref());
        }
        target.GPTargetArea.push_back(std::move(a));
      }
    }
    // The waves start when the intro's fly-through ends.
    group.setActive(false);
  }
};

}  // namespace

void buildMissionCast(World& w, Object& root, const MissionContent& m) {
  // The braces follow the order of Cast's fields, so a field added or moved there must be matched
  // here.
  Cast c{w, m, root, {}, {}, {}, 0};
  c.objectives();  // first: the rescuers refer to the hostage
  c.enemies();
  c.pickups();
  // enemies() creates its group even when the mission lists no enemies, so this lookup finds it as
  // long as that call has run.
  c.intro(*root.findChild("Enemies"));

  // The holder is switched off rather than the zombie, so activating the holder brings it out. The
  // name set here replaces one from the content.
  if (m.finalZombie) {
    Object& holder = w.createObject("FinalZombie", &root);
    c.zombie(holder, *m.finalZombie).setName("Final Zombie");
    holder.setActive(false);
  }

  Object& pieces = w.createObject("Set Pieces", &root);
  // Each kind builds from its own raw JSON, after the groups above exist. A kind that is not
  // registered, or has no build function, is passed over without a log line.
  for (const SetPieceSpec& s : m.setPieces)
    if (const ContentKind* k = setPieceKind(s.kind); k && k->build) k->build(w, pieces, m, s.data);
  c.muteList();
}

}  // namespace content
