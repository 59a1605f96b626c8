// The variable-size recycling list: rebuilds from the head or the tail,
// inserted models and the scroll offset setting.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ScrollRect.h"
#include "platform/TypeRegistry.h"
#include "ui/widgets/MyUGUIReusableListView2.h"

namespace uitest {

using namespace platform;

// Every item takes the same 400 by 100 size on reload, so the expected counts can be worked out by
// hand: a 350-high view shows three whole items and half of a fourth.
class SizedItem : public MyUGUIReusableListItemView2 {
    QM_COMPONENT(SizedItem)
public:
    SizedItem() = default;
    void OnReload() override {
        ++reloads;
        SetSizeDelta({400, 100});
    }
    int reloads = 0;

protected:
    SizedItem(const SizedItem& o) : MyUGUIReusableListItemView2(o) {}
};

// Each test gets a new engine and a new Canvas, List, Viewport, Holder, Content chain, but has to
// call Initialize itself because the start position differs between tests. The fixture owns the
// engine alone; `scroll` and `list` are borrowed from game objects and must not be used after
// TearDown.
class ReusableList2Test : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>();
        UISystem::Current();
        // The item template below refers to its component by this string, so the name is
        // registered before the template is put to use.
        ComponentTypes().Ensure<SizedItem>("SizedItem");
        GameObject* canvasObject = GameObject::Create<RectTransform>("Canvas");
        canvasObject->AddComponent<Canvas>();
        GameObject* listObject = GameObject::Create<RectTransform>("List", canvasObject->GetTransform());
        GetRectTransform(listObject)->SetSizeDelta({400, 350});
        scroll = listObject->AddComponent<ScrollRect>();
        GameObject* viewport = GameObject::Create<RectTransform>("Viewport", listObject->GetTransform());
        auto* vrt = GetRectTransform(viewport);
        // Anchors on the parent's corners with a zero size delta make the viewport exactly as
        // large as the list, 400 by 350.
        vrt->SetAnchors({0, 0}, {1, 1});
        vrt->SetSizeDelta({0, 0});
        GameObject* holder = GameObject::Create<RectTransform>("Holder", viewport->GetTransform());
        GameObject* content = GameObject::Create<RectTransform>("Content", holder->GetTransform());
        scroll->content = GetRectTransform(content);
        scroll->horizontal = false;
        list = listObject->AddComponent<MyUGUIReusableListView2>();
        nlohmann::json item = {{"kind", "template"},
                               {"name", "Item"},
                               {"components", {{{"type", "RectTransform"}, {"sizeDelta", {400, 100}}}, {{"type", "SizedItem"}}}}};
        list->_itemPrefab = Template::FromJson(item, "Prefabs/Item");
    }
    void TearDown() override { engine.reset(); }
    // Each model is ten times its index, so a test can tell a view's index from its model: index 4
    // holds 40. The values are stored as int and must be read with any_cast<int>, since a cast to
    // another type throws.
    static std::vector<std::any> Models(int n) {
        std::vector<std::any> out;
        for (int i = 0; i < n; ++i) out.emplace_back(i * 10);
        return out;
    }
    std::unique_ptr<Engine> engine;
    ScrollRect* scroll = nullptr;
    MyUGUIReusableListView2* list = nullptr;
};

