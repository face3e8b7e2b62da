#!/usr/bin/env python3
"""Writes stage1.input, the stage-1 replay's input: launch, take ship 0, then
weave under the waves with the shot held and a bomb now and then.

Z is let go for one frame in every 30, so that a continue offer is answered
(Yes is highlighted). Every turn presses the old direction again on the next
frame: Left and Right both toggle the offer's choice, and two toggles leave
it on Yes."""

def keys_at(f):
    if f in (2, 10):
        return ["Z"]
    if f < 20:
        return []
    if f >= 9300:
        return []
    # Turns fall between the presses of Z (frames 30k), never on them.
    direction = ["Left", "Right"][((f - 10) // 90) % 2]
    old = ["Left", "Right"][((f - 12) // 90) % 2]
    k = [] if f % 30 == 29 else ["Z"]
    k.append(direction)
    if f % 90 == 11 and f > 90:
        k.append(old)
    vertical = ["Up", "Down", None, None][(f // 210) % 4]
    if vertical:
        k.append(vertical)
    if f % 600 == 0:
        k.append("C")
    return k

lines = ["# Stage 1 from the title to its boss (made by make-input.py)."]
last = None
for f in range(1, 9400):
    k = ",".join(keys_at(f)) or "-"
    if k != last:
        lines.append("%d %s" % (f, k))
        last = k
lines.append("9400 close")
with open(__file__.replace("make-input.py", "stage1.input"), "w") as out:
    out.write("\n".join(lines) + "\n")
