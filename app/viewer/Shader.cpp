/*
 * Builds a linked GL program from a vertex and a fragment body and uploads its uniforms. The
 * constructor compiles both stages through Compile, links them, and throws ViewerError with GL's
 * own log when a step fails. The Set overloads find their uniform through Location, which
 * remembers each answer, and write to whichever program is current, so Use comes first. A GL
 * context must be current for the object's whole life, including its destruction.
 */
#include "app/viewer/Shader.h"

#include <glm/gtc/type_ptr.hpp>

#include "app/viewer/LeakScope.h"

namespace salon::app::viewer {
namespace {

// Return the info log of a shader or program object.
template <class GetIv, class GetLog>
std::string InfoLog(GLuint object, GetIv getIv, GetLog getLog) {
  GLint len = 0;
  getIv(object, GL_INFO_LOG_LENGTH, &len);
  // GL counts the closing zero in the length. With no log the buffer is still one zero byte, so
  // the result is an empty string.
  std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
  getLog(object, len, nullptr, log.data());
  // Going through c_str() drops the closing zero that the buffer holds.
  return log.c_str();
}

GLuint Compile(const std::string& name, GLenum stage, std::string_view body) {
  const std::string source = std::string(ShaderHeader()) + std::string(body);
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    const std::string log = InfoLog(s, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(s);
    throw ViewerError("shader " + name + " (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                      ") does not compile: " + log);
  }
  return s;
}

}  // namespace

Shader::Shader(std::string name, std::string_view vertexBody, std::string_view fragmentBody) : name_(std::move(name)) {
  // The compiler keeps caches for the life of the context.
  LeakScope leaks;
  GLuint vs = Compile(name_, GL_VERTEX_SHADER, vertexBody);
  GLuint fs = 0;
  try {
    fs = Compile(name_, GL_FRAGMENT_SHADER, fragmentBody);
  } catch (...) {
    // The vertex shader has no owner yet, so it is deleted by hand before the error goes on.
    glDeleteShader(vs);
    throw;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Deleting an attached shader only marks it; GL keeps it until the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    const std::string log = InfoLog(program_, glGetProgramiv, glGetProgramInfoLog);
    // A constructor that throws gets no destructor call, so the program is freed here, after its
    // log is read.
    glDeleteProgram(program_);
    throw ViewerError("shader " + name_ + " does not link: " + log);
  }
}

Shader::~Shader() { glDeleteProgram(program_); }

GLint Shader::Location(const char* uniform) const {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(program_, uniform);
  // A missing uniform's -1 is stored too, so GL is asked once per name. The program is never
  // linked again, so stored locations stay valid.
  locations_.emplace(uniform, loc);
  return loc;
}

void Shader::Set(const char* u, const glm::vec2& v) const { glUniform2fv(Location(u), 1, glm::value_ptr(v)); }
void Shader::Set(const char* u, const glm::vec3& v) const { glUniform3fv(Location(u), 1, glm::value_ptr(v)); }
void Shader::Set(const char* u, const glm::vec4& v) const { glUniform4fv(Location(u), 1, glm::value_ptr(v)); }
void Shader::Set(const char* u, const glm::mat3& m) const {
  glUniformMatrix3fv(Location(u), 1, GL_FALSE, glm::value_ptr(m));
}
void Shader::Set(const char* u, const glm::mat4& m) const {
  glUniformMatrix4fv(Location(u), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace salon::app::viewer
