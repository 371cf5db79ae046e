// Driver ops over the session state and the saved profile: {"op":"session"} and {"op":"prefs"}.
#pragma once

namespace gw::app {
class Driver;
void addProfileOps(Driver& driver);
}  // namespace gw::app
