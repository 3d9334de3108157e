"""The twenty vehicle templates: tuning, look, sounds, name and price.

Vehicle 0 keeps the engine's default tuning (the autopilot's reference car); the others differ from
it in mass, engine, grip, suspension and top speed. Field names follow VehicleParams.
"""

import os
import wave


# VehicleParams defaults, mirrored so the generator can size jumps for vehicle 0.
DEFAULTS = {
    "chassisHalfExtents": [0.9, 0.35, 2.1],
    "mass": 1200.0,
    "centerOfMassOffset": [0.0, -0.3, 0.025],
    "wheelRadius": 0.34,
    "wheelWidth": 0.24,
    "frontAxleZ": 1.35,
    "rearAxleZ": -1.3,
    "trackHalfWidth": 0.8,
    "connectionHeight": -0.1,
    "suspensionRestLength": 0.35,
    "suspensionStiffness": 35.0,
    "dampingCompression": 4.0,
    "dampingRelaxation": 4.5,
    "maxSuspensionTravel": 0.25,
    "maxSuspensionForce": 60000.0,
    "antiRollStiffness": 12.0,
    "frictionSlip": 2.2,
    "rollInfluence": 0.1,
    "maxEngineForce": 7000.0,
    "frontDriveShare": 0.4,
    "maxBrakeForce": 12000.0,
    "rollingResistance": 150.0,
    "dragCoefficient": 0.35,
    "maxSteeringAngle": 0.55,
    "steeringAtTopSpeed": 0.3,
    "steeringSpeed": 3.0,
    "downforceCoefficient": 1.2,
    "airControlAccel": 1.5,
    "airLevelingAccel": 4.0,
    "airAngularDamping": 1.5,
    "topSpeed": 45.0,
    "reverseTopSpeed": 10.0,
    "holdSpeed": 0.4,
}

PRICES = [0, 1500, 3000, 4500, 6000, 8000, 10000, 12500, 15000, 17500,
          20000, 23000, 26000, 29000, 33000, 37000, 42000, 47000, 53000, 60000]

