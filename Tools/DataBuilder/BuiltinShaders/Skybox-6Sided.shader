# A skybox of six face textures: pass k draws cube face k (+z, -z, +x, -x,
# +y, -y) with its texture, tinted.
Shader Skybox/6 Sided
Property _Tint Color 1 1 1 1
Property _FrontTex Texture2D gray
Property _BackTex Texture2D gray
Property _LeftTex Texture2D gray
Property _RightTex Texture2D gray
Property _UpTex Texture2D gray
Property _DownTex Texture2D gray
SubShader
Tag Queue Background
Tag RenderType Background
Tag PreviewType Skybox
Pass
Cull Off
ZWrite Off
Variant Skybox-6Sided-Front.glsl
Pass
Cull Off
ZWrite Off
Variant Skybox-6Sided-Back.glsl
Pass
Cull Off
ZWrite Off
Variant Skybox-6Sided-Left.glsl
Pass
Cull Off
ZWrite Off
Variant Skybox-6Sided-Right.glsl
Pass
Cull Off
ZWrite Off
Variant Skybox-6Sided-Up.glsl
Pass
Cull Off
ZWrite Off
Variant Skybox-6Sided-Down.glsl
