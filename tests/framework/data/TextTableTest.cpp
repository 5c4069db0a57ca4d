/*
 * Checks table text reading from raw text up to a filled data singleton. The first tests hand text
 * straight to forEachRow or Row and look at splitting and cell conversion; the later ones run on
 * TablesTest, go through the loader's text bundle and end in tables::fetch or PvePointSingleton.
 * That bundle is shared state behind AssetBundleLoader::Instance(), so useTables has to come
 * before the reader is built or the table fetched. Bad input is expected to surface as TableError.
 */
#include "TablesFixture.h"

#include "framework/data/PvePointSingleton.h"
#include "framework/data/TextTable.h"

using tables::Row;
using tables::TableError;

namespace {

// Copies the cells out as strings while the callback runs, so the whole result can be compared
// with literal lists afterwards.
std::vector<std::vector<std::string>> readAll(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    tables::forEachRow("t", text, [&](const Row& row) {
        std::vector<std::string> cells;
        for (std::size_t i = 0; i < row.size(); ++i) cells.push_back(row.text(i));
        rows.push_back(cells);
    });
    return rows;
}

} // namespace

TEST(TextTable, RowsAndCells) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        std::string_view text;
        Rows rows;
    };
    const Case cases[] = {
        {"h\na,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"h\na,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},          // a final line feed changes nothing
        {"h\na,b\n\n\nc,d\n", {{"a", "b"}, {"c", "d"}}},      // empty rows are skipped
        {"h\r\na,b\r\nc,d\r\n", {{"a", "b\r"}, {"c", "d\r"}}}, // a carriage return stays in the last cell
        {"h\n a , b \n", {{" a ", " b "}}},                      // no trimming
        {"h\n,\n", {{"", ""}}},
        {"h\n \n", {{" "}}},                                      // a row of a space is not empty
        {"header only", {}},
        {"header only\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(readAll(c.text), c.rows) << c.text;
}

TEST(TextTable, IntegerAndDecimalCells) {
    // Eleven cells, index 0 to 10: the empty one between two commas is 8, and index 11 is the
    // first one past the end.
    const Row row("t", 1, "42, -7 ,+3,x,1.5,-0.25,2e1, 3.5\r,,99999999999,1.5.2");
    EXPECT_EQ(row.integer(0), 42);
    EXPECT_EQ(row.integer(1), -7);
    EXPECT_EQ(row.integer(2), 3);
    EXPECT_THROW((void)row.integer(3), TableError);
    EXPECT_THROW((void)row.integer(4), TableError);
    EXPECT_EQ(row.decimal(4), 1.5f);
    EXPECT_EQ(row.decimal(5), -0.25f);
    EXPECT_EQ(row.decimal(6), 20.0f);
    EXPECT_EQ(row.decimal(7), 3.5f);  // white space and a carriage return around it are tolerated
    EXPECT_THROW((void)row.integer(8), TableError);
    EXPECT_THROW((void)row.integer(9), TableError);  // out of int32 range
    EXPECT_THROW((void)row.decimal(10), TableError);
    EXPECT_THROW((void)row.cell(11), TableError);  // past the last cell
    // Cells count from 0, so "x" behind three others is cell 3. A call that threw nothing would
    // slip through this block; the EXPECT_THROW on the same cell above covers that.
    try {
        (void)row.integer(3);
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), "table \"t\" row 1 cell 3: \"x\" is not an integer");
    }
}

TEST(TextTable, EnumCellsConvertWithACarriageReturnButNotWithOtherCase) {
    const Row row("t", 1, "PvePoint_HP,pvepoint_hp,PvePoint_Tower\r");
    EXPECT_EQ(row.enumValue<ePvePoint>(0), ePvePoint::PvePoint_HP);
    EXPECT_THROW((void)row.enumValue<ePvePoint>(1), TableError);
    EXPECT_EQ(row.enumValue<ePvePoint>(2), ePvePoint::PvePoint_Tower);
}

TEST_F(TablesTest, MissingTableFailsTheReader) {
    // First a bundle that lacks the table, then no bundle at all: both must end in the same error
    // type.
    useTables({});
    EXPECT_THROW((void)tables::fetch("hero"), TableError);
    AssetBundleLoader::Instance()->AB_texts = nullptr;
    EXPECT_THROW((void)tables::fetch("hero"), TableError);
}

namespace {

// Column lv5 holds the zero-based index, so a loaded point tells which row it came from: the
// fifteenth row carries 14.
std::string pvepointRows(int count) {
    std::string text = "ePvePoint,lv1,lv2,lv3,lv4,lv5,title,info\n";
    for (int i = 0; i < count; ++i) {
        // The modulo keeps the cast within the fifteen talents even for later rows, whose name is
        // then replaced.
        const std::string name(enumName(ePvePoint(i % 15)));
        text += (i < 15 ? name : std::string("NotATalent")) + ",1,2,3,4," + std::to_string(i) + ",t,info" +
                std::to_string(i) + "\n";
    }
    return text;
}

} // namespace

TEST_F(TablesTest, FixedRangeReaderUsesRowsOneToFifteenOnly) {
    useTables({{"pvepoint", pvepointRows(20)}});  // rows 16 to 20 would not even convert
    PvePointSingleton points;
    EXPECT_EQ(points.dic_name_point.size(), 15u);
    EXPECT_EQ(points.dic_name_point.at(ePvePoint::PvePoint_Tower).point[4], 14);
}

TEST_F(TablesTest, FixedRangeReaderFailsOnFewerRows) {
    std::string fourteen = pvepointRows(14);
    fourteen.pop_back();  // without a final line feed there is no row 15 at all
    // LoadCSV is called again by hand because the constructor keeps the error to itself.
    for (const std::string& text : {std::string("header only\n"), fourteen}) {
        useTables({{"pvepoint", text}});
        PvePointSingleton points;  // the constructor logs the failure
        EXPECT_THROW(points.LoadCSV(), TableError);
    }
}
