/*
 * Turns a parsed scene or template document into objects and components of a Scene. BuildNode
 * walks the nodes recursively, makes the objects, and queues field values, template copies and new
 * components instead of filling them in. Finish then works through those queues: template values,
 * the file's fields, overrides, and last the OnFieldsApplied calls. Waiting lets a reference name
 * an object that comes later in the file, and the order decides which value wins. The queues point
 * into the JSON document and the loaded templates, so both must outlive the build.
 */
#include "engine/content/SceneLoader.h"

#include "engine/scene/Clone.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/behaviour/Behaviour.h"
#include "engine/content/AssetCache.h"
#include "engine/content/FileContext.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

using nlohmann::json;
using namespace std::string_view_literals;

// Deeper trees than this are refused rather than risking the stack.
constexpr int kMaxDepth = 100;

// The registered type of an interface element's placement ("rect" in a file),
// found by name: the interface registers it (engine/ui/RectTransform.h).
constexpr const char* kRectType = "RectTransform";

// Joins the field names with ", " for error messages; the empty string so far marks the first
// name, which gets no separator.
std::string FieldNames(const TypeInfo& t) {
  std::string s;
  for (const auto& f : t.fields) s += (s.empty() ? "" : ", ") + f.name;
  return s.empty() ? "(it has no fields)" : s;
}

// Builds one document. It is its own FileContext, so path_ follows the place being read and field
// loaders receive the builder itself to report errors and look up objects. Use a new builder for
// each document: the queues are not emptied after Finish, and a second build would apply the first
// one's values again.
class FileBuilder : public FileContext {
 public:
  FileBuilder(Scene& scene, std::string file, AssetCache& assets)
      : FileContext(std::move(file), &assets), scene_(scene), settings_(assets.Settings()) {}

  void BuildScene(const json& doc) {
    if (!doc.is_object()) Fail("a scene: an object {\"objects\": [...]}");
    CheckKeys(doc, {"objects", "preload"});
    if (auto it = doc.find("preload"); it != doc.end()) {
      // Folders whose assets the scene's load prepares (engine/content/ScenePrep.h).
      Enter e(*this, "preload");
      if (!it->is_array()) Fail("an array of the content paths of folders, e.g. [\"HairBoy\"]");
      for (size_t i = 0; i < it->size(); ++i) {
        Enter at(*this, i);
        const json& f = (*it)[i];
        if (!f.is_string()) Fail("the content path of a folder, e.g. \"HairBoy\"");
        try {
          // Nothing is built from the folder here. An Error from the cache is raised again through
          // Fail, so that it carries the place of this entry.
          assets_->RequireFolder(f.get_ref<const std::string&>());
        } catch (const Error& problem) {
          Fail(std::string("a folder of assets (") + problem.what() + ")");
        }
      }
    }
    if (auto it = doc.find("objects"); it != doc.end()) {
      Enter e(*this, "objects");
      if (!it->is_array()) Fail("an array of object nodes");
      for (size_t i = 0; i < it->size(); ++i) {
        Enter at(*this, i);
        BuildNode((*it)[i], nullptr, nullptr);
      }
    }
    // Runs even without "objects": the queues are then empty and the scene gains nothing.
    Finish();
  }

  // The default name goes to the root alone, so nodes below it still need a name or a template.
  // Finish runs before the return, so the caller receives a root whose values are already in
  // place.
  Object& BuildTemplateRoot(const json& doc, const std::string& defaultName) {
    Object& root = BuildNode(doc, nullptr, &defaultName);
    Finish();
    return root;
  }

 protected:
  // Searches the whole scene, not just the current node's tree. Component fields are loaded in
  // Finish, when the objects of the file exist, so the order of nodes does not matter to a
  // reference.
  Object* FindInFile(const std::string& path) override { return scene_.Find(path).Get(); }
  bool HasObjects() const override { return true; }

 private:
  // A place in the file (the JSON pointer's keys), kept for errors raised later.
  using Place = std::vector<std::string>;
  // A component's values, waiting for Finish; the JSON is pointed to, not copied.
  struct PendingFields {
    Component* component;
    const json* fields;
    const Place* at;  // the component's place, shared with its entry in created_
    bool inFields;    // the values are under the key "fields" there
  };
  // A template copy waiting for its values. `comps` pairs each template component with its copy,
  // and `remap` is filled while the structure is copied, then used to redirect references when the
  // values are. `overrides` stays null when the node has none.
  struct PendingInstance {
    Object* root = nullptr;
    Remap remap;
    std::vector<std::pair<const Component*, Component*>> comps;
    const json* overrides = nullptr;
    const Place* at = nullptr;
  };
  // Entries are in creation order, which is the order in which Finish calls OnFieldsApplied.
  struct Created {
    Component* component;
    const Place* at;  // an instance's components share its place
  };
  // Return the current place, kept for the whole build.
  const Place* Here() { return &places_.emplace_back(path_); }

