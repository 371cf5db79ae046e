#include "app/autoplay_screens.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "app/autoplay_senses.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/widgets.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

namespace gw::app::autoplay {

namespace {

constexpr const char* kManagerObject = scene::kMissionManager;
constexpr int kReactionFrames = 18;  // a player reads a popup for about 0.3 s before pressing
constexpr int kFrozenFrames = 120;   // time stopped this long with nothing known on screen
constexpr int kHealthPrice = 100;
constexpr int kBulletPrice = 300;
constexpr std::int64_t kFinger = 7;

// Words on the buttons that close, buy, resume, go on and play again.
constexpr std::string_view kCloseWords[] = {"close", "x", "cancel", "no", "later", "back", "ok", "exit"};
constexpr std::string_view kBuyWords[] = {"buy", "purchase"};
constexpr std::string_view kResumeWords[] = {"resume", "continue", "play"};
constexpr std::string_view kNextWords[] = {"next"};
constexpr std::string_view kReplayWords[] = {"replay", "retry", "restart", "again"};
constexpr std::string_view kSkipWords[] = {"skip"};

void splitInto(std::string_view s, std::vector<std::string>& out) {
  std::string word;
  auto flush = [&] {
    if (!word.empty()) out.push_back(word);
    word.clear();
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (!std::isalnum(c)) {
      flush();
      continue;
    }
    // A capital after a small letter starts a word ("NextMission"); so does a letter after digits.
    if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(s[i - 1]))) flush();
    word.push_back(static_cast<char>(std::tolower(c)));
  }
  flush();
}

bool usable(const Object& o) {
  if (!o.activeInHierarchy() || o.destroying()) return false;
  auto* b = o.getComponent<ui::Button>();
  return b && b->interactable;
}

Component* manager(const World& world) { return componentOn(world, kManagerObject, "GP_manager"); }

bool objectUp(const Object* o) { return o && o->activeInHierarchy() && !o->destroying(); }

}  // namespace

std::vector<std::string> labelWords(const Object& button) {
  std::vector<std::string> out;
  splitInto(button.name(), out);
  for (auto* t : button.getComponentsInChildren<ui::Text>())
    if (t->enabled) splitInto(t->text, out);
  return out;
}

Object* findButton(const Object& root, Words words) {
  if (!root.activeInHierarchy()) return nullptr;
  std::vector<ui::Button*> buttons = root.getComponentsInChildren<ui::Button>();
  for (std::string_view w : words)
    for (ui::Button* b : buttons) {
      Object& o = b->object();
      if (!usable(o)) continue;
      const auto label = labelWords(o);
      if (std::find(label.begin(), label.end(), w) != label.end()) return &o;
    }
  return nullptr;
}

Object* findButtonAnywhere(const World& world, Words words) {
  // Top-most canvas first, as the eye meets it.
  std::vector<ui::Canvas*> canvases = world.findObjectsOfType<ui::Canvas>();
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const ui::Canvas* a, const ui::Canvas* b) { return a->sortOrder > b->sortOrder; });
  for (std::string_view w : words)
    for (ui::Canvas* c : canvases) {
      if (!c->enabled || !c->inputEnabled) continue;
      if (Object* o = findButton(c->object(), Words(&w, 1))) return o;
    }
  return nullptr;
}

namespace {
// Where a finger lands on `button`: its centre, when a press there reaches it.
std::optional<glm::vec2> landing(const World& world, const Object& button) {
  auto* ui = world.service<ui::UiService>();
  auto* sel = button.getComponent<ui::Selectable>();
  if (!ui || !sel) return std::nullopt;
  const ui::Rect r = ui::layoutRect(button, ui->screenSize());
  const glm::vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  if (ui->hitTest(world, centre) != sel) return std::nullopt;
  return centre;
}
}  // namespace

bool touchable(const World& world, const Object& button) { return landing(world, button).has_value(); }

