/*
 * Reads an animator controller's JSON text into a checked description, then compiles such a
 * description into the constant that an AnimatorController holds. Reading goes top down through
 * one shared checker that keeps the first failure. State names are resolved once a layer's states
 * are known, and parameter names once every layer is read. Compiling walks the same tree again and
 * allocates each record from the controller's allocator through a byte counter, turning names into
 * CRC ids and state and clip names into indices. The compile step relies on what parsing has
 * checked, so a description should pass through the parser first. The finished constant must pass
 * validation before the controller receives it.
 */
#include "Tools/DataBuilder/AnimatorControllerAssets.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Animus/ControllerConstant.h"
#include "Runtime/Utilities/Crc32.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <set>

namespace
{
typedef rapidjson::Value Value;

// Checks as it reads; the first failure is kept.
struct ControllerFileChecker
{
    // Put in front of each message, so that an error names the file it came from.
    std::string source;
    // Empty until the first failure. Its text is copied to the caller when parsing ends without
    // success.
    std::string error;

    // Returns false so that a check can end in "return Fail(...)" or read "condition ||
    // Fail(...)". A bad weight in hero.json reads "hero.json: controller.layers[0].weight:
    // expected a weight from 0 to 1".
    bool Fail(const std::string& path, const std::string& what)
    {
        if (error.empty())
            error = source + ": " + path + ": " + what;
        return false;
    }
    // Has to run before any member of the value is looked up, because RapidJSON's member functions
    // assert on a value that is not an object. Refusing unknown keys also turns a misspelt
    // optional key into an error instead of a silent default.
    bool Keys(const Value& object, const std::string& path, std::initializer_list<const char*> allowed)
    {
        if (!object.IsObject())
            return Fail(path, "expected an object");
        for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member)
        {
            const char* name = member->name.GetString();
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return std::strcmp(a, name) == 0; }))
                return Fail(path + "." + name, "unknown key");
        }
        return true;
    }
    // Tests presence alone; the type is left to the reader that follows. Once it has passed,
    // value[key] may be used, which RapidJSON asserts on for a missing key.
    bool Required(const Value& object, const std::string& path, const char* key)
    {
        return object.HasMember(key) || Fail(path + "." + key, "the key is required");
    }
    // Accepts integers as well as decimals. The range is tested on the double, since converting a
    // double beyond the float range is undefined: 1e39 is a valid JSON number but is refused here.
    // On failure out keeps its earlier value.
    bool Number(const Value& value, const std::string& path, float& out)
    {
        if (!value.IsNumber() || !std::isfinite(value.GetDouble()) ||
            std::fabs(value.GetDouble()) > double(std::numeric_limits<float>::max()))
            return Fail(path, "expected a finite number");
        out = float(value.GetDouble());
        return true;
    }
    bool String(const Value& value, const std::string& path, std::string& out, bool allowEmpty)
    {
        if (!value.IsString())
            return Fail(path, "expected a string");
        out.assign(value.GetString(), value.GetStringLength());
        if (out.find('\0') != std::string::npos)
            return Fail(path, "a name holds no NUL");
        if (!allowEmpty && out.empty())
            return Fail(path, "expected a non-empty string");
        return true;
    }
    bool Bool(const Value& value, const std::string& path, bool& out)
    {
        if (!value.IsBool())
            return Fail(path, "expected true or false");
        out = value.GetBool();
        return true;
    }
    template <class T>
    bool Choice(const Value& value, const std::string& path, std::initializer_list<std::pair<const char*, T>> choices,
                T& out)
    {
        // Matching is exact and case sensitive. A value that is not a string skips the loop and
        // ends at the same message as an unknown word, which lists the accepted words in the order
        // given.
        if (value.IsString())
            for (const auto& [text, meaning] : choices)
                if (std::strcmp(value.GetString(), text) == 0)
                {
                    out = meaning;
                    return true;
                }
        std::string list;
        for (const auto& choice : choices)
            list += std::string(list.empty() ? "" : ", ") + "\"" + choice.first + "\"";
        return Fail(path, "expected one of " + list);
    }
    // The optional key of object into out through read.
    template <class F>
    bool Optional(const Value& object, const char* key, F read)
    {
        // An absent key is a success and leaves the description's default in place. A key that is
        // present goes to read whatever its type, so "weight": null is refused as not a number and
        // does not count as absent.
        auto found = object.FindMember(key);
        return found == object.MemberEnd() || read(found->value);
    }
};

// Gives the path of an array entry for messages: "controller.layers" with 2 becomes
// "controller.layers[2]".
std::string ItemPath(const std::string& path, rapidjson::SizeType i)
{
    return path + "[" + std::to_string(i) + "]";
}

// Reads one transition. The destination is kept as a name here, because the state it names may
// come later in the file; ParseLayer checks it after all states are read.
bool ParseTransition(ControllerFileChecker& c, const Value& value, const std::string& path,
                     ControllerTransitionDescription& out)
{
    if (!c.Keys(value, path,
                {"destination", "conditions", "exitTime", "duration", "fixedDuration", "offset", "interruptionSource"}) ||
        !c.Required(value, path, "destination") || !c.String(value["destination"], path + ".destination", out.destination, false))
        return false;
    // Presence of the key is what switches the exit time on, so "exitTime": 0 differs from leaving
    // it out. There is no upper bound: 2.5 is accepted, unlike the offset, which must lie within 0
    // to 1.
    bool ok = c.Optional(value, "exitTime", [&](const Value& v) {
        out.hasExitTime = true;
        return c.Number(v, path + ".exitTime", out.exitTime) &&
               (out.exitTime >= 0.0f || c.Fail(path + ".exitTime", "expected a time of at least 0"));
    });
    // Each step starts with "ok &&", so nothing more is read after the first failure and the
    // message stays about that key.
    ok = ok && c.Optional(value, "duration", [&](const Value& v) {
        return c.Number(v, path + ".duration", out.duration) &&
               (out.duration >= 0.0f || c.Fail(path + ".duration", "expected a duration of at least 0"));
    });
    ok = ok && c.Optional(value, "fixedDuration", [&](const Value& v) { return c.Bool(v, path + ".fixedDuration", out.fixedDuration); });
    ok = ok && c.Optional(value, "offset", [&](const Value& v) {
        return c.Number(v, path + ".offset", out.offset) &&
               ((out.offset >= 0.0f && out.offset <= 1.0f) || c.Fail(path + ".offset", "expected a normalized time from 0 to 1"));
    });
    ok = ok && c.Optional(value, "interruptionSource", [&](const Value& v) {
        return c.Choice<int32_t>(v, path + ".interruptionSource",
                                 {{"none", 0}, {"source", 1}, {"destination", 2}, {"sourceThenDestination", 3},
                                  {"destinationThenSource", 4}},
                                 out.interruptionSource);
    });
    ok = ok && c.Optional(value, "conditions", [&](const Value& list) {
        if (!list.IsArray())
            return c.Fail(path + ".conditions", "expected an array of conditions");
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
        {
            const std::string at = ItemPath(path + ".conditions", i);
            // The reference points into the vector and holds for this pass of the loop only, as
            // the next emplace_back may move the elements. The entry is added before it is
            // checked, so a failure leaves it partly filled.
            ControllerConditionDescription& condition = out.conditions.emplace_back();
            if (!c.Keys(list[i], at, {"parameter", "mode", "threshold"}) || !c.Required(list[i], at, "parameter") ||
                !c.Required(list[i], at, "mode") ||
                !c.String(list[i]["parameter"], at + ".parameter", condition.parameter, false) ||
                !c.Choice<uint32_t>(list[i]["mode"], at + ".mode",
                                    {{"if", 1}, {"ifNot", 2}, {"greater", 3}, {"less", 4}, {"equals", 6}, {"notEqual", 7}},
                                    condition.mode) ||
                !c.Optional(list[i], "threshold", [&](const Value& v) { return c.Number(v, at + ".threshold", condition.threshold); }))
                return false;
        }
        return true;
    });
    // Tested on the parsed result, so an empty "conditions" array counts the same as none. With
    // neither an exit time nor a condition, nothing in the description would say when the
    // transition is due.
    if (ok && !out.hasExitTime && out.conditions.empty())
        return c.Fail(path, "a transition without an exit time needs a condition");
    return ok;
}

