// libFuzzer target of the image header reader: a model's embedded image (PNG
// or JPEG bytes) read by Texture::FromEncoded, which checks the size against
// the renderer's largest before the image reader is asked. Any rejection
// other than a LoadError is a bug; so is a texture taken larger than the limit.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/runtime/LoadError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto t = engine::Texture::FromEncoded("Image 0", std::vector<uint8_t>(data, data + size), "Models/Fuzz.glb image 0");
    if (t->Width() < 1 || t->Height() < 1 || t->Width() > engine::Texture::kMaxSide || t->Height() > engine::Texture::kMaxSide) {
      std::fprintf(stderr, "image reader bug: a %d x %d texture taken\n", t->Width(), t->Height());
      std::abort();
    }
  } catch (const engine::LoadError&) {
  }
  return 0;
}
