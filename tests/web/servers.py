#!/usr/bin/env python3
"""Loopback servers for the download engine tests.

    servers.py http  ROOT   web server over ROOT with a few special paths
                            (/cut/... and /slow/...: broken zip transfers,
                            /endless-nolength.bin and /trickle.bin: bodies
                            that never end, fast and two bytes at a time)
    servers.py proxy        HTTP proxy that answers every request itself
    servers.py tileproxy ROOT
                            HTTP proxy that answers a request for any host
                            with the file of ROOT at the address's path
    servers.py ftp   ROOT   anonymous read-only FTP server over ROOT

Each binds 127.0.0.1 on a free port, prints "PORT <n>" on its first line and
serves until it is terminated. Nothing is forwarded anywhere.
"""
import http.server
import os
import socketserver
import sys
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, body, status=200, length=None, ctype="application/octet-stream"):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == "/ua":
            return self.send_body(self.headers.get("User-Agent", "").encode(), ctype="text/plain")
        if path == "/empty.txt":
            return self.send_body(b"")
        if path == "/truncated.zip" or path == "/truncated.txt":
            # Announces 100000 bytes, sends 5000 and closes.
            self.send_body(b"PK\x03\x04" + b"x" * 4996, length=100000)
            self.close_connection = True
            return
        if path == "/endless.bin":
            self.send_response(200)
            self.send_header("Content-Length", str(1 << 40))
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b"z" * 16384)
                    self.wfile.flush()
                    time.sleep(0.01)
            except OSError:
                pass
            self.close_connection = True
            return
        if path == "/endless-nolength.bin":
            # An endless body without Content-Length, ended by the close.
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b"n" * 16384)
                    self.wfile.flush()
            except OSError:
                pass
            self.close_connection = True
            return
        if path == "/trickle.bin":
            # Two bytes at a time, for ever: never stalled, never done.
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b"tt")
                    self.wfile.flush()
                    time.sleep(0.05)
            except OSError:
                pass
            self.close_connection = True
            return
        if path == "/error500.txt":
            return self.send_body(b"<html>server error</html>", status=500, ctype="text/html")
        if path == "/redirect.txt":
            self.send_response(302)
            self.send_header("Location", "/files/hello.txt")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path.startswith("/cut/") or path.startswith("/slow/") or path.startswith("/endless/"):
            # A site whose zip archives arrive broken: under /cut/ half of the
            # bytes of the announced length; under /slow/ the right length
            # announced, the bytes in small pieces and the last one held
            # back (a transfer that is never done); under /endless/ the
            # archive's bytes and then more without end, no length announced.
            # Other files of the site are served whole.
            rel = path.split("/", 2)[2]
            full = os.path.join(self.directory, rel)
            if not os.path.isfile(full):
                return self.send_body(b"not found", status=404, ctype="text/plain")
            with open(full, "rb") as f:
                data = f.read()
            if not rel.endswith(".zip"):
                return self.send_body(data)
            if path.startswith("/cut/"):
                self.send_body(data[: len(data) // 2], length=len(data))
                self.close_connection = True
                return
            if path.startswith("/slow/"):
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                try:
                    for at in range(0, len(data) - 1, 1024):
                        self.wfile.write(data[at:min(at + 1024, len(data) - 1)])
                        self.wfile.flush()
                        time.sleep(0.01)
                    time.sleep(30)
                except OSError:
                    pass
                self.close_connection = True
                return
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                self.wfile.write(data)
                while True:
                    self.wfile.write(b"z" * 16384)
                    self.wfile.flush()
                    time.sleep(0.01)
            except OSError:
                pass
            self.close_connection = True
            return
        if path.startswith("/html/"):
            return self.send_body(b"<html><body>Not here</body></html>", ctype="text/html")
        return super().do_GET()


class ProxyHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        # A proxy request names the whole address; answer it here.
        body = ("PROXIED " + self.path + " UA=" + self.headers.get("User-Agent", "")).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class TileProxyHandler(Handler):
    """Serves the path of a proxied address (any host) from the root."""

    def do_GET(self):
        from urllib.parse import urlsplit
        self.path = urlsplit(self.path).path or "/"
        return super().do_GET()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A client that hangs up early (a transfer stopped at its limits) is
        # expected here, not a fault of the server.
        pass


def announce(port):
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()


def main():
    mode = sys.argv[1]
    if mode == "http":
        root = sys.argv[2]
        handler = lambda *a, **k: Handler(*a, directory=root, **k)
        server = Server(("127.0.0.1", 0), handler)
        announce(server.server_address[1])
        server.serve_forever()
    elif mode == "proxy":
        server = Server(("127.0.0.1", 0), ProxyHandler)
        announce(server.server_address[1])
        server.serve_forever()
    elif mode == "tileproxy":
        root = sys.argv[2]
        handler = lambda *a, **k: TileProxyHandler(*a, directory=root, **k)
        server = Server(("127.0.0.1", 0), handler)
        announce(server.server_address[1])
        server.serve_forever()
    elif mode == "ftp":
        import logging
        from pyftpdlib.authorizers import DummyAuthorizer
        from pyftpdlib.handlers import FTPHandler
        from pyftpdlib.servers import FTPServer
        logging.disable(logging.CRITICAL)
        authorizer = DummyAuthorizer()
        authorizer.add_anonymous(os.path.abspath(sys.argv[2]))
        FTPHandler.authorizer = authorizer
        FTPHandler.masquerade_address = None
        FTPHandler.permit_foreign_addresses = False
        server = FTPServer(("127.0.0.1", 0), FTPHandler)
        announce(server.socket.getsockname()[1])
        server.serve_forever()
    else:
        sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
