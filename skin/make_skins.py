#!/usr/bin/env python3
"""Writes the 33 skins of the program's skin set into skins/ (01.she to 33.she).

The skins are three designs in eleven tints each: skins 1-11 "soft", 12-22 "crisp",
23-33 "deep". The build embeds the files as they stand; run this only to change the set.

A skin file: the six bytes 2E 53 48 45 00 03, then UTF-8 lines "key=value" (palette roles
by Qt's role names, "Disabled.<role>" for the disabled group, an optional "font" family),
then a line "[style]" and an application style sheet that sets colours only.
"""
import colorsys
import os

MAGIC = bytes([0x2E, 0x53, 0x48, 0x45, 0x00, 0x03])

# (name, hue in degrees, saturation scale); the last tint is neutral grey.
TINTS = [
    ("晴空 Sky", 210, 1.0),
    ("碧波 Lagoon", 188, 1.0),
    ("青瓷 Celadon", 150, 0.85),
    ("新柳 Willow", 95, 0.8),
    ("麦田 Wheat", 45, 0.9),
    ("暖橙 Amber", 28, 0.95),
    ("胭脂 Rouge", 355, 0.8),
    ("桃夭 Blossom", 330, 0.8),
    ("丁香 Lilac", 285, 0.7),
    ("黛蓝 Indigo", 235, 0.8),
    ("素银 Silver", 210, 0.08),
]

# Lightness and saturation of each role, by design.
DESIGNS = {
    "soft": dict(window=(0.93, 0.35), button=(0.89, 0.35), base=(0.995, 0.25),
                 alt=(0.965, 0.3), text=(0.14, 0.35), highlight=(0.55, 0.45),
                 accent=(0.32, 0.5)),
    "crisp": dict(window=(0.95, 0.55), button=(0.90, 0.6), base=(1.0, 0.0),
                  alt=(0.97, 0.5), text=(0.10, 0.4), highlight=(0.45, 0.65),
                  accent=(0.30, 0.7)),
    "deep": dict(window=(0.84, 0.3), button=(0.78, 0.32), base=(0.98, 0.2),
                 alt=(0.93, 0.25), text=(0.08, 0.3), highlight=(0.36, 0.55),
                 accent=(0.24, 0.6)),
}


def colour(hue, lightness, saturation):
    r, g, b = colorsys.hls_to_rgb(hue / 360.0, lightness, saturation)
    return "#%02x%02x%02x" % (round(r * 255), round(g * 255), round(b * 255))


def skin_text(design_name, tint):
    name, hue, sat_scale = tint
    d = DESIGNS[design_name]

    def c(role, shift=0.0, sat=1.0):
        lightness, saturation = d[role]
        return colour(hue, min(1.0, max(0.0, lightness + shift)), saturation * sat_scale * sat)

    window, button, base, alt = c("window"), c("button"), c("base"), c("alt")
    text, highlight, accent = c("text"), c("highlight"), c("accent")
    lines = [
        "name=%s (%s)" % (name, design_name),
        "Window=" + window,
        "WindowText=" + text,
        "Base=" + base,
        "AlternateBase=" + alt,
        "Text=" + text,
        "Button=" + button,
        "ButtonText=" + text,
        "Light=" + c("button", +0.09),
        "Midlight=" + c("button", +0.04),
        "Mid=" + c("button", -0.25, 0.35),
        "Dark=" + c("button", -0.45, 0.3),
        "Shadow=" + c("text", -0.05),
        "Highlight=" + highlight,
        "HighlightedText=#ffffff",
        "Link=" + accent,
        "LinkVisited=" + colour((hue + 60) % 360, d["accent"][0], d["accent"][1] * sat_scale),
        "ToolTipBase=" + c("alt"),
        "ToolTipText=" + text,
        "PlaceholderText=" + c("text", +0.45, 0.5),
        "BrightText=#ffffff",
        "Disabled.WindowText=" + c("window", -0.4, 0.3),
        "Disabled.Text=" + c("window", -0.4, 0.3),
        "Disabled.ButtonText=" + c("window", -0.4, 0.3),
        "[style]",
        "QGroupBox { color: %s; }" % accent,
        "QTabBar::tab:selected { color: %s; }" % accent,
        "QPushButton:hover, QRadioButton:hover { color: %s; }" % accent,
        "QLineEdit, QPlainTextEdit, QTextEdit, QAbstractItemView, QComboBox {",
        "  selection-background-color: %s;" % highlight,
        "  selection-color: #ffffff;",
        "}",
        "QAbstractItemView { alternate-background-color: %s; }" % alt,
        "",
    ]
    return "\n".join(lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "skins")
    os.makedirs(out, exist_ok=True)
    number = 1
    for design in ("soft", "crisp", "deep"):
        for tint in TINTS:
            with open(os.path.join(out, "%02d.she" % number), "wb") as f:
                f.write(MAGIC + skin_text(design, tint).encode("utf-8"))
            number += 1


if __name__ == "__main__":
    main()