  // `defaultName` is null except for a template's root. The depth, the current path and the queues
  // are shared by all levels of the recursion.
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
  std::deque<PendingInstance> instances_;  // in a deque: each stays where it is while later ones come
  std::vector<Created> created_;
  // A deque because the queues above hold pointers to its elements, and adding at the end of a
  // deque does not move those already there.
  std::deque<Place> places_;
};

// ---- pass 1: objects and components -------------------------------------------

Object& FileBuilder::BuildNode(const json& j, Object* parent, const std::string* defaultName) {
  if (!j.is_object()) Fail("an object node: {\"name\": ..., \"components\": [...], \"children\": [...]}");
  // The top node enters with depth_ 0 and the hundredth nested level with 99; the next one finds
  // 100 and is refused.
  if (depth_ >= kMaxDepth) Fail("at most " + std::to_string(kMaxDepth) + " levels of nested children");
  ++depth_;
  // Lowers the depth again on every way out, including an exception from Fail.
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{depth_};
  // The node's keys, found in one pass over it (an unknown one fails where CheckKeys would).
  const json *name = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr, *position = nullptr,
             *rotation = nullptr, *scale = nullptr, *rect = nullptr, *components = nullptr, *children = nullptr,
             *tmpl = nullptr, *overrides = nullptr, *additions = nullptr;
  // Only pointers are gathered here, so the steps below run in a fixed order whatever the order of
  // the keys. The template has to be copied before this node's own values are set on the copy.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string_view k = it.key();
    const json* v = &it.value();
    if (k == "name"sv) name = v;
    else if (k == "position"sv) position = v;
    else if (k == "rotation"sv) rotation = v;
    else if (k == "scale"sv) scale = v;
    else if (k == "template"sv) tmpl = v;
    else if (k == "components"sv) components = v;
    else if (k == "children"sv) children = v;
    else if (k == "tag"sv) tag = v;
    else if (k == "layer"sv) layer = v;
    else if (k == "active"sv) active = v;
    else if (k == "rect"sv) rect = v;
    else if (k == "overrides"sv) overrides = v;
    else if (k == "additions"sv) additions = v;
    else
      FailUnknownKey(it.key(), {"name", "tag", "layer", "active", "position", "rotation", "scale", "rect", "components",
                                "children", "template", "overrides", "additions"});
  }

  Object* o = nullptr;
  if (tmpl) {
    PendingInstance& inst = instances_.emplace_back();
    // Taken before "template" is entered, so that later errors about the instance point at the
    // node itself.
    inst.at = Here();
    inst.comps.reserve(4);  // most templates have a few components
    Enter e(*this, "template");
    if (!tmpl->is_string()) Fail("the content path of an object template, e.g. \"Templates/Chair\"");
    // Finish reads values out of this template's components, so the template must stay alive until
    // then.
    const Object& t = LoadTemplateRef(tmpl->get_ref<const std::string&>());
    o = &CopyStructure(t, parent, inst);
    inst.root = o;
    inst.overrides = overrides;
  } else {
    // Both keys act on what a template brought in, so a plain node that has either is an error and
    // not silently ignored.
    for (const auto& [key, value] : {std::pair{"overrides", overrides}, std::pair{"additions", additions}})
      if (value) {
        Enter e(*this, key);
        Fail(std::string(key) + " only on a template instance (a node with \"template\")");
      }
    if (!name && !defaultName) Fail("an object node with a \"name\"");
    // A plain child starts with an empty name and a template root with the default; a "name" in
    // the file replaces it just below.
    o = &scene_.CreateObject(defaultName ? *defaultName : std::string(), parent);
  }

  if (name) {
    Enter e(*this, "name");
    if (!name->is_string()) Fail("a string");
    o->SetName(name->get_ref<const std::string&>());
  }
  if (tag) {
    Enter e(*this, "tag");
    if (!tag->is_string()) Fail("a tag name (a string)");
    const std::string& t = tag->get_ref<const std::string&>();
    // Tags must be declared beforehand, so a misspelt one fails here instead of becoming a new
    // tag.
    if (std::find(settings_.tags.begin(), settings_.tags.end(), t) == settings_.tags.end())
      Fail("a tag declared in project.json (\"" + t + "\" is not one)");
    o->SetTag(t);
  }
  if (layer) {
    Enter e(*this, "layer");
    if (!layer->is_string()) Fail("a layer name (a string)");
    int l = settings_.NameToLayer(layer->get<std::string>());
    if (l < 0) Fail("a layer named in project.json (\"" + layer->get<std::string>() + "\" is not one)");
    o->SetLayer(l);
  }
  if (active) {
    Enter e(*this, "active");
    bool on = true;
    FieldTraits<bool>::Load(on, *active, *this);
    o->SetActive(on);
  }
  if (position) {
    Enter e(*this, "position");
    Vec3 p;
    FieldTraits<Vec3>::Load(p, *position, *this);
    o->SetLocalPosition(p);
  }
  if (rotation) {
    Enter e(*this, "rotation");
    Quat q;
    FieldTraits<Quat>::Load(q, *rotation, *this);
    o->SetLocalRotation(q);
  }
  if (scale) {
    Enter e(*this, "scale");
    Vec3 v;
    FieldTraits<Vec3>::Load(v, *scale, *this);
    o->SetLocalScale(v);
  }
  if (rect) {
    // Interface placement: the RectTransform's fields, on the object's own RectTransform.
    Enter e(*this, "rect");
    const TypeInfo* rectType = TypeRegistry::Find(kRectType);
    if (!rectType) Fail("no interface placement: the RectTransform type is not registered");
    if (!rect->is_object()) Fail("an object of RectTransform fields: " + FieldNames(*rectType));
    // An instance may already have this component from its template. It is then reused, and it is
    // in created_ already, so adding it again would call OnFieldsApplied twice.
    Component* c = o->GetComponent(*rectType);
    const Place* at = Here();
    if (!c) {
      c = &o->AddComponent(*rectType);
      created_.push_back({c, at});
    }
    // False because the values sit directly under "rect" and the place was taken inside that key:
    // /objects/0/rect. A listed component's place is like /objects/0/components/1, and Finish adds
    // "fields" to it.
    fields_.push_back({c, rect, at, false});
  }
  if (components) {
    Enter e(*this, "components");
    AddComponents(*o, *components);
  }
  // Children of an instance node are added beside those copied from the template.
  if (children) {
    Enter e(*this, "children");
    if (!children->is_array()) Fail("an array of object nodes");
    for (size_t i = 0; i < children->size(); ++i) {
      Enter at(*this, i);
      BuildNode((*children)[i], o, nullptr);
    }
  }
  if (additions) {
    // Components and children added to an object inside the instance, found by its child path.
    const json* it = additions;
    Enter e(*this, "additions");
    if (!it->is_array()) Fail("an array of additions: {\"path\": ..., \"components\": [...], \"children\": [...]}");
    // Additions come after "children", so a path can also reach objects made there or by an
    // earlier addition.
    for (size_t i = 0; i < it->size(); ++i) {
      Enter at(*this, i);
      const json& add = (*it)[i];
      if (!add.is_object()) Fail("an addition: {\"path\": \"Child/Path\", \"components\": [...], \"children\": [...]}");
      CheckKeys(add, {"path", "components", "children"});
      Object* target = nullptr;
      {
        Enter p(*this, "path");
        auto path = add.find("path");
        // A missing path, a non-string and "" are refused alike. The checks run in this order
        // because get<std::string>() throws on other types.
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

// Makes each component at once but only queues its fields, since they may refer to objects not
// made yet. "enabled" holds no reference and is set right away.
void FileBuilder::AddComponents(Object& o, const json& list) {
  if (!list.is_array()) Fail("an array of components: {\"type\": ..., \"fields\": {...}}");
  for (size_t i = 0; i < list.size(); ++i) {
    Enter at(*this, i);
    const json& c = list[i];
    if (!c.is_object()) Fail("a component: {\"type\": \"Name\", \"fields\": {...}}");
    const json *type = nullptr, *enabled = nullptr, *fields = nullptr;
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string_view k = it.key();
      if (k == "type"sv) type = &it.value();
      else if (k == "fields"sv) fields = &it.value();
      else if (k == "enabled"sv) enabled = &it.value();
      else FailUnknownKey(it.key(), {"type", "enabled", "fields"});
    }
    if (!type) Fail("a component with a \"type\"");
    const TypeInfo* info = nullptr;
    {
      Enter e(*this, "type");
      if (!type->is_string()) Fail("a registered component type name (a string)");
      const std::string& name = type->get_ref<const std::string&>();
      info = TypeRegistry::Find(name);
      if (!info) Fail("a registered component type (\"" + name + "\" is not one)");
      // A type without a create function can be looked up but not instantiated, so this must come
      // before AddComponent.
      if (!info->create) Fail("a component type that can be added (" + info->name + " is abstract)");
    }
    Component& comp = o.AddComponent(*info);
    const Place* place = Here();
    created_.push_back({&comp, place});
    if (enabled) {
      Enter e(*this, "enabled");
      // Guards the static_cast below, which does no check of its own.
      if (!info->isBehaviour) Fail("no \"enabled\" here: " + info->name + " is not a behaviour");
      bool on = true;
      FieldTraits<bool>::Load(on, *enabled, *this);
      static_cast<Behaviour&>(comp).SetEnabled(on);
    }
    if (fields) fields_.push_back({&comp, fields, place, true});
  }
}

Object& FileBuilder::CopyStructure(const Object& src, Object* parent, PendingInstance& inst) {
  // The engine:: prefix is needed: inside the class the plain name finds this member, not the
  // function that copies the tree. The callback pairs each source component with its copy for
  // Finish and queues the copy for OnFieldsApplied.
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
    // Fields the file leaves out are not touched, so they keep the value they had, be it a default
    // or one copied from a template.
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

    // A missing or empty path means the root of the instance.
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
      // Sought in the type of the component found, not in `info`; the error lists that type's
      // fields.
      f = comp->Type().FindField(n.get<std::string>());
      if (!f)
        Fail("a field of " + comp->Type().name + ": one of " + FieldNames(comp->Type()) + " (\"" + n.get<std::string>() +
             "\" is not one)");
    }
    // Stays in scope during the load, so a bad value is reported at .../overrides/0/value.
    Enter e(*this, "value");
    f->ops->load(f->address(*comp), ov["value"], *this);
  }
}

