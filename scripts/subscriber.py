#!/usr/bin/env python3
"""A subscriber's teleprinter on a raw far end of the board emulator.

    python3 scripts/subscriber.py PORT [--answer-back TEXT]

Connects to an emulated exchange line whose far end is raw (5-bit codes as
bytes 0-31, line signals as bytes): the connect is a call to the centre.
Prints what the centre sends (line signals in brackets), answers a call of
the centre, confirms its clears, and types its answer-back (20 codes) when
asked who it is. Each line typed is sent as teleprinter codes with CR LF;
"/clear" clears (hangs up the call, the line stays), "/call" calls again,
"/who" asks the centre who it is (as after a telegram handed in), "/ao"
sends the answer-back unasked (as the subscriber-telegraph trunk expects
after the centre's own), "/quit" or end of input disconnects.
"""
import argparse
import socket
import sys
import threading

from telecodes import TABLE  # code -> (figures, Latin, Russian)
LAT, DIG, RUS = 0, 4, 31
SHIFT = {LAT: 1, DIG: 0, RUS: 2}  # register -> column of TABLE
# Line signals from the centre ("*" and ")" are the board's through-connection
# bytes, not shown).
SIGNALS = {ord("K"): "call", ord("J"): "clear", ord("M"): "answered"}


def codes_of(text, reg):
    """The codes of a text from register reg; the codes and the register after."""
    out = []
    for ch in text.upper():
        if ch == "\n":
            out += [29, 23]
            continue
        if ch == " ":
            out.append(27)
            continue
        for want in ([reg] if reg is not None else []) + [DIG, LAT, RUS]:
            col = SHIFT[want]
            hit = [c for c, row in enumerate(TABLE) if row[col] == ch]
            if hit:
                if want != reg:
                    out.append(want)
                    reg = want
                out.append(hit[0])
                break
    return bytes(out), reg


class Teleprinter:
    def __init__(self, port, answer_back):
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.reg_in = None   # what it prints
        self.reg_out = None  # what it types
        codes, _ = codes_of(answer_back, None)
        self.answer_back = (codes + bytes([27]) * 20)[:20]
        self.lock = threading.Lock()

    def send(self, data):
        with self.lock:
            self.sock.sendall(data)

    def type(self, text):
        codes, self.reg_out = codes_of(text, self.reg_out)
        self.send(codes)

    def listen(self):
        while True:
            data = self.sock.recv(256)
            if not data:
                print("\n[the centre is gone]")
                return
            for b in data:
                if b in (LAT, DIG, RUS):
                    self.reg_in = b
                elif b < 32:
                    if b == 13 and self.reg_in == DIG:
                        print("[who are you]", end="", flush=True)
                        self.send(self.answer_back)
                        self.reg_out = None
                    elif b == 29:
                        print("\r", end="")
                    elif b == 23:
                        print()
                    elif b == 27:
                        print(" ", end="")
                    elif self.reg_in is not None:
                        print(TABLE[b][SHIFT[self.reg_in]], end="", flush=True)
                elif b in SIGNALS:
                    print("[%s]" % SIGNALS[b], end="", flush=True)
                    if b == ord("K"):
                        self.send(b"*")  # the centre calls: answered
                    elif b == ord("J"):
                        self.send(b"J")  # the centre clears: confirmed
            sys.stdout.flush()


def main():
    a = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    a.add_argument("port", type=int)
    a.add_argument("--answer-back", default="ABONENT")
    args = a.parse_args()
    t = Teleprinter(args.port, args.answer_back)
    threading.Thread(target=t.listen, daemon=True).start()
    for line in sys.stdin:
        cmd = line.strip()
        if cmd == "/quit":
            break
        if cmd == "/clear":
            t.send(b"J")
        elif cmd == "/call":
            t.send(b"K")
        elif cmd == "/ao":
            t.send(t.answer_back)
            t.reg_out = None
        elif cmd == "/who":
            t.send(bytes([DIG, 13]))
            t.reg_out = DIG
        else:
            t.type(line.rstrip("\n") + "\n")
    t.sock.close()


if __name__ == "__main__":
    main()
