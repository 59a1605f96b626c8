// The effect of a removed pair: a holiday pair sends one holiday explosion from
// each of its tiles, an ordinary pair none; the effects go back to their pool.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "PlayTestUtil.h"
#include "data/AssetManager.h"
#include "foundation/MyPoolManager.h"
#include "platform/Transform.h"
#include "play/GameScene.h"

using namespace playtest;

namespace {

void FindActive(const platform::Transform* t, const std::string& name, std::set<platform::GameObject*>& found) {
    for (int i = 0; i < t->ChildCount(); ++i) {
        const platform::Transform* child = t->GetChild(i);
        platform::GameObject* go = child->GetGameObject();
        if (!go->ActiveInHierarchy()) continue;
        if (go->Name() == name) found.insert(go);
        FindActive(child, name, found);
    }
}

class HolidayExplosionTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        std::ifstream in(std::string(QM_RESOURCE_ROOT) + "/Prefabs/UGUI/Scenes/GameScene.json");
        std::stringstream ss;
        ss << in.rdbuf();
        root = Build(json::parse(ss.str()));
        ASSERT_NE(root, nullptr);
        GameScene::SetPopupOpener([this](EPopupID id, GameScene::PopupCallback) -> MyUGUIPopup* {
            popups.push_back(std::make_shared<FakePopup>(id));
            return popups.back().get();
        });
        ProfileManager& profile = ProfileManager::Instance();
        profile.SetShowNormalRulePopup(0);
        profile.SetShowLockRulePopup(0);
        profile.SetSuggestItemSearchOrShuffle(0);
        DataManager::Instance().SetGameMode(EGameMode::Challenge);
        scene = std::make_shared<GameScene>(ESceneID::GameScene, "GameScene", false, false, 0.0f, 0.0f);
        scene->SetGameObjectCanvas(root);
        scene->OnUGUIInit();
        scene->OnUGUIEnter();
        board = scene->BoardView();
        ASSERT_NE(board, nullptr);
        board->SetSeeds(7, 11);
        board->SetShakeSwitch([] { return false; });
    }
    void TearDown() override {
        GameScene::SetPopupOpener(nullptr);
        scene.reset();
        PlayFixture::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->Step();
            scene->OnUGUIUpdate(platform::Time::DeltaTime());
        }
    }
    std::set<platform::GameObject*> Active(const std::string& name) const {
        std::set<platform::GameObject*> found;
        FindActive(scene->GameObjectCanvas()->GetTransform(), name, found);
        return found;
    }

    platform::GameObject* root = nullptr;
    std::shared_ptr<GameScene> scene;
    GameBoardView* board = nullptr;
    std::vector<std::shared_ptr<FakePopup>> popups;
};

TEST_F(HolidayExplosionTest, AHolidayPairExplodesAtBothTilesAndAnOrdinaryPairDoesNot) {
    LevelModel level;
    level.Level = 1;
    level.Rule = ELevelRule::None;
    level.NumRow = 4;
    level.NumCol = 4;
    level.NumType = 4;
    scene->_CreateBoard(level, std::nullopt);
    scene->_ShowBoard(true, false);
    for (int i = 0; i < 600 && !scene->IsStarted(); ++i) Frames(1);
    ASSERT_TRUE(scene->IsStarted());

    struct Case {
        bool isHoliday;
        int numHolidayExplosion;
    };
    std::set<platform::GameObject*> holidayEffects;
    for (const Case& c : {Case{true, 2}, Case{false, 0}}) {
        SCOPED_TRACE(c.isHoliday ? "holiday pair" : "ordinary pair");
        auto pair = board->GetValidPairView();
        ASSERT_TRUE(pair.has_value());
        pair->first->SetIsHolidayId(c.isHoliday);
        pair->second->SetIsHolidayId(c.isHoliday);
        platform::PointerEventData e;
        e.pointerPress = pair->first->GetGameObject();
        scene->_OnClickPiece(e);
        scene->_OnClickPieceView(pair->second);
        Frames(4);  // past the short wait before the pair is removed
        const auto effects = Active("ValentinePieceIExplosion");
        EXPECT_EQ(static_cast<int>(effects.size()), c.numHolidayExplosion);
        EXPECT_TRUE(Active("GamePieceExplosion").empty());
        Frames(150);  // the whole sequence has played
        EXPECT_TRUE(Active("ValentinePieceIExplosion").empty());
        if (c.isHoliday) holidayEffects = effects;
        for (int i = 0; i < 600 && scene->IsProcessing(); ++i) Frames(1);
        ASSERT_FALSE(scene->IsProcessing());
    }
    // Both effects went back to their pool: the next two taken are the same objects.
    auto prefab = AssetManager::Instance()->PrefabPieceExplosionHoliday();
    std::set<platform::GameObject*> reused{MyPoolManager::Instance()->Use(prefab),
                                           MyPoolManager::Instance()->Use(prefab)};
    EXPECT_EQ(reused, holidayEffects);
}

}  // namespace
