// AudioListener (ClassID 81): the ear. Every frame, or every fixed step when
// it rides on a rigid body (on its game object or an ancestor's), it hands its
// position, velocity and orientation to the low-level layer as listener 0.
// Main thread.
#pragma once

#include "Modules/Audio/Public/AudioBehaviour.h"
#include "Modules/Audio/Public/AudioExtensionProperties.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class AudioListener : public AudioBehaviour
{
    DOROD_DECLARE_OBJECT(AudioListener, AudioBehaviour)
public:
    enum UpdateMode
    {
        kUpdateModeUnknown = 0,
        kUpdateModeFixed = 1,
        kUpdateModeFrame = 2,
    };

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AudioListener(MemLabel label, ObjectCreationMode mode);

    void Reset() override;
    // The per-frame and fixed-step updates (from the audio manager): each
    // moves the listener only in its own update mode.
    void Update() override;
    void FixedUpdate() override;
    void DoUpdate();
    // Puts the script filters of the listener's game object, in component
    // order, at the head of "FX_IgnoreVol" (each taken from wherever it was).
    void ApplyFilters();
    int GetUpdateMode() const { return m_UpdateMode; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    // Where the last update found the listener, and its world-to-local
    // matrix then.
    const Vector3f& GetPosition() const { return m_PreviousPosition; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }

    size_t GetNumExtensionProperties() const { return m_ExtensionProperties.Count(); }
    int ReadExtensionName(int index) const { return m_ExtensionProperties.ReadName(index); }
    int ReadExtensionPropertyName(int index) const { return m_ExtensionProperties.ReadPropertyName(index); }
    float ReadExtensionPropertyValue(int index) const { return m_ExtensionProperties.ReadValue(index); }
    void ClearExtensionProperties(int nameID) { m_ExtensionProperties.Clear(nameID); }
    void AddExtensionProperty(int nameID, int propertyID, float value) { m_ExtensionProperties.Add(nameID, propertyID, value); }

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void DetermineUpdateMode();

    Vector3f m_PreviousPosition;
    Vector3f m_Velocity;
    int m_UpdateMode = kUpdateModeUnknown;
    Matrix4x4f m_WorldToLocal;
    AudioExtensionProperties m_ExtensionProperties;
};
