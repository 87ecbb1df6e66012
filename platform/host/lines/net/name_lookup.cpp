// The name lookup's helper thread. getaddrinfo cannot be asked not to block,
// and the stand-in PC runs on the program's thread alone, so this is one of
// the few places with a thread of its own: it makes the one call, leaves the
// answer in the record it shares with the program's thread, and writes a
// byte into a pipe that the loop's host wait watches. The program's thread
// only reads the answer after the done flag is set (release/acquire), and
// whichever side lets go of the record last frees it, so a lookup that the
// program gives up on (a hang-up, ALT-X, its deadline) simply runs out.
#include "platform/host/lines/net/name_lookup.h"

#include <fcntl.h>
#include <netdb.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// What the helper and the program's thread share.
struct Answer {
    std::atomic<bool> done{false};  // the helper has written addresses and error
    addrinfo* addresses = nullptr;  // freed here unless the program took them
    int error           = 0;
    int pipe[2]         = {-1, -1};  // the helper writes a byte into [1] when done

    ~Answer() {
        if (addresses) freeaddrinfo(addresses);
        for (int fd : pipe)
            if (fd >= 0) close(fd);
    }
};

NameResolver testResolver = nullptr;

addrinfo StreamHints(int flags) {
    addrinfo hints{};
    hints.ai_family   = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags    = flags;
    return hints;
}

void Finish(Answer* answer, addrinfo* addresses, int error) {
    answer->addresses = error == 0 ? addresses : nullptr;
    answer->error     = error;
    answer->done.store(true, std::memory_order_release);
}

}  // namespace

struct NameLookup {
    std::shared_ptr<Answer> answer;
};

NameLookup* NameLookupStart(const std::string& host, uint16_t port) {
    auto* lookup              = new NameLookup{std::make_shared<Answer>()};
    Answer& answer            = *lookup->answer;
    const std::string service = std::to_string(port);
    // A numeric address needs no resolver: it is taken at once.
    const addrinfo numeric = StreamHints(AI_NUMERICHOST | AI_NUMERICSERV);
    addrinfo* addresses    = nullptr;
    const int numericError = getaddrinfo(host.c_str(), service.c_str(), &numeric, &addresses);
    if (numericError != EAI_NONAME) {
        Finish(&answer, addresses, numericError);
        return lookup;
    }
    if (pipe2(answer.pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        Finish(&answer, nullptr, EAI_SYSTEM);
        return lookup;
    }
    // The helper takes no signal: the program's handlers run on the program's thread.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
        std::thread([shared = lookup->answer, host, service, resolver = testResolver] {
            const addrinfo hints = StreamHints(AI_NUMERICSERV);
            addrinfo* found      = nullptr;
            const int error =
                (resolver ? resolver : getaddrinfo)(host.c_str(), service.c_str(), &hints, &found);
            Finish(shared.get(), found, error);
            const char done                        = 1;
            [[maybe_unused]] const ssize_t written = write(shared->pipe[1], &done, 1);
        }).detach();
    } catch (const std::system_error&) {  // no thread to be had: the lookup fails as the resolver would
        Finish(&answer, nullptr, EAI_AGAIN);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return lookup;
}

int NameLookupWakeFd(const NameLookup& lookup) { return lookup.answer->pipe[0]; }

bool NameLookupDone(NameLookup* lookup, addrinfo** addresses, int* error) {
    Answer& answer = *lookup->answer;
    if (!answer.done.load(std::memory_order_acquire)) return false;
    *addresses       = answer.addresses;
    *error           = answer.error;
    answer.addresses = nullptr;  // the caller's now
    return true;
}

void NameLookupEnd(NameLookup* lookup) { delete lookup; }

void UseNameResolverForTests(NameResolver resolver) { testResolver = resolver; }
