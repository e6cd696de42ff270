#include "Runtime/Network/NetworkManager.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(NetworkManager)

namespace
{
const int kDefaultSendRate = 15;
}

NetworkManager::NetworkManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Connected(false)
    , m_Sendrate(kDefaultSendRate)
    , m_DebugLevel(0)
    , m_ConnectedFrames(0)
{
}

void NetworkManager::OnQuit()
{
    m_Connected = false;
    m_Sendrate = kDefaultSendRate;
    m_DebugLevel = 0;
}

void NetworkManager::FrameUpdate()
{
    if (m_Connected)
        ++m_ConnectedFrames;
}

void NetworkManager::InitializeClass()
{
}

void NetworkManager::CleanupClass()
{
}

void RegisterClass_NetworkManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<NetworkManager>(149, "NetworkManager", "");
    desc.initializeClass = &NetworkManager::InitializeClass;
    desc.cleanupClass = &NetworkManager::CleanupClass;
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
