#!/usr/bin/env python3
"""The teleprinter of the demo's indexing position on a raw far end.

Connects to the far end of the indexing line (default port 7015, line 15
of the demo set up as the README says; give another port as the
argument), prints what the centre
sends, answers the centre's answer-back request with the position's
answer-back, and sends each line typed here, ended by a carriage return,
as the operator's routing line.
"""
import select
import socket
import sys

from telecodes import TABLE  # code -> (figures, Latin, Russian)
SHIFT = {0: 1, 4: 0, 31: 2}  # shift code -> register (index into a row)
SHIFT_OF = {0: 4, 1: 0, 2: 31}
LF, BLANK, CR, WHO = 23, 27, 29, 13
ANSWERBACK = "ИНДЕКСАЦИЯ 100015 01"  # twenty characters


def codes(text, reg):
    """The codes of a text and the register after it."""
    out = bytearray()
    for ch in text.upper():
        if ch == " ":
            out.append(BLANK)
            continue
        if ch == "\r":
            out.append(CR)
            continue
        found = [(r, c) for c, row in enumerate(TABLE) for r in range(3) if row[r] == ch]
        if not found:
            continue
        r, c = next(((r, c) for r, c in found if r == reg), found[0])
        if r != reg:
            out.append(SHIFT_OF[r])
            reg = r
        out.append(c)
    return bytes(out), reg


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 7015
    s = socket.create_connection(("127.0.0.1", port))
    rx, tx = None, None
    while True:
        ready, _, _ = select.select([s, sys.stdin], [], [])
        if s in ready:
            data = s.recv(4096)
            if not data:
                return
            for b in data:
                if b >= 32:
                    continue  # a line signal
                if b in SHIFT:
                    rx = SHIFT[b]
                elif b == CR:
                    sys.stdout.write("\r")
                elif b == LF:
                    sys.stdout.write("\n")
                elif b == BLANK:
                    sys.stdout.write(" ")
                elif rx == 0 and b == WHO:
                    answer, tx = codes(ANSWERBACK, tx)
                    s.sendall(answer)
                elif rx is not None:
                    sys.stdout.write(TABLE[b][rx])
            sys.stdout.flush()
        if sys.stdin in ready:
            line = sys.stdin.readline()
            if not line:
                return
            out, tx = codes(line.rstrip("\n") + "\r", tx)
            s.sendall(out)


if __name__ == "__main__":
    main()
