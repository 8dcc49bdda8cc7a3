"""Throwaway FTP server for the transfer tests: plain FTP, explicit FTPS and
implicit FTPS on free ports of 127.0.0.1, one user, one home folder.

Usage: ftp_server.py HOME USER CERTFILE KEYFILE, the password on standard input.
A fourth listener, plain FTP, takes uploads at 4 KiB/s so that a transfer can be
cancelled while it runs.
Prints "ports PLAIN EXPLICIT IMPLICIT SLOW" on one line once it listens, then serves
until it is terminated.
"""

import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.ioloop import IOLoop
from pyftpdlib.servers import FTPServer


class PatientTLSDataHandler(TLS_DTPHandler):
    """pyftpdlib 1.5.7 closes a data connection that starts its TLS handshake before
    the transfer command arrives (curl does exactly that). Staying readable while
    the handshake is under way lets it finish."""

    def readable(self):
        if self._ssl_accepting:
            return True
        return super().readable()


class ExplicitHandler(TLS_FTPHandler):
    dtp_handler = PatientTLSDataHandler
    tls_control_required = True
    tls_data_required = True
    auth_failed_timeout = 0.1


class ImplicitHandler(ExplicitHandler):
    """TLS from the first byte: the control connection is secured on accept."""

    ssl_context = None

    def handle(self):
        self.secure_connection(self.ssl_context)
        super().handle()


class PlainHandler(FTPHandler):
    auth_failed_timeout = 0.1


class SlowDataHandler(ThrottledDTPHandler):
    read_limit = 4096


class SlowHandler(PlainHandler):
    dtp_handler = SlowDataHandler


def main():
    home, user, certfile, keyfile = sys.argv[1:5]
    password = sys.stdin.readline().rstrip("\n")
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elradfmwMT")
    ioloop = IOLoop.instance()
    servers = []
    for handler in (PlainHandler, ExplicitHandler, ImplicitHandler, SlowHandler):
        handler.authorizer = authorizer
        handler.passive_ports = None
        handler.permit_foreign_addresses = False
        if issubclass(handler, TLS_FTPHandler):
            handler.certfile = certfile
            handler.keyfile = keyfile
        servers.append(FTPServer(("127.0.0.1", 0), handler, ioloop=ioloop))
    ports = [server.socket.getsockname()[1] for server in servers]
    print("ports %d %d %d %d" % tuple(ports), flush=True)
    try:
        ioloop.loop()
    finally:
        for server in servers:
            server.close_all()


if __name__ == "__main__":
    main()
