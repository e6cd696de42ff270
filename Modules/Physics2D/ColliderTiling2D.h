// What the colliders that follow a tiled or sliced sprite renderer share: the
// stored form of the renderer's tiling property, a change of it and its
// refresh from the renderer. Main thread.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/SpriteRenderer.h"

// The tiling property in its serialized field order, under the type name
// "SpriteTilingProperty".
struct StoredColliderSpriteTiling
{
    SpriteTilingProperty& value;
    static const char* GetTypeString() { return "SpriteTilingProperty"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.border, "border");
        transfer.Transfer(value.pivot, "pivot");
        transfer.Transfer(value.oldSize, "oldSize");
        transfer.Transfer(value.newSize, "newSize");
        transfer.Transfer(value.adaptiveTilingThreshold, "adaptiveTilingThreshold");
        transfer.Transfer(value.drawMode, "drawMode");
        transfer.Transfer(value.adaptiveTiling, "adaptiveTiling");
        transfer.Align();
    }
};

// Copies the current tiling property of the game object's SpriteRenderer
// into stored when it differs; false (nothing changed) otherwise or without
// a renderer.
inline bool RefreshColliderTilingFromRenderer(const GameObject* gameObject, SpriteTilingProperty& stored)
{
    const SpriteRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<SpriteRenderer>() : nullptr;
    if (renderer == nullptr)
        return false;
    SpriteTilingProperty current;
    renderer->GetSpriteTilingProperty(current);
    if (current.Equals(stored))
        return false;
    stored = current;
    return true;
}

// "OnSpriteTilingPropertyChange": with a property, copies it unless equal to
// stored; without one, turns the stored draw mode off. False when nothing
// changed (the collider need not rebuild).
inline bool ApplyColliderTilingChange(const SpriteTilingProperty* property, SpriteTilingProperty& stored)
{
    if (property == nullptr)
    {
        stored.drawMode = 0;
        return true;
    }
    if (property->Equals(stored))
        return false;
    stored = *property;
    return true;
}
