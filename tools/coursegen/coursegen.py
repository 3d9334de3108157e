#!/usr/bin/env python3
"""Writes content/courses/course01..20.json and content/vehicles/vehicle01..20.json.

Courses are laid out from parametric pieces (deck, kicker + gap + landing ramp, banked turn, climb,
descent, finish) along a turtle that tracks position, heading, deck height and vehicle 0's speed.
Every gap comes from vehicle 0's flight at the waypoint's target speed: the landing ramp starts
where the slowest expected car (-15 %, flatter launch) is still above it, and the landing deck runs
past where the fastest one (+15 %, no drag) comes down.

Run by hand from the repo root and commit the output:
    python3 tools/coursegen/coursegen.py            # everything
    python3 tools/coursegen/coursegen.py --levels 1-3 --no-game-components
"""

import argparse
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import flight  # noqa: E402
import vehicles  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DECK_T = 2.0          # deck slab thickness
CP_HEIGHT = 6.0       # trigger volumes: from 0.5 m under the deck to at least this above it
SLOW = (0.85, 0.8)    # speed and launch-angle factors of the slowest expected launch
FAST = (1.15, 1.0)
NOMINAL = (1.0, 0.9)
CLEARANCE = 1.0       # metres the slowest car still has over the landing ramp's top edge
GATE_MARGIN = 2.0     # metres a checkpoint reaches above the highest car centre that can pass it
RUN_FLAT = 20.0       # level deck past the finish before the run-out's rise
RUN_SLOPE = 0.1       # the rise: metres up per metre on (under 6 degrees)
RUN_MARGIN = 1.25     # the rise is this much longer than the fastest car coasts up it ...
RUN_RISE = 30.0       # ... but climbs at most this high; a faster car meets the end wall slowed
CATCH_SIDE = 12.0     # how far beside a deck its catch volume reaches
CATCH_GAP = 0.2       # metres between a slab's underside and the top of its catch volume
CHEVRON_AHEAD = 2.5   # seconds at the invited speed between the first bend board and the bend
LANDING_CLEAR = 3.0   # seconds of straight after a landing before a bend, levels 1-5
CUE_LEAD = 2.0       # seconds before a kicker's lip the camera starts to climb for it
CUE_RISE = 4.0       # metres it climbs over the chase height there
CUE_AHEAD = 4.0      # metres past the car it looks
CP_EVERY = (15.0, 20.0)  # seconds of driving at most between checkpoints: levels 1-10, then later


def r(v, n=3):
    v = round(v, n)
    return 0.0 if v == 0 else v


def vec(*c):
    return [r(x) for x in c]


class CourseError(Exception):
    pass


# Which of the seeded layouts a level uses (levels 4 and up; 0 when absent). Picked by measuring:
# the newcomer driver (skyline-sim --autoplay L --newcomer) plays each candidate, and the one kept
# puts the level's resets where the curve in the README rises to without a jump.
LAYOUT = {11: 3, 12: 2, 13: 4, 15: 1, 16: 2, 17: 1, 20: 4}


