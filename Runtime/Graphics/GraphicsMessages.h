// The messages sent by meshes, mesh filters, sprites, grids, tilemaps and terrain.
//
// Declared once each and numbered at engine start with every other message;
// a sender passes the identifier to SendMessageAny. The numbering happens in
// MessageHandler::Initialize, so read messageID only after it.
#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"

extern MessageIdentifier kOnDidModifyMesh;
extern MessageIdentifier kOnDidModifyMeshBounds;
extern MessageIdentifier kOnDidModifyMeshDelete;
extern MessageIdentifier kOnMeshFilterChanged;
extern MessageIdentifier kOnSpriteTilingPropertyChange;
extern MessageIdentifier kOnGridDimensionsChanged;
extern MessageIdentifier kOnTilemapChanged;
extern MessageIdentifier kOnTilemapTileChanged;
extern MessageIdentifier kOnTilemapTilePreChange;
extern MessageIdentifier kOnTerrainChanged;