// Used for a state's own transitions and for a layer's any-state list. Entries keep the file's
// order, and the one that fails is still in out when this returns false.
bool ParseTransitions(ControllerFileChecker& c, const Value& list, const std::string& path,
                      std::vector<ControllerTransitionDescription>& out)
{
    if (!list.IsArray())
        return c.Fail(path, "expected an array of transitions");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
        if (!ParseTransition(c, list[i], ItemPath(path, i), out.emplace_back()))
            return false;
    return true;
}

// A two-number array [x, y].
bool ParsePair(ControllerFileChecker& c, const Value& value, const std::string& path, float& x, float& y)
{
    // The size is tested before the entries are indexed, since RapidJSON asserts on an index past
    // the end.
    if (!value.IsArray() || value.Size() != 2)
        return c.Fail(path, "expected two numbers [x, y]");
    return c.Number(value[0], path + "[0]", x) && c.Number(value[1], path + "[1]", y);
}

// A freeform tree's pair arrays and neighbour lists, sized by its children.
bool ParsePairArrays(ControllerFileChecker& c, const Value& value, const std::string& path, ControllerMotionDescription& out)
{
    // Taken from the children already parsed, so this must run after the child loop of
    // ParseBlendTree. Three children need 9 pair vectors, 9 inverse magnitudes and 3 neighbour
    // lists.
    const size_t n = out.children.size();
    for (const char* key : {"pairVectors", "pairAvgMagInv", "neighbors"})
        if (!c.Required(value, path, key))
            return false;
    const Value& vectors = value["pairVectors"];
    const Value& inverses = value["pairAvgMagInv"];
    const Value& neighbors = value["neighbors"];
    const std::string pairs = "expected " + std::to_string(n * n) + " entries, one per pair of children";
    if (!vectors.IsArray() || vectors.Size() != n * n)
        return c.Fail(path + ".pairVectors", pairs);
    if (!inverses.IsArray() || inverses.Size() != n * n)
        return c.Fail(path + ".pairAvgMagInv", pairs);
    if (!neighbors.IsArray() || neighbors.Size() != n)
        return c.Fail(path + ".neighbors", "expected one list per child");
    // One index serves both arrays, which the size checks above have shown to be equally long. The
    // values are taken in file order and are not compared with the children's positions.
    for (rapidjson::SizeType k = 0; k < vectors.Size(); ++k)
    {
        auto& [a, b] = out.pairVectors.emplace_back();
        if (!ParsePair(c, vectors[k], ItemPath(path + ".pairVectors", k), a, b) ||
            !c.Number(inverses[k], ItemPath(path + ".pairAvgMagInv", k), out.pairAvgMagInv.emplace_back()))
            return false;
    }
    for (rapidjson::SizeType i = 0; i < neighbors.Size(); ++i)
    {
        const std::string at = ItemPath(path + ".neighbors", i);
        if (!neighbors[i].IsArray())
            return c.Fail(at, "expected an array of child indices");
        std::vector<uint32_t>& list = out.neighbors.emplace_back();
        for (rapidjson::SizeType k = 0; k < neighbors[i].Size(); ++k)
        {
            const Value& j = neighbors[i][k];
            // IsUint refuses negative and fractional numbers before GetUint is called. With three
            // children, the list of child 1 may hold 0 and 2, but neither 1 itself nor 3. An empty
            // list is accepted, and ControllerCompiler::Motion handles it separately.
            if (!j.IsUint() || j.GetUint() >= n || j.GetUint() == i)
                return c.Fail(ItemPath(at, k), "expected the index of another child");
            list.push_back(j.GetUint());
        }
    }
    return true;
}

