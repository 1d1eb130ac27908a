/*
 * Composes the message of a load error from its parts and escapes keys for JSON pointers.
 */
#include "engine/runtime/LoadError.h"

namespace engine {

namespace {
// For example "a.json", "/x/0", "a number" and "b.json" give "a.json at /x/0: expected a number
// (b.json)".
std::string Compose(const std::string& file, const std::string& pointer, const std::string& expected,
                    const std::string& via) {
  std::string m = file;
  if (!pointer.empty()) m += " at " + pointer;
  m += ": expected " + expected;
  if (!via.empty()) m += " (" + via + ")";
  return m;
}
}  // namespace

// The base is built first, so Compose reads the strings before they are moved.
LoadError::LoadError(std::string file, std::string pointer, std::string expected, std::string via)
    : Error(Compose(file, pointer, expected, via)),
      file_(std::move(file)),
      pointer_(std::move(pointer)),
      expected_(std::move(expected)),
      via_(std::move(via)) {}

std::string EscapePointerToken(const std::string& key) {
  std::string out;
  out.reserve(key.size());
  // One pass keeps added tildes from being escaped again: "a/b~c" becomes "a~1b~0c".
  for (char ch : key) {
    if (ch == '~') out += "~0";
    else if (ch == '/') out += "~1";
    else out += ch;
  }
  return out;
}

}  // namespace engine
