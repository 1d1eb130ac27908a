#pragma once
// A linked GL program built from shader bodies in the GLSL subset shared by
// GL 3.3 core and GL ES 3.0 (the version line is added per context).

#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "app/viewer/Gl.h"

namespace salon::app::viewer {

class Shader {
 public:
  // Compile and link; raises ViewerError naming `name` with the compiler's log.
  Shader(std::string name, std::string_view vertexBody, std::string_view fragmentBody);
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // Make this the current program.
  void Use() const { glUseProgram(program_); }
  // Return the location of a uniform (-1 when the program has none of that name).
  GLint Location(const char* uniform) const;
  // Set a uniform of the current program (Use() first).
  void Set(const char* uniform, int v) const { glUniform1i(Location(uniform), v); }
  void Set(const char* uniform, float v) const { glUniform1f(Location(uniform), v); }
  void Set(const char* uniform, const glm::vec2& v) const;
  void Set(const char* uniform, const glm::vec3& v) const;
  void Set(const char* uniform, const glm::vec4& v) const;
  void Set(const char* uniform, const glm::mat3& m) const;
  void Set(const char* uniform, const glm::mat4& m) const;
  // Return the GL program name.
  GLuint Program() const { return program_; }

 private:
  std::string name_;
  GLuint program_ = 0;
  mutable std::unordered_map<std::string, GLint> locations_;
};

}  // namespace salon::app::viewer
