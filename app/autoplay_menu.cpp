/*
 * Drives the menu by polling: the walk checks the active scene each frame, and every few frames
 * looks at what is showing and makes at most one touch or wheel notch. It keeps no record of the
 * stage reached, so a late advertisement is simply handled at the next look. The caller's callback
 * advances the world in between.
 */
#include "app/autoplay_menu.h"

#include <string>
#include <string_view>

#include "app/autoplay_screens.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_service.h"
#include "state/scene_names.h"

namespace gw::app::autoplay {

namespace {

constexpr int kReactionFrames = 18;
constexpr std::string_view kCloseWords[] = {"close", "x"};
constexpr std::string_view kHomeWords[] = {"home"};

bool up(const Object* o) { return o && o->activeInHierarchy(); }

}  // namespace

bool walkMenuToMission(World& world, int missionNo, const std::function<void()>& step, int maxFrames) {
  const std::string entryPath =
      "Menu Canvas/LevelSelection/Missions/Content/Level" + std::to_string(missionNo);
  int wait = kReactionFrames;
  for (int f = 0; f < maxFrames; ++f) {
    if (world.activeScene() != scene::kMenu) return true;
    // Starting from 18, the first look falls on f = 17 and the next on f = 35, unless a branch
    // below sets another wait.
    if (--wait <= 0) {
      wait = kReactionFrames;
      Object* entry = world.findPath(entryPath);
      if (up(world.findPath("Splash Canvas/Splash"))) {
        // The splash counts; nothing to press yet.
      } else if (Object* close = findButtonAnywhere(world, kCloseWords); close && touchable(world, *close)) {
        touch(world, *close);
      } else if (up(entry)) {
        if (up(entry->findChild("Lock"))) {
          logLine("autoplay: mission " + std::to_string(missionNo) + " is locked in the menu");
          return false;
        }
        if (touchable(world, *entry)) {
          touch(world, *entry);
          // 72 frames without a look, so the entry is not touched again while the scene change is
          // pending.
          wait = 4 * kReactionFrames;  // the interstitial, then the load
        } else if (auto* ui = world.service<ui::UiService>()) {
          // Scroll the list towards the entry, a wheel notch at a time.
          const glm::vec2 screen = ui->screenSize();
          const Object* view = world.findPath("Menu Canvas/LevelSelection/Missions");
          const ui::Rect v = view ? ui::layoutRect(*view, screen) : ui::Rect{0, 0, screen.x, screen.y};
          const ui::Rect e = ui::layoutRect(*entry, screen);
          // Aimed at the middle of the list, or of the screen if the list is not found; the sign
          // follows which side of the view's y the entry lies.
          ui->scrollAt(world, {v.x + v.w * 0.5f, v.y + v.h * 0.5f}, e.y > v.y ? 1.0f : -1.0f);
          wait = 4;
        }
      } else if (Object* play = world.findPath("Menu Canvas/MainMenu/Play");
                 play && touchable(world, *play)) {
        touch(world, *play);
      }
    }
    step();
  }
  logLine("autoplay: the menu did not lead to mission " + std::to_string(missionNo));
  return false;
}

bool pressHome(World& world) {
  Object* home = findButtonAnywhere(world, kHomeWords);
  // A button that is absent or out of reach gives false without a touch, so callers can try again
  // on a later frame.
  return home && touchable(world, *home) && touch(world, *home);
}

}  // namespace gw::app::autoplay