TEST_F(ReusableList2Test, HeadRebuildFillsTheViewportPlusOne) {
    list->Initialize(MyUGUIReusableListView2::EStartPosition::Head);
    list->SetModels(Models(10));
    list->Reload();
    // Four items of 100 are needed to cover 350 and one spare follows, which gives views 0 to 4.
    // The spare is not counted as displayed, so the tail position is 3 and not 4.
    EXPECT_EQ(list->ItemViewCount(), 5);
    EXPECT_EQ(list->TailDisplayedPosition(), 3);
    EXPECT_EQ(list->HeadDisplayedPosition(), 0);
    EXPECT_EQ(list->ItemView(4)->Index(), 4);
    EXPECT_EQ(std::any_cast<int>(list->ItemView(4)->Model()), 40);
    EXPECT_TRUE(list->IsHasTailUnreadItem());

    // A model inserted at the start shifts the views' indices, keeping their models.
    list->InsertModel(std::any(-10));
    // The new model takes index 0, so the view that held index 0 now reports 1 and still carries
    // model 0. The displayed head moves to 1 as well, which leaves the new model unread above it.
    EXPECT_EQ(list->ItemView(0)->Index(), 1);
    EXPECT_EQ(std::any_cast<int>(list->ItemView(0)->Model()), 0);
    EXPECT_EQ(list->HeadDisplayedPosition(), 1);
    EXPECT_TRUE(list->IsHasHeadUnreadItem());
    EXPECT_EQ(list->Quantity(), 11);
}

TEST_F(ReusableList2Test, TailRebuildStartsFromTheLastModel) {
    list->Initialize(MyUGUIReusableListView2::EStartPosition::Tail);
    list->SetModels(Models(10));
    list->Reload();
    EXPECT_EQ(list->ItemViewCount(), 5);
    // Mirror image of the head rebuild: items 9, 8, 7 and half of 6 fill the 350, and the spare
    // view 5 lies before them.
    EXPECT_EQ(list->HeadDisplayedPosition(), 6);
    EXPECT_EQ(list->TailDisplayedPosition(), 9);
    EXPECT_EQ(list->ItemView(0)->Index(), 5);
    EXPECT_EQ(list->ItemView(4)->Index(), 9);
    engine->RunFrames(2);
}

TEST_F(ReusableList2Test, EmptyReloadAndSettings) {
    list->Initialize(MyUGUIReusableListView2::EStartPosition::Head);
    list->SetModels(Models(3));
    list->Reload();
    const int views = list->ItemViewCount();
    // Emptying the list keeps the views already made, so their number is compared with the one
    // saved above, while both displayed positions fall to -1.
    list->SetModels({});
    list->Reload();
    EXPECT_EQ(list->HeadDisplayedPosition(), -1);
    EXPECT_EQ(list->TailDisplayedPosition(), -1);
    EXPECT_EQ(list->ItemViewCount(), views);
    // Zero is not accepted as a threshold; the setter raises it to 0.01.
    list->SetMinScrollOffsetToCheck(0);
    EXPECT_FLOAT_EQ(list->MinScrollOffsetToCheck(), 0.01f);
    EXPECT_EQ(list->_GetItemView(5), nullptr);
}

}  // namespace uitest

namespace uitest {

TEST_F(ReusableList2Test, MovesClampTheirTargetAndFinishAtOnceWhenShown) {
    list->Initialize(MyUGUIReusableListView2::EStartPosition::Head);
    list->SetModels(Models(10));
    list->Reload();
    int calls = 0;
    MyUGUIReusableListItemView2* got = nullptr;
    // The target -3 is clamped to 0. That item is already displayed, so the callback runs inside
    // MoveTo, before any frame, and receives its view.
    list->MoveTo(-3, 50, [&](MyUGUIReusableListItemView2* v) {
        ++calls;
        got = v;
    });
    EXPECT_EQ(calls, 1);  // model 0 is shown: no scrolling
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->Index(), 0);
    EXPECT_FALSE(list->IsMoving());

    // Towards the end: the content moves in quarter-view steps, a frame at a time.
    const float before = scroll->content->LocalPosition().y;
    // 25 is past the last index, 9. The first step is taken within the call, as no frame runs
    // before the position is read, and it is as long as the 50 passed in.
    list->MoveTo(25, 50, [&](MyUGUIReusableListItemView2*) { ++calls; });
    EXPECT_TRUE(list->IsMoving());
    EXPECT_NEAR(scroll->content->LocalPosition().y - before, 50.0f, 1e-3f);
    // A reload ends the move without its callback.
    list->Reload();
    // Frames are run after the reload so that a move still pending would have time to fire its
    // callback and raise `calls` to 2.
    engine->RunFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(list->IsMoving());
}

}  // namespace uitest
