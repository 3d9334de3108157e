/*
 * Gives the registry the media components' reflected members, binds the listener's two statics on
 * the first call only, and installs a factory per asset kind that the scene loader calls with a
 * name and its JSON.
 */
#include "MediaTypes.h"

#include "Assets.h"
#include "AudioSource.h"
#include "Camera.h"
#include "MeshRenderer.h"
#include "ParticleSystem.h"
#include "VideoPlayer.h"
#include "engine/scene/SceneLoader.h"

namespace sky {

void RegisterMediaTypes(Registry& r) {
  AudioSource::reflect(r);
  AudioListener::reflect(r);
  VideoPlayer::reflect(r);
  ParticleSystem::reflect(r);
  Camera::reflect(r);
  Light::reflect(r);
  MeshRenderer::reflect(r);

  // Statics once: a second registration would take the current values as the reset values.
  static bool staticsDone = false;
  if (!staticsDone) {
    staticsDone = true;
    RegisterStatic(r, "AudioListener.volume", &AudioListener::volume);
    RegisterStatic(r, "AudioListener.pause", &AudioListener::pause);
  }

  // The lambda copies kind, so the factory does not lean on the loop's reference when the loader
  // calls it later.
  for (const std::string& kind : MediaAssetKinds())
    RegisterAssetKind(kind, [kind](const std::string& name, const Json& data, std::string& error) {
      return CreateAssetFromJson(kind, name, data, &error);
    });
}

}  // namespace sky
