"""Generated meshes (Meshes/*.mesh.glb): rounded boxes for cushions and frames, turned shapes for
bottles, pots, the chair's stem and base, and leaves. Each is built from a few numbers here, so
the props stay editable as text and need no modelling tool.

Meshes are written with their own normals; every triangle is wound clockwise seen from the side
its vertex normals point to, as the engine's primitives are."""

import math

from .rotation import q_euler, q_rotate
from .writer import write_mesh


def _sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _norm(v):
    n = math.sqrt(sum(x * x for x in v)) or 1.0
    return tuple(x / n for x in v)


class MeshBuilder:
    def __init__(self):
        self.v, self.n, self.uv, self.t = [], [], [], []

    def vertex(self, p, n, uv=(0, 0)):
        self.v.append(p)
        self.n.append(_norm(n))
        self.uv.append(uv)
        return len(self.v) - 1

    def tri(self, a, b, c):
        """Add a triangle facing where its vertices' normals point (the winding is fixed here)."""
        face = _cross(_sub(self.v[b], self.v[a]), _sub(self.v[c], self.v[a]))
        if sum(x * x for x in face) < 1e-16:
            return
        want = tuple(self.n[a][i] + self.n[b][i] + self.n[c][i] for i in range(3))
        # Clockwise from the front: cross(b - a, c - a) points away from the viewer in a left-handed
        # space, that is along the normal as the engine's own quads have it.
        if sum(f * w for f, w in zip(face, want)) < 0:
            b, c = c, b
        self.t.extend([a, b, c])

    def grid(self, rows):
        """Join rows of vertex indices (each the same length) into quads."""
        for r in range(len(rows) - 1):
            for k in range(len(rows[r]) - 1):
                a, b, c, d = rows[r][k], rows[r][k + 1], rows[r + 1][k + 1], rows[r + 1][k]
                self.tri(a, b, c)
                self.tri(a, c, d)

    def data(self):
        r = lambda vs, d: [[round(x, d) for x in v] for v in vs]
        return {"vertices": r(self.v, 4), "normals": r(self.n, 3), "uvs": r(self.uv, 3), "triangles": self.t}


def lathe(profile, segments=24, crease=50):
    """A surface turned about y from (radius, height) points, bottom to top. Corners sharper than
    `crease` degrees get split normals; elsewhere the profile is shaded smooth."""
    m = MeshBuilder()
    seg_normals = []
    for (r0, y0), (r1, y1) in zip(profile, profile[1:]):
        # Outward normal of the segment in the (radius, height) plane.
        seg_normals.append(_norm((y1 - y0, -(r1 - r0), 0))[:2])
    cos_crease = math.cos(math.radians(crease))
    rings = []  # (radius, height, normal in profile plane, v)
    length = sum(math.dist(a, b) for a, b in zip(profile, profile[1:])) or 1.0
    run = 0.0
    for i, (r, y) in enumerate(profile):
        if i:
            run += math.dist(profile[i - 1], profile[i])
        before = seg_normals[i - 1] if i > 0 else None
        after = seg_normals[i] if i < len(seg_normals) else None
        if before and after and before[0] * after[0] + before[1] * after[1] >= cos_crease:
            rings.append([(r, y, _norm((before[0] + after[0], before[1] + after[1], 0))[:2], run / length, "both")])
        else:
            ring = []
            if before:
                ring.append((r, y, before, run / length, "end"))
            if after:
                ring.append((r, y, after, run / length, "start"))
            rings.append(ring)
    # Bands between consecutive profile points: each uses the "start"/"both" ring of the first
    # point and the "end"/"both" ring of the second.
    made = {}

    def ring_of(i, role):
        for j, (r, y, n, v, kind) in enumerate(rings[i]):
            if kind == "both" or kind == role:
                key = (i, j)
                if key not in made:
                    row = []
                    for s in range(segments + 1):
                        a = 2 * math.pi * s / segments
                        d = (math.sin(a), math.cos(a))
                        row.append(m.vertex((d[0] * r, y, d[1] * r), (d[0] * n[0], n[1], d[1] * n[0]), (s / segments, v)))
                    made[key] = row
                return made[key]
        raise AssertionError("no ring")

    for i in range(len(profile) - 1):
        m.grid([ring_of(i, "start"), ring_of(i + 1, "end")])
    return m.data()


def rounded_box(e_vertical=0.25, e_around=0.25, rows=10, segments=20):
    """A superellipsoid filling the unit cube (-0.5..0.5): exponents near 0 give a box with rounded
    edges, 1 a sphere. Scaled like the built-in cube."""
    m = MeshBuilder()
    f = lambda w, e: math.copysign(abs(w) ** e, w)
    grid = []
    for i in range(rows + 1):
        v = -math.pi / 2 + math.pi * i / rows
        row = []
        for s in range(segments + 1):
            u = -math.pi + 2 * math.pi * s / segments
            cv, sv, cu, su = math.cos(v), math.sin(v), math.cos(u), math.sin(u)
            x, y, z = 0.5 * f(cv, e_vertical) * f(cu, e_around), 0.5 * f(sv, e_vertical), 0.5 * f(cv, e_vertical) * f(su, e_around)
            # The normal is the gradient of |2x|^(2/e_around) + ... (cheap form: the same powers of the angles).
            n = (f(cv, 2 - e_vertical) * f(cu, 2 - e_around), f(sv, 2 - e_vertical), f(cv, 2 - e_vertical) * f(su, 2 - e_around))
            if abs(sv) > 0.9999:
                n = (0, math.copysign(1, sv), 0)
            row.append(m.vertex((x, y, z), n, (s / segments, i / rows)))
        grid.append(row)
    m.grid(grid)
    return m.data()


