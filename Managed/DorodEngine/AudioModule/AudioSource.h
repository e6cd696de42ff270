// DorodEngine.AudioSource and DorodEngine.AudioListener: the members of the
// engine's audio source and listener that scripts and the extension manager
// use (a source's clip, play state and spatialize flag; the extension
// properties the engine keeps for each), and the extension objects attached
// to them (null at first).
#pragma once

#include "Managed/DorodEngine/AudioModule/AudioClip.h"
#include "Managed/DorodEngine/AudioModule/AudioModule.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/PropertyName.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct AudioSourceExtension_o;
struct AudioListenerExtension_o;

VO_MANAGED_CLASS(AudioSource, Behaviour_o, kAudioModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, AudioSourceExtension_o*, spatializerExtension),
    FIELD(Private, AudioSourceExtension_o*, ambisonicExtension),
    EXTERN_PROPERTY(Public, AudioClip_o*, clip, get("DorodEngine.AudioSource::get_clip()")),
    EXTERN_PROPERTY(Public, bool, isPlaying, get("DorodEngine.AudioSource::get_isPlaying()")),
    METHOD(Public | SpecialName, bool, get_spatialize, ()),
    EXTERN_PROPERTY(Private, bool, spatializeInternal, get("DorodEngine.AudioSource::get_spatializeInternal()")),
    EXTERN(Private, int32_t, GetNumExtensionProperties, (), "DorodEngine.AudioSource::GetNumExtensionProperties()"),
    // The name and property name at index (0 outside the list).
    METHOD(Private, PropertyName_v, ReadExtensionName, (int32_t index)),
    METHOD(Private, PropertyName_v, ReadExtensionPropertyName, (int32_t index)),
    EXTERN(Private, float, ReadExtensionPropertyValue, (int32_t),
           "DorodEngine.AudioSource::ReadExtensionPropertyValue(System.Int32)"),
    METHOD(Private, void, ClearExtensionProperties, (PropertyName_v extensionName)),
    // While the spatializer (ambisonic) extension is null: a new
    // ScriptableObject of extensionType, kept when it is an
    // AudioSourceExtension (else null kept). Answers the kept extension.
    METHOD(Private, AudioSourceExtension_o*, AddSpatializerExtension, (vo::Vo2ZozReflectionType * extensionType)),
    METHOD(Private, AudioSourceExtension_o*, AddAmbisonicExtension, (vo::Vo2ZozReflectionType * extensionType)));

VO_MANAGED_CLASS(AudioListener, Behaviour_o, kAudioModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, AudioListenerExtension_o*, spatializerExtension),
    EXTERN(Private, int32_t, GetNumExtensionProperties, (), "DorodEngine.AudioListener::GetNumExtensionProperties()"),
    METHOD(Private, PropertyName_v, ReadExtensionName, (int32_t index)),
    METHOD(Private, PropertyName_v, ReadExtensionPropertyName, (int32_t index)),
    EXTERN(Private, float, ReadExtensionPropertyValue, (int32_t),
           "DorodEngine.AudioListener::ReadExtensionPropertyValue(System.Int32)"),
    METHOD(Private, void, ClearExtensionProperties, (PropertyName_v extensionName)),
    // As the source's AddSpatializerExtension, with AudioListenerExtension.
    METHOD(Private, AudioListenerExtension_o*, AddExtension, (vo::Vo2ZozReflectionType * extensionType)));
} // namespace DorodEngine
