"""Vehicle 0's motion as the course pieces need it: acceleration on a deck, and ballistic flight
from a ramp lip (g = 9.81, air drag as VehicleDynamics applies it)."""

import math

G = 9.81
ENGINE_SHARE = 0.7   # of the ideal engine pull the autopilot is assumed to get; keeps run-ups generous
BRAKE_DECEL = 4.0    # m/s^2 the speed plan asks of the brakes
LATERAL_ACCEL = 4.5  # m/s^2 in a flat turn


class Car:
    def __init__(self, params, share=ENGINE_SHARE):
        self.p = params
        self.mass = params["mass"]
        self.drag = params["dragCoefficient"]
        self.share = share

    def accel(self, v):
        p = self.p
        pull = p["maxEngineForce"] * max(0.0, 1.0 - (v / p["topSpeed"]) ** 2) * self.share
        return (pull - self.drag * v * v) / self.mass

    def speed_after(self, v0, dist, cap):
        """Speed after accelerating from v0 over dist metres, never above cap."""
        v, s = v0, 0.0
        while s < dist and v < cap:
            a = self.accel(v)
            if a <= 0.05:
                break
            step = min(0.5, dist - s)
            v = math.sqrt(v * v + 2 * a * step)
            s += step
        return min(v, cap) if v0 <= cap else cap

    def run_up(self, v0, v1):
        """Metres needed to go from v0 to v1 on a flat deck; None if the car can't get there."""
        v, s = v0, 0.0
        while v < v1:
            a = self.accel(v)
            if a <= 0.05:
                return None
            v = math.sqrt(v * v + 2 * a * 0.5)
            s += 0.5
        return s

    def fly(self, speed, angle_deg, surface, drag=True, dt=1 / 480):
        """Flight from the lip at (0, 0) rising at angle_deg; returns (z, vz, vy) where the path
        first comes down onto surface(z) (None where there is no surface). None if it never does."""
        a = math.radians(angle_deg)
        z, y = 0.0, 0.0
        vz, vy = speed * math.cos(a), speed * math.sin(a)
        k = self.drag / self.mass if drag else 0.0
        t = 0.0
        while t < 20:
            sp = math.hypot(vz, vy)
            vz -= k * sp * vz * dt
            vy -= (G + k * sp * vy) * dt
            z += vz * dt
            y += vy * dt
            t += dt
            h = surface(z)
            if vy < 0 and h is not None and y <= h:
                return z, vz, vy
        return None

    def path(self, speed, angle_deg, drag=True, dt=1 / 480):
        """Sample points (z, y, vz, vy) of the flight until it is 60 m below the lip."""
        a = math.radians(angle_deg)
        z, y = 0.0, 0.0
        vz, vy = speed * math.cos(a), speed * math.sin(a)
        k = self.drag / self.mass if drag else 0.0
        out = []
        while y > -60:
            sp = math.hypot(vz, vy)
            vz -= k * sp * vz * dt
            vy -= (G + k * sp * vy) * dt
            z += vz * dt
            y += vy * dt
            out.append((z, y, vz, vy))
        return out

    def descend_to(self, speed, angle_deg, height, drag=True):
        """Distance from the lip where the path comes down through `height` (relative to the lip)."""
        for z, y, vz, vy in self.path(speed, angle_deg, drag):
            if vy < 0 and y <= height:
                return z, vz, vy
        return None


    def coast(self, v0, slope_at, ds=0.25):
        """Metres a car rolls with no control from v0 over a run-out whose slope (rise per metre)
        at s is slope_at(s): gravity, drag and the rolling resistance the wheels always give."""
        v, s = v0, 0.0
        while v > 0.05 and s < 5000:
            a = G * slope_at(s) + (self.drag * v * v + self.p["rollingResistance"]) / self.mass
            v = math.sqrt(max(0.0, v * v - 2 * a * ds))
            s += ds
        return s


def turn_speed(radius, bank_deg):
    return min(30.0, math.sqrt((LATERAL_ACCEL + G * math.tan(math.radians(bank_deg))) * radius))
