// The preference file as the store finds it at start: whatever it holds, the
// store opens, and what it then flushes comes back the same.
#include <filesystem>

#include "FuzzSupport.h"
#include "platform/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string dir = fuzz::ScratchFolder() + "/prefs";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    fuzz::WriteFile(dir + "/preferences.json", fuzz::Text(data, size));
    std::map<std::string, platform::PreferenceStore::Value> expected;
    {
        platform::FilePreferenceStore store(dir);
        store.SetInt("Star", 7);
        FUZZ_CHECK(store.Flush());
        expected = store.Values();
    }
    platform::FilePreferenceStore reopened(dir);
    FUZZ_CHECK(reopened.Values() == expected);
    FUZZ_CHECK(!reopened.RecoveredFromBackup());
    return 0;
}
