#!/usr/bin/env python3
"""Writes the sample game's localization table, the JSON text asset the UI root reads by its resource name
"Localization" (Managed/Game/Menus/UiRoot.h): one member per language code ("en" English, "de" German), each an
object of texts by decimal text number. The numbers are those the game's scripts ask for:

  1-8     the menu's titles and buttons         16, 18  the records screen's first two tab titles
  28-30   the login button's three states       32, 33  the game centre's sign-in notices
  34, 35  the stage announcements of kinds 0, 1  39     the stage announcement of other kinds
  40-42   the HUD's stage, lives and status captions

Every number has a text in both languages; the file is checked by reading it back with Python's json.

  make_sample_texts.py [--out FILE]     writes the table (default: Samples/SpaceShooter/Text/Localization.json)
  make_sample_texts.py --check FILE     checks a written table
"""

import argparse
import json
import os
import sys

TEXTS = {
    1: ("Play", "Spielen"),
    2: ("Records", "Bestenliste"),
    3: ("Settings", "Einstellungen"),
    4: ("Back", "Zur\u00fcck"),
    5: ("Language", "Sprache"),
    6: ("English", "Englisch"),
    7: ("German", "Deutsch"),
    8: ("Pause", "Pause"),
    16: ("My Records", "Meine Rekorde"),
    18: ("Friends", "Freunde"),
    28: ("Log in", "Anmelden"),
    29: ("Logging in", "Anmeldung l\u00e4uft"),
    30: ("Log out", "Abmelden"),
    32: ("Sign in to see your achievements", "Melde dich an, um deine Erfolge zu sehen"),
    33: ("Sign in to see the leaderboards", "Melde dich an, um die Bestenlisten zu sehen"),
    34: ("Wave", "Welle"),
    35: ("Cleared", "Geschafft"),
    39: ("Stage", "Stufe"),
    40: ("Stage", "Stufe"),
    41: ("Lives", "Leben"),
    42: ("Ready", "Bereit"),
}

LANGUAGES = ("en", "de")


def table():
    return {code: {str(number): texts[i] for number, texts in sorted(TEXTS.items())}
            for i, code in enumerate(LANGUAGES)}


def check(path):
    with open(path, encoding="utf-8") as f:
        read = json.load(f)
    if sorted(read) != sorted(LANGUAGES):
        sys.exit(f"{path}: languages {sorted(read)}, not {sorted(LANGUAGES)}")
    for code in LANGUAGES:
        numbers = sorted(int(n) for n in read[code])
        if numbers != sorted(TEXTS):
            sys.exit(f"{path}: {code} has the numbers {numbers}")
        for n, text in read[code].items():
            if not isinstance(text, str) or not text:
                sys.exit(f"{path}: {code} {n} is not a text")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "Samples", "SpaceShooter", "Text", "Localization.json"))
    parser.add_argument("--check")
    args = parser.parse_args()
    if args.check:
        check(args.check)
        return
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(table(), f, ensure_ascii=False, indent=2)
        f.write("\n")
    check(args.out)


if __name__ == "__main__":
    main()
