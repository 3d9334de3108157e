#!/usr/bin/env python3
"""Writes content/scenes/gameplay.json: the level scene, composed from the course and vehicle files.

Run from the repository root: python3 tools/scenegen/gameplay.py
With --check it writes nothing and fails if content/scenes/gameplay.json is not what it would
write (a course changed, its start point or materials with it, without the scene following).
The object paths here are the ones the controllers' bindings and the scenario scripts use.
"""
import json
import os
import sys
import wave

import services
from ui import rect, text, call, button, panel
from replays import RV, rv, replay_list, list_fields

LEVELS = 20
ROOT = os.path.join(os.path.dirname(__file__), "..", "..")


GM = "GameController"


def gm(op):
    return call(GM, "GameManger", op)


def exits(prefix):
    return [
        button("Home", "HOME", [gm("OnHome")], (0.5, 0), (0.5, 0), (-360, 140), (300, 110)),
        button("Levels", "LEVELS", [gm("OnLevels")], (0.5, 0), (0.5, 0), (0, 140), (300, 110)),
        button("Restart", "RESTART", [gm("OnRestart")], (0.5, 0), (0.5, 0), (360, 140), (300, 110)),
    ]


def countdown():
    kids = []
    for n in ["3", "2", "1", "Go"]:
        word = "GO!" if n == "Go" else n
        for big in (True, False):
            o = text(("Big" if big else "Small") + n, word, pos=(0, 80) if big else (0, -160),
                     size=(600, 400) if big else (200, 120), font=320 if big else 72,
                     color="#FFD24AFF" if big else "#FFFFFFFF", active=False)
            o["components"].append({"type": "Tween", "kind": "punchScale", "duration": 0.6, "amplitude": 0.35,
                                    "playOnEnable": False})
            kids.append(o)
    return {"name": "Countdown", "components": [rect((0, 0), (1, 1))], "children": kids}


def gameplay_gui():
    drive = [
        button("Accel", "GAS", [], (1, 0), (1, 0), (-160, 180), (220, 220), "#2FB34AC0"),
        button("Brake", "BRAKE", [], (1, 0), (1, 0), (-420, 140), (200, 160), "#D9423AC0"),
        button("Left", "<", [], (0, 0), (0, 0), (160, 160), (200, 200), "#FFFFFFA0"),
        button("Right", ">", [], (0, 0), (0, 0), (400, 160), (200, 200), "#FFFFFFA0"),
    ]
    buttons_gui = {"name": "ButtonsGUI", "components": [
        rect((0, 0), (1, 1)), {"type": "TouchControls"},
        {"type": "DriveButtons", "accelButton": "Canvas/GameplayGUI/ButtonsGUI/Accel",
         "brakeButton": "Canvas/GameplayGUI/ButtonsGUI/Brake", "leftButton": "Canvas/GameplayGUI/ButtonsGUI/Left",
         "rightButton": "Canvas/GameplayGUI/ButtonsGUI/Right"}], "children": drive}
    rewind = {"name": "RewindButton", "components": [
        rect((1, 0.5), (1, 0.5), (-140, 60), (180, 180)),
        {"type": "Image", "color": "#FFFFFFFF", "sprite": "rewind"},
        {"type": "Rigidbody2D"},
        {"type": "RewindButtonManager", "rewindTriesText": "Canvas/GameplayGUI/RewindButton/TriesText",
         "buttonImage": "Canvas/GameplayGUI/RewindButton",
         "postRewindTimerText": "Canvas/GameplayGUI/RewindButton/CountdownText"}],
        "children": [text("Label", "<<", (0, 0), (1, 1), font=90, color="#10131AFF"),
                     text("TriesText", "5", (1, 1), (1, 1), (-20, -20), (60, 60), font=36, color="#10131AFF"),
                     text("CountdownText", "03", (0.5, 0.5), (0.5, 0.5), (-260, 0), (240, 120), font=80,
                          active=False)]}
    reset = button("ResetButton", "RESET", [call("Resets", "ResetMechanic", "ResetCheckPoint")],
                   (1, 0.5), (1, 0.5), (-140, -160), (180, 120), "#F2A93BFF",
                   children=[text("TriesText", "15", (1, 1), (1, 1), (-10, -10), (60, 50), font=32)])
    reset["active"] = False
    return {"name": "GameplayGUI", "components": [rect((0, 0), (1, 1))], "children": [
        text("TimerText", "00:00:00", (0.5, 1), (0.5, 1), (0, -60), (420, 90), font=64),
        text("SplitText", "+0.00", (0.5, 1), (0.5, 1), (0, -150), (320, 80), font=56, active=False),
        # Bottom centre, between the pedals and the arrows: where the eye falls while driving.
        text("SpeedText", "0 km/h", (0.5, 0), (0.5, 0), (0, 90), (360, 100), font=72),
        text("CheckpointText", "0/0", (0, 1), (0, 1), (120, -170), (200, 80), font=56),
        reset,
        rewind,
        buttons_gui,
        {"name": "ControlButtons", "components": [rect((0, 1), (0, 1), (270, -60), (500, 90)), {"type": "TouchControls"}],
         "children": [
            button("Buttons", "BUTTONS", [call("HUD", "HUDManager", "SetControlType", 1)], (0, 0), (0.5, 1), (-5, 0),
                   (-10, 0)),
            button("Tilt", "TILT", [call("HUD", "HUDManager", "SetControlType", 0)], (0.5, 0), (1, 1), (5, 0),
                   (-10, 0)),
        ]},
        button("PauseButton", "II", [gm("OnPause")], (1, 1), (1, 1), (-80, -60), (110, 110)),
        button("CameraButton", "CAM", [gm("CameraToggle")], (1, 1), (1, 1), (-220, -60), (130, 110)),
    ]}


