// "Assembly-CSharp.dll": the sample game's scripts, written as compiled
// managed code over the VO2ZOZ runtime layer. Their namespace is
// "SpaceShooter".
//
// - GameDirector: in Awake keeps its game object alive across scene loads,
//   applies its frame rate (m_TargetFrameRate, 60 unless stored) and logs
//   "GameDirector: awake, kept across scene loads" and "GameDirector: frame
//   rate 30, levels Menu, Level1, GameOver"; logs "GameDirector: start" in
//   Start. Its level list (m_LevelScenes) names the scenes after the boot
//   scene in build order: LevelScene(buildIndex) answers one by build index.
// - Mover: logs its step in Start ("Mover: start, stepping (0.01, 0.05) a
//   frame"; 0, 0.1 unless stored); in Update moves its transform by the step
//   along its own axes, and logs where it is every 30 frames ("Mover: at y
//   7.50").
// - SceneTimer: in Start logs "SceneTimer: waiting 0.4 s, then scene 2"
//   (1 s and scene 1 unless stored) and runs a coroutine that yields
//   WaitForSeconds(m_Delay), then loads the scene of build index
//   m_NextScene in place of the loaded ones, by the director's name for it
//   when there is one ("SceneTimer: time is up, loading Level1"); LoadNow
//   (the menu's Play click) stops the wait and loads it at once ("SceneTimer:
//   asked to load now, loading scene 2"), the scene loaded once either way.
// - MouseReporter: logs the pointer's press, click and release on its game
//   object ("MouseReporter: Button OnMouseClicked").
// - CallLog: the listener of the scene data's persistent calls; logs each
//   call with its argument ("CallLog: Menu Log Log down"; methods Log(string),
//   LogNumber(int), LogScale(float), LogFlag(bool), LogTexture(Texture2D),
//   Ping()).
// - ReferenceHolder: holds a script reference of each kind (game object,
//   transform, rect transform, camera, script, behaviour, texture, material,
//   sprite, font, mesh, an array of transforms) and an event; in Start logs
//   the name each one holds ("ReferenceHolder: m_Camera Main Camera"), then
//   fires the event (m_OnStart), then the event of each of its entries
//   (m_Entries, CallEntry: an identifier and an event; "ReferenceHolder:
//   entry 4" before each).
// - CameraRig: on each scene's main camera; logs at start whether Camera.main
//   is its camera, the camera count, aspect, depth and pixel rectangle
//   ("CameraRig: Main Camera is the main camera: yes, 1 cameras, aspect
//   0.5634, depth -1, pixel rect (0, 0, 640, 1136)"). With a target named
//   (m_TargetName, found with GameObject.Find: the level's ship) it eases the
//   camera's x toward the target, widens the view from orthographic size
//   m_StartSize (5) to m_EndSize (6) over m_ZoomSeconds, logs each began touch
//   with its world point (ScreenToWorldPoint at z 10), the target's
//   WorldToScreenPoint every 30 frames, and once when the object named
//   m_WatchName (the enemy spawner) leaves the viewport's 0..1.
// - ShotReporter: on the level's shot; logs each collider its trigger enters
//   with the collider's attached body ("Shot hit Enemy Spawner (attached
//   body: Enemy Spawner)").
// - Radar: on the ship; every m_Interval frames (30) casts Physics2D.Raycast
//   straight up from m_Offset (0.6) above the ship and logs the first
//   collider's name and distance ("Radar: Enemy Spawner at 9.400 after 30
//   frames"), or "Radar: nothing above after 30 frames".
// - SortingSwap: every m_Period seconds swaps the sorting orders of the
//   renderers of the objects named m_First and m_Second (the level's hull and
//   the shield over it) and logs the new orders.
// - ShieldRing: on the level's ship; at start builds a ring mesh of
//   m_Segments quads between radii m_Radius -/+ m_Width / 2 (vertices,
//   colors32, SetTriangles from a list, RecalculateBounds), a material of the
//   built-in sprite shader and a property block tinting orange, and logs
//   "ShieldRing: ring of 80 vertices and 80 triangles". Each frame it pulses
//   the material's colour and draws the ring with Graphics.DrawMesh at the
//   ship, spinning by m_SpinSpeed degrees a second, and a ring of 0.45 its
//   size spinning the other way in the block's colour.
// - LaserBeam: beside the left gun's line renderer; switches it to world
//   space with two points and each frame runs them from m_Muzzle above the
//   gun upwards, the beam stretching from m_MinLength to m_MaxLength and back
//   every m_Period seconds and narrowing as it grows (SetWidth); logs
//   "LaserBeam: from 1.1 units above the gun, 3 to 9 long".
// - ViewFrame: on the level's camera; after the camera renders
//   (OnPostRender) draws a one-pixel yellow border m_Inset inside the view
//   with GL lines under LoadOrtho, and logs once the diagonal of the device
//   form of the camera's projection (GL.GetGPUProjectionMatrix).
// - PixelStars: on the level's "Backdrop" (a mesh filter and a mesh renderer
//   with the builder's "Backdrop" material). At start it makes a 64 x 64
//   Texture2D (point sampled), fills it with SetPixels (dark, with
//   m_StarCount stars placed by Random from the seed m_Seed) and applies it,
//   builds a white quad Mesh of half side m_HalfSide for MeshFilter.mesh and
//   sets the texture as its renderer's material.mainTexture; cuts a Sprite
//   from the texture's bottom-left 16 x 16 corner with Sprite.Create and logs
//   its rectangle, bounds and pixels per unit ("PixelStars: sprite rect (0,
//   0, 16, 16), bounds centre (0.00, 0.00) extents (0.08, 0.08), 100 pixels
//   per unit"); takes a temporary 128 x 64 RenderTexture, logs its size
//   ("PixelStars: temporary 128 x 64") and releases it. Every m_TwinkleEvery
//   frames m_TwinkleCount stars swap between bright and dim with SetPixel
//   and Apply(false); its first update logs GetPixelBilinear at the centre.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
constexpr const char* kGameAssembly = "Assembly-CSharp.dll";

// Registers the assembly's classes and answers its image: the registration
// that the player enters for kGameAssembly. Needs the runtime started. Main
// thread.
vo::ImageInfo* RegisterGameAssembly();
} // namespace SpaceShooter
