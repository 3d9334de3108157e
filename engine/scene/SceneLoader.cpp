/*
 * Turns JSON scene files into GameObject trees in two passes. The first creates objects and
 * components depth first, splicing in includes and expanding template instances, and queues one
 * pending entry per component; the second loads the fields, when the objects they may name already
 * exist. SceneBuild holds the state of one build, while SceneLoader keeps what outlives it: parsed
 * documents by label and prototypes by name or file. BuildAhead can run the first pass early, and
 * BuildFromText finishes that work only if the scene and its includes still read the same. Faults
 * travel as exceptions and become an error string in WithDocument.
 */
#include "SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/json/FastJson.h"
#include "engine/json/JsonChecks.h"

namespace sky {

namespace {

// A fault worded for the user. WithDocument passes its text on unchanged, so whoever throws it
// must already have said where it happened; ParseContent is the exception, and the callers of
// Parse add the file for it.
struct LoadFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The map is a function-local static, so a RegisterAssetKind call made during static
// initialisation finds it constructed, whatever the order of the source files.
std::map<std::string, AssetFactory>& AssetKinds() {
  static std::map<std::string, AssetFactory> kinds;
  return kinds;
}

constexpr int kMaxIncludeDepth = 8;
// Real scenes nest a dozen levels; the limits keep a damaged file from exhausting the stack (the
// loader and the JSON library both recurse) or memory (includes and templates repeated over and over).
constexpr int kMaxJsonDepth = 128;
// Counted over one SceneBuild, with objects inside includes, template copies and prototypes all
// adding to the same total.
constexpr size_t kMaxObjects = 200000;
// Bounds how many templates may be under construction inside one another, since ResolveTemplate
// and ResolveAll call each other recursively.
constexpr int kMaxTemplateChain = 64;
constexpr float kMaxCoordinate = 100000;  // metres from the parent, each axis

Json ParseContent(const std::string& text) {
  Json doc;
  // The quick reader takes our plain files; nlohmann reads the rest and words every fault.
  if (!ParseJsonQuickly(text, doc)) doc = Json::parse(text, nullptr, true, true);
  // Checked before any of the recursive build code walks the document. The message has no file
  // name because this function doesn't know it.
  if (JsonDepth(doc, kMaxJsonDepth) > kMaxJsonDepth)
    throw LoadFailure("nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
  return doc;
}

// Reads a whole content file; "" in `error` on success.
std::string ReadContentFile(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  // The error_code overloads keep file system faults from throwing, so they end up in `error` like
  // the others.
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
    return {};
  }
  // Straight into the string: a course is read on every load, and a stream copy doubles that.
  std::ifstream in(path, std::ios::binary);
  std::string text;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // A file of 2 GiB or more, or one whose size can't be told, skips the bulk read and is taken
  // whole by the stream copy below.
  if (in && !ec && size < (std::uintmax_t(1) << 31)) {
    text.resize(std::size_t(size));
    in.read(text.data(), std::streamsize(size));
    // Trims to what really arrived: if 100 bytes were announced and 80 came, read() sets the fail
    // bit, the text becomes 80 bytes and the function returns it two lines down.
    text.resize(std::size_t(in.gcount()));
    if (in.bad()) error = "cannot read the file";
    if (in.fail()) return text;  // shorter than it said: all there was
  }
  if (in && in.peek() != std::char_traits<char>::eof()) {  // it grew meanwhile, or its size is unknown
    std::stringstream rest;
    rest << in.rdbuf();
    text += rest.str();
  }
  // A stream that never opened skips both reads and is caught here: failed, yet not at the end of
  // the file.
  if (!in && !in.eof()) error = "cannot read the file";
  return text;
}

// `key` of `obj` as a string, `def` when absent; a value of another type is the file's mistake,
// told at `where()` (made only then: most objects are read without a fault).
template <class WhereFn>
std::string StringKeyAt(const Json& obj, const char* key, const std::string& def, WhereFn&& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_string()) throw LoadFailure(where() + ": \"" + key + "\" must be a string");
  return it->get<std::string>();
}

std::string StringKey(const Json& obj, const char* key, const std::string& def, const std::string& where) {
  return StringKeyAt(obj, key, def, [&] { return where; });
}

// Checked after template expansion, so "template" is absent: the expanded description starts as a
// copy of the template's entry, not of the instance's. "include" entries are diverted before this
// check.
const std::set<std::string> kObjectKeys = {"name",     "active", "tag",        "position",
                                           "rotation", "scale",  "components", "children"};
// An instance has no "components" or "children" of its own; it changes those of the template
// through "overrides".
const std::set<std::string> kInstanceKeys = {"template", "name",     "active", "tag",
                                             "position", "rotation", "scale",  "overrides"};

}  // namespace

void RegisterAssetKind(const std::string& kind, AssetFactory factory) { AssetKinds()[kind] = std::move(factory); }

