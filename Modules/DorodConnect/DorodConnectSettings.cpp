/*
 * Moves the connect settings between memory and stored data and puts them back to their defaults.
 * Each class describes its field order once, in a Transfer template that readers, writers and the
 * type tree share; the container's template handles its own switches first and then passes control
 * to the records. The constructor lists pointers to the member records, and Reset and the
 * destructor walk that list, while Transfer names the records itself, so a new record has to be
 * added in both places. The free functions find the loaded manager and register the class.
 */
#include "Modules/DorodConnect/DorodConnectSettings.h"
#include "Runtime/Serialize/JSONObjectReader.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"

DOROD_IMPLEMENT_OBJECT(DorodConnectSettings)

template<class TransferFunction>
void CrashReportingSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_EventUrl);
    TRANSFER(m_NativeEventUrl);
    TRANSFER(m_Enabled);
    // Pads the lone flag byte to a four-byte boundary, so the record that follows starts aligned;
    // the tests expect this flag to take four bytes.
    transfer.Align();
}

template<class TransferFunction>
void DorodPurchasingSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Enabled);
    TRANSFER(m_TestMode);
    transfer.Align();
}

void DorodAnalyticsSettings::Reset()
{
    m_Enabled = false;
    m_InitializeOnStartup = true;
    m_TestMode = false;
}

template<class TransferFunction>
void DorodAnalyticsSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Enabled);
    TRANSFER(m_InitializeOnStartup);
    TRANSFER(m_TestMode);
    // Three flag bytes need one byte of padding here, because the length of the next string starts
    // on a four-byte boundary.
    transfer.Align();
    TRANSFER(m_TestEventUrl);
    TRANSFER(m_TestConfigUrl);
    transfer.Align();
}

void DorodAdsSettings::Reset()
{
    m_Enabled = false;
    m_InitializeOnStartup = true;
    m_TestMode = false;
    m_GameId.clear();
}

template<class TransferFunction>
void DorodAdsSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Enabled);
    TRANSFER(m_InitializeOnStartup);
    TRANSFER(m_TestMode);
    transfer.Align();
    TRANSFER(m_GameId);
}

template<class TransferFunction>
void PerformanceReportingSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Enabled);
    transfer.Align();
}

DorodConnectSettings::DorodConnectSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    // The pointers refer to members of this very object, so they are valid just as long as it
    // lives.
    m_SubSettings = {&m_CrashReportingSettings, &m_DorodPurchasingSettings, &m_DorodAnalyticsSettings,
                     &m_DorodAdsSettings, &m_PerformanceReportingSettings};
    for (BaseConnectSettings* settings : m_SubSettings)
        settings->SetOwner(this);
}

DorodConnectSettings::~DorodConnectSettings()
{
    // The member records are still alive while the destructor body runs, so the virtual calls
    // reach complete objects.
    for (BaseConnectSettings* settings : m_SubSettings)
        settings->CleanUp();
}

void DorodConnectSettings::Reset()
{
    Super::Reset();
    m_Enabled = false;
    m_TestMode = false;
    m_TestInitMode = 0;
    for (BaseConnectSettings* settings : m_SubSettings)
        settings->Reset();
}

template<class TransferFunction>
void DorodConnectSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Enabled);
    TRANSFER(m_TestMode);
    transfer.Align();
    TRANSFER(m_TestEventUrl);
    TRANSFER(m_TestConfigUrl);
    TRANSFER(m_TestInitMode);
    transfer.Align();
    // The streamed format stores no names to search by, so the order of these five calls is part
    // of the layout.
    transfer.Transfer(m_CrashReportingSettings, "CrashReportingSettings");
    transfer.Transfer(m_DorodPurchasingSettings, "DorodPurchasingSettings");
    transfer.Transfer(m_DorodAnalyticsSettings, "DorodAnalyticsSettings");
    transfer.Transfer(m_DorodAdsSettings, "DorodAdsSettings");
    transfer.Transfer(m_PerformanceReportingSettings, "PerformanceReportingSettings");
}
DOROD_IMPLEMENT_SERIALIZE(DorodConnectSettings)
// The data builder's "connectSettings" section.
template void DorodConnectSettings::Transfer(JSONObjectReader& transfer);

DorodConnectSettings* GetDorodConnectSettings()
{
    return static_cast<DorodConnectSettings*>(GetGameManager(kDorodConnectSettings));
}

DorodAdsSettings* GetDorodAdsSettings()
{
    DorodConnectSettings* settings = GetDorodConnectSettings();
    // The result points into the manager, so it must not be kept beyond the manager's life.
    return settings != nullptr ? &settings->m_DorodAdsSettings : nullptr;
}

void RegisterClass_DorodConnectSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<DorodConnectSettings>(310, "DorodConnectSettings", "");
    RegisterEngineClass(desc);
}
