/*
 * Builds the whole menu scene in code, from the night backdrop to the interface and the components
 * that run them. buildZombieMenu makes the backdrop first, then the mission tables, the sounds,
 * the music and the manager object. The interface builder takes some of these and returns a MenuUi
 * full of handles, which are then copied into the fields of MM_manager and MM_Animation. The
 * armory and the quest list come last, because they are given the wired manager and the finished
 * MenuUi. The helpers above it each create one object under a parent and return a reference or a
 * handle to it.
 */
#include "content/menu_scene.h"

#include <cmath>
#include <memory>

#include "content/level_data.h"
#include "content/menu_armory.h"
#include "content/menu_data.h"
#include "content/menu_ui.h"
#include "engine/anim/animator_component.h"
#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/render/scene_components.h"
#include "game/menu/Loading.h"
#include "game/menu/MM_Animation.h"
#include "game/menu/MM_Setting.h"
#include "game/menu/MM_manager.h"
#include "game/menu/MenuInstantiate.h"
#include "game/menu/MenuS.h"
#include "game/menu/MovePointout.h"
#include "game/menu/StartAnimaiotn.h"
#include "game/menu/StartAnimaton.h"
#include "game/mission/AllMissionInfo.h"
#include "state/DisplaySettings.h"
#include "state/scene_names.h"

