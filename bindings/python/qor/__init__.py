"""The qor library from Python: the members of Cl_QOR and Col_QOR called by
name, with the coercions, write-backs and error numbers of automation.

    import qor
    qor.set_regional("it-IT")
    q = qor.Cl_QOR()
    q.MettiADes("ab", 5)            # '   ab'; members by attribute, in any case
    r = qor.Ref(12.5)
    q.MettiADes(r, 6); r.value      # '  12,5', and r.value is now '12,5'

Values: str is a text, bool a Boolean, int a Long when it fits in 32 bits
(else a Double), float a Double, datetime.datetime and datetime.date a Date,
None Empty; Null, Nothing and Missing are the singletons of those values;
Integer, Long, Single, Double and Date pin a kind on the way in and tell it on
the way out; a list is an array from 0, Array(values, lb=1, of="text") any
other; Error(n) an error value; PropertyBag(**props) a host control, and any
object with get(name, index), put(name, value, index) and call(name, args)
is one too. A member's failure raises AutomationError (.number,
.description).

Threads: distinct objects may be used from different threads at once; one
object from one thread at a time. set_regional and set_today change the
whole process.
"""
import datetime as _datetime

__all__ = [
    "Cl_QOR", "Col_QOR", "PropertyBag", "AutomationError", "Integer", "Long", "Single", "Double", "Date",
    "Array", "Error", "Ref", "Null", "Nothing", "Missing", "set_regional", "set_today", "batch",
]


class AutomationError(Exception):
    """The automation error a member raised: its number and description."""

    def __init__(self, number, description):
        super().__init__(number, description)
        self.number = number
        self.description = description

    def __str__(self):
        return f"error {self.number}: {self.description}"


class Integer(int):
    """A 16-bit Integer."""

    def __new__(cls, value=0):
        v = int.__new__(cls, value)
        if not -32768 <= v <= 32767:
            raise OverflowError("an Integer is from -32768 to 32767")
        return v

    def __repr__(self):
        return f"qor.Integer({int(self)})"

    __str__ = int.__repr__


class Long(int):
    """A 32-bit Long."""

    def __new__(cls, value=0):
        v = int.__new__(cls, value)
        if not -2147483648 <= v <= 2147483647:
            raise OverflowError("a Long is from -2147483648 to 2147483647")
        return v

    def __repr__(self):
        return f"qor.Long({int(self)})"

    __str__ = int.__repr__


class Single(float):
    """A single-precision float."""

    def __repr__(self):
        return f"qor.Single({float(self)!r})"

    __str__ = float.__repr__


class Double(float):
    """A Double."""

    def __repr__(self):
        return f"qor.Double({float(self)!r})"

    __str__ = float.__repr__


_EPOCH = _datetime.datetime(1899, 12, 30)
_DAY = 86400


def _date_to_serial(d):
    """The automation date of a datetime or a date: days from 30 December
    1899, the time of day the fraction (before 1899 the day counts down and
    the time still counts up, as automation keeps it)."""
    if isinstance(d, Date):
        return d.serial
    if not isinstance(d, _datetime.datetime):
        d = _datetime.datetime(d.year, d.month, d.day)
    if d.tzinfo is not None:
        d = d.replace(tzinfo=None)
    delta = d - _EPOCH
    days = delta.days
    fraction = (delta.seconds + delta.microseconds / 1e6) / _DAY
    return days - fraction if days < 0 and fraction else days + fraction


