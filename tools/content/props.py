"""The salon room and its props: walls, mirror, shelves, bottles, fan, door, plank and chairs.

Objects that code or tests look up keep their names and places in their child lists; the
dressing that only shows (ceiling, mirror station, shelving, plants, lamps, rugs, the barber pole)
comes after them. Materials are the room's own (room_look.py), meshes are generated (meshes.py)."""

import math

from .blocks import comp, obj, shape
from .room_look import MIRROR_TURN
from .rotation import euler_of, q_euler, q_inverse, q_rotate

# Where the customer stands to be asked: far enough from the door for the camera inside it to see
# them whole at the salon's narrow field of view.
CUSTOMER_START = (0.5, 1.45, -16.0)
# Off-stage, beyond the main camera's far plane from anywhere in the salon: only the preview camera sees it.
PREVIEW_PIVOT = (0.0, 0.0, 400.0)
CHAIR_POS = (3.8, 0.5, -20.0)
CHAIR_REST = (-90, 90, 0)
FLOOR_Y = 0.5


def part(name, mesh_path, material, pos, scale=(1, 1, 1), rot=None, extra=None, **kw):
    """A drawn piece with a generated mesh (Meshes/...)."""
    comps = [comp("MeshFilter", mesh={"asset": mesh_path}), comp("MeshRenderer", materials=[{"asset": material}])]
    return obj(name, pos=pos, rot=rot, scale=scale, comps=comps + (extra or []), **kw)


# The working chair's back: low, so the head of a boy on the seat stays in sight over it as the
# chair turns, and high enough to hide where a girl (seated 0.6 higher) sits above the cushion.
WORKING_BACK = 0.8


def chair(name, pos, rest, offset=(0, 0, 0), back=1.0):
    """A barber chair: a pivot turned `rest`, holding a model built in world axes (back towards -x),
    `offset` from the pivot: a chrome foot and pump, a padded seat, a back `back` high and armrests
    on posts."""
    model_rot = euler_of(q_inverse(q_euler(rest)))
    seat_top = 1.9 - FLOOR_Y
    pump_top = seat_top - 0.26
    model = obj("ChairModel", pos=q_rotate(q_inverse(q_euler(rest)), offset), rot=model_rot, children=[
        part("Base", "Meshes/ChairFoot", "Materials/Chrome", (0, 0, 0), (1.05, 1, 1.05)),
        part("Pole", "Meshes/ChairPump", "Materials/Chrome", (0, 0.15, 0), (1, (pump_top - 0.15) / 1.1, 1)),
        part("Seat", "Meshes/Cushion", "Materials/Upholstery", (0.02, seat_top - 0.1, 0), (0.95, 0.3, 0.92)),
        part("Back", "Meshes/Cushion", "Materials/Upholstery", (-0.42, seat_top + back / 2, 0), (0.2, back, 0.85)),
        part("ArmL", "Meshes/RoundedBox", "Materials/Upholstery", (0, seat_top + 0.15, -0.45), (0.72, 0.09, 0.13)),
        part("ArmR", "Meshes/RoundedBox", "Materials/Upholstery", (0, seat_top + 0.15, 0.45), (0.72, 0.09, 0.13)),
        # Dressing only, after the parts above.
        shape("ArmPostL", "Cylinder", "Materials/Chrome", (0.18, seat_top + 0.03, -0.45), (0.05, 0.09, 0.05)),
        shape("ArmPostR", "Cylinder", "Materials/Chrome", (0.18, seat_top + 0.03, 0.45), (0.05, 0.09, 0.05)),
        shape("BackPost", "Cube", "Materials/Chrome", (-0.5, seat_top + 0.02, 0), (0.06, 0.18, 0.3)),
        shape("FootStem", "Cube", "Materials/Chrome", (0.36, 0.66, 0), (0.56, 0.05, 0.07)),
        part("FootPlate", "Meshes/RoundedBox", "Materials/Chrome", (0.66, 0.68, 0), (0.2, 0.05, 0.62)),
    ])
    return obj(name, pos=pos, rot=rest, children=[model])


