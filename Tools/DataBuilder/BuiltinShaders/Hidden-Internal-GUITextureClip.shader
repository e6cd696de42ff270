# GUI textures clipped to the GUI clip area: texture times twice the vertex
# colour, its alpha masked by the clip texture (the global "_GUIClipTexture",
# deliberately no property of the material); alpha blended, no depth.
Shader Hidden/Internal-GUITextureClip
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
Variant Hidden-Internal-GUITextureClip.glsl
