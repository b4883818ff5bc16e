"""Mine floor art: motifs laid on open stone (64 x 64, partly transparent), the templates'
landmarks and the modifiers' scenes, each in its band's palette and stretched over its box."""

from paint import BAND_INK, BAND_LIGHT, BANDS, INK, C, Pen, light_edges, new, outline, rng


def motif(band, n):
    ramp = BANDS[band]
    im = new(64, 64)
    p = Pen(im)
    r = rng("motif.%s.%d" % (band, n))
    if n == 0:  # a ring of set stones
        for i in range(10):
            import math

            a = i * math.pi / 5
            x, y = 32 + int(20 * math.cos(a)), 32 + int(16 * math.sin(a))
            p.oval(x - 4, y - 3, 8, 6, ramp[3])
            p.hline(x - 3, y - 3, 6, ramp[4])
    elif n == 1:  # a fossil spiral
        for i in range(40):
            import math

            a = i * 0.45
            rr = 3 + i * 0.6
            x, y = 32 + int(rr * math.cos(a)), 32 + int(rr * math.sin(a) * 0.8)
            p.rect(x, y, 3, 3, ramp[4])
    else:  # cracks with ore glints
        x, y = 8, 20
        for _ in range(12):
            nx, ny = x + r.randint(2, 6), y + r.randint(-3, 4)
            p.line(x, y, nx, ny, BAND_INK[band], width=2)
            x, y = nx, max(4, min(60, ny))
        for _ in range(5):
            p.rect(r.randint(10, 54), r.randint(10, 54), 2, 2, BAND_LIGHT[band])
    return im


LANDMARKS = {
    "drill_rack": lambda p, w, h: (p.rect(8, 6, 48, 6, C("brown", 3)), p.rect(8, 6, 5, 54, C("brown", 2)),
                                   p.rect(51, 6, 5, 54, C("brown", 2)),
                                   [p.rect(x, 12, 3, 40, C("grey", 3)) for x in (20, 30, 40)]),
    "root_fossil": lambda p, w, h: (p.oval(4, 10, 56, 46, C("tan", 2)), p.line(10, 20, 54, 48, C("tan", 4), width=3),
                                    p.line(18, 50, 46, 14, C("tan", 4), width=3), p.oval(26, 26, 12, 12, C("grey", 5))),
    "survey_tripod": lambda p, w, h: (p.line(32, 18, 10, 60, C("brown", 3), width=3),
                                      p.line(32, 18, 54, 60, C("brown", 3), width=3),
                                      p.line(32, 18, 32, 60, C("brown", 2), width=3), p.rect(20, 6, 24, 14, C("yellow", 1)),
                                      p.rect(40, 10, 8, 6, C("blue", 4))),
    "sluice_pump": lambda p, w, h: (p.rect(10, 20, 28, 38, C("grey", 2)), p.rect(38, 30, 20, 8, C("grey", 3)),
                                    p.rect(20, 4, 6, 18, C("grey", 1)), p.rect(8, 2, 30, 6, C("red", 2)),
                                    p.rect(50, 38, 6, 16, C("blue", 3))),
    "bone_shrine": lambda p, w, h: (p.rect(8, 40, 48, 20, C("grey", 3)), p.rect(26, 10, 12, 32, C("grey", 5)),
                                    p.oval(18, 4, 14, 14, C("grey", 5)), p.oval(32, 4, 14, 14, C("grey", 5)),
                                    p.rect(16, 44, 6, 6, C("yellow", 3))),
    "moon_pool": lambda p, w, h: (p.oval(4, 14, 56, 44, C("grey", 2)), p.oval(10, 20, 44, 32, C("blue", 1)),
                                  p.oval(22, 28, 20, 14, C("purple", 3)), p.rect(28, 24, 6, 2, C("grey", 5))),
}


def landmark(key, w, h):
    name = key.rsplit("/", 1)[-1]
    im = new(w, h)
    p = Pen(im)
    LANDMARKS.get(name, LANDMARKS["bone_shrine"])(p, w, h)
    outline(im)
    light_edges(im, skip=(INK, C("grey", 5)))
    return im


def scene(modifier, band, orientation, w, h, features, light):
    ramp = BANDS[band]
    im = new(w, h)
    p = Pen(im)
    r = rng("scene.%s.%s.%s" % (modifier, band, orientation))
    # a patch of disturbed floor, ragged so it sits into the cave floor around it
    for _ in range(9):
        rx, ry = r.randint(w // 5, w // 3), r.randint(h // 5, h // 3)
        cx, cy = r.randint(rx, w - rx), r.randint(ry, h - ry)
        p.oval(cx - rx, cy - ry, 2 * rx, 2 * ry, ramp[1])
    for _ in range(24):
        x, y = r.randint(6, w - 12), r.randint(6, h - 10)
        if p.get(x, y)[3]:
            p.rect(x, y, r.choice([4, 6]), 3, ramp[2])
            p.hline(x, y, 3, ramp[3])
    # the side it opens from: a darker lip along that edge
    lip = {"north": (0, 0, w, 6), "east": (w - 6, 0, 6, h), "west": (0, 0, 6, h)}.get(orientation)
    if lip:
        for y in range(lip[1], lip[1] + lip[3]):
            for x in range(lip[0], lip[0] + lip[2]):
                if p.get(x, y)[3]:
                    p.dot(x, y, ramp[0])
    for name, box in features.items():
        fx, fy, fw, fh = (v * 32 for v in box)
        if orientation == "east":
            fx = w - fx - fw  # mirror features toward the wall side
        glow = tuple(light[:3]) + (255,) if light else BAND_LIGHT[band]
        if modifier == "quiet_pocket":
            for _ in range(14):
                p.oval(fx + r.randint(0, fw - 8), fy + r.randint(0, fh - 6), 8, 6, C("green", r.randint(2, 4)))
        elif modifier == "flooded":
            p.oval(fx, fy, fw, fh, C("blue", 1))
            p.oval(fx + 6, fy + 6, fw - 12, fh - 12, C("blue", 2))
            p.rect(fx + fw // 3, fy + fh // 3, fw // 3, 2, C("blue", 4))
        elif modifier == "collapse":
            for _ in range(10):
                p.oval(fx + r.randint(0, fw - 10), fy + r.randint(0, fh - 8), 10, 8, ramp[r.randint(2, 4)])
            for y in range(fy, fy + fh, 3):  # a shaft of falling dust
                p.rect(fx + fw // 2 - 2 + (y // 3) % 3, y, 2, 2, BAND_LIGHT[band])
        else:  # glowworms
            for _ in range(16):
                p.rect(fx + r.randint(0, fw - 2), fy + r.randint(0, fh - 2), 2, 2, C("teal", 3))
        del glow
    return im


def paint(entry):
    cls, prm = entry["class"], entry["params"]
    if cls == "mine_motif":
        return motif(prm["band"], prm["motif"])
    if cls == "landmark":
        return landmark(prm["key"], entry["w"], entry["h"])
    if cls == "modifier_scene":
        return scene(prm["modifier"], prm["band"], prm["orientation"], entry["w"], entry["h"], prm["features"],
                     prm.get("light"))
    return None