// Reads a tree one level deep: each child names a clip, not another tree. The type is read first,
// because it decides which other keys are required and which are refused.
bool ParseBlendTree(ControllerFileChecker& c, const Value& value, const std::string& path, ControllerMotionDescription& out)
{
    if (!c.Keys(value, path, {"type", "parameter", "parameterY", "children", "pairVectors", "pairAvgMagInv", "neighbors"}) ||
        !c.Required(value, path, "type") || !c.Required(value, path, "children") ||
        !c.Choice<ControllerMotionDescription::Kind>(
            value["type"], path + ".type",
            {{"1d", ControllerMotionDescription::kBlend1D},
             {"direct", ControllerMotionDescription::kDirect},
             {"simpleDirectional2d", ControllerMotionDescription::kSimpleDirectional2D},
             {"freeformDirectional2d", ControllerMotionDescription::kFreeformDirectional2D},
             {"freeformCartesian2d", ControllerMotionDescription::kFreeformCartesian2D}},
            out.kind))
        return false;
    // The two-dimensional kinds are those that are neither 1d nor direct, and the freeform kinds
    // are a part of them. A new kind added to the choices above would count as two-dimensional
    // unless these flags are changed.
    const bool oneD = out.kind == ControllerMotionDescription::kBlend1D;
    const bool direct = out.kind == ControllerMotionDescription::kDirect;
    const bool twoD = !oneD && !direct;
    const bool freeform = out.kind == ControllerMotionDescription::kFreeformDirectional2D ||
                          out.kind == ControllerMotionDescription::kFreeformCartesian2D;
    if (!direct && (!c.Required(value, path, "parameter") || !c.String(value["parameter"], path + ".parameter", out.parameter, false)))
        return false;
    // A key that belongs to another kind of tree is an error and is not ignored, so a tree whose
    // type was changed cannot carry values that have no effect.
    if (direct && value.HasMember("parameter"))
        return c.Fail(path + ".parameter", "a direct tree weighs each child by a parameter of its own");
    if (twoD && (!c.Required(value, path, "parameterY") ||
                 !c.String(value["parameterY"], path + ".parameterY", out.parameterY, false)))
        return false;
    if (!twoD && value.HasMember("parameterY"))
        return c.Fail(path + ".parameterY", "only a two-dimensional tree has a second parameter");
    if (!freeform)
        for (const char* key : {"pairVectors", "pairAvgMagInv", "neighbors"})
            if (value.HasMember(key))
                return c.Fail(path + "." + key, "only a freeform tree has pair arrays");
    const Value& children = value["children"];
    if (!children.IsArray() || children.Empty())
        return c.Fail(path + ".children", "expected a non-empty array of children");
    for (rapidjson::SizeType i = 0; i < children.Size(); ++i)
    {
        const std::string at = ItemPath(path + ".children", i);
        ControllerMotionChildDescription& child = out.children.emplace_back();
        // Each kind of tree has one key that places or weighs a child. Since Keys allows just this
        // and "clip", a "threshold" in a direct tree is reported as an unknown key.
        const char* own = oneD ? "threshold" : direct ? "parameter" : "position";
        if (!c.Keys(children[i], at, {"clip", own}) || !c.Required(children[i], at, "clip") ||
            !c.String(children[i]["clip"], at + ".clip", child.clip, false) || !c.Required(children[i], at, own))
            return false;
        if (oneD)
        {
            if (!c.Number(children[i]["threshold"], at + ".threshold", child.threshold))
                return false;
            // Thresholds must rise strictly: 0, 0.5, 1 passes, while 0, 0.5, 0.5 fails at the
            // third child. The previous child is read back from out, where it has been stored
            // already.
            if (i > 0 && !(child.threshold > out.children[i - 1].threshold))
                return c.Fail(at + ".threshold", "thresholds ascend from child to child");
        }
        else if (direct)
        {
            if (!c.String(children[i]["parameter"], at + ".parameter", child.parameter, false))
                return false;
        }
        else if (!ParsePair(c, children[i]["position"], at + ".position", child.x, child.y))
            return false;
    }
    // Comes last because the expected array sizes follow from the number of children just read.
    return !freeform || ParsePairArrays(c, value, path, out);
}

// Reads one state. Its name need not be unique at this point; ParseLayer compares it with the
// layer's earlier states.
bool ParseState(ControllerFileChecker& c, const Value& value, const std::string& path, ControllerStateDescription& out)
{
    if (!c.Keys(value, path,
                {"name", "tag", "clip", "blendTree", "speed", "speedParameter", "mirror", "cycleOffset", "transitions"}) ||
        !c.Required(value, path, "name") || !c.String(value["name"], path + ".name", out.name, false))
        return false;
    // Both keys fill the same motion record, so one would overwrite the other. Having neither is
    // allowed: the motion then keeps the kind a new description starts with.
    if (value.HasMember("clip") && value.HasMember("blendTree"))
        return c.Fail(path + ".blendTree", "a state plays a clip or a blend tree, not both");
    // The tag is the one string here that may be empty; the compiler treats an empty tag as no tag
    // and stores id 0.
    bool ok = c.Optional(value, "tag", [&](const Value& v) { return c.String(v, path + ".tag", out.tag, true); });
    ok = ok && c.Optional(value, "clip", [&](const Value& v) {
        out.motion.kind = ControllerMotionDescription::kClip;
        return c.String(v, path + ".clip", out.motion.clip, false);
    });
    ok = ok && c.Optional(value, "blendTree", [&](const Value& v) { return ParseBlendTree(c, v, path + ".blendTree", out.motion); });
    ok = ok && c.Optional(value, "speed", [&](const Value& v) { return c.Number(v, path + ".speed", out.speed); });
    ok = ok && c.Optional(value, "speedParameter",
                          [&](const Value& v) { return c.String(v, path + ".speedParameter", out.speedParameter, false); });
    ok = ok && c.Optional(value, "mirror", [&](const Value& v) { return c.Bool(v, path + ".mirror", out.mirror); });
    ok = ok && c.Optional(value, "cycleOffset", [&](const Value& v) {
        return c.Number(v, path + ".cycleOffset", out.cycleOffset) &&
               ((out.cycleOffset >= 0.0f && out.cycleOffset <= 1.0f) ||
                c.Fail(path + ".cycleOffset", "expected a normalized time from 0 to 1"));
    });
    ok = ok && c.Optional(value, "transitions", [&](const Value& v) { return ParseTransitions(c, v, path + ".transitions", out.transitions); });
    return ok;
}

