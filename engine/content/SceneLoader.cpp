#include "engine/content/SceneLoader.h"

#include "engine/scene/Clone.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/behaviour/Behaviour.h"
#include "engine/content/AssetCache.h"
#include "engine/content/FileContext.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

using nlohmann::json;

// Deeper trees than this are refused rather than risking the stack.
constexpr int kMaxDepth = 100;

// The registered type of an interface element's placement ("rect" in a file),
// found by name: the interface registers it (engine/ui/RectTransform.h).
constexpr const char* kRectType = "RectTransform";

std::string FieldNames(const TypeInfo& t) {
  std::string s;
  for (const auto& f : t.fields) s += (s.empty() ? "" : ", ") + f.name;
  return s.empty() ? "(it has no fields)" : s;
}

class FileBuilder : public FileContext {
 public:
  FileBuilder(Scene& scene, std::string file, AssetCache& assets)
      : FileContext(std::move(file), &assets), scene_(scene), settings_(assets.Settings()) {}

  void BuildScene(const json& doc) {
    if (!doc.is_object()) Fail("a scene: an object {\"objects\": [...]}");
    CheckKeys(doc, {"objects"});
    if (auto it = doc.find("objects"); it != doc.end()) {
      Enter e(*this, "objects");
      if (!it->is_array()) Fail("an array of object nodes");
      for (size_t i = 0; i < it->size(); ++i) {
        Enter at(*this, i);
        BuildNode((*it)[i], nullptr, nullptr);
      }
    }
    Finish();
  }

  Object& BuildTemplateRoot(const json& doc, const std::string& defaultName) {
    Object& root = BuildNode(doc, nullptr, &defaultName);
    Finish();
    return root;
  }

 protected:
  Object* FindInFile(const std::string& path) override { return scene_.Find(path).Get(); }
  bool HasObjects() const override { return true; }

 private:
  struct PendingFields {
    Component* component;
    const json* fields;
    std::vector<std::string> at;
  };
  struct PendingInstance {
    Object* root = nullptr;
    Remap remap;
    std::vector<std::pair<const Component*, Component*>> comps;
    const json* overrides = nullptr;
    std::vector<std::string> at;
  };
  struct Created {
    Component* component;
    std::vector<std::string> at;
  };

  Object& BuildNode(const json& j, Object* parent, const std::string* defaultName);
  Object& CopyStructure(const Object& src, Object* parent, PendingInstance& inst);
  void AddComponents(Object& o, const json& list);
  void ApplyFields(Component& c, const json& fields);
  void ApplyOverrides(PendingInstance& inst);
  void Finish();

  Scene& scene_;
  const ProjectSettings& settings_;
  int depth_ = 0;
  std::vector<PendingFields> fields_;
  std::vector<std::unique_ptr<PendingInstance>> instances_;
  std::vector<Created> created_;
};

// ---- pass 1: objects and components -------------------------------------------