namespace {
// The first button with one of `words` that a finger can reach, top-most canvas first.
Object* findTouchable(const World& world, Words words) {
  std::vector<ui::Canvas*> canvases = world.findObjectsOfType<ui::Canvas>();
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const ui::Canvas* a, const ui::Canvas* b) { return a->sortOrder > b->sortOrder; });
  for (std::string_view w : words)
    for (ui::Canvas* c : canvases)
      for (ui::Button* b : c->object().getComponentsInChildren<ui::Button>()) {
        Object& o = b->object();
        if (!usable(o) || !touchable(world, o)) continue;
        const auto label = labelWords(o);
        if (std::find(label.begin(), label.end(), w) != label.end()) return &o;
      }
  return nullptr;
}
}  // namespace

bool touch(World& world, Object& button) {
  const auto centre = landing(world, button);
  if (!centre) return false;
  auto* ui = world.service<ui::UiService>();
  ui->pressAt(world, kFinger, *centre);
  ui->releaseAt(world, kFinger, *centre);
  return true;
}

bool completionScreenUp(const World& world) {
  Component* m = manager(world);
  return m && objectUp(objectField(*m, "GPGameCompleted.Gamecompleted"));
}

bool gameOverScreenUp(const World& world) {
  Component* m = manager(world);
  return m && objectUp(objectField(*m, "GPGameOver.GameOver"));
}

bool nextMissionExists(const World& world) {
  Component* tables = componentOn(world, scene::kMissionTables, scene::kMissionTables);
  if (!tables) return false;
  auto kills = readField(*tables, "TotalKillInMission");
  // Entry n describes mission n + 1.
  return kills && kills->kind == Value::Kind::List &&
         static_cast<int>(kills->items.size()) > PlayerPref::MissionNo;
}

void Screens::reset() {
  healthBought_ = bulletsBought_ = armorUsed_ = 0;
  seen_ = {};
  seenFrames_ = 0;
  frozenFrames_ = 0;
}

bool Screens::press(World& world, Object* button) {
  if (!button) return false;
  if (!(button->ref() == seen_)) {
    seen_ = button->ref();
    seenFrames_ = 0;
  }
  if (++seenFrames_ < kReactionFrames) return false;
  seenFrames_ = 0;
  if (touch(world, *button)) return true;
  // Something covers it (a panel sliding in, another screen): look again shortly.
  return false;
}

bool Screens::skipIntro(World& world) {
  Object* skip = findButtonAnywhere(world, kSkipWords);
  return skip && press(world, skip);
}

bool armorCalledFor(const Senses& s) {
  if (s.armor <= 0 || s.armorOn || s.health >= kArmorHealth || s.health < 1.0f) return false;
  return std::any_of(s.enemies.begin(), s.enemies.end(),
                     [](const Enemy& e) { return e.distance < kArmorNear; });
}

bool Screens::wearArmor(World& world, const Senses& senses) {
  if (!armorCalledFor(senses)) return false;
  // The head-up "USE" beside the armor bar (the free-armor offer says "armor" too, not "use").
  Object* button = nullptr;
  for (ui::Button* b : world.findObjectsOfType<ui::Button>()) {
    const auto words = labelWords(b->object());
    auto has = [&](std::string_view w) { return std::find(words.begin(), words.end(), w) != words.end(); };
    if (usable(b->object()) && has("armor") && has("use")) {
      button = &b->object();
      break;
    }
  }
  if (!press(world, button)) return false;
  if (!PlayerPref::IsPickArmor) return false;
  ++armorUsed_;
  return true;
}

