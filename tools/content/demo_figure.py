"""The all-in-one salon's customer figure: an instance of the made model Models/Figure, as the
main salon's people are, so both salons show the same stylised people. The model's rig carries
the head at the end of the "basic_rig" path; the instance adds there the head's layers (child 0,
kept on the preview) and the stages' effect objects. The root carries the figure component, the
animator (clips on the rig's bone paths) and a FaceRelay that hands the clips' "Eyes" to the face
animation on the body, which holds the skinned mesh.

The head is two layers as in the main salon: "Skull" in the customer's skin and "Face", the
features on a clear picture over it, on the face animation's material (Materials/DemoFace), so
each frame it shows is drawn. The body's slots: 0 the shirt, 1 the face animation's slot (a stub
nobody sees), 2 the shoes, 3 the skin (hands and neck), 4 the trousers."""

from .blocks import animator, asset, clip, comp, key, obj, state, track
from .faces import FACE_MESH, SKULL_MESH, crown_effect, decal_face, face_frames, face_material
from .figures import CHEST, FACE_FRAMES, HEAD, MODEL, NECK, RIG, SHOES, TROUSERS, arm, bone, calf, repeat, thigh
from .hair import HAIR, HEAD_R
from .tool_look import scissor_blades
from .writer import write_json

FACE = "Materials/DemoFace"
SKIN = "Materials/DemoSkin"
SHIRT = "Materials/DemoShirt"


def figure_materials():
    """The Demo figure's own materials: skin, shirt and the face animation's material."""
    write_json(SKIN + ".material.json", {"name": "DemoSkin", "color": [0.93, 0.77, 0.63, 1]})
    write_json(SHIRT + ".material.json", {"name": "DemoShirt", "color": [0.35, 0.62, 0.78, 1]})
    # The main salon writes the face frames (Textures/Face); the Demo names them only.
    frames = face_frames(decal_face(FACE_FRAMES, write=False))
    face_material(FACE, frames["textBase"])
    return frames


def legs(thighs, calves):
    """Both legs' tracks from thigh and calf key lists, the right one like the left."""
    return [track(thigh(s), "localEulerAngles", thighs) for s in "LR"] + \
           [track(calf(s), "localEulerAngles", calves) for s in "LR"]


def customer_animator(victory_place=None):
    """States of the customer: idle and talking blink now and then (the "Eyes" events start the
    face's blink and drool); the others move the arms and legs. The rig's bones rest unturned: a
    turn about x swings a limb forward for negative angles, about z lifts the right arm sideways
    for positive ones and the left for negative ones."""
    arm_r, arm_l = arm("R"), arm("L")
    forearm_r = arm_r + "/" + RIG + " R Forearm"
    blink = [{"time": 1.0, "function": "Eyes"}]
    swing = lambda a: [key(0, [a, 0, 0]), key(0.3, [-a, 0, 0]), key(0.6, [a, 0, 0])]
    bend = lambda a, b: [key(0, [a, 0, 0]), key(0.3, [b, 0, 0]), key(0.6, [a, 0, 0])]
    clips = [
        clip("idle", 4, loop=True, events=blink, tracks=[
            track(NECK, "localEulerAngles", repeat([key(0, [0, 0, 0]), key(1, [0, 8, 0]), key(2, [0, 0, 0])], 2, 2)),
            track(bone(*CHEST), "localEulerAngles", repeat([key(0, [0, 0, 0]), key(1, [-2, 0, 0]), key(2, [0, 0, 0])], 2, 2))]),
        clip("conversation", 3.6, loop=True, events=blink, tracks=[
            track(NECK, "localEulerAngles", repeat([key(0, [0, 0, 0]), key(0.3, [-8, 0, 4]), key(0.6, [0, 0, 0]),
                                                    key(0.9, [-8, 0, -4]), key(1.2, [0, 0, 0])], 1.2, 3)),
            track(arm_r, "localEulerAngles", repeat([key(0, [0, 0, 0]), key(0.6, [-40, 0, 25]), key(1.2, [0, 0, 0])], 1.2, 3)),
            track(forearm_r, "localEulerAngles", repeat([key(0, [0, 0, 0]), key(0.6, [-50, 0, 0]), key(1.2, [0, 0, 0])], 1.2, 3))]),
        # Legs and arms swing in turn.
        clip("walk", 0.6, loop=True, tracks=[
            track(thigh("L"), "localEulerAngles", swing(-25)), track(thigh("R"), "localEulerAngles", swing(25)),
            track(calf("L"), "localEulerAngles", bend(5, 20)), track(calf("R"), "localEulerAngles", bend(20, 5)),
            track(arm_l, "localEulerAngles", swing(20)), track(arm_r, "localEulerAngles", swing(-20))]),
        # A wave of the right hand.
        clip("wave", 0.8, tracks=[
            track(arm_r, "localEulerAngles", [key(0, [0, 0, 0]), key(0.4, [0, 0, 150]), key(0.8, [0, 0, 0])]),
            track(forearm_r, "localEulerAngles", [key(0, [0, 0, 0]), key(0.2, [0, 0, 25]), key(0.4, [0, 0, -25]),
                                                  key(0.6, [0, 0, 25]), key(0.8, [0, 0, 0])])]),
        clip("shake", 1.0, tracks=[track(NECK, "localEulerAngles", [key(0, [0, 0, 0]), key(0.25, [0, -25, 0]),
                                                                    key(0.5, [0, 25, 0]), key(1.0, [0, 0, 0])])]),
        # Hands on the knees.
        clip("sit", 0.5, tracks=legs([key(0, [0, 0, 0]), key(0.5, [-85, 0, 0])], [key(0, [0, 0, 0]), key(0.5, [85, 0, 0])]) + [
            track(NECK, "localEulerAngles", [key(0, [0, 0, 0])]),
            track(arm_l, "localEulerAngles", [key(0, [0, 0, 0]), key(0.5, [-30, 0, 0])]),
            track(arm_r, "localEulerAngles", [key(0, [0, 0, 0]), key(0.5, [-30, 0, 0])])]),
        clip("stand", 0.5, tracks=legs([key(0, [-85, 0, 0]), key(0.5, [0, 0, 0])], [key(0, [85, 0, 0]), key(0.5, [0, 0, 0])]) + [
            track(arm_l, "localEulerAngles", [key(0, [-30, 0, 0]), key(0.5, [0, 0, 0])]),
            track(arm_r, "localEulerAngles", [key(0, [-30, 0, 0]), key(0.5, [0, 0, 0])])]),
        # Both arms up on the podium, standing; the figure (no longer carried) stands there facing the camera.
        clip("victory", 1.0, loop=True, tracks=legs([key(0, [0, 0, 0])], [key(0, [0, 0, 0])]) + place(victory_place) + [
            track(arm_l, "localEulerAngles", [key(0, [0, 0, -10]), key(0.5, [0, 0, -160]), key(1.0, [0, 0, -10])]),
            track(arm_r, "localEulerAngles", [key(0, [0, 0, 10]), key(0.5, [0, 0, 160]), key(1.0, [0, 0, 10])])]),
    ]
    # A bone a clip leaves alone would keep the pose of the clip before (a stride, a raised arm):
    # every clip holds the others' bones at rest.
    moved = {t["path"] for c in clips for t in c["tracks"]} - {""}  # the figure's own place is the controller's
    for c in clips:
        own = {t["path"] for t in c["tracks"]}
        c["tracks"] += [track(b, "localEulerAngles", [key(0, [0, 0, 0])]) for b in sorted(moved - own)]
    states = [state("Idle", "idle"), state("walk1", "walk"), state("Conversation", "conversation"),
              state("Accept", "wave", "Idle"), state("Decline", "shake"), state("Exiting", "walk"),
              state("Seated", "sit"), state("Standing", "stand"), state("Walking", "walk"), state("Victory", "victory")]
    triggers = ["Conversation", "Accept", "Decline", "Exiting", "Sit", "Stand", "Walk", "Victory", "GoToIdle"]
    to = {"Conversation": "Conversation", "Accept": "Accept", "Decline": "Decline", "Exiting": "Exiting",
          "Sit": "Seated", "Stand": "Standing", "Victory": "Victory", "GoToIdle": "Idle"}
    transitions = [{"from": "*", "trigger": t, "to": s} for t, s in to.items()]
    transitions.append({"from": "Standing", "trigger": "Walk", "to": "Walking"})
    return animator("Idle", states, clips, triggers, transitions)


