#!/usr/bin/env python3
"""Writes content/scenes/menu.json: the menu scene ("Main Menu"), with the main panel, the level
map, the garage and its showcase vehicles, settings, pop-ups and toasts.

Run from the repository root: python3 tools/scenegen/menu.py
With --check it writes nothing and fails if content/scenes/menu.json is not what it would write
(a vehicle or course file changed without the menu following it).
The vehicles' models, names and prices come from content/vehicles, the medal times from
content/courses; the object paths here are the
ones the controllers' bindings and the scenario scripts use.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from ui import rect, text, call, button, panel  # noqa: E402
import services  # noqa: E402
from replays import RV, rv, replay_list, list_fields  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
LEVELS = 20
VEHICLES = 20

GOLD = "#FFD24AFF"
GREEN = "#2FB34AFF"
ORANGE = "#F2A93BFF"
DARK = "#10131AFF"
PANEL = "#0E1A2CFF"

MM = "Canvas/MainMenuGUI"
LV = "Canvas/LevelsGUI"
GR = "Canvas/GarageGUI"
ST = "Canvas/SettingsGUI"

# Five stat bars, top to bottom.
STAT_LABELS = ["TOP SPEED", "ACCELERATION", "HANDLING", "BRAKING", "DURABILITY"]


def read_vehicle(v):
    path = os.path.join(ROOT, "content", "vehicles", "vehicle%02d.json" % (v + 1))
    with open(path) as f:
        lines = [ln for ln in f if not ln.lstrip().startswith("//")]
    doc = json.loads("".join(lines))
    tpl = doc["templates"][0]
    vc = [c for c in tpl["components"] if c["type"] == "VehicleController"][0]
    return doc, tpl, vc


def read_medals(level):
    """The course's medal times (tools/medals writes them); zeros where it has none yet."""
    path = os.path.join(ROOT, "content", "courses", "course%02d.json" % (level + 1))
    with open(path) as f:
        lines = [ln for ln in f if not ln.lstrip().startswith("//")]
    root = json.loads("".join(lines))["objects"][0]
    found = [c for c in root.get("components", []) if c["type"] == "CourseMedals"]
    m = found[0] if found else {}
    return [m.get("gold", 0), m.get("silver", 0), m.get("bronze", 0)]


MEDALS = [("Gold", "#FFD24AFF"), ("Silver", "#C9D1DBFF"), ("Bronze", "#CD7F32FF")]


def medal_icon(name, color, amin, amax, pos, size, label="", font=26, active=True):
    o = {"name": name, "components": [rect(amin, amax, pos, size), {"type": "Image", "color": color, "sprite": "medal"}],
         "children": [text("Label", label, (0, 0), (1, 1), size=(0, 0), font=font, color=DARK)]}
    if not active:
        o["active"] = False
    return o


def medal_counts():
    """The main panel's count of each medal over all levels."""
    kids = []
    for i, (name, color) in enumerate(MEDALS):
        kids.append({"name": name, "components": [rect((0, 0.5), (0, 0.5), (60 + 130 * i, 0), (120, 80))],
                     "children": [medal_icon("Icon", color, (0, 0.5), (0, 0.5), (30, 0), (56, 56)),
                                  text("Count", "0", (1, 0.5), (1, 0.5), (-30, 0), (60, 70), font=44)]})
    return {"name": "MedalCounts", "components": [rect((0, 1), (0, 1), (230, -230), (400, 90)),
                                                  {"type": "Image", "color": "#00000080"}], "children": kids}


def setactive(path, on):
    return call(path, "GameObject", "SetActive", on)


def go_to(hide, show):
    return [setactive(hide, False), setactive(show, True)]


def coin_bar(prefix):
    return {"name": "CoinBar", "components": [rect((1, 1), (1, 1), (-220, -60), (360, 80)),
                                              {"type": "Image", "color": "#00000080"}],
            "children": [
                {"name": "Icon", "components": [rect((0, 0.5), (0, 0.5), (44, 0), (56, 56)),
                                                {"type": "Image", "color": GOLD, "sprite": "coin"}]},
                {"name": "Coins", "components": [rect((0, 0), (1, 1), (0, 0), (-48, 0)),
                                                 {"type": "Text", "text": "0", "fontSize": 48, "alignment": "right",
                                                  "color": GOLD}]}]}