// Reads one layer in the order its checks need: simple values, then the states, then the default
// state and the destinations, which refer to states by name.
bool ParseLayer(ControllerFileChecker& c, const Value& value, const std::string& path, ControllerLayerDescription& out)
{
    if (!c.Keys(value, path, {"name", "weight", "blending", "defaultState", "states", "anyStateTransitions"}) ||
        !c.Required(value, path, "name") || !c.Required(value, path, "states") ||
        !c.String(value["name"], path + ".name", out.name, false))
        return false;
    bool ok = c.Optional(value, "weight", [&](const Value& v) {
        return c.Number(v, path + ".weight", out.weight) &&
               ((out.weight >= 0.0f && out.weight <= 1.0f) || c.Fail(path + ".weight", "expected a weight from 0 to 1"));
    });
    ok = ok && c.Optional(value, "blending", [&](const Value& v) {
        return c.Choice<bool>(v, path + ".blending", {{"override", false}, {"additive", true}}, out.additive);
    });
    ok = ok && c.Optional(value, "defaultState",
                          [&](const Value& v) { return c.String(v, path + ".defaultState", out.defaultState, false); });
    if (!ok)
        return false;
    const Value& states = value["states"];
    if (!states.IsArray() || states.Empty())
        return c.Fail(path + ".states", "expected a non-empty array of states");
    // Names must be unique within the layer, because the default state and every destination are
    // given by name and the compiler turns them into one state index. Two layers may each have an
    // "Idle", since every layer starts with a set of its own.
    std::set<std::string> names;
    for (rapidjson::SizeType i = 0; i < states.Size(); ++i)
    {
        ControllerStateDescription& state = out.states.emplace_back();
        if (!ParseState(c, states[i], ItemPath(path + ".states", i), state))
            return false;
        if (!names.insert(state.name).second)
            return c.Fail(ItemPath(path + ".states", i) + ".name", "the name '" + state.name + "' is used by an earlier state");
    }
    // An explicit empty "defaultState" was refused above, so an empty value here means that the
    // key was left out, and the first state is taken. A layer with "Idle" and "Run" then starts in
    // "Idle".
    if (out.defaultState.empty())
        out.defaultState = out.states.front().name;
    else if (names.count(out.defaultState) == 0)
        return c.Fail(path + ".defaultState", "no state of the layer is named '" + out.defaultState + "'");
    if (!c.Optional(value, "anyStateTransitions", [&](const Value& v) {
            return ParseTransitions(c, v, path + ".anyStateTransitions", out.anyStateTransitions);
        }))
        return false;
    // Destinations name states of the layer.
    auto checkDestinations = [&](const std::vector<ControllerTransitionDescription>& list, const std::string& at) {
        for (size_t t = 0; t < list.size(); ++t)
            if (names.count(list[t].destination) == 0)
                return c.Fail(at + "[" + std::to_string(t) + "].destination",
                              "no state of the layer is named '" + list[t].destination + "'");
        return true;
    };
    for (size_t s = 0; s < out.states.size(); ++s)
        if (!checkDestinations(out.states[s].transitions, path + ".states[" + std::to_string(s) + "].transitions"))
            return false;
    return checkDestinations(out.anyStateTransitions, path + ".anyStateTransitions");
}

// Parameters named by the layers exist and have the kind their use needs.
bool CheckParameterUses(ControllerFileChecker& c, const AnimatorControllerDescription& d)
{
    // Maps each parameter name to its type number: 1 float, 3 int, 4 bool, 9 trigger. The names
    // were checked for duplicates while the parameters were read, so no entry replaces another.
    std::map<std::string, uint32_t> types;
    for (const ControllerParameterDescription& parameter : d.parameters)
        types[parameter.name] = parameter.type;
    // Blend weights, blend positions and speed factors all need a float parameter. An unknown name
    // and a wrong type give different messages.
    auto isFloat = [&](const std::string& name, const std::string& path) {
        auto found = types.find(name);
        if (found == types.end())
            return c.Fail(path, "no parameter is named '" + name + "'");
        return found->second == 1 || c.Fail(path, "the parameter '" + name + "' is not a float");
    };
    auto checkConditions = [&](const std::vector<ControllerTransitionDescription>& list, const std::string& at) {
        for (size_t t = 0; t < list.size(); ++t)
            for (size_t k = 0; k < list[t].conditions.size(); ++k)
            {
                const ControllerConditionDescription& condition = list[t].conditions[k];
                const std::string path = at + "[" + std::to_string(t) + "].conditions[" + std::to_string(k) + "]";
                auto found = types.find(condition.parameter);
                if (found == types.end())
                    return c.Fail(path + ".parameter", "no parameter is named '" + condition.parameter + "'");
                const uint32_t type = found->second;
                // Modes 1 and 2 (if, ifNot) take a bool or trigger, 3 and 4 (greater, less) a
                // float or int, and equals and notEqual an int alone. So "greater" on an int
                // passes, while "equals" on a float is refused.
                const bool fits = condition.mode <= 2   ? type == 4 || type == 9
                                  : condition.mode <= 4 ? type == 1 || type == 3
                                                        : type == 3;
                if (!fits)
                    return c.Fail(path + ".mode", "the mode does not test a parameter of the type of '" + condition.parameter + "'");
            }
        return true;
    };
    for (size_t l = 0; l < d.layers.size(); ++l)
    {
        const ControllerLayerDescription& layer = d.layers[l];
        const std::string at = "controller.layers[" + std::to_string(l) + "]";
        for (size_t s = 0; s < layer.states.size(); ++s)
        {
            const ControllerStateDescription& state = layer.states[s];
            const std::string statePath = at + ".states[" + std::to_string(s) + "]";
            if (!state.speedParameter.empty() && !isFloat(state.speedParameter, statePath + ".speedParameter"))
                return false;
            const ControllerMotionDescription::Kind kind = state.motion.kind;
            // States without motion and single clips have no blend parameter, and a direct tree
            // has one for each child, which the loop below checks. The remaining kinds all name
            // one here.
            if (kind != ControllerMotionDescription::kNone && kind != ControllerMotionDescription::kClip &&
                kind != ControllerMotionDescription::kDirect &&
                !isFloat(state.motion.parameter, statePath + ".blendTree.parameter"))
                return false;
            // The parser fills parameterY for two-dimensional trees alone, so a non-empty name is
            // enough to tell that it needs checking.
            if (!state.motion.parameterY.empty() && !isFloat(state.motion.parameterY, statePath + ".blendTree.parameterY"))
                return false;
            for (size_t k = 0; k < state.motion.children.size(); ++k)
                if (state.motion.kind == ControllerMotionDescription::kDirect &&
                    !isFloat(state.motion.children[k].parameter,
                             statePath + ".blendTree.children[" + std::to_string(k) + "].parameter"))
                    return false;
            if (!checkConditions(state.transitions, statePath + ".transitions"))
                return false;
        }
        if (!checkConditions(layer.anyStateTransitions, at + ".anyStateTransitions"))
            return false;
    }
    return true;
}

// The bytes a constant takes when read back into one block: each
// allocation at its alignment.
class ControllerByteCounter : public animus::memory::Allocator
{
public:
    // Wraps the real allocator by reference, so the target must outlive the counter.
    explicit ControllerByteCounter(animus::memory::Allocator& target) : m_Target(target) {}
    void* Allocate(size_t size, size_t align) override
    {
        // Rounds the running total up to the alignment, then adds the size: after 10 bytes, a
        // request for 4 bytes at alignment 8 gives (10 + 7) / 8 * 8 = 16, plus 4 = 20. The total
        // describes one contiguous block and does not depend on where the target places each
        // piece.
        m_Bytes = (m_Bytes + align - 1) / align * align + size;
        return m_Target.Allocate(size, align);
    }
    // Passes the release on without lowering the total, which stays the sum of everything
    // requested.
    void Deallocate(void* p) override { m_Target.Deallocate(p); }
    uint64_t GetBytes() const { return m_Bytes; }

private:
    animus::memory::Allocator& m_Target;
    uint64_t m_Bytes = 0;
};

