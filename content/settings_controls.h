// The settings panels' "Controls" page (registered in settings_pages.cpp).
#pragma once
#include "content/settings_pages.h"

namespace content {

void buildControlsPage(SettingsPageContext& ctx);

}  // namespace content
