// The base of everything that is attached to a game object.
#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"

class GameObject;
class MessageIdentifier;
struct MessageData;

namespace Dorod
{

class Component : public EditorExtension
{
    DOROD_DECLARE_OBJECT(Component, EditorExtension)
    DOROD_DECLARE_SERIALIZE(Component)
public:
    // Constructed by the class factory (or a subclass) under label, detached
    // (no game object) and not registered. Main thread, or the loading thread
    // for mode 1.
    Component(MemLabel label, ObjectCreationMode mode);

    // A component's own awake does nothing.
    void AwakeAfterLoad(int awakeMode) override { (void)awakeMode; }
    // A component whose game object does not list it is appended to that
    // list and attached, with an error naming its class.
    void CheckConsistency() override;
    // Leaves its game object's list (quietly) so that no list keeps a
    // destroyed component. Main thread.
    void CleanupBeforeDestroy() override;
    // The game object's name, or the class name while detached.
    const char* GetName() const override;
    // Renames the game object; nothing while detached.
    void SetName(const char* name) override;

    // Bit mask of the mask-numbered messages this component wants; none here.
    virtual uint32_t GetMessageMask() const { return 0; }
    // Told when the message mask of the game object changed.
    virtual void MessageMaskChanged(uint32_t newMask) { (void)newMask; }
    // Called on every component when its game object starts being destroyed.
    virtual void GameObjectWillBeDestroyed() {}
    // The game object leaves the active hierarchy (mode: why).
    virtual void Deactivate(int deactivateMode) { (void)deactivateMode; }
    // True for components that can be switched on and off.
    virtual bool HasEnabledState() const { return false; }
    virtual bool GetEnabled() const { return true; }
    // Components without an enabled state log a warning naming their class
    // and change nothing. Main thread.
    virtual void SetEnabled(bool enabled);

    // The owning game object; null while detached.
    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    // Whether the game object is active in the hierarchy (false detached).
    bool IsActive() const;

    // Sends message to the game object's components; nothing while detached.
    void SendMessageAny(const MessageIdentifier& message, MessageData* data);

private:
    friend class ::GameObject;

    GameObject* m_GameObject;
};

} // namespace Dorod
