// scene::kLevel as the game builds it: the objects other behaviours find by name, every field
// that the manager, the item panel, the task banners and the popup take from the scene, the
// controls' wiring, and a clean first second of play.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/level_data.h"
#include "content/scenes.h"
#include "content/touch_controls.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_service.h"
#include "engine/platform/platform_service.h"
#include "engine/platform/touch_sticks.h"
#include "engine/prefs/prefs.h"
#include "engine/services/engine_services.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/widgets.h"
#include "game/ads/RewardedAdTimer.h"
#include "game/mission/AllMissionInfo.h"
#include "game/mission/ExtraItemADs.h"
#include "game/mission/GP_animation.h"
#include "game/mission/GP_manager.h"
#include "kit/actions.h"
#include "kit/fps_player.h"
#include "kit/npc_registry.h"
#include "state/DisplaySettings.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

using gw::Object;
using gw::Value;

namespace {

// Lines that name a fault of the scene: a binding that did not check, a sprite, collider or
// navmesh problem, a data file that did not load. Other modules' chatter is not ours to judge.
std::vector<std::string> sceneProblems(const std::vector<std::string>& lines) {
  // Matching is by plain, case-sensitive substring, which is why "Navmesh" and "navmesh" both
  // stand here. A line that holds none of these passes unnoticed, so a new kind of scene fault
  // needs its marker added here before these tests can catch it.
  static const char* const markers[] = {"UI:",         "nav:",           "Navmesh",       "navmesh",
                                        "collider",    "physics",        "hints:",        "missions",
                                        "TouchButton", "cannot be read", "not valid JSON"};
  std::vector<std::string> out;
  for (const std::string& l : lines)
    for (const char* m : markers)
      if (l.find(m) != std::string::npos) {
        out.push_back(l);
        // One match is enough. A line such as "nav: no navmesh" holds two markers, and without the
        // break it would be listed twice.
        break;
      }
  return out;
}

// Gives each test an in-memory preference store and a world with the level loaded but no frame
// stepped yet. Tests that need what the first frame makes therefore begin with one step.
// PlayerPref's statics live outside both the store and the world, and the fixture itself does not
// set them.
class Level : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before the services and the load, so whatever reads preferences while the scene is
    // built already sees this test's store. The replaced store is kept for TearDown.
    old_ = gw::installPrefs(gw::Prefs::openInMemory());
    // The engine as the game runs it: the navmesh is baked when the scene loads.
    gw::installEngineServices(world, true);
    content::registerScenes(world);
    // Marked before the load, so logSince(logStart) takes in what was logged while the scene was
    // built.
    logStart = gw::logCount();
    ASSERT_TRUE(world.loadSceneNow(scene::kLevel));
    manager = world.find(scene::kMissionManager);
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests may use
    // manager without checking it again.
    ASSERT_NE(manager, nullptr);
  }
  // The in-memory store comes back from installPrefs and is dropped here, so nothing a test saved
  // reaches the next one.
  void TearDown() override { gw::installPrefs(std::move(old_)); }

  // Names every reference field of `type` read from `self` that points at nothing.
  static std::set<std::string> emptyRefs(const gw::TypeInfo& type, void* self,
                                         const std::set<std::string>& skip = {}) {
    std::set<std::string> empty;
    // Walks the reflected fields instead of a list kept by hand, so a reference field added to a
    // type is checked as soon as its type information names it.
    type.forEachField([&](const std::string& name, const gw::FieldInfo& f) {
      if (skip.count(name)) return;
      const Value v = f.get(self);
      // The value carries a handle, not a pointer. It counts as empty when the handle resolves to
      // nothing. Values of other kinds, such as numbers and strings, pass both tests and are never
      // reported.
      if (v.kind == Value::Kind::Object && !gw::ObjectRef::fromHandle(v.ref).get()) empty.insert(name);
      if (v.kind == Value::Kind::Component && !gw::Ref<gw::Component>::fromHandle(v.ref).get())
        empty.insert(name);
    });
    return empty;
  }
  template <class Record>
  static std::set<std::string> emptyRefs(Record& r) {
    // For records that know their own type. The address is taken because the field getters work on
    // an untyped pointer; the components below use the longer form, which also accepts names to
    // skip.
    return emptyRefs(Record::staticType(), &r);
  }

  std::unique_ptr<gw::Prefs> old_;
  gw::World world;
  // Belongs to the load made in SetUp. A test that loads the scene again has to look the object up
  // anew.
  Object* manager = nullptr;
  std::size_t logStart = 0;
};

