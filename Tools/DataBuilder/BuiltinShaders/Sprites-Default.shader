# Sprites: texture times vertex colour times tint, alpha blended.
Shader Sprites/Default
Property _MainTex Texture2D white
Property _Color Color 1 1 1 1
Property _RendererColor Color 1 1 1 1
Property _Flip Vector 1 1 1 1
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
Variant Sprites-Default.glsl
