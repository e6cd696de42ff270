#include "Managed/Game/GameScripts.h"
#include "Managed/Game/GUIOverlay.h"
#include "Managed/Game/Menus/ImageHitThreshold.h"
#include "Managed/Game/Menus/UIEventLog.h"
#include "Managed/Game/Menus/MenuFlow.h"
#include "Managed/Game/Menus/SceneLoader.h"
#include "Managed/Game/Menus/SettingsPanel.h"
#include "Managed/Game/PixelStars.h"
#include "Managed/Game/SampleBoot.h"
#include "Managed/Game/SampleResults.h"
#include "Managed/Game/SampleArena.h"
#include "Managed/Game/SampleHitLogger.h"
#include "Managed/Game/SampleStageAnnouncer.h"
#include "Managed/Game/Samples/ListenerHum.h"
#include "Managed/Game/Samples/PhysicsPicker.h"
#include "Managed/Game/Samples/PhysicsProbe.h"
#include "Managed/Game/Samples/WebProbe.h"
#include "Managed/Game/Samples/AnalyticsProbe.h"
#include "Managed/Game/SampleBossStage.h"
#include "Managed/Game/SampleHitFlash.h"
#include "Managed/Game/SampleLevelFlow.h"
#include "Managed/Game/SampleMenuFlow.h"
#include "Managed/Game/FieldPanel.h"
#include "Managed/Game/Services/FastRandom.h"
#include "Managed/Game/Services/GameTimer.h"
#include "Managed/Game/Services/InputAxes.h"
#include "Managed/Game/Services/LcgRandom.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/ScreenFlowService.h"
#include "Managed/Game/Services/PoolHandle.h"
#include "Managed/Game/Services/PrefabPool.h"
#include "Managed/Game/Services/TimedHistory.h"
#include "Managed/Game/Services/ScorePopup.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Core/StatePair.h"
#include "Managed/Game/Core/KeyedStateMachine.h"
#include "Managed/Game/Services/TaskCallback.h"
#include "Managed/Game/Services/TimerCallback.h"
#include "Managed/Game/Services/DebugOverlay.h"
#include "Managed/Game/Services/FpsCounter.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Entity/IPooledLifecycle.h"
#include "Managed/Game/Entity/PooledObject.h"
#include "Managed/Game/Services/NullSocialService.h"
#include "Managed/Game/Services/Social/AnalyticsEvents.h"
#include "Managed/Game/Services/Social/AnalyticsSend.h"
#include "Managed/Game/Services/Social/FetchFriendScoresStep.h"
#include "Managed/Game/Services/Social/FetchPictureStep.h"
#include "Managed/Game/Services/Social/FetchScoresStep.h"
#include "Managed/Game/Services/Social/InitSdkStep.h"
#include "Managed/Game/Services/Social/LoginPublishStep.h"
#include "Managed/Game/Services/Social/LoginReadStep.h"
#include "Managed/Game/Services/Social/PostScoreStep.h"
#include "Managed/Game/Services/Social/RestoreSessionStep.h"
#include "Managed/Game/Services/Social/ScoreEntry.h"
#include "Managed/Game/Services/Social/SdkAnswer.h"
#include "Managed/Game/Services/Social/SdkReadyWaiter.h"
#include "Managed/Game/Services/Social/SequenceLink.h"
#include "Managed/Game/Services/Social/SocialData.h"
#include "Managed/Game/Services/Social/SocialForm.h"
#include "Managed/Game/Services/Social/SocialResult.h"
#include "Managed/Game/Services/Social/SocialSdk.h"
#include "Managed/Game/Services/Social/SocialService.h"
#include "Managed/Game/Services/Social/SocialServiceCall.h"
#include "Managed/Game/Services/Social/SocialStep.h"
#include "Managed/Game/Services/Social/SocialToken.h"
#include "Managed/Game/Services/Social/StepSequence.h"
#include "Managed/Game/Menus/LocalisedLabel.h"
#include "Managed/Game/Json/JsonText.h"
#include "Managed/Game/Menus/LanguageToggle.h"
#include "Managed/Game/Menus/RecordsList.h"
#include "Managed/Game/Hud/StageWidgets.h"
#include "Managed/Game/Menus/MenuScreens.h"
#include "Managed/Game/Menus/PathCurveFollower.h"
#include "Managed/Game/Effects/MaterialSet.h"
#include "Managed/Game/Menus/SocialLoginButton.h"
#include "Managed/Game/Levels/AchievementReporter.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Audio/IAudioTarget.h"
#include "Managed/Game/Menus/AchievementsButton.h"
#include "Managed/Game/Levels/CameraDistance.h"
#include "Managed/Game/Gameplay/CameraFitting.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/SpringVector3.h"
#include "Managed/Game/Gameplay/CloudSync.h"
#include "Managed/Game/Save/SaveCipher.h"
#include "Managed/Game/Save/LegacyPlayData.h"
#include "Managed/Game/Save/ScoreTable.h"
#include "Managed/Game/Save/LegacySaveContainer.h"
#include "Managed/Game/Save/LegacySaveReader.h"
#include "Managed/Game/Save/CurrentSaveFormat.h"
#include "Managed/Game/Save/SaveTask.h"
#include "Managed/Game/Save/CloudErrorCode.h"
#include "Managed/Game/Save/CloudPendingRequests.h"
#include "Managed/Game/Save/CloudSave.h"
#include "Managed/Game/Save/CloudSaveTask.h"
#include "Managed/Game/Levels/ResultSummary.h"
#include "Managed/Game/Services/GameCenter/AchievementBanner.h"
#include "Managed/Game/Services/GameCenter/GameCenterPlatform.h"
#include "Managed/Game/Gameplay/SaveEnvelope.h"
#include "Managed/Game/Gameplay/SaveSerializer.h"
#include "Managed/Game/Services/DatedValue.h"
#include "Managed/Game/Services/LegacyRecordKind2.h"
#include "Managed/Game/Services/LegacyRecordKind4.h"
#include "Managed/Game/Services/SaveSync.h"
#include "Managed/Game/Menus/SceneSetup.h"
#include "Managed/Game/Menus/ChoiceEntry.h"
#include "Managed/Game/Menus/StageEntry.h"
// The presentation pieces: the event hub, the curve path and line, the tints
// and the gradient effect.
#include "Managed/Game/Core/IEventHubListener.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Services/CurvePath.h"
#include "Managed/Game/Levels/CurveLine.h"
#include "Managed/Game/Core/ColorLayer.h"
#include "Managed/Game/Core/ColorMixer.h"
#include "Managed/Game/Services/HitFlash.h"
#include "Managed/Game/Levels/CurveOffsetX.h"
#include "Managed/Game/Levels/TimeScaleBoost.h"
#include "Managed/Game/Menus/ConfigGatedObject.h"
#include "Managed/Game/Menus/GradientEffect.h"
#include "Managed/Game/Services/InputControl.h"
#include "Managed/Game/Services/AxisPairControl.h"
#include "Managed/Game/Menus/CameraBlender.h"
#include "Managed/Game/Menus/PointerDragRelay.h"
#include "Managed/Game/Menus/SnapPointSet.h"
#include "Managed/Game/Menus/SnapScroller.h"
#include "Managed/Game/Menus/ChoicePicker.h"
#include "Managed/Game/Menus/PlayerSetupPanel.h"
#include "Managed/Game/Menus/LeaderboardScreen.h"
#include "Managed/Game/Hud/ShipCard.h"
#include "Managed/Game/Menus/LevelCarousel.h"
#include "Managed/Game/Menus/MarkerTypes.h"
#include "Managed/Game/Hud/SoundPopup.h"
#include "Managed/Game/Menus/PickerCursor.h"
#include "Managed/Game/Menus/PickerFocusEffect.h"
#include "Managed/Game/Menus/StateImage.h"
#include "Managed/Game/Menus/DragVelocity.h"
#include "Managed/Game/Menus/LevelCarouselModel.h"
#include "Managed/Game/Hud/LeaderboardRow.h"
#include "Managed/Game/Hud/ReplayRecorder.h"
#include "Managed/Game/Menus/ReplayToggle.h"
#include "Managed/Game/Hud/HudBlendPanel.h"
#include "Managed/Game/Hud/PowerSlotPanel.h"
#include "Managed/Game/Hud/PowerSlotView.h"
#include "Managed/Game/Hud/CounterPanel.h"
#include "Managed/Game/Hud/DebugConsole.h"
#include "Managed/Game/Hud/DeveloperPanel.h"
#include "Managed/Game/Hud/ScreenBlendSources.h"
#include "Managed/Game/Hud/HudPieces.h"
#include "Managed/Game/Hud/StockButton.h"
#include "Managed/Game/Hud/NoticePanel.h"
#include "Managed/Game/Hud/SoundList.h"
#include "Managed/Game/Hud/ActionRelay.h"
#include "Managed/Game/Gameplay/PathPose.h"
#include "Managed/Game/Levels/MenuButtonGroup.h"
#include "Managed/Game/Gameplay/CountdownOption.h"
#include "Managed/Game/Gameplay/LevelObjective.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/Entity/BehaviourSteps.h"
#include "Managed/Game/Entity/ShootingSteps.h"
#include "Managed/Game/Hud/ScaledStatCounter.h"
#include "Managed/Game/Input/StickAxisInput.h"
#include "Managed/Game/Models/ElasticSteps.h"
#include "Managed/Game/Services/CurveKeyTimer.h"
#include "Managed/Game/Menus/MenuPanel.h"
#include "Managed/Game/Menus/PopInReveal.h"
#include "Managed/Game/Menus/EmptyBehaviour.h"
#include "Managed/Game/Menus/DepthRendererSwitch.h"
#include "Managed/Game/Menus/CanvasGroupHider.h"
#include "Managed/Game/Menus/SignalVisibility.h"
#include "Managed/Game/Menus/AnimatorGroup.h"
#include "Managed/Game/Gameplay/ObjectiveGroup.h"
#include "Managed/Game/Levels/StageRecord.h"
#include "Managed/Game/Menus/StageNumberLabel.h"
#include "Managed/Game/Menus/SceneLoadButton.h"
#include "Managed/Game/Levels/TransitionCueSound.h"
#include "Managed/Game/Tube/TunnelTransition.h"
#include "Managed/Game/Tube/TubeWallSection.h"
#include "Managed/Game/Tube/TunnelScroller.h"
#include "Managed/Game/Tube/RimMarkers.h"
#include "Managed/Game/Tube/StreakField.h"
#include "Managed/Game/Services/MenuSceneFlow.h"
#include "Managed/Game/Entity/HideBehindOwner.h"
#include "Managed/Game/Menus/CountdownPanel.h"
#include "Managed/Game/Services/ResultRelay.h"
#include "Managed/Game/Services/ResultMarker.h"
#include "Managed/Game/Levels/TimedRingBouncer.h"
#include "Managed/DorodEngine/ImageConversionModule/ImageConversion.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Resources.h"
#include "Managed/DorodEngine/Screen.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GL.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/QualitySettings.h"
#include "Managed/DorodEngine/ScreenCaptureModule/ScreenCapture.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Gameplay/ScreenFit.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2D.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Managed/DorodEngine/YieldInstruction.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoText.h"
#include "Managed/Game/Skeletons/SkeletonSampleDriver.h"
#include "Managed/Game/Skeletons/SkeletonAttachers.h"
// Units, entities and weapons in the arena.
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/Services/SingleParamSoundDriver.h"
#include "Managed/Game/Services/TripleParamSoundDriver.h"
#include "Managed/Game/Audio/AudioStudioCalls.h"
#include "Managed/Game/Services/AudioRoomZone.h"
#include "Managed/Game/Services/AudioRoomZones.h"
#include "Managed/Game/Entity/EntityCallbacks.h"
#include "Managed/Game/Entity/EntityData.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/Gameplay/GameOverCallback.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Gameplay/ObjectRegistry.h"
#include "Managed/Game/Gameplay/Steering.h"
#include "Managed/Game/Gameplay/Turner.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Tube/DamagePair.h"
#include "Managed/Game/Tube/DamageTable.h"
#include "Managed/Game/Tube/MarkerComponent.h"
#include "Managed/Game/Tube/TubeLights.h"
#include "Managed/Game/Tube/CurveUtil.h"
#include "Managed/Game/Tube/BodyContactCounter.h"
#include "Managed/Game/Effects/GridVertexGenerator.h"
#include "Managed/Game/Effects/GridMesh.h"
#include "Managed/Game/Effects/ArcGaugeMesh.h"
#include "Managed/Game/Effects/FlatRingMesh.h"
#include "Managed/Game/Effects/FunnelMesh.h"
#include "Managed/Game/Effects/IRingEdge.h"
#include "Managed/Game/Effects/PolarSphereMesh.h"
#include "Managed/Game/Effects/StarField.h"
#include "Managed/Game/Effects/RendererAdjusters.h"
#include "Managed/Game/Effects/ScaleIn.h"
#include "Managed/Game/Effects/WaveLine.h"
#include "Managed/Game/Effects/ColourFlasher.h"
#include "Managed/Game/Effects/MaterialGroup.h"
#include "Managed/Game/Effects/ShrinkOnContact.h"
#include "Managed/Game/Effects/ShakePopup.h"
#include "Managed/Game/Menus/PopupArgs.h"
#include "Managed/Game/Effects/ScreenTextures.h"
#include "Managed/Game/Effects/ShaderPropertySequence.h"
#include "Managed/Game/Effects/SpriteCluster.h"
#include "Managed/Game/Effects/ValuePopups.h"
#include "Managed/Game/Effects/DeathShiver.h"
#include "Managed/Game/Hud/ScreenDesign.h"
#include "Managed/Game/Hud/ElapsedTimeText.h"
#include "Managed/Game/Hud/CloudSyncDebugPanel.h"
#include "Managed/Game/Hud/HudOverlayFader.h"
#include "Managed/Game/SampleTubeMouth.h"
#include "Managed/Game/SampleTunnelFlight.h"
#include "Managed/Game/SampleBeamPower.h"
#include "Managed/Game/Weapons/BendingBeam.h"
#include "Managed/Game/Weapons/BossBullet.h"
#include "Managed/Game/Weapons/ConeBeam.h"
#include "Managed/Game/Weapons/IWeapon.h"
#include "Managed/Game/Weapons/ShotEmitter.h"
#include "Managed/Game/Weapons/WeaponComponent.h"
// The mothership and the enemies beside it.
#include "Managed/Game/Enemies/DroneCallback.h"
#include "Managed/Game/Enemies/DroneSpawnRequest.h"
#include "Managed/Game/Enemies/DroneSquad.h"
#include "Managed/Game/Enemies/EscortDrone.h"
#include "Managed/Game/Enemies/MothershipBoss.h"
#include "Managed/Game/Enemies/MothershipWeaponRig.h"
#include "Managed/Game/Enemies/MorphingEnemy.h"
#include "Managed/Game/Enemies/SpinnerTurret.h"
#include "Managed/Game/Enemies/DetonationEffect.h"
#include "Managed/Game/Enemies/KillReward.h"
#include "Managed/Game/Gameplay/IUnitBoost.h"
#include "Managed/Game/Gameplay/UnitBoost.h"
#include "Managed/Game/Levels/StageState.h"
#include "Managed/Game/Audio/GameSound.h"
// The game's clockwork: timed models, sequences, the tick hub, paths and timed behaviours.
#include "Managed/Game/Models/Holder.h"
#include "Managed/Game/Models/TaskList.h"
#include "Managed/Game/Models/TimedModel.h"
#include "Managed/Game/Models/FloatCallback.h"
#include "Managed/Game/Models/ProgressStep.h"
#include "Managed/Game/Models/WaitStep.h"
#include "Managed/Game/Models/EasedStep.h"
#include "Managed/Game/Models/EaseInQuadStep.h"
#include "Managed/Game/Models/EaseOutQuadStep.h"
#include "Managed/Game/Models/EaseInOutQuadStep.h"
#include "Managed/Game/Core/Easing.h"
#include "Managed/Game/Models/TimedLinearMove.h"
#include "Managed/Game/Core/StepGroup.h"
#include "Managed/Game/Models/ActionStep.h"
#include "Managed/Game/Models/TaskSequence.h"
#include "Managed/Game/Models/TimedSpin.h"
#include "Managed/Game/Models/TimedOrbit.h"
#include "Managed/Game/Models/ChaseModel.h"
#include "Managed/Game/Models/SteeringMotion.h"
#include "Managed/Game/Models/HeadingTransform.h"
#include "Managed/Game/Weapons/ShotCooldown.h"
#include "Managed/Game/Core/ITickA.h"
#include "Managed/Game/Core/ITickB.h"
#include "Managed/Game/Core/ITickC.h"
#include "Managed/Game/Core/TickHub.h"
#include "Managed/Game/Core/Spinner.h"
#include "Managed/Game/Core/SelectionEvent.h"
#include "Managed/Game/Core/SelectionModel.h"
#include "Managed/Game/Gameplay/ChildCurvePath.h"
#include "Managed/Game/Gameplay/PathFollower.h"
#include "Managed/Game/Gameplay/PathSample.h"
#include "Managed/Game/Models/SoundClipStep.h"
#include "Managed/Game/Models/PlaySoundStep.h"
#include "Managed/Game/Levels/CurveBeatSound.h"
#include "Managed/Game/Levels/TimedDespawn.h"
#include "Managed/Game/Levels/RepeatingSlide.h"
// (end of the clockwork)
#include "Managed/Game/Services/UnitState.h"
#include "Managed/Game/Services/UnitStateMachine.h"
#include "Managed/Game/Enemies/UnitMotor.h"
#include "Managed/Game/Enemies/OrbitHunter.h"
#include "Managed/Game/Enemies/HunterPackBoss.h"
#include "Managed/Game/Enemies/BossMover.h"
#include "Managed/Game/Enemies/BossWeapon.h"
#include "Managed/Game/Enemies/BossController.h"
#include "Managed/Game/Enemies/RammerBoss.h"
#include "Managed/Game/Enemies/TriBurstTurret.h"
#include "Managed/Game/Enemies/ProjectedBodyFollower.h"
#include "Managed/Game/Enemies/RingBouncer.h"
#include "Managed/Game/Enemies/FigureEightBob.h"
#include "Managed/Game/Enemies/RingChaser.h"
#include "Managed/Game/Enemies/SteeringSeeker.h"
// The players' ships and what they own.
#include "Managed/Game/Units/AngleHistory.h"
#include "Managed/Game/Units/OptionSatellite.h"
#include "Managed/Game/Units/OptionSet.h"
#include "Managed/Game/Units/ChargeGauge.h"
#include "Managed/Game/Units/ChargeGaugeSet.h"
#include "Managed/Game/Input/TouchStickSource.h"
#include "Managed/Game/Input/KeyStickSource.h"
#include "Managed/Game/Input/SlotInput.h"
#include "Managed/Game/Input/IPlayerControl.h"
#include "Managed/Game/Input/TouchPicker.h"
#include "Managed/Game/Input/TouchButtonSource.h"
#include "Managed/Game/Input/MouseRegionSource.h"
#include "Managed/Game/Input/SteeringStick.h"
#include "Managed/Game/Input/ControlIndicator.h"
#include "Managed/Game/Services/RemoteContent.h"
#include "Managed/Game/Units/FrameTime.h"
#include "Managed/Game/Units/ForceField.h"
#include "Managed/Game/Units/Shockwave.h"
#include "Managed/Game/Units/UnitVisual.h"
#include "Managed/Game/SampleShipRun.h"
#include "Managed/Game/SampleStickRun.h"
#include "Managed/Game/SampleRunSetup.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Entity/TriggerEvents.h"
#include "Managed/Game/Units/RescueZone.h"
#include "Managed/Game/Units/PlayerSlotView.h"
#include "Managed/Game/Units/TouchFlag.h"
#include "Managed/Game/Units/SpreadSpawner.h"
#include "Managed/Game/Units/ShipStates.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/Hud/CountUpCounter.h"
#include "Managed/Game/Levels/DevTestBench.h"
#include "Managed/Game/Gameplay/OffscreenDespawner.h"
#include "Managed/Game/Enemies/PolarLoopMover.h"
#include "Managed/Game/Enemies/RingFormation.h"
#include "Managed/Game/Enemies/RingMovers.h"
#include "Managed/Game/Enemies/ItemDropper.h"
#include "Managed/Game/Enemies/RingGunners.h"
#include "Managed/Game/Enemies/Hoppers.h"
#include "Managed/Game/Enemies/PlaySceneComponents.h"
#include "Managed/Game/Bosses/AnimationStateCues.h"
#include "Managed/Game/Bosses/ChainArm.h"
#include "Managed/Game/Bosses/ChainArmBoss.h"
#include "Managed/Game/Bosses/ChainBody.h"
#include "Managed/Game/Bosses/ChainHitPoints.h"
#include "Managed/Game/Bosses/ChainRowSpawner.h"
#include "Managed/Game/Bosses/ChainSegment.h"
#include "Managed/Game/Bosses/CoreBoss.h"
#include "Managed/Game/Bosses/PatternTurret.h"
#include "Managed/Game/Bosses/ProgressTracker.h"
#include "Managed/Game/Bosses/SerpentBoss.h"
#include "Managed/Game/Bosses/ThreeGunBoss.h"
#include "Managed/Game/Bosses/WormBoss.h"
#include "Managed/Game/Bosses/BossBench.h"
#include "Managed/Game/Bosses/TwinTurretBoss.h"
#include "Managed/Game/Bosses/DentedCore.h"
#include "Managed/Game/Bosses/TurretBoss.h"
#include "Managed/Game/Hud/BossCallout.h"
#include "Managed/Game/Hud/EntityHealthGauge.h"
#include "Managed/Game/Bosses/SegmentBoss.h"
#include "Managed/Game/Bosses/SegmentModels.h"
#include "Managed/Game/Bosses/SegmentPoses.h"
#include "Managed/Game/Models/TubeSlide.h"
#include "Managed/Game/Entity/EffectScheduler.h"
#include "Managed/Game/Entity/DamageKind.h"
#include "Managed/Game/Entity/EnemyBase.h"
#include "Managed/Game/Entity/EntityAddOns.h"
#include "Managed/Game/Entity/KillLogger.h"
#include "Managed/Game/Entity/PoolDespawnTimer.h"
#include "Managed/Game/Entity/PositionSampler.h"
#include "Managed/Game/Weapons/ReturningShot.h"
#include "Managed/Game/Enemies/DiveShooters.h"
#include "Managed/Game/Enemies/OrbitGunner.h"
#include "Managed/Game/Enemies/StarShooter.h"
#include "Managed/Game/Weapons/RatedShotEmitter.h"
#include "Managed/Game/Weapons/TubeShots.h"
#include "Managed/Game/Weapons/FlatShots.h"
#include "Managed/Game/Weapons/BoomerangShot.h"
#include "Managed/Game/Enemies/PathEnemies.h"
#include "Managed/Game/Enemies/PathEntities.h"
#include "Managed/Game/Entity/LinkChain.h"
#include "Managed/Game/Effects/FlyAwayAndArcs.h"
#include "Managed/Game/Effects/SmallBehaviours.h"
#include "Managed/Game/Enemies/EscortRing.h"
#include "Managed/Game/Enemies/DivingRaider.h"
#include "Managed/Game/Enemies/RisingGunners.h"
#include "Managed/Game/Entity/FormationSpawner.h"
#include "Managed/Game/Entity/PooledTasks.h"
#include "Managed/Game/Weapons/WeaponAttachments.h"
#include "Managed/Game/Weapons/WeaponTrigger.h"
#include "Managed/Game/Entity/ShotRegistry.h"
#include "Managed/Game/Effects/BlinkTimer.h"
#include "Managed/Game/Effects/ContactReactions.h"
#include "Managed/Game/Effects/ColourEffects.h"
#include "Managed/Game/Effects/MaterialFlasher.h"
#include "Managed/Game/Effects/ParticleEffects.h"
#include "Managed/Game/Effects/SpeedLines.h"
#include "Managed/Game/Effects/GroupTailSound.h"
#include "Managed/Game/Audio/SoundEmitter.h"
#include "Managed/Game/Weapons/DepthShots.h"
#include "Managed/Game/Weapons/HomingShots.h"
#include "Managed/Game/Weapons/ShotRequester.h"
#include "Managed/Game/Weapons/SpawnSource.h"
#include "Managed/Game/Levels/PhaseListeners.h"
#include "Managed/Game/Levels/PlaySceneFlow.h"
#include "Managed/Game/Levels/ShowcaseLoop.h"
#include "Managed/Game/Levels/StageStarter.h"
#include "Managed/Game/Hud/HudWidgets.h"
#include "Managed/Game/Hud/ScoreText.h"
#include "Managed/Game/Play/ChainFollower.h"
#include "Managed/Game/Play/EmitterPatterns.h"
#include "Managed/Game/Play/UnitEffects.h"
#include "Managed/Game/Play/SmallMovers.h"
#include "Managed/Game/Play/HomingMovers.h"
#include "Managed/Game/Play/Spawners.h"
#include "Managed/Game/Levels/ScatterDrift.h"
#include "Managed/Game/Play/ObjectTasks.h"
#include "Managed/Game/Play/TwinPartMover.h"
#include "Managed/Game/Play/SmallComponents.h"
#include "Managed/Game/Play/OrbitDiver.h"
#include "Managed/Game/Gameplay/IObjectListener.h"
#include "Managed/Game/SampleMissileVolley.h"
#include "Managed/Game/Audio/StudioBankLoader.h"
#include "Managed/Game/SampleMusic.h"
#include "Managed/Game/Menus/VolumeSlider.h"
#include "Managed/Game/Samples/AmbienceDirector.h"

