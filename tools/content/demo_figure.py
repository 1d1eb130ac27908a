"""The all-in-one salon's customer figure: one rig whose root carries the body's skinned mesh, the
figure component, the face animation and the animator; the head sits at the end of the
"basic_rig" path with the stages' effect objects."""

import math

from .blocks import animator, asset, clip, comp, key, obj, particle, shape, state, track
from .faces import face_frames, pixel_face
from .hair import HAIR, HEAD_R
from .writer import write_json

HEAD_PATH = ["basic_rig", "basic_rig Pelvis", "basic_rig Spine", "basic_rig Spine1", "basic_rig Neck", "basic_rig Head"]
FACE = "Materials/DemoFace"
SKIN = (238, 196, 160)


def body_mesh(rx=0.21, ry=0.42, rz=0.15, rings=8, segments=12):
    """An ellipsoid for the body (the skinned mesh), as vertex data with uvs."""
    verts, uvs, tris = [], [], []
    for i in range(rings + 1):
        phi = math.pi * i / rings
        for j in range(segments + 1):
            th = 2 * math.pi * j / segments
            verts.append([round(rx * math.sin(phi) * math.sin(th), 4), round(0.25 + ry * math.cos(phi), 4),
                          round(rz * math.sin(phi) * math.cos(th), 4)])
            uvs.append([round(j / segments, 4), round(1 - i / rings, 4)])
    w = segments + 1
    for i in range(rings):
        for j in range(segments):
            a, b = i * w + j, i * w + j + 1
            c, d = a + w, b + w
            tris += [a, b, c, b, d, c]
    write_json("Meshes/DemoBody.mesh.json", {"vertices": verts, "uvs": uvs, "triangles": tris})


def customer_animator():
    """States of the customer: idle and talking blink now and then (the "Eyes" events start the
    face's blink and drool); the others move the arms and legs."""
    arms = "/".join(HEAD_PATH[:4]) + "/Arms"
    legs = "/".join(HEAD_PATH[:2]) + "/Legs"
    neck = "/".join(HEAD_PATH[:5])
    blink = [{"time": 1.0, "function": "Eyes"}]
    clips = [
        clip("idle", 4, loop=True, events=blink,
             tracks=[track(neck, "localEulerAngles", [key(0, [0, 0, 0]), key(2, [0, 8, 0]), key(4, [0, 0, 0])])]),
        clip("conversation", 4, loop=True, events=blink, tracks=[
            track(neck, "localEulerAngles", [key(0, [0, 0, 0]), key(1, [-8, 0, 4]), key(2, [0, 0, 0]),
                                             key(3, [-8, 0, -4]), key(4, [0, 0, 0])])]),
        clip("walk", 0.6, loop=True, tracks=[
            track(legs, "localEulerAngles", [key(0, [20, 0, 0]), key(0.3, [-20, 0, 0]), key(0.6, [20, 0, 0])])]),
        clip("wave", 0.8, tracks=[track(arms, "localEulerAngles", [key(0, [0, 0, 0]), key(0.4, [0, 0, 25]),
                                                                   key(0.8, [0, 0, 0])])]),
        clip("shake", 1.0, tracks=[track(neck, "localEulerAngles", [key(0, [0, 0, 0]), key(0.25, [0, -25, 0]),
                                                                    key(0.5, [0, 25, 0]), key(1.0, [0, 0, 0])])]),
        clip("sit", 0.5, tracks=[track(legs, "localEulerAngles", [key(0, [0, 0, 0]), key(0.5, [-80, 0, 0])])]),
        clip("stand", 0.5, tracks=[track(legs, "localEulerAngles", [key(0, [-80, 0, 0]), key(0.5, [0, 0, 0])])]),
        clip("victory", 1.0, loop=True, tracks=[
            track(arms, "localEulerAngles", [key(0, [0, 0, 0]), key(0.5, [0, 0, 40]), key(1.0, [0, 0, 0])])]),
    ]
    states = [state("Idle", "idle"), state("walk1", "walk"), state("Conversation", "conversation"),
              state("Accept", "wave", "Idle"), state("Decline", "shake"), state("Exiting", "walk"),
              state("Seated", "sit"), state("Standing", "stand"), state("Walking", "walk"), state("Victory", "victory")]
    triggers = ["Conversation", "Accept", "Decline", "Exiting", "Sit", "Stand", "Walk", "Victory", "GoToIdle"]
    to = {"Conversation": "Conversation", "Accept": "Accept", "Decline": "Decline", "Exiting": "Exiting",
          "Sit": "Seated", "Stand": "Standing", "Victory": "Victory", "GoToIdle": "Idle"}
    transitions = [{"from": "*", "trigger": t, "to": s} for t, s in to.items()]
    transitions.append({"from": "Standing", "trigger": "Walk", "to": "Walking"})
    return animator("Idle", states, clips, triggers, transitions)


