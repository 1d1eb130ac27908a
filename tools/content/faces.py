"""The customers' faces: the frame sequences of the face animation (PeopleAnim), and the pictures
they show. One sequence shape for every figure; both salons paint their frames with
`decal_face`: eyes, brows, mouth and drool on a clear background, worn as a decal over a head
that shows the customer's own skin (so a blink never changes the skin).

A painter is called as paint(name, eyes=2, drool=0, pulled=0) and returns the frame's asset:
eyes open (2), half shut (1) or shut (0); a drool `drool` steps long; the mouth pulled by the
clipper `pulled` steps (0 to 3)."""

import math

from .blocks import asset, particle
from .writer import write_json, write_mesh, write_png

DARK = (30, 30, 40)
MOUTH = (190, 70, 80)
DROOL = (170, 210, 240)


def face_frames(paint):
    """PeopleAnim's rest face and frame sequences, each from the rest pose to the full pose."""
    return {
        "textBase": paint("rest"),
        "yeux": [paint("eyes1", eyes=1), paint("eyes0", eyes=0)],
        "bave": [paint("drool%d" % k, drool=k * 2) for k in (1, 2, 3)],
        "baveRespawn": [paint("dry%d" % k, drool=k) for k in (2, 1)],
        "visageTondeuse": [paint("pulled%d" % k, pulled=k) for k in (1, 2, 3)],
    }


# ---- the decal face ----------------------------------------------------------------------------

DECAL = 64  # pixels across the decal picture
# Where the decal sits on a sphere of radius 0.5 (the head's mesh, scaled to the head): a cap
# over the front (+z), its picture projected straight on from the front.
CAP_RADIUS = 0.506        # just outside the skull, so the face draws over it
CAP_AZIMUTH = 62          # degrees either side of the front
CAP_BELOW, CAP_ABOVE = 55, 48  # degrees down and up from the equator
HALF_W = CAP_RADIUS * math.sin(math.radians(CAP_AZIMUTH))
HALF_H = CAP_RADIUS * math.sin(math.radians(CAP_BELOW))
# The skin of the head picture: a texel of the customer's head texture that no feature covers.
SKIN_UV = (1.5 / 32, 0.5)

EYE_X, EYE_Y = 13, 26     # eye centres at 32 -/+ EYE_X, row EYE_Y (rows from the top)
EYE_RX, EYE_RY = 6.8, 7.6  # an open eye's half width and half height
MOUTH_Y = 45


def _on_sphere(azimuth, elevation, r):
    a, e = math.radians(azimuth), math.radians(elevation)
    return r * math.cos(e) * math.sin(a), r * math.sin(e), r * math.cos(e) * math.cos(a)


def _lathe(rel, azimuths, elevations, r, uv):
    """A grid on a sphere (azimuth left to right, elevation bottom to top) wound as the built-in
    sphere is, with outward normals and texture coordinates uv(x, y, z)."""
    verts, normals, uvs, tris = [], [], [], []
    for e in elevations:
        for a in azimuths:
            p = _on_sphere(a, e, r)
            verts.append([round(c, 5) for c in p])
            normals.append([round(c / r, 5) for c in p])
            uvs.append([round(c, 5) for c in uv(*p)])
    w = len(azimuths)
    for j in range(len(elevations) - 1):
        for i in range(w - 1):
            a, b = j * w + i, j * w + i + 1
            c, d = b + w, a + w
            tris += [a, b, c, a, c, d]
    write_mesh(rel, {"vertices": verts, "normals": normals, "uvs": uvs, "triangles": tris})
    return asset(rel)


SKULL_MESH = "Meshes/Skull"
FACE_MESH = "Meshes/FaceDecal"


def skull_mesh():
    """The head's sphere (radius 0.5), every point on the skin texel of the head texture."""
    return _lathe(SKULL_MESH, [i * 15 for i in range(25)], [-90 + i * 15 for i in range(13)],
                  0.5, lambda x, y, z: SKIN_UV)


def face_mesh():
    """The face decal: a cap over the front of the head, its picture seen straight on."""
    steps = 12
    az = [-CAP_AZIMUTH + 2 * CAP_AZIMUTH * i / steps for i in range(steps + 1)]
    el = [-CAP_BELOW + (CAP_BELOW + CAP_ABOVE) * j / steps for j in range(steps + 1)]
    return _lathe(FACE_MESH, az, el, CAP_RADIUS,
                  lambda x, y, z: (0.5 + x / (2 * HALF_W), 0.5 + y / (2 * HALF_H)))


def _ellipse(px, py, cx, cy, rx, ry):
    return ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1


def _arc(px, py, cx, cy, rx, ry, width, lower=True):
    """A band `width` thick along the lower (or upper) half of an ellipse."""
    if (py < cy) if lower else (py > cy):
        return False
    d = math.hypot((px - cx) / rx, (py - cy) / ry)
    return abs(d - 1) * min(rx, ry) <= width / 2


