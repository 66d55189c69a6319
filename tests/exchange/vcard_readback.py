"""Reads a .vcf with an independent vCard reader and prints its fields, one per line."""
import base64
import sys

import vobject

PNG = b"\x89PNG"


def main(path):
    with open(path, encoding="utf-8") as f:
        for card in vobject.readComponents(f.read()):
            n = card.n.value
            print(f"N={n.family}|{n.given}")
            print(f"FN={card.fn.value}")
            for name in ("nickname", "bday", "org", "title", "note", "x-qov-netaddr", "x-qov-remind"):
                for line in card.contents.get(name, []):
                    value = line.value
                    if isinstance(value, list):
                        value = ";".join(value)
                    print(f"{name.upper()}={value}")
            for name in ("tel", "email", "url"):
                for line in card.contents.get(name, []):
                    types = ",".join(sorted(t.upper() for t in line.params.get("TYPE", [])))
                    print(f"{name.upper()}[{types}]={line.value}")
            for line in card.contents.get("adr", []):
                a = line.value
                types = ",".join(sorted(t.upper() for t in line.params.get("TYPE", [])))
                print(f"ADR[{types}]={a.street}|{a.city}|{a.region}|{a.code}")
            for line in card.contents.get("photo", []):
                data = line.value if isinstance(line.value, bytes) else base64.b64decode(line.value)
                kind = "png" if data.startswith(PNG) else "other"
                print(f"PHOTO={kind}")


if __name__ == "__main__":
    main(sys.argv[1])
