// The saved-game text of the profile: what reads writes back to the same
// record, and fitting it to a level never reaches outside its grids.
#include "FuzzSupport.h"
#include "data/GameSaveModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::optional<GameSaveModel> save = GameSaveModel::Deserialize(fuzz::Text(data, size));
    // Refused text is an ordinary outcome, so there is nothing to check.
    if (!save) return 0;
    // The comparison is between two parsed records, not with the input text, whose spelling may
    // differ from what Serialize writes.
    const std::optional<GameSaveModel> again = GameSaveModel::Deserialize(GameSaveModel::Serialize(*save));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->SaveTimestamp == save->SaveTimestamp && again->Mode == save->Mode && again->Rule == save->Rule &&
               again->Level == save->Level && again->Star == save->Star && again->RemainingTime == save->RemainingTime &&
               again->RemainingTimePlus == save->RemainingTimePlus && again->BombCol == save->BombCol &&
               again->BombRow == save->BombRow && again->BombRemainingTime == save->BombRemainingTime);
    FUZZ_CHECK(again->PieceIdsExcludeBlock == save->PieceIdsExcludeBlock && again->Blocks == save->Blocks);
    LevelModel level;
    level.Level = save->Level;
    level.NumRow = static_cast<int>(save->PieceIdsExcludeBlock.size());
    // The guard keeps front() off an empty list. The width comes from the first row alone: two
    // rows, the first of five cells, make a 2 by 5 level.
    level.NumCol = level.NumRow > 0 ? static_cast<int>(save->PieceIdsExcludeBlock.front().size()) : 0;
    level.NumType = 4;
    // The result is not compared with anything; this call is here for the memory accesses it
    // makes.
    save->FitLevel(level, save->Mode);
    return 0;
}