// Builds records and arrays in the controller's allocator; the first
// refusal is kept.
class ConstantMaker
{
public:
    // Keeps a reference to the allocator and never frees what it hands out: records of a refused
    // build stay with that allocator.
    explicit ConstantMaker(animus::memory::Allocator& allocator) : m_Allocator(allocator) {}

    template <class T>
    T* New()
    {
        // Every record is requested at alignment 8, whatever its type. The memory is cleared
        // before the constructor runs, so a member that the constructor leaves alone starts at
        // zero.
        void* memory = m_Allocator.Allocate(sizeof(T), 8);
        if (memory == nullptr)
        {
            m_Failed = true;
            return nullptr;
        }
        std::memset(memory, 0, sizeof(T));
        return new (memory) T();
    }
    template <class T>
    T* Array(animus::BlobArray<T>& array, size_t count)
    {
        // Emptied first, so that a refused request leaves a valid empty array and not an old
        // pointer. Null is returned both for a count of zero and for a refusal; a caller that may
        // pass zero has to test the count or Failed() as well.
        array.count = 0;
        array.data = nullptr;
        if (count == 0)
            return nullptr;
        // Small element types are raised to alignment 4, so an array of three bools takes 3 bytes
        // starting on a 4-byte boundary. Larger alignments are kept.
        constexpr size_t align = alignof(T) < 4 ? 4 : alignof(T);
        void* memory = m_Allocator.Allocate(sizeof(T) * count, align);
        if (memory == nullptr)
        {
            m_Failed = true;
            return nullptr;
        }
        std::memset(memory, 0, sizeof(T) * count);
        T* elements = static_cast<T*>(memory);
        for (size_t i = 0; i < count; ++i)
            new (&elements[i]) T();
        // The count and the pointer are set last, when every element has been constructed.
        array.count = uint32_t(count);
        array.data = elements;
        return elements;
    }
    bool Failed() const { return m_Failed; }

private:
    animus::memory::Allocator& m_Allocator;
    // Never cleared once set, so one test after several requests covers all of them.
    bool m_Failed = false;
};

// Turns one checked description into a constant. It keeps references to the description, the
// controller and the lookup, all of which must outlive it. Besides building records, it adds names
// to the controller's TOS and clips to its clip list, since the records refer to both by id or
// index.
class ControllerCompiler
{
public:
    ControllerCompiler(const AnimatorControllerDescription& description, AnimatorController& controller,
                       const ControllerClipLookup& lookup, animus::memory::Allocator& allocator)
        : m_Description(description), m_Controller(controller), m_Lookup(lookup), m_Make(allocator)
    {
    }

    // Builds the parameters first and then one layer record and one state machine for each layer.
    // On refusal it returns null with the error set; names and clips entered up to then remain in
    // the controller.
    animus::ControllerConstant* Compile(std::string& error)
    {
        animus::ControllerConstant* constant = m_Make.New<animus::ControllerConstant>();
        if (constant == nullptr || !Parameters(*constant))
            return Refuse(error);
        const size_t layers = m_Description.layers.size();
        OffsetPtr<animus::LayerConstant>* layerArray = m_Make.Array(constant->m_LayerArray, layers);
        OffsetPtr<animus::StateMachineConstant>* machineArray = m_Make.Array(constant->m_StateMachineArray, layers);
        // A null array is a refusal only when there are layers, because Array also answers null
        // for a count of zero.
        if (layers != 0 && (layerArray == nullptr || machineArray == nullptr))
            return Refuse(error);
        for (size_t l = 0; l < layers; ++l)
        {
            const ControllerLayerDescription& layer = m_Description.layers[l];
            animus::LayerConstant* record = m_Make.New<animus::LayerConstant>();
            animus::StateMachineConstant* machine = record != nullptr ? Machine(layer) : nullptr;
            if (machine == nullptr)
                return Refuse(error);
            // Layer and state machine are built in pairs, so both arrays use the same index: layer
            // 2 points to machine 2. Motion set 0 is the sole one that Machine creates.
            record->m_StateMachineIndex = uint32_t(l);
            record->m_StateMachineMotionSetIndex = 0;
            record->m_Binding = Enter(layer.name);
            record->m_LayerBlendingMode = layer.additive ? 1 : 0;
            record->m_DefaultWeight = layer.weight;
            layerArray[l] = record;
            machineArray[l] = machine;
        }
        return m_Make.Failed() ? Refuse(error) : constant;
    }

private:
    animus::ControllerConstant* Refuse(std::string& error)
    {
        // A clip that was not found has already left its own message, so an empty m_Error here
        // means that an allocation was refused.
        if (m_Error.empty())
            m_Error = "the controller's memory is not there";
        error = m_Error;
        return nullptr;
    }

    // The id is the CRC32 of the text, and the same text always gives the same id. This is what
    // ties a condition or blend tree to its parameter: both enter "Speed" and get equal ids. The
    // TOS keeps the text that belongs to the id.
    uint32_t Enter(const std::string& text)
    {
        const uint32_t id = ComputeCRC32(text.data(), text.size());
        m_Controller.GetTOS().emplace(id, core::string(text.data(), text.size(), kMemAnimation));
        return id;
    }

    // The parameters by kind (floats, ints, bools, then triggers, which
    // share the bools' values), each its kind's next value.
    bool Parameters(animus::ControllerConstant& constant)
    {
        constant.m_Values = m_Make.New<animus::ValueArrayConstant>();
        constant.m_DefaultValues = m_Make.New<animus::ValueArray>();
        if (constant.m_Values.IsNull() || constant.m_DefaultValues.IsNull())
            return false;
        const auto& parameters = m_Description.parameters;
        // Counts the parameters whose type is in the list. Each value array is sized exactly
        // before it is filled, since a BlobArray is allocated once here and does not grow.
        auto countOf = [&](std::initializer_list<uint32_t> types) {
            return size_t(std::count_if(parameters.begin(), parameters.end(), [&](const ControllerParameterDescription& p) {
                return std::find(types.begin(), types.end(), p.type) != types.end();
            }));
        };
        animus::ValueArray& defaults = *constant.m_DefaultValues;
        float* floats = m_Make.Array(defaults.m_FloatValues, countOf({1}));
        int32_t* ints = m_Make.Array(defaults.m_IntValues, countOf({3}));
        bool* bools = m_Make.Array(defaults.m_BoolValues, countOf({4, 9}));
        animus::ValueConstant* entries = m_Make.Array(constant.m_Values->m_ValueArray, parameters.size());
        // Tests the maker and not the pointers, because a controller without any ints, for
        // example, gets a null array quite normally. The loop below writes to an array only for
        // parameters that were counted for it.
        if (m_Make.Failed())
            return false;
        uint32_t next = 0, floatIndex = 0, intIndex = 0, boolIndex = 0;
        // One pass per type groups the entries while keeping the file's order within a type. Jump
        // (trigger), Speed (float), Lives (int) and Grounded (bool) become Speed at float 0, Lives
        // at int 0, Grounded at bool 0 and Jump at bool 1. Bools must come before triggers, as
        // both advance boolIndex.
        for (uint32_t type : {1u, 3u, 4u, 9u})
            for (const ControllerParameterDescription& parameter : parameters)
            {
                if (parameter.type != type)
                    continue;
                animus::ValueConstant& entry = entries[next++];
                entry.m_ID = Enter(parameter.name);
                entry.m_Type = type;
                if (type == 1)
                {
                    entry.m_Index = floatIndex;
                    floats[floatIndex++] = parameter.defaultValue;
                }
                else if (type == 3)
                {
                    entry.m_Index = intIndex;
                    ints[intIndex++] = int32_t(parameter.defaultValue);
                }
                else
                {
                    entry.m_Index = boolIndex;
                    bools[boolIndex++] = parameter.defaultValue != 0.0f;
                }
            }
        return true;
    }

