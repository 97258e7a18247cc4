// Test only, loaded with LD_PRELOAD: every look at a path whose name holds "blocks-forever"
// blocks its thread for good, as a FIFO nobody writes or a network share that stopped
// answering would. A window test uses it to leave a call pending while the window closes.
// Syncing a file whose name holds "slow-save" takes six seconds, as on a slow disk: a save
// still writing when the window has closed.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void blockIfMarked(const char* path) {
    if (path && strstr(path, "blocks-forever")) {
        for (;;) {
            pause();
        }
    }
}

// The C library's own function; the cast through void** is the one POSIX gives for dlsym.
#define CALL_NEXT(name, ...)                          \
    do {                                              \
        __typeof__(&name) real;                       \
        *(void**)(&real) = dlsym(RTLD_NEXT, #name);   \
        return real(__VA_ARGS__);                     \
    } while (0)

int stat(const char* path, struct stat* facts) {
    blockIfMarked(path);
    CALL_NEXT(stat, path, facts);
}

int lstat(const char* path, struct stat* facts) {
    blockIfMarked(path);
    CALL_NEXT(lstat, path, facts);
}

int fstatat(int folder, const char* path, struct stat* facts, int flags) {
    blockIfMarked(path);
    CALL_NEXT(fstatat, folder, path, facts, flags);
}

int statx(int folder, const char* path, int flags, unsigned mask, struct statx* facts) {
    blockIfMarked(path);
    CALL_NEXT(statx, folder, path, flags, mask, facts);
}

int open(const char* path, int flags, ...) {
    blockIfMarked(path);
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    CALL_NEXT(open, path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    blockIfMarked(path);
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    CALL_NEXT(openat, folder, path, flags, mode);
}

int fsync(int fd) {
    char link[64];
    char path[4096] = "";
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length > 0) {
        path[length] = '\0';
        if (strstr(path, "slow-save")) sleep(6);
    }
    CALL_NEXT(fsync, fd);
}