def leaf(length=1.0, width=0.35, bend=0.25, rows=6):
    """A leaf along +y from the origin: two sides of a curved blade, thin, seen from both faces."""
    m = MeshBuilder()
    for side in (1, -1):
        rows_idx = []
        for i in range(rows + 1):
            t = i / rows
            w = width * math.sin(math.pi * min(1.0, t * 1.05)) * 0.5
            y = length * t
            z = bend * (t * t) * length
            normal = (0, -2 * bend * t, 1)
            row = []
            for k, x in enumerate((-w, 0.0, w)):
                ridge = 0.03 * width if k == 1 else 0.0
                row.append(m.vertex((x, y, z + side * ridge), tuple(c * side for c in normal), (k / 2, t)))
            rows_idx.append(row)
        m.grid(rows_idx)
    return m.data()


def crown(count=11, light=True):
    """A plant's leaves leaning out all round from the origin, baked into one mesh (one draw
    rather than one a leaf): the light or the dark half of them, each half drawn in its green."""
    one = leaf()
    m = MeshBuilder()
    for k in range(count):
        if (k % 2 == 1) != light:
            continue
        q = q_euler((15 + (k * 23) % 45, (k * 137.5) % 360, 0))
        s = 0.75 + 0.25 * ((k * 5) % 3) / 2
        scale = (s * 0.9, s, s)
        base = len(m.v)
        for p, n, uv in zip(one["vertices"], one["normals"], one["uvs"]):
            m.vertex(q_rotate(q, [c * k_ for c, k_ in zip(p, scale)]), q_rotate(q, [c / k_ for c, k_ in zip(n, scale)]), uv)
        m.t.extend(base + i for i in one["triangles"])
    return m.data()


# Profiles in real units (radius, height), bottom to top.
BOTTLE = [(0, 0), (0.42, 0), (0.5, 0.06), (0.5, 0.62), (0.44, 0.74), (0.2, 0.84), (0.18, 0.9), (0.18, 1.0), (0, 1.0)]
POT = [(0, 0), (0.36, 0), (0.4, 0.05), (0.5, 0.82), (0.56, 0.86), (0.56, 1.0), (0.46, 1.0), (0.44, 0.9), (0, 0.9)]
# The chair's foot: a low dome on the floor, a short collar and the pump under the seat.
CHAIR_FOOT = [(0, 0), (0.46, 0), (0.46, 0.03), (0.36, 0.09), (0.12, 0.14), (0.1, 0.16), (0.1, 0.2), (0, 0.2)]
CHAIR_PUMP = [(0, 0), (0.09, 0), (0.09, 0.72), (0.15, 0.78), (0.15, 1.0), (0.24, 1.04), (0.24, 1.1), (0, 1.1)]
# A ponytail, tied at the top and full below, tapering to a tip; the built-in capsule's size
# (diameter 1, height 2 about the centre) so it takes a capsule's place.
PONYTAIL = [(0, -1), (0.1, -0.92), (0.28, -0.6), (0.42, -0.2), (0.5, 0.25), (0.44, 0.6), (0.28, 0.85),
            (0.2, 0.95), (0, 1)]
# A hair tuft in the unit sphere's place: full at the root (top), thinner to the tip, few faces
# (a boy's side hair has a few hundred of them).
TUFT = [(0, -0.5), (0.32, -0.3), (0.5, -0.02), (0.4, 0.28), (0, 0.5)]
# A spike of hair in the unit cube's height (-0.5 to 0.5): a cone with a rounded root.
SPIKE = [(0, -0.5), (0.42, -0.45), (0.5, -0.3), (0.28, 0.05), (0.1, 0.38), (0, 0.5)]
# A lock of long hair in the capsule's place: full under the scalp, narrowing to a point.
LOCK = [(0, -1), (0.15, -0.85), (0.38, -0.4), (0.5, 0.3), (0.45, 0.8), (0.3, 0.95), (0, 1)]
SPOUT_CAP = [(0, 0), (0.22, 0), (0.22, 0.6), (0.12, 0.7), (0.12, 1.0), (0, 1.0)]


def write_meshes():
    write_mesh("Meshes/RoundedBox", rounded_box(0.25, 0.25))
    write_mesh("Meshes/Cushion", rounded_box(0.45, 0.3))
    write_mesh("Meshes/Bottle", lathe(BOTTLE, 20))
    write_mesh("Meshes/Cap", lathe(SPOUT_CAP, 12))
    write_mesh("Meshes/Pot", lathe(POT, 20))
    write_mesh("Meshes/ChairFoot", lathe(CHAIR_FOOT, 28))
    write_mesh("Meshes/ChairPump", lathe(CHAIR_PUMP, 16))
    write_mesh("Meshes/CrownLight", crown(light=True))
    write_mesh("Meshes/CrownDark", crown(light=False))
    write_mesh("Meshes/Ponytail", lathe(PONYTAIL, 16))
    write_mesh("Meshes/Tuft", lathe(TUFT, 6, crease=80))
    write_mesh("Meshes/Lock", lathe(LOCK, 10))
    write_mesh("Meshes/Spike", lathe(SPIKE, 8, crease=80))
