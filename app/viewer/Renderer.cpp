/*
 * Draws meshes at once and gathers flat quads and glyphs into a batch that reaches GL later, all
 * in the order the caller gave. A frame runs from BeginFrame to EndFrame into whichever
 * framebuffer is bound; the batch holds one texture at a time, and Flush sends it whenever the
 * texture, the clip or the kind of drawing changes. Meshes, textures, fonts and glyph atlases are
 * made on first use and kept by key. Each draw sets the depth, cull and blend state it needs, so
 * meshes and quads can be mixed freely.
 */
#include "app/viewer/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "app/viewer/Framebuffer.h"
#include "app/viewer/LeakScope.h"
#include "app/viewer/Shader.h"

namespace salon::app::viewer {
namespace {

// Texture modes shared by both programs: none, RGBA, coverage (one channel as
// alpha). Each mode is a program of its own: a software rasteriser runs every
// side of a branch on a uniform, so one program for all three sampled the
// texture twice at every pixel of every draw, textured or not.
constexpr const char* kSampleColour = R"(
uniform sampler2D uTexture;
vec4 SampleColour(vec4 c, vec2 uv) {
#if TEXTURE_MODE == 1
  return c * texture(uTexture, uv);
#elif TEXTURE_MODE == 2
  return vec4(c.rgb, c.a * texture(uTexture, uv).r);
#else
  return c;
#endif
}
)";

// The fragment body of one texture mode.
std::string FragmentOf(int textureMode, const char* tail) {
  // The define has to come before kSampleColour, whose #if picks the sampling code when the shader
  // is compiled.
  return "#define TEXTURE_MODE " + std::to_string(textureMode) + "\n" + kSampleColour + tail;
}

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
void main() {
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  vColour = aColour;
  gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// Many copies of one mesh in one draw: each instance brings its model and
// normal matrices as vertex inputs that advance once an instance.
constexpr const char* kInstancedMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
layout(location = 6) in mat4 aModel;
layout(location = 10) in mat3 aNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
void main() {
  vNormal = aNormalMatrix * aNormal;
  vUv = aUv;
  vColour = aColour;
  gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";
// A mat4 input takes four locations and a mat3 three, so these cover 6..9 and 10..12 and must
// agree with the layout numbers in the shader above.
constexpr GLuint kInstanceModelAt = 6, kInstanceNormalAt = 10;

// Skinning: up to four joints a vertex, blended on the GPU. Each joint is an
// affine matrix sent as its three top rows.
constexpr const char* kSkinnedMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uJoints[192];
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
mat4 Joint(float j) {
  int i = int(j + 0.5) * 3;
  return transpose(mat4(uJoints[i], uJoints[i + 1], uJoints[i + 2], vec4(0.0, 0.0, 0.0, 1.0)));
}
void main() {
  mat4 skin = aWeights.x * Joint(aJoints.x) + aWeights.y * Joint(aJoints.y) +
              aWeights.z * Joint(aJoints.z) + aWeights.w * Joint(aJoints.w);
  vNormal = uNormalMatrix * (mat3(skin) * aNormal);
  vUv = aUv;
  vColour = aColour;
  gl_Position = uViewProjection * (uModel * (skin * vec4(aPosition, 1.0)));
}
)";

// uLightDirection is the way the light travels, hence the minus sign. A surface turned away from
// it gets d = 0 and keeps only the ambient part; alpha is never lit.
constexpr const char* kMeshFragmentTail = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
uniform vec4 uColour;
uniform int uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
layout(location = 0) out vec4 oColour;
void main() {
  vec4 c = SampleColour(uColour * vColour, vUv);
  if (uLit == 1) {
    float d = max(dot(normalize(vNormal), -uLightDirection), 0.0);
    c.rgb *= uAmbient + uLightColour * d;
  }
  oColour = c;
}
)";

// Positions arrive in pixels with y up and are mapped to clip space: on a viewport 800 wide, x =
// 200 gives 200 / 800 * 2 - 1 = -0.5.
constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kQuadFragmentTail = R"(
in vec2 vUv;
in vec4 vColour;
layout(location = 0) out vec4 oColour;
void main() {
  oColour = SampleColour(vColour, vUv);
}
)";

