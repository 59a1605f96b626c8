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

class HolidayExplosionTest : public GameSceneFixture {
protected:
    std::set<platform::GameObject*> Active(const std::string& name) const {
        std::set<platform::GameObject*> found;
        FindActive(scene->GameObjectCanvas()->GetTransform(), name, found);
        return found;
    }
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
