// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quilmo {

// A file written beside the one it replaces and renamed over it only when
// whole. Where the folder allows, the new text goes into a file without a
// name, which is given one only for the moment before the rename, so a
// process killed while writing leaves nothing behind; elsewhere the
// temporary file has a short name of its own (any name the folder takes can
// be replaced) and is removed on SIGINT, SIGTERM, SIGHUP, SIGPIPE and
// SIGXFSZ. The replacement takes over what the old file had: its permission
// bits, owner and group, access control list and extended attributes.
// Until commit() the file it replaces is untouched; a replacement that is
// not committed is removed.
class ReplacementFile
{
public:
    // What of the old file could not be carried over to its replacement.
    struct Losses
    {
        int ownerError = 0;            // errno of the failed chown; 0 when owner and group were kept
        bool setUserIdDropped = false; // the set-ID bits left off for that reason
        bool setGroupIdDropped = false;
        int attributesError = 0; // errno of the first extended attribute that could not be copied
    };

    // Extended attributes by name, the access control list among them.
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile() { discard(); }

    // Creates the replacement for `path`. When a regular file is there, its
    // permission bits, owner and attributes are read now and given to the
    // replacement at commit(); otherwise the replacement is a new file, with
    // the permission bits a new file gets. False with errno set when it
    // cannot be created.
    bool open(const std::string& path);
    int descriptor() const { return m_fd; }

    // Flushes the replacement and renames it over the path; with a backup
    // path, the file it replaces is kept under that name. False with errno
    // set when that fails: the path then holds what it held before.
    bool commit(const std::string& backupPath = {});
    void discard();

    const Losses& losses() const { return m_losses; }

private:
    bool takeOverMetadata();
    bool giveName();
    bool renameIntoPlace(const std::string& backupPath);
    void forgetName();

    std::string m_path;
    std::string m_folder;        // ends with a separator, or is empty for the current folder
    std::string m_temporaryPath; // empty while the replacement has no name
    int m_fd = -1;
    bool m_hadOldFile = false;
    unsigned m_mode = 0;
    unsigned m_ownerId = 0;
    unsigned m_groupId = 0;
    Attributes m_attributes;
    Losses m_losses;
};

} // namespace quilmo
