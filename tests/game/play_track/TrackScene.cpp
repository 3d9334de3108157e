/*
 * Builds the test course in code and drives the engine over it frame by frame. The constructor
 * registers a scene builder; Start() loads scene 0, which runs Build and fills the fixture's raw
 * pointers, so they are null until then. Objects belong to the scene, and a level reload runs
 * Build again and points the handles at the new objects. Tests then place or steer the car and
 * advance time with Frames, since nothing moves or triggers between ticks.
 */
#include "TrackScene.h"

#include "app/boot/GameApp.h"
#include "engine/core/Reflection.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Button.h"
#include "game/play/SlowMotion.h"
#include "platform/vehicle/VehicleDynamics.h"

namespace track {

namespace {

// Makes a trigger box 30 m wide, 8 m high and 4 m deep, centred on the given point. The tag
// decides how the car's collision code sorts it; checkpoints and the slow-motion zone stay
// "Untagged" and work through their own component.
sky::GameObject* Trigger(sky::Scene& s, sky::GameObject* course, const std::string& name, sky::Vec3 at,
                         const std::string& tag = "Untagged") {
  sky::GameObject* go = TrackScene::Add(s, name, at, course);
  go->tag = tag;
  auto* box = go->AddComponent<sky::BoxCollider>();
  box->isTrigger = true;
  box->size = {30, 8, 4};
  return go;
}

}  // namespace

TrackScene::TrackScene() {
  sky::RegisterAllTypes();
  // Statics outlive a single test, so they are reset here as well as in the destructor; no test
  // starts with values left by another.
  sky::Registry::Get().ResetStatics();
  engine = std::make_unique<sky::Engine>();
  engine->logSink = [this](const std::string& l) { log.push_back(l); };
  engine->AddModule(&physics);
  sky::InstallPointerGate(*engine);
  engine->SetBuildList({{"Track", ""}});
  // The lambda captures this and runs on every load, so the flags and the extra hook also apply to
  // a reloaded level.
  engine->SetSceneBuilder([this](sky::Engine&, sky::Scene& s, const sky::SceneEntry&) { Build(s); });
}

TrackScene::~TrackScene() {
  // Left to member order, log would be destroyed before the engine, because it is declared after
  // it. Ending the engine here keeps the log sink's target and the physics module alive during
  // teardown.
  engine.reset();
  sky::Registry::Get().ResetStatics();
}

// Ownership passes to the parent or the scene; the returned pointer is only a handle. The position
// is local, which equals the world position for children of the canvas and the course, both placed
// at the origin.
sky::GameObject* TrackScene::Add(sky::Scene& s, const std::string& name, sky::Vec3 at, sky::GameObject* parent) {
  auto go = std::make_unique<sky::GameObject>(name);
  go->transform()->localPosition = at;
  return parent ? parent->AddChild(std::move(go)) : s.AddRoot(std::move(go));
}

void TrackScene::Build(sky::Scene& s) {
  // Controllers first, as in the game's scene: their handles are needed at once.
  sky::GameObject* canvas = Add(s, "Canvas", {0, 0, 0});
  signal = Add(s, "CheckPointSignal", {0, 0, 0}, canvas);
  signal->SetActive(false);
  panel = Add(s, "checkPointResetPanel", {0, 0, 0}, canvas);
  panel->SetActive(false);
  resetButton = Add(s, "ResetButton", {0, 0, 0}, canvas);
  resetButton->AddComponent<sky::Button>();
  sky::GameObject* triesText = Add(s, "TriesText", {0, 0, 0}, resetButton);
  triesText->AddComponent<sky::Text>();
  // The tries text is a child of this button, so it is hidden and shown along with it.
  resetButton->SetActive(false);
  sky::GameObject* sound = Add(s, "CheckPointSound", {0, 0, 0});
  auto* source = sound->AddComponent<sky::AudioSource>();
  source->playOnAwake = false;

  // Without the flag, gm and both pop-up pointers stay null.
  if (withGameManger) {
    resetPopUp = Add(s, "ResetCheckpointPopUp", {0, 0, 0}, canvas);
    resetPopUp->SetActive(false);
    watchAdPopUp = Add(s, "WatchAdToResetPopUp", {0, 0, 0}, canvas);
    watchAdPopUp->SetActive(false);
    gm = Add(s, "GameController", {0, 0, 0})->AddComponent<GameManger>();
    gm->ResetCheckpointPopUp = resetPopUp;
    gm->WatchAdToResetPopUp = watchAdPopUp;
  }
  resets = Add(s, "Resets", {0, 0, 0})->AddComponent<ResetMechanic>();
  resets->resetTriesText = triesText->GetComponent<sky::Text>();
  resets->resetButton = resetButton->GetComponent<sky::Button>();
  resets->checkPointSignal = signal;
  resets->checkPointSound = source;
  resets->checkPointResetPanel = panel;

  if (withRewindButton) {
    rewindButton = Add(s, "RewindButton", {0, 0, 0}, canvas);
    rewindImage = rewindButton->AddComponent<sky::Image>();
    rewindBody = rewindButton->AddComponent<sky::Rigidbody2D>();
    rewindManager = rewindButton->AddComponent<RewindButtonManager>();
    rewindTriesText = Add(s, "TriesText", {0, 0, 0}, rewindButton)->AddComponent<sky::Text>();
    sky::GameObject* countdown = Add(s, "CountdownText", {0, 0, 0}, rewindButton);
    countdownText = countdown->AddComponent<sky::Text>();
    // Inactive from the start, because the countdown is expected to appear only with the first
    // frame.
    countdown->SetActive(false);
    rewindManager->rewindTriesText = rewindTriesText;
    rewindManager->buttonImage = rewindImage;
    rewindManager->postRewindTimerText = countdownText;
  }

  // The course: a 600 m deck along +z, A at 40 m, B at 80 m, the obstacle at 120 m, the finish
  // at 300 m, a slow-motion zone at 200 m, and a trigger with a tag of no meaning at 160 m.
  sky::GameObject* course = Add(s, "Course", {0, 0, 0});
  // Centred at y = -0.5 and 1 m thick, so the surface lies at y = 0. In z it spans -40 to 600,
  // which leaves deck behind the car's start at 0.
  auto* deck = Add(s, "Deck", {0, -0.5f, 280}, course)->AddComponent<sky::BoxCollider>();
  deck->size = {60, 1, 640};
  deck->friction = 0.9f;
  // Trigger centres share the car's resting height, so a teleport onto one sets the car on the
  // deck, neither dropping nor sunk in.
  const float carY = sky::VehicleDynamics::RestHeightFor(sky::VehicleParams{});
  checkpointA = Trigger(s, course, "CheckpointA", {0, carY, 40});
  checkpointA->transform()->SetEulerAngles({0, 30, 0});
  checkpointA->AddComponent<CheckPoints>();
  checkpointB = Trigger(s, course, "CheckpointB", {0, carY, 80});
  // The yaws of 30 and 90 degrees differ from the car's starting heading, so a reset that failed
  // to copy the rotation would show. This one also turns the box lengthwise: it covers z from 65
  // to 95.
  checkpointB->transform()->SetEulerAngles({0, 90, 0});
  checkpointB->AddComponent<CheckPoints>();
  obstacle = Trigger(s, course, "Barrier", {0, carY, 120}, "Obstacle");
  other = Trigger(s, course, "Sign", {0, carY, 160}, "Respawn");
  slowmo = Trigger(s, course, "SlowMo", {0, carY, 200});
  slowmo->AddComponent<SlowMotion>();
  finish = Trigger(s, course, "Finish", {0, carY, 300}, "Destination");
  // Runs after the course but before the camera and the car exist, so a hook may use the triggers
  // but not cam, chase, car or recorder.
  if (extra) extra(s);

  sky::GameObject* camObj = Add(s, "Main Camera", {0, 5, -10});
  camObj->tag = "MainCamera";
  cam = camObj->AddComponent<sky::Camera>();
  chase = camObj->AddComponent<sky::ChaseCamera>();

  sky::GameObject* carObj = Add(s, "Car", {0, carY, 0});
  carObj->tag = "Player";
  auto* rb = carObj->AddComponent<sky::Rigidbody>();
  rb->SetMass(1200);
  // The collider takes full sizes, the vehicle parameters give half extents.
  carObj->AddComponent<sky::BoxCollider>()->size = sky::VehicleParams{}.chassisHalfExtents * 2.0f;
  car = carObj->AddComponent<sky::VehicleController>();
  carObj->AddComponent<CarCollisions>();
  recorder = carObj->AddComponent<RewindManager>();
}

void TrackScene::Start() { engine->StartScene(0); }

void TrackScene::Frames(int n) {
  for (int i = 0; i < n; ++i) engine->Tick(kFrameNs);
}

// Moves the car without running a step, so a caller can act before the entry is reported.
void TrackScene::DriveInto(sky::GameObject* trigger) { car->Teleport(trigger->transform()->position(), CarRot()); }

void TrackScene::Drive(float throttle, float steer) {
  sky::VehicleInput in;
  in.throttle = throttle;
  in.steer = steer;
  car->SetScriptedInput(in);
}

// Counts whole-line matches only; a line that merely contains the text is not counted.
int TrackScene::Count(const std::string& line) const {
  int n = 0;
  for (const auto& l : log) n += l == line;
  return n;
}

}  // namespace track
