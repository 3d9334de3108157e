/*
 * Fills a map with the angles and flags of shared edges by pairing triangles through their
 * corners. GenerateEdgeInfo checks the mesh's layout, notes where each triangle's leaf sits, lists
 * the triangles at each corner and asks CornerGrid which corners lie close together. For each
 * triangle A it keeps the others that seem to share two corners and whose leaf box meets A's,
 * sorts them by leaf position and hands them to Connect. Connect makes the exact test and writes
 * A's entry, so the order of the calls shows in the result.
 */
#include "engine/physics/EdgeInfo.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/physics/BvhNodes.h"

namespace sky {
namespace {

// Corners within this of each other may count as one to Bullet (its threshold is 1e-4 m); looser
// here, so no pair it would join is missed. The exact test is Bullet's, further down.
constexpr float kNear = 2e-4f;
// Grid cells, in cells per metre, well wider than kNear; the offset keeps whole and half metres,
// where most corners sit, off the cell walls.
constexpr double kCellsPerMetre = 128.0;
constexpr double kCellOffset = 0.3719;

struct Cell {
    std::int32_t x = 0, y = 0, z = 0;
    std::int32_t head = -1;  // first corner in it; the rest follow `next`
};

// A cell is about 7.8 mm wide; 0.5 m gives 64.3719, so cell 64, over a third of a cell from either
// wall. It takes floor, not a plain cast, because a cast rounds towards zero and would make the
// cells around 0 uneven.
std::int32_t CellOf(float v) { return std::int32_t(std::floor(double(v) * kCellsPerMetre + kCellOffset)); }

// The last shift folds high bits into the low ones, which are all that the table's mask keeps. Two
// cells with one hash cost only extra probes, as the coordinates are compared too.
std::uint64_t HashCell(std::int32_t x, std::int32_t y, std::int32_t z) {
    std::uint64_t h = std::uint32_t(x) * 0x9E3779B97F4A7C15ull;
    h ^= std::uint32_t(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= std::uint32_t(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h ^ (h >> 29);
}

// Corners by grid cell, in an open-addressed table.
class CornerGrid {
public:
    CornerGrid(const float* xyz, int count) : xyz_(xyz), next_(std::size_t(count), -1) {
        // A power of two, so a mask can do the work of a modulo, and at least twice the corner
        // count, so half the slots or more stay free: 100 corners get 256.
        std::size_t size = 16;
        while (size < std::size_t(count) * 2) size *= 2;
        cells_.resize(size);
        used_.assign(size, 0);
        // Each corner is pushed onto the front of its cell's list, so going from last to first
        // leaves every list in rising order.
        for (int v = count - 1; v >= 0; --v) {
            Cell& c = Slot(CellOf(xyz[3 * v]), CellOf(xyz[3 * v + 1]), CellOf(xyz[3 * v + 2]), true);
            next_[std::size_t(v)] = c.head;
            c.head = v;
        }
    }

    // Every corner within kNear of `v` on each axis, `v` among them, to `out`.
    void Near(int v, std::vector<int>& out) const {
        const float* p = xyz_ + 3 * v;
        std::int32_t lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            // The span is 0.4 mm, far less than a cell, so each axis covers one cell or two, and
            // the loops below visit at most eight.
            lo[a] = CellOf(p[a] - kNear);
            hi[a] = CellOf(p[a] + kNear);
        }
        for (std::int32_t x = lo[0]; x <= hi[0]; ++x)
            for (std::int32_t y = lo[1]; y <= hi[1]; ++y)
                for (std::int32_t z = lo[2]; z <= hi[2]; ++z) {
                    const Cell* c = Find(x, y, z);
                    for (int w = c ? c->head : -1; w >= 0; w = next_[std::size_t(w)]) {
                        const float* q = xyz_ + 3 * w;
                        if (std::abs(q[0] - p[0]) <= kNear && std::abs(q[1] - p[1]) <= kNear &&
                            std::abs(q[2] - p[2]) <= kNear)
                            out.push_back(w);
                    }
                }
    }

private:
    // Linear probing from the hashed slot. Nothing is ever removed, so a free slot proves the cell
    // is absent; Find relies on the same rule. Neither loop has a bound of its own: both end
    // because the table is never full.
    Cell& Slot(std::int32_t x, std::int32_t y, std::int32_t z, bool add) {
        std::size_t mask = cells_.size() - 1;
        for (std::size_t i = HashCell(x, y, z) & mask;; i = (i + 1) & mask) {
            if (!used_[i]) {
                if (!add) return cells_[i];
                used_[i] = 1;
                cells_[i].x = x;
                cells_[i].y = y;
                cells_[i].z = z;
                return cells_[i];
            }
            if (cells_[i].x == x && cells_[i].y == y && cells_[i].z == z) return cells_[i];
        }
    }
    const Cell* Find(std::int32_t x, std::int32_t y, std::int32_t z) const {
        std::size_t mask = cells_.size() - 1;
        for (std::size_t i = HashCell(x, y, z) & mask;; i = (i + 1) & mask) {
            if (!used_[i]) return nullptr;
            const Cell& c = cells_[i];
            if (c.x == x && c.y == y && c.z == z) return &c;
        }
    }

    // Borrowed, not copied: the vertex array has to outlive the grid.
    const float* xyz_;
    std::vector<std::int32_t> next_;
    std::vector<Cell> cells_;
    // A flag apart from the cell, since any x, y, z can be a real cell and none is left to mean
    // empty.
    std::vector<std::uint8_t> used_;
};

// The angle of normalB measured from normalA towards edgeA, for unit vectors at right angles: a
// normalB equal to edgeA gives atan2(1, 0), a quarter turn.
btScalar EdgeAngle(const btVector3& edgeA, const btVector3& normalA, const btVector3& normalB) {
    return btAtan2(normalB.dot(edgeA), normalB.dot(normalA));
}

// Triangle B against triangle A, as Bullet's connectivity callback does it, step for step and in
// the same order of operations: the same angles and flags, to the bit.
void Connect(const btVector3* a, int indexA, const btVector3* b, btTriangleInfoMap& map) {
    // The squared length of the cross product is four times the squared area, so slivers leave
    // here before their normals are normalized.
    btScalar crossB = ((b[1] - b[0]).cross(b[2] - b[0])).length2();
    if (crossB < map.m_equalVertexThreshold) return;  // degenerate
    btScalar crossA = ((a[1] - a[0]).cross(a[2] - a[0])).length2();
    if (crossA < map.m_equalVertexThreshold) return;

    int shared = 0;
    int sharedA[3] = {-1, -1, -1};
    int sharedB[3] = {-1, -1, -1};
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++)
            if ((a[i] - b[j]).length2() < map.m_equalVertexThreshold) {
                sharedA[shared] = i;
                sharedB[shared] = j;
                // Three matches mean both triangles lie on the same corners, with no single edge
                // between them. Leaving at once also keeps `shared` inside the three-entry arrays.
                if (++shared >= 3) return;
            }
    }
    if (shared != 2) return;
    // The edge runs V2 to V0, not V0 to V2, for the signs to come out right.
    if (sharedA[0] == 0 && sharedA[1] == 2) {
        // The outer loop runs upwards, so distinct corners are found as (0, 1), (1, 2) or (0, 2),
        // and only the last goes against A's winding. B's pair is swapped along with it, so equal
        // positions still name the same corner.
        sharedA[0] = 2;
        sharedA[1] = 0;
        std::swap(sharedB[0], sharedB[1]);
    }
    const int hash = indexA;  // part 0: Bullet's hash is the triangle's index
    btTriangleInfo* info = map.find(hash);
    // The entry is made at A's first real neighbour, so a triangle without one gets none. insert
    // stores a copy, hence the second find for a pointer to the map's own.
    if (!info) {
        map.insert(hash, btTriangleInfo());
        info = map.find(hash);
    }
    // Corner numbers add up to 3, so corners 1 and 2 leave 0 as the third. The sum also names the
    // edge for the switch below: 1 is V0V1, 2 is V2V0 and 3 is V1V2.
    int sumA = sharedA[0] + sharedA[1];
    int otherA = 3 - sumA;
    btVector3 edge(a[sharedA[1]] - a[sharedA[0]]);
    int otherB = 3 - (sharedB[0] + sharedB[1]);
    // B's shared corners are taken in reverse, the way a neighbour wound like A runs along the
    // edge. Two flat triangles side by side so get equal normals, whatever order B is stored in.
    const btVector3 tb[3] = {b[sharedB[1]], b[sharedB[0]], b[otherB]};
    btVector3 normalA = (a[1] - a[0]).cross(a[2] - a[0]);
    normalA.normalize();
    btVector3 normalB = (tb[1] - tb[0]).cross(tb[2] - tb[0]);
    normalB.normalize();
    edge.normalize();
    // Lies in A's plane at right angles to the edge, and is flipped if need be to point towards
    // A's third corner. edgeCrossB does the same for B.
    btVector3 edgeCrossA = edge.cross(normalA).normalize();
    if (edgeCrossA.dot(a[otherA] - a[sharedA[0]]) < 0) edgeCrossA *= -1;
    btVector3 edgeCrossB = edge.cross(normalB).normalize();
    if (edgeCrossB.dot(b[otherB] - b[sharedB[0]]) < 0) edgeCrossB *= -1;

