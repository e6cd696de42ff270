#include "Runtime/Graphics/GraphicsMessages.h"

#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Graphics/Mesh.h"

namespace
{
// Parameter records that the type registry never registers: receivers tell
// these values apart by message, not by class.
// The sprite-tiling record of the sending SpriteRenderer.
TypeRecord s_SpriteTilingParameter;
// The tilemap that changed.
TypeRecord s_TilemapParameter;
// The record of a changed tile.
TypeRecord s_TileChangeParameter;
}

MessageIdentifier kOnDidModifyMesh("OnDidModifyMesh", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidModifyMeshBounds("OnDidModifyMeshBounds", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidModifyMeshDelete("OnDidModifyMeshDelete", MessageIdentifier::kNoOptions, TypeOf<Mesh>());
MessageIdentifier kOnMeshFilterChanged("OnMeshFilterChanged", MessageIdentifier::kNoOptions);
MessageIdentifier kOnSpriteTilingPropertyChange("OnSpriteTilingPropertyChange", MessageIdentifier::kNoOptions, &s_SpriteTilingParameter);
MessageIdentifier kOnGridDimensionsChanged("OnGridDimensionsChanged", MessageIdentifier::kNoOptions);
MessageIdentifier kOnTilemapChanged("OnTilemapChanged", MessageIdentifier::kNoOptions, &s_TilemapParameter);
MessageIdentifier kOnTilemapTileChanged("kOnTilemapTileChanged", MessageIdentifier::kNoOptions, &s_TileChangeParameter);
MessageIdentifier kOnTilemapTilePreChange("kOnTilemapTilePreChange", MessageIdentifier::kNoOptions, &s_TileChangeParameter);
MessageIdentifier kOnTerrainChanged("OnTerrainChanged", MessageIdentifier::kSendToScripts, &NonObjectTypes::s_Int, "TerrainChangedFlags");
