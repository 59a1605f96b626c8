// The fixed-size recycling list: pool size, reloads and recycling while scrolling.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/ScrollRect.h"
#include "platform/TypeRegistry.h"
#include "ui/widgets/MyUGUIReusableListView.h"

namespace uitest {

using namespace platform;

// Counts its reloads, which lets a test tell a view that was redrawn from one that was left alone
// during a scroll.
class CountingItem : public MyUGUIReusableListItemView {
    QM_COMPONENT(CountingItem)
public:
    CountingItem() = default;
    void OnReload() override { ++reloads; }
    int reloads = 0;

protected:
    // Only the base part is copied; `reloads` is not in the initialiser list, so it takes its
    // default and a copy starts counting from 0.
    CountingItem(const CountingItem& o) : MyUGUIReusableListItemView(o) {}
};

// Sets up a vertical list 1000 high whose item template has no size of its own; the cell size is
// passed to Initialize by the test. As in the other list fixture, only the engine is owned here.
class ReusableListTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>();
        engine->Headless()->SetScreenSize(1080, 1920);
        UISystem::Current();
        ComponentTypes().Ensure<CountingItem>("CountingItem");
        GameObject* canvasObject = GameObject::Create<RectTransform>("Canvas");
        canvasObject->AddComponent<Canvas>();
        GameObject* listObject = GameObject::Create<RectTransform>("List", canvasObject->GetTransform());
        GetRectTransform(listObject)->SetSizeDelta({400, 1000});
        scroll = listObject->AddComponent<ScrollRect>();
        GameObject* viewport = GameObject::Create<RectTransform>("Viewport", listObject->GetTransform());
        MyUtilitiesStretch(viewport);
        GameObject* content = GameObject::Create<RectTransform>("Content", viewport->GetTransform());
        scroll->content = GetRectTransform(content);
        scroll->horizontal = false;
        // Without inertia and with unrestricted movement the scroll rect neither drifts on nor
        // pulls the content back, so an offset written by a test stays as written.
        scroll->inertia = false;
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        list = listObject->AddComponent<MyUGUIReusableListView>();
        nlohmann::json item = {{"kind", "template"},
                               {"name", "Item"},
                               {"components", {{{"type", "RectTransform"}}, {{"type", "CountingItem"}}}}};
        list->_itemPrefab = Template::FromJson(item, "Prefabs/Item");
    }
    static void MyUtilitiesStretch(GameObject* go) {
        auto* rt = GetRectTransform(go);
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
    }
    // `slot` is a place in the pool, not a model index: after recycling, slot 0 may show item 12.
    // The cast is unchecked and holds only while the template's item component is a CountingItem.
    CountingItem* View(int slot) { return static_cast<CountingItem*>(list->ItemViews()[static_cast<std::size_t>(slot)].Get()); }
    void TearDown() override { engine.reset(); }

    std::unique_ptr<Engine> engine;
    ScrollRect* scroll = nullptr;
    MyUGUIReusableListView* list = nullptr;
};

TEST_F(ReusableListTest, PoolCoversTheViewPlusTwoLinesAndRecyclesWhileScrolling) {
    // Ten cells of 100 fill the 1000-high view, and two more lines make a pool of 12. Until the
    // first Reload the quantity equals the pool size.
    list->Initialize({400, 100}, {0, 0}, 1);
    ASSERT_TRUE(list->IsInitialized());
    EXPECT_EQ(list->DisplayQuantity(), 10);
    EXPECT_EQ(list->PoolSize(), 12);
    EXPECT_EQ(list->Quantity(), 12);

    // With fewer items than pooled views, the surplus is deactivated rather than destroyed: 5 of
    // the 12 stay active.
    list->Reload(5);
    int shown = 0;
    for (int i = 0; i < 12; ++i) shown += View(i)->GetGameObject()->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 5);

    list->Reload(100);
    // The counters are cleared after the reload, so what they show later comes from scrolling
    // alone.
    for (int i = 0; i < 12; ++i) View(i)->reloads = 0;
    // Three rows towards the end.
    scroll->content->SetAnchoredPosition({scroll->content->AnchoredPosition().x, 300});
    // The scroll handler is called directly, so the result does not depend on a frame or a drag.
    // At offset 300 rows 3 to 12 are in view, and one more on each side gives 2 to 13. Slots 0 and
    // 1 held rows 0 and 1, which fell out of that range, so each moves on by the pool size to 12
    // and 13 and reloads once. Slot 2 still fits and is not touched.
    list->_OnScrollList({});
    EXPECT_EQ(View(0)->Index(), 12);
    EXPECT_EQ(View(1)->Index(), 13);
    EXPECT_EQ(View(2)->Index(), 2);
    EXPECT_EQ(View(0)->reloads, 1);
    EXPECT_EQ(View(1)->reloads, 1);
    EXPECT_EQ(View(2)->reloads, 0);
    EXPECT_EQ(list->HeadIndex(), 2);
    EXPECT_EQ(list->TailIndex(), 13);

    // The same quantity again: nothing moves, the shown views redraw.
    list->Reload(100);
    // Slot 0 staying at 12 shows that the scroll position survived the reload, and slot 2 going
    // from 0 to 1 shows that views which did not move are redrawn too.
    EXPECT_EQ(View(0)->Index(), 12);
    EXPECT_EQ(View(2)->reloads, 1);

    list->Reload(0);
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(View(i)->GetGameObject()->ActiveSelf());
}

// Calls Initialize twice on the same list, each time with a different part missing. The capture
// has to exist before the first call to catch its message.
TEST_F(ReusableListTest, MissingPartsAreReported) {
    LogCapture log;
    list->_itemPrefab = nullptr;
    list->Initialize();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[MyUGUIReusableListView] Initialize(): Please set the value for \"Item Prefab\"."));
    EXPECT_FALSE(list->IsInitialized());
    nlohmann::json plain = {{"kind", "template"}, {"name", "Plain"}, {"components", {{{"type", "RectTransform"}}}}};
    list->_itemPrefab = Template::FromJson(plain, "Prefabs/Plain");
    // Switching horizontal on next to vertical scrolling asks for both directions. That is
    // reported and horizontal is switched off again, but it does not end Initialize: the check for
    // the item component still reports its own error. That second error leaves the list
    // uninitialised.
    scroll->horizontal = true;
    list->Initialize();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "This version does not support twin scroll mode."));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not find component \"MyUGUIReusableListItemView\""));
    EXPECT_FALSE(scroll->horizontal);
    EXPECT_FALSE(list->IsInitialized());
}

}  // namespace uitest