TEST_F(Level, BuildsWithoutAProblemLogged) {
  // A mistyped button binding, a broken data file or a failed bake would each have said so here.
  EXPECT_EQ(sceneProblems(gw::logSince(logStart)), std::vector<std::string>{});
}

TEST_F(Level, HoldsTheObjectsOtherPartsFindByName) {
  // Both halves are looked up as text, so a renamed object or component fails here, by name, and
  // not first in the behaviour that searches for it at run time.
  struct Named {
    const char* path;
    const char* component;
  };
  // The last row uses one constant twice: the object that holds the mission tables has the same
  // name as its component.
  const Named named[] = {
      {scene::kMissionManager, "GP_manager"},   {scene::kMissionManager, "ExtraItemADs"},
      {scene::kMissionManager, "GP_animation"}, {scene::kPlayer, "FPSPlayer"},
      {scene::kMainCameraPath, "Camera"},       {scene::kWeaponCameraPath, "Camera"},
      {scene::kNpcManager, "NPCRegistry"},      {scene::kMissionTables, scene::kMissionTables},
  };
  for (const Named& n : named) {
    Object* o = world.findPath(n.path);
    ASSERT_NE(o, nullptr) << n.path;
    EXPECT_NE(o->getComponentByTypeName(n.component), nullptr) << n.path << " " << n.component;
  }
  EXPECT_EQ(world.find(scene::kPlayer)->layer(), 11);
  EXPECT_EQ(world.find(scene::kMainCameraPath)->tag(), "MainCamera");

  auto* gp = manager->getComponent<GP_manager>();
  // A set reference is not enough for the bar: its two parts are found by child name beneath it,
  // and each must carry an Image.
  Object* bar = gp->GPMain.powerbar.get();
  ASSERT_NE(bar, nullptr);
  for (const char* part : {"bar_simple", "bar_glow"}) {
    ASSERT_NE(bar->findChild(part), nullptr) << part;
    EXPECT_NE(bar->findChild(part)->getComponent<gw::ui::Image>(), nullptr) << part;
  }
  Object* pause = gp->GPGamePause.Pause.get();
  ASSERT_NE(pause, nullptr);
  // Needed before the comparison: if the child and the reference were both null they would compare
  // equal, and the check would pass with no screen at all.
  ASSERT_NE(pause->findChild("Panel/BOTTOM"), nullptr);
  EXPECT_EQ(pause->findChild("Panel/BOTTOM"), gp->GPMain.Pause.get())
      << "the back key shows the same screen the pause button does";
}

TEST_F(Level, SetsEverySceneFieldOfTheManager) {
  auto* gp = manager->getComponent<GP_manager>();
  EXPECT_TRUE(gp->is_apply_change);
  EXPECT_TRUE(gp->playerCanvas && gp->mainCanvas && gp->rewardedAd);
  EXPECT_FALSE(gp->uiMaterial.empty());
  // The scene holds several canvases, so the answer depends on which one the search meets first.
  // This keeps the HUD in that place when canvases are added or reordered.
  EXPECT_EQ(world.findObjectOfType<gw::ui::Canvas>(), gp->mainCanvas.get())
      << "after an ad the manager restyles the canvas a search by type finds: the HUD";
  // Compared with an empty set, not tested for emptiness, so that a failure prints the names of
  // the unset fields.
  EXPECT_EQ(emptyRefs(gp->GPMain), std::set<std::string>{});
  EXPECT_EQ(emptyRefs(gp->GPZoom), std::set<std::string>{});
  EXPECT_EQ(emptyRefs(gp->GPGameCompleted), std::set<std::string>{});
  EXPECT_EQ(emptyRefs(gp->GPGamePause), std::set<std::string>{});
  EXPECT_EQ(emptyRefs(gp->GPGameOver), std::set<std::string>{});
  EXPECT_EQ(gp->GPMissionInfo.IsExtraItemPick, false);
  EXPECT_EQ(gp->GPMissionInfo.TotalExtraItemTime, 0);

  // Real hints, each the file's text broken into lines that fit the screens.
  const auto& file = content::levelHints();
  // The loop below indexes both lists with one counter, so the sizes must agree first. The lower
  // bound keeps it from passing on an empty file, where 0 would equal 0.
  ASSERT_EQ(gp->hints.size(), file.size());
  ASSERT_GE(file.size(), 5u);
  for (std::size_t i = 0; i < file.size(); ++i) {
    // Undoes the wrapping: "one two three" stored as "one\ntwo three" becomes the file's text
    // again. This holds only while a break takes the place of a single space, so wrapping that
    // adds a break inside a word or keeps the space beside it fails.
    std::string joined = gp->hints[i];
    for (char& c : joined)
      if (c == '\n') c = ' ';
    EXPECT_EQ(joined, file[i]);
  }

  // The controls hidden by the scope are the on-screen controls, not the fire button.
  for (const gw::ObjectRef& r :
       {gp->GPZoom.MainMenu, gp->GPZoom.Jump, gp->GPZoom.garnade, gp->GPZoom.Gun, gp->GPZoom.MoveInput})
    EXPECT_TRUE(r.get()->isDescendantOf(*gp->GPMain.Menu.get())) << r.get()->name();
  EXPECT_FLOAT_EQ(gp->GPZoom.WeaponCamera.get()->fieldOfView, 90.0f);
  // The scope starts closed. The slider test further down switches this object on by hand.
  EXPECT_FALSE(gp->GPZoom.Zoomimage.get()->activeSelf());
}

