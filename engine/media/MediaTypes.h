// Registration of every media component and asset kind.
#pragma once
#include "engine/media/AudioListener.h"

namespace sky {

class Registry;

// Components (AudioSource, AudioListener, VideoPlayer, ParticleSystem, Camera, Light,
// MeshRenderer), AudioListener's statics, and the asset kinds for the scene loader.
void RegisterMediaTypes(Registry& r);

}  // namespace sky