def _decal_pixel(px, py, eyes, drool, pulled):
    """The colour (r, g, b, a) at a point of the decal, or None where it is clear."""
    # Under the clipper the eyes squeeze and the brows pull down towards the middle.
    squeeze = [1.0, 0.75, 0.5, 0.3][pulled]
    open_ = [0.0, 0.45, 1.0][eyes] * squeeze
    for side in (-1, 1):
        cx = 32 + side * EYE_X
        # Brows: short thick bars above the eyes, tilted down to the nose when pulled.
        tilt = 0.12 + 0.18 * pulled
        by = EYE_Y - 10 + pulled + tilt * (px - cx) * side
        if abs(px - cx) <= 6.5 and abs(py - by) <= 1.6:
            return DARK + (255,)
        if open_ > 0:
            ry = EYE_RY * open_
            cy = EYE_Y + EYE_RY - ry  # the lid comes down, the lower edge stays
            if _ellipse(px, py, cx, cy, EYE_RX, ry + 0.01):
                if _ellipse(px, py, cx, cy, EYE_RX - 1.3, max(ry - 1.3, 0.01)):
                    if _ellipse(px, py, cx + 0.6, max(cy, EYE_Y + 1), 3.7, min(3.9, ry)):
                        if _ellipse(px, py, cx + 1.6, max(cy, EYE_Y + 1) - 1.4, 1.0, 1.0):
                            return (255, 255, 255, 255)
                        return DARK + (255,)
                    return (250, 250, 250, 255)
                return DARK + (255,)
        elif _arc(px, py, cx, EYE_Y + 2, EYE_RX, 3.8, 2.4):
            return DARK + (255,)
    # Mouth: a smile; under the clipper it opens wide on clenched teeth.
    if pulled:
        w, h = 8 + 2 * pulled, 2 + 1.5 * pulled
        if _ellipse(px, py, 32, MOUTH_Y, w, h):
            if _ellipse(px, py, 32, MOUTH_Y, w - 1.6, h - 1.6):
                return (255, 255, 255, 255) if int(px) % 4 else (200, 190, 190, 255)
            return MOUTH + (255,)
    elif _arc(px, py, 32, MOUTH_Y - 5, 10, 6.5, 3.2):
        return MOUTH + (255,)
    # Drool: a drop from the mouth's corner, longer at each step.
    if drool:
        x0, y0 = 38, MOUTH_Y
        length = 2.5 * drool
        if abs(px - x0) <= 1.4 and y0 <= py <= y0 + length or _ellipse(px, py, x0, y0 + length, 2.3, 2.3):
            return DROOL + (255,)
    # Cheeks: a light blush, blended over the skin.
    if _ellipse(px, py, 32 - 20, MOUTH_Y - 5, 5, 3) or _ellipse(px, py, 32 + 20, MOUTH_Y - 5, 5, 3):
        return (240, 110, 120, 70)
    return None


def decal_face(folder, write=True):
    """The decal painter: 64 x 64, clear around the features, each pixel the average of 4 x 4
    samples so the lines stay smooth at a phone's size. Without `write` it only names the frames."""
    n = 4

    def paint(name, eyes=2, drool=0, pulled=0):
        if not write:
            return asset("%s/%s" % (folder, name))

        def px(x, y):
            acc, cover = [0, 0, 0], 0
            for i in range(n):
                for j in range(n):
                    c = _decal_pixel(x + (i + 0.5) / n, y + (j + 0.5) / n, eyes, drool, pulled)
                    if c:
                        a = c[3] / 255
                        acc = [s + v * a for s, v in zip(acc, c[:3])]
                        cover += a
            if not cover:
                return bytes(list(DARK) + [0])  # clear; dark, so a filtered edge shades like a line
            return bytes([int(round(s / cover)) for s in acc] + [int(round(255 * cover / (n * n)))])
        write_png("%s/%s.png" % (folder, name), DECAL, DECAL, px)
        return asset("%s/%s" % (folder, name))
    return paint


def face_material(path, texture):
    """A face decal's material: colour alpha just under 1, so the viewer draws it blended over
    the skull and its clear pixels show the skin."""
    write_json(path + ".material.json", {"name": path.split("/")[-1], "color": [1, 1, 1, 0.99],
                                         "textures": {"_MainTex": texture}})
    return asset(path)


# ---- effects on the head, kept off the face ---------------------------------------------------

def crown_effect(name, material, head_r, rate=20, start_size=0.05, gravity=0.3, play=False):
    """A head effect (smoke, sparkles, cut hair) that starts on the crown and leaves it upwards: an
    emitter sends its particles along its own +z, which on the head node is out through the face,
    so an effect at the head's middle hung in front of the mouth like a drop of drool."""
    p = particle(name, material, rate=rate, start_size=start_size, play=play)
    p["position"] = [0, round(head_r * 0.85, 4), 0]
    p["rotation"] = [-90, 0, 0]  # +z up
    p["components"][0]["fields"]["gravity"] = gravity
    return p
