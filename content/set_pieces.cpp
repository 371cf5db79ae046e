/*
 * Turns the set-piece entries of a mission's JSON into objects in the world. Every kind pairs a
 * check, which reads the entry and leaves faults in the caller's FieldReader, with a build, which
 * reads the same fields again with the same defaults and creates objects, components and the
 * references between them. The builders use a FieldReader of their own and do not look at its
 * faults, so an entry has to pass check before it is built. Objects such as "Enemies",
 * "FlyingCamera" and "Environment" are found by name beside the set-piece object and must exist by
 * then. The behaviour itself lives in the game components that the builders fill in.
 */
#include "content/set_pieces.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "content/mission_build.h"
#include "engine/anim/animator_component.h"
#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/components.h"
#include "engine/render/effects_service.h"
#include "engine/render/scene_components.h"
#include "game/enemies/AI_For_Zombie.h"
#include "game/enemies/Suicide.h"
#include "game/enemies/scripted_props.h"
#include "game/enemies/set_pieces.h"
#include "kit/player_layers.h"

namespace content {

using gw::Object;
using gw::World;
using gw::render::MeshDesc;
using gw::render::MeshRenderer;
using nlohmann::json;

void Flames::bind(gw::Binder<Flames>& b) {
  b.field("size", &Flames::size);
  b.field("perSecond", &Flames::perSecond);
}

// Emits flames at a steady rate whatever the frame rate, and makes a light on the same object
// flicker. The light is optional: without one, only the flames are spawned.
void Flames::update() {
  const float dt = time().deltaTime;
  // With no time passed nothing is due, and the light keeps the value of the last frame.
  if (dt <= 0.0f) return;
  clock_ += dt;
  const glm::vec3 at = object().transform().position();
  // due_ carries the fraction of a flame left over from earlier frames. At 70 per second and a
  // frame of 1/60 s it grows by about 1.17, so one flame is spawned and 0.17 is kept; a frame of
  // 0.1 s spawns about seven at once.
  for (due_ += perSecond * dt; due_ >= 1.0f; due_ -= 1.0f) gw::render::spawnFlames(world(), at, size);
  if (auto* l = object().getComponent<gw::render::LightComponent>()) {
    // A negative baseIntensity_ means the light's own brightness has not been taken yet. It has to
    // be taken once, before the first write below: reading it back each frame would multiply the
    // flicker into itself.
    if (baseIntensity_ < 0.0f) baseIntensity_ = l->intensity;
    // The two sines together swing by at most 0.18 either way, so the factor stays between 0.67
    // and 1.03; a light of 3.0 moves between about 2.0 and 3.1. Their different speeds and the
    // phase offset keep the flicker from looking like a plain pulse.
    l->intensity =
        baseIntensity_ * (0.85f + 0.1f * std::sin(clock_ * 23.0f) + 0.08f * std::sin(clock_ * 37.0f + 1.3f));
  }
}

namespace {

// Makes an animation controller whose base layer holds the looping states first and then the ones
// that play once. No transitions are given, so the controller does not change state by itself: a
// component has to ask for a state by its name, and the names here must match what it asks for.
std::shared_ptr<const gw::anim::AnimController> controllerOf(const char* name,
                                                             std::initializer_list<const char*> looping,
                                                             std::initializer_list<const char*> once,
                                                             int layers = 1) {
  auto c = std::make_shared<gw::anim::AnimController>();
  c->name = name;
  for (int l = 0; l < layers; ++l) {
    gw::anim::AnimLayerDesc layer;
    layer.name = l == 0 ? "Base" : "Vest";
    // Layers above the first cover just the upper body and start at weight 0, so "Clutch" does not
    // show until something raises the weight; the base layer goes on moving the legs.
    if (l > 0) {
      layer.defaultWeight = 0.0f;
      layer.mask = gw::anim::LayerMask::UpperBody;
      layer.states.push_back({"Clutch", 1.2f, true, 1.0f, {}, {}});
      c->layers.push_back(layer);
      continue;
    }
    for (const char* s : looping) layer.states.push_back({s, 1.6f, true, 1.0f, {}, {}});
    for (const char* s : once) layer.states.push_back({s, 1.1f, false, 1.0f, {}, {}});
    c->layers.push_back(layer);
  }
  return c;
}

// Takes y as a height above the ground and returns it as a map height: y = 1 where the ground is
// 0.5 high gives 1.5. The builders store the result as a local position, which is right as long as
// the parent stands unturned and unscaled at the origin; a group given a transform of its own
// would shift everything under it.
glm::vec3 onGround(const MissionContent& m, glm::vec3 p) {
  return {p.x, p.y + groundHeight(m, p.x, p.z), p.z};
}

// Makes an animated character without collider or behaviour; the caller adds those. The position
// and yaw are relative to `parent`, and the controller is shared, so several figures can use one.
Object& figure(World& w, Object& parent, const std::string& name, glm::vec3 at, float yaw,
               gw::anim::SkeletonKind kind, std::shared_ptr<const gw::anim::AnimController> c, glm::vec4 skin,
               glm::vec4 shirt) {
  Object& o = w.createObject(name, &parent);
  o.transform().localPosition = at;
  o.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
  auto& fig = o.addComponent<gw::render::CharacterFigure>();
  fig.skeleton = kind;
  fig.skin = skin;
  fig.shirt = shirt;
  o.addComponent<gw::anim::AnimatorComponent>(std::move(c), kind);
  return o;
}

// Puts each sound on a child object of its own, so that one owner can have several sources with
// separate clips, volumes and loops, all moving along with it. Playing is left to the component
// that gets the reference.
gw::Ref<gw::audio::AudioSource> sound(World& w, Object& parent, const char* name, const char* clip,
                                      float volume, bool loop = false) {
  Object& o = w.createObject(name, &parent);
  auto& s = o.addComponent<gw::audio::AudioSource>();
  s.clip = clip;
  s.volume = volume;
  s.loop = loop;
  s.spatialBlend = 1.0f;
  return gw::Ref<gw::audio::AudioSource>(&s);
}

// Set pieces other than the dogs start with the waves: under the content's "Enemies".
Object& wavesGroup(Object& pieces) {
  // Builders are handed the set-piece object, so its siblings are reached through the parent. If
  // there is no parent or no "Enemies", the piece is placed under the set-piece object itself and
  // does not wait for the waves.
  Object* root = pieces.parent();
  Object* enemies = root ? root->findChild("Enemies") : nullptr;
  return enemies ? *enemies : pieces;
}

const glm::vec4 kSkin{0.52f, 0.66f, 0.42f, 1.0f};

// The value is dropped: the call is made for the fault it leaves in `r`. Having no default makes
// the field required.
void checkPoint(const json& o, const std::string& key, const std::string& path, FieldReader& r) {
  r.point(o, key, path, std::nullopt);
}

// A figure that stands at "at", turned by "yaw".
void checkStanding(const json& o, const std::string& path, FieldReader& r) {
  checkPoint(o, "at", path, r);
  r.number(o, "yaw", path, 0.0f);
}

// Checks a list of points. An absent optional list gives null and passes; a list shorter than
// `least` is a fault, and with `least` 0 an empty list passes too.
void checkPoints(const json& o, const std::string& key, const std::string& path, FieldReader& r,
                 bool required, std::size_t least) {
  const json* pts = r.list(o, key, path, required);
  if (r.ok() && pts && pts->size() < least)
    r.fail(path + "." + key, "needs " + std::to_string(least) + " or more points");
  // Stops at the first fault, since the reader keeps just the first one anyway.
  for (std::size_t i = 0; pts && r.ok() && i < pts->size(); ++i) {
    const std::string item = key + "[" + std::to_string(i) + "]";  // the fault names the entry
    // point() reads a named member of an object, so the bare array entry is wrapped in an object
    // with one member. Using "points[2]" as the member's name puts the index into the fault's
    // path.
    r.point(json{{item, (*pts)[i]}}, item, path, std::nullopt);
  }
}

// A biting zombie: walks to where the player was, bites once, is shot down in three body hits.
gw::Template simpleZombieTemplate(World& w) {
  // Describes the zombie once as a template for the spawner to copy. Everything a copy needs has
  // to be added inside this function, the head included.
  return w.makeTemplate("Simple Zombie", [](Object& root) {
    World& w = root.world();
    root.setLayer(kit::layer::kNpcBody);
    auto& agent = root.addComponent<gw::nav::NavMeshAgent>();
    agent.speed = 1.6f;
    agent.radius = 0.35f;
    auto& fig = root.addComponent<gw::render::CharacterFigure>();
    fig.skin = kSkin;
    fig.shirt = {0.28f, 0.16f, 0.12f, 1.0f};
    root.addComponent<gw::anim::AnimatorComponent>(
        controllerOf("Simple Zombie", {"Walk"}, {"hit", "death1", "death2"}),
        gw::anim::SkeletonKind::Humanoid);
    auto& c = root.addComponent<gw::physics::CapsuleCollider>();
    c.center = {0.0f, 0.8f, 0.0f};
    c.radius = 0.3f;
    c.height = 1.5f;
    auto& rb = root.addComponent<gw::physics::RigidBody>();
    // Kinematic and without gravity: the navigation agent moves the body, and physics must not
    // push it about or pull it down as well.
    rb.isKinematic = true;
    rb.useGravity = false;
    root.addComponent<gw::audio::AudioSource>().spatialBlend = 1.0f;
    auto& z = root.addComponent<AI_For_Zombie>();
    z.acHurt = "PainGrunt1";
    z.acDeath = "ZombieMoan2";
    root.addComponent<Sample>();
    // The head is an object of its own with its own collider and HeadShoot, so a hit there can be
    // told from one on the body. The sphere covers heights 1.49 to 1.81 and the body capsule 0.05
    // to 1.55, so they overlap a little and leave no gap at the neck.
    Object& head = w.createObject("Head", &root);
    head.setLayer(kit::layer::kNpcBody);
    head.transform().localPosition = {0.0f, 1.65f, 0.0f};
    head.addComponent<gw::physics::SphereCollider>().radius = 0.16f;
    head.addComponent<HeadShoot>();
  });
}

// A spawner with one child object per point. At least one point is required; "every" is handed to
// the spawner as its interval and is 3 when left out.
ContentKind simpleZombies() {
  ContentKind k;
  k.check = [](const json& o, const std::string& path, FieldReader& r) {
    checkPoints(o, "points", path, r, true, 1);
    r.number(o, "every", path, 3.0f);
  };
  k.build = [](World& w, Object& pieces, const MissionContent& m, const json& o) {
    FieldReader r;
    Object& sp = w.createObject("Simple Zombie Spawner", &wavesGroup(pieces));
    auto& zi = sp.addComponent<ZombieInstantiate>();
    zi.timeinstantiate = r.number(o, "every", "", 3.0f);
    int n = 0;
    // Indexing a const JSON object by a key it lacks is undefined in nlohmann::json; this relies
    // on check having required "points".
    for (const json& p : o["points"]) {
      const json holder = {{"p", p}};
      Object& pt = w.createObject("Point " + std::to_string(++n), &sp);
      pt.transform().localPosition = onGround(m, r.point(holder, "p", "", std::nullopt));
      // The spawner keeps references to the point objects, not coordinates, so the points must
      // live as long as it does; being its children, they do.
      zi.Point.push_back(pt.ref());
    }
    // The spawner takes a list of templates; a single entry means that every zombie from here is
    // of the same make.
    zi.Zombie = {simpleZombieTemplate(w)};
  };
  return k;
}

// A standing figure with a vest of charges, a lamp, a looping beep and the Suicide component,
// which gets no settings here. The figure's controller has two layers: "Idle" for the whole body
// and "Clutch" over the upper body.
ContentKind bomber() {
  ContentKind k;
  k.check = checkStanding;
  k.build = [](World& w, Object& pieces, const MissionContent& m, const json& o) {
    FieldReader r;
    Object& b =
        figure(w, wavesGroup(pieces), "Suicide Bomber", onGround(m, r.point(o, "at", "", std::nullopt)),
               r.number(o, "yaw", "", 0.0f), gw::anim::SkeletonKind::Humanoid,
               controllerOf("Bomber", {"Idle"}, {}, 2), kSkin, {0.20f, 0.22f, 0.18f, 1.0f});
    // Has a layer of its own instead of the one the other zombies use, so code that filters by
    // layer can tell it apart.
    b.setLayer(kit::layer::kSuicideBomber);
    auto& c = b.addComponent<gw::physics::CapsuleCollider>();
    c.center = {0.0f, 0.9f, 0.0f};
    c.radius = 0.32f;
    c.height = 1.8f;
    auto& rb = b.addComponent<gw::physics::RigidBody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    // The vest: charges strapped round the chest, a blinking red lamp.
    Object& vest = w.createObject("Vest", &b);
    // The charges, wire and lamp are children of the vest, so their positions are measured from
    // its middle at 1.18 above the feet, and moving the vest moves them all.
    vest.transform().localPosition = {0.0f, 1.18f, 0.0f};
    vest.addComponent<MeshRenderer>(MeshDesc::box({0.5f, 0.42f, 0.3f}, {0.40f, 0.38f, 0.24f, 1.0f}));
    // Red sticks of charge front and back, lit a little so they read at night.
    gw::render::Material charge;
    charge.emissive = {0.25f, 0.03f, 0.02f};
    // Two rows of four sticks, at x = -0.18, -0.06, 0.06 and 0.18. The vest box reaches 0.15 front
    // and back; sticks of radius 0.05 centred at 0.18 are sunk slightly into it and stand out to
    // 0.23.
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < 4; ++i) {
        Object& stick = w.createObject("Charge", &vest);
        stick.transform().localPosition = {-0.18f + 0.12f * float(i), 0.0f, side == 0 ? -0.18f : 0.18f};
        stick.addComponent<MeshRenderer>(MeshDesc::cylinder(0.05f, 0.36f, {0.85f, 0.12f, 0.08f, 1.0f}),
                                         charge);
      }
    // Wires from the charges to the lamp.
    Object& wire = w.createObject("Wire", &vest);
    // The sticks are 0.36 long and so end 0.18 above the vest's middle; at 0.2 the wire runs just
    // over their tops. Front is -z.
    wire.transform().localPosition = {0.0f, 0.2f, -0.2f};
    wire.addComponent<MeshRenderer>(MeshDesc::box({0.4f, 0.02f, 0.02f}, {0.9f, 0.8f, 0.1f, 1.0f}));
    Object& lamp = w.createObject("Lamp", &vest);
    lamp.transform().localPosition = {0.0f, 0.14f, -0.19f};
    gw::render::Material glow;
    glow.unlit = true;
    glow.baseColor = {1.0f, 0.1f, 0.05f, 1.0f};
    glow.emissive = {1.0f, 0.1f, 0.05f};
    lamp.addComponent<MeshRenderer>(MeshDesc::sphere(0.04f), glow);
    // The unlit, emissive material makes the lamp itself look bright; this light is what throws
    // the red on things within 3 m.
    auto& l = lamp.addComponent<gw::render::LightComponent>();
    l.color = {1.0f, 0.15f, 0.1f};
    l.intensity = 1.2f;
    l.range = 3.0f;
    auto& beep = b.addComponent<gw::audio::AudioSource>();
    beep.clip = "BeepShort";
    beep.loop = true;
    beep.playOnAwake = true;
    beep.volume = 0.35f;
    beep.spatialBlend = 1.0f;
    b.addComponent<Suicide>();
  };
  return k;
}

// Two dogs and the remains one of them eats, shown during the fly-through. Both positions are
// required; "timestop" is passed on to DogEating unchanged.
ContentKind dogs() {
  ContentKind k;
  k.check = [](const json& o, const std::string& path, FieldReader& r) {
    checkPoint(o, "at", path, r);
    checkPoint(o, "other", path, r);
    r.number(o, "yaw", path, 0.0f);
    r.number(o, "timestop", path, 1.0f);
  };
  k.build = [](World& w, Object& pieces, const MissionContent& m, const json& o) {
    FieldReader r;
    Object* root = pieces.parent();
    // Looked up by name. Without the camera rig the dogs go under the set-piece object, and
    // without its "Camera" the dog's Target and FlyingCAmera are left unset.
    Object* rig = root ? root->findChild("FlyingCamera") : nullptr;
    Object* cam = rig ? rig->findChild("Camera") : nullptr;
    Object& parent = rig ? *rig : pieces;  // played while the fly-through is
    const auto c = controllerOf("Dog", {"Eating", "Barking", "Run"}, {"attack"});
    const glm::vec3 at = onGround(m, r.point(o, "at", "", std::nullopt));
    const float yaw = r.number(o, "yaw", "", 0.0f);
    // The remains it eats.
    Object& body = w.createObject("Remains", &parent);
    // The centre lies 0.12 above the ground while the capsule's radius is 0.22, so the body looks
    // partly sunk in.
    body.transform().localPosition = at + glm::vec3(0.0f, 0.12f, -0.9f);
    body.addComponent<MeshRenderer>(MeshDesc::capsule(0.22f, 1.5f, {0.42f, 0.12f, 0.10f, 1.0f}));
    body.transform().setLocalEulerAngles({0.0f, yaw + 90.0f, 90.0f});
    const glm::vec4 coat{0.30f, 0.22f, 0.15f, 1.0f}, dark{0.12f, 0.11f, 0.10f, 1.0f};
    Object& other = figure(w, parent, "Other Dog", onGround(m, r.point(o, "other", "", std::nullopt)),
                           yaw + 30.0f, gw::anim::SkeletonKind::Quadruped, c, dark, dark);
    other.getComponent<gw::anim::AnimatorComponent>()->setEnabled(true);
    // Starts switched off. The eating dog is given the reference to it, through which it can be
    // switched on later.
    other.setActive(false);
    Object& dog = figure(w, parent, "Dog", at, yaw, gw::anim::SkeletonKind::Quadruped, c, coat, coat);
    // Just this dog gets a navigation agent and the DogEating component; the other is a figure
    // with an animator.
    auto& agent = dog.addComponent<gw::nav::NavMeshAgent>();
    agent.speed = 7.0f;
    agent.radius = 0.3f;
    auto& de = dog.addComponent<DogEating>();
    de.timestop = r.number(o, "timestop", "", 1.0f);
    // Eating and biting use the same clip: quieter and looping here, at full volume and once for
    // the bite.
    de.Dog_eatingSound = sound(w, dog, "Eating", "ZombieBite", 0.6f, true);
    de.Dog_Barking = sound(w, dog, "Barking", "DogBark", 0.9f, true);
    de.Dog_Bite = sound(w, dog, "Bite", "ZombieBite", 1.0f);
    de.OtherDog = other.ref();
    if (cam) {
      de.Target = cam->ref();
      de.FlyingCAmera = cam->ref();
    }
  };
  return k;
}

// A car of zombies that has two marked points to drive by, P1 and P2. All three positions are
// required; "riders" may be 0, which gives an empty car.
ContentKind car() {
  ContentKind k;
  k.check = [](const json& o, const std::string& path, FieldReader& r) {
    checkPoint(o, "at", path, r);
    checkPoint(o, "P1", path, r);
    checkPoint(o, "P2", path, r);
    r.whole(o, "riders", path, 2, 0);
    r.color(o, "color", path, glm::vec4(0.35f, 0.12f, 0.10f, 1.0f));
  };
  k.build = [](World& w, Object& pieces, const MissionContent& m, const json& o) {
    FieldReader r;
    Object& group = w.createObject("Car Attack", &wavesGroup(pieces));
    // The points are siblings of the car, not its children: as children they would move along with
    // it and it could not get any nearer to them.
    Object& p1 = w.createObject("P1", &group);
    p1.transform().localPosition = onGround(m, r.point(o, "P1", "", std::nullopt));
    Object& p2 = w.createObject("P2", &group);
    p2.transform().localPosition = onGround(m, r.point(o, "P2", "", std::nullopt));
    Object& carObj = w.createObject("Zombie Car", &group);
    carObj.transform().localPosition = onGround(m, r.point(o, "at", "", std::nullopt));
    auto& agent = carObj.addComponent<gw::nav::NavMeshAgent>();
    agent.speed = 7.0f;
    agent.acceleration = 10.0f;
    agent.radius = 1.0f;
    Object& body = w.createObject("Body", &carObj);
    // The model is long along z with its headlights at +z; the agent drives the object along its
    // forward (-z): turned half round, the bonnet leads.
    body.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
    body.addComponent<MeshRenderer>(
        MeshDesc::vehicle(r.color(o, "color", "", glm::vec4(0.35f, 0.12f, 0.10f, 1.0f))));
    auto& obstacle = carObj.addComponent<gw::nav::NavMeshObstacle>();
    // Matches the car's footprint, 1.9 wide and 4.2 long; raising the centre by half the height
    // sets the box on the ground.
    obstacle.size = {1.9f, 1.5f, 4.2f};
    obstacle.center = {0.0f, 0.75f, 0.0f};
    obstacle.setEnabled(false);  // on once it has stopped
    // What a standing snowman in its way bursts on.
    Object& suspension = w.createObject("colSuspension", &carObj);
    suspension.transform().localPosition = {0.0f, 0.5f, 0.0f};
    auto& sc = suspension.addComponent<gw::physics::BoxCollider>();
    sc.size = {1.9f, 0.8f, 4.3f};
    // A trigger reports what it touches without pushing it or stopping the car. The box spans
    // heights 0.1 to 0.9, where the snowman's capsule, 0 to 1.4, meets it, and is slightly longer
    // than the obstacle. The kinematic body lets it travel with the car.
    sc.isTrigger = true;
    auto& srb = suspension.addComponent<gw::physics::RigidBody>();
    srb.isKinematic = true;
    srb.useGravity = false;
    auto& cm = carObj.addComponent<CarMovement>();
    cm.P1 = p1.ref();
    cm.P2 = p2.ref();
    const auto riders = controllerOf("Rider", {"carattack"}, {});
    const int n = r.whole(o, "riders", "", 2, 0);
    for (int i = 0; i < n; ++i) {
      Object& holder = w.createObject("Rider " + std::to_string(i + 1), &carObj);
      // Riders fill the car in pairs: even ones on the -x side, odd ones on the +x side, each pair
      // 0.9 further towards the tail. Riders 0 and 1 sit at z = -0.6, riders 2 and 3 at 0.3.
      holder.transform().localPosition = {i % 2 ? 0.45f : -0.45f, 1.1f, -0.6f + 0.9f * float(i / 2)};
      // Odd riders face backwards. The seat is in the holder's transform and the figure stands at
      // its zero, so the holder listed below can be handled without touching the figure.
      figure(w, holder, "Zombie", glm::vec3(0.0f), 180.0f * float(i % 2), gw::anim::SkeletonKind::Humanoid,
             riders, kSkin, {0.22f + 0.05f * float(i), 0.17f, 0.14f, 1.0f});
      cm.Zombie.push_back(holder.ref());
    }
    Object& fire = w.createObject("Fire", &carObj);
    fire.transform().localPosition = {0.0f, 1.1f, -1.2f};  // over the bonnet
    // Embers on the bonnet under the flames.
    gw::render::Material ember;
    ember.unlit = true;
    ember.baseColor = {0.95f, 0.32f, 0.08f, 1.0f};
    ember.emissive = {0.8f, 0.25f, 0.05f};
    Object& embers = w.createObject("Embers", &fire);
    // Flattens the sphere of radius 0.4 to 0.14 above and below its middle, a low bed for the
    // flames.
    embers.transform().localScale = {1.0f, 0.35f, 1.0f};
    embers.addComponent<MeshRenderer>(MeshDesc::sphere(0.4f), ember);
    auto& flames = fire.addComponent<Flames>();
    flames.size = 1.8f;
    flames.perSecond = 70.0f;
    auto& fl = fire.addComponent<gw::render::LightComponent>();
    fl.color = {1.0f, 0.45f, 0.15f};
    fl.intensity = 3.0f;
    fl.range = 9.0f;
    // Embers, flames and light all hang on this one object, so switching it on through cm.Fire
    // starts the whole fire at once; until then none of it shows.
    fire.setActive(false);
    cm.sound_engine = sound(w, carObj, "Engine", "CarEngine", 0.8f, true);
    cm.sound_Monster = sound(w, carObj, "Monster", "ZombieMoan3", 0.8f, true);
    cm.sound_CarCrash = sound(w, carObj, "Crash", "CarCrash", 1.0f);
    cm.Fire = fire.ref();
  };
  return k;
}

// A zombie that can idle and scream. The outer object holds the place, the yaw, the sound and
// AttackonCamera; the figure sits two levels down, with both levels at zero.
ContentKind scream() {
  ContentKind k;
  k.check = checkStanding;
  k.build = [](World& w, Object& pieces, const MissionContent& m, const json& o) {
    FieldReader r;
    Object& holder = w.createObject("Scream Zombie", &wavesGroup(pieces));
    holder.transform().localPosition = onGround(m, r.point(o, "at", "", std::nullopt));
    holder.transform().setLocalEulerAngles({0.0f, r.number(o, "yaw", "", 0.0f), 0.0f});
    Object& inner = w.createObject("Zombie", &holder);
    figure(w, inner, "Zombie", glm::vec3(0.0f), 0.0f, gw::anim::SkeletonKind::Humanoid,
           controllerOf("Screamer", {"Zombie Idle"}, {"Scream"}), kSkin, {0.3f, 0.1f, 0.1f, 1.0f});
    auto& ac = holder.addComponent<AttackonCamera>();
    ac.sound_scream = sound(w, holder, "Scream", "Scream", 1.0f);
  };
  return k;
}

// A biting zombie that stands where it is put (no Target: it neither walks nor bites) until it is
// shot down; `idle` is the state it keeps.
Object& standingZombie(World& w, Object& parent, const std::string& name, glm::vec3 at, float yaw,
                       std::shared_ptr<const gw::anim::AnimController> c, const char* idle, glm::vec4 shirt) {
  // `idle` has to be the name of a state in `c`: the caller passes the two separately and nothing
  // here compares them.
  Object& o = figure(w, parent, name, at, yaw, gw::anim::SkeletonKind::Humanoid, std::move(c), kSkin, shirt);
  o.setLayer(kit::layer::kNpcBody);
  auto& col = o.addComponent<gw::physics::CapsuleCollider>();
  col.center = {0.0f, 0.8f, 0.0f};
  col.radius = 0.3f;
  col.height = 1.5f;
  auto& rb = o.addComponent<gw::physics::RigidBody>();
  rb.isKinematic = true;
  rb.useGravity = false;
  o.addComponent<gw::audio::AudioSource>().spatialBlend = 1.0f;
  auto& z = o.addComponent<AI_For_Zombie>();
  z.acHurt = "PainGrunt2";
  z.acDeath = "ZombieMoan1";
  o.addComponent<Sample>();
  o.addComponent<ZombieController>().animationName = idle;
  Object& head = w.createObject("Head", &o);
  head.setLayer(kit::layer::kNpcBody);
  head.transform().localPosition = {0.0f, 1.65f, 0.0f};
  head.addComponent<gw::physics::SphereCollider>().radius = 0.16f;
  head.addComponent<HeadShoot>();
  return o;
}

// Reads a list of points that may be missing: an absent key or a value that is not an array gives
// an empty result and no fault, so an optional list needs no test by the caller.
std::vector<glm::vec3> pointsOf(const json& o, const std::string& key) {
  std::vector<glm::vec3> out;
  FieldReader r;
  if (auto it = o.find(key); it != o.end() && it->is_array())
    for (const json& p : *it) out.push_back(r.point(json{{"p", p}}, "p", "", std::nullopt));
  return out;
}

// The laughing zombie and its pack: it laughs 4 s after the waves start and threatens at 10 s;
// when the player comes within 6 m it lunges, the view is struck, and 10 s later the whole group
// (what is left of it) is gone. All of them can be shot down like the biting zombies.
ContentKind laughingZombie() {
  ContentKind k;
  k.check = [](const json& o, const std::string& path, FieldReader& r) {
    checkStanding(o, path, r);
    // The pack is optional and may be empty; its entries are still checked one by one.
    checkPoints(o, "pack", path, r, false, 0);
  };
  k.build = [](World& w, Object& pieces, const MissionContent& m, const json& o) {
    FieldReader r;
    const float yaw = r.number(o, "yaw", "", 0.0f);
    Object& group = w.createObject("Laughing Zombies", &wavesGroup(pieces));
    // One controller serves the leader and the pack, so its states have to cover everything either
    // of them plays.
    const auto c = controllerOf("Laughing Zombie", {"Zombie Idle"}, {"attack", "hit", "death1", "death2"});
    Object& boss =
        standingZombie(w, group, "Laughing Zombie", onGround(m, r.point(o, "at", "", std::nullopt)), yaw, c,
                       "Zombie Idle", {0.12f, 0.10f, 0.14f, 1.0f});
    auto& el = boss.addComponent<EvilLaughing3level>();
    el.asEvilLaughing = sound(w, boss, "Laugh", "EvilLaugh", 1.0f);
    el.asIWillKillYou = sound(w, boss, "Threat", "ZombieMoan3", 1.0f);
    el.asAttack = sound(w, boss, "Attack", "ZombieBite", 1.0f);
    // Refers to the group that holds leader and pack together, so acting on it reaches all of
    // them. A zombie put elsewhere would be left out.
    el.AllZombie = group.ref();
    int n = 0;
    for (const glm::vec3& p : pointsOf(o, "pack")) {
      ++n;
      // Varies the pack by number: the first faces as the leader does, the second is turned 25
      // degrees one way, the third 25 degrees the other, and then it repeats. The shirt's red goes
      // 0.30, 0.34, 0.26 in the same rhythm.
      standingZombie(w, group, "Pack Zombie " + std::to_string(n), onGround(m, p),
                     yaw + 25.0f * float(n % 3 - 1), c, "Zombie Idle",
                     {0.26f + 0.04f * float(n % 3), 0.16f, 0.12f, 1.0f});
    }
  };
  return k;
}

// A snowman that sinks into its drift while nobody near looks at it, rises when seen within
// `seeDistance` and turns to follow the player; a car of zombies driving into it while it stands
// bursts it into lumps of snow.
ContentKind snowmanKind() {
  ContentKind k;
  k.check = [](const json& o, const std::string& path, FieldReader& r) {
    checkPoint(o, "at", path, r);
    const float d = r.number(o, "seeDistance", path, 60.0f);
    // The range is tested after a clean read only, so a field of the wrong type is reported as
    // that and not as a bad distance.
    if (r.ok() && d <= 0.0f) r.fail(path + ".seeDistance", "must be above 0");
  };
  k.build = [](World& w, Object& pieces, const MissionContent& m, const json& o) {
    FieldReader r;
    Object& root = w.createObject("Snowman", &wavesGroup(pieces));
    root.transform().localPosition = onGround(m, r.point(o, "at", "", std::nullopt));
    auto& col = root.addComponent<gw::physics::CapsuleCollider>();
    col.center = {0.0f, 0.7f, 0.0f};
    col.radius = 0.4f;
    col.height = 1.4f;
    // The drift it hides in: the part a camera is checked against.
    Object& drift = w.createObject("Drift", &root);
    drift.transform().localPosition = {0.0f, 0.05f, 0.0f};
    // The flattened sphere reaches 0.21 above its middle, which makes a mound about 0.26 high.
    drift.transform().localScale = {1.0f, 0.28f, 1.0f};
    drift.addComponent<MeshRenderer>(MeshDesc::sphere(0.75f, {0.86f, 0.89f, 0.95f, 1.0f}));
    auto c = std::make_shared<gw::anim::AnimController>();
    c->name = "Snowman";
    gw::anim::AnimLayerDesc layer;
    layer.name = "Base";
    // Two states that lead to each other through the "hidden" flag: false takes snowman_hide to
    // idle, true takes idle back. A script has just the flag to set.
    layer.states.push_back(
        {"snowman_hide", 0.8f, false, 1.0f, {}, {{"idle", "hidden", false, -1.0f, 0.35f}}});
    layer.states.push_back({"idle", 2.4f, true, 1.0f, {}, {{"snowman_hide", "hidden", true, -1.0f, 0.2f}}});
    c->layers.push_back(layer);
    Object& body = figure(w, root, "Figure", glm::vec3(0.0f), 0.0f, gw::anim::SkeletonKind::Stacked,
                          std::move(c), {0.90f, 0.93f, 0.98f, 1.0f}, {0.90f, 0.93f, 0.98f, 1.0f});
    // Set at once so that the snowman starts in its drift: with the flag false, snowman_hide would
    // go straight on to idle.
    body.getComponent<gw::anim::AnimatorComponent>()->SetBool("hidden", true);
    auto& sm = root.addComponent<snowman>();
    sm.seeDistance = r.number(o, "seeDistance", "", 60.0f);
    // The burst is a template, so the lumps and the sound come into being when the snowman makes a
    // copy, not while the mission is built.
    sm.exploderObj = w.makeTemplate("Snow Burst", [](Object& burst) {
      World& w = burst.world();
      const glm::vec4 snow{0.88f, 0.91f, 0.97f, 1.0f};
      const glm::vec3 lumps[] = {{0.6f, 0.12f, 0.1f},
                                 {-0.5f, 0.1f, 0.4f},
                                 {0.1f, 0.15f, -0.7f},
                                 {-0.3f, 0.08f, -0.3f},
                                 {0.9f, 0.06f, 0.8f}};
      for (std::size_t i = 0; i < std::size(lumps); ++i) {
        // Sizes go round in threes: radii 0.12, 0.16, 0.20, then 0.12 and 0.16 again for the last
        // two lumps.
        Object& l = w.createObject("Lump", &burst);
        l.transform().localPosition = lumps[i];
        l.addComponent<MeshRenderer>(MeshDesc::sphere(0.12f + 0.04f * float(i % 3), snow));
      }
      auto& s = burst.addComponent<gw::audio::AudioSource>();
      s.clip = "Whoosh";
      s.playOnAwake = true;
      s.spatialBlend = 1.0f;
      burst.addComponent<DestroyObject>().time = 8.0f;  // the lumps melt away
    });
  };
  return k;
}

// A body that falls as the waves start ("Die forward" or "Die backwards") and then lies still.
ContentKind fallingBody() {
  ContentKind k;
  k.check = [](const json& o, const std::string& path, FieldReader& r) {
    checkStanding(o, path, r);
    r.whole(o, "look", path, 0);
  };
  k.build = [](World& w, Object& pieces, const MissionContent& m, const json& o) {
    FieldReader r;
    auto c = std::make_shared<gw::anim::AnimController>();
    c->name = "Falling Body";
    gw::anim::AnimLayerDesc layer;
    layer.name = "Base";
    layer.states.push_back({"Idle", 1.6f, true, 1.0f, {}, {}});
    // Both falls play once and carry the "stopanimation" event near their end; Idle has no such
    // event. The component on the body picks between them by these names.
    for (const char* fall : {"Die forward", "Die backwards"})
      layer.states.push_back({fall, 1.3f, false, 1.0f, {{"stopanimation", 0.98f}}, {}});
    c->layers.push_back(layer);
    const int look = r.whole(o, "look", "", 0);
    // "look" wraps round the three shirts, so 4 gives the second one. Check has refused numbers
    // below 0, which would otherwise index in front of the array.
    const glm::vec4 shirts[] = {
        {0.55f, 0.60f, 0.66f, 1.0f}, {0.30f, 0.32f, 0.40f, 1.0f}, {0.45f, 0.20f, 0.16f, 1.0f}};
    Object& b = figure(w, wavesGroup(pieces), "Fallen Body", onGround(m, r.point(o, "at", "", std::nullopt)),
                       r.number(o, "yaw", "", 0.0f), gw::anim::SkeletonKind::Humanoid, std::move(c),
                       {0.62f, 0.56f, 0.50f, 1.0f}, shirts[look % 3]);
    b.addComponent<EnemyDeath>();
  };
  return k;
}

// The object of the area's part named `name` (anywhere under "Environment").
Object* partNamed(Object& o, const std::string& name) {
  // Searches depth first, starting with the object itself. If a name occurs more than once the
  // first match wins; null means there is none.
  if (o.name() == name) return &o;
  for (Object* c : o.children())
    if (Object* f = partNamed(*c, name)) return f;
  return nullptr;
}

// Parts of the area that take one of `colors` at random each time the mission starts.
ContentKind randomLook() {
  ContentKind k;
  k.check = [](const json& o, const std::string& path, FieldReader& r) {
    const json* names = r.list(o, "parts", path, true);
    // `names` can be used without a null test here: the list is required, so its absence has
    // already made ok() false.
    if (r.ok() && names->empty()) r.fail(path + ".parts", "must name one or more parts");
    for (std::size_t i = 0; names && r.ok() && i < names->size(); ++i)
      if (!(*names)[i].is_string() || (*names)[i].get_ref<const std::string&>().empty())
        r.fail(path + ".parts[" + std::to_string(i) + "]", "must be a non-empty text");
    const json* colors = r.list(o, "colors", path, true);
    if (r.ok() && colors->size() < 2) r.fail(path + ".colors", "needs two or more colours");
    for (std::size_t i = 0; colors && r.ok() && i < colors->size(); ++i) {
      const std::string item = "colors[" + std::to_string(i) + "]";
      r.color(json{{item, (*colors)[i]}}, item, path, std::nullopt);
    }
  };
  // Runs once the whole file is read, because the area's parts may not be known while the entry
  // itself is checked. It can take each name as text since check has made sure of that. A mistyped
  // name becomes a fault here; the build would just pass over it.
  k.checkIn = [](const MissionContent& m, const json& o, const std::string& path, FieldReader& r) {
    const json& names = o["parts"];
    for (std::size_t i = 0; r.ok() && i < names.size(); ++i) {
      const std::string& n = names[i].get_ref<const std::string&>();
      bool found = false;
      for (const PartSpec& p : m.parts) found = found || p.name == n;
      if (!found)
        r.fail(path + ".parts[" + std::to_string(i) + "]", "names no part of the area (\"" + n + "\")");
    }
  };
  k.build = [](World&, Object& pieces, const MissionContent&, const json& o) {
    Object* root = pieces.parent();
    Object* env = root ? root->findChild("Environment") : nullptr;
    // With no area built there is nothing to recolour.
    if (!env) return;
    FieldReader r;
    std::vector<glm::vec4> colors;
    for (const json& c : o["colors"]) colors.push_back(r.color(json{{"c", c}}, "c", "", std::nullopt));
    for (const json& n : o["parts"]) {
      Object* part = partNamed(*env, n.get<std::string>());
      auto* renderer =
          part ? part->getComponentInChildren<MeshRenderer>(true) : nullptr;  // a template is inactive
      if (!renderer) continue;
      // The colour moves from the mesh to the material, which is what is picked.
      renderer->mesh.color = glm::vec4(1.0f);
      auto& rt = renderer->object().addComponent<RandomTextureChange>();
      for (const glm::vec4& c : colors) {
        // Each choice is a full copy of the part's present material with another base colour, so
        // properties such as glow stay the same whichever is picked.
        gw::render::Material mat = renderer->material;
        mat.baseColor = c;
        rt.Matr.push_back(mat);
      }
    }
  };
  return k;
}

// Parts that stand from the mission's start (the fly-through included) and are gone `time`
// seconds later: a fire that burns out, smoke that clears.
ContentKind timedParts() {
  ContentKind k;
  k.check = [](const json& o, const std::string& path, FieldReader& r) {
    const float t = r.number(o, "time", path, 20.0f);
    if (r.ok() && t <= 0.0f) r.fail(path + ".time", "must be above 0");
    const json* parts = r.list(o, "parts", path, true);
    if (r.ok() && parts->empty()) r.fail(path + ".parts", "must list one or more parts");
    for (std::size_t i = 0; parts && r.ok() && i < parts->size(); ++i) {
      const std::string at = path + ".parts[" + std::to_string(i) + "]";
      // Parts are read by the same function as the area's own, so they take the same fields. Fire,
      // tree and water are let through whatever their `solid` says.
      const PartSpec p = readPartSpec((*parts)[i], at, r);
      // Nothing solid: the navigation mesh is baked with the area and would keep its hole.
      if (r.ok() && p.solid && p.kind != "fire" && p.kind != "tree" && p.kind != "water")
        r.fail(at + ".solid", "must be false");
    }
  };
  // The group goes under the set-piece object and not under "Enemies", so its parts are there
  // before the waves start.
  k.build = [](World& w, Object& pieces, const MissionContent& m, const json& o) {
    FieldReader r;
    Object& group = w.createObject("Timed Parts", &pieces);
    for (const json& p : o["parts"]) buildPart(w, group, m, readPartSpec(p, "parts", r));
    // A single timer on the group takes all the parts away together; they cannot have times of
    // their own within one entry.
    group.addComponent<DestroyObject>().time = r.number(o, "time", "", 20.0f);
  };
  return k;
}

}  // namespace

// The keys are the names a mission file uses to ask for a kind, so renaming one breaks the files
// that use it. The functions above are private to this source file: a new kind can be used once it
// is listed here.
std::map<std::string, ContentKind> setPieceKindsShipped() {
  return {{"simpleZombies", simpleZombies()},
          {"bomber", bomber()},
          {"dogs", dogs()},
          {"car", car()},
          {"scream", scream()},
          {"laughingZombie", laughingZombie()},
          {"snowman", snowmanKind()},
          {"fallingBody", fallingBody()},
          {"randomLook", randomLook()},
          {"timedParts", timedParts()}};
}

}  // namespace content
