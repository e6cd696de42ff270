// The sinks of a playable graph. An output names one source playable;
// evaluating the graph walks the playables that feed each output (the
// prepare pass), and the output's stage callbacks run a second walk (the
// process pass of script outputs, the animator's passes of animation
// outputs).
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Director/DirectorList.h"
#include "Runtime/Director/PlayableFrameInfo.h"
#include "Runtime/Director/PlayableHandle.h"
#include "Runtime/Mono/ScriptingGCHandle.h"

#include <cstdint>
#include <vector>

class Playable;
class PlayableGraph;
class PlayableOutput;

// A stage callback receives every output of a stage that registered it, over
// all playing graphs, and the stage number.
typedef void (*PlayableStageCallback)(PlayableOutput* const* outputs, int32_t count, int32_t stage);

struct PlayableStageCallbackEntry
{
    PlayableStageCallback callback;
    int32_t stage;
};

class PlayableOutput : public DirectorListElement
{
public:
    PlayableOutput(PlayableGraph* graph, uint32_t nameHash);
    virtual ~PlayableOutput();
    PlayableOutput(const PlayableOutput&) = delete;
    PlayableOutput& operator=(const PlayableOutput&) = delete;

    virtual void BeforeDestroy() {}
    virtual int32_t GetDataKind() const = 0;
    virtual void GetStageCallbacks(std::vector<PlayableStageCallbackEntry>& callbacks) const = 0;
    // Refuses (false, nothing changed) a playable whose data kind is neither
    // script nor the output's.
    virtual bool SetSourcePlayable(Playable* playable);
    virtual void ReleaseReference(void* object) { (void)object; }
    virtual void SetSourcePort(int32_t port) { m_SourcePort = port; }
    virtual void NotifyTopologyChanged() = 0;
    virtual void OnEvaluate(const PlayableFrameInfo& info) { (void)info; }
    // The core class PlayableOutput (ScriptPlayableOutput for script
    // outputs); null before the scripting runtime filled its class table.
    virtual ScriptingClassPtr GetScriptClass() const;
    virtual bool IsOfType(ScriptingClassPtr klass) const { return klass == GetScriptClass(); }

    PlayableOutputHandle GetHandle();
    // The source when its handle is valid and it is not destroyed.
    Playable* GetUsableSource() const;
    // The source while its handle is valid, even when destroyed.
    Playable* GetRawSource() const;
    void DropUnusableSource();
    int32_t GetSourcePort() const { return m_SourcePort; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    uint32_t GetNameHash() const { return m_NameHash; }
    PlayableGraph* GetGraph() const { return m_Graph; }
    // The object handed to managed process callbacks, held strongly; null
    // releases the one held.
    // The asset-side object a director looks up in its scene bindings to
    // find the output's target (none by default).
    InstanceID GetReferenceObject() const { return m_ReferenceObject; }
    void SetReferenceObject(InstanceID object) { m_ReferenceObject = object; }
    void SetUserData(ScriptingObjectPtr object);
    ScriptingObjectPtr GetUserData() const;
    bool NeedsNotify() const { return m_NeedsNotify; }
    void NotifyIfNeeded();
    // The prepare pass from this output's source (see the source file).
    void Evaluate(const PlayableFrameInfo& info);
    // PlayableGraph::Prefetch's steps 1 to 3 for this output.
    void PrefetchSource(int step) const;
    // Before-destroy hook, release of the handle node and of the user data.
    void CommonCleanup();

protected:
    PlayableGraph* m_Graph;
    PlayableHandle m_Source;
    int32_t m_SourcePort = -1;
    bool m_NeedsNotify = false;

private:
    VersionedHandleNode* m_HandleNode = nullptr;
    float m_Weight = 1.0f;
    uint32_t m_NameHash;
    ScriptingGCHandle m_UserData;
    InstanceID m_ReferenceObject = 0;
};

// Managed processing: playables of the script kind only; its process pass
// runs at stage 2.
class ScriptPlayableOutput : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;
    int32_t GetDataKind() const override { return 3; }
    void GetStageCallbacks(std::vector<PlayableStageCallbackEntry>& callbacks) const override;
    void NotifyTopologyChanged() override {}
    ScriptingClassPtr GetScriptClass() const override;

    // The stage callback: the process pass of each output.
    static void ProcessOutputs(PlayableOutput* const* outputs, int32_t count, int32_t stage);
};

// The audio output in its least form: the AudioSource it plays into (by
// instance ID, 0 for none) and whether it must be bound to it again; the
// audio module makes it play.
class AudioPlayableOutput : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;
    int32_t GetDataKind() const override { return 1; }
    void GetStageCallbacks(std::vector<PlayableStageCallbackEntry>& callbacks) const override { (void)callbacks; }
    void NotifyTopologyChanged() override {}

    void SetTarget(InstanceID source)
    {
        m_Target = source;
        m_NeedsRebind = true;
    }
    InstanceID GetTarget() const { return m_Target; }
    bool NeedsRebind() const { return m_NeedsRebind; }
    void ClearRebind() { m_NeedsRebind = false; }

private:
    InstanceID m_Target = 0;
    bool m_NeedsRebind = false;
};

// Walks from node through its inputs as the prepare pass does; exposed for
// the graph's and the tests' use.
void VisitPlayableForPrepare(Playable* node, PlayableVisitInfo& visit, bool& jobSafe, bool isRoot);
