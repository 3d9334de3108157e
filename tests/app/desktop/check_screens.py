#!/usr/bin/env python3
"""Screenshots of the desktop window checked by pixel samples: each screen is a scenario played
in the window (skyline-stunts --script ... --screenshot ... --after ...), then its PNG is read
back here (Python's own zlib, not the game's code) and sampled:
  - inside widget rectangles laid out from the scene file, as the engine's canvas rules place
    them in a window of that shape (the reference resolution fitted inside, the canvas grown
    along the other side), expecting the widget's own colour;
  - in the 3D view (sky, deck, the car's shadow), expecting literal colours;
  - and on every screen, from the layout the window drew (--layout: each text where it was drawn,
    each opaque box, each shade over the whole window), that no two visible texts overlap and no
    opaque box cuts through a text: a text wholly under a later opaque box is not visible, one
    under a pop-up's shade may be cut by the pop-up, and two texts whose shared part an opaque
    box drawn between them covers do not meet on screen.
A screen may first move the real pointer onto a widget and hold the button there (`pointer`),
or tap keys in the window (`keys`), or drop a file on it (`--drop`, a ghost made at check time
by the headless runner: `ghost`), as a player would.
Needs a display (DISPLAY set, e.g. Xvfb); with none it says so and exits 77, which ctest
reports as skipped.

usage: check_screens.py BINARY CONTENT_DIR SCREENS_DIR OUT_DIR [--shadows off|low|high] [SCREEN...]
With --shadows the game draws at that shadow quality (without, it picks its own) and only the
screens with a 3D view run; at "off" the checks that need a shadow are left out.
"""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

SKIP = 77


def load_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        n, = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + n]
        crc, = struct.unpack(">I", data[at + 8 + n:at + 12 + n])
        if zlib.crc32(kind + body) & 0xffffffff != crc:
            raise ValueError("%s: bad CRC in %s" % (path, kind))
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 6):
                raise ValueError(path + ": expected 8-bit RGBA")
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    if len(raw) != stride * height or any(raw[y * stride] != 0 for y in range(height)):
        raise ValueError(path + ": unexpected pixel data layout")
    return width, height, raw


def pixel(img, x, y):
    width, height, raw = img
    x, y = int(x), int(y)
    o = y * (width * 4 + 1) + 1 + x * 4
    return tuple(raw[o:o + 3])


# ---------------------------------------------------------------- the scene's layout

def strip_comments(text):
    out, i, quoted = [], 0, False
    while i < len(text):
        c = text[i]
        if quoted:
            out.append(c)
            if c == "\\":
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                quoted = False
        elif c == '"':
            quoted = True
            out.append(c)
        elif text.startswith("//", i):
            while i < len(text) and text[i] != "\n":
                i += 1
            continue
        elif text.startswith("/*", i):
            i = text.index("*/", i) + 2
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def load_scene(path):
    return json.loads(strip_comments(open(path).read()))


def find_chain(objects, names):
    """The objects along a path of names, root first."""
    chain = []
    for name in names:
        match = [o for o in objects if o.get("name") == name]
        if not match:
            raise KeyError("no object '%s' on the path %s" % (name, "/".join(names)))
        chain.append(match[0])
        objects = match[0].get("children", [])
    return chain


def component(obj, kind):
    for c in obj.get("components", []):
        if c.get("type") == kind:
            return c
    return None


def layout(parent, rt):
    amin = rt.get("anchorMin", [0.5, 0.5])
    amax = rt.get("anchorMax", [0.5, 0.5])
    pos = rt.get("anchoredPosition", [0, 0])
    size = rt.get("sizeDelta", [100, 100])
    pivot = rt.get("pivot", [0.5, 0.5])
    px, py, pw, ph = parent
    lo = (px + amin[0] * pw, py + amin[1] * ph)
    hi = (px + amax[0] * pw, py + amax[1] * ph)
    w, h = hi[0] - lo[0] + size[0], hi[1] - lo[1] + size[1]
    cx = lo[0] + (hi[0] - lo[0]) * pivot[0] + pos[0]
    cy = lo[1] + (hi[1] - lo[1]) * pivot[1] + pos[1]
    return (cx - w * pivot[0], cy - h * pivot[1], w, h)


def widget_rect(scene, path, width, height):
    """A widget's rectangle in window pixels, top-left origin: (left, top, width, height)."""
    chain = find_chain(scene["objects"], path.split("/"))
    canvas = component(chain[0], "Canvas")
    ref = canvas.get("referenceResolution", [1920, 1080]) if canvas else [1920, 1080]
    scale = min(width / ref[0], height / ref[1])
    rect = (0, 0, width / scale, height / scale)
    for obj in chain[1:]:
        rt = component(obj, "RectTransform")
        if rt is not None:
            rect = layout(rect, rt)
    x, y, w, h = (v * scale for v in rect)
    return x, height - (y + h), w, h


def colour_of(scene, path):
    chain = find_chain(scene["objects"], path.split("/"))
    image = component(chain[-1], "Image")
    hexa = image.get("color", "#FFFFFFFF").lstrip("#")
    return tuple(int(hexa[i:i + 2], 16) for i in (0, 2, 4))


# ---------------------------------------------------------------- the screens

