/*
 * Starts a program with posix_spawnp, feeds it the input through one pipe, collects its error
 * output through another and then reaps it for the exit code. A single poll loop serves both pipes
 * in the calling thread and runs until the error pipe ends. SigpipeHeld covers that loop, and Pipe
 * closes the ends that an early return leaves open.
 */
#include "core/system/child_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

extern char** environ;

namespace quillion {
namespace {

struct Pipe {
    int ends[2] = {-1, -1};
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    void closeEnd(int which) {
        if (ends[which] >= 0) ::close(ends[which]);
        ends[which] = -1;
    }
};

Error systemError(const std::string& what) { return Error{what + ": " + std::strerror(errno)}; }

// A child that stops reading early must not end this process: SIGPIPE is held back in this
// thread while it writes, and any it raised is taken before it is let through again.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipeOnly_);
        sigaddset(&pipeOnly_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeOnly_, &before_);
    }
    ~SigpipeHeld() {
        const timespec none{};
        // The zero timeout makes this a check without waiting: it takes a pending SIGPIPE and
        // stops once none is left. Restoring the mask first would deliver the signal.
        while (sigtimedwait(&pipeOnly_, nullptr, &none) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }

private:
    sigset_t pipeOnly_{};
    sigset_t before_{};
};

}  // namespace

Result<std::optional<ChildProgramRun>> runChildProgram(const std::vector<std::string>& arguments,
                                                       const std::string& input) {
    Pipe toChild;
    Pipe fromChild;
    // O_CLOEXEC keeps the original pipe ends from staying open in the child; the copies that dup2
    // makes there lose the flag and survive as its standard streams.
    if (::pipe2(toChild.ends, O_CLOEXEC) != 0 || ::pipe2(fromChild.ends, O_CLOEXEC) != 0) {
        return tl::unexpected(systemError("could not make a pipe for " + arguments.at(0)));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild.ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild.ends[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started == ENOENT) return std::nullopt;
    if (started != 0) {
        // posix_spawnp returns its error code, while systemError reads errno.
        errno = started;
        return tl::unexpected(systemError("could not start " + arguments[0]));
    }
    // The parent gives up its copies of the child's ends: while fromChild's write end stayed open
    // here, the read below would never see the end of the output.
    toChild.closeEnd(0);
    fromChild.closeEnd(1);

    ChildProgramRun run;
    {
        const SigpipeHeld held;
        std::size_t written = 0;
        ::fcntl(toChild.ends[1], F_SETFL, O_NONBLOCK);
        if (input.empty()) toChild.closeEnd(1);
        // Written and read in turn: a child that fills its error pipe before it has read all
        // its input would otherwise wait on us while we wait on it.
        while (fromChild.ends[0] >= 0) {
            std::array<pollfd, 2> watched{pollfd{fromChild.ends[0], POLLIN, 0}, pollfd{toChild.ends[1], POLLOUT, 0}};
            const nfds_t count = toChild.ends[1] >= 0 ? 2 : 1;
            if (::poll(watched.data(), count, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (count == 2 && watched[1].revents != 0) {
                const ssize_t n = ::write(toChild.ends[1], input.data() + written, input.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                // EAGAIN and EINTR leave the rest for the next round. Another error, such as EPIPE
                // from a child that stopped reading, ends the writing but not the reading.
                if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) toChild.closeEnd(1);
            }
            if (watched[0].revents != 0) {
                std::array<char, 4096> buffer{};
                const ssize_t n = ::read(fromChild.ends[0], buffer.data(), buffer.size());
                if (n > 0) {
                    run.errorOutput.append(buffer.data(), static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    // End of file, or an error other than an interruption, closes this end, which
                    // is what finishes the loop.
                    fromChild.closeEnd(0);
                }
            }
        }
        toChild.closeEnd(1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return tl::unexpected(systemError("could not wait for " + arguments[0]));
    }
    // A child killed by a signal reports 128 plus the signal's number, as shells do: SIGKILL, 9,
    // gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

}  // namespace quillion