class Course:
    def __init__(self, level, game_components, layout=None):
        self.level = level
        self.rng = random.Random(1000 + level + 100 * (LAYOUT.get(level + 1, 0) if layout is None else layout))
        self.gc = game_components
        self.car = flight.Car(vehicles.params(0))
        self.car_h = vehicles.rest_height(vehicles.params(0))
        self.top_speed = 0.7 * vehicles.params(0)["topSpeed"]
        self.x, self.z, self.yaw = 0.0, 0.0, 0.0
        self.y = 56.0 + 4.0 * level
        self.floor = self.y - 6.0
        self.max_top = self.y
        # What the car drives on, painted so the white edge lines stand out 3:1 or more in the look
        # the level gets (LightmapChanger: look = level % 4 + 1); the pale Ramp3 never carries a car.
        look = level % 4 + 1
        self.road = "Ramp2" if look == 1 else "Ramp1"   # decks and banks
        self.slope = "Ramp1" if look == 3 else "Ramp2"  # kickers, landings, climbs
        self.width = max(9.5, round((16.0 - 0.42 * level) * 2) / 2)  # wide enough to steer on keys
        self.v = 0.0
        self.groups = {k: [] for k in ("Track", "Checkpoints", "Obstacles", "Catch", "SlowMotion", "Decor",
                                       "CameraPoints", "CameraCues")}
        self.count = {}
        self.wps = []          # {"pos", "cap", "fixed"}
        self.cp_spots = []     # candidate checkpoint places: (waypoint index, x, y, z, yaw, width)
        self.finish = None
        self.min_top = self.y
        self.pts = [(0.0, 0.0)]
        self.log = []
        self.slowmo_paths = []
        self.obstacle_objs = []
        self.gaps = []
        self.lips = []         # every kicker's lip: where flights start
        self.landed_clear = 1e9  # metres of straight laid since the last landing
        # The fastest car on full throttle, for how fast anyone can cross the finish: it runs free
        # from free_v over free_s metres since the last bend or landing held it back.
        fastest = max(range(len(vehicles.CATALOGUE)), key=lambda i: vehicles.params(i)["topSpeed"])
        self.fast_car = flight.Car(vehicles.params(fastest), share=1.0)
        self.fast_top = vehicles.params(fastest)["topSpeed"]
        self.free_v, self.free_s = 0.0, 0.0
        self.wp(self.x, self.y, self.z, cap=8.0)

    # ------------------------------------------------------------------ helpers
    def fwd(self, yaw=None):
        a = math.radians(self.yaw if yaw is None else yaw)
        return math.sin(a), math.cos(a)

    def right(self, yaw=None):
        a = math.radians(self.yaw if yaw is None else yaw)
        return math.cos(a), -math.sin(a)

    def at(self, s, lateral=0.0, yaw=None):
        fx, fz = self.fwd(yaw)
        rx, rz = self.right(yaw)
        return self.x + fx * s + rx * lateral, self.z + fz * s + rz * lateral

    def name(self, kind):
        self.count[kind] = self.count.get(kind, 0) + 1
        return f"{kind}{self.count[kind]:02d}"

    def wp(self, x, top, z, cap=None, fixed=None):
        self.wps.append({"pos": (x, top + self.car_h, z), "cap": cap or self.top_speed, "fixed": fixed})

    def add(self, group, obj):
        self.groups[group].append(obj)
        return obj

    def mark(self, x, z):
        self.pts.append((x, z))

    def box(self, group, kind, cx, cy, cz, size, material, yaw=None, roll=0.0, collider=True, tag=None, pitch=0.0):
        obj = {"name": self.name(kind), "position": vec(cx, cy, cz),
               "rotation": vec(pitch, self.yaw if yaw is None else yaw, roll),
               "components": [{"type": "MeshRenderer", "mesh": "box", "material": material, "size": vec(*size)}]}
        if collider:
            obj["components"].append({"type": "BoxCollider", "size": vec(*size)})
        if tag:
            obj["tag"] = tag
        return self.add(group, obj)

    def catch(self, cx, bottom, cz, width, length, yaw=None):
        """An obstacle-tagged volume under a slab whose underside is at `bottom`: a car that goes
        off the side meets it a moment later, and the crash pop-up comes up at once."""
        obj = {"name": self.name("Catch"), "tag": "Obstacle", "position": vec(cx, bottom - CATCH_GAP - 3.0, cz),
               "rotation": vec(0, self.yaw if yaw is None else yaw, 0),
               "components": [{"type": "BoxCollider", "isTrigger": True,
                               "size": vec(width + 2 * CATCH_SIDE, 6.0, length + 1.0)}]}
        self.groups["Catch"].append(obj)
        return obj

    def deck(self, s0, s1, top=None, width=None, material=None, thick=DECK_T):
        top = self.y if top is None else top
        material = material or self.road
        width = width or self.width
        length = s1 - s0 + 0.4  # a little overlap so neighbouring slabs meet without a crack
        cx, cz = self.at((s0 + s1) / 2)
        self.box("Track", "Deck", cx, top - thick / 2, cz, (width, thick, length), material)
        self.catch(cx, top - min(thick, DECK_T), cz, width, length)  # a stacked block: just under its top
        self.min_top = min(self.min_top, top)
        for s in (s0, s1):
            for side in (-1, 1):
                self.mark(*self.at(s, side * width / 2))
        if s1 - s0 > 25:  # pillars down to the ground, for the sense of height
            for s in (s0 + 6, s1 - 6):
                px, pz = self.at(s)
                h = top - thick
                self.add("Decor", {"name": self.name("Pillar"), "position": vec(px, h / 2, pz), "components": [
                    {"type": "MeshRenderer", "mesh": "cylinder", "material": "Pillar", "size": vec(3, h, 3)}]})

    def ramp(self, s0, length, height, base, material, descending=False, width=None):
        width = width or self.width
        cx, cz = self.at(s0 + length / 2)
        yaw = self.yaw + (180.0 if descending else 0.0)
        size = vec(width, height, length)
        self.add("Track", {"name": self.name("Ramp"), "position": vec(cx, base, cz), "rotation": vec(0, yaw, 0),
                           "components": [
                               {"type": "MeshRenderer", "mesh": "ramp", "material": material, "size": size},
                               {"type": "MeshCollider", "shape": "ramp", "size": size}]})
        # Off the side of a ramp, from high up: volumes that step up with it, so a car falling off
        # anywhere along it meets one within a second.
        n = max(1, math.ceil(height / 1.5))
        for i in range(n):
            low = height * ((n - 1 - i) if descending else i) / n  # the slope's lowest over this piece
            px, pz = self.at(s0 + length * (i + 0.5) / n)
            self.catch(px, base + low, pz, width, length / n)

    def trigger_box(self, group, kind, x, top, z, size, offset_s=0.0, tag=None, extra=None, yaw=None):
        """A trigger whose transform sits at car height over the deck at (x, z); the volume spans
        from 0.5 m under the deck up, and `offset_s` shifts it along the heading."""
        cy = -0.5 + size[1] / 2 - self.car_h
        obj = {"name": self.name(kind), "position": vec(x, top + self.car_h, z),
               "rotation": vec(0, self.yaw if yaw is None else yaw, 0),
               "components": [{"type": "BoxCollider", "isTrigger": True, "center": vec(0, cy, offset_s),
                               "size": vec(*size)}]}
        if tag:
            obj["tag"] = tag
        if extra:
            obj["components"].extend(extra)
        return self.add(group, obj)

    def sign(self, s, side, label_color, height=6.0, spin=False):
        px, pz = self.at(s, side * (self.width / 2 + 3.5))
        comps = [{"type": "MeshRenderer", "mesh": "billboard", "material": "Sign", "size": [6, 3, 0.1],
                  "overrideColor": True, "color": label_color}]
        if self.gc:
            comps.append({"type": "BillboardEffect"})
        self.add("Decor", {"name": self.name("Sign"), "position": vec(px, self.y + height, pz), "components": comps,
                           "children": [{"name": "Post", "position": [0, -height / 2, 0], "components": [
                               {"type": "MeshRenderer", "mesh": "cylinder", "material": "Pillar",
                                "size": vec(0.3, height, 0.3)}]}]})

    def chevron(self, s, side):
        """A bend board `s` metres on from here (negative: back along the waypoints laid so far)."""
        if s >= 0:
            px, pz = self.at(s, side * (self.width / 2 + 3.5))
            self.chevron_at(px, pz)
            return
        back = -s
        for a, b in zip(reversed(self.wps[:-1]), reversed(self.wps[1:])):
            (ax, ay, az), (bx, by, bz) = a["pos"], b["pos"]
            seg = math.hypot(bx - ax, bz - az)
            if seg >= back and seg > 1e-6:
                f = 1 - back / seg
                yaw = math.degrees(math.atan2(bx - ax, bz - az))
                rx, rz = self.right(yaw)
                off = side * (self.width / 2 + 3.5)
                self.chevron_at(ax + (bx - ax) * f + rx * off, az + (bz - az) * f + rz * off,
                                top=ay + (by - ay) * f - self.car_h)
                return
            back -= seg

    def chevron_at(self, px, pz, height=3.0, top=None):
        """A yellow bend board at the roadside, low enough to be seen under the camera's horizon."""
        comps = [{"type": "MeshRenderer", "mesh": "billboard", "material": "Chevron", "size": [3, 2, 0.1]}]
        if self.gc:
            comps.append({"type": "BillboardEffect"})
        self.add("Decor", {"name": self.name("Chevron"), "position": vec(px, (self.y if top is None else top) + height, pz),
                           "components": comps,
                           "children": [{"name": "Post", "position": [0, -height / 2, 0], "components": [
                               {"type": "MeshRenderer", "mesh": "cylinder", "material": "Pillar",
                                "size": vec(0.2, height, 0.2)}]}]})

    def spinner(self, s, side, mesh="sphere", size=(2, 2, 2), height=4.0, bike=False):
        px, pz = self.at(s, side * (self.width / 2 + 4))
        comps = [{"type": "MeshRenderer", "mesh": mesh, "material": "Ramp3", "size": vec(*size)}]
        if self.gc:
            comps.append({"type": "MotorbikeRotation", "mSpeed": 90} if bike else {"type": "Rotate"})
        self.add("Decor", {"name": self.name("Spinner"), "position": vec(px, self.y + height, pz), "components": comps})

    def flag(self, s, side):
        px, pz = self.at(s, side * (self.width / 2 + 1.0))
        self.add("Decor", {"name": self.name("Flag"), "position": vec(px, self.y + 4, pz),
                           "rotation": vec(0, self.yaw, 0), "components": [
                               {"type": "MeshRenderer", "mesh": "flag", "material": "Flag", "size": [2.4, 1.5, 0.05]}],
                           "children": [{"name": "Pole", "position": [0, -2, 0], "components": [
                               {"type": "MeshRenderer", "mesh": "cylinder", "material": "Pillar",
                                "size": [0.15, 4, 0.15]}]}]})

    def visual(self, name, height, size, material, mesh="box"):
        """A child shape whose centre sits `height` over the deck, under a car-height trigger."""
        return {"name": name, "position": vec(0, height - self.car_h, 0),
                "components": [{"type": "MeshRenderer", "mesh": mesh, "material": material, "size": vec(*size)}]}

    def camera_point(self, s, up):
        """A spot for the fly-through camera (M), `s` metres along and `up` metres over the deck;
        the camera keeps its heading there, so the spots sit behind what they show."""
        px, pz = self.at(s)
        self.add("CameraPoints", {"name": self.name("Point"), "position": vec(px, self.y + up, pz)})

    def camera_cue(self, lip_s, v):
        """Over a kicker's run-up and ramp (from here, `lip_s` metres to the lip): the follow
        camera climbs and looks ahead so the landing deck is on screen before take-off. It starts
        CUE_LEAD seconds at `v` before the lip, time enough for the camera to settle."""
        back = CUE_LEAD * v
        length = back + 2.0
        cx, cz = self.at(lip_s - back + length / 2)
        self.add("CameraCues", {"name": self.name("Cue"), "position": vec(cx, self.y + 4.0, cz),
                                "rotation": vec(0, self.yaw, 0), "components": [
                                    {"type": "CameraCue", "size": vec(self.width + 4, 14.0, length),
                                     "rise": CUE_RISE, "lookAhead": CUE_AHEAD}]})

    def advance(self, s):
        self.x, self.z = self.at(s)

    # ------------------------------------------------------------------ pieces
    def straight(self, length, cap=None, checkpoint=False, barriers=False, width=None, clear=False):
        """A flat deck; waypoints every ~10 m. `clear` keeps it free of barriers and zones."""
        if length <= 0:
            return
        width = width or self.width
        self.deck(0, length, width=width)
        n = max(1, math.ceil(length / 10))
        for i in range(1, n + 1):
            s = length * i / n
            px, pz = self.at(s)
            self.wp(px, self.y, pz, cap=cap)
            # Places for checkpoints: the middle of a marked straight, and every 30 m or so of
            # any other (the spacing by driving time picks among them).
            if (checkpoint and i == max(1, n // 2)) or (not clear and length >= 20 and i % 3 == 0 and i < n):
                self.cp_spots.append((len(self.wps) - 1, px, self.y, pz, self.yaw, width))
        if barriers and not clear and length >= 30:
            for side in (-1, 1):
                bx, bz = self.at(length / 2, side * (width / 2 - 0.4))
                obj = self.trigger_box("Obstacles", "Barrier", bx, self.y, bz, (0.8, 2.0, length - 8), tag="Obstacle")
                obj["children"] = [self.visual("Rail", 0.5, (0.8, 1.0, length - 8), "Barrier")]
                self.obstacle_objs.append(obj)
        self.v = self.car.speed_after(self.v, length, cap or self.top_speed)
        self.landed_clear += length
        self.free_s += length
        self.advance(length)

    def brake_for(self, v_target, margin=10.0):
        if self.v > v_target + 0.5:
            self.straight((self.v ** 2 - v_target ** 2) / (2 * flight.BRAKE_DECEL) + margin, cap=None)
            self.v = v_target

    def turn(self, angle, radius, bank):
        if radius < 40:
            raise CourseError("turn radius under 40 m")
        vt = flight.turn_speed(radius, bank)
        if self.level < 5 and self.landed_clear < LANDING_CLEAR * self.v:
            self.straight(LANDING_CLEAR * self.v - self.landed_clear)
        side = -1 if angle > 0 else 1  # the bend's outside
        if self.v > vt - 2.0:
            # Boards ahead of a bend that may need the brake, on its outside, then along it.
            # Far enough ahead for the fastest the line may ask here, not just this car's model.
            v0 = max(self.v, self.top_speed)
            brake = max(0.0, (self.v ** 2 - vt ** 2) / (2 * flight.BRAKE_DECEL) + 10.0) if self.v > vt + 0.5 else 0.0
            self.chevron(brake - CHEVRON_AHEAD * v0, side)
            self.chevron(brake - 0.5 * CHEVRON_AHEAD * v0, side)
        self.brake_for(vt)
        n = max(4, math.ceil(abs(angle) / 7.5))
        d = angle / n
        chord = 2 * radius * math.sin(math.radians(abs(d)) / 2)
        seg_len = chord * (radius + self.width / 2) / radius + 0.6
        ramp_in = 2
        sign = 1 if angle > 0 else -1
        for i in range(n):
            mid = self.yaw + d * (i + 0.5)
            roll = -sign * bank * min(1.0, (i + 1) / (ramp_in + 1), (n - i) / (ramp_in + 1))
            fx, fz = self.fwd(mid)
            mx, mz = self.x + fx * chord / 2, self.z + fz * chord / 2
            rx, rz = self.right(mid)
            rr = math.radians(roll)
            cx, cz = mx + rx * math.sin(rr) * DECK_T / 2, mz + rz * math.sin(rr) * DECK_T / 2
            self.box("Track", "Bank", cx, self.y - math.cos(rr) * DECK_T / 2, cz, (self.width, DECK_T, seg_len), self.road,
                     yaw=mid, roll=roll)
            self.catch(mx, self.y - DECK_T - self.width / 2 * abs(math.sin(rr)), mz, self.width, seg_len, yaw=mid)
            for edge in (-1, 1):
                self.mark(mx + rx * edge * self.width / 2, mz + rz * edge * self.width / 2)
            if i % 2 == 1:  # along the bend, on its outside like the boards before it
                ox, oz = mx + rx * side * (self.width / 2 + 3.5), mz + rz * side * (self.width / 2 + 3.5)
                self.chevron_at(ox, oz)
            self.x, self.z = self.x + fx * chord, self.z + fz * chord
            self.wp(self.x, self.y, self.z, cap=vt)
        self.yaw += angle
        self.v = min(self.v, vt)
        self.landed_clear = 1e9
        # A grippier car carries more round the bend, but not half as much again.
        self.free_v = min(self.fast_speed(), 1.5 * vt)
        self.free_s = 0.0
        self.log.append(f"turn {angle:+.0f} deg r={radius:.0f} bank={bank:.1f} v={vt:.1f}")

    def climb(self, dh, slope=7.0, down=False):
        """A long ramp up onto a higher (stacked) deck, or down onto a lower one."""
        self.brake_for(22.0)
        length = dh / math.tan(math.radians(slope))
        if down:
            base = self.y - dh
            self.deck(0, length, top=base)
            self.ramp(0, length, dh, base, self.slope, descending=True)
        else:
            self.deck(0, length)
            self.ramp(0, length, dh, self.y, self.slope)
        for i in (1, 2):
            px, pz = self.at(length * i / 2)
            self.wp(px, self.y + (dh if not down else -dh) * i / 2, pz, cap=22.0)
        self.y += -dh if down else dh
        self.max_top = max(self.max_top, self.y)
        self.advance(length)
        self.v = min(self.v, 22.0)
        # the upper deck reads as a block stacked on the lower one
        self.deck(0, 12, thick=DECK_T + (0 if down else dh))
        px, pz = self.at(12)
        self.wp(px, self.y, pz, cap=22.0)
        self.advance(12)
        self.free_s += length + 12

    def fast_speed(self):
        return self.fast_car.speed_after(self.free_v, self.free_s, self.fast_top)

    def jump(self, v, h, theta, drop=0.0, slowmo=False):
        """Kicker (two stacked slopes), gap sized from vehicle 0's flight, landing ramp and deck."""
        # Run-up: reach v on the flat before the kicker, with 25 m of settled deck at least.
        if self.v > v * 1.03:
            self.brake_for(v, margin=25.0)
        need = self.car.run_up(self.v, v)
        if need is None:
            raise CourseError(f"vehicle 0 can't reach {v} m/s")
        run = max(25.0, need * 1.15 + 10.0)
        # A car put back on a checkpoint starts from rest: only a checkpoint with a whole run-up
        # still ahead of it leaves it the speed this kicker needs. Far from any such place, the
        # run-up grows to hold one.
        keep = self.car.run_up(0.0, v) * 1.2 + 15.0
        room = [math.hypot(sp[1] - self.x, sp[3] - self.z) for sp in self.cp_spots]
        usable = [d for d in room if d + run > keep]
        if not usable or min(usable) > 120.0:
            run = max(run, keep + 45.0)
        self.straight(run, cap=v)
        self.cp_spots = [sp for sp in self.cp_spots if math.hypot(sp[1] - self.x, sp[3] - self.z) > keep]
        if self.v < 0.98 * v:
            raise CourseError("run-up too short")
        self.camera_point(-22.0, 9.0)
        h1 = h * 0.35
        l1 = h1 / math.tan(math.radians(theta / 2))
        l2 = (h - h1) / math.tan(math.radians(theta))
        self.deck(0, l1 + l2)
        self.ramp(0, l1, h1, self.y, self.slope)
        cx, cz = self.at(l1 + l2 / 2)
        self.box("Track", "Support", cx, self.y + h1 / 2, cz, (self.width, h1, l2), "Ramp2", collider=False)
        self.ramp(l1, l2, h - h1, self.y + h1, self.slope)
        kx, kz = self.at(1.0)
        self.wp(kx, self.y, kz, cap=v)
        px, pz = self.at(l1)
        self.wp(px, self.y + h1, pz, cap=v)
        lipx, lipz = self.at(l1 + l2)
        self.wp(lipx, self.y + h, lipz, fixed=v)
        lip_top = self.y + h
        self.lips.append({"x": lipx, "z": lipz, "top": lip_top, "yaw": self.yaw, "theta": theta, "v": v})
        if slowmo:
            length = l1 + l2 + 8
            sx, sz = self.at(-1.0)
            obj = self.trigger_box("SlowMotion", "SlowMo", sx, self.y, sz, (self.width + 2, h + CP_HEIGHT + 2, length),
                                   offset_s=length / 2 - 1.0,
                                   extra=[{"type": "SlowMotion", "slowMoTime": 1.5}] if self.gc else None)
            self.slowmo_paths.append("SlowMotion/" + obj["name"])
        self.sign(-8, -1, "#FFB000")
        self.camera_cue(l1 + l2, v)
        self.x, self.z = lipx, lipz
        self.y = lip_top

        # The gap: the slowest launch must still clear the landing ramp's top edge.
        land_top = -(h + drop)  # the landing edge sits at the take-off deck's height, or lower for a drop
        slow = self.car.descend_to(v * SLOW[0], theta * SLOW[1], land_top + CLEARANCE)
        if slow is None:
            raise CourseError("slow launch never comes down")
        gap = slow[0] - 1.5
        if gap < 8.0:
            raise CourseError(f"gap {gap:.1f} m too short to be a jump (v={v})")
        # Landing ramp: a steep face sloped close to the nominal path's descent, reaching past the
        # nominal landing, then two gentler faces that round the car out onto the flat deck.
        def line_hit(fs, fa, drag, phi):
            k = math.tan(math.radians(phi))
            return self.car.fly(v * fs, theta * fa, lambda zz: None if zz < gap else land_top - k * (zz - gap), drag=drag)

        phi = 12.0
        for _ in range(3):
            _, vz, vy = line_hit(*NOMINAL, True, phi)
            phi = min(16.0, max(8.0, 0.8 * math.degrees(math.atan2(-vy, vz))))
        steep = max(12.0, line_hit(*NOMINAL, True, phi)[0] - gap + 12.0)
        faces = [(steep, phi), (8.0, phi * 2 / 3), (8.0, phi / 3)]
        profile = []  # (start, length, top, drop, slope) of each face, from the landing edge
        z0, top = gap, land_top
        for length, slope in faces:
            d = length * math.tan(math.radians(slope))
            profile.append((z0, length, top, d, slope))
            z0, top = z0 + length, top - d
        ramp_len = z0 - gap
        h_land = land_top - top

        def face_at(zz):
            for f in profile:
                if f[0] <= zz < f[0] + f[1]:
                    return f
            return None

        def surface(zz):
            if zz < gap:
                return None
            f = face_at(zz)
            return f[2] - f[3] * (zz - f[0]) / f[1] if f else land_top - h_land

        hits = {}
        for label, (fs, fa), drag in (("slow", SLOW, True), ("nominal", NOMINAL, True), ("fast", FAST, False)):
            hit = self.car.fly(v * fs, theta * fa, surface, drag=drag)
            if hit is None:
                raise CourseError(f"{label} launch misses the landing")
            hits[label] = hit
        impacts = []
        for label in ("slow", "nominal", "fast"):
            zn, vz, vy = hits[label]
            f = face_at(zn)
            slope = math.radians(f[4]) if f else 0.0
            impacts.append(abs(vy * math.cos(slope) + vz * math.sin(slope)))
        deck_len = max(hits["fast"][0] + 35.0, gap + ramp_len + 25.0) - gap
        self.log.append(f"jump v={v:.1f} h={h:.1f} th={theta:.1f} drop={drop:.1f} gap={gap:.1f} "
                        f"landing {ramp_len:.0f} m/{h_land:.1f} m at {phi:.1f} deg; "
                        f"slow/nom/fast at {hits['slow'][0]:.0f}/{hits['nominal'][0]:.0f}/{hits['fast'][0]:.0f} m, "
                        f"impact {impacts[0]:.1f}/{impacts[1]:.1f}/{impacts[2]:.1f} m/s")

        # Landing: the faces from the gap's far end down onto the deck, the deck on past the fast landing.
        self.advance(gap)
        deck_top = lip_top + land_top - h_land
        gx, gz = self.at(-gap / 2)
        self.catch(gx, deck_top - DECK_T, gz, self.width, gap)
        self.y = deck_top
        self.deck(0, ramp_len)
        for k, (fz, length, ftop, d, _) in enumerate(profile):
            base = lip_top + ftop - d
            if base - deck_top > 0.05:
                cx, cz = self.at(fz - gap + length / 2)
                self.box("Track", "Support", cx, (base + deck_top) / 2, cz, (self.width, base - deck_top, length), "Ramp2",
                         collider=False)
            self.ramp(fz - gap, length, d, base, self.slope, descending=True)
        nx, nz = self.at(hits["nominal"][0] - gap)
        self.wps.append({"pos": (nx, surface(hits["nominal"][0]) + lip_top + self.car_h, nz), "cap": v, "fixed": v})
        for fz, length, ftop, d, _ in profile:
            if fz + length > hits["nominal"][0] + 3:
                px, pz = self.at(fz + length - gap)
                self.wp(px, lip_top + ftop - d, pz, cap=v)
        self.advance(ramp_len)
        self.v = v
        self.landed_clear = gap + ramp_len - hits["nominal"][0]
        self.free_v, self.free_s = v * FAST[0], self.landed_clear  # a faster launch overshoots the deck
        rest = deck_len - ramp_len
        self.straight(rest, cap=v, checkpoint=True)
        self.spinner(-rest / 2, 1, mesh="cylinder", size=(3, 0.4, 3), height=5)
        self.gaps.append(gap)
        # Landings step the course down; climb back so the decks stay high above the ground.
        if self.y < self.floor:
            self.climb(min(16.0, self.floor + 6.0 - self.y))

    def finish_line(self):
        self.brake_for(20.0)
        # The last checkpoint stands at the start of the finish straight: a crash near the end costs
        # little, and the sprint from it to the line is short, so the run-out is not a runway.
        self.cp_spots.append((len(self.wps) - 1, self.x, self.y, self.z, self.yaw, self.width))
        self.straight(30, cap=20.0)
        self.camera_point(-28.0, 8.0)
        fx, fz = self.at(0)
        length = 4.0
        # A gate like the checkpoints: sized to the flights once every kicker is laid (to_json).
        obj = self.trigger_box("Track", "Finish", fx, self.y, fz, (self.width + 2, CP_HEIGHT + 2, length), tag="Destination")
        self.finish_spot = (fx, self.y, fz, self.yaw, self.width + 2, length)
        self.groups["Track"].pop()  # the finish hangs off the course root
        obj["name"] = "Finish"
        arch_l = self.visual("ArchL", 3.75, (0.6, 7.5, 0.6), "Pillar", mesh="cylinder")
        arch_r = self.visual("ArchR", 3.75, (0.6, 7.5, 0.6), "Pillar", mesh="cylinder")
        arch_l["position"][0] = -(self.width / 2 + 0.6)
        arch_r["position"][0] = self.width / 2 + 0.6
        obj["children"] = [arch_l, arch_r, self.visual("Banner", 7.2, (self.width + 2, 1.2, 0.3), "Flag")]
        self.finish = obj
        for side in (-1, 1):
            self.flag(2, side)
            self.spinner(6, side, mesh="sphere", size=(2.5, 2.5, 2.5), height=6, bike=side > 0)
        # Run-out: past the line the car rolls on with no control and no brakes. A level stretch,
        # then a gentle rise long enough that the fastest car crossing the line at full throttle
        # coasts to a stop on it (and is held there), then a level top. Rails and the end wall are
        # solid and untagged: nothing past the line counts as a crash.
        # Sized for the fastest car on full throttle from the last checkpoint (always the last place
        # on offer) after a reset there; one faster than the rise can take, or that came through
        # the checkpoint flying, reaches the level top slowed and is held by the end wall.
        last = self.cp_spots[-1][0]
        pos = [w["pos"] for w in self.wps]
        sprint = sum(math.dist(pos[i - 1], pos[i]) for i in range(last + 1, len(pos)))
        v_fin = self.fast_car.speed_after(0.0, sprint, self.fast_top)
        coast = self.fast_car.coast(v_fin, lambda s: 0.0 if s < RUN_FLAT else RUN_SLOPE)
        rise = min(max(40.0, (coast - RUN_FLAT) * RUN_MARGIN), RUN_RISE / RUN_SLOPE)
        self.log.append(f"run-out: the fastest car crosses at {v_fin:.1f} m/s after {sprint:.0f} m, coasts "
                        f"{coast:.0f} m; rise {rise:.0f} m to {rise * RUN_SLOPE:.1f} m up")
        spots, catches = len(self.cp_spots), len(self.groups["Catch"])
        y0 = self.y
        self.straight(RUN_FLAT, cap=12.0)
        self.rails(-RUN_FLAT, 0.0, 0.0, 0.0)
        dh = rise * RUN_SLOPE
        self.deck(0, rise)
        self.ramp(0, rise, dh, self.y, self.slope)
        n = math.ceil(rise / 10)
        for i in range(1, n + 1):
            px, pz = self.at(rise * i / n)
            self.wp(px, self.y + dh * i / n, pz, cap=12.0)
        self.rails(0.0, rise, 0.0, dh)
        self.advance(rise)
        self.y += dh
        top = 30.0
        self.deck(0, top, thick=DECK_T + dh)
        px, pz = self.at(top)
        self.wp(px, self.y, pz, cap=4.0)
        self.rails(0.0, top, 0.0, 0.0)
        self.advance(top)
        del self.cp_spots[spots:]
        self.deck(0, 8)
        self.rails(0.0, 8.0, 0.0, 0.0)
        ex, ez = self.at(4)
        self.box("Track", "EndWall", ex, self.y + 1.25, ez, (self.width + 4, 2.5, 2.0), "Barrier")
        del self.groups["Catch"][catches:]  # nothing past the line may turn a win into a crash
        self.y_finish = y0

    def rails(self, s0, s1, h0, h1):
        """Solid, untagged rails beside the deck from s0 to s1 metres on, whose deck rises from h0
        to h1 over it: 1 m over the deck, reaching 0.5 m under it, tilted with the rise."""
        run, dh = s1 - s0, h1 - h0
        pitch = -math.degrees(math.atan2(dh, run))  # nose up along the heading
        for side in (-1, 1):
            rx, rz = self.at((s0 + s1) / 2, side * (self.width / 2 + 0.4))
            self.box("Track", "Rail", rx, self.y + (h0 + h1) / 2 + 0.25, rz, (0.8, 1.5, math.hypot(run, dh) + 0.2),
                     "Barrier", pitch=pitch)

    # ------------------------------------------------------------------ output
    def plan_speeds(self):
        n = len(self.wps)
        pos = [w["pos"] for w in self.wps]
        dist = [0.0] + [math.dist(pos[i - 1], pos[i]) for i in range(1, n)]
        v = [0.0] * n
        v[0] = 8.0
        for i in range(1, n):
            w = self.wps[i]
            if w["fixed"] is not None:
                reach = self.car.speed_after(v[i - 1], dist[i], w["fixed"] * 2)
                if reach < 0.97 * w["fixed"] and not self.wps[i - 1]["fixed"]:
                    raise CourseError(f"waypoint {i}: {w['fixed']:.1f} m/s asked, only {reach:.1f} reachable")
                v[i] = w["fixed"]
            else:
                v[i] = min(w["cap"], max(self.car.speed_after(v[i - 1], dist[i], w["cap"]), 6.0))
        for i in range(n - 2, -1, -1):
            limit = math.sqrt(v[i + 1] ** 2 + 2 * flight.BRAKE_DECEL * dist[i + 1])
            if v[i] > limit:
                if self.wps[i]["fixed"] is not None:
                    raise CourseError(f"waypoint {i}: no room to brake after a jump")
                v[i] = limit
        budget = 0.0
        for i in range(1, n):
            budget += dist[i] / max(3.0, (v[i] + v[i - 1]) / 2)
        return v, budget * 1.5 + 20.0

    def drive_times(self, speeds):
        """Seconds of driving at the planned speeds to each waypoint; the last one is the finish's
        neighbourhood, close enough for spacing checkpoints."""
        t, out = 0.0, [0.0]
        pos = [w["pos"] for w in self.wps]
        for i in range(1, len(pos)):
            t += math.dist(pos[i - 1], pos[i]) / max(3.0, (speeds[i] + speeds[i - 1]) / 2)
            out.append(t)
        fx, _, fz, _, _, _ = self.finish_spot
        k = min(range(len(pos)), key=lambda i: math.hypot(pos[i][0] - fx, pos[i][2] - fz))
        out[-1] = out[k]
        return out

    def line_s(self, x, z):
        """Arc length of the racing line's closest point to (x, z), on the ground plan."""
        best, best_s, s = 1e18, 0.0, 0.0
        pts = [(w["pos"][0], w["pos"][2]) for w in self.wps]
        for (ax, az), (bx, bz) in zip(pts, pts[1:]):
            dx, dz = bx - ax, bz - az
            seg = math.hypot(dx, dz)
            t = 0.0 if seg == 0 else max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / (seg * seg)))
            d = math.hypot(ax + dx * t - x, az + dz * t - z)
            if d < best:
                best, best_s = d, s + seg * t
            s += seg
        return best_s

    def flights(self):
        """World points (x, car-centre y, z) of every flight a player can make from every lip:
        slow, nominal and fast launches of the reference car, and the fastest car at top speed."""
        top_speed = max(vehicles.params(i)["topSpeed"] for i in range(len(vehicles.CATALOGUE)))
        for lip in self.lips:
            fx, fz = self.fwd(lip["yaw"])
            v, th = lip["v"], lip["theta"]
            for speed, angle, drag in ((v * SLOW[0], th * SLOW[1], True), (v * NOMINAL[0], th * NOMINAL[1], True),
                                       (v * FAST[0], th * FAST[1], False), (top_speed, th, False)):
                yield [(lip["x"] + fx * zz, lip["top"] + self.car_h + yy, lip["z"] + fz * zz)
                       for zz, yy, _, _ in self.car.path(speed, angle, drag)]

    def gate_height(self, x, top, z, yaw, width, length):
        """Height from 0.5 m under the deck that holds every flight crossing this gate."""
        fx, fz = self.fwd(yaw)
        rx, rz = self.right(yaw)
        need = CP_HEIGHT
        for path in self.flights():
            for px, py, pz in path:
                along = (px - x) * fx + (pz - z) * fz
                side = (px - x) * rx + (pz - z) * rz
                if abs(along) <= length / 2 and abs(side) <= width / 2 and py > top:
                    need = max(need, py - (top - 0.5) + GATE_MARGIN)
        return math.ceil(need * 2) / 2

    def build_checkpoints(self, count, times):
        """`count` checkpoints spread over the places on offer, and more wherever the drive from
        one to the next (or from the start, or on to the finish) would take longer than CP_EVERY."""
        spots = self.cp_spots
        if len(spots) < count:
            raise CourseError(f"only {len(spots)} checkpoint places for {count}")
        picks = {round(i * (len(spots) - 1) / (count - 1)) for i in range(count)}
        limit = CP_EVERY[0 if self.level < 10 else 1] * 0.9
        at = [times[sp[0]] for sp in spots]
        marks = [0.0] + sorted(at[i] for i in picks) + [times[-1]]
        while True:
            worst = max(range(len(marks) - 1), key=lambda k: marks[k + 1] - marks[k])
            a, b = marks[worst], marks[worst + 1]
            if b - a <= limit:
                break
            inside = [i for i in range(len(spots)) if a + 1.0 < at[i] < b - 1.0 and i not in picks]
            if not inside:
                raise CourseError(f"{b - a:.0f} s between checkpoints and no place for one between")
            best = min(inside, key=lambda i: abs(at[i] - (a + b) / 2))
            picks.add(best)
            marks = sorted(marks + [at[best]])
        picks = sorted(picks)
        paths = []
        for k, i in enumerate(picks):
            _, x, top, z, yaw, width = spots[i]
            height = self.gate_height(x, top, z, yaw, width + 2, 3.0)
            obj = self.trigger_box("Checkpoints", "Checkpoint", x, top, z, (width + 2, height, 3.0), yaw=yaw,
                                   extra=[{"type": "CheckPoints", "disableTime": 1.5}] if self.gc else None)
            obj["name"] = f"Checkpoint{k + 1}"
            obj["children"] = [self.visual("Gate", 5.0, (width + 2, 0.6, 0.3), "Flag")]
            paths.append("Checkpoints/" + obj["name"])
        return paths

    def to_json(self, cp_count):
        if self.min_top < 40 or self.max_top > 150:
            raise CourseError(f"decks between {self.min_top:.0f} and {self.max_top:.0f} m, not 40..150")
        speeds, budget = self.plan_speeds()
        cps = self.build_checkpoints(cp_count, self.drive_times(speeds))
        fx, top, fz, yaw, width, length = self.finish_spot
        box = self.finish["components"][0]
        box["size"][1] = max(box["size"][1], self.gate_height(fx, top, fz, yaw, width, length))
        box["center"][1] = r(-0.5 + box["size"][1] / 2 - self.car_h)
        xs = [p[0] for p in self.pts]
        zs = [p[1] for p in self.pts]
        cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
        # Wide enough that a car flying off any edge, even backwards off the start, still meets it.
        sx, sz = max(xs) - min(xs) + 400, max(zs) - min(zs) + 400
        kill_y = self.min_top - 25.0
        kill = {"name": "KillZone", "tag": "Obstacle", "position": vec(cx, kill_y, cz), "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": vec(sx, 10, sz)}]}
        self.groups["Obstacles"].insert(0, kill)
        ground = {"name": "Ground", "position": vec(cx, -0.5, cz), "components": [
            {"type": "MeshRenderer", "mesh": "box", "material": "Ground", "size": vec(sx + 400, 1, sz + 400)}]}
        self.groups["Decor"].insert(0, ground)

        obstacles = sorted(self.obstacle_objs, key=lambda o: self.line_s(o["position"][0], o["position"][2]))
        obstacle_paths = (["Obstacles/" + o["name"] for o in obstacles] + ["Obstacles/KillZone"] +
                          ["Catch/" + o["name"] for o in self.groups["Catch"]])
        start = self.wps[0]["pos"]
        line = {"type": "RacingLine",
                "waypoints": [vec(*w["pos"]) for w in self.wps],
                "speeds": [r(s, 2) for s in speeds],
                "timeBudget": r(budget, 1),
                "startPoint": vec(*start),
                "checkpoints": cps, "obstacles": obstacle_paths, "slowmos": self.slowmo_paths,
                "finish": "Finish"}
        # The car is put down at the level scene's start point, made from this line's start.
        root = {"name": f"Course{self.level + 1:02d}", "active": False, "components": [line], "children": [
            {"name": g, "children": objs} for g, objs in self.groups.items() if objs] + [self.finish]}
        doc = {
            "comment": f"Level {self.level}: made by tools/coursegen (edit the generator, not this file).",
            "assets": MATERIALS,
            "objects": [root],
        }
        return doc, budget


