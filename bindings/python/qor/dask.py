"""Answers a batch file on a Dask distributed cluster:

    python3 -m qor.dask IN.jsonl OUT.jsonl [--scheduler ADDRESS] [--workers N]
                        [--partition-lines K] [--regional TEXT] [--today YYYY-MM-DDTHH:MM:SS]

The file is cut into partitions (K lines each with --partition-lines); each
is answered inside a worker by the qor package, on a fresh object and
collection of its own, and the answers are written in input order. OUT is then byte for byte what
`qor --batch < IN.jsonl` writes for every line that does not depend on an
earlier one.
"""
import argparse
import os
import sys

EPILOG = """\
Lines that depend on earlier lines -- the calls of the collection
(Col_QOR.*), settings saved then loaded (registry, INI files, the settings
store), files written then read -- give qor --batch's answers only when they
are answered in one partition: keep each such job together with
--partition-lines large enough to hold it (partitions start at line 1, K+1,
2K+1, ...), or give each job a file of its own and run one command per file.
The workers keep the registry and files under the QOR_PREFIX of their
environment (registry.db is shared safely). Without --scheduler a
LocalCluster of N processes runs on this machine. IN and the folder of OUT
must be reachable at the same paths from the workers (as on a LocalCluster,
or a shared file system): the workers read their lines from IN and write
their answers beside OUT."""


def answer_partition(in_path, start, end, first, out_path, regional, today):
    """Answers the lines of IN from byte start to byte end (both at line
    starts) into out_path, as qor --batch writes them; the size written."""
    import qor
    from qor import _qor

    if regional:
        qor.set_regional(regional)
    qor.set_today(today)
    with open(in_path, "rb") as f:
        text = os.pread(f.fileno(), end - start, start)
    answers = _qor._Batch().answer_lines(text, first)
    with open(out_path, "wb") as f:
        f.write(answers)
    return len(answers)


def bounds_by_lines(path, k):
    """Where each partition of k lines starts, and the end."""
    starts = [0]
    with open(path, "rb") as f:
        data = f.read()
    at = 0
    while True:
        for _ in range(k):
            at = data.find(b"\n", at)
            if at < 0:
                return starts + [len(data)] if starts[-1] < len(data) else starts
            at += 1
        if at >= len(data):
            return starts + [len(data)]
        starts.append(at)


def bounds_by_size(path, parts):
    """About parts partitions of equal size, each cut after a line end."""
    size = os.path.getsize(path)
    starts = [0]
    with open(path, "rb") as f:
        for i in range(1, parts):
            f.seek(max(size * i // parts, starts[-1]))
            f.readline()
            at = f.tell()
            if at >= size:
                break
            if at > starts[-1]:
                starts.append(at)
    return starts + [size] if size else starts


def parse(argv):
    p = argparse.ArgumentParser(prog="python3 -m qor.dask", description=__doc__.split("\n\n")[0],
                                epilog=EPILOG, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("input", metavar="IN.jsonl")
    p.add_argument("output", metavar="OUT.jsonl")
    p.add_argument("--scheduler", metavar="ADDRESS", help="a running scheduler (tcp://host:8786)")
    p.add_argument("--workers", type=int, default=4, metavar="N",
                   help="the workers of the LocalCluster made without --scheduler (default 4)")
    p.add_argument("--partition-lines", type=int, metavar="K",
                   help="lines a partition holds (default: four partitions a worker, cut by size at line ends)")
    p.add_argument("--regional", metavar="TEXT", help="as qor --regional")
    p.add_argument("--today", metavar="YYYY-MM-DDTHH:MM:SS", help="as qor --today")
    a = p.parse_args(argv)
    if a.workers < 1 or (a.partition_lines is not None and a.partition_lines < 1):
        p.error("--workers and --partition-lines are at least 1")
    return a


def run(a, client=None):
    import qor

    # The settings are read here first, so that a bad one stops before any work.
    if a.regional:
        qor.set_regional(a.regional)
    qor.set_today(a.today)
    in_path = os.path.abspath(a.input)
    out_path = os.path.abspath(a.output)
    open(in_path, "rb").close()
    cluster = None
    if client is None:
        from distributed import Client, LocalCluster
        if a.scheduler:
            client = Client(a.scheduler)
        else:
            cluster = LocalCluster(n_workers=a.workers, threads_per_worker=1, processes=True,
                                   dashboard_address=None, silence_logs=40)
            client = Client(cluster)
    parts = []
    try:
        workers = max(1, len(client.scheduler_info()["workers"]))
        if a.partition_lines:
            starts = bounds_by_lines(in_path, a.partition_lines)
        else:
            starts = bounds_by_size(in_path, workers * 4)
        folder, name = os.path.split(out_path)
        parts = [os.path.join(folder, f".{name}.{os.getpid()}.{i}") for i in range(len(starts) - 1)]
        futures = [client.submit(answer_partition, in_path, starts[i], starts[i + 1], i == 0, parts[i],
                                 a.regional, a.today, pure=False)
                   for i in range(len(parts))]
        # Each part goes out as soon as it and those before it are answered.
        with open(out_path, "wb") as out:
            for fut, part in zip(futures, parts):
                size = fut.result()
                with open(part, "rb") as f:
                    done = 0
                    while done < size:
                        n = os.sendfile(out.fileno(), f.fileno(), done, size - done)
                        if n == 0:
                            raise OSError(f"{part}: shorter than its answers")
                        done += n
                os.unlink(part)
    finally:
        for part in parts:
            if os.path.exists(part):
                os.unlink(part)
        if cluster:
            client.close()
            cluster.close()


def main(argv=None):
    a = parse(sys.argv[1:] if argv is None else argv)
    try:
        run(a)
    except ValueError as e:
        print(f"qor.dask: {e}", file=sys.stderr)
        return 2
    except OSError as e:
        print(f"qor.dask: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
