/*
 * Builds triangle lists for the built-in shapes and merges placed copies of them into larger
 * meshes. The Make functions pass their corners to AddFlat, AddQuad or AddSmooth, which drop
 * triangles without area, and the closed shapes rely on these helpers to turn each triangle
 * outwards. UnitMesh builds the named shapes once and hands out pointers to them;
 * AppendTransformed copies a mesh's triangles through a matrix into another.
 */
#include "app/desktop/Meshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace sky::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;

// Flat triangle; with `inside` given, flips the winding so the normal points away from it.
void AddFlat(MeshData& m, Vec3 a, Vec3 b, Vec3 c, const Vec3* inside = nullptr) {
  Vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  // Written as a negated test so that a NaN length is dropped too; dividing by a length of zero
  // would give a useless normal.
  if (!(len > 1e-12f)) return;
  n /= len;
  // Compares the normal with the direction from `inside` to the triangle's centroid. Swapping b
  // and c reverses the winding, so it has to go with the negated normal.
  if (inside && glm::dot(n, (a + b + c) / 3.f - *inside) < 0) {
    n = -n;
    std::swap(b, c);
  }
  m.vertices.push_back({a, n});
  m.vertices.push_back({b, n});
  m.vertices.push_back({c, n});
}

void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Vec3* inside) {
  AddFlat(m, a, b, c, inside);
  AddFlat(m, a, c, d, inside);
}

// Smooth triangle whose normals are given per corner; winding follows the first normal.
void AddSmooth(MeshData& m, MeshVertex a, MeshVertex b, MeshVertex c) {
  Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
  if (!(glm::length(n) > 1e-12f)) return;
  if (glm::dot(n, a.normal + b.normal + c.normal) < 0) std::swap(b, c);
  m.vertices.insert(m.vertices.end(), {a, b, c});
}

}  // namespace

