// The animation clips of a game description: each clip's own JSON file
// (curves by path, class and property, sample rate, loop flag, events), read
// and checked, and compiled into an AnimationClip with its runtime form: the
// muscle clip constant (streamed cubic keys, optional dense samples,
// constants), the value deltas and the binding constant in curve order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AnimationClip;
class Object;

struct AnimationKeyDescription
{
    float time = 0.0f;
    // One lane per component (1 for a float curve, 3 for a vector, 4 for a
    // quaternion x, y, z, w).
    float value[4] = {};
    float inSlope[4] = {};
    float outSlope[4] = {};
    // An object curve's key: the asset's name.
    std::string object;
};

struct AnimationCurveDescription
{
    enum Kind
    {
        kPosition,
        kRotation,
        kEuler,
        kScale,
        kFloat,
        kObject,
    };
    Kind kind = kFloat;
    // The transform path below the animated root ("" for the root).
    std::string path;
    // Float and object curves: the owning component class and its property.
    std::string className;
    std::string attribute;
    // Ascending times.
    std::vector<AnimationKeyDescription> keys;
};

struct AnimationEventDescription
{
    float time = 0.0f;
    std::string function;
    std::string data;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
};

struct AnimationClipDescription
{
    std::string name;
    float sampleRate = 60.0f;
    bool loopTime = false;
    // Non-constant curves sampled at the rate instead of streamed.
    bool dense = false;
    std::vector<AnimationCurveDescription> curves;
    std::vector<AnimationEventDescription> events;
};

// Number of runtime curves a described curve makes.
int ComponentCount(AnimationCurveDescription::Kind kind);

// Parses one clip file: {"name", "sampleRate", "loopTime", "dense",
// "curves": [{"type": "position" | "rotation" | "euler" | "scale" |
// "float" | "object", "path", "class", "attribute", "keys": [{"time",
// "value", "inSlope", "outSlope"}]}], "events": [{"time", "function",
// "data", "float", "int"}]}. Keys and events in ascending time; an object
// key's value is an asset name. On failure answers false with error naming
// sourceName and the offending key.
bool ParseAnimationClipDescription(const std::string& text, const std::string& sourceName,
                                   AnimationClipDescription& out, std::string& error);

// Finds an asset of the description by name (object curves); null when none.
typedef std::function<Object*(const std::string& name)> AnimationAssetLookup;

// Fills clip (new, unregistered or registered) from description: the
// editable curves, the events, the binding constant and the muscle clip
// built in the clip's blob allocator. False with error on an unknown class,
// asset or property.
bool BuildAnimationClip(const AnimationClipDescription& description, AnimationClip& clip,
                        const AnimationAssetLookup& lookup, std::string& error);

// The value of one component of a described curve at time (Hermite between
// keys, held before the first and after the last), the builder's own
// evaluation that the compiled keys follow.
float EvaluateDescribedCurve(const AnimationCurveDescription& curve, int component, float time);