# name, shape, body colour, accent colour, then the tuning that differs from the defaults.
CATALOGUE = [
    ("Rookie", "sedan", "#E8E4D8", "#2A6FDB", {}),
    ("Pebble", "buggy", "#F2B33D", "#3A3A3A",
     {"mass": 950.0, "chassisHalfExtents": [0.85, 0.3, 1.8], "frontAxleZ": 1.2, "rearAxleZ": -1.15,
      "wheelRadius": 0.38, "suspensionRestLength": 0.42, "maxSuspensionTravel": 0.3, "maxEngineForce": 6200.0,
      "topSpeed": 42.0, "frictionSlip": 2.1}),
    ("Drifter", "sports", "#D7263D", "#F4F4F4",
     {"mass": 1100.0, "chassisHalfExtents": [0.92, 0.3, 2.15], "wheelRadius": 0.33, "suspensionStiffness": 42.0,
      "maxEngineForce": 7600.0, "frontDriveShare": 0.0, "frictionSlip": 2.0, "topSpeed": 47.0}),
    ("Mule", "truck", "#5B8C3A", "#D9C27E",
     {"mass": 1900.0, "chassisHalfExtents": [1.0, 0.45, 2.5], "frontAxleZ": 1.6, "rearAxleZ": -1.6,
      "trackHalfWidth": 0.9, "wheelRadius": 0.45, "wheelWidth": 0.3, "suspensionRestLength": 0.4,
      "maxEngineForce": 11000.0, "maxBrakeForce": 18000.0, "topSpeed": 43.0, "frictionSlip": 2.3}),
    ("Sprite", "sedan", "#7FD1B9", "#1E2D3B",
     {"mass": 1050.0, "chassisHalfExtents": [0.85, 0.33, 2.0], "maxEngineForce": 7000.0, "topSpeed": 48.0,
      "frontDriveShare": 1.0, "frictionSlip": 2.25}),
    ("Dune Hopper", "buggy", "#C9733E", "#F6E7C1",
     {"mass": 1000.0, "chassisHalfExtents": [0.9, 0.32, 1.9], "frontAxleZ": 1.25, "rearAxleZ": -1.2,
      "wheelRadius": 0.42, "wheelWidth": 0.3, "suspensionRestLength": 0.45, "maxSuspensionTravel": 0.32,
      "suspensionStiffness": 30.0, "dampingCompression": 3.6, "maxEngineForce": 7400.0, "topSpeed": 46.0,
      "airControlAccel": 1.9}),
    ("Comet", "sports", "#3B3B98", "#F8EFBA",
     {"mass": 1150.0, "chassisHalfExtents": [0.93, 0.29, 2.2], "wheelRadius": 0.33, "suspensionStiffness": 45.0,
      "maxEngineForce": 8600.0, "topSpeed": 50.0, "frictionSlip": 2.35, "downforceCoefficient": 1.6}),
    ("Hauler", "van", "#F0F0F0", "#E55934",
     {"mass": 1700.0, "chassisHalfExtents": [0.98, 0.55, 2.4], "frontAxleZ": 1.5, "rearAxleZ": -1.5,
      "trackHalfWidth": 0.88, "wheelRadius": 0.38, "centerOfMassOffset": [0.0, -0.4, 0.0],
      "maxEngineForce": 10000.0, "maxBrakeForce": 16000.0, "topSpeed": 44.0, "antiRollStiffness": 16.0}),
    ("Viper", "muscle", "#1B998B", "#111111",
     {"mass": 1450.0, "chassisHalfExtents": [0.95, 0.34, 2.3], "frontAxleZ": 1.45, "rearAxleZ": -1.4,
      "wheelRadius": 0.36, "maxEngineForce": 10500.0, "frontDriveShare": 0.0, "topSpeed": 51.0,
      "frictionSlip": 2.3}),
    ("Ranger", "rally", "#2E86AB", "#F6F5AE",
     {"mass": 1250.0, "chassisHalfExtents": [0.9, 0.35, 2.1], "wheelRadius": 0.37, "suspensionRestLength": 0.4,
      "maxSuspensionTravel": 0.3, "maxEngineForce": 9000.0, "frontDriveShare": 0.5, "topSpeed": 50.0,
      "frictionSlip": 2.5}),
    ("Bulldog", "truck", "#4A4E69", "#F2E94E",
     {"mass": 2300.0, "chassisHalfExtents": [1.05, 0.5, 2.6], "frontAxleZ": 1.7, "rearAxleZ": -1.7,
      "trackHalfWidth": 0.95, "wheelRadius": 0.5, "wheelWidth": 0.34, "suspensionRestLength": 0.45,
      "maxSuspensionTravel": 0.3, "maxEngineForce": 14500.0, "maxBrakeForce": 22000.0, "topSpeed": 46.0,
      "frictionSlip": 2.4, "antiRollStiffness": 15.0}),
    ("Zephyr", "sports", "#F7F7FF", "#0AD3FF",
     {"mass": 1080.0, "chassisHalfExtents": [0.92, 0.28, 2.15], "wheelRadius": 0.33, "suspensionStiffness": 46.0,
      "maxEngineForce": 9000.0, "topSpeed": 53.0, "frictionSlip": 2.4, "downforceCoefficient": 1.8,
      "dragCoefficient": 0.3}),
    ("Ironclad", "muscle", "#6D6875", "#E5989B",
     {"mass": 1600.0, "chassisHalfExtents": [0.97, 0.36, 2.35], "frontAxleZ": 1.5, "rearAxleZ": -1.45,
      "wheelRadius": 0.37, "maxEngineForce": 12500.0, "frontDriveShare": 0.2, "topSpeed": 54.0,
      "frictionSlip": 2.4}),
    ("Scarab", "buggy", "#264653", "#E9C46A",
     {"mass": 980.0, "chassisHalfExtents": [0.9, 0.3, 1.85], "frontAxleZ": 1.22, "rearAxleZ": -1.18,
      "wheelRadius": 0.44, "wheelWidth": 0.32, "suspensionRestLength": 0.46, "maxSuspensionTravel": 0.34,
      "suspensionStiffness": 32.0, "maxEngineForce": 8600.0, "topSpeed": 52.0, "frictionSlip": 2.6,
      "airControlAccel": 2.0}),
    ("Falcon", "rally", "#E76F51", "#FFFFFF",
     {"mass": 1220.0, "chassisHalfExtents": [0.9, 0.33, 2.1], "wheelRadius": 0.36, "suspensionRestLength": 0.38,
      "maxEngineForce": 10500.0, "frontDriveShare": 0.5, "topSpeed": 55.0, "frictionSlip": 2.6,
      "steeringSpeed": 3.5}),
    ("Monolith", "truck", "#222222", "#FF6B35",
     {"mass": 2600.0, "chassisHalfExtents": [1.1, 0.55, 2.7], "frontAxleZ": 1.75, "rearAxleZ": -1.75,
      "trackHalfWidth": 1.0, "wheelRadius": 0.55, "wheelWidth": 0.38, "suspensionRestLength": 0.5,
      "maxSuspensionTravel": 0.34, "maxSuspensionForce": 80000.0, "maxEngineForce": 18000.0,
      "maxBrakeForce": 26000.0, "topSpeed": 50.0, "frictionSlip": 2.5, "antiRollStiffness": 18.0}),
    ("Stinger", "formula", "#FFD23F", "#161616",
     {"mass": 900.0, "chassisHalfExtents": [0.85, 0.25, 2.3], "frontAxleZ": 1.55, "rearAxleZ": -1.45,
      "trackHalfWidth": 0.78, "wheelRadius": 0.32, "suspensionStiffness": 50.0, "suspensionRestLength": 0.3,
      "maxEngineForce": 9000.0, "frontDriveShare": 0.0, "topSpeed": 58.0, "frictionSlip": 2.7,
      "downforceCoefficient": 2.4, "dragCoefficient": 0.28}),
    ("Thunder", "muscle", "#540D6E", "#EE4266",
     {"mass": 1550.0, "chassisHalfExtents": [0.97, 0.35, 2.35], "frontAxleZ": 1.5, "rearAxleZ": -1.45,
      "wheelRadius": 0.38, "maxEngineForce": 14500.0, "frontDriveShare": 0.25, "topSpeed": 58.0,
      "frictionSlip": 2.6, "downforceCoefficient": 1.8}),
    ("Phantom", "sports", "#0B0C10", "#66FCF1",
     {"mass": 1120.0, "chassisHalfExtents": [0.93, 0.28, 2.2], "wheelRadius": 0.34, "suspensionStiffness": 48.0,
      "maxEngineForce": 11500.0, "frontDriveShare": 0.3, "topSpeed": 60.0, "frictionSlip": 2.75,
      "downforceCoefficient": 2.2, "dragCoefficient": 0.3}),
    ("Skyline Legend", "formula", "#FFFFFF", "#C1121F",
     {"mass": 950.0, "chassisHalfExtents": [0.88, 0.26, 2.35], "frontAxleZ": 1.6, "rearAxleZ": -1.5,
      "trackHalfWidth": 0.8, "wheelRadius": 0.33, "suspensionStiffness": 52.0, "suspensionRestLength": 0.3,
      "maxEngineForce": 11500.0, "frontDriveShare": 0.35, "topSpeed": 62.0, "frictionSlip": 2.8,
      "downforceCoefficient": 2.6, "dragCoefficient": 0.27, "steeringSpeed": 3.6}),
]