def back_button(on_click):
    return button("BackButton", "BACK", on_click, (0, 1), (0, 1), (140, -60), (200, 90))


def toast(name, message, seconds=2.0):
    return {"name": name, "active": False,
            # Above PLAY and below the title, where no button is on any shape of screen.
            "components": [rect((0.5, 0), (0.5, 0), (0, 600), (900, 110)), {"type": "Image", "color": "#000000D0"},
                           {"type": "ToastOff", "timetoOFF": seconds}],
            "children": [text("Label", message, (0, 0), (1, 1), size=(0, 0), font=52, color="#FFFFFFFF")]}


def popup(name, title, body, buttons, color=PANEL):
    box = {"name": "Box", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (1100, 620)),
                                         {"type": "Image", "color": color}],
           "children": [text("Title", title, (0.5, 1), (0.5, 1), (0, -90), (1000, 120), font=80, color=GOLD),
                        text("Body", body, (0.5, 0.5), (0.5, 0.5), (0, 40), (980, 200), font=48)] + buttons}
    return panel(name, [box], color="#000000A0")


# --- main panel -------------------------------------------------------------------------------

def main_menu_gui():
    menu = "MenuController"
    big = [
        button("PlayButton", "PLAY", go_to(MM, LV), (0.5, 0), (0.5, 0), (0, 400), (560, 160), GREEN),
        button("GarageButton", "GARAGE", go_to(MM, GR) + [call(GR, "GarageController", "StartFromMainMenu")],
               (0.5, 0), (0.5, 0), (-420, 210), (380, 120), ORANGE),
        button("SettingsButton", "SETTINGS", [setactive(ST, True)], (0.5, 0), (0.5, 0), (0, 210), (380, 120)),
        button("RateButton", "RATE US", [call(menu, "MainMenu", "OnRateGame")], (0.5, 0), (0.5, 0), (420, 210),
               (380, 120)),
        button("MoreGamesButton", "MORE GAMES", [call(menu, "MainMenu", "OnMoreGames")], (0, 0), (0, 0),
               (230, 80), (380, 100)),
        button("ExitButton", "EXIT", [setactive(MM + "/ExitPopup", True)], (1, 0), (1, 0), (-150, 80), (220, 100),
               "#D9423AFF"),
    ]
    watch = button("WatchAdButton", "+500 FREE", [call("CoinDisplay", "DisplayCurrency", "WatchAdForCoins")],
                   (1, 1), (1, 1), (-220, -160), (360, 90), ORANGE)
    daily = button("DailyRewardButton", "DAILY REWARD", [call(menu, "MainMenu", "OnDailyReward")], (0, 1), (0, 1),
                   (230, -100), (380, 120), GOLD,
                   extra=[{"type": "Tween", "kind": "pulse", "duration": 0.9, "amplitude": 0.08, "loop": True,
                           "ignoreTimeScale": True}])
    # The maker's four other games, one button each, stacked above the more-games button.
    others = {"name": "OtherGames", "components": [rect((0, 0), (0, 0), (230, 480), (380, 400))], "children": [
        text("Title", "MORE FROM US", (0, 1), (1, 1), (0, -20), (0, 40), font=30, color=GOLD)]
        + [button("Game%d" % (i + 1), name, [call(menu, "MainMenu", "OnOtherGame", i)], (0, 1), (1, 1),
                  (0, -90 - 88 * i), (0, 76), font=26)
           for i, name in enumerate(other_game_names())]}
    exit_popup = popup("ExitPopup", "QUIT?", "Leave Skyline Stunts?",
                       [button("Yes", "QUIT", [call(menu, "MainMenu", "OnExit")], (0.5, 0), (0.5, 0), (-200, 80),
                               (320, 110), "#D9423AFF"),
                        button("No", "STAY", [setactive(MM + "/ExitPopup", False)], (0.5, 0), (0.5, 0), (200, 80),
                               (320, 110), GREEN)])
    return {"name": "MainMenuGUI", "components": [rect((0, 0), (1, 1))], "children": [
        text("Title", "Skyline Stunts", (0.5, 1), (0.5, 1), (0, -200), (1400, 180), font=120, color=GOLD),
        text("Subtitle", "GIANT RAMPS. NO LIMITS.", (0.5, 1), (0.5, 1), (0, -320), (1200, 80), font=48),
        coin_bar(MM), watch, daily, medal_counts()] + big + [others] + services.menu_canvas(MM) + [exit_popup]}


