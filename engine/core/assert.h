// Programmer errors fail loudly: GW_ASSERT(condition, "what is wrong") logs one line naming the
// file, the line and the condition, then aborts, in debug and sanitizer builds (GW_ASSERTS is
// defined for them by the build). Release builds compile it away, so a condition that can happen
// at run time (bad data, a missing optional component) is handled with a log line, not asserted.
#pragma once

namespace gw::detail {
[[noreturn]] void assertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace gw::detail

#if defined(GW_ASSERTS)
#define GW_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::gw::detail::assertFailed(#condition, message, __FILE__, __LINE__))
#else
#define GW_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
