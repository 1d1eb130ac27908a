"""The figures: customer and preview are instances of the made model Models/Figure (tools/art/
make_figure.py: a rounded body with hands and shoes on the rig "basic_rig"), so both share its
structure (head node at child path 0, 0, 2, 0, 1, 0; the skinned body at child 1). Their own parts
are the model instance's additions: the head's layers under the head bone, and on the customer the
stages' head children, its animator (clips on the rig's bone paths) and its face animation.

The body's slots keep the visit controller's meanings: 0 Materials/Body (the shirt, the customer's
body texture), 1 Materials/Head (the customer's head texture; the face animation's slot, on a stub
nobody sees), then the shoes, the skin (hands and neck on Materials/Head's skin texel, so they
take the customer's skin) and the trousers.

The head is two layers: "Skull" shows the customer's skin (the head texture that the visit
controller puts in the body's slot 1, Materials/Head, read at one skin texel), and "Face" wears the
features on a clear picture over it. The customer's face material (Materials/CustomerFace) is the
face animation's `matPeople`, so each frame it shows is drawn; the preview wears the rest face on a
material of its own (Materials/PreviewFace) and never blinks with the customer."""

import json
import math
import os
import struct

from .blocks import animator, asset, clip, comp, key, mesh, obj, state, track
from .faces import FACE_MESH, SKULL_MESH, crown_effect, decal_face, face_frames, face_material, face_mesh, skull_mesh
from .hair import HAIR, HEAD_R, on_head
from .props import CUSTOMER_START
from .tool_look import scissor_blades
from .writer import write_json

FACE_FRAMES = "Textures/Face"
CUSTOMER_FACE = "Materials/CustomerFace"
PREVIEW_FACE = "Materials/PreviewFace"


def write_faces():
    """Write the figures' face pictures, head meshes and face materials, and the plain materials
    of their shoes and trousers."""
    write_figure_materials()
    frames = face_frames(decal_face(FACE_FRAMES))
    skull_mesh()
    face_mesh()
    for path in (CUSTOMER_FACE, PREVIEW_FACE):
        face_material(path, frames["textBase"])


MODEL = "Models/Figure"
MODEL_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", MODEL + ".glb")
RIG = "basic_rig"
SHOES = "Materials/Shoes"
TROUSERS = "Materials/Trousers"


def bone(*names):
    """The child path of a bone of the model's rig, e.g. bone("Pelvis", "Spine")."""
    return "/".join([RIG] + [RIG + " " + n for n in names])


HIPS = ("Pelvis",)
CHEST = HIPS + ("Spine", "Spine1")
NECK = bone(*CHEST, "Neck")
HEAD = bone(*CHEST, "Neck", "Head")


def arm(side):
    return bone(*CHEST, side + " UpperArm")


def thigh(side):
    return bone(*HIPS, side + " Thigh")


def calf(side):
    return bone(*HIPS, side + " Thigh", side + " Calf")


def model_nodes():
    """The model file's glTF nodes and its scene's root nodes."""
    with open(MODEL_FILE, "rb") as f:
        data = f.read()
    magic, _, _ = struct.unpack("<4sII", data[:12])
    length, kind = struct.unpack("<I4s", data[12:20])
    assert magic == b"glTF" and kind == b"JSON", MODEL_FILE + ": not a binary glTF"
    doc = json.loads(data[20:20 + length])
    return doc["nodes"], doc["scenes"][doc.get("scene", 0)]["nodes"]


def head_chain(path):
    """The rest (position, Euler angles) of each node on a child index path from the figure's
    root, read from the model (x mirrored, as the engine reads glTF); every node there has
    scale 1 and no rotation, which the model keeps so that clips turn bones from rest."""
    nodes, children = model_nodes()
    chain = []
    for i in path:
        node = nodes[children[i]]
        assert node.get("scale", [1, 1, 1]) == [1, 1, 1], "the head path keeps scale 1"
        assert all(abs(a - b) < 1e-6 for a, b in zip(node.get("rotation", [0, 0, 0, 1]), [0, 0, 0, 1])), \
            "the head path has no rest rotation"
        x, y, z = node.get("translation", [0, 0, 0])
        chain.append(((-x, y, z), (0, 0, 0)))
        children = node.get("children", [])
    return chain


def write_figure_materials():
    """The plain materials of the figure's shoes and trousers."""
    write_json(SHOES + ".material.json", {"name": "Shoes", "color": [0.36, 0.24, 0.2, 1]})
    write_json(TROUSERS + ".material.json", {"name": "Trousers", "color": [0.27, 0.3, 0.42, 1]})