#include <cstdio>
#include <string>

namespace SpaceShooter
{
using namespace DorodEngine;

// ---- GameDirector

void GameDirector_o::Awake()
{
    SetStatusText(VO_LITERAL("Starting"));
    awakeDone = 1;
    DorodEngine::Object_o::DontDestroyOnLoad(this);
    vo_GetStatics()->s_Instance = this;
    Debug::Log(VO_LITERAL("GameDirector: awake, kept across scene loads"), this);
    vo::Vo2ZozString* levels = m_LevelScenes != nullptr ? vo::StringJoin(VO_LITERAL(", "), m_LevelScenes)
                                                        : VO_LITERAL("none");
    Debug::Log(vo::Format("GameDirector: frame rate {0}, levels {1}", m_TargetFrameRate, levels), this);
    DorodEngine::Random_o::InitState(vo::DateTime::Now().Millisecond());
    Application_o::set_targetFrameRate(30);
    QualitySettings_o::set_vSyncCount(2);
    SetupScreen();
    BuildPersistentObjects();
    GameConfig_o* config = GameConfig_o::get_Instance();
    unlockAll = DorodEngine::Object_o::op_Inequality(config, nullptr) && config->unlockAll;
}

void GameDirector_o::SetupScreen()
{
    ScreenFit_o::SetDesignSize(640.0f, 960.0f);
    const float halfHeight = ScreenFit_o::GetViewHalfHeight(static_cast<float>(Screen_o::get_width()),
                                                            static_cast<float>(Screen_o::get_height()));
    CameraDistance_o::Apply(halfHeight);
    // A screen not yet sized (no window) has no half height: a focal value
    // of 0 would hide the whole tube, so the projection keeps its own.
    if (!(halfHeight > 0.0f))
        return;
    const float focal = TubeProjection_o::SetUp(halfHeight);
    GameLog_o::Log(vo::Format("TubeProjection: focal {0} for half height {1}", focal, halfHeight));
}

namespace
{
// The clone of prefab under parent (the engine's argument error for a
// missing prefab) and its component of type T, logged when missing.
template <class T> T* CloneUnder(DorodEngine::GameObject_o* prefab, Transform_o* parent, const char* what)
{
    auto* clone = vo::As<GameObject_o>(DorodEngine::Object_o::Instantiate(prefab));
    vo::NullCheck(clone)->get_transform()->SetParent(parent, false);
    T* component = GameObject_GetComponentOf<T>(clone);
    if (DorodEngine::Object_o::op_Equality(component, nullptr))
        Debug::LogError(vo::Concat("GameDirector: the start-up prefab's ", what, " has no ",
                                   vo::ClassGetFullName(T::vo_Class())));
    return component;
}
} // namespace

void GameDirector_o::BuildPersistentObjects()
{
    // Until the start-up prefab is in the game's resources the director
    // runs without the persistent objects (the HUD given by set_Hud).
    auto* root = vo::As<GameObject_o>(Resources_o::Load(VO_LITERAL("GameRoot")));
    if (DorodEngine::Object_o::op_Equality(root, nullptr))
    {
        Debug::LogWarning(VO_LITERAL("GameDirector: no start-up prefab \"GameRoot\" in the resources; "
                                     "the persistent objects are not built"),
                          this);
        return;
    }
    DorodEngine::Object_o::DontDestroyOnLoad(root);
    prefabRefs = GameObject_GetComponentOf<RootPrefabs_o>(root);
    if (DorodEngine::Object_o::op_Equality(prefabRefs, nullptr))
    {
        Debug::LogError(VO_LITERAL("GameDirector: the start-up prefab has no RootPrefabs"), this);
        return;
    }
    Transform_o* own = get_transform();
    HudController_o* found = Object_FindObjectOfTypeOf<HudController_o>();
    if (DorodEngine::Object_o::op_Inequality(found, nullptr))
    {
        DorodEngine::Object_o::DontDestroyOnLoad(found->get_gameObject());
        hud = found;
    }
    else if ((hud = CloneUnder<HudController_o>(prefabRefs->hudPrefab, own, "HUD")) == nullptr)
        return;
    if ((joystickDetector = CloneUnder<JoystickDetector_o>(prefabRefs->joystickPrefab, own, "joystick")) == nullptr ||
        (unitRegistry = CloneUnder<UnitRegistry_o>(prefabRefs->unitRegistryPrefab, own, "unit registry")) == nullptr ||
        (uiRoot = CloneUnder<UiRoot_o>(prefabRefs->uiRootPrefab, own, "UI root")) == nullptr ||
        (levelPrefabs = CloneUnder<LevelCatalogue_o>(prefabRefs->levelPrefabsPrefab, own, "level prefabs")) == nullptr)
        return;
    levelController = Object_FindObjectOfTypeOf<LevelController_o>();
    if (DorodEngine::Object_o::op_Equality(levelController, nullptr))
    {
        GameObject_o* go = NewGameObject(VO_LITERAL("LevelController"));
        go->get_transform()->SetParent(own, false);
        levelController = GameObject_AddComponentOf<LevelController_o>(go);
    }
    if (DorodEngine::Object_o::op_Equality(GameConfig_o::get_Instance(), nullptr))
    {
        Debug::LogError(VO_LITERAL("GameDirector: no game configuration; the set-up stops before the social service"),
                        this);
        return;
    }
    GameObject_o* social = NewGameObject(VO_LITERAL("SocialService"));
    social->get_transform()->SetParent(own, false);
    socialService = GameObject_AddComponentOf<SocialService_o>(social);
    leaderboardSources = vo::New<LeaderboardSources_o>();
    GameObject_o* spawned = NewGameObject(VO_LITERAL(""));
    spawned->set_name(VO_LITERAL("SpawnRoot"));
    spawnRoot = spawned->get_transform();
    DorodEngine::Object_o::DontDestroyOnLoad(spawned);
}

void GameDirector_o::Start()
{
    Debug::Log(VO_LITERAL("GameDirector: start"), this);
    // The platform and version, through the game log (nothing without the
    // configuration or with its logging off).
    GameConfig_o* config = GameConfig_o::get_Instance();
    if (DorodEngine::Object_o::op_Equality(config, nullptr))
        return;
    GameLog_o::Log(config->GetPlatformVersionText());
    if (socialService != nullptr)
        ISocialService_LogConfigEvent(socialService, config->GetPlatformVersionText());
}

void GameDirector_o::MarkBossTime(bool started)
{
    const float now = DorodEngine::Time_o::get_time();
    if (started)
        bossStartTime = now;
    else
        bossEndTime = now;
}

RootPrefabs_o* GameDirector_o::get_SceneRefs()
{
    return prefabRefs;
}

LevelCatalogue_o* GameDirector_o::get_LevelPrefabs()
{
    return levelPrefabs;
}

UiRoot_o* GameDirector_o::get_UiRoot()
{
    return uiRoot;
}

vo::Vo2ZozObject* GameDirector_o::get_SocialService()
{
    return socialService;
}

LeaderboardSources_o* GameDirector_o::get_LeaderboardSources()
{
    return leaderboardSources;
}

LevelController_o* GameDirector_o::get_LevelController()
{
    return levelController;
}

ScreenFlowService_o* GameDirector_o::get_ScreenController()
{
    return screenController;
}

UnitRegistry_o* GameDirector_o::get_UnitRegistry()
{
    return unitRegistry;
}

JoystickDetector_o* GameDirector_o::get_JoystickDetector()
{
    return joystickDetector;
}

Transform_o* GameDirector_o::get_SpawnRoot()
{
    return spawnRoot;
}

EnemyList_o* GameDirector_o::get_EnemyList()
{
    return enemyList;
}

int32_t GameDirector_o::get_SpawnedCount()
{
    return DorodEngine::Object_o::op_Implicit(spawnRoot) ? spawnRoot->childCount() : 0;
}

ByteArray* GameDirector_o::get_LastCapturePng()
{
    return vo_GetStatics()->lastCapturePng;
}

void GameDirector_o::OnSceneLoading(int32_t)
{
}

void GameDirector_o::ShowNumberAt(int32_t number, float x, float y, float z)
{
    GameObject_o* prefab = vo::NullCheck(prefabRefs)->numberDisplayPrefab;
    ObjectPool_o* pool = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance());
    GameObject_o* shown = vo::NullCheck(pool->SpawnWithCallback(prefab, nullptr));
    Transform_o* t = shown->get_transform();
    t->SetParent(spawnRoot, false);
    vo::NullCheck(GameObject_GetComponentOf<ScorePopup_o>(shown))->SetNumber(number);
    t->set_position(Vector3_v{x, y, z});
}

namespace
{
SaveValues_o* SavedRecord()
{
    GameDataService_o* data = Singleton<GameDataService_o>::get_Instance();
    return DorodEngine::Object_o::op_Equality(data, nullptr) ? nullptr : data->record;
}
} // namespace

