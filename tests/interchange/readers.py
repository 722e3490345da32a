"""Opens picture files with programs that we did not write."""

import struct
import subprocess
from pathlib import Path

from PIL import Image, ImageChops, ImageStat


def tool(*command):
    """The output of a program that must succeed without a warning."""
    done = subprocess.run(command, capture_output=True)
    assert done.returncode == 0 and not done.stderr, f"{command}: {done.stderr.decode()}"
    return done.stdout


def open_flashpix(name):
    image = Image.open(name)
    # Pillow forgets that the tiles at the right edge are stored at their full width too.
    stride = 64 * len(image.getbands())
    image.tile = [(codec, box, offset, (mode, stride)) for codec, box, offset, (mode,) in image.tile]
    contents = image.ole.getproperties(["Data Object Store 000001", "\005Image Contents"])
    stream = image.ole.openstream(["Data Object Store 000001", "\005Image Contents"]).read()
    offsets = dict(struct.iter_unpack("<II", stream[56 : 56 + 8 * len(contents)]))
    inches = [struct.unpack_from("<f", stream, 52 + offsets[key])[0] for key in (0x1000005, 0x1000004)]
    return image, (image.width / inches[0], image.height / inches[1])


def open_picture(name):
    """The picture, and its resolution where the format has one."""
    if name.endswith(".fpx"):
        return open_flashpix(name)
    if name.endswith(".pct"):
        tool("convert", name, "-depth", "8", name + ".ppm")
        return Image.open(name + ".ppm"), struct.unpack_from(">HxxH", Path(name).read_bytes(), 532)
    if name.endswith(".tif"):
        tool("tiffinfo", "-D", name)
    image = Image.open(name)
    dpi = image.info.get("dpi")
    if image.mode.startswith("I"):
        image = Image.frombytes("L", image.size, bytes(sample >> 8 for sample in image.getdata()))
    return image, dpi


def rms_error(image, expected):
    return max(ImageStat.Stat(ImageChops.difference(image.convert("RGB"), expected)).rms)
