"""Where the editor puts its controls, in editor units (the images are drawn at twice this)."""

RESOLUTION = 2                    # pixels per editor unit in every image file

EDITOR_WIDTH = 815
BACKGROUND_WIDTH = 816            # one column wider than the editor; the last one is never shown
BACKGROUND_HEIGHT = 331
CORNER_HANDLE = 20                # the resize handle's square in the bottom-right corner

KNOB_SIZE = 90
SELECTOR_SIZE = 85
SWITCH_SIZE = 47
METER_WIDTH, METER_HEIGHT = 118, 53

KNOB_FRAMES = 81
SELECTOR_FRAMES = 6
SWITCH_FRAMES = 2
METER_FRAMES = 101

# Top-left corners of the controls.
INPUT_GAIN = (388, 46)
OUTPUT = (389, 200)
THRESHOLD = (509, 46)
DC_THRESHOLD = (241, 200)
SIDECHAIN_FILTER = (101, 200)
MIX = (629, 200)
TIME_CONSTANT = (629, 50)
BYPASS = (296, 67)
EXTERNAL_SIDECHAIN = (530, 220)
METER = (132, 47)

CONTROL_RECTANGLES = [  # left, top, width, height
    INPUT_GAIN + (KNOB_SIZE, KNOB_SIZE),
    OUTPUT + (KNOB_SIZE, KNOB_SIZE),
    THRESHOLD + (KNOB_SIZE, KNOB_SIZE),
    DC_THRESHOLD + (KNOB_SIZE, KNOB_SIZE),
    SIDECHAIN_FILTER + (KNOB_SIZE, KNOB_SIZE),
    MIX + (KNOB_SIZE, KNOB_SIZE),
    TIME_CONSTANT + (SELECTOR_SIZE, SELECTOR_SIZE),
    BYPASS + (SWITCH_SIZE, SWITCH_SIZE),
    EXTERNAL_SIDECHAIN + (SWITCH_SIZE, SWITCH_SIZE),
    METER + (METER_WIDTH, METER_HEIGHT),
    (EDITOR_WIDTH - CORNER_HANDLE, BACKGROUND_HEIGHT - CORNER_HANDLE, CORNER_HANDLE, CORNER_HANDLE),
]


def centre(corner, size):
    return corner[0] + size / 2, corner[1] + size / 2
