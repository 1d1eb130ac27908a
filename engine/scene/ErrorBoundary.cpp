/*
 * Turns an exception caught from game code into one error line that names the place it came from.
 * Both report functions read the exception being handled, so they must be called from within a
 * catch block.
 */
#include "engine/scene/ErrorBoundary.h"

#include <exception>

#include "engine/runtime/Log.h"
#include "engine/scene/Object.h"

namespace engine::detail {

namespace {
// Return the text of the exception being handled.
std::string CurrentError() {
  try {
    // Rethrowing gives the handlers below the exception's type; with no exception in flight this
    // would end the program.
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}
}  // namespace

// A null `where` is allowed and means that the component is already gone.
std::string DescribePlace(const Component* where, std::string_view what) {
  std::string place(what);
  if (where) place += " of " + where->Type().name + " on " + where->GetObject().Path();
  else place += " of a destroyed component";
  return place;
}

std::string DescribeKeptPlace(const Tracked* where, const char* what) {
  // The cast is unchecked: `where` must be a Component or null.
  return DescribePlace(static_cast<const Component*>(where), what);
}

Tracked::Token* KeepToken(const Component& where) {
  Tracked::Token* t = where.GetToken();
  Retain(t);
  return t;
}

void ReportGameCodeError(const Component* where, std::string_view what) {
  Log::Error(CurrentError() + " (in " + DescribePlace(where, what) + ")");
}

void ReportGameCodeError(std::string_view actor, std::string_view what) {
  Log::Error(CurrentError() + " (in " + std::string(what) + " of " + std::string(actor) + ")");
}

}  // namespace engine::detail
