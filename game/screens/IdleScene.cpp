/*
 * Loads the loading scene additively after 1.5 seconds, so this scene stays loaded beside it.
 */
#include "game/screens/IdleScene.h"

#include "engine/core/Scene.h"
#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(IdleScene, "IdleScene") {}

void IdleScene::Start() {
    CallLater(1.5f, [] { engine::SceneManager::LoadScene("Loading", engine::LoadSceneMode::Additive); });
}