def turned(centre, yaw, local):
    """A point `local` from `centre` in a frame turned `yaw` about y."""
    off = q_rotate(q_euler((0, yaw, 0)), local)
    return tuple(c + o for c, o in zip(centre, off))


# The glass is centred at the seated head's height. Everything of the station stays below 3.5.
# It stands before the working chair, facing the customer: the stages on that chair are seen
# from behind it, over the chair's low back, with the mirror beyond.
MIRROR_AT = (6.0, FLOOR_Y + 2.25, -20.0)
MIRROR_YAW = 180 + MIRROR_TURN  # turns the mirror's face from -x towards the door
# Where it stood behind the working chair (the all-in-one salon's stages are seen from the front).
MIRROR_BEHIND = ((2.2, FLOOR_Y + 2.25, -20.0), -MIRROR_TURN)


def mirror(place):
    """The mirror of the working chair, facing it: glass and its gilt frame."""
    centre, yaw = place
    at = lambda x, y=0, z=0: turned(centre, yaw, (x, y, z))
    return [shape("Mirror", "Cube", "Materials/Mirror", at(0.02), (0.04, 1.4, 1.2), rot=(0, yaw, 0)),
            part("MirrorFrame", "Meshes/RoundedBox", "Materials/Gold", at(-0.02), (0.1, 1.6, 1.42), rot=(0, yaw, 0))]


def mirror_station(place):
    """The wooden panel the mirror hangs on, standing on the floor, with a narrow counter below it."""
    y = FLOOR_Y
    centre, yaw = place
    at = lambda x, h, z=0: turned((centre[0], h, centre[2]), yaw, (x, 0, z))
    rot = (0, yaw, 0)
    return obj("MirrorStation", children=[
        part("Panel", "Meshes/RoundedBox", "Materials/Wood", at(-0.1, y + 1.5), (0.12, 3.0, 1.8), rot=rot),
        part("Counter", "Meshes/RoundedBox", "Materials/Wood", at(0.22, y + 1.22), (0.5, 0.08, 1.6), rot=rot),
        part("Spray", "Meshes/Bottle", "Materials/Glass1", at(0.25, y + 1.26, -0.55), (0.14, 0.3, 0.14)),
        part("Tonic", "Meshes/Bottle", "Materials/Glass2", at(0.25, y + 1.26, -0.35), (0.12, 0.22, 0.12)),
        part("Towels", "Meshes/RoundedBox", "Materials/Towel", at(0.25, y + 1.32, 0.5), (0.3, 0.12, 0.35), rot=rot),
        shape("LampL", "Sphere", "Materials/Lamp", at(0.0, y + 2.95, -0.8), (0.16, 0.16, 0.16)),
        shape("LampR", "Sphere", "Materials/Lamp", at(0.0, y + 2.95, 0.8), (0.16, 0.16, 0.16)),
    ])


def bottle(name, material, pos, size=1.0, extra=None, cap=True):
    """A bottle standing at pos: a turned body and, where it is seen close, a chrome cap."""
    caps = [part("Cap", "Meshes/Cap", "Materials/Chrome", (0, 1.0, 0), (0.5, 0.18, 0.5))] if cap else None
    return part(name, "Meshes/Bottle", material, pos, (0.3 * size, 0.42 * size, 0.3 * size), extra=extra, children=caps)