# Each check: (what, kind, args). Colours are (r, g, b) with a per-channel tolerance.
SCREENS = {
    "splash": dict(script="splash.scenario", after=0, size=(1280, 720), checks=[
        ("the film fills the window: night sky at the top", "pixel", (640, 40, (38, 45, 83), 24)),
        ("the film's skyline: a dark tower", "pixel", (450, 600, (13, 17, 31), 20)),
        ("the title over the film", "text", ("Canvas/Title", (255, 255, 255))),
    ]),
    "splash_later": dict(script="splash.scenario", after=1.2, size=(1280, 720), checks=[
        ("the film has moved on: the sky has brightened", "pixel", (640, 40, (58, 77, 134), 16)),
    ]),
    "main_menu": dict(script="main_menu.scenario", after=0, size=(1280, 720), scene="menu.json", checks=[
        ("play button face", "widget", ("Canvas/MainMenuGUI/PlayButton", 0.06, 0.8)),
        ("garage button face", "widget", ("Canvas/MainMenuGUI/GarageButton", 0.05, 0.5)),
        ("exit button in the bottom-right corner", "widget", ("Canvas/MainMenuGUI/ExitButton", 0.08, 0.5)),
        ("the coins toast over the menu", "text", ("Canvas/CoinsToast/Label", (255, 255, 255))),
        ("the coin count", "text", ("Canvas/MainMenuGUI/CoinBar/Coins", (255, 210, 74))),
    ]),
    "main_menu_4x3": dict(script="main_menu.scenario", after=0, size=(1024, 768), scene="menu.json", checks=[
        ("play button face", "widget", ("Canvas/MainMenuGUI/PlayButton", 0.06, 0.8)),
        ("exit button in the bottom-right corner", "widget", ("Canvas/MainMenuGUI/ExitButton", 0.08, 0.5)),
        ("watch-for-coins button at the top-right", "widget", ("Canvas/MainMenuGUI/WatchAdButton", 0.04, 0.5)),
        ("no band at the top: the backdrop, lit from above", "pixel", (512, 3, (68, 130, 194), 12)),
        ("no band at the bottom: the backdrop, in shade", "pixel", (512, 764, (42, 79, 119), 12)),
    ]),
    # The real pointer over a button (it lights up), then held down on it: darker than at rest,
    # not the hover's lighter face.
    "button_hovered": dict(script="main_menu.scenario", after=0, size=(1280, 720), scene="menu.json",
                           pointer=("Canvas/MainMenuGUI/GarageButton", False), checks=[
        ("the garage button's face, lit under the pointer", "pixel", (300, 600, (255, 197, 74), 10)),
        ("lighter than at rest", "against", ("main_menu", (300, 600), 1.08, 1.4)),
        ("the play button beside it, at rest", "widget", ("Canvas/MainMenuGUI/PlayButton", 0.06, 0.8)),
    ]),
    "button_held": dict(script="main_menu.scenario", after=0, size=(1280, 720), scene="menu.json",
                        pointer=("Canvas/MainMenuGUI/GarageButton", True), checks=[
        ("the garage button's face, held under the pointer", "pixel", (300, 600, (169, 118, 41), 10)),
        ("darker than at rest", "against", ("main_menu", (300, 600), 0.5, 0.85)),
        ("the play button beside it, at rest", "widget", ("Canvas/MainMenuGUI/PlayButton", 0.06, 0.8)),
    ]),
    # Two taps of the Down key in the window: the focus ring leaves PLAY and rings SETTINGS.
    "focus_ring": dict(script="main_menu.scenario", after=0, size=(1280, 720), scene="menu.json",
                       keys=["Down", "Down"], checks=[
        ("the ring left of SETTINGS", "pixel", (507, 580, (255, 209, 46), 12)),
        ("above it", "pixel", (640, 534, (255, 209, 46), 12)),
        ("right of it", "pixel", (772, 580, (255, 209, 46), 12)),
        ("below it", "pixel", (640, 626, (255, 209, 46), 12)),
        ("its face stays clear", "widget", ("Canvas/MainMenuGUI/SettingsButton", 0.1, 0.5)),
        ("no ring left round PLAY", "pixel", (446, 450, (52, 98, 147), 12)),
        ("nor above it", "pixel", (640, 392, (54, 102, 153), 12)),
    ]),
    # A key the window does not know: exit 2 naming it, before anything is played, and no PNG.
    "unknown_key": dict(script="main_menu.scenario", after=0, size=(640, 360), keys=["Down", "Nope"], exit=2, checks=[
        ("the key is named", "output", ("skyline-stunts: --keys:", "no key is called 'Nope'")),
    ]),
    # The settings panel's CONTROLS AND DISPLAY: the window's options screen over the dimmed menu,
    # its first cell chosen; then moved by the window's keys (down two rows, right one cell).
    "options": dict(script="options.scenario", after=0, size=(1280, 720), checks=[
        ("the menu dimmed behind it", "pixel", (10, 10, (6, 12, 18), 8)),
        ("the panel", "pixel", (170, 300, (23, 32, 55), 8)),
        ("its gold title", "count", (360, 30, 560, 50, (255, 209, 74), 30, 400, None)),
        ("the first key of Accelerate chosen", "pixel", (570, 116, (255, 209, 74), 12)),
        ("the second not", "pixel", (760, 116, (217, 222, 230), 12)),
        ("the BACK row", "pixel", (1080, 644, (217, 222, 230), 12)),
    ]),
    "options_keys": dict(script="options.scenario", after=0, size=(1280, 720), keys=["Down", "Down", "Right"], checks=[
        ("Steer left's second key chosen", "pixel", (760, 175, (255, 209, 74), 12)),
        ("the first key of Accelerate no longer", "pixel", (570, 116, (217, 222, 230), 12)),
        ("the panel", "pixel", (170, 300, (23, 32, 55), 8)),
    ]),
    # The options screen of a scripted run shows what the window draws with: the shadows the
    # command line asked for, no vsync and no cap (the script sets the pace), not the defaults.
    "options_in_use": dict(script="options.scenario", after=0, size=(1280, 720), args=["--shadows", "off"], checks=[
        ("Shadows OFF", "row", ("Shadows", "OFF")),
        ("Vsync OFF", "row", ("Vsync", "OFF")),
        ("Frame cap NONE", "row", ("Frame cap", "NONE")),
        ("Anti-aliasing OFF", "row", ("Anti-aliasing (next start)", "OFF")),
    ]),
    # Not a picture: the menu music (a WAV file on the music group) reaches the sound card,
    # here SDL's file-writing driver (48 kHz stereo floats).
    "menu_music": dict(script="main_menu.scenario", after=1.5, size=(640, 360), audio=True, checks=[
        ("the menu music plays", "sound", (0.05,)),
    ]),
    # The maker's sting under the splash film, on the effects group.
    "splash_sound": dict(script="splash.scenario", after=0, size=(640, 360), audio=True, paced=True, checks=[
        ("the splash's sting is heard", "sound", (0.1,)),
    ]),
    # A drive heard at the loudest settings, played at the pace of a player: the output never
    # reaches full scale, and it is loud (the limiter holds it, it does not mute it).
    "drive_sound": dict(script="drive_loud.scenario", after=0, size=(640, 360), audio=True, paced=True, checks=[
        ("the drive is heard", "sound", (0.5,)),
        ("no sample at full scale", "unclipped", (0.99,)),
    ]),
    # A broken script: exit 2 with the runner's ERROR line naming file and line, and no PNG.
    "broken_script": dict(script="broken.scenario", after=0, size=(640, 360), exit=2, checks=[
        ("the error names the file and line", "output", ("ERROR ", "broken.scenario:4: no object at path 'Canvas/NoSuchButton'")),
    ]),
    "level_map": dict(script="level_map.scenario", after=0, size=(1280, 720), scene="menu.json", checks=[
        ("mission 1, unlocked and chosen", "widget", ("Canvas/LevelsGUI/Map/Content/Level01", 0.1, 0.3)),
        ("mission 2 under its lock", "widget", ("Canvas/LevelsGUI/Map/Content/Level02/Lock", 0.1, 0.3)),
        ("next button", "widget", ("Canvas/LevelsGUI/NextButton", 0.06, 0.5)),
        ("back button", "widget", ("Canvas/LevelsGUI/BackButton", 0.06, 0.5)),
        ("the scroll bar's handle at the start", "pixel", (100, 553, (240, 240, 240), 20)),
        ("the strip is clipped at the viewport's right edge", "pixel", (1250, 300, (23, 50, 80), 16)),
    ]),
    "level_map_end": dict(script="level_map_end.scenario", after=0, size=(1280, 720), scene="menu.json", checks=[
        ("the last mission in view", "widget", ("Canvas/LevelsGUI/Map/Content/Level20/Lock", 0.1, 0.3, -7040)),
        ("the scroll bar's handle at the end", "pixel", (1180, 553, (240, 240, 240), 20)),
        ("no mission left of the viewport", "pixel", (30, 300, (23, 50, 80), 16)),
    ]),
    "garage": dict(view3d=True, script="garage.scenario", after=0, size=(1280, 720), scene="menu.json", checks=[
        ("the showcase car's body, lit", "pixel", (620, 360, (175, 171, 161), 24)),
        ("the stand", "pixel", (860, 440, (110, 124, 145), 20)),
        ("the car's shadow on the stand", "pixel", (620, 425, (46, 54, 69), 20), "shadow"),
        ("the shadow is darker than the open stand", "darker", ((620, 425), (860, 440), 0.6), "shadow"),
        ("the first car's picture in its thumbnail: its white body", "pixel", (215, 612, (232, 228, 216), 12)),
        ("round it, the unlocked thumbnail's light ground", "pixel", (160, 585, (201, 211, 223), 10)),
        ("the second car's picture under its padlock: its body, dimmed", "pixel", (357, 606, (119, 107, 76), 20)),
        ("the garage wall", "pixel", (640, 200, (25, 34, 44), 16)),
        ("drive button", "widget", ("Canvas/GarageGUI/NextButton", 0.06, 0.5)),
        ("back button", "widget", ("Canvas/GarageGUI/BackButton", 0.06, 0.5)),
        ("the car's name", "text", ("Canvas/GarageGUI/CarName", (255, 255, 255))),
    ]),
    # A second later the car on the stand has turned: the showcase is not a still.
    "garage_later": dict(view3d=True, script="garage.scenario", after=1, size=(1280, 720), scene="menu.json", checks=[
        ("the car has turned since the garage screen", "changed", ("garage", (440, 260, 860, 460), 10)),
        ("the first car's picture in its thumbnail", "pixel", (215, 612, (232, 228, 216), 12)),
    ]),
    # Upright, the view keeps a 16:9 window's width: the car fits between the < > arrows.
    "garage_portrait": dict(view3d=True, script="garage.scenario", after=0, size=(720, 1280), scene="menu.json", checks=[
        ("the car's body between the arrows", "pixel", (360, 645, (157, 155, 147), 20)),
        ("the left arrow's face", "widget", ("Canvas/GarageGUI/PrevButton", 0.2, 0.8)),
        ("the wall just right of the left arrow, not the car", "pixel", (100, 624, (25, 34, 44), 16)),
        ("the floor beside the stand, left", "pixel", (130, 640, (72, 82, 98), 16)),
        ("the right arrow's face", "widget", ("Canvas/GarageGUI/NextBikeButton", 0.8, 0.8)),
        ("the wall just left of the right arrow, not the car", "pixel", (620, 624, (25, 34, 44), 16)),
        ("the floor beside the stand, right", "pixel", (590, 640, (72, 82, 98), 16)),
        ("the garage wall high above the car, not the sky", "pixel", (360, 150, (25, 34, 44), 16)),
    ]),
    "garage_smoke": dict(view3d=True, script="garage_smoke.scenario", after=0, size=(1280, 720), scene="menu.json", checks=[
        # Without smoke this floor pixel is (72, 82, 98).
        ("smoke over the floor beside the stand", "pixel", (860, 350, (104, 112, 125), 14)),
        ("buy button for the locked car", "widget", ("Canvas/GarageGUI/BuyButton", 0.06, 0.5)),
        ("its price", "text", ("Canvas/GarageGUI/Price/Text", (255, 210, 74))),
    ]),
    "settings": dict(script="settings.scenario", after=0, size=(1280, 720), scene="menu.json", checks=[
        ("sound slider full: filled near its right end", "fill", ("Canvas/SettingsGUI/Box/SfxSliderRow/SfxSlider", 0.9, (255, 209, 74))),
        ("music slider at 0.3: filled at 15%", "fill", ("Canvas/SettingsGUI/Box/MusicSliderRow/MusicSlider", 0.15, (255, 209, 74))),
        ("music slider at 0.3: open track at 60%", "fill", ("Canvas/SettingsGUI/Box/MusicSliderRow/MusicSlider", 0.6, (74, 83, 97))),
        ("the close button", "widget", ("Canvas/SettingsGUI/Box/CloseButton", 0.06, 0.5)),
    ]),
    "loading": dict(script="loading.scenario", after=0, size=(1280, 720), scene="menu.json", checks=[
        ("the loading screen covers the window", "widget", ("Canvas/LoadingBG", 0.02, 0.98)),
        ("its far corner too", "widget", ("Canvas/LoadingBG", 0.99, 0.01)),
        ("its label", "text", ("Canvas/LoadingBG/Label", (255, 255, 255))),
        ("its tip", "text", ("Canvas/LoadingBG/Tip", (175, 195, 218))),
    ]),
    "level_jump": dict(view3d=True, script="level_jump.scenario", after=0, size=(1280, 720), scene="gameplay.json", checks=[
        ("a city block's wall far below the deck, left", "pixel", (100, 300, (83, 91, 99), 30)),
        ("deck ahead, in sun", "pixel", (660, 330, (100, 138, 160), 30)),
        ("grass beside the course", "pixel", (20, 600, (89, 144, 85), 30)),
        # The shadow falls across the ramp's cyan and yellow stripes (the browser's lands a few
        # pixels off the window's), so it is read as much darker than the sunlit ramp at two points.
        ("the airborne car's shadow on the landing ramp below", "darker", ((540, 600), (470, 610), 0.6), "shadow"),
        ("the shadow's far half", "darker", ((560, 585), (470, 610), 0.6), "shadow"),
        ("pause button face", "widget", ("Canvas/GameplayGUI/PauseButton", 0.1, 0.1)),
        # Against the file of stored (uncompressed) deflate blocks the window used to write.
        ("the PNG is compressed", "compressed", (20,)),
    ]),
    # Level 1 as a newcomer meets it: the first bend's yellow-on-red arrow boards on screen well
    # before the bend, and at the viaduct kicker's lip the landing beyond the gap (the camera
    # lifted for the kicker), its striped ramp and deck above the car.
    "first_bend": dict(view3d=True, script="first_bend.scenario", after=0, size=(1280, 720), scene="gameplay.json", checks=[
        ("the nearest of the bend's boards, on its outside, red", "count", (440, 165, 65, 40, (170, 26, 26), 30, 120, None)),
        ("its yellow arrows", "count", (440, 165, 65, 40, (217, 183, 34), 30, 35, None)),
        ("the next board along the bend", "count", (565, 160, 45, 35, (170, 26, 26), 30, 45, None)),
        ("and the one past it", "count", (665, 160, 35, 30, (170, 26, 26), 30, 25, None)),
        ("the deck up to the bend", "pixel", (700, 250, (107, 147, 169), 25)),
    ]),
    "kicker_lip": dict(view3d=True, script="kicker_lip.scenario", after=0, size=(1280, 720), scene="gameplay.json", checks=[
        ("the landing ramp beyond the gap, its stripes", "count", (500, 180, 280, 125, (230, 200, 67), 30, 500, None)),
        ("the landing's deck between them", "count", (500, 180, 280, 125, (105, 145, 167), 25, 1500, None)),
    ]),
    "victory": dict(script="victory.scenario", after=0, size=(1280, 720), scene="gameplay.json", checks=[
        ("the reward's label", "text", ("Canvas/VictoryHUD/RewardLabel", (175, 195, 218))),
        ("the doubling's label", "text", ("Canvas/VictoryHUD/X2Label", (175, 195, 218))),
        ("the total's label", "text", ("Canvas/VictoryHUD/FinalLabel", (175, 195, 218))),
        ("the total", "text", ("Canvas/VictoryHUD/FinalRewardText", (255, 210, 74))),
        ("the run's time", "text", ("Canvas/VictoryHUD/TimerText", (255, 255, 255))),
    ]),
    # A first win: its place in the level's list of best times under the records.
    "victory_place": dict(script="victory_best.scenario", after=0, size=(1280, 720), scene="gameplay.json", checks=[
        ("the run's place in the list", "text", ("Canvas/VictoryHUD/PlaceText", (175, 195, 218))),
        ("the board behind it reaches under it", "pixel", (300, 470, (22, 22, 30), 12)),
    ]),
    "level_map_times": dict(script="level_map_best.scenario", after=0, size=(1280, 720), scene="menu.json", checks=[
        ("mission 1's count of best times on its tile", "text", ("Canvas/LevelsGUI/Map/Content/Level01/Runs", (16, 19, 26))),
        ("the REPLAYS button left of the ghost chooser", "widget", ("Canvas/LevelsGUI/ReplaysButton", 0.06, 0.5)),
        ("its word", "text", ("Canvas/LevelsGUI/ReplaysButton/Label", (16, 19, 26))),
    ]),
    # The chosen mission's replays opened from the level map, after a finished run of it.
    "level_map_replays": dict(script="level_map_replays.scenario", after=0, size=(1280, 720), scene="menu.json", checks=[
        ("the list's card, opaque over the map", "widget", ("Canvas/ReplayList/Box", 0.5, 0.6)),
        ("the title naming the mission", "text", ("Canvas/ReplayList/Title", (255, 255, 255))),
        ("the best run's slot", "widget", ("Canvas/ReplayList/Slot00", 0.05, 0.5)),
        ("its time", "text", ("Canvas/ReplayList/Slot00/Label", (16, 19, 26))),
        ("run 1's slot", "widget", ("Canvas/ReplayList/Slot01", 0.05, 0.5)),
        ("no third slot: the card shows through", "pixel", (426, 320, (22, 33, 58), 8)),
        ("the close button", "widget", ("Canvas/ReplayList/Close", 0.06, 0.5)),
    ]),
    "level_map_chooser": dict(script="level_map_chooser.scenario", after=0, size=(1280, 720), scene="menu.json", checks=[
        ("the chooser's label", "text", ("Canvas/LevelsGUI/GhostChooser/Label", (255, 255, 255))),
        ("MY BEST's face", "widget", ("Canvas/LevelsGUI/GhostChooser/Best", 0.05, 0.5)),
        ("BRONZE's face", "widget", ("Canvas/LevelsGUI/GhostChooser/Bronze", 0.05, 0.5)),
        ("SILVER's face", "widget", ("Canvas/LevelsGUI/GhostChooser/Silver", 0.05, 0.5)),
        ("GOLD's face", "widget", ("Canvas/LevelsGUI/GhostChooser/Gold", 0.05, 0.5)),
        ("GOLD, chosen, framed above", "widget", ("Canvas/LevelsGUI/GhostChooser/Gold/Chosen/Top", 0.5, 0.5)),
        ("and below", "widget", ("Canvas/LevelsGUI/GhostChooser/Gold/Chosen/Bottom", 0.5, 0.5)),
        ("MY BEST, not chosen, unframed", "not_widget", ("Canvas/LevelsGUI/GhostChooser/Best/Chosen/Top",)),
    ]),
    "level_map_top10": dict(script="level_map_top10.scenario", after=0, size=(1280, 720), scene="menu.json", checks=[
        ("the list's box over the map", "widget", ("Canvas/LevelsGUI/TimesPopup/Box", 0.05, 0.5)),
        ("its title", "text", ("Canvas/LevelsGUI/TimesPopup/Box/Title", (255, 210, 74))),
        ("the fastest time, vehicle and date", "text", ("Canvas/LevelsGUI/TimesPopup/Box/Line01", (255, 255, 255))),
        ("the third", "text", ("Canvas/LevelsGUI/TimesPopup/Box/Line03", (255, 255, 255))),
        ("the close button", "widget", ("Canvas/LevelsGUI/TimesPopup/Box/CloseButton", 0.06, 0.5)),
    ]),
    # A file that is not a ghost, named to take in: the window refuses it in a toast ("Ghost
    # main_menu.scenario refused: not a ghost file") over the menu, whose backdrop holds no white there.
    "import_refused": dict(script="menu_at_once.scenario", after=0, size=(1280, 720),
                           args=["--import-ghost", "{screens}/main_menu.scenario"], checks=[
        ("the toast's white words", "count",
         (300, 280, 260, 24, (255, 255, 255), 40, 200, None)),
    ]),
    # Ghost files dropped on the window, through its own drop handling: one a friend sent (made at
    # check time: the autopilot's run of level 1, exported as a player would) is taken in and the
    # toast says where it races; the same file with one byte changed is refused with the reason.
    "drop_ghost": dict(script="menu_at_once.scenario", after=0.5, size=(1280, 720), ghost="sent.ghost",
                       args=["--drop", "{out}/sent.ghost"], checks=[
        ("the toast says where it races", "drawn", ("Ghost of level 1 imported (Vehicle01, ", "): it races you there")),
        ("the toast's white words", "count", (300, 280, 680, 50, (255, 255, 255), 40, 200, None)),
    ]),
    "drop_ghost_damaged": dict(script="menu_at_once.scenario", after=0.5, size=(1280, 720), ghost="damaged.ghost",
                               args=["--drop", "{out}/damaged.ghost"], checks=[
        ("the toast gives the reason", "drawn", ("Ghost damaged.ghost refused: damaged (checksum mismatch)", "")),
        ("the toast's white words", "count", (300, 280, 680, 50, (255, 255, 255), 40, 200, None)),
    ]),
    "twox_popup": dict(script="twox_popup.scenario", after=0, size=(1280, 720), scene="gameplay.json", checks=[
        ("the offer's box is opaque: its own colour over the victory numbers", "widget", ("Canvas/TwoXPopUp/Box", 0.15, 0.6)),
        ("the doubled amount", "text", ("Canvas/TwoXPopUp/TwiceText", (255, 210, 74))),
    ]),
    # Driven with the keys: the scene still holds the pedals (the control type is the scene's),
    # the window leaves them out. The sky or road shows where the gas pedal would be.
    "drive_keys": dict(script="drive_keys.scenario", after=0, size=(1280, 720), scene="gameplay.json", checks=[
        ("no gas pedal", "not_widget", ("Canvas/GameplayGUI/ButtonsGUI/Accel",)),
        ("no steering arrow", "not_widget", ("Canvas/GameplayGUI/ButtonsGUI/Left",)),
        ("no BUTTONS/TILT", "not_widget", ("Canvas/GameplayGUI/ControlButtons/Buttons",)),
        ("the pause button stays", "widget", ("Canvas/GameplayGUI/PauseButton", 0.1, 0.1)),
        ("no label of theirs was drawn", "not_drawn", ("GAS", "BRAKE", "<", ">", "BUTTONS", "TILT")),
    ]),
    "pause_ultrawide": dict(view3d=True, script="pause.scenario", after=0, size=(1680, 720), scene="gameplay.json", checks=[
        ("dimmed sky at the far top left", "pixel", (2, 20, (47, 60, 74), 16)),
        ("dimmed sky at the far top right", "pixel", (1677, 20, (46, 60, 74), 16)),
        ("dimmed deck in the bottom left corner", "pixel", (2, 700, (33, 45, 52), 14)),
        ("dimmed deck at the far bottom right", "pixel", (1677, 700, (33, 45, 52), 14)),
        ("dimmed grass between the blocks", "pixel", (150, 400, (25, 41, 24), 14)),
        ("resume button face", "widget", ("Canvas/PauseHUD/Resume", 0.06, 0.5)),
    ]),
    # The scenery the window makes round a course: the city, the ground to the horizon under a
    # haze, the roadside posts; by day no window is lit, at dusk most are.
    "city_skyline": dict(view3d=True, script="city_skyline.scenario", after=0, size=(1280, 720), checks=[
        ("open sky above the city", "pixel", (100, 60, (127, 175, 229), 24)),
        ("a tower beyond the deck", "pixel", (440, 230, (73, 77, 76), 24)),
        ("the ground at the horizon, hazed towards the sky", "pixel", (100, 345, (160, 199, 206), 24)),
        ("the ground nearer, greener under less haze", "pixel", (100, 380, (89, 135, 93), 24)),
        ("a roadside post at the deck's edge", "pixel", (1015, 600, (87, 97, 104), 20)),
        ("no window lit by day", "count", (0, 150, 1280, 300, (255, 225, 170), 30, 0, 20)),
    ]),
    "pylons": dict(view3d=True, script="pylons.scenario", after=0, size=(1280, 720), checks=[
        # Without them these pixels are the hazy sky and the grass beyond.
        ("a pylon under the far deck, in its own shade", "pixel", (410, 190, (103, 91, 77), 14)),
        ("the next pylon, its sunlit side", "pixel", (323, 196, (142, 128, 110), 14)),
        ("a pylon nearer, down to the ground", "pixel", (360, 244, (105, 93, 79), 14)),
    ]),
    "night_city": dict(view3d=True, script="night_city.scenario", after=0, size=(1280, 720), checks=[
        ("the dusk sky", "pixel", (640, 60, (191, 149, 119), 24)),
        ("lit windows in the blocks left of the deck", "count", (0, 200, 420, 300, (255, 225, 170), 35, 400, None)),
        ("lit windows right of the deck", "count", (840, 180, 440, 300, (255, 225, 170), 35, 400, None)),
    ]),
    # The victory screen's replays, then the best run watched from each camera (1.5 s after the
    # hand-over): the chase camera behind the car, a fly-through point up the course, the orbit.
    "replay_list": dict(script="replay_list.scenario", after=0, size=(1280, 720), scene="gameplay.json", checks=[
        ("the list's card, opaque over the victory screen", "widget", ("Canvas/ReplayList/Box", 0.5, 0.6)),
        ("the best run's slot", "widget", ("Canvas/ReplayList/Slot00", 0.05, 0.5)),
        ("run 1's slot", "widget", ("Canvas/ReplayList/Slot01", 0.05, 0.5)),
        ("no third slot: the card shows through", "pixel", (426, 320, (22, 33, 58), 8)),
        ("the title", "text", ("Canvas/ReplayList/Title", (255, 255, 255))),
    ]),
    "replay_chase": dict(view3d=True, script="replay_chase.scenario", after=0, size=(1280, 720), scene="gameplay.json",
                         checks=[
        ("the car's grey tail, big and low in the middle", "pixel", (640, 480, (149, 153, 151), 20)),
        ("its dark cabin above", "pixel", (640, 400, (22, 32, 42), 16)),
        ("open sky", "pixel", (640, 150, (174, 214, 250), 24)),
        ("the camera's name, in gold", "text", ("Canvas/ReplayHUD/CameraText", (255, 210, 74))),
        ("the time against the run's", "text", ("Canvas/ReplayHUD/TimeText", (255, 255, 255))),
        # 1.52 s of the run's 4.10: the bar spans the race as the time above it, not the countdown.
        ("the scrub bar filled to the race time", "fill", ("Canvas/ReplayHUD/Scrub", 0.3, (255, 209, 74))),
        ("and open past it", "fill", ("Canvas/ReplayHUD/Scrub", 0.45, (103, 113, 125))),
        ("the chase button", "widget", ("Canvas/ReplayHUD/Chase", 0.1, 0.5)),
        ("no driving controls", "not_widget", ("Canvas/GameplayGUI/PauseButton",)),
    ]),
    "replay_fly": dict(view3d=True, script="replay_fly.scenario", after=0, size=(1280, 720), scene="gameplay.json",
                       checks=[
        ("the car small up the road: its cabin", "pixel", (637, 380, (22, 32, 42), 20)),
        ("its grey tail under it", "pixel", (640, 400, (149, 153, 151), 24)),
        ("another view than the chase camera's", "changed", ("replay_chase", (0, 90, 1280, 560), 8)),
    ]),
    "replay_orbit": dict(view3d=True, script="replay_orbit.scenario", after=0, size=(1280, 720), scene="gameplay.json",
                         checks=[
        ("the car's white side, seen from beside and above", "pixel", (700, 405, (255, 255, 255), 16)),
        ("another view than the chase camera's", "changed", ("replay_chase", (0, 90, 1280, 560), 10)),
        ("half speed", "text", ("Canvas/ReplayHUD/SpeedText", (255, 255, 255))),
        ("the orbit's turn buttons", "widget", ("Canvas/ReplayHUD/OrbitLeft", 0.1, 0.5)),
    ]),
}


