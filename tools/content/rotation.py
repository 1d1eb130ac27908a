"""Rotations in the engine's conventions (left-handed, +y up; Euler angles apply z, then x, then y),
for content that must be placed in world axes."""

import math

def q_axis(axis, deg):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (math.cos(h), axis[0] * s, axis[1] * s, axis[2] * s)


def q_mul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def q_euler(e):
    return q_mul(q_mul(q_axis((0, 1, 0), e[1]), q_axis((1, 0, 0), e[0])), q_axis((0, 0, 1), e[2]))


def q_rotate(q, v):
    p = (0, v[0], v[1], v[2])
    c = (q[0], -q[1], -q[2], -q[3])
    r = q_mul(q_mul(q, p), c)
    return (r[1], r[2], r[3])


def euler_of(q):
    f = q_rotate(q, (0, 0, 1))
    r = q_rotate(q, (1, 0, 0))
    u = q_rotate(q, (0, 1, 0))
    sx = max(-1.0, min(1.0, -f[1]))
    x = math.asin(sx)
    if abs(sx) < 0.999999:
        y = math.atan2(f[0], f[2])
        z = math.atan2(r[1], u[1])
    else:
        z = 0
        y = math.atan2(-r[2], r[0])
    return [round(math.degrees(a) % 360, 4) for a in (x, y, z)]


def q_inverse(q):
    return (q[0], -q[1], -q[2], -q[3])
