"""The stage tools' look: their materials (the room's warm palette: coral, cream, honey wood,
polished steel) and the meshes no primitive gives (a flat tapered wedge for blades, a ring for
the scissors' bows, a hood, turned handles, and parts baked into one mesh where a tool shows many
small pieces: bristles, petals, the crown's points).

Each tool keeps its objects; only their meshes, materials and sizes change, and extra parts that
only show come at the end of a child list."""

import math

from .blocks import asset, comp
from .meshes import MeshBuilder, lathe, rounded_box
from .rotation import q_euler, q_rotate
from .writer import write_json, write_mesh, write_png

TOOL_MATERIALS = {
    "ToolCoral": (0.95, 0.48, 0.36), "ToolCream": (0.99, 0.93, 0.8), "ToolSteel": (0.88, 0.9, 0.94),
    "ToolSteelDark": (0.42, 0.42, 0.47), "ToolRed": (0.86, 0.24, 0.24), "ToolHood": (0.98, 0.7, 0.6),
    "ToolHoney": (0.88, 0.6, 0.32), "ToolBrown": (0.5, 0.28, 0.16), "ToolGold": (1.0, 0.8, 0.28),
    "ToolPetal": (1.0, 0.6, 0.7), "ToolBristle": (0.99, 0.95, 0.86), "ToolRubber": (0.32, 0.2, 0.18),
    "ToolJewel": (0.35, 0.75, 0.85), "ToolGreen": (0.35, 0.66, 0.32),
    # The teal of the salon's bottles: the clipper stands out against the red chairs.
    "ToolTeal": (0.24, 0.62, 0.64),
}


def tool_mesh(name, material):
    """The components that draw a generated tool mesh."""
    return [comp("MeshFilter", mesh=asset("Meshes/Tools/" + name)), comp("MeshRenderer", materials=[asset("Materials/" + material)])]


def wedge(bottom, top):
    """A box along y from -0.5 to 0.5 whose half-size across (x, z) goes from `bottom` to `top`:
    flat faces, for blades and axe heads."""
    m = MeshBuilder()
    (bx, bz), (tx, tz) = bottom, top
    lo = [(-bx, -0.5, -bz), (bx, -0.5, -bz), (bx, -0.5, bz), (-bx, -0.5, bz)]
    hi = [(-tx, 0.5, -tz), (tx, 0.5, -tz), (tx, 0.5, tz), (-tx, 0.5, tz)]

    def quad(ps):
        e1 = [b - a for a, b in zip(ps[0], ps[1])]
        e2 = [b - a for a, b in zip(ps[0], ps[3])]
        n = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
        centre = [sum(c) / 4 for c in zip(*ps)]
        if sum(a * b for a, b in zip(n, centre)) < 0:
            n = tuple(-c for c in n)
        ids = [m.vertex(p, n, uv) for p, uv in zip(ps, [(0, 0), (1, 0), (1, 1), (0, 1)])]
        m.tri(ids[0], ids[1], ids[2])
        m.tri(ids[0], ids[2], ids[3])

    quad(lo)
    quad(hi)
    for k in range(4):
        quad([lo[k], lo[(k + 1) % 4], hi[(k + 1) % 4], hi[k]])
    return m.data()


def ring(radius=0.4, tube=0.1, segments=20, around=10):
    """A ring lying in the xz plane, turned from a circle in the profile plane."""
    profile = [(radius + tube * math.cos(a), tube * math.sin(a))
               for a in (math.radians(-90 + 360 * k / around) for k in range(around + 1))]
    return lathe(profile, segments, crease=60)


def bake(parts):
    """One mesh from several: each part is (mesh data, scale, euler rotation, position), applied in
    that order, so a tool's many small pieces are one draw."""
    m = MeshBuilder()
    for data, scale, rot, pos in parts:
        q = q_euler(rot)
        base = len(m.v)
        for p, n, uv in zip(data["vertices"], data["normals"], data["uvs"]):
            v = q_rotate(q, [c * s for c, s in zip(p, scale)])
            m.vertex(tuple(a + b for a, b in zip(v, pos)), q_rotate(q, [c / s for c, s in zip(n, scale)]), uv)
        m.t.extend(base + i for i in data["triangles"])
    return m.data()


def in_unit(parts, root_scale):
    """Parts placed in real units, baked into the space of an object scaled by root_scale."""
    return bake([(bake(parts), tuple(1 / r for r in root_scale), (0, 0, 0), (0, 0, 0))])


