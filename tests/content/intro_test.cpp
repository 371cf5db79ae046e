// The mission intro on the real gameplay scene: the typed briefing (four lines, 0.02 s a
// character, the chain and where it ends), the fly-through (far plane, hidden controls, the slide,
// its end or the skip), a replay's content made once and flown at once, and the final zombie.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_components.h"
#include "engine/services/engine_services.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/widgets.h"
#include "game/mission/FlythroughCameraController.h"
#include "game/mission/LevelZombieInfo.h"
#include "game/mission/Typewriter.h"
#include "kit/actions.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

using gw::Object;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class Intro : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = gw::installPrefs(gw::Prefs::openInMemory());
    gw::installEngineServices(world, true);
    kit::installActions(world);
    content::registerScenes(world);
    PlayerPref::MissionNo = PlayerPref::LevelNo = 1;
    PlayerPref::TotalEnemy = 10;
    PlayerPref::IsComeFromMenu = true;
    PlayerPref::IsReplayGame = false;
  }
  void TearDown() override {
    PlayerPref::IsComeFromMenu = true;
    PlayerPref::IsReplayGame = false;
    gw::installPrefs(std::move(old_));
  }
  void load() {
    logStart = gw::logCount();
    ASSERT_TRUE(world.loadSceneNow(scene::kLevel));
    intro = world.find(scene::kMissionManager)->getComponent<LevelZombieInfo>();
  }
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) world.step(kDt);
  }
  std::string line(int i) {
    Object* o = world.findPath("Intro Canvas/Briefing/Line " + std::to_string(i));
    return o ? o->getComponent<gw::ui::Text>()->text : "<gone>";
  }
  Typewriter* writer(int i) {
    Object* o = world.findPath("Intro Canvas/Briefing/Line " + std::to_string(i));
    return o ? o->getComponent<Typewriter>() : nullptr;
  }
  float farPlane() {
    return world.findPath(scene::kMainCameraPath)->getComponent<gw::render::CameraComponent>()->farPlane;
  }
  bool up(const char* path) {
    Object* o = world.findPath(path);
    return o && o->activeInHierarchy();
  }
  int contentCopies() {
    int n = 0;
    for (Object* r : world.roots()) n += r->name().rfind("Mission ", 0) == 0 && !r->isTemplate();
    return n;
  }

  std::unique_ptr<gw::Prefs> old_;
  gw::World world;
  LevelZombieInfo* intro = nullptr;
  std::size_t logStart = 0;
};

TEST_F(Intro, FromTheMenuTheBriefingTypesFourLinesThenTheCameraFlies) {
  load();
  world.step(kDt);
  ASSERT_TRUE(up("Intro Canvas/Briefing"));
  const std::string lines[] = {"Mission: SuicideFactory", "Date: 14 November, 23:40",
                               "Location: Gravewick, the old brick yard behind the factory",
                               "Initializing Mission Sequence..."};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(lines[i]);
    const std::string& text = lines[i];
    // A character every 0.02 s: most of the line after most of its time, all of it right after.
    const float typing = 0.02f * float(text.size());
    seconds(typing - 0.1f);
    EXPECT_LT(line(i + 1).size(), text.size());
    EXPECT_GT(line(i + 1).size(), text.size() - 8);
    seconds(0.1f);
    EXPECT_EQ(line(i + 1), text);
  }
  EXPECT_FALSE(up("Mission 01/FlyingCamera"));
  seconds(1.05f);  // a second after the last character
  EXPECT_FALSE(up("Intro Canvas/Briefing"));
  EXPECT_TRUE(up("Intro Canvas/Skip Button"));
  EXPECT_TRUE(up("Mission 01/FlyingCamera"));
  world.step(kDt);
  EXPECT_FLOAT_EQ(farPlane(), 5.0f);
  EXPECT_FALSE(up(scene::kTouchCanvas));
  EXPECT_FALSE(up(scene::kMenuMain));
  EXPECT_FALSE(up("Mission 01/Enemies"));

  // Still for 0.7 s, then ten seconds of slide: half-way, the rig is half-way along its path.
  auto* fly = world.findPath("Mission 01/FlyingCamera/Camera")->getComponent<FlythroughCameraController>();
  seconds(0.7f + 5.0f);
  EXPECT_NEAR(fly->percentage, 0.5f, 0.03f);
  seconds(5.1f);
  EXPECT_FLOAT_EQ(fly->percentage, 1.0f);
  EXPECT_TRUE(up("Mission 01/FlyingCamera"));
  seconds(1.6f);  // 1.5 s still, then the end
  EXPECT_FALSE(world.findPath("Mission 01/FlyingCamera"));
  EXPECT_FLOAT_EQ(farPlane(), 400.0f);
  EXPECT_TRUE(up("Mission 01/Enemies"));
  EXPECT_TRUE(up(scene::kTouchCanvas));
  EXPECT_TRUE(up(scene::kMenuMain));
  EXPECT_EQ(gw::logCountOf("show canva", logStart), 1u);
}

