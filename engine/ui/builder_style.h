// The look of the panels and buttons the UI builders make (engine/ui/builders.h). The application
// sets its own palette in the UI service (UiService::builderStyle); these defaults are plain greys.
#pragma once
#include <glm/vec4.hpp>

namespace gw::ui {

struct BuilderStyle {
  glm::vec4 panel{0.1f, 0.1f, 0.11f, 0.85f};       // a panel's fill
  glm::vec4 panelEdge{0.45f, 0.45f, 0.5f, 0.9f};   // and its outline
  glm::vec4 button{0.32f, 0.33f, 0.36f, 1.0f};     // a button's fill
  glm::vec4 buttonEdge{0.18f, 0.18f, 0.2f, 1.0f};  // and its outline
};

}  // namespace gw::ui