namespace content {

using gw::Object;
using gw::World;
using gw::anim::AnimatorComponent;
using gw::render::CharacterFigure;
using gw::render::MeshDesc;
using gw::render::MeshRenderer;
using gw::render::rgb;

namespace {

using AnimRef = gw::Ref<AnimatorComponent>;
using SourceRef = gw::Ref<gw::audio::AudioSource>;

// A controller whose states are the names the backdrop plays; the figures pose themselves from
// the state's name.
std::shared_ptr<const gw::anim::AnimController> controller(const char* name, const char* first,
                                                           std::initializer_list<const char*> states) {
  auto c = std::make_shared<gw::anim::AnimController>();
  c->name = name;
  gw::anim::AnimLayerDesc base;
  base.name = "Base";
  // The callers in this file each pass a first state that is also in their list, so the default
  // names a state that exists. Keep that when adding a controller.
  base.defaultState = first;
  for (const char* s : states) base.states.push_back({s, 1.3f, true, 1.0f, {}, {}});
  c->layers.push_back(base);
  return c;
}

// Position, yaw and the uniform scale are local to the parent, so whatever is hung under a prop
// moves and turns with it.
Object& prop(World& w, Object& parent, std::string name, const MeshDesc& mesh, glm::vec3 pos,
             float yawDeg = 0.0f, float scale = 1.0f) {
  Object& o = w.createObject(std::move(name), &parent);
  o.transform().localPosition = pos;
  o.transform().setLocalEulerAngles({0.0f, yawDeg, 0.0f});
  o.transform().localScale = glm::vec3(scale);
  o.addComponent<MeshRenderer>(mesh);
  return o;
}

// The skeleton kind goes to both the CharacterFigure and the AnimatorComponent, so the drawn body
// and the animation agree on it. The controller is taken by value as a shared pointer, which lets
// several figures use one.
Object& figure(World& w, Object& parent, std::string name, glm::vec3 pos, float yawDeg,
               gw::anim::SkeletonKind kind, std::shared_ptr<const gw::anim::AnimController> anim,
               glm::vec4 skin, glm::vec4 shirt) {
  Object& o = w.createObject(std::move(name), &parent);
  o.transform().localPosition = pos;
  o.transform().setLocalEulerAngles({0.0f, yawDeg, 0.0f});
  auto& fig = o.addComponent<CharacterFigure>();
  fig.skeleton = kind;
  fig.skin = skin;
  fig.shirt = shirt;
  o.addComponent<AnimatorComponent>(std::move(anim), kind);
  return o;
}

SourceRef source(World& w, Object& parent, const char* name, const char* clip, float volume,
                 bool loop = false, float pitch = 1.0f) {
  Object& o = w.createObject(name, &parent);
  auto& s = o.addComponent<gw::audio::AudioSource>();
  s.clip = clip;
  s.volume = volume;
  s.loop = loop;
  s.pitch = pitch;
  // A looping source starts by itself, while a one-shot waits until something plays its handle.
  // Only the fire passes loop = true here.
  s.playOnAwake = loop;
  return SourceRef(&s);
}

// Carries the handles that MenuS needs out of buildBackdrop. The rest of the scenery is not in it,
// since nothing in buildZombieMenu refers to it again.
struct Backdrop {
  AnimRef dog1, dog2, hurt, main;
  gw::ObjectRef car;
};

Backdrop buildBackdrop(World& w, Object& env) {
  Backdrop b;
  // The camera looks down a lane at the wreck; the panels take the right of the screen, so the
  // scene plays on the left.
  Object& cam = w.createObject("Main Camera", &env);
  cam.setTag("MainCamera");
  cam.transform().localPosition = {3.6f, 1.6f, 4.6f};
  cam.transform().lookAt({0.6f, 0.9f, -6.0f});
  auto& camera = cam.addComponent<gw::render::CameraComponent>();
  camera.fieldOfView = 50.0f;
  camera.farPlane = 120.0f;
  cam.addComponent<gw::audio::AudioListener>();

  prop(w, env, "Ground",
       MeshDesc::terrain(120.0f, 120.0f, 40, 14.0f, 5.0f, rgb(0.15f, 0.14f, 0.11f), rgb(0.11f, 0.17f, 0.11f)),
       {0, 0, -10});
  Object& car = prop(w, env, "Car", MeshDesc::vehicle(rgb(0.30f, 0.34f, 0.40f)), {-1.6f, 0, -6.6f}, 72);
  b.car = car.ref();
  prop(w, env, "Wall", MeshDesc::wall(14.0f, 2.6f, 0.45f, rgb(0.36f, 0.20f, 0.16f)), {-3.0f, 0, -13.5f}, 4);
  prop(w, env, "Crate", MeshDesc::crate(1.1f, rgb(0.42f, 0.30f, 0.18f)), {2.6f, 0, -9.0f}, 24);
  prop(w, env, "Barrel", MeshDesc::barrel(0.35f, 1.0f, rgb(0.45f, 0.10f, 0.08f)), {-5.2f, 0, -4.6f});
  const MeshDesc pine = MeshDesc::tree(8.0f, rgb(0.20f, 0.14f, 0.10f), rgb(0.09f, 0.18f, 0.13f));
  for (int i = 0; i < 14; ++i) {
    // x runs from -26 to 26 in steps of 4, and z cycles through three rows at -20, -25 and -30.
    // For i = 4 the tree stands at x = -10 and, as 28 % 3 is 1, at z = -25, turned by 148 degrees
    // and scaled by 1.04.
    const float x = -26.0f + 4.0f * float(i), z = -20.0f - 5.0f * float((i * 7) % 3);
    prop(w, env, "Tree " + std::to_string(i + 1), pine, {x, -0.2f, z}, 37.0f * float(i),
         0.8f + 0.06f * float(i % 5));
  }
  Object& lamp = prop(w, env, "Lamp Post", MeshDesc::lampPost(4.6f), {1.2f, 0, -8.6f}, -120);
  Object& bulb = w.createObject("Lamp Light", &lamp);
  // The light is a child of the post, so this offset is in the post's own frame and turns with its
  // yaw of -120 degrees.
  bulb.transform().localPosition = {0.0f, 4.2f, 0.8f};
  auto& light = bulb.addComponent<gw::render::LightComponent>();
  light.color = {1.0f, 0.66f, 0.36f};
  light.intensity = 2.8f;
  light.range = 14.0f;

  // The barrel fire: warm light and a glowing core.
  Object& fire = w.createObject("Barrel Fire", &env);
  // Shares the barrel's x and z, so moving one means moving the other, and the ember further down
  // as well. The flame hangs 0.3 below this point, at a height of 1.1.
  fire.transform().localPosition = {-5.2f, 1.4f, -4.6f};
  auto& fl = fire.addComponent<gw::render::LightComponent>();
  fl.color = {1.0f, 0.40f, 0.14f};
  fl.intensity = 2.4f;
  fl.range = 7.0f;
  gw::render::Material glow;
  glow.unlit = true;
  glow.baseColor = {1.0f, 0.5f, 0.16f, 1.0f};
  glow.emissive = {1.0f, 0.45f, 0.1f};
  Object& flame = w.createObject("Flame", &fire);
  flame.transform().localPosition = {0.0f, -0.3f, 0.0f};
  flame.addComponent<MeshRenderer>(MeshDesc::sphere(0.3f, glm::vec4(1.0f)), glow);

  const glm::vec4 zombieSkin{0.55f, 0.68f, 0.44f, 1}, coat{0.30f, 0.22f, 0.15f, 1},
      darkCoat{0.12f, 0.11f, 0.10f, 1};
  // Both dogs share this controller but have an AnimatorComponent each. "Idlle2" and "Idle2" are
  // two separate states, so merging them would take a name away from whatever plays it.
  auto dogs = controller("Menu Dog", "Idle2", {"attack", "Idle_1", "Barking", "Idlle2", "Idle2"});
  b.dog1 = AnimRef(
      figure(w, env, "Dog 1", {1.7f, 0, -4.5f}, 29, gw::anim::SkeletonKind::Quadruped, dogs, coat, coat)
          .getComponent<AnimatorComponent>());
  b.dog2 = AnimRef(figure(w, env, "Dog 2", {2.5f, 0, -5.7f}, 66, gw::anim::SkeletonKind::Quadruped, dogs,
                          darkCoat, darkCoat)
                       .getComponent<AnimatorComponent>());
  auto hurt = controller("Menu Hurt Zombie", "idle", {"hurt", "idle"});
  Object& hz = figure(w, env, "Zombie Hurt", {-3.6f, 0, -5.0f}, 60, gw::anim::SkeletonKind::Humanoid, hurt,
                      {0.62f, 0.70f, 0.50f, 1}, {0.24f, 0.20f, 0.16f, 1});
  b.hurt = AnimRef(hz.getComponent<AnimatorComponent>());
  auto main = controller("Menu Main Zombie", "Idle", {"Idle", "attackoncar1", "attackoncar2", "Scream"});
  Object& mz = figure(w, env, "Zombie Main", {0.55f, 0, -6.3f}, 90, gw::anim::SkeletonKind::Humanoid, main,
                      zombieSkin, {0.31f, 0.13f, 0.11f, 1});
  b.main = AnimRef(mz.getComponent<AnimatorComponent>());
  // Further back: a zombie shambling along the wall, a survivor by the crate who gets his rifle
  // out after half a minute, and a pile of junk made from a template.
  auto shamble = controller("Menu Far Zombie", "Zombie Walk", {"Zombie Walk"});
  Object& far = figure(w, env, "Zombie Far", {-7.5f, 0, -11.5f}, -95, gw::anim::SkeletonKind::Humanoid,
                       shamble, {0.50f, 0.62f, 0.42f, 1}, {0.17f, 0.20f, 0.23f, 1});
  // Has to be the name of the one state in the shamble controller.
  far.addComponent<StartAnimaton>().AnimationNamme = "Zombie Walk";
  auto stand = controller("Menu Survivor", "Idle", {"Idle"});
  Object& survivor = figure(w, env, "Survivor", {3.6f, 0, -10.2f}, 200, gw::anim::SkeletonKind::Humanoid,
                            stand, {0.80f, 0.64f, 0.52f, 1}, {0.20f, 0.25f, 0.20f, 1});
  survivor.getComponent<CharacterFigure>()->tornSleeve = false;
  // A child of the survivor, so its place is relative to him and it follows him if he is moved or
  // turned.
  Object& rifle =
      prop(w, survivor, "Rifle", MeshDesc::rifle(rgb(0.30f, 0.20f, 0.12f), rgb(0.2f, 0.2f, 0.22f)),
           {0.25f, 1.2f, -0.35f}, 0);
  auto& show = survivor.addComponent<StartAnimaiotn>();
  show.anim_name = "Idle";
  show.Gun = rifle.ref();
  Object& junk = w.createObject("Junk", &env);
  // The lambda captures nothing and takes its world from root, so it does not depend on this
  // function's locals, whenever it is run. The position set on root places the whole pile, and the
  // parts are laid out relative to it.
  junk.addComponent<MenuInstantiate>().Menu = w.makeTemplate("Menu Junk", [](Object& root) {
    World& tw = root.world();
    root.transform().localPosition = {-6.4f, 0.0f, -9.0f};
    prop(tw, root, "Tyre 1", MeshDesc::cylinder(0.42f, 0.28f, rgb(0.06f, 0.06f, 0.06f)), {0, 0, 0});
    prop(tw, root, "Tyre 2", MeshDesc::cylinder(0.42f, 0.28f, rgb(0.07f, 0.07f, 0.07f)), {0.1f, 0.28f, 0.05f},
         20);
    prop(tw, root, "Crate", MeshDesc::crate(0.9f, rgb(0.36f, 0.26f, 0.16f)), {1.1f, 0, 0.3f}, 12);
  });
  // A drifting ember over the fire.
  Object& ember = w.createObject("Ember", &env);
  ember.transform().localPosition = {-5.2f, 7.0f, -4.6f};
  ember.addComponent<MovePointout>();
  return b;
}

}  // namespace

// References such as info, ms and manager are held while more objects and components are created,
// so this relies on the world not moving components once they are made. Handles are what gets
// stored in the components themselves.
void buildZombieMenu(World& w) {
  const MenuConfig& config = menuConfig();
  Object& env = w.createObject("Environment");
  const Backdrop back = buildBackdrop(w, env);

  Object& tables = w.createObject(scene::kMissionTables);
  auto& info = tables.addComponent<AllMissionInfo>();
  // The tables must be filled before buildMenuUi runs, because it makes one mission entry for each
  // mission that info counts. With empty tables the list would have no entries.
  fillMissionTables(info);

  // The sounds the settings switch: the backdrop's and the fire's.
  Object& sounds = w.createObject("Sounds");
  MenuS* menuS = nullptr;
  {
    Object& actors = w.createObject("Menu Animation");
    menuS = &actors.addComponent<MenuS>();
  }
  MenuS& ms = *menuS;
  // Uses the same clip as the barking source below, but quieter and at a pitch of 0.7, so it is
  // heard as a lower, calmer sound.
  ms.AS_DogIdle = source(w, sounds, "Dog Idle", "DogBark", 0.5f, false, 0.7f);
  ms.AS_DogBarking = source(w, sounds, "Dog Barking", "DogBark", 0.8f);
  ms.AS_ZombieAttack_1 = source(w, sounds, "Zombie Attack 1", "ZombieMoan1", 0.9f);
  ms.AS_ZombieAttack_2 = source(w, sounds, "Zombie Attack 2", "ZombieMoan3", 0.9f);
  ms.AS_ZombieScream = source(w, sounds, "Zombie Scream", "Scream", 0.9f);
  ms.AS_Hitoncar = source(w, sounds, "Hit On Car", "CarCrash", 0.6f);
  // The returned handle is dropped because this source loops and so starts on its own.
  source(w, sounds, "Fire", "Whoosh", 0.1f, true, 0.5f);
  ms.D_animtor1 = back.dog1;
  ms.D_animtor2 = back.dog2;
  ms.Zombie_hurt = back.hurt;
  ms.Zombie_Main = back.main;
  ms.Car = back.car;
  ms.tempTime = 5.0f;

  // Kept apart from the "Sounds" object, so switching that one off leaves the music alone. The
  // settings get the music as a handle of its own through buildMenuUi.
  Object& musicObj = w.createObject("Menu Music");
  auto& music = musicObj.addComponent<gw::audio::AudioSource>();
  music.clip = "MusicMenu";
  music.bus = DisplaySettings::kMusicBus;  // the player's music level
  music.loop = true;
  music.volume = 0.5f;
  music.playOnAwake = false;

  Object& managerObj = w.createObject(scene::kMenuManager);
  // The three components share one object on purpose: the buttons are bound to this object and
  // pick the component by its type name.
  auto& manager = managerObj.addComponent<MM_manager>();
  auto& nav = managerObj.addComponent<MM_Animation>();
  auto& loader = managerObj.addComponent<Loading>();
  Object& counting = w.createObject("Counting Sound", &managerObj);
  auto& tick = counting.addComponent<gw::audio::AudioSource>();
  tick.clip = "CountTick";
  tick.loop = true;
  tick.volume = 0.6f;
  tick.playOnAwake = false;

  const MenuUi ui = buildMenuUi(w, managerObj, info, config.shareBody, SourceRef(&music), sounds);

  manager.uiMaterial = "UI/Unlit";
  manager.splash = ui.splash;
  manager.OBMenu.TxtCash = ui.menuCash;
  manager.OBMenu.TxtMedal = ui.menuMedal;
  // The entries are in mission order, so index 0 is mission 1.
  manager.OBLevelselection.LevelSelectionO = ui.entries;
  manager.OBLevelselection.Star = ui.stars;
  // The manager and the loader further down point at the same tables, so both see the same
  // missions.
  manager.OBLevelselection.info = gw::Ref<AllMissionInfo>(&info);
  manager.OBWeapon.TxtTotalDaller = ui.shopCashText;
  manager.OBWeapon.TxtTotalMedal = ui.shopMedalText;
  manager.OBWeapon.TxtTotalGarnade = ui.shopGarnade;
  manager.OBWeapon.TxtTotalArmor = ui.shopArmor;
  manager.OBQuest.TxtCash = ui.questCash;
  manager.OBQuest.TxtMedal = ui.questMedalText;
  manager.OBQuest.TxtGarnade = ui.questGarnade;
  manager.OBQuest.TxtArmor = ui.questArmor;
  manager.questObject = ui.questObject;
  manager.TextTotalQuest = ui.totalQuest;
  manager.OBScore.TxtKill = ui.scoreKill;
  manager.OBScore.TxtHeadshot = ui.scoreHeadshot;
  manager.OBScore.TxtTotalTime = ui.scoreTime;
  manager.OBScore.TxtMedal = ui.scoreMedal;
  manager.OBScore.TxtCash = ui.scoreCash;
  manager.OBStore.TxtCash = ui.storeCash;
  manager.OBStore.TxtMedal = ui.storeMedal;
  manager.OBTutorial.Menu = ui.tutorialMenu;
  manager.OBTutorial.shop = ui.tutorialShop;
  manager.rewardedAd = ui.rewardedAd;
  manager.counting = SourceRef(&tick);
  manager.storeDetailsUrl = config.storeDetailsUrl;
  manager.developerPageUrl = config.developerPageUrl;

  nav.m_Canvas = ui.menuCanvas;
  nav.MainMenu = ui.mainMenu;
  nav.Store = ui.store;
  nav.Shop = ui.shop;
  nav.Quest = ui.quest;
  nav.LevelSelection = ui.levelSelection;
  nav.Score = ui.score;
  nav.Setting = ui.setting;
  // These three are the small pop animations on single totals, not panels like the handles above
  // them.
  nav.QuestMedal = ui.questMedal;
  nav.ShopMedal = ui.shopMedal;
  nav.ShopCash = ui.shopCash;
  // The same object that the main menu's buttons and some of the back buttons switch off and on.
  nav.Fire = ui.fire;
  nav.scoreBack = ui.scoreBack;
  nav.scoreTitle = ui.scoreTitle;
  nav.questBack = ui.questBack;
  nav.questTitle = ui.questTitle;
  nav.storeBack = ui.storeBack;
  nav.storeTitle = ui.storeTitle;
  nav.levelBack = ui.levelBack;
  nav.levelTitle = ui.levelTitle;
  nav.shopBack = ui.shopBack;
  nav.shopTitle = ui.shopTitle;
  nav.settingBack = ui.settingBack;
  nav.Exit_window = ui.exitWindow;

  loader.info = gw::Ref<AllMissionInfo>(&info);

  // The camera is looked up by name. If none is found the armory is skipped without a log line, so
  // the name given to the camera in buildBackdrop has to match kMainCamera.
  if (Object* cam = w.find(scene::kMainCamera)) buildArmory(w, managerObj, manager, ui, *cam);
  buildQuestList(w, managerObj, manager, ui);
}

}  // namespace content