bool GameDirector_o::IsStageAvailable(int32_t index)
{
    if (unlockAll)
        return true;
    StageEntryArray* entries = prefabRefs != nullptr ? prefabRefs->stageEntries : nullptr;
    if (index < 0 || entries == nullptr || static_cast<uintptr_t>(index) >= vo::ArrayLength(entries))
        return false;
    StageEntry_o* entry = vo::NullCheck(entries->At(static_cast<uintptr_t>(index)));
    SaveValues_o* record = entry->kind == 0 ? nullptr : vo::NullCheck(SavedRecord());
    switch (entry->kind)
    {
    case 0:
        return true;
    case 48:
        return record->savedEntries != nullptr && record->savedEntries->Count() > 0;
    case 42:
        return record->progressLevel >= entry->threshold;
    default:
        return false;
    }
}

vo::Vo2ZozString* GameDirector_o::GetStageLabel(int32_t index)
{
    StageEntryArray* entries = prefabRefs != nullptr ? prefabRefs->stageEntries : nullptr;
    if (index < 0 || entries == nullptr || static_cast<uintptr_t>(index) >= vo::ArrayLength(entries))
        return VO_LITERAL("");
    StageEntry_o* entry = vo::NullCheck(entries->At(static_cast<uintptr_t>(index)));
    vo::Vo2ZozString* label = vo::NullCheck(uiRoot)->GetStageLabel(entry->kind);
    if (entry->kind == 42)
    {
        std::string format(static_cast<size_t>(vo::StringLength(label)) * 3, '\0');
        format.resize(vo::UTF16ToUTF8(vo::StringChars(label), static_cast<size_t>(vo::StringLength(label)), format.data()));
        return vo::Format(format, static_cast<int32_t>(static_cast<uint32_t>(entry->threshold) + 1u));
    }
    return label;
}

void GameDirector_o::FlagNewUnlock(int32_t step)
{
    SaveValues_o* record = vo::NullCheck(SavedRecord());
    if (record->progressLevel >= step)
        return;
    if (step == 1)
        record->SetUnlockFlag(2, 1);
    else if (step == 0)
        record->SetUnlockFlag(1, 1);
}

void GameDirector_o::ReleaseFinishedSpawns()
{
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    if (DorodEngine::Object_o::op_Equality(pool, nullptr) || !DorodEngine::Object_o::op_Implicit(spawnRoot))
        return;
    for (int32_t i = spawnRoot->childCount() - 1; i >= 0; --i)
    {
        if (i >= spawnRoot->childCount())
            continue;
        Transform_o* child = spawnRoot->GetChild(i);
        Component_o* lifecycle =
            child->GetComponentInParent(vo::ClassGetSystemType(IPooledLifecycle_o::vo_Class()));
        if (DorodEngine::Object_o::op_Equality(lifecycle, nullptr) || IPooledLifecycle_get_StateCode(lifecycle) != 1)
            continue;
        vo::Vo2ZozObject* linked = IPooledLifecycle_get_Linked(lifecycle);
        if (linked == nullptr || IPooledLifecycle_get_StateCode(linked) != 3)
            continue;
        PooledObject_o* pooled = Component_GetComponentOf<PooledObject_o>(child);
        if (DorodEngine::Object_o::op_Inequality(pooled, nullptr))
            pooled->Release();
        else
            pool->Despawn(child->get_gameObject());
    }
}

void GameDirector_o::ClearSpawnRoot()
{
    ReleaseFinishedSpawns();
}

void GameDirector_o::RecordLevelReached(int32_t level)
{
    GameDataService_o* data = vo::NullCheck(Singleton<GameDataService_o>::get_Instance());
    if (data->GetHighestLevel() >= level)
        return;
    if (level == 1)
        data->SetFlag(2, 1);
    else if (level == 0)
        data->SetFlag(1, 1);
}

void GameDirector_o::PrepareSceneA()
{
}

void GameDirector_o::PrepareSceneB()
{
}

void GameDirector_o::DamageAllEnemies()
{
    enemyList->DamageAll();
}

void GameDirector_o::ReportResults()
{
    HudController_o* shownOn = HudController_o::get_Current();
    if (DorodEngine::Object_o::op_Inequality(shownOn, nullptr) && shownOn->busy)
        return;
    if (DorodEngine::Object_o::op_Equality(shownOn, nullptr) ||
        DorodEngine::Object_o::op_Equality(unitRegistry, nullptr) || unitRegistry->entries->Count() == 0)
    {
        GameLog_o::Log(VO_LITERAL("GameDirector: no HUD or no unit entries; the results are not reported"));
        return;
    }
    LevelController_o* level = vo::NullCheck(levelController);
    // The score is the run's, kept by the level controller's stage state.
    const int32_t score = vo::NullCheck(level->get_StageState())->get_Score();
    SaveValues_o* record = vo::NullCheck(SavedRecord());
    const int32_t count = unitRegistry->count;
    const int32_t first = unitRegistry->entries->At(0);
    const int32_t second = count > 1 && unitRegistry->entries->Count() > 1 ? unitRegistry->entries->At(1) : -1;
    LevelResults_o* results = vo::New<LevelResults_o>();
    const int32_t values[] = {count,        first,        second, level->valueA, level->valueB, level->stage,
                              score, record->resultValueA, record->resultValueB};
    for (uintptr_t i = 0; i < 9; ++i)
        results->values->At(i) = values[i];
    GameDataService_o* data = Singleton<GameDataService_o>::get_Instance();
    if (socialService != nullptr)
        ISocialService_LogPlayEndExtended(socialService, data->get_IsBusy(), record->eventValue, level->valueA,
                                          level->valueB, level->stage, score, unitRegistry->valueA,
                                          unitRegistry->valueB, unitRegistry->valueC);
    if (onResults != nullptr)
        onResults->Invoke(results);
    if (score > 0)
    {
        shownOn->resultsShown = true;
        record->RecordScore(score, first, second);
        LeaderboardSources_o::ReportScore(score);
    }
    data->RequestBundle();
}

HudController_o* GameDirector_o::get_Hud()
{
    return hud;
}

void GameDirector_o::set_Hud(HudController_o* value)
{
    hud = value;
}

namespace
{
void CaptureScreenshotThroughTheEngine(vo::Vo2ZozString* name, int32_t factor)
{
    ScreenCapture_o::CaptureScreenshot(name, factor);
}
GameDirectorScreenshotCall s_ScreenshotCall = &CaptureScreenshotThroughTheEngine;
} // namespace

void SetGameDirectorScreenshotCall(GameDirectorScreenshotCall call)
{
    s_ScreenshotCall = call != nullptr ? call : &CaptureScreenshotThroughTheEngine;
}

void GameDirector_o::Update()
{
    if (Time_o::get_frameCount() % 30 == 0)
    {
        ++vo_GetStatics()->s_Collections;
        vo::GCCollect();
    }
    FpsCounter_o::Tick();
    cameraShake->Tick();
    if (Input_o::GetKeyUp(112))
        TakeScreenshot();
}

void GameDirector_o::OnGUI()
{
    if (showFps)
        FpsCounter_o::Draw();
    if (showOverlay)
        DebugOverlay_o::Draw();
}

void GameDirector_o::LateUpdate()
{
    CaptureTick();
}

void GameDirector_o::CaptureTick()
{
    const float now = Time_o::get_unscaledTime();
    if (now - lastCaptureTime < 2.0f)
        return;
    lastCaptureTime = now;
    StartCapture();
}

void GameDirector_o::StartCapture()
{
    if (!captureAllowed)
        return;
    StartCoroutine(CaptureRoutine());
}