def other_game_names():
    with open(os.path.join(ROOT, "content", "settings.json")) as f:
        lines = [ln for ln in f if not ln.lstrip().startswith("//")]
    return [g["name"].upper() for g in json.loads("".join(lines))["moreGames"]]


# --- level map --------------------------------------------------------------------------------

PITCH = 440  # one level button and its gap; four fill the 1760-pixel viewport


def frame(name, width, height, thickness=10, color=GOLD, active=False):
    sides = [("Top", (0, 1), (1, 1), (0, -thickness / 2), (0, thickness)),
             ("Bottom", (0, 0), (1, 0), (0, thickness / 2), (0, thickness)),
             ("Left", (0, 0), (0, 1), (thickness / 2, 0), (thickness, 0)),
             ("Right", (1, 0), (1, 1), (-thickness / 2, 0), (thickness, 0))]
    o = {"name": name, "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (width, height))],
         "children": [{"name": n, "components": [rect(a, b, p, s), {"type": "Image", "color": color}]}
                      for n, a, b, p, s in sides]}
    if not active:
        o["active"] = False
    return o


def level_button(l):
    y = 60 if l % 2 == 0 else -60  # the road winds up and down the map
    # The number in the upper part: the best time sits between it and the caption.
    label = {"name": "Label", "components": [rect((0, 0), (1, 1), (0, 30), (0, -60)),
                                             {"type": "Text", "text": str(l + 1), "fontSize": 120,
                                              "alignment": "center", "color": DARK}],
             "children": [text("Caption", "MISSION", (0.5, 0), (0.5, 0), (0, -20), (300, 50), font=34, color=DARK)]}
    lock = {"name": "Lock", "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": "#1A2233FF"}],
            "children": [{"name": "Icon", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 20), (110, 110)),
                                                         {"type": "Image", "color": "#C8CFDAFF", "sprite": "lock"}]},
                         text("Caption", "LOCKED", (0.5, 0), (0.5, 0), (0, 40), (300, 50), font=34, color="#C8CFDAFF")]}
    colors = ["#7CC8FFFF", "#8FE39AFF", "#FFCF6BFF", "#FF9A7CFF", "#C9A2FFFF"]
    return {"name": "Level%02d" % (l + 1),
            "components": [rect((0, 0.5), (0, 0.5), (220 + PITCH * l, y), (360, 300)),
                           {"type": "Image", "color": colors[l // 4]},
                           {"type": "Button", "onClick": [call(LV, "LevelsHUDController", "OnNext", l)]}],
            # Lock stays the second child: the level list finds it there.
            "children": [label, lock, frame("Border", 380, 320),
                         text("Best", "", (0.5, 0), (0.5, 0), (0, 90), (340, 50), font=34, color=DARK, active=False),
                         # How many finished times the level's list of ten best holds.
                         text("Runs", "", (0, 1), (0, 1), (100, -32), (180, 44), font=28, color=DARK, active=False),
                         medal_icon("Medal", "#FFD24AFF", (1, 1), (1, 1), (-40, -40), (90, 90), font=18,
                                    active=False)]}


def ghost_chooser():
    """Which ghost the chosen level races: the best run's or a medal's; a white frame marks it."""
    faces = [("Best", "MY BEST", "#FFFFFFFF"), ("Bronze", "BRONZE", "#CD7F32FF"), ("Silver", "SILVER", "#C9D1DBFF"),
             ("Gold", "GOLD", GOLD)]
    path = LV + "/GhostChooser"
    kids = [text("Label", "RACE:", (0, 0.5), (0, 0.5), (80, 0), (160, 60), font=34)]
    for i, (name, word, color) in enumerate(faces):
        kids.append(button(name, word, [call(path, "GhostChooser", "Choose", i)], (0, 0.5), (0, 0.5),
                           (270 + 220 * i, 0), (200, 60), color, font=28,
                           children=[frame("Chosen", 216, 76, thickness=6, color="#FFFFFFFF")]))
    return {"name": "GhostChooser",
            "components": [rect((0.5, 1), (0.5, 1), (0, -172), (1060, 76)),
                           {"type": "GhostChooser", "chosenMarks": [path + "/" + n + "/Chosen" for n, _, _ in faces]}],
            "children": kids}


def times_popup():
    """The chosen level's ten best finished times, with the vehicle and the date of each."""
    lines = [text("Line%02d" % (i + 1), "", (0.5, 0.5), (0.5, 0.5), (0, 250 - 56 * i), (1000, 54), font=38)
             for i in range(10)]
    box = {"name": "Box", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (1100, 820)),
                                         {"type": "Image", "color": PANEL}],
           "children": [text("Title", "BEST TIMES", (0.5, 1), (0.5, 1), (0, -70), (1000, 100), font=64, color=GOLD)]
           + lines + [button("CloseButton", "CLOSE", [setactive(LV + "/TimesPopup", False)], (0.5, 0), (0.5, 0),
                             (0, 60), (300, 80))]}
    return panel("TimesPopup", [box], color="#000000C0")


