// Paths, directories and files. Paths use "/" as their only separator. Nothing here prints or
// stops the process: failure shows in the result (false, null or an empty text).
#ifndef BASE_PATHS_H_
#define BASE_PATHS_H_

#include <cstdio>
#include <string>

namespace Util {

// The part after the last "/"; the whole path when it holds none ('dir/' gives '').
std::string fileof(const std::string& path);
// The part before the last "/"; "." for a path without one ('/f' gives '').
std::string pathof(const std::string& path);
// The parent of a directory path: the part before the last "/", or "." when there is no "/"
// or the only one is the first byte.
std::string cdup(const std::string& dir);
// The file name alone when the directory is empty or the name is absolute; otherwise the two
// joined by exactly one "/" where the directory does not already end with one.
std::string dirplus(const std::string& dir, const std::string& file);
// The file name with the extension appended unless it already ends with it.
std::string ensureext(const std::string& file, const std::string& ext);

bool existsdir(const std::string& path);
// Creates one directory level with the default permissions; false if it could not.
bool makedir(const std::string& path);
bool changedir(const std::string& path);
int getpid();
// Creates each directory that the path names before its last component; failures (such as an
// existing directory) are ignored.
void createpathfor(const std::string& path);

// `createpathfor`, then fopen.
FILE* fopenp(const std::string& path, const std::string& mode);
// Creates the file for reading and writing only if nothing exists under the name yet; null
// otherwise. The creation is exclusive, so no other process can slip in a file meanwhile.
FILE* open_new(const std::string& path);
// The next line of the file without its "\n", every "\r" dropped. At the end of the file, the
// bytes read so far (possibly none).
std::string fgetline(FILE* file);

bool move(const std::string& from, const std::string& to);
// True only when the whole file was read, written and closed without error. Copying a file
// onto itself (under any name) is refused, since opening the destination would empty it.
bool copy(const std::string& from, const std::string& to);
// True when the path no longer exists under its name: it was absent or deleted, or, where it
// cannot be deleted (a directory, say), it was renamed to a fresh ".deleteme" name in the
// working directory.
bool remove(const std::string& path);
// A name in the working directory, ending in `suffix`, under which nothing exists right now.
// Two calls in one process never give the same name. The file is not created.
std::string tempfile(const std::string& suffix);

// True when the file opens and begins with the bytes of `magic` (an empty magic always fits).
bool hasmagic(const std::string& name, const std::string& magic);
// The whole file, magic included, when it begins with `magic`; otherwise empty, as it is for a
// directory, an empty name or a file that cannot be read.
std::string readfilemagic(const std::string& name, const std::string& magic);

// Hands a URL to the desktop's opener (xdg-open, found on PATH), as one argument and never
// through a shell. Only text that begins with a URL scheme ("https:", "mailto:", ...) is
// passed on. True when the opener ran and reported success; false when there is none.
bool launchurl(const std::string& url);

}  // namespace Util

#endif  // BASE_PATHS_H_
