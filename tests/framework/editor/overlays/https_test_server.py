#!/usr/bin/env python3
"""A small HTTPS server on 127.0.0.1 for the URL fetcher's tests.

Usage: https_test_server.py FOLDER

Makes a self-signed certificate for 127.0.0.1 in FOLDER (certificate.pem) with openssl, serves
the replies below on a free port, writes that port to FOLDER/port once it listens and appends
every request's path to FOLDER/requests.log. The version reply can be changed while the server
runs: FOLDER/version_reply holds its body, FOLDER/version_status its status, and while
FOLDER/version_stall exists the reply stalls. It stops by itself after two and a half minutes at
the latest, so that a test that dies cannot leave it behind.
"""

import http.server
import os
import ssl
import subprocess
import sys
import threading
import time

LIFETIME_SECONDS = 150
STALL_SECONDS = 60
REPLY_LIMIT = 4096   # the fetcher's bound on a reply


def make_certificate(folder):
    key = os.path.join(folder, "key.pem")
    certificate = os.path.join(folder, "certificate.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-keyout", key, "-out", certificate, "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return certificate, key


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body, announce_length=True):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        if announce_length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        self.wfile.write(body)

    def stall(self):
        deadline = time.monotonic() + STALL_SECONDS
        while time.monotonic() < deadline:
            time.sleep(0.05)
        self.reply(200, b"late")

    def version_reply(self):
        def setting(name):
            path = os.path.join(self.server.folder, name)
            if not os.path.exists(path):
                return None
            with open(path, "rb") as f:
                return f.read()

        if setting("version_stall") is not None:
            self.stall()
            return

        body = setting("version_reply")
        status = setting("version_status")
        self.reply(int(status) if status else 200, b"1.0.5" if body is None else body)

    def do_GET(self):
        with open(os.path.join(self.server.folder, "requests.log"), "a") as log:
            log.write(self.path + "\n")

        path = self.path.split("?")[0]

        if path == "/api/version.php":
            self.version_reply()
        elif path == "/missing":
            self.reply(404, b"<html><body>Not here</body></html>")
        elif path == "/empty":
            self.reply(200, b"")
        elif path == "/exact":
            self.reply(200, b"7" * REPLY_LIMIT)
        elif path == "/long":
            self.reply(200, b"8" * (REPLY_LIMIT + 1))
        elif path == "/unannounced":
            self.reply(200, b"9" * (16 * REPLY_LIMIT), announce_length=False)
        elif path == "/slow":
            time.sleep(0.3)
            self.reply(200, b"slow")
        elif path == "/stall":
            self.stall()
        else:
            self.reply(400, b"bad request")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass   # a client that stops reading early (the fetcher refusing a long reply) is expected


def main():
    folder = sys.argv[1]
    certificate, key = make_certificate(folder)

    server = Server(("127.0.0.1", 0), Handler)
    server.folder = folder

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)

    threading.Timer(LIFETIME_SECONDS, server.shutdown).start()

    port_file = os.path.join(folder, "port")
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)

    server.serve_forever(poll_interval=0.1)


if __name__ == "__main__":
    main()
