/*
 * Checks how CSV text is split into lines and cells and how those are offered as rows, as a map
 * keyed by the first cell, or as one flat list. The table covers the quoting rules on single
 * lines, and the later tests cover line ends, the byte order mark, repeated keys and a skipped
 * header.
 */
#include <gtest/gtest.h>

#include "foundation/MyCSV.h"

namespace {

using Cells = std::vector<std::string>;

struct LineCase {
    const char* name;
    std::string line;
    Cells cells;
};

class CsvLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CsvLineTest, SplitsCells) {
    EXPECT_EQ(MyCSV::_DeserializeRowCells(GetParam().line), GetParam().cells);
}

// A quote may open a section in the middle of a cell, and an unclosed section runs to the end of
// the line. In the last case the second quote stays as text while the others vanish, giving a"bc.
// The names become test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Quoting, CsvLineTest,
    ::testing::Values(
        LineCase{"plain", "a,b,c", {"a", "b", "c"}},
        LineCase{"separator_in_section", "a,\"b,c\",d", {"a", "b,c", "d"}},
        LineCase{"doubled_quote", "\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        LineCase{"section_mid_cell", "x\"y,z\"", {"xy,z"}},
        LineCase{"unclosed_section", "a,\"open, still", {"a", "open, still"}},
        LineCase{"escape_is_line_break", "one\\ntwo,three", {"one\ntwo", "three"}},
        LineCase{"spaces_kept", " a , b ", {" a ", " b "}},
        LineCase{"empty_line", "", {""}},
        LineCase{"trailing_separator", "a,", {"a", ""}},
        LineCase{"kept_quote_then_drop", "\"a\"b\"c\",d", {"a\"bc", "d"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A line end after the last row adds no empty row, so the text with a lone carriage return and no
// final one gives the same result.
TEST(CsvTest, LineEndsAllGiveTheSameRows) {
    const auto lf = MyCSV::DeserializeByRow("a,b\nc,d\n");
    EXPECT_EQ(MyCSV::DeserializeByRow("a,b\r\nc,d\r\n"), lf);
    EXPECT_EQ(MyCSV::DeserializeByRow("a,b\rc,d"), lf);
    ASSERT_EQ(lf.size(), 2u);
    EXPECT_EQ(lf[1], (Cells{"c", "d"}));
}

TEST(CsvTest, EmptyTextHasNoRowsAndByteOrderMarkIsDropped) {
    EXPECT_TRUE(MyCSV::DeserializeByRow("").empty());
    // The escape \xBF ends before 'k' because that is not a hex digit; a key starting with a to f
    // would be swallowed into it.
    const auto rows = MyCSV::DeserializeByRow("\xEF\xBB\xBFkey,v");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "key");
}

TEST(CsvTest, MapShapeLaterRowWinsAndEmptyLineIsEmptyKey) {
    const auto map = MyCSV::DeserializeByRowAndRowName("id,name\n1,a,b\n\n1,c\nsolo");
    // The later row replaces the whole earlier one, so neither a nor b remains.
    EXPECT_EQ(map.at("1"), (Cells{"c"}));
    EXPECT_EQ(map.at("id"), (Cells{"name"}));
    EXPECT_TRUE(map.at("").empty());
    EXPECT_TRUE(map.at("solo").empty());
}

TEST(CsvTest, IgnoreFirstRow) {
    EXPECT_TRUE(MyCSV::DeserializeByRowAndRowName("only", true).empty());
    const auto map = MyCSV::DeserializeByRowAndRowName("header,x\n7,Left", true);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at("7"), (Cells{"Left"}));
}

TEST(CsvTest, FlatShapeIsEveryCellInOrder) {
    EXPECT_EQ(MyCSV::DeserializeByCell("a,b\nc"), (Cells{"a", "b", "c"}));
}

}  // namespace