    // The clip's index in the controller's clip list, appended at its first
    // use; -1 (with the error) for a clip the description lacks.
    int32_t ClipIndex(const std::string& name, AnimationClip*& clip)
    {
        // An empty std::function would throw when called, so a missing lookup is treated as a clip
        // that was not found.
        clip = m_Lookup ? m_Lookup(name) : nullptr;
        if (clip == nullptr)
        {
            m_Error = "no animation clip is named '" + name + "'";
            return -1;
        }
        AnimationClipVector& clips = m_Controller.GetAnimationClipsForEdit();
        // Compares instance ids, so a clip used by several states or children takes one place in
        // the list, and so does a clip that was in the list before the build. Returned indices
        // stay valid because entries are only appended.
        for (size_t i = 0; i < clips.size(); ++i)
            if (clips[i].GetInstanceID() == clip->GetInstanceID())
                return int32_t(i);
        clips.push_back(PPtr<AnimationClip>(clip));
        return int32_t(clips.size() - 1);
    }

    // A node with its three data records, empty.
    animus::BlendTreeNodeConstant* Node()
    {
        // Leaves get all three data records too, although they fill none of them. Motion can
        // therefore dereference the record for its kind of tree without a null test.
        animus::BlendTreeNodeConstant* node = m_Make.New<animus::BlendTreeNodeConstant>();
        if (node == nullptr)
            return nullptr;
        node->m_Blend1dData = m_Make.New<animus::Blend1dDataConstant>();
        node->m_Blend2dData = m_Make.New<animus::Blend2dDataConstant>();
        node->m_BlendDirectData = m_Make.New<animus::BlendDirectDataConstant>();
        return m_Make.Failed() ? nullptr : node;
    }

    // Makes the node for one clip. The loops argument is both read and written: it stays true only
    // while each clip seen so far loops, so the caller has to start it at true.
    animus::BlendTreeNodeConstant* Leaf(const std::string& clipName, bool& loops)
    {
        AnimationClip* clip = nullptr;
        const int32_t index = ClipIndex(clipName, clip);
        animus::BlendTreeNodeConstant* node = index >= 0 ? Node() : nullptr;
        if (node == nullptr)
            return nullptr;
        node->m_ClipID = uint32_t(index);
        // The leaf's time scale is the inverse of this: 1 plays the clip at
        // its own length (the state's duration weighs in the clip's length
        // already).
        node->m_Duration = 1.0f;
        loops = loops && clip->IsLoopTime();
        return node;
    }

    // The state's one tree (none for a state without motion).
    bool Motion(const ControllerMotionDescription& motion, animus::StateConstant& state)
    {
        // Holds one entry because each machine has one motion set. The value -1 means that the
        // state has no tree, and 0 selects the single tree made below.
        int32_t* index = m_Make.Array(state.m_BlendTreeConstantIndexArray, 1);
        if (index == nullptr)
            return false;
        index[0] = -1;
        if (motion.kind == ControllerMotionDescription::kNone)
            return true;
        OffsetPtr<animus::BlendTreeConstant>* trees = m_Make.Array(state.m_BlendTreeConstantArray, 1);
        animus::BlendTreeConstant* tree = m_Make.New<animus::BlendTreeConstant>();
        if (trees == nullptr || tree == nullptr)
            return false;
        trees[0] = tree;
        index[0] = 0;
        bool loops = true;
        if (motion.kind == ControllerMotionDescription::kClip)
        {
            // A single clip is stored as a tree with one node, which is the leaf itself; no blend
            // root is needed.
            OffsetPtr<animus::BlendTreeNodeConstant>* nodes = m_Make.Array(tree->m_NodeArray, 1);
            animus::BlendTreeNodeConstant* leaf = nodes != nullptr ? Leaf(motion.clip, loops) : nullptr;
            if (leaf == nullptr)
                return false;
            nodes[0] = leaf;
            state.m_Loop = loops;
            return true;
        }
        const size_t children = motion.children.size();
        // The root takes node 0 and the children follow in file order. With three children there
        // are four nodes, and the root's child indices are 1, 2 and 3.
        OffsetPtr<animus::BlendTreeNodeConstant>* nodes = m_Make.Array(tree->m_NodeArray, children + 1);
        animus::BlendTreeNodeConstant* root = nodes != nullptr ? Node() : nullptr;
        if (root == nullptr)
            return false;
        nodes[0] = root;
        uint32_t* childIndices = m_Make.Array(root->m_ChildIndices, children);
        if (childIndices == nullptr)
            return false;
        if (motion.kind == ControllerMotionDescription::kBlend1D)
        {
            root->m_BlendType = animus::kBlendSimple1D;
            // Enters the name again and does not search the parameter list: the id equals the one
            // that Parameters stored for the same name.
            root->m_BlendEventID = Enter(motion.parameter);
            float* thresholds = m_Make.Array(root->m_Blend1dData->m_ChildThresholdArray, children);
            if (thresholds == nullptr)
                return false;
            for (size_t i = 0; i < children; ++i)
                thresholds[i] = motion.children[i].threshold;
        }
        else if (motion.kind != ControllerMotionDescription::kDirect)
        {
            root->m_BlendType = motion.kind == ControllerMotionDescription::kSimpleDirectional2D ? animus::kBlendSimpleDirectional2D
                                : motion.kind == ControllerMotionDescription::kFreeformDirectional2D
                                    ? animus::kBlendFreeformDirectional2D
                                    : animus::kBlendFreeformCartesian2D;
            root->m_BlendEventID = Enter(motion.parameter);
            root->m_BlendEventYID = Enter(motion.parameterY);
            animus::Blend2dDataConstant& data = *root->m_Blend2dData;
            Vector2f* positions = m_Make.Array(data.m_ChildPositionArray, children);
            float* magnitudes = m_Make.Array(data.m_ChildMagnitudeArray, children);
            if (positions == nullptr || magnitudes == nullptr)
                return false;
            for (size_t i = 0; i < children; ++i)
            {
                positions[i] = Vector2f(motion.children[i].x, motion.children[i].y);
                // The distance of the child's position from the origin, stored beside it: a child
                // at (3, 4) gets 5.
                magnitudes[i] = std::hypot(motion.children[i].x, motion.children[i].y);
            }
            // Parsing fills these arrays for freeform trees only, so a simple directional tree
            // leaves them empty here. The values are copied as given, not computed from the
            // positions.
            if (!motion.pairVectors.empty())
            {
                Vector2f* vectors = m_Make.Array(data.m_ChildPairVectorArray, motion.pairVectors.size());
                float* inverses = m_Make.Array(data.m_ChildPairAvgMagInvArray, motion.pairAvgMagInv.size());
                animus::MotionNeighborList* lists = m_Make.Array(data.m_ChildNeighborListArray, motion.neighbors.size());
                if (vectors == nullptr || inverses == nullptr || lists == nullptr)
                    return false;
                for (size_t k = 0; k < motion.pairVectors.size(); ++k)
                {
                    vectors[k] = Vector2f(motion.pairVectors[k].first, motion.pairVectors[k].second);
                    inverses[k] = motion.pairAvgMagInv[k];
                }
                for (size_t i = 0; i < motion.neighbors.size(); ++i)
                {
                    // Skipped because Array returns null for a count of zero, which the test below
                    // would take for a refused allocation. The list itself was already constructed
                    // empty.
                    if (motion.neighbors[i].empty())
                        continue;
                    uint32_t* list = m_Make.Array(lists[i].m_NeighborArray, motion.neighbors[i].size());
                    if (list == nullptr)
                        return false;
                    std::copy(motion.neighbors[i].begin(), motion.neighbors[i].end(), list);
                }
            }
        }
        else
        {
            root->m_BlendType = animus::kBlendDirect;
            // A direct tree has no parameter on its root; each child's weight comes from its own
            // parameter, in the order of the children.
            uint32_t* weights = m_Make.Array(root->m_BlendDirectData->m_ChildBlendEventIDArray, children);
            if (weights == nullptr)
                return false;
            for (size_t i = 0; i < children; ++i)
                weights[i] = Enter(motion.children[i].parameter);
        }
        for (size_t i = 0; i < children; ++i)
        {
            animus::BlendTreeNodeConstant* leaf = Leaf(motion.children[i].clip, loops);
            if (leaf == nullptr)
                return false;
            childIndices[i] = uint32_t(i + 1);
            nodes[i + 1] = leaf;
        }
        // The state loops only when every clip in its tree does: a looping walk blended with a
        // jump that does not loop gives false.
        state.m_Loop = loops;
        return true;
    }