bool ResolveContentPath(const std::filesystem::path& root, const std::string& name, std::filesystem::path& out,
                        std::string& error) {
  // Works on the text of the name alone. Any ".." is refused, even inside a word as in "a..b", and
  // the character list also shuts out backslashes and colons, so neither a drive nor a parent
  // folder can be named.
  bool ok =
      !name.empty() && name.size() < 200 && name.front() != '/' && name.find("..") == std::string::npos &&
      name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./") == std::string::npos;
  if (!ok) {
    error = "'" + name + "' is not a content name (letters, digits, _ - . / only, inside content/)";
    return false;
  }
  out = root / name;
  // Appends instead of replacing: "tracks/one" becomes "tracks/one.json" and "one.v2" becomes
  // "one.v2.json", while "one.json" stays as it is.
  if (out.extension() != ".json") out += ".json";
  return true;
}

// One build of one scene file (with its includes and templates).
class SceneBuild : public LoadContext {
 public:
  SceneBuild(SceneLoader& loader, Engine& engine) : loader_(loader), engine_(engine) {}

  void Run(const Json& doc, const std::string& label) {
    Begin(doc, label);
    Finish(label);
  }
  // The two halves of Run: the objects and their components, then their fields.
  void Begin(const Json& doc, const std::string& label) { LoadDocument(doc, label, nullptr, &built_, 0); }
  // Needs Begin first. Path lookups without a scope walk roots_, so it must point at the finished
  // objects before the fields are resolved.
  void Finish(const std::string& label) {
    if (built_.empty()) Fail(label, "the scene has no objects (\"objects\" is missing or empty)");
    roots_ = &built_;
    ResolveAll(nullptr);
  }
  // Gives up ownership of the objects, so it belongs after Finish, which still reads them.
  std::vector<std::unique_ptr<GameObject>> TakeRoots() { return std::move(built_); }
  // Whether every file this build has included so far still reads as it did.
  bool IncludesUnchanged() {
    for (const Read& r : read_) {
      std::string error;
      std::string text = ReadContentFile(r.path, error);
      if (!error.empty()) return false;
      try {
        // Comparing pointers is enough: Parse hands back the cached document when the text is the
        // same and a new one otherwise. The copy held in read_ keeps the old document alive, so
        // its address can't be reused by the new one.
        if (loader_.Parse(r.label, text) != r.doc) return false;
      } catch (const std::exception&) {
        return false;
      }
    }
    return true;
  }
  // Loads the shared assets and ignores templates and objects, so nothing is built or left
  // pending.
  void RunAssets(const Json& doc, const std::string& label) {
    if (doc.is_object() && doc.contains("assets")) LoadAssets(doc["assets"], label);
  }

  // Builds a file holding a single object and hands it to the engine as a prototype. The engine
  // owns the result; the returned pointer is only a view of it.
  GameObject* RunTemplate(const Json& doc, const std::string& label) {
    std::vector<std::unique_ptr<GameObject>> roots;
    LoadDocument(doc, label, nullptr, &roots, 0);
    if (roots.size() != 1)
      Fail(label, "a file built on demand holds exactly one object (it has " + std::to_string(roots.size()) + ")");
    roots_ = &roots;
    // With the object itself as scope, paths in its fields are relative to it, and an empty path
    // means the object.
    ResolveAll(roots.front().get());
    return engine_.AddTemplate(std::move(roots.front()));
  }