def levels_gui():
    content = {"name": "Content", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
         "anchoredPosition": [0, 0], "sizeDelta": [PITCH * LEVELS, 560]}],
        "children": [level_button(l) for l in range(LEVELS)]}
    viewport = {"name": "Map", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 40), (1760, 580)),
                                              {"type": "Image", "color": "#00000040"},
                                              {"type": "ScrollRect", "content": LV + "/Map/Content",
                                               "horizontalScrollbar": LV + "/MapScrollBar"}],
                "children": [content]}
    scroll = {"name": "MapScrollBar", "components": [rect((0.5, 0), (0.5, 0), (0, 250), (1760, 36)),
                                                     {"type": "Image", "color": "#FFFFFF40"},
                                                     {"type": "Scrollbar", "size": 0.2}]}
    bottom = [
        button("NextButton", "NEXT", go_to(LV, GR), (1, 0), (1, 0), (-230, 120), (360, 130), GREEN),
        button("UnlockButton", "UNLOCK: WATCH VIDEO", [call(LV, "LevelsHUDController", "UnlockMission")],
               (0.5, 0), (0.5, 0), (0, 120), (620, 130), ORANGE),
        button("X2Button", "x2 REWARD: VIDEO", [call(LV, "LevelsHUDController", "OnX2")], (0, 0), (0, 0),
               (300, 120), (480, 130), GOLD),
    ]
    return {"name": "LevelsGUI", "active": False, "components": [
        rect((0, 0), (1, 1)), {"type": "Image", "color": "#17324FFF"},
        {"type": "LevelsHUDController",
         "mLevels": [LV + "/Map/Content/Level%02d" % (l + 1) for l in range(LEVELS)],
         "selectionBorders": [LV + "/Map/Content/Level%02d/Border" % (l + 1) for l in range(LEVELS)],
         "nextButton": LV + "/NextButton", "unlockLevelThroughAdButton": LV + "/UnlockButton",
         "x2Button": LV + "/X2Button", "mapScrollBar": LV + "/MapScrollBar", "LoadingBG": "Canvas/LoadingBG"}],
        "children": [text("Title", "MISSIONS", (0.5, 1), (0.5, 1), (0, -70), (1000, 120), font=84, color=GOLD),
                     coin_bar(LV), back_button(go_to(LV, MM)), ghost_chooser(),
                     button("TimesButton", "TOP 10", [call("Records", "BestTimesBoard", "ShowList")], (0.5, 1), (0.5, 1),
                            (660, -172), (200, 60), font=28),
                     # The chosen level's replays, the same list the victory screen opens.
                     button("ReplaysButton", "REPLAYS", [rv("ShowList")], (0.5, 1), (0.5, 1), (-660, -172),
                            (200, 60), font=28),
                     viewport, scroll] + bottom + [times_popup()]}


# --- garage -----------------------------------------------------------------------------------

THUMB = 250  # thumbnail pitch; six fill the strip's viewport


