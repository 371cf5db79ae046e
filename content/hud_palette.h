// The game's HUD palette: the colours of its screens, panels and buttons (dark glass edged in
// blood red, red buttons, white and muted grey text), and the builders' style made of them.
#pragma once
#include <glm/vec4.hpp>

#include "engine/ui/builder_style.h"

namespace gw {
class World;
}

namespace content::hud {

inline constexpr glm::vec4 panel{0.04f, 0.045f, 0.06f, 0.82f};
inline constexpr glm::vec4 panelEdge{0.58f, 0.05f, 0.06f, 0.9f};
inline constexpr glm::vec4 blood{0.70f, 0.06f, 0.07f, 1.0f};
inline constexpr glm::vec4 bloodDark{0.36f, 0.03f, 0.04f, 1.0f};
inline constexpr glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 muted{0.72f, 0.74f, 0.78f, 1.0f};

inline constexpr gw::ui::BuilderStyle kBuilderStyle{panel, panelEdge, blood, bloodDark};

// Gives the world's UI builders the game's palette (installs the UI service if needed); before any
// screen is built.
void applyPalette(gw::World& world);

}  // namespace content::hud