TEST_F(Level, SetsEverySceneFieldOfTheItemPanelBannersAndPopup) {
  auto* items = manager->getComponent<ExtraItemADs>();
  // Working state, found or made at run time.
  const std::set<std::string> working = {"weaponObj", "WeaponBehaviorComponent", "PlayerWeaponsComponent"};
  // Only the item panel has references that are rightly empty at this point. The banners' and the
  // popup's components are checked with nothing skipped.
  EXPECT_EQ(emptyRefs(ExtraItemADs::staticType(), items, working), std::set<std::string>{});
  auto* tasks = manager->getComponent<GP_animation>();
  EXPECT_EQ(emptyRefs(GP_animation::staticType(), tasks), std::set<std::string>{});
  auto* popup = manager->getComponent<GP_manager>()->rewardedAd.get();
  EXPECT_EQ(emptyRefs(RewardedAdTimer::staticType(), popup), std::set<std::string>{});

  // Banners and offers wait hidden until shown.
  for (const auto& b : {items->AmmoEquiped, items->armorEquiped, items->healthEquiped, items->healthFull,
                        items->HeadShoot, items->MagazineFull, items->FreeGrenade, items->TextMinesNearby,
                        items->TextExtraWarning, tasks->TargetTask, tasks->ExtraTaskComplete})
    EXPECT_FALSE(b.get()->object().activeSelf()) << b.get()->object().name();
  // These are object references and are asked directly, while the banners above are component
  // references and go through their object. Both ask activeSelf, because a hidden parent would
  // make activeInHierarchy false even for an offer left switched on.
  for (const auto& o : {items->health, items->bullets, items->Lackofcash, popup->rewardedPanel})
    EXPECT_FALSE(o.get()->activeSelf()) << o.get()->name();
  EXPECT_TRUE(items->Cash.get()->object().activeSelf()) << "the cash display is always up";
}

TEST_F(Level, FillsTheMissionTablesFromTheDataFile) {
  auto* info = world.find(scene::kMissionTables)->getComponent<AllMissionInfo>();
  ASSERT_GE(info->count(), 6u) << "five missions and the one the fifth's next-mission button reads";
  // The tables are columns read with one index, row 0 being mission 1. A column one entry short
  // would leave the last mission without its text, and the loop below relies on the equal lengths
  // too.
  for (auto* table : {&info->MissionName, &info->MissionTask, &info->MissionDate, &info->MissionLocation})
    EXPECT_EQ(table->size(), info->count());
  for (std::size_t i = 0; i < info->count(); ++i) {
    EXPECT_FALSE(info->MissionName[i].empty());
    EXPECT_GT(info->TotalKillInMission[i], 0) << i;
  }
  // Starting straight in the level plays mission 1 with the session's defaults: they agree.
  EXPECT_EQ(info->MissionName[0], "SuicideFactory");
  EXPECT_EQ(info->MissionTask[0], "Eleminate all Enemies in the first mission");
  EXPECT_EQ(info->TotalKillInMission[0], 10);
}

