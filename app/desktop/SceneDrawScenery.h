// The window's own scenery round a course, made once per loaded scene from its deck pieces as
// drawn: the ground out to the horizon, pylons from the decks down to it, a city of plain blocks
// under and beside the course, posts along the edges, and kerbs and barriers with reflectors on
// the bends. It is only drawn: nothing collides with it and the game never sees it.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/desktop/SceneDraw.h"
#include "engine/core/Handle.h"

namespace sky::desktop {

struct SceneryCounts {
  int pieces = 0;  // deck, ramp and bank pieces it was made from
  int pylons = 0, buildings = 0, posts = 0, bendPieces = 0, reflectors = 0;
};

class Scenery {
 public:
  Scenery();
  ~Scenery();
  Scenery(Scenery&&) noexcept;
  Scenery& operator=(Scenery&&) noexcept;

  // Whether the engine's active scene is not the one this scenery was made (or is being made) for.
  bool Stale(const Engine& engine) const;
  // Makes it anew for the engine's active scene from `frame`, a frame collected from it. A
  // scene without a ground and a few deck pieces (the menus) gets none.
  void Build(const Engine& engine, const SceneFrame& frame);
  // The same a part at a time, so a loading screen's frames can share the work: `Start` takes
  // what it needs from `frame`, each `MakeSome` makes one small part (the ground and pylons, one
  // piece's roadside, one column of the city) and says whether all is made. The result is the
  // same as Build's.
  void Start(const Engine& engine, const SceneFrame& frame);
  bool MakeSome();
  bool Made() const { return !plan_; }
  // Takes the engine's active scene as its own when `frame` has exactly what this scenery, made
  // whole, was made from (a level restarted): nothing is made or sent again. Whether it did.
  bool Keep(const Engine& engine, const SceneFrame& frame);
  // Its few merged meshes as items of `frame`.
  void Append(SceneFrame& frame) const;
  // The meshes Append draws (to hand to the GPU, or take back before a rebuild).
  std::vector<const MeshData*> Meshes() const;
  const SceneryCounts& counts() const { return counts_; }

 private:
  struct Plan;  // what a build under way has left to make
  void MakeGroundAndPylons();
  void MakeRoadside(size_t piece);
  void PlanCity();
  void MakeCityColumn(int i);

  std::unique_ptr<Plan> plan_;
  std::vector<std::uint32_t> madeFrom_;  // the bits of what it was made from (see Keep)
  const Engine* engine_ = nullptr;
  const Scene* scene_ = nullptr;
  Ref<GameObject> firstRoot_;
  bool built_ = false;
  MeshData ground_, pylons_, roadside_, reflectors_;
  // The city in square blocks of the grid, each drawn only when in view.
  struct Block {
    MeshData mesh;
    Vec3 lo{1e9f}, hi{-1e9f};
  };
  std::vector<Block> city_;
  SceneryCounts counts_;
};

}  // namespace sky::desktop
