"""vortan-scan as a user runs it. CLIENT names the program, and RUNNER what runs it where it is not a native one."""

import hashlib
import os
import re
import resource
import select
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import unittest
from pathlib import Path

from PIL import Image, ImageChops

sys.path.append(str(Path(__file__).parents[1] / "interchange"))
from readers import open_picture, rms_error, tool

CLIENT = Path(os.environ["CLIENT"])
RUNNER = os.environ.get("RUNNER")
HEADER = Path(__file__).parents[2] / "include/dravix/vortan.h"
COLORS = {"r": (200, 20, 20), "g": (20, 200, 20), "b": (20, 20, 200), "y": (200, 200, 20)}


class PipeReader:
    """Gathers what is written into a pipe from now until finish(). Should nothing be written, a writer of its own
    that comes and goes, through the reader's end as the name may no longer lead to the pipe, ends the wait."""

    def __init__(self, path):
        self.pipe = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        self.bytes = bytearray()
        self.thread = threading.Thread(target=self.read_until_the_writer_leaves)
        self.thread.start()

    def read_until_the_writer_leaves(self):
        # A reader that opened before any writer sees the pipe's end only once a writer has come and gone.
        waiting = select.poll()
        waiting.register(self.pipe, select.POLLIN)
        while True:
            waiting.poll()
            try:
                chunk = os.read(self.pipe, 65536)
            except BlockingIOError:
                continue
            if not chunk:
                return
            self.bytes += chunk

    def finish(self):
        try:
            os.close(os.open(f"/proc/self/fd/{self.pipe}", os.O_WRONLY | os.O_NONBLOCK))
        except OSError:
            pass
        self.thread.join()
        os.close(self.pipe)
        return bytes(self.bytes)


