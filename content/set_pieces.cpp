#include "content/set_pieces.h"

#include <glm/gtc/quaternion.hpp>

#include "content/mission_build.h"
#include "engine/anim/animator_component.h"
#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/components.h"
#include "engine/render/scene_components.h"
#include "game/enemies/AI_For_Zombie.h"
#include "game/enemies/Suicide.h"
#include "game/enemies/set_pieces.h"
#include "kit/player_layers.h"

namespace content {

using gw::Object;
using gw::World;
using gw::render::MeshDesc;
using gw::render::MeshRenderer;
using nlohmann::json;

namespace {

std::shared_ptr<const gw::anim::AnimController> controllerOf(const char* name, std::initializer_list<const char*> looping,
                                                             std::initializer_list<const char*> once, int layers = 1) {
  auto c = std::make_shared<gw::anim::AnimController>();
  c->name = name;
  for (int l = 0; l < layers; ++l) {
    gw::anim::AnimLayerDesc layer;
    layer.name = l == 0 ? "Base" : "Vest";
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

glm::vec3 onGround(const MissionContent& m, glm::vec3 p) { return {p.x, p.y + groundHeight(m, p.x, p.z), p.z}; }

Object& figure(World& w, Object& parent, const std::string& name, glm::vec3 at, float yaw, gw::anim::SkeletonKind kind,
               std::shared_ptr<const gw::anim::AnimController> c, glm::vec4 skin, glm::vec4 shirt) {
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

gw::Ref<gw::audio::AudioSource> sound(World& w, Object& parent, const char* name, const char* clip, float volume,
                                      bool loop = false) {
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
  Object* root = pieces.parent();
  Object* enemies = root ? root->findChild("Enemies") : nullptr;
  return enemies ? *enemies : pieces;
}

const glm::vec4 kSkin{0.52f, 0.66f, 0.42f, 1.0f};

void checkPoint(const json& o, const std::string& key, const std::string& path, FieldReader& r) {
  r.point(o, key, path, std::nullopt);
}

// A figure that stands at "at", turned by "yaw".
void checkStanding(const json& o, const std::string& path, FieldReader& r) {
  checkPoint(o, "at", path, r);
  r.number(o, "yaw", path, 0.0f);
}

// A biting zombie: walks to where the player was, bites once, is shot down in three body hits.
gw::Template simpleZombieTemplate(World& w) {
  return w.makeTemplate("Simple Zombie", [](Object& root) {
    World& w = root.world();
    root.setLayer(kit::layer::kNpcBody);
    auto& agent = root.addComponent<gw::nav::NavMeshAgent>();
    agent.speed = 1.6f;
    agent.radius = 0.35f;
    auto& fig = root.addComponent<gw::render::CharacterFigure>();
    fig.skin = kSkin;
    fig.shirt = {0.28f, 0.16f, 0.12f, 1.0f};
    root.addComponent<gw::anim::AnimatorComponent>(controllerOf("Simple Zombie", {"Walk"}, {"hit", "death1", "death2"}),
                                                   gw::anim::SkeletonKind::Humanoid);
    auto& c = root.addComponent<gw::physics::CapsuleCollider>();
    c.center = {0.0f, 0.8f, 0.0f};
    c.radius = 0.3f;
    c.height = 1.5f;
    auto& rb = root.addComponent<gw::physics::RigidBody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    root.addComponent<gw::audio::AudioSource>().spatialBlend = 1.0f;
    auto& z = root.addComponent<AI_For_Zombie>();
    z.acHurt = "PainGrunt1";
    z.acDeath = "ZombieMoan2";
    root.addComponent<Sample>();
    Object& head = w.createObject("Head", &root);
    head.setLayer(kit::layer::kNpcBody);
    head.transform().localPosition = {0.0f, 1.65f, 0.0f};
    head.addComponent<gw::physics::SphereCollider>().radius = 0.16f;
    head.addComponent<HeadShoot>();
  });
}

ContentKind simpleZombies() {
  ContentKind k;
  k.check = [](const json& o, const std::string& path, FieldReader& r) {
    const json* pts = r.list(o, "points", path, true);
    if (r.ok() && pts->size() < 1) r.fail(path + ".points", "needs one or more points");
    for (std::size_t i = 0; pts && r.ok() && i < pts->size(); ++i) {
      const json holder = {{"p", (*pts)[i]}};
      r.point(holder, "p", path + ".points[" + std::to_string(i) + "]", std::nullopt);
    }
    r.number(o, "every", path, 3.0f);
  };
  k.build = [](World& w, Object& pieces, const MissionContent& m, const json& o) {
    FieldReader r;
    Object& sp = w.createObject("Simple Zombie Spawner", &wavesGroup(pieces));
    auto& zi = sp.addComponent<ZombieInstantiate>();
    zi.timeinstantiate = r.number(o, "every", "", 3.0f);
    int n = 0;
    for (const json& p : o["points"]) {
      const json holder = {{"p", p}};
      Object& pt = w.createObject("Point " + std::to_string(++n), &sp);
      pt.transform().localPosition = onGround(m, r.point(holder, "p", "", std::nullopt));
      zi.Point.push_back(pt.ref());
    }
    zi.Zombie = {simpleZombieTemplate(w)};
  };
  return k;
}

ContentKind bomber() {
  ContentKind k;
  k.check = checkStanding;
  k.build = [](World& w, Object& pieces, const MissionContent& m, const json& o) {
    FieldReader r;
    Object& b = figure(w, wavesGroup(pieces), "Suicide Bomber", onGround(m, r.point(o, "at", "", std::nullopt)),
                       r.number(o, "yaw", "", 0.0f), gw::anim::SkeletonKind::Humanoid,
                       controllerOf("Bomber", {"Idle"}, {}, 2), kSkin, {0.20f, 0.22f, 0.18f, 1.0f});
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
    vest.transform().localPosition = {0.0f, 1.18f, 0.0f};
    vest.addComponent<MeshRenderer>(MeshDesc::box({0.5f, 0.42f, 0.3f}, {0.24f, 0.26f, 0.16f, 1.0f}));
    for (int i = 0; i < 4; ++i) {
      Object& stick = w.createObject("Charge", &vest);
      stick.transform().localPosition = {-0.18f + 0.12f * float(i), 0.0f, -0.17f};
      stick.addComponent<MeshRenderer>(MeshDesc::cylinder(0.045f, 0.34f, {0.72f, 0.16f, 0.10f, 1.0f}));
    }
    Object& lamp = w.createObject("Lamp", &vest);
    lamp.transform().localPosition = {0.0f, 0.14f, -0.19f};
    gw::render::Material glow;
    glow.unlit = true;
    glow.baseColor = {1.0f, 0.1f, 0.05f, 1.0f};
    glow.emissive = {1.0f, 0.1f, 0.05f};
    lamp.addComponent<MeshRenderer>(MeshDesc::sphere(0.04f), glow);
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
    Object* rig = root ? root->findChild("FlyingCamera") : nullptr;
    Object* cam = rig ? rig->findChild("Camera") : nullptr;
    Object& parent = rig ? *rig : pieces;  // played while the fly-through is
    const auto c = controllerOf("Dog", {"Eating", "Barking", "Run"}, {"attack"});
    const glm::vec3 at = onGround(m, r.point(o, "at", "", std::nullopt));
    const float yaw = r.number(o, "yaw", "", 0.0f);
    // The remains it eats.
    Object& body = w.createObject("Remains", &parent);
    body.transform().localPosition = at + glm::vec3(0.0f, 0.12f, -0.9f);
    body.addComponent<MeshRenderer>(MeshDesc::capsule(0.22f, 1.5f, {0.42f, 0.12f, 0.10f, 1.0f}));
    body.transform().setLocalEulerAngles({0.0f, yaw + 90.0f, 90.0f});
    const glm::vec4 coat{0.30f, 0.22f, 0.15f, 1.0f}, dark{0.12f, 0.11f, 0.10f, 1.0f};
    Object& other = figure(w, parent, "Other Dog", onGround(m, r.point(o, "other", "", std::nullopt)), yaw + 30.0f,
                           gw::anim::SkeletonKind::Quadruped, c, dark, dark);
    other.getComponent<gw::anim::AnimatorComponent>()->setEnabled(true);
    other.setActive(false);
    Object& dog = figure(w, parent, "Dog", at, yaw, gw::anim::SkeletonKind::Quadruped, c, coat, coat);
    auto& agent = dog.addComponent<gw::nav::NavMeshAgent>();
    agent.speed = 7.0f;
    agent.radius = 0.3f;
    auto& de = dog.addComponent<DogEating>();
    de.timestop = r.number(o, "timestop", "", 1.0f);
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
    body.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});  // the model's length along the way it drives
    body.addComponent<MeshRenderer>(MeshDesc::vehicle(r.color(o, "color", "", glm::vec4(0.35f, 0.12f, 0.10f, 1.0f))));
    auto& obstacle = carObj.addComponent<gw::nav::NavMeshObstacle>();
    obstacle.size = {1.9f, 1.5f, 4.2f};
    obstacle.center = {0.0f, 0.75f, 0.0f};
    obstacle.setEnabled(false);  // on once it has stopped
    auto& cm = carObj.addComponent<CarMovement>();
    cm.P1 = p1.ref();
    cm.P2 = p2.ref();
    const auto riders = controllerOf("Rider", {"carattack"}, {});
    const int n = r.whole(o, "riders", "", 2, 0);
    for (int i = 0; i < n; ++i) {
      Object& holder = w.createObject("Rider " + std::to_string(i + 1), &carObj);
      holder.transform().localPosition = {i % 2 ? 0.45f : -0.45f, 1.1f, -0.6f + 0.9f * float(i / 2)};
      figure(w, holder, "Zombie", glm::vec3(0.0f), 180.0f * float(i % 2), gw::anim::SkeletonKind::Humanoid, riders,
             kSkin, {0.22f + 0.05f * float(i), 0.17f, 0.14f, 1.0f});
      cm.Zombie.push_back(holder.ref());
    }
    Object& fire = w.createObject("Fire", &carObj);
    fire.transform().localPosition = {0.0f, 1.2f, 1.4f};
    gw::render::Material flame;
    flame.unlit = true;
    flame.baseColor = {1.0f, 0.5f, 0.15f, 1.0f};
    flame.emissive = {1.0f, 0.45f, 0.1f};
    fire.addComponent<MeshRenderer>(MeshDesc::sphere(0.55f), flame);
    auto& fl = fire.addComponent<gw::render::LightComponent>();
    fl.color = {1.0f, 0.45f, 0.15f};
    fl.intensity = 3.0f;
    fl.range = 9.0f;
    fire.setActive(false);
    cm.sound_engine = sound(w, carObj, "Engine", "CarEngine", 0.8f, true);
    cm.sound_Monster = sound(w, carObj, "Monster", "ZombieMoan3", 0.8f, true);
    cm.sound_CarCrash = sound(w, carObj, "Crash", "CarCrash", 1.0f);
    cm.Fire = fire.ref();
  };
  return k;
}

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

}  // namespace

std::map<std::string, ContentKind> setPieceKindsShipped() {
  return {{"simpleZombies", simpleZombies()}, {"bomber", bomber()}, {"dogs", dogs()}, {"car", car()}, {"scream", scream()}};
}

}  // namespace content
