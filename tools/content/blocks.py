"""Building blocks of content files: objects, components, references, interface rectangles,
animation clips and controllers, particle emitters."""



def r3(v):
    return [round(float(x), 4) for x in v]


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, layer=None, active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = r3(pos)
    if rot is not None:
        o["rotation"] = r3(rot)
    if scale is not None:
        o["scale"] = r3(scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def asset(path):
    return {"asset": path}


def ref(path):
    return {"ref": path}


def mesh(kind, material, skinned=False):
    """A drawn primitive: mesh filter and renderer (or a skinned renderer)."""
    if skinned:
        return [comp("SkinnedMeshRenderer", mesh=asset("Builtin/" + kind), materials=[asset(m) for m in material])]
    return [comp("MeshFilter", mesh=asset("Builtin/" + kind)), comp("MeshRenderer", materials=[asset(material)])]


def shape(name, kind, material, pos, scale, rot=None, extra=None, **kw):
    return obj(name, pos=pos, rot=rot, scale=scale, comps=mesh(kind, material) + (extra or []), **kw)


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), size=(100, 100), pos=(0, 0)):
    return {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


def ui(name, rt, comps=None, children=None, active=None):
    o = {"name": name, "rect": rt}
    if active is not None:
        o["active"] = active
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def image(color, **kw):
    return comp("Image", color=list(color), **kw)


def text(s, color=(0.15, 0.1, 0.2, 1), size=48, align="MiddleCenter"):
    return comp("Text", text=s, color=list(color), fontSize=size, alignment=align)


def call(target, component, operation, argument=None):
    c = {"target": ref(target), "component": component, "operation": operation}
    if argument is not None:
        c["argument"] = argument
    return c


def button(calls):
    return comp("Button", onClick=calls)


def key(t, v):
    return {"time": t, "value": v}


def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": keys}


def clip(name, length, tracks=(), events=(), loop=False):
    return {"name": name, "length": length, "loop": loop, "tracks": list(tracks), "events": list(events)}


def animator(default, states, clips, triggers=(), transitions=()):
    return comp("Animator", controller={"defaultState": default, "triggers": list(triggers), "states": states,
                                        "transitions": list(transitions), "clips": clips})


def state(name, clip_name="", nxt=""):
    s = {"name": name, "clip": clip_name}
    if nxt:
        s["next"] = nxt
    return s


def particle(name, material, rate=20, start_size=0.05, play=False):
    return obj(name, comps=[comp("ParticleSystem", playOnAwake=play, rate=rate, lifetime=0.8, startSpeed=0.6,
                                 gravity=0.3, startSize=start_size, mesh=asset("Builtin/Sphere"), material=asset(material))])
