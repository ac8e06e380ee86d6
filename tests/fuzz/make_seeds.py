#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into tests/fuzz/corpus/<target>/.

Each seed is a small, valid or nearly valid file built from the layout of the
file the target reads, so that the fuzzer starts from inputs that reach deep
into the reader. Run it again after changing a layout; the files it writes
are kept in the tree.
"""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"
HELP_SOURCES = HERE.parent.parent / "help"


def text(value, room):
    """A length byte and `room` character bytes, zeros behind the text."""
    data = value.encode("cp437")[:room]
    return bytes([len(data)]) + data + bytes(room - len(data))


# VWORLD.DAT: header of 3226 bytes, then 7-byte index entries.
def world_header(name="", window=(1, 1, 80, 20), cells=None, has_template=None):
    template = bytearray(b"\x20\x0f" * 1600)
    for (column, row), (char, attr) in (cells or {}).items():
        at = (column - 1) * 40 + (row - 1) * 2
        template[at:at + 2] = bytes([char, attr])
    if has_template is None:
        has_template = int(window != (1, 1, 80, 20) or bool(cells))
    return text(name, 20) + bytes([has_template, *window]) + bytes(template)


def entry(number, offset, marker=1):
    return struct.pack("<HiB", number, offset, marker)


# VMAP.DAT: records of 8043 bytes, each followed by its 23-byte hot spots.
def map_record(name="Map 1", kre="RANDOM", chance=0, count=0, fill=None):
    cells = bytearray(b"\x20\x0f\x00\x00\x00" * 1600)
    for (column, row), cell in (fill or {}).items():
        at = ((column - 1) * 20 + (row - 1)) * 5
        cells[at:at + 5] = bytes(cell)
    return text(name, 20) + text(kre, 17) + struct.pack("<Hh", chance, count) + bytes(cells)


def hot_spot(column, row, command):
    return bytes([column, row]) + text(command, 20)


def map_with_spots(name, spots, **kw):
    return map_record(name, count=len(spots), **kw) + b"".join(hot_spot(*s) for s in spots)


# tessamir.cfg: 151 bytes; tessamir.dat: 6 bytes.
def config(arrows=1, backup=0, save=1, create=1, names=1, over=0x76, insert=0x74,
           editor="C:\\WINDOWS\\COMMAND\\EDIT.COM", krc="KRC.EXE"):
    return bytes([arrows, backup, save, create, names]) + struct.pack("<HH", over, insert) + \
        text(editor, 70) + text(krc, 70)


def position(column=120, row=30, item=1):
    return struct.pack("<HHH", column, row, item)


# tessamir.hlp: 25 bytes, the index offset I, the topics, one byte, the index.
def help_file(topics, extra_entries=()):
    body = b""
    entries = []
    for key, content in topics:
        entries.append((key, len(body) + 1))
        body += content
    index_at = 29 + len(body) + 1
    index = b"".join(text(k, 8) + struct.pack("<H", p) for k, p in list(entries) + list(extra_entries))
    return b"FUZZ HELP FILE\x1a".ljust(25, b"\0") + struct.pack("<I", index_at) + body + b"\0" + index


def lines(count, prefix="line"):
    return b"".join(f"`F{prefix} `E{i}\r\n".encode() for i in range(1, count + 1))


MODES = ["EDITMAP", "EDITTEMP", "H+H", "BLOCK", "H+HBLOCK", "AERIAL", "BLOCKFIL", "ITEMS", "EDITITEM"]


# CLIPBORD.$$$: height, width, the picture (character, attribute per cell),
# then 26 bytes per cell: item, special, hard and a hot spot.
def clipboard(height, width, spots=(), items=(), picture=None):
    cells = picture or bytes(b for i in range(height * width) for b in (0x41 + i % 26, 0x1e))
    records = bytearray()
    for i in range(height * width):
        item = items[i] if i < len(items) else 0
        spot = hot_spot(0, 0, spots[i]) if i < len(spots) and spots[i] else bytes(23)
        records += bytes([item, 0 if item else i % 6, i % 2]) + spot
    return bytes([height, width]) + cells + bytes(records)


# ITEMS.DAT: 28 bytes an item: symbol, colour, storage, flag byte and bit,
# the command, reborn daily, get elsewhere.
def item(symbol=16, colour=14, storage=1, flag_byte=1, flag_bit=5, command="KRE ITEM", reborn=0, elsewhere=0):
    return bytes([symbol, colour, storage, flag_byte, flag_bit]) + text(command, 20) + bytes([reborn, elsewhere])


# An IGM file: the title (61) and the world's name (21), then entries of the
# corners, the hot-spot count and the map number, 5 bytes a cell and the hot spots.
def igm_header(title="Fuzz v1.0", world="Fuzz World"):
    return text(title, 60) + text(world, 20)


def igm_entry(c1, r1, c2, r2, number=1, spots=()):
    cells = b"".join(bytes([0x41, 0x1e, 0, 0, 0]) for _ in range((c2 - c1 + 1) * (r2 - r1 + 1)))
    return bytes([c1, r1, c2, r2, len(spots)]) + struct.pack("<H", number) + cells + \
        b"".join(hot_spot(*s) for s in spots)


# The recovery target's first byte: bit 0 the template, bits 1-2 how the rest
# is framed (0 as it stands, 1 framed, 2 framed for another map, 3 framed and damaged).
def recovery(template, form, body):
    return bytes([(form << 1) | int(template)]) + body


def template_body(name="Stored world", cells=None):
    return text(name, 20) + bytes(world_header(cells=cells)[26:])


# Mouse input: a steering byte, then items of four bytes (kind, buttons, column, row).
def mouse_items(*items):
    return bytes([5]) + b"".join(bytes(i) for i in items)


def seeds():
    two_maps = [entry(1, 0, 1), entry(2, 8043, 2)]
    yield "world_file", {
        "default": world_header(),
        "named_two_maps": world_header("Dragon Keep") + b"".join(two_maps),
        "template_window": world_header("Castle", (5, 3, 70, 18), {(1, 1): (0xdb, 0x4f), (80, 20): (0xb0, 0x12)})
        + b"".join(two_maps),
        "trailing_bytes": world_header("Ends short") + b"".join(two_maps) + entry(241, 16086)[:3],
        "name_only": text("Half a file", 20),
        "cut_name": b"\x05Sho",
        "odd_entries": world_header("Odd") + entry(0, -1, 7) + entry(14400, 8043, 0) + entry(65535, 0x7fffffff, 2)
        + entry(1, 0, 1) + entry(1, 4, 1),
        "bad_window": world_header("Wrong window", (0, 0, 90, 30), has_template=0) + entry(241, 0, 1),
        "name_too_long": bytes([200]) + b"N" * 20 + world_header()[21:],
    }
    yield "map_file", {
        "one_blank": map_record(),
        "three_maps": map_with_spots("Village", [(3, 4, "KRE TOWN"), (10, 10, "GN 241")],
                                     fill={(1, 1): (0xdb, 0x4e, 3, 0, 1)})
        + map_record("Field", chance=5) + map_with_spots("Cave", [(80, 20, "KRE CAVE")]),
        "spots_cut_off": map_record("First") + map_with_spots("Last", [(1, 1, "KRE A"), (2, 2, "KRE B")])[:-30],
        "count_too_high": map_record("First") + map_record("Broken", count=1601),
        "count_negative": map_record("Negative", count=-1) + map_record("Behind"),
        "record_cut_short": map_record("Short")[:100],
        "junk_behind": map_record("Only") + b"\xff" * 40,
        "empty": b"",
    }
    yield "config_file", {
        "default": config(),
        "monochrome": config(over=0xCB, insert=0xC6, arrows=0, names=0),
        "one_short": config()[:150],
        "longer": config() + b"tail bytes",
        "wild": config(over=0xFFFF, insert=0x0000, editor="X" * 70, krc="") [:9] + b"\xff" + b"E" * 70 + b"\xff" + b"K" * 70,
    }
    yield "position_file", {
        "middle": position(),
        "corner": position(1, 1, 1),
        "far_corner": position(240, 60, 255),
        "zeros": position(0, 0, 0),
        "out_of_range": position(65535, 61, 65535),
        "one_short": position()[:5],
        "longer": position(7, 8, 9) + b"\x01\x02",
    }
    topics = [(key, lines(3, key)) for key in MODES]
    real = []
    if HELP_SOURCES.is_dir():
        for key in MODES:
            path = HELP_SOURCES / f"{key}.txt"
            if path.exists():
                body = path.read_bytes().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
                real.append((key, body))
    yield "help_file", {
        "every_mode": help_file(topics),
        "from_help_folder": help_file(real) if real else help_file(topics),
        "paged": help_file([("EDITMAP", lines(30)), ("AERIAL", lines(70)), ("BLOCK", lines(22))]),
        "no_last_line_feed": help_file([("EDITMAP", lines(2) + b"no line feed"), ("H+H", b"")]),
        "twice_and_lower": help_file([("editmap", lines(2)), ("EDITMAP", lines(4)), ("EDITMAP", lines(1))]),
        "positions_out_of_order": help_file(topics[:3], extra_entries=[("ITEMS", 2), ("EDITITEM", 60000)]),
        "index_past_end": b"x" * 25 + struct.pack("<I", 0xFFFFFFF0) + lines(3),
        "long_line": help_file([("EDITMAP", b"`" * 300 + b"\r\n" + b"A" * 400 + b"\r\n")]),
    }
    yield "clipboard", {
        "three_by_two": clipboard(2, 3, spots=["KRE ONE", "", "GN 5"], items=[1, 0, 7]),
        "one_cell": clipboard(1, 1, spots=["KRE ALONE"]),
        "whole_map": clipboard(20, 80),
        "empty_block": bytes([0, 0]),
        "too_wide": clipboard(1, 81),
        "cut_records": clipboard(3, 3)[:-10],
        "long_command": clipboard(1, 2)[:2 + 4 + 3] + b"\xff" + b"C" * 21 + clipboard(1, 2)[2 + 4 + 26:],
        "header_only": bytes([2]),
    }
    yield "key_decoder", {
        "arrows": b"\x01\x1b[A\x1b[B\x1b[C\x1b[D",
        "function_keys": b"\x03\x1bOP\x1bOQ\x1b[15~\x1b[24~\x1b[[A\x1b[11~",
        "modifiers": b"\x05\x1b[1;5C\x1b[1;3A\x1b[5;2~\x1b[1;2P",
        "alt_and_esc": b"\x07\x1bx\x1b\x1b\x1b[A\x1b",
        "eight_bit": b"\x02\x9bA\xc2\x9bB\x8fP\xc2\x8fQ",
        "utf8": "\x04héllo wörld ░▒▓".encode(),
        "overlong": b"\x06\x1b[" + b"1;" * 60 + b"Aabc",
        "mouse": b"\x08\x1b[<0;10;5M\x1b[<0;10;5m\x1b[M !!",
        "controls": b"\x09\x01\x02\x08\x09\x0d\x7f\x00 typed",
    }

    yield "item_file", {
        "three_items": bytes([0x02]) + item() + item(32, 3, 2, 0, 0, "GN 5") + item(0xdb, 12, 3, 9, 7, "KRE X", 1, 1),
        "deleted_and_chosen": bytes([0x48]) + item(255) + item(2) + item(3),
        "delete_third": bytes([0x43]) + item() * 5,
        "full_list": bytes([0x7f]) + b"".join(item(33 + n % 90, n % 16) for n in range(242)),
        "tail_bytes": bytes([0x11]) + item() + item(7)[:13],
        "wild_colours": bytes([0x29]) + item(1, 0xff, 9, 0xff, 0xff) + item(2, 0x80),
        "long_command": bytes([0x0a]) + item()[:5] + b"\xff" + b"C" * 20 + b"\x00\x00",
        "empty": bytes([0x01]),
    }
    yield "igm_file", {
        "titled_one_entry": bytes([3, 2, 10, 6]) + igm_header() + igm_entry(1, 1, 2, 2, 241, [(1, 1, "KRE IGM")]),
        "new_file": bytes([1, 1, 80, 20]),
        "untitled_header": bytes([5, 5, 5, 5]) + bytes(82) + igm_entry(1, 1, 1, 1),
        "short_header": bytes([2, 3, 4, 5]) + text("Half", 60)[:30],
        "whole_map_many_spots": bytes([0x81, 1, 80, 20]) + igm_header(),
        "corners_off_map": bytes([0, 0, 90, 30]) + igm_header(),
        "reversed_corners": bytes([9, 9, 3, 3]) + igm_header(),
    }
    map_body = map_record("Recovered", kre="KRE BACK", chance=7, count=2,
                          fill={(3, 2): (0xdb, 0x4e, 3, 1, 1), (76, 19): (0xb0, 0x12, 0, 2, 0)}) + \
        hot_spot(3, 2, "KRE ONE") + hot_spot(90, 2, "KRE OFF MAP")
    yield "recovery_file", {
        "map_good": recovery(False, 1, map_body),
        "map_other_map": recovery(False, 2, map_body),
        "map_damaged": recovery(False, 3, map_body),
        "map_raw": recovery(False, 0, b"Tessamir recover" + bytes(40)),
        "map_count_wrong": recovery(False, 1, map_record("Count", count=5)),
        "template_good": recovery(True, 1, template_body("Restored", {(3, 2): (0xdb, 0x4f), (76, 19): (0xb1, 0x21)})),
        "template_short": recovery(True, 1, template_body()[:-1]),
        "template_damaged": recovery(True, 3 | 0x10, template_body()),
        "empty": recovery(False, 0, b""),
    }
    def checked(world, maps, items=b""):
        return len(world).to_bytes(2, "little") + bytes([len(items) // 28]) + world + items + maps
    two = map_record("One") + map_with_spots("Two", [(3, 4, "GN 1,5,5")])
    yield "world_check", {
        "sound": checked(world_header("Sound") + entry(1, 0) + entry(2, 8043), two),
        "offset_past_end": checked(world_header("Past") + entry(1, 0) + entry(2, 90000), two),
        "entries_out_of_step": checked(world_header("Step") + entry(1, 0) + entry(2, 8000), two),
        "listed_twice": checked(world_header("Twice") + entry(1, 0) + entry(1, 0) + entry(2, 8043), two),
        "item_without_record": checked(world_header("Items") + entry(1, 0),
                                       map_record("Goods", fill={(5, 5): (0x41, 0x0e, 3, 0, 0)}), item()),
        "count_impossible": checked(world_header("Count") + entry(1, 0) + entry(2, 8043),
                                    map_record("One", count=-1) + map_record("Two")),
        "no_map_file": checked(world_header("Empty") + entry(1, 0), b""),
    }
    # The export target: the world file's length, which exports run (1 ANSI
    # art, 2 the web page, 4 the PNG picture, 8 the atlas), which map.
    def exported(world, maps, exports=0x0f, choice=0):
        return len(world).to_bytes(2, "little") + bytes([exports, choice]) + world + maps
    painted = map_with_spots("Painted <b>&\"", [(1, 1, "KRE A")],
                             fill={(1, 1): (0x1b, 0x4e, 0, 0, 0), (2, 1): (0x0a, 0x8f, 0, 0, 0),
                                   (80, 20): (0xdb, 0xfc, 0, 0, 0), (40, 10): (0x00, 0x07, 0, 0, 0)})
    yield "export", {
        "two_maps_every_export": exported(world_header("Export") + entry(1, 0) + entry(2, 8043), two),
        "painted_cells": exported(world_header("Painted") + entry(241, 0), painted, 0x07),
        "atlas_corners": exported(world_header("Corners") + entry(3, 0) + entry(245, 8043) + entry(486, 90000), two, 0x08),
        "second_map": exported(world_header("Second") + entry(1, 0) + entry(2, 8043), two, 0x03, 1),
        "number_not_listed": exported(world_header("Missing") + entry(1, 0), map_record("One"), 0x0f, 0xf1),
        "number_off_grid": exported(world_header("Off") + entry(14401, 0) + entry(0, 0), map_record("One"), 0x0f),
        "record_cut_short": exported(world_header("Cut") + entry(1, 0), map_record("Cut")[:4000], 0x0f),
        "count_impossible": exported(world_header("Count") + entry(1, 0), map_record("Bad", count=-1), 0x0f),
        "header_cut_short": exported(world_header("Short")[:3000], two, 0x0f),
        "long_name_length": exported(world_header("Name") + entry(1, 0),
                                     bytes([200]) + map_record("N" * 20)[1:], 0x01),
    }
    yield "mouse_input", {
        "presses": mouse_items((0, 0, 10, 5), (0, 2, 80, 25), (1, 1, 1, 1), (3, 0, 0, 0)),
        "wheel_and_modifiers": mouse_items((0, 64, 4, 4), (0, 65, 4, 4), (0, 66, 4, 4), (1, 4 | 8 | 16, 9, 9)),
        "releases_and_moves": mouse_items((4, 0, 10, 5), (0, 32, 10, 5), (0, 128, 10, 5), (1, 3, 2, 2)),
        "cut_off": mouse_items((2, 0, 12, 0), (3, 7, 0, 0), (0, 0, 0, 5), (0, 0, 5, 0)),
    }


def main():
    for target, files in seeds():
        folder = CORPUS / target
        # Only the seeds named here are written; inputs kept beside them stay.
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in files.items():
            (folder / name).write_bytes(data)
        print(f"{target}: {len(files)} seeds")


if __name__ == "__main__":
    main()
