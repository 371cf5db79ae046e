/*
 * Builds the first-person player in code: body, camera rig, weapon camera and guns, with the
 * references between them. createPlayer works from the root down, and buildGun makes each gun from
 * a row of kGuns, using buildModel for its meshes. The order matters for layers, because the
 * recursive layer calls touch only the children that exist at that moment. createGunModel reuses
 * the same meshes for a gun without hands or behaviour.
 */
#include "kit/player_rig.h"

#include <algorithm>

#include "engine/audio/audio_components.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/components.h"
#include "engine/physics/layers.h"
#include "engine/render/scene_components.h"
#include "kit/camera_control.h"
#include "kit/fps_player.h"
#include "kit/fps_rigid_body_walker.h"
#include "kit/input_control.h"
#include "kit/player_layers.h"
#include "kit/player_weapons.h"
#include "kit/smooth_mouse_look.h"
#include "kit/weapon_behavior.h"
#include "kit/weapon_effects.h"
#include "state/scene_names.h"

namespace kit {

namespace L = kit::layer;
using gw::render::MeshDesc;
using gw::render::MeshRenderer;

namespace {

// The rows of kGuns fill these fields by position, so the order here must match the table. A row's
// index plus 2 is also its weapon number, so inserting a row in the middle renumbers the guns
// after it.
struct GunSpec {
  const char* name;
  float damage, fireRate, range, spread, force, reloadTime;
  int clip, spare, maxAmmo, pellets;
  bool automatic;
};

// Tuned for feel: the sniper kills in one, rifles in a few, the shotgun up close.
constexpr GunSpec kGuns[] = {
    {"Sniper", 100, 1.2f, 400, 2.0f, 400, 2.6f, 5, 20, 40, 1, false},
    {"M4", 28, 0.09f, 150, 1.2f, 120, 2.0f, 30, 90, 210, 1, true},
    {"AK47", 34, 0.11f, 140, 1.6f, 150, 2.2f, 30, 90, 210, 1, true},
    {"MP5", 20, 0.075f, 90, 1.8f, 80, 1.8f, 30, 120, 240, 1, true},
    {"Shotgun", 16, 0.85f, 40, 4.5f, 90, 2.4f, 8, 24, 64, 8, false},
    {"M1911", 30, 0.2f, 60, 1.4f, 90, 1.5f, 7, 42, 84, 1, false},
    {"FNP", 34, 0.18f, 70, 1.2f, 100, 1.5f, 15, 45, 90, 1, false},
};

glm::vec4 rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }

// The position and angles are in the gun's own space, so a part moves and scales with the gun.
gw::Object& part(gw::World& w, gw::Object& gun, const char* name, const MeshDesc& mesh, glm::vec3 at,
                 glm::vec3 euler = {0, 0, 0}) {
  gw::Object& o = w.createObject(name, &gun);
  o.transform().localPosition = at;
  o.transform().setLocalEulerAngles(euler);
  o.addComponent<MeshRenderer>(mesh);
  return o;
}

// Gloved hands and sleeved forearms holding a gun: what makes a view model read as carried
// rather than floating. `grip` is where the right hand closes, `support` the left hand.
void addHands(gw::World& w, gw::Object& gun, glm::vec3 grip, glm::vec3 support) {
  const glm::vec4 glove = rgb(0.07f, 0.065f, 0.06f), sleeve = rgb(0.16f, 0.18f, 0.13f);
  part(w, gun, "Right Hand", MeshDesc::box({0.075f, 0.085f, 0.1f}, glove), grip);
  part(w, gun, "Right Arm", MeshDesc::box({0.09f, 0.09f, 0.42f}, sleeve),
       grip + glm::vec3(0.07f, -0.1f, 0.2f), {28, -14, 0});
  part(w, gun, "Left Hand", MeshDesc::box({0.08f, 0.06f, 0.11f}, glove), support);
  part(w, gun, "Left Arm", MeshDesc::box({0.09f, 0.09f, 0.45f}, sleeve),
       support + glm::vec3(-0.11f, -0.12f, 0.2f), {22, 24, 0});
}

// Low-poly models along -Z; returns the muzzle's local position.
glm::vec3 buildModel(gw::World& w, gw::Object& gun, const std::string& name, bool hands = true) {
  // The name alone selects the shape. One that matches no case would get the plain rifle, so
  // callers pass only names from kGuns.
  const glm::vec4 black = rgb(0.09f, 0.09f, 0.1f), steel = rgb(0.26f, 0.27f, 0.3f);
  const glm::vec4 wood = rgb(0.42f, 0.25f, 0.13f), olive = rgb(0.24f, 0.27f, 0.17f);
  if (name == "M1911" || name == "FNP") {
    if (hands) addHands(w, gun, {0.0f, -0.085f, 0.0f}, {-0.01f, -0.1f, 0.03f});
    const glm::vec4 slide = name == "M1911" ? steel : black;
    const glm::vec4 grip = name == "M1911" ? wood : black;
    part(w, gun, "Slide", MeshDesc::box({0.035f, 0.04f, 0.2f}, slide), {0, 0.02f, -0.1f});
    part(w, gun, "Frame", MeshDesc::box({0.032f, 0.025f, 0.16f}, black), {0, -0.01f, -0.09f});
    part(w, gun, "Grip", MeshDesc::box({0.034f, 0.11f, 0.05f}, grip), {0, -0.07f, -0.01f}, {-12, 0, 0});
    part(w, gun, "Guard", MeshDesc::box({0.01f, 0.02f, 0.05f}, black), {0, -0.04f, -0.07f});
    return {0.0f, 0.025f, -0.21f};
  }
  glm::vec4 stock = black, metal = steel;
  float scale = 1.0f;
  if (name == "Sniper") stock = olive;
  if (name == "AK47" || name == "Shotgun") stock = wood;
  // The same scale has to reach the body, the hands' positions and the returned muzzle, or they
  // would drift apart. For the MP5 the muzzle lies at z = -0.93 x 0.75, about -0.70.
  if (name == "MP5") scale = 0.75f;
  gw::Object& body = part(w, gun, "Body", MeshDesc::rifle(stock, metal), {0, 0, 0});
  body.transform().localScale = glm::vec3(scale);
  if (hands)
    addHands(w, gun, glm::vec3(0.0f, -0.1f, -0.04f) * scale, glm::vec3(0.0f, -0.07f, -0.52f) * scale);
  if (name == "Sniper") {
    part(w, gun, "Scope", MeshDesc::cylinder(0.028f, 0.3f, black), {0, 0.1f, -0.25f}, {90, 0, 0});
    part(w, gun, "Barrel", MeshDesc::cylinder(0.014f, 0.35f, black), {0, 0.02f, -1.05f}, {90, 0, 0});
    return {0.0f, 0.02f, -1.22f};
  }
  if (name == "Shotgun")
    part(w, gun, "Tube", MeshDesc::cylinder(0.02f, 0.4f, metal), {0, -0.02f, -0.7f}, {90, 0, 0});
  if (name == "AK47")
    part(w, gun, "Magazine", MeshDesc::box({0.045f, 0.17f, 0.07f}, rgb(0.3f, 0.18f, 0.1f)),
         {0, -0.14f, -0.28f}, {25, 0, 0});
  return glm::vec3(0.0f, 0.02f, -0.93f) * scale;
}

gw::Object& buildGun(gw::World& w, gw::Object& holder, const GunSpec& spec, int number, gw::Object& aim) {
  gw::Object& gun = w.createObject(spec.name, &holder);
  // True for the M1911 and the FNP. The sniper also has a small clip and a single pellet, and only
  // its 1.2 s fireRate keeps it out; the shotgun fails on pellets and rate.
  const bool pistol = spec.clip <= 15 && spec.pellets == 1 && spec.fireRate < 0.5f && !spec.automatic;
  gun.transform().localPosition = pistol ? glm::vec3(0.16f, -0.17f, -0.42f) : glm::vec3(0.2f, -0.23f, -0.5f);
  gun.transform().setLocalEulerAngles({1.0f, 4.0f, 0.0f});
  // The muzzle point is a child of the gun and shrinks with it: the sniper's z of -1.22 ends up
  // about 0.67 from the gun's origin.
  gun.transform().localScale = glm::vec3(pistol ? 0.9f : 0.55f);
  const glm::vec3 muzzleAt = buildModel(w, gun, spec.name);
  gw::Object& muzzle = w.createObject("Muzzle", &gun);
  muzzle.transform().localPosition = muzzleAt;

  auto& wb = gun.addComponent<WeaponBehavior>();
  wb.weaponNumber = number;
  wb.damage = spec.damage;
  wb.force = spec.force;
  wb.range = spec.range;
  wb.spread = spec.spread;
  wb.fireRate = spec.fireRate;
  wb.reloadTime = spec.reloadTime;
  // The gun starts with a full clip, and the spare rounds are counted apart from it: the M4 has 30
  // loaded and 90 in reserve.
  wb.bulletsPerClip = wb.bulletsLeft = wb.bulletsToReload = spec.clip;
  wb.ammo = spec.spare;
  wb.maxAmmo = spec.maxAmmo;
  wb.projectileCount = spec.pellets;
  wb.automatic = spec.automatic;
  // Several pellets give 3.0 and a damage of 100 or more gives 2.5; the rest grow with damage,
  // such as the M4 at 0.3 + 28 x 0.012 = 0.636.
  wb.recoil = spec.pellets > 1 ? 3.0f : spec.damage >= 100 ? 2.5f : 0.3f + spec.damage * 0.012f;
  wb.aimObj = aim.ref();
  wb.muzzle = muzzle.ref();
  wb.aimPosition = {0.0f, pistol ? -0.08f : -0.075f, pistol ? -0.36f : -0.4f};  // sights just under the eye
  // Must follow the creation of the model and muzzle, since parts added later would not get the
  // layer and the weapon camera would not draw them.
  gun.setLayerRecursive(L::kWeaponInHand);
  return gun;
}

}  // namespace

