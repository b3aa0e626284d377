"""vorta's C interface from Python through ctypes: another language needs nothing but the contract of
vorta/vorta.h (UTF-8 text on Linux, statuses, the caller's buffers, a progress callback that cancels).

    python3 ctypes_check.py <libvorta.so> <version fixtures folder>
"""
import ctypes
import os
import shutil
import sys
import tempfile
import unittest
from ctypes import POINTER, byref, c_char_p, c_double, c_int, c_uint, c_void_p

VORTA_OK = 0
VORTA_E_BUFFER_TOO_SMALL = -2
VORTA_E_INVALID_ARGUMENT = -3
VORTA_E_CANCELLED = -4

PROGRESS = ctypes.CFUNCTYPE(c_int, c_void_p, c_int, c_char_p)

SIGNATURES = {
    "vorta_version": (c_uint, []),
    "vorta_last_error_message": (c_int, [c_char_p, POINTER(c_uint)]),
    "vorta_encode_date": (c_int, [c_int, c_int, c_int, POINTER(c_double)]),
    "vorta_decode_date": (c_int, [c_double, POINTER(c_int), POINTER(c_int), POINTER(c_int)]),
    "vorta_parse_date": (c_int, [c_char_p, c_char_p, POINTER(c_double)]),
    "vorta_week_dates": (c_int, [c_double, POINTER(c_double)]),
    "vorta_file_version": (c_int, [c_char_p, POINTER(c_uint), POINTER(c_uint)]),
    "vorta_compare_file_versions": (c_int, [c_char_p, c_char_p, POINTER(c_int)]),
    "vorta_version_text": (c_int, [c_uint, c_uint, c_int, c_char_p, POINTER(c_uint)]),
    "vorta_copy_folder": (c_int, [c_char_p, c_char_p, c_int, c_int, PROGRESS, c_void_p]),
}

lib = None
fixtures = None


def load(path):
    library = ctypes.CDLL(path)
    for name, (result, arguments) in SIGNATURES.items():
        function = getattr(library, name)
        function.restype = result
        function.argtypes = arguments
    return library


def text_of(function, *arguments):
    """A text answer the header's way: ask the size with no buffer, then fetch it."""
    size = c_uint(0)
    status = function(*arguments, None, byref(size))
    if status != VORTA_E_BUFFER_TOO_SMALL:
        raise AssertionError("asking the size answered %d" % status)
    buffer = ctypes.create_string_buffer(size.value)
    status = function(*arguments, buffer, byref(size))
    if status != VORTA_OK:
        raise AssertionError("fetching the text answered %d" % status)
    if size.value != len(buffer.value):
        raise AssertionError("the length answered is not the text's")
    return buffer.value.decode("utf-8")


def last_message():
    return text_of(lib.vorta_last_error_message)


class Dates(unittest.TestCase):
    def test_encode_decode_and_parse(self):
        date = c_double()
        self.assertEqual(lib.vorta_encode_date(2024, 3, 5, byref(date)), VORTA_OK)
        self.assertEqual(date.value, 45356.0)
        year, month, day = c_int(), c_int(), c_int()
        self.assertEqual(lib.vorta_decode_date(45356.5, byref(year), byref(month), byref(day)), VORTA_OK)
        self.assertEqual((year.value, month.value, day.value), (2024, 3, 5))
        self.assertEqual(lib.vorta_parse_date("5. 3. 2024".encode(), b"dd.mm.yyyy", byref(date)), VORTA_OK)
        self.assertEqual(date.value, 45356.0)
        week = (c_double * 7)()
        self.assertEqual(lib.vorta_week_dates(45356.0, week), VORTA_OK)
        self.assertEqual(list(week), [45355.0 + i for i in range(7)])

    def test_a_day_that_does_not_exist_is_refused_with_a_czech_message(self):
        date = c_double(-1)
        self.assertEqual(lib.vorta_encode_date(2023, 2, 29, byref(date)), VORTA_E_INVALID_ARGUMENT)
        self.assertEqual(last_message(), "Datum 29.2.2023 neexistuje.")
        self.assertEqual(lib.vorta_parse_date("třicátého února".encode(), b"dd.mm.yyyy", byref(date)),
                         VORTA_E_INVALID_ARGUMENT)
        self.assertIn("třicátého února", last_message())


class Versions(unittest.TestCase):
    def test_version_of_a_file_compared_and_as_text(self):
        czech = os.path.join(fixtures, "vercs.dll").encode()
        multi = os.path.join(fixtures, "vermulti.dll").encode()
        ms, ls = c_uint(), c_uint()
        self.assertEqual(lib.vorta_file_version(czech, byref(ms), byref(ls)), VORTA_OK)
        self.assertEqual(text_of(lib.vorta_version_text, ms.value, ls.value, 0), "1.2.3.4")
        result = c_int(9)
        self.assertEqual(lib.vorta_compare_file_versions(multi, czech, byref(result)), VORTA_OK)
        self.assertEqual(result.value, 1)
        self.assertNotEqual(lib.vorta_file_version(b"/nonexistent/x.dll", byref(ms), byref(ls)), VORTA_OK)
        self.assertTrue(last_message())

    def test_the_library_is_the_one_the_header_describes(self):
        self.assertGreaterEqual(lib.vorta_version(), 100)


class CopyWithProgress(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="vorta-ctypes-")
        self.source = os.path.join(self.work, "zdroj")
        os.mkdir(self.source)
        # ten files, one of them with a name that is no UTF-8: a Linux name is bytes and must survive
        self.names = [("soubor-%d.txt" % i).encode() for i in range(9)] + [b"n\xe1zev-\xff.txt"]
        for name in self.names:
            with open(os.path.join(self.source.encode(), name), "wb") as f:
                f.write(name)

    def tearDown(self):
        shutil.rmtree(self.work)

    def copy(self, target, cancel_at):
        reports = []

        def progress(context, percent, text):
            reports.append(percent)
            return 1 if cancel_at and len(reports) >= cancel_at else 0

        callback = PROGRESS(progress)  # kept alive for the call
        status = lib.vorta_copy_folder(self.source.encode(), target.encode(), 0, 0x27, callback, None)
        return status, reports

    def test_every_file_is_copied_and_the_progress_ends_at_100(self):
        target = os.path.join(self.work, "cil")
        status, reports = self.copy(target, cancel_at=0)
        self.assertEqual(status, VORTA_OK)
        self.assertEqual(reports[-1], 100)
        self.assertEqual(reports, sorted(reports))
        self.assertEqual(sorted(os.listdir(target.encode())), sorted(self.names))

    def test_a_callback_that_answers_nonzero_cancels(self):
        target = os.path.join(self.work, "zruseno")
        status, reports = self.copy(target, cancel_at=3)
        self.assertEqual(status, VORTA_E_CANCELLED)
        self.assertEqual(len(reports), 3)
        self.assertEqual(len(os.listdir(target)), 3)  # nothing after the cancel
        self.assertEqual(last_message(), "Operace byla zrušena.")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: ctypes_check.py <libvorta.so> <version fixtures folder>")
    lib = load(sys.argv[1])
    fixtures = sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=1)