  // ---- LoadContext
  GameObject* ResolvePath(const std::string& path) override {
    GameObject* found = nullptr;
    if (scope_) {
      found = path.empty() ? scope_ : scope_->FindChild(path);
    } else {
      // Without a scope the first segment names a root: "Car/Wheel" looks for a root "Car", then
      // for "Wheel" below it. Roots may share a name, so the search goes on until one of them has
      // the rest of the path.
      size_t slash = path.find('/');
      std::string first = path.substr(0, slash);
      for (auto& r : *roots_)
        if (r->GetName() == first) {
          found = slash == std::string::npos ? r.get() : r->FindChild(path.substr(slash + 1));
          if (found) break;
        }
    }
    if (!found) throw FieldError("no object at path '" + path + "'");
    return found;
  }
  Asset* ResolveAsset(const std::string& kind, const std::string& name) override {
    Asset* a = engine_.FindAsset(kind, name);
    // FieldError carries only the reason; ResolveAll catches it and adds the file, object,
    // component and field.
    if (!a) throw FieldError("no " + kind + " asset named '" + name + "'");
    return a;
  }
  GameObject* ResolveTemplateIn(const std::string& file, const std::string& name) override {
    // The name decides before the file does: if the template is already built, or already declared
    // in this build, `file` is never opened.
    auto cached = loader_.templateCache_.find(name);
    if (cached != loader_.templateCache_.end())
      if (GameObject* g = cached->second.Get()) return g;
    if (!templates_.count(name)) {
      std::string fileLabel;
      std::shared_ptr<const Json> doc;
      try {
        doc = LoadInclude(file, "template file", fileLabel);
      } catch (const LoadFailure& e) {
        // Rethrown as a FieldError so that the message also tells which field asked for the file.
        throw FieldError(e.what());
      }
      // templates_ will hold pointers into this document, so it must live as long as the build.
      docs_.push_back(doc);
      // Objects are refused up front, which is why `none` can be passed as the list of roots below
      // and then dropped.
      if (doc->is_object() && doc->contains("objects"))
        throw FieldError(fileLabel + ": a template file holds assets and templates, not objects");
      std::vector<std::unique_ptr<GameObject>> none;
      try {
        LoadDocument(*doc, fileLabel, nullptr, &none, 1);
      } catch (const LoadFailure& e) {
        throw FieldError(e.what());
      }
    }
    return ResolveTemplate(name);
  }
  GameObject* ResolveTemplate(const std::string& name) override {
    // A prototype from an earlier scene is reused as long as its reference still yields an object;
    // otherwise it is built again from the declaration.
    auto cached = loader_.templateCache_.find(name);
    if (cached != loader_.templateCache_.end())
      if (GameObject* g = cached->second.Get()) return g;
    auto it = templates_.find(name);
    if (it == templates_.end()) throw FieldError("no template named '" + name + "'");
    // building_ holds the names now under construction, so A referring to B and B back to A is
    // caught when A comes up the second time.
    if (building_.count(name)) throw FieldError("template '" + name + "' refers to itself");
    if (building_.size() >= size_t(kMaxTemplateChain))
      throw FieldError("templates refer to one another more than " + std::to_string(kMaxTemplateChain) + " deep");
    building_.insert(name);
    std::vector<std::unique_ptr<GameObject>> holder;
    // The outer ResolveAll may be halfway through pending_, and the inner one empties the list
    // when it ends. Setting the outer entries aside lets the template's components be resolved
    // alone, in the template's own scope, and the outer walk then carries on at its index.
    auto savedPending = std::move(pending_);
    pending_.clear();
    BuildObject(*it->second.desc, it->second.file, nullptr, &holder, "", 0);
    GameObject* proto = holder.front().get();
    GameObject* savedScope = scope_;
    scope_ = proto;
    ResolveAll(proto);
    scope_ = savedScope;
    pending_ = std::move(savedPending);
    building_.erase(name);
    GameObject* kept = engine_.AddTemplate(std::move(holder.front()));
    // Cached only after its fields are loaded, so a later lookup never gets a half-built
    // prototype.
    loader_.templateCache_[name] = Ref<GameObject>(kept);
    return kept;
  }

 private:
  // Both point into documents this build keeps alive (docs_, expansions_): nothing is copied.
  struct Pending {
    // Not owned: the object tree holds the component, and the tree must stand until ResolveAll has
    // run.
    Component* component;
    const Json* fields;
    const TypeInfo* type;  // as the file names it
    // "file: object/path: Type", made only for a message.
    std::string Where() const {
      const GameObject* go = component->gameObject();
      return go->SourceFile() + ": " + go->Path() + ": " + type->name;
    }
  };
  // A declared template that isn't built yet. `desc` points into a document kept in docs_ or held
  // by the caller, and `file` is used as the label for messages and source names.
  struct TemplateEntry {
    const Json* desc;
    std::string file;
  };
  // One include as it was parsed, kept so that IncludesUnchanged can tell whether an early build
  // is still current.
  struct Read {
    std::filesystem::path path;
    std::string label;
    std::shared_ptr<const Json> doc;
  };

  [[noreturn]] static void Fail(const std::string& where, const std::string& what) {
    throw LoadFailure(where + ": " + what);
  }