    // In flat neighbours these two directions are opposite and their cross product is near zero,
    // so the angle stays 0 and the edge is not convex.
    btVector3 calculatedEdge = edgeCrossA.cross(edgeCrossB);
    btScalar len2 = calculatedEdge.length2();
    btScalar corrected(0);
    bool convex = false;
    if (!(len2 < map.m_planarEpsilon)) {  // not `>=`: a NaN from a zero-length edge goes on, as in Bullet
        calculatedEdge.normalize();
        btVector3 calculatedNormalA = calculatedEdge.cross(edgeCrossA);
        calculatedNormalA.normalize();
        btScalar angle2 = EdgeAngle(calculatedNormalA, edgeCrossA, edgeCrossB);
        // At the top edge of a box the directions are a quarter turn apart and B falls away below
        // A's face, so the edge is convex and -pi/2 is stored; an inside corner stores +pi/2.
        btScalar ang4 = SIMD_PI - angle2;
        btScalar dotA = normalA.dot(edgeCrossB);
        convex = (dotA < 0.);
        corrected = convex ? ang4 : -ang4;
    }

    // Turns normalA about the edge by the angle found; if it then points against normalB, the flag
    // records that B's normal is to be swapped. `along` need not have unit length, as btQuaternion
    // divides by it.
    auto swapped = [&](const btVector3& along) {
        // Turned by nothing, normalA comes back exactly (zeros added and ones multiplied), so the
        // sines and cosines of the flat edges, most of a course, are skipped.
        if (corrected == 0) return normalA.dot(normalB) < 0;
        btQuaternion orn(along, -corrected);
        return quatRotate(orn, normalA).dot(normalB) < 0;
    };
    // Angles are overwritten while flags only add up: where three triangles meet at one edge, the
    // last neighbour sets the angle and the flags of both remain.
    switch (sumA) {
        case 1:
            if (swapped(a[0] - a[1])) info->m_flags |= TRI_INFO_V0V1_SWAP_NORMALB;
            info->m_edgeV0V1Angle = -corrected;
            if (convex) info->m_flags |= TRI_INFO_V0V1_CONVEX;
            break;
        case 2:
            if (swapped(a[2] - a[0])) info->m_flags |= TRI_INFO_V2V0_SWAP_NORMALB;
            info->m_edgeV2V0Angle = -corrected;
            if (convex) info->m_flags |= TRI_INFO_V2V0_CONVEX;
            break;
        case 3:
            if (swapped(a[1] - a[2])) info->m_flags |= TRI_INFO_V1V2_SWAP_NORMALB;
            info->m_edgeV1V2Angle = -corrected;
            if (convex) info->m_flags |= TRI_INFO_V1V2_CONVEX;
            break;
    }
}

}  // namespace