def figure(name, customer):
    """The figure: an instance of the model with the head's layers and the customer's parts."""
    head_children = []
    if customer:
        anchors = [obj("Anchor%d" % k, pos=on_head(math.radians(a), math.radians(e), HEAD_R + 0.02))
                   for k, (a, e) in enumerate([(-60, 40), (0, 80), (60, 40)])]
        head_children = [
            obj("Accessories", children=anchors),
            crown_effect("Particle System Good", "Materials/Particle", HEAD_R, rate=40, gravity=0.1),
            crown_effect("Particle System Smoke", "Materials/Smoke", HEAD_R, rate=15, start_size=0.08, gravity=-0.05),
            # Falling cut hair: shown (and so playing) while the scissors work.
            crown_effect("Particle System Emitter Hair", HAIR, HEAD_R, rate=30, start_size=0.03, play=True) | {"active": False},
            obj("Ciseau", pos=(0.3, 0.1, 0.1), active=False, children=[
                *scissor_blades()]),
            # Solid: only the tools' trigger volumes meet it (never the hair pieces, which are solid too).
            obj("HeadCollider", layer="People", tag="Player", comps=[comp("SphereCollider", radius=HEAD_R)]),
        ]
    frames = face_frames(decal_face(FACE_FRAMES, write=False))
    # The head bone keeps scale 1 so hair placed under it keeps its template's size.
    size = (2 * HEAD_R, 2 * HEAD_R, 2 * HEAD_R)
    skull = obj("Skull", scale=size, comps=[comp("MeshFilter", mesh=asset(SKULL_MESH)),
                                            comp("MeshRenderer", materials=[asset("Materials/Head")])])
    # After the skull, so it draws over it.
    face = obj("Face", scale=size, comps=[comp("MeshFilter", mesh=asset(FACE_MESH)),
                                         comp("MeshRenderer", materials=[asset(CUSTOMER_FACE if customer else PREVIEW_FACE)])])
    slots = ["Materials/Body", "Materials/Head", SHOES, "Materials/Head", TROUSERS]
    additions = [{"path": HEAD, "children": head_children + [skull, face]}]
    comps = []
    if customer:
        additions.append({"path": "Body", "components": [comp("PeopleAnim", **frames, matPeople=asset(CUSTOMER_FACE))]})
        comps = [customer_animator(), comp("VisitEnd"), comp("FaceRelay")]
    out = {"template": MODEL, "name": name,
           "overrides": [{"path": "Body", "component": "SkinnedMeshRenderer", "field": "materials",
                          "value": [asset(m) for m in slots]}],
           "additions": additions}
    if comps:
        out["components"] = comps
    return out


def repeat(keys, period, times):
    """The keys of one cycle of `period` seconds played `times` times in a row (one key at each seam)."""
    out = list(keys)
    for n in range(1, times):
        out += [key(round(k["time"] + n * period, 4), k["value"]) for k in keys[1:]]
    return out


# The end framings look at the seated customer from the right (both genders' chairs are turned
# alike by then): the victory turns the head that way, so the face shows over the end menu.
VICTORY_LOOK = 70


