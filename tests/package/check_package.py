#!/usr/bin/python3
# Checks the Windows package as a customer gets it: the files in the zip, their names' UTF-8
# flag, 说明.txt, every DLL the programs load, and the programs' icon and version resources.
"""Usage: check_package.py ZIP VERSION

Prints what it checked as its last line; exits 1 with the faults found.
"""
import re
import sys
import zipfile

try:
    import pefile
except ImportError:  # check_readme alone needs no pefile
    pefile = None

# The DLLs of Windows itself, which the package must not need to bring.
WINDOWS_DLLS = {
    "advapi32.dll", "comdlg32.dll", "d3d9.dll", "d3d11.dll", "dwmapi.dll", "dwrite.dll",
    "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "netapi32.dll",
    "ole32.dll", "oleaut32.dll", "odbc32.dll", "shcore.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "userenv.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll",
    "wtsapi32.dll", "authz.dll", "mpr.dll", "setupapi.dll", "crypt32.dll", "bcrypt.dll",
    "winspool.drv",
}

PROGRAMS = {"signin-board.exe": "会议签到系统", "signin-demo.exe": "会议签到系统演示数据"}
FILES = [
    "说明.txt", "signin-board.exe", "signin-demo.exe",
    "Qt6Core.dll", "Qt6Gui.dll", "Qt6PrintSupport.dll", "Qt6Sql.dll", "Qt6Widgets.dll", "sqlite3.dll",
    "libgcc_s_seh-1.dll", "libstdc++-6.dll", "libwinpthread-1.dll",
    "platforms/qwindows.dll", "styles/qwindowsvistastyle.dll",
    "sqldrivers/qsqlite.dll", "sqldrivers/qsqlodbc.dll",
    "imageformats/qgif.dll", "imageformats/qico.dll", "imageformats/qjpeg.dll",
    "translations/qt_zh_CN.qm",
]
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]


# What 说明.txt must say for a customer to get going: the least Windows, the unblocking of a
# downloaded zip, the driver and where it comes from, the demo's simulator, the data link dialog,
# the retry, the server's network settings, where exports go, how the board closes, the board's
# own words for who is away.
README_SAYS = (
    "ado.udl", "ODBC Driver 18 for SQL Server", "微软网站", "shell:startup",
    "起始位置", "Windows 10", "解除锁定", "simulate", "Microsoft OLE DB Provider for SQL Server",
    "允许保存密码", "TCP/IP", "1433", "SQL Server Browser", "UDP 1434", "防火墙",
    "会议签到导出", "左上角", "公出请假",
)
# Words the board does not use, with the board's own.
README_NEVER = {"出差请假": "公出请假"}
# The sections a customer comes back for, by what their heading says ("七、升级").
README_SECTIONS = ("升级", "卸载")
# The folder every command and the Startup shortcut name: without the version, so that they
# stay right after an upgrade.
PROGRAM_FOLDER = "C:\\Program Files\\signin-board\\"
# The Chinese product name in both programs' version information.
PRODUCT_NAME = "会议签到系统"
OLEDB_COMMENT = "; Everything after this line is an OLE DB initstring"


def command_words(line):
    """Splits a command line as cmd.exe does: at blanks outside double quotes, quotes removed.
    Returns (words, quoted) where quoted[i] says whether word i was quoted."""
    words, quoted = [], []
    for match in re.finditer(r'"([^"]*)"|(\S+)', line):
        words.append(match.group(1) if match.group(1) is not None else match.group(2))
        quoted.append(match.group(1) is not None)
    return words, quoted


