// The body of an asset bundle: its entries read as templates (built and
// stepped through a frame), configurations and texts.
#include "FuzzComponents.h"
#include "FuzzSupport.h"
#include "content/AssetBundle.h"
#include "platform/CanvasSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Engine& engine = fuzz::SharedEngine();
    fuzz::RegisterComponents();
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string error;
    std::shared_ptr<AssetBundle> bundle = AssetBundleCache::ParseBundle("https://cdn.example.com/fuzz", 1, bytes, error);
    if (!bundle) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    for (const std::string& name : bundle->EntryNames()) {
        FUZZ_CHECK(AssetBundle::IsSafeEntryName(name));
        if (auto t = bundle->LoadTemplate(name)) {
            if (!t->IsScene()) t->Instantiate();
        }
        bundle->LoadConfig(name);
        bundle->LoadText(name);
    }
    engine.Step();
    fuzz::ClearScene(engine);
    bundle->Unload();
    return 0;
}
