#!/usr/bin/env python3
"""Write the small glTF models the model-import tests load, into
tests/fixtures/gltf/Models/ (run from anywhere; the output is committed).

Figure.gltf (+ Figure.bin, Figure.png) and ../Binary/Figure.glb hold the same model:
  Body  a skinned tube of two primitives (a textured material, a plain one)
  Rig / Hips / Spine / Head   the three-bone skin; Head carries Hat, a cube
  one clip "Nod": Head rotation (linear), Hips translation (step), Spine scale
The Broken*.gltf files each carry one fault the loader must name.

It also writes the sample content tree's one mesh file
(tests/fixtures/content-sample/Meshes/Cushion.mesh.glb) with the content
generator's mesh writer.
"""
import base64
import json
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures", "gltf", "Models")


def png(width, height, pixel):
    """A tiny RGBA PNG; pixel(x, y) gives (r, g, b, a) with y = 0 the top row."""
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class Builder:
    """Accessors over one buffer, 4-byte aligned."""
    def __init__(self):
        self.data = bytearray()
        self.views, self.accessors = [], []

    def add(self, fmt, rows, kind, component, target=None, minmax=False):
        while len(self.data) % 4:
            self.data += b"\0"
        start = len(self.data)
        for r in rows:
            self.data += struct.pack("<" + fmt, *(r if isinstance(r, (list, tuple)) else [r]))
        view = {"buffer": 0, "byteOffset": start, "byteLength": len(self.data) - start}
        if target:
            view["target"] = target
        self.views.append(view)
        acc = {"bufferView": len(self.views) - 1, "componentType": component, "count": len(rows), "type": kind}
        if minmax:
            acc["min"] = [min(r[i] for r in rows) for i in range(3)]
            acc["max"] = [max(r[i] for r in rows) for i in range(3)]
        self.accessors.append(acc)
        return len(self.accessors) - 1