VEHICLE_FIELDS = list(DEFAULTS.keys())


def params(index):
    p = dict(DEFAULTS)
    p.update(CATALOGUE[index][4])
    return p


def rest_height(p):
    """Chassis origin above flat ground once settled (same formula as VehicleDynamics::RestHeightFor)."""
    sag = min(9.81 / (4.0 * p["suspensionStiffness"]), p["maxSuspensionTravel"])
    return p["wheelRadius"] + p["suspensionRestLength"] - sag - p["connectionHeight"]


def check(p, label):
    """The same limits ValidateVehicleParams applies, so a bad entry fails here, not in the game."""
    h = p["chassisHalfExtents"]
    problems = []
    if min(h) <= 0:
        problems.append("chassisHalfExtents")
    for key in ("mass", "wheelRadius", "wheelWidth", "trackHalfWidth", "suspensionRestLength",
                "suspensionStiffness", "maxSuspensionTravel", "maxSuspensionForce", "frictionSlip",
                "steeringSpeed", "topSpeed", "reverseTopSpeed"):
        if not p[key] > 0:
            problems.append(key)
    if p["frontAxleZ"] <= p["rearAxleZ"]:
        problems.append("frontAxleZ")
    for key, lo, hi in (("rollInfluence", 0, 1), ("frontDriveShare", 0, 1), ("maxSteeringAngle", 0, 1.2),
                        ("steeringAtTopSpeed", 0, 1)):
        if not lo <= p[key] <= hi:
            problems.append(key)
    if problems:
        raise SystemExit(f"{label}: bad tuning: {', '.join(problems)}")


def clip(name, file, tone_hz):
    """An AudioClip of a WAV file made by tools/soundgen, its length read from the file."""
    with wave.open(os.path.join(os.path.dirname(__file__), "..", "..", "content", file)) as w:
        length = round(w.getnframes() / w.getframerate(), 4)
    return {"kind": "AudioClip", "name": name, "length": length, "file": file, "toneHz": tone_hz}


def _box(name, pos, size, material, color=None):
    comp = {"type": "MeshRenderer", "mesh": "box", "material": material, "size": size}
    if color:
        comp.update({"overrideColor": True, "color": color})
    return {"name": name, "position": pos, "components": [comp]}


