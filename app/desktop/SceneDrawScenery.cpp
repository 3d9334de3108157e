#include "app/desktop/SceneDrawScenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"

namespace sky::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;

// A deck, ramp or bank as drawn, flattened to what the scenery needs.
struct Piece {
  Vec3 base;           // middle of its underside
  Vec3 top;            // middle of its driving surface (a wedge: half way up)
  Vec3 along, across;  // unit axes along the road (may slope) and across it
  Vec3 up;
  float length = 0, width = 0;
  bool wedge = false, banked = false, bend = false;
  float yaw = 0;                           // of `along`, folded into [0, pi)
  Vec2 flatAlong{0, 1}, flatAcross{1, 0};  // the same on the ground, unit length
  float reach = 0;                         // from the middle to the farthest corner, on the ground
};

// Cheap repeatable hash of a grid cell and a channel, in [0, 1).
float Hash(int i, int j, int channel) {
  auto n = std::uint32_t(i) * 73856093u ^ std::uint32_t(j) * 19349663u ^ std::uint32_t(channel) * 83492791u;
  n = (n ^ (n >> 13)) * 1274126177u;
  n ^= n >> 16;
  return float(n & 0xffffffu) / 16777216.f;
}

// Where (x, z) lies against a piece's footprint: 0 inside, else how far outside.
float FootprintDistance(const Piece& p, float x, float z) {
  Vec2 d(x - p.base.x, z - p.base.z);
  float da = std::max(std::abs(glm::dot(d, p.flatAlong)) - p.length * 0.5f, 0.f);
  float dc = std::max(std::abs(glm::dot(d, p.flatAcross)) - p.width * 0.5f, 0.f);
  return std::sqrt(da * da + dc * dc);
}

glm::mat4 BoxAt(Vec3 centre, Vec3 along, Vec3 up, Vec3 size) {
  Vec3 a = glm::normalize(along), u = glm::normalize(up);
  Vec3 c = glm::normalize(glm::cross(u, a));  // x = up x along: a right-handed frame with z = along
  glm::mat4 m(1);
  m[0] = glm::vec4(c * size.x, 0);
  m[1] = glm::vec4(u * size.y, 0);
  m[2] = glm::vec4(a * size.z, 0);
  m[3] = glm::vec4(centre, 1);
  return m;
}

std::vector<Piece> PiecesOf(const SceneFrame& frame) {
  std::vector<Piece> pieces;
  for (const DrawItem& item : frame.items) {
    if (item.surface != Surface::Deck && item.surface != Surface::Ramp && item.surface != Surface::Bank) continue;
    const glm::mat4& m = item.model;
    Vec3 x(m[0]), y(m[1]), z(m[2]);
    float sx = glm::length(Vec3(x.x, 0, x.z)), sz = glm::length(Vec3(z.x, 0, z.z));
    Piece p;
    p.wedge = item.surface != Surface::Deck;
    // The road runs along a piece's z and its edge lines are drawn at either end of x, however
    // short the piece (a bend is many short wide ones).
    p.length = sz;
    p.width = sx;
    // Rails, kerbs and cars are narrower than any road.
    if (p.width < 4 || p.length < 3 || glm::length(y) <= 0) continue;
    p.along = glm::normalize(z);
    p.across = glm::normalize(x);
    p.up = glm::normalize(y);
    float yLow = p.wedge ? 0.f : -0.5f, yTop = p.wedge ? 0.5f : 0.5f;
    p.base = Vec3(m * glm::vec4(0, yLow, 0, 1));
    p.top = Vec3(m * glm::vec4(0, yTop, 0, 1));
    p.banked = std::sqrt(p.up.x * p.up.x + p.up.z * p.up.z) > 0.01f || item.surface == Surface::Bank;
    p.yaw = std::fmod(std::atan2(p.along.x, p.along.z) + 2 * kPi, kPi);
    p.flatAlong = glm::normalize(Vec2(p.along.x, p.along.z));
    p.flatAcross = glm::normalize(Vec2(p.across.x, p.across.z));
    p.reach = 0.5f * std::sqrt(p.length * p.length + p.width * p.width);
    pieces.push_back(p);
  }
  // A bend is banked, or short and turned against a piece it meets.
  for (Piece& p : pieces) {
    p.bend = p.banked && !p.wedge;
    if (p.bend || p.wedge || p.length > 14) continue;
    for (const Piece& q : pieces) {
      if (&q == &p || q.wedge) continue;
      float reach = (p.length + q.length) * 0.5f + 3;
      if (glm::length(Vec3(p.base.x - q.base.x, 0, p.base.z - q.base.z)) > reach) continue;
      float turn = std::abs(p.yaw - q.yaw);
      turn = std::min(turn, kPi - turn);
      if (turn > 2 * kPi / 180 && turn < 80 * kPi / 180) p.bend = true;
    }
  }
  return pieces;
}

}  // namespace