    // Builds the records for one list of transitions. The source is the text that stands before
    // the arrow in the id: a state's full path, or "AnyState".
    bool Transitions(const ControllerLayerDescription& layer, const std::string& source,
                     const std::vector<ControllerTransitionDescription>& list,
                     animus::BlobArray<OffsetPtr<animus::TransitionConstant>>& array)
    {
        OffsetPtr<animus::TransitionConstant>* records = m_Make.Array(array, list.size());
        if (!list.empty() && records == nullptr)
            return false;
        for (size_t t = 0; t < list.size(); ++t)
        {
            const ControllerTransitionDescription& description = list[t];
            animus::TransitionConstant* transition = m_Make.New<animus::TransitionConstant>();
            if (transition == nullptr)
                return false;
            // Turns the destination name into its index in the layer. ParseLayer has made sure
            // that the name exists and is unique, so exactly one state matches.
            for (size_t s = 0; s < layer.states.size(); ++s)
                if (layer.states[s].name == description.destination)
                    transition->m_DestinationState = uint32_t(s);
            // From "Idle" to "Run" in the layer "Base" the text is "Base.Idle -> Base.Run", and
            // from any state it is "AnyState -> Base.Run". Two transitions between the same pair
            // of states share one id.
            const uint32_t id = Enter(source + " -> " + layer.name + "." + description.destination);
            transition->m_FullPathID = id;
            transition->m_ID = id;
            transition->m_TransitionDuration = description.duration;
            transition->m_TransitionOffset = description.offset;
            transition->m_ExitTime = description.exitTime;
            transition->m_HasExitTime = description.hasExitTime;
            transition->m_HasFixedDuration = description.fixedDuration;
            transition->m_InterruptionSource = description.interruptionSource;
            OffsetPtr<animus::ConditionConstant>* conditions =
                m_Make.Array(transition->m_ConditionConstantArray, description.conditions.size());
            // An empty condition list is normal for a transition with an exit time, so a null
            // array counts as a refusal only when there was something to store.
            if (!description.conditions.empty() && conditions == nullptr)
                return false;
            for (size_t k = 0; k < description.conditions.size(); ++k)
            {
                animus::ConditionConstant* condition = m_Make.New<animus::ConditionConstant>();
                if (condition == nullptr)
                    return false;
                condition->m_ConditionMode = description.conditions[k].mode;
                condition->m_EventID = Enter(description.conditions[k].parameter);
                condition->m_EventThreshold = description.conditions[k].threshold;
                conditions[k] = condition;
            }
            records[t] = transition;
        }
        return true;
    }

    // Builds the state machine of one layer. State records keep the description's order, because
    // the transitions and the default state refer to them by position.
    animus::StateMachineConstant* Machine(const ControllerLayerDescription& layer)
    {
        animus::StateMachineConstant* machine = m_Make.New<animus::StateMachineConstant>();
        if (machine == nullptr)
            return nullptr;
        // Must agree with the one-entry tree index array that Motion makes and with motion set
        // index 0 in Compile.
        machine->m_MotionSetCount = 1;
        OffsetPtr<animus::StateConstant>* states = m_Make.Array(machine->m_StateConstantArray, layer.states.size());
        if (states == nullptr)
            return nullptr;
        for (size_t s = 0; s < layer.states.size(); ++s)
        {
            const ControllerStateDescription& description = layer.states[s];
            animus::StateConstant* state = m_Make.New<animus::StateConstant>();
            if (state == nullptr)
                return nullptr;
            // The layer's name makes the path distinct across layers: "Idle" in the layer "Base"
            // is entered as "Base.Idle". The name and path ids below use the bare state name.
            const std::string fullPath = layer.name + "." + description.name;
            state->m_NameID = Enter(description.name);
            state->m_PathID = Enter(description.name);
            state->m_FullPathID = Enter(fullPath);
            // A state without a tag or speed parameter stores id 0 and enters no text in the TOS.
            state->m_TagID = description.tag.empty() ? 0 : Enter(description.tag);
            state->m_SpeedParamID = description.speedParameter.empty() ? 0 : Enter(description.speedParameter);
            state->m_Speed = description.speed;
            state->m_CycleOffset = description.cycleOffset;
            state->m_Mirror = description.mirror;
            if (!Motion(description.motion, *state) ||
                !Transitions(layer, fullPath, description.transitions, state->m_TransitionConstantArray))
                return nullptr;
            states[s] = state;
            if (description.name == layer.defaultState)
                machine->m_DefaultState = uint32_t(s);
        }
        // Any-state transitions belong to the machine and not to a state, so they are built once,
        // after the states.
        if (!Transitions(layer, "AnyState", layer.anyStateTransitions, machine->m_AnyStateTransitionConstantArray))
            return nullptr;
        return machine;
    }

