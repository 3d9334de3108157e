#include "LoadAsyncScene.h"

#include "engine/core/Facades.h"

sky::Routine LoadAsyncSceneRoutine(sky::Ref<sky::GameObject> loadingBG, int sceneIndex) {
  if (sky::GameObject* bg = loadingBG.Get()) bg->SetActive(true);
  std::shared_ptr<sky::AsyncOperation> op = sky::SceneManager::LoadSceneAsync(sceneIndex);
  op->allowSceneActivation = false;
  // Poll once per frame until the data is ready; the new scene then replaces this one.
  while (op->progress <= 0.89f) co_await sky::NextFrame();
  op->allowSceneActivation = true;
}