# Every screen a player meets, at four window shapes, with only the layout checked: no text over
# another at 16:9, 4:3, 21:9 or on a phone held upright.
SHAPES = {"16x9": (1280, 720), "4x3": (1024, 768), "21x9": (1680, 720), "portrait": (720, 1280)}
LAYOUT_SCRIPTS = ["main_menu", "level_map_best", "level_map_chooser", "level_map_top10", "garage", "garage_locked", "settings", "level_jump", "pause",
                  "victory", "victory_best", "twox_popup", "crash_popup", "pause_go", "victory_rate", "welcome", "figures",
                  "options", "replay_list", "replay_orbit", "level_map_replays"]
# A toast over a pop-up (here a file dropped on the window, refused, over the welcome offer):
# it keeps clear of the pop-up's texts at every shape.
for _shape, _size in SHAPES.items():
    SCREENS["layout_welcome_toast_%s" % _shape] = dict(script="welcome.scenario", after=0.5, size=_size,
                                                     args=["--drop", "{screens}/main_menu.scenario"], checks=[
        ("the toast is drawn", "drawn", ("Ghost main_menu.scenario refused: not a ghost file", "")),
    ])
for _script in LAYOUT_SCRIPTS:
    for _shape, _size in SHAPES.items():
        SCREENS["layout_%s_%s" % (_script, _shape)] = dict(script=_script + ".scenario", after=0, size=_size,
                                                           figures=_script == "figures", checks=[])