struct Scenery::Plan {
  enum class Part { GroundAndPylons, Roadside, City };
  Part next = Part::GroundAndPylons;
  std::vector<Piece> pieces;
  Vec3 fieldCentre{0}, groundColor{0};
  float fieldX = 0, fieldZ = 0, groundY = 0;
  std::vector<Vec3> standing;  // the course's own pillars, then the pylons made
  size_t nextPiece = 0;        // the next piece whose roadside is to be made
  // The city's grid: columns i0..i1 of cells j0..j1, the next column to make, its blocks so far.
  int i0 = 0, i1 = -1, j0 = 0, j1 = -1, nextColumn = 0;
  size_t closest = 0;  // the piece nearest the last cell
  std::map<std::pair<int, int>, size_t> blocks;
};

Scenery::Scenery() = default;
Scenery::~Scenery() = default;
Scenery::Scenery(Scenery&&) noexcept = default;
Scenery& Scenery::operator=(Scenery&&) noexcept = default;

namespace {

// The bits of all a scenery is made from: the ground field, the deck, ramp and bank pieces and
// the course's own tall pillars, each its surface and placement, in frame order.
std::vector<std::uint32_t> InputsOf(const SceneFrame& frame) {
  std::vector<std::uint32_t> bits;
  auto put = [&](const float* v, size_t n) {
    const size_t at = bits.size();
    bits.resize(at + n);
    std::memcpy(bits.data() + at, v, n * sizeof(float));
  };
  for (const DrawItem& item : frame.items) {
    const bool piece = item.surface == Surface::Deck || item.surface == Surface::Ramp || item.surface == Surface::Bank;
    const bool pillar =
        item.surface == Surface::Plain && item.mesh == UnitMesh("cylinder") && glm::length(Vec3(item.model[1])) > 8;
    if (!piece && !pillar && item.surface != Surface::Ground) continue;
    bits.push_back(std::uint32_t(item.surface));
    put(&item.model[0][0], 16);
    if (item.surface == Surface::Ground) put(&item.color.r, 4);
  }
  return bits;
}

}  // namespace

bool Scenery::Keep(const Engine& engine, const SceneFrame& frame) {
  if (!built_ || plan_ || counts_.pieces < 3 || InputsOf(frame) != madeFrom_) return false;
  engine_ = &engine;
  scene_ = engine.ActiveScene();
  firstRoot_ = Ref<GameObject>(scene_ && !scene_->roots().empty() ? scene_->roots().front().get() : nullptr);
  return true;
}

bool Scenery::Stale(const Engine& engine) const {
  const Scene* scene = engine.ActiveScene();
  if (!built_ || &engine != engine_ || scene != scene_) return true;
  GameObject* first = scene && !scene->roots().empty() ? scene->roots().front().get() : nullptr;
  return firstRoot_.Get() != first;
}

void Scenery::Build(const Engine& engine, const SceneFrame& frame) {
  Start(engine, frame);
  while (!MakeSome()) {
  }
}

void Scenery::Start(const Engine& engine, const SceneFrame& frame) {
  engine_ = &engine;
  scene_ = engine.ActiveScene();
  firstRoot_ = Ref<GameObject>(scene_ && !scene_->roots().empty() ? scene_->roots().front().get() : nullptr);
  built_ = true;
  madeFrom_ = InputsOf(frame);
  ground_ = pylons_ = roadside_ = reflectors_ = MeshData{};
  city_.clear();
  counts_ = {};
  plan_.reset();

  const DrawItem* field = nullptr;
  for (const DrawItem& item : frame.items)
    if (item.surface == Surface::Ground) field = &item;
  std::vector<Piece> pieces = field ? PiecesOf(frame) : std::vector<Piece>{};
  if (pieces.size() < 3) return;
  plan_ = std::make_unique<Plan>();
  Plan& plan = *plan_;
  plan.pieces = std::move(pieces);
  counts_.pieces = int(plan.pieces.size());
  plan.groundY = field->model[3].y + glm::length(Vec3(field->model[1])) * 0.5f;
  plan.fieldCentre = Vec3(field->model[3]);
  plan.fieldX = std::abs(field->model[0].x) * 0.5f + std::abs(field->model[2].x) * 0.5f;
  plan.fieldZ = std::abs(field->model[0].z) * 0.5f + std::abs(field->model[2].z) * 0.5f;
  plan.groundColor = Vec3(field->color.r * 0.93f, field->color.g * 0.93f, field->color.b * 0.93f);
  for (const DrawItem& item : frame.items)
    if (item.surface == Surface::Plain && item.mesh == UnitMesh("cylinder") && glm::length(Vec3(item.model[1])) > 8)
      plan.standing.emplace_back(item.model[3]);
}

