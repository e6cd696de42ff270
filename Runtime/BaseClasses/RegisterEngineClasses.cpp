/*
 * Holds the records of the non-object parameter types, fills them in under fixed ClassIDs, and
 * routes each engine class image to one of two places. RegisterEngineClass looks at the capture
 * pointer on every call, so installing or clearing a capture affects only the registrations that
 * come after it.
 */
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

#include "Runtime/BaseClasses/TypeRegistry.h"

namespace NonObjectTypes
{
// Other static initialisers, such as those of the player messages, store the addresses of these
// records. An address is valid in any initialisation order, but the contents are filled in only by
// RegisterNonObjectTypes.
TypeRecord s_Int;
TypeRecord s_Bool;
TypeRecord s_Float;
TypeRecord s_Void;
TypeRecord s_Polygon2D;
TypeRecord s_Vector3f;
TypeRecord s_AudioMixerLiveUpdateBool;
TypeRecord s_AudioMixerLiveUpdateFloat;
TypeRecord s_Collision;
TypeRecord s_Collision2D;
TypeRecord s_MonoObject;
TypeRecord s_RootMotionData;
} // namespace NonObjectTypes

namespace
{
EngineClassCapture s_Capture = nullptr;
void* s_CaptureUserData = nullptr;
}

void SetEngineClassCapture(EngineClassCapture capture, void* userData)
{
    s_Capture = capture;
    s_CaptureUserData = userData;
}

void RegisterEngineClass(const TypeRegistrationDesc& desc)
{
    // A capture replaces the registry and does not merely watch it: an image handed to the capture
    // is not registered here.
    if (s_Capture != nullptr)
        s_Capture(desc, s_CaptureUserData);
    else
        GetTypeRegistry().RegisterType(desc);
}

void RegisterNonObjectTypes()
{
    // The ClassIDs are the numbers serialized files and messages use: frozen.
    RegisterNonObjectType(100000, &NonObjectTypes::s_Int, "int", "");
    // The numbers do not follow the order of the calls, so a line that is moved must keep its own
    // ClassID.
    RegisterNonObjectType(100001, &NonObjectTypes::s_Bool, "bool", "");
    RegisterNonObjectType(100002, &NonObjectTypes::s_Float, "float", "");
    RegisterNonObjectType(100011, &NonObjectTypes::s_Void, "void", "");
    RegisterNonObjectType(100010, &NonObjectTypes::s_Polygon2D, "Polygon2D", "");
    RegisterNonObjectType(100005, &NonObjectTypes::s_Vector3f, "Vector3f", "");
    RegisterNonObjectType(100009, &NonObjectTypes::s_AudioMixerLiveUpdateBool, "AudioMixerLiveUpdateBool", "");
    RegisterNonObjectType(100008, &NonObjectTypes::s_AudioMixerLiveUpdateFloat, "AudioMixerLiveUpdateFloat", "");
    RegisterNonObjectType(100004, &NonObjectTypes::s_Collision, "Collision", "");
    RegisterNonObjectType(100007, &NonObjectTypes::s_Collision2D, "Collision2D", "");
    RegisterNonObjectType(100003, &NonObjectTypes::s_MonoObject, "MonoObject", "");
    RegisterNonObjectType(100006, &NonObjectTypes::s_RootMotionData, "RootMotionData", "");
}