    const AnimatorControllerDescription& m_Description;
    AnimatorController& m_Controller;
    const ControllerClipLookup& m_Lookup;
    ConstantMaker m_Make;
    // Set where a clip is not found; otherwise it stays empty until Refuse fills in the memory
    // message.
    std::string m_Error;
};
} // namespace

bool ParseAnimatorControllerDescription(const std::string& text, const std::string& sourceName,
                                        AnimatorControllerDescription& out, std::string& error)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseCommentsFlag>(text.c_str(), text.size());
    if (document.HasParseError())
    {
        error = sourceName + ": offset " + std::to_string(document.GetErrorOffset()) + ": " +
                rapidjson::GetParseError_En(document.GetParseError());
        return false;
    }
    ControllerFileChecker c{sourceName, {}};
    // Clears whatever the caller's object held, so defaults apply to each key left out. After a
    // failure it contains the part read so far.
    out = AnimatorControllerDescription();
    // Keys comes first because it also refuses a document whose root is not an object, which the
    // lookups after it need.
    bool ok = c.Keys(document, "controller", {"name", "parameters", "layers"}) && c.Required(document, "controller", "name") &&
              c.Required(document, "controller", "layers") && c.String(document["name"], "controller.name", out.name, false);
    ok = ok && c.Optional(document, "parameters", [&](const Value& list) {
        if (!list.IsArray())
            return c.Fail("controller.parameters", "expected an array of parameters");
        std::set<std::string> names;
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
        {
            const std::string at = ItemPath("controller.parameters", i);
            ControllerParameterDescription& parameter = out.parameters.emplace_back();
            if (!c.Keys(list[i], at, {"name", "type", "default"}) || !c.Required(list[i], at, "name") ||
                !c.Required(list[i], at, "type") || !c.String(list[i]["name"], at + ".name", parameter.name, false) ||
                !c.Choice<uint32_t>(list[i]["type"], at + ".type", {{"float", 1}, {"int", 3}, {"bool", 4}, {"trigger", 9}},
                                    parameter.type))
                return false;
            if (!names.insert(parameter.name).second)
                return c.Fail(at + ".name", "the name '" + parameter.name + "' is used by an earlier parameter");
            // Without a "default" the parameter keeps the value that a new description starts
            // with.
            auto value = list[i].FindMember("default");
            if (value == list[i].MemberEnd())
                continue;
            // Defaults of every type share one float field: true becomes 1 and false 0, and the
            // compiler turns any value other than 0 back into true. The JSON type must fit, so 1
            // is refused for a bool and 2.5 for an int.
            if (parameter.type == 4 || parameter.type == 9)
            {
                bool on = false;
                if (!c.Bool(value->value, at + ".default", on))
                    return false;
                parameter.defaultValue = on ? 1.0f : 0.0f;
            }
            else if (parameter.type == 3)
            {
                if (!value->value.IsInt())
                    return c.Fail(at + ".default", "expected a 32-bit integer");
                parameter.defaultValue = float(value->value.GetInt());
            }
            else if (!c.Number(value->value, at + ".default", parameter.defaultValue))
                return false;
        }
        return true;
    });
    if (ok)
    {
        const Value& layers = document["layers"];
        if (!layers.IsArray() || layers.Empty())
            ok = c.Fail("controller.layers", "expected a non-empty array of layers");
        std::set<std::string> names;
        // The test of ok comes before layers.Size(), which RapidJSON asserts on when the value is
        // not an array. It also ends the loop at the first layer that fails.
        for (rapidjson::SizeType i = 0; ok && i < layers.Size(); ++i)
        {
            ControllerLayerDescription& layer = out.layers.emplace_back();
            ok = ParseLayer(c, layers[i], ItemPath("controller.layers", i), layer);
            if (ok && !names.insert(layer.name).second)
                ok = c.Fail(ItemPath("controller.layers", i) + ".name", "the name '" + layer.name + "' is used by an earlier layer");
        }
    }
    // Needs all parameters and all layers, so it runs last. It does not matter whether
    // "parameters" stands before or after "layers" in the file.
    ok = ok && CheckParameterUses(c, out);
    // The caller's error string is written on failure alone; on success it keeps what it held.
    if (!ok)
        error = c.error;
    return ok;
}

// Compiles, validates and then installs the constant, in that order. The controller's name is set
// at once, so it changes even when the build fails afterwards.
bool BuildAnimatorController(const AnimatorControllerDescription& description, AnimatorController& controller,
                             const ControllerClipLookup& lookup, std::string& error)
{
    controller.SetName(description.name.c_str());
    // Placed between the compiler and the controller's allocator, so the constant lives in the
    // controller's own memory while its size is being added up.
    ControllerByteCounter counter(controller.GetAllocator());
    ControllerCompiler compiler(description, controller, lookup, counter);
    animus::ControllerConstant* constant = compiler.Compile(error);
    if (constant == nullptr)
        return false;
    core::string field;
    // The clip count is read after compiling, since Compile is what fills the clip list that the
    // leaves' indices refer to. When the check fails, field is put into the error, and the
    // controller is not given the constant.
    if (!animus::ValidateControllerConstant(*constant, uint32_t(controller.GetAnimationClips().size()), field))
    {
        error = "the compiled constant does not hold: " + std::string(field.c_str());
        return false;
    }
    // The size is counted in 64 bits and limited to the largest 32-bit value, so a huge total is
    // stored as that maximum and does not wrap to a small number.
    controller.SetControllerConstant(constant, uint32_t(std::min<uint64_t>(counter.GetBytes(), UINT32_MAX)));
    return true;
}
