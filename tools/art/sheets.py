"""Contact sheets under docs/art/: every picture at 2x, grouped by class and named, and a ground
sheet with each transition set laid out as a small patch so seams show."""

from PIL import Image, ImageDraw, ImageFont

SHEET_W = 1280
SCALE = 2
GROUPS = [
    ("characters", {"hero", "villager", "hen"}),
    ("props", {"prop"}),
    ("buildings", {"facade", "building"}),
    ("state", {"state", "crop"}),
    ("items", {"item"}),
    ("ground_tiles", {"ground", "transition", "tilled", "minebed", "minewall", "interior_wall", "floor_wood"}),
    ("mine", {"mine_motif", "landmark", "modifier_scene"}),
]
BG = (96, 112, 92, 255)
LABEL = (240, 236, 226, 255)


def _font():
    return ImageFont.load_default()


def _label(path):
    name = path.rsplit("/", 1)[-1]
    return name[:-4] if name.endswith(".png") else name


def flow(items, title):
    """Packs (label, picture) pairs into rows on one sheet."""
    font = _font()
    placed, x, y, row_h = [], 8, 28, 0
    for label, im in items:
        w, h = im.size[0] * SCALE, im.size[1] * SCALE
        cell_w = max(w, min(len(label), 44) * 6) + 10
        if x + cell_w > SHEET_W and x > 8:
            x, y = 8, y + row_h + 4
            row_h = 0
        placed.append((x, y, label, im))
        x += cell_w
        row_h = max(row_h, h + 14)
    sheet = Image.new("RGBA", (SHEET_W, y + row_h + 8), BG)
    d = ImageDraw.Draw(sheet)
    d.text((8, 8), title, fill=LABEL, font=font)
    for x, y, label, im in placed:
        big = im.resize((im.size[0] * SCALE, im.size[1] * SCALE), Image.NEAREST)
        sheet.alpha_composite(big, (x, y))
        d.text((x, y + big.size[1] + 1), label[:44], fill=LABEL, font=font)
    return sheet


def recoloured(im):
    """A grass_water picture as the game shows it, after its load recolour."""
    from paint import WATER_SOURCE, WATER_TARGET

    table = {a[:3]: b[:3] for a, b in zip(WATER_SOURCE, WATER_TARGET)}
    out = im.copy()
    px = out.load()
    for y in range(out.size[1]):
        for x in range(out.size[0]):
            q = px[x, y]
            if q[:3] in table:
                px[x, y] = table[q[:3]] + (q[3],)
    return out


def patches(entries, pictures):
    """Each transition set on a 8 x 6 tile patch: a blob of its second terrain in its first."""
    font = _font()
    sets = {}
    for e in entries:
        if e["class"] == "transition":
            im = pictures[e["path"]]
            if e["params"]["set"] == "grass_water":
                im = recoloured(im)
            sets.setdefault(e["params"]["set"], {})[e["params"]["mask"]] = im
    base_of = {}
    for e in entries:
        if e["class"] == "ground" and e["params"]["variant"] == 0:
            base_of[e["params"]["terrain"]] = pictures[e["path"]]
    tiles_w, tiles_h = 8, 6
    # logical tiles: True where the second terrain lies
    shape = [[False] * tiles_w for _ in range(tiles_h)]
    for y, x in [(1, 2), (1, 3), (1, 4), (2, 1), (2, 2), (2, 3), (2, 4), (2, 5), (3, 2), (3, 3), (3, 4), (3, 5), (4, 3)]:
        shape[y][x] = True
    cell = 32 * SCALE
    pw, ph = (tiles_w + 1) * cell, (tiles_h + 1) * cell
    names = sorted(sets)
    cols = max(1, SHEET_W // (pw + 12))
    rows = (len(names) + cols - 1) // cols
    sheet = Image.new("RGBA", (SHEET_W, rows * (ph + 24) + 30), BG)
    d = ImageDraw.Draw(sheet)
    d.text((8, 8), "transition patches (dual grid, as the game lays them; masks no map uses are left empty)", fill=LABEL, font=font)
    for n, name in enumerate(names):
        ox = 8 + (n % cols) * (pw + 12)
        oy = 28 + (n // cols) * (ph + 24)
        d.text((ox, oy), name, fill=LABEL, font=font)
        oy += 12
        for cy in range(tiles_h + 1):
            for cx in range(tiles_w + 1):
                def t(x, y):
                    return 0 <= x < tiles_w and 0 <= y < tiles_h and shape[y][x]
                mask = (1 if t(cx - 1, cy - 1) else 0) | (2 if t(cx, cy - 1) else 0) | \
                       (4 if t(cx - 1, cy) else 0) | (8 if t(cx, cy) else 0)
                first, second = name.split("_", 1)
                if name.startswith("grass_") and "grass" in base_of:
                    sheet.alpha_composite(base_of["grass"].resize((cell, cell), Image.NEAREST), (ox + cx * cell, oy + cy * cell))
                if mask in sets[name]:
                    im = sets[name][mask]
                elif mask == 0 and first in base_of:
                    im = base_of[first]
                elif mask == 15 and second in base_of:
                    im = base_of[second]
                else:
                    continue
                sheet.alpha_composite(im.resize((cell, cell), Image.NEAREST), (ox + cx * cell, oy + cy * cell))
    return sheet


def build(entries, pictures):
    out = []
    for name, classes in GROUPS:
        items = [(_label(e["path"]), pictures[e["path"]]) for e in entries if e["class"] in classes]
        if items:
            out.append(("docs/art/%s.png" % name, flow(items, name)))
    out.append(("docs/art/ground_patches.png", patches(entries, pictures)))
    return out
