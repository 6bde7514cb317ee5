#!/usr/bin/env python3
"""The window's cost: the editor's SDL window against a bare SDL window, side by side.

Runs under an X server (scripts/window_cost.sh starts Xvfb for it). Both programs write the
TARN_TRACE_PRESENTS trace: a line "key NS" for every key event they take in and "present NS" for
every picture they show, on the monotonic clock that time.monotonic_ns() reads too. From it and
from /proc this prints, for each program:

  idle CPU      CPU time over 10 s with the window open and nothing typed, as % of one core
  idle wakeups  voluntary context switches of all its threads over those 10 s, per second
  first frame   from just before the exec to the first picture shown (median of --launches)
  peak RSS      the largest resident set of all its launches (wait4's ru_maxrss)
  key latency   from a key event's arrival to the next picture shown, for --keys keys typed
                through xdotool: the editor in its item picker (Down and Up move the marker and
                redraw the list), the bare window changing its shade
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

POLL_S = 0.002
QUIET_S = 0.5  # no present for this long: the program has drawn what its keys asked for


def voluntary_switches(pid):
    """Voluntary context switches of all the threads of pid: each is a sleep it woke from."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as status:
                for line in status:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass  # the thread ended meanwhile
    return total


def cpu_ns(pid):
    """CPU time of all the threads of pid, in nanoseconds."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except FileNotFoundError:
            pass  # the thread ended meanwhile
    return total


class Launch:
    """One run of a program with its trace in a file of its own."""

    def __init__(self, argv, folder, name):
        self.trace_path = os.path.join(folder, f"{name}.trace")
        env = dict(os.environ, TARN_TRACE_PRESENTS=self.trace_path)
        quiet = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
        self.started_ns = time.monotonic_ns()
        self.pid = os.posix_spawn(argv[0], argv, env, file_actions=quiet)
        self.max_rss_kb = None

    def events(self, kind):
        try:
            with open(self.trace_path) as trace:
                lines = [line.split() for line in trace if line.endswith("\n")]
        except FileNotFoundError:
            return []
        return [int(ns) for what, ns in lines if what == kind]

    def wait_for_first_present(self, timeout_s=10):
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            presents = self.events("present")
            if presents:
                return presents[0]
            time.sleep(POLL_S)
        raise RuntimeError(f"no picture shown within {timeout_s} s ({self.trace_path})")

    def wait_until_quiet(self):
        seen = len(self.events("present"))
        while True:
            time.sleep(QUIET_S)
            now = len(self.events("present"))
            if now == seen:
                return
            seen = now

    def end(self):
        """Closes the window as the desktop does (SDL turns SIGTERM into a quit event)."""
        os.kill(self.pid, signal.SIGTERM)
        _, status, usage = os.wait4(self.pid, 0)
        self.max_rss_kb = usage.ru_maxrss
        if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
            raise RuntimeError(f"{self.trace_path}: the program ended with wait status {status}")


def key_latencies_ms(launch, keys_from_ns):
    """For each key taken in after keys_from_ns: the time to the next present, and whether that
    present came before the next key (the key's effect is in the next presented frame)."""
    keys = [ns for ns in launch.events("key") if ns >= keys_from_ns]
    presents = launch.events("present")
    latencies = []
    in_next_frame = 0
    for index, key in enumerate(keys):
        shown = next((ns for ns in presents if ns >= key), None)
        if shown is None:
            continue
        latencies.append((shown - key) / 1e6)
        next_key = keys[index + 1] if index + 1 < len(keys) else None
        if next_key is None or shown <= next_key:
            in_next_frame += 1
    return keys, latencies, in_next_frame


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def measure(name, argv, key_argv, args, folder):
    result = {}
    rss = []

    starts = []
    for number in range(args.launches):
        launch = Launch(argv, folder, f"{name}-start{number}")
        starts.append((launch.wait_for_first_present() - launch.started_ns) / 1e6)
        launch.end()
        rss.append(launch.max_rss_kb)
    result["first frame"] = statistics.median(starts)

    launch = Launch(argv, folder, f"{name}-idle")
    launch.wait_for_first_present()
    launch.wait_until_quiet()
    presents_before = len(launch.events("present"))
    switches_before = voluntary_switches(launch.pid)
    cpu_before, wall_before = cpu_ns(launch.pid), time.monotonic_ns()
    time.sleep(args.idle_seconds)
    cpu_after, wall_after = cpu_ns(launch.pid), time.monotonic_ns()
    switches_after = voluntary_switches(launch.pid)
    result["idle cpu"] = 100.0 * (cpu_after - cpu_before) / (wall_after - wall_before)
    result["idle wakeups"] = (switches_after - switches_before) / ((wall_after - wall_before) / 1e9)
    result["idle presents"] = len(launch.events("present")) - presents_before
    launch.end()
    rss.append(launch.max_rss_kb)

    launch = Launch(key_argv, folder, f"{name}-keys")
    launch.wait_for_first_present()
    launch.wait_until_quiet()
    keys_from = time.monotonic_ns()
    names = ["Down", "Up"] * (args.keys // 2) + ["Down"] * (args.keys % 2)
    subprocess.run(["xdotool", "key", "--delay", str(args.key_delay_ms)] + names, check=True)
    launch.wait_until_quiet()
    keys, latencies, in_next_frame = key_latencies_ms(launch, keys_from)
    launch.end()
    rss.append(launch.max_rss_kb)
    if not latencies:
        raise RuntimeError(f"{name}: no key reached the window (is it focused?)")
    result["keys"] = len(keys)
    result["in next frame"] = in_next_frame
    result["key p50"] = statistics.median(latencies)
    result["key p95"] = percentile(latencies, 0.95)
    result["key max"] = max(latencies)
    result["peak rss"] = max(rss) / 1024
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tarn", required=True, help="the built tarn executable")
    parser.add_argument("--bare", required=True, help="the built bare_sdl_window executable")
    parser.add_argument("--demo", required=True, help="the demo save state the editor loads")
    parser.add_argument("--launches", type=int, default=7)
    parser.add_argument("--idle-seconds", type=float, default=10)
    parser.add_argument("--keys", type=int, default=200)
    parser.add_argument("--key-delay-ms", type=int, default=20)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="tarn-window-cost-") as folder:
        # Typed ahead: past the welcome screen, the demo loaded, the inventory's first slot
        # opened in the item picker.
        script = os.path.join(folder, "to-the-picker.keys")
        with open(script, "w") as keys:
            keys.write("x1" + os.path.abspath(args.demo) + "{Enter} 22{Enter}")
        tarn = [os.path.abspath(args.tarn)]
        bare = [os.path.abspath(args.bare)]
        results = {
            "tarn": measure("tarn", tarn, tarn + ["--keys", script], args, folder),
            "bare": measure("bare", bare, bare, args, folder),
        }
    report(results, args)
    return 0 if goals_met(results) else 1


def goals(results):
    tarn, bare = results["tarn"], results["bare"]
    return [
        ("idle under 0.2 % of a core", tarn["idle cpu"] < 0.2),
        ("idle at most 1 wakeup a second", tarn["idle wakeups"] <= 1.0),
        ("first frame within 1.25x", tarn["first frame"] <= 1.25 * bare["first frame"]),
        ("peak RSS within 1.25x", tarn["peak rss"] <= 1.25 * bare["peak rss"]),
        ("key to present at most 2 ms (95th percentile)", tarn["key p95"] <= 2.0),
        ("every key's effect in the next presented frame", tarn["in next frame"] == tarn["keys"]),
    ]


def goals_met(results):
    return all(met for _, met in goals(results))


def report(results, args):
    tarn, bare = results["tarn"], results["bare"]
    rows = [  # label, result, format, whether the ratio means something
        (f"idle CPU over {args.idle_seconds:g} s", "idle cpu", "{:.2f} %", True),
        ("wakeups a second while idle", "idle wakeups", "{:.2f}", False),
        ("presents while idle", "idle presents", "{:d}", False),
        (f"exec to first frame (median of {args.launches})", "first frame", "{:.1f} ms", True),
        ("peak RSS", "peak rss", "{:.1f} MB", True),
        ("keys taken in", "keys", "{:d}", False),
        ("key to present, median", "key p50", "{:.3f} ms", True),
        ("key to present, 95th percentile", "key p95", "{:.3f} ms", True),
        ("key to present, slowest", "key max", "{:.3f} ms", True),
        ("keys shown in the next frame", "in next frame", "{:d}", False),
    ]
    print(f"{'':44}{'tarn':>14}{'bare SDL window':>18}{'ratio':>8}")
    for label, key, form, compared in rows:
        ratio = f"{tarn[key] / bare[key]:.2f}x" if compared and bare[key] else ""
        print(f"{label:44}{form.format(tarn[key]):>14}{form.format(bare[key]):>18}{ratio:>8}")
    print()
    for label, met in goals(results):
        print(f"{'met   ' if met else 'MISSED'} {label}")


if __name__ == "__main__":
    sys.exit(main())
