// The records of the classes of higher subsystems that the object model tests
// by type: scripts (MonoBehaviour) in adding, destroying, cloning and
// collecting, the main camera's lookup, the refusal to destroy an asset bundle
// directly, and the rect transform's reset from a sprite. Each record is plain
// storage until its subsystem's RegisterClass_ function registers it; keeping
// the storage here lets the object model link without those subsystems
// (their sources use DOROD_IMPLEMENT_OBJECT_FACTORY).
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Mono/MonoBehaviour.h"

TypeRecord MonoBehaviour::s_TypeRecord;
TypeRecord Camera::s_TypeRecord;
TypeRecord AssetBundle::s_TypeRecord;
TypeRecord Sprite::s_TypeRecord;
TypeRecord SpriteRenderer::s_TypeRecord;
