// Where the player profile reports its changes: analytics user properties,
// games-service achievements and leaderboard scores, and the flag that tells
// the main menu the stored progress was replaced. The services layer plugs in
// the real ones; the recording fakes below serve tests and the time before.
#pragma once

#include <string>
#include <vector>

// Analytics user properties, one operation per profile value.
class IUserPropertyReporter {
public:
    // The profile holds its reporters as raw pointers and deletes none of them, so whoever plugs
    // one in must keep it alive until it is replaced or the profile is gone. The virtual
    // destructor lets an owner delete one through this interface.
    virtual ~IUserPropertyReporter() = default;
    // The analytics calls carry the value as an argument, so an implementation need not read the
    // profile back, unlike the achievement and leaderboard posts.
    virtual void SetStar(int money) = 0;
    virtual void SetFreeGiftQuantity(int quantity) = 0;
    virtual void SetAddStarQuantity(int quantity) = 0;
    virtual void SetRewardSmallLevel(int level) = 0;
    virtual void SetRewardLargeLevel(int level) = 0;
    virtual void SetItemShuffleQuantity(int quantity) = 0;
    virtual void SetItemSearchQuantity(int quantity) = 0;
    virtual void SetItemExtraTimeQuantity(int quantity) = 0;
    virtual void SetItemDestroyBombQuantity(int quantity) = 0;
    virtual void SetItemBombQuantity(int quantity) = 0;
    virtual void SetUseItemShuffle(int quantity) = 0;
    virtual void SetUseItemSearch(int quantity) = 0;
    virtual void SetUseItemExtraTime(int quantity) = 0;
    virtual void SetUseItemDestroyBomb(int quantity) = 0;
    virtual void SetUseItemBomb(int quantity) = 0;
    virtual void SetChallengeLevel(int level) = 0;
    virtual void SetEndlessLevel(int level) = 0;
    virtual void SetLimitedTimeLevel(int level) = 0;
    virtual void SetTimeBombLevel(int level) = 0;
};

// Games-service achievements; each reads the profile itself.
class IAchievementReporter {
public:
    virtual ~IAchievementReporter() = default;
    // The four mode posts take no level, so the new level has to be in the store before the call,
    // or the post would read the old one. They must also bear repeating, since adopting a cloud
    // profile posts the level achievements again.
    virtual void PostAchievementChallenge() = 0;
    virtual void PostAchievementEndless() = 0;
    virtual void PostAchievementLimitedTime() = 0;
    virtual void PostAchievementTimeBomb() = 0;
    // Chest, game and free gift posts count something just earned, so they are left out when a
    // cloud profile is adopted; a repeat would count the adopted totals as new.
    virtual void PostAchievementBlueChestHunter() = 0;
    virtual void PostAchievementPinkChestHunter() = 0;
    virtual void PostAchievementPlay() = 0;
    virtual void PostAchievementFreeGiftHunter() = 0;
    virtual void PostAchievementGoldenHand() = 0;
};

// Games-service leaderboards; each reads the profile itself.
class ILeaderboardReporter {
public:
    virtual ~ILeaderboardReporter() = default;
    // As with achievements, the score is read from the profile during the post, so the level must
    // be stored first.
    virtual void PostLeaderboardChallenge() = 0;
    virtual void PostLeaderboardEndless() = 0;
    virtual void PostLeaderboardLimitedTime() = 0;
    virtual void PostLeaderboardTimeBomb() = 0;
};

// The games-service flag raised when the stored progress was replaced.
class IProfileChangeReporter {
public:
    virtual ~IProfileChangeReporter() = default;
    // The profile can only raise the flag through this interface; lowering it is left to the side
    // that consumes it.
    virtual void SetHasChangeProfile() = 0;
};

