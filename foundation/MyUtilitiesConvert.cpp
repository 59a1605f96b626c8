/*
 * Turns bools, numbers, JSON values, vectors and grids into separator-joined text and reads such
 * text back. Readers cut the text with Split and give each piece to an element parser, which
 * checks both syntax and range before the value is cast to its final type. JSON items are first
 * turned into text, so the same parsers decide for them too. A failed parse travels up as nullopt
 * and is logged at the level that finds the bad piece; the layers above pass it on in silence. No
 * state is kept between calls, but the pieces are views into the caller's text.
 */
#include "foundation/MyUtilitiesConvert.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/Log.h"

namespace MyUtilities {

namespace {

// Compares with fixed ASCII characters, so the answer does not depend on the locale and a negative
// char needs no cast, as it would for std::isspace.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Moves the ends of the view and copies nothing, so the result points into the same text as the
// argument. Text made of blanks alone ends up empty; the empty() tests must come first because
// front() and back() are undefined on an empty view.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds A to Z only. Bytes outside ASCII must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

void LogBadPiece(const char* operation, std::string_view piece) {
    platform::Log::Error(std::string("[MyUtilities] ") + operation + "(): cannot read \"" + std::string(piece) +
                         "\"");
}

// Stops at the first piece that parse refuses, so "1,x,3" read as ints gives nullopt and not a
// list holding 1. Empty text gives a filled optional with an empty vector, since Split then
// returns no pieces; callers can tell that apart from a failure.
template <class T, class Parser>
std::optional<std::vector<T>> ReadArray(std::string_view content, char splitChar, const char* operation,
                                        Parser parse) {
    std::vector<T> out;
    for (std::string_view piece : Split(content, splitChar)) {
        auto v = parse(piece);
        if (!v) {
            LogBadPiece(operation, piece);
            return std::nullopt;
        }
        // parse may return a wider type than T, such as int64 for an int8 element. It has already
        // checked the range of T, so this cast keeps the value.
        out.push_back(static_cast<T>(*v));
    }
    return out;
}

// Reads at 64 bits and checks against the limits of T, so "200" for int8 is refused and does not
// wrap to -56.
template <class T>
std::optional<std::int64_t> ParseSigned(std::string_view s) {
    return ParseInt64(s, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}

// The lower bound needs no argument here because ParseUInt64 accepts nothing below zero. For
// uint8, "255" passes and "256" fails.
template <class T>
std::optional<std::uint64_t> ParseUnsigned(std::string_view s) {
    return ParseUInt64(s, std::numeric_limits<T>::max());
}

// The text without its blanks and one leading '+'; nullopt for a sign after
// the '+' ("+-5" is no number).
std::optional<std::string_view> Unsigned(std::string_view text) {
    std::string_view s = Trim(text);
    // std::from_chars takes a leading '-' but no '+', so the plus is removed here. Without the
    // second test "+-5" would shrink to "-5" and be read as a number. A lone "+" leaves an empty
    // view, which the callers have to refuse themselves.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return std::nullopt;
    }
    return s;
}

// Shared by the strict parsers and by the element readers; isAllowNonFinite is the one difference
// between them. std::from_chars ignores the locale, so '.' is the decimal mark on every system.
template <class T>
std::optional<T> ParseReal(std::string_view text, bool isAllowNonFinite) {
    std::optional<std::string_view> trimmed = Unsigned(text);
    if (!trimmed || trimmed->empty()) return std::nullopt;
    std::string_view s = *trimmed;
    T value{};
    auto res = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // Both tests are needed: ec reports text without a number or a value out of range, such as
    // "1e999", while the pointer shows whether the whole piece was used. "1.5x" parses as 1.5 but
    // stops at the x and is refused.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    // std::from_chars also accepts words such as "nan" and "infinity" in any letter case, so a
    // finite-only caller needs this check after a successful parse.
    if (!isAllowNonFinite && !std::isfinite(value)) return std::nullopt;
    return value;
}

// The element readers of the text conversions read back every text the
// writers make, "NaN", "Infinity" and "-Infinity" included.
std::optional<float> ReadFloat(std::string_view text) { return ParseReal<float>(text, true); }
std::optional<double> ReadDouble(std::string_view text) { return ParseReal<double>(text, true); }

// T stays float for floats, because the shortest text depends on the type: 0.1f gives "0.1", while
// the same value widened to double would give "0.10000000149011612". NaN and the infinities are
// handled first, since std::to_chars spells them differently.
template <class T>
std::string RealToString(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Without a format argument std::to_chars picks the shorter of fixed and exponent notation, so
    // 100000.0 becomes "1e+05". The longest double text takes 24 characters, well within the
    // buffer.
    auto res = std::to_chars(buf, buf + sizeof(buf), value);
    return std::string(buf, res.ptr);
}

// A template because json and ordered_json are different types that share this interface.
template <class Json>
std::string JsonText(const Json& value) {
    // Taken directly because dump() would add quotes and escapes around the string.
    if (value.is_string()) return value.template get<std::string>();
    if (value.is_boolean()) return BoolToString(value.template get<bool>());
    // Must stand before the integer test: is_number_integer() is also true for unsigned values,
    // and one above the int64 maximum would come out wrong if fetched as int64.
    if (value.is_number_unsigned()) return std::to_string(value.template get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.template get<std::int64_t>());
    if (value.is_number_float()) return DoubleToString(value.template get<double>());
    if (value.is_null()) return std::string();
    // Arrays and objects arrive here and become JSON text.
    return value.dump();
}

// Each item passes through its text form, so the number 5 and the string "5" both read as int 5. A
// null becomes empty text, which the number and bool parsers refuse. When start equals the list's
// size the loop does not run and the result is an empty vector.
template <class T, class Parser>
std::optional<std::vector<T>> ReadList(const nlohmann::json& list, std::size_t start, const char* operation,
                                       Parser parse) {
    if (!list.is_array()) {
        platform::Log::Error(std::string("[MyUtilities] ") + operation + "(): not a list");
        return std::nullopt;
    }
    std::vector<T> out;
    for (std::size_t i = start; i < list.size(); ++i) {
        std::string text = JsonValueToString(list[i]);
        auto v = parse(text);
        if (!v) {
            LogBadPiece(operation, text);
            return std::nullopt;
        }
        out.push_back(static_cast<T>(*v));
    }
    return out;
}

// Rows may differ in length: {{1,2},{3}} with '|' and ',' gives "1,2|3". An empty row adds no text
// of its own, so a grid of one empty row and a grid without rows both give the empty text.
template <class Row, class Writer>
std::string WriteGrid(const std::vector<Row>& content, char mergeChar1, char mergeChar2, Writer write) {
    std::string out;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (i > 0) out.push_back(mergeChar1);
        out += write(content[i], mergeChar2);
    }
    return out;
}

// Mirrors WriteGrid: splitChar1 cuts the rows and read cuts the cells. "1,2||3" gives the rows
// {1,2}, {} and {3}. Equal row lengths are not enforced, so callers that need a rectangle must
// check for it.
template <class T, class RowReader>
std::optional<std::vector<std::vector<T>>> ReadGrid(std::string_view content, char splitChar1, char splitChar2,
                                                    RowReader read) {
    std::vector<std::vector<T>> out;
    for (std::string_view row : Split(content, splitChar1)) {
        auto cells = read(row, splitChar2);
        // The row reader has already logged the bad cell, so nothing is logged here.
        if (!cells) return std::nullopt;
        out.push_back(std::move(*cells));
    }
    return out;
}

}  // namespace

