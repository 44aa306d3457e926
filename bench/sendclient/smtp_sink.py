#!/usr/bin/env python3
"""A minimal SMTP sink for the send benchmarks: accepts every command, reads the data to
the end-of-data line and discards it (or saves the first message's data to the file
named second). With --tls CERT KEY it offers STARTTLS and takes AUTH.
usage: smtp_sink.py [--tls CERT KEY] PORT [SAVE]"""
import socket
import ssl
import sys


def serve(port, save, tls=None):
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
            secured = False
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
                    offer = b"250-AUTH PLAIN LOGIN\r\n" if secured else b"250-STARTTLS\r\n" if tls else b""
                    conn.sendall(b"250-sink\r\n" + offer + b"250 SIZE 0\r\n")
                elif verb == b"STAR" and tls and not secured:
                    conn.sendall(b"220 go ahead\r\n")
                    conn = tls.wrap_socket(conn, server_side=True)
                    f = conn.makefile("rb", buffering=1 << 20)
                    secured = True
                elif verb == b"AUTH":
                    if len(line.split()) == 2:  # no initial response: ask for it
                        conn.sendall(b"334 \r\n")
                        f.readline()
                    conn.sendall(b"235 ok\r\n")
                else:
                    conn.sendall(b"250 ok\r\n")


if __name__ == "__main__":
    args = sys.argv[1:]
    context = None
    if args[:1] == ["--tls"]:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args[1], args[2])
        args = args[3:]
    serve(int(args[0]) if args else 0, args[1] if len(args) > 1 else None, context)
