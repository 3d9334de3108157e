#!/usr/bin/env python3
"""Serves the browser build on this machine: the right types for .wasm and .data, each file
gzip-compressed once (kept beside it as .gz) for browsers that take it, and the two headers
that let the game's worker thread share memory with the page (cross-origin isolation).

usage: web_serve.py FOLDER [--port N] [--host ADDR]   (port 0 picks a free one)
Prints "serving http://HOST:PORT/skyline.html" once it listens.
"""
import argparse
import functools
import gzip
import http.server
import os
import sys
import threading

TYPES = {".wasm": "application/wasm", ".data": "application/octet-stream", ".js": "text/javascript",
         ".html": "text/html; charset=utf-8", ".png": "image/png", ".json": "application/json"}
COMPRESSED = (".wasm", ".data", ".js", ".html")


LOCK = threading.Lock()


def compressed_copy(path):
    """path + '.gz', made again whenever the file is newer."""
    gz = path + ".gz"
    with LOCK:
        if not os.path.exists(gz) or os.path.getmtime(gz) < os.path.getmtime(path):
            with open(path, "rb") as src, gzip.open(gz + ".tmp", "wb", compresslevel=9) as dst:
                dst.write(src.read())
            os.replace(gz + ".tmp", gz)
    return gz


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        ext = os.path.splitext(path)[1]
        if ext in COMPRESSED and os.path.isfile(path) and "gzip" in self.headers.get("Accept-Encoding", ""):
            gz = compressed_copy(path)
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(os.path.getsize(gz)))
            self.end_headers()
            return open(gz, "rb")
        return super().send_head()

    def log_message(self, fmt, *args):
        pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--host", default="127.0.0.1")
    a = ap.parse_args()
    handler = functools.partial(Handler, directory=a.folder)
    server = http.server.ThreadingHTTPServer((a.host, a.port), handler)
    host = "localhost" if a.host in ("127.0.0.1", "0.0.0.0", "") else a.host
    print("serving http://%s:%d/skyline.html" % (host, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
