/*
 * Writes a saved game as one compact JSON text, reads it back, and decides whether the result can
 * be played on a given level. Reading checks only that each field parses and that the grids are
 * rectangular; it knows nothing of the level. A restored game therefore has to pass FitLevel
 * before its grids are indexed by the level's rows and columns. FitLevel relies on CheckFitsLevel
 * for the reasons to drop a game, and repairs a misplaced bomb itself.
 */
#include "data/GameSaveModel.h"

#include <nlohmann/json.hpp>

#include "foundation/MyLogger.h"
#include "foundation/MyUtilitiesConvert.h"
#include "platform/Json.h"

namespace {

constexpr std::string_view CLASS_NAME = "GameSaveModel";

// Compares each row with the first one. An empty grid counts as not ragged, and front() is then
// never reached because the loop body does not run.
bool IsRagged(const auto& grid) {
    for (const auto& row : grid) {
        if (row.size() != grid.front().size()) return true;
    }
    return false;
}

// Also catches what IsRagged lets through, such as an empty grid for a level that has rows.
bool HasSize(const auto& grid, int numRow, int numCol) {
    if (grid.size() != static_cast<std::size_t>(numRow)) return false;
    for (const auto& row : grid) {
        if (row.size() != static_cast<std::size_t>(numCol)) return false;
    }
    return true;
}

// -1 block, 0 empty, or picture 1 to 99 with lock level 0 to 2.
bool IsCellId(int id) {
    if (id == -1 || id == 0) return true;
    // The hundreds are the lock level and the last two digits the picture: 205 is picture 5 with
    // lock level 2, and 299 is the highest id.
    if (id < 0 || id > 299) return false;
    // 100 and 200 would be a lock on picture 0, so they are refused.
    return id % 100 != 0;
}

}  // namespace

// Numbers are stored as JSON strings. The keys and the two grid separators must match those in
// Deserialize, or existing saves stop loading.
std::string GameSaveModel::Serialize(const GameSaveModel& gameModel) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["st"] = std::to_string(gameModel.SaveTimestamp);
    object["m"] = std::to_string(static_cast<std::int32_t>(gameModel.Mode));
    object["r"] = std::to_string(static_cast<std::int32_t>(gameModel.Rule));
    object["l"] = std::to_string(gameModel.Level);
    object["p"] = MyUtilities::ConvertIntTwoDirectionalArrayToString(gameModel.PieceIdsExcludeBlock, '|', ' ');
    if (gameModel.Blocks) {
        object["b"] = MyUtilities::ConvertBoolTwoDirectionalArrayToString(*gameModel.Blocks, '|', ' ');
    } else {
        object["b"] = nullptr;
    }
    object["s"] = std::to_string(gameModel.Star);
    object["rt"] = MyUtilities::FloatToString(gameModel.RemainingTime);
    object["rtp"] = std::to_string(gameModel.RemainingTimePlus);
    object["bc"] = std::to_string(gameModel.BombCol);
    object["br"] = std::to_string(gameModel.BombRow);
    object["brt"] = std::to_string(gameModel.BombRemainingTime);
    // Left out when unset, unlike "b", which is written as null; Deserialize takes either form as
    // unset.
    if (gameModel.PictureVariants) object["pv"] = std::to_string(*gameModel.PictureVariants);
    return object.dump();
}