  // Takes assets, then templates, then objects, because an instance looks its template up at once
  // while objects are built. Templates are only registered here. `rootsOut` receives the objects
  // when there is no parent.
  void LoadDocument(const Json& doc, const std::string& label, GameObject* parent,
                    std::vector<std::unique_ptr<GameObject>>* rootsOut, int depth) {
    if (!doc.is_object()) Fail(label, "a scene file must be a JSON object");
    // Misspelt keys are reported instead of being silently skipped; "comment" is accepted and has
    // no effect.
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "assets" && it.key() != "templates" && it.key() != "objects" && it.key() != "comment")
        Fail(label, "unknown top-level key '" + it.key() + "'");
    if (doc.contains("assets")) LoadAssets(doc["assets"], label);
    if (doc.contains("templates")) {
      const Json& t = doc["templates"];
      if (!t.is_array()) Fail(label, "'templates' must be a list");
      for (size_t k = 0; k < t.size(); ++k) {
        if (!t[k].is_object() || !t[k].contains("name") || !t[k]["name"].is_string())
          Fail(label, "templates[" + std::to_string(k) + "]: needs a \"name\"");
        // A repeated name replaces the earlier entry. The map is shared by the whole build, so
        // templates from an include are visible to the objects that follow it.
        templates_[t[k]["name"].get<std::string>()] = TemplateEntry{&t[k], label};
      }
    }
    if (doc.contains("objects")) {
      const Json& objs = doc["objects"];
      if (!objs.is_array()) Fail(label, "'objects' must be a list");
      std::string base = parent ? parent->Path() : "";
      for (const Json& o : objs) {
        // Any value of an unexpected type that slips past the checks below is still this file's.
        try {
          BuildObject(o, label, parent, rootsOut, base, depth);
        } catch (const Json::exception& e) {
          Fail(label + ": " + (base.empty() ? "<root>" : base), "unexpected value: " + JsonErrorText(e));
        }
      }
    }
  }

  void LoadAssets(const Json& list, const std::string& label) {
    if (!list.is_array()) Fail(label, "'assets' must be a list");
    for (size_t k = 0; k < list.size(); ++k) {
      const Json& a = list[k];
      std::string at = label + ": assets[" + std::to_string(k) + "]";
      if (!a.is_object() || !a.contains("kind") || !a["kind"].is_string() || !a.contains("name") ||
          !a["name"].is_string())
        Fail(at, "an asset needs \"kind\" and \"name\" strings");
      std::string kind = a["kind"].get<std::string>(), name = a["name"].get<std::string>();
      // The first declaration wins: a later one with the same kind and name is skipped without
      // comparing its contents.
      if (engine_.FindAsset(kind, name)) continue;  // shared for the whole run
      auto f = AssetKinds().find(kind);
      if (f == AssetKinds().end()) Fail(at, "unknown asset kind '" + kind + "'");
      std::string error;
      // The factory sees the whole entry, including the keys of its own kind, and explains a null
      // result through `error`.
      std::unique_ptr<Asset> made = f->second(name, a, error);
      if (!made) Fail(at + " (" + name + ")", error);
      made->SetName(name);
      engine_.AddAsset(std::move(made));
    }
  }

  // `label` is the file that asked and `fileLabel` receives the path of the included one. A bad
  // name or unreadable file is blamed on the asker, bad contents on the included file. The
  // document is also recorded in read_.
  std::shared_ptr<const Json> LoadInclude(const std::string& name, const std::string& label, std::string& fileLabel) {
    std::filesystem::path path;
    std::string error;
    if (!ResolveContentPath(loader_.root_, name, path, error)) Fail(label, error);
    std::string text = ReadContentFile(path, error);
    if (!error.empty()) Fail(label, "cannot read include '" + name + "' (" + path.string() + ": " + error + ")");
    fileLabel = path.string();
    try {
      std::shared_ptr<const Json> doc = loader_.Parse(fileLabel, text);
      read_.push_back({path, fileLabel, doc});
      return doc;
    } catch (const LoadFailure& e) {
      Fail(fileLabel, e.what());
    } catch (const Json::exception& e) {
      Fail(fileLabel, "not valid JSON: " + JsonErrorText(e));
    }
  }

  template <class WhereFn>
  static void ApplyPose(GameObject& go, const Json& desc, const WhereFn& where) {
    // A pose is made of plain values, so it can be loaded in the first pass with a context that
    // refuses every lookup.
    NullContext none;
    try {
      if (desc.contains("position")) {
        FieldTraits<LocalValue<Vec3>>::Load(go.transform()->localPosition, desc["position"], none);
        // Past a few hundred km floats lose the centimetres physics needs, and far past that it
        // overflows to infinity.
        const Vec3 p = go.transform()->localPosition;
        // The limit itself is allowed: 100000 on an axis passes and 100001 fails. The test is on
        // the local position, so each parent in a chain may add its own offset.
        for (int k = 0; k < 3; ++k)
          if (std::abs(p[k]) > kMaxCoordinate)
            Fail(where(), "position: " + desc["position"].dump() + " lies more than 100 km from the origin");
      }
      if (desc.contains("rotation"))
        FieldTraits<LocalValue<Quat>>::Load(go.transform()->localRotation, desc["rotation"], none);
      if (desc.contains("scale")) FieldTraits<LocalValue<Vec3>>::Load(go.transform()->localScale, desc["scale"], none);
    } catch (const FieldError& e) {
      Fail(where(), std::string("transform: ") + e.what());
    }
  }

  // Returns the description to build for an instance: the template's entry with the instance's own
  // keys and then its overrides laid over it.
  Json ExpandTemplate(const Json& inst, const std::string& where) {
    for (auto it = inst.begin(); it != inst.end(); ++it)
      if (!kInstanceKeys.count(it.key())) Fail(where, "unknown key '" + it.key() + "' in a template instance");
    if (!inst["template"].is_string()) Fail(where, "\"template\" must be a name");
    auto t = templates_.find(inst["template"].get<std::string>());
    if (t == templates_.end()) Fail(where, "no template named '" + inst["template"].get<std::string>() + "'");
    // A full copy, so the changes below don't leak into the template or its other instances.
    Json desc = *t->second.desc;
    // Each key replaces the template's value whole. What the instance leaves out, its name
    // included, stays as the template has it.
    for (const char* key : {"name", "active", "tag", "position", "rotation", "scale"})
      if (inst.contains(key)) desc[key] = inst[key];
    if (!inst.contains("overrides")) return desc;
    const Json& ov = inst["overrides"];
    if (!ov.is_array()) Fail(where, "\"overrides\" must be a list");
    // Applied in list order, so where two overrides set the same field the later one stands.
    for (size_t k = 0; k < ov.size(); ++k) {
      std::string at = where + ": overrides[" + std::to_string(k) + "]";
      const Json& o = ov[k];
      if (!o.is_object() || !o.contains("type") || !o["type"].is_string() || !o.contains("fields") ||
          !o["fields"].is_object())
        Fail(at, "needs \"type\" and \"fields\" (\"path\" optional)");
      Json* node = &desc;
      std::string path = StringKey(o, "path", "", at);
      size_t start = 0;
      // Walks down by child name: for "Body/Wheel" the first round takes "Body" and moves start to
      // 5, the second takes "Wheel", finds no slash and stops. An empty path skips the loop and
      // means the template object itself. The walk sees raw JSON, so it can't reach inside a child
      // that is itself an instance or an include.
      while (!path.empty() && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Json* next = nullptr;
        if (node->contains("children") && (*node)["children"].is_array())
          for (auto& ch : (*node)["children"])
            if (ch.is_object() && StringKey(ch, "name", "", at + ": template '" + t->first + "'") == part) next = &ch;
        if (!next) Fail(at, "the template has no child '" + path + "'");
        node = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
      }
      Json* comp = nullptr;
      if (node->contains("components") && (*node)["components"].is_array())
        for (auto& c : (*node)["components"])
          if (c.is_object() &&
              StringKey(c, "type", "", at + ": template '" + t->first + "'") == o["type"].get<std::string>())
            comp = &c;
      if (!comp) Fail(at, "the template object has no " + o["type"].get<std::string>());
      // Values are replaced, not merged: overriding a list means giving the whole list. "enabled"
      // sits beside the fields in a component entry, so it can be overridden here too.
      for (auto it = o["fields"].begin(); it != o["fields"].end(); ++it) (*comp)[it.key()] = it.value();
    }
    return desc;
  }

  // {"include": "name"}: the named file's objects take the entry's place.
  void ExpandInclude(const Json& entry, const std::string& label, GameObject* parent,
                     std::vector<std::unique_ptr<GameObject>>* rootsOut, const std::string& base, int depth) {
    if (entry.size() != 1 || !entry["include"].is_string())
      Fail(label + ": " + base, "an include entry is {\"include\": \"name\"}");
    const std::string include = entry["include"].get<std::string>();
    // Compares names as written. A loop that spells one file two ways, such as "a" and "a.json",
    // can slip through here and is then stopped by the depth limit.
    if (std::find(includeStack_.begin(), includeStack_.end(), include) != includeStack_.end()) {
      std::string chain;
      for (const std::string& i : includeStack_) chain += i + " -> ";
      Fail(label, "includes nested too deep: an include loop (" + chain + include + ")");
    }
    // Depth starts at 0 for the scene file, so an include at depth 7 is the eighth and last
    // allowed. Children of template instances raise the same counter.
    if (depth >= kMaxIncludeDepth)
      Fail(label, "includes nested too deep: '" + include + "' would be the " + std::to_string(depth + 1) +
                      "th (at most " + std::to_string(kMaxIncludeDepth) + ")");
    std::string fileLabel;
    std::shared_ptr<const Json> doc = LoadInclude(include, label, fileLabel);
    // Pending entries and templates point into the document, so it must outlast this call.
    docs_.push_back(doc);
    includeStack_.push_back(include);
    LoadDocument(*doc, fileLabel, parent, rootsOut, depth + 1);
    includeStack_.pop_back();
  }

  // "active", "tag" and the pose of one object.
  template <class WhereFn>
  static void ApplyObjectKeys(GameObject& go, const Json& desc, const WhereFn& where) {
    if (desc.contains("active")) {
      if (!desc["active"].is_boolean()) Fail(where(), "\"active\" must be true or false");
      go.SetActive(desc["active"].get<bool>());
    }
    if (desc.contains("tag")) {
      if (!desc["tag"].is_string()) Fail(where(), "\"tag\" must be a string");
      go.tag = desc["tag"].get<std::string>();
    }
    ApplyPose(go, desc, where);
  }

  // Creates the listed components; their fields are loaded once the whole scene stands.
  template <class WhereFn>
  void AttachComponents(GameObject& go, const Json& comps, const WhereFn& where) {
    // `comps` must stay in place until ResolveAll has run, because every pending entry keeps the
    // address of its component's JSON.
    if (!comps.is_array()) Fail(where(), "\"components\" must be a list");
    for (const Json& c : comps) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        Fail(where(), "a component needs a \"type\"");
      const std::string& type = c["type"].get_ref<const std::string&>();
      const TypeInfo* info = Registry::Get().Find(type);
      // A registered type without a create function can't be placed in a scene and is reported as
      // unknown.
      if (!info || !info->create) Fail(where(), "unknown component type '" + type + "'");
      std::unique_ptr<Component> comp = info->create();
      if (c.contains("enabled")) {
        if (!c["enabled"].is_boolean()) Fail(where() + ": " + type, "\"enabled\" must be true or false");
        comp->SetEnabled(c["enabled"].get<bool>());
      }
      Component* raw = go.Attach(std::move(comp));
      // Queued in creation order, which is also the order in which ResolveAll loads and checks the
      // components.
      pending_.push_back(Pending{raw, &c, info});
    }
  }

  void BuildObject(const Json& descIn, const std::string& label, GameObject* parent,
                   std::vector<std::unique_ptr<GameObject>>* rootsOut, const std::string& base, int depth) {
    if (!descIn.is_object())
      Fail(label + ": " + (base.empty() ? "<root>" : base), "an object entry must be a JSON object");
    if (descIn.contains("include")) {
      // An include makes no object of its own; its contents go straight under the same parent, or
      // among the roots.
      ExpandInclude(descIn, label, parent, rootsOut, base, depth);
      return;
    }
    const Json* desc = &descIn;
    // Where it is, for messages only: made when one is needed.
    auto at = [&] { return label + ": " + (base.empty() ? "<root>" : base); };
    // The default name doesn't let a nameless plain object through: the next check refuses it, and
    // only template instances may go unnamed.
    std::string name = StringKeyAt(descIn, "name", "GameObject", at);
    if (!descIn.contains("name") && !descIn.contains("template")) Fail(at(), "an object needs a \"name\" string");
    if (descIn.contains("template")) {
      if (depth >= kMaxIncludeDepth) Fail(label, "templates nested too deep (a loop?)");
      // Unnamed, the copy takes the template's name: say that in messages too.
      if (!descIn.contains("name") && descIn["template"].is_string()) name = descIn["template"].get<std::string>();
      // Held through unique_ptr so the description keeps its address as the vector grows; desc and
      // the pending entries point into it.
      expansions_.push_back(
          std::make_unique<const Json>(ExpandTemplate(descIn, label + ": " + base + (base.empty() ? "" : "/") + name)));
      desc = expansions_.back().get();
      name =
          StringKey(*desc, "name", "GameObject", label + ": template '" + descIn["template"].get<std::string>() + "'");
    }
    std::string path = base.empty() ? name : base + "/" + name;
    auto where = [&] { return label + ": " + path; };
    for (auto it = desc->begin(); it != desc->end(); ++it)
      if (!kObjectKeys.count(it.key())) Fail(where(), "unknown key '" + it.key() + "'");
    // A slash separates the steps of a path, so a name containing one could never be found by
    // ResolvePath.
    if (name.empty() || name.find('/') != std::string::npos)
      Fail(where(), "object names can't be empty or contain '/'");

    if (++objectCount_ > kMaxObjects)
      Fail(where(), "more than " + std::to_string(kMaxObjects) +
                        " objects in one scene (includes or templates repeated too often?)");
    auto owned = std::make_unique<GameObject>(name);
    GameObject* go = owned.get();
    // All objects of one file share a single string instead of each holding a copy. Objects from a
    // template instance carry the file that placed them.
    auto& file = fileNames_[label];
    if (!file) file = std::make_shared<const std::string>(label);
    go->SetSourceFile(file);
    // The object joins the tree before its components and children are made. `go` stays valid
    // because only ownership moves, not the object.
    if (parent)
      parent->AddChild(std::move(owned));
    else
      rootsOut->push_back(std::move(owned));
    ApplyObjectKeys(*go, *desc, where);
    if (desc->contains("components")) AttachComponents(*go, (*desc)["components"], where);
    if (desc->contains("children")) {
      const Json& kids = (*desc)["children"];
      if (!kids.is_array()) Fail(where(), "\"children\" must be a list");
      // Children of a template instance count one level deeper, so a template can't nest itself forever.
      int childDepth = descIn.contains("template") ? depth + 1 : depth;
      for (const Json& k : kids) BuildObject(k, label, go, rootsOut, path, childDepth);
    }
  }

  // Second pass: loads the fields of each pending component, then runs its type's check. A null
  // scope makes paths start at the roots.
  void ResolveAll(GameObject* scope) {
    scope_ = scope;
    // Templates resolved on the way add their own pending entries: walk by index.
    for (size_t i = 0; i < pending_.size(); ++i) {
      // A copy, since loading a field may call ResolveTemplate, which moves pending_ out and back.
      Pending p = pending_[i];
      const Json& fields = *p.fields;
      const TypeInfo* info = Registry::Get().TypeOf(*p.component);
      // The keys are checked before any value is loaded, because the loop below goes by declared
      // fields and would pass over a misspelt one in silence.
      for (auto it = fields.begin(); it != fields.end(); ++it)
        if (it.key() != "type" && it.key() != "enabled" && !info->Field(it.key()))
          Fail(p.Where(), "unknown field '" + it.key() + "'");
      // Declaration order, so a slider's range is set before its value.
      for (const FieldInfo& f : info->fields) {
        auto value = fields.find(f.name);
        // A field the file leaves out keeps the value the component was created with.
        if (value == fields.end()) continue;
        try {
          f.load(p.component, *value, *this);
        } catch (const FieldError& e) {
          Fail(p.Where() + "." + f.name, e.what());
        } catch (const Json::exception& e) {
          Fail(p.Where() + "." + f.name, e.what());
        }
      }
      // Runs as soon as this component's own fields are in; components later in the list haven't
      // been loaded yet, so a check can't rely on their values.
      if (info->check)
        if (std::string why = info->check(*p.component); !why.empty()) Fail(p.Where(), why);
    }
    pending_.clear();
  }

  // Refuses each lookup, so a reference where only a plain value fits becomes a FieldError.
  struct NullContext : LoadContext {
    GameObject* ResolvePath(const std::string& p) override { throw FieldError("no object at path '" + p + "'"); }
    Asset* ResolveAsset(const std::string& k, const std::string& n) override {
      throw FieldError("no " + k + " '" + n + "'");
    }
    GameObject* ResolveTemplate(const std::string& n) override { throw FieldError("no template '" + n + "'"); }
  };

  SceneLoader& loader_;
  Engine& engine_;
  std::map<std::string, TemplateEntry> templates_;
  std::set<std::string> building_;
  // Components created but not yet loaded.
  std::vector<Pending> pending_;
  std::vector<std::shared_ptr<const Json>> docs_;        // included files, kept for the pointers above
  std::vector<std::unique_ptr<const Json>> expansions_;  // template instances as built
  std::vector<std::string> includeStack_;
  std::vector<Read> read_;                                               // the files included, as read
  std::map<std::string, std::shared_ptr<const std::string>> fileNames_;  // one string per file
  size_t objectCount_ = 0;
  // Set just before the fields are resolved; during Begin it is still null.
  std::vector<std::unique_ptr<GameObject>>* roots_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> built_;
  // The object that paths start from, or null for the whole scene.
  GameObject* scope_ = nullptr;
};

