// The records that a graph evaluation carries down its playables.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class Playable;

enum PlayableEvaluationKind : int32_t
{
    kPlayableEvaluateFrame = 0,
    kPlayableGraphStarted = 1,
    kPlayableGraphStopped = 2,
    kPlayableEvaluateManual = 3,
    kPlayableGraphDestroyed = 4,
};

enum PlayState : int32_t
{
    kPlayStatePaused = 0,
    kPlayStatePlaying = 1,
};

// One evaluation of a graph (built on the stack by the graph).
struct PlayableFrameInfo
{
    uint64_t frameId = 0;
    double deltaTime = 0.0;
    // The local time of the output's source after its advance.
    double rootTime = 0.0;
    float unusedScale = 1.0f;
    uint64_t samplePosition = 0;
    int32_t sampleRate = 0;
    int32_t reserved = 0;
    ScriptingObjectPtr userData = nullptr;
    float effectiveWeight = 1.0f;
    float weight = 1.0f;
    float effectiveSpeed = 1.0f;
    int32_t effectivePlayState = kPlayStatePlaying;
    int32_t evaluationKind = kPlayableEvaluateFrame;
    int32_t inJob = 0;
};

// One visited node of a walk.
struct PlayableVisitInfo
{
    PlayableFrameInfo* frameInfo = nullptr;
    Playable* node = nullptr;
    Playable* parent = nullptr;
    void* argument0 = nullptr;
    void* argument1 = nullptr;
    // The weight of the port through which the node was reached.
    float portWeight = 1.0f;
    bool topologyChanged = false;
};