Object& FileBuilder::BuildNode(const json& j, Object* parent, const std::string* defaultName) {
  if (!j.is_object()) Fail("an object node: {\"name\": ..., \"components\": [...], \"children\": [...]}");
  if (depth_ >= kMaxDepth) Fail("at most " + std::to_string(kMaxDepth) + " levels of nested children");
  ++depth_;
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{depth_};
  CheckKeys(j, {"name", "tag", "layer", "active", "position", "rotation", "scale", "rect", "components", "children",
                "template", "overrides", "additions"});

  Object* o = nullptr;
  if (auto t = j.find("template"); t != j.end()) {
    auto inst = std::make_unique<PendingInstance>();
    inst->at = path_;
    Enter e(*this, "template");
    if (!t->is_string()) Fail("the content path of an object template, e.g. \"Templates/Chair\"");
    const Object& tmpl = LoadTemplateRef(t->get<std::string>());
    o = &CopyStructure(tmpl, parent, *inst);
    inst->root = o;
    if (auto ov = j.find("overrides"); ov != j.end()) inst->overrides = &*ov;
    instances_.push_back(std::move(inst));
  } else {
    for (const char* key : {"overrides", "additions"})
      if (j.contains(key)) {
        Enter e(*this, key);
        Fail(std::string(key) + " only on a template instance (a node with \"template\")");
      }
    if (!j.contains("name") && !defaultName) Fail("an object node with a \"name\"");
    o = &scene_.CreateObject(defaultName ? *defaultName : std::string(), parent);
  }

  if (auto it = j.find("name"); it != j.end()) {
    Enter e(*this, "name");
    if (!it->is_string()) Fail("a string");
    o->SetName(it->get<std::string>());
  }
  if (auto it = j.find("tag"); it != j.end()) {
    Enter e(*this, "tag");
    if (!it->is_string()) Fail("a tag name (a string)");
    std::string tag = it->get<std::string>();
    if (std::find(settings_.tags.begin(), settings_.tags.end(), tag) == settings_.tags.end())
      Fail("a tag declared in project.json (\"" + tag + "\" is not one)");
    o->SetTag(tag);
  }
  if (auto it = j.find("layer"); it != j.end()) {
    Enter e(*this, "layer");
    if (!it->is_string()) Fail("a layer name (a string)");
    int layer = settings_.NameToLayer(it->get<std::string>());
    if (layer < 0) Fail("a layer named in project.json (\"" + it->get<std::string>() + "\" is not one)");
    o->SetLayer(layer);
  }
  if (auto it = j.find("active"); it != j.end()) {
    Enter e(*this, "active");
    bool active = true;
    FieldTraits<bool>::Load(active, *it, *this);
    o->SetActive(active);
  }
  if (auto it = j.find("position"); it != j.end()) {
    Enter e(*this, "position");
    Vec3 p;
    FieldTraits<Vec3>::Load(p, *it, *this);
    o->SetLocalPosition(p);
  }
  if (auto it = j.find("rotation"); it != j.end()) {
    Enter e(*this, "rotation");
    Quat q;
    FieldTraits<Quat>::Load(q, *it, *this);
    o->SetLocalRotation(q);
  }
  if (auto it = j.find("scale"); it != j.end()) {
    Enter e(*this, "scale");
    Vec3 s;
    FieldTraits<Vec3>::Load(s, *it, *this);
    o->SetLocalScale(s);
  }
  if (auto it = j.find("rect"); it != j.end()) {
    // Interface placement: the RectTransform's fields, on the object's own RectTransform.
    Enter e(*this, "rect");
    const TypeInfo* rectType = TypeRegistry::Find(kRectType);
    if (!rectType) Fail("no interface placement: the RectTransform type is not registered");
    if (!it->is_object()) Fail("an object of RectTransform fields: " + FieldNames(*rectType));
    Component* rect = o->GetComponent(*rectType);
    if (!rect) {
      rect = &o->AddComponent(*rectType);
      created_.push_back({rect, path_});
    }
    fields_.push_back({rect, &*it, path_});
  }
  if (auto it = j.find("components"); it != j.end()) {
    Enter e(*this, "components");
    AddComponents(*o, *it);
  }
  if (auto it = j.find("children"); it != j.end()) {
    Enter e(*this, "children");
    if (!it->is_array()) Fail("an array of object nodes");
    for (size_t i = 0; i < it->size(); ++i) {
      Enter at(*this, i);
      BuildNode((*it)[i], o, nullptr);
    }
  }
  if (auto it = j.find("additions"); it != j.end()) {
    // Components and children added to an object inside the instance, found by its child path.
    Enter e(*this, "additions");
    if (!it->is_array()) Fail("an array of additions: {\"path\": ..., \"components\": [...], \"children\": [...]}");
    for (size_t i = 0; i < it->size(); ++i) {
      Enter at(*this, i);
      const json& add = (*it)[i];
      if (!add.is_object()) Fail("an addition: {\"path\": \"Child/Path\", \"components\": [...], \"children\": [...]}");
      CheckKeys(add, {"path", "components", "children"});
      Object* target = nullptr;
      {
        Enter p(*this, "path");
        auto path = add.find("path");
        if (path == add.end() || !path->is_string() || path->get<std::string>().empty())
          Fail("a child path inside the instance (a non-empty string; the root takes \"components\" and \"children\")");
        target = o->Find(path->get<std::string>()).Get();
        if (!target) Fail("a child path inside the instance (nothing is at \"" + path->get<std::string>() + "\")");
      }
      if (auto c = add.find("components"); c != add.end()) {
        Enter ec(*this, "components");
        AddComponents(*target, *c);
      }
      if (auto c = add.find("children"); c != add.end()) {
        Enter ec(*this, "children");
        if (!c->is_array()) Fail("an array of object nodes");
        for (size_t k = 0; k < c->size(); ++k) {
          Enter ak(*this, k);
          BuildNode((*c)[k], target, nullptr);
        }
      }
    }
  }
  return *o;
}

void FileBuilder::AddComponents(Object& o, const json& list) {
  if (!list.is_array()) Fail("an array of components: {\"type\": ..., \"fields\": {...}}");
  for (size_t i = 0; i < list.size(); ++i) {
    Enter at(*this, i);
    const json& c = list[i];
    if (!c.is_object()) Fail("a component: {\"type\": \"Name\", \"fields\": {...}}");
    CheckKeys(c, {"type", "enabled", "fields"});
    auto type = c.find("type");
    if (type == c.end()) Fail("a component with a \"type\"");
    const TypeInfo* info = nullptr;
    {
      Enter e(*this, "type");
      if (!type->is_string()) Fail("a registered component type name (a string)");
      info = TypeRegistry::Find(type->get<std::string>());
      if (!info) Fail("a registered component type (\"" + type->get<std::string>() + "\" is not one)");
      if (!info->create) Fail("a component type that can be added (" + info->name + " is abstract)");
    }
    Component& comp = o.AddComponent(*info);
    created_.push_back({&comp, path_});
    if (auto en = c.find("enabled"); en != c.end()) {
      Enter e(*this, "enabled");
      if (!info->isBehaviour) Fail("no \"enabled\" here: " + info->name + " is not a behaviour");
      bool enabled = true;
      FieldTraits<bool>::Load(enabled, *en, *this);
      static_cast<Behaviour&>(comp).SetEnabled(enabled);
    }
    if (auto f = c.find("fields"); f != c.end()) {
      Enter e(*this, "fields");
      fields_.push_back({&comp, &*f, path_});
    }
  }
}

