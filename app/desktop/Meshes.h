// The built-in shapes MeshRenderer and MeshCollider name, as triangle lists with normals.
// Unit sized: the renderer scales them by the component's size.
#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace sky::desktop {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;   // unit length
  Vec3 tint{1};  // multiplies the item's colour: merged meshes carry many colours
};

// Three vertices per triangle; closed shapes wind counter-clockwise seen from outside, and
// only those may have their back faces culled.
struct MeshData {
  std::vector<MeshVertex> vertices;
  bool closed = false;
};

// Centred unit cube.
MeshData MakeBox();
// Wedge on y=0 over a unit square, rising to y=1 along +z (ramp) or along +x (bank), the same
// shape as MeshCollider's ramp and bank.
MeshData MakeWedge(bool alongX);
// Radius 0.5 about the y axis, from y=-0.5 to 0.5; smooth sides, flat caps.
MeshData MakeCylinder(int segments);
// Radius 0.5, smooth.
MeshData MakeSphere(int segments, int rings);
// A waving cloth in the x-y plane, both sides; size.z of the renderer sets how deep it waves.
MeshData MakeFlag(int columns);
// Given triangles, flat shaded; bad indices and degenerate triangles are skipped.
MeshData MakeCustom(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices);

// `unit`'s triangles moved by `model` (normals kept unit length, winding kept outward even where
// `model` mirrors) and tinted, added to `into`: many pieces merged into one draw.
void AppendTransformed(MeshData& into, const MeshData& unit, const glm::mat4& model, Vec3 tint);

// The cached unit mesh of a MeshRenderer kind ("box", "ramp", "bank", "cylinder", "sphere",
// "flag", "billboard"), or null for a kind the front end does not know.
const MeshData* UnitMesh(const std::string& kind);

}  // namespace sky::desktop