def victory_records():
    """The best time and the medal this run earned, below the rewards; NEW BEST! under them."""
    medal = {"name": "Medal", "active": False,
             "components": [rect((0.5, 0.5), (0.5, 0.5), (170, -60), (110, 110)),
                            {"type": "Image", "color": "#FFD24AFF", "sprite": "medal"}],
             "children": [text("Label", "GOLD", (1, 0.5), (1, 0.5), (120, 0), (210, 60), font=44)]}
    return [text("BestText", "BEST 00:00:00", (0.5, 0.5), (0.5, 0.5), (-200, -60), (480, 80), font=52),
            medal,
            # This run's place in the level's list of ten best times.
            text("PlaceText", "1st of 1", (0.5, 0.5), (0.5, 0.5), (-160, -165), (560, 70), font=46, color="#AFC3DAFF"),
            # The best run's ghost to a file, to send to a friend; a toast names the file.
            button("ExportGhost", "EXPORT GHOST", [call("Records", "BestTimes", "ExportGhost")], (0.5, 0.5),
                   (0.5, 0.5), (400, -165), (340, 80), "#B9A3FFFF"),
            text("NewBest", "NEW BEST!", (0.5, 0.5), (0.5, 0.5), (0, -270), (620, 100), font=80, color="#7CFF8AFF",
                 active=False)]


def victory_rewards():
    """Reward + doubling = total, each number under its label; the time above them."""
    labels = [("RewardLabel", "REWARD", -440), ("X2Label", "DOUBLING", 0), ("FinalLabel", "TOTAL", 440)]
    # A board under the numbers: they read over any sky or course.
    out = [{"name": "Board", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 35), (1240, 500)),
                                            {"type": "Image", "color": "#0B1020C8"}]},
           text("TimeLabel", "TIME", (0.5, 0.5), (0.5, 0.5), (-190, 220), (200, 70), font=44, color="#AFC3DAFF"),
           text("TimerText", "00:00:00", (0.5, 0.5), (0.5, 0.5), (110, 220), (360, 90), font=64)]
    out += [text(name, word, (0.5, 0.5), (0.5, 0.5), (x, 125), (320, 60), font=40, color="#AFC3DAFF")
            for name, word, x in labels]
    out += [text("RewardText", "500", (0.5, 0.5), (0.5, 0.5), (-440, 55), (320, 90), font=56),
            text("Plus", "+", (0.5, 0.5), (0.5, 0.5), (-220, 55), (80, 90), font=56),
            text("X2RewardText", "0", (0.5, 0.5), (0.5, 0.5), (0, 55), (320, 90), font=56),
            text("Equals", "=", (0.5, 0.5), (0.5, 0.5), (220, 55), (80, 90), font=56),
            text("FinalRewardText", "500", (0.5, 0.5), (0.5, 0.5), (440, 55), (320, 90), font=72,
                 color="#FFD24AFF")]
    return out