Object& FileBuilder::CopyStructure(const Object& src, Object* parent, PendingInstance& inst) {
  return engine::CopyStructure(scene_, src, parent, inst.remap, [&](const Component& from, Component& copy) {
    inst.comps.emplace_back(&from, &copy);
    created_.push_back({&copy, inst.at});
  });
}

// ---- pass 2: field values, then pass 3 -------------------------------------------

void FileBuilder::ApplyFields(Component& c, const json& fields) {
  if (!fields.is_object()) Fail("an object of field values by field name");
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    Enter e(*this, it.key());
    const FieldInfo* f = c.Type().FindField(it.key());
    if (!f) Fail("a field of " + c.Type().name + ": one of " + FieldNames(c.Type()) + " (\"" + it.key() + "\" is not one)");
    f->ops->load(f->address(c), it.value(), *this);
  }
}

void FileBuilder::ApplyOverrides(PendingInstance& inst) {
  const json& list = *inst.overrides;
  if (!list.is_array()) Fail("an array of overrides: {\"path\": ..., \"component\": ..., \"field\": ..., \"value\": ...}");
  for (size_t i = 0; i < list.size(); ++i) {
    Enter at(*this, i);
    const json& ov = list[i];
    if (!ov.is_object()) Fail("an override: {\"path\": \"Child/Path\", \"component\": \"Type\", \"field\": \"name\", \"value\": ...}");
    CheckKeys(ov, {"path", "component", "field", "value"});
    for (const char* key : {"component", "field", "value"})
      if (!ov.contains(key)) Fail(std::string("an override with a \"") + key + "\"");

    Object* target = inst.root;
    std::string path;
    if (auto p = ov.find("path"); p != ov.end()) {
      Enter e(*this, "path");
      if (!p->is_string()) Fail("a child path inside the instance (a string; \"\" is the instance itself)");
      path = p->get<std::string>();
      if (!path.empty()) target = inst.root->Find(path).Get();
      if (!target) Fail("a child path inside the instance (nothing is at \"" + path + "\")");
    }
    Component* comp = nullptr;
    {
      Enter e(*this, "component");
      const json& t = ov["component"];
      if (!t.is_string()) Fail("a component type name (a string)");
      const TypeInfo* info = TypeRegistry::Find(t.get<std::string>());
      if (!info) Fail("a registered component type (\"" + t.get<std::string>() + "\" is not one)");
      comp = target->GetComponent(*info);
      if (!comp) Fail("a component of type " + info->name + " on \"" + (path.empty() ? target->Name() : path) + "\"");
    }
    const FieldInfo* f = nullptr;
    {
      Enter e(*this, "field");
      const json& n = ov["field"];
      if (!n.is_string()) Fail("a field name (a string)");
      f = comp->Type().FindField(n.get<std::string>());
      if (!f)
        Fail("a field of " + comp->Type().name + ": one of " + FieldNames(comp->Type()) + " (\"" + n.get<std::string>() +
             "\" is not one)");
    }
    Enter e(*this, "value");
    f->ops->load(f->address(*comp), ov["value"], *this);
  }
}

void FileBuilder::Finish() {
  // Instances first take their template's values; references into the
  // template's own tree land on the copy.
  for (auto& inst : instances_)
    for (auto& [src, dst] : inst->comps)
      for (const auto& f : src->Type().fields)
        f.ops->copy(f.address(*dst), f.address(const_cast<Component&>(*src)), inst->remap);
  for (auto& pf : fields_) {
    path_ = pf.at;
    ApplyFields(*pf.component, *pf.fields);
  }
  for (auto& inst : instances_) {
    if (!inst->overrides) continue;
    path_ = inst->at;
    Enter e(*this, "overrides");
    ApplyOverrides(*inst);
  }
  for (auto& c : created_) {
    try {
      c.component->OnFieldsApplied();
    } catch (const LoadError&) {
      throw;
    } catch (const std::exception& ex) {
      path_ = c.at;
      Fail("values that " + c.component->Type().name + " accepts (" + ex.what() + ")");
    }
  }
  path_.clear();
}

}  // namespace

void LoadSceneText(Scene& scene, const std::string& text, const std::string& file, AssetCache& assets) {
  json doc = ParseContentJson(text, file);
  FileBuilder(scene, file, assets).BuildScene(doc);
}

void LoadSceneFile(Scene& scene, const std::string& path, AssetCache& assets) {
  FileBuilder(scene, path, assets).BuildScene(assets.SceneDocument(path));
}

Object& BuildTemplate(Scene& scene, const json& doc, const std::string& file, const std::string& defaultName,
                      AssetCache& assets) {
  return FileBuilder(scene, file, assets).BuildTemplateRoot(doc, defaultName);
}

}  // namespace engine
