"""Where a seated customer's head node is in the world: the girl's stages place their content
under the head node, so each world placement they need is turned into the head's local space."""

import math

from .rotation import euler_of, q_euler, q_inverse, q_mul, q_rotate

# The salon's main camera: its field of view from arrival until the girl's axe stage, and a boy's
# whole visit (only the axe stage changes it, to 60 and then 74). Narrow enough that the brush,
# which works on a plane 7.48 in front of the camera, meets a head seen large.
SALON_FOV = 30

# Where the visit controller seats a girl (the boy sits 0.6 lower) and how she is turned.
SEAT_GIRL = (3.8, 2.6, -20.0)
SEAT_ROT = (-165.5, -90, 180)
HEAD_PATH = (0, 0, 2, 0, 1, 0)


def head_node(figure_obj, seat=SEAT_GIRL, seat_rot=SEAT_ROT):
    """Return the head node's world (position, rotation) for a figure placed at seat, in its rest
    pose (the seated clip holds the neck straight)."""
    from .figures import head_chain  # the figure is an instance of a model: its nodes are in the model file
    pos, rot = seat, q_euler(seat_rot)
    for local, euler in head_chain(HEAD_PATH):
        off = q_rotate(rot, local)
        pos = tuple(p + o for p, o in zip(pos, off))
        rot = q_mul(rot, q_euler(euler))
    return pos, rot


def to_head_local(head, world_pos, world_rot=(0, 0, 0)):
    """The head-local position and Euler angles of a world placement (the head has scale 1)."""
    hpos, hrot = head
    inv = q_inverse(hrot)
    d = tuple(w - h for w, h in zip(world_pos, hpos))
    local_pos = q_rotate(inv, d)
    local_rot = euler_of(q_mul(inv, q_euler(world_rot)))
    return [round(v, 5) for v in local_pos], local_rot


def camera_pose(target, depth, pixel, yaw, pitch, screen=(540, 960), fov=60, roll=0):
    """A camera (position, Euler angles) turned (pitch, yaw, roll) that sees `target` at `pixel`
    and `depth` along its view direction."""
    q = q_euler((pitch, yaw, roll))
    f, r, u = q_rotate(q, (0, 0, 1)), q_rotate(q, (1, 0, 0)), q_rotate(q, (0, 1, 0))
    half_h = depth * math.tan(math.radians(fov / 2))
    per_px = half_h / (screen[1] / 2)
    xc = (pixel[0] - screen[0] / 2) * per_px
    yc = (pixel[1] - screen[1] / 2) * per_px
    pos = tuple(t - depth * fv - xc * rv - yc * uv for t, fv, rv, uv in zip(target, f, r, u))
    return tuple(round(v, 4) for v in pos), (pitch, yaw, roll)


def camera_point(pose, depth, pixel, screen=(540, 960), fov=60):
    """The world point seen at `pixel` and `depth` from a camera pose."""
    pos, euler = pose
    q = q_euler(euler)
    f, r, u = q_rotate(q, (0, 0, 1)), q_rotate(q, (1, 0, 0)), q_rotate(q, (0, 1, 0))
    per_px = depth * math.tan(math.radians(fov / 2)) / (screen[1] / 2)
    xc = (pixel[0] - screen[0] / 2) * per_px
    yc = (pixel[1] - screen[1] / 2) * per_px
    return tuple(p + depth * fv + xc * rv + yc * uv for p, fv, rv, uv in zip(pos, f, r, u))
