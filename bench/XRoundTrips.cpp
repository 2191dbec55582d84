// Preloaded into a program (LD_PRELOAD) by the start-up benchmark: counts the
// round trips it makes to the X server, the waits for a reply that a link of
// long delay would make. Requests sent before a wait travel together, so the
// wait for the first of them brings every reply up to the last one sent: a
// later wait for one of those costs nothing. Counted so, the figure does not
// hang on how fast this machine's server answers or when Qt's event thread
// happens to read. Each round trip appends one byte to the file
// KORDEX_X_ROUND_TRIPS names: its size is the count so far, also for a
// program that does not end on its own. Where KORDEX_X_ROUND_TRIPS_TRACE
// names a file too, each round trip appends the call stack that waited
// there, to find who asks.

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex guard;
uint64_t lastSent = 0;
uint64_t answeredUpTo = 0;

void noteSent(uint64_t request)
{
    const std::lock_guard lock(guard);
    if (request > lastSent)
        lastSent = request;
}

// The full number of a request xcb gives as its low 32 bits.
uint64_t widened(unsigned int request)
{
    const std::lock_guard lock(guard);
    uint64_t full = (lastSent & ~uint64_t(0xffffffff)) | request;
    if (full > lastSent + 1 && full >= (uint64_t(1) << 32))
        full -= uint64_t(1) << 32;
    return full;
}

void awaiting(uint64_t request)
{
    {
        const std::lock_guard lock(guard);
        if (request <= answeredUpTo)
            return;
        answeredUpTo = lastSent > request ? lastSent : request;
    }
    static const int file = [] {
        const char* path = std::getenv("KORDEX_X_ROUND_TRIPS");
        return path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    if (file >= 0)
        (void)!::write(file, "r", 1);
    static const int trace = [] {
        const char* path = std::getenv("KORDEX_X_ROUND_TRIPS_TRACE");
        return path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    if (trace >= 0) {
        void* frames[48];
        const int depth = backtrace(frames, 48);
        (void)!::write(trace, "--- round trip\n", 15);
        backtrace_symbols_fd(frames, depth, trace);
    }
}

template <class Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

unsigned int xcb_send_request(xcb_connection_t* c, int flags, struct iovec* vector, const xcb_protocol_request_t* r)
{
    static const auto send = next<unsigned int (*)(xcb_connection_t*, int, iovec*, const xcb_protocol_request_t*)>(
        "xcb_send_request");
    const unsigned int request = send(c, flags, vector, r);
    noteSent(widened(request));
    return request;
}

uint64_t xcb_send_request64(xcb_connection_t* c, int flags, struct iovec* vector, const xcb_protocol_request_t* r)
{
    static const auto send = next<uint64_t (*)(xcb_connection_t*, int, iovec*, const xcb_protocol_request_t*)>(
        "xcb_send_request64");
    const uint64_t request = send(c, flags, vector, r);
    noteSent(request);
    return request;
}

unsigned int xcb_send_request_with_fds(xcb_connection_t* c, int flags, struct iovec* vector,
                                       const xcb_protocol_request_t* r, unsigned int fds, int* fd)
{
    static const auto send = next<unsigned int (*)(xcb_connection_t*, int, iovec*, const xcb_protocol_request_t*,
                                                   unsigned int, int*)>("xcb_send_request_with_fds");
    const unsigned int request = send(c, flags, vector, r, fds, fd);
    noteSent(widened(request));
    return request;
}

uint64_t xcb_send_request_with_fds64(xcb_connection_t* c, int flags, struct iovec* vector,
                                     const xcb_protocol_request_t* r, unsigned int fds, int* fd)
{
    static const auto send = next<uint64_t (*)(xcb_connection_t*, int, iovec*, const xcb_protocol_request_t*,
                                               unsigned int, int*)>("xcb_send_request_with_fds64");
    const uint64_t request = send(c, flags, vector, r, fds, fd);
    noteSent(request);
    return request;
}

void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e)
{
    awaiting(widened(request));
    static const auto wait = next<void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**)>(
        "xcb_wait_for_reply");
    return wait(c, request, e);
}

void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t request, xcb_generic_error_t** e)
{
    // Xlib sends its requests past xcb_send_request.
    noteSent(request);
    awaiting(request);
    static const auto wait = next<void* (*)(xcb_connection_t*, uint64_t, xcb_generic_error_t**)>(
        "xcb_wait_for_reply64");
    return wait(c, request, e);
}

xcb_generic_error_t* xcb_request_check(xcb_connection_t* c, xcb_void_cookie_t cookie)
{
    awaiting(widened(cookie.sequence));
    static const auto check = next<xcb_generic_error_t* (*)(xcb_connection_t*, xcb_void_cookie_t)>(
        "xcb_request_check");
    return check(c, cookie);
}

}  // extern "C"
