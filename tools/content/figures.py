"""The figures: customer and preview share one structure (head node at child path 0, 0, 2, 0, 1, 0;
body at child 1); the customer also carries the stages' head children, its animator and its face
animation.

The head is two layers: "Skull" shows the customer's skin (the head texture that the visit
controller puts in the body's slot 1, Materials/Head, read at one skin texel), and "Face" wears the
features on a clear picture over it. The customer's face material (Materials/CustomerFace) is the
face animation's `matPeople`, so each frame it shows is drawn; the preview wears the rest face on a
material of its own (Materials/PreviewFace) and never blinks with the customer."""

import math

from .blocks import animator, asset, clip, comp, key, mesh, obj, particle, shape, state, track
from .faces import FACE_MESH, SKULL_MESH, decal_face, face_frames, face_material, face_mesh, skull_mesh
from .hair import HAIR, HEAD_R, on_head
from .props import CUSTOMER_START

FACE_FRAMES = "Textures/Face"
CUSTOMER_FACE = "Materials/CustomerFace"
PREVIEW_FACE = "Materials/PreviewFace"


def write_faces():
    """Write the figures' face pictures, head meshes and face materials."""
    frames = face_frames(decal_face(FACE_FRAMES))
    skull_mesh()
    face_mesh()
    for path in (CUSTOMER_FACE, PREVIEW_FACE):
        face_material(path, frames["textBase"])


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
            # Falling cut hair: shown (and so playing) while the scissors work.
            particle("Particle System Emitter Hair", HAIR, rate=30, start_size=0.03, play=True) | {"active": False},
            obj("Ciseau", pos=(0.3, 0.1, 0.1), active=False, children=[
                shape("BladeA", "Cube", "Materials/Steel", (0, 0, 0), (0.02, 0.01, 0.18), rot=(0, 15, 0)),
                shape("BladeB", "Cube", "Materials/Steel", (0, 0, 0), (0.02, 0.01, 0.18), rot=(0, -15, 0))]),
            # Solid: only the tools' trigger volumes meet it (never the hair pieces, which are solid too).
            obj("HeadCollider", layer="People", tag="Player", comps=[comp("SphereCollider", radius=HEAD_R)]),
        ]
    frames = face_frames(decal_face(FACE_FRAMES, write=False))
    # The head node keeps scale 1 so hair placed under it keeps its template's size.
    size = (2 * HEAD_R, 2 * HEAD_R, 2 * HEAD_R)
    skull = obj("Skull", scale=size, comps=[comp("MeshFilter", mesh=asset(SKULL_MESH)),
                                            comp("MeshRenderer", materials=[asset("Materials/Head")])])
    # After the skull, so it draws over it.
    face = obj("Face", scale=size, comps=[comp("MeshFilter", mesh=asset(FACE_MESH)),
                                         comp("MeshRenderer", materials=[asset(CUSTOMER_FACE if customer else PREVIEW_FACE)])])
    head = obj("Head", pos=(0, 0.2, 0), children=head_children + [skull, face])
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
        body["components"].append(comp("PeopleAnim", **frames, matPeople=asset(CUSTOMER_FACE)))
        comps.append(customer_animator())
        comps.append(comp("VisitEnd"))
        comps.append(comp("FaceRelay"))
    return obj(name, comps=comps, children=[armature, body])


def repeat(keys, period, times):
    """The keys of one cycle of `period` seconds played `times` times in a row (one key at each seam)."""
    out = list(keys)
    for n in range(1, times):
        out += [key(round(k["time"] + n * period, 4), k["value"]) for k in keys[1:]]
    return out


def customer_animator():
    arms = "Armature/Hips/Spine/Chest/Shoulders"
    neck = "Armature/Hips/Spine/Chest/Neck"
    # While the customer waits (idle, talking) the face blinks, then drools, once a loop: the
    # figure's FaceRelay hands "Eyes" to the face animation on the body.
    blink = [{"time": 1.0, "function": "Eyes"}]
    clips = [
        clip("idle", 4, loop=True, events=blink, tracks=[
            track(neck, "localEulerAngles", repeat([key(0, [0, 0, 0]), key(1, [0, 8, 0]), key(2, [0, 0, 0])], 2, 2))]),
        clip("conversation", 3.6, loop=True, events=blink, tracks=[
            track(neck, "localEulerAngles", repeat([key(0, [0, 0, 0]), key(0.3, [-8, 0, 4]), key(0.6, [0, 0, 0]), key(0.9, [-8, 0, -4]),
                                                    key(1.2, [0, 0, 0])], 1.2, 3)),
            track(arms + "/ArmR", "localEulerAngles", repeat([key(0, [0, 0, 8]), key(0.6, [-40, 0, 30]), key(1.2, [0, 0, 8])], 1.2, 3))]),
        # A shake of the head, then the customer turns and walks out of the picture before the next one comes.
        clip("decline", 2.8, tracks=[
            track(neck, "localEulerAngles", [key(0, [0, 0, 0]), key(0.25, [0, -25, 0]), key(0.5, [0, 25, 0]), key(0.75, [0, -25, 0]), key(1.0, [0, 0, 0])]),
            track("", "localEulerAngles", [key(0, [0, 0, 0]), key(1.0, [0, 0, 0]), key(1.3, [0, 90, 0])]),
            track("", "localPosition", [key(0, list(CUSTOMER_START)), key(1.2, list(CUSTOMER_START)),
                                        key(2.8, [CUSTOMER_START[0] + 5.5, CUSTOMER_START[1], CUSTOMER_START[2]])]),
            track("Armature/Hips/LegL", "localEulerAngles", [key(1.2 + 0.2 * i, [(-25 if i % 2 == 0 else 25), 0, 0]) for i in range(9)]),
            track("Armature/Hips/LegR", "localEulerAngles", [key(1.2 + 0.2 * i, [(25 if i % 2 == 0 else -25), 0, 0]) for i in range(9)])],
             events=[{"time": 2.75, "function": "NextCustomer"}]),
        clip("accept", 0.8, tracks=[track(arms + "/ArmR", "localEulerAngles", [key(0, [0, 0, 8]), key(0.4, [0, 0, 150]), key(0.8, [0, 0, 8])])]),
        clip("sit", 0.5, tracks=[
            track(neck, "localEulerAngles", [key(0, [0, 0, 0])]),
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