MATERIALS = [
    {"kind": "Material", "name": "Ramp1", "color": "#8FA1A4"},
    {"kind": "Material", "name": "Ramp2", "color": "#5F7E8C"},
    {"kind": "Material", "name": "Ramp3", "color": "#CEFFFE"},
    {"kind": "Material", "name": "Flag", "color": "#CEFFFE"},
    {"kind": "Material", "name": "Barrier", "color": "#E04040"},
    {"kind": "Material", "name": "Pillar", "color": "#6B6F73"},
    {"kind": "Material", "name": "Sign", "color": "#FFFFFF"},
    {"kind": "Material", "name": "Chevron", "color": "#FFD21F"},
    {"kind": "Material", "name": "Ground", "color": "#4E7A45"},
]


# ---------------------------------------------------------------------- the levels
def level_plan(c):
    """Lays out level c.level on course c. Difficulty rises with the level: faster, longer jumps,
    narrower decks, more and tighter turns, drops and stacked climbs."""
    L = c.level
    rng = c.rng
    c.gaps = []
    jv = lambda: min(31.0, 21.0 + 0.45 * L + rng.uniform(0, 1.5))
    jh = lambda: 1.6 + 0.12 * L + rng.uniform(0, 0.4)
    jt = lambda: 10.0 + 0.25 * L + rng.uniform(0, 1.0)
    radius = lambda: max(40.0, 75.0 - 1.8 * L - rng.uniform(0, 10))
    bank = 4.0 + 0.3 * L

    c.deck(-15, 0)  # pad behind the start point
    c.camera_point(-14.0, 7.0)
    c.sign(6, -1, "#40A0FF")
    c.flag(2, -1)
    c.flag(2, 1)
    if L == 0:
        c.straight(140, clear=True)
        c.jump(21.0, 1.6, 10.0)
        c.turn(40, 70, bank)
        c.straight(40, checkpoint=True)
        c.jump(22.5, 1.8, 10.5, slowmo=True)
        c.turn(-40, 70, bank)
        c.straight(50, checkpoint=True, barriers=True)
        c.finish_line()
        return 3
    if L == 1:
        c.straight(90)
        c.jump(21.5, 1.7, 10.5)
        c.climb(6.0)
        c.straight(50, checkpoint=True, barriers=True)
        c.turn(-55, 65, bank)
        c.straight(30, checkpoint=True)
        c.jump(23.0, 1.9, 11.0, slowmo=True)
        c.turn(55, 65, bank)
        c.jump(22.0, 1.8, 10.5)
        c.finish_line()
        return 3
    if L == 2:
        c.straight(90)
        c.jump(22.0, 1.8, 10.5)
        c.turn(45, 60, bank)
        c.straight(40, checkpoint=True)
        c.jump(23.5, 2.0, 11.0, drop=2.5, slowmo=True)
        c.climb(7.0)
        c.straight(40, checkpoint=True, barriers=True)
        c.turn(-70, 60, bank)
        c.jump(22.5, 1.9, 11.0)
        c.turn(25, 70, bank)
        c.straight(30, checkpoint=True)
        c.finish_line()
        return 3

    # Level 3 and up: a seeded mix of sections.
    sections = 4 + L // 2
    c.straight(80)
    kinds = ["jump", "turn", "jump", "platform"]
    if L >= 3:
        kinds += ["drop"]
    if L >= 4:
        kinds += ["climb", "descent"]
    if L >= 6:
        kinds += ["double", "scurve"]
    if L >= 9:
        kinds += ["narrow"]
    big = rng.randrange(sections)
    last = None
    for i in range(sections):
        kind = rng.choice([k for k in kinds if k != last])
        if i == big:
            kind = "jump"
        if kind == "climb" and c.y > 135:
            kind = "turn"
        if kind in ("descent", "drop") and c.y < c.floor + 4:
            kind = "climb"
        last = kind
        if kind == "jump":
            c.jump(jv() + (1.5 if i == big else 0.0), jh(), jt(), slowmo=(i == big or rng.random() < 0.25))
        elif kind == "drop":
            c.jump(jv(), jh() * 0.8, jt() - 1.5, drop=3.0 + 0.25 * L, slowmo=rng.random() < 0.5)
        elif kind == "double":
            c.jump(jv() - 1.0, jh() * 0.8, jt())
            c.jump(jv(), jh(), jt())
        elif kind in ("turn", "scurve"):
            turns = 2 if kind == "scurve" else 1
            for t in range(turns):
                mag = rng.uniform(30, min(75, 40 + 3 * L))
                sign = (-1 if c.yaw > 0 else 1) if abs(c.yaw) > 20 or t > 0 else rng.choice((-1, 1))
                if abs(c.yaw + sign * mag) > 75:
                    mag = max(20.0, 75 - abs(c.yaw))
                c.turn(sign * mag, radius(), bank)
                c.straight(20 if kind == "scurve" and t == 0 else 35, checkpoint=t == turns - 1)
        elif kind == "platform":
            c.straight(rng.uniform(60, 90), checkpoint=True, barriers=c.width >= 10)
        elif kind == "climb":
            c.climb(rng.uniform(5, 9))
            c.straight(35, checkpoint=True)
        elif kind == "descent":
            c.climb(rng.uniform(4, 7), slope=6.0, down=True)
            c.straight(40, checkpoint=True)
        elif kind == "narrow":
            w = c.width
            c.width = max(8.0, w - 2.0)
            c.straight(50, checkpoint=True)
            c.jump(jv(), jh(), jt())
            c.width = w
    if c.yaw != 0 and abs(c.yaw) > 10:
        c.turn(-c.yaw * 0.6, radius(), bank)
    c.straight(30, checkpoint=True)
    c.finish_line()
    return 3 + L // 5


