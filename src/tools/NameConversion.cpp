// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameConversion.h"

#include "Failure.h"
#include "ShellQuoting.h"

#include "TextConversion.h"
#include "Utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#ifndef _WIN32
#include "FolderWalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quilmo_convert {

namespace {

#ifndef _WIN32

// Whether the bytes hold at least one whole multi-byte UTF-8 sequence: a
// name with one is UTF-8 with a bad byte or two, not code page 1250 text,
// which rarely holds one.
bool holdsUtf8Sequence(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned length = quilmo::utf8Lead(static_cast<unsigned char>(bytes[i])).length;
        if (length < 2 || bytes.size() - i < length)
            continue;
        quilmo::Utf8Validator validator;
        validator.feed(bytes.substr(i, length));
        validator.finish();
        if (validator.isValid())
            return true;
    }
    return false;
}

class NameWalk
{
public:
    NameWalk(const quilmo::PairTable& table, const NameOptions& options)
        : m_bytes(quilmo::composeByteMap(table)), m_characters(m_bytes), m_options(options),
          m_walk(
              [this](FolderWalk::Folder& folder, const std::string& name) {
                  renameIn(folder.descriptor, folder.shown, folder.claimed, name);
              },
              [this](const std::string& shown, const std::string& what) { fail(shown, what); })
    {
    }

    bool ok() const { return m_ok; }

    // The path is looked up once, for its parent folder; from there on
    // everything is reached through descriptors of the folders opened, so
    // that no folder swapped for a link meanwhile leads anywhere else.
    void convertPath(std::string path)
    {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        const std::size_t slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.empty() || name == "." || name == "..") {
            // Nothing to rename: only, with -r, what is inside.
            const int folder =
                ::open(path.c_str(), (m_options.recursive ? O_RDONLY : O_PATH) | O_DIRECTORY | O_CLOEXEC);
            if (folder < 0)
                fail(path, std::strerror(errno));
            else if (m_options.recursive)
                m_walk.walk(folder, path);
            else
                ::close(folder);
            return;
        }
        const std::string parent = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : path.substr(0, slash);
        const int parentFolder = ::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat status;
        struct stat parentStatus;
        if (parentFolder < 0 || ::fstatat(parentFolder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            ::fstat(parentFolder, &parentStatus) != 0) {
            fail(path, std::strerror(errno));
            if (parentFolder >= 0)
                ::close(parentFolder);
            return;
        }
        if (m_options.recursive && S_ISDIR(status.st_mode)) {
            const int folder =
                ::openat(parentFolder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (folder < 0)
                fail(path, std::strerror(errno));
            else
                m_walk.walk(folder, path);
        }
        std::set<std::string>& claimed = m_claimed[{parentStatus.st_dev, parentStatus.st_ino}];
        renameIn(parentFolder, slash == std::string::npos ? std::string() : parent, claimed, name);
        ::close(parentFolder);
    }

private:
    // The name converted; whether it was read as code page 1250. What is
    // not valid UTF-8 in a UTF-8 name stays as it is.
    std::string converted(const std::string& name, bool& asCodePage) const
    {
        quilmo::Utf8Validator validator;
        validator.feed(name);
        validator.finish();
        asCodePage = !validator.isValid() && !holdsUtf8Sequence(name);
        if (!asCodePage)
            return m_characters.convertUtf8(name);
        std::string bytes = name;
        quilmo::applyByteMap(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), m_bytes);
        return bytes;
    }

    // Renames `name` in the folder open as `folder`, shown as `shown`;
    // `claimed` holds the names a dry run has shown as taken in it.
    void renameIn(int folder, const std::string& shown, std::set<std::string>& claimed,
                  const std::string& name)
    {
        bool asCodePage = false;
        const std::string to = converted(name, asCodePage);
        if (to == name)
            return;
        // Whole paths only for messages: deep in a tree they are long.
        const auto from = [&] { return joinedPath(shown, name); };
        const auto target = [&] { return joinedPath(shown, to); };
        // A table may map a letter to any byte: never to a name that is no
        // name, nor to one that hides what was in plain sight.
        if (to.empty() || to == "." || to == ".." || to.find('/') != std::string::npos ||
            to.find('\0') != std::string::npos) {
            fail(from(),
                 "would be renamed to " + quilmo::shellQuoted(to) + ", which is no file name; left as it is");
            return;
        }
        if (to.front() == '.' && name.front() != '.') {
            fail(from(),
                 "would be renamed to " + quilmo::shellQuoted(to) + ", which would hide it; left as it is");
            return;
        }
        const char* const note = asCodePage ? " (the name read as code page 1250)" : "";
        if (m_options.dryRun) {
            struct stat status;
            // What an earlier rename of this run would have taken counts too.
            const bool taken =
                ::fstatat(folder, to.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 || claimed.count(to) != 0;
            if (taken) {
                fail(from(), quilmo::shellQuoted(target()) + " exists; it would be left as it is");
                return;
            }
            claimed.insert(to);
            std::printf("would rename %s to %s%s\n", quilmo::shellQuoted(from()).c_str(),
                        quilmo::shellQuoted(target()).c_str(), note);
            return;
        }
        if (::renameat2(folder, name.c_str(), folder, to.c_str(), RENAME_NOREPLACE) != 0) {
            const int error = errno;
            if (error == EEXIST)
                fail(from(), quilmo::shellQuoted(target()) + " exists; left as it is");
            else if (error == EINVAL)
                fail(from(), "this file system cannot rename without replacing; left as it is");
            else
                fail(from(), std::strerror(error));
            return;
        }
        if (m_options.verbose)
            std::printf("renamed %s to %s%s\n", quilmo::shellQuoted(from()).c_str(),
                        quilmo::shellQuoted(target()).c_str(), note);
    }

    void fail(const std::string& name, const std::string& what)
    {
        reportFailure(quilmo::shellQuoted(name), what);
        m_ok = false;
    }

    quilmo::ByteMap m_bytes;
    quilmo::CharacterMap m_characters;
    NameOptions m_options;
    FolderWalk m_walk;
    // The names a dry run has shown as taken in the operands' folders.
    std::map<std::pair<dev_t, ino_t>, std::set<std::string>> m_claimed;
    bool m_ok = true;
};

#endif

} // namespace

bool convertNames(const std::vector<std::string>& paths, const quilmo::PairTable& table,
                  const NameOptions& options)
{
#ifdef _WIN32
    (void)paths;
    (void)table;
    (void)options;
    std::fprintf(stderr, "quilmo-convert: --names is not available on this system\n");
    return false;
#else
    NameWalk walk(table, options);
    for (const std::string& path : paths)
        walk.convertPath(path);
    return walk.ok();
#endif
}

} // namespace quilmo_convert
