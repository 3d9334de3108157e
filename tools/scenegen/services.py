#!/usr/bin/env python3
"""Player services in the scenes: reminders, sharing, the rating prompt and cross-promotion.

The scene generators import this module; run on its own it writes content/prefabs/services.json,
the persistent service objects every scene includes:  python3 tools/scenegen/services.py
With --check it writes nothing and fails if that file is not what it would write.
Store links come from content/settings.json, so scenes and settings cannot drift apart.
"""
import json
import os
import sys

from ui import rect, text, call, button, panel  # noqa: F401

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
PREFAB = "prefabs/services"

# The reminders scheduled when the game goes to the background or quits.
REMINDERS = [
    {"heading": "Your daily reward is ready", "body": "Come back for your daily reward!", "daysDelay": 1},
    {"heading": "The ramps are calling", "body": "New levels are waiting!", "daysDelay": 3},
]

# Image names, by the store link of each game the maker promotes (this game included).
PROMO_IMAGES = {
    "com.quillfen.skylinestunts": ("promo_skyline_stunts", "ea_skyline_stunts"),
    "com.quillfen.rooftoprally": ("promo_rooftop_rally", "ea_rooftop_rally"),
    "com.quillfen.canyondrift": ("promo_canyon_drift", "ea_canyon_drift"),
    "com.quillfen.harborparking": ("promo_harbor_parking", "ea_harbor_parking"),
    "com.quillfen.monstertruckmayhem": ("promo_monster_truck_mayhem", "ea_monster_truck_mayhem"),
}

# A game still in the making: listed, but with no store page yet it is never shown.
COMING_SOON = {"name": "Glacier Jump", "image": "promo_glacier_jump"}


def settings():
    """content/settings.json without its whole-line // comments."""
    with open(os.path.join(ROOT, "content", "settings.json")) as f:
        lines = [l for l in f if not l.lstrip().startswith("//")]
    return json.loads("".join(lines))


def click_clip():
    return {"kind": "AudioClip", "name": "Click", "length": 0.08, "toneHz": 1760}


# ------------------------------------------------------------------ persistent objects (every scene)
def prefab():
    s = settings()
    return {
        "assets": [click_clip()],
        "objects": [
            {"name": "NotificationManager", "components": [
                {"type": "NotificationManager", "CustomNotifications": REMINDERS},
                {"type": "LocalNotificationsManager"}]},
            {"name": "NativeShare", "components": [
                {"type": "AudioSource", "clip": "Click", "playOnAwake": False},
                {"type": "NativeTextShare", "clickSound": "NativeShare",
                 "StoreLinkIOS": s["store"]["ios"], "StoreLinkANDROID": s["store"]["android"]}]},
        ],
    }


# ------------------------------------------------------------------ gameplay scene
def gameplay_objects():
    """Root objects of the gameplay scene."""
    return [{"include": PREFAB}]


def gameplay_assets():
    return [click_clip()]


def rate_popup(path="Canvas/RatePopup"):
    """The rating prompt, opened by the level flow controller's victory schedule."""
    box = path + "/RateBox"
    stars = []
    for n in range(1, 6):
        stars.append(button("Star%d" % n, str(n), [call(path, "RateManager", "OnRateStarTap", n)],
                            (0.5, 0.5), (0.5, 0.5), ((n - 3) * 170, 10), (150, 150), "#5A6275FF", font=64,
                            children=[{"name": "Fill", "active": False, "components": [
                                rect((0, 0), (1, 1), (0, 0), (-24, -24)),
                                {"type": "Image", "color": "#FFD24AFF", "sprite": "star"}]}]))
    return {
        "name": "RatePopup", "active": False,
        "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": "#000000B0"},
                       {"type": "AudioSource", "clip": "Click", "playOnAwake": False},
                       {"type": "RateManager", "FakeSubmissionPopup": path + "/FakeSubmissionPopup",
                        "RateButton": box + "/Submit",
                        "mRateStars": [box + "/Stars/Star%d/Fill" % n for n in range(1, 6)],
                        "clickSound": path, "rateBox": box}],
        "children": [
            {"name": "RateBox", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 20), (1100, 560)),
                                               {"type": "Image", "color": "#1B2233FF"}],
             "children": [
                 text("Title", "ENJOYING SKYLINE STUNTS?", (0.5, 1), (0.5, 1), (0, -80), (1000, 100), font=64),
                 text("Hint", "Tap the stars to rate us", (0.5, 1), (0.5, 1), (0, -160), (900, 60), font=36,
                      color="#C8D2E6FF"),
                 {"name": "Stars", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (900, 170))],
                  "children": stars},
                 button("Submit", "SUBMIT", [call(path, "RateManager", "OnRateSubmit")], (0.5, 0), (0.5, 0),
                        (0, 80), (360, 100), "#2FB34AFF"),
             ]},
            {"name": "FakeSubmissionPopup", "active": False,
             "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 20), (1000, 360)), {"type": "Image", "color": "#1B2233FF"}],
             "children": [text("Title", "THANK YOU!", (0.5, 0.5), (0.5, 0.5), (0, 60), (900, 120), font=80,
                               color="#FFD24AFF"),
                          text("Body", "Your feedback helps us make the game better.", (0.5, 0.5), (0.5, 0.5),
                               (0, -60), (900, 80), font=36)]},
            button("Close", "LATER", [call(path, "GameObject", "SetActive", False)], (0.5, 0), (0.5, 0),
                   (0, 110), (300, 90)),
        ]}


