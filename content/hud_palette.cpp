/*
 * Sets the world's UI builder style to the game's palette.
 */
#include "content/hud_palette.h"

#include "engine/ui/ui_service.h"

namespace content::hud {

void applyPalette(gw::World& world) { gw::ui::installUi(world).builderStyle = kBuilderStyle; }

}  // namespace content::hud