// ---- element texts ---------------------------------------------------------

std::string BoolToString(bool value) { return value ? "True" : "False"; }
std::string FloatToString(float value) { return RealToString(value); }
std::string DoubleToString(double value) { return RealToString(value); }
std::string JsonValueToString(const nlohmann::json& value) { return JsonText(value); }
// With its own overload, an ordered_json object keeps its key order in the dumped text.
std::string JsonValueToString(const nlohmann::ordered_json& value) { return JsonText(value); }

// Only the two words count. "1", "0" and the empty text give nullopt.
std::optional<bool> ParseBool(std::string_view text) {
    std::string_view s = Trim(text);
    if (EqualsIgnoreCase(s, "true")) return true;
    if (EqualsIgnoreCase(s, "false")) return false;
    return std::nullopt;
}

// Both bounds are inclusive. The text must be decimal: "0x10" stops at the x and fails.
std::optional<std::int64_t> ParseInt64(std::string_view text, std::int64_t min, std::int64_t max) {
    std::optional<std::string_view> trimmed = Unsigned(text);
    if (!trimmed || trimmed->empty()) return std::nullopt;
    std::string_view s = *trimmed;
    std::int64_t value = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    // ec covers missing digits and values beyond 64 bits; the pointer test catches trailing
    // characters, as in "12a". The caller's narrower bounds are applied only after that.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> ParseUInt64(std::string_view text, std::uint64_t max) {
    std::optional<std::string_view> trimmed = Unsigned(text);
    if (!trimmed) return std::nullopt;
    std::string_view s = *trimmed;
    // Any minus sign ends up in this branch. "-0" and "-00" return zero, which fits under every
    // max, while "-" and "-5" are refused.
    if (s.empty() || s.front() == '-') {
        // "-0" is still zero for an unsigned reader.
        if (s.size() >= 2 && s.front() == '-' && s.find_first_not_of('0', 1) == std::string_view::npos) return 0u;
        return std::nullopt;
    }
    std::uint64_t value = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    if (value > max) return std::nullopt;
    return value;
}

