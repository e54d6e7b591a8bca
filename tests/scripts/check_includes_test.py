#!/usr/bin/env python3
"""scripts/check-includes on small made-up trees."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-includes"


def run(files):
    """Runs the check on a tree of {path under src/: text}; (exit status, output lines)."""
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = pathlib.Path(root, "src", rel)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        done = subprocess.run([sys.executable, str(SCRIPT), "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


# A tree that keeps the order: own area, lower areas, a header beside the source,
# system and generated headers.
CLEAN = {
    "base/numbers.h": "#pragma once\n",
    "geom/core/points.h": '#include "base/numbers.h"\n',
    "zorncad/canvas/canvas.h": '#include <QWidget>\n#include "geom/core/points.h"\n#include "zorncad/canvas/types.h"\n',
    "zorncad/canvas/types.h": "#pragma once\n",
    "zorncad/canvas/canvas.cpp": '#include "canvas.h"\n#include "canvas.moc"\n',
    "zorncad/tools/create/line_tool.cpp": '#include "zorncad/canvas/canvas.h"\n#include "zorncad/tools/tool.h"\n',
    "zorncad/tools/tool.h": "#pragma once\n",
}


class CheckIncludes(unittest.TestCase):
    def test_a_tree_in_order_passes(self):
        self.assertEqual(run(CLEAN), (0, []))

    def test_one_bad_include_is_listed_with_its_file_and_line(self):
        tree = dict(CLEAN)
        tree["zorncad/canvas/canvas.cpp"] = '#include "canvas.h"\n\n  #  include "zorncad/tools/tool.h"\n'
        self.assertEqual(
            run(tree),
            (1, ['src/zorncad/canvas/canvas.cpp:3: #include "zorncad/tools/tool.h": '
                 "zorncad/tools is above zorncad/canvas"]))

    def test_rules(self):
        cases = [
            # (source under src/, included header, message or None when allowed)
            ("geom/entities/a.cpp", "geom/edit/b.h", "geom/edit is above geom/entities"),
            ("geom/edit/a.cpp", "geom/entities/b.h", None),
            ("dxf/a.cpp", "svg/b.h", "svg is beside dxf (same level)"),
            ("torvex/gcode/a.cpp", "zorncad/document/b.h", "zorncad/document is above torvex"),
            ("zorncad/files/a.cpp", "torvex/b.h", "only torvex/ui, zorncad/cam, zorncad/cam/ui may include torvex"),
            ("zorncad/cam/a.cpp", "torvex/gcode/b.h", None),
            ("zorncad/commands/a.cpp", "zorncad/window/b.h", "zorncad/window is above zorncad/commands"),
            ("zorncad/generators/signs/ui/a.cpp", "zorncad/dialogs/b.h", None),
            ("zorncad/generators/a.cpp", "zorncad/generators/signs/ui/b.h",
             "zorncad/generators/ui needs Widgets, and zorncad/generators is in the core"),
            ("zorncad/files/a.cpp", "zorncad/canvas/b.h", "zorncad/canvas needs Widgets, and zorncad/files is in the core"),
            # a ui/ folder stands on its area's level, with the widget base beside it
            ("zorncad/text/ui/a.cpp", "zorncad/generators/paths/b.h", "zorncad/generators is above zorncad/text/ui"),
            ("zorncad/files/ui/a.cpp", "zorncad/canvas/b.h", "zorncad/canvas is above zorncad/files/ui"),
            ("zorncad/assist/ui/a.cpp", "zorncad/shop/ui/b.h", "zorncad/shop/ui is beside zorncad/assist/ui (same level)"),
            ("zorncad/files/ui/a.cpp", "zorncad/text/b.h", None),
            ("zorncad/text/ui/a.cpp", "zorncad/dialogs/b.h", "zorncad/dialogs is above zorncad/text/ui"),
            ("zorncad/text/ui/a.cpp", "zorncad/platform/b.h", None),
            ("zorncad/generators/paths/ui/a.cpp", "zorncad/canvas/b.h", None),
            ("zorncad/generators/paths/ui/a.cpp", "zorncad/dialogs/b.h", None),
            ("zorncad/assist/ui/a.cpp", "zorncad/cam/b.h", None),
            ("zorncad/launchers/a.cpp", "zorncad/shop/ui/b.h", None),
            ("zorncad/shop/ui/a.cpp", "zorncad/launchers/b.h", "zorncad/launchers is above zorncad/shop/ui"),
            ("zorncad/window/a.cpp", "zorncad/nowhere/b.h", "zorncad/nowhere is not in the layer table"),
            # the program's own tolerances stand beneath all its areas, core and widget alike
            ("zorncad/text/a.cpp", "zorncad/tolerances.h", None),
            ("zorncad/canvas/a.cpp", "zorncad/tolerances.h", None),
            ("zorncad/tolerances.h", "zorncad/document/b.h", "zorncad/document is above zorncad"),
            ("zorncad/tolerances.h", "torvex/b.h", "only torvex/ui, zorncad/cam, zorncad/cam/ui may include torvex"),
            ("zorncad/commands/a.cpp", "zorncad/text/ui/b.h", None),
            ("zorncad/commands/ui/a.cpp", "zorncad/commands/b.h", None),
            ("zorncad/commands/a.cpp", "zorncad/commands/ui/b.h", None),
            ("zorncad/dialogs/a.cpp", "zorncad/canvas/b.h", None),
            ("zorncad/dialogs/a.cpp", "zorncad/generators/paths/b.h", "zorncad/generators is above zorncad/dialogs"),
        ]
        for source, header, message in cases:
            with self.subTest(source=source, header=header):
                status, lines = run({source: f'#include "{header}"\n', header: "#pragma once\n"})
                if message is None:
                    self.assertEqual((status, lines), (0, []))
                else:
                    self.assertEqual((status, lines), (1, [f'src/{source}:1: #include "{header}": {message}']))

    def test_generator_families_include_only_their_own_and_the_common_pieces(self):
        cases = [
            ("zorncad/generators/signs/a.cpp", "zorncad/generators/signs/b.h", None),
            ("zorncad/generators/signs/a.cpp", "zorncad/generators/common/b.h", None),
            ("zorncad/generators/signs/a.cpp", "zorncad/generators/common/clipart/b.h", None),
            ("zorncad/generators/signs/ui/a.cpp", "zorncad/generators/common/ui/b.h", None),
            ("zorncad/generators/signs/ui/a.cpp", "zorncad/generators/signs/b.h", None),
            ("zorncad/generators/signs/a.cpp", "zorncad/generators/decorative/b.h",
             "zorncad/generators/decorative is another generator family than zorncad/generators/signs"),
            ("zorncad/generators/fabrication/ui/a.cpp", "zorncad/generators/decorative/ui/b.h",
             "zorncad/generators/decorative is another generator family than zorncad/generators/fabrication"),
            ("zorncad/generators/common/a.cpp", "zorncad/generators/parts/b.h",
             "zorncad/generators/parts is a generator family, above zorncad/generators/common"),
            ("zorncad/generators/common/clipart/a.cpp", "zorncad/generators/common/b.h", None),
        ]
        for source, header, message in cases:
            refused = [f'src/{source}:1: #include "{header}": {message}']
            with self.subTest(source=source, header=header):
                self.assertEqual(run({source: f'#include "{header}"\n', header: "#pragma once\n"}),
                                 (0, []) if message is None else (1, refused))


if __name__ == "__main__":
    unittest.main()
