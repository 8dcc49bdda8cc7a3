"""The transfer tests' FTP server (ftp_server.py) with two additions for the publish
tests: every command that reaches the server is appended to a log file, one per
line ("STOR site/index.html"), and with --hide-dot-files folder listings leave out
names that begin with a dot, as many hosting servers do. Such files can still be
downloaded by name.

Usage: publish_ftp_server.py LOG [--hide-dot-files] HOME USER CERTFILE KEYFILE,
the password on standard input; prints the ports as ftp_server.py does.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ftp_server  # noqa: E402
from pyftpdlib.filesystems import AbstractedFS  # noqa: E402
from pyftpdlib.handlers import FTPHandler  # noqa: E402


def log_commands(path):
    log = open(path, "a", buffering=1, encoding="utf-8")
    original = FTPHandler.pre_process_command

    def pre_process_command(self, line, cmd, arg):
        log.write(("PASS ******" if cmd == "PASS" else line) + "\n")
        return original(self, line, cmd, arg)

    FTPHandler.pre_process_command = pre_process_command


def hide_dot_files():
    original = AbstractedFS.listdir

    def listdir(self, path):
        return [name for name in original(self, path) if not name.startswith(".")]

    AbstractedFS.listdir = listdir


def main():
    log_commands(sys.argv[1])
    rest = sys.argv[2:]
    if rest and rest[0] == "--hide-dot-files":
        hide_dot_files()
        rest = rest[1:]
    sys.argv = [sys.argv[0]] + rest
    ftp_server.main()


if __name__ == "__main__":
    main()