// Reuses the document only if the text is identical, so an edited file is parsed afresh. A failed
// parse throws and leaves the old entry alone; a replaced document lives on for those who still
// hold it.
std::shared_ptr<const Json> SceneLoader::Parse(const std::string& label, const std::string& text) {
  auto it = parsed_.find(label);
  if (it != parsed_.end() && it->second.text == text) return it->second.doc;
  auto doc = std::make_shared<const Json>(ParseContent(text));
  parsed_[label] = ParsedFile{text, doc};
  return doc;
}

// Parses the text, passes the document to `use` and reports whether both went through without an
// exception. `error` may be null.
template <class F>
bool SceneLoader::WithDocument(const std::string& label, const std::string& text, std::string* error, F&& use) {
  try {
    std::shared_ptr<const Json> doc;
    try {
      doc = Parse(label, text);
    } catch (const LoadFailure& e) {
      // Parse doesn't know which file it reads, so the label is added here; failures thrown by
      // `use` already carry their place and must not get it twice.
      throw LoadFailure(label + ": " + e.what());
    }
    use(*doc);
    return true;
  } catch (const LoadFailure& e) {
    if (error) *error = e.what();
  } catch (const Json::exception& e) {
    if (error) *error = label + ": not valid JSON: " + JsonErrorText(e);
  } catch (const std::exception& e) {
    if (error) *error = label + ": " + e.what();
  }
  return false;
}