// The result indexes the shader arrays, so its numbers must match the TEXTURE_MODE branches in
// kSampleColour.
int TextureMode(const GlTexture* t) { return t == nullptr ? 0 : t->Coverage() ? 2 : 1; }

// The fill outline of a quad in its own 0..1 square, as a triangle fan around
// points[0] (radial) or as the two corners of a smaller box (linear).
std::vector<glm::vec2> RadialFan(float amount, int origin, bool clockwise) {
  // Angles run counter-clockwise from +x. A quarter fill clockwise from the top (amount 0.25,
  // origin 2) starts at 90 degrees, sweeps -90 and gives the centre, (0.5, 1), the corner (1, 1)
  // and (1, 0.5).
  const float pi = glm::pi<float>();
  // Origins 0 to 3 start at the middle of the bottom, right, top and left edge; the mask keeps any
  // other value inside the array.
  const float start = std::array<float, 4>{-0.5f * pi, 0.f, 0.5f * pi, pi}[static_cast<size_t>(origin & 3)];
  const float sweep = amount * 2.f * pi * (clockwise ? -1.f : 1.f);
  // Stretches the unit direction until its longer component reaches the edge: at 45 degrees both
  // are 0.707, the factor is 0.5 / 0.707, and the point is the corner (1, 1). Sine and cosine are
  // never both zero, so the division holds.
  auto onSquare = [](float a) {
    const glm::vec2 d(std::cos(a), std::sin(a));
    return glm::vec2(0.5f) + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y)));
  };
  std::vector<glm::vec2> fan{{0.5f, 0.5f}, onSquare(start)};
  // The outline bends only at the square's corners: add those the sweep passes.
  std::vector<float> corners;
  // Corners lie at odd multiples of 45 degrees. This range spans -675 to 765 degrees, enough for a
  // full turn either way from every start (-450 to 540).
  for (int k = -8; k <= 8; ++k) {
    const float a = (static_cast<float>(k) + 0.5f) * 0.5f * pi;
    // The distance from the start measured along the sweep, positive for corners ahead in either
    // direction.
    const float rel = (a - start) * (clockwise ? -1.f : 1.f);
    // A corner exactly at the end of the sweep is left out here, because the end point is pushed
    // separately below.
    if (rel > 0 && rel < std::abs(sweep)) corners.push_back(rel);
  }
  // Going clockwise the loop finds the corners farthest first; the fan needs them in sweep order
  // or its triangles would overlap.
  std::sort(corners.begin(), corners.end());
  for (float rel : corners) fan.push_back(onSquare(start + rel * (clockwise ? -1.f : 1.f)));
  fan.push_back(onSquare(start + sweep));
  return fan;
}

}  // namespace

// Needs a current GL context. Every shader is built once for each texture mode, so a draw picks
// its program by indexing with TextureMode.
Renderer::Renderer() {
  for (int mode = 0; mode < kTextureModes; ++mode) {
    meshShaders_[mode] = std::make_unique<Shader>("mesh", kMeshVertex, FragmentOf(mode, kMeshFragmentTail));
    skinShaders_[mode] = std::make_unique<Shader>("skinned mesh", kSkinnedMeshVertex, FragmentOf(mode, kMeshFragmentTail));
    quadShaders_[mode] = std::make_unique<Shader>("quad", kQuadVertex, FragmentOf(mode, kQuadFragmentTail));
    instanceShaders_[mode] =
        std::make_unique<Shader>("instanced mesh", kInstancedMeshVertex, FragmentOf(mode, kMeshFragmentTail));
  }
  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindVertexArray(quadVao_);
  // The buffer must be bound before the attribute pointers are set, since the vertex array records
  // the buffer bound at that moment. Flush can then refill the same buffer without describing the
  // layout again.
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex2D));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, colour)));
  glBindVertexArray(0);
  CheckGl("making the renderer");
}

