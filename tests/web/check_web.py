#!/usr/bin/env python3
"""The browser build in Debian's headless Chromium (software WebGL), driven over the DevTools
protocol: the page reaches the menu; the menu, garage and a level mid-jump are pixel-checked with
the desktop's screen checks; a phone (844x390, touch) plays the road by taps, drives with two
fingers at once and steers by tilt; coins and a purchase survive a reload; a damaged store is set
aside; the share button reaches the share sheet, or the clipboard; a run finished in the page is
watched again from the level map's replays, scrubbed and seen from the orbit camera; the console
shows no error.
Prints the download size, the time to the first menu frame and frame times on a level.

usage: check_web.py BIN_DIR CONTENT_DIR [CASE...]   (BIN_DIR holds skyline.html and the rest)
"""
import gzip
import json
import os
import struct
import subprocess
import sys
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "app", "desktop"))
import cdp  # noqa: E402
import check_screens  # noqa: E402

SHARE_TEXT = ("Hey!!\nGet the best cars and let's race.\nCome join me in Skyline Stunts by Quillfen Games\n"
              "ANDROID: market://details?id=com.quillfen.skylinestunts\nIOS: itms-apps://itunes.apple.com/app/id6400000001")
COPIED_TOAST = "Invitation copied: paste it to a friend"
DAMAGED_NOTICE = "Your saved progress was damaged and could not be read. It has been set aside, and the game starts fresh."
SAVE_DIR = "/home/web_user/.local/share/Skyline Stunts"


# ---------------------------------------------------------------- pictures

