"""Characters: Pippo the hero dog, the six villagers (upright dogs in their work clothes), the
shelter pups and the hens. Every character ends 8 pixels below its foot point and bakes a
soft shadow under its feet."""

from paint import INK, C, Pen, light_edges, new, outline, shadow

# ---- Pippo ----

COAT = C("tan", 3)
COAT_DARK = C("tan", 2)
COAT_LIGHT = C("tan", 4)
EAR = C("brown", 2)
WHITE = C("grey", 5)
COLLAR = C("red", 2)
TAG = C("yellow", 2)
NOSE = INK

FACING_VEC = {"N": (0, -1), "NE": (1, -1), "E": (1, 0), "SE": (1, 1), "S": (0, 1), "SW": (-1, 1), "W": (-1, 0),
              "NW": (-1, -1)}


def _legs_side(p, frame, xs, top, bottom):
    # Walk cycle: diagonal pairs swing together.
    lift = [(0, 1, 1, 0), (1, 0, 0, 1), (0, 1, 1, 0), (1, 0, 0, 1)][frame % 4] if frame is not None else (0, 0, 0, 0)
    stride = [0, 1, 0, -1][frame % 4] if frame is not None else 0
    for i, x in enumerate(xs):
        dx = stride if i % 2 == 0 else -stride
        h = bottom - top - lift[i]
        p.rect(x + dx, top, 2, h, COAT_DARK if i in (1, 3) else COAT)
        p.rect(x + dx, top + h - 1, 2, 1, WHITE)


def dog_side(p, frame, head_turn, tool=None, tool_frame=0):
    """Facing east. head_turn: 1 shows the face toward the viewer, -1 shows the back of the head."""
    bob = 1 if frame in (1, 3) else 0
    # tail, body
    p.rect(4, 10 + bob, 2, 5, COAT)
    p.rect(5, 9 + bob, 2, 2, COAT_LIGHT)
    p.oval(6, 12 + bob, 19, 9, COAT)
    p.rect(9, 13 + bob, 10, 2, COAT_LIGHT)
    p.rect(15, 18 + bob, 7, 2, WHITE)
    _legs_side(p, frame, [8, 11, 19, 22], 19 + bob, 25)
    # head
    hy = 5 + bob
    p.oval(18, hy, 11, 11, COAT)
    p.rect(25, hy + 5, 5, 4, WHITE if head_turn >= 0 else COAT)  # muzzle
    p.rect(26, hy + 8, 3, 1, COAT_DARK)
    p.rect(29, hy + 5, 2, 2, NOSE)
    if head_turn >= 0:
        p.rect(25, hy + 3, 2, 2, INK)  # eye
        p.dot(25, hy + 3, C("grey", 5))
        if head_turn > 0:
            p.rect(21, hy + 3, 2, 2, INK)
            p.dot(21, hy + 3, C("grey", 5))
    # ear
    ex = 18 if head_turn > 0 else 19
    p.rect(ex, hy + 1, 4, 3, EAR)
    p.rect(ex, hy + 4, 3, 5, EAR)
    p.dot(ex + 1, hy + 1, C("brown", 3))
    # collar
    p.rect(19, hy + 9, 4, 3, COLLAR)
    p.dot(22, hy + 12, TAG)
    p.dot(21, hy + 12, TAG)
    if tool:
        tool_side(p, tool, tool_frame, 29, hy + 7)


