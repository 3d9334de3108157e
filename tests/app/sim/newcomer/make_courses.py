#!/usr/bin/env python3
"""Writes courses/course02.json and course03.json, the newcomer's hidden-bend fixtures: a straight
run-up, a blind hill, and a tight right-hander (radius 30 m) just past its foot with nothing to
announce it. course03 is course02 without its racing line. Run from this folder."""
import json
import math

H, RAMP = 6.0, 24.0         # hill height and the length of each of its slopes
HILL_W = 120.0              # wide enough to hide the whole bend behind it
TOP = 6.0                   # flat top
UP0 = 160.0                 # where the climb starts
DOWN1 = UP0 + 2 * RAMP + TOP  # the hill's foot
R, Z0 = 30.0, DOWN1 + 6.0   # the bend: radius, and where it starts


def box(name, pos, size, yaw=0.0):
    o = {"name": name, "position": [round(p, 3) for p in pos]}
    if yaw:
        o["rotation"] = [0, round(yaw, 3), 0]
    o["components"] = [{"type": "BoxCollider", "size": size, "friction": 0.9},
                       {"type": "MeshRenderer", "mesh": "box", "material": "Deck", "size": size}]
    return o


def ramp(name, z, descending):
    o = {"name": name, "position": [0, 20, z + RAMP / 2]}
    if descending:
        o["rotation"] = [0, 180, 0]
    size = [HILL_W, H, RAMP]
    o["components"] = [{"type": "MeshCollider", "shape": "ramp", "size": size, "friction": 0.9},
                       {"type": "MeshRenderer", "mesh": "ramp", "material": "Deck", "size": size}]
    return o


def trigger(name, pos, tag=None, yaw=0.0, checkpoint=False):
    o = {"name": name, "position": pos}
    if tag:
        o["tag"] = tag
    if yaw:
        o["rotation"] = [0, yaw, 0]
    o["components"] = [{"type": "BoxCollider", "size": [16, 8, 3], "isTrigger": True}]
    if checkpoint:
        o["components"].append({"type": "CheckPoints"})
    return o


parts = [box("DeckA", (0, 19.5, (UP0 - 15) / 2), [14, 1, UP0 + 15]),
         ramp("HillUp", UP0, False),
         box("HillTop", (0, 20 + (H - 1) / 2, UP0 + RAMP + TOP / 2), [HILL_W, H + 1, TOP]),
         ramp("HillDown", UP0 + RAMP + TOP, True),
         box("DeckB", (0, 19.5, (DOWN1 + Z0) / 2), [14, 1, Z0 - DOWN1 + 0.4])]
chord = 2 * R * math.sin(math.radians(7.5))
for i in range(6):
    th = math.radians(7.5 + 15 * i)
    parts.append(box("Bend%d" % (i + 1), (R - R * math.cos(th), 19.5, Z0 + R * math.sin(th)),
                     [14, 1, round(chord * (R + 7) / R + 0.6, 3)], yaw=math.degrees(th)))
parts += [box("DeckC", (R + 50, 19.5, Z0 + R), [14, 1, 100], yaw=90),
          {"name": "Checkpoints", "children": [trigger("Checkpoint1", [0, 20.7, 100], checkpoint=True)]},
          {"name": "KillZone", "tag": "Obstacle", "position": [0, 0, 150],
           "components": [{"type": "BoxCollider", "size": [400, 2, 800], "isTrigger": True}]},
          trigger("Finish", [R + 60, 20.7, Z0 + R], tag="Destination", yaw=90)]
line = {"type": "RacingLine",
        "waypoints": [[0, 20.7, 0], [0, 20.7, 100], [0, 20.7, UP0], [0, 20.7 + H, UP0 + RAMP],
                      [0, 20.7 + H, UP0 + RAMP + TOP], [0, 20.7, DOWN1], [0, 20.7, Z0],
                      [R - R * math.cos(math.radians(45)), 20.7, Z0 + R * math.sin(math.radians(45))],
                      [R, 20.7, Z0 + R], [R + 60, 20.7, Z0 + R], [R + 80, 20.7, Z0 + R]],
        "speeds": [10, 20, 12, 12, 12, 12, 10, 10, 10, 14, 6], "timeBudget": 60, "startPoint": [0, 20.7, 0],
        "checkpoints": ["Checkpoints/Checkpoint1"], "obstacles": ["KillZone"], "slowmos": [], "finish": "Finish"}


def write(path, name, with_line, comment):
    root = {"name": name, "active": False}
    if with_line:
        root["components"] = [line]
    root["children"] = parts
    doc = {"assets": [{"kind": "Material", "name": "Deck", "color": "#808890"}], "objects": [root]}
    with open(path, "w") as f:
        f.write("// " + comment + " Made by make_courses.py.\n" + json.dumps(doc, indent=1) + "\n")


write("courses/course02.json", "Course02", True,
      "A blind hill, then a tight right-hander just past its foot that nothing announces.")
write("courses/course03.json", "Course03", False, "course02 without its racing line.")
