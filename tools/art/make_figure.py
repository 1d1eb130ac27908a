"""Make a rigged, animated stylised figure as a binary glTF, with Blender's
Python in background mode (the output is committed, so building and playing
need no modelling tool):

    blender -b --factory-startup --python tools/art/make_figure.py -- content/Models/Figure.glb

The figure is the salon's customer: its origin is at the hips, the feet 0.9
below and the head's centre 0.77 above; it faces -y in Blender, +z in glTF.
The model's tree is what the game looks nodes up by, in this order:

    Figure (the file)
      0 basic_rig                    the armature
          0 basic_rig Pelvis           children: L Thigh, R Thigh, Spine
              2 basic_rig Spine        children: Spine1
                  0 basic_rig Spine1   children: L UpperArm, Neck, R UpperArm
                      1 basic_rig Neck
                          0 basic_rig Head   the head's centre; the game adds the skull,
                                             the face, the hair and the stages' objects
      1 Body                         the skinned mesh

Every bone points up (+z), so each node's rest rotation is none and a clip's
Euler angles turn the bone from the rest pose itself. The body is rounded
shapes, each bound whole to one bone, with no head of its own. Material
slots: 0 clothes (the shirt texture, its stripes across), 1 head (a hidden
stub inside the chest: the face animation puts its material in this slot), 2
shoes, 3 skin (hands and neck: every point on the skin texel of the head
texture), 4 trousers. Clips: idle (breathing, 2 s loop), walk (1 s loop), sit
(standing to seated in 0.5 s, then held).
"""
import math
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

OUT = sys.argv[sys.argv.index("--") + 1] if "--" in sys.argv else "Figure.glb"
RIG = "basic_rig"
FPS = 24
SKIN_UV = (1.5 / 32, 0.5)  # the head texture's skin texel (tools/content/faces.py)

bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene
scene.render.fps = FPS


def linear(c):
    """An sRGB colour as Blender's linear base colour."""
    return tuple(x / 12.92 if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4 for x in c[:3]) + (c[3],)


def material(name, rgba):
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = linear(rgba)
    bsdf.inputs["Metallic"].default_value = 0
    bsdf.inputs["Roughness"].default_value = 1
    m.use_backface_culling = True  # one-sided, as the engine draws
    return m


CLOTHES, HEAD, SHOES, SKIN, TROUSERS = range(5)
MATS = [material("Clothes", (0.25, 0.45, 0.85, 1)), material("Head", (0.96, 0.78, 0.64, 1)),
        material("Shoes", (0.3, 0.2, 0.15, 1)), material("Skin", (0.96, 0.78, 0.64, 1)),
        material("Trousers", (0.25, 0.27, 0.36, 1))]

# ---- the rig ----------------------------------------------------------------------
# (name, parent, head) in metres; each bone 0.1 long, pointing up. Children are
# made in the order the game's index path needs (the exporter keeps it).
BONES = [
    ("Pelvis", None, (0, 0, 0)),
    ("L Thigh", "Pelvis", (0.09, 0, -0.02)),
    ("R Thigh", "Pelvis", (-0.09, 0, -0.02)),
    ("Spine", "Pelvis", (0, 0, 0.15)),
    ("L Calf", "L Thigh", (0.09, 0, -0.45)),
    ("R Calf", "R Thigh", (-0.09, 0, -0.45)),
    ("Spine1", "Spine", (0, 0, 0.45)),
    ("L UpperArm", "Spine1", (0.2, 0, 0.5)),
    ("Neck", "Spine1", (0, 0, 0.57)),
    ("R UpperArm", "Spine1", (-0.2, 0, 0.5)),
    ("Head", "Neck", (0, 0, 0.77)),
    ("L Forearm", "L UpperArm", (0.235, 0, 0.25)),
    ("R Forearm", "R UpperArm", (-0.235, 0, 0.25)),
]

arm_data = bpy.data.armatures.new(RIG)
rig = bpy.data.objects.new(RIG, arm_data)
scene.collection.objects.link(rig)
bpy.context.view_layer.objects.active = rig
bpy.ops.object.mode_set(mode="EDIT")
for name, parent, head in BONES:
    b = arm_data.edit_bones.new(RIG + " " + name)
    b.head, b.tail = head, (head[0], head[1], head[2] + 0.1)
    b.roll = 0
    if parent:
        b.parent = arm_data.edit_bones[RIG + " " + parent]
        b.use_connect = False
bpy.ops.object.mode_set(mode="OBJECT")

# ---- the body: rounded parts, each bound to one bone -------------------------------
parts = []