// Records every report as one line ("SetStar 999999", "PostAchievementPlay"),
// in the order made, across all four kinds.
class ProfileReportRecorder final : public IUserPropertyReporter,
                                    public IAchievementReporter,
                                    public ILeaderboardReporter,
                                    public IProfileChangeReporter {
public:
    std::vector<std::string> Lines;
    // Stays true once raised; Clear does not lower it.
    bool IsHasChangeProfile = false;

    // Compares whole lines, number included: after SetStar(5), "SetStar 5" counts 1 and "SetStar"
    // counts 0.
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : Lines) n += l == line ? 1 : 0;
        return n;
    }
    // Empties the lines alone, so a recorder reused for a second check still shows an earlier
    // IsHasChangeProfile.
    void Clear() { Lines.clear(); }

    // Each recorded name is spelled by hand to match its method, so renaming a method means
    // changing its text here and the lines that callers compare with.
    void SetStar(int v) override { _Add("SetStar", v); }
    void SetFreeGiftQuantity(int v) override { _Add("SetFreeGiftQuantity", v); }
    void SetAddStarQuantity(int v) override { _Add("SetAddStarQuantity", v); }
    void SetRewardSmallLevel(int v) override { _Add("SetRewardSmallLevel", v); }
    void SetRewardLargeLevel(int v) override { _Add("SetRewardLargeLevel", v); }
    void SetItemShuffleQuantity(int v) override { _Add("SetItemShuffleQuantity", v); }
    void SetItemSearchQuantity(int v) override { _Add("SetItemSearchQuantity", v); }
    void SetItemExtraTimeQuantity(int v) override { _Add("SetItemExtraTimeQuantity", v); }
    void SetItemDestroyBombQuantity(int v) override { _Add("SetItemDestroyBombQuantity", v); }
    void SetItemBombQuantity(int v) override { _Add("SetItemBombQuantity", v); }
    // Use counters record under other names than the stock: "SetUseItemShuffle 3" against
    // "SetItemShuffleQuantity 3".
    void SetUseItemShuffle(int v) override { _Add("SetUseItemShuffle", v); }
    void SetUseItemSearch(int v) override { _Add("SetUseItemSearch", v); }
    void SetUseItemExtraTime(int v) override { _Add("SetUseItemExtraTime", v); }
    void SetUseItemDestroyBomb(int v) override { _Add("SetUseItemDestroyBomb", v); }
    void SetUseItemBomb(int v) override { _Add("SetUseItemBomb", v); }
    void SetChallengeLevel(int v) override { _Add("SetChallengeLevel", v); }
    void SetEndlessLevel(int v) override { _Add("SetEndlessLevel", v); }
    void SetLimitedTimeLevel(int v) override { _Add("SetLimitedTimeLevel", v); }
    void SetTimeBombLevel(int v) override { _Add("SetTimeBombLevel", v); }

    // Posts have no value, so their line is the bare name with no trailing space, and Count of the
    // name gives the number of posts.
    void PostAchievementChallenge() override { Lines.emplace_back("PostAchievementChallenge"); }
    void PostAchievementEndless() override { Lines.emplace_back("PostAchievementEndless"); }
    void PostAchievementLimitedTime() override { Lines.emplace_back("PostAchievementLimitedTime"); }
    void PostAchievementTimeBomb() override { Lines.emplace_back("PostAchievementTimeBomb"); }
    void PostAchievementBlueChestHunter() override { Lines.emplace_back("PostAchievementBlueChestHunter"); }
    void PostAchievementPinkChestHunter() override { Lines.emplace_back("PostAchievementPinkChestHunter"); }
    void PostAchievementPlay() override { Lines.emplace_back("PostAchievementPlay"); }
    void PostAchievementFreeGiftHunter() override { Lines.emplace_back("PostAchievementFreeGiftHunter"); }
    void PostAchievementGoldenHand() override { Lines.emplace_back("PostAchievementGoldenHand"); }

    void PostLeaderboardChallenge() override { Lines.emplace_back("PostLeaderboardChallenge"); }
    void PostLeaderboardEndless() override { Lines.emplace_back("PostLeaderboardEndless"); }
    void PostLeaderboardLimitedTime() override { Lines.emplace_back("PostLeaderboardLimitedTime"); }
    void PostLeaderboardTimeBomb() override { Lines.emplace_back("PostLeaderboardTimeBomb"); }

    // Sets the flag for a simple check and adds a line as well, so that its place among the other
    // reports can be tested.
    void SetHasChangeProfile() override {
        IsHasChangeProfile = true;
        Lines.emplace_back("SetHasChangeProfile");
    }

private:
    // The name becomes a std::string first because two C strings cannot be joined with +. A
    // negative value keeps its sign, as in "SetItemBombQuantity -1".
    void _Add(const char* name, int value) { Lines.push_back(std::string(name) + " " + std::to_string(value)); }
};
