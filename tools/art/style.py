"""The style guide's rules the generator refuses to break; each returns a list of problems."""

from paint import ALLOWED, GLASS


def glass_regions(im, colours):
    """Connected glass areas (4 neighbours) as (pixel count, x0, y0, x1, y1)."""
    want = {c[:3] for c in colours}
    w, h = im.size
    px = im.load()
    seen = bytearray(w * h)
    out = []
    for y in range(h):
        for x in range(w):
            if seen[y * w + x] or px[x, y][:3] not in want or not px[x, y][3]:
                continue
            stack = [(x, y)]
            seen[y * w + x] = 1
            n, x0, y0, x1, y1 = 0, x, y, x, y
            while stack:
                cx, cy = stack.pop()
                n += 1
                x0, y0, x1, y1 = min(x0, cx), min(y0, cy), max(x1, cx), max(y1, cy)
                for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                    if 0 <= nx < w and 0 <= ny < h and not seen[ny * w + nx]:
                        q = px[nx, ny]
                        if q[3] and q[:3] in want:
                            seen[ny * w + nx] = 1
                            stack.append((nx, ny))
            out.append((n, x0, y0, x1, y1))
    return out


def is_window(region, threshold):
    n, x0, y0, x1, y1 = region
    bw, bh = x1 - x0 + 1, y1 - y0 + 1
    return n >= 4 and bw >= 2 and bh >= 2 and n / (bw * bh) >= threshold


def check(entry, im):
    path, cls = entry["path"], entry["class"]
    problems = []
    if path.endswith(".jpg"):
        return problems
    colours = im.getcolors(maxcolors=1 << 16) or []
    stray = {c[:3] for _, c in colours if c[3] and c[:3] not in ALLOWED}
    if stray:
        problems.append("%s: %d colours outside the palette, e.g. #%02x%02x%02x" % ((path, len(stray)) + min(stray)))
    building = entry["params"].get("prop")
    if cls in ("facade", "building") and building in GLASS:
        threshold = 0.18 if building == "greenhouse" else 0.32
        regions = glass_regions(im, GLASS[building])
        windows = [r for r in regions if is_window(r, threshold)]
        if not windows:
            problems.append("%s: no window found in the glass colours" % path)
        for r in regions:
            if not is_window(r, threshold):
                problems.append("%s: glass colour outside a window at %d,%d" % (path, r[1], r[2]))
            elif r[3] - r[1] + 1 < 6 or r[4] - r[2] + 1 < 6:
                problems.append("%s: a pane smaller than 6 x 6 at %d,%d" % (path, r[1], r[2]))
    elif cls not in ("facade", "building"):
        glass_anywhere = set()
        for g in GLASS.values():
            glass_anywhere.update(c[:3] for c in g)
    if cls == "state" and entry["params"].get("asset", "").startswith("caverock."):
        for _, c in colours:
            if c[3] and max(c[:3]) * 1.22 > 255:
                problems.append("%s: too light for the readability tint" % path)
                break
    if cls == "hen" and im.size[1] >= 30:
        problems.append("%s: hens must stay under 30 pixels tall" % path)
    return problems
