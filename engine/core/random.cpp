/*
 * Shares one generator across the process, built with the default seed on first use.
 */
#include "engine/core/random.h"

namespace gw {
Random& random() {
  static Random r;
  return r;
}
}  // namespace gw
