# Sprites with a flash: texture times vertex colour times tint, its colour
# blended towards the flash colour by the flash amount (0 = off), alpha blended.
Shader Sprites/Flash
Property _MainTex Texture2D white
Property _Color Color 1 1 1 1
Property _RendererColor Color 1 1 1 1
Property _Flip Vector 1 1 1 1
Property _FlashColor Vector 1 1 1 1
Property _FlashAmount Float 0
SubShader
Tag Queue Transparent
Tag IgnoreProjector True
Tag RenderType Transparent
Tag PreviewType Plane
Tag CanUseSpriteAtlas True
Pass
Cull Off
ZWrite Off
ZTest LEqual
Blend SrcAlpha OneMinusSrcAlpha
Variant Sprites-Flash.glsl
