#pragma once
// The one optional argument of an operation called by name (messages, delayed
// calls, button bindings, animation events): none, bool, int, float or string.

#include <string>
#include <variant>

namespace engine {

using Arg = std::variant<std::monostate, bool, int, float, std::string>;

// Return a readable form of an argument for logs and events.
std::string ArgToString(const Arg& a);

}  // namespace engine
