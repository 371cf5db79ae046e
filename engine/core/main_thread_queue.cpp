/*
 * Holds the one process-wide queue, built on first use.
 */
#include "engine/core/main_thread_queue.h"

namespace gw {
MainThreadQueue& mainThreadQueue() {
  static MainThreadQueue q;
  return q;
}
}  // namespace gw
