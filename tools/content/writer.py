"""Writing the content tree: JSON files, meshes (glTF binaries) and PNG pictures under one root."""

import json
import os
import struct
import zlib

# The content root; gen_content.py may point it elsewhere (the regeneration check does).
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
written = []


def set_root(path):
    global ROOT
    ROOT = path


def write_json(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    written.append(rel)


def _short(x):
    """A vertex number to a tenth of a millimetre (a mesh's data needs no more)."""
    if isinstance(x, float):
        x = round(x, 4)
        return 0.0 if x == 0 else x
    return x


def _f32(x):
    """The float32 nearest to x, as the loader keeps vertex data (round to nearest even)."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def write_mesh(path, data):
    """Write the mesh at content path `path` (no extension) as PATH.mesh.glb: a glTF 2.0 binary of
    one mesh (positions, normals and uvs when given, triangles) on one node, so that it opens in a
    modelling tool. `data` is {"vertices", "triangles"[, "normals", "uvs"]} in the engine's
    left-handed space (triangles clockwise from the front, uv rows bottom-up); glTF is right-handed
    with uv rows top-down, so x is mirrored, triangles are turned round and v is flipped here, and
    the loader undoes each. Numbers are kept to a tenth of a millimetre, then to float32."""
    if set(data) - {"vertices", "normals", "uvs", "triangles"}:
        raise ValueError("%s: a mesh has vertices, normals, uvs and triangles only" % path)
    name = path.rsplit("/", 1)[-1]
    verts = [[_f32(_short(c)) for c in v] for v in data["vertices"]]
    normals = [[_f32(_short(c)) for c in n] for n in data.get("normals", [])]
    uvs = [[_f32(_short(c)) for c in uv] for uv in data.get("uvs", [])]
    tris = list(data["triangles"])
    if (normals and len(normals) != len(verts)) or (uvs and len(uvs) != len(verts)) or len(tris) % 3 or not tris:
        raise ValueError("%s: one normal and uv per vertex (when given) and whole triangles, please" % path)
    if min(tris) < 0 or max(tris) >= len(verts):
        raise ValueError("%s: a triangle names a vertex that is not there" % path)
    # Mirrored x (negation is exact); the loader's 1 - v gives v back exactly for v >= 0.5 and to
    # the nearest float32 step of 2^-24 below it.
    pos = [(-x, y, z) for x, y, z in verts]
    nrm = [(-x, y, z) for x, y, z in normals]
    tex = [(u, _f32(1.0 - v)) for u, v in uvs]
    turned = []
    for k in range(0, len(tris), 3):
        turned += [tris[k], tris[k + 2], tris[k + 1]]
    small = len(verts) <= 0xFFFF
    index_bytes = struct.pack("<%d%s" % (len(turned), "H" if small else "I"), *turned)

    blob, views, accessors = bytearray(), [], []

    def add(raw, target, count, kind, component, extra=None):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(raw), "target": target})
        blob.extend(raw)
        accessor = {"bufferView": len(views) - 1, "componentType": component, "count": count, "type": kind}
        accessor.update(extra or {})
        accessors.append(accessor)
        return len(accessors) - 1

    flat = lambda rows: [c for row in rows for c in row]
    attributes = {"POSITION": add(struct.pack("<%df" % (3 * len(pos)), *flat(pos)), 34962, len(pos), "VEC3", 5126, {
        "min": [min(p[i] for p in pos) for i in range(3)], "max": [max(p[i] for p in pos) for i in range(3)]})}
    if nrm:  # else the loader makes them from the faces
        attributes["NORMAL"] = add(struct.pack("<%df" % (3 * len(nrm)), *flat(nrm)), 34962, len(nrm), "VEC3", 5126)
    if tex:
        attributes["TEXCOORD_0"] = add(struct.pack("<%df" % (2 * len(tex)), *flat(tex)), 34962, len(tex), "VEC2", 5126)
    indices = add(index_bytes, 34963, len(turned), "SCALAR", 5123 if small else 5125)
    while len(blob) % 4:
        blob.append(0)
    doc = {
        "asset": {"version": "2.0", "generator": "Salon content generator (tools/gen_content.py)"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": name, "mesh": 0}],
        "meshes": [{"name": name, "primitives": [{"attributes": attributes, "indices": indices}]}],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob)}],
    }
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    glb = struct.pack("<4sII", b"glTF", 2, 12 + 8 + len(text) + 8 + len(blob))
    glb += struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(blob), 0x004E4942) + bytes(blob)
    rel = path + ".mesh.glb"
    full = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(glb)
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