def decode_png(data):
    """A Chromium screenshot in check_screens.load_png's form: (width, height, rows), each row a
    0 filter byte and RGBA pixels."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat = 8, b""
    while at < len(data):
        n, = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("unexpected PNG kind %d/%d" % (depth, colour))
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    out = bytearray()
    prev = bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        out.append(0)
        if bpp == 4:
            out += line
        else:
            for x in range(width):
                out += line[x * 3:x * 3 + 3] + b"\xff"
    return width, height, bytes(out)


# ---------------------------------------------------------------- the page

class Game:
    """One tab of the game in its own browser context (its own IndexedDB)."""

    def __init__(self, browser, url, width, height, mobile=False, scale=1, context=None):
        self.browser = browser
        self.context = context or browser.send("Target.createBrowserContext", {})["browserContextId"]
        target = browser.send("Target.createTarget", {"url": "about:blank", "browserContextId": self.context})["targetId"]
        session = browser.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.page = cdp.Page(browser, session, target)
        self.url, self.width, self.height, self.mobile = url, width, height, mobile
        metrics = {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile}
        if mobile:
            metrics["screenOrientation"] = {"type": "landscapePrimary", "angle": 90}
            self.page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.page.send("Emulation.setDeviceMetricsOverride", metrics)
        # Sensors (the tilt) reach only the page in front.
        self.page.send("Page.bringToFront")
        self.next_finger = 1

    def load(self, timeout=90):
        self.page.navigate(self.url)
        self.wait_ready(timeout)

    def reload(self, timeout=90):
        self.page.send("Page.reload", {"ignoreCache": False})
        time.sleep(0.5)
        self.wait_ready(timeout)

    def wait_ready(self, timeout):
        self.page.wait_for("(function() { try { return JSON.parse(UTF8ToString(Module._sky_web_state())).ready; }"
                           " catch (e) { return false; } })()", timeout, "the game to start")

    def state(self):
        return json.loads(self.page.eval("UTF8ToString(Module._sky_web_state())"))

    def call(self, js):
        return self.page.eval(js)

    def box(self, path):
        b = json.loads(self.page.eval("UTF8ToString(Module.ccall('sky_web_widget', 'number', ['string'], [%s]))"
                                      % json.dumps(path)))
        if not b:
            raise AssertionError("no widget on screen at " + path)
        return b

    def shown(self, path):
        b = json.loads(self.page.eval("UTF8ToString(Module.ccall('sky_web_widget', 'number', ['string'], [%s]))"
                                      % json.dumps(path)))
        return bool(b and b["active"])

    def centre(self, path):
        b = self.box(path)
        return b["x"] + b["w"] / 2, b["y"] + b["h"] / 2

    def tap(self, path):
        self.tap_at(*self.centre(path))

    def tap_at(self, x, y):
        if self.mobile:
            i = self.next_finger
            self.next_finger += 1
            self.page.touch("touchStart", [(x, y, i)])
            time.sleep(0.05)
            self.page.touch("touchEnd", [])
        else:
            for kind in ("mousePressed", "mouseReleased"):
                self.page.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})
                time.sleep(0.03)

    def wait_until(self, test, timeout, what):
        deadline = time.time() + timeout
        s = None
        while time.time() < deadline:
            s = self.state()
            if test(s):
                return s
            time.sleep(0.05)
        raise AssertionError("timed out after %g s waiting for %s (last state %s)" % (timeout, what, json.dumps(s)))

    def wait_game(self, seconds):
        """With a fixed step: the game runs `seconds` of its own time more and holds there."""
        target = self.state()["frames"] + round(seconds * 60)
        self.call("Module._sky_web_run_until(%d)" % target)
        self.wait_until(lambda s: s["frames"] == target, 60 + seconds * 30, "%g s of game time" % seconds)

    def picture(self):
        return decode_png(self.page.screenshot())

    def fs(self, js):
        return self.page.eval("(function(){ var FS = Module.FS; %s })()" % js)

    def flushed(self, since):
        self.page.wait_for("(Module.skyFlushes || 0) > %d && !Module.skyFlushing" % since, 10, "the save to IndexedDB")

    def flushes(self):
        return self.page.eval("Module.skyFlushes || 0")

    def close(self):
        if self.context is None:
            return
        self.browser.send("Target.closeTarget", {"targetId": self.page.target})
        self.browser.send("Target.disposeBrowserContext", {"browserContextId": self.context})
        self.context = None


def check(ok, message):
    if not ok:
        raise AssertionError(message)


def screen_checks(game, name, content):
    screen = check_screens.SCREENS[name]
    ok, notes = check_screens.check_image(game.picture(), name, screen, content)
    check(ok, "%s: %s" % (name, "; ".join(notes)))


# ---------------------------------------------------------------- the cases

def fixed_menu(ctx):
    """A 1280x720 page at a fixed 60 steps a second, at the menu with the welcome bonus taken."""
    g = Game(ctx.browser, ctx.url, 1280, 720)
    g.load()
    g.call("Module._sky_web_run_until(0); Module._sky_web_fixed_step(1 / 60, 8)")
    g.wait_game(0.2)
    g.wait_until(lambda s: s["scene"] == 1 or g.wait_game(0.1), 60, "the main menu")
    g.wait_game(1)
    g.tap("Canvas/WelcomeBonusPopup/Box/Collect")
    g.wait_game(0.3)
    return g


def case_screens(ctx):
    """1280x720 at a fixed 60 steps a second: the same moments as the desktop's screenshots."""
    g = fixed_menu(ctx)
    screen_checks(g, "main_menu", ctx.content)
    g.wait_game(2.2)
    g.tap("Canvas/MainMenuGUI/PlayButton")
    g.wait_game(0.3)
    g.tap("Canvas/LevelsGUI/NextButton")
    g.wait_game(2)
    screen_checks(g, "garage", ctx.content)
    # Level 1 flat out from the hand-over, into the air over the first kicker.
    g.call("Module._sky_web_launch(2, 0, 0)")
    g.wait_game(6.1)
    g.call("Module._sky_web_drive(1, 0, 1)")
    g.wait_game(13.7)
    screen_checks(g, "level_jump", ctx.content)
    errors = g.page.errors()
    g.close()
    check(not errors, "console errors: %s" % errors)


