// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderWalk.h"

#include "ShellQuoting.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilmo_convert {

namespace {

// Folders kept open below the walk's own. Deeper, the shallowest of them is
// closed and opened again by ".." on the way back up; fewer are kept when the
// process may not open that many.
constexpr std::size_t kOpenFolders = 32;

// O_NOFOLLOW: a name swapped for a symbolic link fails instead of leading
// out of the tree. A single name is looked up in the folder given, so no
// link in a path can be met either.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace

std::string joinedPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder == ".")
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

void FolderWalk::walk(int descriptor, const std::string& shown)
{
    m_levels.clear();
    m_firstOpen = 1;
    m_rootShown = shown;
    m_shown = shown;
    if (!enter(descriptor, std::string()))
        return;
    while (!m_levels.empty()) {
        Level& level = m_levels.back();
        if (level.pending.empty()) {
            leave();
            continue;
        }
        const std::string name = std::move(level.pending.back());
        level.pending.pop_back();
        struct stat status;
        if (::fstatat(level.descriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(status.st_mode)) {
            const int child = openKeepingWindow(level.descriptor, name.c_str());
            const int error = errno;
            if (child < 0)
                m_report(joinedPath(m_shown, name), std::strerror(error));
            else if (enter(child, name))
                continue; // its own name is visited once its entries are
        }
        Folder folder = deepest();
        m_visit(folder, name);
    }
}

// The names are read before any is visited, so that a visit's rename does
// not make an entry come up twice.
bool FolderWalk::enter(int descriptor, std::string name)
{
    struct stat status;
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        m_report(joinedPath(m_shown, name), std::strerror(error));
        ::close(descriptor);
        return false;
    }
    Level level;
    level.descriptor = descriptor;
    level.device = status.st_dev;
    level.inode = status.st_ino;
    if (!m_levels.empty())
        m_shown = joinedPath(m_shown, name);
    level.name = std::move(name);
    level.shownLength = m_shown.size();
    level.pending = readNames(descriptor);
    m_levels.push_back(std::move(level));
    if (m_levels.size() - m_firstOpen > kOpenFolders)
        closeOldest();
    return true;
}

// Done with the deepest folder: back to the one it is in, to visit its name.
void FolderWalk::leave()
{
    if (m_levels.size() > 1 && m_levels[m_levels.size() - 2].descriptor < 0 && !reopenParent()) {
        abandonBranch();
        return;
    }
    Level left = std::move(m_levels.back());
    m_levels.pop_back();
    ::close(left.descriptor);
    if (m_levels.empty())
        return;
    showDeepest();
    Folder folder = deepest();
    m_visit(folder, left.name);
}

// The folder above the deepest was closed on the way down: reached again by
// "..", it must be the very folder that was left, or the deepest was moved
// elsewhere meanwhile and ".." leads out of the tree.
bool FolderWalk::reopenParent()
{
    const Level& child = m_levels.back();
    Level& parent = m_levels[m_levels.size() - 2];
    const int descriptor = openKeepingWindow(child.descriptor, "..");
    const int error = errno;
    const std::string left = ", below " + quilmo::shellQuoted(m_rootShown) + ", are left as they are";
    if (descriptor < 0) {
        m_report(m_shown, std::string("cannot get back to the folder it is in (") + std::strerror(error) +
                              "); it and the folders it is in" + left);
        return false;
    }
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || status.st_dev != parent.device ||
        status.st_ino != parent.inode) {
        ::close(descriptor);
        m_report(m_shown,
                 "was moved while the names in it were converted; it and the folders it was in" + left);
        return false;
    }
    parent.descriptor = descriptor;
    m_firstOpen = m_levels.size() - 2;
    return true;
}

// Drops the deepest folder and the closed ones above it, up to the nearest
// still open, without visiting their names: the way to them is lost.
void FolderWalk::abandonBranch()
{
    ::close(m_levels.back().descriptor);
    m_levels.pop_back();
    while (m_levels.size() > 1 && m_levels.back().descriptor < 0)
        m_levels.pop_back();
    m_firstOpen = std::min(m_firstOpen, m_levels.size());
    showDeepest();
}

void FolderWalk::showDeepest()
{
    if (m_levels.size() == 1)
        m_shown = m_rootShown;
    else
        m_shown.resize(m_levels.back().shownLength);
}

// An open that fails for want of descriptors closes the shallowest open
// folder (but the deepest, worked in) and tries again.
int FolderWalk::openKeepingWindow(int folder, const char* name)
{
    for (;;) {
        const int descriptor = ::openat(folder, name, kFolderFlags);
        if (descriptor >= 0 || errno != EMFILE || !closeOldest())
            return descriptor;
    }
}

bool FolderWalk::closeOldest()
{
    if (m_firstOpen + 1 >= m_levels.size())
        return false;
    ::close(m_levels[m_firstOpen].descriptor);
    m_levels[m_firstOpen].descriptor = -1;
    ++m_firstOpen;
    return true;
}

std::vector<std::string> FolderWalk::readNames(int descriptor)
{
    std::vector<std::string> names;
    // Read through a descriptor of its own: closedir() closes it.
    const int copy = openKeepingWindow(descriptor, ".");
    DIR* entries = copy < 0 ? nullptr : ::fdopendir(copy);
    if (entries == nullptr) {
        const int openError = errno;
        if (copy >= 0)
            ::close(copy);
        m_report(m_shown, std::strerror(openError));
        return names;
    }
    int readError = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(entries);
        if (entry == nullptr) {
            readError = errno;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(entries);
    if (readError != 0)
        m_report(m_shown, std::strerror(readError));
    // Visited from the back: in order.
    std::sort(names.rbegin(), names.rend());
    return names;
}

FolderWalk::Folder FolderWalk::deepest()
{
    return Folder{m_levels.back().descriptor, m_shown, m_levels.back().claimed};
}

} // namespace quilmo_convert