vo::Enumerator GameDirector_o::CaptureRoutine()
{
    captureAllowed = false;
    co_yield NewWaitForEndOfFrame();
    const int32_t width = Screen_o::get_width();
    const int32_t height = Screen_o::get_height();
    // RGB24 without mipmaps; released once encoded, so none accumulate.
    auto* texture = static_cast<Texture2D_o*>(vo::ObjectNewChecked(Texture2D_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t, int32_t, bool)>(
        &Texture2D_o::Constructor)>::Call(texture, width, height, 3, false);
    texture->ReadPixels(Rect_v{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
    texture->Apply();
    vo_GetStatics()->lastCapturePng = ImageConversion_o::EncodeToPNG(texture);
    DorodEngine::Object_o::DestroyImmediate(texture);
    captureAllowed = true;
    GameLog_o::Log(VO_LITERAL("GameDirector: screen captured"));
}

vo::Vo2ZozString* GameDirector_o::ScreenshotName()
{
    const vo::DateTime now = vo::DateTime::Now();
    return vo::Format("Screenshot_{0:D4}-{1:D2}-{2:D2}_{3:D2}-{4:D2}-{5:D2}.png", now.Year(), now.Month(), now.Day(),
                      now.Hour(), now.Minute(), now.Second());
}

void GameDirector_o::TakeScreenshot()
{
    vo::Vo2ZozString* name = ScreenshotName();
    GameLog_o::Log(vo::Format("GameDirector: screenshot {0}", name));
    s_ScreenshotCall(name, 10);
}

TimeScaler_o* GameDirector_o::get_TimeScaler()
{
    return timeScaler;
}

CameraShake_o* GameDirector_o::get_CameraShake()
{
    return cameraShake;
}

bool GameDirector_o::get_Paused()
{
    return paused;
}

void GameDirector_o::SetPaused(bool value)
{
    paused = value;
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance(); DorodEngine::Object_o::op_Implicit(audio))
        audio->SetTargetFlagB(value);
    if (DorodEngine::Object_o::op_Inequality(joystickDetector, nullptr))
        joystickDetector->SetPaused(value);
    if (value)
    {
        if (onPaused != nullptr)
            onPaused->Invoke();
        timeScaler->SetPauseFactor(0.0f);
    }
    else
    {
        timeScaler->SetPauseFactor(1.0f);
        if (onResumed != nullptr)
            onResumed->Invoke();
    }
}

bool GameDirector_o::get_IsReady()
{
    return readySignal->get_IsSet();
}

void GameDirector_o::WhenReady(DorodEngine::DorodAction_o* action)
{
    readySignal->AddListener(action);
}

void GameDirector_o::RemoveWhenReady(DorodEngine::DorodAction_o* action)
{
    readySignal->RemoveListener(action);
}

void GameDirector_o::BeginLoading()
{
    if (readySignal->get_IsSet())
        return;
    SetStatusText(VO_LITERAL("Loading"));
    // The data service loads the save data once and answers (at once for
    // now).
    GameDataService_o* data = Singleton<GameDataService_o>::get_Instance();
    if (DorodEngine::Object_o::op_Equality(data, nullptr))
        return;
    data->Load(DorodAction_o::New(this, vo::ClassGetMethod(GameDirector_o::vo_Class(), "FinishLoading", 0)));
}

void GameDirector_o::FinishLoading()
{
    GameLog_o::Log(VO_LITERAL("GameDirector: game data ready"));
    SceneSetup_o* setup = prefabRefs != nullptr ? prefabRefs->sceneSetup : nullptr;
    if (DorodEngine::Object_o::op_Inequality(setup, nullptr))
        setup->Connect(levelController, this);
    ProgressTracker_o* progress = prefabRefs != nullptr ? prefabRefs->bossProgress : nullptr;
    if (DorodEngine::Object_o::op_Implicit(progress))
        progress->Init();
    SetStatusText(VO_LITERAL(""));
    readySignal->Set();
}

void GameDirector_o::CheckReviewPrompt()
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    if (DorodEngine::Object_o::op_Equality(config, nullptr) || !config->reviewPromptEnabled)
        return;
    GameDataService_o* data = Singleton<GameDataService_o>::get_Instance();
    if (DorodEngine::Object_o::op_Equality(data, nullptr) || data->record == nullptr)
        return;
    const vo::TimeSpan since{vo::DateTime::UtcNow().Ticks() - data->GetLastReviewPromptTicks()};
    if (data->record->reviewPromptCount <= 1 && since.TotalDays() >= 3.0)
        PromptReview();
}

void GameDirector_o::PromptReview()
{
    GameLog_o::Log(VO_LITERAL("GameDirector: asking for a store review"));
    GameDataService_o* data = Singleton<GameDataService_o>::get_Instance();
    if (DorodEngine::Object_o::op_Equality(data, nullptr) || data->record == nullptr)
        return;
    data->record->lastReviewPrompt = vo::DateTime::UtcNow().ToString();
    data->record->reviewPromptCount += 1;
    data->RequestBundle();
    if (socialService != nullptr)
        ISocialService_LogCountEvent(socialService, data->record->reviewPromptCount);
    if (AchievementReporter_o* reporter = Singleton<AchievementReporter_o>::get_Instance();
        DorodEngine::Object_o::op_Implicit(reporter))
        reporter->RequestStoreReview();
}

bool GameDirector_o::IsLevelUnlocked(int32_t level)
{
    if (unlockAll)
        return true;
    if (level < 0)
        return false;
    GameDataService_o* data = Singleton<GameDataService_o>::get_Instance();
    if (DorodEngine::Object_o::op_Equality(data, nullptr) || data->record == nullptr)
        return false;
    return static_cast<int64_t>(data->record->progressLevel) + 1 >= level;
}

bool GameDirector_o::IsChoiceUnlocked(int32_t index)
{
    if (unlockAll)
        return true;
    ChoiceEntryArray* table = DorodEngine::Object_o::op_Implicit(prefabRefs) ? prefabRefs->choiceEntries : nullptr;
    if (index < 0 || table == nullptr || static_cast<uintptr_t>(index) >= table->maxLength)
        return false;
    ChoiceEntry_o* entry = table->At(static_cast<uintptr_t>(index));
    if (entry == nullptr || entry->unlockFlag <= 0)
        return entry != nullptr;
    GameDataService_o* data = Singleton<GameDataService_o>::get_Exists() ? Singleton<GameDataService_o>::get_Instance() : nullptr;
    PlayRecord_o* play = data != nullptr ? data->get_Play() : nullptr;
    if (play == nullptr)
        return false;
    switch (entry->unlockFlag)
    {
    case 1:
        return play->flag1 != 0;
    case 2:
        return play->flag2 != 0;
    case 3:
        return play->flag3 != 0;
    default:
        return false;
    }
}

vo::Vo2ZozString* GameDirector_o::GetChoiceLockNotice(int32_t index)
{
    ChoiceEntryArray* table = DorodEngine::Object_o::op_Implicit(prefabRefs) ? prefabRefs->choiceEntries : nullptr;
    ChoiceEntry_o* entry = (table != nullptr && index >= 0 && static_cast<uintptr_t>(index) < table->maxLength)
                               ? table->At(static_cast<uintptr_t>(index))
                               : nullptr;
    UiRoot_o* ui = get_UiRoot();
    if (entry != nullptr && entry->lockNoticeId > 0 &&DorodEngine::Object_o::op_Implicit(ui))
        return ui->GetText(entry->lockNoticeId);
    return VO_LITERAL("This ship is locked");
}

void GameDirector_o::SetHighFrameRate(bool high)
{
    Application_o::set_targetFrameRate(high ? 60 : 30);
    QualitySettings_o::set_vSyncCount(high ? 1 : 2);
}

void GameDirector_o::SetStatusText(vo::Vo2ZozString* text)
{
    statusText = text;
    if (onStatusChanged != nullptr)
        onStatusChanged->Invoke(text);
}

vo::Vo2ZozString* GameDirector_o::get_StatusText()
{
    return statusText;
}

void GameDirector_o::MarkRunTime(bool isStart)
{
    (isStart ? runStartTime : runEndTime) = Time_o::get_time();
}

float GameDirector_o::GetRunDuration()
{
    if (runStartTime <= -1.0f)
        return 0.0f;
    if (runEndTime > runStartTime)
        return runEndTime - runStartTime;
    return Time_o::get_time() - runStartTime;
}

// The scene of build index buildIndex by the director's level list (the
// scenes after the boot scene, in build order); null without a director or
// outside the list.
vo::Vo2ZozString* GameDirector_o::LevelScene(int32_t buildIndex)
{
    GameDirector_o* director = vo_GetStatics()->s_Instance;
    if (!DorodEngine::Object_o::op_Implicit(director) || director->m_LevelScenes == nullptr || buildIndex < 1 ||
        static_cast<uintptr_t>(buildIndex) > vo::ArrayLength(director->m_LevelScenes))
        return nullptr;
    return director->m_LevelScenes->At(static_cast<uintptr_t>(buildIndex - 1));
}

// ---- Mover

void Mover_o::Start()
{
    m_Transform = GetComponent<Transform_o>();
    Debug::Log(vo::Format("Mover: start, stepping ({0:F2}, {1:F2}) a frame", m_StepX, m_StepY), this);
}

void Mover_o::Update()
{
    // The step is along the ship's own axes, so a turned ship flies its way.
    if (!DorodEngine::Object_o::op_Implicit(m_Transform))
        return;
    Vector3 step = m_Transform->right() * m_StepX + m_Transform->up() * m_StepY;
    Vector3 position = m_Transform->position() + step;
    m_Transform->set_position(position);
    if (++m_Frames % 30 == 0)
        Debug::Log(vo::Concat("Mover: at y ", vo::ToString(position.y, "F2")), this);
}

// ---- SceneTimer

void SceneTimer_o::Start()
{
    Debug::Log(vo::Format("SceneTimer: waiting {0} s, then scene {1}", m_Delay, m_NextScene), this);
    StartCoroutine(WaitThenLoad());
}

vo::Enumerator SceneTimer_o::WaitThenLoad()
{
    co_yield NewWaitForSeconds(m_Delay);
    LoadNextScene(VO_LITERAL("time is up"));
}

void SceneTimer_o::LoadNow()
{
    StopAllCoroutines();
    LoadNextScene(VO_LITERAL("asked to load now"));
}

// By the director's name of the scene when it has one, else by build index;
// once only, whichever of the delay and LoadNow comes first.
void SceneTimer_o::LoadNextScene(vo::Vo2ZozString* reason)
{
    if (m_Loading)
        return;
    m_Loading = true;
    vo::Vo2ZozString* scene = GameDirector_o::LevelScene(m_NextScene);
    if (scene != nullptr)
    {
        Debug::Log(vo::Concat("SceneTimer: ", reason, ", loading ", scene), this);
        SceneManager_o::LoadScene(scene, LoadSceneMode_Single);
        return;
    }
    Debug::Log(vo::Concat("SceneTimer: ", reason, ", loading scene ", m_NextScene), this);
    SceneManager_o::LoadScene(m_NextScene, LoadSceneMode_Single);
}

// ---- MouseReporter

void MouseReporter_o::Report(vo::Vo2ZozString* message)
{
    Debug::Log(vo::Concat("MouseReporter: ", get_name(), " ", message), this);
}

void MouseReporter_o::OnMousePressed()
{
    Report(VO_LITERAL("OnMousePressed"));
}

void MouseReporter_o::OnMouseClicked()
{
    Report(VO_LITERAL("OnMouseClicked"));
}

void MouseReporter_o::OnMouseReleased()
{
    Report(VO_LITERAL("OnMouseReleased"));
}

// ---- CallLog

void CallLog_o::Report(vo::Vo2ZozString* method, vo::Vo2ZozString* argument)
{
    Debug::Log(vo::Concat("CallLog: ", get_name(), " ", method, " ", argument), this);
}

void CallLog_o::Log(vo::Vo2ZozString* text)
{
    Report(VO_LITERAL("Log"), text != nullptr ? text : VO_LITERAL("null"));
}

void CallLog_o::LogNumber(int32_t value)
{
    const std::string text = std::to_string(value);
    Report(VO_LITERAL("LogNumber"), vo::StringNewLength(text.data(), text.size()));
}

void CallLog_o::LogScale(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    Report(VO_LITERAL("LogScale"), vo::StringNew(text));
}

void CallLog_o::LogFlag(bool value)
{
    Report(VO_LITERAL("LogFlag"), value ? VO_LITERAL("true") : VO_LITERAL("false"));
}

void CallLog_o::LogTexture(DorodEngine::Texture2D_o* texture)
{
    Report(VO_LITERAL("LogTexture"), Object_o::op_Equality(texture, nullptr) ? VO_LITERAL("null") : texture->get_name());
}

void CallLog_o::Ping()
{
    Report(VO_LITERAL("Ping"), VO_LITERAL(""));
}

// ---- ReferenceHolder

void ReferenceHolder_o::Report(vo::Vo2ZozString* field, DorodEngine::Object_o* value)
{
    Debug::Log(vo::Concat("ReferenceHolder: ", field, " ",
                          Object_o::op_Equality(value, nullptr) ? VO_LITERAL("null") : value->get_name()),
               this);
}

void ReferenceHolder_o::Start()
{
    Report(VO_LITERAL("m_Object"), m_Object);
    Report(VO_LITERAL("m_Transform"), m_Transform);
    Report(VO_LITERAL("m_Panel"), m_Panel);
    Report(VO_LITERAL("m_Camera"), m_Camera);
    Report(VO_LITERAL("m_Log"), m_Log);
    Report(VO_LITERAL("m_Behaviour"), m_Behaviour);
    Report(VO_LITERAL("m_Texture"), m_Texture);
    Report(VO_LITERAL("m_Material"), m_Material);
    Report(VO_LITERAL("m_Sprite"), m_Sprite);
    Report(VO_LITERAL("m_Font"), m_Font);
    Report(VO_LITERAL("m_Mesh"), m_Mesh);
    const int32_t count = m_Path != nullptr ? static_cast<int32_t>(m_Path->maxLength) : 0;
    for (int32_t i = 0; i < count; ++i)
        Report(VO_LITERAL("m_Path[]"), m_Path->Data()[i]);
    if (m_OnStart != nullptr)
        m_OnStart->Invoke();
    const int32_t entries = m_Entries != nullptr ? static_cast<int32_t>(m_Entries->maxLength) : 0;
    for (int32_t i = 0; i < entries; ++i)
    {
        CallEntry_o* entry = m_Entries->Data()[i];
        if (entry != nullptr && entry->m_Callback != nullptr)
        {
            Debug::Log(vo::Concat("ReferenceHolder: entry ", entry->m_Id), this);
            entry->m_Callback->Invoke();
        }
    }
}

// ---- CallEntry

void CallEntry_o::Constructor()
{
}

// ---- CollisionLogger

void CollisionLogger_o::OnCollisionEnter2D(Collision2D_o* collision)
{
    (void)collision;
    GameLog_o::Log(vo::Concat(get_name(), VO_LITERAL(": OnCollisionEnter2D")));
    const Vector3_v at = get_transform()->get_position();
    SampleScore_o::AddCollision(at.x, at.y);
}

void CollisionLogger_o::OnCollisionExit2D(Collision2D_o* collision)
{
    (void)collision;
    GameLog_o::Log(vo::Concat(get_name(), VO_LITERAL(": OnCollisionExit2D")));
}

// ---- ShotReporter

void ShotReporter_o::OnTriggerEnter2D(Collider2D_o* other)
{
    if (!DorodEngine::Object_o::op_Implicit(other))
        return;
    Rigidbody2D_o* body = other->get_attachedRigidbody();
    vo::Vo2ZozString* bodyName = DorodEngine::Object_o::op_Implicit(body) ? body->get_name() : VO_LITERAL("none");
    GameLog_o::Log(vo::Format("Shot hit {0} (attached body: {1})", other->get_name(), bodyName));
    // What it hits flashes, when it can.
    GameObject_o* hit = DorodEngine::Object_o::op_Implicit(body) ? body->get_gameObject() : other->get_gameObject();
    if (SampleHitFlash_o* flash = GameObject_GetComponentOf<SampleHitFlash_o>(hit); DorodEngine::Object_o::op_Implicit(flash))
        flash->Flash();
    // Rocks flash but score nothing.
    if (hit->CompareTag(VO_LITERAL("Asteroid")))
        return;
    const Vector3_v at = get_transform()->get_position();
    SampleScore_o::AddHit(at.x, at.y);
}

// ---- Radar

void Radar_o::Update()
{
    if (m_Interval <= 0 || ++m_Frames % m_Interval != 0)
        return;
    Transform_o* transform = GetComponent<Transform_o>();
    if (!DorodEngine::Object_o::op_Implicit(transform))
        return;
    const Vector3 position = transform->position();
    const RaycastHit2D_v hit = Physics2D_o::Raycast(Vector2_v{position.x, position.y + m_Offset}, Vector2_v::up());
    Collider2D_o* collider = RaycastHit2D_v(hit).get_collider();
    if (!DorodEngine::Object_o::op_Implicit(collider))
    {
        GameLog_o::Log(vo::Format("Radar: nothing above after {0} frames", m_Frames));
        return;
    }
    GameLog_o::Log(vo::Format("Radar: {0} at {1} after {2} frames", collider->get_name(),
                              vo::ToString(RaycastHit2D_v(hit).get_distance(), "F3"), m_Frames));
}

// ---- PositionLogger

void PositionLogger_o::Update()
{
    if (m_Interval <= 0 || ++m_Frames % m_Interval != 0)
        return;
    Transform_o* transform = GetComponent<Transform_o>();
    if (!DorodEngine::Object_o::op_Implicit(transform))
        return;
    const Vector3 position = transform->position();
    GameLog_o::Log(
        vo::Format("{0}: at ({1:R}, {2:R}) after {3} frames", get_name(), position.x, position.y, m_Frames));
}

// ---- CameraRig

namespace
{
Transform_o* FindTransform(vo::Vo2ZozString* name)
{
    if (name == nullptr || name->length == 0)
        return nullptr;
    GameObject_o* found = GameObject_o::Find(name);
    return DorodEngine::Object_o::op_Implicit(found) ? found->get_transform() : nullptr;
}

Renderer_o* FindRenderer(vo::Vo2ZozString* name)
{
    Transform_o* transform = FindTransform(name);
    return transform != nullptr ? transform->GetComponent<Renderer_o>() : nullptr;
}
} // namespace

void CameraRig_o::Start()
{
    m_Camera = GetComponent<Camera_o>();
    if (!DorodEngine::Object_o::op_Implicit(m_Camera))
        return;
    const Rect_v rect = m_Camera->pixelRect();
    Debug::Log(vo::Format("CameraRig: {0} is the main camera: {1}, {2} cameras, aspect {3:F4}, depth {4}, "
                          "pixel rect ({5}, {6}, {7}, {8})",
                          get_name(), DorodEngine::Object_o::op_Equality(Camera_o::main(), m_Camera) ? "yes" : "no",
                          Camera_o::allCamerasCount(), m_Camera->aspect(), m_Camera->depth(),
                          rect.m_XMin, rect.m_YMin, rect.m_Width, rect.m_Height),
               this);
    m_Target = FindTransform(m_TargetName);
    m_Watched = FindTransform(m_WatchName);
    if (m_Target == nullptr)
        return;
    m_StartTime = Time_o::get_time();
    m_Size = m_StartSize;
    m_Camera->set_orthographicSize(m_Size);
}

void CameraRig_o::Update()
{
    if (!DorodEngine::Object_o::op_Implicit(m_Camera) || !DorodEngine::Object_o::op_Implicit(m_Target))
        return;
    // Ease x toward the target; widen the view from the start to the end size.
    Transform_o* own = transform();
    Vector3 position = own->position();
    const float pan = Mathf::Clamp01(Time_o::get_deltaTime() * m_PanRate);
    position.x += (m_Target->position().x - position.x) * pan;
    own->set_position(position);
    const float progress =
        m_ZoomSeconds > 0 ? Mathf::Clamp01((Time_o::get_time() - m_StartTime) / m_ZoomSeconds) : 1.0f;
    m_Size = m_StartSize + (m_EndSize - m_StartSize) * progress;
    m_Camera->set_orthographicSize(m_Size);
    ReportTouches();

    const int32_t frame = Time_o::get_frameCount();
    if (frame % 30 == 0)
    {
        const Vector3 screen = m_Camera->WorldToScreenPoint(m_Target->position());
        Debug::Log(vo::Format("CameraRig: frame {0}, ship on screen at ({1:R}, {2:R})", frame, screen.x, screen.y),
                   this);
    }
    if (!m_WatchedLeft && DorodEngine::Object_o::op_Implicit(m_Watched))
    {
        const Vector3 viewport = m_Camera->WorldToViewportPoint(m_Watched->position());
        if (viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1)
        {
            m_WatchedLeft = true;
            Debug::Log(vo::Format("CameraRig: {0} left the view at viewport ({1:F2}, {2:F2})", m_WatchName,
                                  viewport.x, viewport.y),
                       this);
        }
    }
}

// Each began touch as a world point on the plane 10 units in front.
void CameraRig_o::ReportTouches()
{
    const int32_t count = Input_o::get_touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Touch_v touch = Input_o::GetTouch(i);
        if (touch.get_phase() != 0)
            continue;
        const Vector2_v at = touch.get_position();
        Vector3 screen;
        screen.x = at.x;
        screen.y = at.y;
        screen.z = 10.0f;
        const Vector3 world = m_Camera->ScreenToWorldPoint(screen);
        Debug::Log(vo::Format("CameraRig: touch at ({0}, {1}) is world ({2:R}, {3:R}) at size {4:R}, camera x {5:R}",
                              at.x, at.y, world.x, world.y, m_Size, transform()->position().x),
                   this);
    }
}

// ---- SortingSwap

void SortingSwap_o::Start()
{
    m_NextSwap = Time_o::get_time() + m_Period;
}

void SortingSwap_o::Update()
{
    if (m_Period <= 0 || Time_o::get_time() < m_NextSwap)
        return;
    m_NextSwap += m_Period;
    Renderer_o* first = FindRenderer(m_First);
    Renderer_o* second = FindRenderer(m_Second);
    if (first == nullptr || second == nullptr)
        return;
    const int32_t order = first->get_sortingOrder();
    first->set_sortingOrder(second->get_sortingOrder());
    second->set_sortingOrder(order);
    Debug::Log(vo::Format("SortingSwap: {0} now {1}, {2} now {3}", m_First, first->get_sortingOrder(), m_Second,
                          second->get_sortingOrder()),
               this);
}

// ---- ShieldRing

constexpr float kGameScriptsPi = 3.14159265358979f;

void ShieldRing_o::Start()
{
    m_Transform = GetComponent<Transform_o>();
    const int32_t segments = m_Segments < 3 ? 3 : m_Segments;
    auto* vertices = vo::Array<Vector3>::New(segments * 2);
    auto* colors = vo::Array<Color32_v>::New(segments * 2);
    auto* triangles = vo::List<int32_t>::New();
    const float inner = m_Radius - m_Width * 0.5f;
    const float outer = m_Radius + m_Width * 0.5f;
    for (int32_t i = 0; i < segments; ++i)
    {
        const float angle = 2.0f * kGameScriptsPi * float(i) / float(segments);
        const float c = Mathf::Cos(angle), s = Mathf::Sin(angle);
        vertices->Data()[2 * i] = Vector3{c * inner, s * inner, 0.0f};
        vertices->Data()[2 * i + 1] = Vector3{c * outer, s * outer, 0.0f};
        colors->Data()[2 * i] = Color32_v{255, 255, 255, 160};
        colors->Data()[2 * i + 1] = Color32_v{255, 255, 255, 255};
        const int32_t a = 2 * i, b = 2 * i + 1, c2 = (2 * i + 2) % (2 * segments), d = (2 * i + 3) % (2 * segments);
        for (int32_t index : {a, b, c2, c2, b, d})
            triangles->Add(index);
    }
    m_Mesh = NewMesh();
    m_Mesh->set_vertices(vertices);
    m_Mesh->set_colors32(colors);
    m_Mesh->SetTriangles(triangles, 0);
    m_Mesh->RecalculateBounds();
    m_Material = NewMaterial(Shader_o::Find(VO_LITERAL("Sprites/Default")));
    m_Block = NewMaterialPropertyBlock();
    m_Block->SetColor(VO_LITERAL("_Color"), Color{1.0f, 0.6f, 0.1f, 1.0f});
    Debug::Log(vo::Format("ShieldRing: ring of {0} vertices and {1} triangles", m_Mesh->get_vertexCount(),
                          triangles->Count() / 3),
               this);
}

void ShieldRing_o::Update()
{
    if (!DorodEngine::Object_o::op_Implicit(m_Transform) || !DorodEngine::Object_o::op_Implicit(m_Mesh))
        return;
    const float pulse = 0.5f + 0.5f * Mathf::Sin(Time_o::get_time() * 4.0f);
    m_Material->set_color(Color{0.2f, 0.6f + 0.4f * pulse, 1.0f, 0.5f + 0.5f * pulse});
    m_Angle += m_SpinSpeed * Time_o::get_deltaTime();
    const Vector3 position = m_Transform->position();
    const Quaternion spin = Quaternion::AngleAxis(m_Angle, Vector3::forward());
    Graphics_o::DrawMesh(m_Mesh, Matrix4x4_v::TRS(position, spin, Vector3::one()), m_Material, 0, nullptr, 0,
                         nullptr);
    const Quaternion back = Quaternion::AngleAxis(-m_Angle, Vector3::forward());
    Graphics_o::DrawMesh(m_Mesh, Matrix4x4_v::TRS(position, back, Vector3::one() * 0.45f), m_Material, 0, nullptr, 0,
                         m_Block);
}

// ---- LaserBeam

void LaserBeam_o::Start()
{
    m_Line = GetComponent<LineRenderer_o>();
    Transform_o* self = GetComponent<Transform_o>();
    m_Gun = DorodEngine::Object_o::op_Implicit(self) ? self->parent() : nullptr;
    if (!DorodEngine::Object_o::op_Implicit(m_Line))
        return;
    m_Line->set_useWorldSpace(true);
    m_Line->set_positionCount(2);
    Debug::Log(vo::Format("LaserBeam: from {0} units above the gun, {1} to {2} long", m_Muzzle, m_MinLength,
                          m_MaxLength),
               this);
}

void LaserBeam_o::Update()
{
    if (!DorodEngine::Object_o::op_Implicit(m_Line) || !DorodEngine::Object_o::op_Implicit(m_Gun))
        return;
    const float phase = 0.5f + 0.5f * Mathf::Sin(Time_o::get_time() * 2.0f * kGameScriptsPi / m_Period);
    const float length = m_MinLength + (m_MaxLength - m_MinLength) * phase;
    const Vector3 muzzle = m_Gun->position() + Vector3::up() * m_Muzzle;
    m_Line->SetPosition(0, muzzle);
    m_Line->SetPosition(1, muzzle + Vector3::up() * length);
    m_Line->SetWidth(0.35f - 0.15f * phase, 0.1f);
}

// ---- ViewFrame