def capsule(name, a, b, r0, r1=None, squash=1.0, slot=CLOTHES, bone="Pelvis", segments=20, rings=12):
    """A rounded tube from point a to point b, radius r0 at a and r1 at b (depth scaled by squash)."""
    r1 = r0 if r1 is None else r1
    me = bpy.data.meshes.new(name)
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=1.0)
    ax = [b[i] - a[i] for i in range(3)]
    length = math.sqrt(sum(c * c for c in ax))
    for v in bm.verts:
        x, y, z = v.co
        t = 1.0 if z > 0 else 0.0  # upper half to b, lower half to a
        r = r0 + (r1 - r0) * t
        v.co = (x * r, y * r * squash, z * r + t * length)
    bm.to_mesh(me)
    bm.free()
    o = bpy.data.objects.new(name, me)
    scene.collection.objects.link(o)
    # Turn +z onto the axis a -> b, then move to a.
    rot = Vector((0, 0, 1)).rotation_difference(Vector(ax).normalized())
    o.matrix_world = Matrix.Translation(a) @ rot.to_matrix().to_4x4()
    return finish(o, slot, bone)


def ball(name, centre, size, slot, bone):
    """An ellipsoid of half sizes `size` about `centre`."""
    me = bpy.data.meshes.new(name)
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=16, v_segments=10, radius=1.0)
    for v in bm.verts:
        v.co = (v.co.x * size[0] + centre[0], v.co.y * size[1] + centre[1], v.co.z * size[2] + centre[2])
    bm.to_mesh(me)
    bm.free()
    o = bpy.data.objects.new(name, me)
    scene.collection.objects.link(o)
    return finish(o, slot, bone)


def finish(o, slot, bone):
    bpy.context.view_layer.objects.active = o
    o.select_set(True)
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    o.select_set(False)
    for poly in o.data.polygons:
        poly.use_smooth = True
    for m in MATS:
        o.data.materials.append(m)
    for poly in o.data.polygons:
        poly.material_index = slot
    g = o.vertex_groups.new(name=RIG + " " + bone)
    g.add(list(range(len(o.data.vertices))), 1.0, "REPLACE")
    parts.append(o)
    return o


# The shirt: chest, belly and sleeves, its texture wrapped round with the rows going up.
SHIRT_LOW, SHIRT_HIGH = -0.02, 0.62
# One torso from the belly to the shoulders, bending smoothly between the spine's two bones.
torso = capsule("Torso", (0, 0, 0.14), (0, 0, 0.45), 0.165, 0.165, squash=0.74, bone="Spine")
chest = torso.vertex_groups.new(name=RIG + " Spine1")
for v in torso.data.vertices:
    w = min(max((v.co.z - 0.22) / 0.2, 0.0), 1.0)
    w = w * w * (3 - 2 * w)
    torso.vertex_groups[0].add([v.index], 1.0 - w, "REPLACE")
    chest.add([v.index], w, "REPLACE")
for side, x in (("L", 1), ("R", -1)):
    ball(side + " Shoulder", (0.19 * x, 0, 0.5), (0.065, 0.065, 0.06), CLOTHES, side + " UpperArm")
    capsule(side + " Sleeve", (0.2 * x, 0, 0.5), (0.235 * x, 0, 0.27), 0.055, 0.047, bone=side + " UpperArm")
    capsule(side + " Forearm", (0.235 * x, 0, 0.27), (0.245 * x, 0, 0.03), 0.042, 0.036, slot=SKIN, bone=side + " Forearm")
    # A mitten hand with a thumb to the front.
    ball(side + " Hand", (0.25 * x, 0, -0.03), (0.038, 0.03, 0.055), SKIN, side + " Forearm")
    ball(side + " Thumb", (0.237 * x, -0.028, 0.0), (0.014, 0.014, 0.028), SKIN, side + " Forearm")
    capsule(side + " Thigh", (0.09 * x, 0, -0.02), (0.09 * x, 0, -0.45), 0.085, 0.065, slot=TROUSERS, bone=side + " Thigh")
    capsule(side + " Calf", (0.09 * x, 0, -0.45), (0.09 * x, 0, -0.8), 0.064, 0.052, slot=TROUSERS, bone=side + " Calf")
    # A rounded shoe, longer to the front (-y), with a flat sole.
    shoe = ball(side + " Shoe", (0.09 * x, -0.045, -0.855), (0.065, 0.11, 0.05), SHOES, side + " Calf")
    for v in shoe.data.vertices:
        v.co.z = max(v.co.z, -0.885)
# Under the shirt at the top, narrower at the bottom so the thighs cover the seat.
capsule("Hips", (0, 0, 0.0), (0, 0, 0.1), 0.125, 0.155, squash=0.72, slot=TROUSERS, bone="Pelvis")
capsule("Neck", (0, 0, 0.5), (0, 0, 0.62), 0.058, 0.055, slot=SKIN, bone="Neck")
# Slot 1 is the face animation's: a stub nobody sees, inside the chest.
ball("HeadSlot", (0, 0, 0.36), (0.01, 0.01, 0.01), HEAD, "Spine1")

