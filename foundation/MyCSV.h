// Reader of the comma-separated configuration tables (level tables,
// localization text table, forbidden words).
//
// Lines end at "\n", "\r" or "\r\n"; a byte-order mark at the very start is
// dropped. Each line is split on its own: a quote opens a quoted section
// anywhere in a cell, a doubled quote inside a section gives one quote, and a
// section closes only at a quote that ends the line or stands before the
// separator. The escape text (backslash + "n" by default) becomes a line break
// inside a cell. Malformed quoting never fails; it always yields cells.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

class MyCSV {
public:
    MyCSV() = delete;

    static constexpr char DEFAULT_COMMA = ',';
    static constexpr char DEFAULT_QUOTATION_MARKS = '"';
    static constexpr std::string_view DEFAULT_CARRIAGE_RETURN_IN_CELL = "\\n";

    // For each row, key = its first cell, value = its other cells (a later row
    // with the same first cell replaces an earlier one).
    static std::map<std::string, std::vector<std::string>> DeserializeByRowAndRowName(
        std::string_view input, bool isIgnoreFirstRow = false, char charComma = DEFAULT_COMMA,
        char charQuotationMarks = DEFAULT_QUOTATION_MARKS,
        std::string_view charCarriageReturnInCell = DEFAULT_CARRIAGE_RETURN_IN_CELL);

    // One vector of cells per row, rows in text order.
    static std::vector<std::vector<std::string>> DeserializeByRow(
        std::string_view input, bool isIgnoreFirstRow = false, char charComma = DEFAULT_COMMA,
        char charQuotationMarks = DEFAULT_QUOTATION_MARKS,
        std::string_view charCarriageReturnInCell = DEFAULT_CARRIAGE_RETURN_IN_CELL);

    // Every cell of every row, row after row.
    static std::vector<std::string> DeserializeByCell(
        std::string_view input, bool isIgnoreFirstRow = false, char charComma = DEFAULT_COMMA,
        char charQuotationMarks = DEFAULT_QUOTATION_MARKS,
        std::string_view charCarriageReturnInCell = DEFAULT_CARRIAGE_RETURN_IN_CELL);

    // The cells of one line (no line breaks inside).
    static std::vector<std::string> _DeserializeRowCells(
        std::string_view input, char charComma = DEFAULT_COMMA,
        char charQuotationMarks = DEFAULT_QUOTATION_MARKS,
        std::string_view charCarriageReturnInCell = DEFAULT_CARRIAGE_RETURN_IN_CELL);

    // The lines of a text: "\n", "\r" and "\r\n" end a line; a final
    // terminator adds no empty line; a leading byte-order mark is dropped.
    static std::vector<std::string_view> _SplitLines(std::string_view input);
};