bool Scenery::MakeSome() {
  if (!plan_) return true;
  Plan& plan = *plan_;
  switch (plan.next) {
    case Plan::Part::GroundAndPylons:
      MakeGroundAndPylons();
      plan.next = Plan::Part::Roadside;
      return false;
    case Plan::Part::Roadside:
      if (plan.nextPiece < plan.pieces.size()) {
        MakeRoadside(plan.nextPiece++);
        return false;
      }
      PlanCity();
      plan.next = Plan::Part::City;
      return false;
    case Plan::Part::City:
      if (plan.nextColumn <= plan.i1) {
        MakeCityColumn(plan.nextColumn++);
        return false;
      }
      break;
  }
  for (MeshData* m : {&ground_, &pylons_, &roadside_, &reflectors_}) m->closed = true;
  for (Block& b : city_) b.mesh.closed = true;
  plan_.reset();
  return true;
}

// The ground out to the horizon round the course's own field, which keeps its stripes; pylons
// every 40 m or so under each piece high enough to need one, where no pillar of the course's own
// stands near and no lower deck passes beneath.
void Scenery::MakeGroundAndPylons() {
  Plan& plan = *plan_;
  const std::vector<Piece>& pieces = plan.pieces;
  const MeshData& box = *UnitMesh("box");
  const float groundY = plan.groundY;
  const Vec3 up(0, 1, 0);
  const Vec3 fc = plan.fieldCentre, g = plan.groundColor;
  const float fx = plan.fieldX, fz = plan.fieldZ;
  const float far = 3500;
  auto slab = [&](float x0, float x1, float z0, float z1) {
    AppendTransformed(
        ground_, box,
        BoxAt(Vec3((x0 + x1) / 2, groundY - 0.5f, (z0 + z1) / 2), Vec3(0, 0, 1), up, Vec3(x1 - x0, 1, z1 - z0)), g);
  };
  slab(fc.x - far, fc.x + far, fc.z + fz, fc.z + far);
  slab(fc.x - far, fc.x + far, fc.z - far, fc.z - fz);
  slab(fc.x - far, fc.x - fx, fc.z - fz, fc.z + fz);
  slab(fc.x + fx, fc.x + far, fc.z - fz, fc.z + fz);

  std::vector<Vec3>& standing = plan.standing;
  const Vec3 concrete(0.66f, 0.66f, 0.64f);
  for (const Piece& p : pieces) {
    int n = std::max(1, int(std::lround(p.length / 40)));
    for (int k = 0; k < n; ++k) {
      Vec3 at = p.base + p.along * ((float(k) + 0.5f) / float(n) * p.length - p.length * 0.5f);
      float height = at.y - groundY;
      if (height < 8) continue;
      bool near = false;
      for (const Vec3& s : standing) near = near || glm::length(Vec3(s.x - at.x, 0, s.z - at.z)) < 14;
      for (const Piece& q : pieces)
        near =
            near || (&q != &p && FootprintDistance(q, at.x, at.z) < 2 &&
                     (q.top.y < at.y - 0.5f || std::abs(q.top.y - at.y) < 0.6f));  // a deck below, or one it rests on
      if (near) continue;
      standing.push_back(at);
      Vec3 flat = glm::normalize(Vec3(p.along.x, 0, p.along.z));
      AppendTransformed(pylons_, box,
                        BoxAt(Vec3(at.x, groundY + height * 0.5f, at.z), flat, up, Vec3(2.4f, height, 2.4f)), concrete);
      AppendTransformed(pylons_, box, BoxAt(at - Vec3(0, 0.7f, 0), flat, up, Vec3(p.width * 0.7f, 1.4f, 2.8f)),
                        concrete * 0.92f);
      ++counts_.pylons;
    }
  }
}