// Later steps win over earlier ones. If a template's field holds 2 and an override says 5, the
// copy writes 2 and the override then writes 5; in the other order the 5 would be lost.
void FileBuilder::Finish() {
  // Instances first take their template's values; references into the
  // template's own tree land on the copy.
  for (auto& inst : instances_)
    for (auto& [src, dst] : inst.comps)
      for (const auto& f : src->Type().fields)
        f.ops->copy(f.address(*dst), f.address(const_cast<Component&>(*src)), inst.remap);
  for (auto& pf : fields_) {
    // path_ can be assigned outright because no Enter is open when Finish starts; one still open
    // would later remove a key from the wrong path.
    path_ = *pf.at;
    if (pf.inFields) path_.emplace_back("fields");
    ApplyFields(*pf.component, *pf.fields);
  }
  // Overrides follow the queued fields, so they also win over "rect" and over fields of components
  // that the node added.
  for (auto& inst : instances_) {
    if (!inst.overrides) continue;
    path_ = *inst.at;
    Enter e(*this, "overrides");
    ApplyOverrides(inst);
  }
  // A separate loop after all values are set, so a component can rely on the fields of others
  // being loaded.
  for (auto& c : created_) {
    try {
      c.component->OnFieldsApplied();
    } catch (const LoadError&) {
      // Passed on unchanged, because the wrapping below would replace the place it already names.
      throw;
    } catch (const std::exception& ex) {
      // For a component copied from a template this is the place of the instance node, as the copy
      // has none of its own in the file.
      path_ = *c.at;
      Fail("values that " + c.component->Type().name + " accepts (" + ex.what() + ")");
    }
  }
  path_.clear();
}

}  // namespace

// The parsed document is a local that outlives the builder, whose queues point into it.
void LoadSceneText(Scene& scene, const std::string& text, const std::string& file, AssetCache& assets) {
  json doc = ParseContentJson(text, file);
  AssetCache::SceneBuild building(assets);
  FileBuilder(scene, file, assets).BuildScene(doc);
}

void LoadSceneFile(Scene& scene, const std::string& path, AssetCache& assets) {
  AssetCache::SceneBuild building(assets);
  // The builder is a temporary that lives until the end of this statement, after Finish has run;
  // `building` is destroyed after it.
  FileBuilder(scene, path, assets).BuildScene(assets.SceneDocument(path));
}

// The returned root belongs to `scene`, so the reference is good only while the scene keeps that
// object.
Object& BuildTemplate(Scene& scene, const json& doc, const std::string& file, const std::string& defaultName,
                      AssetCache& assets) {
  return FileBuilder(scene, file, assets).BuildTemplateRoot(doc, defaultName);
}

}  // namespace engine