TEST_F(Level, EveryButtonDoesSomething) {
  int buttons = 0;
  for (auto* b : world.findObjectsOfType<gw::ui::Button>(true)) {
    ++buttons;
    const Object& o = b->object();
    // A touch control counts as wired without listeners, because the component beside the button
    // does the work. Any other button with no listener would take a press and do nothing.
    const bool control = o.getComponent<content::TouchButton>() || o.getComponent<content::TouchStick>();
    EXPECT_TRUE(control || b->listenerCount() > 0) << o.path();
  }
  // Keeps the loop from passing because the search found few buttons or none.
  EXPECT_GE(buttons, 25);
}

TEST_F(Level, TouchControlsHoldAndTapTheKitsActions) {
  auto& actions = gw::platform::platformOf(world)->actions;
  world.step(1.0f / 60.0f);
  Object* fire = world.findPath(scene::path(scene::kTouchCanvas, "Menu/Fire"));
  Object* jump = world.findPath(scene::path(scene::kTouchCanvas, "Menu/Jump"));
  ASSERT_TRUE(fire && jump);
  auto* ui = world.service<gw::ui::UiService>();
  // The press goes to the middle of the laid-out rectangle and not straight to the button, so the
  // layout and whatever lies over the button are part of the test.
  const gw::ui::Rect f = gw::ui::layoutRect(*fire, ui->screenSize());
  const glm::vec2 at{f.x + f.w / 2, f.y + f.h / 2};
  ui->pressAt(world, 1, at);
  // pressAt reaches the UI directly, so one frame is enough for the control to hold its action.
  // The thumb test below goes through pointerDown and steps two.
  world.step(1.0f / 60.0f);
  EXPECT_TRUE(actions.held(kit::Action::Fire));
  world.step(1.0f / 60.0f);
  EXPECT_TRUE(actions.held(kit::Action::Fire)) << "held while the finger stays";
  // The release names the same finger, 1, as the press, so it is that press that ends.
  ui->releaseAt(world, 1, at);
  world.step(1.0f / 60.0f);
  EXPECT_FALSE(actions.held(kit::Action::Fire));

  // A tap reaches the kit within its frame: the swap button changes the gun in hand.
  const std::string before = PlayerPref::CurrentWeaponName;
  Object* swap = world.findPath(scene::path(scene::kTouchCanvas, "Menu/Gun"));
  ASSERT_NE(swap, nullptr);
  // Sets the button's state without a position or a hit test. The frame between true and false
  // matters: set and cleared with no step between, the press would never exist during a frame.
  swap->getComponent<gw::ui::Button>()->setPressed(true);
  world.step(1.0f / 60.0f);
  swap->getComponent<gw::ui::Button>()->setPressed(false);
  world.step(1.0f / 60.0f);
  EXPECT_NE(PlayerPref::CurrentWeaponName, before);

  jump->getComponent<gw::ui::Button>()->setPressed(true);
  world.step(1.0f / 60.0f);
  EXPECT_FALSE(actions.held(kit::Action::Jump)) << "jump is a tap";
  jump->getComponent<gw::ui::Button>()->setPressed(false);
  fire->getComponent<gw::ui::Button>()->setPressed(true);
  world.step(1.0f / 60.0f);
  ASSERT_TRUE(actions.held(kit::Action::Fire));
  // No frame is stepped before the check, so the release has to happen as part of hiding the
  // controls. Otherwise the gun would go on firing with no button left on screen to let go of.
  world.find(scene::path(scene::kTouchCanvas, "Menu"))->setActive(false);
  EXPECT_FALSE(actions.held(kit::Action::Fire)) << "hiding the controls releases fire";
}

