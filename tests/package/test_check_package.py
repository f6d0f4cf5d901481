#!/usr/bin/python3
# Tests the check of 说明.txt in check_package.py: the template of the package passes, and each
# fault that keeps a customer from getting going is found.
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_package  # noqa: E402

NAME = "signin-board-1.2.3-windows-x64"
FILES = ["signin-board.exe", "signin-demo.exe", "说明.txt", "platforms/qwindows.dll"]
TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                        "..", "..", "packaging", "windows", "readme-zh.txt")


def readme():
    """The template as scripts/package-windows fills it in."""
    with open(TEMPLATE, encoding="utf-8") as f:
        return f.read().replace("@VERSION@", "1.2.3").replace("@NAME@", NAME)


class CheckReadme(unittest.TestCase):
    def test_template_passes(self):
        self.assertEqual(check_package.check_readme(readme(), NAME, FILES), [])

    def test_faults_found(self):
        program = '"C:\\Program Files\\%s\\signin-board.exe"' % NAME
        demo = '"C:\\Program Files\\%s\\signin-demo.exe"' % NAME
        cases = {
            # what changes in the text -> a word of the fault it must give
            "program path unquoted": (program, program.strip('"'), "double quotes"),
            "demo path unquoted": (demo + " create", demo.strip('"') + " create", "double quotes"),
            "folder unquoted": ('cd /d "C:\\signin-demo"', "cd /d C:\\signin-demo", "double quotes"),
            "program not in the package": ("signin-demo.exe\" simulate", "signin-sim.exe\" simulate",
                                           "not a program of the package"),
            "program beside Program Files": ("C:\\Program Files\\%s\\signin-board.exe" % NAME,
                                             "C:\\%s\\signin-board.exe" % NAME, "not a program"),
            "no simulator": ("simulate", "replay", "simulator"),
            "simulator on another folder": ('simulate "C:\\signin-demo"',
                                            'simulate "C:\\demo"', "simulator"),
            "start without a title": ('start "刷卡模拟" ', "start ", "title"),
            "no [oledb]": ("\n[oledb]\n", "\n", "[oledb]"),
            "no comment line": ("\n" + check_package.OLEDB_COMMENT + "\n", "\n", "[oledb]"),
            "[oledb] indented": ("\n[oledb]\n", "\n   [oledb]\n", "[oledb]"),
            "no least Windows": ("Windows 10", "Windows", "Windows 10"),
            "no firewall": ("防火墙", "防护", "防火墙"),
            "no way to close": ("左上角", "右上角", "左上角"),
            "no export folder": ("会议签到导出", "导出", "会议签到导出"),
            "no named instances": ("UDP 1434", "UDP", "1434"),
        }
        text = readme()
        for case, (old, new, fault) in cases.items():
            with self.subTest(case):
                self.assertIn(old, text)
                faults = check_package.check_readme(text.replace(old, new), NAME, FILES)
                self.assertTrue(any(fault in f for f in faults), faults)


if __name__ == "__main__":
    unittest.main()
