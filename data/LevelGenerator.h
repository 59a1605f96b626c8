// The generated levels of the Endless, Limited Time and Time Bomb modes: lock
// counts, board size by screen class, tile kinds, countdown, rule and blocks,
// all a fixed function of the level number and the screen class except the
// variant of a paired rule and the start of a line of blocks.
#pragma once

#include <memory>

#include "data/DataHooks.h"
#include "data/LevelModel.h"
#include "platform/Random.h"

// How the device's screen sorts into the generator's board sizes.
struct LevelScreenClass {
    // Aspect ratio (long edge over short edge) below 1.8333334.
    bool IsShortScreen = false;
    bool IsTablet = false;
    bool IsPhone = false;

    constexpr bool operator==(const LevelScreenClass&) const = default;

    static constexpr LevelScreenClass Tall() { return {false, false, false}; }
    static constexpr LevelScreenClass ShortTablet() { return {true, true, false}; }
    static constexpr LevelScreenClass ShortPhone() { return {true, false, true}; }
    // A short screen that is neither (a desktop build).
    static constexpr LevelScreenClass ShortOther() { return {true, false, false}; }
};

class LevelGenerator {
public:
    // The random source and the reporter must outlive the generator; a null
    // reporter drops the debug events.
    LevelGenerator(LevelScreenClass screen, platform::Random& random, IDebugEventReporter* debugReporter = nullptr);

    const LevelScreenClass& Screen() const { return _screen; }
    void SetScreen(LevelScreenClass screen) { _screen = screen; }

    // A new record for level L (1-based); levels below 1 are taken as 1.
    std::unique_ptr<LevelModel> _GetLevel(int level);

private:
    enum class EPlacer {
        LeftLine,
        RightLine,
        TopLine,
        BotLine,
        LeftBotLineRightTopLine,
        LeftTopLineRightBotLine,
        TopRightLineBotLeftLine,
        TopLeftLineBotRightLine,
        FourCells,
        FourCorners,
        MidVerticalLine,
        MidHorizontalLine,
    };
    struct PlacerCall {
        EPlacer placer;
        int arg1 = 0;
        int arg2 = 0;
    };

    bool _Flip();
    // One coin flip: the first rule on odd, the second on even.
    ELevelRule _ChooseRule(ELevelRule odd, ELevelRule even);
    void _SetLocks(LevelModel& model) const;
    void _SetSizeTypeAndSecond(LevelModel& model) const;
    void _SetRule(LevelModel& model);
    static bool _IsBlockLevel(int level);

    void _AddBlocks(LevelModel& levelModel);
    PlacerCall _ChoosePlacer(const LevelModel& model, int q) const;
    int _RunPlacer(const PlacerCall& call, BoolGrid& grid, int v);

    int _AddBlockLeftLine(BoolGrid& grid, int v, int offsetRow, int numCol, bool isRight);
    int _AddBlockBotLine(BoolGrid& grid, int v, int offsetCol, int numRow, bool isTop);
    int _AddBlockLeftBotLineRightTopLine(BoolGrid& grid, int v, int minOffsetCol, bool isExchanged);
    int _AddBlockTopRightLineBotLeftLine(BoolGrid& grid, int v, int minOffsetRow, bool isExchanged);
    int _AddBlock4Cells(BoolGrid& grid, int v);
    int _AddBlock4Corners(BoolGrid& grid, int v);
    int _AddBlockMidVerticleLine(BoolGrid& grid, int v);
    int _AddBlockMidHorizontalLine(BoolGrid& grid, int v);

    LevelScreenClass _screen;
    platform::Random& _random;
    IDebugEventReporter* _debugReporter;
};
