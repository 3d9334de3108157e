#include "GhostCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/app/Crc32.h"
#include "engine/core/Engine.h"

// File layout, little-endian:
//   "SKYGHOST", u32 format version, u32 physics step in ns, f32 finish time, u32 pose count,
//   u8 + course name, u8 + vehicle name, u32 payload bytes, payload, u32 CRC-32 of all before.
// The version sits right after the magic so that a file of another format is named as such
// rather than as damaged.

namespace ghost {
namespace {

constexpr char kMagic[8] = {'S', 'K', 'Y', 'G', 'H', 'O', 'S', 'T'};
constexpr int kChannels = 7;                  // x, y, z, qx, qy, qz, qw
constexpr uint32_t kEscape = 24;              // a quotient this long is followed by the raw value
constexpr int64_t kLimit = int64_t(1) << 40;  // grid units; far beyond any course

using sky::Crc32;

int64_t Quantize(float v, float step) {
  if (!std::isfinite(v)) return 0;
  double q = std::nearbyint(double(v) / double(step));
  return int64_t(std::clamp(q, -double(kLimit), double(kLimit)));
}

uint64_t ZigZag(int64_t v) { return (uint64_t(v) << 1) ^ uint64_t(v >> 63); }
int64_t UnZigZag(uint64_t z) { return int64_t(z >> 1) ^ -int64_t(z & 1); }

// Per-channel Rice width from the running mean of the coded values.
struct Adaptive {
  uint64_t sum = 1, count = 1;
  int Width() const {
    int k = 0;
    while (k < 40 && (count << k) < sum) ++k;
    return k;
  }
  void Update(uint64_t z) {
    sum += std::min<uint64_t>(z, 1u << 20);
    if (++count == 32) {
      sum = (sum + 1) / 2;
      count = 16;
    }
  }
};

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Bit(bool b) {
    if (used_ == 0) out_.push_back(0);
    if (b) out_.back() |= uint8_t(1u << used_);
    used_ = (used_ + 1) & 7;
  }
  void Bits(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) Bit((v >> i) & 1);
  }

 private:
  std::vector<uint8_t>& out_;
  int used_ = 0;
};

class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> in) : in_(in) {}
  bool Bit(bool& b) {
    if (pos_ >= in_.size() * 8) return false;
    b = (in_[pos_ / 8] >> (pos_ % 8)) & 1;
    ++pos_;
    return true;
  }
  bool Bits(uint64_t& v, int n) {
    v = 0;
    for (int i = 0; i < n; ++i) {
      bool b;
      if (!Bit(b)) return false;
      if (b) v |= uint64_t(1) << i;
    }
    return true;
  }

 private:
  std::span<const uint8_t> in_;
  size_t pos_ = 0;
};

void PutRice(BitWriter& w, Adaptive& a, uint64_t z) {
  const int k = a.Width();
  const uint64_t q = z >> k;
  if (q < kEscape) {
    for (uint64_t i = 0; i < q; ++i) w.Bit(true);
    w.Bit(false);
    w.Bits(z, k);
    a.Update(z);
  } else {
    // A jump (the first pose, a reset) is sent raw and does not widen the code after it.
    for (uint32_t i = 0; i < kEscape; ++i) w.Bit(true);
    w.Bits(z, 64);
  }
}

bool GetRice(BitReader& r, Adaptive& a, uint64_t& z) {
  const int k = a.Width();
  uint64_t q = 0;
  for (bool b = true; q < kEscape;) {
    if (!r.Bit(b)) return false;
    if (!b) break;
    ++q;
  }
  if (q == kEscape) return r.Bits(z, 64);
  uint64_t low;
  if (!r.Bits(low, k)) return false;
  z = (q << k) | low;
  a.Update(z);
  return true;
}

// Grid values of one pose; the quaternion's sign follows the previous pose so that q and -q
// (the same rotation) never show as a jump.
std::array<int64_t, kChannels> Grid(const GhostPose& p, const sky::Quat* previous) {
  sky::Quat q = p.rotation;
  if (previous && q.x * previous->x + q.y * previous->y + q.z * previous->z + q.w * previous->w < 0) q = -q;
  return {Quantize(p.position.x, kPositionStep), Quantize(p.position.y, kPositionStep),
          Quantize(p.position.z, kPositionStep), Quantize(q.x, kRotationStep),
          Quantize(q.y, kRotationStep),          Quantize(q.z, kRotationStep),
          Quantize(q.w, kRotationStep)};
}

int64_t Predict(const std::vector<std::array<int64_t, kChannels>>& g, size_t i, int c) {
  if (i == 0) return 0;
  if (i == 1) return g[0][size_t(c)];
  return 2 * g[i - 1][size_t(c)] - g[i - 2][size_t(c)];
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

struct Cursor {
  std::span<const uint8_t> in;
  size_t at = 0;
  bool Take(size_t n, const uint8_t*& p) {
    if (in.size() - at < n) return false;
    p = in.data() + at;
    at += n;
    return true;
  }
  bool U32(uint32_t& v) {
    const uint8_t* p;
    if (!Take(4, p)) return false;
    v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return true;
  }
  bool Name(std::string& s) {
    const uint8_t* p;
    if (!Take(1, p)) return false;
    const size_t n = *p;
    if (!Take(n, p)) return false;
    s.assign(reinterpret_cast<const char*>(p), n);
    return true;
  }
};

GhostDecoded Refuse(std::string why) {
  GhostDecoded d;
  d.problem = std::move(why);
  return d;
}

}  // namespace

