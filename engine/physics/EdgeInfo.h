// The angles of a triangle mesh's inner edges, as btGenerateInternalEdgeInfo makes them, without
// a tree walk per triangle.
//
// Bullet asks its tree, for every triangle, which triangles' boxes touch its box, and tests each
// for two shared corners. On a course that is a third of the level's load. Only triangles that
// share a corner can share an edge, so here each triangle meets just those, found from where its
// corners are: the ones Bullet's walk would find, in the order it would find them, put through the
// same arithmetic. The map comes out bit for bit as Bullet's (EdgeInfo tests compare them).
#pragma once

#include <btBulletCollisionCommon.h>

namespace sky {

// Fills `map` for `shape` (built on one part of float corners and int indices, as ours are) and
// hands it to the shape, as btGenerateInternalEdgeInfo does. A shape that already has a map is
// left as it is; a mesh of another layout goes to Bullet's own.
void GenerateEdgeInfo(btBvhTriangleMeshShape& shape, btTriangleInfoMap& map);

}  // namespace sky
