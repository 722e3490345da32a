"""The same scans from the DLL, under Wine, and from the native build. Both presets must have been built.

Colour and grey may differ by one level a sample, as the two C libraries may round pow() and its like differently.
Where an image is dithered or thresholded, one such level moves dots about, so there the means of small blocks must
agree, to one level as well.
"""

import random
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFilter

ROOT = Path(__file__).resolve().parents[2]
CLIENTS = {
    "native": [ROOT / "build/native/bin/vortan-scan"],
    "windows": [ROOT / "scripts/wine", ROOT / "build/windows/bin/vortan-scan.exe"],
}
SAMPLE_LEVELS = 1
MEAN_LEVELS = 1
MEAN_BLOCK_PIXELS = 16
DPI = 150

FILM = "--device film.ini BrelScanEnabled=1"
AUTOMATIC = "AutoExposureEnabled=1 AutoColorEnabled=1"
STRAIGHTEN = "AllowedRect=0,0,637,877 AutoStraightenEnabled=1"
# Files named dots* are compared by their means. What the steps print must be the same.
SCANS = {
    "sample": "--device samples.ini FinalResolution=100 --save colour.bmp",
    "file": "--file photo.tif Preview --save-preview preview.bmp --save colour.tif FinalResolution=220 "
            "ImageType=VN_GRAYSCALE --save grey.png ImageType=VN_BWBITMAP --save dots-bitmap.bmp",
    "palettes": "--file photo.tif Preview ImageType=VN_PALETTE_OPT --save dots-optimised.bmp "
                "ImageType=VN_PALETTE_WEB --save dots-web.bmp ImageType=VN_PALETTE_SYS --save dots-system.bmp "
                "ImageType=VN_BWHALFTONE --save dots-halftone.bmp",
    "controls": "--file photo.tif Gamma=1.6 Saturation=1.3 MidtoneHueX=0.2 Contrast=30 RotateClockwise "
                "DustAndScratchEnabled=1 --save colour.bmp",
    "exposure": f"--bed photo.tif {AUTOMATIC} Preview SelectionRect=20,20,230,150 Highlight? Shadow? MidtoneHueX? "
                "--save colour.tif AutoFadedColorEnabled=1 --save faded.tif",
    "photos": f"--bed two.tif {STRAIGHTEN} MultiPhotoEnabled=1 Preview GetAllPhotos? --save-each photo%d.bmp",
    "crop": f"--bed one.tif {STRAIGHTEN} AutoCropEnabled=1 DemoireEnabled=1 Preview --wia colour.bmp "
            "ImageType=VN_BWBITMAP BlackWhiteThreshold? --save dots-bitmap.tif",
    "slide": f"{FILM} {AUTOMATIC} Preview SelectAll PercentScale=100 --save colour.tif",
    "negative": f"{FILM} PhotoNegativeEnabled=1 {AUTOMATIC} Preview SelectAll PercentScale=100 --save colour.tif",
}


def paint_photo():
    """Ramps, edges and grain, so that every tone curve and filter has something to change."""
    dice = random.Random(1)
    ramp = Image.linear_gradient("L")
    photo = Image.merge("RGB", (ramp, ramp.rotate(90), Image.radial_gradient("L"))).resize((450, 300))
    draw = ImageDraw.Draw(photo)
    for _ in range(40):
        x, y, size = dice.randrange(450), dice.randrange(300), dice.randrange(5, 50)
        draw.ellipse((x, y, x + size, y + size), fill=tuple(dice.randbytes(3)))
    grain = Image.frombytes("RGB", photo.size, dice.randbytes(photo.width * photo.height * 3))
    return Image.blend(photo.filter(ImageFilter.SMOOTH), grain, 0.04)


def write_inputs(folder):
    photo = paint_photo()
    photo.save(folder / "photo.tif", dpi=(DPI, DPI))

    bed = Image.new("RGB", (1275, 1755), (245, 245, 245))
    for name, corner, degrees in (("one.tif", (90, 100), 4), ("two.tif", (300, 700), -6)):
        tilted = photo.convert("RGBA").rotate(degrees, Image.BICUBIC, expand=True)
        bed.paste(tilted, corner, tilted)
        bed.save(folder / name, dpi=(DPI, DPI))
    (folder / "samples.ini").write_text("[Device]\n")
    (folder / "film.ini").write_text("[Device]\nBed=photo.tif\n[Adapter]\nFilm=photo.tif\n")


def scan(client, steps, inputs, folder):
    """What the client printed, and the images it wrote by name."""
    shutil.copytree(inputs, folder)
    printed = subprocess.run(client + steps.split(), cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             text=True, check=True).stdout
    written = (path for path in sorted(folder.iterdir()) if not (inputs / path.name).exists())
    return printed.split(), {path.name: Image.open(path).convert("RGB") for path in written}


def disagreement(name, native, windows):
    if native.size != windows.size:
        return f"{native.size} against {windows.size} pixels"
    allowed = SAMPLE_LEVELS
    if name.startswith("dots"):
        native, windows, allowed = native.reduce(MEAN_BLOCK_PIXELS), windows.reduce(MEAN_BLOCK_PIXELS), MEAN_LEVELS
    levels = max(highest for _, highest in ImageChops.difference(native, windows).getextrema())
    return f"{levels} levels apart" if levels > allowed else None


def compare(name, scratch):
    (native_text, native), (windows_text, windows) = (
        scan(client, SCANS[name], scratch / "inputs", scratch / name / build) for build, client in CLIENTS.items())
    if native_text != windows_text:
        return [f"{name}: printed {native_text} against {windows_text}"]
    if not native or native.keys() != windows.keys():
        return [f"{name}: wrote {list(native)} against {list(windows)}"]
    return [f"{name}: {file}: {problem}" for file in native
            if (problem := disagreement(file, native[file], windows[file]))]


def main():
    with tempfile.TemporaryDirectory() as folder, ThreadPoolExecutor(len(SCANS)) as pool:
        scratch = Path(folder)
        (scratch / "inputs").mkdir()
        write_inputs(scratch / "inputs")
        problems = sum(pool.map(lambda name: compare(name, scratch), SCANS), [])
    print("\n".join(problems) or f"The builds agree in {len(SCANS)} sessions.")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
