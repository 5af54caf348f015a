"""Batch lines for comparing the in-process answers with qor --batch: every
member called with a spread of argument sets (most answer errors, which must
match as exactly as results), and lines of every tag, the collection, host
objects and lines that are not calls."""
import json
import subprocess

# Members that start programs or reach the network: not called unattended.
UNSAFE = {"ApriSito", "Ext2Pgm", "EsploraCartella", "GetIP", "SaveIP", "SaveIP2Str", "ejec"}

COMBO = {"$": "object", "props": {"ListCount": 2, "ListIndex": -1,
                                  "List": {"$": "array", "lb": 0, "v": ["1|a", "2|b"]}}}
ARGUMENT_SETS = [
    [], ["12,5"], ["ab", 5], ["12,5", 3, "x"], [{"$": "date", "v": 39076.5}], [None],
    [{"$": "empty"}, 2], ["a|b|c", 2], [True, -1.5], ["RSSMRA80A01H501U"], [COMBO, "2", 1],
    [{"$": "array", "lb": 1, "v": ["a", "b"]}], [{"$": "i2", "v": 7}, {"$": "r4", "v": 1.5}],
    ["25/12/2006", "dd/mm/yyyy"], [12345.678, 2], ["x" * 40, 10, "-", True],
]

FIXED = [
    '["MettiADes", 12.5, 6]', '["MettiADes", "ab", 40000]', '["NoTrail", "  ab  "]',
    '["Col_QOR.Count"]', '["Col_QOR.Add", {"$":"object","props":{"Name":"a"}}, "A"]',
    '["Col_QOR.Add", {"$":"nothing"}, "a"]', '["Col_QOR.Item", "a"]', '["Col_QOR.NewEnum"]',
    '["Col_QOR.Remove", 1]', '["col_qor.count"]', '["FmtNum", 1234.5, "###.##0,00"]',
    '["Test_DLL", "nope.dll"]', '["Pipe2List", "a|b|c", "Titolo"]', '["TimerProc", 0, 0, 20480, 0]',
    '["Str2Hex", "\\u0000\\ud800x"]', '["ToDate", {"$":"date","v":"2006-12-25T12:00:00"}]',
    '["Nope"]', '[]', '{"a":1}', 'not json', '["MettiADes", {"$":"bogus"}]', '  ',
    '["MettiADes", "a", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]',
    '["h2b", {"$":"r8","v":"nan"}]', '["Int2Bin", {"$":"r8","v":5}]',
]


def members(tool):
    out = subprocess.run([tool, "--list"], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        name = line.split("(")[0].split(" ")[0]
        if not name.startswith("Col_QOR.") and name not in UNSAFE:
            yield name


def lines(tool):
    for name in members(tool):
        for args in ARGUMENT_SETS:
            yield json.dumps([name] + args, ensure_ascii=False)
    yield from FIXED