std::vector<uint8_t> Encode(const GhostRun& run) {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  Put32(out, kFormatVersion);
  Put32(out, uint32_t(sky::Engine::kFixedStepNs));
  uint32_t timeBits;
  std::memcpy(&timeBits, &run.time, 4);
  Put32(out, timeBits);
  const size_t count = std::min<size_t>(run.poses.size(), kMaxPoses);
  Put32(out, uint32_t(count));
  for (const std::string* name : {&run.course, &run.vehicle}) {
    const size_t n = std::min<size_t>(name->size(), 255);
    out.push_back(uint8_t(n));
    out.insert(out.end(), name->begin(), name->begin() + std::ptrdiff_t(n));
  }

  std::vector<std::array<int64_t, kChannels>> grid;
  grid.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // The sign reference is the previous pose as stored, so the decoder sees the same values.
    sky::Quat prev;
    if (i > 0)
      prev = sky::Quat(float(grid[i - 1][6]), float(grid[i - 1][3]), float(grid[i - 1][4]), float(grid[i - 1][5]));
    grid.push_back(Grid(run.poses[i], i > 0 ? &prev : nullptr));
  }
  std::vector<uint8_t> payload;
  BitWriter w(payload);
  std::array<Adaptive, kChannels> adapt{};
  for (size_t i = 0; i < count; ++i)
    for (int c = 0; c < kChannels; ++c) PutRice(w, adapt[size_t(c)], ZigZag(grid[i][size_t(c)] - Predict(grid, i, c)));

  Put32(out, uint32_t(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  Put32(out, Crc32(out));
  return out;
}

GhostDecoded Decode(std::span<const uint8_t> bytes) {
  Cursor cur{bytes};
  const uint8_t* p;
  if (!cur.Take(sizeof kMagic, p) || std::memcmp(p, kMagic, sizeof kMagic) != 0) return Refuse("not a ghost file");
  uint32_t version, stepNs, timeBits, count, payloadSize;
  if (!cur.U32(version)) return Refuse("damaged (cut short)");
  if (version != kFormatVersion)
    return Refuse("format version " + std::to_string(version) + ", this game reads " + std::to_string(kFormatVersion));
  GhostDecoded d;
  if (!cur.U32(stepNs) || !cur.U32(timeBits) || !cur.U32(count) || !cur.Name(d.run.course) ||
      !cur.Name(d.run.vehicle) || !cur.U32(payloadSize))
    return Refuse("damaged (cut short)");
  if (bytes.size() - cur.at < size_t(payloadSize) + 4) return Refuse("damaged (cut short)");
  const size_t crcAt = cur.at + payloadSize;
  if (bytes.size() != crcAt + 4) return Refuse("damaged (trailing bytes)");
  Cursor tail{bytes, crcAt};
  uint32_t crc;
  tail.U32(crc);
  if (crc != Crc32(bytes.first(crcAt))) return Refuse("damaged (checksum mismatch)");
  if (stepNs != uint32_t(sky::Engine::kFixedStepNs))
    return Refuse("recorded at a physics step of " + std::to_string(stepNs) + " ns");
  if (count > kMaxPoses) return Refuse("damaged (" + std::to_string(count) + " poses)");
  // Every channel of a pose costs a bit at the least: a count the payload cannot hold is refused
  // before room is made for it.
  if (uint64_t(count) * kChannels > uint64_t(payloadSize) * 8)
    return Refuse("damaged (" + std::to_string(count) + " poses in " + std::to_string(payloadSize) + " bytes)");
  std::memcpy(&d.run.time, &timeBits, 4);

  BitReader r(bytes.subspan(cur.at, payloadSize));
  std::array<Adaptive, kChannels> adapt{};
  std::vector<std::array<int64_t, kChannels>> grid;
  grid.reserve(count);
  d.run.poses.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::array<int64_t, kChannels> g{};
    for (int c = 0; c < kChannels; ++c) {
      uint64_t z;
      if (!GetRice(r, adapt[size_t(c)], z)) return Refuse("damaged (pose data cut short)");
      // Wrapping arithmetic: a hostile remainder must not be undefined behaviour.
      g[size_t(c)] = int64_t(uint64_t(Predict(grid, i, c)) + uint64_t(UnZigZag(z)));
      if (g[size_t(c)] > kLimit || g[size_t(c)] < -kLimit) return Refuse("damaged (pose out of range)");
    }
    grid.push_back(g);
    GhostPose pose;
    pose.position = {float(g[0]) * kPositionStep, float(g[1]) * kPositionStep, float(g[2]) * kPositionStep};
    sky::Quat q(float(g[6]) * kRotationStep, float(g[3]) * kRotationStep, float(g[4]) * kRotationStep,
                float(g[5]) * kRotationStep);
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    pose.rotation = len > 1e-6f ? sky::Quat(q.w / len, q.x / len, q.y / len, q.z / len) : sky::Quat(1, 0, 0, 0);
    d.run.poses.push_back(pose);
  }
  d.ok = true;
  return d;
}

}  // namespace ghost
