/*
 * Runs one engine instance: it owns the objects, scenes, coroutine routines, timed callbacks,
 * resources and worker threads, and Step() takes them through a fixed order of phases once per
 * frame. Scene loads, asset unloads and destruction are queued and carried out at set points of a
 * frame, so code running in a callback seldom loses what it is using. Raw pointers sit in flat
 * lists, and handles or life tokens tell whether a target still exists. The frame count, the phase
 * serial and the hierarchy serial decide when a wait is due and when a cached search is stale.
 */
#include "platform/Engine.h"

#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "platform/Threads.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

// The engine that Current() returns. A new engine saves this pointer and puts it back when
// destroyed, so engines that overlap have to be destroyed in the reverse order of their creation.
Engine* Engine::current_ = nullptr;

namespace {
std::string DefaultResourceRoot() {
    // A set and non-empty environment variable wins over the build-time path, and the relative
    // folder is the last resort. All of this applies only when the options name no root.
    if (const char* env = std::getenv("QM_RESOURCE_ROOT"); env && *env) return env;
#ifdef QM_RESOURCE_ROOT
    return QM_RESOURCE_ROOT;
#else
    return "resources";
#endif
}
// Slack for comparing summed frame times with a deadline. Adding 0.1 ten times in double gives
// 0.9999999999999999, so without it a wait of 1.0 would end one frame late.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

Engine::Engine(EngineOptions options) {
    previous_ = current_;
    // Set before the members are built, so code that they run can already reach this engine
    // through Current().
    current_ = this;
    backend_ = options.backend ? std::move(options.backend) : std::make_unique<HeadlessBackend>();
    activeScene_ = std::make_unique<Scene>(options.initialSceneName);
    persistentScene_ = std::make_unique<Scene>("DontDestroyOnLoad");
    resources_ = std::make_unique<ResourceStore>(options.resourceRoot.empty() ? DefaultResourceRoot()
                                                                              : options.resourceRoot);
    preferences_ = options.preferences ? std::move(options.preferences) : std::make_unique<MemoryPreferenceStore>();
    // Shared with the worker pool, which is why it is a shared pointer and is made before the
    // pool.
    dispatcher_ = std::make_shared<MainThreadDispatcher>();
    workers_ = std::make_unique<WorkerPool>(dispatcher_);
}

Engine::~Engine() {
    // Transfers and other long workers give up first, so that shutdown does not wait for them.
    workers_->RequestStop();
    // The workers are joined before the dispatcher closes, so none of them is still running when
    // the queue they post to shuts.
    workers_->JoinAll();
    dispatcher_->Close();
    // Routines first (their frames may hold handles), then every object with its callbacks.
    for (auto& s : routines_) FinishRoutine(*s);
    routines_.clear();
    routinesById_.clear();
    // Destroy calls made by the callbacks are queued and run after each root.
    for (Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
        // A copy made of handles, because DestroyNow erases from roots_ while this loop runs, and
        // a callback may take away a root that has not been reached yet.
        std::vector<Handle<GameObject>> roots(scene->roots_.begin(), scene->roots_.end());
        for (auto& h : roots) {
            if (GameObject* go = h.Get()) DestroyNow(go);
            RunDeferredDestruction();
        }
    }
    // Objects made by OnDestroy callbacks during shutdown go too; a callback that keeps
    // making objects is cut off after a bounded number of rounds.
    for (int rounds = 0; !objects_.empty() && rounds < 10000; ++rounds) {
        // Takes the last object, whatever its depth. FreeObject fills gaps from the back, so the
        // list shrinks with each round unless callbacks add to it.
        DestroyNow(objects_.back().get());
        RunDeferredDestruction();
    }
    destroyQueue_.clear();
    destroyComponentQueue_.clear();
    // What is left after the last round gets no OnDestroy. Everything is marked dead before the
    // first object is freed, so that a destructor following a handle to another object finds it
    // gone.
    for (auto& go : objects_) {
        for (auto& c : go->components_) c->MarkDead();
        go->MarkDead();
    }
    objects_.clear();
    typeIndex_.clear();
    // The callbacks above may have started new routines, so the list is emptied a second time.
    for (auto& s : routines_) FinishRoutine(*s);
    routines_.clear();
    routinesById_.clear();
    scheduled_.clear();
    hooks_.clear();
    resources_.reset();
    // Restored at the very end, because the OnDestroy callbacks and destructors above may still
    // ask for Current().
    current_ = previous_;
}

Engine& Engine::Current() {
    // Having no engine is treated as a programming error and ends the process. Code that may run
    // without one has to ask HasCurrent() first.
    if (!current_) {
        Log::Error("[Engine] Current(): no engine exists.");
        std::abort();
    }
    return *current_;
}

bool Engine::HasCurrent() { return current_ != nullptr; }

ResourceStore& Engine::Resources() { return *resources_; }
PreferenceStore& Engine::Preferences() { return *preferences_; }
MainThreadDispatcher& Engine::Dispatcher() { return *dispatcher_; }
std::shared_ptr<MainThreadDispatcher> Engine::DispatcherShared() { return dispatcher_; }
WorkerPool& Engine::Workers() { return *workers_; }

// Counts the unfinished ones only: finished routines stay in the list until PruneRoutines runs at
// the end of the frame.
std::size_t Engine::RoutineCount() const {
    std::size_t n = 0;
    for (const auto& s : routines_)
        if (!s->done) ++n;
    return n;
}

// ---------------------------------------------------------------- frame loop

void Engine::Step() {
    // A callback that calls Step() is turned away here. A nested frame would compact components_
    // and prune routines_ under the loops of the outer one.
    if (inFrame_) {
        Log::Error("[Engine] Step(): a frame cannot start inside a frame.");
        return;
    }
    inFrame_ = true;
    deltaTime_ = backend_->BeginFrame();
    gameTime_ += deltaTime_;
    // Raised before any phase runs, so a request stamped during the previous frame already counts
    // as older in the Input phase of this one.
    ++frameCount_;

    // The serial grows by one for each phase, 11 per frame. It tells two visits to the same phase
    // apart, which the end-of-frame waits depend on.
    auto enter = [this](FramePhase p) {
        phase_ = p;
        ++phaseSerial_;
    };

    enter(FramePhase::Input);
    ApplyPendingOperations();
    RunHooks(FramePhase::Input);

    enter(FramePhase::Start);
    {
        std::vector<Handle<Component>> batch;
        // The queue is swapped out so that components queued by a Start callback land in the new
        // list and start in the next frame instead of growing the batch being walked.
        batch.swap(pendingStart_);
        for (auto& h : batch) {
            Component* c = h.Get();
            if (!c || c->started_) continue;
            if (c->awoken_ && c->IsActiveAndEnabled()) {
                // Set before the call, so a Start that fails or leads back here is not run a
                // second time.
                c->started_ = true;
                c->startQueued_ = false;
                detail::Guarded(c, "Start", [&] { c->Start(); });
            } else {
                // startQueued_ stays true here, which keeps QueueStart from adding the same
                // component twice while it waits.
                pendingStart_.push_back(h);  // waits until it is enabled on an active object
            }
        }
    }
    RunHooks(FramePhase::Start);

    enter(FramePhase::Update);
    // Walks by index and reads the size anew each turn, since an Update may add components and so
    // reallocate the list. Destroyed components leave null entries, and new ones are passed over
    // because they have not started.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->IsActiveAndEnabled()) detail::Guarded(c, "Update", [&] { c->Update(); });
    }
    RunHooks(FramePhase::Update);

