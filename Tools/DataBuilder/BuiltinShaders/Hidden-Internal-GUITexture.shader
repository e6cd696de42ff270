# GUI textures: texture times twice the vertex colour, alpha blended, no depth.
Shader Hidden/Internal-GUITexture
Property _MainTex Texture2D white
SubShader
Tag Queue Overlay
Tag IgnoreProjector True
Tag RenderType Transparent
Pass
Cull Off
ZWrite Off
ZTest Always
Blend SrcAlpha OneMinusSrcAlpha
Variant Hidden-Internal-GUITexture.glsl
