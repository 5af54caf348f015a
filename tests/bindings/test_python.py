"""The Python package: members by attribute, the value mapping both ways,
write-backs through Ref, errors, host objects written in Python, the
collection, and the same values and kinds as qor --batch answers."""
import datetime
import json
import math
import os
import struct
import sys

import pytest

import qor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus  # noqa: E402

TOOL = os.environ.get("QOR_TOOL", "")


@pytest.fixture(autouse=True)
def italian():
    qor.set_regional("it-IT")
    qor.set_today("2027-01-01T10:30:00")
    yield
    qor.set_today(None)


@pytest.fixture
def q():
    return qor.Cl_QOR()


def test_members_by_attribute_in_any_case_and_by_call(q):
    assert q.MettiADes("ab", 5) == "   ab"
    assert q.mettiades("ab", 5) == "   ab"
    assert q.METTIADES("ab", 5) == "   ab"
    assert q.call("mettiADES", "ab", 5) == "   ab"
    assert q.MettiInCentro("ab", 6) == "  ab  "
    with pytest.raises(AttributeError):
        q.not_a_member
    q.Usr_God = "x"  # a property is an attribute
    assert q.Usr_God == "x" and q.usr_god == "x"


def test_by_reference_only_through_ref(q):
    r = qor.Ref(12.5)
    assert q.MettiADes(r, 6) == "  12,5"
    assert r.value == "12,5" and type(r.value) is str
    plain = 12.5
    assert q.MettiADes(plain, 6) == "  12,5"
    assert plain == 12.5
    untouched = qor.Ref(6)
    q.MettiADes("ab", untouched)
    assert untouched.value == 6 and type(untouched.value) is int  # not changed: left as it was


def test_errors_carry_number_and_description(q):
    cases = [
        (lambda: q.Allunga("ab", 5, ""), 5, "Invalid procedure call or argument"),
        (lambda: q.Nope(), None, None),
        (lambda: q.call("Nope"), 438, "Object doesn't support this property or method"),
        (lambda: q.MettiADes(), 449, "Argument not optional"),
        (lambda: q.MettiADes("a", 1, "", 4), 450, "Wrong number of arguments or invalid property assignment"),
        (lambda: q.MettiADes("ab", 40000), 6, "Overflow"),
        (lambda: q.Str2Hex(qor.Null), 94, "Invalid use of Null"),
        (lambda: q.Msk2Date(qor.PropertyBag()), 13, "Type mismatch"),
    ]
    for call, number, description in cases:
        if number is None:
            with pytest.raises(AttributeError):
                call()
            continue
        with pytest.raises(qor.AutomationError) as e:
            call()
        assert (e.value.number, e.value.description) == (number, description)


def test_kinds_in_and_out():
    # Each value through a property bag and back: the kind it stands for.
    when = datetime.datetime(2006, 12, 25, 12, 0)
    cases = [
        ("ab", str, "ab"), ("\0\ud800\U0001F600", str, "\0\ud800\U0001F600"), (True, bool, True),
        (5, qor.Long, 5), (2**31, qor.Double, 2.0**31), (2.5, qor.Double, 2.5),
        (qor.Integer(7), qor.Integer, 7), (qor.Long(7), qor.Long, 7), (qor.Single(1.5), qor.Single, 1.5),
        (qor.Double(5), qor.Double, 5.0), (None, type(None), None), (qor.Null, type(qor.Null), qor.Null),
        (qor.Nothing, type(qor.Nothing), qor.Nothing), (qor.Missing, type(qor.Missing), qor.Missing),
        (qor.Error(13), qor.Error, qor.Error(13)), (when, qor.Date, when),
        (datetime.date(2006, 12, 25), qor.Date, datetime.datetime(2006, 12, 25)),
        ([1, "a"], list, [1, "a"]),
        (qor.Array(["a", "b"], lb=1, of="text"), qor.Array, qor.Array(["a", "b"], lb=1, of="text")),
        (qor.Array([[1, 2], [3, 4]], lb=[1, 0]), qor.Array, qor.Array([[1, 2], [3, 4]], lb=[1, 0])),
    ]
    for value, kind, back in cases:
        bag = qor.PropertyBag(x=value)
        got = bag.get("x")
        assert type(got) is kind, value
        assert got == back, value
    assert qor.PropertyBag(x=when).get("x").serial == 39076.5


def test_dates_keep_their_serial_and_refuse_what_datetime_cannot_hold(q):
    d = q.ToDate("25/12/2006")
    assert type(d) is qor.Date and d.serial == 39076.0 and d == datetime.datetime(2006, 12, 25)
    assert type(q.GiorniAFineMese(datetime.date(2006, 12, 25))) is qor.Integer
    before = qor.Date.from_serial(-1.25)  # the day counts down, the time up
    assert before == datetime.datetime(1899, 12, 29, 6, 0)
    with pytest.raises(qor.AutomationError) as e:
        qor.Date.from_serial(3e6)
    assert e.value.number == 6
    assert qor.PropertyBag(x=qor.Date.from_serial(39076.123456789)).get("x").serial == 39076.123456789


