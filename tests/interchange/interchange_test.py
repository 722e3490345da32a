"""Holds the codecs against programs that we did not write: Pillow, olefile, ImageMagick and libtiff's tools.

    interchange_test.py [--host-encoders] [RUNNER] PATH/TO/codec_jobs
"""

import itertools
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import olefile
from PIL import Image

from readers import open_picture, rms_error, tool

HOST_ENCODERS = "--host-encoders" in sys.argv
COMMAND = [os.path.abspath(word) for word in sys.argv[1:] if word != "--host-encoders"]

SAVED = 1
DPI = (300, 150)
RGB, BGR, GREY = 0, 1, 2
TYPES = {"tif": 3, "lzw.tif": 17, "pct": 56, "jpg": 10, "exif.jpg": 101, "pcx": 1, "gif": 2, "fpx": 80, "png": 75}


def noise(count):
    return random.Random(count).randbytes(count)


def photo(size):
    """Three unlike gradients, with a flat patch for the run-length coders and a noisy one to defeat them."""
    ramp = Image.linear_gradient("L")
    image = Image.merge("RGB", (ramp, ramp.rotate(90), Image.radial_gradient("L"))).resize(size)
    width, height = size
    image.paste((250, 200, 10), (0, 0, width * 2 // 3, height // 5))
    patch = (width // 4 + 1, height // 4 + 1)
    image.paste(Image.frombytes("L", patch, noise(patch[0] * patch[1])), (width // 2, height // 2))
    return image


class Source:
    """Rows as the kit takes them, and the picture that they show."""

    def __init__(self, kind, size):
        self.kind, self.size = kind, size
        self.order, self.palette, self.deep = BGR, b"", None
        picture = photo(size)
        if kind in ("bgr24", "rgb24", "bgr48"):
            self.bits, self.order = 24, RGB if kind == "rgb24" else BGR
            self.rows = picture.tobytes("raw", kind[:3].upper())
        elif kind in ("grey8", "grey16"):
            picture = picture.convert("L")
            self.bits, self.rows = 8, picture.tobytes()
        elif kind == "bilevel":
            picture = picture.convert("1")
            self.bits, self.rows, self.palette = 1, picture.tobytes(), bytes([0, 0, 0, 255, 255, 255])
        else:
            self.bits = int(kind[len("indexed") :])
            picture = picture.quantize(1 << self.bits)
            self.rows = picture.tobytes("raw", "P" if self.bits == 8 else f"P;{self.bits}")
            self.palette = bytes(picture.getpalette()[: 3 << self.bits])
        if kind in ("grey16", "bgr48"):
            # Each low byte follows from its high byte, so that the order of the channels does not matter to it.
            deepen = lambda samples: b"".join(bytes((sample * 7 & 255, sample)) for sample in samples)
            self.bits, self.rows, self.deep = 2 * self.bits, deepen(self.rows), deepen(picture.tobytes())
        self.picture = picture.convert("RGB")

    def arguments(self, stated_height=None):
        name = f"{self.kind}-{self.size[0]}x{self.size[1]}"
        Path(name + ".rows").write_bytes(self.rows)
        Path(name + ".palette").write_bytes(self.palette)
        return f"{name}.rows {self.size[0]} {stated_height or self.size[1]} {self.bits} {self.order} {name}.palette"

    def save(self, name, extension, stated_height=None, quality=2, progressive=0):
        return f"save {name}.{extension} {TYPES[extension]} {self.arguments(stated_height)} {quality} {progressive}"


class InterchangeTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.addCleanup(os.chdir, os.getcwd())
        os.chdir(folder.name)

    def run_jobs(self, jobs, expected):
        Path("jobs").write_text("".join(job + "\n" for job in jobs))
        results = subprocess.run(COMMAND, check=True, stdout=subprocess.PIPE).stdout.split()
        self.assertEqual(len(results), len(jobs))
        self.assertEqual([(job, int(result)) for job, result in zip(jobs, results) if int(result) != expected], [])

    def check_saves(self, sources, extensions=TYPES, extra_rows=0):
        cases = [(source, f"{index}-{source.kind}", extension)
                 for index, source in enumerate(sources) for extension in extensions]  # fmt: skip
        jobs = [source.save(name, extension, source.size[1] + extra_rows) for source, name, extension in cases]
        self.run_jobs(jobs, SAVED)
        for source, name, extension in cases:
            with self.subTest(f"{name}.{extension}", size=source.size):
                self.check_file(f"{name}.{extension}", source)

    def check_file(self, name, source):
        image, dpi = open_picture(name)
        self.assertEqual(image.size, source.size)
        if not name.endswith(".gif"):
            self.assertEqual(tuple(round(float(value)) for value in dpi), DPI)

        tolerance = 0
        if name.endswith(".jpg"):
            # Wine's encoder keeps to a middling quality, which blurs the noisy patch.
            tolerance = 20 if HOST_ENCODERS else 1.5
            self.assertEqual(image.mode, "L" if source.kind in ("bilevel", "grey8", "grey16") else "RGB")
        elif name.endswith(".gif") and not source.picture.getcolors(256):
            tolerance = 6
        self.assertLessEqual(rms_error(image, source.picture), tolerance)

        if source.deep and name.endswith((".tif", ".png")):
            layout = "gray:-" if source.bits == 16 else "rgb:-"
            self.assertEqual(tool("convert", name, "-depth", "16", "-endian", "LSB", layout), source.deep)

    def test_every_format_takes_every_kind_of_pixel(self):
        kinds = ["bilevel", "indexed1", "indexed4", "indexed8", "grey8", "grey16", "bgr24", "rgb24", "bgr48"]
        self.check_saves([Source(kind, (151, 77)) for kind in kinds])

    def test_an_image_that_ends_short_is_trimmed(self):
        # The first keeps one strip of many, the second several.
        self.check_saves([Source("indexed8", (70, 33)), Source("bgr24", (700, 263))], extra_rows=9000)

    def test_extreme_shapes(self):
        shapes = [("grey8", (1, 1)), ("bgr24", (2, 1)), ("bilevel", (3, 2)), ("bgr24", (5101, 3)), ("indexed4", (5101, 3))]
        shapes += [("bgr24", (50, 4)), ("bgr24", (70, 4)), ("grey8", (200, 4)), ("grey8", (250, 4))]  # PICT's short rows
        self.check_saves([Source(*shape) for shape in shapes], ["lzw.tif", "pct", "pcx", "gif", "fpx"])

    def test_flashpix_has_every_level_in_a_sound_compound_file(self):
        source = Source("bgr24", (2561, 1700))  # large enough for several sectors that index the allocation table
        self.check_saves([source], ["fpx"])
        ole = olefile.OleFileIO("0-bgr24.fpx", raise_defects=olefile.DEFECT_UNSURE)
        expected = source.picture
        for level in range(6, -1, -1):
            storage = f"Data Object Store 000001/Resolution {level:04}/Subimage 0000 "
            header = struct.unpack_from("<III", ole.openstream(storage + "Header").read(), 32)
            self.assertEqual(header, (*expected.size, math.ceil(expected.width / 64) * math.ceil(expected.height / 64)))
            self.assertEqual(ole.get_size(storage + "Data"), 28 + header[2] * 64 * 64 * 3)
            first_tile = Image.frombytes("RGB", (64, 64), ole.openstream(storage + "Data").read()[28:])
            corner = (0, 0, min(64, expected.width), min(64, expected.height))
            self.assertLessEqual(rms_error(first_tile.crop(corner), expected.crop(corner)), 1)
            expected = expected.reduce(2)

    def test_jpeg_options(self):
        source = Source("bgr24", (200, 100))
        qualities = (1, 2, 60, 255)
        jobs = [source.save(f"q{quality}", "jpg", quality=quality) for quality in qualities]
        self.run_jobs(jobs + [source.save("a", "exif.jpg"), source.save("p", "jpg", progressive=1)], SAVED)

        exif = Image.open("a.exif.jpg").getexif()
        self.assertEqual([exif[tag] for tag in (271, 272, 306)], ["ZR", "ZR Lumbra Q101", "2001:02:03 09:05: 7"])
        self.assertEqual([exif.get_ifd(0x8769)[tag] for tag in (41993, 41994, 37500)], [2, 1, b"n" * 536])
        self.assertFalse({"exif", "progressive"} & Image.open("q2.jpg").info.keys())
        self.assertEqual("progressive" in Image.open("p.jpg").info, not HOST_ENCODERS)

        sizes = [os.path.getsize(f"q{quality}.jpg") for quality in qualities]
        self.assertEqual(sizes[0], sizes[1])
        if not HOST_ENCODERS:
            self.assertTrue(sizes[1] > sizes[2] > sizes[3], sizes)

    def test_pages_and_dumps_are_images_of_one_file(self):
        first, second, grey = Source("rgb24", (31, 9)), Source("bilevel", (20, 30)), Source("grey8", (33, 7))
        self.run_jobs([f"page pages.tif {n + 1} {page.arguments()}" for n, page in enumerate((first, grey, second))], SAVED)
        self.run_jobs(["dump dumps.tif grey8-33x7.rows 33 7 1 8", "dump dumps.tif rgb24-31x9.rows 31 20 3 8"], 0)
        for name, sources in (("pages.tif", (first, grey, second)), ("dumps.tif", (grey, first))):
            image, _ = open_picture(name)
            self.assertEqual(image.n_frames, len(sources))
            for index, source in enumerate(sources):
                image.seek(index)
                self.assertEqual(image.convert("RGB").tobytes(), source.picture.tobytes())

    def test_reads_what_tiffcp_wrote(self):
        colour = photo((301, 123))
        grey16 = Image.frombytes("I;16", (50, 40), noise(4000))
        # Row n has runs of n pixels in both colours, which takes every code word there is.
        runs = Image.new("1", (5400, 2700))
        for row in range(runs.height):
            runs.paste(1, (row, row, 2 * row, row + 1))
        for name, image in (("colour", colour), ("grey", colour.convert("L")), ("deep", grey16), ("runs", runs)):
            image.save(name + ".tif")
        runs.save("huffman.tif", compression="tiff_ccitt")
        tool("tiffset", "-s", "PhotometricInterpretation", "0", "huffman.tif")

        expected = {"huffman.tif": runs.tobytes()}
        for order, compression, strip in itertools.product("LB", ("none", "packbits", "lzw", "lzw:2"), ("16", "9999")):
            deep = grey16.tobytes("raw", "I;16B" if order == "B" else "I;16")
            for name, rows in (("colour", colour.tobytes()), ("grey", colour.convert("L").tobytes()), ("deep", deep)):
                if (name, compression) != ("deep", "lzw:2"):
                    copy = f"{name}-{order}-{compression.replace(':', '')}-{strip}.tif"
                    tool("tiffcp", "-" + order, "-c", compression, "-r", strip, name + ".tif", copy)
                    expected[copy] = rows
        tool("tiffcp", "-p", "separate", "-c", "lzw:2", "-r", "16", "colour.tif", "planes.tif")
        expected["planes.tif"] = b"".join(plane.tobytes() for plane in colour.split())

        self.run_jobs([f"read {name} {name}.rows" for name in expected], 0)
        self.assertEqual([name for name, rows in expected.items() if Path(name + ".rows").read_bytes() != rows], [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], warnings="ignore")
