"""A batch file answered by python3 -m qor.dask on 1 and on 4 workers of a
LocalCluster, the cluster started beforehand (its start is not answering),
against qor --batch on the same file:
    PYTHONPATH=build/python /usr/bin/python3 bench/dask_batch.py build/qor [LINES]
The lines: a year of invoices' everyday calls (amounts laid out and in words,
tax codes and VAT numbers checked, dates read, records split), none
depending on another."""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

from distributed import Client, LocalCluster

import qor.dask

CALLS = [
    lambda r: '["FmtNum",%r,14,2,true]' % round(r.random() * 1e6, 2),
    lambda r: '["Num2Let",%d]' % r.randint(0, 10**6),
    lambda r: '["Is_CodFisc","RSSMRA80A01H501U"]',
    lambda r: '["Is_PITest","%011d"]' % r.randint(0, 10**11 - 1),
    lambda r: '["MettiADes","%s",40]' % ("Fattura n. %d del cliente" % r.randint(1, 99999)),
    lambda r: '["Msk2Date","%02d/%02d/%04d"]' % (r.randint(1, 28), r.randint(1, 12), r.randint(1990, 2030)),
    lambda r: '["GetPipeStr","%s",%d]' % ("|".join(str(r.randint(0, 999)) for _ in range(12)), r.randint(1, 12)),
    lambda r: '["CalcIVA",%r,22]' % round(r.random() * 1e4, 2),
    lambda r: '["Giustif","%s",60]' % " ".join(r.choice(["merce", "resa", "fattura", "saldo", "Iva"]) for _ in range(20)),
    lambda r: '["AddMesi","%02d/%02d/2026",%d]' % (r.randint(1, 28), r.randint(1, 12), r.randint(-24, 24)),
]


def timed(client, args):
    start = time.perf_counter()
    qor.dask.run(args, client)
    return time.perf_counter() - start


def main():
    p = argparse.ArgumentParser()
    p.add_argument("tool")
    p.add_argument("lines", type=int, nargs="?", default=2_000_000)
    a = p.parse_args()
    r = random.Random(1)
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "in.jsonl")
        with open(path, "w") as f:
            f.write("\n".join(CALLS[i % len(CALLS)](r) for i in range(a.lines)) + "\n")
        env = dict(os.environ, QOR_PREFIX=os.path.join(scratch, "prefix"))
        os.environ["QOR_PREFIX"] = env["QOR_PREFIX"]
        start = time.perf_counter()
        with open(path, "rb") as i, open(os.path.join(scratch, "tool.jsonl"), "wb") as o:
            subprocess.run([a.tool, "--batch", "--regional", "it-IT"], stdin=i, stdout=o, env=env, check=True)
        print(f"{a.lines} lines, qor --batch: {time.perf_counter() - start:.2f} s")
        with open(os.path.join(scratch, "tool.jsonl"), "rb") as f:
            expected = f.read()
        times = {}
        for workers in (1, 4):
            with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None,
                              silence_logs=40) as cluster, Client(cluster) as client:
                out = os.path.join(scratch, f"out{workers}.jsonl")
                args = qor.dask.parse([path, out, "--regional", "it-IT"])
                timed(client, args)  # the workers' first import of the package
                times[workers] = min(timed(client, args) for _ in range(3))
                with open(out, "rb") as f:
                    same = f.read() == expected
                print(f"{workers} worker(s): {times[workers]:.2f} s, {'the same bytes' if same else 'DIFFERENT'}")
        print(f"4 workers against 1: {times[1] / times[4]:.2f} times faster")


if __name__ == "__main__":
    sys.exit(main())
