/*
 * Turns a fixed list of names into a table of name and CRC-32 pairs, computed on the first request
 * and shared by the whole process. GetGenericBindingID goes through the same table request, so
 * callers need no set-up call.
 */
#include "Runtime/Animation/Animus/GenericBindingNames.h"

#include "Runtime/Utilities/Crc32.h"

#include <cstring>
#include <mutex>

namespace animus
{
namespace
{
// The position is the index callers use: "GravityWeight" must stay at 43 to match
// kGravityWeightBindingName. The list must also fill the whole array, since a missing name would
// be a null pointer passed to strlen.
const char* const kNames[kGenericBindingNameCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax",
    "MaxMin", "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB",
    "WeightC", "WeightD", "WeightE", "OutA", "OutB", "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime",
    "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight",
    "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime", "DoTransition",
    "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime", "StateMachineWeight",
    "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT",
    "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX",
    "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT",
    "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ", "RootStableT",
    "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX", "PositionX",
    "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY",
    "ScaleZ", "DynamicCurve"};

GenericBindingName s_Table[kGenericBindingNameCount];
std::once_flag s_GenericNamesBuilt;
} // namespace

const GenericBindingName* GetGenericBindingNameTable()
{
    // Threads that arrive during the first build wait for it to finish, so none sees a half-filled
    // table; later calls only read.
    std::call_once(s_GenericNamesBuilt, [] {
        for (uint32_t i = 0; i < kGenericBindingNameCount; ++i)
            s_Table[i] = GenericBindingName{ComputeCRC32(kNames[i], std::strlen(kNames[i])), kNames[i]};
    });
    return s_Table;
}

uint32_t GetGenericBindingID(uint32_t index)
{
    return index < kGenericBindingNameCount ? GetGenericBindingNameTable()[index].id : 0;
}
} // namespace animus
