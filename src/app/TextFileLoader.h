#pragma once

#include <QStringList>

// Opening text files into the main window's text box: named on the command
// line or dropped on the box.
namespace quilmo {

// Reads the files as text (see decodeTextFile) and puts them, one after the
// other, in place of the box's text, as one edit. A file that is unreadable,
// too large or not text is reported in an error box and left out; when no
// file can be read the box stays as it was.
void openTextFiles(const QStringList& paths);

// Files dropped on the text box are opened as by openTextFiles; dropped text
// is inserted as before.
void acceptFileDrops();

} // namespace quilmo
