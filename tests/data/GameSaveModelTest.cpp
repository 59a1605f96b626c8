/*
 * Pins the text form of a saved game and the rules for resuming one. Most tests start from one
 * small record, turn it into JSON text, read it back or damage a single key, and look at what
 * survives. Reading gives an optional that is empty when the text cannot be used, and the error
 * log tells a refusal from a quiet default. The last two tests skip the text and hold a record
 * against a level: a mismatch refuses the whole record, while a misplaced bomb is just dropped.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/GameSaveModel.h"
#include "platform/Log.h"

namespace {

// A 2 x 3 board: cell 0 is empty, -1 is a block, and positive numbers are tiles. Blocks, bomb and
// picture variants stay unset, so tests add just what they need. The time 93.25 is exact in binary
// and so has a short, stable text form.
GameSaveModel SmallGame() {
    GameSaveModel save;
    save.SaveTimestamp = 1'700'000'123'456;
    save.Mode = EGameMode::LimitedTime;
    save.Level = 12;
    save.PieceIdsExcludeBlock = {{1, 2, 3}, {0, -1, 4}};
    save.Star = 17;
    save.RemainingTime = 93.25f;
    save.RemainingTimePlus = 2;
    return save;
}

LevelModel LevelOf(int level, int rows, int cols) {
    LevelModel model;
    model.Level = level;
    model.NumRow = rows;
    model.NumCol = cols;
    model.NumType = 4;
    return model;
}

}  // namespace

// Bomb cells start at -1 because 0 is a real row and column. The text carries numbers as JSON
// strings, so the unset bomb is compared with "-1" and not with a number.
TEST(GameSaveModel, FreshRecordHasNoBombAndNoGrids) {
    const GameSaveModel save;
    EXPECT_EQ(save.SaveTimestamp, 0);
    EXPECT_EQ(save.BombCol, -1);
    EXPECT_EQ(save.BombRow, -1);
    EXPECT_FALSE(save.Blocks.has_value());
    EXPECT_TRUE(save.PieceIdsExcludeBlock.empty());
    const auto json = nlohmann::json::parse(GameSaveModel::Serialize(save));
    EXPECT_EQ(json["bc"], "-1");
    EXPECT_EQ(json["br"], "-1");
    EXPECT_EQ(json["p"], "");
}

TEST(GameSaveModel, WritesStringsInKeyOrder) {
    const std::string text = GameSaveModel::Serialize(SmallGame());
    // The whole text is compared, so a change in key order, quoting or number format fails here.
    // Unset blocks are written as null, while unset picture variants leave no key at all.
    EXPECT_EQ(text,
              "{\"st\":\"1700000123456\",\"m\":\"2\",\"r\":\"0\",\"l\":\"12\",\"p\":\"1 2 3|0 -1 4\",\"b\":null,"
              "\"s\":\"17\",\"rt\":\"93.25\",\"rtp\":\"2\",\"bc\":\"-1\",\"br\":\"-1\",\"brt\":\"0\"}");
    const auto back = GameSaveModel::Deserialize(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->PieceIdsExcludeBlock, (IntGrid{{1, 2, 3}, {0, -1, 4}}));
    EXPECT_FALSE(back->Blocks.has_value());
}

TEST(GameSaveModel, RoundTripsEveryField) {
    GameSaveModel save = SmallGame();
    save.Rule = ELevelRule::TopRowReverse;
    save.Blocks = BoolGrid{{false, true, false}, {true, false, false}};
    save.SetBomb(1, 2, 37);
    // 0.1 has no exact float form. The exact comparison below therefore passes only if the text
    // carries enough digits to give back the same float.
    save.RemainingTime = 0.1f;
    const auto back = GameSaveModel::Deserialize(GameSaveModel::Serialize(save));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->SaveTimestamp, save.SaveTimestamp);
    EXPECT_EQ(back->Mode, save.Mode);
    EXPECT_EQ(back->Rule, save.Rule);
    EXPECT_EQ(back->Level, save.Level);
    EXPECT_EQ(back->PieceIdsExcludeBlock, save.PieceIdsExcludeBlock);
    EXPECT_EQ(back->Blocks, save.Blocks);
    EXPECT_EQ(back->Star, save.Star);
    EXPECT_EQ(back->RemainingTime, save.RemainingTime);
    EXPECT_EQ(back->RemainingTimePlus, save.RemainingTimePlus);
    EXPECT_EQ(back->BombRow, 1);
    EXPECT_EQ(back->BombCol, 2);
    EXPECT_EQ(back->BombRemainingTime, 37);
    EXPECT_FALSE(back->PictureVariants.has_value());
}

// The picture variants follow the other keys; a record written before they
// were kept, or one whose value does not read, resumes with new ones.
TEST(GameSaveModel, PictureVariantsAreKeptAfterTheOtherKeys) {
    GameSaveModel save = SmallGame();
    // 0x1ABCD is 65536 + 43981 = 109517, the decimal text expected at the end of the record.
    save.PictureVariants = 0x1ABCDu;
    const std::string text = GameSaveModel::Serialize(save);
    EXPECT_NE(text.find(",\"brt\":\"0\",\"pv\":\"109517\"}"), std::string::npos) << text;
    const auto back = GameSaveModel::Deserialize(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->PictureVariants, 0x1ABCDu);

    auto json = nlohmann::ordered_json::parse(text);
    // An unreadable value here costs this one field and logs one error; the board still loads. The
    // keys damaged in DamagedTextReadsAsNone lose the whole record instead.
    json["pv"] = "many";
    platform::LogCapture log;
    const auto damaged = GameSaveModel::Deserialize(json.dump());
    ASSERT_TRUE(damaged.has_value());
    EXPECT_FALSE(damaged->PictureVariants.has_value());
    EXPECT_EQ(damaged->PieceIdsExcludeBlock, save.PieceIdsExcludeBlock);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
}

TEST(GameSaveModel, MissingBlockKeyReadsAsNoBlocks) {
    auto json = nlohmann::ordered_json::parse(GameSaveModel::Serialize(SmallGame()));
    // A missing "b" means the same as the null that is written for a board without blocks, so it
    // is not treated as damage.
    json.erase("b");
    const auto back = GameSaveModel::Deserialize(json.dump());
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(back->Blocks.has_value());
}

TEST(GameSaveModel, DamagedTextReadsAsNone) {
    const std::string good = GameSaveModel::Serialize(SmallGame());
    // Both helpers parse the good text afresh, so each case carries one fault and cannot pass
    // because of a fault left by another.
    auto with = [&](const char* key, const nlohmann::ordered_json& value) {
        auto json = nlohmann::ordered_json::parse(good);
        json[key] = value;
        return json.dump();
    };
    auto without = [&](const char* key) {
        auto json = nlohmann::ordered_json::parse(good);
        json.erase(key);
        return json.dump();
    };
    // A board text that reads as a grid but is far larger than any board.
    std::string row = "1";
    // Makes 512 cells in a row, 1023 characters. With 300 such rows and 299 separators the board
    // text is 307,199 characters long, and it is a regular grid, so its size is the one ground for
    // refusing it.
    for (int i = 1; i < 512; ++i) row += " 1";
    std::string hugeBoard = row;
    for (int i = 1; i < 300; ++i) hugeBoard += "|" + row;
    // Brackets are balanced, so the text is valid JSON; the depth of nesting and the missing keys
    // are what set it apart. It has to end in an ordinary refusal, not a crash.
    const std::string deep = "{\"st\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"not JSON", "{\"st\":"},
        {"a text past the size cap", with("p", hugeBoard)},
        {"100,000 nested arrays", deep},
        {"not an object", "[1,2,3]"},
        {"empty object", "{}"},
        {"missing level", without("l")},
        {"missing pieces", without("p")},
        {"missing bomb time", without("brt")},
        {"level not a number", with("l", "twelve")},
        {"unknown mode", with("m", "7")},
        {"unknown rule", with("r", "13")},
        {"ragged grid", with("p", "1 2 3|0 4")},
        {"cell not a number", with("p", "1 2 x|0 -1 4")},
        {"ragged blocks", with("b", "True False|False")},
        {"blocks not bools", with("b", "yes no no|no no no")},
        {"time not a number", with("rt", "soon")},
        {"null level", with("l", nullptr)},
    };
    // Each refusal must also leave an error in the log. The count is a lower bound because one
    // damaged text may be reported at more than one step.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::LogCapture log;
        EXPECT_FALSE(GameSaveModel::Deserialize(c.text).has_value());
        EXPECT_GE(log.Count(platform::LogLevel::Error), 1);
    }
}

// CheckFitsLevel answers with text: one fixed value for a fit, other text for a refusal. Level
// number, rows, columns and mode are changed one at a time, and 3 x 2 is refused although it has
// as many cells as 2 x 3.
TEST(GameSaveModel, OnlyARecordOfTheSameLevelAndSizeFits) {
    const GameSaveModel save = SmallGame();
    EXPECT_EQ(save.CheckFitsLevel(LevelOf(12, 2, 3), EGameMode::LimitedTime), "");
    EXPECT_NE(save.CheckFitsLevel(LevelOf(13, 2, 3), EGameMode::LimitedTime), "");
    EXPECT_NE(save.CheckFitsLevel(LevelOf(12, 3, 2), EGameMode::LimitedTime), "");
    EXPECT_NE(save.CheckFitsLevel(LevelOf(12, 2, 4), EGameMode::LimitedTime), "");
    EXPECT_NE(save.CheckFitsLevel(LevelOf(12, 2, 3), EGameMode::Endless), "");

    GameSaveModel badBlocks = save;
    // The block grid is held to the level's size by itself: 2 x 2 here against a 2 x 3 board whose
    // pieces fit.
    badBlocks.Blocks = BoolGrid{{false, false}, {false, false}};
    EXPECT_NE(badBlocks.CheckFitsLevel(LevelOf(12, 2, 3), EGameMode::LimitedTime), "");

    GameSaveModel badId = save;
    // Hundreds give the lock level and the rest the picture, so 205 is picture 5 under lock 2. It
    // is accepted although the level has NumType 4, so the picture number is not held to that
    // count.
    badId.PieceIdsExcludeBlock[0][0] = 400;
    EXPECT_NE(badId.CheckFitsLevel(LevelOf(12, 2, 3), EGameMode::LimitedTime), "");
    badId.PieceIdsExcludeBlock[0][0] = 200;  // lock level 2 of no picture
    EXPECT_NE(badId.CheckFitsLevel(LevelOf(12, 2, 3), EGameMode::LimitedTime), "");
    badId.PieceIdsExcludeBlock[0][0] = 205;
    EXPECT_EQ(badId.CheckFitsLevel(LevelOf(12, 2, 3), EGameMode::LimitedTime), "");

    GameSaveModel empty = save;
    // Sizes and ids are all valid here, but with just empty cells and a block there is no tile
    // left to play.
    empty.PieceIdsExcludeBlock = {{0, 0, 0}, {0, -1, 0}};
    EXPECT_NE(empty.CheckFitsLevel(LevelOf(12, 2, 3), EGameMode::LimitedTime), "");
}

TEST(GameSaveModel, BombCellWithoutATileIsCleared) {
    struct Case {
        int row;
        int col;
        bool kept;
    };
    const Case cases[] = {
        {0, 2, true},    // tile 3
        {1, 0, false},   // empty
        {1, 1, false},   // block
        {5, 0, false},   // outside the board
        {0, -1, false},  // half a cell
    };
    for (const auto& c : cases) {
        GameSaveModel save = SmallGame();
        save.SetBomb(c.row, c.col, 20);
        // FitLevel returns true even when it drops the bomb, so a bad bomb cell does not cost the
        // player the game. It changes the record in place, which is why each case builds a new
        // one.
        ASSERT_TRUE(save.FitLevel(LevelOf(12, 2, 3), EGameMode::LimitedTime));
        EXPECT_EQ(save.IsHasBomb(), c.kept) << c.row << "," << c.col;
        if (!c.kept) {
            // The cell and the time are reset together, so no stale countdown is left behind
            // without a bomb.
            EXPECT_EQ(save.BombRow, -1);
            EXPECT_EQ(save.BombCol, -1);
            EXPECT_EQ(save.BombRemainingTime, 0);
        }
    }
    GameSaveModel save = SmallGame();
    save.SetBomb(0, 0, 9);
    save.ClearBomb();
    EXPECT_FALSE(save.IsHasBomb());
}
