// The leak scan at exit stops every thread of the process to read its stack.
// Mesa's software GL leaves its rasteriser threads running until the process
// ends, and the scan's thread stopper now and then crashes on them after the
// test itself has passed. A process that loaded a GL driver therefore skips the
// exit scan; every other test process keeps it.

#include <link.h>

#include <cstring>

namespace {

bool GlDriverLoaded() {
  return dl_iterate_phdr(
             [](dl_phdr_info* info, size_t, void*) -> int {
               const char* name = info->dlpi_name;
               return name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")) ? 1 : 0;
             },
             nullptr) != 0;
}

}  // namespace

// Consulted by the leak sanitizer before its exit scan.
extern "C" int __lsan_is_turned_off() { return GlDriverLoaded() ? 1 : 0; }