def replay_hud():
    """The bar over a replay: cameras, pause, speed and the scrub bar below, the times above."""
    row = [("Chase", "CHASE", "Chase", -810, 180), ("Fly", "FLY", "Fly", -620, 180),
           ("Orbit", "ORBIT", "Orbit", -430, 180), ("OrbitLeft", "<", None, -290, 90),
           ("OrbitRight", ">", None, -190, 90), ("ZoomIn", "+", None, -90, 90), ("ZoomOut", "-", None, 10, 90),
           ("Pause", "PAUSE", "TogglePause", 170, 200), ("Slower", "SLOWER", "Slower", 390, 200),
           ("Faster", "FASTER", "Faster", 710, 200), ("Exit", "EXIT", "ExitReplay", 880, 120)]
    buttons = [button(name, label, [rv(op)] if op else [], (0.5, 0), (0.5, 0), (x, 75), (w, 90), font=34)
               for name, label, op, x, w in row]
    scrub = {"name": "Scrub", "components": [rect((0, 0), (1, 0), (0, 175), (-160, 36)),
                                             {"type": "Image", "color": "#FFFFFF50"},
                                             {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0,
                                              "onValueChanged": [rv("OnScrub")]}]}
    board = {"name": "Board", "components": [rect((0, 0), (1, 0), (0, 115), (0, 230)),
                                             {"type": "Image", "color": "#0B1020C0"}]}
    top = {"name": "Top", "components": [rect((0, 1), (1, 1), (0, -60), (0, 120)),
                                         {"type": "Image", "color": "#0B1020A0"}]}
    run = text("RunText", "REPLAY", (0, 1), (0, 1), (360, -60), (680, 70), font=40)
    run["components"][1]["alignment"] = "left"
    return panel("ReplayHUD", [top, board, run,
                               text("TimeText", "00:00.00 / 00:00.00", (0.5, 1), (0.5, 1), (0, -60), (640, 90), font=56),
                               text("CameraText", "CHASE", (1, 1), (1, 1), (-200, -60), (360, 70), font=44,
                                    color="#FFD24AFF"),
                               text("SpeedText", "1x", (0.5, 0), (0.5, 0), (550, 75), (120, 80), font=44),
                               scrub] + buttons, color="#00000000")


def box(width=1180, height=620, y=10):
    """An opaque card under a pop-up's texts: the level halts under it, the countdown's sign too."""
    return {"name": "Box", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, y), (width, height)),
                                          {"type": "Image", "color": "#16213AFF"}]}


