/*
 * Bridges the managed source and listener objects to the engine's native calls and holds the
 * extension objects attached to them. Extension names travel through pointers to PropertyName
 * values, with one shared helper turning the native out-parameter into a return value. Extensions
 * are created on demand and kept in the object's own fields, so later calls answer with the same
 * object while the field compares unequal to null.
 */
#include "Managed/DorodEngine/AudioModule/AudioSource.h"

#include "Managed/DorodEngine/AudioModule/AudioExtensions.h"

namespace DorodEngine
{
namespace
{
using ReadName = int32_t (*)(Object_o*, int32_t, PropertyName_v*);
using ClearNames = void (*)(Object_o*, PropertyName_v*);

PropertyName_v ReadNameAt(ReadName native, Object_o* owner, int32_t index)
{
    // Zeroed first, so a native call that writes nothing yields the zero name instead of an
    // indeterminate value.
    PropertyName_v name{};
    native(owner, index, &name);
    return name;
}

// A new ScriptableObject of extensionType when it is of class T, else null.
template <class T> T* CreateExtension(vo::Vo2ZozReflectionType* extensionType)
{
    // The cast relies on IsInst having checked the class: an object of another class comes back as
    // null, which static_cast leaves null.
    return static_cast<T*>(vo::IsInst(ScriptableObject_o::CreateInstance(extensionType), T::vo_Class()));
}
} // namespace

bool AudioSource_o::get_spatialize()
{
    return spatializeInternal();
}

PropertyName_v AudioSource_o::ReadExtensionName(int32_t index)
{
    // ReadName must mirror this signature: the object, the Int32 index, then PropertyName& as a
    // pointer to the result.
    return ReadNameAt(VO_INTERNAL_CALL(ReadName, "DorodEngine.AudioSource::INTERNAL_CALL_ReadExtensionName("
                                                 "DorodEngine.AudioSource,System.Int32,DorodEngine.PropertyName&)"),
                      this, index);
}

PropertyName_v AudioSource_o::ReadExtensionPropertyName(int32_t index)
{
    return ReadNameAt(VO_INTERNAL_CALL(ReadName, "DorodEngine.AudioSource::INTERNAL_CALL_ReadExtensionPropertyName("
                                                 "DorodEngine.AudioSource,System.Int32,DorodEngine.PropertyName&)"),
                      this, index);
}

void AudioSource_o::ClearExtensionProperties(PropertyName_v extensionName)
{
    // The native side gets the address of this call's own by-value copy, so the caller's name is
    // unaffected and the pointer is good only until the method returns.
    VO_INTERNAL_CALL(ClearNames, "DorodEngine.AudioSource::INTERNAL_CALL_ClearExtensionProperties("
                                 "DorodEngine.AudioSource,DorodEngine.PropertyName&)")(this, &extensionName);
}

AudioSourceExtension_o* AudioSource_o::AddSpatializerExtension(vo::Vo2ZozReflectionType* extensionType)
{
    // extensionType counts only while the field is null: after a call with type A succeeds, a call
    // with type B still returns the A object. A type that is not an AudioSourceExtension leaves
    // null here, so the next call creates an object again.
    if (Object_o::op_Equality(spatializerExtension, nullptr))
        spatializerExtension = CreateExtension<AudioSourceExtension_o>(extensionType);
    return spatializerExtension;
}

AudioSourceExtension_o* AudioSource_o::AddAmbisonicExtension(vo::Vo2ZozReflectionType* extensionType)
{
    // Kept apart from the spatializer's field, so one source can hold both extensions at once.
    if (Object_o::op_Equality(ambisonicExtension, nullptr))
        ambisonicExtension = CreateExtension<AudioSourceExtension_o>(extensionType);
    return ambisonicExtension;
}

PropertyName_v AudioListener_o::ReadExtensionName(int32_t index)
{
    return ReadNameAt(VO_INTERNAL_CALL(ReadName, "DorodEngine.AudioListener::INTERNAL_CALL_ReadExtensionName("
                                                 "DorodEngine.AudioListener,System.Int32,DorodEngine.PropertyName&)"),
                      this, index);
}

PropertyName_v AudioListener_o::ReadExtensionPropertyName(int32_t index)
{
    return ReadNameAt(VO_INTERNAL_CALL(ReadName, "DorodEngine.AudioListener::INTERNAL_CALL_ReadExtensionPropertyName("
                                                 "DorodEngine.AudioListener,System.Int32,DorodEngine.PropertyName&)"),
                      this, index);
}

void AudioListener_o::ClearExtensionProperties(PropertyName_v extensionName)
{
    VO_INTERNAL_CALL(ClearNames, "DorodEngine.AudioListener::INTERNAL_CALL_ClearExtensionProperties("
                                 "DorodEngine.AudioListener,DorodEngine.PropertyName&)")(this, &extensionName);
}

AudioListenerExtension_o* AudioListener_o::AddExtension(vo::Vo2ZozReflectionType* extensionType)
{
    // The listener has this single slot, and only an AudioListenerExtension can fill it.
    if (Object_o::op_Equality(spatializerExtension, nullptr))
        spatializerExtension = CreateExtension<AudioListenerExtension_o>(extensionType);
    return spatializerExtension;
}
} // namespace DorodEngine
