// The UI's engine service: the window size, pointer input (touch and mouse alike) and the panel
// animation clock. installUi adds it with a Gui system that, each frame, advances panel
// animations on real time and then handles the pointer events the platform layer queued.
//
// Presses: a pointer going down hits the topmost raycast target under it (higher canvas sort order
// first, later siblings over earlier ones); the nearest Button / Toggle / Slider at or above that
// target takes the press when it is interactable. A target with no such selectable above it (a
// panel's Image) or a non-interactable one swallows the press. Inactive objects, disabled
// canvases and canvases with input off never take one. A click fires on release over the same
// selectable; a slider follows the pointer while held.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/world.h"
#include "engine/render/frame.h"
#include "engine/ui/builder_style.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"

namespace gw::ui {

class UiPanelAnim;

class UiService : public Service {
 public:
  // The global switch for automatic entrances on enable (see UiPanelAnim).
  bool autoAnimation = true;

  void setWindowSize(glm::ivec2 pixels) { window_ = pixels; }
  glm::ivec2 windowSize() const { return window_; }
  // The screen in reference units (see ui_rect.h).
  glm::vec2 screenSize() const { return referenceSize(window_); }
  // The display's safe area; canvases that keep to it (Canvas::keepInSafeArea) lay out inside it.
  // The platform layer fills it from the OS (Window::safeAreaInsets); on desktop a start option
  // may pad it.
  SafeArea safeArea;
  // The look of what the builders make from now on (engine/ui/builders.h).
  BuilderStyle builderStyle;

  // Pointer events in window pixels (origin top-left) for a window of `window` pixels; queued
  // and handled in the next Gui phase. Mouse and touch share these; id tells fingers apart.
  void pointerDown(std::int64_t id, glm::vec2 pixels, glm::ivec2 window);
  void pointerMove(std::int64_t id, glm::vec2 pixels, glm::ivec2 window);
  void pointerUp(std::int64_t id, glm::vec2 pixels, glm::ivec2 window);

  // The same, at once, in reference units (tests and the driver).
  void pressAt(World& world, std::int64_t id, glm::vec2 point);
  void dragTo(World& world, std::int64_t id, glm::vec2 point);
  void releaseAt(World& world, std::int64_t id, glm::vec2 point);

  // Scrolls the scroll view under `point` (reference units) by `notches` of the wheel (positive:
  // further down). False when there is none.
  bool scrollAt(const World& world, glm::vec2 point, float notches);
  // The topmost scroll view under `point`, or null.
  ScrollView* scrollViewAt(const World& world, glm::vec2 point) const;

  // Focus for keys and game controllers: `navigate` moves it to the nearest reachable selectable
  // in `direction` (x right, y down; a focused slider takes left and right as its value instead),
  // taking the first reachable one when nothing reachable has it; `submit` presses the focused
  // one as a touch would (a button clicks, a toggle flips). Reachable: visible, interactable and
  // not covered at its centre. Drawn as a gold ring; a focus inside a scroll view scrolls it in.
  void navigate(World& world, glm::vec2 direction);
  bool submit(World& world);
  Selectable* focused(const World& world) const;
  void clearFocus() { focus_ = {}; }

  // The selectable a press at `point` (reference units) would reach: null when nothing is there or
  // the press is swallowed. `rect` receives its rectangle on screen.
  Selectable* hitTest(const World& world, glm::vec2 point, Rect* rect = nullptr) const;
  // A press at `point` reaches a control that also drags the view (Selectable::dragsView).
  bool dragsViewAt(const World& world, glm::vec2 point) const {
    const Selectable* s = hitTest(world, point);
    return s && s->dragsView;
  }

  // The Gui system's work. Panel animations advance in scene order; only those that started
  // playing are visited (UiPanelAnim reports each start), not every object of the scene.
  void advanceAnimations(World& world, float realDelta);
  void notePlaying(UiPanelAnim& anim);
  void processEvents(World& world);

  // Sprites drawn by Image::sprite. An unknown name draws the image's solid look and is logged once.
  void registerSprite(const std::string& name, render::TextureHandle texture) { sprites_[name] = texture; }
  render::TextureHandle sprite(const std::string& name) const;

 private:
  enum class EventKind { Down, Move, Up };
  struct Event {
    EventKind kind;
    std::int64_t id;
    glm::vec2 point;  // reference units
  };
  struct Press {
    Ref<Selectable> target;
    Rect rect;
    Ref<ScrollView> view;  // the scroll view the press began on, if any
    glm::vec2 start{0.0f}, last{0.0f};
    bool dragging = false;  // moved past the slop: scrolls, and clicks nothing
  };
  void queue(EventKind k, std::int64_t id, glm::vec2 pixels, glm::ivec2 window);
  void release(Press& p);

  glm::ivec2 window_{1280, 720};
  std::vector<Ref<UiPanelAnim>> playing_;
  bool playingSeeded_ = false;  // animations begun before the service existed, found once
  std::vector<Event> events_;
  std::map<std::int64_t, Press> presses_;
  std::map<std::string, render::TextureHandle> sprites_;
  Ref<Selectable> focus_;
};

// Adds the UiService and its Gui system once; later calls return the same service.
UiService& installUi(World& world);

// Presses and releases the Button (or flips the Toggle) on `object` as a touch would. False when
// it has none, it or its canvas is inactive or disabled, it is not interactable, or the canvas's
// input is off. It does not test what covers it on screen.
bool clickObject(Object& object);

}  // namespace gw::ui