def thumbnail(v, vc):
    colour = {"name": "Colour", "components": [rect((0, 0), (1, 1), (0, 0), (-16, -16)),
                                               {"type": "Image", "color": "#C9D3DFFF"}],
              "children": [text("Name", vc["displayName"].upper(), (0.5, 0), (0.5, 0), (0, 26), (220, 40), font=26,
                                color=DARK)]}
    # The car's own picture (tools/pictures draws it from the car's model), shown locked or not.
    picture = {"name": "Car", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 20), (150, 100)),
                                             {"type": "Image", "color": "#FFFFFFFF", "sprite": "car%02d" % (v + 1)}]}
    # See-through: a locked car shows, dimmed, under its padlock.
    lock = {"name": "Lock", "components": [rect((0, 0), (1, 1), (0, 0), (-16, -16)),
                                           {"type": "Image", "color": "#3A4150B0"}],
            "children": [{"name": "Icon", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 10), (70, 70)),
                                                         {"type": "Image", "color": "#C8CFDAFF", "sprite": "lock"}]}]}
    return {"name": "Thumb%02d" % (v + 1),
            "components": [rect((0, 0.5), (0, 0.5), (THUMB // 2 + THUMB * v, 0), (230, 150)),
                           {"type": "Image", "color": "#FFFFFF30"},
                           {"type": "Button", "onClick": [call(GR, "GarageController", "SelectBike", v)]}],
            "children": [colour, picture, lock, frame("Border", 244, 164, thickness=8)]}


def stat_bar(i, label):
    label_text = text("Label", label, (0, 0.5), (0, 0.5), (120, 0), (240, 50), font=30)
    label_text["components"][1]["alignment"] = "left"
    return {"name": "Stat%d" % (i + 1), "components": [rect((0, 1), (0, 1), (230, -40 - 80 * i), (460, 60))],
            "children": [label_text,
                         {"name": "Bar", "components": [rect((0, 0.5), (0, 0.5), (350, 0), (200, 26)),
                                                        {"type": "Image", "color": "#FFFFFF30"},
                                                        {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.5,
                                                         "interactable": False}]}]}


def garage_gui(vehicles):
    strip = {"name": "Strip", "components": [rect((0.5, 0), (0.5, 0), (0, 150), (1500, 180)),
                                             {"type": "Image", "color": "#00000050"},
                                             {"type": "ScrollRect", "content": GR + "/Strip/Content",
                                              "horizontalScrollbar": GR + "/StripScrollBar"}],
             "children": [{"name": "Content", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                  "anchoredPosition": [0, 0], "sizeDelta": [THUMB * VEHICLES, 170]}],
                 "children": [thumbnail(v, vc) for v, (_, _, vc) in enumerate(vehicles)]}]}
    scroll = {"name": "StripScrollBar", "components": [rect((0.5, 0), (0.5, 0), (0, 40), (1500, 28)),
                                                       {"type": "Image", "color": "#FFFFFF40"},
                                                       {"type": "Scrollbar", "size": 0.3}]}
    lock = {"name": "LockSign", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 140), (120, 120)),
                                               {"type": "Image", "color": "#FFFFFFE0", "sprite": "lock"}]}
    price = {"name": "Price", "components": [rect((1, 1), (1, 1), (-420, -330), (520, 90))],
             "children": [{"name": "Icon", "components": [rect((0, 0.5), (0, 0.5), (40, 0), (60, 60)),
                                                          {"type": "Image", "color": GOLD, "sprite": "coin"}]},
                          text("Text", "Unlocked", (0, 0), (1, 1), (40, 0), (-80, 0), font=60, color=GOLD)]}
    buttons = [
        button("PrevButton", "<", [call(GR, "GarageController", "PreviousBike")], (0, 0.5), (0, 0.5), (90, 40),
               (130, 160)),
        button("NextBikeButton", ">", [call(GR, "GarageController", "NextBike")], (1, 0.5), (1, 0.5), (-90, 40),
               (130, 160)),
        button("BuyButton", "BUY", [call(GR, "GarageController", "PurchaseBike")], (1, 1), (1, 1), (-420, -450),
               (420, 120), GREEN),
        button("TryButton", "TRY: WATCH VIDEO", [call(GR, "GarageController", "TryCarFunction")], (1, 1), (1, 1),
               (-420, -590), (420, 110), ORANGE),
        button("NextButton", "DRIVE", [call(GR, "GarageController", "OnNext")], (1, 0), (1, 0), (-230, 330),
               (380, 140), GREEN),
        back_button([call(GR, "GarageController", "BackButton")]),
    ]
    bar = coin_bar(GR)
    return {"name": "GarageGUI", "active": False, "components": [
        rect((0, 0), (1, 1)),
        {"type": "GarageController",
         "ShowcaseCars": ["Garage/Cars/Car%02d" % (v + 1) for v in range(VEHICLES)],
         "carLock": GR + "/LockSign", "carScroll": GR + "/StripScrollBar",
         "MainMenuPanel": MM, "LevelsPanel": LV,
         "BuyButton": GR + "/BuyButton", "NextButton": GR + "/NextButton", "CurrencyDisplay": GR + "/CoinBar",
         "TryCarButton": GR + "/TryButton",
         "SelectedBorders": [GR + "/Strip/Content/Thumb%02d/Border" % (v + 1) for v in range(VEHICLES)],
         "CarPrice": [vc["price"] for _, _, vc in vehicles],
         "CarPriceText": GR + "/Price/Text",
         "CarName": [vc["displayName"] for _, _, vc in vehicles],
         "CarNameText": GR + "/CarName",
         "LoadingBG": "Canvas/LoadingBG",
         "CarSpecifications": [GR + "/Stats/Stat%d/Bar" % (i + 1) for i in range(5)],
         "smokeParticle": "Garage/Smoke", "garage": "Garage", "garageCars": "Garage/Cars",
         "lockImages": [GR + "/Strip/Content/Thumb%02d/Lock" % (v + 1) for v in range(VEHICLES)],
         "unlockedColourImages": [GR + "/Strip/Content/Thumb%02d/Colour" % (v + 1) for v in range(VEHICLES)],
         "notEnoughCoinsToast": "Canvas/NotEnoughCoinsToast"}],
        "children": [text("Title", "GARAGE", (0.5, 1), (0.5, 1), (0, -70), (800, 110), font=80, color=GOLD),
                     text("CarName", "", (1, 1), (1, 1), (-420, -220), (560, 100), font=66),
                     price, lock, bar,
                     # Between the previous-car arrow and the car on its stand.
                     {"name": "Stats", "components": [rect((0, 1), (0, 1), (410, -440), (460, 420))],
                      "children": [stat_bar(i, label) for i, label in enumerate(STAT_LABELS)]},
                     strip, scroll] + buttons}


