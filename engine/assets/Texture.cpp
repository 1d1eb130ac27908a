#include "engine/assets/Texture.h"

#include <stb_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/runtime/LoadError.h"

namespace engine {

namespace {
// The image reader's reason, never empty.
std::string StbReason(const char* otherwise = "the image reader gave no reason") {
  const char* r = stbi_failure_reason();
  if (!r || !*r) return otherwise;
  // The reader's terse words for a file cut short, said plainly.
  if (std::strcmp(r, "outofdata") == 0 || std::strcmp(r, "unexpected end") == 0)
    return std::string(r) + ": the file ends before its image data does (cut short?)";
  return r;
}

uint32_t Be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// A PNG's size from its header (the IHDR chunk that must come first), checked
// against the renderer's largest side before the image reader is asked (it
// refuses a large image with "unknown image type", or decodes it all).
void CheckPngSize(const unsigned char* head, size_t got, const std::string& label, int& w, int& h) {
  if (got < 24 || std::memcmp(head + 12, "IHDR", 4) != 0)
    throw LoadError(label, "", "a PNG image with a readable header (the IHDR chunk is not first, or the file ends before it)");
  const uint32_t width = Be32(head + 16), height = Be32(head + 20);
  if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
    throw LoadError(label, "", "a PNG image with a readable header (it says " + std::to_string(width) + " x " +
                                   std::to_string(height) + " pixels)");
  if (width > static_cast<uint32_t>(Texture::kMaxSide) || height > static_cast<uint32_t>(Texture::kMaxSide))
    throw LoadError(label, "", "an image of at most " + std::to_string(Texture::kMaxSide) + " x " +
                                   std::to_string(Texture::kMaxSide) + " pixels, the largest texture the renderer takes (this one is " +
                                   std::to_string(width) + " x " + std::to_string(height) + ")");
  w = static_cast<int>(width);
  h = static_cast<int>(height);
}

// Return why the image reader must not be given the JPEG `b`, or "". Debian's
// reader (stb_image 2.27) takes a Huffman table of more than 256 codes and
// writes past its tables (a memory fault a crafted model image reaches); it
// finds a table marker wherever the bytes FF C4 stand between segments, so
// every FF C4 of the file is read as it would read it, to the end of the file
// (past which it reads zeros).
std::string JpegTableProblem(const std::vector<uint8_t>& b) {
  const size_t n = b.size();
  for (size_t at = 0; at + 1 < n; ++at) {
    if (b[at] != 0xFF || b[at + 1] != 0xC4) continue;
    size_t i = at + 2;
    auto get8 = [&]() -> int { return i < n ? b[i++] : (i++, 0); };
    const int hi = get8();
    long left = static_cast<long>(hi << 8 | get8()) - 2;
    while (left > 0) {
      const int q = get8();
      if ((q >> 4) > 1 || (q & 15) > 3) break;  // the reader refuses this table itself
      int codes = 0;
      for (int k = 0; k < 16; ++k) codes += get8();
      if (codes > 256)
        return "a JPEG image whose Huffman tables have at most 256 codes (the table at byte " + std::to_string(at) +
               " has " + std::to_string(codes) + ")";
      i += static_cast<size_t>(codes);
      left -= 17 + codes;
    }
  }
  return {};
}
}  // namespace

std::string Texture::Label() const {
  if (!assetPath_.empty()) return assetPath_ + ".png";
  if (!label_.empty()) return label_;
  if (!file_.empty()) return file_;
  return name_;
}

Texture::Texture(std::string name, int width, int height, std::vector<uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), decoded_(true), pixels_(std::move(rgba)) {
  // Negative sides are refused before the casts, which would wrap them to huge values. Both sides
  // are widened before multiplying so that the product does not overflow int: 2x3 needs exactly 24
  // bytes, and 0x0 with no bytes passes.
  if (width < 0 || height < 0 || pixels_.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    throw Error("texture " + name_ + ": " + std::to_string(pixels_.size()) + " bytes do not make " +
                std::to_string(width) + "x" + std::to_string(height) + " RGBA pixels");
}

std::shared_ptr<Texture> Texture::OpenPng(std::string name, std::string file, std::string assetPath) {
  const std::string label = assetPath.empty() ? file : assetPath + ".png";
  // The header is all a texture needs until it is drawn: the signature and
  // the first chunk, read in one go (the image chunks are read on decode).
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw LoadError(label, "", std::string("a readable PNG file (") + std::strerror(errno) + ")");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw LoadError(label, "", "a PNG file (it is not a regular file)");
  }
  unsigned char head[256];
  ssize_t got = 0;
  while (got < static_cast<ssize_t>(sizeof head)) {
    const ssize_t n = ::read(fd, head + got, sizeof head - static_cast<size_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  ::close(fd);
  // The signature first: stb would take other image formats too.
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const bool png = got >= 8 && std::memcmp(head, kPng, 8) == 0;
  if (!png) throw LoadError(label, "", "a PNG image (the file does not start with the PNG signature)");
  int w = 0, h = 0, n = 0;
  CheckPngSize(head, static_cast<size_t>(got), label, w, h);
  int sw = 0, sh = 0;
  if (!stbi_info_from_memory(head, static_cast<int>(got), &sw, &sh, &n) || sw != w || sh != h)
    throw LoadError(label, "", "a PNG image with a readable header (" + StbReason() + ")");
  auto t = std::shared_ptr<Texture>(new Texture());
  t->name_ = std::move(name);
  t->file_ = std::move(file);
  t->assetPath_ = std::move(assetPath);
  t->width_ = w;
  t->height_ = h;
  return t;
}

std::shared_ptr<Texture> Texture::FromEncoded(std::string name, std::vector<uint8_t> bytes, std::string label) {
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const bool png = bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0;
  const bool jpeg = bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
  if (!png && !jpeg) throw LoadError(label, "", "a PNG or JPEG image (the data starts with neither signature)");
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) throw LoadError(label, "", "an image of less than 2 GiB");
  int w = 0, h = 0, n = 0;
  if (png) CheckPngSize(bytes.data(), bytes.size(), label, w, h);
  if (jpeg)
    if (std::string problem = JpegTableProblem(bytes); !problem.empty()) throw LoadError(label, "", problem);
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n) || w <= 0 || h <= 0)
    throw LoadError(label, "", "an image with a readable header (" + StbReason() + ")");
  // The size the image reader will decode (a JPEG's is wherever it finds its frame header).
  if (w > kMaxSide || h > kMaxSide)
    throw LoadError(label, "", "an image of at most " + std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide) +
                                   " pixels, the largest texture the renderer takes (this one is " + std::to_string(w) +
                                   " x " + std::to_string(h) + ")");
  auto t = std::shared_ptr<Texture>(new Texture());
  t->name_ = std::move(name);
  t->label_ = std::move(label);
  t->encoded_ = std::move(bytes);
  t->width_ = w;
  t->height_ = h;
  return t;
}