def canvas():
    kids = [
        gameplay_gui(),
        countdown(),
        panel("PauseHUD", [box(1000, 640, 110), text("Title", "PAUSED", (0.5, 1), (0.5, 1), (0, -200), (800, 160), font=110),
                           button("Resume", "RESUME", [gm("OnResume")], (0.5, 0.5), (0.5, 0.5), (0, 40), (420, 130),
                                  "#2FB34AFF")] + exits("Pause")),
        panel("FailedHUD", [text("Title", "MISSION FAILED", (0.5, 1), (0.5, 1), (0, -200), (1200, 160), font=100,
                                 color="#FF6B5EFF"),
                            text("TimerText", "00:00:00", (0.5, 0.5), (0.5, 0.5), (0, 60), (500, 100), font=72)]
              + exits("Failed")),
        panel("VictoryHUD", [text("Title", "MISSION COMPLETE", (0.5, 1), (0.5, 1), (0, -160), (1100, 160), font=100,
                                  color="#FFD24AFF"),
                             ] + victory_rewards() + victory_records() + [
                             button("Rate", "RATE US", [gm("OnRateGame")], (0, 1), (0, 1), (180, -80), (280, 90)),
                             button("MoreGames", "MORE GAMES", [gm("OnMoreGames")], (1, 1), (1, 1), (-200, -80),
                                    (320, 90)),
                             button("Replays", "REPLAYS", [rv("ShowList")], (0.5, 0), (0.5, 0), (-720, 140),
                                    (300, 110), "#7CC4FFFF")] + exits("Victory")),
        # Opaque: the victory numbers behind it must not show through its own.
        # An opaque box under its texts: the victory numbers behind must not show through.
        panel("TwoXPopUp", [{"name": "Box", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (1180, 800)),
                                                           {"type": "Image", "color": "#16213AFF"}]},
                            text("Title", "DOUBLE YOUR REWARD?", (0.5, 0.5), (0.5, 0.5), (0, 250), (1100, 120), font=72),
                            text("OriginalText", "500", (0.5, 0.5), (0.5, 0.5), (-250, 80), (300, 100), font=64),
                            text("Arrow", "\u2192", (0.5, 0.5), (0.5, 0.5), (0, 80), (120, 100), font=64),
                            text("TwiceText", "1000", (0.5, 0.5), (0.5, 0.5), (250, 80), (300, 100), font=64,
                                 color="#FFD24AFF"),
                            button("Double", "WATCH VIDEO x2", [gm("OnTwoXRewards")], (0.5, 0.5), (0.5, 0.5),
                                   (0, -90), (520, 120), "#F2A93BFF"),
                            button("Dismiss", "NO THANKS",
                                   [call("Canvas/TwoXPopUp", "GameObject", "SetActive", False)],
                                   (0.5, 0.5), (0.5, 0.5), (0, -240), (360, 90))], color="#000000C0"),
        panel("ResetCheckpointPopUp", [
            box(),
            text("Title", "CRASHED!", (0.5, 0.5), (0.5, 0.5), (0, 200), (900, 140), font=96, color="#FF6B5EFF"),
            button("Reset", "RESET TO CHECKPOINT",
                   [gm("RevertTimescale"), call("Resets", "ResetMechanic", "ResetCheckPoint")],
                   (0.5, 0.5), (0.5, 0.5), (0, 20), (620, 130), "#2FB34AFF"),
            button("Restart", "RESTART", [gm("RevertTimescale"), gm("OnRestart")], (0.5, 0.5), (0.5, 0.5),
                   (0, -150), (400, 110))]),
        panel("WatchAdToResetPopUp", [
            box(),
            text("Title", "OUT OF RESETS", (0.5, 0.5), (0.5, 0.5), (0, 200), (1000, 140), font=90, color="#FF6B5EFF"),
            button("WatchAd", "WATCH VIDEO: +2 RESETS", [gm("OnGetExtraResets")], (0.5, 0.5), (0.5, 0.5), (0, 20),
                   (680, 130), "#F2A93BFF"),
            button("NoThanks", "NO THANKS", [gm("OnNoThanks")], (0.5, 0.5), (0.5, 0.5), (0, -150), (400, 110))]),
        panel("checkPointResetPanel", [
            box(),
            text("Title", "NO RESETS LEFT", (0.5, 0.5), (0.5, 0.5), (0, 200), (1000, 140), font=90),
            button("WatchAd", "WATCH VIDEO: +2 RESETS",
                   [call("Canvas/checkPointResetPanel", "GameObject", "SetActive", False), gm("RevertTimescale"),
                    gm("OnGetExtraResets")], (0.5, 0.5), (0.5, 0.5), (0, 20), (680, 130), "#F2A93BFF"),
            button("Restart", "RESTART", [gm("RevertTimescale"), gm("OnRestart")], (0.5, 0.5), (0.5, 0.5), (0, -150),
                   (400, 110))]),
        services.rate_popup(),
        text("CheckPointSignal", "CHECKPOINT!", (0.5, 0.5), (0.5, 0.5), (0, 260), (900, 140), font=96,
             color="#7CFF8AFF", active=False),
        # Over the victory screen and its pop-ups; the bar over the whole replayed level.
        replay_list(),
        replay_hud(),
        panel("LoadingBG", [text("Label", "LOADING...", font=72, size=(800, 120))], color="#0B1020FF"),
    ]
    return {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]},
                                             {"type": "RectTransform"}], "children": kids}


def course_doc(level):
    with open(os.path.join(ROOT, "content", "courses", "course%02d.json" % (level + 1))) as f:
        return json.load(f)


def course_assets():
    """The courses' shared materials: the look changer binds them before any course is built."""
    seen, out = set(), []
    for level in range(LEVELS):
        for a in course_doc(level).get("assets", []):
            if (a["kind"], a["name"]) not in seen:
                seen.add((a["kind"], a["name"]))
                out.append(a)
    return out


def course_slot(level):
    """A light stand-in: the level set-up builds only the course it plays, in the slot's place."""
    return {"name": "Course%02d" % (level + 1), "active": False}


def course_start(level):
    doc = course_doc(level)
    line = [c for c in doc["objects"][0]["components"] if c["type"] == "RacingLine"][0]
    return line["startPoint"]


def sound(name, clip, output="SFX"):
    """A one-shot: the controllers play it; it must not sound when the level wakes."""
    return {"name": name, "components": [{"type": "AudioSource", "clip": clip, "output": output, "playOnAwake": False}]}


def clip(name, file, tone_hz):
    """An AudioClip of a WAV file made by tools/soundgen, its length read from the file."""
    with wave.open(os.path.join(ROOT, "content", file)) as w:
        length = round(w.getnframes() / w.getframerate(), 4)
    return {"kind": "AudioClip", "name": name, "length": length, "file": file, "toneHz": tone_hz}