def inside(a, b, slack=1.0):
    """Rectangle a (x, y, w, h) lies within b."""
    return (a[0] >= b[0] - slack and a[1] >= b[1] - slack and a[0] + a[2] <= b[0] + b[2] + slack
            and a[1] + a[3] <= b[1] + b[3] + slack)


def overlap(a, b, slack=1.0):
    """The rectangles share more than a sliver (`slack` pixels each way)."""
    w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    h = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return w > slack and h > slack


def intersection(a, b):
    x0, y0 = max(a[0], b[0]), max(a[1], b[1])
    return (x0, y0, max(0, min(a[0] + a[2], b[0] + b[2]) - x0), max(0, min(a[1] + a[3], b[1] + b[3]) - y0))


def text_overlaps(layout):
    """Pairs of visible texts whose drawn rectangles overlap, as readable lines."""
    items = layout["items"]
    seen, cut = [], []
    for i, item in enumerate(items):
        if item["kind"] != "text":
            continue
        later = [c for c in items[i + 1:] if c["kind"] == "cover" and overlap(item["rect"], c["rect"])]
        if any(inside(item["rect"], c["rect"]) for c in later):
            continue
        # Under a pop-up's shade a text is the background: the pop-up's box may cover part of it.
        if any(c["kind"] == "shade" for c in items[i + 1:]):
            later = []
        cut.extend("%r at %s is cut by a box at %s" % (item["label"], [round(v) for v in item["rect"]],
                                                         [round(v) for v in c["rect"]]) for c in later)
        seen.append((i, item))
    out = []
    for n, (ia, a) in enumerate(seen):
        for ib, b in seen[n + 1:]:
            # Where an opaque box drawn between them covers the shared part, the first is hidden there.
            shared = intersection(a["rect"], b["rect"])
            if any(c["kind"] == "cover" and inside(shared, c["rect"]) for c in items[ia + 1:ib]):
                continue
            if overlap(a["rect"], b["rect"]):
                out.append("%r at %s overlaps %r at %s" % (a["label"], [round(v) for v in a["rect"]], b["label"],
                                                            [round(v) for v in b["rect"]]))
    return out + cut


