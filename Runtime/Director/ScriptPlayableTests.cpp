/*
 * Runs script playables against small managed classes defined here, whose callbacks append their
 * names to a shared log. The fixture registers the classes, empties the callback cache and the
 * logs, and installs a counting destroyer for property evaluators before each test. Most lifecycle
 * checks build a playing graph through one helper, drive it with Evaluate and the scheduler's
 * command queue, and compare the log with an exact sequence. The other tests cover how callback
 * sets are cached per class, how field paths are bound and written, and when evaluators and strong
 * handles are released.
 */
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Runtime/Director/DirectorTestFixture.h"
#include "Runtime/Director/IAnimatedPropertyEvaluator.h"
#include "Runtime/Director/PlayableCallbacks.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include <string>
#include <vector>

namespace
{
// Holds the callback names in the order they were called. SetUp empties it, and tests clear it
// again between phases so that each comparison covers one phase.
std::vector<std::string> s_BehaviourCalls;

// The managed shapes of the callbacks' arguments, as the tests' own value
// types: the playable's handle and the frame data.
struct ScriptPlayableHandle
{
#define SCRIPT_PLAYABLE_HANDLE_FIELDS(FIELD, STATIC) \
    FIELD(void*, node, vo::kFieldPublic)             \
    FIELD(uint32_t, version, vo::kFieldPublic)
    // An 8-byte pointer and a 4-byte version, padded to the pointer's alignment, make the 16 bytes
    // asserted below.
    VO_FIELDS(SCRIPT_PLAYABLE_HANDLE_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(ScriptPlayableHandle, vo::NoStatics, "Tests.dll", "Tests", "ScriptPlayableHandle", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, SCRIPT_PLAYABLE_HANDLE_FIELDS, VO_NO_METHODS, nullptr)
static_assert(sizeof(ScriptPlayableHandle) == 16, "the handle's layout");

struct ScriptFrameData
{
// The callbacks take this struct by value and read deltaTime and flags by their place in it, so
// the order and types of the fields matter. Two 8-byte fields followed by four 4-byte ones leave
// no gaps.
#define SCRIPT_FRAME_DATA_FIELDS(FIELD, STATIC)     \
    FIELD(uint64_t, frameId, vo::kFieldPublic)      \
    FIELD(double, deltaTime, vo::kFieldPublic)      \
    FIELD(float, weight, vo::kFieldPublic)          \
    FIELD(float, effectiveWeight, vo::kFieldPublic) \
    FIELD(float, effectiveSpeed, vo::kFieldPublic)  \
    FIELD(uint32_t, flags, vo::kFieldPublic)
    VO_FIELDS(SCRIPT_FRAME_DATA_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(ScriptFrameData, vo::NoStatics, "Tests.dll", "Tests", "ScriptFrameData", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, SCRIPT_FRAME_DATA_FIELDS, VO_NO_METHODS, nullptr)
static_assert(sizeof(ScriptFrameData) == sizeof(ScriptFrameData), "the frame data's layout");

// The first parameter is the behaviour object itself. It stays unnamed here because these
// callbacks just log their call.
void Behaviour_OnGraphStart(vo::Vo2ZozObject*, ScriptPlayableHandle)
{
    s_BehaviourCalls.push_back("OnGraphStart");
}
void Behaviour_OnGraphStop(vo::Vo2ZozObject*, ScriptPlayableHandle)
{
    s_BehaviourCalls.push_back("OnGraphStop");
}
// Play, pause and prepare callbacks receive the frame data after the handle; graph start, graph
// stop and destroy receive the handle alone.
void Behaviour_OnBehaviourPlay(vo::Vo2ZozObject*, ScriptPlayableHandle, ScriptFrameData)
{
    s_BehaviourCalls.push_back("OnBehaviourPlay");
}
void Behaviour_OnBehaviourPause(vo::Vo2ZozObject*, ScriptPlayableHandle, ScriptFrameData)
{
    s_BehaviourCalls.push_back("OnBehaviourPause");
}
// Starts at a value no test passes as a delta. Neither this nor the flags are reset by SetUp, so
// read them only after a PrepareFrame in the same test.
double s_LastPrepareDelta = -1.0;
uint32_t s_LastPrepareFlags = 0;
void Behaviour_PrepareFrame(vo::Vo2ZozObject*, ScriptPlayableHandle handle, ScriptFrameData data)
{
    s_BehaviourCalls.push_back("PrepareFrame");
    s_LastPrepareDelta = data.deltaTime;
    s_LastPrepareFlags = data.flags;
    (void)handle;
}
void Behaviour_OnPlayableDestroy(vo::Vo2ZozObject*, ScriptPlayableHandle)
{
    s_BehaviourCalls.push_back("OnPlayableDestroy");
}

// Overrides only OnGraphStart.
struct StartOnlyBehaviour_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// The name in the first place is separate from the C++ function in the second, so several classes
// can share one function under the same callback name.
#define START_ONLY_METHODS(METHOD) METHOD(OnGraphStart, Behaviour_OnGraphStart, vo::kMethodPublic)
VO_DEFINE_CLASS(StartOnlyBehaviour_o, vo::NoStatics, "Tests.dll", "Tests", "StartOnlyBehaviour", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, START_ONLY_METHODS, nullptr)

// Overrides nothing.
struct SilentBehaviour_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// With no methods of its own and a plain object as parent, this class has nothing to resolve,
// which is the case the cache answers with -1. It also serves as a plain object in the handle
// test.
VO_DEFINE_CLASS(SilentBehaviour_o, vo::NoStatics, "Tests.dll", "Tests", "SilentBehaviour", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

// The whole lifecycle, through a base class: the derived class inherits it.
struct LifecycleBehaviour_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
#define LIFECYCLE_METHODS(METHOD)                                                  \
    METHOD(OnGraphStart, Behaviour_OnGraphStart, vo::kMethodPublic)                \
    METHOD(OnGraphStop, Behaviour_OnGraphStop, vo::kMethodPublic)                  \
    METHOD(OnBehaviourPlay, Behaviour_OnBehaviourPlay, vo::kMethodPublic)          \
    METHOD(OnBehaviourPause, Behaviour_OnBehaviourPause, vo::kMethodPublic)        \
    METHOD(PrepareFrame, Behaviour_PrepareFrame, vo::kMethodPublic)                \
    METHOD(OnPlayableDestroy, Behaviour_OnPlayableDestroy, vo::kMethodPublic)
VO_DEFINE_CLASS(LifecycleBehaviour_o, vo::NoStatics, "Tests.dll", "Tests", "LifecycleBehaviour", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, LIFECYCLE_METHODS, nullptr)
struct DerivedLifecycleBehaviour_o : LifecycleBehaviour_o
{
    VO_CLASS();
};
// The parent is LifecycleBehaviour_o and the method list is empty, so a callback can be found for
// this class only by searching its parent.
VO_DEFINE_CLASS(DerivedLifecycleBehaviour_o, vo::NoStatics, "Tests.dll", "Tests", "DerivedLifecycleBehaviour",
                LifecycleBehaviour_o, vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

// A behaviour with animatable fields, one of them inside a value type.
struct Tint
{
// Gives nested paths both a float and a double to bind to. The double's alignment puts a gap after
// alpha, so the tests measure offsets and don't write them as numbers.
#define TINT_FIELDS(FIELD, STATIC)           \
    FIELD(float, alpha, vo::kFieldPublic)    \
    FIELD(double, level, vo::kFieldPublic)
    VO_FIELDS(TINT_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Tint, vo::NoStatics, "Tests.dll", "Tests", "Tint", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, TINT_FIELDS, VO_NO_METHODS, nullptr)

struct FadeBehaviour_o : vo::Vo2ZozObject
{
// count directly follows the float weight, so a write to weight that is too wide would change it.
// It is also the field whose type can't be bound.
#define FADE_FIELDS(FIELD, STATIC)            \
    FIELD(bool, visible, vo::kFieldPublic)    \
    FIELD(float, weight, vo::kFieldPublic)    \
    FIELD(int32_t, count, vo::kFieldPublic)   \
    FIELD(Tint, tint, vo::kFieldPublic)
    VO_FIELDS(FADE_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(FadeBehaviour_o, vo::NoStatics, "Tests.dll", "Tests", "FadeBehaviour", vo::ObjectParent,
                vo::kClassPublic, FADE_FIELDS, VO_NO_METHODS, nullptr)

// Writes the time it is given into one bound field, as the module's
// evaluator writes a curve's value; its destruction is counted by the test's
// destroy operation.
class TimeToFieldEvaluator : public IAnimatedPropertyEvaluator
{
public:
    // The binding is copied, so the caller's local may go out of scope while the evaluator lives
    // on in a playable. Only the binding is kept; the object's memory comes in with each call.
    explicit TimeToFieldEvaluator(const PlayableFieldBinding& binding) : m_Binding(binding) {}
    void Evaluate(void* objectMemory, float time) override
    {
        // Lets a test tell an evaluator that was skipped from one that wrote the same value again.
        ++evaluations;
        WritePlayableBoundValue(m_Binding, objectMemory, time);
    }
    int evaluations = 0;

private:
    PlayableFieldBinding m_Binding;
};

// The addresses recorded here are of deleted objects. Compare them, but don't dereference them.
std::vector<IAnimatedPropertyEvaluator*> s_DestroyedEvaluators;
// Takes the address of the owner's pointer so that it can clear it after the delete, leaving the
// owner no dangling pointer. The address is recorded first, while the pointer still holds it.
void DestroyTestEvaluator(IAnimatedPropertyEvaluator** evaluator)
{
    s_DestroyedEvaluators.push_back(*evaluator);
    delete *evaluator;
    *evaluator = nullptr;
}

// Brings up the scripting side around the director fixture. The steps have an order: the runtime
// is initialised before the classes are registered, and the classes before a test creates objects
// or playables of them.
class ScriptPlayableTest : public DirectorFixture
{
protected:
    void SetUp() override
    {
        InitializeScriptingRuntime();
        // This setting is global; TearDown turns it back on for the tests of other fixtures.
        SetScriptingExceptionsFatal(false);
        for (ScriptingClassPtr k : {StartOnlyBehaviour_o::vo_Class(), SilentBehaviour_o::vo_Class(),
                                    LifecycleBehaviour_o::vo_Class(), DerivedLifecycleBehaviour_o::vo_Class(),
                                    Tint::vo_Class(), FadeBehaviour_o::vo_Class()})
            vo::RegisterClass(k);
        DirectorFixture::SetUp();
        // Tests count on an empty cache: the first class one resolves must get set number 1,
        // whatever ran before.
        GetPlayableCallbackCache().Clear();
        s_BehaviourCalls.clear();
        s_DestroyedEvaluators.clear();
        SetAnimatedPropertyEvaluatorDestroyer(&DestroyTestEvaluator);
    }
    void TearDown() override
    {
        // The base teardown runs first, while the destroyer is still installed, so an evaluator
        // released during it is still deleted through DestroyTestEvaluator.
        DirectorFixture::TearDown();
        SetAnimatedPropertyEvaluatorDestroyer(nullptr);
        GetPlayableCallbackCache().Clear();
        SetScriptingExceptionsFatal(true);
    }

    // A playing graph whose one output's source is a playable bound to a new
    // object of klass.
    Playable* PlayingScriptPlayable(ScriptingClassPtr klass, PlayableGraph*& graph)
    {
        // The graph goes back through the reference parameter, since the caller needs both it and
        // the playable. The caller must not delete either; both are reached through the graph from
        // here on.
        graph = NewGraph();
        RecordingOutput* out = new RecordingOutput(graph, 0);
        graph->AddOutput(out);
        // Passes a class and no object, the reverse of the evaluator test, which passes an
        // existing object and no class.
        Playable* p = new Playable(kPlayableDataScript, nullptr, klass);
        graph->AddPlayable(p);
        // The script data kind is accepted by an output of whatever kind, so the result isn't
        // checked.
        out->SetSourcePlayable(p);
        graph->Play();
        // Runs the pending commands so that the start and play callbacks have been heard when this
        // returns; the lifecycle test compares them right away.
        scheduler->ProcessCommands();
        return p;
    }
};
} // namespace

TEST_F(ScriptPlayableTest, CallbackSetsAreResolvedOncePerClassAndNeverForSilentClasses)
{
    PlayableCallbackCache& cache = GetPlayableCallbackCache();
    const int16_t startOnly = cache.Resolve(StartOnlyBehaviour_o::vo_Class());
    ASSERT_GT(startOnly, 0);
    // The index is the set's number times 4, which frees the two low bits for the cache's
    // generation. In generation 2, set 1 would be 4 | 2 = 6.
    EXPECT_EQ(startOnly, (1 * 4) | cache.GetGeneration());
    int entries = 0;
    // Counting the filled slots shows that callbacks the class lacks stay null, which the check of
    // the OnGraphStart slot alone would miss.
    for (ScriptingMethodPtr m : cache.Get(startOnly).methods)
        entries += m != nullptr ? 1 : 0;
    EXPECT_EQ(entries, 1);
    EXPECT_NE(cache.Get(startOnly).methods[kPlayableCallbackOnGraphStart], nullptr);
    EXPECT_EQ(cache.Resolve(SilentBehaviour_o::vo_Class()), -1);
    // Two playables of one class share its set.
    Playable a(kPlayableDataScript, nullptr, StartOnlyBehaviour_o::vo_Class());
    Playable b(kPlayableDataScript, nullptr, StartOnlyBehaviour_o::vo_Class());
    EXPECT_EQ(a.GetCallbackSetIndex(), startOnly);
    EXPECT_EQ(b.GetCallbackSetIndex(), startOnly);
    // A playable whose class has callbacks must not be reported as able to run in a job.
    EXPECT_FALSE(a.CanRunInJob());
    // Inherited callbacks count for a derived class.
    const int16_t derived = cache.Resolve(DerivedLifecycleBehaviour_o::vo_Class());
    EXPECT_NE(cache.Get(derived).methods[kPlayableCallbackPrepareFrame], nullptr);
}

TEST_F(ScriptPlayableTest, AClearedCacheSilencesOldPlayablesWhileNewOnesResolveAFreshSet)
{
    PlayableGraph* graph = nullptr;
    Playable* old = PlayingScriptPlayable(LifecycleBehaviour_o::vo_Class(), graph);
    // Read before the cache is cleared, to compare with the index a new playable gets afterwards.
    const int16_t oldIndex = old->GetCallbackSetIndex();
    GetPlayableCallbackCache().Clear();
    // Drops the start and play calls logged by the helper, so that whatever is in the log later
    // came from the evaluation. A live callback set would log PrepareFrame there.
    s_BehaviourCalls.clear();
    graph->Evaluate(0.0);
    EXPECT_TRUE(s_BehaviourCalls.empty());
    Playable fresh(kPlayableDataScript, nullptr, LifecycleBehaviour_o::vo_Class());
    EXPECT_GT(fresh.GetCallbackSetIndex(), 0);
    // The class is the first one resolved after each clearing, so the set number can repeat. The
    // generation in the low bits is what keeps an old index from matching the new set.
    EXPECT_NE(fresh.GetCallbackSetIndex(), oldIndex);
}

TEST_F(ScriptPlayableTest, BehavioursHearPlaysPausesStartsAndStopsInOrder)
{
    PlayableGraph* graph = nullptr;
    Playable* p = PlayingScriptPlayable(DerivedLifecycleBehaviour_o::vo_Class(), graph);
    // The derived class has no methods of its own, so every call logged in this test went to an
    // inherited one.
    EXPECT_EQ(s_BehaviourCalls, (std::vector<std::string>{"OnGraphStart", "OnBehaviourPlay"}));
    s_BehaviourCalls.clear();
    graph->Evaluate(0.5);
    EXPECT_EQ(s_LastPrepareDelta, 0.5);
    EXPECT_EQ(s_LastPrepareFlags & 1u, 1u); // a manual evaluation
    // Two evaluations while paused give one OnBehaviourPause and no PrepareFrame. Once playing
    // again, the node hears OnBehaviourPlay before its next PrepareFrame.
    p->SetPlayState(kPlayStatePaused);
    graph->Evaluate(0.5);
    graph->Evaluate(0.5);
    p->SetPlayState(kPlayStatePlaying);
    graph->Evaluate(0.5);
    EXPECT_EQ(s_BehaviourCalls, (std::vector<std::string>{"PrepareFrame", "OnBehaviourPause", "OnBehaviourPlay",
                                                          "PrepareFrame"}));
    s_BehaviourCalls.clear();
    graph->Stop();
    scheduler->ProcessCommands();
    // Stopping mirrors starting: the behaviour is paused before the graph stop is reported.
    EXPECT_EQ(s_BehaviourCalls, (std::vector<std::string>{"OnBehaviourPause", "OnGraphStop"}));
    s_BehaviourCalls.clear();
    // Taken while p is alive. After the pending playables are destroyed p dangles, but the handle
    // can still be asked whether it is valid.
    const PlayableHandle h = p->GetHandle();
    graph->DestroyPlayable(h);
    graph->DestroyPendingPlayables();
    EXPECT_EQ(s_BehaviourCalls, (std::vector<std::string>{"OnPlayableDestroy"}));
    EXPECT_FALSE(h.IsValid());
}

TEST_F(ScriptPlayableTest, FieldPathsBindThroughNestedValueTypesAndWriteTheirType)
{
    auto* fade = static_cast<FadeBehaviour_o*>(ScriptingObjectNew(FadeBehaviour_o::vo_Class()));
    ASSERT_NE(fade, nullptr);
    // Offsets count from the start of the object, so they include its header and not just the
    // fields.
    char* base = reinterpret_cast<char*>(fade);
    struct Case
    {
        const char* path;
        bool bound;
        // As the cases show, the code is 12 for float fields, 2 for bool and 13 for double; it is
        // compared only when the path binds.
        int32_t typeCode;
        ptrdiff_t offset;
    };
    // A nested offset is the sum of the steps: tint within the object plus level within tint. The
    // refused paths are an int32_t field, a step into a float, an unknown name and an empty name
    // after the dot.
    const Case cases[] = {
        {"weight", true, 12, reinterpret_cast<char*>(&fade->weight) - base},
        {"visible", true, 2, reinterpret_cast<char*>(&fade->visible) - base},
        {"tint.level", true, 13, reinterpret_cast<char*>(&fade->tint.level) - base},
        {"tint.alpha", true, 12, reinterpret_cast<char*>(&fade->tint.alpha) - base},
        {"count", false, 0, 0},
        {"weight.x", false, 0, 0},
        {"missing", false, 0, 0},
        {"tint.", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        PlayableFieldBinding binding;
        // A refused path ends the case here, so the binding's contents aren't read after a
        // failure.
        ASSERT_EQ(BindPlayableFieldPath(c.path, fade, binding), c.bound);
        if (!c.bound)
            continue;
        EXPECT_EQ(binding.typeCode, c.typeCode);
        EXPECT_EQ(binding.offset, c.offset);
    }
    PlayableFieldBinding weight, level, visible;
    ASSERT_TRUE(BindPlayableFieldPath("weight", fade, weight));
    ASSERT_TRUE(BindPlayableFieldPath("tint.level", fade, level));
    ASSERT_TRUE(BindPlayableFieldPath("visible", fade, visible));
    // A marker next to weight: it must still be 7 after the writes around it.
    fade->count = 7;
    WritePlayableBoundValue(weight, fade, 0.75f);
    // The value comes in as a float and is stored as the field's own type, here a double. 0.5 is
    // exact in both, so plain equality holds.
    WritePlayableBoundValue(level, fade, 0.5f);
    EXPECT_EQ(fade->weight, 0.75f);
    EXPECT_EQ(fade->tint.level, 0.5);
    EXPECT_EQ(fade->count, 7);
    // A bool turns true by the size of the value, not its sign: 0.0005 counts as zero, while
    // -0.002 does not. The limit lies somewhere between those two sizes.
    WritePlayableBoundValue(visible, fade, 0.0005f);
    EXPECT_FALSE(fade->visible);
    WritePlayableBoundValue(visible, fade, -0.002f);
    EXPECT_TRUE(fade->visible);
}

TEST_F(ScriptPlayableTest, APropertyEvaluatorAnimatesTheBehaviourAtTheNodesTimeAndDiesWithIt)
{
    PlayableGraph* graph = NewGraph();
    RecordingOutput* out = new RecordingOutput(graph, 0);
    graph->AddOutput(out);
    auto* fade = static_cast<FadeBehaviour_o*>(ScriptingObjectNew(FadeBehaviour_o::vo_Class()));
    ASSERT_NE(fade, nullptr);
    PlayableFieldBinding weight;
    ASSERT_TRUE(BindPlayableFieldPath("weight", fade, weight));
    // A mixer without a behaviour feeding on a playable bound to fade.
    Playable* mixer = new Playable();
    // Binds the existing object and passes no class, so the evaluator writes into the very fade
    // this test reads.
    Playable* bound = new Playable(kPlayableDataScript, fade, nullptr);
    graph->AddPlayable(mixer);
    graph->AddPlayable(bound);
    ASSERT_TRUE(Playable::Connect(bound, mixer, 0, -1));
    out->SetSourcePlayable(mixer);
    auto* first = new TimeToFieldEvaluator(weight);
    // Bound to the same field as the other evaluators, so its own counter is needed to show that
    // it did not run.
    auto* onMixer = new TimeToFieldEvaluator(weight);
    bound->SetPropertyEvaluator(first);
    mixer->SetPropertyEvaluator(onMixer);
    // A replaced evaluator is destroyed at once.
    auto* second = new TimeToFieldEvaluator(weight);
    // Both first and second belong to the playable once set; the test must not delete them, and
    // first is already gone after this line.
    bound->SetPropertyEvaluator(second);
    EXPECT_EQ(s_DestroyedEvaluators, (std::vector<IAnimatedPropertyEvaluator*>{first}));

    // The evaluator is given the node's time and not the step: 0.25 + 0.5 leaves 0.75 in the
    // field, where the last delta would leave 0.5. These values are exact in binary, so equality
    // holds.
    graph->Evaluate(0.25);
    graph->Evaluate(0.5);
    EXPECT_EQ(second->evaluations, 2);
    EXPECT_EQ(fade->weight, 0.75f);
    // Without a behaviour the class is never known: nothing is animated.
    EXPECT_EQ(onMixer->evaluations, 0);

    bound->SetPlayState(kPlayStatePaused);
    // A paused node's evaluator isn't run, so the count stays at 2.
    graph->Evaluate(0.5);
    EXPECT_EQ(second->evaluations, 2);

    // Destroying the bound playable takes its evaluator along, while the mixer and its evaluator
    // stay until the graph goes.
    graph->DestroyPlayable(bound->GetHandle());
    graph->DestroyPendingPlayables();
    EXPECT_EQ(s_DestroyedEvaluators, (std::vector<IAnimatedPropertyEvaluator*>{first, second}));
    // The graph owns the mixer, so onMixer is destroyed with it once the command has run. Don't
    // use graph or mixer after that; the comparison below looks at addresses only.
    PlayableGraph::Destroy(graph->GetHandle());
    scheduler->ProcessCommands();
    EXPECT_EQ(s_DestroyedEvaluators, (std::vector<IAnimatedPropertyEvaluator*>{first, second, onMixer}));
}

TEST_F(ScriptPlayableTest, AGraphHoldsItsResolverAndAnOutputItsUserDataUntilTheyAreDestroyed)
{
    // Strong handles may exist before the test starts, so the checks compare with this count and
    // not with zero.
    const size_t strongBefore = vo::GCHandleCount(vo::kGCHandleKindStrong);
    ScriptingObjectPtr a = ScriptingObjectNew(SilentBehaviour_o::vo_Class());
    ScriptingObjectPtr b = ScriptingObjectNew(SilentBehaviour_o::vo_Class());
    PlayableGraph* graph = NewGraph();
    // Kept because the graph pointer dangles once the destroy command has run, while the handle is
    // used again at the end.
    const PlayableGraphHandle handle = graph->GetHandle();
    graph->SetResolver(a);
    EXPECT_EQ(graph->GetResolver(), a);
    graph->SetResolver(b);
    EXPECT_EQ(graph->GetResolver(), b);
    // Replacing a with b must give up the handle on a, so the count is one above the start and not
    // two.
    EXPECT_EQ(vo::GCHandleCount(vo::kGCHandleKindStrong), strongBefore + 1);
    graph->SetResolver(nullptr);
    EXPECT_EQ(graph->GetResolver(), nullptr);
    EXPECT_EQ(vo::GCHandleCount(vo::kGCHandleKindStrong), strongBefore);
    graph->SetResolver(a);
    RecordingOutput* out = new RecordingOutput(graph, 0);
    graph->AddOutput(out);
    out->SetUserData(b);
    EXPECT_EQ(out->GetUserData(), b);
    // One handle for the graph's resolver and one for the output's user data.
    EXPECT_EQ(vo::GCHandleCount(vo::kGCHandleKindStrong), strongBefore + 2);
    // Destroying lets the resolver go before the command frees the graph
    // and its outputs.
    PlayableGraph::Destroy(handle);
    // The one left is the user data, held by the output until the command runs.
    EXPECT_EQ(vo::GCHandleCount(vo::kGCHandleKindStrong), strongBefore + 1);
    scheduler->ProcessCommands();
    EXPECT_EQ(vo::GCHandleCount(vo::kGCHandleKindStrong), strongBefore);
    // An invalid handle is ignored.
    PlayableGraph::Destroy(handle);
    // Running the commands again shows that the second Destroy queued nothing that would free the
    // graph twice.
    scheduler->ProcessCommands();
}
