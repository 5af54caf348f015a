"""The cost of a call of a small member from Python against a Python function
with the same arguments that returns a constant:
    PYTHONPATH=build/python /usr/bin/python3 bench/python_call_cost.py
The goal: q.MettiInCentro("ab", 5) at most 4 times f("ab", 5)."""
import os
import tempfile
import timeit

os.environ.setdefault("QOR_PREFIX", tempfile.mkdtemp())
import qor  # noqa: E402


def constant(s, n):
    return "  ab "


def main():
    q = qor.Cl_QOR()
    g = {"q": q, "f": constant}
    n = 1_000_000
    rows = [("q.MettiInCentro(\"ab\", 5)", "the member"), ("f(\"ab\", 5)", "a Python function"),
            ("q.MettiADes(\"ab\", 5)", "MettiADes"), ("q.Minim(1, 2)", "Minim (a Long out)"),
            ("q.call(\"MettiInCentro\", \"ab\", 5)", "q.call by name")]
    times = {}
    for stmt, what in rows:
        times[stmt] = min(timeit.repeat(stmt, globals=g, number=n, repeat=7)) / n
        print(f"{what:24} {stmt:36} {times[stmt] * 1e9:7.1f} ns a call")
    ratio = times[rows[0][0]] / times[rows[1][0]]
    print(f"the member against the function: {ratio:.2f} times (goal: at most 4)")


if __name__ == "__main__":
    main()
