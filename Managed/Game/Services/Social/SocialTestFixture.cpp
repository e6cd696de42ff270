/*
 * Builds the world in which the social tests run and records what the code under test calls back.
 * SetUp points the SDK at a temporary folder; a test writes its state there, initialises the SDK
 * and releases the queued answers with DeliverAll. The probe turns its own methods into delegates,
 * which are looked up by name and parameter count, so renaming a probe method means changing the
 * text here too.
 */
#include "Managed/Game/Services/Social/SocialTestFixture.h"


#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Services/Social/FetchPictureStep.h"
#include "Managed/Game/Services/Social/SocialSdk.h"
#include "Platform/SocialSdk/SocialSdk.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace SpaceShooter
{
void SocialProbe_o::Done(bool ok)
{
    ++doneCalls;
    lastOk = ok;
}
void SocialProbe_o::Changed()
{
    ++changedCalls;
}
void SocialProbe_o::Ready()
{
    ++readyCalls;
}
void SocialProbe_o::Failed()
{
    ++failedCalls;
}
void SocialProbe_o::Picture(vo::Vo2ZozString*, DorodEngine::Texture2D_o* picture)
{
    ++pictureCalls;
    lastPicture = picture;
}
StepDone_o* SocialProbe_o::AsStepDone()
{
    return StepDone_o::New(this, vo::ClassGetMethod(SocialProbe_o::vo_Class(), "Done", 1));
}
// Shares Done with AsStepDone, so both kinds of callback count in doneCalls; a test that needs
// them apart takes two probes.
LoginDone_o* SocialProbe_o::AsLoginDone()
{
    return LoginDone_o::New(this, vo::ClassGetMethod(SocialProbe_o::vo_Class(), "Done", 1));
}
SocialChanged_o* SocialProbe_o::AsChanged()
{
    return SocialChanged_o::New(this, vo::ClassGetMethod(SocialProbe_o::vo_Class(), "Changed", 0));
}
SdkReady_o* SocialProbe_o::AsReady()
{
    return SdkReady_o::New(this, vo::ClassGetMethod(SocialProbe_o::vo_Class(), "Ready", 0));
}
SdkFailed_o* SocialProbe_o::AsFailed()
{
    return SdkFailed_o::New(this, vo::ClassGetMethod(SocialProbe_o::vo_Class(), "Failed", 0));
}
// Bound to Ready, so an action is counted in readyCalls.
DorodEngine::DorodAction_o* SocialProbe_o::AsAction()
{
    return DorodEngine::DorodAction_o::New(this, vo::ClassGetMethod(SocialProbe_o::vo_Class(), "Ready", 0));
}
PictureReady_o* SocialProbe_o::AsPictureReady()
{
    return PictureReady_o::New(this, vo::ClassGetMethod(SocialProbe_o::vo_Class(), "Picture", 2));
}
VO_DEFINE_TYPE(SpaceShooter::SocialProbe_o);

void ProbeStep_o::Run()
{
    // Counted before Finish, whose callback may already read the count or start the step again.
    ++runs;
    Finish(answer);
}
VO_DEFINE_TYPE(SpaceShooter::ProbeStep_o);
} // namespace SpaceShooter

namespace socialtest
{
using namespace SpaceShooter;

// Tests edit this text by searching for exact pieces of it, so its spacing and its false and empty
// values are relied upon.
const char kSocialState[] =
    R"({"appId":"app-1","user":{"id":"u1","name":"Ann"},"loggedIn":false,"token":"tok","expires":4102444800,)"
    R"("permissions":[],)"
    R"("friendScores":[{"id":"u1","name":"Ann","score":40},{"id":"u2","name":"Bo","score":90}],)"
    R"("appScores":[{"id":"u9","name":"Cy","score":7}],"pictures":{"u2":"u2.png"}})";

void SocialTest::SetUp()
{
    GameTest::SetUp();
    // A writable array, because mkdtemp replaces the six X characters in place and returns the
    // same buffer.
    char pattern[] = "/tmp/gamesocial-XXXXXX";
    m_Folder = mkdtemp(pattern);
    std::filesystem::create_directories(m_Folder / "social");
    SocialSdk_o::ResetForTests(vo::StringNew(m_Folder.string().c_str()));
    m_Config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
    GameConfig_o::vo_GetStatics()->s_Instance = m_Config;
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    m_Hud = Add<HudController_o>(MakeObject("HUD"));
    director->set_Hud(m_Hud);
}

void SocialTest::TearDown()
{
    // The SDK lets go of the folder before the folder is deleted, and the static instances are
    // cleared so that the next test does not meet this one's objects.
    SocialSdk_o::ResetForTests(nullptr);
    Singleton<GameDirector_o>::ResetForTests();
    GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
    std::filesystem::remove_all(m_Folder);
    GameTest::TearDown();
}

void SocialTest::WriteState(const std::string& text)
{
    std::ofstream(m_Folder / "social" / "state.json", std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, so a caller cannot tell it from an empty
// file.
std::string SocialTest::ReadSocialFile(const char* name) const
{
    std::ifstream in(m_Folder / "social" / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void SocialTest::DeliverAll()
{
    // An answer's callback may send another request, so one pass may not be enough; the limit of
    // 32 passes ends a chain that keeps asking.
    for (int i = 0; i < 32 && SocialSdk_o::get_PendingCount() > 0; ++i)
        SocialSdk_o::DeliverAnswers();
}

void SocialTest::InitSdk()
{
    SocialSdk_o::Init(nullptr, nullptr);
    DeliverAll();
}

const std::vector<std::string>& SocialTest::SdkCalls() const
{
    return socialsdk::TheSocialSdk().Calls();
}

SocialProbe_o* SocialTest::Probe()
{
    return vo::New<SocialProbe_o>();
}
} // namespace socialtest
