// The autoplay bot's finger on the screens: it reads what a mission shows (the completion and
// game-over screens, the item panel's offers, the rewarded-ad popup, the pause screen, a
// full-screen advertisement) and answers the way a thrifty player would, pressing buttons as a
// touch does: down and up at the button's centre through the UI service, so a button hidden under
// another screen cannot be pressed. Buttons are found by what they say (their name and label).
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"

namespace gw {
class World;
class Object;
}  // namespace gw

namespace gw::app::autoplay {

struct Senses;

using Words = std::span<const std::string_view>;

// Lower-case words of a button: its object's name split at case changes and punctuation, then
// the texts below it ("BtnNextMission" + "NEXT MISSION" -> btn next mission next mission).
std::vector<std::string> labelWords(const Object& button);
// The first active, interactable button at or below `root` whose words include one of `words`
// (earlier words win); null when none.
Object* findButton(const Object& root, Words words);
// The same over every canvas of the scene.
Object* findButtonAnywhere(const World& world, Words words);
// Whether a touch at the centre of `button` would reach it (nothing covers it).
bool touchable(const World& world, const Object& button);
// A touch at the centre of `button`: true when the touch reached it.
bool touch(World& world, Object& button);

enum class Screen {
  Play,       // nothing in the way
  Busy,       // a popup, an ad or a pause the finger is dealing with
  Completed,  // the completion screen is up
  GameOver,   // the game-over screen is up
};

class Screens {
 public:
  // Forgets the mission (a new scene) and its purchases.
  void reset();
  // Looks at the screens this frame and, when a popup wants an answer, presses at most one button
  // (after a short reaction time). `lastMission`: the mission tables end here, so a completed
  // mission is replayed rather than followed by the next.
  Screen look(World& world, const Senses& senses);
  // On a result screen: presses next mission (after a completion, when there is one) or replay.
  // True once a button took the touch.
  bool leave(World& world, Screen result);
  // Taps the intro's skip button when one shows; true when it did.
  bool skipIntro(World& world);
  // Presses the head-up armor button when armorCalledFor(senses); true when armor went on.
  bool wearArmor(World& world, const Senses& senses);

  // What the last look() found ("play", "health offer", "pause", ...).
  const char* seen() const { return what_; }
  // Buy presses answered with a purchase: the offers take 100 cash for health, 300 for bullets.
  int healthBought() const { return healthBought_; }
  int bulletsBought() const { return bulletsBought_; }
  int closed() const { return closed_; }
  // Armor put on this mission.
  int armorUsed() const { return armorUsed_; }

 private:
  // Presses `button` once it has been on screen for the reaction time.
  bool press(World& world, Object* button);

  ObjectRef seen_;  // the button being read
  int seenFrames_ = 0;
  int frozenFrames_ = 0;
  int healthBought_ = 0;
  int bulletsBought_ = 0;
  int closed_ = 0;
  int armorUsed_ = 0;
  const char* what_ = "play";
};

// Armor is saved for a fight going badly: health below kArmorHealth with a zombie within
// kArmorNear metres. Put on, it shields from the first hit after for 15 s whatever comes, so
// worn then it takes the blows that would otherwise end the mission; worn at every wave's start it
// would be spent on fights the guns win alone.
inline constexpr float kArmorHealth = 50.0f;
inline constexpr float kArmorNear = 6.0f;
bool armorCalledFor(const Senses& senses);

// The mission manager's screens, read by name: true when that screen object is up.
bool completionScreenUp(const World& world);
bool gameOverScreenUp(const World& world);
// The mission number the manager plays and whether the mission tables hold the next one.
bool nextMissionExists(const World& world);

}  // namespace gw::app::autoplay
