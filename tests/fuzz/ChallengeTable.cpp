// The Challenge level table: every row it keeps describes a board that the
// grids and counts agree on.
#include "FuzzSupport.h"
#include "data/ChallengeTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const ChallengeTable::Result table = ChallengeTable::Parse(fuzz::Text(data, size));
    for (const auto& [number, level] : table.Levels) {
        // The map key and the level's own number must agree, and the table's level count bounds
        // both.
        FUZZ_CHECK(level->Level == number && number <= table.NumChallengeLevel);
        FUZZ_CHECK(level->NumRow >= 1 && level->NumRow <= ChallengeTable::MAX_EDGE);
        FUZZ_CHECK(level->NumCol >= 1 && level->NumCol <= ChallengeTable::MAX_EDGE);
        for (const auto* grid : {&level->Shape, &level->Block}) {
            // A grid may be absent; one that is present must fill the whole board, so 3 rows by 4
            // columns means three rows of exactly four cells.
            if (!grid->has_value()) continue;
            FUZZ_CHECK((*grid)->size() == static_cast<std::size_t>(level->NumRow));
            for (const auto& row : **grid) FUZZ_CHECK(row.size() == static_cast<std::size_t>(level->NumCol));
        }
        // An empty result means no objection to the level.
        FUZZ_CHECK(level->CheckPlayable().empty());
    }
    return 0;
}
