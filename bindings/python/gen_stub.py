"""Writes qor/__init__.pyi from the member table of the built package, so
that editors complete the members' names and show their signatures:
    PYTHONPATH=build/python python3 gen_stub.py OUT.pyi"""
import keyword
import os
import sys

# The built package, not the sources beside this script.
sys.path = [p for p in sys.path if os.path.abspath(p or ".") != os.path.dirname(os.path.abspath(__file__))]
from qor import _qor  # noqa: E402

PYTHON_TYPES = {
    "String": "str", "Integer": "int", "Long": "int", "Single": "float", "Double": "float", "Boolean": "bool",
    "Date": "_datetime.datetime", "Variant": "_Any", "Object": "_Any", "Variant()": "_Any", "String()": "_Any",
    "Cl_QOR": "Cl_QOR", "": "None",
}

HEAD = '''# Generated from the member table by bindings/python/gen_stub.py: do not edit.
import datetime as _datetime
from typing import Any as _Any, Iterable as _Iterable, Iterator as _Iterator

class AutomationError(Exception):
    number: int
    description: str
    def __init__(self, number: int, description: str) -> None: ...
class Integer(int): ...
class Long(int): ...
class Single(float): ...
class Double(float): ...
class Date(_datetime.datetime):
    serial: float
    @classmethod
    def from_serial(cls, serial: float) -> "Date": ...
class Array:
    values: list
    lb: list
    of: str | None
    def __init__(self, values: _Iterable[_Any], lb: int | list[int] = 0, of: str | None = None) -> None: ...
class Error:
    number: int
    def __init__(self, number: int) -> None: ...
class Ref:
    value: _Any
    def __init__(self, value: _Any = None) -> None: ...
Null: object
Nothing: object
Missing: object
class PropertyBag:
    props: dict
    calls: list
    def __init__(self, **props: _Any) -> None: ...
    def get(self, name: str, index: _Any = None) -> _Any: ...
    def put(self, name: str, value: _Any, index: _Any = None) -> None: ...
    def call(self, name: str, *args: _Any) -> _Any: ...
def set_regional(text: str | None) -> None: ...
def set_today(today: str | _datetime.datetime | _datetime.date | None) -> None: ...
def batch(lines: _Iterable[str | bytes]) -> _Iterator[str]: ...
'''


def parameter(p):
    name, type_name, _by_ref, optional, _has_default, _default = p
    if keyword.iskeyword(name):
        name += "_"
    annotation = PYTHON_TYPES.get(type_name, "_Any")
    if type_name in ("Integer", "Long", "Single", "Double", "Boolean", "Date", "String"):
        annotation = f"{annotation} | _Any"
    return f"{name}: {annotation}" + (" = ..." if optional else "")


def main():
    out = [HEAD]
    for cls in ("Cl_QOR", "Col_QOR"):
        out.append(f"class {cls}:\n    def __init__(self) -> None: ...\n"
                   "    def call(self, name: str, *args: _Any) -> _Any: ...\n")
        for owner, name, signature, doc, result, prop, params in _qor._members():
            if owner != cls:
                continue
            if prop and not params:
                # An attribute: read (and for Cl_QOR assigned) as one.
                out.append(f"    {name}: {PYTHON_TYPES.get(result, '_Any')}\n    \"\"\"{signature}: {doc}\"\"\"\n")
                continue
            args = ", ".join(["self"] + [parameter(p) for p in params])
            ret = PYTHON_TYPES.get(result, "_Any")
            text = (signature + ("\n\n        " + doc if doc else "")).replace("\\", "\\\\").replace('"""', '\\"\\"\\"')
            out.append(f"    def {name}({args}) -> {ret}:\n        \"\"\"{text}\"\"\"\n")
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
