"""The plug-in's state as LV2 hosts save it, for the checks that drive them.

The LV2 wrapper stores the plug-in's blob (the bytes that the VST3 state
begins with) as one string property, <plug-in URI>:StateString, in the
framework's own text for bytes: the byte count in decimal, a dot, then the
bits from the lowest of the first byte on, six to a character of ALPHABET,
lowest first.
"""

import re
import struct
import xml.etree.ElementTree as ElementTree

PLUGIN_URI = "urn:brindlecraft:cuetrail"
STATE_KEY = PLUGIN_URI + ":StateString"
ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


class StateError(Exception):
    pass


def encode(blob):
    bits = len(blob) * 8
    characters = []
    for start in range(0, bits, 6):
        sextet = 0
        for i in range(min(6, bits - start)):
            bit = start + i
            sextet |= ((blob[bit // 8] >> (bit % 8)) & 1) << i
        characters.append(ALPHABET[sextet])
    return f"{len(blob)}." + "".join(characters)


def decode(text):
    count, dot, characters = text.partition(".")
    if not dot or not count.isdigit():
        raise StateError(f"not the framework's text for bytes: {text[:40]!r}")
    blob = bytearray(int(count))
    bit = 0
    for character in characters:
        sextet = ALPHABET.find(character)
        if sextet < 0:
            raise StateError(f"a character outside the framework's alphabet: {character!r}")
        for i in range(6):
            if (sextet >> i) & 1 and bit // 8 < len(blob):
                blob[bit // 8] |= 1 << (bit % 8)
            bit += 1
    return bytes(blob)


def blob_of(xml):
    return b"VC2!" + struct.pack("<I", len(xml)) + xml + b"\0"


def markers_in_blob(blob):
    """The markers of a blob as (beat, text, is a chord), in its order."""
    if blob[:4] != b"VC2!":
        raise StateError(f"not a Cuetrail blob: {blob[:16]!r}")
    (length,) = struct.unpack_from("<I", blob, 4)
    text = blob[8:8 + length].decode("utf-8")
    root = ElementTree.fromstring(text.split("?>", 1)[1])
    return [(float(n.get("ppq")), n.get("text"), n.get("chord") == "1") for n in root.iter("Note")]


def blob_in_turtle(turtle):
    """The blob in a state that an LV2 host wrote as Turtle (jalv's state.ttl,
    Ardour's and Qtractor's saved plug-in states): the string of the
    plug-in's key, written with its full URI or a prefix."""
    for match in re.finditer(r'(?:<' + re.escape(STATE_KEY) + r'>|\S+:StateString)\s+"([0-9]+\.[^"]*)"', turtle):
        return decode(match.group(1))
    raise StateError("the state holds no " + STATE_KEY)