def head_node():
    """The head: child 0 is its mesh (kept on the preview), then the stages' objects."""
    eyes = [shape("Eye%s" % s, "Sphere", "Materials/Eye", (x, 0.03, 0.18), (0.04, 0.05, 0.02)) for s, x in (("L", -0.07), ("R", 0.07))]
    mesh = obj("HeadMesh", children=[
        obj("Skull", scale=(2 * HEAD_R, 2 * HEAD_R, 2 * HEAD_R),
            comps=[comp("MeshFilter", mesh=asset("Builtin/Sphere")), comp("MeshRenderer", materials=[asset(FACE)])])] + eyes)
    return obj("basic_rig Head", pos=(0, 0.2, 0), children=[
        mesh,
        particle("Particle System Smoke", "Materials/Smoke", rate=15, start_size=0.08),
        particle("Particle System Good", "Materials/Particle", rate=40),
        obj("Particle System Emitter Hair", active=False, comps=[comp(
            "ParticleSystem", playOnAwake=True, rate=30, lifetime=0.8, startSpeed=0.4, gravity=0.5, startSize=0.03,
            mesh=asset("Builtin/Cube"), material=asset(HAIR))]),
        obj("Ciseau", pos=(0.3, 0.1, 0.1), active=False, children=[
            shape("BladeA", "Cube", "Materials/Steel", (0, 0, 0), (0.02, 0.01, 0.18), rot=(0, 15, 0)),
            shape("BladeB", "Cube", "Materials/Steel", (0, 0, 0), (0.02, 0.01, 0.18), rot=(0, -15, 0))]),
        # What the start ray and the clipper find: the head surface, and a no-hair zone over the face.
        obj("HeadCollider", layer="People", tag="Player", comps=[comp("SphereCollider", isTrigger=True, radius=HEAD_R)]),
        obj("FaceZone", pos=(0, 0, 0.2), tag="StopParticle", comps=[comp("BoxCollider", isTrigger=True, size=[0.18, 0.25, 0.08])]),
    ])


def demo_customer(start, rotation):
    body_mesh()
    arm = lambda n, x: shape(n, "Capsule", "Materials/Body", (x, -0.05, 0), (0.12, 0.3, 0.12), rot=(0, 0, 8 if x > 0 else -8))
    leg = lambda n, x: shape(n, "Capsule", "Materials/Body", (x, -0.45, 0), (0.16, 0.45, 0.16))
    rig = obj(HEAD_PATH[0], children=[obj(HEAD_PATH[1], children=[
        obj("Legs", children=[leg("LegL", -0.1), leg("LegR", 0.1)]),
        obj(HEAD_PATH[2], pos=(0, 0.15, 0), children=[obj(HEAD_PATH[3], pos=(0, 0.3, 0), children=[
            obj("Arms", children=[arm("ArmL", -0.26), arm("ArmR", 0.26)]),
            obj(HEAD_PATH[4], pos=(0, 0.12, 0), children=[head_node()])])])])])
    head_ref = "Customer/" + "/".join(HEAD_PATH)
    figure = obj("Customer", pos=start, rot=rotation, comps=[
        comp("SkinnedMeshRenderer", mesh=asset("Meshes/DemoBody"), materials=[asset("Materials/Body"), asset(FACE)]),
        comp("People", hairDirectory={"ref": head_ref}),
        comp("PeopleAnim", **face_frames(pixel_face("Textures/DemoFace", SKIN)), matPeople=asset(FACE)),
        customer_animator(),
    ], children=[rig])
    write_json("Templates/DemoCustomer.template.json", figure)
    write_json(FACE + ".material.json", {"name": "DemoFace", "color": [1, 1, 1, 1],
                                          "textures": {"_MainTex": asset("Textures/DemoFace/rest")}})