TEST_F(Level, PlaysItsFirstSecondsCleanlyWithTheHudFilledIn) {
  // Saved after the scene was loaded, so the "140" expected below shows that the HUD reads the
  // total during play and does not only keep what it found while being built.
  gw::prefs().setInt("TotalDoller", 140);
  const std::size_t before = gw::logCount();
  // 90 frames of 1/60 s make 1.5 s, so the expected clock text "0:01" has half a second to spare
  // on either side.
  for (int i = 0; i < 90; ++i) world.step(1.0f / 60.0f);
  EXPECT_EQ(sceneProblems(gw::logSince(before)), std::vector<std::string>{});
  auto* gp = manager->getComponent<GP_manager>();
  EXPECT_EQ(gp->GPMain.TxtCash.get()->text, "140");
  // The total comes from PlayerPref and not from a fixed number, so the check follows whatever
  // mission the session has set.
  EXPECT_EQ(gp->GPMain.TxtKill.get()->text, "0/" + std::to_string(PlayerPref::TotalEnemy));
  EXPECT_EQ(gp->GPMain.TxtTime.get()->text, "0:01");
  EXPECT_TRUE(gp->GPMain.powerbar.get()->findChild("bar_simple")->activeSelf());
  EXPECT_FALSE(gp->GPMain.healthanimation.get()->activeSelf());
  EXPECT_NE(gp->GPMain.TxtAmmo.get()->text, "0/0") << "the kit's weapon in hand reported its rounds";
  EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
}

TEST_F(Level, TheYardIsWalkableAndShutByItsWallsAndGate) {
  const gw::nav::NavMesh& mesh = world.service<gw::nav::NavService>()->mesh();
  world.step(1.0f / 60.0f);  // the content, and its mesh, are made on the first frame
  // Without a mesh the spots expected to be unreachable would prove nothing, so its presence is
  // settled first.
  ASSERT_TRUE(mesh.hasMesh());
  const glm::vec3 start = world.find(scene::kPlayer)->transform().position();
  struct Spot {
    glm::vec3 at;
    bool reachable;
  };
  // The two spots at x = 0 lie on one line through the gate: z = -24 must be reachable and z =
  // -33.5, 9.5 further out, must not. A gap in the gate would join them and turn the second answer
  // to true. The far corner checks the opposite fault, cover that cuts off part of the yard.
  const Spot spots[] = {
      {{-26.0f, 0.0f, -26.0f}, true},                                // the far corner, past the cover
      {{24.0f, 0.0f, 24.0f}, true},   {{0.0f, 0.0f, -24.0f}, true},  // in front of the gate
      {{0.0f, 0.0f, -33.5f}, false},                                 // behind it
      {{-33.5f, 0.0f, 0.0f}, false},                                 // behind the west wall
  };
  for (const Spot& s : spots)
    EXPECT_EQ(mesh.isReachable(start, s.at), s.reachable) << s.at.x << "," << s.at.z;
}

TEST_F(Level, PauseScreenOpensFromItsButtonAndClosesOnResume) {
  world.step(1.0f / 60.0f);
  auto* gp = manager->getComponent<GP_manager>();
  Object* screen = gp->GPMain.Pause.get();
  // No frame is stepped between a click and its checks, so the screen, the pause flag and the time
  // scale must all change inside the click itself. Clicking the scene's own objects also tests
  // their wiring, which calling the manager would not.
  ASSERT_TRUE(gw::ui::clickObject(*world.findPath(scene::path(scene::kMenuMain, "FPSMenu/Pause Button"))));
  EXPECT_TRUE(screen->activeInHierarchy());
  EXPECT_TRUE(PlayerPref::IsGamePause);
  EXPECT_FLOAT_EQ(world.time().timeScale, 0.0f);
  EXPECT_FALSE(gp->GPGamePause.hint.get()->text.empty());
  // Resume has to undo all three changes. A time scale left at 0 would close the screen on a
  // frozen game.
  ASSERT_TRUE(gw::ui::clickObject(*screen->findChild("Panel/Buttons/Resume")));
  EXPECT_FALSE(screen->activeInHierarchy());
  EXPECT_FALSE(PlayerPref::IsGamePause);
  EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
}

TEST_F(Level, TheArmorOfferShowsOnlyWithoutACharge) {
  EXPECT_TRUE(manager->getComponent<GP_manager>()->GPMain.ArmorAds.get()->activeSelf());
  // The first check had no saved charge. With 2 saved, the scene is loaded again and no frame is
  // stepped, so the offer must be settled by the time the load returns. manager belongs to the
  // earlier load, hence the new search by name.
  gw::prefs().setInt("TotalArmor", 2);
  ASSERT_TRUE(world.loadSceneNow(scene::kLevel));
  EXPECT_FALSE(
      world.find(scene::kMissionManager)->getComponent<GP_manager>()->GPMain.ArmorAds.get()->activeSelf());
}

