// `salon soak` in the browser build: a soak runs its visits in worker
// processes, which neither a page nor the node runner can start.

#include <iostream>

#include "app/Headless.h"
#include "app/Soak.h"

namespace salon::app {

int RunSoak(const SoakOptions&) {
  std::cerr << "salon soak: not in the browser build (it starts worker processes, which a page or node cannot);"
               " run the native build's salon soak\n";
  return kSimBadOptions;
}

}  // namespace salon::app