std::shared_ptr<Texture> Texture::RenderTarget(std::string name, int width, int height, std::string assetPath) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    throw Error("render target " + name + ": " + std::to_string(width) + "x" + std::to_string(height) +
                " is not within 1.." + std::to_string(kMaxSide) + " on each side");
  auto t = std::shared_ptr<Texture>(new Texture());
  t->name_ = std::move(name);
  t->assetPath_ = std::move(assetPath);
  t->width_ = width;
  t->height_ = height;
  t->renderTarget_ = true;
  return t;
}

const std::vector<uint8_t>& Texture::Pixels() const {
  if (decoded_) return pixels_;
  if (renderTarget_) {
    // What a camera draws lives on the GPU only; here it reads as transparent.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    decoded_ = true;
    return pixels_;
  }
  int w = 0, h = 0, n = 0;
  // Bottom row first, as GL takes it; the reader's flag is global, so it is
  // put back for the program's other readers of images (screenshots, tests).
  struct Flipped {
    Flipped() { stbi_set_flip_vertically_on_load(1); }
    ~Flipped() { stbi_set_flip_vertically_on_load(0); }
  } flipped;
  const bool memory = !encoded_.empty();
  unsigned char* data = memory ? stbi_load_from_memory(encoded_.data(), static_cast<int>(encoded_.size()), &w, &h, &n, 4)
                               : stbi_load(file_.c_str(), &w, &h, &n, 4);
  if (!data || w != width_ || h != height_) {
    const std::string reason =
        data ? "it decodes to " + std::to_string(w) + " x " + std::to_string(h) + " pixels, not the " +
                   std::to_string(width_) + " x " + std::to_string(height_) + " of its header"
             : StbReason("the image reader gave no reason: the data may be cut short or damaged");
    if (data) stbi_image_free(data);
    if (memory) throw LoadError(label_, "", "a decodable image (" + reason + ")");
    throw LoadError(Label(), "", "a decodable PNG image (" + reason + ")");
  }
  pixels_.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  decoded_ = true;
  if (memory) std::vector<uint8_t>().swap(encoded_);
  return pixels_;
}

}  // namespace engine