void ViewFrame_o::OnPostRender()
{
    if (!DorodEngine::Object_o::op_Implicit(m_Material))
    {
        m_Material = NewMaterial(Shader_o::Find(VO_LITERAL("Sprites/Default")));
        m_Material->set_color(Color{1.0f, 0.85f, 0.2f, 1.0f});
    }
    if (!m_Logged)
    {
        m_Logged = true;
        Camera_o* camera = GetComponent<Camera_o>();
        if (DorodEngine::Object_o::op_Implicit(camera))
        {
            const Matrix4x4_v gpu = GL_o::GetGPUProjectionMatrix(camera->projectionMatrix(), false);
            Debug::Log(vo::Format("ViewFrame: device projection diagonal ({0:F4}, {1:F4}, {2:F4}, {3:F4}), z offset "
                                  "{4:F4}",
                                  gpu.m00, gpu.m11, gpu.m22, gpu.m33, gpu.m23),
                       this);
        }
    }
    const float lo = m_Inset, hi = 1.0f - m_Inset;
    GL_o::PushMatrix();
    m_Material->SetPass(0);
    GL_o::LoadOrtho();
    GL_o::Begin(1);
    const float corners[5][2] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {lo, lo}};
    for (int i = 0; i < 4; ++i)
    {
        GL_o::Vertex3(corners[i][0], corners[i][1], 0.0f);
        GL_o::Vertex3(corners[i + 1][0], corners[i + 1][1], 0.0f);
    }
    GL_o::End();
    GL_o::PopMatrix();
}

