// The CSV reader of every configuration table.
#include "FuzzSupport.h"
#include "foundation/MyCSV.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text = fuzz::Text(data, size);
    const auto rows = MyCSV::DeserializeByRow(text);
    const auto cells = MyCSV::DeserializeByCell(text);
    std::size_t count = 0;
    for (const auto& row : rows) count += row.size();
    FUZZ_CHECK(count == cells.size());
    const auto named = MyCSV::DeserializeByRowAndRowName(text, true);
    FUZZ_CHECK(named.size() <= rows.size());
    // The first byte as the separator and the second as the quote, as a table of another kind might use.
    if (size >= 2) MyCSV::DeserializeByRow(text.substr(2), false, text[0], text[1], "\\n");
    return 0;
}