FLOAT, UBYTE, USHORT = 5126, 5121, 5123
CORNERS = [(-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (-0.5, 0.5)]


def outward(tri, pts, centre):
    """Order a triangle counter-clockwise seen from outside (glTF fronts)."""
    a, b, c = (pts[i] for i in tri)
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
    mid = [(a[i] + b[i] + c[i]) / 3 - centre(a, b, c)[i] for i in range(3)]
    return tri if sum(n[i] * mid[i] for i in range(3)) > 0 else (tri[0], tri[2], tri[1])


def tube(rings):
    """Side faces of a 1 x 1 square tube through rings at the given heights."""
    pts, tris = [], []
    for y in rings:
        for x, z in CORNERS:
            pts.append((x, y, z))
    for k in range(len(rings) - 1):
        for i in range(4):
            a, b = 4 * k + i, 4 * k + (i + 1) % 4
            c, d = b + 4, a + 4
            for t in ((a, b, c), (a, c, d)):
                tris.append(outward(t, pts, lambda p, q, r: (0, (p[1] + q[1] + r[1]) / 3, 0)))
    return pts, tris


def joint_of(y):
    return 0 if y <= 1 else 1 if y <= 2 else 2


def figure(b, image):
    # Body primitive 0: rings 0, 1, 2 with normals, uvs (u around, v up), ushort indices.
    p0, t0 = tube([0, 1, 2])
    n0 = [(x * math.sqrt(2), 0, z * math.sqrt(2)) for x, y, z in p0]
    uv0 = [((i % 4) / 4, 1 - y / 2) for i, (x, y, z) in enumerate(p0)]
    prim0 = {"attributes": {
        "POSITION": b.add("3f", p0, "VEC3", FLOAT, 34962, True),
        "NORMAL": b.add("3f", n0, "VEC3", FLOAT, 34962),
        "TEXCOORD_0": b.add("2f", uv0, "VEC2", FLOAT, 34962),
        "JOINTS_0": b.add("4B", [(joint_of(y), 0, 0, 0) for x, y, z in p0], "VEC4", UBYTE, 34962),
        "WEIGHTS_0": b.add("4f", [(1, 0, 0, 0) for _ in p0], "VEC4", FLOAT, 34962)},
        "indices": b.add("H", [i for t in t0 for i in t], "SCALAR", USHORT, 34963), "material": 0}
    # Body primitive 1: rings 2, 3, no normals or uvs, ubyte indices.
    p1, t1 = tube([2, 3])
    prim1 = {"attributes": {
        "POSITION": b.add("3f", p1, "VEC3", FLOAT, 34962, True),
        "JOINTS_0": b.add("4B", [(joint_of(y), 0, 0, 0) for x, y, z in p1], "VEC4", UBYTE, 34962),
        "WEIGHTS_0": b.add("4f", [(1, 0, 0, 0) for _ in p1], "VEC4", FLOAT, 34962)},
        "indices": b.add("B", [i for t in t1 for i in t], "SCALAR", UBYTE, 34963), "material": 1}
    # Hat: a 0.6 cube centred at (0.5, 0.3, 0) of its node, off to +x.
    hp = [(0.5 + sx * 0.3, 0.3 + sy * 0.3, sz * 0.3) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    faces = [(0, 1, 3, 2), (4, 5, 7, 6), (0, 1, 5, 4), (2, 3, 7, 6), (0, 2, 6, 4), (1, 3, 7, 5)]
    ht = [outward(t, hp, lambda *_: (0.5, 0.3, 0)) for f in faces for t in ((f[0], f[1], f[2]), (f[0], f[2], f[3]))]
    hat = {"attributes": {"POSITION": b.add("3f", hp, "VEC3", FLOAT, 34962, True)},
           "indices": b.add("H", [i for t in ht for i in t], "SCALAR", USHORT, 34963), "material": 1}
    ibm = b.add("16f", [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -y, 0, 1] for y in (0.5, 1.5, 2.5)], "MAT4", FLOAT)
    # The clip: Head turns 90 degrees about z (linear), Hips jumps up (step), Spine grows (linear).
    s = math.sqrt(0.5)
    times1 = b.add("f", [0, 1], "SCALAR", FLOAT)
    times2 = b.add("f", [0, 2], "SCALAR", FLOAT)
    rot = b.add("4f", [(0, 0, 0, 1), (0, 0, s, s)], "VEC4", FLOAT)
    hop = b.add("3f", [(0, 0.5, 0), (0, 1.0, 0)], "VEC3", FLOAT)
    grow = b.add("3f", [(1, 1, 1), (2, 2, 2)], "VEC3", FLOAT)
    doc = {
        "asset": {"version": "2.0", "generator": "tools/make_gltf_fixtures.py"},
        "scene": 0,
        "scenes": [{"nodes": [0, 1]}],
        "nodes": [
            {"name": "Body", "mesh": 0, "skin": 0},
            {"name": "Rig", "children": [2]},
            {"name": "Hips", "translation": [0, 0.5, 0], "children": [3]},
            {"name": "Spine", "translation": [0, 1, 0], "children": [4]},
            {"name": "Head", "translation": [0, 1, 0], "children": [5]},
            {"name": "Hat", "mesh": 1, "translation": [0, 0.5, 0]},
        ],
        "meshes": [{"name": "BodyMesh", "primitives": [prim0, prim1]}, {"name": "HatMesh", "primitives": [hat]}],
        "skins": [{"joints": [2, 3, 4], "inverseBindMatrices": ibm, "skeleton": 2}],
        "materials": [
            {"name": "Skin", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}, "metallicFactor": 0}},
            {"name": "Cloth", "pbrMetallicRoughness": {"baseColorFactor": [0.8, 0.1, 0.1, 1], "metallicFactor": 0}},
        ],
        "textures": [{"source": 0}],
        "images": [image],
        "animations": [{"name": "Nod", "samplers": [
            {"input": times1, "output": rot},
            {"input": times1, "output": hop, "interpolation": "STEP"},
            {"input": times2, "output": grow}],
            "channels": [
                {"sampler": 0, "target": {"node": 4, "path": "rotation"}},
                {"sampler": 1, "target": {"node": 2, "path": "translation"}},
                {"sampler": 2, "target": {"node": 3, "path": "scale"}}]}],
    }
    return doc


def texture():
    # 4 x 4: the top half green, the bottom half blue (uv v = 0 is the bottom).
    return png(4, 4, lambda x, y: (30, 200, 60, 255) if y < 2 else (40, 60, 220, 255))


