// Shared test components: they record their callbacks into one journal.
#pragma once

#include "platform/Engine.h"
#include "platform/Template.h"
#include "platform/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace qmtest {

// An inline function with a static local gives all test sources the same list, created on first
// use.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Recorder : public platform::Component {
    QM_COMPONENT(Recorder)

public:
    std::string tag = "R";
    int updates = 0;
    int lateUpdates = 0;

protected:
    void Note(const char* what) { Journal().push_back(tag + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        // The counters always run, but the journal gets these entries only on request, since one
        // or two per frame would bury the others.
        if (recordSteps) Note("Update");
    }
    void LateUpdate() override {
        ++lateUpdates;
        if (recordSteps) Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool f) override { Note(f ? "Focus(true)" : "Focus(false)"); }

public:
    bool recordSteps = false;
};

class SpecialRecorder : public Recorder {
    QM_COMPONENT(SpecialRecorder)
};

// A component with fields and references, for templates and copies.
class Spinner : public platform::Component {
    QM_COMPONENT(Spinner)

public:
    float speed = 1.0f;
    std::string label;
    platform::Handle<platform::GameObject> target;
    platform::Handle<Recorder> recorder;
    bool fieldsSeenAtAwake = false;

    void Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) override {
        // A missing key keeps the value the field already has, so the initializers above serve as
        // the defaults.
        speed = f.value("speed", speed);
        label = f.value("label", label);
        ctx.Ref(f, "target", target);
        ctx.Ref(f, "recorder", recorder);
    }
    // A copied handle still points into the original tree. Remap gives the map the chance to point
    // it at the matching object in the copy.
    void OnCloned(platform::CloneMap& map) override {
        map.Remap(target);
        map.Remap(recorder);
    }

protected:
    // True only if the label and both references were already set when Awake ran, which lets a
    // test check that order afterwards.
    void Awake() override { fieldsSeenAtAwake = !label.empty() && target && recorder; }
};

// Runs for each test, so it uses Ensure, which may be repeated for a name that is already
// registered.
inline void RegisterTestTypes() {
    platform::ComponentTypes().Ensure<Recorder>("Recorder");
    platform::ComponentTypes().Ensure<SpecialRecorder>("SpecialRecorder");
    platform::ComponentTypes().Ensure<Spinner>("Spinner");
}

// A fresh engine per test with a clean journal.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        // The engine member is built before this body runs, so anything noted during its
        // construction is cleared as well.
        Journal().clear();
        RegisterTestTypes();
    }
    platform::Engine engine;
};

}  // namespace qmtest
