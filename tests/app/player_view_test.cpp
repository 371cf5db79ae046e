// What a player sees in the first minute, in real frames of the game's window under a virtual
// display, at 1280x720, 2400x1080 and 1024x768: the scope, low health, a hit marker, the damage
// arc, the completion screen with its figures and the house ad. Each picture is taken through the
// driver at the moment it needs (driven by input, button operations and the mission's own hooks),
// kept in the build tree's artifacts, and checked by its pixels or by text in ink where the
// layout puts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include "tests/app/picture.h"

#include "content/scenes.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/engine_services.h"
#include "engine/ui/ui_rect.h"
#include "state/scene_names.h"
#include "tests/app/driven_game.h"
#include "tests/app/placed.h"

namespace {

using gw::testing::DrivenGame;
using gw::testing::load;
using gw::testing::Picture;
using nlohmann::json;

// Where the gameplay scene's layout puts an object on a screen of `pixels` (reference units).
gw::ui::Rect placed(const std::string& path, glm::ivec2 pixels) {
  return gw::testing::placedIn(scene::kLevel, path, pixels);
}

class PlayerView : public ::testing::TestWithParam<glm::ivec2> {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system("command -v Xvfb >/dev/null 2>&1"), 0) << "no Xvfb (tools/setup.sh installs it)";
    size = GetParam();
    tag = std::to_string(size.x) + "x" + std::to_string(size.y);
    std::filesystem::create_directories(GW_ARTIFACT_DIR);
  }
  std::unique_ptr<DrivenGame> start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {
        "--size", tag, "--scene", scene::kLevel, "--profile", gw::testing::freshProfileDir("gravewick-view")};
    args.insert(args.end(), extra.begin(), extra.end());
    auto g = std::make_unique<DrivenGame>(args, GW_SCREENSHOT_SH);
    g->frames(30);
    g->call(scene::kMissionManager, "LevelZombieInfo", "skipFlyCamera");  // the intro's skip button
    // The typed briefing goes once its four lines are out (bounded wait).
    for (int i = 0; i < 60 && g->active("Intro Canvas/Briefing"); ++i) g->frames(30);
    EXPECT_FALSE(g->active("Intro Canvas/Briefing")) << "the briefing is still up";
    g->frames(30);
    return g;
  }
  // Takes the picture into the artifacts folder and reads it back.
  Picture shoot(DrivenGame& g, const std::string& what) {
    const std::string file = std::string(GW_ARTIFACT_DIR) + "/view-" + what + "-" + tag + ".png";
    std::filesystem::remove(file);
    const json answer = g.ask({{"op", "screenshot"}, {"file", file}});
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    auto p = load(file);
    EXPECT_TRUE(p) << file;
    if (!p) return {};
    EXPECT_EQ(p->width, size.x);
    EXPECT_EQ(p->height, size.y);
    return *p;
  }
  float scale() const { return float(size.y) / gw::ui::referenceSize(size).y; }

  glm::ivec2 size{1280, 720};
  std::string tag;
};

