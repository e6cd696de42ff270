/*
 * Attaches extension objects to audio sources and to the listener, and keeps the extensions of
 * playing sources updated. An attach walks a definition list for an entry whose name matches the
 * current plug-in, resolves its type, adds the object and stores it on the source or listener, so
 * later calls get the same one. GetReadyToPlay then plays a source extension and puts it on the
 * shared update list; Update runs that list and drops entries whose source no longer plays.
 * Position in the list and the index stored in each extension must agree, so entries come and go
 * through AddExtensionToManager and RemoveExtensionFromManager.
 */
#include "Managed/DorodEngine/AudioModule/AudioExtensions.h"

#include "Managed/DorodEngine/AudioModule/AudioSettings.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

#include <string>

namespace DorodEngine
{
namespace
{
// Asks Object's own equality operator instead of comparing pointers, so whatever that operator
// counts as null is null for the manager too.
bool IsNull(Object_o* object)
{
    return Object_o::op_Equality(object, nullptr);
}

// The engine's id of a name.
PropertyName_v NameOf(vo::Vo2ZozString* name)
{
    return PropertyName_v::op_Implicit(name);
}
} // namespace

// ---- The extensions' virtual operations

AudioSource_o* AudioSourceExtension_o::get_audioSource()
{
    return m_audioSource;
}

void AudioSourceExtension_o::set_audioSource(AudioSource_o* value)
{
    m_audioSource = value;
}

void AudioSourceExtension_o::WriteExtensionProperty(PropertyName_v, float)
{
}

void AudioSourceExtension_o::Play()
{
}

void AudioSourceExtension_o::Stop()
{
}

void AudioSourceExtension_o::ExtensionUpdate()
{
}

void AudioSourceExtension_o::CallWriteExtensionProperty(PropertyName_v name, float value)
{
    // Looked up on the base class at the first call and kept; CallVirtual then picks the override
    // that belongs to the object's own class. The other Call methods work the same way.
    static const vo::MethodInfo* s_Method =
        vo::FindMethod<void(PropertyName_v, float)>(AudioSourceExtension_o::vo_Class(), "WriteExtensionProperty");
    vo::CallVirtual<void(PropertyName_v, float)>(this, s_Method, name, value);
}

void AudioSourceExtension_o::CallPlay()
{
    static const vo::MethodInfo* s_Method = vo::FindMethod<void()>(AudioSourceExtension_o::vo_Class(), "Play");
    vo::CallVirtual<void()>(this, s_Method);
}

void AudioSourceExtension_o::CallStop()
{
    static const vo::MethodInfo* s_Method = vo::FindMethod<void()>(AudioSourceExtension_o::vo_Class(), "Stop");
    vo::CallVirtual<void()>(this, s_Method);
}

void AudioSourceExtension_o::CallExtensionUpdate()
{
    static const vo::MethodInfo* s_Method =
        vo::FindMethod<void()>(AudioSourceExtension_o::vo_Class(), "ExtensionUpdate");
    vo::CallVirtual<void()>(this, s_Method);
}

AudioListener_o* AudioListenerExtension_o::get_audioListener()
{
    return m_audioListener;
}

void AudioListenerExtension_o::set_audioListener(AudioListener_o* value)
{
    m_audioListener = value;
}

void AudioListenerExtension_o::WriteExtensionProperty(PropertyName_v, float)
{
}

void AudioListenerExtension_o::ExtensionUpdate()
{
}

void AudioListenerExtension_o::CallWriteExtensionProperty(PropertyName_v name, float value)
{
    static const vo::MethodInfo* s_Method =
        vo::FindMethod<void(PropertyName_v, float)>(AudioListenerExtension_o::vo_Class(), "WriteExtensionProperty");
    vo::CallVirtual<void(PropertyName_v, float)>(this, s_Method, name, value);
}

void AudioListenerExtension_o::CallExtensionUpdate()
{
    static const vo::MethodInfo* s_Method =
        vo::FindMethod<void()>(AudioListenerExtension_o::vo_Class(), "ExtensionUpdate");
    vo::CallVirtual<void()>(this, s_Method);
}

// ---- Definitions

void AudioExtensionDefinition_o::Constructor(vo::Vo2ZozString* assemblyNameIn, vo::Vo2ZozString* extensionNamespaceIn,
                                             vo::Vo2ZozString* extensionTypeNameIn)
{
    assemblyName = assemblyNameIn;
    extensionNamespace = extensionNamespaceIn;
    extensionTypeName = extensionTypeNameIn;
    // Null marks the type as not resolved yet; GetExtensionType fills it on demand.
    extensionType = nullptr;
}

vo::Vo2ZozReflectionType* AudioExtensionDefinition_o::GetExtensionType()
{
    if (extensionType != nullptr)
        return extensionType;
    // Namespace "AudioModuleTests", type "CountingSourceExtension" and assembly "AudioModuleTests"
    // give "AudioModuleTests.CountingSourceExtension, AudioModuleTests".
    const std::string name =
        support::Utf8(extensionNamespace) + "." + support::Utf8(extensionTypeName) + ", " + support::Utf8(assemblyName);
    // As Type.GetType called from this assembly: a name without an assembly
    // is first a type of this one; then the name as it stands.
    vo::ClassInfo* found = nullptr;
    if (name.find(',') == std::string::npos)
        found = vo::ClassFromTypeName(
            (name + ", DorodEngine.AudioModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null").c_str());
    if (found == nullptr)
        found = vo::ClassFromTypeName(name.c_str());
    // A failed lookup stores null, which the check at the top reads as unresolved, so the next
    // call searches again; only a found type ends the searching.
    extensionType = found != nullptr ? vo::ClassGetSystemType(found) : nullptr;
    return extensionType;
}

void AudioSpatializerExtensionDefinition_o::Constructor(vo::Vo2ZozString* spatializerNameIn,
                                                        AudioExtensionDefinition_o* definitionIn)
{
    // Kept as the engine's id, the same form the manager turns the current plug-in name into
    // before it compares the two.
    spatializerName = NameOf(spatializerNameIn);
    definition = definitionIn;
}

void AudioAmbisonicExtensionDefinition_o::Constructor(vo::Vo2ZozString* ambisonicNameIn,
                                                      AudioExtensionDefinition_o* definitionIn)
{
    ambisonicPluginName = NameOf(ambisonicNameIn);
    definition = definitionIn;
}

// ---- The manager

void AudioExtensionManager_o::RegisterBuiltinDefinitions()
{
    // Nothing in this system registers a definition.
    vo_GetStatics()->m_BuiltinDefinitionsRegistered = true;
}

AudioSourceExtension_o* AudioExtensionManager_o::AddSpatializerExtension(AudioSource_o* source)
{
    // Tested before the stored extension, so a source that has stopped spatializing gets null here
    // even while its field still holds one.
    if (!vo::NullCheck(source)->get_spatialize())
        return nullptr;
    // A second attach ends here: the properties are not written again and the definitions are not
    // searched.
    if (!IsNull(source->spatializerExtension))
        return source->spatializerExtension;
    RegisterBuiltinDefinitions();
    AudioSpatializerDefinitionList* definitions = vo_GetStatics()->m_SourceSpatializerExtensionDefinitions;
    const PropertyName_v plugin = NameOf(AudioSettings_o::GetSpatializerPluginName());
    for (int32_t i = 0; i < definitions->Count(); ++i)
    {
        AudioSpatializerExtensionDefinition_o* definition = definitions->At(i);
        if (!PropertyName_v::op_Equality(plugin, vo::NullCheck(definition)->spatializerName))
            continue;
        AudioExtensionDefinition_o* type = vo::NullCheck(definition->definition);
        AudioSourceExtension_o* extension = source->AddSpatializerExtension(type->GetExtensionType());
        // A definition whose type could not be added is passed over, and a later entry for the
        // same plug-in may still serve the source.
        if (IsNull(extension))
            continue;
        // Must come before WriteExtensionProperties, which gets the source back from the extension
        // and null-checks it.
        extension->set_audioSource(source);
        source->spatializerExtension = extension;
        WriteExtensionProperties(extension, vo::StringNew(extension->klass->name));
        return extension;
    }
    return nullptr;
}

// Unlike the spatializer attach, this neither asks whether the source spatializes nor writes
// stored properties; it only matches the decoder plug-in's name and links the two objects.
AudioSourceExtension_o* AudioExtensionManager_o::AddAmbisonicDecoderExtension(AudioSource_o* source)
{
    if (!IsNull(vo::NullCheck(source)->ambisonicExtension))
        return source->ambisonicExtension;
    RegisterBuiltinDefinitions();
    AudioAmbisonicDefinitionList* definitions = vo_GetStatics()->m_SourceAmbisonicDecoderExtensionDefinitions;
    const PropertyName_v plugin = NameOf(AudioSettings_o::GetAmbisonicDecoderPluginName());
    for (int32_t i = 0; i < definitions->Count(); ++i)
    {
        AudioAmbisonicExtensionDefinition_o* definition = definitions->At(i);
        if (!PropertyName_v::op_Equality(plugin, vo::NullCheck(definition)->ambisonicPluginName))
            continue;
        AudioSourceExtension_o* extension =
            source->AddAmbisonicExtension(vo::NullCheck(definition->definition)->GetExtensionType());
        if (IsNull(extension))
            continue;
        extension->set_audioSource(source);
        source->ambisonicExtension = extension;
        return extension;
    }
    return nullptr;
}

AudioListenerExtension_o* AudioExtensionManager_o::AddSpatializerExtension(AudioListener_o* listener)
{
    if (!IsNull(vo::NullCheck(listener)->spatializerExtension))
        return listener->spatializerExtension;
    RegisterBuiltinDefinitions();
    AudioSpatializerDefinitionList* definitions = vo_GetStatics()->m_ListenerSpatializerExtensionDefinitions;
    const PropertyName_v spatializer = NameOf(AudioSettings_o::GetSpatializerPluginName());
    const PropertyName_v ambisonic = NameOf(AudioSettings_o::GetAmbisonicDecoderPluginName());
    for (int32_t i = 0; i < definitions->Count(); ++i)
    {
        AudioSpatializerExtensionDefinition_o* definition = definitions->At(i);
        const PropertyName_v served = vo::NullCheck(definition)->spatializerName;
        // One list serves both plug-ins: a definition fits when its name equals either the
        // spatializer's or the ambisonic decoder's. The first fitting entry whose extension can be
        // added wins, so list order decides between them.
        if (!PropertyName_v::op_Equality(spatializer, served) && !PropertyName_v::op_Equality(ambisonic, served))
            continue;
        AudioExtensionDefinition_o* type = vo::NullCheck(definition->definition);
        AudioListenerExtension_o* extension = listener->AddExtension(type->GetExtensionType());
        if (IsNull(extension))
            continue;
        // The listener has to be set first, for the property writing below reads it from the
        // extension.
        extension->set_audioListener(listener);
        listener->spatializerExtension = extension;
        WriteExtensionProperties(extension, vo::StringNew(extension->klass->name));
        return extension;
    }
    return nullptr;
}

// Hands the source's stored properties filed under the extension name to the extension, one
// virtual call each, then clears them from the source. Properties filed under other names stay
// where they are.
void AudioExtensionManager_o::WriteExtensionProperties(AudioSourceExtension_o* extension,
                                                       vo::Vo2ZozString* extensionName)
{
    auto* statics = vo_GetStatics();
    // Id 0 means no name has been taken yet. The first call's name is kept in the static, and the
    // loop and the clearing below use that static rather than the argument.
    if (statics->m_SpatializerExtensionName.id == 0)
        statics->m_SpatializerExtensionName = NameOf(extensionName);
    AudioSource_o* source = vo::NullCheck(extension)->get_audioSource();
    for (int32_t i = 0; i < vo::NullCheck(source)->GetNumExtensionProperties(); ++i)
    {
        if (!PropertyName_v::op_Equality(source->ReadExtensionName(i), statics->m_SpatializerExtensionName))
            continue;
        const PropertyName_v property = source->ReadExtensionPropertyName(i);
        extension->CallWriteExtensionProperty(property, source->ReadExtensionPropertyValue(i));
    }
    // Cleared only after the loop, so that the indices stay valid while the entries are read.
    source->ClearExtensionProperties(statics->m_SpatializerExtensionName);
}

void AudioExtensionManager_o::WriteExtensionProperties(AudioListenerExtension_o* extension,
                                                       vo::Vo2ZozString* extensionName)
{
    auto* statics = vo_GetStatics();
    if (statics->m_ListenerSpatializerExtensionName.id == 0)
        statics->m_ListenerSpatializerExtensionName = NameOf(extensionName);
    AudioListener_o* listener = vo::NullCheck(extension)->get_audioListener();
    for (int32_t i = 0; i < vo::NullCheck(listener)->GetNumExtensionProperties(); ++i)
    {
        if (!PropertyName_v::op_Equality(listener->ReadExtensionName(i), statics->m_ListenerSpatializerExtensionName))
            continue;
        const PropertyName_v property = listener->ReadExtensionPropertyName(i);
        extension->CallWriteExtensionProperty(property, listener->ReadExtensionPropertyValue(i));
    }
    listener->ClearExtensionProperties(statics->m_ListenerSpatializerExtensionName);
}

void AudioExtensionManager_o::AddExtensionToManager(AudioSourceExtension_o* extension)
{
    RegisterBuiltinDefinitions();
    // An index other than -1 means the extension is already listed, so repeated plays leave one
    // entry.
    if (vo::NullCheck(extension)->m_ExtensionManagerUpdateIndex != -1)
        return;
    AudioSourceExtensionList* list = vo_GetStatics()->m_SourceExtensionsToUpdate;
    list->Add(extension);
    // The new entry is the last one: the first extension added gets index 0, the second index 1.
    extension->m_ExtensionManagerUpdateIndex = list->Count() - 1;
}

// Removes in constant time by moving the last entry into the freed place, so list order is not
// kept. With entries a, b, c, removing a leaves c, b and gives c index 0.
void AudioExtensionManager_o::RemoveExtensionFromManager(AudioSourceExtension_o* extension)
{
    AudioSourceExtensionList* list = vo_GetStatics()->m_SourceExtensionsToUpdate;
    const int32_t index = vo::NullCheck(extension)->m_ExtensionManagerUpdateIndex;
    // An extension outside the list has index -1 and skips the move.
    if (index >= 0 && index < list->Count())
    {
        const int32_t last = list->Count() - 1;
        AudioSourceExtension_o* moved = list->At(last);
        list->At(index) = moved;
        moved->m_ExtensionManagerUpdateIndex = index;
        list->RemoveAt(last);
    }
    // Has to follow the move: when the extension is itself the last entry, moved is the same
    // object and has just been given its old index again.
    extension->m_ExtensionManagerUpdateIndex = -1;
}

// Plays the extension on every call but lists it only once; a source without an extension passes
// null and nothing happens.
void AudioExtensionManager_o::GetReadyToPlay(AudioSourceExtension_o* extension)
{
    if (IsNull(extension))
        return;
    extension->CallPlay();
    AddExtensionToManager(extension);
}

void AudioExtensionManager_o::Update()
{
    RegisterBuiltinDefinitions();
    auto* statics = vo_GetStatics();
    // IsInst answers null for an object that is not an AudioListener, which then counts as having
    // no listener.
    auto* listener = static_cast<AudioListener_o*>(vo::IsInst(GetAudioListener(), AudioListener_o::vo_Class()));
    if (!IsNull(listener))
    {
        // Runs on each update, yet after the first successful attach it just returns the extension
        // stored on the listener.
        AudioListenerExtension_o* extension = AddSpatializerExtension(listener);
        if (!IsNull(extension))
            extension->CallExtensionUpdate();
    }
    AudioSourceExtensionList* list = statics->m_SourceExtensionsToUpdate;
    // The count is read again on each turn, so an extension listed during this pass is updated in
    // it as well.
    for (int32_t i = 0; i < list->Count(); ++i)
        vo::NullCheck(list->At(i))->CallExtensionUpdate();

    // The index lives on between updates while the list may have shrunk, so it is brought back
    // into range before it is used.
    if (statics->m_NextStopIndex >= list->Count())
        statics->m_NextStopIndex = 0;
    if (list->Count() == 0)
        return;
    // Fixed before anything is removed: 7 entries give 1 check, 8 give 2 and 17 give 3. A long
    // list is thus covered over several updates.
    const int32_t checks = list->Count() / 8 + 1;
    for (int32_t n = 0; n < checks; ++n)
    {
        AudioSourceExtension_o* extension = list->At(statics->m_NextStopIndex);
        AudioSource_o* source = extension->get_audioSource();
        // The null test stands first because the other two read the source.
        if (IsNull(source) || !source->get_enabled() || !source->isPlaying())
        {
            extension->CallStop();
            RemoveExtensionFromManager(extension);
            if (list->Count() == 0)
                break;
            // After a removal the index stays put, so the entry moved into this place is examined
            // next. It wraps to 0 only when the last place was the one removed.
            if (statics->m_NextStopIndex >= list->Count())
                statics->m_NextStopIndex = 0;
        }
        else
        {
            ++statics->m_NextStopIndex;
            if (statics->m_NextStopIndex >= list->Count())
                statics->m_NextStopIndex = 0;
        }
    }
}
} // namespace DorodEngine
