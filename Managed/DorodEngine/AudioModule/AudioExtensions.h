// The spatializer and ambisonic-decoder extensions of audio sources and the
// listener, and the manager that attaches them and updates them once per
// audio-manager update.
//
// An extension is a ScriptableObject made by type. A source extension keeps
// its source and its index in the manager's update list (-1 outside it);
// its operations (write a property, play, stop, update) and the listener
// extension's (write a property, update) do nothing in the base classes.
// A definition names an extension class by assembly, namespace and name,
// resolved once; a spatializer or ambisonic definition pairs it with the
// plug-in name it serves.
//
// AudioExtensionManager keeps the definition lists (nothing registers any:
// the built-in registration only sets its flag), the update list and the
// rotating stop check: each update examines count / 8 + 1 extensions and
// removes those whose source is gone, disabled or stopped (the last element
// moves into the freed place, which is examined next). Main thread; nothing
// here catches exceptions.
#pragma once

#include "Managed/DorodEngine/AudioModule/AudioModule.h"
#include "Managed/DorodEngine/AudioModule/AudioSource.h"
#include "Managed/DorodEngine/PropertyName.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(AudioSourceExtension, ScriptableObject_o, kAudioModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassAbstract,
    FIELD(Private, AudioSource_o*, m_audioSource),
    FIELD(Private, int32_t, m_ExtensionManagerUpdateIndex, -1),
    PROPERTY(Public, AudioSource_o*, audioSource, get, set),
    METHOD(Public | Virtual | NewSlot, void, WriteExtensionProperty, (PropertyName_v propertyName, float propertyValue)),
    METHOD(Public | Virtual | NewSlot, void, Play, ()),
    METHOD(Public | Virtual | NewSlot, void, Stop, ()),
    METHOD(Public | Virtual | NewSlot, void, ExtensionUpdate, ()),
    // The virtual calls of the four operations, reaching a subclass's own.
    CPP(void CallWriteExtensionProperty(PropertyName_v name, float value); void CallPlay(); void CallStop();
        void CallExtensionUpdate();));

VO_MANAGED_CLASS(AudioListenerExtension, ScriptableObject_o, kAudioModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassAbstract,
    FIELD(Private, AudioListener_o*, m_audioListener),
    PROPERTY(Public, AudioListener_o*, audioListener, get, set),
    METHOD(Public | Virtual | NewSlot, void, WriteExtensionProperty, (PropertyName_v propertyName, float propertyValue)),
    METHOD(Public | Virtual | NewSlot, void, ExtensionUpdate, ()),
    CPP(void CallWriteExtensionProperty(PropertyName_v name, float value); void CallExtensionUpdate();));

VO_MANAGED_CLASS(AudioExtensionDefinition, vo::Object_o, kAudioModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Private, vo::Vo2ZozString*, assemblyName),
    FIELD(Private, vo::Vo2ZozString*, extensionNamespace),
    FIELD(Private, vo::Vo2ZozString*, extensionTypeName),
    FIELD(Private, vo::Vo2ZozReflectionType*, extensionType),
    CTOR(Public, (vo::Vo2ZozString * assemblyNameIn, vo::Vo2ZozString* extensionNamespaceIn,
                  vo::Vo2ZozString* extensionTypeNameIn)),
    // The cached type; else "Namespace.Name, Assembly" looked up as a type of
    // this assembly, then by the name alone, and cached (null when neither
    // finds it).
    METHOD(Public, vo::Vo2ZozReflectionType*, GetExtensionType, ()));

VO_MANAGED_CLASS(AudioSpatializerExtensionDefinition, vo::Object_o, kAudioModuleAssembly, "DorodEngine",
                 vo::kClassPublic,
    FIELD(Public, PropertyName_v, spatializerName),
    FIELD(Public, AudioExtensionDefinition_o*, definition),
    CTOR(Public, (vo::Vo2ZozString * spatializerNameIn, AudioExtensionDefinition_o* definitionIn)));

VO_MANAGED_CLASS(AudioAmbisonicExtensionDefinition, vo::Object_o, kAudioModuleAssembly, "DorodEngine",
                 vo::kClassPublic,
    FIELD(Public, PropertyName_v, ambisonicPluginName),
    FIELD(Public, AudioExtensionDefinition_o*, definition),
    CTOR(Public, (vo::Vo2ZozString * ambisonicNameIn, AudioExtensionDefinition_o* definitionIn)));

using AudioSpatializerDefinitionList = vo::List<AudioSpatializerExtensionDefinition_o*>;
using AudioAmbisonicDefinitionList = vo::List<AudioAmbisonicExtensionDefinition_o*>;
using AudioSourceExtensionList = vo::List<AudioSourceExtension_o*>;

VO_MANAGED_CLASS(AudioExtensionManager, vo::Object_o, kAudioModuleAssembly, "DorodEngine",
                 vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Private, AudioSpatializerDefinitionList*, m_ListenerSpatializerExtensionDefinitions,
                 AudioSpatializerDefinitionList::New()),
    STATIC_FIELD(Private, AudioSpatializerDefinitionList*, m_SourceSpatializerExtensionDefinitions,
                 AudioSpatializerDefinitionList::New()),
    STATIC_FIELD(Private, AudioAmbisonicDefinitionList*, m_SourceAmbisonicDecoderExtensionDefinitions,
                 AudioAmbisonicDefinitionList::New()),
    STATIC_FIELD(Private, AudioSourceExtensionList*, m_SourceExtensionsToUpdate, AudioSourceExtensionList::New()),
    STATIC_FIELD(Private, int32_t, m_NextStopIndex, 0),
    STATIC_FIELD(Private, bool, m_BuiltinDefinitionsRegistered, false),
    STATIC_FIELD(Private, PropertyName_v, m_SpatializerExtensionName),
    STATIC_FIELD(Private, PropertyName_v, m_ListenerSpatializerExtensionName),
    // The current listener as an engine object (null without one).
    STATIC_EXTERN(Private, Object_o*, GetAudioListener, (), "DorodEngine.AudioExtensionManager::GetAudioListener()"),
    STATIC_METHOD(Private, AudioSourceExtension_o*, AddSpatializerExtension, (AudioSource_o * source)),
    STATIC_METHOD(Private, AudioSourceExtension_o*, AddAmbisonicDecoderExtension, (AudioSource_o * source)),
    STATIC_METHOD(Private, AudioListenerExtension_o*, AddSpatializerExtension, (AudioListener_o * listener)),
    STATIC_METHOD(Private, void, WriteExtensionProperties, (AudioSourceExtension_o * extension,
                                                            vo::Vo2ZozString* extensionName)),
    STATIC_METHOD(Private, void, WriteExtensionProperties, (AudioListenerExtension_o * extension,
                                                            vo::Vo2ZozString* extensionName)),
    STATIC_METHOD(Private, void, AddExtensionToManager, (AudioSourceExtension_o * extension)),
    STATIC_METHOD(Private, void, RemoveExtensionFromManager, (AudioSourceExtension_o * extension)),
    STATIC_METHOD(Private, void, GetReadyToPlay, (AudioSourceExtension_o * extension)),
    STATIC_METHOD(Private, void, RegisterBuiltinDefinitions, ()),
    STATIC_METHOD(Private, void, Update, ()));
} // namespace DorodEngine