    enter(FramePhase::Routines);
    // Routines go before timed callbacks. A routine that becomes due in this frame therefore runs
    // ahead of a callback with the same deadline.
    ResumeRoutines(false);
    RunScheduled(false);
    RunHooks(FramePhase::Routines);

    enter(FramePhase::Tweens);
    RunHooks(FramePhase::Tweens);
    enter(FramePhase::Animator);
    RunHooks(FramePhase::Animator);

    enter(FramePhase::LateUpdate);
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->IsActiveAndEnabled()) detail::Guarded(c, "LateUpdate", [&] { c->LateUpdate(); });
    }
    RunHooks(FramePhase::LateUpdate);

    enter(FramePhase::Layout);
    RunHooks(FramePhase::Layout);
    enter(FramePhase::Render);
    RunHooks(FramePhase::Render);

    enter(FramePhase::EndOfFrame);
    // Serves only the waits for the end of the frame; the call in the Routines phase serves all
    // the other kinds.
    ResumeRoutines(true);
    RunScheduled(true);
    RunHooks(FramePhase::EndOfFrame);

    enter(FramePhase::Destroy);
    RunDeferredDestruction();
    RunHooks(FramePhase::Destroy);
    // The second pass takes what the Destroy hooks have just queued, so it does not linger into
    // the next frame.
    RunDeferredDestruction();
    // Compacting and pruning move list entries, so they wait until no loop over components_ or
    // routines_ is under way.
    CompactComponents();
    PruneRoutines();

    backend_->EndFrame();
    inFrame_ = false;
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

// The condition is tested before each frame and once more after the last. With maxFrames 10 there
// are at most 10 steps and 11 tests, and with 0 there is one test and no step. An empty condition
// runs all the frames and returns false.
bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done && done()) return true;
        Step();
    }
    return done && done();
}

// A negative maxFrames means no limit. Returns the number of frames run, which is 0 if quitting
// was already requested.
std::int64_t Engine::RunUntilQuit(std::int64_t maxFrames) {
    std::int64_t frames = 0;
    while (!backend_->QuitRequested() && (maxFrames < 0 || frames < maxFrames)) {
        Step();
        ++frames;
    }
    return frames;
}

int Engine::AddPhaseHook(FramePhase phase, std::function<void()> hook, int order) {
    int id = nextHookId_++;
    Hook h{id, phase, order, std::move(hook)};
    // Keeps hooks_ sorted by phase, then order, then id. Ids grow, so hooks with equal order run
    // as registered: orders 0, 5, 0 added as ids 1, 2, 3 run as 1, 3, 2.
    auto pos = std::upper_bound(hooks_.begin(), hooks_.end(), h, [](const Hook& a, const Hook& b) {
        if (a.phase != b.phase) return a.phase < b.phase;
        if (a.order != b.order) return a.order < b.order;
        return a.id < b.id;
    });
    hooks_.insert(pos, std::move(h));
    return id;
}