# ---------------------------------------------------------------------- writing
def dump(doc):
    """JSON with one line per leaf object, so diffs stay readable."""
    def enc(v, indent):
        pad = " " * indent
        if isinstance(v, dict):
            if "children" not in v and indent > 0:
                return json.dumps(v, separators=(", ", ": "))
            items = [f'{pad}  {json.dumps(k)}: {enc(x, indent + 2)}' for k, x in v.items()]
            return "{\n" + ",\n".join(items) + "\n" + pad + "}"
        if isinstance(v, list) and v and all(isinstance(x, dict) for x in v):
            return "[\n" + ",\n".join(pad + "  " + enc(x, indent + 2) for x in v) + "\n" + pad + "]"
        return json.dumps(v, separators=(", ", ": "))
    return enc(doc, 0) + "\n"


def parse_levels(text):
    out = set()
    for part in text.split(","):
        a, _, b = part.partition("-")
        out.update(range(int(a), int(b or a) + 1))
    return sorted(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--levels", default="1-20", help="course numbers, 1-based (e.g. 1-3,7)")
    ap.add_argument("--vehicles", default="1-20", help="vehicle numbers, 1-based")
    ap.add_argument("--game-components", action=argparse.BooleanOptionalAction, default=True,
                    help="add CheckPoints, SlowMotion, BillboardEffect, Rotate, MotorbikeRotation to the courses "
                         "(on by default now that the game has them)")
    ap.add_argument("--out", default=os.path.join(REPO, "content"))
    ap.add_argument("-v", "--verbose", action="store_true")
    ap.add_argument("--layout", type=int, help="try this seeded layout instead of the LAYOUT table's")
    args = ap.parse_args()

    os.makedirs(os.path.join(args.out, "courses"), exist_ok=True)
    os.makedirs(os.path.join(args.out, "vehicles"), exist_ok=True)
    for n in parse_levels(args.levels):
        c = Course(n - 1, args.game_components, args.layout)
        try:
            cps = level_plan(c)
            doc, budget = c.to_json(cps)
        except CourseError as e:
            raise SystemExit(f"course{n:02d}: {e}")
        path = os.path.join(args.out, "courses", f"course{n:02d}.json")
        with open(path, "w") as f:
            f.write(dump(doc))
        objs = sum(len(g) for g in c.groups.values())
        print(f"course{n:02d}: {len(c.wps)} waypoints, {objs} objects, width {c.width:.1f}, gaps "
              f"{', '.join(f'{g:.0f}' for g in c.gaps)} m, budget {budget:.0f} s, decks {c.min_top:.0f} m and up")
        if args.verbose:
            for line in c.log:
                print("   ", line)
    for n in parse_levels(args.vehicles):
        path = os.path.join(args.out, "vehicles", f"vehicle{n:02d}.json")
        with open(path, "w") as f:
            f.write(dump(vehicles.vehicle_file(n - 1)))
    print(f"vehicles: {len(parse_levels(args.vehicles))} written")


if __name__ == "__main__":
    main()
