#!/usr/bin/python3
# Writes a TrueType font whose family name no system has, so a test can tell
# whether the setup added it: DejaVu Sans Mono renamed.
#   make_test_font.py OUT.ttf FACE
import sys
from fontTools.ttLib import TTFont

out, face = sys.argv[1], sys.argv[2]
font = TTFont("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")
for rec in font["name"].names:
    if rec.nameID in (1, 4, 16):
        rec.string = face
    elif rec.nameID == 6:
        rec.string = face.replace(" ", "")
font.save(out)
