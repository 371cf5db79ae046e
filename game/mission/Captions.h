// Captions: words on screen for the sounds that tell the player something (a scream behind them,
// the bomb ticking, a hunter's footsteps, the dog's bark, the car's engine), each with where it
// comes from: an arrow and "AHEAD", "RIGHT", "BEHIND LEFT", ... from the listener's view.
//
// Rules:
// - Only while the captions setting is on (DisplaySettings::session().captions); switching it off
//   clears the lines at once.
// - A sound is captioned when a rule names its clip (and, if the rule has a tag, the source's
//   object or one above it carries that tag; the first matching rule wins), it is not the player's
//   own (a source on the player's body), and a positional one is within the rule's range and the
//   source's hearing distance of the listener. A flat (2D) sound has no direction.
// - One line per caption text: hearing it again refreshes the line (time, direction) and moves it
//   to the front. A one-shot shows for the rule's seconds; a looping sound for as long as it plays
//   within range, its direction following it. At most one line per text field, newest first.
// - A looping sound already playing when captions start (the scene's first frame, or the setting
//   switched on) is picked up then, as if just heard.
// - Times are real seconds, so captions also run out while the game is paused.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/audio_components.h"
#include "engine/core/behaviour.h"
#include "engine/ui/widgets.h"

struct CaptionRule {
  std::vector<std::string> clips;
  std::string tag;  // empty: any source
  std::string text;
  float range = 40.0f;   // metres from the listener
  float seconds = 2.5f;  // how long a one-shot's line stays
};

class Captions : public gw::Behaviour {
  GW_COMPONENT(Captions, gw::Behaviour)

 public:
  std::vector<CaptionRule> rules;
  std::vector<gw::Ref<gw::ui::Text>> lines;  // newest first; each line's parent is its plate
  std::string lastCaption;                   // the newest line as shown ("" when none)

  struct Shown {
    std::string text;       // the rule's text
    std::string direction;  // "AHEAD", "RIGHT", "BEHIND LEFT", ...; "" for a flat sound
  };
  std::vector<Shown> shown() const;

  // Where a sound at `from` is for a listener at `eye` looking along `forward`, in eight sectors.
  static std::string direction(glm::vec3 eye, glm::vec3 forward, glm::vec3 from);
  // The line as shown: the arrow on the side the sound is on, the text and the direction.
  static std::string lineText(const Shown& s);

  static void bind(gw::Binder<Captions>& b);

 protected:
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void update() override;

 private:
  struct Entry {
    std::string text;
    gw::Ref<gw::audio::AudioSource> source;
    bool loop = false;
    bool spatial = false;
    float range = 0.0f;
    glm::vec3 at{0.0f};
    double until = 0.0;
  };
  void heard(gw::audio::AudioSource& source, std::string_view clip, bool loop);
  const CaptionRule* ruleFor(const gw::audio::AudioSource& source, std::string_view clip) const;
  bool inRange(const Entry& e, glm::vec3 eye) const;
  void show();
  void pickUpLoops();

  std::vector<Entry> entries_;
  int observer_ = 0;
  bool wasOn_ = false;
};
