// How many of a quantized tree's nodes are in use: the node array is sized for the worst case and
// its tail holds blank nodes that read as leaves of triangle 0.
#pragma once

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>

namespace sky {

// The count is kept from us; a member pointer taken through a subclass reads it.
struct BvhNodes : btQuantizedBvh {
    static int InUse(const btQuantizedBvh& bvh) { return bvh.*(&BvhNodes::m_curNodeIndex); }
};

}  // namespace sky
