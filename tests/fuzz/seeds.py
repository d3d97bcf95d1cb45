#!/usr/bin/env python3
"""Writes the seed corpus of one fuzz target:  seeds.py TARGET FOLDER

The seeds are cases of the unit tests' tables (for the URL targets, the web-platform-tests
data), each in the input layout that its target's opening comment describes. One file a seed,
named after its SHA-1."""

import hashlib
import json
import pathlib
import sys

TOP = pathlib.Path(__file__).resolve().parents[2]


def url_parser():
    data = TOP / "tests/data/wpt"
    for case in json.loads((data / "urltestdata.json").read_text()):
        if isinstance(case, dict):
            yield case["input"]
            if case.get("base"):
                yield case["base"] + "\n" + case["input"]


def url_pattern():
    data = TOP / "tests/data/wpt"
    for case in json.loads((data / "urlpatterntestdata.json").read_text()):
        if case.get("pattern") and isinstance(case["pattern"][0], str):
            yield case["pattern"][0] + "\n" + "https://www.tovel.example/a?b#c"


FIELDS = '"user_id":"u1","refresh_token":"abcdefghijklmnop"'


def shared_record():
    yield '{"v":1,' + FIELDS + ',"updated_at":7}'
    yield '{"updated_at":7,"refresh_token":"abcdefghijklmnop","v":1,"user_id":"u1"}'
    yield ' \t\r\n{ "v" : 1 , "user_id" : "u1" , "refresh_token" : "abcdefghijklmnop" } \n '
    yield r'{"v":1,"user_id":"\u0075\u0031","refresh_token":"abcdefghijklmno\u0070"}'
    yield '{"v":1,' + FIELDS + ',"updated_at":-9223372036854775808}'
    yield '{"v":1,' + FIELDS + ',"updated_at":9223372036854775808}'
    yield '{"v":1,' + FIELDS + ',"updated_at":1e3}'
    yield '{"v":256,' + FIELDS + '}'
    yield ('{"x":{"a":[1,2.5e-3,{"b":null}],"c":"\\ud83d\\ude00"},"v":1,"y":true,' + FIELDS +
           ',"z":[]}')
    yield '{"x":1,"x":2,"v":1,' + FIELDS + '}'
    yield '{"x":1e999,"v":1,' + FIELDS + '}'
    yield '{"v":1,"user_id":"u1",' + FIELDS + '}'
    yield '[1,"u1","abcdefghijklmnop"]'
    yield '[1,"u1","abcdefghijklmnop",99]'
    yield '[1,"u1","abcdefghijklmnop",99,0]'
    yield '{"v":1,' + FIELDS + '}x'
    yield '{"x":' + '[' * 130 + ']' * 130 + ',"v":1,' + FIELDS + '}'
    yield b'{"x":"caf\xc3\xa9","v":1,' + FIELDS.encode() + b'}'


def signin_reply():
    # The first byte picks the status (0: 200, 1: 201, 9: 401, 10: 403, 11: 404, 12: 500), the
    # second whether the body was read to its end (0) or not.
    replies = [
        '{"token":"access","refreshToken":"renewed-refresh-token"}',
        '{"ticket":"abcdefghijklmnop"}',
        '{"ticket":"abcdefghijklmno"}',
        '{"user":{"id":"u1"},"token":"","refreshToken":"r"}',
        '{"user":{"id":7},"token":"t","refreshToken":"r"}',
        '[{"token":"t"}]',
        '',
        '<html><body>busy</body></html>',
        '\ufeff{"ticket":"abcdefghijklmnop"}',
        '{"ticket":"abcdefghijklmnop"} {"ticket":"x"}',
    ]
    for reply in replies:
        yield b"\x00\x00" + reply.encode()
    for status in (1, 9, 10, 11, 12):
        yield bytes([status, 0]) + replies[1].encode()
    yield b"\x00\x01" + replies[1].encode()


def base64_chunk():
    yield from ["QUJD", "QQ==", "QQ=", "QQ", "QQ==garbage!", "Q", "QU\nJD\r\n", " Q U J D ",
                "-", "_", "QUJD\x00", "TWFu" * 20 + "TWE=", "SGVsbG8sIHdvcmxkIQ==\tSGk="]


def installer_name():
    yield from ["C:\\Users\\me\\Setup 1.2.EXE", "pos-1.2.3.AppImage", "../../update.deb",
                "tovel.msi", "...exe...", "a/b\\", "setup.txt", "", "\u0646\u0635\u0628.exe",
                "x" * 124 + ".exe", "x" * 125 + ".exe", ".hidden.deb"]


def js_string_literal():
    yield from [
        "https://app.tovel.example/app/pos?standalone=1&sv=1.0.0.12",
        "\u0635\u0646\u062f\u0648\u0642\u0650 \u0641\u0631\u0648\u0634",
        "a\u200db\u200cc", "a\u2028b\u2029c", "a\u00a0b\u3000c", "a\x00b", "a\x001", "a\x00",
        "\t\r\n", 'say "hi" \\ bye', "it's", "\x01\x1f\x7f\u0085", "\ufeffx",
        "\ue000\U000F0000", "\u0378\U0010FFFF", "\U0001F600", "",
        "\u0642\u0650\u200d\u2028\u00a0'\"\\`${x}</script>",
        b"a\xffb", b"a\xe2\x80", b"\xed\xa0\x80", b"\xc0\xaf",
    ]


KEY = "".join("%02x" % (i * 37 % 256) for i in range(32))
HREF = '"https://app.tovel.example/app/pos?standalone=1&sv=1.0.0.12"'


