#!/usr/bin/env python3
"""A minimal SMTP sink for the send benchmarks: accepts every command, reads the data to
the end-of-data line and discards it (or saves the first message's data with --save)."""
import socket
import sys


def serve(port, save):
    srv = socket.socket()
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", port))
    srv.listen(4)
    print(srv.getsockname()[1], flush=True)
    while True:
        conn, _ = srv.accept()
        with conn:
            f = conn.makefile("rb", buffering=1 << 20)
            conn.sendall(b"220 sink\r\n")
            while True:
                line = f.readline()
                if not line:
                    break
                verb = line[:4].upper()
                if verb == b"DATA":
                    conn.sendall(b"354 go\r\n")
                    out = open(save, "wb") if save else None
                    tail = b""
                    while True:
                        chunk = f.read1(1 << 20)
                        if not chunk:
                            break
                        if out:
                            out.write(chunk)
                        probe = tail + chunk
                        if probe.endswith(b"\r\n.\r\n"):
                            break
                        tail = probe[-4:]
                    if out:
                        out.close()
                        save = None
                    conn.sendall(b"250 queued\r\n")
                elif verb == b"QUIT":
                    conn.sendall(b"221 bye\r\n")
                    break
                elif verb == b"EHLO":
                    conn.sendall(b"250-sink\r\n250 SIZE 0\r\n")
                else:
                    conn.sendall(b"250 ok\r\n")


if __name__ == "__main__":
    serve(int(sys.argv[1]) if len(sys.argv) > 1 else 0, sys.argv[2] if len(sys.argv) > 2 else None)
