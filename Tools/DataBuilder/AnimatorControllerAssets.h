// The animator controllers of a game description: each controller's own
// JSON file (parameters, layers, one state machine a layer with its states,
// motions and transitions), read and checked, and compiled into an
// AnimatorController: the controller constant built in the controller's
// allocator, its name table and its clip list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AnimationClip;
class AnimatorController;

struct ControllerParameterDescription
{
    std::string name;
    // The value kinds of the constant: 1 float, 3 int, 4 bool, 9 trigger.
    uint32_t type = 1;
    // The default, as a float for floats, else converted (bools 0 or 1).
    float defaultValue = 0.0f;
};

struct ControllerConditionDescription
{
    std::string parameter;
    // 1 if, 2 if not, 3 greater, 4 less, 6 equals, 7 not equal.
    uint32_t mode = 1;
    float threshold = 0.0f;
};

struct ControllerTransitionDescription
{
    std::string destination;
    std::vector<ControllerConditionDescription> conditions;
    bool hasExitTime = false;
    float exitTime = 0.9f;
    float duration = 0.0f;
    // The duration in seconds; else a fraction of the source state's.
    bool fixedDuration = true;
    float offset = 0.0f;
    // 0 none, 1 source, 2 destination, 3 source then destination, 4
    // destination then source.
    int32_t interruptionSource = 0;
};

struct ControllerMotionChildDescription
{
    std::string clip;
    // A 1D tree's threshold, ascending among the children.
    float threshold = 0.0f;
    // A direct tree's weight parameter (a float).
    std::string parameter;
    // A two-dimensional tree's position of the child.
    float x = 0.0f, y = 0.0f;
};

struct ControllerMotionDescription
{
    enum Kind
    {
        kNone,
        kClip,
        kBlend1D,
        kDirect,
        kSimpleDirectional2D,
        kFreeformDirectional2D,
        kFreeformCartesian2D,
    };
    Kind kind = kNone;
    std::string clip;
    // A 1D or 2D tree's blend parameter (a float); a 2D tree's second.
    std::string parameter, parameterY;
    std::vector<ControllerMotionChildDescription> children;
    // A freeform tree's pair arrays, as the file gives them: n x n pairs
    // (child j seen from child i at i + j * n) and each child's neighbours.
    std::vector<std::pair<float, float>> pairVectors;
    std::vector<float> pairAvgMagInv;
    std::vector<std::vector<uint32_t>> neighbors;
};

struct ControllerStateDescription
{
    std::string name;
    std::string tag;
    ControllerMotionDescription motion;
    float speed = 1.0f;
    std::string speedParameter;
    bool mirror = false;
    float cycleOffset = 0.0f;
    std::vector<ControllerTransitionDescription> transitions;
};

struct ControllerLayerDescription
{
    std::string name;
    float weight = 1.0f;
    bool additive = false;
    std::string defaultState;
    std::vector<ControllerStateDescription> states;
    std::vector<ControllerTransitionDescription> anyStateTransitions;
};

struct AnimatorControllerDescription
{
    std::string name;
    std::vector<ControllerParameterDescription> parameters;
    std::vector<ControllerLayerDescription> layers;
};

// Parses one controller file: {"name", "parameters": [{"name", "type":
// "float" | "int" | "bool" | "trigger", "default"}], "layers": [{"name",
// "weight", "blending": "override" | "additive", "defaultState", "states":
// [{"name", "tag", "clip" | "blendTree": {"type": "1d", "parameter",
// "children": [{"clip", "threshold"}]} | {"type": "direct", "children":
// [{"clip", "parameter"}]} | {"type": "simpleDirectional2d" |
// "freeformDirectional2d" | "freeformCartesian2d", "parameter",
// "parameterY", "children": [{"clip", "position": [x, y]}], the freeform
// ones with "pairVectors": [[a, b]] and "pairAvgMagInv": [v] of n x n
// entries and "neighbors": [[j]] of n lists}, "speed", "speedParameter", "mirror",
// "cycleOffset", "transitions": [transition]}], "anyStateTransitions":
// [transition]}]}, a transition being {"destination", "conditions":
// [{"parameter", "mode": "if" | "ifNot" | "greater" | "less" | "equals" |
// "notEqual", "threshold"}], "exitTime", "duration", "fixedDuration",
// "offset", "interruptionSource": "none" | "source" | "destination" |
// "sourceThenDestination" | "destinationThenSource"}. Names, destinations
// and parameters are checked against the file; a condition's mode against
// its parameter's type. On failure answers false with error naming
// sourceName and the offending key.
bool ParseAnimatorControllerDescription(const std::string& text, const std::string& sourceName,
                                        AnimatorControllerDescription& out, std::string& error);

// Finds a clip of the description by name; null when none.
typedef std::function<AnimationClip*(const std::string& name)> ControllerClipLookup;

// Fills controller (new, without a constant) from description: the clip
// list in order of first use, the constant (IDs the CRC-32 of the names,
// paths "Idle" and full paths "Base.Idle", every text in the name table;
// parameters by kind with their defaults; leaves indexing the clip list,
// each with a time scale of 1; one motion set a machine) and the bytes it
// takes. False with error on an unknown clip.
bool BuildAnimatorController(const AnimatorControllerDescription& description, AnimatorController& controller,
                             const ControllerClipLookup& lookup, std::string& error);
