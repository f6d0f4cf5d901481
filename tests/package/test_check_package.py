#!/usr/bin/python3
# Tests check_package.py: its check of 说明.txt (the template of the package passes, and each
# fault that keeps a customer from getting going is found) and of the programs' version strings.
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


TEXT = readme()


class CheckReadme(unittest.TestCase):
    def test_template_passes(self):
        self.assertEqual(check_package.check_readme(TEXT, NAME, FILES), [])

    def test_faults_found(self):
        folder = "C:\\Program Files\\signin-board\\"
        versioned = "C:\\Program Files\\%s\\" % NAME
        program = '"%ssignin-board.exe"' % folder
        demo = '"%ssignin-demo.exe"' % folder
        shortcut = '  "%ssignin-board.exe" --today\n- “起始位置”' % folder
        driver = TEXT[TEXT.index("3. 安装 ODBC 驱动"):TEXT.index("二、")]
        demo_part = TEXT[TEXT.index("二、"):TEXT.index("三、")]
        cases = {
            # what changes in the text (or how) -> a word of the fault it must give
            "program path unquoted": (program, program.strip('"'), "double quotes"),
            "demo path unquoted": (demo + " create", demo.strip('"') + " create", "double quotes"),
            "folder unquoted": ('cd /d "C:\\signin-demo"', "cd /d C:\\signin-demo", "double quotes"),
            "program not in the package": ("signin-demo.exe\" simulate", "signin-sim.exe\" simulate",
                                           "not a program of the package"),
            "program beside Program Files": (folder + "signin-board.exe",
                                             "C:\\signin-board\\signin-board.exe", "not a program"),
            "a command in the versioned folder": (demo + " create", '"%ssignin-demo.exe" create'
                                                  % versioned, "versioned folder"),
            "the shortcut in the versioned folder": (shortcut, shortcut.replace(folder, versioned),
                                                     "versioned folder"),
            "the zip's folder not named": (versioned.rstrip("\\"), "C:\\Program Files\\board",
                                           "unpacks into"),
            "driver after the first start": (driver + "二、", "二、", "after the board's first start"),
            "another word for away": ("公出请假", "出差请假", "出差请假"),
            "no unblocking": ("解除锁定", "解锁", "解除锁定"),
            "no retry": ("每 10 秒自己重试", "过一会儿自己重试", "10 秒"),
            "closing only in the demo": (demo_part, lambda text: text.replace("左上角", "") + demo_part,
                                         "only in the demo"),
            "driver not from Microsoft": ("微软网站", "网上", "微软网站"),
            "no upgrade section": ("七、升级", "七、更新", "升级"),
            "no removal section": ("八、卸载", "八、删除", "卸载"),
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
        for case, (old, new, fault) in cases.items():
            with self.subTest(case):
                self.assertIn(old, TEXT)
                changed = new(TEXT) if callable(new) else TEXT.replace(old, new)
                if case == "driver after the first start":
                    changed += "\n" + driver  # the same words, at the end
                faults = check_package.check_readme(changed, NAME, FILES)
                self.assertTrue(any(fault in f for f in faults), faults)


class CheckVersionStrings(unittest.TestCase):
    def strings(self, program):
        return {"ProductVersion": "1.2.3", "FileVersion": "1.2.3", "ProductName": "会议签到系统",
                "FileDescription": check_package.PROGRAMS[program], "OriginalFilename": program,
                "InternalName": program[:-4]}

    def test_both_programs_pass(self):
        for program in check_package.PROGRAMS:
            with self.subTest(program):
                self.assertEqual(
                    check_package.check_version_strings(program, self.strings(program), "1.2.3"), [])

    def test_faults_found(self):
        cases = {
            # the value changed (None: left out) -> the key the fault names
            "product name in English": ("ProductName", "signin-board"),
            "no product name": ("ProductName", None),
            "description in English": ("FileDescription", "signin-demo"),
            "the board's description": ("FileDescription", "会议签到系统"),
            "another version": ("ProductVersion", "1.2.4"),
            "another file": ("OriginalFilename", "signin-board.exe"),
        }
        for case, (key, value) in cases.items():
            with self.subTest(case):
                strings = self.strings("signin-demo.exe")
                if value is None:
                    del strings[key]
                else:
                    strings[key] = value
                faults = check_package.check_version_strings("signin-demo.exe", strings, "1.2.3")
                self.assertTrue(any(key in f for f in faults), faults)


if __name__ == "__main__":
    unittest.main()