def garage_scenery(vehicles):
    cars = []
    for v, (_, tpl, _) in enumerate(vehicles):
        # The drivable vehicle's own model, without its physics: the showcase shows the car you drive.
        cars.append({"name": "Car%02d" % (v + 1), "active": v == 0, "position": [0, 1.12, 0],
                     "rotation": [0, 215, 0], "children": tpl["children"]})
    return {"name": "Garage", "active": False, "children": [
        {"name": "Floor", "position": [0, -0.05, 0],
         "components": [{"type": "MeshRenderer", "mesh": "box", "material": "GarageFloor", "size": [40, 0.1, 40]}]},
        # Tall enough to fill an upright window's view above the car.
        {"name": "BackWall", "position": [0, 15, 9],
         "components": [{"type": "MeshRenderer", "mesh": "box", "material": "GarageWall", "size": [40, 30, 0.2]}]},
        {"name": "Stand", "position": [0, 0.2, 0],
         "components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": "GarageStand", "size": [7, 0.4, 7]}]},
        {"name": "StandRim", "position": [0, 0.03, 0],
         "components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": "GarageRim", "size": [7.4, 0.06, 7.4]}]},
        # The stand turns, and every car on it: the one shown keeps the stand's angle.
        {"name": "Cars", "active": False, "components": [{"type": "MotorbikeRotation", "mSpeed": 30}],
         "children": cars},
        {"name": "Smoke", "position": [0, 0.5, 0],
         "components": [{"type": "ParticleSystem", "duration": 1.2, "loop": False, "playOnAwake": False,
                         "startColor": "#E8E8E8C0"}]},
    ]}


# --- settings ---------------------------------------------------------------------------------

