// Plays whole levels on the model: take a hinted pair, remove or crack it,
// apply the level rule, reshuffle when stuck, until no two tiles could pair.
#include <gtest/gtest.h>

#include "BoardTestUtil.h"
#include "data/DataManager.h"
#include "data/GameSaveModel.h"
#include "platform/Preferences.h"

using namespace boardtest;

namespace {

struct PlayOutcome {
    // Counts turns of the loop, including those that only reshuffle.
    int numStep = 0;
    // Counts cracked pairs as well as removed ones, so it can exceed half the number of tiles.
    int numPair = 0;
    // Adds the shuffles asked for here to those that a move reports.
    int numShuffle = 0;
};

// Returns an empty text when the level was played to its end within the bound.
std::string PlayLevel(const LevelModel& level, DataManager& data, platform::Random& random, PlayOutcome& outcome) {
    GameBoardModel model(random);
    // The function holds a reference to data, so the DataManager must live at least as long as the
    // model uses it.
    model.SetBombTimeFunction([&data](int r, int c, int n) { return data.GetBombTime(r, c, n); });
    if (!model.Create(level)) return "not created";
    if (std::string error = CheckConsistent(model); !error.empty()) return "after create: " + error;
    if (level.IsHasBomb && model.ChangeBombPieceView() < 0) return "no bomb placed";
    const int numTile = model.RemainingPieceIdsExcludeBlock();
    // Turns endless play into a failure with a message. A board of 36 tiles gets 3 * 36 + 100 =
    // 208 steps, though removing 18 pairs takes only 18; the rest is room for locks and
    // reshuffles.
    const int bound = 3 * numTile + 100;
    while (model.IsHasAvailablePair()) {
        if (++outcome.numStep > bound) return "step bound reached with " + std::to_string(model.RemainingPieceIdsExcludeBlock()) + " tiles";
        const auto pair = model.GetValidPairView();
        // Tiles that could pair remain, but none can be joined now. The step has been counted
        // already, so shuffling again and again still ends at the bound.
        if (!pair) {
            model.Shuffle(1);
            ++outcome.numShuffle;
            continue;
        }
        const BoardPiece& a = model.Piece(pair->first);
        const BoardPiece& b = model.Piece(pair->second);
        // The hint is not taken on trust: its tiles must pair by id, and the path search must join
        // them independently.
        if (!PieceId::IsPair(a.Id, b.Id)) return "hinted tiles do not pair";
        const ConnectPath path = model.GetConnectPoints(a.Row, a.Col, b.Row, b.Col);
        if (path.IsEmpty()) return "hinted pair has no path";
        const int before = model.RemainingPieceIdsExcludeBlock();
        if (a.IsLocked()) {
            // Cracking leaves both tiles on the board, so a bomb on either one is switched off and
            // placed anew before the locks are opened.
            if (a.IsBomb || b.IsBomb) {
                model.SwitchOffBomb();
                model.ChangeBombPieceView();
            }
            model.UnlockPiece(pair->first);
            model.UnlockPiece(pair->second);
            if (model.RemainingPieceIdsExcludeBlock() != before) return "a cracked pair changed the tile count";
        } else {
            model.RemovePieceView(pair->first);
            model.RemovePieceView(pair->second);
            if (model.RemainingPieceIdsExcludeBlock() != before - 2) return "a removed pair did not leave";
        }
        ++outcome.numPair;
        // After a removal this loop does not place the bomb again, so the model must have moved it
        // to another tile itself.
        if (level.IsHasBomb && model.IsHasAvailablePair() && model.BombSlot() < 0) return "the bomb was lost";
        if (!model.IsHasAvailablePair()) break;
        // Taken after the crack or removal, which changes the ids. From here on the level rule and
        // a reshuffle may move tiles, but the sorted ids must stay the same.
        const std::vector<int> tiles = SortedTileIds(model);
        const BoardMoveResult move = model.MovePieceViews(150.0f);
        outcome.numShuffle += move.IsReshuffled ? 1 : 0;
        if (SortedTileIds(model) != tiles) return "the move changed the tiles";
        if (std::string error = CheckConsistent(model); !error.empty()) return "after a move: " + error;
    }
    return {};
}

class BoardPlayTest : public ::testing::Test {
protected:
    std::unique_ptr<DataManager> MakeData(LevelScreenClass screen) {
        DataManagerContext context;
        // The context keeps pointers to members of the fixture. They outlive the managers, which
        // are local to the test bodies.
        context.Preferences = &preferences_;
        context.Random = &levelRandom_;
        context.Screen = screen;
        return std::make_unique<DataManager>(context);
    }