class Combo:
    """A combo box of the host, written in Python."""

    def __init__(self, rows):
        self.rows = list(rows)
        self.calls = []

    def get(self, name, index):
        if name == "ListCount":
            return len(self.rows)
        if name == "List":
            return self.rows[index]
        raise qor.AutomationError(438, "Object doesn't support this property or method")

    def put(self, name, value, index):
        raise qor.AutomationError(438, "Object doesn't support this property or method")

    def call(self, name, args):
        self.calls.append((name, list(args)))


def test_host_objects_in_python_and_property_bags(q):
    assert q.QualeCmb(Combo(["1|uno", "2|due"]), "2") == 1
    with pytest.raises(ZeroDivisionError):  # the host's own exception passes through
        class Broken(Combo):
            def get(self, name, index):
                raise ZeroDivisionError
        q.QualeCmb(Broken([]), "2")
    bag = qor.PropertyBag(List=["1|a", "2|b", "1|c"], ListIndex=-1)
    assert q.LstFind(bag, 1, 0) == 0
    assert bag.get("ListIndex") == 0


def test_the_collection(q):
    c = qor.Col_QOR()
    mask = qor.PropertyBag(Name="a")
    a = c.Add(mask, "A")
    b = c.Add(qor.Nothing)
    assert c.Count == 2 and len(c) == 2
    assert c.Item("a") == a and c.Item(2) == b
    assert a.DlF_DatMask.get("Name") == "a"
    assert a.MettiADes("ab", 5) == "   ab"
    with pytest.raises(qor.AutomationError) as e:
        c.Add(qor.Nothing, "a")
    assert e.value.number == 457
    c.Remove(1)
    assert c.NewEnum == [b]
    # An item handed to another object outlives its collection.
    q.DlF_DatMask = b
    del a, b, c
    assert q.DlF_DatMask.MettiADes("ab", 5) == "   ab"


def test_regional_settings_and_today():
    q = qor.Cl_QOR()
    qor.set_regional("en-US")
    assert q.MettiADes(12.5, 6) == "  12.5"
    with pytest.raises(ValueError):
        qor.set_regional("xx-XX")
    assert q.MettiADes(12.5, 6) == "  12.5"  # unchanged by the text it could not read
    qor.set_regional("it-IT")
    qor.set_today(datetime.datetime(2026, 3, 4, 5, 6, 7))
    assert q.ToDate("04/03").serial == 46085  # the year left out: today's
    qor.set_today("2025-03-04T00:00:00")
    assert q.ToDate("04/03").serial == 46085 - 365
    with pytest.raises(ValueError):
        qor.set_today("2026-03-04")
    assert q.ToDate("04/03").serial == 46085 - 365


# ------------------------------------------------------------------ the same as qor --batch

def canon_json(j):
    if isinstance(j, bool):
        return ("bool", j)
    if isinstance(j, int):
        return ("i4", j) if -2**31 <= j < 2**31 else ("r8", float(j).hex())
    if isinstance(j, float):
        return ("r8", j.hex())
    if isinstance(j, str):
        return ("text", j)
    if j is None:
        return ("null",)
    tag = j["$"]
    if tag in ("empty", "missing", "nothing"):
        return (tag,)
    if tag in ("i2", "i4", "error"):
        return (tag, j["v"])
    if tag in ("r4", "r8", "date"):
        v = float(j["v"])
        return (tag, struct.pack("<f", v) if tag == "r4" else v.hex())
    if tag == "array":
        lb = j["lb"] if isinstance(j["lb"], list) else [j["lb"]]
        return ("array", tuple(lb), j.get("of"), nested(j["v"], canon_json))
    if tag == "object":
        return ("object", tuple(sorted((k.lower(), canon_json(v)) for k, v in j["props"].items())))
    raise ValueError(tag)


def nested(v, f):
    return tuple(nested(e, f) if isinstance(e, list) else f(e) for e in v)


def canon_py(v):
    kinds = {qor.Integer: "i2", qor.Long: "i4"}
    if type(v) in kinds:
        return (kinds[type(v)], int(v))
    if type(v) is bool:
        return ("bool", v)
    # A value given that the member did not change stays the caller's own.
    if type(v) is int:
        return ("i4", v)
    if type(v) is float:
        return ("r8", v.hex())
    if type(v) is datetime.datetime:
        return ("date", float(qor._date_to_serial(v)).hex())
    if type(v) is qor.Single:
        return ("r4", struct.pack("<f", v))
    if type(v) is qor.Double:
        return ("r8", float(v).hex())
    if type(v) is qor.Date:
        return ("date", float(v.serial).hex())
    if type(v) is str:
        return ("text", v)
    if v is None:
        return ("empty",)
    for name in ("Null", "Nothing", "Missing"):
        if v is getattr(qor, name):
            return ("null",) if name == "Null" else (name.lower(),)
    if type(v) is qor.Error:
        return ("error", v.number)
    if type(v) is list:
        return ("array", (0,), None, tuple(canon_py(e) for e in v))
    if type(v) is qor.Array:
        return ("array", tuple(v.lb), v.of, nested(v.values, canon_py))
    if type(v) is qor.PropertyBag:
        return ("object", tuple(sorted((k.lower(), canon_py(e)) for k, e in v.props.items())))
    raise TypeError(type(v))