// A scene whose first pass is done and whose fields are still unloaded. The label, document and
// engine are kept to decide whether it fits the build that comes.
struct SceneLoader::Ahead {
  std::string label;
  std::shared_ptr<const Json> doc;  // the document the objects were made from
  const Engine* engine = nullptr;
  std::unique_ptr<SceneBuild> build;
};

SceneLoader::SceneLoader(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}
// Defined here because destroying a unique_ptr to Ahead needs the complete type.
SceneLoader::~SceneLoader() = default;

bool SceneLoader::BuildFromText(Engine& engine, Scene& scene, const std::string& text, const std::string& label,
                                std::string* error) {
  // Taken out whatever happens next, so an early build is used at most once and is discarded if it
  // doesn't match.
  std::unique_ptr<Ahead> ahead = std::move(ahead_);
  return WithDocument(label, text, error, [&](const Json& doc) {
    std::unique_ptr<SceneBuild> build;
    // The same document address means the scene text hasn't changed, since Parse returned its
    // cached copy. Includes are read again last, once the cheap tests have passed.
    if (ahead && ahead->label == label && ahead->doc.get() == &doc && ahead->engine == &engine &&
        ahead->build->IncludesUnchanged()) {
      build = std::move(ahead->build);
      build->Finish(label);
    } else {
      build = std::make_unique<SceneBuild>(*this, engine);
      build->Run(doc, label);
    }
    // Reached only when both passes succeeded, so a failed build adds no roots to the scene.
    // Assets and templates given to the engine before the fault remain there.
    for (auto& r : build->TakeRoots()) scene.AddRoot(std::move(r));
  });
}

