#pragma once
// The viewer's renderer: meshes and textures uploaded once and kept by key,
// lit meshes with a model, view and projection matrix, interface quads and
// text in pixels (origin bottom-left), and reading the frame back.
//
// Painter's order: draws happen in the order they are asked for. Quads and
// text are batched while they share a texture; any other draw ends the batch.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "app/viewer/Font.h"
#include "app/viewer/GlMesh.h"
#include "app/viewer/GlTexture.h"
#include "app/viewer/Rect.h"
#include "app/viewer/RgbaImage.h"

namespace salon::app::viewer {

class Shader;

// One directional light plus ambient light, in world space.
struct DirectionalLight {
  glm::vec3 direction{-0.4f, -1.f, -0.6f};  // the way the light travels
  glm::vec3 colour{0.75f, 0.75f, 0.75f};
  glm::vec3 ambient{0.35f, 0.35f, 0.35f};
};

// How a mesh mixes with what is already drawn. Alpha and Additive leave the depth buffer alone.
enum class Blend { Opaque, Alpha, Additive };

// How one mesh is drawn.
struct MeshDraw {
  glm::mat4 model{1}, view{1}, projection{1};
  glm::vec4 colour{1, 1, 1, 1};        // multiplies the texture and the vertex colours
  const GlTexture* texture = nullptr;  // nullptr: colour only
  bool lit = true;                     // false: colour as is (particles, sprites)
  Blend blend = Blend::Opaque;
  bool cullBack = true;
  // Which winding faces the camera: false is GL's counter-clockwise (the viewer's own
  // primitives); true is the clockwise convention of left-handed content. A model
  // matrix that mirrors (negative determinant) swaps it, as the mirror does.
  bool clockwiseFront = false;
  bool depthTest = true;
  int firstIndex = 0, indexCount = -1;  // a part of the mesh (sub-meshes); -1: to the end
  // Skinning (meshes with joints): per joint the matrix from the mesh's bind
  // space to its posed place in the model's space; at most kMaxJoints. Other
  // meshes, or none given: drawn as they are.
  const glm::mat4* joints = nullptr;
  int jointCount = 0;
};

// The most joints a skinned draw may have: 64 affine matrices, three rows of
// each as vec4 uniforms, stay within the 256 vertex uniform vectors that
// GL ES 3.0 guarantees.
inline constexpr int kMaxJoints = 64;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// How one interface quad is drawn.
struct QuadDraw {
  Rect rect;                           // pixels, origin bottom-left
  glm::vec4 colour{1, 1, 1, 1};
  const GlTexture* texture = nullptr;  // nullptr: colour only
  Rect uv{0, 0, 1, 1};                 // the part of the texture shown (sprites on a sheet)
  FillMethod fill = FillMethod::None;  // a filled image shows only part of the quad
  float fillAmount = 1;                // 0..1
  // Where filling starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial360 only
  glm::mat3 transform{1};     // applied to the corners in pixels (rotation or scale about a pivot)
};

class Renderer {
 public:
  // Build the renderer's shaders on the current GL context; raises ViewerError.
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // -- frame --------------------------------------------------------------
  // Start drawing a frame of `size` pixels into the bound framebuffer.
  void BeginFrame(glm::ivec2 size);
  // Fill the frame with a colour and clear depth.
  void Clear(const glm::vec4& colour);
  // Clear depth only (draw the next layer over everything so far).
  void ClearDepth();
  // Finish the frame's pending draws.
  void EndFrame();
  // Return the size given to BeginFrame.
  glm::ivec2 FrameSize() const { return size_; }
  // Return the frame's pixels so far (top row first).
  RgbaImage ReadFrame();
  // Return the number of GL draw calls since BeginFrame.
  int DrawCalls() const { return drawCalls_; }

  // -- meshes and textures, kept by key ------------------------------------
  // Return the mesh under `key`, uploading `data` only when there is none yet.
  GlMesh& Mesh(const std::string& key, const MeshData& data);
  // Return the mesh under `key`, calling `make` only when there is none yet.
  GlMesh& Mesh(const std::string& key, const std::function<MeshData()>& make);
  // Return the mesh under `key` with its vertices replaced by `data` (meshes that change).
  GlMesh& DynamicMesh(const std::string& key, const MeshData& data);
  // Return the mesh under `key`, or nullptr.
  GlMesh* FindMesh(const std::string& key) const;
  // Free the mesh under `key` (nothing when there is none).
  void ReleaseMesh(const std::string& key);
  // Return the texture under `key`, uploading `image` only when there is none yet.
  GlTexture& Texture(const std::string& key, const RgbaImage& image, const TextureOptions& options = {});
  // Return the texture under `key`, calling `make` only when there is none yet.
  GlTexture& Texture(const std::string& key, const std::function<RgbaImage()>& make,
                     const TextureOptions& options = {});
  // Return the texture under `key`, or nullptr.
  GlTexture* FindTexture(const std::string& key) const;
  // Free the texture under `key` (nothing when there is none).
  void ReleaseTexture(const std::string& key);