// Built from kGuns on the first call and kept for the whole run, so the returned reference stays
// valid.
const std::vector<std::string>& gunNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const GunSpec& g : kGuns) n.emplace_back(g.name);
    return n;
  }();
  return names;
}

gw::Object* createGunModel(gw::World& w, const std::string& name, gw::Object* parent) {
  // Checked before anything is created, so an unknown name leaves no empty object behind.
  if (std::find(gunNames().begin(), gunNames().end(), name) == gunNames().end()) {
    gw::logLine("createGunModel: no gun named \"" + name + "\"");
    return nullptr;
  }
  gw::Object& gun = w.createObject(name, parent);
  buildModel(w, gun, name, /*hands=*/false);
  return &gun;
}

gw::Object& createPlayer(gw::World& w, const PlayerRigSettings& s) {
  gw::Object& player = w.createObject(scene::kPlayer);
  auto& cc = player.addComponent<gw::physics::CharacterController>();
  cc.radius = 0.4f;
  // The object's origin is the middle of the capsule, so feet at y = 0 place it at 1.0 + 0.05 =
  // 1.05.
  cc.height = 2.0f;
  cc.stepOffset = 0.35f;
  cc.layerMask = kPlayerBlockMask;
  // A hair above the ground: a capsule made touching the floor would not see it below.
  player.transform().localPosition = s.feet + glm::vec3(0.0f, cc.height * 0.5f + 0.05f, 0.0f);
  player.transform().setLocalEulerAngles({0.0f, s.yaw, 0.0f});
  auto& walker = player.addComponent<FPSRigidBodyWalker>();
  walker.capsule = walker.standingHeight = cc.height;
  auto& body = player.addComponent<FPSPlayer>();
  body.dieSound = "Scream";
  player.addComponent<InputControl>();
  player.addComponent<WeaponEffects>();
  if (s.sound) {
    auto& src = player.addComponent<gw::audio::AudioSource>();
    src.playOnAwake = false;
  }

  gw::Object& rig = w.createObject(scene::kFpsCamera, &player);
  // The capsule's top is half its height above the origin, and the eyes sit eyeBelowTop under
  // that.
  rig.transform().localPosition = {0.0f, cc.height * 0.5f - walker.eyeBelowTop, 0.0f};
  walker.cameraObj = rig.ref();

  gw::Object& lean = w.createObject("Lean Point", &rig);
  auto& leanCol = lean.addComponent<gw::physics::SphereCollider>();
  leanCol.radius = 0.25f;
  walker.leanObj = lean.ref();
  walker.leanCol = lean.ref();

  gw::Object& main = w.createObject(scene::kMainCamera, &rig);
  main.setTag("MainCamera");
  auto& cam = main.addComponent<gw::render::CameraComponent>();
  cam.fieldOfView = 60.0f;
  // The gun layers are left out here so that the gun is not drawn a second time by this camera.
  cam.cullingMask = ~gw::render::layerMask({L::kWeaponInHand, L::kWeaponUnderScope});
  auto& camCtl = main.addComponent<CameraControl>();
  camCtl.playerObj = player.ref();
  // The base must be stored before the next line replaces fieldOfView, so it stays at 60 whatever
  // openFieldOfView returns.
  camCtl.baseFieldOfView = cam.fieldOfView;
  cam.fieldOfView = camCtl.openFieldOfView();  // the player's own width from the first frame
  if (s.sound) main.addComponent<gw::audio::AudioListener>();
  body.cameraObj = main.ref();

  auto& look = rig.addComponent<SmoothMouseLook>();
  // Yaw turns the whole player, body included, while pitch tilts only the main camera. Starting
  // rotationX at the same yaw as the player's transform keeps the two in agreement.
  look.yawObj = player.ref();
  look.pitchObj = main.ref();
  look.rotationX = s.yaw;

  gw::Object& weaponCam = w.createObject(scene::kWeaponCamera, &main);
  auto& wc = weaponCam.addComponent<gw::render::CameraComponent>();
  wc.fieldOfView = 90.0f;
  wc.nearPlane = 0.01f;
  wc.farPlane = 10.0f;
  // The higher depth draws this camera after the main one, and clearing only depth keeps the
  // world's picture while stopping nearby walls from cutting into the gun.
  wc.depth = 1.0f;
  wc.clear = gw::render::ClearMode::DepthOnly;
  // The scope moves the gun to its own layer, which no camera draws: the lens shows the world.
  wc.cullingMask = gw::render::layerMask({L::kWeaponInHand});

  // This has to come before the holder and guns are created: run later, it would move them to the
  // player's layer and the weapon camera would lose them.
  player.setLayerRecursive(L::kPlayer);

  gw::Object& holder = w.createObject("Weapons", &weaponCam);
  auto& weapons = holder.addComponent<PlayerWeapons>();
  weapons.aimObj = main.ref();
  camCtl.weaponObj = holder.ref();
  // The number comes from the table index, not from the place in s.guns: asking for the AK47 alone
  // still makes it weapon 4. weaponOrder likewise follows the table's order, whatever order the
  // names were given in.
  for (std::size_t i = 0; i < std::size(kGuns); ++i) {
    const GunSpec& g = kGuns[i];
    if (!s.guns.empty() && std::find(s.guns.begin(), s.guns.end(), g.name) == s.guns.end()) continue;
    gw::Object& gun = buildGun(w, holder, g, static_cast<int>(i) + 2, main);
    gun.setActive(false);  // PlayerWeapons draws the owned one
    weapons.weaponOrder.push_back(gun.ref());
  }
  // The loop above walks the table and would pass over a misspelt name in silence, so unknown
  // names are logged here; the other guns are still built.
  for (const std::string& n : s.guns)
    if (std::find(gunNames().begin(), gunNames().end(), n) == gunNames().end())
      gw::logLine("createPlayer: no gun named \"" + n + "\"");
  // The holder was made after the recursive call for the player's layer, so it needs its own. The
  // guns already have theirs from buildGun.
  holder.setLayer(L::kWeaponInHand);

  if (s.lookReady) look.setrotation(s.yaw);
  return player;
}

}  // namespace kit