def case_phone_road(ctx):
    """A phone held sideways: splash, bonus, map, garage and level 1 by taps alone."""
    g = Game(ctx.browser, ctx.url, 844, 390, mobile=True, scale=2)
    g.load()
    ctx.keep["phone"] = g
    turn = "getComputedStyle(document.getElementById('turn')).display"
    check(g.call(turn) == "none", "the turn-sideways prompt covers a phone held sideways")
    g.page.send("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True,
                                                      "screenOrientation": {"type": "portraitPrimary", "angle": 0}})
    g.page.wait_for(turn + " == 'flex'", 5, "the turn-sideways prompt on a phone held upright")
    g.page.send("Emulation.setDeviceMetricsOverride", {"width": 844, "height": 390, "deviceScaleFactor": 2, "mobile": True,
                                                      "screenOrientation": {"type": "landscapePrimary", "angle": 90}})
    g.page.wait_for(turn + " == 'none'", 5, "the prompt gone once the phone is sideways")
    s = g.wait_until(lambda s: s["size"] == [1688, 780], 5, "the canvas to fill the 844x390 screen at 2x")
    g.wait_until(lambda s: s["scene"] == 1, 60, "the main menu")
    g.wait_until(lambda s: g.shown("Canvas/WelcomeBonusPopup/Box/Collect"), 10, "the welcome bonus")
    audio = "!!(Module.SDL2 && Module.SDL2.audioContext)"
    check(not g.call(audio), "sound started before the first touch")
    time.sleep(0.5)
    g.tap("Canvas/WelcomeBonusPopup/Box/Collect")
    g.page.wait_for(audio, 5, "Web Audio started by the first touch")
    g.wait_until(lambda s: s["coins"] == 500, 5, "the bonus's 500 coins")
    time.sleep(0.5)
    g.tap("Canvas/MainMenuGUI/PlayButton")
    time.sleep(0.8)
    g.tap("Canvas/LevelsGUI/NextButton")
    time.sleep(0.8)
    g.tap("Canvas/GarageGUI/NextButton")
    g.wait_until(lambda s: s["scene"] == 2 and s.get("car"), 60, "level 1")
    g.wait_until(lambda s: s["car"]["controlEnabled"], 30, "the countdown's hand-over")
    errors = g.page.errors()
    check(not errors, "console errors on the road: %s" % errors)


def case_two_fingers(ctx):
    """Gas and steer held by two fingers at once: the car moves off and turns."""
    g = ctx.keep["phone"]
    before = g.state()["car"]
    gas = g.centre("Canvas/GameplayGUI/ButtonsGUI/Accel")
    right = g.centre("Canvas/GameplayGUI/ButtonsGUI/Right")
    # Gas first, then steer as well for a moment: long enough to turn, short enough to stay on
    # the deck (a car off the edge ends in the crash pop-up, where the last input stays held).
    g.page.touch("touchStart", [(gas[0], gas[1], 101)])
    try:
        g.wait_until(lambda s: s["car"]["speed"] > 5, 10, "the car moving off on the gas")
        g.page.touch("touchStart", [(gas[0], gas[1], 101), (right[0], right[1], 102)])
        held = g.wait_until(lambda s: s["car"]["throttle"] > 0.5 and s["car"]["steer"] > 0.1, 5, "gas and steer together")
        check(held["fingers"] == 2, "%d fingers down, expected 2" % held["fingers"])
        time.sleep(0.6)
        after = g.state()["car"]
    finally:
        g.page.touch("touchEnd", [])
    moved = ((after["x"] - before["x"]) ** 2 + (after["z"] - before["z"]) ** 2) ** 0.5
    turned = abs((after["heading"] - before["heading"] + 540) % 360 - 180)
    check(moved > 5, "the car moved %.1f m with the gas held, expected more than 5" % moved)
    check(turned > 5, "the car turned %.1f degrees with right held, expected more than 5" % turned)
    g.wait_until(lambda s: s["fingers"] == 0 and s["car"]["throttle"] == 0, 5, "the fingers lifted")


def case_tilt(ctx):
    """The tilt control type: the device's tilt steers both ways; a finger off the buttons is gas."""
    g = ctx.keep["phone"]
    # Level 1 afresh: the two-finger drive may have left the car off the deck.
    g.call("Module._sky_web_launch(2, 0, 0)")
    g.wait_until(lambda s: s.get("car") and s["car"]["controlEnabled"], 60, "level 1's hand-over")
    g.tap("Canvas/GameplayGUI/ControlButtons/Tilt")
    g.wait_until(lambda s: s["tilt"], 5, "the tilt control type")
    for beta, sign in ((20, 1), (-20, -1), (0, 0)):
        g.page.send("DeviceOrientation.setDeviceOrientationOverride", {"alpha": 0, "beta": beta, "gamma": 0})
        if sign:
            g.wait_until(lambda s: s["car"]["steer"] * sign > 0.2, 5, "steering %s at beta %d" % ("right" if sign > 0 else "left", beta))
        else:
            g.wait_until(lambda s: abs(s["car"]["steer"]) < 0.05, 5, "straight at beta 0")
    g.page.touch("touchStart", [(g.width * 0.6, g.height * 0.55, 201)])
    try:
        g.wait_until(lambda s: s["car"]["throttle"] > 0.5, 5, "gas from a finger on the right half")
    finally:
        g.page.touch("touchEnd", [])
    g.page.send("DeviceOrientation.clearDeviceOrientationOverride")
    g.close()


