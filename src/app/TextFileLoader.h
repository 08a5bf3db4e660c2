// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <string>
#include <vector>

// Opening text files into the main window's text box: named on the command
// line or dropped on the box.
namespace quilmo {

// Reads the files as text (see decodeTextFile) and puts them, one after the
// other, in place of the box's text, as one edit. The names are as the file
// system holds them, the bytes of the command line: a name that is not UTF-8
// opens too. A file that is unreadable, larger than 256 MB, not text or that
// would take the files together past 256 MB is left out; all that were left
// out are reported in one error box. When no file can be read the box stays
// as it was.
void openTextFiles(const std::vector<std::string>& nativeNames);

// The same with the names in Qt's form.
void openTextFiles(const QStringList& paths);

// Files dropped on the text box are opened as by openTextFiles; dropped text
// is inserted as before.
void acceptFileDrops();

} // namespace quilmo