class Date(_datetime.datetime):
    """An automation Date; .serial is the exact value the library gave or
    takes."""

    serial: float

    @classmethod
    def from_serial(cls, serial):
        """The Date of a serial; AutomationError 6 for one outside what
        datetime holds (never a wrong date)."""
        serial = float(serial)
        if serial != serial or not -657434.0 <= serial < 2958466.0:
            raise AutomationError(6, "Overflow")
        days = int(serial)  # towards zero: the time is the fraction's size
        seconds = round(abs(serial - days) * _DAY, 6)
        try:
            d = _EPOCH + _datetime.timedelta(days=days, seconds=seconds)
        except OverflowError:
            raise AutomationError(6, "Overflow") from None
        out = cls(d.year, d.month, d.day, d.hour, d.minute, d.second, d.microsecond)
        out.serial = serial
        return out

    def __new__(cls, *args, **kwargs):
        out = super().__new__(cls, *args, **kwargs)
        out.serial = _date_to_serial(_datetime.datetime(*out.timetuple()[:6], out.microsecond))
        return out

    def __repr__(self):
        return f"qor.Date.from_serial({self.serial!r})"


def _serial_to_date(serial):
    return Date.from_serial(serial)


class _Singleton:
    __slots__ = ("_name",)

    def __init__(self, name):
        self._name = name

    def __repr__(self):
        return f"qor.{self._name}"

    def __reduce__(self):
        return self._name


Null = _Singleton("Null")
Nothing = _Singleton("Nothing")
Missing = _Singleton("Missing")


class Error:
    """An error value (not the missing argument: that is qor.Missing)."""

    __slots__ = ("number",)

    def __init__(self, number):
        self.number = int(number)

    def __eq__(self, other):
        return isinstance(other, Error) and other.number == self.number

    def __hash__(self):
        return hash(("qor.Error", self.number))

    def __repr__(self):
        return f"qor.Error({self.number})"


class Array:
    """An array with bounds: values a list (lists nested as deep as the
    dimensions for several, the first index running fastest, as the batch
    writes them), lb the lower bound or a list of them, of="text" for an
    array of texts (String())."""

    __slots__ = ("values", "lb", "of")

    def __init__(self, values, lb=0, of=None):
        if of not in (None, "text"):
            raise ValueError('of is None or "text"')
        self.values = list(values)
        self.lb = list(lb) if isinstance(lb, (list, tuple)) else [lb]
        self.of = of

    def __eq__(self, other):
        return isinstance(other, Array) and (self.values, self.lb, self.of) == (other.values, other.lb, other.of)

    def __repr__(self):
        lb = self.lb[0] if len(self.lb) == 1 else self.lb
        of = ', of="text"' if self.of else ""
        return f"qor.Array({self.values!r}, lb={lb!r}{of})"


class Ref:
    """A variable passed by reference: after the call, .value holds what the
    member left in it."""

    __slots__ = ("value",)

    def __init__(self, value=None):
        self.value = value

    def __repr__(self):
        return f"qor.Ref({self.value!r})"


from . import _qor  # noqa: E402

_qor._setup(globals())

Cl_QOR = _qor.Cl_QOR
Col_QOR = _qor.Col_QOR
PropertyBag = _qor.PropertyBag


def set_regional(text):
    """As the tool's --regional: a preset ("it-IT", "en-US") with overrides
    ("it-IT;sTime=."); None for the settings of the environment. ValueError
    with a text that cannot be read."""
    _qor.set_regional(text)


def set_today(today):
    """As the tool's --today: a text YYYY-MM-DDTHH:MM:SS, a datetime or a date
    pins the clock the members read; None for the real clock."""
    if isinstance(today, _datetime.datetime):
        today = today.strftime("%Y-%m-%dT%H:%M:%S")
    elif isinstance(today, _datetime.date):
        today = today.strftime("%Y-%m-%dT00:00:00")
    _qor.set_today(today)


def batch(lines):
    """The answers of qor --batch to an iterable of JSON lines (str or bytes,
    a line end at the end or not), in-process, one object and one collection
    for them all: a str for every line that is not blank."""
    b = _qor._Batch()
    first = True
    for line in lines:
        if isinstance(line, str):
            line = line.encode("utf-8", "surrogatepass")
        if line.endswith(b"\n"):
            line = line[:-1]
        if first and line.startswith(b"\xef\xbb\xbf"):
            line = line[3:]
        first = False
        answer = b.answer(line)
        if answer:
            yield answer.decode("utf-8")
