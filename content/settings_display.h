// The settings panels' "Display & Sound" page (registered in settings_pages.cpp).
#pragma once
#include "content/settings_pages.h"

namespace content {

void buildDisplayPage(SettingsPageContext& ctx);

}  // namespace content