# ------------------------------------------------------------------ menu scene
def promoted_games():
    """(name, image, banner, android link, ios link, this game?) for every game the maker promotes."""
    s = settings()
    ios_by_android = {g["android"]: g["ios"] for g in s["moreGames"]}
    ios_by_android[s["store"]["android"]] = s["store"]["ios"]
    own = s["store"]["android"]
    games = [{"gameName": s["product"]["name"], "storeLink": own}] + s["crossPromotion"]
    out = []
    for g in games:
        package = g["storeLink"].split("id=")[-1]
        image, banner = PROMO_IMAGES[package]
        out.append((g["gameName"], image, banner, g["storeLink"], ios_by_android[g["storeLink"]],
                    g["storeLink"] == own))
    return out


def menu_objects(parent="Canvas"):
    """Root objects of the menu scene; `parent` is where menu_canvas()'s children go.

    The maker's games share one list, each marking itself as the current game."""
    cp, ea = [], []
    for name, image, banner, android, ios, own in promoted_games():
        cp.append({"gameName_iOS": name, "gameName_Android": name, "gameImage_iOS": image,
                   "gameImage_Android": image, "game_iOS_Link": ios, "game_Android_Link": android,
                   "ShowThisAd": True, "currentGame": own})
        ea.append({"gameName": name, "gameImage": banner, "game_iOS_Link": ios, "game_Android_Link": android,
                   "ShowThisAd": True, "currentGame": own})
    cp.append({"gameName_iOS": COMING_SOON["name"], "gameName_Android": COMING_SOON["name"],
               "gameImage_iOS": COMING_SOON["image"], "gameImage_Android": COMING_SOON["image"],
               "game_iOS_Link": "", "game_Android_Link": "", "ShowThisAd": False, "currentGame": False})
    panel = parent + "/CrossPromotion"
    return [
        {"include": PREFAB},
        {"name": "CrossPromotionManager", "components": [{
            "type": "CrossPromotionManager", "CP": cp, "GameName": "MORE GAMES",
            "GameNameText": panel + "/GameName", "GameImage": panel + "/GameImage",
            "EA": ea, "EAGameImage": parent + "/EntranceAd/Image"}]},
    ]


def menu_canvas(parent="Canvas"):
    """Children for the menu's `parent` (its Canvas unless a panel is given)."""
    promo = {"name": "CrossPromotion", "components": [rect((1, 0), (1, 0), (-230, 420), (380, 300)),
                                                      {"type": "Image", "color": "#0B1020C0"}],
             "children": [
                 {"name": "GameImage", "components": [rect((0.5, 1), (0.5, 1), (0, -100), (340, 170)),
                                                      {"type": "Image", "color": "#FFFFFFFF"}]},
                 text("GameName", "MORE GAMES", (0.5, 0), (0.5, 0), (0, 90), (360, 50), font=32),
                 button("Open", "PLAY", [call("CrossPromotionManager", "CrossPromotionManager", "openLink")],
                        (0.5, 0), (0.5, 0), (0, 35), (200, 60), "#F2A93BFF", font=32),
             ]}
    whats_new = button("WhatsNewButton", "WHAT'S NEW",
                       [call(parent + "/EntranceAd", "GameObject", "SetActive", True),
                        call("CrossPromotionManager", "CrossPromotionManager", "whatsNewButton")],
                       (1, 1), (1, 1), (-200, -300), (320, 90), "#7CC6FFFF", font=34)
    entrance = {"name": "EntranceAd", "active": False,
                "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": "#000000C0"}],
                "children": [
                    {"name": "Image", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 60), (1280, 640)),
                                                     {"type": "RawImage", "texture": ""}]},
                    button("Open", "GET IT NOW", [call("CrossPromotionManager", "CrossPromotionManager", "openEntranceAdUrl")],
                           (0.5, 0), (0.5, 0), (-200, 110), (360, 110), "#2FB34AFF"),
                    button("Close", "CLOSE", [call(parent + "/EntranceAd", "GameObject", "SetActive", False)],
                           (0.5, 0), (0.5, 0), (200, 110), (300, 110)),
                ]}
    share = button("ShareButton", "SHARE", [call(parent + "/ShareButton", "ShareButton", "ShareText")],
                   (1, 1), (1, 1), (-200, -410), (320, 90), "#B58CFFFF", extra=[{"type": "ShareButton"}], font=34)
    return [promo, whats_new, share, entrance]


def main():
    made = ("// Reminders and sharing: persistent objects every scene includes (the first copy survives scene\n"
            "// loads, later ones remove themselves). Made by tools/scenegen/services.py; edit the generator.\n"
            + json.dumps(prefab(), indent=1) + "\n")
    out = os.path.join(ROOT, "content", PREFAB + ".json")
    if "--check" in sys.argv:
        with open(out) as f:
            if f.read() != made:
                sys.exit("content/%s.json is out of date: run python3 tools/scenegen/services.py" % PREFAB)
        return
    with open(out, "w") as f:
        f.write(made)


if __name__ == "__main__":
    main()
