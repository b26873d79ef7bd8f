# Prints each card of a vCard file as python3-vobject reads it: one JSON line per card,
# the card's content lines (group, name, parameters, value) in a fixed order, without the
# address book's own record id.
import json
import sys

import vobject

with open(sys.argv[1], encoding="utf-8", newline="") as f:
    text = f.read()
for card in vobject.readComponents(text):
    lines = []
    for line in card.getChildren():
        if line.name == "X-KORVIX-RECORD-ID":
            continue
        parameters = sorted((name, sorted(values)) for name, values in line.params.items())
        lines.append([line.group or "", line.name, parameters, str(line.value)])
    print(json.dumps(sorted(lines, key=json.dumps), ensure_ascii=False))
