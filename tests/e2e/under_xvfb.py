#!/usr/bin/python3
"""Runs a command on a virtual X server of its own, picked free (as every test here does; unlike
`xvfb-run -a`, which two tests starting at once can both give the same display), and exits with
the command's status, or 2 with a line on stderr when the server does not start.

Usage: under_xvfb.py COMMAND [ARGUMENTS...]
"""

import subprocess
import sys

import harness


def main():
    try:
        xvfb = harness.start_xvfb()
    except AssertionError as error:
        print("under_xvfb.py: %s" % error, file=sys.stderr)
        sys.exit(2)
    try:
        status = subprocess.run(sys.argv[1:]).returncode
    finally:
        xvfb.terminate()
        xvfb.wait(10)
    sys.exit(status)


if __name__ == "__main__":
    main()