void GenerateEdgeInfo(btBvhTriangleMeshShape& shape, btTriangleInfoMap& map) {
    if (shape.getTriangleInfoMap()) return;
    btStridingMeshInterface* mesh = shape.getMeshInterface();
    btOptimizedBvh* bvh = shape.getOptimizedBvh();
    const unsigned char* vertexBase = nullptr;
    const unsigned char* indexBase = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
    if (mesh->getNumSubParts() == 1 && bvh && bvh->isQuantized())
        mesh->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase,
                                               indexStride, faces, indexType, 0);
    // A null vertexBase also stands for a mesh that was not locked above: several parts, no tree,
    // or a tree that is not quantized.
    if (!vertexBase || vertexType != PHY_FLOAT || indexType != PHY_INTEGER || vertexStride != 3 * int(sizeof(float)) ||
        indexStride != 3 * int(sizeof(int))) {
        btGenerateInternalEdgeInfo(&shape, &map);
        return;
    }
    // Set only past the fallback, because btGenerateInternalEdgeInfo turns away a shape that
    // already has a map.
    shape.setTriangleInfoMap(&map);
    const float* xyz = reinterpret_cast<const float*>(vertexBase);
    const int* indices = reinterpret_cast<const int*>(indexBase);
    const btVector3& scaling = mesh->getScaling();

    // Where each triangle's leaf sits in the tree's node array: the walk meets leaves in that order.
    std::vector<const btQuantizedBvhNode*> leafOf(std::size_t(faces), nullptr);
    std::vector<int> leafAt(std::size_t(faces), 0);
    const QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
    // Going past the nodes in use would let the blank ones overwrite triangle 0's leaf.
    for (int n = 0, end = BvhNodes::InUse(*bvh); n < end; ++n)
        if (nodes[n].isLeafNode() && nodes[n].getPartId() == 0) {
            int t = nodes[n].getTriangleIndex();
            if (t >= 0 && t < faces) {
                leafOf[std::size_t(t)] = &nodes[n];
                leafAt[std::size_t(t)] = n;
            }
        }

    // The triangles at each corner, and the corners near each corner.
    std::vector<int> firstAt(std::size_t(vertexCount) + 1, 0), trianglesAt(std::size_t(faces) * 3);
    // Counted one place ahead, so the running sum makes firstAt[v] the start of v's list and
    // firstAt[v + 1] its end: corners used 2, 0 and 3 times give 0, 2, 2, 5.
    for (int i = 0; i < faces * 3; ++i) ++firstAt[std::size_t(indices[i]) + 1];
    for (int v = 0; v < vertexCount; ++v) firstAt[std::size_t(v) + 1] += firstAt[std::size_t(v)];
    {
        // A copy of the starts serves as write positions and leaves firstAt whole.
        std::vector<int> fill(firstAt.begin(), firstAt.end() - 1);
        for (int i = 0; i < faces * 3; ++i) trianglesAt[std::size_t(fill[std::size_t(indices[i])]++)] = i / 3;
    }
    CornerGrid grid(xyz, vertexCount);
    std::vector<int> firstNear(std::size_t(vertexCount) + 1, 0), near;
    near.reserve(std::size_t(vertexCount) + 16);
    for (int v = 0; v < vertexCount; ++v) {
        // Near appends without clearing, so the size after each call marks where that corner's run
        // ends.
        grid.Near(v, near);
        firstNear[std::size_t(v) + 1] = int(near.size());
    }

    auto corners = [&](int t, btVector3* out) {
        for (int j = 2; j >= 0; j--) {
            const float* p = xyz + 3 * indices[3 * t + j];
            out[j] = btVector3(p[0] * scaling.getX(), p[1] * scaling.getY(), p[2] * scaling.getZ());
        }
    };
    std::vector<std::pair<int, int>> counts;  // triangle, corners it shares with A (loosely)
    std::vector<std::pair<int, int>> met;     // leaf position, triangle
    btVector3 a[3], b[3];
    for (int t = 0; t < faces; ++t) {
        corners(t, a);
        btVector3 lo(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
        btVector3 hi(btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT));
        for (const btVector3& p : a) {
            lo.setMin(p);
            hi.setMax(p);
        }
        unsigned short qlo[3], qhi[3];
        // The last argument picks the rounding, down for the low corner and up for the high one,
        // so the integer box does not shrink.
        bvh->quantizeWithClamp(qlo, lo, 0);
        bvh->quantizeWithClamp(qhi, hi, 1);

        counts.clear();
        for (int j = 0; j < 3; ++j) {
            int v = indices[3 * t + j];
            for (int k = firstNear[std::size_t(v)]; k < firstNear[std::size_t(v) + 1]; ++k) {
                int w = near[std::size_t(k)];
                for (int m = firstAt[std::size_t(w)]; m < firstAt[std::size_t(w) + 1]; ++m) {
                    int other = trianglesAt[std::size_t(m)];
                    if (other == t) continue;
                    // A triangle across an edge is met through both of its shared corners and
                    // reaches 2; one that touches at a single corner stays at 1.
                    auto it = std::find_if(counts.begin(), counts.end(), [&](auto& c) { return c.first == other; });
                    if (it == counts.end())
                        counts.emplace_back(other, 1);
                    else
                        ++it->second;
                }
            }
        }
        met.clear();
        for (auto [other, shared] : counts) {
            const btQuantizedBvhNode* leaf = leafOf[std::size_t(other)];
            // Only a first sieve, as Connect measures the corners again. The box test drops the
            // pairs that a tree walk would not report.
            if (shared >= 2 && leaf &&
                testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, leaf->m_quantizedAabbMin, leaf->m_quantizedAabbMax))
                met.emplace_back(leafAt[std::size_t(other)], other);
        }
        // Pairs compare by leaf position first, which gives the order of the walk.
        std::sort(met.begin(), met.end());
        for (auto [at, other] : met) {
            corners(other, b);
            // Writes A's side only; B's is written when the outer loop reaches B.
            Connect(a, t, b, map);
        }
    }
    mesh->unLockReadOnlyVertexBase(0);
}

}  // namespace sky
