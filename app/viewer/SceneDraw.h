#pragma once
// Drawing the engine's scene: the meshes of active renderers through the main
// camera, the particles, then the interface on top, canvas by canvas.
// Cameras with a target texture draw first, into their texture, and only while
// an interface image shows that texture.

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <glm/ext/vector_double4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/viewer/Framebuffer.h"
#include "app/viewer/Renderer.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiDraw.h"

namespace salon::app::viewer {

class SceneDraw {
 public:
  explicit SceneDraw(Renderer& renderer) : renderer_(renderer) {}

  // Draw `scene` into a frame of `size` pixels (BeginFrame already called).
  void Draw(const engine::Scene& scene, glm::ivec2 size);

 private:
  void DrawWorld(const engine::Scene& scene, const engine::Camera& camera);
  void DrawTargets(const engine::Scene& scene, const std::vector<engine::UiCanvasDraw>& interface, glm::ivec2 size);
  // Queue the parts of `o` and its descendants that the camera may see.
  void CollectObject(const engine::Object& o, const glm::mat4& view, const glm::mat4& projection,
                     const glm::mat4& viewProjection);
  void DrawParticles(const glm::mat4& view, const glm::mat4& projection);
  void DrawInterface(const std::vector<engine::UiCanvasDraw>& interface);
  TextureTarget& TargetOf(const engine::Texture& texture);
  const GlMesh& MeshOf(const engine::Mesh& mesh);
  const GlTexture* TextureOf(const engine::Texture* texture);

  // A mesh part waiting to be drawn, with its distance from the camera.
  struct Queued {
    const GlMesh* mesh;
    MeshDraw draw;
    float depth;
    bool blended;
    int jointsAt;  // its first joint in joints_, or -1
    std::array<glm::vec4, 8> corners;  // its box's corners in clip space
    std::array<glm::vec3, 8> world;    // and in the world
  };

  // A box inside a mesh drawn whole and opaque (a cube's own box), as the
  // planes that bound it (slightly shrunk) in clip space: whatever the camera
  // sees only through it is not drawn.
  // Or a ball inside such a mesh, in the world (centre, radius), when its
  // radius is above 0: what the camera sees only through the ball.
  struct Occluder {
    size_t part;  // in queued_
    std::array<glm::dvec4, 6> planes;
    glm::dvec3 centre{0};
    double radius = 0;
    double area;  // of its screen rectangle, in the view's -1..1 square
  };
  // Inside a closed convex mesh, in its space: the largest box of the mesh's
  // proportions and the largest ball about the same centre.
  struct Inside {
    engine::Bounds box;
    float radius;
  };
  // `corners`: of the mesh's box; `inside`: what lies inside the mesh, in its space.
  void AddOccluder(size_t part, const glm::mat4& model, const glm::mat4& modelViewProjection,
                   const glm::mat4& projection, const std::array<glm::vec4, 8>& corners, const Inside& inside,
                   bool cube);
  // What lies inside the mesh, when it is closed and convex (worked out once a mesh).
  const std::optional<Inside>& InsideOf(const engine::Mesh& mesh);
  // Drop the parts that lie wholly behind the largest occluders.
  void DropHidden();
  bool Behind(const Occluder& o, const Queued& part) const;

  // Opaque parts that draw alike (one mesh part, texture, colour and state) in
  // one instanced draw: its parts in queued_, nearest first.
  struct Group {
    size_t first;               // its nearest part in queued_
    std::vector<size_t> parts;  // every part, nearest first
  };
  void GroupOpaqueParts();

  Renderer& renderer_;
  // The parts of the world drawn this pass, and the joints of the posed ones
  // (kept between frames to keep their memory).
  std::vector<Queued> queued_;
  std::vector<glm::mat4> joints_;
  std::vector<Group> groups_;
  std::vector<Occluder> occluders_;
  std::unordered_map<const engine::Mesh*, std::optional<Inside>> insides_;
  std::vector<glm::mat4> models_;
  glm::vec3 eye_{0}, forward_{0, 0, 1};  // the drawing camera's place and view direction
  // One GPU target per render-target texture (assets live for the run).
  std::unordered_map<const engine::Texture*, std::unique_ptr<TextureTarget>> targets_;
};

}  // namespace salon::app::viewer