void SceneLoader::DropAhead() { ahead_.reset(); }

// Runs only the first pass, and replaces any early build still waiting. It reports nothing: on
// failure there is simply no early build, and the normal one starts from scratch.
void SceneLoader::BuildAhead(Engine& engine, const std::string& file) {
  ahead_.reset();
  std::filesystem::path path;
  std::string text;
  if (!ReadNamed(file, "the scene file", path, text, nullptr)) return;
  auto ahead = std::make_unique<Ahead>();
  ahead->label = path.string();
  ahead->engine = &engine;
  try {
    ahead->doc = Parse(ahead->label, text);
    ahead->build = std::make_unique<SceneBuild>(*this, engine);
    ahead->build->Begin(*ahead->doc, ahead->label);
  } catch (const std::exception&) {
    return;  // the build proper meets the same fault and reports it
  }
  ahead_ = std::move(ahead);
}

// The text of a content file by name; false with `error` naming the file (as `what`) when it
// lies outside the content root or cannot be read.
bool SceneLoader::ReadNamed(const std::string& file, const char* what, std::filesystem::path& path, std::string& text,
                            std::string* error) const {
  std::string why;
  if (!ResolveContentPath(root_, file, path, why)) {
    if (error) *error = why;
    return false;
  }
  text = ReadContentFile(path, why);
  if (why.empty()) return true;
  if (error) *error = path.string() + ": cannot read " + what + " (" + why + ")";
  return false;
}

