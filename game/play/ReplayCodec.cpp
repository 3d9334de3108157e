/*
 * Packs a recorded run into bytes and rebuilds it from them. AddFrame and AddStep fold repeats
 * into runs while the lists grow; Encode writes the body first, then sets the header with its
 * checksum before it. Decode reads the fields in exactly the order Encode writes them, so a change
 * to one side needs the same change in the other and a new kFormatVersion. Its Reader remembers
 * the first failure, and a failed Decode hands back an empty run with the reason in problem.
 */
#include "ReplayCodec.h"

#include <cstring>

#include "engine/app/Crc32.h"

// File layout, little-endian, counts as LEB128 varints:
//   "SKYRPLAY", u32 format version, u32 CRC-32 of everything after it, then
//   game version, content hash (u64), origin (u8), level, vehicle, course, vehicle name,
//   start accumulator (zigzag), start time scale (f32), finish time (f64), finish pose (7 f32),
//   date (zigzag), frame runs (count; each count, dt ns, steps), step runs (count; each count,
//   throttle, steer, brake (f32), flags (u8)), events (count; each frame delta, action).
// The version sits right after the magic so that a file of another format is named as such
// rather than as damaged; the checksum before the body so nothing of it is read unchecked.

const char* ReplayActionName(ReplayAction a) {
  switch (a) {
    case ReplayAction::Pause: return "pause";
    case ReplayAction::Resume: return "resume";
    case ReplayAction::Revert: return "time scale back";
    case ReplayAction::Reset: return "reset to checkpoint";
    case ReplayAction::ExtraResets: return "extra resets";
    case ReplayAction::ResetToStart: return "reset to start";
  }
  // Reached only by a value outside the cases above, such as a number cast to the enum.
  return "?";
}

// Adds up run lengths, not entries: runs of 2, 1 and 5 make 8 frames from a list of 3.
uint64_t ReplayRun::FrameCount() const {
  uint64_t n = 0;
  for (const auto& r : frames) n += r.count;
  return n;
}

uint64_t ReplayRun::StepCount() const {
  uint64_t n = 0;
  for (const auto& r : steps) n += r.count;
  return n;
}

namespace replay {
namespace {

constexpr char kMagic[8] = {'S', 'K', 'Y', 'R', 'P', 'L', 'A', 'Y'};
constexpr size_t kHeader = 16;  // magic, version, checksum

// Moves the sign into the lowest bit so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3.
uint64_t ZigZag(int64_t v) { return (uint64_t(v) << 1) ^ uint64_t(v >> 63); }
// The low bit selects whether all bits are flipped back: 3 gives 1 ^ -1, which is -2.
int64_t UnZigZag(uint64_t z) { return int64_t(z >> 1) ^ -int64_t(z & 1); }

class Writer {
 public:
  std::vector<uint8_t> out;
  void U8(uint8_t v) { out.push_back(v); }
  void U32(uint32_t v) {
    // Shifting out the low byte first gives the same file whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
  }
  // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
  // The do-while makes 0 take one byte rather than none.
  void Var(uint64_t v) {
    do {
      uint8_t b = v & 0x7f;
      v >>= 7;
      out.push_back(uint8_t(b | (v ? 0x80 : 0)));
    } while (v);
  }
  void F32(float f) {
    uint32_t u;
    // Copies the bit pattern, so the value comes back exactly, with no rounding through text.
    std::memcpy(&u, &f, 4);
    U32(u);
  }
  void F64(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    U64(u);
  }
  void Str(const std::string& s) {
    // Cut to the limit that Reader::Str enforces; a longer name would make the whole file
    // unreadable.
    const size_t n = s.size() < kMaxName ? s.size() : kMaxName;
    Var(n);
    out.insert(out.end(), s.begin(), s.begin() + std::ptrdiff_t(n));
  }
};

// A failed read returns a zero or empty value and sets failed, which is never cleared. Callers may
// read several fields in a row but must test failed before they rely on any of them.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> in) : in_(in) {}
  bool failed = false;
  std::string why;