def customer_animator():
    # The rig's bones rest unturned: a turn about x swings a limb forward for negative angles, about
    # z lifts the right arm (+x) sideways for positive ones and the left for negative ones.
    arm_r, arm_l = arm("R"), arm("L")
    # While the customer waits (idle, talking) the face blinks, then drools, once a loop: the
    # figure's FaceRelay hands "Eyes" to the face animation on the body.
    blink = [{"time": 1.0, "function": "Eyes"}]
    step = lambda i: -25 if i % 2 == 0 else 25
    seated_legs = [track(thigh(s), "localEulerAngles", [key(0, [-85, 0, 0])]) for s in "LR"] + \
                  [track(calf(s), "localEulerAngles", [key(0, [85, 0, 0])]) for s in "LR"]
    clips = [
        clip("idle", 4, loop=True, events=blink, tracks=[
            track(NECK, "localEulerAngles", repeat([key(0, [0, 0, 0]), key(1, [0, 8, 0]), key(2, [0, 0, 0])], 2, 2)),
            track(bone(*CHEST), "localEulerAngles", repeat([key(0, [0, 0, 0]), key(1, [-2, 0, 0]), key(2, [0, 0, 0])], 2, 2))]),
        clip("conversation", 3.6, loop=True, events=blink, tracks=[
            track(NECK, "localEulerAngles", repeat([key(0, [0, 0, 0]), key(0.3, [-8, 0, 4]), key(0.6, [0, 0, 0]), key(0.9, [-8, 0, -4]),
                                                    key(1.2, [0, 0, 0])], 1.2, 3)),
            track(arm_r, "localEulerAngles", repeat([key(0, [0, 0, 0]), key(0.6, [-40, 0, 25]), key(1.2, [0, 0, 0])], 1.2, 3)),
            track(arm_r + "/" + RIG + " R Forearm", "localEulerAngles",
                  repeat([key(0, [0, 0, 0]), key(0.6, [-50, 0, 0]), key(1.2, [0, 0, 0])], 1.2, 3))]),
        # A shake of the head, then the customer turns and walks out of the picture before the next one comes.
        clip("decline", 2.8, tracks=[
            track(NECK, "localEulerAngles", [key(0, [0, 0, 0]), key(0.25, [0, -25, 0]), key(0.5, [0, 25, 0]), key(0.75, [0, -25, 0]), key(1.0, [0, 0, 0])]),
            track("", "localEulerAngles", [key(0, [0, 0, 0]), key(1.0, [0, 0, 0]), key(1.3, [0, 90, 0])]),
            track("", "localPosition", [key(0, list(CUSTOMER_START)), key(1.2, list(CUSTOMER_START)),
                                        key(2.8, [CUSTOMER_START[0] + 5.5, CUSTOMER_START[1], CUSTOMER_START[2]])]),
            track(thigh("L"), "localEulerAngles", [key(1.2 + 0.2 * i, [step(i), 0, 0]) for i in range(9)]),
            track(thigh("R"), "localEulerAngles", [key(1.2 + 0.2 * i, [-step(i), 0, 0]) for i in range(9)]),
            track(calf("L"), "localEulerAngles", [key(1.2 + 0.2 * i, [20 if i % 2 else 5, 0, 0]) for i in range(9)]),
            track(calf("R"), "localEulerAngles", [key(1.2 + 0.2 * i, [5 if i % 2 else 20, 0, 0]) for i in range(9)]),
            track(arm_l, "localEulerAngles", [key(1.2 + 0.2 * i, [-step(i) * 0.8, 0, 0]) for i in range(9)]),
            track(arm_r, "localEulerAngles", [key(1.2 + 0.2 * i, [step(i) * 0.8, 0, 0]) for i in range(9)])],
             events=[{"time": 2.75, "function": "NextCustomer"}]),
        # A wave of the right hand.
        clip("accept", 0.8, tracks=[
            track(arm_r, "localEulerAngles", [key(0, [0, 0, 0]), key(0.4, [0, 0, 150]), key(0.8, [0, 0, 0])]),
            track(arm_r + "/" + RIG + " R Forearm", "localEulerAngles", [key(0, [0, 0, 0]), key(0.2, [0, 0, 25]), key(0.4, [0, 0, -25]),
                                                                         key(0.6, [0, 0, 25]), key(0.8, [0, 0, 0])])]),
        clip("sit", 0.5, tracks=[
            track(NECK, "localEulerAngles", [key(0, [0, 0, 0])]),
            track(thigh("L"), "localEulerAngles", [key(0, [0, 0, 0]), key(0.5, [-85, 0, 0])]),
            track(thigh("R"), "localEulerAngles", [key(0, [0, 0, 0]), key(0.5, [-85, 0, 0])]),
            track(calf("L"), "localEulerAngles", [key(0, [0, 0, 0]), key(0.5, [85, 0, 0])]),
            track(calf("R"), "localEulerAngles", [key(0, [0, 0, 0]), key(0.5, [85, 0, 0])]),
            # Hands on the knees.
            track(arm_l, "localEulerAngles", [key(0, [0, 0, 0]), key(0.5, [-30, 0, 0])]),
            track(arm_r, "localEulerAngles", [key(0, [0, 0, 0]), key(0.5, [-30, 0, 0])])]),
        # Arms up, the head turned to the right, towards where the end framing looks from.
        clip("victory", 1.0, loop=True, tracks=[
            track(NECK, "localEulerAngles", [key(0, [0, 0, 0]), key(0.3, [0, VICTORY_LOOK, 0])]),
            track(arm_l, "localEulerAngles", [key(0, [0, 0, -10]), key(0.5, [0, 0, -160]), key(1.0, [0, 0, -10])]),
            track(arm_r, "localEulerAngles", [key(0, [0, 0, 10]), key(0.5, [0, 0, 160]), key(1.0, [0, 0, 10])])] + seated_legs),
    ]
    states = [state("Idle", "idle"), state("Conversation", "conversation"), state("Decline", "decline"),
              state("Accept", "accept", "Idle"), state("Seated", "sit"), state("victory 0", "victory")]
    transitions = [{"from": "*", "trigger": "Conversation", "to": "Conversation"},
                   {"from": "*", "trigger": "Decline", "to": "Decline"},
                   {"from": "*", "trigger": "Accept", "to": "Accept"},
                   {"from": "*", "trigger": "Sit", "to": "Seated"}]
    return animator("Idle", states, clips, ["Conversation", "Decline", "Accept", "Sit"], transitions)