// ParseSigned has limited the value to the range of int, so the cast below loses nothing.
std::optional<int> ParseInt(std::string_view text) {
    auto v = ParseSigned<int>(text);
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<float> ParseFloat(std::string_view text) { return ParseReal<float>(text, false); }
std::optional<double> ParseDouble(std::string_view text) { return ParseReal<double>(text, false); }

// The pieces are views into content, so they are valid only as long as the caller's text is. A
// non-empty text with n separators gives n + 1 pieces: "a,,b," becomes "a", "", "b" and "".
std::vector<std::string_view> Split(std::string_view content, char splitChar) {
    std::vector<std::string_view> pieces;
    // Without this exit the loop would return one empty piece, and an empty array would then fail
    // to read back as numbers or bools.
    if (content.empty()) return pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t hit = content.find(splitChar, start);
        if (hit == std::string_view::npos) {
            pieces.push_back(content.substr(start));
            break;
        }
        pieces.push_back(content.substr(start, hit - start));
        // After a trailing separator start equals the text's size. find() then reports no hit and
        // substr() returns an empty view, which becomes the last piece.
        start = hit + 1;
    }
    return pieces;
}

// ---- writers ---------------------------------------------------------------

std::string ConvertBoolArrayToString(const std::vector<bool>& content, char mergeChar) {
    std::string out;
    for (std::size_t i = 0; i < content.size(); ++i) {
        // The separator goes before each element except the first. A trailing one would be read
        // back as an extra empty piece.
        if (i > 0) out.push_back(mergeChar);
        out += content[i] ? "True" : "False";
    }
    return out;
}

std::string ConvertIntArrayToString(std::span<const int> content, char mergeChar) {
    std::string out;
    // A 32-bit int needs at most 11 characters, as in "-2147483648", so the conversion cannot run
    // out of room.
    char buf[16];
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (i > 0) out.push_back(mergeChar);
        auto res = std::to_chars(buf, buf + sizeof(buf), content[i]);
        out.append(buf, res.ptr);
    }
    return out;
}

// mergeChar is not checked against the number texts. A character that occurs in them, such as '.',
// '-' or 'e', would cut the numbers apart when the text is read back.
std::string ConvertFloatArrayToString(std::span<const float> content, char mergeChar) {
    std::string out;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (i > 0) out.push_back(mergeChar);
        out += FloatToString(content[i]);
    }
    return out;
}

std::string ConvertBoolTwoDirectionalArrayToString(const std::vector<std::vector<bool>>& content, char mergeChar1,
                                                   char mergeChar2) {
    return WriteGrid(content, mergeChar1, mergeChar2,
                     [](const std::vector<bool>& row, char c) { return ConvertBoolArrayToString(row, c); });
}

std::string ConvertIntTwoDirectionalArrayToString(const std::vector<std::vector<int>>& content, char mergeChar1,
                                                  char mergeChar2) {
    return WriteGrid(content, mergeChar1, mergeChar2,
                     [](const std::vector<int>& row, char c) { return ConvertIntArrayToString(row, c); });
}

