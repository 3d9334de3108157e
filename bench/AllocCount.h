// Heap allocations made by the whole benchmark process so far, every thread and library included
// (Bullet, SQLite and the C++ library all end in malloc), counted in AllocCount.cpp.
#pragma once
#include <cstdint>

namespace skybench {
std::uint64_t Allocations();
}
