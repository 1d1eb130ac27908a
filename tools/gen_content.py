#!/usr/bin/env python3
"""Generate the game's content tree (content/): project settings, the boot and
salon scenes, the figure templates, the resource folders and small textures.

Run from anywhere: python3 tools/gen_content.py. The output is committed, so
the data stays visible; edit this script and re-run it to change the salon.
"""

import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
written = []


# ---- writing -----------------------------------------------------------------

def write_json(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    written.append(rel)


def write_png(rel, w, h, pixel):
    """pixel(x, y) -> (r, g, b, a) bytes; rows written top first, as PNG wants."""
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(pixel(x, y))
    def chunk(kind, body):
        c = struct.pack(">I", len(body)) + kind + body
        return c + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)
    written.append(rel)


# ---- building blocks ---------------------------------------------------------

def r3(v):
    return [round(float(x), 4) for x in v]


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, layer=None, active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = r3(pos)
    if rot is not None:
        o["rotation"] = r3(rot)
    if scale is not None:
        o["scale"] = r3(scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def asset(path):
    return {"asset": path}


def ref(path):
    return {"ref": path}


def mesh(kind, material, skinned=False):
    """A drawn primitive: mesh filter and renderer (or a skinned renderer)."""
    if skinned:
        return [comp("SkinnedMeshRenderer", mesh=asset("Builtin/" + kind), materials=[asset(m) for m in material])]
    return [comp("MeshFilter", mesh=asset("Builtin/" + kind)), comp("MeshRenderer", materials=[asset(material)])]


def shape(name, kind, material, pos, scale, rot=None, extra=None, **kw):
    return obj(name, pos=pos, rot=rot, scale=scale, comps=mesh(kind, material) + (extra or []), **kw)


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), size=(100, 100), pos=(0, 0)):
    return {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


def ui(name, rt, comps=None, children=None, active=None):
    o = {"name": name, "rect": rt}
    if active is not None:
        o["active"] = active
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def image(color, **kw):
    return comp("Image", color=list(color), **kw)


def text(s, color=(0.15, 0.1, 0.2, 1), size=48, align="MiddleCenter"):
    return comp("Text", text=s, color=list(color), fontSize=size, alignment=align)


def call(target, component, operation, argument=None):
    c = {"target": ref(target), "component": component, "operation": operation}
    if argument is not None:
        c["argument"] = argument
    return c


def button(calls):
    return comp("Button", onClick=calls)


def key(t, v):
    return {"time": t, "value": v}


def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": keys}


def clip(name, length, tracks=(), events=(), loop=False):
    return {"name": name, "length": length, "loop": loop, "tracks": list(tracks), "events": list(events)}


def animator(default, states, clips, triggers=(), transitions=()):
    return comp("Animator", controller={"defaultState": default, "triggers": list(triggers), "states": states,
                                        "transitions": list(transitions), "clips": clips})


def state(name, clip_name="", nxt=""):
    s = {"name": name, "clip": clip_name}
    if nxt:
        s["next"] = nxt
    return s


# ---- materials and textures --------------------------------------------------

MATERIALS = {
    "Floor": (0.82, 0.74, 0.66), "Wall": (0.96, 0.86, 0.88), "WallAccent": (0.93, 0.55, 0.66),
    "Wood": (0.55, 0.36, 0.22), "Chrome": (0.75, 0.78, 0.82), "Leather": (0.2, 0.18, 0.24),
    "Mirror": (0.7, 0.85, 0.95), "Door": (0.45, 0.3, 0.5), "Plant": (0.3, 0.62, 0.32),
    "Pink": (1.0, 0.62, 0.78), "Gold": (0.95, 0.78, 0.3), "Eye": (0.1, 0.1, 0.12),
    "Accessory1": (0.95, 0.3, 0.45), "Accessory2": (0.98, 0.85, 0.2), "Accessory3": (0.55, 0.4, 0.95),
    "Particle": (1.0, 1.0, 0.7), "HairDefault": (0.36, 0.22, 0.12), "Smoke": (0.85, 0.85, 0.9), "Steel": (0.6, 0.62, 0.66),
}


def materials():
    for name, c in MATERIALS.items():
        write_json("Materials/%s.material.json" % name, {"name": name, "color": list(c) + [1]})
    # The figures' shared materials: ChangeClothes sets their main textures.
    write_json("Materials/Body.material.json", {"name": "Body", "color": [1, 1, 1, 1]})
    write_json("Materials/Head.material.json", {"name": "Head", "color": [1, 1, 1, 1]})
    # One hair material for every placed hair piece; each piece gets its own coloured copy.
    write_json("Resources/HairMaterial.material.json",
               {"name": "HairMaterial", "color": [1, 1, 1, 1], "textures": {"_MainTex": asset("Textures/HairStrands")}})
    write_png("Textures/HairStrands.png", 16, 16,
              lambda x, y: bytes([235 - (x * 37 % 5) * 12, 235 - (x * 37 % 5) * 12, 235 - (x * 37 % 5) * 12, 255]))


SKINS = [(241, 200, 165), (198, 140, 96), (120, 80, 55)]
SHIRTS_BOY = [(70, 120, 200), (60, 160, 110), (200, 90, 60)]
SHIRTS_GIRL = [(230, 110, 160), (150, 110, 220), (250, 190, 70)]


def face(skin, lashes):
    def px(x, y):
        if y in (12, 13) and x in (9, 10, 21, 22):
            return bytes([30, 30, 40, 255])
        if lashes and y == 11 and x in (8, 9, 10, 11, 20, 21, 22, 23):
            return bytes([30, 30, 40, 255])
        if y == 22 and 12 <= x <= 19:
            return bytes([190, 70, 80, 255])
        return bytes(list(skin) + [255])
    return px


def shirt(c, stripes):
    def px(x, y):
        k = 0.8 if (stripes and (y // 4) % 2) else 1.0
        return bytes([int(c[0] * k), int(c[1] * k), int(c[2] * k), 255])
    return px


def textures():
    for i, s in enumerate(SKINS):
        write_png("Resources/MaleTextureHead/head_%d.png" % (i + 1), 32, 32, face(s, False))
        write_png("Resources/FemaleTextureHead/head_%d.png" % (i + 1), 32, 32, face(s, True))
    for i, c in enumerate(SHIRTS_BOY):
        write_png("Resources/MaleTextureBody/body_%d.png" % (i + 1), 32, 32, shirt(c, i % 2 == 0))
    for i, c in enumerate(SHIRTS_GIRL):
        write_png("Resources/FemaleTextureBody/body_%d.png" % (i + 1), 32, 32, shirt(c, i % 2 == 1))
    # Interface pictures.
    write_png("Textures/UI/Round.png", 64, 64, lambda x, y: bytes(
        [255, 255, 255, 255 if (x - 31.5) ** 2 + (y - 31.5) ** 2 < 31 ** 2 else 0]))


# ---- hair and accessories ----------------------------------------------------

HAIR = "Resources/HairMaterial"
HEAD_R = 0.2  # the head sphere's radius (the head node's mesh is 0.4 across)


def on_head(theta, phi, r=HEAD_R):
    """A point on the head sphere: theta about y from +z, phi up from the equator."""
    return (r * math.cos(phi) * math.sin(theta), r * math.sin(phi), r * math.cos(phi) * math.cos(theta))


def hair_piece(name, pos, scale, kind="Cube", collider=True):
    extra = [comp("BoxCollider", isTrigger=True, size=[1, 1, 1])] if collider else []
    return obj(name, pos=pos, scale=scale, tag="Hair", comps=mesh(kind, HAIR) + extra)


def side_hair(index, rows, per_row, length):
    """Side and back hair: many small pieces around the head below the crown."""
    pieces = []
    n = 0
    for row in range(rows):
        phi = math.radians(-10 + row * 14)
        for k in range(per_row):
            theta = math.radians(60 + k * (240 / (per_row - 1)))  # leaves the face (front) free
            p = on_head(theta, phi, HEAD_R + 0.015)
            pieces.append(hair_piece("Piece%02d" % n, p, (0.05, length, 0.05)))
            n += 1
    return obj("Side%d" % index, children=pieces)


def top_hair(index, style):
    """A top cut: its pieces sit on the crown; child 0 is what the top-cut stage trims."""
    pieces = []
    if style == 0:  # flat crew
        for k in range(9):
            t = math.radians(k * 40)
            pieces.append(hair_piece("Tuft%d" % k, on_head(t, math.radians(55), HEAD_R + 0.01), (0.09, 0.04, 0.09)))
        pieces.insert(0, hair_piece("Crown", (0, HEAD_R + 0.01, 0), (0.22, 0.05, 0.22), "Sphere"))
    elif style == 1:  # spikes
        pieces.append(hair_piece("Crown", (0, HEAD_R, 0), (0.2, 0.06, 0.2), "Sphere"))
        for k in range(7):
            t = math.radians(k * 51)
            p = on_head(t, math.radians(65), HEAD_R + 0.04)
            pieces.append(obj("Spike%d" % k, pos=p, rot=(20 * math.cos(t), 0, -20 * math.sin(t)), scale=(0.04, 0.14, 0.04),
                              tag="Hair", comps=mesh("Cylinder", HAIR) + [comp("BoxCollider", isTrigger=True, size=[1, 1, 1])]))
    else:  # mohawk
        pieces.append(hair_piece("Crown", (0, HEAD_R + 0.02, 0), (0.06, 0.1, 0.3)))
        for k in range(5):
            pieces.append(hair_piece("Crest%d" % k, (0, HEAD_R + 0.08, -0.12 + k * 0.06), (0.04, 0.12, 0.05)))
    return obj("Top%d" % index, children=pieces)


def girl_hair(index, length, colour_mat=HAIR):
    """Long hair: the root carries its own renderer; strands hang behind."""
    strands = [obj("Strand%d" % k, pos=(-0.12 + k * 0.08, -0.15 - length / 2, -0.12), scale=(0.06, length, 0.05),
                   tag="Hair", comps=mesh("Capsule", "Materials/HairDefault")) for k in range(4)]
    return obj("LongHair%d" % index, pos=(0, 0.05, -0.07), scale=(1, 1, 1),
               comps=mesh("Sphere", colour_mat), children=strands)


def finished_hair(index, style):
    """A finished hairstyle as the preview shows it (the root's own renderer takes the colour)."""
    if style == 0:  # bob
        return obj("Bob", scale=(1, 1, 1), comps=mesh("Sphere", HAIR), children=[
            obj("Fringe", pos=(0, 0.12, 0.1), scale=(0.38, 0.12, 0.2), comps=mesh("Sphere", "Materials/HairDefault"))])
    if style == 1:  # bun
        return obj("Bun", pos=(0, 0.02, 0), comps=mesh("Sphere", HAIR), children=[
            obj("Knot", pos=(0, 0.26, -0.08), scale=(0.18, 0.18, 0.18), comps=mesh("Sphere", "Materials/HairDefault"))])
    return obj("Ponytail", pos=(0, 0.02, 0), comps=mesh("Sphere", HAIR), children=[
        obj("Tail", pos=(0, -0.05, -0.28), rot=(30, 0, 0), scale=(0.1, 0.35, 0.1), comps=mesh("Capsule", "Materials/HairDefault"))])


def hair_templates():
    lengths = [0.12, 0.08, 0.16]
    # First half side models, second half top models; top k belongs to side k.
    for i in range(3):
        side = side_hair(i + 1, 3, 12, lengths[i])
        write_json("Resources/HairBoy/%d_Side%d.template.json" % (i, i + 1), side)
    for i in range(3):
        write_json("Resources/HairBoy/%d_Top%d.template.json" % (i + 3, i + 1), top_hair(i + 1, i))
    for i, length in enumerate([0.35, 0.5]):
        h = girl_hair(i + 1, length)
        h["scale"] = [0.44, 0.44, 0.44]
        # The root sphere is the scalp; scale its children back.
        for c in h["children"]:
            c["scale"] = [s / 0.44 for s in c["scale"]]
            c["position"] = [p / 0.44 for p in c["position"]]
        write_json("Resources/HairGirl/LongHair%d.template.json" % (i + 1), h)
    for i in range(3):
        h = finished_hair(i + 1, i)
        h["scale"] = [0.45, 0.45, 0.45]
        for c in h.get("children", []):
            c["scale"] = [s / 0.45 for s in c["scale"]]
            c["position"] = [p / 0.45 for p in c["position"]]
        write_json("Resources/HairGirlFinished/%d_%s.template.json" % (i + 1, h["name"]), h)

    # The brushable hair: named "Brush"; its tufts are what the brush sweeps away.
    tufts = []
    for k in range(10):
        t = math.radians(-70 + k * 15.5)
        tufts.append(hair_piece("Tuft%d" % k, on_head(t, math.radians(25), HEAD_R + 0.04), (0.07, 0.07, 0.05), "Sphere"))
    write_json("Resources/Brush/Brush.template.json", obj("Brush", children=tufts))

    shapes = [("Bow", "Cube", (0.16, 0.06, 0.04), "Materials/Accessory1"),
              ("Flower", "Sphere", (0.09, 0.09, 0.04), "Materials/Accessory2"),
              ("Crown", "Cylinder", (0.14, 0.05, 0.14), "Materials/Accessory3")]
    for i, (n, kind, s, m) in enumerate(shapes):
        write_json("Resources/Accessories/%d_%s.template.json" % (i + 1, n),
                   obj(n, pos=(0, HEAD_R + 0.02, 0), comps=mesh(kind, m), children=[
                       obj("Gem", pos=(0, 0.6, 0), scale=(0.3, 0.3, 0.3), comps=mesh("Sphere", "Materials/Gold"))]) | {"scale": r3(s)})


# ---- figures -----------------------------------------------------------------

def particle(name, material, rate=20, start_size=0.05, play=False):
    return obj(name, comps=[comp("ParticleSystem", playOnAwake=play, rate=rate, lifetime=0.8, startSpeed=0.6,
                                 gravity=0.3, startSize=start_size, mesh=asset("Builtin/Sphere"), material=asset(material))])


def figure(name, customer):
    """The figure's structure: head node at child path 0, 0, 2, 0, 1, 0; body at child 1."""
    head_children = []
    if customer:
        anchors = [obj("Anchor%d" % k, pos=on_head(math.radians(a), math.radians(e), HEAD_R + 0.02))
                   for k, (a, e) in enumerate([(-60, 40), (0, 80), (60, 40)])]
        head_children = [
            obj("Accessories", children=anchors),
            particle("Particle System Good", "Materials/Particle", rate=40),
            particle("Particle System Smoke", "Materials/Smoke", rate=15, start_size=0.08),
            particle("Particle System Emitter Hair", HAIR, rate=30, start_size=0.03),
            obj("Ciseau", pos=(0.3, 0.1, 0.1), active=False, children=[
                shape("BladeA", "Cube", "Materials/Steel", (0, 0, 0), (0.02, 0.01, 0.18), rot=(0, 15, 0)),
                shape("BladeB", "Cube", "Materials/Steel", (0, 0, 0), (0.02, 0.01, 0.18), rot=(0, -15, 0))]),
            obj("HeadCollider", layer="People", tag="Player", comps=[comp("SphereCollider", isTrigger=True, radius=HEAD_R)]),
        ]
    eyes = [shape("Eye%s" % s, "Sphere", "Materials/Eye", (x, 0.03, 0.18), (0.04, 0.05, 0.02)) for s, x in (("L", -0.07), ("R", 0.07))]
    # The head node keeps scale 1 so hair placed under it keeps its template's size.
    skull = obj("Skull", scale=(2 * HEAD_R, 2 * HEAD_R, 2 * HEAD_R),
                comps=[comp("MeshFilter", mesh=asset("Builtin/Sphere")), comp("MeshRenderer", materials=[asset("Materials/Head")])])
    head = obj("Head", pos=(0, 0.2, 0), children=head_children + [skull] + eyes)
    arm = lambda n, x: shape(n, "Capsule", "Materials/Body", (x, -0.05, 0), (0.12, 0.3, 0.12), rot=(0, 0, 8 if x > 0 else -8))
    leg = lambda n, x: shape(n, "Capsule", "Materials/Body", (x, -0.45, 0), (0.16, 0.45, 0.16))
    armature = obj("Armature", children=[
        obj("Hips", children=[
            leg("LegL", -0.1), leg("LegR", 0.1),
            obj("Spine", pos=(0, 0.15, 0), children=[
                obj("Chest", pos=(0, 0.3, 0), children=[
                    obj("Shoulders", children=[arm("ArmL", -0.26), arm("ArmR", 0.26)]),
                    obj("Neck", pos=(0, 0.12, 0), children=[head]),
                ]),
            ]),
        ]),
    ])
    body = obj("Body", pos=(0, 0.25, 0), scale=(0.42, 0.42, 0.3),
               comps=mesh("Capsule", ["Materials/Body", "Materials/Head"], skinned=True))
    comps = []
    if customer:
        comps.append(customer_animator())
        comps.append(comp("VisitEnd"))
    return obj(name, comps=comps, children=[armature, body])


def customer_animator():
    arms = "Armature/Hips/Spine/Chest/Shoulders"
    neck = "Armature/Hips/Spine/Chest/Neck"
    clips = [
        clip("idle", 2, loop=True, tracks=[track(neck, "localEulerAngles", [key(0, [0, 0, 0]), key(1, [0, 8, 0]), key(2, [0, 0, 0])])]),
        clip("conversation", 1.2, loop=True, tracks=[
            track(neck, "localEulerAngles", [key(0, [0, 0, 0]), key(0.3, [-8, 0, 4]), key(0.6, [0, 0, 0]), key(0.9, [-8, 0, -4]), key(1.2, [0, 0, 0])]),
            track(arms + "/ArmR", "localEulerAngles", [key(0, [0, 0, 8]), key(0.6, [-40, 0, 30]), key(1.2, [0, 0, 8])])]),
        clip("decline", 1.5, tracks=[
            track(neck, "localEulerAngles", [key(0, [0, 0, 0]), key(0.25, [0, -25, 0]), key(0.5, [0, 25, 0]), key(0.75, [0, -25, 0]), key(1.0, [0, 0, 0])])],
             events=[{"time": 1.45, "function": "NextCustomer"}]),
        clip("accept", 0.8, tracks=[track(arms + "/ArmR", "localEulerAngles", [key(0, [0, 0, 8]), key(0.4, [0, 0, 150]), key(0.8, [0, 0, 8])])]),
        clip("sit", 0.5, tracks=[
            track("Armature/Hips/LegL", "localEulerAngles", [key(0, [0, 0, 0]), key(0.5, [-80, 0, 0])]),
            track("Armature/Hips/LegR", "localEulerAngles", [key(0, [0, 0, 0]), key(0.5, [-80, 0, 0])])]),
        clip("victory", 1.0, loop=True, tracks=[
            track(arms + "/ArmL", "localEulerAngles", [key(0, [0, 0, -8]), key(0.5, [0, 0, -160]), key(1.0, [0, 0, -8])]),
            track(arms + "/ArmR", "localEulerAngles", [key(0, [0, 0, 8]), key(0.5, [0, 0, 160]), key(1.0, [0, 0, 8])]),
            track("Armature/Hips/LegL", "localEulerAngles", [key(0, [-80, 0, 0])]),
            track("Armature/Hips/LegR", "localEulerAngles", [key(0, [-80, 0, 0])])]),
    ]
    states = [state("Idle", "idle"), state("Conversation", "conversation"), state("Decline", "decline"),
              state("Accept", "accept", "Idle"), state("Seated", "sit"), state("victory 0", "victory")]
    transitions = [{"from": "*", "trigger": "Conversation", "to": "Conversation"},
                   {"from": "*", "trigger": "Decline", "to": "Decline"},
                   {"from": "*", "trigger": "Accept", "to": "Accept"},
                   {"from": "*", "trigger": "Sit", "to": "Seated"}]
    return animator("Idle", states, clips, ["Conversation", "Decline", "Accept", "Sit"], transitions)




# ---- rotations (engine order: z, then x, then y) -------------------------------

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


# ---- scenes ------------------------------------------------------------------

# Camera rig poses: (position, Euler angles).
POSE_OUTSIDE = ((0.5, 2.6, -3.0), (6, 180, 0))
POSE_INSIDE = ((0.5, 2.55, -10.6), (4, 180, 0))
POSE_HAIRCUT = ((6.3, 3.0, -20.0), (12, 270, 0))
POSE_TOPHEAD = ((5.0, 4.1, -20.0), (55, 270, 0))
POSE_PLANCHE = ((3.8, 3.9, -23.8), (50, 180, 0))
POSE_COLORING = ((6.0, 2.9, -20.0), (8, 270, 0))
POSE_ACCESSORY = ((8.4, 3.2, -20.0), (6, 270, 0))

CUSTOMER_START = (0.5, 1.45, -14.0)
PREVIEW_PIVOT = (0.86, 3.3, -14.6)  # seen inside the bubble's frame from the end of the intro
CHAIR_POS = (3.8, 0.5, -20.0)
CHAIR_REST = (-90, 90, 0)
FLOOR_Y = 0.5


def move_clip(name, a, b, length=1.2, events=()):
    return clip(name, length, tracks=[
        track("", "localPosition", [key(0, list(a[0])), key(length, list(b[0]))]),
        track("", "localEulerAngles", [key(0, list(a[1])), key(length, list(b[1]))])], events=events)


def camera_rig():
    clips = [
        clip("intro", 3.0, tracks=[
            track("", "localPosition", [key(0, list(POSE_OUTSIDE[0])), key(0.8, list(POSE_OUTSIDE[0])),
                                        key(3.0, list(POSE_INSIDE[0]))]),
            track("", "localEulerAngles", [key(0, list(POSE_OUTSIDE[1])), key(3.0, list(POSE_INSIDE[1]))])],
             events=[{"time": 0.4, "function": "OpenDoorAnim"}, {"time": 2.95, "function": "StartCameraEnd"}]),
        move_clip("tohaircut", POSE_INSIDE, POSE_HAIRCUT, 1.5),
        move_clip("skipbrushing", POSE_INSIDE, POSE_PLANCHE, 1.5),
        move_clip("totophead", POSE_HAIRCUT, POSE_TOPHEAD),
        move_clip("toplanche", POSE_HAIRCUT, POSE_PLANCHE),
        move_clip("tocoloring", POSE_TOPHEAD, POSE_COLORING),
        move_clip("toaccessory", POSE_PLANCHE, POSE_ACCESSORY),
    ]
    states = [state("Intro", "intro"), state("ToHairCut", "tohaircut"), state("SkipBrushing", "skipbrushing"),
              state("ToTopHeadHairCut", "totophead"), state("ToCutOnPlanche", "toplanche"),
              state("ToColoring", "tocoloring"), state("ToAccessory", "toaccessory")]
    return obj("CameraRig", pos=POSE_OUTSIDE[0], rot=POSE_OUTSIDE[1], comps=[
        comp("CamManager", door=ref("Salon/Door")), animator("Intro", states, clips)], children=[
        obj("Main Camera", tag="MainCamera", comps=[comp("Camera", fieldOfView=60, nearClipPlane=0.1, farClipPlane=200,
                                                         backgroundColor=[0.98, 0.9, 0.93, 1])]),
        # The pink backdrop behind the plank of the axe stage; hidden until popped in.
        shape("texture fond", "Cube", "Materials/Pink", (0, 0, 6), (9, 14, 0.05), active=False),
    ])


def chair(name, pos, rest):
    """A salon chair: a pivot turned `rest`, holding a model built in world axes."""
    model_rot = euler_of(q_inverse(q_euler(rest)))
    seat_top = 1.9 - pos[1]
    model = obj("ChairModel", rot=model_rot, children=[
        shape("Base", "Cylinder", "Materials/Chrome", (0, 0.03, 0), (0.9, 0.03, 0.9)),
        shape("Pole", "Cylinder", "Materials/Chrome", (0, seat_top / 2, 0), (0.14, seat_top / 2, 0.14)),
        shape("Seat", "Cube", "Materials/Leather", (0, seat_top - 0.1, 0), (0.85, 0.2, 0.85)),
        shape("Back", "Cube", "Materials/Leather", (-0.42, seat_top + 0.5, 0), (0.14, 1.0, 0.85)),
        shape("ArmL", "Cube", "Materials/Leather", (0, seat_top + 0.15, -0.45), (0.7, 0.1, 0.1)),
        shape("ArmR", "Cube", "Materials/Leather", (0, seat_top + 0.15, 0.45), (0.7, 0.1, 0.1)),
    ])
    return obj(name, pos=pos, rot=rest, children=[model])


def salon_room():
    y = FLOOR_Y
    walls = [
        shape("Floor", "Cube", "Materials/Floor", (3, y - 0.05, -16), (20, 0.1, 24)),
        shape("WallBack", "Cube", "Materials/Wall", (3, y + 2.5, -28), (20, 5, 0.2)),
        shape("WallLeft", "Cube", "Materials/WallAccent", (-4.5, y + 2.5, -16), (0.2, 5, 24)),
        shape("WallRight", "Cube", "Materials/Wall", (10.5, y + 2.5, -16), (0.2, 5, 24)),
        shape("WallFrontL", "Cube", "Materials/Wall", (-2.25, y + 2.5, -8), (4.3, 5, 0.2)),
        shape("WallFrontR", "Cube", "Materials/Wall", (6.0, y + 2.5, -8), (9.0, 5, 0.2)),
        shape("Lintel", "Cube", "Materials/Wall", (0.5, y + 4.2, -8), (1.2, 1.6, 0.2)),
        shape("Mirror", "Cube", "Materials/Mirror", (2.2, y + 2.3, -20), (0.05, 1.6, 1.2)),
        shape("MirrorFrame", "Cube", "Materials/Gold", (2.17, y + 2.3, -20), (0.04, 1.75, 1.35)),
        shape("Counter", "Cube", "Materials/Wood", (-2.8, y + 0.55, -14), (1.4, 1.1, 3.0)),
        shape("Plant", "Sphere", "Materials/Plant", (-3.6, y + 1.2, -10), (0.9, 1.2, 0.9)),
        shape("Pot", "Cylinder", "Materials/Wood", (-3.6, y + 0.3, -10), (0.5, 0.3, 0.5)),
        shape("Shelf", "Cube", "Materials/Wood", (2.3, y + 1.2, -22.5), (0.4, 0.08, 2.0)),
    ]
    bottles = [shape("Bottle%d" % k, "Cylinder", "Materials/Accessory%d" % (k % 3 + 1), (2.3, y + 1.45, -23.2 + k * 0.45),
                     (0.16, 0.22, 0.16), extra=[comp("BottleTouch")]) for k in range(4)]
    fan = obj("CeilingFan", pos=(3.5, y + 4.7, -17), rot=(90, 0, 0), comps=[comp("TurnSpinner", spinSpeed=140)], children=[
        shape("Hub", "Cylinder", "Materials/Gold", (0, 0, 0), (0.25, 0.08, 0.25), rot=(90, 0, 0)),
        shape("BladeA", "Cube", "Materials/Wood", (0, 0, 0), (2.2, 0.25, 0.03)),
        shape("BladeB", "Cube", "Materials/Wood", (0, 0, 0), (0.25, 2.2, 0.03)),
    ])
    # The door: a hinge object in the modelling frame (local z up), panel off to the side.
    door = obj("Door", pos=(-0.1, y, -8), rot=(-90, 0, 0), children=[
        shape("Panel", "Cube", "Materials/Door", (0.6, 0, 1.9), (1.2, 0.08, 3.8)),
        shape("Handle", "Sphere", "Materials/Gold", (1.05, 0.1, 1.8), (0.1, 0.1, 0.1)),
    ])
    plank = obj("Planche", pos=(3.8, 1.9, -24.2), children=[
        shape("Board", "Cube", "Materials/Wood", (0, 0, 0), (2.4, 0.12, 1.1))])
    return obj("Salon", children=walls + bottles + [fan, door, plank, chair("Chair", (-0.5, FLOOR_Y, -20), (-90, 90, 0))])


def interface():
    dark = (0.2, 0.12, 0.25, 1)
    canvas_ref = "Canvas"
    bubble = ui("Bulle", rect((0, 0), (1, 1), size=(0, 0)), comps=[animator(
        "Hidden", [state("Hidden", "hidden"), state("PreviewBulle", "pop")],
        [clip("hidden", 0.1, tracks=[track("", "localScale", [key(0, [0, 0, 0])])]),
         clip("pop", 0.35, tracks=[track("", "localScale", [key(0, [0, 0, 0]), key(0.25, [1.08, 1.08, 1]), key(0.35, [1, 1, 1])])])])],
        children=[
            ui("Dots", rect(size=(70, 70), pos=(90, 170)), comps=[image((1, 1, 1, 0.9), texture=asset("Textures/UI/Round"))]),
            ui("Title", rect(size=(600, 90), pos=(-150, 860)), comps=[text("I would like...", dark, 56)]),
            ui("Frame", rect(size=(720, 720), pos=(-150, 450)), comps=[image((1, 1, 1, 0.35))], children=[
                ui("Label", rect(size=(600, 80), pos=(0, -320)), comps=[text("this haircut!", dark, 48)])]),
        ])
    answer = ui("AcceptCustomer", rect(size=(1080, 260), pos=(0, -700)), active=False, children=[
        ui("Yes", rect(size=(400, 200), pos=(-240, 0)), comps=[image((0.35, 0.78, 0.45, 1)), button([call(canvas_ref, "UI_Manager", "AnswerButton", True)])],
           children=[ui("Text", rect(size=(400, 200)), comps=[text("Yes!", (1, 1, 1, 1), 72)])]),
        ui("No", rect(size=(400, 200), pos=(240, 0)), comps=[image((0.92, 0.36, 0.4, 1)), button([call(canvas_ref, "UI_Manager", "AnswerButton", False)])],
           children=[ui("Text", rect(size=(400, 200)), comps=[text("No", (1, 1, 1, 1), 72)])]),
    ])
    checks = lambda on: [track("Objectifs/Check%d" % (i + 1), "active", [key(0, i < on)]) for i in range(3)]
    pop = [track("Objectifs", "localScale", [key(0, [0.6, 0.6, 1]), key(0.2, [1.05, 1.05, 1]), key(0.3, [1, 1, 1])])]
    transition = ui("Transition", rect((0, 0), (1, 1), size=(0, 0)), active=False, comps=[animator(
        "Closed", [state("Closed"), state("Open", "open"), state("Tick1", "tick1"), state("Tick2", "tick2"), state("Tick3", "tick3")],
        [clip("open", 0.3, tracks=pop), clip("tick1", 0.3, tracks=pop + checks(1)),
         clip("tick2", 0.3, tracks=pop + checks(2)), clip("tick3", 0.3, tracks=pop + checks(3))],
        ["ChangeGame", "Checked1", "Checked2", "Checked3"],
        [{"from": "*", "trigger": "ChangeGame", "to": "Open"}] +
        [{"from": "*", "trigger": "Checked%d" % i, "to": "Tick%d" % i} for i in (1, 2, 3)])],
        children=[
            ui("Shade", rect((0, 0), (1, 1), size=(0, 0)), comps=[image((0.1, 0.05, 0.15, 0.45))]),
            ui("Objectifs", rect(size=(860, 900), pos=(0, 120)), comps=[image((1, 0.97, 0.98, 1))], children=
               [ui("Heading", rect(size=(800, 120), pos=(0, 350)), comps=[text("Today's plan", dark, 72)])] +
               [ui("Text_objectif%d" % (i + 1), rect(size=(560, 120), pos=(-60, 160 - i * 190)), comps=[text("", dark, 60, "MiddleLeft")]) for i in range(3)] +
               [ui("Check%d" % (i + 1), rect(size=(110, 110), pos=(320, 160 - i * 190)), active=False,
                   comps=[image((0.35, 0.78, 0.45, 1), texture=asset("Textures/UI/Round"))]) for i in range(3)]),
            ui("Close", rect(size=(520, 180), pos=(0, -520)), comps=[image((0.98, 0.55, 0.7, 1)), button([call(canvas_ref, "UI_Manager", "CloseTransitionPanel")])],
               children=[ui("Text", rect(size=(520, 180)), comps=[text("Let's go!", (1, 1, 1, 1), 64)])]),
        ])
    progress = ui("Progress bar", rect((0.5, 1), pivot=(0.5, 1), size=(900, 70), pos=(0, -120)), active=False,
                  comps=[image((0.3, 0.2, 0.35, 0.6))], children=[
                      ui("Fill", rect((0, 0), (1, 1), size=(-16, -16)), comps=[image((0.45, 0.85, 0.5, 1), filled=True, fillAmount=0)])])
    cuts = ui("SelectHairCut", rect((0.5, 0), pivot=(0.5, 0), size=(1080, 300), pos=(0, 80)), active=False, children=[
        ui("Cut%d" % (i + 1), rect(size=(300, 260), pos=(-340 + i * 340, 130)), comps=[image((1, 1, 1, 0.9)), button([])],
           children=[ui("Text", rect(size=(300, 260)), comps=[text("Cut %d" % (i + 1), dark, 56)])]) for i in range(3)])
    bottle_colours = [(0.35, 0.22, 0.12, 1), (0.95, 0.8, 0.35, 1), (0.6, 0.3, 0.85, 1)]
    colours = ui("SelectHairColor", rect((0.5, 0), pivot=(0.5, 0), size=(1080, 360), pos=(0, 80)), active=False, children=[
        ui("Bottle%d" % (i + 1), rect(size=(260, 340), pos=(-340 + i * 340, 170)), comps=[button([])], children=[
            ui("Glass", rect(size=(200, 300)), comps=[image((1, 1, 1, 0.85))], children=[
                ui("Swatch", rect(size=(160, 200), pos=(0, -30)), comps=[image(bottle_colours[i])])])]) for i in range(3)])
    gauge = ui("Jauge LancePierre", rect((0.5, 0), pivot=(0.5, 0), size=(900, 220), pos=(0, 160)), active=False, children=[
        ui("Gauge", rect(size=(900, 80)), comps=[image((0.3, 0.2, 0.35, 0.6))], children=[
            ui("Slider", rect((0, 0), (1, 1), size=(0, 0)), comps=[comp("Slider", minValue=0, maxValue=1, value=0, fillRect=ref("Canvas/Jauge LancePierre/Gauge/Slider/Fill"))], children=[
                ui("Fill", rect((0, 0), (1, 1), size=(0, 0)), comps=[image((1, 0.62, 0.78, 1))])])]),
        ui("Verdict", rect(size=(900, 100), pos=(0, 110)), active=False, comps=[text("", dark, 64)]),
    ])
    rows = []
    for i in range(3):
        rows.append(ui("Row%d" % (i + 1), rect(size=(860, 150), pos=(0, 250 - i * 220)), children=[
            ui("Bar", rect(size=(520, 70), pos=(120, -20)), comps=[image((0.45, 0.85, 0.5, 1), filled=True, fillAmount=0)]),
            ui("Percent", rect(size=(200, 80), pos=(-320, -20)), children=[
                ui("Value", rect(size=(200, 80)), comps=[text("0%", dark, 56)])]),
            ui("Title", rect(size=(520, 60), pos=(120, 45)), comps=[text("", dark, 48, "MiddleLeft")]),
        ]))
    menu = ui("Menu Fin", rect((0, 0), (1, 1), size=(0, 0)), active=False, comps=[animator(
        "OpenMenu", [state("OpenMenu", "open")],
        [clip("open", 0.4, tracks=[track("Panel", "localScale", [key(0, [0.5, 0.5, 1]), key(0.3, [1.05, 1.05, 1]), key(0.4, [1, 1, 1])])])])],
        children=[ui("Panel", rect(size=(920, 1100)), comps=[image((1, 0.97, 0.98, 0.96))], children=[
            ui("Heading", rect(size=(860, 120), pos=(0, 440)), comps=[text("All done!", dark, 80)]),
            ui("Stars", rect(size=(860, 80), pos=(0, 350)), comps=[text("Thank you!", (0.9, 0.45, 0.6, 1), 52)]),
        ] + rows + [
            ui("Next", rect(size=(560, 160), pos=(0, -430)), comps=[image((0.98, 0.55, 0.7, 1)), button([call("Canvas", "VisitEnd", "NextCustomer")])],
               children=[ui("Text", rect(size=(560, 160)), comps=[text("Next customer", (1, 1, 1, 1), 56)])])])])
    return {"name": "Canvas", "rect": rect(size=(1080, 1920)),
            "components": [comp("Canvas"), comp("UI_Manager", speedJaugeLancePierre=0.5), comp("VisitEnd")],
            "children": [bubble, answer, transition, progress, cuts, colours, gauge, menu]}


def salon_scene():
    palette = [[0.12, 0.08, 0.05, 1], [0.45, 0.27, 0.12, 1], [0.93, 0.8, 0.45, 1], [0.65, 0.16, 0.1, 1],
               [0.95, 0.45, 0.7, 1], [0.35, 0.55, 0.95, 1], [0.55, 0.3, 0.85, 1]]
    return {"objects": [
        salon_room(),
        camera_rig(),
        chair("MovingChair", CHAIR_POS, CHAIR_REST),
        obj("RotatorPreview", pos=PREVIEW_PIVOT, comps=[comp("CameraOrbitPreview", speed=40, activeRotation=False)]),
        obj("GameManager", comps=[comp("Manager", templateCustomer=asset("Templates/Customer"),
                                       templatePreview=asset("Templates/Preview"),
                                       RotatorPreview=ref("RotatorPreview"), MovingChair=ref("MovingChair"),
                                       haircolor=palette)]),
        interface(),
    ]}


def project():
    write_json("project.json", {
        "layers": {"8": "People"},
        "tags": ["Hair", "Player", "StopParticle", "EndShave", "MainCamera"],
        "fixedStep": 0.02,
        "referenceResolution": [1080, 1920],
        "screenSize": [540, 960],
        "scenes": [{"index": 0, "name": "Boot", "file": "Scenes/Boot.scene.json"},
                   {"index": 1, "name": "Salon", "file": "Scenes/Salon.scene.json"}],
    })
    write_json("Scenes/Boot.scene.json", {"objects": [obj("Boot", comps=[comp("LoadScene")])]})
    write_json("Scenes/Salon.scene.json", salon_scene())
    customer = figure("Customer", True)
    customer["position"] = list(CUSTOMER_START)
    write_json("Templates/Customer.template.json", customer)
    preview = figure("Preview", False)
    preview["scale"] = [0.65, 0.65, 0.65]
    write_json("Templates/Preview.template.json", preview)


def main():
    materials()
    textures()
    hair_templates()
    project()
    print("wrote %d files under %s" % (len(written), os.path.normpath(ROOT)))


if __name__ == "__main__":
    main()