def luminance(c):
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]


def near(got, want, tol):
    return all(abs(a - b) <= tol for a, b in zip(got, want))


def check_screen(name, screen, binary, content, screens, out, shadows=None):
    w, h = screen["size"]
    png = os.path.join(out, name + ".png")
    drawn = os.path.join(out, name + ".layout.json")
    for old in (png, drawn):
        if os.path.exists(old):
            os.remove(old)
    cmd = [binary, "--content", content, "--script", os.path.join(screens, screen["script"]),
           "--screenshot", png, "--after", str(screen["after"]), "--size", str(w), "--height", str(h)]
    if shadows:
        cmd += ["--shadows", shadows]
    if screen.get("paced"):
        cmd.append("--paced")
    if screen.get("figures"):
        cmd.append("--f3")
    if "ghost" in screen:
        make_ghost(binary, content, out, screen["ghost"])
    cmd += [a.replace("{screens}", screens).replace("{out}", out) for a in screen.get("args", [])]
    if "exit" not in screen:
        cmd += ["--layout", drawn]
    if "keys" in screen:
        cmd += ["--keys"] + screen["keys"]
    if "pointer" in screen:
        # The real pointer at the widget's centre before the picture, the button held or not.
        path, held = screen["pointer"]
        left, top, rw, rh = widget_rect(load_scene(os.path.join(content, "scenes", screen["scene"])), path, w, h)
        cmd += ["--pointer", str(round(left + rw / 2)), str(round(top + rh / 2))] + (["--hold"] if held else [])
    env = dict(os.environ)
    sound = os.path.join(out, name + ".f32")
    if screen.get("audio"):
        env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=sound)
    run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600, env=env)
    if run.returncode == SKIP:
        return None, ["no OpenGL 3.3 window could be made: " + run.stdout.strip().splitlines()[-1:][0]]
    if "exit" in screen:
        failures = []
        if run.returncode != screen["exit"]:
            failures.append("exited %d, expected %d:\n%s" % (run.returncode, screen["exit"], run.stdout))
        if os.path.exists(png):
            failures.append("a screenshot was written for a run that failed")
        for what, kind, (start, text) in screen["checks"]:
            if not any(line.startswith(start) and text in line for line in run.stdout.splitlines()):
                failures.append("%s: no line starting %r containing %r in:\n%s" % (what, start, text, run.stdout))
        return not failures, failures
    if run.returncode != 0:
        return False, ["%s exited %d:\n%s" % (" ".join(cmd), run.returncode, run.stdout)]
    return check_image(load_png(png), name, screen, content, sound, drawn, out, shadows)


