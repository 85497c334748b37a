#!/usr/bin/python3
"""Runs a Linux program for a Windows test under Wine:
    linux_program_relay.py <error port> <program> [args...]

Wine gives the Windows side no handle of a Linux process, and passes it the test's loopback
sockets (non-blocking) as its standard input and output only. Here they become blocking, the
program's standard error is a connection to the test's <error port> on 127.0.0.1, its output goes
straight to ours, and its input is copied from ours: when our input ends (the test closed it, or
died), the program is killed. The relay ends with the program's exit status.
"""
import os
import socket
import subprocess
import sys
import threading


def main():
    for fd in (0, 1):
        os.set_blocking(fd, True)
    errors = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
    program = subprocess.Popen(sys.argv[2:], stdin=subprocess.PIPE, stderr=errors.fileno(),
                               bufsize=0)
    errors.close()

    def copy_input():
        while True:
            chunk = os.read(0, 4096)
            if not chunk:
                break
            try:
                program.stdin.write(chunk)
            except BrokenPipeError:
                break
        program.kill()

    threading.Thread(target=copy_input, daemon=True).start()
    status = program.wait()
    os._exit(status if status >= 0 else 128 - status)


if __name__ == "__main__":
    main()