def check_readme(text, name, files):
    """The faults of 说明.txt (placeholders filled in, CR LF already removed) for the package
    folder `name` holding `files` (paths inside it, "/" separated)."""
    faults = []
    for needed in README_SAYS:
        if needed not in text:
            faults.append("说明.txt does not say %r" % needed)
    for wrong, right in README_NEVER.items():
        if wrong in text:
            faults.append("说明.txt says %r where the board says %r" % (wrong, right))
    lines = text.split("\n")
    # The sections by their headings ("三、连接单位的 SQL Server"), each with its text.
    sections = {}
    heading = ""
    for line in lines:
        if re.match(r"[一二三四五六七八九十]+、", line):
            heading = line
        sections[heading] = sections.get(heading, "") + line + "\n"
    for section in README_SECTIONS:
        if not any(section in h for h in sections):
            faults.append("说明.txt has no section on %s (a heading like 七、%s)" % (section, section))
    # How the board closes, also outside the demo's section: a board started with the computer
    # has nobody who read that.
    if not any("左上角" in body for h, body in sections.items() if "演示" not in h):
        faults.append("说明.txt says how the board closes (左上角) only in the demo's section")
    if not re.search(r"10 秒[^。\n]{0,6}重试", text):
        faults.append("说明.txt does not say that the board tries again every 10 秒 by itself")
    if name not in text:
        faults.append("说明.txt does not name the folder the zip unpacks into, %s" % name)

    # Every path in double quotes, closed on its line: unquoted, "C:\Program Files\..." is cut
    # at the blank.
    for number, line in enumerate(lines, 1):
        for match in re.finditer(r"[A-Za-z]:\\", line):
            start = match.start()
            if start == 0 or line[start - 1] != '"' or '"' not in line[start:]:
                faults.append("说明.txt line %d: path not in double quotes: %s" % (number, line.strip()))

    # The commands: a program of the package under Program Files, started by its whole path.
    folder = PROGRAM_FOLDER
    programs = {f.lower() for f in files if f.lower().endswith(".exe")}
    commands = []
    command_lines = []  # the line number of each command
    for number, line in enumerate(lines, 1):
        words, quoted = command_words(line.strip())
        if words[:2] == ["cd", "/d"]:
            if len(words) != 3 or not quoted[2]:
                faults.append("说明.txt line %d: cd /d needs one quoted folder" % number)
            commands.append(words)
            command_lines.append(number)
            continue
        if words[:1] == ["start"]:
            # start "title" "program" arguments...: the first quoted word is the window's title.
            if len(words) < 3 or not quoted[1] or words[1].lower().endswith(".exe"):
                faults.append("说明.txt line %d: start takes its first quoted word as the window's "
                              "title, and needs one before the program" % number)
                continue
            words, quoted = words[2:], quoted[2:]
        elif not (line.lstrip().startswith('"') and words[0].lower().endswith(".exe")):
            continue  # prose, or a folder to type into a field
        program = words[0]
        if name.lower() in program.lower():
            faults.append("说明.txt line %d: the command names the versioned folder %s, which the "
                          "next version does not have: %s" % (number, name, line.strip()))
            continue
        if not quoted[0] or not program.lower().startswith(folder.lower()) \
                or program[len(folder):].replace("\\", "/").lower() not in programs:
            faults.append("说明.txt line %d: not a program of the package in %s: %s"
                          % (number, folder, line.strip()))
            continue
        commands.append([program[len(folder):].lower()] + words[1:])
        command_lines.append(number)

    # The driver is installed before the board first starts, so that the first start connects.
    driver = next((n for n, line in enumerate(lines, 1) if "ODBC Driver 18 for SQL Server" in line),
                  None)
    board = next((command_lines[i] for i, c in enumerate(commands) if c[0] == "signin-board.exe"),
                 None)
    if driver is not None and board is not None and driver > board:
        faults.append("说明.txt line %d: the ODBC driver comes after the board's first start "
                      "(line %d)" % (driver, board))

    def find(predicate, what):
        for i, c in enumerate(commands):
            if predicate(c):
                return i
        faults.append("说明.txt has no command that %s" % what)
        return None

    created = find(lambda c: c[:2] == ["signin-demo.exe", "create"] and len(c) == 3,
                   "creates the demo (signin-demo.exe create FOLDER)")
    if created is not None:
        demo = commands[created][2]
        find(lambda c: c == ["signin-demo.exe", "simulate", demo],
             "starts the simulator on the demo's folder")
        moved = find(lambda c: c == ["cd", "/d", demo], "changes into the demo's folder")
        if moved is not None and not (moved + 1 < len(commands)
                                      and commands[moved + 1][0] == "signin-board.exe"):
            faults.append("说明.txt does not start signin-board.exe right after cd /d into the demo")

    # A whole data-link file: [oledb], the comment line, the init string, from the first column
    # so that they can be copied into Notepad as they are.
    try:
        at = lines.index("[oledb]")
        if lines[at + 1] != OLEDB_COMMENT or not lines[at + 2].startswith("Provider=SQLOLEDB.1;") \
                or "Data Source=" not in lines[at + 2]:
            faults.append("说明.txt: [oledb] is not followed by the comment line and an init string")
    except (ValueError, IndexError):
        faults.append("说明.txt has no [oledb] line of an ado.udl example")
    return faults


