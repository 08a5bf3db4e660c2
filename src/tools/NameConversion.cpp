#include "NameConversion.h"

#include "ShellQuoting.h"

#include "TextConversion.h"
#include "Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quilmo_convert {

namespace {

#ifndef _WIN32

std::string joined(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder == ".")
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

class NameWalk
{
public:
    NameWalk(const quilmo::PairTable& table, const NameOptions& options)
        : m_bytes(quilmo::composeByteMap(table)), m_characters(m_bytes), m_options(options)
    {
    }

    bool ok() const { return m_ok; }

    void convertPath(std::string path)
    {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0) {
            fail(path, std::strerror(errno));
            return;
        }
        if (m_options.recursive && S_ISDIR(status.st_mode)) {
            const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (folder < 0) {
                fail(path, std::strerror(errno));
            } else {
                walk(folder, path);
                ::close(folder);
            }
        }
        const std::size_t slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const std::string parent = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : path.substr(0, slash);
        if (name.empty() || name == "." || name == "..")
            return;
        const int folder = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            fail(parent, std::strerror(errno));
            return;
        }
        renameIn(folder, slash == std::string::npos ? std::string() : parent, name);
        ::close(folder);
    }

private:
    // The children of an open folder, depth first: each folder's children
    // before the folder. The names are read before any is renamed, so that
    // no entry is met twice.
    void walk(int folder, const std::string& shown)
    {
        std::vector<std::string> names;
        const int copy = ::dup(folder);
        DIR* entries = copy < 0 ? nullptr : ::fdopendir(copy);
        if (entries == nullptr) {
            if (copy >= 0)
                ::close(copy);
            fail(shown, std::strerror(errno));
            return;
        }
        errno = 0;
        while (const dirent* entry = ::readdir(entries)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..")
                names.emplace_back(name);
        }
        const int readError = errno;
        ::closedir(entries);
        if (readError != 0)
            fail(shown, std::strerror(readError));
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            struct stat status;
            if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISDIR(status.st_mode)) {
                const int child =
                    ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (child < 0) {
                    fail(joined(shown, name), std::strerror(errno));
                } else {
                    walk(child, joined(shown, name));
                    ::close(child);
                }
            }
            renameIn(folder, shown, name);
        }
    }

    // The name converted; whether it was read as code page 1250.
    std::string converted(const std::string& name, bool& asCodePage) const
    {
        quilmo::Utf8Validator validator;
        validator.feed(name);
        validator.finish();
        asCodePage = !validator.isValid();
        if (!asCodePage)
            return m_characters.convertUtf8(name);
        std::string bytes = name;
        quilmo::applyByteMap(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), m_bytes);
        return bytes;
    }

    void renameIn(int folder, const std::string& shown, const std::string& name)
    {
        bool asCodePage = false;
        const std::string to = converted(name, asCodePage);
        if (to == name)
            return;
        const std::string from = joined(shown, name);
        const std::string target = joined(shown, to);
        // A table may map a letter to any byte: never to a name that is no name.
        if (to == "." || to == ".." || to.find('/') != std::string::npos ||
            to.find('\0') != std::string::npos) {
            fail(from,
                 "would be renamed to " + quilmo::shellQuoted(to) + ", which is no file name; left as it is");
            return;
        }
        const char* const note = asCodePage ? " (the name read as code page 1250)" : "";
        if (m_options.dryRun) {
            struct stat status;
            // What an earlier rename of this run would have taken counts too.
            const bool taken = ::fstatat(folder, to.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ||
                               m_claimed.count(target) != 0;
            if (taken) {
                fail(from, quilmo::shellQuoted(target) + " exists; it would be left as it is");
                return;
            }
            m_claimed.insert(target);
            std::printf("would rename %s to %s%s\n", quilmo::shellQuoted(from).c_str(),
                        quilmo::shellQuoted(target).c_str(), note);
            return;
        }
        if (::renameat2(folder, name.c_str(), folder, to.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST)
                fail(from, quilmo::shellQuoted(target) + " exists; left as it is");
            else if (errno == EINVAL)
                fail(from, "this file system cannot rename without replacing; left as it is");
            else
                fail(from, std::strerror(errno));
            return;
        }
        if (m_options.verbose)
            std::printf("renamed %s to %s%s\n", quilmo::shellQuoted(from).c_str(),
                        quilmo::shellQuoted(target).c_str(), note);
    }

    void fail(const std::string& name, const std::string& what)
    {
        std::fflush(stdout);
        std::fprintf(stderr, "quilmo-convert: %s: %s\n", quilmo::shellQuoted(name).c_str(), what.c_str());
        m_ok = false;
    }

    quilmo::ByteMap m_bytes;
    quilmo::CharacterMap m_characters;
    NameOptions m_options;
    std::set<std::string> m_claimed;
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
