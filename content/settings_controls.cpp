#include "content/settings_controls.h"

#include "content/ui_parts.h"

namespace content {

// For now the page names the keys of the desktop's controls; remapping comes here.
void buildControlsPage(SettingsPageContext& ctx) {
  ui_parts::label(ctx.page, "Keys",
                  "WASD MOVE   MOUSE LOOK   LEFT BUTTON FIRE\nRIGHT BUTTON SCOPE   R RELOAD   G GRENADE\n"
                  "E USE   SPACE JUMP   C CROUCH   SHIFT SPRINT",
                  gw::ui::at({0, 0}, {0, 20}, {ctx.size.x, 120}), 22.0f, hud::muted, gw::ui::Align::Left);
}

}  // namespace content
