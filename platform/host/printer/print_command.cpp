// The command printer: /bin/sh -c with the profile's command line, its
// standard input a pipe that takes the printout, its standard output sent to
// standard error (the program's own output stays clean), and none of the
// program's other descriptors (serial devices, sockets) handed down.
#include "platform/host/printer/print_command.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/host/host.h"

extern char** environ;

namespace {

// How long a command may refuse input, and how long the end of a printout
// waits for it to take the rest and give its exit status, before it is given up on.
constexpr int kStallLimitMs = 5000;
constexpr auto kFinishLimit = std::chrono::seconds(5);
constexpr int kFinishPollMs = 5;

std::vector<pid_t> leftRunning;

std::string Describe(int status) {
    if (WIFEXITED(status)) return "ended with exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "was ended by signal " + std::to_string(WTERMSIG(status));
    return "ended abnormally";
}

// A write to a pipe whose reader is gone raises SIGPIPE; here it only gives EPIPE.
ssize_t WriteWithoutSigpipe(int fd, const void* bytes, size_t count) {
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    const ssize_t written = write(fd, bytes, count);
    const int error       = errno;
    if (written < 0 && error == EPIPE) {
        const timespec none{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &none);  // the one raised by this write
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return written;
}

// Waits up to timeoutMs for fd to be writable (or, with fd -1, just the time);
// false at once when an end of the program has been asked from outside, so
// that the end is not held up by a printer.
bool WaitUnlessEndAsked(int fd, int timeoutMs, bool* ready) {
    pollfd watches[2] = {{fd, POLLOUT, 0}, {TerminalSignalWakeFd(), POLLIN, 0}};
    const int woke    = poll(watches, 2, timeoutMs);
    if (woke > 0 && (watches[1].revents & POLLIN)) return false;
    *ready = woke > 0 && (watches[0].revents & (POLLOUT | POLLERR | POLLHUP));
    if (*ready && (watches[0].revents & POLLERR)) errno = EPIPE;
    return true;
}

// Bytes written to the command's input that it has not read yet.
int UnreadInput(int fd) {
    int unread = 0;
    return ioctl(fd, FIONREAD, &unread) == 0 ? unread : 0;
}

}  // namespace

bool StartPrintCommand(const std::string& commandLine, PrintCommand* command, std::string* error) {
    ReapLeftPrintCommands();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("no pipe for the printer command: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    // A group of its own: a command that never takes the printout is ended with all it started.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    char shell[] = "/bin/sh", dashC[] = "-c";
    std::string line  = commandLine;
    char* arguments[] = {shell, dashC, line.data(), nullptr};
    pid_t pid         = -1;
    const int spawned = posix_spawn(&pid, shell, &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(fds[0]);
    if (spawned != 0) {
        close(fds[1]);
        *error = std::string("the printer command cannot be started: ") + std::strerror(spawned);
        return false;
    }
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    command->pid   = pid;
    command->input = fds[1];
    return true;
}

bool WriteToPrintCommand(PrintCommand* command, const void* bytes, size_t count, std::string* error) {
    const auto* at = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        const ssize_t written = WriteWithoutSigpipe(command->input, at, count);
        if (written > 0) {
            at += written;
            count -= static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN) {
            bool ready = false;
            if (!WaitUnlessEndAsked(command->input, kStallLimitMs, &ready)) {
                *error = "the printout was cut short: the program is ending";
                return false;
            }
            if (!ready) {
                *error = "the printer command takes no more input";
                return false;
            }
            if (errno != EPIPE) continue;
        }
        *error = std::string("the printer command does not read the printout: ") +
                 std::strerror(written < 0 && errno != EAGAIN ? errno : EPIPE);
        return false;
    }
    return true;
}

// The command must take the whole printout within its time (what it has not
// read by then is lost: a failed printout); one that has taken it may go on
// printing, and is collected later. The input is closed once it is all
// taken, so that the command sees the end of the printout.
bool FinishPrintCommand(PrintCommand* command, std::string* error) {
    if (command->pid < 0) return true;
    const pid_t pid   = command->pid;
    command->pid      = -1;
    const auto giveUp = std::chrono::steady_clock::now() + kFinishLimit;
    bool endAsked     = false;
    for (;;) {
        if (command->input >= 0 && (UnreadInput(command->input) == 0 || endAsked)) {
            close(command->input);  // on an end asked from outside, the command may still read the rest
            command->input = -1;
        }
        int status        = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            if (command->input >= 0) close(command->input);
            command->input = -1;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
            *error = "the printer command " + Describe(status);
            return false;
        }
        if (ended < 0 && errno != EINTR) {
            *error = std::string("the printer command's status is lost: ") + std::strerror(errno);
            return false;
        }
        if (endAsked || std::chrono::steady_clock::now() >= giveUp) {
            leftRunning.push_back(pid);
            if (command->input < 0) return true;  // a slow spooler that has it all: not a failure
            const int unread = UnreadInput(command->input);
            close(command->input);
            command->input = -1;
            kill(-pid, SIGTERM);  // it would hold its input, and whatever it writes to, without end
            *error = "the printer command did not take the printout within " +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kFinishLimit).count()) +
                     " s (" + std::to_string(unread) + " bytes unread)";
            return false;
        }
        bool ready = false;
        endAsked   = !WaitUnlessEndAsked(-1, kFinishPollMs, &ready);
    }
}

void ReapLeftPrintCommands() {
    std::erase_if(leftRunning, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}
