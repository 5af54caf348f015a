"""The answers of qor.batch to a file of lines, one a line, under the
settings same_answers.py gives qor --batch."""
import sys

import qor

qor.set_regional("it-IT")
qor.set_today("2027-01-01T10:30:00")
with open(sys.argv[1], "rb") as f:
    for answer in qor.batch(f):
        sys.stdout.buffer.write(answer.encode("utf-8") + b"\n")
