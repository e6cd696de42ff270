// DorodConnectSettings (ClassID 310, game-manager index 21): the project's
// record of the online services, loaded from the global game managers file.
// A master switch with its test options, and one record per service (crash
// reporting, purchasing, analytics, ads, performance reporting) kept in a list
// in that order; only the analytics client reads them, the purchasing record
// is carried as stored data. Main thread.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>
#include <vector>

class DorodConnectSettings;

// One service's record; the container sets its owner when it lists it.
class BaseConnectSettings
{
public:
    virtual ~BaseConnectSettings() {}
    virtual void SetOwner(DorodConnectSettings* owner) { m_Owner = owner; }
    // The record's defaults (each class says what it keeps).
    virtual void Reset() = 0;
    // Called by the container on each record when it is destroyed.
    virtual void CleanUp() {}

    DorodConnectSettings* GetOwner() const { return m_Owner; }

protected:
    DorodConnectSettings* m_Owner = nullptr;
};

class CrashReportingSettings : public BaseConnectSettings
{
public:
    static const char* GetTypeString() { return "CrashReportingSettings"; }
    // m_Enabled off; the URLs keep their values.
    void Reset() override { m_Enabled = false; }
    // The URLs are stored before the flag.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool m_Enabled = false;
    core::string m_EventUrl;
    core::string m_NativeEventUrl;
};

class DorodPurchasingSettings : public BaseConnectSettings
{
public:
    static const char* GetTypeString() { return "DorodPurchasingSettings"; }
    void Reset() override { m_Enabled = m_TestMode = false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool m_Enabled = false;
    bool m_TestMode = false;
};

class DorodAnalyticsSettings : public BaseConnectSettings
{
public:
    static const char* GetTypeString() { return "DorodAnalyticsSettings"; }
    // The flags to their defaults; the test URLs keep their values.
    void Reset() override;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool m_Enabled = false;
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    core::string m_TestEventUrl;
    core::string m_TestConfigUrl;
};

class DorodAdsSettings : public BaseConnectSettings
{
public:
    static const char* GetTypeString() { return "DorodAdsSettings"; }
    // The flags to their defaults and the game id emptied.
    void Reset() override;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool m_Enabled = false;
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    core::string m_GameId;
};

class PerformanceReportingSettings : public BaseConnectSettings
{
public:
    static const char* GetTypeString() { return "PerformanceReportingSettings"; }
    void Reset() override { m_Enabled = false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool m_Enabled = false;
};

class DorodConnectSettings : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(DorodConnectSettings, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(DorodConnectSettings)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. The records are listed with this object as their owner.
    // Main thread, or the loading thread for mode 1.
    DorodConnectSettings(MemLabel label, ObjectCreationMode mode);
    // Runs each listed record's clean-up hook before the records go.
    ~DorodConnectSettings() override;

    // The switches off, m_TestInitMode 0, then each record's reset in list
    // order; the container's test URLs keep their values.
    void Reset() override;

    const std::vector<BaseConnectSettings*>& GetSubSettings() const { return m_SubSettings; }

    bool m_Enabled = false;
    bool m_TestMode = false;
    core::string m_TestEventUrl;
    core::string m_TestConfigUrl;
    int32_t m_TestInitMode = 0;
    CrashReportingSettings m_CrashReportingSettings;
    DorodPurchasingSettings m_DorodPurchasingSettings;
    DorodAnalyticsSettings m_DorodAnalyticsSettings;
    DorodAdsSettings m_DorodAdsSettings;
    PerformanceReportingSettings m_PerformanceReportingSettings;

private:
    std::vector<BaseConnectSettings*> m_SubSettings;
};

// The loaded manager (game-manager index 21); null when not loaded.
DorodConnectSettings* GetDorodConnectSettings();
// Its ads record; null when the manager is not loaded.
DorodAdsSettings* GetDorodAdsSettings();
