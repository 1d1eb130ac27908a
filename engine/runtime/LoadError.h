#pragma once
// The content load error: what a malformed file, an unknown component or
// field, a value of the wrong type, a reference that names nothing, a missing
// asset or a path leaving the content root raises. It names the file, the
// place in it (a JSON pointer, RFC 6901) and what was expected there.

#include <string>

#include "engine/runtime/Error.h"

namespace engine {

class LoadError : public Error {
 public:
  // `file` is content-root relative; `pointer` is "" for the whole document.
  LoadError(std::string file, std::string pointer, std::string expected, std::string via = "");

  // Return the file the error is in.
  const std::string& File() const { return file_; }
  // Return the JSON pointer of the place ("" for the whole document).
  const std::string& Pointer() const { return pointer_; }
  // Return what was expected there.
  const std::string& Expected() const { return expected_; }
  // Return the chain of files that led to this one (may be empty).
  const std::string& Via() const { return via_; }

 private:
  std::string file_, pointer_, expected_, via_;
};

// An asset path that is malformed, leaves the content root or names no file of
// the kind asked for. File() is the asset path as written. Whoever follows a
// reference reports it at the place of the reference.
class AssetPathError : public LoadError {
 public:
  AssetPathError(const std::string& path, const std::string& expected) : LoadError(path, "", expected) {}
};

// Return `key` escaped as one JSON pointer token ("~" as "~0", "/" as "~1").
std::string EscapePointerToken(const std::string& key);

}  // namespace engine
