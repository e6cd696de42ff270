#include "Managed/Game/Services/Social/FetchPictureStep.h"

#include "Managed/DorodEngine/ImageConversionModule/ImageConversion.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Social/SocialCast.h"
#include "Managed/Game/Services/Social/SocialService.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace SpaceShooter
{
namespace
{
vo::Array<uint8_t>* PictureFromFile(vo::Vo2ZozString* address, vo::Vo2ZozString** error)
{
    std::string url = address == nullptr ? std::string() : DorodEngine::support::Utf8(address);
    const std::string scheme = "file://";
    if (url.compare(0, scheme.size(), scheme) != 0)
    {
        *error = VO_LITERAL("no web downloads in this build");
        return nullptr;
    }
    std::ifstream in(url.substr(scheme.size()), std::ios::binary);
    if (!in)
    {
        *error = vo::Concat("cannot read ", address);
        return nullptr;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* data = vo::Array<uint8_t>::New(static_cast<intptr_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(data->Data()));
    return data;
}

vo::Vo2ZozObject* PictureMember(SocialDictionary* dictionary, const char* key)
{
    vo::Vo2ZozObject* value = nullptr;
    if (dictionary != nullptr)
        dictionary->TryGetValue(vo::StringNew(key), &value);
    return value;
}
} // namespace

PictureDownload FetchPictureStep_o::DefaultDownload()
{
    return &PictureFromFile;
}

PictureDownload& FetchPictureStep_o::Download()
{
    static PictureDownload download = &PictureFromFile;
    return download;
}

void FetchPictureStep_o::Run()
{
    if (!SocialSdk_o::get_IsLoggedIn() || !HasPermissions(SocialStep_o::vo_GetStatics()->readPermissions))
    {
        Finish(false);
        return;
    }
    SocialSdk_o::API(vo::Format("{0}/picture?type=normal&redirect=false", userId), 0,
                     SdkResultCallback_o::New(this, vo::ClassGetMethod(FetchPictureStep_o::vo_Class(), "OnResult", 1)),
                     nullptr);
}

void FetchPictureStep_o::OnResult(SocialResult_o* result)
{
    if (CheckResult(result))
    {
        auto* data = SocialAs<SocialDictionary>(PictureMember(result->resultDictionary, "data"));
        if (data != nullptr && data->ContainsKey(VO_LITERAL("url")))
        {
            auto* address = SocialAs<vo::Vo2ZozString>(PictureMember(data, "url"));
            vo::NullCheck(service)->StartCoroutine(DownloadRoutine(address));
            return;
        }
    }
    Finish(false);
}

vo::Enumerator FetchPictureStep_o::DownloadRoutine(vo::Vo2ZozString* address)
{
    vo::Vo2ZozString* error = nullptr;
    vo::Array<uint8_t>* bytes = Download()(address, &error);
    // The download completes in a later frame.
    co_yield nullptr;
    DorodEngine::Texture2D_o* texture = nullptr;
    if (bytes != nullptr)
    {
        texture = vo::New<DorodEngine::Texture2D_o>(2, 2);
        if (!DorodEngine::ImageConversion_o::LoadImage(texture, bytes, false))
        {
            DorodEngine::Object_o::Destroy(texture);
            texture = nullptr;
            error = VO_LITERAL("not an image");
        }
    }
    if (texture == nullptr)
    {
        GameLog_o::LogWarning(vo::Format("Social: the picture of {0} could not be downloaded: {1}", userId, error));
        Finish(false);
        co_return;
    }
    vo::NullCheck(service)->get_Data()->SetPicture(userId, texture);
    Finish(true);
}
} // namespace SpaceShooter