void Engine::RemovePhaseHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }),
                 hooks_.end());
}

void Engine::RunHooks(FramePhase phase) {
    // Works on a copy, since a hook may add or remove hooks. One added now waits for the next run
    // of its phase, and one removed by an earlier hook of this batch is caught by the lookup
    // below.
    std::vector<std::pair<int, std::function<void()>>> batch;
    for (const auto& h : hooks_)
        if (h.phase == phase) batch.emplace_back(h.id, h.fn);
    for (auto& [id, fn] : batch) {
        bool stillThere = std::any_of(hooks_.begin(), hooks_.end(), [id = id](const Hook& h) { return h.id == id; });
        if (!stillThere || !fn) continue;
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("[Engine] RunHooks(): a frame-phase hook failed: ") + e.what());
        } catch (...) {
            Log::Error("[Engine] RunHooks(): a frame-phase hook failed.");
        }
    }
}

void Engine::ApplyPendingOperations() {
    // Work posted by other threads comes first. A scene load requested from there carries the
    // current frame number and so waits until the next frame.
    dispatcher_->Drain();
    if (!pendingLoads_.empty()) {
        std::vector<PendingLoad> due;
        for (auto it = pendingLoads_.begin(); it != pendingLoads_.end();) {
            // A load never happens in the frame that asked for it: one requested at frame count 5
            // is done in the Input phase of frame 6. This lets the asking callback finish before
            // its own scene is torn down.
            if (it->requestFrame < frameCount_) {
                due.push_back(std::move(*it));
                it = pendingLoads_.erase(it);
            } else {
                ++it;
            }
        }
        // Due loads have left pendingLoads_ by now, because a scene builder may request another
        // load and grow that list. Several due loads run in the order of the requests, each
        // replacing the scene before it.
        for (auto& load : due) LoadSceneNow(load.name, load.op);
    }
    // Follows the loads, so that resources held only by the scene just replaced can be released in
    // the same frame.
    if (!pendingUnloads_.empty()) {
        std::vector<std::pair<AsyncOperationPtr, std::int64_t>> keep;
        bool released = false;
        for (auto& [op, frame] : pendingUnloads_) {
            if (frame < frameCount_) {
                // One release serves all the requests due in this frame.
                if (!released) resources_->ReleaseUnreferenced();
                released = true;
                op->Finish(true);
            } else {
                keep.emplace_back(op, frame);
            }
        }
        pendingUnloads_.swap(keep);
    }
    resources_->CompleteRequests();
}

// ---------------------------------------------------------------- objects

GameObject* Engine::NewObject(std::string name, std::unique_ptr<Transform> transform, Transform* parent,
                              bool building) {
    // Builds the object around its transform, which has to be non-null and always becomes
    // component 0; Instantiate relies on that place. Without a parent that belongs to an object,
    // the new one becomes a root of the active scene.
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    // The slot is the object's own index in objects_, so FreeObject can find it without a search.
    // It has to be updated whenever the entry moves.
    go->slot_ = objects_.size();
    objects_.push_back(std::move(owned));
    // Set before the object is registered or refreshed, so those steps already see that it is
    // still being built.
    go->building_ = building;
    Transform* t = transform.get();
    t->gameObject_ = go;
    go->transform_ = t;
    go->components_.push_back(std::move(transform));
    RegisterComponent(t);
    if (parent && parent->GetGameObject()) {
        t->parent_ = parent;
        parent->children_.push_back(t);
        go->scene_ = parent->GetGameObject()->scene_;
        parent->OnChildrenChanged();
    } else {
        go->scene_ = activeScene_.get();
        activeScene_->roots_.push_back(go);
    }
    HierarchyChanged();
    // Comes last, when parent and scene are in place, because whether an object is active depends
    // on its ancestors.
    go->RefreshActive();
    return go;
}

void Engine::RegisterComponent(Component* c) {
    // Index into components_, as with objects. Removal sets the entry to null instead of shifting
    // the rest, so slots stay valid until CompactComponents renumbers them.
    c->slot_ = components_.size();
    components_.push_back(c);
    IndexComponent(c);
    HierarchyChanged();
}

void Engine::IndexComponent(Component* c) {
    // Only types that someone has already searched for have an index. The first search for a type
    // builds its index from components_.
    for (auto& [key, index] : typeIndex_)
        if (index.test(c)) index.members.push_back(c);
}

void Engine::UnindexComponent(Component* c) {
    for (auto& [key, index] : typeIndex_) {
        // The test runs on the component itself, so this has to be called before the component is
        // freed.
        if (!index.test(c)) continue;
        auto it = std::find(index.members.begin(), index.members.end(), c);
        if (it == index.members.end()) continue;
        *it = index.members.back();
        // Filling the gap with the last member loses the order, which does no harm since FindAllOf
        // sorts its answer.
        index.members.pop_back();
    }
    HierarchyChanged();
}