def quarter_colors(image):
    """The nearest of COLORS at the centre of each quarter, in reading order."""
    rgb = image.convert("RGB")
    pixels = [rgb.getpixel((rgb.width * x // 4, rgb.height * y // 4)) for y in (1, 3) for x in (1, 3)]
    return "".join(min(COLORS, key=lambda name: sum((a - b) ** 2 for a, b in zip(COLORS[name], p))) for p in pixels)


class ClientTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)
        source = Image.new("RGB", (600, 900))
        for index, color in enumerate(COLORS.values()):
            left, top = index % 2 * 300, index // 2 * 450
            source.paste(color, (left, top, left + 300, top + 450))
        source.save(self.folder / "in.tif", dpi=(300, 300))

    def run_client(self, arguments, status=0):
        command = ([RUNNER] if RUNNER else []) + [CLIENT] + arguments.split()
        result = subprocess.run(command, cwd=self.folder, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                                timeout=300)
        self.assertEqual(result.returncode, status, result.stderr)
        return result

    def open(self, name):
        with open(self.folder / name, "rb") as file:
            image = Image.open(file)
            image.load()
        return image


class Commands(ClientTest):
    def test_previews_selects_and_saves_the_same_area_from_a_file_and_from_the_bed(self):
        for source in ("--file", "--bed"):
            with self.subTest(source):
                self.run_client(f"{source} in.tif Preview --save-preview p.bmp SelectionRect=20,20,200,300 "
                                "FinalResolution=300 --save o.bmp")
                self.assertEqual(quarter_colors(self.open("p.bmp")), "rgby")
                saved = self.open("o.bmp")
                self.assertEqual(quarter_colors(saved), "rgby")
                self.assertAlmostEqual(saved.width, 180 * 900 / 332, delta=3)
                self.assertAlmostEqual(saved.height, 280 * 900 / 332, delta=3)

    def test_prints_what_is_asked_for(self):
        result = self.run_client("--file in.tif ImageType=VN_GRAYSCALE ImageType? XExtent? AllowedRect? Version? "
                                 "Preview MultiPhotoEnabled=1 AddPhoto=10,10,90,90 AddPhoto=100,200,200,300 "
                                 "GetAllPhotos? --save-each photo%d.bmp")
        lines = result.stdout.splitlines()
        self.assertEqual(lines[:4], ["ImageType=5", "XExtent=2", "AllowedRect=0,0,254,332", "Version=1.1"])
        self.assertRegex("\n".join(lines[4:]), r"^(\d+,){3}\d+\n(\d+,){3}\d+$")
        self.assertLess(self.open("photo1.bmp").width, self.open("photo2.bmp").width)

    def test_saves_each_fed_sheet_with_or_without_a_preview(self):
        for name in "gb":
            Image.new("RGB", (600, 900), COLORS[name]).save(self.folder / f"{name}.tif", dpi=(300, 300))
        (self.folder / "feeder.ini").write_text("[Feeder]\nWidth=600\nHeight=900\nSheets=g.tif, b.tif\n")
        for name, steps in (("direct", ""), ("kept", "Preview")):
            self.run_client(f"--device feeder.ini ADFEnabled=1 {steps} --save-each {name}%d.png")
            saved = sorted(path.name for path in self.folder.glob(name + "*"))
            self.assertEqual([quarter_colors(self.open(file)) for file in saved], ["gggg", "bbbb"])

    def saved_pictures(self, prefix):
        """The size and a digest of the pixels of each picture saved, in the order of their names."""
        pictures = [self.open(path.name) for path in sorted(self.folder.glob(prefix + "*.png"))]
        return [(picture.size, hashlib.sha256(picture.tobytes()).hexdigest()[:16]) for picture in pictures]

    def test_saves_after_one_that_found_the_photos_of_a_fed_sheet_each_take_the_next_sheet(self):
        # The first save fed the first sheet and found its photo; each save without a photo chosen feeds another.
        (self.folder / "feeder.ini").write_text("[Feeder]\nSheets=sample\n")
        for name, several in (("plain", 0), ("photos", 1)):
            self.run_client(f"--device feeder.ini ADFEnabled=1 MultiPhotoEnabled={several} FinalResolution=50 "
                            f"--save first-{name}.png --save-each {name}%d.png")
        self.assertEqual(len(self.saved_pictures("photos")), 2)
        self.assertEqual(self.saved_pictures("photos"), self.saved_pictures("plain"))

    def test_saves_each_photo_of_the_source_chosen_as_a_fresh_session_does(self):
        # The photos found in a preview of one source are not those of another, which has to be previewed.
        (self.folder / "feeder.ini").write_text("[Feeder]\nSheets=sample\n")
        for before, source, count in (("Preview ADFEnabled=1", "ADFEnabled=1", 3),
                                      ("ADFEnabled=1 Preview ADFEnabled=0", "", 3),
                                      ("Preview BrelScanEnabled=1", "BrelScanEnabled=1", 4)):
            with self.subTest(before):
                for path in self.folder.glob("*.png"):
                    path.unlink()
                steps = "--device feeder.ini FinalResolution=50 MultiPhotoEnabled=1"
                self.run_client(f"{steps} {before} --save-each changed%d.png")
                self.run_client(f"{steps} {source} --save-each fresh%d.png")
                self.assertEqual(len(self.saved_pictures("fresh")), count)
                self.assertEqual(self.saved_pictures("changed"), self.saved_pictures("fresh"))

    def test_saves_each_photo_of_the_sample_bed_with_or_without_a_preview(self):
        for name, preview in (("a", "Preview"), ("b", "")):
            self.run_client(f"MultiPhotoEnabled=1 AutoStraightenEnabled=1 FinalResolution=50 {preview} "
                            f"--save-each {name}%d.bmp")
            sizes = [self.open(path.name).size for path in sorted(self.folder.glob(f"{name}?.bmp"))]
            self.assertEqual([(round(width / 25) / 2, round(height / 25) / 2) for width, height in sizes],
                             [(6, 4), (3.5, 5), (3, 4)])

    @unittest.skipIf(RUNNER, "the signal would reach the runner")
    def test_ctrl_c_or_a_kill_while_saving_leaves_the_file_as_it_was(self):
        command = [CLIENT, "FinalResolution=1200", "--save", "o.bmp"]
        target = self.folder / "o.bmp"
        for earlier, stop in ((None, signal.SIGINT), (b"earlier", signal.SIGINT), (b"earlier", signal.SIGKILL)):
            with self.subTest(earlier=earlier, signal=stop.name):
                if earlier:
                    target.write_bytes(earlier)
                before = set(self.folder.iterdir())
                with subprocess.Popen(command, cwd=self.folder, stderr=subprocess.PIPE, text=True) as client:
                    while set(self.folder.iterdir()) == before and client.poll() is None:
                        os.sched_yield()
                    client.send_signal(stop)
                    message = client.stderr.read()
                if stop == signal.SIGINT:
                    self.assertIn("kUserCancel (1)", message)
                    self.assertEqual(client.returncode, 1)
                    self.assertEqual(set(self.folder.iterdir()), before)
                self.assertEqual(target.read_bytes() if target.exists() else None, earlier)

    @unittest.skipIf(RUNNER, "the signal would reach the runner")
    def test_a_signal_that_ends_the_client_while_saving_leaves_nothing_beside_the_file(self):
        def limit_file_size():
            resource.setrlimit(resource.RLIMIT_FSIZE, (1_000_000, 1_000_000))

        target = self.folder / "o.bmp"
        target.write_bytes(b"earlier")
        before = set(self.folder.iterdir())
        for stops in ((signal.SIGTERM,), (signal.SIGHUP,), (signal.SIGINT, signal.SIGINT), ()):
            with self.subTest(stops=[stop.name for stop in stops] or "SIGXFSZ"):
                command = [CLIENT, "FinalResolution=1200", "--save", "o.bmp"]
                with subprocess.Popen(command, cwd=self.folder, stderr=subprocess.DEVNULL,
                                      preexec_fn=None if stops else limit_file_size) as client:
                    while set(self.folder.iterdir()) == before and client.poll() is None:
                        os.sched_yield()
                    for stop in stops:
                        client.send_signal(stop)
                self.assertIn(client.returncode, (1, -(stops[-1] if stops else signal.SIGXFSZ)))
                self.assertEqual(set(self.folder.iterdir()), before)
                self.assertEqual(target.read_bytes(), b"earlier")

    @unittest.skipIf(RUNNER, "links, owners and pipes are the native system's")
    def test_the_clients_own_files_replace_what_the_user_had_as_the_user_had_it(self):
        long_name = "n" * 246 + ".bmp"
        for step in ("--save-preview", "--wia", "--print"):
            for kind in ("link", "private file", "second name", "pipe", "long name"):
                with self.subTest(step=step, kind=kind), tempfile.TemporaryDirectory(dir=self.folder) as folder:
                    folder = Path(folder)
                    name = folder / (long_name if kind == "long name" else "p.bmp")
                    reader = self.prepare_target(kind, name)
                    self.run_client(f"--file in.tif Preview {step} {folder / 'new.bmp'} {step} {name}")
                    picture = (folder / "new.bmp").read_bytes()
                    (folder / "new.bmp").unlink()
                    self.assertEqual(self.held_as_the_user_had_it(kind, name, reader), picture)

    def prepare_target(self, kind, name):
        """Puts what the user had at the name, with earlier bytes; for a pipe, answers its reader."""
        if kind == "link":
            (name.parent / "real").mkdir()
            (name.parent / "real" / name.name).write_bytes(b"earlier")
            name.symlink_to(Path("real") / name.name)
        elif kind == "pipe":
            os.mkfifo(name)
            return PipeReader(name)
        else:
            name.write_bytes(b"earlier")
            if kind == "private file":
                name.chmod(0o640)
                if os.geteuid() == 0:
                    os.chown(name, 1234, 1234)
            elif kind == "second name":
                os.link(name, name.with_name("q.bmp"))
        return None

    def held_as_the_user_had_it(self, kind, name, reader):
        """Checks that the names are as the user had them, and answers what the file behind them holds."""
        names = {"link": ["p.bmp", "real"], "second name": ["p.bmp", "q.bmp"]}.get(kind, [name.name])
        self.assertEqual(sorted(path.name for path in name.parent.iterdir()), names)
        if kind == "link":
            self.assertEqual(os.readlink(name), "real/p.bmp")
            self.assertEqual(os.listdir(name.parent / "real"), ["p.bmp"])
            return (name.parent / "real/p.bmp").read_bytes()
        if kind == "private file":
            status = name.stat()
            self.assertEqual(stat.S_IMODE(status.st_mode), 0o640)
            self.assertEqual((status.st_uid, status.st_gid), (1234, 1234) if os.geteuid() == 0 else
                             (os.geteuid(), os.getegid()))
        elif kind == "second name":
            self.assertTrue(name.samefile(name.with_name("q.bmp")))
            return name.with_name("q.bmp").read_bytes()
        elif kind == "pipe":
            self.assertTrue(stat.S_ISFIFO(name.lstat().st_mode))
            return reader.finish()
        return name.read_bytes()

    @unittest.skipIf(RUNNER, "the file size limit would reach the runner")
    def test_a_picture_that_cannot_be_written_whole_leaves_the_file_as_it_was(self):
        def limit_file_size():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (100_000, 100_000))

        for step in ("--save-preview", "--wia"):
            with self.subTest(step):
                target = self.folder / "p.bmp"
                target.write_bytes(b"earlier")
                before = set(self.folder.iterdir())
                command = [CLIENT, "--file", "in.tif", "Preview", step, "p.bmp"]
                result = subprocess.run(command, cwd=self.folder, capture_output=True, text=True,
                                        stdin=subprocess.DEVNULL, preexec_fn=limit_file_size)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("kFileWriteError (17)", result.stderr)
                self.assertEqual(set(self.folder.iterdir()), before)
                self.assertEqual(target.read_bytes(), b"earlier")

    def test_a_bad_input_ends_with_its_error_and_creates_no_file(self):
        (self.folder / "empty.tif").touch()
        (self.folder / "cut.tif").write_bytes((self.folder / "in.tif").read_bytes()[:40])
        (self.folder / "text.bmp").write_text("BM, but no bitmap")
        before = sorted(self.folder.iterdir())
        for source in ("--file missing.tif", "--file empty.tif", "--file cut.tif", "--file text.bmp", "--bed cut.tif"):
            with self.subTest(source):
                self.assertIn("kFileOpenError (14)", self.run_client(f"{source} Preview --save o.bmp", 1).stderr)
                self.assertEqual(sorted(self.folder.iterdir()), before)

    def test_a_step_that_fails_or_is_refused_is_named_and_is_the_last(self):
        for step in ("--save missing/o.bmp", "ADFEnabled=1", "--save-preview p.bmp"):
            with self.subTest(step):
                result = self.run_client(f"--file in.tif {step} Version?", 1)
                self.assertIn(step, result.stderr)
                self.assertEqual(result.stdout, "")

    def test_bad_usage_names_the_step_before_any_has_run(self):
        for step in ("Prevue", "Preview=1", "IsBusy=1", "ImageType=GREY", "SelectionRect=1,2,3", "Mirror=1,2",
                     "--save o.xyz", "--save-each o.bmp", "--file in.tif", "--save"):
            with self.subTest(step):
                result = self.run_client(f"--file in.tif Version? {step}", 2)
                self.assertIn(step.split()[0], result.stderr)
                self.assertEqual(result.stdout, "")

    def test_help_lists_every_member(self):
        interfaces = HEADER.read_text().partition("struct IVortan ")[2]
        members = re.findall(r"STDMETHODCALLTYPE (get_|put_)?(\w+)\(", interfaces)
        self.assertGreater(len(members), 200)
        text = self.run_client("--help").stdout
        for prefix, name in members:
            self.assertRegex(text, r"\b" + name + {"get_": r"\?", "put_": "=", "": r"\b"}[prefix])

    @unittest.skipIf(RUNNER, "the DLL cannot know the client's page raster as a printer")
    def test_prints_to_a_page_raster(self):
        # Black and white quarters, in reading order, stay black and white when printed as bilevel.
        checker = Image.new("RGB", (600, 900), (255, 255, 255))
        for left, top in ((0, 0), (300, 450)):
            checker.paste((0, 0, 0), (left, top, left + 300, top + 450))
        checker.save(self.folder / "checker.tif", dpi=(300, 300))

        def quarter_shades(image):
            grey = image.convert("L")
            centres = [(grey.width * x // 4, grey.height * y // 4) for y in (1, 3) for x in (1, 3)]
            return "".join("k" if grey.getpixel(centre) < 128 else "w" for centre in centres)

        for picture, steps, reading, quarters in (("in.tif", "", quarter_colors, "rgby"),
                                                  ("checker.tif", "ImageType=VN_BWBITMAP", quarter_shades, "kwwk")):
            with self.subTest(picture):
                self.run_client(f"--file {picture} {steps} --print page%d.bmp")
                page = self.open("page1.bmp")
                printed = page.crop(ImageChops.invert(page.convert("RGB")).getbbox())
                self.assertEqual((page.size, printed.size), ((2550, 3300), (600, 900)))
                self.assertEqual(reading(printed), quarters)

    @unittest.skipUnless(RUNNER, "there is no DLL")
    def test_the_dll_exports_four_plain_names_and_needs_no_compiler_runtime(self):
        listing = subprocess.check_output(["i686-w64-mingw32-objdump", "-p", CLIENT.with_name("dravix.dll")], text=True)
        exports = listing.partition("[Ordinal/Name Pointer] Table")[2].partition("\n\n")[0]
        self.assertEqual(re.findall(r"\] (\S+)", exports),
                         ["DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"])
        self.assertNotRegex(listing, "DLL Name: lib")


class Formats(ClientTest):
    SIZE = (151, 77)  # no row is a whole number of bytes or words
    NAMES = [f"o.{extension}" for extension in ("tif", "lzw.tif", "png", "pcx", "pct", "fpx", "gif", "jpg")]
    SAVES = " ".join(f"--save {name}" for name in ["o.bmp"] + NAMES)

    def setUp(self):
        super().setUp()
        ramp = Image.linear_gradient("L")
        picture = Image.merge("RGB", (ramp.rotate(90), ramp, ramp.rotate(-90))).resize(self.SIZE)
        picture.save(self.folder / "ramps.tif", dpi=(300, 300))

    def check_against_bitmap(self, size, true_color):
        bitmap = self.open("o.bmp").convert("RGB")
        self.assertEqual(bitmap.size, size)
        self.assertGreater(len(bitmap.getcolors(1 << 24)), 1)
        # Wine's encoder keeps to a middling quality, which blurs dithered colours and sharp edges.
        tolerances = {"o.jpg": 25 if RUNNER else 2, "o.gif": 8 if true_color else 0}
        for name in self.NAMES:
            with self.subTest(name):
                image, dpi = open_picture(str(self.folder / name))
                self.assertEqual(image.size, size)
                self.assertLessEqual(rms_error(image, bitmap), tolerances.get(name, 0))
                if name != "o.gif":
                    self.assertEqual([round(float(value)) for value in dpi], [300, 300])

    def test_every_image_type_in_every_format_holds_the_bitmaps_pixels(self):
        modes = {"COLOR": "RGB", "GRAYSCALE": "L", "BWBITMAP": "1", "BWHALFTONE": "1"}
        modes |= {"PALETTE_" + palette: "P" for palette in ("OPT", "WEB", "SYS", "SPOT")}
        for kind, mode in modes.items():
            with self.subTest(kind):
                self.run_client(f"--file ramps.tif AllowedRect=0,0,151,77 Preview ImageType=VN_{kind} "
                                f"FinalResolution=300 {self.SAVES} --wia wia.bmp")
                self.check_against_bitmap(self.SIZE, kind == "COLOR")
                self.assertEqual(rms_error(self.open("wia.bmp"), self.open("o.bmp").convert("RGB")), 0)
                self.assertEqual([self.open(name).mode for name in ("o.bmp", "o.tif")], [mode, mode])
                self.assertEqual(self.open("o.jpg").mode, "L" if mode in "1L" else "RGB")

    def test_a_scan_that_ends_short_is_trimmed(self):
        (self.folder / "short.ini").write_text("[Device]\nBed=ramps.tif\n[Electronics]\nEndsAtLine=60\n")
        for kind in ("COLOR", "PALETTE_WEB", "BWBITMAP"):
            with self.subTest(kind):
                self.run_client(f"--device short.ini ImageType=VN_{kind} FinalResolution=300 "
                                f"BlackWhiteThreshold=10000 {self.SAVES}")
                self.check_against_bitmap((151, 60), kind == "COLOR")

    def test_deep_pixels_stay_deep_in_tiff_and_png(self):
        for kind in ("COLOR", "GRAYSCALE"):
            with self.subTest(kind):
                self.run_client(f"--bed ramps.tif DeepPixelEnabled=1 ImageType=VN_{kind} FinalResolution=300 {self.SAVES}")
                self.check_against_bitmap(self.SIZE, kind == "COLOR")
                tiff, lzw, png = (tool("convert", self.folder / name, "-depth", "16", "rgb:-") for name in self.NAMES[:3])
                self.assertTrue(tiff == lzw == png)
                self.assertGreater(len(set(memoryview(tiff).cast("H"))), 256)

    def test_only_a_baseline_colour_jpeg_carries_the_tags(self):
        self.run_client("--bed ramps.tif Saturation=0.5 SharpenLevel=3 --save colour.jpg ImageType=VN_PALETTE_WEB "
                        "--save palette.jpg ImageType=VN_GRAYSCALE --save grey.jpg ImageType=VN_COLOR "
                        "JPEGProgressiveEnabled=1 --save progressive.jpg")
        for name in ("colour.jpg", "palette.jpg"):
            exif = self.open(name).getexif()
            self.assertEqual([exif[271], exif[272]], ["ZR", "ZR Lumbra Q106"])
            self.assertRegex(exif[306], r"^\d{4}:\d\d:\d\d \d\d:\d\d:[ \d]\d$")
            saturation, sharpness, note = (exif.get_ifd(0x8769)[tag] for tag in (41993, 41994, 37500))
            self.assertEqual((saturation, sharpness, len(note)), (1, 2, 536))
        for name in ("grey.jpg", "progressive.jpg"):
            self.assertFalse(self.open(name).getexif())


if __name__ == "__main__":
    unittest.main(warnings="ignore")
