// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QClipboard>

namespace quilmo::platform {

// The text another X11 program holds in the clipboard, the selection or a
// drop, as the bytes it gave. Qt decodes UTF-8 with QString::fromUtf8,
// which drops a leading byte order mark; a text the user copied with one
// must be pasted with it. The bytes are read over a connection of our own,
// so no event of Qt's is taken.
//
// The owner is another program that may be broken or hostile, and the
// window waits while it is read: the whole reading has one deadline of 5 s
// (what Qt's own reading waits for one answer), however the owner sends,
// and stops at 1 GiB received in all, a size claimed beyond it refused at
// once. Only text is taken: UTF-8 (UTF8_STRING, text/plain;charset=utf-8)
// or ISO 8859-1 (STRING) in 8-bit units, asked for in that order and as
// TEXT; an answer of any other type or unit size counts as none.
struct X11SelectionText
{
    enum class Outcome {
        // Not read: the platform is not X11, nobody else owns the selection
        // (this program's own text is handed over by Qt, unchanged), or
        // DISPLAY names another server than Qt's. The caller takes Qt's
        // reading.
        NotRead,
        // The owner gave the text in `bytes`.
        Read,
        // The owner gave no text in time, too much, or none of a text
        // type: nothing is to be pasted. Qt's reading would ask the same
        // owner again, wait for it again, and take a flood whole.
        Refused,
    };
    Outcome outcome = Outcome::NotRead;
    QByteArray bytes;
    // The bytes are ISO 8859-1 (the owner answered STRING), else UTF-8.
    bool isLatin1 = false;
};

// The clipboard's text, or the selection's.
X11SelectionText readX11SelectionText(QClipboard::Mode mode);

// The text of the drop under way, dragged from another program.
X11SelectionText readX11DropText();

} // namespace quilmo::platform
