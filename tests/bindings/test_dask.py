"""python3 -m qor.dask on a LocalCluster of two workers: the answers to a
generated file of 100,000 lines are byte for byte those of qor --batch."""
import os
import subprocess
import sys

import pytest

TOOL = os.environ["QOR_TOOL"]

LINES = [
    '["MettiADes",%d,12]', '["Num2Let",%d]', '["FmtNum",%d,14,2,true]', '["Allunga","ab",%d,""]',
    '["GetPipeStr","a|b|c|d",%d]', '["Is_PITest","%011d"]', '["MettiADes","\\u00e8\\ud800",%d]',
    '["Test_DLL","x%d.dll"]', 'not json %d', '["Nope",%d]', '["AddMesi","15/01/2026",%d]',
]


def tool_answers(path, prefix):
    with open(path, "rb") as f:
        return subprocess.run([TOOL, "--batch", "--regional", "it-IT", "--today", "2027-01-01T10:30:00"], stdin=f,
                              capture_output=True, check=True, env=dict(os.environ, QOR_PREFIX=prefix)).stdout


def dask_answers(path, out, prefix, *options):
    r = subprocess.run([sys.executable, "-m", "qor.dask", path, out, "--workers", "2", "--regional", "it-IT",
                        "--today", "2027-01-01T10:30:00", *options], capture_output=True, text=True,
                       env=dict(os.environ, QOR_PREFIX=prefix))
    assert r.returncode == 0, r.stderr
    with open(out, "rb") as f:
        return f.read()


def test_a_hundred_thousand_lines_as_qor_batch_answers_them(tmp_path):
    path = str(tmp_path / "in.jsonl")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\ufeff")  # a byte order mark before the first line is ignored
        for i in range(100_000):
            f.write((LINES[i % len(LINES)] % (i % 50 - 10) if i % 997 else "") + "\n")  # blank lines too
        f.write('["MettiADes","last line without its end",30]')
    expected = tool_answers(path, str(tmp_path / "p1"))
    assert expected.count(b"\n") > 99_000
    assert dask_answers(path, str(tmp_path / "out.jsonl"), str(tmp_path / "p2")) == expected
    # Partitions of a given number of lines, one of them short.
    assert dask_answers(path, str(tmp_path / "out2.jsonl"), str(tmp_path / "p3"), "--partition-lines", "30000") == expected
    assert [n for n in os.listdir(tmp_path) if n.startswith(".out")] == []  # no part left behind


def test_a_job_kept_in_one_partition_gives_the_batchs_answers(tmp_path):
    # Two jobs on the collection, one a partition: each starts on an empty one.
    job = ['["Col_QOR.Add",{"$":"nothing"},"a"]', '["Col_QOR.Add",{"$":"nothing"},"a"]', '["Col_QOR.Count"]']
    path = str(tmp_path / "in.jsonl")
    with open(path, "w") as f:
        f.write("\n".join(job + job) + "\n")
    one = str(tmp_path / "one.jsonl")
    with open(one, "w") as f:
        f.write("\n".join(job) + "\n")
    expected = tool_answers(one, str(tmp_path / "p1"))
    assert dask_answers(path, str(tmp_path / "out.jsonl"), str(tmp_path / "p2"), "--partition-lines", "3") == expected * 2


def test_help_says_how_to_keep_dependent_lines_together():
    r = subprocess.run([sys.executable, "-m", "qor.dask", "--help"], capture_output=True, text=True, check=True)
    assert "--partition-lines" in r.stdout and "one partition" in r.stdout and "a file of its own" in r.stdout


@pytest.mark.parametrize("options, message", [(["--regional", "xx-XX"], "qor.dask: "), (["--workers", "0"], "at least 1")])
def test_a_wrong_command_line_stops_before_any_work(tmp_path, options, message):
    path = tmp_path / "in.jsonl"
    path.write_text('["Count"]\n')
    r = subprocess.run([sys.executable, "-m", "qor.dask", str(path), str(tmp_path / "out"), *options],
                       capture_output=True, text=True)
    assert r.returncode == 2 and message in r.stderr
    assert not (tmp_path / "out").exists()