// Posts along the edges of a flat piece, or kerbs and a barrier with reflectors on a bend.
void Scenery::MakeRoadside(size_t index) {
  const std::vector<Piece>& pieces = plan_->pieces;
  const Piece& p = pieces[index];
  if (p.wedge) return;
  const MeshData& box = *UnitMesh("box");
  const Vec3 up(0, 1, 0);
  const Vec3 white(0.93f, 0.93f, 0.9f), red(0.86f, 0.14f, 0.1f), steel(0.78f, 0.8f, 0.83f), amber(1.f, 0.62f, 0.12f);
  auto covered = [&](Vec3 at) {
    for (const Piece& q : pieces) {
      float dx = q.base.x - at.x, dz = q.base.z - at.z, r = q.reach + 0.3f;
      if (&q != &p && dx * dx + dz * dz < r * r && std::abs(q.top.y - at.y) < 4 &&
          FootprintDistance(q, at.x, at.z) < 0.3f)
        return true;
    }
    return false;
  };
  if (p.bend) ++counts_.bendPieces;
  for (float side : {-1.f, 1.f}) {
    Vec3 out = p.across * side;
    if (!p.bend) {
      for (float s = -p.length * 0.5f + 4; s <= p.length * 0.5f - 2; s += 12) {
        Vec3 at = p.top + p.along * s + out * (p.width * 0.5f + 0.35f);
        if (covered(at)) continue;
        AppendTransformed(roadside_, box, BoxAt(at + up * 0.5f, p.along, up, Vec3(0.16f, 1.f, 0.16f)), white);
        AppendTransformed(reflectors_, box,
                          BoxAt(at + up * 0.82f - out * 0.09f, p.along, up, Vec3(0.04f, 0.16f, 0.12f)), amber);
        ++counts_.posts;
        ++counts_.reflectors;
      }
      continue;
    }
    int stripes = std::max(1, int(std::lround(p.length / 1.6f)));
    float stripe = p.length / float(stripes);
    for (int k = 0; k < stripes; ++k) {
      Vec3 at = p.top + p.along * ((float(k) + 0.5f) * stripe - p.length * 0.5f) + out * (p.width * 0.5f + 0.2f);
      AppendTransformed(roadside_, box, BoxAt(at + p.up * 0.03f, p.along, p.up, Vec3(0.7f, 0.14f, stripe)),
                        k % 2 ? white : red);
    }
    Vec3 rail = p.top + out * (p.width * 0.5f + 0.9f);
    AppendTransformed(roadside_, box, BoxAt(rail + up * 0.25f, p.along, up, Vec3(0.25f, 0.7f, p.length)), steel);
    for (float s = -p.length * 0.5f + 1; s <= p.length * 0.5f - 0.5f; s += 4) {
      Vec3 at = rail + p.along * s - out * 0.14f + up * 0.4f;
      AppendTransformed(reflectors_, box, BoxAt(at, p.along, up, Vec3(0.05f, 0.14f, 0.3f)), amber);
      ++counts_.reflectors;
    }
  }
}

namespace {
constexpr float kCell = 40, kCityReach = 500;
constexpr int kBlockCells = 8;
}  // namespace

// The city: blocks on a 40 m grid fixed to the world, so a course always gets the same one,
// out to 500 m round the course's pieces.
void Scenery::PlanCity() {
  Plan& plan = *plan_;
  float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
  for (const Piece& p : plan.pieces) {
    x0 = std::min(x0, p.base.x);
    x1 = std::max(x1, p.base.x);
    z0 = std::min(z0, p.base.z);
    z1 = std::max(z1, p.base.z);
  }
  plan.i0 = plan.nextColumn = int(std::floor((x0 - kCityReach) / kCell));
  plan.i1 = int(std::floor((x1 + kCityReach) / kCell));
  plan.j0 = int(std::floor((z0 - kCityReach) / kCell));
  plan.j1 = int(std::floor((z1 + kCityReach) / kCell));
}