def from_json(j):
    """A batch argument as the Python value of the same kind."""
    if isinstance(j, bool) or isinstance(j, str):
        return j
    if isinstance(j, int):
        return qor.Long(j) if -2**31 <= j < 2**31 else float(j)
    if isinstance(j, float):
        return j
    if j is None:
        return qor.Null
    tag = j["$"]
    simple = {"empty": None, "missing": qor.Missing, "nothing": qor.Nothing}
    if tag in simple:
        return simple[tag]
    v = j.get("v")
    if tag == "i2":
        return qor.Integer(v)
    if tag == "i4":
        return qor.Long(v)
    if tag == "r4":
        return qor.Single(float(v))
    if tag == "r8":
        return qor.Double(float(v))
    if tag == "error":
        return qor.Error(v)
    if tag == "date":
        if isinstance(v, str):
            return datetime.datetime.fromisoformat(v)
        return qor.Date.from_serial(float(v))
    if tag == "array":
        return qor.Array(nested_list(v), lb=j["lb"], of=j.get("of"))
    if tag == "object":
        return qor.PropertyBag(**{k: from_json(e) for k, e in j["props"].items()})
    raise ValueError(tag)


def nested_list(v):
    return [nested_list(e) if isinstance(e, list) else from_json(e) for e in v]


# Members whose answers depend on files, the registry, the system or earlier
# calls: compared byte for byte by the batch test below, not here.
STATEFUL = ("Reg", "Private", "File", "Fil", "Dir", "Path", "Folder", "Dbg", "Form", "Lst", "List", "Cmb",
            "Opt", "Win", "Sys", "IP", "DLL", "Theme", "Key", "Timer", "PC", "User", "SAVE", "LOAD", "Pwd",
            "Fade", "Txt_", "Focus", "Appe", "Strfile", "Color", "Provider", "Usr", "DlF", "Pipe2List",
            "TestDec", "Test_", "Date20", "FmtNum", "Msk2VarDate", "JX", "GetStr", "Class_", "Mask")


def pure_lines():
    for line in corpus.lines(TOOL):
        call = json.loads(line) if line.strip().startswith("[\"") else None
        if not call or not isinstance(call, list) or call[0].lower().startswith("col_qor"):
            continue
        if any(s.lower() in call[0].lower() for s in STATEFUL):
            continue
        yield line, call


@pytest.mark.skipif(not TOOL, reason="QOR_TOOL names the tool")
def test_members_give_the_values_and_kinds_of_the_batch(q):
    lines = list(pure_lines())
    answers = list(qor.batch(line for line, _ in lines))
    assert len(answers) == len(lines)
    compared = 0
    for (line, call), answer in zip(lines, answers):
        a = json.loads(answer, parse_int=lambda t: -0.0 if t == "-0" else int(t))  # {"$":"r8","v":-0}
        if a.get("error", {}).get("unreadable"):
            continue
        try:
            args = [qor.Ref(from_json(x)) for x in call[1:]]
        except (ValueError, OverflowError, qor.AutomationError):
            continue
        try:
            result = canon_py(q.call(call[0], *args))
            got = {"result": result}
        except qor.AutomationError as e:
            got = {"error": (e.number, e.description)}
        want = {"result": canon_json(a["result"])} if "result" in a else \
            {"error": (a["error"]["number"], a["error"]["description"])}
        assert got == want, line
        assert [canon_py(r.value) for r in args] == [canon_json(b) for b in a["byref"]], line
        compared += 1
    assert compared > 1000


def test_batch_skips_blank_lines_and_a_byte_order_mark():
    answers = list(qor.batch(["\ufeff[\"MettiADes\", 12.5, 6]\n", "", "  \n", b'["Col_QOR.Count"]']))
    assert answers == ['{"result":"  12,5","byref":["12,5",6]}', '{"result":0,"byref":[]}']


def test_long_texts_reuse_the_memory_of_the_calls_before(q):
    # With the allocator's own thresholds, every call on a text of a million
    # characters gave its megabytes back and faulted about a thousand fresh
    # pages in to take them again.
    import resource

    text = "l'IVA \u00e8 dovuta & netto,\t" * 40000

    def faults(calls):
        before = resource.getrusage(resource.RUSAGE_SELF).ru_minflt
        for _ in range(calls):
            q.FixAmper(text)
        return resource.getrusage(resource.RUSAGE_SELF).ru_minflt - before

    faults(3)
    assert faults(20) / 20 < 50
