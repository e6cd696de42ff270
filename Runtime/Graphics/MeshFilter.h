// MeshFilter (ClassID 33): names the mesh a game object's MeshRenderer
// draws, and pushes it into the renderer whenever the choice, the renderer
// or the game object changes. Main thread.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"

class Mesh;

class MeshFilter : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(MeshFilter, Dorod::Component)
    DOROD_DECLARE_SERIALIZE(MeshFilter)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    MeshFilter(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    // The renderer lets go of the mesh before the game object goes.
    void GameObjectWillBeDestroyed() override;

    // Stores the mesh, hands it to the game object's MeshRenderer and sends
    // "OnMeshFilterChanged".
    void SetSharedMesh(InstanceID mesh);
    void SetSharedMesh(Mesh* mesh);
    InstanceID GetSharedMeshID() const { return m_Mesh.GetInstanceID(); }
    // The mesh, loaded when needed; null when none.
    Mesh* GetSharedMesh() const;
    // The mesh this filter owns (a copy made on first use), keeping the
    // renderer's static batching info across the swap.
    Mesh* GetInstantiatedMesh();
    // A script's filter.mesh = mesh: the mesh (null for none) becomes the
    // filter's, as SetSharedMesh does.
    void SetInstantiatedMesh(Mesh* mesh) { SetSharedMesh(mesh); }
    // Copies the mesh into the renderer when it differs, then sends
    // "OnMeshFilterChanged" in every case.
    void AssignMeshToRenderer();

private:
    PPtr<Mesh> m_Mesh;
};

// The filter's four script natives (mesh and sharedMesh, read and write).
void RegisterInternalCalls_MeshFilter();
