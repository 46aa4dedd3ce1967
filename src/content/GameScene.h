#pragma once
// The game scene (a level): the camera rig and the light, the runner with its body, the
// level's controllers (GameManager, RobotManager, CoinManager, SoundManager, EffectManager,
// UIManager) wired to each other and to the interface of GameUi. The level controller builds
// the environment, the sky and the robot when it wakes.
//
// Scene objects: "Directional Light"; "CameraRig" > "CamChild" > "Main Camera"; "Runner"
// (PlayerMovemennt, CharacterView) > "PlayerParent" > "PlayerMesh" (body collider tagged
// "Player", Animator, the figure), "Twins", "ExtraCollider", the ray origins and markers;
// "GameManager", "RobotManager", "CoinManager", "SoundManager", "EffectManager", "UIManager";
// "env_1_Water", "PointForEndPositions", "MainPos".
namespace content {

void BuildGameScene();

}  // namespace content
