// The engine: owner of every scene object, the frame loop, routines, scheduled
// callbacks, scenes and the services (resources, preferences, threads).
// There is one current engine: constructing one makes it current, destroying it
// resets the current one. Tests make a fresh engine per test.
//
// Frame order (Step):
//   1. clocks advance (delta time, game time, frame count, real time, wall clock)
//   2. main-thread dispatcher drained; finished scene loads, resource requests and releases applied
//   3. Input hooks
//   4. first starts (Start of components that became ready)
//   5. per-frame steps (Update)
//   6. routines and scheduled callbacks (next frame, seconds, real seconds, operations, conditions)
//   7. Tweens hooks
//   8. Animator hooks
//   9. after-frame steps (LateUpdate)
//  10. Layout hooks
//  11. Render hooks (draw list, presenting)
//  12. end-of-frame routines and callbacks
//  13. deferred destruction (objects and components destroyed this frame, children included)
// Hooks registered for the other phases run after the engine's own work of that phase.
//
// Everything here is for the main thread; other threads hand results over with
// Dispatcher().Post.
#pragma once

#include "platform/AsyncOperation.h"
#include "platform/Backend.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Threads.h"
#include "platform/Transform.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class ResourceStore;
class PreferenceStore;
class Template;

enum class FramePhase {
    Input = 0,
    Start,
    Update,
    Routines,
    Tweens,
    Animator,
    LateUpdate,
    Layout,
    Render,
    EndOfFrame,
    Destroy,
};

using ScheduleId = std::uint64_t;  // 0 is "none"

struct EngineOptions {
    // nullptr: a HeadlessBackend with 1/60 s frames.
    std::unique_ptr<Backend> backend;
    // Empty: the QM_RESOURCE_ROOT environment variable, else the build's resource folder.
    std::string resourceRoot;
    // nullptr: an in-memory preference store (tests); the app passes a file-backed one.
    std::unique_ptr<PreferenceStore> preferences;
    // The name of the scene that is active before any load.
    std::string initialSceneName = "Boot";
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // ---- frame loop ----
    void Step();
    void RunFrames(int frames);
    // Steps until `done` holds (tested before each frame) or `maxFrames` frames ran.
    // Returns whether `done` held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // Steps until the backend asks to quit (a window closed); maxFrames < 0 means no limit.
    // Returns the number of frames run.
    std::int64_t RunUntilQuit(std::int64_t maxFrames = -1);
    // The phase being run, for diagnostics and hooks.
    FramePhase CurrentPhase() const { return phase_; }
    bool InFrame() const { return inFrame_; }

    // Registers a callback for a frame phase; lower `order` runs first. Returns an id.
    int AddPhaseHook(FramePhase phase, std::function<void()> hook, int order = 0);
    void RemovePhaseHook(int id);

    // ---- clocks ----
    double GameTime() const { return gameTime_; }
    float DeltaTime() const { return static_cast<float>(deltaTime_); }
    std::int64_t FrameCount() const { return frameCount_; }
    double RealTimeSinceStartup() const { return backend_->RealTimeSinceStartup(); }
    std::int64_t WallClockUtcMs() const { return backend_->WallClockUtcMs(); }
    int LocalUtcOffsetMinutes() const { return backend_->LocalUtcOffsetMinutes(); }

    Backend& GetBackend() { return *backend_; }
    // The headless backend, or nullptr under a window backend.
    HeadlessBackend* Headless() { return dynamic_cast<HeadlessBackend*>(backend_.get()); }

    // ---- objects ----
    // Destroys at the end of the frame (children included). Safe to call twice.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // A copy of `original` and its subtree named original + "(Clone)", placed under
    // `parent` (nullptr: a root of the active scene) with the original's local values.
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
    // Moves the object's root to the persistent scene.
    void DontDestroyOnLoad(GameObject* object);

