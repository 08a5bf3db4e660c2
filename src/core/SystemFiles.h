// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The system's file calls, taking a file's name in one form on every system:
// on POSIX systems the bytes the file system holds (any bytes, not only
// UTF-8), on Windows UTF-8, handed to the wide-character calls, so that a
// name with characters outside the ANSI code page (Čerešňa.txt on an English
// Windows) opens too. Descriptors are opened in binary mode and not
// inherited by child processes.
namespace quilmo {

// open(): a descriptor, or -1 with errno set.
int openFile(const std::string& name, int flags, unsigned mode = 0666);

// What stat() says of a name; found is false when it says nothing.
struct FileStatus
{
    bool found = false;
    bool regular = false;
    unsigned mode = 0; // permission bits and set-ID bits
    unsigned owner = 0;
    unsigned group = 0;
};
FileStatus fileStatus(const std::string& name);

// unlink(): false, errno set, when the name could not be removed.
bool removeFile(const std::string& name);

// rename(), replacing a file of the new name as POSIX's does (Windows's own
// refuses an existing target): false, errno set, when it fails.
bool renameReplacing(const std::string& from, const std::string& to);

// A regular file opened for reading, or why there is none.
struct OpenedFile
{
    int fd = -1;
    std::int64_t size = -1; // the regular file's size when it was opened
    int error = 0;          // errno of the failed open, 0 when it was no regular file
};

// Opens a regular file for reading. A FIFO or a device under the name is
// opened without blocking and refused, so nothing put there can hang the
// caller or feed it without end; the file itself reads blocking.
OpenedFile openRegularFile(const std::string& name);

// The program's arguments after its name, in the form above: on Windows from
// the wide-character command line, where argv holds them in the ANSI code
// page (a character outside it arrives as '?').
std::vector<std::string> commandLineArguments(int argc, char** argv);

} // namespace quilmo