def case_saves(ctx):
    """Coins earned survive a reload; so does a purchase reloaded right after its save."""
    g = Game(ctx.browser, ctx.url, 1280, 720)
    ctx.keep["saves"] = g
    g.load()
    g.wait_until(lambda s: s["scene"] == 1, 60, "the main menu")
    ctx.figures["page load to the first menu frame, 1280x720"] = "%.0f ms" % g.call("Module.skyFirstMenuMs")
    g.wait_until(lambda s: g.shown("Canvas/WelcomeBonusPopup/Box/Collect"), 10, "the welcome bonus")
    time.sleep(0.5)
    g.tap("Canvas/WelcomeBonusPopup/Box/Collect")
    n = g.flushes()
    g.wait_until(lambda s: s["coins"] == 500, 5, "the bonus's 500 coins")
    g.flushed(n)
    g.reload()
    s = g.wait_until(lambda s: s["scene"] == 1, 60, "the main menu after the reload")
    check(s["coins"] == 500, "after a reload the coins are %d, expected 500" % s["coins"])
    # A purchase: 2000 coins, the second car (1,500), and the page reloaded as its save lands.
    g.call("Module._sky_web_set_coins(2000)")
    time.sleep(0.5)
    g.tap("Canvas/MainMenuGUI/GarageButton")
    time.sleep(1.0)
    g.tap("Canvas/GarageGUI/NextBikeButton")
    time.sleep(0.5)
    n = g.flushes()
    g.tap("Canvas/GarageGUI/BuyButton")
    g.wait_until(lambda s: s["bikes"][1] == 1, 5, "the purchase")
    g.flushed(n)
    g.reload()
    s = g.wait_until(lambda s: s["scene"] == 1, 60, "the main menu after the reload")
    check(s["bikes"][1] == 1, "the bought car is locked again after a reload: %s" % s["bikes"])
    check(s["coins"] == 500, "after the purchase and a reload the coins are %d, expected 500" % s["coins"])


def case_damaged_store(ctx):
    """A store that is not a database is set aside under its own name and the player is told."""
    g = ctx.keep["saves"]
    n = g.flushes()
    g.fs("FS.writeFile(%s, 'this is not a database, it is a note'); FS.unlink(%s); FS.unlink(%s);"
         " Module._sky_web_flush();" % tuple(json.dumps(SAVE_DIR + "/prefs.sqlite" + x) for x in ("", "-wal", "-shm")))
    g.flushed(n)
    g.reload()
    s = g.wait_until(lambda s: s["toast"] != "", 30, "the notice about the damaged store")
    check(s["toast"] == DAMAGED_NOTICE, "the notice is %r" % s["toast"])
    # It waits for the page's loading cover to go, then shows clear of the welcome pop-up's texts.
    s = g.wait_until(lambda s: s["scene"] == 1 and g.shown("Canvas/WelcomeBonusPopup/Box/Collect"), 30,
                     "the menu with its welcome pop-up")
    time.sleep(0.5)
    s = g.state()
    check(s["toast"] == DAMAGED_NOTICE, "the notice was gone once the menu showed (%r)" % s["toast"])
    img, t, p = g.picture(), s["toastBox"], g.box("Canvas/WelcomeBonusPopup/Box")
    check(t["y"] + t["h"] <= p["y"] or t["y"] >= p["y"] + p["h"],
          "the toast %s covers the pop-up %s" % (t, p))
    edge = check_screens.pixel(img, t["x"] + 3, t["y"] + t["h"] / 2)
    check(max(abs(a - b) for a, b in zip(edge[:3], (13, 18, 26))) <= 6,
          "no toast drawn at its box's edge: %s" % (edge,))
    files = g.fs("return FS.readdir(%s);" % json.dumps(SAVE_DIR))
    check("prefs.sqlite.damaged-1" in files, "nothing set aside: the save folder holds %s" % files)
    check(s["coins"] == 0, "a fresh store starts at 0 coins, not %d" % s["coins"])


