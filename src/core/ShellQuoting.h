// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace quilmo {

// A name or an argument as a message on a terminal shows it: quoted as a
// shell would read it back, the way `ls --quoting-style=shell-escape-always`
// writes names. What could drive the terminal or hide what the name is —
// control characters (C0, DEL, C1 such as U+009B CSI), the bidirectional
// controls (U+202E and its kin, which ls leaves raw but which reorder the
// rest of the line), line and paragraph separators, and bytes that are not
// UTF-8 — is written as $'\ooo' octal escapes ($'\n', $'\t' and the other C
// escapes where they exist), so one message stays one honest line.
std::string shellQuoted(std::string_view text);

// Whether a character would act on the terminal or on the rest of the line
// rather than show: the controls, bidirectional controls and separators
// that shellQuoted() escapes.
bool isTerminalControl(char32_t c);

} // namespace quilmo
