// What the game's tests use of the audio manager: a component of the test's
// own taken as the audio target, as GameAudio::SetTarget takes the
// IAudioTarget component of the target prefab's instance (none when the
// object carries no such component); and bank files in the Raw folder the
// bank loaders read (Application.streamingAssetsPath), in a temporary
// bundle folder installed for the object's life (with a file system when
// the suite has none), removed with it.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Audio/IAudioTarget.h"
#include "Platform/AudioStudio/BankFile.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gametest
{
inline void UseAudioTarget(SpaceShooter::GameAudio_o* audio, DorodEngine::Component_o* component)
{
    audio->targetObject = component != nullptr ? component->get_gameObject() : nullptr;
    audio->target = component != nullptr ? component->get_gameObject()->GetComponent(
                                               vo::ClassGetSystemType(SpaceShooter::IAudioTarget_o::vo_Class()))
                                         : nullptr;
}

class ScopedRawBanks
{
public:
    ScopedRawBanks()
    {
        char pattern[] = "/tmp/dorod-rawbanks.XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            Bundle() = pattern;
        m_MadeFileSystem = GetFileSystem() == nullptr;
        if (m_MadeFileSystem)
            CreateFileSystem();
        SetLocalFileSystemiPhonePlatform({&BundleText, nullptr, nullptr});
        std::filesystem::create_directories(Folder());
    }
    ~ScopedRawBanks()
    {
        SetLocalFileSystemiPhonePlatform({nullptr, nullptr, nullptr});
        if (m_MadeFileSystem)
            DestroyFileSystem();
        if (!Bundle().empty())
            std::filesystem::remove_all(Bundle());
        Bundle().clear();
    }
    ScopedRawBanks(const ScopedRawBanks&) = delete;
    ScopedRawBanks& operator=(const ScopedRawBanks&) = delete;
    static std::string Folder() { return Bundle() + "/Data/Raw"; }
    void Write(const std::string& name, const audiostudio::BankData& data) const
    {
        const std::vector<uint8_t> bytes = audiostudio::WriteBankData(data);
        std::ofstream(Folder() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    static std::string& Bundle()
    {
        static std::string folder;
        return folder;
    }
    static const char* BundleText() { return Bundle().c_str(); }
    bool m_MadeFileSystem = false;
};
} // namespace gametest