TEST_F(Level, EachLoadStartsTheSpawnerBudgetOver) {
  // The counter is a static and outlives the scene, so this 7 would carry over into the new level
  // unless the load sets it back to 0.
  PlayerPref::Total_Enemy_Instantitale = 7;  // spawned in the mission before a replay
  ASSERT_TRUE(world.loadSceneNow(scene::kLevel));
  EXPECT_EQ(PlayerPref::Total_Enemy_Instantitale, 0);
}

TEST_F(Level, TheZoomSliderIsReachableWhileTheScopeIsOpen) {
  world.step(1.0f / 60.0f);
  auto* gp = manager->getComponent<GP_manager>();
  gp->Zoom_in1();
  EXPECT_EQ(PlayerPref::Fov, 25);
  gp->GPZoom.Zoomimage.get()->setActive(true);  // what the layer switch does a quarter second later
  world.step(1.0f / 60.0f);
  auto* ui = world.service<gw::ui::UiService>();
  const gw::ui::Rect r = gw::ui::layoutRect(gp->GPZoom.ZoomSlider.get()->object(), ui->screenSize());
  // Two units inside the left edge, so the point surely falls on the slider and near its lowest
  // value. Zoom_in1 left the view at 25, so a press that missed would leave 25 and not 5.
  const glm::vec2 leftEnd{r.x + 2.0f, r.y + r.h / 2};
  EXPECT_EQ(ui->hitTest(world, leftEnd), gp->GPZoom.ZoomSlider.get()) << "nothing covers the slider";
  // The finger number only has to be the same in the press and the release.
  ui->pressAt(world, 3, leftEnd);
  ui->releaseAt(world, 3, leftEnd);
  EXPECT_EQ(PlayerPref::Fov, 5) << "the closest view";
}

TEST_F(Level, SettingsScreenStopsTimeSavesAndMutesTheMusic) {
  world.step(1.0f / 60.0f);
  auto* gp = manager->getComponent<GP_manager>();
  ASSERT_TRUE(gw::ui::clickObject(*world.findPath(scene::path(scene::kMenuMain, "FPSMenu/Settings Button"))));
  Object* screen = world.findPath("Screens Canvas/Settings");
  EXPECT_TRUE(screen->activeInHierarchy());
  EXPECT_FLOAT_EQ(world.time().timeScale, 0.0f);
  ASSERT_TRUE(gw::ui::clickObject(*screen->findChild("Panel/Pages/General/Music")));
  // The default given is the opposite of the value expected: 1 here, 0 after the second click. If
  // nothing had been saved, the default would come back and the check would fail.
  EXPECT_EQ(gw::prefs().getInt("music", 1), 0);
  // The music source is reached through the pause screen's record, so this shows that the settings
  // screen acts on the same source, at once and while time is stopped.
  EXPECT_TRUE(gp->GPGamePause.music.get()->mute);
  ASSERT_TRUE(gw::ui::clickObject(*screen->findChild("Panel/Pages/General/Music")));
  EXPECT_EQ(gw::prefs().getInt("music", 0), 1);
  EXPECT_FALSE(gp->GPGamePause.music.get()->mute);
  ASSERT_TRUE(gw::ui::clickObject(*screen->findChild("Panel/Back")));
  EXPECT_FALSE(screen->activeInHierarchy());
  EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
}

}  // namespace

