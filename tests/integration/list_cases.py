"""Prints the id of every end-to-end test case, one a line, for CTest to run each alone."""

import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def cases(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from cases(item)
        else:
            yield item.id()


loader = unittest.TestLoader()
suite = loader.discover(os.path.dirname(os.path.abspath(__file__)), pattern="test_*.py")
if loader.errors:
    for error in loader.errors:
        print(error, file=sys.stderr)
    sys.exit(1)
for case in cases(suite):
    print(case)