// One column of the city's cells. Under and near a deck the blocks stay well below it; further
// out they may tower over it.
void Scenery::MakeCityColumn(int i) {
  Plan& plan = *plan_;
  const std::vector<Piece>& pieces = plan.pieces;
  const MeshData& box = *UnitMesh("box");
  const float groundY = plan.groundY, cell = kCell, reach = kCityReach;
  const Vec3 up(0, 1, 0);
  const Vec3 facades[] = {
      {0.78f, 0.74f, 0.66f}, {0.6f, 0.65f, 0.72f}, {0.7f, 0.55f, 0.47f}, {0.56f, 0.58f, 0.6f}, {0.85f, 0.84f, 0.8f}};
  for (int j = plan.j0; j <= plan.j1; ++j) {
    float w = 12 + 14 * Hash(i, j, 1), d = 12 + 14 * Hash(i, j, 2);
    float cx = (float(i) + 0.5f) * cell + (Hash(i, j, 3) - 0.5f) * (cell - w - 6);
    float cz = (float(j) + 0.5f) * cell + (Hash(i, j, 4) - 0.5f) * (cell - d - 6);
    float half = 0.5f * std::sqrt(w * w + d * d);
    float nearest = 1e9f, lowest = 1e9f;
    // The last cell's nearest piece first: it is likely near this one too, and once the nearest
    // is known close, the middles of most others tell they are too far to matter.
    size_t closest = plan.closest;
    for (size_t k = 0; k <= pieces.size(); ++k) {
      const size_t index = k == 0 ? plan.closest : k - 1;
      if ((k > 0 && index == plan.closest) || index >= pieces.size()) continue;
      const Piece& p = pieces[index];
      // Its middle tells when it is surely too far to matter; only then the exact footprint.
      float dx = p.base.x - cx, dz = p.base.z - cz, beyond = std::max(nearest, 70.f) + p.reach + half;
      if (dx * dx + dz * dz >= beyond * beyond) continue;
      float gap = FootprintDistance(p, cx, cz) - half;
      if (gap < nearest) closest = index;
      nearest = std::min(nearest, gap);
      if (gap < 70) lowest = std::min(lowest, p.base.y - groundY);
    }
    plan.closest = closest;
    if (nearest > reach) continue;
    float keep = nearest < 200 ? 0.6f : 0.6f * (1 - (nearest - 200) / (reach - 200));
    if (Hash(i, j, 0) >= keep) continue;
    float r = Hash(i, j, 5), h;
    if (nearest < 70) {
      // Near the course the roofs stay well down, so the deck stands clear above them.
      float room = std::min(lowest - 16, 34.f);
      if (room < 6) continue;
      h = 6 + (room - 6) * r;
    } else {
      h = 14 + 70 * r * r;
    }
    Vec3 tint = facades[int(Hash(i, j, 6) * 5) % 5];
    auto key = std::make_pair(int(std::floor(float(i) / kBlockCells)), int(std::floor(float(j) / kBlockCells)));
    auto [at, fresh] = plan.blocks.try_emplace(key, city_.size());
    if (fresh) city_.emplace_back();
    Block& b = city_[at->second];
    AppendTransformed(b.mesh, box, BoxAt(Vec3(cx, groundY + h * 0.5f, cz), Vec3(0, 0, 1), up, Vec3(w, h, d)), tint);
    b.lo = glm::min(b.lo, Vec3(cx - w / 2, groundY, cz - d / 2));
    b.hi = glm::max(b.hi, Vec3(cx + w / 2, groundY + h, cz + d / 2));
    ++counts_.buildings;
  }
}

void Scenery::Append(SceneFrame& frame) const {
  auto add = [&](const MeshData& mesh, Surface surface, bool shadow) {
    if (mesh.vertices.empty()) return;
    DrawItem item;
    item.mesh = &mesh;
    item.color = {1, 1, 1, 1};
    item.surface = surface;
    item.castsShadow = shadow;
    frame.items.push_back(item);
  };
  add(ground_, Surface::Ground, false);
  add(pylons_, Surface::Plain, true);
  for (const Block& b : city_) {
    add(b.mesh, Surface::City, false);
    frame.items.back().boundsCentre = (b.lo + b.hi) * 0.5f;
    frame.items.back().boundsRadius = glm::length(b.hi - b.lo) * 0.5f;
  }
  add(roadside_, Surface::Plain, false);
  add(reflectors_, Surface::Reflector, false);
}

std::vector<const MeshData*> Scenery::Meshes() const {
  std::vector<const MeshData*> all;
  for (const MeshData* m : {&ground_, &pylons_, &roadside_, &reflectors_})
    if (!m->vertices.empty()) all.push_back(m);
  for (const Block& b : city_) all.push_back(&b.mesh);
  return all;
}

}  // namespace sky::desktop