namespace {
// Where a component stands in the depth-first walk FindAll makes: the scene
// (active first), the index of each object from the root down among its
// siblings, then the component's place on its object.
struct WalkPlace {
    // Starts with the scene, 0 for the active and 1 for the persistent one. The third child of the
    // active scene's second root has the path 0, 1, 2.
    std::vector<std::size_t> path;
    std::size_t component = 0;
    Component* c = nullptr;
};

bool WalkBefore(const WalkPlace& a, const WalkPlace& b) {
    // An object comes before its descendants (a shorter path that is a prefix).
    if (a.path != b.path)
        return std::lexicographical_compare(a.path.begin(), a.path.end(), b.path.begin(), b.path.end());
    return a.component < b.component;
}

std::size_t IndexIn(const std::vector<GameObject*>& roots, const GameObject* go) {
    // Returns the size of the list when the object is not in it; the caller tests for that value.
    return static_cast<std::size_t>(std::find(roots.begin(), roots.end(), go) - roots.begin());
}
}  // namespace

// Finds the live components of one type without walking the whole scene. A key has to go with the
// same test every time, as only the first test is kept. The result refers to the cached list,
// which a later call with the same key may refill, so a caller that changes the hierarchy while
// looping needs its own copy.
const std::vector<Component*>& Engine::FindAllOf(const void* key, TypeTest test) const {
    auto [it, made] = typeIndex_.try_emplace(key);
    TypeIndex& index = it->second;
    if (made) {
        index.test = test;
        for (Component* c : components_)
            if (c && test(c)) index.members.push_back(c);
    }
    // Repeated searches cost one lookup as long as hierarchySerial_ stands still. Whatever alters
    // the order or the active state of objects has to move it, or old answers are returned.
    if (index.answered && index.serial == hierarchySerial_) return index.found;
    // The walk's answer, from the members alone: a component counts when it is
    // not marked for destruction and every object from its own up to a root of
    // the active or the persistent scene is active in the hierarchy.
    std::vector<WalkPlace> places;
    places.reserve(index.members.size());
    for (Component* c : index.members) {
        if (c->pendingDestroy_ || !c->gameObject_) continue;
        WalkPlace place;
        place.c = c;
        const GameObject* go = c->gameObject_;
        const auto& list = go->components_;
        place.component = static_cast<std::size_t>(
            std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }) - list.begin());
        bool reached = true;
        // Climbs from the object to its root and notes the index at each level, so the path comes
        // out backwards: 2, 1, 0 for the example 0, 1, 2. One inactive ancestor, or an object that
        // is in neither scene, rules the component out.
        for (const GameObject* node = go; node != nullptr;) {
            if (!node->activeInHierarchy_) {
                reached = false;
                break;
            }
            const Transform* parent = node->transform_->parent_;
            if (parent) {
                const auto& siblings = parent->children_;
                auto at = std::find(siblings.begin(), siblings.end(), node->transform_);
                if (at == siblings.end()) {
                    reached = false;
                    break;
                }
                place.path.push_back(static_cast<std::size_t>(at - siblings.begin()));
                node = parent->GetGameObject();
                continue;
            }
            std::size_t root = IndexIn(activeScene_->roots_, node);
            std::size_t scene = 0;
            if (root == activeScene_->roots_.size()) {
                root = IndexIn(persistentScene_->roots_, node);
                scene = 1;
                if (root == persistentScene_->roots_.size()) reached = false;
            }
            place.path.push_back(root);
            // The scene goes in last because the reversal below turns it into the first and
            // strongest sort key.
            place.path.push_back(scene);
            break;
        }
        if (!reached) continue;
        std::reverse(place.path.begin(), place.path.end());
        places.push_back(std::move(place));
    }
    std::sort(places.begin(), places.end(), WalkBefore);
    index.found.clear();
    for (const WalkPlace& p : places) index.found.push_back(p.c);
    index.serial = hierarchySerial_;
    index.answered = true;
    return index.found;
}

void Engine::QueueStart(Component* c) {
    // A component starts once in its life and stands in the queue at most once, so this can be
    // called each time it is enabled.
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    pendingStart_.emplace_back(c);
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->pendingDestroy_) return;
    // The mark makes repeated calls harmless: the object enters the queue once however often it is
    // destroyed.
    object->pendingDestroy_ = true;
    // Always deferred, during the engine's own destruction too: an OnDestroy
    // that walks the children and destroys each must not free what it walks.
    destroyQueue_.emplace_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->pendingDestroy_) return;
    // An object cannot exist without its transform: the hierarchy walks and FreeObject use it
    // without a null check.
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("[Engine] Destroy(): the transform of \"" + component->Name() +
                   "\" cannot be destroyed; destroy its object instead.");
        return;
    }
    component->pendingDestroy_ = true;
    // The component drops out of searches at once, although it is freed later, so cached answers
    // have to be renewed.
    HierarchyChanged();
    destroyComponentQueue_.emplace_back(component);
}