def settings_gui():
    sc = "SettingsController"

    def slider(name, label, y):
        return {"name": name + "Row", "components": [rect((0.5, 1), (0.5, 1), (0, y), (900, 90))],
                "children": [text("Label", label, (0, 0.5), (0, 0.5), (140, 0), (280, 80), font=44),
                             {"name": name, "components": [
                                 rect((1, 0.5), (1, 0.5), (-300, 0), (560, 40)),
                                 {"type": "Image", "color": "#FFFFFF40"},
                                 {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 1,
                                  "onValueChanged": [call(ST, sc, "ChangeVolume")]}]}]}

    links = [("Facebook", "FACEBOOK"), ("Instagram", "INSTAGRAM"), ("Linkedin", "LINKEDIN"),
             ("Twitter", "TWITTER"), ("Youtube", "YOUTUBE"), ("Website", "WEBSITE")]
    link_buttons = [button(n + "Button", label, [call(ST, sc, "On" + n)], (0.5, 0), (0.5, 0),
                           (-350 + 350 * (i % 3), 255 - 105 * (i // 3)), (320, 90))
                    for i, (n, label) in enumerate(links)]
    confirm = popup("ResetConfirm", "RESET ALL?", "Coins, vehicles and missions go back to the start.",
                    [button("Yes", "RESET", [call(ST, sc, "OnResetGame")], (0.5, 0), (0.5, 0), (-200, 80), (320, 110),
                            "#D9423AFF"),
                     button("No", "KEEP", [setactive(ST + "/ResetConfirm", False)], (0.5, 0), (0.5, 0), (200, 80),
                            (320, 110), GREEN)])
    # 1100 x 820: clear of the corner buttons (MORE GAMES, EXIT) on a 16:9 screen.
    box = {"name": "Box", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (1100, 820)),
                                         {"type": "Image", "color": PANEL}],
           "children": [text("Title", "SETTINGS", (0.5, 1), (0.5, 1), (0, -70), (800, 110), font=80, color=GOLD),
                        slider("SfxSlider", "SOUND", -175), slider("MusicSlider", "MUSIC", -275),
                        button("ResetButton", "RESET PROGRESS", [setactive(ST + "/ResetConfirm", True)],
                               (0.5, 1), (0.5, 1), (0, -380), (520, 100), "#D9423AFF"),
                        text("Follow", "FOLLOW US", (0.5, 0), (0.5, 0), (0, 340), (600, 60), font=40)]
           + link_buttons
           + [button("CloseButton", "CLOSE", [setactive(ST, False)], (0.5, 0), (0.5, 0), (0, 55), (300, 80)),
              # Front ends with keys and a pad open their own controls and display screen when
              # the marker below comes on; the phone build has no such screen to show.
              button("ControlsButton", "CONTROLS AND DISPLAY", [setactive(ST + "/ControlsAndDisplay", True)],
                     (0.5, 0), (0.5, 0), (-355, 55), (370, 80), font=26)]}
    marker = {"name": "ControlsAndDisplay", "active": False, "components": []}
    o = panel("SettingsGUI", [box, confirm, marker], color="#000000B0")
    o["components"].append({"type": sc, "sFXVolume": ST + "/Box/SfxSliderRow/SfxSlider",
                            "bGMVolume": ST + "/Box/MusicSliderRow/MusicSlider", "clickSound": "Sounds/Click",
                            "audioMixer": "GameMixer"})
    return o


# --- scene ------------------------------------------------------------------------------------

def welcome_popup():
    return popup("WelcomeBonusPopup", "WELCOME!", "A gift to start your garage: 500 coins",
                 [button("Collect", "COLLECT 500", [call("MenuController", "MainMenu", "OnWelcomeBonus"),
                                                    setactive("Canvas/WelcomeBonusPopup", False),
                                                    setactive("Canvas/CoinsToast", True)],
                         (0.5, 0), (0.5, 0), (0, 90), (480, 130), GREEN)])


def loading_bg():
    return {"name": "LoadingBG", "active": False,
            "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": "#0B1020FF"}],
            "children": [text("Label", "LOADING...", size=(800, 120), font=72),
                         text("Tip", "Checkpoints save your spot: a crash puts you back there.", (0.5, 0), (0.5, 0),
                              (0, 160), (1600, 80), font=40, color="#AFC3DAFF")]}