// The GL context must still be current here, so the renderer has to go before its window. Quads
// still in the batch are dropped, not drawn.
Renderer::~Renderer() {
  atlasTextures_.clear();
  textures_.clear();
  meshes_.clear();
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteBuffers(1, &quadVbo_);
  glDeleteVertexArrays(1, &quadVao_);
}

// ---- frame ---------------------------------------------------------------------

void Renderer::BeginFrame(glm::ivec2 size) {
  // Binds no framebuffer and clears nothing: the caller binds the target first. Quads left from an
  // unfinished frame are discarded, so call EndFrame before moving to another target, as
  // Game::Draw does. The size kept here also scales the quads in Flush and bounds ReadFrame.
  size_ = size;
  drawCalls_ = 0;
  batch_.clear();
  batchTexture_ = nullptr;
  glViewport(0, 0, size.x, size.y);
  // A clip or a write mask left on from earlier drawing would also limit the clears of this frame.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Quads queued earlier are drawn first and then wiped; without the flush they would turn up on top
// of the cleared picture. A clip that is set limits the clear to its rectangle.
void Renderer::Clear(const glm::vec4& c) {
  Flush();
  glClearColor(c.r, c.g, c.b, c.a);
  // glClear obeys the depth mask, which Flush and blended meshes leave off.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Keeps the colours, so meshes drawn afterwards are no longer hidden by the earlier ones.
void Renderer::ClearDepth() {
  Flush();
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

// Sends the last batch; showing the result in a window is left to the caller.
void Renderer::EndFrame() { Flush(); }

// Flushes first so that quads still in the batch are part of the picture.
RgbaImage Renderer::ReadFrame() {
  Flush();
  return ReadPixels(0, 0, size_.x, size_.y);
}

// ---- caches ----------------------------------------------------------------------

GlMesh& Renderer::Mesh(const std::string& key, const MeshData& data) {
  // The key alone decides: once it is known, `data` is ignored and the mesh made first comes back.
  // The reference survives later insertions because the map holds pointers, but not ReleaseMesh.
  auto it = meshes_.find(key);
  if (it == meshes_.end()) it = meshes_.emplace(key, std::make_unique<GlMesh>(key, data)).first;
  return *it->second;
}

// Calls `make` only when the key is missing, which spares building the data for a mesh already
// held.
GlMesh& Renderer::Mesh(const std::string& key, const std::function<MeshData()>& make) {
  auto it = meshes_.find(key);
  if (it == meshes_.end()) it = meshes_.emplace(key, std::make_unique<GlMesh>(key, make())).first;
  return *it->second;
}

// Replaces the contents on every call after the first, unlike Mesh, and keeps the same GlMesh
// object, so references to it stay good.
GlMesh& Renderer::DynamicMesh(const std::string& key, const MeshData& data) {
  auto it = meshes_.find(key);
  if (it == meshes_.end()) return *meshes_.emplace(key, std::make_unique<GlMesh>(key, data, true)).first->second;
  Flush();  // the batch may not hold it, but GL must finish reading a buffer before it changes
  it->second->Update(data);
  return *it->second;
}

GlMesh* Renderer::FindMesh(const std::string& key) const {
  auto it = meshes_.find(key);
  return it == meshes_.end() ? nullptr : it->second.get();
}

// Needs no flush, as meshes are drawn at once and the batch holds only quads. References to the
// mesh end here; an unknown key does nothing.
void Renderer::ReleaseMesh(const std::string& key) { meshes_.erase(key); }

// As with Mesh, the image and the options count only on the first call for a key.
GlTexture& Renderer::Texture(const std::string& key, const RgbaImage& image, const TextureOptions& options) {
  auto it = textures_.find(key);
  if (it == textures_.end()) it = textures_.emplace(key, std::make_unique<GlTexture>(key, image, options)).first;
  return *it->second;
}

GlTexture& Renderer::Texture(const std::string& key, const std::function<RgbaImage()>& make,
                             const TextureOptions& options) {
  auto it = textures_.find(key);
  if (it == textures_.end()) it = textures_.emplace(key, std::make_unique<GlTexture>(key, make(), options)).first;
  return *it->second;
}

GlTexture* Renderer::FindTexture(const std::string& key) const {
  auto it = textures_.find(key);
  return it == textures_.end() ? nullptr : it->second.get();
}

void Renderer::ReleaseTexture(const std::string& key) {
  auto it = textures_.find(key);
  if (it == textures_.end()) return;
  // Flush reads the id of the batch's texture, so quads waiting on it must be drawn while it still
  // exists.
  if (batchTexture_ == it->second.get()) Flush();
  textures_.erase(it);
}

// ---- meshes ------------------------------------------------------------------------

int Renderer::PrepareMeshDraw(const GlMesh& mesh, const MeshDraw& d, const Shader& shader) {
  // Quads queued before this mesh must be drawn before it, or they would land on top. The flush
  // also has to precede the state set below, which it would otherwise overwrite.
  Flush();
  // A negative count means the rest of the mesh: of 36 indices, starting at 30 leaves 6.
  const int count = d.indexCount < 0 ? mesh.IndexCount() - d.firstIndex : d.indexCount;
  // An empty range or an empty mesh returns 0, which tells the callers to skip the draw. A range
  // that leaves the mesh throws: 12 indices from 30 would end at 42 of 36.
  if (d.firstIndex < 0 || count <= 0 || d.firstIndex + count > mesh.IndexCount()) {
    if (count == 0 || mesh.IndexCount() == 0) return 0;
    throw ViewerError("mesh " + mesh.Name() + ": indices " + std::to_string(d.firstIndex) + ".." +
                      std::to_string(d.firstIndex + count) + " past its " + std::to_string(mesh.IndexCount()));
  }
  shader.Use();
  shader.Set("uViewProjection", d.projection * d.view);
  shader.Set("uColour", d.colour);
  shader.Set("uLit", d.lit ? 1 : 0);
  // The shader expects a unit vector. A zero direction cannot be normalised and becomes straight
  // down.
  const float len = glm::length(light_.direction);
  shader.Set("uLightDirection", len > 0 ? light_.direction / len : glm::vec3(0, -1, 0));
  shader.Set("uLightColour", light_.colour);
  shader.Set("uAmbient", light_.ambient);
  shader.Set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, d.texture ? d.texture->Id() : 0);

  if (d.depthTest) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  // Less-or-equal lets a second pass over the same surface through at equal depth.
  glDepthFunc(GL_LEQUAL);
  // Blended meshes are still tested against depth but do not write it, so they hide nothing drawn
  // after them; the caller's order decides how they mix.
  glDepthMask(d.blend == Blend::Opaque ? GL_TRUE : GL_FALSE);
  if (d.cullBack) glEnable(GL_CULL_FACE);
  else glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  switch (d.blend) {
    case Blend::Opaque:
      glDisable(GL_BLEND);
      break;
    case Blend::Alpha:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1
      // * 0.5 = 1, where the colour factors would give 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case Blend::Additive:
      glEnable(GL_BLEND);
      // Adds the colour scaled by its alpha and leaves the target's alpha as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
  return count;
}

void Renderer::SetWinding(const MeshDraw& d, bool mirrored) {
  // The two flags cancel out: a mirrored model with clockwise fronts shows counter-clockwise ones.
  // Without this, back-face culling would remove the wrong side.
  glFrontFace(d.clockwiseFront != mirrored ? GL_CW : GL_CCW);
}

namespace {

// A negative determinant means an odd number of flipped axes: scale (-1, 1, 1) mirrors, while (-1,
// -1, 1) is only a half turn.
bool Mirrors(const glm::mat4& model) { return glm::determinant(glm::mat3(model)) < 0; }

}  // namespace

void Renderer::DrawMesh(const GlMesh& mesh, const MeshDraw& d) {
  // A skinned mesh drawn without joints takes the plain shader and appears in its unposed shape.
  const bool skinned = mesh.Skinned() && d.joints && d.jointCount > 0;
  // The shader's uJoints array holds 192 rows, three a joint, so it has room for 64 joints;
  // raising kMaxJoints means enlarging that array too.
  if (skinned && d.jointCount > kMaxJoints)
    throw ViewerError("mesh " + mesh.Name() + ": " + std::to_string(d.jointCount) + " joints, more than " +
                      std::to_string(kMaxJoints));
  const int mode = TextureMode(d.texture);
  const Shader& shader = skinned ? *skinShaders_[mode] : *meshShaders_[mode];
  // Has to run before the uniforms below, because it makes the shader current.
  const int count = PrepareMeshDraw(mesh, d, shader);
  if (count == 0) return;
  shader.Set("uModel", d.model);
  // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1),
  // the normal (1, 1, 0) becomes (0.5, 1, 0). The shader normalises the result.
  shader.Set("uNormalMatrix", glm::mat3(glm::transpose(glm::inverse(d.model))));
  // Joint j fills rows 3j to 3j + 2, so joint 2 takes 6, 7 and 8; the shader adds the constant
  // last row (0, 0, 0, 1) itself.
  if (skinned) {
    std::array<glm::vec4, 3 * kMaxJoints> rows{};
    for (int j = 0; j < d.jointCount; ++j) {
      const glm::mat4 m = glm::transpose(d.joints[j]);  // columns of the transpose are the rows
      for (int r = 0; r < 3; ++r) rows[static_cast<size_t>(3 * j + r)] = m[r];
    }
    // Joints the draw leaves out stay in place.
    for (int j = d.jointCount; j < kMaxJoints; ++j)
      for (int r = 0; r < 3; ++r) rows[static_cast<size_t>(3 * j + r)][r] = 1;
    glUniform4fv(shader.Location("uJoints"), 3 * kMaxJoints, &rows[0][0]);
  }
  SetWinding(d, Mirrors(d.model));
  glBindVertexArray(mesh.VertexArray());
  LeakScope leaks;  // the driver compiles and keeps code for new pipeline states on first use
  // With an index buffer bound, the last argument is an offset in bytes: first index 6 is byte 24.
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<uintptr_t>(d.firstIndex) * sizeof(uint32_t)));
  glBindVertexArray(0);
  ++drawCalls_;
}

// Draws one copy of the mesh for each matrix in `models`. The model and joints in `d` are not
// used, so a skinned mesh appears unposed; everything else in `d` applies to all copies.
void Renderer::DrawMeshInstances(const GlMesh& mesh, const MeshDraw& d, std::span<const glm::mat4> models) {
  if (models.empty()) return;
  const Shader& shader = *instanceShaders_[TextureMode(d.texture)];
  const int count = PrepareMeshDraw(mesh, d, shader);
  if (count == 0) return;
  instances_.clear();
  for (const glm::mat4& m : models) instances_.push_back({m, glm::mat3(glm::transpose(glm::inverse(m)))});
  glBindVertexArray(mesh.VertexArray());
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Giving the buffer new storage each time lets the driver finish earlier draws from the old one
  // instead of waiting.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(),
               GL_STREAM_DRAW);
  // Point the instance inputs at instance `from` onwards: four columns of the model, three of the normal matrix.
  auto pointAt = [](size_t from) {
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const size_t base = from * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(kInstanceModelAt + c, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(glm::vec4)));
    for (GLuint c = 0; c < 3; ++c)
      glVertexAttribPointer(kInstanceNormalAt + c, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * sizeof(glm::vec3)));
  };
  // A divisor of 1 moves these inputs on once an instance instead of once a vertex. They are set
  // in the mesh's own vertex array, which DrawMesh uses too, so they are undone at the end.
  for (GLuint at = kInstanceModelAt; at < kInstanceNormalAt + 3; ++at) {
    glEnableVertexAttribArray(at);
    glVertexAttribDivisor(at, 1);
  }
  // A mirrored instance turns its winding round: each run of instances that
  // agree is one draw, in the order given.
  const void* first = reinterpret_cast<void*>(static_cast<uintptr_t>(d.firstIndex) * sizeof(uint32_t));
  LeakScope leaks;  // see DrawMesh
  // With only the third of four models mirrored, the runs are 0..1, 2 and 3: three draws, each
  // counted in drawCalls_.
  for (size_t from = 0; from < models.size();) {
    const bool mirrored = Mirrors(models[from]);
    size_t to = from + 1;
    while (to < models.size() && Mirrors(models[to]) == mirrored) ++to;
    SetWinding(d, mirrored);
    // This draw call cannot name a first instance, so the inputs are moved to the start of the run
    // instead.
    pointAt(from);
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, first, static_cast<GLsizei>(to - from));
    ++drawCalls_;
    from = to;
  }
  // The mesh's vertex array draws alone again.
  for (GLuint at = kInstanceModelAt; at < kInstanceNormalAt + 3; ++at) {
    glVertexAttribDivisor(at, 0);
    glDisableVertexAttribArray(at);
  }
  glBindVertexArray(0);
}

