// Text forms of arrays, grids, lists, maps and vectors, and back.
//
// One-dimensional form: the elements' texts joined by one separator. Grid
// form: each row's one-dimensional text (cell separator) joined by the row
// separator. Bools are "True"/"False"; ints are decimal; reals are written
// with the shortest text that reads back to the same value, always with '.'
// as the decimal mark whatever the system's locale.
//
// Readers cut the text at every separator (empty pieces count; the empty
// text gives zero elements). Each piece may have surrounding blanks; bools
// accept "true"/"false" in any letter case; numbers must be in range. A piece
// that does not parse fails the whole call: the reader logs an error and
// returns std::nullopt, never a partial result.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Math.h"

namespace MyUtilities {

// ---- element texts -------------------------------------------------------
std::string BoolToString(bool value);                  // "True" / "False"
std::string FloatToString(float value);                // shortest round-trip, '.' mark
std::string DoubleToString(double value);              // shortest round-trip, '.' mark
// Text of a loosely typed value: a string's own text, a number's text, a
// bool as "True"/"False", null as the empty text.
std::string JsonValueToString(const nlohmann::json& value);
std::string JsonValueToString(const nlohmann::ordered_json& value);

// Single-piece parsers (surrounding blanks allowed, one leading '+' but no
// second sign after it); std::nullopt on failure. ParseFloat and ParseDouble
// take finite numbers only, so a stored value never reads back as NaN or an
// infinity; the grid, array and list readers below read back every text the
// writers make, "NaN", "Infinity" and "-Infinity" included.
std::optional<bool> ParseBool(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text, std::int64_t min, std::int64_t max);
std::optional<std::uint64_t> ParseUInt64(std::string_view text, std::uint64_t max);
std::optional<int> ParseInt(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

// Cuts a text at every separator; the empty text gives no pieces.
std::vector<std::string_view> Split(std::string_view content, char splitChar);

// ---- writers ---------------------------------------------------------------
std::string ConvertBoolArrayToString(const std::vector<bool>& content, char mergeChar = ',');
std::string ConvertIntArrayToString(std::span<const int> content, char mergeChar = ',');
std::string ConvertFloatArrayToString(std::span<const float> content, char mergeChar);

std::string ConvertBoolTwoDirectionalArrayToString(const std::vector<std::vector<bool>>& content,
                                                   char mergeChar1 = '|', char mergeChar2 = ',');
std::string ConvertIntTwoDirectionalArrayToString(const std::vector<std::vector<int>>& content,
                                                  char mergeChar1 = '|', char mergeChar2 = ',');
std::string ConvertIntTwoDirectionalArrayToString(const std::vector<std::vector<bool>>& content,
                                                  char mergeChar1 = '|', char mergeChar2 = ',');
std::string ConvertFloatTwoDirectionalArrayToString(const std::vector<std::vector<float>>& content,
                                                    char mergeChar1 = '|', char mergeChar2 = ',');

std::string ConvertListObjectToString(const nlohmann::json& list, char mergeChar = ',');

// x, separator, y (z ignored) / x, separator, y, separator, z
std::string ConvertVector2ToString(platform::Vector3 vector2, char mergeChar);
std::string ConvertVector3ToString(platform::Vector3 vector3, char mergeChar);

// ---- readers ---------------------------------------------------------------
std::optional<std::vector<bool>> ConvertStringToBoolArray(std::string_view content, char splitChar = ',');
std::optional<std::vector<std::uint8_t>> ConvertStringToByteArray(std::string_view content, char splitChar);
std::optional<std::vector<std::int8_t>> ConvertStringToSByteArray(std::string_view content, char splitChar);
std::optional<std::vector<std::int16_t>> ConvertStringToShortArray(std::string_view content, char splitChar);
std::optional<std::vector<std::uint16_t>> ConvertStringToUShortArray(std::string_view content, char splitChar);
std::optional<std::vector<int>> ConvertStringToIntArray(std::string_view content, char splitChar = ',');
std::optional<std::vector<std::uint32_t>> ConvertStringToUIntArray(std::string_view content, char splitChar);
std::optional<std::vector<float>> ConvertStringToFloatArray(std::string_view content, char splitChar = ',');
std::optional<std::vector<double>> ConvertStringToDoubleArray(std::string_view content, char splitChar);

std::optional<std::vector<std::vector<bool>>> ConvertStringToBoolTwoDirectionalArray(
    std::string_view content, char splitChar1 = '|', char splitChar2 = ',');
std::optional<std::vector<std::vector<int>>> ConvertStringToIntTwoDirectionalArray(
    std::string_view content, char splitChar1 = '|', char splitChar2 = ',');
std::optional<std::vector<std::vector<float>>> ConvertStringToFloatTwoDirectionalArray(
    std::string_view content, char splitChar1 = '|', char splitChar2 = ',');

// Need at least two (three) pieces per vector; fewer fails like a bad piece.
std::optional<platform::Vector2> ConvertStringToVector2(std::string_view content, char splitChar);
std::optional<std::vector<platform::Vector2>> ConvertStringToArrayVector2(std::string_view content, char splitChar,
                                                                          char splitChar2);
std::optional<platform::Vector3> ConvertStringToVector3(std::string_view content, char splitChar);
std::optional<std::vector<platform::Vector3>> ConvertStringToVector3Array(std::string_view content, char splitChar,
                                                                          char splitChar2);

// A readable stream over the text's UTF-8 bytes, positioned at its start.
std::istringstream ConvertStringToStream(std::string_view content);

// ---- loosely typed lists and maps (as the JSON reader gives them) ---------
// A list that is not a JSON array fails (std::nullopt).
std::optional<std::vector<bool>> ConvertListObjectToBoolArray(const nlohmann::json& list);
std::optional<std::vector<int>> ConvertListObjectToIntArray(const nlohmann::json& list);
// Items from startIndex to the end; a startIndex outside 0..count fails.
std::optional<std::vector<int>> ConvertListObjectToIntArray(const nlohmann::json& list, int startIndex);
std::optional<std::vector<float>> ConvertListObjectToFloatArray(const nlohmann::json& list);
std::optional<std::vector<double>> ConvertListObjectToDoubleArray(const nlohmann::json& list);
std::optional<std::vector<std::string>> ConvertListObjectToStringArray(const nlohmann::json& list);

// Maps are JSON objects; pairs are visited in the object's own order (use
// nlohmann::ordered_json to keep insertion order) and stored with replacement.
std::optional<std::map<int, int>> ConvertDictStringObjectToDictIntInt(const nlohmann::ordered_json& dict);
std::optional<std::map<std::string, int>> ConvertDictStringObjectToDictStringInt(const nlohmann::ordered_json& dict);
// A JSON null sets both outputs empty and returns false, as does a value that
// does not parse (logged).
bool ConvertDictStringObjectTo2IntArrays(const nlohmann::ordered_json& dict, std::vector<int>& keys,
                                         std::vector<int>& values);

// ---- membership and counting ----------------------------------------------
bool CheckContains(std::span<const int> array, int target);
int Count(std::span<const int> list, int element);
int CountElement(std::span<const int> array, int element);

}  // namespace MyUtilities