// Cells are written as "True" and "False", not as digits, so the text reads back through
// ConvertStringToBoolTwoDirectionalArray and not through the int grid reader.
std::string ConvertIntTwoDirectionalArrayToString(const std::vector<std::vector<bool>>& content, char mergeChar1,
                                                  char mergeChar2) {
    return ConvertBoolTwoDirectionalArrayToString(content, mergeChar1, mergeChar2);
}

std::string ConvertFloatTwoDirectionalArrayToString(const std::vector<std::vector<float>>& content, char mergeChar1,
                                                    char mergeChar2) {
    return WriteGrid(content, mergeChar1, mergeChar2,
                     [](const std::vector<float>& row, char c) { return ConvertFloatArrayToString(row, c); });
}

// A value that is not an array is written as its own text, without a log entry. [1,"a",true] with
// ',' gives "1,a,True". Strings are not escaped, so one that contains mergeChar looks like several
// elements afterwards.
std::string ConvertListObjectToString(const nlohmann::json& list, char mergeChar) {
    std::string out;
    if (!list.is_array()) return JsonValueToString(list);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out.push_back(mergeChar);
        out += JsonValueToString(list[i]);
    }
    return out;
}

std::string ConvertVector2ToString(platform::Vector3 v, char mergeChar) {
    return FloatToString(v.x) + mergeChar + FloatToString(v.y);
}

std::string ConvertVector3ToString(platform::Vector3 v, char mergeChar) {
    // Each sum starts from a std::string, so mergeChar is appended as a character and not added as
    // a number.
    return FloatToString(v.x) + mergeChar + FloatToString(v.y) + mergeChar + FloatToString(v.z);
}

// ---- readers ---------------------------------------------------------------

std::optional<std::vector<bool>> ConvertStringToBoolArray(std::string_view content, char splitChar) {
    return ReadArray<bool>(content, splitChar, "ConvertStringToBoolArray", ParseBool);
}
std::optional<std::vector<std::uint8_t>> ConvertStringToByteArray(std::string_view content, char splitChar) {
    return ReadArray<std::uint8_t>(content, splitChar, "ConvertStringToByteArray", ParseUnsigned<std::uint8_t>);
}
std::optional<std::vector<std::int8_t>> ConvertStringToSByteArray(std::string_view content, char splitChar) {
    return ReadArray<std::int8_t>(content, splitChar, "ConvertStringToSByteArray", ParseSigned<std::int8_t>);
}
std::optional<std::vector<std::int16_t>> ConvertStringToShortArray(std::string_view content, char splitChar) {
    return ReadArray<std::int16_t>(content, splitChar, "ConvertStringToShortArray", ParseSigned<std::int16_t>);
}
std::optional<std::vector<std::uint16_t>> ConvertStringToUShortArray(std::string_view content, char splitChar) {
    return ReadArray<std::uint16_t>(content, splitChar, "ConvertStringToUShortArray", ParseUnsigned<std::uint16_t>);
}
std::optional<std::vector<int>> ConvertStringToIntArray(std::string_view content, char splitChar) {
    return ReadArray<int>(content, splitChar, "ConvertStringToIntArray", ParseSigned<int>);
}
std::optional<std::vector<std::uint32_t>> ConvertStringToUIntArray(std::string_view content, char splitChar) {
    return ReadArray<std::uint32_t>(content, splitChar, "ConvertStringToUIntArray", ParseUnsigned<std::uint32_t>);
}
std::optional<std::vector<float>> ConvertStringToFloatArray(std::string_view content, char splitChar) {
    // Uses ReadFloat and not ParseFloat, so an array written with "NaN" or "Infinity" in it can be
    // read again.
    return ReadArray<float>(content, splitChar, "ConvertStringToFloatArray", ReadFloat);
}
std::optional<std::vector<double>> ConvertStringToDoubleArray(std::string_view content, char splitChar) {
    return ReadArray<double>(content, splitChar, "ConvertStringToDoubleArray", ReadDouble);
}