void Engine::RunDeferredDestruction() {
    // OnDestroy callbacks may queue more work, so this repeats until both queues are empty. The
    // limit of 64 rounds stops callbacks that keep destroying new objects from holding up the
    // frame; what remains stays queued for the next call.
    for (int guard = 0; guard < 64 && (!destroyQueue_.empty() || !destroyComponentQueue_.empty()); ++guard) {
        std::vector<Handle<GameObject>> objects;
        // Swapped out first, so that Destroy calls made by the callbacks fill a fresh queue and
        // not the one being walked.
        objects.swap(destroyQueue_);
        for (auto& h : objects)
            if (GameObject* go = h.Get()) DestroyNow(go);
        std::vector<Handle<Component>> comps;
        comps.swap(destroyComponentQueue_);
        for (auto& h : comps)
            if (Component* c = h.Get()) DestroyComponentNow(c);
    }
}

namespace {
// Lists parents before their children, the order in which the OnDestroy callbacks are made.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* t : go->GetTransform()->Children()) CollectSubtree(t->GetGameObject(), out);
}
}  // namespace

void Engine::DestroyNow(GameObject* go) {
    // Callbacks can run arbitrary code, so this handle is checked after each group of them before
    // the raw pointer is used again.
    Handle<GameObject> self(go);
    go->pendingDestroy_ = true;
    // 1. Disable the subtree (OnDisable, routines stop), parent first.
    if (go->activeInHierarchy_) go->Deactivate();
    if (!self) return;
    // 2. OnDestroy for every component that woke, parent first.
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    std::vector<Handle<GameObject>> handles(subtree.begin(), subtree.end());
    for (auto& h : handles) {
        GameObject* node = h.Get();
        if (!node) continue;
        node->pendingDestroy_ = true;
        for (std::size_t i = 0; i < node->components_.size(); ++i) {
            Component* c = node->components_[i].get();
            if (c->enabledCalled_) {
                // The flag is cleared before the callback, here and for awoken_ below, so neither
                // callback can run twice if destruction reaches the component again. It also
                // catches components that Deactivate has not disabled.
                c->enabledCalled_ = false;
                detail::Guarded(c, "OnDisable", [&] { c->OnDisable(); });
            }
            StopRoutinesOf(c);
            if (c->awoken_) {
                c->awoken_ = false;
                detail::Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
            }
        }
    }
    if (!self) return;
    // 3. Unlink from the parent or the scene's roots.
    Transform* t = go->transform_;
    if (Transform* parent = t->parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
        t->parent_ = nullptr;
        parent->OnChildrenChanged();
    } else if (go->scene_) {
        auto& roots = go->scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
    }
    HierarchyChanged();
    // 4. Free the subtree as it is now (callbacks may have moved children in or out).
    subtree.clear();
    CollectSubtree(go, subtree);
    // First pass: everything is marked dead and taken out of the lists while all of the subtree
    // still exists. Only then is memory freed, so the type tests never touch an object that is
    // half gone.
    for (GameObject* node : subtree) {
        for (auto& c : node->components_) {
            c->MarkDead();
            UnindexComponent(c.get());
            if (c->slot_ < components_.size() && components_[c->slot_] == c.get()) {
                components_[c->slot_] = nullptr;
                componentsHoles_ = true;
            }
        }
        node->MarkDead();
    }
    for (GameObject* node : subtree) FreeObject(node);
}

// Removes one object by moving the last one into its place. With five objects, freeing slot 1
// moves the one from slot 4 there, gives it slot 1 and leaves four.
void Engine::FreeObject(GameObject* go) {
    std::size_t slot = go->slot_;
    if (slot >= objects_.size() || objects_[slot].get() != go) return;
    // Taken out before it is deleted, so objects_ is already consistent when the destructors run.
    std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
    if (slot != objects_.size() - 1) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
    // These are plain pointers to transforms owned by other objects, which DestroyNow frees by
    // separate calls.
    owned->transform_->children_.clear();
    owned.reset();
}

// The single-component form of DestroyNow: the same callbacks in the same order, while the object
// and its other components stay.
void Engine::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    Handle<Component> h(c);
    c->pendingDestroy_ = true;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        detail::Guarded(c, "OnDisable", [&] { c->OnDisable(); });
    }
    StopRoutinesOf(c);
    if (c->awoken_) {
        c->awoken_ = false;
        detail::Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    // The callbacks may have brought the component to its end already, in which case nothing below
    // may touch it.
    if (!h) return;
    c->MarkDead();
    UnindexComponent(c);
    if (c->slot_ < components_.size() && components_[c->slot_] == c) {
        components_[c->slot_] = nullptr;
        componentsHoles_ = true;
    }
    if (go) {
        auto& list = go->components_;
        auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
        // The object owns its components, so erasing the entry is what frees this one. It has to
        // come after the index and the slot have been cleared.
        if (it != list.end()) list.erase(it);
    }
}

void Engine::CompactComponents() {
    if (!componentsHoles_) return;
    // Slides the live entries down and renumbers them, keeping their order and so the order of
    // updates. The list A, null, B, null, C becomes A, B, C with slots 0, 1, 2.
    std::size_t w = 0;
    for (std::size_t r = 0; r < components_.size(); ++r) {
        if (Component* c = components_[r]) {
            c->slot_ = w;
            components_[w++] = c;
        }
    }
    components_.resize(w);
    componentsHoles_ = false;
}

