#!/usr/bin/python3
"""Design the built-in 4096-tap impulse response and write projects/GOLDEN_IR.cpp.

Usage:
    tools/ir/design_ir.py            design, verify, print the table, write the file
    tools/ir/design_ir.py --check    design and verify only; write nothing

The response is a sum of shaped pieces (fixed leading taps, a near-Nyquist
ringing, a negative low-frequency body and a slow tail of both signs) whose
parameters are solved with scipy.optimize.least_squares against the targets
below. The result is rounded to float32 and every characteristic is verified
on the rounded table, the resampled rates with the converter's exact float32
arithmetic. The run is deterministic; the exit status is 1 if any check fails.
"""

import os
import sys

import numpy as np
from scipy.interpolate import BSpline, PchipInterpolator
from scipy.optimize import least_squares

TAPS = 4096
TABLE_RATE = 44100.0
LEADING_TAPS = [1.0, 0.43781874, -0.17987458, 0.12951754, -0.09520863, 0.06853603,
                -0.05386032, 0.03654913, -0.02810431, 0.01506312, -0.01037977, 0.00034413]
ALTERNATING_END = 25          # taps 1..24 alternate in sign (11 and 12 both positive)
BODY_END = 1402               # taps 25..1401 are negative
BODY_PEAK_TAP = 32
BODY_PEAK = -0.004243410
BODY_SUM = -1.4927
TAP_SUM = 0.2232
SQUARE_SUM = 1.2635
ENERGY_FROM_256_DB = -29.9
ENERGY_FROM_1024_DB = -39.5
LATE_MAGNITUDE_LIMIT = 0.00056   # |tap| from tap 1024 on
LAST_NONZERO_MAGNITUDE = 2.5e-7  # |tap 4094|

RESPONSE_TARGETS = [  # (Hz, dB, tolerance dB)
    (0.0, -13.0, 0.1), (5.0, -16.4, 0.1), (8.8, -3.0, 0.1), (10.9, 0.0, 0.1),
    (18.0, 3.05, 0.1), (20.0, 2.96, 0.1), (100.0, 2.66, 0.1), (1000.0, 2.54, 0.1),
    (5000.0, 2.26, 0.1), (10000.0, 1.57, 0.1), (16400.0, 0.0, 0.1), (20000.0, -2.14, 0.1),
    (20300.0, -3.0, 0.1), (22050.0, -33.8, 0.5)]
LOW_END_PEAK_HZ = 18.0
LOW_END_HZ = 1000.0
FINE_GRID_HZ = 0.05
RATE_TARGETS = [  # (sample rate, 1 kHz gain dB of the resampled response)
    (44100.0, 2.54), (48000.0, 3.21), (88200.0, 6.76), (96000.0, 7.44),
    (192000.0, 12.41), (384000.0, 17.86)]
RATE_TOLERANCE_DB = 0.1

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "projects",
                      "GOLDEN_IR.cpp")


# ---------------------------------------------------------------- measures

def gain_db(z):
    return 20.0 * np.log10(np.abs(z))


def dft_row(freq_hz):
    """Row that turns the table into its complex response at freq_hz."""
    return np.exp(-2j * np.pi * freq_hz * np.arange(TAPS) / TABLE_RATE)


def resampling_grid(rate):
    """Table index and fraction of every resampled tap, in the converter's float32."""
    step = np.float32(TABLE_RATE) / np.float32(rate)
    length = int(np.float32(TAPS) / step)
    pos = np.arange(length).astype(np.float32) * step
    idx = pos.astype(np.int64)
    frac = pos - idx.astype(np.float32)
    return idx, frac


def resample_float32(table, rate):
    """The converter's resampling, every operation rounded to float32."""
    idx, frac = resampling_grid(rate)
    table = table.astype(np.float32)
    inner = idx <= TAPS - 2
    out = table[idx].copy()
    lo, hi = table[idx[inner]], table[idx[inner] + 1]
    out[inner] = (hi - lo) * frac[inner] + lo
    return out