def make_ghost(binary, content, out, name):
    """A ghost file to send, in `out`: the headless runner's autopilot drives level 1 into a data
    folder of its own, which then exports its best run. "damaged..." has one byte changed."""
    sim = os.path.join(os.path.dirname(binary), "skyline-sim")
    data = os.path.join(out, name + "-data")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(os.path.join(data, "ghosts"))
    file = os.path.join(out, name)
    for args in (["--autoplay", "0", "--record-ghost", os.path.join(data, "ghosts", "level00.ghost")],
                 ["--data", data, "--export-ghost", "0", file]):
        subprocess.run([sim, "--content", content] + args, stdout=subprocess.DEVNULL, check=True, timeout=300)
    if name.startswith("damaged"):
        body = bytearray(open(file, "rb").read())
        body[len(body) // 2] ^= 0xFF
        open(file, "wb").write(bytes(body))


def check_image(img, name, screen, content, sound=None, drawn=None, out=None, shadows=None):
    """The screen's checks on a decoded picture (load_png's form); also used by the browser's,
    which writes no layout (`drawn`), so its layout checks are left out there."""
    w, h = screen["size"]
    failures = []
    if (img[0], img[1]) != (w, h):
        failures.append("size %dx%d, expected %dx%d" % (img[0], img[1], w, h))
        return False, failures
    if drawn is None:
        pass
    elif not os.path.exists(drawn):
        failures.append("no layout was written")
    else:
        failures += ["texts overlap: " + line for line in text_overlaps(json.load(open(drawn)))]
    scene = load_scene(os.path.join(content, "scenes", screen["scene"])) if "scene" in screen else None
    for what, kind, args, *needs in screen["checks"]:
        if "shadow" in needs and shadows == "off":
            continue
        if kind == "pixel":
            x, y, want, tol = args
            got = pixel(img, x, y)
            if not near(got, want, tol):
                failures.append("%s: pixel (%d,%d) is %s, expected %s +-%d" % (what, x, y, got, want, tol))
        elif kind == "count":
            x0, y0, rw, rh, want, tol, least, most = args
            hits = sum(1 for yy in range(y0, y0 + rh, 2) for xx in range(x0, x0 + rw, 2) if near(pixel(img, xx, yy), want, tol))
            if hits < least or (most is not None and hits > most):
                failures.append("%s: %d pixels near %s in (%d,%d %dx%d), expected %d to %s"
                                % (what, hits, want, x0, y0, rw, rh, least, most if most is not None else "any"))
        elif kind == "darker":
            (ax, ay), (bx, by), factor = args
            a, b = pixel(img, ax, ay), pixel(img, bx, by)
            if not luminance(a) < luminance(b) * factor:
                failures.append("%s: (%d,%d) %s is not darker than %.2f x (%d,%d) %s" % (what, ax, ay, a, factor, bx, by, b))
        elif kind == "widget":
            path, fx, fy = args[:3]
            # A widget in a strip the game has scrolled: how far, in canvas pixels.
            shift = args[3] * min(w / 1920, h / 1080) if len(args) > 3 else 0
            left, top, rw, rh = widget_rect(scene, path, w, h)
            left += shift
            x, y = left + rw * fx, top + rh * (1 - fy)
            want = colour_of(scene, path)
            got = pixel(img, x, y)
            if not near(got, want, 14):
                failures.append("%s: %s laid out at (%.0f,%.0f %.0fx%.0f), pixel (%d,%d) is %s, expected its colour %s"
                                % (what, path, left, top, rw, rh, x, y, got, want))
        elif kind == "not_widget":
            path, = args
            left, top, rw, rh = widget_rect(scene, path, w, h)
            got = pixel(img, left + rw * 0.5, top + rh * 0.5)
            if near(got, colour_of(scene, path), 14):
                failures.append("%s: %s's own colour %s shows at its centre" % (what, path, got))
        elif kind == "drawn" and drawn is not None:
            # A text the window drew, starting with the one and ending with the other.
            start, end = args
            labels = [item["label"] for item in json.load(open(drawn))["items"] if item["kind"] == "text"]
            if not any(label.startswith(start) and label.endswith(end) for label in labels):
                failures.append("%s: no text %r...%r among %s" % (what, start, end, labels))
        elif kind == "row" and drawn is not None:
            # A value drawn on the same line as its row's label.
            label, value = args
            texts = [item for item in json.load(open(drawn))["items"] if item["kind"] == "text"]
            rows = [t["rect"] for t in texts if t["label"] == label]
            centre = lambda r: r[1] + r[3] / 2
            shown = [t["label"] for t in texts if rows and t["label"] != label
                     and abs(centre(t["rect"]) - centre(rows[0])) < rows[0][3] / 2 + 2]
            if value not in shown:
                failures.append("%s: the row %r shows %s, expected %r" % (what, label, shown or "nothing", value))
        elif kind == "not_drawn" and drawn is not None:
            labels = {item["label"] for item in json.load(open(drawn))["items"]}
            shown = sorted(set(args) & labels)
            if shown:
                failures.append("%s: drawn: %s" % (what, ", ".join(shown)))
        elif kind == "compressed" and out is not None:
            factor, = args
            rows = (w * 4 + 1) * h
            stored = 8 + 25 + 12 + 2 + rows + 5 * -(-rows // 65535) + 4 + 12
            size = os.path.getsize(os.path.join(out, name + ".png"))
            if not size * factor <= stored:
                failures.append("%s: %d bytes, not %dx smaller than the %d of stored blocks" % (what, size, factor, stored))
        elif kind == "sound":
            least, = args
            data = open(sound, "rb").read() if os.path.exists(sound) else b""
            n = len(data) // 4
            peak = max((abs(v) for v in struct.unpack("<%df" % n, data[:n * 4])), default=0.0)
            if not peak > least:
                failures.append("%s: the output's peak is %.4f (%d samples), expected above %g" % (what, peak, n, least))
        elif kind == "unclipped":
            below, = args
            data = open(sound, "rb").read() if os.path.exists(sound) else b""
            n = len(data) // 4
            over = sum(1 for v in struct.unpack("<%df" % n, data[:n * 4]) if abs(v) >= below)
            if n < 48000 * 2 * 10:
                failures.append("%s: only %d samples recorded, expected over 10 s of stereo" % (what, n))
            if over:
                failures.append("%s: %d of %d samples at or above %g" % (what, over, n, below))
        elif kind == "changed":
            other, (x0, y0, x1, y1), least = args
            before_png = os.path.join(out, other + ".png")
            if not os.path.exists(before_png):
                failures.append("%s: %s.png is missing: check that screen first" % (what, other))
                continue
            before = load_png(before_png)
            diffs = [sum(abs(a - b) for a, b in zip(pixel(img, x, y), pixel(before, x, y))) / 3
                     for y in range(y0, y1, 4) for x in range(x0, x1, 4)]
            mean = sum(diffs) / len(diffs)
            if not mean > least:
                failures.append("%s: mean change %.1f over (%d,%d)-(%d,%d) against %s, expected above %g"
                                % (what, mean, x0, y0, x1, y1, other, least))
        elif kind == "against":
            # The same pixel's brightness against another screen's, as a ratio within bounds.
            other, (x, y), least, most = args
            other_png = os.path.join(out, other + ".png") if out else ""
            if not os.path.exists(other_png):
                failures.append("%s: %s.png is missing: check that screen first" % (what, other))
                continue
            a, b = pixel(img, x, y), pixel(load_png(other_png), x, y)
            ratio = luminance(a) / max(luminance(b), 1e-6)
            if not least <= ratio <= most:
                failures.append("%s: (%d,%d) is %s against %s in %s: brightness x%.2f, expected x%.2f to x%.2f"
                                % (what, x, y, a, b, other, ratio, least, most))
        elif kind == "fill":
            path, fx, want = args
            left, top, rw, rh = widget_rect(scene, path, w, h)
            got = pixel(img, left + rw * fx, top + rh * 0.5)
            if not near(got, want, 16):
                failures.append("%s: %s at %d%% of its width is %s, expected %s" % (what, path, fx * 100, got, want))
        elif kind == "text":
            path, want = args
            sc = scene or load_scene(os.path.join(content, "scenes", name.split("_")[0] + ".json"))
            left, top, rw, rh = widget_rect(sc, path, w, h)
            # Some pixel of the label's box has the label's colour.
            hits = sum(1 for yy in range(int(top), int(top + rh), 2) for xx in range(int(left), int(left + rw), 2)
                       if 0 <= xx < w and 0 <= yy < h and near(pixel(img, xx, yy), want, 20))
            if hits < 20:
                failures.append("%s: no text of colour %s inside %s (%.0f,%.0f %.0fx%.0f)" % (what, want, path, left, top, rw, rh))
    return not failures, failures


def main():
    if len(sys.argv) < 5:
        print(__doc__)
        return 2
    binary, content, screens, out = sys.argv[1:5]
    rest, shadows = sys.argv[5:], None
    if rest[:1] == ["--shadows"]:
        shadows, rest = rest[1], rest[2:]
        out = os.path.join(out, shadows)
    names = rest or [n for n, s in SCREENS.items() if s.get("view3d") or not shadows]
    if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
        print("SKIPPED: no display (set DISPLAY, e.g. start Xvfb :99 and export DISPLAY=:99); screenshots not checked")
        return SKIP
    os.makedirs(out, exist_ok=True)
    passed = failed = skipped = 0
    for name in names:
        ok, notes = check_screen(name, SCREENS[name], binary, content, screens, out, shadows)
        if ok is None:
            skipped += 1
            print("SKIP %s: %s" % (name, notes[0]))
            continue
        print(("ok   %s" if ok else "FAIL %s") % name)
        for n in notes:
            print("     " + n)
        passed += ok
        failed += not ok
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
    if failed:
        return 1
    return SKIP if skipped and not passed else 0


if __name__ == "__main__":
    sys.exit(main())
