/*
 * Makes textures from given pixels, a PNG file, encoded bytes or a bare size, and puts decoding
 * off as long as possible. The factories check their input and record the size; Pixels does the
 * costly work once, marks it with decoded_ and returns the same vector from then on. Its source
 * follows from what the factory filled in: renderTarget_ first, then encoded_, otherwise file_. A
 * file is opened again at decode, so it must still be there with the size read from its header.
 */
#include "engine/assets/Texture.h"

#include <stb_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/runtime/LoadError.h"

namespace engine {

namespace {
std::string StbReason() {
  const char* r = stbi_failure_reason();
  return r ? r : "unknown reason";
}
}  // namespace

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
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw LoadError(label, "", "a readable PNG file");
  unsigned char head[256];
  ssize_t got = 0;
  // A read may give fewer bytes than asked, so this goes on until the buffer is full or the file
  // ends. A 100-byte file leaves got at 100, and an interrupted read is tried again.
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
  int w = 0, h = 0, n = 0;
  const bool info = png && stbi_info_from_memory(head, static_cast<int>(got), &w, &h, &n) != 0;
  // Tested before info, because without the signature stb was never called and its failure reason
  // would not belong to this file.
  if (!png) throw LoadError(label, "", "a PNG image (the file does not start with the PNG signature)");
  if (!info || w <= 0 || h <= 0)
    throw LoadError(label, "", "a PNG image with a readable header (" + StbReason() + ")");
  // The default constructor is private, so make_shared cannot reach it.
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
  // stb takes the length as an int. Pixels makes the same cast on encoded_ and relies on this
  // check.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) throw LoadError(label, "", "an image of less than 2 GiB");
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n) || w <= 0 || h <= 0)
    throw LoadError(label, "", "an image with a readable header (" + StbReason() + ")");
  auto t = std::shared_ptr<Texture>(new Texture());
  t->name_ = std::move(name);
  t->label_ = std::move(label);
  // The bytes stay until the first decode. They passed a signature test, so they are not empty,
  // which is how Pixels tells a memory image from a file.
  t->encoded_ = std::move(bytes);
  t->width_ = w;
  t->height_ = h;
  return t;
}

std::shared_ptr<Texture> Texture::RenderTarget(std::string name, int width, int height, std::string assetPath) {
  constexpr int kMaxSide = 4096;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    throw Error("render target " + name + ": " + std::to_string(width) + "x" + std::to_string(height) +
                " is not within 1..4096 on each side");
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
    // A destructor puts the flag back on the throwing paths below as well as on return.
    ~Flipped() { stbi_set_flip_vertically_on_load(0); }
  } flipped;
  const bool memory = !encoded_.empty();
  // The final 4 asks for RGBA whatever the image holds, so the result has w * h * 4 bytes even
  // when n says 3 channels.
  unsigned char* data = memory ? stbi_load_from_memory(encoded_.data(), static_cast<int>(encoded_.size()), &w, &h, &n, 4)
                               : stbi_load(file_.c_str(), &w, &h, &n, 4);
  // The size must match the header's, since callers may already have used Width and Height.
  if (!data || w != width_ || h != height_) {
    if (data) stbi_image_free(data);
    if (memory) throw LoadError(label_, "", "a decodable image (" + StbReason() + ")");
    throw LoadError(assetPath_.empty() ? file_ : assetPath_ + ".png", "",
                    "a decodable PNG image (" + StbReason() + ")");
  }
  pixels_.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  decoded_ = true;
  // Swapping with an empty vector releases the memory, which clear would keep as capacity. With
  // decoded_ set the bytes are not needed again.
  if (memory) std::vector<uint8_t>().swap(encoded_);
  return pixels_;
}

}  // namespace engine