TEST_F(Intro, TheSkipEndsTheFlightAtOnceAndItsPendingEndNeverRuns) {
  PlayerPref::IsComeFromMenu = false;  // a replay flies at once
  PlayerPref::IsReplayGame = true;
  load();
  world.step(kDt);
  world.step(kDt);
  ASSERT_TRUE(up("Mission 01/FlyingCamera"));
  EXPECT_FALSE(up("Intro Canvas/Briefing"));
  EXPECT_TRUE(up("Intro Canvas/Skip Button"));
  seconds(3.0f);
  EXPECT_FLOAT_EQ(farPlane(), 5.0f);
  ASSERT_TRUE(gw::ui::clickObject(*world.findPath("Intro Canvas/Skip Button")));
  world.step(kDt);
  EXPECT_FALSE(world.findPath("Mission 01/FlyingCamera"));
  EXPECT_FLOAT_EQ(farPlane(), 400.0f);
  EXPECT_TRUE(up("Mission 01/Enemies"));
  EXPECT_TRUE(up(scene::kTouchCanvas));
  EXPECT_TRUE(PlayerPref::isSkipCamera);
  EXPECT_FALSE(up("Intro Canvas/Skip Button"));
  seconds(12.0f);  // past where the slide would have ended
  EXPECT_EQ(gw::logCountOf("show canva", logStart), 1u);
}

TEST_F(Intro, AReplayMakesTheContentOnceAndTheStartPointPlacesThePlayer) {
  load();
  world.step(kDt);
  EXPECT_EQ(contentCopies(), 1);
  PlayerPref::IsComeFromMenu = false;
  PlayerPref::IsReplayGame = true;
  load();
  EXPECT_EQ(contentCopies(), 0) << "not made when the intro is created on a replay";
  world.step(kDt);
  EXPECT_EQ(contentCopies(), 1) << "made once, by startinfo";
  intro->startinfo();
  world.step(kDt);
  EXPECT_EQ(contentCopies(), 1);
  const glm::vec3 start = world.findPath("Mission 01/PlayerPosition")->transform().position();
  const glm::vec3 player = world.find(scene::kPlayer)->transform().position();
  EXPECT_NEAR(player.x, start.x, 0.05f);
  EXPECT_NEAR(player.z, start.z, 0.05f);
}

TEST_F(Intro, TheFinalZombieComesOnTheNinthOfTenKills) {
  load();
  world.step(kDt);
  for (int kills = 0; kills <= 9; ++kills) {
    PlayerPref::KillEnemy = kills;
    world.step(kDt);
    EXPECT_EQ(up("Mission 01/FinalZombie"), kills >= 9) << kills << " kills";
  }
}

TEST_F(Intro, AnEmptyOrSkippedLineEndsTheChainAndNothingFlies) {
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty line" : "doSkip");
    PlayerPref::IsComeFromMenu = true;  // each time from the menu
    load();
    Typewriter* second = writer(2);
    ASSERT_NE(second, nullptr);
    if (empty) {
      second->IsDate = false;  // a line of its own text, and that text empty
      second->textToWrite.clear();
    } else {
      second->doSkip = true;
    }
    seconds(6.0f);
    EXPECT_EQ(line(1), "Mission: SuicideFactory");
    EXPECT_EQ(line(2), "");
    EXPECT_EQ(line(3), "");
    EXPECT_TRUE(up("Intro Canvas/Briefing"));
    EXPECT_FALSE(up("Mission 01/FlyingCamera"));
  }
}

TEST_F(Intro, TheShippedBriefingLinesAreNeverEmpty) {
  // An empty line would end the chain before the flight: every mission's four lines have text.
  load();
  for (int mission = 1; mission <= 3; ++mission) {
    PlayerPref::MissionNo = mission;
    for (int i = 1; i <= 4; ++i)
      EXPECT_GT(writer(i)->lineText().size(), 10u) << "mission " << mission << " line " << i;
  }
  PlayerPref::MissionNo = 1;
}

}  // namespace
