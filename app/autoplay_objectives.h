// What the autoplay bot does about a mission's objectives beyond its kills: whether it skips the
// intro (always with --skip-intro, else a coin tossed from the mission's seed, so a seed replays
// the same choice), holding its fire while the hostage or a bomber is in the line of fire, and the
// "objectives" part of its mission line:
//   {"tasks": "done/total", "computers": "shot/total", "bombs": "defused/total",
//    "areas": "cleared/total", "hostage": "waiting"|"freed"|"safe"|"lost", "intro": "skipped"|"watched"}
// (parts the mission does not have are left out). The bomb, computers and areas it plays through
// the pilot: it walks up to a bomb and holds its view on it, shoots computers in sight, and the
// areas come to it in order as their zombies are released.
#pragma once
#include <cstdint>

#include <nlohmann/json.hpp>

#include "app/autoplay_senses.h"

namespace gw {
class World;
}

namespace gw::app::autoplay {

bool skipsIntro(bool always, std::uint64_t missionSeed);

// True while the mission's fly-through has not ended (its rig still stands).
bool introRunning(const World& world);

// True when a shot now could reach the hostage: the view's ray reaches it first, or some part of
// it stands within the current gun's spread (as it is this frame, moving or in the air) and the
// view's turn this frame (`turnDegrees`) of the aim.
bool hostageInLineOfFire(World& world, const Senses& s, float turnDegrees);

// True when a live suicide bomber, one still waiting with the waves included, stands within the
// same cone of the view and a few degrees more: a shot bomber goes off and the mission fails.
bool bomberInLineOfFire(const World& world, const Senses& s, float turnDegrees);

// True when a zombie at grenade range stands close enough to the hostage for a blast at it to
// reach the hostage.
bool hostageNearBlast(const World& world, const Senses& s);

// "intro" reads whether the fly-through was skipped (by the bot's choice, or a key that also skips).
nlohmann::ordered_json objectivesReport(const World& world);

}  // namespace gw::app::autoplay