def case_share(ctx):
    """The share button hands the invitation to navigator.share; without one, to the clipboard."""
    g = ctx.keep["saves"]
    g.call("window.__shared = []; navigator.share = function(d) { __shared.push(d); return Promise.resolve(); };"
           "window.__copied = []; navigator.clipboard.writeText = function(t) { __copied.push(t); return Promise.resolve(); }; 1")
    g.wait_until(lambda s: g.shown("Canvas/WelcomeBonusPopup/Box/Collect"), 10, "the welcome bonus")
    g.tap("Canvas/WelcomeBonusPopup/Box/Collect")
    time.sleep(0.5)
    g.tap("Canvas/MainMenuGUI/ShareButton")
    g.page.wait_for("__shared.length > 0", 5, "navigator.share to be called")
    shared = g.call("__shared")
    check(len(shared) == 1 and shared[0]["text"] == SHARE_TEXT, "navigator.share got %r" % shared)
    check(g.call("__copied.length") == 0, "the clipboard was written as well")
    g.call("navigator.share = undefined; 1")
    time.sleep(0.5)
    g.tap("Canvas/MainMenuGUI/ShareButton")
    g.page.wait_for("__copied.length > 0", 5, "the clipboard to be written")
    check(g.call("__copied") == [SHARE_TEXT], "the clipboard got %r" % g.call("__copied"))
    g.wait_until(lambda s: s["toast"] == COPIED_TOAST, 5, "the copied toast")
    errors = g.page.errors()
    check(not errors, "console errors: %s" % errors)


def case_hidden(ctx):
    """The tab hidden is the app losing focus: a share under way waits for the tab to come back
    before the button takes the next one."""
    g = ctx.keep["saves"]
    g.call("window.__shared = []; navigator.share = function(d) { __shared.push(d); return Promise.resolve(); };"
           "window.__hidden = false; Object.defineProperty(document, 'hidden', {configurable: true,"
           " get: function() { return window.__hidden; }}); 1")

    def visible(shown):
        g.call("window.__hidden = %s; document.dispatchEvent(new Event('visibilitychange')); 1"
               % ("false" if shown else "true"))

    visible(False)
    g.tap("Canvas/MainMenuGUI/ShareButton")
    g.page.wait_for("__shared.length == 1", 5, "the share while hidden")
    g.tap("Canvas/MainMenuGUI/ShareButton")
    time.sleep(1.5)
    check(g.call("__shared.length") == 1, "a second share started before the tab came back")
    visible(True)
    time.sleep(0.5)
    g.tap("Canvas/MainMenuGUI/ShareButton")
    g.page.wait_for("__shared.length == 2", 5, "a share once the tab is back")


def case_links(ctx):
    """A link button opens its address in a new tab, a second after the tap; the settings panel
    has no button to the window's options screen."""
    g = ctx.keep["saves"]
    g.call("window.__opened = []; window.open = function(u, t, f) { __opened.push([u, t, f]); return null; }; 1")
    g.tap("Canvas/MainMenuGUI/SettingsButton")
    time.sleep(0.8)
    # The desktop window's options screen is not in the browser, nor is its button: the panel
    # shows where it stands in the window.
    check(not g.shown("Canvas/SettingsGUI/Box/ControlsButton"), "the CONTROLS AND DISPLAY button is shown")
    img = g.picture()
    got = check_screens.pixel(img, g.width * 403 / 1280, g.height * 597 / 720)
    check(check_screens.near(got, (14, 26, 44), 12), "where CONTROLS AND DISPLAY stands in the window: %s" % (got,))
    g.tap("Canvas/SettingsGUI/Box/FacebookButton")
    g.page.wait_for("__opened.length > 0", 5, "the link to open")
    opened = g.call("__opened")
    check(opened == [["https://www.facebook.com/quillfengames", "_blank", "noopener"]], "window.open got %r" % opened)


def case_ad(ctx):
    """The rewarded video's stand-in: watched to the end it pays, closed early it does not."""
    g = ctx.keep["saves"]
    g.call("Module._sky_web_set_coins(0)")
    g.tap("Canvas/SettingsGUI/Box/CloseButton")
    time.sleep(0.5)
    g.tap("Canvas/MainMenuGUI/WatchAdButton")
    g.wait_until(lambda s: s["ad"], 10, "the video")
    s = g.wait_until(lambda s: not s["ad"], 30, "the video to end")
    g.wait_until(lambda s: s["coins"] == 500, 5, "the video's 500 coins (%d)" % s["coins"])
    time.sleep(0.5)
    g.tap("Canvas/MainMenuGUI/WatchAdButton")
    g.wait_until(lambda s: s["ad"], 10, "the video again")
    # Its close box: the top-right corner of the 1920x1080 picture fitted into the window.
    scale = min(g.width / 1920, g.height / 1080)
    x = (g.width - 1920 * scale) / 2 + (1920 - 260 + 110) * scale
    y = (g.height - 1080 * scale) / 2 + (130 - 45) * scale
    for kind in ("mousePressed", "mouseReleased"):
        g.page.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})
    g.wait_until(lambda s: not s["ad"], 5, "the video closed early")
    time.sleep(1)
    check(g.state()["coins"] == 500, "a video closed early paid: %d coins" % g.state()["coins"])


