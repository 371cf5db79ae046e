#include "content/settings_display.h"

#include "content/ui_parts.h"

namespace content {

void buildDisplayPage(SettingsPageContext& ctx) {
  ui_parts::label(ctx.page, "Note", "", gw::ui::at({0, 0}, {0, 20}, {ctx.size.x, 40}), 22.0f, gw::ui::hud::muted);
}

}  // namespace content
