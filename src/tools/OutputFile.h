// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReplacementFile.h"

#include <string>

namespace quilmo_convert {

// Where a named output (-o FILE, --write-ini FILE) is written, as a shell's
// redirection would write it: a name that stands for an open descriptor
// ("-", /dev/stdout, /dev/fd/N, also behind symbolic links) is written in
// place, and a device or a FIFO (/dev/null, /dev/full) is written as it is:
// neither is ever replaced, which would put a regular file where the
// system's device or the caller's descriptor was. Any other file, through a
// symbolic link to the file it names, is written beside and replaced only
// when the whole output is there (commit()).
class OutputFile
{
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // False, with errno set, when the output cannot be opened.
    bool open(const std::string& path);
    int descriptor() const { return m_fd; }
    // Whether a regular file is being replaced: only then does commit() matter.
    bool replaces() const { return m_replacement.descriptor() >= 0; }
    // The regular file being replaced, its symbolic links followed.
    const std::string& replacedPath() const { return m_path; }

    // Puts a replacement in place of the old file. False, with errno set,
    // when that fails: the old file then stays as it was.
    bool commit();
    const quilmo::ReplacementFile::Losses& losses() const { return m_replacement.losses(); }

private:
    quilmo::ReplacementFile m_replacement;
    std::string m_path;
    int m_fd = -1;
    bool m_ownDescriptor = false; // a device or a FIFO this opened
};

} // namespace quilmo_convert