# The viewer over level 1's autopilot run, scrubbed to half its race time and paused.
REPLAY_HALFWAY = dict(size=(1280, 720), scene="gameplay.json", checks=[
    ("the scrub bar filled to half the race", "fill", ("Canvas/ReplayHUD/Scrub", 0.45, (255, 209, 74))),
    ("and open past it", "fill", ("Canvas/ReplayHUD/Scrub", 0.55, (103, 113, 125))),
    ("the time against the run's", "text", ("Canvas/ReplayHUD/TimeText", (255, 255, 255))),
    ("the camera's name, in gold", "text", ("Canvas/ReplayHUD/CameraText", (255, 210, 74))),
    ("the orbit button", "widget", ("Canvas/ReplayHUD/Orbit", 0.1, 0.5)),
    ("the car's white body in the middle of the orbit's view", "count", (560, 340, 160, 130, (240, 240, 240), 25, 100, None)),
    ("no driving controls", "not_widget", ("Canvas/GameplayGUI/PauseButton",)),
])


def mean_change(a, b, box):
    x0, y0, x1, y1 = box
    diffs = [sum(abs(p - q) for p, q in zip(check_screens.pixel(a, x, y), check_screens.pixel(b, x, y))) / 3
             for y in range(y0, y1, 4) for x in range(x0, x1, 4)]
    return sum(diffs) / len(diffs)


def case_replay(ctx):
    """Level 1 driven to its finish by the autopilot is kept as a replay: the level map's REPLAYS
    lists it, and picked there it plays in the viewer, whose bar scrubbed to the middle stands
    at half the race; paused, the orbit camera shows the car from another side than the chase
    camera's and turns round it while the run stands."""
    g = fixed_menu(ctx)
    g.wait_game(2.2)
    g.call("Module._sky_web_launch(2, 0, 0); Module._sky_web_autopilot(1)")
    for _ in range(60):
        g.wait_game(2)
        if g.shown("Canvas/TwoXPopUp/Dismiss"):
            break
    check(g.shown("Canvas/TwoXPopUp/Dismiss"), "level 1 not finished by the autopilot after 120 s")
    g.call("Module._sky_web_autopilot(0)")
    g.tap("Canvas/TwoXPopUp/Dismiss")
    g.wait_game(3.1)
    g.tap("Canvas/VictoryHUD/Levels")
    g.wait_game(1)
    g.wait_until(lambda s: s["scene"] == 1 or g.wait_game(0.2), 30, "the level map")
    g.wait_game(1)
    g.tap("Canvas/LevelsGUI/Map/Content/Level01")
    g.wait_game(0.2)
    g.tap("Canvas/LevelsGUI/ReplaysButton")
    g.wait_game(0.3)
    screen_checks(g, "level_map_replays", ctx.content)
    g.tap("Canvas/ReplayList/Slot00")
    g.wait_until(lambda s: s["scene"] == 2 or g.wait_game(0.2), 30, "the level scene playing the replay")
    g.wait_game(0.5)
    check(g.shown("Canvas/ReplayHUD/Scrub"), "no replay bar over the level")
    # Scrubbed by a click on the bar's middle: the run hurries on to half its race time.
    b = g.box("Canvas/ReplayHUD/Scrub")
    g.tap_at(b["x"] + b["w"] / 2, b["y"] + b["h"] / 2)
    g.wait_game(0.3)
    g.tap("Canvas/ReplayHUD/Pause")
    g.wait_game(0.3)
    chase = g.picture()
    g.tap("Canvas/ReplayHUD/Orbit")
    g.wait_game(0.3)
    orbit = g.picture()
    ok, notes = check_screens.check_image(orbit, "replay_halfway", REPLAY_HALFWAY, ctx.content)
    check(ok, "the viewer halfway: %s" % "; ".join(notes))
    view = (0, 90, 1280, 560)
    change = mean_change(orbit, chase, view)
    check(change > 8, "the orbit camera's view is the chase camera's (mean change %.1f)" % change)
    # Turned round the standing car by holding its > button.
    x, y = g.centre("Canvas/ReplayHUD/OrbitRight")
    g.page.send("Input.dispatchMouseEvent", {"type": "mousePressed", "x": x, "y": y, "button": "left", "clickCount": 1})
    g.wait_game(1)
    g.page.send("Input.dispatchMouseEvent", {"type": "mouseReleased", "x": x, "y": y, "button": "left", "clickCount": 1})
    g.wait_game(0.2)
    turned = mean_change(g.picture(), orbit, view)
    check(turned > 8, "holding > did not turn the orbit camera (mean change %.1f)" % turned)
    errors = g.page.errors()
    g.close()
    check(not errors, "console errors: %s" % errors)