def check_version_strings(program, strings, version):
    """The faults of a program's version strings (StringFileInfo, key -> value): its version,
    its file name, the Chinese product name and its own Chinese description."""
    faults = []
    for key, value in (("ProductVersion", version), ("FileVersion", version),
                       ("ProductName", PRODUCT_NAME), ("FileDescription", PROGRAMS[program]),
                       ("OriginalFilename", program)):
        if strings.get(key) != value:
            faults.append("%s: %s is %r, not %r" % (program, key, strings.get(key), value))
    return faults


def version_strings(pe):
    strings = {}
    for info in getattr(pe, "FileInfo", [[]])[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                for key, value in table.entries.items():
                    strings[key.decode()] = value.decode("utf-8", "replace")
    return strings


def icon_sizes(pe):
    """The picture sizes of the program's first icon group (RT_GROUP_ICON)."""
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return []
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != pefile.RESOURCE_TYPE["RT_GROUP_ICON"]:
            continue
        data_entry = entry.directory.entries[0].directory.entries[0].data.struct
        data = pe.get_data(data_entry.OffsetToData, data_entry.Size)
        count = int.from_bytes(data[4:6], "little")
        return sorted((data[6 + 14 * i] or 256) for i in range(count))
    return []


def icon_pictures(pe):
    """The pictures (RT_ICON resources) of the program, in the order of their ids."""
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return ()
    pictures = []
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != pefile.RESOURCE_TYPE["RT_ICON"]:
            continue
        for picture in sorted(entry.directory.entries, key=lambda e: e.id):
            data = picture.directory.entries[0].data.struct
            pictures.append(pe.get_data(data.OffsetToData, data.Size))
    return tuple(pictures)


def main():
    if pefile is None:
        sys.exit("check_package.py needs Python's pefile (Debian: python3-pefile)")
    path, version = sys.argv[1], sys.argv[2]
    faults = []
    top = "signin-board-%s-windows-x64/" % version
    with zipfile.ZipFile(path) as archive:
        infos = [i for i in archive.infolist() if not i.is_dir()]
        names = [i.filename for i in infos]
        expected = sorted(top + f for f in FILES)
        if sorted(names) != expected:
            faults.append("files: missing %s, unexpected %s" % (
                sorted(set(expected) - set(names)), sorted(set(names) - set(expected))))
        for info in infos:
            if not info.filename.isascii() and not info.flag_bits & 0x800:
                faults.append("%s is stored without the UTF-8 name flag" % info.filename)

        readme = archive.read(top + "说明.txt") if top + "说明.txt" in names else b""
        if not readme.startswith(b"\xef\xbb\xbf"):
            faults.append("说明.txt does not start with the UTF-8 byte-order mark")
        text = readme[3:].decode("utf-8", "replace")
        if version not in text:
            faults.append("说明.txt does not say its version %s" % version)
        if "\n" in text.replace("\r\n", ""):
            faults.append("说明.txt has lines that do not end in CR LF")
        faults += check_readme(text.replace("\r\n", "\n"), top.rstrip("/"),
                               [n[len(top):] for n in names])

        inside = {n[len(top):].lower() for n in names}
        icons = {}  # program -> its icon's pictures
        for name in names:
            if not name.lower().endswith((".exe", ".dll")):
                continue
            pe = pefile.PE(data=archive.read(name))
            if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]:
                faults.append("%s is not a 64-bit x86 file" % name)
            for imported in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
                dll = imported.dll.decode().lower()
                if dll not in inside and dll not in WINDOWS_DLLS and not dll.startswith("api-ms-win-"):
                    faults.append("%s loads %s, which the package lacks" % (name, dll))
            program = name[len(top):]
            if program in PROGRAMS:
                faults += check_version_strings(program, version_strings(pe), version)
                fixed = pe.VS_FIXEDFILEINFO[0]
                parts = [int(p) for p in version.split(".")] + [0, 0, 0]
                numbers = [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                           fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF]
                if numbers != parts[:4]:
                    faults.append("%s: file version %s, not %s" % (program, numbers, parts[:4]))
                if icon_sizes(pe) != ICON_SIZES:
                    faults.append("%s: icon sizes %s, not %s" % (program, icon_sizes(pe), ICON_SIZES))
                icons[program] = icon_pictures(pe)

    # Each program its own icon, so that the taskbar and Explorer tell them apart.
    if len(set(icons.values())) != len(icons):
        faults.append("the programs have the same icon: %s" % ", ".join(sorted(icons)))

    if faults:
        print("\n".join(faults))
        sys.exit(1)
    print("%d files, UTF-8 names, 说明.txt, every DLL present, version %s, product name and an "
          "icon of its own in both programs" % (len(names), version))


if __name__ == "__main__":
    main()