    // ---- scenes ----
    Scene& ActiveScene() { return *activeScene_; }
    Scene& PersistentScene() { return *persistentScene_; }
    // A builder fills a freshly made scene (created objects become its roots).
    using SceneBuilder = std::function<void(Scene&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    // Loads the named scene in place of the active one: done in the next frame's
    // second step, where the old scene's non-persistent roots are destroyed and the new
    // scene is built (a registered builder, else the template "Scenes/<name>").
    // An unknown name logs an error, finishes unsucceeded and keeps the active scene.
    AsyncOperationPtr LoadSceneAsync(const std::string& name);
    // Releases cached resources nobody references; done in the next frame.
    AsyncOperationPtr UnloadUnusedAssets();

    // First / all components of T (subclasses match) on objects active in the
    // hierarchy, over the active scene's roots and then the persistent objects,
    // depth-first in child order.
    // The engine keeps the components of each class looked up here and their
    // answer until the hierarchy next changes (HierarchySerial).
    template <class T>
    T* FindFirst() const {
        const std::vector<Component*>& found = FindAllOf(TypeKey<T>(), &IsA<T>);
        return found.empty() ? nullptr : detail::ComponentAs<T>(found.front());
    }
    template <class T>
    std::vector<T*> FindAll() const {
        const std::vector<Component*>& found = FindAllOf(TypeKey<T>(), &IsA<T>);
        std::vector<T*> out;
        out.reserve(found.size());
        for (Component* c : found) out.push_back(detail::ComponentAs<T>(c));
        return out;
    }
    // The first active object with exactly this name, in the same order.
    GameObject* FindObjectByName(const std::string& name) const;

    // ---- scheduled callbacks (plain alternative to routines) ----
    // A callback tied to `owner` is dropped when the owner is gone before it is due.
    ScheduleId After(double gameSeconds, std::function<void()> callback, Handle<Object> owner = {});
    ScheduleId AfterRealtime(double seconds, std::function<void()> callback, Handle<Object> owner = {});
    ScheduleId NextFrame(std::function<void()> callback, Handle<Object> owner = {});
    ScheduleId AtEndOfFrame(std::function<void()> callback, Handle<Object> owner = {});
    void Cancel(ScheduleId id);

    // ---- application ----
    // Sends OnApplicationPause / OnApplicationFocus to enabled components of active objects.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    bool IsPaused() const { return paused_; }
    bool IsFocused() const { return focused_; }

    // ---- services ----
    ResourceStore& Resources();
    PreferenceStore& Preferences();
    MainThreadDispatcher& Dispatcher();
    std::shared_ptr<MainThreadDispatcher> DispatcherShared();
    WorkerPool& Workers();

    // Changes whenever something FindAll answers from may have changed: an
    // object or component made or gone (or marked for destruction), an object
    // activated or deactivated, a parent, a sibling order or a scene changed.
    // No two engines of the process ever share a value, so a value kept with
    // an answer also tells which engine's objects the answer holds.
    std::uint64_t HierarchySerial() const { return hierarchySerial_; }

    // Counters for tests and benchmarks.
    std::size_t ObjectCount() const { return objects_.size(); }
    std::size_t RoutineCount() const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class TemplateContext;
    friend class Template;

    // Object bookkeeping.
    GameObject* NewObject(std::string name, std::unique_ptr<Transform> transform, Transform* parent,
                          bool building);
    void RegisterComponent(Component* c);
    void QueueStart(Component* c);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    void FreeObject(GameObject* object);
    void RunDeferredDestruction();
    void CompactComponents();

    void VisitActive(const std::function<bool(GameObject*)>& visit) const;

    // Index of the components of one looked-up class (subclasses included).
    using TypeTest = bool (*)(const Component*);
    template <class T>
    static const void* TypeKey() {
        static const char key = 0;
        return &key;
    }
    template <class T>
    static bool IsA(const Component* c) {
        return detail::ComponentAs<T>(c) != nullptr;
    }
    struct TypeIndex {
        TypeTest test = nullptr;
        std::vector<Component*> members;  // live components of the class, any order
        std::vector<Component*> found;    // FindAll's answer at `serial`
        std::uint64_t serial = 0;
        bool answered = false;
    };
    const std::vector<Component*>& FindAllOf(const void* key, TypeTest test) const;
    void IndexComponent(Component* c);
    void UnindexComponent(Component* c);
    // Parents and scenes move placements too.
    void HierarchyChanged() {
        hierarchySerial_ = NextHierarchySerial();
        Transform::PlacementChanged();
    }

    // Routines.
    RoutineId StartRoutineOn(Component* host, Routine routine, Handle<Object> owner);
    void StopRoutine(Component* host, RoutineId id);
    void StopRoutinesOf(Component* host);
    void ResumeRoutines(bool endOfFrame);
    bool Resume(detail::RoutineState& s);
    void FinishRoutine(detail::RoutineState& s);
    void PruneRoutines();

    // Scheduled callbacks.
    struct Scheduled {
        ScheduleId id;
        WaitKind kind;
        double until;
        std::int64_t frame;
        std::uint64_t serial;
        bool tied;
        Handle<Object> owner;
        std::function<void()> callback;
        bool cancelled = false;
    };
    ScheduleId AddScheduled(WaitKind kind, double until, std::function<void()> callback, Handle<Object> owner);
    void RunScheduled(bool endOfFrame);

    void RunHooks(FramePhase phase);
    void ApplyPendingOperations();
    void LoadSceneNow(const std::string& name, const AsyncOperationPtr& op);

    static Engine* current_;
    Engine* previous_ = nullptr;

    std::unique_ptr<Backend> backend_;
    double gameTime_ = 0.0;
    double deltaTime_ = 0.0;
    std::int64_t frameCount_ = 0;
    std::uint64_t phaseSerial_ = 0;
    FramePhase phase_ = FramePhase::Input;
    bool inFrame_ = false;
    bool paused_ = false;
    bool focused_ = true;

    std::vector<std::unique_ptr<GameObject>> objects_;
    static std::uint64_t NextHierarchySerial() { return hierarchySerials_.fetch_add(1, std::memory_order_relaxed) + 1; }
    static inline std::atomic<std::uint64_t> hierarchySerials_{0};
    std::uint64_t hierarchySerial_ = NextHierarchySerial();
    mutable std::unordered_map<const void*, TypeIndex> typeIndex_;
    std::vector<Component*> components_;  // creation order; nullptr holes until compacted
    bool componentsHoles_ = false;
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Component>> destroyComponentQueue_;

    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    std::map<std::string, SceneBuilder> sceneBuilders_;
    struct PendingLoad {
        std::string name;
        AsyncOperationPtr op;
        std::int64_t requestFrame;
    };
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::pair<AsyncOperationPtr, std::int64_t>> pendingUnloads_;

    std::vector<std::unique_ptr<detail::RoutineState>> routines_;
    std::unordered_map<RoutineId, detail::RoutineState*> routinesById_;  // live entries of routines_
    RoutineId nextRoutineId_ = 1;

    std::vector<Scheduled> scheduled_;
    ScheduleId nextScheduleId_ = 1;

    struct Hook {
        int id;
        FramePhase phase;
        int order;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;

    std::unique_ptr<ResourceStore> resources_;
    std::unique_ptr<PreferenceStore> preferences_;
    std::shared_ptr<MainThreadDispatcher> dispatcher_;
    std::unique_ptr<WorkerPool> workers_;
};

// Shortcuts on the current engine.
inline void Destroy(GameObject* object) { Engine::Current().Destroy(object); }
inline void Destroy(Component* component) { Engine::Current().Destroy(component); }
inline GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr) {
    return Engine::Current().Instantiate(original, parent);
}
inline void DontDestroyOnLoad(GameObject* object) { Engine::Current().DontDestroyOnLoad(object); }

// The frame clock of the current engine.
class Time {
public:
    // Seconds of game time since start (its scale never changes).
    static double GameTime() { return Engine::Current().GameTime(); }
    static float DeltaTime() { return Engine::Current().DeltaTime(); }
    static std::int64_t FrameCount() { return Engine::Current().FrameCount(); }
    static double RealTimeSinceStartup() { return Engine::Current().RealTimeSinceStartup(); }
    // Milliseconds since 1970-01-01 00:00 UTC.
    static std::int64_t WallClockUtcMs() { return Engine::Current().WallClockUtcMs(); }
    static int LocalUtcOffsetMinutes() { return Engine::Current().LocalUtcOffsetMinutes(); }
};

}  // namespace platform