def shelving():
    """The open shelves around the bottles' board: two uprights, a top and a lower shelf with towels
    and more bottles."""
    y, x = FLOOR_Y, 2.3
    kids = [part("SideA", "Meshes/RoundedBox", "Materials/Wood", (x, y + 1.3, -23.55), (0.46, 2.6, 0.08)),
            part("SideB", "Meshes/RoundedBox", "Materials/Wood", (x, y + 1.3, -21.45), (0.46, 2.6, 0.08)),
            part("Top", "Meshes/RoundedBox", "Materials/Wood", (x, y + 2.25, -22.5), (0.46, 0.08, 2.2)),
            part("Low", "Meshes/RoundedBox", "Materials/Wood", (x, y + 0.4, -22.5), (0.46, 0.08, 2.2))]
    kids += [bottle("Tall%d" % k, "Materials/Glass%d" % (k % 3 + 1), (x, y + 2.29, -23.2 + k * 0.5), 0.9 + 0.15 * (k % 2))
             for k in range(4)]
    kids += [part("Towel%d" % k, "Meshes/RoundedBox", "Materials/Towel", (x, y + 0.52 + 0.13 * (k % 2), -23.0 + 0.55 * (k // 2)),
                  (0.38, 0.12, 0.45)) for k in range(4)]
    return obj("Shelving", children=kids)


def wall_shelf(name, x0, count):
    """A shelf on the back wall with a row of bottles."""
    y, z = FLOOR_Y, -27.72
    kids = [part("Board", "Meshes/RoundedBox", "Materials/Wood", (x0 + 0.3 * (count - 1) / 2, y + 2.6, z), (0.4 * count + 0.3, 0.08, 0.4))]
    kids += [bottle("B%d" % k, "Materials/Glass%d" % ((k + count) % 3 + 1), (x0 + 0.3 * k, y + 2.64, z), 0.75 + 0.25 * (k % 3 == 1),
                     cap=False)
             for k in range(count)]
    return obj(name, children=kids)


def leaves(name, base, size, yaw=0):
    """A leafy plant's crown at `base`: its light and dark leaves, each half one mesh."""
    return obj(name, pos=base, rot=(0, yaw, 0), scale=(size, size, size), children=[
        part("Light", "Meshes/CrownLight", "Materials/Plant", (0, 0, 0)),
        part("Dark", "Meshes/CrownDark", "Materials/LeafDark", (0, 0, 0))])


def potted_plant(name, x, z, size):
    y = FLOOR_Y
    return obj(name, children=[
        part("Pot", "Meshes/Pot", "Materials/Terracotta", (x, y, z), (0.9 * size, 0.8 * size, 0.9 * size)),
        leaves("Leaves", (x, y + 0.7 * size, z), 1.2 * size, yaw=x * 40)])


def poster(name, x):
    """A framed hairstyle poster on the back wall."""
    y, z = FLOOR_Y, -27.85
    return obj(name, children=[
        part("Frame", "Meshes/RoundedBox", "Materials/Wood", (x, y + 3.4, z), (1.1, 1.42, 0.06)),
        shape("Picture", "Cube", "Materials/%s" % name, (x, y + 3.4, z + 0.03), (0.96, 1.28, 0.02))])


def sconce(name, x):
    y, z = FLOOR_Y, -27.85
    return obj(name, children=[
        shape("Plate", "Cylinder", "Materials/Gold", (x, y + 3.4, z), (0.22, 0.03, 0.22), rot=(90, 0, 0)),
        shape("Bulb", "Sphere", "Materials/Lamp", (x, y + 3.55, z + 0.22), (0.26, 0.26, 0.26)),
        part("Shade", "Meshes/Pot", "Materials/LampShade", (x, y + 3.45, z + 0.22), (0.5, 0.38, 0.5))])


def dressing(mirror_place):
    """What only shows: the ceiling, mirror station, shelving, plants, lamps, rugs and the barber
    pole by the door."""
    y = FLOOR_Y
    return [
        shape("Ceiling", "Cube", "Materials/Ceiling", (3, y + 5.05, -18), (15.2, 0.1, 20.2)),
        mirror_station(mirror_place),
        shelving(),
        wall_shelf("WallShelfL", -3.4, 5),
        wall_shelf("WallShelfR", 6.9, 6),
        potted_plant("PlantBack", 9.7, -27.2, 1.3),
        potted_plant("PlantCorner", -3.7, -26.9, 1.1),
        potted_plant("PlantWindow", 9.6, -9.0, 1.2),
        leaves("PlantLeaves", (-3.6, y + 0.75, -10), 1.3, yaw=120),
        poster("PosterA", 0.3),
        poster("PosterB", 2.6),
        sconce("SconceL", -1.6),
        sconce("SconceM", 4.6),
        sconce("SconceR", 8.6),
        shape("RugWork", "Cube", "Materials/Rug", (3.8, y + 0.01, -20), (3.0, 0.02, 3.0)),
        shape("RugOther", "Cube", "Materials/Rug", (-0.5, y + 0.01, -20), (3.0, 0.02, 3.0)),
        # A mirror on the left wall, behind the chair where the colouring is done.
        part("WallMirrorFrame", "Meshes/RoundedBox", "Materials/Gold", (-4.36, y + 2.9, -20), (0.08, 1.5, 1.25)),
        shape("WallMirror", "Cube", "Materials/MirrorSide", (-4.31, y + 2.9, -20), (0.04, 1.32, 1.07)),
        part("CounterTop", "Meshes/RoundedBox", "Materials/Towel", (-2.8, y + 1.13, -14), (1.55, 0.08, 3.15)),
        # The shop front seen while the customer comes in: painted boards over the front walls'
        # outer faces, a cream trim and a striped awning over the door.
        obj("ShopFront", children=[
            shape("BoardsL", "Cube", "Materials/Facade", (-2.25, y + 2.5, -7.88), (4.3, 5, 0.02)),
            shape("BoardsR", "Cube", "Materials/Facade", (6.0, y + 2.5, -7.88), (9.0, 5, 0.02)),
            shape("BoardsTop", "Cube", "Materials/Facade", (0.5, y + 4.2, -7.88), (1.2, 1.6, 0.02)),
            shape("Trim", "Cube", "Materials/Lintel", (0.5, y + 3.45, -7.85), (1.5, 0.12, 0.06)),
            shape("Awning", "Cube", "Materials/Awning", (0.5, y + 3.85, -7.55), (1.9, 0.05, 0.75), rot=(-25, 0, 0)),
            shape("Window", "Cube", "Materials/DoorGlass", (2.6, y + 2.3, -7.86), (1.6, 1.5, 0.03)),
            part("WindowFrame", "Meshes/RoundedBox", "Materials/Lintel", (2.6, y + 2.3, -7.87), (1.75, 1.65, 0.03))]),
        # The street before the shop, under the camera coming in.
        shape("Pavement", "Cube", "Materials/Lintel", (0.5, y - 0.06, 3.0), (24, 0.1, 14)),
        obj("BarberPole", children=[
            shape("Stripes", "Cylinder", "Materials/BarberPole", (-0.6, y + 2.2, -7.72), (0.24, 0.75, 0.24)),
            shape("CapTop", "Sphere", "Materials/Chrome", (-0.6, y + 3.0, -7.72), (0.3, 0.2, 0.3)),
            shape("CapBottom", "Sphere", "Materials/Chrome", (-0.6, y + 1.4, -7.72), (0.3, 0.2, 0.3)),
            shape("Bracket", "Cube", "Materials/Chrome", (-0.6, y + 2.2, -7.86), (0.06, 1.2, 0.06))]),
    ]


def salon_room(mirror_place=((MIRROR_AT, MIRROR_YAW))):
    y = FLOOR_Y
    walls = [
        shape("Floor", "Cube", "Materials/Floor", (3, y - 0.05, -16), (20, 0.1, 24)),
        shape("WallBack", "Cube", "Materials/WallFront", (3, y + 2.5, -28), (20, 5, 0.2)),
        shape("WallLeft", "Cube", "Materials/WallSide", (-4.5, y + 2.5, -16), (0.2, 5, 24)),
        # Turned half round, so its inner face runs the wallpaper up the wall as the left wall's does.
        shape("WallRight", "Cube", "Materials/WallShade", (10.5, y + 2.5, -16), (0.2, 5, 24), rot=(0, 180, 0)),
        shape("WallFrontL", "Cube", "Materials/WallFront", (-2.25, y + 2.5, -8), (4.3, 5, 0.2)),
        shape("WallFrontR", "Cube", "Materials/WallFront", (6.0, y + 2.5, -8), (9.0, 5, 0.2)),
        # Plain paper over the door: the wallpaper's wainscot would show halfway up it.
        shape("Lintel", "Cube", "Materials/Lintel", (0.5, y + 4.2, -8), (1.2, 1.6, 0.2)),
    ] + mirror(mirror_place) + [
        part("Counter", "Meshes/RoundedBox", "Materials/Wood", (-2.8, y + 0.55, -14), (1.4, 1.1, 3.0)),
        obj("Plant", pos=(-3.6, y + 0.85, -10), scale=(0.55, 0.45, 0.55), comps=[
            comp("MeshFilter", mesh={"asset": "Builtin/Sphere"}), comp("MeshRenderer", materials=[{"asset": "Materials/LeafDark"}])]),
        part("Pot", "Meshes/Pot", "Materials/Terracotta", (-3.6, y, -10), (1.1, 0.85, 1.1)),
        part("Shelf", "Meshes/RoundedBox", "Materials/Wood", (2.3, y + 1.2, -22.5), (0.46, 0.08, 2.2)),
    ]
    bottles = [bottle("Bottle%d" % k, "Materials/Accessory%d" % (k % 3 + 1), (2.3, y + 1.24, -23.2 + k * 0.45),
                      extra=[comp("BottleTouch")]) for k in range(4)]
    fan = obj("CeilingFan", pos=(3.5, y + 4.7, -17), rot=(90, 0, 0), comps=[comp("TurnSpinner", spinSpeed=140)], children=[
        shape("Hub", "Cylinder", "Materials/Gold", (0, 0, 0), (0.25, 0.08, 0.25), rot=(90, 0, 0)),
        shape("BladeA", "Cube", "Materials/Wood", (0, 0, 0), (2.2, 0.25, 0.03)),
        shape("BladeB", "Cube", "Materials/Wood", (0, 0, 0), (0.25, 2.2, 0.03)),
    ])
    # The door: a hinge object in the modelling frame (local z up), panel off to the side; the
    # inset, window and kick plate after the panel and handle.
    door = obj("Door", pos=(-0.1, y, -8), rot=(-90, 0, 0), children=[
        shape("Panel", "Cube", "Materials/Door", (0.6, 0, 1.9), (1.2, 0.08, 3.8)),
        shape("Handle", "Sphere", "Materials/Gold", (1.05, 0.1, 1.8), (0.1, 0.1, 0.1)),
        shape("Inset", "Cube", "Materials/DoorInset", (0.6, 0, 1.05), (0.85, 0.1, 1.5)),
        shape("Window", "Cube", "Materials/DoorGlass", (0.6, 0, 2.85), (0.8, 0.1, 1.2)),
        shape("Kick", "Cube", "Materials/Gold", (0.6, 0, 0.12), (1.1, 0.1, 0.12)),
        shape("HandleIn", "Sphere", "Materials/Gold", (1.05, -0.1, 1.8), (0.1, 0.1, 0.1)),
    ])
    # The axe stage's board stands on legs like a worktable.
    plank = obj("Planche", pos=(3.8, 1.9, -24.2), children=[
        part("Board", "Meshes/RoundedBox", "Materials/Wood", (0, 0, 0), (2.4, 0.12, 1.1))] + [
        shape("Leg%d" % k, "Cylinder", "Materials/Chrome", (sx * 1.05, -0.7, sz * 0.45), (0.07, 0.68, 0.07))
        for k, (sx, sz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)])])
    return obj("Salon", children=walls + bottles + [fan, door, plank, chair("Chair", (-0.5, FLOOR_Y, -20), (-90, 90, 0))]
                + dressing(mirror_place))
