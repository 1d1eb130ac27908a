#include "engine/content/ContentPath.h"

#include <system_error>

#include "engine/runtime/LoadError.h"

namespace engine {

namespace fs = std::filesystem;

fs::path CanonicalRoot(const fs::path& root) {
  std::error_code ec;
  fs::path c = fs::canonical(root, ec);
  if (ec || !fs::is_directory(c, ec)) throw Error("content root " + root.string() + " is not a directory");
  return c;
}

bool IsPlainContentPath(const std::string& relative) {
  if (relative.empty() || relative.front() == '/') return false;
  if (relative.find('\0') != std::string::npos || relative.find('\\') != std::string::npos) return false;
  size_t start = 0;
  for (;;) {
    size_t slash = relative.find('/', start);
    std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

namespace {
// Return whether `p` is `root` or lies below it (both canonical).
bool Inside(const fs::path& root, const fs::path& p) {
  auto r = root.begin(), q = p.begin();
  for (; r != root.end(); ++r, ++q)
    if (q == p.end() || *r != *q) return false;
  return true;
}
}  // namespace

fs::path ResolveContentPath(const fs::path& root, const std::string& relative, const std::string& what,
                            bool folder) {
  if (!IsPlainContentPath(relative))
    throw AssetPathError(relative, what + " at a relative path of plain names joined by \"/\" (\"" + relative +
                                          "\" is not: no \"..\", \".\", empty parts, backslashes or leading \"/\")");
  std::error_code ec;
  fs::path real = fs::canonical(root / relative, ec);
  if (ec) throw AssetPathError(relative, what + ": there is no " + (folder ? "folder " : "file ") + relative);
  // Symlinks are followed, but only to places inside the root.
  if (!Inside(root, real)) throw AssetPathError(relative, what + " inside the content root (" + relative +
                                                              " leads outside it)");
  bool ok = folder ? fs::is_directory(real, ec) : fs::is_regular_file(real, ec);
  if (!ok) throw AssetPathError(relative, what + ": " + relative + " is not a " + (folder ? "folder" : "file"));
  return real;
}

}  // namespace engine