GameObject* Engine::Instantiate(const GameObject* original, Transform* parent) {
    if (!original) {
        Log::Error("[Engine] Instantiate(): the original is absent.");
        return nullptr;
    }
    // The original tree is taken as it is now: the copy may go under the original itself.
    struct Node {
        const GameObject* src;
        std::vector<Node> kids;
    };
    std::function<Node(const GameObject*)> snapshot = [&](const GameObject* go) {
        Node n{go, {}};
        for (Transform* ct : go->transform_->Children()) n.kids.push_back(snapshot(ct->GetGameObject()));
        return n;
    };
    // Nothing is copied until the whole snapshot exists. Otherwise, with the original as parent,
    // the copy would appear among the children being walked and be copied in turn.
    const Node tree = snapshot(original);
    CloneMap map;
    std::vector<Component*> cloned;
    std::vector<GameObject*> built;
    std::function<GameObject*(const Node&, Transform*, bool)> copy = [&](const Node& node, Transform* under,
                                                                       bool isRoot) -> GameObject* {
        const GameObject* src = node.src;
        std::unique_ptr<Component> tc = src->transform_->Clone();
        std::unique_ptr<Transform> t(static_cast<Transform*>(tc.release()));
        // Only the top object gets the suffix: "Door" becomes "Door(Clone)", while its child
        // "Handle" keeps its name. The last argument holds every copy in the building state.
        GameObject* dst = NewObject(isRoot ? src->name_ + "(Clone)" : src->name_, std::move(t), under, true);
        built.push_back(dst);
        dst->activeSelf_ = src->activeSelf_;
        dst->layer_ = src->layer_;
        map.Add(src, dst);
        map.Add(src->transform_, dst->transform_);
        cloned.push_back(dst->transform_);
        // Starts at 1 because component 0 is the transform, which was cloned above.
        for (std::size_t i = 1; i < src->components_.size(); ++i) {
            const Component* c = src->components_[i].get();
            if (c->pendingDestroy_) continue;
            std::unique_ptr<Component> cc = c->Clone();
            if (!cc) {
                Log::Error(std::string("[Engine] Instantiate(): the component ") + c->TypeName() + " of \"" +
                           src->name_ + "\" cannot be copied and was left out.");
                continue;
            }
            Component* added = dst->AddComponent(std::move(cc));
            if (added) {
                map.Add(c, added);
                cloned.push_back(added);
            }
        }
        for (const Node& kid : node.kids) copy(kid, dst->transform_, false);
        return dst;
    };
    GameObject* root = copy(tree, parent, true);
    // Runs after the whole tree is copied, so that a component can use the map to turn a reference
    // to any original, even a later one, into its copy.
    for (Component* c : cloned) detail::Guarded(c, "OnCloned", [&] { c->OnCloned(map); });
    // The building state ends for all the copies before the root is refreshed, so that activation
    // meets a finished tree with its references already adjusted.
    for (GameObject* go : built) go->building_ = false;
    root->RefreshActive();
    return root;
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Whole trees move: a call on a child takes its root and everything below it to the persistent
    // scene.
    GameObject* root = object->transform_->Root()->GetGameObject();
    if (root->scene_ == persistentScene_.get()) return;
    if (root->scene_) {
        auto& roots = root->scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    }
    persistentScene_->roots_.push_back(root);
    root->SetSceneRecursive(persistentScene_.get());
    HierarchyChanged();
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { sceneBuilders_[name] = std::move(builder); }

AsyncOperationPtr Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    // The frame number stamped here is what holds the load back until a later frame.
    pendingLoads_.push_back(PendingLoad{name, op, frameCount_});
    return op;
}

AsyncOperationPtr Engine::UnloadUnusedAssets() {
    auto op = std::make_shared<AsyncOperation>();
    pendingUnloads_.emplace_back(op, frameCount_);
    return op;
}

void Engine::LoadSceneNow(const std::string& name, const AsyncOperationPtr& op) {
    auto builder = sceneBuilders_.find(name);
    std::shared_ptr<const Template> sceneTemplate;
    // A registered builder takes precedence over a stored template. The name is resolved before
    // anything is destroyed, so an unknown scene fails the operation and leaves the current one as
    // it was.
    if (builder == sceneBuilders_.end()) {
        sceneTemplate = resources_->LoadSceneTemplate(name);
        if (!sceneTemplate) {
            Log::Error("[Engine] LoadSceneAsync(): Could not find scene \"" + name + "\".");
            op->Finish(false);
            return;
        }
    }
    // The old scene's roots go (the persistent objects live in their own scene).
    std::vector<Handle<GameObject>> roots(activeScene_->roots_.begin(), activeScene_->roots_.end());
    for (auto& h : roots)
        if (GameObject* go = h.Get()) DestroyNow(go);
    auto leftovers = activeScene_->roots_;  // made by OnDestroy callbacks: they go too
    for (GameObject* go : leftovers) DestroyNow(go);
    // Replaced before building starts, because NewObject puts objects without a parent into the
    // active scene.
    activeScene_ = std::make_unique<Scene>(name);
    HierarchyChanged();
    if (builder != sceneBuilders_.end()) {
        try {
            if (builder->second) builder->second(*activeScene_);
        } catch (const std::exception& e) {
            Log::Error("[Engine] LoadSceneAsync(): building scene \"" + name + "\" failed: " + e.what());
        }
    } else {
        sceneTemplate->InstantiateSceneRoots();
    }
    op->Finish(true);
}