// Warms the parse cache, so a later build of the same text skips parsing. Null stands for any
// fault.
std::shared_ptr<const Json> SceneLoader::Preparse(const std::string& file) {
  std::filesystem::path path;
  std::string text;
  if (!ReadNamed(file, "the file", path, text, nullptr)) return nullptr;
  try {
    return Parse(path.string(), text);
  } catch (const std::exception&) {
    return nullptr;  // the build that wants it reports the fault
  }
}

GameObject* SceneLoader::PreloadTemplate(Engine& engine, const std::string& sceneFile, const std::string& file) {
  if (auto cached = fileTemplates_.find(file); cached != fileTemplates_.end())
    if (GameObject* g = cached->second.Get()) return g;
  // The scene declares its shared assets before anything it builds names them: keep that order.
  if (std::shared_ptr<const Json> scene = Preparse(sceneFile)) try {
      std::filesystem::path path;
      std::string why;
      // The temporary build loads the assets and is gone again; they stay with the engine. If the
      // scene file can't be read, the template is still attempted without them.
      if (ResolveContentPath(root_, sceneFile, path, why)) SceneBuild(*this, engine).RunAssets(*scene, path.string());
    } catch (const std::exception&) {
      return nullptr;  // the scene's own build reports it
    }
  return BuildTemplate(engine, file, nullptr);
}

bool SceneLoader::Build(Engine& engine, Scene& scene, const std::string& file, std::string* error) {
  std::filesystem::path path;
  std::string text;
  if (!ReadNamed(file, "the scene file", path, text, error)) return false;
  // The path serves as the label, just as in BuildAhead; otherwise neither the early build nor the
  // parsed document would be found.
  return BuildFromText(engine, scene, text, path.string(), error);
}

GameObject* SceneLoader::BuildTemplate(Engine& engine, const std::string& file, std::string* error) {
  // Keyed by the name as passed, so "car" and "car.json" are cached as two prototypes.
  auto cached = fileTemplates_.find(file);
  if (cached != fileTemplates_.end())
    if (GameObject* g = cached->second.Get()) return g;
  std::filesystem::path path;
  std::string text;
  if (!ReadNamed(file, "the file", path, text, error)) return nullptr;
  const std::string label = path.string();
  GameObject* proto = nullptr;
  WithDocument(label, text, error, [&](const Json& doc) {
    SceneBuild build(*this, engine);
    proto = build.RunTemplate(doc, label);
    fileTemplates_[file] = Ref<GameObject>(proto);
  });
  // Still null if the document failed to parse or build, with the reason in `error` when the
  // caller gave one.
  return proto;
}

Engine::TemplateLoader SceneLoader::MakeTemplateLoader() {
  // Captures this, so the loader must outlive the engine's use of the callback.
  return [this](Engine& engine, const std::string& file, std::string* error) {
    GameObject* made = BuildTemplate(engine, file, error);
    // A course or vehicle built on demand is part of the scene that asked for it.
    if (!made && onLoadFailure) {
      const Scene* scene = engine.ActiveScene();
      onLoadFailure("Scene '" + (scene ? scene->name() : std::string("?")) +
                    "' failed to load: " + (error ? *error : file));
    }
    return made;
  };
}

Engine::SceneBuilder SceneLoader::MakeBuilder() {
  // Also bound to this loader. On failure the scene gets no objects from the file, and the message
  // goes to the engine's log and then to the handler, if one is set.
  return [this](Engine& engine, Scene& scene, const SceneEntry& entry) {
    std::string error;
    if (Build(engine, scene, entry.file, &error)) return;
    std::string line = "Scene '" + entry.name + "' failed to load: " + error;
    engine.Log(line);
    if (onLoadFailure) onLoadFailure(line);
  };
}

}  // namespace sky