MeshData MakeBox() {
  MeshData m;
  const Vec3 o(0);
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-0.5f, 0.5f}) {
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      Vec3 p[4];
      const float cu[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, cv[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
      for (int k = 0; k < 4; ++k) {
        p[k][axis] = side;
        p[k][u] = cu[k];
        p[k][v] = cv[k];
      }
      AddQuad(m, p[0], p[1], p[2], p[3], &o);
    }
  m.closed = true;
  return m;
}

MeshData MakeWedge(bool alongX) {
  MeshData m;
  // Low edge at -0.5, high edge at +0.5 along the rising axis; `Place` turns ramp into bank.
  auto Place = [alongX](float across, float y, float along) {
    return alongX ? Vec3(along, y, across) : Vec3(across, y, along);
  };
  // Must lie strictly within the solid for AddFlat's test: at 0.25 along, the slope is 0.75 high,
  // above this point. The centre of the base would lie in the bottom face and could not tell its
  // two sides apart.
  const Vec3 inside = Place(0, 0.25f, 0.25f);
  Vec3 b0 = Place(-0.5f, 0, -0.5f), b1 = Place(0.5f, 0, -0.5f), b2 = Place(0.5f, 0, 0.5f), b3 = Place(-0.5f, 0, 0.5f);
  Vec3 t2 = Place(0.5f, 1, 0.5f), t3 = Place(-0.5f, 1, 0.5f);
  AddQuad(m, b0, b1, b2, b3, &inside);  // bottom
  AddQuad(m, b0, b1, t2, t3, &inside);  // slope
  AddQuad(m, b3, b2, t2, t3, &inside);  // high end
  AddFlat(m, b0, b3, t3, &inside);      // sides
  AddFlat(m, b1, b2, t2, &inside);
  m.closed = true;
  return m;
}

// Each segment adds two side triangles and one in each cap, so 20 segments give 80 triangles, or
// 240 vertices.
MeshData MakeCylinder(int segments) {
  MeshData m;
  if (segments < 3) segments = 3;
  const Vec3 o(0);
  for (int s = 0; s < segments; ++s) {
    float a0 = 2 * kPi * float(s) / float(segments), a1 = 2 * kPi * float(s + 1) / float(segments);
    Vec3 n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
    Vec3 lo0 = n0 * 0.5f + Vec3(0, -0.5f, 0), lo1 = n1 * 0.5f + Vec3(0, -0.5f, 0);
    Vec3 hi0 = n0 * 0.5f + Vec3(0, 0.5f, 0), hi1 = n1 * 0.5f + Vec3(0, 0.5f, 0);
    AddSmooth(m, {lo0, n0}, {lo1, n1}, {hi1, n1});
    AddSmooth(m, {lo0, n0}, {hi1, n1}, {hi0, n0});
    AddFlat(m, Vec3(0, 0.5f, 0), hi0, hi1, &o);
    AddFlat(m, Vec3(0, -0.5f, 0), lo0, lo1, &o);
  }
  m.closed = true;
  return m;
}

MeshData MakeSphere(int segments, int rings) {
  MeshData m;
  if (segments < 3) segments = 3;
  if (rings < 2) rings = 2;
  auto At = [&](int s, int r) {
    float theta = kPi * float(r) / float(rings), phi = 2 * kPi * float(s) / float(segments);
    Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    return MeshVertex{n * 0.5f, n};
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      MeshVertex a = At(s, r), b = At(s + 1, r), c = At(s + 1, r + 1), d = At(s, r + 1);
      if (r > 0) AddSmooth(m, a, b, c);  // the triangles at the poles would have no area
      // In the last row c and d meet at the lower pole, as a and b do at the upper one in row 0;
      // 20 segments and 12 rings leave 440 triangles.
      if (r < rings - 1) AddSmooth(m, a, c, d);
    }
  m.closed = true;
  return m;
}

MeshData MakeFlag(int columns) {
  MeshData m;
  if (columns < 1) columns = 1;
  // Fixed at the pole (x = -0.5), waving more towards the free end.
  auto Wave = [](float x) { return 3.f * (x + 0.5f) * std::sin((x + 0.5f) * 2 * kPi); };
  // Wave is 0 at x = -0.5, 0.75 at x = -0.25 and -2.25 at x = 0.25.
  for (int c = 0; c < columns; ++c) {
    float x0 = -0.5f + float(c) / float(columns), x1 = -0.5f + float(c + 1) / float(columns);
    Vec3 a(x0, -0.5f, Wave(x0)), b(x1, -0.5f, Wave(x1)), cc(x1, 0.5f, Wave(x1)), d(x0, 0.5f, Wave(x0));
    AddQuad(m, a, b, cc, d, nullptr);  // front
    AddQuad(m, a, d, cc, b, nullptr);  // back
  }
  return m;
}

MeshData MakeCustom(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices) {
  MeshData m;
  // Testing i + 2 ignores one or two leftover indices and copes with an empty list, where size() -
  // 2 would wrap around.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size())
      continue;
    AddFlat(m, vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
  }
  return m;
}

void AppendTransformed(MeshData& into, const MeshData& unit, const glm::mat4& model, Vec3 tint) {
  // The inverse transpose keeps normals perpendicular under uneven scaling: stretched by 2 along
  // x, a normal along (1, 1, 0) turns towards (0.5, 1, 0). It needs a `model` that can be
  // inverted, so no axis may be scaled to zero.
  const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
  const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
  // Written in place, the vector grown by doubling: the scenery merges thousands of boxes, and
  // inserting three corners at a time cost more than moving them.
  std::vector<MeshVertex>& out = into.vertices;
  const size_t from = out.size(), added = unit.vertices.size() / 3 * 3;
  // Reserving just the needed size could reallocate on one append after another: with 90 of 100
  // used and 36 to add, this reserves 200, not 126.
  if (out.capacity() < from + added) out.reserve(std::max(from + added, out.capacity() * 2));
  out.resize(from + added);
  MeshVertex* tri = out.data() + from;
  for (size_t i = 0; i < added; i += 3, tri += 3) {
    for (size_t k = 0; k < 3; ++k) {
      const MeshVertex& v = unit.vertices[i + k];
      tri[k] = {Vec3(model * glm::vec4(v.position, 1)), glm::normalize(normalMat * v.normal), v.tint * tint};
    }
    // A mirroring matrix reverses the winding; swapping two corners restores it to match the
    // normals.
    if (mirrored) std::swap(tri[1], tri[2]);
  }
}

const MeshData* UnitMesh(const std::string& kind) {
  // Built on the first call and not changed afterwards, so the returned pointers stay valid while
  // the program runs.
  static const std::map<std::string, MeshData> meshes = [] {
    std::map<std::string, MeshData> all;
    all["box"] = MakeBox();
    all["billboard"] = MakeBox();  // a sign board: its size gives the panel
    all["ramp"] = MakeWedge(false);
    all["bank"] = MakeWedge(true);
    all["cylinder"] = MakeCylinder(20);
    all["sphere"] = MakeSphere(20, 12);
    all["flag"] = MakeFlag(8);
    return all;
  }();
  auto it = meshes.find(kind);
  return it == meshes.end() ? nullptr : &it->second;
}

}  // namespace sky::desktop