SPHERE = [(0, -0.5)] + [(0.5 * math.sin(math.radians(a)), -0.5 * math.cos(math.radians(a))) for a in range(30, 180, 30)] + [(0, 0.5)]
# A hood dryer's shell in the unit sphere's place: a rolled lip at the bottom, a full dome.
HOOD = [(0.0, -0.05), (0.44, -0.05), (0.53, -0.02), (0.55, 0.06), (0.52, 0.14), (0.5, 0.3), (0.45, 0.55),
        (0.34, 0.78), (0.18, 0.93), (0.0, 0.97)]
# A turned handle in the built-in cylinder's place (radius 0.5, height -1 to 1): a knob at the far
# end (+y), a slight waist, a collar at the head.
HANDLE = [(0, -1), (0.5, -1), (0.55, -0.9), (0.45, -0.75), (0.4, 0.2), (0.46, 0.75), (0.62, 0.85), (0.6, 0.97),
          (0.3, 1.02), (0, 1.02)]
# A prong of the slingshot in the cylinder's place, thicker at the fork, rounded at the tip.
PRONG = [(0, -1), (0.6, -1), (0.5, 0.6), (0.55, 0.8), (0.4, 0.97), (0, 1)]
# A petal, a bristle with its ball tip, a crown point, in their own units.
PETAL = [(0, -0.5), (0.3, -0.35), (0.5, 0.05), (0.38, 0.35), (0, 0.5)]
PIN = [(0, 0), (0.18, 0), (0.18, 0.75), (0.4, 0.8), (0.42, 0.92), (0.3, 1.0), (0, 1.02)]
POINT = [(0, 0), (0.5, 0), (0.3, 0.6), (0.18, 0.85), (0, 1.0)]


# The colouring hood's place on the head: its lip's height, its radius and its height.
HOOD_Y, HOOD_R, HOOD_H = 0.05, 0.25, 0.34


def hood_vents():
    """A ring of vents on the hood's shoulder (its profile point 0.34, 0.78), lying on its slope,
    in the hood's unit space (the hood's own scale undoes the real sizes here)."""
    size = (2 * HOOD_R, HOOD_H, 2 * HOOD_R)
    pillow = rounded_box(0.6, 0.45, rows=6, segments=10)  # small on screen: few faces do
    return in_unit([(pillow, (0.06, 0.02, 0.035), (45, a, 0),
                     (0.68 * HOOD_R * math.sin(math.radians(a)), 0.78 * HOOD_H, 0.68 * HOOD_R * math.cos(math.radians(a))))
                    for a in range(0, 360, 40)], size)


def bristle_pins(cols=5, rows=6):
    """The brush's bristles: ball-tipped pins on a grid over the pad's face, pointing along -z,
    in the pad's unit box (-0.5..0.5 in x and y)."""
    pin = lathe(PIN, 6, crease=70)
    parts = []
    for i in range(cols):
        for j in range(rows):
            x, y = -0.38 + 0.76 * i / (cols - 1), -0.4 + 0.8 * j / (rows - 1)
            if (2 * x) ** 2 + (2 * y) ** 2 > 0.85:  # an oval pad: leave its corners bare
                continue
            parts.append((pin, (0.12, 1.0, 0.1), (-90, 0, 0), (x, y, 0)))
    return bake(parts)


def write_tool_look():
    for name, c in TOOL_MATERIALS.items():
        write_json("Materials/%s.material.json" % name, {"name": name, "color": list(c) + [1]})
    write_png("Textures/Tools/PlankGrain.png", 64, 256, plank_grain)
    write_json("Materials/ToolPlank.material.json", {"name": "ToolPlank", "color": [1, 1, 1, 1],
                                                     "textures": {"_MainTex": asset("Textures/Tools/PlankGrain")}})
    meshes = {
        "RoundedBox": rounded_box(0.3, 0.3),
        "Pillow": rounded_box(0.6, 0.45),
        "Wedge": wedge((0.5, 0.5), (0.5, 0.5)),
        # Blade: along y, full at the pivot (-y), narrowing to its point (+y).
        "Blade": wedge((0.5, 0.5), (0.12, 0.3)),
        # Axe head: thin at the edge (-y), thick at the poll, flared along z at the edge.
        "AxeHead": wedge((0.12, 0.5), (0.5, 0.32)),
        "Ring": ring(),
        "Hood": lathe(HOOD, 28),
        "Handle": lathe(HANDLE, 14),
        "Prong": lathe(PRONG, 10),
        "Ball": lathe(SPHERE, 12),
        "Pins": bristle_pins(),
        # The clipper's teeth: a row of small wedges across its blade (in the clipper's units).
        "ClipperTeeth": bake([(wedge((0.5, 0.5), (0.5, 0.5)), (0.4, 0.08, 0.14), (0, 0, 0), (0, -0.7 + 1.4 * k / 8, 0))
                              for k in range(9)]),
        "HoodVents": hood_vents(),
    }
    for name, data in meshes.items():
        write_mesh("Meshes/Tools/%s" % name, data)
    write_accessory_meshes()