def rate_row(rate, freq_hz=1000.0):
    """Row that maps the table to the 1 kHz response of its resampled version."""
    idx, frac = resampling_grid(rate)
    frac = frac.astype(np.float64)
    phase = np.exp(-2j * np.pi * freq_hz * np.arange(idx.size) / rate)
    row = np.zeros(TAPS, complex)
    inner = idx <= TAPS - 2
    np.add.at(row, idx[~inner], phase[~inner])
    np.add.at(row, idx[inner], phase[inner] * (1.0 - frac[inner]))
    np.add.at(row, idx[inner] + 1, phase[inner] * frac[inner])
    return row


def fine_response(h):
    """Gain in dB on a 0.05 Hz grid from 0 Hz to half the table rate."""
    points = int(TABLE_RATE / FINE_GRID_HZ)
    return np.arange(points // 2 + 1) * FINE_GRID_HZ, gain_db(np.fft.rfft(h, points))


def energy_share_db(h, first):
    return 10.0 * np.log10(np.sum(h[first:] ** 2) / np.sum(h ** 2))


# ---------------------------------------------------------------- model

def clamped_basis(count, u, drop_last=0):
    """Cubic B-spline basis with `count` uniform clamped coefficients, evaluated at u."""
    knots = np.concatenate([[0.0] * 4, np.linspace(0.0, 1.0, count - 2)[1:-1], [1.0] * 4])
    basis = np.array([BSpline(knots, np.eye(count)[i], 3)(u) for i in range(count)])
    return basis[:count - drop_last]


class Model:
    """Maps the parameter vector to the 4096 taps.

    taps 0..11     fixed
    taps 12..63    ringing (-1)^n E(n), E a spline that ends flat at 0
    taps 12..31    the rise of the negative body to its peak at tap 32
    taps 32..4094  one smooth slow wave -peak M(n) (1401.5 - n) / 1369.5 T(n): the body
                   (T = 1, M monotone, so |tap| falls from tap 32 on) crosses zero between
                   taps 1401 and 1402 into the tail, where T(n) = (z - n) (4095 - n) / norm
                   turns the tail negative after tap z and brings it to 0 at tap 4095
    The body peak is set so that tap 32 is exactly BODY_PEAK.
    """

    RING_END = 64
    RING_COEFFS = 12
    BODY_KNOTS = np.array([32, 40, 50, 64, 90, 128, 180, 256, 360, 512, 720, 1024, 1401.0])
    TAIL_KNOTS = np.array([1700, 2000, 2300, 2600, 2900, 3200, 3500, 3800, 4095.0])
    CROSSING = BODY_END - 0.5

    def __init__(self):
        self.ring_taps = np.arange(len(LEADING_TAPS), self.RING_END)
        u = (self.ring_taps - self.ring_taps[0]) / float(self.RING_END - self.ring_taps[0])
        self.ring_basis = clamped_basis(self.RING_COEFFS + 2, u, drop_last=2)
        self.rise_taps = np.arange(len(LEADING_TAPS), BODY_PEAK_TAP)
        self.wave_taps = np.arange(BODY_PEAK_TAP, TAPS - 1)
        self.wave_x = np.log(self.wave_taps - 24.0)
        self.knot_x = np.log(np.concatenate([self.BODY_KNOTS, self.TAIL_KNOTS]) - 24.0)
        self.wave_line = (self.CROSSING - self.wave_taps) / (self.CROSSING - BODY_PEAK_TAP)
        self.in_tail = self.wave_taps > self.CROSSING
        self.sizes = [("ring", self.RING_COEFFS), ("rise", 2), ("body", len(self.BODY_KNOTS) - 1),
                      ("tail", len(self.TAIL_KNOTS)), ("zero", 1)]

    def split(self, p):
        parts, at = {}, 0
        for name, size in self.sizes:
            parts[name] = p[at:at + size]
            at += size
        return parts

    def start_and_bounds(self):
        body, tail = len(self.BODY_KNOTS) - 1, len(self.TAIL_KNOTS)
        start = {"ring": 0.01 * 0.7 ** np.arange(self.RING_COEFFS), "rise": [0.9, 1.5],
                 "body": np.full(body, 0.2), "tail": np.full(tail, 0.2), "zero": [3000.0]}
        low = {"ring": np.full(self.RING_COEFFS, -0.1), "rise": [0.0, 0.3],
               "body": np.zeros(body), "tail": np.full(tail, -10.0), "zero": [1800.0]}
        high = {"ring": np.full(self.RING_COEFFS, 0.1), "rise": [1.0, 6.0],
                "body": np.full(body, 20.0), "tail": np.full(tail, 10.0), "zero": [4000.0]}
        flat = [np.concatenate([np.asarray(d[n], float) for n, _ in self.sizes])
                for d in (start, low, high)]
        return flat[0], (flat[1], flat[2])

    def ringing(self, p):
        envelope = self.split(p)["ring"] @ self.ring_basis
        return np.where(self.ring_taps % 2 == 0, 1.0, -1.0) * envelope

    def taps(self, p):
        q = self.split(p)
        h = np.zeros(TAPS)
        h[:len(LEADING_TAPS)] = LEADING_TAPS
        ring = self.ringing(p)
        peak = -BODY_PEAK + ring[BODY_PEAK_TAP - self.ring_taps[0]]
        depth, shape = q["rise"]
        h[self.rise_taps] = -peak * (1.0 - depth * ((BODY_PEAK_TAP - self.rise_taps) / 20.0) ** shape)
        log_decay = np.concatenate([[0.0], np.cumsum(q["body"])])
        log_decay = np.concatenate([log_decay, log_decay[-1] + np.cumsum(q["tail"])])
        envelope = np.exp(-PchipInterpolator(self.knot_x, log_decay)(self.wave_x))
        zero = q["zero"][0]
        taper = np.where(self.in_tail, (zero - self.wave_taps) / (zero - self.CROSSING)
                         * (TAPS - 1 - self.wave_taps) / (TAPS - 1 - self.CROSSING), 1.0)
        h[self.wave_taps] = -peak * envelope * self.wave_line * taper
        h[self.ring_taps] += ring
        return h


# ---------------------------------------------------------------- solving

class Objective:
    """Weighted residuals: targets first, then the shape constraints as penalties."""

    SIGN_MARGIN = 2e-4      # |tap| of the alternating taps 12..24 at least this
    BODY_CEILING = 0.99     # body taps other than 32 stay above this share of the peak
    BODY_FLOOR = 1e-5       # where the ringing rides on the body, its taps stay below -this
    LATE_LIMIT = 0.000555   # working limit under LATE_MAGNITUDE_LIMIT
    LOW_END_GRID_HZ = np.concatenate([np.arange(1.0, 16.0, 1.0), np.arange(21.0, 200.0, 3.0)])
    LOW_END_MARGIN_DB = 0.03  # the rest of the low end stays this far under the peak
    TAIL_SMOOTHNESS = 10.0    # weight against bends of the tail's log envelope

    def __init__(self, model):
        self.model = model
        self.response_rows = np.array([dft_row(f) for f, _, _ in RESPONSE_TARGETS])
        self.response_goal = np.array([g for _, g, _ in RESPONSE_TARGETS])
        self.response_weight = np.array([20.0 if f == 22050.0 else 100.0 for f, _, _ in RESPONSE_TARGETS])
        self.response_weight[0] = 5.0   # 0 Hz is fixed by the tap sum
        self.peak_rows = np.array([dft_row(LOW_END_PEAK_HZ - 0.1), dft_row(LOW_END_PEAK_HZ),
                                   dft_row(LOW_END_PEAK_HZ + 0.1)])
        self.low_end_rows = np.array([dft_row(f) for f in self.LOW_END_GRID_HZ])
        self.rate_rows = np.array([rate_row(s) for s, _ in RATE_TARGETS[1:]])
        self.rate_goal = np.array([g for _, g in RATE_TARGETS[1:]])
        self.signs = np.where(np.arange(12, ALTERNATING_END) % 2 == 0, 1.0, -1.0)

    def __call__(self, p):
        h = self.model.taps(p)
        energy = np.sum(h ** 2)
        peak = gain_db(self.peak_rows @ h)
        body = np.delete(h[ALTERNATING_END:BODY_END], BODY_PEAK_TAP - ALTERNATING_END)
        ringing_body = body[:self.model.RING_END - ALTERNATING_END - 1]
        alternating = self.signs * h[12:ALTERNATING_END]
        late = np.maximum(0.0, np.abs(h[1024:]) - self.LATE_LIMIT)
        return np.concatenate([
            (gain_db(self.response_rows @ h) - self.response_goal) * self.response_weight,
            [(peak[2] - peak[0]) * 100.0],
            np.maximum(0.0, gain_db(self.low_end_rows @ h) - peak[1] + self.LOW_END_MARGIN_DB) * 100.0,
            (gain_db(self.rate_rows @ h) - self.rate_goal) * 100.0,
            [(h.sum() - TAP_SUM) * 1e5, (energy - SQUARE_SUM) * 1e5,
             (h[ALTERNATING_END:BODY_END].sum() - BODY_SUM) * 1e5,
             (energy_share_db(h, 256) - ENERGY_FROM_256_DB) * 100.0,
             (energy_share_db(h, 1024) - ENERGY_FROM_1024_DB) * 100.0,
             np.log(abs(h[TAPS - 2]) / LAST_NONZERO_MAGNITUDE) * 50.0,
             np.sqrt(np.sum(late ** 2)) * 1e6],
            np.minimum(0.0, alternating - self.SIGN_MARGIN) * 1e5,
            np.maximum(0.0, ringing_body + self.BODY_FLOOR) * 1e5,
            np.minimum(0.0, body - BODY_PEAK * self.BODY_CEILING) * 1e5,
            np.diff(self.model.split(p)["tail"]) * self.TAIL_SMOOTHNESS,
        ])


def design():
    model = Model()
    start, bounds = model.start_and_bounds()
    fit = least_squares(Objective(model), start, bounds=bounds, x_scale="jac",
                        max_nfev=4000, ftol=1e-12, xtol=1e-12, gtol=1e-12)
    return snap(model.taps(fit.x))


def snap(h):
    table = h.astype(np.float32)
    table[:len(LEADING_TAPS)] = np.array(LEADING_TAPS, np.float32)
    table[BODY_PEAK_TAP] = np.float32(BODY_PEAK)
    table[TAPS - 1] = np.float32(0.0)
    return table


# ---------------------------------------------------------------- verification

def characteristics(table):
    """(name, target, achieved, passed) for every characteristic of the table."""
    h = table.astype(np.float64)
    rows = []

    def check(name, target, achieved, passed):
        rows.append((name, target, achieved, bool(passed)))

    check("tap 0", "1.0, largest |tap|", f"{h[0]:.9g}",
          table[0] == 1.0 and np.all(np.abs(h[1:]) < 1.0))
    exact = all(table[i] == np.float32(v) for i, v in enumerate(LEADING_TAPS))
    check("taps 1..11", "nearest floats", "exact" if exact else "differ", exact)
    signs = np.sign(h[1:ALTERNATING_END])
    expected = np.array([1.0 if (n % 2 == 1) != (n >= 12) else -1.0 for n in range(1, ALTERNATING_END)])
    check("signs 1..24", "alternate, 11 and 12 +", "ok" if np.all(signs == expected) else "wrong",
          np.all(signs == expected))
    body = h[ALTERNATING_END:BODY_END]
    check("taps 25..1401", "all < 0", f"max {body.max():.3g}", body.max() < 0.0)
    check("sum 25..1401", f"{BODY_SUM}", f"{body.sum():.6f}", abs(body.sum() - BODY_SUM) < 5e-5)
    check("min 25..1401", f"{BODY_PEAK} at {BODY_PEAK_TAP}",
          f"{body.min():.9g} at {ALTERNATING_END + int(np.argmin(body))}",
          table[BODY_PEAK_TAP] == np.float32(BODY_PEAK) and np.argmin(body) == BODY_PEAK_TAP - ALTERNATING_END
          and np.sum(body == body.min()) == 1)
    tail = h[BODY_END:TAPS - 1]
    check("taps 1402..4094", "both signs", f"{np.sum(tail > 0)} +, {np.sum(tail < 0)} -",
          np.any(tail > 0) and np.any(tail < 0))
    late = np.abs(h[1024:]).max()
    check("max |tap| 1024..", f"< {LATE_MAGNITUDE_LIMIT}", f"{late:.6g}", late < LATE_MAGNITUDE_LIMIT)
    check("|tap 4094|", f"about {LAST_NONZERO_MAGNITUDE}", f"{abs(h[TAPS - 2]):.3g}",
          abs(abs(h[TAPS - 2]) / LAST_NONZERO_MAGNITUDE - 1.0) < 0.1)
    check("taps 0..4094", "non-zero", f"{np.sum(table[:TAPS - 1] == 0)} zero", np.all(table[:TAPS - 1] != 0))
    check("tap 4095", "0.0", f"{h[TAPS - 1]:.9g}", table[TAPS - 1] == 0.0)
    check("sum", f"{TAP_SUM}", f"{h.sum():.6f}", abs(h.sum() - TAP_SUM) < 5e-5)
    check("sum of squares", f"{SQUARE_SUM}", f"{np.sum(h ** 2):.6f}", abs(np.sum(h ** 2) - SQUARE_SUM) < 5e-5)
    for first, goal in ((256, ENERGY_FROM_256_DB), (1024, ENERGY_FROM_1024_DB)):
        share = energy_share_db(h, first)
        check(f"energy {first}..4095", f"{goal} dB", f"{share:.3f} dB ({100 * 10 ** (share / 10):.4f} %)",
              abs(share - goal) < 0.05)
    for freq, goal, tol in RESPONSE_TARGETS:
        achieved = gain_db(dft_row(freq) @ h)
        check(f"{freq:g} Hz", f"{goal:+.2f} dB", f"{achieved:+.3f} dB", abs(achieved - goal) <= tol)
    grid_hz, grid_db = fine_response(h)
    low = grid_hz <= LOW_END_HZ
    peak_at = grid_hz[low][np.argmax(grid_db[low])]
    check(f"peak 0..{LOW_END_HZ:g} Hz", f"at {LOW_END_PEAK_HZ:g} Hz",
          f"{grid_db[low].max():+.3f} dB at {peak_at:.2f} Hz", abs(peak_at - LOW_END_PEAK_HZ) <= 0.5)
    for rate, goal in RATE_TARGETS:
        taps = resample_float32(table, rate).astype(np.float64)
        achieved = gain_db(np.exp(-2j * np.pi * 1000.0 * np.arange(taps.size) / rate) @ taps)
        check(f"1 kHz at {rate:g} Hz", f"{goal:+.2f} dB", f"{achieved:+.3f} dB",
              abs(achieved - goal) <= RATE_TOLERANCE_DB)
    return rows


def print_characteristics(rows):
    print(f"{'characteristic':<22}{'target':<26}{'achieved':<36}")
    for name, target, achieved, passed in rows:
        print(f"{name:<22}{target:<26}{achieved:<36}{'' if passed else 'FAIL'}")


# ---------------------------------------------------------------- output

def c_float_literal(value):
    text = f"{value:.9g}"
    if not any(c in text for c in ".en"):
        text += ".0"
    return text + "f"


def source_text(table):
    values = [c_float_literal(v) for v in table.tolist()]
    lines = ["    " + ", ".join(values[i:i + 6]) + "," for i in range(0, TAPS, 6)]
    return ("// Generated by tools/ir/design_ir.py; do not edit. Rerun the tool to change the response.\n"
            "#include \"GOLDEN_IR.h\"\n\n"
            "const float GOLDEN_IR[kGoldenIRLength] = {\n" + "\n".join(lines) + "\n};\n")


def main(argv):
    table = design()
    rows = characteristics(table)
    print_characteristics(rows)
    if "--check" not in argv:
        with open(OUTPUT, "w", encoding="ascii") as out:
            out.write(source_text(table))
        print(f"wrote {os.path.normpath(OUTPUT)}")
    return 0 if all(passed for *_, passed in rows) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