def frame_figures(ctx):
    """Frame times on level 1 with the autopilot at 1280x720, real time, software WebGL."""
    for k in list(ctx.keep):
        ctx.keep.pop(k).close()
    g = Game(ctx.browser, ctx.url, 1280, 720)
    g.load()
    g.call("Module._sky_web_fixed_step(0, 1); Module._sky_web_run_until(-1)")
    g.call("Module._sky_web_launch(2, 0, 0)")
    g.wait_until(lambda s: s.get("car") and s["car"]["controlEnabled"], 60, "level 1's hand-over")
    g.call("Module._sky_web_autopilot(1)")
    g.call("Module._sky_web_bench_begin()")
    time.sleep(8)
    r = json.loads(g.call("UTF8ToString(Module._sky_web_bench_report())"))
    ctx.figures["level 1 frames, %dx%d, software WebGL" % tuple(r["size"])] = (
        "%d frames: frame median %.1f ms, p99 %.1f ms; the game's work median %.1f ms, p99 %.1f ms"
        % (r["frames"], r["frameMedianMs"], r["frameP99Ms"], r["workMedianMs"], r["workP99Ms"]))
    g.close()


CASES = [("screens", case_screens), ("phone_road", case_phone_road), ("two_fingers", case_two_fingers),
         ("tilt", case_tilt), ("saves", case_saves), ("damaged_store", case_damaged_store), ("share", case_share), ("hidden", case_hidden),
         ("links", case_links), ("ad", case_ad), ("replay", case_replay)]


class Context:
    pass


def download_size(bin_dir):
    total = 0
    for name in ("skyline.wasm", "skyline.data", "skyline.js", "skyline.worker.js", "skyline.html"):
        with open(os.path.join(bin_dir, name), "rb") as f:
            total += len(gzip.compress(f.read(), 9))
    return total


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    bin_dir, content = sys.argv[1:3]
    wanted = sys.argv[3:]
    server = subprocess.Popen([sys.executable, os.path.join(HERE, "..", "..", "scripts", "web_serve.py"), bin_dir,
                               "--port", "0"], stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline().strip()
    if not line.startswith("serving "):
        print("FAIL the server did not start: %r" % line)
        return 1
    ctx = Context()
    ctx.url, ctx.content, ctx.keep, ctx.figures = line.split()[1], content, {}, {}
    ctx.browser = cdp.Browser()
    passed = failed = 0
    try:
        for name, fn in CASES:
            if wanted and name not in wanted:
                continue
            t0 = time.time()
            try:
                fn(ctx)
                passed += 1
                print("ok   web.%s (%.1f s)" % (name, time.time() - t0), flush=True)
            except (AssertionError, cdp.CdpError, KeyError, TypeError) as e:
                failed += 1
                print("FAIL web.%s (%.1f s): %s" % (name, time.time() - t0, e), flush=True)
        if not wanted or "figures" in wanted:
            try:
                frame_figures(ctx)
            except (AssertionError, cdp.CdpError) as e:
                print("     (no frame figures: %s)" % e)
    finally:
        ctx.browser.close()
        server.terminate()
        server.wait()
    ctx.figures["download, gzip (wasm + data + js + html)"] = "%.2f MB (goal 8 MB)" % (download_size(bin_dir) / 1e6)
    for k, v in ctx.figures.items():
        print("figure: %s: %s" % (k, v))
    print("web: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
