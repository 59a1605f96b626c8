/*
 * Runs the board views in a headless engine frame by frame and checks what a player would see:
 * where tiles stand, how long intros and moves last, which pictures, locks, bombs and stars
 * appear, and how often callbacks come. The fixture sets up an engine and an empty GameBoardView;
 * a board test then calls Create or Load, calls Show when it needs the intro, and lets time pass
 * with RunFrames or RunUntil. The model changes at once while the views follow over several
 * frames, so checks are made both before and after those frames. Tiles, stars and rockets come
 * from MyPoolManager, which reuses their objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "board/GameBoardView.h"
#include "board/GameRocketView.h"
#include "board/GamePieceView.h"
#include "board/GameStarView.h"
#include "board/ValentinePieceImageView.h"
#include "data/AssetManager.h"
#include "data/DataManager.h"
#include "data/GameSaveModel.h"
#include "data/ProfileManager.h"
#include "foundation/MyCompileFlag.h"
#include "foundation/MyPoolManager.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/RectTransform.h"
#include "ui/widgets/MyUGUIButton.h"

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace {

// Builds a level without shape, blocks or locks; tests that need them set the fields afterwards.
LevelModel MakeLevel(int numRow, int numCol, ELevelRule rule, int numType, int level = 1) {
    LevelModel m;
    m.Level = level;
    m.Rule = rule;
    m.NumRow = numRow;
    m.NumCol = numCol;
    m.NumType = numType;
    return m;
}

class BoardViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine comes first because the objects are created in it, and the component types
        // are registered before AddComponent asks for them.
        engine = std::make_unique<platform::Engine>();
        engine->Resources().SetRoot(QM_RESOURCE_ROOT);
        platform::RegisterUIComponents();
        GameBoardView::RegisterTypes();
        GameObject* root = GameObject::Create<platform::RectTransform>("Board", nullptr);
        pieceParent = GameObject::Create<platform::RectTransform>("Pieces", root->GetTransform());
        starParent = GameObject::Create<platform::RectTransform>("Stars", root->GetTransform());
        background = GameObject::Create<platform::RectTransform>("Background", root->GetTransform());
        board = root->AddComponent<GameBoardView>();
        board->SetParts(platform::GetRectTransform(root), background, nullptr, pieceParent->GetTransform(), {},
                        starParent->GetTransform());
        // Fixed seeds make the random choices of the board repeat from run to run.
        board->SetSeeds(7, 11);
        // This switch replaces the default, which asks the player's profile, so these tests need
        // no profile. The shake test builds a board without it to check that default.
        board->SetShakeSwitch([] { return false; });
    }
    void TearDown() override {
        // The engine is dropped while the managers are still set, and the managers are cleared so
        // that the next test does not inherit their settings.
        engine.reset();
        ProfileManager::SetInstance(nullptr);
        DataManager::SetInstance(nullptr);
    }
    int CountActiveTiles() const {
        int n = 0;
        for (const auto& h : board->PieceViews()) {
            // An id above 0 is a tile. Emptied cells have 0, and a negative id is not a tile
            // either, so neither counts.
            if (h.Get() != nullptr && h.Get()->GetGameObject()->ActiveSelf() && h.Get()->Id() > 0) ++n;
        }
        return n;
    }
    void ExpectViewsAtTheirCells() const {
        for (const auto& h : board->PieceViews()) {
            GamePieceView* v = h.Get();
            ASSERT_NE(v, nullptr);
            // Emptied cells are skipped, because no step has to bring their views back to a cell.
            if (v->Id() == 0) continue;
            Vector2 p = board->GetPosition(v->Row(), v->Col());
            Vector3 at = v->GetTransform()->LocalPosition();
            EXPECT_NEAR(at.x, p.x, 0.5f) << v->ToString();
            EXPECT_NEAR(at.y, p.y, 0.5f) << v->ToString();
        }
    }

    std::unique_ptr<platform::Engine> engine;
    GameObject* pieceParent = nullptr;
    GameObject* starParent = nullptr;
    GameObject* background = nullptr;
    GameBoardView* board = nullptr;
};

TEST_F(BoardViewsTest, CreateTakesOnePooledViewPerCellAndTheIntroPlacesThem) {
    LevelModel level = MakeLevel(6, 4, ELevelRule::None, 5);
    ASSERT_TRUE(board->Create(level, nullptr, nullptr));
    ASSERT_EQ(board->PieceViews().size(), 24u);
    // The slot number indexes both the list of views and the model's pieces, so view and piece of
    // one slot must hold the same id.
    for (int slot = 0; slot < 24; ++slot) {
        GamePieceView* v = board->PieceViews()[static_cast<std::size_t>(slot)].Get();
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(v->GetGameObject()->ActiveSelf());  // inactive until the intro
        EXPECT_EQ(v->Id(), board->Model().Piece(slot).Id);
        EXPECT_NEAR(v->Size().x, board->PieceSize(), 1e-4f);
    }
    bool isDone = false;
    // Show returns the announced length at once, 0.8 s for this rule, and the callback comes at
    // the end of the intro. The 120 frames allowed below are 2 s at 60 frames a second.
    float g = board->Show([&] { isDone = true; });
    EXPECT_FLOAT_EQ(g, 0.8f);
    EXPECT_TRUE(engine->RunUntil([&] { return isDone; }, 120));
    EXPECT_TRUE(background->ActiveSelf());
    EXPECT_EQ(CountActiveTiles(), 24);
    ExpectViewsAtTheirCells();
    for (const auto& h : board->PieceViews()) EXPECT_NEAR(h.Get()->GetTransform()->LocalScale().x, 1.0f, 1e-4f);

    // The next board returns the views: the same objects come back from the pool.
    ASSERT_TRUE(board->Create(MakeLevel(2, 2, ELevelRule::None, 1), nullptr, nullptr));
    EXPECT_EQ(board->PieceViews().size(), 4u);
}

TEST_F(BoardViewsTest, SizesTheBoardForTheScreen) {
    BoardScreen screen;  // 1080 design units wide, no notch
    board->SetScreen(screen);
    ASSERT_TRUE(board->Create(MakeLevel(8, 6, ELevelRule::None, 10), nullptr, nullptr));
    // Six columns of 160 make the board 960 wide, which fits in the 1080 of the screen, and eight
    // rows make it 1280 high.
    EXPECT_FLOAT_EQ(board->PieceSize(), 160.0f);
    Vector2 size = platform::GetRectTransform(board->GetGameObject())->SizeDelta();
    EXPECT_FLOAT_EQ(size.x, 960.0f);
    EXPECT_FLOAT_EQ(size.y, 1280.0f);
    // The origin is the centre of the board and rows count upwards. Row 0 is centred at -640 + 80
    // = -560, so row -1, just below the board, is at -640 - 80 = -720.
    EXPECT_FLOAT_EQ(board->GetPosition(-1, 0).y, -1280.0f * 0.5f - 80.0f);
}

TEST_F(BoardViewsTest, EnterIntroLengthAndFinalPlacement) {
    LevelModel level = MakeLevel(8, 6, ELevelRule::Left, 10);
    ASSERT_TRUE(board->Create(level, nullptr, nullptr));
    bool isDone = false;
    float g = board->Show([&] { isDone = true; });
    float w = board->PieceSize() * 6 + 200, h = board->PieceSize() * 8 + 200;
    float k = DataManager::Instance().IsShortScreen() ? 0.525f : 0.6f;
    // The length is the crossing time, width over height times k plus 0.075, then a step of 0.03 s
    // for each of the 6 columns, then 0.1 s. With pieces of 160 and k = 0.6 that is 1160 / 1480 x
    // 0.6 + 0.075 + 0.18 + 0.1, about 0.825 s.
    EXPECT_NEAR(g, w / h * k + 0.075f + 6 * 0.03f + 0.1f, 1e-4f);
    EXPECT_TRUE(engine->RunUntil([&] { return isDone; }, 200));
    engine->RunFrames(2);
    ExpectViewsAtTheirCells();
}

// Where a tile of the enter and split intros starts, seen from its cell.
char StartSide(const GameBoardView& board, const GamePieceView& view) {
    const Vector2 cell = board.GetPosition(view.Row(), view.Col());
    const Vector3 at = view.GetTransform()->LocalPosition();
    const float dx = at.x - cell.x, dy = at.y - cell.y;
    // Less than half a unit off counts as in place. When both distances are equal, the horizontal
    // side is reported.
    if (std::abs(dx) < 0.5f && std::abs(dy) < 0.5f) return '.';
    if (std::abs(dx) >= std::abs(dy)) return dx > 0 ? 'R' : 'L';
    return dy > 0 ? 'A' : 'B';
}

// Each rule's intro brings its tiles in from the sides it names and lasts as
// long as it says. On a 7 x 5 board (a middle row and column) the probes are,
// in order: the bottom-left, bottom-right, top-left and top-right corners and
// the middle cell; R from the right, L from the left, B from below, A from
// above, . in place. A split tile starts on the centre line, so it is seen
// from the side it moves away from; a mirrored tile starts at its mirror cell.
// T is the board's crossing time (width over height times k, plus 0.075).
TEST_F(BoardViewsTest, EachIntroBringsItsTilesInFromTheSidesItNames) {
    struct Case {
        ELevelRule rule;
        // One letter per probe. A string of four letters leaves the middle tile unchecked, because
        // the comparison below covers just the length of this string.
        const char* sides;
        // The lambdas capture nothing, so they convert to this plain function pointer and each row
        // can carry its own formula. T and k are passed in because they depend on the screen.
        float (*length)(float T, float k);
    };
    // The delay between neighbouring lines of tiles. Left, for example, counts 5 columns and Up 7
    // rows, while the merging rules count half of the board, 2 columns or 3 rows.
    constexpr float S = 0.03f;
    // With pieces of 160 and k = 0.6, T is 1000 / 1320 x 0.6 + 0.075, about 0.530. Left then lasts
    // about 0.530 + 0.15 + 0.1 = 0.780 s, and Up 0.6 + 0.21 + 0.1 = 0.91 s.
    const Case cases[] = {
        {ELevelRule::None, ".....", [](float, float) { return 0.8f; }},
        {ELevelRule::Left, "RRRR", [](float T, float) { return T + 5 * S + 0.1f; }},
        {ELevelRule::Right, "LLLL", [](float T, float) { return T + 5 * S + 0.1f; }},
        {ELevelRule::Up, "BBBB", [](float, float k) { return k + 7 * S + 0.1f; }},
        {ELevelRule::Down, "AAAA", [](float, float k) { return k + 7 * S + 0.1f; }},
        {ELevelRule::HorizontalMerge, "LRLR.", [](float T, float) { return T + 2 * S + 0.1f; }},
        {ELevelRule::VerticalMerge, "BBAA.", [](float, float k) { return k + 3 * S + 0.1f; }},
        {ELevelRule::TopLeftBotRight, "LLRR.", [](float T, float) { return T + 5 * S + 0.1f; }},
        {ELevelRule::TopRightBotLeft, "RRLL.", [](float T, float) { return T + 5 * S + 0.1f; }},
        {ELevelRule::LeftUpRightDown, "BABA.", [](float, float k) { return k + 7 * S + 0.1f; }},
        {ELevelRule::LeftDownRightUp, "ABAB.", [](float, float k) { return k + 7 * S + 0.1f; }},
        {ELevelRule::FirstRowToLastRow, "AABB", [](float, float k) { return 2 * k + 6 * S + 0.1f; }},
        {ELevelRule::LastRowToFirstRow, "AABB", [](float, float k) { return 2 * k + 6 * S + 0.1f; }},
        {ELevelRule::FirstColumnToLastColumn, "RLRL", [](float T, float) { return 2 * T + 4 * S + 0.1f; }},
        {ELevelRule::LastColumnToFirstColumn, "RLRL", [](float T, float) { return 2 * T + 4 * S + 0.1f; }},
        {ELevelRule::LeftRight, "RRRR", [](float T, float) { return T + 5 * S + 0.1f; }},  // rows 0 and 6 are even
        {ELevelRule::RightLeft, "LLLL", [](float T, float) { return T + 5 * S + 0.1f; }},
        {ELevelRule::UpDown, "BBBB", [](float, float k) { return k + 5 * S + 0.1f; }},  // columns 0 and 4 are even
        {ELevelRule::DownUp, "AAAA", [](float, float k) { return k + 5 * S + 0.1f; }},
        {ELevelRule::HorizontalDivide, "RLRL.", [](float, float) { return 5 * 0.06f + 2 * S + 0.1f; }},
        {ELevelRule::VerticalDivide, "AABB.", [](float, float) { return 7 * 0.05f + 3 * S + 0.1f; }},
        {ELevelRule::TopDivideBotMerge, "LRRL.", [](float T, float) { return T + 2 * S + 0.1f; }},
        {ELevelRule::TopMergeBotDivide, "RLLR.", [](float T, float) { return T + 2 * S + 0.1f; }},
        {ELevelRule::ColumnReverse, "AABB.", [](float, float) { return 7 * 0.04f + 0.6f; }},
        {ELevelRule::LeftColumnReverse, "A.B..", [](float, float) { return 7 * 0.04f + 0.6f; }},
        {ELevelRule::RightColumnReverse, ".A.B.", [](float, float) { return 7 * 0.04f + 0.6f; }},
        {ELevelRule::RowReverse, "RLRL.", [](float, float) { return 5 * 0.05f + 0.65f; }},
        {ELevelRule::TopRowReverse, "..RL.", [](float, float) { return 5 * 0.05f + 0.65f; }},
        {ELevelRule::BotRowReverse, "RL...", [](float, float) { return 5 * 0.05f + 0.65f; }},
        {ELevelRule::AlternatingLeftRight, "RRRRR", [](float T, float) { return 2 * T + 0.2f; }},
        {ELevelRule::AlternatingUpDown, "BBBBB", [](float, float k) { return k == 0.6f ? 1.4f : 1.25f; }},
        {ELevelRule::AlternatingLeftDownRightUp, "RRRRR",
         [](float T, float k) { return k + 2 * 0.8f * T + 0.8f * k + 0.525f; }},
    };
    const float k = DataManager::Instance().IsShortScreen() ? 0.525f : 0.6f;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        LevelModel level = MakeLevel(7, 5, c.rule, 6);
        // The block at (3, 1) leaves an even number of cells, as pairs need, and is none of the
        // five probed cells.
        level.Block = BoolGrid(7, std::vector<bool>(5, false));
        (*level.Block)[3][1] = true;  // 34 tiles
        ASSERT_TRUE(board->Create(level, nullptr, nullptr));
        // The sides are read after Show and before any frame has run, so they tell where the tiles
        // begin. Show is also given no callback here.
        const float g = board->Show(nullptr);
        const float wb = board->PieceSize() * 5 + 200, hb = board->PieceSize() * 7 + 200;
        EXPECT_NEAR(g, c.length(wb / hb * k + 0.075f, k), 1e-4f);
        std::string sides;
        for (const auto& [row, col] : {std::pair{0, 0}, {0, 4}, {6, 0}, {6, 4}, {3, 2}})
            sides += StartSide(*board, *board->GetPieceView(row, col));
        EXPECT_EQ(sides.substr(0, std::string(c.sides).size()), c.sides);
        // Lets this intro run out before the next rule builds its board.
        engine->RunFrames(200);
    }
}

// Every rule's intro ends with every tile at its cell at full size, once, in
// about the intro length it announced.
TEST_F(BoardViewsTest, EveryRulesIntroSettlesTheTilesAtTheirCells) {
    // None is in the list as well: it moves nothing in play but has an intro like the others.
    const ELevelRule rules[] = {
        ELevelRule::None, ELevelRule::Left, ELevelRule::Right, ELevelRule::Up, ELevelRule::Down,
        ELevelRule::HorizontalDivide, ELevelRule::VerticalDivide, ELevelRule::HorizontalMerge,
        ELevelRule::VerticalMerge, ELevelRule::TopLeftBotRight, ELevelRule::TopRightBotLeft,
        ELevelRule::LeftUpRightDown, ELevelRule::LeftDownRightUp, ELevelRule::TopDivideBotMerge,
        ELevelRule::TopMergeBotDivide, ELevelRule::FirstRowToLastRow, ELevelRule::LastRowToFirstRow,
        ELevelRule::FirstColumnToLastColumn, ELevelRule::LastColumnToFirstColumn, ELevelRule::LeftRight,
        ELevelRule::RightLeft, ELevelRule::UpDown, ELevelRule::DownUp, ELevelRule::ColumnReverse,
        ELevelRule::RowReverse, ELevelRule::AlternatingLeftRight, ELevelRule::AlternatingUpDown,
        ELevelRule::AlternatingLeftDownRightUp, ELevelRule::LeftColumnReverse, ELevelRule::RightColumnReverse,
        ELevelRule::TopRowReverse, ELevelRule::BotRowReverse};
    for (ELevelRule rule : rules) {
        SCOPED_TRACE(static_cast<int>(rule));
        LevelModel level = MakeLevel(7, 5, rule, 6);
        // Shape marks the cells that get tiles. The centre, three cells of the bottom row and the
        // blocked top-right corner are taken out, which leaves 35 - 5 = 30 tiles, an even number,
        // and gives the intros gaps to deal with.
        level.Shape = BoolGrid(7, std::vector<bool>(5, true));
        (*level.Shape)[3][2] = false;  // an odd board: the middle cell stays empty
        level.Block = BoolGrid(7, std::vector<bool>(5, false));
        (*level.Block)[6][4] = true;
        (*level.Shape)[6][4] = false;
        (*level.Shape)[0][0] = false;
        (*level.Shape)[0][1] = false;
        (*level.Shape)[0][2] = false;
        ASSERT_TRUE(board->Create(level, nullptr, nullptr));
        int calls = 0;
        // The length is measured on the game clock from here. The 0.05 s allowed below is three
        // frames at 60 a second.
        double start = platform::Time::GameTime();
        float g = board->Show([&] { ++calls; });
        EXPECT_GT(g, 0.0f);
        EXPECT_LT(g, 3.0f);
        ASSERT_TRUE(engine->RunUntil([&] { return calls > 0; }, 400));
        EXPECT_NEAR(platform::Time::GameTime() - start, g, 0.05);
        // Half a second more shows whether a late step moves a tile again or calls back a second
        // time.
        engine->RunFrames(30);
        EXPECT_EQ(calls, 1);
        ExpectViewsAtTheirCells();
        for (const auto& h : board->PieceViews()) {
            GamePieceView* v = h.Get();
            // A view is visible exactly when its id is not 0, so an intro must not switch on the
            // view of an empty cell.
            EXPECT_EQ(v->GetGameObject()->ActiveSelf(), v->Id() != 0) << v->ToString();
            if (v->Id() != 0) {
                EXPECT_NEAR(v->GetTransform()->LocalScale().x, 1.0f, 1e-3f) << v->ToString();
            }
        }
    }
}

// A locked pair loses a lock level in the model at once; the views crack and
// then show what the model holds. Refreshing never writes the views' locks back.
TEST_F(BoardViewsTest, AnUnlockedPairTakesItsLocksFromTheModelAndShuffleEffectCallsBackOnce) {
    LevelModel level = MakeLevel(4, 4, ELevelRule::None, 4);
    // The level asks for both kinds of lock, because the loop below has to find one tile with lock
    // 2 and one with lock 1.
    level.NumPairLock1 = 1;
    level.NumLock2 = 1;
    // The switch is static, so it is set here and not taken as something else left it.
    GameBoardView::SetCheatDisableLock(false);
    ASSERT_TRUE(board->Create(level, nullptr, nullptr));
    bool isDone = false;
    board->Show([&] { isDone = true; });
    ASSERT_TRUE(engine->RunUntil([&] { return isDone; }, 120));
    GamePieceView* twice = nullptr;
    GamePieceView* once = nullptr;
    for (const auto& h : board->PieceViews()) {
        if (h.Get()->Lock() == 2) twice = h.Get();
        if (h.Get()->Lock() == 1) once = h.Get();
    }
    ASSERT_NE(twice, nullptr);
    ASSERT_NE(once, nullptr);
    const int twiceId = twice->Id();
    const int onceId = once->Id();
    bool isCracked = false;
    // The model drops one level from each tile at once, for example 203 to 103, while the views
    // keep their old ids during the crack. By the time the callback comes the views hold the lower
    // ids too.
    board->UnlockPieceViews(twice, once, [&] { isCracked = true; });
    EXPECT_EQ(board->Model().GetId(twice->Row(), twice->Col()), twiceId - 100);
    EXPECT_EQ(board->Model().GetId(once->Row(), once->Col()), onceId - 100);
    EXPECT_TRUE(twice->GetAnimator()->CurrentStateName().rfind("Lock_2_1__", 0) == 0);
    EXPECT_EQ(twice->Lock(), 2);  // the view still cracks
    // A refresh in the middle of the crack meets views that still show the old locks. Data has to
    // go from model to view here; the other way round the model would get its lost lock level
    // back.
    board->RefreshAllPieceViews();
    EXPECT_EQ(board->Model().GetId(twice->Row(), twice->Col()), twiceId - 100);  // not written back
    ASSERT_TRUE(engine->RunUntil([&] { return isCracked; }, 60));
    EXPECT_EQ(twice->Id(), twiceId - 100);
    EXPECT_EQ(once->Id(), onceId - 100);
    EXPECT_EQ(once->Lock(), 0);

    int effectCalls = 0;
    // The 60 frames run whether or not the callback has come, so a second call would be counted.
    board->PlayShuffleEffect([&] { ++effectCalls; });
    engine->RunFrames(60);
    EXPECT_EQ(effectCalls, 1);
    for (const auto& h : board->PieceViews()) {
        if (h.Get()->Id() > 0) {
            EXPECT_NEAR(h.Get()->GetTransform()->LocalScale().x, 1.0f, 1e-3f);
        }
    }
}

TEST_F(BoardViewsTest, LoadShowsTheSavedTilesAndBomb) {
    LevelModel level = MakeLevel(4, 4, ELevelRule::None, 4);
    level.IsHasBomb = true;
    ASSERT_TRUE(board->Create(level, nullptr, nullptr));
    bool isDone = false;
    board->Show([&] { isDone = true; });
    ASSERT_TRUE(engine->RunUntil([&] { return isDone; }, 120));
    ASSERT_NE(board->BombPieceView(), nullptr);
    GameSaveModel save;
    // Written after the intro has ended, so the save describes a board at rest, with its bomb.
    board->WriteSave(save);
    auto saved = board->PieceIdsExcludeBlock();

    // A second board with parents of its own loads the save, so nothing it shows can come from the
    // views of the first.
    GameObject* other = GameObject::Create<platform::RectTransform>("Board2", nullptr);
    GameObject* parent2 = GameObject::Create<platform::RectTransform>("Pieces2", other->GetTransform());
    auto* board2 = other->AddComponent<GameBoardView>();
    // The background and the star parent are left null: loading and showing tiles must work
    // without them.
    board2->SetParts(platform::GetRectTransform(other), nullptr, nullptr, parent2->GetTransform(), {}, nullptr);
    ASSERT_TRUE(board2->Load(level, save, nullptr, nullptr));
    EXPECT_EQ(board2->PieceIdsExcludeBlock(), saved);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            GamePieceView* v = board2->GetPieceView(r, c);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->Id(), saved[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
            // Load shows the tiles at their cells straight away; neither Show nor a single frame
            // comes before these checks.
            EXPECT_TRUE(v->GetGameObject()->ActiveSelf());
            Vector2 p = board2->GetPosition(r, c);
            EXPECT_NEAR(v->GetTransform()->LocalPosition().x, p.x, 1e-3f);
        }
    }
    ASSERT_NE(board2->BombPieceView(), nullptr);
    EXPECT_TRUE(board2->BombPieceView()->IsBomb());
    EXPECT_EQ(board2->BombPieceView()->Row(), save.BombRow);
    EXPECT_EQ(board2->BombPieceView()->Col(), save.BombCol);
}

// A resumed board shows each tile with the picture it showed when it was saved,
// though a new board draws the picture variants afresh.
TEST_F(BoardViewsTest, AResumedBoardShowsTheSavedPictures) {
    const LevelModel level = MakeLevel(8, 8, ELevelRule::None, 32);
    // Each cell's picture; the holiday tile shows its face instead.
    auto pictures = [this] {
        // The sprites are compared by address. The pool may give a cell another view object after
        // a reload, but the picture it shows must be the same sprite.
        std::vector<const platform::Sprite*> shown;
        for (const auto& h : board->PieceViews())
            shown.push_back(h.Get()->IsHolidayId() ? nullptr : h.Get()->ImagePiece()->GetSprite().get());
        return shown;
    };
    auto numDiffer = [](const std::vector<const platform::Sprite*>& a, const std::vector<const platform::Sprite*>& b) {
        // Lists of different length start at 1000 differences, so a list cut short cannot pass as
        // equal.
        int n = a.size() == b.size() ? 0 : 1000;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
        return n;
    };
    // The variants are drawn at random, so one round might match by luck; four rounds make that
    // less likely.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(board->Create(level, nullptr, nullptr));
        board->RefreshAllPieceViews();
        const auto before = pictures();
        GameSaveModel save;
        save.SaveTimestamp = 1;
        board->WriteSave(save);
        // The save goes through its serialized form, so the choice of pictures must survive being
        // written out and read back, not just being copied in memory.
        const auto read = GameSaveModel::Deserialize(GameSaveModel::Serialize(save));
        ASSERT_TRUE(read.has_value());
        // The variants are static in GamePieceView. Without a board in between they would still be
        // those of the saved one, and the comparison could pass even if Load restored nothing.
        ASSERT_TRUE(board->Create(level, nullptr, nullptr));  // another board draws other variants
        ASSERT_TRUE(board->Load(level, *read, nullptr, nullptr));
        EXPECT_EQ(numDiffer(pictures(), before), 0);
    }
}

TEST_F(BoardViewsTest, SelectAndRemovePairThenViewsGoBackToThePool) {
    // One type on four cells makes all tiles equal, so (0, 0) and (0, 1) are certain to be a pair.
    ASSERT_TRUE(board->Create(MakeLevel(2, 2, ELevelRule::None, 1), nullptr, nullptr));
    bool isDone = false;
    board->Show([&] { isDone = true; });
    ASSERT_TRUE(engine->RunUntil([&] { return isDone; }, 120));
    GamePieceView* a = board->GetPieceView(0, 0);
    GamePieceView* b = board->GetPieceView(0, 1);
    ASSERT_NE(a, nullptr);
    a->SetIsSelect(true);
    EXPECT_TRUE(a->IsSelect());
    a->SetIsSelect(false);
    EXPECT_FALSE(a->IsSelect());
    // Neighbours are joined by a straight line, whose points are just its two ends.
    ASSERT_EQ(board->GetConnectPoints(0, 0, 0, 1).size(), 2u);
    board->RemovePieceView(a);
    board->RemovePieceView(b);
    EXPECT_EQ(a->Id(), 0);
    // Two of four tiles are left. The emptied cell answers null from GetPieceView, although the
    // view object behind the pointer a still exists.
    EXPECT_EQ(board->RemainingPieceIdsExcludeBlock(), 2);
    EXPECT_EQ(board->GetPieceView(0, 0), nullptr);

    // A handle can tell that its object was destroyed, which a plain pointer cannot. The pool must
    // keep the object alive and hand it to the next board, at whichever cell.
    platform::Handle<GameObject> old(a->GetGameObject());
    ASSERT_TRUE(board->Create(MakeLevel(2, 2, ELevelRule::None, 1), nullptr, nullptr));
    ASSERT_FALSE(old.IsDestroyed());
    bool isReused = false;
    for (const auto& h : board->PieceViews()) isReused = isReused || h.Get()->GetGameObject() == old.Get();
    EXPECT_TRUE(isReused);
}

TEST_F(BoardViewsTest, RuleMovesAnimateViewsToTheirNewCells) {
    ASSERT_TRUE(board->Create(MakeLevel(2, 4, ELevelRule::Left, 4), nullptr, nullptr));
    bool isDone = false;
    board->Show([&] { isDone = true; });
    ASSERT_TRUE(engine->RunUntil([&] { return isDone; }, 200));
    engine->RunFrames(2);
    // Remove the two left-most tiles of the bottom row: the row slides left.
    GamePieceView* r0 = board->GetPieceView(0, 0);
    GamePieceView* r1 = board->GetPieceView(0, 1);
    // With columns 0 and 1 emptied, the tile of column 3 becomes the second of its row and has to
    // end in column 1.
    GamePieceView* mover = board->GetPieceView(0, 3);
    board->RemovePieceView(r0);
    board->RemovePieceView(r1);
    r0->GetGameObject()->SetActive(false);
    r1->GetGameObject()->SetActive(false);
    bool isSettled = false;
    BoardMoveResult moved = board->MovePieceViews([&] { isSettled = true; });
    ASSERT_FALSE(moved.Moves.empty());
    EXPECT_GT(moved.Duration, 0.0f);
    EXPECT_FALSE(isSettled);
    // The view has its new column at once; its place on the screen follows during the animation.
    EXPECT_EQ(mover->Col(), 1);
    // Part-way after one frame: the move lasts the reported duration.
    float from = board->GetPosition(0, 3).x, to = board->GetPosition(0, 1).x;
    // After one frame the tile must be strictly between start and end, which rules out both a jump
    // to the end and a late start.
    engine->RunFrames(1);
    float x = mover->GetTransform()->LocalPosition().x;
    EXPECT_LT(x, from - 1.0f);
    EXPECT_GT(x, to + 1.0f);
    EXPECT_FALSE(isSettled);
    // Rounded up to whole frames: a move of 0.077 s gives 0.077 x 60 = 4.62, so 5 frames. The
    // frame already run comes on top and leaves a little to spare.
    int frames = static_cast<int>(std::ceil(moved.Duration * 60.0f));
    engine->RunFrames(frames);
    EXPECT_TRUE(isSettled);
    Vector2 p = board->GetPosition(0, 1);
    EXPECT_NEAR(mover->GetTransform()->LocalPosition().x, p.x, 0.5f);
    EXPECT_EQ(board->GetPieceView(0, 1), mover);
}

TEST_F(BoardViewsTest, StarsFlyAndCallBackOnceEach) {
    ASSERT_TRUE(board->Create(MakeLevel(4, 4, ELevelRule::None, 2), nullptr, nullptr));
    std::vector<MyPoint> path{MyPoint(0, 0), MyPoint(0, 3)};
    int arrived = 0, ended = 0;
    // The path covers the four cells from (0, 0) to (0, 3), one star each. The first callback
    // comes for each star that lands, the second once after the last.
    board->ShowStars(false, path, 0.25f, Vector3{0, 600, 0}, [&] { ++arrived; }, [&] { ++ended; });
    EXPECT_EQ(starParent->GetTransform()->ChildCount(), 4u);
    EXPECT_TRUE(engine->RunUntil([&] { return ended == 1; }, 600));
    EXPECT_EQ(arrived, 4);
    engine->RunFrames(10);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(starParent->GetTransform()->ChildCount(), 0u);  // back in the pool

    std::vector<MyPoint> twin{MyPoint(1, 1), MyPoint(2, 1)};
    arrived = ended = 0;
    // ShowStars takes the path by reference and turns it round in place, which is why twin itself
    // is looked at afterwards.
    board->ShowStars(true, twin, 0.25f, Vector3{0, 600, 0}, [&] { ++arrived; }, [&] { ++ended; });
    EXPECT_EQ(twin.front().Row, 2);  // reversed: the stars leave from the upper end
    EXPECT_TRUE(engine->RunUntil([&] { return ended == 1; }, 600));
    engine->RunFrames(5);
    // Two cells with two stars each, as this is a holiday pair.
    EXPECT_EQ(arrived, 4);
}

// The stars of a path: one per cell along it, ends and corners once, leaving
// from its upper end (in one row from its left end). The i-th waits
// min(0.06 i + first delay - 0.04 max(i - 10, 0), 1.25) seconds and flies for
// ((NumRow - row + 8) x 0.05 + col x 0.02) x 0.8 seconds; a holiday pair sends
// two stars per cell, the second a tenth of a second later.
TEST_F(BoardViewsTest, StarsLeaveEveryCellOfThePathAtTheirDelayAndFlightTime) {
    // The checks below go by index, so they rely on the children standing in the order in which
    // the stars were sent. Children that are not flying are left out.
    auto flights = [this] {
        std::vector<GameStarView*> stars;
        for (platform::Transform* child : starParent->GetTransform()->Children())
            if (auto* star = child->GetGameObject()->GetComponent<GameStarView>(); star && star->IsFlying())
                stars.push_back(star);
        return stars;
    };
    // Up to star 10 each waits 0.06 s longer than the one before, after that 0.02 s: star 0 waits
    // 0.25 s, star 10 waits 0.85 s and star 13 waits 0.78 + 0.25 - 0.12 = 0.91 s. No path below is
    // long enough to reach the limit of 1.25 s.
    auto delayOf = [](int i) { return std::min(0.06f * i + 0.25f - 0.04f * std::max(i - 10, 0), 1.25f); };
    struct Case {
        const char* name;
        int numRow, numCol;
        std::vector<MyPoint> path;
        std::vector<MyPoint> cells;  // in the order the stars leave
    };
    // Fourteen cells go past index 10, so the shorter step of the delay is covered too.
    std::vector<MyPoint> longRow;
    for (int col = 0; col < 14; ++col) longRow.emplace_back(0, col);
    // The L path is given from its lower end, so its stars leave in reverse, from (2, 3) down to
    // (0, 0), with the corner (2, 0) listed once. The straight pair lies in one row and is turned
    // round to begin at its left end.
    const Case cases[] = {
        {"an L path", 4, 4, {MyPoint(0, 0), MyPoint(2, 0), MyPoint(2, 3)},
         {MyPoint(2, 3), MyPoint(2, 2), MyPoint(2, 1), MyPoint(2, 0), MyPoint(1, 0), MyPoint(0, 0)}},
        {"a straight pair", 4, 4, {MyPoint(1, 2), MyPoint(1, 1)}, {MyPoint(1, 1), MyPoint(1, 2)}},
        {"fourteen cells in one row", 2, 14, {MyPoint(0, 0), MyPoint(0, 13)}, longRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(board->Create(MakeLevel(c.numRow, c.numCol, ELevelRule::None, 2), nullptr, nullptr));
        // ShowStars may reverse the path it is given, so it gets a copy and the case stays as
        // written.
        std::vector<MyPoint> path = c.path;
        int landed = 0, ended = 0;
        board->ShowStars(false, path, 0.25f, Vector3{0, 600, 0}, [&] { ++landed; }, [&] { ++ended; });
        const auto stars = flights();
        ASSERT_EQ(stars.size(), c.cells.size());
        EXPECT_EQ(board->NumFlyingStar(), static_cast<int>(c.cells.size()));
        for (std::size_t i = 0; i < stars.size(); ++i) {
            const MyPoint& cell = c.cells[i];
            const Vector2 at = board->GetPosition(cell.Row, cell.Col);
            EXPECT_NEAR(stars[i]->GetTransform()->LocalPosition().x, at.x, 0.5f) << i;
            EXPECT_NEAR(stars[i]->GetTransform()->LocalPosition().y, at.y, 0.5f) << i;
            EXPECT_TRUE(stars[i]->IsBezier());
            EXPECT_NEAR(stars[i]->FirstDelayTime(), delayOf(static_cast<int>(i)), 1e-5f) << i;
            // Stars from higher rows fly for a shorter time, those further right a little longer.
            // Cell (2, 3) on four rows gives ((4 - 2 + 8) x 0.05 + 3 x 0.02) x 0.8 = 0.448 s.
            EXPECT_NEAR(stars[i]->EndDuration(), ((c.numRow - cell.Row + 8) * 0.05f + cell.Col * 0.02f) * 0.8f, 1e-5f)
                << i;
        }
        // The stars fly at the same time and end at different moments; the wait is for the last of
        // them, and the three frames after it would show a second call.
        ASSERT_TRUE(engine->RunUntil([&] { return ended == 1; }, 600));
        engine->RunFrames(3);
        EXPECT_EQ(landed, static_cast<int>(c.cells.size()));
        EXPECT_EQ(board->NumFlyingStar(), 0);
    }

    // A holiday pair: two stars per cell, by the direct flight.
    ASSERT_TRUE(board->Create(MakeLevel(4, 4, ELevelRule::None, 2), nullptr, nullptr));
    std::vector<MyPoint> pair{MyPoint(3, 0), MyPoint(3, 1)};
    board->ShowStars(true, pair, 0.25f, Vector3{0, 600, 0}, nullptr, nullptr);
    const auto stars = flights();
    ASSERT_EQ(stars.size(), 4u);
    // The stars come in twos: indexes 0 and 1 belong to (3, 0), 2 and 3 to (3, 1).
    for (std::size_t cell = 0; cell < 2; ++cell) {
        GameStarView* first = stars[2 * cell];
        GameStarView* second = stars[2 * cell + 1];
        // For column 0 this is 9 x 0.05 x 0.8 = 0.36 s. The first star flies for 0.65 of it, 0.234
        // s, and the second for 0.8 of it, 0.288 s.
        const float d = ((4 - 3 + 8) * 0.05f + static_cast<float>(cell) * 0.02f) * 0.8f;
        EXPECT_FALSE(first->IsBezier());
        EXPECT_NEAR(first->EndDuration(), 0.65f * d, 1e-5f);
        EXPECT_NEAR(second->EndDuration(), 0.8f * d, 1e-5f);
        EXPECT_NEAR(second->FirstDelayTime() - first->FirstDelayTime(), 0.1f, 1e-5f);
        EXPECT_NEAR(second->SecondDelayTime() - first->SecondDelayTime(), 0.1f, 1e-5f);
        // The first star's delay varies between 0.24 and 0.36 s, so it is checked by its bounds,
        // while the second star's lag of 0.1 s behind it is exact.
        EXPECT_GE(first->FirstDelayTime(), 0.3f * 0.8f - 1e-5f);
        EXPECT_LE(first->FirstDelayTime(), 0.45f * 0.8f + 1e-5f);
        EXPECT_NEAR(first->MidDuration(), second->MidDuration(), 1e-6f);
    }
}

// A pair without a path vibrates (where the phone vibrates) and, only with the
// player's shake setting on, shakes the tiles, which come back to their place.
TEST_F(BoardViewsTest, AWrongPairShakesTheTilesOnlyWithTheShakeSetting) {
    platform::MemoryPreferenceStore preferences;
    ProfileManagerContext context;
    context.Preferences = &preferences;
    // The boards made below have no shake switch of their own and read the setting from this
    // profile, so the instance has to be in place before Shake is called.
    ProfileManager::SetInstance(std::make_unique<ProfileManager>(context));
    // The flag is static. It is switched on to reach the vibration and put back at the end for the
    // tests that follow.
    const bool wasAndroid = MyCompileFlag::ENGINE_ANDROID;
    MyCompileFlag::ENGINE_ANDROID = true;
    for (bool isShake : {true, false}) {
        SCOPED_TRACE(isShake);
        ProfileManager::Instance().SetIsShake(isShake);
        GameObject* root = GameObject::Create<platform::RectTransform>("ShakeBoard", nullptr);
        GameObject* pieces = GameObject::Create<platform::RectTransform>("Pieces", root->GetTransform());
        auto* shaken = root->AddComponent<GameBoardView>();  // the shake switch is the profile's
        shaken->SetParts(platform::GetRectTransform(root), nullptr, nullptr, pieces->GetTransform(), {}, nullptr);
        ASSERT_TRUE(shaken->Create(MakeLevel(2, 2, ELevelRule::None, 1), nullptr, nullptr));
        // The counter runs on through both rounds, so the check compares with its present value.
        // One vibration is expected with the setting off as well.
        const int vibrations = engine->Headless()->Vibrations();
        shaken->Shake();
        EXPECT_EQ(engine->Headless()->Vibrations(), vibrations + 1);
        float moved = 0;
        for (int frame = 0; frame < 40; ++frame) {
            engine->RunFrames(1);
            const Vector3 p = pieces->GetTransform()->LocalPosition();
            // The largest distance is kept, because a shake passes through its resting place and a
            // single sample might be taken just there.
            moved = std::max(moved, std::abs(p.x) + std::abs(p.y));
        }
        EXPECT_EQ(moved > 1.0f, isShake) << moved;
        const Vector3 rest = pieces->GetTransform()->LocalPosition();
        EXPECT_NEAR(std::abs(rest.x) + std::abs(rest.y), 0.0f, 1e-4f);
    }
    MyCompileFlag::ENGINE_ANDROID = wasAndroid;
}

TEST_F(BoardViewsTest, StarDeactivatedMidFlightStillAddsItsStarOnce) {
    GameObject* go = MyPoolManager::Instance()->Use(AssetManager::Instance()->PrefabStarView());
    ASSERT_NE(go, nullptr);
    auto* star = go->GetComponent<GameStarView>();
    int first = 0, second = 0;
    // The star waits 0.3 s before it flies. The three frames below are 0.05 s, so it must still be
    // at its start, though already turning.
    star->SetBezierPath(Vector3{0, 0, 0}, Vector3{500, 500, 0}, 0.3f, 1.0f, [&] { ++first; }, [&] { ++second; });
    engine->RunFrames(3);
    EXPECT_NEAR(go->GetTransform()->Position().x, 0.0f, 1e-4f);  // waits, but wobbles
    EXPECT_NE(go->GetTransform()->LocalRotationZ(), 0.0f);
    // Switching the object off cuts the flight short. The first callback, which adds the star,
    // still comes, so the star is not lost, and it comes once in spite of the further frames; the
    // second callback stays away.
    go->SetActive(false);
    engine->RunFrames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(BoardViewsTest, HolidayFaceEndsOneCycleWithTheFullBlush) {
    GameObject* go = MyPoolManager::Instance()->Use(AssetManager::Instance()->PrefabPieceViewHolidayImage());
    ASSERT_NE(go, nullptr);
    auto* face = go->GetComponent<ValentinePieceImageView>();
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->IsPlaying());
    // The blush cycle and the length of the loop are drawn at random, so their ranges are checked
    // and not exact values.
    EXPECT_GE(face->BlushCycle(), 0);
    EXPECT_LT(face->BlushCycle(), 3);
    EXPECT_GE(face->LoopDuration(), 17.0f);
    EXPECT_LE(face->LoopDuration(), 33.0f);
    engine->RunFrames(1);
    EXPECT_TRUE(face->IsEyeOpen());
    EXPECT_NEAR(face->BlushAlpha(), 0.3f, 1e-4f);
    float maxAlpha = 0;
    // Game time is compared directly with the length of the loop, which works because the face was
    // taken at the start of the clock. Stopping 0.1 s early keeps the loop from starting over
    // during the measurement.
    while (platform::Time::GameTime() < face->LoopDuration() - 0.1) {
        engine->RunFrames(1);
        maxAlpha = std::max(maxAlpha, face->BlushAlpha());
    }
    // The peak is sampled once a frame and can be missed by a little, hence the wide tolerance.
    EXPECT_NEAR(maxAlpha, 1.0f, 0.02f);
    go->SetActive(false);
    EXPECT_FALSE(face->IsPlaying());
}

TEST_F(BoardViewsTest, HolidayTileShowsTheFaceInsteadOfThePicture) {
    // Level 11: the holiday picture is 11 mod 7 + 3 = 7.
    ASSERT_TRUE(board->Create(MakeLevel(4, 4, ELevelRule::None, 8, 11), nullptr, nullptr));
    EXPECT_EQ(GamePieceView::HolidayId(), 7);
    int holiday = 0;
    for (const auto& h : board->PieceViews()) {
        GamePieceView* v = h.Get();
        if (v->BaseId() == 7) {
            ++holiday;
            EXPECT_TRUE(v->IsHolidayId());
            EXPECT_NE(v->HolidayImage(), nullptr);
            EXPECT_FALSE(v->ImagePiece()->Enabled());
        } else {
            EXPECT_FALSE(v->IsHolidayId());
        }
    }
    // Eight types share 16 cells, two each, so the holiday picture appears twice.
    EXPECT_EQ(holiday, 2);
}

TEST_F(BoardViewsTest, PieceIdAndLockEncoding) {
    GameObject* go = MyPoolManager::Instance()->Use(AssetManager::Instance()->PrefabPieceView());
    auto* v = go->GetComponent<GamePieceView>();
    ASSERT_NE(v, nullptr);
    // An id holds the lock level in its hundreds, so 205 is picture 5 with two locks, while 100
    // itself does not count as locked. SetLock keeps the level between 0 and 2: 3 becomes 2 and -1
    // becomes 0.
    v->SetId(205);
    EXPECT_EQ(v->BaseId(), 5);
    EXPECT_EQ(v->Lock(), 2);
    EXPECT_EQ(v->Id(), 205);
    EXPECT_TRUE(GamePieceView::IsLocked(205));
    EXPECT_FALSE(GamePieceView::IsLocked(100));
    v->SetLock(3);
    EXPECT_EQ(v->Lock(), 2);
    v->SetLock(-1);
    EXPECT_EQ(v->Lock(), 0);
    // A negative id is kept as it is, and a view with such an id cannot be pressed.
    v->SetId(-1);
    EXPECT_EQ(v->Id(), -1);
    EXPECT_FALSE(v->Button()->IsEnable());
}

// The bomb's number turns to the rush colour at 9, the bomb pulses at 20 and
// 10, and the time-out fires once, never while the board is hidden.
TEST_F(BoardViewsTest, BombCountdownColoursPulsesAndTimeout) {
    GameObject* go = MyPoolManager::Instance()->Use(AssetManager::Instance()->PrefabPieceView());
    auto* v = go->GetComponent<GamePieceView>();
    ASSERT_NE(v, nullptr);
    v->SetSize(Vector2{160, 160});
    v->SetId(3);
    int timeouts = 0;
    v->SetOnBombTimeoutCallback([&](GamePieceView* which) {
        EXPECT_EQ(which, v);
        ++timeouts;
    });
    // The seconds are set before the bomb is switched on, so its first text already shows 25.
    v->SetBombSecond(25);
    v->SetIsBomb(true);
    EXPECT_EQ(v->TextTime()->GetText(), "25");
    const platform::Color normal{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
    const platform::Color rush{245 / 255.0f, 125 / 255.0f, 125 / 255.0f, 1};
    EXPECT_EQ(v->TextTime()->GetColor(), normal);
    platform::Image* picture = v->ImageBomb();
    ASSERT_NE(picture, nullptr);
    const float rest = 0.8f;  // the bomb picture's scale between pulses
    // Before the countdown the picture stands at 0.8 x 1.2 = 0.96. The threshold for a pulse in
    // the loop below, 0.8 x 1.25 = 1.0, is just above that, so this scale is not taken for a
    // pulse.
    EXPECT_NEAR(picture->GetTransform()->LocalScale().x, rest * 1.2f, 1e-4f);
    v->SetIsCountdown(true);
    // A pulse starts at every shown multiple of ten above 0, peaks at twice
    // the rest scale, and leaves the picture at rest with alpha 0.8.
    std::vector<int> pulses;  // the shown second when each pulse began
    double lastRise = -10;
    float peak = 0;
    bool wasAbove = false;
    while (v->BombLastTime() > 9) {
        engine->RunFrames(1);
        // Counting from 25 down to 9 takes about 16 s; the limit of 30 s ends the loop if the
        // countdown does not run.
        ASSERT_LT(platform::Time::GameTime(), 30.0);
        const float scale = picture->GetTransform()->LocalScale().x;
        const bool isAbove = scale > rest * 1.25f;
        const double now = platform::Time::GameTime();
        // A rise is the frame in which the scale crosses the threshold upwards; comparing with the
        // frame before counts each crossing once, however many frames the scale stays high.
        if (isAbove && !wasAbove) {
            // One pulse crosses the threshold several times, so a rise opens a new pulse when more
            // than 3.2 s have passed since the last one. The start value of -10 for lastRise lets
            // the first rise count.
            if (now - lastRise > 3.2) pulses.push_back(v->BombLastTime());  // a pulse's three rises take 1 s
            lastRise = now;
        }
        peak = std::max(peak, scale);
        wasAbove = isAbove;
        // Ten is the last second in the normal colour; the rush colour belongs to 9 and is checked
        // after the loop.
        if (v->BombLastTime() == 10) {
            EXPECT_EQ(v->TextTime()->GetColor(), normal);
        }
    }
    EXPECT_EQ(pulses, (std::vector<int>{20, 10}));
    EXPECT_NEAR(peak, rest * 2.0f, 0.02f);
    EXPECT_EQ(v->TextTime()->GetText(), "9");
    EXPECT_EQ(v->TextTime()->GetColor(), rush);
    engine->RunFrames(150);  // the pulse of 10 is over (3 s in all)
    EXPECT_NEAR(picture->GetTransform()->LocalScale().x, rest, 1e-3f);
    EXPECT_NEAR(picture->GetColor().a, 0.8f, 1e-3f);
    // Hidden board: no countdown.
    go->GetTransform()->Parent()->GetGameObject()->SetActive(false);
    // The parent was hidden, not the view itself, so being inactive through a parent has to be
    // enough to stop the clock.
    float before = v->BombRemainingSecond();
    engine->RunFrames(60);
    EXPECT_FLOAT_EQ(v->BombRemainingSecond(), before);
    go->GetTransform()->Parent()->GetGameObject()->SetActive(true);
    // About 9 - 2.5 = 6.5 s are left at this point, so 12 s are plenty. The 60 frames after the
    // time-out would show a second one.
    engine->RunUntil([&] { return timeouts > 0; }, 60 * 12);
    engine->RunFrames(60);
    EXPECT_EQ(timeouts, 1);
    EXPECT_FALSE(v->IsCountdown());
}

// Every pair of pictures of the variant table swaps both ways when it is
// switched on and leaves every other picture alone; a picture of two pairs
// follows the first; the draws switch each pair on at its rate and never two
// pairs that share a picture.
TEST_F(BoardViewsTest, PictureVariantsSwapBothWays) {
    struct Pair {
        int a, b;
        // Where two pairs share a picture, the rate of the later one is lower by the boards on
        // which the earlier one is on. Pair 1 has 0.18, which is 0.20 x (1 - 0.10), and pair 13
        // has 0.164, which is 0.20 x (1 - 0.18).
        double rate;  // of boards, with the draws that are skipped
    };
    const Pair pairs[] = {
        {2, 22, 0.10},  {2, 32, 0.18},  {4, 23, 0.30},  {4, 33, 0.21},  {6, 28, 0.25},  {8, 19, 0.25},
        {9, 26, 0.25},  {10, 43, 0.25}, {13, 40, 0.25}, {24, 37, 0.25}, {28, 60, 0.15}, {29, 57, 0.20},
        {31, 58, 0.20}, {32, 59, 0.164}, {33, 55, 0.158}, {36, 56, 0.20}, {44, 54, 0.20},
    };
    constexpr int kNumPair = static_cast<int>(std::size(pairs));
    for (int i = 0; i < kNumPair; ++i) {
        // Bit i of the mask switches on pair i, so the order of the table above is part of what is
        // tested.
        GamePieceView::SetImageVariants(1u << i, 1);
        for (int base = 1; base <= 60; ++base) {
            // With pair 0 switched on, 2 gives 22, 22 gives 2, and a picture outside the pair,
            // such as 5, stays 5.
            const int expected = base == pairs[i].a ? pairs[i].b : base == pairs[i].b ? pairs[i].a : base;
            ASSERT_EQ(GamePieceView::GetPictureId(base), expected) << pairs[i].a << "-" << pairs[i].b << " " << base;
        }
    }
    // Two pairs sharing a picture never come together from the draws, but pairs
    // that meet through a third picture do: 2-22 with 32-59, 4-23 with 33-55.
    GamePieceView::SetImageVariants(1u << 0 | 1u << 13, 1);
    EXPECT_EQ(GamePieceView::GetPictureId(2), 22);
    EXPECT_EQ(GamePieceView::GetPictureId(32), 59);
    EXPECT_EQ(GamePieceView::GetPictureId(59), 32);
    GamePieceView::SetImageVariants(1u << 2 | 1u << 14, 1);
    EXPECT_EQ(GamePieceView::GetPictureId(4), 23);
    EXPECT_EQ(GamePieceView::GetPictureId(33), 55);

    // Indexes of pairs with a picture in common: 0 and 1 share 2, 2 and 3 share 4, 4 and 10 share
    // 28, 1 and 13 share 32, 3 and 14 share 33.
    const std::pair<int, int> sharing[] = {{0, 1}, {2, 3}, {4, 10}, {1, 13}, {3, 14}};
    platform::Random random(3);
    // Over 20000 boards the measured share of a pair with rate 0.30 has a standard deviation of
    // about 0.003. The tolerance of 0.015 therefore leaves room for chance and still shows a wrong
    // rate.
    constexpr int kBoards = 20000;
    int on[kNumPair] = {};
    for (int n = 0; n < kBoards; ++n) {
        GamePieceView::UpdateImageId(n, random);
        // The holiday picture goes round in a cycle of seven, from 3 to 9: n = 6 gives 9 and n = 7
        // gives 3 again.
        ASSERT_EQ(GamePieceView::HolidayId(), n % 7 + 3);
        const std::uint32_t variants = GamePieceView::ImageVariants();
        for (int i = 0; i < kNumPair; ++i) on[i] += (variants >> i & 1u) != 0 ? 1 : 0;
        for (const auto& [x, y] : sharing) ASSERT_FALSE((variants >> x & 1u) && (variants >> y & 1u)) << x << " " << y;
    }
    for (int i = 0; i < kNumPair; ++i)
        EXPECT_NEAR(static_cast<double>(on[i]) / kBoards, pairs[i].rate, 0.015) << pairs[i].a << "-" << pairs[i].b;
}

TEST_F(BoardViewsTest, AssetListsAndMusic) {
    AssetManager* assets = AssetManager::Instance();
    ASSERT_EQ(assets->SpriteBackgrounds.size(), 6u);
    // The index wraps round the six backgrounds, so 6 gives the first one again.
    EXPECT_EQ(assets->GetSpriteBackground(6), assets->SpriteBackgrounds[0]);
    EXPECT_EQ(assets->GetSpriteBackground(2), assets->SpriteBackgrounds[2]);
    EXPECT_EQ(assets->GetSpriteItem(EGameItemType::Rocket), assets->SpriteItems[5]);
    // Pictures count from 1 and list elements from 0, so picture 60 is element 59. The ids 0 and
    // 61 lie outside the pictures and give null.
    EXPECT_EQ(assets->GetSpritePiece(1, 0), nullptr);
    EXPECT_EQ(assets->GetSpritePiece(2, 61), nullptr);
    EXPECT_EQ(assets->GetSpritePiece(2, 60), assets->SpritePieces2[59]);
    EXPECT_EQ(assets->GetSpritePiece(true), assets->SpriteFixedPiece);
    EXPECT_NE(assets->SpritePiece, nullptr);
    // Three tracks take turns, so index 3 gives the same one as index 0.
    EXPECT_EQ(AssetManager::GetAudioClipMusic(0), "Sounds/bgm_smooth_jazz");
    EXPECT_EQ(AssetManager::GetAudioClipMusic(3), "Sounds/bgm_smooth_jazz");
    EXPECT_EQ(AssetManager::GetAudioClipMusic(1), "Sounds/bgm_romantic_jazz");
    EXPECT_EQ(AssetManager::GetAudioClipMusic(2), "Sounds/bgm_catchy_puzzle");
    EXPECT_EQ(AssetManager::BackgroundQuantityFunction()(), 6);
    for (auto prefab : {assets->PrefabPieceView(), assets->PrefabPieceViewHolidayImage(), assets->PrefabPieceExplosion(),
                        assets->PrefabPieceExplosionHoliday(), assets->PrefabStarView(), assets->PrefabRocketView()}) {
        EXPECT_NE(prefab, nullptr);
    }
}

}  // namespace

namespace {

// Adds to the board fixture a way to take a single star. The pool keeps the star's object, and the
// result is null when the pool hands out nothing.
class FlightTest : public BoardViewsTest {
protected:
    GameStarView* TakeStar() {
        GameObject* go = MyPoolManager::Instance()->Use(AssetManager::Instance()->PrefabStarView());
        return go != nullptr ? go->GetComponent<GameStarView>() : nullptr;
    }
};

TEST_F(FlightTest, StarEdgeCases) {
    // A curve flight whose start is its end lands on its first frame after the delay.
    GameStarView* still = TakeStar();
    ASSERT_NE(still, nullptr);
    int landed = 0;
    // Three frames make up the wait of 0.05 s, so the star must not have landed after them but
    // must have within the next two. Start and end are the same point, so the flight has no length
    // to cover.
    still->SetBezierPath(Vector3{10, 10, 0}, Vector3{10, 10, 0}, 0.05f, 1.0f, [&] { ++landed; }, nullptr);
    engine->RunFrames(3);
    EXPECT_EQ(landed, 0);
    engine->RunFrames(2);
    EXPECT_EQ(landed, 1);
    EXPECT_FALSE(still->GetGameObject()->ActiveSelf());

    // A direct flight with no back-step waits through its middle time in place.
    GameStarView* direct = TakeStar();
    int first = 0, second = 0;
    // The times 0.2, 0.1 and 0.3 s add up to 36 frames. Twelve are run while the star stands
    // still, and the other 24 fit well into the limit of 60. The second callback checks for itself
    // that the first came before it.
    direct->SetDirectPath(Vector3{0, 0, 0}, Vector3{300, 0, 0}, 0, 0.2f, 0, 0.1f, 0.3f, [&] { ++first; },
                          [&] { EXPECT_EQ(first, 1); ++second; });
    EXPECT_NEAR(direct->MidPosition().x, 0.0f, 1e-4f);
    engine->RunFrames(12);  // 0.2 s of middle time
    EXPECT_NEAR(direct->GetTransform()->Position().x, 0.0f, 1e-4f);
    EXPECT_TRUE(engine->RunUntil([&] { return second == 1; }, 60));
    EXPECT_EQ(first, 1);

    // A back-step goes away from the end.
    GameStarView* back = TakeStar();
    // The end lies to the right of the start, so a back-step of 60 puts the middle position to the
    // left, at x = -60.
    back->SetDirectPath(Vector3{0, 0, 0}, Vector3{300, 0, 0}, 0, 0.2f, 60, 0, 0.3f, nullptr, nullptr);
    EXPECT_NEAR(back->MidPosition().x, -60.0f, 1e-3f);
}

TEST_F(FlightTest, RocketTrailAndPathRecord) {
    GameObject* go = MyPoolManager::Instance()->Use(AssetManager::Instance()->PrefabRocketView());
    ASSERT_NE(go, nullptr);
    auto* rocket = go->GetComponent<GameRocketView>();
    ASSERT_NE(rocket, nullptr);
    ASSERT_NE(rocket->Trail(), nullptr);
    rocket->ActiveTrail();
    EXPECT_TRUE(rocket->Trail()->GetGameObject()->ActiveSelf());
    EXPECT_NEAR(rocket->Trail()->widthCurve.Evaluate(0), 1.0f, 1e-4f);
    rocket->DeactiveTrail();
    EXPECT_FALSE(rocket->Trail()->GetGameObject()->ActiveSelf());
    // The wait of 0.2 s is held as a move time of -0.2, which leaves Duration at the full 0.5 s of
    // the flight.
    rocket->SetMovePathData(nullptr, Vector3{}, Vector3{}, Vector3{}, Vector3{1, 1, 0}, 0.5f, 0.2f, nullptr);
    EXPECT_FLOAT_EQ(rocket->MovePath().MoveTime, -0.2f);
    EXPECT_FLOAT_EQ(rocket->MovePath().Duration, 0.5f);
}

TEST_F(FlightTest, RocketTargetsNeedAVisiblePartner) {
    // All four tiles are equal, so each has a partner, and aiming has to mark every one of them.
    ASSERT_TRUE(board->Create(MakeLevel(2, 2, ELevelRule::None, 1), nullptr, nullptr));
    bool isDone = false;
    board->Show([&] { isDone = true; });
    ASSERT_TRUE(engine->RunUntil([&] { return isDone; }, 120));
    EXPECT_TRUE(board->IsHasAim());
    board->SetAim(true);
    for (const auto& h : board->PieceViews()) EXPECT_TRUE(h.Get()->IsSuggest());
    board->SetAim(false);
    for (const auto& h : board->PieceViews()) EXPECT_FALSE(h.Get()->IsSuggest());
    board->SetDark(true);
    for (const auto& h : board->PieceViews()) EXPECT_TRUE(h.Get()->IsDark());
    // The model still holds all its tiles, but with their parent hidden none of them can be aimed
    // at.
    pieceParent->SetActive(false);  // the board is hidden
    EXPECT_FALSE(board->IsHasAim());
}

}  // namespace