def write_json(name, doc):
    with open(os.path.join(OUT, name), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def write_glb(name, doc, b):
    """Write doc as a .glb beside the .gltf fixtures (in ../Binary), b's data its binary chunk."""
    while len(b.data) % 4:
        b.data += b"\0"
    doc["buffers"] = [{"byteLength": len(b.data)}]
    doc["bufferViews"], doc["accessors"] = b.views, b.accessors
    js = json.dumps(doc, separators=(",", ":")).encode()
    js += b" " * (-len(js) % 4)
    glb = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(js) + 8 + len(b.data))
    glb += struct.pack("<II", len(js), 0x4E4F534A) + js + struct.pack("<II", len(b.data), 0x004E4942) + bytes(b.data)
    os.makedirs(os.path.join(OUT, "..", "Binary"), exist_ok=True)
    with open(os.path.join(OUT, "..", "Binary", name), "wb") as f:
        f.write(glb)


def data_uri(data):
    return "data:application/octet-stream;base64," + base64.b64encode(bytes(data)).decode()


def write_sample_mesh():
    """The sample tree's cushion: a bent quad without normals (the loader makes them)."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from content import writer
    writer.set_root(os.path.join(OUT, "..", "..", "content-sample"))
    writer.write_mesh("Meshes/Cushion", {"vertices": [[-0.5, 0, -0.5], [-0.5, 0, 0.5], [0.5, 0.1, 0.5], [0.5, 0, -0.5]],
                                         "triangles": [0, 1, 2, 0, 2, 3], "uvs": [[0, 0], [0, 1], [1, 1], [1, 0]]})


def main():
    os.makedirs(OUT, exist_ok=True)
    write_sample_mesh()
    tex = texture()
    # .gltf with its buffer and image beside it.
    b = Builder()
    doc = figure(b, {"uri": "Figure.png", "name": "Checker"})
    doc["buffers"] = [{"uri": "Figure.bin", "byteLength": len(b.data)}]
    doc["bufferViews"], doc["accessors"] = b.views, b.accessors
    with open(os.path.join(OUT, "Figure.bin"), "wb") as f:
        f.write(b.data)
    with open(os.path.join(OUT, "Figure.png"), "wb") as f:
        f.write(tex)
    write_json("Figure.gltf", doc)

    # .glb: the same, image and buffer in the binary chunk.
    b = Builder()
    doc = figure(b, {"name": "Checker", "mimeType": "image/png", "bufferView": 0})  # view 0 fixed up below
    while len(b.data) % 4:
        b.data += b"\0"
    b.views.append({"buffer": 0, "byteOffset": len(b.data), "byteLength": len(tex)})
    b.data += tex
    doc["images"][0]["bufferView"] = len(b.views) - 1
    write_glb("Figure.glb", doc, b)

    # Plain.glb: the figure without its texture, of only what the quick .glb reader takes
    # (a seed for the model loader's fuzzing of that reader).
    b = Builder()
    doc = figure(b, {"name": "Checker", "mimeType": "image/png", "bufferView": 0})
    for key in ("images", "textures", "samplers"):
        doc.pop(key, None)
    for m in doc.get("materials", []):
        m.get("pbrMetallicRoughness", {}).pop("baseColorTexture", None)
    write_glb("Plain.glb", doc, b)

    # Broken models, one fault each, on a one-triangle mesh.
    def triangle(buffer_uri, count=3, extra=None):
        data = struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0)
        doc = {"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}],
               "nodes": [{"name": "Tri", "mesh": 0}],
               "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
               "buffers": [{"uri": buffer_uri if buffer_uri else data_uri(data), "byteLength": len(data)}],
               "bufferViews": [{"buffer": 0, "byteLength": len(data)}],
               "accessors": [{"bufferView": 0, "componentType": FLOAT, "count": count, "type": "VEC3"}]}
        doc.update(extra or {})
        return doc
    write_json("BrokenAccessor.gltf", triangle(None, count=1000))
    write_json("BrokenEscape.gltf", triangle("../../outside.bin"))
    write_json("BrokenAbsolute.gltf", triangle("/etc/hostname"))
    missing = triangle(None)
    missing["meshes"][0]["primitives"][0]["material"] = 0
    missing.update({"materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
                    "textures": [{"source": 0}], "images": [{"uri": "Nope.png"}]})
    write_json("BrokenImage.gltf", missing)
    view = triangle(None)
    view["meshes"][0]["primitives"][0]["material"] = 0
    view["bufferViews"].append({"buffer": 0, "byteOffset": 30, "byteLength": 4000})
    view.update({"materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
                 "textures": [{"source": 0}], "images": [{"bufferView": 1, "mimeType": "image/png"}]})
    write_json("BrokenImageView.gltf", view)


if __name__ == "__main__":
    main()
