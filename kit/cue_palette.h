// The colours of the cues the player reads at a glance: hit markers, the crosshair over an enemy,
// the health bar, the low-health glow, a health pick-up's banner, the damage arc, the low clock,
// the enemies' bars and the markers of enemies and objectives. Two sets: the standard one, and a
// colour-safe one for players who cannot tell red from green, built from hues that stay apart
// for every common kind of colour blindness (blue against orange and yellow, light against dark),
// so no cue depends on red against green.
#pragma once
#include <string_view>

#include <glm/vec4.hpp>

#include "state/DisplaySettings.h"

namespace kit {

struct CuePalette {
  glm::vec4 hitMarker, headMarker, killMarker;
  glm::vec4 crosshair, crosshairOnEnemy;
  glm::vec4 health, healthGlow, lowHealth, healthGain;
  glm::vec4 damageArc, lowTime;
  glm::vec4 enemyBar;
  glm::vec4 enemyMarker, objectiveMarker;
};

inline constexpr CuePalette kStandardCues{
    {1.0f, 1.0f, 1.0f, 0.95f},  {1.0f, 0.18f, 0.12f, 1.0f}, {1.0f, 0.1f, 0.06f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},   {1.0f, 0.0f, 0.0f, 1.0f},   {0.80f, 0.08f, 0.07f, 1.0f},
    {1.0f, 0.22f, 0.14f, 1.0f}, {0.9f, 0.02f, 0.0f, 0.6f},  {0.55f, 1.0f, 0.55f, 1.0f},
    {1.0f, 0.05f, 0.02f, 0.9f}, {1.0f, 0.0f, 0.0f, 1.0f},   {1.0f, 0.07f, 0.05f, 1.0f},
    {0.85f, 0.1f, 0.1f, 1.0f},  {0.2f, 0.85f, 0.3f, 1.0f}};

// Sky blue for the player's own state, orange and yellow for danger and hits, white for plain.
inline constexpr CuePalette kColourSafeCues{
    {1.0f, 1.0f, 1.0f, 0.95f},  {0.94f, 0.89f, 0.26f, 1.0f}, {0.90f, 0.62f, 0.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},   {0.90f, 0.62f, 0.0f, 1.0f},  {0.34f, 0.71f, 0.91f, 1.0f},
    {0.55f, 0.82f, 1.0f, 1.0f}, {0.90f, 0.62f, 0.0f, 0.65f}, {0.34f, 0.71f, 0.91f, 1.0f},
    {0.90f, 0.62f, 0.0f, 0.9f}, {0.94f, 0.89f, 0.26f, 1.0f}, {0.94f, 0.89f, 0.26f, 1.0f},
    {0.90f, 0.62f, 0.0f, 1.0f}, {0.34f, 0.71f, 0.91f, 1.0f}};

inline const CuePalette& cuePalette(bool colourSafe) { return colourSafe ? kColourSafeCues : kStandardCues; }
// The set the player chose (the session's setting).
inline const CuePalette& cues() { return cuePalette(DisplaySettings::session().colourSafe); }
// A minimap marker's colour in the chosen set: enemies and objectives apart.
inline glm::vec4 markerColour(std::string_view icon) {
  return icon == "enemy" ? cues().enemyMarker : cues().objectiveMarker;
}

}  // namespace kit