def main():
    levels = range(LEVELS)
    assets = [
        clip("Beep", "sounds/beep.wav", 660),
        clip("GoBeep", "sounds/go.wav", 990),
        clip("Chime", "sounds/checkpoint.wav", 1320),
        clip("WinJingle", "sounds/win.wav", 880),
        clip("LoseTone", "sounds/lose.wav", 220),
        clip("LevelMusicLoop", "sounds/music_level.wav", 220),
        {"kind": "SkyMaterial", "name": "Sky1", "top": "#3A78C8", "horizon": "#BFE3FF", "bottom": "#8FA1A4",
         "sun": True},
        {"kind": "SkyMaterial", "name": "Sky2", "top": "#C8783A", "horizon": "#FFD9A8", "bottom": "#9A764C",
         "sun": True},
        {"kind": "SkyMaterial", "name": "Sky3", "top": "#5B6B7D", "horizon": "#D8E2EA", "bottom": "#848587"},
        {"kind": "SkyMaterial", "name": "Sky4", "top": "#2B1E4F", "horizon": "#F2B36B", "bottom": "#7D694C",
         "sun": True},
    ] + services.gameplay_assets() + course_assets()
    objects = [
        {"include": "prefabs/ad_manager"},
        {"include": "prefabs/audio_mixer"},
        {"name": "AnalyticsLogger", "components": [{"type": "FirebaseAnalyticsManager"}]},
    ] + services.gameplay_objects()
    objects += [
        # First of the level's controllers: its physics step hands a replayed input to the car
        # before the car's own step reads it.
        {"name": "Replays", "components": [{"type": "ReplayRecorder"}]},
        # Before the set-up, so its physics step reads the car's pose before the car's own step
        # components move it.
        {"name": "Records", "components": [{
            "type": "BestTimes", "splitText": "Canvas/GameplayGUI/SplitText",
            "victoryBestText": "Canvas/VictoryHUD/BestText", "placeText": "Canvas/VictoryHUD/PlaceText",
            "newBestSign": "Canvas/VictoryHUD/NewBest", "medalImage": "Canvas/VictoryHUD/Medal",
            "medalText": "Canvas/VictoryHUD/Medal/Label"}]},
        {"name": "LevelSetup", "components": [
            {"type": "LevelManager",
             "mLevels": ["Courses/Course%02d" % (l + 1) for l in levels],
             "mLevelContent": ["courses/course%02d" % (l + 1) for l in levels],
             # Read from their files on first use: a scene load parses none of them again.
             "mVehicles": [{"template": "Vehicle%02d" % (v + 1), "file": "vehicles/vehicle%02d" % (v + 1)}
                           for v in range(20)],
             "mVehicleInstantiatePoints": ["StartPoints/Start%02d" % (l + 1) for l in levels]},
            {"type": "LightmapChanger", "mSkybox": ["Sky1", "Sky2", "Sky3", "Sky4"], "ramp1Material": "Ramp1",
             "ramp2Material": "Ramp2", "ramp3Material": "Ramp3", "flagMaterial": "Flag"}]},
        {"name": "Timer", "components": [{"type": "TimerController", "mTimerText": "Canvas/GameplayGUI/TimerText"}]},
        {"name": "HUD", "components": [{"type": "HUDManager", "ButtonsGUI": "Canvas/GameplayGUI/ButtonsGUI"},
                                       {"type": "HudReadouts", "speedText": "Canvas/GameplayGUI/SpeedText",
                                        "checkpointText": "Canvas/GameplayGUI/CheckpointText"}]},
        {"name": "Resets", "components": [{"type": "ResetMechanic",
                                           "resetTriesText": "Canvas/GameplayGUI/ResetButton/TriesText",
                                           "resetButton": "Canvas/GameplayGUI/ResetButton",
                                           "checkPointSignal": "Canvas/CheckPointSignal",
                                           "checkPointSound": "Sounds/CheckPoint",
                                           "checkPointResetPanel": "Canvas/checkPointResetPanel"}]},
        {"name": "Audio", "components": [{"type": "AudioManager", "audioMixer": "GameMixer",
                                          "WinSound": "Sounds/Win", "LoseSound": "Sounds/Lose"}]},
        {"name": GM, "components": [{
            "type": "GameManger",
            "LoadingBG": "Canvas/LoadingBG", "PauseHUD": "Canvas/PauseHUD", "FailedHUD": "Canvas/FailedHUD",
            "VictoryHUD": "Canvas/VictoryHUD", "GameplayGUI": "Canvas/GameplayGUI", "RatePopup": "Canvas/RatePopup",
            "WatchAdToResetPopUp": "Canvas/WatchAdToResetPopUp",
            "ResetCheckpointPopUp": "Canvas/ResetCheckpointPopUp", "twoXPopUp": "Canvas/TwoXPopUp",
            "big3": "Canvas/Countdown/Big3", "big2": "Canvas/Countdown/Big2", "big1": "Canvas/Countdown/Big1",
            "bigGo": "Canvas/Countdown/BigGo", "small3": "Canvas/Countdown/Small3",
            "small2": "Canvas/Countdown/Small2", "small1": "Canvas/Countdown/Small1",
            "smallGo": "Canvas/Countdown/SmallGo",
            "one_Sound": "Sounds/One", "two_Sound": "Sounds/Two", "three_Sound": "Sounds/Three",
            "go_Sound": "Sounds/Go",
            "missionCompleteFinalRewardText": "Canvas/VictoryHUD/FinalRewardText",
            "missionCompleteRewardText": "Canvas/VictoryHUD/RewardText",
            "victory2XRewardsText": "Canvas/VictoryHUD/X2RewardText",
            "twiceTheTotalRewardText": "Canvas/TwoXPopUp/TwiceText",
            "originalTotalRewardText": "Canvas/TwoXPopUp/OriginalText",
            "levelFinishTimerText": "Canvas/VictoryHUD/TimerText",
            "levelFailedTimerText": "Canvas/FailedHUD/TimerText"}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 60, -14], "rotation": [15, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "farClip": 3000, "backgroundColor": "#8EC5F0FF"},
                        {"type": "ChaseCamera"}]},
        # After the camera, so its placing of the camera comes after the chase camera's.
        {"name": RV, "components": [{
            "type": "ReplayViewer", **list_fields(), "viewerHUD": "Canvas/ReplayHUD",
            "timeText": "Canvas/ReplayHUD/TimeText", "speedText": "Canvas/ReplayHUD/SpeedText",
            "cameraText": "Canvas/ReplayHUD/CameraText", "pauseText": "Canvas/ReplayHUD/Pause/Label",
            "runText": "Canvas/ReplayHUD/RunText", "scrub": "Canvas/ReplayHUD/Scrub",
            "orbitLeft": "Canvas/ReplayHUD/OrbitLeft", "orbitRight": "Canvas/ReplayHUD/OrbitRight",
            "zoomIn": "Canvas/ReplayHUD/ZoomIn", "zoomOut": "Canvas/ReplayHUD/ZoomOut",
            "hideWhileWatching": ["Canvas/" + n for n in (
                "GameplayGUI", "Countdown", "PauseHUD", "VictoryHUD", "TwoXPopUp", "ResetCheckpointPopUp",
                "WatchAdToResetPopUp", "checkPointResetPanel", "RatePopup")]}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]},
        {"name": "Courses", "children": [course_slot(l) for l in levels]},
        {"name": "StartPoints", "children": [{"name": "Start%02d" % (l + 1), "position": course_start(l)}
                                             for l in levels]},
        {"name": "Sounds", "children": [sound("One", "Beep"), sound("Two", "Beep"), sound("Three", "Beep"),
                                        sound("Go", "GoBeep"), sound("CheckPoint", "Chime"),
                                        sound("Win", "WinJingle"), sound("Lose", "LoseTone"),
                                        {"name": "Music", "components": [
                                            {"type": "AudioSource", "clip": "LevelMusicLoop", "output": "BGM",
                                             "loop": True, "playOnAwake": False, "volume": 0.6},
                                            {"type": "LevelMusic", "music": "Sounds/Music"}]}]},
        canvas(),
    ]
    doc = {"assets": assets, "objects": objects}
    made = ("// Scene 2: one level. Made by tools/scenegen/gameplay.py; edit the generator, not this file.\n"
            + json.dumps(doc, indent=1) + "\n")
    out = os.path.join(ROOT, "content", "scenes", "gameplay.json")
    if "--check" in sys.argv:
        with open(out) as f:
            if f.read() != made:
                sys.exit("content/scenes/gameplay.json is out of date: run python3 tools/scenegen/gameplay.py")
        return
    with open(out, "w") as f:
        f.write(made)


if __name__ == "__main__":
    main()