// Walks depth first, the active scene before the persistent one, and stops as soon as the visitor
// returns true. An inactive object hides everything below it.
void Engine::VisitActive(const std::function<bool(GameObject*)>& visit) const {
    std::function<bool(GameObject*)> walk = [&](GameObject* go) -> bool {
        if (!go->activeInHierarchy_) return false;
        if (visit(go)) return true;
        for (Transform* t : go->transform_->Children())
            if (walk(t->GetGameObject())) return true;
        return false;
    };
    for (Scene* scene : {activeScene_.get(), persistentScene_.get()})
        for (GameObject* root : scene->roots_)
            if (walk(root)) return;
}

// Returns the first match in that walk, or null. Inactive objects are not found, and names need
// not be unique.
GameObject* Engine::FindObjectByName(const std::string& name) const {
    GameObject* found = nullptr;
    VisitActive([&](GameObject* go) {
        if (go->Name() == name) found = go;
        return found != nullptr;
    });
    return found;
}

// ---------------------------------------------------------------- routines

RoutineId Engine::StartRoutineOn(Component* host, Routine routine, Handle<Object> owner) {
    // An id of 0 means that no routine was started; every refusal below returns it too.
    if (!routine.Valid() || !host) return 0;
    // A routine of an owner already gone never takes its first step.
    if (!owner.IsEmpty() && owner.IsDestroyed()) return 0;
    if (!host->gameObject_ || !host->gameObject_->activeInHierarchy_ || host->pendingDestroy_) {
        Log::Warning("[Engine] StartRoutine(): Could not start a routine because \"" + host->Name() +
                     "\" is inactive.");
        return 0;
    }
    auto state = std::make_unique<detail::RoutineState>();
    state->id = nextRoutineId_++;
    state->host = host;
    // Tokens are kept beside the raw host pointer so that ResumeRoutines can tell that the host or
    // the owner has died without touching it.
    state->hostToken = host->LifeToken();
    if (!owner.IsEmpty()) state->ownerToken = owner.Token();
    Routine::Handle h = routine.Release();
    h.promise().state = state.get();
    state->root = h;
    state->current = h;
    detail::RoutineState& s = *state;
    // Registered before the first step, because that step may already stop the host's routines or
    // start others. The state lives on the heap, so this pointer survives growth of routines_.
    routinesById_[s.id] = &s;
    routines_.push_back(std::move(state));
    RoutineId id = s.id;
    // The first step runs right here, up to the first wait, so a short routine may have ended by
    // the time the caller gets its id.
    Resume(s);
    return id;
}

bool Engine::Resume(detail::RoutineState& s) {
    // While this is set, FinishRoutine only notes the request. Destroying a coroutine that is
    // executing is undefined behaviour, so the actual end comes after resume() returns.
    s.running = true;
    s.wait = WaitKind::None;
    std::coroutine_handle<> h = s.current;
    h.resume();
    s.running = false;
    if (s.done || s.failed || s.stopRequested) {
        FinishRoutine(s);
        return false;
    }
    // Records the phase in which the routine went to sleep, for the end-of-frame test in
    // ResumeRoutines.
    s.waitSerial = phaseSerial_;
    return true;
}

void Engine::FinishRoutine(detail::RoutineState& s) {
    if (s.running) {
        s.stopRequested = true;
        return;
    }
    if (s.root) {
        std::coroutine_handle<> root = s.root;
        // Cleared before destroy(), because destructors of the routine's locals may lead back
        // here; the second call then finds nothing to destroy.
        s.root = {};
        s.current = {};
        root.destroy();
    }
    s.done = true;
    s.op.reset();
    s.pred = nullptr;
}

void Engine::StopRoutine(Component* host, RoutineId id) {
    auto it = routinesById_.find(id);
    if (it == routinesById_.end()) return;
    detail::RoutineState& s = *it->second;
    // The host has to match, so a component cannot stop another one's routine by its id. The entry
    // stays in the list, marked done, until PruneRoutines.
    if (s.host == host && !s.done) FinishRoutine(s);
}

void Engine::StopRoutinesOf(Component* host) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        detail::RoutineState& s = *routines_[i];
        if (s.host == host && !s.done) FinishRoutine(s);
    }
}