def main():
    vehicles = [read_vehicle(v) for v in range(VEHICLES)]
    medals = [read_medals(l) for l in range(LEVELS)]
    assets = [
        {"kind": "AudioClip", "name": "ClickTone", "length": 0.08, "toneHz": 1200},
        {"kind": "Material", "name": "GarageFloor", "color": "#3B4350"},
        {"kind": "Material", "name": "GarageWall", "color": "#24303F"},
        {"kind": "Material", "name": "GarageStand", "color": "#5A6577"},
        {"kind": "Material", "name": "GarageRim", "color": "#FFD24A"},
    ]
    seen = set()
    for doc, _, _ in vehicles:
        for a in doc.get("assets", []):
            if a["name"] not in seen:
                seen.add(a["name"])
                assets.append(a)
    objects = [
        {"include": "prefabs/ad_manager"},
        {"include": "prefabs/audio_mixer"},
        {"name": "AnalyticsLogger", "components": [{"type": "FirebaseAnalyticsManager"}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3, -12], "rotation": [9, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 35, "backgroundColor": "#3A6EA5FF"}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]},
        {"name": "MenuController", "components": [
            {"type": "MainMenu", "ExitPopup": MM + "/ExitPopup", "WelcomeBonusPopup": "Canvas/WelcomeBonusPopup",
             "MainMenuGUI": MM, "LevelsGUI": LV, "DailyRewardsButton": MM + "/DailyRewardButton",
             "dailyRewardToast": "Canvas/DailyRewardToast", "dailyRewardToastText": "Canvas/DailyRewardToast/Label"},
            {"type": "DataManager"}]},
        {"name": "CoinDisplay", "components": [{"type": "DisplayCurrency", "mCoinsText": [
            MM + "/CoinBar/Coins", LV + "/CoinBar/Coins", GR + "/CoinBar/Coins"]}]},
        {"name": "Audio", "components": [{"type": "AudioManager", "audioMixer": "GameMixer"}]},
        {"name": "Records", "components": [{
            "type": "BestTimesBoard",
            "bestTimeTexts": [LV + "/Map/Content/Level%02d/Best" % (l + 1) for l in range(LEVELS)],
            "medalImages": [LV + "/Map/Content/Level%02d/Medal" % (l + 1) for l in range(LEVELS)],
            "runCountTexts": [LV + "/Map/Content/Level%02d/Runs" % (l + 1) for l in range(LEVELS)],
            "listPanel": LV + "/TimesPopup", "listTitle": LV + "/TimesPopup/Box/Title",
            "listLines": [LV + "/TimesPopup/Box/Line%02d" % (i + 1) for i in range(10)],
            "vehicleNames": [vc["displayName"].upper() for _, _, vc in vehicles],
            "goldTimes": [m[0] for m in medals], "silverTimes": [m[1] for m in medals],
            "bronzeTimes": [m[2] for m in medals],
            "goldCountText": MM + "/MedalCounts/Gold/Count", "silverCountText": MM + "/MedalCounts/Silver/Count",
            "bronzeCountText": MM + "/MedalCounts/Bronze/Count"}]},
        # Its list only: picking a run loads the level scene, whose own viewer plays it.
        {"name": RV, "components": [{"type": "ReplayViewer", **list_fields()}]},
        {"name": "Sounds", "children": [{"name": "Click", "components": [
            {"type": "AudioSource", "clip": "ClickTone", "output": "SFX", "playOnAwake": False}]}]},
    ]
    objects += services.menu_objects(MM)
    if os.path.exists(os.path.join(ROOT, "content", "prefabs", "menu_music.json")):
        objects.append({"include": "prefabs/menu_music"})
    objects += [
        garage_scenery(vehicles),
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]},
                                          {"type": "RectTransform"}],
         "children": [main_menu_gui(), levels_gui(), garage_gui(vehicles), settings_gui(), replay_list(), welcome_popup(),
                      toast("CoinsToast", "+500 COINS!"), toast("NotEnoughCoinsToast", "NOT ENOUGH COINS"),
                      toast("DailyRewardToast", "+0 COINS", 2.5),
                      loading_bg()]},
    ]
    doc = {"assets": assets, "objects": objects}
    made = ('// Scene 1, "Main Menu". Made by tools/scenegen/menu.py; edit the generator, not this file.\n'
            + json.dumps(doc, indent=1) + "\n")
    out = os.path.join(ROOT, "content", "scenes", "menu.json")
    if "--check" in sys.argv:
        with open(out) as f:
            if f.read() != made:
                sys.exit("content/scenes/menu.json is out of date: run python3 tools/scenegen/menu.py")
        return
    with open(out, "w") as f:
        f.write(made)


if __name__ == "__main__":
    main()
