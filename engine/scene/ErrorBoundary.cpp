#include "engine/scene/ErrorBoundary.h"

#include <exception>

#include "engine/runtime/Log.h"
#include "engine/scene/Object.h"

namespace engine::detail {

namespace {
// Return the text of the exception being handled.
std::string CurrentError() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}
}  // namespace

void ReportGameCodeError(const Component* where, std::string_view what) {
  std::string error = CurrentError();
  std::string place(what);
  if (where) place += " of " + where->Type().name + " on " + where->GetObject().Path();
  else place += " of a destroyed component";
  Log::Error(error + " (in " + place + ")");
}

void ReportGameCodeError(std::string_view actor, std::string_view what) {
  Log::Error(CurrentError() + " (in " + std::string(what) + " of " + std::string(actor) + ")");
}

}  // namespace engine::detail