def plank_grain(x, y):
    """A light wooden board: soft wavy grain lines along its length (the picture's height, which
    the cube's top face lays along the board) and a gentle shade across."""
    wave = x + 1.5 * math.sin(y * 0.06 + x * 0.5)
    line = (0.5 + 0.5 * math.cos(2 * math.pi * wave / 6)) ** 6
    k = 1 - 0.04 * math.sin(y * 0.03 + x * 0.7) - 0.14 * line
    return bytes([int(238 * k), int(186 * k), int(126 * k), 255])


# The accessories keep their root's scale (the slingshot grows them from it); their meshes are
# made in real units and baked into that scale.
BOW_SCALE, FLOWER_SCALE, CROWN_SCALE = (0.16, 0.06, 0.04), (0.09, 0.09, 0.04), (0.14, 0.05, 0.14)
# The bow and the flower sit up out of the hair rather than around their root.
BOW_LIFT, FLOWER_LIFT = 0.025, 0.03


def write_accessory_meshes():
    ball = lathe(SPHERE, 12)
    loop = lathe([(0, -0.5), (0.22, -0.42), (0.5, 0.0), (0.42, 0.32), (0, 0.5)], 12)
    bow = in_unit([
        (loop, (0.07, 0.085, 0.06), (0, 0, 70), (-0.045, BOW_LIFT + 0.006, 0)),
        (loop, (0.07, 0.085, 0.06), (0, 0, -70), (0.045, BOW_LIFT + 0.006, 0)),
        (loop, (0.028, 0.07, 0.035), (0, 0, 25), (-0.02, BOW_LIFT - 0.035, -0.004)),
        (loop, (0.028, 0.07, 0.035), (0, 0, -25), (0.02, BOW_LIFT - 0.035, -0.004)),
    ], BOW_SCALE)
    petal = lathe(PETAL, 10)
    # Two rings of plump petals, the back ring turned half a petal and a little larger.
    flower = in_unit([(petal, (0.045 * k, 0.06 * k, 0.03), (0, 0, a), (0.03 * k * -math.sin(math.radians(a)),
                                                                     FLOWER_LIFT + 0.03 * k * math.cos(math.radians(a)), z))
                      for k, z, turn in ((1.15, -0.012, 36), (1.0, 0.0, 0)) for a in range(turn, 360 + turn, 72)],
                     FLOWER_SCALE)
    point = lathe(POINT, 8, crease=70)
    band = ring(0.5, 0.08, 28, 8)
    crown = in_unit([(band, (0.13, 0.25, 0.13), (0, 0, 0), (0, -0.01, 0)),
                     (lathe([(0.5, 0), (0.5, 1)], 28), (0.125, 0.035, 0.125), (0, 0, 0), (0, -0.015, 0))] +
                    [(point, (0.035, 0.05, 0.035), (0, 0, 0),
                      (0.062 * math.sin(math.radians(60 * k)), 0.015, 0.062 * math.cos(math.radians(60 * k))))
                     for k in range(6)] +
                    [(ball, (0.018,) * 3, (0, 0, 0),
                      (0.062 * math.sin(math.radians(60 * k)), 0.068, 0.062 * math.cos(math.radians(60 * k))))
                     for k in range(6)], CROWN_SCALE)
    write_mesh("Meshes/Tools/Bow", bow)
    write_mesh("Meshes/Tools/Flower", flower)
    write_mesh("Meshes/Tools/Crown", crown)


def scissor_blades():
    """The scissors' children: the two blades first (crossed in the xz plane, points along +z),
    then their shanks and red finger rings behind the pivot, and the pivot's screw."""
    from .blocks import obj
    out, extra = [], []
    for name, turn in (("A", 15), ("B", -15)):
        a = math.radians(turn)
        along = lambda d: (round(d * math.sin(a), 4), 0, round(d * math.cos(a), 4))
        out.append(obj("Blade" + name, pos=along(0.05), rot=(90, turn, 0), scale=(0.04, 0.2, 0.012),
                       comps=tool_mesh("Blade", "ToolSteel")))
        extra.append(obj("Shank" + name, pos=along(-0.05), rot=(0, turn, 0), scale=(0.024, 0.014, 0.08),
                         comps=tool_mesh("RoundedBox", "ToolRed")))
        extra.append(obj("Ring" + name, pos=along(-0.115), rot=(0, turn, 0), scale=(0.085, 0.1, 0.075),
                         comps=tool_mesh("Ring", "ToolRed")))
    extra.append(obj("Screw", scale=(0.022, 0.028, 0.022), comps=tool_mesh("Ball", "ToolGold")))
    return out + extra
