// The queued operation that unloads unused assets: created by the scripting
// binding that asks for it and after a single-mode scene load, both with
// managed references included.
#pragma once

class UnloadUnusedAssetsOperation
{
public:
    // Main thread.
    explicit UnloadUnusedAssetsOperation(bool includeManagedReferences);
    UnloadUnusedAssetsOperation(const UnloadUnusedAssetsOperation&) = delete;
    UnloadUnusedAssetsOperation& operator=(const UnloadUnusedAssetsOperation&) = delete;

    // The main-thread step: runs UnloadUnusedAssets with the operation's
    // flag, then reports full progress. A second call does nothing. Main
    // thread.
    void IntegrateMainThread();

    bool IsDone() const { return m_Progress >= 1.0f; }
    // 0 until the step has run, then 1.
    float GetProgress() const { return m_Progress; }
    bool GetIncludeManagedReferences() const { return m_IncludeManagedReferences; }

private:
    bool m_IncludeManagedReferences;
    float m_Progress;
};
