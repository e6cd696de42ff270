#include "Managed/DorodEngine/MeshFilter.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
Mesh_o* MeshFilter_o::get_mesh()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Mesh_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.MeshFilter::get_mesh()")(this));
}

void MeshFilter_o::set_mesh(Mesh_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.MeshFilter::set_mesh(DorodEngine.Mesh)")(this, value);
}

Mesh_o* MeshFilter_o::get_sharedMesh()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Mesh_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.MeshFilter::get_sharedMesh()")(this));
}

void MeshFilter_o::set_sharedMesh(Mesh_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.MeshFilter::set_sharedMesh(DorodEngine.Mesh)")(this, value);
}
} // namespace DorodEngine
