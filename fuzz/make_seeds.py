#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into corpus/<target>/.

The layout of an input is described in FuzzHarness.h: a setup byte (bit 0
hostile generator, bits 1-2 CPU code, bit 3 unopened, bits 4-5 the hostile
generator's handles), for the hostile generator a 16-bit script length and
the script, then the target's bytes; registry_file takes a registry file.
Run it again after changing the input layout of a target: it replaces each
corpus with the seeds. Then scripts/fuzz.sh and scripts/fuzz.sh --merge
grow and minimise it again."""
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(7)

# Piece indices of Input::Designation().
P = {name: i for i, name in enumerate([
    "D", "X", "Y", "M", "R", "ZR", "ER", "U", "\\", "G", "J", "W", "B", "SM", "SD", "LCN", "Z",
    "LZ", "TN", "CN", "GV:", "0", "1", "7", "9", "A", "F", "10", "100", "32767", "65535",
    "4294967295", "\t", ".", "SZ", "-", " ", "x", "3E0", "10000", "99999999999"])}


def designation(*items, padding=0):
    out = bytearray([len(items)])
    for item in items:
        if isinstance(item, int):
            out += bytes([200, item])  # one raw character
        else:
            out.append(P[item])
    out.append(padding)
    return bytes(out)


DESIGNATIONS = [
    designation("D", "100"),
    designation("X", "1", "7"),
    designation("M", "0"),
    designation("U", ord("3"), "\\", "G", "10"),
    designation("ER", "1", "\\", "R", "100"),
    designation("ZR", "100"),
    designation(ord("5"), "\t", "D", "100"),
    designation("D", padding=0xFC),
    designation("LCN", "10"),
    designation("J", ord("2"), "\\", "W", "10"),
    designation(),
]


def setup(hostile=False, code=0, opened=True, script=b""):
    byte = (1 if hostile else 0) | (code << 1) | (0 if opened else 8)
    out = bytes([byte])
    if hostile:
        out += struct.pack("<H", len(script)) + script
    return out


def scripts():
    yield bytes(32)  # every answer a success with zeroed records
    yield bytes([0xFF]) * 32
    for _ in range(3):
        yield bytes(rng.randrange(256) for _ in range(48))


def sessions():
    yield setup()
    yield setup(code=1)
    yield setup(code=2)
    yield setup(opened=False)
    for script in scripts():
        yield setup(True, rng.randrange(3), True, script)


def write(target, inputs):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        os.remove(os.path.join(folder, old))
    for i, data in enumerate(inputs):
        with open(os.path.join(folder, "seed-%03d" % i), "wb") as f:
            f.write(data)


def convert_inputs(type_count):
    for head in sessions():
        for type_index in range(type_count):
            for text in rng.sample(DESIGNATIONS, 3):
                record = bytes(rng.randrange(256) for _ in range(16)) if type_index == 2 else b""
                yield head + bytes([type_index, 0]) + text + record + bytes([rng.randrange(14)])


write("device_convert", convert_inputs(5))
write("device_convert_ex", convert_inputs(2))


def check_inputs():
    for head in sessions():
        for kind in range(4):
            for text in rng.sample(DESIGNATIONS, 2):
                shape = kind | (0x10 if rng.random() < 0.3 else 0)
                detail = struct.pack("<I", 1) if shape & 0x10 else b""
                yield head + bytes([shape]) + text + bytes([rng.randrange(14)]) + detail


write("check_convert", check_inputs())


def size_inputs():
    for head in sessions():
        for text in rng.sample(DESIGNATIONS, 4):
            yield head + bytes([0]) + text
        yield head + bytes([1]) + designation("U", "3E0", "\\", "G", "10000")


write("size_check_convert", size_inputs())


def text_bytes(text):
    return bytes([len(text)]) + text.encode("latin-1")


def radix_inputs():
    head = setup()
    for radix_index, text in [(0, "123"), (0, "12A"), (0, "A12"), (1, "A12"), (1, "FFFFFFFF"),
                              (0, "2147483648"), (2, "17"), (2, "19"), (0, "007"), (0, ""),
                              (0, " 1"), (1, "-1"), (4, "0x10"), (5, "1"), (11, "7")]:
        yield head + bytes([radix_index, 0]) + text_bytes(text)


write("radix_convert", radix_inputs())


def edev_inputs():
    for head in sessions():
        for _ in range(2):
            record = struct.pack("<BBIIHHBB", rng.choice([0x20, 0x10, 0x23, 0xD0, 0x27]),
                                 rng.choice([0, 0xD0, 0xD8]), rng.randrange(1000), rng.randrange(8),
                                 0, 0, 0, 0)
            yield head + bytes([0]) + record
        yield head + bytes([1])


write("edevcode_to_text", edev_inputs())


def entry(length, code, data_words):
    return struct.pack("<BB", length if length < 0xF0 else 0, code) + bytes(data_words)


def parameter_inputs():
    for head in sessions():
        # step count, then steps: 0 = table (shape, entries...), 1 = block
        steps = bytearray([2])
        steps += bytes([0, 0x11, 3])  # table from 3 entries, word count = all
        steps += bytes([2, 0]) + bytes([4, 0])  # length 5 (index 2), code 0x0307 (choice 0)
        steps += bytes(4)
        steps += bytes([1, 8 * 3 + 1])  # length 4, code neighbour
        steps += bytes(2)
        steps += bytes([0, 1 * 8])  # length 3, code 0x3300 - 1
        steps += bytes([1, 2])  # block of 2 entries
        steps += bytes([0, 0, 1, 0]) + bytes(4) + bytes([0]) + bytes(8)
        yield head + bytes(steps)
        yield head + bytes([1, 0, 0])  # one empty table
        yield head + bytes([1, 1, 0, 0xC0, 5, 0])  # a refused block length


write("parameter_list", parameter_inputs())


def table_inputs():
    for head in sessions():
        ops = bytearray([12])
        ops += bytes([0, 0x70]) + struct.pack("<H", 1028) + bytes(rng.randrange(256) for _ in range(64)) + bytes([1])
        ops += bytes([1, 1, 2, 1])  # read words 1..2
        ops += bytes([2, 1]) + struct.pack("<I", 5)
        ops += bytes([2, 0]) + struct.pack("<I", 5)
        ops += bytes([1, 9, 0x0F, 1])  # read beyond the table
        ops += bytes([3, 1]) + bytes(16)
        ops += bytes([4]) + bytes(28)
        ops += bytes([5, 5])
        ops += bytes([6, 0]) + bytes(32)
        ops += bytes([6, 1]) + bytes(32)
        ops += bytes([6, 0xC0]) + bytes(36)
        ops += bytes([0, 12]) + bytes(1)
        yield head + bytes(ops)


write("table_ops", table_inputs())


def register_inputs():
    # Sizes, block, number, suffix and point count by their list positions
    # in ExtendedFileRegisterFuzz.cpp.
    cases = [
        (2, 8, 0, 1, 3, 0, 2),        # ER1\R15 in 2 blocks of 65536 points: ZR32783
        (2, 8, 0, 2, 3, 0, 2),        # block 2 of 2: refused
        (2, 8, 0, 1, 4, 0, 3),        # ER1\R32767 for 3 points: beyond the block
        (2, 8, 0, 1, 5, 0, 2),        # number 32768
        (11, 11, 0, 8, 4, 0, 2),      # block 2147483647: the total needs 64 bits
        (2, 8, 0, 1, 3, 3, 2),        # suffix ".5"
        (2, 8, 0, 1, 3, 6, 2),        # suffix "SZ"
        (2, 8, 0, 1, 3, 10, 2),       # a second backslash
        (2, 8, 8, 1, 3, 0, 2),        # no "R" before the number
        (0, 0, 0, 1, 3, 0, 2),        # no blocks at all
        (12, 12, 0, 0, 0, 0, 0),      # negative sizes
    ]
    for head in [setup(), setup(opened=False), setup(True, 0, True, bytes(16))]:
        for blocks, points, shape, block, number, suffix, count in cases:
            yield head + bytes([blocks, points, shape, block, number, suffix, count])
        # 99 and 100 characters: "ER1\R" and zeros before "15".
        for zeros in (92, 93):
            yield head + bytes([2, 8, 0, 1, 0xA3, zeros, 0, 2])
        yield head + bytes([2, 8, 7]) + designation("ER", "1", "\\", "R", "100") + bytes([2])


write("extended_file_register", register_inputs())


def nop_inputs():
    for head in sessions():
        yield head + bytes([3, 0, 0, 0, 0])
        yield head + bytes([4, 0, 3, 0, 0, 0])


write("nop_code", nop_inputs())


def registry_inputs():
    head = "Windows Registry Editor Version 5.00\r\n\r\n"
    base = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUENDRAVIL\\Quorvalink"
    module = (head + base + "\\CurrentVersion]\r\n\"InstallPath\"=\"/opt/quorvalink/\"\r\n\r\n"
              + base + "\\CodeGeneratorW]\r\n\"CodeGeneratorName\"=\"QLRefCodeGen.so\"\r\n")
    yield module.encode()
    yield module.replace("\r\n", "\n").encode()
    yield b"\xef\xbb\xbf" + module.encode()
    yield b"\xff\xfe" + module.encode("utf-16-le")
    yield b"\xff\xfe" + module.encode("utf-16-le") + b"\x41"  # odd length
    yield (head + base + "\\A\\B]\r\n\"X\"=\"1\"\r\n[-" + base[1:] + "\\A]\r\n").encode()
    yield (head + base + "]\r\n\"D\"=dword:0000ffff\r\n\"B\"=hex:01,02,\\\r\n  03\r\n"
           "\"E\"=hex(2):41,00,00,00\r\n@=\"default\"\r\n\"R\"=-\r\n").encode()
    yield (head + base + "]\r\n\"Q\"=\"a \\\"quoted\\\" \\\\ path\"\r\n\"Bad\"=\"\\q\"\r\n"
           "\"Hex\"=hex:zz\r\n\"Trail\"=\"x\" y\r\n; comment\r\n").encode()
    yield (head + "[HKEY_CURRENT_USER\\SOFTWARE\\X]\r\n\"Y\"=\"z\"\r\n" + base.lower() + "]\r\n"
           "\"name\"=\"1\"\r\n\"NAME\"=\"2\"\r\n").encode()
    yield "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ünï]\r\n\"P\"=\"日本\"\r\n".encode()
    yield b"REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n\"Y\"=\"z\"\r\n"


write("registry_file", registry_inputs())
