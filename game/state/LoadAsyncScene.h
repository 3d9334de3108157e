// The asynchronous load with a loading screen, shared by the three controllers that leave a
// scene this way (each keeps a private LoadAsyncScene(int) that forwards here).
#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

sky::Routine LoadAsyncSceneRoutine(sky::Ref<sky::GameObject> loadingBG, int sceneIndex);
