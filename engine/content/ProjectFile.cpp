/*
 * Builds a ProjectSettings that starts from its defaults and is changed only by the keys present.
 * LoadProject reads the file and hands its text and the canonical root to ParseProject. There the
 * blocks run in a fixed order, whatever the order in the text, each loading one key and checking
 * its values. The Enter in each block keeps the key on the context's path while it lives, so that
 * Fail can name the place.
 */
#include "engine/content/ProjectFile.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "engine/content/ContentPath.h"
#include "engine/content/FileContext.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

namespace fs = std::filesystem;

ProjectSettings LoadProject(const fs::path& root) {
  fs::path canonical = CanonicalRoot(root);
  fs::path file = canonical / kProjectFile;
  std::error_code ec;
  if (!fs::exists(file, ec)) return {};
  std::string text, why = "it cannot be opened";
  // Without O_NONBLOCK, opening a named pipe that has no writer would wait for one.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 || !ReadWholeFile(fd, text, -1, &why)) throw LoadError(kProjectFile, "", "a readable file (" + why + ")");
  return ParseProject(text, kProjectFile, canonical);
}

ProjectSettings ParseProject(const std::string& text, const std::string& file, const fs::path& root) {
  ProjectSettings p;
  // An empty text passes too, since all_of holds on an empty range, so it never reaches the JSON
  // reader. The parameter is unsigned char because isspace is undefined for most negative values.
  if (std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isspace(ch); })) return p;
  const JsonDocument parsed = ReadContentJson(text, file);
  const JsonValue doc = parsed.Root();
  FileContext c(file, nullptr);
  using Enter = FileContext::Enter;
  if (!doc.IsObject()) c.Fail("the project settings: an object");
  c.CheckKeys(doc, {"layers", "tags", "fixedStep", "maxFixedStepsPerFrame", "scenes", "referenceResolution", "screenSize"});

  if (JsonValue it = doc.Find("layers")) {
    Enter e(c, "layers");
    if (!it.IsObject()) c.Fail("an object of layer names by slot number, e.g. {\"8\": \"People\"}");
    for (const JsonValue::Member& l : it.SortedMembers()) {
      const std::string k(l.key);
      Enter at(c, k);
      bool digits = !k.empty() && k.size() <= 2 && std::all_of(k.begin(), k.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
      int slot = digits ? std::stoi(k) : -1;
      // At most two digits get as far as stoi, so it cannot overflow; "123" gives -1 and fails
      // here. Refusing a leading zero leaves each slot one spelling: "8" is slot 8, "08" fails.
      if (slot < 0 || slot > 31 || (k.size() == 2 && k[0] == '0')) c.Fail("a layer slot number from 0 to 31 as the key");
      if (!l.value.IsString()) c.Fail("a layer name (a string; \"\" leaves the slot empty)");
      p.layers[static_cast<size_t>(slot)] = l.value.GetString();
    }
    std::set<std::string> seen;
    // Done after all keys are written and over every slot, so a name also clashes with a default
    // in a slot the file leaves alone.
    for (const auto& name : p.layers)
      if (!name.empty() && !seen.insert(name).second) c.Fail("each layer name once (\"" + name + "\" names two slots)");
  }
  if (JsonValue it = doc.Find("tags")) {
    Enter e(c, "tags");
    std::vector<std::string> tags;
    FieldTraits<std::vector<std::string>>::Load(tags, it, c);
    for (size_t i = 0; i < tags.size(); ++i) {
      if (tags[i].empty()) {
        Enter at(c, i);
        c.Fail("a tag name that is not empty");
      }
      // The built-in tags are always there; naming one again is harmless.
      if (std::find(p.tags.begin(), p.tags.end(), tags[i]) == p.tags.end()) p.tags.push_back(tags[i]);
    }
  }
  if (JsonValue it = doc.Find("fixedStep")) {
    Enter e(c, "fixedStep");
    FieldTraits<float>::Load(p.fixedStep, it, c);
    // Written as a negated comparison so that NaN, which compares false with everything, would
    // fail as well.
    if (!(p.fixedStep > 0)) c.Fail("a fixed step in seconds above 0");
  }
  if (JsonValue it = doc.Find("maxFixedStepsPerFrame")) {
    Enter e(c, "maxFixedStepsPerFrame");
    FieldTraits<int>::Load(p.maxFixedStepsPerFrame, it, c);
    if (p.maxFixedStepsPerFrame < 1) c.Fail("a step count of at least 1");
  }
  if (JsonValue it = doc.Find("referenceResolution")) {
    Enter e(c, "referenceResolution");
    Vec2 r;
    FieldTraits<Vec2>::Load(r, it, c);
    if (!(r.x > 0 && r.y > 0)) c.Fail("a width and height above 0");
    p.referenceWidth = r.x;
    p.referenceHeight = r.y;
  }
  if (JsonValue it = doc.Find("screenSize")) {
    Enter e(c, "screenSize");
    std::array<int, 2> s{};
    FieldTraits<std::array<int, 2>>::Load(s, it, c);
    if (s[0] <= 0 || s[1] <= 0) c.Fail("a width and height in pixels above 0");
    p.screenWidth = s[0];
    p.screenHeight = s[1];
  }
  if (JsonValue it = doc.Find("scenes")) {
    Enter e(c, "scenes");
    if (!it.IsArray()) c.Fail("the build list: an array of {\"name\": ..., \"file\": ...}");
    const ContentDir dir(root);
    size_t i = 0;
    for (JsonValue s : it.Items()) {
      Enter at(c, i);
      if (!s.IsObject()) c.Fail("a build list entry: {\"name\": \"Salon\", \"file\": \"Scenes/Salon.scene.json\"}");
      c.CheckKeys(s, {"index", "name", "file"});
      SceneEntry entry;
      if (JsonValue idx = s.Find("index")) {
        Enter ie(c, "index");
        int index = -1;
        FieldTraits<int>::Load(index, idx, c);
        // The index is optional and is not stored; it only has to agree with the position, so the
        // third entry may say 2 and nothing else.
        if (index != static_cast<int>(i)) c.Fail("the entry's position in the list, " + std::to_string(i));
      }
      if (!s.Contains("name")) c.Fail("a build list entry with a \"name\"");
      {
        Enter ne(c, "name");
        FieldTraits<std::string>::Load(entry.name, s.Find("name"), c);
        if (entry.name.empty()) c.Fail("a scene name that is not empty");
        // This looks through the entries pushed so far. The new one is pushed only at the end of
        // the loop body, so it cannot clash with itself.
        if (p.SceneIndex(entry.name) >= 0) c.Fail("each scene name once (\"" + entry.name + "\" is already in the list)");
      }
      if (JsonValue f = s.Find("file")) {
        Enter fe(c, "file");
        FieldTraits<std::string>::Load(entry.file, f, c);
        // An entry with no file, or an empty one, is kept. ResolveContentPath runs only when
        // IsFile says no, and its error is raised again through Fail to gain the place in this
        // file.
        if (!entry.file.empty() && !dir.IsFile(entry.file)) {
          try {
            ResolveContentPath(root, entry.file, "a scene file");
          } catch (const AssetPathError& err) {
            c.Fail(err.Expected());
          }
        }
      }
      p.buildList.push_back(std::move(entry));
      ++i;
    }
  }
  return p;
}

}  // namespace engine
