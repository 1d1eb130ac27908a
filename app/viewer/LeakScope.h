#pragma once
// Sanitizer builds: memory that SDL, the X libraries and Mesa keep for the
// life of the process (and report through stacks LeakSanitizer cannot walk)
// is allocated inside a LeakScope, so leak checks stay on for our own code.

#if defined(__SANITIZE_ADDRESS__)
#define SALON_VIEWER_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SALON_VIEWER_LSAN 1
#endif
#endif

#ifdef SALON_VIEWER_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace salon::app::viewer {

// Marks allocations made by this thread while it lives as not leaks.
class LeakScope {
 public:
#ifdef SALON_VIEWER_LSAN
  LeakScope() { __lsan_disable(); }
  ~LeakScope() { __lsan_enable(); }
#else
  LeakScope() {}
#endif
  LeakScope(const LeakScope&) = delete;
  LeakScope& operator=(const LeakScope&) = delete;
};

}  // namespace salon::app::viewer