  bool Fail(const std::string& reason) {
    // Only the first reason is kept, since later failures tend to follow from it.
    if (!failed) why = reason;
    failed = true;
    return false;
  }
  size_t Left() const { return in_.size() - pos_; }
  uint8_t U8() {
    if (Left() < 1) return Fail("ends early"), 0;
    return in_[pos_++];
  }
  uint32_t U32() {
    if (Left() < 4) return Fail("ends early"), 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(in_[pos_++]) << (8 * i);
    return v;
  }
  uint64_t U64() {
    if (Left() < 8) return Fail("ends early"), 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(in_[pos_++]) << (8 * i);
    return v;
  }
  uint64_t Var() {
    uint64_t v = 0;
    // Stops after ten bytes, at shift 63, because shifting a 64-bit value by 64 or more is
    // undefined.
    for (int shift = 0; shift < 64; shift += 7) {
      if (Left() < 1) return Fail("ends early"), 0;
      const uint8_t b = in_[pos_++];
      v |= uint64_t(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    return Fail("holds a number too long to be one"), 0;
  }
  float F32() {
    const uint32_t u = U32();
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  double F64() {
    const uint64_t u = U64();
    double d;
    std::memcpy(&d, &u, 8);
    return d;
  }
  std::string Str(const char* what) {
    const uint64_t n = Var();
    if (failed) return {};
    // The length is checked against the limit and the bytes left before the string is built from
    // it.
    if (n > kMaxName) return Fail(std::string(what) + " is " + std::to_string(n) + " bytes long"), std::string();
    if (Left() < n) return Fail("ends early"), std::string();
    std::string s(reinterpret_cast<const char*>(in_.data() + pos_), size_t(n));
    pos_ += size_t(n);
    return s;
  }
  // A count of entries that each take at least `minBytes`: more than the bytes left can hold is
  // refused before anything is allocated for it.
  uint64_t Count(const char* what, uint64_t max, size_t minBytes) {
    const uint64_t n = Var();
    if (failed) return 0;
    if (n > max) return Fail(std::string(what) + ": " + std::to_string(n) + " is more than " + std::to_string(max)), 0;
    // Dividing the bytes left avoids the overflow that n * minBytes could have: 30 bytes at 14
    // each hold at most 2 entries.
    if (n > Left() / minBytes) return Fail("ends early"), 0;
    return n;
  }

 private:
  std::span<const uint8_t> in_;
  size_t pos_ = 0;
};

}  // namespace

// Only the last run is compared, so the order of frames survives: steps of 1, 1, 2, 1 at one dt
// make three runs, not two.
void AddFrame(std::vector<ReplayFrameRun>& runs, int64_t dtNs, uint32_t steps) {
  if (!runs.empty() && runs.back().dtNs == dtNs && runs.back().steps == steps) {
    ++runs.back().count;
    return;
  }
  runs.push_back({1, dtNs, steps});
}

void AddStep(std::vector<ReplayStepRun>& runs, const ReplayStep& step) {
  if (!runs.empty() && runs.back().step == step) {
    ++runs.back().count;
    return;
  }
  runs.push_back({1, step});
}

std::vector<uint8_t> Encode(const ReplayRun& run) {
  // The body is built apart because the checksum in front of it needs all its bytes.
  Writer body;
  body.Str(run.gameVersion);
  body.U64(run.contentHash);
  body.U8(uint8_t(run.origin));
  // The cast keeps a negative index to 32 bits: -1 goes out as 4294967295, which Decode refuses.
  body.Var(uint32_t(run.level));
  body.Var(uint32_t(run.vehicle));
  body.Str(run.course);
  body.Str(run.vehicleName);
  body.Var(ZigZag(run.startAccumulatorNs));
  body.F32(run.startTimeScale);
  body.F64(run.finishTime);
  const ReplayPose& p = run.finishPose;
  // The rotation goes w first, the order in which Decode passes it to sky::Quat.
  for (float f : {p.position.x, p.position.y, p.position.z, p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z})
    body.F32(f);
  body.Var(ZigZag(run.date));
  body.Var(run.frames.size());
  for (const auto& f : run.frames) {
    body.Var(f.count);
    // Written without zigzag, so dtNs must not be negative; a negative one would read back as a
    // huge frame time and be refused.
    body.Var(uint64_t(f.dtNs));
    body.Var(f.steps);
  }
  body.Var(run.steps.size());
  for (const auto& s : run.steps) {
    body.Var(s.count);
    body.F32(s.step.throttle);
    body.F32(s.step.steer);
    body.F32(s.step.brake);
    // Bit 0 is the handbrake and bit 1 rewinding, so 3 means both.
    body.U8(uint8_t((s.step.handbrake ? 1 : 0) | (s.step.rewinding ? 2 : 0)));
  }
  body.Var(run.events.size());
  uint32_t last = 0;
  for (const auto& e : run.events) {
    // Events must be in rising frame order, as the unsigned difference would wrap otherwise.
    // Frames 100, 100, 130 are stored as 100, 0, 30.
    body.Var(e.frame - last);
    body.U8(uint8_t(e.action));
    last = e.frame;
  }

  Writer out;
  out.out.assign(kMagic, kMagic + 8);
  out.U32(kFormatVersion);
  out.U32(sky::Crc32(body.out));
  out.out.insert(out.out.end(), body.out.begin(), body.out.end());
  return out.out;
}

ReplayDecoded Decode(std::span<const uint8_t> bytes) {
  ReplayDecoded d;
  // The size test comes first so that memcmp never reads past a short input.
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kMagic, 8) != 0) {
    d.problem = "not a replay file";
    return d;
  }
  Reader head(bytes.subspan(8));
  const uint32_t version = head.U32();
  const uint32_t crc = head.U32();
  // Tested before the version, since a failed read returns 0 and would be reported as format
  // version 0. Passing it also proves the 16 header bytes that subspan skips below.
  if (head.failed) {
    d.problem = "ends early";
    return d;
  }
  if (version != kFormatVersion) {
    d.problem = "format version " + std::to_string(version) + ", this game reads " + std::to_string(kFormatVersion);
    return d;
  }
  const std::span<const uint8_t> body = bytes.subspan(kHeader);
  if (sky::Crc32(body) != crc) {
    d.problem = "checksum mismatch (damaged)";
    return d;
  }