// Whatever is not passed here keeps the defaults of MeshDraw.
void Renderer::DrawMesh(const GlMesh& mesh, const glm::mat4& model, const glm::mat4& view,
                        const glm::mat4& projection, const glm::vec4& colour, const GlTexture* texture) {
  MeshDraw d;
  d.model = model;
  d.view = view;
  d.projection = projection;
  d.colour = colour;
  d.texture = texture;
  DrawMesh(mesh, d);
}

// ---- interface -----------------------------------------------------------------------

void Renderer::DrawQuad(const Rect& rect, const glm::vec4& colour, const GlTexture* texture) {
  QuadDraw q;
  q.rect = rect;
  q.colour = colour;
  q.texture = texture;
  DrawQuad(q);
}

void Renderer::DrawQuad(const QuadDraw& q) {
  // An empty fill adds nothing, not even a change of batch. Without a fill method the amount is
  // ignored.
  if (q.fill != FillMethod::None && q.fillAmount <= 0) return;
  // Must come before Emit: it sends the quads of the former texture, and the new vertices would
  // otherwise be drawn with the wrong one.
  UseBatch(q.texture);
  Emit(q);
}

// Turns a quad into triangles at the end of the batch. It does not look at q.texture, so the
// caller must have chosen the texture with UseBatch.
void Renderer::Emit(const QuadDraw& q) {
  // The same local point places both the corner and its uv, so a partial fill crops the texture
  // rather than squeezing it: a rect at x = 100, 200 wide and filled to 0.25, ends at x = 150 and
  // a quarter of the way across its uvs.
  auto vertex = [&](glm::vec2 local) {
    const glm::vec2 p(q.rect.x + local.x * q.rect.width, q.rect.y + local.y * q.rect.height);
    const glm::vec3 t = q.transform * glm::vec3(p, 1.f);
    return Vertex2D{{t.x, t.y}, {q.uv.x + local.x * q.uv.width, q.uv.y + local.y * q.uv.height}, q.colour};
  };
  const float f = std::clamp(q.fillAmount, 0.f, 1.f);
  // A full circle is the whole square and falls through to the plain two triangles.
  if (q.fill == FillMethod::Radial360 && f < 1) {
    const std::vector<glm::vec2> fan = RadialFan(f, q.fillOrigin, q.fillClockwise);
    // The batch is a plain triangle list, so the centre is repeated for each slice: a fan of 4
    // points gives 2 triangles.
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
      batch_.push_back(vertex(fan[0]));
      batch_.push_back(vertex(fan[i]));
      batch_.push_back(vertex(fan[i + 1]));
    }
    return;
  }
  glm::vec2 lo(0, 0), hi(1, 1);
  if (q.fill == FillMethod::Horizontal) {
    // Origin 1 fills from the far edge: at 0.25 the box runs from 0.75 to 1 instead of from 0 to
    // 0.25.
    if (q.fillOrigin == 1) lo.x = 1 - f;
    else hi.x = f;
  } else if (q.fill == FillMethod::Vertical) {
    if (q.fillOrigin == 1) lo.y = 1 - f;
    else hi.y = f;
  }
  const Vertex2D a = vertex(lo), b = vertex({hi.x, lo.y}), c = vertex(hi), d = vertex({lo.x, hi.y});
  batch_.insert(batch_.end(), {a, b, c, a, c, d});
}