std::optional<std::vector<std::vector<bool>>> ConvertStringToBoolTwoDirectionalArray(std::string_view content,
                                                                                     char splitChar1,
                                                                                     char splitChar2) {
    // A bad cell is logged under the name of the one-dimensional reader, since that is where it is
    // found. The int and float grids behave the same way.
    return ReadGrid<bool>(content, splitChar1, splitChar2, ConvertStringToBoolArray);
}
std::optional<std::vector<std::vector<int>>> ConvertStringToIntTwoDirectionalArray(std::string_view content,
                                                                                   char splitChar1, char splitChar2) {
    return ReadGrid<int>(content, splitChar1, splitChar2, ConvertStringToIntArray);
}
std::optional<std::vector<std::vector<float>>> ConvertStringToFloatTwoDirectionalArray(std::string_view content,
                                                                                       char splitChar1,
                                                                                       char splitChar2) {
    return ReadGrid<float>(content, splitChar1, splitChar2, ConvertStringToFloatArray);
}

namespace {
// Parses the first N pieces only. Further pieces are neither read nor checked, so with N = 2 the
// text "1,2,x" gives 1 and 2.
template <std::size_t N>
std::optional<std::array<float, N>> ReadVector(std::string_view content, char splitChar, const char* operation) {
    auto pieces = Split(content, splitChar);
    // Checked before the loop because pieces[i] is indexed without a further test. Empty text has
    // no pieces and fails here.
    if (pieces.size() < N) {
        platform::Log::Error(std::string("[MyUtilities] ") + operation + "(): too few parts in \"" +
                             std::string(content) + "\"");
        return std::nullopt;
    }
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        auto v = ReadFloat(pieces[i]);
        if (!v) {
            LogBadPiece(operation, pieces[i]);
            return std::nullopt;
        }
        out[i] = *v;
    }
    return out;
}
}  // namespace

std::optional<platform::Vector2> ConvertStringToVector2(std::string_view content, char splitChar) {
    auto v = ReadVector<2>(content, splitChar, "ConvertStringToVector2");
    if (!v) return std::nullopt;
    return platform::Vector2{(*v)[0], (*v)[1]};
}

