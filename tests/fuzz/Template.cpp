// Templates through the resource store: read, built (and a live copy made),
// stepped through frames (start, update, layout, the draw list) with a tap
// and a drag, and destroyed.
#include "FuzzComponents.h"
#include "FuzzSupport.h"
#include "platform/CanvasSystem.h"
#include "platform/InputState.h"
#include "platform/Resources.h"
#include "platform/Template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Engine& engine = fuzz::SharedEngine();
    fuzz::RegisterComponents();
    fuzz::WriteFile(engine.Resources().Root() + "/Prefabs/Fuzz.json", fuzz::Text(data, size));
    engine.Resources().SetRoot(engine.Resources().Root());  // forgets the cached template
    std::shared_ptr<platform::Template> t = engine.Resources().Load<platform::Template>("Prefabs/Fuzz");
    if (!t) return 0;
    if (t->IsScene()) {
        t->InstantiateSceneRoots();
    } else {
        platform::GameObject* root = t->Instantiate();
        FUZZ_CHECK(root != nullptr);
        engine.Instantiate(root);  // a copy of the live tree
    }
    engine.Step();
    // A tap and a drag across the screen's middle reach whatever listens.
    platform::InputState& input = platform::UISystem::Current().Input();
    input.PointerDown({540, 960});
    engine.Step();
    input.PointerMove({500, 700});
    engine.Step();
    input.PointerUp({500, 700});
    engine.Step();
    fuzz::ClearScene(engine);
    return 0;
}