def vehicle_file(index):
    name, shape, body, accent, _ = CATALOGUE[index]
    p = params(index)
    check(p, f"vehicle{index + 1:02d}")
    hx, hy, hz = p["chassisHalfExtents"]
    r = lambda v: round(v, 4)

    # Visual parts by body shape: a body slab, a cabin, and a few shape-specific extras.
    cabin_len = {"truck": 0.35, "van": 0.75, "buggy": 0.4, "formula": 0.22, "sports": 0.4}.get(shape, 0.45)
    cabin_h = {"truck": 0.7, "van": 0.75, "buggy": 0.5, "formula": 0.3, "sports": 0.42, "muscle": 0.45}.get(shape, 0.55)
    cabin_z = {"truck": 0.45 * hz, "van": -0.1 * hz, "formula": -0.1 * hz}.get(shape, -0.1 * hz)
    parts = [
        _box("Body", [0, 0, 0], [r(2 * hx), r(2 * hy), r(2 * hz)], "VehicleBody", body),
        _box("Cabin", [0, r(hy + cabin_h / 2), r(cabin_z)], [r(2 * hx * 0.85), r(cabin_h), r(2 * hz * cabin_len)],
             "VehicleGlass"),
    ]
    if shape in ("sports", "muscle", "formula", "rally"):
        parts.append(_box("Spoiler", [0, r(hy + 0.25), r(-hz + 0.15)], [r(2 * hx), 0.08, 0.35], "VehicleBody", accent))
    if shape == "truck":
        parts.append(_box("Bed", [0, r(hy + 0.1), r(-0.45 * hz)], [r(2 * hx * 0.95), 0.2, r(hz * 0.9)], "VehicleBody", accent))
    if shape == "buggy":
        parts.append(_box("RollBar", [0, r(hy + 0.55), r(-0.25 * hz)], [r(2 * hx * 0.9), 0.1, 0.1], "VehicleBody", accent))
    parts.append(_box("Stripe", [0, r(hy + 0.005), 0], [0.3, 0.02, r(2 * hz * 0.98)], "VehicleBody", accent))

    sag = min(9.81 / (4.0 * p["suspensionStiffness"]), p["maxSuspensionTravel"])
    wheel_y = p["connectionHeight"] - (p["suspensionRestLength"] - sag)
    d = 2 * p["wheelRadius"]
    for wheel, x, z in (("WheelFL", -1, p["frontAxleZ"]), ("WheelFR", 1, p["frontAxleZ"]),
                        ("WheelRL", -1, p["rearAxleZ"]), ("WheelRR", 1, p["rearAxleZ"])):
        parts.append({"name": wheel, "position": [r(x * p["trackHalfWidth"]), r(wheel_y), r(z)], "rotation": [0, 0, 90],
                      "components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": "VehicleTyre",
                                      "size": [r(d), r(p["wheelWidth"]), r(d)]}]})

    controller = {"type": "VehicleController", "displayName": name, "price": PRICES[index], "bodyColor": body,
                  "accentColor": accent, "bodyShape": shape}
    controller.update({k: p[k] for k in VEHICLE_FIELDS})
    template = {
        "name": f"Vehicle{index + 1:02d}",
        "tag": "Player",
        "components": [
            controller,
            {"type": "Rigidbody", "mass": p["mass"], "ccd": True, "centerOfMass": p["centerOfMassOffset"],
             "angularDamping": 0.05},
            {"type": "BoxCollider", "size": [r(2 * hx), r(2 * hy), r(2 * hz)], "friction": 0.4},
            # The game's side of the car: finish and obstacle triggers, and the rewind recorder
            # (a template can't point into a scene, so its camera points stay empty).
            {"type": "CarCollisions"},
            {"type": "RewindManager", "cameraPoints": []},
            # Finds its EngineSound, LandingSound and CrashSound children itself: paths in a
            # template resolve differently when a scene places it than when it is instantiated.
            # The engine sits under the music and the chimes: it is heard all the time.
            {"type": "VehicleAudio", "idleVolume": 0.25, "topVolume": 0.55, "throttleVolume": 0.1},
        ],
        "children": parts + [
            {"name": name, "components": [{"type": "AudioSource", "clip": sound, "output": "SFX", "playOnAwake": False,
                                           "spatial": True}]}
            for name, sound in (("EngineSound", "EngineNote"), ("LandingSound", "Landing"), ("CrashSound", "Crash"))],
    }
    return {
        "comment": f"Vehicle {index}: {name} ({shape}). Made by tools/coursegen; edit the generator, not this file.",
        "assets": [
            {"kind": "Material", "name": "VehicleBody", "color": "#FFFFFF"},
            {"kind": "Material", "name": "VehicleGlass", "color": "#22303C"},
            {"kind": "Material", "name": "VehicleTyre", "color": "#1A1A1A"},
        ] + [clip(n, f, hz) for n, f, hz in (("EngineNote", "sounds/engine.wav", 80), ("Landing", "sounds/landing.wav", 70),
                                            ("Crash", "sounds/crash.wav", 55))],
        "templates": [template],
    }
