/*
 * Builds the mission intro's canvas: the typed briefing, the title panel and the skip button.
 * buildIntroUi chains four Typewriters that share one sound source, then gives the finished panels
 * and button to StartLevel_info on the canvas. All three are left inactive, so they show only once
 * something switches them on. SkipKeys sits on the button and turns key presses into clicks.
 */
#include "content/intro_ui.h"

#include "engine/audio/audio_components.h"
#include "engine/platform/platform_service.h"
#include "engine/ui/builders.h"
#include "engine/ui/panel_anim.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "game/mission/AllMissionInfo.h"
#include "game/mission/Info.h"
#include "game/mission/LevelZombieInfo.h"
#include "game/mission/StartLevel_info.h"
#include "game/mission/Typewriter.h"
#include "kit/actions.h"
#include "state/scene_names.h"

namespace content {

using gw::Object;
using gw::World;

namespace {

// While its button shows, Escape / the back key and a controller's south button press it too.
class SkipKeys : public gw::Behaviour {
  GW_COMPONENT(SkipKeys, gw::Behaviour)

 protected:
  void update() override {
    // The flight is over (its rig is gone): nothing left to skip.
    if (Object* m = world().find(scene::kMissionManager))
      if (auto* intro = m->getComponent<LevelZombieInfo>(); intro && !intro->FlyCamera.get()) {
        object().setActive(false);
        return;
      }
    auto* platform = gw::platform::platformOf(world());
    if (!platform) return;
    const auto& a = platform->actions;
    // Goes through the button's own click, so a key takes the button's path instead of calling the
    // skip method separately.
    if (a.released(kit::Action::Back) || a.released(kit::Action::Jump))
      if (auto* b = object().getComponent<gw::ui::Button>()) b->click();
  }
};

// Rows are 62 apart and 50 high, starting at 150: y is 150, 212, 274 and 336, so the last ends at
// 386, inside the briefing's height of 440.
gw::ui::Place line(int i) {
  return {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {60.0f, 150.0f + 62.0f * float(i)}, {-120.0f, 50.0f}};
}

}  // namespace

IntroUi buildIntroUi(World& w, Object& manager, AllMissionInfo& tables) {
  IntroUi ui;
  Object& canvas = gw::ui::makeCanvas(w, "Intro Canvas", 5);
  ui.canvas = canvas.ref();
  // Added early but filled in at the very end, since the objects it refers to do not exist yet.
  auto& start = canvas.addComponent<StartLevel_info>();

  // The typed briefing: dark glass over the scene, four lines typed one after another.
  Object& briefing =
      gw::ui::makePanel(canvas, "Briefing", gw::ui::at({0.0f, 0.5f}, {40.0f, 0.0f}, {820.0f, 440.0f}));
  if (auto* img = briefing.getComponent<gw::ui::Image>()) {
    img->color = {0.02f, 0.03f, 0.04f, 0.78f};
    img->outlineWidth = 2.0f;
    img->cornerRadius = 4.0f;
    img->raycastTarget = false;  // only to read: the controls and offers below stay in reach
  }
  gw::ui::Text& head =
      gw::ui::makeText(briefing, "Header", "MISSION BRIEFING", {{0, 0}, {1, 0}, {0, 0}, {60, 40}, {-120, 60}},
                       34.0f, gw::ui::Align::Left);
  head.color = {0.85f, 0.12f, 0.1f, 1.0f};
  Object& sound = w.createObject("Typing Sound", &briefing);
  auto& typing = sound.addComponent<gw::audio::AudioSource>();
  typing.clip = "CountTick";
  typing.loop = true;
  typing.volume = 0.35f;
  // The source loops, so it must not start by itself; the Typewriters receive its address below.
  typing.playOnAwake = false;

  // Keeps the four components at hand for the two links that can only be made later: each to its
  // successor, and all of them to the skip button.
  Typewriter* lines[4] = {};
  for (int i = 0; i < 4; ++i) {
    gw::ui::Text& t =
        gw::ui::makeText(briefing, "Line " + std::to_string(i + 1), "", line(i), 26.0f, gw::ui::Align::Left);
    t.color = i == 3 ? glm::vec4(0.55f, 0.95f, 0.6f, 1.0f) : glm::vec4(0.92f, 0.92f, 0.88f, 1.0f);
    auto& tw = t.object().addComponent<Typewriter>();
    tw.MissionDetailsTextField = &t;
    tw.ads = &typing;
    tw.info = briefing.ref();
    // This is the address of the caller's tables, not a copy, so they have to outlive the typed
    // lines.
    tw.ObAllmissoninfo = &tables;
    tw.IsName = i == 0;
    tw.IsDate = i == 1;
    tw.IsLocation = i == 2;
    tw.IsInitialize = i == 3;
    tw.doStart = i == 0;
    lines[i] = &tw;
  }
  // Links 0 to 1, 1 to 2 and 2 to 3. The loop stops at 3 because the last line has no successor
  // and lines[4] would be out of bounds.
  for (int i = 0; i < 3; ++i) lines[i]->nextTypewriter = lines[i + 1];
  briefing.setActive(false);
  ui.briefing = briefing.ref();

  // Mission 200's panel: a title that slides in, then the short mission card.
  Object& one = gw::ui::makePanel(canvas, "Level One Info", gw::ui::fill());
  if (auto* img = one.getComponent<gw::ui::Image>()) {
    img->color = {0.0f, 0.0f, 0.0f, 0.6f};
    img->raycastTarget = false;
  }
  auto& info = one.addComponent<Info>();
  gw::ui::Text& title =
      gw::ui::makeText(one, "Title", "GRAVEWICK", gw::ui::at({0.5f, 0.4f}, {0, 0}, {800, 90}), 64.0f);
  auto& titleAnim = title.object().addComponent<gw::ui::UiPanelAnim>();
  titleAnim.autoEntrance = false;
  gw::ui::Text& skipText =
      gw::ui::makeText(one, "Skip", "TAP TO SKIP", gw::ui::at({0.5f, 0.8f}, {0, 0}, {400, 40}), 24.0f);
  auto& skipAnim = skipText.object().addComponent<gw::ui::UiPanelAnim>();
  skipAnim.autoEntrance = false;
  gw::ui::Text& card = gw::ui::makeText(one, "Mission Info", "Clear the yard.",
                                        gw::ui::at({0.5f, 0.55f}, {0, 0}, {800, 50}), 30.0f);
  // Hidden on its own account, so activating the surrounding panel does not bring up the card;
  // Info gets a ref to it for that.
  card.object().setActive(false);
  info.m_Canvas = canvas.getComponent<gw::ui::Canvas>();
  info.title = &titleAnim;
  info.skip = &skipAnim;
  info.Missioninfosimple = card.object().ref();
  one.setActive(false);
  ui.levelOneInfo = one.ref();

  // The fly-through's skip button, bottom right (the touch controls are hidden while it shows).
  gw::ui::Button& skip =
      gw::ui::makeButton(canvas, "Skip Button", "SKIP  >>", gw::ui::at({1, 1}, {-40, -40}, {230, 70}),
                         manager, "LevelZombieInfo", "skipFlyCamera");
  if (auto* img = skip.object().getComponent<gw::ui::Image>()) {
    img->color = {0.06f, 0.06f, 0.08f, 0.8f};
    img->outlineColor = {0.7f, 0.08f, 0.08f, 0.9f};
    img->outlineWidth = 2.0f;
    img->cornerRadius = 6.0f;
  }
  skip.object().addComponent<SkipKeys>();
  // Once pressed it has nothing more to skip.
  gw::ObjectRef skipRef = skip.object().ref();
  skip.addListener([skipRef] {
    if (Object* o = skipRef.get()) o->setActive(false);
  });
  skip.object().setActive(false);
  ui.skipButton = skip.object().ref();
  // Has to wait until the button exists, which is why it is not part of the loop that creates the
  // lines.
  for (Typewriter* t : lines) t->skipFlayCameraButton = ui.skipButton;

  start.Level_One_info = ui.levelOneInfo;
  start.other_level_info = ui.briefing;
  start.SkipButton = ui.skipButton;
  return ui;
}

}  // namespace content
