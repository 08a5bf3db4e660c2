#pragma once

#include <string>

namespace quilmo_convert {

// A file written beside the one it replaces and renamed over it only when
// whole: a temporary file in the same folder, flushed to the disk, then
// renamed. Until commit() the file it replaces is untouched; a replacement
// that is not committed is removed.
class ReplacementFile
{
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile() { discard(); }

    // Creates the temporary file for `path`, with the permission bits `mode`.
    // False with errno set when it cannot be created.
    bool open(const std::string& path, unsigned mode);
    int descriptor() const { return m_fd; }

    // Flushes the temporary file and renames it over the path; with a
    // backup path, the file it replaces is kept under that name. False with
    // errno set when that fails: the path then holds what it held before.
    bool commit(const std::string& backupPath = {});
    void discard();

private:
    bool renameIntoPlace(const std::string& backupPath);

    std::string m_path;
    std::string m_temporaryPath;
    int m_fd = -1;
};

// The permission bits of the file at path, when it is a regular file;
// otherwise those a new file gets.
unsigned modeForReplacing(const std::string& path);

} // namespace quilmo_convert