def place(spot):
    """Tracks holding the figure itself at `spot` (position, Euler angles), or none."""
    if spot is None:
        return []
    pos, rot = spot
    return [track("", "localPosition", [key(0, list(pos))]), track("", "localEulerAngles", [key(0, list(rot))])]


def head_children():
    """The head bone's additions: child 0 is its layers (kept on the preview), then the stages' objects."""
    size = (2 * HEAD_R, 2 * HEAD_R, 2 * HEAD_R)
    skull = obj("Skull", scale=size, comps=[comp("MeshFilter", mesh=asset(SKULL_MESH)),
                                            comp("MeshRenderer", materials=[asset(SKIN)])])
    # After the skull, so it draws over it.
    face = obj("Face", scale=size, comps=[comp("MeshFilter", mesh=asset(FACE_MESH)),
                                         comp("MeshRenderer", materials=[asset(FACE)])])
    return [
        obj("HeadMesh", children=[skull, face]),
        crown_effect("Particle System Smoke", "Materials/Smoke", HEAD_R, rate=15, start_size=0.08, gravity=-0.05),
        crown_effect("Particle System Good", "Materials/Particle", HEAD_R, rate=40, gravity=0.1),
        obj("Particle System Emitter Hair", active=False, pos=(0, HEAD_R * 0.85, 0), rot=(-90, 0, 0), comps=[comp(
            "ParticleSystem", playOnAwake=True, rate=30, lifetime=0.8, startSpeed=0.4, gravity=0.5, startSize=0.03,
            mesh=asset("Builtin/Cube"), material=asset(HAIR))]),
        # The salon's scissors: steel blades, red shanks and rings, a gold screw.
        obj("Ciseau", pos=(0.3, 0.1, 0.1), active=False, children=scissor_blades()),
        # What the start ray and the clipper find: the head surface, and a no-hair zone over the face.
        obj("HeadCollider", layer="People", tag="Player", comps=[comp("SphereCollider", isTrigger=True, radius=HEAD_R)]),
        obj("FaceZone", pos=(0, 0, 0.2), tag="StopParticle", comps=[comp("BoxCollider", isTrigger=True, size=[0.18, 0.25, 0.08])]),
    ]


def demo_customer(start, rotation, victory_place=None):
    frames = figure_materials()
    slots = [SHIRT, FACE, SHOES, SKIN, TROUSERS]
    figure = {
        "template": MODEL, "name": "Customer", "position": list(start), "rotation": list(rotation),
        "components": [comp("People", hairDirectory={"ref": "Customer/" + HEAD}), customer_animator(victory_place), comp("FaceRelay")],
        "overrides": [{"path": "Body", "component": "SkinnedMeshRenderer", "field": "materials",
                       "value": [asset(m) for m in slots]}],
        "additions": [{"path": HEAD, "children": head_children()},
                      {"path": "Body", "components": [comp("PeopleAnim", **frames, matPeople=asset(FACE))]}],
    }
    write_json("Templates/DemoCustomer.template.json", figure)
