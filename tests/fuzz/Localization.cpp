// The localization table read by the localization manager from the resource
// store, looked up in English and in Arabic (shaped).
#include "FuzzSupport.h"
#include "content/MyLocalizationManager.h"
#include "foundation/MyCSV.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Engine& engine = fuzz::SharedEngine();
    const std::string_view text = fuzz::Text(data, size);
    fuzz::WriteFile(engine.Resources().Root() + "/Configs/localization.csv", text);
    engine.Resources().SetRoot(engine.Resources().Root());  // forgets the cached table
    MyLocalizationManager* manager = MyLocalizationManager::Instance();
    const auto rows = MyCSV::DeserializeByRow(text);
    for (auto language : {MyLocalizationManagerBase::ELanguage::English, MyLocalizationManagerBase::ELanguage::Arabic}) {
        manager->LoadLanguage(language, true);
        std::size_t looked = 0;
        for (const auto& row : rows) {
            if (row.empty() || ++looked > 16) break;
            manager->LoadKey(row.front());
            manager->LocalizeKeys("a [loc]" + row.front() + ", b");
        }
    }
    return 0;
}