bpy.ops.object.select_all(action="DESELECT")
for o in parts:
    o.select_set(True)
bpy.context.view_layer.objects.active = parts[0]
bpy.ops.object.join()
body = bpy.context.active_object
body.name = "Body"
body.data.name = "BodyMesh"
mod = body.modifiers.new("Rig", "ARMATURE")
mod.object = rig

# Texture coordinates: the shirt wrapped round (u about the body's axis, v up the
# shirt), the skin on its one texel, the plain parts anywhere.
uv = body.data.uv_layers.new(name="UVMap").data
for poly in body.data.polygons:
    for li in poly.loop_indices:
        co = body.data.vertices[body.data.loops[li].vertex_index].co
        if poly.material_index == CLOTHES:
            u = 0.5 + math.atan2(co.x, -co.y) / (2 * math.pi)
            v = (co.z - SHIRT_LOW) / (SHIRT_HIGH - SHIRT_LOW)
            uv[li].uv = (u, min(max(v, 0.0), 1.0))
        else:
            uv[li].uv = SKIN_UV

# ---- clips ----------------------------------------------------------------------------


def pose(bone):
    p = rig.pose.bones[RIG + " " + bone]
    p.rotation_mode = "XYZ"
    return p


def key(frame, bone, rot=None, loc=None):
    p = pose(bone)
    if rot is not None:
        p.rotation_euler = [math.radians(a) for a in rot]
        p.keyframe_insert("rotation_euler", frame=frame)
    if loc is not None:
        p.location = loc
        p.keyframe_insert("location", frame=frame)


def clip(name, frames, keys):
    rig.animation_data_create()
    action = bpy.data.actions.new(name)
    rig.animation_data.action = action
    for b in rig.pose.bones:  # every clip starts from the rest pose
        b.rotation_mode = "XYZ"
        b.rotation_euler = (0, 0, 0)
        b.location = (0, 0, 0)
    keys()
    for fc in action.fcurves:
        for kp in fc.keyframe_points:
            kp.interpolation = "BEZIER"
    track = rig.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 1, action)
    rig.animation_data.action = None
    return action


def idle():
    for f, s in ((1, 0), (25, 1), (49, 0)):
        key(f, "Spine1", rot=(-3 * s, 0, 0))
        key(f, "Head", rot=(4 * s, 0, 2 * s))
        key(f, "L UpperArm", rot=(0, 0, 0))
        key(f, "R UpperArm", rot=(0, 0, 0))


def walk():
    # Every bone points up: a negative turn about x swings a leg or an arm forward (-y).
    for f, s in ((1, 1), (7, 0), (13, -1), (19, 0), (25, 1)):
        key(f, "L Thigh", rot=(-25 * s, 0, 0))
        key(f, "R Thigh", rot=(25 * s, 0, 0))
        key(f, "L Calf", rot=(20 * max(0, -s) + 5, 0, 0))
        key(f, "R Calf", rot=(20 * max(0, s) + 5, 0, 0))
        key(f, "L UpperArm", rot=(20 * s, 0, 0))
        key(f, "R UpperArm", rot=(-20 * s, 0, 0))
        key(f, "Pelvis", loc=(0, 0.03 * (1 - abs(s)), 0))  # bone space: y is up
        key(f, "Head", rot=(0, 0, 0))


def sit():
    for f, t in ((1, 0), (13, 1), (24, 1)):
        key(f, "Pelvis", loc=(0, -0.43 * t, 0))   # down to the knees' height
        key(f, "L Thigh", rot=(-90 * t, 0, 0))
        key(f, "R Thigh", rot=(-90 * t, 0, 0))
        key(f, "L Calf", rot=(90 * t, 0, 0))
        key(f, "R Calf", rot=(90 * t, 0, 0))
        key(f, "L Forearm", rot=(-40 * t, 0, 0))
        key(f, "R Forearm", rot=(-40 * t, 0, 0))


clip("idle", 49, idle)
clip("walk", 25, walk)
clip("sit", 24, sit)

bpy.ops.object.select_all(action="DESELECT")
bpy.ops.export_scene.gltf(
    filepath=OUT,
    export_format="GLB",
    export_yup=True,
    export_apply=False,
    export_animations=True,
    export_nla_strips=True,
    export_force_sampling=True,
    export_frame_step=2,
    export_def_bones=False,
    export_skins=True,
    export_all_influences=False,
    export_morph=False,
    export_lights=False,
    export_cameras=False,
    export_extras=False,
)
print("make_figure: wrote", OUT)
