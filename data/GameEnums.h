// The game's shared vocabulary: modes, items, themes and tile-moving rules.
// These values are stored in the preference store, in saved games and in
// analytics names as plain integers, so they never change.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

enum class EGameMode : std::int32_t {
    Challenge = 0,
    Endless = 1,
    LimitedTime = 2,
    TimeBomb = 3,
};

// Star is the currency; the other five are items held in counts (-1 = locked).
enum class EGameItemType : std::int32_t {
    Star = 0,
    Shuffle = 1,
    Search = 2,
    ExtraTime = 3,
    DestroyBomb = 4,
    Rocket = 5,
};

enum class EThemeType : std::int32_t {
    None = 0,
    Background = 1,
    Piece = 2,
    Line = 3,
};

// Numbered by family in tens; the unit digit tells a family's variants apart.
enum class ELevelRule : std::int32_t {
    None = 0,
    Left = 11,
    Right = 12,
    Up = 21,
    Down = 22,
    HorizontalDivide = 31,
    VerticalDivide = 32,
    HorizontalMerge = 41,
    VerticalMerge = 42,
    TopLeftBotRight = 51,
    TopRightBotLeft = 52,
    LeftUpRightDown = 61,
    LeftDownRightUp = 62,
    TopDivideBotMerge = 71,
    TopMergeBotDivide = 72,
    FirstRowToLastRow = 81,
    LastRowToFirstRow = 82,
    FirstColumnToLastColumn = 91,
    LastColumnToFirstColumn = 92,
    LeftRight = 101,
    RightLeft = 102,
    UpDown = 111,
    DownUp = 112,
    ColumnReverse = 121,
    RowReverse = 122,
    AlternatingLeftRight = 131,
    AlternatingUpDown = 132,
    AlternatingLeftDownRightUp = 133,
    LeftColumnReverse = 141,
    RightColumnReverse = 142,
    TopRowReverse = 151,
    BotRowReverse = 152,
};

// Every rule with the member name the level table uses for it.
inline constexpr std::array<std::pair<ELevelRule, std::string_view>, 32> LEVEL_RULE_NAMES = {{
    {ELevelRule::None, "None"},
    {ELevelRule::Left, "Left"},
    {ELevelRule::Right, "Right"},
    {ELevelRule::Up, "Up"},
    {ELevelRule::Down, "Down"},
    {ELevelRule::HorizontalDivide, "HorizontalDivide"},
    {ELevelRule::VerticalDivide, "VerticalDivide"},
    {ELevelRule::HorizontalMerge, "HorizontalMerge"},
    {ELevelRule::VerticalMerge, "VerticalMerge"},
    {ELevelRule::TopLeftBotRight, "TopLeftBotRight"},
    {ELevelRule::TopRightBotLeft, "TopRightBotLeft"},
    {ELevelRule::LeftUpRightDown, "LeftUpRightDown"},
    {ELevelRule::LeftDownRightUp, "LeftDownRightUp"},
    {ELevelRule::TopDivideBotMerge, "TopDivideBotMerge"},
    {ELevelRule::TopMergeBotDivide, "TopMergeBotDivide"},
    {ELevelRule::FirstRowToLastRow, "FirstRowToLastRow"},
    {ELevelRule::LastRowToFirstRow, "LastRowToFirstRow"},
    {ELevelRule::FirstColumnToLastColumn, "FirstColumnToLastColumn"},
    {ELevelRule::LastColumnToFirstColumn, "LastColumnToFirstColumn"},
    {ELevelRule::LeftRight, "LeftRight"},
    {ELevelRule::RightLeft, "RightLeft"},
    {ELevelRule::UpDown, "UpDown"},
    {ELevelRule::DownUp, "DownUp"},
    {ELevelRule::ColumnReverse, "ColumnReverse"},
    {ELevelRule::RowReverse, "RowReverse"},
    {ELevelRule::AlternatingLeftRight, "AlternatingLeftRight"},
    {ELevelRule::AlternatingUpDown, "AlternatingUpDown"},
    {ELevelRule::AlternatingLeftDownRightUp, "AlternatingLeftDownRightUp"},
    {ELevelRule::LeftColumnReverse, "LeftColumnReverse"},
    {ELevelRule::RightColumnReverse, "RightColumnReverse"},
    {ELevelRule::TopRowReverse, "TopRowReverse"},
    {ELevelRule::BotRowReverse, "BotRowReverse"},
}};

// The member name of a rule ("AlternatingUpDown"); the empty text for a value
// that is no rule.
constexpr std::string_view LevelRuleToName(ELevelRule rule) {
    for (const auto& [value, name] : LEVEL_RULE_NAMES) {
        if (value == rule) return name;
    }
    return {};
}

// The rule of a member name (exact spelling); none for any other text.
constexpr std::optional<ELevelRule> LevelRuleFromName(std::string_view name) {
    for (const auto& [value, ruleName] : LEVEL_RULE_NAMES) {
        if (ruleName == name) return value;
    }
    return std::nullopt;
}

// The rule of a stored integer; none when the value names no rule.
constexpr std::optional<ELevelRule> LevelRuleFromValue(std::int32_t value) {
    for (const auto& entry : LEVEL_RULE_NAMES) {
        if (static_cast<std::int32_t>(entry.first) == value) return entry.first;
    }
    return std::nullopt;
}

// The mode of a stored integer; none outside 0 to 3.
constexpr std::optional<EGameMode> GameModeFromValue(std::int32_t value) {
    if (value < 0 || value > 3) return std::nullopt;
    return static_cast<EGameMode>(value);
}
