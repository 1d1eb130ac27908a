#include "engine/scene/ErrorBoundary.h"

#include <exception>

#include "engine/runtime/Log.h"
#include "engine/scene/Object.h"

namespace engine::detail {

void ReportGameCodeError(const Component* where, std::string_view what) {
  std::string error;
  try {
    throw;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown error";
  }
  std::string place(what);
  if (where) place += " of " + where->Type().name + " on " + where->GetObject().Path();
  else place += " of a destroyed component";
  Log::Error(error + " (in " + place + ")");
}

}  // namespace engine::detail