    platform::MemoryPreferenceStore preferences_;
    platform::Random levelRandom_{2026};
};

TEST_F(BoardPlayTest, GeneratedLevelsOfEveryModePlayToTheEnd) {
    auto data = MakeData(LevelScreenClass::Tall());
    for (EGameMode mode : {EGameMode::Endless, EGameMode::LimitedTime, EGameMode::TimeBomb}) {
        for (int number = 1; number <= 50; ++number) {
            const auto level = data->GetLevel(mode, number);
            ASSERT_NE(level, nullptr);
            // The seed depends on mode and level number, so the board's generator does not depend
            // on how earlier levels were played.
            platform::Random random(static_cast<std::uint64_t>(number) * 31u + static_cast<std::uint64_t>(mode));
            PlayOutcome outcome;
            const std::string error = PlayLevel(*level, *data, random, outcome);
            ASSERT_EQ(error, "") << "mode " << static_cast<int>(mode) << " level " << number;
            // A level that ends before a single pair is taken would return no error, so this is
            // checked apart.
            EXPECT_GT(outcome.numPair, 0);
        }
    }
}

TEST_F(BoardPlayTest, ChallengeLevelsOfBothTablesPlayToTheEnd) {
    for (LevelScreenClass screen : {LevelScreenClass::Tall(), LevelScreenClass::ShortTablet()}) {
        auto data = MakeData(screen);
        const char* table = screen.IsShortScreen ? "challenge_tablet" : "challenge_phone";
        // Checked first, so that a table that is too short fails here with its name and not at
        // some missing level.
        ASSERT_GE(data->NumChallengeLevel(), 50) << table;
        for (int number = 1; number <= 50; ++number) {
            const auto level = data->GetLevel(EGameMode::Challenge, number);
            ASSERT_NE(level, nullptr) << table << " level " << number;
            platform::Random random(static_cast<std::uint64_t>(number) * 17u);
            PlayOutcome outcome;
            const std::string error = PlayLevel(*level, *data, random, outcome);
            ASSERT_EQ(error, "") << table << " level " << number;
        }
    }
}

TEST(BoardSaveTest, SavedGamesRestoreTheSameBoard) {
    platform::Random random(12);
    GameBoardModel model(random);
    LevelModel level = MakeLevel(6, 6, ELevelRule::Left, 8);
    level.Block = MakeBoolGrid(6, 6);
    (*level.Block)[2][2] = (*level.Block)[3][3] = true;
    level.NumPairLock1 = 2;
    level.IsHasBomb = true;
    ASSERT_TRUE(model.Create(level));
    // The bomb is placed by this call and not by Create, so it must come before WriteSave for the
    // save to contain its cell.
    const int bomb = model.ChangeBombPieceView();
    ASSERT_GE(bomb, 0);
    GameSaveModel save;
    save.Mode = EGameMode::Challenge;
    save.Level = level.Level;
    save.SaveTimestamp = 1;
    model.WriteSave(save);
    // Set after WriteSave, so that the value checked after loading is known to be 12.
    save.BombRemainingTime = 12;
    const auto text = GameSaveModel::Serialize(save);
    const auto read = GameSaveModel::Deserialize(text);
    ASSERT_TRUE(read.has_value());
    GameBoardModel restored(random);
    // Load reshuffles a stuck board, so the comparison below relies on Create having left a board
    // with a joinable pair.
    ASSERT_TRUE(restored.Load(level, *read));
    EXPECT_EQ(ToText(restored), ToText(model));
    EXPECT_EQ(restored.SaveBombCell(), model.SaveBombCell());
    EXPECT_EQ(restored.Piece(restored.BombSlot()).BombRemainingSecond, 12);
    EXPECT_TRUE(restored.Blocks().has_value());
    EXPECT_EQ(CheckConsistent(restored), "");

    // With the bomb gone, the saved bomb cell is cleared.
    model.SwitchOffBomb();
    // The same save is written again, so WriteSave must overwrite the old bomb cell and not merely
    // skip it when there is no bomb.
    model.WriteSave(save);
    EXPECT_EQ(save.BombRow, -1);
    EXPECT_EQ(save.BombCol, -1);
}

}  // namespace