Screen Screens::look(World& world, const Senses& senses) {
  // A full-screen advertisement covers everything: wait for its close button.
  if (Component* ad = componentOn(world, "HouseAdCanvas", "HouseAdScreen");
      ad && objectUp(objectField(*ad, "screen"))) {
    if (Object* close = objectField(*ad, "closeButton"); objectUp(close) && press(world, close)) ++closed_;
    what_ = "advertisement";
    return Screen::Busy;
  }
  if (completionScreenUp(world)) return Screen::Completed;
  if (gameOverScreenUp(world)) return Screen::GameOver;

  Component* m = manager(world);
  Object* managerObject = world.find(kManagerObject);
  Component* panel = managerObject ? managerObject->getComponentByTypeName("ExtraItemADs") : nullptr;
  const int cash = senses.cash;

  // Every popup that is up, each with the answer a thrifty player gives it, in the order they are
  // read. Two can be up at once (the bullet offer over the health offer): the answer given is the
  // first whose button a finger can reach.
  struct Answer {
    const char* what;
    Object* button;
    int* count;
  };
  std::vector<Answer> answers;
  auto offer = [&](const char* what, Object* popup, bool buy, int* bought) {
    if (!objectUp(popup)) return;
    if (Object* b = buy ? findButton(*popup, kBuyWords) : nullptr) answers.push_back({what, b, bought});
    answers.push_back({what, findButton(*popup, kCloseWords), &closed_});
  };
  if (panel) {
    offer("not enough cash", objectField(*panel, "Lackofcash"), false, nullptr);
    offer("health offer", objectField(*panel, "health"), cash >= kHealthPrice && senses.health < 100.0f,
          &healthBought_);
    offer("bullet offer", objectField(*panel, "bullets"), cash >= kBulletPrice, &bulletsBought_);
  }
  Object* pauseShown = nullptr;
  if (m) {
    if (Component* popup =
            Ref<Component>::fromHandle(readField(*m, "rewardedAd").value_or(Value{}).ref).get()) {
      if (Object* shown = objectField(*popup, "rewardedPanel"); objectUp(shown)) {
        Object* close = objectField(*popup, "closeButton");
        answers.push_back(
            {"rewarded offer", objectUp(close) ? close : findButton(*shown, kCloseWords), &closed_});
      }
    }
    // The pause screen shows its "Panel/BOTTOM" part; the object above it may stay up.
    Object* pause = objectField(*m, "GPGamePause.Pause");
    pauseShown = pause ? pause->findChild("Panel/BOTTOM") : nullptr;
    if (objectUp(pauseShown) || PlayerPref::IsGamePause) {
      Object* resume = objectUp(pauseShown) ? findButton(*pauseShown, kResumeWords) : nullptr;
      answers.push_back({"pause", resume ? resume : findButtonAnywhere(world, kResumeWords), nullptr});
    }
  }
  if (!answers.empty()) {
    const Answer* chosen = nullptr;
    for (const Answer& a : answers)
      if (a.button && touchable(world, *a.button)) {
        chosen = &a;
        break;
      }
    what_ = chosen ? chosen->what : answers.front().what;
    if (chosen) {
      frozenFrames_ = 0;
      if (press(world, chosen->button) && chosen->count) ++*chosen->count;
      return Screen::Busy;
    }
    // None of their buttons can be reached: something unknown covers them; treat it below.
  }
  // Time stopped with nothing known on screen: whatever is up, close it the way a player would.
  if (world.time().timeScale == 0.0f || !answers.empty()) {
    if (answers.empty()) what_ = "time stopped";
    if (++frozenFrames_ > kFrozenFrames) {
      Object* any = findTouchable(world, kCloseWords);
      if (!any) any = findTouchable(world, kResumeWords);
      if (press(world, any)) {
        ++closed_;
        frozenFrames_ = 0;
      }
    }
    return Screen::Busy;
  }
  frozenFrames_ = 0;
  what_ = "play";
  return Screen::Play;
}

bool Screens::leave(World& world, Screen result) {
  Component* m = manager(world);
  Object* screen = nullptr;
  if (m)
    screen = objectField(
        *m, result == Screen::Completed ? "GPGameCompleted.Gamecompleted" : "GPGameOver.GameOver");
  const bool next = result == Screen::Completed && nextMissionExists(world);
  Object* button = nullptr;
  if (screen && next) button = findButton(*screen, kNextWords);
  if (screen && !button) button = findButton(*screen, kReplayWords);
  if (!button && next) button = findButtonAnywhere(world, kNextWords);
  if (!button) button = findButtonAnywhere(world, kReplayWords);
  return press(world, button);
}

}  // namespace gw::app::autoplay