// One mission as a player meets it: the open view, the scope, a hit, a blow, low health and the
// completion screen, in that order.
TEST_P(PlayerView, TheFirstMinuteAsAPlayerSeesIt) {
  auto g = start();
  const int cx = size.x / 2, cy = size.y / 2, r = int(40 * scale());
  const Picture open = shoot(*g, "play");

  // The scope: the eyepiece's black ring round a lit lens, and no gun in it.
  g->ask({{"op", "input"}, {"action", "aim"}, {"tap", true}});
  g->frames(40);
  const Picture scoped = shoot(*g, "scope");
  const int lens = std::min(size.x, size.y) / 2;
  const unsigned char* rim = scoped.at(cx - int(lens * 0.985f), cy + lens / 6);
  EXPECT_LT(rim[0] + rim[1] + rim[2], 40) << "black outside the lens";
  int gunGone = 0, gunThere = 0;
  for (int y = int(size.y * 0.72f); y < int(size.y * 0.8f); y += 3)
    for (int x = cx + int(size.y * 0.08f); x < cx + int(size.y * 0.18f); x += 3) {
      const unsigned char* a = open.at(x, y);
      const unsigned char* b = scoped.at(x, y);
      ++gunThere;
      gunGone += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
    }
  EXPECT_GT(gunGone, gunThere / 2) << "the gun in hand is not drawn under the scope";
  g->ask({{"op", "input"}, {"action", "aim"}, {"tap", true}});
  g->frames(20);

  // A head shot's red ticks round the crosshair.
  const Picture before = shoot(*g, "no-hit");
  g->call(scene::kMissionManager, "HudFeedback", "ShowHit", {"head"});
  g->frames(2);
  const Picture hit = shoot(*g, "hit-marker");
  EXPECT_GT(hit.redIn(cx - r, cy - r, cx + r, cy + r),
            before.redIn(cx - r, cy - r, cx + r, cy + r) + int(40 * scale()))
      << "the head shot's marker";

  // A blow at full health: its arc at the edge, no low-health glow yet.
  g->frames(30);
  g->call(scene::kPlayer, "FPSPlayer", "ApplyDamage", {10});
  g->frames(3);
  const Picture hurt = shoot(*g, "damage-arc");
  const int bottom = size.y - int(30 * scale());
  EXPECT_GT(hurt.redIn(cx - 60, bottom - 10, cx + 60, bottom + 10), 600) << "the arc at the edge";
  EXPECT_LT(before.redIn(cx - 60, bottom - 10, cx + 60, bottom + 10), 100);
  EXPECT_FALSE(hurt.red(2, cy)) << "no low-health glow at 90";

  // At 30 health the edges glow red.
  g->frames(90);
  g->call(scene::kPlayer, "FPSPlayer", "ApplyDamage", {60});
  g->frames(40);
  const Picture low = shoot(*g, "low-health");
  const std::pair<int, int> edges[] = {{2, cy}, {size.x - 3, cy - size.y / 10}, {size.x / 3, size.y - 3}};
  for (auto [x, y] : edges) {
    EXPECT_TRUE(low.red(x, y)) << x << "," << y << " at 30 health";
    EXPECT_FALSE(open.red(x, y)) << x << "," << y << " at full health";
  }

  // The last kill's report runs the completion test: the screen with its figures.
  g->ask({{"op", "session"}, {"field", "KillEnemy"}, {"set", 10}});
  g->call(scene::kMissionManager, "GP_manager", "KillEnemy");
  g->frames(150);
  const Picture done = shoot(*g, "complete");
  for (const char* part :
       {"Screens Canvas/Gamecompleted/Panel/Title", "Screens Canvas/Gamecompleted/Panel/TxtFigures",
        "Screens Canvas/Gamecompleted/Panel/BOTTOM/Next"}) {
    const gw::ui::Rect rect = placed(part, size);
    ASSERT_GT(rect.w, 0.0f) << part;
    EXPECT_GT(done.ink(rect, scale()), int(60 * scale() * scale())) << part << " has no ink";
  }
  const json figures = g->get(scene::kMissionManager, "HudFeedback", "TxtCompleteFigures")["value"];
  ASSERT_TRUE(figures.is_string());
  EXPECT_EQ(figures.get<std::string>().substr(0, 9), "KILLS  10");
}

TEST_P(PlayerView, TheHouseAdIsLaidOutAsAStoreAd) {
  auto g = start({"--ads", "house"});
  g->call(scene::kMissionManager, "GP_manager", "Pause");  // the interstitial follows half a second later
  g->frames(60);
  const Picture ad = shoot(*g, "house-ad");
  const glm::vec2 ref = gw::ui::referenceSize(size);
  const json title = g->get("HouseAdCanvas", "HouseAdScreen", "title")["value"];
  ASSERT_TRUE(title.is_string());
  EXPECT_FALSE(title.get<std::string>().empty());
  // The title's ink is in the top fifth, the call to action's red in the bottom fifth, nothing
  // bright in the corner where the fire thumb rests.
  EXPECT_GT(ad.ink({ref.x * 0.2f, 0.0f, ref.x * 0.6f, ref.y * 0.2f}, scale()), int(300 * scale() * scale()));
  EXPECT_GT(ad.redIn(size.x * 2 / 5, size.y * 4 / 5, size.x * 3 / 5, size.y), 2000);
  EXPECT_EQ(ad.ink({ref.x * 0.8f, ref.y * 0.75f, ref.x * 0.2f, ref.y * 0.25f}, scale()), 0);
  g->frames(200);  // its close button comes after three seconds, at the top right
  const Picture closable = shoot(*g, "house-ad-close");
  EXPECT_GT(closable.ink({ref.x - 100.0f, 0.0f, 100.0f, 100.0f}, scale()),
            ad.ink({ref.x - 100.0f, 0.0f, 100.0f, 100.0f}, scale()));
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayerView,
                         ::testing::Values(glm::ivec2{1280, 720}, glm::ivec2{2400, 1080},
                                           glm::ivec2{1024, 768}),
                         [](const auto& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