// Neighbouring quads with the same texture share one draw call, while alternating between two
// textures costs one for each change. Null counts as a texture of its own.
void Renderer::UseBatch(const GlTexture* texture) {
  if (texture != batchTexture_) Flush();
  batchTexture_ = texture;
}

// Called before anything the waiting quads depend on changes. An empty batch returns at once and
// leaves the GL state alone.
void Renderer::Flush() {
  if (batch_.empty()) return;
  // Quads cover one another purely in the order given, so depth is neither tested nor written.
  // Culling is off because a transform may mirror a quad.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const Shader& quadShader = *quadShaders_[TextureMode(batchTexture_)];
  quadShader.Use();
  quadShader.Set("uViewport", glm::vec2(size_));
  quadShader.Set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_->Id() : 0);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex2D)), batch_.data(),
               GL_STREAM_DRAW);
  LeakScope leaks;  // see DrawMesh
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
  glBindVertexArray(0);
  ++drawCalls_;
  batch_.clear();
}

void Renderer::SetClip(const std::optional<Rect>& clip) {
  // Quads already queued belong under the former clip.
  Flush();
  if (!clip) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  // Rounds outwards so that partly covered pixels stay visible: x = 10.4 with width 5.2 covers
  // pixels 10 up to 16. Both Rect and glScissor count from the bottom left, so y needs no flip.
  const int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
  const int x1 = static_cast<int>(std::ceil(clip->Right())), y1 = static_cast<int>(std::ceil(clip->Top()));
  // glScissor rejects negative sizes; an inside-out rectangle becomes empty and hides everything.
  glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

// ---- text --------------------------------------------------------------------------------

Font& Renderer::LoadFont(const std::string& key, const std::filesystem::path& file) {
  // The file is read only on the first call for a key; a later call with another file gets the
  // first font.
  auto it = fonts_.find(key);
  if (it == fonts_.end()) it = fonts_.emplace(key, Font::Load(file)).first;
  return *it->second;
}

Font* Renderer::FindFont(const std::string& key) const {
  auto it = fonts_.find(key);
  return it == fonts_.end() ? nullptr : it->second.get();
}

TextLayout Renderer::MeasureText(std::string_view utf8, const Rect& rect, const TextStyle& style) const {
  // The style's own font wins over the default. With neither there is nothing to measure with, and
  // DrawText fails the same way because it starts here.
  const Font* font = style.font ? style.font : defaultFont_;
  if (!font) throw ViewerError("no font to draw text with (load one and set it as the default)");
  return font->Layout(utf8, rect, style);
}

const GlTexture& Renderer::AtlasTexture(const FontAtlas& atlas) {
  // Keyed by the atlas's address, so each atlas is uploaded once and its coverage is not looked at
  // again.
  auto it = atlasTextures_.find(&atlas);
  if (it == atlasTextures_.end()) {
    TextureOptions o;
    o.mipmaps = false;
    auto tex = std::make_unique<GlTexture>("glyphs " + std::to_string(atlas.pixelSize) + " px", atlas.width,
                                           atlas.height, atlas.coverage, o);
    it = atlasTextures_.emplace(&atlas, std::move(tex)).first;
  }
  return *it->second;
}

TextLayout Renderer::DrawText(std::string_view utf8, const Rect& rect, const TextStyle& style) {
  TextLayout layout = MeasureText(utf8, rect, style);
  // Text without glyphs leaves before the atlas is touched and does not disturb the current batch.
  if (layout.glyphs.empty()) return layout;
  const GlTexture& atlas = AtlasTexture(*layout.atlas);
  // One call serves the whole text because its glyphs share the atlas, so the loop can call Emit
  // directly. Further text from the same atlas joins the same draw.
  UseBatch(&atlas);
  QuadDraw q;
  q.colour = style.colour;
  q.texture = &atlas;
  for (const GlyphQuad& g : layout.glyphs) {
    q.rect = g.position;
    q.uv = g.uv;
    Emit(q);
  }
  return layout;
}

}  // namespace salon::app::viewer
