// The mission intro's interface, on "Intro Canvas" (sort order 5: over the HUD and the touch
// controls, under the offers and the result screens; its panels let presses through): the typed briefing
// panel (four Typewriter lines: name, date, location, "Initializing Mission Sequence..."), the alternative
// panel of mission 200, and the fly-through's skip button, which a click or touch, Escape or the back key,
// and a game controller's south button all press. StartLevel_info sits on the canvas object.
#pragma once
#include "engine/core/world.h"

class AllMissionInfo;

namespace content {

struct IntroUi {
  gw::ObjectRef canvas, briefing, levelOneInfo, skipButton;
};

// `manager` carries LevelZombieInfo (the skip button's target).
IntroUi buildIntroUi(gw::World& world, gw::Object& manager, AllMissionInfo& tables);

}  // namespace content
