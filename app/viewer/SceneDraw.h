#pragma once
// Drawing the engine's scene: the meshes of active renderers through the main
// camera, the particles, then the interface on top, canvas by canvas.

#include <glm/vec2.hpp>

#include "app/viewer/Renderer.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/scene/Scene.h"

namespace salon::app::viewer {

class SceneDraw {
 public:
  explicit SceneDraw(Renderer& renderer) : renderer_(renderer) {}

  // Draw `scene` into a frame of `size` pixels (BeginFrame already called).
  void Draw(const engine::Scene& scene, glm::ivec2 size);

 private:
  void DrawObject(const engine::Object& o, const glm::mat4& view, const glm::mat4& projection);
  void DrawParticles(const glm::mat4& view, const glm::mat4& projection);
  void DrawInterface(const engine::Scene& scene);
  const GlMesh& MeshOf(const engine::Mesh& mesh);
  const GlTexture* TextureOf(const engine::Texture* texture);

  Renderer& renderer_;
};

}  // namespace salon::app::viewer