void Engine::ResumeRoutines(bool endOfFrame) {
    // The count is fixed at the start: routines begun during this pass have already taken their
    // first step and are not resumed again in it.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::RoutineState* s = routines_[i].get();
        if (s->done || s->running) continue;
        if (!s->hostToken->alive || (s->ownerToken && !s->ownerToken->alive)) {
            FinishRoutine(*s);
            continue;
        }
        bool due = false;
        if (endOfFrame) {
            // Counting phases from 1, a routine that begins this wait in Update (3) resumes at
            // EndOfFrame (10) of the same frame. One that begins it at 10 is not due until 21, so
            // a loop of such waits runs once per frame.
            due = s->wait == WaitKind::EndOfFrame && s->waitSerial < phaseSerial_;
        } else if (s->wait != WaitKind::EndOfFrame && s->wait != WaitKind::None && s->waitFrame < frameCount_) {
            switch (s->wait) {
                case WaitKind::NextFrame: due = true; break;
                case WaitKind::GameSeconds: due = gameTime_ + kTimeEpsilon >= s->until; break;
                case WaitKind::RealSeconds: due = RealTimeSinceStartup() + kTimeEpsilon >= s->until; break;
                case WaitKind::Operation: due = !s->op || s->op->IsDone(); break;
                case WaitKind::Predicate:
                    try {
                        due = !s->pred || s->pred();
                    } catch (...) {
                        Log::Error("[Engine] ResumeRoutines(): a wait condition failed; the routine was stopped.");
                        FinishRoutine(*s);
                        continue;
                    }
                    break;
                default: break;
            }
        }
        if (due) Resume(*s);
    }
}

void Engine::PruneRoutines() {
    // Ids are dropped from the map first, while the states they point to still exist.
    for (const auto& s : routines_)
        if (s->done && !s->running) routinesById_.erase(s->id);
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const auto& s) { return s->done && !s->running; }),
                    routines_.end());
}

// ---------------------------------------------------------------- scheduled callbacks

ScheduleId Engine::AddScheduled(WaitKind kind, double until, std::function<void()> callback, Handle<Object> owner) {
    ScheduleId id = nextScheduleId_++;
    // Remembers that there was an owner at all, so a callback without one is not mistaken for one
    // whose owner is gone.
    bool tied = !owner.IsEmpty();
    scheduled_.push_back(Scheduled{id, kind, until, frameCount_, phaseSerial_, tied, std::move(owner),
                                   std::move(callback)});
    return id;
}

ScheduleId Engine::After(double gameSeconds, std::function<void()> callback, Handle<Object> owner) {
    // A delay of 0 or less still waits for the next frame: RunScheduled requires a later frame as
    // well as the deadline.
    return AddScheduled(WaitKind::GameSeconds, gameTime_ + gameSeconds, std::move(callback), std::move(owner));
}
ScheduleId Engine::AfterRealtime(double seconds, std::function<void()> callback, Handle<Object> owner) {
    return AddScheduled(WaitKind::RealSeconds, RealTimeSinceStartup() + seconds, std::move(callback),
                        std::move(owner));
}
ScheduleId Engine::NextFrame(std::function<void()> callback, Handle<Object> owner) {
    return AddScheduled(WaitKind::NextFrame, 0, std::move(callback), std::move(owner));
}
ScheduleId Engine::AtEndOfFrame(std::function<void()> callback, Handle<Object> owner) {
    return AddScheduled(WaitKind::EndOfFrame, 0, std::move(callback), std::move(owner));
}

void Engine::Cancel(ScheduleId id) {
    for (auto& s : scheduled_)
        if (s.id == id) s.cancelled = true;
}

void Engine::RunScheduled(bool endOfFrame) {
    // Callbacks scheduled by other callbacks lie beyond this count and wait for a later pass.
    std::size_t n = scheduled_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Scheduled& s = scheduled_[i];
        if (s.cancelled) continue;
        bool due = false;
        if (endOfFrame) {
            due = s.kind == WaitKind::EndOfFrame && s.serial < phaseSerial_;
        } else if (s.kind != WaitKind::EndOfFrame && s.frame < frameCount_) {
            if (s.kind == WaitKind::NextFrame) due = true;
            if (s.kind == WaitKind::GameSeconds) due = gameTime_ + kTimeEpsilon >= s.until;
            if (s.kind == WaitKind::RealSeconds) due = RealTimeSinceStartup() + kTimeEpsilon >= s.until;
        }
        if (!due) continue;
        // Marked as used before the call, so it runs at most once even if it fails, and the sweep
        // at the end removes it. An entry whose owner is gone is dropped in the same way.
        s.cancelled = true;
        if (s.tied && s.owner.IsDestroyed()) continue;
        std::function<void()> fn = std::move(s.callback);  // `s` may move when a callback schedules more
        if (!fn) continue;
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("[Engine] RunScheduled(): a scheduled callback failed: ") + e.what());
        } catch (...) {
            Log::Error("[Engine] RunScheduled(): a scheduled callback failed.");
        }
    }
    scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(), [](const Scheduled& s) { return s.cancelled; }),
                     scheduled_.end());
}

// ---------------------------------------------------------------- application

void Engine::SendApplicationPause(bool paused) {
    paused_ = paused;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        // Waking is enough here; unlike Update, this does not require that Start has run.
        if (c && c->awoken_ && c->IsActiveAndEnabled())
            detail::Guarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
}

void Engine::SendApplicationFocus(bool focused) {
    // Stored before the callbacks, so they see the new state if they ask the engine for it.
    focused_ = focused;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->awoken_ && c->IsActiveAndEnabled())
            detail::Guarded(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
    }
}

}  // namespace platform
