# The lens blur's bokeh: 0 appends the bright out-of-focus pixels to the
# point buffer (random-write target 1); 1 and 2 draw the points as sprites
# added onto the half- and full-size target, its alpha kept.
Shader Hidden/ImageEffects/DepthOfFieldLensBlurBokeh
Property _MainTex Texture2D white
Property _BlurredColor Texture2D black
Property _FgCocMask Texture2D black
Property _BokehSprite Texture2D white
Property _SpawnHeuristic Float 0.0875
Property _BokehParams Vector 1.2 2.5 0.5 2
Property _Screen Vector 0 0 2 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlurBokeh.glsl APPEND
Pass
Cull Off
ZWrite Off
ZTest Always
Blend One One
ColorMask RGB
Variant DepthOfFieldLensBlurBokeh.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend One One
ColorMask RGB
Variant DepthOfFieldLensBlurBokeh.glsl