def tool_side(p, kind, f, mx, my):
    """The tool in the mouth: wind-up high behind, strike low in front, follow-through."""
    wood, metal = C("brown", 3), C("grey", 3)
    if kind == "swing":
        if f == 0:
            p.line(mx - 2, my, mx - 8, my - 8, wood)
            p.rect(mx - 11, my - 10, 4, 2, metal)
        elif f == 1:
            p.line(mx - 1, my, mx + 1, my + 9, wood)
            p.rect(mx - 1, my + 9, 3, 3, metal)
        else:
            p.line(mx - 1, my, mx + 1, my + 7, wood)
            p.rect(mx + 1, my + 7, 2, 2, metal)
            p.dot(mx - 2, my + 12, C("brown", 2))
            p.dot(mx + 2, my + 12, C("brown", 2))
    else:
        tilt = [0, 2, 3][f]
        p.rect(mx - 1, my - 2 + tilt // 2, 4, 4, C("teal", 2))
        p.rect(mx - 1, my - 2 + tilt // 2, 4, 1, C("teal", 3))
        p.line(mx + 3, my - 1 + tilt, mx + 5, my + tilt, C("teal", 1))
        for i in range(f + 1):  # the stream, longer as the can tips
            p.rect(mx + 4 + i, my + 1 + tilt + 3 * i, 2, 2, C("blue", 3))


def dog_front(p, frame, tool=None, tool_frame=0):
    bob = 1 if frame in (1, 3) else 0
    # body and legs behind the head
    p.oval(10, 15 + bob, 13, 9, COAT)
    lift = [(0, 0), (1, 0), (0, 0), (0, 1)][frame % 4] if frame is not None else (0, 0)
    for i, x in enumerate((11, 19)):
        h = 25 - (20 + bob) - lift[i]
        p.rect(x, 20 + bob, 3, h, COAT)
        p.rect(x, 20 + bob + h - 1, 3, 1, WHITE)
    p.rect(13, 18 + bob, 7, 4, WHITE)  # chest
    hy = 4 + bob
    p.rect(7, hy + 3, 4, 8, EAR)
    p.rect(22, hy + 3, 4, 8, EAR)
    p.oval(9, hy, 15, 14, COAT)
    p.rect(12, hy + 1, 9, 2, COAT_LIGHT)
    p.rect(12, hy + 8, 9, 5, WHITE)  # muzzle
    p.rect(15, hy + 8, 3, 2, NOSE)
    p.rect(15, hy + 11, 3, 1, COAT_DARK)
    for ex in (12, 19):
        p.rect(ex, hy + 5, 2, 2, INK)
        p.dot(ex, hy + 5, WHITE)
    p.rect(11, hy + 13, 11, 2, COLLAR)
    p.rect(16, hy + 15, 2, 2, TAG)
    if tool:
        wood, metal = C("brown", 3), C("grey", 3)
        if tool == "swing":
            if tool_frame == 0:
                p.line(17, hy + 11, 23, hy - 3, wood)
                p.rect(22, hy - 5, 4, 3, metal)
            elif tool_frame == 1:
                p.line(17, hy + 11, 21, hy + 20, wood)
                p.rect(20, hy + 19, 4, 3, metal)
            else:
                p.line(17, hy + 11, 24, hy + 17, wood)
                p.rect(24, hy + 16, 3, 3, metal)
        else:
            tilt = [0, 2, 3][tool_frame]
            p.rect(19, hy + 10 + tilt // 2, 5, 5, C("teal", 2))
            p.rect(19, hy + 10 + tilt // 2, 5, 1, C("teal", 3))
            p.line(24, hy + 11 + tilt, 26, hy + 12 + tilt, C("teal", 1))
            for i in range(tool_frame + 1):
                p.rect(26, hy + 12 + tilt + 2 * i, 2, 2, C("blue", 3))


def dog_back(p, frame, tool=None, tool_frame=0):
    bob = 1 if frame in (1, 3) else 0
    wag = [0, 1, 0, -1][frame % 4] if frame is not None else 0
    p.oval(10, 12 + bob, 13, 11, COAT)
    p.rect(13, 13 + bob, 7, 3, COAT_LIGHT)
    # tail up over the back
    p.rect(15 + wag, 8 + bob, 3, 6, COAT)
    p.rect(15 + wag, 7 + bob, 3, 2, COAT_LIGHT)
    lift = [(0, 0), (1, 0), (0, 0), (0, 1)][frame % 4] if frame is not None else (0, 0)
    for i, x in enumerate((11, 19)):
        h = 25 - (20 + bob) - lift[i]
        p.rect(x, 20 + bob, 3, h, COAT_DARK)
        p.rect(x, 20 + bob + h - 1, 3, 1, WHITE)
    hy = 2 + bob
    p.rect(8, hy + 3, 4, 7, EAR)
    p.rect(21, hy + 3, 4, 7, EAR)
    p.oval(10, hy, 13, 11, COAT)
    p.rect(12, hy + 1, 9, 2, COAT_LIGHT)
    p.rect(11, hy + 9, 11, 2, COLLAR)
    if tool:
        wood, metal = C("brown", 3), C("grey", 3)
        if tool == "swing":
            ys = [(hy - 2, hy - 1), (hy - 6, hy - 8), (hy - 4, hy - 6)][tool_frame]
            p.line(20, hy + 4, 25, ys[0], wood)
            p.rect(24, ys[1], 4, 3, metal)
        else:
            p.rect(22, hy + 2 + tool_frame, 5, 4, C("teal", 2))
            for i in range(tool_frame + 1):
                p.rect(27, hy + 5 + 3 * i, 2, 2, C("blue", 3))


def hero(facing, kind, frame):
    im = new(32, 32)
    p = Pen(im)
    dx, dy = FACING_VEC[facing]
    tool = kind if kind in ("swing", "pour") else None
    walk = frame if not tool else 0
    tf = frame if tool else 0
    if dx == 0:
        (dog_front if dy > 0 else dog_back)(p, walk, tool, tf)
    else:
        dog_side(p, walk, 1 if dy > 0 else (-1 if dy < 0 else 0), tool, tf)
    outline(im)
    light_edges(im, skip=(INK, WHITE, COLLAR, TAG))
    if dx < 0:
        im = im.transpose(0)  # FLIP_LEFT_RIGHT
    shadow(Pen(im), 16, 25, 10, 2)
    return im


# ---- villagers ----

VILLAGERS = {
    # coat, coat dark, ear style, garment, garment dark, accent, hat
    "nana": dict(coat=C("grey", 5), dark=C("grey", 4), ear="fluffy", cloth=C("purple", 2), cloth_dark=C("purple", 1),
                 accent=C("pink", 2), hat="bun"),
    "salty": dict(coat=C("grey", 1), dark=C("grey", 0), ear="pointed", cloth=C("blue", 1), cloth_dark=C("blue", 0),
                  accent=C("grey", 5), hat="sou", muzzle=C("grey", 5)),
    "biscuit": dict(coat=C("tan", 4), dark=C("tan", 3), ear="drop", cloth=C("red", 2), cloth_dark=C("red", 1),
                    accent=C("grey", 5), hat="toque", apron=C("grey", 5)),
    "anvil": dict(coat=C("brown", 3), dark=C("brown", 2), ear="short", cloth=C("grey", 3), cloth_dark=C("grey", 2),
                  accent=C("orange", 2), hat=None, apron=C("brown", 1), muzzle=C("brown", 5)),
    "maple": dict(coat=C("orange", 1), dark=C("orange", 0), ear="long", cloth=C("green", 3), cloth_dark=C("green", 1),
                  accent=C("yellow", 2), hat=None, belt=C("brown", 2)),
    "bruno": dict(coat=C("tan", 2), dark=C("grey", 0), ear="pointed", cloth=C("blue", 2), cloth_dark=C("blue", 1),
                  accent=C("yellow", 2), hat="cap"),
}


def _villager_style(vid):
    if vid in VILLAGERS:
        return VILLAGERS[vid]
    # A villager added later still gets a coat and clothes of its own.
    import paint

    r = paint.rng("villager." + vid)
    ramp = r.choice(["red", "blue", "green", "purple", "teal", "orange"])
    coat = r.choice(["tan", "brown", "grey"])
    return dict(coat=C(coat, 3), dark=C(coat, 2), ear=r.choice(["drop", "pointed", "short"]), cloth=C(ramp, 2),
                cloth_dark=C(ramp, 1), accent=C("yellow", 2), hat=None)


def villager(vid, facing, frame):
    st = _villager_style(vid)
    im = new(32, 48)
    p = Pen(im)
    side = facing in ("E", "W")
    back = facing == "N"
    breath = 1 if frame == 1 else 0
    stride = [0, 1, 0, -1][frame]
    coat, dark, cloth, cloth_dark = st["coat"], st["dark"], st["cloth"], st["cloth_dark"]
    foot = 40
    # legs
    if side:
        p.rect(13 + stride, 32, 3, foot - 32, cloth_dark)
        p.rect(17 - stride, 32, 3, foot - 32, cloth_dark)
        p.rect(13 + stride + 1, foot - 2, 3, 2, dark)
        p.rect(17 - stride + 1, foot - 2, 3, 2, dark)
    else:
        l1 = 1 if frame == 1 and False else (1 if frame == 3 else 0)
        l2 = 1 if frame == 1 and False else (1 if frame == 1 else 0)
        if frame == 1:
            l1 = l2 = 0
        p.rect(12, 32, 4, foot - 32 - l1, cloth_dark)
        p.rect(17, 32, 4, foot - 32 - l2, cloth_dark)
        p.rect(12, foot - 2 - l1, 4, 2, dark)
        p.rect(17, foot - 2 - l2, 4, 2, dark)
    # torso
    ty = 19 + breath
    p.rect(10, ty, 13, 14 - breath, cloth)
    p.rect(10, ty, 13, 2, cloth_dark if back else cloth)
    if st.get("apron") and not back:
        if side:
            p.rect(19, ty + 3, 4, 11, st["apron"])
        else:
            p.rect(12, ty + 3, 9, 11, st["apron"])
            p.hline(12, ty + 3, 9, step_safe(st["apron"]))
    if st.get("belt"):
        p.rect(10, ty + 9, 13, 2, st["belt"])
        p.rect(20 if not side else 12, ty + 9, 2, 3, C("grey", 3))
    if vid == "maple" and not back:  # plaid
        for yy in range(ty + 2, ty + 9, 3):
            p.hline(10, yy, 13, cloth_dark)
        for xx in range(12, 23, 4):
            p.vline(xx, ty + 2, 7, cloth_dark)
    if vid == "bruno" and not back and not side:
        p.rect(18, ty + 3, 2, 2, st["accent"])  # badge
    if vid == "nana":  # shawl
        p.rect(9, ty, 15, 4, st["accent"])
    # arms
    swing = [0, 1, 0, -1][frame] if side else 0
    if side:
        p.rect(14 - swing, ty + 2, 4, 10, cloth_dark)
        p.rect(14 - swing, ty + 11, 4, 2, coat)
    else:
        p.rect(7, ty + 2, 3, 10, cloth_dark)
        p.rect(23, ty + 2, 3, 10, cloth_dark)
        p.rect(7, ty + 11, 3, 2, coat)
        p.rect(23, ty + 11, 3, 2, coat)
    # head
    hy = 4 + breath
    ear = st["ear"]
    if side:
        p.oval(9, hy, 14, 15, coat)
        p.rect(21, hy + 7, 6, 5, st.get("muzzle", coat))
        p.rect(26, hy + 7, 2, 2, INK)
        p.rect(19, hy + 5, 2, 2, INK)
        if vid == "bruno":
            p.rect(9, hy + 2, 7, 6, dark)
        _ear(p, ear, dark, side=True, hy=hy)
    else:
        p.oval(9, hy, 15, 15, coat)
        if not back:
            p.rect(12, hy + 8, 9, 6, st.get("muzzle", coat))
            p.rect(15, hy + 8, 3, 2, INK)
            p.rect(12, hy + 5, 2, 2, INK)
            p.rect(19, hy + 5, 2, 2, INK)
            p.dot(12, hy + 5, C("grey", 5))
            p.dot(19, hy + 5, C("grey", 5))
            if vid == "nana":
                p.hline(11, hy + 6, 11, C("grey", 2))  # spectacles
        elif vid == "bruno":
            p.rect(11, hy + 2, 11, 8, dark)
        _ear(p, ear, dark, side=False, hy=hy)
    # hats
    hat = st.get("hat")
    if hat == "toque":
        p.rect(11, hy - 4, 11, 5, C("grey", 5))
        p.rect(10, hy - 6, 13, 3, C("grey", 5))
    elif hat == "sou":
        p.rect(8, hy, 17, 3, C("yellow", 2))
        p.rect(11, hy - 3, 11, 4, C("yellow", 2))
    elif hat == "cap":
        p.rect(10, hy - 1, 13, 4, C("blue", 1))
        if side:
            p.rect(21, hy + 2, 5, 2, C("blue", 0))
        elif not back:
            p.rect(12, hy + 2, 9, 2, C("blue", 0))
        p.dot(16, hy, st["accent"])
    elif hat == "bun":
        p.oval(12, hy - 4, 9, 7, C("grey", 5))
    outline(im)
    light_edges(im, skip=(INK, C("grey", 5)))
    if facing == "W":
        im = im.transpose(0)
    shadow(Pen(im), 16, foot + 1, 9, 2)
    return im


def step_safe(c):
    from paint import step

    return step(c, -1)


def _ear(p, ear, colour, side, hy):
    if ear == "pointed":
        if side:
            p.poly([(12, hy + 2), (15, hy - 4), (17, hy + 2)], colour)
        else:
            p.poly([(9, hy + 4), (10, hy - 4), (15, hy + 1)], colour)
            p.poly([(24, hy + 4), (23, hy - 4), (18, hy + 1)], colour)
    elif ear == "short":
        if side:
            p.rect(12, hy, 4, 3, colour)
        else:
            p.rect(8, hy + 1, 4, 3, colour)
            p.rect(21, hy + 1, 4, 3, colour)
    elif ear == "long":
        if side:
            p.rect(11, hy + 3, 5, 12, colour)
        else:
            p.rect(6, hy + 3, 4, 13, colour)
            p.rect(23, hy + 3, 4, 13, colour)
    elif ear == "fluffy":
        if side:
            p.oval(10, hy + 3, 7, 10, colour)
        else:
            p.oval(5, hy + 3, 7, 11, colour)
            p.oval(21, hy + 3, 7, 11, colour)
    else:  # drop
        if side:
            p.rect(12, hy + 2, 5, 8, colour)
        else:
            p.rect(7, hy + 3, 4, 9, colour)
            p.rect(22, hy + 3, 4, 9, colour)


# ---- pups and hens ----

PUPS = [
    dict(coat=C("tan", 4), patch=C("brown", 2), ear=C("brown", 2)),  # cream with a brown eye patch
    dict(coat=C("grey", 1), patch=C("grey", 5), ear=C("grey", 0)),  # black with a white blaze
    dict(coat=C("orange", 1), patch=C("grey", 5), ear=C("orange", 0)),  # russet
    dict(coat=C("grey", 4), patch=C("grey", 2), ear=C("grey", 2)),  # grey spotted
]


def pup(i):
    st = PUPS[i % 4]
    im = new(32, 32)
    p = Pen(im)
    # a small seated pup facing the viewer
    p.oval(10, 16, 13, 11, st["coat"])
    p.rect(12, 24, 3, 4, st["coat"])
    p.rect(18, 24, 3, 4, st["coat"])
    p.rect(12, 27, 3, 1, C("grey", 5))
    p.rect(18, 27, 3, 1, C("grey", 5))
    p.oval(9, 6, 15, 13, st["coat"])
    if i == 0:
        p.oval(17, 8, 6, 6, st["patch"])
    elif i == 1:
        p.rect(15, 6, 3, 8, st["patch"])
        p.rect(13, 18, 7, 5, st["patch"])
    elif i == 2:
        p.rect(13, 18, 7, 6, st["patch"])
    else:
        for x, y in ((11, 18), (19, 20), (14, 23), (12, 9)):
            p.rect(x, y, 2, 2, st["patch"])
    p.rect(7, 9, 4, 7, st["ear"])
    p.rect(22, 9, 4, 7, st["ear"])
    p.rect(13, 13, 7, 4, C("grey", 5) if i != 0 else C("tan", 3))
    p.rect(15, 13, 3, 2, INK)
    p.rect(12, 10, 2, 2, INK)
    p.rect(19, 10, 2, 2, INK)
    p.hline(11, 17, 11, [C("blue", 2), C("green", 3), C("yellow", 2), C("pink", 1)][i % 4])
    outline(im)
    light_edges(im, skip=(INK, C("grey", 5)))
    return im


def hen(frame):
    im = new(24, 24)
    p = Pen(im)
    peck = frame == 2
    step = [0, 1, 0, -1][frame]
    p.rect(8 + step, 16, 1, 4, C("orange", 2))
    p.rect(13 - step, 16, 1, 4, C("orange", 2))
    p.oval(5, 8, 14, 10, C("grey", 5))
    p.rect(4, 7, 3, 4, C("grey", 4))  # tail
    hx, hy = (13, 5) if not peck else (14, 8)
    p.oval(hx, hy, 7, 7, C("grey", 5))
    p.rect(hx + 2, hy - 2, 3, 2, C("red", 2))  # comb
    p.rect(hx + 6, hy + 3, 2, 1, C("orange", 2))  # beak
    p.dot(hx + 4, hy + 2, INK)
    p.rect(hx + 4, hy + 5, 2, 2, C("red", 2))
    p.rect(8, 11, 6, 3, C("grey", 4))  # wing
    outline(im)
    light_edges(im, skip=(INK,))
    shadow(Pen(im), 11, 20, 6, 1)
    return im


def paint(entry):
    cls, prm = entry["class"], entry["params"]
    if cls == "hero":
        return hero(prm["facing"], prm["kind"], prm["frame"])
    if cls == "villager":
        return villager(prm["villager"], prm["facing"], prm["frame"])
    if cls == "hen":
        return hen(prm["frame"])
    if cls == "state" and prm.get("asset", "").startswith("pup."):
        return pup(prm["pup"])
    return None
