#pragma once
// A texture: a PNG image of the content tree, or pixels made in code. Width
// and height come from the PNG header at load; the pixels are decoded only
// when someone asks for them (the viewer), so headless runs never decode.
//
// A render target is a texture with a size and no pixels of its own: a camera
// draws into it (Camera::targetTexture) and an interface image shows it. Only
// the viewer fills it; to everyone else it reads as blank.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"

namespace engine {

class Texture {
 public:
  static constexpr const char* kKind = "texture";
  // The largest side, in pixels, of a texture the renderer takes (GL ES 3.0
  // promises 2048, every phone GPU of the last decade and GL 3.3 desktops
  // 4096 or more): larger images are refused when their header is read.
  static constexpr int kMaxSide = 4096;

  // Make a texture from RGBA pixels (4 bytes a pixel, rows from the bottom up as GL expects).
  Texture(std::string name, int width, int height, std::vector<uint8_t> rgba);
  // Open a PNG file: reads its header only (raises LoadError for a file that is not a PNG).
  static std::shared_ptr<Texture> OpenPng(std::string name, std::string file, std::string assetPath = "");

  // Make a texture from an encoded PNG or JPEG image in memory (a model's
  // image): reads its header only; `label` names it in errors. Raises LoadError
  // for bytes that are neither.
  static std::shared_ptr<Texture> FromEncoded(std::string name, std::vector<uint8_t> bytes, std::string label);
  // Make a render target of `width` x `height` pixels (both 1..kMaxSide; raises the engine error otherwise).
  static std::shared_ptr<Texture> RenderTarget(std::string name, int width, int height, std::string assetPath = "");
  // Return whether the texture is a render target (drawn into by a camera).
  bool IsRenderTarget() const { return renderTarget_; }
  // Return the texture's name (the file name without extension for loaded ones).
  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  // Return the content path it was loaded from ("" when made in code).
  const std::string& AssetPath() const { return assetPath_; }
  // Return what errors name it by: its file (a content path with extension),
  // a model's image ("Models/M.glb image 0"), or else its name.
  std::string Label() const;
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Return the RGBA pixels (rows from the bottom up), decoding the file on first use; raises LoadError when it cannot be decoded.
  const std::vector<uint8_t>& Pixels() const;
  // Return whether the pixels have been decoded (or were given).
  bool Decoded() const { return decoded_; }

 private:
  Texture() = default;
  std::string name_, assetPath_, file_;
  mutable std::vector<uint8_t> encoded_;  // images from memory, until decoded
  std::string label_;             // what errors name for those
  int width_ = 0, height_ = 0;
  mutable bool decoded_ = false;
  bool renderTarget_ = false;
  mutable std::vector<uint8_t> pixels_;
};

}  // namespace engine
