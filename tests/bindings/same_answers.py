"""The answers of a program that answers batch lines in-process against
those of qor --batch, line for line, byte for byte:
    same_answers.py QOR_TOOL -- COMMAND... (the command is given the corpus file)
Both run in the same scratch folder and prefix, emptied between the runs,
with the same regional settings and clock."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus  # noqa: E402


def run(command, stdin, scratch):
    for d in ("cwd", "prefix"):
        shutil.rmtree(os.path.join(scratch, d), ignore_errors=True)
        os.makedirs(os.path.join(scratch, d))
    env = dict(os.environ, QOR_PREFIX=os.path.join(scratch, "prefix"), QOR_TEXT_VIEWER="true",
               QOR_FILE_MANAGER="true")
    env.pop("QOR_REGIONAL", None)
    return subprocess.run(command, stdin=stdin, capture_output=True, cwd=os.path.join(scratch, "cwd"),
                          env=env, check=True).stdout


def main():
    tool = os.path.abspath(sys.argv[1])
    command = sys.argv[sys.argv.index("--") + 1:]
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "lines.jsonl")
        with open(path, "w", encoding="utf-8") as f:
            for line in corpus.lines(tool):
                f.write(line + "\n")
        with open(path, "rb") as f:
            expected = run([tool, "--batch", "--regional", "it-IT", "--today", "2027-01-01T10:30:00"], f, scratch)
        got = run(command + [path], subprocess.DEVNULL, scratch)
    expected_lines, got_lines = expected.split(b"\n"), got.split(b"\n")
    print(f"{len(expected_lines) - 1} answers")
    for i, (e, g) in enumerate(zip(expected_lines, got_lines)):
        if e != g:
            print(f"answer {i + 1} differs:\n  qor --batch: {e!r}\n  in-process:  {g!r}")
            return 1
    if len(expected_lines) != len(got_lines):
        print(f"{len(expected_lines)} answers from qor --batch, {len(got_lines)} in-process")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