namespace {

// A thumb on the fire button, as the window feeds it: the UI takes the press (the gun fires) and
// the touch sticks see the same finger's drag, because the button is a look pad.
TEST_F(Level, AThumbOnTheFireButtonFiresAndItsDragTurnsTheView) {
  world.step(1.0f / 60.0f);
  auto* ui = world.service<gw::ui::UiService>();
  auto* platform = gw::platform::platformOf(world);
  // At this size the test treats window pixels and the UI's own units as the same: `at` comes from
  // the layout and is then handed on as a pixel position.
  const glm::ivec2 window{1280, 720};
  ui->setWindowSize(window);
  Object* fire = world.findPath(scene::path(scene::kTouchCanvas, "Menu/Fire"));
  ASSERT_NE(fire, nullptr);
  const gw::ui::Rect r = gw::ui::layoutRect(*fire, ui->screenSize());
  const glm::vec2 at{r.x + r.w / 2, r.y + r.h / 2};
  // The sticks ask both questions in window pixels and the UI answers in its own units, so each
  // lambda converts first. onUi is true over the fire button, which alone would leave the finger
  // to the UI; lookPad is the exception that lets its drag turn the view.
  auto onUi = [&](glm::vec2 px) { return ui->hitTest(world, gw::ui::toReference(px, window)) != nullptr; };
  auto lookPad = [&](glm::vec2 px) { return ui->dragsViewAt(world, gw::ui::toReference(px, window)); };
  gw::platform::InputState in;
  gw::platform::TouchSticks sticks;

  // One finger goes by two numbers here: touch 4 for the sticks and pointer 5 for the UI. Each
  // side must see the same number from press to move, or the move would belong to no press.
  in.touch(4, at, gw::platform::TouchPhase::Began);
  sticks.update(in, glm::vec2(window), onUi, platform->actions, lookPad);
  ui->pointerDown(5, at, window);
  world.step(1.0f / 60.0f);  // the UI takes the press
  world.step(1.0f / 60.0f);  // the button holds its action
  EXPECT_TRUE(platform->actions.held(kit::Action::Fire));

  in.beginFrame();
  // Cleared by hand so that the look read below comes from this one move alone.
  platform->actions.look = {0.0f, 0.0f};
  // Window y grows downward, so -30 is a drag upward, and the view's y is expected to rise. The
  // limits below test direction and a noticeable size, not an exact turn, which leaves the
  // sensitivity free to be tuned.
  in.touch(4, at + glm::vec2(-90.0f, -30.0f), gw::platform::TouchPhase::Moved);
  sticks.update(in, glm::vec2(window), onUi, platform->actions, lookPad);
  ui->pointerMove(5, at + glm::vec2(-90.0f, -30.0f), window);
  EXPECT_LT(platform->actions.look.x, -5.0f) << "dragged left: the view turns left";
  EXPECT_GT(platform->actions.look.y, 1.0f) << "and up";
  // The UI was given the same move, 90 across and 30 up, and must not take it for letting go of
  // the button.
  world.step(1.0f / 60.0f);
  EXPECT_TRUE(platform->actions.held(kit::Action::Fire)) << "still firing while turning";

  // Any other control keeps its finger to itself.
  Object* reload = world.findPath(scene::path(scene::kTouchCanvas, "Menu/MainMenu/Reload"));
  ASSERT_NE(reload, nullptr);
  const gw::ui::Rect rr = gw::ui::layoutRect(*reload, ui->screenSize());
  EXPECT_FALSE(lookPad({rr.x + rr.w / 2, rr.y + rr.h / 2}));
}

// Notches and rounded corners: with a safe-area inset the thumb controls move inside it (and a
// press there still reaches them); with none the layout is the full screen's, as before.
TEST_F(Level, TheThumbControlsKeepInsideTheSafeArea) {
  world.step(1.0f / 60.0f);
  auto* ui = world.service<gw::ui::UiService>();
  Object* fire = world.findPath(scene::path(scene::kTouchCanvas, "Menu/Fire"));
  Object* stick = world.findPath(scene::path(scene::kTouchCanvas, "Menu/MoveInput"));
  ASSERT_NE(fire, nullptr);
  ASSERT_NE(stick, nullptr);
  auto* canvas = gw::ui::canvasOf(*fire);
  ASSERT_NE(canvas, nullptr);
  // The 0.01 of slack absorbs float rounding for a control that lies exactly on the edge of the
  // safe area.
  auto inside = [](const gw::ui::Rect& r, const gw::ui::Rect& safe) {
    return r.x >= safe.x - 0.01f && r.y >= safe.y - 0.01f && r.x + r.w <= safe.x + safe.w + 0.01f &&
           r.y + r.h <= safe.y + safe.h + 0.01f;
  };
  // Three shapes, 16:9, 20:9 and 4:3: controls are placed from the screen's edges, so a layout
  // that fits one shape can overlap or stick out in another.
  for (glm::ivec2 window : {glm::ivec2{1280, 720}, glm::ivec2{2400, 1080}, glm::ivec2{1024, 768}}) {
    SCOPED_TRACE(std::to_string(window.x) + "x" + std::to_string(window.y));
    ui->setWindowSize(window);
    const glm::vec2 screen = ui->screenSize();
    ui->safeArea = {};
    // Measures the places with the feature off, as the baseline for both halves of the test: with
    // no inset the layout must equal it, and with an inset the controls must leave it.
    canvas->keepInSafeArea = false;
    const gw::ui::Rect plainFire = gw::ui::layoutRect(*fire, screen);
    const gw::ui::Rect plainStick = gw::ui::layoutRect(*stick, screen);
    canvas->keepInSafeArea = true;
    for (auto [o, plain] : {std::pair{fire, plainFire}, std::pair{stick, plainStick}}) {
      const gw::ui::Rect r = gw::ui::layoutRect(*o, screen);
      EXPECT_FLOAT_EQ(r.x, plain.x) << o->name() << ": no inset, no change";
      EXPECT_FLOAT_EQ(r.y, plain.y) << o->name();
    }

    // No readout under a thumb: the HUD's boxes clear the controls at every HUD size, and the
    // task banner clears the boxes above and beside it.
    Object* hud = world.findPath(scene::kMenuMain);
    ASSERT_NE(hud, nullptr);
    // A missing object is reported and gives an empty rectangle, so the remaining pairs are still
    // checked. It has to be EXPECT: gtest's ASSERT macros return without a value and do not
    // compile in a lambda that returns one.
    auto rectOf = [&](const std::string& path) {
      Object* o = world.findPath(path);
      EXPECT_NE(o, nullptr) << path;
      return o ? gw::ui::layoutRect(*o, screen) : gw::ui::Rect{};
    };
    // Two boxes are apart when a gap separates them along at least one axis. Edges that touch
    // count as apart: a box ending at x = 100 clears one that starts at 100.
    auto apart = [](const gw::ui::Rect& a, const gw::ui::Rect& b) {
      return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
    };
    const char* const boxes[] = {"Vitals", "ArmorAds",     "Kills",           "Clock",          "Cash",
                                 "Medals", "Pause Button", "Settings Button", "Settings Label", "Ammo"};
    const char* const thumbs[] = {
        "Fire",  "MoveInput", "MainMenu/Reload", "MainMenu/Crouch", "Grenade", "Grenade/Badge", "Jump",
        "Scope", "Gun"};
    for (float scale : {DisplaySettings::kHudScaleMin, 1.0f, DisplaySettings::kHudScaleMax}) {
      // Only the HUD's canvas is scaled; the touch controls and the task banner are on canvases of
      // their own and stay put. A larger HUD can therefore grow into them, and each box is tried
      // at the smallest, normal and largest size. layoutRect computes the place directly, so no
      // frame is needed.
      hud->getComponent<gw::ui::Canvas>()->scale = scale;
      const gw::ui::Rect task = rectOf(scene::path("Item Canvas", "TargetTask"));
      for (const char* box : boxes) {
        const gw::ui::Rect b = rectOf(scene::path(scene::kMenuMain, std::string("FPSMenu/") + box));
        for (const char* thumb : thumbs)
          EXPECT_TRUE(apart(b, rectOf(scene::path(scene::kTouchCanvas, std::string("Menu/") + thumb))))
              << box << " and " << thumb << " at HUD size " << scale;
        EXPECT_TRUE(apart(b, task)) << box << " under the task banner at HUD size " << scale;
      }
    }
    // Set back so that every window starts from the normal HUD size.
    hud->getComponent<gw::ui::Canvas>()->scale = 1.0f;

    // A notch on the left, rounded corners below and on the right.
    ui->safeArea = {0.06f, 0.02f, 0.05f, 0.08f};
    // The expected rectangle comes from the same insets and screen size that the canvas lays out
    // with, so both are in the UI's units.
    const gw::ui::Rect safe = gw::ui::insetBy(ui->safeArea, screen);
    for (auto [o, plain] : {std::pair{fire, plainFire}, std::pair{stick, plainStick}}) {
      const gw::ui::Rect r = gw::ui::layoutRect(*o, screen);
      // The baseline place must lie partly outside. If it already fitted, the next check would
      // pass with a control that never moved.
      EXPECT_FALSE(inside(plain, safe)) << o->name() << ": the full-screen place is under the corner";
      EXPECT_TRUE(inside(r, safe)) << o->name() << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
      // Drawing and touch must agree. If only the drawing moved, a press on the visible control
      // would miss it.
      EXPECT_EQ(ui->hitTest(world, {r.x + r.w / 2, r.y + r.h / 2}), o->getComponent<gw::ui::Selectable>())
          << o->name() << ": a press where it is drawn reaches it";
    }
  }
  ui->safeArea = {};
}

}  // namespace