  // -- meshes ----------------------------------------------------------------
  // Set the light of the mesh draws that follow.
  void SetLight(const DirectionalLight& light) { light_ = light; }
  // Draw a mesh.
  void DrawMesh(const GlMesh& mesh, const MeshDraw& draw);
  // Draw one mesh part at each of `models` in one go, as DrawMesh would draw
  // them one after the other (`draw.model` is not used). Meshes drawn many
  // times over (hair pieces, bottle caps) cost one draw instead of hundreds:
  // a software rasteriser spends more on each draw call than on the few
  // triangles of such a piece. Skinning is not done here.
  void DrawMeshInstances(const GlMesh& mesh, const MeshDraw& draw, std::span<const glm::mat4> models);
  // Draw a whole lit mesh.
  void DrawMesh(const GlMesh& mesh, const glm::mat4& model, const glm::mat4& view, const glm::mat4& projection,
                const glm::vec4& colour, const GlTexture* texture = nullptr);

  // -- interface -------------------------------------------------------------
  // Draw a quad in pixels.
  void DrawQuad(const QuadDraw& quad);
  // Draw a plain quad in pixels.
  void DrawQuad(const Rect& rect, const glm::vec4& colour, const GlTexture* texture = nullptr);
  // Limit the draws that follow to a rectangle in pixels (nullopt: the whole frame).
  void SetClip(const std::optional<Rect>& clip);

  // -- text --------------------------------------------------------------------
  // Load a font under `key` (once); raises ViewerError naming the file.
  Font& LoadFont(const std::string& key, const std::filesystem::path& file);
  // Return the font under `key`, or nullptr.
  Font* FindFont(const std::string& key) const;
  // Set the font used when a style names none.
  void SetDefaultFont(const Font* font) { defaultFont_ = font; }
  // Return the font used when a style names none (nullptr before one is set).
  const Font* DefaultFont() const { return defaultFont_; }
  // Lay text out in `rect` without drawing it; raises ViewerError when there is no font.
  TextLayout MeasureText(std::string_view utf8, const Rect& rect, const TextStyle& style) const;
  // Draw text in `rect` and return how it was laid out.
  TextLayout DrawText(std::string_view utf8, const Rect& rect, const TextStyle& style);

 private:
  struct Vertex2D {
    glm::vec2 position, uv;
    glm::vec4 colour;
  };
  void Emit(const QuadDraw& q);
  void UseBatch(const GlTexture* texture);
  void Flush();
  // Check a draw's index range and set up everything but its model: program, uniforms, texture,
  // depth, blending. Returns the index count to draw, 0 for nothing.
  int PrepareMeshDraw(const GlMesh& mesh, const MeshDraw& d, const Shader& shader);
  void SetWinding(const MeshDraw& d, bool mirrored);
  const GlTexture& AtlasTexture(const FontAtlas& atlas);

  // One program per texture mode (none, RGBA, coverage).
  static constexpr int kTextureModes = 3;
  std::unique_ptr<Shader> meshShaders_[kTextureModes], skinShaders_[kTextureModes], quadShaders_[kTextureModes],
      instanceShaders_[kTextureModes];
  GLuint quadVao_ = 0, quadVbo_ = 0;
  // The model and normal matrices of instanced draws, one set an instance.
  struct Instance {
    glm::mat4 model;
    glm::mat3 normal;
  };
  GLuint instanceVbo_ = 0;
  std::vector<Instance> instances_;
  std::vector<Vertex2D> batch_;
  const GlTexture* batchTexture_ = nullptr;
  glm::ivec2 size_{0, 0};
  DirectionalLight light_;
  int drawCalls_ = 0;
  std::unordered_map<std::string, std::unique_ptr<GlMesh>> meshes_;
  std::unordered_map<std::string, std::unique_ptr<GlTexture>> textures_;
  std::unordered_map<std::string, std::unique_ptr<Font>> fonts_;
  std::unordered_map<const FontAtlas*, std::unique_ptr<GlTexture>> atlasTextures_;
  const Font* defaultFont_ = nullptr;
};

}  // namespace salon::app::viewer