def channel_message():
    # The first byte: 1 the key in front, 2 posted with bytes, 4 a raw body of the last N bytes
    # (N the next byte), 8 a header built from command, address and arguments split at NULs,
    # 16 that header in ASCII escapes.
    invoke = ',"t":"i","c":"tts_speak","h":' + HREF
    yield b"\x01" + (invoke + ',"p":{"text":"hi","lang":"fa-IR","rate":1.5}}').encode()
    yield b"\x01" + (invoke + ',"p":{}}').encode()
    yield b"\x01" + (invoke + ',"p":{} }').encode()
    yield b"\x01" + (invoke + ',"p":{}x}').encode()
    yield b"\x01" + (invoke + ',"p":{}\x00{}}').encode()
    yield b"\x01" + (invoke + ',"p":[]}').encode()
    yield b"\x01" + (invoke + ',"p":{"a":' + "[" * 127 + "]" * 127 + '}}').encode()
    yield b"\x01" + (invoke + ',"p":{"a":' + "[" * 128 + "]" * 128 + '}}').encode()
    yield b"\x01" + (invoke + ',"p":{"a":"' + "[" * 130 + '"}}').encode()
    yield b"\x01" + (',"t":"e","h":' + HREF + '}').encode()
    yield b"\x01" + (',"t":"i","c":"t\\u00e9\\ud83d\\ude00","h":"\\/x"' + ',"p":{}}').encode()
    yield b"\x01" + (',"t":"i","c":"\\ud800","h":"x","p":{}}').encode()
    body = b"\xc3\xbf\x00a\xc2\x80"
    header = (',"t":"i","c":"tovel_update_chunk","h":' + HREF + '}').encode()
    yield bytes([0x07, len(body)]) + header + body
    yield bytes([0x07, 2]) + header + b"\xc4\x80"
    yield b"\x00" + ('{"k":"' + KEY + '"' + invoke + ',"p":{}}').encode()
    yield b"\x00" + ('{"k":"' + KEY[:-1] + '0"' + invoke + ',"p":{}}').encode()
    yield b"\x08tts_speak\x00https://app.tovel.example/\x00{\"text\":\"a\"}"
    yield b"\x18t\xc3\xa9\xf0\x9f\x98\x80\x00https://app.tovel.example/\x00{}"


def command_arg():
    # The first byte's top bit: a raw body. Otherwise the rest is the arguments' JSON text, and
    # also the one value of the key "k".
    texts = [
        '{"text":"a","lang":"de","rate":1.5}', '{"rate":"1.5"}', '{"total":18446744073709551615}',
        '{"total":18446744073709551616}', '{"total":-1}', '{"total":2.5}', '{"total":5.0}',
        '{"total":1e3}', '{"total":null}', '{"rate":3.4028235677973366e38}', '{"rate":-1e300}',
        '{"rate":3.40282355e38}', '3.40282355e38', '-3.40282347e38',
        '{"rate":16777217}', '["de"]', '{"k":{"k":1}}', ' 18446744073709551615 ',
        '-10000000000000000000', '-0', '1e39', '-1e-400', '0.1', '"x"', 'true', 'null',
    ]
    for text in texts:
        yield b"\x00" + text.encode()
    yield b"\x80abc"


def locale():
    # LANGUAGE, LC_ALL, LC_MESSAGES and LANG split at NULs; the single byte 0xFF is unset.
    unset = b"\xff"
    for values in [
        (unset, unset, unset, b"fa_IR.UTF-8"), (unset, unset, unset, b"FA_IR"),
        (unset, unset, unset, b"prs_AF"), (b"fa:en", unset, unset, b"en_US.UTF-8"),
        (b"en", unset, unset, b"fa_IR.UTF-8"), (b":fa", unset, unset, b"en_US"),
        (b"fa_IR:en", unset, unset, b"en_US"), (b"  :  ", unset, unset, b"fa_IR"),
        (b"fa", unset, unset, unset), (b"fa", b"", b"", b""), (b"fa", unset, unset, b"C.UTF-8"),
        (b"fa", unset, unset, b"POSIX"), (b"fa", unset, unset, b"c"),
        (unset, b"  ", unset, b"fa_IR"), (unset, b"en_US", unset, b"fa_IR"),
        (unset, unset, b"fa_IR", b"en_US"), (unset, unset, unset, b"fa IR"),
        (unset, unset, unset, b"farsi"), (unset, b"C", unset, b"de_DE"),
        (unset, b"EN@euro", unset, unset), (unset, unset, b"pt-BR", unset),
        (unset, b"fas_IR", unset, b"de"), (unset, unset, unset, "\u00c9_FR".encode()),
        (unset, unset, unset, "\u0130".encode()), ("\u3000fa\u2028".encode(), unset, unset, b"x"),
    ]:
        yield b"\x00".join(values)


SEEDS = {
    "url_parser_fuzz": url_parser,
    "url_pattern_fuzz": url_pattern,
    "shared_record_fuzz": shared_record,
    "signin_reply_fuzz": signin_reply,
    "base64_chunk_fuzz": base64_chunk,
    "installer_name_fuzz": installer_name,
    "js_string_literal_fuzz": js_string_literal,
    "channel_message_fuzz": channel_message,
    "command_arg_fuzz": command_arg,
    "locale_fuzz": locale,
}


def main():
    target, folder = sys.argv[1], pathlib.Path(sys.argv[2])
    if target not in SEEDS:
        sys.exit(f"seeds.py: no seeds for {target}")
    folder.mkdir(parents=True, exist_ok=True)
    for seed in SEEDS[target]():
        raw = seed if isinstance(seed, bytes) else seed.encode("utf-8", "surrogatepass")
        (folder / hashlib.sha1(raw).hexdigest()).write_bytes(raw)


if __name__ == "__main__":
    main()
