// Tween: the stand-in for the tween animation package — a punch, pulse or slide of the object's
// transform, played and paused by scene events, leaving the object as it found it.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace sky {

class Tween : public Component {
 public:
  // "punchScale": a decaying wobble of localScale; "pulse": localScale swells by `amplitude`
  // and back; "slide": the position moves from base+from to base+to (RectTransform
  // anchoredPosition when there is one, else localPosition).
  std::string kind() const { return kind_; }
  void SetKind(std::string k);  // refuses other names with a message
  float duration = 0.5f;        // seconds per run
  float amplitude = 0.2f;       // fraction of the base scale
  Vec3 from{0, 0, 0};
  Vec3 to{0, 0, 0};
  bool loop = false;
  bool playOnEnable = false;
  bool ignoreTimeScale = false;  // run on unscaled time (menus while the game is halted)

  // From the start. The base value is taken when a stopped tween starts.
  void Play();
  // Stops and puts the base value back; a later Play starts over.
  void Pause();
  bool isPlaying() const { return playing_; }
  void SetPlaying(bool on) { on ? Play() : Pause(); }
  // 0..1 through the current run.
  float progress() const;

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  static void reflect(Registry& r);

 private:
  void Apply(float p);
  void Restore();
  std::string kind_ = "punchScale";
  bool playing_ = false;
  int64_t elapsedNs_ = 0;
  Vec3 baseScale_{1, 1, 1};
  Vec3 basePosition_{0, 0, 0};
};

}  // namespace sky
