// Scene files: JSON (comments allowed) describing shared assets, templates and the object tree.
//
//   {
//     "assets":    [ {"kind": "Material", "name": "Ramp1", ...} ],       // one object per run
//     "templates": [ {"name": "Car", "components": [...], "children": [...]} ],
//     "objects":   [ OBJECT, ... ]
//   }
//   OBJECT = {"name", "active", "tag", "position": [x,y,z], "rotation": [x,y,z] (Euler degrees)
//             or [x,y,z,w], "scale", "components": [{"type": "Text", "enabled": true, FIELD: VALUE}],
//             "children": [OBJECT...]}
//          | {"include": "courses/course01"}             -- that file's objects, placed here
//          | {"template": "Car", "name"?, "active"?, "tag"?, "position"?, "rotation"?, "scale"?,
//             "overrides": [{"path": "Body/Wheel", "type": "Rigidbody", "fields": {...}}]}
//   Field values: numbers, strings, booleans, [x,y,z], "#RRGGBB", object paths from the scene root
//   ("Canvas/Menu/Play"), asset names, {"template": "Car"}, lists, and scene events
//   [{"target": PATH, "component": TYPE, "operation": OP, "arg": VALUE}].
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

// Makes a shared asset of `kind` from its JSON; returns null and fills `error` when it can't.
using AssetFactory =
    std::function<std::unique_ptr<Asset>(const std::string& name, const Json& data, std::string& error)>;
void RegisterAssetKind(const std::string& kind, AssetFactory factory);

class SceneLoader {
 public:
  explicit SceneLoader(std::filesystem::path contentRoot);
  ~SceneLoader();

  // Builds the scene file `file` (relative to the content root, e.g. "scenes/menu.json") into
  // `scene`. On failure the scene is left empty and `error` names file, object path and field.
  bool Build(Engine& engine, Scene& scene, const std::string& file, std::string* error);
  // The same from text already in memory (`label` names it in messages).
  bool BuildFromText(Engine& engine, Scene& scene, const std::string& text, const std::string& label,
                     std::string* error);
  // Engine::SceneBuilder that loads each build-list entry's file and logs failures.
  Engine::SceneBuilder MakeBuilder();
  // A template of the one object in `file` (its assets registered, its paths resolved inside
  // it), built once per loader and reused; null with `error` naming the file on failure.
  GameObject* BuildTemplate(Engine& engine, const std::string& file, std::string* error);
  Engine::TemplateLoader MakeTemplateLoader();
  // Reads and parses `file` into the cache the builds use, building nothing: work a loading
  // screen can do ahead of the build. Null when it can't (the build will say why).
  std::shared_ptr<const Json> Preparse(const std::string& file);
  // Builds the template of `file` ahead of the scene `sceneFile` that will ask for it, the
  // scene's own shared assets declared first as its build would. Null on failure, which is left
  // to the build to report.
  GameObject* PreloadTemplate(Engine& engine, const std::string& sceneFile, const std::string& file);
  // Makes the objects and components of the scene file `file` ahead of its build, their fields
  // left for it: a loading frame's share of the work. The next build of that file, unchanged,
  // finishes them; any other build drops them.
  void BuildAhead(Engine& engine, const std::string& file);
  // Drops what BuildAhead made; before its engine goes.
  void DropAhead();
  // Also told of each scene that failed to load (the log line's text), for tools that must not
  // carry on in an empty scene.
  std::function<void(const std::string&)> onLoadFailure;

  const std::filesystem::path& contentRoot() const { return root_; }

 private:
  bool ReadNamed(const std::string& file, const char* what, std::filesystem::path& path, std::string& text,
                 std::string* error) const;

  // The document of a content file, parsed once: a reload of an unchanged file (every restart
  // of a level) reuses it. Throws as the parser does; the text decides whether it changed.
  std::shared_ptr<const Json> Parse(const std::string& label, const std::string& text);
  // Parses `text` and hands the document to `use`; false with `error` naming `label` when
  // either throws.
  template <class F>
  bool WithDocument(const std::string& label, const std::string& text, std::string* error, F&& use);
  struct ParsedFile {
    std::string text;
    std::shared_ptr<const Json> doc;
  };

  std::filesystem::path root_;
  std::map<std::string, ParsedFile> parsed_;
  std::map<std::string, Ref<GameObject>> templateCache_;
  std::map<std::string, Ref<GameObject>> fileTemplates_;
  struct Ahead;
  std::unique_ptr<Ahead> ahead_;
  friend class SceneBuild;
};

// Resolves "courses/course01" to a file under the content root, refusing anything that would
// leave it ("..", absolute paths, odd characters).
bool ResolveContentPath(const std::filesystem::path& root, const std::string& name, std::filesystem::path& out,
                        std::string& error);

}  // namespace sky
