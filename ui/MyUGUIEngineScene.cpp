/*
 * Builds the engine-scene records; the typed class hands its enumerator to the base as an int, so
 * both forms of the ID come from one value.
 */
#include "ui/MyUGUIEngineScene.h"

MyUGUIEngineSceneBase::MyUGUIEngineSceneBase(int sceneID, std::string engineSceneName)
    : _id(sceneID), _name(std::move(engineSceneName)) {}

void MyUGUIEngineSceneBase::AddScene(std::shared_ptr<MyUGUISceneBase> scene) {
    if (scene) _listScene.push_back(std::move(scene));
}

MyUGUIEngineScene::MyUGUIEngineScene(EEngineSceneID sceneID, std::string engineSceneName)
    : MyUGUIEngineSceneBase(static_cast<int>(sceneID), std::move(engineSceneName)), _typedId(sceneID) {}
