/*
 * Turns delimited text into cells in two stages: the text is cut into lines, then each line is
 * walked character by character with a small quote state. The three whole-text readers share that
 * loop and differ only in how they store the cells. Lines are views into the caller's text, which
 * must outlive them, while cells are strings of their own. Because lines are cut before quotes are
 * looked at, a real line break ends the row even inside a quoted section.
 */
#include "foundation/MyCSV.h"

#include <utility>

namespace {

void EndCell(std::string& cell, std::string_view escape, std::vector<std::string>& out) {
    // The empty test is vital: an empty escape would be found at every position without advancing,
    // and the loop below would never end.
    if (!escape.empty() && cell.find(escape) != std::string::npos) {
        std::string replaced;
        replaced.reserve(cell.size());
        std::size_t pos = 0;
        while (true) {
            std::size_t hit = cell.find(escape, pos);
            if (hit == std::string::npos) {
                replaced.append(cell, pos, std::string::npos);
                break;
            }
            replaced.append(cell, pos, hit - pos);
            replaced.push_back('\n');
            // Steps over the whole escape. The inserted line break goes into a separate string, so
            // it is never scanned again.
            pos = hit + escape.size();
        }
        cell = std::move(replaced);
    }
    out.push_back(std::move(cell));
    // A moved-from string has unspecified content, and the caller goes on filling this one for the
    // next cell.
    cell.clear();
}

}  // namespace

std::vector<std::string_view> MyCSV::_SplitLines(std::string_view input) {
    std::vector<std::string_view> lines;
    // The casts are needed where char is signed, since a byte such as 0xEF would then compare as
    // negative.
    if (input.size() >= 3 && static_cast<unsigned char>(input[0]) == 0xEF &&
        static_cast<unsigned char>(input[1]) == 0xBB && static_cast<unsigned char>(input[2]) == 0xBF) {
        input.remove_prefix(3);
    }
    std::size_t start = 0;
    const std::size_t n = input.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = input[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(input.substr(start, i - start));
            // Takes "\r\n" as one terminator. "a\r\n\r\nb" thus gives "a", an empty line and "b".
            if (c == '\r' && i + 1 < n && input[i + 1] == '\n') ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n) lines.push_back(input.substr(start));
    return lines;
}

std::vector<std::string> MyCSV::_DeserializeRowCells(std::string_view input, char charComma, char charQuotationMarks,
                                                     std::string_view charCarriageReturnInCell) {
    std::vector<std::string> cells;
    std::string cell;
    bool inQuotes = false;
    // Set after a quote inside a section was kept as text; the next quote is then dropped as its
    // partner. With "a""b" the third quote is kept, the fourth dropped and the last one closes,
    // giving a"b. Ordinary characters in between do not reset it.
    bool pending = false;
    const std::size_t n = input.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = input[i];
        // Inside a section the separator fails this test and is added to the cell as text by the
        // next branch.
        if (!inQuotes && c == charComma) {
            EndCell(cell, charCarriageReturnInCell, cells);
            inQuotes = false;
        } else if (c != charQuotationMarks) {
            cell.push_back(c);
        } else if (!inQuotes || pending) {
            // Opens a section, or is the partner of a kept quote: dropped.
            pending = false;
            inQuotes = true;
        } else if (i + 1 == n || input[i + 1] == charComma) {
            inQuotes = false;
            pending = false;
        } else {
            cell.push_back(c);
            pending = true;
        }
    }
    // The last cell has no separator after it, so it is ended here. Even an empty line gives one
    // empty cell, and "a," gives two cells.
    EndCell(cell, charCarriageReturnInCell, cells);
    return cells;
}

std::map<std::string, std::vector<std::string>> MyCSV::DeserializeByRowAndRowName(
    std::string_view input, bool isIgnoreFirstRow, char charComma, char charQuotationMarks,
    std::string_view charCarriageReturnInCell) {
    std::map<std::string, std::vector<std::string>> result;
    auto lines = _SplitLines(input);
    for (std::size_t i = isIgnoreFirstRow ? 1 : 0; i < lines.size(); ++i) {
        auto cells = _DeserializeRowCells(lines[i], charComma, charQuotationMarks, charCarriageReturnInCell);
        // front() relies on the row splitter returning at least one cell. A blank line is
        // therefore stored under the empty key with no values.
        std::string key = std::move(cells.front());
        cells.erase(cells.begin());
        result.insert_or_assign(std::move(key), std::move(cells));
    }
    return result;
}

std::vector<std::vector<std::string>> MyCSV::DeserializeByRow(std::string_view input, bool isIgnoreFirstRow,
                                                              char charComma, char charQuotationMarks,
                                                              std::string_view charCarriageReturnInCell) {
    std::vector<std::vector<std::string>> result;
    auto lines = _SplitLines(input);
    for (std::size_t i = isIgnoreFirstRow ? 1 : 0; i < lines.size(); ++i) {
        result.push_back(_DeserializeRowCells(lines[i], charComma, charQuotationMarks, charCarriageReturnInCell));
    }
    return result;
}

std::vector<std::string> MyCSV::DeserializeByCell(std::string_view input, bool isIgnoreFirstRow, char charComma,
                                                  char charQuotationMarks, std::string_view charCarriageReturnInCell) {
    std::vector<std::string> result;
    auto lines = _SplitLines(input);
    for (std::size_t i = isIgnoreFirstRow ? 1 : 0; i < lines.size(); ++i) {
        auto cells = _DeserializeRowCells(lines[i], charComma, charQuotationMarks, charCarriageReturnInCell);
        // Row boundaries are lost here, so callers need to know the column count to find a row
        // again.
        for (auto& c : cells) result.push_back(std::move(c));
    }
    return result;
}
