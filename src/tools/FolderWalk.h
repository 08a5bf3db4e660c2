// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace quilmo_convert {

// The path of an entry of a folder as messages show it: one in "." shows
// as its bare name.
std::string joinedPath(const std::string& folder, const std::string& name);

// Visits everything below a folder, depth first, each folder's entries before
// the folder itself, so that a visit may rename what it is given. Works only
// through descriptors of the folders it opened, never through a path, and
// never follows a symbolic link: a folder of the tree swapped for a link, or
// moved elsewhere, while the walk runs cannot lead it out of the tree. Its
// memory grows with the depth (one shown path, each level's names still to
// visit) and it keeps at most a few dozen folders open at any depth.
class FolderWalk
{
public:
    // A folder of the walk, while its entries are visited.
    struct Folder
    {
        int descriptor;
        const std::string& shown; // its path as messages show it
        // New names that visits have only shown (-n) in this folder so far.
        std::set<std::string>& claimed;
    };
    using Visit = std::function<void(Folder& folder, const std::string& name)>;
    using Report = std::function<void(const std::string& shown, const std::string& what)>;

    FolderWalk(Visit visit, Report report) : m_visit(std::move(visit)), m_report(std::move(report)) {}

    // Visits every entry below the folder open as `descriptor`, which the
    // walk takes and closes; `shown` is the folder's path in messages.
    void walk(int descriptor, const std::string& shown);

private:
    struct Level
    {
        int descriptor = -1; // -1 while closed, to keep few open
        dev_t device = 0;    // what going back up by ".." must find
        ino_t inode = 0;
        std::string name;                 // in the folder above
        std::size_t shownLength = 0;      // of m_shown while in this folder
        std::vector<std::string> pending; // names still to visit, the next last
        std::set<std::string> claimed;
    };

    bool enter(int descriptor, std::string name);
    void leave();
    bool reopenParent();
    void abandonBranch();
    void showDeepest();
    int openKeepingWindow(int folder, const char* name);
    bool closeOldest();
    std::vector<std::string> readNames(int descriptor);
    Folder deepest();

    Visit m_visit;
    Report m_report;
    std::deque<Level> m_levels; // a deque: no copy of them all as it grows
    std::string m_rootShown;
    std::string m_shown; // the deepest level's path
    // Levels from here to the deepest are open, those above it (but the
    // first, the walk's own folder) closed.
    std::size_t m_firstOpen = 1;
};

} // namespace quilmo_convert
