#include "engine/reflect/TypeInfo.h"

#include <map>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "engine/reflect/Arg.h"

namespace engine {

namespace {
// The types by name, in name order (All).
std::map<std::string, const TypeInfo*>& Types() {
  static std::map<std::string, const TypeInfo*> types;
  return types;
}
// The same by a hash of the name, for Find: loading a scene looks up a type
// for every component it makes. The keys view the names of Types().
std::unordered_map<std::string_view, const TypeInfo*>& ByHash() {
  static std::unordered_map<std::string_view, const TypeInfo*> types;
  return types;
}
}  // namespace

std::string ArgToString(const Arg& a) {
  struct V {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const {
      std::string s = std::to_string(f);
      return s;
    }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(V{}, a);
}

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
  // Loading asks for every field of every component it reads: most names
  // differ from the one looked for in their length or first letter, which
  // are compared here without a call.
  const size_t size = n.size();
  const char first = size ? n[0] : '\0';
  for (const auto& f : fields)
    if (f.name.size() == size && (size == 0 || f.name[0] == first) && f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
  for (const auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
  auto it = ByHash().find(name);
  return it == ByHash().end() ? nullptr : it->second;
}

void TypeRegistry::Add(const TypeInfo& info) {
  auto [it, inserted] = Types().emplace(info.name, &info);
  if (!inserted && it->second != &info)
    throw std::logic_error("two component types registered as " + info.name);
  ByHash().emplace(it->first, &info);
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : Types()) out.push_back(t);
  return out;
}

}  // namespace engine
