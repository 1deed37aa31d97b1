"""The 5-bit teleprinter code of the centre's lines, for the far-end
scripts: TABLE[code] is the code's (figures, Latin, Russian) character;
code 0 is the Latin shift, 4 the figures shift, 31 the Russian shift, 23
line feed, 27 blank, 29 carriage return, 13 in figures who-are-you."""

TABLE = [
    ("", "", ""), ("(", "K", "К"), ("1", "Q", "Я"), ("7", "U", "У"),
    ("", "", ""), ("Ю", "J", "Й"), ("2", "W", "В"), ("-", "A", "А"),
    ("/", "X", "Ь"), ("Э", "F", "Ф"), ("6", "Y", "Ы"), ("'", "S", "С"),
    ("?", "B", "Б"), ("", "D", "Д"), ("+", "Z", "З"), ("3", "E", "Е"),
    ("=", "V", "Ж"), (":", "C", "Ц"), ("0", "P", "П"), ("8", "I", "И"),
    ("Ш", "G", "Г"), ("4", "R", "Р"), (")", "L", "Л"), ("", "", ""),
    (".", "M", "М"), (",", "N", "Н"), ("Щ", "H", "Х"), ("", "", ""),
    ("9", "O", "О"), ("", "", ""), ("5", "T", "Т"), ("", "", ""),
]
