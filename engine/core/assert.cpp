#include "engine/core/assert.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace gw::detail {

void assertFailed(const char* condition, const char* message, const char* file, int line) {
  setLogEcho(true);  // a failed assertion is seen even where a test silenced the log
  logLine(std::string("assertion failed: ") + message + " (" + condition + ") at " + file + ":" +
          std::to_string(line));
  std::abort();
}

}  // namespace gw::detail
