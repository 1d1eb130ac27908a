#include "engine/content/ContentPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The platform seam: on Linux a ContentDir reaches the files below its root
// in one openat2 each and reads folders with getdents64 (the fast path).
// Elsewhere (the browser build) it holds no root open, every lookup says
// "don't know", and the portable path (ResolveContentPath, std::filesystem)
// decides, with the same answers.
#if defined(__linux__)
#define SALON_CONTENT_FAST_PATH 1
#include <dirent.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#else
#define SALON_CONTENT_FAST_PATH 0
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/runtime/LoadError.h"

namespace engine {

namespace fs = std::filesystem;

fs::path CanonicalRoot(const fs::path& root) {
  std::error_code ec;
  fs::path c = fs::canonical(root, ec);
  if (ec == std::errc::too_many_symbolic_link_levels)
    throw Error("content root " + root.string() + " is a loop of symbolic links");
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
    throw Error("content root " + root.string() + " cannot be reached (" + ec.message() + ")");
  if (ec) throw Error("content root " + root.string() + " is not a directory (there is nothing at that path)");
  if (!fs::is_directory(c, ec)) throw Error("content root " + root.string() + " is not a directory");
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
  if (ec == std::errc::too_many_symbolic_link_levels)
    throw AssetPathError(relative, what + ": " + relative + " is a loop of symbolic links (or a chain too long to follow)");
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
    throw AssetPathError(relative, what + ": " + relative + " cannot be reached (" + ec.message() + ")");
  if (ec) throw AssetPathError(relative, what + ": there is no " + (folder ? "folder " : "file ") + relative);
  // Symlinks are followed, but only to places inside the root.
  if (!Inside(root, real)) throw AssetPathError(relative, what + " inside the content root (" + relative +
                                                              " leads outside it)");
  bool ok = folder ? fs::is_directory(real, ec) : fs::is_regular_file(real, ec);
  if (!ok) throw AssetPathError(relative, what + ": " + relative + " is not a " + (folder ? "folder" : "file"));
  return real;
}

#if SALON_CONTENT_FAST_PATH
ContentDir::ContentDir(const fs::path& root) : root_(root), fd_(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
#else
ContentDir::ContentDir(const fs::path& root) : root_(root) {}
#endif

ContentDir::~ContentDir() {
  if (fd_ >= 0) ::close(fd_);
}

int ContentDir::Open(const std::string& relative, int flags, unsigned long long resolve, long long* size) const {
#if !SALON_CONTENT_FAST_PATH
  (void)flags, (void)resolve, (void)size;
  return -1;
#else
  if (fd_ < 0 || !IsPlainContentPath(relative)) return -1;
  // Symlinks are followed, but resolution may not leave the root (nor take
  // an absolute link, which the slow way still accepts when it lands inside).
  open_how how{};
  how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | resolve;
  const long fd = ::syscall(SYS_openat2, fd_, relative.c_str(), &how, sizeof how);
  if (fd < 0) return -1;
  struct stat st {};
  const bool folder = (flags & O_DIRECTORY) != 0;
  if (::fstat(static_cast<int>(fd), &st) != 0 || !(folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode))) {
    ::close(static_cast<int>(fd));
    return -1;
  }
  if (size) *size = static_cast<long long>(st.st_size);
  return static_cast<int>(fd);
#endif
}

// Non-blocking, so that a pipe where a file should be does not stall the open.
int ContentDir::OpenFile(const std::string& relative, long long* size) const {
  return Open(relative, O_RDONLY | O_NONBLOCK, 0, size);
}

bool ContentDir::IsFile(const std::string& relative) const {
#if !SALON_CONTENT_FAST_PATH
  (void)relative;
  return false;
#else
  const int fd = Open(relative, O_PATH);
  if (fd < 0) return false;
  ::close(fd);
  return true;
#endif
}

bool ContentDir::Exists(const std::string& relative) const {
  if (fd_ < 0) {
    std::error_code ec;
    return fs::exists(root_ / relative, ec);
  }
  struct stat st {};
  return ::fstatat(fd_, relative.c_str(), &st, 0) == 0;
}

bool ContentDir::IsPlain(const std::string& relative, bool folder) const {
#if !SALON_CONTENT_FAST_PATH
  (void)relative, (void)folder;
  return false;
#else
  const int fd = Open(relative, O_PATH | (folder ? O_DIRECTORY : 0), RESOLVE_NO_SYMLINKS);
  if (fd < 0) return false;
  ::close(fd);
  return true;
#endif
}

bool ContentDir::ReadFolder(const std::string& relative, bool (*wanted)(std::string_view),
                            std::vector<FolderEntry>& out) const {
  out.clear();
#if !SALON_CONTENT_FAST_PATH
  (void)wanted;
  return false;
#else
  if (fd_ < 0 || !IsPlainContentPath(relative)) return false;
  // Opened as a folder (O_DIRECTORY: nothing else opens), through no symlink
  // and without leaving the root; read straight, with no directory stream.
  open_how how{};
  how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_SYMLINKS;
  const long opened = ::syscall(SYS_openat2, fd_, relative.c_str(), &how, sizeof how);
  if (opened < 0) return false;
  const int fd = static_cast<int>(opened);
  alignas(8) char buf[16384];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::getdents64(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* d = reinterpret_cast<const struct dirent64*>(buf + at);
      at += d->d_reclen;
      const std::string_view name(d->d_name);
      if (name == "." || name == ".." || !wanted(name)) continue;
      FolderEntry e;
      e.name = name;
      unsigned char type = d->d_type;
      struct stat st {};
      if (type == DT_UNKNOWN) {
        // The file system does not say: ask, without following.
        if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
        type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISREG(st.st_mode) ? DT_REG : DT_DIR;
      }
      if (type == DT_REG) {
        e.regular = e.plain = true;
      } else if (type == DT_LNK) {
        // What it leads to; one that leads nowhere is as if not there (a
        // directory iterator skips it, and nothing exists at its path).
        if (::fstatat(fd, d->d_name, &st, 0) != 0) continue;
        e.regular = S_ISREG(st.st_mode);
      }
      out.push_back(std::move(e));
    }
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
#endif
}

std::string FileKindName(unsigned mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe (FIFO)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return S_ISREG(mode) ? "a regular file" : "not a regular file";
}

bool ReadWholeFile(int fd, std::string& text, long long size, std::string* why, size_t cap) {
  text.clear();
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    text.clear();
    ::close(fd);
    return false;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::string("it cannot be examined: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail("it is " + FileKindName(st.st_mode) + ", not a regular file");
  if (size < 0) size = static_cast<long long>(st.st_size);
  const auto tooLarge = [&] { return fail("it holds more than the " + std::to_string(cap) + " bytes a file may have"); };
  if (size > 0 && static_cast<unsigned long long>(size) > cap) return tooLarge();
  // A known size is read and no more (no read only to find the end); one
  // without (0: a file that does not say) is read to its end, or past the cap.
  const bool sized = size > 0;
  if (sized) text.resize(static_cast<size_t>(size));
  size_t used = 0;
  for (;;) {
    if (sized && used == text.size()) break;
    if (used > cap) return tooLarge();
    if (used == text.size()) text.resize(std::min(used + 65536, cap + 1));
    const ssize_t n = ::read(fd, text.data() + used, text.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return fail("it gives no data without waiting");
    if (n < 0) return fail(std::string("it could not be read: ") + std::strerror(errno));
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  text.resize(used);
  ::close(fd);
  return true;
}

}  // namespace engine
