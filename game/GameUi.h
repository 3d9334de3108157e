// Small null-safe helpers for the controllers' scene references: a reference the scene left
// empty (or whose object died with its scene) is skipped, as the controllers' calls are.
#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game_ui {

inline void Show(sky::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

inline void Show(const sky::Ref<sky::GameObject>& o, bool on) { Show(o.Get(), on); }

// Element `i` of a scene list, or null when the list is shorter (or the index negative).
template <class T>
T* At(const std::vector<sky::Ref<T>>& list, int i) {
  return i >= 0 && size_t(i) < list.size() ? list[size_t(i)].Get() : nullptr;
}

inline void ShowAt(const std::vector<sky::Ref<sky::GameObject>>& list, int i, bool on) {
  if (sky::GameObject* go = At(list, i)) go->SetActive(on);
}

inline void SetText(const sky::Ref<sky::Text>& t, const std::string& s) {
  if (sky::Text* text = t.Get()) text->text = s;
}

inline void SetInteractable(const sky::Ref<sky::Button>& b, bool on) {
  if (sky::Button* button = b.Get()) button->interactable = on;
}

inline void Play(const sky::Ref<sky::ParticleSystem>& p) {
  if (sky::ParticleSystem* ps = p.Get()) ps->Play();
}

inline void Play(const sky::Ref<sky::AudioSource>& s) {
  if (sky::AudioSource* a = s.Get()) a->Play();
}

}  // namespace game_ui