// splitChar separates the vectors and splitChar2 the parts within one: "1,2|3,4" with '|' and ','
// gives (1,2) and (3,4). Empty text gives an empty list, but a trailing '|' leaves an empty item
// with too few parts, which fails the whole call.
std::optional<std::vector<platform::Vector2>> ConvertStringToArrayVector2(std::string_view content, char splitChar,
                                                                          char splitChar2) {
    std::vector<platform::Vector2> out;
    for (std::string_view item : Split(content, splitChar)) {
        auto v = ConvertStringToVector2(item, splitChar2);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

std::optional<platform::Vector3> ConvertStringToVector3(std::string_view content, char splitChar) {
    auto v = ReadVector<3>(content, splitChar, "ConvertStringToVector3");
    if (!v) return std::nullopt;
    return platform::Vector3{(*v)[0], (*v)[1], (*v)[2]};
}

// Takes its separators in the same order as ConvertStringToArrayVector2, the one between vectors
// first.
std::optional<std::vector<platform::Vector3>> ConvertStringToVector3Array(std::string_view content, char splitChar,
                                                                          char splitChar2) {
    std::vector<platform::Vector3> out;
    for (std::string_view item : Split(content, splitChar)) {
        auto v = ConvertStringToVector3(item, splitChar2);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

// The stream holds its own copy of the text, so it may outlive content.
std::istringstream ConvertStringToStream(std::string_view content) {
    return std::istringstream(std::string(content));
}

// ---- loosely typed lists and maps -------------------------------------------

std::optional<std::vector<bool>> ConvertListObjectToBoolArray(const nlohmann::json& list) {
    return ReadList<bool>(list, 0, "ConvertListObjectToBoolArray", ParseBool);
}
std::optional<std::vector<int>> ConvertListObjectToIntArray(const nlohmann::json& list) {
    return ReadList<int>(list, 0, "ConvertListObjectToIntArray", ParseSigned<int>);
}
std::optional<std::vector<int>> ConvertListObjectToIntArray(const nlohmann::json& list, int startIndex) {
    // An index equal to the size is allowed and gives an empty result. The negative test precedes
    // the cast, so only values from zero up are converted to size_t. A value that is not an array
    // is also logged with this message.
    if (!list.is_array() || startIndex < 0 || static_cast<std::size_t>(startIndex) > list.size()) {
        platform::Log::Error("[MyUtilities] ConvertListObjectToIntArray(): start index " + std::to_string(startIndex) +
                             " outside the list");
        return std::nullopt;
    }
    return ReadList<int>(list, static_cast<std::size_t>(startIndex), "ConvertListObjectToIntArray",
                         ParseSigned<int>);
}
std::optional<std::vector<float>> ConvertListObjectToFloatArray(const nlohmann::json& list) {
    return ReadList<float>(list, 0, "ConvertListObjectToFloatArray", ReadFloat);
}
std::optional<std::vector<double>> ConvertListObjectToDoubleArray(const nlohmann::json& list) {
    return ReadList<double>(list, 0, "ConvertListObjectToDoubleArray", ReadDouble);
}
std::optional<std::vector<std::string>> ConvertListObjectToStringArray(const nlohmann::json& list) {
    // This parser accepts every text, so only a value that is not an array can fail. Numbers and
    // bools become their texts and null becomes an empty string.
    return ReadList<std::string>(list, 0, "ConvertListObjectToStringArray",
                                 [](const std::string& s) { return std::optional<std::string>(s); });
}

// A value that is not an object gives nullopt without a log entry, unlike an entry that does not
// parse.
std::optional<std::map<int, int>> ConvertDictStringObjectToDictIntInt(const nlohmann::ordered_json& dict) {
    if (!dict.is_object()) return std::nullopt;
    std::map<int, int> out;
    for (auto it = dict.begin(); it != dict.end(); ++it) {
        auto k = ParseInt(it.key());
        std::string text = JsonValueToString(it.value());
        auto v = ParseInt(text);
        if (!k || !v) {
            // Names the key if the key is the part that failed, otherwise the value.
            LogBadPiece("ConvertDictStringObjectToDictIntInt", k ? text : it.key());
            return std::nullopt;
        }
        // Different key texts can give the same int, such as "1" and "01". The later entry then
        // replaces the earlier one.
        out.insert_or_assign(*k, *v);
    }
    return out;
}

std::optional<std::map<std::string, int>> ConvertDictStringObjectToDictStringInt(
    const nlohmann::ordered_json& dict) {
    if (!dict.is_object()) return std::nullopt;
    std::map<std::string, int> out;
    for (auto it = dict.begin(); it != dict.end(); ++it) {
        std::string text = JsonValueToString(it.value());
        auto v = ParseInt(text);
        if (!v) {
            LogBadPiece("ConvertDictStringObjectToDictStringInt", text);
            return std::nullopt;
        }
        // The key is stored as it stands, without trimming, so " 1" and "1" remain two entries.
        out.insert_or_assign(it.key(), *v);
    }
    return out;
}

// keys[i] and values[i] belong together and follow the object's order. Unlike the map version,
// this keeps both entries when two key texts give the same int.
bool ConvertDictStringObjectTo2IntArrays(const nlohmann::ordered_json& dict, std::vector<int>& keys,
                                         std::vector<int>& values) {
    keys.clear();
    values.clear();
    if (!dict.is_object()) return false;
    std::vector<int> k, v;
    for (auto it = dict.begin(); it != dict.end(); ++it) {
        auto key = ParseInt(it.key());
        std::string text = JsonValueToString(it.value());
        auto value = ParseInt(text);
        if (!key || !value) {
            LogBadPiece("ConvertDictStringObjectTo2IntArrays", key ? text : it.key());
            return false;
        }
        k.push_back(*key);
        v.push_back(*value);
    }
    // The outputs are filled only once every entry has parsed. Together with the clear() calls at
    // the top, this leaves both empty whenever the result is false.
    keys = std::move(k);
    values = std::move(v);
    return true;
}

// ---- membership and counting ---------------------------------------------------

bool CheckContains(std::span<const int> array, int target) {
    return std::find(array.begin(), array.end(), target) != array.end();
}
// The count is narrowed to int, so the number of matches has to fit in one.
int Count(std::span<const int> list, int element) {
    return static_cast<int>(std::count(list.begin(), list.end(), element));
}
int CountElement(std::span<const int> array, int element) { return Count(array, element); }

}  // namespace MyUtilities