// Fills a local model field by field and returns at the first required field that fails, so a
// caller gets a complete model or none.
std::optional<GameSaveModel> GameSaveModel::Deserialize(std::string_view json) {
    auto fail = [](const std::string& why) -> std::optional<GameSaveModel> {
        MyLogger::Error(CLASS_NAME, "Deserialize", "the saved game is not readable: " + why);
        return std::nullopt;
    };

    std::string why;
    // The size and depth limits go to the parser itself, so they apply before any field is looked
    // at.
    const auto parsed =
        platform::json::TryParse(json, platform::json::Limits{MAX_TEXT_BYTES, MAX_TEXT_DEPTH}, &why);
    if (!parsed) return fail("the text " + why);
    const nlohmann::json& object = *parsed;
    if (!object.is_object()) return fail("not a JSON object");

    auto text = [&](const char* key) -> std::optional<std::string> {
        const auto it = object.find(key);
        // Accepts a bare JSON number as well as the quoted form Serialize writes; null, booleans,
        // arrays and objects count as missing.
        if (it == object.end() || !(it->is_string() || it->is_number())) return std::nullopt;
        return MyUtilities::JsonValueToString(*it);
    };
    // The bounds are part of the parse, which is what lets callers narrow the result. Without them
    // 4294967297 cast to 32 bits would become 1 and pass as a real mode.
    auto integer = [&](const char* key, std::int64_t min, std::int64_t max) -> std::optional<std::int64_t> {
        const auto value = text(key);
        if (!value) return std::nullopt;
        return MyUtilities::ParseInt64(*value, min, max);
    };
    constexpr std::int64_t INT_MIN32 = -2147483648LL;
    constexpr std::int64_t INT_MAX32 = 2147483647LL;

    GameSaveModel model;
    const auto timestamp = integer("st", INT64_MIN, INT64_MAX);
    if (!timestamp) return fail("\"st\"");
    model.SaveTimestamp = *timestamp;

    const auto mode = integer("m", INT_MIN32, INT_MAX32);
    const auto modeValue = mode ? GameModeFromValue(static_cast<std::int32_t>(*mode)) : std::nullopt;
    if (!modeValue) return fail("\"m\"");
    model.Mode = *modeValue;

    const auto rule = integer("r", INT_MIN32, INT_MAX32);
    // The stored integer must also be a listed rule: 11 gives Left, while 13 gives none and fails
    // the load.
    const auto ruleValue = rule ? LevelRuleFromValue(static_cast<std::int32_t>(*rule)) : std::nullopt;
    if (!ruleValue) return fail("\"r\"");
    model.Rule = *ruleValue;

    const auto level = integer("l", INT_MIN32, INT_MAX32);
    if (!level) return fail("\"l\"");
    model.Level = static_cast<std::int32_t>(*level);

    const auto pieces = text("p");
    if (!pieces) return fail("\"p\"");
    auto grid = MyUtilities::ConvertStringToIntTwoDirectionalArray(*pieces, '|', ' ');
    if (!grid || IsRagged(*grid)) return fail("\"p\" is not a grid");
    model.PieceIdsExcludeBlock = std::move(*grid);

    const auto blocksIt = object.find("b");
    // A missing key and an explicit null both leave Blocks unset; any other value that is not a
    // string fails the load.
    if (blocksIt != object.end() && !blocksIt->is_null()) {
        if (!blocksIt->is_string()) return fail("\"b\"");
        auto blocks = MyUtilities::ConvertStringToBoolTwoDirectionalArray(blocksIt->get<std::string>(), '|', ' ');
        if (!blocks || IsRagged(*blocks)) return fail("\"b\" is not a grid");
        model.Blocks = std::move(*blocks);
    }

    const auto star = integer("s", INT_MIN32, INT_MAX32);
    if (!star) return fail("\"s\"");
    model.Star = static_cast<std::int32_t>(*star);

    const auto remainingText = text("rt");
    const auto remaining = remainingText ? MyUtilities::ParseFloat(*remainingText) : std::nullopt;
    if (!remaining) return fail("\"rt\"");
    model.RemainingTime = *remaining;

    const auto plus = integer("rtp", INT_MIN32, INT_MAX32);
    const auto bombCol = integer("bc", INT_MIN32, INT_MAX32);
    const auto bombRow = integer("br", INT_MIN32, INT_MAX32);
    const auto bombTime = integer("brt", INT_MIN32, INT_MAX32);
    if (!plus) return fail("\"rtp\"");
    if (!bombCol) return fail("\"bc\"");
    if (!bombRow) return fail("\"br\"");
    if (!bombTime) return fail("\"brt\"");
    model.RemainingTimePlus = static_cast<std::int32_t>(*plus);
    model.BombCol = static_cast<std::int32_t>(*bombCol);
    model.BombRow = static_cast<std::int32_t>(*bombRow);
    model.BombRemainingTime = static_cast<std::int32_t>(*bombTime);

    // Only the pictures depend on it: an unreadable value loses them, not the game.
    if (object.contains("pv")) {
        // The upper bound is the largest 32-bit unsigned value, so the cast below loses nothing.
        const auto variants = integer("pv", 0, 0xFFFFFFFFLL);
        if (variants)
            model.PictureVariants = static_cast<std::uint32_t>(*variants);
        else
            MyLogger::Error(CLASS_NAME, "Deserialize", "the picture variants \"pv\" do not read; new ones are drawn");
    }
    return model;
}

// Returns the reason for refusing as text, empty when the game fits. The model is not changed.
std::string GameSaveModel::CheckFitsLevel(const LevelModel& level, EGameMode mode) const {
    if (Mode != mode) return "it was saved in another mode";
    if (Level != level.Level) {
        return "it belongs to level " + std::to_string(Level) + ", not " + std::to_string(level.Level);
    }
    if (!HasSize(PieceIdsExcludeBlock, level.NumRow, level.NumCol)) {
        return "its board is not " + std::to_string(level.NumRow) + " x " + std::to_string(level.NumCol);
    }
    if (Blocks && !HasSize(*Blocks, level.NumRow, level.NumCol)) return "its block grid has another size";
    bool hasTile = false;
    for (const auto& row : PieceIdsExcludeBlock) {
        for (int id : row) {
            if (!IsCellId(id)) return "it holds the cell id " + std::to_string(id);
            if (id > 0) hasTile = true;
        }
    }
    // A board of only blocks and empty cells, ids -1 and 0, is refused.
    if (!hasTile) return "its board holds no tile";
    return {};
}

// Returns false for a game to be dropped. On true the model may have changed, since a bomb that
// does not fit is cleared.
bool GameSaveModel::FitLevel(const LevelModel& level, EGameMode mode) {
    const std::string why = CheckFitsLevel(level, mode);
    if (!why.empty()) {
        MyLogger::Error(CLASS_NAME, "FitLevel", "the saved game is dropped: " + why);
        return false;
    }
    // Both at -1 means no bomb. A half-set pair such as row -1, column 3 enters here and fails the
    // range test.
    if (BombRow != -1 || BombCol != -1) {
        const bool inside = BombRow >= 0 && BombRow < level.NumRow && BombCol >= 0 && BombCol < level.NumCol;
        // The range test must come first: it short-circuits the lookup, where a negative index
        // would turn into a huge unsigned one. A bomb on a block or an empty cell is cleared too,
        // and the game is still kept.
        if (!inside || PieceIdsExcludeBlock[static_cast<std::size_t>(BombRow)][static_cast<std::size_t>(BombCol)] <= 0) {
            ClearBomb();
        }
    }
    return true;
}