  Reader in(body);
  ReplayRun& r = d.run;
  r.gameVersion = in.Str("the game version");
  r.contentHash = in.U64();
  const uint8_t origin = in.U8();
  if (!in.failed && origin > uint8_t(ReplayOrigin::Autoplay)) in.Fail("unknown origin " + std::to_string(origin));
  r.origin = ReplayOrigin(origin);
  const uint64_t level = in.Var(), vehicle = in.Var();
  // The bound also makes the casts to int32_t below lossless for any run that is kept.
  if (!in.failed && (level > 999 || vehicle > 999)) in.Fail("level or vehicle out of range");
  r.level = int32_t(level);
  r.vehicle = int32_t(vehicle);
  r.course = in.Str("the course name");
  r.vehicleName = in.Str("the vehicle name");
  r.startAccumulatorNs = UnZigZag(in.Var());
  r.startTimeScale = in.F32();
  r.finishTime = in.F64();
  float pose[7];
  // Read one by one into an array because the order in which constructor arguments are evaluated
  // is not fixed, and the file's order matters.
  for (float& f : pose) f = in.F32();
  r.finishPose.position = {pose[0], pose[1], pose[2]};
  r.finishPose.rotation = sky::Quat(pose[3], pose[4], pose[5], pose[6]);
  r.date = UnZigZag(in.Var());
  if (!in.failed && (r.startAccumulatorNs < 0 || r.startAccumulatorNs > 1'000'000'000))
    in.Fail("start accumulator out of range");

  // Each total is capped as it grows, so no sum can overflow and no list outgrows the file.
  uint64_t frames = 0, framedSteps = 0;
  // The smallest frame run is three varints of one byte each, hence 3.
  const uint64_t frameRuns = in.Count("frame runs", kMaxFrames, 3);
  r.frames.reserve(size_t(frameRuns));
  for (uint64_t i = 0; i < frameRuns && !in.failed; ++i) {
    ReplayFrameRun f;
    const uint64_t count = in.Var(), dt = in.Var(), steps = in.Var();
    if (in.failed) break;
    // Comparing with the room left, rather than adding first, cannot wrap: frames never exceeds
    // kMaxFrames here.
    if (count == 0 || count > kMaxFrames - frames) {
      in.Fail("more than " + std::to_string(kMaxFrames) + " frames");
      break;
    }
    if (dt > uint64_t(kMaxFrameNs)) {
      in.Fail("a frame of " + std::to_string(dt) + " ns");
      break;
    }
    if (steps > kMaxStepsPerFrame) {
      in.Fail("a frame of " + std::to_string(steps) + " physics steps");
      break;
    }
    frames += count;
    // Both factors have passed their caps by now, and the total is checked before the next run
    // adds to it.
    framedSteps += count * steps;
    if (framedSteps > kMaxSteps) {
      in.Fail("more than " + std::to_string(kMaxSteps) + " physics steps");
      break;
    }
    f.count = uint32_t(count);
    f.dtNs = int64_t(dt);
    f.steps = uint32_t(steps);
    r.frames.push_back(f);
  }

  uint64_t steps = 0;
  // 14 is the least an input run takes: a one-byte count, three 4-byte floats and the flags.
  const uint64_t stepRuns = in.Count("input runs", kMaxSteps, 14);
  r.steps.reserve(size_t(stepRuns));
  for (uint64_t i = 0; i < stepRuns && !in.failed; ++i) {
    ReplayStepRun s;
    const uint64_t count = in.Var();
    s.step.throttle = in.F32();
    s.step.steer = in.F32();
    s.step.brake = in.F32();
    const uint8_t flags = in.U8();
    if (in.failed) break;
    if (count == 0 || count > kMaxSteps - steps) {
      in.Fail("more than " + std::to_string(kMaxSteps) + " physics steps");
      break;
    }
    if (flags > 3) {
      in.Fail("unknown input flags " + std::to_string(flags));
      break;
    }
    // The test is negated so that NaN, which fails both comparisons, is refused as well.
    for (float v : {s.step.throttle, s.step.steer, s.step.brake})
      if (!(v >= -1.0f && v <= 1.0f)) in.Fail("an input outside -1..1");
    s.step.handbrake = flags & 1;
    s.step.rewinding = flags & 2;
    s.count = uint32_t(count);
    steps += count;
    r.steps.push_back(s);
  }
  // There must be one input for each physics step: a run of 10 frames with 2 steps each needs 20.
  if (!in.failed && steps != framedSteps)
    in.Fail(std::to_string(steps) + " inputs for " + std::to_string(framedSteps) + " physics steps");

  const uint64_t events = in.Count("events", kMaxEvents, 2);
  r.events.reserve(size_t(events));
  uint64_t at = 0;
  for (uint64_t i = 0; i < events && !in.failed; ++i) {
    const uint64_t delta = in.Var();
    const uint8_t action = in.U8();
    if (in.failed) break;
    at += delta;
    // The test on delta catches one so large that the sum wrapped. With 100 frames, an event at 99
    // passes and one at 100 does not.
    if (delta > frames || at >= frames) {
      in.Fail("an event after the last frame");
      break;
    }
    if (action < 1 || action > kLastReplayAction) {
      in.Fail("unknown action " + std::to_string(action));
      break;
    }
    r.events.push_back({uint32_t(at), ReplayAction(action)});
  }
  // Leftover bytes mean that the counts and the content disagree, even though the checksum
  // matched.
  if (!in.failed && in.Left() != 0) in.Fail(std::to_string(in.Left()) + " bytes after the end");
  if (!in.failed && frames == 0) in.Fail("holds no frames");
  if (in.failed) {
    d.problem = in.why;
    // Clears what was read before the failure, so a caller never gets half a run.
    d.run = {};
    return d;
  }
  d.ok = true;
  return d;
}

}  // namespace replay
