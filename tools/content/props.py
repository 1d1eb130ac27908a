"""The salon room and its props: walls, mirror, shelves, bottles, fan, door, plank and chairs."""

from .blocks import comp, obj, shape
from .rotation import euler_of, q_euler, q_inverse, q_rotate

CUSTOMER_START = (0.5, 1.45, -14.0)
# Off-stage, beyond the main camera's far plane from anywhere in the salon: only the preview camera sees it.
PREVIEW_PIVOT = (0.0, 0.0, 400.0)
CHAIR_POS = (3.8, 0.5, -20.0)
CHAIR_REST = (-90, 90, 0)
FLOOR_Y = 0.5


def chair(name, pos, rest, offset=(0, 0, 0)):
    """A salon chair: a pivot turned `rest`, holding a model built in world axes, `offset` from the pivot."""
    model_rot = euler_of(q_inverse(q_euler(rest)))
    seat_top = 1.9 - FLOOR_Y
    model = obj("ChairModel", pos=q_rotate(q_inverse(q_euler(rest)), offset), rot=model_rot, children=[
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