vo::ImageInfo* RegisterGameAssembly()
{
    vo::RegisterAssemblyClasses(kGameAssembly);
    return vo::ImageGet(kGameAssembly);
}
} // namespace SpaceShooter

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(SpaceShooter::GameDirector_o);
VO_DEFINE_TYPE(SpaceShooter::Mover_o);
VO_DEFINE_TYPE(SpaceShooter::SceneTimer_o);
VO_DEFINE_TYPE(SpaceShooter::MouseReporter_o);
VO_DEFINE_TYPE(SpaceShooter::CallLog_o);
VO_DEFINE_TYPE(SpaceShooter::ReferenceHolder_o);
VO_DEFINE_TYPE(SpaceShooter::CallEntry_o);
VO_DEFINE_TYPE(SpaceShooter::CollisionLogger_o);
VO_DEFINE_TYPE(SpaceShooter::ShotReporter_o);
VO_DEFINE_TYPE(SpaceShooter::Radar_o);
VO_DEFINE_TYPE(SpaceShooter::PositionLogger_o);
VO_DEFINE_TYPE(SpaceShooter::CameraRig_o);
VO_DEFINE_TYPE(SpaceShooter::SortingSwap_o);
VO_DEFINE_TYPE(SpaceShooter::ShieldRing_o);
VO_DEFINE_TYPE(SpaceShooter::LaserBeam_o);
VO_DEFINE_TYPE(SpaceShooter::ViewFrame_o);
VO_DEFINE_TYPE(SpaceShooter::GUIOverlay_o);
VO_DEFINE_TYPE(SpaceShooter::SampleBoot_o);
VO_DEFINE_TYPE(SpaceShooter::SampleResults_o);
VO_DEFINE_TYPE(SpaceShooter::SampleArena_o);
VO_DEFINE_TYPE(SpaceShooter::SampleBossStage_o);
VO_DEFINE_TYPE(SpaceShooter::SampleHitFlash_o);
VO_DEFINE_TYPE(SpaceShooter::SampleHitLogger_o);
VO_DEFINE_TYPE(SpaceShooter::SampleStageAnnouncer_o);
VO_DEFINE_TYPE(Samples::PhysicsProbe_o);
VO_DEFINE_TYPE(Samples::PhysicsPicker_o);
VO_DEFINE_TYPE(Samples::ListenerHum_o);
VO_DEFINE_TYPE(Samples::WebProbe_o);
VO_DEFINE_TYPE(SpaceShooter::SampleLevelFlow_o);
VO_DEFINE_TYPE(SpaceShooter::SampleMenuFlow_o);
VO_DEFINE_TYPE(SpaceShooter::PixelStars_o);
VO_DEFINE_TYPE(SpaceShooter::FieldPanel_o);
VO_DEFINE_TYPE(SpaceShooter::SampleScore_o);
VO_DEFINE_TYPE(SpaceShooter::FinalScore_o);
VO_DEFINE_TYPE(SpaceShooter::UIEventLog_o);
VO_DEFINE_TYPE(SpaceShooter::ImageHitThreshold_o);
VO_DEFINE_TYPE(SpaceShooter::SettingsPanel_o);
VO_DEFINE_TYPE(SpaceShooter::StateAction_o);
VO_DEFINE_TYPE(SpaceShooter::StateMachine_v);
VO_DEFINE_TYPE(SpaceShooter::StatePair_v);
VO_DEFINE_TYPE(SpaceShooter::KeyedStateMachine_o);
VO_DEFINE_TYPE(SpaceShooter::TimerCallback_o);
VO_DEFINE_TYPE(SpaceShooter::TaskCallback_o);
VO_DEFINE_TYPE(SpaceShooter::FastRandom_o);
VO_DEFINE_TYPE(SpaceShooter::LcgRandom_o);
VO_DEFINE_TYPE(SpaceShooter::TimedHistory1_o);
VO_DEFINE_TYPE(SpaceShooter::InputAxes_o);
VO_DEFINE_TYPE(SpaceShooter::GameTimer_o);
VO_DEFINE_TYPE(SpaceShooter::PrefabPool_o);
VO_DEFINE_TYPE(SpaceShooter::ObjectPool_o);
VO_DEFINE_TYPE(SpaceShooter::PoolHandle_o);
VO_DEFINE_TYPE(SpaceShooter::ScorePopup_o);
VO_DEFINE_TYPE(SpaceShooter::GameConfig_o);
VO_DEFINE_TYPE(SpaceShooter::GameLog_o);
VO_DEFINE_TYPE(SpaceShooter::DebugOverlay_o);
VO_DEFINE_TYPE(SpaceShooter::FpsCounter_o);
VO_DEFINE_TYPE(SpaceShooter::HudListener_o);
VO_DEFINE_TYPE(SpaceShooter::HudController_o);
VO_DEFINE_TYPE(SpaceShooter::SceneLoader_o);
VO_DEFINE_TYPE(SpaceShooter::MenuFlow_o);
VO_DEFINE_TYPE(SpaceShooter::ScreenFit_o);
VO_DEFINE_TYPE(SpaceShooter::StatusChanged_o);
VO_DEFINE_TYPE(SpaceShooter::LevelResults_o);
VO_DEFINE_TYPE(SpaceShooter::ResultsHandler_o);
VO_DEFINE_TYPE(SpaceShooter::CameraDistance_o);
VO_DEFINE_TYPE(SpaceShooter::StageEntry_o);
VO_DEFINE_TYPE(SpaceShooter::SceneSetup_o);
VO_DEFINE_TYPE(SpaceShooter::RootPrefabs_o);
VO_DEFINE_TYPE(SpaceShooter::FontSetting_o);
VO_DEFINE_TYPE(SpaceShooter::UiRoot_o);
VO_DEFINE_TYPE(SpaceShooter::JoystickDetector_o);
VO_DEFINE_TYPE(SpaceShooter::UnitRegistry_o);
VO_DEFINE_TYPE(SpaceShooter::LevelControllerHandler_o);
VO_DEFINE_TYPE(SpaceShooter::LevelHandler_o);
VO_DEFINE_TYPE(SpaceShooter::LevelVisitor_o);
VO_DEFINE_TYPE(SpaceShooter::WaveVisitor_o);
VO_DEFINE_TYPE(SpaceShooter::ProgressHandler_o);
VO_DEFINE_TYPE(SpaceShooter::LevelLoadedHandler_o);
VO_DEFINE_TYPE(SpaceShooter::WaveFinished_o);
VO_DEFINE_TYPE(SpaceShooter::WaveSlot_o);
VO_DEFINE_TYPE(SpaceShooter::WaveSequence_o);
VO_DEFINE_TYPE(SpaceShooter::LevelEventHandler_o);
VO_DEFINE_TYPE(SpaceShooter::Level_o);
VO_DEFINE_TYPE(SpaceShooter::ScenerySwitcher_o);
VO_DEFINE_TYPE(SpaceShooter::TunnelTransition_o);
VO_DEFINE_TYPE(SpaceShooter::TunnelSpeedHolder_o);
VO_DEFINE_TYPE(SpaceShooter::TunnelBrightnessHolder_o);
VO_DEFINE_TYPE(SpaceShooter::TransitionSounds_o);
VO_DEFINE_TYPE(SpaceShooter::IRingSource_o);
VO_DEFINE_TYPE(SpaceShooter::TubeWallSection_o);
VO_DEFINE_TYPE(SpaceShooter::TubeTrack_o);
VO_DEFINE_TYPE(SpaceShooter::TunnelScroller_o);
VO_DEFINE_TYPE(SpaceShooter::TunnelTransitionListener_o);
VO_DEFINE_TYPE(SpaceShooter::RimMarkers_o);
VO_DEFINE_TYPE(SpaceShooter::StreakLine_o);
VO_DEFINE_TYPE(SpaceShooter::StreakField_o);
VO_DEFINE_TYPE(SpaceShooter::MarkerCurves_o);
VO_DEFINE_TYPE(SpaceShooter::RimMarkersTransitionListener_o);
VO_DEFINE_TYPE(SpaceShooter::PlaySceneFlow_o);
VO_DEFINE_TYPE(SpaceShooter::StageStarter_o);
VO_DEFINE_TYPE(SpaceShooter::SoloOnlyObject_o);
VO_DEFINE_TYPE(SpaceShooter::PhaseTweener_o);
VO_DEFINE_TYPE(SpaceShooter::PhaseDepthMover_o);
VO_DEFINE_TYPE(SpaceShooter::LevelIconSwap_o);
VO_DEFINE_TYPE(SpaceShooter::PhaseEffect_o);
VO_DEFINE_TYPE(SpaceShooter::PhaseCurveSet_o);
VO_DEFINE_TYPE(SpaceShooter::PhaseCurveDriver_o);
VO_DEFINE_TYPE(SpaceShooter::TriggerAction_o);
VO_DEFINE_TYPE(SpaceShooter::OneShotTrigger_o);
VO_DEFINE_TYPE(SpaceShooter::SceneMarker_o);
VO_DEFINE_TYPE(SpaceShooter::ShowcaseLoop_o);
VO_DEFINE_TYPE(SpaceShooter::DevTestBench_o);
VO_DEFINE_TYPE(SpaceShooter::OffscreenDespawner_o);
VO_DEFINE_TYPE(SpaceShooter::ChildShooter_o);
VO_DEFINE_TYPE(SpaceShooter::PolarLoopMover_o);
VO_DEFINE_TYPE(SpaceShooter::PoolDespawnTimer_o);
VO_DEFINE_TYPE(SpaceShooter::PositionSampler_o);
VO_DEFINE_TYPE(SpaceShooter::RingFormation_o);
VO_DEFINE_TYPE(SpaceShooter::ZigzagDiver_o);
VO_DEFINE_TYPE(SpaceShooter::ChordShooter_o);
VO_DEFINE_TYPE(SpaceShooter::TrackingShooter_o);
VO_DEFINE_TYPE(SpaceShooter::RimShot_o);
VO_DEFINE_TYPE(SpaceShooter::RimShotTwin_o);
VO_DEFINE_TYPE(SpaceShooter::StarWanderer_o);
VO_DEFINE_TYPE(SpaceShooter::ItemDropper_o);
VO_DEFINE_TYPE(SpaceShooter::CirclingShooter_o);
VO_DEFINE_TYPE(SpaceShooter::OrbitingGunner_o);
VO_DEFINE_TYPE(SpaceShooter::HoppingShooter_o);
VO_DEFINE_TYPE(SpaceShooter::BurstFlier_o);
VO_DEFINE_TYPE(SpaceShooter::RimHopper_o);
VO_DEFINE_TYPE(SpaceShooter::ChainSegment_o);
VO_DEFINE_TYPE(SpaceShooter::ChainHitHandler_o);
VO_DEFINE_TYPE(SpaceShooter::SegmentAction_o);
VO_DEFINE_TYPE(SpaceShooter::ChainBody_o);
VO_DEFINE_TYPE(SpaceShooter::BodyAction_o);
VO_DEFINE_TYPE(SpaceShooter::ChainRowSpawner_o);
VO_DEFINE_TYPE(SpaceShooter::ChainSpawnTrigger_o);
VO_DEFINE_TYPE(SpaceShooter::DamagedHandler_o);
VO_DEFINE_TYPE(SpaceShooter::ChainHitPoints_o);
VO_DEFINE_TYPE(SpaceShooter::ChainArmDamaged_o);
VO_DEFINE_TYPE(SpaceShooter::ChainArm_o);
VO_DEFINE_TYPE(SpaceShooter::ChainArmBoss_o);
VO_DEFINE_TYPE(SpaceShooter::PatternTurret_o);
VO_DEFINE_TYPE(SpaceShooter::RingBurst_o);
VO_DEFINE_TYPE(SpaceShooter::CoreLostListener_o);
VO_DEFINE_TYPE(SpaceShooter::BossEye_o);
VO_DEFINE_TYPE(SpaceShooter::BossCore_o);
VO_DEFINE_TYPE(SpaceShooter::CoreBoss_o);
VO_DEFINE_TYPE(SpaceShooter::TurretBoss_o);
VO_DEFINE_TYPE(SpaceShooter::SerpentBoss_o);
VO_DEFINE_TYPE(SpaceShooter::ThreeGunVolley_o);
VO_DEFINE_TYPE(SpaceShooter::ThreeGunBoss_o);
VO_DEFINE_TYPE(SpaceShooter::WormStateId_o);
VO_DEFINE_TYPE(SpaceShooter::WormTransition_o);
VO_DEFINE_TYPE(SpaceShooter::WormSegment_o);
VO_DEFINE_TYPE(SpaceShooter::WormBoss_o);
VO_DEFINE_TYPE(SpaceShooter::BossBench_o);
VO_DEFINE_TYPE(SpaceShooter::WormState_o);
VO_DEFINE_TYPE(SpaceShooter::WormIntroState_o);
VO_DEFINE_TYPE(SpaceShooter::WormChaseState_o);
VO_DEFINE_TYPE(SpaceShooter::WormCircleState_o);
VO_DEFINE_TYPE(SpaceShooter::WormDeathState_o);
VO_DEFINE_TYPE(SpaceShooter::TwinTurretBoss_o);
VO_DEFINE_TYPE(SpaceShooter::DentedCore_o);
VO_DEFINE_TYPE(SpaceShooter::ArmStateId_o);
VO_DEFINE_TYPE(SpaceShooter::ArmTransition_o);
VO_DEFINE_TYPE(SpaceShooter::ArmState_o);
VO_DEFINE_TYPE(SpaceShooter::ArmIntroState_o);
VO_DEFINE_TYPE(SpaceShooter::ArmIdleState_o);
VO_DEFINE_TYPE(SpaceShooter::ArmSeveredState_o);
VO_DEFINE_TYPE(SpaceShooter::ArmRegrowState_o);
VO_DEFINE_TYPE(SpaceShooter::ArmWindUpState_o);
VO_DEFINE_TYPE(SpaceShooter::ArmLashState_o);
VO_DEFINE_TYPE(SpaceShooter::ArmChargeState_o);
VO_DEFINE_TYPE(SpaceShooter::ArmAttackState_o);
VO_DEFINE_TYPE(SpaceShooter::ArmStrikeState_o);
VO_DEFINE_TYPE(SpaceShooter::ArmComboState_o);
VO_DEFINE_TYPE(SpaceShooter::StateCue_v);
VO_DEFINE_TYPE(SpaceShooter::AnimationStateCues_o);
VO_DEFINE_TYPE(SpaceShooter::SegmentBoss_o);
VO_DEFINE_TYPE(SpaceShooter::SegmentTriggerCall_o);
VO_DEFINE_TYPE(SpaceShooter::SegmentPlaceCall_o);
VO_DEFINE_TYPE(SpaceShooter::SegmentPhase_o);
VO_DEFINE_TYPE(SpaceShooter::TubeSlide_o);
VO_DEFINE_TYPE(SpaceShooter::BurstEntry_v);
VO_DEFINE_TYPE(SpaceShooter::BurstSpawner_o);
VO_DEFINE_TYPE(SpaceShooter::BurstRun_o);
VO_DEFINE_TYPE(SpaceShooter::BurstPlacement_o);
VO_DEFINE_TYPE(SpaceShooter::PendingEffect_v);
VO_DEFINE_TYPE(SpaceShooter::EffectScheduler_o);
VO_DEFINE_TYPE(SpaceShooter::SegmentPose_o);
VO_DEFINE_TYPE(SpaceShooter::SegmentWavePose_o);
VO_DEFINE_TYPE(SpaceShooter::SegmentSpinPose_o);
VO_DEFINE_TYPE(SpaceShooter::SegmentSwayPose_o);
VO_DEFINE_TYPE(SpaceShooter::SegmentFlipPose_o);
VO_DEFINE_TYPE(SpaceShooter::SegmentBobPose_o);
VO_DEFINE_TYPE(SpaceShooter::TimedTripleSpin_o);
VO_DEFINE_TYPE(SpaceShooter::TimedStaggeredFade_o);
VO_DEFINE_TYPE(SpaceShooter::TimedValueDelay_o);
VO_DEFINE_TYPE(SpaceShooter::ProgressChanged_o);
VO_DEFINE_TYPE(SpaceShooter::ProgressTracker_o);
VO_DEFINE_TYPE(SpaceShooter::BossCallout_o);
VO_DEFINE_TYPE(SpaceShooter::FadingGauge_o);
VO_DEFINE_TYPE(SpaceShooter::EntityHealthGauge_o);
VO_DEFINE_TYPE(SpaceShooter::TaggedAttractor_o);
VO_DEFINE_TYPE(SpaceShooter::CurvePathAnimator_o);
VO_DEFINE_TYPE(SpaceShooter::CentreFacingStretch_o);
VO_DEFINE_TYPE(SpaceShooter::RegistrySpinner_o);
VO_DEFINE_TYPE(SpaceShooter::SlotIndicator_o);
VO_DEFINE_TYPE(SpaceShooter::SelectionReset_o);
VO_DEFINE_TYPE(SpaceShooter::Emitter_o);
VO_DEFINE_TYPE(SpaceShooter::EntityStepRunner_o);
VO_DEFINE_TYPE(SpaceShooter::EntitySpiral_o);
VO_DEFINE_TYPE(SpaceShooter::SpawnSource_o);
VO_DEFINE_TYPE(SpaceShooter::ReturningShot_o);
VO_DEFINE_TYPE(SpaceShooter::ReturningShotThrower_o);
VO_DEFINE_TYPE(SpaceShooter::RingShooter_o);
VO_DEFINE_TYPE(SpaceShooter::DiveChaser_o);
VO_DEFINE_TYPE(SpaceShooter::OrbitGunner_o);
VO_DEFINE_TYPE(SpaceShooter::OrbitGunnerWithSounds_o);
VO_DEFINE_TYPE(SpaceShooter::RatedShotEmitter_o);
VO_DEFINE_TYPE(SpaceShooter::RatedShotRequest_o);
VO_DEFINE_TYPE(SpaceShooter::TubeShot_o);
VO_DEFINE_TYPE(SpaceShooter::TriggeredShotEmitter_o);
VO_DEFINE_TYPE(SpaceShooter::TriggeredShotRequest_o);
VO_DEFINE_TYPE(SpaceShooter::ILaunchable_o);
VO_DEFINE_TYPE(SpaceShooter::FlatShot_o);
VO_DEFINE_TYPE(SpaceShooter::DepthShot_o);
VO_DEFINE_TYPE(SpaceShooter::FlatShotEmitter_o);
VO_DEFINE_TYPE(SpaceShooter::FlatShotRequest_o);
VO_DEFINE_TYPE(SpaceShooter::RatedFlatShotEmitter_o);
VO_DEFINE_TYPE(SpaceShooter::RatedFlatShotRequest_o);
VO_DEFINE_TYPE(SpaceShooter::BoomerangShot_o);
VO_DEFINE_TYPE(SpaceShooter::BoomerangShotEmitter_o);
VO_DEFINE_TYPE(SpaceShooter::BoomerangFireRequest_o);
VO_DEFINE_TYPE(SpaceShooter::LoopPathEnemy_o);
VO_DEFINE_TYPE(SpaceShooter::PathEntity_o);
VO_DEFINE_TYPE(SpaceShooter::PathMover_o);
VO_DEFINE_TYPE(SpaceShooter::TargetShooter_o);
VO_DEFINE_TYPE(SpaceShooter::FormationSpawner_o);
VO_DEFINE_TYPE(SpaceShooter::PoolCountAction_o);
VO_DEFINE_TYPE(SpaceShooter::PrefabList_o);
VO_DEFINE_TYPE(SpaceShooter::ISpawnSetup_o);
VO_DEFINE_TYPE(SpaceShooter::SpawnTask_o);
VO_DEFINE_TYPE(SpaceShooter::ValuePopup_o);
VO_DEFINE_TYPE(SpaceShooter::PanelHider_o);
VO_DEFINE_TYPE(SpaceShooter::PathEnemy_o);
VO_DEFINE_TYPE(SpaceShooter::ValueCallback_o);
VO_DEFINE_TYPE(SpaceShooter::TriggerCallback_o);
VO_DEFINE_TYPE(SpaceShooter::WeaponTrigger_o);
VO_DEFINE_TYPE(SpaceShooter::BeamSegment_o);
VO_DEFINE_TYPE(SpaceShooter::BendingBeam_o);
VO_DEFINE_TYPE(SpaceShooter::ConeBeam_o);
VO_DEFINE_TYPE(SpaceShooter::WeaponSet_o);
VO_DEFINE_TYPE(SpaceShooter::ShotRegistry_o);
VO_DEFINE_TYPE(SpaceShooter::SoundParameterSetting_o);
VO_DEFINE_TYPE(SpaceShooter::MuzzleFlash_o);
VO_DEFINE_TYPE(SpaceShooter::WeaponLoopSound_o);
VO_DEFINE_TYPE(SpaceShooter::WeaponShotSound_o);
VO_DEFINE_TYPE(SpaceShooter::BlinkTimer_o);
VO_DEFINE_TYPE(SpaceShooter::HitSound_o);
VO_DEFINE_TYPE(SpaceShooter::HitBlink_o);
VO_DEFINE_TYPE(SpaceShooter::Destructible_o);
VO_DEFINE_TYPE(SpaceShooter::ColourRotation_o);
VO_DEFINE_TYPE(SpaceShooter::GlowFlash_o);
VO_DEFINE_TYPE(SpaceShooter::HitFlashOnContact_o);
VO_DEFINE_TYPE(SpaceShooter::MaterialFlashDriver_o);
VO_DEFINE_TYPE(SpaceShooter::MaterialFlasher_o);
VO_DEFINE_TYPE(SpaceShooter::ParticleScaler_o);
VO_DEFINE_TYPE(SpaceShooter::SpeedLines_o);
VO_DEFINE_TYPE(SpaceShooter::TrailSpawner_o);
VO_DEFINE_TYPE(SpaceShooter::ParticleMessageLog_o);
VO_DEFINE_TYPE(SpaceShooter::ShotRequest_o);
VO_DEFINE_TYPE(SpaceShooter::ShotRequester_o);
VO_DEFINE_TYPE(SpaceShooter::DepthProjectile_o);
VO_DEFINE_TYPE(SpaceShooter::DepthRequestShooter_o);
VO_DEFINE_TYPE(SpaceShooter::DepthRateShooter_o);
VO_DEFINE_TYPE(SpaceShooter::HomingProjectile_o);
VO_DEFINE_TYPE(SpaceShooter::RequestShooter_o);
VO_DEFINE_TYPE(SpaceShooter::RateShooter_o);
VO_DEFINE_TYPE(SpaceShooter::StarShooter_o);
VO_DEFINE_TYPE(SpaceShooter::RingMine_o);
VO_DEFINE_TYPE(SpaceShooter::CurveUtil_o);
VO_DEFINE_TYPE(SpaceShooter::LevelController_o);
VO_DEFINE_TYPE(SpaceShooter::LevelCatalogue_o);
VO_DEFINE_TYPE(SpaceShooter::LeaderboardSources_o);
VO_DEFINE_TYPE(SpaceShooter::LeaderboardEntry_o);
VO_DEFINE_TYPE(SpaceShooter::LeaderboardLoaded_o);
VO_DEFINE_TYPE(SpaceShooter::IconsLoaded_o);
VO_DEFINE_TYPE(SpaceShooter::ILeaderboardSource_o);
VO_DEFINE_TYPE(SpaceShooter::LocalLeaderboardSource_o);
VO_DEFINE_TYPE(SpaceShooter::SocialLeaderboardSource_o);
VO_DEFINE_TYPE(SpaceShooter::SocialIconRequest_o);
VO_DEFINE_TYPE(SpaceShooter::SampleLeaderboardSource_o);
VO_DEFINE_TYPE(SpaceShooter::LeaderboardRow_o);
VO_DEFINE_TYPE(SpaceShooter::ReplayRecorder_o);
VO_DEFINE_TYPE(SpaceShooter::ReplayToggle_o);
VO_DEFINE_TYPE(SpaceShooter::HudBlendPanel_o);
VO_DEFINE_TYPE(SpaceShooter::NoticeAnswer_o);
VO_DEFINE_TYPE(SpaceShooter::NoticePanel_o);
VO_DEFINE_TYPE(SpaceShooter::SoundList_o);
VO_DEFINE_TYPE(SpaceShooter::RelayAction_o);
VO_DEFINE_TYPE(SpaceShooter::ActionRelay_o);
VO_DEFINE_TYPE(SpaceShooter::EnemyList_o);
VO_DEFINE_TYPE(SpaceShooter::ISocialService_o);
VO_DEFINE_TYPE(SpaceShooter::NullSocialService_o);
VO_DEFINE_TYPE(SpaceShooter::NoticeSlots_o);
VO_DEFINE_TYPE(SpaceShooter::OverlayPanel_o);
VO_DEFINE_TYPE(SpaceShooter::MenuAnimator_o);
VO_DEFINE_TYPE(SpaceShooter::ReplayButton_o);
VO_DEFINE_TYPE(SpaceShooter::UnlockPanel_o);
VO_DEFINE_TYPE(SpaceShooter::EntityState_v);
VO_DEFINE_TYPE(SpaceShooter::GameEntity_o);
VO_DEFINE_TYPE(SpaceShooter::IPooledLifecycle_o);
VO_DEFINE_TYPE(SpaceShooter::ReleaseCallback_o);
VO_DEFINE_TYPE(SpaceShooter::PooledObject_o);
VO_DEFINE_TYPE(SpaceShooter::PoolReturner_o);
VO_DEFINE_TYPE(SpaceShooter::DamageKind_o);
VO_DEFINE_TYPE(SpaceShooter::EnemyBase_o);
VO_DEFINE_TYPE(SpaceShooter::EnemyDeadTime_o);
VO_DEFINE_TYPE(SpaceShooter::EnemyHurtBlank_o);
VO_DEFINE_TYPE(SpaceShooter::EnemyLeftWhenOut_o);
VO_DEFINE_TYPE(SpaceShooter::WeaponOnFinish_o);
VO_DEFINE_TYPE(SpaceShooter::WeaponOnDeath_o);
VO_DEFINE_TYPE(SpaceShooter::EntitySound_o);
VO_DEFINE_TYPE(SpaceShooter::KillLogger_o);
VO_DEFINE_TYPE(SpaceShooter::CameraSizer_o);
VO_DEFINE_TYPE(SpaceShooter::CameraDistanceFit_o);
VO_DEFINE_TYPE(SpaceShooter::CameraTargetBinder_o);
VO_DEFINE_TYPE(SpaceShooter::GameUtil_o);
VO_DEFINE_TYPE(SpaceShooter::GameUtil_TextHandler_o);
VO_DEFINE_TYPE(SpaceShooter::GameUtil_FeedbackRequest_o);
VO_DEFINE_TYPE(SpaceShooter::SpringVector3_v);
VO_DEFINE_TYPE(SpaceShooter::ReadySignal_o);
VO_DEFINE_TYPE(SpaceShooter::SaveValues_o);
VO_DEFINE_TYPE(SpaceShooter::SaveRecord_o);
VO_DEFINE_TYPE(SpaceShooter::LanguageSelector_o);
VO_DEFINE_TYPE(SpaceShooter::SettingsEntry_o);
VO_DEFINE_TYPE(SpaceShooter::LevelCount_o);
VO_DEFINE_TYPE(SpaceShooter::PlayRecord_o);
VO_DEFINE_TYPE(SpaceShooter::Records::ScoreEntry_o);
VO_DEFINE_TYPE(SpaceShooter::ScoreRankCallback_o);
VO_DEFINE_TYPE(SpaceShooter::ScoreHistory_o);
VO_DEFINE_TYPE(SpaceShooter::DatedRecord_o);
VO_DEFINE_TYPE(SpaceShooter::SaveRoot_o);
VO_DEFINE_TYPE(SpaceShooter::JsonStore_o);
VO_DEFINE_TYPE(SpaceShooter::SaveEnvelope_o);
VO_DEFINE_TYPE(SpaceShooter::SaveSerializer_o);
VO_DEFINE_TYPE(SpaceShooter::SaveFile_o);
VO_DEFINE_TYPE(SpaceShooter::SaveCipher_o);
VO_DEFINE_TYPE(SpaceShooter::LegacyPlayData_o);
VO_DEFINE_TYPE(SpaceShooter::ScoreRecord_o);
VO_DEFINE_TYPE(SpaceShooter::ScoreTable_o);
VO_DEFINE_TYPE(SpaceShooter::LegacySettings_o);
VO_DEFINE_TYPE(SpaceShooter::LegacySaveEntry_o);
VO_DEFINE_TYPE(SpaceShooter::LegacySaveContainer_o);
VO_DEFINE_TYPE(SpaceShooter::LegacySaveReader_o);
VO_DEFINE_TYPE(SpaceShooter::CurrentSaveFormat_o);
VO_DEFINE_TYPE(SpaceShooter::SaveTaskDone_o);
VO_DEFINE_TYPE(SpaceShooter::SaveTask_o);
VO_DEFINE_TYPE(SpaceShooter::CloudSyncCallback_o);
VO_DEFINE_TYPE(SpaceShooter::CloudBridge_o);
VO_DEFINE_TYPE(SpaceShooter::CloudSync_o);
VO_DEFINE_TYPE(SpaceShooter::CloudSaveCallback_o);
VO_DEFINE_TYPE(SpaceShooter::PendingRequest_v);
VO_DEFINE_TYPE(SpaceShooter::CloudPendingRequests_o);
VO_DEFINE_TYPE(SpaceShooter::CloudErrorCode_o);
VO_DEFINE_TYPE(SpaceShooter::CloudSave_o);
VO_DEFINE_TYPE(SpaceShooter::CloudSaveTask_o);
VO_DEFINE_TYPE(SpaceShooter::GameCenterCallback_o);
VO_DEFINE_TYPE(SpaceShooter::GameCenterPlatform_o);
VO_DEFINE_TYPE(SpaceShooter::SocialJob_o);
VO_DEFINE_TYPE(SpaceShooter::SignInJob_o);
VO_DEFINE_TYPE(SpaceShooter::ReportProgressJob_o);
VO_DEFINE_TYPE(SpaceShooter::ReportScoreJob_o);
VO_DEFINE_TYPE(SpaceShooter::AchievementBanner_o);
VO_DEFINE_TYPE(SpaceShooter::ResultSummary_v);
VO_DEFINE_TYPE(SpaceShooter::SaveSyncDone_o);
VO_DEFINE_TYPE(SpaceShooter::SaveSync_o);
VO_DEFINE_TYPE(SpaceShooter::LegacyRecordKind4_o);
VO_DEFINE_TYPE(SpaceShooter::LegacyRecordKind2_o);
VO_DEFINE_TYPE(SpaceShooter::DatedValue_o);
VO_DEFINE_TYPE(SpaceShooter::GameDataService_o);
VO_DEFINE_TYPE(SpaceShooter::TimeScaler_o);
VO_DEFINE_TYPE(SpaceShooter::ShakeTarget_o);
VO_DEFINE_TYPE(SpaceShooter::CameraShake_o);
// The social services: the SDK's face, the score data, the steps, the
// service and the analytics events.
VO_DEFINE_TYPE(SpaceShooter::SocialChanged_o);
VO_DEFINE_TYPE(SpaceShooter::LoginDone_o);
VO_DEFINE_TYPE(SpaceShooter::PictureReady_o);
VO_DEFINE_TYPE(SpaceShooter::SocialResult_o);
VO_DEFINE_TYPE(SpaceShooter::SdkResultCallback_o);
VO_DEFINE_TYPE(SpaceShooter::SocialToken_o);
VO_DEFINE_TYPE(SpaceShooter::SocialForm_o);
VO_DEFINE_TYPE(SpaceShooter::SdkInitDone_o);
VO_DEFINE_TYPE(SpaceShooter::SdkVisibility_o);
VO_DEFINE_TYPE(SpaceShooter::SdkAnswer_o);
VO_DEFINE_TYPE(SpaceShooter::SocialSdk_o);
VO_DEFINE_TYPE(SpaceShooter::ScoreEntry_o);
VO_DEFINE_TYPE(SpaceShooter::SocialData_o);
VO_DEFINE_TYPE(SpaceShooter::StepDone_o);
VO_DEFINE_TYPE(SpaceShooter::SdkReady_o);
VO_DEFINE_TYPE(SpaceShooter::SdkFailed_o);
VO_DEFINE_TYPE(SpaceShooter::SocialStep_o);
VO_DEFINE_TYPE(SpaceShooter::SdkReadyWaiter_o);
VO_DEFINE_TYPE(SpaceShooter::StepSequence_o);
VO_DEFINE_TYPE(SpaceShooter::SequenceLink_o);
VO_DEFINE_TYPE(SpaceShooter::RestoreSessionStep_o);
VO_DEFINE_TYPE(SpaceShooter::LoginReadStep_o);
VO_DEFINE_TYPE(SpaceShooter::LoginPublishStep_o);
VO_DEFINE_TYPE(SpaceShooter::FetchScoresStep_o);
VO_DEFINE_TYPE(SpaceShooter::FetchFriendScoresStep_o);
VO_DEFINE_TYPE(SpaceShooter::FetchPictureStep_o);
VO_DEFINE_TYPE(SpaceShooter::PostScoreStep_o);
VO_DEFINE_TYPE(SpaceShooter::InitSdkStep_o);
VO_DEFINE_TYPE(SpaceShooter::AnalyticsSend_o);
VO_DEFINE_TYPE(SpaceShooter::AnalyticsEvents_o);
VO_DEFINE_TYPE(SpaceShooter::SocialServiceCall_o);
VO_DEFINE_TYPE(SpaceShooter::SocialService_o);
VO_DEFINE_TYPE(SpaceShooter::LocalisedLabel_o);
VO_DEFINE_TYPE(SpaceShooter::JsonText_o);
VO_DEFINE_TYPE(SpaceShooter::JsonTextReader_o);
VO_DEFINE_TYPE(SpaceShooter::JsonTextWriter_o);
VO_DEFINE_TYPE(SpaceShooter::LanguageToggle_o);
VO_DEFINE_TYPE(SpaceShooter::RecordsPager_o);
VO_DEFINE_TYPE(SpaceShooter::RecordsList_o);
VO_DEFINE_TYPE(SpaceShooter::StageAnnounced_o);
VO_DEFINE_TYPE(SpaceShooter::StageDescription_o);
VO_DEFINE_TYPE(SpaceShooter::StageValueText_o);
VO_DEFINE_TYPE(SpaceShooter::StageMessageText_o);
VO_DEFINE_TYPE(SpaceShooter::StageCounterText_o);
VO_DEFINE_TYPE(SpaceShooter::IconRow_o);
VO_DEFINE_TYPE(SpaceShooter::StatusText_o);
VO_DEFINE_TYPE(SpaceShooter::CoverPanel_o);
VO_DEFINE_TYPE(SpaceShooter::UiScreen_o);
VO_DEFINE_TYPE(SpaceShooter::RecordsScreen_o);
VO_DEFINE_TYPE(SpaceShooter::PathCurveFollower_o);
VO_DEFINE_TYPE(SpaceShooter::MaterialHolder_o);
VO_DEFINE_TYPE(SpaceShooter::MaterialInfo_o);
VO_DEFINE_TYPE(SpaceShooter::MaterialSet_o);
VO_DEFINE_TYPE(SpaceShooter::SortingLayerSetter_o);
VO_DEFINE_TYPE(SpaceShooter::SocialLoginButton_o);
VO_DEFINE_TYPE(SpaceShooter::SignInChanged_o);
VO_DEFINE_TYPE(SpaceShooter::AchievementReporter_o);
VO_DEFINE_TYPE(SpaceShooter::IAudioTarget_o);
VO_DEFINE_TYPE(SpaceShooter::GameAudio_o);
VO_DEFINE_TYPE(SpaceShooter::AchievementsButton_o);
VO_DEFINE_TYPE(SpaceShooter::SkeletonSampleDriver_o);
VO_DEFINE_TYPE(SpaceShooter::SlotRegionEntry_o);
VO_DEFINE_TYPE(SpaceShooter::SlotRegionAttacher_o);
VO_DEFINE_TYPE(SpaceShooter::BoneFollower_o);
VO_DEFINE_TYPE(SpaceShooter::SlotColliderFollower_o);
VO_DEFINE_TYPE(SpaceShooter::IEventHubListener_o);
VO_DEFINE_TYPE(SpaceShooter::EventHub_o);
VO_DEFINE_TYPE(SpaceShooter::CurvePath_o);
VO_DEFINE_TYPE(SpaceShooter::CurveLine_o);
VO_DEFINE_TYPE(SpaceShooter::ColorLayer_o);
VO_DEFINE_TYPE(SpaceShooter::ColorMixer_o);
VO_DEFINE_TYPE(SpaceShooter::HitFlash_o);
VO_DEFINE_TYPE(SpaceShooter::CurveOffsetX_o);
VO_DEFINE_TYPE(SpaceShooter::TimeScaleBoost_o);
VO_DEFINE_TYPE(SpaceShooter::ConfigGatedObject_o);
VO_DEFINE_TYPE(SpaceShooter::GradientEffect_o);
VO_DEFINE_TYPE(SpaceShooter::InputControl_o);
VO_DEFINE_TYPE(SpaceShooter::AxisPairControl_o);
// Units, entities and weapons in the arena.
VO_DEFINE_TYPE(SpaceShooter::TubeCoord_v);
VO_DEFINE_TYPE(SpaceShooter::TubeProjection_o);
VO_DEFINE_TYPE(SpaceShooter::DamagePair_v);
VO_DEFINE_TYPE(SpaceShooter::DamageTable_o);
VO_DEFINE_TYPE(SpaceShooter::MarkerComponent_o);
VO_DEFINE_TYPE(SpaceShooter::TubeLights_o);
VO_DEFINE_TYPE(SpaceShooter::BodyContactCounter_o);
VO_DEFINE_TYPE(SpaceShooter::GridVertexGenerator_o);
VO_DEFINE_TYPE(SpaceShooter::GridMesh_o);
VO_DEFINE_TYPE(SpaceShooter::ArcGaugeMesh_o);
VO_DEFINE_TYPE(SpaceShooter::IRingEdge_o);
VO_DEFINE_TYPE(SpaceShooter::FunnelMesh_o);
VO_DEFINE_TYPE(SpaceShooter::FlatRingMesh_o);
VO_DEFINE_TYPE(SpaceShooter::PolarSphereMesh_o);
VO_DEFINE_TYPE(SpaceShooter::StarCell_o);
VO_DEFINE_TYPE(SpaceShooter::Twinkle_v);
VO_DEFINE_TYPE(SpaceShooter::StarField_o);
VO_DEFINE_TYPE(SpaceShooter::ChildSortingApplier_o);
VO_DEFINE_TYPE(SpaceShooter::TextureScroller_o);
VO_DEFINE_TYPE(SpaceShooter::ScaleIn_o);
VO_DEFINE_TYPE(SpaceShooter::WaveLineItem_v);
VO_DEFINE_TYPE(SpaceShooter::WaveLine_o);
VO_DEFINE_TYPE(SpaceShooter::ColourFlasher_o);
VO_DEFINE_TYPE(SpaceShooter::MaterialGroup_o);
VO_DEFINE_TYPE(SpaceShooter::ShrinkOnContact_o);
VO_DEFINE_TYPE(SpaceShooter::ScreenTextureChanged_o);
VO_DEFINE_TYPE(SpaceShooter::CaptureTextures_o);
VO_DEFINE_TYPE(SpaceShooter::ScreenTextureBackdrop_o);
VO_DEFINE_TYPE(SpaceShooter::ScreenTextureImage_o);
VO_DEFINE_TYPE(SpaceShooter::CaptureBackdrop_o);
VO_DEFINE_TYPE(SpaceShooter::SoundEmitter_o);
VO_DEFINE_TYPE(SpaceShooter::GroupTailSound_o);
VO_DEFINE_TYPE(SpaceShooter::ShaderStep_o);
VO_DEFINE_TYPE(SpaceShooter::ShaderPropertySequence_o);
VO_DEFINE_TYPE(SpaceShooter::SpriteCluster_o);
VO_DEFINE_TYPE(SpaceShooter::PopupValue_o);
VO_DEFINE_TYPE(SpaceShooter::AudioValuePopup_o);
VO_DEFINE_TYPE(SpaceShooter::TunnelColorPopup_o);
VO_DEFINE_TYPE(SpaceShooter::TunnelSpeedPopup_o);
VO_DEFINE_TYPE(SpaceShooter::WaitReadyPopup_o);
VO_DEFINE_TYPE(SpaceShooter::StageSequence_o);
VO_DEFINE_TYPE(SpaceShooter::DeathShiver_o);
VO_DEFINE_TYPE(SpaceShooter::ScreenDesign_o);
VO_DEFINE_TYPE(SpaceShooter::ElapsedTimeText_o);
VO_DEFINE_TYPE(SpaceShooter::CloudSyncDebugPanel_o);
VO_DEFINE_TYPE(SpaceShooter::HudOverlayFader_o);
VO_DEFINE_TYPE(SpaceShooter::SampleTubeMouth_o);
VO_DEFINE_TYPE(SpaceShooter::SamplePlanet_o);
VO_DEFINE_TYPE(SpaceShooter::SampleTunnelFlight_o);
VO_DEFINE_TYPE(SpaceShooter::SampleBeamGunner_o);
VO_DEFINE_TYPE(SpaceShooter::SampleBeamPower_o);
VO_DEFINE_TYPE(SpaceShooter::GameSound_o);
VO_DEFINE_TYPE(SpaceShooter::ParameterFade_v);
VO_DEFINE_TYPE(SpaceShooter::GameAudioSettings_o);
VO_DEFINE_TYPE(SpaceShooter::GameUnit_o);
VO_DEFINE_TYPE(SpaceShooter::GameOverCallback_o);
VO_DEFINE_TYPE(SpaceShooter::EntityCallback_o);
VO_DEFINE_TYPE(SpaceShooter::FinishCallback_o);
VO_DEFINE_TYPE(SpaceShooter::EntityEvent_o);
VO_DEFINE_TYPE(SpaceShooter::SpawnCallback_o);
VO_DEFINE_TYPE(SpaceShooter::EntityVisitor_o);
VO_DEFINE_TYPE(SpaceShooter::FireSchedule_o);
VO_DEFINE_TYPE(SpaceShooter::UnitKillCallback_o);
VO_DEFINE_TYPE(SpaceShooter::DeathCheck_o);
VO_DEFINE_TYPE(SpaceShooter::UnitHitCallback_o);
VO_DEFINE_TYPE(SpaceShooter::EntityAction_o);
VO_DEFINE_TYPE(SpaceShooter::EntityData_o);
VO_DEFINE_TYPE(SpaceShooter::ObjectRegistry_o);
VO_DEFINE_TYPE(SpaceShooter::Steering_o);
VO_DEFINE_TYPE(SpaceShooter::Turner_o);
VO_DEFINE_TYPE(SpaceShooter::IWeapon_o);
VO_DEFINE_TYPE(SpaceShooter::BossBullet_o);
VO_DEFINE_TYPE(SpaceShooter::WeaponComponent_o);
VO_DEFINE_TYPE(SpaceShooter::ShotEmitter_o);
VO_DEFINE_TYPE(SpaceShooter::CameraBlender_o);
VO_DEFINE_TYPE(SpaceShooter::CameraBlender_BlendWeightSource_o);
VO_DEFINE_TYPE(SpaceShooter::CameraBlender_BlendOffsetSource_o);
VO_DEFINE_TYPE(SpaceShooter::PointerDragRelay_o);
VO_DEFINE_TYPE(SpaceShooter::PointerDragRelay_DragHandler_o);
VO_DEFINE_TYPE(SpaceShooter::PointerDragRelay_ReleaseHandler_o);
VO_DEFINE_TYPE(SpaceShooter::PointerDragRelay_EntryForwarder_o);
VO_DEFINE_TYPE(SpaceShooter::SnapPointSet_o);
VO_DEFINE_TYPE(SpaceShooter::SnapScroller_o);
VO_DEFINE_TYPE(SpaceShooter::SnapScroller_PositionChanged_o);
VO_DEFINE_TYPE(SpaceShooter::SnapScroller_IndexChanged_o);
VO_DEFINE_TYPE(SpaceShooter::DragVelocity_v);
VO_DEFINE_TYPE(SpaceShooter::LevelCarouselModel_o);
VO_DEFINE_TYPE(SpaceShooter::LevelCarouselModel_IndexChangedHandler_o);
VO_DEFINE_TYPE(SpaceShooter::PickerFocusEffect_o);
VO_DEFINE_TYPE(SpaceShooter::StateImage_o);
VO_DEFINE_TYPE(SpaceShooter::ChoiceItem_o);
VO_DEFINE_TYPE(SpaceShooter::ChoicePicker_o);
VO_DEFINE_TYPE(SpaceShooter::ChoiceEntry_o);
VO_DEFINE_TYPE(SpaceShooter::PlayerSetupPanel_o);
VO_DEFINE_TYPE(SpaceShooter::LeaderboardListView_o);
VO_DEFINE_TYPE(SpaceShooter::LeaderboardScreen_o);
VO_DEFINE_TYPE(SpaceShooter::ShipCard_o);
VO_DEFINE_TYPE(SpaceShooter::LevelTarget_o);
VO_DEFINE_TYPE(SpaceShooter::LevelButton_o);
VO_DEFINE_TYPE(SpaceShooter::LevelPreviewSet_o);
VO_DEFINE_TYPE(SpaceShooter::LevelCarousel_o);
VO_DEFINE_TYPE(SpaceShooter::MarkerAsset_o);
VO_DEFINE_TYPE(SpaceShooter::TripleSettings_o);
VO_DEFINE_TYPE(SpaceShooter::UiPopup_o);
VO_DEFINE_TYPE(SpaceShooter::UiPopupClosed_o);
VO_DEFINE_TYPE(SpaceShooter::WaveEntry_v);
VO_DEFINE_TYPE(SpaceShooter::SoundPopup_o);
VO_DEFINE_TYPE(SpaceShooter::PopupArgs_o);
VO_DEFINE_TYPE(SpaceShooter::ShakePopup_o);
VO_DEFINE_TYPE(SpaceShooter::PickerCursor_o);
VO_DEFINE_TYPE(SpaceShooter::PathPose_o);
VO_DEFINE_TYPE(SpaceShooter::MenuButtonGroup_o);
VO_DEFINE_TYPE(SpaceShooter::CountdownOption_o);
VO_DEFINE_TYPE(SpaceShooter::LevelObjective_o);
VO_DEFINE_TYPE(SpaceShooter::BasicBehaviour_o);
VO_DEFINE_TYPE(SpaceShooter::StepRepeater_o);
VO_DEFINE_TYPE(SpaceShooter::TubeMover_o);
VO_DEFINE_TYPE(SpaceShooter::CurveMover_o);
VO_DEFINE_TYPE(SpaceShooter::CoordSetting_v);
VO_DEFINE_TYPE(SpaceShooter::SetCoordStep_o);
VO_DEFINE_TYPE(SpaceShooter::LeaveStep_o);
VO_DEFINE_TYPE(SpaceShooter::FadeStep_o);
VO_DEFINE_TYPE(SpaceShooter::SmoothFade_o);
VO_DEFINE_TYPE(SpaceShooter::ShooterStep_o);
VO_DEFINE_TYPE(SpaceShooter::TimedShooter_o);
VO_DEFINE_TYPE(SpaceShooter::PhasedShooter_o);
VO_DEFINE_TYPE(SpaceShooter::VolleyShot_o);
VO_DEFINE_TYPE(SpaceShooter::VolleySelector_o);
VO_DEFINE_TYPE(SpaceShooter::CurveVolleyStep_o);
VO_DEFINE_TYPE(SpaceShooter::CurveKeyTimer_v);
VO_DEFINE_TYPE(SpaceShooter::ScaledStatCounter_o);
VO_DEFINE_TYPE(SpaceShooter::VirtualStick_o);
VO_DEFINE_TYPE(SpaceShooter::ScreenFitter_o);
VO_DEFINE_TYPE(SpaceShooter::StickAxisInput_o);
VO_DEFINE_TYPE(SpaceShooter::MenuPanel_o);
VO_DEFINE_TYPE(SpaceShooter::PopInReveal_o);
VO_DEFINE_TYPE(SpaceShooter::EmptyBehaviour_o);
VO_DEFINE_TYPE(SpaceShooter::DepthRendererSwitch_o);
VO_DEFINE_TYPE(SpaceShooter::CanvasGroupHider_o);
VO_DEFINE_TYPE(SpaceShooter::SignalVisibility_o);
VO_DEFINE_TYPE(SpaceShooter::AnimatorGroup_o);
VO_DEFINE_TYPE(SpaceShooter::ObjectiveGroup_o);
VO_DEFINE_TYPE(SpaceShooter::StageChanged_o);
VO_DEFINE_TYPE(SpaceShooter::StageRecord_o);
VO_DEFINE_TYPE(SpaceShooter::StageNumberLabel_o);
VO_DEFINE_TYPE(SpaceShooter::SceneLoadButton_o);
VO_DEFINE_TYPE(SpaceShooter::TransitionCueSound_o);
VO_DEFINE_TYPE(SpaceShooter::MenuSceneFlow_o);
VO_DEFINE_TYPE(SpaceShooter::HideBehindOwner_o);
VO_DEFINE_TYPE(SpaceShooter::CountdownPanel_o);
VO_DEFINE_TYPE(SpaceShooter::ResultRelay_o);
VO_DEFINE_TYPE(SpaceShooter::ResultMarker_o);
VO_DEFINE_TYPE(SpaceShooter::TimedRingBouncer_o);
// The mothership and the enemies beside it.
VO_DEFINE_TYPE(SpaceShooter::DroneCallback_o);
VO_DEFINE_TYPE(SpaceShooter::DroneSpawnRequest_o);
VO_DEFINE_TYPE(SpaceShooter::DroneSquad_o);
VO_DEFINE_TYPE(SpaceShooter::EscortDrone_o);
VO_DEFINE_TYPE(SpaceShooter::MothershipWeaponRig_o);
VO_DEFINE_TYPE(SpaceShooter::MothershipBoss_o);
VO_DEFINE_TYPE(SpaceShooter::MorphingEnemy_o);
VO_DEFINE_TYPE(SpaceShooter::SpinnerTurret_o);
VO_DEFINE_TYPE(SpaceShooter::DetonationEffect_o);
VO_DEFINE_TYPE(SpaceShooter::KillReward_o);
VO_DEFINE_TYPE(SpaceShooter::IUnitBoost_o);
VO_DEFINE_TYPE(SpaceShooter::UnitBoost_o);
VO_DEFINE_TYPE(SpaceShooter::StageStateHandler_o);
VO_DEFINE_TYPE(SpaceShooter::StageState_o);
VO_DEFINE_TYPE(SpaceShooter::CounterPulse_o);
VO_DEFINE_TYPE(SpaceShooter::StageCounter_o);
VO_DEFINE_TYPE(SpaceShooter::CountUpCounter_o);
VO_DEFINE_TYPE(SpaceShooter::ScoreText_o);
VO_DEFINE_TYPE(SpaceShooter::PlayerScoreLabel_o);
VO_DEFINE_TYPE(SpaceShooter::PauseButton_o);
VO_DEFINE_TYPE(SpaceShooter::PipRow_o);
VO_DEFINE_TYPE(SpaceShooter::SoundFlagCallback_o);
VO_DEFINE_TYPE(SpaceShooter::SingleParamSoundDriver_o);
VO_DEFINE_TYPE(SpaceShooter::TripleParamSoundDriver_o);
VO_DEFINE_TYPE(SpaceShooter::AudioStudioCalls_o);
VO_DEFINE_TYPE(SpaceShooter::AudioRoomZone_o);
VO_DEFINE_TYPE(SpaceShooter::AudioRoomZones_o);
VO_DEFINE_TYPE(SpaceShooter::UnitState_o);
VO_DEFINE_TYPE(SpaceShooter::UnitStateMachine_o);
VO_DEFINE_TYPE(SpaceShooter::UnitMotor_o);
VO_DEFINE_TYPE(SpaceShooter::HunterCallback_o);
VO_DEFINE_TYPE(SpaceShooter::HunterTargetSelector_o);
VO_DEFINE_TYPE(SpaceShooter::OrbitHunter_o);
VO_DEFINE_TYPE(SpaceShooter::HunterPackBoss_o);
VO_DEFINE_TYPE(SpaceShooter::BossMover_o);
VO_DEFINE_TYPE(SpaceShooter::BossWeapon_o);
VO_DEFINE_TYPE(SpaceShooter::BossController_o);
VO_DEFINE_TYPE(SpaceShooter::RammerBoss_o);
VO_DEFINE_TYPE(SpaceShooter::TriBurstTurret_o);
VO_DEFINE_TYPE(SpaceShooter::ProjectedBodyFollower_o);
VO_DEFINE_TYPE(SpaceShooter::RingBouncer_o);
VO_DEFINE_TYPE(SpaceShooter::FigureEightBob_o);
VO_DEFINE_TYPE(SpaceShooter::RingChaser_o);
VO_DEFINE_TYPE(SpaceShooter::SteeringSeeker_o);
// The game's clockwork: timed models, sequences, the tick hub, paths and timed behaviours.
VO_DEFINE_TYPE(SpaceShooter::Holder_o);
VO_DEFINE_TYPE(SpaceShooter::TaskList_o);
VO_DEFINE_TYPE(SpaceShooter::TimedModel_o);
VO_DEFINE_TYPE(SpaceShooter::FloatCallback_o);
VO_DEFINE_TYPE(SpaceShooter::ProgressStep_o);
VO_DEFINE_TYPE(SpaceShooter::WaitStep_o);
VO_DEFINE_TYPE(SpaceShooter::EasedStep_o);
VO_DEFINE_TYPE(SpaceShooter::EaseInQuadStep_o);
VO_DEFINE_TYPE(SpaceShooter::EaseOutQuadStep_o);
VO_DEFINE_TYPE(SpaceShooter::EaseInOutQuadStep_o);
VO_DEFINE_TYPE(SpaceShooter::EaseOutElasticStep_o);
VO_DEFINE_TYPE(SpaceShooter::EaseInElasticStep_o);
VO_DEFINE_TYPE(SpaceShooter::EaseInOutElasticStep_o);
VO_DEFINE_TYPE(SpaceShooter::Easing_o);
VO_DEFINE_TYPE(SpaceShooter::TimedLinearMove_o);
VO_DEFINE_TYPE(SpaceShooter::StepGroup_o);
VO_DEFINE_TYPE(SpaceShooter::ActionStep_o);
VO_DEFINE_TYPE(SpaceShooter::TaskSequence_o);
VO_DEFINE_TYPE(SpaceShooter::TimedSpin_o);
VO_DEFINE_TYPE(SpaceShooter::TimedOrbit_o);
VO_DEFINE_TYPE(SpaceShooter::ChaseModel_o);
VO_DEFINE_TYPE(SpaceShooter::SteeringMotion_o);
VO_DEFINE_TYPE(SpaceShooter::HeadingTransform_o);
VO_DEFINE_TYPE(SpaceShooter::ShotCooldown_v);
VO_DEFINE_TYPE(SpaceShooter::ITickA_o);
VO_DEFINE_TYPE(SpaceShooter::ITickB_o);
VO_DEFINE_TYPE(SpaceShooter::ITickC_o);
VO_DEFINE_TYPE(SpaceShooter::TickHub_o);
VO_DEFINE_TYPE(SpaceShooter::Spinner_o);
VO_DEFINE_TYPE(SpaceShooter::SelectionEvent_o);
VO_DEFINE_TYPE(SpaceShooter::SelectionChoiceEvent_o);
VO_DEFINE_TYPE(SpaceShooter::SelectionModel_o);
VO_DEFINE_TYPE(SpaceShooter::ChildCurvePath_o);
VO_DEFINE_TYPE(SpaceShooter::PathFollower_o);
VO_DEFINE_TYPE(SpaceShooter::PathSample_o);
VO_DEFINE_TYPE(SpaceShooter::SoundClipStep_o);
VO_DEFINE_TYPE(SpaceShooter::PlaySoundStep_o);
VO_DEFINE_TYPE(SpaceShooter::CurveBeatSound_o);
VO_DEFINE_TYPE(SpaceShooter::TimedDespawn_o);
VO_DEFINE_TYPE(SpaceShooter::RepeatingSlide_o);
// (end of the clockwork)
// The players' ships and what they own.
VO_DEFINE_TYPE(SpaceShooter::PowerSlotHandler_o);
VO_DEFINE_TYPE(SpaceShooter::PowerSlot_o);
VO_DEFINE_TYPE(SpaceShooter::PowerSlotList_o);
VO_DEFINE_TYPE(SpaceShooter::AngleHistory_o);
VO_DEFINE_TYPE(SpaceShooter::OptionSatellite_o);
VO_DEFINE_TYPE(SpaceShooter::OptionSet_o);
VO_DEFINE_TYPE(SpaceShooter::TouchStickSource_o);
VO_DEFINE_TYPE(SpaceShooter::KeyStickSource_o);
VO_DEFINE_TYPE(SpaceShooter::SlotInput_o);
VO_DEFINE_TYPE(SpaceShooter::IPlayerControl_o);
VO_DEFINE_TYPE(SpaceShooter::PlayerControlAction_o);
VO_DEFINE_TYPE(SpaceShooter::RemoteContent_o);
VO_DEFINE_TYPE(SpaceShooter::TouchPicker_o);
VO_DEFINE_TYPE(SpaceShooter::TouchButtonSource_o);
VO_DEFINE_TYPE(SpaceShooter::MouseRegionSource_o);
VO_DEFINE_TYPE(SpaceShooter::SteeringStick_o);
VO_DEFINE_TYPE(SpaceShooter::ControlIndicator_o);
VO_DEFINE_TYPE(SpaceShooter::FrameTime_o);
VO_DEFINE_TYPE(SpaceShooter::ForceField_v);
VO_DEFINE_TYPE(SpaceShooter::UnitAction_o);
VO_DEFINE_TYPE(SpaceShooter::UnitFilter_o);
VO_DEFINE_TYPE(SpaceShooter::SpawnBatch_o);
VO_DEFINE_TYPE(SpaceShooter::CountChanged_o);
VO_DEFINE_TYPE(SpaceShooter::IEntityLink_o);
VO_DEFINE_TYPE(SpaceShooter::Shockwave_o);
VO_DEFINE_TYPE(SpaceShooter::RescueZone_o);
VO_DEFINE_TYPE(SpaceShooter::PlayerSlotView_o);
VO_DEFINE_TYPE(SpaceShooter::TouchFlag_o);
VO_DEFINE_TYPE(SpaceShooter::SpreadSpawner_o);
VO_DEFINE_TYPE(SpaceShooter::UnitVisual_o);
VO_DEFINE_TYPE(SpaceShooter::SampleShipRun_o);
VO_DEFINE_TYPE(SpaceShooter::SampleStickRun_o);
VO_DEFINE_TYPE(SpaceShooter::SampleRunSetup_o);
VO_DEFINE_TYPE(SpaceShooter::CollisionHandler_o);
VO_DEFINE_TYPE(SpaceShooter::CollisionRelay_o);
VO_DEFINE_TYPE(SpaceShooter::TriggerHandler_o);
VO_DEFINE_TYPE(SpaceShooter::TriggerEvents_o);
VO_DEFINE_TYPE(SpaceShooter::ShipStateIds_o);
VO_DEFINE_TYPE(SpaceShooter::ShipEventIds_o);
VO_DEFINE_TYPE(SpaceShooter::ShipWaitState_o);
VO_DEFINE_TYPE(SpaceShooter::ShipEnterState_o);
VO_DEFINE_TYPE(SpaceShooter::ShipPlayState_o);
VO_DEFINE_TYPE(SpaceShooter::ShipDownedState_o);
VO_DEFINE_TYPE(SpaceShooter::ShipDeadState_o);
VO_DEFINE_TYPE(SpaceShooter::ShipSuspendedState_o);
VO_DEFINE_TYPE(SpaceShooter::LinkChainVisitor_o);
VO_DEFINE_TYPE(SpaceShooter::LinkChain_o);
VO_DEFINE_TYPE(SpaceShooter::FlyAwayEffect_o);
VO_DEFINE_TYPE(SpaceShooter::CurveRunner_o);
VO_DEFINE_TYPE(SpaceShooter::ArcLine_o);
VO_DEFINE_TYPE(SpaceShooter::ArcShield_o);
VO_DEFINE_TYPE(SpaceShooter::TransformFollower_o);
VO_DEFINE_TYPE(SpaceShooter::PersistentObject_o);
VO_DEFINE_TYPE(SpaceShooter::DepthApproach_o);
VO_DEFINE_TYPE(SpaceShooter::DebugOnlyComponent_o);
VO_DEFINE_TYPE(SpaceShooter::HookBehaviour_o);
VO_DEFINE_TYPE(SpaceShooter::PeriodicBurst_o);
VO_DEFINE_TYPE(SpaceShooter::SpriteSkinEntry_o);
VO_DEFINE_TYPE(SpaceShooter::SpriteSkinBuilder_o);
VO_DEFINE_TYPE(SpaceShooter::LocalDataFile_o);
VO_DEFINE_TYPE(SpaceShooter::VersionText_o);
VO_DEFINE_TYPE(SpaceShooter::AltJsonStore_o);
VO_DEFINE_TYPE(SpaceShooter::EscortRing_o);
VO_DEFINE_TYPE(SpaceShooter::DivingRaider_o);
VO_DEFINE_TYPE(SpaceShooter::RisingGunner_o);
VO_DEFINE_TYPE(SpaceShooter::RisingCruiser_o);
VO_DEFINE_TYPE(SpaceShooter::AngleZoneMarker_o);
// The HUD: power slots, small components, the stock button, the screens'
// blends, the console and the developer panel.
VO_DEFINE_TYPE(SpaceShooter::PowerSlotView_o);
VO_DEFINE_TYPE(SpaceShooter::PowerSlotPanel_o);
VO_DEFINE_TYPE(SpaceShooter::SafeAreaResizer_o);
VO_DEFINE_TYPE(SpaceShooter::UpsideDownToggle_o);
VO_DEFINE_TYPE(SpaceShooter::VersionLabel_o);
VO_DEFINE_TYPE(SpaceShooter::SimplePopup_o);
VO_DEFINE_TYPE(SpaceShooter::SpecialStockButton_o);
VO_DEFINE_TYPE(SpaceShooter::CounterPanel_o);
VO_DEFINE_TYPE(SpaceShooter::ScreenFlowService_o);
VO_DEFINE_TYPE(SpaceShooter::ScreenEventHandler_o);
VO_DEFINE_TYPE(SpaceShooter::Screen14BlendSource_o);
VO_DEFINE_TYPE(SpaceShooter::Screen12BlendSource_o);
VO_DEFINE_TYPE(SpaceShooter::CounterValueToggle_o);
VO_DEFINE_TYPE(SpaceShooter::ContentOptionToggle_o);
VO_DEFINE_TYPE(SpaceShooter::DebugConsole_o);
VO_DEFINE_TYPE(SpaceShooter::DeveloperPanel_o);
VO_DEFINE_TYPE(Samples::AnalyticsProbe_o);
VO_DEFINE_TYPE(SpaceShooter::ChainFollower_o);
VO_DEFINE_TYPE(SpaceShooter::ChainSpawner_o);
VO_DEFINE_TYPE(SpaceShooter::IUnitEffect_o);
VO_DEFINE_TYPE(SpaceShooter::IEffectValue_o);
VO_DEFINE_TYPE(SpaceShooter::ProjectileHit_o);
VO_DEFINE_TYPE(SpaceShooter::ProjectileSource_o);
VO_DEFINE_TYPE(SpaceShooter::HitDropper_o);
VO_DEFINE_TYPE(SpaceShooter::EffectRelay_o);
VO_DEFINE_TYPE(SpaceShooter::TriggeredEffect_o);
VO_DEFINE_TYPE(SpaceShooter::TwinEmitterPattern_o);
VO_DEFINE_TYPE(SpaceShooter::ExtraEmitPoint_o);
VO_DEFINE_TYPE(SpaceShooter::CyclingEmitterPattern_o);
VO_DEFINE_TYPE(SpaceShooter::RotationCopier_o);
VO_DEFINE_TYPE(SpaceShooter::HomingTurret_o);
VO_DEFINE_TYPE(SpaceShooter::ScatterSpawner_o);
VO_DEFINE_TYPE(SpaceShooter::ParticleController_o);
VO_DEFINE_TYPE(SpaceShooter::ScatterDrift_o);
VO_DEFINE_TYPE(SpaceShooter::HitHandler_o);
VO_DEFINE_TYPE(SpaceShooter::HomingMissile_o);
VO_DEFINE_TYPE(SpaceShooter::TimedRelease_o);
VO_DEFINE_TYPE(SpaceShooter::TargetSeeker_o);
VO_DEFINE_TYPE(SpaceShooter::SpawnRequestEvent_o);
VO_DEFINE_TYPE(SpaceShooter::SpawnTrigger_o);
VO_DEFINE_TYPE(SpaceShooter::MissileRequest_o);
VO_DEFINE_TYPE(SpaceShooter::MissileSpawner_o);
VO_DEFINE_TYPE(SpaceShooter::ImpactEffect_o);
VO_DEFINE_TYPE(SpaceShooter::ScatterField_o);
// The motion jobs and the straight flyer.
VO_DEFINE_TYPE(SpaceShooter::VelocityTask_o);
VO_DEFINE_TYPE(SpaceShooter::AngleMover_o);
VO_DEFINE_TYPE(SpaceShooter::TwinPartMover_o);
VO_DEFINE_TYPE(SpaceShooter::StageAdvanceTrigger_o);
// The small components.
VO_DEFINE_TYPE(SpaceShooter::IObjectListener_o);
VO_DEFINE_TYPE(SpaceShooter::LevelSwitches_o);
VO_DEFINE_TYPE(SpaceShooter::StateSound_o);
VO_DEFINE_TYPE(SpaceShooter::ChildSpread_o);
VO_DEFINE_TYPE(SpaceShooter::SoundToggle_o);
VO_DEFINE_TYPE(SpaceShooter::ObjectRelay_o);
VO_DEFINE_TYPE(SpaceShooter::FloatRange_v);
VO_DEFINE_TYPE(SpaceShooter::RangeLimits_o);
// The diving unit.
VO_DEFINE_TYPE(SpaceShooter::OrbitDiver_o);
// The sample's missile launcher.
VO_DEFINE_TYPE(SpaceShooter::SampleMissileVolley_o);
// The pickup sparkle's pull.
VO_DEFINE_TYPE(SpaceShooter::SparklePull_o);
// The audio studio's bank loader and listener, and the sample's music.
VO_DEFINE_TYPE(SpaceShooter::StudioBankLoader_o);
VO_DEFINE_TYPE(SpaceShooter::StudioListener_o);
VO_DEFINE_TYPE(SpaceShooter::SampleMusic_o);
VO_DEFINE_TYPE(SpaceShooter::VolumeSlider_o);
VO_DEFINE_TYPE(Samples::AmbienceDirector_o);
