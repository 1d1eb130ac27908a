/*
 * Builds the objects of a scene or template file into a scene, in passes that share the state of
 * one FileBuilder. BuildNode walks the node tree, making objects and components and setting names,
 * tags, layers and transforms at once, while component field values are queued with their place in
 * the file. Finish then copies template values, applies the queued fields, applies the overrides
 * and calls OnFieldsApplied. The queues hold JSON values rather than copies of their content, so
 * the document has to stay alive until Finish returns. A problem on the way ends the build through
 * Fail, which reports the current path.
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

using namespace std::string_view_literals;

// Deeper trees than this are refused rather than risking the stack.
constexpr int kMaxDepth = 100;

// The registered type of an interface element's placement ("rect" in a file),
// found by name: the interface registers it (engine/ui/RectTransform.h).
constexpr const char* kRectType = "RectTransform";

// Used for error texts: fields a and b give "a, b".
std::string FieldNames(const TypeInfo& t) {
  std::string s;
  for (const auto& f : t.fields) s += (s.empty() ? "" : ", ") + f.name;
  return s.empty() ? "(it has no fields)" : s;
}

// Serves one file and is then dropped: the queues are not emptied after Finish, so a second build
// on the same builder would apply the first one's entries again. It holds the scene and the
// project settings by reference, so both must outlive it.
class FileBuilder : public FileContext {
 public:
  FileBuilder(Scene& scene, std::string file, AssetCache& assets)
      : FileContext(std::move(file), &assets), scene_(scene), settings_(assets.Settings()) {}

  void BuildScene(JsonValue doc) {
    if (!doc.IsObject()) Fail("a scene: an object {\"objects\": [...]}");
    CheckKeys(doc, {"objects", "preload"});
    if (JsonValue it = doc.Find("preload")) {
      // Folders whose assets the scene's load prepares (engine/content/ScenePrep.h).
      Enter e(*this, "preload");
      if (!it.IsArray()) Fail("an array of the content paths of folders, e.g. [\"HairBoy\"]");
      size_t i = 0;
      for (JsonValue f : it.Items()) {
        Enter at(*this, i++);
        if (!f.IsString()) Fail("the content path of a folder, e.g. \"HairBoy\"");
        try {
          // The folder is only checked at this point. The error raised for a bad one does not know
          // the scene file, so it is turned into a Fail at this array element.
          assets_->RequireFolder(f.GetString());
        } catch (const Error& problem) {
          Fail(std::string("a folder of assets (") + problem.what() + ")");
        }
      }
    }
    if (JsonValue it = doc.Find("objects")) {
      Enter e(*this, "objects");
      if (!it.IsArray()) Fail("an array of object nodes");
      size_t i = 0;
      for (JsonValue node : it.Items()) {
        Enter at(*this, i++);
        BuildNode(node, nullptr, nullptr);
      }
    }
    // Must come after the last node: field values may refer to objects that stand later in the
    // file.
    Finish();
  }

  // The default name reaches the root alone. Nodes below it are built with a null defaultName, so
  // each needs a "name" or a "template" of its own.
  Object& BuildTemplateRoot(JsonValue doc, const std::string& defaultName) {
    Object& root = BuildNode(doc, nullptr, &defaultName);
    Finish();
    return root;
  }

 protected:
  // Lets field loading resolve a path to an object of this build. Fields are loaded in Finish,
  // when all the file's objects are in the scene, so forward references work.
  Object* FindInFile(const std::string& path) override { return scene_.Find(path).Get(); }
  bool HasObjects() const override { return true; }

 private:
  // A place in the file (the JSON pointer's keys), kept for errors raised later.
  using Place = std::vector<std::string>;
  struct PendingFields {
    Component* component;
    JsonValue fields;
    const Place* at;  // the component's place, shared with its entry in created_
    bool inFields;    // the values are under the key "fields" there
  };
  // One template instance awaiting its values. CopyStructure fills comps with pairs of template
  // component and copy, and remap with what Finish needs to turn references into the template's
  // tree into references into the copy.
  struct PendingInstance {
    Object* root = nullptr;
    Remap remap;
    std::vector<std::pair<const Component*, Component*>> comps;
    JsonValue overrides;
    const Place* at = nullptr;
  };
  struct Created {
    Component* component;
    const Place* at;  // an instance's components share its place
  };
  // Return the current place, kept for the whole build.
  const Place* Here() { return &places_.emplace_back(path_); }

  // Makes the object for one node, with everything below it, under parent (null for a top-level
  // node). The order matters: the object comes first, then its own properties, components and
  // children, and additions last, so that an addition's path can also reach children this node has
  // just added.
  Object& BuildNode(JsonValue j, Object* parent, const std::string* defaultName);
  Object& CopyStructure(const Object& src, Object* parent, PendingInstance& inst);
  void AddComponents(Object& o, JsonValue list);
  void ApplyFields(Component& c, JsonValue fields);
  void ApplyOverrides(PendingInstance& inst);
  void Finish();

  Scene& scene_;
  const ProjectSettings& settings_;
  int depth_ = 0;
  std::vector<PendingFields> fields_;
  std::deque<PendingInstance> instances_;  // in a deque: each stays where it is while later ones come
  // In order of creation, which is the order OnFieldsApplied is called in. A component must be
  // entered once only, or it would be called twice.
  std::vector<Created> created_;
  // A deque, because Here() hands out pointers to its elements and growth at the end of a deque
  // does not move them; in a vector those pointers would dangle.
  std::deque<Place> places_;
  std::vector<JsonValue::Member> sorted_;  // ApplyFields' members in key order
};

// ---- pass 1: objects and components -------------------------------------------

Object& FileBuilder::BuildNode(JsonValue j, Object* parent, const std::string* defaultName) {
  if (!j.IsObject()) Fail("an object node: {\"name\": ..., \"components\": [...], \"children\": [...]}");
  // depth_ is 0 at a top-level node, so 100 levels pass and the 101st fails. Children brought in
  // by "additions" count as well, as they are built while this node is still open.
  if (depth_ >= kMaxDepth) Fail("at most " + std::to_string(kMaxDepth) + " levels of nested children");
  ++depth_;
  // Lowers the depth on every way out of the function, a throw included.
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{depth_};
  // The node's keys, found in one pass over it (the last of a repeated key
  // counts; of unknown ones, the first in key order fails, as CheckKeys says).
  JsonValue name, tag, layer, active, position, rotation, scale, rect, components, children, tmpl, overrides, additions;
  std::string_view unknown;
  bool anyUnknown = false;
  for (JsonValue::Member m : j.Members()) {
    const std::string_view k = m.key;
    const JsonValue v = m.value;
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
    else if (!anyUnknown || k < unknown) {
      // Keeps the smallest unknown key, so the error is the same whatever order the keys are
      // written in: with "zoom" before "colour", "colour" is reported.
      unknown = k;
      anyUnknown = true;
    }
  }
  if (anyUnknown)
    FailUnknownKey(unknown, {"name", "tag", "layer", "active", "position", "rotation", "scale", "rect", "components",
                             "children", "template", "overrides", "additions"});

  Object* o = nullptr;
  if (tmpl) {
    PendingInstance& inst = instances_.emplace_back();
    // Taken before "template" is entered, so the place is the node itself. Errors from copied
    // components point there, and Finish adds "overrides" to it.
    inst.at = Here();
    inst.comps.reserve(4);  // most templates have a few components
    Enter e(*this, "template");
    if (!tmpl.IsString()) Fail("the content path of an object template, e.g. \"Templates/Chair\"");
    const Object& t = LoadTemplateRef(tmpl.GetString());
    o = &CopyStructure(t, parent, inst);
    inst.root = o;
    inst.overrides = overrides;
  } else {
    // Without a template there is no instance for these keys to act on, so they fail rather than
    // being dropped silently.
    for (const auto& [key, value] : {std::pair{"overrides", overrides}, std::pair{"additions", additions}})
      if (value) {
        Enter e(*this, key);
        Fail(std::string(key) + " only on a template instance (a node with \"template\")");
      }
    if (!name && !defaultName) Fail("an object node with a \"name\"");
    // The default name is set first and a "name" in the node replaces it below.
    o = &scene_.CreateObject(defaultName ? *defaultName : std::string(), parent);
  }

  if (name) {
    Enter e(*this, "name");
    if (!name.IsString()) Fail("a string");
    o->SetName(name.GetString());
  }
  if (tag) {
    Enter e(*this, "tag");
    if (!tag.IsString()) Fail("a tag name (a string)");
    const std::string t = tag.GetString();
    if (std::find(settings_.tags.begin(), settings_.tags.end(), t) == settings_.tags.end())
      Fail("a tag declared in project.json (\"" + t + "\" is not one)");
    o->SetTag(t);
  }
  if (layer) {
    Enter e(*this, "layer");
    if (!layer.IsString()) Fail("a layer name (a string)");
    int l = settings_.NameToLayer(layer.GetString());
    if (l < 0) Fail("a layer named in project.json (\"" + layer.GetString() + "\" is not one)");
    o->SetLayer(l);
  }
  if (active) {
    Enter e(*this, "active");
    bool on = true;
    FieldTraits<bool>::Load(on, active, *this);
    o->SetActive(on);
  }
  if (position) {
    Enter e(*this, "position");
    Vec3 p;
    FieldTraits<Vec3>::Load(p, position, *this);
    o->SetLocalPosition(p);
  }
  if (rotation) {
    Enter e(*this, "rotation");
    Quat q;
    FieldTraits<Quat>::Load(q, rotation, *this);
    o->SetLocalRotation(q);
  }
  if (scale) {
    Enter e(*this, "scale");
    Vec3 v;
    FieldTraits<Vec3>::Load(v, scale, *this);
    o->SetLocalScale(v);
  }
  if (rect) {
    // Interface placement: the RectTransform's fields, on the object's own RectTransform.
    Enter e(*this, "rect");
    const TypeInfo* rectType = TypeRegistry::Find(kRectType);
    if (!rectType) Fail("no interface placement: the RectTransform type is not registered");
    if (!rect.IsObject()) Fail("an object of RectTransform fields: " + FieldNames(*rectType));
    Component* c = o->GetComponent(*rectType);
    const Place* at = Here();
    // A RectTransform that came with the template copy is already in created_, so only one made
    // here is entered.
    if (!c) {
      c = &o->AddComponent(*rectType);
      created_.push_back({c, at});
    }
    // The last value is false because the place was taken inside "rect" and the values lie
    // directly there, with no "fields" key in between.
    fields_.push_back({c, rect, at, false});
  }
  if (components) {
    Enter e(*this, "components");
    AddComponents(*o, components);
  }
  if (children) {
    Enter e(*this, "children");
    if (!children.IsArray()) Fail("an array of object nodes");
    size_t i = 0;
    for (JsonValue child : children.Items()) {
      Enter at(*this, i++);
      BuildNode(child, o, nullptr);
    }
  }
  if (additions) {
    // Components and children added to an object inside the instance, found by its child path.
    Enter e(*this, "additions");
    if (!additions.IsArray()) Fail("an array of additions: {\"path\": ..., \"components\": [...], \"children\": [...]}");
    size_t i = 0;
    for (JsonValue add : additions.Items()) {
      Enter at(*this, i++);
      if (!add.IsObject()) Fail("an addition: {\"path\": \"Child/Path\", \"components\": [...], \"children\": [...]}");
      CheckKeys(add, {"path", "components", "children"});
      Object* target = nullptr;
      {
        Enter p(*this, "path");
        JsonValue path = add.Find("path");
        if (!path || !path.IsString() || path.GetStringView().empty())
          Fail("a child path inside the instance (a non-empty string; the root takes \"components\" and \"children\")");
        // Found during the first pass, so objects and components added here exist before overrides
        // and path references are resolved in Finish.
        target = o->Find(path.GetString()).Get();
        if (!target) Fail("a child path inside the instance (nothing is at \"" + path.GetString() + "\")");
      }
      if (JsonValue c = add.Find("components")) {
        Enter ec(*this, "components");
        AddComponents(*target, c);
      }
      if (JsonValue c = add.Find("children")) {
        Enter ec(*this, "children");
        if (!c.IsArray()) Fail("an array of object nodes");
        size_t k = 0;
        for (JsonValue child : c.Items()) {
          Enter ak(*this, k++);
          BuildNode(child, target, nullptr);
        }
      }
    }
  }
  return *o;
}

// Adds the listed components to an object without loading their fields, which are only queued. The
// type is resolved and the component made before "enabled" is looked at, as that key depends on
// the type.
void FileBuilder::AddComponents(Object& o, JsonValue list) {
  if (!list.IsArray()) Fail("an array of components: {\"type\": ..., \"fields\": {...}}");
  size_t i = 0;
  for (JsonValue c : list.Items()) {
    Enter at(*this, i++);
    if (!c.IsObject()) Fail("a component: {\"type\": \"Name\", \"fields\": {...}}");
    JsonValue type, enabled, fields;
    std::string_view unknown;
    bool anyUnknown = false;
    for (JsonValue::Member m : c.Members()) {
      const std::string_view k = m.key;
      if (k == "type"sv) type = m.value;
      else if (k == "fields"sv) fields = m.value;
      else if (k == "enabled"sv) enabled = m.value;
      else if (!anyUnknown || k < unknown) {
        unknown = k;
        anyUnknown = true;
      }
    }
    if (anyUnknown) FailUnknownKey(unknown, {"type", "enabled", "fields"});
    if (!type) Fail("a component with a \"type\"");
    const TypeInfo* info = nullptr;
    {
      Enter e(*this, "type");
      if (!type.IsString()) Fail("a registered component type name (a string)");
      const std::string name = type.GetString();
      info = TypeRegistry::Find(name);
      if (!info) Fail("a registered component type (\"" + name + "\" is not one)");
      // A type with no create function is known by name but cannot be made, so it gets its own
      // message.
      if (!info->create) Fail("a component type that can be added (" + info->name + " is abstract)");
    }
    Component& comp = o.AddComponent(*info);
    const Place* place = Here();
    created_.push_back({&comp, place});
    if (enabled) {
      Enter e(*this, "enabled");
      // The cast to Behaviour below is valid only because of this check.
      if (!info->isBehaviour) Fail("no \"enabled\" here: " + info->name + " is not a behaviour");
      bool on = true;
      FieldTraits<bool>::Load(on, enabled, *this);
      static_cast<Behaviour&>(comp).SetEnabled(on);
    }
    if (fields) fields_.push_back({&comp, fields, place, true});
  }
}

// Copies the template's tree without its field values. The callback sees each component pair as it
// is copied and records it twice: in comps for the value copy, and in created_ so that the copy
// gets its OnFieldsApplied call.
Object& FileBuilder::CopyStructure(const Object& src, Object* parent, PendingInstance& inst) {
  return engine::CopyStructure(scene_, src, parent, inst.remap, [&](const Component& from, Component& copy) {
    inst.comps.emplace_back(&from, &copy);
    created_.push_back({&copy, inst.at});
  });
}

// ---- pass 2: field values, then pass 3 -------------------------------------------

void FileBuilder::ApplyFields(Component& c, JsonValue fields) {
  if (!fields.IsObject()) Fail("an object of field values by field name");
  // In key order: a file means the same whatever order its keys are written in.
  fields.SortedMembers(sorted_);
  const std::vector<JsonValue::Member> members = std::move(sorted_);
  for (const JsonValue::Member& m : members) {
    const std::string key(m.key);
    Enter e(*this, key);
    const FieldInfo* f = c.Type().FindField(key);
    if (!f) Fail("a field of " + c.Type().name + ": one of " + FieldNames(c.Type()) + " (\"" + key + "\" is not one)");
    // Loads straight into the component's memory. Fields the file does not name keep what they
    // had, either the type's default or the value copied from the template.
    f->ops->load(f->address(c), m.value, *this);
  }
  sorted_ = std::move(members);
}

// Loads single fields into an instance by child path, component type and field name. Entries run
// in array order, so of two for the same field the later is loaded last.
void FileBuilder::ApplyOverrides(PendingInstance& inst) {
  const JsonValue list = inst.overrides;
  if (!list.IsArray()) Fail("an array of overrides: {\"path\": ..., \"component\": ..., \"field\": ..., \"value\": ...}");
  size_t i = 0;
  for (JsonValue ov : list.Items()) {
    Enter at(*this, i++);
    if (!ov.IsObject()) Fail("an override: {\"path\": \"Child/Path\", \"component\": \"Type\", \"field\": \"name\", \"value\": ...}");
    CheckKeys(ov, {"path", "component", "field", "value"});
    for (const char* key : {"component", "field", "value"})
      if (!ov.Contains(key)) Fail(std::string("an override with a \"") + key + "\"");

    // With no path, or an empty one, the override is for the instance's root.
    Object* target = inst.root;
    std::string path;
    if (JsonValue p = ov.Find("path")) {
      Enter e(*this, "path");
      if (!p.IsString()) Fail("a child path inside the instance (a string; \"\" is the instance itself)");
      path = p.GetString();
      if (!path.empty()) target = inst.root->Find(path).Get();
      if (!target) Fail("a child path inside the instance (nothing is at \"" + path + "\")");
    }
    Component* comp = nullptr;
    {
      Enter e(*this, "component");
      const JsonValue t = ov.Find("component");
      if (!t.IsString()) Fail("a component type name (a string)");
      const TypeInfo* info = TypeRegistry::Find(t.GetString());
      if (!info) Fail("a registered component type (\"" + t.GetString() + "\" is not one)");
      comp = target->GetComponent(*info);
      if (!comp) Fail("a component of type " + info->name + " on \"" + (path.empty() ? target->Name() : path) + "\"");
    }
    const FieldInfo* f = nullptr;
    {
      Enter e(*this, "field");
      const JsonValue n = ov.Find("field");
      if (!n.IsString()) Fail("a field name (a string)");
      f = comp->Type().FindField(n.GetString());
      if (!f)
        Fail("a field of " + comp->Type().name + ": one of " + FieldNames(comp->Type()) + " (\"" + n.GetString() +
             "\" is not one)");
    }
    // Stays open to the end of the loop body, so an error in loading points at "value" and not at
    // the whole override.
    Enter e(*this, "value");
    f->ops->load(f->address(*comp), ov.Find("value"), *this);
  }
}

// Each step may overwrite the one before, which fixes their order. If a template's RectTransform
// field is 2, the instance's "rect" says 3 and an override says 5, the copy holds 2, then 3, then
// 5. Copying the template values any later would wipe out what the file sets.
void FileBuilder::Finish() {
  // Instances first take their template's values; references into the
  // template's own tree land on the copy.
  for (auto& inst : instances_)
    for (auto& [src, dst] : inst.comps)
      for (const auto& f : src->Type().fields)
        f.ops->copy(f.address(*dst), f.address(const_cast<Component&>(*src)), inst.remap);
  for (auto& pf : fields_) {
    // The path from the first pass has unwound by now, so the saved one is put back. A component
    // kept at objects, 0, components, 1 gets "fields" added, and ApplyFields adds each field's
    // name.
    path_ = *pf.at;
    if (pf.inFields) path_.emplace_back("fields");
    ApplyFields(*pf.component, pf.fields);
  }
  for (auto& inst : instances_) {
    if (!inst.overrides) continue;
    path_ = *inst.at;
    Enter e(*this, "overrides");
    ApplyOverrides(inst);
  }
  // Runs only when all the values of the whole file are in place, so a component can rely on its
  // final fields here.
  for (auto& c : created_) {
    try {
      c.component->OnFieldsApplied();
    } catch (const LoadError&) {
      // A LoadError passes through unchanged. The handler after it rewords other exceptions and
      // gives them the component's place.
      throw;
    } catch (const std::exception& ex) {
      path_ = *c.at;
      Fail("values that " + c.component->Type().name + " accepts (" + ex.what() + ")");
    }
  }
  path_.clear();
}

}  // namespace

void LoadSceneText(Scene& scene, const std::string& text, const std::string& file, AssetCache& assets) {
  const JsonDocument doc = ReadContentJson(text, file);
  // Lives until the build is over and ends by its destructor, also when the build throws.
  AssetCache::SceneBuild building(assets);
  FileBuilder(scene, file, assets).BuildScene(doc.Root());
}

// The path serves both to get the document from the cache and to name the file in errors.
void LoadSceneFile(Scene& scene, const std::string& path, AssetCache& assets) {
  AssetCache::SceneBuild building(assets);
  FileBuilder(scene, path, assets).BuildScene(assets.SceneDocument(path));
}

// The caller owns the document and must keep it until this returns. No SceneBuild is opened here,
// unlike in the two scene loaders above.
Object& BuildTemplate(Scene& scene, JsonValue doc, const std::string& file, const std::string& defaultName,
                      AssetCache& assets) {
  return FileBuilder(scene, file, assets).BuildTemplateRoot(doc, defaultName);
}

}  // namespace engine
