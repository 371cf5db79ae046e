// Small builders the game's screens share: the common colours, centred placement, plain groups,
// labels and flat plates, on top of engine/ui's builders.
#pragma once
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "content/hud_palette.h"
#include "engine/core/object.h"
#include "engine/ui/builders.h"

namespace content::ui_parts {

inline constexpr glm::vec4 kGold{1.0f, 0.80f, 0.28f, 1.0f};
inline constexpr glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.62f};
inline constexpr glm::vec4 kGlass{0.05f, 0.05f, 0.07f, 0.86f};

// An element whose centre sits `offset` from an anchor point of the screen.
inline gw::ui::Place centred(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
  return {anchor, anchor, {0.5f, 0.5f}, offset, size};
}

inline gw::Object& group(gw::Object& parent, std::string name, const gw::ui::Place& p = gw::ui::fill()) {
  gw::Object& o = parent.world().createObject(std::move(name), &parent);
  gw::ui::place(o, p);
  return o;
}

inline gw::ui::Text& label(gw::Object& parent, std::string name, std::string text, const gw::ui::Place& p,
                           float size, glm::vec4 color = hud::white,
                           gw::ui::Align align = gw::ui::Align::Center) {
  gw::ui::Text& t = gw::ui::makeText(parent, std::move(name), std::move(text), p, size, align);
  t.color = color;
  return t;
}

// A flat, thin-edged plate that lets presses through.
inline gw::Object& plate(gw::Object& parent, std::string name, const gw::ui::Place& p,
                         glm::vec4 edge = hud::panelEdge) {
  gw::Object& o = gw::ui::makePanel(parent, std::move(name), p);
  auto* img = o.getComponent<gw::ui::Image>();
  img->raycastTarget = false;
  img->cornerRadius = 4.0f;
  img->outlineWidth = 1.5f;
  img->outlineColor = edge;
  return o;
}

}  // namespace content::ui_parts
