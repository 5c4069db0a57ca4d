#!/usr/bin/env python3
"""Load tests of the lobby server on loopback (results in servers/README.md).

  lobby-load.py idle  --port P --pid PID [--count 10000]
      opens COUNT idle connections, then prints the server's memory, threads and descriptors and
      whether a login from another address is still answered.
  lobby-load.py flood --port P --pid PID [--rate 1000] [--seconds 10]
      sends RATE logins of new accounts a second from 127.0.0.1 (each on its own connection, kept
      open) while a bystander on 127.0.0.2 logs in once a second; prints how long the bystander
      waited and how the flood was answered.
"""
import argparse, resource, selectors, socket, struct, sys, threading, time

LOGIN, SUCCEED, NO_NAME, FAILED = 10008, 10000, 10006, 10007


def text(s):
    b = s.encode()
    return struct.pack('<i', len(b)) + b


def login_frame(account, password):
    body = struct.pack('<i', 0) + text('1.0.0') + text('1') + struct.pack('<i', 1) + text(account) + text(password)
    return struct.pack('<iH', 6 + len(body), LOGIN) + body


def server_state(pid):
    status = open(f'/proc/{pid}/status').read().split('\n')
    field = lambda name: next(l.split()[1] for l in status if l.startswith(name))
    import os
    fds = len(os.listdir(f'/proc/{pid}/fd'))
    return {'rss_mb': int(field('VmRSS:')) / 1024, 'threads': int(field('Threads:')), 'fds': fds}


def connect(port, source='127.0.0.1'):
    s = socket.socket()
    s.bind((source, 0))
    s.connect(('127.0.0.1', port))
    return s


def reply_id(sock, timeout):
    sock.settimeout(timeout)
    head = b''
    while len(head) < 6:
        chunk = sock.recv(6 - len(head))
        if not chunk:
            return None
        head += chunk
    length, ident = struct.unpack('<iH', head)
    rest = length - 6
    while rest > 0:
        rest -= len(sock.recv(rest))
    return ident


def timed_login(port, source, account, password, timeout=30):
    start = time.monotonic()
    s = connect(port, source)
    s.sendall(login_frame(account, password))
    try:
        ident = reply_id(s, timeout)
    except socket.timeout:
        ident = None
    s.close()
    return time.monotonic() - start, ident


def idle(args):
    before = server_state(args.pid)
    conns = []
    start = time.monotonic()
    for i in range(args.count):
        conns.append(connect(args.port))
    opened = time.monotonic() - start
    time.sleep(2)
    during = server_state(args.pid)
    waited, ident = timed_login(args.port, '127.0.0.2', 'idle-bystander', 'pw')
    alive = 0
    for s in conns[:200]:
        s.setblocking(False)
        try:
            alive += 0 if s.recv(1) == b'' else 1
        except BlockingIOError:
            alive += 1
    print(f'idle connections {args.count} opened in {opened:.1f} s')
    print(f'server before: {before}')
    print(f'server with them: {during}')
    print(f'bystander login: {waited * 1000:.0f} ms, reply {ident}; {alive} of 200 sampled still open')
    for s in conns:
        s.close()


def flood(args):
    timed_login(args.port, '127.0.0.2', 'flood-bystander', 'pw')  # the account exists before the flood
    sel = selectors.DefaultSelector()
    counts = {}
    stop = threading.Event()
    waits = []

    def bystander():
        while not stop.is_set():
            waited, ident = timed_login(args.port, '127.0.0.2', 'flood-bystander', 'pw')
            waits.append((waited, ident))
            time.sleep(max(0.0, 1.0 - waited))

    t = threading.Thread(target=bystander)
    t.start()
    start = time.monotonic()
    sent = 0
    peak = server_state(args.pid)
    while time.monotonic() - start < args.seconds:
        due = int((time.monotonic() - start) * args.rate)
        while sent < due:
            try:
                s = connect(args.port)
            except OSError as e:
                counts['connect ' + e.strerror] = counts.get('connect ' + e.strerror, 0) + 1
                sent += 1
                continue
            s.sendall(login_frame(f'flood{start:.0f}-{sent}', 'pw'))
            s.setblocking(False)
            sel.register(s, selectors.EVENT_READ)
            sent += 1
        for key, _ in sel.select(timeout=0.001):
            try:
                head = key.fileobj.recv(6)
            except OSError:
                head = b''
            name = {SUCCEED: 'succeed', NO_NAME: 'created', FAILED: 'refused'}.get(
                struct.unpack('<iH', head)[1] if len(head) == 6 else 0, 'closed')
            counts[name] = counts.get(name, 0) + 1
            sel.unregister(key.fileobj)
        state = server_state(args.pid)
        if state['rss_mb'] > peak['rss_mb']:
            peak = state
    stop.set()
    t.join()
    print(f'flood: {sent} logins in {args.seconds} s from 127.0.0.1; replies {counts}')
    print(f'server at its peak: {peak}')
    ws = sorted(w for w, _ in waits)
    print(f'bystander on 127.0.0.2: {len(ws)} logins, replies {sorted(set(i for _, i in waits))}, '
          f'p50 {ws[len(ws) // 2] * 1000:.0f} ms, max {ws[-1] * 1000:.0f} ms')
    for key in list(sel.get_map().values()):
        key.fileobj.close()


def main():
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('mode', choices=['idle', 'flood'])
    p.add_argument('--port', type=int, required=True)
    p.add_argument('--pid', type=int, required=True)
    p.add_argument('--count', type=int, default=10000)
    p.add_argument('--rate', type=int, default=1000)
    p.add_argument('--seconds', type=float, default=10)
    args = p.parse_args()
    (idle if args.mode == 'idle' else flood)(args)


if __name__ == '__main__':
    sys.exit(main())
